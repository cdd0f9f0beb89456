#pragma once

#include <NCollection_Sequence.hxx>
#include <TColStd_HSequenceOfReal.hxx>
#include <TopoDS_Shape.hxx>
#include <gp_Ax1.hxx>
#include <gp_Vec.hxx>
#include <boost/shared_ptr.hpp>
#include <gp_Dir.hxx>
#include <gp_Pnt.hxx>
#include <gp_Trsf.hxx>
#include <list>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "KMDataIterator.h"
#include "KMDataMeshNode.h"
#include "KMDataTypes.h"

class KMESHDataMesh;
class KMESHDataSubmesh;
class KMESHGroup;
class KMESHMesh;
class KMESHMesherHelper;
class KMESHSubmesh;
class TopoDS_Edge;
class TopoDS_Shape;
namespace KMESH {
namespace CtrlProp {
class MeshAlgorFuncPointer;
}
}  // namespace KMESH

/// A link between two nodes: the node with the greater identifier first (on equal identifiers
/// the first argument first). Pairs compare member by member, by address.
struct KMESHPairedNodes : public std::pair<const KMDataMeshNode*, const KMDataMeshNode*> {
  KMESHPairedNodes(const KMDataMeshNode* n1, const KMDataMeshNode* n2) {
    if (n1 && n2 && n1->get_id() < n2->get_id()) std::swap(n1, n2);
    first = n1;
    second = n2;
  }
};

typedef std::set<const KMDataMeshElem*, TIDCompare> TIDSortedElemSet;
typedef std::set<const KMDataMeshNode*, TIDCompare> TIDSortedNodeSet;

/// Changes an existing mesh: it creates and removes nodes and elements, keeps the standalone
/// groups in step when elements are replaced, and tells which sub-shape holds an element. An
/// editor is made on one mesh for a few operations; it owns nothing of the mesh. The two
/// last-generated lists hold, in creation order, what the last operations created.
class KMESHMeshEditor {
 public:
  explicit KMESHMeshEditor(KMESHMesh* mesh);
  ~KMESHMeshEditor() = default;
  KMESHMeshEditor(const KMESHMeshEditor&) = delete;
  KMESHMeshEditor& operator=(const KMESHMeshEditor&) = delete;

  KMESHMesh* get_mesh() const { return myMesh; }
  KMESHDataMesh* get_data_mesh() const;
  const NCollection_Sequence<const KMDataMeshElem*>& get_last_generated_nodes() const {
    return last_generated_nodes;
  }
  const NCollection_Sequence<const KMDataMeshElem*>& get_last_generated_elements() const {
    return last_generated_elements;
  }
  void clear_last_generated();

  /// One node (at the first node's place) or element of `kind` on `nodes`, given in element
  /// node order; `id` > 0 asks for that identifier. Null for a node count the kind does not
  /// take, for a polygon flag on a volume, for 0D elements and balls, and when the data mesh
  /// refuses. What is made is appended to the last-generated elements.
  const KMDataMeshElem* add_element(const std::vector<const KMDataMeshNode*>& nodes,
                                    KMDataElemType kind, bool isPoly, int id = 0,
                                    double ballDiameter = 0.0);
  /// The same by node identifiers; null, making nothing, when an identifier names no node.
  const KMDataMeshElem* add_element(const std::vector<int>& nodeIds, KMDataElemType kind,
                                    bool isPoly, int id = 0);
  /// Deletes the nodes (with what is built on them) or the elements of the given identifiers;
  /// the number deleted. Sub-meshes of vertices that lost a node re-check their state.
  int remove(const std::list<int>& ids, bool areNodes);
  /// Does nothing.
  void build_0D_elem_on_all_nodes(const TIDSortedElemSet& elements, TIDSortedElemSet& all0DElements);
  /// The shape index of the sub-mesh holding the node or element, 0 when there is none.
  int find_shape_index(const KMDataMeshElem* element);

  /// Whether some element of `kind` that uses `node` has it as a medium node.
  static bool is_middle_node(const KMDataMeshNode* node, KMDataElemType kind);
  /// The first face around `node1` in which `node2` is adjacent to it, not in `avoidSet` and,
  /// when `elemSet` is not empty, in `elemSet`; null when there is none.
  static const KMDataMeshElem* FindFaceInSet(const KMDataMeshNode* node1,
                                             const KMDataMeshNode* node2,
                                             const TIDSortedElemSet& elemSet,
                                             const TIDSortedElemSet& avoidSet);

