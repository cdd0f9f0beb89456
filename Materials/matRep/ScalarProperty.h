#pragma once

// The common form of the single-valued material properties: one value of one quantity, either a
// constant or a table over temperature, with its unit selector and suppress flag.

#include <string>
#include <vector>

#include "MatBaseClass.h"
#include "MyMaterialProperty.h"

namespace kvUnit::Utilities {
class UnitBase;
}

namespace kvMat {

/// Indentation of Abaqus and CalculiX keyword lines (four blanks) and data lines (eight).
inline constexpr const char* abaKeywordIndent = "    ";
inline constexpr const char* abaDataIndent = "        ";

/// What a single-valued property class is: its identity, its quantity and unit class, and the
/// rules of its value.
struct ScalarForm {
  MatPropertyType type{};
  const char* name = nullptr;       ///< name of the property, its rows and its table
  const char* tooltip = nullptr;    ///< null: rows registered without one
  unsigned category = 0;
  kvUnit::kvQuantity quantity{};    ///< quantity of the value
  kvUnit::Utilities::UnitBase* (*makeUnitClass)() = nullptr;
  /// Names the value query answers to besides the null name; empty: any name.
  std::vector<const char*> valueNames;
  /// A constant must be above 0 (else the invalid mark and input state 2); false: any finite
  /// number.
  bool positive = true;
  /// The table check kind (1: no negative value, 2: all cells set, 3: no negative temperature).
  unsigned tableCheck = 2;
  /// The unit-selector row carries this tag instead of the property's type (0: the type).
  MatPropertyType unitRowTag{};
  /// Clearing the suppress flag suppresses the kinds the hub lists as exclusive.
  bool exclusive = false;
  matApp::PropertyData* rows = nullptr;  ///< the class's property table
  /// With `positive`: 0 is valid as well (a value must not be negative).
  bool allowZero = false;
};

class ScalarProperty : public MyMaterialProperty {
 public:
  ~ScalarProperty() override;

  bool getPropertyValueByName(const char* subName, SeparatorVariantType& cellType, double& value,
                              std::vector<double>& temperatures,
                              std::vector<double>& values) override;
  SeparatorVariantType getPropertyCellType(kvUnit::kvQuantity quantity,
                                           const char* subName) const override;
  void Free() override { delete this; }
  void deepCopy(const MyMaterialProperty& other) override;
  Interface::eKVObjectState checkInputs() override;
  bool changePropertyAspect(kvUnit::kvQuantity quantity, const char* subName,
                            kvGph::TableChangePropAspect aspect, SeparatorVariantType cellType,
                            double value, kvUnit::UnitType unit) override;
  kvUnit::UnitType getUnitType() const override;
  void savePropertyMatDB(QDomDocument& doc, QDomElement& element, ParameterIdMap& ids,
                         unsigned& count) override;
  void resumePropertyMatDB(int version, const QDomDocument& doc,
                           const QDomElement& element) override;
  void initialize() override;
  void initGphEditor() override;
  void onChanged(const matApp::Property* changed) override;

  const ScalarForm& form() const { return *_form; }
  kvUnit::Utilities::UnitBase* unitClass() const { return _pcUnit; }
  /// The constant as stored, in the selected unit.
  double constant() const { return _propSeparator.getFloatValue(); }
  /// The selected unit.
  kvUnit::UnitType unit() const { return getSelectedUnit(); }
  /// Sets the constant in the given unit (which must be one of the class's) and makes the value
  /// a constant; with notification.
  void setConstant(double value, kvUnit::UnitType unit);
  /// Makes the value a table of rows (temperature, value) in the given units; false, nothing
  /// changed, for lists of unequal length or a unit the class does not list.
  bool setTable(const std::vector<double>& temperatures, kvUnit::UnitType temperatureUnit,
                const std::vector<double>& values, kvUnit::UnitType valueUnit);
  /// Rows of the table as stored (temperatures in the table's unit, values in the selected
  /// unit); the trailing blank entry row left out.
  void storedRows(std::vector<double>& temperatures, std::vector<double>& values) const;
  kvUnit::UnitType tableTemperatureUnit() const;

