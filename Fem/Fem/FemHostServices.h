#pragma once

#include "Geom/HostServices.h"

namespace Fem {

/// The FEM model's answers to the shape features: the geometry group and the analysis
/// dimension of a FEM project, the mesh-group status of its geometry group, and the section
/// values and profile face of a cross-section object. Everything else, and every other
/// project or object, passes on down the chain.
class FemHostServices : public Geom::HostServices {
 public:
  int analysisDimension(const Obj::Project& project) const override;
  Obj::ProjectObject* geometryGroup(const Obj::Project& project) const override;
  void updateMeshGroupStatus(Obj::ProjectObject& group) override;
  bool crossSectionData(Obj::ProjectObject& section, std::vector<double>& values) const override;
  TopoDS_Face crossSectionFace(Obj::ProjectObject& section) const override;
};

}  // namespace Fem
