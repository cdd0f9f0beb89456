// The consistent unit systems measure every mechanical and thermal quantity in the products of
// their own mass, length, time and temperature units, so that values can be used together
// without factors. Each default unit is checked against that product, built here from the
// definitions of the units, not from the class tables.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <utility>

#include "UnitClassRegistry.h"
#include "Force.h"
#include "FractureToughness.h"
#include "Frequency.h"
#include "GasConstant.h"
#include "GravitationalConstant.h"
#include "HeatCapacity.h"
#include "HeatFlux.h"
#include "HeatGeneration.h"
#include "HeatTransferCoefficient.h"
#include "KinematicViscosity.h"
#include "Length.h"
#include "Mass.h"
#include "MassFlow.h"
#include "Moment.h"
#include "MomentOfInertiaOfMass.h"
#include "Momentum.h"
#include "PerPressure.h"
#include "PerTemperature.h"
#include "PerTime.h"
#include "Power.h"
#include "Pressure.h"
#include "RadiationCoefficient.h"
#include "SpecificHeatDenByVol.h"
#include "SpecificVolume.h"
#include "Stiffness.h"
#include "Temperature.h"
#include "ThermalConductivity.h"
#include "ThermalConductivity2.h"
#include "Time.h"
#include "Torque.h"
#include "Velocity.h"
#include "Volume.h"

using namespace kvUnit;
using namespace kvUnit::Utilities;

