// The triangle mesh: placement, points, segments, selection, iterators, files and repairs.

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "ExceptionHandler.h"
#include "FemTestSupport.h"
#include "Mesh/MeshObject.h"
#include "../../Mesher/meshing/tests/MeshTestSupport.h"
#include "MeshCore/MeshAlgorithm.h"
#include "MeshCore/Triangulation.h"
#include "MeshTestSupport.h"
#include "Mesh/PropertyMeshKernel.h"
#include "Polygon2D.h"
#include "ViewProjectionTensor.h"

using femtest::MeshRef;
using Vector3d = Viraz::Vector3<double>;

namespace {

}  // namespace

// An empty mesh answers each query here without an error. It still counts one sub-element of type
// "Face", yet asking for that sub-element gives null, and the type name is case-sensitive.
TEST(MeshObject, AnEmptyMesh) {
  MeshRef mesh(new Mesh::MeshObject());
  EXPECT_EQ(mesh->countPoints(), 0u);
  EXPECT_EQ(mesh->countFacets(), 0u);
  EXPECT_EQ(mesh->get_number_of_subelements("Face"), 1u);
  EXPECT_EQ(mesh->get_number_of_subelements("face"), 0u);
  const Data::AdvancedTopoData::BoundingBox box = mesh->get_boundingbox();
  // The box of no points is inverted, its minimum above its maximum. The number is 1e30 as a float
  // widened to double, so the comparison can be exact.
  EXPECT_EQ(box.minimum.x, 1.0000000150474662e30);
  EXPECT_EQ(box.maximum.z, -1.0000000150474662e30);
  std::vector<Vector3d> points;
  std::vector<Data::AdvancedTopoData::Facet> facets;
  mesh->get_faces(points, facets, 0.1f, 0);
  EXPECT_TRUE(points.empty());
  EXPECT_EQ(mesh->get_memory_usage(), 1u);
  EXPECT_EQ(mesh->get_subelement("Face", 0), nullptr);
  // This call gives a null pointer instead of an empty mesh, so a caller has to test the result
  // before using it.
  EXPECT_EQ(Mesh::MeshObject::createSphere(1.0f, 10), nullptr);
}

TEST(MeshObject, PositionsLeaveThePlacedAndComeBackLocal) {
  MeshRef mesh = femtest::unitCube();
  mesh->set_tranformation(femtest::translation(10, 0, 0));
  femtest::expectNear(mesh->getPoint(6), Vector3d(11, 1, 1));
  EXPECT_EQ(mesh->getPoint(6).Index, 6u);
  // setPoint takes a placed position and stores it with the placement undone: with the mesh moved
  // by 10 along x, 12 is stored as 2 and read back as 12.
  mesh->setPoint(6, Vector3d(12, 2, 2));
  femtest::expectNear(mesh->getPoint(6), Vector3d(12, 2, 2));
  femtest::expectNear(Vector3d(mesh->getKernel().GetPoint(6).x, 0, 0), Vector3d(2, 0, 0));
  // movePoint adds a vector to the point where it stands, 12 + 1 = 13, unlike setPoint, which
  // takes the whole position.
  mesh->movePoint(6, Vector3d(1, 0, 0));
  femtest::expectNear(mesh->getPoint(6), Vector3d(13, 2, 2));
  // The cube has 8 points and 12 facets, so 8 and 12 are the first indices past the end. Reading
  // and writing refuse them alike.
  EXPECT_EQ(femtest::errorOf([&] { mesh->getPoint(8); }), "Index out of range");
  EXPECT_EQ(femtest::errorOf([&] { mesh->getFacet(12); }), "Index out of range");
  EXPECT_EQ(femtest::errorOf([&] { mesh->setPoint(99, Vector3d()); }), "Index out of range");

  const Mesh::Facet facet = mesh->getFacet(2);
  EXPECT_EQ(facet.Index, 2u);
  EXPECT_NEAR(facet.points[0].x, 10.0, 1e-6);
  // A facet value without an index keeps the default corners.
  const Mesh::Facet unbound(mesh->getKernel().GetFacetArray()[2], mesh.get(), MeshCore::InvalidIndex);
  EXPECT_EQ(unbound.points[0].x, Mesh::Facet().points[0].x);

  // transform_topology moves the stored points and keeps the placement.
  MeshRef cube = femtest::unitCube();
  cube->set_tranformation(femtest::translation(0, 0, 5));
  // A new matrix is the identity, so just the entries that differ from it are set, here and in the
  // other tests.
  Viraz::Matrix4D twice;
  twice[0][0] = twice[1][1] = twice[2][2] = 2.0;
  cube->addSegment(std::vector<unsigned long>{0, 1});
  cube->transform_topology(twice);
  // The scale reaches the stored points: six sides of 2 x 2 give 24. Point 6 goes from (1,1,1) to
  // (2,2,2), and the placement, which is not scaled, then lifts z from 2 to 7.
  EXPECT_NEAR(cube->getSurface(), 24.0, 1e-5);
  femtest::expectNear(cube->getPoint(6), Vector3d(2, 2, 7));
  // The transform drops the segments although the facets keep their number, so a caller that needs
  // them has to add them again.
  EXPECT_EQ(cube->countSegments(), 0u);
  cube->clear();
  // clear resets the placement along with the contents. A mesh filled again after it starts out
  // unplaced.
  EXPECT_FALSE(Mesh::MeshObject::isPlaced(cube->get_tranformation()));
}

