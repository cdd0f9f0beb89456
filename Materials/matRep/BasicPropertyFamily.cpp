// The basic, thermal and fluid property classes register as one family.

#include "MatApplication.h"
#include "MatPropDensity.h"
#include "MatPropIsotropicExpansion.h"
#include "MaterialPropertyFactory.h"

namespace kvMat {

namespace {

void initTypes() {
  Density::init();
  IsotropicThermalExpansion::init();
  IsotropicInstantaneousThermalExpansion::init();
}

void addProducers(MaterialPropertyFactory& factory) {
  factory.Register(MatPropertyType::Density, &Density::Create);
  factory.Register(MatPropertyType::IsotropicThermalExpansion, &IsotropicThermalExpansion::Create);
  factory.Register(MatPropertyType::IsotropicInstantaneousThermalExpansion,
                   &IsotropicInstantaneousThermalExpansion::Create);
}

const matApp::FamilyRegistrar family(70, {&initTypes, &addProducers});

}  // namespace

}  // namespace kvMat
