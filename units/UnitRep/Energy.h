#pragma once

#include "TableUnit.h"

namespace kvUnit::Utilities {

/// Energy, work and heat; base unit 331, J. W·s (336) is the joule under another name; pJ (333)
/// and slug·in²/s² (345) convert but are not offered in the list.
class Energy : public TableUnit {
 public:
  Energy();

  KV_UNIT_CONVERTER(j_To_mj, 332)
  KV_UNIT_CONVERTER(j_To_uj, 350)
  KV_UNIT_CONVERTER(j_To_pj, 333)
  KV_UNIT_CONVERTER(j_To_kj, 334)
  KV_UNIT_CONVERTER(j_To_kwh, 335)
  KV_UNIT_CONVERTER(j_To_wh, 337)
  KV_UNIT_CONVERTER(j_To_cal, 346)
  KV_UNIT_CONVERTER(j_To_kcal, 347)
  KV_UNIT_CONVERTER(j_To_erg, 338)
  KV_UNIT_CONVERTER(j_To_therm, 348)
  KV_UNIT_CONVERTER(j_To_BTU, 339)
  KV_UNIT_CONVERTER(j_To_lbin2s2, 342)
  KV_UNIT_CONVERTER(j_To_slinchin2s2, 343)
  KV_UNIT_CONVERTER(j_To_slugft2s2, 344)

  /// Joule and kilogram-force centimetre (1 kgf·cm = 0.0980665 J); no unit of the class.
  static double j_To_kgfcm(double value, bool toBase = false) {
    return toBase ? value * 0.0980665 : value * 10.197162129779282;
  }
};

}  // namespace kvUnit::Utilities
