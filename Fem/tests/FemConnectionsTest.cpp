// The connections object: its contacts in the project file in their own order, its check, the
// detection distance of 1 mm in the current unit, the contact groups each solver gets (with
// names that cannot start a new card and ids that fit a group id), and the search's refusal
// without two parts.

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>
#include <json/json.h>
#include <tuple>

#include "Fem/FemConnections.h"
#include "Fem/FemContact.h"
#include "Fem/KeyObjectHooks.h"
#include "FemProjectSupport.h"
#include "MeshComponents.h"
#include "UnitsHub.h"

using femstand::FemTest;

namespace {

struct Group {
  int kind;
  int id;
  std::string name;
  std::vector<unsigned int> parts;
  std::vector<std::string> names;
  bool operator==(const Group& o) const {
    return std::tie(kind, id, name, parts, names) == std::tie(o.kind, o.id, o.name, o.parts, o.names);
  }
};

class FemConnectionsTest : public FemTest {
 protected:
  void SetUp() override {
    FemTest::SetUp();
    connections = dynamic_cast<Fem::FemConnections*>(fem->add_object("Fem::FemConnections", "Connections"));
    fem->setKeyObject(Obj::ConnectionsGroupType, connections);
    a = addBox(fem, 1, 1, 1, "A");
    b = addBox(fem, 1, 1, 1, "B");
    Fem::KeyObjectHooks::instance().addContactGroup =
        [this](Obj::Project&, int kind, int id, const std::string& name, const std::vector<Obj::ProjectObject*>& objects,
               const std::vector<std::string>& names) {
          Group g{kind, id, name, {}, names};
          for (const Obj::ProjectObject* o : objects) g.parts.push_back(o->getObjectId());
          groups.push_back(g);
        };
  }
  void TearDown() override {
    Fem::KeyObjectHooks::instance().addContactGroup = nullptr;
    FemTest::TearDown();
  }
  Fem::FemContact* addContact(const char* label, long type = 0) {
    auto* contact = dynamic_cast<Fem::FemContact*>(fem->add_object("Fem::FemContact", label));
    contact->ContactType.set_value(type);
    contact->MasterGeometry.set_value(a, "Face2");
    contact->TargetGeometry.set_value(b, "Face1");
    connections->addObject(contact);
    return contact;
  }