namespace {

constexpr double kInch = 0.0254, kFoot = 0.3048;
constexpr double kLbf = 0.45359237 * 9.80665;

struct System {
  int number;
  const char* name;
  double mass, length, time, degree;  // sizes in kg, m, s and K
};

// SI, the five consistent systems, and the standard systems whose units follow their mass,
// length and time units as well: tonne-mm-s (stress MPa, density t/mm³, energy mJ), g-cm-s
// (dyne, erg) and kg-µm-s (µN, pJ), which keep their thermal powers in watts (below).
const System kSystems[] = {
    {1, "SI", 1.0, 1.0, 1.0, 1.0},
    {3, "NMMTON_STANDARD", 1e3, 1e-3, 1.0, 1.0},
    {6, "CGS_STANDARD", 1e-3, 1e-2, 1.0, 1.0},
    {8, "UMKS_STANDARD", 1.0, 1e-6, 1.0, 1.0},
    {11, "CGS_CONSISTENT", 1e-3, 1e-2, 1.0, 1.0},
    {12, "NMM_CONSISTENT", 1e3, 1e-3, 1.0, 1.0},
    {13, "UMKS_CONSISTENT", 1.0, 1e-6, 1.0, 1.0},
    {14, "BIN_CONSISTENT", kLbf / kInch, kInch, 1.0, 5.0 / 9.0},  // slinch, in, s, °F
    {15, "BFT_CONSISTENT", kLbf / kFoot, kFoot, 1.0, 5.0 / 9.0},  // slug, ft, s, °F
};

struct ClassDims {
  const char* name;
  std::function<std::unique_ptr<TableUnit>()> make;
  double mass, length, time, degree;  // exponents
};

template <class T>
std::function<std::unique_ptr<TableUnit>()> maker() {
  return [] { return std::make_unique<T>(); };
}

#define KV_DIMS(C, m, l, t, k) ClassDims{#C, maker<C>(), m, l, t, k}

const std::vector<ClassDims>& mechanicalAndThermalClasses() {
  static const std::vector<ClassDims> classes{
      KV_DIMS(Acceleration, 0, 1, -2, 0),
      KV_DIMS(Area, 0, 2, 0, 0),
      KV_DIMS(Density, 1, -3, 0, 0),
      KV_DIMS(DensityByArea, 1, -2, 0, 0),
      KV_DIMS(DynamicViscosity, 1, -1, -1, 0),
      KV_DIMS(Energy, 1, 2, -2, 0),
      KV_DIMS(EnergyDensityByArea, 1, 0, -2, 0),
      KV_DIMS(EnergyDensityByVolume, 1, -1, -2, 0),
      KV_DIMS(Enthalpy, 1, -1, -2, 0),
      KV_DIMS(Entropy, 0, 2, -2, -1),
      KV_DIMS(Force, 1, 1, -2, 0),
      KV_DIMS(FractureToughness, 1, -0.5, -2, 0),
      KV_DIMS(Frequency, 0, 0, -1, 0),
      KV_DIMS(GasConstant, 1, 2, -2, -1),  // per mole
      KV_DIMS(GravitationalConstant, -1, 3, -2, 0),
      KV_DIMS(HeatCapacity, 0, 2, -2, 0),  // energy per mass
      KV_DIMS(HeatFlux, 1, 0, -3, 0),
      KV_DIMS(HeatGeneration, 1, -1, -3, 0),
      KV_DIMS(HeatTransferCoefficient, 1, 0, -3, -1),
      KV_DIMS(KinematicViscosity, 0, 2, -1, 0),
      KV_DIMS(Length, 0, 1, 0, 0),
      KV_DIMS(Mass, 1, 0, 0, 0),
      KV_DIMS(MassFlow, 1, 0, -1, 0),
      KV_DIMS(Moment, 1, 2, -2, 0),
      KV_DIMS(MomentOfInertiaOfMass, 1, 2, 0, 0),
      KV_DIMS(Momentum, 1, 1, -1, 0),
      KV_DIMS(PerPressure, -1, 1, 2, 0),
      KV_DIMS(PerTemperature, 0, 0, 0, -1),
      KV_DIMS(PerTime, 0, 0, -1, 0),
      KV_DIMS(Power, 1, 2, -3, 0),
      KV_DIMS(Pressure, 1, -1, -2, 0),
      KV_DIMS(RadiationCoefficient, 1, 0, -3, -4),
      KV_DIMS(SpecificHeatDenByVol, 1, -1, -2, -1),
      KV_DIMS(SpecificVolume, -1, 3, 0, 0),
      KV_DIMS(Stiffness, 1, -2, -2, 0),
      KV_DIMS(TemperatureInterval, 0, 0, 0, 1),
      KV_DIMS(ThermalConductivity, 1, 1, -3, -1),
      KV_DIMS(ThermalConductivity2, 1, 1, -3, -2),
      KV_DIMS(Time, 0, 0, 1, 0),
      KV_DIMS(Torque, 1, 2, -2, 0),
      KV_DIMS(Velocity, 0, 1, -1, 0),
      KV_DIMS(Volume, 0, 3, 0, 0),
  };
  return classes;
}

#undef KV_DIMS

// Classes that offer no converted unit of the consistent size for a system: their tables keep a
// unit of their own there (or none).
const std::set<std::pair<std::string, int>>& withoutConsistentUnit() {
  static const std::set<std::pair<std::string, int>> cases{
      {"DynamicViscosity", 14},      {"DynamicViscosity", 15},      // no slinch or slug units
      {"GasConstant", 14},           {"GasConstant", 15},           // BTU-based only
      {"GravitationalConstant", 14},                                // no slinch unit
      {"SpecificHeatDenByVol", 14},  {"SpecificHeatDenByVol", 15},  // BTU-based only
      {"EnergyDensityByVolume", 14}, {"EnergyDensityByVolume", 15}, // no default
      {"HeatGeneration", 11},        {"HeatGeneration", 12},        // no default
      {"HeatGeneration", 14},        {"HeatGeneration", 15},
      // The consistent radiation units are named but not converted.
      {"RadiationCoefficient", 11},  {"RadiationCoefficient", 12},
      {"RadiationCoefficient", 14},  {"RadiationCoefficient", 15},
      // The tonne-mm-s and g-cm-s standard systems give powers in W (heat flux W/mm², W/cm²,
      // conductivity W/(mm·°C), W/(cm·°C)), not in mW or erg/s; the tonne-mm-s system has no
      // heat generation unit. The solver decks convert them into their own units.
      {"HeatFlux", 3},               {"HeatGeneration", 3},         {"Power", 3},
      {"RadiationCoefficient", 3},   {"ThermalConductivity", 3},    {"ThermalConductivity2", 3},
      {"HeatFlux", 6},               {"HeatGeneration", 6},         {"Power", 6},
      {"RadiationCoefficient", 6},   {"ThermalConductivity", 6},    {"ThermalConductivity2", 6},
      {"HeatTransferCoefficient", 6},
  };
  return cases;
}

}  // namespace

