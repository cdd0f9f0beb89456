/*
 * Registers the abstract topology-data property type and defines its defaulted constructor and
 * destructor.
 */
#include "PropertyAdvancedTopoData.h"

KV_TYPESYSTEM_SOURCE_ABSTRACT(Obj::PropertyAdvancedTopoData, Obj::PropertyTopology)

namespace Obj {

PropertyAdvancedTopoData::PropertyAdvancedTopoData() = default;
PropertyAdvancedTopoData::~PropertyAdvancedTopoData() = default;

}  // namespace Obj
