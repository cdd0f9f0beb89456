// Two-operand and n-operand boolean features: the results of two overlapping boxes, their
// failures, their storage (links and members), the input check and the revert.

#include <gtest/gtest.h>

#include <BRepAlgoAPI_Check.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepGProp.hxx>
#include <GProp_GProps.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRep_Tool.hxx>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <TopAbs_ShapeEnum.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>

#include "ExceptionHandler.h"
#include "Geom/Boolean.h"
#include "Geom/MultiBoolean.h"
#include "Geom/ShapeBox.h"
#include "Geom/ShapeCylinder.h"
#include "Geom/ShapeSphere.h"
#include "Geom/ShapeSurface.h"
#include "ShapeFeatureSupport.h"

using shapetest::ShapeTest;

namespace {

class BooleanTest : public ShapeTest {
 protected:
  void SetUp() override {
    ShapeTest::SetUp();
    fem = newProject<shapetest::TestFemProject>("Fem");
    first = box(0);
    second = box(5);
  }

  // A 10 box with its corner at (offset, offset, offset).
  Geom::ShapeBox* box(double offset) {
    auto* made = dynamic_cast<Geom::ShapeBox*>(fem->add_object("Geom::ShapeBox", "Box"));
    Viraz::SpaceLocation placement;
    placement.setPosition(Viraz::Vector3<double>(offset, offset, offset));
    made->Placement.set_value(placement);
    return made;
  }

  template <class T>
  T* add(const char* type) {
    return dynamic_cast<T*>(fem->add_object(type, "Boolean"));
  }

  /// The shape of a new two-operand feature of the type on the two operands.
  template <class T>
  TopoDS_Shape operate(const char* type, Obj::ProjectObject* base, Obj::ProjectObject* tool) {
    auto* feature = add<T>(type);
    feature->Base.set_value(base);
    feature->Tool.set_value(tool);
    EXPECT_EQ(feature->refresh(), Obj::ProjectObject::StdReturn) << type;
    return feature->Shape.get_value();
  }

  /// A feature that keeps its shape in a shape file, with whether its shape is measured by its
  /// volume (else by its area) and that measure.
  struct KeptShape {
    unsigned int id;
    bool solid;
    double size;
  };
  /// Features that cannot be made again: a cut of the two boxes whose tool is gone and a surface
  /// whose only source, a wire, is gone.
  std::vector<KeptShape> featuresThatCannotBeMadeAgain() {
    auto* orphan = add<Geom::Boolean>("Geom::Diff");
    orphan->Base.set_value(first);
    orphan->Tool.set_value(second);
    delete orphan->refresh();
    auto* wire = dynamic_cast<Geom::ShapeFeature*>(fem->add_object("Geom::ShapeFeatureExtern", "Wire"));
    wire->Source.set_value("STEP");
    wire->Shape.set_value(BRepBuilderAPI_MakePolygon(gp_Pnt(0, 0, 30), gp_Pnt(8, 0, 30), gp_Pnt(8, 8, 30),
                                                     gp_Pnt(0, 8, 30), Standard_True)
                              .Wire());
    auto* surface = dynamic_cast<Geom::ShapeSurface*>(fem->add_object("Geom::ShapeSurface", "Surface"));
    surface->Sources.set_values({wire});
    fem->refresh();
    fem->removeObject(second->getObjectId());
    fem->removeObject(wire->getObjectId());
    return {{orphan->getObjectId(), true, 875.0}, {surface->getObjectId(), false, 64.0}};
  }
  static double sizeOf(const TopoDS_Shape& shape, bool solid) {
    return solid ? femtest::volumeOf(shape) : femtest::areaOf(shape);
  }

  Obj::Project* fem = nullptr;
  Geom::ShapeBox* first = nullptr;
  Geom::ShapeBox* second = nullptr;
};

}  // namespace

TEST_F(BooleanTest, TwoOperandFeaturesOfTwoBoxes) {
  const struct {
    const char* type;
    double volume;
  } operations[] = {{"Geom::Union", 1875}, {"Geom::Diff", 875}, {"Geom::Intersec", 125}};
  for (const auto& o : operations) {
    auto* feature = add<Geom::Boolean>(o.type);
    ASSERT_NE(feature, nullptr) << o.type;
    EXPECT_FALSE(feature->always_run());
    feature->Base.set_value(first);
    feature->Tool.set_value(second);
    EXPECT_TRUE(feature->always_run());
    EXPECT_EQ(feature->refresh(), Obj::ProjectObject::StdReturn) << o.type;
    EXPECT_NEAR(femtest::volumeOf(feature->Shape.get_value()), o.volume, 1e-6) << o.type;
  }
  auto* section = add<Geom::Boolean>("Geom::Section");
  section->Base.set_value(first);
  section->Tool.set_value(second);
  EXPECT_EQ(section->refresh(), Obj::ProjectObject::StdReturn);
  EXPECT_GT(femtest::countOf(section->Shape.get_value(), TopAbs_EDGE), 0);
  EXPECT_EQ(femtest::countOf(section->Shape.get_value(), TopAbs_FACE), 0);

  // Failures keep the previous shape.
  auto* lonely = add<Geom::Boolean>("Geom::Union");
  lonely->Base.set_value(first);
  std::unique_ptr<Obj::ProjectObjectExecReturn> result(lonely->refresh());
  ASSERT_NE(result, nullptr);
  EXPECT_EQ(result->reason, "Linked object is not a Part object");
  auto* empty =
      dynamic_cast<Geom::ShapeFeature*>(fem->add_object("Geom::ShapeFeatureExtern", "Empty"));
  lonely->Tool.set_value(empty);
  result.reset(lonely->refresh());
  ASSERT_NE(result, nullptr);
  EXPECT_EQ(result->reason, "A fatal error occurred when running boolean operation");
  EXPECT_TRUE(lonely->Shape.get_value().IsNull());

  EXPECT_EQ(Viraz::TypeInfo::get_type_from_name("Geom::Boolean").build_instance(), nullptr);
  EXPECT_TRUE(Viraz::TypeInfo::get_type_from_name("Geom::Fragments").is_bad());
  EXPECT_STREQ(section->get_viewfeeder_name(), "GeomGui::ViewFeederBoolean");
}

