#pragma once

#include "Geom/HostServices.h"

namespace Fem {

/// The FEM model's answers to the shape features: the geometry group and the analysis
/// dimension of a FEM project, and the mesh-group status of its geometry group. Everything
/// else, and every other project, passes on down the chain.
class FemHostServices : public Geom::HostServices {
 public:
  int analysisDimension(const Obj::Project& project) const override;
  Obj::ProjectObject* geometryGroup(const Obj::Project& project) const override;
  void updateMeshGroupStatus(Obj::ProjectObject& group) override;
};

}  // namespace Fem
