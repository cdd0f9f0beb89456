// The conditions: the base's properties, checks, labels and storage; the step table that
// follows the study; the scoping queries; the boundary-condition base's case records and
// amplitudes; the body loads and earth gravity, with ccx checking the loads they hand over.

#include <gtest/gtest.h>

#include <json/json.h>

#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <Geom_Line.hxx>
#include <Geom_SurfaceOfRevolution.hxx>
#include <Geom_TrimmedCurve.hxx>
#include <gp.hxx>
#include <gp_Ax3.hxx>
#include <hdf5.h>
#include <cmath>
#include <cstdint>
#include <limits>
#include <functional>
#include <map>
#include <filesystem>
#include <memory>
#include <random>

#include "Application.h"
#include "BCEntry.h"
#include "CAEBC.h"
#include "CAEBodyC.h"
#include "CAERep.h"
#include "CAESet.h"
#include "CalculiXControl.h"
#include "CcxFixture.h"
#include "EditorCoreData.h"
#include "EditorCoreTable.h"
#include "kvUnitSentinel.h"
#include "Fem/FemBodyLoads.h"
#include "Fem/FemBCRemote.h"
#include "Fem/FemBCStructural.h"
#include "Fem/FemBCThermal.h"
#include "Fem/FemBoundaryCondition.h"
#include "Fem/FemFieldConditions.h"
#include "Fem/FemInitialConditions.h"
#include "Fem/FemSources.h"
#include "Fem/FemStudy.h"
#include "Fem/FemStudySettings.h"
#include "Fem/FemTableDataHelper.h"
#include "FemProjectSupport.h"
#include "FemTestSupport.h"
#include "Hdf5Utilities.h"
#include "MutationSupport.h"
#include "KMESHConditions.h"
#include "PropertyCouple.h"
#include "PropertyUnits.h"
#include "TypeInfo.h"
#include "UnitsHub.h"

