/*
 * Holds measured material data in nine fixed series slots, each with a name, an editor row and a
 * table, and moves it between those tables and the material database. One staging record,
 * _working, is shared by all slots: loading fills it before updateTestDataByIndex copies it into a
 * table, and saving reads each shown table back into it. A hidden slot counts as free, so removing
 * a series only sets a bit and leaves its table alone. TestDataGroupKind binds the slots to a
 * static Kind description, and the macros near the end generate one class per kind.
 */
#include "MatPropTestDataGroup.h"

#include <cstring>

#include "Console.h"
#include "EditorCoreData.h"
#include "MyMaterial.h"
#include "UnitsHub.h"

namespace kvMat {

matBase::Type TestDataGroupBase::classTypeId = matBase::Type::badType();
matApp::PropertyData TestDataGroupBase::propertyData2;
matBase::Type TestDataGroupBase::getTypeId() const { return classTypeId; }
matBase::Type TestDataGroupBase::getClassTypeId() { return classTypeId; }
void* TestDataGroupBase::create() { return new TestDataGroupBase; }
void TestDataGroupBase::init() {
  matBase::BaseClass::initSubclass(classTypeId, "kvMat::TestDataGroupBase", "kvMat::MyMaterialProperty",
                                   &TestDataGroupBase::create);
  propertyData2.parentPropertyData = MyMaterialProperty::getPropertyDataPtr();
}

namespace {
// The hidden bit of a member's status word: the editor leaves such a row out.
constexpr int HiddenBit = 3;
// One dependency per column, in column order. fillTable gives the same three to each table it
// fills.
const kvGph::EditorCoreTable::Deps seriesDeps{kvGph::VariableDependency(1), kvGph::VariableDependency(3),
                                              kvGph::VariableDependency(5)};
// Falls back to UNIT_NONE while there is no units hub, so a kind can be constructed before the hub
// exists.
kvUnit::UnitType defaultUnit(int quantity) {
  auto* hub = kvUnit::UnitsHub::_pcSingleton;
  return hub ? hub->getDefaultUnitType(kvUnit::kvQuantity(quantity)) : kvUnit::UNIT_NONE;
}
// Expects a pointer to three columns. Three empty columns also count as equal in length.
bool sameLength(const TestDataGroupBase::Column* c) {
  return c[0].values.size() == c[1].values.size() && c[1].values.size() == c[2].values.size();
}
}  // namespace

TestDataGroupBase::TestDataGroupBase() = default;
TestDataGroupBase::~TestDataGroupBase() = default;

// The slot is not range-checked here, so callers must pass 0 to 8; those in this class clamp,
// check or loop over the index first.
void TestDataGroupBase::setHidden(int slot, bool hidden) { _series[slot].StatusBits.set(HiddenBit, hidden); }

// An index outside 0 to 8 is answered for series 0: both -1 and 12 read the bit of slot 0.
bool TestDataGroupBase::isTestDataHidden(int index) const {
  return _series[index >= 1 && index < SeriesCount ? index : 0].StatusBits.test(HiddenBit);
}

// Hidden and free are the same state, so one hidden slot is enough for another series to fit.
bool TestDataGroupBase::canAddTestData() {
  for (int i = 0; i < SeriesCount; ++i)
    if (isTestDataHidden(i)) return true;
  return false;
}

// Takes the lowest hidden slot and does nothing when all nine are shown. With series 0, 1 and 3
// visible it shows series 2.
void TestDataGroupBase::addTestData() {
  for (int i = 0; i < SeriesCount; ++i)
    if (isTestDataHidden(i)) {
      setHidden(i, false);
      return;
    }
}

// The other series keep their slots. Removing series 1 of 0 to 2 leaves 0 and 2 visible, and slot
// 1 is then the next one addTestData() fills.
void TestDataGroupBase::removeTestData(int index) { setHidden(index >= 1 && index < SeriesCount ? index : 0, true); }

// The pointers are null until initialize() has set them, so a null result can also come from a
// valid index on a bare TestDataGroupBase.
const char* TestDataGroupBase::getTestDataNameByIndex(unsigned index) const {
  return index < SeriesCount ? _names[index] : nullptr;
}

matApp::PropertySubSeparator& TestDataGroupBase::getTestDataByIndex(unsigned index) {
  return _series[index < SeriesCount ? index : 0];
}

// Sets values and units but not the quantities, which must already be in _working because
// fillTable reads them from there. Lengths are not compared here; the constructor that calls this
// does so beforehand.
void TestDataGroupBase::setWorking(const std::vector<double>& x, const std::vector<double>& y,
                                   const std::vector<double>& z, kvUnit::UnitType ux, kvUnit::UnitType uy,
                                   kvUnit::UnitType uz) {
  _working[0].values = x;
  _working[1].values = y;
  _working[2].values = z;
  _working[0].unit = ux;
  _working[1].unit = uy;
  _working[2].unit = uz;
}

// The argument c must point to three columns of equal length, row keys first. Only their values
// and units are used; the quantity stored in them is ignored in favour of the one in _working.
void TestDataGroupBase::fillTable(kvGph::EditorCoreData& table, const Column* c) const {
  // Rows follow the order of the keys as they come (a series measured at 80 and then at 20
  // degrees keeps both rows), and the quantities stay those of the kind.
  table.setTableData(kvGph::TableDataSrcType(1), {_working[0].quantity, _working[1].quantity, _working[2].quantity},
                     {c[0].unit, c[1].unit, c[2].unit}, seriesDeps, c[0].values, c[1].values, c[2].values);
}

// Creates a table for each named slot. It needs the names, quantities and first-series values in
// place, which is why initialize() calls it last.
void TestDataGroupBase::initGphEditor() {
  for (int i = 0; i < SeriesCount; ++i) {
    if (!_names[i]) continue;
    auto* table = new kvGph::EditorCoreData(kvGph::TableDataSrcType(1));
    // Only the first series receives the constructor's data; the other slots get tables without
    // points.
    if (i == 0) {
      fillTable(*table, _working);
    } else {
      // The empty columns still carry the units of the working record, so a series shown by
      // addTestData() before it has any data already has its units.
      const Column empty[3] = {{_working[0].quantity, {}, _working[0].unit},
                               {_working[1].quantity, {}, _working[1].unit},
                               {_working[2].quantity, {}, _working[2].unit}};
      fillTable(*table, empty);
    }
    setSubTable(_names[i], table);
  }
}

// Reads into local variables first, so a false result leaves the working record exactly as it was.
bool TestDataGroupBase::extractDataFromCoreTable(const char* name) {
  kvGph::EditorCoreData* table = name ? getCoreTableData(name) : nullptr;
  if (!table || !table->getTable()) return false;
  kvGph::EditorCoreTable::Quantities q;
  kvGph::EditorCoreTable::Units u;
  kvGph::EditorCoreTable::Deps d;
  std::vector<double> keys, xs, ys;
  // The size checks must come before q[0] to q[2] and u[0] to u[2] are read below.
  if (!table->extractCoreData(q, u, d, keys, xs, ys) || q.size() != 3 || u.size() != 3) return false;
  _working[0] = {q[0], keys, u[0]};
  _working[1] = {q[1], xs, u[1]};
  _working[2] = {q[2], ys, u[2]};
  return true;
}

// Expects the data in _working already, from setWorking, setPropertyValueUnit or a load. Without a
// table it returns early and the slot keeps its hidden state.
void TestDataGroupBase::updateTestDataByIndex(unsigned index) {
  kvGph::EditorCoreData* table = index < SeriesCount ? getCoreTableData(_names[index]) : getCoreTableData(nullptr);
  if (!table) return;
  fillTable(*table, _working);
  setHidden(index < SeriesCount ? int(index) : 0, false);
}

// Refuses a slot that is already visible, so a shown series is never overwritten. The columns are
// built locally and leave _working unchanged. Their lengths are not compared here, so a direct
// caller has to make sure they match.
bool TestDataGroupBase::addTestDataIfPossible(int slot, const char* name, const std::vector<double>& x,
                                              const std::vector<double>& y, const std::vector<double>& z,
                                              kvUnit::UnitType unitX, kvUnit::UnitType unitY, kvUnit::UnitType unitZ) {
  if (slot < 0 || slot >= SeriesCount || !isTestDataHidden(slot) || !name) return false;
  kvGph::EditorCoreData* table = getCoreTableData(name);
  if (!table) return false;
  const Column c[3] = {{_working[0].quantity, x, unitX}, {_working[1].quantity, y, unitY},
                       {_working[2].quantity, z, unitZ}};
  fillTable(*table, c);
  setHidden(slot, false);
  return true;
}

// Returns without a message when no slot is free or the columns differ in length, so a caller that
// needs to know must check beforehand. Slots are tried in order: with series 0 and 1 shown, the
// data goes into slot 2.
void TestDataGroupBase::addTestData(const std::vector<double>& x, const std::vector<double>& y,
                                    const std::vector<double>& z, kvUnit::UnitType unitX, kvUnit::UnitType unitY,
                                    kvUnit::UnitType unitZ) {
  if (!canAddTestData()) return;
  if (x.size() != y.size() || y.size() != z.size()) return;
  for (int i = 0; i < SeriesCount; ++i)
    if (addTestDataIfPossible(i, _names[i], x, y, z, unitX, unitY, unitZ)) return;
}

// Changes the working record only; a table sees the values once updateTestDataByIndex runs. A
// quantity that belongs to none of the three columns is ignored, and in the base class that is
// every quantity, since columnOf gives -1 there.
void TestDataGroupBase::setPropertyValueUnit(kvUnit::kvQuantity quantity, const std::vector<double>& values,
                                             kvUnit::UnitType unit) {
  const int c = columnOf(quantity);
  if (c < 0) return;
  _working[c].values = values;
  _working[c].unit = unit;
}

// Writes one Data element per visible series that has curves. Afterwards _working holds the last
// series read, not what it held before the save.
void TestDataGroupBase::savePropertyMatDB(QDomDocument& doc, QDomElement& element, ParameterIdMap& ids,
                                          unsigned& count) {
  for (int i = 0; i < SeriesCount; ++i) {
    // The order of the tests matters: extractDataFromCoreTable overwrites _working, so it runs
    // only for a visible, named series.
    if (isTestDataHidden(i) || !_names[i] || !extractDataFromCoreTable(_names[i])) continue;
    QDomElement data = doc.createElement("Data");
    data.setAttribute("format", "table");
    // The slot number is stored so that gaps survive a reload: with series 0 and 2 shown, the
    // elements carry 0 and 2, and loading puts them back into the same slots.
    data.setAttribute("index", i);
    data.setAttribute("name", QString::fromUtf8(_names[i]));
    element.appendChild(data);
    // Measured points keep every digit, as the single tables do.
    for (const Column& c : _working) saveMetaPropParameter(doc, data, c.quantity, c.values, c.unit, ids, count);
  }
}

// Handles each Data element on its own: clear the staging columns, read, check, then copy into the
// table. The table and the hidden bit change only in the last step, so a rejected series leaves
// both alone and the loop goes on with the next element.
void TestDataGroupBase::resumePropertyMatDB(int version, const QDomDocument& doc, const QDomElement& element) {
  for (QDomElement data = element.firstChildElement("Data"); !data.isNull(); data = data.nextSiblingElement("Data")) {
    bool ok = false;
    const QString indexText = data.attribute("index");
    // A missing or empty index means series 0. Otherwise the trimmed text must be a whole unsigned
    // number: " 3 " gives 3, while "-1" and "abc" clear ok.
    unsigned index = indexText.isEmpty() ? 0 : indexText.trimmed().toUInt(&ok);
    if (indexText.isEmpty()) ok = true;
    // The index "9" parses but is refused here, as the slots end at 8. The warning shows at most
    // the first 20 characters of the text.
    if (!ok || index >= SeriesCount) {
      // A series the property has no slot for would land in a table nobody sees.
      Viraz::MsgConsoleSingleton::Instance().Warning(
          "Warning: material database: property \"%s\": series index \"%s\" is not one of 0 to 8; the series is "
          "left out.\n",
          _pcName, indexText.left(20).toUtf8().constData());
      continue;
    }
    // Each series starts from empty columns: a column the file lacks is not taken from the
    // series read before.
    for (Column& c : _working) c.values.clear();
    // Taken after the clearing, so it holds the quantities and units from before this element, but
    // no points.
    const Column before[3] = {_working[0], _working[1], _working[2]};
    resumeMetaPropParameter(version, doc, data);
    // Must pass before the copy, because a table row needs a value from each column. Keys with 5
    // entries and values with 4 are rejected; three empty columns pass and give an empty visible
    // series.
    if (!sameLength(_working)) {
      Viraz::MsgConsoleSingleton::Instance().Warning(
          "Warning: material database: property \"%s\": the columns of series %u differ in length; the series is "
          "left as it was.\n",
          _pcName, index);
      continue;
    }
    // A column in a unit of another quantity would put its points into the table in that unit.
    if (const int foreign = TestDataBase::foreignUnitColumn(_working); foreign >= 0) {
      Viraz::MsgConsoleSingleton::Instance().Warning(
          "Warning: material database: property \"%s\": the column of quantity %d of series %u is given in unit "
          "%d, which is no unit of that quantity; the series is left as it was.\n",
          _pcName, int(_working[foreign].quantity), index, int(_working[foreign].unit));
      // Puts the earlier units back, so that the rejected unit does not stay in the working record
      // for the next element.
      for (int i = 0; i < 3; ++i) _working[i] = before[i];
      continue;
    }
    updateTestDataByIndex(index);
  }
}

// The slots are copied only if the source is a series property too; for other types dynamic_cast
// gives null and just the base class part is copied.
void TestDataGroupBase::deepCopy(const MyMaterialProperty& other) {
  if (&other == this) return;
  if (auto* o = dynamic_cast<const TestDataGroupBase*>(&other))
    for (int i = 0; i < SeriesCount; ++i) _series[i] = o->_series[i];
  MyMaterialProperty::deepCopy(other);
}

// The property is recognised by its address. Exclusion is checked only when the suppress flag has
// become false, and before the base class handles the change.
void TestDataGroupBase::onChanged(const matApp::Property* changed) {
  if (changed == &_propSuppress && !_propSuppress.getValue()) {
    // Switched on: the kinds it excludes are switched off.
    if (!_pcParentMat) return;
    _pcParentMat->checkMutualExclusion(_eMatPropType);
  }
  MyMaterialProperty::onChanged(changed);
}

// ---- the series kinds

TestDataGroupKind::TestDataGroupKind(const Kind& kind, const std::vector<double>& x, const std::vector<double>& y,
                                     const std::vector<double>& z, kvUnit::UnitType ux, kvUnit::UnitType uy,
                                     kvUnit::UnitType uz)
    : _kind(&kind) {
  // Quantities go in first: setWorking does not touch them, and the tables built by initialize()
  // take theirs from here.
  for (int i = 0; i < 3; ++i) _working[i].quantity = kvUnit::kvQuantity(kind.quantities[i]);
  // Columns of unequal length give the first series the default single unset point.
  if (x.size() == y.size() && y.size() == z.size())
    setWorking(x, y, z, ux, uy, uz);
  else
    setWorking({unsetValue()}, {unsetValue()}, {unsetValue()}, ux, uy, uz);
  // Comes last because it copies _working into the first table. Being a virtual call inside a
  // constructor, it runs this class's version even if a derived class overrides it.
  initialize();
}

// Sets up the identity, then the header row, the suppress checkbox and the nine series rows, and
// finally the tables.
void TestDataGroupKind::initialize() {
  _uiCategory = 3;
  _pcName = _kind->name;
  _pcTooltip = _kind->name;
  _eMatPropType = _kind->type;
  _eCellType = Group;
  // Only pointers are copied. They stay valid because a Kind is a function-local static filled
  // with string literals.
  for (int i = 0; i < SeriesCount; ++i) _names[i] = _kind->seriesNames[i];
  matApp::PropertyData& rows = *_kind->rows;
  _propSeparator.setValueNoEvent(0.0);
  _propSeparator.setContainer(this);
  _propSeparator.setMatPropType(_eMatPropType);
  _propSeparator.setCellTypeNoEvent(Group);
  rows.addProperty(this, _pcName, _pcTooltip, &_propSeparator, _eMatPropType, matApp::Prop_None);
  _propSuppress.setValueNoEvent(false);
  _propSuppress.setContainer(this);
  _propSuppress.setMatPropType(_eMatPropType);
  _propSuppress.setCellTypeNoEvent(Checkbox);
  rows.addProperty(this, _pcName, nullptr, &_propSuppress, _eMatPropType, matApp::Prop_Suppression);
  for (int i = 0; i < SeriesCount; ++i) {
    // Needs a non-null name, as std::string cannot be built from a null pointer; each Kind must
    // therefore supply all nine.
    _series[i].setValueNoEvent(std::string(_names[i]));
    _series[i].setContainer(this);
    _series[i].setMatPropType(MatPropertyType(2009));
    _series[i].setCellTypeNoEvent(Table);
    rows.addProperty(this, _names[i], _pcTooltip, &_series[i], MatPropertyType(2009), matApp::Prop_None);
    // Only series 0 starts visible, so eight slots are free right after construction.
    setHidden(i, i != 0);
  }
  initGphEditor();
}

// The first match wins, so the three quantities of a kind must differ for each column to be
// reachable. With quantities 8, 142 and 128, asking for 128 gives column 2 and asking for 9 gives
// -1.
int TestDataGroupKind::columnOf(kvUnit::kvQuantity quantity) const {
  for (int i = 0; i < 3; ++i)
    if (_kind->quantities[i] == int(quantity)) return i;
  return -1;
}

// Joins adjacent string literals, so the argument must itself be a literal: "Shear Data -
// Viscoelastic" becomes "Shear Data - Viscoelastic 1" and so on. The number of entries has to
// match SeriesCount.
#define KV_SERIES_NAMES(text)                                                                                  \
  {                                                                                                            \
    text " 1", text " 2", text " 3", text " 4", text " 5", text " 6", text " 7", text " 8", text " 9"          \
  }

// Defines kind() and the default constructor, which starts with one unset point. The first column
// is always quantity 8. Mind the last two arguments: unitQ2 is a unit, used as given, but unitQ3
// is a quantity number that defaultUnit turns into a unit. kind() builds its static on first call,
// so it does not depend on the initialisation order between source files.
#define KV_TEST_DATA_GROUP_KIND_SOURCE(cls, typeNumber, displayName, seriesText, q2, q3, unitQ2, unitQ3)        \
  KV_MAT_PROPERTY_SOURCE_PARENT(cls, "kvMat::" #cls, TestDataGroupBase)                                        \
  const TestDataGroupKind::Kind& cls::kind() {                                                                 \
    static const Kind k{MatPropertyType(typeNumber), displayName, KV_SERIES_NAMES(seriesText), {8, q2, q3},    \
                        &propertyData2};                                                                       \
    return k;                                                                                                  \
  }                                                                                                            \
  cls::cls()                                                                                                   \
      : TestDataGroupKind(kind(), {unsetValue()}, {unsetValue()}, {unsetValue()}, defaultUnit(8),              \
                          unitQ2, defaultUnit(unitQ3)) {}

KV_TEST_DATA_GROUP_KIND_SOURCE(UniaxialPlasticStrainTestData, 587, "Uniaxial Plastic Strain Test Data",
                               "Plastic Strain Test Data", 142, 128, kvUnit::UNIT_DIMENSIONLESS, 13)
KV_TEST_DATA_GROUP_KIND_SOURCE(ViscoShearTestData, 589, "Shear Test Data - Viscoelastic", "Shear Data - Viscoelastic",
                               9, 209, defaultUnit(9), 13)
KV_TEST_DATA_GROUP_KIND_SOURCE(ViscoBulkTestData, 590, "Bulk Test Data - Viscoelastic", "Bulk Data - Viscoelastic", 9,
                               208, defaultUnit(9), 13)

// The plastic strain is a pure number whatever unit the caller names for it.
UniaxialPlasticStrainTestData::UniaxialPlasticStrainTestData(const std::vector<double>& x, const std::vector<double>& y,
                                                             const std::vector<double>& z, kvUnit::UnitType unitX,
                                                             kvUnit::UnitType, kvUnit::UnitType unitZ)
    : TestDataGroupKind(kind(), x, y, z, unitX, kvUnit::UNIT_DIMENSIONLESS, unitZ) {}
// Unlike the plastic strain kind, the viscoelastic kinds keep the caller's unit for the second
// column.
ViscoShearTestData::ViscoShearTestData(const std::vector<double>& x, const std::vector<double>& y,
                                       const std::vector<double>& z, kvUnit::UnitType unitX, kvUnit::UnitType unitY,
                                       kvUnit::UnitType unitZ)
    : TestDataGroupKind(kind(), x, y, z, unitX, unitY, unitZ) {}
ViscoBulkTestData::ViscoBulkTestData(const std::vector<double>& x, const std::vector<double>& y,
                                     const std::vector<double>& z, kvUnit::UnitType unitX, kvUnit::UnitType unitY,
                                     kvUnit::UnitType unitZ)
    : TestDataGroupKind(kind(), x, y, z, unitX, unitY, unitZ) {}

}  // namespace kvMat
