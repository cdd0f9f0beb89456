/*
 * Builds and copies mesh nodes, measures squared distances and angles, and orders node pointers by
 * position. Coordinates a constructor is not given stay at 0. The ordering reads one tolerance
 * shared by the whole process, so changing it while a sorted container relies on it can break that
 * container's lookups.
 */
#include "FEDisplayNode.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kvMsh {

FEDisplayNode::FEDisplayNode(unsigned int id, double x, double y, double z)
    : _id(id), _x(x), _y(y), _z(z) {}

FEDisplayNode::FEDisplayNode(unsigned int id, const std::vector<double>& xyz) : _id(id) {
  if (!xyz.empty()) _x = xyz[0];
  if (xyz.size() > 1) _y = xyz[1];
  if (xyz.size() > 2) _z = xyz[2];
}

// A null pointer or a dim below 1 leaves everything at 0; dim 2 fills x, y, dx and dy only.
FEDisplayNode::FEDisplayNode(unsigned int id, const double* values, int dim) : _id(id) {
  const int n = values ? std::min(dim, 3) : 0;
  if (n >= 1) _x = _dx = values[0];
  if (n >= 2) _y = _dy = values[1];
  if (n >= 3) _z = _dz = values[2];
}

// Scalar, visibility and order tag are not copied: a new node starts with their defaults, whereas
// assignment keeps what the target had.
FEDisplayNode::FEDisplayNode(const FEDisplayNode& other)
    : _id(other._id),
      _x(other._x),
      _y(other._y),
      _z(other._z),
      _dx(other._dx),
      _dy(other._dy),
      _dz(other._dz),
      _integer(other._integer),
      _weight(other._weight) {}

FEDisplayNode& FEDisplayNode::operator=(const FEDisplayNode& other) {
  if (this == &other) return *this;
  _id = other._id;
  _x = other._x;
  _y = other._y;
  _z = other._z;
  _dx = other._dx;
  _dy = other._dy;
  _dz = other._dz;
  _integer = other._integer;
  _weight = other._weight;
  return *this;
}

double FEDisplayNode::distance2(double x, double y, double z) const {
  const double a = _x - x, b = _y - y, c = _z - z;
  return a * a + b * b + c * c;
}

double FEDisplayNodePtrLessThanLexicographic::tolerance = 1e-6;

bool FEDisplayNodePtrLessThanLexicographic::operator()(const FEDisplayNode* a,
                                                       const FEDisplayNode* b) const {
  const double t = tolerance;
  const double dx = a->x() - b->x();
  if (dx > t) return true;
  // Without this exit a clearly smaller x would fall through and could still win on y.
  if (dx < -t) return false;
  const double dy = a->y() - b->y();
  if (dy > t) return true;
  if (dy < -t) return false;
  return a->z() - b->z() > t;
}

double angle3Vertices(const FEDisplayNode* a, const FEDisplayNode* b, const FEDisplayNode* c) {
  const double u[3] = {a->x() - b->x(), a->y() - b->y(), a->z() - b->z()};
  const double v[3] = {c->x() - b->x(), c->y() - b->y(), c->z() - b->z()};
  const double w[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2],
                       u[0] * v[1] - u[1] * v[0]};
  const double cross = std::sqrt(w[0] * w[0] + w[1] * w[1] + w[2] * w[2]);
  const double dot = u[0] * v[0] + u[1] * v[1] + u[2] * v[2];
  // Using atan2 avoids normalising u and v; perpendicular unit vectors give cross 1 and dot 0,
  // hence 90 degrees.
  return std::atan2(cross, dot) * 180.0 / std::numbers::pi;
}

}  // namespace kvMsh
