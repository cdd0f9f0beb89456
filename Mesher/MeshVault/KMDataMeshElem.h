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
  ~KMDataMeshElem() override;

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
  bool hasVolSurfPair() const {
    return (myFlags & kHasExtra) && extra()->pairedVolume != 0 && extra()->pairedFace != 0;
  }
  void setPrimary(bool primary) { setFlag(kPrimary, primary); }
  bool isPrimary() const { return myFlags & kPrimary; }

  long get_id() const { return myID; }
  void set_id(long id) { myID = std::int32_t(id); }
  int get_shape_id() const { return (myFlags & kHasBinding) ? binding()->shapeId : 0; }
  void set_shape_id(int id) const;
  int get_id_in_shape() const { return (myFlags & kHasBinding) ? binding()->idInShape : -1; }
  void set_id_in_shape(int index) const;
  int get_component_id() const { return (myFlags & kHasExtra) ? extra()->componentId : -1; }
  void set_component_id(int id) const;
  int get_shape_tag() const { return (myFlags & kHasExtra) ? extra()->shapeTag : -1; }
  void set_shape_tag(int tag) const;
  int get_elem_group() const { return (myFlags & kHasExtra) ? extra()->elemGroup : 0; }
  void set_elem_group(int group) const;
  std::uint64_t get_paired_volume() const {
    return (myFlags & kHasExtra) ? extra()->pairedVolume : 0;
  }
  void set_paired_volume(std::uint64_t id) const;
  unsigned short get_paired_face() const { return (myFlags & kHasExtra) ? extra()->pairedFace : 0; }
  void set_paired_face(unsigned short face) const;
  int get_processor_id() const { return (myFlags & kHasExtra) ? extra()->processorId : -1; }
  void set_processor_id(int id) const;
  int get_subdomain_id() const { return (myFlags & kHasExtra) ? extra()->subdomainId : -1; }
  void set_subdomain_id(int id) const;

 protected:
  // Copies carry the identifier and every bookkeeping field (into side slots of their own).
  KMDataMeshElem(const KMDataMeshElem& other);
  KMDataMeshElem& operator=(const KMDataMeshElem& other);

  /// Bits of myFlags; the node class has a side slot of its own.
  static constexpr std::uint8_t kPrimary = 1, kHasBinding = 2, kHasExtra = 4, kNodeBit = 8;
  bool hasFlag(std::uint8_t bit) const { return myFlags & bit; }
  void setFlag(std::uint8_t bit, bool on) const {
    myFlags = on ? std::uint8_t(myFlags | bit) : std::uint8_t(myFlags & ~bit);
  }

 private:
  // The sub-mesh binding that meshed elements get, and the bookkeeping that readers, surface
  // extraction and solver-mesh assembly give some elements, live in side slots of the element
  // pool, taken when an element first sets a value other than the default: most elements of
  // most meshes carry neither, and the record stays a pointer, an identifier and a flag byte.
  struct Binding {
    int shapeId;    ///< sub-shape index, 0 = none
    int idInShape;  ///< slot in the sub-mesh, -1 = none
  };
  struct Extra {
    std::uint64_t pairedVolume;  ///< volume this face was made from, 0 = none
    int componentId;             ///< part the element belongs to, -1 = none
    int shapeTag;                ///< tag given when bound to a sub-mesh, -1 = none
    int elemGroup;               ///< kvMsh::eCalculixElemGroup, 0 = not set
    int processorId;             ///< processor number, -1 = not set
    int subdomainId;             ///< subdomain number, -1 = not set
    unsigned short pairedFace;   ///< local face in the paired volume (from 1), 0 = none
  };
  static_assert(sizeof(Binding) <= KMDataElementPool::side_slot_bytes(KMDataElementPool::SideBinding));
  static_assert(sizeof(Extra) <= KMDataElementPool::side_slot_bytes(KMDataElementPool::SideExtra));

  const Binding* binding() const {
    return static_cast<const Binding*>(
        KMDataElementPool::side_find(this, KMDataElementPool::SideBinding));
  }
  const Extra* extra() const {
    return static_cast<const Extra*>(
        KMDataElementPool::side_find(this, KMDataElementPool::SideExtra));
  }
  /// The slot, taken (with default values) when the element has none yet.
  Binding* takeBinding() const;
  Extra* takeExtra() const;
  /// Gives the slots back once every value in them is the default again.
  void dropBindingIfDefault() const;
  void dropExtraIfDefault() const;
  /// Gives up both slots (values back to their defaults).
  void releaseSlots() const;
  void copyFields(const KMDataMeshElem& other);

  std::int32_t myID;  ///< identifiers are 32-bit; -1 = not bound
  // Written through const element pointers (the storage hands out const elements), hence
  // mutable; one byte for all bits, so two threads must not change the fields of one element
  // at the same time. The bytes after it are free for the element classes' own small counts.
  mutable std::uint8_t myFlags = 0;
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
