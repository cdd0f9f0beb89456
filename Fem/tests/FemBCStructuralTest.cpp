// The structural boundary conditions: what their edits write into the step table, their checks,
// the case rows they hand over, their unit conversions and project-file groups, and ccx solving
// a bar loaded and held by them.

#include <functional>

#include <json/json.h>

#include "Fem/FemBCStructural.h"
#include "Fem/FemBodyLoads.h"
#include "FemBCSupport.h"
#include "Hdf5FileWriter.h"
#include "KMESHConditions.h"
#include "MeshGroupSupport.h"

#include <BRepPrimAPI_MakeBox.hxx>

namespace {

using namespace bctest;

// Drives each boundary-condition class, made by its registered name in a small project, from edit
// to solver input and compares the results with fixed numbers. The usual path is: choose the
// number of steps, add the leaf, scope it to an entity of a box and edit its quantities. What
// comes out is read as table columns through column() and flags(), as a state through
// check_input(), or as solver rows through getBCValues(). The fixture adds nothing to BCTest.
// After setSteps(2) a table has three rows, row 0 being the start at time 0, so a constant 5
// normally reads 0, 5, 5.
class BCStructuralTest : public BCTest {};

// The kind checked here is the number that the case records later carry as their type, for example
// 2 for a displacement and 11 for a nodal force, so the two tests must change together.
TEST_F(BCStructuralTest, EachLeafIsMadeByItsNameWithItsKindVersionAndViewFeeder) {
  struct Case {
    const char* cls;
    int type, version;
    const char* feeder;
    const char* pointsGroup;  ///< the leaf's own declaration of "Points"
    const char* pointsText;
  };
  const char* arrows = "Points where arrows are drawn";
  const char* symbols = "Points where symbols are drawn";
  // Only the first entry names Case: that is enough for the loop to deduce a list of Case, and the
  // bare braces after it convert to the same type.
  for (const Case& c : {Case{"Fem::FemBCDisplacement", 2, 3, "FemGui::ViewFeederFemBCDisplacement", "Definition", symbols},
                        {"Fem::FemBCFixed", 1, 2, "FemGui::ViewFeederFemBCFixed", "Definition", "Points for drawn symbols"},
                        {"Fem::FemBCForce", 3, 2, "FemGui::ViewFeederFemBCForce", "ConstraintForce", arrows},
                        {"Fem::FemBCPressure", 4, 1, "FemGui::ViewFeederFemBCPressure", "ConstraintPressure", arrows},
                        {"Fem::FemBCNodalForce", 11, 3, "FemGui::ViewFeederFemBCNodalForce", "ConstraintForce", arrows},
                        {"Fem::FemBCRemoteForce", 20, 1, "FemGui::ViewFeederFemBCRemoteForce", "ConstraintForce", arrows},
                        {"Fem::FemBCTemperature", 21, 1, "FemGui::ViewFeederFemBCTemperature", "Definition", symbols},
                        {"Fem::FemBCPerfectlyInsulated", 25, 1, "FemGui::ViewFeederFemBCPerfectlyInsulated", "Definition",
                         "Points for drawn symbols"},
                        {"Fem::FemBCHeatConvection", 22, 1, "FemGui::ViewFeederFemBCHeatConvection", "ConstraintPressure", arrows},
                        {"Fem::FemBCHeatRadiation", 23, 1, "FemGui::ViewFeederFemBCHeatRadiation", "ConstraintPressure", arrows},
                        {"Fem::FemBCHeatFlow", 24, 1, "FemGui::ViewFeederFemBCHeatFlow", "ConstraintForce", arrows},
                        {"Fem::FemBCHeatFlux", 26, 1, "FemGui::ViewFeederFemBCHeatFlux", "ConstraintForce", arrows}}) {
    SCOPED_TRACE(c.cls);
    auto* bc = add<Fem::FemBoundaryCondition>(c.cls, "Made");
    ASSERT_NE(bc, nullptr);
    EXPECT_STREQ(bc->getTypeId().get_name(), c.cls);
    // The direct parent is compared, not just any ancestor, so a leaf registered under another
    // leaf would fail here.
    EXPECT_STREQ(bc->getTypeId().get_predecessor().get_name(), "Fem::FemBoundaryCondition");
    EXPECT_EQ(bc->getConditionType(), c.type);
    EXPECT_EQ(bc->getVersion(), unsigned(c.version));
    EXPECT_STREQ(bc->get_viewfeeder_name(), c.feeder);
    EXPECT_STREQ(bc->Points.get_associated_group(), c.pointsGroup);
    EXPECT_STREQ(bc->Points.get_description(), c.pointsText);
    EXPECT_TRUE(bc->Points.values.empty());
  }
}

// Whole columns are compared rather than single cells, because the rule under test is which rows
// an edit may touch. Component k counts the translations X, Y, Z as 0 to 2 and the rotations as 3
// to 5.
TEST_F(BCStructuralTest, EditsFillTheirColumnsAndTabularColumnsKeepTheirSteps) {
  setSteps(2);
  // Displacement: a Constant component fills its column after row 0; a Free one clears the
  // flags; the components nobody touched are not imposed either.
  auto* d = add<Fem::FemBCDisplacement>("Fem::FemBCDisplacement", "Move");
  for (int k = 0; k < 6; ++k) EXPECT_EQ(flags(d, k), std::vector<bool>(3, false)) << k;
  // The kind comes first, so that the value edit below meets a component that is already Constant
  // and fills rows 1 and 2.
  d->DisplacementX.setLoadValueType_NoEvent(kvGph::Constant);
  d->DisplacementX.set_value(0.5);
  EXPECT_EQ(column(d, 0), (std::vector<double>{0, 0.5, 0.5}));
  EXPECT_EQ(flags(d, 0), std::vector<bool>(3, true));
  d->DisplacementX.setLoadValueType(kvGph::Free);
  // Going Free also lifts row 0 from 0 to 0.5, and the number stays in the table. Only the flags
  // tell that the component is not imposed, so code reading the values alone would take it for a
  // load.
  EXPECT_EQ(column(d, 0), (std::vector<double>{0.5, 0.5, 0.5}));
  EXPECT_EQ(flags(d, 0), std::vector<bool>(3, false));

  // Pressure: rows 0, p, p; a Tabular pressure keeps its rows when its value changes.
  auto* p = add<Fem::FemBCPressure>("Fem::FemBCPressure", "Push");
  p->NormalPressure.set_value(5.0);
  EXPECT_EQ(column(p, 0), (std::vector<double>{0, 5, 5}));
  // Row 2 gets a 9 that no constant edit would produce. If the later edit to 7 still filled the
  // column, the result would be 0, 7, 7 instead of 0, 5, 9.
  p->getCoreTableData()->setDataByRowColumn(2, p->getCoreTableData()->getYAxisColumn(0), 9.0);
  p->NormalPressure.setLoadValueType(kvGph::Tabular);
  p->NormalPressure.set_value(7.0);
  EXPECT_EQ(column(p, 0), (std::vector<double>{0, 5, 9}));

  // Force: a Constant edit zeroes the blank components silently; Tabular leaves the table.
  auto* f = add<Fem::FemBCForce>("Fem::FemBCForce", "Pull");
  // The blank is put in without an event so that it is still there when ForceY changes; that
  // second edit is the one that must turn it into 0.
  f->ForceX.set_value_no_event(blank);
  f->ForceY.set_value(10.0);
  EXPECT_EQ(f->ForceX.get_value(), 0.0);
  EXPECT_EQ(column(f, 1), (std::vector<double>{0, 10, 10}));
  f->ForceZ.setLoadValueType_NoEvent(kvGph::Tabular);
  f->getCoreTableData()->setDataByRowColumn(1, f->getCoreTableData()->getYAxisColumn(2), 3.0);
  f->ForceZ.set_value(4.0);
  // The 3 written by hand survives and the 4 appears nowhere. Row 2 reads 0 and not blank: a force
  // column starts from zeros, unlike a displacement column, whose untouched cells are blank.
  EXPECT_EQ(column(f, 2), (std::vector<double>{0, 3, 0}));

  // Nodal force: one entry fills the blank others with 0 and makes the values complete.
  Fem::FemPart* box = addBox(fem, 1, 1, 1, "Box");
  auto* n = add<Fem::FemBCNodalForce>("Fem::FemBCNodalForce", "Tip");
  n->Geometry.set_values(std::vector<Obj::ProjectObject*>{box}, {"Vert1"});
  // A new nodal force is incomplete until a component is entered, while a new plain force passes
  // its check at once, as the empty fill step in the next test shows.
  EXPECT_EQ(n->check_input(), Interface::Undefined);
  n->ForceY.set_value(10.0);
  femtest::expectNear(n->getValues(), {0, 10, 0}, 0.0);
  EXPECT_EQ(column(n, 1), (std::vector<double>{0, 10, 10}));
  EXPECT_EQ(n->check_input(), Interface::Valid);
  n->ForceX.setLoadValueType_NoEvent(kvGph::Free);
  n->ForceX.set_value(2.0);
  // A Free component takes its value in row 0 as well: 2, 2, 2, where a Constant one would give 0,
  // 2, 2.
  EXPECT_EQ(column(n, 0), (std::vector<double>{2, 2, 2}));
  EXPECT_EQ(flags(n, 0), std::vector<bool>(3, false));
  // A single vertex is a valid place for a nodal force but not for a pressure.
  EXPECT_TRUE(n->is_scoping_supported(TopAbs_VERTEX));
  EXPECT_FALSE(p->is_scoping_supported(TopAbs_VERTEX));
  EXPECT_FALSE(n->Nodes.testStatus(Obj::Property::Hidden));

  // Every value edit makes a solved solution obsolete; a fixed support's flags too.
  auto* fixed = add<Fem::FemBCFixed>("Fem::FemBCFixed", "Hold");
  // The edits are held as std::function because each lambda has a type of its own and could not
  // share a vector otherwise.
  for (const std::function<void()>& edit : std::vector<std::function<void()>>{
           [&] { d->RotationZ.set_value(1.0); }, [&] { p->NormalPressure.set_value(2.0); },
           [&] { n->ForceZ.set_value(1.0); }, [&] { fixed->RotationConstraint.set_value(true, false, false); }}) {
    // The state is put back to 28 before each edit, so the 2 found afterwards is owed to that edit
    // and not left over from the one before.
    solution->SetSolvedState(28);
    edit();
    EXPECT_EQ(solution->getSolvedState(), 2);
  }
}

// Takes each leaf through four situations in a fixed order: complete, one value blank, foreign
// physics, suppressed. After each of the first three, both the returned code and the stored object
// state are compared, since check_input() has to keep them in step.
TEST_F(BCStructuralTest, ChecksRefuseBlanksAndOtherPhysics) {
  Fem::FemPart* box = addBox(fem, 1, 1, 1, "Box");
  struct Case {
    const char* cls;
    std::function<void(Obj::ProjectObject*)> fill;  ///< makes every value complete
    std::function<void(Obj::ProjectObject*)> blankOne;
    bool structuralOnly;
  };
  // A fill that does nothing means the leaf passes its check as created: the displacement because
  // its components are Free, the force because its values start at zero. Making RotationY Constant
  // is enough to blank the displacement, as no value was ever entered for it. The fixed support
  // holds flags and no values, so its null blankOne skips that stage.
  const std::vector<Case> cases = {
      {"Fem::FemBCDisplacement", [](Obj::ProjectObject*) {},
       [](Obj::ProjectObject* o) { dynamic_cast<Fem::FemBCDisplacement*>(o)->RotationY.setLoadValueType_NoEvent(kvGph::Constant); },
       true},
      {"Fem::FemBCPressure", [](Obj::ProjectObject* o) { dynamic_cast<Fem::FemBCPressure*>(o)->NormalPressure.set_value(1.0); },
       [](Obj::ProjectObject* o) { dynamic_cast<Fem::FemBCPressure*>(o)->NormalPressure.set_value_no_event(blank); }, true},
      {"Fem::FemBCForce", [](Obj::ProjectObject*) {},
       [](Obj::ProjectObject* o) { dynamic_cast<Fem::FemBCForce*>(o)->ForceZ.set_value_no_event(blank); }, true},
      {"Fem::FemBCNodalForce", [](Obj::ProjectObject* o) { dynamic_cast<Fem::FemBCNodalForce*>(o)->ForceX.set_value(1.0); },
       [](Obj::ProjectObject* o) { dynamic_cast<Fem::FemBCNodalForce*>(o)->ForceY.set_value_no_event(blank); }, true},
      {"Fem::FemBCRemoteForce", [](Obj::ProjectObject* o) { dynamic_cast<Fem::FemBCRemoteForce*>(o)->ForceZ.set_value(1.0); },
       [](Obj::ProjectObject* o) { dynamic_cast<Fem::FemBCRemoteForce*>(o)->ForceX.set_value_no_event(blank); }, true},
      {"Fem::FemBCFixed", [](Obj::ProjectObject*) {}, nullptr, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cls);
    // The round before left the study thermal, so the physics has to go back before the new leaf
    // can be expected to be valid.
    fem->PhysicsType.set_value(0L);
    auto* bc = add<Fem::FemBoundaryCondition>(c.cls, "Load");
    ASSERT_NE(bc, nullptr);
    bc->Geometry.set_values(std::vector<Obj::ProjectObject*>{box}, {"Face1"});
    c.fill(bc);
    EXPECT_EQ(bc->check_input(), Interface::Valid);
    EXPECT_EQ(bc->getObjectState(), Interface::Valid);
    if (c.blankOne) {
      c.blankOne(bc);
      EXPECT_EQ(bc->check_input(), Interface::Undefined);
      EXPECT_EQ(bc->getObjectState(), Interface::Undefined);
      // This completes the pressure, nodal and remote forces again. For the displacement and the
      // force it does nothing, so they enter the thermal check with a blank left; that they still
      // give Error and not Undefined shows that wrong physics outranks a missing value.
      c.fill(bc);
    }
    // The capture begins just before the switch to thermal, so the requirement of no errors for
    // the fixed support covers only that part of the round.
    femtest::ConsoleCapture console;
    fem->PhysicsType.set_value(1L);  // thermal
    // Read back from the object instead of assuming "Load", because six objects are added under
    // that name in this loop.
    const std::string label = bc->Label.get_value();
    if (c.structuralOnly) {
      EXPECT_EQ(bc->check_input(), Interface::Error);
      EXPECT_EQ(bc->getObjectState(), Interface::Error);
      EXPECT_TRUE(console.anyErrorContains("\"" + label + "\" is not supported for this analysis type.\n"));
    } else {
      EXPECT_EQ(bc->check_input(), Interface::Valid);
      EXPECT_TRUE(console.errors.empty());
    }
    bc->suppress();
    // A suppressed condition answers 5 and keeps the state of its last real check: Error for the
    // structural leaves, Valid for the fixed support.
    const Interface::eKVObjectState before = bc->getObjectState();
    EXPECT_EQ(bc->check_input(), 5);
    EXPECT_EQ(bc->getObjectState(), before);
  }
  // A Tabular displacement needs every step filled.
  fem->PhysicsType.set_value(0L);
  auto* d = add<Fem::FemBCDisplacement>("Fem::FemBCDisplacement", "Steps");
  d->Geometry.set_values(std::vector<Obj::ProjectObject*>{box}, {"Face1"});
  d->DisplacementZ.setLoadValueType(kvGph::Tabular);
  EXPECT_EQ(d->check_input(), Interface::Undefined);
  kvGph::EditorCoreData* table = d->getCoreTableData();
  for (int row = 0; row < table->rowCount(); ++row)
    for (int k = 0; k < 6; ++k) table->setDataByRowColumn(row, table->getYAxisColumn(k), 0.0);
  EXPECT_EQ(d->check_input(), Interface::Valid);
}

// The check has to look at the cells of tabular components only. With three rows, filling the
// three cells of the Z column is enough, although the other five columns are blank throughout.
TEST_F(BCStructuralTest, ATabularComponentNeedsItsOwnStepsFilledNotThoseOfTheFreeOnes) {
  setSteps(2);
  Fem::FemPart* box = addBox(fem, 1, 1, 1, "Box");
  auto* d = add<Fem::FemBCDisplacement>("Fem::FemBCDisplacement", "Lift");
  d->Geometry.set_values(std::vector<Obj::ProjectObject*>{box}, {"Face1"});
  d->DisplacementZ.setLoadValueType(kvGph::Tabular);
  kvGph::EditorCoreData* table = d->getCoreTableData();
  ASSERT_EQ(table->rowCount(), 3);
  const int z = table->getYAxisColumn(2);
  // The other five components stay Free: their cells keep the blank value.
  EXPECT_EQ(d->check_input(), Interface::Undefined);
  table->setDataByRowColumn(0, z, 0.0);
  table->setDataByRowColumn(1, z, 0.1);
  EXPECT_EQ(d->check_input(), Interface::Undefined);  // step 2 still blank
  table->setDataByRowColumn(2, z, 0.2);
  // The equality also relies on the blank value being an ordinary number: a NaN would not compare
  // equal to itself.
  EXPECT_EQ(column(d, 0), std::vector<double>(3, blank));
  EXPECT_EQ(d->check_input(), Interface::Valid);
  EXPECT_EQ(d->getObjectState(), Interface::Valid);
  // A step without its time is no step.
  table->setDataByRowColumn(1, table->getXAxisColumn(), blank);
  EXPECT_EQ(d->check_input(), Interface::Undefined);
  // The time is restored so that the next Undefined can come only from the empty RotationX column.
  table->setDataByRowColumn(1, table->getXAxisColumn(), 1.0);
  // A second tabular component checks its own column.
  d->RotationX.setLoadValueType(kvGph::Tabular);
  EXPECT_EQ(d->check_input(), Interface::Undefined);
  // Zero counts as a filled cell, so a rotation held at 0 in every step is a complete table.
  for (int row = 0; row < 3; ++row) table->setDataByRowColumn(row, table->getYAxisColumn(3), 0.0);
  EXPECT_EQ(d->check_input(), Interface::Valid);
}

// Each expected row gives its number, then the imposed flags, then the values, one per component.
// Row 0 already carries the flags of the later rows with values of 0, so a load or movement is
// imposed from the start and only its size changes.
TEST_F(BCStructuralTest, CaseRowsOfEachLeaf) {
  setSteps(2);
  Fem::FemPart* box = addBox(fem, 1, 1, 1, "Box");
  kvUnit::UnitsHub::_pcSingleton->systems.angle = static_cast<kvUnit::UnitType>(302);  // degrees
  // 45 degrees in radians, about 0.785: what a RotationZ entered as 45 must become in the rows.
  const double q = M_PI / 4;
  struct Case {
    const char* cls;
    std::function<void(Obj::ProjectObject*)> set;
    int type;
    unsigned fourth;
    std::vector<Row> rows;
  };
  const std::vector<bool> all6(6, true);
  const std::vector<Case> cases = {
      {"Fem::FemBCDisplacement",
       [](Obj::ProjectObject* o) {
         // Four components stay untouched and their table cells are blank, yet their rows must
         // read false and 0, so that the blank value does not leak into the record.
         auto* d = dynamic_cast<Fem::FemBCDisplacement*>(o);
         d->DisplacementX.setLoadValueType_NoEvent(kvGph::Constant);
         d->DisplacementX.set_value(0.5);
         d->RotationZ.setLoadValueType_NoEvent(kvGph::Constant);
         d->RotationZ.set_value(45.0);
       },
       2, 3,
       {{0, {true, false, false, false, false, true}, {0, 0, 0, 0, 0, 0}},
        {1, {true, false, false, false, false, true}, {0.5, 0, 0, 0, 0, q}},
        {2, {true, false, false, false, false, true}, {0.5, 0, 0, 0, 0, q}}}},
      {"Fem::FemBCFixed",
       [](Obj::ProjectObject* o) {
         auto* f = dynamic_cast<Fem::FemBCFixed*>(o);
         // A support's values repeat its flags, 1 where held and 0 where not, translations before
         // rotations. The three rows are equal: nothing grows from row 0 to row 1 as it does for a
         // load.
         f->DisplacementConstraint.set_value(false, true, false);
         f->RotationConstraint.set_value(true, true, true);
       },
       1, 3,
       {{0, {false, true, false, true, true, true}, {0, 1, 0, 1, 1, 1}},
        {1, {false, true, false, true, true, true}, {0, 1, 0, 1, 1, 1}},
        {2, {false, true, false, true, true, true}, {0, 1, 0, 1, 1, 1}}}},
      {"Fem::FemBCPressure", [](Obj::ProjectObject* o) { dynamic_cast<Fem::FemBCPressure*>(o)->NormalPressure.set_value(5.0); },
       4, 3, {{0, {true}, {0}}, {1, {true}, {5}}, {2, {true}, {5}}}},
      {"Fem::FemBCNodalForce", [](Obj::ProjectObject* o) { dynamic_cast<Fem::FemBCNodalForce*>(o)->ForceY.set_value(10.0); },
       11, 3, {{0, {true, true, true}, {0, 0, 0}}, {1, {true, true, true}, {0, 10, 0}}, {2, {true, true, true}, {0, 10, 0}}}},
      {"Fem::FemBCRemoteForce", [](Obj::ProjectObject* o) { dynamic_cast<Fem::FemBCRemoteForce*>(o)->ForceX.set_value(3.0); },
       20, 3, {{0, {true, true, true}, {0, 0, 0}}, {1, {true, true, true}, {3, 0, 0}}, {2, {true, true, true}, {3, 0, 0}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cls);
    auto* bc = add<Fem::FemBoundaryCondition>(c.cls, "Load");
    ASSERT_NE(bc, nullptr);
    bc->Geometry.set_values(std::vector<Obj::ProjectObject*>{box}, {"Face1"});
    c.set(bc);
    // The caller owns the record and passes it in to be filled; its name, kind and rows are
    // compared only after the call.
    kvCAE::CAEBC record(bc->getObjectId());
    EXPECT_TRUE(bc->getBCValues(&record));
    EXPECT_EQ(record.id, bc->getObjectId());
    EXPECT_EQ(record.name, bc->Label.get_value());
    expectRows(record, c.type, c.fourth, c.rows, 0, 1e-12);
  }

  // The displacement's view list: imposed flags and radians, the property keeps degrees.
  auto* d = add<Fem::FemBCDisplacement>("Fem::FemBCDisplacement", "View");
  d->RotationZ.setLoadValueType_NoEvent(kvGph::Constant);
  d->RotationZ.set_value(45.0);
  std::vector<std::pair<bool, double>> view = d->getBCValues();
  ASSERT_EQ(view.size(), 6u);
  EXPECT_TRUE(view[5].first);
  EXPECT_NEAR(view[5].second, q, 1e-15);
  EXPECT_FALSE(view[0].first);
  EXPECT_EQ(d->RotationZ.get_value(), 45.0);
  // The converted value stays in the list after the component goes Free, so a user of the list has
  // to test the flag before using the number.
  d->RotationZ.setLoadValueType(kvGph::Free);
  view = d->getBCValues();
  EXPECT_FALSE(view[5].first);
  EXPECT_NEAR(view[5].second, q, 1e-15);

  // The fixed support's amplitudes: zero over the study's times, one per fixed translation.
  auto* fixed = add<Fem::FemBCFixed>("Fem::FemBCFixed", "Amp");
  fixed->DisplacementConstraint.set_value(false, true, false);
  std::vector<kvMsh::KMESHBoundaryCondition*> amplitudes;
  EXPECT_TRUE(fixed->getAmplitudes(amplitudes));
  ASSERT_EQ(amplitudes.size(), 1u);
  int owner = 0, index = 0;
  std::string name;
  std::vector<double> values, ampTimes;
  amplitudes[0]->getBCAmpData(owner, index, name, values, ampTimes);
  // Components count from 0, so Y is 1, and the amplitude's name ends in the same index. With X
  // and Z unconstrained there is just this one entry.
  EXPECT_EQ(index, 1);
  EXPECT_EQ(name, "AMP_" + std::to_string(fixed->getObjectId()) + "_1");
  EXPECT_EQ(values, (std::vector<double>{0, 0, 0}));
  EXPECT_EQ(ampTimes, (std::vector<double>{0, 1, 2}));
  // getAmplitudes() hands over objects that the caller must delete.
  delete amplitudes[0];
  // Outside a study: no rows, no amplitudes.
  Fem::FemBCFixed loose;
  // The support above lives on the stack and was not added to a project, so it has no study to
  // supply the steps.
  kvCAE::CAEBC empty(1);
  EXPECT_FALSE(loose.getBCValues(&empty));
  EXPECT_EQ(empty.getNumEntries(), 0u);
  // The list still holds the pointer deleted above. Clearing it also makes the later emptiness a
  // statement about the second call alone.
  amplitudes.clear();
  EXPECT_FALSE(loose.getAmplitudes(amplitudes));
  EXPECT_TRUE(amplitudes.empty());

  // A pressure whose table has one row hands over nothing, not even its identity.
  auto* single = add<Fem::FemBCPressure>("Fem::FemBCPressure", "Single");
  // The pressure is given a value first, so that the missing second row, and not a blank value, is
  // the reason for the empty record.
  single->NormalPressure.set_value(1.0);
  while (single->getCoreTableData()->rowCount() > 1) single->getCoreTableData()->removeAtRow(1);
  ASSERT_EQ(single->getCoreTableData()->rowCount(), 1);
  kvCAE::CAEBC none(9);
  single->getBCValues(&none);
  EXPECT_EQ(none.getNumEntries(), 0u);
  EXPECT_EQ(none.type, kvCAE::BC_UNDEFINED);
}

// Goes from SI to millimetres and back. A column scaled twice would show at once: 0.5 m must read
// 500, not 500000. The mix of constant and tabular components covers values that exist both in a
// property and in the table as well as those that exist in the table alone.
TEST_F(BCStructuralTest, UnitRoundTripsConvertEachColumnOnce) {
  setSteps(2);
  auto* d = add<Fem::FemBCDisplacement>("Fem::FemBCDisplacement", "Move");
  d->DisplacementX.setLoadValueType_NoEvent(kvGph::Constant);
  d->DisplacementX.set_value(0.5);  // m
  d->DisplacementY.setLoadValueType(kvGph::Tabular);
  kvGph::EditorCoreData* table = d->getCoreTableData();
  table->setDataByRowColumn(0, table->getYAxisColumn(1), 0.0);
  table->setDataByRowColumn(1, table->getYAxisColumn(1), 0.001);
  table->setDataByRowColumn(2, table->getYAxisColumn(1), 0.003);
  auto* p = add<Fem::FemBCPressure>("Fem::FemBCPressure", "Push");
  p->NormalPressure.set_value(1.0e7);  // Pa
  auto* f = add<Fem::FemBCForce>("Fem::FemBCForce", "Pull");
  f->ForceZ.set_value(250.0);  // N
  struct Column {
    Obj::ProjectObject* object;
    int component;
    std::vector<double> si;
    double mm;  ///< what row 2 holds in the tonne-millimetre system
  };
  const std::vector<Column> columns = {{d, 0, {0, 0.5, 0.5}, 500.0},
                                       {d, 1, {0, 0.001, 0.003}, 3.0},
                                       {p, 0, {0, 1e7, 1e7}, 10.0},
                                       {f, 2, {0, 250, 250}, 250.0}};
  // The starting columns are asserted first, so that a later mismatch points at the conversion and
  // not at the edits.
  for (const Column& c : columns) ASSERT_EQ(column(c.object, c.component), c.si);

  useSystem(3);  // N-mm-t: lengths in mm, pressures in MPa
  for (const Column& c : columns) EXPECT_NEAR(column(c.object, c.component)[2], c.mm, 1e-12 * c.mm);
  EXPECT_NEAR(d->DisplacementX.get_value(), 500.0, 1e-12 * 500.0);
  EXPECT_NEAR(p->NormalPressure.get_value(), 10.0, 1e-12 * 10.0);
  EXPECT_NEAR(column(d, 1)[1], 1.0, 1e-12);  // the earlier step too
  // Scaling the blank marker like a length would turn it into a number that isBlank() no longer
  // recognises, and an empty step would pass as filled.
  EXPECT_TRUE(Fem::FemConditionBase::isBlank(column(d, 2)[1]));  // an unfilled cell stays unfilled
  useSystem(1);
  for (const Column& c : columns) {
    const std::vector<double> back = column(c.object, c.component);
    ASSERT_EQ(back.size(), c.si.size());
    // The tolerance is relative, so for the zeros it is 0 and they must come back exactly.
    for (std::size_t i = 0; i < back.size(); ++i) EXPECT_NEAR(back[i], c.si[i], 1e-12 * std::abs(c.si[i]));
  }
  EXPECT_NEAR(d->DisplacementX.get_value(), 0.5, 1e-12);
  EXPECT_NEAR(p->NormalPressure.get_value(), 1e7, 1e-12 * 1e7);
  EXPECT_EQ(d->DisplacementY.getLoadValueType(), kvGph::Tabular);
}

// Takes a snapshot of six leaves, saves, reopens and compares. The set is chosen to differ in
// kind, table contents, scope and suppression, so that each compared field has more than one value
// to get wrong.
TEST_F(BCStructuralTest, EveryLeafSavesAndReadsBackEqual) {
  setSteps(2);
  Fem::FemPart* box = addBox(fem, 1, 2, 3, "Box");
  auto scope = [&](Fem::FemBoundaryCondition* bc, const char* entity) {
    // Each leaf is scoped to a different entity; a scope read back into the wrong object would
    // therefore be noticed.
    bc->Geometry.set_values_no_event(std::vector<Obj::ProjectObject*>{box}, {entity});
  };
  auto* d = add<Fem::FemBCDisplacement>("Fem::FemBCDisplacement", "Move");
  scope(d, "Face1");
  d->DisplacementX.setLoadValueType_NoEvent(kvGph::Constant);
  d->DisplacementX.set_value(0.25);
  d->RotationY.setLoadValueType(kvGph::Tabular);
  // Rows 0 and 1 of this tabular column stay blank, so the file has to preserve blanks as well as
  // numbers.
  d->getCoreTableData()->setDataByRowColumn(2, d->getCoreTableData()->getYAxisColumn(4), 30.0);
  auto* fixed = add<Fem::FemBCFixed>("Fem::FemBCFixed", "Hold");
  scope(fixed, "Face2");
  fixed->DisplacementConstraint.set_value(true, false, true);
  fixed->RotationConstraint.set_value(false, true, false);
  auto* f = add<Fem::FemBCForce>("Fem::FemBCForce", "Pull");
  scope(f, "Edge1");
  f->ForceY.set_value(-4.0);
  f->ForceZ.setLoadValueType_NoEvent(kvGph::Tabular);
  auto* p = add<Fem::FemBCPressure>("Fem::FemBCPressure", "Push");
  scope(p, "Face3");
  p->NormalPressure.set_value(3.5);
  auto* n = add<Fem::FemBCNodalForce>("Fem::FemBCNodalForce", "Tip");
  scope(n, "Vert2");
  n->ForceZ.set_value(8.0);
  auto* r = add<Fem::FemBCRemoteForce>("Fem::FemBCRemoteForce", "Remote");
  scope(r, "Face4");
  r->ForceX.set_value(6.0);
  r->suppress();

  // Copies carry every value and the table.
  Fem::FemBCDisplacement copy;
  copy.deepCopy(*d);
  EXPECT_EQ(copy.DisplacementX.get_value(), 0.25);
  EXPECT_EQ(column(&copy, 4), column(d, 4));

  Json::Value json;
  d->save_jsonDB(json);
  EXPECT_EQ(json["class"].asString(), "Fem::FemBCDisplacement");
  EXPECT_EQ(json["obj_id"].asUInt(), d->getObjectId());
  EXPECT_EQ(json["label"].asString(), "Move");

  // Holds copies and no pointers into the project, because after reopening the objects are looked
  // up afresh by label.
  struct Saved {
    std::string label, cls;
    std::vector<std::vector<double>> columns;
    std::vector<std::vector<bool>> flags;
    std::vector<double> values;
    std::vector<unsigned> kinds;
    std::string entity;
    bool suppressed;
  };
  // Collects the quantities from the object's own property list, so one snapshot routine serves
  // every leaf. The order is whatever the list gives; it only has to be the same before and after.
  auto quantities = [](Obj::ProjectObject* o) {
    std::vector<Obj::PropertyBCQuantity*> list;
    std::vector<Obj::Property*> all;
    o->get_property_array(all);
    for (Obj::Property* prop : all)
      if (auto* q = dynamic_cast<Obj::PropertyBCQuantity*>(prop)) list.push_back(q);
    return list;
  };
  auto snapshot = [&](Fem::FemBoundaryCondition* bc) {
    Saved s{bc->Label.get_value(), bc->getTypeId().get_name(), {}, {}, {}, {}, "", bc->isSuppressed()};
    kvGph::EditorCoreData* table = bc->getCoreTableData();
    for (int k = 0; k < table->getNumYAxisColumns(); ++k) {
      s.columns.push_back(column(bc, k));
      s.flags.push_back(flags(bc, k));
    }
    for (Obj::PropertyBCQuantity* q : quantities(bc)) {
      s.values.push_back(q->get_value());
      s.kinds.push_back(q->getLoadValueType());
    }
    if (!bc->Geometry.names.empty()) s.entity = bc->Geometry.names.front();
    return s;
  };
  std::vector<Saved> before;
  for (Fem::FemBoundaryCondition* bc : std::vector<Fem::FemBoundaryCondition*>{d, fixed, f, p, n, r})
    before.push_back(snapshot(bc));
  // The support's constraints are triples of flags and not quantities with a single number, so the
  // snapshot misses them and they are kept apart.
  const Obj::Vector3b imp = fixed->DisplacementConstraint.get_value(), rot = fixed->RotationConstraint.get_value();

  const std::string file = scratch("file") + "/structural.kvdb";
  ASSERT_TRUE(saveAs(file));
  // The group of the displacement as h5dump reads it: its attributes in the file.
  const std::string dump =
      femstand::h5dump({"-A", "-g", QString::fromStdString("/Tree/Proj" + std::to_string(fem->getProjectId()) + "/Obj" +
                                                            std::to_string(study->getObjectId()) + "/Obj" +
                                                            std::to_string(d->getObjectId())),
                        QString::fromStdString(file)});
  // Reading back through the same classes would not notice a renamed attribute, since writer and
  // reader would still agree. Looking for the names in the dump protects files that were saved
  // earlier.
  for (const char* attribute : {"ClassType", "DisplacementX", "BCValueTypeX", "RotationZ", "RotTypeZ", "tableTimes",
                                "ScopingMethod", "GeometryObjects", "Version"})
    EXPECT_NE(dump.find(std::string("ATTRIBUTE \"") + attribute + "\""), std::string::npos) << attribute << dump;
  ASSERT_TRUE(reopen(file));
  for (const Saved& s : before) {
    SCOPED_TRACE(s.label);
    auto* bc = dynamic_cast<Fem::FemBoundaryCondition*>(find(s.label.c_str()));
    ASSERT_NE(bc, nullptr);
    const Saved after = snapshot(bc);
    EXPECT_EQ(after.cls, s.cls);
    EXPECT_EQ(after.columns, s.columns);
    EXPECT_EQ(after.flags, s.flags);
    EXPECT_EQ(after.values, s.values);
    EXPECT_EQ(after.kinds, s.kinds);
    EXPECT_EQ(after.entity, s.entity);
    EXPECT_EQ(after.suppressed, s.suppressed);
    // The scope must point at an object of the reopened project. Its address is new, so the label
    // is what identifies it.
    ASSERT_EQ(bc->Geometry.objects.size(), 1u);
    ASSERT_NE(bc->Geometry.objects[0], nullptr);
    EXPECT_EQ(std::string(bc->Geometry.objects[0]->Label.get_value()), "Box");
  }
  auto* again = dynamic_cast<Fem::FemBCFixed*>(find("Hold"));
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->DisplacementConstraint.get_value(), imp);
  EXPECT_EQ(again->RotationConstraint.get_value(), rot);
  EXPECT_EQ(again->getVersion(), 2u);
}

// A failed write surfaces as a thrown std::string naming the class and the attribute. ClassType is
// expected for each leaf because it is the first attribute written, so saving has to stop there.
TEST_F(BCStructuralTest, SavingThrowsTheTextOfTheAttributeThatFailed) {
  auto* p = add<Fem::FemBCPressure>("Fem::FemBCPressure", "Push");
  auto* fixed = add<Fem::FemBCFixed>("Fem::FemBCFixed", "Hold");
  auto* n = add<Fem::FemBCNodalForce>("Fem::FemBCNodalForce", "Tip");
  const std::string file = scratch("file") + "/readonly.kvdb";
  ASSERT_TRUE(saveAs(file));
  const hid_t handle = H5Fopen(file.c_str(), H5F_ACC_RDONLY, H5P_DEFAULT);
  ASSERT_GE(handle, 0);
  {
    // A file open for reading only: the first write of each leaf fails, as a text.
    Hdf5FileWriter writer(handle, kvHdf5Utils::FILE_TYPE_PROJECT);
    struct Case {
      Obj::ProjectObject* object;
      const char* text;
    };
    // The nodal force reports itself as FemBCForce, so this text does not tell the two force
    // classes apart.
    for (const Case& c : {Case{p, "Unable to write FemBCPressure::ClassType."},
                          {fixed, "Unable to write FemBCFixed::ClassType."},
                          {n, "Unable to write FemBCForce::ClassType."}}) {
      // Stays in place if save() returns normally, which makes the comparison fail with a readable
      // text.
      std::string failure = "no failure";
      try {
        c.object->save(writer, "/Elsewhere");
      } catch (const std::string& text) {
        failure = text;
      }
      EXPECT_EQ(failure, c.text);
    }
  }
  H5Fclose(handle);
}

// --- ccx solving the bar that the conditions load and hold ------------------------------------

TEST_F(BCStructuralTest, CcxPressureShortensTheBarByPLOverE) {
  setSteps(1);
  // The modulus is not passed to the deck, so it has to agree with the material that BarDeck
  // writes; changing one alone breaks the expected shortening.
  const double E = 210e9, a = 0.1, L = 1.0, pressure = 1.0e7;
  const int n = 10;
  // Left unedited on purpose of the check below: a new fixed support must hold X, Y and Z by
  // default.
  auto* hold = add<Fem::FemBCFixed>("Fem::FemBCFixed", "Hold");
  auto* push = add<Fem::FemBCPressure>("Fem::FemBCPressure", "Push");
  push->NormalPressure.set_value(pressure);
  BarDeck deck("pressure", kvCAE::PHYSICS_STRUCTURAL, a, L, n);
  deck.add(*hold, ccxTest::Base);
  deck.add(*push, ccxTest::Top);
  const auto blocks = deck.solve();
  const ccxTest::FrdBlock* disp = ccxTest::lastBlock(blocks, "DISP");
  ASSERT_NE(disp, nullptr);
  // 1e7 * 1 / 210e9 is about 4.76e-5 m. The section cancels out, as the force and the stiffness
  // both grow with it, and the sign is negative because pressure on the top face pushes it towards
  // the base.
  const double expected = -pressure * L / E;
  for (unsigned node : ccxTest::layerNodes(n)) EXPECT_NEAR(disp->values.at(node)[2], expected, 1e-4 * -expected) << node;
  // The fixed support holds every node of its face.
  for (unsigned node : ccxTest::layerNodes(0))
    for (int c = 0; c < 3; ++c) EXPECT_EQ(disp->values.at(node)[c], 0.0) << node;
}

// --- a meshed part ----------------------------------------------------------------------------

class BCMeshTest : public meshgroup::MeshGroupTest {
 protected:
  void SetUp() override {
    // The base set-up comes first, since it provides the project and the study that the settings
    // are attached to. Without them getSettings() would have nothing to offer when the test picks
    // its solver.
    MeshGroupTest::SetUp();
    auto* study = dynamic_cast<Fem::FemStudy*>(project->getStudy());
    study->setSettings(dynamic_cast<Fem::FemStudySettings*>(project->add_object("Fem::FemStudySettings", "Settings")));
  }
};

TEST_F(BCMeshTest, ForceRowsCarryTheNodalSharesOfTheScopedFace) {
  auto* study = dynamic_cast<Fem::FemStudy*>(project->getStudy());
  study->getSettings()->Solver.set_value(1L);  // CalculiX
  auto* part = dynamic_cast<Fem::FemPart*>(project->add_object("Fem::FemPart", "Block"));
  part->Shape.set_value(BRepPrimAPI_MakeBox(10, 10, 10).Shape());
  parts->addObject(part);
  group->MaximumSize.set_value(5.0);
  {
    femtest::ConsoleCapture console;
    group->run_global_mesh();
    // Stops here if meshing reported an error, because the nodal shares checked below come from
    // that mesh.
    ASSERT_TRUE(console.errors.empty()) << console.transcript();
  }
  auto* force = dynamic_cast<Fem::FemBCForce*>(project->add_object("Fem::FemBCForce", "Pull"));
  ASSERT_NE(force, nullptr);
  // The force is tied to the study in both directions by hand, as its parent and as its member,
  // because add_object() is called directly on the project here.
  force->setParent(study);
  study->Member.add_value(force);
  force->Geometry.set_values(std::vector<Obj::ProjectObject*>{part}, {"Face1"});
  force->ForceZ.set_value(100.0);
  kvCAE::CAEBC record(force->getObjectId());
  ASSERT_TRUE(force->getBCValues(&record));
  // The step count is not set in this test; the table has two rows, the start with no force and
  // one step with the full 100 along Z.
  expectRows(record, 3, 3, {{0, {true, true, true}, {0, 0, 0}}, {1, {true, true, true}, {0, 0, 100}}}, 0);
  EXPECT_EQ(record.entityKind, 3);
  EXPECT_NEAR(record.nodalTotal, 100.0, 1e-9);  // the face's mesh area
  double sum = 0.0;
  for (const auto& [node, share] : record.nodalValues) sum += share;
  // The shares add up to the 10 by 10 face area and not to the force. Both happen to be 100 here,
  // so changing the force must leave this total alone, while changing the box must not.
  EXPECT_NEAR(sum, record.nodalTotal, 1e-9);
}

}  // namespace
