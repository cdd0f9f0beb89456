// Face makers by name, their inputs, the build of compounds apart, and the planar face maker
// with holes and islands.

#include <gtest/gtest.h>

#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepCheck_Analyzer.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Iterator.hxx>
#include <gp_Circ.hxx>
#include <string>

#include "ExceptionHandler.h"
#include "FemTestSupport.h"
#include "ShapeFeatureSupport.h"
#include "Geom/FaceMakerCheese.h"
#include "ShapeFixtures.h"

using namespace KorvanTest;

namespace {

class SurfaceMakerTest : public femtest::ModelTest {};

TopoDS_Wire square(double x0, double y0, double size, double z = 0.0) {
  BRepBuilderAPI_MakePolygon polygon(gp_Pnt(x0, y0, z), gp_Pnt(x0 + size, y0, z),
                                     gp_Pnt(x0 + size, y0 + size, z), gp_Pnt(x0, y0 + size, z),
                                     Standard_True);
  return polygon.Wire();
}

TopoDS_Compound compoundOf(const std::vector<TopoDS_Shape>& shapes) {
  BRep_Builder builder;
  TopoDS_Compound compound;
  builder.MakeCompound(compound);
  for (const TopoDS_Shape& shape : shapes) builder.Add(compound, shape);
  return compound;
}

std::unique_ptr<Geom::SurfaceMaker> cheese() {
  return Geom::SurfaceMaker::ConstructFromType("Geom::FaceMakerCheese");
}

}  // namespace

TEST_F(SurfaceMakerTest, CreationByName) {
  EXPECT_EQ(shapetest::errorOf([] { Geom::SurfaceMaker::ConstructFromType("Geom::NoSuchMaker"); }),
            "Class 'Geom::NoSuchMaker' not found.");
  EXPECT_EQ(shapetest::errorOf([] { Geom::SurfaceMaker::ConstructFromType("Obj::ProjectObject"); }),
            "Class 'Obj::ProjectObject' is not derived from Geom::SurfaceMaker.");
  EXPECT_EQ(shapetest::errorOf([] { Geom::SurfaceMaker::ConstructFromType("Geom::SurfaceMaker"); }),
            "Cannot create SurfaceMaker from abstract type 'Geom::SurfaceMaker'");
  std::unique_ptr<Geom::SurfaceMaker> maker = cheese();
  ASSERT_NE(maker, nullptr);
  EXPECT_EQ(std::string(maker->getTypeId().get_name()), "Geom::FaceMakerCheese");
  EXPECT_EQ(shapetest::errorOf([] { Geom::SurfaceMaker::throwNotImplemented(); }), "Not implemente yet...");
}

TEST_F(SurfaceMakerTest, InputsAreSorted) {
  std::unique_ptr<Geom::SurfaceMaker> maker = cheese();
  EXPECT_EQ(shapetest::errorOf([&] { maker->addShape(TopoDS_Shape()); }), "Input shape is null.");
  const std::string refused =
      "Shape must be a wire, edge or compound. Something else was supplied.";
  EXPECT_EQ(shapetest::errorOf([&] { maker->addShape(BRepPrimAPI_MakeBox(1, 1, 1).Shape()); }), refused);
  const TopoDS_Face face = BRepBuilderAPI_MakeFace(square(0, 0, 1), Standard_True).Face();
  EXPECT_EQ(shapetest::errorOf([&] { maker->addShape(face); }), refused);
  EXPECT_TRUE(maker->getInputShapes().empty());

  const TopoDS_Edge circle = BRepBuilderAPI_MakeEdge(gp_Circ(gp_Ax2(), 1.0)).Edge();
  maker->useCompound(compoundOf({square(0, 0, 1), square(5, 0, 1), circle}));
  EXPECT_EQ(maker->getWires().size(), 3u);
  EXPECT_EQ(maker->getInputShapes().size(), 3u);
  EXPECT_TRUE(maker->getCompounds().empty());
}

