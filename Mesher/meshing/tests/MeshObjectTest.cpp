#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "ExceptionHandler.h"
#include "MeshCore/MeshBuilder.h"
#include "MeshCore/MeshEvalNeighbourhood.h"
#include "MeshCore/MeshKernel.h"
#include "MeshCore/MeshOutput.h"
#include "MeshTestSupport.h"
#include "StatusBarStub.h"
#include "TriangleMesh/MeshObject.h"

using kvMsh::MeshObject;
using MeshCore::MeshFacet;
using Vector3f = Viraz::Vector3<float>;
using Vector3d = Viraz::Vector3<double>;

namespace {

// Mesh objects hand out counted views, so they live on the heap behind a counted handle.
Viraz::ReferenceCount<MeshObject> object(const MeshCore::MeshKernel& k = MeshCore::MeshKernel()) {
  return Viraz::ReferenceCount<MeshObject>(new MeshObject(k));
}

}  // namespace

TEST(MeshObject, LoadBuildsSegmentsFromGroupsAndChecks) {
  const std::string dir = meshtest::scratch();
  // Three groups of faces, each after its own vertices.
  meshtest::writeFile(dir + "/groups.obj",
                      "v 0 0 0\nv 1 0 0\nv 0 1 0\nv 1 1 0\nf 1 2 3\nf 2 4 3\n"
                      "v 0 0 1\nv 1 0 1\nv 0 1 1\nv 1 1 1\nf 5 6 7\nf 6 8 7\nv 0 0 2\nv 1 0 2\nv 0 1 2\nf 9 10 11\n");
  auto mesh = object();
  ASSERT_TRUE(mesh->load((dir + "/groups.obj").c_str()));
  ASSERT_EQ(mesh->countSegments(), 3u);
  EXPECT_EQ(mesh->getSegment(0).getIndices(), (std::vector<unsigned long>{0, 1}));
  EXPECT_EQ(mesh->getSegment(2).getIndices(), std::vector<unsigned long>{4});
  EXPECT_TRUE(mesh->getKernel().GetFacetArray()[2].IsFlag(MeshFacet::Segment));
  EXPECT_EQ(mesh->getSegment(0).getObject(), mesh.get());

  // A file the reader refuses, and a missing one, leave the object as it was.
  meshtest::writeFile(dir + "/bad.obj", "v 1 2\n");
  Viraz::Matrix4D placement;
  placement.move(Vector3f(1, 2, 3));
  mesh->set_tranformation(placement);
  EXPECT_FALSE(mesh->load((dir + "/bad.obj").c_str()));
  EXPECT_THROW(mesh->load((dir + "/missing.obj").c_str()), Viraz::ExceptionFiles);
  EXPECT_EQ(mesh->countFacets(), 5u);
  EXPECT_EQ(mesh->countSegments(), 3u);
  EXPECT_EQ(mesh->get_tranformation(), placement);

  // A kernel stream that reads nothing (one failed before the load, as a file that did not
  // open leaves it, or one that holds no kernel) leaves the kernel and the segments as well.
  const std::function<void(std::stringstream&)> streams[] = {
      [](std::stringstream& s) { s.setstate(std::ios::failbit); },
      [](std::stringstream& s) { s.setstate(std::ios::badbit); },
      [](std::stringstream& s) { s << "no kernel here"; },
  };
  for (size_t i = 0; i < std::size(streams); ++i) {
    std::stringstream in;
    streams[i](in);
    try {
      mesh->load(in);
    } catch (const Viraz::ExceptionHandler&) {
    }
    EXPECT_EQ(mesh->countFacets(), 5u) << "stream " << i;
    EXPECT_EQ(mesh->countSegments(), 3u) << "stream " << i;
  }

  // A kernel stream with wrong neighbours is repaired on load, with the two warnings.
  MeshCore::MeshKernel cube = meshtest::box();
  MeshCore::MeshFacetArray facets = cube.GetFacetArray();
  facets[0].neighbourIndices[0] = 5;
  MeshCore::MeshKernel broken;
  broken.Assign(cube.GetPointArray(), facets, false);
  std::stringstream stream;
  broken.Write(stream);
  meshtest::ConsoleCapture console;
  mesh->load(stream);
  EXPECT_EQ(console.warnings, "Errors in neighbourhood of mesh found...\nfixed\n");
  EXPECT_TRUE(MeshCore::MeshEvalNeighbourhood(mesh->getKernel()).Evaluate());
  EXPECT_EQ(mesh->countSegments(), 0u);
}

