/*
 * Keeps four dimensionless constants for one failure criterion, and two further criteria that are
 * mere markers. In the first class an index ties together a name, a stored value and a database
 * number, and lookup, editing, saving and assignment all go through it. The marker classes share a
 * base that sets up the heading data and answers questions about the cell type.
 */
#include "MatPropFailureConstants.h"

#include <cstring>

namespace kvMat {

KV_MAT_PROPERTY_SOURCE(LaRc0304Constants, "kvMat::LaRc0304Constants")
KV_MAT_PROPERTY_SOURCE(TsaiWuConstants, "kvMat::TsaiWuConstants")
KV_MAT_PROPERTY_SOURCE(PuckConstants, "kvMat::PuckConstants")

const char* LaRc0304Constants::sNames[Count] = {"Fracture Toughness Ratio", "Longitudinal Friction Coefficient",
                                                "Transverse Friction Coefficient", "Fracture Angle Under Compression"};

LaRc0304Constants::LaRc0304Constants() : LaRc0304Constants(unsetValue(), unsetValue(), unsetValue(), unsetValue()) {}

LaRc0304Constants::LaRc0304Constants(double toughnessRatio, double longitudinalFriction, double transverseFriction,
                                     double fractureAngle)
    : _dInitial{toughnessRatio, longitudinalFriction, transverseFriction, fractureAngle} {
  initialize();
}

// Registers the heading, the suppression box and the constants in that order, and loads the
// constants from _dInitial, so running it again restores the constructor's values.
void LaRc0304Constants::initialize() {
  _uiCategory = 9;
  _eMatPropType = MatPropertyType::LaRc0304Constants;
  _eCellType = Group;
  _pcName = "LaRc0304 Constants";
  _pcTooltip = _pcName;
  _propSeparator.setValueNoEvent(0.0);
  _propSeparator.setContainer(this);
  _propSeparator.setMatPropType(_eMatPropType);
  _propSeparator.setCellTypeNoEvent(Group);
  propertyData2.addProperty(this, _pcName, nullptr, &_propSeparator, _eMatPropType, matApp::Prop_None);
  _propSuppress.setValueNoEvent(false);
  _propSuppress.setContainer(this);
  _propSuppress.setMatPropType(_eMatPropType);
  _propSuppress.setCellTypeNoEvent(Checkbox);
  propertyData2.addProperty(this, _pcName, nullptr, &_propSuppress, _eMatPropType, matApp::Prop_Suppression);
  // The name, the value and the initial value are taken at the same index, so sNames and the
  // constructor's argument order must stay in step.
  for (int i = 0; i < Count; ++i) {
    _values[i].setValueNoEvent(_dInitial[i]);
    _values[i].setContainer(this);
    _values[i].setMatPropType(MatPropertyType(2001));
    _values[i].setCellTypeNoEvent(Float);
    propertyData2.addProperty(this, sNames[i], nullptr, &_values[i], MatPropertyType(2001), matApp::Prop_None);
  }
}

// Answers for the heading only, asked for by null or by its own name. The names of the constants
// give 0 here, although getPropertyValueByName reports Float for them.
SeparatorVariantType LaRc0304Constants::getPropertyCellType(kvUnit::kvQuantity, const char* subName) const {
  if (subName && std::strcmp(subName, _pcName) != 0) return SeparatorVariantType(0);
  return getSeparatorCellType();
}

bool LaRc0304Constants::getPropertyValueByName(const char* subName, SeparatorVariantType& cellType, double& value,
                                               std::vector<double>&, std::vector<double>&) {
  if (!subName) return false;
  // Set before the name is searched, so cellType is Float even when the result is false for an
  // unknown name. A null name leaves it untouched.
  cellType = Float;
  for (int i = 0; i < Count; ++i)
    if (std::strcmp(subName, sNames[i]) == 0) {
      value = _values[i].getValue();
      return true;
    }
  return false;
}

// For the heading and for a constant alike, aspect 1 sets the cell type and 2 the number; other
// aspects give false. The unit is ignored because the constants have none.
bool LaRc0304Constants::changePropertyAspect(kvUnit::kvQuantity quantity, const char* subName,
                                             kvGph::TableChangePropAspect aspect, SeparatorVariantType cellType,
                                             double value, kvUnit::UnitType) {
  if (int(quantity) == 8) return false;
  // Switched off for the length of the edit and on again at the end. The early return for quantity
  // 8 comes before this line, so it cannot leave the flag off.
  _bTableSync = false;
  bool result = true;
  const int a = int(aspect);
  if (!subName || std::strcmp(subName, _pcName) == 0) {
    if (a == 1) setSeperatorCellType(cellType);
    else if (a == 2) _propSeparator.setValue(value);
    else result = false;
  } else {
    for (int i = 0; i < Count; ++i)
      if (std::strcmp(subName, sNames[i]) == 0) {
        if (a == 1) _values[i].setCellType(cellType);
        else if (a == 2) _values[i].setValueNoEvent(value);
        else result = false;
      }
  }
  _bTableSync = true;
  return result;
}

void LaRc0304Constants::setPropertyValueUnit(kvUnit::kvQuantity quantity, double value, kvUnit::UnitType) {
  // Numbers 344 to 347 map to the indices 0 to 3: 346 sets the third constant. The range test
  // keeps other quantities from indexing outside the array.
  const int i = int(quantity) - 344;
  if (i >= 0 && i < Count) _values[i].setValueNoEvent(value);
}

void LaRc0304Constants::savePropertyMatDB(QDomDocument& doc, QDomElement& element, ParameterIdMap& ids,
                                          unsigned& count) {
  // The constants are written whatever cell type the heading was given: the heading holds no
  // value, and a file without them would lose what the user entered.
  QDomElement data = doc.createElement("Data");
  data.setAttribute("format", "string");
  data.appendChild(doc.createTextNode("-"));
  element.appendChild(data);
  // Uses the same base number, 344, as setPropertyValueUnit, so a saved constant can be matched to
  // its index again.
  for (int i = 0; i < Count; ++i)
    saveMetaPropParameter(doc, element, kvUnit::kvQuantity(344 + i), _values[i].getValue(), kvUnit::UNIT_DIMENSIONLESS,
                          ids, count);
}

// The constants are taken over only from an object of the same class. The base part is copied in
// either case, and copying onto itself is a no-op.
void LaRc0304Constants::deepCopy(const MyMaterialProperty& other) {
  if (&other == this) return;
  if (const auto* o = dynamic_cast<const LaRc0304Constants*>(&other))
    for (int i = 0; i < Count; ++i) _values[i] = o->_values[i];
  MyMaterialProperty::deepCopy(other);
}

// The derived classes differ only in the type and name they pass. The name pointer is stored as
// given, so it must outlive the object, as a string literal does.
ParameterlessCriterion::ParameterlessCriterion(MatPropertyType type, const char* name) {
  _uiCategory = 9;
  _eMatPropType = type;
  _eCellType = Table;
  _pcName = name;
  _pcTooltip = name;
  _propSeparator.setCellTypeNoEvent(Table);
}

// Reports Table for the heading whatever the separator holds at the moment, unlike the class
// above, which asks the separator.
SeparatorVariantType ParameterlessCriterion::getPropertyCellType(kvUnit::kvQuantity, const char* subName) const {
  if (subName && std::strcmp(subName, _pcName) != 0) return SeparatorVariantType(0);
  return Table;
}

TsaiWuConstants::TsaiWuConstants() : ParameterlessCriterion(MatPropertyType::TsaiWuConstants, "Tsai-Wu Constants") {}
PuckConstants::PuckConstants() : ParameterlessCriterion(MatPropertyType::PuckConstants, "Puck Constants") {}

}  // namespace kvMat
