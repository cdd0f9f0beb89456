#include "RadiationCoefficient.h"

namespace kvUnit::Utilities {

namespace {
// British units: 1 BTU (International Table) = 1055.05585262 J, 1 in = 0.0254 m,
// 1 ft = 0.3048 m, and per °F⁴ (or °R⁴) = 1.8⁴ = 10.4976 per °C⁴. The US engineering system's
// lb/s³/°R⁴ is the counterpart of its heat flux lb/s³ and film coefficient lb/s³/°R:
// 0.45359237 × 10.4976 W/m²/°C⁴.
const UnitClassTable& radiationCoefficientTable() {
  static const UnitClassTable table{
      942,
      {
          {941, "W/m²/K⁴", "W_m^-2_K^-4", 1, 1, "W^1 m^-2 K^-4"},
          {942, "W/m²/°C⁴", "W_m^-2_C^-4", 1, 1, "W^1 m^-2 C^-4"},
          // The same unit as the base written out in joules. It has no XML name; files hold it as
          // its components.
          {943, "J/s/m²/°C⁴", nullptr, 1, 1, "J^1 s^-1 m^-2 C^-4"},
          // Stored material files name this unit with R; the name stays as it is.
          {944, "W/cm²/°C⁴", "W_cm^-2_R^-4", 10000, 0.0001, "W^1 cm^-2 R^-4"},
          {945, "W/mm²/°C⁴", "W_mm^-2_C^-4", 1000000, 1e-6, "W^1 mm^-2 C^-4"},
          {946, "pW/µm²/°C⁴", "pW_um^-2_C^-4", 1, 1, "pW^1 um^-2 C^-4"},
          {951, "BTU/s/ft²/F⁴", "BTU_s^-1_ft^-2_F^-4", 119216.2744993459, 8.388116506739914e-06,
           "BTU^1 s^-1 ft^-2 F^-4"},
          {950, "BTU/s/in²/F⁴", "BTU_s^-1_in^-2_F^-4", 17167143.52790581, 5.825080907458274e-08,
           "BTU^1 s^-1 in^-2 F^-4"},
          {956, "BTU/hr/ft²/F⁴", "BTU_hr^-1_ft^-2_F^-4", 33.11563180537386, 0.03019721942426369,
           "BTU^1 hr^-1 ft^-2 F^-4"},
          {955, "BTU/hr/in²/F⁴", "BTU_hr^-1_in^-2_F^-4", 4768.650979973836, 0.00020970291266849786,
           "BTU^1 hr^-1 in^-2 F^-4"},
          // Outside the list, but the US engineering system's unit. Stored material files name
          // it so; the name and its components stay as they are.
          {952, "lb/s³/°R⁴", "lb_s^2_R^-4", 4.761631263312, 0.2100120619807171, "lb^1 s^2 R^-4"},
          // Named for material files but not converted.
          {947, "mJ/tonne/°C⁴", "mJ_tonne^-1_C^-4", Factor::none(), Factor::none(),
           "mJ^1 tonne^-1 C^-4"},
          {948, "dyne/s/cm/°C⁴", "dyne_s^-1_cm^-1_C^-4", Factor::none(), Factor::none(),
           "dyne^1 s^-1 cm^-1 C^-4"},
          {949, "tonne/s³/°C⁴", "tonne_s^-3_C^-4", Factor::none(), Factor::none(),
           "tonne^1 s^-3 C^-4"},
          {953, "slinch/s³/°F⁴", "slinch_s^-3_F^-4", Factor::none(), Factor::none(),
           "slinch^1 s^-3 F^-4"},
          {954, "slug/s³/°F⁴", "slug_s^-3_F^-4", Factor::none(), Factor::none(),
           "slug^1 s^-3 F^-4"},
      },
      {941, 942, 943, 944, 945, 946, 951, 950, 956, 955},
      {941, 942, 945, 950, 952, 944, 945, 946, 945, 951, 944, 945, 946, 950, 951, 944, 945},
      {},
  };
  return table;
}
}  // namespace

RadiationCoefficient::RadiationCoefficient() : TableUnit(radiationCoefficientTable()) {}

}  // namespace kvUnit::Utilities
