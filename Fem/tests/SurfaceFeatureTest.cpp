// The surface feature over linked wires, and the change handling of vertex and torus.

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QJsonObject>

#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRep_Builder.hxx>
#include <TopoDS_Compound.hxx>

#include "ExceptionHandler.h"
#include "Geom/ShapeSurface.h"
#include "Geom/ShapeTorus.h"
#include "Geom/ShapeVertex.h"
#include "ShapeFeatureSupport.h"

using shapetest::ShapeTest;

namespace {

TopoDS_Wire square(double x0, double size) {
  return BRepBuilderAPI_MakePolygon(gp_Pnt(x0, x0, 0), gp_Pnt(x0 + size, x0, 0),
                                    gp_Pnt(x0 + size, x0 + size, 0), gp_Pnt(x0, x0 + size, 0),
                                    Standard_True)
      .Wire();
}

TopoDS_Compound compoundOf(std::initializer_list<TopoDS_Shape> shapes) {
  BRep_Builder builder;
  TopoDS_Compound compound;
  builder.MakeCompound(compound);
  for (const TopoDS_Shape& shape : shapes) builder.Add(compound, shape);
  return compound;
}

std::string reasonOf(Geom::ShapeFeature& feature) {
  std::unique_ptr<Obj::ProjectObjectExecReturn> result(feature.refresh());
  return result ? result->reason : std::string("done");
}

}  // namespace

TEST_F(ShapeTest, SurfaceFromLinkedWires) {
  auto* fem = newProject<shapetest::TestFemProject>("Fem");
  auto* surface =
      dynamic_cast<Geom::ShapeSurface*>(fem->add_object("Geom::ShapeSurface", "Surface"));
  ASSERT_NE(surface, nullptr);
  EXPECT_TRUE(surface->Shape.get_value().IsNull());
  EXPECT_EQ(surface->getPrimitiveKind(), 8);
  EXPECT_EQ(surface->StructureType.get_value(), 1);
  EXPECT_EQ(reasonOf(*surface), "No shapes linked");

  auto* ring =
      dynamic_cast<Geom::ShapeFeature*>(fem->add_object("Geom::ShapeFeatureExtern", "Ring"));
  ring->Source.set_value("STEP");  // imported: its shape goes into a shape file
  ring->Shape.set_value(compoundOf({square(0, 10), square(2, 6)}));
  surface->Sources.set_values({ring});
  ASSERT_EQ(reasonOf(*surface), "done");
  EXPECT_NEAR(femtest::areaOf(surface->Shape.get_value()), 100 - 36, 1e-9);
  EXPECT_EQ(surface->Shape.get_value().ShapeType(), TopAbs_FACE);

  // Two linked compounds are built apart: a compound of their faces.
  auto* other =
      dynamic_cast<Geom::ShapeFeature*>(fem->add_object("Geom::ShapeFeatureExtern", "Other"));
  other->Shape.set_value(compoundOf({square(20, 3)}));
  surface->Sources.set_values({ring, other});
  ASSERT_EQ(reasonOf(*surface), "done");
  EXPECT_EQ(surface->Shape.get_value().ShapeType(), TopAbs_COMPOUND);
  EXPECT_NEAR(femtest::areaOf(surface->Shape.get_value()), 64 + 9, 1e-9);

  auto* group = fem->add_object("shapetest::TestGeometryGroup", "Group");
  surface->Sources.set_values({group});
  EXPECT_EQ(reasonOf(*surface), "Linked object is not a Part object (has no Shape).");
  auto* empty =
      dynamic_cast<Geom::ShapeFeature*>(fem->add_object("Geom::ShapeFeatureExtern", "Empty"));
  surface->Sources.set_values({empty});
  EXPECT_EQ(reasonOf(*surface), "Linked shape object is empty");
  surface->Sources.set_values({ring});
  surface->FaceMakerClass.set_value("Geom::NoSuchMaker");
  EXPECT_THROW(surface->refresh(), Viraz::ExceptionWrongClassType);
  surface->FaceMakerClass.set_value("Geom::FaceMakerCheese");

  // The links and the maker's name are stored; the surface is made again on reopening.
  const unsigned int id = surface->getObjectId();
  const std::string folder = femtest::freshFolder("surface-storage");
  ASSERT_TRUE(saveAs(folder + "/s.kvdb"));
  ASSERT_TRUE(reopen(folder + "/s.kvdb"));
  auto* again = dynamic_cast<Geom::ShapeSurface*>(
      Obj::Application::_pcSingleton->get_project("Fem")->get_object(id));
  ASSERT_NE(again, nullptr);
  ASSERT_EQ(again->Sources.get_values().size(), 1u);
  EXPECT_STREQ(again->FaceMakerClass.get_value(), "Geom::FaceMakerCheese");
  EXPECT_NEAR(femtest::areaOf(again->Shape.get_value()), 64, 1e-9);

  // With its source gone the surface keeps its face, also through a reopening, where the
  // reopened surface had none: the save writes it into its shape file, as gmsh reads it.
  Obj::Project* reopened = Obj::Application::_pcSingleton->get_project("Fem");
  reopened->removeObject(again->Sources.get_values().front()->getObjectId());
  EXPECT_NEAR(femtest::areaOf(again->Shape.get_value()), 64, 1e-9);
  ASSERT_TRUE(saveAs(folder + "/t.kvdb"));
  const std::string file = folder + "/t/SHAPE/Geom" + std::to_string(id) + ".brep";
  ASSERT_TRUE(QFileInfo(QString::fromStdString(file)).isFile());
  EXPECT_NEAR(shapetest::measureFile(file)["area"].toDouble(), 64, 1e-6);
  ASSERT_TRUE(reopen(folder + "/t.kvdb"));
  again = dynamic_cast<Geom::ShapeSurface*>(Obj::Application::_pcSingleton->get_project("Fem")->get_object(id));
  ASSERT_NE(again, nullptr);
  EXPECT_NEAR(femtest::areaOf(again->Shape.get_value()), 64, 1e-9);
}


