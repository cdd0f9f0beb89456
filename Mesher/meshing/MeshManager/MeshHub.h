#pragma once

#include <QString>
#include <TopoDS_Shape.hxx>

#include <map>
#include <string>
#include <vector>

#include "FemMeshErrorType.h"
#include "FemMesh.h"
#include "MeshEnums.h"
#include "ResultReorderType.h"

class KMESHMesh;
class vtkPolyData;

namespace kvMsh {

class FEDisplayMesh;
class FrontMeshInputData;
class IMesher;
class KMESHBodyCondition;
class KMESHBodyConditions;
class KMESHBoundaryCondition;
class KMESHBoundaryConditions;
class KMESHInitialConditions;
class KorvanMesh;
class MeshComponents;
class MeshHubHelper;
class MeshHypSettings;
class MeshInputData;
class MeshRepBase;
class MeshRepository;
class Shape2MeshAssembly;

/// The one entry point to meshing: runs the mesher back ends on a mesh input, owns the mesh
/// repository (the part meshes, display meshes and post meshes of every mesh group) and the
/// condition lists that the solver-mesh writers attach, and writes and reads mesh input
/// scripts, per-part mesh files and the shape-to-mesh file. One hub per process (GetMeshHub).
class MeshHub {
 public:
  MeshHub();
  ~MeshHub();
  MeshHub(const MeshHub&) = delete;
  MeshHub& operator=(const MeshHub&) = delete;

  void clear() {}

  // --- Meshing -----------------------------------------------------------------------------
  /// Meshes every region of `input` in ascending part id with the back end of its mesher
  /// type: 9 when the input fails its check (nothing changes), 8 without a back end for the
  /// type, the first result other than 1 of a back end (later regions are not meshed), else 1.
  int run_mesh(const MeshInputData& input);
  void terminate_mesh();
  /// Makes the netgen back end the current one and stops its run.
  void terminate_netgen();
  /// Empties the repository, then has the current back end drop the mesh database's data of id.
  void removeAllMeshData(int id);
  IMesher* getCurrentMesher() const { return mMesher; }

  // --- Condition lists ---------------------------------------------------------------------
  KMESHBoundaryConditions* getMeshBCs() { return mMeshBCs; }
  KMESHBoundaryCondition* getBoundaryCondition(unsigned int objectId, unsigned int index);
  void addMeshBC(unsigned int objectId, unsigned int index, const std::string& name,
                 const std::vector<double>& first, std::vector<double>& second);
  void addMeshBCs(unsigned int objectId, std::vector<KMESHBoundaryCondition*>& conditions);
  void removeMeshBCs(unsigned int objectId);
  KMESHBodyConditions* getMeshBodyCs() { return mMeshBodyCs; }
  KMESHBodyCondition* getBodyCondition(unsigned int objectId, unsigned int index);
  void addMeshBodyC(unsigned int objectId, unsigned int index, const std::string& name,
                    const std::vector<double>& first, std::vector<double>& second);
  void addMeshBodyCs(unsigned int objectId, std::vector<KMESHBodyCondition*>& conditions);
  void removeMeshBodyCs(unsigned int objectId);
  KMESHInitialConditions* getMeshICs() { return mMeshICs; }
  void removeMeshIC(unsigned int id);
  void setAmpOutput(bool on);
  bool isAmpOutput() const;

  // --- Repository --------------------------------------------------------------------------
  MeshRepBase* getRepository() const { return mRepository; }
  MeshComponents* getMeshComponents(unsigned int meshGrpId);
  KorvanMesh* getKorvanMesh(unsigned int meshGrpId, unsigned int partId) const;
  KMESHMesh* getInternalKMesh(unsigned int meshGrpId, unsigned int partId) const;
  void removeMeshData(unsigned int meshGrpId);
  void remove_post_mesh(unsigned int id);
  bool getPartIdsByMeshGrpId(unsigned int meshGrpId, std::vector<unsigned int>& partIds);
  bool getMeshedPartIds(unsigned int meshGrpId, std::vector<unsigned int>& partIds);
  bool getDisplayFEMeshes(unsigned int meshGrpId, std::vector<unsigned int>& partIds,
                          std::vector<FEDisplayMesh*>& meshes);
  FEDisplayMesh* getDisplayFEMeshByPartId(unsigned int meshGrpId, unsigned int partId);
  unsigned int getCurrentMeshId() const;

  // --- Mesh input scripts ------------------------------------------------------------------
  /// Writes "<directory>/minput.json" (the directory made when missing); false for empty
  /// settings, a directory that cannot be made or a script that is not written.
  bool writeMeshInputScript(unsigned int dim, unsigned int meshGrpId, const QString& directory,
                            const QString& s2mFile, MesherType mesher, ShapeFileType shapeType,
                            MeshFileFormat meshFormat, bool binary, const QString& lengthUnit,
                            unsigned int nThreads,
                            const std::map<unsigned int, MeshHypSettings*>& settings);
  /// 10 for an empty directory or file name, 6 for a file that does not read (data unchanged),
  /// 1 when read.
  /// With why, the reason when the file does not read.
  int readMeshInputScript(const std::string& directory, const std::string& fileName,
                          MeshInputData& data, std::string* why = nullptr);

  // --- Per-part mesh files -----------------------------------------------------------------
  /// The part meshes of the listed parts, one file "<directory>/Mesh<id>.<suffix>" each; 1
  /// when all are written, 23 otherwise, 8 without repository.
  int writeSeperatedSMesh(unsigned int meshGrpId, const std::string& directory,
                          const std::vector<unsigned int>& partIds, MeshFileFormat format,
                          bool binary);

