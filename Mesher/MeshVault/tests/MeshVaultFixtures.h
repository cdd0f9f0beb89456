#pragma once

// Reference elements of every volume kind in the data mesh's node order and forward
// orientation (faces of the forward face table point outward), with their exact volumes.

#include <array>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "KMDataMeshHub.h"
#include "KMDataMeshNode.h"
#include "KMDataVolume.h"

namespace MeshVaultTest {

typedef std::array<double, 3> P;

struct RefVolume {
  std::string name;
  std::vector<P> points;  // in element node order
  double volume;
  int faces;
  int edges;
  int corners;
};

inline P mid(const P& a, const P& b) {
  return {(a[0] + b[0]) / 2, (a[1] + b[1]) / 2, (a[2] + b[2]) / 2};
}

inline P mean(const std::vector<P>& ps) {
  P c{0, 0, 0};
  for (const P& p : ps)
    for (int k = 0; k < 3; ++k) c[std::size_t(k)] += p[std::size_t(k)] / double(ps.size());
  return c;
}

// Corners of the linear kinds; bottom faces run clockwise seen from above (+z), so their
// right-hand normal points down, out of the volume.
inline std::vector<P> tetCorners() { return {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {0, 0, 1}}; }
inline std::vector<P> pyramidCorners() {
  return {{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}, {0.5, 0.5, 1}};
}
inline std::vector<P> pentaCorners() {
  return {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {0, 0, 1}, {0, 1, 1}, {1, 0, 1}};
}
inline std::vector<P> hexCorners() {
  return {{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}, {0, 0, 1}, {0, 1, 1}, {1, 1, 1}, {1, 0, 1}};
}
inline std::vector<P> hexPrismCorners() {
  std::vector<P> p;
  for (int z = 0; z < 2; ++z)
    for (int k = 0; k < 6; ++k) {
      const double a = -k * M_PI / 3.0;  // clockwise
      p.push_back({std::cos(a), std::sin(a), double(z)});
    }
  return p;
}

// Medium nodes on the edges listed in the element classes' order.
inline std::vector<P> withMediums(std::vector<P> corners,
                                  const std::vector<std::pair<int, int>>& edges) {
  std::vector<P> p = corners;
  for (const auto& [a, b] : edges)
    p.push_back(mid(corners[std::size_t(a)], corners[std::size_t(b)]));
  return p;
}

inline const std::vector<std::pair<int, int>>& tetEdges() {
  static const std::vector<std::pair<int, int>> e = {{0, 1}, {1, 2}, {2, 0},
                                                     {0, 3}, {1, 3}, {2, 3}};
  return e;
}
inline const std::vector<std::pair<int, int>>& pyramidEdges() {
  static const std::vector<std::pair<int, int>> e = {{0, 1}, {1, 2}, {2, 3}, {3, 0},
                                                     {0, 4}, {1, 4}, {2, 4}, {3, 4}};
  return e;
}
inline const std::vector<std::pair<int, int>>& pentaEdges() {
  static const std::vector<std::pair<int, int>> e = {{0, 1}, {1, 2}, {2, 0}, {3, 4}, {4, 5},
                                                     {5, 3}, {0, 3}, {1, 4}, {2, 5}};
  return e;
}
inline const std::vector<std::pair<int, int>>& hexEdges() {
  static const std::vector<std::pair<int, int>> e = {{0, 1}, {1, 2}, {2, 3}, {3, 0},
                                                     {4, 5}, {5, 6}, {6, 7}, {7, 4},
                                                     {0, 4}, {1, 5}, {2, 6}, {3, 7}};
  return e;
}

inline std::vector<P> hex27() {
  std::vector<P> p = withMediums(hexCorners(), hexEdges());
  const std::vector<P> c = hexCorners();
  // Centres of faces 0, 2, 3, 4, 5 and 1 of the cell utility's face order, then the centre.
  const std::vector<std::vector<int>> faces = {{0, 1, 2, 3}, {0, 4, 5, 1}, {1, 5, 6, 2},
                                               {3, 2, 6, 7}, {0, 3, 7, 4}, {4, 7, 6, 5}};
  for (const auto& f : faces)
    p.push_back(mean(
        {c[std::size_t(f[0])], c[std::size_t(f[1])], c[std::size_t(f[2])], c[std::size_t(f[3])]}));
  p.push_back(mean(c));
  return p;
}

inline std::vector<RefVolume> referenceVolumes() {
  const double hexPrism = 3.0 * std::sqrt(3.0) / 2.0;
  return {{"tetrahedron", tetCorners(), 1.0 / 6.0, 4, 6, 4},
          {"pyramid", pyramidCorners(), 1.0 / 3.0, 5, 8, 5},
          {"pentahedron", pentaCorners(), 0.5, 5, 9, 6},
          {"hexahedron", hexCorners(), 1.0, 6, 12, 8},
          {"hexagonal prism", hexPrismCorners(), hexPrism, 8, 18, 12},
          {"quadratic tetrahedron", withMediums(tetCorners(), tetEdges()), 1.0 / 6.0, 4, 6, 4},
          {"quadratic pyramid", withMediums(pyramidCorners(), pyramidEdges()), 1.0 / 3.0, 5, 8, 5},
          {"quadratic pentahedron", withMediums(pentaCorners(), pentaEdges()), 0.5, 5, 9, 6},
          {"quadratic hexahedron", withMediums(hexCorners(), hexEdges()), 1.0, 6, 12, 8},
          {"triquadratic hexahedron", hex27(), 1.0, 6, 12, 8}};
}

/// The node permutation that mirrors a volume of n nodes (the same swaps as the cell
/// utility's orientation reversal).
inline std::vector<int> mirrorOrder(std::size_t n) {
  std::vector<int> order(n);
  for (std::size_t i = 0; i < n; ++i) order[i] = int(i);
  std::vector<std::pair<int, int>> swaps;
  switch (n) {
    case 4:
      swaps = {{1, 2}};
      break;
    case 5:
      swaps = {{1, 3}};
      break;
    case 6:
      swaps = {{1, 2}, {4, 5}};
      break;
    case 8:
      swaps = {{1, 3}, {5, 7}};
      break;
    case 10:
      swaps = {{1, 2}, {4, 6}, {8, 9}};
      break;
    case 12:
      swaps = {{1, 5}, {2, 4}, {7, 11}, {8, 10}};
      break;
    case 13:
      swaps = {{1, 3}, {5, 8}, {6, 7}, {10, 12}};
      break;
    case 15:
      swaps = {{1, 2}, {4, 5}, {6, 8}, {9, 11}, {13, 14}};
      break;
    case 20:
      swaps = {{1, 3}, {5, 7}, {8, 11}, {9, 10}, {12, 15}, {13, 14}, {17, 19}};
      break;
    case 27:
      swaps = {{1, 3}, {5, 7}, {8, 11}, {9, 10}, {12, 15}, {13, 14}, {17, 19}, {21, 24}, {22, 23}};
      break;
    default:
      break;
  }
  for (const auto& [a, b] : swaps) std::swap(order[std::size_t(a)], order[std::size_t(b)]);
  return order;
}

/// Adds the nodes of `points` (in the order `order` gives, when not empty) to the storage.
inline std::vector<const KMDataMeshNode*> addNodes(KMDataMeshHub& mesh,
                                                   const std::vector<P>& points,
                                                   const std::vector<int>& order = {}) {
  std::vector<const KMDataMeshNode*> nodes;
  for (std::size_t i = 0; i < points.size(); ++i) {
    const P& p = points[order.empty() ? i : std::size_t(order[i])];
    nodes.push_back(mesh.add_node(p[0], p[1], p[2]));
  }
  return nodes;
}

/// A polyhedron given face by face (the hexahedron's faces, outward).
inline std::vector<int> hexFaceRows() {
  return {0, 1, 2, 3, 4, 7, 6, 5, 0, 4, 5, 1, 1, 5, 6, 2, 3, 2, 6, 7, 0, 3, 7, 4};
}

}  // namespace MeshVaultTest
