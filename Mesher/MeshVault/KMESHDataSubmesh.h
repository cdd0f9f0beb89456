#pragma once

#include <cstddef>
#include <set>
#include <vector>

#include "KMDataIterator.h"

class KMDataMeshElem;
class KMDataMeshNode;
class KMESHDataMesh;

typedef boost::shared_ptr<KMDataIterInterface<const class KMESHDataSubmesh*>>
    KMESHDataSubmeshIteratorPtr;

/// The nodes and elements of a data mesh that lie on one sub-shape (simple), or a set of child
/// sub-meshes standing for a group of sub-shapes (compound). Membership is recorded on both
/// sides: the sub-mesh keeps vectors, every member records the shape index of its sub-mesh as
/// its shape id and its slot in the vector. Removed members leave empty slots until the vector
/// empties or compactList() runs. The meshing layer derives its own sub-mesh from this one.
class KMESHDataSubmesh {
 public:
  KMESHDataSubmesh(KMESHDataMesh* mesh, int index);
  virtual ~KMESHDataSubmesh() = default;

  virtual bool is_complex_submesh() const { return !mySubMeshes.empty(); }
  /// Adds an element (a node goes to add_node) with its tag. Throws std::runtime_error when
  /// the element records another sub-mesh, or a slot here that does not hold it.
  virtual void add_element(const KMDataMeshElem* elem, int tag = -1);
  virtual bool delete_element(const KMDataMeshElem* elem, bool deleted);
  /// Adds a node. Throws std::runtime_error when the node records another sub-mesh, or a slot
  /// here that does not hold it.
  virtual void add_node(const KMDataMeshNode* node);
  virtual bool delete_node(const KMDataMeshNode* node, bool deleted);
  virtual const KMDataMeshElem* GetElement(std::size_t i) const;
  virtual const KMDataMeshNode* GetNode(std::size_t i) const;
  /// Live elements (a compound: the sum over its children).
  virtual int get_elements_count() const;
  /// A snapshot iterator over the elements (a compound: child by child).
  virtual KMDataElemIteratorPtr get_elements() const;
  /// Live nodes (a compound: the sum over its children).
  virtual int get_number_of_nodes() const;
  /// A snapshot iterator over all nodes.
  virtual KMDataNodeIteratorPtr get_volume_nodes() const;
  /// By the recorded slot; a compound asks its children.
  virtual bool contain_elem(const KMDataMeshElem* elem) const;
  virtual bool IsQuadratic() const;
  /// Empties both vectors, unbinding the members, and clears every child (the children stay
  /// attached). The members must still exist.
  virtual void clear();

  int get_length() const { return get_number_of_nodes() + get_elements_count(); }
  /// Removes the empty slots and renumbers the members' recorded slots.
  void compactList();
  int get_index() const { return myIndex; }
  KMESHDataMesh* get_mesh() const { return myMesh; }
  std::size_t get_node_slots() const { return myNodes.size(); }
  std::size_t get_element_slots() const { return myElements.size(); }
  /// Grows with every change of the members (additions, removals, clear, compaction); a
  /// compound adds those of its children.
  unsigned long long get_changes() const;

  void add_submesh(const KMESHDataSubmesh* child) { mySubMeshes.insert(child); }
  bool delete_submesh(const KMESHDataSubmesh* child) { return mySubMeshes.erase(child) != 0; }
  void clear_all_submeshes() { mySubMeshes.clear(); }
  bool has_submesh(const KMESHDataSubmesh* child) const { return mySubMeshes.count(child) != 0; }
  KMESHDataSubmeshIteratorPtr get_submesh_iter() const;

 private:
  void leaveSubmeshZero(const KMDataMeshElem* obj) const;

  KMESHDataMesh* myMesh;
  std::vector<const KMDataMeshElem*> myElements;
  std::vector<const KMDataMeshNode*> myNodes;
  int myUnusedNodes = 0;
  int myUnusedElements = 0;
  int myIndex;
  std::set<const KMESHDataSubmesh*> mySubMeshes;
  unsigned long long myChanges = 0;
};
