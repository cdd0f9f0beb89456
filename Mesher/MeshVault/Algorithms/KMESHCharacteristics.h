#pragma once

#include <NCollection_IndexedMap.hxx>
#include <TopTools_OrientedShapeMapHasher.hxx>
#include <TopoDS_Edge.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Shape.hxx>
#include <TopoDS_Shell.hxx>
#include <TopoDS_Vertex.hxx>
#include <gp_XY.hxx>
#include <gp_XYZ.hxx>
#include <iosfwd>
#include <list>
#include <map>
#include <set>
#include <vector>

class KMDataFace;
class KMDataMeshElem;
class KMDataMeshNode;
class KMDataVolume;
class KMESHDataSubmesh;
class KMESHMesh;

/// A mesh pattern: a small mesh in a normalised parameter space (the (u, v) plane for a 2-D
/// pattern, the unit cube for a 3-D one), read from pattern text or learnt from a meshed block,
/// and mapped onto faces and hexahedral blocks.
class KMESHCharacteristics {
 public:
  enum EnumErrorType {
    ET_NONE = 0,
    ET_TEXT_POINT_COUNT_LINE = 1,
    ET_TEXT_POINT_LINE = 2,
    ET_TEXT_POINT_COUNT = 3,
    ET_TEXT_COORD_RANGE = 4,
    ET_TEXT_KEY_POINTS = 5,
    ET_TEXT_INDEX = 6,
    ET_TEXT_ELEMENT_SIZE = 7,
    ET_TEXT_NO_ELEMENTS = 8,
    ET_BORDER_WALK = 9,
    ET_SAVE_EMPTY = 10,
    ET_LOAD_NO_FACES = 11,
    ET_LOAD_FLAT_FACE = 12,
    ET_LOAD_UNUSABLE_MESH = 14,
    ET_LOAD_NOT_BLOCK = 15,
    ET_LOAD_BLOCK_PARAMS = 16,
    ET_APPLY_EMPTY = 18,
    ET_APPLY_SHAPE_TYPE = 19,
    ET_APPLY_KEY_POINTS = 20,
    ET_APPLY_INTERSECTION = 21,
    ET_APPLY_START_VERTEX = 22,
    ET_APPLY_SUB_SHAPES = 23,
    ET_APPLY_NOT_BLOCK = 24,
    ET_APPLY_FLAT_ELEMENT = 25,
    ET_APPLY_NOT_COMPUTED = 26,
    ET_LOAD_EDGE_PARAMS = 27
  };

  /// One pattern point: where it is in pattern space and where it was computed on a target.
  struct TPointData {
    gp_XYZ init_xyz{0, 0, 0};
    gp_XY init_uv{0, 0};
    double init_u = 0.;
    gp_XYZ xyz{0, 0, 0};
    gp_XY uv{0, 0};
    double u = 0.;
  };
  typedef std::list<TPointData*> TPointList;
  typedef NCollection_IndexedMap<TopoDS_Shape, TopTools_OrientedShapeMapHasher> TShapeIdMap;

  KMESHCharacteristics();

  void Clear();
  /// Reads a pattern from pattern text (the text itself, not a file name).
  bool Load(const char* text);
  /// Learns a 2-D pattern from the mesh of a face: the nodes' (u, v) parameters (found by
  /// projection when asked or when the nodes are not bound to the face's sub-shapes).
  bool Load(KMESHMesh* mesh, const TopoDS_Face& face, bool project, TopoDS_Vertex vertex);
  /// Learns a 3-D pattern from the mesh of a hexahedral block.
  bool Load(KMESHMesh* mesh, const TopoDS_Shell& shell);
  bool Save(std::ostream& out);
  bool set_error_type(EnumErrorType type);
  EnumErrorType get_error_type() const { return error_type; }
  bool is_2d_pattern() const { return is_2d; }

  bool get_node_coordinates(std::list<const gp_XYZ*>& out) const;
  bool get_projected_points(std::list<const gp_XYZ*>& out) const;
  const std::vector<TPointData>& get_points() const { return points; }
  const std::list<int>& get_key_point_ids() const { return key_point_ids; }
  const std::list<std::list<int>>& get_element_point_ids() const { return element_point_ids; }
  const std::list<int>& get_key_points_per_boundary() const { return key_points_per_boundary; }
  TPointList& get_shape_points(int id);
  TPointList& get_shape_points(const TopoDS_Shape& shape);
  void output_points() const {}

  /// The border analysis: gives every point the sub-shape id it lies on.
  bool find_border_points();
  void adjust_borders(std::list<TPointList>& boundaries);
  static KMESHDataSubmesh* get_submesh_with_elem(KMESHMesh* mesh, const TopoDS_Shape& shape);