  Fem::FemConnections* connections = nullptr;
  Fem::FemPart* a = nullptr;
  Fem::FemPart* b = nullptr;
  std::vector<Group> groups;
};

TEST_F(FemConnectionsTest, ContactsComeBackInTheirOwnOrder) {
  std::vector<Fem::FemContact*> contacts;
  for (const char* label : {"C1", "C2", "C3"}) contacts.push_back(addContact(label));
  // Their own order, not the order of their ids.
  connections->Member.set_values({contacts[2], contacts[0], contacts[1]});
  const std::vector<unsigned int> order = {contacts[2]->getObjectId(), contacts[0]->getObjectId(),
                                           contacts[1]->getObjectId()};
  const unsigned int id = connections->getObjectId();
  const std::string file = scratch("connections") + "/model.kvdb";
  ASSERT_TRUE(saveAs(file));
  const std::string tree = femstand::h5dump({"-n", QString::fromStdString(file)});
  const std::string own = "/Tree/Proj" + std::to_string(fem->getProjectId()) + "/Obj" + std::to_string(id);
  for (unsigned int contact : order) EXPECT_NE(tree.find(own + "/Obj" + std::to_string(contact) + "\n"), std::string::npos);
  ASSERT_TRUE(reopen(file));
  auto* project = dynamic_cast<Fem::ProjectFem*>(Obj::Application::_pcSingleton->get_project("Fem"));
  ASSERT_TRUE(project);
  auto* again = dynamic_cast<Fem::FemConnections*>(project->getConnections());
  ASSERT_TRUE(again);
  std::vector<unsigned int> ids;
  for (Obj::ProjectObject* member : again->Member.get_values()) {
    ids.push_back(member->getObjectId());
    EXPECT_EQ(member->getParent(), again);
  }
  EXPECT_EQ(ids, order);
  auto* first = dynamic_cast<Fem::FemContact*>(again->Member.get_values()[0]);
  ASSERT_TRUE(first && !first->MasterGeometry.objects.empty());
  EXPECT_TRUE(first->MasterGeometry.objects[0]);
}

TEST_F(FemConnectionsTest, CheckSummarisesTheContacts) {
  Fem::FemContact* only = addContact("Only");
  only->suppress();
  EXPECT_EQ(connections->check_input(), Interface::Valid);
  addContact("Valid");
  auto* undefined = dynamic_cast<Fem::FemContact*>(fem->add_object("Fem::FemContact", "Empty"));
  connections->addObject(undefined);
  EXPECT_EQ(connections->check_input(), Interface::Undefined);
  EXPECT_EQ(connections->getContacts().size(), 2u);
}

// Removing a part that a contact side names leaves that side empty, and the contact and the
// connections are graded so at once: the solve's check of the connections state refuses them
// instead of writing a contact pair without a side.
TEST_F(FemConnectionsTest, RemovingAPartOfAContactSideGradesTheConnectionsAgain) {
  for (const bool removeMaster : {true, false}) {
    SCOPED_TRACE(removeMaster ? "master part removed" : "target part removed");
    if (!a) a = addBox(fem, 1, 1, 1, "A");
    if (!b) b = addBox(fem, 1, 1, 1, "B");
    Fem::FemContact* contact = addContact(removeMaster ? "TieA" : "TieB");
    fem->check_input();
    ASSERT_EQ(contact->getObjectState(), Interface::Valid);
    ASSERT_EQ(connections->getObjectState(), Interface::Valid);
    Fem::FemPart*& gone = removeMaster ? a : b;
    fem->removeObject(gone->getObjectId());
    gone = nullptr;
    EXPECT_TRUE((removeMaster ? contact->MasterGeometry : contact->TargetGeometry).objects.empty());
    EXPECT_EQ(contact->getObjectState(), Interface::Undefined);
    EXPECT_EQ(connections->getObjectState(), Interface::Undefined);
    contact->suppress();
  }
}

TEST_F(FemConnectionsTest, DetectionDistanceIsOneMillimetreInTheCurrentUnit) {
  kvUnit::UnitsHub* hub = kvUnit::UnitsHub::_pcSingleton;
  const kvUnit::UnitSystemsDS saved = hub->systems;
  for (const auto& [system, expected] : {std::pair<int, double>{7, 1.0}, {1, 0.001}}) {
    hub->systems.system = static_cast<kvUnit::UnitSystemType>(system);
    Fem::FemConnections made;
    EXPECT_NEAR(made.ContactDetectionDistance.get_value(), expected, 1e-15) << system;
  }
  hub->systems = saved;
}

TEST_F(FemConnectionsTest, ContactGroupsBySolver) {
  Fem::FemContact* bonded = addContact("Tie\n*STEP\x7f", 0);
  Fem::FemContact* frictional = addContact("Slide", 2);
  EXPECT_EQ(Fem::FemConnections::groupName("Tie\n*STEP\x7f\r"), "Tie*STEP");
  const std::string tie = Fem::FemConnections::groupName(bonded->Label.get_value());
  EXPECT_EQ(tie.find('\n'), std::string::npos);
  const int bid = static_cast<int>(bonded->getObjectId());
  const int fid = static_cast<int>(frictional->getObjectId());
  const unsigned int aid = a->getObjectId(), bidPart = b->getObjectId();
  struct Case {
    int solver;
    std::vector<Group> expected;
  };
  const std::vector<Case> cases = {
      {15, {{1, bid, tie, {bidPart}, {"Face1"}}, {2, -bid, tie, {aid}, {"Face2"}},
            {1, fid, "Slide", {bidPart}, {"Face1"}}, {2, -fid, "Slide", {aid}, {"Face2"}}}},
      // The Abaqus deck names the surfaces of its ties and contact pairs as the CalculiX deck does.
      {8, {{1, bid, tie, {bidPart}, {"Face1"}}, {2, -bid, tie, {aid}, {"Face2"}},
           {1, fid, "Slide", {bidPart}, {"Face1"}}, {2, -fid, "Slide", {aid}, {"Face2"}}}},
      {2, {{6, bid, tie, {bidPart}, {"Face1"}}, {7, -bid, tie, {aid}, {"Face2"}},
           {1, fid, "Slide", {bidPart}, {"Face1"}}, {2, -fid, "Slide", {aid}, {"Face2"}}}},
      {5, {}},
      {9, {}}};
  for (const Case& c : cases) {
    groups.clear();
    connections->setupContactMesh(c.solver);
    EXPECT_EQ(groups, c.expected) << c.solver;
  }
  // A contact whose id cannot be a group id gets no group.
  frictional->setObjectIdNoEvent(static_cast<unsigned int>(INT_MAX) + 1u);
  groups.clear();
  femtest::ConsoleCapture console;
  connections->setupContactMesh(15);
  EXPECT_EQ(groups.size(), 2u);
  EXPECT_FALSE(console.warnings.empty());
  frictional->setObjectIdNoEvent(static_cast<unsigned int>(fid));
}

// A contact turned into a self contact keeps its master and target selections (a change back
// takes them up again), but its sides are its bodies: no solver gets groups of the old sides,
// and a face that the old master names and its part no longer has stops no solve.
TEST_F(FemConnectionsTest, ASelfContactsOldSidesReachNoSolver) {
  Fem::FemContact* self = addContact("Self", 0);
  self->MasterGeometry.set_value(a, "Face9");
  self->ContactType.set_value(3L);
  self->BodyGeometry.set_value(a, "Body1");
  for (int solver : {2, 3, 4, 6, 8, 12, 15, 16}) {
    groups.clear();
    connections->setupContactMesh(solver);
    EXPECT_TRUE(groups.empty()) << solver;
    EXPECT_EQ(connections->contactOnLostEntity(solver), "") << solver;
  }
  // Bonded again, its master is a side again.
  self->ContactType.set_value(0L);
  groups.clear();
  connections->setupContactMesh(15);
  EXPECT_EQ(groups.size(), 2u);
  EXPECT_NE(connections->contactOnLostEntity(15).find("Face9"), std::string::npos);
}

TEST_F(FemConnectionsTest, SearchNeedsTwoActiveParts) {
  b->suppress();
  femtest::ConsoleCapture console;
  EXPECT_FALSE(connections->SearchContacts());
  bool warned = false;
  for (const std::string& w : console.warnings) warned = warned || w == "No enough geometries for contact search.\n";
  EXPECT_TRUE(warned);
  EXPECT_TRUE(connections->Member.get_values().empty());
  Json::Value record;
  connections->save_jsonDB(record);
  EXPECT_EQ(record["class"].asString(), "Fem::FemConnections");
}

}  // namespace

