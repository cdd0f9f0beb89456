// Solid parts from shell and compound parts: closed shells become outward solids (faces listed
// twice enter once), open shells make no part, compounds keep their pieces, solids and
// non-members are left alone.

#include <gtest/gtest.h>

#include <BRepAlgoAPI_Cut.hxx>
#include <BRepAlgoAPI_Fuse.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepGProp.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <GProp_GProps.hxx>
#include <QFileInfo>
#include <QJsonObject>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>
#include <TopoDS_Shell.hxx>
#include <gp_Pln.hxx>

#include "Application.h"
#include "FemProjectSupport.h"
#include "FemTestSupport.h"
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

// The pieces of the generated parts: two boxes fused into an L (its coplanar faces still
// split), a plate with a through hole, and a box with an L-shaped cavity.
TopoDS_Shape fusedL() {
  return BRepAlgoAPI_Fuse(BRepPrimAPI_MakeBox(2, 1, 1).Shape(), BRepPrimAPI_MakeBox(gp_Pnt(0, 1, 0), 1, 1, 1).Shape())
      .Shape();
}
TopoDS_Shape holedPlate() {
  return BRepAlgoAPI_Cut(BRepPrimAPI_MakeBox(gp_Pnt(5, 0, 0), 4, 4, 1).Shape(),
                         BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(7, 2, -1), gp::DZ()), 1, 3).Shape())
      .Shape();
}

/// The centres of the solids, faces and edges and the points of the vertices of a shape, in the
/// numbering by which selections name them (Face1, Edge1, ...).
std::vector<gp_Pnt> subShapeCentres(const TopoDS_Shape& shape) {
  std::vector<gp_Pnt> centres;
  for (TopAbs_ShapeEnum kind : {TopAbs_SOLID, TopAbs_FACE, TopAbs_EDGE, TopAbs_VERTEX}) {
    TopTools_IndexedMapOfShape map;
    TopExp::MapShapes(shape, kind, map);
    for (int i = 1; i <= map.Extent(); ++i) {
      GProp_GProps props;
      if (kind == TopAbs_SOLID) BRepGProp::VolumeProperties(map(i), props);
      if (kind == TopAbs_FACE) BRepGProp::SurfaceProperties(map(i), props);
      if (kind == TopAbs_EDGE) BRepGProp::LinearProperties(map(i), props);
      centres.push_back(kind == TopAbs_VERTEX ? BRep_Tool::Pnt(TopoDS::Vertex(map(i))) : props.CentreOfMass());
    }
  }
  return centres;
}

// The generated solids are what gmsh's kernel reads from the shape files the project writes, and
// after reopening every solid, face, edge and vertex number names the same piece as before.
TEST_F(FemSolidShapeTest, GeneratedSolidsReadTheSameInGmshAndKeepTheirNumbersAcrossReopening) {
  struct Case {
    const char* label;
    TopoDS_Shape shape;
    int solids, faces;
    double volume, area;
  };
  BRep_Builder builder;
  TopoDS_Compound pieces;
  builder.MakeCompound(pieces);
  builder.Add(pieces, fusedL());
  builder.Add(pieces, holedPlate());
  gp_Trsf inside;
  inside.SetTranslation(gp_Vec(20.5, 0.5, 0.5));
  builder.Add(pieces,
              BRepAlgoAPI_Cut(BRepPrimAPI_MakeBox(gp_Pnt(20, 0, 0), 4, 4, 4).Shape(), fusedL().Moved(inside)).Shape());
  const double plate = 16.0 - M_PI, plateArea = 2 * (16.0 - M_PI) + 16.0 + 2 * M_PI;
  const Case cases[] = {
      // The L's 11 faces merge into 8, the cavity's into 8 + 6 = 14; the plate keeps its 7.
      {"Pieces", pieces, 3, 8 + 7 + 14, 3.0 + plate + 64.0 - 3.0, 14.0 + plateArea + 96.0 + 14.0},
      {"PlateSkin", TopExp_Explorer(holedPlate(), TopAbs_SHELL).Current(), 1, 7, plate, plateArea},
      {"LSkin", TopExp_Explorer(fusedL(), TopAbs_SHELL).Current(), 1, 11, 3.0, 14.0}};
  std::vector<unsigned int> ids;
  std::vector<std::vector<gp_Pnt>> before;
  for (const Case& c : cases) {
    geometry->GenerateSolidShape(partOf(c.shape, c.label));
    Fem::FemPart* made = last();
    ASSERT_EQ(std::string(made->Label.get_value()), std::string(c.label) + "_solid");
    ids.push_back(made->getObjectId());
    before.push_back(subShapeCentres(made->Shape.get_value()));
  }
  const std::string folder = femtest::freshFolder("solid-shapes");
  ASSERT_TRUE(saveAs(folder + "/solids.kvdb"));
  for (std::size_t k = 0; k < ids.size(); ++k) {
    const Case& c = cases[k];
    SCOPED_TRACE(c.label);
    const std::string file = folder + "/solids/SHAPE/Geom" + std::to_string(ids[k]) + ".brep";
    ASSERT_TRUE(QFileInfo(QString::fromStdString(file)).isFile()) << file;
    const QJsonObject measured = shapetest::measureFile(file);
    EXPECT_EQ(measured["volumes"].toInt(), c.solids);
    EXPECT_EQ(measured["surfaces"].toInt(), c.faces);
    EXPECT_NEAR(measured["volume"].toDouble(), c.volume, 1e-6);
    EXPECT_NEAR(measured["area"].toDouble(), c.area, 1e-6);
  }
  ASSERT_TRUE(reopen(folder + "/solids.kvdb"));
  auto* again = dynamic_cast<Fem::ProjectFem*>(Obj::Application::_pcSingleton->get_project("Fem"));
  ASSERT_TRUE(again);
  for (std::size_t k = 0; k < ids.size(); ++k) {
    SCOPED_TRACE(cases[k].label);
    auto* part = dynamic_cast<Fem::FemPart*>(again->get_object(ids[k]));
    ASSERT_TRUE(part);
    const std::vector<gp_Pnt> after = subShapeCentres(part->Shape.get_value());
    ASSERT_EQ(after.size(), before[k].size());
    for (std::size_t i = 0; i < after.size(); ++i) EXPECT_LT(after[i].Distance(before[k][i]), 1e-9) << i;
  }
}

}  // namespace