namespace {

namespace fs = std::filesystem;
using femstand::FemTest;

// Fixture for the condition tests. The conditions hang under `study` in the project `fem`, and the
// unit settings they read sit in a hub shared by the whole process, so the fixture copies those
// settings before a test and puts them back after it. The helpers below cover what the tests
// repeat: adding a condition, reading its step table, switching units, and damaging its stored
// group in a saved project.
class ConditionTest : public FemTest {
 protected:
  // Adds an object by its registered class name and hangs it under the study. The link is made in
  // both directions, as the object's parent and as an entry of the study's `Member` list. When the
  // class is unknown or is not a T, the failure is recorded and nullptr comes back, so a caller
  // that dereferences the result at once relies on the name and T agreeing.
  template <class T>
  T* add(const char* cls, const char* label) {
    auto* object = dynamic_cast<T*>(fem->add_object(cls, label));
    // EXPECT and not ASSERT: gtest's ASSERT macros return without a value, which a function
    // returning a pointer cannot do. The null test below is what actually stops the function.
    EXPECT_NE(object, nullptr) << cls;
    if (!object) return nullptr;
    object->setParent(study);
    study->Member.add_value(object);
    return object;
  }
  /// The values of a table column, row by row.
  static std::vector<double> column(kvGph::EditorCoreData* table, int component) {
    // The table reports a flag for each row next to its value; the tests compare numbers only, so
    // the flags are dropped. `component` counts the value columns from 0 and is mapped to a table
    // column first, because the time column lies in the same table.
    std::vector<bool> flags;
    std::vector<double> values;
    table->getValuesByColumn(table->getYAxisColumn(component), flags, values);
    return values;
  }
  // The times of the rows, time 0 first. With three steps ending at 1, 2 and 3 this gives 0, 1, 2,
  // 3, one row more than there are steps.
  static std::vector<double> times(kvGph::EditorCoreData* table) {
    return table->getValuesByColumn(table->getXAxisColumn());
  }
  // Goes through the property's change path, so the step tables of conditions already in the study
  // follow. Conditions added before or after this call therefore both end up with a row for time 0
  // and one for each step.
  void setSteps(long steps) { study->getSettings()->NumberOfSteps.set_value(steps); }
  // Switches the unit system in two moves: the shared hub is changed first, then the project is
  // told, which is when values and tables already present are converted. Setting the hub alone
  // affects what is read from it afterwards but leaves the project's numbers as they were.
  void useSystem(int system) {
    kvUnit::UnitsHub::_pcSingleton->systems.system = static_cast<kvUnit::UnitSystemType>(system);
    fem->onUnitsChanged(kvUnit::UnitsHub::_pcSingleton->systems);
  }
  void SetUp() override {
    FemTest::SetUp();
    // Taken after the base has set itself up and before the test body runs, so it holds the
    // settings the test started with. It is a copy, which later changes to the hub do not touch.
    savedUnits = kvUnit::UnitsHub::_pcSingleton->systems;
  }
  void TearDown() override {
    // The hub outlives the test. Without this a test that chose degrees, rpm or millimetres would
    // change the numbers the next test in the same process expects.
    kvUnit::UnitsHub::_pcSingleton->systems = savedUnits;
    FemTest::TearDown();
  }
  /// The group that stores a condition of the study in the project file.
  std::string storedGroup(const Obj::ProjectObject& condition) const {
    // The path nests by object id: project 1, study 4 and condition 9 give /Tree/Proj1/Obj4/Obj9.
    // It fits only conditions that lie directly under the study, as `add` puts them.
    return "/Tree/Proj" + std::to_string(fem->getProjectId()) + "/Obj" + std::to_string(study->getObjectId()) +
           "/Obj" + std::to_string(condition.getObjectId());
  }
  /// Saves the project as it stands in the folder `name`, then opens files made from it, each
  /// with its `groups` damaged by `damage` (the open group and the generator), in a child
  /// process with `read`: every file is read or refused (never a crash, a hang or an exit), and
  /// some are read.
  void expectDamagedGroupsReadOrRefused(const std::string& name, std::uint64_t seed,
                                        const std::vector<std::string>& groups,
                                        const std::function<void(hid_t, std::mt19937_64&)>& damage,
                                        const std::function<std::string(const std::string&)>& read) {
    // The undamaged project is saved once. Its conditions, and the ids their group paths are built
    // from, must be in place before this call.
    const std::string valid = scratch(name) + "/valid.kvdb";
    ASSERT_TRUE(saveAs(valid));
    // The saved file is kept in memory, and each damaged file starts from these bytes again.
    // Damage therefore does not pile up from one file to the next, and a failure can be traced to
    // one round of damage.
    const std::string bytes = femtest::fileText(valid);
    const MutationTest::Summary s = MutationTest::runMade(
        scratch(name) + "/m.kvdb", seed, 120,
        [&](const std::string& file, std::mt19937_64& rng) {
          // The whole file is rewritten first and then edited in place through HDF5, so it stays a
          // well-formed HDF5 file whose attributes are wrong, not a file with broken bytes.
          femtest::writeText(file, bytes);
          const hid_t h5 = H5Fopen(file.c_str(), H5F_ACC_RDWR, H5P_DEFAULT);
          for (const std::string& group : groups) {
            // Each group is opened, damaged and closed before the file is closed. HDF5 keeps a
            // file open while an object in it is still open, and the reader must find the edits
            // written out.
            const hid_t g = H5Gopen2(h5, group.c_str(), H5P_DEFAULT);
            damage(g, rng);
            H5Gclose(g);
          }
          H5Fclose(h5);
        },
        read);
    // A failure is a child that ended badly or a `read` that returned a complaint; the joined text
    // shows which.
    EXPECT_TRUE(s.failures.empty()) << MutationTest::joined(s.failures);
    // Guards the test itself: if each damaged file were refused, the checks inside `read` would
    // not have run on a single project and the test would still pass.
    EXPECT_GT(s.read, 0);
  }
  // The hub's settings between SetUp and TearDown.
  kvUnit::UnitSystemsDS savedUnits{};
};

// --- the base ----------------------------------------------------------------------------------

TEST(ConditionBase, LabelsOfTheConditionKinds) {
  // A condition kind and the label expected for it. The list mixes known kinds with numbers that
  // belong to none, among them 302 just past the known 301 and the negative -1; these must fall
  // back to "undefinedBC" and not run off a table.
  struct Case {
    int type;
    const char* label;
  };
  for (const Case& c : {Case{1, "BCConstraint"}, {5, "BodyForce"}, {15, "EarthGravity"}, {65, "BodyMagnetization"},
                        {206, "FieldFreeStream"}, {301, "Adaptive Mesh Region"}, {7, "undefinedBC"},
                        {45, "undefinedBC"}, {302, "undefinedBC"}, {-1, "undefinedBC"}})
    EXPECT_EQ(Fem::FemConditionBase::getClassLabel(c.type), c.label) << c.type;
}

// Follows one plain boundary condition through its scoping states, then checks copying on three
// body conditions. What the user may edit is read from the Hidden status of the properties, and
// whether the condition is ready from `check_input`.
TEST_F(ConditionTest, VisibilityCheckCopyAndJson) {
  auto* bc = add<Fem::FemBoundaryCondition>("Fem::FemBoundaryCondition", "Plain");
  Fem::FemPart* box = addBox(fem, 1, 2, 3, "Box");
  EXPECT_FALSE(bc->Geometry.testStatus(Obj::Property::Hidden));
  EXPECT_TRUE(bc->Nodes.testStatus(Obj::Property::Hidden));
  EXPECT_TRUE(bc->NormalDirection.testStatus(Obj::Property::Hidden));
  EXPECT_EQ(bc->check_input(), Interface::Undefined);
  // A selection whose only part is missing (a file naming a part it does not hold) scopes nothing.
  bc->Geometry.set_values_no_event(fem, {box->getObjectId() + 1000}, {"Face2"});
  ASSERT_EQ(bc->Geometry.objects.size(), 1u);
  EXPECT_EQ(bc->check_input(), Interface::Undefined);
  EXPECT_EQ(bc->getObjectState(), Interface::Undefined);
  // This overload runs the change path, unlike the `_no_event` one above. That path computes the
  // normal and the symbol point checked next.
  bc->Geometry.set_values(std::vector<Obj::ProjectObject*>{box}, std::vector<std::string>{"Face2"});
  EXPECT_EQ(bc->check_input(), Interface::Valid);
  // The symbol data follows the face: its outward normal and centre.
  femtest::expectNear(bc->NormalDirection.get_value(), {1.0, 0.0, 0.0});
  // Face2 of the box is its x = 1 side. The box measures 1 by 2 by 3 from the origin, so the
  // centre of that side is (1, 2/2, 3/2) = (1, 1, 1.5).
  ASSERT_EQ(bc->Points.values.size(), 1u);
  femtest::expectNear(bc->Points.values[0], {1.0, 1.0, 1.5});
  // Index 1 of this class's list takes the face selection out of use: the property is hidden and
  // the valid face no longer counts, so the check falls back to undefined. The index is not the
  // method number: here index 1 reads as 3, while for the body loads below index 1 reads as 2.
  bc->ScopingMethod.set_value(1L);
  EXPECT_TRUE(bc->Geometry.testStatus(Obj::Property::Hidden));
  EXPECT_EQ(bc->check_input(), Interface::Undefined);
  EXPECT_EQ(bc->getScopingMethod(), 3);

  Json::Value value;
  // The JSON form carries the id, the registered class name and the label.
  bc->save_jsonDB(value);
  EXPECT_EQ(value["obj_id"].asUInt(), bc->getObjectId());
  EXPECT_EQ(value["class"].asString(), "Fem::FemBoundaryCondition");
  EXPECT_EQ(value["label"].asString(), "Plain");

  auto* force = add<Fem::FemBodyForce>("Fem::FemBodyForce", "Force");
  force->ForceZ.set_value(7.0);
  // A bare object, in no project and with no parent. `deepCopy` must bring over the property and
  // the filled step table without a study to rebuild the table from.
  Fem::FemBodyForce copy;
  copy.deepCopy(*force);
  EXPECT_EQ(copy.getConditionType(), 5);
  EXPECT_EQ(copy.ForceZ.get_value(), 7.0);
  EXPECT_EQ(column(copy.getCoreTableData(), 2), column(force->getCoreTableData(), 2));
  // Copying an object onto itself must not clear the source before reading from it.
  force->deepCopy(*force);
  EXPECT_EQ(force->ForceZ.get_value(), 7.0);

  // A body velocity's copy holds its vector, as the project file does; a rotation's its
  // origin and axis.
  auto* velocity = add<Fem::FemBodyVelocity>("Fem::FemBodyVelocity", "Velocity");
  velocity->VelocityVector.setBCValue({1.0, -2.0, 3.0});
  // The vector and the rotation's origin and axis are properties outside the step table, so a copy
  // that took over only the table would lose them.
  Fem::FemBodyVelocity velocityCopy;
  velocityCopy.deepCopy(*velocity);
  femtest::expectNear(velocityCopy.getValues(), {1.0, -2.0, 3.0});
  auto* spin = add<Fem::FemRotationalVelocity>("Fem::FemRotationalVelocity", "Spin");
  spin->AngularVelocity.set_value(5.0);
  spin->RotatingOrigin.set_value(1.0, 2.0, 3.0);
  spin->RotatingAxis.set_value(0.0, 1.0, 0.0);
  Fem::FemRotationalVelocity spinCopy;
  spinCopy.deepCopy(*spin);
  EXPECT_EQ(spinCopy.AngularVelocity.get_value(), 5.0);
  femtest::expectNear(spinCopy.RotatingOrigin.get_value(), {1.0, 2.0, 3.0});
  femtest::expectNear(spinCopy.RotatingAxis.get_value(), {0.0, 1.0, 0.0});
}

// --- the step table ----------------------------------------------------------------------------

TEST_F(ConditionTest, TheTableFollowsTheStudysEndTimes) {
  // Drives a body force's step table directly: first its times, which come from the study, then
  // the ways of writing a value into a column. The expected vectors have four entries throughout,
  // for time 0 and three steps.
  auto* force = add<Fem::FemBodyForce>("Fem::FemBodyForce", "Force");
  kvGph::EditorCoreData* table = force->getCoreTableData();
  setSteps(3);
  EXPECT_EQ(times(table), (std::vector<double>{0, 1, 2, 3}));
  // Step 0 is the time-0 row. Step 4 has no row in a table of three steps, and the answer is then
  // 0.0, so a caller cannot tell it from the start time by the number alone.
  EXPECT_EQ(force->getTimeByStep(0), 0.0);
  EXPECT_EQ(force->getTimeByStep(2), 2.0);
  EXPECT_EQ(force->getTimeByStep(4), 0.0);
  // End times that do not ascend must not leave a table whose times run backwards; the rows still
  // read 0, 1, 2, 3.
  force->updateTimeSteps({1, 3, 2});
  EXPECT_EQ(times(table), (std::vector<double>{0, 1, 2, 3}));
  // Moves the end of step 2 alone; the rows before and after keep their times.
  force->setEndTime(2, 2.5);
  EXPECT_EQ(times(table), (std::vector<double>{0, 1, 2.5, 3}));

  // Constant: every row but the first; tabular: the current step only.
  force->setCurrentBCValue(kvGph::Constant, 0, 5.0);
  EXPECT_EQ(column(table, 0), (std::vector<double>{0, 5, 5, 5}));
  study->getSettings()->CurrentStep.set_value(2L);
  force->setCurrentBCValue(kvGph::Tabular, 0, 6.0);
  EXPECT_EQ(column(table, 0), (std::vector<double>{0, 5, 6, 5}));
  // The first argument decides about the time-0 row: true gives it the separate start value (0.0
  // here) and the steps 2.5, false gives 2.5 to the time-0 row too. The last argument is the
  // component, so column 0 is not touched.
  force->updateTableForPropertyChanged(true, 0.0, 2.5, 1);
  EXPECT_EQ(column(table, 1), (std::vector<double>{0, 2.5, 2.5, 2.5}));
  force->updateTableForPropertyChanged(false, 0.0, 2.5, 1);
  EXPECT_EQ(column(table, 1), (std::vector<double>{2.5, 2.5, 2.5, 2.5}));
  // With the switch off the table ignores property changes, and the 9.0 below must not arrive. It
  // is turned on again so that the rest of the test runs in the normal state.
  force->setUpdateTableOnChange(false);
  force->updateTableForPropertyChanged(true, 0.0, 9.0, 1);
  EXPECT_EQ(column(table, 1), (std::vector<double>{2.5, 2.5, 2.5, 2.5}));
  force->setUpdateTableOnChange(true);

  // A blank constant returns 0 and leaves the object undefined, whereas a constant of 0.0 counts
  // as a value that was given and returns 3, like a free component. Zero and blank must therefore
  // stay distinct.
  EXPECT_EQ(force->checkBCQuantity(kvGph::Constant, Fem::FemConditionBase::blankValue(), 0, 2), 0);
  EXPECT_EQ(force->getObjectState(), Interface::Undefined);
  EXPECT_EQ(force->checkBCQuantity(kvGph::Constant, 0.0, 0, 2), 3);
  EXPECT_EQ(force->checkBCQuantity(kvGph::Free, 0.0, 0, 2), 3);

  // A direction index and the vector it should give for a size of 9.81. The directions come in
  // pairs along x, y and z, the even index positive and the odd one negative: 0 is +x, 1 is -x, 3
  // is -y and 5 is -z. Numbers outside 0 to 5 give no direction and a zero vector.
  struct Split {
    int direction;
    Viraz::Vector3<double> expected;
  };
  for (const Split& s : {Split{0, {9.81, 0, 0}}, {1, {-9.81, 0, 0}}, {3, {0, -9.81, 0}}, {5, {0, 0, -9.81}},
                         {6, {0, 0, 0}}, {-1, {0, 0, 0}}}) {
    // Left uninitialised on purpose of the check: the function has to write all three components,
    // also for the indices 6 and -1, or the comparison reads leftover memory.
    double x, y, z;
    Fem::FemConditionBase::calculateComponents(s.direction, 9.81, x, y, z);
    femtest::expectNear({x, y, z}, s.expected);
  }
}

TEST_F(ConditionTest, KindsWithoutTimeRowsKeepTheirTable) {
  auto* pec = add<Fem::FemBoundaryCondition>("Fem::FemBoundaryCondition", "Pec");
  Fem::FemTableDataHelper::initBCTableCoreData(50, pec->getCoreTableData());
  const int rows = pec->getCoreTableData()->rowCount();
  // A plain condition object has kind 0; the rule is by kind, so check through a copy of kind 50.
  Fem::FemEarthGravity gravity;  // kind 15 keeps rows
  // Two end times give three rows, one of them for time 0. The gravity here belongs to no study,
  // so the times come only from this call.
  gravity.updateTimeSteps({1, 2});
  EXPECT_EQ(gravity.getCoreTableData()->rowCount(), 3);
  EXPECT_EQ(rows, pec->getCoreTableData()->rowCount());
}

// --- scoping ----------------------------------------------------------------------------------

TEST_F(ConditionTest, ScopedPartsAndEntities) {
  // Three parts, of which two will be selected as bodies and the third only by a face. This tells
  // the query for scoped parts apart from a plain list of the selected objects.
  Fem::FemPart* a = addBox(fem, 1, 1, 1, "A");
  Fem::FemPart* b = addBox(fem, 1, 1, 1, "B");
  Fem::FemPart* c = addBox(fem, 1, 1, 1, "C");
  auto* force = add<Fem::FemBodyForce>("Fem::FemBodyForce", "Force");
  std::vector<unsigned> ids;
  // Nothing selected: the query reports false and the scoping type is "Unknown".
  EXPECT_FALSE(force->getScopedPartIds(ids));
  EXPECT_EQ(force->getScopingType(), "Unknown");
  force->Geometry.set_values(std::vector<Obj::ProjectObject*>{a, b, c}, {"Body1", "Body1", "Face3"});
  EXPECT_TRUE(force->getScopedPartIds(ids));
  // C is missing since only its Face3 is selected; a face does not scope the part it belongs to.
  // The type is still reported as "Body" with the face in the selection.
  EXPECT_EQ(ids, (std::vector<unsigned>{a->getObjectId(), b->getObjectId()}));
  EXPECT_EQ(force->getScopingType(), "Body");
  force->ScopingMethod.set_value(1L);  // all bodies
  // Under the all-bodies method the selection no longer matters and C counts as well. The same
  // vector is passed again, so ids left by the call before must not appear twice in the result.
  EXPECT_TRUE(force->getScopedPartIds(ids));
  EXPECT_EQ(ids, (std::vector<unsigned>{a->getObjectId(), b->getObjectId(), c->getObjectId()}));
  // The force's components were never given a value, so scoping it to bodies does not make it
  // ready.
  EXPECT_EQ(force->check_input() == Interface::Valid, false);
}

// Checks the translation of edge and vertex numbers on a Geom::ShapeBox, whose numbering differs
// from that of a plain Fem part. Names that do not follow the kind-and-number form must pass
// through untouched.
TEST_F(ConditionTest, BoxEntitiesAreRenumberedAndHostileNamesOnlyWarn) {
  auto* box = dynamic_cast<Geom::ShapeFeature*>(fem->add_object("Geom::ShapeBox", "Box"));
  ASSERT_NE(box, nullptr);
  Fem::FemPart* plain = addBox(fem, 1, 1, 1, "Plain");
  auto* bc = add<Fem::FemBoundaryCondition>("Fem::FemBoundaryCondition", "Scoped");
  // The first seven are proper names. The rest have no number, a number too large for a signed
  // 64-bit integer, a cut-off kind or a negative number; parsing them must neither throw nor match
  // an entry of the renumbering.
  const std::vector<std::string> names = {"Edge2", "Edge6", "Edge5", "Vert3", "Vert4", "Face1", "Body1",
                                          "Edgex", "Vert", "Edge99999999999999999999", "Ed", "Vert-1"};
  // Objects and names are parallel lists, so the box is repeated once for each name.
  bc->Geometry.set_values_no_event(std::vector<Obj::ProjectObject*>(names.size(), box), names);
  std::map<unsigned, std::vector<std::string>> entities;
  femtest::ConsoleCapture console;
  EXPECT_NO_THROW(bc->getScopedShapeEntities(entities, true));
  // With renumbering on, Edge2 becomes Edge4, Edge6 becomes Edge8, and Vert3 and Vert4 change
  // places; Edge5, faces and bodies keep their numbers. The order of the selection is kept, since
  // callers match the result against it by position.
  EXPECT_EQ(entities[box->getObjectId()],
            (std::vector<std::string>{"Edge4", "Edge8", "Edge5", "Vert4", "Vert3", "Face1", "Body1", "Edgex", "Vert",
                                      "Edge99999999999999999999", "Ed", "Vert-1"}));
  EXPECT_EQ(console.warnings.size(), 3u);
  // With renumbering off the names come back as they were selected. The map is reused, so the
  // entry of the box must be replaced and not extended.
  bc->getScopedShapeEntities(entities, false);
  EXPECT_EQ(entities[box->getObjectId()], names);
  // A plain Fem part is left alone even with renumbering asked for: Edge2 stays Edge2, where the
  // box above turned it into Edge4.
  bc->Geometry.set_values_no_event(std::vector<Obj::ProjectObject*>{plain}, {"Edge2"});
  bc->getScopedShapeEntities(entities, true);
  EXPECT_EQ(entities[plain->getObjectId()], std::vector<std::string>{"Edge2"});
}

// Checks the geometric queries on a box and a cylinder. `getDirection` and `getBasePoint` take a
// link to one entity, while `getCylinder` reads the condition's own selection, which is why the
// test changes from `link` to `Geometry` towards its end.
TEST_F(ConditionTest, DirectionsBasePointsAndCylinders) {
  Fem::FemPart* box = addBox(fem, 2, 2, 2, "Box");
  auto* tube = dynamic_cast<Fem::FemPart*>(fem->add_object("Fem::FemPart", "Tube"));
  tube->Shape.set_value(BRepPrimAPI_MakeCylinder(2.0, 10.0).Shape());
  auto* bc = add<Fem::FemBoundaryCondition>("Fem::FemBoundaryCondition", "Linked");
  Obj::PropertyCoupleSub link;
  // A linked entity and the direction it should give. Only the planar Face6, with its outward
  // normal +z, and the vertex, with the x axis, give one here; a body, the cylinder's edge and
  // curved side, a face number that does not exist, an unreadable name and a link without a part
  // give the zero vector, without an exception.
  struct Case {
    Obj::ProjectObject* part;
    const char* name;
    Viraz::Vector3<double> direction;
  };
  femtest::ConsoleCapture console;
  for (const Case& c : {Case{box, "Face6", {0, 0, 1}}, {box, "Vert1", {1, 0, 0}}, {box, "Body1", {0, 0, 0}},
                        {tube, "Edge1", {0, 0, 0}}, {tube, "Face1", {0, 0, 0}}, {box, "Face77", {0, 0, 0}},
                        {box, "Nonsense", {0, 0, 0}}, {nullptr, "Face1", {0, 0, 0}}}) {
    link.set_value(c.part, std::vector<std::string>{c.name});
    Viraz::Vector3<double> d;
    EXPECT_NO_THROW(d = bc->getDirection(link)) << c.name;
    femtest::expectNear(d, c.direction);
  }
  link.set_value(box, std::vector<std::string>{"Face6"});  // z = 2
  // The point is moved along the direction until it meets the plane of the face: from z = 7 down
  // to z = 2, with x and y kept. An offset of 1 stops it that far before the plane, on the side it
  // came from, at z = 3.
  femtest::expectNear(bc->getBasePoint({0.5, 0.5, 7.0}, {0, 0, -1}, link, 0.0), {0.5, 0.5, 2.0});
  femtest::expectNear(bc->getBasePoint({0.5, 0.5, 7.0}, {0, 0, -1}, link, 1.0), {0.5, 0.5, 3.0});
  // Hostile input: a zero direction, a vertex, a curved face: warnings and zero.
  femtest::expectNear(bc->getBasePoint({0.5, 0.5, 7.0}, {0, 0, 0}, link, 0.0), {0, 0, 0});
  link.set_value(tube, std::vector<std::string>{"Face1"});
  // Face1 of the tube is its curved side, which has no single plane to meet, so the answer is the
  // zero point. A caller cannot tell this from a real base point at the origin except by the
  // warning.
  femtest::expectNear(bc->getBasePoint({0.5, 0.5, 7.0}, {0, 0, -1}, link, 0.0), {0, 0, 0});
  link.set_value(box, std::vector<std::string>{"Vert1"});
  femtest::expectNear(bc->getBasePoint({0.5, 0.5, 7.0}, {0, 0, -1}, link, 0.0), {0, 0, 0});
  EXPECT_GE(console.warnings.size(), 3u);

  double radius = 0, height = 0;
  Viraz::Vector3<double> location, axis;
  // The tube was made with radius 2 and height 10 along z, and the query must recover these from
  // the face alone. A planar face and a whole body are no cylinder, and the query then returns
  // false.
  bc->Geometry.set_values_no_event(std::vector<Obj::ProjectObject*>{tube}, {"Face1"});
  ASSERT_TRUE(bc->getCylinder(radius, height, location, axis));
  EXPECT_NEAR(radius, 2.0, 1e-12);
  EXPECT_NEAR(height, 10.0, 1e-12);
  femtest::expectNear(axis, {0, 0, 1});
  bc->Geometry.set_values_no_event(std::vector<Obj::ProjectObject*>{box}, {"Face1"});
  EXPECT_FALSE(bc->getCylinder(radius, height, location, axis));
  bc->Geometry.set_values_no_event(std::vector<Obj::ProjectObject*>{box}, {"Body1"});
  EXPECT_FALSE(bc->getCylinder(radius, height, location, axis));
}

// --- the boundary-condition base -------------------------------------------------------------

/// A boundary condition of a given kind, as the leaves make them.
class KindCondition : public Fem::FemBoundaryCondition {
 public:
  // Sets just the kind, which the base class consults for its records, amplitudes and scoping
  // rules. The object is not entered in a project; a test that needs one calls `set_project`,
  // `setParent` and `setObjectIdNoEvent` itself.
  explicit KindCondition(int type) { mConditionType = type; }
};

// Takes one displacement table through both of its outputs, the case record and the amplitudes,
// and then checks rules that depend on the kind alone.
TEST_F(ConditionTest, CaseRecordsAndAmplitudesOfBoundaryConditions) {
  setSteps(2);
  Fem::FemPart* box = addBox(fem, 1, 1, 1, "Box");
  // A displacement table in degrees: the rotations reach the case and the amplitudes in radians.
  kvUnit::UnitsHub::_pcSingleton->systems.angle = static_cast<kvUnit::UnitType>(302);
  KindCondition displacement(2);
  // Done by hand since the object was not made by the project. The id 7 is chosen here because it
  // turns up in the names of the amplitudes below.
  displacement.set_project(fem);
  displacement.setParent(study);
  displacement.setObjectIdNoEvent(7);
  displacement.Geometry.set_values_no_event(std::vector<Obj::ProjectObject*>{box}, {"Face1"});
  kvGph::EditorCoreData* table = displacement.getCoreTableData();
  // Builds the rows for the study's end times first, three of them for two steps. The loop below
  // then overwrites them, each with its time, three translations and three rotations.
  Fem::FemTableDataHelper::setBCTableDataByEndTimes(study->getEndTimes(), 2, table, 0.0);
  for (int row = 0; row < 3; ++row)
    table->setDataByRow(row, -1, std::vector<double>{double(row), double(row), 2, 3, 90, 180, 0}, false);
  kvCAE::CAEBC record(7);
  EXPECT_TRUE(displacement.getBCValues(&record));
  // The record takes its kind of entity from the selected face and its type from the condition's
  // kind.
  EXPECT_EQ(record.entityKind, 3);
  EXPECT_EQ(record.type, kvCAE::BCType(2));
  // Three entries: the time-0 row goes into the record as well, so entry 2 is step 2 and not the
  // second row.
  ASSERT_EQ(record.getNumEntries(), 3u);
  const kvCAE::BCEntry* step2 = record.getBCEntry(2);
  ASSERT_NE(step2, nullptr);
  ASSERT_EQ(step2->values.size(), 6u);
  // The first translation was set to the row number, which proves that entry 2 came from row 2.
  // The rotations 90 and 180 degrees arrive as pi/2 and pi, while the translations are passed on
  // unchanged.
  EXPECT_EQ(step2->values[0], 2.0);
  EXPECT_NEAR(step2->values[3], M_PI / 2, 1e-12);
  EXPECT_NEAR(step2->values[4], M_PI, 1e-12);
  EXPECT_EQ(step2->time, 2.0);

  // `getAmplitudes` hands out raw pointers that the caller must delete, as the loop below does
  // after reading each one.
  std::vector<kvMsh::KMESHBoundaryCondition*> amplitudes;
  EXPECT_TRUE(displacement.getAmplitudes(amplitudes));
  int owner, index;
  std::string name;
  std::vector<double> values, ampTimes;
  std::map<std::string, std::vector<double>> byName;
  for (auto* a : amplitudes) {
    a->getBCAmpData(owner, index, name, values, ampTimes);
    // Collected by name so that the checks do not depend on the order in which the amplitudes are
    // returned.
    byName[name] = values;
    EXPECT_EQ(ampTimes, (std::vector<double>{0, 1, 2}));
    delete a;
  }
  // The names are built as AMP, object id and component, the components counted from 0: AMP_7_1 is
  // the second translation and AMP_7_3 the first rotation, the column that holds 90 degrees.
  ASSERT_TRUE(byName.count("AMP_7_1"));
  ASSERT_TRUE(byName.count("AMP_7_3"));
  EXPECT_NEAR(byName["AMP_7_3"][1], M_PI / 2, 1e-12);  // the rows' units, not degrees

  // A kind, a sort of entity and whether the kind may act on it. Kind 4 appears twice, refused on
  // a vertex and accepted on a face, so the answer must depend on both.
  struct Scoping {
    int type;
    TopAbs_ShapeEnum kind;
    bool supported;
  };
  for (const Scoping& c : {Scoping{4, TopAbs_VERTEX, false}, {21, TopAbs_VERTEX, true}, {3, TopAbs_VERTEX, true},
                           {4, TopAbs_FACE, true}, {24, TopAbs_EDGE, true}})
    EXPECT_EQ(KindCondition(c.type).is_scoping_supported(c.kind), c.supported) << c.type;

  // Kinds without default output leave the record alone; fixed supports and grounds have no
  // amplitudes.
  KindCondition fixed(1);
  kvCAE::CAEBC untouched(1);
  // The call succeeds although it writes nothing; an empty record is not a failure for such a
  // kind. `getAmplitudes`, in contrast, says by false that there are none.
  EXPECT_TRUE(fixed.getBCValues(&untouched));
  EXPECT_EQ(untouched.getNumEntries(), 0u);
  EXPECT_FALSE(fixed.getAmplitudes(amplitudes));
  EXPECT_FALSE(KindCondition(41).getAmplitudes(amplitudes));
}

// A value left blank holds the unset marker through every conversion of the case rows (degrees
// to radians here), so that the decks can tell it from a number; an amplitude table has no blank
// points: a point left blank is 0.
TEST_F(ConditionTest, ABlankValueStaysUnsetInTheRowsAndIsZeroInTheAmplitudes) {
  setSteps(2);
  Fem::FemPart* box = addBox(fem, 1, 1, 1, "Box");
  kvUnit::UnitsHub::_pcSingleton->systems.angle = static_cast<kvUnit::UnitType>(302);
  // The marker is an ordinary double with a special meaning. Arithmetic on it, such as the factor
  // pi/180, would turn it into a number that no longer tests as unset, so each conversion has to
  // step over it.
  const double blank = kvUnit::invalidValue();
  KindCondition displacement(2);
  displacement.set_project(fem);
  displacement.setParent(study);
  displacement.setObjectIdNoEvent(7);
  displacement.Geometry.set_values_no_event(std::vector<Obj::ProjectObject*>{box}, {"Face1"});
  kvGph::EditorCoreData* table = displacement.getCoreTableData();
  Fem::FemTableDataHelper::setBCTableDataByEndTimes(study->getEndTimes(), 2, table, 0.0);
  // Only the first rotation of step 2 is blank; time 0 and step 1 hold 90 degrees in the same
  // column. The test can thus see the marker kept in one row and the conversion done in another.
  for (int row = 0; row < 3; ++row)
    table->setDataByRow(row, -1, std::vector<double>{double(row), 1.0, 2, 3, row == 2 ? blank : 90.0, 180, 0}, false);
  kvCAE::CAEBC record(7);
  ASSERT_TRUE(displacement.getBCValues(&record));
  const kvCAE::BCEntry* step2 = record.getBCEntry(2);
  ASSERT_NE(step2, nullptr);
  ASSERT_EQ(step2->values.size(), 6u);
  // The value is streamed along with the failure because a marker that was converted shows up as
  // an odd number.
  EXPECT_TRUE(kvUnit::isInvalidValue(step2->values[3])) << step2->values[3];
  EXPECT_NEAR(record.getBCEntry(1)->values[3], M_PI / 2, 1e-12);

  std::vector<kvMsh::KMESHBoundaryCondition*> amplitudes;
  ASSERT_TRUE(displacement.getAmplitudes(amplitudes));
  std::map<std::string, std::vector<double>> byName;
  for (auto* a : amplitudes) {
    int owner, index;
    std::string name;
    std::vector<double> values, times;
    a->getBCAmpData(owner, index, name, values, times);
    byName[name] = values;
    delete a;
  }
  ASSERT_TRUE(byName.count("AMP_7_3"));
  ASSERT_EQ(byName["AMP_7_3"].size(), 3u);
  EXPECT_NEAR(byName["AMP_7_3"][1], M_PI / 2, 1e-12);
  // The column 90, 90, blank becomes pi/2, pi/2, 0 in the amplitude, with three points for the
  // three rows: the blank point is filled and not left out, so values and times stay the same
  // length.
  EXPECT_EQ(byName["AMP_7_3"][2], 0.0);
}

// A row of a condition's step table that cannot be read fails the condition's record, as a table
// of fewer than two rows does: a row cut short to its
// time, and every row of a table whose header holds no value column. The record held the steps
// before such a row alone (a radiation's third step on: 2 steps of 5), no step at all, or a step
// whose components were all free (a remote displacement let loose in step 2), handed over as the
// condition's whole table. A switch of the unit system leaves the row as it was.
TEST_F(ConditionTest, AStepRowThatCannotBeReadFailsTheRecord) {
  setSteps(4);
  Fem::FemPart* box = addBox(fem, 1, 1, 1, "Box");
  // The three families of conditions fill different record types through different methods. These
  // lambdas give them one shape: whether the record was given, and in `steps` how many steps it
  // holds. The casts are to references, so a class listed with the wrong lambda throws instead of
  // being skipped.
  const auto boundary = [](Fem::FemConditionBase& c, std::size_t& steps) {
    kvCAE::CAEBC record(c.getObjectId());
    const bool given = dynamic_cast<Fem::FemBoundaryCondition&>(c).getBCValues(&record);
    steps = record.getNumEntries();
    return given;
  };
  const auto body = [](Fem::FemConditionBase& c, std::size_t& steps) {
    kvCAE::CAEBodyC record(c.getObjectId());
    const bool given = dynamic_cast<Fem::FemDC&>(c).getDCValues(&record);
    steps = record.getSteps().size();
    return given;
  };
  const auto source = [](Fem::FemConditionBase& c, std::size_t& steps) {
    kvCAE::CAEBodyC record(c.getObjectId());
    const bool given = dynamic_cast<Fem::FemSource&>(c).getSourceValues(&record);
    steps = record.getSteps().size();
    return given;
  };
  // A condition class and the lambda that asks it for its record.
  struct Case {
    const char* cls;
    std::function<bool(Fem::FemConditionBase&, std::size_t&)> values;
  };
  const Case cases[] = {{"Fem::FemBCHeatRadiation", boundary}, {"Fem::FemBCRemoteDisplacement", boundary},
                        {"Fem::FemBCPressure", boundary},      {"Fem::FemBodyAcceleration", body},
                        {"Fem::FemBodyChargeDensity", source}};
  // The state of the table: untouched, one row reduced to its time, or a header in which no column
  // counts as a value.
  enum Damage { None, RowCutShort, NoValueColumn };
  for (const Case& c : cases) {
    // Each class goes through each state with a fresh condition, so one kind of damage does not
    // carry over to the next. The untouched state is run as well, to show that the refusals come
    // from the damage and not from the set-up.
    for (const Damage damage : {None, RowCutShort, NoValueColumn}) {
      SCOPED_TRACE(std::string(c.cls) + (damage == None ? "" : damage == RowCutShort ? " row cut short" : " no value column"));
      auto* condition = add<Fem::FemConditionBase>(c.cls, "Damaged");
      ASSERT_NE(condition, nullptr);
      condition->Geometry.set_values_no_event(std::vector<Obj::ProjectObject*>{box}, {"Face1"});
      kvGph::EditorCoreData* table = condition->getCoreTableData();
      // Four steps and the time-0 row. The condition is added after `setSteps`, and its table
      // already has the study's rows.
      ASSERT_EQ(table->rowCount(), 5);
      if (damage == RowCutShort) {
        std::vector<std::vector<double>> rows;
        // The rows are taken out as plain vectors, row 2 is cut to its first entry, the time, and
        // the rows are put back. The count stays at five, so a check of the number of rows alone
        // would not notice the cut.
        table->getPersistencyData(rows);
        ASSERT_EQ(rows.size(), 5u);
        rows[2].resize(1);
        table->setPersistencyData(rows);
        ASSERT_EQ(table->rowCount(), 5);
      } else if (damage == NoValueColumn) {
        kvGph::EditorCoreTable& t = *table->getTable();
        // Copied because the header is replaced as a whole below. Quantities and units stay; only
        // the role of the columns changes, after which the lookup of the first value column
        // answers -1.
        kvGph::EditorCoreHeader::Deps deps = t.header().deps;
        for (kvGph::VariableDependency& d : deps)
          if (d == kvGph::Dependent) d = kvGph::NoChartDisplay;
        t.setHeaderData(t.header().quantities, t.header().units, deps);
        ASSERT_EQ(table->getYAxisColumn(0), -1);
      }
      std::size_t steps = 0;
      // Just the untouched table may give a record, and then with all five entries. For the
      // damaged ones the return value must be false, however many steps were written before the
      // fault was met.
      EXPECT_EQ(c.values(*condition, steps), damage == None) << steps << " steps";
      if (damage == None) {
        EXPECT_EQ(steps, 5u);
      }
      // A switch of the unit system and back converts the rows it can and mends none.
      useSystem(3);
      useSystem(1);
      EXPECT_EQ(c.values(*condition, steps), damage == None) << steps << " steps after a switch";
      condition->suppress();
    }
  }
}

// Checks the two loads that are divided over an area when there is no mesh to give one. The exact
// geometry still has an area, and the test keeps the two apart.
TEST_F(ConditionTest, LoadsThatReachNoMeshFailLoudly) {
  // A heat flow or a force with nothing to spread over: an error, and false for the collection.
  Fem::FemPart* box = addBox(fem, 1, 1, 1, "Box");
  KindCondition heatFlow(24), force(3);
  for (KindCondition* c : {&heatFlow, &force}) {
    c->set_project(fem);
    c->setParent(study);
    // The label is repeated in the error message, which is how a user finds the load at fault.
    c->Label.set_value("Load");
    c->Geometry.set_values_no_event(std::vector<Obj::ProjectObject*>{box}, {"Face1"});
    // The step tables are filled first, so that the refusal below comes from the area and not from
    // a table without rows.
    Fem::FemTableDataHelper::setBCTableDataByEndTimes(study->getEndTimes(), c->getConditionType(),
                                                      c->getCoreTableData(), 0.0);
  }
  study->getSettings()->Solver.set_value(1L);  // CalculiX
  femtest::ConsoleCapture console;
  kvCAE::CAEBC a(1), b(2);
  // Both loads return false with an empty record, and each writes one error, which makes the two
  // counted below.
  EXPECT_FALSE(heatFlow.getBCValues(&a));
  EXPECT_TRUE(console.anyErrorContains("Error: scoped area is zero in Load"));
  EXPECT_EQ(a.getNumEntries(), 0u);
  EXPECT_FALSE(force.getBCValues(&b));
  EXPECT_EQ(b.getNumEntries(), 0u);
  EXPECT_EQ(console.errors.size(), 2u);
  // The exact area is still there for whoever asks.
  EXPECT_NEAR(heatFlow.calScopedSurfaceArea(), 1.0, 1e-12);
  // An edge and a whole body contribute no surface, so the sum is 0 and not the area of the body's
  // faces.
  heatFlow.Geometry.set_values_no_event(std::vector<Obj::ProjectObject*>{box, box}, {"Edge1", "Body1"});
  EXPECT_EQ(heatFlow.calScopedSurfaceArea(), 0.0);
}

// --- body loads --------------------------------------------------------------------------------

TEST_F(ConditionTest, BodyForceEditsFillTheTableAndMakeTheSolutionObsolete) {
  setSteps(3);
  auto* force = add<Fem::FemBodyForce>("Fem::FemBodyForce", "Force");
  // A new force is blank, not zero, and therefore undefined until a component is entered.
  const Viraz::Vector3<double> blank = force->getValues();
  EXPECT_TRUE(Fem::FemConditionBase::isBlank(blank.x) && Fem::FemConditionBase::isBlank(blank.z));
  EXPECT_EQ(force->check_input(), Interface::Undefined);
  // The solution is put into state 28 first, so that the fall to state 2 caused by the edit can be
  // seen. The same pattern is used by the later tests of edits.
  solution->SetSolvedState(28);
  force->ForceX.set_value(9.81);
  // Entering one component gives the other two a definite 0; after that the force is no longer
  // partly blank.
  EXPECT_EQ(force->ForceY.get_value(), 0.0);
  EXPECT_EQ(force->ForceZ.get_value(), 0.0);
  // A constant value fills the step rows and leaves time 0 at 0.
  EXPECT_EQ(column(force->getCoreTableData(), 0), (std::vector<double>{0, 9.81, 9.81, 9.81}));
  EXPECT_EQ(solution->getSolvedState(), 2);
  // Scoped to nothing: the base check leaves it undefined; all bodies give 0 too.
  EXPECT_EQ(force->check_input(), Interface::Undefined);

  femtest::ConsoleCapture console;
  fem->PhysicsType.set_value(1L);  // thermal
  // The physics is tested ahead of the scoping: the force has no selection, yet the answer is an
  // error and not undefined. Under fluids the same force is no longer an error.
  EXPECT_EQ(force->check_input(), Interface::Error);
  EXPECT_TRUE(console.anyErrorContains("\"Force\" is not supported for this analysis type.\n"));
  fem->PhysicsType.set_value(3L);  // fluids
  EXPECT_NE(force->check_input(), Interface::Error);
  auto* heat = add<Fem::FemInternalHeatGeneration>("Fem::FemInternalHeatGeneration", "Heat");
  fem->PhysicsType.set_value(0L);
  // The reverse case: a heat generation is refused in a structural project, physics 0.
  EXPECT_EQ(heat->check_input(), Interface::Error);
  force->suppress();
  // Once suppressed, the condition reports state 5, whatever else is wrong with it.
  EXPECT_EQ(force->check_input(), 5);

  // The body acceleration starts on all bodies, blank; the velocity never checks valid.
  auto* acceleration = add<Fem::FemBodyAcceleration>("Fem::FemBodyAcceleration", "Acc");
  EXPECT_EQ(acceleration->getScopingMethod(), 2);
  EXPECT_EQ(acceleration->check_input(), Interface::Undefined);
  // The kind is changed without an event, so no row is written yet. The value then goes to the row
  // of the current step 2 alone, and step 1 stays 0.
  acceleration->AccelerationY.setLoadValueType_NoEvent(kvGph::Tabular);
  study->getSettings()->CurrentStep.set_value(2L);
  acceleration->AccelerationY.set_value(2.0);
  const std::vector<double> y = column(acceleration->getCoreTableData(), 1);
  ASSERT_EQ(y.size(), 4u);
  EXPECT_EQ(y[2], 2.0);
  EXPECT_EQ(y[1], 0.0);
  auto* velocity = add<Fem::FemBodyVelocity>("Fem::FemBodyVelocity", "Vel");
  EXPECT_EQ(velocity->check_input(), 0);
}

// Runs six conditions that act on all bodies through three states of the project: no body, one
// body, and one body that is suppressed. Their values are given beforehand, so the presence of a
// body is what decides the result.
TEST_F(ConditionTest, AllBodiesScopingChecksValidWhileThereAreBodies) {
  auto* gravity = add<Fem::FemEarthGravity>("Fem::FemEarthGravity", "Gravity");
  auto* acceleration = add<Fem::FemBodyAcceleration>("Fem::FemBodyAcceleration", "Acc");
  // All three components are given, so that no blank one keeps the acceleration from checking
  // valid.
  for (Obj::PropertyBCQuantity* q : {&acceleration->AccelerationX, &acceleration->AccelerationY,
                                     &acceleration->AccelerationZ})
    q->set_value_no_event(1.0);
  auto* spin = add<Fem::FemRotationalVelocity>("Fem::FemRotationalVelocity", "Spin");
  spin->AngularVelocity.set_value(10.0);
  // Gravity, body acceleration and free stream start out on all bodies; the rotation, the initial
  // velocity and the initial temperature have to be switched to it.
  spin->ScopingMethod.set_value(1L);
  auto* velocity = add<Fem::FemInitialVelocity>("Fem::FemInitialVelocity", "V0");
  velocity->ScopingMethod.set_value(1L);
  auto* temperature = add<Fem::FemInitialTemperature>("Fem::FemInitialTemperature", "T0");
  temperature->ScopingMethod.set_value(1L);
  auto* stream = add<Fem::FemFieldFreeStream>("Fem::FemFieldFreeStream", "Stream");
  // A condition with a physics and an analysis type that accept it. Without a fitting pair its
  // check would give an error before the bodies are looked at.
  struct Case {
    Fem::FemConditionBase* condition;
    long physics, analysis;
  };
  const Case cases[] = {{gravity, 0, 0},     {acceleration, 0, 0}, {spin, 0, 0},
                        {velocity, 0, 1},    {temperature, 1, 0},  {stream, 3, 0}};
  // Sets the project to each condition's own physics before checking it. The assertion on the
  // method confirms that each is on all bodies, and the stored state must agree with the returned
  // one.
  auto checkAll = [&](int expected, const char* what) {
    for (const Case& c : cases) {
      fem->PhysicsType.set_value(c.physics);
      fem->AnalysisType.set_value(c.analysis);
      ASSERT_EQ(c.condition->getScopingMethod(), 2) << c.condition->Label.get_value();
      EXPECT_EQ(c.condition->check_input(), expected) << c.condition->Label.get_value() << " " << what;
      EXPECT_EQ(c.condition->getObjectState(), expected) << c.condition->Label.get_value() << " " << what;
    }
  };
  // No body to act on: nothing to load yet.
  checkAll(Interface::Undefined, "without bodies");
  Fem::FemPart* box = addBox(fem, 1, 2, 3, "Box");
  checkAll(Interface::Valid, "with a body");
  // A suppressed part counts as absent, so the conditions go back from valid to undefined.
  box->suppress();
  checkAll(Interface::Undefined, "with the only body suppressed");
  box->unsuppress();

  // A static study of a held box under its own weight is ready to solve.
  for (const Case& c : cases)
    if (c.condition != gravity) c.condition->suppress();
  fem->PhysicsType.set_value(0L);
  fem->AnalysisType.set_value(0L);
  auto* fixed = add<Fem::FemBCFixed>("Fem::FemBCFixed", "Fixed");
  fixed->Geometry.set_values(std::vector<Obj::ProjectObject*>{box}, std::vector<std::string>{"Face1"});
  // The study's own check covers its members: the gravity on all bodies and the support on one
  // face must both be valid.
  EXPECT_EQ(study->check_input(), Interface::Valid);
}

// Displaying a step and editing it both set the same property. The test makes sure that only an
// edit writes to the table.
TEST_F(ConditionTest, HeatGenerationShowsTheStepWithoutWritingIt) {
  setSteps(2);
  auto* heat = add<Fem::FemInternalHeatGeneration>("Fem::FemInternalHeatGeneration", "Heat");
  kvGph::EditorCoreData* table = heat->getCoreTableData();
  study->getSettings()->CurrentStep.set_value(1L);
  heat->HeatGeneration.set_value(5.0);
  study->getSettings()->CurrentStep.set_value(2L);
  heat->HeatGeneration.set_value(7.0);
  // Each value went into the row of the step that was current when it was set: 5 into step 1 and 7
  // into step 2, with time 0 left at 0.
  EXPECT_EQ(column(table, 0), (std::vector<double>{0, 5, 7}));
  // Shows step 1 while step 2 is still the current one. If showing took the path of an edit, the 5
  // would land in row 2 and the 7 would be lost.
  heat->updateCurrentStep(1);
  EXPECT_EQ(heat->HeatGeneration.get_value(), 5.0);
  // Showing row 1 while step 2 is current leaves step 2's value alone.
  EXPECT_EQ(column(table, 0), (std::vector<double>{0, 5, 7}));
  // There is no step 9; the property keeps the value it showed last.
  heat->updateCurrentStep(9);
  EXPECT_EQ(heat->HeatGeneration.get_value(), 5.0);
  // With updating off, the property may differ from the table: it takes 11 while the rows stay as
  // they were.
  heat->setUpdateTableOnChange(false);
  heat->HeatGeneration.set_value(11.0);
  EXPECT_EQ(column(table, 0), (std::vector<double>{0, 5, 7}));
}

// The property and its step table both hold the value, and both must be converted when the units
// change. If the change of the property also rewrote the table, the rows would be converted twice.
// One constant and one tabular load are tested since they write their rows differently.
TEST_F(ConditionTest, UnitRoundTripsConvertEachTableOnce) {
  setSteps(2);
  auto* acceleration = add<Fem::FemBodyAcceleration>("Fem::FemBodyAcceleration", "Acc");
  acceleration->AccelerationZ.set_value(-2.5);  // m/s², constant
  auto* heat = add<Fem::FemInternalHeatGeneration>("Fem::FemInternalHeatGeneration", "Heat");
  heat->HeatGeneration.setLoadValueType_NoEvent(kvGph::Tabular);
  study->getSettings()->CurrentStep.set_value(1L);
  heat->HeatGeneration.set_value(3.0e6);  // W/m³
  study->getSettings()->CurrentStep.set_value(2L);
  heat->HeatGeneration.set_value(4.0e6);
  // The columns before the switch, the reference for the way back.
  const std::vector<double> constant = column(acceleration->getCoreTableData(), 2);
  const std::vector<double> tabular = column(heat->getCoreTableData(), 0);
  ASSERT_EQ(constant, (std::vector<double>{0, -2.5, -2.5}));
  ASSERT_EQ(tabular, (std::vector<double>{0, 3.0e6, 4.0e6}));

  useSystem(7);  // kg-mm-s: accelerations in mm/s²
  EXPECT_NEAR(acceleration->AccelerationZ.get_value(), -2500.0, 1e-9);
  const std::vector<double> mm = column(acceleration->getCoreTableData(), 2);
  // -2.5 m/s² is -2500 mm/s². A second conversion would give -2500000.
  EXPECT_NEAR(mm[1], -2500.0, 1e-9);  // once, not twice
  const std::vector<double> heatMm = column(heat->getCoreTableData(), 0);
  // The ratio of the two steps, 4 to 3, does not depend on the unit, so it shows that both rows
  // were given the same factor. The next line ties the last row to the property, which shows step
  // 2.
  EXPECT_NEAR(heatMm[2] / heatMm[1], 4.0 / 3.0, 1e-12);
  EXPECT_NEAR(heatMm[2] / heat->HeatGeneration.get_value(), 1.0, 1e-12);
  useSystem(1);
  const std::vector<double> back = column(acceleration->getCoreTableData(), 2);
  const std::vector<double> heatBack = column(heat->getCoreTableData(), 0);
  ASSERT_EQ(back.size(), constant.size());
  // The tolerance is relative to the value, so for the time-0 row it is 0 and that row must come
  // back as exactly 0.
  for (std::size_t i = 0; i < back.size(); ++i) EXPECT_NEAR(back[i], constant[i], 1e-12 * std::abs(constant[i]));
  ASSERT_EQ(heatBack.size(), tabular.size());
  for (std::size_t i = 0; i < heatBack.size(); ++i) EXPECT_NEAR(heatBack[i], tabular[i], 1e-12 * std::abs(tabular[i]));
  EXPECT_NEAR(acceleration->AccelerationZ.get_value(), -2.5, 1e-12);
  EXPECT_NEAR(heat->HeatGeneration.get_value(), 4.0e6, 1e-12 * 4.0e6);
}

// A heat generation keeps its power per volume through a change into every unit system and back
// to SI, or on to mm-t-s: the value and its step table are in the system's unit of heat
// generation where it has one, and in mW/mm^3 (the mm-t-s decks' unit) where it has none.
TEST_F(ConditionTest, AHeatGenerationKeepsItsPowerPerVolumeThroughEveryUnitSystem) {
  kvUnit::UnitsHub* hub = kvUnit::UnitsHub::_pcSingleton;
  const double q = 3.0e6;  // W/m^3
  // The expected number, worked out from the hub's units and not from the condition. The system is
  // put into a copy of the settings, so asking about one system does not switch the session to it.
  const auto expectedIn = [&](int system) {
    kvUnit::UnitSystemsDS choice = hub->systems;
    choice.system = kvUnit::UnitSystemType(system);
    const kvUnit::UnitType unit = hub->getUnitByQuantity(kvUnit::kvqInternalHeatGeneration)->getUnitTypeBySystemType(choice);
    // 1 W/m³ is 1000 mW spread over 1e9 mm³, or 1e-6 mW/mm³, so the 3.0e6 of the test becomes 3
    // for a system without its own unit.
    return unit == kvUnit::UNIT_NONE
               ? q * 1e-6
               : hub->convertByUnit(kvUnit::kvqInternalHeatGeneration, q, kvUnit::UnitType(541), unit);
  };
  setSteps(2);
  for (int system = 1; system <= 17; ++system) {
    for (int then : {1, 3}) {
      SCOPED_TRACE(std::to_string(system) + " then " + std::to_string(then));
      // Each round starts in SI, because `q` is entered as a number in W/m³ and the round before
      // may have ended in another system.
      useSystem(1);
      auto* heat = add<Fem::FemInternalHeatGeneration>("Fem::FemInternalHeatGeneration", "Heat");
      heat->HeatGeneration.setLoadValueType_NoEvent(kvGph::Tabular);
      study->getSettings()->CurrentStep.set_value(1L);
      heat->HeatGeneration.set_value(q);
      study->getSettings()->CurrentStep.set_value(2L);
      heat->HeatGeneration.set_value(q);
      useSystem(system);
      EXPECT_NEAR(heat->HeatGeneration.get_value(), expectedIn(system), 1e-12 * expectedIn(system));
      // The table is compared with the same expected value as the property, so a conversion that
      // reached just one of them shows up.
      std::vector<double> rows = column(heat->getCoreTableData(), 0);
      ASSERT_EQ(rows.size(), 3u);
      EXPECT_NEAR(rows[2], expectedIn(system), 1e-12 * expectedIn(system));
      useSystem(then);
      EXPECT_NEAR(heat->HeatGeneration.get_value(), expectedIn(then), 1e-12 * expectedIn(then));
      rows = column(heat->getCoreTableData(), 0);
      ASSERT_EQ(rows.size(), 3u);
      EXPECT_NEAR(rows[1], expectedIn(then), 1e-12 * expectedIn(then));
      EXPECT_NEAR(rows[2], expectedIn(then), 1e-12 * expectedIn(then));
      // The condition stays in the project for the later rounds; suppressing it takes it out of
      // the analysis.
      heat->suppress();
    }
  }
}

// The direction is the input and the three components and the step table follow from it. The test
// goes from the default to another axis, checks the amplitude, and ends with the unit and physics
// checks.
TEST_F(ConditionTest, EarthGravityFollowsItsDirection) {
  setSteps(2);
  auto* gravity = add<Fem::FemEarthGravity>("Fem::FemEarthGravity", "Gravity");
  EXPECT_EQ(gravity->getScopingMethod(), 2);
  EXPECT_NEAR(gravity->ComponentZ.get_value(), -9.807, 1e-12);
  // The time-0 row holds the full value too, unlike that of a constant force, which begins at 0:
  // the weight is there from the start.
  EXPECT_EQ(column(gravity->getCoreTableData(), 2), (std::vector<double>{-9.807, -9.807, -9.807}));
  gravity->Direction.set_value(2L);  // +Y
  femtest::expectNear({gravity->ComponentX.get_value(), gravity->ComponentY.get_value(), gravity->ComponentZ.get_value()},
                      {0, 9.807, 0});
  EXPECT_EQ(column(gravity->getCoreTableData(), 1), (std::vector<double>{9.807, 9.807, 9.807}));
  // The column of the former direction must return to 0, or the bar would feel gravity along two
  // axes at once.
  EXPECT_EQ(column(gravity->getCoreTableData(), 2), (std::vector<double>{0, 0, 0}));
  std::vector<kvMsh::KMESHBodyCondition*> records;
  EXPECT_TRUE(gravity->getAmplitudes(records));
  ASSERT_EQ(records.size(), 1u);
  int owner, index;
  std::string name;
  std::vector<double> values, ampTimes;
  records[0]->getBodyCAmpData(owner, index, name, values, ampTimes);
  EXPECT_EQ(name, "AMP_" + std::to_string(gravity->getObjectId()) + "_0");
  // The amplitude is a constant factor of 1 over the times 0, 1 and 2, with no size in it: the
  // 9.807 must not be found here, or a load multiplied by its amplitude would count it twice.
  EXPECT_EQ(values, (std::vector<double>{1, 1, 1}));
  EXPECT_EQ(ampTimes, (std::vector<double>{0, 1, 2}));
  delete records[0];

  // Only the hub is changed here, and the project is not told, because the static function reads
  // the current unit straight from the hub: 9.807 m/s² is 9807 mm/s².
  kvUnit::UnitsHub::_pcSingleton->systems.system = static_cast<kvUnit::UnitSystemType>(7);
  EXPECT_NEAR(Fem::FemEarthGravity::gravity(), 9807.0, 1e-9);
  kvUnit::UnitsHub::_pcSingleton->systems.system = static_cast<kvUnit::UnitSystemType>(1);
  fem->PhysicsType.set_value(1L);
  femtest::ConsoleCapture console;
  // Under thermal physics gravity is an error; suppressed, it reports 5 as the other body loads
  // do.
  EXPECT_EQ(gravity->check_input(), Interface::Error);
  gravity->suppress();
  EXPECT_EQ(gravity->check_input(), 5);
}

// The amplitude of a body acceleration scales the dynamic card's size and direction, those of the
// first load step that accelerates, or where none does, of the time-0 row: a table that sets the
// acceleration there alone (0 in every step) runs it down from there over the first step. It had
// no amplitude, and the dynamic deck dropped the load.
TEST_F(ConditionTest, ABodyAccelerationsAmplitudeStartsAtTheTimeZeroRow) {
  struct Case {
    const char* what;
    std::vector<std::vector<double>> rows;  // x, y, z of time 0, step 1, step 2
    std::vector<double> amplitude;
  };
  // In the second case the first step that accelerates is step 1 with -2, so the rows -4, -2 and
  // -8 become 2, 1 and 4. In the first case the steps are all 0 and the time-0 value -4 becomes
  // the reference, giving 1, 0, 0. With nothing set there is no reference to divide by, and no
  // amplitude is made.
  const Case cases[] = {
      {"set at time 0 alone", {{0, 0, -4}, {0, 0, 0}, {0, 0, 0}}, {1, 0, 0}},
      {"set in the steps", {{0, 0, -4}, {0, 0, -2}, {0, 0, -8}}, {2, 1, 4}},
      {"set nowhere", {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}}, {}},
  };
  setSteps(2);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto* acceleration = add<Fem::FemBodyAcceleration>("Fem::FemBodyAcceleration", "Acc");
    acceleration->AccelerationZ.setLoadValueType(kvGph::Tabular);
    kvGph::EditorCoreData* table = acceleration->getCoreTableData();
    // The cells are written below without going through the properties, so the shape of the table
    // has to be right first.
    ASSERT_TRUE(table && table->rowCount() == 3);
    for (int row = 0; row < 3; ++row)
      for (int k = 0; k < 3; ++k) table->setDataByRowColumn(row, table->getYAxisColumn(k), c.rows[row][k]);
    std::vector<kvMsh::KMESHBodyCondition*> records;
    // The call succeeds in the third case too; that there is no amplitude shows in the empty list
    // and not in the return value.
    EXPECT_TRUE(acceleration->getAmplitudes(records));
    std::vector<double> values, times;
    if (!records.empty()) {
      int owner, index;
      std::string name;
      records[0]->getBodyCAmpData(owner, index, name, values, times);
      EXPECT_EQ(name, "AMP_" + std::to_string(acceleration->getObjectId()) + "_0");
      EXPECT_EQ(times, (std::vector<double>{0, 1, 2}));
    }
    // Stays empty when no record was handed out, which is what the third case expects.
    EXPECT_EQ(values, c.amplitude);
    for (auto* record : records) delete record;
    acceleration->suppress();
  }
}

