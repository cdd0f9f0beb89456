// Contact pairs: visibility by type, the input check (self contact, bonded OpenRadioss masters
// that must be surfaces, suppression), swapping the sides, settings that make a solved
// solution obsolete, and the project file with every stored selection read back.

#include <gtest/gtest.h>

#include <functional>

#include <json/json.h>

#include "Fem/FemContact.h"
#include "Fem/KeyObjectHooks.h"
#include "FemProjectSupport.h"

using femstand::FemTest;

namespace {

// Checks how a contact's type, its selections and the solver in use decide which properties it
// shows and how it is graded. The tests share two boxes and one contact between them, made afresh
// in SetUp. The solver comes from a process-wide hook that SetUp points at a fixture member, so a
// test changes solver by assigning that member. The storage tests save the project, reopen it and
// look the contact up again by its id. Missing parts are entered as bare ids, because the ordinary
// setters take an object.
class FemContactTest : public FemTest {
 protected:
  void SetUp() override {
    FemTest::SetUp();
    // The lambda captures this and reads solverType at the time of the call, so an assignment in
    // the middle of a test reaches the next check_input.
    Fem::KeyObjectHooks::instance().getSolverType = [this](Obj::ProjectObject&, int& type) {
      type = solverType;
      return true;
    };
    a = addBox(fem, 1, 1, 1, "A");
    b = addBox(fem, 1, 1, 1, "B");
    contact = dynamic_cast<Fem::FemContact*>(fem->add_object("Fem::FemContact", "Contact"));
  }
  void TearDown() override {
    // The hook outlives the fixture. Left in place, it would hold a dangling this when the next
    // test runs.
    Fem::KeyObjectHooks::instance().getSolverType = nullptr;
    FemTest::TearDown();
  }
  static bool shown(const Obj::Property& p) { return !p.testStatus(Obj::Property::Hidden); }

