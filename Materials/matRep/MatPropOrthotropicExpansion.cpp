#include "MatPropOrthotropicExpansion.h"

#include <array>
#include <cmath>
#include <cstring>

#include "Console.h"
#include "EditorCoreData.h"
#include "MyMaterial.h"
#include "PerTemperature.h"
#include "Temperature.h"
#include "UnitsHub.h"

namespace kvMat {

namespace {
constexpr kvUnit::kvQuantity qTemperature = kvUnit::kvQuantity(8), qExpansivity = kvUnit::kvQuantity(165);
}

const char* OrthotropicExpansionForm::sCTEX = "Coefficient of Thermal Expansion X direction";
const char* OrthotropicExpansionForm::sCTEY = "Coefficient of Thermal Expansion Y direction";
const char* OrthotropicExpansionForm::sCTEZ = "Coefficient of Thermal Expansion Z direction";

OrthotropicExpansionForm::OrthotropicExpansionForm(bool secant, const double values[4],
                                                   const kvUnit::UnitType units[4])
    : _secant(secant) {
  for (int i = 0; i < 4; ++i) {
    _dInitial[i] = values[i];
    _eInitialUnit[i] = units[i];
  }
}

OrthotropicExpansionForm::~OrthotropicExpansionForm() {
  for (const char* n : _vecUnitNames) delete[] n;
  delete _pcUnit;
}

void OrthotropicExpansionForm::initialize() {
  _uiCategory = 1;
  _eMatPropType = _secant ? MatPropertyType::OrthotropicThermalExpansion
                          : MatPropertyType::OrthotropicInstantaneousThermalExpansion;
  _eCellType = Group;
  _pcName = _secant ? "Orthotropic Thermal Expansion" : "Orthotropic Instantaneous Thermal Expansion";
  _pcTooltip = _pcName;
  matApp::PropertyData& table = rows();
  _propSeparator.setValueNoEvent(_dDefaultValue);
  _propSeparator.setContainer(this);
  _propSeparator.setMatPropType(_eMatPropType);
  _propSeparator.setCellTypeNoEvent(Group);
  table.addProperty(this, _pcName, nullptr, &_propSeparator, _eMatPropType, matApp::Prop_None);
  _propSuppress.setValueNoEvent(false);
  _propSuppress.setContainer(this);
  _propSuppress.setMatPropType(_eMatPropType);
  _propSuppress.setCellTypeNoEvent(Checkbox);
  table.addProperty(this, _pcName, nullptr, &_propSuppress, _eMatPropType, matApp::Prop_Suppression);
  for (const char* n : _vecUnitNames) delete[] n;
  delete _pcUnit;
  _pcUnit = new kvUnit::Utilities::PerTemperature;
  _vecUnitNames = _pcUnit->getUnitEnums();
  const char* names[3] = {sCTEX, sCTEY, sCTEZ};
  for (int i = 0; i < 3; ++i) {
    _slots[i].name = names[i];
    _slots[i].quantity = qExpansivity;
    _slots[i].dbQuantity = kvUnit::kvQuantity(171 + i);
    _slots[i].unitClass = _pcUnit;
    _slots[i].setup(this, table, _dInitial[i], _eInitialUnit[i], &_vecUnitNames);
  }
  if (_secant) {
    _slots[3].name = "Reference Temperature";
    _slots[3].quantity = _slots[3].dbQuantity = qTemperature;
    _slots[3].unitClass = _pcTempUnit;
    _slots[3].setup(this, table, _dInitial[3], _eInitialUnit[3], &_vecTempUnitNames);
  }
  initGphEditor();
}

void OrthotropicExpansionForm::initGphEditor() {
  for (int i = 0; i < 3; ++i)
    setSubTable(_slots[i].name,
                createThermalExpansionEditorTableData(_slots[i].value.getValue(), _slots[i].selectedUnit()));
}

int OrthotropicExpansionForm::slotOf(const char* subName) const {
  if (!subName) return -1;
  for (int i = 0; i < count(); ++i)
    if (std::strcmp(subName, _slots[i].name) == 0) return i;
  return -1;
}

bool OrthotropicExpansionForm::getPropertyValueByName(const char* subName,
                                                      SeparatorVariantType& cellType, double& value,
                                                      std::vector<double>&, std::vector<double>&) {
  const int i = slotOf(subName);
  if (i < 0) return false;
  cellType = _slots[i].value.getCellType();
  value = _slots[i].current();
  return true;
}

SeparatorVariantType OrthotropicExpansionForm::getPropertyCellType(kvUnit::kvQuantity quantity,
                                                                   const char* subName) const {
  const int q = int(quantity) - 171;
  if (!_secant && q >= 0 && q < 3) return _slots[q].value.getCellType();
  if (!subName || std::strcmp(subName, _pcName) == 0) return getSeparatorCellType();
  const int i = slotOf(subName);
  return i >= 0 && i < 3 ? _slots[i].value.getCellType() : SeparatorVariantType(0);
}

void OrthotropicExpansionForm::deepCopy(const MyMaterialProperty& other) {
  if (&other == this) return;
  if (const auto* o = dynamic_cast<const OrthotropicExpansionForm*>(&other))
    for (int i = 0; i < count() && i < o->count(); ++i) _slots[i].copyFrom(o->_slots[i]);
  MyMaterialProperty::deepCopy(other);
}

Interface::eKVObjectState OrthotropicExpansionForm::checkInputs() {
  for (int i = 0; i < count(); ++i) {
    const double v = _slots[i].value.getValue();
    if (_slots[i].value.getCellType() != Float) return Interface::Error;
    if (isUnset(v)) return Interface::Undefined;
    if (!std::isfinite(v)) return Interface::Error;
  }
  return Interface::Valid;
}

bool OrthotropicExpansionForm::changePropertyAspect(kvUnit::kvQuantity, const char* subName,
                                                    kvGph::TableChangePropAspect aspect,
                                                    SeparatorVariantType, double value,
                                                    kvUnit::UnitType unit) {
  const int i = slotOf(subName);
  if (i < 0) return _secant && subName && std::strcmp(subName, _pcName) != 0;
  _bTableSync = false;
  bool done = true;
  switch (int(aspect)) {
    case 2: _slots[i].value.setValueNoEvent(value); break;
    case 3:
      if (_slots[i].isUnitListed(unit))
        _slots[i].unit.setValue(long(_slots[i].unitClass->GetEnumIndex(unit)));
      else
        done = false;
      break;
    default: done = false;
  }
  _bTableSync = true;
  return done;
}

void OrthotropicExpansionForm::setPropertyValueUnit(kvUnit::kvQuantity quantity, double value,
                                                    kvUnit::UnitType unit) {
  for (int i = 0; i < count(); ++i)
    if (_slots[i].dbQuantity == quantity) _slots[i].assign(value, unit);
}

void OrthotropicExpansionForm::onChanged(const matApp::Property* changed) {
  if (changed == &_propSuppress && !_propSuppress.getValue()) {
    if (!_pcParentMat) return;
    _pcParentMat->checkMutualExclusion(_eMatPropType);
  }
  for (int i = 0; i < count(); ++i) {
    ParameterSlot& s = _slots[i];
    kvGph::EditorCoreData* table = i < 3 ? getCoreTableData(s.name) : nullptr;
    if (changed == &s.value && _bTableSync && table && table->getTable() && table->rowCount() > 0)
      table->setDataByRowColumn(0, 1, s.value.getValue());
    else if (changed == &s.unit)
      onUnitsChanged(changed, s.value, s.unit, s.unitClass, _bTableSync ? table : nullptr, i < 3 ? 1 : -1);
  }
  MyMaterialProperty::onChanged(changed);
}

void OrthotropicExpansionForm::savePropertyMatDB(QDomDocument& doc, QDomElement& element,
                                                 ParameterIdMap& ids, unsigned& countIds) {
  if (getSeparatorCellType() != Group) return;
  QDomElement data = doc.createElement("Data");
  data.setAttribute("format", "string");
  data.appendChild(doc.createTextNode("-"));
  element.appendChild(data);
  for (int i = 0; i < count(); ++i)
    saveMetaPropParameter(doc, element, _slots[i].dbQuantity, _slots[i].value.getValue(),
                          _slots[i].selectedUnit(), ids, countIds);
}

void OrthotropicExpansionForm::resumePropertyMatDB(int, const QDomDocument& doc,
                                                   const QDomElement& element) {
  // Every parameter is read before any is applied.
  double values[4];
  kvUnit::UnitType units[4];
  bool found[4] = {false, false, false, false};
  for (QDomElement p = element.firstChildElement("ParameterValue"); !p.isNull();
       p = p.nextSiblingElement("ParameterValue")) {
    bool ok = false;
    const int quantity = p.attribute("type").toInt(&ok);
    int i = -1;
    for (int k = 0; k < count(); ++k)
      if (ok && int(_slots[k].dbQuantity) == quantity) i = k;
    if (i < 0) continue;
    QDomElement d = p.firstChildElement("Data");
    const double v = readDbNumber(d.text(), &ok);
    const kvUnit::UnitType u = getUnitFromMatDB(doc, p.attribute("parameter"));
    if (d.attribute("format").toLower() != "float" || !ok || u == kvUnit::UNIT_NONE ||
        !_slots[i].isUnitListed(u)) {
      Viraz::MsgConsoleSingleton::Instance().Warning(
          "Warning: material database: property \"%s\": the %s is not a number in one of its "
          "units; the property is left as it was.\n",
          _pcName, _slots[i].name);
      return;
    }
    values[i] = v;
    units[i] = u;
    found[i] = true;
  }
  for (int i = 0; i < count(); ++i)
    if (found[i]) _slots[i].assign(values[i], units[i]);
}

bool OrthotropicExpansionForm::writeToAbaqus(std::ofstream& out, const MaterialWriterDS& data) {
  double zero = 0;
  if (_secant) {
    zero = _slots[3].current();
    if (!ScalarProperty::usable(zero)) return writerError(data, *this, "the reference temperature is not set");
  } else {
    zero = kvUnit::UnitsHub::_pcSingleton ? kvUnit::UnitsHub::_pcSingleton->getZeroRefTemp() : 0.0;
  }
  double a[3];
  for (int i = 0; i < 3; ++i) {
    a[i] = _slots[i].current();
    if (_slots[i].value.getCellType() != Float || !ScalarProperty::usable(a[i]))
      return writerError(data, *this, std::string("the ") + _slots[i].name + " is not a set constant");
  }
  out << abaKeywordIndent << "*Expansion, Type=ORTHO, Zero=" << deckNumber(zero) << "\n";
  out << abaDataIndent << deckNumber(a[0]) << ", " << deckNumber(a[1]) << ", " << deckNumber(a[2]) << "\n";
  out.flush();
  return true;
}

// ---- the two classes

namespace {
const double unsetValues[4] = {unsetValue(), unsetValue(), unsetValue(), unsetValue()};
const kvUnit::UnitType noUnits[4] = {kvUnit::UNIT_NONE, kvUnit::UNIT_NONE, kvUnit::UNIT_NONE,
                                     kvUnit::UNIT_NONE};
}  // namespace

KV_MAT_PROPERTY_SOURCE(OrthotropicThermalExpansion, "kvMat::OrthotropicThermalExpansion")

OrthotropicThermalExpansion::OrthotropicThermalExpansion()
    : OrthotropicExpansionForm(true, unsetValues, noUnits) {
  initialize();
}

OrthotropicThermalExpansion::OrthotropicThermalExpansion(double x, kvUnit::UnitType unitX, double y,
                                                         kvUnit::UnitType unitY, double z,
                                                         kvUnit::UnitType unitZ, double reference,
                                                         kvUnit::UnitType referenceUnit)
    : OrthotropicExpansionForm(true, std::array<double, 4>{x, y, z, reference}.data(),
                               std::array<kvUnit::UnitType, 4>{unitX, unitY, unitZ, referenceUnit}.data()) {
  initialize();
}

KV_MAT_PROPERTY_SOURCE(OrthotropicInstantaneousThermalExpansion,
                       "kvMat::OrthotropicInstantaneousThermalExpansion")

OrthotropicInstantaneousThermalExpansion::OrthotropicInstantaneousThermalExpansion()
    : OrthotropicExpansionForm(false, unsetValues, noUnits) {
  initialize();
}

OrthotropicInstantaneousThermalExpansion::OrthotropicInstantaneousThermalExpansion(
    double x, kvUnit::UnitType unitX, double y, kvUnit::UnitType unitY, double z, kvUnit::UnitType unitZ)
    : OrthotropicExpansionForm(false, std::array<double, 4>{x, y, z, unsetValue()}.data(),
                               std::array<kvUnit::UnitType, 4>{unitX, unitY, unitZ, kvUnit::UNIT_NONE}.data()) {
  initialize();
}

}  // namespace kvMat
