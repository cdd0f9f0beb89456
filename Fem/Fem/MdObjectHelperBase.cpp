/*
 * Looks up the owner's id, project and geometry group afresh on each call and keeps no copy of
 * them.
 */
#include "MdObjectHelperBase.h"

#include "Fem/ProjectMd.h"
#include "ProjectObject.h"

namespace Md {

const char* const MdObjectHelperBase::_sFileS2M = "s2m.h5";
const int MdObjectHelperBase::_eOutputMeshType = 1;
const bool MdObjectHelperBase::_bOutputMeshBinary = false;

unsigned MdObjectHelperBase::getId() const { return mOwner ? mOwner->getObjectId() : 0; }

ProjectMd* MdObjectHelperBase::getProject() const {
  // An owner whose project is of another kind fails the cast and gives null too.
  return mOwner ? dynamic_cast<ProjectMd*>(mOwner->get_project()) : nullptr;
}

Obj::ProjectObject* MdObjectHelperBase::getGeometryGroupObject() const {
  ProjectMd* project = getProject();
  return project ? project->getGeometryGroup() : nullptr;
}

}  // namespace Md
