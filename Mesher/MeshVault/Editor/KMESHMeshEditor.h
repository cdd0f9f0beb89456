#pragma once

#include <NCollection_Sequence.hxx>
#include <TopoDS_Shape.hxx>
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
class KMESHGroup;
class KMESHMesh;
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

 private:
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
