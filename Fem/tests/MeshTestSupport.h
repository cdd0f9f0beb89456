#pragma once

// Small meshes for the mesh tests. Meshes live on the heap behind a counted reference, as
// the points, facets and iterators they hand out hold references to them.

#include <vector>

#include "Mesh/MeshObject.h"
#include "ReferenceHandled.h"

namespace femtest {

using MeshRef = Viraz::ReferenceCount<Mesh::MeshObject>;

/// The unit cube [0, 1]³ as 8 points and 12 outward triangles.
inline MeshRef unitCube() {
  MeshRef mesh(new Mesh::MeshObject());
  const std::vector<Viraz::Vector3<double>> points = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0},
                                                      {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
  const std::vector<Data::AdvancedTopoData::Facet> facets = {
      {0, 2, 1}, {0, 3, 2}, {4, 5, 6}, {4, 6, 7}, {0, 1, 5}, {0, 5, 4},
      {1, 2, 6}, {1, 6, 5}, {2, 3, 7}, {2, 7, 6}, {3, 0, 4}, {3, 4, 7}};
  mesh->setFacets(facets, points);
  return mesh;
}

/// A flat strip of `count` triangles along x (facet i over points i, i + 1, i + 2).
inline MeshRef strip(unsigned int count) {
  MeshRef mesh(new Mesh::MeshObject());
  std::vector<Viraz::Vector3<double>> points;
  for (unsigned int i = 0; i < count + 2; ++i) points.emplace_back(0.5 * i, (i % 2) ? 1.0 : 0.0, 0.0);
  std::vector<Data::AdvancedTopoData::Facet> facets;
  for (unsigned int i = 0; i < count; ++i) {
    if (i % 2 == 0)
      facets.push_back({i, i + 2, i + 1});
    else
      facets.push_back({i, i + 1, i + 2});
  }
  mesh->setFacets(facets, points);
  return mesh;
}

inline Viraz::Matrix4D translation(double x, double y, double z) {
  Viraz::Matrix4D m;
  m[0][3] = x;
  m[1][3] = y;
  m[2][3] = z;
  return m;
}

}  // namespace femtest
