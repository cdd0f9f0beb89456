#pragma once

#include "TableUnit.h"

namespace kvUnit::Utilities {

/// Power loss of a magnetic core, per mass or per volume; base unit 1081, W/kg. A loss per volume
/// converts into the base through the mass density held by the object (kg/m³, set by the units
/// hub); without a usable density (not a finite value above 0) such conversions fail with the
/// invalid value.
class CoreLoss : public TableUnit {
 public:
  CoreLoss();

  double convertMetric(double value, UnitType unit, bool toBase) override;
  double convertByUnit(double value, UnitType from, UnitType to) override;
  using TableUnit::convertByUnit;

  KV_UNIT_CONVERTER(Wkg_To_Wm3, 1051)
  KV_UNIT_CONVERTER(Wkg_To_Wcm3, 1052)
  KV_UNIT_CONVERTER(Wkg_To_Wmm3, 1053)
  KV_UNIT_CONVERTER(Wkg_To_kWm3, 1054)
  KV_UNIT_CONVERTER(Wkg_To_kWcm3, 1055)
  KV_UNIT_CONVERTER(Wkg_To_kWmm3, 1056)
  KV_UNIT_CONVERTER(Wkg_To_mWm3, 1057)
  KV_UNIT_CONVERTER(Wkg_To_mWcm3, 1058)
  KV_UNIT_CONVERTER(Wkg_To_mWmm3, 1059)
  KV_UNIT_CONVERTER(Wkg_To_Wg, 1082)
  KV_UNIT_CONVERTER(Wkg_To_Wlb, 1083)
  KV_UNIT_CONVERTER(Wkg_To_kWkg, 1084)
  KV_UNIT_CONVERTER(Wkg_To_kWg, 1085)
  KV_UNIT_CONVERTER(Wkg_To_kWlb, 1086)
  KV_UNIT_CONVERTER(Wkg_To_mWkg, 1087)
  KV_UNIT_CONVERTER(Wkg_To_mWg, 1088)
  KV_UNIT_CONVERTER(Wkg_To_mWlb, 1089)

 private:
  static bool isPerVolume(UnitType unit) { return unit >= 1051 && unit <= 1059; }
};

}  // namespace kvUnit::Utilities
