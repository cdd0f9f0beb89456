#pragma once

#include <vector>

#include "BoundBox3.h"
#include "Vector3.h"

namespace MeshCore {

/// A triangle given by its three corners in space. The unit normal
/// (corner 1 - corner 0) x (corner 2 - corner 0) is computed when first needed, also by the
/// constant operations; whoever changes a corner directly sets normalValid to false.
class MeshGeomFacet {
 public:
  using Vector3f = Viraz::Vector3<float>;

  MeshGeomFacet();
  MeshGeomFacet(const Vector3f& p0, const Vector3f& p1, const Vector3f& p2);
  MeshGeomFacet(const MeshGeomFacet&) = default;
  MeshGeomFacet& operator=(const MeshGeomFacet&) = default;

  /// The unit normal, computed on first request.
  Vector3f GetNormal() const;
  /// Sets the normal given from outside (a file, for example) and marks it valid.
  void SetNormal(const Vector3f& n) {
    normal = n;
    normalValid = true;
  }
  void CalcNormal() const;
  /// Corner sum times 0.33333334.
  Vector3f GetGravityPoint() const;
  /// Half the length of the cross product of the two edges from corner 0.
  float Area() const;
  Viraz::BoundBox3<float> GetBoundBox() const;

  // Point tests.
  bool IsPointOf(const Vector3f& p, float distance) const;
  bool IsPointOf(const Vector3f& p) const;
  bool IsPointOfFace(const Vector3f& p, float distance) const;
  bool Weights(const Vector3f& p, float& w0, float& w1, float& w2) const;
  bool IsPointOfSphere(const Vector3f& p) const;
  bool IsPointOfSphere(const MeshGeomFacet& f) const;

  // Projections and intersections.
  void ProjectPointToPlane(Vector3f& p) const;
  bool IntersectPlaneWithLine(const Vector3f& base, const Vector3f& dir, Vector3f& result) const;
  bool IntersectWithLine(const Vector3f& base, const Vector3f& dir, Vector3f& result) const;
  void ProjectFacetToPlane(MeshGeomFacet& f) const;
  bool Foraminate(const Vector3f& base, const Vector3f& dir, Vector3f& result, float maxAngle) const;
  /// The plane cuts the triangle: p1 and p2 are where it crosses the triangle's edges (or the
  /// edge that lies in the plane). False when the triangle lies on one side, in the plane, or
  /// touches it in one corner only.
  bool IntersectWithPlane(const Vector3f& base, const Vector3f& normal, Vector3f& p1, Vector3f& p2) const;
  /// The triangle and the box (bounds included) share a point.
  bool IntersectBoundingBox(const Viraz::BoundBox3<float>& box) const;
  bool IntersectWithFacet(const MeshGeomFacet& f) const;
  int IntersectWithFacet(const MeshGeomFacet& f, Vector3f& p1, Vector3f& p2) const;

  // Measures.
  /// The distance from p to the triangle, and the nearest point of the triangle.
  float DistanceToPoint(const Vector3f& p, Vector3f& nearest) const;
  float DistanceToPoint(const Vector3f& p) const {
    Vector3f nearest;
    return DistanceToPoint(p, nearest);
  }
  /// The distance between the triangle and the segment a-b (0 when the segment pierces it).
  float DistanceToLineSegment(const Vector3f& a, const Vector3f& b) const;
  unsigned short NearestEdgeToPoint(const Vector3f& p) const;
  void NearestEdgeToPoint(const Vector3f& p, float& distance, unsigned short& side) const;
  float CenterOfInscribedCircle(Vector3f& centre) const;
  float CenterOfCircumCircle(Vector3f& centre) const;
  float MaximumAngle() const;
  float VolumeOfPrism(const MeshGeomFacet& f) const;
  bool IsDegenerated() const;
  bool IsDeformed() const;

  // Changing the facet.
  void Enlarge(float distance);

  // Sampling.
  void SubSample(float step, std::vector<Vector3f>& samples) const;

  mutable Vector3f normal;
  mutable bool normalValid;
  Vector3f points[3];
  unsigned char flags;
  unsigned long property;
};

}  // namespace MeshCore