  int solverType = 2;
  Fem::FemPart* a = nullptr;
  Fem::FemPart* b = nullptr;
  Fem::FemContact* contact = nullptr;
};

TEST_F(FemContactTest, VisibilityAndChecksFollowTheType) {
  ASSERT_TRUE(contact);
  EXPECT_TRUE(shown(contact->MasterGeometry) && shown(contact->TargetGeometry));
  EXPECT_FALSE(shown(contact->BodyGeometry) || shown(contact->Formulation) || shown(contact->Scale));
  // Neither side has been chosen yet, so the contact is undefined rather than in error.
  EXPECT_EQ(contact->check_input(), Interface::Undefined);
  EXPECT_EQ(contact->getObjectState(), Interface::Undefined);

  // Index 3 is self contact: one body selection takes the place of the master and target sides.
  contact->ContactType.set_value(3L);
  EXPECT_TRUE(shown(contact->BodyGeometry) && shown(contact->FrictionCoefficient) &&
              shown(contact->TangentialDirectionPenalty));
  EXPECT_FALSE(shown(contact->MasterGeometry) || shown(contact->TargetGeometry));
  contact->BodyGeometry.set_value(a, "Body1");
  EXPECT_EQ(contact->check_input(), Interface::Valid);
  // The property holds a zero-based index and the getter answers one higher: 3 gives 4.
  EXPECT_EQ(contact->getContactType(), 4);

  contact->ContactType.set_value(0L);
  // An edge as master of a bonded contact (index 0) depends on the solver: accepted while
  // solverType is 2, an error once it is 4. The selections stay the same between the two checks.
  contact->MasterGeometry.set_value(a, "Edge1");
  contact->TargetGeometry.set_value(b, "Face2");
  EXPECT_EQ(contact->check_input(), Interface::Valid);  // FrontISTR
  solverType = 4;
  {
    femtest::ConsoleCapture console;
    EXPECT_EQ(contact->check_input(), Interface::Error);
    EXPECT_TRUE(console.anyErrorContains("Master geometry must be a surface for the bonded contact in \"Contact\""));
  }
  contact->MasterGeometry.set_value(a, "Face1");
  EXPECT_EQ(contact->check_input(), Interface::Valid);
  // Suppression takes precedence over the grade: the sides are still the ones that were Valid just
  // before.
  contact->suppress();
  EXPECT_EQ(contact->check_input(), Interface::Suppressed);

  contact->ContactType.set_value(2L);
  contact->Formulation.set_value(2L);
  EXPECT_EQ(contact->getContactType(), 3);
  EXPECT_EQ(contact->getFormulation(), 3);
  // 9 lies outside the list of types. The getter answers 0 for it, not 10, and 0 is a value that
  // no valid index gives, since those start at 1.
  contact->ContactType.set_value_no_event(9L);
  EXPECT_EQ(contact->getContactType(), 0);
}

TEST_F(FemContactTest, SwitchingMovesTheSides) {
  // With both sides empty the swap has nothing to move and must leave them empty.
  contact->SwitchContact();
  EXPECT_TRUE(contact->MasterGeometry.objects.empty() && contact->TargetGeometry.objects.empty());
  // With only the master filled, a swap that merely copied would leave Face3 on both sides, hence
  // the check that the master is empty afterwards.
  contact->MasterGeometry.set_value(a, "Face3");
  contact->SwitchContact();
  EXPECT_TRUE(contact->MasterGeometry.objects.empty());
  // The size is asserted first because the next lines index element 0 of both lists.
  ASSERT_EQ(contact->TargetGeometry.objects.size(), 1u);
  EXPECT_EQ(contact->TargetGeometry.objects[0], a);
  EXPECT_EQ(contact->TargetGeometry.names[0], "Face3");
}

TEST_F(FemContactTest, EverySettingOfTheCaseMakesASolvedSolutionObsolete) {
  struct Change {
    const char* what;
    std::function<void()> apply;
  };
  // The lambdas only run inside the loop. The contact keeps its initial type, under which Body
  // Geometry and Formulation are hidden, so a change to a hidden setting counts as well.
  const std::vector<Change> changes = {
      {"Friction Coefficient", [this] { contact->FrictionCoefficient.set_value(0.3); }},
      {"Body Geometry", [this] { contact->BodyGeometry.set_value(b, "Body1"); }},
      {"Formulation", [this] { contact->Formulation.set_value(1L); }},
      {"Finite Sliding", [this] { contact->FiniteSliding.set_value(true); }},
      {"Master Geometry", [this] { contact->MasterGeometry.set_value(a, "Face1"); }}};
  for (const Change& change : changes) {
    // The states are set again in each round. Otherwise the first change would leave the solution
    // Obsolete with solved state 2, and the later rounds would pass even if their change did
    // nothing.
    mesh->setObjectState(Interface::Valid);
    solution->setObjectState(Interface::Valid);
    solution->SetSolvedState(28);
    change.apply();
    EXPECT_EQ(solution->getObjectState(), Interface::Obsolete) << change.what;
    EXPECT_EQ(solution->getSolvedState(), 2) << change.what;
  }
}

TEST_F(FemContactTest, EveryStoredSelectionIsReadBack) {
  contact->MasterGeometry.set_value(a, "Face1");
  contact->TargetGeometry.set_value(b, "Face6");
  // Body7 is given on purpose: body names are not kept as typed, and both entries are expected
  // back as Body1.
  contact->BodyGeometry.set_values({a, b}, {"Body1", "Body7"});
  contact->FrictionCoefficient.set_value(0.25);
  contact->Formulation.set_value(1L);
  // The ids are noted before the reopening, because afterwards the objects are looked up by id and
  // not through the fixture's pointers.
  const unsigned int id = contact->getObjectId();
  const unsigned int aId = a->getObjectId();
  const unsigned int bId = b->getObjectId();
  const std::string file = scratch("contact") + "/model.kvdb";
  ASSERT_TRUE(saveAs(file));
  const std::string dump = femstand::h5dump(
      {"-A", "-g",
       QString::fromStdString("/Tree/Proj" + std::to_string(fem->getProjectId()) + "/Obj" + std::to_string(id)),
       QString::fromStdString(file)});
  // The self contact has the single attribute SelfGeometry, whereas master and target have an
  // Objects and an Entities attribute each. The quotes in the searched text make it match whole
  // names only.
  for (const char* name : {"MasterObjects", "MasterEntities", "TargetObjects", "TargetEntities", "SelfGeometry",
                           "ContactType", "FrictionCoefficient", "Formulation", "FiniteSliding",
                           "NormalDirectionTolerance", "TangentialDirectionPenalty"})
    EXPECT_NE(dump.find(std::string("ATTRIBUTE \"") + name + "\""), std::string::npos) << name;
  ASSERT_TRUE(reopen(file));
  auto* again = dynamic_cast<Fem::FemContact*>(Obj::Application::_pcSingleton->get_project("Fem")->get_object(id));
  ASSERT_TRUE(again);
  EXPECT_EQ(again->MasterGeometry.get_valueIds(), std::vector<unsigned int>{aId});
  EXPECT_EQ(again->TargetGeometry.names, std::vector<std::string>{"Face6"});
  EXPECT_EQ(again->BodyGeometry.get_valueIds(), (std::vector<unsigned int>{aId, bId}));
  EXPECT_EQ(again->BodyGeometry.names, (std::vector<std::string>{"Body1", "Body1"}));
  EXPECT_DOUBLE_EQ(again->FrictionCoefficient.get_value(), 0.25);
  // The stored index 1 comes back as 2 through the one-based getter.
  EXPECT_EQ(again->getFormulation(), 2);
  Json::Value record;
  again->save_jsonDB(record);
  // Indexing a non-const Json::Value adds a member that is absent, so the value is compared too;
  // the count of three alone would not show that obj_id had been written.
  EXPECT_EQ(record["obj_id"].asUInt(), id);
  EXPECT_EQ(record.size(), 3u);
}

}  // namespace

