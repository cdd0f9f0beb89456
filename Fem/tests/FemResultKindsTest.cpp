// The result kinds: registration and declarations, "Type" entries and result pairs, value
// units, and each kind's gate over physics, analysis and compressibility (state, result and
// console line); the reaction probes' types and checks.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>
#include <memory>

#include <json/json.h>

#include "CResultHub.h"
#include "ResultObject.h"
#include "EditorCoreData.h"
#include "Fem/FemProbeObject.h"
#include "Fem/FemSolution.h"
#include "Fem/FemResultKinds.h"
#include "Fem/FemRstEm.h"
#include "Fem/FemRstFluid.h"
#include "Fem/FemRstKinds.h"
#include "Fem/FemStudySettings.h"
#include "FemProjectSupport.h"
#include "FemTestSupport.h"
#include "TypeInfo.h"
#include "UnitsHub.h"
#include "PythonPeer.h"

namespace {

using femstand::FemTest;

/// Physics index of the project (0 structural, 1 thermal, 2 electromagnetics, 3 fluid) and
/// its analysis index; the governing equation index of a fluid study.
struct Setting {
  int physics;
  int analysis;
  int equation;
};

class ResultKinds : public FemTest {
 protected:
  void set(const Setting& s) {
    fem->PhysicsType.set_value_no_event(s.physics);
    fem->AnalysisType.set_value_no_event(s.analysis);
    study->getSettings()->GoverningEquation.set_value_no_event(s.equation);
  }
  Fem::FemResultObject* add(const char* className) {
    auto* r = dynamic_cast<Fem::FemResultObject*>(fem->add_object(className, "R"));
    if (r) {
      solution->Member.add_value(r);
      r->setParent(solution);
    }
    return r;
  }
};

int declarations(const Obj::PropertyCoreData& table, const char* name) {
  return int(std::count_if(table.propertyData.begin(), table.propertyData.end(),
                           [name](const Obj::PropertyCoreData::PropertySpec& s) { return std::string(s.Name) == name; }));
}

// Physics (p), analysis (a) and governing-equation (e) settings used below.
const Setting kStatic{0, 0, 0}, kTransient{0, 1, 0}, kModal{0, 2, 0}, kThermal{1, 0, 0}, kElectro{2, 0, 0},
    kMagneto{2, 1, 0}, kFullWave{2, 4, 0}, kFluidIncomp{3, 0, 1}, kFluidComp{3, 0, 5};

const char* const kAnalysis = "is not supported for this analysis type";
const char* const kPhysics = "is not supported for this physics type";
const char* const kIncomp = "is not supported for Incompressible analysis";
const char* const kComp = "is not supported for compressible analysis";

TEST_F(ResultKinds, EveryKindIsRegisteredWithItsPairTypeAndOneDeclaration) {
  struct Kind {
    const char* name;
    const char* parent;
    unsigned int group, type;
    const char* entry;  // the "Type" text a new object shows; null: no "Type" declared
    int elemental;      // -1: not declared
    const char* symbol;
  } kinds[] = {
      {"Fem::FemResultEnergy", "Fem::FemResultObject", 1, 19, "Total Energy", 1, "Total Energy"},
      {"Fem::FemResultRotation", "Fem::FemResultObject", 1, 37, "Total Rotation", 0, "Total Rotation"},
      {"Fem::FemResultStrain", "Fem::FemResultObject", 1, 5, "Normal Strain X", 1, "Normal Strain X"},
      {"Fem::FemResultStress", "Fem::FemResultObject", 1, 18, "von-Mises Stress", 1, "von-Mises Stress"},
      {"Fem::FemResultTemperature", "Fem::FemResultObject", 2, 104, "Temperature", 0, "Temperature"},
      {"Fem::FemRstDeformation", "Fem::FemResultObject", 1, 4, "Total Deformation", 0, "Total Deformation"},
      {"Fem::FemRstStrainStressEnergy", "Fem::FemResultObject", 1, 19, "Total Energy", 1, "Total Energy"},
      {"Fem::FemRstReactionForce", "Fem::FemResultObject", 1, 25, "Total Reaction Force", 0, "Total Reaction Force"},
      {"Fem::FemRstVelocity", "Fem::FemResultObject", 1, 29, "Total Velocity", -1, "Total Velocity"},
      {"Fem::FemRstAcceleration", "Fem::FemResultObject", 1, 33, "Total Acceleration", -1, "Total Acceleration"},
      {"Fem::FemRstContactForce", "Fem::FemResultObject", 1, 45, "Total Contact Force", -1, "Total Contact Force"},
      {"Fem::FemRstHeatFlux", "Fem::FemResultObject", 2, 105, "Total Heat Flux", 0, "Total Heat Flux"},
      {"Fem::FemRstUserDefined", "Fem::FemResultObject", 7, 701, nullptr, -1, ""},
      {"Fem::FemRstCfdVelocity", "Fem::FemResultObject", 5, 405, "Total Velocity", -1, "Total Velocity"},
      {"Fem::FemRstCfdMomentum", "Fem::FemResultObject", 5, 407, "Total Momentum", -1, "Total Momentum"},
      {"Fem::FemRstSkinFrictionCoefficient", "Fem::FemResultObject", 5, 421, "Total", 1, "Total Skin Friction Coefficient"},
      {"Fem::FemRstVectorMomentum", "Fem::FemRstVector", 5, 416, "Vector Momentum", -1, "Momentum Vector"},
      {"Fem::FemRstCfdPressure", "Fem::FemResultObject", 5, 401, "", 1, "Pressure"},
      {"Fem::FemRstElectricField", "Fem::FemResultObject", 3, 208, "Total Electric Field", 0, "Total Electric Field"},
      {"Fem::FemRstEmCurrent", "Fem::FemResultObject", 3, 209, "Current", 0, "UndefinedRstName"},
      {"Fem::FemRstEmEnergyDensity", "Fem::FemResultObject", 3, 210, "Electric Field", 0, "Electric Energy Density"},
      {"Fem::FemRstEmPoyntingVector", "Fem::FemResultObject", 3, 348, nullptr, 0, "Total Poynting Vector"},
      {"Fem::FemRstEmVectorB", "Fem::FemRstVector", 4, 317, "Vector Magnetic Flux Density", -1, "Vector Magnetic Flux Density"},
      {"Fem::FemRstMagneticPotential", "Fem::FemResultObject", 4, 311, "Total Magnetic Potential", 0, "Total Magnetic Potential"},
  };
  for (const Kind& k : kinds) {
    SCOPED_TRACE(k.name);
    const Viraz::TypeInfo type = Viraz::TypeInfo::get_type_from_name(k.name);
    ASSERT_FALSE(type.is_bad());
    EXPECT_TRUE(type.is_inherited_from(Viraz::TypeInfo::get_type_from_name(k.parent)));
    std::vector<std::unique_ptr<Fem::FemResultObject>> many;
    for (int i = 0; i < 3; ++i)
      many.emplace_back(static_cast<Fem::FemResultObject*>(static_cast<Viraz::RootClass*>(
          Viraz::TypeInfo::build_instance_by_name(k.name))));
    Fem::FemResultObject& r = *many.front();
    EXPECT_EQ(unsigned(r.getResultGroupType()), k.group);
    EXPECT_EQ(unsigned(r.getResultType()), k.type);
    EXPECT_EQ(r.getResultTypeSymbol(), k.symbol);
    const Obj::PropertyCoreData& table = *r.get_property_data();
    EXPECT_EQ(declarations(table, "Type"), k.entry ? 1 : 0);
    EXPECT_EQ(declarations(table, "Elemental"), k.elemental >= 0 ? 1 : 0);
    if (k.entry) {
      const char* shown = r.Type.get_value_asString();
      EXPECT_EQ(std::string(shown ? shown : ""), k.entry);
    }
    if (k.elemental >= 0) {
      EXPECT_EQ(r.Elemental.get_value(), k.elemental == 1);
    }
    EXPECT_EQ(r.get_property_by_name("Elemental") != nullptr, k.elemental >= 0);
    Json::Value json;
    r.save_jsonDB(json);
    EXPECT_EQ(json["class"].asString(), "Fem::FemResultObject");
  }
}

TEST_F(ResultKinds, PickingAnEntryChangesTheResultType) {
  struct Pick {
    const char* kind;
    int index;
    unsigned int group, type;
  } picks[] = {{"Fem::FemResultStress", 3, 1, 15}, {"Fem::FemResultEnergy", 1, 1, 21}, {"Fem::FemResultEnergy", 0, 1, 20},
               {"Fem::FemRstDeformation", 0, 1, 1}, {"Fem::FemRstStrainStressEnergy", 0, 1, 20},
               {"Fem::FemRstCfdVelocity", 1, 5, 403}, {"Fem::FemRstCfdMomentum", 0, 5, 408},
               {"Fem::FemRstSkinFrictionCoefficient", 1, 5, 419}, {"Fem::FemRstElectricField", 1, 3, 206},
               {"Fem::FemRstMagneticField", 0, 4, 302}, {"Fem::FemRstEmEnergyDensity", 1, 4, 215},
               {"Fem::FemRstEmEnergyDensity", 0, 3, 210}};
  for (const Pick& p : picks) {
    Fem::FemResultObject* r = add(p.kind);
    ASSERT_NE(r, nullptr) << p.kind;
    r->Type.set_value(long(p.index));
    EXPECT_EQ(unsigned(r->getResultGroupType()), p.group) << p.kind;
    EXPECT_EQ(unsigned(r->getResultType()), p.type) << p.kind;
  }
  auto* energy = dynamic_cast<Fem::FemRstEmEnergyDensity*>(add("Fem::FemRstEmEnergyDensity"));
  energy->Type.set_value(1L);
  EXPECT_EQ(unsigned(energy->getEnergyType()), 215u);
  // The imaginary switch of the electric field and its vector.
  Fem::FemResultObject* field = add("Fem::FemRstElectricField");
  EXPECT_FALSE(field->Imaginary.testStatus(Obj::Property::Hidden));
  field->Type.set_value(0L);
  field->Imaginary.set_value(true);
  EXPECT_EQ(unsigned(field->getResultType()), 339u);
  field->Imaginary.set_value(false);
  EXPECT_EQ(unsigned(field->getResultType()), 205u);
  Fem::FemResultObject* vectorE = add("Fem::FemRstEmVectorE");
  vectorE->Imaginary.set_value(true);
  EXPECT_EQ(unsigned(vectorE->getResultType()), 342u);
  EXPECT_TRUE(add("Fem::FemRstVoltage")->Imaginary.testStatus(Obj::Property::Hidden));
}

TEST_F(ResultKinds, ValuePropertiesCarryTheUnitsOfTheCurrentSystem) {
  kvUnit::UnitsHub* hub = kvUnit::UnitsHub::_pcSingleton;
  ASSERT_NE(hub, nullptr);
  struct Unit {
    const char* kind;
    kvUnit::kvQuantity quantity;
  } units[] = {{"Fem::FemResultRotation", kvUnit::kvQuantity(1)}, {"Fem::FemResultStress", kvUnit::kvQuantity(128)},
               {"Fem::FemResultTemperature", kvUnit::kvQuantity(8)}, {"Fem::FemRstDeformation", kvUnit::kvQuantity(442)},
               {"Fem::FemRstReactionForce", kvUnit::kvQuantity(12)}, {"Fem::FemRstCfdPressure", kvUnit::kvQuantity(13)},
               {"Fem::FemRstMagneticFluxDensity", kvUnit::kvQuantity(76)},
               // The strain energy per volume that the solvers write.
               {"Fem::FemResultEnergy", kvUnit::kvQuantity(101)}, {"Fem::FemRstStrainStressEnergy", kvUnit::kvQuantity(101)}};
  for (const Unit& u : units) {
    Fem::FemResultObject* r = add(u.kind);
    for (const Obj::PropertyQuantity* p :
         {&r->MinimumValue, &r->MaximumValue, &r->MinimumValueOverTime, &r->MaximumValueOverTime}) {
      EXPECT_EQ(p->kind, u.quantity) << u.kind;
      EXPECT_EQ(p->unit, hub->getDefaultUnitType(u.quantity)) << u.kind;
    }
  }
  // The force probe's value unit.
  auto* probe = dynamic_cast<Fem::FemProbeObject*>(fem->add_object("Fem::FemProbeReactionForce", "P"));
  EXPECT_EQ(probe->Value.kind, kvUnit::kvQuantity(12));
  EXPECT_EQ(probe->Value.unit, hub->getDefaultUnitType(kvUnit::kvQuantity(12)));
}

TEST_F(ResultKinds, EachGateAcceptsItsPhysicsAndAnalysesAndRefusesTheRest) {
  // kind, setting, expected result (0 accepted: the base's undefined state), console text.
  struct Gate {
    const char* kind;
    Setting setting;
    int result;
    const char* message;  // null: nothing on the console
  } gates[] = {
      {"Fem::FemResultRotation", kStatic, 0, nullptr},
      {"Fem::FemResultRotation", kThermal, 2, kAnalysis},
      {"Fem::FemResultStrain", kThermal, 2, kAnalysis},
      {"Fem::FemResultStress", kThermal, 2, nullptr},
      {"Fem::FemResultTemperature", kFluidIncomp, 0, nullptr},
      {"Fem::FemResultTemperature", kStatic, 2, kAnalysis},
      {"Fem::FemResultEnergy", kThermal, 0, nullptr},
      {"Fem::FemRstDeformation", kModal, 0, nullptr},
      {"Fem::FemRstDeformation", kThermal, 2, kAnalysis},
      {"Fem::FemRstStrainStressEnergy", kStatic, 0, nullptr},
      {"Fem::FemRstStrainStressEnergy", kThermal, 2, kAnalysis},
      {"Fem::FemRstVelocity", kStatic, 2, kAnalysis},
      {"Fem::FemRstVelocity", kTransient, 0, nullptr},
      {"Fem::FemRstAcceleration", kStatic, 2, kAnalysis},
      {"Fem::FemRstContactForce", kTransient, 0, nullptr},
      {"Fem::FemRstHeatFlux", kFluidComp, 0, nullptr},
      {"Fem::FemRstHeatFlux", kStatic, 2, kAnalysis},
      {"Fem::FemRstUserDefined", kThermal, 2, nullptr},
      {"Fem::FemRstUserDefined", kStatic, 0, nullptr},
      // Fluid: compressible (RANS) and incompressible (Navier-Stokes) studies.
      {"Fem::FemRstCfdPressure", kFluidComp, 0, nullptr},
      {"Fem::FemRstCfdPressure", kStatic, 2, kAnalysis},
      {"Fem::FemRstMachNumber", kFluidComp, 0, nullptr},
      {"Fem::FemRstMachNumber", kFluidIncomp, 2, kIncomp},
      {"Fem::FemRstCfdMomentum", kFluidIncomp, 2, kIncomp},
      {"Fem::FemRstVectorMomentum", kFluidIncomp, 2, kIncomp},
      {"Fem::FemRstVectorMomentum", kFluidComp, 0, nullptr},
      {"Fem::FemRstCfdPressureCoefficient", kFluidComp, 2, kComp},
      {"Fem::FemRstCfdPressureCoefficient", kFluidIncomp, 0, nullptr},
      {"Fem::FemRstVectorVelocity", kFluidComp, 2, kComp},
      {"Fem::FemRstVectorVelocity", kFluidIncomp, 0, nullptr},
      {"Fem::FemRstEddyViscosity", kThermal, 2, kAnalysis},
      // Electromagnetics by analysis.
      {"Fem::FemRstVoltage", kElectro, 0, nullptr},
      {"Fem::FemRstChargeDensity", kElectro, 0, nullptr},
      {"Fem::FemRstEmVectorD", kElectro, 0, nullptr},
      {"Fem::FemRstEmVectorE", kElectro, 0, nullptr},
      {"Fem::FemRstEmVectorA", kElectro, 2, kAnalysis},
      {"Fem::FemRstMagneticField", kElectro, 2, kAnalysis},
      {"Fem::FemRstElectricFieldEnergy", kMagneto, 2, kAnalysis},
      {"Fem::FemRstEmVectorB", kMagneto, 0, nullptr},
      {"Fem::FemRstVectorMagnetization", kMagneto, 0, nullptr},
      {"Fem::FemRstEmVectorD", kMagneto, 2, kAnalysis},
      {"Fem::FemRstEmVectorB", kFullWave, 0, nullptr},
      {"Fem::FemRstEmVectorE", kFullWave, 0, nullptr},
      {"Fem::FemRstEmVectorA", kFullWave, 2, kAnalysis},
      {"Fem::FemRstMagneticFluxDensity", kStatic, 2, kPhysics},
      {"Fem::FemRstMagneticFieldEnergy", kStatic, 2, kPhysics},
      {"Fem::FemRstElectricField", kStatic, 2, kAnalysis},
      {"Fem::FemRstEmPoyntingVector", kElectro, 0, nullptr},
  };
  for (const Gate& g : gates) {
    SCOPED_TRACE(std::string(g.kind) + " physics " + std::to_string(g.setting.physics) + " analysis " +
                 std::to_string(g.setting.analysis) + " equation " + std::to_string(g.setting.equation));
    set(g.setting);
    Fem::FemResultObject* r = add(g.kind);
    ASSERT_NE(r, nullptr);
    r->Label.set_value("Probe Me");
    femtest::ConsoleCapture console;
    EXPECT_EQ(r->check_input(), g.result);
    EXPECT_EQ(int(r->getObjectState()), g.result);
    if (g.message) {
      ASSERT_EQ(console.errors.size(), 1u);
      EXPECT_NE(console.errors[0].find(std::string("\"Probe Me\" ") + g.message), std::string::npos)
          << console.errors[0];
    } else {
      EXPECT_TRUE(console.errors.empty()) << console.transcript();
    }
  }
}

TEST_F(ResultKinds, SuppressionProjectlessAndEvaluatedOutcomes) {
  set(kStatic);
  // Gates before suppression: a suppressed velocity result in a static study is an error.
  Fem::FemResultObject* velocity = add("Fem::FemRstVelocity");
  velocity->Suppressed.set_value_no_event(true);
  EXPECT_EQ(velocity->check_input(), 2);
  // Suppression before the fluid gate: 5 and no message.
  Fem::FemResultObject* mach = add("Fem::FemRstMachNumber");
  mach->Suppressed.set_value_no_event(true);
  femtest::ConsoleCapture console;
  EXPECT_EQ(mach->check_input(), 5);
  EXPECT_TRUE(console.errors.empty());
  // The energy kind never sets a state.
  Fem::FemResultObject* energy = add("Fem::FemResultEnergy");
  energy->setObjectState(Interface::Valid);
  set(kThermal);
  EXPECT_EQ(energy->check_input(), 0);
  EXPECT_EQ(energy->getObjectState(), Interface::Valid);
  // Evaluated: valid with its solution, error (state valid) without one.
  set(kStatic);
  Fem::FemResultObject* deformation = add("Fem::FemRstDeformation");
  deformation->SetIsEvaluated(true);
  EXPECT_EQ(deformation->getObjectState(), Interface::Valid);
  EXPECT_EQ(deformation->check_input(), 3);
  deformation->setParent(nullptr);
  EXPECT_EQ(deformation->check_input(), 2);
  EXPECT_EQ(deformation->getObjectState(), Interface::Valid);

  // Without a project.
  Fem::FemRstVelocity loose;
  loose.setObjectState(Interface::Valid);
  EXPECT_EQ(loose.check_input(), 2);
  EXPECT_EQ(loose.getObjectState(), Interface::Valid);
  Fem::FemResultTemperature temperature;
  EXPECT_EQ(temperature.check_input(), 2);
  Fem::FemRstAcceleration acceleration;  // the base: no project, group 1 does not fit
  EXPECT_EQ(acceleration.check_input(), 2);
  EXPECT_EQ(acceleration.getObjectState(), Interface::Error);
  Fem::FemRstUserDefined user;
  EXPECT_EQ(user.check_input(), 0);  // the user-defined group fits everywhere

  // Editing the expression of a user-defined result un-evaluates it; its text is its name.
  Fem::FemResultObject* expression = add("Fem::FemRstUserDefined");
  EXPECT_FALSE(expression->Expression.testStatus(Obj::Property::Hidden));
  expression->SetIsEvaluated(true);
  expression->Expression.set_value("UVW*2");
  EXPECT_FALSE(expression->IsEvaluated());
  EXPECT_EQ(expression->getResultTypeSymbol(), "UVW*2");
  EXPECT_EQ(expression->getSolverResultType(), "UVW*2");
  EXPECT_TRUE(add("Fem::FemRstDeformation")->Expression.testStatus(Obj::Property::Hidden));
}

TEST_F(ResultKinds, ExecutionDeclarationsAndUnitChanges) {
  set(kStatic);
  // Density runs its check on a recompute, pressure does not.
  Fem::FemResultObject* density = add("Fem::FemRstCfdDensity");
  Fem::FemResultObject* pressure = add("Fem::FemRstCfdPressure");
  density->setObjectState(Interface::Valid);
  pressure->setObjectState(Interface::Valid);
  femtest::ConsoleCapture console;
  density->execute();
  pressure->execute();
  EXPECT_EQ(density->getObjectState(), Interface::Error);
  EXPECT_EQ(pressure->getObjectState(), Interface::Valid);
  // A single-quantity fluid kind hides its "Type"; the temperature's is read-only.
  EXPECT_TRUE(pressure->Type.testStatus(Obj::Property::Hidden));
  Fem::FemResultObject* temperature = add("Fem::FemResultTemperature");
  EXPECT_EQ(temperature->get_property_data()->get_type(temperature, &temperature->Type), Obj::Prop_ReadOnly);
  Fem::FemResultObject* potential = add("Fem::FemRstMagneticPotential");
  EXPECT_EQ(potential->get_property_data()->get_type(potential, &potential->Type), Obj::Prop_NoRecompute);

  // A unit change re-expresses a stress's extremes and leaves the magnetic potential's.
  kvUnit::UnitsHub* hub = kvUnit::UnitsHub::_pcSingleton;
  ASSERT_NE(hub, nullptr);
  Fem::FemResultObject* stress = add("Fem::FemResultStress");
  const kvUnit::UnitType potentialUnit = potential->MaximumValue.unit;
  const kvUnit::UnitType stressUnit = stress->MaximumValue.unit;
  kvUnit::UnitSystemsDS other = hub->systems;
  other.system = static_cast<kvUnit::UnitSystemType>(hub->systems.system == 3 ? 1 : 3);
  stress->MaximumValue.set_value_no_event(1.0);
  stress->onUnitsChanged(other);
  potential->onUnitsChanged(other);
  EXPECT_EQ(potential->MaximumValue.unit, potentialUnit);
  EXPECT_NE(stress->MaximumValue.unit, stressUnit);
  EXPECT_NE(stress->MaximumValue.get_value(), 1.0);
}

TEST_F(ResultKinds, ReactionProbesMapTheirTypesAndCheckTheirStudies) {
  set(kStatic);
  auto* force = dynamic_cast<Fem::FemProbeObject*>(fem->add_object("Fem::FemProbeReactionForce", "Force"));
  auto* moment = dynamic_cast<Fem::FemProbeObject*>(fem->add_object("Fem::FemProbeReactionMoment", "Moment"));
  ASSERT_NE(force, nullptr);
  ASSERT_NE(moment, nullptr);
  EXPECT_EQ(std::string(force->Type.get_value_asString()), "Total Reaction Force");
  EXPECT_EQ(unsigned(force->getProbeType()), 104u);
  EXPECT_EQ(force->getSolverProbeType(), "RFT");
  force->Type.set_value(1L);
  EXPECT_EQ(unsigned(force->getProbeType()), 102u);
  EXPECT_EQ(force->getSolverProbeType(), "RFY");
  EXPECT_EQ(force->getSolverProbeComponents(), std::vector<std::string>{"RFY"});
  force->Type.set_value(3L);
  EXPECT_EQ(force->getSolverProbeComponents(), (std::vector<std::string>{"RFX", "RFY", "RFZ"}));
  force->Type.set_value(1L);
  EXPECT_EQ(unsigned(force->convertProbeTypeByInt(2)), 103u);
  EXPECT_EQ(unsigned(force->convertProbeTypeByInt(4)), 0u);
  EXPECT_EQ(unsigned(moment->getProbeType()), 111u);
  moment->Type.set_value(0L);
  EXPECT_EQ(unsigned(moment->getProbeType()), 112u);
  EXPECT_EQ(moment->getSolverProbeType(), "RMX");
  moment->Type.set_value(3L);
  EXPECT_EQ(moment->getSolverProbeComponents(), (std::vector<std::string>{"RMX", "RMY", "RMZ"}));
  moment->Type.set_value(0L);
  EXPECT_EQ(unsigned(moment->convertProbeTypeByInt(3)), 111u);

  femtest::ConsoleCapture console;
  EXPECT_EQ(force->check_input(), 0);
  EXPECT_EQ(moment->check_input(), 2);
  ASSERT_EQ(console.errors.size(), 1u);
  EXPECT_NE(console.errors[0].find("Error: Reaction Memont Probe is not supported."), std::string::npos);
  force->Suppressed.set_value_no_event(true);
  EXPECT_EQ(force->check_input(), 5);
  set(kThermal);
  EXPECT_EQ(force->check_input(), 2);  // the physics test comes before suppression
  EXPECT_EQ(console.errors.size(), 2u);
  EXPECT_NE(console.errors[1].find("\"Force\" is not supported for this analysis type."), std::string::npos);
  Json::Value json;
  force->save_jsonDB(json);
  EXPECT_EQ(json["class"].asString(), "Fem::FemProbeObject");
}

}  // namespace

