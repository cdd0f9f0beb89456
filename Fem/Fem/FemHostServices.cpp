#include "FemHostServices.h"

#include "Fem/FemGeometryGroup.h"
#include "Fem/ProjectFem.h"

namespace Fem {

int FemHostServices::analysisDimension(const Obj::Project& project) const {
  if (const auto* fem = dynamic_cast<const ProjectFem*>(&project)) return fem->getDimension();
  return Geom::HostServices::analysisDimension(project);
}

Obj::ProjectObject* FemHostServices::geometryGroup(const Obj::Project& project) const {
  if (const auto* fem = dynamic_cast<const ProjectFem*>(&project)) return fem->getGeometryGroup();
  return Geom::HostServices::geometryGroup(project);
}

void FemHostServices::updateMeshGroupStatus(Obj::ProjectObject& group) {
  if (auto* geometry = dynamic_cast<FemGeometryGroup*>(&group)) {
    geometry->updateMeshGroupStatus();
    return;
  }
  Geom::HostServices::updateMeshGroupStatus(group);
}

}  // namespace Fem