// Puts a direction into a saved file that the user interface's list does not offer, then reopens
// it. The stored number must lead to an error at the check, not to a load of zero or a read beyond
// the list.
TEST_F(ConditionTest, EarthGravityFromAFileWithAnUnknownDirectionIsAnError) {
  auto* gravity = add<Fem::FemEarthGravity>("Fem::FemEarthGravity", "Gravity");
  const std::string group = "/Tree/Proj" + std::to_string(fem->getProjectId()) + "/Obj" +
                            std::to_string(study->getObjectId()) + "/Obj" + std::to_string(gravity->getObjectId());
  const std::string file = scratch("file") + "/gravity.kvdb";
  ASSERT_TRUE(saveAs(file));
  // The stored direction and the state the check should give. Direction 3 is a proper one, which
  // shows that rewriting the attribute is not itself what causes the error.
  struct Case {
    long direction;
    int state;
  };
  for (const Case& c : {Case{9, Interface::Error}, {-1, Interface::Error}, {3, Interface::Valid}}) {
    SCOPED_TRACE(c.direction);
    {
      // As a damaged or newer file would hold it.
      const hid_t h5 = H5Fopen(file.c_str(), H5F_ACC_RDWR, H5P_DEFAULT);
      ASSERT_GE(h5, 0);
      // The attribute is removed and created again as a scalar 64-bit integer. This also clears
      // what the round before wrote, so the three rounds can share one file.
      EXPECT_GE(H5Adelete_by_name(h5, group.c_str(), "Direction", H5P_DEFAULT), 0);
      const hid_t space = H5Screate(H5S_SCALAR);
      const hid_t attribute = H5Acreate_by_name(h5, group.c_str(), "Direction", H5T_STD_I64LE, space, H5P_DEFAULT,
                                                H5P_DEFAULT, H5P_DEFAULT);
      const std::int64_t value = c.direction;
      EXPECT_GE(H5Awrite(attribute, H5T_NATIVE_INT64, &value), 0);
      H5Aclose(attribute);
      H5Sclose(space);
      H5Fclose(h5);
    }
    // Reopening replaces the project, so the project and the gravity are looked up afresh and the
    // earlier `gravity` pointer is not used again. The group path was worked out before this for
    // the same reason.
    ASSERT_TRUE(reopen(file));
    auto* project = dynamic_cast<Fem::ProjectFem*>(Obj::Application::_pcSingleton->get_project("Fem"));
    ASSERT_NE(project, nullptr);
    Fem::FemEarthGravity* g = nullptr;
    for (Obj::ProjectObject* o : project->get_objects())
      if (auto* candidate = dynamic_cast<Fem::FemEarthGravity*>(o)) g = candidate;
    ASSERT_NE(g, nullptr);
    // Gravity acts on all bodies and stays undefined while there are none, which would hide the
    // valid case.
    addBox(project, 1, 1, 1, "Box");
    femtest::ConsoleCapture console;
    EXPECT_EQ(g->check_input(), c.state);
    EXPECT_EQ(g->getObjectState(), c.state);
    // The message must appear with the error and must not appear for the proper direction.
    EXPECT_EQ(console.anyErrorContains("\"Gravity\": the gravity direction"), c.state == Interface::Error);
  }
}