TEST(MeshObject, TheBoxOfARotatedCubeHoldsItsRotatedCorners) {
  MeshRef cube = femtest::unitCube();
  const double c = std::cos(M_PI / 4), s = std::sin(M_PI / 4);
  Viraz::Matrix4D turn;
  turn[0][0] = c;
  turn[0][1] = -s;
  turn[1][0] = s;
  turn[1][1] = c;
  cube->set_tranformation(turn);
  // All corners have to be turned, not just the two extreme ones. The corners (0,1) and (1,0) go
  // to (-s, c) and (c, s) and set the range in x, while (1,1) goes to (0, c + s) and sets the
  // largest y. Turning (0,0) and (1,1) alone would give a box of no width.
  const Data::AdvancedTopoData::BoundingBox box = cube->get_boundingbox();
  EXPECT_NEAR(box.minimum.x, -s, 1e-6);
  EXPECT_NEAR(box.maximum.x, c, 1e-6);
  EXPECT_NEAR(box.minimum.y, 0.0, 1e-6);
  EXPECT_NEAR(box.maximum.y, c + s, 1e-6);
}

TEST(MeshObject, SegmentsAreCheckedRenumberedAndOwned) {
  MeshRef mesh = femtest::strip(10);
  // With ten facets, index 10 is one too many. The valid index 2 beside it is not kept either: the
  // list is refused whole and no segment appears.
  EXPECT_EQ(femtest::errorOf([&] { mesh->addSegment(std::vector<unsigned long>{2, 10}); }), "Index out of range");
  EXPECT_EQ(mesh->countSegments(), 0u);
  mesh->addSegment(std::vector<unsigned long>{2, 5, 7});
  std::vector<unsigned long> marked;
  // Membership is also written into the facets as the Segment flag, so the flags and the index
  // list have to agree after each change.
  MeshCore::MeshAlgorithm(mesh->getKernel()).GetFacetsFlag(marked, MeshCore::MeshFacet::Segment);
  EXPECT_EQ(marked, (std::vector<unsigned long>{2, 5, 7}));

  // The copy is taken before the deletion, so it starts with {2, 5, 7} and is renumbered
  // independently of the original.
  MeshRef copy(new Mesh::MeshObject(*mesh));
  mesh->deleteFacets({5});
  // Facet 5 leaves the segment, and 7 moves down by one because one facet before it went.
  EXPECT_EQ(mesh->getSegment(0).getIndices(), (std::vector<unsigned long>{2, 6}));
  copy->deleteFacets({0, 2});
  // Two facets go here: 2 drops out, 5 has lost two before it and becomes 3, and 7 becomes 5.
  EXPECT_EQ(copy->getSegment(0).getIndices(), (std::vector<unsigned long>{3, 5}));
  // A copied segment has to point to the copy. With the pointer of the original it would check its
  // indices against the wrong mesh and outlive that mesh.
  EXPECT_EQ(copy->getSegment(0).getMesh(), copy.get());
  EXPECT_EQ(femtest::errorOf([&] { copy->getSegment(1); }), "Index out of range");

  // With false the segment leaves the facet flags alone. Its indices are kept in ascending order
  // without duplicates, so {7, 2, 7} becomes {2, 7}.
  Mesh::Segment segment(mesh.get(), false);
  segment.addIndices({7, 2, 7});
  EXPECT_EQ(segment.getIndices(), (std::vector<unsigned long>{2, 7}));
  segment.removeIndices({2});
  EXPECT_EQ(segment.getIndices(), (std::vector<unsigned long>{7}));
  EXPECT_EQ(femtest::errorOf([&] { segment.addIndices({100}); }), "Index out of range");

  MeshRef piece(mesh->meshFromSegment({3, 4}));
  EXPECT_EQ(piece->countFacets(), 2u);
  // Two neighbouring triangles share an edge, so the piece has 4 points and not 6: just the points
  // in use are taken over, each once.
  EXPECT_EQ(piece->countPoints(), 4u);
  EXPECT_EQ(piece->countSegments(), 0u);

  // Planar regions come as new segments; the mesh keeps its own.
  const std::vector<Mesh::Segment> planes = mesh->getSegmentsFromType(0, segment, 0.01f, 2);
  EXPECT_EQ(mesh->countSegments(), 1u);
  for (const Mesh::Segment& s : planes) {
    EXPECT_FALSE(s.isModifyingKernel());
    EXPECT_EQ(s.getMesh(), mesh.get());
  }
  EXPECT_TRUE(MeshRef(new Mesh::MeshObject())->getSegmentsFromType(0, segment, 0.01f, 2).empty());

  // setFacets keeps only segment indices that still name facets.
  MeshRef cube = femtest::unitCube();
  cube->addSegment(std::vector<unsigned long>{1, 11});
  // The two facets are copied into the vector before the call, so they may come from the mesh they
  // replace. Of {1, 11}, index 1 still names one of the two facets and 11 is dropped.
  cube->setFacets(std::vector<MeshCore::MeshGeomFacet>{cube->getKernel().GetFacet(0), cube->getKernel().GetFacet(1)});
  EXPECT_EQ(cube->getSegment(0).getIndices(), (std::vector<unsigned long>{1}));
}

