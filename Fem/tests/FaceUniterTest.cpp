// Face refinement: merged groups against ShapeUpgrade_UnifySameDomain, the history, the
// equality tolerances, the boundary loops and the face rebuilding of each surface kind.

#include <gtest/gtest.h>

#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakeSolid.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepCheck_Analyzer.hxx>
#include <BRepPrimAPI_MakeSphere.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <Geom_BSplineSurface.hxx>
#include <Geom_CylindricalSurface.hxx>
#include <ShapeUpgrade_UnifySameDomain.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColStd_Array2OfReal.hxx>
#include <TColgp_Array2OfPnt.hxx>
#include <TopoDS_Iterator.hxx>
#include <chrono>
#include <cmath>
#include <functional>
#include <gp_Circ.hxx>
#include <gp_Cylinder.hxx>
#include <gp_Pln.hxx>
#include <string>

#include "Geom/FaceUniter.h"
#include "ShapeFixtures.h"

using namespace TopoRefinement;
using namespace KorvanTest;

namespace {

int unifiedFaceCount(const TopoDS_Shape& shape) {
  ShapeUpgrade_UnifySameDomain unify(shape, Standard_True, Standard_True, Standard_False);
  unify.Build();
  return countFaces(unify.Shape());
}

// Every entry of the history names a face (for an old face) or an edge (for an old edge) of
// the refined shell.
void expectHistoryInResult(const FaceUniter& uniter) {
  TopTools_IndexedMapOfShape faces, edges;
  TopExp::MapShapes(uniter.getShell(), TopAbs_FACE, faces);
  TopExp::MapShapes(uniter.getShell(), TopAbs_EDGE, edges);
  for (const ShapePairType& pair : uniter.getModifiedShapes()) {
    ASSERT_FALSE(pair.second.IsNull());
    if (pair.first.ShapeType() == TopAbs_FACE)
      EXPECT_TRUE(faces.Contains(pair.second)) << "a face's replacement is not in the result";
    else
      EXPECT_TRUE(edges.Contains(pair.second)) << "an edge's replacement is not in the result";
  }
}

TopoDS_Face planeFace(double z, const gp_Dir& normal = gp_Dir(0, 0, 1)) {
  return BRepBuilderAPI_MakeFace(gp_Pln(gp_Pnt(0, 0, z), normal), 0, 1, 0, 1).Face();
}

TopoDS_Face cylinderFace(double radius) {
  return BRepBuilderAPI_MakeFace(gp_Cylinder(gp_Ax3(), radius), 0, 1, 0, 1).Face();
}

// A cubic B-spline patch on 4 × 4 poles in z = `lift`, knots 0 and `lastKnot`; rational with
// the given corner weight when it differs from 1.
TopoDS_Face bsplineFace(double lift, double lastKnot = 1.0, double cornerWeight = 1.0) {
  TColgp_Array2OfPnt poles(1, 4, 1, 4);
  TColStd_Array2OfReal weights(1, 4, 1, 4);
  for (int i = 1; i <= 4; ++i)
    for (int j = 1; j <= 4; ++j) {
      poles.SetValue(i, j, gp_Pnt(i, j, (i == 2 && j == 3) ? lift : 0.0));
      weights.SetValue(i, j, 1.0);
    }
  weights.SetValue(1, 1, cornerWeight);
  TColStd_Array1OfReal knots(1, 2);
  knots.SetValue(1, 0.0);
  knots.SetValue(2, lastKnot);
  TColStd_Array1OfInteger mults(1, 2);
  mults.SetValue(1, 4);
  mults.SetValue(2, 4);
  opencascade::handle<Geom_BSplineSurface> surface =
      cornerWeight == 1.0
          ? new Geom_BSplineSurface(poles, knots, knots, mults, mults, 3, 3)
          : new Geom_BSplineSurface(poles, weights, knots, knots, mults, mults, 3, 3);
  return BRepBuilderAPI_MakeFace(surface, 1e-7).Face();
}

FaceVectorType facesOf(const TopoDS_Shape& shape, GeomAbs_SurfaceType type) {
  FaceVectorType faces;
  for (TopExp_Explorer it(shape, TopAbs_FACE); it.More(); it.Next())
    if (FaceTypedBase::getFaceType(TopoDS::Face(it.Current())) == type)
      faces.push_back(TopoDS::Face(it.Current()));
  return faces;
}

// Six cubes of 10 in a row, two high, without the two middle cubes of the upper row: a U whose
// two upper faces lie on the plane z = 20 without sharing an edge.
TopoDS_Shape fusedNotchedBlock() {
  std::vector<TopoDS_Shape> boxes;
  for (int i = 0; i < 6; ++i)
    for (int k = 0; k < 2; ++k)
      if (k == 0 || i < 2 || i > 3)
        boxes.push_back(BRepPrimAPI_MakeBox(gp_Pnt(i * 10.0, 0, k * 10.0), 10, 10, 10).Shape());
  return fuseAll(boxes);
}

int wireCount(const TopoDS_Face& face) { return countSubShapes(face, TopAbs_WIRE); }

}  // namespace

