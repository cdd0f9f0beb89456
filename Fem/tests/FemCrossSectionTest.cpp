// Cross-section objects: the default I beam of the current unit system, grading (suppressed,
// hollow sections, NaN), the outline face, unit-system changes through systems whose lengths
// are not in metres or millimetres, the project file with the length unit and hostile types, and
// what a beam part takes from its section.

#include <gtest/gtest.h>
#include <hdf5.h>

#include <BRepBuilderAPI_MakeEdge.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Edge.hxx>
#include <algorithm>
#include <json/json.h>
#include <limits>

#include "DataPersistenceAttribute.h"
#include "Fem/CrossSectionObject.h"
#include "Fem/ProjectCrossSection.h"
#include "FemProjectSupport.h"
#include "Geom/HostServices.h"
#include "MyCrossSection.h"
#include "UnitsHub.h"

using femstand::FemTest;

namespace {

class FemSectionTest : public FemTest {
 protected:
  void SetUp() override {
    FemTest::SetUp();
    saved = kvUnit::UnitsHub::_pcSingleton->systems;
    setSystem(7);
  }
  void TearDown() override {
    kvUnit::UnitsHub::_pcSingleton->systems = saved;
    FemTest::TearDown();
  }
  static void setSystem(int system) {
    kvUnit::UnitsHub::_pcSingleton->systems.system = static_cast<kvUnit::UnitSystemType>(system);
  }
  Fem::CrossSectionObject* newSection(const char* label = "Section") {
    return dynamic_cast<Fem::CrossSectionObject*>(fem->add_object("Fem::CrossSectionObject", label));
  }
  static std::vector<double> dims(const Fem::CrossSectionObject* s) {
    std::vector<double> values;
    s->getMyCrossSection()->getDimensionData(values);
    return values;
  }
  kvUnit::UnitSystemsDS saved;
};

TEST_F(FemSectionTest, DefaultIBeamGradesAndItsFace) {
  Fem::CrossSectionObject* section = newSection();
  ASSERT_TRUE(section);
  EXPECT_EQ(section->getMyCrossSection()->getBeamType(), kvNum::BEAM_I);
  EXPECT_EQ(dims(section), (std::vector<double>{10, 50, 10, 50, 40, 30, 6}));
  EXPECT_EQ(section->getMyCrossSection()->getLengthUnit(), "mm");
  EXPECT_STREQ(section->BeamType.get_value_asString(), "I Beam");
  EXPECT_EQ(section->getObjectState(), Interface::Valid);
  std::vector<double> values;
  ASSERT_TRUE(section->getCrossSectionData(values));
  ASSERT_EQ(values.size(), 8u);
  EXPECT_NEAR(values[0], 1500.0, 1e-9);

  const TopoDS_Shape face = section->createTopoDSFace();
  ASSERT_FALSE(face.IsNull());
  EXPECT_NEAR(femtest::areaOf(face), 1500.0, 1e-6);
  EXPECT_EQ(femtest::countOf(face, TopAbs_VERTEX), 12);

  section->getMyCrossSection()->setBeamType(kvNum::BEAM_HOLLOW_CIRCLE);
  EXPECT_EQ(section->BeamType.get_value(), 5);
  EXPECT_TRUE(section->createTopoDSFace().IsNull());
  section->getMyCrossSection()->setBeamType(kvNum::BEAM_NONE);
  EXPECT_EQ(section->BeamType.get_value(), 0);

  // A flange of no thickness makes no face: a message and a null shape.
  section->initMyCrossSection(kvNum::BEAM_I, "mm");
  section->getMyCrossSection()->setValue_h(0.0);
  femtest::ConsoleCapture console;
  EXPECT_TRUE(section->createTopoDSFace().IsNull());
  EXPECT_FALSE(console.errors.empty());
  EXPECT_EQ(section->getObjectState(), Interface::Error);

  Json::Value record;
  newSection()->save_jsonDB(record);
  EXPECT_EQ(record["class"].asString(), "Fem::CrossSectionObject");
  EXPECT_EQ(record.size(), 3u);
}

// An I beam whose web is as wide as its flanges (a solid bar) or wider (a cross) is a valid
// section with computed values: its outline is the face of that area, as for a narrow web.
TEST_F(FemSectionTest, AnIBeamWithAWebAsWideAsItsFlangesOrWiderHasItsOutline) {
  struct Case {
    double web;
    int vertices;
  };
  for (const Case c : {Case{50, 8}, Case{60, 12}, Case{200, 12}}) {
    Fem::CrossSectionObject* section = newSection();
    ASSERT_TRUE(section);
    section->getMyCrossSection()->setValue_b(c.web);
    EXPECT_EQ(section->getObjectState(), Interface::Valid) << c.web;
    std::vector<double> values;
    ASSERT_TRUE(section->getCrossSectionData(values));
    EXPECT_NEAR(values[0], 2 * 50 * 10 + c.web * 50, 1e-9);
    femtest::ConsoleCapture console;
    const TopoDS_Shape face = section->createTopoDSFace();
    ASSERT_FALSE(face.IsNull()) << c.web;
    EXPECT_TRUE(console.errors.empty()) << c.web;
    EXPECT_NEAR(femtest::areaOf(face), values[0], 1e-9 * values[0]) << c.web;
    EXPECT_EQ(femtest::countOf(face, TopAbs_VERTEX), c.vertices) << c.web;
  }
}

TEST_F(FemSectionTest, GradesOfSuppressedHollowAndNaNSections) {
  Fem::CrossSectionObject* section = newSection();
  section->initMyCrossSection(kvNum::BEAM_HOLLOW_CIRCLE, "mm");
  EXPECT_EQ(section->check_input(), Interface::Valid);
  section->getMyCrossSection()->setValue_d1(section->getMyCrossSection()->getValue_d());
  EXPECT_EQ(section->getObjectState(), Interface::Error);
  section->initMyCrossSection(kvNum::BEAM_HOLLOW_RECTANGLE, "mm");
  EXPECT_EQ(section->check_input(), Interface::Valid);
  section->getMyCrossSection()->setValue_b(section->getMyCrossSection()->getValue_bigB() + 1);
  EXPECT_EQ(section->getObjectState(), Interface::Error);
  // An angle's legs are t thick: a leg shorter than t has no shape (b + d < t, a negative area).
  section->initMyCrossSection(kvNum::BEAM_ANGLE, "mm");
  EXPECT_EQ(section->check_input(), Interface::Valid);
  section->getMyCrossSection()->setValue_t(section->getMyCrossSection()->getValue_b() + 1);
  EXPECT_EQ(section->getObjectState(), Interface::Error);
  section->getMyCrossSection()->setValue_t(section->getMyCrossSection()->getValue_b());
  EXPECT_EQ(section->getObjectState(), Interface::Valid) << "as thick as a leg is a plain bar";
  section->getMyCrossSection()->setValue_t(section->getMyCrossSection()->getValue_d() + 1);
  EXPECT_EQ(section->getObjectState(), Interface::Error);
  section->initMyCrossSection(kvNum::BEAM_I, "mm");
  section->getMyCrossSection()->setValue_t(std::numeric_limits<double>::quiet_NaN());
  EXPECT_EQ(section->getObjectState(), Interface::Error);
  section->suppress();
  EXPECT_EQ(section->check_input(), Interface::Suppressed);
  EXPECT_EQ(section->getObjectState(), Interface::Error);
}

TEST_F(FemSectionTest, AnUndefinedSectionFailsTheLibraryChecksButNotTheLibrary) {
  auto* library = newProject<Fem::ProjectCrossSection>("Sections");
  auto* section = dynamic_cast<Fem::CrossSectionObject*>(library->add_object("Fem::CrossSectionObject", "A"));
  ASSERT_TRUE(section);
  EXPECT_TRUE(library->check_all_objects());
  section->getMyCrossSection()->setBeamType(kvNum::BEAM_NONE);
  EXPECT_FALSE(library->check_all_objects());
  EXPECT_EQ(library->check_input(), 3);
}

TEST_F(FemSectionTest, UnitNamesAndSystemChangesThroughCentimetres) {
  EXPECT_EQ(Fem::CrossSectionObject::convertLengthUnitByName("MM"), 204);
  EXPECT_EQ(Fem::CrossSectionObject::convertLengthUnitByName("INCH"), 210);
  EXPECT_EQ(Fem::CrossSectionObject::convertLengthUnitByType(kvUnit::UnitType(207)), "-");
  EXPECT_EQ(Fem::CrossSectionObject::getLengthUnitBySystem(kvUnit::UnitSystemType(1)), "m");
  EXPECT_EQ(Fem::CrossSectionObject::getLengthUnitBySystem(kvUnit::UnitSystemType(7)), "mm");
  EXPECT_EQ(Fem::CrossSectionObject::getLengthUnitBySystem(kvUnit::UnitSystemType(4)), "in");

  Fem::CrossSectionObject* section = newSection();
  // Through every system: a length in the section's unit follows it, and back in SI the
  // flange width is 50 mm in metres.
  for (int system = 1; system <= 17; ++system) {
    kvUnit::UnitSystemsDS systems;
    systems.system = static_cast<kvUnit::UnitSystemType>(system);
    const QString text = Fem::CrossSectionObject::getLengthUnitBySystem(systems.system);
    section->onUnitsChanged(systems);
    if (text != "-") {
      EXPECT_EQ(section->getMyCrossSection()->getLengthUnit(), text) << system;
    }
  }
  kvUnit::UnitsHub::_pcSingleton->systems.system = kvUnit::UnitSystemType(12);
  kvUnit::UnitSystemsDS si;
  si.system = kvUnit::UnitSystemType(1);
  section->onUnitsChanged(si);
  EXPECT_EQ(section->getMyCrossSection()->getLengthUnit(), "m");
  EXPECT_NEAR(section->getMyCrossSection()->getValue_bigB(), 0.05, 1e-12);
}

TEST_F(FemSectionTest, EverySystemHasALengthTextAndAFailedConversionChangesNothing) {
  for (int system = 1; system <= 17; ++system)
    EXPECT_NE(Fem::CrossSectionObject::getLengthUnitBySystem(kvUnit::UnitSystemType(system)), "-") << system;

  // Dimensions in a unit the hub cannot convert from (a damaged or foreign file, a unit
  // outside the list), and a system that has no length unit: the section keeps its values and
  // its unit, and says so.
  struct Case {
    const char* unit;
    int system;
  };
  for (const Case& c : {Case{"-", 1}, Case{"furlong", 12}, Case{"mm", 0}, Case{"mm", 99}}) {
    Fem::CrossSectionObject* section = newSection();
    section->initMyCrossSection(kvNum::BEAM_RECTANGLE, c.unit);
    section->getMyCrossSection()->setValue_b(10.0);
    const std::vector<double> before = dims(section);
    kvUnit::UnitSystemsDS systems;
    systems.system = static_cast<kvUnit::UnitSystemType>(c.system);
    femtest::ConsoleCapture console;
    section->onUnitsChanged(systems);
    EXPECT_EQ(dims(section), before) << c.unit << " " << c.system;
    EXPECT_EQ(section->getMyCrossSection()->getLengthUnit(), c.unit) << c.system;
    bool warned = false;
    for (const std::string& w : console.warnings) warned = warned || w.find("no conversion") != std::string::npos;
    EXPECT_TRUE(warned) << c.unit << " " << c.system;
  }
}

TEST_F(FemSectionTest, StoredWithItsLengthUnitAndHostileTypesReadAsNone) {
  Fem::CrossSectionObject* metres = newSection("Metres");
  metres->initMyCrossSection(kvNum::BEAM_RECTANGLE, "m");
  metres->getMyCrossSection()->setValue_b(0.02);
  Fem::CrossSectionObject* millimetres = newSection("Millimetres");
  const unsigned int metresId = metres->getObjectId();
  const unsigned int millimetresId = millimetres->getObjectId();
  const std::string folder = scratch("sections");
  const std::string file = folder + "/model.kvdb";
  ASSERT_TRUE(saveAs(file));
  const std::string dump = femstand::h5dump(
      {"-a", QString::fromStdString("/Tree/Proj" + std::to_string(fem->getProjectId()) + "/Obj" +
                                    std::to_string(metresId) + "/LengthUnit"),
       QString::fromStdString(file)});
  EXPECT_NE(dump.find("\"m\""), std::string::npos) << dump;

  ASSERT_TRUE(reopen(file));
  Obj::Project* again = Obj::Application::_pcSingleton->get_project("Fem");
  auto* m = dynamic_cast<Fem::CrossSectionObject*>(again->get_object(metresId));
  auto* mm = dynamic_cast<Fem::CrossSectionObject*>(again->get_object(millimetresId));
  ASSERT_TRUE(m && mm);
  // In the current (millimetre) system, converted.
  EXPECT_EQ(m->getMyCrossSection()->getBeamType(), kvNum::BEAM_RECTANGLE);
  EXPECT_EQ(m->getMyCrossSection()->getLengthUnit(), "mm");
  EXPECT_NEAR(m->getMyCrossSection()->getValue_b(), 20.0, 1e-9);
  EXPECT_EQ(dims(mm), (std::vector<double>{10, 50, 10, 50, 40, 30, 6}));
  EXPECT_STREQ(m->BeamType.get_value_asString(), "Rectangle");

  // A type outside the eight shapes reads as none, with a warning, and grades Undefined.
  const std::string group = "/Tree/Proj" + std::to_string(again->getProjectId()) + "/Obj" + std::to_string(millimetresId);
  ASSERT_TRUE(saveAs(file));
  {
    const hid_t h5 = H5Fopen(file.c_str(), H5F_ACC_RDWR, H5P_DEFAULT);
    ASSERT_GE(h5, 0);
    H5Adelete_by_name(h5, group.c_str(), "Type", H5P_DEFAULT);
    const hid_t space = H5Screate(H5S_SCALAR);
    const hid_t attribute =
        H5Acreate_by_name(h5, group.c_str(), "Type", H5T_NATIVE_UINT32, space, H5P_DEFAULT, H5P_DEFAULT, H5P_DEFAULT);
    const unsigned int hostile = 99;
    EXPECT_GE(H5Awrite(attribute, H5T_NATIVE_UINT32, &hostile), 0);
    H5Aclose(attribute);
    H5Sclose(space);
    H5Fclose(h5);
  }
  femtest::ConsoleCapture console;
  ASSERT_TRUE(reopen(file));
  auto* hostile = dynamic_cast<Fem::CrossSectionObject*>(
      Obj::Application::_pcSingleton->get_project("Fem")->get_object(millimetresId));
  ASSERT_TRUE(hostile);
  EXPECT_EQ(hostile->getMyCrossSection()->getBeamType(), kvNum::BEAM_NONE);
  EXPECT_EQ(hostile->check_input(), Interface::Undefined);
  std::vector<double> values;
  EXPECT_FALSE(hostile->getCrossSectionData(values));
  EXPECT_TRUE(values.empty());
  bool warned = false;
  for (const std::string& w : console.warnings) warned = warned || w.find("beam type 99") != std::string::npos;
  EXPECT_TRUE(warned);
}

// A beam part of the FEM model takes its section values and its display profile from the
// cross-section object it names, through the FEM model's services.
TEST_F(FemSectionTest, ABeamPartTakesTheValuesAndOutlineOfItsCrossSection) {
  auto* library = newProject<Fem::ProjectCrossSection>("Sections");
  auto* section = dynamic_cast<Fem::CrossSectionObject*>(library->add_object("Fem::CrossSectionObject", "I"));
  ASSERT_TRUE(section);
  auto* part = dynamic_cast<Fem::FemPart*>(fem->add_object("Fem::FemPart", "Beam"));
  ASSERT_TRUE(part);
  ASSERT_EQ(part->CrossSection.get_valueId(), section->getObjectId());
  part->StructureType.set_value(kvMsh::MeshTopoBeam);
  part->Shape.set_value(BRepBuilderAPI_MakeEdge(gp_Pnt(0, 0, 0), gp_Pnt(100, 0, 0)).Edge());

  // The default I beam: A, Ixx, Iyy and J after the fixed orientation (0, 0, 1).
  std::vector<double> values;
  ASSERT_TRUE(part->getCrossSectionData(values));
  ASSERT_EQ(values.size(), 7u);
  const double expected[7] = {0, 0, 1, 1500, 1012500, 212500, 50000};
  for (int i = 0; i < 7; ++i) EXPECT_NEAR(values[i], expected[i], 1e-9 * std::max(1.0, expected[i])) << i;
  // The display shape is the section's outline swept along the edge.
  const TopoDS_Shape& display = part->PseudoShape.get_value();
  ASSERT_FALSE(display.IsNull());
  EXPECT_NEAR(femtest::volumeOf(display), 1500.0 * 100.0, 1e-6 * 150000.0);
  // A web wider than the flanges: the cross is swept as well.
  section->getMyCrossSection()->setValue_b(60);
  EXPECT_NEAR(femtest::volumeOf(part->PseudoShape.get_value()), 4000.0 * 100.0, 1e-6 * 400000.0);

  // A round bar has values but no outline; a section without a shape has neither.
  section->initMyCrossSection(kvNum::BEAM_ROUND_BAR, "mm");
  ASSERT_TRUE(part->getCrossSectionData(values));
  EXPECT_NEAR(values[3], 3.14159265 * 40 * 40 / 4, 1e-9);
  EXPECT_TRUE(Geom::HostServices::instance().crossSectionFace(*section).IsNull());
  section->getMyCrossSection()->setBeamType(kvNum::BEAM_NONE);
  EXPECT_FALSE(part->getCrossSectionData(values));
  EXPECT_TRUE(values.empty());
}

// The coordinate-system container is a project of the section library's kind; whichever of the
// two sorts first by name, a beam part lists, finds and keeps its section in the library.
TEST_F(FemSectionTest, ABeamPartTakesItsSectionFromTheLibraryNotTheCoordinateSystems) {
  auto* systems = newProject<Fem::ProjectCoordinateSystems>("Coordinate Systems");
  auto* library = newProject<Fem::ProjectCrossSection>("Cross Sections");
  auto* section = dynamic_cast<Fem::CrossSectionObject*>(library->add_object("Fem::CrossSectionObject", "I"));
  ASSERT_TRUE(section);
  // Projects read from files may share ids: a coordinate system under the section's id.
  Obj::DataPersistenceAttribute twin;
  twin.setData(1, section->getObjectId(), "Fem::FemCoordinateSystem", "Frame", 0, 0);
  Obj::ProjectObject* frame = systems->add_object(twin);
  ASSERT_TRUE(frame);
  auto* part = dynamic_cast<Fem::FemPart*>(fem->add_object("Fem::FemPart", "Beam"));
  ASSERT_TRUE(part);
  EXPECT_EQ(part->CrossSection.get_enum_ids(), std::vector<unsigned int>{section->getObjectId()});
  EXPECT_EQ(part->CrossSection.get_objects_of_type_name(), std::vector<std::string>{"I"});
  EXPECT_EQ(part->getCrossSectionObject(), section);
  std::vector<double> values;
  ASSERT_TRUE(part->getCrossSectionData(values));
  ASSERT_EQ(values.size(), 7u);
  EXPECT_NEAR(values[3], 1500.0, 1e-9);
  // A coordinate system going does not take the part's section choice of the same id with it;
  // the section going does.
  systems->removeObject(frame->getObjectId());
  EXPECT_EQ(part->CrossSection.get_valueId(), section->getObjectId());
  library->removeObject(section->getObjectId());
  EXPECT_EQ(part->CrossSection.get_valueId(), 0u);
}

// A beam part draws its section swept along its edge. The drawing follows the section: a
// dimension typed in the section editor, another shape, and a change of unit system (whichever
// of the two projects goes over to the new unit first) give the part the section as it now is.
TEST_F(FemSectionTest, ABeamPartsDisplayFollowsItsSectionsEditsAndUnits) {
  auto* library = newProject<Fem::ProjectCrossSection>("Sections");
  auto* section = dynamic_cast<Fem::CrossSectionObject*>(library->add_object("Fem::CrossSectionObject", "I"));
  ASSERT_TRUE(section);
  auto* part = dynamic_cast<Fem::FemPart*>(fem->add_object("Fem::FemPart", "Beam"));
  ASSERT_TRUE(part);
  ASSERT_EQ(part->CrossSection.get_valueId(), section->getObjectId());
  part->StructureType.set_value(kvMsh::MeshTopoBeam);
  part->Shape.set_value(BRepBuilderAPI_MakeEdge(gp_Pnt(0, 0, 0), gp_Pnt(100, 0, 0)).Edge());
  auto volume = [&] {
    const TopoDS_Shape& display = part->PseudoShape.get_value();
    return display.IsNull() ? 0.0 : femtest::volumeOf(display);
  };
  ASSERT_NEAR(volume(), 1500.0 * 100.0, 1e-6 * 150000.0);

  // The flange width typed in the editor: 2·60·10 + 10·50 = 1700 mm².
  section->getMyCrossSection()->setValue_bigB(60.0);
  EXPECT_NEAR(volume(), 1700.0 * 100.0, 1e-6 * 170000.0);
  // A web of 20 mm.
  section->getMyCrossSection()->setValue_b(20.0);
  EXPECT_NEAR(volume(), 1700.0 * 100.0 + 500.0 * 100.0, 1e-6 * 220000.0);
  section->getMyCrossSection()->setValue_b(10.0);
  // Another section put in place.
  kvNum::MyCrossSection wide;
  wide.initMyCrossSection(kvNum::BEAM_I, "mm");
  wide.setValue_bigB(80.0);
  section->setMyCrossSection(&wide);
  EXPECT_NEAR(volume(), 2100.0 * 100.0, 1e-6 * 210000.0);
  section->getMyCrossSection()->setValue_bigB(60.0);

  // Over to SI: the edge is 0.1 m long and the section 1700 mm² = 1.7e-3 m², in either order.
  for (const bool sectionsFirst : {false, true}) {
    SCOPED_TRACE(sectionsFirst ? "sections first" : "model first");
    for (int system : {1, 7}) {
      setSystem(system);
      const kvUnit::UnitSystemsDS& systems = kvUnit::UnitsHub::_pcSingleton->systems;
      if (sectionsFirst) library->onUnitsChanged(systems);
      fem->onUnitsChanged(systems);
      if (!sectionsFirst) library->onUnitsChanged(systems);
      const double expected = system == 1 ? 1.7e-3 * 0.1 : 1700.0 * 100.0;
      EXPECT_NEAR(volume(), expected, 1e-6 * expected) << system;
    }
  }
}

// The property editor lists a part's section choices afresh each time it opens and shows the
// entry at the choice's position: the position follows the chosen section, read back before
// its library (the FEM model comes first in the file) or moved up by the removal of a section
// listed before it.
TEST_F(FemSectionTest, APartShowsTheSectionItChoseOnceItsChoicesAreListedAgain) {
  auto* library = newProject<Fem::ProjectCrossSection>("Sections");
  std::vector<unsigned int> ids;
  for (const char* label : {"S1", "S2", "S3"})
    ids.push_back(library->add_object("Fem::CrossSectionObject", label)->getObjectId());
  auto* part = dynamic_cast<Fem::FemPart*>(fem->add_object("Fem::FemPart", "Beam"));
  ASSERT_TRUE(part);
  part->CrossSection.set_valueId(ids[2]);
  ASSERT_STREQ(part->CrossSection.get_value_asString(), "S3");
  const unsigned int id = part->getObjectId();
  const std::string file = scratch("listed") + "/beam.kvdb";
  ASSERT_TRUE(saveAs(file));
  ASSERT_TRUE(reopen(file));
  auto* read = dynamic_cast<Fem::FemPart*>(Obj::Application::_pcSingleton->get_project("Fem")->get_object(id));
  ASSERT_TRUE(read);
  ASSERT_EQ(read->CrossSection.get_valueId(), ids[2]);
  EXPECT_EQ(read->CrossSection.get_objects_of_type_name(), (std::vector<std::string>{"S1", "S2", "S3"}));
  ASSERT_NE(read->CrossSection.get_value_asString(), nullptr);
  EXPECT_STREQ(read->CrossSection.get_value_asString(), "S3");
  EXPECT_EQ(read->CrossSection.get_value(), 2);

  read->CrossSection.set_valueId(ids[1]);
  Obj::Application::_pcSingleton->get_project("Sections")->removeObject(ids[0]);
  EXPECT_EQ(read->CrossSection.get_objects_of_type_name(), (std::vector<std::string>{"S2", "S3"}));
  EXPECT_STREQ(read->CrossSection.get_value_asString(), "S2");
  EXPECT_EQ(read->CrossSection.get_valueId(), ids[1]);
}

// A project file whose FEM model comes before its section library: the beam part, read first,
// finds no section to draw; reading the section draws it, with the dimensions it was saved with.
TEST_F(FemSectionTest, AReopenedBeamPartDrawsItsSectionReadAfterIt) {
  auto* library = newProject<Fem::ProjectCrossSection>("Sections");
  auto* section = dynamic_cast<Fem::CrossSectionObject*>(library->add_object("Fem::CrossSectionObject", "I"));
  ASSERT_TRUE(section);
  auto* part = dynamic_cast<Fem::FemPart*>(fem->add_object("Fem::FemPart", "Beam"));
  ASSERT_TRUE(part);
  part->StructureType.set_value(kvMsh::MeshTopoBeam);
  part->Shape.set_value(BRepBuilderAPI_MakeEdge(gp_Pnt(0, 0, 0), gp_Pnt(100, 0, 0)).Edge());
  // An imported part: its shape goes to a file beside the project.
  part->Source.set_value("STEP");
  section->getMyCrossSection()->setValue_bigB(60.0);
  const unsigned int id = part->getObjectId();
  const std::string file = scratch("reopen") + "/beam.kvdb";
  ASSERT_TRUE(saveAs(file));
  ASSERT_TRUE(reopen(file));
  auto* again = Obj::Application::_pcSingleton->get_project("Fem");
  ASSERT_TRUE(again);
  auto* read = dynamic_cast<Fem::FemPart*>(again->get_object(id));
  ASSERT_TRUE(read);
  const TopoDS_Shape& display = read->PseudoShape.get_value();
  ASSERT_FALSE(display.IsNull());
  EXPECT_NEAR(femtest::volumeOf(display), 1700.0 * 100.0, 1e-6 * 170000.0);
  // Drawing what was stored is no change of the model.
  EXPECT_FALSE(again->getDirty());
}

// Editing a dimension of a section (what the section editor's panel does) is a change of the
// project: it has to be saved, as a change of the beam type has.
TEST_F(FemSectionTest, ADimensionEditMarksTheSectionAndItsProjectModified) {
  auto* library = newProject<Fem::ProjectCrossSection>("Sections");
  auto* section = dynamic_cast<Fem::CrossSectionObject*>(library->add_object("Fem::CrossSectionObject", "I"));
  ASSERT_TRUE(section);
  kvNum::MyCrossSection* s = section->getMyCrossSection();
  using Setter = void (kvNum::MyCrossSection::*)(double);
  for (Setter setter : {&kvNum::MyCrossSection::setValue_b, &kvNum::MyCrossSection::setValue_bigB,
                        &kvNum::MyCrossSection::setValue_h, &kvNum::MyCrossSection::setValue_bigH,
                        &kvNum::MyCrossSection::setValue_d, &kvNum::MyCrossSection::setValue_d1,
                        &kvNum::MyCrossSection::setValue_t}) {
    Obj::Application::_pcSingleton->setDirty(false);
    ASSERT_FALSE(library->getDirty());
    (s->*setter)(7.5);
    EXPECT_TRUE(section->getDirty());
    EXPECT_TRUE(library->getDirty());
    EXPECT_TRUE(Obj::Application::_pcSingleton->getDirty());
  }
  // Grading alone changes nothing that is stored.
  Obj::Application::_pcSingleton->setDirty(false);
  EXPECT_EQ(section->check_input(), Interface::Valid);
  EXPECT_FALSE(library->getDirty());
}

// The grade belongs to the shape as much as to its dimensions: the same seven values make a
// valid I beam and a hollow rectangle whose opening is wider than the tube.
TEST_F(FemSectionTest, AChangeOfShapeGradesTheSectionAgain) {
  Fem::CrossSectionObject* section = newSection();
  kvNum::MyCrossSection* s = section->getMyCrossSection();
  s->setValue_b(60.0);  // a web wider than the flanges: a cross
  ASSERT_EQ(section->getObjectState(), Interface::Valid);
  struct Step {
    kvNum::BeamType type;
    Interface::eKVObjectState state;
  };
  for (const Step& step : {Step{kvNum::BEAM_HOLLOW_RECTANGLE, Interface::Error}, Step{kvNum::BEAM_I, Interface::Valid},
                           Step{kvNum::BEAM_NONE, Interface::Undefined}, Step{kvNum::BEAM_T, Interface::Valid}}) {
    s->setBeamType(step.type);
    EXPECT_EQ(section->getObjectState(), step.state) << step.type;
  }
  // Read back from a file, a section is graded with the shape and the dimensions it was saved
  // with: an opening wider than its tube is an error, whatever the section held before.
  const unsigned int id = section->getObjectId();
  const std::string file = scratch("shape") + "/model.kvdb";
  ASSERT_TRUE(saveAs(file));
  femtest::ConsoleCapture console;
  ASSERT_TRUE(reopen(file));
  auto* again = dynamic_cast<Fem::CrossSectionObject*>(Obj::Application::_pcSingleton->get_project("Fem")->get_object(id));
  ASSERT_TRUE(again);
  EXPECT_EQ(again->getMyCrossSection()->getBeamType(), kvNum::BEAM_T);
  again->getMyCrossSection()->setBeamType(kvNum::BEAM_HOLLOW_RECTANGLE);
  ASSERT_EQ(again->getObjectState(), Interface::Error);
  ASSERT_TRUE(saveAs(file));
  ASSERT_TRUE(reopen(file));
  again = dynamic_cast<Fem::CrossSectionObject*>(Obj::Application::_pcSingleton->get_project("Fem")->get_object(id));
  ASSERT_TRUE(again);
  EXPECT_EQ(again->getMyCrossSection()->getValue_b(), 60.0);
  EXPECT_EQ(again->getObjectState(), Interface::Error);
  section = again;
  s = again->getMyCrossSection();
  s->setBeamType(kvNum::BEAM_I);
  ASSERT_EQ(section->getObjectState(), Interface::Valid);

  // A suppressed section keeps the state it had.
  section->suppress();
  s->setBeamType(kvNum::BEAM_HOLLOW_RECTANGLE);
  EXPECT_EQ(section->getObjectState(), Interface::Valid);
}

}  // namespace

namespace {

// A section of another shape put in place, by its type and unit or by a copy of another
// section, shows that shape as its "Beam Type", as one set through the section itself does.
TEST_F(FemSectionTest, TheShownBeamTypeFollowsASectionPutInPlace) {
  Fem::CrossSectionObject* section = newSection();
  ASSERT_STREQ(section->BeamType.get_value_asString(), "I Beam");
  section->initMyCrossSection(kvNum::BEAM_RECTANGLE, "mm");
  EXPECT_STREQ(section->BeamType.get_value_asString(), "Rectangle");
  kvNum::MyCrossSection tube;
  tube.initMyCrossSection(kvNum::BEAM_HOLLOW_CIRCLE, "mm");
  section->setMyCrossSection(&tube);
  EXPECT_EQ(section->getMyCrossSection()->getBeamType(), kvNum::BEAM_HOLLOW_CIRCLE);
  EXPECT_STREQ(section->BeamType.get_value_asString(), "Hollow Circle");
  section->initMyCrossSection(kvNum::BEAM_I, "mm");
  EXPECT_STREQ(section->BeamType.get_value_asString(), "I Beam");
}

}  // namespace