// A mesh assigned over one with more segments takes the other's segments and stays editable.
TEST(MeshObject, AnAssignedMeshTakesTheSegmentsOfTheOther) {
  MeshRef target = femtest::strip(10);
  target->addSegment(std::vector<unsigned long>{8});
  target->addSegment(std::vector<unsigned long>{9});
  // The target has one segment more than the source. If the third stayed, its index 7 would name a
  // facet that the three-facet mesh no longer has.
  target->addSegment(std::vector<unsigned long>{7});
  MeshRef source = femtest::strip(3);
  source->addSegment(std::vector<unsigned long>{0});
  source->addSegment(std::vector<unsigned long>{1, 2});
  EXPECT_EQ(femtest::errorOf([&] { *target = *source; }), "no error");
  ASSERT_EQ(target->countFacets(), 3u);
  ASSERT_EQ(target->countSegments(), 2u);
  EXPECT_EQ(target->getSegment(0).getIndices(), (std::vector<unsigned long>{0}));
  EXPECT_EQ(target->getSegment(1).getIndices(), (std::vector<unsigned long>{1, 2}));
  // The assigned segments belong to the target, and the flags below are set anew to match them.
  // The deletion that follows relies on both.
  EXPECT_EQ(target->getSegment(1).getMesh(), target.get());
  std::vector<unsigned long> marked;
  MeshCore::MeshAlgorithm(target->getKernel()).GetFacetsFlag(marked, MeshCore::MeshFacet::Segment);
  EXPECT_EQ(marked, (std::vector<unsigned long>{0, 1, 2}));
  EXPECT_EQ(femtest::errorOf([&] { target->deleteFacets({0}); }), "no error");
  EXPECT_EQ(target->getSegment(1).getIndices(), (std::vector<unsigned long>{0, 1}));
  EXPECT_EQ(source->countFacets(), 3u);

  // A segment given the indices of a larger mesh's segment refuses them and keeps its own.
  MeshRef large = femtest::strip(10);
  large->addSegment(std::vector<unsigned long>{1, 8});
  // The target has two facets left, so 8 is out of range. Although 1 would fit, nothing is taken
  // over, and the old indices are still there for the next deletion.
  EXPECT_EQ(femtest::errorOf([&] { target->getSegment(1) = large->getSegment(0); }), "Index out of range");
  EXPECT_EQ(target->getSegment(1).getIndices(), (std::vector<unsigned long>{0, 1}));
  EXPECT_EQ(femtest::errorOf([&] { target->deleteFacets({1}); }), "no error");
}

