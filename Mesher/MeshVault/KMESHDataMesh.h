/*
 * Ties the node and element storage of KMDataMeshHub to CAD geometry, to criteria and groups
 * registered by pointer, and to a log of edits. The geometry side rests on one numbering: the main
 * shape fills an indexed map, and the resulting integer is the key of the sub-mesh table and the
 * argument of the placement calls, so a main shape has to be set before its sub-shapes can be
 * turned into indices. Additions and moves enter through overrides of the storage's virtual
 * methods, so code that holds only a KMDataMeshHub still reaches the logging versions. A removal
 * has more to keep in step: the storage, the sub-mesh, the standalone groups and the log.
 */
#pragma once

#include <NCollection_DataMap.hxx>
#include <TopAbs_ShapeEnum.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS_Edge.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Shape.hxx>
#include <TopoDS_Shell.hxx>
#include <TopoDS_Solid.hxx>
#include <TopoDS_Vertex.hxx>
#include <list>
#include <map>
#include <set>
#include <vector>

#include "KMDataMeshHub.h"
#include "KMDataPlacement.h"

// Forward declarations are enough because this header only handles pointers to these types. A
// source file that dereferences one of them has to include its header itself.
class KMESHDataCommandWrapper;
class KMESHDataCriterion;
class KMESHDataGroupBase;
class KMESHDataSubmesh;

/// Shapes are the same key when they share the underlying shape and an equal location;
/// orientation is ignored.
struct KMESHData_Hasher {
  // The hash must agree with IsEqual: two shapes that compare equal have to land in the same
  // bucket. TopoDS_Shape hashes its underlying shape and location but not its orientation, which
  // matches IsSame below.
  static Standard_Integer HashCode(const TopoDS_Shape& s, const Standard_Integer upper) {
    return s.HashCode(upper);
  }
  // IsSame is used rather than TopoDS_Shape::IsEqual, which also compares orientation. An edge
  // shared by two faces is usually met forward in one and reversed in the other; with IsSame both
  // find the same entry, while the stricter test would split the data attached to that edge over
  // two keys.
  static Standard_Boolean IsEqual(const TopoDS_Shape& a, const TopoDS_Shape& b) {
    return a.IsSame(b);
  }
};

/// The mesh store that the meshing layer works on: the storage of nodes and elements tied to
/// a main shape whose sub-shapes are numbered from 1, one sub-mesh per sub-shape index, the
/// criteria attached to shapes, the registered mesh groups and a command log of every edit.
/// Every successful addition, move, node change and removal is written to the log. The data
/// mesh owns its sub-meshes and its log, neither the groups nor the criteria.
class KMESHDataMesh : public KMDataMeshHub {
 public:
  // The identifier can be changed later through set_dp_id, but the batch flag has no setter, so it
  // has to be right at construction.
  KMESHDataMesh(int id, bool batch);
  // Pointers handed out by get_command_wrapper, MeshElements and get_submeshes end with the mesh.
  // Registered groups and criteria outlive it and have to be released by whoever created them.
  ~KMESHDataMesh() override;

  int get_dp_id() const { return myPersistentId; }
  /// Changes the identifier only while the mesh has no nodes.
  void set_dp_id(int id);
  bool is_batch_mode() const { return myBatch; }
  // The log still belongs to the mesh, so a caller may read it but must not delete it.
  KMESHDataCommandWrapper* get_command_wrapper() const { return myCommands; }
  void clear_commands();

  /// Sets the main shape and numbers its sub-shapes (entries already numbered keep their
  /// index). A null shape detaches the geometry: criteria, sub-meshes and the index go, shape
  /// groups leave the group set, and every node and element is unbound from its sub-shape;
  /// nodes, elements and the log stay.
  void mesh_shape(const TopoDS_Shape& shape);
  // Returned by value, which is cheap: a TopoDS_Shape is a light handle, and the copy shares the
  // underlying geometry. The result is a null shape while no geometry is attached, so test IsNull
  // before exploring it.
  TopoDS_Shape mesh_shape() const { return myShape; }
  // Looks the shape up in the numbering, where orientation does not count: a face and its reversed
  // copy give the same index. Valid indices start at 1, which leaves 0 free to mean a shape that
  // is not numbered.
  int get_index_by_shape(const TopoDS_Shape& shape) const;
  /// The shape of that index, or a null shape.
  const TopoDS_Shape& get_shape_by_index(int index) const;
  // Indices run from 1 up to and including this value, so a loop over the shapes is written i = 1;
  // i <= n. With 12 entries, index 12 is valid and index 0 is not.
  int get_number_of_shapes() const { return myIndexToShape.Extent(); }
  bool is_identical_subshape(const TopoDS_Shape& shape) const;