// Moving an operand moves its shape, not its parameters: the project's recompute still
// computes the feature again from where the operands stand.
TEST_F(BooleanTest, TwoOperandFeaturesFollowTheirOperandsWhenTheyMove) {
  auto* unite = add<Geom::Boolean>("Geom::Union");
  auto* cut = add<Geom::Boolean>("Geom::Diff");
  for (Geom::Boolean* feature : {unite, cut}) {
    feature->Base.set_value(first);
    feature->Tool.set_value(second);
  }
  fem->refresh();
  EXPECT_NEAR(femtest::volumeOf(unite->Shape.get_value()), 1875, 1e-6);
  EXPECT_NEAR(femtest::volumeOf(cut->Shape.get_value()), 875, 1e-6);
  Viraz::SpaceLocation apart;
  apart.setPosition(Viraz::Vector3<double>(20, 20, 20));
  second->Placement.set_value(apart);
  fem->refresh();
  EXPECT_NEAR(femtest::volumeOf(unite->Shape.get_value()), 2000, 1e-6);
  EXPECT_NEAR(femtest::volumeOf(cut->Shape.get_value()), 1000, 1e-6);
  EXPECT_FALSE(unite->always_run());
  // A turn of the base about its corner leaves a different part inside the tool's old place.
  second->Placement.set_value(Viraz::SpaceLocation(Viraz::Vector3d(5, 5, 5), Viraz::SpaceRotation()));
  first->Placement.set_value(
      Viraz::SpaceLocation(Viraz::Vector3d(0, 0, 0), Viraz::SpaceRotation(Viraz::Vector3<double>(0, 0, 1), M_PI)));
  fem->refresh();
  EXPECT_NEAR(femtest::volumeOf(unite->Shape.get_value()), 2000, 1e-6);
  EXPECT_NEAR(femtest::volumeOf(cut->Shape.get_value()), 1000, 1e-6);
}

TEST_F(BooleanTest, OperandsThatDoNotMeetGiveAFailureAndKeepTheShape) {
  Geom::ShapeBox* apart = box(20);
  Geom::ShapeBox* inside = box(2);
  inside->Length.set_value(Viraz::Vector3<double>(3, 3, 3));
  // Two-operand features: the common part and the section of boxes apart, a cut of a box by
  // one that holds it.
  const struct {
    const char* type;
    Geom::ShapeBox* base;
    Geom::ShapeBox* tool;
  } empty[] = {{"Geom::Intersec", first, apart},
               {"Geom::Section", first, apart},
               {"Geom::Diff", inside, first}};
  for (const auto& c : empty) {
    auto* feature = add<Geom::Boolean>(c.type);
    feature->Base.set_value(first);
    feature->Tool.set_value(second);
    ASSERT_EQ(feature->refresh(), Obj::ProjectObject::StdReturn) << c.type;
    const TopoDS_Shape before = feature->Shape.get_value();
    feature->Base.set_value(c.base);
    feature->Tool.set_value(c.tool);
    std::unique_ptr<Obj::ProjectObjectExecReturn> result(feature->refresh());
    ASSERT_NE(result.get(), Obj::ProjectObject::StdReturn) << c.type;
    ASSERT_NE(result, nullptr) << c.type;
    EXPECT_EQ(result->reason, "Resulting shape is null") << c.type;
    EXPECT_TRUE(feature->Shape.get_value().IsSame(before)) << c.type;
  }

  // n-operand folds: the invalid-shape text, the feature as it was.
  auto* common = add<Geom::MultiIntersec>("Geom::MultiIntersec");
  ASSERT_TRUE(common->multiCommon({first, second}));
  EXPECT_EQ(shapetest::errorOf([&] { common->multiCommon({first, second, apart}); }),
            "Invalid intersected shape!");
  EXPECT_NEAR(femtest::volumeOf(common->Shape.get_value()), 125, 1e-6);
  EXPECT_EQ(common->Member.get_values(), (std::vector<Obj::ProjectObject*>{first, second}));
  auto* cut = add<Geom::MultiDiff>("Geom::MultiDiff");
  EXPECT_EQ(shapetest::errorOf([&] { cut->multiDiff({inside, second, first}); }),
            "Invalid difference shape!");
  EXPECT_TRUE(cut->Shape.get_value().IsNull());
  EXPECT_TRUE(cut->Member.get_values().empty());
  auto* section = add<Geom::MultiSection>("Geom::MultiSection");
  EXPECT_EQ(shapetest::errorOf([&] { section->multiSection({first, apart}); }),
            "Invalid intersected shape!");
}

