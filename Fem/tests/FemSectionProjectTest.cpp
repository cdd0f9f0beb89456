// The cross-section and coordinate-system container projects: their case sets in the case hub,
// their checks, their JSON summaries and their project-file groups.

#include <gtest/gtest.h>

#include <json/json.h>

#include "CAEConstants.h"
#include "CAESet.h"
#include "CCaeHub.h"
#include "Fem/CrossSectionData.h"
#include "Fem/ProjectCrossSection.h"
#include "ShapeFeatureSupport.h"

// The case model and the shape features declare the layer records each; this file sees the
// case model only.
namespace femstand {
void ensureFemModel();
}

namespace {

class FemSectionProjectTest : public shapetest::ShapeTest {
 protected:
  void SetUp() override {
    femstand::ensureFemModel();
    shapetest::ShapeTest::SetUp();
  }
  std::string scratch(const std::string& name) const {
    return femtest::freshFolder(std::string("fem-sections-") +
                                testing::UnitTest::GetInstance()->current_test_info()->name() + "-" + name);
  }
};

TEST_F(FemSectionProjectTest, SectionsReachTheCaseHubUnderTheirIds) {
  for (const bool coordinateSystems : {false, true}) {
    Fem::ProjectCrossSection* project =
        coordinateSystems ? newProject<Fem::ProjectCoordinateSystems>("Systems")
                          : newProject<Fem::ProjectCrossSection>("Sections");
    Json::Value empty;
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
    EXPECT_TRUE(project->collect_frontend_data());
    set = kvCAE::GetCaeHub()->getCAE(project->getProjectId());
    sections = dynamic_cast<kvCAE::CAECrossSections*>(set->getCAE(kvCAE::eCAEType(10)));
    ASSERT_TRUE(sections && sections->getCaeSection(b->getObjectId()));
    EXPECT_EQ(sections->getCaeSection(b->getObjectId())->getName(), "HEB 200 – flange");
    EXPECT_TRUE(project->check_all_objects());
    Json::Value summary;
    project->save_jsonDB(summary);
    EXPECT_EQ(summary["objects"]["object"].size(), 2u);
    EXPECT_EQ(summary["proj_tag"].asString(), "Material");
  }
  auto* systems = Obj::Application::_pcSingleton->get_project("Systems");
  ASSERT_TRUE(systems);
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
  EXPECT_EQ(Fem::crossSectionCheck(section), 3);
  Obj::ProjectObject* other = project->add_object("Fem::MaterialObject", "Other");
  EXPECT_EQ(Fem::crossSectionCheck(other), -1);

  const std::string file = scratch("sections") + "/model.kvdb";
  ASSERT_TRUE(saveAs(file));
  const unsigned int id = section->getObjectId();
  ASSERT_TRUE(reopen(file));
  auto* again = dynamic_cast<Fem::ProjectCrossSection*>(Obj::Application::_pcSingleton->get_project("Sections"));
  ASSERT_TRUE(again);
  ASSERT_TRUE(again->get_object(id));
  EXPECT_EQ(again->check_input(), 3);
  EXPECT_TRUE(again->check_all_objects());
}

}  // namespace
