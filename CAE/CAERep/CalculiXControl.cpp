#include "CalculiXControl.h"

#include "CAERep.h"
#include "CAESet.h"
#include "CCaeHub.h"
#include "CalculiXCtrlCFD.h"
#include "CalculiXCtrlStructural.h"
#include "CalculiXCtrlThermal.h"
#include "CaseMaterialAccess.h"
#include "Console.h"
#include "DeckFile.h"
#include "DeckRules.h"
#include "DeckUnits.h"
#include "ExceptionHandler.h"
#include "kvUnitSentinel.h"


#include <algorithm>
#include <cctype>
#include <cmath>
#include <ctime>
#include <set>

namespace kvCAE {

using namespace CcxText;
namespace MA = MaterialAccess;

namespace {

const char* const deckName = "calculix_korvan.inp";
const char* const meshName = "mesh_korvan.inp";

CalculiXControl::FaceSetSource& faceSetSource() {
  static CalculiXControl::FaceSetSource source;
  return source;
}

void banner(std::ofstream& out, const std::string& text) {
  line(out, "**");
  line(out, text);
  line(out, "**");
}

std::string upper(std::string s) {
  for (char& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

/// Whether a step of the procedure reads the eigenmodes that a frequency step before it stored.
bool readsStoredModes(eCalculixAnalysisType procedure) {
  return procedure == CCX_COMPLEX_FREQUENCY || procedure == CCX_MODAL_DYNAMIC || procedure == CCX_STEADY_STATE_DYNAMICS;
}

/// Why a modal dynamic or complex-frequency step of the case cannot run: ccx reads the
/// eigenmodes stored by the last frequency step before it, and stops where no step before it is
/// one. Empty when every such step has one. (A steady-state dynamics step is refused as it is.)
std::string storedModesMissing(const CAESet& set) {
  bool frequency = false;
  for (unsigned s = 1; set.solvePart && s <= set.getNumLoadSteps(); ++s) {
    const eCalculixAnalysisType t = set.solvePart->getAnalysisTypeByStep(s);
    frequency = frequency || t == CCX_FREQUENCY;
    if (frequency || (t != CCX_COMPLEX_FREQUENCY && t != CCX_MODAL_DYNAMIC)) continue;
    const char* kind = t == CCX_COMPLEX_FREQUENCY ? "complex-frequency" : "modal dynamic";
    return std::string("the ") + kind + " step " + std::to_string(s) +
           " reads the eigenmodes of a frequency step before it, and no load step before it is one: CalculiX "
           "cannot run it; make an earlier load step a frequency step or choose another study type";
  }
  return {};
}

/// Why a modal dynamic or complex-frequency step of the case cannot run: ccx stops on one whose
/// option Perturbation differs from that of the frequency step whose eigenmodes it reads ("the
/// .eig-file was created with perturbation info", or without it), as where that frequency step
/// is given the option to keep a contact pair and the step after it is not. Empty when each such
/// step matches its frequency step.
std::string storedModesPerturbation(const CAESet& set) {
  unsigned frequency = 0;
  for (unsigned s = 1; set.solvePart && s <= set.getNumLoadSteps(); ++s) {
    const eCalculixAnalysisType t = set.solvePart->getAnalysisTypeByStep(s);
    if (t == CCX_FREQUENCY) frequency = s;
    if (!frequency || (t != CCX_COMPLEX_FREQUENCY && t != CCX_MODAL_DYNAMIC)) continue;
    const bool stored = set.solvePart->getStepOptionByStep(frequency) == CCX_OPTION_PERTURBATION;
    const bool own = set.solvePart->getStepOptionByStep(s) == CCX_OPTION_PERTURBATION;
    if (stored == own) continue;
    const char* kind = t == CCX_COMPLEX_FREQUENCY ? "complex-frequency" : "modal dynamic";
    return std::string("the ") + kind + " step " + std::to_string(s) + " reads the eigenmodes of the frequency step " +
           std::to_string(frequency) + ", which " + (stored ? "has" : "does not have") +
           " the step option Perturbation, and " + (own ? "has" : "does not have") +
           " it itself: CalculiX cannot run it; give both steps the option Perturbation or neither";
  }
  return {};
}

/// Why a complex-frequency step of the case cannot run: ccx solves its modes under the Coriolis
/// forces of the rotation that the step holds (a rotational velocity's row of the step, or the
/// last row before it, which ccx keeps), crashes where the study has none and finds too few
/// eigenvalues at the speed 0. Empty when every such step turns.
std::string complexFrequencyWithoutRotation(const CAESet& set) {
  for (unsigned s = 1; set.solvePart && s <= set.getNumLoadSteps(); ++s) {
    if (set.solvePart->getAnalysisTypeByStep(s) != CCX_COMPLEX_FREQUENCY) continue;
    bool turns = false;
    if (set.dcSet)
      for (const auto& [id, body] : set.dcSet->getBodyConditions()) {
        if (!body || body->type != BC_ROTATIONAL_VELOCITY) continue;
        const BCEntry* row = nullptr;
        for (unsigned r = s; r >= 1 && !row; --r) row = body->getBCEntry(r);
        if (row && row->values.size() == 7 && std::isfinite(row->values[0]) && !kvUnit::isInvalidValue(row->values[0]) &&
            row->values[0] != 0.0)
          turns = true;
      }
    if (!turns)
      return "the complex-frequency step " + std::to_string(s) +
             " solves the modes under the Coriolis forces of a rotation, and no rotational velocity turns the model "
             "in it: CalculiX cannot run it without one; add a rotational velocity of a speed other than 0 or choose "
             "another study type";
  }
  return {};
}

/// Why a buckling step of a structural case would give factors of no meaning: ccx scales the
/// mechanical loads that the buckling step states itself (a static step's force or pressure
/// before it is no part of them, nor is a body load), and a step that states none runs to factors
/// of some 1e14. A force, pressure, nodal force or body load of the step's own row, or a
/// displacement that the step prescribes or keeps (bucklingKeptDisplacement), count. Empty when
/// every buckling step has one.
std::string bucklingWithoutLoad(const CAESet& set) {
  if (!set.solvePart || set.getPhysicsType() != PHYSICS_STRUCTURAL) return {};
  for (unsigned s = 1; s <= set.getNumLoadSteps(); ++s) {
    if (set.solvePart->getAnalysisTypeByStep(s) != CCX_BUCKLE) continue;
    bool loaded = false;
    if (set.bcSet)
      for (const auto& [id, bc] : set.bcSet->getBCs()) {
        if (!bc || loaded) continue;
        if (bc->type == BC_FORCE || bc->type == BC_PRESSURE || bc->type == BC_NODAL_FORCE) {
          const BCEntry* row = bc->getBCEntry(s);
          loaded = row && DeckRules::loads(row->values, bc->type == BC_PRESSURE ? 1 : 6);
        } else if (bc->type == BC_DISPLACEMENT) {
          const unsigned r = StepRowTests::rowStep(*bc, s);
          const BCEntry* row = r ? bc->getBCEntry(r) : nullptr;
          for (std::size_t c = 0; row && c < row->values.size() && !loaded; ++c)
            loaded = StepRowTests::prescribes(*row, c) && !kvUnit::isInvalidValue(row->values[c]);
        }
      }
    if (set.dcSet)
      for (const auto& [id, body] : set.dcSet->getBodyConditions()) {
        if (!body || loaded || (body->type != BC_BODY_FORCE && body->type != BC_BODY_ACCELERATION &&
                                body->type != BC_EARTH_GRAVITY && body->type != BC_ROTATIONAL_VELOCITY))
          continue;
        const std::size_t count = body->type == BC_ROTATIONAL_VELOCITY ? 1 : 3;
        const BCEntry* row = body->getBCEntry(s);
        loaded = row && DeckRules::loads(row->values, count);
      }
    if (!loaded)
      return "the buckling step " + std::to_string(s) +
             " has no load of its own: CalculiX scales the mechanical loads that the buckling step itself states "
             "(a load of a step before it is no part of them), and without one its buckling factors mean nothing; "
             "give the buckling step a force, a pressure or a body load";
  }
  return {};
}

/// A warning for a displacement that a step before the buckling step `s` prescribes and the
/// step keeps (it has no row of its own there): ccx scales it with the step's own loads, unlike
/// a force or a pressure of a step before, while a row that holds it at 0 leaves it out. Empty
/// when the step keeps none.
std::string bucklingKeptDisplacement(const CAESet& set, unsigned s) {
  if (!set.bcSet) return {};
  for (const auto& [id, bc] : set.bcSet->getBCs()) {
    if (!bc || bc->type != BC_DISPLACEMENT) continue;
    const unsigned r = StepRowTests::rowStep(*bc, s);
    const BCEntry* row = r && r < s ? bc->getBCEntry(r) : nullptr;
    for (std::size_t c = 0; row && c < row->values.size(); ++c)
      if (StepRowTests::prescribes(*row, c) && !kvUnit::isInvalidValue(row->values[c]))
        return "the displacement \"" + comment(bc->name) + "\" that load step " + std::to_string(r) +
               " prescribes stays in the buckling step " + std::to_string(s) +
               ", and CalculiX scales it with the step's own loads: the buckling factors are those of the "
               "displacement and the loads together, not of the loads on the structure held there; give the "
               "displacement a row of 0 in the buckling step where it is no part of the buckling load";
  }
  return {};
}

}  // namespace

void CalculiXControl::setFaceSetSource(FaceSetSource source) { faceSetSource() = std::move(source); }

CalculiXControl::CalculiXControl()
    : materialWriter(new CalculiXCtrlMaterial),
      structuralWriter(new CalculiXCtrlStructural),
      thermalWriter(new CalculiXCtrlThermal),
      cfdWriter(new CalculiXCtrlCFD) {
  structuralWriter->setContext(&context);
  thermalWriter->setContext(&context);
  cfdWriter->setContext(&context);
}

CalculiXControl::~CalculiXControl() {
  delete materialWriter;
  delete structuralWriter;
  delete thermalWriter;
  delete cfdWriter;
}

namespace {

/// The condition id and face label (0: faces of any label) of a surface line
/// "*SURFACE, ..., NAME=ID_<id>[_S<k>]" given in capitals; false for any other line.
bool conditionSurface(const std::string& u, unsigned& id, int& label) {
  if (u.rfind("*SURFACE,", 0) != 0) return false;
  std::size_t at = u.find("NAME=ID_");
  if (at == std::string::npos) return false;
  at += 8;
  std::size_t end = at;
  while (end < u.size() && std::isdigit(static_cast<unsigned char>(u[end]))) ++end;
  if (end == at || end - at > 10) return false;
  const unsigned long long number = std::stoull(u.substr(at, end - at));
  if (number > 0xffffffffull) return false;
  label = 0;
  if (u.compare(end, 2, "_S") == 0 && end + 3 <= u.size() && u[end + 2] >= '1' && u[end + 2] <= '6' &&
      (end + 3 == u.size() || !std::isalnum(static_cast<unsigned char>(u[end + 3]))))
    label = u[end + 2] - '0';
  else if (end < u.size() && (std::isalnum(static_cast<unsigned char>(u[end])) || u[end] == '_'))
    return false;
  id = unsigned(number);
  return true;
}

}  // namespace

std::map<unsigned, std::vector<int>> CalculiXControl::readMeshFaceSets(const std::string& meshPath) {
  std::map<unsigned, std::vector<int>> sets;
  std::ifstream in(meshPath);
  std::string text;
  while (std::getline(in, text)) {
    if (text.empty() || text[0] != '*') continue;
    unsigned id = 0;
    int label = 0;
    if (!conditionSurface(upper(text), id, label)) continue;
    std::vector<int>& labels = sets[id];
    if (std::find(labels.begin(), labels.end(), label) == labels.end()) labels.push_back(label);
  }
  for (auto& [id, labels] : sets) std::sort(labels.begin(), labels.end());
  return sets;
}

std::map<std::pair<unsigned, int>, std::vector<unsigned>> CalculiXControl::readMeshFaceElements(
    const std::string& meshPath) {
  std::map<std::pair<unsigned, int>, std::vector<unsigned>> elements;
  std::ifstream in(meshPath);
  std::string text;
  std::vector<unsigned>* current = nullptr;
  while (std::getline(in, text)) {
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) continue;
    if (text[first] == '*') {
      current = nullptr;
      if (text.compare(first, 2, "**") == 0) continue;
      unsigned id = 0;
      int label = 0;
      if (conditionSurface(upper(text.substr(first)), id, label) && label > 0) current = &elements[{id, label}];
      continue;
    }
    if (!current) continue;
    // "<element>, S<k>"
    std::size_t end = first;
    while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end]))) ++end;
    if (end == first || end - first > 10) continue;
    const unsigned long long element = std::stoull(text.substr(first, end - first));
    if (element > 0 && element <= 0xffffffffull) current->push_back(unsigned(element));
  }
  return elements;
}

