/*
 * Converts one boundary-layer control to and from its JSON object and extracts the edge indices
 * from its sub-names. Reading checks each sub-name and its index before storing it, so that the
 * later conversion to int fits. Members are assigned one after another as their keys are read, so
 * a refusal part way leaves those already read with their new values.
 */
#include "MeshSettingInflation.h"

#include "ExceptionHandler.h"
#include "MeshSettingsJson.h"
#include "MeshTools.h"

namespace kvMsh {

using namespace MeshSettingsJson;

// Skips the four-letter kind and converts the rest: "Edge12" gives 12. A name of exactly four
// characters leaves an empty string, for which std::stoi throws std::invalid_argument.
int subnameIndex(const std::string& subname) { return std::stoi(subname.substr(4)); }

std::vector<int> MeshSettingInflation::getEdgeTags() const {
  std::vector<int> tags;
  tags.reserve(entities.size());
  for (const std::string& e : entities) tags.push_back(subnameIndex(e));
  return tags;
}

bool MeshSettingInflation::WriteJson(Json::Value& o) const {
  o["objId"] = objId;
  // An empty list is left out altogether; on reading, the absent key then leaves the entities as
  // they are.
  if (!entities.empty()) {
    Json::Value list(Json::arrayValue);
    for (const std::string& e : entities) list.append(e);
    o["entities"] = list;
  }
  o["option"] = option;
  o["transitionRatio"] = transitionRatio;
  o["firstLayerHeight"] = firstLayerHeight;
  o["maxLayers"] = maxLayers;
  o["growthRate"] = growthRate;
  o["autoInflationType"] = autoInflationType;
  o["quad"] = quad;
  o["advancedOptions"] = advancedOptions;
  o["collisionAvoidanceType"] = collisionAvoidanceType;
  o["gapFactor"] = gapFactor;
  o["maxHeightOverBase"] = maxHeightOverBase;
  o["growthRateType"] = growthRateType;
  o["maximumAngle"] = maximumAngle;
  o["filletRatio"] = filletRatio;
  o["postSmoothing"] = postSmoothing;
  o["smoothingIterations"] = smoothingIterations;
  return true;
}

bool MeshSettingInflation::ReadJson(const Json::Value& o, std::string* why) {
  auto refuse = [why](const std::string& reason) {
    if (why) *why = reason;
    return false;
  };
  try {
    if (!o.isObject()) return refuse("it is not an object");
    readUInt(o, "objId", objId);
    if (const Json::Value* list = array(o, "entities")) {
      // Names are collected aside first, so a bad one in the middle of the list adds none of them
      // to the control.
      std::vector<std::string> names;
      for (const Json::Value& e : *list) {
        if (!e.isString()) return refuse("\"entities\" holds a value that is not a sub-shape name");
        kvShapeType kind;
        unsigned int index = 0;
        MeshTools::decipherSubname(e.asString(), kind, index);
        // 0x7fffffff is 2147483647, the largest 32-bit int. "Edge2147483648" is refused here
        // because std::stoi in subnameIndex could not return it.
        if (index > 0x7fffffffu)
          return refuse("\"entities\" holds the sub-shape name \"" + e.asString() +
                        "\", whose index is out of range");
        names.push_back(e.asString());
      }
      // Names are appended, not substituted: reading into a control that already has entities
      // extends its list, duplicates included.
      entities.insert(entities.end(), names.begin(), names.end());
    }
    readInt(o, "option", option);
    readReal(o, "transitionRatio", transitionRatio);
    // The final true demands a value above 0, as for growthRate below; the other reals need only
    // be finite.
    readReal(o, "firstLayerHeight", firstLayerHeight, true);
    readUInt(o, "maxLayers", maxLayers, kMaxCount);
    readReal(o, "growthRate", growthRate, true);
    readInt(o, "autoInflationType", autoInflationType);
    readBool(o, "quad", quad);
    readBool(o, "advancedOptions", advancedOptions);
    readInt(o, "collisionAvoidanceType", collisionAvoidanceType);
    readReal(o, "gapFactor", gapFactor);
    readReal(o, "maxHeightOverBase", maxHeightOverBase);
    readInt(o, "growthRateType", growthRateType);
    readReal(o, "maximumAngle", maximumAngle);
    readReal(o, "filletRatio", filletRatio);
    readBool(o, "postSmoothing", postSmoothing);
    readUInt(o, "smoothingIterations", smoothingIterations, kMaxCount);
    return true;
  } catch (const BadValue& bad) {
    return refuse(badValueText(bad));
  } catch (const Viraz::ExceptionHandler&) {
    // The reason blames "entities" because this exception type is taken to come from deciphering a
    // sub-name.
    return refuse("\"entities\" holds a value that is not a sub-shape name");
  } catch (const std::exception& e) {
    return refuse(e.what());
  }
}

}  // namespace kvMsh