TEST(MeshObject, SaveAppliesThePlacementAndLoadRoundTrips) {
  const std::string dir = meshtest::scratch();
  auto mesh = object(meshtest::box());
  Viraz::Matrix4D m;
  m.move(Vector3f(10, 0, 0));
  mesh->set_tranformation(m);
  mesh->save((dir + "/moved.stl").c_str());
  auto back = object();
  ASSERT_TRUE(back->load((dir + "/moved.stl").c_str()));
  EXPECT_FLOAT_EQ(back->getKernel().GetBoundBox().MinX, 10.0f);
  EXPECT_THROW(mesh->save((dir + "/moved.unknown").c_str()), Viraz::ExceptionFiles);
  MeshCore::Material colours;
  mesh->save((dir + "/colour.off").c_str(), MeshCore::MeshIO::OFF);
  EXPECT_TRUE(back->load((dir + "/colour.off").c_str(), &colours));
  EXPECT_TRUE(colours.colors.empty());
}

TEST(MeshObject, CopiesAndSwapsOwnTheirSegments) {
  auto a = object(meshtest::box());
  a->addSegment(std::vector<unsigned long>{0, 1, 2});
  EXPECT_THROW(a->addSegment(std::vector<unsigned long>{0, 12}), Viraz::ExceptionHandler);
  EXPECT_EQ(a->countSegments(), 1u);
  MeshObject copy(*a);
  EXPECT_EQ(copy.getSegment(0).getObject(), &copy);
  MeshObject assigned;
  assigned = *a;
  EXPECT_EQ(assigned.getSegment(0).getObject(), &assigned);
  MeshObject other(meshtest::box(2, 2, 2));
  other.swap(assigned);
  EXPECT_EQ(other.getSegment(0).getObject(), &other);
  EXPECT_EQ(assigned.countSegments(), 0u);
  EXPECT_EQ(a->getSegment(0).getObject(), a.get());
}

TEST(MeshObject, SegmentBookkeepingAfterRemovals) {
  auto mesh = object(meshtest::plane(3));
  mesh->addSegment(std::vector<unsigned long>{0, 1, 2, 4, 8});
  mesh->addSegment(std::vector<unsigned long>{4, 5});
  mesh->deleteFacets({1, 3});
  EXPECT_EQ(mesh->getSegment(0).getIndices(), (std::vector<unsigned long>{0, 1, 2, 6}));
  EXPECT_EQ(mesh->getSegment(1).getIndices(), (std::vector<unsigned long>{2, 3}));

  // A facet collapse also removes the facet's neighbours: every index stays in range.
  auto ball = object(meshtest::sphere(2));
  std::vector<unsigned long> all(ball->countFacets());
  for (unsigned long i = 0; i < all.size(); ++i) all[i] = i;
  ball->addSegment(all);
  ball->collapseFacet(10);
  EXPECT_EQ(ball->getSegment(0).getIndices().size(), ball->countFacets());
  for (unsigned long i : ball->getSegment(0).getIndices()) EXPECT_LT(i, ball->countFacets());
  ball->collapseFacets({0, 20});
  for (unsigned long i : ball->getSegment(0).getIndices()) EXPECT_LT(i, ball->countFacets());
  ball->setFacets(std::vector<MeshCore::MeshGeomFacet>{ball->getKernel().GetFacet(0)});
  for (unsigned long i : ball->getSegment(0).getIndices()) EXPECT_LT(i, ball->countFacets());

  // A large offset turns facets over; the collapse that follows keeps the segments valid.
  auto spiky = object(meshtest::sphere(2));
  spiky->addSegment(all);
  spiky->offsetSpecial2(-1.5f);
  for (unsigned long i : spiky->getSegment(0).getIndices()) EXPECT_LT(i, spiky->countFacets());

  auto grid = object(meshtest::plane(2));
  grid->addSegment(std::vector<unsigned long>{0, 1});
  grid->validateDegenerations();
  EXPECT_EQ(grid->countSegments(), 1u);  // nothing removed, the segments stay
  std::vector<unsigned long> degree;
  EXPECT_EQ(grid->getPointDegree({}, degree), 0u);
  EXPECT_EQ(degree.size(), grid->countPoints());
}

