// Repairs of the triangle mesh: each check finds its defect on a cube that carries exactly that
// defect, the repair removes it and leaves the cube as it was, and a repair on the sound cube
// changes nothing.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <set>
#include <tuple>

#include "FemTestSupport.h"
#include "Mesh/MeshObject.h"
#include "MeshTestSupport.h"

using femtest::MeshRef;
using Vector3d = Viraz::Vector3<double>;
using TopoFacet = Data::AdvancedTopoData::Facet;

namespace {

// The extra points of a case are numbered on from these eight, so the first one is point 8.
const std::vector<Vector3d> cubePoints = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0},
                                          {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
// Two facets to a side, wound so that the normals point outwards: {0, 2, 1} gives (0, 0, -1) on
// the bottom. The order has to match that of femtest::unitCube(), because the tests below look up
// the same facet numbers in both meshes.
const std::vector<TopoFacet> cubeFacets = {{0, 2, 1}, {0, 3, 2}, {4, 5, 6}, {4, 6, 7}, {0, 1, 5}, {0, 5, 4},
                                           {1, 2, 6}, {1, 6, 5}, {2, 3, 7}, {2, 7, 6}, {3, 0, 4}, {3, 4, 7}};

// The unit cube with extra points and facets after its own, and facets of its own replaced.
MeshRef defectiveCube(const std::vector<Vector3d>& extraPoints, const std::vector<TopoFacet>& extraFacets,
                      const std::vector<std::pair<unsigned int, TopoFacet>>& replaced = {}) {
  std::vector<Vector3d> points = cubePoints;
  points.insert(points.end(), extraPoints.begin(), extraPoints.end());
  std::vector<TopoFacet> facets = cubeFacets;
  // Replacement comes before the extra facets are appended, so an index here has to be one of the
  // cube's own, 0 to 11; nothing checks it.
  for (const auto& [index, facet] : replaced) facets[index] = facet;
  facets.insert(facets.end(), extraFacets.begin(), extraFacets.end());
  MeshRef mesh(new Mesh::MeshObject());
  mesh->setFacets(facets, points);
  return mesh;
}

// The facets of the mesh as sets of corner positions, to compare with the sound cube's.
using Corners = std::multiset<std::multiset<std::tuple<double, double, double>>>;
// The result ignores the order of the facets and the winding of their corners, so a repair may
// renumber the mesh and still compare equal. A flipped facet does not show here; the tests need
// the orientation count for that. Coordinates are compared exactly, which suits the cube's zeros
// and ones. A NaN has no place in the ordering, so call this only once invalid points are gone.
Corners corners(const Mesh::MeshObject& mesh, const std::vector<unsigned long>& facets) {
  Corners result;
  for (unsigned long f : facets) {
    const MeshCore::MeshGeomFacet g = mesh.getKernel().GetFacet(f);
    // A multiset keeps the corners of a degenerate facet apart, where a set would merge two at the
    // same position.
    std::multiset<std::tuple<double, double, double>> c;
    for (const auto& p : g.points) c.insert({p.x, p.y, p.z});
    result.insert(c);
  }
  return result;
}

Corners corners(const Mesh::MeshObject& mesh) {
  std::vector<unsigned long> all(mesh.countFacets());
  for (unsigned long f = 0; f < all.size(); ++f) all[f] = f;
  return corners(mesh, all);
}

}  // namespace

