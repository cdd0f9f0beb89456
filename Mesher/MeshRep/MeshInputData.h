#pragma once

#include <json/json.h>

#include <map>
#include <string>
#include <vector>

#include "MeshEnums.h"
#include "MeshInputEntry.h"

namespace kvMsh {

/// Everything a mesher run needs: the dimension, mesh id, file formats, the mesh directory
/// and file names, the back end and its thread count, and one entry per region, owned and
/// keyed by the region's part id. Copies are deep.
class MeshInputData {
 public:
  MeshInputData() = default;
  /// One entry per settings object (a deep copy under its id; a later id replaces an
  /// earlier one).
  MeshInputData(unsigned int meshId, const std::vector<MeshHypSettings*>& settings);
  MeshInputData(const MeshInputData& other);
  MeshInputData& operator=(const MeshInputData& other);
  ~MeshInputData();

  /// Whether the input can be handed to a mesher: what the mesh input script's reader refuses
  /// (a dimension other than 1, 2 or 3, a thread count of 0 or above the limit, file names
  /// that are not plain names) is refused here too, whoever built the input, and every region
  /// must pass its entry's check. `why`, when given, receives the first reason.
  bool check(std::string* why = nullptr) const;
  void clear();
  /// Names each region's geometry file "Geom<id>" and mesh file "Mesh<id>" with the suffixes
  /// of the formats (".stl" for the geometry of stl3d and stlshell regions), on the caller's
  /// settings too, and makes the entries from them.
  void setAllSettings(unsigned int dim, unsigned int meshId,
                      const std::vector<MeshHypSettings*>& settings, ShapeFileType shapeType,
                      MeshFileFormat meshFormat, const std::string& directory,
                      const std::string& s2mFile, const std::string& lengthUnit, bool binary);
  int getMsgImportance() const { return msgImportance; }
  void setMessageImportance(int importance) { msgImportance = importance; }

  /// Per-region queries; the part id must be present (refused with a
  /// Viraz::ExceptionHandler).
  double getMaxSize(unsigned int partId) const;
  MeshSettingInflation* getInflation(unsigned int partId, unsigned int id) const;
  const std::map<unsigned int, MeshSettingInflation*>& getInflations(unsigned int partId) const;
  std::vector<int> getCurvesList(unsigned int partId) const;
  std::vector<unsigned int> getPartIds() const;
  std::vector<std::string> getPartNames() const;

  /// Adds the data's keys to the script object; false (nothing added) without regions.
  bool WriteJson(Json::Value& root) const;
  /// Replaces the contents by those of the script object. Absent keys keep their values;
  /// the read fails on a value of the wrong type, an unknown format suffix, a file name that
  /// is not a plain name, out-of-range counts, a "regions" list whose length is not
  /// "nRegions", or a region that does not read. The data is unchanged on failure.
  /// With why, the reason when root cannot be read.
  bool ReadJson(const Json::Value& root, std::string* why = nullptr);

  unsigned int dim = 0;
  unsigned int meshId = 0;
  std::map<unsigned int, MeshInputEntry*> regions;
  ShapeFileType inputShape = ShapeFileStep;
  MeshFileFormat outputMesh = MeshFileVtu;
  bool binary = false;
  std::string directory;
  std::string lengthUnit;
  std::string s2mfile;
  unsigned int nThreads = 1;
  int msgImportance = 0;
  MesherType mesher = MesherStandard;
  std::string logFile = "korvan_mesh";

 private:
  const MeshInputEntry& entry(unsigned int partId, const char* signature) const;
  void swap(MeshInputData& other);
};

}  // namespace kvMsh