// Moving a linked wire moves its shape, not its parameters: the project's recompute still
// makes the surface again where the wire now stands, as a surface made afresh on it.
TEST_F(ShapeTest, SurfaceFollowsALinkedWireThatMoves) {
  auto* fem = newProject<shapetest::TestFemProject>("Fem");
  auto* ring =
      dynamic_cast<Geom::ShapeFeature*>(fem->add_object("Geom::ShapeFeatureExtern", "Ring"));
  ring->Source.set_value("STEP");
  ring->Shape.set_value(square(0, 10));
  auto* surface =
      dynamic_cast<Geom::ShapeSurface*>(fem->add_object("Geom::ShapeSurface", "Surface"));
  surface->Sources.set_values({ring});
  fem->refresh();
  const struct {
    Viraz::SpaceLocation placement;
    std::vector<double> box;
  } moves[] = {
      {Viraz::SpaceLocation(), {0, 0, 0, 10, 10, 0}},
      {Viraz::SpaceLocation(Viraz::Vector3d(0, 0, 50), Viraz::SpaceRotation()), {0, 0, 50, 10, 10, 50}},
      // A quarter turn about x stands the square up in the plane y = 0.
      {Viraz::SpaceLocation(Viraz::Vector3d(1, 0, 0), Viraz::SpaceRotation(Viraz::Vector3<double>(1, 0, 0), M_PI / 2)),
       {1, 0, 0, 11, 0, 10}},
  };
  for (const auto& move : moves) {
    ring->Placement.set_value(move.placement);
    fem->refresh();
    EXPECT_EQ(fem->get_error_detail(surface), nullptr);
    auto* afresh =
        dynamic_cast<Geom::ShapeSurface*>(fem->add_object("Geom::ShapeSurface", "Afresh"));
    afresh->Sources.set_values({ring});
    ASSERT_EQ(reasonOf(*afresh), "done");
    const std::vector<double> followed = surface->getBoundingBox(), made = afresh->getBoundingBox();
    ASSERT_EQ(followed.size(), 6u);
    for (int k = 0; k < 6; ++k) {
      EXPECT_NEAR(followed[k], move.box[k], 1e-6) << k;
      EXPECT_NEAR(followed[k], made[k], 1e-9) << k;
    }
    EXPECT_NEAR(femtest::areaOf(surface->Shape.get_value()), 100, 1e-9);
    EXPECT_FALSE(surface->always_run());
    fem->removeObject(afresh->getObjectId());
  }
}
TEST_F(ShapeTest, VertexAndTorusRebuildOnTheirChanges) {
  Geom::ShapeVertex vertex;
  vertex.PointPosition.set_value(Viraz::Vector3<double>(1, 2, 3));
  EXPECT_EQ(vertex.getBoundingBox(), (std::vector<double>{1, 2, 3, 1, 2, 3}));
  vertex.setStatus(Geom::PrimitiveShape::NoRebuildBit, true);
  vertex.PointPosition.set_value(Viraz::Vector3<double>(7, 7, 7));
  EXPECT_EQ(vertex.getBoundingBox(), (std::vector<double>{1, 2, 3, 1, 2, 3}));

  Geom::ShapeTorus torus;
  torus.setStatus(Geom::PrimitiveShape::NoRebuildBit, true);
  torus.Radius2.set_value(1.0);
  EXPECT_NEAR(femtest::volumeOf(torus.Shape.get_value()), 80 * M_PI * M_PI, 1e-6);  // kept
  torus.Shape.setStatus(Geom::ShapeTorus::RebuildShapeBit, true);
  torus.Shape.poke();
  EXPECT_FALSE(torus.Shape.testStatus(Geom::ShapeTorus::RebuildShapeBit));
  EXPECT_NEAR(femtest::volumeOf(torus.Shape.get_value()), 20 * M_PI * M_PI, 1e-6);

  // A torus radius of 0 is reported and fails; the shape stays.
  femtest::ConsoleCapture console;
  torus.setStatus(Geom::PrimitiveShape::NoRebuildBit, false);
  torus.Radius1.set_value(0.0);
  EXPECT_TRUE(console.anyErrorContains("Error: Too small torus raduis for r1=0."));
  EXPECT_NEAR(femtest::volumeOf(torus.Shape.get_value()), 20 * M_PI * M_PI, 1e-6);
  EXPECT_EQ(reasonOf(torus), "Error: Too small torus raduis for r1=0.\n");

  // A tube starting at 0 degrees is a valid torus: a quarter of the tube's circle, up to its
  // top, closed by discs to the axis (a cylinder of radius 10 and height 2 and the outer
  // quarter tube). Up to 180 degrees both discs lie at z = 0, on one another: refused, as
  // gmsh cannot mesh that solid.
  const double quarter = 200 * M_PI + 20 * M_PI * M_PI + 16 * M_PI / 3;
  Geom::ShapeTorus part;
  part.Angle1.set_value(0.0);
  part.Angle2.set_value(90.0);
  EXPECT_EQ(reasonOf(part), "done");
  EXPECT_NEAR(femtest::volumeOf(part.Shape.get_value()), quarter, 1e-6);
  part.Angle2.set_value(180.0);
  EXPECT_EQ(reasonOf(part),
            "Error: Torus angles a1=0 and a2=180 make a solid that overlaps itself.\n");
  EXPECT_NEAR(femtest::volumeOf(part.Shape.get_value()), quarter, 1e-6);
}
