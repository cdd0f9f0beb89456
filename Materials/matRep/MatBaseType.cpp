/*
 * Registers types in a vector whose slot number is the type's key, with a map beside it from name
 * to slot, and follows parent links to answer questions of derivation. init() has to run before
 * any other registration so that BadType takes slot 0, the index a default Type carries.
 * destruct() frees the records and empties the static containers.
 */
#include "MatBaseType.h"

#include <cstring>

namespace matBase {

std::vector<TypeData*> Type::typedata;
std::map<std::string, unsigned> Type::typemap;
std::set<std::string> Type::loadModuleSet;

void Type::init() {
  typedata.push_back(new TypeData("BadType", Type(), Type(), nullptr));
  typemap["BadType"] = 0;
}

void Type::destruct() {
  for (TypeData* data : typedata) delete data;
  typedata.clear();
  typemap.clear();
  loadModuleSet.clear();
}

Type Type::createType(const Type& parent, const char* name, CreateFunc create) {
  std::string key(name);  // a null name throws before anything changes
  Type type;
  // The size before the push is the slot the record is about to take: with just BadType
  // registered, the next type gets index 1.
  type.index = static_cast<unsigned>(typedata.size());
  typedata.push_back(new TypeData(name, parent, type, create));
  // A name registered twice maps to the newer type; the older record stays reachable by its key.
  typemap[key] = type.index;
  return type;
}

Type Type::fromName(const char* name) {
  auto it = typemap.find(std::string(name));
  if (it == typemap.end()) return badType();
  return typedata[it->second]->type;
}

Type Type::fromKey(unsigned key) {
  if (key < typedata.size()) return typedata[key]->type;
  return badType();
}

const char* Type::getName() const { return typedata[index]->name.c_str(); }

Type Type::getParent() const { return typedata[index]->parent; }

bool Type::isDerivedFrom(const Type& type) const {
  Type t = *this;
  for (;;) {
    if (t.index == type.index) return true;
    if (t.index >= typedata.size()) return false;
    t = typedata[t.index]->parent;
    // The match is tested before this stop, so the bad type derives from itself, while a
    // registered type whose chain ends at index 0 does not derive from it.
    if (t.index == 0) return false;
  }
}

int Type::getAllDerivedFrom(const Type& type, std::vector<Type>& list) {
  int count = 0;
  for (TypeData* data : typedata) {
    if (data->type.isDerivedFrom(type)) {
      list.push_back(data->type);
      ++count;
    }
  }
  return count;
}

int Type::getNumTypes() { return static_cast<int>(typedata.size()); }

void* Type::createInstance() {
  TypeData* data = typedata[index];
  return data->create ? data->create() : nullptr;
}

void* Type::createInstanceByName(const char* name, bool /*loadModule*/) {
  Type type = fromName(name);
  if (type.isBad()) return nullptr;
  return type.createInstance();
}

std::string Type::getModuleName(const char* className) {
  std::string name(className);
  std::string::size_type pos = name.find_first_of("::");
  if (pos == std::string::npos) return std::string();
  return name.substr(0, pos);
}

void Type::importModule(const char* /*className*/) {}

}  // namespace matBase
