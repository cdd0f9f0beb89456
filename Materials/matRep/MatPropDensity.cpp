/*
 * Stores mass density through ScalarProperty and writes it for several solvers. The stream writers
 * share deckValues, which fetches the constant or table and reports unusable input before anything
 * is printed. They then differ in what they accept: Abaqus and Elmer take both forms, Radioss
 * needs a single number. The JSON writer does its own lookup and fails without a message.
 */
#include "MatPropDensity.h"

#include <nlohmann/json.hpp>

#include "DeckUnits.h"
#include "UnitsHub.h"
#include "Density.h"

namespace kvMat {

KV_MAT_PROPERTY_SOURCE(Density, "kvMat::Density")
const char* Density::sDensity = "Density";

const ScalarForm& Density::scalarForm() {
  static const ScalarForm form{MatPropertyType::Density, "Density", "Density", 1,
                               kvUnit::kvQuantity(26),
                               [] { return static_cast<kvUnit::Utilities::UnitBase*>(new kvUnit::Utilities::Density); },
                               {}, true, 1, {}, false, &propertyData2};
  return form;
}

Density::Density() : Density(unsetValue(), kvUnit::UNIT_NONE) {}

Density::Density(double value, kvUnit::UnitType unit)
    : ScalarProperty(scalarForm(), value, unit, Float) {
  initialize();
}

namespace {

struct Values {
  bool ok = false;
  SeparatorVariantType cell{};
  double value = 0;
  std::vector<double> t, v;
};

}  // namespace

// Constant or table rows for a writer; false (after the error) when there is nothing it can
// write.
static bool deckValues(Density& d, const MaterialWriterDS& data, Values& q) {
  q.ok = d.getPropertyValueByName(Density::sDensity, q.cell, q.value, q.t, q.v);
  if (!q.ok) return writerError(data, d, "the density is neither a constant nor a table");
  // For a constant the rows are not looked at, and for a table the single value is not.
  if (q.cell == Float) {
    if (!ScalarProperty::usable(q.value)) return writerError(data, d, "the density is not set");
    return true;
  }
  const std::string problem = deckRowsProblem(q.t, q.v);
  if (!problem.empty()) return writerError(data, d, problem);
  return true;
}

bool Density::writeToRadioss(std::ofstream& out, const MaterialWriterDS& data) {
  Values q;
  if (!deckValues(*this, data, q)) return false;
  double rho = 0;
  // A table is not refused outright: heldConstant also gets the value column, and rho is used only
  // if it succeeds.
  if (!heldConstant(q.cell, q.value, q.v, rho))
    return writerError(data, *this, "OpenRadioss takes one initial density, not a table");
  // The line starting with # is a comment that labels the columns. Only the first one is filled
  // below.
  out << "#" << field("RHO_I", 19) << field("RHO_0", 19) << "\n";
  out << field(rho) << "\n";
  out.flush();
  return true;
}

bool Density::writeToAbaqus(std::ofstream& out, const MaterialWriterDS& data) {
  Values q;
  if (!deckValues(*this, data, q)) return false;
  out << abaKeywordIndent << "*Density\n";
  if (q.cell == Float) {
    out << abaDataIndent << deckNumber(q.value) << "\n";
  } else {
    // The density comes first in a row and the temperature second, so t = 20 with v = 7850 is
    // printed as 7850, then 20.
    for (std::size_t i = 0; i < q.t.size(); ++i)
      out << abaDataIndent << deckNumber(q.v[i]) << ", " << deckNumber(q.t[i]) << "\n";
  }
  out.flush();
  return true;
}

bool Density::writeToElmer(std::ofstream& out, const MaterialWriterDS& data) {
  Values q;
  if (!deckValues(*this, data, q)) return false;
  if (q.cell == Float) {
    out << "  Density = " << deckNumber(q.value) << "\n";
  } else {
    out << DeckText::elmerTable("Density", q.t, q.v, true, data.tableTemperature);
  }
  out.flush();
  return true;
}

// Accepts a usable constant only. For a table or an unset value it returns false and leaves config
// as it was.
bool Density::write_ngsolve_json(nlohmann::json& config) {
  SeparatorVariantType cell{};
  double value = 0;
  std::vector<double> t, v;
  if (!getPropertyValueByName(sDensity, cell, value, t, v) || cell != Float || !usable(value))
    return false;
  // A null config becomes an empty object. An array, string or number is refused, since a key
  // cannot be added to it; an existing object keeps its other keys.
  if (!config.is_object()) {
    if (!config.is_null()) return false;
    config = nlohmann::json::object();
  }
  config["rho"] = value;
  return true;
}

}  // namespace kvMat
