/*
 * Maps the name of a unit class to a function that creates it, so that a test can name its classes
 * as text in a table of cases. The list is built once, on first use, and shared; the objects are
 * new on each call and belong to the caller, so one test cannot change the unit list seen by
 * another. A class takes part only if its header is included and it has an entry in the list.
 */
#pragma once

// Every table-driven unit class of the library, by name, for the table-driven tests.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Acceleration.h"
#include "Angle.h"
#include "AngularAcceleration.h"
#include "AngularVelocity.h"
#include "Area.h"
#include "BodyCurrentDensity.h"
#include "Capacitance.h"
#include "CoreLoss.h"
#include "Current.h"
#include "CurrentPotential.h"
#include "Density.h"
#include "DensityByArea.h"
#include "Dimensionless.h"
#include "DynamicViscosity.h"
#include "ElectricCharge.h"
#include "ElectricCurrentSource.h"
#include "ElectricField.h"
#include "ElectricFluxDensity.h"
#include "ElectricPermittivity.h"
#include "ElectricalConductance.h"
#include "ElectricalConductivity.h"
#include "ElectricalResistance.h"
#include "ElectricalResistivity.h"
#include "Energy.h"
#include "EnergyDensityByArea.h"
#include "EnergyDensityByVolume.h"
#include "EnergyForceIntensity.h"
#include "EnergySource.h"
#include "EnergySourceCoefficient.h"
#include "Enthalpy.h"
#include "Entropy.h"

namespace unitclasses_test {

using kvUnit::Utilities::TableUnit;

struct ClassEntry {
  std::string name;
  std::function<std::unique_ptr<TableUnit>()> make;
};

// The name is the class token itself turned into text, so name and type cannot drift apart. The
// class must have a default constructor and convert to TableUnit.
#define KV_TEST_CLASS(C) \
  ClassEntry { #C, [] { return std::unique_ptr<TableUnit>(new kvUnit::Utilities::C()); } }

inline const std::vector<ClassEntry>& allClasses() {
  // A static local is initialised once even with several threads, and the inline function shares
  // it between the test sources.
  static const std::vector<ClassEntry> classes{
      KV_TEST_CLASS(Acceleration),          KV_TEST_CLASS(Angle),
      KV_TEST_CLASS(AngularAcceleration),   KV_TEST_CLASS(AngularVelocity),
      KV_TEST_CLASS(Area),                  KV_TEST_CLASS(BodyCurrentDensity),
      KV_TEST_CLASS(Capacitance),           KV_TEST_CLASS(CoreLoss),
      KV_TEST_CLASS(Current),               KV_TEST_CLASS(CurrentPotential),
      KV_TEST_CLASS(Density),               KV_TEST_CLASS(DensityByArea),
      KV_TEST_CLASS(Dimensionless),         KV_TEST_CLASS(DynamicViscosity),
      KV_TEST_CLASS(ElectricCharge),        KV_TEST_CLASS(ElectricCurrentSource),
      KV_TEST_CLASS(ElectricField),         KV_TEST_CLASS(ElectricFluxDensity),
      KV_TEST_CLASS(ElectricPermittivity),  KV_TEST_CLASS(ElectricalConductance),
      KV_TEST_CLASS(ElectricalConductivity), KV_TEST_CLASS(ElectricalResistance),
      KV_TEST_CLASS(ElectricalResistivity), KV_TEST_CLASS(Energy),
      KV_TEST_CLASS(EnergyDensityByArea),   KV_TEST_CLASS(EnergyDensityByVolume),
      KV_TEST_CLASS(EnergyForceIntensity),  KV_TEST_CLASS(EnergySource),
      KV_TEST_CLASS(EnergySourceCoefficient), KV_TEST_CLASS(Enthalpy),
      KV_TEST_CLASS(Entropy),
  };
  return classes;
}

#undef KV_TEST_CLASS

inline std::unique_ptr<TableUnit> make(const std::string& name) {
  for (const ClassEntry& c : allClasses())
    if (c.name == name) return c.make();
  // The name must match exactly; an unknown one gives null, so test the result before using it.
  return nullptr;
}

}  // namespace unitclasses_test
