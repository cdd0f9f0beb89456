#pragma once

#include <map>
#include <string>
#include <vector>

#include <QString>

#include "Fem/MdObjectHelperBase.h"

namespace kvCAE {
class CAEDC;
}

namespace kvMsh {
struct materialItem;
class MeshComponents;
class MeshHypSettings;
}  // namespace kvMsh

namespace Md {

class MdMeshGroup;

/// The mesher's settings per part id (the run owns the records).
using MdMeshSettingsMap = std::map<unsigned int, kvMsh::MeshHypSettings*>;

/// The file and process work of the MD mesh group: the mesh input script and one geometry file
/// per unmeshed part in the mesh folder, the mesher run (the command-line mesher, or the gmsh
/// program of the preferences, one run per part), and the reading of the part meshes back into
/// its mesh components.
///
/// Result codes: 0 no owner, project, geometry group, preferences or process start; 1 success;
/// 2 nothing to mesh; 5 the folder cannot be made; 16 the files could not be read; 21 the
/// display meshes could not be built; 23 the mesher failed; others the mesh-file reader's.
class MdMeshGroupHelper : public MdObjectHelperBase {
 public:
  explicit MdMeshGroupHelper(MdMeshGroup* owner);
  ~MdMeshGroupHelper();

  kvMsh::MeshComponents* getMeshComponents() const { return mComponents; }

  unsigned int run_global_mesh(const QString& folder);
  /// One settings record per unmeshed part: the group's global settings with the part's id,
  /// name, topology, particles and box. The caller owns the records.
  void collectSettings(const std::vector<unsigned int>& ids, MdMeshSettingsMap& settings) const;
  /// Removes the files a run of the settings writes and reads (those of
  /// `Fem::FemMeshGroupHelper::runFileNames`): nothing else of the folder, which may hold the
  /// user's own files.
  void deleteMeshFiles(const QString& folder, const MdMeshSettingsMap& settings);
  unsigned int genIPCMeshScripts(const QString& folder, MdMeshSettingsMap& settings);
  unsigned int writeIPCMeshFiles(const QString& folder, MdMeshSettingsMap& settings);
  unsigned int runIPCMesher(const QString& folder, MdMeshSettingsMap& settings);
  /// Reads the folder's meshes in place of the group's; where they do not read, `why` (where
  /// given) holds the reason the mesh-file reader's code tells that no console line told.
  unsigned int importFEMesh(const QString& folder, std::string* why = nullptr);

  void removeAllMeshData();
  void removeMeshData(const std::vector<unsigned int>& ids);
  void clearConsolidatedMesh();
  bool hasMesh() const;
  void getUnsuppressedPartIds(std::vector<unsigned int>& ids) const;
  bool getUnsuppressedPartIdNames(std::vector<unsigned int>& ids, std::vector<std::string>& names) const;
  /// Node, volume, exterior-face and exterior-edge counts of the parts' meshes, one entry per
  /// id in its order; the lists stay short when a part has no mesh.
  void getMeshStatistics(const std::vector<unsigned int>& ids, std::vector<unsigned int>& nodes,
                         std::vector<unsigned int>& volumes, std::vector<unsigned int>& faces,
                         std::vector<unsigned int>& edges) const;
  unsigned int getRigidBodyNodeId(unsigned int id, bool single) const;
  void getRigidBodyNode(unsigned int id, unsigned int& nodeId, double& x, double& y, double& z) const;
  void exportMesh(const QString& file, const QString& format);
  static kvMsh::materialItem* createMaterialItem(int propertyType, const char* name, kvCAE::CAEDC* condition);
  /// The centre of mass of a part; false (all 0) when it has none.
  bool getPartCenterById(unsigned int id, double& x, double& y, double& z) const;

  /// The folder in which "kvMesher" is looked up; empty: the application's folder.
  void setProgramDirectory(const QString& folder) { mProgramDirectory = folder; }
  QString programDirectory() const;
  void setRunTimeoutMs(long long ms) { mTimeoutMs = ms; }

  static std::string addQuotationMarks(const QString& text);
  static std::string myreplace(std::string& text, const std::string& pattern, const std::string& replacement);
  /// Takes the consolidated display mesh, about to be deleted, out of the results that borrow it.
  void releaseDisplayMeshOfResults() const;

 private:
  MdMeshGroup* group() const;
  unsigned int runGmsh(const QString& folder, MdMeshSettingsMap& settings, const std::string& program);

  kvMsh::MeshComponents* mComponents;
  QString mProgramDirectory;
  long long mTimeoutMs = 3600000;
};

}  // namespace Md
