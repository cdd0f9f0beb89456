/*
 * Keeps a case's conditions in a map ordered by id, owns them, and turns them into case-file and
 * solver JSON. Conditions come in through store, which refuses null, so the loops over the map use
 * the pointers without testing them. Whatever leaves the set through clear, replacement or setBCs
 * is deleted, and pointers given out by getBCs end with it.
 */
#include "CAEBCS.h"

#include "CaseJson.h"

#include <json/value.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <set>
#include <cstdint>
#include <limits>

namespace kvCAE {

CAEBCS::~CAEBCS() { clear(); }

void CAEBCS::clear() {
  for (auto& [id, bc] : conditions) delete bc;
  conditions.clear();
}

// Takes the condition over and deletes a different one held under the id. The same pointer stored
// again is left alone, as deleting it would leave the map with a dangling entry.
void CAEBCS::store(unsigned id, CAEBC* bc) {
  if (!bc) return;
  auto it = conditions.find(id);
  if (it != conditions.end()) {
    if (it->second == bc) return;
    delete it->second;
    it->second = bc;
  } else {
    conditions[id] = bc;
  }
}

void CAEBCS::addBC(CAEBC* bc) {
  if (bc) store(bc->id, bc);
}

void CAEBCS::setBCs(const std::vector<unsigned>& ids, const std::vector<CAEBC*>& bcs) {
  // The lists may hold the set's own conditions (those getBCs gave) and one condition twice:
  // each condition is deleted once, and one that is kept is not deleted. Refused lists leave
  // the set empty; the conditions handed over are not left to nobody.
  const bool refused = ids.size() != bcs.size() || ids.empty();
  const std::set<CAEBC*> given(bcs.begin(), bcs.end());
  // A set, so that a pointer named twice is deleted once. If the set holds A and B and is given B
  // and C, only A is doomed; if the lists are refused, A, B and C all are.
  std::set<CAEBC*> doomed = refused ? given : std::set<CAEBC*>();
  for (const auto& [id, bc] : conditions)
    if (refused || !given.count(bc)) doomed.insert(bc);
  // Empties the map alone; clear() would also delete the conditions that are being kept.
  conditions.clear();
  for (CAEBC* bc : doomed) delete bc;
  if (refused) return;
  // A condition given under several ids is held under the first of them.
  std::set<CAEBC*> stored;
  // Null entries are skipped. The key is taken from ids and is not compared with the condition's
  // own id, which is the one that write saves and read uses as key.
  for (std::size_t i = 0; i < ids.size(); ++i)
    if (bcs[i] && stored.insert(bcs[i]).second) store(ids[i], bcs[i]);
}

void CAEBCS::getBCs(std::vector<unsigned>& ids, std::vector<CAEBC*>& bcs) const {
  ids.clear();
  bcs.clear();
  for (const auto& [id, bc] : conditions) {
    ids.push_back(id);
    bcs.push_back(bc);
  }
}

// Relies on the thermal kinds standing together in BCType: a kind inserted between the two bounds
// counts as thermal.
bool CAEBCS::hasThermal() const {
  for (const auto& [id, bc] : conditions)
    if (bc->type >= BC_TEMPERATURE && bc->type <= BC_INTERNAL_HEAT_GENERATION) return true;
  return false;
}

void CAEBCS::write(Json::Value& object) {
  if (conditions.empty()) return;
  Json::Value array(Json::arrayValue);
  for (const auto& [id, bc] : conditions) {
    Json::Value element(Json::objectValue);
    bc->write(element);
    array.append(element);
  }
  object["boundarycondition"]["BCs"] = array;
}

// Adds to the conditions already held and replaces those whose id is read again.
void CAEBCS::read(Json::Value& object) {
  const Json::Value& section = CaseJson::objectMember(object, "boundarycondition");
  std::set<std::uint32_t> ids;
  for (const Json::Value& element : CaseJson::arrayMember(section, "BCs")) {
    auto* bc = new CAEBC();
    // Until addBC takes it over, the new condition belongs to this loop alone, so it is deleted
    // here before the exception goes on.
    try {
      bc->read(const_cast<Json::Value&>(element));
      CaseJson::takeKey(ids, bc->id, "boundary conditions");
    } catch (...) {
      delete bc;
      throw;
    }
    addBC(bc);
  }
}

bool CAEBCS::write_ngsolve_json(nlohmann::json& config) {
  nlohmann::json boundaries;
  for (const auto& [id, bc] : conditions) bc->write_ngsolve_json(boundaries);
  config["boundaries"] = boundaries;
  return true;
}

}  // namespace kvCAE

namespace kvCAE {

// Groups the ids by kind into the lists of the Boundaries object, then lets each condition add its
// own entry. The object is built aside and put into config last, so a false return leaves config
// as it was.
bool CAEBCS::write_palace_json(nlohmann::json& config) {
  auto idsOf = [this](BCType kind) {
    std::vector<unsigned> ids;
    for (const auto& [id, bc] : conditions)
      if (bc->type == kind) ids.push_back(id);
    return ids;
  };
  auto attributes = [](const std::vector<unsigned>& ids) {
    nlohmann::json object;
    object["Attributes"] = ids;
    return object;
  };
  nlohmann::json boundaries;
  // Symmetry planes are perfect electric and magnetic conductors at once; they join the true
  // conductors' lists instead of being replaced by them.
  std::vector<unsigned> symmetry = idsOf(BC_SYMMETRY);
  std::vector<unsigned> pec = symmetry, pmc = symmetry;
  for (unsigned id : idsOf(BC_EM_PEC)) pec.push_back(id);
  for (unsigned id : idsOf(BC_EM_PMC)) pmc.push_back(id);
  // The symmetry ids were put in first, so the joined lists are out of order until sorted. With
  // symmetry on 4 and a PEC on 2, PEC becomes 2, 4 and PMC becomes 4.
  std::sort(pec.begin(), pec.end());
  std::sort(pmc.begin(), pmc.end());
  if (!pec.empty()) boundaries["PEC"] = attributes(pec);
  if (!pmc.empty()) boundaries["PMC"] = attributes(pmc);
  if (auto ids = idsOf(BC_EM_ABSORBING); !ids.empty()) {
    boundaries["Absorbing"] = attributes(ids);
    boundaries["Absorbing"]["Order"] = 1;
  }
  if (auto ids = idsOf(BC_EM_GROUND); !ids.empty()) boundaries["Ground"] = attributes(ids);
  if (auto ids = idsOf(BC_EM_ZERO_CHARGE); !ids.empty()) boundaries["ZeroCharge"] = attributes(ids);
  if (auto ids = idsOf(BC_PERIODIC); !ids.empty()) {
    std::vector<unsigned> donors;
    for (unsigned id : ids) {
      // The donor number is derived from the receiver's, 7 giving 7001, and is computed in 64 bits
      // so that the limit can be tested. The largest id that fits is 4294967.
      std::uint64_t donor = std::uint64_t(id) * 1000u + 1u;
      if (donor > std::numeric_limits<std::uint32_t>::max()) return false;  // would wrap
      donors.push_back(static_cast<unsigned>(donor));
    }
    // One pair carries all periodic conditions, with donors and receivers matched by position: ids
    // 3 and 7 give donors 3001 and 7001.
    nlohmann::json pair;
    pair["DonorAttributes"] = donors;
    pair["ReceiverAttributes"] = ids;
    boundaries["Periodic"]["BoundaryPairs"] = nlohmann::json::array({pair});
  }
  for (const auto& [id, bc] : conditions) bc->write_palace_json(boundaries);
  config["Boundaries"] = boundaries;
  return true;
}

}  // namespace kvCAE