// ---------------------------------------------------------------------------------------------

struct UniterCase {
  std::string name;
  std::function<TopoDS_Shape()> make;
  int facesBefore;
  int facesAfter;
};

void PrintTo(const UniterCase& c, std::ostream* out) { *out << c.name; }

class UniterAgainstUnify : public ::testing::TestWithParam<UniterCase> {};

TEST_P(UniterAgainstUnify, MergesAsUnifySameDomainAndKeepsTheVolume) {
  const UniterCase& c = GetParam();
  const TopoDS_Shape fused = c.make();
  ASSERT_EQ(countFaces(fused), c.facesBefore);
  const int expected = unifiedFaceCount(fused);
  ASSERT_EQ(expected, c.facesAfter);

  FaceUniter uniter(firstShell(fused));
  ASSERT_TRUE(uniter.process());
  EXPECT_TRUE(uniter.isModified());
  EXPECT_TRUE(uniter.getDeletedShapes().empty());
  EXPECT_EQ(countFaces(uniter.getShell()), expected);

  const TopoDS_Shape solid = BRepBuilderAPI_MakeSolid(uniter.getShell()).Solid();
  EXPECT_TRUE(BRepCheck_Analyzer(solid).IsValid());
  EXPECT_NEAR(volumeOf(solid), volumeOf(fused), 1e-6 * volumeOf(fused));
  expectHistoryInResult(uniter);

  // Every face of the input that was merged has its entry.
  int faceEntries = 0;
  for (const ShapePairType& pair : uniter.getModifiedShapes())
    faceEntries += pair.first.ShapeType() == TopAbs_FACE ? 1 : 0;
  EXPECT_GE(faceEntries, c.facesBefore - c.facesAfter);
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, UniterAgainstUnify,
    ::testing::Values(UniterCase{"TwoBoxes", [] { return fusedBoxGrid(2, 1, 1); }, 10, 6},
                      UniterCase{"BoxGrid4", [] { return fusedBoxGrid(4, 4, 4); }, 96, 6},
                      UniterCase{"HalfCylinders", fusedHalfCylinders, 6, 3},
                      UniterCase{"NotchedBlock", fusedNotchedBlock, 38, 10}),
    [](const auto& info) { return info.param.name; });

TEST(FaceUniter, NullShellFails) {
  FaceUniter uniter{TopoDS_Shell()};
  EXPECT_FALSE(uniter.process());
  EXPECT_FALSE(uniter.isModified());
}

TEST(FaceUniter, ShellWithoutHandledFacesIsLeftAlone) {
  const TopoDS_Shape sphere = BRepPrimAPI_MakeSphere(5.0).Shape();
  const TopoDS_Shell shell = firstShell(sphere);
  FaceUniter uniter(shell);
  ASSERT_TRUE(uniter.process());
  EXPECT_FALSE(uniter.isModified());
  EXPECT_TRUE(uniter.getModifiedShapes().empty());
  EXPECT_TRUE(uniter.getShell().IsSame(shell));
}

