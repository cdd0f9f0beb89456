#pragma once

#include "TableUnit.h"

namespace kvUnit::Utilities {

/// Pressure and stress; base unit 51, Pa.
class Pressure : public TableUnit {
 public:
  Pressure();
  explicit Pressure(const std::vector<UnitType>& units);

  KV_UNIT_CONVERTER(pa_To_dynecm2, 52)
  KV_UNIT_CONVERTER(pa_To_psf, 53)
  KV_UNIT_CONVERTER(pa_To_psi, 55)
  KV_UNIT_CONVERTER(pa_To_mpa, 56)
  KV_UNIT_CONVERTER(pa_To_hbar, 57)
  KV_UNIT_CONVERTER(pa_To_tonnes2mm1, 58)
  KV_UNIT_CONVERTER(pa_To_slugs2ft1, 59)
  KV_UNIT_CONVERTER(pa_To_mgms2mm1, 61)
  KV_UNIT_CONVERTER(pa_To_gus2cm1, 62)
  KV_UNIT_CONVERTER(pa_To_pgms2um1, 63)
  KV_UNIT_CONVERTER(pa_To_kpa, 64)
  KV_UNIT_CONVERTER(pa_To_Gpa, 65)
  KV_UNIT_CONVERTER(pa_To_bar, 67)
  KV_UNIT_CONVERTER(pa_To_kgfm2, 68)
  KV_UNIT_CONVERTER(pa_To_Zpa, 69)

  // Pressure units outside the unit list: technical and standard atmosphere, inch of water (60 °F)
  // and of mercury (0 °C, as 25.4 torr), millibar, N/mm² and torr (1/760 atmosphere). No slot
  // reaches them.
  double pa_To_at(double value, bool toBase = false) {
    return value * (toBase ? 98066.5 : 1.0197162129779282e-05);
  }
  double pa_To_atm(double value, bool toBase = false) {
    return value * (toBase ? 101325.0 : 9.869232667160129e-06);
  }
  double pa_To_inH2O(double value, bool toBase = false) {
    return value * (toBase ? 248.84 : 0.0040186465198521135);
  }
  double pa_To_inHg(double value, bool toBase = false) {
    return value * (toBase ? 3386.3881578947368 : 0.00029529987508038179);
  }
  double pa_To_mbar(double value, bool toBase = false) { return value * (toBase ? 100.0 : 0.01); }
  double pa_To_nmm2(double value, bool toBase = false) {
    return value * (toBase ? 1000000.0 : 1e-06);
  }
  double pa_To_torr(double value, bool toBase = false) {
    return value * (toBase ? 133.32236842105263 : 0.0075006168270416975);
  }
};

}  // namespace kvUnit::Utilities
