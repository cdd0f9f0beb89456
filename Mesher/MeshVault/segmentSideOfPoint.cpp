/*
 * Classifies a 2-D point by cross-product signs: the normals raised at both segment ends pick out
 * the vertices first, then the segment's own line decides left or right.
 */
#include "segmentSideOfPoint.h"

namespace {

std::uint64_t pack(std::uint32_t code, int index) {
  return (std::uint64_t(std::uint32_t(index)) << 32) | code;
}

// Left (1) or right-or-on-the-line (4) of the directed segment p1-p2.
std::uint32_t side(const double* point, const double* p1, const double* p2) {
  const double dx = p2[0] - p1[0], dy = p2[1] - p1[1];
  const double c = (point[0] - p1[0]) * dy - (point[1] - p1[1]) * dx;
  return c < 0 ? 1u : 4u;
}

}  // namespace

std::uint64_t segmentSideOfPoint(const double* point, const double* polyline, int k, int kinds) {
  const double* p1 = polyline + 2 * k;
  const double* p2 = polyline + 2 * (k + 1);
  if (kinds & 2) {
    const double dx = p2[0] - p1[0], dy = p2[1] - p1[1];
    // p1 shifted by the segment's direction turned a quarter left; a point left of p1-q1 lies
    // behind p1. A point level with p1 stays with the segment, one level with p2 goes to vertex k
    // + 1.
    const double q1[2] = {p1[0] - dy, p1[1] + dx};
    if (side(point, p1, q1) == 1u) return pack(2u, k);
    const double q2[2] = {p2[0] - dy, p2[1] + dx};
    if (side(point, p2, q2) == 4u) return pack(2u, k + 1);
  }
  return pack(side(point, p1, p2), k);
}