TEST(FaceUniter, CoplanarFacesMergeOnlyWhenConnected) {
  // Two squares side by side, the second one reversed: one group, rebuilt without sewing.
  TopoDS_Shell plate = trianglePlate(2, 1, 1.0);
  FaceUniter together(plate);
  ASSERT_TRUE(together.process());
  EXPECT_TRUE(together.isModified());
  EXPECT_EQ(countFaces(together.getShell()), 1);
  EXPECT_NEAR(areaOf(together.getShell()), 2.0, 1e-9);
  // The four triangles point to the new face, the collinear edges were fused.
  EXPECT_EQ(countSubShapes(together.getShell(), TopAbs_EDGE), 4);
  expectHistoryInResult(together);

  // Faces on planes of opposite normals (the second one reversed in the shell, so the shell
  // stays consistently oriented) count as one plane.
  BRep_Builder builder;
  TopoDS_Shell flipped;
  builder.MakeShell(flipped);
  opencascade::handle<Geom_Plane> down = new Geom_Plane(gp_Pnt(0, 0, 0), gp_Dir(0, 0, -1));
  int index = 0;
  for (TopExp_Explorer it(trianglePlate(2, 1, 1.0), TopAbs_FACE); it.More(); it.Next(), ++index) {
    if (index % 2 == 0) {
      builder.Add(flipped, it.Current());
      continue;
    }
    TopoDS_Face onDown;
    builder.MakeFace(onDown, down, 1e-7);
    TopoDS_Iterator wire(it.Current());
    builder.Add(onDown, wire.Value().Reversed());
    builder.Add(flipped, onDown.Reversed());
  }
  FaceUniter reversed(flipped);
  ASSERT_TRUE(reversed.process());
  EXPECT_EQ(countFaces(reversed.getShell()), 1);
  EXPECT_NEAR(areaOf(reversed.getShell()), 2.0, 1e-9);

  // Two pairs of faces on one plane that touch only through faces of other planes stay two
  // faces: the top of a U.
  const TopoDS_Shape notched = fusedNotchedBlock();
  FaceUniter separate(firstShell(notched));
  ASSERT_TRUE(separate.process());
  int topFaces = 0;
  for (TopExp_Explorer it(separate.getShell(), TopAbs_FACE); it.More(); it.Next()) {
    const TopoDS_Face face = TopoDS::Face(it.Current());
    if (getPlaneObject().isEqual(face, planeFace(20.0))) ++topFaces;
  }
  EXPECT_EQ(topFaces, 2);
}

TEST(FaceUniter, LargeMeshPlateBecomesOneFace) {
  // 20 000 triangles in one group: the depth-first search runs as deep as the group is large.
  const TopoDS_Shell plate = trianglePlate(100, 100, 0.5);
  ASSERT_EQ(countFaces(plate), 20000);
  FaceUniter uniter(plate);
  ASSERT_TRUE(uniter.process());
  EXPECT_EQ(countFaces(uniter.getShell()), 1);
  EXPECT_NEAR(areaOf(uniter.getShell()), 2500.0, 1e-6);
  EXPECT_EQ(countSubShapes(uniter.getShell(), TopAbs_EDGE), 4);
  EXPECT_TRUE(BRepCheck_Analyzer(uniter.getShell()).IsValid());
}

TEST(FaceUniter, AdjacencyGroupsArePreorderFromTheirFirstFace) {
  const TopoDS_Shell plate = trianglePlate(2, 1, 1.0);
  FaceVectorType faces = facesOf(plate, GeomAbs_Plane);
  ASSERT_EQ(faces.size(), 4u);
  FaceAdjacencySplitter splitter(plate);
  splitter.split(faces);
  ASSERT_EQ(splitter.getGroups().size(), 1u);
  const FaceVectorType& group = splitter.getGroups().front();
  ASSERT_EQ(group.size(), 4u);
  EXPECT_TRUE(group.front().IsSame(faces.front()));
  // Single faces make no group.
  splitter.split({faces.front()});
  EXPECT_TRUE(splitter.getGroups().empty());
}

