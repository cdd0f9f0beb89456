#include "MatPropOrthotropicElasticity.h"

#include <charconv>
#include <cmath>
#include <cstring>

#include "Console.h"
#include "DeckUnits.h"
#include "MyMaterial.h"
#include "Pressure.h"
#include "UnitsHub.h"

namespace kvMat {

KV_MAT_PROPERTY_SOURCE(OrthotropicElasticity, "kvMat::OrthotropicElasticity")

const char* OrthotropicElasticity::sOrthotropicElasticity = "Orthotropic Elasticity";

namespace {

constexpr int invalidBit = 30;
struct Row {
  const char* name;
  int quantity;
  bool modulus;
};
const Row rows[OrthotropicElasticity::Count] = {
    {"Young's Modulus X direction", 308, true}, {"Young's Modulus Y direction", 309, true},
    {"Young's Modulus Z direction", 310, true}, {"Poisson's Ratio XY", 311, false},
    {"Poisson's Ratio YZ", 312, false},         {"Poisson's Ratio XZ", 313, false},
    {"Shear Modulus XY", 314, true},            {"Shear Modulus YZ", 315, true},
    {"Shear Modulus XZ", 316, true}};

int slotOf(int quantity) {
  for (int i = 0; i < OrthotropicElasticity::Count; ++i)
    if (rows[i].quantity == quantity) return i;
  return -1;
}

}  // namespace

OrthotropicElasticity::OrthotropicElasticity()
    : OrthotropicElasticity(unsetValue(), unsetValue(), unsetValue(), unsetValue(), unsetValue(), unsetValue(),
                            unsetValue(), unsetValue(), unsetValue(), kvUnit::UNIT_NONE, kvUnit::UNIT_NONE,
                            kvUnit::UNIT_NONE, kvUnit::UNIT_NONE, kvUnit::UNIT_NONE, kvUnit::UNIT_NONE) {}

OrthotropicElasticity::OrthotropicElasticity(double ex, double ey, double ez, double nuxy, double nuyz, double nuxz,
                                             double gxy, double gyz, double gxz, kvUnit::UnitType uex,
                                             kvUnit::UnitType uey, kvUnit::UnitType uez, kvUnit::UnitType ugxy,
                                             kvUnit::UnitType ugyz, kvUnit::UnitType ugxz) {
  const double v[Count] = {ex, ey, ez, nuxy, nuyz, nuxz, gxy, gyz, gxz};
  const kvUnit::UnitType u[Count] = {uex, uey, uez, kvUnit::UNIT_NONE, kvUnit::UNIT_NONE, kvUnit::UNIT_NONE,
                                     ugxy, ugyz, ugxz};
  for (int i = 0; i < Count; ++i) {
    _dInitial[i] = v[i];
    _eInitialUnit[i] = u[i];
  }
  initialize();
}

void OrthotropicElasticity::initialize() {
  _uiCategory = 2;
  _eMatPropType = MatPropertyType::OrthotropicElasticity;
  _eCellType = Group;
  _pcName = sOrthotropicElasticity;
  _pcTooltip = sOrthotropicElasticity;
  _propSeparator.setValueNoEvent(unsetValue());
  _propSeparator.setContainer(this);
  _propSeparator.setMatPropType(_eMatPropType);
  _propSeparator.setCellTypeNoEvent(Group);
  propertyData2.addProperty(this, _pcName, nullptr, &_propSeparator, _eMatPropType, matApp::Prop_None);
  _propSuppress.setValueNoEvent(false);
  _propSuppress.setContainer(this);
  _propSuppress.setMatPropType(_eMatPropType);
  _propSuppress.setCellTypeNoEvent(Checkbox);
  propertyData2.addProperty(this, _pcName, nullptr, &_propSuppress, _eMatPropType, matApp::Prop_Suppression);
  for (int i = 0; i < Count; ++i) {
    ParameterSlot& s = _slots[i];
    s.name = rows[i].name;
    s.quantity = kvUnit::kvQuantity(13);
    s.dbQuantity = kvUnit::kvQuantity(rows[i].quantity);
    s.unitClass = rows[i].modulus ? _pcPressureUnit : nullptr;
    s.setup(this, propertyData2, _dInitial[i], _eInitialUnit[i], rows[i].modulus ? &_vecPressureUnitNames : nullptr);
  }
  markAll();
}

bool OrthotropicElasticity::positiveDefinite(const double c[Count]) {
  for (int i = 0; i < Count; ++i)
    if (isUnset(c[i]) || !std::isfinite(c[i])) return false;
  for (int i : {EX, EY, EZ, GXY, GYZ, GXZ})
    if (!(c[i] > 0)) return false;
  const double e1 = c[EX], e2 = c[EY], e3 = c[EZ];
  const double n12 = c[NuXY], n23 = c[NuYZ], n13 = c[NuXZ];
  if (!(n12 * n12 < e1 / e2) || !(n23 * n23 < e2 / e3) || !(n13 * n13 < e1 / e3)) return false;
  const double n21 = n12 * e2 / e1, n32 = n23 * e3 / e2, n31 = n13 * e3 / e1;
  return 1.0 - n12 * n21 - n23 * n32 - n13 * n31 - 2.0 * n21 * n32 * n13 > 0.0;
}

std::array<std::string, OrthotropicElasticity::Count> OrthotropicElasticity::deckTexts(const double c[Count]) {
  std::array<std::string, Count> texts;
  double back[Count];
  for (int i = 0; i < Count; ++i) {
    texts[i] = DeckText::number(c[i]);
    const auto read = std::from_chars(texts[i].data(), texts[i].data() + texts[i].size(), back[i]);
    if (read.ec != std::errc()) back[i] = std::nan("");
  }
  if (positiveDefinite(back) || !positiveDefinite(c)) return texts;
  for (int i = 0; i < Count; ++i) texts[i] = DeckText::fullNumber(c[i]);
  return texts;
}

void OrthotropicElasticity::current(double c[Count]) const {
  for (int i = 0; i < Count; ++i) c[i] = _slots[i].current();
}

void OrthotropicElasticity::markAll() {
  double c[Count];
  current(c);
  // A modulus is marked when not above 0; the ratios when the set constants cannot form a
  // positive-definite compliance (judged once all nine are set).
  bool all = true;
  for (int i = 0; i < Count; ++i) all = all && !isUnset(c[i]);
  const bool pd = all && positiveDefinite(c);
  for (int i = 0; i < Count; ++i) {
    const double v = c[i];
    bool bad = false;
    if (!isUnset(v)) bad = rows[i].modulus ? !(v > 0) || !std::isfinite(v) : !std::isfinite(v) || (all && !pd);
    _slots[i].value.StatusBits.set(invalidBit, bad);
  }
}

void OrthotropicElasticity::onChanged(const matApp::Property* changed) {
  if (changed == &_propSuppress) {
    if (!_propSuppress.getValue()) {
      if (!_pcParentMat) return;
      _pcParentMat->checkMutualExclusion(_eMatPropType);
    }
  }
  for (ParameterSlot& s : _slots) {
    if (changed == &s.value) markAll();
    if (s.unitClass && changed == &s.unit) onUnitsChanged(changed, s.value, s.unit, s.unitClass, nullptr, -1);
  }
  MyMaterialProperty::onChanged(changed);
}

Interface::eKVObjectState OrthotropicElasticity::checkInputs() {
  for (ParameterSlot& s : _slots)
    if (s.value.getCellType() != Float) return Interface::Error;
  double c[Count];
  current(c);
  for (double v : c)
    if (isUnset(v)) return Interface::Undefined;
  return positiveDefinite(c) ? Interface::Valid : Interface::Error;
}

void OrthotropicElasticity::setPropertiesCellType(SeparatorVariantType cellType, bool notify) {
  for (int i = 0; i < GXZ; ++i) _slots[i].value.setCellTypeNoEvent(cellType);
  if (notify)
    _slots[GXZ].value.setCellType(cellType);
  else
    _slots[GXZ].value.setCellTypeNoEvent(cellType);
}

SeparatorVariantType OrthotropicElasticity::getPropertyCellType(kvUnit::kvQuantity quantity, const char*) const {
  if (int(quantity) == 8) return _slots[EX].value.getCellType();
  const int i = slotOf(int(quantity));
  return i < 0 ? SeparatorVariantType(0) : _slots[i].value.getCellType();
}

bool OrthotropicElasticity::getPropertyValueByName(const char* subName, SeparatorVariantType& cellType, double& value,
                                                   std::vector<double>&, std::vector<double>&) {
  if (!subName) return false;
  cellType = Float;
  for (int i = 0; i < Count; ++i)
    if (std::strcmp(subName, rows[i].name) == 0) {
      value = _slots[i].current();
      return true;
    }
  return false;
}

bool OrthotropicElasticity::changePropertyAspect(kvUnit::kvQuantity quantity, const char*,
                                                 kvGph::TableChangePropAspect aspect, SeparatorVariantType cellType,
                                                 double value, kvUnit::UnitType unit) {
  _bTableSync = false;
  bool result = true;
  const int a = int(aspect);
  const int i = slotOf(int(quantity));
  if (int(quantity) == 8) {
    if (a == 1) setPropertiesCellType(cellType, true);
    else result = false;
  } else if (i >= 0) {
    if (a == 1) {
      setPropertiesCellType(cellType, true);
    } else if (a == 2) {
      _slots[i].value.setValueNoEvent(value);
      markAll();
    } else if (a == 3) {
      if (_slots[i].unitClass && _slots[i].isUnitListed(unit)) _slots[i].unit.setValue(long(_slots[i].unitClass->GetEnumIndex(unit)));
    } else {
      result = false;
    }
  }
  _bTableSync = true;
  return result;
}

void OrthotropicElasticity::setPropertyValueUnit(kvUnit::kvQuantity quantity, double value, kvUnit::UnitType unit) {
  const int i = slotOf(int(quantity));
  if (i < 0) return;
  _slots[i].assign(value, _slots[i].unitClass ? unit : kvUnit::UNIT_DIMENSIONLESS);
}

void OrthotropicElasticity::deepCopy(const MyMaterialProperty& other) {
  if (&other == this) return;
  if (const auto* o = dynamic_cast<const OrthotropicElasticity*>(&other))
    for (int i = 0; i < Count; ++i) _slots[i].copyFrom(o->_slots[i]);
  MyMaterialProperty::deepCopy(other);
}

void OrthotropicElasticity::savePropertyMatDB(QDomDocument& doc, QDomElement& element, ParameterIdMap& ids,
                                              unsigned& count) {
  if (getSeparatorCellType() != Group) return;
  QDomElement data = doc.createElement("Data");
  data.setAttribute("format", "string");
  data.appendChild(doc.createTextNode("-"));
  element.appendChild(data);
  for (int i : {EX, EY, EZ, NuXY, NuYZ, NuXZ, GXY, GXZ, GYZ})
    saveMetaPropParameter(doc, element, _slots[i].dbQuantity, _slots[i].value.getValue(), _slots[i].selectedUnit(),
                          ids, count);
}

void OrthotropicElasticity::resumePropertyMatDB(int, const QDomDocument& doc, const QDomElement& element) {
  // Read whole, then applied: a number that is none or a modulus in a unit that is no pressure
  // leaves the property as it was.
  double values[Count];
  kvUnit::UnitType units[Count];
  for (int i = 0; i < Count; ++i) {
    values[i] = _slots[i].value.getValue();
    units[i] = _slots[i].selectedUnit();
  }
  for (QDomElement r = element.firstChildElement("ParameterValue"); !r.isNull(); r = r.nextSiblingElement("ParameterValue")) {
    bool ok = false;
    const int i = slotOf(r.attribute("type").toInt(&ok));
    if (!ok || i < 0) continue;
    QDomElement d = r.firstChildElement("Data");
    const double v = readDbNumber(d.text(), &ok);
    const kvUnit::UnitType unit = getUnitFromMatDB(doc, r.attribute("parameter"));
    if (d.isNull() || d.attribute("format").toLower() != "float" || !ok ||
        !_slots[i].isUnitListed(_slots[i].unitClass ? unit : kvUnit::UNIT_DIMENSIONLESS)) {
      Viraz::MsgConsoleSingleton::Instance().Warning(
          "Warning: material database: property \"%s\": the record of \"%s\" is not a number in a unit of "
          "its own; the property is left as it was.\n",
          _pcName, rows[i].name);
      return;
    }
    values[i] = v;
    units[i] = _slots[i].unitClass ? unit : kvUnit::UNIT_DIMENSIONLESS;
  }
  for (int i = 0; i < Count; ++i) _slots[i].assign(values[i], units[i]);
  markAll();
}

bool OrthotropicElasticity::writeToAbaqus(std::ofstream& out, const MaterialWriterDS& data) {
  const Interface::eKVObjectState state = checkInputs();
  if (state == Interface::Undefined) return writerError(data, *this, "not all nine orthotropic constants are set");
  if (state != Interface::Valid)
    return writerError(data, *this, "the orthotropic constants give no positive-definite compliance");
  double c[Count];
  current(c);
  // CalculiX's order: E1, E2, E3, nu12, nu13, nu23, G12, G13, then G23.
  out << abaKeywordIndent << "*Elastic, Type=ENGINEERING CONSTANTS\n";
  out << abaDataIndent;
  const std::array<std::string, Count> texts = deckTexts(c);
  const int order[8] = {EX, EY, EZ, NuXY, NuXZ, NuYZ, GXY, GXZ};
  for (int k = 0; k < 8; ++k) out << (k ? ", " : "") << texts[order[k]];
  out << "\n" << abaDataIndent << texts[GYZ] << "\n";
  out.flush();
  return true;
}

bool OrthotropicElasticity::writeToRadioss(std::ofstream&, const MaterialWriterDS& data) {
  // The four lines of the constants belong inside an orthotropic law's card; without a card head
  // they would land inside the previous card.
  return writerError(data, *this, "no OpenRadioss orthotropic law is chosen for these constants");
}

}  // namespace kvMat
