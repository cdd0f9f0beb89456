/*
 * Gives the persistence hooks empty default bodies and registers the type through init(), until
 * which classTypeId holds sick_type().
 */
#include "DataPersistence.h"

namespace Viraz {

TypeInfo DataPersistence::classTypeId = TypeInfo::sick_type();

TypeInfo DataPersistence::getTypeId() const { return classTypeId; }

std::uint32_t DataPersistence::get_memory_usage() const { return 0; }
void DataPersistence::save(Hdf5FileWriter&, const std::string&) {}
void DataPersistence::resume(Hdf5FileReader&, const std::string&) {}
void DataPersistence::save_to_file(Hdf5FileWriter&) const {}
void DataPersistence::load_from_file(Hdf5FileReader&) {}

TypeInfo DataPersistence::getClassTypeId() { return classTypeId; }

void DataPersistence::init() {
  initSubclass(classTypeId, "Viraz::DataPersistence", "Viraz::RootClass", create);
}

// The class has pure virtual methods and cannot be instantiated, so this factory returns null.
void* DataPersistence::create() { return nullptr; }

}  // namespace Viraz
