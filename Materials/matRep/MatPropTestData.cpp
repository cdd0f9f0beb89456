#include "MatPropTestData.h"

#include <algorithm>
#include <cstring>

#include "Console.h"
#include "CoreSerie.h"
#include "CoreSeriesGroup.h"
#include "RawTableDS.h"
#include "EditorCoreData.h"
#include "UnitsHub.h"

namespace kvMat {

matBase::Type TestDataBase::classTypeId = matBase::Type::badType();
matApp::PropertyData TestDataBase::propertyData2;
matBase::Type TestDataBase::getTypeId() const { return classTypeId; }
matBase::Type TestDataBase::getClassTypeId() { return classTypeId; }
void* TestDataBase::create() { return new TestDataBase; }
void TestDataBase::init() {
  matBase::BaseClass::initSubclass(classTypeId, "kvMat::TestDataBase", "kvMat::MyMaterialProperty",
                                   &TestDataBase::create);
  propertyData2.parentPropertyData = MyMaterialProperty::getPropertyDataPtr();
}
const char* TestDataBase::sHasLateralStrain = "Has Lateral Strain";

namespace {
kvUnit::UnitsHub* hub() { return kvUnit::UnitsHub::_pcSingleton; }
const kvGph::EditorCoreTable::Deps testDeps{kvGph::VariableDependency(1), kvGph::VariableDependency(3),
                                            kvGph::VariableDependency(5)};
}  // namespace

TestDataBase::TestDataBase() = default;

kvUnit::UnitType TestDataBase::defaultUnit(int quantity) {
  return hub() ? hub()->getDefaultUnitType(kvUnit::kvQuantity(quantity)) : kvUnit::UNIT_NONE;
}

void TestDataBase::setColumns(const std::vector<double>& x, const std::vector<double>& y, const std::vector<double>& z,
                              kvUnit::UnitType ux, kvUnit::UnitType uy, kvUnit::UnitType uz) {
  const bool equal = x.size() == y.size() && y.size() == z.size();
  _columns[0].values = equal ? x : std::vector<double>{unsetValue()};
  _columns[1].values = equal ? y : std::vector<double>{unsetValue()};
  _columns[2].values = equal ? z : std::vector<double>{unsetValue()};
  _columns[0].unit = ux;
  _columns[1].unit = uy;
  _columns[2].unit = uz;
}

void TestDataBase::setupRows(matApp::PropertyData& rows) {
  _propSeparator.setValueNoEvent(0.0);
  _propSeparator.setContainer(this);
  _propSeparator.setMatPropType(_eMatPropType);
  _propSeparator.setCellTypeNoEvent(_eCellType);
  rows.addProperty(this, _pcName, _pcTooltip, &_propSeparator, _eMatPropType, matApp::Prop_None);
  _propSuppress.setValueNoEvent(false);
  _propSuppress.setContainer(this);
  _propSuppress.setMatPropType(_eMatPropType);
  _propSuppress.setCellTypeNoEvent(Checkbox);
  rows.addProperty(this, _pcName, nullptr, &_propSuppress, _eMatPropType, matApp::Prop_Suppression);
}

void TestDataBase::initGphEditor() {
  if (!_pcCoreTableData) return;
  kvGph::EditorCoreTable::Quantities q{_columns[0].quantity, _columns[1].quantity, _columns[2].quantity};
  kvGph::EditorCoreTable::Units u{_columns[0].unit, _columns[1].unit, _columns[2].unit};
  _pcCoreTableData->setTableData(kvGph::TableDataSrcType(1), q, u, testDeps, _columns[0].values, _columns[1].values,
                                 _columns[2].values);
}

bool TestDataBase::extractDataFromCoreTable() {
  if (!_pcCoreTableData || !_pcCoreTableData->getTable()) return false;
  kvGph::EditorCoreTable::Quantities q;
  kvGph::EditorCoreTable::Units u;
  kvGph::EditorCoreTable::Deps d;
  std::vector<double> keys, xs, ys;
  if (!_pcCoreTableData->extractCoreData(q, u, d, keys, xs, ys) || q.size() != 3 || u.size() != 3) return false;
  _columns[0] = {q[0], keys, u[0]};
  _columns[1] = {q[1], xs, u[1]};
  _columns[2] = {q[2], ys, u[2]};
  return true;
}

int TestDataBase::columnOf(kvUnit::kvQuantity quantity) const {
  switch (int(quantity)) {
    case 8: return 0;
    case 126:
    case 142: return 1;
    case 128: return 2;
    default: return -1;
  }
}

void TestDataBase::setPropertyValueUnit(kvUnit::kvQuantity quantity, const std::vector<double>& values,
                                        kvUnit::UnitType unit) {
  const int c = columnOf(quantity);
  if (c < 0) return;
  _columns[c].values = values;
  _columns[c].unit = unit;
}

void TestDataBase::savePropertyMatDB(QDomDocument& doc, QDomElement& element, ParameterIdMap& ids, unsigned& count) {
  if (!extractDataFromCoreTable() || getSeparatorCellType() != Table) return;
  QDomElement data = doc.createElement("Data");
  data.setAttribute("format", "string");
  data.appendChild(doc.createTextNode("-"));
  element.appendChild(data);
  // Measured points keep every digit, so that a file read back fits to the same parameters.
  for (const Column& c : _columns) saveMetaPropParameter(doc, element, c.quantity, c.values, c.unit, ids, count);
}

int TestDataBase::foreignUnitColumn(const Column* columns) {
  if (!hub()) return -1;
  for (int i = 0; i < 3; ++i) {
    if (int(columns[i].unit) <= 1) continue;
    const std::vector<kvUnit::UnitType> units = hub()->getUnitTypesByQuantity(columns[i].quantity);
    if (!units.empty() && std::find(units.begin(), units.end(), columns[i].unit) == units.end()) return i;
  }
  return -1;
}

bool TestDataBase::resumeColumns(int version, const QDomDocument& doc, const QDomElement& element) {
  // Read whole, then applied: columns of unequal length, or a column in a unit of another
  // quantity, whose points the table would hold in that unit, leave the property as it was.
  Column saved[3] = {_columns[0], _columns[1], _columns[2]};
  resumeMetaPropParameter(version, doc, element);
  bool applied = true;
  const int foreign = foreignUnitColumn(_columns);
  if (_columns[0].values.size() != _columns[1].values.size() || _columns[1].values.size() != _columns[2].values.size()) {
    for (int i = 0; i < 3; ++i) _columns[i] = saved[i];
    Viraz::MsgConsoleSingleton::Instance().Warning(
        "Warning: material database: property \"%s\": its test-data columns differ in length; the property is "
        "left as it was.\n",
        _pcName);
    applied = false;
  } else if (foreign >= 0) {
    const int unit = int(_columns[foreign].unit), quantity = int(_columns[foreign].quantity);
    for (int i = 0; i < 3; ++i) _columns[i] = saved[i];
    Viraz::MsgConsoleSingleton::Instance().Warning(
        "Warning: material database: property \"%s\": its test-data column of quantity %d is given in unit %d, "
        "which is no unit of that quantity; the property is left as it was.\n",
        _pcName, quantity, unit);
    applied = false;
  }
  initGphEditor();
  return applied;
}

void TestDataBase::resumePropertyMatDB(int version, const QDomDocument& doc, const QDomElement& element) {
  resumeColumns(version, doc, element);
}

void TestDataBase::deepCopy(const MyMaterialProperty& other) {
  if (&other == this) return;
  if (auto* o = dynamic_cast<const TestDataBase*>(&other)) {
    // The other's table holds its latest edits: its columns are brought up to date first.
    auto* source = const_cast<TestDataBase*>(o);
    Column columns[3] = {o->_columns[0], o->_columns[1], o->_columns[2]};
    if (source->extractDataFromCoreTable()) {
      for (int i = 0; i < 3; ++i) columns[i] = source->_columns[i];
    } else {
      for (int i = 0; i < 3; ++i) source->_columns[i] = columns[i];
    }
    for (int i = 0; i < 3; ++i) _columns[i] = columns[i];
    initGphEditor();
    // Switched off in the source, switched off in the copy, as in a file read back.
    _propSuppress = o->_propSuppress;
  }
}

bool TestDataBase::hasValidData() const {
  if (!_pcCoreTableData || !_pcCoreTableData->getTable()) return false;
  if (_pcCoreTableData->rowCount() >= 1 && _pcCoreTableData->hasSubTable()) {
    kvGph::EditorCoreTable::Quantities q;
    kvGph::EditorCoreTable::Units u;
    kvGph::EditorCoreTable::Deps d;
    std::vector<double> keys, xs, ys;
    auto* self = const_cast<kvGph::EditorCoreData*>(_pcCoreTableData);
    if (!self->extractCoreData(q, u, d, keys, xs, ys) || q.size() != 3 || u.size() != 3) return false;
  }
  std::size_t points = 0;
  for (int r = 0; r + 1 < _pcCoreTableData->rowCount(); ++r) {
    if (isUnset(_pcCoreTableData->getDblValByRowColumn(r, 0))) return false;
    const std::vector<double> x = _pcCoreTableData->getValuesByColumn(r, 0), y = _pcCoreTableData->getValuesByColumn(r, 1);
    if (x.size() != y.size()) return false;
    // Every point counts, the last one included; a row without points reads nothing.
    for (std::size_t i = 0; i < x.size(); ++i)
      if (isUnset(x[i]) || isUnset(y[i])) return false;
    points += x.size();
  }
  // A table holding no point at all (a fresh one has only its blank entry row) gives a fit
  // nothing to work on.
  return points > 0;
}

void TestDataBase::ExtractDataToSeries(const QColor& colour, std::map<int, kvGph::CoreSeriesGroup*>& groups) {
  if (!_pcCoreTableData || !_pcCoreTableData->hasSubTable()) return;
  for (int r = 0; r + 1 < _pcCoreTableData->rowCount(); ++r) {
    kvGph::RawTableDS raw;
    if (!_pcCoreTableData->getValuesByRow(r, raw)) continue;
    kvUnit::kvQuantity qx{}, qy{};
    kvUnit::UnitType ux{}, uy{};
    raw.getSubQuantityUnits(qx, qy, ux, uy);
    auto* series = new kvGph::CoreSerie(QString::fromUtf8(_pcName), raw.xValues, raw.yValues, kvGph::ChartLineType(3), colour);
    auto it = groups.find(r);
    if (it == groups.end()) {
      auto* group = new kvGph::CoreSeriesGroup(qx, qy, ux, uy);
      group->append(series);
      groups[r] = group;
      continue;
    }
    if (!it->second) {
      delete series;
      continue;
    }
    kvGph::CoreSeriesGroup* g = it->second;
    if (hub()) {
      if (int(g->getUnit(0)) > 1 && g->getUnit(0) != ux)
        series->setValues(0, hub()->convertByUnit(g->getQuantity(0), raw.xValues, ux, g->getUnit(0)));
      if (int(g->getUnit(1)) > 1 && g->getUnit(1) != uy)
        series->setValues(1, hub()->convertByUnit(g->getQuantity(1), raw.yValues, uy, g->getUnit(1)));
    }
    g->append(series);
  }
}

// ---- the single-table kinds

TestDataKind::TestDataKind(const Kind& kind, const std::vector<double>& x, const std::vector<double>& y,
                           const std::vector<double>& z, kvUnit::UnitType ux, kvUnit::UnitType uy, kvUnit::UnitType uz)
    : _kind(&kind) {
  for (int i = 0; i < 3; ++i) _columns[i].quantity = kvUnit::kvQuantity(kind.quantities[i]);
  setColumns(x, y, z, ux, uy, uz);
  initialize();
}

void TestDataKind::initialize() {
  _uiCategory = 3;
  _eMatPropType = _kind->type;
  _eCellType = Table;
  _pcName = _kind->name;
  _pcTooltip = _kind->tooltip ? _kind->tooltip : _kind->name;
  setupRows(*_kind->rows);
  if (_kind->lateral) {
    _lateral.setValueNoEvent(false);
    _lateral.setContainer(this);
    _lateral.setMatPropType(MatPropertyType(2001));
    _lateral.setCellTypeNoEvent(Checkbox);
    _kind->rows->addProperty(this, sHasLateralStrain, _pcTooltip, &_lateral, MatPropertyType(2001), matApp::Prop_None);
  }
  initGphEditor();
}

int TestDataKind::columnOf(kvUnit::kvQuantity quantity) const {
  if (_kind->quantities[1] == 126) return TestDataBase::columnOf(quantity);
  for (int i = 0; i < 3; ++i)
    if (_kind->quantities[i] == int(quantity)) return i;
  return -1;
}

SeparatorVariantType TestDataKind::getPropertyCellType(kvUnit::kvQuantity, const char* subName) const {
  if (!_kind->lateral) return getSeparatorCellType();
  if (!subName || std::strcmp(subName, _pcName) == 0) return getSeparatorCellType();
  if (std::strcmp(subName, sHasLateralStrain) == 0) return _lateral.getCellType();
  return SeparatorVariantType(0);
}

void TestDataKind::deepCopy(const MyMaterialProperty& other) {
  if (&other == this) return;
  if (_kind->lateral)
    if (auto* o = dynamic_cast<const TestDataKind*>(&other)) {
      _lateral.setValueNoEvent(o->_lateral.getValue());
      _lateral.setCellTypeNoEvent(o->_lateral.getCellType());
    }
  TestDataBase::deepCopy(other);
}

void TestDataKind::savePropertyMatDB(QDomDocument& doc, QDomElement& element, ParameterIdMap& ids, unsigned& count) {
  if (!_kind->lateral) return TestDataBase::savePropertyMatDB(doc, element, ids, count);
  if (!extractDataFromCoreTable() || getSeparatorCellType() != Table) return;
  QDomElement data = doc.createElement("Data");
  data.setAttribute("format", "string");
  data.appendChild(doc.createTextNode("-"));
  element.appendChild(data);
  QDomElement q = doc.createElement("Qualifier");
  q.setAttribute("name", sHasLateralStrain);
  q.setAttribute("index", _lateral.getValue() ? 1 : 0);
  q.appendChild(doc.createTextNode(_lateral.getValue() ? "Yes" : "No"));
  element.appendChild(q);
  for (const Column& c : _columns) saveMetaPropParameter(doc, element, c.quantity, c.values, c.unit, ids, count);
}

void TestDataKind::resumePropertyMatDB(int version, const QDomDocument& doc, const QDomElement& element) {
  // The flag comes with its columns: a record left out is left out whole.
  if (!resumeColumns(version, doc, element) || !_kind->lateral) return;
  bool ok = false;
  const int index = element.firstChildElement("Qualifier").attribute("index").trimmed().toInt(&ok);
  _lateral.setValueNoEvent(ok && index != 0);
}

#define KV_TEST_DATA_KIND_SOURCE(cls, typeNumber, displayName, q2, q3, lateralFlag)                              \
  KV_MAT_PROPERTY_SOURCE_PARENT(cls, "kvMat::" #cls, TestDataBase)                                              \
  const TestDataKind::Kind& cls::kind() {                                                                       \
    static const Kind k{MatPropertyType(typeNumber), displayName, nullptr, {8, q2, q3}, lateralFlag, &propertyData2}; \
    return k;                                                                                                   \
  }                                                                                                             \
  cls::cls()                                                                                                    \
      : TestDataKind(kind(), {unsetValue()}, {unsetValue()}, {unsetValue()}, defaultUnit(8),                    \
                     kvUnit::UNIT_DIMENSIONLESS, defaultUnit(13)) {}                                            \
  cls::cls(const std::vector<double>& x, const std::vector<double>& y, const std::vector<double>& z,            \
           kvUnit::UnitType unitX, kvUnit::UnitType unitZ)                                                      \
      : TestDataKind(kind(), x, y, z, unitX, kvUnit::UNIT_DIMENSIONLESS, unitZ) {}

KV_TEST_DATA_KIND_SOURCE(UniaxialTestData, 565, "Uniaxial Test Data", 126, 128, false)
KV_TEST_DATA_KIND_SOURCE(BiaxialTestData, 515, "Biaxial Test Data", 126, 128, true)
KV_TEST_DATA_KIND_SOURCE(ShearTestData, 561, "Shear Test Data", 126, 128, true)
KV_TEST_DATA_KIND_SOURCE(SimpleShearTestData, 562, "Simple Shear Test Data", 126, 128, true)
KV_TEST_DATA_KIND_SOURCE(UniaxialCompressionTestData, 563, "Uniaxial Compression Test Data", 126, 128, true)
KV_TEST_DATA_KIND_SOURCE(UniaxialTensionTestData, 564, "Uniaxial Tension Test Data", 126, 128, true)
KV_TEST_DATA_KIND_SOURCE(VolumetricTestData, 566, "Volumetric Test Data", 143, 144, false)

KV_MAT_PROPERTY_SOURCE_PARENT(PBTestData, "kvMat::PBTestData", TestDataBase)
const TestDataKind::Kind& PBTestData::kind() {
  static const Kind k{MatPropertyType(310), "P-B Test Data",
                      "Power loss density versus magnetic flux density test data, used for magnetic post-processing "
                      "analysis.",
                      {57, 76, 479}, false, &propertyData2};
  return k;
}
PBTestData::PBTestData()
    : TestDataKind(kind(), {unsetValue()}, {unsetValue()}, {unsetValue()}, defaultUnit(57), defaultUnit(76),
                   defaultUnit(479)) {}
PBTestData::PBTestData(const std::vector<double>& x, const std::vector<double>& y, const std::vector<double>& z,
                       kvUnit::UnitType unitX, kvUnit::UnitType unitY, kvUnit::UnitType unitZ)
    : TestDataKind(kind(), x, y, z, unitX, unitY, unitZ) {}

}  // namespace kvMat
