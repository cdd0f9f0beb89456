/*
 * Wraps calls to the material framework so that a null material gives a neutral answer or is left
 * alone. Where the object is a `MyMaterial`, found by `dynamic_cast`, property questions count
 * only unsuppressed properties; other materials answer through the base class. The temperature
 * setters reach `MyMaterial` objects only and pass over others silently. `DeckTemperatures` uses
 * those setters to lend a material one deck's temperatures and to restore its own afterwards.
 */
#include "CaseMaterialAccess.h"

#include "DeckUnits.h"
#include "MyMaterial.h"
#include "MyMaterialBase.h"

namespace kvCAE::MaterialAccess {

const std::vector<int>& nonlinearKinds() {
  static const std::vector<int> kinds = {30,  518, 528, 534, 535, 536, 537, 541, 543, 544, 545, 552, 553, 554,
                                         567, 568, 569, 513, 516, 517, 539, 540, 520, 521, 523, 524, 525, 526,
                                         527, 532, 533, 542, 557, 558, 560, 555, 556, 596, 597, 598};
  return kinds;
}

// Both kinds also stand in `nonlinearKinds`, so a material with a relaxation counts as nonlinear
// too.
const std::vector<int>& viscousKinds() {
  static const std::vector<int> kinds = {555, 556};
  return kinds;
}

// Null gives 0, which a caller cannot tell from a material whose id is 0.
unsigned id(const kvMat::MyMaterialBase* m) { return m ? m->getId() : 0u; }
void setId(kvMat::MyMaterialBase* m, unsigned value) {
  if (m) m->setId(value);
}
QString name(const kvMat::MyMaterialBase* m) { return m ? m->getName() : QString(); }
void setName(kvMat::MyMaterialBase* m, const QString& value) {
  if (m) m->setName(value);
}
bool hasProperty(const kvMat::MyMaterialBase* m, int kind) {
  if (!m) return false;
  // A suppressed property takes no part in the solve: a deck that asks for it finds none.
  if (auto* material = dynamic_cast<const kvMat::MyMaterial*>(m)) return material->hasUnsuppressedProperty(kvMat::toKind(kind));
  return m->hasProperty(kvMat::toKind(kind));
}

// Not the negation of `hasProperty`: for null, and for a base material without the property, both
// answer false. Only for a `MyMaterial` are they opposites.
bool lacksProperty(const kvMat::MyMaterialBase* m, int kind) {
  auto* material = dynamic_cast<const kvMat::MyMaterial*>(m);
  return material && !material->hasUnsuppressedProperty(kvMat::toKind(kind));
}

bool hasAnyProperty(const kvMat::MyMaterialBase* m, const std::vector<int>& kinds) {
  if (!m) return false;
  std::vector<kvMat::MatPropertyType> list;
  for (int k : kinds) list.push_back(kvMat::toKind(k));
  // A suppressed property takes no part in the solve.
  if (auto* material = dynamic_cast<const kvMat::MyMaterial*>(m)) return material->hasUnsuppressedProperty(list);
  return m->hasProperty(list);
}

// The early returns leave all output arguments as the caller passed them, so the result must be
// tested before they are read.
bool getPropertyValue(const kvMat::MyMaterialBase* m, int kind, const char* parameter, int& valueKind,
                      double& value, std::vector<double>& xs, std::vector<double>& ys) {
  if (!m) return false;
  // A suppressed property has no values for the solve: a density, a conductivity or a modulus
  // read from it would reach the deck as the material's, where hasProperty finds none.
  if (auto* material = dynamic_cast<const kvMat::MyMaterial*>(m);
      material && !material->hasUnsuppressedProperty(kvMat::toKind(kind)))
    return false;
  // Zero-initialised, so `valueKind` gets a defined number even if the call below fails without
  // setting it.
  kvMat::SeparatorVariantType cell{};
  bool ok = const_cast<kvMat::MyMaterialBase*>(m)->getPropertyValue(kvMat::toKind(kind), parameter, cell, value,
                                                                    xs, ys);
  valueKind = static_cast<int>(cell);
  return ok;
}

bool writeToSolver(kvMat::MyMaterialBase* m, std::ofstream& deck, eSolverType solver, ePhysicsType physics,
                   unsigned number, unsigned unitId, std::string* overflow) {
  if (!m) return false;
  // Without a place for the reason, or with unit system 0, the material is written directly and no
  // scope is opened here.
  if (!overflow || unitId == 0) return m->writeToSolver(deck, solver, physics, number, unitId);
  // The scope is the deck's own, as the material's writers set it: it only hears of a value that
  // overflowed on its way into the deck's units.
  kvMat::DeckUnitScope deckUnits{unitId};
  const bool written = m->writeToSolver(deck, solver, physics, number, unitId);
  // Read while the scope is still alive, and only after a failure: on success the caller's string
  // keeps its former text.
  if (!written) *overflow = deckUnits.overflow();
  return written;
}

bool writePalace(kvMat::MyMaterialBase* m, nlohmann::json& entry) { return m && m->write_palace_json(entry); }
bool writeNgSolve(kvMat::MyMaterialBase* m, nlohmann::json& entry) { return m && m->write_ngsolve_json(entry); }

bool hasViscoPlastic(const kvMat::MyMaterialBase* m) { return m && m->hasViscoPlastic(); }

void setStressFreeTemperature(kvMat::MyMaterialBase* m, double kelvin) {
  // The cast gives null both for a null pointer and for another kind of material, so one test
  // covers both.
  if (auto* material = dynamic_cast<kvMat::MyMaterial*>(m)) material->setStressFreeTemperature(kelvin);
}

void setCaseTemperatures(kvMat::MyMaterialBase* m, double lowest, double highest) {
  if (auto* material = dynamic_cast<kvMat::MyMaterial*>(m)) material->setCaseTemperatures(lowest, highest);
}

void setTableTemperature(kvMat::MyMaterialBase* m, double kelvin) {
  if (auto* material = dynamic_cast<kvMat::MyMaterial*>(m)) material->setTableTemperature(kelvin);
}

DeckTemperatures::DeckTemperatures(kvMat::MyMaterialBase* m, double deckStressFree, double deckLowest,
                                   double deckHighest, double deckTable)
    : material(m), stressFree(0.0), lowest(0.0), highest(0.0), tableTemperature(0.0) {
  auto* own = dynamic_cast<kvMat::MyMaterial*>(m);
  if (!own) {
    // Clearing the pointer makes the destructor do nothing; the zeros set above are then never
    // handed to a material.
    material = nullptr;
    return;
  }
  // All four values are saved before the first setter runs. If a material at 293.15 K is lent 300
  // K, `stressFree` must hold 293.15, or the destructor would give back the deck's 300.
  stressFree = own->getStressFreeTemperature();
  lowest = own->getLowestCaseTemperature();
  highest = own->getHighestCaseTemperature();
  tableTemperature = own->getTableTemperature();
  own->setStressFreeTemperature(deckStressFree);
  own->setCaseTemperatures(deckLowest, deckHighest);
  own->setTableTemperature(deckTable);
}

// Runs on an exception as well, so a failed write also restores the material. The material must
// outlive this object, and two of them on one material must end in reverse order, as nested scopes
// do, for its own values to return.
DeckTemperatures::~DeckTemperatures() {
  auto* own = dynamic_cast<kvMat::MyMaterial*>(material);
  if (!own) return;
  own->setStressFreeTemperature(stressFree);
  own->setCaseTemperatures(lowest, highest);
  own->setTableTemperature(tableTemperature);
}


}  // namespace kvCAE::MaterialAccess
