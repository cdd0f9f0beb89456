// The basic, thermal and fluid property classes register as one family.

#include "MatApplication.h"
#include "MatPropAleLocal.h"
#include "MatPropConductivity.h"
#include "MatPropDensity.h"
#include "MatPropFluid.h"
#include "MatPropIsotropicExpansion.h"
#include "MatPropJWL.h"
#include "MatPropMassDamping.h"
#include "MatPropOrthotropicExpansion.h"
#include "MatPropSpecificHeat.h"
#include "MaterialPropertyFactory.h"

namespace kvMat {

namespace {

// Works through the same 21 classes, in the same order, as addProducers below. The two lists are
// kept by hand and nothing in this file compares them, so a class added to or removed from one
// needs the same change in the other.
void initTypes() {
  Density::init();
  Mass::init();
  ConstantDampingCoefficient::init();
  Enthalpy::init();
  IsotropicThermalExpansion::init();
  IsotropicInstantaneousThermalExpansion::init();
  OrthotropicThermalExpansion::init();
  OrthotropicInstantaneousThermalExpansion::init();
  IsotropicThermalConductivity::init();
  OrthotropicThermalConductivity::init();
  SpecificHeatCp::init();
  SpecificHeatCv::init();
  SpecificHeatRho0Cp::init();
  DynamicViscosity::init();
  KinematicViscosity::init();
  SpecificGasConstant::init();
  LemalarPrandtlNumber::init();
  TurbulentPrandtlNumber::init();
  JWL::init();
  ALE::init();
  LocalCoordinates::init();
}

// Each call pairs a type key with the address of the static Create of the class of the same name.
// No property object is made here; the factory is only handed the function. A key paired with
// another class's Create would hand the factory the wrong producer for that type.
void addProducers(MaterialPropertyFactory& factory) {
  factory.Register(MatPropertyType::Density, &Density::Create);
  factory.Register(MatPropertyType::Mass, &Mass::Create);
  factory.Register(MatPropertyType::ConstantDampingCoefficient, &ConstantDampingCoefficient::Create);
  factory.Register(MatPropertyType::Enthalpy, &Enthalpy::Create);
  factory.Register(MatPropertyType::IsotropicThermalExpansion, &IsotropicThermalExpansion::Create);
  factory.Register(MatPropertyType::IsotropicInstantaneousThermalExpansion,
                   &IsotropicInstantaneousThermalExpansion::Create);
  factory.Register(MatPropertyType::OrthotropicThermalExpansion, &OrthotropicThermalExpansion::Create);
  factory.Register(MatPropertyType::OrthotropicInstantaneousThermalExpansion,
                   &OrthotropicInstantaneousThermalExpansion::Create);
  factory.Register(MatPropertyType::IsotropicThermalConductivity, &IsotropicThermalConductivity::Create);
  factory.Register(MatPropertyType::OrthotropicThermalConductivity,
                   &OrthotropicThermalConductivity::Create);
  factory.Register(MatPropertyType::SpecificHeatCp, &SpecificHeatCp::Create);
  factory.Register(MatPropertyType::SpecificHeatCv, &SpecificHeatCv::Create);
  factory.Register(MatPropertyType::SpecificHeatRho0Cp, &SpecificHeatRho0Cp::Create);
  factory.Register(MatPropertyType::DynamicViscosity, &DynamicViscosity::Create);
  factory.Register(MatPropertyType::KinematicViscosity, &KinematicViscosity::Create);
  factory.Register(MatPropertyType::SpecificGasConstant, &SpecificGasConstant::Create);
  factory.Register(MatPropertyType::LemalarPrandtlNumber, &LemalarPrandtlNumber::Create);
  factory.Register(MatPropertyType::TurbulentPrandtlNumber, &TurbulentPrandtlNumber::Create);
  factory.Register(MatPropertyType::JWL, &JWL::Create);
  factory.Register(MatPropertyType::ALE, &ALE::Create);
  factory.Register(MatPropertyType::LocalCoordinates, &LocalCoordinates::Create);
}

// Nothing here calls the two functions directly: their addresses go to this namespace-scope
// object, whose construction hands them over, with initTypes first and addProducers second.
// Everything in this file has internal linkage, so no other source can name the object or the
// functions. If the file is linked from a static library, a linker that pulls in objects only to
// resolve symbols has no reason to take this one, and the family would then not register.
const matApp::FamilyRegistrar family(70, {&initTypes, &addProducers});

}  // namespace

}  // namespace kvMat