TEST(MeshObject, SelectionLivesInTheFlags) {
  MeshRef mesh = femtest::strip(6);
  mesh->addFacetsToSelection({3, 1});
  std::vector<unsigned long> selected{99};
  mesh->getFacetsFromSelection(selected);
  // Found indices are appended behind what the vector already holds, and they come in facet order,
  // not in the order of selection: 3 and 1 are read back as 1, 3.
  EXPECT_EQ(selected, (std::vector<unsigned long>{99, 1, 3}));
  EXPECT_TRUE(mesh->hasSelectedFacets());
  EXPECT_EQ(femtest::errorOf([&] { mesh->addFacetsToSelection({6}); }), "Index out of range");
  // The selection goes with the deleted facets: 6 - 2 = 4 are left and none of them is marked.
  mesh->deleteSelectedFacets();
  EXPECT_EQ(mesh->countFacets(), 4u);
  EXPECT_FALSE(mesh->hasSelectedFacets());
  mesh->addPointsToSelection({0});
  // Deleting a point takes the facets that use it along. One facet hangs on point 0 here, so 4
  // become 3.
  mesh->deleteSelectedPoints();
  EXPECT_EQ(mesh->countFacets(), 3u);
  EXPECT_EQ(femtest::errorOf([&] { mesh->addPointsToSelection({100}); }), "Index out of range");
}

TEST(MeshObject, IteratorsHandOutPlacedPositionsForAnyPlacement) {
  MeshRef mesh = femtest::unitCube();
  Viraz::Matrix4D nudge;
  nudge[0][3] = 5.0e-5;  // a 50 µm move
  mesh->set_tranformation(nudge);
  auto point = mesh->points_begin();
  ++point;
  ++point;
  // The tolerance of 1e-9 is far below the move of 5e-5. If so small a placement were taken for
  // none, x would come out as 1.0 and fail here.
  EXPECT_NEAR(point->x, 1.0 + 5.0e-5, 1e-9);
  EXPECT_EQ(point->Index, 2u);
  unsigned long facets = 0;
  for (auto f = mesh->facets_begin(); f != mesh->facets_end(); ++f, ++facets)
    EXPECT_GE(f->points[0].x, 5.0e-5f - 1e-9f);
  EXPECT_EQ(facets, 12u);
  // An iterator started past the 8 points equals the end iterator, so a loop from it stops at
  // once.
  EXPECT_TRUE(Mesh::MeshObject::const_point_iterator(mesh.get(), 100) == mesh->points_end());

  mesh->addSegment(std::vector<unsigned long>{4, 5});
  const Mesh::Segment& segment = mesh->getSegment(0);
  auto s = segment.facets_begin();
  // A segment's iterator steps through the segment's list, but Index gives the facet's number in
  // the mesh: 4 first, not 0.
  EXPECT_EQ(s->Index, 4u);
  EXPECT_NEAR(s->points[0].x, 0.0f + 5.0e-5f, 1e-9);
  ++s;
  ++s;
  EXPECT_TRUE(s == segment.facets_end());
}

