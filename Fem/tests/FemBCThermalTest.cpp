// The thermal boundary conditions: the ambient columns that start from the study's initial
// temperature, their checks, case rows, step views, unit conversions and project-file groups,
// and ccx solving a slab heated, cooled and radiating through them.

#include <functional>

#include "Fem/FemBCThermal.h"
#include "FemBCSupport.h"
#include "KMESHConditions.h"
#include "MeshGroupSupport.h"

#include <BRepPrimAPI_MakeBox.hxx>

namespace {

using namespace bctest;

class BCThermalTest : public BCTest {
 protected:
  /// Two steps from 15 degrees and a box whose first face holds the temperature "Wall" of 300,
  /// left free.
  Fem::FemBCTemperature* addFreeWall() {
    setSteps(2);
    setInitialTemperature(15.0);
    wallBox = addBox(fem, 1, 2, 3, "Box");
    auto* wall = add<Fem::FemBCTemperature>("Fem::FemBCTemperature", "Wall");
    wall->Geometry.set_values_no_event(std::vector<Obj::ProjectObject*>{wallBox}, {"Face1"});
    wall->Temperature.set_value(300.0);
    wall->Temperature.setLoadValueType(kvGph::Free);
    return wall;
  }
  Fem::FemPart* wallBox = nullptr;
};

TEST_F(BCThermalTest, AmbientColumnsStartFromTheStudysInitialTemperature) {
  setSteps(2);
  setInitialTemperature(20.0);
  auto* film = add<Fem::FemBCHeatConvection>("Fem::FemBCHeatConvection", "Film");
  EXPECT_EQ(film->AmbientTemperature.get_value(), 20.0);
  EXPECT_TRUE(Fem::FemConditionBase::isBlank(film->FilmCoefficient.get_value()));
  EXPECT_EQ(times(film), (std::vector<double>{0, 1, 2}));
  const std::vector<double> filmColumn = column(film, 0);
  ASSERT_EQ(filmColumn.size(), 3u);
  EXPECT_EQ(filmColumn[0], 0.0);
  EXPECT_TRUE(Fem::FemConditionBase::isBlank(filmColumn[1]) && Fem::FemConditionBase::isBlank(filmColumn[2]));
  EXPECT_EQ(column(film, 1), (std::vector<double>{20, 20, 20}));
  film->AmbientTemperature.set_value(30.0);
  film->FilmCoefficient.set_value(5.0);
  EXPECT_EQ(column(film, 1), (std::vector<double>{20, 30, 30}));
  EXPECT_EQ(column(film, 0), (std::vector<double>{0, 5, 5}));

  auto* radiation = add<Fem::FemBCHeatRadiation>("Fem::FemBCHeatRadiation", "Glow");
  EXPECT_EQ(column(radiation, 0), (std::vector<double>{20, 20, 20}));
  radiation->AmbientTemperature.set_value(30.0);
  EXPECT_EQ(column(radiation, 0), (std::vector<double>{20, 30, 30}));
  radiation->Emissivity.set_value(0.5);
  EXPECT_EQ(column(radiation, 0), (std::vector<double>{20, 30, 30}));  // no column of its own

  setSteps(3);
  auto* wall = add<Fem::FemBCTemperature>("Fem::FemBCTemperature", "Wall");
  EXPECT_EQ(wall->Temperature.get_value(), 20.0);
  EXPECT_EQ(column(wall, 0), (std::vector<double>{20, 20, 20, 20}));
  wall->Temperature.set_value(300.0);
  EXPECT_EQ(column(wall, 0), (std::vector<double>{20, 300, 300, 300}));
  EXPECT_EQ(flags(wall, 0), std::vector<bool>(4, true));
  wall->Temperature.setLoadValueType(kvGph::Free);
  EXPECT_EQ(column(wall, 0), (std::vector<double>{300, 300, 300, 300}));
  EXPECT_EQ(flags(wall, 0), std::vector<bool>(4, false));
  // Temperatures may be imposed on whole bodies and vertices; convection not on vertices.
  EXPECT_EQ(static_cast<int>(wall->Geometry.getSelectionType()), 15);
  EXPECT_TRUE(wall->is_scoping_supported(TopAbs_VERTEX));
  EXPECT_FALSE(film->is_scoping_supported(TopAbs_VERTEX));

  auto* insulated = add<Fem::FemBCPerfectlyInsulated>("Fem::FemBCPerfectlyInsulated", "Shell");
  insulated->Insulated.set_value(false);
  EXPECT_EQ(column(insulated, 0), (std::vector<double>{0, 0, 0, 0}));
  insulated->Insulated.set_value(true);
  EXPECT_EQ(column(insulated, 0), (std::vector<double>{0, 1, 1, 1}));

  // Made outside a study the ambient temperature is 22.3 degrees Celsius in the current unit.
  struct Unit {
    int system;
    double ambient;
  };
  for (const Unit& u : {Unit{2, 22.3}, Unit{1, 295.45}}) {  // MKS in degrees Celsius, SI in kelvin
    kvUnit::UnitsHub::_pcSingleton->systems.system = static_cast<kvUnit::UnitSystemType>(u.system);
    EXPECT_NEAR(Fem::FemBCHeatConvection().AmbientTemperature.get_value(), u.ambient, 1e-9) << u.system;
    EXPECT_NEAR(Fem::FemBCHeatRadiation().AmbientTemperature.get_value(), u.ambient, 1e-9) << u.system;
  }
}

// The project's ambient temperature, the reference temperature of the structural decks, is a
// temperature like the others: a change of unit system converts it as one, the offset with it,
// as the conditions' temperatures are converted.
TEST_F(BCThermalTest, TheProjectsAmbientTemperatureFollowsAChangeOfUnits) {
  fem->AmbientTemperature.set_value(celsius(22.3));
  auto* wall = add<Fem::FemBCTemperature>("Fem::FemBCTemperature", "Wall");
  wall->Temperature.set_value(celsius(22.3));
  struct Unit {
    int system;
    double ambient;
  };
  // MKS in degrees Celsius, the inch system in degrees Fahrenheit, SI in kelvin.
  for (const Unit& u : {Unit{2, 22.3}, Unit{4, 72.14}, Unit{1, 295.45}}) {
    useSystem(u.system);
    EXPECT_NEAR(wall->Temperature.get_value(), u.ambient, 1e-9) << u.system;
    EXPECT_NEAR(fem->AmbientTemperature.get_value(), u.ambient, 1e-9) << u.system;
  }
}

TEST_F(BCThermalTest, ChecksRefuseBlanksBadEmissivitiesAndOtherPhysics) {
  Fem::FemPart* box = addBox(fem, 1, 1, 1, "Box");
  struct Case {
    const char* cls;
    std::function<void(Obj::ProjectObject*)> fill;   ///< makes the values complete
    std::function<void(Obj::ProjectObject*)> blank;  ///< leaves one blank (null: none to leave)
    std::vector<bool> accepted;                      ///< structural, thermal, electromagnetics, fluids
  };
  using Conv = Fem::FemBCHeatConvection;
  using Rad = Fem::FemBCHeatRadiation;
  using Flow = Fem::FemBCHeatFlow;
  using Flux = Fem::FemBCHeatFlux;
  using Temp = Fem::FemBCTemperature;
  const std::vector<Case> cases = {
      {"Fem::FemBCHeatConvection", [](Obj::ProjectObject* o) { dynamic_cast<Conv*>(o)->FilmCoefficient.set_value(10.0); },
       [](Obj::ProjectObject* o) { dynamic_cast<Conv*>(o)->FilmCoefficient.set_value_no_event(blank); },
       {true, true, true, true}},
      {"Fem::FemBCHeatRadiation", [](Obj::ProjectObject* o) { dynamic_cast<Rad*>(o)->Emissivity.set_value(0.8); },
       [](Obj::ProjectObject* o) { dynamic_cast<Rad*>(o)->Emissivity.set_value(blank); }, {false, true, false, false}},
      {"Fem::FemBCHeatFlow", [](Obj::ProjectObject* o) { dynamic_cast<Flow*>(o)->HeatFlow.set_value(100.0); },
       [](Obj::ProjectObject* o) { dynamic_cast<Flow*>(o)->HeatFlow.set_value_no_event(blank); },
       {false, true, false, false}},
      {"Fem::FemBCHeatFlux", [](Obj::ProjectObject* o) { dynamic_cast<Flux*>(o)->HeatFlux.set_value(5e4); },
       [](Obj::ProjectObject* o) { dynamic_cast<Flux*>(o)->HeatFlux.set_value_no_event(blank); },
       {false, true, false, true}},
      {"Fem::FemBCTemperature", [](Obj::ProjectObject* o) { dynamic_cast<Temp*>(o)->Temperature.set_value(50.0); },
       [](Obj::ProjectObject* o) { dynamic_cast<Temp*>(o)->Temperature.set_value_no_event(blank); },
       {true, true, false, true}},
      {"Fem::FemBCPerfectlyInsulated", [](Obj::ProjectObject*) {}, nullptr, {false, true, false, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cls);
    fem->PhysicsType.set_value(1L);
    auto* bc = add<Fem::FemBoundaryCondition>(c.cls, "Heat");
    ASSERT_NE(bc, nullptr);
    bc->Geometry.set_values(std::vector<Obj::ProjectObject*>{box}, {"Face1"});
    if (c.blank) {
      c.blank(bc);
      EXPECT_EQ(bc->check_input(), Interface::Undefined);
      EXPECT_EQ(bc->getObjectState(), Interface::Undefined);
    }
    c.fill(bc);
    EXPECT_EQ(bc->check_input(), Interface::Valid);
    const std::string label = bc->Label.get_value();
    for (long physics = 0; physics < 4; ++physics) {
      fem->PhysicsType.set_value(physics);
      femtest::ConsoleCapture console;
      const int state = bc->check_input();
      if (c.accepted[physics]) {
        EXPECT_EQ(state, Interface::Valid) << physics;
        EXPECT_TRUE(console.errors.empty()) << physics;
      } else {
        EXPECT_EQ(state, Interface::Error) << physics;
        EXPECT_TRUE(console.anyErrorContains("\"" + label + "\" is not supported for this analysis type.\n")) << physics;
      }
    }
    fem->PhysicsType.set_value(1L);
    bc->suppress();
    EXPECT_EQ(bc->check_input(), 5);
    EXPECT_EQ(bc->getObjectState(), Interface::Valid);
  }

  // The emissivity lies in (0, 1]: outside it the state is Error, without a console line, and
  // the editor is told to paint it.
  auto* radiation = add<Rad>("Fem::FemBCHeatRadiation", "Glow");
  radiation->Geometry.set_values(std::vector<Obj::ProjectObject*>{box}, {"Face2"});
  struct Emissivity {
    double value;
    int state;
    bool marked;
  };
  for (const Emissivity& e : {Emissivity{1.0, Interface::Valid, false}, {0.0, Interface::Error, true},
                              {1.5, Interface::Error, true}, {-0.2, Interface::Error, true},
                              {1e-6, Interface::Valid, false}, {blank, Interface::Undefined, false}}) {
    femtest::ConsoleCapture console;
    radiation->Emissivity.set_value(e.value);
    EXPECT_EQ(radiation->check_input(), e.state) << e.value;
    EXPECT_EQ(radiation->Emissivity.testStatus(Rad::InvalidValueBit), e.marked) << e.value;
    EXPECT_TRUE(console.errors.empty());
  }
  // 2^-100 is a value, not the blank.
  auto* flux = add<Flux>("Fem::FemBCHeatFlux", "Flux");
  flux->Geometry.set_values(std::vector<Obj::ProjectObject*>{box}, {"Face3"});
  flux->HeatFlux.set_value(std::ldexp(1.0, -100));
  EXPECT_EQ(flux->check_input(), Interface::Valid);
  // A Tabular flux needs every step; the new table leaves step 1 blank.
  flux->HeatFlux.setLoadValueType_NoEvent(kvGph::Tabular);
  flux->getCoreTableData()->setDataByRowColumn(1, flux->getCoreTableData()->getYAxisColumn(0), blank);
  EXPECT_EQ(flux->check_input(), Interface::Undefined);
  // Outside a project the heat flux refuses without a word and keeps its state.
  Flux loose;
  loose.setObjectState(Interface::Obsolete);
  EXPECT_EQ(loose.check_input(), Interface::Error);
  EXPECT_EQ(loose.getObjectState(), Interface::Obsolete);
  // The radiation coefficient: emissivity times the Stefan-Boltzmann constant.
  radiation->Emissivity.set_value(0.5);
  EXPECT_NEAR(radiation->getRadiationCoefficient(), 2.8351872095e-8, 1e-20);
}

TEST_F(BCThermalTest, CaseRowsOfEachLeaf) {
  setSteps(2);
  setInitialTemperature(20.0);
  Fem::FemPart* box = addBox(fem, 1, 1, 1, "Box");
  struct Case {
    const char* cls;
    std::function<void(Obj::ProjectObject*)> set;
    int type;
    unsigned fourth;
    std::vector<Row> rows;
  };
  const std::vector<Case> cases = {
      {"Fem::FemBCTemperature", [](Obj::ProjectObject* o) { dynamic_cast<Fem::FemBCTemperature*>(o)->Temperature.set_value(300.0); },
       21, 3, {{0, {true}, {20}}, {1, {true}, {300}}, {2, {true}, {300}}}},
      {"Fem::FemBCPerfectlyInsulated", [](Obj::ProjectObject*) {}, 25, 3, {{0, {true}, {0}}, {1, {true}, {1}}, {2, {true}, {1}}}},
      {"Fem::FemBCHeatConvection",
       [](Obj::ProjectObject* o) {
         auto* c = dynamic_cast<Fem::FemBCHeatConvection*>(o);
         c->FilmCoefficient.set_value(10.0);
         c->AmbientTemperature.set_value(35.0);
       },
       22, 3, {{0, {true, true}, {0, 20}}, {1, {true, true}, {10, 35}}, {2, {true, true}, {10, 35}}}},
      {"Fem::FemBCHeatRadiation",
       [](Obj::ProjectObject* o) {
         auto* r = dynamic_cast<Fem::FemBCHeatRadiation*>(o);
         r->Emissivity.set_value(0.8);
         r->AmbientTemperature.set_value(35.0);
       },
       23, 2, {{0, {true, true}, {0.8, 20}}, {1, {true, true}, {0.8, 35}}, {2, {true, true}, {0.8, 35}}}},
      {"Fem::FemBCHeatFlux", [](Obj::ProjectObject* o) { dynamic_cast<Fem::FemBCHeatFlux*>(o)->HeatFlux.set_value(5e4); },
       26, 3, {{0, {true}, {0}}, {1, {true}, {5e4}}, {2, {true}, {5e4}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cls);
    auto* bc = add<Fem::FemBoundaryCondition>(c.cls, "Heat");
    ASSERT_NE(bc, nullptr);
    bc->Geometry.set_values(std::vector<Obj::ProjectObject*>{box}, {"Face1"});
    c.set(bc);
    kvCAE::CAEBC record(bc->getObjectId());
    EXPECT_TRUE(bc->getBCValues(&record));
    EXPECT_EQ(record.id, bc->getObjectId());
    EXPECT_EQ(record.name, bc->Label.get_value());
    expectRows(record, c.type, c.fourth, c.rows, 0);
  }
  // The radiation's rows take the row's own flag for the ambient temperature.
  auto* radiation = add<Fem::FemBCHeatRadiation>("Fem::FemBCHeatRadiation", "Glow");
  kvGph::EditorCoreData* table = radiation->getCoreTableData();
  table->setValueByRowColumn(2, table->getYAxisColumn(0), false, 40.0, kvGph::ConditionStepValue);
  kvCAE::CAEBC record(1);
  EXPECT_TRUE(radiation->getBCValues(&record));
  ASSERT_NE(record.getBCEntry(2), nullptr);
  EXPECT_EQ(record.getBCEntry(2)->imposed, (std::vector<bool>{true, false}));
  EXPECT_EQ(record.entityKind, 0);  // no scoped-entity kind from the radiation
  // With one row it hands over nothing, not even its identity.
  while (table->rowCount() > 1) table->removeAtRow(1);
  kvCAE::CAEBC single(2);
  radiation->getBCValues(&single);
  EXPECT_EQ(single.getNumEntries(), 0u);
  EXPECT_EQ(single.type, kvCAE::BC_UNDEFINED);
  // A heat flow with no meshed face to spread over: the collection is told it failed.
  auto* flow = add<Fem::FemBCHeatFlow>("Fem::FemBCHeatFlow", "Flow");
  flow->Geometry.set_values(std::vector<Obj::ProjectObject*>{box}, {"Face1"});
  flow->HeatFlow.set_value(100.0);
  femtest::ConsoleCapture console;
  kvCAE::CAEBC missing(3);
  EXPECT_FALSE(flow->getBCValues(&missing));
  EXPECT_EQ(missing.getNumEntries(), 0u);
  EXPECT_TRUE(console.anyErrorContains("Error: scoped area is zero in Flow"));
}

// A temperature or ambient temperature entered before the study has its initial temperature,
// or before that changes, hands the case the study's initial temperature at time 0, as it would
// entered after it: the time-0 row is where a transient step's ramp of a wall starts, and the
// wall's amplitude starts there too. The case took the row as written at the entry, 0 without an
// initial temperature (0 K in a kelvin system). The amplitudes of a film's and a radiation's
// ambient temperature hold the first step's value from time 0, as the CalculiX deck holds them
// over the step. A tabular column keeps the time-0 value of its own table.
TEST_F(BCThermalTest, TheTimeZeroRowsTakeTheInitialTemperatureGivenAfterTheValues) {
  setSteps(2);
  Fem::FemPart* box = addBox(fem, 1, 1, 1, "Box");
  auto* wall = add<Fem::FemBCTemperature>("Fem::FemBCTemperature", "Wall");
  auto* film = add<Fem::FemBCHeatConvection>("Fem::FemBCHeatConvection", "Film");
  auto* glow = add<Fem::FemBCHeatRadiation>("Fem::FemBCHeatRadiation", "Glow");
  for (Fem::FemBoundaryCondition* bc : std::initializer_list<Fem::FemBoundaryCondition*>{wall, film, glow})
    bc->Geometry.set_values(std::vector<Obj::ProjectObject*>{box}, {"Face1"});
  wall->Temperature.set_value(300.0);
  film->FilmCoefficient.set_value(10.0);
  film->AmbientTemperature.set_value(35.0);
  glow->Emissivity.set_value(0.8);
  glow->AmbientTemperature.set_value(35.0);
  setInitialTemperature(20.0);
  struct Case {
    Fem::FemBoundaryCondition* bc;
    int type;
    unsigned fourth;
    std::vector<Row> rows;
    std::size_t ambientColumn;  ///< the value column of the temperature
  };
  const Case cases[] = {
      {wall, 21, 3, {{0, {true}, {20}}, {1, {true}, {300}}, {2, {true}, {300}}}, 0},
      {film, 22, 3, {{0, {true, true}, {0, 20}}, {1, {true, true}, {10, 35}}, {2, {true, true}, {10, 35}}}, 1},
      {glow, 23, 2, {{0, {true, true}, {0.8, 20}}, {1, {true, true}, {0.8, 35}}, {2, {true, true}, {0.8, 35}}}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bc->Label.get_value());
    kvCAE::CAEBC record(c.bc->getObjectId());
    EXPECT_TRUE(c.bc->getBCValues(&record));
    expectRows(record, c.type, c.fourth, c.rows, 0);
    // The amplitude of the temperature: the radiation's second record, the convection's second.
    std::vector<kvMsh::KMESHBoundaryCondition*> amplitudes;
    EXPECT_TRUE(c.bc->getAmplitudes(amplitudes));
    const std::size_t which = c.type == 21 ? 0 : 1;
    ASSERT_GT(amplitudes.size(), which);
    const double start = c.type == 21 ? 20 : c.rows[1].values[c.ambientColumn];
    EXPECT_EQ(amplitudes[which]->amplitudes, (std::vector<double>{start, c.rows[1].values[c.ambientColumn],
                                                                  c.rows[2].values[c.ambientColumn]}));
    for (kvMsh::KMESHBoundaryCondition* a : amplitudes) delete a;
  }
  // A table of the user's own keeps its time-0 value.
  wall->Temperature.setLoadValueType(kvGph::Tabular);
  kvGph::EditorCoreData* table = wall->getCoreTableData();
  table->setValueByRowColumn(0, table->getYAxisColumn(0), true, 50.0, kvGph::ConditionStepValue);
  kvCAE::CAEBC record(wall->getObjectId());
  EXPECT_TRUE(wall->getBCValues(&record));
  ASSERT_NE(record.getBCEntry(0), nullptr);
  EXPECT_EQ(record.getBCEntry(0)->values, std::vector<double>{50.0});
}

TEST_F(BCThermalTest, StepViewsShowTheRowAndKeepTabularColumns) {
  setSteps(3);
  setInitialTemperature(20.0);
  auto* film = add<Fem::FemBCHeatConvection>("Fem::FemBCHeatConvection", "Film");
  auto* flux = add<Fem::FemBCHeatFlux>("Fem::FemBCHeatFlux", "Flux");
  auto* flow = add<Fem::FemBCHeatFlow>("Fem::FemBCHeatFlow", "Flow");
  auto* radiation = add<Fem::FemBCHeatRadiation>("Fem::FemBCHeatRadiation", "Glow");
  struct Tabular {
    Fem::FemBoundaryCondition* bc;
    std::vector<Obj::PropertyBCQuantity*> quantities;
  };
  const std::vector<Tabular> list = {{film, {&film->FilmCoefficient, &film->AmbientTemperature}},
                                     {flux, {&flux->HeatFlux}},
                                     {flow, {&flow->HeatFlow}},
                                     {radiation, {&radiation->AmbientTemperature}}};
  for (const Tabular& t : list) {
    kvGph::EditorCoreData* table = t.bc->getCoreTableData();
    for (std::size_t k = 0; k < t.quantities.size(); ++k) {
      t.quantities[k]->setLoadValueType(kvGph::Tabular);
      for (int row = 0; row < 4; ++row)
        table->setDataByRowColumn(row, table->getYAxisColumn(static_cast<unsigned>(k)), 10.0 * row + k);
    }
  }
  auto columns = [](const Tabular& t) {
    std::vector<std::vector<double>> all;
    for (std::size_t k = 0; k < t.quantities.size(); ++k) all.push_back(column(t.bc, static_cast<int>(k)));
    return all;
  };
  std::vector<std::vector<std::vector<double>>> before;
  for (const Tabular& t : list) before.push_back(columns(t));
  solution->SetSolvedState(28);
  for (int step : {2, 1, 3}) {
    for (std::size_t i = 0; i < list.size(); ++i) {
      SCOPED_TRACE(list[i].bc->Label.get_value());
      list[i].bc->updateCurrentStep(step);
      for (std::size_t k = 0; k < list[i].quantities.size(); ++k)
        EXPECT_EQ(list[i].quantities[k]->get_value(), 10.0 * step + k) << step;
      EXPECT_EQ(columns(list[i]), before[i]) << step;
    }
  }
  // Looking at steps changes nothing that the solution depends on.
  EXPECT_EQ(solution->getSolvedState(), 28);
  // Nor does it write a Constant value's column: row 0 shows 0 and the steps keep their value.
  auto* constant = add<Fem::FemBCHeatFlux>("Fem::FemBCHeatFlux", "Constant");
  constant->HeatFlux.set_value(5.0);
  solution->SetSolvedState(28);
  constant->updateCurrentStep(0);
  EXPECT_EQ(constant->HeatFlux.get_value(), 0.0);
  EXPECT_EQ(column(constant, 0), (std::vector<double>{0, 5, 5, 5}));
  constant->updateCurrentStep(2);
  EXPECT_EQ(constant->HeatFlux.get_value(), 5.0);
  EXPECT_EQ(solution->getSolvedState(), 28);
  // A step beyond the table leaves the values shown.
  flux->updateCurrentStep(9);
  EXPECT_EQ(flux->HeatFlux.get_value(), 30.0);
  // An edit of a Tabular value keeps the column too; a further step copies the last row.
  flux->HeatFlux.set_value(99.0);
  EXPECT_EQ(column(flux, 0), (std::vector<double>{0, 10, 20, 30}));
  setSteps(4);
  EXPECT_EQ(column(flux, 0), (std::vector<double>{0, 10, 20, 30, 30}));
  EXPECT_EQ(column(film, 1), (std::vector<double>{1, 11, 21, 31, 31}));
}

TEST_F(BCThermalTest, UnitRoundTripsConvertEachColumnOnce) {
  setSteps(2);
  auto* flux = add<Fem::FemBCHeatFlux>("Fem::FemBCHeatFlux", "Flux");
  flux->HeatFlux.set_value(5e4);  // W/m², Constant
  auto* flow = add<Fem::FemBCHeatFlow>("Fem::FemBCHeatFlow", "Flow");
  flow->HeatFlow.setLoadValueType(kvGph::Tabular);
  kvGph::EditorCoreData* table = flow->getCoreTableData();
  table->setDataByRowColumn(1, table->getYAxisColumn(0), 100.0);
  table->setDataByRowColumn(2, table->getYAxisColumn(0), 250.0);
  setCurrentStep(2);
  flow->updateCurrentStep(2);
  auto* film = add<Fem::FemBCHeatConvection>("Fem::FemBCHeatConvection", "Film");
  film->FilmCoefficient.set_value(10.0);  // W/(m² K)
  film->AmbientTemperature.set_value(35.0);
  struct Column {
    Fem::FemBoundaryCondition* bc;
    int component;
    Obj::PropertyBCQuantity* shown;  ///< the quantity that shows row 2
  };
  const std::vector<Column> columns = {{flux, 0, &flux->HeatFlux},
                                       {flow, 0, &flow->HeatFlow},
                                       {film, 0, &film->FilmCoefficient},
                                       {film, 1, &film->AmbientTemperature}};
  std::vector<std::vector<double>> si;
  std::vector<double> shown;
  for (const Column& c : columns) {
    si.push_back(column(c.bc, c.component));
    shown.push_back(c.shown->get_value());
    ASSERT_EQ(si.back()[2], shown.back());
  }
  useSystem(3);  // N-mm-t: lengths in mm, temperatures in degrees Celsius
  for (std::size_t i = 0; i < columns.size(); ++i) {
    SCOPED_TRACE(i);
    // Row 2 and the quantity that shows it were converted alike, once each.
    const double converted = columns[i].shown->get_value();
    EXPECT_NEAR(column(columns[i].bc, columns[i].component)[2], converted, 1e-12 * std::abs(converted));
  }
  EXPECT_NEAR(flux->HeatFlux.get_value(), 0.05, 1e-12 * 0.05);  // W/mm²
  EXPECT_NEAR(film->AmbientTemperature.get_value(), 35.0 - 273.15, 1e-9);  // K to degrees Celsius
  EXPECT_NEAR(column(film, 1)[1], 35.0 - 273.15, 1e-9);
  useSystem(1);
  for (std::size_t i = 0; i < columns.size(); ++i) {
    SCOPED_TRACE(i);
    const std::vector<double> back = column(columns[i].bc, columns[i].component);
    ASSERT_EQ(back.size(), si[i].size());
    for (std::size_t r = 0; r < back.size(); ++r) EXPECT_NEAR(back[r], si[i][r], 1e-12 * std::abs(si[i][r]));
    EXPECT_NEAR(columns[i].shown->get_value(), shown[i], 1e-12 * std::abs(shown[i]));
  }
  EXPECT_EQ(flow->HeatFlow.getLoadValueType(), kvGph::Tabular);
}

TEST_F(BCThermalTest, EveryLeafSavesAndReadsBackEqual) {
  setSteps(2);
  setInitialTemperature(15.0);
  Fem::FemPart* box = addBox(fem, 1, 2, 3, "Box");
  auto scope = [&](Fem::FemBoundaryCondition* bc, const char* entity) {
    bc->Geometry.set_values_no_event(std::vector<Obj::ProjectObject*>{box}, {entity});
  };
  auto* film = add<Fem::FemBCHeatConvection>("Fem::FemBCHeatConvection", "Film");
  scope(film, "Face1");
  film->FilmCoefficient.set_value(12.0);
  film->AmbientTemperature.setLoadValueType(kvGph::Tabular);
  film->getCoreTableData()->setDataByRowColumn(2, film->getCoreTableData()->getYAxisColumn(1), 44.0);
  auto* radiation = add<Fem::FemBCHeatRadiation>("Fem::FemBCHeatRadiation", "Glow");
  scope(radiation, "Face2");
  radiation->Emissivity.set_value(1.5);
  radiation->AmbientTemperature.set_value(-5.0);
  auto* flow = add<Fem::FemBCHeatFlow>("Fem::FemBCHeatFlow", "Flow");
  scope(flow, "Face3");
  flow->HeatFlow.set_value(100.0);
  auto* flux = add<Fem::FemBCHeatFlux>("Fem::FemBCHeatFlux", "Flux");
  scope(flux, "Face4");
  flux->HeatFlux.set_value(5e4);
  auto* wall = add<Fem::FemBCTemperature>("Fem::FemBCTemperature", "Wall");
  scope(wall, "Body1");
  wall->Temperature.set_value(300.0);
  auto* insulated = add<Fem::FemBCPerfectlyInsulated>("Fem::FemBCPerfectlyInsulated", "Shell");
  scope(insulated, "Face5");
  insulated->Insulated.set_value(false);

  struct Saved {
    std::string label, cls;
    std::vector<std::vector<double>> columns;
    std::vector<double> values;
    std::vector<unsigned> kinds;
    std::string entity;
  };
  auto snapshot = [&](Fem::FemBoundaryCondition* bc) {
    Saved s{bc->Label.get_value(), bc->getTypeId().get_name(), {}, {}, {}, ""};
    for (int k = 0; k < bc->getCoreTableData()->getNumYAxisColumns(); ++k) s.columns.push_back(column(bc, k));
    std::vector<Obj::Property*> all;
    bc->get_property_array(all);
    for (Obj::Property* p : all)
      if (auto* q = dynamic_cast<Obj::PropertyBCQuantity*>(p)) {
        s.values.push_back(q->get_value());
        s.kinds.push_back(q->getLoadValueType());
      }
    if (!bc->Geometry.names.empty()) s.entity = bc->Geometry.names.front();
    return s;
  };
  std::vector<Saved> before;
  for (Fem::FemBoundaryCondition* bc : std::vector<Fem::FemBoundaryCondition*>{film, radiation, flow, flux, wall, insulated})
    before.push_back(snapshot(bc));

  // A copy carries the values and the symbol points.
  Fem::FemBCHeatFlux copy;
  copy.deepCopy(*flux);
  EXPECT_EQ(copy.HeatFlux.get_value(), 5e4);
  EXPECT_EQ(column(&copy, 0), column(flux, 0));

  const std::string file = scratch("file") + "/thermal.kvdb";
  ASSERT_TRUE(saveAs(file));
  const std::string dump = femstand::h5dump(
      {"-A", "-g",
       QString::fromStdString("/Tree/Proj" + std::to_string(fem->getProjectId()) + "/Obj" +
                              std::to_string(study->getObjectId()) + "/Obj" + std::to_string(film->getObjectId())),
       QString::fromStdString(file)});
  for (const char* attribute : {"ClassType", "FilmCoefficient", "AmbientTemperature", "BCValueType1", "BCValueType2",
                                "tableTimes", "tableX", "tableY", "ScopingMethod", "Version"})
    EXPECT_NE(dump.find(std::string("ATTRIBUTE \"") + attribute + "\""), std::string::npos) << attribute << dump;
  ASSERT_TRUE(reopen(file));
  for (const Saved& s : before) {
    SCOPED_TRACE(s.label);
    auto* bc = dynamic_cast<Fem::FemBoundaryCondition*>(find(s.label.c_str()));
    ASSERT_NE(bc, nullptr);
    const Saved after = snapshot(bc);
    EXPECT_EQ(after.cls, s.cls);
    EXPECT_EQ(after.columns, s.columns);
    EXPECT_EQ(after.values, s.values);
    EXPECT_EQ(after.kinds, s.kinds);
    EXPECT_EQ(after.entity, s.entity);
    ASSERT_EQ(bc->Geometry.objects.size(), 1u);
    EXPECT_NE(bc->Geometry.objects[0], nullptr);
  }
  auto* glow = dynamic_cast<Fem::FemBCHeatRadiation*>(find("Glow"));
  ASSERT_NE(glow, nullptr);
  EXPECT_EQ(glow->Emissivity.get_value(), 1.5);
  EXPECT_TRUE(glow->Emissivity.testStatus(Fem::FemBCHeatRadiation::InvalidValueBit));
  auto* shell = dynamic_cast<Fem::FemBCPerfectlyInsulated*>(find("Shell"));
  ASSERT_NE(shell, nullptr);
  EXPECT_FALSE(shell->Insulated.get_value());
  EXPECT_EQ(Obj::Application::_pcSingleton->get_project("Fem")->getDirty(), false);
}

TEST_F(BCThermalTest, ATemperatureLeftFreeIsStillFreeAfterReopening) {
  auto* wall = addFreeWall();
  auto* held = add<Fem::FemBCTemperature>("Fem::FemBCTemperature", "Held");
  held->Geometry.set_values_no_event(std::vector<Obj::ProjectObject*>{wallBox}, {"Face2"});
  held->Temperature.set_value(310.0);
  const std::vector<double> freeValues = column(wall, 0);

  const std::string file = scratch("file") + "/free.kvdb";
  ASSERT_TRUE(saveAs(file));
  ASSERT_TRUE(reopen(file));
  wall = dynamic_cast<Fem::FemBCTemperature*>(find("Wall"));
  held = dynamic_cast<Fem::FemBCTemperature*>(find("Held"));
  ASSERT_TRUE(wall && held);
  EXPECT_EQ(wall->Temperature.getLoadValueType(), kvGph::Free);
  EXPECT_EQ(column(wall, 0), freeValues);
  EXPECT_EQ(flags(wall, 0), std::vector<bool>(3, false));
  kvCAE::CAEBC record(wall->getObjectId());
  EXPECT_TRUE(wall->getBCValues(&record));
  expectRows(record, 21, 3, {{0, {false}, {0}}, {1, {false}, {0}}, {2, {false}, {0}}}, 0);
  // A temperature held stays held, its first row at the initial temperature.
  EXPECT_EQ(flags(held, 0), std::vector<bool>(3, true));
  EXPECT_EQ(column(held, 0), (std::vector<double>{15, 310, 310}));
  EXPECT_EQ(Obj::Application::_pcSingleton->get_project("Fem")->getDirty(), false);
}

// A temperature left free and then given over steps keeps its free steps where no value was
// entered: after reopening the case rows and the deck are those of before, not a temperature of
// 300 held from the start.
TEST_F(BCThermalTest, FreeStepsOfATabularTemperatureAreStillFreeAfterReopening) {
  auto* wall = addFreeWall();
  wall->Temperature.setLoadValueType(kvGph::Tabular);
  kvGph::EditorCoreData* table = wall->getCoreTableData();
  ASSERT_TRUE(table->setValueByRowColumn(2, table->getYAxisColumn(0), QVariant(350.0)));
  ASSERT_EQ(flags(wall, 0), (std::vector<bool>{false, false, true}));
  const std::vector<double> values = column(wall, 0);
  const std::vector<Row> rows = {{0, {false}, {0}}, {1, {false}, {0}}, {2, {true}, {350}}};
  // The deck of two heat-transfer steps: the temperature is held in the second only.
  const auto deckOf = [](Fem::FemBCTemperature& condition) {
    BarDeck deck("free-steps", kvCAE::PHYSICS_THERMAL, 0.1, 0.1, 2, 2);
    deck.add(condition, ccxTest::Base);
    EXPECT_TRUE(deck.writer.writeScripts(deck.folder.string(), &deck.repository, false)) << deck.writer.error();
    std::string text = femtest::fileText((deck.folder / "calculix_korvan.inp").string());
    // The header line that tells when the deck was written.
    const std::size_t stamp = text.find("** translator on ");
    if (stamp != std::string::npos) text.erase(stamp, text.find('\n', stamp) - stamp);
    return text;
  };
  const std::string deck = deckOf(*wall);
  ASSERT_NE(deck.find("350"), std::string::npos) << deck;
  EXPECT_EQ(deck.find("300"), std::string::npos) << deck;

  const std::string file = scratch("file") + "/free steps.kvdb";
  ASSERT_TRUE(saveAs(file));
  ASSERT_TRUE(reopen(file));
  wall = dynamic_cast<Fem::FemBCTemperature*>(find("Wall"));
  ASSERT_NE(wall, nullptr);
  EXPECT_EQ(wall->Temperature.getLoadValueType(), kvGph::Tabular);
  EXPECT_EQ(flags(wall, 0), (std::vector<bool>{false, false, true}));
  EXPECT_EQ(column(wall, 0), values);
  kvCAE::CAEBC record(wall->getObjectId());
  EXPECT_TRUE(wall->getBCValues(&record));
  expectRows(record, 21, 3, rows, 0);
  EXPECT_EQ(deckOf(*wall), deck);
}

// --- ccx solving a slab held, heated, cooled and radiating through the conditions ---------------

TEST_F(BCThermalTest, CcxSlabTemperaturesOfFilmFluxAndRadiation) {
  setSteps(1);
  fem->PhysicsType.set_value(1L);
  const double a = 0.1, L = 0.1;  // k = 50 W/(m K): the slab conducts 500 W/(m² K)
  const int n = 10;
  struct Case {
    const char* name;
    double wall;  ///< degrees Celsius held at the base
    std::function<Fem::FemBoundaryCondition*()> load;
    double top;   ///< degrees Celsius expected at the loaded end
  };
  const std::vector<Case> cases = {
      {"film", 100.0,
       [&] {
         auto* film = add<Fem::FemBCHeatConvection>("Fem::FemBCHeatConvection", "Film");
         film->FilmCoefficient.set_value(10.0);
         film->AmbientTemperature.set_value(celsius(20.0));
         return film;
       },
       (500.0 * 100.0 + 10.0 * 20.0) / 510.0},  // 98.431
      {"flux", 0.0,
       [&] {
         auto* flux = add<Fem::FemBCHeatFlux>("Fem::FemBCHeatFlux", "Flux");
         flux->HeatFlux.set_value(5e4);
         return flux;
       },
       100.0},
      {"radiation", 100.0,
       [&] {
         auto* glow = add<Fem::FemBCHeatRadiation>("Fem::FemBCHeatRadiation", "Glow");
         glow->Emissivity.set_value(0.8);
         glow->AmbientTemperature.set_value(celsius(20.0));
         return glow;
       },
       98.93109557787824},  // 500 (373.15 - T) = 0.8 sigma (T^4 - 293.15^4)
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto* wall = add<Fem::FemBCTemperature>("Fem::FemBCTemperature", "Wall");
    wall->Temperature.set_value(celsius(c.wall));
    Fem::FemBoundaryCondition* load = c.load();
    BarDeck deck(c.name, kvCAE::PHYSICS_THERMAL, a, L, n);
    deck.add(*wall, ccxTest::Base);
    deck.add(*load, ccxTest::Top);
    const auto blocks = deck.solve();
    const ccxTest::FrdBlock* temperature = ccxTest::lastBlock(blocks, "NDTEMP");
    ASSERT_NE(temperature, nullptr);
    const double top = c.top + 273.15, base = c.wall + 273.15;
    for (unsigned node : ccxTest::layerNodes(n)) EXPECT_NEAR(temperature->values.at(node)[0], top, 2e-5 * top) << node;
    for (unsigned node : ccxTest::layerNodes(0)) EXPECT_NEAR(temperature->values.at(node)[0], base, 2e-5 * base) << node;
  }
}

// --- a meshed part ----------------------------------------------------------------------------

class BCThermalMeshTest : public meshgroup::MeshGroupTest {
 protected:
  void SetUp() override {
    MeshGroupTest::SetUp();
    auto* study = dynamic_cast<Fem::FemStudy*>(project->getStudy());
    study->setSettings(dynamic_cast<Fem::FemStudySettings*>(project->add_object("Fem::FemStudySettings", "Settings")));
  }
};

TEST_F(BCThermalMeshTest, HeatFlowRowsAreFluxesOverTheScopedMeshArea) {
  auto* study = dynamic_cast<Fem::FemStudy*>(project->getStudy());
  auto* part = dynamic_cast<Fem::FemPart*>(project->add_object("Fem::FemPart", "Block"));
  part->Shape.set_value(BRepPrimAPI_MakeBox(10, 20, 10).Shape());
  parts->addObject(part);
  group->MaximumSize.set_value(5.0);
  {
    femtest::ConsoleCapture console;
    group->run_global_mesh();
    ASSERT_TRUE(console.errors.empty()) << console.transcript();
  }
  auto* flow = dynamic_cast<Fem::FemBCHeatFlow*>(project->add_object("Fem::FemBCHeatFlow", "Flow"));
  ASSERT_NE(flow, nullptr);
  flow->setParent(study);
  study->Member.add_value(flow);
  flow->Geometry.set_values(std::vector<Obj::ProjectObject*>{part, part}, {"Face1", "Face2"});  // x = 0 and x = 10
  flow->HeatFlow.set_value(400.0);
  kvCAE::CAEBC record(flow->getObjectId());
  ASSERT_TRUE(flow->getBCValues(&record));
  expectRows(record, 24, 3, {{0, {true}, {0}}, {1, {true}, {1.0}}}, 0, 1e-12);  // 400 over 2 x 200
  EXPECT_EQ(record.entityKind, 3);
}

}  // namespace