TEST_F(SurfaceMakerTest, CompoundsAreBuiltApart) {
  std::unique_ptr<Geom::SurfaceMaker> maker = cheese();
  maker->addWire(square(0, 0, 1));
  maker->addShape(compoundOf({square(5, 0, 2)}));
  maker->addShape(compoundOf({square(10, 0, 3)}));
  EXPECT_EQ(maker->getCompounds().size(), 2u);
  maker->Build();
  ASSERT_TRUE(maker->IsDone());
  const TopoDS_Shape result = maker->Shape();
  ASSERT_EQ(result.ShapeType(), TopAbs_COMPOUND);
  std::vector<TopAbs_ShapeEnum> kinds;
  for (TopoDS_Iterator it(result); it.More(); it.Next()) kinds.push_back(it.Value().ShapeType());
  EXPECT_EQ(kinds, (std::vector<TopAbs_ShapeEnum>{TopAbs_FACE, TopAbs_COMPOUND, TopAbs_COMPOUND}));
  EXPECT_NEAR(areaOf(result), 1 + 4 + 9, 1e-9);
  EXPECT_EQ(shapetest::errorOf([&] { maker->Face(); }),
            "Geom::SurfaceMaker: return shape is not a single face.");
}

TEST_F(SurfaceMakerTest, CheeseMakesHolesAndIslands) {
  // A 10 square, a 6 square hole in it, a 2 square island in the hole; a square elsewhere and
  // one on another plane above the first (not a hole of it).
  std::unique_ptr<Geom::SurfaceMaker> maker = cheese();
  maker->addWire(square(2, 2, 2));
  maker->addWire(square(0, 0, 10));
  maker->addWire(square(-2, -2, 14, 5.0));
  maker->addWire(square(1, 1, 8));
  maker->addWire(square(20, 0, 1));
  maker->Build();
  const TopoDS_Shape result = maker->Shape();
  ASSERT_EQ(result.ShapeType(), TopAbs_COMPOUND);
  EXPECT_EQ(countFaces(result), 4);
  EXPECT_NEAR(areaOf(result), 196 + (100 - 64) + 4 + 1, 1e-9);
  EXPECT_TRUE(BRepCheck_Analyzer(result).IsValid());
  int withHole = 0;
  for (TopExp_Explorer it(result, TopAbs_FACE); it.More(); it.Next())
    withHole += countSubShapes(it.Current(), TopAbs_WIRE) == 2 ? 1 : 0;
  EXPECT_EQ(withHole, 1);

  // One wire gives one face.
  std::unique_ptr<Geom::SurfaceMaker> single = cheese();
  single->addWire(square(0, 0, 3));
  single->Build();
  EXPECT_NEAR(areaOf(single->Face()), 9.0, 1e-9);
}

TEST_F(SurfaceMakerTest, CheeseRefusesOpenAndWarpedWires) {
  std::unique_ptr<Geom::SurfaceMaker> open = cheese();
  open->addShape(BRepBuilderAPI_MakeEdge(gp_Pnt(0, 0, 0), gp_Pnt(1, 0, 0)).Edge());
  EXPECT_EQ(shapetest::errorOf([&] { open->Build(); }), "Geom::FaceMakerCheese: a wire is not closed.");

  BRepBuilderAPI_MakePolygon warped(gp_Pnt(0, 0, 0), gp_Pnt(1, 0, 0), gp_Pnt(1, 1, 1),
                                    gp_Pnt(0, 1, 0), Standard_True);
  std::unique_ptr<Geom::SurfaceMaker> bent = cheese();
  bent->addWire(warped.Wire());
  EXPECT_EQ(shapetest::errorOf([&] { bent->Build(); }), "Geom::FaceMakerCheese: a wire is not planar.");
}

