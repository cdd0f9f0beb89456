/*
 * Holds a condition that acts on whole bodies and writes it as case-file JSON, OpenRadioss cards
 * or an Elmer Body Force section. Its values come from a table of owned load-step rows, from a
 * plain list of numbers, or from either, the list going first. The solver writers use the row of
 * step 1 only. Each checks its input before the first character goes to the deck, so a refused
 * condition leaves no half-written card. Elmer output passes through hasElmerSection and
 * elmerLines, which can add up several conditions of one kind.
 */
#include "CAEBodyC.h"

#include "CAETools.h"
#include "CaseJson.h"
#include "DeckUnitSystem.h"
#include "DeckUnits.h"
#include "RadiossFormat.h"
#include "kvUnitSentinel.h"

#include <json/value.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

namespace kvCAE {

using Radioss::w;

CAEBodyC::CAEBodyC(unsigned objectId) : id(objectId) {}

CAEBodyC::~CAEBodyC() {
  for (auto& [step, row] : steps) delete row;
}

void CAEBodyC::setCombo(unsigned objectId, const char* label, BCType kind, unsigned combo) {
  id = objectId;
  name = label ? label : "";
  type = kind;
  comboValue = combo;
}

// The row belongs to this object from here on, and is deleted at once when its step number does
// not fit a signed key. A row replaced by another is deleted, but the same pointer added again is
// kept.
void CAEBodyC::addStep(unsigned step, BCEntry* row) {
  if (step > static_cast<unsigned>(std::numeric_limits<int>::max())) {
    delete row;
    return;
  }
  int key = static_cast<int>(step);
  auto it = steps.find(key);
  if (it != steps.end()) {
    if (it->second == row) return;
    delete it->second;
    it->second = row;
  } else {
    steps[key] = row;
  }
}

void CAEBodyC::addStep(unsigned step, double time, const std::vector<bool>& imposed,
                       const std::vector<double>& values, kvGph::LoadStepValueType valType) {
  addStep(step, new BCEntry(time, imposed, values, valType));
}

// The three flags are all false, so a gravity condition filled this way passes the size checks of
// writeToRadioss but gets no /GRAV/ card.
void CAEBodyC::addStep(unsigned step, double time, const std::vector<double>& values,
                       kvGph::LoadStepValueType valType) {
  addStep(step, new BCEntry(time, std::vector<bool>(3, false), values, valType));
}

BCEntry* CAEBodyC::getBCEntry(unsigned step) const {
  // Without this test a large step number would wrap to a negative key in the cast below.
  if (step > static_cast<unsigned>(std::numeric_limits<int>::max())) return nullptr;
  auto it = steps.find(static_cast<int>(step));
  return it == steps.end() ? nullptr : it->second;
}

void CAEBodyC::setXYZ(double x, double y, double z, double u, double v, double wv) {
  xyz = {x, y, z, u, v, wv};
}

void CAEBodyC::getXYZ(double& x, double& y, double& z) const {
  x = xyz[0];
  y = xyz[1];
  z = xyz[2];
}

void CAEBodyC::getXYZ(double& x, double& y, double& z, double& u, double& v, double& wv) const {
  getXYZ(x, y, z);
  u = xyz[3];
  v = xyz[4];
  wv = xyz[5];
}

// Reads the step row only, not the data list, and wants exactly three values. On false the
// arguments keep what they held.
bool CAEBodyC::getBodyForce(double& x, double& y, double& z) {
  BCEntry* row = getBCEntry(1);
  if (!row || row->values.size() != 3) return false;
  x = row->values[0];
  y = row->values[1];
  z = row->values[2];
  return true;
}

// A row of another length is still copied out although the result is false; only a missing row
// leaves the argument untouched.
bool CAEBodyC::getFreeStreamValues(std::vector<double>& values) {
  BCEntry* row = getBCEntry(1);
  if (!row) return false;
  values = row->values;
  return values.size() == 8;
}

void CAEBodyC::setVelocityStyle(MDVelocityStyle style, bool flag, MDLookType look,
                                RegionUnitsValue units) {
  velocityStyle = style;
  velocityFlag = flag;
  lookType = look;
  regionUnits = units;
}

void CAEBodyC::write(Json::Value& object) {
  object["obj_id"] = id;
  object["name"] = name;
  object["type"] = static_cast<int>(type);
  if (!doubleData.empty()) object["double_data"] = CaseJson::numbers(doubleData, "double_data");
  object["xyz"] = CaseJson::numbers(std::vector<double>(xyz.begin(), xyz.end()), "xyz");
  // The scope travels with the condition, or a load on some bodies or on all of them comes back
  // as a load on none. Both only when set, so a file without them reads as before.
  for (unsigned p : partIds) object["parts"].append(p);
  if (allBodies) object["all_bodies"] = true;
  Json::Value rows(Json::arrayValue);
  // With true, the flags are cut or filled to one per value: a row of one value and three flags
  // comes back from the file with one flag.
  for (const auto& [step, row] : steps)
    if (row) rows.append(StepRows::write(step, *row, true));
  if (!rows.empty()) object["steps"] = rows;
}

void CAEBodyC::read(Json::Value& object) {
  if (!object.isObject()) throw CaseFileError("a body condition is not an object");
  std::uint32_t kind = CaseJson::getUInt(object, "type");
  if (!isKnownBCType(kind)) throw CaseFileError("a body condition has an unknown kind");
  id = CaseJson::getUInt(object, "obj_id");
  type = static_cast<BCType>(kind);
  name = CaseJson::getString(object, "name");
  doubleData = CaseJson::getDoubles(object, "double_data");
  std::vector<double> coordinates = CaseJson::getDoubles(object, "xyz");
  // Taken only as a complete set of six; with another count the coordinates stay as they are.
  if (coordinates.size() == 6) std::copy(coordinates.begin(), coordinates.end(), xyz.begin());
  std::vector<std::uint32_t> parts = CaseJson::getUInts(object, "parts");
  partIds.assign(parts.begin(), parts.end());
  allBodies = CaseJson::getBool(object, "all_bodies");
  std::set<std::uint32_t> stepsRead;
  for (const Json::Value& element : CaseJson::arrayMember(object, "steps")) {
    int step = 0;
    BCEntry* row = StepRows::read(element, step);
    // Stored before the repetition check, so that the row has an owner if that check throws.
    addStep(static_cast<unsigned>(step), row);
    CaseJson::takeKey(stepsRead, static_cast<std::uint32_t>(step), "steps of a body condition");
  }
}

namespace {
/// The adaptive-meshing criteria of a region's mode: 0 by angle, 1 by thickness error, -1 (any
/// other) by both.
long long refinementCriteria(double mode) {
  // The fraction is cut off, so 1.7 gives 1 and -0.5 gives 0. The bound is tested first because
  // converting a NaN, an infinity or a double too large for the integer type is undefined; such
  // modes give -1. Both radiossValuesAreNumbers and writeToRadioss use this result, so they agree
  // on which values matter.
  return std::isfinite(mode) && std::abs(mode) < 1e9 ? static_cast<long long>(mode) : -1;
}
}  // namespace

// Judges only the numbers a card would carry. A missing or wrongly sized row passes, because
// writeToRadioss refuses it with a reason of its own.
bool CAEBodyC::radiossValuesAreNumbers() const {
  const BCEntry* row = getBCEntry(1);
  if (!row || row->values.size() != 3) return true;  // no card holds them
  const std::vector<double>& v = row->values;
  if (type == BC_EARTH_GRAVITY) {
    // A component that is not imposed gets no card, so its value may be NaN.
    for (std::size_t d = 0; d < 3; ++d)
      if (row->isImposed(d) && !std::isfinite(v[d])) return false;
    return true;
  }
  if (type == BC_ADAPTIVE_MESH_REGION) {
    if (!std::isfinite(v[0])) return false;
    const long long criteria = refinementCriteria(v[0]);
    // The value the mode does not use is written as 0, so it need not be a number: with mode 1, a
    // NaN angle and a thickness error of 0.02 the result is true.
    return (criteria == 1 || std::isfinite(v[1])) && (criteria == 0 || std::isfinite(v[2]));
  }
  return true;
}

// All refusals come before the first output to the deck. A kind other than the two handled here
// returns false without setting a reason.
bool CAEBodyC::writeToRadioss(std::ofstream& deck, const Radioss::CurveNumbers* curves, std::string* why) {
  const std::string named = std::string(type == BC_EARTH_GRAVITY ? "the gravity " : "the adaptive-meshing region ") +
                            std::to_string(id) + " (\"" + Radioss::title(name) + "\")";
  const auto refused = [why](const std::string& reason) { return CAETools::refuse(why, reason); };
  if (!radiossValuesAreNumbers())
    return refused("a value of " + named + " in load step 1 is no number (NaN or an infinity), which the starter "
                   "does not read");
  const std::string label = Radioss::title(name);
  // Its card takes the three values of load step 1.
  const auto rowFault = [&](const BCEntry* row, std::size_t components) {
    // The count reported for gravity is the smaller of flags and values, so three values with one
    // flag read as 1 component.
    return refused(named + (row ? " has " + std::to_string(components) + " components" : std::string(" has no row")) +
                   " in load step 1, where its OpenRadioss card takes 3");
  };
  if (type == BC_EARTH_GRAVITY) {
    BCEntry* row = getBCEntry(1);
    if (!row || row->imposed.size() != 3 || row->values.size() != 3)
      return rowFault(row, row ? std::min(row->imposed.size(), row->values.size()) : 0);
    // Curve numbers of conditions end in 0 to 5; a body condition's curve ends in 9.
    std::uint64_t function = std::uint64_t(id) * 10u + 9u;
    if (curves) function = (*curves)(function);  // clear of the deck's materials' curves
    // The highest /GRAV/ number the loop below can use, that of Z. Condition 12 has cards 120 to
    // 122 and, unless renumbered, curve 129. Without renumbering, 214748363 is the largest id
    // whose numbers fit. The curve is tested after renumbering, as that is the number written.
    std::uint64_t lastCard = std::uint64_t(id) * 10u + 2u;
    if (function > std::numeric_limits<std::int32_t>::max() ||
        lastCard > std::numeric_limits<std::int32_t>::max())
      return refused(named + " has a number whose /GRAV/ and /FUNCT/ card numbers are beyond the integers of the "
                     "OpenRadioss starter");
    // The curve is 1 from time 0 to 1000000, so the value in the Fscale_Y column of each card is
    // the whole acceleration. The starter reads fixed-width columns, so the blanks in these lines
    // are part of the data.
    deck << "/FUNCT/" << function << "\n" << std::flush;
    deck << Radioss::title("function for ", name) << "\n" << std::flush;
    deck << "#                  X                   Y\n" << std::flush;
    deck << "                   0                   1\n" << std::flush;
    deck << "             1000000                   1\n" << std::flush;
    static const char* const suffix[] = {"_x", "_y", "_z"};
    static const char* const letter[] = {"X", "Y", "Z"};
    for (int d = 0; d < 3; ++d) {
      double value = row->values[d];
      // A component left blank (the unset marker) pulls nowhere.
      if (!row->imposed[d] || value == 0.0 || kvUnit::isInvalidValue(value)) continue;
      deck << "/GRAV/" << std::uint64_t(id) * 10u + d << "\n" << std::flush;
      deck << Radioss::title("", name, suffix[d]) << "\n" << std::flush;
      deck << "#funct_IDT       DIR   skew_ID sensor_ID  grnod_ID                      Ascale_x            Fscale_Y\n"
           << std::flush;
      // The condition's own id stands in the grnod_ID column, so the deck must define a node group
      // of that number.
      deck << w(function, 10) << w(letter[d], 10) << w(0, 10) << w(0, 10) << w(id, 10) << w(1, 30)
           << w(value, 20) << "\n"
           << std::flush;
    }
    deck << Radioss::ruler << "\n" << std::flush;
    return true;
  }
  if (type == BC_ADAPTIVE_MESH_REGION) {
    BCEntry* row = getBCEntry(1);
    if (!row || row->values.size() != 3) return rowFault(row, row ? row->values.size() : 0);
    deck << "/ADMESH/SET/" << id << "\n" << std::flush;
    deck << label << "\n" << std::flush;
    double mode = row->values[0], angle = row->values[1], thickness = row->values[2];
    const long long criteria = refinementCriteria(mode);
    // The criterion the mode leaves out is set to 0: mode 0 keeps the angle, mode 1 the thickness
    // error, and other modes keep both.
    if (criteria == 0) thickness = 0;
    if (criteria == 1) angle = 0;
    deck << "#" << w("Angle", 19) << w("Inilev", 10) << w("Thkerr", 20) << "\n" << std::flush;
    deck << w(angle, 20) << w(1, 10) << w(thickness, 20) << "\n" << std::flush;
    deck << "#      ID1       ID2       ID3       ID4       ID5       ID6       ID7       ID8       ID9      ID10\n"
         << std::flush;
    for (std::size_t i = 0; i < partIds.size(); ++i) {
      deck << w(partIds[i], 10);
      // Ten ids fill a line. Twelve parts give lines of ten and two; with twenty, the last id
      // meets both conditions but still ends its line once.
      if (i % 10 == 9 || i + 1 == partIds.size()) deck << "\n" << std::flush;
    }
    deck << Radioss::ruler << "\n" << std::flush;
    return true;
  }
  return false;
}

namespace {
/// The three components of a body force (force per volume): its data values, or else the step
/// row of load step 1, as the model writes it; false without three values or with one that is
/// no number.
bool elmerBodyForceRow(const CAEBodyC& body, std::vector<double>& force) {
  const std::vector<double>& data = body.getDoubleData();
  // The row is looked up only when there is no data, so a data list with fewer than three values
  // is refused even if a complete row exists. With neither, the empty list fails the size test.
  const BCEntry* row = data.empty() ? body.getBCEntry(1) : nullptr;
  const std::vector<double>& values = data.empty() ? (row ? row->values : data) : data;
  if (values.size() < 3) return false;
  for (int i = 0; i < 3; ++i)
    if (!std::isfinite(values[i])) return false;
  force.assign(values.begin(), values.begin() + 3);
  // A component left blank carries no load.
  for (double& f : force)
    if (kvUnit::isInvalidValue(f)) f = 0.0;
  return true;
}

/// Why the `what` of the body conditions `all`, added in one Body Force section, is refused.
std::string elmerSumReason(const std::vector<const CAEBodyC*>& all, const char* what) {
  std::string names;
  // Builds a quoted list such as "A" + "B"; the words about adding on one body appear only for
  // more than one condition.
  for (const CAEBodyC* b : all) names += (names.empty() ? "\"" : " + \"") + CAETools::cleanName(b->name) + "\"";
  return std::string("the ") + what + " of the body condition" + (all.size() > 1 ? "s " : " ") + names +
         (all.size() > 1 ? ", added on one body," : "") + " overflows in the deck's units";
}
}  // namespace

// The first data value goes before the first value of step 1. On false, the argument is unchanged.
bool CAEBodyC::getHeatSource(double& value) const {
  if (type != BC_INTERNAL_HEAT_GENERATION) return false;
  if (!doubleData.empty()) {
    value = doubleData.front();
    return true;
  }
  const BCEntry* row = getBCEntry(1);
  if (!row || row->values.empty()) return false;
  value = row->values.front();
  return true;
}

// Decides whether elmerLines has enough values to work with. The later steps there ignore the
// results of the value getters and read doubleData[0] without a test, so a kind added there needs
// its check here.
bool CAEBodyC::hasElmerSection() const {
  std::vector<double> force;
  double heat = 0.0;
  if (type == BC_INTERNAL_HEAT_GENERATION) return getHeatSource(heat);
  if (type == BC_BODY_FORCE) return elmerBodyForceRow(*this, force);  // three components needed
  return type == BC_ROTATIONAL_VELOCITY && !doubleData.empty();
}

bool CAEBodyC::writeToElmer(unsigned number, std::ofstream& deck, const DeckUnitSystem* units,
                            const ElmerMassDensity* density) {
  std::vector<std::string> lines;
  // The lines are collected before the section header is written, so a condition without a section
  // leaves the deck untouched.
  if (!elmerLines(lines, units, density)) return false;
  deck << "Body Force " << number << "\n" << std::flush;
  deck << "  Name = \"" << CAETools::elmerQuoted(name) << "\"\n" << std::flush;
  for (const std::string& text : lines) deck << text << "\n" << std::flush;
  deck << "End\n" << std::flush;
  return true;
}

// Fills lines with the body of one section, without header and End. Heat sources and body forces
// are summed over this condition and those of alike that have the same kind and usable values; an
// angular velocity is taken from this condition alone.
bool CAEBodyC::elmerLines(std::vector<std::string>& lines, const DeckUnitSystem* units,
                          const ElmerMassDensity* density, const std::vector<const CAEBodyC*>& alike) const {
  lines.clear();
  if (!hasElmerSection()) return false;
  std::vector<const CAEBodyC*> all{this};
  // Null entries, this condition itself and other kinds are passed over, so the caller may hand in
  // a mixed list. Another condition listed twice would be added twice.
  for (const CAEBodyC* other : alike)
    if (other && other != this && other->type == type && other->hasElmerSection()) all.push_back(other);
  if (type == BC_INTERNAL_HEAT_GENERATION) {
    double heat = 0.0;
    for (const CAEBodyC* source : all) {
      std::optional<DeckUnitSystem::About> naming;
      if (units) naming.emplace(*units, "the body condition \"" + CAETools::cleanName(source->name) + "\"");
      double own = 0.0;
      source->getHeatSource(own);
      // Each source is converted before it is added, so the sum and the checks on it are in the
      // deck's units.
      heat += units ? units->value(kvUnit::kvqHeatGeneration, own) : own;
    }
    // Values that each fit can add up, or divided by a small density grow, beyond the numbers
    // a double holds: the section would read "inf".
    if (units) {
      units->checked(heat, elmerSumReason(all, "heat generation"));
      if (density && density->temperatures.empty())
        units->checked(heat / density->value, elmerSumReason(all, "heat generation per unit mass"));
      else if (density)
        for (double rho : density->values) units->checked(heat / rho, elmerSumReason(all, "heat generation per unit mass"));
    }
    if (density && !density->temperatures.empty()) {
      // Over the rows of the density table, held beyond them as the density's rows are. Elmer
      // reads the source per mass linearly between its rows, where q / rho is a curve (rho linear
      // between its own rows): rows in between keep the product within 1e-5 of q, the chord of
      // 1 / rho from rho_a to rho_b being off by (rho_a - rho_b)^2 / (4 rho_a rho_b) at most.
      const std::vector<double>& T = density->temperatures;
      const std::vector<double>& rho = density->values;
      std::vector<double> rows, perMass;
      for (std::size_t i = 0; i < T.size() && i < rho.size(); ++i) {
        if (i > 0) {
          // Parts in which the density changes by at most 6e-3 of the smaller value keep the chord
          // error at 3.6e-5 / 4, or 9e-6, under the 1e-5 aimed at. From 7800 to 7000 the quotient
          // is 800 / 42, about 19.05, which makes 20 parts and 19 extra rows.
          const double step = std::abs(rho[i] - rho[i - 1]) / (6e-3 * std::min(rho[i], rho[i - 1]));
          // Equal densities give 0 and so one part, without extra rows. A quotient that is not
          // finite also gives one part, since it cannot be converted to int. The cap of 1000 is
          // reached when the density changes by six times its smaller value; beyond that the rows
          // are coarser than the error bound asks.
          const int parts = std::isfinite(step) ? int(std::clamp(std::ceil(step), 1.0, 1000.0)) : 1;
          // Only the inner points are added here; the end point follows below and the start came
          // with the previous row, so no temperature is repeated by the subdivision.
          for (int k = 1; k < parts; ++k) {
            const double f = double(k) / parts;
            rows.push_back(T[i - 1] + f * (T[i] - T[i - 1]));
            perMass.push_back(heat / (rho[i - 1] + f * (rho[i] - rho[i - 1])));
          }
        }
        rows.push_back(T[i]);
        perMass.push_back(heat / rho[i]);
      }
      std::string table = kvMat::DeckText::elmerTable("Heat Source", rows, perMass);
      while (!table.empty() && table.back() == '\n') table.pop_back();
      // The whole table is one entry with line breaks inside. Those at its end are stripped
      // because writeToElmer adds one after each entry.
      lines.push_back(table);
    } else {
      // A density turns the heat per volume into the heat per mass; without one the sum is written
      // undivided.
      lines.push_back("  Heat Source = " + kvMat::DeckText::number(density ? heat / density->value : heat));
    }
  }
  if (type == BC_ROTATIONAL_VELOCITY) lines.push_back("  Angular Velocity = " + kvMat::DeckText::number(doubleData[0]));
  if (type == BC_BODY_FORCE) {
    // Given as data or as the step row of load step 1, in the case's units of force per volume.
    std::vector<double> force(3, 0.0);
    for (const CAEBodyC* load : all) {
      std::optional<DeckUnitSystem::About> naming;
      if (units) naming.emplace(*units, "the body condition \"" + CAETools::cleanName(load->name) + "\"");
      std::vector<double> own;
      // The result can be ignored, as every condition in the list has passed hasElmerSection,
      // which makes the same call.
      elmerBodyForceRow(*load, own);
      for (int i = 0; i < 3; ++i) force[i] += units ? units->forcePerVolume(own[i]) : own[i];
    }
    // Tested after adding, because loads that each fit can still overflow together.
    if (units)
      for (double f : force) units->checked(f, elmerSumReason(all, "body force"));
    // Elmer numbers the components from 1, and all three are written even when they are zero.
    for (int i = 0; i < 3; ++i)
      lines.push_back("  Stress Bodyforce " + std::to_string(i + 1) + " = " + kvMat::DeckText::number(force[i]));
  }
  return true;
}

// A magnetization needs three flags as well as three values, though the flags themselves are not
// looked at. For other kinds config is untouched and the result only tells whether the kind's
// number lies in 67 to 70, so renumbering BCType would change it.
bool CAEBodyC::write_ngsolve_json(nlohmann::json& config) {
  if (type == BC_BODY_MAGNETIZATION) {
    BCEntry* row = getBCEntry(1);
    if (!row || row->imposed.size() != 3 || row->values.size() != 3) return false;
    config["magnetization"] = row->values;
    return true;
  }
  return type >= 67 && type <= 70;
}

}  // namespace kvCAE
