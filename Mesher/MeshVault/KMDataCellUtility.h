#pragma once

#include <set>
#include <vector>

#include "KMDataMeshElem.h"

class KMDataVolumePolyByNodes;

/// The volume tool: bound to one volume at a time, it knows the faces of every volume kind as
/// rows of element-local node indices, oriented so that face normals point out of the volume,
/// and answers the topological and geometric questions about them. It never changes the mesh
/// or the element: it works on its own copy of the element's node list.
///
/// A volume is forward when its forward rows point outward (a tetrahedron whose node 3 lies
/// below the right-hand normal of face 0-1-2); a reversed (mirrored) volume is served with the
/// reversed rows, so the faces point outward either way. Where face 0 has no area or the corner
/// tested lies in its plane (a volume stored with collapsed nodes), the sign of the volume size
/// decides.
class KMDataCellUtility {
 public:
  enum VolumeType {
    UNKNOWN_VOLUME = -1,
    TETRAHEDRON = 0,
    PYRAMID,
    PENTAHEDRON,
    HEXAHEDRON,
    HEXAGONAL_PRISM,
    QUADRATIC_TETRAHEDRON,
    QUADRATIC_PYRAMID,
    QUADRATIC_PENTAHEDRON,
    QUADRATIC_HEXAHEDRON,
    POLYHEDRON
  };

  KMDataCellUtility();
  KMDataCellUtility(const KMDataMeshElem* element, bool ignoreCentralNodes = true);
  ~KMDataCellUtility() = default;
  KMDataCellUtility(const KMDataCellUtility&) = delete;
  KMDataCellUtility& operator=(const KMDataCellUtility&) = delete;

  /// Binds the tool; false (and unbound) for a null element, a non-volume, an unknown node
  /// count or a polyhedron without faces.
  bool set_cell(const KMDataMeshElem* element, bool ignoreCentralNodes = true);
  const KMDataMeshElem* get_element() const { return myElem; }
  int get_ID() const;
  /// True when the element's nodes run in the forward orientation.
  bool is_forward() const { return myForward; }
  /// From now on the faces of a polyhedron are delivered outward too.
  void set_external_face_normal();
  /// Mirrors the tool's node list (never the element's) and keeps the faces outward.
  void inverse_orientation();

  bool set_face_index(int face) const;
  int get_facenodes_count(int face) const;
  /// The face's nodes plus the first one again; valid until another face is selected.
  const KMDataMeshNode** get_nodes_of_face(int face) const;
  /// The face's element-local node indices plus the first one again.
  const int* get_facenodes_indices(int face) const;
  bool get_nodes_of_face(int face, std::set<const KMDataMeshNode*>& nodes) const;
  bool get_face_normal(int face, double& x, double& y, double& z) const;
  bool get_face_geom_centor(int face, double& x, double& y, double& z) const;
  double get_area_of_face(int face) const;
  bool is_external_face(int face) const;
  int get_face_index(const std::set<const KMDataMeshNode*>& nodes, int hint = -1) const;
  int get_opposite_face_index(int face) const;
  int get_face_mid_node_index(int face) const;
  bool is_border_face(int face, const KMDataMeshElem** neighbour = nullptr) const;
  bool is_border_face_heavy(int face, const KMDataMeshElem** neighbour = nullptr) const;

  VolumeType get_volume_type() const;
  double get_volume_size() const;
  bool get_volume_centor(double& x, double& y, double& z) const;
  double get_max_distance2() const;
  double get_min_distance2() const;
  bool is_point_outside(double x, double y, double z, double tolerance) const;
  int get_mesh_node_index(const KMDataMeshNode* node) const;
  bool is_coupled(int i, int j, bool ignoreMediumNodes) const;
  bool is_coupled(const KMDataMeshNode* a, const KMDataMeshNode* b, bool ignoreMediumNodes) const;
  int get_all_current_edges(std::vector<const KMDataMeshElem*>& edges) const;
  int get_all_current_faces(std::vector<const KMDataMeshElem*>& faces) const;

  int get_number_of_faces() const { return myNbFaces; }
  int get_number_of_nodes() const { return myNbNodes; }
  const std::vector<const KMDataMeshNode*>& get_nodes() const { return myNodes; }

  static VolumeType get_element_type(int nbNodes);
  static int get_number_of_faces(VolumeType type);
  static int get_corner_nodes_count(VolumeType type);
  static int get_facenodes_count(VolumeType type, int face);
  static const int* get_facenodes_indices(VolumeType type, int face, bool external);
  static int get_hex_opposite_face_index(int face);

  /// The face tables of one volume kind.
  struct FaceTable {
    int nbFaces;
    int width;
    std::vector<int> counts;
    std::vector<int> forward;
    std::vector<int> reversed;
    const int* row(int face, bool fwd) const {
      return (fwd ? forward.data() : reversed.data()) + face * width;
    }
  };

 private:
  void unbind();
  void dropFace() const;
  bool selectTables() const;
  bool faceNormal(double n[3]) const;
  bool polyFaceOutward(int face) const;
  void nodeMean(double c[3]) const;

  const KMDataMeshElem* myElem = nullptr;
  const KMDataVolumePolyByNodes* myPoly = nullptr;
  bool myIgnoreCentral = true;
  bool myForward = true;
  int myNbFaces = 0;
  int myNbNodes = 0;
  std::vector<const KMDataMeshNode*> myNodes;
  mutable std::vector<int> myIndexBuffer;
  bool myExternalNormals = false;
  mutable const FaceTable* myTable = nullptr;
  mutable int myCurFace = -1;
  mutable int myCurCount = 0;
  mutable const int* myCurRow = nullptr;
  mutable std::vector<const KMDataMeshNode*> myCurNodes;
};
