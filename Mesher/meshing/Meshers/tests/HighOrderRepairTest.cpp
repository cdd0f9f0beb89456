// Quadratic elements that fold: found at their corners and Gauss points, given straight edges
// where gmsh's optimisation leaves them folded, and reported when even that does not help.

#include <gmsh.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <vector>

#include "HighOrderRepair.h"

namespace {

// A gmsh model of its own with one discrete entity of the given dimension holding the nodes
// (tags from 1) and elements of one type.
class DiscreteModel {
 public:
  DiscreteModel(int dim, int type, const std::vector<std::array<double, 3>>& nodes,
                const std::vector<std::size_t>& elementNodes)
      : mDim(dim) {
    gmsh::initialize(0, nullptr, false);
    gmsh::option::setNumber("General.Terminal", 0);
    gmsh::model::add("folded");
    gmsh::model::addDiscreteEntity(dim, 1);
    std::vector<std::size_t> tags;
    std::vector<double> coord;
    for (std::size_t i = 0; i < nodes.size(); ++i) {
      tags.push_back(i + 1);
      coord.insert(coord.end(), nodes[i].begin(), nodes[i].end());
    }
    gmsh::model::mesh::addNodes(dim, 1, tags, coord);
    const std::size_t per = type == 11 ? 10 : 6;
    std::vector<std::size_t> elements;
    for (std::size_t i = 0; i < elementNodes.size() / per; ++i) elements.push_back(i + 1);
    gmsh::model::mesh::addElementsByType(1, type, elements, elementNodes);
  }
  ~DiscreteModel() { gmsh::finalize(); }
  std::array<double, 3> node(std::size_t tag) const {
    std::vector<double> coord, param;
    gmsh::model::mesh::getNode(tag, coord, param);
    return {coord[0], coord[1], coord[2]};
  }
  int dim() const { return mDim; }

 private:
  int mDim;
};

// The unit tetrahedron's corners and its edge midpoints in gmsh's order (edges 01 12 20 30 32
// 31), and the same for the unit triangle in the plane z = 0 (edges 01 12 20).
std::vector<std::array<double, 3>> tet10() {
  return {{0, 0, 0},     {1, 0, 0},   {0, 1, 0},   {0, 0, 1},   {0.5, 0, 0},
          {0.5, 0.5, 0}, {0, 0.5, 0}, {0, 0, 0.5}, {0, 0.5, 0.5}, {0.5, 0, 0.5}};
}
std::vector<std::array<double, 3>> tri6() {
  return {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0.5, 0, 0}, {0.5, 0.5, 0}, {0, 0.5, 0}};
}
const std::vector<std::size_t> kOneTet{1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
const std::vector<std::size_t> kOneTriangle{1, 2, 3, 4, 5, 6};

}  // namespace

TEST(HighOrderRepair, FoldedElementsGetStraightEdgesAndInvalidStraightOnesAreLeft) {
  struct Case {
    const char* name;
    int dim;
    int type;
    std::vector<std::array<double, 3>> nodes;
    std::vector<std::size_t> elements;
    std::size_t invalid, straightened, left;
  };
  std::vector<Case> cases;
  cases.push_back({"straight tetrahedron", 3, 11, tet10(), kOneTet, 0, 0, 0});
  {
    // The mid-node of edge 0-1 pulled through the opposite corner's side: the Jacobian turns
    // negative near corner 0 although the element's corners are as before.
    std::vector<std::array<double, 3>> n = tet10();
    n[4] = {0.5, 0.6, 0.6};
    cases.push_back({"mid-node pulled across", 3, 11, n, kOneTet, 1, 1, 0});
  }
  {
    // A mid-node off its edge by a little: curved, still valid.
    std::vector<std::array<double, 3>> n = tet10();
    n[5] = {0.55, 0.55, 0.05};
    cases.push_back({"gently curved", 3, 11, n, kOneTet, 0, 0, 0});
  }
  {
    // Corners 1 and 2 swapped: the straight element itself is inverted.
    std::vector<std::array<double, 3>> n = tet10();
    std::swap(n[1], n[2]);
    cases.push_back({"inverted corners", 3, 11, n, kOneTet, 1, 1, 1});
  }
  {
    // Two tetrahedra sharing the face 1-2-3 (the second on its other side): the mid-node of
    // their shared edge 1-2 pulled towards corner 0 folds the first; straightening it gives
    // the second, which bulged, a straight edge too, and it stays valid.
    std::vector<std::array<double, 3>> n = tet10();
    n[5] = {0.1, 0.1, 0.0};  // edge 1-2 pulled towards corner 0
    n.push_back({2.0 / 3, 2.0 / 3, 2.0 / 3});           // 11: corner opposite corner 0
    n.push_back({5.0 / 6, 1.0 / 3, 1.0 / 3});           // 12: edge 1-11
    n.push_back({1.0 / 3, 5.0 / 6, 1.0 / 3});           // 13: edge 2-11
    n.push_back({1.0 / 3, 1.0 / 3, 5.0 / 6});           // 14: edge 3-11
    // Second tetrahedron 1, 2, 3, 11 (forward): edges 12 23 31 11-1 11-3 11-2.
    std::vector<std::size_t> e = kOneTet;
    for (std::size_t t : {2, 3, 4, 11, 6, 9, 10, 12, 14, 13}) e.push_back(t);
    cases.push_back({"shared folded edge", 3, 11, n, e, 1, 1, 0});
  }
  {
    // A triangle whose mid-node of edge 1-2 is pulled across corner 0.
    std::vector<std::array<double, 3>> n = tri6();
    n[4] = {-0.4, -0.4, 0};
    cases.push_back({"folded triangle", 2, 9, n, kOneTriangle, 1, 1, 0});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DiscreteModel model(c.dim, c.type, c.nodes, c.elements);
    EXPECT_EQ(kvMsh::invalidHighOrderElements(c.dim).size(), c.invalid);
    // Without gmsh's optimisation, which needs the geometry behind the mesh.
    const kvMsh::HighOrderRepairReport r = kvMsh::repairHighOrderElements(c.dim, false);
    EXPECT_EQ(r.checked, c.elements.size() / (c.type == 11 ? 10 : 6));
    EXPECT_EQ(r.invalidAfterMeshing, c.invalid);
    EXPECT_EQ(r.invalidAfterOptimisation, c.invalid);
    EXPECT_EQ(r.straightened, c.straightened);
    EXPECT_EQ(r.invalidLeft, c.left);
    EXPECT_EQ(kvMsh::invalidHighOrderElements(c.dim).size(), c.left);
    if (c.straightened > 0 && c.left == 0) {
      // Straight edges: the mid-nodes of the straightened element are its edges' midpoints.
      const std::array<double, 3> a = model.node(2), b = model.node(3), m = model.node(c.dim == 3 ? 6 : 5);
      for (int k = 0; k < 3; ++k) EXPECT_NEAR(m[k], 0.5 * (a[k] + b[k]), 1e-12);
    }
  }
}

