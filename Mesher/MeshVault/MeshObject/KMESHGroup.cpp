/*
 * Keeps the name of a group and that of its data group in step, whether the data group is made
 * here or taken over. A name is checked before it is stored or passed on, so a null one throws
 * with no data group made and no name changed.
 */
#include "KMESHGroup.h"

#include <stdexcept>

#include "KMESHDataGroup.h"
#include "KMESHDataGroupShape.h"
#include "KMESHMesh.h"

namespace {
const char* checkedName(const char* name) {
  if (!name) throw std::invalid_argument("KMESHGroup: null name");
  return name;
}
}  // namespace

KMESHGroup::KMESHGroup(int id, const KMESHMesh* mesh, KMDataElemType type, const char* name,
                       const TopoDS_Shape& shape,
                       const boost::shared_ptr<KMESH::CtrlProp::Predicate>&)
    : myGroup(nullptr), myName(checkedName(name)) {
  const KMESHDataMesh* dm = mesh ? mesh->get_data_mesh() : nullptr;
  if (!shape.IsNull())
    myGroup = new KMESHDataGroupShape(id, dm, type, shape);
  else
    myGroup = new KMESHDataGroup(id, dm, type);
  myGroup->set_internal_name(myName.c_str());
}

KMESHGroup::KMESHGroup(int id, const KMESHDataMesh* dataMesh, KMDataElemType type,
                       const char* name)
    : myGroup(nullptr), myName(checkedName(name)) {
  myGroup = new KMESHDataGroup(id, dataMesh, type);
  myGroup->set_internal_name(myName.c_str());
}

KMESHGroup::KMESHGroup(KMESHDataGroupBase* group) : myGroup(group) {
  if (group) myName = group->get_internal_name();
}

// The data group dies with its handle, so a data mesh that still lists it has to drop it first, as
// the KMESHMesh destructor does.
KMESHGroup::~KMESHGroup() { delete myGroup; }

void KMESHGroup::set_name(const char* name) {
  myName = checkedName(name);
  if (myGroup) myGroup->set_internal_name(name);
}
