#pragma once

#include <json/json.h>

#include <map>
#include <string>
#include <vector>

#include "MeshHypSettings.h"

namespace kvMsh {

/// One region of a mesh input: it owns exactly one settings object. Copies are deep.
class MeshInputEntry {
 public:
  MeshInputEntry();
  /// A deep copy of the settings (default settings for null).
  explicit MeshInputEntry(const MeshHypSettings* settings);
  MeshInputEntry(const MeshInputEntry& other);
  MeshInputEntry& operator=(const MeshInputEntry& other);
  ~MeshInputEntry();

  /// Whether the region can be handed to a mesher: what the mesh input script's reader refuses
  /// in a region object (a file name that is not plain, a size or factor that is not finite and
  /// positive, a count beyond the limits) is refused here too, whoever built the entry, and so
  /// are a topology that no mesher knows, a geometry file that is an STL file exactly when the
  /// topology is not an STL one, and an element size (the maximum or a local size, divided by
  /// the refinement) below a millionth of the diagonal of the region's bounding box. `why`,
  /// when given, receives the reason ("part 3 has the unknown topology type 5").
  bool check(std::string* why = nullptr) const;
  /// Whether every element size of the region (the maximum and the local sizes, divided by
  /// the refinement) is at least a millionth of the diagonal of `box` (xmin, ymin, zmin, xmax,
  /// ymax, zmax); true for a box of no extent or not of six values. `boxName` names the
  /// diagonal in the reason ("its bounding box diagonal").
  bool checkSizesAgainst(const std::vector<double>& box, const std::string& boxName,
                         std::string* why = nullptr) const;
  /// The diagonal of a box of six finite values, or 0 for any other.
  static double boxDiagonal(const std::vector<double>& box);
  const MeshHypSettings& getSettings() const { return *_settings; }
  MeshHypSettings& getSettings() { return *_settings; }

  const std::vector<double>& getBoundingBox() const { return _settings->boundingBox; }
  void setBoundingBox(const std::vector<double>& box) { _settings->boundingBox = box; }
  double getMaxSize() const { return _settings->maxElemSize; }
  double getMinSize() const { return _settings->minSize; }
  unsigned int getFineness() const { return _settings->fineness; }
  void getMeshGrowthData(double& rate, unsigned int& perEdge, unsigned int& perRadius) const {
    _settings->getMeshGrowthData(rate, perEdge, perRadius);
  }
  bool IsSecondOrder() const { return _settings->secondOrder; }
  bool IsOptimized() const { return _settings->optimize; }
  double getRefinement() const { return _settings->refinement; }
  const std::string& getGeomFileName() const { return _settings->shapeFile; }
  const std::string& getMeshFileName() const { return _settings->meshFile; }
  const std::map<unsigned int, MeshSettingInflation*>& getInflations() const {
    return _settings->inflations;
  }
  const std::map<unsigned int, MeshSettingSizing*>& getSizings() const {
    return _settings->sizings;
  }
  MeshSettingInflation* getInflation(unsigned int id) const { return _settings->getInflation(id); }
  MeshSettingSizing* getSizing(unsigned int id) const { return _settings->getSizing(id); }
  std::vector<int> getCurvesList() const { return _settings->getCurvesList(); }

  bool WriteJson(Json::Value& object) const { return _settings->WriteJson(object); }
  bool ReadJson(const Json::Value& object, std::string* why = nullptr) {
    return _settings->ReadJson(object, why);
  }

 private:
  MeshHypSettings* _settings;
};

}  // namespace kvMsh
