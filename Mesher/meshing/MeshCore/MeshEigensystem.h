#pragma once

#include "Matrix4D.h"
#include "MeshEvaluation.h"
#include "Vector3.h"

namespace MeshCore {

/// The principal frame of a mesh: origin and first two axes from the least-squares plane of
/// its points, the plane normal as third axis, each turned towards the mass of the points,
/// and the extents along them.
class MeshEigensystem : public MeshEvaluation {
 public:
  explicit MeshEigensystem(const MeshKernel& kernel);
  void CalculateLocalSystem();
  /// Computes the frame and the extents; the answer carries no information.
  bool Evaluate() override;
  /// The map from world coordinates into the frame.
  Viraz::Matrix4D Transform() const;
  Viraz::Vector3<float> GetBoundings() const { return Viraz::Vector3<float>(lengthU, lengthV, lengthW); }

 private:
  Viraz::Vector3<float> axisU, axisV, axisW;
  Viraz::Vector3<float> centre;
  float lengthU, lengthV, lengthW;
};

}  // namespace MeshCore