// An iterator kept across a removal stands where the removed points or facets were: it reads
// nothing past the mesh, and a segment's iterator walks the renumbered list.
TEST(MeshObject, IteratorsLeftPastAShrunkMeshRefuseToRead) {
  MeshRef cube = femtest::unitCube();
  auto point = cube->points_begin();
  for (int i = 0; i < 7; ++i) ++point;
  auto facet = cube->facets_begin();
  for (int i = 0; i < 11; ++i) ++facet;
  EXPECT_EQ(point->Index, 7u);
  EXPECT_EQ(facet->Index, 11u);
  // Without the bottom, top and two sides, two facets over four points are left.
  cube->deleteFacets({0, 1, 2, 3, 4, 5, 6, 7, 8, 9});
  // Points that no facet uses any more are removed with the facets. The iterators still stand at 7
  // and 11, past the 4 points and 2 facets left.
  ASSERT_EQ(cube->countPoints(), 4u);
  // The range is checked when the iterator is read, through the arrow as well as the star, and the
  // end iterators are refused in the same way.
  EXPECT_EQ(femtest::errorOf([&] { static_cast<void>(point->x); }), "Index out of range");
  EXPECT_EQ(femtest::errorOf([&] { static_cast<void>((*facet).Index); }), "Index out of range");
  EXPECT_EQ(femtest::errorOf([&] { static_cast<void>(cube->facets_end()->Index); }), "Index out of range");
  EXPECT_EQ(femtest::errorOf([&] { static_cast<void>((*cube->points_end()).x); }), "Index out of range");

  MeshRef strip = femtest::strip(10);
  strip->addSegment(std::vector<unsigned long>{4, 5});
  const Mesh::Segment& segment = strip->getSegment(0);
  auto first = segment.facets_begin();
  auto second = first;
  ++second;
  EXPECT_EQ(second->Index, 5u);
  strip->deleteFacets({4});
  ASSERT_EQ(segment.getIndices(), (std::vector<unsigned long>{4}));
  // The iterator remembers its place in the list, not a facet. Place 0 now reads 4, which is the
  // former facet 5 renumbered, and place 1 has become the end.
  EXPECT_EQ(first->Index, 4u);
  EXPECT_TRUE(second == segment.facets_end());
  EXPECT_EQ(femtest::errorOf([&] { static_cast<void>(second->Index); }), "Index out of range");
}

TEST(MeshObject, FilesKeepThePlacementAndMakeSegmentsFromGroups) {
  const std::string folder = femtest::freshFolder("mesh-files");
  MeshRef cube = femtest::unitCube();
  cube->set_tranformation(femtest::translation(3, 0, 0));
  const std::string stl = folder + "/cube.stl";
  cube->save(stl.c_str(), MeshCore::MeshIO::AsciiSTL, nullptr, "cube");
  EXPECT_NE(femtest::fileText(stl).find("solid cube"), std::string::npos);

  MeshRef read(new Mesh::MeshObject());
  read->set_tranformation(femtest::translation(0, 7, 0));
  ASSERT_TRUE(read->load(stl.c_str()));
  EXPECT_EQ(read->countFacets(), 12u);
  EXPECT_EQ(read->countSegments(), 0u);
  // The file holds placed points; the mesh keeps the placement it had.
  const Data::AdvancedTopoData::BoundingBox box = read->get_boundingbox();
  // The cube was written with its move of 3 applied, so x starts at 3 in the stored points. The
  // reading mesh adds its own move of 7 in y on top.
  EXPECT_NEAR(box.minimum.x, 3.0, 1e-6);
  EXPECT_NEAR(box.minimum.y, 7.0, 1e-6);

  // Three groups in facet order make three segments (the reader starts a group at every
  // vertex block after faces).
  const std::string obj = folder + "/groups.obj";
  femtest::writeText(obj, "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\nv 1 1 0\nf 2 4 3\nv 2 0 0\nf 2 5 4\n");
  ASSERT_TRUE(read->load(obj.c_str()));
  EXPECT_EQ(read->countSegments(), 3u);
  EXPECT_EQ(read->getSegment(2).getIndices(), (std::vector<unsigned long>{2}));
  // A load that fails leaves the mesh as it was, with the three segments of the last file.
  EXPECT_THROW(read->load((folder + "/missing.stl").c_str()), Viraz::ExceptionFiles);
  EXPECT_EQ(read->countSegments(), 3u);

  std::stringstream binary;
  cube->save(binary);
  MeshRef streamed(new Mesh::MeshObject());
  streamed->load(binary);
  EXPECT_EQ(streamed->countFacets(), 12u);
  // The stream does not hand on the placement: the cube is moved by 3 along x, yet the mesh read
  // from it has none.
  EXPECT_FALSE(Mesh::MeshObject::isPlaced(streamed->get_tranformation()));
}

