#pragma once

#include <cstdint>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "FEDisplayElement.h"
#include "FEDisplayNode.h"
#include "MeshEnums.h"
#include "PairMinMax.h"
#include "VTKEncoding.h"

namespace kvMsh {

class Shape2MeshRegion;

/// The finite-element mesh that the system shows, measures and hands between subsystems:
/// nodes (a node's id is its position in the node list), point, line, surface and volume
/// elements created by their MSH type number, an index from element id to element, and the
/// exterior nodes, edges and faces that the 3-D view draws. The mesh owns its nodes and all
/// its elements, the exterior ones included; copies are deep.
///
/// Calls that break a precondition (a node id beyond the node list, an element id not in
/// the index, a category an operation does not take, a short node list, a null argument)
/// are refused with a Viraz::ExceptionHandler naming the operation and
/// Mesher/MeshRep/FEDisplayMesh; the mesh is then unchanged.
class FEDisplayMesh {
 public:
  FEDisplayMesh();
  FEDisplayMesh(unsigned int id, const std::string& name);
  /// A deep copy: own nodes and elements, the same ids, tags, records and exterior lists.
  FEDisplayMesh(const FEDisplayMesh& other);
  FEDisplayMesh& operator=(const FEDisplayMesh& other);
  virtual ~FEDisplayMesh();

  /// Equal ids, names, node ids, element ids of each list and exterior ids, in order.
  bool operator==(const FEDisplayMesh& other) const;

  /// Releases all nodes and elements (exterior ones included), resets the display scale and
  /// forgets the metric ranges, which described the elements released; identity, flags and
  /// region stay.
  void clear();
  /// Empties the exterior node list and releases the exterior elements.
  void clearExteriors();
  bool hasMeshData() const { return !_nodes.empty(); }
  void setDisplayScale(double scale) { _displayScale = scale; }
  double getDisplayScale() const { return _displayScale; }

  unsigned int getId() const { return _id; }
  void setId(unsigned int id) { _id = id; }
  const std::string& getName() const { return _name; }
  void setName(const std::string& name) { _name = name; }
  bool isStl3d() const { return _stl3d; }
  void setStl3d(bool on) { _stl3d = on; }
  bool isConsolidation() const { return _consolidation; }
  void setConsolidation(bool on) { _consolidation = on; }
  bool isParticleMesh() const { return _particles; }
  void setParticleMesh(bool on) { _particles = on; }
  int getIntegerField() const { return _integerField; }
  void setIntegerField(int value) { _integerField = value; }
  Shape2MeshRegion* getS2mExteriorMesh() const { return _s2mRegion; }

  // --- Nodes ---------------------------------------------------------------------------
  /// Appends a node; its id must be the node count (ids are positions).
  FEDisplayNode* addNode(unsigned int id, double x, double y, double z);
  FEDisplayNode* addNode(unsigned int id, const std::vector<double>& xyz);
  /// Appends a copy of source with the given id (the node count).
  void addNode(unsigned int id, const FEDisplayNode* source);
  /// One node per index, ids from 0: the mesh must be empty and the lengths equal.
  void addNodesByXYZ(const std::vector<double>& xs, const std::vector<double>& ys,
                     const std::vector<double>& zs);
  const VecFEDisplayNodes& getNodes() const { return _nodes; }
  const VecFEDisplayNodes& getExteriorNodes() const { return _exteriorNodes; }
  void getCoords(std::vector<double>& xs, std::vector<double>& ys, std::vector<double>& zs) const;
  /// The id of the nearest node (the first of equally near ones); 0 for an empty mesh.
  unsigned int getNearestNodeId(double x, double y, double z) const;
  void addExteriorNode(FEDisplayNode* node);
  void addExteriorNode(unsigned int id);

  // --- Elements ------------------------------------------------------------------------
  /// Creates the element of an MSH type (1 to 5, 8 to 11, 15 to 17) on the first nodes of
  /// the list, tags its higher-order nodes 2, files and indexes it; null for another type
  /// (nothing changes).
  FEDisplayElement* addElement(int mshType, unsigned int id, const VecFEDisplayNodes& nodes,
                               unsigned int partition);
  FEDisplayElement* addElement(int mshType, unsigned int id,
                               const std::vector<unsigned int>& nodeIds, unsigned int partition);
  /// Files an element made elsewhere under a category (1, 2, 4, 5, 6, 7); the mesh takes
  /// ownership; the index is not updated.
  void addElement(kvElementType kind, FEDisplayElement* element);
  /// An exterior edge (MSH 1, 8) or face (2, 3, 9, 10, 16); null for another type.
  FEDisplayElement* addExteriorElement(int mshType, unsigned int id, const VecFEDisplayNodes& nodes,
                                       unsigned int partition);
  FEDisplayElement* addExteriorElement(int mshType, unsigned int id,
                                       const std::vector<unsigned int>& nodeIds,
                                       unsigned int partition);
  bool getElementsByType(kvElementType kind, VecFEDisplayElems& out) const;
  /// Kind 5: the exterior edges; 2 or 4: the exterior faces.
  bool getExteriorElements(kvElementType kind, VecFEDisplayElems& out) const;
  unsigned int getNumElems(kvElementType kind) const;
  unsigned int getNumAllElems() const;
  /// Volume, surface, line, then point elements.
  VecFEDisplayElems getAllElems() const;
  /// Kind 2 or 4: a surface element, 5: a line element; the id must index an element of
  /// that list.
  FEDisplayElement* getElemById(kvElementType kind, unsigned int id) const;
  /// Kind 6, 5, 4 or 1 (point, line, surface, volume list).
  std::vector<unsigned int> getNodeIdsByElem(kvElementType kind, unsigned int id) const;
  /// The distinct nodes of surface (kind 2, 4) or line (5) elements, by ascending id.
  VecFEDisplayNodes getNodesByElemIds(kvElementType kind,
                                      const std::vector<unsigned int>& ids) const;
  /// The id of the first surface element whose nodes include those of the line element;
  /// 0 when none, which is also the id a surface element may have (see the next).
  unsigned int GetFaceElemByExteriorEdgeElemSlow(unsigned int edgeId) const;
  /// The same search; false, with `faceId` untouched, when no surface element holds the line.
  bool findFaceElemByExteriorEdgeElem(unsigned int edgeId, unsigned int& faceId) const;
  /// The exterior nodes become the nodes of the exterior faces (of the exterior edges when
  /// there are no faces), by ascending id.
  void updateExteriorNodes();
  void setS2mExteriorMesh(Shape2MeshRegion* region);
  /// A surface-only mesh: every node is exterior.
  bool buildSTLSurfaceMesh();

