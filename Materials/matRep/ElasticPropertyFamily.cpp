// The elastic and strength property classes and the library materials register as one family.

#include "MatApplication.h"
#include "MatLibrary.h"
#include "MatPropFatigue.h"
#include "MatPropIsotropicElasticity.h"
#include "MatPropOrthotropicElasticity.h"
#include "MatPropStrength.h"
#include "MaterialPropertyFactory.h"

namespace kvMat {

namespace {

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
}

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
  registerLibraryMaterials();
}

const matApp::FamilyRegistrar family(71, {&initTypes, &addProducers});

}  // namespace

}  // namespace kvMat
