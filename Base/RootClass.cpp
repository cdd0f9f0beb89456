/*
 * Registers the root type with sick_type() as its parent. initSubclass() finds a parent by name at
 * the time of the call, so the parent's init() has to run before a subclass's.
 */
#include "RootClass.h"

namespace Viraz {

TypeInfo RootClass::classTypeId = TypeInfo::sick_type();

TypeInfo RootClass::getTypeId() const { return classTypeId; }

TypeInfo RootClass::getClassTypeId() { return classTypeId; }

void RootClass::init() {
  classTypeId = TypeInfo::build_type(TypeInfo::sick_type(), "Viraz::RootClass", create);
}

void RootClass::initSubclass(TypeInfo& toSet, const char* className, const char* parentName,
                             void* (*factory)()) {
  TypeInfo parent = TypeInfo::get_type_from_name(parentName);
  toSet = TypeInfo::build_type(parent, className, factory);
}

void* RootClass::create() { return nullptr; }

}  // namespace Viraz
