#pragma once

#include <QString>
#include <QStringList>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "Fem/FemModelHelperBase.h"
#include "MeshEnums.h"
#include "ParticleByType.h"

class KMESHMesh;

namespace Obj {
class Project;
}

namespace kvCAE {
class CAEDC;
}

namespace kvMsh {
struct materialItem;
class FEDisplayMesh;
class KorvanMesh;
class MeshComponents;
class MeshHypSettings;
}  // namespace kvMsh

namespace Fem {

class FemGeometryGroup;
struct ProgramRunResult;
class FemMeshGroup;

/// The text of the last line of `output` that begins with "Error" (the mesher's "Error: ...",
/// gmsh's "Error   : ..."), without that word, the colon and the blanks around them; empty
/// when there is none. Kept to a few hundred characters.
std::string lastErrorLine(const std::string& output);
/// Puts the mesher's own reason of a failed run, the last error line of its output, on the
/// console as "Error: The mesher said: ..."; nothing when the output has none.
void reportMesherReason(const std::string& output);
/// Puts on the console how a mesher run that did not succeed ended: the time limit (of
/// `timeoutMs`), a cancel, a signal, an exit code, or an unknown end; nothing for a run that
/// ended with 0.
void reportHowTheMesherRunEnded(const ProgramRunResult& result, long long timeoutMs);

/// The mesher's settings per part id; the map owns nothing, see `MeshSettingsMap`.
using MeshSettings = std::map<unsigned int, kvMsh::MeshHypSettings*>;

/// Settings of a run that free their records when they go.
class MeshSettingsMap {
 public:
  MeshSettingsMap() = default;
  ~MeshSettingsMap();
  MeshSettingsMap(const MeshSettingsMap&) = delete;
  MeshSettingsMap& operator=(const MeshSettingsMap&) = delete;
  MeshSettings& map() { return mMap; }
  const MeshSettings& map() const { return mMap; }

 private:
  MeshSettings mMap;
};

/// What the preferences ask of a mesher run, with the settings' defaults where there is no
/// preference manager or a setting is unknown.
struct MeshRunPreferences {
  kvMsh::ShapeFileType shapeType = kvMsh::ShapeFileBrep;
  kvMsh::MeshFileFormat meshFormat = kvMsh::MeshFileUnv;
  bool binary = false;
  unsigned int threads = 1;
  std::string gmshProgram;
};

/// The working half of a mesh group: collects the settings of a run, writes the mesh input
/// script and the geometry files into the mesh folder, runs the mesher program (or the gmsh
/// program, one run per part), reads the meshes back and answers the model's mesh queries.
/// From its base it has the FrontISTR deck and run of the element check, and it writes the
/// solver meshes of the studies.
///
/// Result codes of the run and import operations: 0 nothing could be done (no project or
/// geometry group, a mesher that is no executable file), 1 success, 2 nothing to mesh or an
/// invalid global size, 5 the folder cannot be made, 16 the files could not be read, 21 the
/// display meshes could not be built, 23 the mesher run failed, others the mesh-file reader's.
class FemMeshGroupHelper : public FemModelHelperBase {
 public:
  static const char* const _sFileS2M;

  explicit FemMeshGroupHelper(FemMeshGroup* owner);
  ~FemMeshGroupHelper();
  FemMeshGroupHelper(const FemMeshGroupHelper&) = delete;
  FemMeshGroupHelper& operator=(const FemMeshGroupHelper&) = delete;

  FemMeshGroup* getOwner() const { return mGroup; }

  /// A material item of the mesh database for a material property of a domain condition: one
  /// row (value, abscissa) per point of the property's curve; null when the condition is null
  /// or has no such property. The caller owns it.
  static kvMsh::materialItem* createMaterialItem(int propertyType, const char* name, kvCAE::CAEDC* condition);
  /// Why the item's rows cannot be interpolated over temperature (an empty or non-finite cell, a
  /// temperature twice); empty when they can. Row order does not matter: the mesh writer sorts.
  static std::string materialItemProblem(const kvMsh::materialItem& item);
  /// The kind of geometry file a mesher of the type is handed for the kind the preferences ask:
  /// BREP, with a warning, in place of STEP for every mesher but the gmsh program, as a part read
  /// back from a STEP file numbers its faces, edges and vertices anew.
  static kvMsh::ShapeFileType meshedShapeType(kvMsh::MesherType mesher, kvMsh::ShapeFileType preferred);
  kvMsh::MeshComponents* getMeshComponents() const { return mComponents; }

