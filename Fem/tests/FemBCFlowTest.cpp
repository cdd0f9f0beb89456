// The flow conditions (inlet, outlet, velocity, symmetry, Euler wall and far field): what
// their kinds show, check and hand to the case, the SU2 markers written from those rows, and
// their project-file groups read back.

#include <gtest/gtest.h>

#include <functional>
#include <sstream>

#include "BCEntry.h"
#include "BCLeafTestSupport.h"
#include "CAEBC.h"
#include "CAEBCS.h"
#include "CAESet.h"
#include "CAESolve.h"
#include "Fem/FemBCFlow.h"
#include "FemTestSupport.h"
#include "ShapeFeatureSupport.h"
#include "Su2Control.h"

namespace {

using bcleaf::LeafTest;
using Fem::FemConditionBase;

// Takes the flow conditions of a study through edit, check, case record and output. The fixture
// builds a fluid study with one box. A test sets the step count, makes its conditions on a face,
// edits their properties and compares the state check_input returns. record() then turns a
// condition into a kvCAE::CAEBC with one row per step, which expectSteps compares and su2Markers
// feeds to the SU2 writer. The last test saves the conditions, reopens the project and compares
// what was read with values copied beforehand.
class FlowTest : public LeafTest {
 protected:
  void SetUp() override {
    LeafTest::SetUp();
    // Inlet, outlet, Euler wall and far field report Error when checked under another physics, so
    // the study has to be fluid before a test makes and checks its conditions. Tests of the
    // refusal switch the physics themselves, after the fluid part is done.
    fem->PhysicsType.set_value(Fluid);
    box = addBox(fem, 1, 2, 3, "Box");
  }
  template <class T>
  T* scoped(const char* cls, const char* label) {
    // Null when add() yields null. The callers assert on the result before using it, because the
    // selection is set only on a condition that exists.
    T* c = add<T>(cls, label);
    if (c) c->Geometry.set_values_no_event(std::vector<Obj::ProjectObject*>{box}, {"Face1"});
    return c;
  }
  /// The case record the collection would make of the condition.
  static kvCAE::CAEBC* record(Fem::FemBoundaryCondition* c) {
    // The caller takes over the new record: tests hold it in a unique_ptr or pass it on to a case
    // set. It carries the condition's object id, the same id the SU2 marker names are built from.
    // A failed getBCValues is reported but does not stop the test, so the record comes back even
    // then.
    auto* r = new kvCAE::CAEBC(c->getObjectId());
    EXPECT_TRUE(c->getBCValues(r)) << c->Label.get_value();
    return r;
  }
  Fem::FemPart* box = nullptr;
};

// One expected row of a record. The values are in column order and are compared exactly, so the
// numbers in a test have to be ones that pass through unrounded.
struct Step {
  double time;
  std::vector<double> values;
  int subType;
};

void expectSteps(const kvCAE::CAEBC& r, const std::vector<Step>& steps, const char* what) {
  // The count is asserted first so that each index used below exists. A failed assertion leaves
  // only this helper; the calling test goes on, and the "what" text tells which record was wrong.
  ASSERT_EQ(r.getNumEntries(), steps.size()) << what;
  for (std::size_t s = 0; s < steps.size(); ++s) {
    const kvCAE::BCEntry* e = r.getBCEntry(static_cast<unsigned>(s));
    ASSERT_NE(e, nullptr) << what << " step " << s;
    EXPECT_EQ(e->time, steps[s].time) << what << " step " << s;
    EXPECT_EQ(e->values, steps[s].values) << what << " step " << s;
    EXPECT_EQ(static_cast<int>(e->subType), steps[s].subType) << what << " step " << s;
  }
}

TEST_F(FlowTest, OutletKindsDecideWhatIsShownCheckedAndHanded) {
  // Two steps give three rows, at times 0, 1 and 2. The row at time 0 is the start, where the
  // outlet hands 0 whatever value was entered.
  setSteps(2);
  auto* outlet = scoped<Fem::FemBCOutlet>("Fem::FemBCOutlet", "Outlet");
  ASSERT_NE(outlet, nullptr);
  EXPECT_EQ(outlet->getOutletSubType(), 6);
  EXPECT_EQ(outlet->check_input(), Interface::Valid);  // a pressure of 0 is a value
  outlet->Pressure.set_value(2.0e5);
  outlet->MassFlow.set_value(0.25);
  struct Case {
    long type;
    int subType;
    bool pressureHidden, massFlowHidden;
    double value;  ///< what the case receives after step 0
  };
  // A new outlet already has sub-kind 6, the one of kind 0, so the list begins with 1 and ends
  // with 0 to make each pass a real change that must reload the panel. Kind 1 hands the mass flow,
  // 0.25 with sub-kind 2. Kind 2 hides both quantities and still hands the pressure, 2.0e5 with
  // sub-kind 7.
  for (const Case& c : {Case{1, 2, true, false, 0.25}, {2, 7, true, true, 2.0e5}, {0, 6, false, true, 2.0e5}}) {
    const int reloads = shapetest::gui().reloads;
    outlet->Type.set_value(c.type);
    EXPECT_GT(shapetest::gui().reloads, reloads) << c.type;
    EXPECT_EQ(outlet->getOutletSubType(), c.subType);
    EXPECT_EQ(outlet->getConditionSubType(), c.subType);
    EXPECT_EQ(outlet->Pressure.testStatus(Obj::Property::Hidden), c.pressureHidden) << c.type;
    EXPECT_EQ(outlet->MassFlow.testStatus(Obj::Property::Hidden), c.massFlowHidden) << c.type;
    std::unique_ptr<kvCAE::CAEBC> r(record(outlet));
    EXPECT_EQ(r->type, kvCAE::BCType(205));
    // The sub-kind stands in each row, the one at time 0 included, not just where a value is
    // handed.
    expectSteps(*r, {{0, {0.0}, c.subType}, {1, {c.value}, c.subType}, {2, {c.value}, c.subType}}, "outlet");
    EXPECT_EQ(outlet->check_input(), Interface::Valid) << c.type;
  }

  // The check looks at the quantity the kind shows.
  outlet->Type.set_value(1L);
  // The mass flow stays blank over the next two kind changes. The outlet is Undefined under kind
  // 1, which shows the mass flow, and Valid again under kind 0, where only the pressure counts.
  outlet->MassFlow.set_value(FemConditionBase::blankValue());
  EXPECT_EQ(outlet->check_input(), Interface::Undefined);
  outlet->Type.set_value(0L);
  EXPECT_EQ(outlet->check_input(), Interface::Valid);
  outlet->Type.set_value(1L);
  outlet->MassFlow.setLoadValueType_NoEvent(kvGph::Tabular);
  {
    // The capture has a scope of its own, so it has ended before the second one further down
    // begins. With the quantity tabular, the check must also name the quantity and the condition
    // in an error.
    femtest::ConsoleCapture console;
    EXPECT_EQ(outlet->check_input(), Interface::Undefined);
    EXPECT_TRUE(console.anyErrorContains("mass flow of \"Outlet\""));
  }

  // A copy keeps its own kind, and so its own sub-kind.
  outlet->MassFlow.setLoadValueType_NoEvent(kvGph::Constant);
  outlet->MassFlow.set_value(0.5);
  auto* copy = add<Fem::FemBCOutlet>("Fem::FemBCOutlet", "Copy");
  // The source is at kind 1 here, so the 0 found in the copy shows that deepCopy leaves the kind
  // out. Both quantities are carried over, the one the source hides as well.
  copy->deepCopy(*outlet);
  EXPECT_EQ(copy->Type.get_value(), 0);
  EXPECT_EQ(copy->getConditionSubType(), 6);
  EXPECT_EQ(copy->MassFlow.get_value(), 0.5);
  EXPECT_EQ(copy->Pressure.get_value(), 2.0e5);

  femtest::ConsoleCapture console;
  fem->PhysicsType.set_value(Thermal);
  EXPECT_EQ(outlet->check_input(), Interface::Error);
  EXPECT_TRUE(console.anyErrorContains("\"Outlet\" is not supported for this analysis type.\n"));
  Fem::FemBCOutlet loose;
  // An outlet outside any study goes to Error silently: its state is set, but the number of
  // console errors must stay what it was after the message about the physics.
  const std::size_t errors = console.errors.size();
  EXPECT_EQ(loose.check_input(), Interface::Error);
  EXPECT_EQ(loose.getObjectState(), Interface::Error);
  EXPECT_EQ(console.errors.size(), errors);
}

TEST_F(FlowTest, InletKindsDecideWhatIsShownCheckedAndHanded) {
  setSteps(2);
  auto* inlet = scoped<Fem::FemBCInlet>("Fem::FemBCInlet", "Inlet");
  ASSERT_NE(inlet, nullptr);
  EXPECT_EQ(inlet->getInletSubType(), 1);
  EXPECT_TRUE(inlet->Density.testStatus(Obj::Property::Hidden));
  EXPECT_FALSE(inlet->is_scoping_supported(TopAbs_VERTEX));
  EXPECT_EQ(inlet->check_input(), Interface::Undefined);  // blank velocities

  // A velocity entered makes the other, blank components 0; each column follows.
  inlet->VelocityX.set_value(3.0);
  EXPECT_EQ(inlet->VelocityY.get_value(), 0.0);
  EXPECT_EQ(inlet->VelocityZ.get_value(), 0.0);
  // Columns 0 to 2 hold temperature, pressure and density, and 3 to 5 the velocity components. The
  // X velocity of 3 is therefore in column 3, with 0 at time 0 and 3 in both steps.
  EXPECT_EQ(column(inlet, 3), (std::vector<double>{0, 3, 3}));
  EXPECT_EQ(column(inlet, 4), (std::vector<double>{0, 0, 0}));
  EXPECT_EQ(imposed(inlet, 5), (std::vector<bool>{true, true, true}));

  struct Case {
    long type;
    int subType;
    bool temperature, pressure, density;  ///< shown, and so checked
  };
  // Kind 0 comes last for two reasons: a new inlet already has its sub-kind, so starting there
  // would change nothing, and the record read after the loop has to be that of the Total kind.
  const Case cases[] = {{1, 2, false, false, true}, {2, 3, true, false, false}, {3, 4, true, true, false},
                        {4, 7, true, true, false},  {0, 1, true, true, false}};
  for (const Case& c : cases) {
    // Everything blank again, then only what the kind shows is entered.
    for (Obj::PropertyBCQuantity* q : {static_cast<Obj::PropertyBCQuantity*>(&inlet->Temperature),
                                       static_cast<Obj::PropertyBCQuantity*>(&inlet->Pressure),
                                       static_cast<Obj::PropertyBCQuantity*>(&inlet->Density)})
      q->set_value_no_event(FemConditionBase::blankValue());
    const int reloads = shapetest::gui().reloads;
    inlet->Type.set_value(c.type);
    EXPECT_GT(shapetest::gui().reloads, reloads) << c.type;
    EXPECT_EQ(inlet->getInletSubType(), c.subType);
    EXPECT_EQ(inlet->Temperature.testStatus(Obj::Property::Hidden), !c.temperature) << c.type;
    EXPECT_EQ(inlet->Pressure.testStatus(Obj::Property::Hidden), !c.pressure) << c.type;
    EXPECT_EQ(inlet->Density.testStatus(Obj::Property::Hidden), !c.density) << c.type;
    const bool anyShown = c.temperature || c.pressure || c.density;
    EXPECT_EQ(inlet->check_input(), anyShown ? Interface::Undefined : Interface::Valid) << c.type;
    // Quantities are entered one at a time, temperature first, so that the check can be seen to
    // stay Undefined until the last one shown has a value.
    if (c.temperature) inlet->Temperature.set_value(300.0);
    if (c.pressure) {
      // Temperature alone is not enough where the kind shows a pressure: a blank total
      // pressure must not reach the solver.
      EXPECT_EQ(inlet->check_input(), Interface::Undefined) << c.type;
      inlet->Pressure.set_value(1.0e5);
    }
    if (c.density) inlet->Density.set_value(1.2);
    EXPECT_EQ(inlet->check_input(), Interface::Valid) << c.type;
    std::unique_ptr<kvCAE::CAEBC> r(record(inlet));
    EXPECT_EQ(r->type, kvCAE::BCType(204));
    EXPECT_EQ(r->comboValue, 3u);
    ASSERT_EQ(r->getNumEntries(), 3u);
    // Row 1 is the first step after the start. It has six values whatever the kind shows, since
    // hidden quantities keep their place and the velocity stays at index 3.
    EXPECT_EQ(static_cast<int>(r->getBCEntry(1)->subType), c.subType);
    EXPECT_EQ(r->getBCEntry(1)->values.size(), 6u);
    EXPECT_EQ(r->getBCEntry(1)->values[3], 3.0);
  }
  // The Total kind's row as the deck writers read it by position (the density column keeps
  // what the mass-flow kind entered).
  std::unique_ptr<kvCAE::CAEBC> total(record(inlet));
  // Later passes blanked the density with set_value_no_event, which leaves the step table alone.
  // The 1.2 entered under kind 1 is therefore still in column 2, between the pressure 1e5 and the
  // X velocity 3.
  expectSteps(*total, {{0, {0, 0, 0, 0, 0, 0}, 1}, {1, {300, 1e5, 1.2, 3, 0, 0}, 1}, {2, {300, 1e5, 1.2, 3, 0, 0}, 1}},
              "total inlet");

  // An index outside the table: no sub-kind, visibility as it was.
  inlet->Type.set_value_no_event(7L);
  // The index was set without an event, so the update is called directly. The flags of kind 0 have
  // to survive it, which is why the pressure is still shown.
  inlet->updatePropertyVisibility();
  EXPECT_EQ(inlet->getConditionSubType(), 0);
  EXPECT_FALSE(inlet->Pressure.testStatus(Obj::Property::Hidden));

  inlet->Type.set_value(2L);
  auto* copy = add<Fem::FemBCInlet>("Fem::FemBCInlet", "Copy");
  copy->deepCopy(*inlet);
  EXPECT_EQ(copy->Type.get_value(), 0);
  EXPECT_EQ(copy->getConditionSubType(), 1);
  // The source is at kind 2 and the copy stays at kind 0, yet their values agree: these do not
  // depend on the kind.
  EXPECT_EQ(copy->getValues(), inlet->getValues());

  femtest::ConsoleCapture console;
  fem->PhysicsType.set_value(Structural);
  EXPECT_EQ(inlet->check_input(), Interface::Error);
  EXPECT_TRUE(console.anyErrorContains("\"Inlet\" is not supported for this analysis type.\n"));
  Fem::FemBCInlet loose;
  EXPECT_EQ(loose.check_input(), Interface::Error);
}

TEST_F(FlowTest, ATabularInletQuantityIsCheckedInItsOwnColumn) {
  setSteps(2);
  auto* inlet = scoped<Fem::FemBCInlet>("Fem::FemBCInlet", "Inlet");
  ASSERT_NE(inlet, nullptr);
  inlet->Type.set_value(0L);  // Total: temperature and pressure shown, the density not
  inlet->Temperature.set_value(300.0);
  inlet->Pressure.set_value(1.0e5);
  inlet->VelocityX.set_value(3.0);
  EXPECT_EQ(inlet->check_input(), Interface::Valid);
  // The check reads tabular quantities from this table, so the test edits its cells directly.
  // getYAxisColumn turns a component index into the table's own column number, and that is the one
  // the cell calls need.
  kvGph::EditorCoreData* table = inlet->getCoreTableData();
  // Columns: temperature, pressure, density, then the three velocities. The Total kind reads no
  // density: its column may stay blank.
  for (int row = 0; row < table->rowCount(); ++row)
    table->setDataByRowColumn(row, table->getYAxisColumn(2), FemConditionBase::blankValue());
  struct Case {
    Obj::PropertyBCQuantity* quantity;
    int component;
  };
  for (const Case& c : {Case{&inlet->VelocityY, 4}, {&inlet->Temperature, 0}, {&inlet->VelocityZ, 5}}) {
    SCOPED_TRACE(c.component);
    // One blank cell in row 2, the last step, must make the inlet Undefined although the single
    // value entered before is still there. Filling it restores Valid, so the next pass starts from
    // a valid inlet with one more tabular quantity. The blank density column must not count in any
    // pass.
    c.quantity->setLoadValueType_NoEvent(kvGph::Tabular);
    const int column = table->getYAxisColumn(static_cast<unsigned>(c.component));
    table->setDataByRowColumn(2, column, FemConditionBase::blankValue());
    EXPECT_EQ(inlet->check_input(), Interface::Undefined);
    table->setDataByRowColumn(2, column, 1.0);
    EXPECT_EQ(inlet->check_input(), Interface::Valid);
  }
}

TEST_F(FlowTest, VelocityComponentsFollowTheirLoadKind) {
  setSteps(2);
  auto* velocity = scoped<Fem::FemBCVelocity>("Fem::FemBCVelocity", "Velocity");
  ASSERT_NE(velocity, nullptr);
  EXPECT_TRUE(velocity->is_scoping_supported(TopAbs_VERTEX));
  EXPECT_EQ(velocity->check_input(), Interface::Valid);  // all free
  {
    // Free components are prescribed nowhere, though the new table's cells say imposed.
    std::unique_ptr<kvCAE::CAEBC> untouched(record(velocity));
    ASSERT_EQ(untouched->getNumEntries(), 3u);
    for (const auto& [step, row] : untouched->getSteps())
      EXPECT_EQ(row->imposed, std::vector<bool>(6, false)) << step;
  }
  // Turning a free component constant makes it required: the condition is Undefined until a value
  // is entered, while the components still free need none.
  velocity->VelocityY.setLoadValueType_NoEvent(kvGph::Constant);
  EXPECT_EQ(velocity->check_input(), Interface::Undefined);
  velocity->VelocityY.set_value(-1.0);
  velocity->VelocityZ.setLoadValueType_NoEvent(kvGph::Constant);
  velocity->VelocityZ.set_value(2.5);
  EXPECT_EQ(column(velocity, 2), (std::vector<double>{0, 2.5, 2.5}));
  EXPECT_EQ(imposed(velocity, 2), (std::vector<bool>{true, true, true}));
  // Entering a value does not change the load kind. The number fills all three rows, time 0
  // included, where the constant Z velocity has 0 at time 0, and none of the rows is flagged as
  // imposed.
  velocity->AngularVelocityX.set_value(4.0);  // free: written, not imposed
  EXPECT_EQ(column(velocity, 3), (std::vector<double>{4, 4, 4}));
  EXPECT_EQ(imposed(velocity, 3), (std::vector<bool>{false, false, false}));
  for (long physics : {Structural, Thermal, Electromagnetic, Fluid}) {
    fem->PhysicsType.set_value(physics);
    EXPECT_EQ(velocity->check_input(), Interface::Valid) << physics;
  }
  std::unique_ptr<kvCAE::CAEBC> r(record(velocity));
  EXPECT_EQ(r->type, kvCAE::BCType(13));
  ASSERT_EQ(r->getNumEntries(), 3u);
  const kvCAE::BCEntry* step1 = r->getBCEntry(1);
  ASSERT_EQ(step1->values.size(), 6u);
  EXPECT_EQ(step1->values[1], -1.0);
  EXPECT_EQ(step1->values[2], 2.5);
  // The flags follow the six columns, three velocities and then three angular velocities. Only Y
  // and Z were made constant, so the 4 typed for the free angular X is not imposed.
  EXPECT_EQ(step1->imposed, (std::vector<bool>{false, true, true, false, false, false}));
  Fem::FemBCVelocity loose;
  EXPECT_EQ(loose.check_input(), Interface::Error);
}

TEST_F(FlowTest, SymmetryServesElectromagneticAndFluidStudies) {
  setSteps(2);
  auto* symmetry = scoped<Fem::FemBCSymmetry>("Fem::FemBCSymmetry", "Symmetry");
  ASSERT_NE(symmetry, nullptr);
  struct Case {
    long physics;
    int state;
  };
  femtest::ConsoleCapture console;
  for (const Case& c : {Case{Structural, 2}, {Thermal, 2}, {Electromagnetic, 3}, {Fluid, 3}}) {
    fem->PhysicsType.set_value(c.physics);
    EXPECT_EQ(symmetry->check_input(), c.state) << c.physics;
    EXPECT_EQ(symmetry->getObjectState(), c.state) << c.physics;
  }
  EXPECT_TRUE(console.anyErrorContains("\"Symmetry\" is not supported for this analysis type.\n"));
  std::unique_ptr<kvCAE::CAEBC> r(record(symmetry));
  EXPECT_EQ(r->type, kvCAE::BCType(94));
  expectSteps(*r, {{0, {0.0}, 0}, {1, {1.0}, 0}, {2, {1.0}, 0}}, "symmetry");
  Fem::FemBCSymmetry loose;
  // The state is set to Valid first to show that the check leaves it alone: outside a study it
  // returns Error but does not store it, unlike the outlet, whose stored state becomes Error too.
  loose.setObjectState(Interface::Valid);
  EXPECT_EQ(loose.check_input(), Interface::Error);
  EXPECT_EQ(loose.getObjectState(), Interface::Valid);
}

TEST_F(FlowTest, EulerAndFarFieldHandAConstantRowPerStep) {
  // Three steps give four rows, from time 0 to 3, all with the single value 0 and sub-kind 0.
  setSteps(3);
  auto* euler = scoped<Fem::FemBCEuler>("Fem::FemBCEuler", "Euler");
  auto* far = scoped<Fem::FemBCFarfield>("Fem::FemBCFarfield", "Far");
  ASSERT_TRUE(euler && far);
  struct Case {
    Fem::FemBoundaryCondition* condition;
    int type;
  };
  for (const Case& c : {Case{euler, 201}, {far, 203}}) {
    EXPECT_EQ(c.condition->check_input(), Interface::Valid);
    std::unique_ptr<kvCAE::CAEBC> r(record(c.condition));
    EXPECT_EQ(r->type, kvCAE::BCType(c.type));
    EXPECT_EQ(r->comboValue, 1u);
    expectSteps(*r, {{0, {0.0}, 0}, {1, {0.0}, 0}, {2, {0.0}, 0}, {3, {0.0}, 0}}, c.condition->Label.get_value());
    std::vector<kvMsh::KMESHBoundaryCondition*> amplitudes;
    // Within a study the call succeeds and adds nothing. Outside one it returns false, as the
    // loose far field below shows, so an empty list alone does not tell the two apart.
    EXPECT_TRUE(c.condition->getAmplitudes(amplitudes));
    EXPECT_TRUE(amplitudes.empty());
    EXPECT_FALSE(c.condition->is_scoping_supported(TopAbs_VERTEX));
  }
  // Their property table is the base's.
  const Obj::Property* points = euler->get_property_by_name("Points");
  ASSERT_NE(points, nullptr);
  EXPECT_STREQ(euler->get_property_group(points), "Definition");
  EXPECT_STREQ(euler->get_property_description(points), "Points for drawn symbols");

  // Outside a study: an empty record, and no amplitudes.
  Fem::FemBCFarfield loose;
  kvCAE::CAEBC empty(1);
  EXPECT_TRUE(loose.getBCValues(&empty));
  EXPECT_EQ(empty.getNumEntries(), 0u);
  std::vector<kvMsh::KMESHBoundaryCondition*> none;
  EXPECT_FALSE(loose.getAmplitudes(none));

  femtest::ConsoleCapture console;
  fem->PhysicsType.set_value(Structural);
  euler->execute();
  EXPECT_EQ(euler->getObjectState(), Interface::Error);
  EXPECT_TRUE(console.anyErrorContains("\"Euler\" is not supported for this analysis type.\n"));
  EXPECT_EQ(far->check_input(), Interface::Error);
  // The physics is still structural, which gave Error just before. Suppressing the condition takes
  // precedence, and the check returns 5 instead.
  far->suppress();
  EXPECT_EQ(far->check_input(), 5);
}

TEST_F(FlowTest, FlowEditsThatReachTheCaseMakeTheSolutionObsolete) {
  setSteps(1);
  auto* inlet = scoped<Fem::FemBCInlet>("Fem::FemBCInlet", "Inlet");
  auto* outlet = scoped<Fem::FemBCOutlet>("Fem::FemBCOutlet", "Outlet");
  auto* velocity = scoped<Fem::FemBCVelocity>("Fem::FemBCVelocity", "Velocity");
  ASSERT_TRUE(inlet && outlet && velocity);
  struct Case {
    const char* what;
    std::function<void()> change;
  };
  const Case cases[] = {
      {"inlet kind", [&] { inlet->Type.set_value(2L); }},
      {"inlet temperature", [&] { inlet->Temperature.set_value(280.0); }},
      {"inlet velocity", [&] { inlet->VelocityZ.set_value(1.0); }},
      {"outlet kind", [&] { outlet->Type.set_value(1L); }},
      {"outlet mass flow", [&] { outlet->MassFlow.set_value(0.1); }},
      {"angular velocity", [&] { velocity->AngularVelocityZ.set_value(2.0); }},
  };
  for (const Case& c : cases) {
    // Both states are set again before each edit. Otherwise the 2 left by the first edit would let
    // the later ones pass even if they did not touch the solution.
    solution->setObjectState(Interface::Valid);
    solution->SetSolvedState(28);
    c.change();
    EXPECT_EQ(solution->getSolvedState(), 2) << c.what;
  }
}

/// The marker section SU2's configuration gets from the records, line by line.
std::vector<std::string> su2Markers(std::vector<kvCAE::CAEBC*> records, unsigned cfdSolver, std::string& error) {
  kvCAE::CAESet set(1, kvCAE::DOC_GENERIC);
  set.solvePart->cfdSolver = cfdSolver;
  // The records go to the set and are not deleted here, so a caller passes freshly made ones each
  // time. That is also needed for the values: a record holds what the condition had when record()
  // was called.
  for (kvCAE::CAEBC* r : records) set.bcSet->addBC(r);
  kvCAE::Su2Control writer;
  std::ostringstream out;
  std::vector<std::string> lines;
  // On failure the list is empty and the writer's message goes to the caller's string. On success
  // the string is left as it was, so it has to be empty beforehand for a comparison with "" to
  // mean anything.
  if (!writer.writeControlBCs(&set, out)) {
    error = writer.error();
    return lines;
  }
  std::istringstream in(out.str());
  // Keeps lines that begin with MARKER_ and those that contain an inlet or outlet type. Searching
  // anywhere in the line also catches the prefixed form: INC_INLET_TYPE contains INLET_TYPE.
  for (std::string line; std::getline(in, line);)
    if (line.rfind("MARKER_", 0) == 0 || line.find("INLET_TYPE") != std::string::npos ||
        line.find("OUTLET_TYPE") != std::string::npos)
      lines.push_back(line);
  return lines;
}

TEST_F(FlowTest, Su2ReadsTheMarkersFromTheRows) {
  setSteps(1);
  auto* inlet = scoped<Fem::FemBCInlet>("Fem::FemBCInlet", "Inlet");
  inlet->Temperature.set_value(288.15);
  inlet->Pressure.set_value(101325.0);
  inlet->VelocityX.set_value(0.0);
  // A velocity of (0, 2, 0) has speed 2 and unit direction 0, 1, 0. The total inlet's marker gives
  // temperature, pressure and that direction, without the speed.
  inlet->VelocityY.set_value(2.0);
  auto* outlet = scoped<Fem::FemBCOutlet>("Fem::FemBCOutlet", "Outlet");
  outlet->Pressure.set_value(9.5e4);
  auto* fast = scoped<Fem::FemBCOutlet>("Fem::FemBCOutlet", "Fast");
  // Kind 2 becomes the supersonic outlet marker, which lists the condition alone, without the
  // pressure its record carries.
  fast->Type.set_value(2L);
  auto* euler = scoped<Fem::FemBCEuler>("Fem::FemBCEuler", "Wing");
  auto* far = scoped<Fem::FemBCFarfield>("Fem::FemBCFarfield", "Far");
  auto* symmetry = scoped<Fem::FemBCSymmetry>("Fem::FemBCSymmetry", "Plane");
  ASSERT_TRUE(inlet && outlet && fast && euler && far && symmetry);
  for (Fem::FemBoundaryCondition* c :
       std::initializer_list<Fem::FemBoundaryCondition*>{inlet, outlet, fast, euler, far, symmetry})
    EXPECT_EQ(c->check_input(), Interface::Valid) << c->Label.get_value();
  auto id = [](const Fem::FemConditionBase* c) { return "ID_" + std::to_string(c->getObjectId()); };

  std::string error;
  const std::vector<std::string> compressible =
      su2Markers({record(inlet), record(outlet), record(fast), record(euler), record(far), record(symmetry)}, 4, error);
  EXPECT_EQ(error, "");
  EXPECT_EQ(compressible, (std::vector<std::string>{
                              "MARKER_EULER= ( " + id(euler) + " )",
                              "MARKER_FAR= ( " + id(far) + " )",
                              "MARKER_SYM= ( " + id(symmetry) + " )",
                              "INLET_TYPE=  TOTAL_CONDITIONS",
                              "MARKER_INLET= ( " + id(inlet) + ", 288.15, 101325, 0, 1, 0 )",
                              "MARKER_OUTLET= ( " + id(outlet) + ", 95000 )",
                              "MARKER_SUPERSONIC_OUTLET= ( " + id(fast) + " )",
                              "MARKER_PLOTTING = ( " + id(euler) + " )",
                              "MARKER_MONITORING = ( " + id(euler) + " )",
                          }));

  // An incompressible solve: a velocity inlet and a mass-flow outlet, whose value is its
  // mass flow.
  inlet->Type.set_value(2L);
  // Kind 1 makes the same outlet hand 0.2 in place of the 95000 written before. The inlet, now at
  // kind 2, has its speed 2 where the pressure 101325 stood, followed by the same direction.
  outlet->Type.set_value(1L);
  outlet->MassFlow.set_value(0.2);
  EXPECT_EQ(outlet->check_input(), Interface::Valid);
  const std::vector<std::string> incompressible = su2Markers({record(inlet), record(outlet)}, 2, error);
  EXPECT_EQ(incompressible, (std::vector<std::string>{
                                "INC_INLET_TYPE=  VELOCITY_INLET",
                                "MARKER_INLET= ( " + id(inlet) + ", 288.15, 2, 0, 1, 0 )",
                                "INC_OUTLET_TYPE=  MASS_FLOW_OUTLET",
                                "MARKER_OUTLET= ( " + id(outlet) + ", 0.2 )",
                            }));
}

TEST_F(FlowTest, FlowLeavesSaveAndReadBackEqual) {
  setSteps(2);
  // The conditions come first and their part after them, so the part is read after them.
  auto* inlet = add<Fem::FemBCInlet>("Fem::FemBCInlet", "Inlet");
  auto* outlet = add<Fem::FemBCOutlet>("Fem::FemBCOutlet", "Outlet");
  auto* velocity = add<Fem::FemBCVelocity>("Fem::FemBCVelocity", "Velocity");
  auto* symmetry = add<Fem::FemBCSymmetry>("Fem::FemBCSymmetry", "Symmetry");
  auto* euler = add<Fem::FemBCEuler>("Fem::FemBCEuler", "Euler");
  auto* far = add<Fem::FemBCFarfield>("Fem::FemBCFarfield", "Far");
  ASSERT_TRUE(inlet && outlet && velocity && symmetry && euler && far);
  Fem::FemPart* late = addBox(fem, 2, 2, 2, "Late Box");
  for (Fem::FemConditionBase* c :
       std::initializer_list<Fem::FemConditionBase*>{inlet, outlet, velocity, symmetry, euler, far})
    c->Geometry.set_values_no_event(std::vector<Obj::ProjectObject*>{late}, {"Face2"});
  inlet->Type.set_value(3L);
  inlet->Temperature.set_value(310.0);
  inlet->Pressure.setLoadValueType_NoEvent(kvGph::Tabular);
  // Only the cell of the last step is entered, so the pressure exists in the table and not as a
  // single value. The whole column is compared after reading to show that the table itself was
  // stored.
  inlet->getCoreTableData()->setDataByRowColumn(2, inlet->getCoreTableData()->getYAxisColumn(1), 1.1e5);
  inlet->VelocityZ.set_value(-4.0);
  outlet->Type.set_value(1L);
  outlet->MassFlow.set_value(0.75);
  outlet->Pressure.setLoadValueType(kvGph::Free);
  velocity->AngularVelocityY.setLoadValueType_NoEvent(kvGph::Constant);
  velocity->AngularVelocityY.set_value(6.0);
  // These copies are taken before saving because the comparison after reopening uses no object of
  // the old project: the conditions are looked up again by label.
  const std::vector<double> inletPressure = column(inlet, 1);
  const std::vector<double> inletVelocityZ = column(inlet, 5);
  const std::vector<double> spin = column(velocity, 4);
  const std::vector<double> inletValues = inlet->getValues();

  const std::string file = scratch("file") + "/flow.kvdb";
  ASSERT_TRUE(saveAs(file));
  // h5dump reads the attributes with the types the file format gives them.
  struct Stored {
    unsigned id;
    const char* name;
    const char* type;
    const char* value;
  };
  // The keys have to be spelled exactly as the file has them. The load kinds are stored as
  // numbers: 1 for a constant quantity, 2 for a tabular one and 4 for a free one. An empty type or
  // value matches any text, because searching for an empty string succeeds at position 0, so such
  // a row only asks that the attribute exists.
  const Stored stored[] = {
      {outlet->getObjectId(), "Type", "H5T_STD_I64LE", "1"},
      {outlet->getObjectId(), "PressueValueType", "H5T_STD_U32LE", "4"},
      {outlet->getObjectId(), "MassFlow", "H5T_IEEE_F64LE", "0.75"},
      {outlet->getObjectId(), "MassFlowValType", "H5T_STD_U32LE", "1"},
      {inlet->getObjectId(), "Type", "H5T_STD_I64LE", "3"},
      {inlet->getObjectId(), "Temperature", "H5T_IEEE_F64LE", "310"},
      {inlet->getObjectId(), "PresValType", "H5T_STD_U32LE", "2"},
      {inlet->getObjectId(), "VelocityValTypeZ", "H5T_STD_U32LE", "1"},
      {inlet->getObjectId(), "tableImposedZ2", "", ""},
      {velocity->getObjectId(), "AngVelY", "H5T_IEEE_F64LE", "6"},
      {velocity->getObjectId(), "ValTypeYY", "H5T_STD_U32LE", "1"},
      {velocity->getObjectId(), "ValTypeXX", "H5T_STD_U32LE", "4"},
      {symmetry->getObjectId(), "ScopingMethod", "", ""},
      {euler->getObjectId(), "GeometryEntities", "", ""},
  };
  for (const Stored& st : stored) {
    // The text is looked up in the group of one condition, by its id. An empty result means the
    // attribute is missing, and the test stops there because the searches below would tell
    // nothing.
    const std::string text = attribute(groupDump(file, st.id), st.name);
    ASSERT_FALSE(text.empty()) << st.name;
    EXPECT_NE(text.find(st.type), std::string::npos) << text;
    EXPECT_NE(text.find(std::string("(0): ") + st.value), std::string::npos) << text;  // "" for any value
  }
  // The markers and the symmetry store no value and no table.
  for (unsigned id : {symmetry->getObjectId(), euler->getObjectId(), far->getObjectId()})
    EXPECT_TRUE(attribute(groupDump(file, id), "tableTimes").empty()) << id;
  ASSERT_TRUE(reopen(file));
  auto* project = dynamic_cast<Fem::ProjectFem*>(Obj::Application::_pcSingleton->get_project("Fem"));
  ASSERT_NE(project, nullptr);
  auto* i = find<Fem::FemBCInlet>(project, "Inlet");
  auto* o = find<Fem::FemBCOutlet>(project, "Outlet");
  auto* v = find<Fem::FemBCVelocity>(project, "Velocity");
  auto* s = find<Fem::FemBCSymmetry>(project, "Symmetry");
  auto* e = find<Fem::FemBCEuler>(project, "Euler");
  auto* f = find<Fem::FemBCFarfield>(project, "Far");
  ASSERT_TRUE(i && o && v && s && e && f);
  // Unlike deepCopy, saving keeps the kind. Sub-kind and visibility have to follow from it without
  // any edit: kind 3 gives sub-kind 4, shows the pressure and hides the density.
  EXPECT_EQ(i->Type.get_value(), 3);
  EXPECT_EQ(i->getConditionSubType(), 4);
  EXPECT_TRUE(i->Density.testStatus(Obj::Property::Hidden));
  EXPECT_FALSE(i->Pressure.testStatus(Obj::Property::Hidden));
  EXPECT_EQ(i->getValues(), inletValues);
  EXPECT_EQ(i->Pressure.getLoadValueType(), kvGph::Tabular);
  EXPECT_EQ(column(i, 1), inletPressure);
  EXPECT_EQ(column(i, 5), inletVelocityZ);
  EXPECT_EQ(o->Type.get_value(), 1);
  EXPECT_EQ(o->getConditionSubType(), 2);
  EXPECT_FALSE(o->MassFlow.testStatus(Obj::Property::Hidden));
  EXPECT_TRUE(o->Pressure.testStatus(Obj::Property::Hidden));
  EXPECT_EQ(o->MassFlow.get_value(), 0.75);
  EXPECT_EQ(o->Pressure.getLoadValueType(), kvGph::Free);
  EXPECT_EQ(v->AngularVelocityY.get_value(), 6.0);
  EXPECT_EQ(v->AngularVelocityY.getLoadValueType(), kvGph::Constant);
  EXPECT_EQ(v->VelocityX.getLoadValueType(), kvGph::Free);
  EXPECT_EQ(column(v, 4), spin);
  for (const Fem::FemConditionBase* c : std::initializer_list<const Fem::FemConditionBase*>{i, o, v, s, e, f}) {
    ASSERT_EQ(c->Geometry.objects.size(), 1u) << c->Label.get_value();
    ASSERT_NE(c->Geometry.objects[0], nullptr) << c->Label.get_value();
    EXPECT_EQ(std::string(c->Geometry.objects[0]->Label.get_value()), "Late Box") << c->Label.get_value();
  }
  // The after-open step relinks the selection by its stored ids, as for every condition: a
  // part that was not there when the condition was read is found then.
  for (Fem::FemConditionBase* c : std::initializer_list<Fem::FemConditionBase*>{i, o, v, e}) {
    // Clearing the pointer puts the condition in the state of one read before its part.
    // ExecuteAfterResume must then find the part again from the ids alone.
    c->Geometry.objects[0] = nullptr;
    c->ExecuteAfterResume();
    ASSERT_NE(c->Geometry.objects[0], nullptr) << c->Label.get_value();
    EXPECT_EQ(std::string(c->Geometry.objects[0]->Label.get_value()), "Late Box");
  }
  // Asked again because the after-open step has now run on these conditions: it must not disturb
  // the visibility or the sub-kind.
  EXPECT_FALSE(i->Pressure.testStatus(Obj::Property::Hidden));
  EXPECT_EQ(o->getConditionSubType(), 2);
  EXPECT_EQ(e->getConditionType(), 201);
  EXPECT_EQ(f->getConditionType(), 203);
  EXPECT_EQ(i->check_input(), Interface::Valid);
  EXPECT_EQ(o->check_input(), Interface::Valid);
  // Comes last so that it covers reading, relinking and checking together: none of them may mark
  // the project as changed.
  EXPECT_FALSE(project->getDirty());
}

}  // namespace
