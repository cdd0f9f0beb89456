#pragma once

#include <json/json.h>

#include <map>
#include <string>
#include <vector>

#include "MeshEnums.h"
#include "MeshSettingInflation.h"
#include "MeshSettingSizing.h"
#include "ParticleByType.h"

namespace kvMsh {

/// Everything the meshers need to know about one region (one part meshed by itself): its
/// identity, topology and file names, the global size and quality options, and the local
/// boundary-layer and size controls, which it owns. Copies are deep.
class MeshHypSettings {
 public:
  /// Empty controls, refinement 1 and the defaults of init().
  MeshHypSettings();
  /// The given order, size and fineness, no optimisation, the other defaults.
  MeshHypSettings(bool secondOrder, double maxElemSize, unsigned int fineness);
  MeshHypSettings(const MeshHypSettings& other);
  MeshHypSettings& operator=(const MeshHypSettings& other);
  ~MeshHypSettings();

  /// Resets the options, name, topology, particle type, box and file names to their
  /// defaults; refinement, quality check, id, sub-domains and controls stay.
  void init();
  void getMeshGrowthData(double& rate, unsigned int& perEdge, unsigned int& perRadius) const;
  void setMeshGrowthData(double rate, unsigned int perEdge, unsigned int perRadius);
  /// Assigns the control held under id, or stores a copy of `control` there.
  void setInflation(unsigned int id, const MeshSettingInflation& control);
  void setSizing(unsigned int id, const MeshSettingSizing& control);
  /// The control under id, which must be present (refused with a Viraz::ExceptionHandler).
  MeshSettingInflation* getInflation(unsigned int id) const;
  MeshSettingSizing* getSizing(unsigned int id) const;
  /// The edge tags of every inflation control, in ascending key order.
  std::vector<int> getCurvesList() const;

  /// Fills the region object of the mesh input script; true.
  bool WriteJson(Json::Value& object) const;
  /// Reads a region object into the settings. Keys that are absent keep their values. The
  /// read fails on a value of the wrong type, a file name that is not a plain name, a size
  /// or factor that is not finite and positive, a count beyond the limits, or a control
  /// that does not read.
  /// With why, the reason when the object cannot be read.
  bool ReadJson(const Json::Value& object, std::string* why = nullptr);

  bool secondOrder = false;
  bool optimize = true;
  bool checkMeshQuality = false;
  double minSize = 1.0;
  double maxElemSize = 1000.0;
  unsigned int fineness = 2;
  double growthRate = 0.3;
  unsigned int segPerEdge = 1;
  unsigned int segPerRadius = 2;
  double refinement = 1.0;
  double angleTolFacetOverlap = 0.1;
  std::map<unsigned int, MeshSettingInflation*> inflations;
  std::map<unsigned int, MeshSettingSizing*> sizings;
  std::vector<unsigned int> subdomainIds;
  unsigned int id = 0;
  std::string name = "NoPartName";
  MeshTopoType topoType = MeshTopoNone;
  kvCAE::ParticleByType particleType = kvCAE::ParticleByNone;
  std::vector<double> boundingBox;
  std::string shapeFile;
  std::string meshFile;

 private:
  void clearControls();
  void copyControls(const MeshHypSettings& other);
};

}  // namespace kvMsh
