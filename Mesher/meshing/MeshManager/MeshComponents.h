#pragma once

#include <TopoDS_Shape.hxx>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "KMDataMeshInfo.h"
#include "MeshEnums.h"
#include "ParticleByType.h"
#include "PairMinMax.h"

class KMDataMeshNode;

namespace kvMsh {

class FEDisplayMesh;
class KorvanMesh;
class Shape2MeshAssembly;

/// The store of the mesh repository an operation addresses.
enum MeshDataType { MESH_DATA_SMESH = 0, MESH_DATA_POSTMESH = 1, MESH_DATA_LMESH = 3 };

/// Everything meshed for one mesh group: one part mesh and one display mesh per part id (both
/// owned), the two consolidated display meshes that merge chosen parts for the views (ordinary
/// and particle parts) and the group's shape-to-mesh assembly. The fields are public: the
/// mesh groups, the contact search and the assembly read them directly.
class MeshComponents {
 public:
  MeshComponents();
  /// A copy owns its own part meshes, display meshes and assembly; it has no consolidation.
  MeshComponents(const MeshComponents& other);
  MeshComponents& operator=(const MeshComponents& other);
  ~MeshComponents();

  // --- Part meshes -------------------------------------------------------------------------
  /// Takes ownership of `mesh` (a mesh held for the part before is deleted); false for null.
  bool add_smesh(unsigned int partId, KorvanMesh* mesh);
  /// Deletes the part's mesh and display mesh (when present) and the consolidation.
  void remove_smesh(unsigned int partId);
  /// As remove_smesh for each id, then the assembly's regions of the ids.
  void remove_mesh(const std::vector<unsigned int>& partIds);
  void clear_mesh();
  bool has_mesh_data(unsigned int partId) const;
  /// True for an empty list; otherwise whether every listed part has a mesh.
  bool has_mesh_data(const std::vector<unsigned int>& partIds) const;
  bool hasMesh() const { return !kmeshes.empty(); }
  KorvanMesh* get_kmesh(unsigned int partId) const;
  const std::map<unsigned int, KorvanMesh*>& get_kmeshes() const { return kmeshes; }
  bool getMeshedPartIds(std::vector<unsigned int>& out) const;
  bool getSMeshInfo(unsigned int partId, unsigned int& dim, MeshTopoType& topo,
                    KMDataMeshInfo& info) const;
  int getNumFaces(MeshDataType type, unsigned int partId) const;
  void set_mesh_shapes(const std::vector<unsigned int>& partIds, std::vector<TopoDS_Shape>& shapes);
  bool GetMeshedShapeById(unsigned int partId, TopoDS_Shape& shape, MeshTopoType& topo,
                          std::vector<double>& box, kvCAE::ParticleByType& particleType) const;
  KMDataMeshNode* addRigidBodyNode(unsigned int partId, double x, double y, double z);
  /// The offset of the part's first node id when the parts are assembled one after another in
  /// ascending part id: the sum of the highest node ids of the parts with smaller ids (their
  /// node counts when ids run from 1); 0 for an absent part.
  unsigned int getNodeIdIncremental(unsigned int partId) const;

  // --- Display meshes ----------------------------------------------------------------------
  /// A new display mesh "Part_<id>" per listed part with a mesh; false for an empty list.
  bool createDisplayFEMeshes(std::vector<unsigned int>& partIds);
  FEDisplayMesh* getDisplayFEMesh(unsigned int partId) const;
  bool get_fe_display_mesh(unsigned int partId, FEDisplayMesh** out) const;
  /// The ids of all meshed parts and the display meshes that exist for them (borrowed). The
  /// vectors are only emptied: what `meshes` held on entry belongs to the caller.
  bool getDisplayFEMeshes(std::vector<unsigned int>& partIds,
                          std::vector<FEDisplayMesh*>& meshes) const;
  unsigned int getNearestNodeId(unsigned int partId, double x, double y, double z) const;
  unsigned int getNumParticles(unsigned int partId) const;
  void getMeshStatistics(const std::vector<unsigned int>& partIds, std::vector<unsigned int>& nodes,
                         std::vector<unsigned int>& volumes, std::vector<unsigned int>& faces,
                         std::vector<unsigned int>& lines,
                         std::vector<unsigned int>& particles) const;