// The degree of each point with some facets taken away, each listed facet as often as it is
// listed, on a square of two triangles: a point's count stops at zero, where a facet listed
// twice took its single corner below zero and the count wrapped to the largest number.
TEST(MeshObject, PointDegreesStopAtZero) {
  MeshCore::MeshKernel square;
  {
    MeshCore::MeshBuilder builder(square);
    builder.Initialize(2);
    const Vector3f up(0, 0, 1);
    builder.AddFacet(Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(1, 1, 0), up);
    builder.AddFacet(Vector3f(0, 0, 0), Vector3f(1, 1, 0), Vector3f(0, 1, 0), up);
    builder.Finish();
  }
  auto mesh = object(square);
  ASSERT_EQ(mesh->countPoints(), 4u);
  ASSERT_EQ(mesh->getKernel().GetFacetArray()[0].pointIndices[1], 1u);  // the corner of facet 0 alone
  struct Case {
    std::vector<unsigned long> removed;
    std::vector<unsigned long> degree;
    unsigned long unused;
  } cases[] = {{{}, {2, 1, 2, 1}, 0},
               {{0}, {1, 0, 1, 1}, 1},
               {{0, 0}, {0, 0, 0, 1}, 3},
               {{0, 0, 0}, {0, 0, 0, 1}, 3},
               {{1, 0}, {0, 0, 0, 0}, 4},
               {{0, 1, 1, 0}, {0, 0, 0, 0}, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.removed));
    std::vector<unsigned long> degree{7, 7, 7, 7, 7, 7};
    EXPECT_EQ(mesh->getPointDegree(c.removed, degree), c.unused);
    EXPECT_EQ(degree, c.degree);
  }
}

TEST(MeshObject, SegmentsMarkTheirFacets) {
  auto mesh = object(meshtest::plane(3));
  mesh->addSegment(std::vector<unsigned long>{4});
  mesh->addSegment(std::vector<unsigned long>{4, 5});
  kvMsh::MeshSegment& first = mesh->getSegment(0);
  first.removeIndices({4});
  EXPECT_TRUE(mesh->getKernel().GetFacetArray()[4].IsFlag(MeshFacet::Segment));
  mesh->getSegment(1).removeIndices({4});
  EXPECT_FALSE(mesh->getKernel().GetFacetArray()[4].IsFlag(MeshFacet::Segment));
  kvMsh::MeshSegment loose(mesh.get(), {3, 1, 3}, false);
  EXPECT_EQ(loose.getIndices(), (std::vector<unsigned long>{3, 1, 3}));
  loose.addIndices({2});
  EXPECT_EQ(loose.getIndices(), (std::vector<unsigned long>{1, 2, 3}));
  loose.removeIndices({3, 9});
  EXPECT_EQ(loose.getIndices(), (std::vector<unsigned long>{1, 2}));
  int walked = 0;
  for (auto it = loose.facets_begin(); it != loose.facets_end(); ++it, ++walked) EXPECT_EQ(it->index, loose.getIndices()[walked]);
  EXPECT_EQ(walked, 2);
  // An index past the facets is refused as addSegment refuses it: the segment and the flags
  // stay as they were.
  for (bool marking : {false, true}) {
    kvMsh::MeshSegment s(mesh.get(), {1}, marking);
    try {
      s.addIndices({2, mesh->countFacets()});
      ADD_FAILURE() << "an index past the facets was taken";
    } catch (const Viraz::ExceptionHandler& e) {
      EXPECT_STREQ(e.what(), "Index out of range");
    }
    EXPECT_EQ(s.getIndices(), (std::vector<unsigned long>{1}));
    EXPECT_FALSE(mesh->getKernel().GetFacetArray()[2].IsFlag(MeshFacet::Segment));
  }
}

