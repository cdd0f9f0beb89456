// The cross-section and coordinate-system container projects: their case sets in the case hub,
// their checks, their JSON summaries and their project-file groups.

#include <gtest/gtest.h>

#include <json/json.h>

#include "CAEConstants.h"
#include "CAESet.h"
#include "CCaeHub.h"
#include "Fem/CrossSectionData.h"
#include "Fem/CrossSectionObject.h"
#include "Fem/ProjectCrossSection.h"
#include "FemTestSupport.h"
#include "MyCrossSection.h"
#include "ShapeFeatureSupport.h"

// The case model and the shape features declare the layer records each; this file sees the
// case model only.
namespace femstand {
// Runs cross-section and coordinate-system projects through their whole path: objects are added to
// a project, collected into the case hub, written as JSON, saved to a project file and read back
// after reopening. The fixture prepares the case model on top of the shape test's setup and names
// the scratch folders. In the hub a set is found by project id and a section by object id, and the
// same object ids find the sections again in the reopened file. Pointers are fetched anew after
// each collect or reopen, while names and ids carry over.
void ensureFemModel();
}

namespace {

class FemSectionProjectTest : public shapetest::ShapeTest {
 protected:
  // Overriding SetUp replaces the base version, so ShapeTest::SetUp has to be called here
  // explicitly, after the case model is in place.
  void SetUp() override {
    femstand::ensureFemModel();
    shapetest::ShapeTest::SetUp();
  }
  // The running case's name is part of the folder name, so two cases asking for the same name get
  // different folders; asking twice for one name within a case gives the same path.
  std::string scratch(const std::string& name) const {
    return femtest::freshFolder(std::string("fem-sections-") +
                                testing::UnitTest::GetInstance()->current_test_info()->name() + "-" + name);
  }
};

TEST_F(FemSectionProjectTest, SectionsReachTheCaseHubUnderTheirIds) {
  // The same checks run for both project classes through the base pointer. The first project stays
  // open while the second is filled, and each reaches its own set in the hub through its project
  // id.
  for (const bool coordinateSystems : {false, true}) {
    Fem::ProjectCrossSection* project =
        coordinateSystems ? newProject<Fem::ProjectCoordinateSystems>("Systems")
                          : newProject<Fem::ProjectCrossSection>("Sections");
    Json::Value empty;
    // A project without objects writes no "objects" content; isNull also holds for a key that is
    // absent.
    project->save_jsonDB(empty);
    EXPECT_TRUE(empty["objects"].isNull());
    Obj::ProjectObject* a = project->add_object("Fem::CrossSectionObject", "A");
    Obj::ProjectObject* b = project->add_object("Fem::CrossSectionObject", "B");
    ASSERT_TRUE(a && b);
    EXPECT_TRUE(project->collect_frontend_data());
    kvCAE::CAESet* set = kvCAE::GetCaeHub()->getCAE(project->getProjectId());
    ASSERT_TRUE(set);
    auto* sections = dynamic_cast<kvCAE::CAECrossSections*>(set->getCAE(kvCAE::eCAEType(10)));
    ASSERT_TRUE(sections);
    for (Obj::ProjectObject* object : {a, b}) {
      // The hub's key is the object id, while the section's own getId stays 0, so the two must not
      // be used for each other.
      kvCAE::CAECrossSection* section = sections->getCaeSection(object->getObjectId());
      ASSERT_TRUE(section) << object->getObjectId();
      // Each section goes under its object's label, which the case document names it by.
      EXPECT_EQ(section->getName(), object->Label.get_value());
      EXPECT_EQ(section->getId(), 0u);
      EXPECT_EQ(section->beamType, 1);
      EXPECT_DOUBLE_EQ(section->dimensions[1], 50.0);
    }
    Json::Value document;
    sections->write(document);
    ASSERT_EQ(document["cross_section"].size(), 2u);
    EXPECT_EQ(document["cross_section"][0]["section_name"].asString(), "A");
    EXPECT_EQ(document["cross_section"][1]["section_name"].asString(), "B");
    // A section renamed in the tree takes its new name into the next case.
    b->Label.set_value("HEB 200 – flange");
    // Names reach the hub only when the data is collected, so the rename needs a second collect.
    // The set and its sections are then looked up again rather than reached through the earlier
    // pointers. The dash in the label is not ASCII and has to come through unchanged.
    EXPECT_TRUE(project->collect_frontend_data());
    set = kvCAE::GetCaeHub()->getCAE(project->getProjectId());
    sections = dynamic_cast<kvCAE::CAECrossSections*>(set->getCAE(kvCAE::eCAEType(10)));
    ASSERT_TRUE(sections && sections->getCaeSection(b->getObjectId()));
    EXPECT_EQ(sections->getCaeSection(b->getObjectId())->getName(), "HEB 200 – flange");
    EXPECT_TRUE(project->check_all_objects());
    Json::Value summary;
    project->save_jsonDB(summary);
    EXPECT_EQ(summary["objects"]["object"].size(), 2u);
    // Both project classes write the same tag, so it does not tell sections from coordinate
    // systems.
    EXPECT_EQ(summary["proj_tag"].asString(), "Material");
  }
  auto* systems = Obj::Application::_pcSingleton->get_project("Systems");
  ASSERT_TRUE(systems);
  // The loop held this project as a ProjectCrossSection pointer; the type name shows that the
  // derived class was really created.
  EXPECT_STREQ(systems->getTypeId().get_name(), "Fem::ProjectCoordinateSystems");
  Fem::ProjectCoordinateSystems unnamed;
  EXPECT_EQ(unnamed.getInternalName(), "Coordinate Systems");
}

TEST_F(FemSectionProjectTest, SectionsAreCheckedAndReadBack) {
  auto* project = newProject<Fem::ProjectCrossSection>("Sections");
  Obj::ProjectObject* section = project->add_object("Fem::CrossSectionObject", "A");
  std::string name;
  int type = 0;
  std::vector<double> dimensions;
  ASSERT_TRUE(Fem::crossSectionCaseData(section, name, type, dimensions));
  EXPECT_EQ(name, "A");
  // A new section answers 3 and an object of another type -1, so the check can be called on any
  // object of the project.
  EXPECT_EQ(Fem::crossSectionCheck(section), 3);
  Obj::ProjectObject* other = project->add_object("Fem::MaterialObject", "Other");
  EXPECT_EQ(Fem::crossSectionCheck(other), -1);

  const std::string file = scratch("sections") + "/model.kvdb";
  ASSERT_TRUE(saveAs(file));
  // The id is taken before reopening, because the object behind the section pointer belongs to the
  // project as it was before.
  const unsigned int id = section->getObjectId();
  ASSERT_TRUE(reopen(file));
  auto* again = dynamic_cast<Fem::ProjectCrossSection*>(Obj::Application::_pcSingleton->get_project("Sections"));
  ASSERT_TRUE(again);
  ASSERT_TRUE(again->get_object(id));
  EXPECT_EQ(again->check_input(), 3);
  EXPECT_TRUE(again->check_all_objects());
}

// A library of every shape, with dimensions of many digits: h5py reads what the file holds, and
// the reopened library has each section's shape, dimensions and computed values whole.
TEST_F(FemSectionProjectTest, EveryShapeIsStoredAndReadBackWhole) {
  auto* project = newProject<Fem::ProjectCrossSection>("Sections");
  // Holds copies of what each section had before saving, so the comparisons need nothing from the
  // objects of the first project.
  struct Kept {
    unsigned int id;
    kvNum::BeamType type;
    std::vector<double> dims;
    std::vector<double> values;
    std::string shown;
    QString unit;
  };
  std::vector<Kept> kept;
  // The loop counts through the enumerators, so the shapes must have consecutive values with
  // BEAM_I first and BEAM_HOLLOW_CIRCLE last; a shape added outside that span would go untested.
  for (int type = kvNum::BEAM_I; type <= kvNum::BEAM_HOLLOW_CIRCLE; ++type) {
    auto* object = dynamic_cast<Fem::CrossSectionObject*>(
        project->add_object("Fem::CrossSectionObject", ("S" + std::to_string(type)).c_str()));
    ASSERT_TRUE(object);
    kvNum::MyCrossSection* section = object->getMyCrossSection();
    section->setBeamType(static_cast<kvNum::BeamType>(type));
    // Inner sizes inside the outer ones, thickness below the legs; no value a short decimal.
    const double k = 1.0 + type / 7.0;
    // The values are in the order b, BB, h, HH, d, d1, t. For type 1, k is 8/7, which gives b 3.43
    // below BB 16.16, h 0.76 below HH 6.69, and d1 37.80 below d 57.69. Only the first four grow
    // with k, so sections of different types also differ in size.
    section->setDimensionData({3.0 * k, 10.0 * std::sqrt(2.0) * k, 2.0 * k / 3.0, 41.0 * k / 7.0,
                               40.0 * std::cbrt(3.0), 30.0 * std::cbrt(2.0), 6.0 / 7.0});
    ASSERT_EQ(object->check_input(), Interface::Valid) << type;
    Kept entry{object->getObjectId(), section->getBeamType(), {}, {}, object->BeamType.get_value_asString(),
                section->getLengthUnit()};
    // Dimensions are read back from the section, not copied from the input, so the file is
    // compared with what the section really holds.
    section->getDimensionData(entry.dims);
    ASSERT_TRUE(object->getCrossSectionData(entry.values));
    kept.push_back(entry);
  }
  const std::string file = scratch("library") + "/model.kvdb";
  ASSERT_TRUE(saveAs(file));

  // Reading the file from Python first tells a value stored wrongly from one read wrongly: the
  // reopening below uses the program's own reader, which could hide an error made the same way in
  // both directions.
  const QJsonObject stored = femtest::runPythonJson("section_attributes.py", {QString::fromStdString(file)});
  ASSERT_EQ(stored.value("count").toInt(), static_cast<int>(kept.size())) << "sections that h5py found";
  const char* keys[] = {"b", "BB", "h", "HH", "d", "d1", "t"};
  for (const Kept& k : kept) {
    const QString at = QString::number(k.id) + "_";
    EXPECT_EQ(stored.value(at + "Type").toInt(), static_cast<int>(k.type)) << k.id;
    // Equality is exact, without tolerance, so a value rounded to fewer digits on its way through
    // the file fails here.
    for (int i = 0; i < 7; ++i) EXPECT_EQ(stored.value(at + keys[i]).toDouble(), k.dims[i]) << k.id << " " << keys[i];
    EXPECT_EQ(stored.value(at + "LengthUnit").toString(), k.unit) << k.id;
    EXPECT_EQ(stored.value(at + "Label").toString(), QString("S%1").arg(static_cast<int>(k.type))) << k.id;
  }

  ASSERT_TRUE(reopen(file));
  Obj::Project* again = Obj::Application::_pcSingleton->get_project("Sections");
  ASSERT_TRUE(again);
  for (const Kept& k : kept) {
    auto* object = dynamic_cast<Fem::CrossSectionObject*>(again->get_object(k.id));
    ASSERT_TRUE(object) << k.id;
    const kvNum::MyCrossSection* section = object->getMyCrossSection();
    EXPECT_EQ(section->getBeamType(), k.type);
    std::vector<double> dims, values;
    section->getDimensionData(dims);
    EXPECT_EQ(dims, k.dims) << k.type;
    EXPECT_EQ(section->getLengthUnit(), k.unit);
    EXPECT_EQ(object->BeamType.get_value_asString(), k.shown);
    EXPECT_EQ(object->check_input(), Interface::Valid) << k.type;
    ASSERT_TRUE(object->getCrossSectionData(values));
    EXPECT_EQ(values, k.values) << k.type;
  }
}

}  // namespace