TEST(MeshObject, EvaluationAndRepair) {
  MeshRef cube = femtest::unitCube();
  EXPECT_TRUE(cube->isSolid());
  EXPECT_FALSE(cube->hasNonManifolds());
  EXPECT_FALSE(cube->hasSelfIntersections());
  EXPECT_EQ(cube->countComponents(), 1u);
  EXPECT_EQ(cube->countNonUniformOrientedFacets(), 0u);
  EXPECT_NEAR(cube->get_volume(), 1.0, 1e-6);

  std::vector<unsigned long> degree;
  // An empty list finds nothing, but the degrees are still filled in, one for each of the cube's 8
  // points.
  EXPECT_EQ(cube->getPointDegree({}, degree), 0u);
  ASSERT_EQ(degree.size(), 8u);
  EXPECT_EQ(femtest::errorOf([&] { cube->getPointDegree({12}, degree); }), "Index out of range");

  cube->addSegment(std::vector<unsigned long>{3, 4});
  cube->validateDegenerations();
  EXPECT_EQ(cube->countSegments(), 1u);
  // A list of odd length, and one that names facet 12 of a mesh whose last is 11, change nothing
  // and throw nothing. Facets and segments are both counted to show it.
  cube->removeSelfIntersections({4, 9, 2});
  cube->removeSelfIntersections({4, cube->countFacets()});
  EXPECT_EQ(cube->countFacets(), 12u);
  EXPECT_EQ(cube->countSegments(), 1u);

  MeshRef triangle = femtest::strip(1);
  triangle->refine();
  // One triangle becomes three, as when it is split at a point inside it.
  EXPECT_EQ(triangle->countFacets(), 3u);
  MeshRef pair = femtest::strip(2);
  pair->addSegment(std::vector<unsigned long>{0});
  pair->splitEdges();
  // Splitting the edges replaces facets, so the old indices would name other triangles. The
  // segments are dropped instead of renumbered.
  EXPECT_EQ(pair->countSegments(), 0u);
  EXPECT_EQ(femtest::errorOf([&] { pair->collapseFacet(99); }), "Index out of range");

  MeshRef ring = femtest::unitCube();
  ring->offsetSpecial(1.0f, 0.75f, 0.25f);  // no point lies strictly between: all move along normals
  EXPECT_GT(ring->get_volume(), 1.0);
}

TEST(MeshObject, BooleansWorkInPlacedCoordinates) {
  // Two unit cubes, the second placed half a unit along x: they overlap in half a cube.
  MeshRef first = femtest::unitCube();
  MeshRef second = femtest::unitCube();
  second->set_tranformation(femtest::translation(0.5, 0.25, 0.125));
  struct Case {
    const char* name;
    Mesh::MeshObject* (Mesh::MeshObject::*operation)(const Mesh::MeshObject&) const;
    double volume;
  };
  // The overlap is what each shift leaves of a unit: 0.5 x 0.75 x 0.875 = 0.328125. The union then
  // has 1.671875 and the difference 0.671875.
  const double overlap = 0.5 * 0.75 * 0.875;
  const Case cases[] = {{"unite", &Mesh::MeshObject::unite, 2.0 - overlap},
                        {"intersect", &Mesh::MeshObject::intersect, overlap},
                        {"subtract", &Mesh::MeshObject::subtract, 1.0 - overlap}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MeshRef result(((*first).*(c.operation))(*second));
    ASSERT_TRUE(result);
    // Both placements are worked into the stored points of the result, so it carries none itself.
    // Placing it again would move it twice.
    EXPECT_FALSE(Mesh::MeshObject::isPlaced(result->get_tranformation()));
    EXPECT_EQ(result->countSegments(), 0u);
    EXPECT_NEAR(result->get_volume(), c.volume, 1e-4);
    EXPECT_TRUE(result->isSolid());
  }
}