// The calls that mark or read the facets they are given refuse an index past the facets before
// they touch anything, as addSegment does: the flags and the selection stay as they were.
TEST(MeshObject, FacetIndicesPastTheEndAreRefusedEverywhere) {
  auto mesh = object(meshtest::plane(3));
  const unsigned long past = mesh->countFacets();
  const std::vector<unsigned long> list{2, past};
  mesh->addFacetsToSelection({3});
  struct Call {
    const char* name;
    std::function<void()> run;
  };
  const Call calls[] = {
      {"marking segment", [&] { kvMsh::MeshSegment s(mesh.get(), list, true); }},
      {"mesh from segment", [&] { delete mesh->meshFromSegment(list); }},
      {"select", [&] { mesh->addFacetsToSelection(list); }},
      {"unselect", [&] { mesh->removeFacetsFromSelection({3, past}); }},
  };
  for (const Call& c : calls) {
    try {
      c.run();
      ADD_FAILURE() << c.name << ": an index past the facets was taken";
    } catch (const Viraz::ExceptionHandler& e) {
      EXPECT_STREQ(e.what(), "Index out of range") << c.name;
    }
    EXPECT_FALSE(mesh->getKernel().GetFacetArray()[2].IsFlag(MeshFacet::Segment)) << c.name;
    std::vector<unsigned long> selected;
    mesh->getFacetsFromSelection(selected);
    EXPECT_EQ(selected, std::vector<unsigned long>{3}) << c.name;
  }
}

// The point selection refuses indices past the points as the facet calls do, before it marks
// any point.
TEST(MeshObject, PointIndicesPastTheEndAreRefused) {
  auto mesh = object(meshtest::plane(3));
  const unsigned long past = mesh->countPoints();
  mesh->addPointsToSelection({1});
  for (const bool add : {true, false}) {
    const std::vector<unsigned long> list{2, past, 1ul << 40};
    try {
      if (add)
        mesh->addPointsToSelection(list);
      else
        mesh->removePointsFromSelection(list);
      ADD_FAILURE() << (add ? "select" : "unselect") << ": an index past the points was taken";
    } catch (const Viraz::ExceptionHandler& e) {
      EXPECT_STREQ(e.what(), "Index out of range");
    }
    std::vector<unsigned long> selected;
    mesh->getPointsFromSelection(selected);
    EXPECT_EQ(selected, std::vector<unsigned long>{1}) << (add ? "select" : "unselect");
  }
}

