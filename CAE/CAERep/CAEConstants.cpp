/*
 * Stores a case's constants, beam sections and materials in ordered maps, and exchanges sections
 * and materials with the case's JSON object. The section and material sets own the objects they
 * hold and delete what is replaced or cleared, so a pointer obtained by id lasts only until its
 * entry is replaced or dropped. A CAEMaterial is a thin wrapper whose queries go through
 * MaterialAccess to a framework object that it borrows and does not delete. Lookups by id report a
 * miss by null or false and create no entry.
 */
#include "CAEConstants.h"

#include "CaseJson.h"
#include "CaseMaterialAccess.h"

#include <json/value.h>

#include <set>

namespace kvCAE {

void CAEConstants::add(kvUnit::PhysicalConstantType type, const std::vector<double>& values) {
  constants[type] = values;
}

// On a miss `values` keeps what the caller had in it, so the return value has to be checked first.
bool CAEConstants::getValue(kvUnit::PhysicalConstantType type, std::vector<double>& values) const {
  auto it = constants.find(type);
  if (it == constants.end()) return false;
  values = it->second;
  return true;
}

std::string CAEConstants::getConstantName_CalculiX(kvUnit::PhysicalConstantType type) {
  switch (type) {
    case 4: return "STEFAN BOLTZMANN";
    case 8: return "ABSOLUTE ZERO";
    case 9: return "NEWTON GRAVITY";
    default: return "";
  }
}

std::string CAEConstants::getConstantName_Elmer(kvUnit::PhysicalConstantType type) {
  switch (type) {
    case 1: return "Permittivity of Vacuum";
    case 2: return "Permeability of Vacuum";
    case 3: return "Gravity";
    case 4: return "Stefan Boltzmann";
    case 5: return "Unit Charge";
    case 6: return "Gas Constant";
    case 7: return "Faraday Constant";
    case 9: return "Newton Gravitation";
    default: return "";
  }
}

CAECrossSection::CAECrossSection(unsigned sectionId, const std::string& label, kvNum::BeamType& type,
                                 std::vector<double>& dims)
    : id(sectionId), name(label), beamType(type) {
  // Only a list of exactly seven values is copied, which keeps the copy inside the array; any
  // other length leaves all dimensions at zero.
  if (dims.size() == 7) std::copy(dims.begin(), dims.end(), dimensions.begin());
}

CAECrossSections::~CAECrossSections() { clear(); }

void CAECrossSections::clear() {
  for (auto& [id, section] : sections) delete section;
  sections.clear();
}

// Takes ownership of `section`. Adding B under id 5 where A is held deletes A; adding A again must
// return early, or the map would keep a pointer to a deleted section. One section must not go
// under two ids, since clear deletes once per entry.
void CAECrossSections::add(unsigned id, CAECrossSection* section) {
  auto it = sections.find(id);
  if (it != sections.end()) {
    if (it->second == section) return;
    delete it->second;
    it->second = section;
  } else {
    sections[id] = section;
  }
}

CAECrossSection* CAECrossSections::getCaeSection(unsigned id) const {
  auto it = sections.find(id);
  return it == sections.end() ? nullptr : it->second;
}

void CAECrossSections::write(Json::Value& object) {
  for (const auto& [id, section] : sections) {
    if (!section) continue;
    Json::Value element(Json::objectValue);
    element["section_id"] = id;
    element["section_name"] = section->getName();
    object["cross_section"].append(element);
  }
}

void CAECrossSections::read(Json::Value& object) {
  // Sections already held stay unless the file repeats their id; of two elements with one id the
  // later wins, as add deletes the earlier.
  for (const Json::Value& element : CaseJson::arrayMember(object, "cross_section")) {
    unsigned id = CaseJson::getUInt(element, "section_id");
    auto* section = new CAECrossSection();
    section->name = CaseJson::getString(element, "section_name");
    add(id, section);
  }
}

unsigned CAEMaterial::getId() const { return MaterialAccess::id(material); }
void CAEMaterial::setId(unsigned id) { MaterialAccess::setId(material, id); }
QString CAEMaterial::getName() const { return MaterialAccess::name(material); }
void CAEMaterial::setName(const char* utf8) { MaterialAccess::setName(material, QString::fromUtf8(utf8 ? utf8 : "")); }

bool CAEMaterial::writeToSolver(std::ofstream& deck, eSolverType solver, ePhysicsType physics, unsigned number) {
  return MaterialAccess::writeToSolver(material, deck, solver, physics, number);
}

bool CAEMaterial::getPropertyValue(int kind, const char* parameter, double& value) const {
  int valueKind = 0;
  std::vector<double> xs, ys;
  // A property held as a table counts as missing here; the overload with `xs` and `ys` returns it.
  return MaterialAccess::getPropertyValue(material, kind, parameter, valueKind, value, xs, ys) &&
         valueKind == MaterialAccess::singleValue;
}

bool CAEMaterial::getPropertyValue(int kind, const char* parameter, std::vector<double>& xs,
                                   std::vector<double>& ys) const {
  int valueKind = 0;
  double value = 0.0;
  if (!MaterialAccess::getPropertyValue(material, kind, parameter, valueKind, value, xs, ys)) return false;
  // A constant becomes a flat two-point table, so callers handle one form only: 7850 gives xs {0,
  // 1000000} and ys {7850, 7850}.
  if (valueKind == MaterialAccess::singleValue) {
    xs = {0.0, 1000000.0};
    ys = {value, value};
  }
  return true;
}

double CAEMaterial::getMassDensity() const {
  int valueKind = 0;
  double value = 0.0;
  std::vector<double> xs, ys;
  // A missing density gives 0.0, so a caller that divides by the result must test it.
  return MaterialAccess::getPropertyValue(material, 4, nullptr, valueKind, value, xs, ys) ? value : 0.0;
}

bool CAEMaterial::hasNonlinearity() const {
  return MaterialAccess::hasAnyProperty(material, MaterialAccess::nonlinearKinds());
}

bool CAEMaterial::hasViscosity() const { return MaterialAccess::hasAnyProperty(material, MaterialAccess::viscousKinds()); }

CAEMaterials::~CAEMaterials() { clear(); }

void CAEMaterials::clear() {
  for (auto& [id, m] : materials) delete m;
  materials.clear();
}

CAEMaterial* CAEMaterials::getCaeMaterial(unsigned id) const {
  auto it = materials.find(id);
  return it == materials.end() ? nullptr : it->second;
}

bool CAEMaterials::getPropertyValue(unsigned id, int kind, const char* parameter, double& value) const {
  CAEMaterial* m = getCaeMaterial(id);
  return m && m->getPropertyValue(kind, parameter, value);
}

void CAEMaterials::setMaterials(const std::vector<CAEMaterial*>& list) {
  // The list may hold the set's own materials (those it held before) and one material twice:
  // each material is deleted once, and one that is kept is not deleted. Of two materials of one
  // id the later is kept.
  std::map<unsigned, CAEMaterial*> kept;
  // With A held under id 1 and a list of A and B, both of id 1, `kept` ends as {1: B} and `doomed`
  // shrinks from {A, B} to {A}.
  for (CAEMaterial* m : list)
    if (m) kept[m->getId()] = m;
  std::set<CAEMaterial*> doomed(list.begin(), list.end());
  for (const auto& [id, m] : materials) doomed.insert(m);
  for (const auto& [id, m] : kept) doomed.erase(m);
  doomed.erase(nullptr);
  materials = std::move(kept);
  for (CAEMaterial* m : doomed) delete m;
}

// Rebinds wrappers already held, matched by id, and ignores objects whose id is not held. The
// wrappers keep their addresses, so pointers to them stay valid.
void CAEMaterials::setMaterials(const std::vector<kvMat::MyMaterialBase*>& list) {
  for (kvMat::MyMaterialBase* m : list)
    if (CAEMaterial* held = m ? getCaeMaterial(MaterialAccess::id(m)) : nullptr) held->material = m;
}

void CAEMaterials::addMaterial(unsigned id, CAEMaterial* material) {
  if (!material) return;
  auto it = materials.find(id);
  if (it != materials.end()) {
    if (it->second == material) return;
    delete it->second;
    it->second = material;
  } else {
    materials[id] = material;
  }
}

// Unlike the overload that takes a wrapper, this one keeps a held wrapper and changes only its
// borrowed object; a new wrapper is made, and owned, only for a new id.
void CAEMaterials::addMaterial(unsigned id, kvMat::MyMaterialBase* material) {
  if (!material) return;
  if (CAEMaterial* held = getCaeMaterial(id)) held->material = material;
  else materials[id] = new CAEMaterial(material);
}

void CAEMaterials::write(Json::Value& object) {
  for (const auto& [id, m] : materials) {
    // A wrapper without a framework object has no name to ask for, so it is left out.
    if (!m || !m->material) continue;
    Json::Value element(Json::objectValue);
    element["mat_id"] = id;
    element["mat_name"] = m->getName().toUtf8().toStdString();
    object["material"].append(element);
  }
}

}  // namespace kvCAE