// The booleans of a cube and a cylinder through it, of two overlapping spheres and of cubes
// that touch match their closed forms, in memory (to 1e-10 of the volume and area, by the
// kernel's adaptive integration at 1e-13) and as gmsh reads their BREP files (to 1e-8: gmsh
// integrates at the kernel's default precision, 3.5e-9 off on the spheres' lens): no face
// lost, no sliver, and a valid solid.
TEST_F(BooleanTest, WellKnownSolidsMatchTheirClosedForms) {
  const double pi = M_PI;
  const auto placed = [&](const char* type, double x, double y, double z) {
    auto* made = dynamic_cast<Geom::ShapeFeature*>(fem->add_object(type, "Operand"));
    Viraz::SpaceLocation placement;
    placement.setPosition(Viraz::Vector3<double>(x, y, z));
    made->Placement.set_value(placement);
    return made;
  };
  const auto cylinder = [&] {  // of radius 3 through the first cube along z
    auto* made = placed("Geom::ShapeCylinder", 5, 5, -10);
    static_cast<Geom::ShapeCylinder*>(made)->Radius.set_value(3.0);
    return made;
  };
  const auto sphere = [&](double x) { return placed("Geom::ShapeSphere", x, 0, 0); };
  // Spheres of radius 5 with centres 6 apart: a lens of two caps of height 2.
  const double ball = 500 * pi / 3, lens = 104 * pi / 3, cap = 20 * pi;
  const struct {
    const char* name;
    std::function<TopoDS_Shape()> make;
    double volume, area;
  } cases[] = {
      {"cube - cylinder", [&] { return operate<Geom::Boolean>("Geom::Diff", first, cylinder()); },
       1000 - 90 * pi, 600 - 18 * pi + 60 * pi},
      {"cube common cylinder", [&] { return operate<Geom::Boolean>("Geom::Intersec", first, cylinder()); },
       90 * pi, 18 * pi + 60 * pi},
      {"common of spheres", [&] { return operate<Geom::Boolean>("Geom::Intersec", sphere(0), sphere(6)); }, lens,
       2 * cap},
      {"union of spheres", [&] { return operate<Geom::Boolean>("Geom::Union", sphere(0), sphere(6)); },
       2 * ball - lens, 200 * pi - 2 * cap},
      {"sphere - sphere", [&] { return operate<Geom::Boolean>("Geom::Diff", sphere(0), sphere(6)); }, ball - lens,
       100 * pi},
      {"union of touching cubes",
       [&] { return operate<Geom::Boolean>("Geom::Union", first, placed("Geom::ShapeBox", 10, 0, 0)); }, 2000,
       1200 - 2 * 100},
      {"n-operand union of touching cubes",
       [&] {
         auto* unite = add<Geom::MultiUnion>("Geom::MultiUnion");
         EXPECT_TRUE(unite->multiUnion({placed("Geom::ShapeBox", 0, 0, 0), placed("Geom::ShapeBox", 10, 0, 0),
                                        placed("Geom::ShapeBox", 0, 10, 0)},
                                       0.0));
         return unite->Shape.get_value();
       },
       3000, 1800 - 4 * 100},
      // A sphere of radius 3.5 about the cube's far corner takes an eighth of itself out of the
      // cube, clear of the cylinder's hole.
      {"n-operand cut of a cube by a cylinder and a sphere",
       [&] {
         auto* corner = placed("Geom::ShapeSphere", 10, 10, 10);
         static_cast<Geom::ShapeSphere*>(corner)->Radius.set_value(3.5);
         auto* cut = add<Geom::MultiDiff>("Geom::MultiDiff");
         EXPECT_TRUE(cut->multiDiff({placed("Geom::ShapeBox", 0, 0, 0), cylinder(), corner}));
         return cut->Shape.get_value();
       },
       1000 - 90 * pi - 4 * pi * 3.5 * 3.5 * 3.5 / 3 / 8,
       600 - 18 * pi + 60 * pi - 3 * pi * 3.5 * 3.5 / 4 + 4 * pi * 3.5 * 3.5 / 8},
  };
  const std::string folder = femtest::freshFolder("closed-forms");
  QStringList files;
  for (const auto& c : cases) {
    const TopoDS_Shape shape = c.make();
    GProp_GProps volume, area;
    BRepGProp::VolumeProperties(shape, volume, 1e-13, false);
    BRepGProp::SurfaceProperties(shape, area, 1e-13);
    EXPECT_NEAR(volume.Mass(), c.volume, 1e-10 * c.volume) << c.name;
    EXPECT_NEAR(area.Mass(), c.area, 1e-10 * c.area) << c.name;
    EXPECT_TRUE(BRepAlgoAPI_Check(shape).IsValid()) << c.name;
    files << QString::fromStdString(folder + "/" + std::to_string(files.size()) + ".brep");
    Geom::GeometryShape(shape).write(files.back().toStdString().c_str());
  }
  QStringList arguments{QString()};
  arguments << files;
  const QJsonObject read = femtest::runPythonJson("measure_shapes.py", arguments);
  ASSERT_EQ(read["volume"].toArray().size(), files.size());
  for (int i = 0; i < files.size(); ++i) {
    const auto& c = cases[i];
    EXPECT_NEAR(read["volume"].toArray()[i].toDouble(), c.volume, 1e-8 * c.volume) << c.name << " (gmsh)";
    EXPECT_NEAR(read["area"].toArray()[i].toDouble(), c.area, 1e-8 * c.area) << c.name << " (gmsh)";
  }
}

TEST_F(BooleanTest, TwoOperandFeaturesKeepTheirLinksThroughAReopening) {
  auto* feature = add<Geom::Boolean>("Geom::Diff");
  feature->Base.set_value(first);
  feature->Tool.set_value(second);
  delete feature->refresh();
  const unsigned int id = feature->getObjectId(), base = first->getObjectId(),
                     tool = second->getObjectId();
  const std::string folder = femtest::freshFolder("boolean-links");
  ASSERT_TRUE(saveAs(folder + "/b.kvdb"));
  ASSERT_TRUE(reopen(folder + "/b.kvdb"));
  Obj::Project* again = Obj::Application::_pcSingleton->get_project("Fem");
  auto* reread = dynamic_cast<Geom::Boolean*>(again->get_object(id));
  ASSERT_NE(reread, nullptr);
  ASSERT_NE(reread->Base.get_value(), nullptr);
  EXPECT_EQ(reread->Base.get_value()->getObjectId(), base);
  EXPECT_EQ(reread->Tool.get_value()->getObjectId(), tool);
  EXPECT_NEAR(femtest::volumeOf(reread->Shape.get_value()), 875.0, 1e-6);
}