namespace {

// A side that names a part no longer in the project (a file written after the part went, or
// ids handed over by the contact search) keeps its other entries, each with its own face,
// through a save and a reading.
TEST_F(FemContactTest, ASideNamingAMissingPartKeepsItsOtherEntries) {
  const unsigned int aId = a->getObjectId();
  const unsigned int bId = b->getObjectId();
  const unsigned int missing = bId + 1000;
  // The missing id comes first on the master and last on the target. Dropping the id without its
  // name would pair a with Face2 on the master, and cutting the names at the end would do the
  // same; only removing the entry as a pair leaves Face1.
  contact->MasterGeometry.set_values_no_event(fem, {missing, aId}, {"Face2", "Face1"});
  contact->TargetGeometry.set_values_no_event(fem, {bId, missing}, {"Face6", "Face4"});
  const unsigned int id = contact->getObjectId();
  const std::string file = scratch("contact-missing") + "/model.kvdb";
  ASSERT_TRUE(saveAs(file));
  ASSERT_TRUE(reopen(file));
  auto* again = dynamic_cast<Fem::FemContact*>(Obj::Application::_pcSingleton->get_project("Fem")->get_object(id));
  ASSERT_TRUE(again);
  EXPECT_EQ(again->MasterGeometry.get_valueIds(), std::vector<unsigned int>{aId});
  EXPECT_EQ(again->MasterGeometry.names, std::vector<std::string>{"Face1"});
  EXPECT_EQ(again->TargetGeometry.get_valueIds(), std::vector<unsigned int>{bId});
  EXPECT_EQ(again->TargetGeometry.names, std::vector<std::string>{"Face6"});
}

}  // namespace

namespace {

// A side whose only entry names a part the project does not hold (a file naming a part that
// is gone) holds no object: the contact is not fully defined, whatever its type.
TEST_F(FemContactTest, ASideNamingOnlyAMissingPartLeavesTheContactUndefined) {
  // An id 1000 above that of b, meant to match no part of this small model.
  const unsigned int missing = b->getObjectId() + 1000;
  struct Case {
    const char* what;
    long type;
    std::function<void()> arrange;
  };
  // Each case fills all the selections its type uses, and just one of them names the missing part,
  // so Undefined can only come from that one.
  const Case cases[] = {
      {"bonded, master gone", 0L,
       [&] {
         contact->MasterGeometry.set_values_no_event(fem, {missing}, {"Face1"});
         contact->TargetGeometry.set_value(b, "Face6");
       }},
      {"frictional, target gone", 2L,
       [&] {
         contact->MasterGeometry.set_value(a, "Face1");
         contact->TargetGeometry.set_values_no_event(fem, {missing}, {"Face6"});
       }},
      {"self, body gone", 3L, [&] { contact->BodyGeometry.set_values_no_event(fem, {missing}, {"Body1"}); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The type is set before the selections, and the contact is the same throughout, so a case
    // also runs over what the previous ones left behind.
    contact->ContactType.set_value(c.type);
    c.arrange();
    EXPECT_EQ(contact->check_input(), Interface::Undefined);
    EXPECT_EQ(contact->getObjectState(), Interface::Undefined);
  }
  // The same sides with their parts there are complete.
  contact->ContactType.set_value(0L);
  contact->MasterGeometry.set_value(a, "Face1");
  // The target still holds the missing id from the frictional case. Replacing it brings the
  // contact from Undefined to Valid, so the grade is worked out anew and does not stick.
  contact->TargetGeometry.set_value(b, "Face6");
  EXPECT_EQ(contact->check_input(), Interface::Valid);
}

}  // namespace