// ---------------------------------------------------------------------------------------------
// Equality

TEST(FaceTypes, PlaneTolerance) {
  const FaceTypedPlane& planes = getPlaneObject();
  EXPECT_TRUE(planes.isEqual(planeFace(0.0), planeFace(5e-8)));
  EXPECT_FALSE(planes.isEqual(planeFace(0.0), planeFace(1e-7)));
  EXPECT_TRUE(planes.isEqual(planeFace(0.0), planeFace(0.0, gp_Dir(0, 0, -1))));
  EXPECT_FALSE(planes.isEqual(planeFace(0.0), planeFace(0.0, gp_Dir(0, 1, 1))));
  EXPECT_FALSE(planes.isEqual(planeFace(0.0), cylinderFace(1.0)));
}

TEST(FaceTypes, CylinderTolerance) {
  const FaceTypedCylinder& cylinders = getCylinderObject();
  EXPECT_TRUE(cylinders.isEqual(cylinderFace(2.0), cylinderFace(2.0 + 5e-8)));
  EXPECT_FALSE(cylinders.isEqual(cylinderFace(2.0), cylinderFace(2.0 + 2e-7)));
  // Reversed axes are the same cylinder.
  TopoDS_Face reversedAxis =
      BRepBuilderAPI_MakeFace(gp_Cylinder(gp_Ax3(gp_Pnt(0, 0, 3), gp_Dir(0, 0, -1)), 2.0), 0, 1, 0,
                              1)
          .Face();
  EXPECT_TRUE(cylinders.isEqual(cylinderFace(2.0), reversedAxis));
  TopoDS_Face shifted = BRepBuilderAPI_MakeFace(
                            gp_Cylinder(gp_Ax3(gp_Pnt(1, 0, 0), gp_Dir(0, 0, 1)), 2.0), 0, 1, 0, 1)
                            .Face();
  EXPECT_FALSE(cylinders.isEqual(cylinderFace(2.0), shifted));
}

TEST(FaceTypes, BSplineEquality) {
  const FaceTypedBSpline& bsplines = getBSplineObject();
  EXPECT_TRUE(bsplines.isEqual(bsplineFace(0.0), bsplineFace(0.0)));
  EXPECT_TRUE(bsplines.isEqual(bsplineFace(0.0), bsplineFace(1e-7)));
  EXPECT_FALSE(bsplines.isEqual(bsplineFace(0.0), bsplineFace(2e-7)));
  EXPECT_FALSE(bsplines.isEqual(bsplineFace(0.0), bsplineFace(0.0, std::nextafter(1.0, 2.0))));
  // The same poles with another weight are another surface.
  EXPECT_TRUE(bsplines.isEqual(bsplineFace(0.0, 1.0, 2.0), bsplineFace(0.0, 1.0, 2.0)));
  EXPECT_FALSE(bsplines.isEqual(bsplineFace(0.0, 1.0, 2.0), bsplineFace(0.0, 1.0, 3.0)));
  EXPECT_FALSE(bsplines.isEqual(bsplineFace(0.0), planeFace(0.0)));
}

TEST(FaceTypes, SplitsByTypeAndEquality) {
  const TopoDS_Shape fused = fusedHalfCylinders();
  FaceTypeSplitter splitter;
  splitter.addShell(firstShell(fused));
  splitter.registerType(GeomAbs_Cylinder);
  EXPECT_TRUE(splitter.hasType(GeomAbs_Cylinder));
  EXPECT_FALSE(splitter.hasType(GeomAbs_Plane));
  splitter.split();
  EXPECT_EQ(splitter.getTypedFaceVector(GeomAbs_Cylinder).size(), 2u);
  EXPECT_TRUE(splitter.getTypedFaceVector(GeomAbs_Plane).empty());

  FaceEqualitySplitter equality;
  FaceVectorType faces{planeFace(0.0), planeFace(3.0), planeFace(0.0), planeFace(7.0)};
  equality.split(faces, &getPlaneObject());
  ASSERT_EQ(equality.getGroups().size(), 1u);
  EXPECT_EQ(equality.getGroups().front().size(), 2u);
}

