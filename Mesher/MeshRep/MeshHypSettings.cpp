/*
 * Holds the meshing options of one region and carries them to and from the JSON of the mesh input
 * script. The two control maps store raw pointers that this object allocates and frees: the
 * setters and copies put in clones, the reader goes through the setters, and clearControls()
 * deletes them. WriteJson and ReadJson have to agree on key names and on when a key counts, above
 * all for the growth values, which are tied to fineness 5.
 */
#include "MeshHypSettings.h"

#include <cmath>
#include <map>

#include "ExceptionHandler.h"
#include "MeshSettingsJson.h"

namespace kvMsh {

using namespace MeshSettingsJson;

MeshHypSettings::MeshHypSettings() { init(); }

MeshHypSettings::MeshHypSettings(bool secondOrder, double maxElemSize, unsigned int fineness)
    : secondOrder(secondOrder), optimize(false), maxElemSize(maxElemSize), fineness(fineness) {}

MeshHypSettings::MeshHypSettings(const MeshHypSettings& other)
    : secondOrder(other.secondOrder),
      optimize(other.optimize),
      checkMeshQuality(other.checkMeshQuality),
      minSize(other.minSize),
      maxElemSize(other.maxElemSize),
      fineness(other.fineness),
      growthRate(other.growthRate),
      segPerEdge(other.segPerEdge),
      segPerRadius(other.segPerRadius),
      refinement(other.refinement),
      angleTolFacetOverlap(other.angleTolFacetOverlap),
      subdomainIds(other.subdomainIds),
      id(other.id),
      name(other.name),
      topoType(other.topoType),
      particleType(other.particleType),
      boundingBox(other.boundingBox),
      shapeFile(other.shapeFile),
      meshFile(other.meshFile) {
  // The maps are left out of the list above because copied pointers would be deleted by both
  // objects; the controls are cloned instead.
  copyControls(other);
}

MeshHypSettings& MeshHypSettings::operator=(const MeshHypSettings& other) {
  if (this == &other) return *this;
  // The clones are made before anything here is freed, so an exception while copying leaves this
  // object as it was.
  MeshHypSettings copy(other);
  clearControls();
  secondOrder = copy.secondOrder;
  optimize = copy.optimize;
  checkMeshQuality = copy.checkMeshQuality;
  minSize = copy.minSize;
  maxElemSize = copy.maxElemSize;
  fineness = copy.fineness;
  growthRate = copy.growthRate;
  segPerEdge = copy.segPerEdge;
  segPerRadius = copy.segPerRadius;
  refinement = copy.refinement;
  angleTolFacetOverlap = copy.angleTolFacetOverlap;
  // Hands the clones over. The maps here were emptied above, so the copy goes away with empty maps
  // and frees nothing.
  inflations.swap(copy.inflations);
  sizings.swap(copy.sizings);
  subdomainIds = copy.subdomainIds;
  id = copy.id;
  name = copy.name;
  topoType = copy.topoType;
  particleType = copy.particleType;
  boundingBox = copy.boundingBox;
  shapeFile = copy.shapeFile;
  meshFile = copy.meshFile;
  return *this;
}

MeshHypSettings::~MeshHypSettings() { clearControls(); }

// Emptying the maps after the deletes lets this run again, as in the destructor after an
// assignment, without freeing twice. Pointers handed out by getInflation() and getSizing() are
// dead afterwards.
void MeshHypSettings::clearControls() {
  for (auto& entry : inflations) delete entry.second;
  for (auto& entry : sizings) delete entry.second;
  inflations.clear();
  sizings.clear();
}

// Expects empty maps, since an entry already under a key would be overwritten without being freed,
// and non-null controls in the source.
void MeshHypSettings::copyControls(const MeshHypSettings& other) {
  for (const auto& [key, control] : other.inflations)
    inflations[key] = new MeshSettingInflation(*control);
  for (const auto& [key, control] : other.sizings) sizings[key] = new MeshSettingSizing(*control);
}

// These values repeat the initialisers in the class, on which the three-argument constructor
// relies; a default changed in one place must change in the other.
void MeshHypSettings::init() {
  secondOrder = false;
  optimize = true;
  minSize = 1.0;
  maxElemSize = 1000.0;
  fineness = 2;
  growthRate = 0.3;
  segPerEdge = 1;
  segPerRadius = 2;
  angleTolFacetOverlap = 0.1;
  name = "NoPartName";
  topoType = MeshTopoNone;
  particleType = kvCAE::ParticleByNone;
  boundingBox.clear();
  shapeFile.clear();
  meshFile.clear();
}

void MeshHypSettings::getMeshGrowthData(double& rate, unsigned int& perEdge,
                                        unsigned int& perRadius) const {
  rate = growthRate;
  perEdge = segPerEdge;
  perRadius = segPerRadius;
}

void MeshHypSettings::setMeshGrowthData(double rate, unsigned int perEdge, unsigned int perRadius) {
  growthRate = rate;
  segPerEdge = perEdge;
  segPerRadius = perRadius;
}

// A control already present is assigned in place, so pointers obtained earlier from getInflation()
// stay valid and see the new values.
void MeshHypSettings::setInflation(unsigned int key, const MeshSettingInflation& control) {
  auto it = inflations.find(key);
  if (it != inflations.end())
    *it->second = control;
  else
    inflations[key] = new MeshSettingInflation(control);
}

void MeshHypSettings::setSizing(unsigned int key, const MeshSettingSizing& control) {
  auto it = sizings.find(key);
  if (it != sizings.end())
    *it->second = control;
  else
    sizings[key] = new MeshSettingSizing(control);
}

MeshSettingInflation* MeshHypSettings::getInflation(unsigned int key) const {
  const auto it = inflations.find(key);
  if (it == inflations.end() || !it->second)
    throw Viraz::ExceptionHandler(
        "kvMsh::MeshSettingInflation* kvMsh::MeshHypSettings::getInflation(unsigned int) const: no "
        "control " +
        std::to_string(key) + " (Mesher/MeshRep/MeshHypSettings)");
  return it->second;
}

MeshSettingSizing* MeshHypSettings::getSizing(unsigned int key) const {
  const auto it = sizings.find(key);
  if (it == sizings.end() || !it->second)
    throw Viraz::ExceptionHandler(
        "kvMsh::MeshSettingSizing* kvMsh::MeshHypSettings::getSizing(unsigned int) const: no "
        "control " +
        std::to_string(key) + " (Mesher/MeshRep/MeshHypSettings)");
  return it->second;
}

// Tags are joined without removing repeats: controls with the tags 1, 2 and 2, 3 give 1, 2, 2, 3.
std::vector<int> MeshHypSettings::getCurvesList() const {
  std::vector<int> tags;
  for (const auto& entry : inflations) {
    const std::vector<int> t = entry.second->getEdgeTags();
    tags.insert(tags.end(), t.begin(), t.end());
  }
  return tags;
}

bool MeshHypSettings::WriteJson(Json::Value& o) const {
  o["id"] = id;
  o["name"] = name;
  o["topoType"] = static_cast<unsigned int>(topoType);
  o["shapeFile"] = shapeFile;
  o["meshFile"] = meshFile;
  o["particleType"] = static_cast<int>(particleType);
  Json::Value box(Json::arrayValue);
  for (double v : boundingBox) box.append(v);
  o["boundingBox"] = box;
  o["maxElemSize"] = maxElemSize;
  o["fineness"] = fineness;
  if (fineness == 5) {
    o["growthRate"] = growthRate;
    o["segPerEdge"] = segPerEdge;
    o["segPerRadius"] = segPerRadius;
  }
  o["optimize"] = optimize;
  o["order"] = secondOrder ? 2 : 1;
  o["refinement"] = refinement;
  o["angleTolFacetOverlap"] = angleTolFacetOverlap;
  if (!inflations.empty()) {
    Json::Value list(Json::arrayValue);
    for (const auto& entry : inflations) {
      Json::Value item(Json::objectValue);
      entry.second->WriteJson(item);
      list.append(item);
    }
    o["inflations"] = list;
  }
  if (!sizings.empty()) {
    Json::Value list(Json::arrayValue);
    for (const auto& entry : sizings) {
      Json::Value item(Json::objectValue);
      entry.second->WriteJson(item);
      list.append(item);
    }
    o["sizings"] = list;
  }
  if (!subdomainIds.empty()) {
    Json::Value list(Json::arrayValue);
    for (unsigned int s : subdomainIds) list.append(s);
    o["subdomainIds"] = list;
  }
  return true;
}

// Members are assigned as the keys are read, so after a refusal the earlier ones already hold new
// values. MeshInputData::ReadJson avoids such a mix by reading into new entries.
bool MeshHypSettings::ReadJson(const Json::Value& o, std::string* why) {
  auto refuse = [why](const std::string& reason) {
    if (why) *why = reason;
    return false;
  };
  try {
    if (!o.isObject()) return refuse("it is not an object");
    readUInt(o, "id", id);
    readString(o, "name", name);
    // Read through a plain integer that starts at the current value, so that an absent key changes
    // nothing.
    unsigned int topo = topoType;
    readUInt(o, "topoType", topo);
    topoType = static_cast<MeshTopoType>(topo);
    readFileName(o, "shapeFile", shapeFile);
    readFileName(o, "meshFile", meshFile);
    int particles = particleType;
    readInt(o, "particleType", particles);
    particleType = static_cast<kvCAE::ParticleByType>(particles);
    if (const Json::Value* box = array(o, "boundingBox")) {
      // Collected aside, so that a bad element, such as the third of [0, 1, "x"], leaves the old
      // box whole.
      std::vector<double> values;
      for (const Json::Value& v : *box) {
        if (!v.isNumeric() || !std::isfinite(v.asDouble()))
          return refuse("\"boundingBox\" holds a value that is not a finite number");
        values.push_back(v.asDouble());
      }
      boundingBox.swap(values);
    }
    readReal(o, "maxElemSize", maxElemSize, true);
    readUInt(o, "fineness", fineness, 5);
    readBool(o, "optimize", optimize);
    // Without this test an absent key would leave the local at 1 and turn a second-order region
    // into a first-order one. A number other than 2 means first order.
    if (has(o, "order")) {
      int order = 1;
      readInt(o, "order", order);
      secondOrder = order == 2;
    }
    // Has to follow the read of fineness, which decides here. At other levels these keys are
    // ignored, even when their values are bad.
    if (fineness == 5) {
      readReal(o, "growthRate", growthRate, true);
      readUInt(o, "segPerEdge", segPerEdge, kMaxCount);
      readUInt(o, "segPerRadius", segPerRadius, kMaxCount);
    }
    readReal(o, "refinement", refinement, true);
    readReal(o, "angleTolFacetOverlap", angleTolFacetOverlap);
    // Where each control's id was first listed: a second control of an id would take the
    // place of the first, which the mesher would then never see.
    auto listedOnce = [&](std::map<unsigned int, unsigned int>& listed, unsigned int key,
                          unsigned int position, const char* kind, std::string& reason) {
      // emplace keeps the first entry and returns it on a repeat. For the objIds 4, 7, 4 the third
      // item finds position 0, and the reason names controls 1 and 3.
      const auto [at, first] = listed.emplace(key, position);
      if (!first)
        reason = "controls " + std::to_string(at->second + 1) + " and " +
                 std::to_string(position + 1) + " of \"" + kind + "\" both have the objId " +
                 std::to_string(key);
      return first;
    };
    std::map<unsigned int, unsigned int> listed;
    unsigned int position = 0;
    if (const Json::Value* list = array(o, "inflations"))
      for (const Json::Value& item : *list) {
        // An item without an objId counts as 0, so two such items are refused as repeats.
        unsigned int key = 0;
        readUInt(item, "objId", key);
        if (std::string reason; !listedOnce(listed, key, position++, "inflations", reason))
          return refuse(reason);
        // Read into a new control and stored once it is complete. A control already held under the
        // key is thus replaced as a whole, not merged, and those the list does not name stay.
        MeshSettingInflation control(key);
        if (std::string reason; !control.ReadJson(item, &reason))
          return refuse("its inflation " + std::to_string(key) + " cannot be read: " + reason);
        setInflation(key, control);
      }
    // Inflations and sizings are numbered apart, so an inflation 4 and a sizing 4 can stand side
    // by side.
    listed.clear();
    position = 0;
    if (const Json::Value* list = array(o, "sizings"))
      for (const Json::Value& item : *list) {
        unsigned int key = 0;
        readUInt(item, "objId", key);
        if (std::string reason; !listedOnce(listed, key, position++, "sizings", reason))
          return refuse(reason);
        MeshSettingSizing control(key);
        if (std::string reason; !control.ReadJson(item, &reason))
          return refuse("its sizing " + std::to_string(key) + " cannot be read: " + reason);
        setSizing(key, control);
      }
    if (const Json::Value* list = array(o, "subdomainIds"))
      for (const Json::Value& v : *list) {
        // jsoncpp takes 3 and 3.0 as whole numbers here; -1, 2.5 and 4294967296 are refused.
        if (!v.isIntegral() || !v.isUInt())
          return refuse("\"subdomainIds\" holds a value that is not a count");
        subdomainIds.push_back(v.asUInt());
      }
    return true;
  } catch (const BadValue& bad) {
    return refuse(badValueText(bad));
  } catch (const std::exception& e) {
    return refuse(e.what());
  }
}

}  // namespace kvMsh
