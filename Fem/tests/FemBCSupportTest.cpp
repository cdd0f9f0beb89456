// The remote displacement, spring, periodic and acceleration conditions: their checks, the
// rows they hand to the case, how edits, step views and unit switches reach their tables, and
// their project-file groups read back by the model and by h5dump.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include <hdf5.h>
#include <json/json.h>

#include "BCEntry.h"
#include "BCLeafTestSupport.h"
#include "CAEBC.h"
#include "Fem/FemBCFlow.h"
#include "Fem/FemBCPorts.h"
#include "Fem/FemFieldConditions.h"
#include "Fem/FemBCRemote.h"
#include "FemTestSupport.h"
#include "Hdf5FileSave.h"
#include "Hdf5FileWriter.h"

namespace {

using bcleaf::LeafTest;
using Fem::FemConditionBase;

// Cast to kvUnit::UnitType and put into systems.angle, it makes the rotations typed in these tests
// degrees: 90.0 stays 90.0 in the property and reaches the case as pi/2.
constexpr int Degree = 302;

// Fixture for the tests below. It adds one box part, made on the first call of scoped(), so a test
// that scopes nothing works without that part and several scoped conditions share the same one.
class SupportTest : public LeafTest {
 protected:
  // Adds the condition and selects Face1 of the shared box as its Geometry. The box is made even
  // when the add fails and null is returned, so callers assert on the result before they use it.
  template <class T>
  T* scoped(const char* cls, const char* label) {
    T* c = add<T>(cls, label);
    if (!box) box = addBox(fem, 1, 2, 3, "Box");
    // Set without an event, so that scoping is plain preparation and the edits a test makes
    // afterwards are what it observes.
    if (c) c->Geometry.set_values_no_event(std::vector<Obj::ProjectObject*>{box}, {"Face1"});
    return c;
  }
  Fem::FemPart* box = nullptr;
};

/// One case row: its time, flags and values.
struct Row {
  double time;
  std::vector<bool> imposed;
  std::vector<double> values;
};

// Compares the record's rows with the expected ones. Values are compared even where the flag is
// false, so the expected row must state what a free component carries: 0 for the remote
// displacement, 9.81 for the freed acceleration. A failing ASSERT leaves this helper only; the
// calling test goes on, and `what` tells which call failed.
void expectRows(const kvCAE::CAEBC& record, const std::vector<Row>& rows, const char* what) {
  ASSERT_EQ(record.getNumEntries(), rows.size()) << what;
  for (std::size_t s = 0; s < rows.size(); ++s) {
    const kvCAE::BCEntry* entry = record.getBCEntry(static_cast<unsigned>(s));
    ASSERT_NE(entry, nullptr) << what << " step " << s;
    EXPECT_EQ(entry->time, rows[s].time) << what << " step " << s;
    EXPECT_EQ(entry->imposed, rows[s].imposed) << what << " step " << s;
    // The sizes must agree before the loop, which indexes both vectors by the expected count. The
    // tolerance there is absolute: for a value such as 2.5e5 it lies below the spacing of doubles,
    // so the comparison is exact.
    ASSERT_EQ(entry->values.size(), rows[s].values.size()) << what << " step " << s;
    for (std::size_t k = 0; k < rows[s].values.size(); ++k)
      EXPECT_NEAR(entry->values[k], rows[s].values[k], 1e-12) << what << " step " << s << " value " << k;
  }
}

// Makes each class through the project by its name and checks what the rest of the program asks of
// it: type, sub-type, version, view feeder name, scoping and the JSON record. A new condition
// needs a row in the table here.
TEST_F(SupportTest, EveryLeafIsMadeByItsRegisteredName) {
  struct Case {
    const char* cls;
    int type, subType;
    unsigned version;
    bool vertices;  ///< may be scoped on vertices
    const char* feeder;
  };
  const Case cases[] = {
      {"Fem::FemBCRemoteDisplacement", 19, 0, 2, false, "FemGui::ViewFeederFemBCRemoteDisplacement"},
      {"Fem::FemBCSpring", 40, 0, 1, false, "FemGui::ViewFeederFemBCSpring"},
      {"Fem::FemBCPeriodic", 10, 0, 1, false, "FemGui::ViewFeederFemBCPeriodic"},
      {"Fem::FemBCAcceleration", 14, 0, 3, true, "FemGui::ViewFeederFemBCAcceleration"},
      {"Fem::FemBCVelocity", 13, 0, 3, true, "FemGui::ViewFeederFemBCVelocity"},
      {"Fem::FemBCOutlet", 205, 6, 1, false, "FemGui::ViewFeederFemBCOutlet"},
      {"Fem::FemBCSymmetry", 94, 0, 1, false, "FemGui::ViewFeederFemBCSymmetry"},
      {"Fem::FemBCInlet", 204, 1, 2, false, "FemGui::ViewFeederFemBCInlet"},
      {"Fem::FemBCEuler", 201, 0, 1, false, "FemGui::ViewFeederFemBCEuler"},
      {"Fem::FemBCFarfield", 203, 0, 1, false, "FemGui::ViewFeederFemBCFarfield"},
  };
  for (const Case& c : cases) {
    // Adding 5 skips the "Fem::" prefix, so "Fem::FemBCSpring" gets the label "FemBCSpring". The
    // JSON check below expects the same text back.
    auto* leaf = add<Fem::FemBoundaryCondition>(c.cls, c.cls + 5);
    ASSERT_NE(leaf, nullptr) << c.cls;
    EXPECT_STREQ(leaf->getTypeId().get_name(), c.cls);
    // The direct parent is compared, so a class inserted between a leaf and FemBoundaryCondition
    // fails here even though the cast above would still succeed.
    EXPECT_EQ(leaf->getTypeId().get_predecessor(), Fem::FemBoundaryCondition::getClassTypeId()) << c.cls;
    EXPECT_EQ(leaf->getConditionType(), c.type) << c.cls;
    EXPECT_EQ(leaf->getConditionSubType(), c.subType) << c.cls;
    EXPECT_EQ(leaf->getVersion(), c.version) << c.cls;
    EXPECT_STREQ(leaf->get_viewfeeder_name(), c.feeder);
    EXPECT_EQ(leaf->is_scoping_supported(TopAbs_VERTEX), c.vertices) << c.cls;
    EXPECT_TRUE(leaf->is_scoping_supported(TopAbs_FACE)) << c.cls;
    Json::Value value;
    leaf->save_jsonDB(value);
    EXPECT_EQ(value["class"].asString(), c.cls);
    EXPECT_EQ(value["label"].asString(), c.cls + 5);
    EXPECT_EQ(value["obj_id"].asUInt(), leaf->getObjectId());
  }
}

/// The text that `save` throws, or "no error".
std::string saveFailure(Fem::FemConditionBase& c, Hdf5FileWriter& writer, const std::string& path) {
  // The writers throw a std::string by value. Catching it here turns the outcome into text that
  // one EXPECT_EQ can compare, and any other exception becomes a plain mismatch instead of ending
  // the test.
  try {
    c.save(writer, path);
  } catch (const std::string& text) {
    return text;
  } catch (...) {
    return "another exception";
  }
  return "no error";
}

// Provokes two failures in turn: first the common "ClassType" item, which every class in the table
// writes, then the first item that belongs to the leaf itself. The expected message is built from
// the class name without its prefix, for example "Unable to write FemBCSpring::SpringConstant."
TEST_F(SupportTest, FailedWritesOfRemoteAndFlowLeavesNameTheLeafAndTheItem) {
  Fem::FemPart* part = addBox(fem, 1, 1, 1, "Part");
  struct Case {
    const char* cls;
    const char* firstItem;  ///< the first attribute after "ClassType", or null
  };
  const Case cases[] = {{"Fem::FemBCRemoteDisplacement", "DisplacementX"},
                        {"Fem::FemBCSpring", "SpringConstant"},
                        {"Fem::FemBCPeriodic", "MasterObjects"},
                        {"Fem::FemBCAcceleration", "AccelerationX"},
                        {"Fem::FemBCVelocity", "VelX"},
                        {"Fem::FemBCOutlet", "Type"},
                        {"Fem::FemBCSymmetry", nullptr},
                        {"Fem::FemBCInlet", "Type"},
                        {"Fem::FemBCEuler", nullptr},
                        {"Fem::FemBCFarfield", nullptr}};
  std::vector<Fem::FemConditionBase*> leaves;
  for (const Case& c : cases) {
    leaves.push_back(add<Fem::FemConditionBase>(c.cls, c.cls + 5));
    ASSERT_NE(leaves.back(), nullptr);
    // An empty selection is not written, as the half periodic condition in the read-back test
    // shows. Without a master face the periodic condition would not fail on "MasterObjects", the
    // item the table names.
    if (auto* periodic = dynamic_cast<Fem::FemBCPeriodic*>(leaves.back()))
      periodic->MasterGeometry.set_values_no_event(std::vector<Obj::ProjectObject*>{part}, {"Face1"});
  }
  const std::string file = scratch("file") + "/leaves.kvdb";
  // The save comes first because the read-only pass needs an existing, valid HDF5 file to open.
  ASSERT_TRUE(saveAs(file));
  // A file opened read-only takes no group: "ClassType" fails first.
  const hid_t handle = H5Fopen(file.c_str(), H5F_ACC_RDONLY, H5P_DEFAULT);
  ASSERT_GE(handle, 0);
  {
    // The inner block ends the writer's life before H5Fclose gives up the handle it was built on.
    Hdf5FileWriter writer(handle, kvHdf5Utils::FILE_TYPE_PROJECT);
    for (std::size_t i = 0; i < leaves.size(); ++i)
      EXPECT_EQ(saveFailure(*leaves[i], writer, "/Tree/Elsewhere"),
                std::string("Unable to write ") + (cases[i].cls + 5) + "::ClassType.");
  }
  H5Fclose(handle);
  // The object's own group path in a file that lacks it: the leaf's first own item fails.
  Hdf5FileSave target(scratch("broken") + "/broken.kvdb");
  ASSERT_TRUE(target.create());
  {
    Hdf5FileWriter writer(target.getFileHandle(), kvHdf5Utils::FILE_TYPE_PROJECT);
    for (std::size_t i = 0; i < leaves.size(); ++i) {
      // Symmetry, Euler and far field have no item of their own in the table, so there is no
      // second failure to name; the read-only pass has already covered them.
      if (!cases[i].firstItem) continue;
      // The path ends in "Obj" and the object's id, as its own group does, but its parent group
      // does not exist in the new file. The error must then name the leaf's item and no longer
      // "ClassType".
      const std::string own = "/Missing/Obj" + std::to_string(leaves[i]->getObjectId());
      EXPECT_EQ(saveFailure(*leaves[i], writer, own),
                std::string("Unable to write ") + (cases[i].cls + 5) + "::" + cases[i].firstItem + ".");
    }
  }
  target.discard();
}

TEST_F(SupportTest, RemoteDisplacementHandsRadiansAndItsMass) {
  setSteps(2);
  // The angle unit is changed before the condition is made, directly in the hub and without
  // telling the project. Nothing has to be converted, because no rotation has been entered yet.
  kvUnit::UnitsHub::_pcSingleton->systems.angle = static_cast<kvUnit::UnitType>(Degree);
  auto* remote = scoped<Fem::FemBCRemoteDisplacement>("Fem::FemBCRemoteDisplacement", "Remote");
  ASSERT_NE(remote, nullptr);
  // Every component starts free: the scoping alone decides.
  for (const Obj::PropertyBCQuantity* q :
       std::initializer_list<const Obj::PropertyBCQuantity*>{&remote->DisplacementX, &remote->RotationZ}) {
    EXPECT_EQ(q->getLoadValueType(), kvGph::Free);
    EXPECT_TRUE(FemConditionBase::isBlank(q->get_value()));
  }
  // Valid although the components are blank: a free component is not required to hold a value.
  // Compare the check further down, where RotationY is imposed and blank.
  EXPECT_EQ(remote->check_input(), Interface::Valid);
  EXPECT_EQ(remote->RotationZ.kind, kvUnit::kvQuantity(915));

  // With no mass entered the record still holds one number, 0.0, so a reader of doubleList finds
  // an entry in both cases.
  kvCAE::CAEBC massless(remote->getObjectId());
  ASSERT_TRUE(remote->getBCValues(&massless));
  EXPECT_EQ(massless.doubleList, std::vector<double>{0.0});

  // The kind is set before the value, so that the value edit fills the column as a constant,
  // imposed load. Edited while still free, the rows would take the value without being imposed.
  remote->DisplacementX.setLoadValueType_NoEvent(kvGph::Constant);
  remote->DisplacementX.set_value(0.5);
  remote->RotationZ.setLoadValueType_NoEvent(kvGph::Constant);
  remote->RotationZ.set_value(90.0);
  remote->Mass.set_value(2.5);
  kvCAE::CAEBC record(remote->getObjectId());
  ASSERT_TRUE(remote->getBCValues(&record));
  EXPECT_EQ(record.type, kvCAE::BCType(19));
  EXPECT_EQ(record.comboValue, 6u);
  EXPECT_EQ(record.doubleList, std::vector<double>{2.5});
  // 90 degrees as the case must have it, about 1.5708 rad.
  const double q = M_PI / 2;
  // Two steps give three rows, at times 0, 1 and 2. Row 0 imposes zero on all six components, the
  // free ones included; from row 1 on just displacement X and rotation Z are imposed. The free
  // components carry 0 there, not the blank marker.
  expectRows(record,
             {{0, {true, true, true, true, true, true}, {0, 0, 0, 0, 0, 0}},
              {1, {true, false, false, false, false, true}, {0.5, 0, 0, 0, 0, q}},
              {2, {true, false, false, false, false, true}, {0.5, 0, 0, 0, 0, q}}},
             "remote");
  // Handing over the rows converts a copy: the property must still show the 90 degrees that were
  // entered.
  EXPECT_EQ(remote->RotationZ.get_value(), 90.0);

  // Rotation Y imposed but never entered.
  remote->RotationY.setLoadValueType_NoEvent(kvGph::Constant);
  EXPECT_EQ(remote->check_input(), Interface::Undefined);
  femtest::ConsoleCapture console;
  // RotationY is still blank here, so this also shows the order of the checks: an unsupported
  // physics gives Error before missing values are considered.
  fem->PhysicsType.set_value(Thermal);
  EXPECT_EQ(remote->check_input(), Interface::Error);
  EXPECT_TRUE(console.anyErrorContains("\"Remote\" is not supported for this analysis type.\n"));
  // A suppressed condition answers 5 from the check without touching its stored state, which
  // remains the Error of the check before.
  remote->suppress();
  EXPECT_EQ(remote->check_input(), 5);
  EXPECT_EQ(remote->getObjectState(), Interface::Error);
}

// Runs one edit at a time and looks at what it makes obsolete. Loads and the mass concern the
// solution alone; the two periodic selections concern the mesh as well, so changing either must
// force a new mesh.
TEST_F(SupportTest, RemoteEditsThatReachTheCaseMakeTheSolutionObsolete) {
  setSteps(1);
  auto* remote = scoped<Fem::FemBCRemoteDisplacement>("Fem::FemBCRemoteDisplacement", "Remote");
  auto* spring = scoped<Fem::FemBCSpring>("Fem::FemBCSpring", "Spring");
  auto* acceleration = scoped<Fem::FemBCAcceleration>("Fem::FemBCAcceleration", "Acc");
  // Added without scoped(), because a periodic condition uses its master and target selections.
  // The box that the edits below select exists by then, made by the scoped() calls above.
  auto* periodic = add<Fem::FemBCPeriodic>("Fem::FemBCPeriodic", "Periodic");
  ASSERT_TRUE(remote && spring && acceleration && periodic);
  struct Case {
    const char* what;
    std::function<void()> edit;
    // Whether the edit must also mark the mesh Obsolete; if false, the mesh has to stay Valid.
    bool meshObsolete;
  };
  const Case cases[] = {
      {"mass", [&] { remote->Mass.set_value(4.0); }, false},
      {"rotation", [&] { remote->RotationX.set_value(1.0); }, false},
      {"spring constant", [&] { spring->SpringConstant.set_value(1e4); }, false},
      {"acceleration", [&] { acceleration->AccelerationY.set_value(3.0); }, false},
      {"master geometry", [&] { periodic->MasterGeometry.set_values({box}, {"Face1"}); }, true},
      {"target geometry", [&] { periodic->TargetGeometry.set_values({box}, {"Face2"}); }, true},
  };
  for (const Case& c : cases) {
    // The states are reset before each edit. Otherwise the Obsolete left by one case would let the
    // next pass without having done anything.
    mesh->setObjectState(Interface::Valid);
    solution->setObjectState(Interface::Valid);
    // Any value other than the expected 2 serves here: the edit itself has to bring the solved
    // state from 28 down to 2.
    solution->SetSolvedState(28);
    c.edit();
    EXPECT_EQ(solution->getObjectState(), Interface::Obsolete) << c.what;
    EXPECT_EQ(solution->getSolvedState(), 2) << c.what;
    EXPECT_EQ(mesh->getObjectState(), c.meshObsolete ? Interface::Obsolete : Interface::Valid) << c.what;
  }
}

TEST_F(SupportTest, SpringHandsTwoStepsAndRefusesABlankConstant) {
  // Three steps would give four rows if the spring followed the study. The record below has two,
  // which shows that its length does not depend on this setting.
  setSteps(3);
  auto* spring = scoped<Fem::FemBCSpring>("Fem::FemBCSpring", "Spring");
  ASSERT_NE(spring, nullptr);
  // Never entered: the blank marker must not reach the solver as a stiffness.
  EXPECT_TRUE(FemConditionBase::isBlank(spring->SpringConstant.get_value()));
  EXPECT_EQ(spring->check_input(), Interface::Undefined);
  EXPECT_EQ(spring->getObjectState(), Interface::Undefined);
  // Zero is an entered value and passes the check. It must not be confused with the blank marker,
  // which means that nothing was entered.
  spring->SpringConstant.set_value(0.0);
  EXPECT_EQ(spring->check_input(), Interface::Valid);
  spring->SpringConstant.set_value(2.5e5);
  EXPECT_EQ(spring->check_input(), Interface::Valid);

  kvCAE::CAEBC record(spring->getObjectId());
  ASSERT_TRUE(spring->getBCValues(&record));
  EXPECT_EQ(record.type, kvCAE::BCType(40));
  EXPECT_EQ(record.comboValue, 1u);
  // Two steps whatever the study holds: 0 at the start, the constant at the end of step 1.
  expectRows(record, {{0, {true}, {0}}, {1, {true}, {2.5e5}}}, "spring");

  femtest::ConsoleCapture console;
  // The constant is valid at this point, so the Error can come from the physics alone.
  fem->PhysicsType.set_value(Fluid);
  EXPECT_EQ(spring->check_input(), Interface::Error);
  EXPECT_TRUE(console.anyErrorContains("\"Spring\" is not supported"));
}

// Checks the selections first, then the rows. Unlike the spring and the remote displacement, a
// periodic condition is accepted in Fluid and Electromagnetic too; what decides is whether both
// sides hold a part.
TEST_F(SupportTest, PeriodicNeedsBothSelectionsInAnyPhysics) {
  setSteps(3);
  Fem::FemPart* part = addBox(fem, 1, 1, 1, "Part");
  auto* periodic = add<Fem::FemBCPeriodic>("Fem::FemBCPeriodic", "Periodic");
  ASSERT_NE(periodic, nullptr);
  struct Case {
    // Which sides get a face in this case. The same `state` is expected from the check and from
    // the object afterwards.
    bool master, target;
    long physics;
    int state;
  };
  for (const Case& c : {Case{false, false, Structural, 0}, {true, false, Structural, 0}, {false, true, Thermal, 0},
                        {true, true, Structural, 3}, {true, true, Electromagnetic, 3}, {true, true, Fluid, 3}}) {
    fem->PhysicsType.set_value(c.physics);
    // Objects and face names are parallel lists, so an unselected side clears both together.
    periodic->MasterGeometry.set_values_no_event(c.master ? std::vector<Obj::ProjectObject*>{part}
                                                          : std::vector<Obj::ProjectObject*>{},
                                                 c.master ? std::vector<std::string>{"Face1"} : std::vector<std::string>{});
    periodic->TargetGeometry.set_values_no_event(c.target ? std::vector<Obj::ProjectObject*>{part}
                                                          : std::vector<Obj::ProjectObject*>{},
                                                 c.target ? std::vector<std::string>{"Face2"} : std::vector<std::string>{});
    EXPECT_EQ(periodic->check_input(), c.state) << c.master << c.target << c.physics;
    EXPECT_EQ(periodic->getObjectState(), c.state);
  }
  // A side whose part is missing, as after reading a file that names a part it does not hold,
  // holds nothing to tie.
  for (Obj::PropertySelection* side : {&periodic->MasterGeometry, &periodic->TargetGeometry}) {
    // Both sides are restored on every pass, so that just `side` is broken and the pass before
    // leaves nothing behind.
    periodic->MasterGeometry.set_values_no_event(std::vector<Obj::ProjectObject*>{part}, {"Face1"});
    periodic->TargetGeometry.set_values_no_event(std::vector<Obj::ProjectObject*>{part}, {"Face2"});
    // The lists have one entry each, but the object is null. Testing for an empty list would
    // accept this side; the check has to look at the objects themselves.
    side->set_values_no_event(std::vector<Obj::ProjectObject*>{nullptr}, {"Face3"});
    EXPECT_EQ(periodic->check_input(), Interface::Undefined) << (side == &periodic->MasterGeometry);
    EXPECT_EQ(periodic->getObjectState(), Interface::Undefined);
  }
  // One null entry beside a real part does not spoil the side: a single part that exists is enough
  // for Valid.
  periodic->MasterGeometry.set_values_no_event(std::vector<Obj::ProjectObject*>{nullptr, part}, {"Face3", "Face1"});
  periodic->TargetGeometry.set_values_no_event(std::vector<Obj::ProjectObject*>{part}, {"Face2"});
  EXPECT_EQ(periodic->check_input(), Interface::Valid);
  kvCAE::CAEBC record(periodic->getObjectId());
  ASSERT_TRUE(periodic->getBCValues(&record));
  EXPECT_EQ(record.type, kvCAE::BCType(10));
  EXPECT_EQ(record.comboValue, 3u);
  // The record imposes zero on six components in every row, row 0 and the three steps alike. The
  // conditions carries no values of its own; the tie lies in its selections.
  const std::vector<bool> six(6, true);
  const std::vector<double> zeros(6, 0.0);
  expectRows(record, {{0, six, zeros}, {1, six, zeros}, {2, six, zeros}, {3, six, zeros}}, "periodic");

  // Outside a study nothing is handed over.
  Fem::FemBCPeriodic loose;
  kvCAE::CAEBC empty(1);
  EXPECT_TRUE(loose.getBCValues(&empty));
  EXPECT_EQ(empty.getNumEntries(), 0u);
  periodic->suppress();
  EXPECT_EQ(periodic->check_input(), 5);
}

TEST_F(SupportTest, AccelerationEditsFollowTheirLoadKind) {
  setSteps(2);
  auto* acceleration = scoped<Fem::FemBCAcceleration>("Fem::FemBCAcceleration", "Acc");
  ASSERT_NE(acceleration, nullptr);
  EXPECT_EQ(acceleration->check_input(), Interface::Undefined);  // X is still blank
  EXPECT_TRUE(acceleration->is_scoping_supported(TopAbs_VERTEX));
  // Editing a constant fills the rows from step 1 on and leaves row 0 at zero, so with two steps
  // the column is 0, 9.81, 9.81.
  acceleration->AccelerationZ.set_value(9.81);
  EXPECT_EQ(column(acceleration, 2), (std::vector<double>{0, 9.81, 9.81}));
  EXPECT_EQ(imposed(acceleration, 2), (std::vector<bool>{true, true, true}));

  // Free writes the value into every row, row 0 included, none imposed; the check no longer
  // looks at the value.
  acceleration->AccelerationZ.setLoadValueType(kvGph::Free);
  EXPECT_EQ(imposed(acceleration, 2), (std::vector<bool>{false, false, false}));
  EXPECT_EQ(column(acceleration, 2), (std::vector<double>{9.81, 9.81, 9.81}));

  // X and Y were blank and become 0. Z keeps 9.81, since it holds a value even though it is free.
  acceleration->setZeroIfBlank();
  femtest::expectNear(acceleration->getValues(), {0.0, 0.0, 9.81});
  // All four physics accept an acceleration, so the check depends on its values alone; they are
  // complete now that the blanks are zero.
  for (long physics : {Structural, Thermal, Electromagnetic, Fluid}) {
    fem->PhysicsType.set_value(physics);
    EXPECT_EQ(acceleration->check_input(), Interface::Valid) << physics;
  }

  kvCAE::CAEBC rows(acceleration->getObjectId());
  ASSERT_TRUE(acceleration->getBCValues(&rows));
  EXPECT_EQ(rows.type, kvCAE::BCType(14));
  EXPECT_EQ(rows.comboValue, 3u);
  EXPECT_EQ(rows.entityKind, 3);
  // Row 0 leaves the free Z component unimposed as well, unlike the remote displacement, whose row
  // 0 imposes every component. The unimposed 9.81 is still handed over as a value.
  expectRows(rows, {{0, {true, true, false}, {0, 0, 9.81}}, {1, {true, true, false}, {0, 0, 9.81}},
                    {2, {true, true, false}, {0, 0, 9.81}}},
             "acceleration");

  // A tabular column is the user's table: neither an edit of the shown value nor a view of
  // another step rewrites it.
  kvGph::EditorCoreData* table = acceleration->getCoreTableData();
  // Switched without an event so that the column is not rebuilt; the cells of steps 1 and 2 are
  // then typed in as a user would.
  acceleration->AccelerationY.setLoadValueType_NoEvent(kvGph::Tabular);
  table->setDataByRowColumn(1, table->getYAxisColumn(1), 3.0);
  table->setDataByRowColumn(2, table->getYAxisColumn(1), 4.0);
  // Step 2 becomes the shown step before the edit. If an edit of a tabular value were written to
  // the table, the 4.0 in row 2 would turn into 7.0.
  setCurrentStep(2);
  acceleration->AccelerationY.set_value(7.0);
  // Going back to step 1 must not store the shown 7.0 either: the column read next is still 0, 3,
  // 4.
  acceleration->updateCurrentStep(1);
  EXPECT_EQ(column(acceleration, 1), (std::vector<double>{0, 3, 4}));
  EXPECT_EQ(acceleration->check_input(), Interface::Valid);
}

// The unit switches go through the project, which converts the tables itself: each leaf's
// own conversion must leave its columns alone.
TEST_F(SupportTest, UnitRoundTripsKeepConstantAndTabularColumns) {
  setSteps(2);
  auto* acceleration = add<Fem::FemBCAcceleration>("Fem::FemBCAcceleration", "Acc");
  auto* remote = add<Fem::FemBCRemoteDisplacement>("Fem::FemBCRemoteDisplacement", "Remote");
  auto* velocity = add<Fem::FemBCVelocity>("Fem::FemBCVelocity", "Velocity");
  auto* inlet = add<Fem::FemBCInlet>("Fem::FemBCInlet", "Inlet");
  auto* outlet = add<Fem::FemBCOutlet>("Fem::FemBCOutlet", "Outlet");
  ASSERT_TRUE(acceleration && remote && velocity && inlet && outlet);
  struct Column {
    const char* what;
    Fem::FemConditionBase* condition;
    Obj::PropertyBCQuantity* quantity;
    // Index of the value column within the condition's table, as column() expects it. It follows
    // the table, not the order of this list: the inlet's pressure is 1 and its density 2.
    int component;
    bool tabular;
    double value;   ///< the constant, or the cells of rows 1 and 2 (value, 2 value)
    double factor;  ///< SI to tonne-mm
  };
  // The factors follow from 1 m = 1e3 mm and 1 kg = 1e-3 t. Lengths, velocities and accelerations
  // grow by 1e3, a pressure in N/mm2 shrinks by 1e-6, and a density goes by 1e-3 / 1e9 = 1e-12, so
  // 1.2 kg/m3 becomes 1.2e-12 t/mm3.
  const Column columns[] = {
      {"acceleration constant", acceleration, &acceleration->AccelerationZ, 2, false, -2.5, 1e3},
      {"acceleration tabular", acceleration, &acceleration->AccelerationX, 0, true, 1.25, 1e3},
      {"remote displacement", remote, &remote->DisplacementY, 1, false, 0.004, 1e3},
      {"remote tabular", remote, &remote->DisplacementZ, 2, true, 0.002, 1e3},
      {"velocity constant", velocity, &velocity->VelocityX, 0, false, 3.5, 1e3},
      {"velocity tabular", velocity, &velocity->VelocityZ, 2, true, 1.5, 1e3},
      {"inlet pressure", inlet, &inlet->Pressure, 1, false, 101325.0, 1e-6},
      {"inlet density tabular", inlet, &inlet->Density, 2, true, 1.2, 1e-12},
      {"outlet pressure", outlet, &outlet->Pressure, 0, false, 2.0e5, 1e-6},
  };
  for (const Column& c : columns) {
    kvGph::EditorCoreData* table = c.condition->getCoreTableData();
    if (c.tabular) {
      c.quantity->setLoadValueType_NoEvent(kvGph::Tabular);
      c.quantity->set_value(c.value);  // what the editor shows; the table is the load
      // The cells are written after the shown value, so they hold the load whatever that edit did.
      // Row 2 gets twice the value, which tells a kept table from one refilled with a constant.
      table->setDataByRowColumn(0, table->getYAxisColumn(c.component), 0.0);
      table->setDataByRowColumn(1, table->getYAxisColumn(c.component), c.value);
      table->setDataByRowColumn(2, table->getYAxisColumn(c.component), 2 * c.value);
    } else {
      c.quantity->setLoadValueType_NoEvent(kvGph::Constant);
      c.quantity->set_value(c.value);
    }
    // Fixes the starting columns exactly, so that a later difference can be put down to the unit
    // switch and not to the setup.
    EXPECT_EQ(column(c.condition, c.component), (std::vector<double>{0, c.value, c.tabular ? 2 * c.value : c.value}))
        << c.what;
  }
  remote->Mass.set_value(2.0);  // kg
  // Remembered before the switch: a blank value gives no number to compare, so the changed unit is
  // the sign that the component took part.
  const kvUnit::UnitType lengthUnit = remote->DisplacementX.unit;

  // A column converted by its leaf and again by the project would take the factor twice: the
  // velocity 3.5 would end as 3.5e6 instead of 3500.
  useSystem(kvUnit::NMMTON_STANDARD);
  for (const Column& c : columns) {
    const double v = c.value * c.factor;
    expectColumnsNear(column(c.condition, c.component), {0, v, c.tabular ? 2 * v : v}, 1e-12, c.what);
    // The tolerance is relative to the value. The converted density is about 1.2e-12, so an
    // absolute 1e-12 would hardly test it.
    EXPECT_NEAR(c.quantity->get_value(), v, 1e-12 * std::abs(v)) << c.what;
  }
  // A blank component stays blank and takes the new unit.
  EXPECT_TRUE(FemConditionBase::isBlank(remote->DisplacementX.get_value()));
  EXPECT_NE(remote->DisplacementX.unit, lengthUnit);
  // The mass reaches the case with the rest: in tonnes now.
  EXPECT_NEAR(remote->Mass.get_value(), 0.002, 1e-15);
  kvCAE::CAEBC record(remote->getObjectId());
  ASSERT_TRUE(remote->getBCValues(&record));
  ASSERT_EQ(record.doubleList.size(), 1u);
  EXPECT_NEAR(record.doubleList[0], 0.002, 1e-15);

  // Looking at a step between the switches changes no column.
  for (long step : {1L, 2L}) {
    // Each step is made current and then shown, in the tonne-mm system. A view that wrote to a
    // column would show up in the comparison after the switch back.
    setCurrentStep(step);
    acceleration->updateCurrentStep(static_cast<int>(step));
    velocity->updateCurrentStep(static_cast<int>(step));
  }
  // The way back must restore the values that were entered, including the row 2 cells of the
  // tabular columns.
  useSystem(kvUnit::SI_UNITS);
  for (const Column& c : columns) {
    expectColumnsNear(column(c.condition, c.component), {0, c.value, c.tabular ? 2 * c.value : c.value}, 1e-12,
                      c.what);
    EXPECT_NEAR(c.quantity->get_value(), c.value, 1e-12 * std::abs(c.value)) << c.what;
  }
  EXPECT_NEAR(remote->Mass.get_value(), 2.0, 1e-12);
}

TEST_F(SupportTest, RemoteSpringPeriodicAndAccelerationSaveAndReadBackEqual) {
  setSteps(2);
  kvUnit::UnitsHub::_pcSingleton->systems.angle = static_cast<kvUnit::UnitType>(Degree);
  // The conditions come first and the part after them: the part is read after the
  // conditions, and their selections must still find it.
  auto* remote = add<Fem::FemBCRemoteDisplacement>("Fem::FemBCRemoteDisplacement", "Remote");
  auto* spring = add<Fem::FemBCSpring>("Fem::FemBCSpring", "Spring");
  auto* periodic = add<Fem::FemBCPeriodic>("Fem::FemBCPeriodic", "Periodic");
  // Given a master side only, to show that an empty target leaves no attributes in the file and is
  // empty again after reading.
  auto* halfPeriodic = add<Fem::FemBCPeriodic>("Fem::FemBCPeriodic", "Half Periodic");
  auto* acceleration = add<Fem::FemBCAcceleration>("Fem::FemBCAcceleration", "Acc");
  ASSERT_TRUE(remote && spring && periodic && halfPeriodic && acceleration);
  Fem::FemPart* part = addBox(fem, 1, 2, 3, "Late Box");
  for (Fem::FemConditionBase* c : std::initializer_list<Fem::FemConditionBase*>{remote, spring, acceleration})
    c->Geometry.set_values_no_event(std::vector<Obj::ProjectObject*>{part}, {"Face3"});
  remote->RotationX.setLoadValueType_NoEvent(kvGph::Constant);
  remote->RotationX.set_value(30.0);
  // Tabular with a blank shown value: the kind has to be stored and read back on its own.
  remote->DisplacementZ.setLoadValueType_NoEvent(kvGph::Tabular);
  remote->Mass.set_value(12.5);
  spring->SpringConstant.set_value(3.25e6);
  periodic->MasterGeometry.set_values_no_event(std::vector<Obj::ProjectObject*>{part}, {"Face1"});
  periodic->TargetGeometry.set_values_no_event(std::vector<Obj::ProjectObject*>{part, part}, {"Face2", "Face4"});
  halfPeriodic->MasterGeometry.set_values_no_event(std::vector<Obj::ProjectObject*>{part}, {"Face5"});
  acceleration->AccelerationX.set_value(1.5);
  // With an event, so the imposed flags of the Y column are cleared; that makes them differ from
  // the constructed ones and worth comparing after the read.
  acceleration->AccelerationY.setLoadValueType(kvGph::Free);
  acceleration->AccelerationZ.setLoadValueType_NoEvent(kvGph::Tabular);
  kvGph::EditorCoreData* table = acceleration->getCoreTableData();
  table->setDataByRowColumn(2, table->getYAxisColumn(2), -4.0);
  // Copied before the save, because reopening builds new objects and these pointers must not be
  // used after it. The comparisons below are exact: the file has to return the same numbers and
  // flags.
  const std::vector<double> remoteRotation = column(remote, 3);
  const std::vector<double> accelerationZ = column(acceleration, 2);
  const std::vector<bool> accelerationY = imposed(acceleration, 1);

  const std::string file = scratch("file") + "/leaves.kvdb";
  ASSERT_TRUE(saveAs(file));
  // h5dump reads the groups as the file format has them.
  struct Stored {
    const Fem::FemConditionBase* condition;
    // Attributes the group must have, and below those it must not have. Spring and periodic store
    // no table, as their rows follow from the constant or are all zero.
    std::vector<const char*> present;
    std::vector<const char*> absent;
  };
  const Stored stored[] = {
      {remote, {"DispValTypeX", "RotationZ", "RotValTypeZ", "Mass", "tableImposedZ2", "GeometryObjects"}, {}},
      {spring, {"SpringConstant", "GeometryEntities"}, {"tableTimes"}},
      {periodic, {"MasterObjects", "MasterEntities", "TargetObjects", "TargetEntities"}, {"tableTimes"}},
      {halfPeriodic, {"MasterObjects", "MasterEntities"}, {"TargetObjects", "TargetEntities"}},
      {acceleration, {"AccelerationX", "BCValueTypeZ", "tableImposedY"}, {}},
  };
  for (const Stored& st : stored) {
    const std::string dump = groupDump(file, st.condition->getObjectId());
    ASSERT_FALSE(dump.empty()) << st.condition->Label.get_value();
    EXPECT_NE(dump.find(std::string("\"") + st.condition->getTypeId().get_name() + "\""), std::string::npos);
    for (const char* name : st.present)
      EXPECT_FALSE(attribute(dump, name).empty()) << st.condition->Label.get_value() << " " << name;
    for (const char* name : st.absent)
      EXPECT_TRUE(attribute(dump, name).empty()) << st.condition->Label.get_value() << " " << name;
  }
  // The kind of a component is stored as a 32-bit unsigned little-endian integer. Another width
  // would still read back here, so the type is checked in the dump.
  EXPECT_NE(attribute(groupDump(file, remote->getObjectId()), "DispValTypeX").find("H5T_STD_U32LE"), std::string::npos);
  EXPECT_NE(attribute(groupDump(file, remote->getObjectId()), "Mass").find("12.5"), std::string::npos);

  ASSERT_TRUE(reopen(file));
  auto* project = dynamic_cast<Fem::ProjectFem*>(Obj::Application::_pcSingleton->get_project("Fem"));
  ASSERT_NE(project, nullptr);
  auto* r = find<Fem::FemBCRemoteDisplacement>(project, "Remote");
  auto* s = find<Fem::FemBCSpring>(project, "Spring");
  auto* p = find<Fem::FemBCPeriodic>(project, "Periodic");
  auto* h = find<Fem::FemBCPeriodic>(project, "Half Periodic");
  auto* a = find<Fem::FemBCAcceleration>(project, "Acc");
  ASSERT_TRUE(r && s && p && h && a);
  EXPECT_EQ(r->getVersion(), 2u);
  EXPECT_EQ(r->RotationX.get_value(), 30.0);
  EXPECT_EQ(r->RotationX.getLoadValueType(), kvGph::Constant);
  EXPECT_EQ(r->DisplacementZ.getLoadValueType(), kvGph::Tabular);
  EXPECT_EQ(r->DisplacementY.getLoadValueType(), kvGph::Free);
  EXPECT_TRUE(FemConditionBase::isBlank(r->DisplacementY.get_value()));
  EXPECT_EQ(r->Mass.get_value(), 12.5);
  EXPECT_EQ(column(r, 3), remoteRotation);
  EXPECT_EQ(s->SpringConstant.get_value(), 3.25e6);
  EXPECT_EQ(a->AccelerationX.get_value(), 1.5);
  EXPECT_EQ(a->AccelerationY.getLoadValueType(), kvGph::Free);
  EXPECT_EQ(a->AccelerationZ.getLoadValueType(), kvGph::Tabular);
  EXPECT_EQ(column(a, 2), accelerationZ);
  EXPECT_EQ(imposed(a, 1), accelerationY);
  // The selections name the part read after them.
  for (const Fem::FemConditionBase* c : std::initializer_list<const Fem::FemConditionBase*>{r, s, a}) {
    // The count is asserted before the first entry is used, and the entry before its label is
    // read: an unresolved part is a null entry in a list of the right length.
    ASSERT_EQ(c->Geometry.objects.size(), 1u) << c->Label.get_value();
    ASSERT_NE(c->Geometry.objects[0], nullptr) << c->Label.get_value();
    EXPECT_EQ(std::string(c->Geometry.objects[0]->Label.get_value()), "Late Box");
  }
  ASSERT_EQ(p->MasterGeometry.objects.size(), 1u);
  ASSERT_NE(p->MasterGeometry.objects[0], nullptr);
  EXPECT_EQ(std::string(p->MasterGeometry.objects[0]->Label.get_value()), "Late Box");
  EXPECT_EQ(p->TargetGeometry.names, (std::vector<std::string>{"Face2", "Face4"}));
  ASSERT_EQ(p->TargetGeometry.objects.size(), 2u);
  EXPECT_NE(p->TargetGeometry.objects[1], nullptr);
  EXPECT_EQ(p->check_input(), Interface::Valid);
  // The after-open step relinks both selections by their stored ids: a part that was not
  // there when the condition was read is found then.
  p->MasterGeometry.objects[0] = nullptr;
  p->TargetGeometry.objects[1] = nullptr;
  p->ExecuteAfterResume();
  EXPECT_NE(p->MasterGeometry.objects[0], nullptr);
  EXPECT_NE(p->TargetGeometry.objects[1], nullptr);
  // Saved without a target: none after reopening.
  EXPECT_EQ(h->MasterGeometry.names, std::vector<std::string>{"Face5"});
  EXPECT_TRUE(h->TargetGeometry.objects.empty());
  EXPECT_EQ(h->check_input(), Interface::Undefined);
  // Reading and relinking must not count as edits, or a project would ask to be saved right after
  // it is opened.
  EXPECT_FALSE(project->getDirty());
}

TEST_F(SupportTest, RemoteAndFlowGroupsMissingAttributesLeaveTheConstructedValues) {
  setSteps(1);
  auto* acceleration = add<Fem::FemBCAcceleration>("Fem::FemBCAcceleration", "Acc");
  auto* outlet = add<Fem::FemBCOutlet>("Fem::FemBCOutlet", "Outlet");
  auto* inlet = add<Fem::FemBCInlet>("Fem::FemBCInlet", "Inlet");
  ASSERT_TRUE(acceleration && outlet && inlet);
  // Three different values, so a component that took its neighbour's value or a default would be
  // noticed.
  acceleration->AccelerationX.set_value(1.0);
  acceleration->AccelerationY.set_value(2.0);
  acceleration->AccelerationZ.set_value(3.0);
  outlet->Type.set_value(2L);
  outlet->Pressure.set_value(5.0e4);
  inlet->Type.set_value(7L);  // not a kind of the table
  const std::string file = scratch("file") + "/leaves.kvdb";
  ASSERT_TRUE(saveAs(file));
  // The group paths are looked up by object id while the objects still exist; closing the projects
  // below ends their life.
  const std::string accelerationGroup = groupPath(file, acceleration->getObjectId());
  const std::string outletGroup = groupPath(file, outlet->getObjectId());
  ASSERT_FALSE(accelerationGroup.empty());
  ASSERT_FALSE(outletGroup.empty());
  Obj::Application::_pcSingleton->close_all_projects();
  const hid_t handle = H5Fopen(file.c_str(), H5F_ACC_RDWR, H5P_DEFAULT);
  ASSERT_GE(handle, 0);
  // Just the kind of Y is removed; its value 2.0 stays in the group. The blank read back below
  // shows that a component without its kind is passed over as a whole.
  EXPECT_GE(H5Adelete_by_name(handle, accelerationGroup.c_str(), "BCValueTypeY", H5P_DEFAULT), 0);
  EXPECT_GE(H5Adelete_by_name(handle, outletGroup.c_str(), "Type", H5P_DEFAULT), 0);
  H5Fclose(handle);

  ASSERT_TRUE(reopen(file));
  auto* project = dynamic_cast<Fem::ProjectFem*>(Obj::Application::_pcSingleton->get_project("Fem"));
  auto* a = find<Fem::FemBCAcceleration>(project, "Acc");
  auto* o = find<Fem::FemBCOutlet>(project, "Outlet");
  auto* i = find<Fem::FemBCInlet>(project, "Inlet");
  ASSERT_TRUE(a && o && i);
  EXPECT_EQ(a->AccelerationX.get_value(), 1.0);
  EXPECT_EQ(a->AccelerationZ.get_value(), 3.0);
  EXPECT_TRUE(FemConditionBase::isBlank(a->AccelerationY.get_value()));
  EXPECT_EQ(a->AccelerationY.getLoadValueType(), kvGph::Constant);
  // Without a stored kind the outlet is a pressure outlet again, its pressure shown.
  EXPECT_EQ(o->Type.get_value(), 0);
  EXPECT_EQ(o->getConditionSubType(), 6);
  EXPECT_FALSE(o->Pressure.testStatus(Obj::Property::Hidden));
  EXPECT_EQ(o->Pressure.get_value(), 5.0e4);
  // A stored kind outside the table: no sub-kind, the visibility as constructed.
  EXPECT_EQ(i->getConditionSubType(), 0);
  EXPECT_TRUE(i->Density.testStatus(Obj::Property::Hidden));
  EXPECT_FALSE(i->Pressure.testStatus(Obj::Property::Hidden));
}

// A choice that a damaged file stores outside its list is passed over with a warning naming it,
// and the condition keeps its own: a port direction of 99 reached the solver as "Unknown", a
// "Defined By" of 5 handed neither circuit nor surface values, a free-stream initialisation of
// 9 solved as "Reynolds", an adaptive criterion of -1 refined by both criteria, and a scoping
// method of 5 read no selection, so the condition lost its faces at the next save.
TEST_F(SupportTest, StoredChoicesOutsideTheirListsKeepTheConditionsOwn) {
  setSteps(1);
  auto* port = add<Fem::FemBCLumpedPort>("Fem::FemBCLumpedPort", "Port");
  auto* stream = add<Fem::FemFieldFreeStream>("Fem::FemFieldFreeStream", "Stream");
  auto* region = add<Fem::FemAdaptiveMeshRegion>("Fem::FemAdaptiveMeshRegion", "Region");
  auto* spring = scoped<Fem::FemBCSpring>("Fem::FemBCSpring", "Spring");
  ASSERT_TRUE(port && stream && region && spring);
  spring->SpringConstant.set_value(1e3);
  const std::string file = scratch("file") + "/choices.kvdb";
  ASSERT_TRUE(saveAs(file));
  // One row per attribute to spoil: the object's id, the attribute's name and the number to store.
  // The ids are copied, so the rows remain usable after the projects are closed.
  const struct {
    unsigned id;
    const char* name;
    long stored;
  } damaged[] = {{port->getObjectId(), "Direction", 99},     {port->getObjectId(), "DefinedBy", 5},
                 {stream->getObjectId(), "InitCond", 9},     {stream->getObjectId(), "ThermodynaState", 2},
                 {region->getObjectId(), "Criterion", -1},  {spring->getObjectId(), "ScopingMethod", 5}};
  std::vector<std::string> paths;
  // Looked up before any attribute is changed, in the order of `damaged`, so index k belongs to
  // both lists.
  for (const auto& d : damaged) paths.push_back(groupPath(file, d.id));
  Obj::Application::_pcSingleton->close_all_projects();
  {
    const hid_t handle = H5Fopen(file.c_str(), H5F_ACC_RDWR, H5P_DEFAULT);
    ASSERT_GE(handle, 0);
    for (std::size_t k = 0; k < paths.size(); ++k) {
      const char* name = damaged[k].name;
      // HDF5 refuses to create an attribute whose name is taken, so the old one is deleted first.
      // The assertion also shows that the file really stored a choice under that name.
      ASSERT_GE(H5Adelete_by_name(handle, paths[k].c_str(), name, H5P_DEFAULT), 0) << paths[k] << " " << name;
      const hid_t space = H5Screate(H5S_SCALAR);
      const hid_t attribute = H5Acreate_by_name(handle, paths[k].c_str(), name, H5T_NATIVE_INT64, space,
                                                H5P_DEFAULT, H5P_DEFAULT, H5P_DEFAULT);
      EXPECT_GE(H5Awrite(attribute, H5T_NATIVE_INT64, &damaged[k].stored), 0) << name;
      H5Aclose(attribute);
      H5Sclose(space);
    }
    H5Fclose(handle);
  }
  // Capturing starts before the reopen, because the warnings are given while the file is read.
  femtest::ConsoleCapture console;
  ASSERT_TRUE(reopen(file));
  auto* project = dynamic_cast<Fem::ProjectFem*>(Obj::Application::_pcSingleton->get_project("Fem"));
  auto* p = find<Fem::FemBCLumpedPort>(project, "Port");
  auto* s = find<Fem::FemFieldFreeStream>(project, "Stream");
  auto* r = find<Fem::FemAdaptiveMeshRegion>(project, "Region");
  auto* k = find<Fem::FemBCSpring>(project, "Spring");
  ASSERT_TRUE(p && s && r && k);
  // The spring stays scoped by its selection, which is read.
  EXPECT_EQ(k->ScopingMethod.get_value(), 0);
  EXPECT_EQ(k->Geometry.names, std::vector<std::string>{"Face1"});
  ASSERT_EQ(k->Geometry.objects.size(), 1u);
  EXPECT_NE(k->Geometry.objects[0], nullptr);
  EXPECT_EQ(k->check_input(), Interface::Valid);
  EXPECT_EQ(p->Direction.get_value(), 0);
  EXPECT_EQ(p->DefinedBy.get_value(), 0);
  EXPECT_FALSE(p->Resistance.testStatus(Obj::Property::Hidden));
  EXPECT_EQ(s->InitialCondition.get_value(), 0);
  // The number handed on is not the index of the choice: choice 0 gives 1, here and for the
  // criterion below. Both are checked, so a wrong mapping is not hidden by a correct index.
  EXPECT_EQ(s->getInitCond(), 1);
  EXPECT_EQ(s->ThermodynamicsState.get_value(), 0);
  EXPECT_EQ(r->Criterion.get_value(), 0);
  EXPECT_EQ(r->getCriterionType(), 1);
  for (const auto& d : damaged) {
    const std::string stored = std::to_string(d.stored);
    // A warning counts only if it holds the quoted name, the stored number and the reason
    // together. The space after the number matters: without it "stores 9" would also be found in
    // "stores 99".
    const bool warned = std::any_of(console.warnings.begin(), console.warnings.end(), [&](const std::string& w) {
      return w.find(std::string("\"") + d.name + "\"") != std::string::npos &&
             w.find("stores " + stored + " ") != std::string::npos &&
             w.find("none of its choices") != std::string::npos;
    });
    EXPECT_TRUE(warned) << d.name;
  }
}

}  // namespace