  /// The sub-mesh of `index`, made when missing.
  KMESHDataSubmesh* new_submesh(int index);
  // A lookup only: being const, it cannot add an entry to the sub-mesh table, unlike new_submesh.
  // Use it where asking about an index must not create an empty sub-mesh as a side effect.
  KMESHDataSubmesh* MeshElements(int index) const;
  // The same lookup starting from a shape. It too cannot create anything, which is the difference
  // from getSubmesh.
  KMESHDataSubmesh* MeshElements(const TopoDS_Shape& shape) const;
  /// Null for a null shape, otherwise new_submesh of the shape's index (0 when not indexed).
  KMESHDataSubmesh* getSubmesh(const TopoDS_Shape& shape);
  bool has_elements_of_shape(const TopoDS_Shape& shape) const;
  // The indices are copied into a new list, so a caller can walk them while sub-meshes are being
  // created or dropped. The reference from get_submeshes gives no such protection.
  std::list<int> get_submesh_indices() const;
  /// A compound sub-mesh for a group of sub-shapes; its index (negative for TopAbs_SHAPE), or 0
  /// for a shape that is not related to the main shape.
  int add_mixed_submesh(const TopoDS_Shape& shape, TopAbs_ShapeEnum type);
  // A live view in ascending key order, so the negative indices of compound sub-meshes come before
  // the sub-shape ones: keys 5, -1 and 2 are visited as -1, 2, 5. The map cannot be altered
  // through this reference, but the sub-meshes it points to can. Erasing an entry invalidates
  // iterators that stand on it.
  const std::map<int, KMESHDataSubmesh*>& get_submeshes() const { return mySubMeshes; }

  // The index forms take a number from get_index_by_shape. An int says nothing about the kind of
  // shape behind it, so the compiler cannot notice the index of a face passed here; matching index
  // and method is up to the caller.
  void set_node_to_vertex(const KMDataMeshNode* node, int index);
  // u is the node's parameter on the edge's curve, not a length or a fraction of the edge: on an
  // edge whose curve runs from 2 to 6, the parametric middle is u = 4.
  void set_node_to_edge(const KMDataMeshNode* node, int index, double u);
  // u and v are the node's parameters on the face's surface, in the surface's own parameter range.
  // The 3D coordinates of the node are separate data and are changed through move_node.
  void set_node_to_face(const KMDataMeshNode* node, int index, double u, double v);
  // A node inside a volume needs no parameters, since its coordinates already say where it is.
  void set_node_to_volume(const KMDataMeshNode* node, int index);
  // The shape forms take the exact TopoDS type, so a plain TopoDS_Shape does not compile here;
  // convert it first, for example with TopoDS::Vertex. This gives the check on the kind of shape
  // that the index forms lack.
  void set_node_to_vertex(const KMDataMeshNode* node, const TopoDS_Vertex& v);
  void set_node_to_edge(const KMDataMeshNode* node, const TopoDS_Edge& e, double u);
  void set_node_to_face(const KMDataMeshNode* node, const TopoDS_Face& f, double u, double v);
  void set_node_to_volume(const KMDataMeshNode* node, const TopoDS_Solid& s);
  // A separate overload is needed because a shell is not a TopoDS_Solid, and neither type converts
  // to the other.
  void set_node_to_volume(const KMDataMeshNode* node, const TopoDS_Shell& s);
  void set_elem_to_shape(const KMDataMeshElem* elem, int index);
  void set_elem_to_shape(const KMDataMeshElem* elem, const TopoDS_Shape& shape, int tag = -1);
  bool add(const KMDataMeshElem* elem, KMESHDataSubmesh* submesh, int tag = -1);
  void remove_node_from_shape(const KMDataMeshNode* node);
  void remove_elem_from_shape(const KMDataMeshElem* elem, const TopoDS_Shape& shape);

