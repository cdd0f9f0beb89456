#pragma once

#include <cstdint>
#include <iosfwd>
#include <vector>

#include "KMDataElementPool.h"
#include "KMDataIterator.h"
#include "KMDataMeshObject.h"
#include "KMDataStdIterator.h"
#include "KMDataTypes.h"

class KMDataMeshNode;

/// Base of every entity of the mesh data structure: nodes, 0D elements, edges, faces, volumes
/// and balls. An element does not own its nodes; the mesh storage owns all of them. Made by an
/// element class it carries the identifier -1 until a storage binds it.
class KMDataMeshElem : public KMDataMeshObject {
 public:
  explicit KMDataMeshElem(long id = -1);
  /// The 16-bit argument is not used.
  KMDataMeshElem(long id, short, int shapeId);
  ~KMDataMeshElem() override = default;

  // Nodes and elements come from the element pool (exact sizes, no per-object overhead).
  static void* operator new(std::size_t size) { return KMDataElementPool::allocate(size); }
  static void operator delete(void* p, std::size_t size) noexcept {
    KMDataElementPool::release(p, size);
  }

  /// This element once when `type` is its own type; nothing for any other type.
  virtual KMDataElemIteratorPtr get_element_iterator(KMDataElemType type) const;
  /// overlapped_nodes_iter() viewed as elements.
  virtual KMDataElemIteratorPtr get_overlapped_nodes_elem_iter() const;
  /// The node sequence get_element_iterator(KMDataElem_Node) viewed as nodes.
  virtual KMDataNodeIteratorPtr get_nodes_iter() const;
  /// The nodes in boundary (interlaced) order; the stored order unless overridden.
  virtual KMDataNodeIteratorPtr overlapped_nodes_iter() const;
  virtual int get_number_of_nodes() const;
  virtual int get_number_of_edges() const;
  virtual int get_number_of_faces() const;
  virtual KMDataElemType get_element_type() const = 0;
  virtual KMDataEntityType GetEntityType() const = 0;
  virtual KMDataGeometryType GetGeomType() const = 0;
  virtual bool is_polyhedron() const { return false; }
  virtual bool is_quadratic_element() const { return false; }
  virtual bool is_middle_node(const KMDataMeshNode*) const { return false; }
  /// The number of nodes; for a quadratic element the number of nodes minus the edges.
  virtual int get_corner_nodes_count() const;
  /// The i-th node (from 0), null outside 0..nodes-1.
  virtual const KMDataMeshNode* get_mesh_node(int i) const;
  virtual bool is_index_valid(int i) const;
  /// The node's position in node order, -1 when the element does not use it.
  virtual int get_mesh_node_index(const KMDataMeshNode* node) const;
  /// The sides (faces) of the element as lists of corner-node identifiers; empty here.
  virtual std::vector<std::vector<unsigned>> getSubmeshCornerNodes() const;
  virtual double getArea() const = 0;
  /// Per-node weights that spread a unit load over the element's nodes.
  virtual std::vector<double> GetEquivalentForcesFromFaceName() const = 0;
  /// The consistent nodal load vector M * values (one value per node in node order), M being
  /// the element's mass matrix for a unit length, a unit area or a tetrahedron of volume 1/6.
  /// Empty for other kinds and when fewer values than nodes are given; `ids` is not used.
  virtual std::vector<double> GetEquivalentForces(std::vector<unsigned>& ids,
                                                  std::vector<double>& values) const;
  /// Identifier `id`, shape id `shapeId`, every other field back to its initial value.
  virtual void initialize(long id, short, int shapeId);
  virtual void output_stream(std::ostream& os) const;

  KMDataElemIteratorPtr get_nodes_iterator() const { return get_element_iterator(KMDataElem_Node); }
  /// The element's first node; with a default KMDataStdIterator the range of its nodes in
  /// stored order.
  KMDataStdIterator get_start_nodes() const;
  KMDataElemIteratorPtr get_edges_iterator() const { return get_element_iterator(KMDataElem_Edge); }
  KMDataElemIteratorPtr get_faces_iterator() const { return get_element_iterator(KMDataElem_Face); }