// A feature whose operand is gone keeps its last shape, and keeps it through a reopening: the
// save writes it into its shape file, which gmsh reads as the cut's volume. Its shape was not
// stored, and the reopened feature, which cannot be made again, had none. A feature with both
// operands writes no shape file.
TEST_F(BooleanTest, AFeatureThatLostAnOperandKeepsItsShapeThroughAReopening) {
  auto* orphan = add<Geom::Boolean>("Geom::Diff");
  orphan->Base.set_value(first);
  orphan->Tool.set_value(second);
  delete orphan->refresh();
  auto* whole = add<Geom::Boolean>("Geom::Union");
  whole->Base.set_value(first);
  whole->Tool.set_value(box(2));
  delete whole->refresh();
  fem->removeObject(second->getObjectId());
  ASSERT_EQ(orphan->Tool.get_value(), nullptr);
  EXPECT_NEAR(femtest::volumeOf(orphan->Shape.get_value()), 875.0, 1e-6);
  const unsigned int id = orphan->getObjectId();
  const std::string folder = femtest::freshFolder("boolean-orphan");
  const std::string shapes = folder + "/b/SHAPE/Geom";
  ASSERT_TRUE(saveAs(folder + "/b.kvdb"));
  ASSERT_TRUE(QFileInfo(QString::fromStdString(shapes + std::to_string(id) + ".brep")).isFile());
  EXPECT_FALSE(QFileInfo(QString::fromStdString(shapes + std::to_string(whole->getObjectId()) + ".brep")).exists());
  const QJsonObject measured = shapetest::measureFile(shapes + std::to_string(id) + ".brep");
  EXPECT_NEAR(measured["volume"].toDouble(), 875.0, 1e-6);

  ASSERT_TRUE(reopen(folder + "/b.kvdb"));
  auto* reread = dynamic_cast<Geom::Boolean*>(Obj::Application::_pcSingleton->get_project("Fem")->get_object(id));
  ASSERT_NE(reread, nullptr);
  EXPECT_EQ(reread->Tool.get_value(), nullptr);
  ASSERT_NE(reread->Base.get_value(), nullptr);
  EXPECT_NEAR(femtest::volumeOf(reread->Shape.get_value()), 875.0, 1e-6);
  // Saved again, it still keeps it.
  ASSERT_TRUE(saveAs(folder + "/c.kvdb"));
  ASSERT_TRUE(reopen(folder + "/c.kvdb"));
  reread = dynamic_cast<Geom::Boolean*>(Obj::Application::_pcSingleton->get_project("Fem")->get_object(id));
  ASSERT_NE(reread, nullptr);
  EXPECT_NEAR(femtest::volumeOf(reread->Shape.get_value()), 875.0, 1e-6);
}

// Features made of features that were made after them, so stored before them (booleans of
// booleans, a section by a surface): reopened, each is made again after what it links to,
// without a recompute, as it was saved.
TEST_F(BooleanTest, ChainedFeaturesAreMadeAgainInLinkOrderOnReopening) {
  auto* common = add<Geom::Boolean>("Geom::Intersec");
  auto* cut = add<Geom::Boolean>("Geom::Diff");
  auto* unite = add<Geom::Boolean>("Geom::Union");
  Geom::ShapeBox* corner = box(8);
  Geom::ShapeBox* big = box(2);
  big->Length.set_value(Viraz::Vector3<double>(20, 20, 4));
  unite->Base.set_value(first);
  unite->Tool.set_value(second);
  cut->Base.set_value(unite);
  cut->Tool.set_value(corner);
  common->Base.set_value(cut);
  common->Tool.set_value(big);
  // The section of the first box by a surface over a square at z = 5 made after it.
  auto* section = add<Geom::Boolean>("Geom::Section");
  auto* ring = dynamic_cast<Geom::ShapeFeature*>(fem->add_object("Geom::ShapeFeatureExtern", "Ring"));
  ring->Source.set_value("STEP");
  ring->Shape.set_value(BRepBuilderAPI_MakePolygon(gp_Pnt(0, 0, 5), gp_Pnt(10, 0, 5), gp_Pnt(10, 10, 5),
                                                   gp_Pnt(0, 10, 5), Standard_True)
                            .Wire());
  auto* surface = dynamic_cast<Geom::ShapeSurface*>(fem->add_object("Geom::ShapeSurface", "Surface"));
  surface->Sources.set_values({ring});
  section->Base.set_value(first);
  section->Tool.set_value(surface);
  fem->refresh();
  EXPECT_EQ(femtest::countOf(section->Shape.get_value(), TopAbs_EDGE), 4);
  // The union of 1875 less the 7 x 7 x 7 corner of the second box, and of that the slab
  // 2 <= z <= 6 of the big box: 8 x 8 x 4 of the first box and 10 x 10 x 1 of the second,
  // less the 5 x 5 x 1 they share.
  EXPECT_NEAR(femtest::volumeOf(cut->Shape.get_value()), 1875 - 343, 1e-6);
  EXPECT_NEAR(femtest::volumeOf(common->Shape.get_value()), 256 + 100 - 25, 1e-6);
  const std::string folder = femtest::freshFolder("boolean-chain");
  ASSERT_TRUE(saveAs(folder + "/c.kvdb"));
  const unsigned int ids[] = {common->getObjectId(), cut->getObjectId(), unite->getObjectId()},
                     sectionId = section->getObjectId();
  ASSERT_TRUE(reopen(folder + "/c.kvdb"));
  Obj::Project* again = Obj::Application::_pcSingleton->get_project("Fem");
  const double volumes[] = {256 + 100 - 25, 1875 - 343, 1875};
  for (int k = 0; k < 3; ++k) {
    auto* reread = dynamic_cast<Geom::Boolean*>(again->get_object(ids[k]));
    ASSERT_NE(reread, nullptr);
    ASSERT_FALSE(reread->Shape.get_value().IsNull()) << k;
    EXPECT_NEAR(femtest::volumeOf(reread->Shape.get_value()), volumes[k], 1e-6) << k;
    EXPECT_FALSE(reread->Base.isTouched()) << k;
  }
  auto* sectionAgain = dynamic_cast<Geom::Boolean*>(again->get_object(sectionId));
  ASSERT_NE(sectionAgain, nullptr);
  EXPECT_EQ(femtest::countOf(sectionAgain->Shape.get_value(), TopAbs_EDGE), 4);
  EXPECT_EQ(sectionAgain->getBoundingBox(), (std::vector<double>{0, 0, 5, 10, 10, 5}));
  again->refresh();
  EXPECT_NEAR(femtest::volumeOf(dynamic_cast<Geom::Boolean*>(again->get_object(ids[0]))->Shape.get_value()),
              volumes[0], 1e-6);
}

