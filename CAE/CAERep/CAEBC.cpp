/*
 * Holds one condition as a table of load-step rows in a map ordered by step number, and carries it
 * to and from the case file. The object owns its rows: addStep takes each one over, the copy
 * constructor duplicates them and the destructor deletes them. Queries walk the table and pass
 * over null rows, which addStep lets in. The write and read methods mirror each other member by
 * member, so a member added to one needs its counterpart in the other.
 */
#include "CAEBC.h"

#include "CaseJson.h"

#include <json/value.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <limits>

namespace kvCAE {

CAEBC::CAEBC() = default;

// The first entry that is a body, edge or vertex decides at once, while faces only set a
// provisional 3 and let the search go on. So Face1, Edge3 gives 2, Face1, Face2 gives 3, and names
// with no known prefix give 0.
int CAEBC::entityKindOf(const std::vector<std::string>& names) {
  int kind = 0;
  for (const std::string& name : names) {
    const std::string prefix = name.substr(0, 4);
    const int k = prefix == "Body" ? 4 : prefix == "Face" ? 3 : prefix == "Edge" ? 2 : prefix == "Vert" ? 1 : 0;
    if (k == 0) continue;
    if (k != 3) return k;
    kind = k;
  }
  return kind;
}

CAEBC::CAEBC(unsigned objectId) : id(objectId) {}

// A null label becomes an empty name here, whereas the other constructors leave the default name
// in place.
CAEBC::CAEBC(unsigned objectId, const char* label, BCType kind, int combo)
    : id(objectId), type(kind), name(label ? label : ""), comboValue(static_cast<unsigned>(combo)) {}

CAEBC::CAEBC(CAEBC& other)
    : id(other.id),
      type(other.type),
      name(other.name),
      comboValue(other.comboValue),
      onShellBody(other.onShellBody),
      onBeamBody(other.onBeamBody),
      remoteNodeId(other.remoteNodeId),
      nodalValues(other.nodalValues),
      nodalTotal(other.nodalTotal),
      entityKind(other.entityKind),
      rigidBodyIndex(other.rigidBodyIndex),
      doubleList(other.doubleList),
      mdForceStyle(other.mdForceStyle),
      indentStyle(other.indentStyle),
      wallStyle(other.wallStyle),
      wallCoefficients(other.wallCoefficients),
      wallName(other.wallName),
      wallValues(other.wallValues) {
  // Each row is duplicated because both objects delete their rows when they are destroyed; copying
  // the pointers would delete every row twice. Null rows stay null, so both tables have the same
  // steps.
  for (const auto& [step, row] : other.steps) steps[step] = row ? new BCEntry(row) : nullptr;
}

CAEBC::~CAEBC() {
  for (auto& [step, row] : steps) delete row;
}

void CAEBC::setCombo(unsigned objectId, const char* label, BCType kind, unsigned combo) {
  id = objectId;
  name = label ? label : "";
  type = kind;
  comboValue = combo;
}

// Takes ownership of the row in every case: it is stored, or deleted when the step number is
// refused. The caller must not delete it afterwards, nor use it after a refused step. A null row
// is stored as an entry without data, and it counts in getNumEntries.
void CAEBC::addStep(unsigned step, BCEntry* row) {
  if (step > static_cast<unsigned>(std::numeric_limits<int>::max())) {
    // Step numbers are signed keys: a larger one would wrap to a negative step.
    delete row;
    return;
  }
  int key = static_cast<int>(step);
  auto it = steps.find(key);
  if (it != steps.end()) {
    // Adding the row that the step already holds must change nothing; without this test it would
    // be deleted and then stored as a dangling pointer.
    if (it->second == row) return;
    delete it->second;
    it->second = row;
  } else {
    steps[key] = row;
  }
}

void CAEBC::addStep(unsigned step, double time, const std::vector<bool>& imposed,
                    const std::vector<double>& values, kvGph::LoadStepValueType valType) {
  addStep(step, new BCEntry(time, imposed, values, valType));
}

void CAEBC::addStep(unsigned step, double time, const std::vector<double>& values,
                    kvGph::LoadStepValueType valType) {
  addStep(step, new BCEntry(time, std::vector<bool>(3, false), values, valType));
}

BCEntry* CAEBC::getBCEntry(unsigned step) const {
  auto it = steps.find(static_cast<int>(step));
  return it == steps.end() ? nullptr : it->second;
}

// Counts the row of step 0 too, unlike freeInEveryLoadStep. A table without rows leaves every
// column free.
bool CAEBC::IsFreeColumn(unsigned column) const {
  for (const auto& [step, row] : steps)
    if (row && row->isImposed(column)) return false;
  return true;
}

bool CAEBC::freeInEveryLoadStep(unsigned column) const {
  for (const auto& [step, row] : steps)
    if (step > 0 && row && row->isImposed(column)) return false;
  return true;
}

// The negated comparison makes NaN count as a nonzero value, since NaN == 0.0 is false.
bool CAEBC::hasNonZeroValue(unsigned column) const {
  for (const auto& [step, row] : steps)
    if (row && column < row->values.size() && !(row->values[column] == 0.0)) return true;
  return false;
}

// Gives one column as a curve in ascending step order. One null row or one row too short for the
// column fails the whole call, and the vectors then hold the points gathered up to there, so use
// them only on true. An empty table gives true with empty vectors.
bool CAEBC::getValuesByCol(unsigned column, std::vector<double>& times,
                           std::vector<double>& values) const {
  times.clear();
  values.clear();
  for (const auto& [step, row] : steps) {
    if (!row || column >= row->values.size()) return false;
    times.push_back(row->time);
    values.push_back(row->values[column]);
  }
  return true;
}

void CAEBC::setNodalValues(const std::map<unsigned, double>& values, double total) {
  nodalValues = values;
  nodalTotal = total;
}

double CAEBC::getNodalValues(std::map<unsigned, double>& values, double& total) const {
  values = nodalValues;
  total = nodalTotal;
  return total;
}

// Without a name the previous wall name and wall values both stay, while style and coefficients
// are replaced in any case.
void CAEBC::setWallData(MdPairStyle style, std::vector<double>& coefficients,
                        std::vector<std::string>& names, std::vector<double>& values) {
  wallStyle = style;
  wallCoefficients = coefficients;
  if (!names.empty()) {
    wallName = names.front();
    wallValues = values;
  }
}

void CAEBC::write(Json::Value& object) {
  object["obj_id"] = id;
  object["name"] = name;
  // The kind is saved as its enumerator's number, so renumbering BCType would change the meaning
  // of files already written.
  object["type"] = static_cast<int>(type);
  Json::Value rows(Json::arrayValue);
  // With false, flags beyond the values are kept: a row of one value and three flags is written
  // with all three.
  for (const auto& [step, row] : steps)
    if (row) rows.append(StepRows::write(step, *row, false));
  if (!rows.empty()) object["steps"] = rows;
  // What the deck cards of the condition are made of beside its rows: the shell and beam scopes
  // (rotations and couplings), the pilot node of a remote load and the nodal shares a load is spread by.
  // Each only when set, so a file without them reads as before.
  if (onShellBody) object["on_shell"] = true;
  if (onBeamBody) object["on_beam"] = true;
  if (remoteNodeId != 0) object["remote_node"] = remoteNodeId;
  if (nodalTotal != 0.0 || !nodalValues.empty()) {
    object["nodal_total"] = CaseJson::number(nodalTotal, "nodal_total");
    Json::Value nodes(Json::arrayValue), shares(Json::arrayValue);
    for (const auto& [node, share] : nodalValues) {
      nodes.append(node);
      shares.append(CaseJson::number(share, "nodal_shares"));
    }
    object["nodal_nodes"] = nodes;
    object["nodal_shares"] = shares;
  }
}

void CAEBC::read(Json::Value& object) {
  if (!object.isObject()) throw CaseFileError("a boundary condition is not an object");
  std::uint32_t kind = CaseJson::getUInt(object, "type");
  // Tested before the cast and before the first member is set, so an unknown number leaves the
  // condition unchanged.
  if (!isKnownBCType(kind)) throw CaseFileError("a boundary condition has an unknown kind");
  id = CaseJson::getUInt(object, "obj_id");
  type = static_cast<BCType>(kind);
  name = CaseJson::getString(object, "name");
  std::set<std::uint32_t> stepsRead;
  for (const Json::Value& element : CaseJson::arrayMember(object, "steps")) {
    int step = 0;
    BCEntry* row = StepRows::read(element, step);
    // The table takes the row over before the step number is checked for repetition, so that an
    // exception from that check leaves no row without an owner.
    addStep(static_cast<unsigned>(step), row);
    CaseJson::takeKey(stepsRead, static_cast<std::uint32_t>(step), "steps of a boundary condition");
  }
  onShellBody = CaseJson::getBool(object, "on_shell");
  onBeamBody = CaseJson::getBool(object, "on_beam");
  remoteNodeId = CaseJson::getInt(object, "remote_node");
  if (remoteNodeId < 0) throw CaseFileError("case file member \"remote_node\" is negative");
  nodalTotal = CaseJson::getDouble(object, "nodal_total");
  std::vector<std::uint32_t> nodes = CaseJson::getUInts(object, "nodal_nodes");
  std::vector<double> shares = CaseJson::getDoubles(object, "nodal_shares");
  // Nodes and shares are parallel arrays matched by position, so unequal lengths cannot be paired
  // and are refused before the old shares are cleared.
  if (nodes.size() != shares.size())
    throw CaseFileError("the nodal shares of a boundary condition do not match its nodes");
  nodalValues.clear();
  std::set<std::uint32_t> shared;
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    CaseJson::takeKey(shared, nodes[i], "nodal shares of a boundary condition");
    nodalValues[nodes[i]] = shares[i];
  }
}

}  // namespace kvCAE

namespace kvCAE {
bool CAEBC::write_ngsolve_json(nlohmann::json&) { return false; }
}  // namespace kvCAE