TEST(MeshObject, ViewsIteratorsAndPlacement) {
  auto mesh = object(meshtest::box());
  Viraz::Matrix4D rotate;
  rotate.rotZ(std::numbers::pi / 4);
  mesh->set_tranformation(rotate);
  const kvMsh::MeshPoint p = mesh->getPoint(1);  // (1, 1, 0) turned by 45 degrees
  EXPECT_EQ(mesh->getKernel().GetPoint(1), Vector3f(1, 1, 0));
  EXPECT_NEAR(p.x, 0.0, 1e-12);
  EXPECT_NEAR(p.y, std::sqrt(2.0), 1e-12);
  EXPECT_EQ(mesh->getReferenceCount(), 2);
  const Viraz::BoundBox3<double> box = mesh->get_boundingbox();
  EXPECT_NEAR(box.MaxX, std::sqrt(0.5), 1e-6);
  EXPECT_NEAR(box.MinX, -std::sqrt(0.5), 1e-6);
  const kvMsh::MeshFacet f = mesh->getFacet(0);
  EXPECT_EQ(f.flags, 0);
  unsigned long count = 0;
  for (auto it = mesh->facets_begin(); it != mesh->facets_end(); ++it, ++count) EXPECT_EQ(it->index, count);
  EXPECT_EQ(count, 12u);
  count = 0;
  for (auto it = mesh->points_begin(); it != mesh->points_end(); ++it) ++count;
  EXPECT_EQ(count, 8u);
  // A placement within 1e-4 of the identity leaves iterated points alone.
  Viraz::Matrix4D nearly;
  nearly[0][3] = 0.00001;
  mesh->set_tranformation(nearly);
  EXPECT_EQ(mesh->points_begin()->x, 0.0);
  EXPECT_NEAR(mesh->getPoint(0).x, 0.00001, 1e-12);
  EXPECT_NEAR(mesh->getSurface(), 6.0, 1e-5);
  EXPECT_EQ(MeshObject().get_boundingbox().MinX, 1.0e30f);
  EXPECT_EQ(mesh->get_number_of_subelements("Face"), 1u);
  EXPECT_EQ(mesh->get_number_of_subelements("face"), 0u);
  EXPECT_EQ(mesh->get_number_of_subelements("Point"), 8u);
  EXPECT_EQ(mesh->get_subelement("Face", 0), nullptr);
  std::vector<Vector3d> points;
  std::vector<kvMsh::Data::Facet> facets;
  mesh->get_faces(points, facets, 0.1f);
  EXPECT_EQ(points.size(), 8u);
  EXPECT_EQ(facets.size(), 12u);
  EXPECT_EQ(MeshObject::createSphere(1.0f, 10), nullptr);
}

// Exchange facets name points of the list they come with (and, when added, of the kernel
// before them); a facet naming a point past them is refused and nothing changes.
TEST(MeshObject, ExchangeFacetsNameTheirPoints) {
  auto source = object(meshtest::box());
  std::vector<Vector3d> points;
  std::vector<kvMsh::Data::Facet> facets;
  source->get_faces(points, facets, 0.0f);
  auto mesh = object();
  mesh->setFacets(facets, points);
  EXPECT_EQ(mesh->countFacets(), 12u);
  EXPECT_TRUE(mesh->isSolid());
  kvMsh::Data::Facet far;
  far.I1 = 0, far.I2 = 1, far.I3 = 8;
  for (bool adding : {false, true}) {
    SCOPED_TRACE(adding ? "addFacets" : "setFacets");
    std::vector<kvMsh::Data::Facet> bad(facets);
    bad.push_back(far);
    try {
      if (adding) {
        // Past the 8 kernel points and the 8 new ones.
        bad.back().I3 = 16;
        mesh->addFacets(bad, points);
      } else {
        mesh->setFacets(bad, points);
      }
      ADD_FAILURE() << "a facet naming a missing point was taken";
    } catch (const Viraz::ExceptionHandler& e) {
      EXPECT_STREQ(e.what(), "Index out of range");
    }
    EXPECT_EQ(mesh->countFacets(), 12u);
    EXPECT_EQ(mesh->countPoints(), 8u);
  }
  // Added facets may name the kernel's own points as well as the new ones.
  kvMsh::Data::Facet joined;
  joined.I1 = 0, joined.I2 = 8, joined.I3 = 9;
  mesh->addFacets(std::vector<kvMsh::Data::Facet>{joined}, std::vector<Vector3d>{Vector3d(9, 9, 9), Vector3d(9, 9, 8)});
  EXPECT_EQ(mesh->countFacets(), 13u);
  EXPECT_EQ(mesh->countPoints(), 10u);
}