  // The mesh keeps the bare pointer, so the criterion has to stay alive until it is detached with
  // delete_criterion or the geometry is dropped. Attaching to a shape also covers its reversed
  // copy, because orientation is not part of the key.
  bool add_criterion(const TopoDS_Shape& shape, const KMESHDataCriterion* criterion);
  bool delete_criterion(const TopoDS_Shape& shape, const KMESHDataCriterion* criterion);
  // The list comes back by reference, so later changes to the shape's criteria can show through
  // it. Copy it before a loop that calls delete_criterion on the same shape, because erasing a
  // list element invalidates the iterator standing on it.
  const std::list<const KMESHDataCriterion*>& get_criterion(const TopoDS_Shape& shape) const;
  bool has_criterion(const TopoDS_Shape& shape) const;
  // The table leads from shapes to criteria and has no reverse index, so the answer means
  // searching the lists of the shapes. Worth asking before a criterion is destroyed, as the mesh
  // holds only its address.
  bool is_criterion_used(const KMESHDataCriterion* criterion) const;

  // The set holds each address once, so registering the same group again changes nothing. The
  // group must be taken out with remove_group before it is destroyed, or the set keeps a dangling
  // pointer.
  void add_group(KMESHDataGroupBase* group) { myGroups.insert(group); }
  // Only the registration ends; the group object is not deleted. A group that was never registered
  // is ignored.
  void remove_group(KMESHDataGroupBase* group) { myGroups.erase(group); }
  // The set is ordered by address, so the visiting order can differ from run to run. Sort by
  // something stable where output has to be reproducible.
  const std::set<KMESHDataGroupBase*>& get_groups() const { return myGroups; }
  // Overload resolution picks this version on a non-const mesh even for plain reading. In a loop
  // that removes groups, step past an element before erasing it, since erasing invalidates its
  // iterator.
  std::set<KMESHDataGroupBase*>& get_groups() { return myGroups; }