TEST(MeshObject, ShapeChangesCutsAndHolesGoThroughTheMeshLibrary) {
  using Vector3f = Viraz::Vector3<float>;
  // Smoothing is the kernel's Laplace smoothing, whatever the distance; segments stay.
  const MeshCore::MeshKernel noisy = meshtest::noisySphere(3, 0.05f);
  MeshCore::MeshKernel smoothed(noisy);
  // This copy, smoothed by the kernel directly, is the reference that both distances below have to
  // match triangle for triangle.
  smoothed.Smooth(2, 0.0f);
  for (float distance : {0.0f, 0.001f}) {
    MeshRef mesh(new Mesh::MeshObject(noisy));
    mesh->addSegment(std::vector<unsigned long>{1, 2});
    mesh->smooth(2, distance);
    EXPECT_TRUE(meshtest::sameTriangles(mesh->getKernel(), smoothed));
    EXPECT_EQ(mesh->countSegments(), 1u);
  }

  // Trimming a placed plane in its stored coordinates: the replacement triangles join the rest
  // and the segment on the far corner still names its two triangles.
  Viraz::Polygon2D polygon;
  for (const auto& [x, y] : std::vector<std::pair<double, double>>{{2.3, 2.6}, {7.4, 2.2}, {7.7, 7.3}, {2.2, 7.6}})
    polygon.add(Viraz::Vector2D(x, y));
  // The identity projection takes a point to its own x and y, so the polygon lies over the plane
  // as written and the lift of 5 in z has no effect.
  const Viraz::ViewProjectionTensor top{Viraz::Matrix4D()};
  // The value 2, cast to the cut type, has to pass the same checks as INNER.
  for (int type : {int(Mesh::MeshObject::INNER), 2}) {
    SCOPED_TRACE(type);
    MeshRef plane(new Mesh::MeshObject(meshtest::plane(10), femtest::translation(0, 0, 5)));
    plane->addSegment(std::vector<unsigned long>{0, 1});
    plane->trim(polygon, top, static_cast<Mesh::MeshObject::CutType>(type));
    // The polygon covers about 26.8 of the plane's 100, so some 73 should be left. Without the cut
    // the surface would still be 100.
    EXPECT_LT(plane->getSurface(), 80.0);
    EXPECT_EQ(plane->countComponents(), 1u);
    EXPECT_EQ(plane->countNonUniformOrientedFacets(), 0u);
    ASSERT_EQ(plane->countSegments(), 1u);
    ASSERT_EQ(plane->getSegment(0).getIndices().size(), 2u);
    // The trim may renumber facets, so the triangle is fetched through the segment and recognised
    // by its corners instead of by a fixed index.
    const MeshCore::MeshGeomFacet first = plane->getKernel().GetFacet(plane->getSegment(0).getIndices()[0]);
    EXPECT_EQ(first.points[0], Vector3f(0, 0, 0));
    EXPECT_EQ(first.points[2], Vector3f(1, 1, 0));

    MeshRef cut(new Mesh::MeshObject(meshtest::plane(10)));
    cut->cut(polygon, top, static_cast<Mesh::MeshObject::CutType>(type));
    // The 10 x 10 squares have 200 triangles. cut takes facets away without cutting them along the
    // polygon's edge, and what is left still hangs together.
    EXPECT_LT(cut->countFacets(), 200u);
    EXPECT_EQ(cut->countComponents(), 1u);
  }

  // Cross sections are appended, one list per plane.
  MeshRef sphere(new Mesh::MeshObject(meshtest::sphere(4)));
  // The list starts with one entry to show that results are added behind it: 1 + 2 planes = 3,
  // with z = 0 at index 1 and z = 0.5 at index 2.
  std::vector<std::list<std::vector<Vector3f>>> sections(1);
  sphere->crossSections({{Vector3f(0, 0, 0), Vector3f(0, 0, 1)}, {Vector3f(0, 0, 0.5f), Vector3f(0, 0, 1)}},
                        sections, 1e-4f, true);
  ASSERT_EQ(sections.size(), 3u);
  EXPECT_EQ(sections[1].size(), 1u);
  EXPECT_EQ(sections[2].size(), 1u);

  // A cube without its lid is closed again; its segments stay.
  MeshRef open = femtest::unitCube();
  open->deleteFacets({2, 3});
  // The segment is added after the lid is gone, as that deletion renumbers facets. The filling has
  // to leave these numbers as they are.
  open->addSegment(std::vector<unsigned long>{0, 1});
  ASSERT_FALSE(open->isSolid());
  MeshCore::QuasiDelaunayTriangulator triangulator;
  open->fillupHoles(4, 0, triangulator);
  EXPECT_TRUE(open->isSolid());
  EXPECT_NEAR(open->get_volume(), 1.0, 1e-6);
  // The new triangles have to face the same way as their neighbours. A lid turned inside out would
  // close the hole but also spoil the volume.
  EXPECT_EQ(open->countNonUniformOrientedFacets(), 0u);
  ASSERT_EQ(open->countSegments(), 1u);
  EXPECT_EQ(open->getSegment(0).getIndices(), (std::vector<unsigned long>{0, 1}));
}