TEST(ConsistentSystems, DefaultsAreProductsOfTheSystemsBaseUnits) {
  for (const ClassDims& c : mechanicalAndThermalClasses()) {
    auto unit = c.make();
    for (const System& s : kSystems) {
      if (withoutConsistentUnit().count({c.name, s.number})) continue;
      SCOPED_TRACE(std::string(c.name) + " in " + s.name);
      UnitSystemsDS choice;
      choice.system = UnitSystemType(s.number);
      choice.temperature = UnitType(31);
      const UnitType u = unit->getUnitTypeBySystemType(choice);
      ASSERT_NE(u, UNIT_NONE);
      ASSERT_TRUE(unit->converts(u)) << "default unit " << u;
      const double expected = std::pow(s.mass, c.mass) * std::pow(s.length, c.length) *
                              std::pow(s.time, c.time) * std::pow(s.degree, c.degree);
      const double size = unit->convertByUnit(1.0, u, unit->baseUnit());
      EXPECT_NEAR(size / expected, 1.0, 1e-9)
          << "default unit " << u << " (" << unit->getUnitSymbol(u).toStdString() << ") is "
          << size << " base units, the system's own is " << expected;
    }
  }
}

// Every unit system, consistent or not, measures areas and volumes in the square and the cube of
// its own length unit, and speeds, accelerations and rates in its own length and time units.
TEST(ConsistentSystems, KinematicDefaultsFollowEachSystemsLengthAndTime) {
  const auto sizeIn = [](TableUnit& unit, int system) {
    UnitSystemsDS choice;
    choice.system = UnitSystemType(system);
    const UnitType u = unit.getUnitTypeBySystemType(choice);
    EXPECT_NE(u, UNIT_NONE);
    return unit.convertByUnit(1.0, u, unit.baseUnit());
  };
  Length length;
  Time time;
  Area area;
  Volume volume;
  Velocity velocity;
  Acceleration acceleration;
  PerTime rate;
  Frequency frequency;
  for (int s = 1; s <= 17; ++s) {
    SCOPED_TRACE("system " + std::to_string(s));
    const double l = sizeIn(length, s), t = sizeIn(time, s);
    EXPECT_NEAR(sizeIn(area, s) / (l * l), 1.0, 1e-12);
    EXPECT_NEAR(sizeIn(volume, s) / (l * l * l), 1.0, 1e-12);
    EXPECT_NEAR(sizeIn(velocity, s) * t / l, 1.0, 1e-12);
    EXPECT_NEAR(sizeIn(acceleration, s) * t * t / l, 1.0, 1e-12);
    EXPECT_NEAR(sizeIn(rate, s) * t, 1.0, 1e-12);
    EXPECT_NEAR(sizeIn(frequency, s) * t, 1.0, 1e-12);
  }
}

// A heat generation is a heat flux per length: every unit system measures it in its heat-flux unit
// per its length unit (W/mm² per mm in the kg-mm-s standard system, BTU/(s·in²) per inch, ...),
// where the class has a unit of that size. It has none for US Engineering (lb/s³ per inch), the
// consistent CGS (erg/(s·cm²) per cm), the consistent NMM, whose mW/mm³ it names only as pW/µm³,
// and the consistent inch and foot systems (slinch/s³ per inch, slug/s³ per foot). NMMTON_STANDARD
// names none either: the solver decks take a heat generation of it in their own mW/mm³.
TEST(ConsistentSystems, HeatGenerationIsEachSystemsHeatFluxPerLength) {
  const std::set<int> withoutUnit{3, 5, 11, 12, 14, 15};
  HeatFlux flux;
  HeatGeneration generation;
  Length length;
  const auto defaultOf = [](TableUnit& unit, int system) {
    UnitSystemsDS choice;
    choice.system = UnitSystemType(system);
    return unit.getUnitTypeBySystemType(choice);
  };
  for (int s = 1; s <= 17; ++s) {
    SCOPED_TRACE("system " + std::to_string(s));
    const UnitType u = defaultOf(generation, s);
    if (withoutUnit.count(s)) {
      EXPECT_EQ(u, UNIT_NONE);
      continue;
    }
    if (!generation.converts(u)) {
      ADD_FAILURE() << "default unit " << u << " converts nothing";
      continue;
    }
    const double expected = flux.convertByUnit(1.0, defaultOf(flux, s), flux.baseUnit()) /
                            length.convertByUnit(1.0, defaultOf(length, s), length.baseUnit());
    EXPECT_NEAR(generation.convertByUnit(1.0, u, generation.baseUnit()) / expected, 1.0, 1e-12)
        << generation.getUnitSymbol(u).toStdString();
  }
}