  /// Whether the constant is usable by a solver: set and finite.
  static bool usable(double value);

 protected:
  ScalarProperty(const ScalarForm& form, double value, kvUnit::UnitType unit,
                 SeparatorVariantType cellType);
  /// The name filter of the value query.
  virtual bool answersTo(const char* subName) const;
  /// Is `subName` the property's own (null included)?
  bool isOwnName(const char* subName) const;
  kvUnit::UnitType getSelectedUnit() const;
  /// A unit a record or a caller may give the value in.
  bool takesUnit(kvUnit::UnitType unit) const;
  /// A set number the class refuses (not finite, or against its sign rule).
  bool invalidNumber(double v) const;
  /// Marks the constant invalid when it is a set number the class refuses, and clears the mark
  /// otherwise: a unit change leaves a marked number unconverted, so the mark follows every
  /// change of the number, also one made without notification.
  void markConstant();
  /// The table of the value: the rows (temperature, value) in the given units.
  kvGph::EditorCoreData* makeTable(kvUnit::UnitType temperatureUnit, kvUnit::UnitType valueUnit,
                                   const std::vector<double>& temperatures,
                                   const std::vector<double>& values) const;
  /// Reads the constant of a "float" record; false (with a warning) when the text is no number
  /// or the unit is none the class can take.
  bool readConstant(const QString& text, kvUnit::UnitType unit, double& value, int& unitIndex) const;
  /// Selects the unit at `index` without a change event; the table's value column follows it.
  void selectUnitNoEvent(int index);
  /// Warns about a record left alone.
  void warnRecord(const char* reason) const;
  bool failRecord(const char* reason) const;
  /// Reads the value part of a record (a "float" constant, or a "table" with its temperatures
  /// in the first parameter record): parsed whole, applied only when complete; true when
  /// applied.
  bool resumeValue(const QDomDocument& doc, const QDomElement& element);

  const ScalarForm* _form = nullptr;
  kvUnit::Utilities::UnitBase* _pcUnit = nullptr;
  std::vector<const char*> _vecUnitNames;
  SeparatorVariantType _eInitialCellType = Float;
};

/// A writer that has lines for the solver but cannot write them: reports
/// "Error: <material>: <property>: <reason>" and marks the material write as failed.
bool writerError(const MaterialWriterDS& data, const MyMaterialProperty& property,
                 const std::string& reason);
/// A warning of a writer: "Warning: <material>: <property>: <reason>".
void writerWarning(const MaterialWriterDS& data, const MyMaterialProperty& property,
                   const std::string& reason);
/// The constant a value holds: the constant itself, or the value of a table of one row, which
/// is that value at every temperature; false for a table of other rows.
bool heldConstant(SeparatorVariantType cell, double value, const std::vector<double>& rows, double& constant);
/// The constant of another property of the material, in the current unit system: only an
/// unsuppressed property whose value is a set constant (or a table of one set row) counts.
bool materialConstant(const MyMaterialProperty& asking, MatPropertyType kind, const char* name,
                      double& value);
/// What keeps a table over temperature out of a deck, or empty when it can go: every row set,
/// both columns of one length, and temperatures that rise from row to row (the solvers
/// interpolate in row order, so a row out of order would silently give them wrong values) in
/// the deck's numbers as well (two that print alike would be two rows at one temperature).
std::string deckRowsProblem(const std::vector<double>& temperatures, const std::vector<double>& values);
/// Deck numbers: 12 significant digits, C locale.
std::string deckNumber(double value);
/// A number right-aligned in a field of the given width.
std::string field(double value, int width = 20);
std::string field(const std::string& text, int width = 20);

}  // namespace kvMat

