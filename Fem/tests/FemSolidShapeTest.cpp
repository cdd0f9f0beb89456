// Solid parts from shell and compound parts: closed shells become outward solids (faces listed
// twice enter once), open shells make no part, compounds keep their pieces, solids and
// non-members are left alone.

#include <gtest/gtest.h>

#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRep_Builder.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>
#include <TopoDS_Shell.hxx>
#include <gp_Pln.hxx>

#include "FemProjectSupport.h"
#include "ShapeFixtures.h"

using femstand::FemTest;

namespace {

class FemSolidShapeTest : public FemTest {
 protected:
  /// A shell of the unit box's faces, the first `count` of them, each `times` times.
  static TopoDS_Shape boxShell(int count, int times) {
    const TopoDS_Shape box = BRepPrimAPI_MakeBox(1, 1, 1).Shape();
    BRep_Builder builder;
    TopoDS_Shell shell;
    builder.MakeShell(shell);
    for (int t = 0; t < times; ++t) {
      int n = 0;
      for (TopExp_Explorer it(box, TopAbs_FACE); it.More() && n < count; it.Next(), ++n) builder.Add(shell, it.Current());
    }
    return shell;
  }
  Fem::FemPart* partOf(const TopoDS_Shape& shape, const char* label) {
    auto* part = dynamic_cast<Fem::FemPart*>(fem->add_object("Fem::FemPart", label));
    part->Shape.set_value(shape);
    geometry->addObject(part);
    return part;
  }
  std::size_t parts() const { return fem->get_objects_of_type(Fem::FemPart::getClassTypeId()).size(); }
  Fem::FemPart* last() const {
    return dynamic_cast<Fem::FemPart*>(geometry->Member.get_values().back());
  }
};

TEST_F(FemSolidShapeTest, ClosedShellsBecomeOutwardSolids) {
  Fem::FemPart* shell = partOf(boxShell(6, 2), "Skin");
  geometry->GenerateSolidShape(shell);
  ASSERT_EQ(parts(), 2u);
  Fem::FemPart* solid = last();
  EXPECT_STREQ(solid->Label.get_value(), "Skin_solid");
  EXPECT_STREQ(solid->Source.get_value(), "BREP");
  ASSERT_EQ(solid->Shape.get_value().ShapeType(), TopAbs_SOLID);
  EXPECT_NEAR(femtest::volumeOf(solid->Shape.get_value()), 1.0, 1e-9);
  EXPECT_EQ(femtest::countOf(solid->Shape.get_value(), TopAbs_FACE), 6);
  EXPECT_EQ(shell->Shape.get_value().ShapeType(), TopAbs_SHELL);  // the input stays
  geometry->GenerateSolidShape(shell);
  EXPECT_EQ(parts(), 3u);
  EXPECT_STREQ(last()->Label.get_value(), "Skin_solid");
}

TEST_F(FemSolidShapeTest, OpenShellsSolidsAndOtherShapesMakeNoPart) {
  struct Case {
    TopoDS_Shape shape;
    const char* message;
  };
  const Case cases[] = {
      {boxShell(5, 1), "is not made a solid"},
      {BRepPrimAPI_MakeBox(1, 1, 1).Shape(), "is a solid shape, no operation applied.\n"},
      {BRepBuilderAPI_MakeFace(gp_Pln(), 0, 1, 0, 1).Shape(), "neither a shell nor a compound"}};
  for (const Case& c : cases) {
    Fem::FemPart* part = partOf(c.shape, "Piece");
    const std::size_t before = parts();
    femtest::ConsoleCapture console;
    geometry->GenerateSolidShape(part);
    EXPECT_EQ(parts(), before) << c.message;
    bool said = false;
    for (const std::string& m : console.messages) said = said || m.find(c.message) != std::string::npos;
    EXPECT_TRUE(said) << c.message;
  }
  // A part of no group, or none, changes nothing.
  auto* loose = dynamic_cast<Fem::FemPart*>(fem->add_object("Fem::FemPart", "Loose"));
  loose->Shape.set_value(boxShell(6, 1));
  const std::size_t before = parts();
  geometry->GenerateSolidShape(loose);
  geometry->GenerateSolidShape(nullptr);
  EXPECT_EQ(parts(), before);
}

TEST_F(FemSolidShapeTest, CompoundsKeepTheirPieces) {
  BRep_Builder builder;
  TopoDS_Compound compound;
  builder.MakeCompound(compound);
  builder.Add(compound, BRepPrimAPI_MakeBox(1, 1, 1).Shape());
  builder.Add(compound, BRepPrimAPI_MakeBox(gp_Pnt(3, 0, 0), 1, 1, 1).Shape());
  builder.Add(compound, BRepBuilderAPI_MakeFace(gp_Pln(gp_Pnt(0, 0, 5), gp::DZ()), 0, 1, 0, 1).Shape());
  Fem::FemPart* part = partOf(compound, "Assembly");
  geometry->GenerateSolidShape(part);
  Fem::FemPart* made = last();
  ASSERT_NE(made, part);
  EXPECT_STREQ(made->Label.get_value(), "Assembly_solid");
  EXPECT_EQ(femtest::countOf(made->Shape.get_value(), TopAbs_SOLID), 2);
  EXPECT_EQ(femtest::countOf(made->Shape.get_value(), TopAbs_FACE), 13);
  double volume = 0.0;
  for (TopExp_Explorer it(made->Shape.get_value(), TopAbs_SOLID); it.More(); it.Next()) volume += femtest::volumeOf(it.Current());
  EXPECT_NEAR(volume, 2.0, 1e-9);

  // A shell whose faces the uniter cannot merge into one shell (two pieces of one plane apart)
  // goes into the solid part as it is.
  TopoDS_Compound withPlate;
  builder.MakeCompound(withPlate);
  builder.Add(withPlate, BRepPrimAPI_MakeBox(1, 1, 1).Shape());
  builder.Add(withPlate, KorvanTest::trianglePlate(3, 1, 1.0, [](int i, int) { return i == 1; }));
  geometry->GenerateSolidShape(partOf(withPlate, "Plated"));
  const TopoDS_Shape plated = last()->Shape.get_value();
  EXPECT_STREQ(last()->Label.get_value(), "Plated_solid");
  EXPECT_EQ(femtest::countOf(plated, TopAbs_SOLID), 1);
  EXPECT_EQ(femtest::countOf(plated, TopAbs_SHELL), 2);
  EXPECT_EQ(femtest::countOf(plated, TopAbs_FACE), 10);
  EXPECT_NEAR(femtest::areaOf(plated), 6.0 + 2.0, 1e-9);
}

}  // namespace