namespace {

/// The numbers of a data line of ids ("1, 2, 3,"); false where a field is no whole number.
bool idFields(const std::string& text, std::vector<unsigned long long>& ids) {
  ids.clear();
  std::size_t at = 0;
  while (at <= text.size()) {
    std::size_t end = text.find(',', at);
    if (end == std::string::npos) end = text.size();
    const std::size_t first = text.find_first_not_of(" \t\r", at);
    if (first != std::string::npos && first < end) {
      std::size_t last = first;
      while (last < end && std::isdigit(static_cast<unsigned char>(text[last]))) ++last;
      if (last == first || last - first > 19 || text.find_first_not_of(" \t\r", last) < end) return false;
      ids.push_back(std::stoull(text.substr(first, last - first)));
    }
    at = end + 1;
  }
  return true;
}

}  // namespace

std::map<unsigned, std::vector<unsigned>> CalculiXControl::readMeshNodeSets(const std::string& meshPath,
                                                                            unsigned long long& lastElement,
                                                                            std::string* error) {
  std::map<unsigned, std::vector<unsigned>> sets;
  lastElement = 0;
  if (error) error->clear();
  std::ifstream in(meshPath);
  std::string text;
  std::vector<unsigned>* current = nullptr;
  unsigned currentId = 0;
  bool generate = false, elements = false, nodes = false;
  std::vector<unsigned long long> ids;
  // The ranges of the GENERATE sets are expanded once the whole file is read, up to its last
  // node: a range that reaches past it names no node of the file, and one of a damaged or
  // hostile file ("1, 4294967295") would otherwise take gigabytes.
  struct Range {
    unsigned set;
    unsigned long long first, last, step;
  };
  std::vector<Range> ranges;
  unsigned long long lastNode = 0, nodeCount = 0;
  while (std::getline(in, text)) {
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) continue;
    if (text[first] == '*') {
      current = nullptr;
      elements = nodes = false;
      if (text.compare(first, 2, "**") == 0) continue;
      const std::string u = upper(text.substr(first));
      elements = u.rfind("*ELEMENT,", 0) == 0 || u == "*ELEMENT";
      std::string keyword = u.substr(0, u.find(','));
      keyword.erase(keyword.find_last_not_of(" \t\r") + 1);
      nodes = keyword == "*NODE";
      if (u.rfind("*NSET,", 0) != 0) continue;
      std::size_t at = u.find("NSET=ID_", 5);
      if (at == std::string::npos) continue;
      at += 8;
      std::size_t end = at;
      while (end < u.size() && std::isdigit(static_cast<unsigned char>(u[end]))) ++end;
      if (end == at || end - at > 10 || (end < u.size() && u[end] != ',' && u[end] != ' ' && u[end] != '\r')) continue;
      const unsigned long long number = std::stoull(u.substr(at, end - at));
      if (number > 0xffffffffull) continue;
      currentId = unsigned(number);
      current = &sets[currentId];
      generate = u.find("GENERATE") != std::string::npos;
      continue;
    }
    if (nodes) {
      // "<node>, x, y, z"
      std::size_t end = first;
      while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end]))) ++end;
      if (end > first && end - first <= 19) {
        lastNode = std::max(lastNode, std::stoull(text.substr(first, end - first)));
        ++nodeCount;
      }
      continue;
    }
    if (!idFields(text, ids) || ids.empty()) continue;
    if (elements) lastElement = std::max(lastElement, ids.front());
    if (!current) continue;
    if (generate) {
      if (ids.size() < 2) continue;
      const unsigned long long step = ids.size() > 2 && ids[2] > 0 ? ids[2] : 1;
      ranges.push_back({currentId, ids[0], ids[1], step});
    } else {
      for (unsigned long long n : ids)
        if (n > 0 && n <= 0xffffffffull) current->push_back(unsigned(n));
    }
  }
  for (const Range& r : ranges) {
    if (r.first > r.last) continue;
    // A damaged node id makes the last node huge: a range still names no more nodes than the
    // file holds.
    const unsigned long long count = (r.last - r.first) / r.step + 1;
    const std::string beyond = r.last > lastNode   ? ", past the file's last node " + std::to_string(lastNode)
                               : count > nodeCount ? ", more than the file's " + std::to_string(nodeCount) + " nodes"
                                                   : std::string();
    if (!beyond.empty()) {
      const std::string why = "the node set ID_" + std::to_string(r.set) + " of \"" + meshPath +
                              "\" generates the nodes " + std::to_string(r.first) + " to " + std::to_string(r.last) +
                              beyond + ": the mesh file is damaged, write it anew";
      if (error) *error = why;
      sets.clear();
      return sets;
    }
    std::vector<unsigned>& set = sets[r.set];
    for (unsigned long long k = 0; k < count; ++k)
      if (const unsigned long long n = r.first + k * r.step; n > 0 && n <= 0xffffffffull) set.push_back(unsigned(n));
  }
  for (auto& [id, nodes] : sets) {
    std::sort(nodes.begin(), nodes.end());
    nodes.erase(std::unique(nodes.begin(), nodes.end()), nodes.end());
  }
  return sets;
}

namespace {

/// The id n of a section card's set "ELSET=ID_<n>", given in capitals without blanks; false for
/// none.
bool sectionSet(const std::string& u, unsigned& id) {
  for (std::size_t at = u.find(','); at != std::string::npos;) {
    const std::size_t end = u.find(',', at + 1);
    const std::string field = u.substr(at + 1, end == std::string::npos ? std::string::npos : end - at - 1);
    at = end;
    if (field.rfind("ELSET=", 0) != 0) continue;
    if (field.compare(6, 3, "ID_") != 0) return false;
    const std::string digits = field.substr(9);
    if (digits.empty() || digits.size() > 10 ||
        !std::all_of(digits.begin(), digits.end(), [](unsigned char c) { return std::isdigit(c); }))
      return false;
    const unsigned long long number = std::stoull(digits);
    if (number > 0xffffffffull) return false;
    id = unsigned(number);
    return true;
  }
  return false;
}

}  // namespace

std::optional<CalculiXControl::MeshMembers> CalculiXControl::readMeshMembers(const std::string& meshPath) {
  std::ifstream in(meshPath);
  if (!in.is_open()) return std::nullopt;
  static const std::set<std::string> rotating = {"B31", "B31R", "B32", "B32R", "S3",  "S3R",
                                                 "S4",  "S4R",  "S6",  "S8",   "S8R"};
  MeshMembers members;
  std::string text;
  bool block = false;      // in an element block of beams or shells
  bool continued = false;  // the line before ended with a comma: this one goes on with its nodes
  std::vector<unsigned long long> ids;
  while (std::getline(in, text)) {
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) continue;
    if (text[first] == '*') {
      if (text.compare(first, 2, "**") == 0) continue;
      block = continued = false;
      // ccx reads a keyword line without its blanks.
      std::string u = upper(text.substr(first));
      u.erase(std::remove_if(u.begin(), u.end(), [](char c) { return c == ' ' || c == '\t' || c == '\r'; }), u.end());
      const std::string keyword = u.substr(0, u.find(','));
      // "*<kind> SECTION, ELSET=ID_<n>, MATERIAL=..."
      unsigned id = 0;
      if (keyword.size() > 8 && keyword.compare(keyword.size() - 7, 7, "SECTION") == 0 && sectionSet(u, id))
        members.sectionSets.insert(id);
      if (keyword != "*ELEMENT") continue;
      const std::size_t at = u.find("TYPE=");
      if (at == std::string::npos) continue;
      const std::size_t end = u.find(',', at);
      block = rotating.count(u.substr(at + 5, end == std::string::npos ? std::string::npos : end - at - 5)) != 0;
      continue;
    }
    if (!block) continue;
    std::string data = text.substr(first);
    data.erase(data.find_last_not_of(" \t\r") + 1);
    const bool goesOn = !data.empty() && data.back() == ',';
    if (goesOn) data.pop_back();
    // "<element>, <node>, <node>, ..."
    if (idFields(data, ids))
      for (std::size_t k = continued ? 0 : 1; k < ids.size(); ++k)
        if (ids[k] > 0 && ids[k] <= 0xffffffffull) members.rotationNodes.push_back(unsigned(ids[k]));
    continued = goesOn;
  }
  std::vector<unsigned>& nodes = members.rotationNodes;
  std::sort(nodes.begin(), nodes.end());
  nodes.erase(std::unique(nodes.begin(), nodes.end()), nodes.end());
  return members;
}

std::string CalculiXControl::refusedSteps(const CAESet& set) {
  // ccx takes shock smoothing with a coefficient only ("SHOCK SMOOTHING=<value>"), which the study
  // does not give: the bare option is a parameter ccx does not recognise, and it runs the step
  // without it, saying so only in its log. A thermal network it takes in the first step only,
  // and stops on one in a later step.
  for (unsigned s = 1; set.solvePart && s <= set.getNumLoadSteps(); ++s) {
    const eCalculixStepOption option = set.solvePart->getStepOptionByStep(s);
    if (option == CCX_OPTION_SHOCK_SMOOTHING)
      return "load step " + std::to_string(s) +
             " has the step option \"Shock Smoothing\", which CalculiX takes only with a smoothing coefficient that "
             "the study does not give (without one CalculiX would run the step without it): choose another step "
             "option";
    // An amplitude ccx takes only as AMPLITUDE=RAMP or AMPLITUDE=STEP, neither of which the
    // study says: the bare option it reads as nothing at all, without a word.
    if (option == CCX_OPTION_AMPLITUDE)
      return "load step " + std::to_string(s) +
             " has the step option \"Amplitude\", which CalculiX takes only as a ramp or a step over the step's "
             "time, neither of which the study says (without one CalculiX would run the step as if it had no option): "
             "choose another step option";
    if (option == CCX_OPTION_THERMAL_NETWORK && s > 1)
      return "load step " + std::to_string(s) +
             " has the step option \"Thermal Network\", which CalculiX takes in the first load step only: give it "
             "to load step 1 or choose another step option";
  }
  // A thermal case's steps must be heat-transfer steps: a static step (the study's default)
  // runs the structural procedure on temperature supports and films, and ccx ends it without
  // computing a single temperature.
  if (set.getPhysicsType() != PHYSICS_THERMAL) {
    if (std::string why = bucklingTemperatureLoad(set); !why.empty()) return why;
    if (std::string why = bucklingWithoutLoad(set); !why.empty()) return why;
    if (std::string why = storedModesMissing(set); !why.empty()) return why;
    if (std::string why = storedModesPerturbation(set); !why.empty()) return why;
    if (std::string why = complexFrequencyWithoutRotation(set); !why.empty()) return why;
    return missingInitialTemperature(set);
  }
  static const char* const studyTypes[] = {"Static", "Frequency", "Buckle", "Green", "Modal Dynamic",
                                           "Steady State Dynamics", "Complex Frequency", "Heat Transfer", "CFD"};
  for (unsigned s = 1; s <= set.getNumLoadSteps(); ++s) {
    const int type = static_cast<int>(set.solvePart->getAnalysisTypeByStep(s));
    if (type == CCX_HEAT_TRANSFER) continue;
    const std::string name = type >= 0 && type <= CCX_CFD ? studyTypes[type] : std::to_string(type);
    return "a thermal study needs the CalculiX study type \"Heat Transfer\" in every load step; load step " +
           std::to_string(s) + " has \"" + name + "\"";
  }
  return missingInitialTemperature(set);
}