// ---------------------------------------------------------------------------------------------
// Boundaries and loops

TEST(FaceRebuilding, BoundaryEdgesCancelInPairs) {
  const TopoDS_Shell plate = trianglePlate(1, 1, 1.0);
  FaceVectorType faces = facesOf(plate, GeomAbs_Plane);
  EdgeVectorType edges;
  boundaryEdges(faces, edges);
  EXPECT_EQ(edges.size(), 4u);  // the diagonal cancels

  // Met three times, an edge survives once.
  EdgeVectorType thrice;
  boundaryEdges({faces[0], faces[0], faces[0]}, thrice);
  EXPECT_EQ(thrice.size(), 3u);
  EdgeVectorType twice;
  boundaryEdges({faces[0], faces[0]}, twice);
  EXPECT_TRUE(twice.empty());
}

TEST(FaceRebuilding, LoopsOfACircleAndOfAnOpenChain) {
  TopoDS_Face disc =
      BRepBuilderAPI_MakeFace(
          BRepBuilderAPI_MakeWire(BRepBuilderAPI_MakeEdge(gp_Circ(gp_Ax2(), 2.0)).Edge()).Wire(),
          Standard_True)
          .Face();
  LoopVectorType loops;
  getPlaneObject().boundarySplit({disc}, loops);
  ASSERT_EQ(loops.size(), 1u);
  EXPECT_EQ(loops.front().size(), 1u);

  // A face whose wire is an open chain of two edges gives no loop; the square beside it does.
  BRep_Builder builder;
  TopoDS_Vertex v0 = BRepBuilderAPI_MakeVertex(gp_Pnt(5, 0, 0)).Vertex();
  TopoDS_Vertex v1 = BRepBuilderAPI_MakeVertex(gp_Pnt(6, 0, 0)).Vertex();
  TopoDS_Vertex v2 = BRepBuilderAPI_MakeVertex(gp_Pnt(6, 1, 0)).Vertex();
  TopoDS_Wire open;
  builder.MakeWire(open);
  builder.Add(open, BRepBuilderAPI_MakeEdge(v0, v1).Edge());
  builder.Add(open, BRepBuilderAPI_MakeEdge(v1, v2).Edge());
  TopoDS_Face openFace;
  builder.MakeFace(openFace, new Geom_Plane(gp_Pln()), 1e-7);
  builder.Add(openFace, open);
  loops.clear();
  getPlaneObject().boundarySplit({openFace, planeFace(0.0)}, loops);
  ASSERT_EQ(loops.size(), 1u);
  EXPECT_EQ(loops.front().size(), 4u);
}

TEST(FaceRebuilding, PlanarRingKeepsItsHole) {
  // A 3 × 3 plate without its middle square: the larger loop is the outer wire.
  const TopoDS_Shell ring = trianglePlate(3, 3, 1.0, [](int i, int j) { return i == 1 && j == 1; });
  const FaceVectorType faces = facesOf(ring, GeomAbs_Plane);
  const TopoDS_Face face = getPlaneObject().buildFace(faces);
  ASSERT_FALSE(face.IsNull());
  EXPECT_EQ(wireCount(face), 2);
  EXPECT_NEAR(areaOf(face), 8.0, 1e-9);
  EXPECT_TRUE(BRepCheck_Analyzer(face).IsValid());
}