// A point that an edit of the model's mesh puts beyond the kernel's box (a topology edit adding
// a point, or the points set anew, as a part's scale or a switch of units sets them) is found by
// the cross sections through the facets around it, as in a mesh built with the point there:
// the grids of the searches are laid over that box.
TEST(MeshObject, APointEditedBeyondTheBoxIsCutWhereItIs) {
  using Vector3f = Viraz::Vector3<float>;
  // A facet of the square of two by two (in z = 0) on its border at x = 2.
  auto borderFacet = [](const Mesh::MeshObject& o) { return meshtest::facetOnBorder(o.getKernel(), 2.0f); };
  const Vector3f up(0, 0, 1), across(1, 0, 0);
  // Each case has a starting mesh, an edit and a plane that the mesh meets just because of the
  // edit. The snapped point goes from the border at x = 2 to x = 5, for example, and the plane
  // stands at x = 3.
  struct Edit {
    const char* name;
    MeshCore::MeshKernel mesh;
    std::function<void(Mesh::PropertyMeshKernel&)> run;
    Vector3f base, normal;  // of the cutting plane, beyond the mesh's box
  };
  const Edit edits[] = {
      {"points set anew", meshtest::box(),
       [](Mesh::PropertyMeshKernel& p) {
         // The new positions are collected first and set in one call, so each is worked out from
         // an unscaled point.
         std::vector<std::pair<unsigned long, Vector3f>> scaled;
         for (unsigned long i = 0; i < p.get_value().countPoints(); ++i)
           scaled.emplace_back(i, p.get_value().getKernel().GetPoint(i) * 3.0f);
         p.setPointIndices(scaled);
       },
       {0.5f, 0.5f, 2}, up},
      {"insert", meshtest::plane(2), [](Mesh::PropertyMeshKernel& p) { p.get_value().insertVertex(0, Vector3f(0.2f, 0.2f, 4)); },
       {0, 0, 2}, up},
      {"snap", meshtest::plane(2),
       [&](Mesh::PropertyMeshKernel& p) { p.get_value().snapVertex(borderFacet(p.get_value()), Vector3f(5, 0.5f, 0)); },
       {3, 0, 0}, across},
  };
  // Counts the points of all lines in one plane's section. A search that misses the facets around
  // the edited point gives a smaller count or 0.
  auto sectionPoints = [](const Mesh::MeshObject& o, const Vector3f& base, const Vector3f& normal) {
    std::vector<std::list<std::vector<Vector3f>>> sections;
    o.crossSections({{base, normal}}, sections, 0.0f, true);
    std::size_t points = 0;
    for (const auto& line : sections.at(0)) points += line.size();
    return points;
  };
  for (const Edit& e : edits) {
    Mesh::PropertyMeshKernel property;
    property.set_value(e.mesh);
    e.run(property);
    // The reference has the same points and facets as the edited mesh, but its box is computed
    // anew, so the two can differ just through the box.
    MeshCore::MeshKernel rebuilt = property.get_value().getKernel();
    rebuilt.RecalcBoundBox();
    MeshRef fresh(new Mesh::MeshObject(rebuilt));
    const std::size_t expected = sectionPoints(*fresh, e.base, e.normal);
    // Without this check, two sections that both found nothing would count as equal and the case
    // would pass.
    ASSERT_GT(expected, 0u) << e.name;
    EXPECT_EQ(sectionPoints(property.get_value(), e.base, e.normal), expected) << e.name;
  }
}
