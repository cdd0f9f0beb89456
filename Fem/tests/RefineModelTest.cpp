// The refine-model builder over solids, shells and compounds, and its history.

#include <gtest/gtest.h>

#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakeVertex.hxx>
#include <BRepCheck_Analyzer.hxx>
#include <BRepAdaptor_Surface.hxx>
#include <BRepAlgoAPI_Cut.hxx>
#include <BRepTools.hxx>
#include <BRep_Builder.hxx>
#include <Standard_Failure.hxx>
#include <TopoDS_Compound.hxx>
#include <gp_Pln.hxx>
#include <string>

#include "Geom/BRepBuilderAPI_RefineModel.h"
#include "ShapeFeatureSupport.h"
#include "ShapeFixtures.h"

using namespace KorvanTest;

namespace {

std::string failureText(const TopoDS_Shape& shape) {
  try {
    Geom::BRepBuilderAPI_RefineModel refine(shape);
  } catch (const Standard_Failure& failure) {
    return failure.GetMessageString();
  }
  return "no failure";
}

TopoDS_Shape firstSolid(const TopoDS_Shape& shape) {
  TopExp_Explorer it(shape, TopAbs_SOLID);
  return it.More() ? it.Current() : TopoDS_Shape();
}

// A shell whose two pieces lie on one plane without touching: its refinement cannot be sewn
// into one shell.
TopoDS_Shell unsewableShell() {
  return trianglePlate(3, 1, 1.0, [](int i, int) { return i == 1; });
}

// A tube (radii 5 and 3, height 10) fused from its two halves: every face of it is a piece of
// a face of the whole.
TopoDS_Shape tubeOfTwoHalves() {
  const TopoDS_Shape tube = BRepAlgoAPI_Cut(BRepPrimAPI_MakeCylinder(5, 10).Shape(),
                                            BRepPrimAPI_MakeCylinder(3, 10).Shape())
                                .Shape();
  const TopoDS_Shape first =
      BRepAlgoAPI_Cut(tube, BRepPrimAPI_MakeBox(gp_Pnt(-10, 0, -1), 20, 10, 12).Shape()).Shape();
  const TopoDS_Shape second =
      BRepAlgoAPI_Cut(tube, BRepPrimAPI_MakeBox(gp_Pnt(-10, -10, -1), 20, 10, 12).Shape()).Shape();
  return fuseAll({first, second});
}

TopoDS_Shape turnedOver(const TopoDS_Shape& shape) {
  gp_Trsf turn;
  turn.SetRotation(gp_Ax1(gp_Pnt(0, 0, 0), gp_Dir(1, 0, 0)), M_PI);
  return BRepBuilderAPI_Transform(shape, turn, true).Shape();
}

// The normal of the face as it is oriented, at the middle of its parameters.
gp_Vec orientedNormal(const TopoDS_Face& face) {
  double u0, u1, v0, v1;
  BRepTools::UVBounds(face, u0, u1, v0, v1);
  gp_Pnt point;
  gp_Vec du, dv;
  BRepAdaptor_Surface(face).D1(0.5 * (u0 + u1), 0.5 * (v0 + v1), point, du, dv);
  const gp_Vec normal = du.Crossed(dv);
  return face.Orientation() == TopAbs_REVERSED ? normal.Reversed() : normal;
}

}  // namespace

TEST(RefineModel, SolidsWhoseEveryFaceIsMergedKeepTheirOutside) {
  // Where every face of a shell is rebuilt, no face of the old shell is left to hold its
  // outside: the rebuilt faces must face outwards themselves.
  const struct {
    const char* what;
    TopoDS_Shape solid;
    int faces;
    double volume;
  } cases[] = {
      {"tube of two halves", tubeOfTwoHalves(), 4, M_PI * (25 - 9) * 10},
      {"the tube turned over", turnedOver(tubeOfTwoHalves()), 4, M_PI * (25 - 9) * 10},
      {"cylinder of two halves", fusedHalfCylinders(), 3, M_PI * 25 * 10},
      {"2 x 2 x 2 cubes", fusedBoxGrid(2, 2, 2), 6, 8000.0},
  };
  const std::string folder = femtest::freshFolder("refine-outside");
  int k = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_NEAR(volumeOf(c.solid), c.volume, 1e-6);
    Geom::BRepBuilderAPI_RefineModel refine(firstSolid(c.solid));
    const TopoDS_Shape result = refine.Shape();
    EXPECT_EQ(countFaces(result), c.faces);
    EXPECT_NEAR(volumeOf(result), c.volume, 1e-6);
    EXPECT_TRUE(BRepCheck_Analyzer(result).IsValid());
    // gmsh's kernel reads the same solid from our file.
    const std::string file = folder + "/refined" + std::to_string(k++) + ".brep";
    ASSERT_TRUE(BRepTools::Write(result, file.c_str()));
    const QJsonObject measured = shapetest::measureFile(file);
    EXPECT_EQ(measured["volumes"].toInt(), 1);
    EXPECT_NEAR(measured["volume"].toDouble(), c.volume, 1e-6);
  }

  // A lone shell merged into one face keeps the side its pieces faced, either way up.
  for (const bool reversed : {false, true}) {
    SCOPED_TRACE(reversed ? "plate facing down" : "plate facing up");
    const TopoDS_Shell plate = trianglePlate(3, 2, 1.0);
    const TopoDS_Shell shell = reversed ? TopoDS::Shell(plate.Reversed()) : plate;
    const double side = reversed ? -1.0 : 1.0;
    for (TopExp_Explorer it(shell, TopAbs_FACE); it.More(); it.Next())
      ASSERT_GT(orientedNormal(TopoDS::Face(it.Current())).Z() * side, 0.0);
    Geom::BRepBuilderAPI_RefineModel refine(shell);
    TopExp_Explorer merged(refine.Shape(), TopAbs_FACE);
    ASSERT_TRUE(merged.More());
    EXPECT_GT(orientedNormal(TopoDS::Face(merged.Current())).Z() * side, 0.0);
  }
}

