#pragma once

#include <TopoDS_Shape.hxx>

#include <map>
#include <string>
#include <vector>

#include "MeshEnums.h"
#include "ParticleByType.h"

class KMESHMesh;
class KMDataMeshNode;

namespace kvMsh {

class FEDisplayMesh;
class KMESHBoundaryConditions;
class KMESHBodyConditions;
class KMESHInitialConditions;
class KMESHDataMaterial;

/// The counters that number the mesh-database meshes of new part meshes and FemMesh objects
/// (study id and mesh id); both start at 10000 and grow by one with every default-constructed
/// part mesh or FemMesh.
extern unsigned int KorvanPartId;
extern unsigned int KorvanMeshGroupId;

/// Selects an id map of a part mesh.
enum EntityType { ENTITY_NODE = 0, ENTITY_ELEMENT = 1 };

/// The mesh of one part of a mesh group: one owned mesh-database mesh and what the solver-mesh
/// assembly needs to know about the part (ids, names, material, topology, particle settings,
/// bounding box, shell and beam data) with the part's id offsets in an assembled mesh. The
/// fields are public: the assembly, the mesh components, the meshers and the file reader read
/// and write them directly.
class KorvanMesh {
 public:
  /// A new, empty mesh-database mesh from the mesh creator, numbered by the two counters.
  KorvanMesh();
  /// Takes over `mesh` (owned from now on); the counters are untouched.
  explicit KorvanMesh(KMESHMesh* mesh);
  /// A deep copy: its own mesh-database mesh (nodes, elements, groups, shape and dimension)
  /// and its own particle mesh, so that source and copy each free only what they own.
  KorvanMesh(const KorvanMesh& other);
  KorvanMesh& operator=(const KorvanMesh&) = delete;
  ~KorvanMesh();

  /// Back to the default part attributes with a new empty particle mesh; the mesh-database
  /// mesh, the material name, the id maps and the material items stay.
  void init();
  /// Detaches and empties the mesh-database mesh, empties the id maps and, when set, the
  /// material items; the part attributes stay.
  void clear();

  void setIncremental(unsigned int node, unsigned int elem) {
    nodeIncremental = node;
    elemIncremental = elem;
  }
  void getIncremental(unsigned int& node, unsigned int& elem) const {
    node = nodeIncremental;
    elem = elemIncremental;
  }
  unsigned int getNodeIncremental() const { return nodeIncremental; }

  void set_kmeshId_to_lmeshId(EntityType type, unsigned int k, unsigned int l);
  void set_KNodeId_to_LNodeId(long k, long l) { nodeIdMap[k] = l; }
  void set_KElemId_to_LElemId(long k, long l) { elemIdMap[k] = l; }
  void clearIdMap();

  void setPartInfo(unsigned int partObjId, MeshTopoType topo, bool createParticles,
                   const std::vector<double>& boundingBox, kvCAE::ParticleByType particleType);
  void setPartInfo(unsigned int partObjId, unsigned int matObjId, const std::string& partName,
                   const char* materialName);
  void getPartInfo(unsigned int& partObjId, unsigned int& matObjId, std::string& partName,
                   std::string& materialName, bool& createParticles,
                   std::vector<double>& boundingBox, kvCAE::ParticleByType& particleType) const;
  std::string& getPartName() { return partName; }
  unsigned int getPartObjId() const { return partObjId; }
  void setPartObjId(int id) { partObjId = static_cast<unsigned int>(id); }
  unsigned int getMatObjId() const { return matObjId; }
  void setMatObjId(int id) { matObjId = static_cast<unsigned int>(id); }
  void setShellInfo(int layerType, const std::vector<double>& thicknesses,
                    unsigned int integrationPoints);
  void getShellInfo(int& layerType, std::vector<double>& thicknesses,
                    unsigned int& integrationPoints) const;
  void setBeamCrossSectionInfo(const std::vector<double>& values) { beamCrossSection = values; }
  void getBeamCrossSectionInfo(std::vector<double>& values) const { values = beamCrossSection; }
  void setMaterialItems(KMESHDataMaterial* items) { materialItems = items; }
  KMESHDataMaterial* getMaterialItems() const { return materialItems; }
  /// True for any particle type but none; the create-particles flag is not consulted.
  bool isCreateParticles() const { return particleType != kvCAE::ParticleByNone; }
  kvCAE::ParticleByType getParticleType() const { return particleType; }

  // Forwards to the mesh-database mesh.
  void set_amp_group(KMESHBoundaryConditions* list);
  KMESHBoundaryConditions* get_amp_group();
  void set_ic_group(KMESHInitialConditions* list);
  KMESHInitialConditions* get_ic_group();
  void set_bodyc_amp_group(KMESHBodyConditions* list);
  KMESHBodyConditions* get_bodyc_amp_group();
  void set_length_unit(const std::string& unit);
  void set_mesh_shape(TopoDS_Shape& shape);
  void set_dimension(unsigned int dimension);
  unsigned int get_dimension() const;
  /// Only when there is a mesh-database mesh.
  void setTemperatureZero(double value);
  /// The shape the mesh-database mesh is built on; true.
  bool getSourceShape(TopoDS_Shape& shape) const;

  /// Nodes of the data mesh; 0 without mesh-database mesh or data mesh.
  unsigned int getNumNodes() const;
  /// The highest node id of the data mesh (the node count when the ids are 1 to N); 0 for
  /// none.
  unsigned int getMaxNodeId() const;
  unsigned int getNumParticles() const;
  /// A plain node of the data mesh at (x, y, z) with the next free id; null without data mesh.
  KMDataMeshNode* addRigidBodyNode(double x, double y, double z);
  /// The mean node position into centerXYZ; unchanged without nodes.
  void calculate_center_xyz();
  /// Fills `display` (emptied first) with the nodes and the elements of the part. Display
  /// nodes are numbered by their position; elements take the data mesh's id - 1 and refer to
  /// the nodes through their ids, so ids with gaps are served. False for a null display mesh,
  /// no data mesh or no nodes.
  bool extractDisplayFEMesh(FEDisplayMesh* display) const;

  unsigned int nodeIncremental = 0;
  unsigned int elemIncremental = 0;
  KMESHMesh* kmesh = nullptr;
  std::map<long long, long long> elemIdMap;
  std::map<long long, long long> nodeIdMap;
  std::string partName = "undefined";
  std::string materialName;
  unsigned int partObjId = 0;
  unsigned int matObjId = 0;
  MeshTopoType topoType = MeshTopoNone;
  bool createParticles = false;
  double centerXYZ[3] = {0.0, 0.0, 0.0};
  std::vector<double> boundingBox;
  kvCAE::ParticleByType particleType = kvCAE::ParticleByNone;
  FEDisplayMesh* particleMesh = nullptr;
  int shellLayerType = 0;
  std::vector<double> shellThicknesses;
  unsigned int shellIntegrationPoints = 3;
  std::vector<double> beamCrossSection;
  KMESHDataMaterial* materialItems = nullptr;
};

/// Copies every node, element and group of one data mesh into an empty one, under the same
/// ids and in the same node order; false when an entity cannot be made.
bool copyMeshDatabase(const KMESHMesh& source, KMESHMesh& target);

}  // namespace kvMsh
