#pragma once

#include "Matrix4D.h"
#include "Vector3.h"

namespace Viraz {

/// Maps points of model space into the coordinate frame of a view (x and y in the view plane)
/// and back. Selections and cuts by a polygon drawn in a view take one of these.
class SceneViewProjection {
 public:
  SceneViewProjection() = default;
  SceneViewProjection(const SceneViewProjection&) = default;
  SceneViewProjection& operator=(const SceneViewProjection&) = default;
  virtual ~SceneViewProjection();

  virtual bool is_valid() const { return true; }
  virtual Vector3f operator()(const Vector3f& p) const = 0;
  virtual Vector3d operator()(const Vector3d& p) const = 0;
  virtual Vector3f inverse(const Vector3f& p) const = 0;
  virtual Vector3d inverse(const Vector3d& p) const = 0;
  virtual Matrix4D get_projection_tensor() const = 0;
};

}  // namespace Viraz