  // Standalone groups of the data mesh kept in step with replaced elements.
  static void add_elem_to_identical_groups(const KMDataMeshElem* newElement,
                                           const KMDataMeshElem* templ, KMESHDataMesh* dataMesh);
  static void delete_elem_from_groups(const KMDataMeshElem* element, KMESHDataMesh* dataMesh);
  static void replace_elem_all_groups(const KMDataMeshElem* oldElement,
                                      const KMDataMeshElem* newElement, KMESHDataMesh* dataMesh);
  static void replace_elem_all_groups(const KMDataMeshElem* oldElement,
                                      const std::vector<const KMDataMeshElem*>& newElements,
                                      KMESHDataMesh* dataMesh);

  /// An iterator over an element set (not copied: the set must outlive it).
  static KMDataElemIteratorPtr elem_set_iterator(const TIDSortedElemSet& elements);

  // ---- Orientation (KMESHMeshEditorOrientation.cpp)
  /// Turns the element inside out in place (same id, sub-mesh and groups); false for nodes,
  /// 0D elements, balls and when the data mesh refuses the new node list.
  bool reverse_orientation(const KMDataMeshElem* element);
  /// Makes `startFace` point along `direction` and spreads its orientation over the connected
  /// faces of `faces` (all faces of the mesh when empty); the number of faces reversed.
  int reverse_2D_orientation(TIDSortedElemSet& faces, const gp_Dir& direction,
                             const KMDataMeshElem* startFace);
  /// Orients each face (all faces when `faces` is empty) like the outward (`outward`) or inward
  /// face of the volumes of `volumes` (any volume when empty) that bound it; the reversals.
  int reorient_face_by_volume(TIDSortedElemSet& faces, TIDSortedElemSet& volumes, bool outward);
  /// The signed angle from the plane (p1, p2, p4) to the plane (p1, p2, p3) about p1-p2; for a
  /// degenerate frame, the larger of the distances from p1 to p3 and to p4.
  double get_angle_of_orientation(const gp_Pnt& p1, const gp_Pnt& p2, const gp_Pnt& p3,
                                  const gp_Pnt& p4);

  // ---- Transformations and groups of generated elements (KMESHMeshEditorTransform.cpp)
  typedef std::unique_ptr<std::list<int>> PGroupIDs;
  /// Moves the nodes of `elems` by `trsf`, or copies nodes and elements (`copy`), or copies
  /// them into `targetMesh`. Elements turned inside out by the transformation are reversed.
  /// The ids of the groups made when `make_groups` and something was copied, else null.
  PGroupIDs transform_elem_nodes(TIDSortedElemSet& elems, const gp_Trsf& trsf, bool copy,
                                 bool make_groups, KMESHMesh* targetMesh);
  /// New groups, in `targetMesh` or this mesh, of what the last-generated lists hold that was
  /// made from the members of each group; the sources pair with the lists entry by entry.
  PGroupIDs create_elem_groups(const NCollection_Sequence<const KMDataMeshElem*>& nodeSources,
                               const NCollection_Sequence<const KMDataMeshElem*>& elemSources,
                               const std::string& postfix, KMESHMesh* targetMesh,
                               bool topPresent);

  // ---- Merging coincident nodes and equal elements (KMESHMeshEditorMerge.cpp)
  typedef std::list<std::list<const KMDataMeshNode*>> TListOfListOfNodes;
  typedef std::list<std::list<int>> TListOfListOfElementsID;
  /// Groups of nodes within `tolerance` of a seed node (all nodes when `nodes` is empty);
  /// appended to `groups`; `nodes` is empty on return.
  void look_for_coincided_nodes(TIDSortedNodeSet& nodes, double tolerance,
                                TListOfListOfNodes& groups);
  /// Merges every node of each group into the group's first node, rebuilding, splitting or
  /// removing the elements whose nodes merge; volumes made keep their source's orientation.
  void combine_nodes(TListOfListOfNodes& groups);
  /// Groups (ids, ascending) of elements of one kind built on the same set of nodes (all
  /// elements when `elems` is empty).
  void get_elem_group_with_same_nodes(TIDSortedElemSet& elems, TListOfListOfElementsID& groups);
  /// Keeps the element of smallest id of each group and removes the others.
  void combine_elements(TListOfListOfElementsID& groups);
  void combine_elements_with_same_nodes();
  /// Cuts the closed node cycle into simple faces (appended to the outputs); their number.
  int split_face_into_faces(const std::vector<const KMDataMeshNode*>& face_nodes,
                            std::vector<const KMDataMeshNode*>& poly_nodes,
                            std::vector<int>& quantities) const;