// A hand-made electromagnetic result of two sets on three nodes, its fields given by their
// components and nodal magnitudes as the run's reader holds them: each entry of the electric field, flux density and
// magnetic potential kinds shows per set the extremes of its component, the totals those of
// the nodal magnitudes; the voltage, the Poynting total and both energy densities show theirs,
// the energy-density kind switching between the electric and the magnetic one.
TEST_F(ResultKinds, ElectromagneticKindsShowTheirComponentsAndMagnitudes) {
  kvRst::CResultHub& hub = kvRst::GetResultHub();
  const unsigned int id = solution->getObjectId();
  hub.createResultObjectIfNeed(id, kvRst::RESULT_OBJECT_SOLUTION);
  // set, field, node: the x, y and z components.
  const double field[2][3][3][3] = {
      {{{3, -4, 0}, {-1, 2, 2}, {0, 0, -6}}, {{1, 1, 1}, {-2, 0, 0}, {0, 5, 12}}, {{2, -3, 6}, {0, 0, 0}, {-1, 0, 0}}},
      {{{-6, 8, 0}, {2, -4, 4}, {0, 1, 0}}, {{3, 4, -12}, {0, -1, 0}, {7, 0, 0}}, {{0, 0, 9}, {1, -2, 2}, {4, 0, -3}}},
  };
  const char* prefixes[3] = {"EM_E_", "EM_B_", "EM_A_"};
  const char* axes[3] = {"x", "y", "z"};
  const std::vector<double> scalars[2][4] = {
      {{-5, 0, 12}, {0.5, 2, 1}, {1, 3, 2}, {0, 0.25, 4}},   // EM_V, EM_U_e, EM_U_m, EM_S_t
      {{7, -9, 1}, {3, 0.1, 8}, {6, 0.5, 2}, {1, 9, 0.5}},
  };
  const char* scalarNames[4] = {"EM_V", "EM_U_e", "EM_U_m", "EM_S_t"};
  for (unsigned int s = 1; s <= 2; ++s) {
    for (int f = 0; f < 3; ++f) {
      for (int c = 0; c < 3; ++c)
        hub.set_nodal_solution(id, s, std::string(prefixes[f]) + axes[c],
                               {field[s - 1][f][0][c], field[s - 1][f][1][c], field[s - 1][f][2][c]}, 1);
      std::vector<double> magnitudes;
      for (int n = 0; n < 3; ++n) magnitudes.push_back(std::hypot(field[s - 1][f][n][0], field[s - 1][f][n][1], field[s - 1][f][n][2]));
      hub.set_nodal_solution(id, s, std::string(prefixes[f]) + "t", magnitudes, 1);
    }
    for (int k = 0; k < 4; ++k) hub.set_nodal_solution(id, s, scalarNames[k], scalars[s - 1][k], 1);
    hub.getResultObject(id)->set_log_timefreq(s, 0.5 * s);
    hub.getResultObject(id)->updateLogFromRst(s);  // as a read of the set leaves it
  }
  set(kFullWave);
  solution->SetSolvedState(kvCAE::SOLVED_PALACE);

  // The extremes over the nodes of one field's component (0 to 2) or magnitude (3).
  const auto extremes = [&](unsigned int s, int f, int c) {
    double low = 1e300, high = -1e300;
    for (int n = 0; n < 3; ++n) {
      const double* v = field[s - 1][f][n];
      const double value = c < 3 ? v[c] : std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
      low = std::min(low, value);
      high = std::max(high, value);
    }
    return std::make_pair(low, high);
  };
  const auto shows = [&](Fem::FemResultObject* r, unsigned int s, std::pair<double, double> expected) {
    r->loadGphEditorDataIfNeed();
    kvGph::EditorCoreData* table = r->getCoreTableData();
    ASSERT_EQ(table->rowCount(), 3);
    EXPECT_NEAR(table->getDblValByRowColumn(int(s), 2), expected.first, 1e-12) << "set " << s;
    EXPECT_NEAR(table->getDblValByRowColumn(int(s), 3), expected.second, 1e-12) << "set " << s;
  };
  const struct {
    const char* kind;
    int field;
  } vectors[] = {{"Fem::FemRstElectricField", 0}, {"Fem::FemRstMagneticFluxDensity", 1}, {"Fem::FemRstMagneticPotential", 2}};
  for (const auto& v : vectors) {
    Fem::FemResultObject* r = add(v.kind);
    ASSERT_NE(r, nullptr) << v.kind;
    for (int entry = 0; entry < 4; ++entry) {
      SCOPED_TRACE(std::string(v.kind) + " entry " + std::to_string(entry));
      r->Type.set_value(long(entry));
      for (unsigned int s = 1; s <= 2; ++s) shows(r, s, extremes(s, v.field, entry));
    }
  }
  const auto range = [&](unsigned int s, int k) {
    const std::vector<double>& v = scalars[s - 1][k];
    return std::make_pair(*std::min_element(v.begin(), v.end()), *std::max_element(v.begin(), v.end()));
  };
  const struct {
    const char* kind;
    int scalar;
  } singles[] = {{"Fem::FemRstVoltage", 0},
                 {"Fem::FemRstElectricFieldEnergy", 1},
                 {"Fem::FemRstMagneticFieldEnergy", 2},
                 {"Fem::FemRstEmPoyntingVector", 3},
                 {"Fem::FemRstEmEnergyDensity", 1}};
  for (const auto& k : singles) {
    SCOPED_TRACE(k.kind);
    Fem::FemResultObject* r = add(k.kind);
    ASSERT_NE(r, nullptr);
    for (unsigned int s = 1; s <= 2; ++s) shows(r, s, range(s, k.scalar));
  }
  Fem::FemResultObject* density = add("Fem::FemRstEmEnergyDensity");
  ASSERT_NE(density, nullptr);
  density->Type.set_value(1L);  // "Magnetic Field"
  for (unsigned int s = 1; s <= 2; ++s) shows(density, s, range(s, 2));
  density->Type.set_value(0L);  // "Electric Field"
  for (unsigned int s = 1; s <= 2; ++s) shows(density, s, range(s, 1));
  hub.removeByObjId(id);
}