TEST(MeshRepair, EachRepairRemovesItsDefectAndKeepsTheCube) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const MeshRef sound = femtest::unitCube();
  // The defect is asked for only before the repair, to prove that the case really carries it. What
  // holds afterwards is checked by the common expectations in the loop.
  struct Case {
    const char* name;
    std::function<MeshRef()> make;
    std::function<bool(const Mesh::MeshObject&)> defect;
    std::function<void(Mesh::MeshObject&)> repair;
    bool segmentsKept;
    bool keepsCube;  // false where the fixer takes the facets next to the defect as well
  };
  // Extra facets start at 12. The copy of facet 0 puts three facets on each of its edges. With
  // point 8 at the place of point 0, the bottom no longer shares edges 0-1 and 0-3 with the sides,
  // so the cube is open. The piercing triangle runs from the cube's centre up through the top at z
  // = 1. The fin makes a third facet on edge 0-1, beside facets 0 and 4.
  const Case cases[] = {
      {"duplicated facet", [] { return defectiveCube({}, {{0, 2, 1}}); },
       [](const Mesh::MeshObject& m) { return m.hasNonManifolds(); },
       [](Mesh::MeshObject& m) { m.removeDuplicatedFacets(); }, false, true},
      {"duplicated point", [] { return defectiveCube({{0, 0, 0}}, {}, {{0, {8, 2, 1}}, {1, {8, 3, 2}}}); },
       [](const Mesh::MeshObject& m) { return !m.isSolid(); },
       [](Mesh::MeshObject& m) { m.removeDuplicatedPoints(); }, true, true},
      {"flipped facet", [] { return defectiveCube({}, {}, {{7, {1, 5, 6}}}); },
       [](const Mesh::MeshObject& m) { return m.countNonUniformOrientedFacets() > 0; },
       [](Mesh::MeshObject& m) { m.harmonizeNormals(); }, true, true},
      {"invalid point", [=] { return defectiveCube({{3, 3, 3}, {nan, 3, 3}, {3, 4, 3}}, {{8, 9, 10}}); },
       [](const Mesh::MeshObject& m) { return m.hasInvalidPoints(); },
       [](Mesh::MeshObject& m) { m.removeInvalidPoints(); }, false, true},
      {"stray triangle", [] { return defectiveCube({{3, 3, 3}, {4, 3, 3}, {3, 4, 3}}, {{8, 9, 10}}); },
       [](const Mesh::MeshObject& m) { return m.countComponents() == 2; },
       [](Mesh::MeshObject& m) { m.removeComponents(1); }, true, true},
      {"piercing triangle",
       [] { return defectiveCube({{0.5, 0.5, 0.5}, {0.5, 0.5, 1.5}, {0.6, 0.5, 1.5}}, {{8, 9, 10}}); },
       [](const Mesh::MeshObject& m) { return m.hasSelfIntersections(); },
       [](Mesh::MeshObject& m) { m.removeSelfIntersections(); }, true, true},
      {"fin on an edge", [] { return defectiveCube({{0.5, -0.5, -0.5}}, {{0, 1, 8}}); },
       [](const Mesh::MeshObject& m) { return m.hasNonManifolds(); },
       [](Mesh::MeshObject& m) { m.removeNonManifolds(); }, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MeshRef mesh = c.make();
    // Facets 5 and 6 are neither replaced nor next to the fin's edge, so a repair has no call to
    // delete them, though their numbers may change.
    mesh->addSegment(std::vector<unsigned long>{5, 6});
    EXPECT_TRUE(c.defect(*mesh));
    c.repair(*mesh);
    // These hold for each case, whatever its defect was, so a repair that cures one defect by
    // causing another fails too.
    EXPECT_FALSE(mesh->hasNonManifolds());
    EXPECT_FALSE(mesh->hasSelfIntersections());
    EXPECT_FALSE(mesh->hasInvalidPoints());
    EXPECT_EQ(mesh->countNonUniformOrientedFacets(), 0u);
    if (c.keepsCube) {
      EXPECT_EQ(mesh->countFacets(), 12u);
      EXPECT_TRUE(mesh->isSolid());
      EXPECT_NEAR(mesh->get_volume(), 1.0, 1e-6);
      EXPECT_EQ(corners(*mesh), corners(*sound));
    }
    if (c.segmentsKept) {
      // The segment still names the two cube facets it named, wherever they went.
      ASSERT_EQ(mesh->countSegments(), 1u);
      // Compared by position, since deleting a facet with a lower number can shift these two.
      EXPECT_EQ(corners(*mesh, mesh->getSegment(0).getIndices()), corners(*sound, {5, 6}));
    }
  }
}

