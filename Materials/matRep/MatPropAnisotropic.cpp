#include "MatPropAnisotropic.h"

#include <cstring>

#include "MyMaterial.h"
#include "UnitsHub.h"

namespace kvMat {

KV_MAT_PROPERTY_SOURCE(AnisotropicElasticity, "kvMat::AnisotropicElasticity")

AnisotropicElasticity::AnisotropicElasticity() : AnisotropicElasticity({}, kvUnit::UNIT_NONE) {}

AnisotropicElasticity::AnisotropicElasticity(const std::vector<std::vector<double>>& stiffness, kvUnit::UnitType unit)
    : _stiffness(stiffness) {
  _eDefaultUnit = unit == kvUnit::UNIT_NONE && kvUnit::UnitsHub::_pcSingleton
                      ? kvUnit::UnitsHub::_pcSingleton->getDefaultUnitType(kvUnit::kvQuantity(13))
                      : unit;
  initialize();
}

void AnisotropicElasticity::initialize() {
  _uiCategory = 2;
  _eMatPropType = MatPropertyType::AnisotropicElasticity;
  _eCellType = Table;
  _pcName = "Anisotropic Elasticity";
  _pcTooltip = _pcName;
  _propSeparator.setValueNoEvent(0.0);
  _propSeparator.setContainer(this);
  _propSeparator.setMatPropType(_eMatPropType);
  _propSeparator.setCellTypeNoEvent(Table);
  propertyData2.addProperty(this, _pcName, nullptr, &_propSeparator, _eMatPropType, matApp::Prop_None);
  _propSuppress.setValueNoEvent(false);
  _propSuppress.setContainer(this);
  _propSuppress.setMatPropType(_eMatPropType);
  _propSuppress.setCellTypeNoEvent(Checkbox);
  propertyData2.addProperty(this, _pcName, nullptr, &_propSuppress, _eMatPropType, matApp::Prop_Suppression);
}

SeparatorVariantType AnisotropicElasticity::getPropertyCellType(kvUnit::kvQuantity, const char* subName) const {
  if (!subName || std::strcmp(subName, _pcName) == 0) return getSeparatorCellType();
  return SeparatorVariantType(0);
}

bool AnisotropicElasticity::changePropertyAspect(kvUnit::kvQuantity quantity, const char* subName,
                                                 kvGph::TableChangePropAspect aspect, SeparatorVariantType cellType,
                                                 double, kvUnit::UnitType) {
  if (int(quantity) == 8) return false;
  _bTableSync = false;
  bool result = true;
  if (!subName || std::strcmp(subName, _pcName) == 0) {
    if (int(aspect) == 1) setSeperatorCellType(cellType);
    else result = false;
  }
  _bTableSync = true;
  return result;
}

void AnisotropicElasticity::deepCopy(const MyMaterialProperty& other) {
  if (&other == this) return;
  // A copy keeps the matrix and its unit.
  if (const auto* o = dynamic_cast<const AnisotropicElasticity*>(&other)) {
    _stiffness = o->_stiffness;
    _eDefaultUnit = o->_eDefaultUnit;
  }
  MyMaterialProperty::deepCopy(other);
}

void AnisotropicElasticity::onChanged(const matApp::Property* changed) {
  if (changed == &_propSuppress && !_propSuppress.getValue()) {
    if (!_pcParentMat) return;
    _pcParentMat->checkMutualExclusion(_eMatPropType);
  }
  MyMaterialProperty::onChanged(changed);
}

}  // namespace kvMat