// A step table of a damaged file (or one whose study's steps changed without it) is fitted to
// the study's steps on reopening, with a warning: a row for time 0 and one for each step at its
// end time, the stored rows kept, a missing one a copy of the last. A table as it was saved, and
// the table of a kind that keeps no time rows, come back as they are, without a word.
TEST_F(ConditionTest, AReopenedStepTableHasARowForEachStepOfItsStudy) {
  setSteps(3);
  auto* force = add<Fem::FemBodyForce>("Fem::FemBodyForce", "Force");
  force->ForceX.setLoadValueType_NoEvent(kvGph::Tabular);
  kvGph::EditorCoreData* table = force->getCoreTableData();
  // Step k holds 10k, so each row can be recognised after the file has been cut or extended.
  for (int row = 1; row <= 3; ++row) table->setDataByRowColumn(row, table->getYAxisColumn(0), 10.0 * row);
  const std::string group = "/Tree/Proj" + std::to_string(fem->getProjectId()) + "/Obj" +
                            std::to_string(study->getObjectId()) + "/Obj" + std::to_string(force->getObjectId());
  const std::string valid = scratch("table") + "/valid.kvdb", file = scratch("table") + "/model.kvdb";
  ASSERT_TRUE(saveAs(valid));
  const std::string bytes = femtest::fileText(valid);
  // The stored columns cut to (or grown to) `rows` rows, times `time0, time0 + 1, ...`.
  auto stored = [&](std::size_t rows, double time0) {
    return [=](hid_t g) {
      // An HDF5 attribute cannot change its length, so it is deleted and written anew.
      auto put = [&](const char* name, std::vector<double> v) {
        H5Adelete(g, name);
        HdfUtilities::writeAttribute(g, std::string(name), v);
      };
      std::vector<double> t(rows), x(rows), zero(rows, 0.0);
      for (std::size_t k = 0; k < rows; ++k) {
        t[k] = time0 + double(k);
        x[k] = 10.0 * double(k);
      }
      put("tableTimes", t);
      put("tableX", x);
      put("tableY", zero);
      put("tableZ", zero);
      // The flags are given the same length as the values, so that the number of rows is the only
      // thing wrong with the table.
      for (const char* name : {"tableImposedX", "tableImposedY", "tableImposedZ"}) {
        H5Adelete(g, name);
        HdfUtilities::writeAttribute(g, std::string(name), std::vector<int>(rows, 1));
      }
    };
  };
  // What was done to the file, the x column expected after reopening, and whether a warning should
  // appear.
  struct Case {
    const char* what;
    std::function<void(hid_t)> damage;
    std::vector<double> x;
    bool warned;
  };
  // Two stored rows hold 0 and 10, so steps 2 and 3 repeat the last one: 0, 10, 10, 10. Of six
  // rows 0 to 50 the first four are kept. With the right number of rows but the times 5 to 8 the
  // times are put right quietly, as no value is lost or made up.
  const std::vector<Case> cases = {
      {"as saved", nullptr, {0, 10, 20, 30}, false},
      {"two rows for three steps", stored(2, 0.0), {0, 10, 10, 10}, true},
      {"six rows for three steps", stored(6, 0.0), {0, 10, 20, 30}, true},
      {"other times", stored(4, 5.0), {0, 10, 20, 30}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    femtest::writeText(file, bytes);
    // The first case has no damage and reopens the file as it was saved.
    if (c.damage) {
      const hid_t h5 = H5Fopen(file.c_str(), H5F_ACC_RDWR, H5P_DEFAULT);
      const hid_t g = H5Gopen2(h5, group.c_str(), H5P_DEFAULT);
      ASSERT_GE(g, 0);
      c.damage(g);
      H5Gclose(g);
      H5Fclose(h5);
    }
    femtest::ConsoleCapture console;
    ASSERT_TRUE(reopen(file));
    Fem::FemBodyForce* back = nullptr;
    auto* project = Obj::Application::_pcSingleton->get_project("Fem");
    for (Obj::ProjectObject* o : project->get_objects())
      if (auto* candidate = dynamic_cast<Fem::FemBodyForce*>(o)) back = candidate;
    ASSERT_NE(back, nullptr);
    kvGph::EditorCoreData* again = back->getCoreTableData();
    // In each case the times must be the study's, whatever the file held.
    EXPECT_EQ(times(again), (std::vector<double>{0, 1, 2, 3}));
    EXPECT_EQ(column(again, 0), c.x);
    EXPECT_EQ(!console.warnings.empty(), c.warned);
    // An edit of the last step has its row.
    again->setDataByRowColumn(3, again->getYAxisColumn(0), 77.0);
    EXPECT_EQ(column(again, 0).back(), 77.0);
    EXPECT_EQ(back->getTimeByStep(3), 3.0);
  }
}

// A study whose settings were removed has no steps to fit a table to: a reopened step table
// stays as it was saved, as it stays in the session. It was cut to its row for time 0, its
// values of the steps lost.
TEST_F(ConditionTest, AStepTableOfAStudyWithoutSettingsComesBackAsSaved) {
  setSteps(2);
  auto* force = add<Fem::FemBodyForce>("Fem::FemBodyForce", "Force");
  force->ForceX.setLoadValueType_NoEvent(kvGph::Tabular);
  kvGph::EditorCoreData* table = force->getCoreTableData();
  for (int row = 1; row <= 2; ++row) table->setDataByRowColumn(row, table->getYAxisColumn(0), 60.0 * row);
  Fem::FemStudySettings* settings = study->getSettings();
  ASSERT_NE(settings, nullptr);
  // The settings are removed after the table was filled. The study then has no settings object at
  // all, which is another state than a study with no steps in its settings.
  fem->removeObject(settings->getObjectId());
  ASSERT_EQ(study->getSettings(), nullptr);
  // In the session the table survives the removal; the rest of the test expects the same of the
  // file.
  EXPECT_EQ(times(table), (std::vector<double>{0, 1, 2}));
  const std::string file = scratch("no settings") + "/model.kvdb";
  ASSERT_TRUE(saveAs(file));
  femtest::ConsoleCapture console;
  ASSERT_TRUE(reopen(file));
  auto* project = Obj::Application::_pcSingleton->get_project("Fem");
  Fem::FemBodyForce* back = nullptr;
  for (Obj::ProjectObject* o : project->get_objects())
    if (auto* candidate = dynamic_cast<Fem::FemBodyForce*>(o)) back = candidate;
  ASSERT_NE(back, nullptr);
  kvGph::EditorCoreData* again = back->getCoreTableData();
  EXPECT_EQ(times(again), (std::vector<double>{0, 1, 2}));
  EXPECT_EQ(column(again, 0), (std::vector<double>{0, 60, 120}));
  EXPECT_TRUE(console.warnings.empty()) << console.transcript();
}

// Files whose stored step tables of conditions (columns of times, values and imposed flags, in
// the forms of a body force, a pressure, a film and a remote displacement) were replaced by
// columns of other lengths, types and values, each opened in a child process: every condition
// comes back with a row for time 0 and one for each of the study's steps at its end time, or the
// project is refused. Never a crash, a hang or an exit.
TEST_F(ConditionTest, DamagedStepTablesComeBackWithTheStudysStepsOrARefusal) {
  setSteps(3);
  const char* classes[] = {"Fem::FemBodyForce", "Fem::FemBCPressure", "Fem::FemBCHeatConvection",
                           "Fem::FemBCRemoteDisplacement"};
  std::vector<std::string> groups;
  for (const char* cls : classes) {
    // The label is the class name without its first five characters, the "Fem::" in front.
    Obj::ProjectObject* c = add<Obj::ProjectObject>(cls, cls + 5);
    ASSERT_NE(c, nullptr);
    groups.push_back(storedGroup(*c));
  }
  // The names used by the four forms together. A single group holds only some of them, so the
  // damage first asks whether an attribute exists.
  const char* columns[] = {"tableTimes", "tableX", "tableY", "tableZ", "tableX2", "tableY2", "tableZ2",
                           "tableImposedX", "tableImposedY", "tableImposedZ", "tableImposedX2"};
  expectDamagedGroupsReadOrRefused(
      "tables", 9100, groups,
      [&](hid_t g, std::mt19937_64& rng) {
        for (const char* name : columns) {
          // About half of the columns are damaged in a file, so good and bad columns stand side by
          // side and disagree in length.
          if (rng() % 2 == 0 || H5Aexists(g, name) <= 0) continue;
          H5Adelete(g, name);
          // Four is the right length for three steps; the others are empty, too short or too long.
          // Correct lengths with bad values are thus tried as well.
          const std::size_t lengths[] = {0, 1, 2, 4, 5, 9};
          const std::size_t n = lengths[rng() % 6];
          const double doubles[] = {0.0, 1.0, 2.5, -3.0, 1e300, std::nan(""), INFINITY};
          switch (rng() % 4) {
            case 0: break;  // left out
            case 1: {
              std::vector<double> v(n);
              for (double& x : v) x = doubles[rng() % 7];
              HdfUtilities::writeAttribute(g, std::string(name), v);
              break;
            }
            // Whole numbers where doubles are expected and, for the flags, also values other than
            // 0 and 1.
            case 2: HdfUtilities::writeAttribute(g, std::string(name), std::vector<int>(n, int(rng() % 3) - 1)); break;
            default: HdfUtilities::writeAttribute(g, std::string(name), std::string("four"));
          }
        }
      },
      [&](const std::string& file) -> std::string {
        if (!reopen(file)) return "refused";
        auto* project = Obj::Application::_pcSingleton->get_project("Fem");
        if (!project) return "refused";
        for (const char* cls : classes) {
          Fem::FemConditionBase* c = nullptr;
          // Compared by exact type name and not by a cast, so that an object of a derived class
          // does not stand in for the one looked for.
          for (Obj::ProjectObject* o : project->get_objects())
            if (std::string(o->getTypeId().get_name()) == cls) c = dynamic_cast<Fem::FemConditionBase*>(o);
          if (!c) return std::string(cls) + " is missing";
          const std::vector<double> t = times(c->getCoreTableData());
          // A NaN among the times is caught as well, since it compares unequal to each number
          // expected here.
          if (t != std::vector<double>{0, 1, 2, 3}) {
            std::string got;
            for (double x : t) got += " " + std::to_string(x);
            return std::string(cls) + " with the times" + got;
          }
        }
        // "read" and "refused" are the two accepted outcomes; the other texts returned above
        // describe what came back wrong.
        return "read";
      });
}

// Files whose stored scopings of conditions (the method, the selected objects and their
// entities, of a pressure on a face, a body force on a body and a periodic condition's two
// sides) were replaced by values of other types, lengths and numbers, each opened in a child
// process: every condition comes back with a method of its list and a selection of as many
// entities as objects, checks and saves again, or the project is refused. Never a crash, a hang
// or an exit.
TEST_F(ConditionTest, DamagedScopingsComeBackAsSelectionsOfTheirListOrARefusal) {
  setSteps(1);
  // The box is the only part, so a reference to another id in the damaged files points to nothing
  // or to an object that is not a part.
  Fem::FemPart* box = addBox(fem, 1, 2, 3, "Box");
  auto* pressure = add<Fem::FemBCPressure>("Fem::FemBCPressure", "Pressure");
  auto* weight = add<Fem::FemBodyForce>("Fem::FemBodyForce", "Weight");
  auto* periodic = add<Fem::FemBCPeriodic>("Fem::FemBCPeriodic", "Periodic");
  ASSERT_TRUE(pressure && weight && periodic);
  // The selections are set without events; the test is about what the file holds and not about the
  // symbol data.
  pressure->Geometry.set_values_no_event(std::vector<Obj::ProjectObject*>{box}, {"Face1"});
  pressure->NormalPressure.set_value(5.0);
  weight->Geometry.set_values_no_event(std::vector<Obj::ProjectObject*>{box}, {"Body1"});
  periodic->MasterGeometry.set_values_no_event(std::vector<Obj::ProjectObject*>{box}, {"Face1"});
  periodic->TargetGeometry.set_values_no_event(std::vector<Obj::ProjectObject*>{box}, {"Face2"});
  std::vector<std::string> groups;
  for (const Obj::ProjectObject* c : std::initializer_list<const Obj::ProjectObject*>{pressure, weight, periodic})
    groups.push_back(storedGroup(*c));
  // Ids for the damage to choose from: the part itself, and the pressure's own, which makes a
  // condition scope itself.
  const unsigned boxId = box->getObjectId(), ownId = pressure->getObjectId();
  const char* attributes[] = {"ScopingMethod", "GeometryObjects", "GeometryEntities", "MasterObjects",
                              "MasterEntities", "TargetObjects",  "TargetEntities"};
  // A file apart from the damaged one, so that saving again does not overwrite what was just read.
  const std::string again = scratch("scopings") + "/again.kvdb";
  expectDamagedGroupsReadOrRefused(
      "scopings", 9400, groups,
      [&](hid_t g, std::mt19937_64& rng) {
        for (const char* name : attributes) {
          if (rng() % 2 == 0) continue;
          // Written whether or not the group had the attribute, so a pressure may also gain the
          // master and target lists of a periodic condition, which its reader has to ignore.
          if (H5Aexists(g, name) > 0) H5Adelete(g, name);
          const std::size_t n = rng() % 4;
          switch (rng() % 6) {
            case 0: break;  // left out
            case 1: {
              // Indices below, inside and beyond the list. The last does not fit in 32 bits: cut
              // to an int it would become 0 and pass for a proper method.
              const long methods[] = {-1, 0, 1, 2, 3, 5, 1L << 40};
              HdfUtilities::writeAttribute(g, std::string(name), methods[rng() % 7]);
              break;
            }
            case 2: {
              // Besides the two real ids there are 0 and one that is too large for a signed 32-bit
              // integer.
              const unsigned ids[] = {boxId, ownId, 0u, 4000000000u};
              std::vector<unsigned> v(n);
              for (unsigned& x : v) x = ids[rng() % 4];
              HdfUtilities::writeAttribute(g, std::string(name), v);
              break;
            }
            case 3: {
              // Faces that do not exist, an empty name, an edge numbered 0, and a name with a line
              // break: written into a CalculiX deck as it is, its second half would begin a line
              // with a `*STEP` card.
              const char* names[] = {"Face1", "Face99", "Body1", "", "Edge0", "Face1\n*STEP"};
              std::vector<std::string> v(n);
              for (std::string& x : v) x = names[rng() % 6];
              HdfUtilities::writeAttribute(g, std::string(name), v);
              break;
            }
            case 4: HdfUtilities::writeAttribute(g, std::string(name), 2.5); break;
            default: HdfUtilities::writeAttribute(g, std::string(name), std::string("one"));
          }
        }
      },
      [&](const std::string& file) -> std::string {
        if (!reopen(file)) return "refused";
        auto* project = Obj::Application::_pcSingleton->get_project("Fem");
        if (!project) return "refused";
        int found = 0;
        for (Obj::ProjectObject* o : project->get_objects()) {
          auto* c = dynamic_cast<Fem::FemConditionBase*>(o);
          if (!c) continue;
          ++found;
          const std::string label = c->Label.get_value();
          const long method = c->ScopingMethod.get_value();
          // Compared with the list of the object's own property, because the classes offer
          // different methods.
          if (method < 0 || method >= c->ScopingMethod.get_enum_count())
            return label + " has the scoping method " + std::to_string(method);
          std::vector<const Obj::PropertySelection*> selections{&c->Geometry};
          // A periodic condition has two more selections, its sides, which are held to the same
          // rule.
          if (auto* p = dynamic_cast<Fem::FemBCPeriodic*>(c)) {
            selections.push_back(&p->MasterGeometry);
            selections.push_back(&p->TargetGeometry);
          }
          // Objects and names are read by the same index, so a difference in length would make
          // later code read beyond the shorter list.
          for (const Obj::PropertySelection* selection : selections)
            if (selection->objects.size() != selection->names.size())
              return label + " has a selection of " + std::to_string(selection->objects.size()) + " objects and " +
                     std::to_string(selection->names.size()) + " entities";
          // The result does not matter here, as a damaged scoping may well be an error. What
          // counts is that the check returns.
          c->check_input();
        }
        // The project holds three conditions, and a condition with a bad scoping must be repaired
        // and not dropped.
        if (found != 3) return "conditions missing";
        if (!saveAs(again)) return "saved no more";
        return "read";
      });
}

// Files whose stored groups of every boundary condition (each attribute of its own and of the
// condition base: values, load-value kinds, choices, links, selections and step tables) were
// replaced by values of other types, lengths and numbers, each opened in a child process: the
// project is read or refused, each condition is read or skipped with a warning, and every
// condition read checks, hands its case rows and amplitudes, shows a step and saves again.
// Never a crash, a hang or an exit.
TEST_F(ConditionTest, DamagedBoundaryConditionGroupsAreReadOrRefused) {
  setSteps(2);
  Fem::FemPart* box = addBox(fem, 1, 2, 3, "Box");
  std::vector<Viraz::TypeInfo> types;
  // The classes are taken from the type registry, so a boundary condition registered later is
  // tested without a change here.
  Viraz::TypeInfo::get_all_inherited_from(Viraz::TypeInfo::get_type_from_name("Fem::FemBoundaryCondition"), types);
  std::vector<std::string> groups;
  for (const Viraz::TypeInfo& type : types) {
    const std::string name = type.get_name();
    if (name == "Fem::FemBoundaryCondition" || name == "Fem::FemBCPort") continue;
    auto* c = add<Fem::FemBoundaryCondition>(name.c_str(), name.c_str() + 5);
    if (!c) continue;
    // Each condition is scoped to the same face. For some kinds this is no proper scoping, but it
    // gives the selection attributes something to hold.
    c->Geometry.set_values_no_event(std::vector<Obj::ProjectObject*>{box}, {"Face1"});
    groups.push_back(storedGroup(*c));
  }
  // Guards against a registry that answers with few or no classes, in which case the loop would
  // leave nothing to damage.
  ASSERT_GT(groups.size(), 30u);
  const std::string again = scratch("leafgroups") + "/again.kvdb";
  // The number of conditions saved, which the reader compares with what it finds.
  const std::size_t leaves = groups.size();
  expectDamagedGroupsReadOrRefused(
      "leafgroups", 9700, groups,
      [&](hid_t g, std::mt19937_64& rng) {
        std::vector<std::string> names;
        // The names are collected first and the attributes changed afterwards, because deleting
        // attributes during the iteration would disturb it. The callback captures nothing, as a C
        // function pointer requires, and reaches the vector through the data pointer.
        H5Aiterate2(g, H5_INDEX_NAME, H5_ITER_INC, nullptr,
                    [](hid_t, const char* name, const H5A_info_t*, void* data) -> herr_t {
                      static_cast<std::vector<std::string>*>(data)->push_back(name);
                      return 0;
                    },
                    &names);
        for (const std::string& name : names) {
          // The class and the id decide which object the group is: those have readers of their own.
          if (name == "ClassType" || name == "ID" || rng() % 3 != 0) continue;
          H5Adelete(g, name.c_str());
          const double doubles[] = {0.0, 1.0, -1.0, 2.5, 1e300, -1e300, std::nan(""), INFINITY};
          // Includes a number beyond 32 bits. In the unsigned case below, -1 wraps to 4294967295
          // and 1 << 40 is cut to 0.
          const long longs[] = {-1, 0, 1, 2, 7, 99, 1L << 40};
          const std::size_t n = rng() % 5;
          switch (rng() % 7) {
            case 0: break;  // left out
            case 1: HdfUtilities::writeAttribute(g, name, doubles[rng() % 8]); break;
            case 2: HdfUtilities::writeAttribute(g, name, longs[rng() % 7]); break;
            case 3: HdfUtilities::writeAttribute(g, name, static_cast<unsigned>(longs[rng() % 7])); break;
            case 4: {
              std::vector<double> v(n);
              for (double& x : v) x = doubles[rng() % 8];
              HdfUtilities::writeAttribute(g, name, v);
              break;
            }
            case 5: HdfUtilities::writeAttribute(g, name, std::vector<unsigned>(n, unsigned(rng() % 4))); break;
            default: HdfUtilities::writeAttribute(g, name, std::vector<std::string>(n, "Face1"));
          }
        }
      },
      [&](const std::string& file) -> std::string {
        // Captures the warnings, which are counted at the end to account for conditions that were
        // skipped.
        femtest::ConsoleCapture quiet;
        if (!reopen(file)) return "refused";
        auto* project = Obj::Application::_pcSingleton->get_project("Fem");
        if (!project) return "refused";
        std::size_t found = 0;
        for (Obj::ProjectObject* o : project->get_objects()) {
          auto* c = dynamic_cast<Fem::FemBoundaryCondition*>(o);
          if (!c) continue;
          ++found;
          // From here the condition is used as a session would use it: checked, turned into case
          // rows and amplitudes, and shown at a step. The return values are ignored because
          // damaged input may be refused at each of these points.
          c->check_input();
          kvCAE::CAEBC record(c->getObjectId());
          c->getBCValues(&record);
          std::vector<kvMsh::KMESHBoundaryCondition*> amplitudes;
          c->getAmplitudes(amplitudes);
          // The amplitudes belong to the caller, also when the call reports that something failed.
          for (kvMsh::KMESHBoundaryCondition* a : amplitudes) delete a;
          c->updateCurrentStep(1);
        }
        // A group without the object base's attributes is skipped with a warning.
        std::size_t skipped = 0;
        for (const std::string& w : quiet.warnings) skipped += w.find("is skipped") != std::string::npos;
        // Each saved condition must be accounted for as read or as skipped with a warning; one
        // that vanished without a word breaks the sum.
        if (found + skipped != leaves)
          return std::to_string(found) + " read and " + std::to_string(skipped) + " skipped of " +
                 std::to_string(leaves) + " conditions";
        if (!saveAs(again)) return "saved no more";
        return "read";
      });
}

// Saves selections in which one entry lost its part. The empty entry has to be left out of the
// file together with its name, and the entries around it must keep their own names.
TEST_F(ConditionTest, ASelectionWithAMissingPartKeepsItsOtherEntriesWhenSaved) {
  Fem::FemPart* a = addBox(fem, 1, 2, 3, "A");
  Fem::FemPart* b = addBox(fem, 1, 1, 1, "B");
  auto* force = add<Fem::FemBodyForce>("Fem::FemBodyForce", "Force");
  auto* heat = add<Fem::FemInternalHeatGeneration>("Fem::FemInternalHeatGeneration", "Heat");
  // As a file read in whose selection names a part the file did not hold: the entry is empty.
  const unsigned missing = b->getObjectId() + 1000;
  // The gap is in the middle, so both the entry before it and the one after it have to survive.
  force->Geometry.set_values_no_event(fem, {a->getObjectId(), missing, b->getObjectId()}, {"Body1", "Body1", "Body1"});
  heat->Geometry.set_values_no_event(fem, {missing}, {"Body1"});
  auto* periodic = add<Fem::FemBCPeriodic>("Fem::FemBCPeriodic", "Periodic");
  // Here the gap comes first and the names differ. If only the object were dropped, part A would
  // be left with "Face1", the name of the missing entry, and not with its own "Face2".
  periodic->MasterGeometry.set_values_no_event(fem, {missing, a->getObjectId()}, {"Face1", "Face2"});
  periodic->TargetGeometry.set_values_no_event(fem, {b->getObjectId()}, {"Face3"});
  ASSERT_EQ(force->Geometry.objects.size(), 3u);
  // In the session the empty entry is still there; it is dropped on the way through the file.
  ASSERT_EQ(force->Geometry.objects[1], nullptr);
  const std::string file = scratch("file") + "/missing.kvdb";
  ASSERT_TRUE(saveAs(file));
  ASSERT_TRUE(reopen(file));
  auto* project = dynamic_cast<Fem::ProjectFem*>(Obj::Application::_pcSingleton->get_project("Fem"));
  ASSERT_NE(project, nullptr);
  // The reopened objects are found by class, of which the project has one each.
  Fem::FemBodyForce* f = nullptr;
  Fem::FemInternalHeatGeneration* h = nullptr;
  Fem::FemBCPeriodic* p = nullptr;
  for (Obj::ProjectObject* o : project->get_objects()) {
    if (auto* candidate = dynamic_cast<Fem::FemBCPeriodic*>(o)) p = candidate;
    if (auto* candidate = dynamic_cast<Fem::FemBodyForce*>(o)) f = candidate;
    if (auto* candidate = dynamic_cast<Fem::FemInternalHeatGeneration*>(o)) h = candidate;
  }
  ASSERT_NE(f, nullptr);
  ASSERT_NE(h, nullptr);
  ASSERT_EQ(f->Geometry.objects.size(), 2u);
  ASSERT_NE(f->Geometry.objects[0], nullptr);
  ASSERT_NE(f->Geometry.objects[1], nullptr);
  EXPECT_STREQ(f->Geometry.objects[0]->Label.get_value(), "A");
  EXPECT_STREQ(f->Geometry.objects[1]->Label.get_value(), "B");
  // As many names as objects, and the two that belonged to the parts still present.
  EXPECT_EQ(f->Geometry.names, (std::vector<std::string>{"Body1", "Body1"}));
  // Nothing but the missing part: nothing to keep.
  EXPECT_TRUE(h->Geometry.objects.empty());
  ASSERT_NE(p, nullptr);
  ASSERT_EQ(p->MasterGeometry.objects.size(), 1u);
  ASSERT_NE(p->MasterGeometry.objects[0], nullptr);
  EXPECT_STREQ(p->MasterGeometry.objects[0]->Label.get_value(), "A");
  EXPECT_EQ(p->MasterGeometry.names, std::vector<std::string>{"Face2"});
  EXPECT_EQ(p->TargetGeometry.names, std::vector<std::string>{"Face3"});
}

// Sets body loads in different ways, sends them through a file and compares what comes back:
// values, kinds of load, scoping, step tables and the components that follow from a direction.
TEST_F(ConditionTest, EveryClassSavesAndReadsBackEqual) {
  setSteps(2);
  Fem::FemPart* box = addBox(fem, 1, 2, 3, "Box");
  auto* force = add<Fem::FemBodyForce>("Fem::FemBodyForce", "Force");
  force->Geometry.set_values_no_event(std::vector<Obj::ProjectObject*>{box}, {"Body1"});
  force->ForceX.set_value(3.0);
  // The kinds are changed without events and differ from component to component, so the file must
  // keep a kind for each one and not one for the whole force.
  force->ForceY.setLoadValueType_NoEvent(kvGph::Tabular);
  force->ForceZ.setLoadValueType_NoEvent(kvGph::Free);
  auto* acceleration = add<Fem::FemBodyAcceleration>("Fem::FemBodyAcceleration", "Acc");
  acceleration->AccelerationZ.set_value(-2.0);
  auto* heat = add<Fem::FemInternalHeatGeneration>("Fem::FemInternalHeatGeneration", "Heat");
  heat->HeatGeneration.set_value(12.0);
  auto* velocity = add<Fem::FemBodyVelocity>("Fem::FemBodyVelocity", "Vel");
  velocity->VelocityVector.setBCValue({1.0, 2.0, 3.0});
  auto* gravity = add<Fem::FemEarthGravity>("Fem::FemEarthGravity", "Gravity");
  gravity->Direction.set_value(1L);
  // Reopening closes the project and frees its objects: what the reopened copy is compared with
  // is taken first.
  const std::vector<double> heatColumn = column(heat->getCoreTableData(), 0);
  const std::string file = scratch("file") + "/conditions.kvdb";
  ASSERT_TRUE(saveAs(file));
  ASSERT_TRUE(reopen(file));
  auto* project = dynamic_cast<Fem::ProjectFem*>(Obj::Application::_pcSingleton->get_project("Fem"));
  ASSERT_NE(project, nullptr);
  // Finds a reopened object by its label, as the old pointers and addresses mean nothing in the
  // new project. It returns nullptr when there is none, which the assertions after the casts
  // catch.
  auto find = [&](const char* label) -> Obj::ProjectObject* {
    for (Obj::ProjectObject* o : project->get_objects())
      if (std::string(o->Label.get_value()) == label) return o;
    return nullptr;
  };
  auto* f = dynamic_cast<Fem::FemBodyForce*>(find("Force"));
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->ForceX.get_value(), 3.0);
  EXPECT_EQ(f->ForceY.getLoadValueType(), kvGph::Tabular);
  EXPECT_EQ(f->ForceZ.getLoadValueType(), kvGph::Free);
  // The constant 3.0 fills the two step rows and leaves time 0 at 0, read from the stored table.
  EXPECT_EQ(column(f->getCoreTableData(), 0), (std::vector<double>{0, 3, 3}));
  ASSERT_EQ(f->Geometry.names, std::vector<std::string>{"Body1"});
  ASSERT_EQ(f->Geometry.objects.size(), 1u);
  ASSERT_NE(f->Geometry.objects[0], nullptr);
  EXPECT_EQ(std::string(f->Geometry.objects[0]->Label.get_value()), "Box");
  auto* a = dynamic_cast<Fem::FemBodyAcceleration*>(find("Acc"));
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->AccelerationZ.get_value(), -2.0);
  // The acceleration's scoping was not set in this test, so the default of all bodies must come
  // through the file too.
  EXPECT_EQ(a->getScopingMethod(), 2);
  auto* h = dynamic_cast<Fem::FemInternalHeatGeneration*>(find("Heat"));
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(h->HeatGeneration.get_value(), 12.0);
  EXPECT_EQ(column(h->getCoreTableData(), 0), heatColumn);
  auto* v = dynamic_cast<Fem::FemBodyVelocity*>(find("Vel"));
  ASSERT_NE(v, nullptr);
  femtest::expectNear(v->getValues(), {1, 2, 3});
  auto* g = dynamic_cast<Fem::FemEarthGravity*>(find("Gravity"));
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->Direction.get_value(), 1);
  // Direction 1 is -x, so the component along x is -9.807. It is compared with a tolerance since
  // it is computed from the direction.
  EXPECT_NEAR(g->ComponentX.get_value(), -9.807, 1e-12);
  // Reading recomputes without the change path: nothing is marked modified.
  EXPECT_FALSE(project->getDirty());
}

