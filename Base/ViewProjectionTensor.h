#pragma once

#include "Matrix4D.h"
#include "SceneViewProjection.h"

namespace Viraz {

/// The view projection of one 4x4 matrix applied as an affine map (the fourth row is not
/// used and nothing is divided by a homogeneous coordinate). The inverse is the inverse of a
/// rigid motion (transposed rotation, translation carried back), exact only when the matrix
/// is a rotation followed by a translation.
class ViewProjectionTensor : public SceneViewProjection {
 public:
  explicit ViewProjectionTensor(const Matrix4D& tensor);

  Vector3f operator()(const Vector3f& p) const override;
  Vector3d operator()(const Vector3d& p) const override;
  Vector3f inverse(const Vector3f& p) const override;
  Vector3d inverse(const Vector3d& p) const override;
  Matrix4D get_projection_tensor() const override;

 private:
  Matrix4D tensor;
  Matrix4D inverseTensor;
};

}  // namespace Viraz