namespace {

// No pair lies nearer than a detection distance that is not positive, nor within an angle that
// is not: such a search is refused with a word on the settings, not run to "No contact pairs
// found.".
TEST_F(FemConnectionsTest, ASearchWithoutAPositiveDistanceAndAngleIsRefused) {
  kvMsh::MeshComponents components;
  auto& hooks = Fem::KeyObjectHooks::instance();
  const auto kept = hooks.meshComponents;
  hooks.meshComponents = [&](Obj::ProjectObject&) -> void* { return &components; };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double degrees = connections->ContactDetectionAngle.unit == kvUnit::UnitType(301) ? M_PI / 180.0 : 1.0;
  struct Case {
    double distance, angle;
    bool searched;
  };
  for (const Case& c : {Case{1.0, 35.0, true}, Case{0.0, 35.0, false}, Case{-1.0, 35.0, false},
                        Case{nan, 35.0, false}, Case{1.0, 0.0, false}, Case{1.0, -5.0, false},
                        Case{1.0, nan, false}}) {
    SCOPED_TRACE(std::to_string(c.distance) + ", " + std::to_string(c.angle));
    connections->ContactDetectionDistance.set_value(c.distance);
    connections->ContactDetectionAngle.set_value(c.angle * degrees);
    femtest::ConsoleCapture console;
    EXPECT_EQ(connections->SearchContacts(), c.searched);
    EXPECT_EQ(console.errors.empty(), c.searched);
    EXPECT_TRUE(connections->Member.get_values().empty());
  }
  hooks.meshComponents = kept;
}

// A detection angle given in radians goes to the search in degrees by the full value of pi:
// pi/6 is 30 degrees and pi is 180, not 30.000001 and 180.000003.
TEST_F(FemConnectionsTest, ARadianDetectionAngleIsSearchedInExactDegrees) {
  kvMsh::MeshComponents components;
  auto& hooks = Fem::KeyObjectHooks::instance();
  const auto kept = hooks.meshComponents;
  hooks.meshComponents = [&](Obj::ProjectObject&) -> void* { return &components; };
  connections->ContactDetectionDistance.set_value(1.0);
  connections->ContactDetectionAngle.unit = kvUnit::UnitType(301);
  for (const auto& [radians, shown] :
       {std::pair<double, const char*>{M_PI / 6.0, "30.000000"}, {M_PI / 4.0, "45.000000"},
        {M_PI, "180.000000"}, {2.0 * M_PI / 3.0, "120.000000"}}) {
    SCOPED_TRACE(shown);
    connections->ContactDetectionAngle.set_value(radians);
    femtest::ConsoleCapture console;
    EXPECT_TRUE(connections->SearchContacts());
    const std::string expected = std::string("Detection distance: 1.000000, detection angle: ") + shown + ".\n";
    EXPECT_NE(std::find(console.messages.begin(), console.messages.end(), expected), console.messages.end())
        << (console.messages.empty() ? std::string("no message") : console.messages.front());
  }
  hooks.meshComponents = kept;
}

}  // namespace