TEST(MeshObject, SelectionMovesAndChecks) {
  auto mesh = object(meshtest::box());
  EXPECT_FALSE(mesh->hasSelectedFacets());
  mesh->addFacetsToSelection({0, 3});
  std::vector<unsigned long> selected;
  mesh->getFacetsFromSelection(selected);
  EXPECT_EQ(selected, (std::vector<unsigned long>{0, 3}));
  mesh->deleteSelectedFacets();
  EXPECT_EQ(mesh->countFacets(), 10u);
  EXPECT_FALSE(mesh->isSolid());
  EXPECT_EQ(mesh->countComponents(), 1u);

  auto moved = object(meshtest::box());
  Viraz::Matrix4D rotate;
  rotate.rotZ(std::numbers::pi / 2);
  rotate.move(Vector3f(5, 0, 0));
  moved->set_tranformation(rotate);
  moved->movePoint(0, Vector3d(1, 0, 0));
  EXPECT_NEAR(moved->getKernel().GetPoint(0).x, 0.0f, 1e-6f);
  EXPECT_NEAR(moved->getKernel().GetPoint(0).y, -1.0f, 1e-6f);
  moved->setPoint(1, Vector3d(5, 0, 0));
  EXPECT_NEAR(moved->getPoint(1).x, 5.0, 1e-6);
  EXPECT_EQ(moved->getKernel().GetPoint(1).flags, 0);
  const Vector3d normal = moved->getPointNormal(6);
  EXPECT_NEAR(normal.Length(), 1.0, 1e-9);

  auto cube = object(meshtest::box());
  EXPECT_TRUE(cube->isSolid());
  EXPECT_FALSE(cube->hasNonManifolds());
  EXPECT_FALSE(cube->hasSelfIntersections());
  EXPECT_EQ(cube->countNonUniformOrientedFacets(), 0u);
  cube->flipNormals();
  EXPECT_EQ(cube->countNonUniformOrientedFacets(), 0u);
  cube->removeSelfIntersections({4});
  cube->removeSelfIntersections({0, 99});
  EXPECT_EQ(cube->countFacets(), 12u);
  cube->validateIndices();
  cube->removeFoldsOnSurface();
  cube->removeNonManifolds();
  cube->removeDuplicatedFacets();
  cube->removeDuplicatedPoints();
  EXPECT_EQ(cube->countFacets(), 12u);
  Vector3d extent;
  cube->getEigenSystem(extent);
  EXPECT_NEAR(std::max({extent.x, extent.y, extent.z}), std::sqrt(2.0), 0.5);

  auto pieces = object(meshtest::box());
  pieces->addMesh(meshtest::box(0.1f, 0.1f, 0.1f, Vector3f(5, 5, 5)));
  EXPECT_EQ(pieces->countComponents(), 2u);
  pieces->removeComponents(12);
  EXPECT_EQ(pieces->countComponents(), 0u);
}

TEST(MeshObject, TopologyEditsAndOffsets) {
  auto square = object(meshtest::plane(2));
  square->splitEdges();
  EXPECT_TRUE(MeshCore::MeshEvalNeighbourhood(square->getKernel()).Evaluate());
  EXPECT_GT(square->countFacets(), 8u);
  auto refined = object(meshtest::plane(2));
  refined->refine();
  EXPECT_GT(refined->countFacets(), 8u);
  EXPECT_TRUE(MeshCore::MeshEvalNeighbourhood(refined->getKernel()).Evaluate());
  refined->optimizeTopology(0.0f);
  refined->optimizeTopology(0.1f);
  EXPECT_TRUE(MeshCore::MeshEvalNeighbourhood(refined->getKernel()).Evaluate());

  auto ball = object(meshtest::sphere(3));
  ball->offset(0.0f);
  EXPECT_NEAR(ball->getKernel().GetBoundBox().MaxX, 1.0f, 1e-6f);
  ball->offset(0.5f);
  EXPECT_NEAR(ball->getKernel().GetBoundBox().MaxX, 1.5f, 1e-5f);
  auto special = object(meshtest::box(2, 2, 2, Vector3f(-1, -1, -1)));
  special->offsetSpecial(1.0f, 0.5f, -0.5f);
  EXPECT_EQ(special->representation(), "Mesh: [12 Faces, 18 Edges, 8 Points]\n");
  auto one = object(meshtest::fromTriangles({{Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0)}}));
  EXPECT_EQ(one->topologyInfo(),
            "F    0: P (0, 1, 2), N (18446744073709551615, 18446744073709551615, 18446744073709551615)\n");
  const Viraz::ReferenceCount<MeshObject> piece(square->meshFromSegment({2}));
  EXPECT_EQ(piece->countFacets(), 1u);
  EXPECT_EQ(piece->countPoints(), 3u);
}
namespace {

std::size_t occurrences(const std::string& text, const std::string& word) {
  std::size_t count = 0;
  for (std::size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) ++count;
  return count;
}

}  // namespace