  // Logged edits.
  using KMDataMeshHub::add_ball_and_id;
  using KMDataMeshHub::add_edge;
  using KMDataMeshHub::add_edge_and_id;
  using KMDataMeshHub::add_face;
  using KMDataMeshHub::add_face_and_id;
  using KMDataMeshHub::add_volume;
  using KMDataMeshHub::add_volume_and_id;
  // nodeIds is one flat run cut into pieces of nodesPerElement, with one piece for each entry of
  // ids. For triangles with ids {7, 8} it holds six node ids: the first three belong to element 7,
  // the last three to element 8. The spans own nothing, so the arrays behind them must live
  // through the call.
  bool add_elements_in_bulk(KMDataElemType kind, int nodesPerElement, std::span<const int> nodeIds,
                            std::span<const int> ids) override;
  // No using-declaration restores other add_node_and_id or add_node overloads of the base, so
  // through this class only the ones declared here can be called.
  KMDataMeshNode* add_node_and_id(double x, double y, double z, int id) override;
  KMDataMeshNode* add_node(double x, double y, double z) override;
  // In the integer forms the last argument is the new element's id and the argument count picks
  // the overload. add_edge_and_id(4, 5, 9) makes edge 9 on nodes 4 and 5, while add_edge_and_id(4,
  // 5, 6, 9) makes a three-node edge with the same id.
  KMDataEdge* add_edge_and_id(int n1, int n2, int id) override;
  KMDataEdge* add_edge_and_id(const KMDataMeshNode* n1, const KMDataMeshNode* n2, int id) override;
  KMDataEdge* add_edge(const KMDataMeshNode* n1, const KMDataMeshNode* n2) override;
  KMDataEdge* add_edge_and_id(int n1, int n2, int n3, int id) override;
  KMDataEdge* add_edge_and_id(const KMDataMeshNode* n1, const KMDataMeshNode* n2,
                              const KMDataMeshNode* n3, int id) override;
  KMDataEdge* add_edge(const KMDataMeshNode* n1, const KMDataMeshNode* n2,
                       const KMDataMeshNode* n3) override;
  // Four integers mean a triangle and its id: add_face_and_id(1, 2, 3, 4) is face 4 on nodes 1, 2,
  // 3, not a quadrangle. Leaving out the id of a quadrangle therefore still compiles and builds
  // something else.
  KMDataFace* add_face_and_id(int n1, int n2, int n3, int id) override;
  KMDataFace* add_face_and_id(const KMDataMeshNode* n1, const KMDataMeshNode* n2,
                              const KMDataMeshNode* n3, int id) override;
  KMDataFace* add_face(const KMDataMeshNode* n1, const KMDataMeshNode* n2,
                       const KMDataMeshNode* n3) override;
  KMDataFace* add_face_and_id(int n1, int n2, int n3, int n4, int id) override;
  KMDataFace* add_face_and_id(const KMDataMeshNode* n1, const KMDataMeshNode* n2,
                              const KMDataMeshNode* n3, const KMDataMeshNode* n4, int id) override;
  KMDataFace* add_face(const KMDataMeshNode* n1, const KMDataMeshNode* n2, const KMDataMeshNode* n3,
                       const KMDataMeshNode* n4) override;
  // Six nodes here mean a triangle with mid-edge nodes, not a hexagon; a six-sided polygon goes
  // through add_poly_face.
  KMDataFace* add_face_and_id(int n1, int n2, int n3, int n4, int n5, int n6, int id) override;
  KMDataFace* add_face_and_id(const KMDataMeshNode* n1, const KMDataMeshNode* n2,
                              const KMDataMeshNode* n3, const KMDataMeshNode* n4,
                              const KMDataMeshNode* n5, const KMDataMeshNode* n6, int id) override;
  KMDataFace* add_face(const KMDataMeshNode* n1, const KMDataMeshNode* n2, const KMDataMeshNode* n3,
                       const KMDataMeshNode* n4, const KMDataMeshNode* n5,
                       const KMDataMeshNode* n6) override;
  KMDataFace* add_face_and_id(int n1, int n2, int n3, int n4, int n5, int n6, int n7, int n8,
                              int id) override;
  KMDataFace* add_face_and_id(const KMDataMeshNode* n1, const KMDataMeshNode* n2,
                              const KMDataMeshNode* n3, const KMDataMeshNode* n4,
                              const KMDataMeshNode* n5, const KMDataMeshNode* n6,
                              const KMDataMeshNode* n7, const KMDataMeshNode* n8, int id) override;
  KMDataFace* add_face(const KMDataMeshNode* n1, const KMDataMeshNode* n2, const KMDataMeshNode* n3,
                       const KMDataMeshNode* n4, const KMDataMeshNode* n5, const KMDataMeshNode* n6,
                       const KMDataMeshNode* n7, const KMDataMeshNode* n8) override;
  // Volumes follow the same pattern as edges and faces, and the node count alone selects the
  // shape: 4 is a tetrahedron, 5 a pyramid, 6 a prism, 8 a hexahedron. Five integers are thus a
  // tetrahedron plus id, six a pyramid plus id.
  KMDataVolume* add_volume_and_id(int n1, int n2, int n3, int n4, int id) override;
  KMDataVolume* add_volume_and_id(const KMDataMeshNode* n1, const KMDataMeshNode* n2,
                                  const KMDataMeshNode* n3, const KMDataMeshNode* n4,
                                  int id) override;
  KMDataVolume* add_volume(const KMDataMeshNode* n1, const KMDataMeshNode* n2,
                           const KMDataMeshNode* n3, const KMDataMeshNode* n4) override;
  KMDataVolume* add_volume_and_id(int n1, int n2, int n3, int n4, int n5, int id) override;
  KMDataVolume* add_volume_and_id(const KMDataMeshNode* n1, const KMDataMeshNode* n2,
                                  const KMDataMeshNode* n3, const KMDataMeshNode* n4,
                                  const KMDataMeshNode* n5, int id) override;
  KMDataVolume* add_volume(const KMDataMeshNode* n1, const KMDataMeshNode* n2,
                           const KMDataMeshNode* n3, const KMDataMeshNode* n4,
                           const KMDataMeshNode* n5) override;
  KMDataVolume* add_volume_and_id(int n1, int n2, int n3, int n4, int n5, int n6, int id) override;
  KMDataVolume* add_volume_and_id(const KMDataMeshNode* n1, const KMDataMeshNode* n2,
                                  const KMDataMeshNode* n3, const KMDataMeshNode* n4,
                                  const KMDataMeshNode* n5, const KMDataMeshNode* n6,
                                  int id) override;
  KMDataVolume* add_volume(const KMDataMeshNode* n1, const KMDataMeshNode* n2,
                           const KMDataMeshNode* n3, const KMDataMeshNode* n4,
                           const KMDataMeshNode* n5, const KMDataMeshNode* n6) override;
  KMDataVolume* add_volume_and_id(int n1, int n2, int n3, int n4, int n5, int n6, int n7, int n8,
                                  int id) override;
  KMDataVolume* add_volume_and_id(const KMDataMeshNode* n1, const KMDataMeshNode* n2,
                                  const KMDataMeshNode* n3, const KMDataMeshNode* n4,
                                  const KMDataMeshNode* n5, const KMDataMeshNode* n6,
                                  const KMDataMeshNode* n7, const KMDataMeshNode* n8,
                                  int id) override;
  KMDataVolume* add_volume(const KMDataMeshNode* n1, const KMDataMeshNode* n2,
                           const KMDataMeshNode* n3, const KMDataMeshNode* n4,
                           const KMDataMeshNode* n5, const KMDataMeshNode* n6,
                           const KMDataMeshNode* n7, const KMDataMeshNode* n8) override;
  // From ten nodes on the overloads are the quadratic kinds: 10 for the tetrahedron, 13 for the
  // pyramid, 15 for the prism and 20 for the hexahedron.
  KMDataVolume* add_volume_and_id(int n1, int n2, int n3, int n4, int n5, int n6, int n7, int n8,
                                  int n9, int n10, int id) override;
  KMDataVolume* add_volume_and_id(const KMDataMeshNode* n1, const KMDataMeshNode* n2,
                                  const KMDataMeshNode* n3, const KMDataMeshNode* n4,
                                  const KMDataMeshNode* n5, const KMDataMeshNode* n6,
                                  const KMDataMeshNode* n7, const KMDataMeshNode* n8,
                                  const KMDataMeshNode* n9, const KMDataMeshNode* n10,
                                  int id) override;
  KMDataVolume* add_volume(const KMDataMeshNode* n1, const KMDataMeshNode* n2,
                           const KMDataMeshNode* n3, const KMDataMeshNode* n4,
                           const KMDataMeshNode* n5, const KMDataMeshNode* n6,
                           const KMDataMeshNode* n7, const KMDataMeshNode* n8,
                           const KMDataMeshNode* n9, const KMDataMeshNode* n10) override;
  KMDataVolume* add_volume_and_id(int n1, int n2, int n3, int n4, int n5, int n6, int n7, int n8,
                                  int n9, int n10, int n11, int n12, int n13, int id) override;
  KMDataVolume* add_volume_and_id(const KMDataMeshNode* n1, const KMDataMeshNode* n2,
                                  const KMDataMeshNode* n3, const KMDataMeshNode* n4,
                                  const KMDataMeshNode* n5, const KMDataMeshNode* n6,
                                  const KMDataMeshNode* n7, const KMDataMeshNode* n8,
                                  const KMDataMeshNode* n9, const KMDataMeshNode* n10,
                                  const KMDataMeshNode* n11, const KMDataMeshNode* n12,
                                  const KMDataMeshNode* n13, int id) override;
  KMDataVolume* add_volume(const KMDataMeshNode* n1, const KMDataMeshNode* n2,
                           const KMDataMeshNode* n3, const KMDataMeshNode* n4,
                           const KMDataMeshNode* n5, const KMDataMeshNode* n6,
                           const KMDataMeshNode* n7, const KMDataMeshNode* n8,
                           const KMDataMeshNode* n9, const KMDataMeshNode* n10,
                           const KMDataMeshNode* n11, const KMDataMeshNode* n12,
                           const KMDataMeshNode* n13) override;
  KMDataVolume* add_volume_and_id(int n1, int n2, int n3, int n4, int n5, int n6, int n7, int n8,
                                  int n9, int n10, int n11, int n12, int n13, int n14, int n15,
                                  int id) override;
  KMDataVolume* add_volume_and_id(const KMDataMeshNode* n1, const KMDataMeshNode* n2,
                                  const KMDataMeshNode* n3, const KMDataMeshNode* n4,
                                  const KMDataMeshNode* n5, const KMDataMeshNode* n6,
                                  const KMDataMeshNode* n7, const KMDataMeshNode* n8,
                                  const KMDataMeshNode* n9, const KMDataMeshNode* n10,
                                  const KMDataMeshNode* n11, const KMDataMeshNode* n12,
                                  const KMDataMeshNode* n13, const KMDataMeshNode* n14,
                                  const KMDataMeshNode* n15, int id) override;
  KMDataVolume* add_volume(const KMDataMeshNode* n1, const KMDataMeshNode* n2,
                           const KMDataMeshNode* n3, const KMDataMeshNode* n4,
                           const KMDataMeshNode* n5, const KMDataMeshNode* n6,
                           const KMDataMeshNode* n7, const KMDataMeshNode* n8,
                           const KMDataMeshNode* n9, const KMDataMeshNode* n10,
                           const KMDataMeshNode* n11, const KMDataMeshNode* n12,
                           const KMDataMeshNode* n13, const KMDataMeshNode* n14,
                           const KMDataMeshNode* n15) override;
  KMDataVolume* add_volume_and_id(int n1, int n2, int n3, int n4, int n5, int n6, int n7, int n8,
                                  int n9, int n10, int n11, int n12, int n13, int n14, int n15,
                                  int n16, int n17, int n18, int n19, int n20, int id) override;
  KMDataVolume* add_volume_and_id(
      const KMDataMeshNode* n1, const KMDataMeshNode* n2, const KMDataMeshNode* n3,
      const KMDataMeshNode* n4, const KMDataMeshNode* n5, const KMDataMeshNode* n6,
      const KMDataMeshNode* n7, const KMDataMeshNode* n8, const KMDataMeshNode* n9,
      const KMDataMeshNode* n10, const KMDataMeshNode* n11, const KMDataMeshNode* n12,
      const KMDataMeshNode* n13, const KMDataMeshNode* n14, const KMDataMeshNode* n15,
      const KMDataMeshNode* n16, const KMDataMeshNode* n17, const KMDataMeshNode* n18,
      const KMDataMeshNode* n19, const KMDataMeshNode* n20, int id) override;
  KMDataVolume* add_volume(const KMDataMeshNode* n1, const KMDataMeshNode* n2,
                           const KMDataMeshNode* n3, const KMDataMeshNode* n4,
                           const KMDataMeshNode* n5, const KMDataMeshNode* n6,
                           const KMDataMeshNode* n7, const KMDataMeshNode* n8,
                           const KMDataMeshNode* n9, const KMDataMeshNode* n10,
                           const KMDataMeshNode* n11, const KMDataMeshNode* n12,
                           const KMDataMeshNode* n13, const KMDataMeshNode* n14,
                           const KMDataMeshNode* n15, const KMDataMeshNode* n16,
                           const KMDataMeshNode* n17, const KMDataMeshNode* n18,
                           const KMDataMeshNode* n19, const KMDataMeshNode* n20) override;
  // The 27-node hexahedron extends the 20-node one with nodes on the faces and in the centre. The
  // integer form takes 28 arguments, the last being the id.
  KMDataVolume* add_volume_and_id(int n1, int n2, int n3, int n4, int n5, int n6, int n7, int n8,
                                  int n9, int n10, int n11, int n12, int n13, int n14, int n15,
                                  int n16, int n17, int n18, int n19, int n20, int n21, int n22,
                                  int n23, int n24, int n25, int n26, int n27, int id) override;
  KMDataVolume* add_volume_and_id(
      const KMDataMeshNode* n1, const KMDataMeshNode* n2, const KMDataMeshNode* n3,
      const KMDataMeshNode* n4, const KMDataMeshNode* n5, const KMDataMeshNode* n6,
      const KMDataMeshNode* n7, const KMDataMeshNode* n8, const KMDataMeshNode* n9,
      const KMDataMeshNode* n10, const KMDataMeshNode* n11, const KMDataMeshNode* n12,
      const KMDataMeshNode* n13, const KMDataMeshNode* n14, const KMDataMeshNode* n15,
      const KMDataMeshNode* n16, const KMDataMeshNode* n17, const KMDataMeshNode* n18,
      const KMDataMeshNode* n19, const KMDataMeshNode* n20, const KMDataMeshNode* n21,
      const KMDataMeshNode* n22, const KMDataMeshNode* n23, const KMDataMeshNode* n24,
      const KMDataMeshNode* n25, const KMDataMeshNode* n26, const KMDataMeshNode* n27,
      int id) override;
  KMDataVolume* add_volume(
      const KMDataMeshNode* n1, const KMDataMeshNode* n2, const KMDataMeshNode* n3,
      const KMDataMeshNode* n4, const KMDataMeshNode* n5, const KMDataMeshNode* n6,
      const KMDataMeshNode* n7, const KMDataMeshNode* n8, const KMDataMeshNode* n9,
      const KMDataMeshNode* n10, const KMDataMeshNode* n11, const KMDataMeshNode* n12,
      const KMDataMeshNode* n13, const KMDataMeshNode* n14, const KMDataMeshNode* n15,
      const KMDataMeshNode* n16, const KMDataMeshNode* n17, const KMDataMeshNode* n18,
      const KMDataMeshNode* n19, const KMDataMeshNode* n20, const KMDataMeshNode* n21,
      const KMDataMeshNode* n22, const KMDataMeshNode* n23, const KMDataMeshNode* n24,
      const KMDataMeshNode* n25, const KMDataMeshNode* n26, const KMDataMeshNode* n27) override;
  // Only the form taking a node id is overridden here; other ball overloads come from the base
  // through the using-declaration.
  KMDataBall* add_ball_and_id(int nodeId, int id) override;
  /// Nine-node quadrangles are not held: null.
  virtual KMDataFace* add_face_and_id(int n1, int n2, int n3, int n4, int n12, int n23, int n34,
                                      int n41, int nCenter, int id);
  // Gives null like the id form above, so callers have to test the result. The add_face overload
  // without an id behaves differently and does build an element.
  virtual KMDataFace* add_face_and_id(const KMDataMeshNode* n1, const KMDataMeshNode* n2,
                                      const KMDataMeshNode* n3, const KMDataMeshNode* n4,
                                      const KMDataMeshNode* n12, const KMDataMeshNode* n23,
                                      const KMDataMeshNode* n34, const KMDataMeshNode* n41,
                                      const KMDataMeshNode* nCenter, int id);
  /// The eight-node quadrangle of the first eight nodes; the log names all nine.
  virtual KMDataFace* add_face(const KMDataMeshNode* n1, const KMDataMeshNode* n2,
                               const KMDataMeshNode* n3, const KMDataMeshNode* n4,
                               const KMDataMeshNode* n12, const KMDataMeshNode* n23,
                               const KMDataMeshNode* n34, const KMDataMeshNode* n41,
                               const KMDataMeshNode* nCenter);
  // Because the nodes travel in a vector, the id cannot be mistaken for a node as in the
  // fixed-size integer forms. The order of the vector is the order around the contour.
  KMDataFace* add_poly_face_and_id(const std::vector<int>& nodeIds, int id) override;
  KMDataFace* add_poly_face_and_id(const std::vector<const KMDataMeshNode*>& nodes,
                                   int id) override;
  KMDataFace* add_poly_face(const std::vector<const KMDataMeshNode*>& nodes) override;
  // nodeIds lists the nodes face after face, and quantities gives the number of nodes of each
  // face, so the quantities add up to the length of nodeIds. A tetrahedron written this way has
  // quantities {3, 3, 3, 3} and 12 node ids, each of its 4 nodes appearing once for each of the 3
  // faces it touches.
  KMDataVolume* add_poly_volume_and_id(const std::vector<int>& nodeIds,
                                       const std::vector<int>& quantities, int id) override;
  KMDataVolume* add_poly_volume_and_id(const std::vector<const KMDataMeshNode*>& nodes,
                                       const std::vector<int>& quantities, int id) override;
  KMDataVolume* add_poly_volume(const std::vector<const KMDataMeshNode*>& nodes,
                                const std::vector<int>& quantities) override;
  void move_node(const KMDataMeshNode* node, double x, double y, double z) override;
  // nodes must point to at least count entries, since a bare pointer carries no length.
  bool modify_elem_nodes(const KMDataMeshElem* elem, const KMDataMeshNode** nodes, int count);
  bool modify_polygon_nodes(const KMDataMeshElem* elem,
                            const std::vector<const KMDataMeshNode*>& nodes);
  // Nodes and quantities are replaced together because the quantities say where each face starts
  // in the node list; changing one alone would shift the face boundaries.
  bool modify_polyhedron_nodes(const KMDataMeshElem* elem,
                               const std::vector<const KMDataMeshNode*>& nodes,
                               const std::vector<int>& quantities);
  /// A data mesh never renumbers: nothing happens (false).
  bool renumber_all(bool nodes, int startId, int deltaId) override;

