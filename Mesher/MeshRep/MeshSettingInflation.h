#pragma once

#include <json/json.h>

#include <string>
#include <vector>

namespace kvMsh {

/// One boundary-layer control of a region: the sub-shapes that grow layers (sub-names such
/// as "Edge12") and the layer parameters, in model length units and degrees. A plain value.
class MeshSettingInflation {
 public:
  explicit MeshSettingInflation(unsigned int objId = 0) : objId(objId) {}

  /// Fills the inflation object of the mesh input script; true.
  bool WriteJson(Json::Value& object) const;
  /// Reads an inflation object: keys that are absent keep their values; a value of the
  /// wrong type, an entity that is no sub-name, a non-finite or non-positive height or
  /// growth rate, or a count beyond the limits makes it fail.
  /// `why`, when given, receives the reason of a refusal, naming the key ("\"sizeMax\" ...").
  bool ReadJson(const Json::Value& object, std::string* why = nullptr);
  /// The indices of the entities (the decimal number after each sub-name's four-letter
  /// kind). A sub-name of fewer than four characters or one whose index does not fit a
  /// 32-bit integer throws std::out_of_range, one without digits std::invalid_argument.
  std::vector<int> getEdgeTags() const;

  unsigned int objId;
  std::vector<std::string> entities;
  int option = 0;
  double firstLayerHeight = 0.01;
  double transitionRatio = 0.272;
  unsigned int maxLayers = 5;
  double growthRate = 1.2;
  bool quad = false;
  int autoInflationType = 0;
  bool advancedOptions = false;
  int collisionAvoidanceType = 0;
  double gapFactor = 0.5;
  double maxHeightOverBase = 0.5;
  int growthRateType = 0;
  double maximumAngle = 140.0;
  double filletRatio = 1.0;
  bool postSmoothing = false;
  unsigned int smoothingIterations = 5;
};

/// The index of a sub-name: the decimal number after its first four characters (a
/// standard string-to-int conversion), with the errors of getEdgeTags.
int subnameIndex(const std::string& subname);

}  // namespace kvMsh
