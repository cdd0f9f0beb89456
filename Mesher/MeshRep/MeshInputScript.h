#pragma once

#include <map>
#include <string>

#include "FemMeshErrorType.h"
#include "MeshInputData.h"

namespace kvMsh {

/// Part id to settings, not owned.
using MapPartId2MeshSettings = std::map<unsigned int, MeshHypSettings*>;

/// The mesh input script "minput.json": the hand-over of a meshing run between the
/// application and the command-line mesher.
class MeshInputScript {
 public:
  MeshInputScript() = default;
  /// For reading the script `fileName` in `directory`.
  MeshInputScript(const std::string& directory, const std::string& fileName);
  /// For writing: the settings (none null) in ascending part-id order go to the data's
  /// setAllSettings; the caller then sets the data's mesher and thread count.
  MeshInputScript(unsigned int dim, unsigned int meshId, const std::string& directory,
                  const std::string& s2mFile, const std::string& lengthUnit,
                  ShapeFileType shapeType, MeshFileFormat meshFormat, bool binary,
                  const MapPartId2MeshSettings& settings);
  MeshInputScript(const MeshInputScript&) = delete;
  MeshInputScript& operator=(const MeshInputScript&) = delete;

  /// Writes the script to path through a new file renamed over it when complete; false,
  /// with an error on the console and any old file kept, when it cannot be written or the
  /// data has no region.
  bool WriteJson(const char* path) const;
  /// Reads the script at path into the data; false (the data unchanged) when it cannot be
  /// opened, parsed or read.
  bool ReadJson(const char* path);
  /// Reads fileName in the script's directory into out: 1 on success, with the directory
  /// the script lies in (not the one it records); 6 and out unchanged otherwise.
  FemMeshErrorType readMeshInputScript(MeshInputData& out);
  /// Why the last read failed (empty after a read that succeeded).
  const std::string& getReadError() const { return _readError; }

  const std::string& getFileName() const { return _fileName; }
  MeshInputData& getData() { return _data; }
  const MeshInputData& getData() const { return _data; }

 private:
  std::string _directory;
  std::string _fileName;
  MeshInputData _data;
  std::string _readError;
};

}  // namespace kvMsh