  /// Removes a node that no element uses (refused, false, when one does): logged, taken out of
  /// its sub-mesh and, with `fromGroups`, out of the standalone groups.
  bool RemoveFreeNode(const KMDataMeshNode* node, KMESHDataSubmesh* submesh, bool fromGroups);
  /// Removes an element that no other element is built on (a node: RemoveFreeNode); nothing
  /// in the seed modes.
  bool RemoveFreeElement(const KMDataMeshElem* elem, KMESHDataSubmesh* submesh, bool fromGroups);
  /// The storage's removal without dependants, with the sub-mesh and groups kept in step.
  bool RemoveFreeElement(const KMDataMeshElem* elem) override;
  using KMDataMeshHub::delete_element;
  /// Removes an element in general (a node: delete_node).
  bool delete_element(const KMDataMeshElem* elem);
  /// Removes a node with every element that uses it.
  bool delete_node(const KMDataMeshNode* node) override;
  /// Removes every node and element; sub-meshes and standalone groups are emptied and stay.
  void clear_mesh();

  /// The zero temperature written to FrontISTR meshes; the mesh object sets it.
  double temperature_zero = 0.0;

 protected:
  // Overrides a hook of the storage, so a removal that runs inside the base can still reach this
  // class. It is not reached from the base's own destructor, because by then this part of the
  // object is already gone.
  void element_removed(const KMDataMeshElem* elem) override;