// An SU2 run's volume output gives its vector fields as components only ("VelocityX" to
// "VelocityZ" of "Velocity"), and the read logs the extremes of what it stored: the totals of
// the velocity and momentum kinds show per set the extremes of the nodal magnitudes, as their
// components show theirs, where the totals' tables had no extremes at all. The two sets are
// files that VTK's own writer makes.
TEST_F(ResultKinds, FluidTotalsOfAnSu2RunShowTheExtremesOfTheMagnitudes) {
  // set, node: velocity x, y, z (the momentum is twice the velocity).
  const double field[2][4][3] = {{{3, 4, 0}, {0, 0, 2}, {1, -1, 1}, {0.5, 0, 0}},
                                 {{6, 4, 0}, {0, 0, 2}, {1, -1, 1}, {0.5, 0, -7}}};
  kvRst::CResultHub& hub = kvRst::GetResultHub();
  const unsigned int id = solution->getObjectId();
  const std::string folder = scratch("su2-volume");
  if (!PythonPeer::usable(KORVAN_PYTHON3, "numpy, vtk")) GTEST_SKIP() << "Python's numpy or VTK is not installed";
  for (unsigned int s = 1; s <= 2; ++s) {
    const QString file = QString::fromStdString(folder + "/flow_" + std::to_string(s) + ".vtu");
    QStringList arguments{QStringLiteral(KORVAN_TEST_DATA "/write_su2_volume.py"), file};
    for (const auto& node : field[s - 1])
      for (double v : node) arguments << QString::number(v, 'g', 17);
    const femtest::ToolResult written = femtest::runTool(QStringLiteral(KORVAN_PYTHON3), arguments);
    ASSERT_TRUE(written.finished && written.exitCode == 0) << "Python with VTK did not write the files: " << written.err;
    ASSERT_TRUE(hub.read_result_from_file(id, kvRst::RST_SU2_VTU, file, s, kvCAE::ANALYSIS_TRANSIENT));
    hub.getResultObject(id)->set_log_timefreq(s, 1.0 * s);
  }
  set(kFluidComp);
  solution->SetSolvedState(24);  // SU2

  const struct {
    const char* kind;
    double scale;
  } kinds[] = {{"Fem::FemRstCfdVelocity", 1.0}, {"Fem::FemRstCfdMomentum", 2.0}};
  for (const auto& k : kinds) {
    Fem::FemResultObject* r = add(k.kind);
    ASSERT_NE(r, nullptr) << k.kind;
    for (int entry = 0; entry < 4; ++entry) {
      SCOPED_TRACE(std::string(k.kind) + " entry " + std::to_string(entry));
      r->Type.set_value(long(entry));
      r->loadGphEditorDataIfNeed();
      kvGph::EditorCoreData* table = r->getCoreTableData();
      ASSERT_EQ(table->rowCount(), 3);
      for (unsigned int s = 1; s <= 2; ++s) {
        double low = 1e300, high = -1e300;
        for (const auto& node : field[s - 1]) {
          const double value = k.scale * (entry < 3 ? node[entry] : std::hypot(node[0], node[1], node[2]));
          low = std::min(low, value);
          high = std::max(high, value);
        }
        EXPECT_DOUBLE_EQ(table->getDblValByRowColumn(int(s), 1), double(s));
        EXPECT_NEAR(table->getDblValByRowColumn(int(s), 2), low, 1e-12) << "set " << s;
        EXPECT_NEAR(table->getDblValByRowColumn(int(s), 3), high, 1e-12) << "set " << s;
      }
    }
  }
  hub.removeByObjId(id);
}