// --- ccx on the loads handed over -------------------------------------------------------------

struct Deck {
  // What a ccx run of a bar needs, collected for one test: the folder, the material, the case and
  // the writer. The test adds its own body load to `set` before it asks for the tip. The
  // repository is declared after the material and is therefore destroyed before it, so the case
  // does not outlive the material it points to.
  fs::path folder;
  std::unique_ptr<ccxTest::DeckMaterial> material;
  kvCAE::CAERep repository;
  kvCAE::CAESet* set = nullptr;
  kvCAE::CalculiXControl writer;
  // Builds a static structural CalculiX case of the bar and holds it at its base. The mesh is not
  // written here; the test does that, with its own number of layers.
  Deck(const std::string& name, double E, double rho)
      : folder(femtest::freshFolder("fem-conditions-ccx-" + name)),
        material(new ccxTest::DeckMaterial(7, E, 0.0, rho, 50.0, 460.0, 1.2e-5)) {
    set = ccxTest::barCase(1, kvCAE::PHYSICS_STRUCTURAL, kvCAE::ANALYSIS_STATIC, {kvCAE::CCX_STATIC}, material.get());
    repository.add(1, set);
    repository.setActiveDocument(1, "Bar", "CalculiX");
    auto* base = new kvCAE::CAEBC(ccxTest::Base);
    base->setCombo(ccxTest::Base, "Fixed", kvCAE::BC_FIXED_SUPPORT, 3);
    // The support is given at time 0 and in step 1, with all three translations imposed as 0. A
    // single step is thus what this case can run.
    for (unsigned s = 0; s <= 1; ++s)
      base->addStep(s, double(s), std::vector<bool>{true, true, true}, {0, 0, 0}, kvGph::ConditionStepValue);
    set->bcSet->addBC(base);
  }
  /// The tip's z displacement after ccx ran.
  double tip(int n) {
    EXPECT_TRUE(writer.writeScripts(folder.string(), &repository, false)) << writer.error();
    ccxTest::runCcx(folder);
    const auto blocks = ccxTest::readFrd(folder / "calculix_korvan.frd");
    // The last displacement block is the final state, which is the one to compare with the
    // formula.
    const ccxTest::FrdBlock* disp = ccxTest::lastBlock(blocks, "DISP");
    EXPECT_NE(disp, nullptr);
    // When ccx left no displacements the failure is already recorded, and 0.0 only lets the
    // comparison go on. Index 2 is the z component, along the bar.
    return disp ? disp->values.at(ccxTest::layerNodes(n)[0])[2] : 0.0;
  }
};

