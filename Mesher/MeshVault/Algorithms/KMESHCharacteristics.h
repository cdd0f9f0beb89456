/*
 * Holds a pattern that is loaded first and then applied to one target after another. Loading fills
 * the points, the key points and the element definitions; the apply_nodes_computation overloads
 * give the points their places on a target; build_mesh comes after an application. The sub-shape
 * id links the two sides: shape_points groups the pattern points by it, and sub_shape_ids numbers
 * the target's vertices, edges and faces to match. An application to a set of mesh elements also
 * copies the placed points into mesh_xyz, one block of ids per element, and records which copies
 * lie on which nodes.
 */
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

#include "KMDataMeshNode.h"

class KMDataFace;
class KMDataMeshElem;
class KMESHBlock;
class KMDataVolume;
class KMESHDataSubmesh;
class KMESHMesh;

/// A mesh pattern: a small mesh in a normalised parameter space (the (u, v) plane for a 2-D
/// pattern, the unit cube for a 3-D one), read from pattern text, learnt from a meshed face or
/// block, and mapped onto faces, blocks and mesh elements to build their mesh.
class KMESHCharacteristics {
 public:
  /// One pattern point: its place in pattern space and, once applied, on the target.
  struct TPointData {
    // The init_ values belong to the pattern and are read again by later applications, while xyz,
    // uv and u are overwritten by them. init_u is the fraction along an edge; a corner is the last
    // point of one edge and the first of the next, so the code sets it to 1 for the edge that ends
    // there.
    gp_XYZ init_xyz;
    gp_XY init_uv;
    double init_u;
    gp_XYZ xyz;
    gp_XY uv;
    double u;
    TPointData() : init_xyz(0, 0, 0), init_uv(0, 0), init_u(0), xyz(0, 0, 0), uv(0, 0), u(0) {}
  };

  // The numbers are written out and have gaps (13 and 17 are absent), so the values can't be
  // walked as a contiguous range.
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

  // Indexes start at 1, and the hasher tells orientations apart: a seam edge, met once forward and
  // once reversed in a face's wire, gets two ids, as the pattern needs for two separate sides.
  typedef NCollection_IndexedMap<TopoDS_Shape, TopTools_OrientedShapeMapHasher> TShapeIds;
  typedef std::set<const KMDataMeshNode*, TIDCompare> TNodeSet;
  typedef std::set<const KMDataFace*, TIDCompare> TFaceSet;
  typedef std::set<const KMDataVolume*, TIDCompare> TVolumeSet;

  KMESHCharacteristics();
  ~KMESHCharacteristics() = default;
  // Copying is barred because shape_points points into points and xyz_id_users points into
  // mesh_element_xyz_ids; a member-wise copy would still refer to the source object.
  KMESHCharacteristics(const KMESHCharacteristics&) = delete;
  KMESHCharacteristics& operator=(const KMESHCharacteristics&) = delete;

  // Pattern text and state.
  void Clear();
  bool Load(const char* text);
  bool Save(std::ostream& out);
  // Methods return its result directly, passing ET_NONE at the end of a successful application.
  bool set_error_type(EnumErrorType type);
  EnumErrorType get_error_type() const { return error_type; }
  bool is_2D() const { return is_2d; }
  bool get_is_computed() const { return is_computed; }
  bool get_node_coordinates(std::list<const gp_XYZ*>& out) const;
  bool get_projected_points(std::list<const gp_XYZ*>& out) const;
  std::list<TPointData*>& get_shape_points(int id);
  std::list<TPointData*>& get_shape_points(const TopoDS_Shape& s);
  void output_points() const {}

  // Learning.
  bool Load(KMESHMesh* mesh, const TopoDS_Face& face, bool project, TopoDS_Vertex vertex);
  bool Load(KMESHMesh* mesh, const TopoDS_Shell& shell);
  bool find_border_points();
  void adjust_borders(std::list<std::list<TPointData*>>& boundaries);
  static KMESHDataSubmesh* get_submesh_with_elem(KMESHMesh* mesh, const TopoDS_Shape& shape);