  // ---- Diagonals and quadrangle splits (KMESHMeshEditorDiagonals.cpp)
  typedef boost::shared_ptr<KMESH::CtrlProp::MeshAlgorFuncPointer> TQualityFunctor;
  /// Replaces the shared edge of two triangles by the edge joining their opposite nodes.
  bool flip_triangle_diag(const KMDataMeshElem* tria1, const KMDataMeshElem* tria2);
  bool flip_triangle_diag(const KMDataMeshNode* N1, const KMDataMeshNode* N2);
  /// Turns the two triangles sharing N1-N2 into one quadrangle (the one of smaller id stays).
  bool remove_diag(const KMDataMeshNode* N1, const KMDataMeshNode* N2);
  /// 1 when the split along corners 0-2 rates at least as well as along 1-3, 2 when worse, -1
  /// for an element that is no quadrangle or an empty functor.
  int better_diag_split(const KMDataMeshElem* quad, TQualityFunctor functor);
  /// Splits each quadrangle along its better diagonal; false only for an empty functor.
  bool split_quad_to_tri(TIDSortedElemSet& quads, TQualityFunctor functor);
  /// Splits each quadrangle along 0-2 (`diagonal02`) or 1-3.
  bool split_quad_to_tri(TIDSortedElemSet& quads, bool diagonal02);
  /// Splits each quadrangle (all of the mesh when empty) into four triangles around its centre.
  void split_quad_to_4tri(TIDSortedElemSet& quads);
  /// Joins pairs of adjacent triangles whose normals differ by at most `maxAngle` into
  /// quadrangles, the functor choosing between two neighbours; false for an empty functor.
  bool merge_tri_to_quad(TIDSortedElemSet& triangles, TQualityFunctor functor, double maxAngle);

  // ---- Sweeps (KMESHMeshEditorSweep.cpp)
  /// From each swept node to the nodes generated from it, in step order.
  typedef std::map<const KMDataMeshNode*, std::list<const KMDataMeshNode*>> TNodeOfNodeListMap;
  typedef TNodeOfNodeListMap::iterator TNodeOfNodeListMapItr;
  typedef std::vector<TNodeOfNodeListMapItr> TVecOfNnlmiMap;
  typedef std::map<const KMDataMeshElem*, TVecOfNnlmiMap> TElemOfVecOfNnlmiMap;
  /// From each swept element to the elements generated from it.
  typedef std::map<const KMDataMeshElem*, std::list<const KMDataMeshElem*>, TIDCompare>
      TElemOfElemListMap;
  /// Extrusion flags.
  enum { EXTRUSION_FLAG_BOUNDARY = 1, EXTRUSION_FLAG_SEW = 2 };
  struct ExtrusParam {
    gp_Dir direction;
    opencascade::handle<TColStd_HSequenceOfReal> steps;  ///< one length per step
    NCollection_Sequence<const KMDataMeshNode*> nodes;  ///< nodes to reuse (empty: all)
  };
  /// Turns the edges and faces of `elems` about `axis` in `step_count` steps of `angle`,
  /// filling the swept space; nodes within `tolerance` of the axis stay.
  PGroupIDs sweep_elements_by_rotation(TIDSortedElemSet& elems, const gp_Ax1& axis, double angle,
                                       int step_count, double tolerance, bool make_groups,
                                       bool make_side_elements);
  /// Extrudes along `vector`, `step_count` times; a zero vector makes nothing (null).
  PGroupIDs create_elements_by_extrusion(TIDSortedElemSet& elems, const gp_Vec& vector,
                                         int step_count, TElemOfElemListMap& result,
                                         bool make_groups, int flags, double tolerance);
  PGroupIDs create_elements_by_extrusion(TIDSortedElemSet& elems, ExtrusParam& param,
                                         TElemOfElemListMap& result, bool make_groups, int flags,
                                         double tolerance);
  /// An existing node closer than `tolerance` to (x, y, z), the first in `nodes` (all nodes
  /// of the mesh when empty), else a new node there.
  const KMDataMeshNode* generate_node(double x, double y, double z, double tolerance,
                                      const NCollection_Sequence<const KMDataMeshNode*>& nodes);
  /// The elements swept from `elem` with the node columns `columns`, per step.
  void generate_elements_by_sweep(const KMDataMeshElem* elem, const TVecOfNnlmiMap& columns,
                                  std::list<const KMDataMeshElem*>& new_elems, int step_count,
                                  NCollection_Sequence<const KMDataMeshElem*>& source_elems);
  /// The edges and faces that bound what a sweep made.
  void create_side_elem_around_sweep(TNodeOfNodeListMap& node_columns,
                                     TElemOfElemListMap& results,
                                     TElemOfVecOfNnlmiMap& element_columns,
                                     const TIDSortedElemSet& elems, int step_count,
                                     NCollection_Sequence<const KMDataMeshElem*>& source_elems);

