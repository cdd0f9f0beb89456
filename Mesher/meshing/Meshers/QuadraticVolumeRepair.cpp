#include "QuadraticVolumeRepair.h"

#include <array>
#include <map>
#include <set>
#include <vector>

#include "KMDataMeshNode.h"
#include "KMDataVolume.h"
#include "KMESHDataMesh.h"
#include "KMDataNodeOrder.h"

namespace kvMsh {

namespace {

using Point = std::array<double, 3>;

// Barycentric coordinates of the sample points: corners, edge middles, face middles, centre and
// the four points of the second-order Gauss rule.
std::vector<std::array<double, 4>> samplePoints() {
  std::vector<std::array<double, 4>> points;
  for (int c = 0; c < 4; ++c) {
    std::array<double, 4> p{0, 0, 0, 0};
    p[c] = 1;
    points.push_back(p);
  }
  for (int a = 0; a < 4; ++a)
    for (int b = a + 1; b < 4; ++b) {
      std::array<double, 4> p{0, 0, 0, 0};
      p[a] = p[b] = 0.5;
      points.push_back(p);
    }
  for (int skip = 0; skip < 4; ++skip) {
    std::array<double, 4> p{1.0 / 3, 1.0 / 3, 1.0 / 3, 1.0 / 3};
    p[skip] = 0;
    points.push_back(p);
  }
  points.push_back({0.25, 0.25, 0.25, 0.25});
  const double a = 0.5854101966249685, b = 0.1381966011250105;
  for (int c = 0; c < 4; ++c) {
    std::array<double, 4> p{b, b, b, b};
    p[c] = a;
    points.push_back(p);
  }
  return points;
}

struct Tetrahedron {
  const KMDataVolume* volume;
  std::array<const KMDataMeshNode*, 10> nodes;
};

// The mid-nodes' corner pairs in the data mesh's layout of a 10-node tetrahedron.
const std::vector<std::vector<int>>& middles() { return KMDataNodeOrder::medium_corners(KMDataNodeOrder::Tet10); }

Point at(const KMDataMeshNode* n) { return {n->X(), n->Y(), n->Z()}; }

double determinant(const double d[3][3]) {
  return d[0][0] * (d[1][1] * d[2][2] - d[1][2] * d[2][1]) - d[0][1] * (d[1][0] * d[2][2] - d[1][2] * d[2][0]) +
         d[0][2] * (d[1][0] * d[2][1] - d[1][1] * d[2][0]);
}

// Whether the Jacobian determinant is positive at every sample point, the forward orientation
// (node 3 below the right-hand normal of 0-1-2) counting as positive.
bool valid(const Tetrahedron& t, const std::vector<std::array<double, 4>>& points) {
  Point x[10];
  for (int i = 0; i < 10; ++i) x[i] = at(t.nodes[static_cast<std::size_t>(i)]);
  const std::vector<std::vector<int>>& mid = middles();
  for (const std::array<double, 4>& L : points) {
    // Derivatives of the position along the barycentric coordinates L1, L2, L3 (L0 the rest).
    double d[3][3] = {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}};
    auto dL = [](int i, int k) { return i == 0 ? -1.0 : (i == k + 1 ? 1.0 : 0.0); };
    for (int k = 0; k < 3; ++k) {
      for (int i = 0; i < 4; ++i) {
        const double w = (4 * L[static_cast<std::size_t>(i)] - 1) * dL(i, k);
        for (int c = 0; c < 3; ++c) d[k][c] += w * x[i][static_cast<std::size_t>(c)];
      }
      for (int m = 0; m < 6; ++m) {
        const int a = mid[static_cast<std::size_t>(m)][0], b = mid[static_cast<std::size_t>(m)][1];
        const double w = 4 * (dL(a, k) * L[static_cast<std::size_t>(b)] + L[static_cast<std::size_t>(a)] * dL(b, k));
        for (int c = 0; c < 3; ++c) d[k][c] += w * x[4 + m][static_cast<std::size_t>(c)];
      }
    }
    const double det = determinant(d);
    if (!(-det > 0.0)) return false;
  }
  return true;
}

}  // namespace

QuadraticVolumeRepairReport straightenFoldedQuadraticTetrahedra(KMESHDataMesh& mesh) {
  QuadraticVolumeRepairReport report;
  if (middles().size() != 6) return report;
  std::vector<Tetrahedron> all;
  for (auto it = mesh.get_volumes_iterator(); it->more();) {
    const KMDataVolume* v = it->next();
    if (KMDataNodeOrder::shape_of(v) != KMDataNodeOrder::Tet10) continue;
    Tetrahedron t{v, {}};
    bool whole = true;
    for (int i = 0; i < 10; ++i) whole = whole && (t.nodes[static_cast<std::size_t>(i)] = v->get_mesh_node(i));
    if (whole) all.push_back(t);
  }
  report.checked = all.size();
  const std::vector<std::array<double, 4>> points = samplePoints();
  auto invalidOf = [&] {
    std::vector<std::size_t> invalid;
    for (std::size_t k = 0; k < all.size(); ++k)
      if (!valid(all[k], points)) invalid.push_back(k);
    return invalid;
  };
  std::vector<std::size_t> invalid = invalidOf();
  report.invalid = invalid.size();
  // Moving a shared mid-node may fold a neighbour, which then gets straight edges too. An
  // element once straight stays so: its mid-nodes are the middles of corners nothing moves.
  std::set<std::size_t> straight;
  while (!invalid.empty()) {
    std::map<const KMDataMeshNode*, Point> moved;
    for (std::size_t k : invalid) {
      if (!straight.insert(k).second) continue;
      const Tetrahedron& t = all[k];
      for (int m = 0; m < 6; ++m) {
        const Point a = at(t.nodes[static_cast<std::size_t>(middles()[static_cast<std::size_t>(m)][0])]);
        const Point b = at(t.nodes[static_cast<std::size_t>(middles()[static_cast<std::size_t>(m)][1])]);
        moved[t.nodes[static_cast<std::size_t>(4 + m)]] = {(a[0] + b[0]) / 2, (a[1] + b[1]) / 2, (a[2] + b[2]) / 2};
      }
    }
    if (moved.empty()) break;  // only elements whose corners are inverted as well
    for (const auto& [node, p] : moved) mesh.move_node(node, p[0], p[1], p[2]);
    invalid = invalidOf();
  }
  report.straightened = straight.size();
  report.invalidLeft = invalid.size();
  return report;
}

std::size_t countInvertedLinearTetrahedra(const KMESHDataMesh& mesh) {
  std::size_t inverted = 0;
  for (auto it = mesh.get_volumes_iterator(); it->more();) {
    const KMDataVolume* v = it->next();
    if (KMDataNodeOrder::shape_of(v) != KMDataNodeOrder::Tet4) continue;
    Point x[4];
    for (int i = 0; i < 4; ++i) x[i] = at(v->get_mesh_node(i));
    double d[3][3];
    for (int k = 0; k < 3; ++k)
      for (int c = 0; c < 3; ++c) d[k][c] = x[k + 1][static_cast<std::size_t>(c)] - x[0][static_cast<std::size_t>(c)];
    const double det = determinant(d);
    if (!(-det > 0.0)) ++inverted;
  }
  return inverted;
}

}  // namespace kvMsh
