/*
 * Keeps nine directional limits in an array of slots and serves both the stress and the strain
 * variant from one implementation. The concrete constructors pass their type, name, first database
 * quantity and row table to the base, then call initialize(), which builds the rows through
 * setup(). After that a limit is found either by its name in sLimitNames or by its quantity minus
 * the first one, and both lead to the same slot index.
 */
#include "MatPropOrthotropicLimits.h"

#include <cstring>

#include "Pressure.h"
#include "UnitsHub.h"

namespace kvMat {

KV_MAT_PROPERTY_SOURCE(OrthotropicStressLimits, "kvMat::OrthotropicStressLimits")
KV_MAT_PROPERTY_SOURCE(OrthotropicStrainLimits, "kvMat::OrthotropicStrainLimits")

const char* OrthotropicLimits::sLimitNames[Count] = {
    "Tensile X direction",     "Tensile Y direction",     "Tensile Z direction",
    "Compressive X direction", "Compressive Y direction", "Compressive Z direction",
    "Shear XY",                "Shear YZ",                "Shear XZ"};

// Stores only what tells the two classes apart. The rows are not built here, because a virtual
// initialize() called at this stage would not reach the override of the concrete class.
OrthotropicLimits::OrthotropicLimits(MatPropertyType type, const char* name, int firstQuantity, bool stress,
                                     matApp::PropertyData& rows)
    : _bStress(stress), _iFirstQuantity(firstQuantity), _pRows(&rows) {
  _eMatPropType = type;
  _pcName = name;
}

OrthotropicStressLimits::OrthotropicStressLimits()
    : OrthotropicLimits(MatPropertyType::OrthotropicStressLimits, "Orthotropic Stress Limits", 349, true, propertyData2) {
  initialize();
}

OrthotropicStrainLimits::OrthotropicStrainLimits()
    : OrthotropicLimits(MatPropertyType::OrthotropicStrainLimits, "Orthotropic Strain Limits", 358, false, propertyData2) {
  initialize();
}

void OrthotropicLimits::setup() {
  _uiCategory = 9;
  _eCellType = Group;
  _pcTooltip = _pcName;
  _propSeparator.setValueNoEvent(0.0);
  _propSeparator.setContainer(this);
  _propSeparator.setMatPropType(_eMatPropType);
  _propSeparator.setCellTypeNoEvent(Group);
  _pRows->addProperty(this, _pcName, nullptr, &_propSeparator, _eMatPropType, matApp::Prop_None);
  _propSuppress.setValueNoEvent(false);
  _propSuppress.setContainer(this);
  _propSuppress.setMatPropType(_eMatPropType);
  _propSuppress.setCellTypeNoEvent(Checkbox);
  _pRows->addProperty(this, _pcName, nullptr, &_propSuppress, _eMatPropType, matApp::Prop_Suppression);
  for (int i = 0; i < Count; ++i) {
    ParameterSlot& s = _slots[i];
    s.name = sLimitNames[i];
    s.quantity = kvUnit::kvQuantity(13);
    // Quantities run on from the first one in the order of sLimitNames: Shear XY, index 6, becomes
    // 355 for stresses and 364 for strains. Reordering the names would therefore change what a
    // stored record means.
    s.dbQuantity = kvUnit::kvQuantity(_iFirstQuantity + i);
    s.unitClass = _bStress ? _pcPressureUnit : nullptr;
    s.setup(this, *_pRows, unsetValue(), kvUnit::UNIT_NONE, _bStress ? &_vecPressureUnitNames : nullptr);
  }
}

SeparatorVariantType OrthotropicLimits::getPropertyCellType(kvUnit::kvQuantity, const char* subName) const {
  // A null name stands for the property itself. The nine limit names get cell type 0 here, since
  // only the group row has a cell type to report.
  if (subName && std::strcmp(subName, _pcName) != 0) return SeparatorVariantType(0);
  return getSeparatorCellType();
}

bool OrthotropicLimits::getPropertyValueByName(const char* subName, SeparatorVariantType& cellType, double& value,
                                               std::vector<double>&, std::vector<double>&) {
  if (!subName) return false;
  // Set before the search, so the caller's cell type is overwritten even when the name is unknown
  // and the result is false.
  cellType = Float;
  for (int i = 0; i < Count; ++i)
    if (std::strcmp(subName, sLimitNames[i]) == 0) {
      value = _slots[i].current();
      return true;
    }
  return false;
}

bool OrthotropicLimits::changePropertyAspect(kvUnit::kvQuantity quantity, const char* subName,
                                             kvGph::TableChangePropAspect aspect, SeparatorVariantType cellType,
                                             double value, kvUnit::UnitType) {
  if (int(quantity) == 8 || !subName || std::strcmp(subName, _pcName) == 0) return false;
  // Cleared while the slots change and set again below; a new early return in between would leave
  // it cleared.
  _bTableSync = false;
  bool result = _bStress;  // a name the class does not hold
  for (int i = 0; i < Count; ++i)
    if (std::strcmp(subName, sLimitNames[i]) == 0) {
      result = true;
      if (int(aspect) == 1) _slots[i].value.setCellType(cellType);
      else if (int(aspect) == 2) _slots[i].value.setValueNoEvent(value);
      else result = false;
    }
  _bTableSync = true;
  return result;
}

void OrthotropicLimits::setPropertyValueUnit(kvUnit::kvQuantity quantity, double value, kvUnit::UnitType unit) {
  // The stress quantity 351 gives 351 - 349 = 2, Tensile Z. A quantity outside the nine is ignored
  // without a message.
  const int i = int(quantity) - _iFirstQuantity;
  if (i < 0 || i >= Count) return;
  // Strains have no unit choice, so whatever unit the caller passes is replaced.
  _slots[i].assign(value, _bStress ? unit : kvUnit::UNIT_DIMENSIONLESS);
}

void OrthotropicLimits::savePropertyMatDB(QDomDocument& doc, QDomElement& element, ParameterIdMap& ids,
                                          unsigned& count) {
  if (getSeparatorCellType() != Group) return;
  QDomElement data = doc.createElement("Data");
  data.setAttribute("format", "string");
  data.appendChild(doc.createTextNode("-"));
  element.appendChild(data);
  // All nine are written, unset ones too, each under its own quantity.
  for (ParameterSlot& s : _slots)
    saveMetaPropParameter(doc, element, s.dbQuantity, s.value.getValue(), s.selectedUnit(), ids, count);
}

void OrthotropicLimits::onChanged(const matApp::Property* changed) {
  for (ParameterSlot& s : _slots)
    if (s.unitClass && changed == &s.unit) onUnitsChanged(changed, s.value, s.unit, s.unitClass, nullptr, -1);
  MyMaterialProperty::onChanged(changed);
}

void OrthotropicLimits::deepCopy(const MyMaterialProperty& other) {
  if (&other == this) return;
  if (const auto* o = dynamic_cast<const OrthotropicLimits*>(&other))
    for (int i = 0; i < Count; ++i) _slots[i].copyFrom(o->_slots[i]);
  MyMaterialProperty::deepCopy(other);
}

}  // namespace kvMat
