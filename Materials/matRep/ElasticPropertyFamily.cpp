// The elastic and strength property classes and the library materials register as one family.

#include "MatApplication.h"
#include "MatLibrary.h"
#include "MatPropAnisotropic.h"
#include "MatPropCompositeTsaiWu.h"
#include "MatPropFailureConstants.h"
#include "MatPropFatigue.h"
#include "MatPropIsotropicElasticity.h"
#include "MatPropOrthotropicElasticity.h"
#include "MatPropOrthotropicLimits.h"
#include "MatPropShapeMemory.h"
#include "MatPropStrength.h"
#include "MatPropTestData.h"
#include "MatPropTestDataGroup.h"
#include "MaterialPropertyFactory.h"

namespace kvMat {

namespace {

// Application::initTypes2 calls this through the family entry during start-up, after the
// framework's base and value classes are registered. The order of the calls matters where one
// class is the parent of another: BaseClass::initSubclass looks a parent up by name when it is
// called, so a class that registers through it needs its parent registered first. A parent in
// another family needs that family to have a number below 71.
void initTypes() {
  AlternatingStressMeanStress::init();
  AlternatingStressRRatio::init();
  StrainLifeParameters::init();
  TensileYieldStrength::init();
  CompressiveYieldStrength::init();
  TensileUltimateStrength::init();
  CompressiveUltimateStrength::init();
  IsotropicElasticity::init();
  OrthotropicElasticity::init();
  AnisotropicElasticity::init();
  AnisotropicFabric::init();
  OrthotropicStressLimits::init();
  OrthotropicStrainLimits::init();
  TsaiWuConstants::init();
  PuckConstants::init();
  LaRc0304Constants::init();
  CompositeTsaiWu::init();
  ShapeMemoryEffect::init();
  SuperElasticity::init();
  // The material factory is asked for library materials without the property factory having
  // been made first: the library registers with the types.
  registerLibraryMaterials();
  // TestDataBase, and TestDataGroupBase further down, have no entry in addProducers: this family
  // gives them a type without giving the property factory a way to make them.
  TestDataBase::init();
  UniaxialTestData::init();
  BiaxialTestData::init();
  ShearTestData::init();
  VolumetricTestData::init();
  UniaxialCompressionTestData::init();
  UniaxialTensionTestData::init();
  SimpleShearTestData::init();
  PBTestData::init();
  TestDataGroupBase::init();
  UniaxialPlasticStrainTestData::init();
  ViscoShearTestData::init();
  ViscoBulkTestData::init();
}

// Ties each MatPropertyType to the Create function of its class, so that the factory can make a
// property from the type value alone. This list is separate from initTypes, and an entry in one
// does not imply the other: a new class that the factory has to make needs a line in both.
void addProducers(MaterialPropertyFactory& factory) {
  factory.Register(MatPropertyType::AlternatingStressMeanStress, &AlternatingStressMeanStress::Create);
  factory.Register(MatPropertyType::AlternatingStressRRatio, &AlternatingStressRRatio::Create);
  factory.Register(MatPropertyType::StrainLifeParameters, &StrainLifeParameters::Create);
  factory.Register(MatPropertyType::TensileYieldStrength, &TensileYieldStrength::Create);
  factory.Register(MatPropertyType::CompressiveYieldStrength, &CompressiveYieldStrength::Create);
  factory.Register(MatPropertyType::TensileUltimateStrength, &TensileUltimateStrength::Create);
  factory.Register(MatPropertyType::CompressiveUltimateStrength, &CompressiveUltimateStrength::Create);
  factory.Register(MatPropertyType::IsotropicElasticity, &IsotropicElasticity::Create);
  factory.Register(MatPropertyType::OrthotropicElasticity, &OrthotropicElasticity::Create);
  factory.Register(MatPropertyType::UniaxialTestData, &UniaxialTestData::Create);
  factory.Register(MatPropertyType::BiaxialTestData, &BiaxialTestData::Create);
  factory.Register(MatPropertyType::ShearTestData, &ShearTestData::Create);
  factory.Register(MatPropertyType::SimpleShearTestData, &SimpleShearTestData::Create);
  factory.Register(MatPropertyType::UniaxialCompressionTestData, &UniaxialCompressionTestData::Create);
  factory.Register(MatPropertyType::UniaxialTensionTestData, &UniaxialTensionTestData::Create);
  factory.Register(MatPropertyType::VolumetricTestData, &VolumetricTestData::Create);
  // The key is the number 310 cast to the enum, so this producer is found only by a request that
  // carries the same value.
  factory.Register(MatPropertyType(310), &PBTestData::Create);
  factory.Register(MatPropertyType::UniaxialPlasticStrainTestData, &UniaxialPlasticStrainTestData::Create);
  factory.Register(MatPropertyType::ViscoShearTestData, &ViscoShearTestData::Create);
  factory.Register(MatPropertyType::ViscoBulkTestData, &ViscoBulkTestData::Create);
  // A material copy makes its properties through the factory: with a producer the anisotropic
  // matrix survives the copy of a library material into a project.
  factory.Register(MatPropertyType::AnisotropicElasticity, &AnisotropicElasticity::Create);
  factory.Register(MatPropertyType::AnisotropicFabric, &AnisotropicFabric::Create);
  factory.Register(MatPropertyType::OrthotropicStressLimits, &OrthotropicStressLimits::Create);
  factory.Register(MatPropertyType::OrthotropicStrainLimits, &OrthotropicStrainLimits::Create);
  factory.Register(MatPropertyType::TsaiWuConstants, &TsaiWuConstants::Create);
  factory.Register(MatPropertyType::PuckConstants, &PuckConstants::Create);
  factory.Register(MatPropertyType::LaRc0304Constants, &LaRc0304Constants::Create);
  factory.Register(MatPropertyType::CompositeTsaiWu, &CompositeTsaiWu::Create);
  factory.Register(MatPropertyType::ShapeMemoryEffect, &ShapeMemoryEffect::Create);
}

// Constructing this object at load time enters the family: the registrar stores the two function
// pointers in the application's family map, and neither function runs yet. The map is walked by
// ascending number, so these types register after those of a family 70 and before those of a
// family 72. The number has to be unique, since a later registration under 71 would replace this
// entry.
const matApp::FamilyRegistrar family(71, {&initTypes, &addProducers});

}  // namespace

}  // namespace kvMat