  // --- Consolidated display meshes ---------------------------------------------------------
  bool consolidateDisplayFEMeshes(std::vector<unsigned int>& partIds);
  void clearConsolidatedMesh();
  /// Answered by the consolidated mesh; false (nothing written), 0 and false without one.
  bool fetch_mesh_metrics(MeshDisplayStyle style, std::vector<int>& ids,
                          std::vector<double>& values, kvRst::PairMinMax& range);
  unsigned int getDisplayElementsCount() const;
  bool hasMeshSolution(MeshDisplayStyle style) const;
  bool getConsolidatedDisplayFEMesh(std::vector<FEDisplayMesh*>& out) const;
  bool getConsolidatedParticles(std::vector<FEDisplayMesh*>& out) const;

  // --- Shape-to-mesh assembly --------------------------------------------------------------
  void setS2mAssembly(Shape2MeshAssembly& assembly);
  void addS2MAssembly(const Shape2MeshAssembly* assembly);
  /// False for a part without region.
  bool getS2mConnectionByPartId(unsigned int partId, std::vector<unsigned int>& first,
                                std::vector<unsigned int>& second) const;
  bool ReadS2MFile(const char* path);
  unsigned int getIdFromS2M() const;
  std::string getMeshFormat() const;
  /// MeshTopoNone for a part without region.
  MeshTopoType getMeshTopoByRegionId(unsigned int regionId) const;
  std::vector<unsigned int> getRegionIdsFromS2M() const;
  /// The distinct element ids of a sub-shape, in the order the entry first names them; false
  /// for a part without region.
  bool getElemIdsBySubshapeIdx(unsigned int partId, kvShapeType type, unsigned int index,
                               std::vector<unsigned int>& ids) const;

  // --- Per-part mesh files -----------------------------------------------------------------
  /// One file "<dir>/Mesh<id>.<suffix>" per listed part with a mesh, in format 1 (UNV), 3 or
  /// 12 (AVS), 4 (CGNS), 14 (PVTU) or 15 (VTU). False, with an error on the console, for an
  /// empty list, another format or a file that is not written (later parts are not written).
  bool writeMeshFiles(MeshFileFormat format, bool binary, const std::vector<unsigned int>& partIds,
                      const std::string& dir);
  /// Whether writeMeshFiles writes part files in the format.
  static bool isPartFileFormat(MeshFileFormat format);
  /// Format 1: reads the universal file of every listed part (always as text) into a new part
  /// mesh; a file that is missing or does not read leaves the part as it was and makes the
  /// result false (with an error on the console). Formats 3, 4, 12 and 15: true, nothing
  /// read. False for an empty list and the other formats.
  bool readMeshFiles(MeshFileFormat format, bool binary, const std::string& dir,
                     const std::vector<unsigned int>& partIds);

  // --- Surface element data and edge cells -------------------------------------------------
  /// Pairs every boundary face (solid-like parts) or boundary line (shell-like parts) listed
  /// by the part's shape-to-mesh entries with its owner element and side.
  bool genSurfaceElementData(const std::vector<unsigned int>& partIds) const;
  /// Per part with a display mesh: line-cell id to the id of the face cell that carries it
  /// (exterior cells included); lines on no face have no entry.
  void GetAllEdgeCellBaseCellIds(std::map<unsigned int, std::map<unsigned int, unsigned int>>& edgeCells) const;

  std::map<unsigned int, KorvanMesh*> kmeshes;
  std::map<unsigned int, FEDisplayMesh*> displayMeshes;
  Shape2MeshAssembly* s2mAssembly = nullptr;
  FEDisplayMesh* consolidatedMesh = nullptr;
  FEDisplayMesh* consolidatedParticles = nullptr;
  std::vector<FEDisplayMesh*> consolidatedMeshParts;
  std::vector<FEDisplayMesh*> consolidatedParticleParts;

 private:
  void copyFrom(const MeshComponents& other);
};

/// "<dir>/Mesh<id>.<suffix>": the name of a part's mesh file.
std::string partMeshFileName(const std::string& dir, unsigned int partId, const std::string& suffix);

}  // namespace kvMsh