  // Application to geometry.
  bool apply_nodes_computation(const TopoDS_Face& face, const TopoDS_Vertex& vertex,
                               bool reverse = false);
  bool apply_nodes_computation(const TopoDS_Shell& shell, const TopoDS_Vertex& vertex000,
                               const TopoDS_Vertex& vertex001);
  void calculate_point_coord_on_edge(const TopoDS_Edge& edge, const TPointList& points);
  bool calculate_point_by_intersection(const std::list<TPointList>& boundaries,
                                       const gp_XY& patternUV, gp_XY& uv, bool& distorted);
  /// Rotates an inner wire so that its first edge matches pattern edge firstEdgeId; returns
  /// the smallest deviation found.
  double set_first_edge_of_wire(std::list<TopoDS_Edge>& wire, int firstEdgeId);
  /// Matches inner wires of one edge count to the pattern's inner boundaries of that count,
  /// by the centres of their vertices; wires[i] then goes with boundary firstEdgeIds[i].
  bool sort_wires_by_boundary(std::vector<std::list<TopoDS_Edge>>& wires,
                              const std::vector<int>& firstEdgeIds,
                              std::list<TPointList>& boundaries);
  bool calculate_point_by_isolines(const std::list<TPointList>&, const TPointList&) {
    return false;
  }

  // Application to mesh elements. The sets are treated in element id order; quadratic
  // elements are left alone (their medium nodes would be left without elements).
  bool apply_nodes_computation(const KMDataFace* face, int nodeIndex, bool reverse);
  bool apply_nodes_computation(KMESHMesh* mesh, const KMDataFace* face, const TopoDS_Shape& onFace,
                               int nodeIndex, bool reverse);
  bool apply_nodes_computation(KMESHMesh* mesh, std::set<const KMDataFace*>& faces, int nodeIndex,
                               bool reverse);
  bool apply_nodes_computation(const KMDataVolume* volume, int node000, int node001);
  bool apply_nodes_computation(std::set<const KMDataVolume*>& volumes, int node000, int node001);
  const std::vector<const KMDataMeshNode*>& get_ordered_nodes() const { return ordered_nodes; }
  const std::vector<const KMDataMeshElem*>& get_mesh_elements() const { return mesh_elements; }

  // Building the mesh.
  void consolidate_points(bool sortEdgePoints);
  /// Turns the faces and volumes next to the treated elements into polygons and polyhedra
  /// that hold the pattern points on their shared edges and faces.
  void build_poly_elements(const std::vector<const KMDataMeshNode*>& nodes, bool createPolygons,
                           bool createPolyhedra);
  bool get_faces_definition(const KMDataMeshNode** faceNodes, int faceNodeCount,
                            const std::vector<const KMDataMeshNode*>& nodes,
                            std::list<int>& definition, std::vector<int>& quantities);
  bool is_reversed(const KMDataMeshNode* node, const std::list<int>& ids) const;
  bool set_shape_to_mesh(const TopoDS_Shape& shape);
  bool build_mesh(KMESHMesh* mesh, bool createPolygons = false, bool createPolyhedra = false);
  void clear_mesh(KMESHMesh* mesh) const;
  bool look_for_nodes_on_shape(KMESHMesh* mesh, const TopoDS_Shape& subShape,
                               const TPointList& points,
                               std::vector<const KMDataMeshNode*>& nodes);
  void make_elements(KMESHMesh* mesh, const std::vector<const KMDataMeshNode*>& nodes,
                     const std::list<std::list<int>>& definitions,
                     const std::vector<const KMDataMeshElem*>& replaced);

 private:
  bool is_2d = true;
  std::vector<TPointData> points;
  std::list<int> key_point_ids;
  std::list<std::list<int>> element_point_ids;
  EnumErrorType error_type = ET_NONE;
  bool is_computed = false;
  bool border_points_found = false;
  TopoDS_Shape shape;
  TShapeIdMap sub_shape_ids;
  std::map<int, TPointList> shape_points;
  std::list<int> key_points_per_boundary;
  // The application to mesh elements.
  std::vector<gp_XYZ> mesh_xyz;
  std::list<std::list<int>> mesh_element_xyz_ids;
  std::map<int, const KMDataMeshNode*> xyz_id_to_node;
  std::vector<const KMDataMeshElem*> mesh_elements;
  std::vector<const KMDataMeshNode*> ordered_nodes;
  std::vector<const KMDataMeshElem*> poly_elements;
  std::list<std::list<int>> poly_element_xyz_ids;
  std::list<std::vector<int>> polyhedron_quantities;
  std::map<std::set<const KMDataMeshNode*>, std::list<std::list<int>>> boundary_xyz_ids;
  std::map<int, std::list<std::list<int>*>> xyz_id_users;

  void orderFaceNodes(const KMDataFace* face, int nodeIndex, bool reverse, bool cornersOnly);
  bool checkFacePattern(int corners);
  void resetMeshApplication(std::size_t elements);
  /// Copies the pattern's definitions for the element just treated, at slot base.
  void recordElement(const KMDataMeshElem* element, int base);
};

std::ostream& operator<<(std::ostream& out, const KMESHCharacteristics::TPointData& point);

/// Clears the mesh of one sub-shape; true when something was cleared.
bool clear_shape_mesh(KMESHMesh* mesh, const TopoDS_Shape& subShape);
