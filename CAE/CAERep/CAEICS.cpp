/*
 * Owns the initial conditions and the neighbour conditions of a case through raw pointers in maps
 * keyed by id. Whatever is added belongs to the set, which deletes it on replacement, on clear or
 * in its destructor. Since the maps are ordered, searches and written arrays follow ascending ids.
 */
#include "CAEICS.h"

#include "CaseJson.h"

#include <json/value.h>

#include <memory>
#include <set>

namespace kvCAE {

CAEICS::~CAEICS() { clear(); }

void CAEICS::clear() {
  for (auto& [id, ic] : initialConditions) delete ic;
  initialConditions.clear();
}

void CAEICS::addIC(CAEIC* ic) {
  if (ic) addIC(ic->id, ic);
}

// The key is the given id, which may differ from ic->id, while write stores the object's own id.
// One object must not stand under two ids, since clear deletes once per entry.
void CAEICS::addIC(unsigned id, CAEIC* ic) {
  if (!ic) return;
  auto it = initialConditions.find(id);
  if (it != initialConditions.end()) {
    // Adding the held object again must change nothing; without this test it would be deleted and
    // then stored as a dangling pointer.
    if (it->second == ic) return;
    delete it->second;
    it->second = ic;
  } else {
    initialConditions[id] = ic;
  }
}

// The lowest id wins: with velocity conditions 4 and 9, the values of 4 are returned, however many
// there are. The zeros appear only when there is no such condition.
std::vector<double> CAEICS::getInitialVelocity() const {
  for (const auto& [id, ic] : initialConditions)
    if (ic->type == BC_INITIAL_VELOCITY) return ic->values;
  return {0.0, 0.0, 0.0};
}

// Temperature conditions without values are passed over here, though hasThermal counts them. A
// result of 0.0 can also mean that none was found.
double CAEICS::getInitialTemperature() const {
  for (const auto& [id, ic] : initialConditions)
    if (ic->type == BC_INITIAL_TEMPERATURE && !ic->values.empty()) return ic->values.front();
  return 0.0;
}

bool CAEICS::hasThermal() const {
  for (const auto& [id, ic] : initialConditions)
    if (ic->type == BC_INITIAL_TEMPERATURE) return true;
  return false;
}

void CAEICS::write(Json::Value& object) {
  if (initialConditions.empty()) return;
  Json::Value array(Json::arrayValue);
  for (const auto& [id, ic] : initialConditions) {
    Json::Value element(Json::objectValue);
    ic->write(element);
    array.append(element);
  }
  object["initialcondition"]["ICs"] = array;
}

void CAEICS::read(Json::Value& object) {
  const Json::Value& section = CaseJson::objectMember(object, "initialcondition");
  std::set<std::uint32_t> ids;
  for (const Json::Value& element : CaseJson::arrayMember(section, "ICs")) {
    // The unique_ptr frees the condition if a call below throws; release hands it to the set only
    // afterwards. Conditions already held stay unless an id matches.
    auto ic = std::make_unique<CAEIC>();
    ic->read(const_cast<Json::Value&>(element));
    CaseJson::takeKey(ids, ic->id, "initial conditions");
    addIC(ic.release());
  }
}

CAENCS::~CAENCS() { clear(); }

void CAENCS::clear() {
  for (auto& [id, nc] : neighbourConditions) delete nc;
  neighbourConditions.clear();
}

void CAENCS::store(unsigned id, CAENC* nc) {
  if (!nc) return;
  auto it = neighbourConditions.find(id);
  if (it != neighbourConditions.end()) {
    if (it->second == nc) return;
    delete it->second;
    it->second = nc;
  } else {
    neighbourConditions[id] = nc;
  }
}

void CAENCS::addNC(CAENC* nc) {
  if (nc) store(nc->id, nc);
}

void CAENCS::setNCs(const std::vector<unsigned>& ids, const std::vector<CAENC*>& ncs) {
  // As CAEBCS::setBCs: the set's own conditions may come back, each is deleted once.
  const bool refused = ids.empty() || ids.size() != ncs.size();
  // Example: if the set holds A and B and is given B and C, only A is doomed. A refused call dooms
  // both the held and the given conditions, so the caller never keeps ownership.
  const std::set<CAENC*> given(ncs.begin(), ncs.end());
  std::set<CAENC*> doomed = refused ? given : std::set<CAENC*>();
  for (const auto& [id, nc] : neighbourConditions)
    if (refused || !given.count(nc)) doomed.insert(nc);
  // The map is emptied before the deletions, so that store below cannot find a dead pointer and
  // delete it again.
  neighbourConditions.clear();
  for (CAENC* nc : doomed) delete nc;
  if (refused) return;
  // A pointer given twice is kept under its first id only; for two different conditions with the
  // same id, store keeps the later one.
  std::set<CAENC*> stored;
  for (std::size_t i = 0; i < ids.size(); ++i)
    if (ncs[i] && stored.insert(ncs[i]).second) store(ids[i], ncs[i]);
}

// The two lists run in parallel by ascending id; the conditions still belong to the set, so
// callers must not delete them.
void CAENCS::getNCs(std::vector<unsigned>& ids, std::vector<CAENC*>& ncs) const {
  ids.clear();
  ncs.clear();
  for (const auto& [id, nc] : neighbourConditions) {
    ids.push_back(id);
    ncs.push_back(nc);
  }
}

void CAENCS::write(Json::Value& object) {
  if (neighbourConditions.empty()) return;
  Json::Value array(Json::arrayValue);
  for (const auto& [id, nc] : neighbourConditions) {
    if (!nc) continue;
    Json::Value element(Json::objectValue);
    nc->write(element);
    array.append(element);
  }
  object["boundarycondition"]["BCs"] = array;
}

void CAENCS::read(Json::Value& object) {
  const Json::Value& section = CaseJson::objectMember(object, "boundarycondition");
  for (const Json::Value& element : CaseJson::arrayMember(section, "BCs")) {
    auto nc = std::make_unique<CAENC>();
    nc->read(const_cast<Json::Value&>(element));
    // Where an id occurs twice in the array, the later element replaces the earlier one.
    addNC(nc.release());
  }
}

}  // namespace kvCAE