  // ---- Extrusion along a path (KMESHMeshEditorTrack.cpp)
  struct KMESHMeshEditorPathPoint {
    gp_Pnt position;
    gp_Dir tangent;
    double angle = 0.0;
    double parameter = 0.0;
  };
  typedef std::list<KMESHMeshEditorPathPoint> TPath;
  /// Result codes of the extrusion along a path.
  enum {
    EXTR_OK = 0,
    EXTR_NO_ELEMENTS = 1,
    EXTR_PATH_NOT_EDGE = 2,
    EXTR_BAD_PATH_SHAPE = 3,
    EXTR_BAD_STARTING_NODE = 4,
    EXTR_BAD_ANGLE = 5,  // a turn angle that is no number (NaN or infinite)
    EXTR_CANT_GET_TANGENT = 6,
    EXTR_BAD_REF_POINT = 7  // a centre of turning at no number (NaN or infinite)
  };
  /// Sweeps the edges and faces of `elems` along the mesh edges of `path_mesh` from
  /// `start_node`; a result code. A path without a tangent somewhere (a degenerate edge, a
  /// U-turn) gives 6 and makes nothing; so does a turn angle of no number, with 5, and a
  /// reference point (the centre of turning) of no number, with 7.
  int create_elements_by_track_extrusion(TIDSortedElemSet& elems, KMESHMesh* path_mesh,
                                         const KMDataMeshNode* start_node, bool has_angles,
                                         std::list<double>& angles, bool linear_variation,
                                         bool has_ref_point, const gp_Pnt& ref_point,
                                         bool make_groups);
  int create_elements_by_track_extrusion(TIDSortedElemSet& elems, KMESHSubmesh* path_submesh,
                                         const KMDataMeshNode* start_node, bool has_angles,
                                         std::list<double>& angles, bool linear_variation,
                                         bool has_ref_point, const gp_Pnt& ref_point,
                                         bool make_groups);
  int MakeExtrElements(TIDSortedElemSet& elems, TPath& path, bool has_angles,
                       std::list<double>& angles, bool linear_variation, bool has_ref_point,
                       const gp_Pnt& ref_point, bool make_groups);
  /// Appends the path points of one edge at the parameters (with the ends added), from its
  /// first vertex or its second; 6 when a tangent cannot be had.
  int generate_edge_path_points(std::list<double>& parameters, const TopoDS_Edge& edge,
                                bool from_first_vertex, TPath& path);
  /// Spreads the rotation of `angles` over `n` steps.
  void linear_variation_of_angle(int n, std::list<double>& angles);

  // ---- Conversion to and from quadratic elements (KMESHMeshEditorQuadratic.cpp)
  /// Converts the whole mesh (medium nodes shared between neighbours; central nodes for
  /// hexahedra with `toBiQuad`). Every element keeps its id, sub-mesh and groups; an element
  /// that cannot be made quadratic is kept as it was.
  void ConvertToQuadratic(bool force3d, bool toBiQuad);
  /// Converts the given elements and the lower elements lying on them.
  void ConvertToQuadratic(bool force3d, TIDSortedElemSet& elements, bool toBiQuad);
  /// Converts the linear elements of one sub-mesh; the number of elements visited.
  int convert_submesh_to_quad_elem(KMESHDataSubmesh* submesh, KMESHMesherHelper& helper,
                                   bool force3d);
  /// Converts the whole mesh to linear; 1.
  int convert_meshes_from_quad();
  /// Converts the given elements to linear, with the quadratic elements that only share their
  /// medium nodes.
  void convert_meshes_from_quad(TIDSortedElemSet& elements);
  /// Converts every quadratic element of the iterator to linear; the number visited.
  int delete_quad_elem(KMESHDataSubmesh* submesh, KMDataElemIteratorPtr elements, int shapeId);