// An open tube of an even number of sides, each side cut into two triangles along diagonals
// that alternate from side to side, moved inwards by its diameter: each point sees the same on
// either side of it, so the vertex normals point along the radii, every point crosses to the
// opposite side and every facet is turned over by half a turn. Each is then marked (a red point
// each in the debug scene) and collapsed. Half a turn is the most a facet can turn, and the
// cosine of the angle then lies at -1, where rounding may take it a little below: the arc cosine
// of such a value is not a number, and the facet stayed unmarked.
TEST(MeshObject, OffsetMarksFacetsTurnedByHalfATurn) {
  for (int n : {4, 6, 8, 10, 12, 16, 20, 24}) {
    std::vector<std::array<Vector3f, 3>> triangles;
    for (int i = 0; i < n; ++i) {
      const double a0 = 2 * std::numbers::pi * i / n, a1 = 2 * std::numbers::pi * (i + 1) / n;
      const Vector3f b0(float(std::cos(a0)), float(std::sin(a0)), 0), b1(float(std::cos(a1)), float(std::sin(a1)), 0);
      const Vector3f t0(b0.x, b0.y, 1), t1(b1.x, b1.y, 1);
      if (i % 2 == 0) {
        triangles.push_back({b0, b1, t1});
        triangles.push_back({b0, t1, t0});
      } else {
        triangles.push_back({b0, b1, t0});
        triangles.push_back({b1, t1, t0});
      }
    }
    auto tube = object(meshtest::fromTriangles(triangles));
    ASSERT_EQ(tube->countFacets(), std::size_t(2 * n));
    ConsoleTest::StatusBarStub bar;
    tube->offsetSpecial2(-2.0f);
    ASSERT_EQ(bar.logs.size(), 1u);
    EXPECT_EQ(occurrences(bar.logs[0], "pointSize 4"), std::size_t(2 * n)) << n << " sides";
  }
}

// After either swap each side searches its new facets as a mesh of its own would: the spatial
// grids of the cross sections follow the points it now holds, not the box of the points it had.
TEST(MeshObject, SwappedMeshesAreCutWhereTheirFacetsAre) {
  const MeshCore::MeshKernel far = meshtest::box(2, 2, 2, Vector3f(50, 50, 50)), near = meshtest::box();
  using Sections = std::vector<std::list<std::vector<Vector3f>>>;
  // The section through the middle of each box as one object holding it alone cuts it.
  auto section = [](const MeshObject& o, const Vector3f& base) {
    Sections sections;
    o.crossSections({{base, Vector3f(0, 0, 1)}}, sections, 0.0f, true);
    size_t points = 0;
    for (const auto& line : sections.at(0)) points += line.size();
    return points;
  };
  const Vector3f farMiddle(51, 51, 51), nearMiddle(0.5f, 0.5f, 0.5f);
  const size_t farPoints = section(MeshObject(far), farMiddle), nearPoints = section(MeshObject(near), nearMiddle);
  ASSERT_GT(farPoints, 0u);
  ASSERT_GT(nearPoints, 0u);

  MeshObject x(far), y(near);
  x.swap(y);
  EXPECT_EQ(section(y, farMiddle), farPoints);
  EXPECT_EQ(section(x, nearMiddle), nearPoints);
  y.swap(x);
  EXPECT_EQ(section(x, farMiddle), farPoints);
  EXPECT_EQ(section(y, nearMiddle), nearPoints);

  // The caller's kernel takes the object's mesh and its box along.
  MeshObject z(far);
  MeshCore::MeshKernel k = near;
  z.swap(k);
  EXPECT_EQ(section(z, nearMiddle), nearPoints);
  EXPECT_EQ(section(MeshObject(MeshCore::MeshKernel()), farMiddle), 0u);
  MeshObject w;
  w.swap(k);
  EXPECT_EQ(section(w, farMiddle), farPoints);
}

