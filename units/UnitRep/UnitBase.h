#pragma once

#include <QString>
#include <QStringList>
#include <string>
#include <vector>

#include "kvUnitTypes.h"

namespace kvUnit::Utilities {

/// The polymorphic base of every unit class. A unit class stands for one physical quantity: it
/// lists the quantity's units, names them for display and for material files, picks the unit of
/// each unit system and converts values through one base unit. This base answers every virtual
/// operation with "nothing known"; the unit classes override all of them.
class UnitBase {
 public:
  // Constants that several unit classes build their factors from, written to 17 significant
  // digits (every build gives the same bits): pi/180, 180/pi, 1/pi and pi.
  static constexpr double dPiPer180 = 0.017453292519943296;
  static constexpr double d180PerPi = 57.295779513082321;
  static constexpr double dPerPI = 0.31830988618379067;
  static constexpr double dPI = 3.1415926535897932;
  static constexpr double dPer3600 = 1.0 / 3600.0;
  static constexpr double dPer60 = 1.0 / 60.0;

  UnitBase() = default;
  UnitBase(const UnitBase&) = delete;
  UnitBase& operator=(const UnitBase&) = delete;
  virtual ~UnitBase();

  virtual UnitType getUnitTypeBySystemType(const UnitSystemsDS& systems);
  virtual QString getUnitSymbol(UnitType unit);
  virtual double convertByUnit(double value, UnitType from, UnitType to);
  virtual double convertByUnit(double value, int fromIndex, int toIndex);
  virtual void convertByUnit(UnitType from, UnitType to, const std::vector<double>& values,
                             std::vector<double>& result);
  virtual void convertByUnit(int fromIndex, int toIndex, const std::vector<double>& values,
                             std::vector<double>& result);
  virtual void getUnitsForXml(UnitType unit, std::vector<std::string>& names,
                              std::vector<int>& powers);
  virtual UnitType getUnitTypeByXmlName(const QString& name);

  /// The text that files hold for a unit with these components: each name, with "^" and its
  /// power unless the power is 1, joined by "_" ("m_s^-2"); "-" for no components and the empty
  /// text when the two lists differ in length.
  static std::string fileText(const std::vector<std::string>& names,
                              const std::vector<int>& powers);

  const std::vector<UnitType>& getUnitTypes() const { return m_units; }
  void setUnitTypes(const std::vector<UnitType>& units);
  int GetEnumIndex(UnitType unit) const;
  UnitType GetTypeByIndex(int index) const;
  QString getUnitSymbolBySystem(const UnitSystemsDS& systems);
  QStringList getUnitList();
  /// New[]-allocated UTF-8 copies of getUnitList(), followed by one null pointer. The caller
  /// releases each entry with delete[].
  std::vector<const char*> getUnitEnums();

  static const char** AllocateAndDeepCopy(const char** strings, int count);
  static void DeallocateArr2(const char** strings, int count);

  /// Mass density in kg/m³ that the units hub stores for quantities that need one (core loss).
  double getMassDensity() const { return m_massDensity; }
  void setMassDensity(double density) { m_massDensity = density; }

 protected:
  std::vector<UnitType> m_units;
  double m_massDensity = 0.0;
};

}  // namespace kvUnit::Utilities