  // --- Merging -------------------------------------------------------------------------
  /// Appends this mesh's nodes, elements and exterior lists to the target (which carries
  /// the consolidation flag), shifting node ids by the target's node count and element ids
  /// by its element count, or past the largest element id it holds where that is larger.
  bool extractMeshDataToConsolidation(FEDisplayMesh* target) const;
  /// The same for the nodes and point elements only.
  bool extractParticlesToConsolidation(FEDisplayMesh* target) const;

  // --- Output --------------------------------------------------------------------------
  /// One VTU Piece (without its end tag): points, cells in VTK node order, element ids.
  /// ASCII numbers go out with 17 significant digits in the C locale. False, with the
  /// output incomplete, when an array cannot be encoded (over 4 GiB, a bad compression
  /// level, ids beyond the 32-bit range).
  bool PrintVTU(std::ostream& os, int ref, mfem::VTKFormat format, bool highOrder,
                int compressionLevel, bool boundary) const;
  /// A whole VTU file named fileName + ".vtu", written beside it and renamed over it when
  /// complete; false, with an error on the console and any old file kept, on failure.
  virtual bool PrintVTU(std::string fileName, mfem::VTKFormat format, bool highOrder,
                        int compressionLevel, bool boundary) const;
  /// The legacy VTK header and the points.
  void PrintVTK(std::ostream& os) const;
  /// The legacy VTK header only.
  void PrintVTK(std::ostream& os, int, int) const;

  // --- Metrics -------------------------------------------------------------------------
  /// One value per served element (ids for styles 1 and 2, stored measures of volume and
  /// surface elements for 3 to 6 and 8 to 10) with its MSH type, and the range.
  bool fetch_mesh_metrics(MeshDisplayStyle style, std::vector<int>& types,
                          std::vector<double>& values, kvRst::PairMinMax& range);
  void setElemDataMinMax(MeshDisplayStyle style, double min, double max);
  bool hasMeshSolution(MeshDisplayStyle style) const;

 private:
  enum ListTag : unsigned char { PointList, LineList, SurfaceList, VolumeList };
  struct IndexEntry {
    ListTag list;
    unsigned int position;
  };

  void copyFrom(const FEDisplayMesh& other);
  /// The element count, or one past the largest element id held (exterior elements too)
  /// when that is larger.
  std::uint64_t firstFreeElementId() const;
  FEDisplayNode* checkedNode(unsigned int id, const char* signature) const;
  VecFEDisplayNodes resolve(const std::vector<unsigned int>& ids, const char* signature) const;
  VecFEDisplayElems& listOf(ListTag tag);
  const VecFEDisplayElems& listOf(ListTag tag) const;
  const IndexEntry& indexed(unsigned int id, const char* signature) const;
  void addNodeChecked(unsigned int id, FEDisplayNode* node, const char* signature);
  void serve(MeshDisplayStyle style, const VecFEDisplayElems& list, std::vector<int>& types,
             std::vector<double>& values, double* lo, double* hi) const;
  void writeVTK(std::ostream& os, bool points) const;

  unsigned int _id = 0;
  std::string _name = "noname";
  bool _stl3d = false;
  bool _consolidation = false;
  int _integerField = 3;
  VecFEDisplayNodes _nodes;
  VecFEDisplayElems _points;
  VecFEDisplayElems _lines;
  VecFEDisplayElems _surfaces;
  VecFEDisplayElems _volumes;
  std::map<unsigned int, IndexEntry> _index;
  VecFEDisplayNodes _exteriorNodes;
  VecFEDisplayElems _exteriorEdges;
  VecFEDisplayElems _exteriorFaces;
  Shape2MeshRegion* _s2mRegion = nullptr;
  double _displayScale = 1.0;
  bool _particles = false;
  std::map<MeshDisplayStyle, kvRst::PairMinMax> _metricRanges;
};

}  // namespace kvMsh