  /// Stores the i-th node and its identifier when there is one; always true.
  bool get_node_data_by_index(unsigned i, unsigned& id, KMDataMeshNode** node) const;
  bool get_node_data_by_index(unsigned i, unsigned& id, const KMDataMeshNode** node) const;
  /// Clears `ids` and appends the node identifiers in node order.
  void getConnectivity(int, std::vector<unsigned>& ids) const;
  /// The identifiers of the corner nodes (null nodes skipped).
  std::vector<unsigned> getCornerNodeIds() const;
  bool hasVolSurfPair() const { return myPairedVolume != 0 && myPairedFace != 0; }
  void setPrimary(bool primary) { myIsPrimary = primary; }
  bool isPrimary() const { return myIsPrimary; }

  long get_id() const { return myID; }
  void set_id(long id) { myID = std::int32_t(id); }
  int get_shape_id() const { return myShapeId; }
  void set_shape_id(int id) const { myShapeId = id; }
  int get_id_in_shape() const { return myIdInShape; }
  void set_id_in_shape(int index) const { myIdInShape = index; }
  int get_component_id() const { return myComponentId; }
  void set_component_id(int id) const { myComponentId = id; }
  int get_shape_tag() const { return myShapeTag; }
  void set_shape_tag(int tag) const { myShapeTag = tag; }
  int get_elem_group() const { return myElemGroup; }
  void set_elem_group(int group) const { myElemGroup = group; }
  std::uint64_t get_paired_volume() const { return myPairedVolume; }
  void set_paired_volume(std::uint64_t id) const { myPairedVolume = id; }
  unsigned short get_paired_face() const { return myPairedFace; }
  void set_paired_face(unsigned short face) const { myPairedFace = face; }
  int get_processor_id() const { return myProcessorId; }
  void set_processor_id(int id) const { myProcessorId = id; }
  int get_subdomain_id() const { return mySubdomainId; }
  void set_subdomain_id(int id) const { mySubdomainId = id; }

 private:
  void resetFields();

  // The bookkeeping fields are written by sub-meshes, assembly builders and readers through
  // const element pointers (the storage hands out const elements), hence mutable.
  // Ordered so that the record has no holes and ends on a free 32-bit slot, which the
  // element classes fill with their own count (node and element records stay 8 bytes smaller).
  mutable std::uint64_t myPairedVolume;  ///< volume this face was made from, 0 = none
  std::int32_t myID;                     ///< identifiers are 32-bit; -1 = not bound
  mutable int myShapeId;                 ///< sub-shape index, 0 = none
  mutable int myIdInShape;               ///< slot in the sub-mesh, -1 = none
  mutable int myComponentId;             ///< part the element belongs to, -1 = none
  mutable int myShapeTag;                ///< tag given when bound to a sub-mesh
  mutable int myElemGroup;               ///< kvMsh::eCalculixElemGroup, 0 = not set
  mutable int myProcessorId;             ///< processor number, -1 = not set
  mutable int mySubdomainId;             ///< subdomain number, -1 = not set
  mutable unsigned short myPairedFace;   ///< local face in the paired volume (from 1), 0 = none
  mutable bool myIsPrimary;              ///< belongs to a region of an assembled solver mesh
};

/// Prints the element through its output_stream.
std::ostream& operator<<(std::ostream& os, const KMDataMeshElem* elem);
/// False when the element types differ; edges by their edge order, others by identifier.
bool operator<(const KMDataMeshElem& a, const KMDataMeshElem& b);

namespace KMData {

/// Yields one element once.
class SingleElemIterator : public KMDataElemIterator {
 public:
  explicit SingleElemIterator(const KMDataMeshElem* e) : myElem(e) {}
  bool more() override { return myElem != nullptr; }
  const KMDataMeshElem* next() override {
    const KMDataMeshElem* e = myElem;
    myElem = nullptr;
    return e;
  }

 private:
  const KMDataMeshElem* myElem;
};

KMDataElemIteratorPtr emptyElemIterator();

/// Iterator over an array of node pointers, viewed as elements.
KMDataElemIteratorPtr nodeArrayElemIterator(const KMDataMeshNode* const* begin,
                                            const KMDataMeshNode* const* end);
/// Iterator over an array of node pointers.
KMDataNodeIteratorPtr nodeArrayIterator(const KMDataMeshNode* const* begin,
                                        const KMDataMeshNode* const* end);

}  // namespace KMData