  // Applying to geometry.
  bool apply_nodes_computation(const TopoDS_Face& face, const TopoDS_Vertex& vertex, bool reverse);
  bool apply_nodes_computation(const TopoDS_Shell& shell, const TopoDS_Vertex& vertex000,
                               const TopoDS_Vertex& vertex001);
  void calculate_point_coord_on_edge(const TopoDS_Edge& edge, const std::list<TPointData*>& points);
  // The boundary points must already carry their target uv, since the result is interpolated from
  // them. On failure uv and distorted are left unwritten.
  bool calculate_point_by_intersection(const std::list<std::list<TPointData*>>& boundaries,
                                       const gp_XY& patternUV, gp_XY& uv, bool& distorted);
  bool calculate_point_by_isolines(const std::list<std::list<TPointData*>>&,
                                   const std::list<TPointData*>&) {
    return false;
  }
  // Expects the xyz of the edge points to hold estimates in the face's parameter plane, not 3-D
  // places, and reorders the wire itself.
  double set_first_edge_of_wire(std::list<TopoDS_Edge>& wire, int firstEdgeId);
  bool sort_wires_by_boundary(std::list<std::list<TopoDS_Edge>>& wires,
                              std::list<std::list<TopoDS_Edge>>::iterator first,
                              std::list<std::list<TopoDS_Edge>>::iterator last, int firstEdgeId,
                              std::list<std::list<TPointData*>>& boundaries);

  // Applying to mesh elements.
  bool apply_nodes_computation(const KMDataFace* face, int nodeIndex, bool reverse);
  bool apply_nodes_computation(KMESHMesh* mesh, const KMDataFace* face, const TopoDS_Shape& shape,
                               int nodeIndex, bool reverse);
  bool apply_nodes_computation(KMESHMesh* mesh, TFaceSet& faces, int nodeIndex, bool reverse);
  bool apply_nodes_computation(const KMDataVolume* volume, int node000, int node001);
  bool apply_nodes_computation(TVolumeSet& volumes, int node000, int node001);

  // Building the mesh.
  bool set_shape_to_mesh(const TopoDS_Shape& shape);
  bool build_mesh(KMESHMesh* mesh, bool createPolygons = false, bool createPolyhedra = false);
  void clear_mesh(KMESHMesh* mesh) const;
  void consolidate_points(bool sortEdgePoints);
  bool look_for_nodes_on_shape(KMESHMesh* mesh, const TopoDS_Shape& subShape,
                               const std::list<TPointData*>& points,
                               std::vector<const KMDataMeshNode*>& nodes);
  void make_elements(KMESHMesh* mesh, const std::vector<const KMDataMeshNode*>& nodes,
                     const std::list<std::list<int>>& definitions,
                     const std::vector<const KMDataMeshElem*>& replaced);
  bool is_reversed(const KMDataMeshNode* node, const std::list<int>& ids) const;

  // Polygons and polyhedra around the treated elements.
  void build_poly_elements(const std::vector<const KMDataMeshNode*>& nodes, bool createPolygons,
                           bool createPolyhedra);
  bool get_faces_definition(const KMDataMeshNode** faceNodes, int faceNodeCount,
                            const std::vector<const KMDataMeshNode*>& nodes,
                            std::list<int>& definition, std::vector<int>& quantities);

  // Read access for callers and checks.
  const std::vector<TPointData>& get_points() const { return points; }
  const std::list<int>& get_key_point_ids() const { return key_point_ids; }
  const std::list<std::list<int>>& get_element_point_ids() const { return element_point_ids; }
  const std::list<int>& get_key_points_per_boundary() const { return key_points_per_boundary; }
  const std::map<int, std::list<TPointData*>>& get_all_shape_points() const { return shape_points; }
  const TShapeIds& get_sub_shape_ids() const { return sub_shape_ids; }
  const TopoDS_Shape& get_shape() const { return shape; }
  const std::vector<gp_XYZ>& get_mesh_xyz() const { return mesh_xyz; }
  const std::list<std::list<int>>& get_mesh_element_xyz_ids() const { return mesh_element_xyz_ids; }
  const std::vector<const KMDataMeshElem*>& get_mesh_elements() const { return mesh_elements; }
  const std::vector<const KMDataMeshNode*>& get_ordered_nodes() const { return ordered_nodes; }
  const std::map<TNodeSet, std::list<std::list<int>>>& get_boundary_xyz_ids() const {
    return boundary_xyz_ids;
  }
  const std::vector<const KMDataMeshElem*>& get_poly_elements() const { return poly_elements; }
  const std::list<std::list<int>>& get_poly_element_xyz_ids() const { return poly_element_xyz_ids; }
  const std::map<int, const KMDataMeshNode*>& get_xyz_id_to_node() const { return xyz_id_to_node; }