// Features that link to each other: the recompute refuses the cycle, and reopening makes
// each once, failing on the other's missing shape, rather than going round.
TEST_F(BooleanTest, FeaturesOnACycleAreReopenedOnceAndStillRefused) {
  auto* one = add<Geom::Boolean>("Geom::Union");
  auto* other = add<Geom::Boolean>("Geom::Union");
  one->Base.set_value(first);
  one->Tool.set_value(other);
  other->Base.set_value(one);
  other->Tool.set_value(second);
  fem->refresh();
  EXPECT_STREQ(fem->get_error_detail(one), "The links of this object form a cycle.");
  const std::string folder = femtest::freshFolder("boolean-cycle");
  ASSERT_TRUE(saveAs(folder + "/c.kvdb"));
  const unsigned int ids[] = {one->getObjectId(), other->getObjectId()};
  ASSERT_TRUE(reopen(folder + "/c.kvdb"));
  Obj::Project* again = Obj::Application::_pcSingleton->get_project("Fem");
  for (unsigned int id : ids) {
    auto* reread = dynamic_cast<Geom::Boolean*>(again->get_object(id));
    ASSERT_NE(reread, nullptr);
    EXPECT_NE(reread->Base.get_value(), nullptr);
    EXPECT_TRUE(reread->Shape.get_value().IsNull());
  }
  again->refresh();
  EXPECT_STREQ(again->get_error_detail(again->get_object(ids[1])), "The links of this object form a cycle.");
}

TEST_F(BooleanTest, MultiOperandOperations) {
  auto* unite = add<Geom::MultiUnion>("Geom::MultiUnion");
  EXPECT_EQ(std::string(unite->Source.get_value()), "BooleanUnion");
  EXPECT_TRUE(unite->Shape.testStatus(Obj::Property::Hidden));
  EXPECT_FALSE(unite->always_run());
  ASSERT_TRUE(unite->multiUnion({first, nullptr, second}, 0.0));
  EXPECT_NEAR(femtest::volumeOf(unite->Shape.get_value()), 1875, 1e-6);
  EXPECT_EQ(unite->Member.get_values(), (std::vector<Obj::ProjectObject*>{first, second}));
  EXPECT_EQ(first->getParent(), unite);
  EXPECT_FALSE(unite->multiUnion({first}, 0.0));  // nothing to fuse with
  EXPECT_TRUE(unite->multiUnion({first, second}, 1e-3));

  auto* cut = add<Geom::MultiDiff>("Geom::MultiDiff");
  ASSERT_TRUE(cut->multiDiff({first, second}));
  EXPECT_NEAR(femtest::volumeOf(cut->Shape.get_value()), 875, 1e-6);
  ASSERT_TRUE(cut->multiDiff({second}));  // one operand: its own shape
  EXPECT_NEAR(femtest::volumeOf(cut->Shape.get_value()), 1000, 1e-6);
  EXPECT_FALSE(cut->multiDiff({}));

  auto* common = add<Geom::MultiIntersec>("Geom::MultiIntersec");
  ASSERT_TRUE(common->multiCommon({first, second, box(7)}));
  EXPECT_NEAR(femtest::volumeOf(common->Shape.get_value()), 27, 1e-6);

  auto* fragments = add<Geom::MultiFragments>("Geom::MultiFragments");
  ASSERT_TRUE(fragments->multiFragments({first, second}));
  EXPECT_EQ(femtest::countOf(fragments->Shape.get_value(), TopAbs_SOLID), 3);
  EXPECT_NEAR(femtest::volumeOf(fragments->Shape.get_value()), 1875, 1e-6);

  auto* section = add<Geom::MultiSection>("Geom::MultiSection");
  ASSERT_TRUE(section->multiSection({first, second}));
  EXPECT_EQ(femtest::countOf(section->Shape.get_value(), TopAbs_FACE), 0);

  // Operands that are all null shapes.
  auto* nothing =
      dynamic_cast<Geom::ShapeFeature*>(fem->add_object("Geom::ShapeFeatureExtern", "None"));
  EXPECT_EQ(shapetest::errorOf([&] { cut->multiDiff({nothing, nothing}); }), "Invalid difference shape!");
  EXPECT_EQ(shapetest::errorOf([&] { common->multiCommon({nothing}); }), "Invalid intersected shape!");
  EXPECT_NEAR(femtest::volumeOf(cut->Shape.get_value()), 1000, 1e-6);  // unchanged
}

namespace {

// The largest tolerance of the vertices, edges and faces of the shape.
double largestTolerance(const TopoDS_Shape& shape) {
  double largest = 0.0;
  for (TopExp_Explorer it(shape, TopAbs_VERTEX); it.More(); it.Next())
    largest = std::max(largest, BRep_Tool::Tolerance(TopoDS::Vertex(it.Current())));
  for (TopExp_Explorer it(shape, TopAbs_EDGE); it.More(); it.Next())
    largest = std::max(largest, BRep_Tool::Tolerance(TopoDS::Edge(it.Current())));
  for (TopExp_Explorer it(shape, TopAbs_FACE); it.More(); it.Next())
    largest = std::max(largest, BRep_Tool::Tolerance(TopoDS::Face(it.Current())));
  return largest;
}

}  // namespace

