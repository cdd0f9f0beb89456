/*
 * Registers the abstract base of the shape and mesh properties with the type system, guarded by a
 * lookup by name.
 */
#include "PropertyAdvancedTopoData.h"

KV_TYPESYSTEM_SOURCE_ABSTRACT(Obj::PropertyAdvancedTopoData, Obj::PropertyTopology)

namespace Obj {

PropertyAdvancedTopoData::PropertyAdvancedTopoData() = default;
PropertyAdvancedTopoData::~PropertyAdvancedTopoData() = default;

void PropertyAdvancedTopoData::initOnce() {
  if (Viraz::TypeInfo::get_type_from_name("Obj::PropertyAdvancedTopoData").is_bad()) init();
}

}  // namespace Obj