TEST(MeshRepair, RepairsOnASoundCubeChangeNothing) {
  const MeshRef sound = femtest::unitCube();
  // Deleting points, even none, drops the segments; every other repair keeps them here.
  const std::pair<const char*, std::function<void(Mesh::MeshObject&)>> repairs[] = {
      {"validateIndices", [](Mesh::MeshObject& m) { m.validateIndices(); }},
      {"validateDeformations", [](Mesh::MeshObject& m) { m.validateDeformations(0.1f); }},
      {"validateDegenerations", [](Mesh::MeshObject& m) { m.validateDegenerations(); }},
      {"removeDuplicatedPoints", [](Mesh::MeshObject& m) { m.removeDuplicatedPoints(); }},
      {"removeDuplicatedFacets", [](Mesh::MeshObject& m) { m.removeDuplicatedFacets(); }},
      {"removeNonManifolds", [](Mesh::MeshObject& m) { m.removeNonManifolds(); }},
      {"removeSelfIntersections", [](Mesh::MeshObject& m) { m.removeSelfIntersections(); }},
      {"removeFullBoundaryFacets", [](Mesh::MeshObject& m) { m.removeFullBoundaryFacets(); }},
      {"removeFoldsOnSurface", [](Mesh::MeshObject& m) { m.removeFoldsOnSurface(); }},
      {"removeComponents", [](Mesh::MeshObject& m) { m.removeComponents(5); }},
      {"harmonizeNormals", [](Mesh::MeshObject& m) { m.harmonizeNormals(); }},
  };
  for (const auto& [name, repair] : repairs) {
    SCOPED_TRACE(name);
    MeshRef mesh = femtest::unitCube();
    // The segment is added before the repair, so that losing or renumbering it shows.
    mesh->addSegment(std::vector<unsigned long>{3, 4});
    repair(*mesh);
    EXPECT_EQ(mesh->countPoints(), 8u);
    EXPECT_EQ(mesh->countFacets(), 12u);
    EXPECT_EQ(corners(*mesh), corners(*sound));
    EXPECT_NEAR(mesh->get_volume(), 1.0, 1e-6);
    ASSERT_EQ(mesh->countSegments(), 1u);
    // Here the numbers themselves must stay, which is stricter than comparing corners. The vector
    // has a name because the commas of a braced list would split the macro's arguments.
    const std::vector<unsigned long> expected{3, 4};
    EXPECT_EQ(mesh->getSegment(0).getIndices(), expected);
  }
  // This repair runs outside the loop, which insists on a surviving segment.
  MeshRef mesh = femtest::unitCube();
  mesh->removeInvalidPoints();
  EXPECT_EQ(mesh->countPoints(), 8u);
  EXPECT_EQ(corners(*mesh), corners(*sound));
}

TEST(MeshRepair, SelectionAndSegmentsFollowTheirFacetsThroughDeletions) {
  // After deleting facets, what stays selected or in a segment is the same triangles as before.
  const MeshRef sound = femtest::unitCube();
  const std::pair<const char*, std::function<void(Mesh::MeshObject&)>> edits[] = {
      {"deleteFacets", [](Mesh::MeshObject& m) { m.deleteFacets({0, 1, 11}); }},
      {"deleteSelectedFacets",
       [](Mesh::MeshObject& m) {
         // The same three facets as in the other edit, so both share the expectations below.
         m.addFacetsToSelection({0, 1, 11});
         m.deleteSelectedFacets();
       }},
  };
  for (const auto& [name, edit] : edits) {
    SCOPED_TRACE(name);
    MeshRef mesh = femtest::unitCube();
    mesh->addSegment(std::vector<unsigned long>{2, 7, 9});
    mesh->addSegment(std::vector<unsigned long>{1, 10});
    edit(*mesh);
    // Of 12 facets 3 go. The first segment loses none of its facets; the second loses facet 1 and
    // keeps 10.
    EXPECT_EQ(mesh->countFacets(), 9u);
    ASSERT_EQ(mesh->countSegments(), 2u);
    EXPECT_EQ(corners(*mesh, mesh->getSegment(0).getIndices()), corners(*sound, {2, 7, 9}));
    EXPECT_EQ(corners(*mesh, mesh->getSegment(1).getIndices()), corners(*sound, {10}));
    std::vector<unsigned long> selected;
    mesh->getFacetsFromSelection(selected);
    // Nothing was selected in the first edit, and in the second the selected facets are gone; a
    // selection left here would have slipped onto a surviving facet.
    EXPECT_TRUE(selected.empty());
  }

  MeshRef mesh = femtest::unitCube();
  mesh->addFacetsToSelection({3, 8});
  // Neither deleted facet is selected, but both have lower numbers than a selected one: if the
  // order is kept, 3 becomes 2 and 8 becomes 6, and the selection must move along.
  mesh->deleteFacets({0, 5});
  std::vector<unsigned long> selected;
  mesh->getFacetsFromSelection(selected);
  EXPECT_EQ(corners(*mesh, selected), corners(*sound, {3, 8}));
}
