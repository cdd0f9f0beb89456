/*
 * Maps points forward with one stored matrix and back with a second, both set in the constructor
 * and unchanged by the methods here. The float and double overloads share affine, so they differ
 * only in the final narrowing.
 */
#include "ViewProjectionTensor.h"

namespace Viraz {

namespace {

// Each coordinate widened to double, the sums formed in double, the result narrowed once.
Vector3d affine(const Matrix4D& m, double x, double y, double z) {
  // The fourth column is added unscaled and so acts as the translation: the origin maps to exactly
  // that column.
  return Vector3d(m[0][0] * x + m[0][1] * y + m[0][2] * z + m[0][3],
                  m[1][0] * x + m[1][1] * y + m[1][2] * z + m[1][3],
                  m[2][0] * x + m[2][1] * y + m[2][2] * z + m[2][3]);
}

Vector3f narrowed(const Vector3d& v) {
  return Vector3f(static_cast<float>(v.x), static_cast<float>(v.y), static_cast<float>(v.z));
}

}  // namespace

ViewProjectionTensor::ViewProjectionTensor(const Matrix4D& m) : tensor(m), inverseTensor(m) {
  // Inverts the copy in place, once, so that inverse() costs no more than the forward map.
  inverseTensor.inverse();
}

Vector3f ViewProjectionTensor::operator()(const Vector3f& p) const {
  return narrowed(affine(tensor, p.x, p.y, p.z));
}

Vector3d ViewProjectionTensor::operator()(const Vector3d& p) const {
  return affine(tensor, p.x, p.y, p.z);
}

Vector3f ViewProjectionTensor::inverse(const Vector3f& p) const {
  return narrowed(affine(inverseTensor, p.x, p.y, p.z));
}

Vector3d ViewProjectionTensor::inverse(const Vector3d& p) const {
  return affine(inverseTensor, p.x, p.y, p.z);
}

Matrix4D ViewProjectionTensor::get_projection_tensor() const { return tensor; }

}  // namespace Viraz