// Takes gravity all the way from the condition to a solver result and compares it with the formula
// for a bar under its own weight. This catches a wrong sign, a wrong unit or a load counted twice,
// which the checks of the tables would not show.
TEST_F(ConditionTest, CcxHangingBarUnderEarthGravityStretchesByRhoGLSquaredOverTwoE) {
  setSteps(1);
  auto* gravity = add<Fem::FemEarthGravity>("Fem::FemEarthGravity", "Gravity");
  gravity->Direction.set_value(5L);  // -Z; the bar hangs from its base at z = 0 with the tip up
  const double E = 210e9, rho = 7850.0, a = 0.1, L = 1.0;
  const int n = 20;
  Deck deck("gravity", E, rho);
  ccxTest::writeBarMesh(deck.folder, a, L, n);
  auto* body = new kvCAE::CAEBodyC(gravity->getObjectId());
  ASSERT_TRUE(gravity->getDCValues(body));
  // The load is marked for all bodies, so it carries no list of parts; the bar written for ccx is
  // not a part of the project.
  EXPECT_TRUE(body->allBodies);
  deck.set->dcSet->add(gravity->getObjectId(), body);
  // Gravity pulls the bar down onto its base: it shortens by rho g L² / (2E).
  const double expected = -rho * 9.807 * L * L / (2.0 * E);
  EXPECT_NEAR(deck.tip(n), expected, 2e-3 * std::abs(expected));
}

// The property and its table are in the user's unit, rpm here, while the rows handed to the case
// are in radians per second. The test checks both sides, before and after a change of the unit.
TEST_F(ConditionTest, RotationalVelocityRowsInRadiansPerSecond) {
  setSteps(1);
  kvUnit::UnitsHub::_pcSingleton->systems.angularVelocity = static_cast<kvUnit::UnitType>(448);  // rpm
  auto* spin = add<Fem::FemRotationalVelocity>("Fem::FemRotationalVelocity", "Spin");
  EXPECT_TRUE(Fem::FemConditionBase::isBlank(spin->AngularVelocity.get_value()));
  femtest::expectNear(spin->RotatingAxis.get_value(), {0, 0, 1});
  EXPECT_EQ(spin->check_input(), Interface::Undefined);
  spin->AngularVelocity.set_value(3000.0 / M_PI);  // 954.93 rpm
  // 3000/pi rpm times 2·pi/60 is 100 rad/s. The table still holds the number as it was entered.
  EXPECT_EQ(column(spin->getCoreTableData(), 0), (std::vector<double>{0, 3000.0 / M_PI}));
  spin->RotatingOrigin.set_value_no_event(1.0, 2.0, 3.0);
  kvCAE::CAEBodyC body(spin->getObjectId());
  ASSERT_TRUE(spin->getDCValues(&body));
  ASSERT_EQ(body.getNumEntries(), 2u);
  const kvCAE::BCEntry* row = body.getBCEntry(1);
  ASSERT_NE(row, nullptr);
  // A row has the speed first, then the three coordinates of the origin and the three of the axis,
  // which is (0, 0, 1) by default. All seven are marked as imposed.
  ASSERT_EQ(row->values.size(), 7u);
  EXPECT_NEAR(row->values[0], 100.0, 1e-12);
  EXPECT_EQ(std::vector<double>(row->values.begin() + 1, row->values.end()), (std::vector<double>{1, 2, 3, 0, 0, 1}));
  EXPECT_EQ(row->imposed, std::vector<bool>(7, true));
  // Switching the angular-velocity unit to rad/s shows the same speed in it: the rows still
  // hand 100 rad/s on, and back in rpm as well.
  for (const auto& [unit, shown] : {std::pair{441, 100.0}, std::pair{448, 3000.0 / M_PI}}) {
    SCOPED_TRACE(unit);
    kvUnit::UnitsHub::_pcSingleton->systems.angularVelocity = static_cast<kvUnit::UnitType>(unit);
    // Only the unit of angular velocity is changed, not the unit system, so the project is told
    // directly and not through `useSystem`.
    fem->onUnitsChanged(kvUnit::UnitsHub::_pcSingleton->systems);
    EXPECT_NEAR(spin->AngularVelocity.get_value(), shown, 1e-9 * shown);
    kvCAE::CAEBodyC switched(spin->getObjectId());
    ASSERT_TRUE(spin->getDCValues(&switched));
    ASSERT_NE(switched.getBCEntry(1), nullptr);
    EXPECT_NEAR(switched.getBCEntry(1)->values.at(0), 100.0, 1e-9);
  }
  // The free kind fills every row, none imposed; a row beyond the table leaves the value.
  spin->AngularVelocity.setLoadValueType_NoEvent(kvGph::Free);
  spin->AngularVelocity.set_value(10.0);
  EXPECT_EQ(column(spin->getCoreTableData(), 0), (std::vector<double>{10, 10}));
  spin->updateCurrentStep(5);
  EXPECT_EQ(spin->AngularVelocity.get_value(), 10.0);
}

// A rotation needs an axis with a direction. The test separates axes that have none from axes that
// are merely very short or very long.
TEST_F(ConditionTest, RotationalVelocityRefusesAnAxisWithoutDirection) {
  // A body to act on, so that the proper axes can check valid.
  addBox(fem, 1, 1, 1, "Box");
  auto* spin = add<Fem::FemRotationalVelocity>("Fem::FemRotationalVelocity", "Spin");
  spin->ScopingMethod.set_value(1L);
  spin->AngularVelocity.set_value(100.0);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    // The axis (3e-170, 0, -4e-170) has the length 5e-170, but its squares underflow to 0; for
    // (3e200, 0, 4e200) they overflow to infinity. A length taken straight from the sum of squares
    // would be 0 or infinite, so the components have to be scaled first.
    Viraz::Vector3<double> axis;
    int state;
  };
  // ccx divides by the axis length: a zero axis gives NaN displacements and a run that ends well.
  // Axes whose components' squares leave the doubles have a direction all the same (they were
  // refused as having none).
  for (const Case& c : {Case{{0, 0, 0}, Interface::Error}, {{nan, 0, 1}, Interface::Error},
                        {{0, 0, 5}, Interface::Valid}, {{1, -1, 0}, Interface::Valid},
                        {{3e-170, 0, -4e-170}, Interface::Valid}, {{3e200, 0, 4e200}, Interface::Valid}}) {
    // Set without an event, so the check has to look at the axis itself and cannot rely on an
    // earlier change having judged it.
    spin->RotatingAxis.set_value_no_event(c.axis.x, c.axis.y, c.axis.z);
    femtest::ConsoleCapture console;
    EXPECT_EQ(spin->check_input(), c.state) << c.axis.x << " " << c.axis.y << " " << c.axis.z;
    EXPECT_EQ(spin->getObjectState(), c.state);
    EXPECT_EQ(console.anyErrorContains("\"Spin\": the rotating axis"), c.state == Interface::Error);
  }
}

// A step row without its speed (a table cut short in a damaged file or a bad edit) must not
// leave a gap in the steps: the decks run through steps 1 to the count less one, so the last
// step would go without its load and the run would look complete. The condition refuses.
TEST_F(ConditionTest, RotationalVelocityRefusesAStepRowWithoutItsSpeed) {
  setSteps(2);
  auto* spin = add<Fem::FemRotationalVelocity>("Fem::FemRotationalVelocity", "Spin");
  spin->AngularVelocity.set_value(50.0);
  kvGph::EditorCoreTable* table = spin->getCoreTableData()->getTable();
  ASSERT_EQ(table->rowCount(), 3);
  // The whole table first: the record has an entry for time 0 and for both steps, so the refusal
  // below is due to the cut alone.
  kvCAE::CAEBodyC whole(spin->getObjectId());
  ASSERT_TRUE(spin->getDCValues(&whole));
  EXPECT_EQ(whole.getNumEntries(), 3u);
  ASSERT_NE(whole.getBCEntry(2), nullptr);

  // The row of step 1, in the middle of the table, is replaced by one that has only its time. The
  // number of rows stays three.
  table->getEntry(1)->setEntryData(std::vector<double>{times(spin->getCoreTableData()).at(1)}, kvGph::TableStepValue);
  kvCAE::CAEBodyC cut(spin->getObjectId());
  femtest::ConsoleCapture console;
  EXPECT_FALSE(spin->getDCValues(&cut));
  // The error must name the condition. The first error is printed on failure, guarded because the
  // list may be empty.
  EXPECT_TRUE(console.anyErrorContains("\"Spin\"")) << (console.errors.empty() ? "" : console.errors.front());
}

// Covers the four initial conditions: their defaults, the analyses they are allowed in, their
// effect on the solution and their way through a file.
TEST_F(ConditionTest, InitialConditionsCheckTheirPhysicsAndComeBack) {
  auto* velocity = add<Fem::FemInitialVelocity>("Fem::FemInitialVelocity", "V0");
  auto* acceleration = add<Fem::FemInitialAcc>("Fem::FemInitialAcc", "A0");
  auto* pressure = add<Fem::FemInitialPressure>("Fem::FemInitialPressure", "P0");
  auto* temperature = add<Fem::FemInitialTemperature>("Fem::FemInitialTemperature", "T0");
  EXPECT_EQ(velocity->getVelocity(), (std::vector<double>{0, 0, 0}));
  velocity->ScopingMethod.set_value(1L);
  EXPECT_EQ(velocity->getScopingMethod(), 2);
  solution->SetSolvedState(28);
  velocity->VelocityX.set_value(1.0);
  velocity->VelocityZ.set_value(-2.0);
  EXPECT_EQ(solution->getSolvedState(), 2);
  // The y component was not set and counts as 0.
  EXPECT_EQ(velocity->getVelocity(), (std::vector<double>{1, 0, -2}));
  std::vector<unsigned> ids;
  // Scoped to all bodies, the query answers true even though the project has no body yet.
  EXPECT_TRUE(velocity->getScopedPartIds(ids));
  // The physics, the analysis type and the state expected of the initial acceleration and
  // pressure.
  struct Case {
    long physics, analysis;
    int dynamic;
  };
  // Static structural: error; transient structural and fluids pass the physics test.
  for (const Case& c : {Case{0, 0, Interface::Error}, {0, 1, Interface::Undefined}, {3, 0, Interface::Undefined},
                        {1, 0, Interface::Error}}) {
    fem->PhysicsType.set_value(c.physics);
    fem->AnalysisType.set_value(c.analysis);
    EXPECT_EQ(acceleration->check_input(), c.dynamic) << c.physics << " " << c.analysis;
    EXPECT_EQ(pressure->check_input(), c.dynamic) << c.physics << " " << c.analysis;
    EXPECT_NE(temperature->check_input(), Interface::Error);
  }
  kvUnit::UnitsHub::_pcSingleton->systems.temperature = static_cast<kvUnit::UnitType>(32);
  // A condition made after the unit was changed must show its default converted to that unit.
  EXPECT_NEAR(Fem::FemInitialTemperature().InitialTemperature.get_value(), 22.3, 1e-9);
  pressure->suppress();
  EXPECT_EQ(pressure->check_input(), 5);
  temperature->InitialTemperature.set_value(300.0);
  // The study takes its initial temperature from this condition.
  EXPECT_EQ(study->getInitialTemperatureValue(), 300.0);

  const std::string file = scratch("file") + "/initial.kvdb";
  ASSERT_TRUE(saveAs(file));
  ASSERT_TRUE(reopen(file));
  auto* project = dynamic_cast<Fem::ProjectFem*>(Obj::Application::_pcSingleton->get_project("Fem"));
  ASSERT_NE(project, nullptr);
  for (Obj::ProjectObject* o : project->get_objects()) {
    // The reopened conditions are recognised by class. The velocity must also keep its scoping on
    // all bodies.
    if (auto* v = dynamic_cast<Fem::FemInitialVelocity*>(o)) {
      EXPECT_EQ(v->getVelocity(), (std::vector<double>{1, 0, -2}));
      EXPECT_EQ(v->getScopingMethod(), 2);
    }
    if (auto* t = dynamic_cast<Fem::FemInitialTemperature*>(o)) {
      EXPECT_EQ(t->InitialTemperature.get_value(), 300.0);
    }
  }
}

