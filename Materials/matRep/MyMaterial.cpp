/*
 * Holds one material as a map from property kind to an owned property object, at most one per
 * kind. Edits go through the map, then checkInputs() works out the material's state and sends it
 * by _sigObjectState, and _sigChanged reports the change itself. Code that copies, validates,
 * saves or writes JSON walks orderedKinds(), so results do not depend on the map's own order. A
 * suppressed property stays in the map and is saved, but validation, grouping and the JSON writers
 * pass over it.
 */
#include "MyMaterial.h"

#include <algorithm>
#include <limits>
#include <nlohmann/json.hpp>
#include <set>

#include "Console.h"
#include "CoreSeriesGroup.h"
#include "MatApplication.h"
#include "MaterialHub.h"
#include "MaterialPropertyFactory.h"
#include "MyMaterialProperty.h"
#include "material_utilities.h"

namespace kvMat {

namespace {

bool inList(std::initializer_list<int> numbers, MatPropertyType kind) {
  return std::find(numbers.begin(), numbers.end(), toNumber(kind)) != numbers.end();
}

}  // namespace

MyMaterial::MyMaterial() { _sName.clear(); }

MyMaterial::MyMaterial(unsigned id, const QString& name) {
  _uiId = id;
  _sName = name;
}

// The copy takes the type and deep copies of the properties, but not the id or name, which stay at
// their defaults. Signal connections are not carried over either, as both bases are
// default-constructed.
MyMaterial::MyMaterial(const MyMaterial& other) : MyMaterialBase(), PropertyContainer() {
  _eMaterialType = other._eMaterialType;
  copyPropertiesFrom(other);
}

// Keeps this material's own id and name. Listeners get one _sigChanged after the last property is
// in place, while the state signal goes out for each property copied.
MyMaterial& MyMaterial::operator=(const MyMaterial& other) {
  if (this == &other) return *this;
  _eMaterialType = other._eMaterialType;
  copyPropertiesFrom(other);
  _sigChanged();
  return *this;
}

MyMaterial::~MyMaterial() {
  // The signal goes out with no kind and no property while the properties still exist, so whoever
  // handles it can let go of them before they are deleted.
  if (matApp::Application::_pcSingleton)
    matApp::Application::_pcSingleton->signalUpdateTableChart(0, Group, MatPropertyType::Undefined,
                                                              nullptr);
  removeMatProperties();
}

// Each property is made anew by the factory and filled by deepCopy, so the two materials share no
// property object. A kind the factory cannot make is reported and skipped, and the others are
// still copied.
void MyMaterial::copyPropertiesFrom(const MyMaterial& other) {
  for (MatPropertyType kind : other.orderedKinds()) {
    MyMaterialProperty* src = other._mapProperties.at(kind);
    MyMaterialProperty* copy = MaterialPropertyFactory::Get().CreateMaterialProperty(kind);
    if (!copy) {
      Viraz::MsgConsoleSingleton::Instance().Warning(
          "Warning: material \"%s\": the property of kind %d cannot be copied (no such property "
          "class); it is left out of the copy.\n",
                               other.getName().toUtf8().constData(), toNumber(kind));
      continue;
    }
    // The copy is complete before the property it replaces is deleted.
    copy->deepCopy(*src);
    auto it = _mapProperties.find(kind);
    if (it != _mapProperties.end()) {
      delete it->second;
      _mapProperties.erase(it);
    }
    copy->setParentMat(this);
    _mapProperties[kind] = copy;
    checkInputs();
  }
}

bool MyMaterial::hasProperty(MatPropertyType kind) const { return _mapProperties.count(kind) != 0; }

bool MyMaterial::hasProperty(const std::vector<MatPropertyType>& kinds) const {
  for (MatPropertyType kind : kinds)
    if (hasProperty(kind)) return true;
  return false;
}

// Differs from hasProperty() in that a held but suppressed property counts as absent.
bool MyMaterial::hasUnsuppressedProperty(MatPropertyType kind) const {
  auto it = _mapProperties.find(kind);
  return it != _mapProperties.end() && !it->second->isSuppressed();
}

bool MyMaterial::hasUnsuppressedProperty(const std::vector<MatPropertyType>& kinds) const {
  for (MatPropertyType kind : kinds)
    if (hasUnsuppressedProperty(kind)) return true;
  return false;
}

MyMaterialProperty* MyMaterial::getMatProperty(MatPropertyType kind) const {
  auto it = _mapProperties.find(kind);
  return it == _mapProperties.end() ? nullptr : it->second;
}

// Takes ownership of the property and deletes the one held under the same kind. Null is ignored,
// so it cannot be used to remove a property.
void MyMaterial::addMatProperty(MatPropertyType kind, MyMaterialProperty* property) {
  if (!property) return;
  auto it = _mapProperties.find(kind);
  if (it != _mapProperties.end()) {
    // Adding the object that is already held must not delete it, since it goes back into the map
    // below.
    if (it->second != property) delete it->second;
    _mapProperties.erase(it);
  }
  property->setParentMat(this);
  _mapProperties[kind] = property;
  checkInputs();
  _sigChanged();
}

void MyMaterial::removeMatProperty(MatPropertyType kind) {
  auto it = _mapProperties.find(kind);
  const bool held = it != _mapProperties.end();
  if (held) {
    MyMaterialProperty* property = it->second;
    // The entry leaves the map before the delete, so a lookup made during the property's
    // destruction cannot find a dying object.
    _mapProperties.erase(it);
    delete property;
  }
  // The state is worked out and sent even when nothing was removed; the change signal needs a real
  // removal.
  checkInputs();
  if (held) _sigChanged();
}

void MyMaterial::removeMatProperties() {
  PropertyMap properties;
  // After the swap the member map is already empty while the properties are being destroyed. No
  // signal is sent from here.
  properties.swap(_mapProperties);
  for (auto& entry : properties) delete entry.second;
}

// Elastic and hyperelastic kinds come first, then the rest, each part by ascending kind number.
// Kinds are unique map keys, so the order is total and the same set always gives the same
// sequence. The result is a separate vector, so callers may change the map while looping over it.
std::vector<MatPropertyType> MyMaterial::orderedKinds() const {
  std::vector<MatPropertyType> kinds;
  for (const auto& entry : _mapProperties) kinds.push_back(entry.first);
  auto rank = [](MatPropertyType kind) {
    return (Utilities::contains(Utilities::Constants::_vecElasticProps, kind) ||
            Utilities::isHyperelasticMaterialProperty(kind))
               ? 0
               : 1;
  };
  std::sort(kinds.begin(), kinds.end(), [&](MatPropertyType a, MatPropertyType b) {
    if (rank(a) != rank(b)) return rank(a) < rank(b);
    return toNumber(a) < toNumber(b);
  });
  return kinds;
}

bool MyMaterial::HasTestData(const std::vector<MatPropertyType>& kinds) const {
  for (MatPropertyType kind : kinds)
    if (hasProperty(kind)) return true;
  return false;
}

bool MyMaterial::getPropertyValue(MatPropertyType kind, const char* subName,
                                  SeparatorVariantType& cellType, double& value,
                                  std::vector<double>& column1, std::vector<double>& column2) {
  MyMaterialProperty* property = getMatProperty(kind);
  if (!property) return false;
  return property->getPropertyValueByName(subName, cellType, value, column1, column2);
}

void MyMaterial::setPropertyValue(MatPropertyType kind, const char* subName,
                                  SeparatorVariantType cellType, double value,
                                  const std::vector<double>& column1,
                                  const std::vector<double>& column2) {
  MyMaterialProperty* property = getMatProperty(kind);
  if (!property) return;
  property->setPropertyValueByName(subName, cellType, value, column1, column2);
  checkInputs();
  _sigChanged();
}

// True means only that isotropic elasticity is held, suppressed or not. The value and the unit
// index are each left as they were if no matching row supplies them.
bool MyMaterial::getYoungsModulus(double& value, long& unitIndex) {
  MyMaterialProperty* property = getMatProperty(MatPropertyType::IsotropicElasticity);
  if (!property) return false;
  const char* name = "Young's Modulus";
  // The list returned by the lambda lives as long as the loop, because the range expression binds
  // to it.
  for (matApp::Property* p : [&] {
         std::vector<matApp::Property*> list;
         property->getPropertyList(list);
         return list;
       }()) {
    const char* rowName = property->getPropertyName(p);
    // The number and its unit can be separate rows under the same name, so the loop goes on after
    // the first match. The null test must come first, as a std::string cannot be built from null.
    if (!rowName || std::string(rowName) != name) continue;
    if (auto* number = dynamic_cast<matApp::PropertyFloat*>(p)) value = number->getValue();
    if (auto* unit = dynamic_cast<matApp::PropertyUnitEnum*>(p)) unitIndex = unit->getValue();
  }
  return true;
}

// The first unsuppressed property that is not Valid, in orderedKinds() order, decides the state. A
// material without properties is Undefined, but one whose properties are all suppressed is Valid.
Interface::eKVObjectState MyMaterial::checkInputs() {
  Interface::eKVObjectState state = Interface::Valid;
  if (_mapProperties.empty()) {
    state = Interface::Undefined;
  } else {
    for (MatPropertyType kind : orderedKinds()) {
      MyMaterialProperty* property = _mapProperties.at(kind);
      if (property->isSuppressed()) continue;
      Interface::eKVObjectState result = property->checkInputs();
      if (result != Interface::Valid) {
        state = result;
        break;
      }
    }
  }
  _sigObjectState(state);
  return state;
}

void MyMaterial::onChangedProperty(const MyMaterialProperty*, const matApp::Property* changed) {
  checkInputs();
  // A change of unit alone refreshes the state but is not announced as a change of the material. A
  // null property counts as a change.
  if (!changed || !(changed->getType() & matApp::Prop_Unit)) _sigChanged();
}

// Excluded properties are suppressed rather than removed, so their data is kept. Without a hub
// there are no exclusion rules and nothing happens.
void MyMaterial::checkMutualExclusion(MatPropertyType kind) {
  if (!MaterialHub::_pcSingleton) return;
  for (MatPropertyType excluded : MaterialHub::_pcSingleton->getExclusionPropertyList(kind)) {
    // Set without an event, so that this suppression does not set off change handling of its own.
    if (MyMaterialProperty* property = getMatProperty(excluded))
      property->getSuppressProperty()->setValueNoEvent(true);
  }
}

bool MyMaterial::hasViscoPlastic() const {
  for (const auto& entry : _mapProperties) {
    if (inList({513, 516, 517, 519, 520, 523, 524, 525, 532, 533, 539, 540, 542, 592, 593, 594,
                601, 602, 603, 606, 607, 608, 609, 613, 614, 615, 618, 619, 620, 621, 622, 623,
                624, 625, 626, 627, 628, 629, 630, 631},
               entry.first))
      return true;
  }
  return false;
}

int MyMaterial::getPrimaryStructuralPropGrp() const {
  // The same groups that the deck writers search, so a material is never counted in a group
  // whose writer then finds none of its kinds.
  auto anyOf = [&](const std::vector<MatPropertyType>& group) {
    for (MatPropertyType kind : orderedKinds())
      if (!_mapProperties.at(kind)->isSuppressed() && Utilities::contains(group, kind)) return true;
    return false;
  };
  // The order of these tests is the precedence: a material with both elastic and plastic
  // properties gives 2, and adding an unsuppressed hyperelastic one gives 3. Zero means none of
  // the four groups is present.
  if (anyOf(Utilities::Constants::_vecHyperProps)) return 3;
  if (anyOf(Utilities::Constants::_vecPlasticProps)) return 2;
  if (anyOf(Utilities::Constants::_vecCreepProps)) return 17;
  if (anyOf(Utilities::Constants::_vecElasticProps)) return 1;
  return 0;
}

// Sorts the unsuppressed kinds into the lists by the category each property reports. The lists are
// cleared first, and a category without a case lands in none of them.
bool MyMaterial::queryMatPropStatics(std::vector<MatPropertyType>& plasticKinds,
                                     std::vector<MatPropertyType>& hyperKinds,
                                     std::vector<MatPropertyType>& elasticKinds,
                                     std::vector<MatPropertyType>& fluidKinds,
                                     std::vector<MatPropertyType>& eosKinds,
                                     std::vector<MatPropertyType>& failureKinds,
                                     std::vector<MatPropertyType>& thermalKinds) const {
  plasticKinds.clear();
  hyperKinds.clear();
  elasticKinds.clear();
  fluidKinds.clear();
  eosKinds.clear();
  failureKinds.clear();
  thermalKinds.clear();
  for (MatPropertyType kind : orderedKinds()) {
    MyMaterialProperty* property = _mapProperties.at(kind);
    if (property->isSuppressed() || property->getCategory() > 26) continue;
    switch (property->getCategory()) {
      case 6: plasticKinds.push_back(kind); break;
      case 4: hyperKinds.push_back(kind); break;
      case 2: elasticKinds.push_back(kind); break;
      case 26: fluidKinds.push_back(kind); break;
      case 21: eosKinds.push_back(kind); break;
      case 23: failureKinds.push_back(kind); break;
      case 17: thermalKinds.push_back(kind); break;
      case 1:
        // Category 1 is split by kind: 530 goes to the thermal list, while a kind outside these
        // three is left out.
        if (inList({530, 531, 550}, kind)) thermalKinds.push_back(kind);
        break;
      default: break;
    }
  }
  return true;
}

// The order of the group sets the priority, not orderedKinds(): the first unsuppressed kind in it
// wins, and Undefined means none is held.
MatPropertyType MyMaterial::filterMatProp(const std::vector<MatPropertyType>& group) const {
  for (MatPropertyType kind : group)
    if (hasUnsuppressedProperty(kind)) return kind;
  return MatPropertyType::Undefined;
}

// Only the listed kinds are passed on to their writers. The answer is true even when no property
// was written.
bool MyMaterial::write_palace_json(nlohmann::json& out) {
  for (MatPropertyType kind : orderedKinds()) {
    if (!inList({300, 301, 302, 303, 304, 305, 573, 578}, kind)) continue;
    MyMaterialProperty* property = _mapProperties.at(kind);
    if (!property->isSuppressed()) property->write_palace_json(out);
  }
  return true;
}

bool MyMaterial::write_ngsolve_json(nlohmann::json& out) {
  for (MatPropertyType kind : orderedKinds()) {
    if (!inList({300, 301, 302, 303, 304, 305, 573, 578}, kind)) continue;
    MyMaterialProperty* property = _mapProperties.at(kind);
    if (!property->isSuppressed()) property->write_ngsolve_json(out);
  }
  return true;
}

namespace {
// Gives each material a block of 1000 numbers: id 12 with counter 3 yields 12003. A counter of
// 1000 would yield 13000, the first number of material 13, so it is refused.
unsigned nextId(unsigned id, unsigned& counter, bool& overflow) {
  // The product is formed in 64 bits so that it cannot wrap before the range test: id 4294967 fits
  // up to counter 295, and 296 passes the 32-bit limit.
  const std::uint64_t number = std::uint64_t(id) * 1000u + counter;
  if (counter >= 1000 || number > std::numeric_limits<std::uint32_t>::max()) {
    // The flag is what marks the failure, since id 0 with counter 0 also yields 0. It stays set
    // until resetFuncTableIDs().
    overflow = true;
    return 0;
  }
  ++counter;
  return static_cast<unsigned>(number);
}
}  // namespace

unsigned MyMaterial::genFuncID() { return nextId(_uiId, _uiFuncCounter, _bIdOverflow); }
unsigned MyMaterial::genTableID() { return nextId(_uiId, _uiTableCounter, _bIdOverflow); }

// Restarts both sequences, so numbers given out before are given out again afterwards.
void MyMaterial::resetFuncTableIDs() {
  _uiFuncCounter = 0;
  _uiTableCounter = 0;
  _bIdOverflow = false;
}

bool MyMaterial::isHyperelasticTestData(MatPropertyType kind) {
  return inList({515, 561, 562, 563, 564, 565, 566}, kind);
}

std::vector<MatPropertyType> MyMaterial::getHyperelasticTestDataTypes() const {
  std::vector<MatPropertyType> kinds;
  // The same kinds as in isHyperelasticTestData(); the two lists must be changed together.
  for (MatPropertyType kind : orderedKinds())
    if (inList({515, 561, 562, 563, 564, 565, 566}, kind) && !_mapProperties.at(kind)->isSuppressed())
      kinds.push_back(kind);
  return kinds;
}

// Fills keys and groups in step: keys[i] belongs to groups[i], in ascending key order. Merged keys
// 100 and 20 become keys {20, 100} with groups 0 and 1. Groups passed in are deleted, and the new
// ones are the caller's to free.
void MyMaterial::getAllTestData(const std::vector<MatPropertyType>& kinds,
                                const std::vector<QColor>& colours, std::vector<double>& keys,
                                std::map<unsigned, kvGph::CoreSeriesGroup*>& groups) {
  // A mismatch returns before anything is cleared, so the caller's old keys and groups remain.
  if (kinds.size() != colours.size()) return;
  keys.clear();
  for (auto& entry : groups) delete entry.second;
  groups.clear();
  std::map<int, kvGph::CoreSeriesGroup*> merged;
  for (std::size_t i = 0; i < kinds.size(); ++i) {
    if (!hasProperty(kinds[i])) continue;
    MyMaterialProperty* property = getMatProperty(kinds[i]);
    if (!property) {
      // The groups made so far are ours to free: nothing reaches the caller.
      for (auto& entry : merged) delete entry.second;
      return;
    }
    // Every source gets the same map, so series from several properties can meet in one group
    // under a common key. Properties that are no series source are skipped.
    if (auto* source = dynamic_cast<TestDataSeriesSource*>(property))
      source->ExtractDataToSeries(colours[i], merged);
  }
  unsigned j = 0;
  for (auto& entry : merged) {
    keys.push_back(static_cast<double>(entry.first));
    groups[j++] = entry.second;
  }
}

// Appends one BulkDetails element with the name, the id and a PropertyData element per property.
// The id maps and counters are the caller's and are passed on by reference, so they can carry over
// from one material to the next.
void MyMaterial::createKorvanMatDB(
    QDomDocument& doc, QDomElement& materialElement,
    std::map<std::pair<MatPropertyType, kvUnit::UnitType>, QString>& propertyIds,
    std::map<std::pair<kvUnit::kvQuantity, kvUnit::UnitType>, QString>& parameterIds,
    unsigned& propertyCounter, unsigned& parameterCounter) {
  QDomElement bulk = doc.createElement("BulkDetails");
  materialElement.appendChild(bulk);
  QDomElement name = doc.createElement("Name");
  name.appendChild(doc.createTextNode(getName()));
  bulk.appendChild(name);
  QDomElement id = doc.createElement("ID");
  id.appendChild(doc.createTextNode(QString::number(getId())));
  bulk.appendChild(id);
  for (MatPropertyType kind : orderedKinds()) {
    MyMaterialProperty* property = _mapProperties.at(kind);
    QDomElement data = doc.createElement("PropertyData");
    bulk.appendChild(data);
    data.setAttribute("type", QString::number(toNumber(kind)));
    data.setAttribute("name", QString::fromUtf8(property->getName()));
    // Suppressed properties are saved too, with their state, so that suppressing one does not lose
    // its data in the file.
    data.setAttribute("suppress", property->isSuppressed() ? "1" : "0");
    data.setAttribute("property", MyMaterialProperty::generatePropertyMetadataString(
                                      kind, property->getUnitType(), propertyIds, propertyCounter));
    property->savePropertyMatDB(doc, data, parameterIds, parameterCounter);
  }
}

}  // namespace kvMat
