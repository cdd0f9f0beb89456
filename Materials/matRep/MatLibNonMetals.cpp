// The non-metals of the material library.

#include <QObject>

#include "MatLibrary.h"
#include "MatPropAleLocal.h"
#include "MatPropAnisotropic.h"
#include "MatPropConductivity.h"
#include "MatPropDensity.h"
#include "MatPropIsotropicElasticity.h"
#include "MatPropIsotropicExpansion.h"
#include "MatPropSpecificHeat.h"
#include "MatPropStrength.h"
#include "UnitsHub.h"

namespace kvMat {

namespace {

// The unnamed namespace gives this helper internal linkage, so it does not clash with the function
// of the same name that serves the metals.
kvUnit::UnitsHub* hub() { return kvUnit::UnitsHub::_pcSingleton; }
// Unlike the convert of the metals, this takes the target unit itself. Callers fetch a unit once
// with unitOf and use it both here and as the property's label, which keeps number and unit in
// step.
double converted(int quantity, double value, int from, kvUnit::UnitType to) {
  return hub() ? hub()->convertByUnit(kvUnit::kvQuantity(quantity), value, kvUnit::UnitType(from), to) : value;
}
// Without a hub the label is UNIT_NONE, and converted then leaves the literal as it was written.
kvUnit::UnitType unitOf(int quantity) {
  return hub() ? hub()->getDefaultUnitType(kvUnit::kvQuantity(quantity)) : kvUnit::UNIT_NONE;
}

// A free function on MyMaterial, so that ConcreteNL, Polyethylene and SiliconAnisotropic, which do
// not derive from LibraryMaterial, can use it as well. The one name serves twice: as the displayed
// name, translated if asked, and as the library name, which is never translated.
void setIdentity(MyMaterial& m, MaterialType type, const char* name, bool translated, int group) {
  m.setMaterialType(type);
  m.setName(translated ? QObject::tr(name) : QString::fromUtf8(name));
  m.setLibraryGroup(group);
  m.setLibraryName(QString::fromUtf8(name));
}

// Density in kg/m³, conductivity in W/(m °C), specific heat in J/(kg °C).
void addThermal(MyMaterial& m, double density, double conductivity, double specificHeat) {
  // All three units are fetched first, and each then serves as conversion target and as label of
  // its property.
  const kvUnit::UnitType uDensity = unitOf(26), uConductivity = unitOf(163), uCp = unitOf(122);
  m.addMatProperty(MatPropertyType::Density, new Density(converted(26, density, 10, uDensity), uDensity));
  m.addMatProperty(MatPropertyType::IsotropicThermalConductivity,
                   new IsotropicThermalConductivity(Float, converted(163, conductivity, 170, uConductivity), uConductivity));
  m.addMatProperty(MatPropertyType::SpecificHeatCp, new SpecificHeatCp(Float, converted(122, specificHeat, 91, uCp), uCp));
}

}  // namespace

Concrete::Concrete() { initialize(); }
void Concrete::initialize() {
  setIdentity(*this, 11, "Concrete", false, 1);
  const kvUnit::UnitType uDensity = unitOf(26), uPressure = unitOf(13);
  // The literal and its source unit belong together: 2.4e-6 is given in unit 16 here, while
  // ConcreteNL gives 2300 in unit 10. The modulus below likewise pairs 41200 with unit 56.
  // Changing only one of a pair would rescale the material.
  addMatProperty(MatPropertyType::Density, new Density(converted(26, 2.4e-6, 16, uDensity), uDensity));
  addMatProperty(MatPropertyType::IsotropicElasticity,
                 new IsotropicElasticity(converted(207, 41200, 56, uPressure), uPressure, 0.2));
}

ConcreteNL::ConcreteNL() { initialize(); }
// Has the same two properties as Concrete, but its literals use the source units 10 and 51 that
// the metals use too. No Create exists for this class, so it cannot be registered with the factory
// under its type 37.
void ConcreteNL::initialize() {
  setIdentity(*this, 37, "Concrete NL", false, 2);
  const kvUnit::UnitType uDensity = unitOf(26), uPressure = unitOf(13);
  addMatProperty(MatPropertyType::Density, new Density(converted(26, 2300, 10, uDensity), uDensity));
  addMatProperty(MatPropertyType::IsotropicElasticity,
                 new IsotropicElasticity(converted(207, 3e10, 51, uPressure), uPressure, 0.18));
}

// Polyethylene: its expansion 2.3e-5 and specific heat 296 were a metal's; polyethylenes expand
// by 1 to 2e-4 per kelvin and hold about 2000 J/(kg K).
Polyethylene::Polyethylene() { initialize(); }
// Adds its properties one by one, in the order that addMetalProperties uses for a metal without
// strain-life data.
void Polyethylene::initialize() {
  setIdentity(*this, 1006, "Polyethylene", true, 1);
  const kvUnit::UnitType uDensity = unitOf(26), uExpansion = unitOf(165), uTemperature = unitOf(8),
                         uPressure = unitOf(13), uConductivity = unitOf(163), uCp = unitOf(122);
  addMatProperty(MatPropertyType::Density, new Density(converted(26, 950, 10, uDensity), uDensity));
  addMatProperty(MatPropertyType::IsotropicThermalExpansion,
                 new IsotropicThermalExpansion(converted(165, 1.5e-4, 36, uExpansion), uExpansion,
                                               converted(8, 22, 32, uTemperature), uTemperature));
  // The quantity codes 207, 260 and 261 only choose the conversion family; each result is in
  // uPressure, the default unit of quantity 13.
  addMatProperty(MatPropertyType::IsotropicElasticity,
                 new IsotropicElasticity(converted(207, 1.1e9, 51, uPressure), uPressure, 0.42));
  addMatProperty(MatPropertyType::TensileYieldStrength,
                 new TensileYieldStrength(converted(260, 2.7e7, 51, uPressure), uPressure));
  // Zero needs no conversion, since zero pressure is zero in every pressure unit. The property is
  // still added, so the material reports a compressive yield of 0 instead of having none.
  addMatProperty(MatPropertyType::CompressiveYieldStrength, new CompressiveYieldStrength(0.0, uPressure));
  addMatProperty(MatPropertyType::TensileUltimateStrength,
                 new TensileUltimateStrength(converted(261, 3.3e7, 51, uPressure), uPressure));
  addMatProperty(MatPropertyType::CompressiveUltimateStrength, new CompressiveUltimateStrength(0.0, uPressure));
  addMatProperty(MatPropertyType::IsotropicThermalConductivity,
                 new IsotropicThermalConductivity(Float, converted(163, 0.28, 170, uConductivity), uConductivity));
  addMatProperty(MatPropertyType::SpecificHeatCp, new SpecificHeatCp(Float, converted(122, 2000, 91, uCp), uCp));
}

// Silicon held structural steel's expansion, conductivity and specific heat (1.2e-5, 60.5, 434);
// silicon expands by 2.6e-6 per kelvin, conducts 150 W/(m K) and holds 705 J/(kg K). Its
// stiffness has no rows until the user enters the crystal's matrix.
SiliconAnisotropic::SiliconAnisotropic() { initialize(); }
// Fetches units only for the properties it converts; conductivity and specific heat at the end
// name their units directly and do not ask the hub.
void SiliconAnisotropic::initialize() {
  setIdentity(*this, 1003, "Silicon Anisotropic", true, 1);
  const kvUnit::UnitType uDensity = unitOf(26), uExpansion = unitOf(165), uTemperature = unitOf(8),
                         uPressure = unitOf(13);
  addMatProperty(MatPropertyType::Density, new Density(converted(26, 2330, 10, uDensity), uDensity));
  addMatProperty(MatPropertyType::IsotropicThermalExpansion,
                 new IsotropicThermalExpansion(converted(165, 2.6e-6, 36, uExpansion), uExpansion,
                                               converted(8, 22, 32, uTemperature), uTemperature));
  addMatProperty(MatPropertyType::AnisotropicElasticity, new AnisotropicElasticity({}, uPressure));
  // Conductivity and specific heat keep their literal units in every unit system.
  addMatProperty(MatPropertyType::IsotropicThermalConductivity,
                 new IsotropicThermalConductivity(Float, 150, kvUnit::UnitType(170)));
  addMatProperty(MatPropertyType::SpecificHeatCp, new SpecificHeatCp(Float, 705, kvUnit::UnitType(91)));
}

Diamond::Diamond() { initialize(); }
void Diamond::initialize() {
  setIdentity(*this, 57, "Diamond", false, 12);
  // The order is density, conductivity, specific heat, as in thermal() of the metals. All three
  // are plain doubles, so swapped arguments would compile: here 2000 is the conductivity and 472
  // the specific heat.
  addThermal(*this, 3510, 2000, 472);
}

// Granite held graphite's density, conductivity and specific heat (2250, 24, 709); granite has
// about 2650 kg/m³, 2.8 W/(m K) and 790 J/(kg K).
Granite::Granite() { initialize(); }
void Granite::initialize() {
  setIdentity(*this, 14, "Granite", true, 12);
  addThermal(*this, 2650, 2.8, 790);
}

Teflon::Teflon() { initialize(); }
void Teflon::initialize() {
  setIdentity(*this, 62, "Teflon", true, 12);
  addThermal(*this, 2250, 0.25, 1400);
}

Wood::Wood() { initialize(); }
void Wood::initialize() {
  setIdentity(*this, 63, "Wood", true, 12);
  addThermal(*this, 700, 0.173, 2310);
}

Sapphire::Sapphire() { initialize(); }
void Sapphire::initialize() {
  setIdentity(*this, 67, "Sapphire", true, 13);
  // Read in threes, the numbers are the axes (0.8, 0.6, 0), (-0.6, 0.8, 0) and (0, 0, 1). Each has
  // length 1, as 0.64 + 0.36 = 1, and they are perpendicular, as -0.48 + 0.48 = 0. They form a
  // right-handed frame turned about z by some 36.87 degrees, with cosine 0.8 and sine 0.6. New
  // values must keep these properties; being pure directions, they need no unit conversion.
  addMatProperty(MatPropertyType::LocalCoordinates, new LocalCoordinates(0.8, 0.6, 0, -0.6, 0.8, 0, 0, 0, 1));
}

}  // namespace kvMat
