/*
 * Sets up one local size control from sub-names and converts it to and from JSON. A control keeps
 * a single kind for all its sub-shapes plus their bare indices, so the kind and the index list
 * have to be changed together.
 */
#include "MeshSettingSizing.h"

#include "MeshSettingInflation.h"
#include "MeshSettingsJson.h"

namespace kvMsh {

using namespace MeshSettingsJson;

void MeshSettingSizing::setEntities(const std::vector<std::string>& subnames) {
  if (subnames.empty()) return;
  std::vector<int> tags;
  tags.reserve(subnames.size());
  // All names are converted before a member is touched, so a throw from subnameIndex leaves kind
  // and tags as they were. {"Face3", "Face7"} gives the kind "Face" and the tags 3 and 7; the
  // kinds of later names are not compared with the first.
  for (const std::string& s : subnames) tags.push_back(subnameIndex(s));
  entityType = subnames.front().substr(0, 4);
  entityTags.swap(tags);
}

bool MeshSettingSizing::WriteJson(Json::Value& o) const {
  o["objId"] = objId;
  if (!entityTags.empty()) {
    Json::Value list(Json::arrayValue);
    for (int t : entityTags) list.append(t);
    o["entityIds"] = list;
  }
  o["entityType"] = entityType;
  o["nSampling"] = nSampling;
  o["sizeMax"] = sizeMax;
  return true;
}

bool MeshSettingSizing::ReadJson(const Json::Value& o, std::string* why) {
  auto refuse = [why](const std::string& reason) {
    if (why) *why = reason;
    return false;
  };
  try {
    if (!o.isObject()) return refuse("it is not an object");
    readUInt(o, "objId", objId);
    if (const Json::Value* list = array(o, "entityIds")) {
      std::vector<int> tags;
      for (const Json::Value& t : *list) {
        // JsonCpp counts a real without a fraction as integral, so 3.0 is taken as 3 while 3.5 is
        // refused.
        if (!t.isIntegral() || !t.isInt())
          return refuse("\"entityIds\" holds a value that is not a sub-shape index");
        tags.push_back(t.asInt());
      }
      // Indices are added to those already present, so reading twice into one control doubles
      // them.
      entityTags.insert(entityTags.end(), tags.begin(), tags.end());
    }
    readString(o, "entityType", entityType);
    readUInt(o, "nSampling", nSampling, kMaxCount);
    // 0 is the size of a control that was never set, which the in-memory check lets through
    // as well: a written control reads back.
    double size = sizeMax;
    // Read into a local variable so that a negative size is refused without reaching sizeMax. NaN
    // and infinity already make readReal throw.
    readReal(o, "sizeMax", size);
    if (size < 0.0) return refuse("\"sizeMax\" is below 0");
    sizeMax = size;
    return true;
  } catch (const BadValue& bad) {
    return refuse(badValueText(bad));
  } catch (const std::exception& e) {
    return refuse(e.what());
  }
}

}  // namespace kvMsh
