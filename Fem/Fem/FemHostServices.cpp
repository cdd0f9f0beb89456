#include "FemHostServices.h"

#include <TopoDS.hxx>

#include "Fem/CrossSectionObject.h"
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

// A beam part's section: the eight values its cross-section object computes, in the section's
// length unit.
bool FemHostServices::crossSectionData(Obj::ProjectObject& section, std::vector<double>& values) const {
  if (auto* object = dynamic_cast<CrossSectionObject*>(&section)) {
    if (object->getCrossSectionData(values) && values.size() == 8) return true;
    values.clear();
    return false;
  }
  return Geom::HostServices::crossSectionData(section, values);
}

// The profile that the beam's display shape sweeps along its edge: the section's outline, where
// its shape has one.
TopoDS_Face FemHostServices::crossSectionFace(Obj::ProjectObject& section) const {
  if (auto* object = dynamic_cast<CrossSectionObject*>(&section)) {
    const TopoDS_Shape face = object->createTopoDSFace();
    return !face.IsNull() && face.ShapeType() == TopAbs_FACE ? TopoDS::Face(face) : TopoDS_Face();
  }
  return Geom::HostServices::crossSectionFace(section);
}

}  // namespace Fem
