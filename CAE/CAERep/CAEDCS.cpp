/*
 * Owns the parts, contacts and body conditions of a case in three maps keyed by id, and answers
 * for the whole case by asking them. An object handed to add is deleted by clear, by the
 * destructor or when another object takes its id. Yes-or-no queries search a map, while material
 * values come from the part with the lowest id. read builds objects and hands them to add; the
 * deck writers go through the maps in id order and stop at the first failure, except for
 * materials, where every part is tried.
 */
#include "CAEDCS.h"

#include "CaseJson.h"
#include "RadiossFormat.h"

#include <json/value.h>

#include <memory>

namespace kvCAE {

namespace {

template <typename T>
void store(std::map<unsigned, T*>& map, unsigned id, T* object) {
  auto it = map.find(id);
  if (it != map.end()) {
    // Adding the same object again under its id must do nothing: deleting it first would leave a
    // dangling pointer in the map.
    if (it->second == object) return;
    delete it->second;
    it->second = object;
  } else {
    map[id] = object;
  }
}

// Emptying the map after the deletes lets clear be called again, or be followed by the destructor,
// without deleting an object twice.
template <typename T>
void clearMap(std::map<unsigned, T*>& map) {
  for (auto& [id, object] : map) delete object;
  map.clear();
}

}  // namespace

CAEDCS::~CAEDCS() { clear(); }

// The part added last becomes the active one, so after read that is the last part in the file, not
// the one with the highest id.
void CAEDCS::add(unsigned id, CAEDC* dc) {
  store(domainConditions, id, dc);
  activeId = id;
}

void CAEDCS::add(unsigned id, CAEContact* contact) { store(contacts, id, contact); }

void CAEDCS::add(unsigned id, CAEBodyC* bodyCondition) { store(bodyConditions, id, bodyCondition); }

void CAEDCS::clear() {
  clearMap(domainConditions);
  clearMap(contacts);
  clearMap(bodyConditions);
}

CAEDC* CAEDCS::getDcById(unsigned id) const {
  auto it = domainConditions.find(id);
  return it == domainConditions.end() ? nullptr : it->second;
}

void CAEDCS::setQuadraticMesh(bool quadratic) {
  for (auto& [id, dc] : domainConditions)
    if (dc) dc->quadraticMesh = quadratic;
}

// A contact that can open or slide makes the case nonlinear even when each material is linear.
bool CAEDCS::hasNonlinearity() const {
  for (const auto& [id, dc] : domainConditions)
    if (dc && dc->hasNonlinearity()) return true;
  return hasNonBondedContact();
}

bool CAEDCS::hasNonBondedContact() const {
  for (const auto& [id, c] : contacts)
    if (c && (c->contactType == CONTACT_FRICTIONLESS || c->contactType == CONTACT_FRICTIONAL)) return true;
  return false;
}

bool CAEDCS::hasViscosity() const {
  for (const auto& [id, dc] : domainConditions)
    if (dc && dc->hasViscosity()) return true;
  return false;
}

bool CAEDCS::hasTopo(unsigned topo) const {
  for (const auto& [id, dc] : domainConditions)
    if (dc && static_cast<unsigned>(dc->topoType) == topo) return true;
  return false;
}

// The first part is the one with the lowest id, not the active one: with parts 7 and 3 added in
// that order, the values come from part 3. Without parts the result is 0.0.
double CAEDCS::getCfdDensity() const { return firstDC() ? firstDC()->getMassDensity() : 0.0; }
double CAEDCS::getSpecificHeat() const { return firstDC() ? firstDC()->getSpecificHeat() : 0.0; }
double CAEDCS::getViscosityConstant(eViscosityType type) const {
  return firstDC() ? firstDC()->getViscosityConstant(type) : 0.0;
}
double CAEDCS::getPrandtlNumber(ePrandtlNumberType type) const {
  return firstDC() ? firstDC()->getPrandtlNumber(type) : 0.0;
}
double CAEDCS::getThermalCondConstant() const { return firstDC() ? firstDC()->getThermalCondConstant() : 0.0; }

// The body force with the lowest id decides alone, and its result is returned even when false;
// others are neither added to it nor tried.
bool CAEDCS::getBodyForce(double& x, double& y, double& z) const {
  for (const auto& [id, b] : bodyConditions)
    if (b && b->type == BC_BODY_FORCE) return b->getBodyForce(x, y, z);
  return false;
}

bool CAEDCS::getFreeStreamValues(std::vector<double>& values) const {
  for (const auto& [id, b] : bodyConditions)
    if (b && b->type == BC_FREE_STREAM) return b->getFreeStreamValues(values);
  return false;
}

bool CAEDCS::hasThermal() const {
  // This range test relies on the order of the enumerators: a kind placed between these two counts
  // as thermal.
  for (const auto& [id, b] : bodyConditions)
    if (b && b->type >= BC_TEMPERATURE && b->type <= BC_INTERNAL_HEAT_GENERATION) return true;
  return false;
}

void CAEDCS::write(Json::Value& object) {
  if (!domainConditions.empty()) {
    Json::Value array(Json::arrayValue);
    for (const auto& [id, dc] : domainConditions) {
      if (!dc) continue;
      Json::Value element(Json::objectValue);
      element["obj_id"] = id;
      dc->write(element);
      array.append(element);
    }
    object["domaincondition"]["DCs"] = array;
  }
  if (!contacts.empty()) {
    Json::Value array(Json::arrayValue);
    for (const auto& [id, c] : contacts) {
      if (!c) continue;
      // Contacts get no `obj_id` here, unlike parts and body conditions. As read looks for that
      // key in a contact too, CAEContact::write has to supply it.
      Json::Value element(Json::objectValue);
      c->write(element);
      array.append(element);
    }
    object["connections"]["contacts"] = array;
  }
  if (!bodyConditions.empty()) {
    Json::Value array(Json::arrayValue);
    for (const auto& [id, b] : bodyConditions) {
      if (!b) continue;
      Json::Value element(Json::objectValue);
      element["obj_id"] = id;
      b->write(element);
      array.append(element);
    }
    object["bodycondition"]["BodyCs"] = array;
  }
}

void CAEDCS::read(Json::Value& object) {
  using namespace CaseJson;
  // One set of ids per kind, so a part and a contact may share a number. The ids need this check
  // because add would delete the earlier object when one repeats. The local `contacts` hides the
  // member, which add still fills.
  std::set<std::uint32_t> domains, contacts, bodies;
  for (const Json::Value& element : arrayMember(objectMember(object, "domaincondition"), "DCs")) {
    // The unique_ptr frees the part if a later step throws; release hands it over only once it has
    // been read in full. Objects added before the throw stay in the maps.
    auto dc = std::make_unique<CAEDC>(nullptr);
    unsigned id = getUInt(element, "obj_id");
    takeKey(domains, id, "domain conditions");
    dc->read(const_cast<Json::Value&>(element));
    add(id, dc.release());
  }
  for (const Json::Value& element : arrayMember(objectMember(object, "connections"), "contacts")) {
    unsigned id = getUInt(element, "obj_id");
    takeKey(contacts, id, "contacts");
    auto contact = std::make_unique<CAEContact>(id);
    contact->read(const_cast<Json::Value&>(element));
    add(id, contact.release());
  }
  for (const Json::Value& element : arrayMember(objectMember(object, "bodycondition"), "BodyCs")) {
    unsigned id = getUInt(element, "obj_id");
    takeKey(bodies, id, "body conditions");
    auto body = std::make_unique<CAEBodyC>(id);
    body->read(const_cast<Json::Value&>(element));
    add(id, body.release());
  }
}

bool CAEDCS::writeMatToRadioss(std::ofstream& deck, unsigned unitId, std::string* overflow) {
  if (domainConditions.empty()) return false;
  std::set<unsigned> ids;
  // Counts distinct ids of the parts' first materials for the heading: parts with materials 5, 5
  // and 8 give 2.
  for (const auto& [id, dc] : domainConditions) ids.insert(dc ? dc->getMatObjId() : 0u);
  deck << "#-  MATERIALS: #" << ids.size() << "\n" << Radioss::ruler << "\n" << std::flush;
  std::set<unsigned> written;
  bool ok = true;
  // A failing part does not end the loop, so the remaining materials are still written while the
  // result stays false.
  for (const auto& [id, dc] : domainConditions)
    if (dc && !dc->writeToSolver(deck, SOLVER_OPENRADIOSS, PHYSICS_STRUCTURAL, id, written, unitId, overflow)) ok = false;
  return ok;
}

bool CAEDCS::writeBodyCToRadioss(std::ofstream& deck, const Radioss::CurveNumbers* curves, std::string* why) {
  if (bodyConditions.empty()) return false;
  // A card of NaN or an infinity is none the starter reads: the section is not written, and
  // the deck is refused rather than run without the load.
  for (const auto& [id, b] : bodyConditions)
    if (b && !b->radiossValuesAreNumbers())
      return b->writeToRadioss(deck, curves, why);  // writes nothing, tells why
  // The count covers all body conditions, including those that get no card below.
  deck << "#-  BODY CONDITIONS: " << bodyConditions.size() << "\n" << Radioss::ruler << "\n" << std::flush;
  // Gravity and adaptive meshing have cards; a body condition of another kind loads nothing here
  // (one that loads refuses the starter before). A card that cannot be written refuses the deck.
  bool adaptive = false;
  for (const auto& [id, b] : bodyConditions) {
    if (!b || (b->type != BC_EARTH_GRAVITY && b->type != BC_ADAPTIVE_MESH_REGION)) continue;
    if (!b->writeToRadioss(deck, curves, why)) return false;
    adaptive = adaptive || b->type == BC_ADAPTIVE_MESH_REGION;
  }
  // One global card serves all the adaptive regions, so it follows the loop instead of being
  // written with each.
  if (adaptive) {
    using Radioss::w;
    deck << "/ADMESH/GLOBAL\n" << std::flush;
    // The first title is 9 wide because the "#" takes up one column of the 10 that the value below
    // it has.
    deck << "#" << w("Levelmax", 9) << w("ladmrule", 10) << w("t_delay", 10) << w("Idt", 20) << "\n" << std::flush;
    deck << w(3, 10) << w(0, 10) << w(0.001, 10) << w(0, 20) << "\n" << std::flush;
    deck << Radioss::ruler << "\n" << std::flush;
  }
  return true;
}

bool CAEDCS::writeContactToRadioss(std::ofstream& deck, double lengthUnit, double massUnit, std::string* why) {
  if (contacts.empty()) return false;
  deck << "#-  INTERFACES: " << contacts.size() << "\n" << Radioss::ruler << "\n" << std::flush;
  // The heading and the cards of earlier contacts stay in the deck when a later contact fails, so
  // a deck is not usable after false.
  for (const auto& [id, c] : contacts)
    if (c && !c->writeToRadioss(deck, lengthUnit, massUnit, why)) return false;
  return true;
}

bool CAEDCS::writeToAbaqus(std::ofstream& deck, double lengthScale, double modulus, std::string* why) {
  // Written this way, the test also refuses a scale that is not a number, which `lengthScale <=
  // 0.0` would let through. A case without contacts returns true here, whereas
  // writeContactToRadioss returns false for one.
  if (!(lengthScale > 0.0)) return false;
  for (const auto& [id, c] : contacts)
    if (c && !c->writeToAbaqus(deck, lengthScale, modulus, why)) return false;
  return true;
}

}  // namespace kvCAE