// A point set, moved or added by a topology edit, or moved by an offset, beyond the mesh's box is
// found by the cross sections through the facets around it, as in a mesh built with the point
// there.
TEST(MeshObject, APointBeyondTheBoxIsCutWhereItIs) {
  Viraz::Matrix4D shifted;
  shifted[0][3] = 10.0;
  // The corner (1, 1, 1) of a unit box, or a facet of a square of two by two (in z = 0) on its
  // border at x = 2.
  auto corner = [](const MeshObject& o) {
    for (unsigned long i = 0; i < o.countPoints(); ++i)
      if (o.getKernel().GetPoint(i) == Vector3f(1, 1, 1)) return i;
    return MeshCore::InvalidIndex;
  };
  auto borderFacet = [](const MeshObject& o) { return meshtest::facetOnBorder(o.getKernel(), 2.0f); };
  struct Edit {
    const char* name;
    MeshCore::MeshKernel mesh;
    Viraz::Matrix4D placement;
    std::function<void(MeshObject&)> run;
    Vector3f base, normal;  // of the cutting plane, beyond the mesh's box
  };
  const Vector3f up(0, 0, 1), across(1, 0, 0);
  const Edit edits[] = {
      {"set", meshtest::box(), {}, [&](MeshObject& o) { o.setPoint(corner(o), Vector3d(1, 1, 5)); }, {0.9f, 0.9f, 3}, up},
      {"move", meshtest::box(), {}, [&](MeshObject& o) { o.movePoint(corner(o), Vector3d(0, 0, 4)); }, {0.9f, 0.9f, 3}, up},
      {"set, placed", meshtest::box(), shifted, [&](MeshObject& o) { o.setPoint(corner(o), Vector3d(11, 1, 5)); },
       {0.9f, 0.9f, 3}, up},
      {"move, placed", meshtest::box(), shifted, [&](MeshObject& o) { o.movePoint(corner(o), Vector3d(0, 0, 4)); },
       {0.9f, 0.9f, 3}, up},
      {"insert", meshtest::plane(2), {}, [&](MeshObject& o) { o.insertVertex(0, Vector3f(0.2f, 0.2f, 4)); },
       {0, 0, 2}, up},
      {"snap", meshtest::plane(2), {}, [&](MeshObject& o) { o.snapVertex(borderFacet(o), Vector3f(5, 0.5f, 0)); },
       {3, 0, 0}, across},
      // Offsets move every point out of the box, along its normal or across the z axis.
      {"offset", meshtest::box(), {}, [](MeshObject& o) { o.offset(2.0f); }, {0.5f, 0.5f, 2}, up},
      {"offset, special, along the normals", meshtest::box(), {},
       [](MeshObject& o) { o.offsetSpecial(2.0f, 0.5f, 0.25f); }, {0.5f, 0.5f, 2}, up},
      {"offset, special, across", meshtest::box(2, 2, 2, Vector3f(-1, -1, -1)), {},
       [](MeshObject& o) { o.offsetSpecial(2.0f, 2.0f, -2.0f); }, {2, 0, 0}, across},
  };
  auto sectionPoints = [](const MeshObject& o, const Vector3f& base, const Vector3f& normal) {
    std::vector<std::list<std::vector<Vector3f>>> sections;
    o.crossSections({{base, normal}}, sections, 0.0f, true);
    size_t points = 0;
    for (const auto& line : sections.at(0)) points += line.size();
    return points;
  };
  for (const Edit& e : edits) {
    MeshObject o(e.mesh);
    o.set_tranformation(e.placement);
    e.run(o);
    MeshCore::MeshKernel rebuilt = o.getKernel();
    rebuilt.RecalcBoundBox();
    const size_t expected = sectionPoints(MeshObject(rebuilt), e.base, e.normal);
    ASSERT_GT(expected, 0u) << e.name;
    EXPECT_EQ(sectionPoints(o, e.base, e.normal), expected) << e.name;
  }
}