  // --- Solver meshes -----------------------------------------------------------------------
  // Each writer assembles the listed parts of `components` into a temporary mesh and writes it.
  // They return true when the file is written; an assembly that fails (a refused element,
  // missing owner pairs, lists of the wrong length) or a writer that fails writes nothing and
  // is reported on the console.
  /// The general assembly written in `format`; the folder of path is made when missing.
  bool exportMesh(const MeshComponents* components, const FrontMeshInputData& input,
                  MeshFileFormat format, bool binary, const QString& path);
  /// Writes `mesh` in `format`; false for no mesh, a format without writer or a failed write.
  bool writeSingleFile(const KorvanMesh* mesh, MeshFileFormat format, bool binary,
                       const QString& path);
  /// The general assembly, the format by file name ("mesh_korvan.su2", "radioss_korvan.inc",
  /// the LS-DYNA and OpenFOAM default names) or extension (mmesh, msh, unv, kmsh, vtu, pvtu,
  /// bdf, nas, cgns). Throws Viraz::ExceptionHandler for another extension.
  bool writeAssemblySMesh(const MeshComponents* components, const QString& path,
                          const FrontMeshInputData& input, bool binary);
  /// The structural assembly with the hub's condition lists: ".inp" (any case) as a CalculiX
  /// deck, otherwise the FrontISTR mesh.
  bool writeFrontMesh(const MeshComponents* components, const QString& path,
                      const FrontMeshInputData& input);
  bool writeNasMesh(const MeshComponents* components, const QString& path,
                    const FrontMeshInputData& input);
  bool writeAbaMesh(const MeshComponents* components, const QString& path,
                    const FrontMeshInputData& input);
  bool writeElmerMesh(const MeshComponents* components, const QString& path,
                      const FrontMeshInputData& input);
  bool writeApdlMesh(const MeshComponents* components, const QString& path,
                     const FrontMeshInputData& input);

  // --- Shape-to-mesh connection ------------------------------------------------------------
  /// Builds the connection of the listed parts (partNames index-parallel) and writes it to
  /// path (".h5" or ".json"). False, with nothing written and an existing file untouched,
  /// without repository, for a part mesh without data mesh or when the file is not written.
  bool writeShape2MeshConnection(unsigned int dim, unsigned int meshGrpId, const std::string& path,
                                 const std::vector<unsigned int>& partIds,
                                 const std::vector<std::string>& partNames, MeshFileFormat format,
                                 bool binary);
  bool writeSTL2MeshConnection(unsigned int dim, unsigned int meshGrpId, const std::string& path,
                               const std::vector<unsigned int>& partIds,
                               const std::vector<std::string>& partNames, MeshFileFormat format,
                               bool binary);
  bool readShape2MeshConnection(const QString& path, Shape2MeshAssembly& assembly);

  // --- Post meshes, mesh information, VTK extraction --------------------------------------
  /// The whole-group mesh's primary elements as a display mesh "post_assembly_mesh" under
  /// postMeshId: nodes numbered by position, elements by the mesh database's id minus one,
  /// subdomain 1; elements naming a node the mesh does not hold are left out.
  void create_post_mesh(unsigned int meshGrpId, unsigned int postMeshId,
                        kvRst::ResultReorderType reorder);
  /// The post mesh, built first when missing; false when there is none.
  bool get_post_mesh(unsigned int postMeshId, FEDisplayMesh** out, kvRst::ResultReorderType reorder,
                     int meshGrpId);
  void getMeshInfo(unsigned int meshGrpId, unsigned int partId, FemMesh::FemMeshInfo& info);
  void getMeshInfo(unsigned int meshGrpId, const std::vector<unsigned int>& partIds,
                   FemMesh::FemMeshInfo& info);
  /// The surface of each listed part (its shape-to-mesh faces, their edges and nodes) as
  /// points, lines and triangles, all the parts in one output, each on points of its own (the
  /// output stays as it was when no listed part has a surface to show). False without repository,
  /// or when VTK's drivers (loaded on first use) cannot be loaded.
  bool extractVTKMeshByPartIds(unsigned int meshGrpId, const std::vector<unsigned int>& partIds,
                               bool flag, vtkPolyData* out);

  // --- Utilities ---------------------------------------------------------------------------
  /// Makes the folder of filePath (with its parents) when missing; false for no folder or one
  /// that cannot be made.
  static bool createPathIfNeed(const QString& filePath);
  /// Reads a STEP file with its lengths in metres (converted from the file's own unit).
  /// Throws std::logic_error for a null name and Viraz::ExceptionHandler for a file that does
  /// not read; `shape` is then unchanged.
  static void read_STEP(const char* fileName, TopoDS_Shape& shape);

 private:
  MeshRepository* repository() const;
  enum FrontWriter { FrontIstr, FrontNastran, FrontAbaqus, FrontElmer, FrontApdl };
  bool writeFrontFamily(FrontWriter writer, const MeshComponents* components, const QString& path,
                        const FrontMeshInputData& input);

  std::string mName;
  IMesher* mMesher = nullptr;
  MeshRepBase* mRepository = nullptr;
  KMESHBoundaryConditions* mMeshBCs = nullptr;
  KMESHBodyConditions* mMeshBodyCs = nullptr;
  KMESHInitialConditions* mMeshICs = nullptr;
  MeshHubHelper* mHelper = nullptr;
};

/// The process's mesh hub, made on the first call.
MeshHub* GetMeshHub();

}  // namespace kvMsh