// A wire inside another on the same plane is a hole also where it touches the other's
// boundary, and a wire lying on another one cancels it. The 5 square in the corner of a 10
// square, or along the middle of one side, was taken for a face of its own beside the 10
// square (two overlapping faces, area 125 for 75), and two identical wires for two faces.
TEST_F(SurfaceMakerTest, CheeseTakesTouchingAndCoincidentWiresForHoles) {
  const TopoDS_Wire diamond = BRepBuilderAPI_MakePolygon(gp_Pnt(5, 0, 0), gp_Pnt(10, 5, 0), gp_Pnt(5, 10, 0),
                                                         gp_Pnt(0, 5, 0), Standard_True)
                                  .Wire();
  const struct {
    const char* name;
    std::vector<TopoDS_Wire> wires;
    double area;
    int faces;  // -1: any number
  } cases[] = {
      {"corner", {square(0, 0, 10), square(0, 0, 5)}, 75.0, 1},
      {"corner, hole first", {square(0, 0, 5), square(0, 0, 10)}, 75.0, 1},
      {"side", {square(0, 0, 10), square(2, 0, 5)}, 75.0, 1},
      // The two squares left meet at a point: one face or two, as the kernel's cut gives it.
      {"opposite corners", {square(0, 0, 10), square(0, 0, 5), square(5, 5, 5)}, 50.0, -1},
      {"corner with an island", {square(0, 0, 10), square(0, 0, 5), square(1, 1, 2)}, 79.0, 2},
      {"inside, not touching", {square(0, 0, 10), square(2, 2, 5)}, 75.0, 1},
      {"identical", {square(0, 0, 10), square(0, 0, 10)}, 0.0, 0},
      {"identical with a third inside", {square(0, 0, 10), square(0, 0, 10), square(2, 2, 5)}, 25.0, 1},
      {"beside, sharing a side", {square(0, 0, 10), square(10, 0, 5)}, 125.0, 2},
      // Touching at its corners only: four triangles remain.
      {"diamond", {square(0, 0, 10), diamond}, 50.0, -1},
  };
  for (const auto& c : cases) {
    std::unique_ptr<Geom::SurfaceMaker> maker = cheese();
    for (const TopoDS_Wire& wire : c.wires) maker->addWire(wire);
    maker->Build();
    ASSERT_TRUE(maker->IsDone()) << c.name;
    const TopoDS_Shape result = maker->Shape();
    if (c.faces == 0) {
      EXPECT_TRUE(result.IsNull() || countFaces(result) == 0) << c.name;
      continue;
    }
    ASSERT_FALSE(result.IsNull()) << c.name;
    if (c.faces > 0) {
      EXPECT_EQ(countFaces(result), c.faces) << c.name;
    }
    EXPECT_NEAR(areaOf(result), c.area, 1e-9) << c.name;
    EXPECT_TRUE(BRepCheck_Analyzer(result).IsValid()) << c.name;
  }
}

// Cutting the holes that touch a face's boundary leaves the given wires as they were. A hole
// 5e-8 off the corner of a 10 square lies on the boundary within the kernel's tolerance; the
// cut joined the two by widening the tolerances of the given wires' own edges and vertices
// (those of a surface feature's linked wires) from 1e-7 to 1.5e-7.
TEST_F(SurfaceMakerTest, CheeseLeavesTheWiresItIsGivenAsTheyWere) {
  const auto largestTolerance = [](const TopoDS_Shape& shape) {
    double largest = 0.0;
    for (TopExp_Explorer it(shape, TopAbs_VERTEX); it.More(); it.Next())
      largest = std::max(largest, BRep_Tool::Tolerance(TopoDS::Vertex(it.Current())));
    for (TopExp_Explorer it(shape, TopAbs_EDGE); it.More(); it.Next())
      largest = std::max(largest, BRep_Tool::Tolerance(TopoDS::Edge(it.Current())));
    return largest;
  };
  const TopoDS_Wire outer = square(0, 0, 10);
  const TopoDS_Wire hole = square(5e-8, 5e-8, 5);
  const double before[] = {largestTolerance(outer), largestTolerance(hole)};
  std::unique_ptr<Geom::SurfaceMaker> maker = cheese();
  maker->addWire(outer);
  maker->addWire(hole);
  maker->Build();
  ASSERT_TRUE(maker->IsDone());
  EXPECT_NEAR(areaOf(maker->Shape()), 75.0, 1e-5);
  EXPECT_TRUE(BRepCheck_Analyzer(maker->Shape()).IsValid());
  // Making a face on the wires settles their edges' tolerances to within rounding.
  EXPECT_LE(largestTolerance(outer), before[0] * (1 + 1e-9));
  EXPECT_LE(largestTolerance(hole), before[1] * (1 + 1e-9));
}