// A union with a fuzzy value closes gaps below it by widening the tolerances of what it fuses;
// the operands keep theirs. The kernel widened them in the operands' own shapes, so three boxes
// 1e-4 apart fused with 1e-3 left each operand (and a plain shape's own base) with tolerances
// of 1e-4 instead of 1e-7, also after the union was reverted.
TEST_F(BooleanTest, AFuzzyUnionLeavesItsOperandsAsTheyWere) {
  const double gap = 1e-4;
  std::vector<Obj::ProjectObject*> boxes;
  for (int i = 0; i < 3; ++i) {
    Geom::ShapeBox* made = box(0);
    Viraz::SpaceLocation placement;
    placement.setPosition(Viraz::Vector3<double>(i * (10 + gap), 2 * i, 0));
    made->Placement.set_value(placement);
    boxes.push_back(made);
  }
  auto* unite = add<Geom::MultiUnion>("Geom::MultiUnion");
  ASSERT_TRUE(unite->multiUnion(boxes, 1e-3));
  EXPECT_EQ(femtest::countOf(unite->Shape.get_value(), TopAbs_SOLID), 1);
  EXPECT_NEAR(femtest::volumeOf(unite->Shape.get_value()), 3000, 0.1);
  EXPECT_TRUE(unite->Shape.get_shape().is_valid());
  for (Obj::ProjectObject* operand : boxes) {
    const TopoDS_Shape& shape = static_cast<Geom::ShapeBox*>(operand)->Shape.get_value();
    EXPECT_LE(largestTolerance(shape), 1e-7) << operand->getObjectId();
    EXPECT_NEAR(femtest::volumeOf(shape), 1000, 1e-9);
  }

  const TopoDS_Shape base = BRepPrimAPI_MakeBox(10, 10, 10).Shape();
  const TopoDS_Shape side = BRepPrimAPI_MakeBox(gp_Pnt(10 + gap, 3, 3), 10, 10, 10).Shape();
  const TopoDS_Shape top = BRepPrimAPI_MakeBox(gp_Pnt(2, 2, 10 + gap), 5, 5, 10).Shape();
  const TopoDS_Shape fused = Geom::GeometryShape(base).multiUnion({side, top}, 1e-3);
  EXPECT_EQ(femtest::countOf(fused, TopAbs_SOLID), 1);
  EXPECT_TRUE(Geom::GeometryShape(fused).is_valid());
  for (const TopoDS_Shape& operand : {base, side, top}) EXPECT_LE(largestTolerance(operand), 1e-7);
}

