#pragma once

#include <json/json.h>

#include <string>
#include <vector>

namespace kvMsh {

/// One local size control of a region: the kind of its sub-shapes ("Face", "Edge", "Vert",
/// or "Body" for the whole region), their indices and the element size it imposes.
class MeshSettingSizing {
 public:
  explicit MeshSettingSizing(unsigned int objId = 0) : objId(objId) {}

  /// The kind from the first sub-name, the tags from all (an empty list changes nothing);
  /// the errors of subnameIndex leave the control unchanged.
  void setEntities(const std::vector<std::string>& subnames);
  const std::vector<int>& getEntityTags() const { return entityTags; }
  bool isBody() const { return entityType == "Body"; }

  bool WriteJson(Json::Value& object) const;
  /// Reads a sizing object: absent keys keep their values; a value of the wrong type, a
  /// size that is not finite and positive or a sampling count beyond the limit fails.
  /// `why`, when given, receives the reason of a refusal, naming the key ("\"sizeMax\" ...").
  bool ReadJson(const Json::Value& object, std::string* why = nullptr);

  unsigned int objId;
  std::string entityType = "unknown";
  std::vector<int> entityTags;
  unsigned int nSampling = 20;
  double sizeMax = 0.0;
};

}  // namespace kvMsh