  // ---- Border and skin meshes (KMESHMeshEditorBorder.cpp)
  enum Bnd_Dimension { FacesFromVolumes = 0, EdgesFromVolumes = 1, EdgesFromFaces = 2 };
  /// Creates the missing border elements of `elements` (all elements of the source kind when
  /// empty), in this mesh or in `targetMesh`; the number created. Throws KORVANException when
  /// the first element is not of the source kind.
  int create_border_mesh(const TIDSortedElemSet& elements, Bnd_Dimension dimension,
                         KMESHGroup* group, KMESHMesh* targetMesh, bool copyElements,
                         bool copyExistingBorder, bool groupExistingBorder,
                         bool onlyAroundElements);
  /// A face on every free face of every volume that has none; false without a data mesh.
  bool create_skin_mesh_from_3D();

  // ---- Node duplication (KMESHMeshEditorDuplicate.cpp)
  /// Doubles `elements` onto copies of their nodes (but those of `nodesNot`) and moves
  /// `affected` onto the copies; whether an affected element changed.
  bool duplicate_nodes(const TIDSortedElemSet& elements, const TIDSortedElemSet& nodesNot,
                       const TIDSortedElemSet& affected);
  /// Copies the listed nodes and moves the listed elements onto the copies.
  bool duplicate_nodes(const std::list<int>& nodeIds, const std::list<int>& elementIds);
  /// The same, the affected elements being those inside `area` (a solid or a face).
  bool duplicate_nodes_on_area(const TIDSortedElemSet& elements, const TIDSortedElemSet& nodesNot,
                               const TopoDS_Shape& area);
  /// The elements a duplication would move: inside `area`, or without an area, on the side
  /// the faces of `elements` look to.
  bool get_elem_influenced_by_node_duplication(const TIDSortedElemSet& elements,
                                               const TIDSortedElemSet& nodesNot,
                                               const TopoDS_Shape& area,
                                               TIDSortedElemSet& affected);
  bool _duplicate_nodes(KMESHDataMesh* mesh, const TIDSortedElemSet& elements,
                        const TIDSortedElemSet& nodesNot,
                        std::map<const KMDataMeshNode*, const KMDataMeshNode*>& nodeMap,
                        bool isDoubleElem);
  void _copy_placement(const KMDataMeshNode* from, const KMDataMeshNode* to);

  // ---- Smoothing (KMESHMeshEditorSmooth.cpp)
  enum SmoothMethod { Laplacian = 0, Centroidal = 1 };
  /// Moves the free nodes of the faces of `elements` (all faces when empty) to the mean of
  /// their neighbours or to the area-weighted mean of the face centres around them, in the
  /// parameter space of their geometric face when asked. Nodes on vertices and edges, in
  /// `fixedNodes` and on the border of the processed faces stay. Smoothed faces leave
  /// `elements`.
  void smooth_elements(TIDSortedElemSet& elements, std::set<const KMDataMeshNode*>& fixedNodes,
                       SmoothMethod method, int iterations, double targetAspectRatio,
                       bool inParametricSpace);
  /// Adds to `linked` the nodes joined to `node` through its elements of `type`.
  static void get_connected_nodes(const KMDataMeshNode* node, TIDSortedElemSet& linked,
                                  KMDataElemType type);

 private:
  /// Replaces `old` by the element `make` creates once `old` is gone (under the same id), in
  /// `submesh` and in the standalone groups; when `make` yields nothing, `old` is made again
  /// on its nodes. The element now standing.
  template <class Make>
  const KMDataMeshElem* recreate(const KMDataMeshElem* old, KMESHDataSubmesh* submesh, Make make);