  // --- a mesher run ---------------------------------------------------------------------------
  unsigned int run_global_mesh(const QString& directory);
  unsigned int getMeshSettings(MeshSettings& settings);
  /// The settings of every part to mesh from the group's own values, without the controls:
  /// 0, 1 or 2 as `getMeshSettings`.
  unsigned int getPartSettings(MeshSettings& settings);
  bool getTopoAndMeshAlgor(Obj::Project* project, unsigned int id, std::string& name, kvMsh::MeshTopoType& topo,
                           std::vector<double>& box, kvCAE::ParticleByType& particles,
                           std::vector<unsigned int>& members) const;
  /// What a run of the settings writes and reads in the folder, by name: "minput.json",
  /// "s2m.*", the region mesh files that the folder's script names, and the geometry and mesh
  /// files of the parts meshed now. Nothing else of the folder is the run's.
  static QStringList runFileNames(const QString& directory, const MeshSettings& settings);
  /// Removes the files of `runFileNames` (plain files only).
  void deleteMeshFiles(const QString& directory, const MeshSettings& settings);
  unsigned int genIPCMeshScripts(const QString& directory, MeshSettings& settings);
  /// One geometry file per part under the name the script gives it.
  unsigned int writeIPCMeshFiles(const QString& directory, MeshSettings& settings);
  /// The gmsh program's geometry files, one per part in ascending id.
  std::vector<std::string> genCADFiles_Gmsh(const QString& directory, const MeshSettings& settings) const;
  unsigned int runIPCMesher(const QString& directory, MeshSettings& settings);

  /// The preferences of a run (warnings for values the tables do not know).
  MeshRunPreferences readPreferences(bool warn) const;
  /// The program a run of the mesher type starts.
  std::string mesherProgram(kvMsh::MesherType type, const MeshRunPreferences& preferences) const;
  /// The folder in which "kvMesher" is looked up; empty: the application's folder.
  void setProgramDirectory(const QString& directory) { mProgramDirectory = directory; }
  QString programDirectory() const;
  void setRunTimeoutMs(long long ms) { mTimeoutMs = ms; }

  // --- import -------------------------------------------------------------------------------
  /// Reads the folder's meshes into new components and, when everything read, puts them in
  /// place of the current ones.
  unsigned int importFEMesh(const QString& directory);
  /// The reading half: new components in `fresh` (the caller's) on 1, null otherwise, and then
  /// in `why` (where given) the reason where the mesh-file reader's code tells one that no line
  /// of the console told already.
  unsigned int readMeshes(const QString& directory, kvMsh::MeshComponents*& fresh,
                          std::vector<unsigned int>& partIds, std::string* why = nullptr);
  /// Puts `fresh` in place of the current components.
  void adoptMeshes(kvMsh::MeshComponents* fresh);
  bool createDisplayFEMeshes(kvMsh::MeshComponents* components, std::vector<unsigned int>& partIds);

  // --- export and metrics ---------------------------------------------------------------------
  void exportMesh(const QString& path, const QString& format);
  /// Writes the solver mesh of the meshed parts to `path` with the writer of `format` (a
  /// kvMsh::MeshFileFormat): the FrontISTR writer for its own mesh and CalculiX's deck mesh,
  /// the Abaqus, Nastran, Elmer (into the folder `path`) and APDL writers, the exporter for
  /// the Code_Aster meshes and the assembly writer, which takes the format from the file name,
  /// for all others. `solverTag` (the case hub's active document) tells an Abaqus mesh from a
  /// CalculiX one. False, with the reason on the console, when nothing was written.
  bool writeSolverMesh(const QString& path, int format, const void* input, const std::string& solverTag);
  /// While set, the solver mesh is the element check's: it holds the parts that have a mesh,
  /// where a solver's mesh is refused while a listed part has none.
  void setElementCheck(bool checking) { mElementCheck = checking; }
  void exportParticles(const QString& path, const QString& format);
  bool fetch_mesh_metrics(kvMsh::MeshDisplayStyle style, std::vector<int>& types, std::vector<double>& values,
                          std::pair<double, double>& range);