// A straightened mid-node on a curved surface leaves the surface; its parameters on the
// surface go with it (those of its nearest point there), where it kept the ones of its place
// on the surface before, which the mesh database then took as the node's place on the face.
TEST(HighOrderRepair, StraightenedMidNodesTakeTheParametersOfTheirNewPlace) {
  gmsh::initialize(0, nullptr, false);
  gmsh::option::setNumber("General.Terminal", 0);
  gmsh::model::add("sphere");
  gmsh::model::occ::addSphere(0, 0, 0, 1);
  gmsh::model::occ::synchronize();
  gmsh::option::setNumber("Mesh.MeshSizeMax", 0.5);
  gmsh::option::setNumber("Mesh.ElementOrder", 2);
  gmsh::model::mesh::generate(2);
  // The nodes of the sphere's surface itself (not of its seam and poles), with parameters.
  std::vector<std::size_t> onFace;
  {
    std::vector<double> coord, param;
    gmsh::model::mesh::getNodes(onFace, coord, param, 2, 1, false, false);
  }
  std::sort(onFace.begin(), onFace.end());
  auto nodeAt = [&](std::size_t tag, std::vector<double>& param, int& dim, int& entity) {
    std::vector<double> coord;
    gmsh::model::mesh::getNode(tag, coord, param);
    dim = std::binary_search(onFace.begin(), onFace.end(), tag) ? 2 : -1;
    entity = 1;
    return coord;
  };
  // A triangle whose mid-node of edge 0-1 lies on the face: pulled along the sphere to beyond
  // the opposite corner, with the parameters of that place, it folds the triangle.
  std::vector<std::size_t> triangles, nodes;
  gmsh::model::mesh::getElementsByType(9, triangles, nodes);
  std::size_t pulled = 0;
  for (std::size_t k = 0; k < triangles.size() && !pulled; ++k) {
    std::vector<double> param;
    int dim = -1, entity = -1;
    const std::size_t* t = &nodes[6 * k];
    nodeAt(t[3], param, dim, entity);
    if (dim != 2 || param.size() != 2) continue;
    std::vector<double> p0 = nodeAt(t[0], param, dim, entity), p1 = nodeAt(t[1], param, dim, entity),
                        p2 = nodeAt(t[2], param, dim, entity);
    std::vector<double> beyond(3), onSphere, uv;
    for (int a = 0; a < 3; ++a) beyond[std::size_t(a)] = 2 * p2[std::size_t(a)] - 0.5 * (p0[std::size_t(a)] + p1[std::size_t(a)]);
    gmsh::model::getClosestPoint(2, 1, beyond, onSphere, uv);
    gmsh::model::mesh::setNode(t[3], onSphere, uv);
    pulled = t[3];
  }
  ASSERT_NE(pulled, 0u);
  ASSERT_FALSE(kvMsh::invalidHighOrderElements(2).empty());
  const kvMsh::HighOrderRepairReport r = kvMsh::repairHighOrderElements(2, false);
  EXPECT_GT(r.straightened, 0u);
  EXPECT_EQ(r.invalidLeft, 0u);
  // Every mid-node of the surface: its parameters give its nearest point on the sphere.
  std::vector<std::size_t> tags;
  std::vector<double> coord, param;
  gmsh::model::mesh::getNodes(tags, coord, param, 2, 1, false, true);
  ASSERT_EQ(param.size(), 2 * tags.size());
  bool pulledSeen = false;
  for (std::size_t i = 0; i < tags.size(); ++i) {
    SCOPED_TRACE(tags[i]);
    pulledSeen = pulledSeen || tags[i] == pulled;
    const std::vector<double> at{coord[3 * i], coord[3 * i + 1], coord[3 * i + 2]};
    std::vector<double> value, nearest, uv;
    gmsh::model::getValue(2, 1, {param[2 * i], param[2 * i + 1]}, value);
    gmsh::model::getClosestPoint(2, 1, at, nearest, uv);
    for (int a = 0; a < 3; ++a) EXPECT_NEAR(value[std::size_t(a)], nearest[std::size_t(a)], 1e-6);
  }
  EXPECT_TRUE(pulledSeen);
  gmsh::finalize();
}