TEST(RefineModel, SolidIsRefinedWithItsHistory) {
  const TopoDS_Shape fused = firstSolid(fusedBoxGrid(2, 1, 1));
  Geom::BRepBuilderAPI_RefineModel refine(fused);
  ASSERT_TRUE(refine.IsDone());
  const TopoDS_Shape result = refine.Shape();
  EXPECT_EQ(result.ShapeType(), TopAbs_SOLID);
  EXPECT_EQ(countFaces(result), 6);
  EXPECT_NEAR(volumeOf(result), 2000.0, 1e-6);
  EXPECT_TRUE(BRepCheck_Analyzer(result).IsValid());

  TopTools_IndexedMapOfShape resultFaces;
  TopExp::MapShapes(result, TopAbs_FACE, resultFaces);
  int merged = 0;
  for (TopExp_Explorer it(fused, TopAbs_FACE); it.More(); it.Next()) {
    const TopTools_ListOfShape& modified = refine.Modified(it.Current());
    EXPECT_FALSE(refine.IsDeleted(it.Current()));
    if (modified.IsEmpty()) {
      // Untouched faces (the two ends) are faces of the result.
      EXPECT_TRUE(resultFaces.Contains(it.Current()));
      continue;
    }
    ASSERT_EQ(modified.Extent(), 1);
    EXPECT_TRUE(resultFaces.Contains(modified.First()));
    ++merged;
  }
  EXPECT_EQ(merged, 8);
}

TEST(RefineModel, SolidWithoutSplittersKeepsItsShells) {
  const TopoDS_Shape box = BRepPrimAPI_MakeBox(10, 20, 30).Shape();
  Geom::BRepBuilderAPI_RefineModel refine(box);
  EXPECT_EQ(refine.Shape().ShapeType(), TopAbs_SOLID);
  EXPECT_TRUE(firstShell(refine.Shape()).IsSame(firstShell(box)));
  for (TopExp_Explorer it(box, TopAbs_FACE); it.More(); it.Next())
    EXPECT_TRUE(refine.Modified(it.Current()).IsEmpty());
}

TEST(RefineModel, CompoundKeepsSolidsFreeShapesAndUnrefinableShells) {
  BRep_Builder builder;
  TopoDS_Compound compound;
  builder.MakeCompound(compound);
  builder.Add(compound, fusedBoxGrid(2, 1, 1));
  gp_Trsf away;
  away.SetTranslation(gp_Vec(0, 100, 0));
  builder.Add(compound, fusedBoxGrid(1, 3, 1).Moved(TopLoc_Location(away)));
  builder.Add(
      compound,
      BRepBuilderAPI_MakeFace(gp_Pln(gp_Pnt(0, 0, 50), gp_Dir(0, 0, 1)), 0, 1, 0, 1).Face());
  builder.Add(compound, unsewableShell());
  builder.Add(compound, BRepBuilderAPI_MakeVertex(gp_Pnt(7, 7, 7)).Vertex());

  Geom::BRepBuilderAPI_RefineModel refine(compound);
  const TopoDS_Shape result = refine.Shape();
  EXPECT_EQ(result.ShapeType(), TopAbs_COMPOUND);
  EXPECT_EQ(countSubShapes(result, TopAbs_SOLID), 2);
  // Two refined solids (6 faces each), the free face and the four triangles of the shell
  // that could not be refined.
  EXPECT_EQ(countFaces(result), 6 + 6 + 1 + 4);
  EXPECT_EQ(countSubShapes(result, TopAbs_SHELL), 3);
  // The splitter vertices of both solids are gone: 8 + 8 corners, 4 of the face, 8 of the
  // shell and the loose vertex.
  EXPECT_EQ(countSubShapes(result, TopAbs_VERTEX), 8 + 8 + 4 + 8 + 1);
}

TEST(RefineModel, FailuresAndOtherShapes) {
  EXPECT_EQ(failureText(TopoDS_Shape()), "Cannot remove splitter from empty shape");
  EXPECT_EQ(failureText(unsewableShell()), "Removing splitter failed");

  const TopoDS_Shape vertex = BRepBuilderAPI_MakeVertex(gp_Pnt(1, 2, 3)).Vertex();
  Geom::BRepBuilderAPI_RefineModel refine(vertex);
  EXPECT_TRUE(refine.IsDone());
  EXPECT_TRUE(refine.Shape().IsSame(vertex));

  // A lone shell is refined even when nothing changes.
  const TopoDS_Shell plate = trianglePlate(3, 2, 1.0);
  Geom::BRepBuilderAPI_RefineModel shell(plate);
  EXPECT_EQ(shell.Shape().ShapeType(), TopAbs_SHELL);
  EXPECT_EQ(countFaces(shell.Shape()), 1);
}