TEST(FaceRebuilding, CylinderBandsAndPatches) {
  // Two half bands: both circles encircle the axis, no other wire.
  const TopoDS_Shape full = fusedHalfCylinders();
  const FaceVectorType bands = facesOf(full, GeomAbs_Cylinder);
  ASSERT_EQ(bands.size(), 2u);
  const TopoDS_Face band = getCylinderObject().buildFace(bands);
  ASSERT_FALSE(band.IsNull());
  EXPECT_NEAR(areaOf(band), 2 * M_PI * 5.0 * 10.0, 1e-6);
  EXPECT_TRUE(BRepCheck_Analyzer(band).IsValid());

  // Two eighths of a cylinder: no wire encircles the axis, the face is the largest wire.
  TopoDS_Shape first = BRepPrimAPI_MakeCylinder(5.0, 10.0, M_PI / 4).Shape();
  gp_Trsf turn;
  turn.SetRotation(gp_Ax1(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1)), M_PI / 4);
  TopoDS_Shape second = BRepBuilderAPI_Transform(first, turn, true).Shape();
  const TopoDS_Shape quarter = fuseAll({first, second});
  const FaceVectorType patches = facesOf(quarter, GeomAbs_Cylinder);
  ASSERT_EQ(patches.size(), 2u);
  const TopoDS_Face patch = getCylinderObject().buildFace(patches);
  ASSERT_FALSE(patch.IsNull());
  EXPECT_NEAR(areaOf(patch), 5.0 * M_PI / 2 * 10.0, 1e-6);
  EXPECT_EQ(wireCount(patch), 1);
}

TEST(FaceRebuilding, EncirclementOfTheAxis) {
  opencascade::handle<Geom_CylindricalSurface> cylinder =
      new Geom_CylindricalSurface(gp_Ax3(), 3.0);
  // Two half circles, the second one parametrised against the wire's direction.
  TopoDS_Edge upper = BRepBuilderAPI_MakeEdge(gp_Circ(gp_Ax2(), 3.0), 0, M_PI).Edge();
  gp_Circ downAxis(gp_Ax2(gp_Pnt(0, 0, 0), gp_Dir(0, 0, -1), gp_Dir(1, 0, 0)), 3.0);
  TopoDS_Edge lower = BRepBuilderAPI_MakeEdge(downAxis, 0, M_PI).Edge();
  TopoDS_Wire circle = BRepBuilderAPI_MakeWire(upper, lower).Wire();
  EXPECT_TRUE(wireEncirclesAxis(circle, cylinder));

  // Half way round is not more than half way.
  EXPECT_FALSE(wireEncirclesAxis(BRepBuilderAPI_MakeWire(upper).Wire(), cylinder));
  TopoDS_Edge threeQuarters = BRepBuilderAPI_MakeEdge(gp_Circ(gp_Ax2(), 3.0), 0, 1.5 * M_PI).Edge();
  EXPECT_TRUE(wireEncirclesAxis(BRepBuilderAPI_MakeWire(threeQuarters).Wire(), cylinder));
  // A straight edge along the axis adds nothing.
  TopoDS_Edge line = BRepBuilderAPI_MakeEdge(gp_Pnt(3, 0, 0), gp_Pnt(3, 0, 5)).Edge();
  EXPECT_FALSE(wireEncirclesAxis(BRepBuilderAPI_MakeWire(line).Wire(), cylinder));
}

TEST(FaceRebuilding, WireSortPutsTheLargestFirst) {
  TopoDS_Wire small =
      BRepBuilderAPI_MakeWire(BRepBuilderAPI_MakeEdge(gp_Circ(gp_Ax2(), 1.0)).Edge()).Wire();
  TopoDS_Wire large =
      BRepBuilderAPI_MakeWire(BRepBuilderAPI_MakeEdge(gp_Circ(gp_Ax2(), 4.0)).Edge()).Wire();
  EXPECT_TRUE(WireSort()(large, small));
  EXPECT_FALSE(WireSort()(small, large));
  EXPECT_FALSE(WireSort()(small, small));
}

TEST(FaceRebuilding, FixFaceKeepsAValidFace) {
  const TopoDS_Face face = fixFace(planeFace(0.0));
  ASSERT_FALSE(face.IsNull());
  EXPECT_NEAR(areaOf(face), 1.0, 1e-12);
}
