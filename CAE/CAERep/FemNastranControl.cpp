#include "FemNastranControl.h"

#include "CAEBC.h"
#include "CAEBCS.h"
#include "CAEBodyC.h"
#include "CAEContact.h"
#include "CAEDCS.h"
#include "CAERep.h"
#include "CAESet.h"
#include "CAESolve.h"
#include "CAEDC.h"
#include "CAEIC.h"
#include "CAEICS.h"
#include "CAETools.h"
#include "CalculiXCtrlBase.h"
#include "CCaeHub.h"
#include "DeckUnits.h"
#include "DeckFile.h"
#include "DriverNastranRecords.h"
#include "ExceptionHandler.h"
#include "kvUnitSentinel.h"
#include "MeshTools.h"
#include "NastranCtrlStructural.h"
#include "NastranCtrlThermal.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cmath>
#include <limits>
#include <map>
#include <sstream>
#include <tuple>

namespace kvCAE {

namespace {
void line(std::ofstream& out, const std::string& text) { out << text << "\n" << std::flush; }

std::string trimmed(const std::string& text) {
  const auto a = text.find_first_not_of(' ');
  if (a == std::string::npos) return "";
  return text.substr(a, text.find_last_not_of(' ') - a + 1);
}

/// The data fields of one bulk line: comma-separated free fields, or the 8-column fields of
/// columns 9 to 72.
std::vector<std::string> dataFields(const std::string& raw) {
  std::vector<std::string> fields;
  if (raw.find(',') != std::string::npos) {
    std::stringstream in(raw);
    std::string f;
    bool first = true;
    while (std::getline(in, f, ',')) {
      if (!first) fields.push_back(trimmed(f));
      first = false;
    }
    return fields;
  }
  for (std::size_t at = 8; at < raw.size() && at < 72; at += 8) fields.push_back(trimmed(raw.substr(at, 8)));
  return fields;
}

bool isCount(const std::string& text) {
  return !text.empty() && text.size() <= 9 && text.find_first_not_of("0123456789") == std::string::npos;
}

/// A real in one small field (8 characters), the digits that fit.
std::string real8(double value) { return nasMesh::real(value, 8); }

std::string fieldName(const std::string& raw) {
  const std::string head = raw.substr(0, std::min(raw.find(','), std::size_t(8)));
  return trimmed(head);
}
}  // namespace

FemNastranControl::MeshSets FemNastranControl::readMeshSets(const std::string& meshPath) {
  MeshSets sets;
  std::ifstream in(meshPath);
  std::string raw, name;
  std::vector<std::string> card;
  std::set<unsigned> grids;
  // "G1 THRU G2" spans the grid points between them that exist, taken once the file is read.
  std::vector<std::tuple<unsigned, unsigned, unsigned>> ranges;  // set, first (excluded), last
  auto finish = [&]() {
    if (name == "PLOAD4" && !card.empty() && isCount(card[0])) sets.pressures.insert(unsigned(std::stoul(card[0])));
    // SPC1  SID  C  G1 G2 ... or G1 THRU G2
    if (name == "SPC1" && card.size() >= 3 && isCount(card[0])) {
      const unsigned sid = unsigned(std::stoul(card[0]));
      std::vector<unsigned>& nodes = sets.nodes[sid];
      for (std::size_t k = 2; k < card.size(); ++k) {
        if (card[k].empty()) continue;
        if (card[k] == "THRU" && k + 1 < card.size() && !nodes.empty() && isCount(card[k + 1])) {
          ranges.emplace_back(sid, nodes.back(), unsigned(std::stoul(card[k + 1])));
          ++k;
        } else if (isCount(card[k])) {
          nodes.push_back(unsigned(std::stoul(card[k])));
        }
      }
    }
    card.clear();
  };
  bool inCard = false;
  while (std::getline(in, raw)) {
    if (!raw.empty() && raw.back() == '\r') raw.pop_back();
    if (raw.empty() || raw[0] == '$') continue;
    if (inCard && (raw[0] == '+' || raw[0] == ' ' || raw[0] == ',')) {
      const std::vector<std::string> more = dataFields(raw);
      card.insert(card.end(), more.begin(), more.end());
      continue;
    }
    if (inCard) finish();
    name = fieldName(raw);
    if (name == "GRID" || name == "GRID*") {
      // The id: the first data field, 16 columns wide in the large-field form.
      std::string id;
      if (raw.find(',') != std::string::npos) {
        const std::vector<std::string> fields = dataFields(raw);
        if (!fields.empty()) id = fields[0];
      } else if (raw.size() > 8) {
        id = trimmed(raw.substr(8, name == "GRID*" ? 16 : 8));
      }
      if (isCount(id)) grids.insert(unsigned(std::stoul(id)));
    }
    inCard = name == "SPC1" || name == "PLOAD4";
    if (inCard) card = dataFields(raw);
  }
  if (inCard) finish();
  for (const auto& [sid, first, last] : ranges) {
    std::vector<unsigned>& nodes = sets.nodes[sid];
    for (auto it = grids.upper_bound(first); it != grids.end() && *it <= last; ++it) nodes.push_back(*it);
  }
  for (auto& [id, nodes] : sets.nodes) {
    std::sort(nodes.begin(), nodes.end());
    nodes.erase(std::unique(nodes.begin(), nodes.end()), nodes.end());
  }
  return sets;
}

FemNastranControl::FemNastranControl()
    : materialWriter(new NastranCtrlMaterial), structuralWriter(new NastranCtrlStructural),
      thermalWriter(new NastranCtrlThermal) {
  structuralWriter->setContext(&context);
  thermalWriter->setContext(&context);
}

FemNastranControl::~FemNastranControl() {
  delete materialWriter;
  delete structuralWriter;
  delete thermalWriter;
}

bool FemNastranControl::card(const std::vector<std::string>& fields, std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (fields[i].size() > 8) return false;
    if (i > 0 && (i - 1) % 8 == 0 && i > 1) {
      while (!out.empty() && out.back() == ' ') out.pop_back();
      out += "\n        ";  // continuation: a blank first field
    }
    std::string f = fields[i];
    f.resize(8, ' ');
    out += f;
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  text += out + "\n";
  return true;
}

bool FemNastranControl::largeCard(const std::vector<std::string>& fields, std::string& text) {
  if (fields.empty()) return false;
  std::string out = fields[0] + "*";
  if (out.size() > 8) return false;
  out.resize(8, ' ');
  for (std::size_t i = 1; i < fields.size(); ++i) {
    if (fields[i].size() > 16) return false;
    if (i > 1 && (i - 1) % 4 == 0) out += "*\n*       ";
    out.append(16 - fields[i].size(), ' ');
    out += fields[i];
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  text += out + "\n";
  return true;
}

int FemNastranControl::getNastranSolutionCode(CAESet* set) const { return set ? solutionOf(*set) : 0; }

int FemNastranControl::solutionOf(const CAESet& study) {
  const CAESet* set = &study;
  const bool nonlinear = set->hasNonlinearity();
  switch (set->getPhysicsType()) {
    case PHYSICS_STRUCTURAL:
      switch (set->getAnalysisType()) {
        case ANALYSIS_STATIC: return nonlinear ? 106 : 101;
        case ANALYSIS_TRANSIENT: return nonlinear ? 129 : 109;
        case ANALYSIS_MODAL: return 103;
        default: return 0;
      }
    case PHYSICS_THERMAL:
      // Steady heat transfer is solution 153 whether or not it is linear; 101 would be a
      // structural run.
      switch (set->getAnalysisType()) {
        case ANALYSIS_STATIC: return 153;
        case ANALYSIS_TRANSIENT: return 159;
        default: return 0;
      }
    default: return 0;
  }
}

std::string FemNastranControl::unwrittenStudy(const CAESet& set) {
  const int sol = solutionOf(set);
  if (sol == 0) return "Nastran decks are written for structural static and modal and for steady heat studies";
  // A transient solution runs over the time steps of a TSTEP card and takes its loads from
  // DLOAD and TLOAD cards; the deck writes neither, so a Nastran run of it would compute nothing.
  if (set.getAnalysisType() == ANALYSIS_TRANSIENT)
    return std::string("a transient ") + (set.getPhysicsType() == PHYSICS_THERMAL ? "heat" : "structural") +
           " study (solution " + std::to_string(sol) +
           ") would have no time steps and no loads in it: the deck writes no TSTEP, TLOAD or DLOAD cards";
  // The structural deck has no temperature cards (no TEMP, no TREF): a heated study would be solved cold.
  if (std::string why = DeckRules::unwrittenTemperatureLoad(set, "the Nastran deck"); !why.empty()) return why;
  // Its loads are FORCE and MOMENT cards of forces and nodal forces and the pressures of the
  // mesh file: a moment, a remote force, a gravity or another body load would be left out.
  if (std::string why = DeckRules::unwrittenLoad(set, "the Nastran deck", [](int kind, const CAEBC*) {
        return kind == BC_FORCE || kind == BC_NODAL_FORCE || kind == BC_PRESSURE;
      });
      !why.empty())
    return why;
  // A nodal force's MOMENT cards on the grid points of solid elements, which have no rotations,
  // would move nothing; a beam elsewhere in the model gives them none.
  if (set.bcSet)
    for (const auto& [key, bc] : set.bcSet->getBCs())
      if (bc)
        if (std::string why = StepRowTests::momentOnSolids(*bc, bc->onShellBody || bc->onBeamBody, "Nastran"); !why.empty())
          return why;
  // Its supports are SPC and SPC1 cards of fixed supports and displacements: a spring, a remote
  // displacement or a periodic condition would leave the structure free where it holds it, and
  // a fixed rotation the rotations of a shell.
  const bool shells = set.hasShell();
  if (std::string why = DeckRules::unwrittenSupport(set, "the Nastran deck",
                                                    [shells](int kind) { return kind == BC_FIXED_ROTATION && !shells; });
      !why.empty())
    return why;
  // The deck has one subcase, with the constraints and loads of load step 1: a study whose
  // conditions change in a later step would have that step solved with those of step 1.
  if (set.getAnalysisType() == ANALYSIS_MODAL) return {};
  const bool heat = set.getPhysicsType() == PHYSICS_THERMAL;
  const std::string change = DeckRules::changingCondition(set, false, [heat](int kind) {
    if (heat) return kind == BC_TEMPERATURE;
    return kind == BC_FIXED_SUPPORT || kind == BC_DISPLACEMENT || kind == BC_FORCE || kind == BC_NODAL_FORCE ||
           kind == BC_PRESSURE;
  });
  if (change.empty()) return {};
  return "the condition " + change +
         ", and the Nastran deck holds one load step (one subcase with the conditions of step 1): solve the study "
         "with a solver that takes its load steps, or give it one step";
}

bool FemNastranControl::write(const std::string& folder, const std::string& fileName, CAERep* repository, bool flag) {
  context = CcxDeckContext{};
  if (!DeckRules::makeFolder(folder, context)) return false;
  return WriteControlFile(folder + "/" + fileName, repository, flag);
}

bool FemNastranControl::WriteControlFile(const std::string& path, CAERep* repository, bool) {
  // Each write starts afresh: a reason or warning of a write before it is none of this one's.
  context = CcxDeckContext{};
  CAESet* set = DeckRules::activeCase(repository, "a Nastran deck", context);
  if (!set) return false;
  if (const std::string why = DeckRules::unwrittenStep(*set, "the Nastran deck"); !why.empty()) return context.refuse(why);
  if (!DeckUnitSystem::forCase(*set, context.units, context.error)) return false;
  if (const std::string why = unwrittenStudy(*set); !why.empty()) return context.refuse(why);
  const int sol = solutionOf(*set);
  const ePhysicsType physics = set->getPhysicsType();

  // Fixed supports and zero displacements of all six degrees of freedom are the SPC1 sets of the
  // mesh file, which fix every degree of freedom of a condition's nodes at 0. Partial or prescribed constraints and
  // temperatures are SPC1 and SPC cards of the deck's own constraint set, forces FORCE and MOMENT
  // cards of its load set; they are written on the nodes of the condition's group, which the
  // mesh file in the deck's folder lists (a force with node shares of its own needs none).
  const std::string meshName = kvMsh::MeshTools::getMeshFileNameByType(kvMsh::MeshFileNastran);
  const std::string folder = path.substr(0, path.find_last_of('/') + 1);
  const MeshSets mesh = readMeshSets(folder + meshName);
  // The deck's own sets take ids above every condition key and every set of the mesh file (which
  // may hold groups the case no longer has): a card of the mesh file under the same id would join them.
  unsigned largest = 0;
  if (set->bcSet)
    for (const auto& [key, bc] : set->bcSet->getBCs())
      if (bc) largest = std::max(largest, key);
  if (!mesh.nodes.empty()) largest = std::max(largest, mesh.nodes.rbegin()->first);
  if (!mesh.pressures.empty()) largest = std::max(largest, *mesh.pressures.rbegin());
  // The LOAD request names a LOAD card that adds the deck's forces (a set of their own) and the
  // mesh file's unit pressure sets, each scaled by its pressure.
  // (64 bits: an id past the largest key never wraps; one that does not fit a field is refused.)
  const std::uint64_t spcAdd = largest + 1ull, ownSpc = largest + 2ull, loadSet = largest + 1ull, forceSet = largest + 2ull;
  const std::string ownSpcId = std::to_string(ownSpc), forceId = std::to_string(forceSet);
  std::vector<std::pair<double, unsigned>> pressures;
  const bool staticLoads = physics == PHYSICS_STRUCTURAL && set->getAnalysisType() == ANALYSIS_STATIC;

  std::vector<std::uint64_t> spcSets;
  std::string constraintCards, loadCards;
  // The heat loads of a heat study that have no card here, and the temperatures the deck holds.
  std::vector<std::string> droppedHeat;
  std::set<double> heldTemperatures;
  auto heatLoad = [&](const BCEntry* row, const std::string& name) {
    if (physics != PHYSICS_THERMAL || !row || row->values.empty()) return;
    const double v = row->values[0];
    if (std::isfinite(v) && !kvUnit::isInvalidValue(v) && v != 0.0) droppedHeat.push_back(name);
  };
  bool fits = true, forces = false;
  // The condition whose cards are being made, and the first whose card had a field too long.
  std::string current, unfit;
  const auto fit = [&](bool ok) {
    if (!ok && fits) unfit = current;
    fits = ok && fits;
  };
  // A value the case holds may overflow in the deck's units (1e308 lbf is no number of newtons):
  // the conversion gives the unset marker, a tiny number that would pass for the load. The first
  // condition that has one is named.
  std::string overflow;
  auto finiteIn = [&](std::initializer_list<double> values, const std::string& what) {
    for (double v : values)
      if ((!std::isfinite(v) || kvUnit::isInvalidValue(v)) && overflow.empty()) overflow = what;
  };
  auto nodesOf = [&](unsigned key, const std::string& what) -> const std::vector<unsigned>* {
    auto it = mesh.nodes.find(key);
    if (it != mesh.nodes.end() && !it->second.empty()) return &it->second;
    context.warn(what + " is not written: the mesh file \"" + meshName + "\" in the deck's folder lists no nodes of its group");
    return nullptr;
  };
  // SPC1 of the components on the nodes: every node held at 0.
  auto spc1 = [&](const std::string& components, const std::vector<unsigned>& nodes) {
    std::vector<std::string> fields{"SPC1", ownSpcId, components};
    for (unsigned n : nodes) fields.push_back(std::to_string(n));
    fit(card(fields, constraintCards));
  };
  // SPC of the components on the nodes at a prescribed value, two nodes a card.
  auto spcValue = [&](const std::string& components, double value, const std::vector<unsigned>& nodes) {
    for (std::size_t k = 0; k < nodes.size(); k += 2) {
      std::vector<std::string> fields{"SPC", ownSpcId, std::to_string(nodes[k]), components, real8(value)};
      if (k + 1 < nodes.size())
        fields.insert(fields.end(), {std::to_string(nodes[k + 1]), components, real8(value)});
      fit(card(fields, constraintCards));
    }
  };
  auto vectorCard = [&](const char* name, unsigned node, const std::array<double, 3>& v) {
    if (v[0] == 0.0 && v[1] == 0.0 && v[2] == 0.0) return;
    forces = true;
    fit(card({name, forceId, std::to_string(node), "0", "1.", real8(v[0]), real8(v[1]), real8(v[2])}, loadCards));
  };
  auto finiteRow = [](const BCEntry* row, std::size_t count) {
    for (std::size_t k = 0; k < count && k < row->values.size(); ++k)
      if (!std::isfinite(row->values[k])) return false;
    return true;
  };

  if (set->bcSet) {
    for (const auto& [key, bc] : set->bcSet->getBCs()) {
      if (!bc) continue;
      const BCEntry* row = bc->getBCEntry(1);
      if (!row) continue;
      const std::string name = "\"" + CAETools::cleanName(bc->name) + "\"";
      current = name;
      switch (bc->type) {
        case BC_FIXED_SUPPORT:
        case BC_DISPLACEMENT: {
          if (physics != PHYSICS_STRUCTURAL) {
            context.warn("the constraint " + name + " of a heat study is not written");
            break;
          }
          if (!finiteRow(row, 6)) return context.refuse("the constraint " + name + " is not a number");
          const bool fixed = bc->type == BC_FIXED_SUPPORT;
          // A free component may hold the unset marker; a fixed one needs its value.
          for (unsigned k = 0; !fixed && k < 6 && k < row->values.size(); ++k)
            if (row->isImposed(k) && kvUnit::isInvalidValue(row->values[k]))
              return context.refuse("the constraint " + name + " has a fixed component left blank");
          // The mesh file's set holds all six degrees of freedom: only a constraint of all six at 0.
          bool full = true;
          for (unsigned k = 0; full && k < 6; ++k) full = row->isImposed(k);
          for (std::size_t k = 0; full && !fixed && k < row->values.size(); ++k) full = row->values[k] == 0.0;
          if (full) {
            if (key == 0) return context.refuse("the constraint " + name + " has the id 0, which is no Nastran set id");
            // The SPCADD names the mesh file's set: only one the file defines.
            if (nodesOf(key, "the constraint " + name)) spcSets.push_back(key);
            break;
          }
          // The imposed components by their value in deck units (rotations in radians).
          std::map<double, std::string> byValue;
          for (unsigned k = 0; k < 6 && k < row->imposed.size(); ++k) {
            if (!row->isImposed(k)) continue;
            double v = 0.0;
            if (!fixed && k < row->values.size())
              v = k < 3 ? context.units.value(kvUnit::kvqLength, row->values[k]) : row->values[k];
            byValue[v] += char('1' + k);
          }
          if (byValue.empty()) break;
          const std::vector<unsigned>* nodes = nodesOf(key, "the constraint " + name);
          if (!nodes) break;
          constraintCards += "$ " + CAETools::cleanName(bc->name) + "\n";
          for (const auto& [v, components] : byValue) {
            finiteIn({v}, "the constraint " + name);
            if (v == 0.0) spc1(components, *nodes);
            else spcValue(components, v, *nodes);
          }
          break;
        }
        case BC_TEMPERATURE: {
          // A structural study that imposes a temperature is refused before; one left free is no load.
          if (physics != PHYSICS_THERMAL) break;
          // A temperature left free imposes nothing.
          if (!row->isImposed(0) || row->values.empty()) break;
          if (!finiteRow(row, 1) || kvUnit::isInvalidValue(row->values[0]))
            return context.refuse("the temperature " + name + " is blank or not a number");
          const std::vector<unsigned>* nodes = nodesOf(key, "the temperature " + name);
          if (!nodes) break;
          constraintCards += "$ " + CAETools::cleanName(bc->name) + "\n";
          spcValue("1", context.units.temperature(row->values[0]), *nodes);
          heldTemperatures.insert(context.units.temperature(row->values[0]));
          break;
        }
        case BC_FORCE:
        case BC_NODAL_FORCE: {
          if (!staticLoads) {
            context.warn("the force " + name + " is not written: the deck carries loads for static structural studies");
            break;
          }
          const bool nodal = bc->type == BC_NODAL_FORCE;
          if (!finiteRow(row, nodal ? 6 : 3)) return context.refuse("the force " + name + " is not a number");
          std::array<double, 3> f{0, 0, 0}, m{0, 0, 0};
          // A component left blank (the unset marker) carries no load.
          auto given = [&](unsigned k) { return kvUnit::isInvalidValue(row->values[k]) ? 0.0 : row->values[k]; };
          for (unsigned k = 0; k < 3 && k < row->values.size(); ++k) f[k] = context.units.value(kvUnit::kvqForce, given(k));
          for (unsigned k = 3; nodal && k < 6 && k < row->values.size(); ++k)
            m[k - 3] = context.units.value(kvUnit::kvqMoment, given(k));
          finiteIn({f[0], f[1], f[2], m[0], m[1], m[2]}, "the force " + name);
          const bool any = f[0] != 0.0 || f[1] != 0.0 || f[2] != 0.0 || m[0] != 0.0 || m[1] != 0.0 || m[2] != 0.0;
          if (!any) break;
          if (!nodal && bc->nodalTotal != 0.0 && std::isfinite(bc->nodalTotal) && !bc->nodalValues.empty()) {
            // The condition's own node shares.
            loadCards += "$ " + CAETools::cleanName(bc->name) + "\n";
            for (const auto& [node, w] : bc->nodalValues) {
              const double s = w / bc->nodalTotal;
              vectorCard("FORCE", node, {f[0] * s, f[1] * s, f[2] * s});
            }
            break;
          }
          const std::vector<unsigned>* nodes = nodesOf(key, "the force " + name);
          if (!nodes) break;
          loadCards += "$ " + CAETools::cleanName(bc->name) + "\n";
          // A force is shared equally by the nodes of its group; a nodal force acts on each of them.
          const double s = nodal ? 1.0 : 1.0 / double(nodes->size());
          for (unsigned node : *nodes) {
            vectorCard("FORCE", node, {f[0] * s, f[1] * s, f[2] * s});
            vectorCard("MOMENT", node, m);
          }
          break;
        }
        case BC_PRESSURE: {
          if (!staticLoads) {
            context.warn("the pressure " + name + " is not written: the deck carries loads for static structural studies");
            break;
          }
          if (row->values.empty()) break;
          if (!finiteRow(row, 1) || kvUnit::isInvalidValue(row->values[0]))
            return context.refuse("the pressure " + name + " is blank or not a number");
          const double p = context.units.value(kvUnit::kvqPressure, row->values[0]);
          finiteIn({p}, "the pressure " + name);
          if (p == 0.0) break;
          // The mesh file's unit pressure sets load the faces of solids; the group of a pressure
          // on shell elements (or one the mesh file does not hold) has none, and the deck would
          // leave the load out while reporting it written.
          if (!mesh.pressures.count(key))
            return context.refuse("the pressure " + name + " cannot be written: the mesh file \"" + meshName +
                                  "\" in the deck's folder holds no faces of solid elements in its group (the Nastran "
                                  "deck carries pressures on the faces of solids, not on shell elements)");
          pressures.emplace_back(p, key);
          break;
        }
        default:
          // Every other kind (a heat flow, a remote force, a spring, ...) has no card here; only
          // an insulated face, which is the natural boundary of a heat solution, needs none.
          if (bc->type != BC_PERFECTLY_INSULATED) context.warn("the condition " + name + " is not written for Nastran");
          if (bc->type == BC_CONVECTION || bc->type == BC_RADIATION || bc->type == BC_HEAT_FLUX ||
              bc->type == BC_NODAL_HEAT_FLUX || bc->type == BC_HEAT_FLOW)
            heatLoad(row, name);
          break;
      }
    }
  }
  // The deck carries no body loads: a heat source or a gravity the study holds is named, so that
  // the deck is not taken for the whole study.
  if (set->dcSet)
    for (const auto& [key, body] : set->dcSet->getBodyConditions())
      if (body) {
        const std::string name = "\"" + CAETools::cleanName(body->name) + "\"";
        context.warn("the body condition " + name + " (type " + std::to_string(int(body->type)) +
                     ") is not written for Nastran");
        if (body->type == BC_INTERNAL_HEAT_GENERATION) heatLoad(body->getBCEntry(1), name);
      }
  // Solution 106 takes large displacements from PARAM LGDISP and plasticity from MATS1 cards,
  // neither of which the deck writes: what makes the study nonlinear is named.
  if (sol == 106) {
    if (set->solvePart && set->solvePart->HasNonlinearity())
      context.warn("the large deflection of the study is not written: the deck has no PARAM LGDISP, so solution 106 "
                   "runs with small displacements");
    if (set->dcSet)
      for (const auto& [key, dc] : set->dcSet->getDCs())
        if (dc && dc->hasNonlinearity())
          context.warn("the nonlinear material of the part \"" + CAETools::cleanName(dc->name) +
                       "\" is not written: its MAT1 card holds the elasticity alone");
  }
  // The deck writes no contact pairs: bodies a contact joins are solved apart.
  if (set->dcSet)
    for (const auto& [id, contact] : set->dcSet->getContacts())
      if (contact)
        context.warn("the contact \"" + CAETools::cleanName(contact->name) +
                     "\" is not written for Nastran: the bodies it joins are solved apart");
  // Without its heat loads a heat deck whose temperatures are all one value (or that holds none)
  // solves nothing: that value everywhere, or a conduction with nothing to fix its level.
  if (!droppedHeat.empty() && heldTemperatures.size() < 2) {
    std::string names;
    for (const std::string& n : droppedHeat) names += (names.empty() ? "" : ", ") + n;
    return context.refuse("the heat loads of the study (" + names +
                          ") have no cards in the Nastran deck, which holds fixed temperatures only, and without them " +
                          (heldTemperatures.empty() ? std::string("it holds no temperature")
                                                    : std::string("its one fixed temperature would be the answer everywhere")) +
                          ": the deck would solve nothing");
  }
  if (!overflow.empty())
    return context.refuse(overflow + " has a value that overflows in the deck's units and fits no Nastran field");
  if (!fits) {
    // The deck's own sets are numbered above every condition id and set of the mesh file.
    const bool own = std::to_string(forceSet).size() > 8;
    return context.refuse("a set or node id does not fit a Nastran field" +
                          (own ? ": the deck's own set ids follow the largest condition or mesh-file set id, " +
                                     std::to_string(largest) + ", and pass the field's eight digits"
                               : unfit.empty() ? std::string()
                                               : ": a node id of the condition " + unfit +
                                                     " has more than the field's eight digits"));
  }
  if (set->getNumLoadSteps() > 1) context.warn("the Nastran deck holds load step 1 only");
  std::string bulk;
  const bool loads = forces || !pressures.empty();
  if (loads) {
    std::vector<std::string> fields{"LOAD", std::to_string(loadSet), "1."};
    if (forces) fields.insert(fields.end(), {"1.", forceId});
    for (const auto& [p, key] : pressures) fields.insert(fields.end(), {real8(p), std::to_string(key)});
    std::string combined;
    if (!card(fields, combined)) return context.refuse("a load set id does not fit a Nastran field");
    loadCards = combined + loadCards;
  }
  if (!constraintCards.empty()) spcSets.push_back(ownSpc);
  if (!spcSets.empty()) {
    std::vector<std::string> fields{"SPCADD", std::to_string(spcAdd)};
    for (std::uint64_t k : spcSets) fields.push_back(std::to_string(k));
    if (!card(fields, bulk)) return context.refuse("a constraint set id does not fit a Nastran field");
  }
  unsigned modes = 10, iterations = 0;
  double tolerance = 0.0;
  if (set->getAnalysisType() == ANALYSIS_MODAL) {
    set->getEigenSettings(modes, tolerance, iterations);
    if (modes == 0) return context.refuse("the modal study asks for no modes");
  }
  std::string params;
  card({"PARAM", "POST", "0"}, params);
  card({"PARAM", "PRTMAXIM", "YES"}, params);
  // The METHOD request names this card: a deck without it has no eigenvalue method.
  if (!card({"EIGRL", "1", "", "", std::to_string(modes), "0"}, params))
    return context.refuse("the number of modes " + std::to_string(modes) + " does not fit a Nastran field");
  // The nonlinear static solutions (106, and 153 for every steady heat study) step the load in
  // the increments of the NLPARM card that the subcase selects: without one they have no
  // iteration parameters and stop. Its increments are the substeps of load step 1 and its
  // iteration limit that of the step; the convergence tests keep Nastran's own (relative) ones,
  // which the study's absolute tolerance is not.
  unsigned nlparm = 0;
  if (sol == 106 || sol == 153) {
    unsigned increments = 0, iterations = 0;
    double ignored = 0.0;
    set->getConvergSettings(1, increments, ignored, iterations);
    if (increments == 0)
      context.warn("the substeps of load step 1 give no number of increments: the NLPARM card leaves it to Nastran "
                   "(10 increments)");
    const std::string ninc = increments ? std::to_string(increments) : std::string();
    const std::string maxIter = iterations ? std::to_string(iterations) : std::string();
    if (ninc.size() > 8) return context.refuse("the " + ninc + " substeps of load step 1 do not fit a Nastran field");
    if (maxIter.size() > 8)
      return context.refuse("the iteration limit of load step 1 is not a number of iterations Nastran can take");
    nlparm = 1;
    card({"NLPARM", std::to_string(nlparm), ninc, "", "", "", maxIter}, params);
  }

  // A heat solution iterates from the temperatures of the set that its TEMPERATURE(INITIAL)
  // request names, and solution 153 does not run without one: a TEMPD of the study's initial
  // temperature where one holds every body, its ambient temperature otherwise, in kelvin.
  unsigned initialSet = 0;
  if (physics == PHYSICS_THERMAL) {
    double start = set->systemPart ? set->systemPart->ambientTemperature : 0.0;
    std::string what = "the ambient temperature of the case";
    if (set->icSet)
      for (const auto& [id, ic] : set->icSet->getICs())
        if (ic && ic->type == BC_INITIAL_TEMPERATURE && ic->allBodies && !ic->values.empty()) {
          start = ic->values[0];
          what = "the initial temperature \"" + CAETools::cleanName(ic->name) + "\"";
          break;
        }
    const double t = kvUnit::isInvalidValue(start) ? start : context.units.temperature(start);
    if (!std::isfinite(t) || kvUnit::isInvalidValue(t) || !(t >= 0.0))
      return context.refuse(what + " is blank or no temperature, and the Nastran heat solution starts from it");
    initialSet = 1;
    card({"TEMPD", std::to_string(initialSet), real8(t)}, params);
  }

  // The properties of the mesh file name the material of their part by its id: each material
  // is defined once, by MAT1 (E, NU, RHO) in a structural study and MAT4 (K, CP, RHO) in a heat
  // study, in the deck's units.
  std::string materialCards;
  if (set->dcSet) {
    // A density or specific heat given as a table over temperature is taken at the case's
    // reference (ambient) temperature, in kelvin as the tables are within the scope below.
    double reference = set->systemPart ? set->systemPart->ambientTemperature : 0.0;
    {
      DeckUnitSystem caseSystem;
      std::string ignored;
      if (DeckUnitSystem::forSystem(set->getUnitSystem(), 1.0, caseSystem, ignored))
        reference = caseSystem.temperature(reference);
    }
    const kvMat::DeckUnitScope deckUnits{context.units.unitId()};
    // A value left blank, not a number or not above 0 leaves its field empty.
    auto positiveAt = [&](const CAEDC& dc, int kind, const char* parameter, double& value) {
      bool table = false;
      if (!dc.getMatPropertyAt(kind, parameter, reference, value, &table) || !(value > 0.0)) return false;
      if (table)
        context.warn("the " + std::string(kind == 4 ? "density" : "specific heat") + " of material " +
                     std::to_string(dc.getMatObjId()) + " is a table over temperature: its value at the reference temperature " +
                     [&] { std::ostringstream t; t << reference; return t.str(); }() + " K is written");
      return true;
    };
    std::set<unsigned> defined;
    // The mass matrix of a modal solution comes from the densities alone.
    std::vector<std::string> massless;
    bool massive = false;
    for (const auto& [key, dc] : set->dcSet->getDCs()) {
      if (!dc) continue;
      const std::string part = "the part \"" + CAETools::cleanName(dc->name) + "\"";
      if (dc->materials.empty() || !dc->materials.front()) return context.refuse(part + " has no material");
      const unsigned mid = dc->getMatObjId();
      if (!defined.insert(mid).second) continue;
      double rho = 0.0;
      const bool hasDensity = positiveAt(*dc, 4, nullptr, rho);
      if (!hasDensity) massless.push_back("material " + std::to_string(mid) + " of " + part);
      else massive = true;
      // The card's reals, NaN for a field left empty.
      const double none = std::numeric_limits<double>::quiet_NaN();
      std::string name;
      std::vector<double> reals;
      // A constant left blank holds the unset marker, a tiny number that would pass for the value.
      auto blank = [](double v) { return !std::isfinite(v) || kvUnit::isInvalidValue(v); };
      const std::string material = "the material \"" + CAETools::cleanName(dc->getMatObjName().toUtf8().toStdString()) +
                                   "\" of " + part;
      // A value that overflows in the deck's units comes back as the unset marker, as one left
      // blank does: it is refused as what it is, and not left out of the card.
      auto overflowed = [&] {
        return !deckUnits.overflow().empty() &&
               (context.refuse(material + " cannot be written for Nastran: " + deckUnits.overflow()), true);
      };
      if (overflowed()) return false;
      if (physics == PHYSICS_THERMAL) {
        double k = 0.0;
        if (!dc->hasMatPropertyValue(570) || !dc->getMatPropertyValue(570, nullptr, k))
          return context.refuse("the material of " + part +
                                " has no isotropic thermal conductivity of a single value for the Nastran MAT4 card");
        if (overflowed()) return false;
        // MAT4 takes the isotropic conductivity alone: an orthotropic one active beside it would
        // be left out without a word.
        if (dc->hasMatPropertyValue(571))
          return context.refuse(material + " has an isotropic and an orthotropic thermal conductivity both active, of "
                                "which the Nastran MAT4 card would carry only the isotropic one; suppress one of them");
        if (blank(k))
          return context.refuse(material + " has its isotropic thermal conductivity left blank, which the Nastran MAT4 "
                                "card needs");
        double cp = 0.0;
        const bool hasCp = positiveAt(*dc, 202, "Specific Heat Cp", cp) || positiveAt(*dc, 203, "Specific Heat Cv", cp);
        if (overflowed()) return false;
        name = "MAT4";
        reals = {k, hasCp ? cp : none, hasDensity ? rho : none};
      } else {
        double e = 0.0, nu = 0.0;
        if (!dc->hasMatPropertyValue(514) || !dc->getMatPropertyValue(514, "Young's Modulus", e) ||
            !dc->getMatPropertyValue(514, "Poisson's Ratio", nu))
          return context.refuse("the material of " + part +
                                " has no isotropic elasticity of single values for the Nastran MAT1 card");
        if (overflowed()) return false;
        // MAT1 takes the isotropic elasticity alone: an orthotropic one active beside it would be
        // left out without a word.
        if (dc->hasMatPropertyValue(549))
          return context.refuse(material + " has an isotropic and an orthotropic elasticity both active, of which the "
                                "Nastran MAT1 card would carry only the isotropic one; suppress one of them");
        if (blank(e) || blank(nu))
          return context.refuse(material + " has its Young's modulus or Poisson's ratio left blank, which the Nastran "
                                "MAT1 card needs");
        name = "MAT1";
        reals = {e, none, nu, hasDensity ? rho : none};
      }
      // Small fields where they hold each value as a large field does; otherwise the whole card in
      // large fields: an exponent of two digits leaves a small field four digits (2.068+11 for a
      // Young's modulus of 2.0684e11 Pa).
      bool small = true;
      for (double v : reals) small = small && (std::isnan(v) || real8(v) == nasMesh::real(v, 16));
      std::vector<std::string> fields{name, std::to_string(mid)};
      for (double v : reals) fields.push_back(std::isnan(v) ? std::string() : nasMesh::real(v, small ? 8 : 16));
      while (!fields.empty() && fields.back().empty()) fields.pop_back();
      // Nastran ids have eight digits at most, in large fields too.
      if (fields[1].size() > 8 || !(small ? card(fields, materialCards) : largeCard(fields, materialCards)))
        return context.refuse("the material id " + std::to_string(mid) + " of " + part + " does not fit a Nastran field");
    }
    if (set->getAnalysisType() == ANALYSIS_MODAL && !massless.empty()) {
      // Without any density the modal solution has no mass to find modes of; a part without
      // one has its stiffness and no mass, which changes every frequency.
      if (!massive)
        return context.refuse("the modal study has no mass: " + massless.front() +
                              " has no density, which the Nastran eigenvalue solution needs");
      return context.refuse(massless.front() + " has no density, which the modal study needs for its mass: the part "
                            "would have stiffness and no mass");
    }
  }

  const std::string stamp = DeckRules::timeStamp();
  DeckFile file(path);
  if (!file.isOpen()) throw Viraz::ExceptionHandler(DeckRules::cannotOutput(path));
  std::ofstream& out = file.out();
  line(out, "$ NASTRAN input script generated by the KORVAN " + DeckRules::release());
  line(out, "$ translator on " + stamp);
  line(out, "$ Direct Text Input for Nastran System Cell Section");
  line(out, "$ Direct Text Input for File Management Section");
  line(out, "$ Direct Text Input for Executive Control");
  line(out, "$ Solution " + std::to_string(sol));
  line(out, "SOL " + std::to_string(sol));
  line(out, "CEND");
  line(out, "$ Direct Text Input for Global Case Control Data");
  line(out, "TITLE = KORVAN Nastran input script created on " + stamp);
  line(out, "ECHO = NONE");
  line(out, "RESVEC = NO");
  const unsigned spc = spcSets.empty() ? 0u : unsigned(spcAdd);  // 8 digits at most: the card took it
  const unsigned load = loads ? unsigned(loadSet) : 0u;
  if (physics == PHYSICS_THERMAL) thermalWriter->writeSubcase(1, spc, load, out, nlparm, initialSet);
  else structuralWriter->writeSubcase(1, spc, load, out, nlparm);
  line(out, "BEGIN BULK");
  line(out, "$ Direct Text Input for Bulk Data");
  out << params << std::flush;
  line(out, "$ Constraint set: the mesh file's SPC1 sets and the deck's own");
  out << bulk << std::flush;
  if (!constraintCards.empty()) {
    line(out, "$ Constraints on the nodes of the mesh file's groups");
    out << constraintCards << std::flush;
  }
  if (loads) {
    line(out, "$ Loads");
    out << loadCards << std::flush;
  }
  line(out, "$ Referenced Material Records");
  out << materialCards << std::flush;
  line(out, "$");
  // The mesh file ends the bulk data with ENDDATA.
  line(out, "include '" + meshName + "'");
  if (context.failed()) return false;
  if (!file.commit()) return context.refuse("cannot write \"" + path + "\": " + file.error());
  context.showWarnings();
  return true;
}

void installNastranDeck(CCaeHub& hub) {
  hub.setDeckWriter(DeckKind::Nastran, [](const DeckRequest& request) {
    FemNastranControl deck;
    if (deck.write(request.folder, request.fileName, request.repository, request.flag)) return true;
    throw Viraz::ExceptionHandler(deck.error());
  });
}

}  // namespace kvCAE
