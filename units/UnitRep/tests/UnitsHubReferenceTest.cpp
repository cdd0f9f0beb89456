// Conversions through the units hub against physical reference values that come from outside
// the unit tables (exact definitions: 1 in = 0.0254 m, 1 lb = 0.45359237 kg, 1 lbf = 1 lb ×
// 9.80665 m/s², 1 BTU(IT) = 1055.05585262 J, ...). Each row names the relative tolerance that the
// stored digits of its factors allow.

#include <cmath>
#include <iostream>
#include <numbers>
#include <set>
#include <sstream>

#include "HubFixture.h"

using namespace kvUnit;

namespace {

struct Reference {
  int kind;
  double value;
  int from;
  int to;
  double expected;
  double tolerance;  // relative
  const char* what;
};

constexpr double kPi = std::numbers::pi;
constexpr double kLb = 0.45359237;                       // kg
constexpr double kLbf = kLb * 9.80665;                   // N
constexpr double kInch = 0.0254;                         // m
constexpr double kFoot = 0.3048;                         // m
constexpr double kMile = 1609.344;                       // m
constexpr double kBtu = 1055.05585262;                   // J (International Table)
constexpr double kSlug = kLbf / kFoot;                   // kg
constexpr double kGallon = 231 * kInch * kInch * kInch;  // m³ (US liquid gallon)
constexpr double kCircularMil = kPi / 4 * (kInch / 1000) * (kInch / 1000);  // m²
constexpr double kCubicFoot = kFoot * kFoot * kFoot;                        // m³

// clang-format off
const Reference kReferences[] = {
    // acceleration (base m/s²)
    {16, 1.0,     425, 421, kInch,              1e-12, "in/s² to m/s²"},
    {16, 1.0,     426, 421, kFoot,              1e-12, "ft/s² to m/s²"},
    {16, 1.0,     421, 425, 1 / kInch,          1e-9,  "m/s² to in/s²"},
    {16, 9.80665, 421, 423, 9806.65,            1e-12, "m/s² to mm/s²"},
    {16, 1.0,     428, 421, 1e10,               1e-12, "cm/µs² to m/s²"},
    // angle (base rad)
    {1,  180.0,   302, 301, kPi,                1e-9,  "deg to rad"},
    {1,  1.0,     301, 302, 180 / kPi,          1e-9,  "rad to deg"},
    // angular velocity (base rad/s)
    {18, 60.0,    448, 441, 2 * kPi,            1e-9,  "r/min to rad/s"},
    {18, 1.0,     441, 448, 30 / kPi,           1e-9,  "rad/s to r/min"},
    {18, 1.0,     447, 441, 2 * kPi,            1e-9,  "r/s to rad/s"},
    // area (base m²)
    {19, 1.0,     286, 282, kInch * kInch,      1e-12, "in² to m²"},
    {19, 1.0,     287, 282, kFoot * kFoot,      1e-12, "ft² to m²"},
    {19, 1.0,     282, 287, 1 / (kFoot * kFoot), 1e-9, "m² to ft²"},
    {19, 1.0,     291, 282, kMile * kMile,      1e-9,  "mi² to m²"},
    {19, 1.0,     289, 282, 4046.8564224,       1e-9,  "acre to m²"},
    // capacitance (base F): the pico prefix is 1e-12
    {20, 1.0,     826, 821, 1e-12,              1e-12, "pF to F"},
    {20, 1.0,     821, 824, 1e6,                1e-12, "F to µF"},
    // angular acceleration (base rad/s²)
    {17, 1.0,     467, 461, 2 * kPi,            1e-9,  "r/s² to rad/s²"},
    {17, 1.0,     468, 461, 2 * kPi / 3600,     1e-9,  "r/min² to rad/s²"},
    // current (base A)
    {3,  1.0,     311, 312, 1000.0,             1e-12, "A to mA"},
    {3,  1.0,     313, 311, 1e-12,              1e-12, "pA to A"},
    // current per volume and per area
    {131, 1.0,    926, 921, 1 / (kInch * kInch * kInch), 1e-9, "A/in³ to A/m³"},
    {148, 1.0,    646, 641, 1 / (kInch * kInch), 1e-9, "A/in² to A/m²"},
    // mass per area (base kg/m²)
    {31, 1.0,     1510, 1501, kSlug / (kInch * kInch), 1e-9, "slug/in² to kg/m²"},
    {31, 1.0,     1511, 1501, kLb / (kFoot * kFoot), 1e-9, "lbm/ft² to kg/m²"},
    {31, 1.0,     1508, 1501, 1e-3,             1e-12, "pg/µm² to kg/m²"},
    // dynamic viscosity (base Pa·s)
    {894, 1.0,    1304, 1301, 0.1,              1e-12, "poise to Pa·s"},
    {894, 1.0,    1309, 1301, kLb / kInch,      1e-9,  "lbm/(in·s) to Pa·s"},
    {894, 1.0,    1310, 1301, kLb / kFoot,      1e-9,  "lbm/(ft·s) to Pa·s"},
    // electrical conductance, conductivity and resistivity
    {39, 1.0,     729, 721, 1e-12,              1e-12, "pS to S"},
    {40, 1.0,     702, 701, 1e-12,              1e-12, "pS/m to S/m"},
    {40, 1.0,     710, 701, 1e-6,               1e-12, "pS/µm to S/m"},
    {40, 1.0,     707, 701, 1 / kFoot,          1e-9,  "S/ft to S/m"},
    {43, 1.0,     102, 101, 0.01,               1e-12, "ohm·cm to ohm·m"},
    {43, 1.0,     103, 101, kCircularMil / kFoot, 1e-9, "ohm·cmil/ft to ohm·m"},
    // electric charge, field, flux density and permittivity
    {10, 1.0,     583, 584, 3600.0,             1e-12, "A·h to C"},
    {38, 1.0,     1004, 1001, 1 / kInch,        1e-9,  "V/in to V/m"},
    {37, 1.0,     975, 971, 1 / (kInch * kInch), 1e-9, "C/in² to C/m²"},
    {37, 1.0,     976, 971, 1 / (kFoot * kFoot), 1e-9, "C/ft² to C/m²"},
    {42, 1.0,     1113, 1111, 1 / kInch,        1e-9,  "F/in to F/m"},
    {42, 1.0,     1115, 1111, 1e-6,             1e-12, "pF/µm to F/m"},
    // energy per volume, enthalpy, specific heat
    {101, 1.0,    1346, 1341, kBtu / kCubicFoot, 1e-9, "BTU/ft³ to J/m³"},
    {166, 1.0,    903, 901, kBtu / kCubicFoot,  1e-9,  "BTU/ft³ to J/m³ (enthalpy)"},
    {122, 1.0,    95,  91,  kFoot * kFoot * 1.8, 1e-9, "ft²/(s²·°F) to J/(kg·°C)"},
    // density (base kg/m³)
    {26, 1.0,     11,  10,  1000.0,             1e-12, "g/cm³ to kg/m³"},
    {26, 1.0,     12,  10,  kLb / (kFoot * kFoot * kFoot), 1e-9, "lbm/ft³ to kg/m³"},
    {26, 1.0,     14,  10,  kLb / (kInch * kInch * kInch), 1e-9, "lbm/in³ to kg/m³"},
    {26, 1.0,     13,  10,  kSlug / (kFoot * kFoot * kFoot), 1e-9, "slug/ft³ to kg/m³"},
    // core loss (base W/kg)
    {479, 1.0,    1083, 1081, 1 / kLb,          1e-12, "W/lb to W/kg"},
    // energy (base J)
    {11, 1.0,     339, 331, kBtu,               1e-9,  "BTU to J"},
    {11, 1.0,     331, 339, 1 / kBtu,           1e-8,  "J to BTU"},
    {11, 1.0,     348, 331, 1e5 * kBtu,         1e-8,  "therm to J"},
    {11, 1.0,     331, 348, 9.4781712e-9,       1e-8,  "J to therm"},
    {11, 1.0,     335, 331, 3.6e6,              1e-12, "kW·h to J"},
    {11, 1.0,     346, 331, 4.1868,             1e-12, "cal to J"},
    {11, 1.0,     333, 331, 1e-12,              1e-12, "pJ to J"},
    // force (base N)
    {12, 1.0,     366, 361, 4.4482216152605,    1e-9,  "lbf to N"},
    {12, 1.0,     361, 366, 1 / kLbf,           1e-9,  "N to lbf"},
    {12, 1.0,     370, 361, 9.80665,            1e-12, "kgf to N"},
    // pressure (base Pa)
    {13, 1.0,     55,  51,  6894.757293168,     1e-9,  "psi to Pa"},
    {13, 1.0,     51,  55,  1 / 6894.757293168, 1e-9,  "Pa to psi"},
    {13, 1.0,     67,  51,  1e5,                1e-12, "bar to Pa"},
    // length (base m)
    {4,  1.0,     207, 202, kMile,              1e-12, "mile to m"},
    {4,  1.0,     202, 207, 1 / kMile,          1e-9,  "m to mile"},
    {4,  1.0,     210, 202, kInch,              1e-12, "in to m"},
    {4,  1.0,     202, 209, 1 / kFoot,          1e-9,  "m to ft"},
    // mass (base kg)
    {6,  1.0,     266, 263, kLb,                1e-12, "lbm to kg"},
    {6,  1.0,     263, 266, 1 / kLb,            1e-9,  "kg to lbm"},
    {6,  1.0,     270, 263, kSlug,              1e-9,  "slug to kg"},
    // velocity (base m/s)
    {137, 1.0,    227, 221, kMile / 3600,       1e-9,  "mile/h to m/s"},
    {137, 1.0,    221, 227, 3600 / kMile,       1e-9,  "m/s to mile/h"},
    // volume (base m³)
    {138, 1.0,    409, 401, kGallon,            1e-9,  "gallon to m³"},
    {138, 1.0,    401, 409, 1 / kGallon,        1e-9,  "m³ to gallon"},
    {138, 1.0,    405, 401, kInch * kInch * kInch, 1e-9, "in³ to m³"},
};
// clang-format on

}  // namespace

TEST_F(HubTest, ConversionsMatchPhysicalReferenceValues) {
  std::set<int> missing;
  int checked = 0;
  for (const Reference& r : kReferences) {
    if (!hub->getUnitByQuantity(Q(r.kind))) {
      missing.insert(r.kind);
      continue;
    }
    ++checked;
    const double got = hub->convertByUnit(Q(r.kind), r.value, U(r.from), U(r.to));
    EXPECT_FALSE(isInvalidValue(got)) << r.what;
    EXPECT_NEAR(got / r.expected, 1.0, r.tolerance)
        << r.what << ": got " << got << ", expected " << r.expected;
    // The way back gives the start value within the same tolerance.
    const double back = hub->convertByUnit(Q(r.kind), got, U(r.to), U(r.from));
    EXPECT_NEAR(back / r.value, 1.0, 2 * r.tolerance + 1e-9) << r.what << " and back";
  }
  EXPECT_GT(checked, 20);
  if (!missing.empty()) {
    std::ostringstream kinds;
    for (int k : missing) kinds << ' ' << k;
    std::cout << "[ NOTE ] reference rows skipped, no unit class yet for kinds" << kinds.str()
              << '\n';
  }
}