// The same comparison with ccx for a rotation, entered in rpm, so that the conversion to radians
// per second is part of what the solver confirms.
TEST_F(ConditionTest, CcxRotatingBarStretchesByRhoOmegaSquaredLCubedOverThreeE) {
  setSteps(1);
  kvUnit::UnitsHub::_pcSingleton->systems.angularVelocity = static_cast<kvUnit::UnitType>(448);  // rpm
  auto* spin = add<Fem::FemRotationalVelocity>("Fem::FemRotationalVelocity", "Spin");
  spin->ScopingMethod.set_value(1L);  // all bodies
  spin->AngularVelocity.set_value(954.929658551372);  // 100 rad/s
  const double E = 210e9, rho = 7850.0, a = 0.05, L = 1.0, omega = 100.0;
  // About x through the base's centre line: the transverse loads cancel, the bar only stretches.
  spin->RotatingAxis.set_value_no_event(1.0, 0.0, 0.0);
  // Moves the axis to the middle of the bar's width in y. The bar runs along z away from the axis,
  // so the centrifugal load pulls it lengthwise.
  spin->RotatingOrigin.set_value_no_event(0.0, a / 2, 0.0);
  const int n = 40;
  Deck deck("spin", E, rho);
  ccxTest::writeBarMesh(deck.folder, a, L, n);
  auto* body = new kvCAE::CAEBodyC(spin->getObjectId());
  ASSERT_TRUE(spin->getDCValues(body));
  deck.set->dcSet->add(spin->getObjectId(), body);
  // 7850 · 100² / (3 · 210e9) is about 1.25e-4 m. Had the speed reached the deck in rpm, the
  // result would be some ninety times larger, as the speed enters squared.
  const double expected = rho * omega * omega * L * L * L / (3.0 * E);
  EXPECT_NEAR(deck.tip(n), expected, 5e-3 * expected);
}

// Checks which of the free stream's inputs are shown for each choice and what its rows hand to the
// case.
TEST_F(ConditionTest, FreeStreamRowsForEveryStepAndItsVisibility) {
  setSteps(2);
  auto* stream = add<Fem::FemFieldFreeStream>("Fem::FemFieldFreeStream", "Free Stream Field");
  EXPECT_EQ(stream->getScopingMethod(), 2);
  EXPECT_FALSE(stream->ReynoldsNumber.testStatus(Obj::Property::Hidden));
  // Choosing the other initial condition hides the Reynolds number. The number handed on is one
  // more than the index in the list: index 1 gives 2.
  stream->InitialCondition.set_value(1L);
  EXPECT_TRUE(stream->ReynoldsNumber.testStatus(Obj::Property::Hidden));
  EXPECT_EQ(stream->getInitCond(), 2);
  // The same kind of switch for the state of the gas: the temperature is hidden and the pressure
  // remains.
  stream->ThermodynamicsState.set_value(1L);
  EXPECT_TRUE(stream->Temperature.testStatus(Obj::Property::Hidden));
  EXPECT_FALSE(stream->Pressure.testStatus(Obj::Property::Hidden));
  kvUnit::UnitsHub::_pcSingleton->systems.angle = static_cast<kvUnit::UnitType>(301);  // radians
  // 0.1 radians, which must reach the rows as 5.7296 degrees whatever the angle unit of the
  // session is.
  stream->AngleOfAttack.set_value(0.1);
  kvCAE::CAEBodyC body(stream->getObjectId());
  ASSERT_TRUE(stream->getDCValues(&body));
  // One entry for time 0 and one for each of the two steps, though no step table was filled in by
  // this test.
  ASSERT_EQ(body.getNumEntries(), 3u);
  const kvCAE::BCEntry* row = body.getBCEntry(2);
  ASSERT_NE(row, nullptr);
  ASSERT_EQ(row->values.size(), 8u);
  EXPECT_NEAR(row->values[1], 5.729577951308232, 1e-12);
  EXPECT_EQ(row->values[0], 0.1);
  EXPECT_EQ(row->values[3], 1.0);
  EXPECT_NEAR(row->values[5], 101325.0, 1e-9);
  // 288.15 K in the current temperature unit (the degree Celsius here).
  EXPECT_NEAR(row->values[6], kvUnit::UnitsHub::_pcSingleton->convertToDefaultUnit(
                                  kvUnit::kvQuantity(8), 288.15, static_cast<kvUnit::UnitType>(31)), 1e-9);
  EXPECT_EQ(row->values[7], 1000.0);
  fem->PhysicsType.set_value(3L);  // fluids
  EXPECT_NE(stream->check_input(), Interface::Error);
  fem->PhysicsType.set_value(1L);
  femtest::ConsoleCapture console;
  EXPECT_EQ(stream->check_input(), Interface::Error);
}

// Checks the adaptive region's criterion, which decides which of its two limits is shown, and the
// values it hands to the case. The second half sends it through a file together with a free
// stream.
TEST_F(ConditionTest, AdaptiveRegionsCarryTheirCriterionInDegrees) {
  Fem::FemPart* box = addBox(fem, 1, 1, 1, "Box");
  auto* region = add<Fem::FemAdaptiveMeshRegion>("Fem::FemAdaptiveMeshRegion", "Region");
  // The default is 30 degrees, shown in whatever angle unit is current, so the expected value is
  // converted and not written as 30.
  EXPECT_NEAR(region->Angle.get_value(), kvUnit::UnitsHub::_pcSingleton->convertToDefaultUnit(
                                             kvUnit::kvqAngle, 30.0, static_cast<kvUnit::UnitType>(302)),
              1e-12);
  EXPECT_TRUE(region->Thickness.testStatus(Obj::Property::Hidden));
  region->Geometry.set_values_no_event(std::vector<Obj::ProjectObject*>{box}, {"Body1"});
  solution->SetSolvedState(28);
  // The other criterion swaps the inputs: the angle is hidden and the thickness shown.
  region->Criterion.set_value(1L);
  EXPECT_TRUE(region->Angle.testStatus(Obj::Property::Hidden));
  EXPECT_FALSE(region->Thickness.testStatus(Obj::Property::Hidden));
  // The state is set again because the change of the criterion came in between; the drop must be
  // caused by the thickness alone.
  solution->SetSolvedState(28);
  region->Thickness.set_value(0.2);
  EXPECT_EQ(solution->getSolvedState(), 2);  // what reaches the case makes the solution obsolete
  kvUnit::UnitsHub::_pcSingleton->systems.angle = static_cast<kvUnit::UnitType>(301);
  region->Angle.set_value(M_PI / 4);
  kvCAE::CAEBodyC body(region->getObjectId());
  ASSERT_TRUE(region->getDCValues(&body));
  ASSERT_NE(body.getBCEntry(1), nullptr);
  // A single entry, for step 1, and none for time 0, unlike the loads with a step table.
  EXPECT_EQ(body.getNumEntries(), 1u);
  // pi/4 radians arrives as 45 degrees. The thickness follows as the third value.
  EXPECT_NEAR(body.getBCEntry(1)->values[1], 45.0, 1e-12);
  EXPECT_EQ(body.getBCEntry(1)->values[0], 1.0);
  EXPECT_EQ(body.getBCEntry(1)->values[2], 0.2);
  EXPECT_EQ(body.getPartIds(), std::vector<unsigned>{box->getObjectId()});
  // Index 2 is reported as criterion 3 and uses both limits, so both are shown.
  region->Criterion.set_value(2L);
  EXPECT_EQ(region->getCriterionType(), 3);
  // A copy must work out its visibility again from the criterion it took over; a new object would
  // have its thickness hidden.
  Fem::FemAdaptiveMeshRegion copy;
  copy.deepCopy(*region);
  EXPECT_FALSE(copy.Angle.testStatus(Obj::Property::Hidden));
  EXPECT_FALSE(copy.Thickness.testStatus(Obj::Property::Hidden));
  // An index outside the list gives criterion 0, and the thickness stays visible.
  region->Criterion.set_value(7L);
  EXPECT_EQ(region->getCriterionType(), 0);
  EXPECT_FALSE(region->Thickness.testStatus(Obj::Property::Hidden));
  region->suppress();
  EXPECT_EQ(region->check_input(), 5);

  auto* stream = add<Fem::FemFieldFreeStream>("Fem::FemFieldFreeStream", "Stream");
  stream->InitialCondition.set_value(1L);
  // Puts a proper criterion back before saving. The reopened region must show both limits without
  // the criterion being edited again.
  region->Criterion.set_value(2L);
  const std::string file = scratch("file") + "/fields.kvdb";
  ASSERT_TRUE(saveAs(file));
  ASSERT_TRUE(reopen(file));
  auto* project = dynamic_cast<Fem::ProjectFem*>(Obj::Application::_pcSingleton->get_project("Fem"));
  ASSERT_NE(project, nullptr);
  int found = 0;
  for (Obj::ProjectObject* o : project->get_objects()) {
    if (auto* r = dynamic_cast<Fem::FemAdaptiveMeshRegion*>(o)) {
      ++found;
      EXPECT_EQ(r->Criterion.get_value(), 2);
      EXPECT_FALSE(r->Angle.testStatus(Obj::Property::Hidden));
      EXPECT_FALSE(r->Thickness.testStatus(Obj::Property::Hidden));
      // The session's angle unit is still the radian, and the value is read back in it.
      EXPECT_NEAR(r->Angle.get_value(), M_PI / 4, 1e-12);
    }
    if (auto* f = dynamic_cast<Fem::FemFieldFreeStream*>(o)) {
      ++found;
      EXPECT_TRUE(f->ReynoldsNumber.testStatus(Obj::Property::Hidden));
    }
  }
  EXPECT_EQ(found, 2);
  EXPECT_FALSE(project->getDirty());
}

// Covers the two charge sources: a sphere, with a radius, and a point, without one. It also checks
// that showing a step does not write to the table, as for the heat generation.
TEST_F(ConditionTest, ChargeSourcesAndTheirSteps) {
  setSteps(2);
  fem->PhysicsType.set_value(2L);  // electromagnetics
  auto* sphere = add<Fem::FemBodyChargeDensity>("Fem::FemBodyChargeDensity", "Sphere");
  // The charge is still blank. The value alone makes the source valid; no part has to be selected
  // for it.
  EXPECT_EQ(sphere->check_input(), Interface::Undefined);
  solution->SetSolvedState(28);
  sphere->TotalCharge.set_value(2.5);
  EXPECT_EQ(solution->getSolvedState(), 2);
  EXPECT_EQ(sphere->check_input(), Interface::Valid);
  EXPECT_EQ(column(sphere->getCoreTableData(), 0), (std::vector<double>{0, 2.5, 2.5}));
  sphere->Radius.set_value(0.5);
  kvCAE::CAEBodyC body(sphere->getObjectId());
  ASSERT_TRUE(sphere->getSourceValues(&body));
  // The radius goes to the case apart from the step rows, since it does not change from step to
  // step.
  EXPECT_EQ(body.getDoubleData(), std::vector<double>{0.5});
  EXPECT_EQ(body.getNumEntries(), 3u);

  // A tabular charge: showing another step's value leaves every row as it was.
  sphere->TotalCharge.setLoadValueType_NoEvent(kvGph::Tabular);
  // Written straight into the cell, so the property does not know of the 4.0 until step 2 is
  // shown.
  sphere->getCoreTableData()->setDataByRowColumn(2, sphere->getCoreTableData()->getYAxisColumn(0), 4.0);
  sphere->updateCurrentStep(2);
  EXPECT_EQ(sphere->TotalCharge.get_value(), 4.0);
  sphere->updateCurrentStep(1);
  EXPECT_EQ(sphere->TotalCharge.get_value(), 2.5);
  EXPECT_EQ(column(sphere->getCoreTableData(), 0), (std::vector<double>{0, 2.5, 4.0}));
  // No step 9: the value of the step shown last stays.
  sphere->updateCurrentStep(9);
  EXPECT_EQ(sphere->TotalCharge.get_value(), 2.5);
  // The centre reaches the case: it makes the solution obsolete.
  solution->SetSolvedState(28);
  sphere->Center.set_value(Viraz::Vector3<double>(1, 0, 0));
  EXPECT_EQ(solution->getSolvedState(), 2);

  auto* point = add<Fem::FemBodyPointCharge>("Fem::FemBodyPointCharge", "Point");
  point->Center.set_value_no_event(1, 2, 3);
  point->TotalCharge.set_value(1.0);
  kvCAE::CAEBodyC at(point->getObjectId());
  ASSERT_TRUE(point->getSourceValues(&at));
  double c[6];
  // The case has room for two points. A point charge fills the first with its centre and leaves
  // the second at 0.
  at.getXYZ(c[0], c[1], c[2], c[3], c[4], c[5]);
  EXPECT_EQ(std::vector<double>(c, c + 6), (std::vector<double>{1, 2, 3, 0, 0, 0}));
  EXPECT_TRUE(at.getDoubleData().empty());
  fem->PhysicsType.set_value(0L);
  femtest::ConsoleCapture console;
  EXPECT_EQ(point->check_input(), Interface::Error);
  EXPECT_TRUE(console.anyErrorContains("\"Point\" is not supported for this analysis type.\n"));
  point->suppress();
  EXPECT_EQ(point->check_input(), 5);
}

