#pragma once

#include "TableUnit.h"

namespace kvUnit::Utilities {

/// Values without a unit: one unit (1), an empty symbol, every XML name accepted, every value
/// passed through unchanged. Nothing here fails, so callers never see "Unknown Unit" or the
/// invalid value for a unitless quantity.
class Dimensionless : public TableUnit {
 public:
  Dimensionless();

  UnitType getUnitTypeBySystemType(const UnitSystemsDS& systems) override;
  QString getUnitSymbol(UnitType unit) override;
  double convertByUnit(double value, UnitType from, UnitType to) override;
  double convertByUnit(double value, int fromIndex, int toIndex) override;
  using TableUnit::convertByUnit;
  void getUnitsForXml(UnitType unit, std::vector<std::string>& names,
                      std::vector<int>& powers) override;
  UnitType getUnitTypeByXmlName(const QString& name) override;
  double convertMetric(double value, UnitType unit, bool toBase) override;
};

}  // namespace kvUnit::Utilities
