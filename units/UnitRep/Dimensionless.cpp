/*
 * Answers unit questions for plain numbers with constants, ignoring the unit arguments. A one-row
 * table still goes to TableUnit, while the overrides bypass it for systems, symbols, names and
 * conversions.
 */
#include "Dimensionless.h"

namespace kvUnit::Utilities {

namespace {
const UnitClassTable& dimensionlessTable() {
  static const UnitClassTable table{
      1,
      {{1, "", "-", 1, 1, "-"}},
      {1},
      {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1},
      {},
  };
  return table;
}
}  // namespace

Dimensionless::Dimensionless() : TableUnit(dimensionlessTable()) {}

UnitType Dimensionless::getUnitTypeBySystemType(const UnitSystemsDS&) {
  return UNIT_DIMENSIONLESS;
}

QString Dimensionless::getUnitSymbol(UnitType) { return QString(); }

double Dimensionless::convertByUnit(double value, UnitType, UnitType) { return value; }

double Dimensionless::convertByUnit(double value, int, int) { return value; }

// Replaces whatever the vectors held, leaving one name and one power, so both stay the same length
// even when the caller reuses them.
void Dimensionless::getUnitsForXml(UnitType, std::vector<std::string>& names,
                                   std::vector<int>& powers) {
  names.assign(1, "-");
  powers.assign(1, 1);
}

UnitType Dimensionless::getUnitTypeByXmlName(const QString&) { return UNIT_DIMENSIONLESS; }

double Dimensionless::convertMetric(double value, UnitType, bool) { return value; }

}  // namespace kvUnit::Utilities
