/*
 * Registers a fixed number of float parameters, all unset at first, for two properties that share
 * one base. The concrete constructors choose the count, 7 or 6, and the base does the rest in its
 * own constructor, without a separate initialize() step.
 */
#include "MatPropShapeMemory.h"

#include <cstring>

namespace kvMat {

KV_MAT_PROPERTY_SOURCE(ShapeMemoryEffect, "kvMat::ShapeMemoryEffect")
KV_MAT_PROPERTY_SOURCE(SuperElasticity, "kvMat::SuperElasticity")

ShapeMemoryBase::ShapeMemoryBase(MatPropertyType type, const char* name, int count, matApp::PropertyData& rows)
    : _iCount(count) {
  _uiCategory = 13;
  _eMatPropType = type;
  _eCellType = Group;
  _pcName = name;
  _pcTooltip = name;
  _propSeparator.setCellTypeNoEvent(Group);
  // The count must not exceed 7, the size of _values.
  for (int i = 0; i < _iCount; ++i) {
    _values[i].setValueNoEvent(unsetValue());
    _values[i].setContainer(this);
    _values[i].setMatPropType(MatPropertyType(2001));
    _values[i].setCellTypeNoEvent(Float);
    rows.addProperty(this, name, nullptr, &_values[i], MatPropertyType(2001), matApp::Prop_None);
  }
}

SeparatorVariantType ShapeMemoryBase::getPropertyCellType(kvUnit::kvQuantity, const char* subName) const {
  if (subName && std::strcmp(subName, _pcName) != 0) return SeparatorVariantType(0);
  return getSeparatorCellType();
}

void ShapeMemoryBase::deepCopy(const MyMaterialProperty& other) {
  if (&other == this) return;
  if (const auto* o = dynamic_cast<const ShapeMemoryBase*>(&other))
    for (int i = 0; i < _iCount && i < o->_iCount; ++i) _values[i] = o->_values[i];
  MyMaterialProperty::deepCopy(other);
}

ShapeMemoryEffect::ShapeMemoryEffect()
    : ShapeMemoryBase(MatPropertyType::ShapeMemoryEffect, "Shape Memory Effect", 7, propertyData2) {}
SuperElasticity::SuperElasticity() : ShapeMemoryBase(MatPropertyType::SuperElasticity, "Super Elasticity", 6, propertyData2) {}

}  // namespace kvMat
