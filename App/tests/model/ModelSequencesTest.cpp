// Sequences of operations on the object model: objects made, linked, grouped, moved between
// projects, removed and recomputed one after another, with the store, the links and what the
// observers heard checked after each step.

#include <algorithm>
#include <map>
#include <random>
#include <set>
#include <string>

#include "Application.h"
#include "DataPersistenceAttribute.h"
#include "ModelTestSupport.h"
#include "Project.h"
#include "ProjectObjectGroup.h"

using Obj::Application;
using Obj::Project;
using Obj::ProjectObject;
using Obj::ProjectObjectGroup;
using modeltest::TestRunObject;

namespace {

class ModelSequences : public modeltest::ModelTest {
 protected:
  void SetUp() override {
    ModelTest::SetUp();
    TestRunObject::runOrder.clear();
  }

  static Project* open(const char* name) { return Application::_pcSingleton->create_project(name, nullptr); }

  /// An object as the project-file reader recreates it, with its stored id.
  static TestRunObject* read(Project& project, unsigned int id, const char* label) {
    Obj::DataPersistenceAttribute record;
    record.setData(0, id, "modeltest::TestRunObject", label, 0, 0);
    return static_cast<TestRunObject*>(project.add_object(record));
  }
};

}  // namespace

// Objects read from two project files keep the ids stored there, so two open projects can hold
// the same id. An object moved between them must not take the place of the one already there.
TEST_F(ModelSequences, AMovedObjectWhoseIdIsTakenInTheTargetGetsAFreeOne) {
  Project* here = open("Here");
  Project* there = open("There");
  TestRunObject* stays = read(*here, 40, "Stays");
  TestRunObject* mover = read(*there, 40, "Mover");
  TestRunObject* other = read(*there, 41, "Other");
  mover->Input.set_value(other);

  ASSERT_EQ(here->move_object(mover, true), mover);
  EXPECT_EQ(here->get_num_objects(), 3u);
  EXPECT_EQ(here->get_object(40), stays);
  EXPECT_NE(mover->getObjectId(), 40u);
  EXPECT_EQ(here->get_object(mover->getObjectId()), mover);
  EXPECT_EQ(here->get_object(other->getObjectId()), other);
  EXPECT_EQ(mover->Input.get_value(), other);
  std::set<unsigned int> ids;
  for (ProjectObject* object : here->get_objects()) ids.insert(object->getObjectId());
  EXPECT_EQ(ids.size(), 3u);

  // Each is removed by its own id; the one first there is still whole.
  here->removeObject(mover->getObjectId());
  EXPECT_EQ(here->get_object(40), stays);
  EXPECT_STREQ(stays->Label.get_value(), "Stays");
  here->removeObject(40);
  EXPECT_EQ(here->get_num_objects(), 1u);
  EXPECT_EQ(there->get_num_objects(), 0u);
}
