/*
 * Turns a unit system number into the texts and facts that belong to it. The systems are rows of
 * one constant table, and the functions for names and base units reach it through texts(), which
 * gives null for a number outside the table; each caller then chooses its own fallback. Nothing
 * here keeps changeable state, so the calls can come in any order.
 */
#include "UnitSystems.h"

namespace kvUnit::Utilities {

namespace {

// The row position is the system number minus one, so rows must stay in the order of the system
// numbers.
struct SystemTexts {
  const char* name;
  const char* displayName;  // %1 and %2 are filled with the signs given below
  const char* sign1;
  const char* sign2;
  bool usCustomary;
};

// The signs are decoded with fromUtf8, so the compiler must store these literals as UTF-8.
const char* const kDegree = "\u00B0";
const char* const kMicro = "\u00B5";

// clang-format off
const SystemTexts kSystems[17] = {
    {"SI",              "SI (kg,m,s,K,A,N,V)",                  nullptr, nullptr, false},
    {"MKS_STANDARD",    "Metric (kg,m,s,%1C,A,N,V)",            kDegree, nullptr, false},
    {"NMMTON_STANDARD", "Metric (tonne,mm,s,%1C,A,N,mV)",       kDegree, nullptr, false},
    {"BIN_STANDARD",    "U.S.Customary (lbm,in,s,%1F,A,lbf,V)", kDegree, nullptr, true},
    {"US Engineering",  "U.S.Engineering (lb,in,s,R,A,lbf,V)",  nullptr, nullptr, true},
    {"CGS_STANDARD",    "Metric (g,cm,s,%1C,A,dyne,V)",         kDegree, nullptr, false},
    {"NMM_STANDARD",    "Metric (kg,mm,s,%1C,mA,N,mV)",         kDegree, nullptr, false},
    {"UMKS_STANDARD",   "Metric (kg,%1m,s,%2C,mA,%1N,V)",       kMicro,  kDegree, false},
    {"NMMDAT_STANDARD", "Metric (decatonne,mm,s,%1C,mA,N,mV)",  kDegree, nullptr, false},
    {"BFT_STANDARD",    "U.S.Customary (lbm,ft,s,%1F,A,lbf,V)", kDegree, nullptr, true},
    {"CGS_CONSISTENT",  "Consistent CGS",                       nullptr, nullptr, false},
    {"NMM_CONSISTENT",  "Consistent NMM",                       nullptr, nullptr, false},
    {"UMKS_CONSISTENT", "Consistent uMKS",                      nullptr, nullptr, false},
    {"BIN_CONSISTENT",  "Consistent BIN",                       nullptr, nullptr, true},
    {"BFT_CONSISTENT",  "Consistent BFT",                       nullptr, nullptr, true},
    {"CGS_MICROSEC",    "Metric (g,cm,%1s,%2C,A,dyne,V)",       kMicro,  kDegree, false},
    {"NMM_NANOSEC",     "Metric (kg,mm,ns,%1C,A,N,V)",          kDegree, nullptr, false},
};
// clang-format on

const SystemTexts* texts(UnitSystemType system) {
  // Numbers start at 1 and rows at 0: system 17 reads row 16, and 0 or 18 gives null.
  if (system < 1 || system > 17) return nullptr;
  return &kSystems[system - 1];
}

const QString kUnknownSystem = QStringLiteral("Unknown Unit System");

}  // namespace

QString getUnitSystemName(UnitSystemType system) {
  const SystemTexts* t = texts(system);
  return t ? QString::fromUtf8(t->name) : kUnknownSystem;
}

QString getUnitSystemDisplayName(UnitSystemType system) {
  const SystemTexts* t = texts(system);
  if (!t) return kUnknownSystem;
  QString text = QString::fromUtf8(t->displayName);
  // Replaces all occurrences, which system 8 needs: its %1 stands before both m and N, giving
  // "Metric (kg,µm,s,°C,mA,µN,V)".
  if (t->sign1) text.replace(QLatin1String("%1"), QString::fromUtf8(t->sign1));
  if (t->sign2) text.replace(QLatin1String("%2"), QString::fromUtf8(t->sign2));
  return text;
}

QString getBaseUnitSystemString(UnitSystemType system) {
  const SystemTexts* t = texts(system);
  if (!t) return kUnknownSystem;
  return t->usCustomary ? QStringLiteral("U.S.Customary") : QStringLiteral("SI");
}

int getBaseUnitSystem(UnitSystemType system) {
  const SystemTexts* t = texts(system);
  // An unknown system gives 0 here, the same as a metric one, whereas the string form above tells
  // them apart.
  return t && t->usCustomary ? 1 : 0;
}

// System 5 is a U.S. system too but is left out, because its temperatures are in Rankine.
bool isFahrenheitSystem(UnitSystemType system) {
  return system == 4 || system == 10 || system == 14 || system == 15;
}

}  // namespace kvUnit::Utilities