std::string CalculiXControl::bucklingTemperatureLoad(const CAESet& set) {
  // ccx stops on any *TEMPERATURE card in a linear buckling step ("temperature loading is not
  // allowed in a linear buckling step"): its factors scale the step's mechanical loads alone. A
  // structural step writes one for a temperature load that imposes a value in it, and one that
  // starts the temperatures anew when a load imposed in the structural step before ends.
  if (!set.solvePart || !set.bcSet || set.getPhysicsType() == PHYSICS_THERMAL) return {};
  auto imposes = [](const BCEntry* row) { return row && row->isImposed(0) && !row->values.empty(); };
  for (unsigned s = 1; s <= set.getNumLoadSteps(); ++s) {
    if (set.solvePart->getAnalysisTypeByStep(s) != CCX_BUCKLE) continue;
    const bool afterStructural = s >= 2 && set.solvePart->getAnalysisTypeByStep(s - 1) != CCX_HEAT_TRANSFER;
    std::string what;
    for (const auto& [id, bc] : set.bcSet->getBCs()) {
      if (!bc || bc->type != BC_TEMPERATURE || !what.empty()) continue;
      const unsigned now = StepRowTests::rowStep(*bc, s), before = s >= 2 ? StepRowTests::rowStep(*bc, s - 1) : 0;
      if (imposes(bc->getBCEntry(s)))
        what = "the temperature load \"" + comment(bc->name) + "\" imposes a temperature";
      else if (afterStructural && before && imposes(bc->getBCEntry(before)) && !(now && imposes(bc->getBCEntry(now))))
        what = "the temperature load \"" + comment(bc->name) + "\" that load step " + std::to_string(s - 1) +
               " imposes ends";
    }
    if (!what.empty())
      return what + " in the buckling step " + std::to_string(s) +
             ", and CalculiX takes no temperature load in a linear buckling step, whose factors scale the step's "
             "mechanical loads alone: impose no temperature there, or solve the heated structure in a static step "
             "with large deformation";
  }
  return {};
}

std::string CalculiXControl::missingInitialTemperature(const CAESet& set) {
  // A transient heat-transfer step integrates the temperatures from their start values, and
  // ccx stops such a step at once when no initial temperature is given.
  const ePhysicsType physics = set.getPhysicsType();
  if ((physics != PHYSICS_STRUCTURAL && physics != PHYSICS_THERMAL) || set.getAnalysisType() != ANALYSIS_TRANSIENT ||
      !set.solvePart)
    return {};
  unsigned heatStep = 0;
  for (unsigned s = 1; s <= set.getNumLoadSteps() && !heatStep; ++s)
    if (set.solvePart->getAnalysisTypeByStep(s) == CCX_HEAT_TRANSFER) heatStep = s;
  if (!heatStep) return {};
  // ccx starts every node that no initial temperature names at 0 K, without a word: the initial
  // temperatures on parts must cover every part. One on faces or other sub-shapes names no part
  // and its nodes are not known here; such a case is left to the user.
  const std::optional<DeckRules::InitialTemperatureGap> gap = DeckRules::initialTemperatureGap(set);
  if (!gap) return {};
  if (gap->noneAtAll)
    return "a transient heat-transfer study needs an initial temperature to start from, and load step " +
           std::to_string(heatStep) + " has none: add an initial temperature condition to the study";
  return "a transient heat-transfer study needs an initial temperature on every part, and the part \"" +
         comment(gap->part) + "\" has none (CalculiX would start it at 0 K): add it to an initial temperature "
         "condition or scope one to all bodies";
}

bool CalculiXControl::writeScripts(const std::string& directory, CAERep* repository, bool flag) {
  // A folder that cannot be made is this write's reason, not one of a write before it.
  context = CcxDeckContext{};
  // The folder is made under the very bytes the deck is written under.
  if (!DeckRules::makeFolder(directory, context)) return false;
  // The deck names the mesh file relative to the study folder, in which CalculiX runs.
  return WriteControlFile(directory + "/" + deckName, meshName, repository, flag);
}

bool CalculiXControl::WriteControlFile(const std::string& path, const std::string& meshInclude, CAERep* repository,
                                       bool) {
  context = CcxDeckContext{};
  CAESet* set = repository ? repository->getActiveCAE() : nullptr;
  if (!set) return context.refuse("there is no active case to write a CalculiX deck for");
  if (!DeckUnitSystem::forCase(*set, context.units, context.error)) return false;
  if (const std::string why = refusedSteps(*set); !why.empty()) return context.refuse(why);
  // The output requests of static, dynamic and CFD steps write every f-th increment: ccx writes no
  // node results at all at a frequency of 0, and stops on one beyond its integers.
  if (set->solvePart && set->resultPart &&
      (set->resultPart->outputFrequency == 0 || set->resultPart->outputFrequency > 2147483647u))
    for (unsigned s = 1; s <= set->getNumLoadSteps(); ++s) {
      const eCalculixAnalysisType t =
          set->getPhysicsType() == PHYSICS_FLUID ? CCX_CFD : set->solvePart->getAnalysisTypeByStep(s);
      if (t == CCX_FREQUENCY || t == CCX_BUCKLE || t == CCX_COMPLEX_FREQUENCY || t == CCX_HEAT_TRANSFER) continue;
    {
      // A frequency beyond the case's integers reaches it as the largest one: that is no value
      // the user gave, so it is not named.
      const unsigned frequency = set->resultPart->outputFrequency;
      return context.refuse("the case writes its results " +
                            (frequency == 0 ? std::string("every 0 increments")
                                            : std::string("at an interval above 2147483647 increments")) +
                            ", and CalculiX writes none of load step " + std::to_string(s) +
                            " at that frequency: give an output frequency from 1 to 2147483647");
    }
    }
  // The deck writes forces, nodal forces, pressures and the body loads; a moment or a remote
  // force would need a reference node and a coupling that the mesh file does not give. Left out,
  // the study would be solved without its load.
  if (const std::string why = DeckRules::unwrittenLoad(*set, "the CalculiX deck",
                                                       [](int kind, const CAEBC*) {
                                                         switch (kind) {
                                                           case BC_FORCE:
                                                           case BC_NODAL_FORCE:
                                                           case BC_PRESSURE:
                                                           case BC_BODY_FORCE:
                                                           case BC_BODY_ACCELERATION:
                                                           case BC_EARTH_GRAVITY:
                                                           case BC_ROTATIONAL_VELOCITY: return true;
                                                           default: return false;
                                                         }
                                                       });
      !why.empty())
    return context.refuse(why);
  // A remote displacement ties its faces to a reference node as a rigid body, which the mesh
  // file does not hold: left out, the study would be solved without the support or the motion
  // it imposes.
  if (set->bcSet && set->getPhysicsType() == PHYSICS_STRUCTURAL)
    for (const auto& [id, bc] : set->bcSet->getBCs())
      if (bc && bc->type == BC_REMOTE_DISPLACEMENT)
        return context.refuse("the remote displacement \"" + comment(bc->name) +
                              "\" has no card in the CalculiX deck, whose mesh file holds no reference node for its "
                              "rigid body, and the study solved without it would take none of its support or motion: "
                              "remove it or write the study for a solver that takes it");
  // A periodic condition ties its two sides by equations that the deck does not write: left
  // out, the sides would be solved apart.
  if (set->bcSet)
    for (const auto& [id, bc] : set->bcSet->getBCs())
      if (bc && bc->type == BC_PERIODIC)
        return context.refuse("the periodic condition \"" + comment(bc->name) +
                              "\" has no card in the CalculiX deck, which writes no equations tying its sides, and the "
                              "study solved without it would solve them apart: remove it or write the study for a "
                              "solver that takes it");
  if (set->dcSet)
    for (const auto& [partId, dc] : set->dcSet->getDCs()) {
      if (!dc) continue;
      switch (dc->topoType) {
        case kvMsh::MeshTopoShell:
        case kvMsh::MeshTopoBeam:
        case kvMsh::MeshTopoTruss:
        case kvMsh::MeshTopoMlShell:
        case kvMsh::MeshTopoStlShell: context.lowerDimensionalParts = true; break;
        default: context.solidParts.push_back(partId);
      }
    }

  if (faceSetSource()) {
    context.faceSets = faceSetSource();
  } else {
    const std::string folder = path.substr(0, path.find_last_of('/') + 1);
    auto sets = std::make_shared<std::map<unsigned, std::vector<int>>>(readMeshFaceSets(folder + meshInclude));
    context.faceSets = [sets](unsigned id) {
      auto it = sets->find(id);
      return it == sets->end() ? std::vector<int>{} : it->second;
    };
    auto elements = std::make_shared<std::map<std::pair<unsigned, int>, std::vector<unsigned>>>(
        readMeshFaceElements(folder + meshInclude));
    context.faceElements = [elements](unsigned id, int label) {
      auto it = elements->find({id, label});
      return it == elements->end() ? std::vector<unsigned>{} : it->second;
    };
    std::string damaged;
    auto nodes = std::make_shared<std::map<unsigned, std::vector<unsigned>>>(
        readMeshNodeSets(folder + meshInclude, context.lastElement, &damaged));
    if (!damaged.empty()) return context.refuse(damaged);
    context.nodeSet = [nodes](unsigned id) {
      auto it = nodes->find(id);
      return it == nodes->end() ? std::vector<unsigned>{} : it->second;
    };
    const std::optional<MeshMembers> members = readMeshMembers(folder + meshInclude);
    if (members) context.rotationNodes = members->rotationNodes;
    // The mesh leaves out a beam or truss part whose cross section CalculiX has no section card
    // for: the study would be solved without it, and the deck would still count its beams as
    // giving the nodes rotations (a moment on the solids beside it would reach ccx, which moves
    // nothing by it).
    if (members && set->dcSet)
      for (const auto& [partId, dc] : set->dcSet->getDCs()) {
        if (!dc || (dc->topoType != kvMsh::MeshTopoBeam && dc->topoType != kvMsh::MeshTopoTruss) ||
            members->sectionSets.count(partId))
          continue;
        const char* kind = dc->topoType == kvMsh::MeshTopoBeam ? "beam" : "truss";
        return context.refuse(std::string("the ") + kind + " part \"" + comment(dc->name) + "\" is not in the mesh file \"" +
                              meshInclude + "\", which holds no section of it (CalculiX takes beams of a rectangular or "
                              "a round cross section, round ones on quadratic beams only, and trusses of a cross-section "
                              "area), and the study would be solved without it: give it a cross section CalculiX takes, "
                              "or suppress it");
      }
  }

  DeckFile file(path);
  if (!file.isOpen())
    throw Viraz::ExceptionHandler("Error: cannot output file \"" + path + "\". Korvan only supports ASCII file path and name.");
  std::ofstream& out = file.out();
  write_header(set->getProjectName(), out);
  line(out, "**");
  line(out, "** Mesh file:");
  line(out, "**");
  line(out, "*INCLUDE, INPUT=" + meshInclude);
  bool ok = writePhysicalConstants(out, set) && writeMaterials(out, set) && writeControlContacts(out, set) &&
            writeControlInitials(out, set) && writeFixedBCs(out, set) && writeSprings(out, set) &&
            writeSteps(out, set);
  if (!ok || context.failed()) {
    if (context.error.empty()) context.error = "the CalculiX deck could not be written";
    return false;
  }
  if (!context.units.overflow().empty()) return context.refuse(context.units.overflow());
  if (!file.commit()) return context.refuse("cannot write \"" + path + "\": " + file.error());
  for (const std::string& w : context.warnings)
    Viraz::MsgConsoleSingleton::Instance().Warning("Warning: %s\n", w.c_str());
  return true;
}