  /// Gives an element new nodes: in place when the data mesh takes them, otherwise by
  /// re-creating it under its id, in its sub-mesh and standalone groups. Null when even that
  /// fails (the element is then gone).
  const KMDataMeshElem* set_elem_nodes(const KMDataMeshElem* elem,
                                       const std::vector<const KMDataMeshNode*>& nodes);
  /// Gives a polyhedron new nodes: in place when the data mesh takes them, otherwise by
  /// re-creating it under its id, in its sub-mesh and standalone groups. Null when refused.
  const KMDataMeshElem* set_polyhedron_nodes(const KMDataMeshElem* poly,
                                             const std::vector<const KMDataMeshNode*>& nodes,
                                             const std::vector<int>& quantities);

  KMESHMesh* myMesh;
  NCollection_Sequence<const KMDataMeshElem*> last_generated_nodes;
  NCollection_Sequence<const KMDataMeshElem*> last_generated_elements;

  // ---- Free borders and sewing (KMESHMeshEditorSew.cpp)
 public:
  /// Results of the sewing operations.
  enum Sew_Error {
    STITCH_OK = 0,
    STITCH_BORDER1_NOT_FOUND = 1,
    STITCH_BORDER2_NOT_FOUND = 2,
    STITCH_BORDERS_NOT_FOUND = 3,
    STITCH_SIDE_NOT_FOUND = 4,
    STITCH_POLYHEDRA_NEEDED = 5,
    STITCH_SIZES_DIFFER = 6,
    STITCH_TOPOLOGY_DIFFERS = 7,
    STITCH_BAD_SIDE1 = 8,
    STITCH_BAD_SIDE2 = 9
  };
  typedef std::map<const KMDataMeshNode*, const KMDataMeshNode*, TIDCompare> TNodeNodeMap;

  /// Traces the free border that starts with the free edge (first, second) up to `last` (null:
  /// until it closes or ends), appending its nodes and the face of each link; whether found.
  static bool find_open_boundary(const KMDataMeshNode* first, const KMDataMeshNode* second,
                                 const KMDataMeshNode* last,
                                 std::list<const KMDataMeshNode*>& nodes,
                                 std::list<const KMDataMeshElem*>& faces);
  static bool is_open_boundary_nodes(const KMDataMeshNode* first, const KMDataMeshNode* second,
                                     const KMDataMeshNode* last);
  /// Sews the free border (first1, second1, last1) onto a second free border or onto the side
  /// from first2 to second2; a Sew_Error. On any result but STITCH_OK the mesh is unchanged.
  int stitch_open_boundary(const KMDataMeshNode* first1, const KMDataMeshNode* second1,
                           const KMDataMeshNode* last1, const KMDataMeshNode* first2,
                           const KMDataMeshNode* second2, const KMDataMeshNode* last2,
                           bool second_is_free_border, bool create_polygons,
                           bool create_polyhedra);
  /// Puts `nodes` (ordered from a towards b) on the edge a-b of the face.
  void add_nodes_to_face_nodes(const KMDataMeshElem* face, const KMDataMeshNode* a,
                               const KMDataMeshNode* b,
                               const std::list<const KMDataMeshNode*>& nodes,
                               bool create_polygons);
  /// Puts `nodes` (ordered from a towards b) on the edge a-b of every volume around a.
  void refresh_volumes(const KMDataMeshNode* a, const KMDataMeshNode* b,
                       const std::list<const KMDataMeshNode*>& nodes);

  /// Sews side 1 (elements1 with the link first1-second1) onto side 2 of the same topology.
  int stitch_side_elements(TIDSortedElemSet& elements1, TIDSortedElemSet& elements2,
                           const KMDataMeshNode* first1, const KMDataMeshNode* first2,
                           const KMDataMeshNode* second1, const KMDataMeshNode* second2);
  /// Matches two face sets from corresponding links; fills `node_map` (side 1 to side 2).
  int query_nodes_with_conditions(std::set<const KMDataMeshElem*>& faces1,
                                  std::set<const KMDataMeshElem*>& faces2,
                                  const KMDataMeshNode* first1, const KMDataMeshNode* first2,
                                  const KMDataMeshNode* second1, const KMDataMeshNode* second2,
                                  TNodeNodeMap& node_map);

 private:
  /// Gives an element (a polyhedron too) new nodes, in place or re-created under its id.
  const KMDataMeshElem* renode(const KMDataMeshElem* e,
                               const std::vector<const KMDataMeshNode*>& nodes);
};