  // --- queries --------------------------------------------------------------------------------
  unsigned int getRigidBodyNodeId(unsigned int partId, bool own) const;
  bool takesPartIn(unsigned int partId, kvMsh::MeshTopoType topo, bool particles, unsigned int& span) const;
  bool getRigidBodyNode(unsigned int partId, unsigned int& nodeId, double& x, double& y, double& z) const;
  void getUnsuppressedPartIds(std::vector<unsigned int>& ids) const;
  bool getUnsuppressedPartIdNames(std::vector<unsigned int>& ids, std::vector<std::string>& names) const;
  void removeAllMeshData();
  void removeMeshData(const std::vector<unsigned int>& partIds);
  bool getDisplayFEMeshes(std::vector<unsigned int>& partIds, std::vector<kvMsh::FEDisplayMesh*>& meshes) const;
  bool isPartMeshed(unsigned int partId) const;
  bool arePartsMeshed(const std::vector<unsigned int>& partIds) const;
  bool getMeshedPartIds(std::vector<unsigned int>& partIds) const;
  bool hasMesh() const;
  void getMeshStatistics(const std::vector<unsigned int>& partIds, std::vector<unsigned int>& nodes,
                         std::vector<unsigned int>& volumes, std::vector<unsigned int>& faces,
                         std::vector<unsigned int>& lines, std::vector<unsigned int>& particles) const;
  kvMsh::KorvanMesh* getKorvanMesh(unsigned int partId) const;
  KMESHMesh* getKMeshByPartId(unsigned int partId) const;
  void getElemIdsBySubshapeIdx(unsigned int partId, kvMsh::kvShapeType type, unsigned int index,
                               std::vector<unsigned int>& ids) const;
  unsigned int getNodeIdIncremental(unsigned int partId) const;
  void clearConsolidatedMesh();
  unsigned int getNearestNodeId(unsigned int partId, double x, double y, double z) const;
  unsigned int getDisplayElementsCount() const;

 private:
  Obj::Project* project() const;
  FemGeometryGroup* geometryGroup() const;
  /// The gmsh program's runs, one per part, then the shape-to-mesh file of the regions.
  unsigned int runGmsh(const QString& directory, MeshSettings& settings, const std::string& program);
  /// Whether every file the script names for this run is there.
  bool runOutputPresent(const QString& directory, const MeshSettings& settings) const;
  void reportRunFailure() const;
  /// Why a mesher run gave no mesh: no mesh files, the time limit, a signal, an exit code.
  void reportHowTheMesherEnded(const ProgramRunResult& result, const QString& directory) const;

  FemMeshGroup* mGroup;
  kvMsh::MeshComponents* mComponents;
  QString mProgramDirectory;
  long long mTimeoutMs = 3600000;
  bool mElementCheck = false;
};

/// The unit quantities under which the mesh metrics are shown, and the bins of their table.
class FemMeshUtilities {
 public:
  static int getMeshQuantitybyStyle(kvMsh::MeshDisplayStyle style);
  static int getMeshQuantitybyElemType(int type);
  /// The bin (0 to bins - 1) of `value` among `bins` bins of `width` from `lo`: a value on an
  /// edge lo + k width counts in the bin that starts there, whatever the rounding of its quotient
  /// (4.3 in ten bins from 4 to 7, 0.9999999999999994 widths from 4); a value below the first
  /// bin counts in it, one beyond the last or not finite in the last. 0 for no bins.
  static unsigned int metricBin(double value, double lo, double width, unsigned int bins);
};

}  // namespace Fem
