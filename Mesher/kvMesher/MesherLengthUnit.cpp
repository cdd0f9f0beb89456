/*
 * Looks a script's unit text up in a fixed table, then sets two kernel parameters as a pair,
 * keeping the first one's earlier value in case the second is refused.
 */
#include "MesherLengthUnit.h"

#include <Interface_Static.hxx>
#include <algorithm>
#include <cctype>
#include <string_view>
#include <utility>

std::optional<std::string> occtLengthUnitName(const std::string& unit) {
  std::string key;
  // The table's keys are lower case, so "Inch" becomes "inch" and gives "INCH"; unsigned char
  // keeps the bytes of "µ" in tolower's valid range.
  for (unsigned char c : unit) key += char(std::tolower(c));
  static const std::pair<std::string_view, std::string_view> names[] = {
      {"mm", "MM"},     {"m", "M"},     {"cm", "CM"},  {"um", "UM"}, {"\xC2\xB5m", "UM"},
      {"inch", "INCH"}, {"in", "INCH"}, {"ft", "FT"},  {"mi", "MI"}, {"mile", "MI"},
      {"km", "KM"},     {"mil", "MIL"}, {"uin", "UIN"}};
  for (const auto& [name, occt] : names)
    if (key == name) return std::string(occt);
  return std::nullopt;
}

bool setOCCTLengthUnit(const std::string& unit) {
  const std::optional<std::string> name = occtLengthUnitName(unit);
  if (!name) return false;
  // Copied before SetCVal changes the parameter; a null value becomes empty text, as std::string
  // cannot be built from null.
  const std::string readUnit = Interface_Static::CVal("xstep.cascade.unit")
                                   ? Interface_Static::CVal("xstep.cascade.unit")
                                   : "";
  if (!Interface_Static::SetCVal("xstep.cascade.unit", name->c_str())) return false;
  if (!Interface_Static::SetCVal("write.step.unit", "CM")) {
    if (!readUnit.empty()) Interface_Static::SetCVal("xstep.cascade.unit", readUnit.c_str());
    return false;
  }
  return true;
}
