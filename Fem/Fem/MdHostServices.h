#pragma once

#include "Geom/HostServices.h"

namespace Md {

/// The molecular-dynamics model's answers to the shape features: the geometry group and the
/// dimension of an MD project, and the mesh-group status of its geometry group. Everything
/// else, and every other project, passes on down the chain.
class MdHostServices : public Geom::HostServices {
 public:
  int analysisDimension(const Obj::Project& project) const override;
  Obj::ProjectObject* geometryGroup(const Obj::Project& project) const override;
  void updateMeshGroupStatus(Obj::ProjectObject& group) override;
};

}  // namespace Md