 private:
  bool loadText(const char* text);
  // With allNodes the medium nodes count as key points too: a six-node triangle then needs a
  // pattern with six key points, otherwise one with three.
  bool mapMeshFace(const KMDataFace* face, int nodeIndex, bool reverse, bool allNodes);
  /// One mesh element's points, for an application to it alone or to a set.
  bool mapOntoMeshFace(const KMDataFace* face, int nodeIndex, bool reverse);
  bool mapOntoMeshVolume(const KMDataVolume* volume, int node000, int node001);
  /// Forgets the shape, sub-shapes and mesh elements an earlier application was made on: one
  /// mesh element is built on alone.
  void dropEarlierTarget();
  /// Checks the pattern for a set of elements and starts its bookkeeping afresh.
  bool resetMeshApplication(std::size_t elementCount);
  void copyDefinitions(std::size_t base);
  bool clearBuiltMesh(KMESHMesh* mesh) const;
  /// The block of a shell into sub_shape_ids, its parameters a right-handed frame whichever
  /// way the shell's faces point.
  bool restoreOutwardBlock(KMESHBlock& block, const TopoDS_Shell& shell,
                           const TopoDS_Vertex& vertex000, const TopoDS_Vertex& vertex001);

  bool is_2d = true;
  // Element definitions use indexes into this vector and shape_points holds addresses in it, so a
  // reallocation invalidates shape_points.
  std::vector<TPointData> points;
  std::list<int> key_point_ids;
  std::list<std::list<int>> element_point_ids;
  EnumErrorType error_type = ET_NONE;
  bool is_computed = false;
  bool border_points_found = false;
  TopoDS_Shape shape;
  TShapeIds sub_shape_ids;
  // For a pattern with one boundary of n key points, ids 1 to n are the key points, n + 1 to 2n
  // the sides and 2n + 1 the inside. With n = 4 the sides are 5 to 8 and the inside is 9.
  std::map<int, std::list<TPointData*>> shape_points;
  // The outer boundary comes first; further entries are holes, which only a geometric face can
  // take.
  std::list<int> key_points_per_boundary;
  // Point p of the element whose block starts at base is at base + p. A slot that was not filled
  // keeps X = 1e100.
  std::vector<gp_XYZ> mesh_xyz;
  std::list<std::list<int>> mesh_element_xyz_ids;
  // Ids in mesh_xyz that coincide with a node the mesh already has, which is the corner of a
  // treated element.
  std::map<int, const KMDataMeshNode*> xyz_id_to_node;
  std::vector<const KMDataMeshElem*> mesh_elements;
  // Nodes of the element mapped last, in the order of the pattern's key points or the block's
  // vertices; the next element overwrites them.
  std::vector<const KMDataMeshNode*> ordered_nodes;
  std::vector<const KMDataMeshElem*> poly_elements;
  std::list<std::list<int>> poly_element_xyz_ids;
  std::list<std::vector<int>> polyhedron_quantities;
  // The key is the set of nodes that bounds a corner, side or block face, so neighbours find the
  // same entry whichever way they run along it. Each element adds its own list of ids.
  std::map<TNodeSet, std::list<std::list<int>>> boundary_xyz_ids;
  // Holds addresses of the lists inside mesh_element_xyz_ids. Appending to a std::list keeps them
  // valid, but the two containers have to be cleared together.
  std::map<int, std::list<std::list<int>*>> xyz_id_users;
};

std::ostream& operator<<(std::ostream& out, const KMESHCharacteristics::TPointData& point);