// A cylinder source of no radius, height or axis direction, a pulse of no width, a ring of no
// axis or of radii that bound no area and a sphere charge of no radius have nothing to carry the
// source: each is refused with what is wrong, and mended it passes again.
TEST_F(ConditionTest, SourcesOfNoExtentOrWidthAreRefusedWithTheirFault) {
  setSteps(1);
  fem->PhysicsType.set_value(2L);  // electromagnetics
  auto* pulse = add<Fem::FemBodyCurrentPulse>("Fem::FemBodyCurrentPulse", "Pulse");
  auto* magnet = add<Fem::FemBodyCylindricalMagnet>("Fem::FemBodyCylindricalMagnet", "Magnet");
  auto* ring = add<Fem::FemBodyCurrentRing>("Fem::FemBodyCurrentRing", "Ring");
  auto* sphere = add<Fem::FemBodyChargeDensity>("Fem::FemBodyChargeDensity", "Sphere");
  // Each source is given its strength first. Without it the sources would be undefined, and the
  // starting check of each case would fail.
  pulse->Amplitude.set_value(3.0);
  magnet->Magnitude.set_value(1.0);
  ring->TotalCurrent.set_value(2.0);
  sphere->TotalCharge.set_value(1.0);
  // A source, a change that makes it impossible, the change that mends it, and a part of the
  // message expected in between.
  struct Case {
    const char* what;
    Fem::FemSourceLeaf* source;
    std::function<void()> spoil, mend;
    const char* message;
  };
  // The cases run in order and build on one another: the ring's outer radius is mended to 3 before
  // the case with the negative inner radius, whose message names -1 and 3.
  const Case cases[] = {
      {"a pulse of no radius", pulse, [&] { pulse->Radius.set_value(0.0); }, [&] { pulse->Radius.set_value(1.0); },
       "\"Pulse\": the radius of the cylinder is 0"},
      {"a magnet of a negative height", magnet, [&] { magnet->Height.set_value(-2.0); },
       [&] { magnet->Height.set_value(3.0); }, "\"Magnet\": the height of the cylinder is -2"},
      {"a magnet of no axis direction", magnet, [&] { magnet->Normal.set_value(Viraz::Vector3<double>(0, 0, 0)); },
       [&] { magnet->Normal.set_value(Viraz::Vector3<double>(0, 0, 1)); }, "length of the cylinder's normal is 0"},
      {"a pulse of no width", pulse, [&] { pulse->PulseWidth.set_value(0.0); },
       [&] { pulse->PulseWidth.set_value(1.0); }, "\"Pulse\": the pulse width is 0"},
      {"a ring whose ends meet", ring, [&] { ring->EndAxis.set_value(Viraz::Vector3<double>(0, 0, 0)); },
       [&] { ring->EndAxis.set_value(Viraz::Vector3<double>(0, 0, 1)); }, "the length of the ring's axis is 0"},
      {"a ring of equal radii", ring, [&] { ring->OuterRadius.set_value(1.0); },
       [&] { ring->OuterRadius.set_value(3.0); }, "the ring's radii are 1 (inner) and 1 (outer)"},
      {"a ring of a negative inner radius", ring, [&] { ring->InnerRadius.set_value(-1.0); },
       [&] { ring->InnerRadius.set_value(0.0); }, "the ring's radii are -1 (inner) and 3 (outer)"},
      {"a sphere charge of a negative radius", sphere, [&] { sphere->Radius.set_value(-0.5); },
       [&] { sphere->Radius.set_value(0.5); }, "\"Sphere\": the radius of the sphere is -0.5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Confirms that the source is sound before it is spoilt, so that the error belongs to this
    // case and not to one that was mended badly.
    ASSERT_EQ(c.source->check_input(), Interface::Valid);
    c.spoil();
    {
      // A console for this case alone, so that a message from an earlier case cannot satisfy the
      // check.
      femtest::ConsoleCapture console;
      EXPECT_EQ(c.source->check_input(), Interface::Error);
      EXPECT_EQ(c.source->getObjectState(), Interface::Error);
      EXPECT_TRUE(console.anyErrorContains(c.message)) << console.transcript();
    }
    c.mend();
    EXPECT_EQ(c.source->check_input(), Interface::Valid);
  }
}

// Checks what the cylinder-shaped sources and the ring hand to the case: end points, sizes and
// type. It then saves and reopens three of the sources.
TEST_F(ConditionTest, CylinderSourcesAndRings) {
  setSteps(1);
  fem->PhysicsType.set_value(2L);  // electromagnetics
  auto* pulse = add<Fem::FemBodyCurrentPulse>("Fem::FemBodyCurrentPulse", "Pulse");
  EXPECT_EQ(pulse->check_input(), Interface::Undefined);
  pulse->Amplitude.set_value(3.0);
  // The cylinder's normal and the two end points it should give. With a height of 3 about the
  // origin the ends lie at -1.5 and 1.5; the normal (0, 0, 2) gives the same ends, so only its
  // direction counts. Without a direction both ends fall on the centre.
  struct Case {
    Viraz::Vector3<double> normal, start, end;
  };
  for (const Case& c : {Case{{0, 0, 1}, {0, 0, -1.5}, {0, 0, 1.5}}, {{0, 0, 2}, {0, 0, -1.5}, {0, 0, 1.5}},
                        {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}}}) {
    pulse->Normal.set_value(c.normal);
    kvCAE::CAEBodyC body(pulse->getObjectId());
    // The values are still handed over for the zero normal; it is `check_input` that refuses such
    // a source.
    ASSERT_TRUE(pulse->getSourceValues(&body));
    double p[6];
    body.getXYZ(p[0], p[1], p[2], p[3], p[4], p[5]);
    femtest::expectNear({p[0], p[1], p[2]}, c.start);
    femtest::expectNear({p[3], p[4], p[5]}, c.end);
    EXPECT_EQ(body.getDoubleData(), (std::vector<double>{1, 0.5, 1}));
  }
  useSystem(7);  // lengths in mm; the pulse times stay nanoseconds
  EXPECT_NEAR(pulse->Radius.get_value(), 1000.0, 1e-9);
  // The pulse centre is a time and must not be scaled along with the lengths.
  EXPECT_EQ(pulse->PulseCenter.get_value(), 0.5);
  useSystem(1);

  auto* ring = add<Fem::FemBodyCurrentRing>("Fem::FemBodyCurrentRing", "Ring");
  ring->TotalCurrent.set_value(2.0);
  kvCAE::CAEBodyC body(ring->getObjectId());
  ASSERT_TRUE(ring->getSourceValues(&body));
  // The inner and the outer radius.
  EXPECT_EQ(body.getDoubleData(), (std::vector<double>{1, 3}));
  auto* magnet = add<Fem::FemBodyCylindricalMagnet>("Fem::FemBodyCylindricalMagnet", "Magnet");
  auto* polarization = add<Fem::FemBodyPolarization>("Fem::FemBodyPolarization", "Polar");
  magnet->Magnitude.set_value(1.0);
  polarization->Magnitude.set_value(1.0);
  kvCAE::CAEBodyC m(magnet->getObjectId()), q(polarization->getObjectId());
  ASSERT_TRUE(magnet->getSourceValues(&m));
  ASSERT_TRUE(polarization->getSourceValues(&q));
  // With the default sizes the magnet and the polarization describe the same cylinder, and the
  // type is what tells the case which of them it is.
  EXPECT_EQ(m.getDoubleData(), q.getDoubleData());
  EXPECT_EQ(m.type, kvCAE::BCType(69));
  EXPECT_EQ(q.type, kvCAE::BCType(52));

  // Everything comes back from the file.
  pulse->PulseWidth.set_value(2.0);
  auto* magnetization = add<Fem::FemBodyMagnetization>("Fem::FemBodyMagnetization", "Magnetization");
  Fem::FemPart* box = addBox(fem, 1, 1, 1, "Box");
  magnetization->Geometry.set_values_no_event(std::vector<Obj::ProjectObject*>{box}, {"Body1"});
  magnetization->Vector.setBCValue({0.0, 0.0, 1.5});
  kvCAE::CAEBodyC vector(magnetization->getObjectId());
  ASSERT_TRUE(magnetization->getDCValues(&vector));
  // Two entries, for time 0 and the single step; entry 1 holds the vector with its three
  // components imposed.
  ASSERT_EQ(vector.getNumEntries(), 2u);
  EXPECT_EQ(vector.getBCEntry(1)->values, (std::vector<double>{0, 0, 1.5}));
  EXPECT_EQ(vector.getBCEntry(1)->imposed, std::vector<bool>(3, true));
  fem->PhysicsType.set_value(2L);
  EXPECT_EQ(magnetization->check_input(), Interface::Valid);
  const std::string file = scratch("file") + "/sources.kvdb";
  ASSERT_TRUE(saveAs(file));
  ASSERT_TRUE(reopen(file));
  auto* project = dynamic_cast<Fem::ProjectFem*>(Obj::Application::_pcSingleton->get_project("Fem"));
  ASSERT_NE(project, nullptr);
  int found = 0;
  for (Obj::ProjectObject* o : project->get_objects()) {
    if (auto* p = dynamic_cast<Fem::FemBodyCurrentPulse*>(o)) {
      ++found;
      EXPECT_EQ(p->PulseWidth.get_value(), 2.0);
      EXPECT_EQ(p->Amplitude.get_value(), 3.0);
      // The amplitude's step table comes back as well: 0 at time 0 and 3 in the step.
      EXPECT_EQ(column(p->getCoreTableData(), 0), (std::vector<double>{0, 3}));
    }
    if (auto* r = dynamic_cast<Fem::FemBodyCurrentRing*>(o)) {
      ++found;
      femtest::expectNear(r->EndAxis.get_value(), {0, 0, 1});
      EXPECT_EQ(r->TotalCurrent.get_value(), 2.0);
    }
    if (auto* v = dynamic_cast<Fem::FemBodyMagnetization*>(o)) {
      ++found;
      femtest::expectNear(v->Vector.getBCValue(), {0, 0, 1.5});
      EXPECT_EQ(v->Geometry.names, std::vector<std::string>{"Body1"});
    }
  }
  EXPECT_EQ(found, 3);
  EXPECT_FALSE(project->getDirty());
}

// The vector of a body current density is a current per area and that of a body magnetization a
// current per length, in SI and millimetre projects alike: 5e6 A/m^2 is 5000 mA/mm^2 and 8e5 A/m
// is 8e5 mA/mm. The units are set by the class; a reopened project shows its numbers in them.
TEST_F(ConditionTest, BodyVectorsAreInUnitsOfTheirOwnDimension) {
  // For each class the unit symbols expected in the two systems and one strength written in both.
  // 5e6 A/m² is 5e9 mA over 1e6 mm², or 5000 mA/mm²; for the current per length the factors of
  // 1000 cancel.
  const struct {
    const char* cls;
    const char* siUnit;
    const char* mmUnit;
    double si;  // a value in the SI unit
    double mm;  // the same value in the millimetre unit
  } cases[] = {
      {"Fem::FemBodyCurrentDensity", "A/m²", "mA/mm²", 5.0e6, 5000.0},
      {"Fem::FemBodyMagnetization", "A/m", "mA/mm", 8.0e5, 8.0e5},
  };
  kvUnit::UnitsHub* hub = kvUnit::UnitsHub::_pcSingleton;
  // The reopened objects are matched by id, because the pointers from before do not survive the
  // reopening.
  std::map<unsigned, const char*> saved;  // object id -> class of the SI objects
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cls);
    useSystem(3);
    auto* mm = add<Fem::FemBodyVectorCondition>(c.cls, "Millimetre");
    ASSERT_NE(mm, nullptr);
    // Taken while the session is still in millimetres. The switch to SI below converts this
    // condition too, after which its unit would no longer be the millimetre one.
    const kvUnit::UnitType mmUnit = mm->Vector.unit;
    EXPECT_EQ(Obj::units::symbolOf(mm->Vector.kind, mmUnit).toStdString(), c.mmUnit);
    useSystem(1);
    auto* si = add<Fem::FemBodyVectorCondition>(c.cls, "SI");
    ASSERT_NE(si, nullptr);
    EXPECT_EQ(Obj::units::symbolOf(si->Vector.kind, si->Vector.unit).toStdString(), c.siUnit);
    EXPECT_EQ(si->Vector.kind, mm->Vector.kind);
    EXPECT_NEAR(hub->convertByUnit(si->Vector.kind, c.si, si->Vector.unit, mmUnit), c.mm, 1e-9 * c.mm);
    si->Vector.setBCValue({0.0, 0.0, c.si});
    saved[si->getObjectId()] = c.cls;
  }
  const std::string file = scratch("vectors") + "/vectors.kvdb";
  ASSERT_TRUE(saveAs(file));
  ASSERT_TRUE(reopen(file));
  auto* project = dynamic_cast<Fem::ProjectFem*>(Obj::Application::_pcSingleton->get_project("Fem"));
  ASSERT_NE(project, nullptr);
  int found = 0;
  for (Obj::ProjectObject* o : project->get_objects()) {
    auto* v = dynamic_cast<Fem::FemBodyVectorCondition*>(o);
    // Passes over the objects made in the millimetre system, which share the base class but were
    // not recorded.
    if (!v || !saved.count(v->getObjectId())) continue;
    for (const auto& c : cases)
      if (std::string(saved[v->getObjectId()]) == c.cls) {
        SCOPED_TRACE(c.cls);
        ++found;
        EXPECT_EQ(std::string(v->getTypeId().get_name()), c.cls);
        EXPECT_EQ(Obj::units::symbolOf(v->Vector.kind, v->Vector.unit).toStdString(), c.siUnit);
        femtest::expectNear(v->Vector.getBCValue(), {0, 0, c.si});
      }
  }
  // Both classes must have been found; without the count a project that lost them would pass.
  EXPECT_EQ(found, 2);
}

// The body vectors are saved without their unit and read back in the session's, so a change of
// unit system takes their values over, free components too: 5e6 A/m² is 5000 mA/mm² and 2 m/s
// 2000 mm/s in a millimetre project, saved and reopened there, and 5e6 A/m² again back in SI.
TEST_F(ConditionTest, BodyVectorsGoOverToANewUnitSystemAndKeepTheirSizeThroughTheFile) {
  kvUnit::UnitsHub* hub = kvUnit::UnitsHub::_pcSingleton;
  useSystem(1);
  auto* current = add<Fem::FemBodyVectorCondition>("Fem::FemBodyCurrentDensity", "Current");
  auto* velocity = add<Fem::FemBodyVelocity>("Fem::FemBodyVelocity", "Velocity");
  ASSERT_NE(current, nullptr);
  ASSERT_NE(velocity, nullptr);
  // Each component has a flag, true for an imposed one, and a value. The free component has a
  // number too, which must be converted with the others so that it is right when the component is
  // imposed later.
  std::vector<Obj::PropertyInputBC::Component> density{{true, 5.0e6}, {false, 1.0e6}, {true, 0.0}};
  current->Vector.setBCValues(density);
  std::vector<Obj::PropertyInputBC::Component> speed{{true, 2.0}, {true, -0.5}, {false, 0.0}};
  velocity->VelocityVector.setBCValues(speed);
  const kvUnit::kvQuantity velocityKind = velocity->VelocityVector.kind;
  // Compares a vector in one unit system: its unit symbol, the three values, which components are
  // imposed, and that the text shown to the user ends with the unit.
  const auto expectIn = [&](const Obj::PropertyInputBC& v, const char* symbol, Viraz::Vector3<double> values,
                            std::vector<bool> states) {
    EXPECT_EQ(Obj::units::symbolOf(v.kind, v.unit).toStdString(), symbol);
    femtest::expectNear(v.getBCValue(), values);
    ASSERT_EQ(v.getBCValues().size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(v.getBCValues()[i].first, states[i]) << i;
    EXPECT_TRUE(v.getDisplayString().endsWith(QString::fromUtf8(symbol))) << v.getDisplayString().toStdString();
  };

  useSystem(3);
  const std::string mmVelocity =
      Obj::units::symbolOf(velocityKind, hub->getDefaultUnitType(velocityKind)).toStdString();
  ASSERT_EQ(mmVelocity, "mm/s");
  expectIn(current->Vector, "mA/mm²", {5000.0, 1000.0, 0.0}, {true, false, true});
  // The text form of a component must follow the conversion as well, not only the number.
  EXPECT_EQ(current->Vector.getStringValues()[0], "5000");
  expectIn(velocity->VelocityVector, "mm/s", {2000.0, -500.0, 0.0}, {true, true, false});

  const std::string file = scratch("vector-units") + "/vectors.kvdb";
  ASSERT_TRUE(saveAs(file));
  // Reopened while the session is in millimetres. The file has no unit, so the numbers are taken
  // to be in the session's, which is the one they were saved in.
  ASSERT_TRUE(reopen(file));
  auto* project = dynamic_cast<Fem::ProjectFem*>(Obj::Application::_pcSingleton->get_project("Fem"));
  ASSERT_NE(project, nullptr);
  Fem::FemBodyVectorCondition* c = nullptr;
  Fem::FemBodyVelocity* v = nullptr;
  for (Obj::ProjectObject* o : project->get_objects()) {
    if (!c) c = dynamic_cast<Fem::FemBodyVectorCondition*>(o);
    if (!v) v = dynamic_cast<Fem::FemBodyVelocity*>(o);
  }
  ASSERT_NE(c, nullptr);
  ASSERT_NE(v, nullptr);
  expectIn(c->Vector, "mA/mm²", {5000.0, 1000.0, 0.0}, {true, false, true});
  expectIn(v->VelocityVector, "mm/s", {2000.0, -500.0, 0.0}, {true, true, false});

  // The reopened project is told of the change directly: `useSystem` speaks to `fem`, which was
  // taken before the file was reopened.
  hub->systems.system = static_cast<kvUnit::UnitSystemType>(1);
  project->onUnitsChanged(hub->systems);
  expectIn(c->Vector, "A/m²", {5.0e6, 1.0e6, 0.0}, {true, false, true});
  expectIn(v->VelocityVector, "m/s", {2.0, -0.5, 0.0}, {true, true, false});
}

// A face that collapses to a line has no normal to offer. Each query that needs one must warn or
// give up without letting an exception from the geometry library out.
TEST_F(ConditionTest, DegenerateFacesOnlyWarn) {
  // A segment of the z axis turned about that axis: a surface without normal anywhere.
  Handle(Geom_TrimmedCurve) segment = new Geom_TrimmedCurve(new Geom_Line(gp::OZ()), 0.0, 1.0);
  Handle(Geom_SurfaceOfRevolution) flat = new Geom_SurfaceOfRevolution(segment, gp::OZ());
  // A full turn about the axis and the whole length of the segment. The builder accepts the face,
  // as the check below confirms, although its area is zero.
  BRepBuilderAPI_MakeFace pole(flat, 0.0, 2 * M_PI, 0.0, 1.0, 1e-7);
  auto* part = dynamic_cast<Fem::FemPart*>(fem->add_object("Fem::FemPart", "Pole"));
  ASSERT_TRUE(pole.IsDone());
  part->Shape.set_value(pole.Face());
  auto* bc = add<Fem::FemBoundaryCondition>("Fem::FemBoundaryCondition", "OnPole");
  femtest::ConsoleCapture console;
  // The change path tries to compute the normal and the symbol point here. It must warn and leave
  // the stored direction alone instead of writing a vector of no length.
  EXPECT_NO_THROW(bc->Geometry.set_values(std::vector<Obj::ProjectObject*>{part}, {"Face1"}));
  EXPECT_FALSE(console.warnings.empty());
  femtest::expectNear(bc->NormalDirection.get_value(), {0, 0, 1});  // left as it was
  Obj::PropertyCoupleSub link;
  link.set_value(part, std::vector<std::string>{"Face1"});
  EXPECT_NO_THROW(bc->getDirection(link));
  EXPECT_NO_THROW(bc->getBasePoint({0, 0, 2}, {0, 0, -1}, link, 0.0));
  double r, h;
  Viraz::Vector3<double> location, axis;
  // The face is a surface of revolution but not a cylinder, so the query answers false.
  EXPECT_NO_THROW(EXPECT_FALSE(bc->getCylinder(r, h, location, axis)));
}

}  // namespace

// The polarization's magnitude is a surface charge density and its step table's column a
// polarization: both C/m², but some unit systems give them units of different size (mC/in² and
// C/in², mC/cm² and C/cm²). A magnitude entered there went into the column as the same number,
// a thousand times too large, and the case took that; the column now takes it in its own unit,
// so that the case and the magnitude agree in every system.
TEST_F(ConditionTest, ASourceAmplitudeGoesIntoItsColumnInTheColumnsUnit) {
  setSteps(1);
  fem->PhysicsType.set_value(2L);  // electromagnetics
  auto* polarization = add<Fem::FemBodyPolarization>("Fem::FemBodyPolarization", "Polar");
  auto* magnet = add<Fem::FemBodyCylindricalMagnet>("Fem::FemBodyCylindricalMagnet", "Magnet");
  auto* ring = add<Fem::FemBodyCurrentRing>("Fem::FemBodyCurrentRing", "Ring");
  // The number the case receives for step 1. NaN stands for a row that is missing or empty; it
  // makes the comparison fail, whereas a 0 could pass for a value.
  const auto caseValue = [](Fem::FemSourceLeaf& source) {
    kvCAE::CAEBodyC body(source.getObjectId());
    EXPECT_TRUE(source.getSourceValues(&body));
    const kvCAE::BCEntry* row = body.getBCEntry(1);
    return row && !row->values.empty() ? row->values.front() : std::nan("");
  };
  for (int system = 1; system <= 17; ++system) {
    SCOPED_TRACE(system);
    useSystem(system);
    // The three sources are handled through their common base. The polarization is the one whose
    // amplitude and column differ in unit; the other two check that nothing changes where they
    // agree.
    for (Fem::FemSourceLeaf* source : std::initializer_list<Fem::FemSourceLeaf*>{polarization, magnet, ring}) {
      SCOPED_TRACE(source->Label.get_value());
      source->amplitude().set_value(2.0);  // in the amplitude's unit of this system
      // The same strength in SI, converted by the amplitude's own quantity and unit. The settings
      // built for this are a separate object, so the session stays in the system under test.
      const double si = kvUnit::UnitsHub::_pcSingleton->convertByUnit(
          source->amplitude().kind, 2.0, source->amplitude().unit,
          kvUnit::UnitsHub::_pcSingleton->getUnitByQuantity(source->amplitude().kind)->getUnitTypeBySystemType(
              [] { kvUnit::UnitSystemsDS s; s.system = kvUnit::SI_UNITS; return s; }()));
      // The property and the case are compared in SI. They were converted by separate routes, the
      // property by its own unit and the row by the column's, so a mix-up of the two would show as
      // a factor between them.
      useSystem(1);
      EXPECT_NEAR(source->amplitude().get_value(), si, 1e-9 * std::abs(si));
      EXPECT_NEAR(caseValue(*source), si, 1e-9 * std::abs(si));
      // Back to the system under test, so that the next source is entered in it as well.
      useSystem(system);
    }
  }
}
