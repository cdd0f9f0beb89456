// Bodies and the components folder: what they answer, and the folder's members given back
// after reading a project although they are stored at the project's level.

#include <gtest/gtest.h>

#include <json/json.h>

#include "Fem/FemBody.h"
#include "Fem/FemComponents.h"
#include "FemProjectSupport.h"

using femstand::FemTest;

namespace {

// Checks two Fem object types through a live project: each is created by its registered type name
// and cast to its class, then either questioned directly or saved, reopened and found again by id.
class FemComponentsTest : public FemTest {};

TEST_F(FemComponentsTest, BodiesAndComponentsAnswerAsPlainObjects) {
  auto* components = dynamic_cast<Fem::FemComponents*>(fem->add_object("Fem::FemComponents", "Components"));
  ASSERT_TRUE(components);
  EXPECT_TRUE(components->Member.get_values().empty());
  EXPECT_TRUE(components->Member.testStatus(Obj::Property::Hidden));
  EXPECT_EQ(components->check_input(), 0);
  EXPECT_EQ(components->execute(), Obj::ProjectObject::StdReturn);
  Json::Value record;
  components->save_jsonDB(record);
  EXPECT_EQ(record["class"].asString(), "Fem::FemComponents");

  auto* body = dynamic_cast<Fem::FemBody*>(fem->add_object("Fem::FemBody", "Body"));
  ASSERT_TRUE(body);
  EXPECT_EQ(body->check_input(), 0);
  // The query names the base type, so the body must be returned as a kind of shape feature. Taking
  // the last entry relies on the body being the newest object added.
  const auto features = fem->get_objects_of_type(Geom::ShapeFeature::getClassTypeId());
  ASSERT_FALSE(features.empty());
  EXPECT_STREQ(features.back()->getTypeId().get_name(), "Fem::FemBody");
  EXPECT_STREQ(features.back()->get_viewfeeder_name(), "FemGui::ViewFeederFemBody");
}

TEST_F(FemComponentsTest, MembersComeBackAfterReading) {
  auto* components = dynamic_cast<Fem::FemComponents*>(fem->add_object("Fem::FemComponents", "Components"));
  Fem::FemPart* a = addBox(fem, 1, 1, 1, "A");
  auto* body = dynamic_cast<Fem::FemBody*>(fem->add_object("Fem::FemBody", "Body"));
  // The body is listed first although the box was created before it, so members rebuilt in
  // creation order would fail the final comparison.
  components->Member.set_values({body, a});
  // Ids are noted before the reopen because the later comparison matches objects by id, not by
  // pointer.
  const std::vector<unsigned int> ids = {body->getObjectId(), a->getObjectId()};
  const unsigned int id = components->getObjectId();
  const std::string file = scratch("components") + "/model.kvdb";
  ASSERT_TRUE(saveAs(file));
  ASSERT_TRUE(reopen(file));
  auto* again = dynamic_cast<Fem::FemComponents*>(Obj::Application::_pcSingleton->get_project("Fem")->get_object(id));
  ASSERT_TRUE(again);
  std::vector<unsigned int> read;
  for (const Obj::ProjectObject* member : again->Member.get_values()) read.push_back(member->getObjectId());
  // Vector equality covers count and order: a lost, repeated or swapped member fails.
  EXPECT_EQ(read, ids);
}

}  // namespace