void CalculiXControl::write_header(const std::string& jobName, std::ofstream& out) {
  static const char* months[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                   "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  std::time_t now = std::time(nullptr);
  std::tm local{};
  if (!localtime_r(&now, &local)) throw std::runtime_error("could not convert calendar time to local time");
  char stamp[64];
  std::snprintf(stamp, sizeof stamp, "%04d-%s-%02d %02d:%02d:%02d", local.tm_year + 1900, months[local.tm_mon % 12],
                local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
  line(out, "*HEADING");
  line(out, kvMat::DeckText::commentLine("** Job name: ", jobName.empty() ? std::string("NoName") : jobName));
  line(out, "** CalculiX/CAE input script generated by the KORVAN " + DeckRules::release());
  line(out, std::string("** translator on ") + stamp);
}

bool CalculiXControl::writePhysicalConstants(std::ofstream& out, CAESet* set) {
  std::map<int, double> constants;  // CalculiX names them in this order
  bool radiation = false;
  if (set->bcSet)
    for (const auto& [id, bc] : set->bcSet->getBCs())
      if (bc && bc->type == BC_RADIATION) radiation = true;
  if (set->constantSet) {
    for (const auto& [kind, values] : set->constantSet->getConstants()) {
      const std::string name = CAEConstants::getConstantName_CalculiX(kind);
      if (name.empty() || name == "UnknownConstant") {
        context.warn("a physical constant of kind " + std::to_string(int(kind)) + " has no CalculiX card and is left out");
        continue;
      }
      if (values.empty() || !std::isfinite(values[0]))
        return context.refuse("the physical constant " + name + " has no value");
      if (values.size() > 1) context.warn("the physical constant " + name + " holds several values; the first is written");
      // A value that overflows in the deck's units refuses the deck naming the constant.
      const auto naming = context.units.about("the physical constant " + name);
      double v = values[0];
      if (kind == kvUnit::PhysicalConstantType(8)) v = 0.0;  // deck temperatures are in kelvin
      else if (kind == kvUnit::PhysicalConstantType(4)) {
        // A power per area and per degree to the fourth: the inch and foot systems count it per
        // degree Fahrenheit. A system without a unit for it holds the unset marker, and the
        // deck takes its own constant.
        v = kvUnit::isInvalidValue(v) ? v : context.units.value(kvUnit::kvqThermalRadiationCoefficient, v);
        if (kvUnit::isInvalidValue(v) || !std::isfinite(v)) v = context.units.stefanBoltzmann();
      } else if (kind == kvUnit::PhysicalConstantType(9)) {
        // A length cubed over a mass and a squared time, in the units of the constant's own
        // class: the inch and foot systems give it per slug, the time-scaled ones per
        // microsecond or nanosecond squared.
        v = context.units.value(kvUnit::kvqGravitationalConstant, v);
        if (kvUnit::isInvalidValue(v) || !std::isfinite(v))
          return context.refuse("the gravitational constant does not convert into the deck's units");
      }
      constants[int(kind)] = v;
    }
  }
  if (radiation) {
    constants.emplace(8, 0.0);
    constants.emplace(4, context.units.stefanBoltzmann());
  }
  if (constants.empty()) return true;
  banner(out, "** Physical constants ++++++++++++++++++++++++++++++++++++++");
  std::string text = "*PHYSICAL CONSTANTS";
  for (int kind : {8, 4, 9}) {
    auto it = constants.find(kind);
    if (it == constants.end()) continue;
    text += ", " + CAEConstants::getConstantName_CalculiX(kvUnit::PhysicalConstantType(kind)) + "=" + number(it->second);
  }
  line(out, text);
  return true;
}

bool CalculiXControl::writeMaterials(std::ofstream& out, CAESet* set) {
  banner(out, "** Materials +++++++++++++++++++++++++++++++++++++++++++++++");
  if (!set->dcSet) return true;
  std::set<unsigned> written;
  const ePhysicsType physics = set->getPhysicsType();
  // The eigenvalue steps and those built on their modes take the mass matrix from the densities:
  // ccx stops when no material has one, and one material without it makes a body of stiffness and
  // no mass (on which ccx gives no frequencies, or crashes).
  unsigned massStep = 0;
  for (unsigned s = 1; physics == PHYSICS_STRUCTURAL && set->solvePart && !massStep && s <= set->getNumLoadSteps(); ++s) {
    const eCalculixAnalysisType t = set->solvePart->getAnalysisTypeByStep(s);
    if (t == CCX_FREQUENCY || t == CCX_MODAL_DYNAMIC || t == CCX_COMPLEX_FREQUENCY) massStep = s;
  }
  // ccx damps by a material's structural damping in steady-state dynamics only, which the deck
  // does not write: a modal dynamic step runs undamped whatever damping the materials give, and a
  // complex-frequency step finds the modes of the undamped structure.
  std::string undamped;  // what the first such step does without the damping
  for (unsigned s = 1; physics == PHYSICS_STRUCTURAL && set->solvePart && undamped.empty() && s <= set->getNumLoadSteps(); ++s) {
    const eCalculixAnalysisType t = set->solvePart->getAnalysisTypeByStep(s);
    if (t == CCX_MODAL_DYNAMIC) undamped = "the modal dynamic step " + std::to_string(s) + " runs undamped";
    else if (t == CCX_COMPLEX_FREQUENCY)
      undamped = "the complex-frequency step " + std::to_string(s) + " finds the modes of the undamped structure";
  }
  // A heat-transfer step conducts heat by the materials' conductivities and, in a transient
  // study, stores it by their densities and specific heats: ccx takes a material without a
  // conductivity, or (beside one that has them) without a density or a specific heat, with a
  // warning only, and no heat flows through its part or it stores none; where no material has a
  // density or a specific heat, it stops after the run has started.
  unsigned heatStep = 0;
  for (unsigned s = 1; physics != PHYSICS_FLUID && set->solvePart && !heatStep && s <= set->getNumLoadSteps(); ++s)
    if (set->solvePart->getAnalysisTypeByStep(s) == CCX_HEAT_TRANSFER) heatStep = s;
  if (heatStep) {
    // Its steps are transient as writeSteps makes them.
    const bool transient = (physics == PHYSICS_STRUCTURAL || physics == PHYSICS_THERMAL) &&
                           set->getAnalysisType() == ANALYSIS_TRANSIENT;
    const std::string need =
        std::string(transient ? "the transient" : "the") + " heat transfer of load step " + std::to_string(heatStep);
    if (const std::string why = DeckRules::heatlessPart(*set, transient, true, need); !why.empty())
      return context.refuse(why);
  }
  // A gravity, an acceleration or a rotation loads a part by its density: ccx stops on any such
  // card when no material has one, and solves a part whose material has none beside others as
  // weightless, without a word.
  // Its CENTRIF card goes out at an angular velocity of 0 as well.
  if (const std::string why = DeckRules::weightlessPart(*set, true); !why.empty()) return context.refuse(why);
  const std::pair<double, double> span = DeckRules::temperatureSpan(*set, context.units);
  for (const auto& [id, dc] : set->dcSet->getDCs()) {
    if (!dc) continue;
    if (dc->materials.empty() || !dc->materials.front())
      return context.refuse("the part \"" + comment(dc->name) + "\" has no material");
    for (kvMat::MyMaterialBase* m : dc->materials) {
      if (!m) continue;
      // The mesh file's sections name the material block by the material's id.
      const unsigned materialId = MA::id(m);
      if (!written.insert(materialId).second) continue;
      // ccx's transient CFD step stops on a material without a specific gas constant ("specific
      // gas constant ... is close to zero; maybe it has not been defined").
      if (physics == PHYSICS_FLUID && set->getAnalysisType() == ANALYSIS_TRANSIENT && MA::lacksProperty(m, 1007))
        return context.refuse("the material \"" + comment(MA::name(m).toStdString()) + "\" of the part \"" +
                              comment(dc->name) + "\" has no active specific gas constant, which the transient CFD "
                              "steps of CalculiX need");
      if (massStep && MA::lacksProperty(m, 4))
        return context.refuse("the material \"" + comment(MA::name(m).toStdString()) + "\" of the part \"" +
                              comment(dc->name) + "\" has no active density, which load step " +
                              std::to_string(massStep) + " needs for its mass");
      if (!undamped.empty() && MA::hasProperty(m, 576))
        context.warn("the damping coefficient of the material \"" + comment(MA::name(m).toStdString()) +
                     "\" is not used by CalculiX, which damps by it in steady-state dynamics only: " + undamped);
      // Expansion tables reach every temperature the case gives: ccx holds the secant of their
      // last row beyond them.
      // The material is the project's own: it has the deck's temperatures for this write only.
      const MA::DeckTemperatures deck(m, MA::noTemperature, span.first, span.second, MA::noTemperature);
      std::string overflow;
      if (!MA::writeToSolver(m, out, SOLVER_ABAQUS, physics, materialId, context.units.unitId(), &overflow))
        return context.refuse("the material \"" + comment(MA::name(m).toStdString()) +
                              "\" cannot be written for CalculiX" + (overflow.empty() ? "" : ": " + overflow));
    }
  }
  return true;
}

namespace {

/// The material of the deck's first material block: the first material of the first part, as
/// writeMaterials lists them; null without one.
kvMat::MyMaterialBase* firstMaterial(const CAESet& set) {
  if (!set.dcSet) return nullptr;
  for (const auto& [id, dc] : set.dcSet->getDCs())
    if (dc && !dc->materials.empty() && dc->materials.front()) return dc->materials.front();
  return nullptr;
}

}  // namespace

double CalculiXControl::contactModulus(CAESet* set) const {
  // ccx takes the Young's modulus of the deck's first material block in the deck's units; of a
  // table over temperature, which the block lists in rising temperature, that of its first row.
  kvMat::MyMaterialBase* first = firstMaterial(*set);
  if (!first) return 0.0;
  kvMat::DeckUnitScope deckUnits{context.units.unitId()};
  for (auto [kind, parameter] : {std::pair{514, "Young's Modulus"}, std::pair{549, "Young's Modulus X direction"}}) {
    int valueKind = 0;
    double value = 0.0;
    std::vector<double> xs, ys;
    if (!MA::getPropertyValue(first, kind, parameter, valueKind, value, xs, ys)) continue;
    if (valueKind == MA::tableValue && !ys.empty()) value = ys.front();
    else if (valueKind != MA::singleValue) continue;
    if (std::isfinite(value) && value > 0.0) return value;
  }
  return 0.0;
}

bool CalculiXControl::writeControlContacts(std::ofstream& out, CAESet* set) {
  if (!set->hasContact()) return true;
  banner(out, "** Contacts ++++++++++++++++++++++++++++++++++++++++++++++++");
  // A self contact has no card of its own here: the solve must not pass it off as taken.
  if (set->dcSet) {
    for (const auto& [id, contact] : set->dcSet->getContacts()) {
      if (!contact) continue;
      if (contact->contactType == CONTACT_SELF) {
        context.warn("the self contact \"" + comment(contact->name) + "\" has no CalculiX card and is left out");
      } else if (set->getPhysicsType() == PHYSICS_THERMAL &&
                 (contact->contactType == CONTACT_FRICTIONLESS || contact->contactType == CONTACT_FRICTIONAL)) {
        // Its cards give ccx no gap conductance: the touching faces stay insulated from each other.
        context.warn("the contact \"" + comment(contact->name) +
                     "\" passes no heat in CalculiX (it has no gap conductance); a bonded contact ties the temperatures");
      } else if ((contact->contactType == CONTACT_FRICTIONLESS || contact->contactType == CONTACT_FRICTIONAL) &&
                 set->solvePart) {
        // ccx builds the contact elements of a pair only in a nonlinear or a perturbation step:
        // a plain frequency step leaves the pair out, and the parts it joins come out as loose
        // bodies with modes of zero frequency. A buckling step leaves it out even after a static
        // step: a column of two blocks pressed one on the other buckles as two loose blocks. A
        // Green's function step leaves it out as a frequency step does: the block loaded on the
        // other moves as a loose body.
        // A heat-transfer step of a structural study passes no heat through the pair, as a
        // heat study does not: the faces stay insulated from each other.
        bool loose = false, heat = false;
        for (unsigned s = 1; s <= set->getNumLoadSteps(); ++s) {
          const eCalculixAnalysisType type = set->solvePart->getAnalysisTypeByStep(s);
          if (!loose && (type == CCX_FREQUENCY || type == CCX_GREEN) &&
              set->solvePart->getStepOptionByStep(s) != CCX_OPTION_PERTURBATION) {
            const std::string kind = type == CCX_FREQUENCY ? "frequency" : "Green's function";
            context.warn("the contact \"" + comment(contact->name) + "\" holds nothing in the " + kind + " step " +
                         std::to_string(s) + ": CalculiX leaves contact pairs out of a " + kind +
                         " step that is no perturbation step; give the step the option Perturbation or make the "
                         "contact bonded");
            loose = true;
          } else if (!loose && type == CCX_BUCKLE) {
            context.warn("the contact \"" + comment(contact->name) + "\" holds nothing in the buckling step " +
                         std::to_string(s) +
                         ": CalculiX leaves contact pairs out of a buckling step; make the contact bonded");
            loose = true;
          } else if (!heat && type == CCX_HEAT_TRANSFER) {
            context.warn("the contact \"" + comment(contact->name) + "\" passes no heat in the heat-transfer step " +
                         std::to_string(s) +
                         " (CalculiX gives it no gap conductance); a bonded contact ties the temperatures");
            heat = true;
          }
        }
      }
    }
  }
  const double modulus = contactModulus(set);
  // Without a modulus the cards state no stiffness, and ccx takes its own from the first block
  // per unit length of the deck (for a Neo-Hooke block 50 times its C10): in a deck in metres
  // that is 1000 times softer than in one in millimetres.
  if (!(modulus > 0.0) && context.units.lengthUnit() != 0.001 && set->dcSet &&
      set->getPhysicsType() != PHYSICS_THERMAL) {
    const kvMat::MyMaterialBase* first = firstMaterial(*set);
    for (const auto& [id, contact] : set->dcSet->getContacts())
      if (contact && (contact->contactType == CONTACT_FRICTIONLESS || contact->contactType == CONTACT_FRICTIONAL))
        context.warn("the contact \"" + comment(contact->name) + "\" gets no stiffness of its own: the first material \"" +
                     comment(MA::name(first).toStdString()) +
                     "\" has no Young's modulus to take it from (a hyperelastic material has none), and the stiffness "
                     "that CalculiX then takes per unit length of the deck is 1000 times softer in this deck in metres "
                     "than in millimetres; solve the study in millimetres or give the first part a material with a "
                     "Young's modulus");
  }
  std::string why;
  if (set->dcSet && !set->dcSet->writeToAbaqus(out, context.units.lengthUnit(), modulus, &why))
    return context.refuse("the contacts of the case cannot be written for CalculiX" + (why.empty() ? "" : ": " + why));
  return true;
}

bool CalculiXControl::writeControlInitials(std::ofstream& out, CAESet* set) {
  const ePhysicsType physics = set->getPhysicsType();
  // A temperature load of a structural step strains from the initial temperature, without which
  // ccx stops or, for the nodes that no initial condition names, takes absolute zero: the nodes
  // that a study gives no initial temperature start free of strain at its ambient temperature,
  // the reference temperature of the FrontISTR deck. The initial conditions follow and override it.
  bool initialTemperature = false, temperatureLoad = false;
  if (set->icSet)
    for (const auto& [id, ic] : set->icSet->getICs())
      if (ic && ic->type == BC_INITIAL_TEMPERATURE && ic->allBodies && !ic->values.empty()) initialTemperature = true;
  if (set->bcSet && physics == PHYSICS_STRUCTURAL)
    for (const auto& [id, bc] : set->bcSet->getBCs())
      if (bc && bc->type == BC_TEMPERATURE)
        for (unsigned s = 1; s <= set->getNumLoadSteps(); ++s)
          if (!(set->solvePart && set->solvePart->getAnalysisTypeByStep(s) == CCX_HEAT_TRANSFER)) temperatureLoad = true;
  // The temperatures a heat-transfer step finds load the structural steps of the study as well,
  // whatever heats the part (a film or a flux as much as a temperature).
  if (physics == PHYSICS_STRUCTURAL && set->solvePart) {
    bool heat = false, structural = false;
    for (unsigned s = 1; s <= set->getNumLoadSteps(); ++s)
      (set->solvePart->getAnalysisTypeByStep(s) == CCX_HEAT_TRANSFER ? heat : structural) = true;
    if (heat && structural) temperatureLoad = true;
  }
  // ccx reads a property over temperature at the nodes' temperature, absolute zero where the deck
  // gives none: a structural study without a temperature load stands at its ambient temperature.
  const bool temperatureTable = physics == PHYSICS_STRUCTURAL && DeckRules::readsTemperatureTables(*set);
  const bool ambient = (temperatureLoad || temperatureTable) && !initialTemperature;
  if ((!set->icSet || set->icSet->getICs().empty()) && !ambient) return true;
  banner(out, "** Initial conditions ++++++++++++++++++++++++++++++++++++++");
  if (ambient) {
    const double T = context.units.temperature(set->systemPart ? set->systemPart->ambientTemperature : 0.0);
    if (!std::isfinite(T) || kvUnit::isInvalidValue(T)) return context.refuse("the ambient temperature of the case is not a number");
    line(out, "** Ambient temperature where the study gives no initial temperature");
    line(out, "*INITIAL CONDITIONS, TYPE=TEMPERATURE");
    line(out, "Nall, " + number(T));
  }
  if (!set->icSet) return true;
  for (const auto& [id, ic] : set->icSet->getICs()) {
    if (!ic) continue;
    const auto naming = context.units.about("the initial condition \"" + comment(ic->name) + "\"");
    bool ok = true;
    switch (ic->type) {
      case BC_INITIAL_TEMPERATURE: ok = thermalWriter->writeICTemperature(physics, ic, out); break;
      case BC_INITIAL_VELOCITY:
        ok = structuralWriter->writeICVelocity(physics, ic, out);
        // ccx takes the velocity of the model data in a direct dynamic step only, which the deck
        // never writes: a modal dynamic step starts from rest whatever velocity the model data
        // give, and a static, eigenvalue or heat-transfer step carries no inertia.
        if (ok && physics != PHYSICS_FLUID &&
            std::any_of(ic->values.begin(), ic->values.end(),
                        [](double v) { return v != 0.0 && !kvUnit::isInvalidValue(v); })) {
          unsigned modal = 0;
          for (unsigned s = 1; !modal && set->solvePart && s <= set->getNumLoadSteps(); ++s)
            if (set->solvePart->getAnalysisTypeByStep(s) == CCX_MODAL_DYNAMIC) modal = s;
          if (modal)
            context.warn("the initial velocity \"" + comment(ic->name) + "\" is ignored by CalculiX in the modal dynamic step " +
                         std::to_string(modal) + ", which starts from rest");
          else
            context.warn("the initial velocity \"" + comment(ic->name) +
                         "\" is ignored by CalculiX: the deck has no direct dynamic step, and its steps carry no inertia");
        }
        break;
      case BC_INITIAL_ACCELERATION: ok = structuralWriter->writeICAcceleration(physics, ic, out); break;
      case BC_INITIAL_PRESSURE:
        ok = cfdWriter->writeICPressure(physics, ic, out);
        // The pressure is a degree of freedom of fluid studies only: ccx reads the card of any
        // other study and does nothing with it.
        if (ok && physics != PHYSICS_FLUID && !ic->values.empty() && ic->values[0] != 0.0 &&
            !kvUnit::isInvalidValue(ic->values[0]))
          context.warn("the initial pressure \"" + comment(ic->name) +
                       "\" is ignored by CalculiX, which takes an initial pressure in fluid studies only");
        break;
      default: break;
    }
    if (!ok) return false;
  }
  return true;
}

bool CalculiXControl::writeFixedBCs(std::ofstream& out, CAESet* set) {
  if (!set->bcSet) return true;
  const auto& bcs = set->bcSet->getBCs();
  bool any = false;
  for (const auto& [id, bc] : bcs)
    if (bc && (bc->type == BC_FIXED_SUPPORT || bc->type == BC_FIXED_ROTATION)) any = true;
  if (!any) return true;
  banner(out, "** Constraints +++++++++++++++++++++++++++++++++++++++++++++");
  for (const auto& [id, bc] : bcs) {
    if (!bc) continue;
    bool ok = true;
    if (bc->type == BC_FIXED_SUPPORT) {
      // The nodes of solid elements have no rotations: ccx drops such a card without a word.
      StepRowTests::warnRotationsOnSolids(context, *bc, context.rotationsAt(id, bc->onShellBody || set->hasBeam()),
                                          "are ignored by CalculiX");
      ok = structuralWriter->writeBCFixed(id, bc, out);
    } else if (bc->type == BC_FIXED_ROTATION)
      // Only the nodes of beams and shells have rotations, whatever beams the case holds elsewhere.
      ok = structuralWriter->writeBCFixedRotation(id, bc, context.rotationsAt(id, bc->onShellBody || set->hasBeam()), out);
    if (!ok) return false;
  }
  return true;
}

bool CalculiXControl::writeSprings(std::ofstream& out, CAESet* set) {
  if (!set->bcSet) return true;
  bool banner = false;
  for (const auto& [id, bc] : set->bcSet->getBCs()) {
    if (!bc || bc->type != BC_SPRING) continue;
    if (set->getPhysicsType() != PHYSICS_STRUCTURAL) {
      context.warn("the spring \"" + comment(bc->name) + "\" is not written: a spring holds only in a structural study");
      continue;
    }
    // A spring is part of the model: ccx keeps a spring element's constant through every step.
    // The model gives its constant in step 1; a later step that holds another is named.
    const BCEntry* row = nullptr;
    for (unsigned s = 1; s < bc->getNumEntries() && !row; ++s)
      if (const BCEntry* r = bc->getBCEntry(s); r && !r->values.empty()) row = r;
    if (!row) continue;
    const double value = row->values[0];
    if (!std::isfinite(value) || kvUnit::isInvalidValue(value))
      return context.refuse("the spring \"" + comment(bc->name) + "\" has no spring constant");
    for (unsigned s = 1; s < bc->getNumEntries(); ++s)
      if (const BCEntry* r = bc->getBCEntry(s); r && !r->values.empty() && r->values[0] != value) {
        context.warn("the spring \"" + comment(bc->name) + "\" keeps its first constant in every step: a CalculiX "
                     "spring is part of the model");
        break;
      }
    if (value == 0.0) continue;
    const std::vector<unsigned> nodes = context.nodeSet ? context.nodeSet(id) : std::vector<unsigned>{};
    if (nodes.empty()) return context.refuse("the spring \"" + comment(bc->name) + "\" has no nodes in the mesh file");
    if (!banner) {
      line(out, "**");
      line(out, "** Springs +++++++++++++++++++++++++++++++++++++++++++++++++");
      line(out, "**");
    }
    banner = true;
    // One grounded spring along x on each node of the set, each of the constant: a force per
    // length (the units' "stiffness" is a pressure per length, a foundation's modulus). A
    // constant that overflows in the deck's units, in its force or over the length, refuses the
    // deck naming the spring.
    const std::string spring = "the spring \"" + comment(bc->name) + "\"";
    double k = 0.0;
    {
      const auto naming = context.units.about(spring);
      k = context.units.checked(
          context.units.value(kvUnit::kvqForce, value) / context.units.value(kvUnit::kvqLength, 1.0),
          spring + " has a spring constant (" + number(value) + " in the case's units) that overflows in the deck's "
                   "units");
    }
    const std::string elset = setName(id) + "_Springs";
    line(out, kvMat::DeckText::commentLine("** BC Name: ", bc->name));
    line(out, "*ELEMENT, TYPE=SPRING1, ELSET=" + elset);
    for (unsigned node : nodes) line(out, std::to_string(++context.lastElement) + ", " + std::to_string(node));
    line(out, "*SPRING, ELSET=" + elset);
    line(out, "1");
    // ccx tells the constant from the degree-of-freedom line by its decimal point: without one
    // ("1000000000", "1e+09") it reads the card as having no data and stops.
    std::string constant = number(k);
    if (constant.find('.') == std::string::npos) {
      const std::size_t e = constant.find_first_of("eE");
      constant.insert(e == std::string::npos ? constant.size() : e, ".");
    }
    line(out, constant);
  }
  return true;
}

bool CalculiXControl::writeSteps(std::ofstream& out, CAESet* set) {
  const unsigned n = set->getNumLoadSteps();
  if (n == 0) return true;
  banner(out, "** Steps +++++++++++++++++++++++++++++++++++++++++++++++++++");
  const ePhysicsType physics = set->getPhysicsType();
  const bool transient = (physics == PHYSICS_STRUCTURAL || physics == PHYSICS_THERMAL) &&
                         set->getAnalysisType() == ANALYSIS_TRANSIENT;
  for (unsigned s = 1; s <= n; ++s)
    if (!writeStep(s, set, transient, out)) return false;
  return true;
}

bool CalculiXControl::writeStep(unsigned s, CAESet* set, bool transient, std::ofstream& out) {
  line(out, "**");
  line(out, "** Step-" + std::to_string(s) + " ++++++++++++++++++++++++++++++++++++++++++++++++++");
  line(out, "**");
  CAESolve* solve = set->solvePart;
  if (!solve || !set->bcSet) return true;
  const ePhysicsType physics = set->getPhysicsType();
  const bool nonlinear = set->hasNonlinearity();
  const eCalculixStepOption option = solve->getStepOptionByStep(s);
  const eCalculixAnalysisType t = solve->getAnalysisTypeByStep(s);
  const SubstepData& substeps = solve->getSubstepSettings(s);
  // ccx solves a static step that follows a heat-transfer step as a nonlinear one: without a
  // time line it takes the period 1, and the step would end at 1 after the step before whatever
  // its own end time.
  bool g = ccxNonlinearStep(*set, s);

  const StepTimeLine times = stepTimeLine(*solve, s, context.units);
  context.stepDuration = times.duration;
  const std::string& timeLine = times.text;

  std::string stepLine = "*Step";
  if (nonlinear) stepLine += ", NLGEOM";
  switch (option) {
    case CCX_OPTION_PERTURBATION: stepLine += ", PERTURBATION"; break;
    case CCX_OPTION_LARGE_DEFORMATION:
      if (!nonlinear) stepLine += ", NLGEOM";
      g = true;
      break;
    case CCX_OPTION_THERMAL_NETWORK: stepLine += ", THERMAL NETWORK"; break;
    case CCX_OPTION_AMPLITUDE: stepLine += ", AMPLITUDE"; break;
    case CCX_OPTION_SHOCK_SMOOTHING: stepLine += ", SHOCK SMOOTHING"; break;
    default: break;
  }
  unsigned modes = 0;
  double tolerance = 0.0;
  unsigned iterations = 0;
  set->getEigenSettings(modes, tolerance, iterations);
  // Each eigenvalue step asks for its own number of eigenvalues.
  modes = solve->getModeCount(s);
  const unsigned long long increments = times.increments;
  auto uncountable = [&] {
    return context.refuse("load step " + std::to_string(s) + " takes " + std::to_string(increments) +
                          " increments, more than CalculiX can count: give it a longer time step");
  };

  if (physics == PHYSICS_FLUID) {
    // Every step of a fluid study is a CFD step: without the procedure card ccx takes a static
    // one, which it cannot run on fluid elements. A transient one runs over the step's time.
    const eAnalysisType analysis = set->getAnalysisType();
    if (analysis != ANALYSIS_STATIC && analysis != ANALYSIS_TRANSIENT)
      return context.refuse("load step " + std::to_string(s) +
                            " of the fluid study is neither steady nor transient, and CalculiX has no other CFD step");
    if (!times.countable()) return uncountable();
    line(out, stepLine + ", INCF=" + std::to_string(increments));
    if (analysis == ANALYSIS_STATIC) {
      line(out, "*CFD, STEADY STATE");
    } else {
      line(out, "*CFD");
      line(out, timeLine);
    }
  } else if (t == CCX_HEAT_TRANSFER) {
    if (!times.countable()) return uncountable();
    line(out, stepLine + ", INC=" + std::to_string(increments));
    std::string procedure = _AbaSpaces + "*Heat transfer";
    if (!transient) procedure += ", Steady state";
    if (substeps.autoTimeStepping == 2) procedure += ", direct";
    line(out, procedure);
    line(out, timeLine);
    g = false;
  } else {
    // ccx gives up a step after 100 increments unless told otherwise: a static step with a
    // time line, and a modal dynamic step, allow the increments their table asks for.
    if (((t == CCX_STATIC && g) || t == CCX_MODAL_DYNAMIC) && increments > 100) {
      if (!times.countable()) return uncountable();
      stepLine += ", INC=" + std::to_string(increments);
    }
    line(out, stepLine);
    switch (t) {
      case CCX_STATIC: {
        // CalculiX knows no solver by the name "Paradiso", and the packaged CalculiX has no
        // PARDISO: its default direct solver is used instead.
        if (solve->linearSolver == LINEAR_DIRECT && solve->directMethod == DIRECT_PARDISO && s == 1)
          context.warn("CalculiX solves with its default direct solver in place of PARDISO");
        line(out, _AbaSpaces + "*STATIC");
        break;
      }
      case CCX_FREQUENCY: {
        std::string procedure = _AbaSpaces + "*FREQUENCY";
        // A later modal or complex-frequency step reads the eigenmodes stored by the last
        // frequency step before it, over steps of other kinds between them as well.
        for (unsigned later = s + 1; later <= set->getNumLoadSteps(); ++later) {
          const eCalculixAnalysisType next = solve->getAnalysisTypeByStep(later);
          if (next == CCX_FREQUENCY) break;
          if (readsStoredModes(next)) {
            procedure += ", STORAGE=YES";
            break;
          }
        }
        line(out, procedure);
        if (modes == 0) return context.refuse("the frequency step " + std::to_string(s) + " asks for no eigenvalues");
        line(out, _AbaSpaces + std::to_string(modes));
        g = false;
        break;
      }
      case CCX_BUCKLE:
        if (std::string kept = bucklingKeptDisplacement(*set, s); !kept.empty()) context.warn(kept);
        line(out, _AbaSpaces + "*BUCKLE");
        if (modes == 0) return context.refuse("the buckling step " + std::to_string(s) + " asks for no buckling factors");
        line(out, _AbaSpaces + std::to_string(modes));
        g = false;
        break;
      case CCX_GREEN:
        // Green's functions are unit responses: the procedure takes no time line.
        line(out, _AbaSpaces + "*GREEN");
        g = false;
        break;
      case CCX_MODAL_DYNAMIC:
        line(out, _AbaSpaces + "*MODAL DYNAMIC");
        line(out, _AbaSpaces + timeLine);
        g = false;
        break;
      case CCX_STEADY_STATE_DYNAMICS:
        return context.refuse("the steady-state dynamics step " + std::to_string(s) +
                              " has no frequency range in the case; CalculiX cannot run it");
      case CCX_COMPLEX_FREQUENCY: {
        line(out, _AbaSpaces + "*COMPLEX FREQUENCY, CORIOLIS");
        if (modes == 0) return context.refuse("the complex-frequency step " + std::to_string(s) + " asks for no eigenvalues");
        // ccx composes the complex modes from the eigenmodes that the last frequency step before
        // it stored, and finds no more of them than that step asked for.
        unsigned stored = 0;
        for (unsigned r = s; r-- > 1 && !stored;)
          if (solve->getAnalysisTypeByStep(r) == CCX_FREQUENCY) stored = r;
        if (stored && solve->getModeCount(stored) < modes)
          context.warn("the complex-frequency step " + std::to_string(s) + " asks for " + std::to_string(modes) +
                       " eigenvalues, and the frequency step " + std::to_string(stored) + " whose eigenmodes it reads "
                       "stores " + std::to_string(solve->getModeCount(stored)) + ": CalculiX finds no more than " +
                       std::to_string(solve->getModeCount(stored)));
        line(out, std::to_string(modes));
        g = false;
        break;
      }
      default:
        return context.refuse("load step " + std::to_string(s) + " has an analysis kind that CalculiX does not know");
    }
  }
  if (g) line(out, _AbaSpaces + timeLine);
  if (!writeStepBC(s, set, transient, out)) return false;
  outputStepRstFile(s, set, out);
  line(out, "*End Step");
  return true;
}

namespace {

using StepRowTests::rowStep;

/// The degrees of freedom that the *BOUNDARY cards of a condition hold in step `s`: those of
/// fixed supports, fixed rotations (only where the nodes have rotations), prescribed
/// displacements, the velocities of fluid inlets and walls and, in a step where the temperature
/// is a degree of freedom, temperatures.
std::vector<int> heldDofs(const CAEBC& bc, unsigned s, bool rotations, bool temperatureDof) {
  std::vector<int> dofs;
  const unsigned r = s == 0 ? 0 : rowStep(bc, s);
  const BCEntry* row = r ? bc.getBCEntry(r) : nullptr;
  if (!row) return dofs;
  switch (bc.type) {
    case BC_FIXED_SUPPORT:
      for (std::size_t i = 0; i < row->imposed.size(); ++i)
        if (row->imposed[i]) dofs.push_back(int(i + 1));
      break;
    case BC_FIXED_ROTATION:
      if (!rotations) break;
      for (int i = 0; i < 3; ++i)
        if (row->isImposed(std::size_t(i))) dofs.push_back(i + 4);
      if (dofs.empty()) dofs = {4, 5, 6};  // a fixed rotation without flags holds all three
      break;
    case BC_DISPLACEMENT:
      if (row->imposed.size() != 6 || row->values.size() != 6) break;
      for (int i = 0; i < 6; ++i)
        if (row->imposed[std::size_t(i)]) dofs.push_back(i + 1);
      break;
    case BC_TEMPERATURE:
      if (temperatureDof && row->isImposed(0) && !row->values.empty()) dofs.push_back(11);
      break;
    case BC_INLET:
      // The velocity components the inlet's card prescribes: those given and other than 0.
      for (std::size_t i = 3; i < 6 && i < row->values.size(); ++i) {
        const double v = row->values[i];
        if (v != 0.0 && !kvUnit::isInvalidValue(v)) dofs.push_back(int(i - 2));
      }
      break;
    case BC_EULER_WALL: dofs = {1, 2, 3}; break;  // a no-slip wall holds the fluid still
    default: break;
  }
  return dofs;
}

bool holds(const std::vector<int>& dofs, int dof) { return std::find(dofs.begin(), dofs.end(), dof) != dofs.end(); }

/// How a load card runs over a modal dynamic step: from the row of step `row` under an amplitude
/// that goes from `from` at the step's start to `to` at its end.
struct LoadRamp {
  unsigned row = 0;
  double from = 1.0, to = 1.0;
};

/// Whether a row loads: one of its first `count` values is a number other than 0 (a blank carries
/// no load).
bool loadedRow(const BCEntry* row, std::size_t count) {
  if (!row) return false;
  for (std::size_t k = 0; k < count && k < row->values.size(); ++k) {
    const double v = row->values[k];
    if (std::isfinite(v) && !kvUnit::isInvalidValue(v) && v != 0.0) return true;
  }
  return false;
}

/// ccx applies a load card of a modal dynamic step at once, at its value, unless an amplitude
/// scales it, while the condition's table runs the load linearly from the row of the step before
/// (`before`) to the step's own (`now`) over the step; of each row the first `count` values load.
/// A load held through the step needs no amplitude. One that changes by a factor is written from
/// the step's own row (or, where it is taken off, from the row before) under an amplitude from
/// the factor of the start to that of the end. Turns where its components change by different
/// factors, which one amplitude cannot give; Overflows where the factor is beyond a double.
enum class RampFit { Fits, Turns, Overflows };
RampFit modalLoadRamp(const BCEntry* before, const BCEntry* now, std::size_t count, unsigned s, LoadRamp& ramp) {
  ramp = LoadRamp{s, 1.0, 1.0};
  if (s < 2 || !before || !now) return RampFit::Fits;
  std::vector<double> b, n;
  double scale = 0.0;
  for (std::size_t k = 0; k < count; ++k) {
    const double x = k < before->values.size() ? before->values[k] : 0.0, y = k < now->values.size() ? now->values[k] : 0.0;
    // A value that is not a number is the card's to refuse; one left blank carries no load.
    if (!std::isfinite(x) || !std::isfinite(y)) return RampFit::Fits;
    b.push_back(kvUnit::isInvalidValue(x) ? 0.0 : x);
    n.push_back(kvUnit::isInvalidValue(y) ? 0.0 : y);
    scale = std::max({scale, std::abs(b.back()), std::abs(n.back())});
  }
  if (b == n) return RampFit::Fits;
  const bool off = std::all_of(n.begin(), n.end(), [](double v) { return v == 0.0; });
  const std::vector<double>& written = off ? b : n;
  std::size_t k = 0;
  for (std::size_t i = 1; i < written.size(); ++i)
    if (std::abs(written[i]) > std::abs(written[k])) k = i;
  // Adding 0 writes a load that starts from none as 0, not as -0.
  const double from = b[k] / written[k] + 0.0, to = n[k] / written[k] + 0.0;
  if (!std::isfinite(from) || !std::isfinite(to)) return RampFit::Overflows;
  for (std::size_t i = 0; i < written.size(); ++i)
    if (std::abs(b[i] - from * written[i]) > 1e-12 * scale || std::abs(n[i] - to * written[i]) > 1e-12 * scale)
      return RampFit::Turns;
  ramp = LoadRamp{off ? s - 1 : s, from, to};
  return RampFit::Fits;
}

}  // namespace

bool CalculiXControl::writeStepBC(unsigned s, CAESet* set, bool transient, std::ofstream& out) {
  if (!set->bcSet) return true;
  // In a structural step a temperature is a load (thermal strain), in a heat-transfer or CFD step
  // a degree of freedom.
  const bool fluid = set->getPhysicsType() == PHYSICS_FLUID;
  auto temperatureDof = [set, fluid](unsigned step) {
    return fluid || set->getPhysicsType() == PHYSICS_THERMAL ||
           (set->solvePart && set->solvePart->getAnalysisTypeByStep(step) == CCX_HEAT_TRANSFER);
  };
  const bool heatStep = set->solvePart && set->solvePart->getAnalysisTypeByStep(s) == CCX_HEAT_TRANSFER;
  // ccx reads a heat load in a step that transfers no heat and does nothing with it: a structural
  // study without a heat-transfer step computes no temperatures, and such a load is lost.
  auto heatLoadIgnored = [&](const char* kind, const std::string& name, const std::map<int, BCEntry*>& steps) {
    if (s != 1 || set->getPhysicsType() != PHYSICS_STRUCTURAL || !set->solvePart || !DeckRules::loads(steps, 1)) return;
    for (unsigned r = 1; r <= set->getNumLoadSteps(); ++r)
      if (set->solvePart->getAnalysisTypeByStep(r) == CCX_HEAT_TRANSFER) return;
    context.warn(std::string("the ") + kind + " \"" + comment(name) +
                 "\" is ignored by CalculiX: the structural study has no heat-transfer step, and its steps compute "
                 "no temperatures");
  };

  // ccx keeps every boundary of the steps before until a step takes them all off: a step that
  // lets go of a degree of freedom held before starts anew and states all that it holds,
  // fixed supports included.
  bool renew = false;
  for (const auto& [id, bc] : set->bcSet->getBCs()) {
    if (!bc || s < 2) continue;
    const bool rotations = bc->type == BC_FIXED_ROTATION && context.rotationsAt(id, bc->onShellBody || set->hasBeam());
    const std::vector<int> now = heldDofs(*bc, s, rotations, temperatureDof(s));
    for (int dof : heldDofs(*bc, s - 1, rotations, temperatureDof(s - 1)))
      if (!holds(now, dof)) renew = true;
  }
  if (renew) line(out, _AbaSpaces + "*Boundary, OP=NEW");
  // Likewise a structural step that no longer imposes a temperature imposed in the step before
  // starts the temperatures anew: ccx puts every node back at its initial temperature, and the
  // step states again the temperatures it imposes.
  bool renewTemperatures = false;
  if (s >= 2 && !temperatureDof(s) && !temperatureDof(s - 1))
    for (const auto& [id, bc] : set->bcSet->getBCs()) {
      if (!bc || bc->type != BC_TEMPERATURE) continue;
      const BCEntry* now = rowStep(*bc, s) ? bc->getBCEntry(rowStep(*bc, s)) : nullptr;
      const BCEntry* before = rowStep(*bc, s - 1) ? bc->getBCEntry(rowStep(*bc, s - 1)) : nullptr;
      if (before && before->isImposed(0) && !before->values.empty() && !(now && now->isImposed(0) && !now->values.empty()))
        renewTemperatures = true;
    }
  if (renewTemperatures) line(out, _AbaSpaces + "*Temperature, OP=NEW");
  // Fixed supports and rotations stand in the model data; a step adds what it holds anew, or
  // all that it holds when it starts anew.
  for (const auto& [id, bc] : set->bcSet->getBCs()) {
    if (!bc || s < 2 || (bc->type != BC_FIXED_SUPPORT && bc->type != BC_FIXED_ROTATION)) continue;
    const bool rotations = bc->type == BC_FIXED_ROTATION && context.rotationsAt(id, bc->onShellBody || set->hasBeam());
    const std::vector<int> before = renew ? std::vector<int>{} : heldDofs(*bc, s - 1, rotations, false);
    bool named = false;
    for (int dof : heldDofs(*bc, s, rotations, false)) {
      if (holds(before, dof)) continue;
      if (!named) line(out, kvMat::DeckText::commentLine("** BC Name: ", bc->name));
      named = true;
      line(out, _AbaSpaces + "*Boundary");
      line(out, _AbaSpaces + setName(id) + ", " + std::to_string(dof));
    }
  }
  // The row a load card of the step is written from, and where the load changes over a modal
  // dynamic step, the amplitude that runs it as its table does; false refuses the deck.
  const bool modal = set->solvePart && set->solvePart->getAnalysisTypeByStep(s) == CCX_MODAL_DYNAMIC;
  // ccx starts a modal dynamic step from rest, whatever the steps before left: a load that is on
  // at the step's start (held from the step before, or taken down from there) comes on at once,
  // and the structure swings about its loaded state, to nearly twice its displacement under the
  // load, where the case had it at rest under the load. A modal dynamic step after another goes
  // on from the state that one ended in: its loads were on already.
  const bool afterModal = modal && s >= 2 && set->solvePart->getAnalysisTypeByStep(s - 1) == CCX_MODAL_DYNAMIC;
  auto startsFromRest = [&](const char* kind, const std::string& name) {
    if (afterModal) return;
    context.warn("the " + std::string(kind) + " \"" + comment(name) + "\" is on at the start of the modal dynamic step " +
                 std::to_string(s) + ", which CalculiX starts from rest: it comes on at once there, and the structure "
                 "swings about its loaded state instead of resting in it");
  };
  auto ramped = [&](const char* kind, const auto& load, const std::string& amplitude, std::size_t count, unsigned& source) {
    LoadRamp ramp;
    source = s;
    context.loadAmplitude.clear();
    if (!modal) return true;
    if (s >= 2 && loadedRow(load.getBCEntry(s - 1), count)) startsFromRest(kind, load.name);
    const RampFit fit = modalLoadRamp(load.getBCEntry(s - 1), load.getBCEntry(s), count, s, ramp);
    if (fit == RampFit::Overflows)
      return context.refuse(std::string("the ") + kind + " \"" + comment(load.name) + "\" changes over the modal dynamic step " +
                            std::to_string(s) +
                            " by a ratio of its start to its end beyond the range of a double, which the amplitude "
                            "CalculiX ramps it by cannot hold; give it start and end values nearer each other");
    if (fit == RampFit::Turns)
      return context.refuse(std::string("the ") + kind + " \"" + comment(load.name) + "\" turns over the modal dynamic step " +
                            std::to_string(s) +
                            ", where CalculiX ramps a load by one factor for all its components; give it the same "
                            "direction at the step's start and end");
    source = ramp.row;
    if (ramp.from == 1.0 && ramp.to == 1.0) return true;
    line(out, _AbaSpaces + "*AMPLITUDE, NAME=" + amplitude);
    line(out, _AbaSpaces + "0, " + number(ramp.from) + ", " + number(context.stepDuration) + ", " + number(ramp.to));
    context.loadAmplitude = amplitude;
    return true;
  };
  // A rotational velocity loads by the square of its speed: one whose speed changes over a modal
  // dynamic step runs under an amplitude of that square along the table's line of the speed from
  // the row of the step before to the step's own, in ten pieces (between them the square is off by
  // at most a 400th of its largest value). One that comes to rest goes out from the row before.
  auto spun = [&](const CAEBodyC& body, const std::string& amplitude, unsigned& source) {
    source = s;
    context.loadAmplitude.clear();
    if (!modal || s < 2) return true;
    const BCEntry* before = body.getBCEntry(s - 1);
    const BCEntry* now = body.getBCEntry(s);
    if (!before || !now || before->values.size() != 7 || now->values.size() != 7) return true;
    for (const BCEntry* row : {before, now})
      for (double v : row->values)
        if (!std::isfinite(v)) return true;  // the card refuses it
    auto given = [](double v) { return kvUnit::isInvalidValue(v) ? 0.0 : v; };
    const double from = given(before->values[0]), to = given(now->values[0]);
    if (from != 0.0) startsFromRest("rotational velocity", body.name);
    if (from == to) return true;
    if (from != 0.0 && to != 0.0)
      for (std::size_t i = 1; i < 7; ++i)
        if (given(before->values[i]) != given(now->values[i]))
          return context.refuse("the rotational velocity \"" + comment(body.name) +
                                "\" changes its point or axis over the modal dynamic step " + std::to_string(s) +
                                ", where CalculiX ramps a load by one factor; keep its point and axis over the step");
    const double full = to != 0.0 ? to : from;
    if (to == 0.0) source = s - 1;
    auto factor = [&](int k) {
      const double w = (from + (to - from) * k / 10.0) / full;
      return w * w;
    };
    for (int k = 0; k <= 10; ++k)
      if (!std::isfinite(factor(k)))
        return context.refuse("the rotational velocity \"" + comment(body.name) + "\" changes its speed over the modal dynamic step " +
                              std::to_string(s) +
                              " by a ratio whose square is beyond the range of a double, which the amplitude CalculiX "
                              "ramps it by cannot hold; give it start and end speeds nearer each other");
    line(out, _AbaSpaces + "*AMPLITUDE, NAME=" + amplitude);
    std::string data;
    for (int k = 0; k <= 10; ++k) {
      data += (k % 4 ? ", " : "") + number(context.stepDuration * k / 10.0) + ", " + number(factor(k));
      if (k % 4 == 3 || k == 10) {
        line(out, _AbaSpaces + data);
        data.clear();
      }
    }
    context.loadAmplitude = amplitude;
    return true;
  };
  const std::string stepTag = "_STEP_" + std::to_string(s);
  unsigned row = s;
  for (const auto& [id, bc] : set->bcSet->getBCs()) {
    if (!bc || bc->type == BC_FIXED_SUPPORT || bc->type == BC_FIXED_ROTATION) continue;
    line(out, kvMat::DeckText::commentLine("** BC Name: ", bc->name));
    const auto naming = context.units.about("the condition \"" + comment(bc->name) + "\"");
    const std::string amplitude = "LOAD_" + std::to_string(id) + stepTag;
    // After a new start a boundary without a row of its own in this step is stated again from
    // the row it follows.
    const bool anew = bc->type == BC_TEMPERATURE && !temperatureDof(s) ? renewTemperatures : renew;
    const unsigned held = anew && !bc->getBCEntry(s) ? rowStep(*bc, s) : s;
    bool ok = true;
    switch (bc->type) {
      case BC_DISPLACEMENT:
        // The nodes of solid elements have no rotations: ccx drops such a card without a word.
        if (s == 1)
          StepRowTests::warnRotationsOnSolids(context, *bc, context.rotationsAt(id, bc->onShellBody || set->hasBeam()),
                                              "are ignored by CalculiX");
        // ccx prescribes a displacement of a modal dynamic step at once, at its value, where the
        // condition's table runs it from the row of the step before to the step's own.
        context.rampStart = modal && held == s && s >= 2 ? bc->getBCEntry(s - 1) : nullptr;
        // One already off 0 at the step's start jumps there from rest (measured: a bar's base held
        // at 1 mm along its axis swings its top between -9.1 and 9.0 mm).
        if (const BCEntry* start = context.rampStart) {
          bool moved = false;
          for (std::size_t i = 0; i < start->values.size() && !moved; ++i) {
            const double v = start->values[i];
            moved = start->isImposed(i) && std::isfinite(v) && !kvUnit::isInvalidValue(v) && v != 0.0;
          }
          if (moved) startsFromRest("displacement", bc->name);
        }
        ok = structuralWriter->writeBCDisplacement(id, held, bc, out);
        context.rampStart = nullptr;
        break;
      case BC_FORCE: ok = ramped("force", *bc, amplitude, 3, row) && structuralWriter->writeBCForce(id, row, bc, out); break;
      case BC_PRESSURE:
        // In a CFD step ccx reads a pressure on faces and does nothing with it (a column of air
        // given 5 at its base flowed as without it): the fluid's pressure is a freedom of the
        // nodes, which the mesh file does not give a pressure condition.
        if (fluid && bc->getBCEntry(s) && !bc->getBCEntry(s)->values.empty())
          return context.refuse("the pressure \"" + comment(bc->name) + "\" of load step " + std::to_string(s) +
                                " loads faces, which CalculiX ignores in a CFD step, where it holds the fluid's "
                                "pressure at nodes alone: the fluid study cannot take it");
        ok = ramped("pressure", *bc, amplitude, 1, row) && structuralWriter->writeBCPressure(id, row, bc, out);
        break;
      case BC_NODAL_FORCE:
        // ccx gives rotations to the nodes of beams and shells alone: a moment on any other node
        // moves nothing, whatever beams the case holds elsewhere.
        ok = StepRowTests::refuseMomentsOnSolids(context, *bc, context.rotationsAt(id, bc->onShellBody || set->hasBeam()),
                                                 "CalculiX") &&
             ramped("nodal force", *bc, amplitude, 6, row) && structuralWriter->writeBCNodalForce(id, row, bc, out);
        break;
      case BC_VELOCITY: ok = structuralWriter->writeBCVelocity(id, s, bc, out); break;
      case BC_ACCELERATION: ok = structuralWriter->writeBCAcceleration(id, s, bc, out); break;
      case BC_SPRING: ok = structuralWriter->writeBCSpring(id, s, bc, out); break;
      case BC_TEMPERATURE:
        // ccx refuses a temperature load in a CFD step ("a *TEMPERATURE card is detected but no
        // thermal *INITIAL CONDITIONS are given"): there the fluid's temperature is held as a
        // boundary, at the step's value through the step.
        ok = fluid ? thermalWriter->writeBCTemperature(id, held, false, bc, out)
             : heatStep || set->getPhysicsType() == PHYSICS_THERMAL
                 ? thermalWriter->writeBCTemperature(id, held, transient && held == s, bc, out)
                 : thermalWriter->writeTemperatureLoad(id, held, bc, out);
        break;
      case BC_CONVECTION:
        heatLoadIgnored("convection", bc->name, bc->getSteps());
        ok = thermalWriter->writeBCHeatConvection(id, s, transient, bc, out); break;
      case BC_RADIATION:
        heatLoadIgnored("radiation", bc->name, bc->getSteps());
        ok = thermalWriter->writeBCHeatRadiation(id, s, transient, bc, out); break;
      case BC_HEAT_FLOW:
      case BC_HEAT_FLUX:
        heatLoadIgnored(bc->type == BC_HEAT_FLOW ? "heat flow" : "heat flux", bc->name, bc->getSteps());
        ok = thermalWriter->writeBCHeatFlux(id, s, transient, bc, out); break;
      case BC_PERFECTLY_INSULATED: ok = thermalWriter->writeBCPerfectlyInsulated(id, s, bc, out); break;
      case BC_NODAL_HEAT_FLUX:
        heatLoadIgnored("nodal heat flux", bc->name, bc->getSteps());
        ok = thermalWriter->writeBCNodalHeatFlux(id, s, transient, bc, out); break;
      case BC_EULER_WALL: ok = cfdWriter->writeBCEulerWall(id, held, transient, bc, out); break;
      case BC_INLET: ok = cfdWriter->writeBCInlet(id, held, transient, bc, out); break;
      default:
        if (s == 1) context.warn("the condition \"" + comment(bc->name) + "\" has no CalculiX card and is left out");
        break;
    }
    context.loadAmplitude.clear();
    if (!ok) return false;
  }
  thermalWriter->writeSharedFaceFilms(s, set->bcSet->getBCs(), out);
  if (!set->dcSet) return true;
  for (const auto& [id, body] : set->dcSet->getBodyConditions()) {
    if (!body) continue;
    line(out, kvMat::DeckText::commentLine("** DC Name: ", body->name));
    const auto naming = context.units.about("the body condition \"" + comment(body->name) + "\"");
    const std::string amplitude = "BODY_" + std::to_string(id) + stepTag;
    bool ok = true;
    switch (body->type) {
      case BC_BODY_FORCE:
        ok = ramped("body force", *body, amplitude, 3, row) && structuralWriter->writeBodyForce(id, row, body, out);
        break;
      case BC_BODY_ACCELERATION:
      case BC_EARTH_GRAVITY:
        ok = ramped(body->type == BC_EARTH_GRAVITY ? "earth gravity" : "acceleration", *body, amplitude, 3, row) &&
             structuralWriter->writeBodyAcceleration(id, row, body, out);
        break;
      case BC_ROTATIONAL_VELOCITY:
        ok = spun(*body, amplitude, row) && structuralWriter->writeRotationalVelocity(id, row, false, body, out);
        break;
      case BC_INTERNAL_HEAT_GENERATION:
        heatLoadIgnored("internal heat generation", body->name, body->getSteps());
        ok = thermalWriter->writeInternalHeatGeneration(id, s, transient, body, out); break;
      default:
        if (s == 1) context.warn("the body condition \"" + comment(body->name) + "\" has no CalculiX card and is left out");
        break;
    }
    context.loadAmplitude.clear();
    if (!ok) return false;
  }
  return true;
}

namespace {

/// Which steps' field output asks ccx for the strain energy (ENER), by step number (entry 0
/// unused). ccx refuses a nonlinear step that asks for it when the first step did not
/// ("energy output must be selected in the first step"), and once a step has asked, a frequency
/// or buckling step leaves its last mode's energy behind: a modal dynamic or nonlinear static
/// step after it goes on from there and writes numbers that are no energy of the load, until a
/// linear static step has written the energy afresh. Such a step asks for none. Where the first
/// step asks for none, a modal dynamic step still may, as long as no nonlinear step comes before
/// the first that asks (ccx refuses that one too), and a linear static step always may. A
/// frequency or buckling step's own energies are none of its modes' (ccx wrote -1.8e7 J/m^3 for
/// a mode whose stresses give 1.2e8): a first one asks for none.
std::vector<bool> energyRequests(const CAESet& set) {
  const CAESolve* solve = set.solvePart;
  const unsigned n = solve ? solve->loadStepCount : 0;
  std::vector<bool> none(n + 1, false);
  if (n == 0) return none;
  const eCalculixAnalysisType first = solve->getAnalysisTypeByStep(1);
  auto requests = [&](bool firstAsks) {
    std::vector<bool> asks(n + 1, false);
    asks[1] = firstAsks;
    bool asked = firstAsks, stale = false, nonlinearBefore = false;
    for (unsigned s = 2; s <= n; ++s) {
      switch (solve->getAnalysisTypeByStep(s)) {
        case CCX_FREQUENCY:
        case CCX_BUCKLE: stale = stale || asked; break;
        case CCX_STATIC:
          if (!ccxNonlinearStep(set, s)) {
            asks[s] = true;
            stale = false;
          } else {
            asks[s] = firstAsks && !stale;
            nonlinearBefore = nonlinearBefore || !asked;
          }
          break;
        case CCX_MODAL_DYNAMIC: asks[s] = (firstAsks || !nonlinearBefore) && !stale; break;
        case CCX_GREEN:
        case CCX_STEADY_STATE_DYNAMICS: asks[s] = firstAsks && !stale; break;
        default: break;
      }
      asked = asked || asks[s];
    }
    return asks;
  };
  switch (first) {
    case CCX_FREQUENCY:
    case CCX_BUCKLE: return requests(false);
    case CCX_COMPLEX_FREQUENCY:
    case CCX_CFD: return none;
    case CCX_HEAT_TRANSFER: {
      // The heat step writes no energy itself: it asks only for the steps after it.
      std::vector<bool> asks = requests(true);
      if (std::find(asks.begin() + 2, asks.end(), true) == asks.end()) return requests(false);
      return asks;
    }
    default: return requests(true);
  }
}

}  // namespace

void CalculiXControl::outputStepRstFile(unsigned s, CAESet* set, std::ofstream& out) {
  banner(out, "** Field outputs +++++++++++++++++++++++++++++++++++++++++++");
  if (!set->solvePart || !set->resultPart) return;
  const std::string f = std::to_string(set->resultPart->outputFrequency);
  // ccx solves shells and beams as expanded solids. What it writes on the nodes of the mesh file
  // (OUTPUT=2D) are the stresses averaged through the thickness or over the section, zero in
  // bending; the surface stresses are only on the expanded nodes (OUTPUT=3D, for every result:
  // ccx takes one choice for the whole file), which the result reader folds back onto the mesh
  // file's nodes. The expanded nodes are in no set of the mesh file: their node results are
  // asked for without one.
  const bool expanded = set->hasShell() || set->hasBeam();
  const std::string nodeFile = _AbaSpaces + "*NODE FILE" + (expanded ? ", OUTPUT=3D" : "");
  const std::string allNodes = expanded ? "" : ", NSET=Nall";
  // ccx writes the strain energy density only when asked for it as ENER.
  const std::vector<bool> requests = energyRequests(*set);
  const bool energy = s < requests.size() && requests[s];
  // A fluid study's steps are CFD steps whatever kind they were given (writeStep).
  const eCalculixAnalysisType t =
      set->getPhysicsType() == PHYSICS_FLUID ? CCX_CFD : set->solvePart->getAnalysisTypeByStep(s);
  switch (t) {
    case CCX_FREQUENCY:
    case CCX_BUCKLE:
      line(out, nodeFile);
      line(out, _AbaSpaces + "U");
      line(out, _AbaSpaces + "*EL FILE");
      line(out, _AbaSpaces + (energy ? "S, E, ENER" : "S, E"));
      break;
    case CCX_COMPLEX_FREQUENCY:
      line(out, nodeFile + allNodes);
      line(out, _AbaSpaces + "PU");
      break;
    case CCX_HEAT_TRANSFER:
      line(out, nodeFile);
      line(out, _AbaSpaces + "NT");
      line(out, _AbaSpaces + "*EL FILE");
      line(out, _AbaSpaces + (energy ? "HFL, ENER" : "HFL"));
      break;
    case CCX_CFD:
      line(out, nodeFile + allNodes + ", FREQUENCYF=" + f);
      line(out, _AbaSpaces + "VF, PSF, TSF");
      break;
    default: {
      line(out, nodeFile + allNodes + ", FREQUENCY=" + f);
      line(out, _AbaSpaces + "RF, U");
      line(out, _AbaSpaces + "*EL FILE");
      line(out, _AbaSpaces + "S, E, " + (energy ? "ENER" : "NOE") + (hasViscoPlastic(set) ? ", PEEQ" : ""));
      break;
    }
  }
}

void CalculiXControl::printStepResult(unsigned s, CAESet* set, std::ofstream& out) {
  if (!set || !set->solvePart || !set->resultPart) return;
  const std::string f = std::to_string(set->resultPart->outputFrequency);
  const eCalculixAnalysisType t = set->solvePart->getAnalysisTypeByStep(s);
  if (t == CCX_FREQUENCY || t == CCX_COMPLEX_FREQUENCY || t == CCX_HEAT_TRANSFER) {
    line(out, _AbaSpaces + "*NODE PRINT, NSET=Nall");
    line(out, _AbaSpaces + (t == CCX_FREQUENCY ? "U" : t == CCX_COMPLEX_FREQUENCY ? "PU" : "NT"));
  } else if (t == CCX_CFD) {
    line(out, _AbaSpaces + "*NODE PRINT, NSET=Nall, FREQUENCYF=" + f);
    line(out, _AbaSpaces + "VF, PSF, TSF");
  } else {
    line(out, _AbaSpaces + "*NODE PRINT, NSET=Nall, FREQUENCY=" + f);
    line(out, _AbaSpaces + "U");
    line(out, _AbaSpaces + "*EL PRINT, ELSET=Eall, FREQUENCY=" + f);
    line(out, _AbaSpaces + (hasViscoPlastic(set) ? "S, E, PEEQ" : "S, E"));
  }
}

bool CalculiXControl::hasComplexFrequency(unsigned step, const CAESolve* solve) const {
  return solve && step <= solve->loadStepCount && solve->getAnalysisTypeByStep(step) == CCX_COMPLEX_FREQUENCY;
}

bool CalculiXControl::hasViscoPlastic(CAESet* set) const {
  if (!set || !set->dcSet) return false;
  for (const auto& [id, dc] : set->dcSet->getDCs())
    if (dc && dc->hasViscoPlastic()) return true;
  return false;
}

void CalculiXControl::writeNodesCoupling(std::ofstream& out, CAESet* set) {
  if (!set || !set->bcSet) return;
  bool first = true;
  for (const auto& [id, bc] : set->bcSet->getBCs()) {
    if (!bc || (bc->type != BC_FORCE && bc->type != BC_REMOTE_FORCE)) continue;
    if (first) {
      line(out, "**");
      line(out, "** Kinematic coupling of the load surface for force/moment");
      line(out, "**");
      first = false;
    }
    line(out, "*COUPLING, REF NODE=" + std::to_string(unsigned(bc->remoteNodeId)) + ", SURFACE=ID_" +
                  std::to_string(id) + ", CONSTRAINT NAME=c" + std::to_string(id));
    line(out, _AbaSpaces + "*KINEMATIC");
    line(out, _AbaSpaces + (bc->onShellBody ? "1, 6" : "1, 3"));
  }
}

void installCalculiXDeck(CCaeHub& hub) {
  hub.setDeckWriter(DeckKind::CalculiX, [](const DeckRequest& request) {
    CalculiXControl deck;
    if (deck.writeScripts(request.folder, request.repository, request.flag)) return true;
    throw Viraz::ExceptionHandler(deck.error());
  });
}

}  // namespace kvCAE
