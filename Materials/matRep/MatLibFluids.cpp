// The fluids and gases of the material library.

#include <QObject>

#include "MatLibrary.h"
#include "MatPropConductivity.h"
#include "MatPropDensity.h"
#include "MatPropFluid.h"
#include "MatPropSpecificHeat.h"
#include "UnitsHub.h"

namespace kvMat {

namespace {

kvUnit::UnitsHub* hub() { return kvUnit::UnitsHub::_pcSingleton; }

double converted(int quantity, double value, int from, kvUnit::UnitType to) {
  return hub() ? hub()->convertByUnit(kvUnit::kvQuantity(quantity), value, kvUnit::UnitType(from), to) : value;
}

kvUnit::UnitType unitOf(int quantity) {
  return hub() ? hub()->getDefaultUnitType(kvUnit::kvQuantity(quantity)) : kvUnit::UNIT_NONE;
}

// Density (kg/m³), conductivity (W/(m °C)) and specific heat (J/(kg °C)), in that order.
void addThermal(MyMaterial& m, double density, double conductivity, double specificHeat) {
  const kvUnit::UnitType uDensity = unitOf(26), uConductivity = unitOf(163), uCp = unitOf(122);
  m.addMatProperty(MatPropertyType::Density, new Density(converted(26, density, 10, uDensity), uDensity));
  m.addMatProperty(MatPropertyType::IsotropicThermalConductivity,
                   new IsotropicThermalConductivity(Float, converted(163, conductivity, 170, uConductivity), uConductivity));
  m.addMatProperty(MatPropertyType::SpecificHeatCp, new SpecificHeatCp(Float, converted(122, specificHeat, 91, uCp), uCp));
}

void addViscosities(MyMaterial& m, double dynamic, double kinematic) {
  const kvUnit::UnitType uDynamic = unitOf(1001), uKinematic = unitOf(1004);
  m.addMatProperty(MatPropertyType::DynamicViscosity,
                   new DynamicViscosity(Float, converted(1001, dynamic, 1302, uDynamic), uDynamic));
  m.addMatProperty(MatPropertyType::KinematicViscosity,
                   new KinematicViscosity(converted(1004, kinematic, 1321, uKinematic), uKinematic));
}

void addGasConstant(MyMaterial& m, double r) {
  const kvUnit::UnitType u = unitOf(122);
  m.addMatProperty(MatPropertyType::SpecificGasConstant, new SpecificGasConstant(Float, converted(1039, r, 81, u), u));
}

}  // namespace

Air::Air() {
  setName("Air");
  setId(0);
  initialize();
}

Air::Air(unsigned id, const char* name) {
  setName(QObject::tr(name ? name : ""));
  setId(id);
  initialize();
}

// The kinematic viscosity was 0; it is mu / rho = 1.716e-5 / 1.1614 m²/s.
void Air::initialize() {
  setMaterialType(2);
  setLibraryGroup(7);
  setLibraryName("Air");
  addThermal(*this, 1.1614, 0.026, 1007);
  addViscosities(*this, 1.716e-5, 1.716e-5 / 1.1614);
  addMatProperty(MatPropertyType::LemalarPrandtlNumber, new LemalarPrandtlNumber(0.72));
  addMatProperty(MatPropertyType::TurbulentPrandtlNumber, new TurbulentPrandtlNumber(0.9));
  addGasConstant(*this, 287);
}

Argon::Argon() { initialize(); }
void Argon::initialize() {
  identify(52, "Argon", false, 7, "Argon");
  addThermal(*this, 1.6228, 0.0158, 520.64);
}

ArgonLiquid::ArgonLiquid() { initialize(); }
void ArgonLiquid::initialize() {
  identify(65, "Argon Liquid", false, 7, "Argon Liquid");
  addThermal(*this, 1395, 0.12565, 1117.2);
}

Ash::Ash() { initialize(); }
void Ash::initialize() {
  identify(51, "Ash", false, 7, "Ash");
  addThermal(*this, 600, 0.071, 795);
}

// Liquid water: the dynamic viscosity was the mPa s number 1.0016 (1.0016e-3 Pa s, which its own
// kinematic viscosity times its density confirms); its laminar Prandtl number was air's 0.72,
// cp mu / k gives 6.98; the gas constant of the vapour is left to the vapour.
WaterLiquid::WaterLiquid() { initialize(); }
void WaterLiquid::initialize() {
  identify(53, "Water Liquid", true, 7, "Water Liquid");
  addThermal(*this, 998.2, 0.6, 4182);
  addMatProperty(MatPropertyType::LemalarPrandtlNumber, new LemalarPrandtlNumber(4182 * 1.0016e-3 / 0.6));
  addMatProperty(MatPropertyType::TurbulentPrandtlNumber, new TurbulentPrandtlNumber(0.9));
  addViscosities(*this, 1.0016e-3, 1e-6);
}

WaterVapor::WaterVapor() { initialize(); }
void WaterVapor::initialize() {
  identify(48, "Water Vapor", true, 7, "Water Vapor");
  addGasConstant(*this, 461.5);
}

}  // namespace kvMat
