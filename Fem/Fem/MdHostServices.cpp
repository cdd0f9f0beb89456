/*
 * Answers the shape code's questions about a project or its geometry group: each method tests by
 * dynamic_cast for the MD type, lets that object answer, and otherwise hands the call to
 * Geom::HostServices.
 */
#include "MdHostServices.h"

#include "Fem/MdGeometryGroup.h"
#include "Fem/ProjectMd.h"

namespace Md {

int MdHostServices::analysisDimension(const Obj::Project& project) const {
  if (const auto* md = dynamic_cast<const ProjectMd*>(&project)) return md->getDimension();
  return Geom::HostServices::analysisDimension(project);
}

Obj::ProjectObject* MdHostServices::geometryGroup(const Obj::Project& project) const {
  // An MD project's answer is final: its pointer is returned as it is, without asking the base.
  if (const auto* md = dynamic_cast<const ProjectMd*>(&project)) return md->getGeometryGroup();
  return Geom::HostServices::geometryGroup(project);
}

void MdHostServices::updateMeshGroupStatus(Obj::ProjectObject& group) {
  if (auto* geometry = dynamic_cast<MdGeometryGroup*>(&group)) {
    geometry->updateMeshGroupStatus();
    return;
  }
  Geom::HostServices::updateMeshGroupStatus(group);
}

}  // namespace Md