// The registration members of a material-property class: its type, its property table (linked
// to the base's), init(), create() and the factory producer Create().
#define KV_MAT_PROPERTY_HEADER(cls)                                                  \
 public:                                                                             \
  matBase::Type getTypeId() const override;                                          \
  static matBase::Type getClassTypeId();                                             \
  static void init();                                                                \
  static void* create();                                                             \
  static MyMaterialProperty* Create() { return new cls; }                            \
  static const matApp::PropertyData* getPropertyDataPtr() { return &propertyData2; } \
  const matApp::PropertyData& getPropertyData() const override { return propertyData2; } \
                                                                                     \
 private:                                                                            \
  static matBase::Type classTypeId;                                                  \
  static matApp::PropertyData propertyData2;                                         \
                                                                                     \
 public:

#define KV_MAT_PROPERTY_SOURCE(cls, name)                                                       \
  matBase::Type cls::classTypeId = matBase::Type::badType();                                    \
  matApp::PropertyData cls::propertyData2;                                                      \
  matBase::Type cls::getTypeId() const { return classTypeId; }                                  \
  matBase::Type cls::getClassTypeId() { return classTypeId; }                                   \
  void* cls::create() { return new cls; }                                                       \
  void cls::init() {                                                                            \
    matBase::BaseClass::initSubclass(classTypeId, name, "kvMat::MyMaterialProperty", &cls::create); \
    propertyData2.parentPropertyData = MyMaterialProperty::getPropertyDataPtr();                \
  }

// The same for a class whose parent is another property class (registered before it).
#define KV_MAT_PROPERTY_SOURCE_PARENT(cls, name, parentCls)                                     \
  matBase::Type cls::classTypeId = matBase::Type::badType();                                    \
  matApp::PropertyData cls::propertyData2;                                                      \
  matBase::Type cls::getTypeId() const { return classTypeId; }                                  \
  matBase::Type cls::getClassTypeId() { return classTypeId; }                                   \
  void* cls::create() { return new cls; }                                                       \
  void cls::init() {                                                                            \
    matBase::BaseClass::initSubclass(classTypeId, name, "kvMat::" #parentCls, &cls::create);    \
    propertyData2.parentPropertyData = parentCls::getPropertyDataPtr();                         \
  }

namespace kvMat {

/// A named number of a property with its own unit selector (the unit class is the owner's).
struct ParameterSlot {
  const char* name = nullptr;
  const char* tooltip = nullptr;    ///< the description of its value row; null: none
  kvUnit::kvQuantity quantity{};    ///< for unit defaults and conversions
  kvUnit::kvQuantity dbQuantity{};  ///< the quantity number of its database record
  kvUnit::Utilities::UnitBase* unitClass = nullptr;  ///< null: dimensionless
  matApp::PropertyFloat value;
  matApp::PropertyUnitEnum unit;

  /// Registers the value (and its unit row when there is a unit class).
  void setup(MyMaterialProperty* owner, matApp::PropertyData& rows, double initial,
             kvUnit::UnitType initialUnit, const std::vector<const char*>* unitNames);
  kvUnit::UnitType selectedUnit() const;
  /// The value in the current unit system's unit of its quantity.
  double current() const;
  /// False for a set number that the current unit system has no unit for (its conversion gives
  /// the unset marker).
  bool hasCurrentUnit() const { return isUnset(value.getValue()) || !isUnset(current()); }
  /// Sets value and unit without notification; false for a unit the class does not list.
  bool assign(double number, kvUnit::UnitType unitType);
  bool isUnitListed(kvUnit::UnitType unitType) const;
  /// Copies the number with its marks (the invalid mark keeps a refused number as typed through
  /// a unit change), and the unit.
  void copyFrom(const ParameterSlot& other) {
    value = other.value;
    value.StatusBits = other.value.StatusBits;
    unit = other.unit;
  }
};

}  // namespace kvMat
