#pragma once

#include <QDomDocument>
#include <QDomElement>
#include <QString>
#include <QStringList>
#include <map>
#include <string>
#include <vector>

#include "UnitBase.h"
#include "kvQuantity.h"
#include "kvUnitTypes.h"

namespace kvUnit {

/// The one units object of the process. It holds the current unit choice and, per quantity
/// kind, one unit-class object obtained from the unit factory on first use, and forwards every
/// conversion, symbol and list request on a kind to that object. Reached through _pcSingleton
/// after initialize(); every call must come from one thread at a time (even lookups fill the
/// cache).
class UnitsHub {
 public:
  int digits = 3;
  UnitSystemsDS systems{};
  std::map<kvQuantity, Utilities::UnitBase*> unitClasses;
  std::map<std::string, kvQuantity> nameMap;

  static UnitsHub* _pcSingleton;
  static void initialize();
  static void destruct();

  UnitsHub();
  ~UnitsHub();
  UnitsHub(const UnitsHub&) = delete;
  UnitsHub& operator=(const UnitsHub&) = delete;

  // --- unit classes and defaults ---------------------------------------------------------
  /// The kind's unit class (owned by the hub), or null for a kind without one.
  Utilities::UnitBase* getUnitByQuantity(kvQuantity kind);
  UnitType getDefaultUnitType(kvQuantity kind);
  QString getDefaultUnitTypeString(kvQuantity kind);
  QString getQuantityUnit(kvQuantity kind, UnitSystemsDS choice);
  UnitType getMetricUnitType(kvQuantity kind);

  // --- conversions ---------------------------------------------------------------------
  // A conversion between two equal units gives the value back unchanged (for a unit that the
  // class converts), and the vector forms may be given one vector as input and output.
  double convertByUnit(kvQuantity kind, double value, UnitType from, UnitType to);
  double convertByUnit(kvQuantity kind, double value, int fromIndex, int toIndex);
  void convertByUnit(kvQuantity kind, UnitType from, UnitType to, const std::vector<double>& in,
                     std::vector<double>& out);
  void convertByUnit(kvQuantity kind, int fromIndex, int toIndex, const std::vector<double>& in,
                     std::vector<double>& out);
  std::vector<double> convertByUnit(kvQuantity kind, const std::vector<double>& in, UnitType from,
                                    UnitType to);
  double convertToDefaultUnit(kvQuantity kind, double value, UnitType from);
  std::vector<double> convertToDefaultUnit(kvQuantity kind, const std::vector<double>& in,
                                           UnitType from);
  double convertFromDefaultUnit(kvQuantity kind, double value, UnitType to);
  /// Converts from the unit at `fromIndex` of the object's list into the current default unit of
  /// the object (which need not be in its list). 0.0 for a null object or a bad index, the unset
  /// value when the object has no default unit in the current system.
  double convertToDefaultUnit(Utilities::UnitBase* unit, double value, int fromIndex);
  std::vector<double> convertToDefaultUnit(Utilities::UnitBase* unit, const std::vector<double>& in,
                                           int fromIndex);
  /// Converts `value` and `unit` in place to the unit that `choice` gives the kind. Returns false,
  /// and changes nothing, when the kind has no unit class, the choice names no unit for it, or the
  /// class cannot convert the value's unit into that unit. An unset value only takes the new unit.
  bool updateValueUnitBySystem(kvQuantity kind, const UnitSystemsDS& choice, double& value,
                               UnitType& unit);
  /// The same for a vector of values; false (nothing changed) also when any value that was set
  /// fails to convert.
  bool updateValueUnitBySystem(kvQuantity kind, const UnitSystemsDS& choice,
                               std::vector<double>& values, UnitType& unit);

  // --- unit lists and symbols -----------------------------------------------------------
  QString getUnitSymbol(kvQuantity kind, UnitType unit);
  QStringList getQuantityUnitList(kvQuantity kind);
  std::vector<UnitType> getUnitTypesByQuantity(kvQuantity kind);

  // --- names ---------------------------------------------------------------------------
  QString getQuantityName(kvQuantity kind);
  kvQuantity getQuantityTypeByName(const QString& name);
  UnitType getUnitTypeByName(kvQuantity kind, const QString& name);
  void initNameUnitMap();

  // --- base-unit groups ----------------------------------------------------------------
  BaseUnitGroup getUnitBaseGroup(kvQuantity kind);
  std::vector<BaseUnitGroup> getUnitBases();
  std::vector<kvQuantity> getGroupUnits(BaseUnitGroup group);
  QString getUnitBaseName(BaseUnitGroup group);

  // --- mass density (read by the core-loss unit class) ---------------------------------
  /// Stores the density, in kg/m³, in the kind's unit class. A density that does not convert
  /// to kg/m³ (a unit that is no density unit) or is not a positive finite number is stored as
  /// 0.0, "no density".
  void setMassDensity(kvQuantity kind, double density, UnitType unit);
  bool isMassDensityValid(kvQuantity kind);

  void readXmlDetails() {}
  void settingUpdated(int) {}

  // --- unit systems and unit choices ---------------------------------------------------
  QString getUnitSystemName(UnitSystemType system);
  QString getUnitSystemDisplayName(UnitSystemType system);
  QString getBaseUnitSystemString(UnitSystemType system);

  void setSystemUnits(const QString& shortName);
  void setAngularVelocityUnits(const QString& text);
  void setAngleUnits(const QString& text);
  void setTemperatureUnits(const QString& text);
  void setSystemUnits(const std::string& system, const std::string& angularVelocity,
                      const std::string& angle, const std::string& temperature);
  /// Stores the four numbers as they are (note the order: angular velocity, angle, temperature).
  void setSystemUnits(UnitSystemType system, UnitType angularVelocity, UnitType angle,
                      UnitType temperature);

  QString getUnitAngleLabel();
  QString getUnitAngularVelocityLabel();
  QString getUnitTemperatureLabel();
  QString getUnitSystemLabel();
  std::string getSystemUnitsShortLabel();
  QString getUnitStatusLabel();

  double getScaleFactorToLengthMM();
  double getScaleFactorToLengthM();
  const char* getOCCTLengthUnit();
  bool IsLengthUnitInMetric();
  bool isMetricLength(QString shortName);
  void getSysMassLengthTimeUnit(std::string& mass, std::string& length, std::string& time);
  double getZeroRefTemp();

  // --- texts for tables and files ------------------------------------------------------
  QString getTableHeaderByQuantity(kvQuantity kind);
  QString getTableHeaderByQuantityUnit(kvQuantity kind, UnitType unit);
  QStringList getTableHeaderByQuantityUnits(const std::vector<kvQuantity>& kinds,
                                            const std::vector<UnitType>& units);
  QString getAsciiUnitName(kvQuantity kind, UnitType unit);
  /// Appends to `parent` the "Name" and "Units" elements of the material database for the kind
  /// and unit; nothing for a kind without a unit class.
  void writeXmlDetails(kvQuantity kind, UnitType unit, QDomDocument& document, QDomElement& parent);
  QString schemaTranslate(kvQuantity kind, double value);
  double getConstantValue(PhysicalConstantType constant);
};

}  // namespace kvUnit