// Every boolean leaves its operands' shapes as they were. Where a cylinder comes within the
// kernel's tolerance of a face of a box (here 5e-8 off it), the kernel merges the two by
// widening the tolerances of their edges and vertices: it did so in the operands' own shapes,
// the cylinder's going from 1e-7 to 2e-4 through any operation with the box, a two-operand or
// an n-operand feature's, a plain shape's, the intersection test's or a plane section's.
TEST_F(BooleanTest, BooleansLeaveTheirOperandsAsTheyWere) {
  const auto tangentCylinder = [this] {
    auto* cylinder = dynamic_cast<Geom::ShapeCylinder*>(fem->add_object("Geom::ShapeCylinder", "Cylinder"));
    cylinder->Height.set_value(5.0);
    Viraz::SpaceLocation placement;
    placement.setPosition(Viraz::Vector3<double>(5 + 5e-8, 5, 2));
    cylinder->Placement.set_value(placement);
    return cylinder;
  };
  const auto two = [this](const char* type) {
    return [this, type](Geom::ShapeFeature* base, Geom::ShapeFeature* tool) {
      auto* feature = add<Geom::Boolean>(type);
      ASSERT_NE(feature, nullptr) << type;
      feature->Base.set_value(base);
      feature->Tool.set_value(tool);
      std::unique_ptr<Obj::ProjectObjectExecReturn> result(feature->refresh());
      EXPECT_EQ(result.get(), Obj::ProjectObject::StdReturn) << type;
      if (result.get() == Obj::ProjectObject::StdReturn) result.release();
      EXPECT_FALSE(Geom::holdsNoShape(feature->Shape.get_value())) << type;
    };
  };
  const auto shapeOf = [](Geom::ShapeFeature* feature) { return feature->Shape.get_value(); };
  struct Case {
    const char* name;
    std::function<void(Geom::ShapeFeature*, Geom::ShapeFeature*)> operate;
  };
  const Case cases[] = {
      {"Diff", two("Geom::Diff")},
      {"Intersec", two("Geom::Intersec")},
      {"Union", two("Geom::Union")},
      {"Section", two("Geom::Section")},
      {"MultiDiff", [this](auto* a, auto* b) { EXPECT_TRUE(add<Geom::MultiDiff>("Geom::MultiDiff")->multiDiff({a, b})); }},
      {"MultiIntersec",
       [this](auto* a, auto* b) { EXPECT_TRUE(add<Geom::MultiIntersec>("Geom::MultiIntersec")->multiCommon({a, b})); }},
      {"MultiSection",
       [this](auto* a, auto* b) { EXPECT_TRUE(add<Geom::MultiSection>("Geom::MultiSection")->multiSection({a, b})); }},
      {"MultiUnion",
       [this](auto* a, auto* b) { EXPECT_TRUE(add<Geom::MultiUnion>("Geom::MultiUnion")->multiUnion({a, b}, 0.0)); }},
      {"MultiFragments",
       [this](auto* a, auto* b) {
         EXPECT_TRUE(add<Geom::MultiFragments>("Geom::MultiFragments")->multiFragments({a, b}));
       }},
      {"cut", [&](auto* a, auto* b) { Geom::GeometryShape(shapeOf(a)).cut(shapeOf(b)); }},
      {"common", [&](auto* a, auto* b) { Geom::GeometryShape(shapeOf(a)).common(shapeOf(b)); }},
      {"shapeUnion", [&](auto* a, auto* b) { Geom::GeometryShape(shapeOf(a)).shapeUnion(shapeOf(b)); }},
      {"section", [&](auto* a, auto* b) { Geom::GeometryShape(shapeOf(a)).section(shapeOf(b)); }},
      {"checkIntersection", [&](auto* a, auto* b) { EXPECT_TRUE(Geom::checkIntersection(shapeOf(a), shapeOf(b), false, false)); }},
      {"slice",
       [&](auto* a, auto* b) {
         Geom::GeometryShape(shapeOf(a)).slice(Viraz::Vector3<double>(1, 0, 0), 5e-8);
         Geom::GeometryShape(shapeOf(b)).slice(Viraz::Vector3<double>(1, 0, 0), 0.0);
       }},
      {"checkIntersection touching",
       [&](auto* a, auto* b) { EXPECT_TRUE(Geom::checkIntersection(shapeOf(a), shapeOf(b), false, true)); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Geom::ShapeBox* base = box(0);
    Geom::ShapeCylinder* tool = tangentCylinder();
    ASSERT_LE(largestTolerance(tool->Shape.get_value()), 1e-7);
    c.operate(base, tool);
    EXPECT_LE(largestTolerance(base->Shape.get_value()), 1e-7);
    EXPECT_LE(largestTolerance(tool->Shape.get_value()), 1e-7);
  }
}

// The fragments of overlapping boxes, of boxes that touch at a corner and of a box and a
// cylinder share their common faces, edges and points: gmsh reads from their BREP file the
// points, curves, surfaces and volumes that its own fragment of the same solids has.
TEST_F(BooleanTest, FragmentsShareTheirFacesAsGmshsFragmentsDo) {
  const std::string folder = femtest::freshFolder("fragments");
  auto* cylinder = dynamic_cast<Geom::ShapeFeature*>(fem->add_object("Geom::ShapeCylinder", "Cylinder"));
  ASSERT_NE(cylinder, nullptr);
  const QString firstBox = QStringLiteral("box:0,0,0,10,10,10");
  const struct {
    std::vector<Obj::ProjectObject*> operands;
    QStringList solids;
  } cases[] = {
      {{first, second}, {firstBox, QStringLiteral("box:5,5,5,10,10,10")}},
      {{first, box(10)}, {firstBox, QStringLiteral("box:10,10,10,10,10,10")}},
      {{first, cylinder}, {firstBox, QStringLiteral("cylinder:0,0,0,0,0,30,5")}},
      {{first, second, box(7)}, {firstBox, QStringLiteral("box:5,5,5,10,10,10"), QStringLiteral("box:7,7,7,10,10,10")}},
  };
  int n = 0;
  for (const auto& c : cases) {
    auto* fragments = add<Geom::MultiFragments>("Geom::MultiFragments");
    ASSERT_TRUE(fragments->multiFragments(c.operands));
    const std::string path = folder + "/fragments-" + std::to_string(n++) + ".brep";
    fragments->Shape.get_shape().write(path.c_str());
    QStringList arguments{QString::fromStdString(path)};
    arguments << c.solids;
    const QJsonObject counts = femtest::runPythonJson("gmsh_fragments.py", arguments);
    ASSERT_EQ(counts["fragment"].toArray().size(), 4) << path;
    EXPECT_EQ(counts["read"].toArray(), counts["fragment"].toArray()) << path;
  }
}

TEST_F(BooleanTest, MultiOperandInputCheckStorageAndRevert) {
  auto* group = dynamic_cast<shapetest::TestGeometryGroup*>(
      fem->add_object("shapetest::TestGeometryGroup", "Geometry"));
  shapetest::services().group = group;
  Geom::ShapeBox* third = box(20);
  auto* unite = add<Geom::MultiUnion>("Geom::MultiUnion");
  ASSERT_TRUE(unite->multiUnion({first, second, third}, 0.0));
  EXPECT_EQ(unite->check_input(), Interface::Valid);
  for (Geom::ShapeBox* operand : {first, second, third}) operand->suppress();
  EXPECT_EQ(unite->check_input(), Interface::Undefined);
  for (Geom::ShapeBox* operand : {first, second, third}) operand->unsuppress();

  const unsigned int id = unite->getObjectId();
  const std::vector<unsigned int> operandIds{first->getObjectId(), second->getObjectId(),
                                             third->getObjectId()};
  const std::string folder = femtest::freshFolder("multi-boolean-storage");
  const std::string file = folder + "/m.kvdb";
  ASSERT_TRUE(saveAs(file));
  EXPECT_TRUE(femtest::runTool("/usr/bin/h5dump", {"-n", QString::fromStdString(file)})
                  .out.find("/Obj" + std::to_string(id) + "/Obj" + std::to_string(operandIds[2])) !=
              std::string::npos);
  // The union writes no "Scale"; the fold features do.
  EXPECT_EQ(femtest::runTool("/usr/bin/h5dump", {"-A", QString::fromStdString(file)})
                .out.find("\"Scale\""),
            std::string::npos);

  ASSERT_TRUE(reopen(file));
  Obj::Project* again = Obj::Application::_pcSingleton->get_project("Fem");
  auto* reread = dynamic_cast<Geom::MultiUnion*>(again->get_object(id));
  ASSERT_NE(reread, nullptr);
  std::vector<unsigned int> ids;
  reread->getMemberIds(ids);
  EXPECT_EQ(ids, operandIds);
  for (Obj::ProjectObject* member : reread->Member.get_values())
    EXPECT_EQ(member->getParent(), reread);
  EXPECT_NEAR(femtest::volumeOf(reread->Shape.get_value()), 1875 + 1000, 1e-6);

  auto* groupAgain = dynamic_cast<shapetest::TestGeometryGroup*>(
      again->get_objects_of_type(shapetest::TestGeometryGroup::getClassTypeId())[0]);
  shapetest::services().group = groupAgain;
  reread->revertBoolean();
  EXPECT_EQ(groupAgain->Member.get_values().size(), 3u);
  for (Obj::ProjectObject* member : reread->Member.get_values())
    EXPECT_EQ(member->getParent(), groupAgain);
}

TEST_F(BooleanTest, FoldFeaturesStoreTheirScale) {
  auto* cut = add<Geom::MultiDiff>("Geom::MultiDiff");
  ASSERT_TRUE(cut->multiDiff({first, second}));
  const std::string folder = femtest::freshFolder("multi-boolean-scale");
  const std::string file = folder + "/s.kvdb";
  ASSERT_TRUE(saveAs(file));
  const std::string path = "/Tree/Proj" + std::to_string(fem->getProjectId()) + "/Obj" +
                           std::to_string(cut->getObjectId());
  const std::string dump =
      femtest::runTool("/usr/bin/h5dump", {"-a", QString::fromStdString(path + "/Scale"),
                                           QString::fromStdString(file)})
          .out;
  EXPECT_NE(dump.find("(0): 1"), std::string::npos) << dump;
  EXPECT_TRUE(QFileInfo(QString::fromStdString(folder + "/s/SHAPE/Geom" +
                                               std::to_string(cut->getObjectId()) + ".brep"))
                  .isFile());
}

// Features that cannot be made again (a boolean whose operand is gone, a surface whose sources
// are all gone) keep their shape in a shape file. When that file is there at the opening but
// cannot be read then (here cut short during the opening and whole again afterwards), the
// feature comes without its shape, and the next save must still keep the file, in place and
// under another name, so that the next opening reads the shape again: the save stored such a
// feature as one without a shape file, and the shape was gone for good.
TEST_F(BooleanTest, AKeptShapeFileThatCouldNotBeReadAtTheOpeningIsKeptBySaves) {
  const std::vector<KeptShape> kept = featuresThatCannotBeMadeAgain();
  const std::string folder = femtest::freshFolder("boolean-unread");
  const std::string file = folder + "/a.kvdb", elsewhere = folder + "/b.kvdb";
  ASSERT_TRUE(saveAs(file));
  std::vector<std::string> whole;
  for (const auto& k : kept) {
    const std::string brep = folder + "/a/SHAPE/Geom" + std::to_string(k.id) + ".brep";
    whole.push_back(femtest::fileText(brep));
    ASSERT_FALSE(whole.back().empty()) << k.id;
    femtest::writeText(brep, whole.back().substr(0, whole.back().size() / 2));
  }
  {
    femtest::ConsoleCapture console;
    ASSERT_TRUE(reopen(file));
    EXPECT_TRUE(console.anyErrorContains("cannot be read")) << console.transcript();
  }
  for (std::size_t i = 0; i < std::size(kept); ++i)
    femtest::writeText(folder + "/a/SHAPE/Geom" + std::to_string(kept[i].id) + ".brep", whole[i]);
  ASSERT_TRUE(saveAs(file));
  ASSERT_TRUE(saveAs(elsewhere));
  for (const std::string& saved : {file, elsewhere}) {
    SCOPED_TRACE(saved);
    femtest::ConsoleCapture console;
    ASSERT_TRUE(reopen(saved));
    for (const auto& k : kept) {
      auto* again = dynamic_cast<Geom::ShapeFeature*>(Obj::Application::_pcSingleton->get_project("Fem")->get_object(k.id));
      ASSERT_NE(again, nullptr) << k.id;
      ASSERT_FALSE(again->Shape.get_value().IsNull()) << k.id;
      EXPECT_NEAR(sizeOf(again->Shape.get_value(), k.solid), k.size, 1e-6) << k.id;
    }
    EXPECT_TRUE(console.errors.empty()) << console.transcript();
  }
}

// The same when the opening could not even look at the file (its folder may not be searched for
// the moment): such a feature came without its shape and remembered no file that holds it, so
// the next save stored it as one without a shape file, and once the folder opened again the
// reopened feature had no shape. A save while the file still cannot be looked at is refused,
// naming it; once the folder opens, the save keeps the file and the shape comes back.
TEST_F(BooleanTest, AKeptShapeFileThatCouldNotBeLookedAtTheOpeningIsKeptBySaves) {
  const std::vector<KeptShape> kept = featuresThatCannotBeMadeAgain();
  const int code = runOnASavedProjectUnprivileged("korvan-boolean-not-looked-at", [&](const std::string& model,
                                                                                     const std::string& closed) {
    // Opened, and saved, while the folder is closed; opened again once it is open.
    const auto shapesBack = [&]() -> int {
      femtest::ConsoleCapture console;
      if (!reopen(model)) return 7;
      if (!console.errors.empty()) return 8;
      for (const KeptShape& k : kept) {
        const auto* again =
            dynamic_cast<Geom::ShapeFeature*>(Obj::Application::_pcSingleton->get_project("Fem")->get_object(k.id));
        if (!again || again->Shape.get_value().IsNull() ||
            std::abs(sizeOf(again->Shape.get_value(), k.solid) - k.size) > 1e-6)
          return k.solid ? 9 : 10;
      }
      return 0;
    };
    if (::chmod(closed.c_str(), 0) != 0) return 1;
    {
      femtest::ConsoleCapture console;
      if (!reopen(model)) return 2;
      if (!console.anyErrorContains("cannot be looked at")) return 3;
    }
    bool saved = false;
    const std::string refusal = femtest::errorOf([&] { saved = saveAs(model); });
    const bool refused = !saved && refusal.find("cannot be looked at") != std::string::npos;
    if (::chmod(closed.c_str(), 0755) != 0) return 5;
    if (const int lost = shapesBack()) return lost;
    if (!saveAs(model)) return 6;
    if (const int lost = shapesBack()) return lost;
    return refused ? 0 : 4;
  });
  if (code == 50) GTEST_SKIP() << "the child cannot reach the project's folder";
  EXPECT_EQ(code, 0) << "1, 5: chmod; 2: open; 3: not told; 4: saved while closed; 6: save; 7, 8: reopen; "
                        "9: the boolean's shape lost; 10: the surface's";
}