 private:
  // Accepts nodes as well, since a node can be passed wherever an element is expected.
  void removeFromGroups(const KMDataMeshElem* elem);
  // Takes what the placements on vertex, edge, face and volume have in common: a sub-shape index
  // and a placement object that carries any parameters.
  void placeNode(const KMDataMeshNode* node, int index, const KMDataPlacementPtr& placement);

  // The lists do not stop the same pointer from being stored twice, so a check for duplicates has
  // to happen when adding. Find on an unbound key throws in NCollection_DataMap; test with IsBound
  // or use Seek first.
  NCollection_DataMap<TopoDS_Shape, std::list<const KMESHDataCriterion*>, KMESHData_Hasher>
      myShapeToCriteria;
  int myPersistentId;
  TopoDS_Shape myShape;
  // Keys are usually indices from myIndexToShape, but not always: compound sub-meshes can use
  // negative keys, and getSubmesh uses 0 for a shape that is not numbered. Erasing an entry does
  // not free the sub-mesh, so the owner has to delete it as well.
  std::map<int, KMESHDataSubmesh*> mySubMeshes;
  // New shapes are appended after the existing ones: with 12 entries, three more become 13 to 15.
  // Existing numbers must not shift, because mySubMeshes is keyed by them and callers may hold
  // them.
  TopTools_IndexedMapOfShape myIndexToShape;
  std::set<KMESHDataGroupBase*> myGroups;
  // Members are initialised in declaration order, so myBatch has no value yet when this one is
  // initialised; use the constructor's argument there instead.
  KMESHDataCommandWrapper* myCommands;
  bool myBatch;
};