// The fluid kinds of a single quantity carry a hidden "Type" without entries: a value given to
// it (a script setting "Type" by name) leaves the kind its own quantity, where it turned into
// type 0, "UndefinedRstName", and showed nothing.
TEST_F(ResultKinds, AValueForAHiddenTypeLeavesTheKindItsQuantity) {
  set(kFluidIncomp);
  const struct {
    const char* kind;
    unsigned int type;
    const char* symbol;
  } kinds[] = {{"Fem::FemRstCfdPressure", 401, "Pressure"},          {"Fem::FemRstCfdDensity", 406, "Density"},
               {"Fem::FemRstCfdPressureCoefficient", 411, "Pressure Coefficient"},
               {"Fem::FemRstMachNumber", 412, "Mach Number"},        {"Fem::FemRstLaminarViscosity", 417, "Laminar Viscosity"},
               {"Fem::FemRstCfdYPlus", 422, "Y+"},                   {"Fem::FemRstCfdNuTilde", 423, "Nu tilde"},
               {"Fem::FemRstEddyViscosity", 424, "Eddy Viscosity"}};
  for (const auto& k : kinds) {
    Fem::FemResultObject* r = add(k.kind);
    ASSERT_NE(r, nullptr) << k.kind;
    for (long value : {1L, 0L, 7L}) {
      r->Type.set_value(value);
      EXPECT_EQ(unsigned(r->getResultGroupType()), 5u) << k.kind << " " << value;
      EXPECT_EQ(unsigned(r->getResultType()), k.type) << k.kind << " " << value;
      EXPECT_EQ(r->getResultTypeSymbol(), k.symbol) << k.kind << " " << value;
    }
  }
}
