#pragma once

#include <NCollection_Map.hxx>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <list>
#include <map>
#include <memory>
#include <set>
#include <span>
#include <vector>

#include "KMDataMeshElemIDGen.h"
#include "KMDataMeshInfo.h"
#include "KMDataMeshObject.h"
#include "KMDataPoolAllocator.h"

class KMDataMeshElem;
class KMDataMeshNode;

/// Hashes the storage's sets by address over 16-byte units: elements that follow each other in
/// their pool fall into neighbouring buckets, so filling a set and walking it both go through
/// memory in order rather than at random.
struct KMDataAddressHasher {
  static int HashCode(const void* p, int upper) {
    return int((reinterpret_cast<std::uintptr_t>(p) >> 4) % std::uintptr_t(upper)) + 1;
  }
  static bool IsEqual(const void* a, const void* b) { return a == b; }
};
class KMDataMeshElem0D;
class KMDataEdge;
class KMDataFace;
class KMDataVolume;
class KMDataBall;
class KMDataFaceByNodes;
class KMDataFaceQuadByNodes;
class KMDataFacePolyByNodes;
class KMDataVolumePolyByNodes;

/// One mesh: it owns every node and element of it, numbers them through two identifier
/// generators (nodes, and all other elements), keeps a tally per element shape, answers
/// look-ups by identifier and by nodes, hands out iterators per kind and removes elements
/// with what their removal implies. A child storage (made by add_submesh) shares its parent's
/// generators, so parent and children draw from one node and one element identifier space.
///
/// A top-level storage finds its nodes and elements through the identifier tables alone (an
/// element is held when the table gives it for its identifier and no child holds it), so it
/// keeps no set per kind: only the edges and faces that the seed modes make without an
/// identifier are kept in a set of their own. A child storage keeps a set per kind.
///
/// Adders return the new element or null; a null result leaves the storage as it was (a drawn
/// identifier may be skipped, see the adders). Identifiers are positive 32-bit numbers.
class KMDataMeshHub : public KMDataMeshObject {
 public:
  KMDataMeshHub();
  explicit KMDataMeshHub(KMDataMeshHub* parent);
  ~KMDataMeshHub() override;
  KMDataMeshHub(const KMDataMeshHub&) = delete;
  KMDataMeshHub& operator=(const KMDataMeshHub&) = delete;

  // Iterators. The flag is not used. In a top-level storage nodes and elements come by
  // ascending identifier (then those far beyond the others, in no order), and an element or
  // node may be removed while an iterator runs; in a child storage they come in the order of
  // its sets.
  virtual KMDataNodeIteratorPtr get_nodes_iterator(bool = false) const;
  virtual KMDataEdgeIteratorPtr get_edges_iterator(bool = false) const;
  virtual KMDataFaceIteratorPtr get_faces_iterator(bool = false) const;
  virtual KMDataVolumeIteratorPtr get_volumes_iterator(bool = false) const;
  virtual KMData0DIteratorPtr get_elem0d_iterator(bool = false) const;
  virtual KMDataBallIteratorPtr get_ball_iterator(bool = false) const;
  /// Every bound element (edges, faces, volumes, 0D elements, balls), whatever `type` is.
  virtual KMDataElemIteratorPtr get_element_iterator(KMDataElemType type = KMDataElem_All) const;

  /// Makes room in the identifier tables (a child's sets, and in a bulk build the list of
  /// elements to be listed on their nodes) for that many more nodes and elements, so that a
  /// reader that knows its counts fills them without growing them. Counts below 1 and room
  /// already there change nothing.
  void reserve(long long nodes, long long edges, long long faces, long long volumes);

  /// A bulk build, for readers that add a whole mesh at once: from begin_bulk to end_bulk the
  /// elements added are bound and counted but not yet listed on their nodes; end_bulk lists
  /// them all, each node's new entries in one array of the exact size, in the order of adding:
  /// the lists are those that adding one by one gives. Meanwhile look-ups by nodes do not see
  /// the new elements; a removal or a change of nodes lists them first. Calls nest; the seed
  /// modes and child storages list every element at once.
  void begin_bulk() { ++myBulkDepth; }
  void end_bulk();
  bool in_bulk() const { return myBulkDepth > 0; }
  /// A bulk build over a scope: finish() ends it (and may throw, as adding may); leaving the
  /// scope without finish() ends it too.
  class BulkBuild {
   public:
    explicit BulkBuild(KMDataMeshHub& mesh) : myMesh(&mesh) { mesh.begin_bulk(); }
    ~BulkBuild();
    BulkBuild(const BulkBuild&) = delete;
    BulkBuild& operator=(const BulkBuild&) = delete;
    void finish();

   private:
    KMDataMeshHub* myMesh;
  };

  /// Adds many elements of one kind at once in a bulk build of a top-level storage without
  /// seed modes: faces of 3, 4, 6 or 8 nodes or volumes of 4, 5, 6, 8, 10, 13, 15, 20 or 27
  /// nodes, `nodesPerElement` node identifiers each in `nodeIds` (in the mesh's order) and
  /// their identifiers in `ids` (ascending). The records are made and bound on several threads;
  /// the result (identifiers, nodes, inverse lists, iteration, tallies) is that of adding them
  /// one by one in the given order. Every check comes first: false, with nothing added, when
  /// they cannot all be added so (outside such a build, a kind or count it does not take, a
  /// node missing, an identifier taken, not ascending or far beyond the others): the caller
  /// then adds them one by one. Throws std::bad_alloc with nothing added.
  virtual bool add_elements_in_bulk(KMDataElemType kind, int nodesPerElement, std::span<const int> nodeIds,
                                    std::span<const int> ids);

  virtual KMDataMeshNode* add_node_and_id(double x, double y, double z, int id);
  virtual KMDataMeshNode* add_node(double x, double y, double z);

  virtual KMDataEdge* add_edge_and_id(int n1, int n2, int id);
  virtual KMDataEdge* add_edge_and_id(const KMDataMeshNode* n1, const KMDataMeshNode* n2, int id);
  virtual KMDataEdge* add_edge(const KMDataMeshNode* n1, const KMDataMeshNode* n2);
  virtual KMDataEdge* add_edge_and_id(int n1, int n2, int n12, int id);
  virtual KMDataEdge* add_edge_and_id(const KMDataMeshNode* n1, const KMDataMeshNode* n2,
                                      const KMDataMeshNode* n12, int id);
  virtual KMDataEdge* add_edge(const KMDataMeshNode* n1, const KMDataMeshNode* n2,
                               const KMDataMeshNode* n12);

  virtual KMDataBall* add_ball_and_id(int nodeId, int id);
  virtual KMDataBall* add_ball_and_id(const KMDataMeshNode* node, int id);

  virtual KMDataFace* add_face_and_id(int n1, int n2, int n3, int id);
  virtual KMDataFace* add_face_and_id(const KMDataMeshNode* n1, const KMDataMeshNode* n2,
                                      const KMDataMeshNode* n3, int id);
  virtual KMDataFace* add_face(const KMDataMeshNode* n1, const KMDataMeshNode* n2,
                               const KMDataMeshNode* n3);
  virtual KMDataFace* add_face_and_id(int n1, int n2, int n3, int n4, int id);
  virtual KMDataFace* add_face_and_id(const KMDataMeshNode* n1, const KMDataMeshNode* n2,
                                      const KMDataMeshNode* n3, const KMDataMeshNode* n4, int id);
  virtual KMDataFace* add_face(const KMDataMeshNode* n1, const KMDataMeshNode* n2,
                               const KMDataMeshNode* n3, const KMDataMeshNode* n4);

  virtual KMDataFace* add_face_and_id(const KMDataEdge* e1, const KMDataEdge* e2,
                                      const KMDataEdge* e3, int id);
  virtual KMDataFace* add_face(const KMDataEdge* e1, const KMDataEdge* e2, const KMDataEdge* e3);
  virtual KMDataFace* add_face_and_id(const KMDataEdge* e1, const KMDataEdge* e2,
                                      const KMDataEdge* e3, const KMDataEdge* e4, int id);
  virtual KMDataFace* add_face(const KMDataEdge* e1, const KMDataEdge* e2, const KMDataEdge* e3,
                               const KMDataEdge* e4);

  virtual KMDataFace* add_face_and_id(int n1, int n2, int n3, int n12, int n23, int n31, int id);
  virtual KMDataFace* add_face_and_id(const KMDataMeshNode* n1, const KMDataMeshNode* n2,
                                      const KMDataMeshNode* n3, const KMDataMeshNode* n12,
                                      const KMDataMeshNode* n23, const KMDataMeshNode* n31, int id);
  virtual KMDataFace* add_face(const KMDataMeshNode* n1, const KMDataMeshNode* n2,
                               const KMDataMeshNode* n3, const KMDataMeshNode* n12,
                               const KMDataMeshNode* n23, const KMDataMeshNode* n31);
  virtual KMDataFace* add_face_and_id(int n1, int n2, int n3, int n4, int n12, int n23, int n34,
                                      int n41, int id);
  virtual KMDataFace* add_face_and_id(const KMDataMeshNode* n1, const KMDataMeshNode* n2,
                                      const KMDataMeshNode* n3, const KMDataMeshNode* n4,
                                      const KMDataMeshNode* n12, const KMDataMeshNode* n23,
                                      const KMDataMeshNode* n34, const KMDataMeshNode* n41, int id);
  virtual KMDataFace* add_face(const KMDataMeshNode* n1, const KMDataMeshNode* n2,
                               const KMDataMeshNode* n3, const KMDataMeshNode* n4,
                               const KMDataMeshNode* n12, const KMDataMeshNode* n23,
                               const KMDataMeshNode* n34, const KMDataMeshNode* n41);

  virtual KMDataVolume* add_volume_and_id(int n1, int n2, int n3, int n4, int id);
  virtual KMDataVolume* add_volume_and_id(const KMDataMeshNode* n1, const KMDataMeshNode* n2,
                                          const KMDataMeshNode* n3, const KMDataMeshNode* n4,
                                          int id);
  virtual KMDataVolume* add_volume(const KMDataMeshNode* n1, const KMDataMeshNode* n2,
                                   const KMDataMeshNode* n3, const KMDataMeshNode* n4);
  virtual KMDataVolume* add_volume_and_id(int n1, int n2, int n3, int n4, int n5, int id);
  virtual KMDataVolume* add_volume_and_id(const KMDataMeshNode* n1, const KMDataMeshNode* n2,
                                          const KMDataMeshNode* n3, const KMDataMeshNode* n4,
                                          const KMDataMeshNode* n5, int id);
  virtual KMDataVolume* add_volume(const KMDataMeshNode* n1, const KMDataMeshNode* n2,
                                   const KMDataMeshNode* n3, const KMDataMeshNode* n4,
                                   const KMDataMeshNode* n5);
  virtual KMDataVolume* add_volume_and_id(int n1, int n2, int n3, int n4, int n5, int n6, int id);
  virtual KMDataVolume* add_volume_and_id(const KMDataMeshNode* n1, const KMDataMeshNode* n2,
                                          const KMDataMeshNode* n3, const KMDataMeshNode* n4,
                                          const KMDataMeshNode* n5, const KMDataMeshNode* n6,
                                          int id);
  virtual KMDataVolume* add_volume(const KMDataMeshNode* n1, const KMDataMeshNode* n2,
                                   const KMDataMeshNode* n3, const KMDataMeshNode* n4,
                                   const KMDataMeshNode* n5, const KMDataMeshNode* n6);
  virtual KMDataVolume* add_volume_and_id(int n1, int n2, int n3, int n4, int n5, int n6, int n7,
                                          int n8, int id);
  virtual KMDataVolume* add_volume_and_id(const KMDataMeshNode* n1, const KMDataMeshNode* n2,
                                          const KMDataMeshNode* n3, const KMDataMeshNode* n4,
                                          const KMDataMeshNode* n5, const KMDataMeshNode* n6,
                                          const KMDataMeshNode* n7, const KMDataMeshNode* n8,
                                          int id);
  virtual KMDataVolume* add_volume(const KMDataMeshNode* n1, const KMDataMeshNode* n2,
                                   const KMDataMeshNode* n3, const KMDataMeshNode* n4,
                                   const KMDataMeshNode* n5, const KMDataMeshNode* n6,
                                   const KMDataMeshNode* n7, const KMDataMeshNode* n8);

  virtual KMDataVolume* add_volume_and_id(const KMDataFace* f1, const KMDataFace* f2,
                                          const KMDataFace* f3, const KMDataFace* f4, int id);
  virtual KMDataVolume* add_volume(const KMDataFace* f1, const KMDataFace* f2, const KMDataFace* f3,
                                   const KMDataFace* f4);
  virtual KMDataVolume* add_volume_and_id(const KMDataFace* f1, const KMDataFace* f2,
                                          const KMDataFace* f3, const KMDataFace* f4,
                                          const KMDataFace* f5, int id);
  virtual KMDataVolume* add_volume(const KMDataFace* f1, const KMDataFace* f2, const KMDataFace* f3,
                                   const KMDataFace* f4, const KMDataFace* f5);
  virtual KMDataVolume* add_volume_and_id(const KMDataFace* f1, const KMDataFace* f2,
                                          const KMDataFace* f3, const KMDataFace* f4,
                                          const KMDataFace* f5, const KMDataFace* f6, int id);
  virtual KMDataVolume* add_volume(const KMDataFace* f1, const KMDataFace* f2, const KMDataFace* f3,
                                   const KMDataFace* f4, const KMDataFace* f5,
                                   const KMDataFace* f6);

  // Quadratic volumes (10, 13, 15, 20 and 27 nodes), given as node lists: corners first, then
  // the medium nodes (see KMDataVolumeQuadByNodes).
  virtual KMDataVolume* add_volume_and_id(int n1, int n2, int n3, int n4, int n12, int n23, int n31,
                                          int n14, int n24, int n34, int id);
  virtual KMDataVolume* add_volume_and_id(const KMDataMeshNode* n1, const KMDataMeshNode* n2,
                                          const KMDataMeshNode* n3, const KMDataMeshNode* n4,
                                          const KMDataMeshNode* n12, const KMDataMeshNode* n23,
                                          const KMDataMeshNode* n31, const KMDataMeshNode* n14,
                                          const KMDataMeshNode* n24, const KMDataMeshNode* n34,
                                          int id);
  virtual KMDataVolume* add_volume(const KMDataMeshNode* n1, const KMDataMeshNode* n2,
                                   const KMDataMeshNode* n3, const KMDataMeshNode* n4,
                                   const KMDataMeshNode* n12, const KMDataMeshNode* n23,
                                   const KMDataMeshNode* n31, const KMDataMeshNode* n14,
                                   const KMDataMeshNode* n24, const KMDataMeshNode* n34);
  virtual KMDataVolume* add_volume_and_id(int n1, int n2, int n3, int n4, int n5, int n6, int n7,
                                          int n8, int n9, int n10, int n11, int n12, int n13,
                                          int id);
  virtual KMDataVolume* add_volume_and_id(const KMDataMeshNode* n1, const KMDataMeshNode* n2,
                                          const KMDataMeshNode* n3, const KMDataMeshNode* n4,
                                          const KMDataMeshNode* n5, const KMDataMeshNode* n6,
                                          const KMDataMeshNode* n7, const KMDataMeshNode* n8,
                                          const KMDataMeshNode* n9, const KMDataMeshNode* n10,
                                          const KMDataMeshNode* n11, const KMDataMeshNode* n12,
                                          const KMDataMeshNode* n13, int id);
  virtual KMDataVolume* add_volume(const KMDataMeshNode* n1, const KMDataMeshNode* n2,
                                   const KMDataMeshNode* n3, const KMDataMeshNode* n4,
                                   const KMDataMeshNode* n5, const KMDataMeshNode* n6,
                                   const KMDataMeshNode* n7, const KMDataMeshNode* n8,
                                   const KMDataMeshNode* n9, const KMDataMeshNode* n10,
                                   const KMDataMeshNode* n11, const KMDataMeshNode* n12,
                                   const KMDataMeshNode* n13);
  virtual KMDataVolume* add_volume_and_id(int n1, int n2, int n3, int n4, int n5, int n6, int n7,
                                          int n8, int n9, int n10, int n11, int n12, int n13,
                                          int n14, int n15, int id);
  virtual KMDataVolume* add_volume_and_id(const KMDataMeshNode* n1, const KMDataMeshNode* n2,
                                          const KMDataMeshNode* n3, const KMDataMeshNode* n4,
                                          const KMDataMeshNode* n5, const KMDataMeshNode* n6,
                                          const KMDataMeshNode* n7, const KMDataMeshNode* n8,
                                          const KMDataMeshNode* n9, const KMDataMeshNode* n10,
                                          const KMDataMeshNode* n11, const KMDataMeshNode* n12,
                                          const KMDataMeshNode* n13, const KMDataMeshNode* n14,
                                          const KMDataMeshNode* n15, int id);
  virtual KMDataVolume* add_volume(const KMDataMeshNode* n1, const KMDataMeshNode* n2,
                                   const KMDataMeshNode* n3, const KMDataMeshNode* n4,
                                   const KMDataMeshNode* n5, const KMDataMeshNode* n6,
                                   const KMDataMeshNode* n7, const KMDataMeshNode* n8,
                                   const KMDataMeshNode* n9, const KMDataMeshNode* n10,
                                   const KMDataMeshNode* n11, const KMDataMeshNode* n12,
                                   const KMDataMeshNode* n13, const KMDataMeshNode* n14,
                                   const KMDataMeshNode* n15);
  virtual KMDataVolume* add_volume_and_id(int n1, int n2, int n3, int n4, int n5, int n6, int n7,
                                          int n8, int n9, int n10, int n11, int n12, int n13,
                                          int n14, int n15, int n16, int n17, int n18, int n19,
                                          int n20, int id);
  virtual KMDataVolume* add_volume_and_id(
      const KMDataMeshNode* n1, const KMDataMeshNode* n2, const KMDataMeshNode* n3,
      const KMDataMeshNode* n4, const KMDataMeshNode* n5, const KMDataMeshNode* n6,
      const KMDataMeshNode* n7, const KMDataMeshNode* n8, const KMDataMeshNode* n9,
      const KMDataMeshNode* n10, const KMDataMeshNode* n11, const KMDataMeshNode* n12,
      const KMDataMeshNode* n13, const KMDataMeshNode* n14, const KMDataMeshNode* n15,
      const KMDataMeshNode* n16, const KMDataMeshNode* n17, const KMDataMeshNode* n18,
      const KMDataMeshNode* n19, const KMDataMeshNode* n20, int id);
  virtual KMDataVolume* add_volume(const KMDataMeshNode* n1, const KMDataMeshNode* n2,
                                   const KMDataMeshNode* n3, const KMDataMeshNode* n4,
                                   const KMDataMeshNode* n5, const KMDataMeshNode* n6,
                                   const KMDataMeshNode* n7, const KMDataMeshNode* n8,
                                   const KMDataMeshNode* n9, const KMDataMeshNode* n10,
                                   const KMDataMeshNode* n11, const KMDataMeshNode* n12,
                                   const KMDataMeshNode* n13, const KMDataMeshNode* n14,
                                   const KMDataMeshNode* n15, const KMDataMeshNode* n16,
                                   const KMDataMeshNode* n17, const KMDataMeshNode* n18,
                                   const KMDataMeshNode* n19, const KMDataMeshNode* n20);
  virtual KMDataVolume* add_volume_and_id(int n1, int n2, int n3, int n4, int n5, int n6, int n7,
                                          int n8, int n9, int n10, int n11, int n12, int n13,
                                          int n14, int n15, int n16, int n17, int n18, int n19,
                                          int n20, int n21, int n22, int n23, int n24, int n25,
                                          int n26, int n27, int id);
  virtual KMDataVolume* add_volume_and_id(
      const KMDataMeshNode* n1, const KMDataMeshNode* n2, const KMDataMeshNode* n3,
      const KMDataMeshNode* n4, const KMDataMeshNode* n5, const KMDataMeshNode* n6,
      const KMDataMeshNode* n7, const KMDataMeshNode* n8, const KMDataMeshNode* n9,
      const KMDataMeshNode* n10, const KMDataMeshNode* n11, const KMDataMeshNode* n12,
      const KMDataMeshNode* n13, const KMDataMeshNode* n14, const KMDataMeshNode* n15,
      const KMDataMeshNode* n16, const KMDataMeshNode* n17, const KMDataMeshNode* n18,
      const KMDataMeshNode* n19, const KMDataMeshNode* n20, const KMDataMeshNode* n21,
      const KMDataMeshNode* n22, const KMDataMeshNode* n23, const KMDataMeshNode* n24,
      const KMDataMeshNode* n25, const KMDataMeshNode* n26, const KMDataMeshNode* n27, int id);
  virtual KMDataVolume* add_volume(
      const KMDataMeshNode* n1, const KMDataMeshNode* n2, const KMDataMeshNode* n3,
      const KMDataMeshNode* n4, const KMDataMeshNode* n5, const KMDataMeshNode* n6,
      const KMDataMeshNode* n7, const KMDataMeshNode* n8, const KMDataMeshNode* n9,
      const KMDataMeshNode* n10, const KMDataMeshNode* n11, const KMDataMeshNode* n12,
      const KMDataMeshNode* n13, const KMDataMeshNode* n14, const KMDataMeshNode* n15,
      const KMDataMeshNode* n16, const KMDataMeshNode* n17, const KMDataMeshNode* n18,
      const KMDataMeshNode* n19, const KMDataMeshNode* n20, const KMDataMeshNode* n21,
      const KMDataMeshNode* n22, const KMDataMeshNode* n23, const KMDataMeshNode* n24,
      const KMDataMeshNode* n25, const KMDataMeshNode* n26, const KMDataMeshNode* n27);
  /// Dispatches to the adder by node identifiers of that node count (4, 5, 6, 8, 10, 13, 15,
  /// 20 or 27), with the new id; null for other counts.
  KMDataVolume* add_volume_by_ids(const std::vector<int>& nodeIds, int id);
  /// Dispatches to the adder by nodes of that node count, with the new id (id 0: the next
  /// identifier); null for other counts.
  KMDataVolume* add_volume_by_nodes(const std::vector<const KMDataMeshNode*>& nodes, int id = 0);
  virtual KMDataFace* add_poly_face_and_id(const std::vector<int>& nodeIds, int id);
  virtual KMDataFace* add_poly_face_and_id(const std::vector<const KMDataMeshNode*>& nodes, int id);
  virtual KMDataFace* add_poly_face(const std::vector<const KMDataMeshNode*>& nodes);
  virtual KMDataVolume* add_poly_volume_and_id(const std::vector<int>& nodeIds,
                                               const std::vector<int>& quantities, int id);
  virtual KMDataVolume* add_poly_volume_and_id(const std::vector<const KMDataMeshNode*>& nodes,
                                               const std::vector<int>& quantities, int id);
  virtual KMDataVolume* add_poly_volume(const std::vector<const KMDataMeshNode*>& nodes,
                                        const std::vector<int>& quantities);

  virtual void move_node(const KMDataMeshNode* node, double x, double y, double z);

  /// Removes `elem` with what depends on it (see the storage's documentation of removal);
  /// the removed elements and nodes are listed. Refused (false) for an element this storage
  /// does not hold.
  virtual bool delete_element(const KMDataMeshElem* elem,
                              std::list<const KMDataMeshElem*>& removedElems,
                              std::list<const KMDataMeshElem*>& removedNodes, bool withChildren);
  virtual bool delete_element(const KMDataMeshElem* elem, bool withChildren);
  virtual bool delete_node(const KMDataMeshNode* node);
  virtual bool delete_0D_element(const KMDataMeshElem0D* elem);
  virtual bool delete_edge(const KMDataEdge* edge);
  virtual bool delete_face(const KMDataFace* face);
  virtual bool delete_volume(const KMDataVolume* volume);
  /// Removes a node that no element uses, or (outside the seed modes) any other element
  /// without touching its nodes; false when nothing was removed.
  virtual bool RemoveFreeElement(const KMDataMeshElem* elem);
  /// Destroys every node and element; a child releases its identifiers one by one, a
  /// top-level storage clears both generators; each child is cleared too.
  virtual void Clear();
  virtual bool delete_from_ancestor();
  virtual bool delete_submesh(const KMDataMeshHub* child);
  /// Gives the nodes (or the elements) the identifiers start, start+delta, ... in ascending
  /// order of their current identifiers. Refused (false) on a child storage and when an
  /// identifier would fall below 1 or beyond INT_MAX; a delta of 0 changes nothing.
  virtual bool renumber_all(bool nodes, int startId, int deltaId);

  virtual int get_number_of_nodes() const { return int(myInfo.nbNodes); }
  virtual int get_0d_elem_count() const { return int(myInfo.nb0DElements); }
  virtual int get_balls_count() const { return int(myInfo.nbBalls); }
  virtual int get_number_of_edges() const {
    return int(myInfo.get_elements_count(KMDataElem_Edge));
  }
  virtual int get_number_of_faces() const {
    return int(myInfo.get_elements_count(KMDataElem_Face));
  }
  virtual int get_volumes_count() const {
    return int(myInfo.get_elements_count(KMDataElem_Volume));
  }
  virtual int get_submesh_count() const { return int(myChildren.size()); }

  KMDataMeshHub* add_submesh();
  KMDataMeshHub* get_parent() const { return myParent; }
  const std::list<KMDataMeshHub*>& get_submeshes() const { return myChildren; }
  /// Binds `id` in the element generator and, on success, registers the element on its nodes;
  /// `elem` is one being added, not yet listed by its nodes.
  bool register_element(int id, KMDataMeshElem* elem);

  const KMDataMeshNode* look_for_node(int id) const;
  const KMDataMeshNode* get_node_by_id(unsigned id) const { return look_for_node(int(id)); }
  const KMDataMeshElem* look_for_element(int id) const;
  const KMDataMeshElem* get_elem_by_id(unsigned id) const { return look_for_element(int(id)); }

  // Look-ups by nodes: they walk the inverse list of the first node only.
  static const KMDataEdge* look_for_edge(const KMDataMeshNode* a, const KMDataMeshNode* b);
  static const KMDataEdge* look_for_edge(const KMDataMeshNode* a, const KMDataMeshNode* b,
                                         const KMDataMeshNode* m);
  static const KMDataFace* look_for_face(const KMDataMeshNode* a, const KMDataMeshNode* b,
                                         const KMDataMeshNode* c);
  static const KMDataFace* look_for_face(const KMDataMeshNode* a, const KMDataMeshNode* b,
                                         const KMDataMeshNode* c, const KMDataMeshNode* d);
  static const KMDataFace* look_for_face(const KMDataMeshNode* n1, const KMDataMeshNode* n2,
                                         const KMDataMeshNode* n3, const KMDataMeshNode* n12,
                                         const KMDataMeshNode* n23, const KMDataMeshNode* n31);
  static const KMDataFace* look_for_face(const KMDataMeshNode* n1, const KMDataMeshNode* n2,
                                         const KMDataMeshNode* n3, const KMDataMeshNode* n4,
                                         const KMDataMeshNode* n12, const KMDataMeshNode* n23,
                                         const KMDataMeshNode* n34, const KMDataMeshNode* n41);
  /// A face whose corner nodes are exactly `nodes`.
  static const KMDataFace* look_for_face(const std::vector<const KMDataMeshNode*>& nodes);
  /// An element of `type` (KMDataElem_All: any) on the given nodes, counting only corner nodes
  /// when `noMedium` is true.
  static const KMDataMeshElem* look_for_element(const std::vector<const KMDataMeshNode*>& nodes,
                                                KMDataElemType type = KMDataElem_All,
                                                bool noMedium = true);
  static const KMDataMeshElem0D* look_for_0D_elem(const KMDataMeshNode* node);
  // The same by node identifiers; null when a node is not bound.
  const KMDataEdge* look_for_edge(int a, int b) const;
  const KMDataEdge* look_for_edge(int a, int b, int m) const;
  const KMDataFace* look_for_face(int a, int b, int c) const;
  const KMDataFace* look_for_face(int a, int b, int c, int d) const;
  const KMDataFace* look_for_face(int n1, int n2, int n3, int n12, int n23, int n31) const;
  const KMDataFace* look_for_face(int n1, int n2, int n3, int n4, int n12, int n23, int n34,
                                  int n41) const;
  const KMDataFace* look_for_face(const std::vector<int>& nodeIds) const;
  const KMDataMeshElem0D* look_for_0D_elem(int nodeId) const;

  /// In seed modes: the edge on the two nodes, made (without identifier) when missing.
  const KMDataEdge* find_or_make_edge(const KMDataMeshNode* a, const KMDataMeshNode* b);
  const KMDataFace* find_or_make_face(const KMDataMeshNode* a, const KMDataMeshNode* b,
                                      const KMDataMeshNode* c);
  const KMDataFace* find_or_make_face(const KMDataMeshNode* a, const KMDataMeshNode* b,
                                      const KMDataMeshNode* c, const KMDataMeshNode* d);
  KMDataFace* make_triangle(const KMDataMeshNode* a, const KMDataMeshNode* b,
                            const KMDataMeshNode* c);
  KMDataFace* make_quadrangle(const KMDataMeshNode* a, const KMDataMeshNode* b,
                              const KMDataMeshNode* c, const KMDataMeshNode* d);

  /// True for one of this storage's nodes or a bound element.
  bool contain_elem(const KMDataMeshElem* elem) const;
  /// The kind of the bound element (or node, `isElement` false) of that identifier, 0 when
  /// none.
  KMDataElemType get_element_type(int id, bool isElement) const;
  /// Edges, faces, volumes, 0D elements and balls in this storage (nodes not counted).
  int get_num_elements() const;
  const KMDataMeshInfo& get_mesh_info() const { return myInfo; }
  int get_max_node_id() const { return myNodeIDFactory->get_id_max(); }
  int get_min_node_id() const { return myNodeIDFactory->get_id_min(); }
  int get_max_elem_id() const { return myElementIDFactory->get_id_max(); }
  int get_min_elem_id() const { return myElementIDFactory->get_id_min(); }
  KMDataMeshElemIDGen* get_node_id_factory() const { return myNodeIDFactory; }
  KMDataMeshElemIDGen* get_element_id_factory() const { return myElementIDFactory; }

  /// Replaces the nodes of an element held here (3 or 4 for linear faces, 6 or 8 for quadratic
  /// faces, 3 or more for polygons, 4, 5, 6 or 8 for linear volumes, 10, 13, 15, 20 or 27 for
  /// quadratic volumes, 2 or 3 for linear and quadratic edges) and updates the inverse lists
  /// and tallies; false, with nothing changed, when refused.
  bool modify_elem_nodes(const KMDataMeshElem* elem, const KMDataMeshNode** nodes, int n);
  /// Changes nothing: polyhedra keep their nodes.
  bool modify_polyhedron_nodes(const KMDataMeshElem* elem,
                               const std::vector<const KMDataMeshNode*>& nodes,
                               const std::vector<int>& quantities);
  /// Adds `elem` to `result` when it is a face or an edge with a node in `nodesToRemove`; in
  /// seed modes descends into the faces (edges) of faces and volumes.
  void add_elements_with_nodes(std::set<const KMDataMeshElem*>& result, const KMDataMeshElem* elem,
                               const std::set<const KMDataMeshElem*>& nodesToRemove) const;

  /// Sets the component id of every element held here (nodes are not touched).
  void setComponentIdToAllElements(unsigned id);
  void setSTLSurface2Faces(const std::map<int, std::vector<KMDataFace*>>& faces) {
    mySTLSurface2Faces = faces;
  }
  const std::map<int, std::vector<KMDataFace*>>& getSTLSurface2Faces() const {
    return mySTLSurface2Faces;
  }
  void set_dimension(unsigned d) { myDimension = d; }
  unsigned get_dimension() const { return myDimension; }
  bool has_seed_edges() const { return mySeedEdges; }
  void set_seed_edges(bool on) { mySeedEdges = on; }
  bool has_seed_faces() const { return mySeedFaces; }
  void set_seed_faces(bool on) { mySeedFaces = on; }
  bool has_inverse_elements() const { return myInverseElements; }
  void set_inverse_elements(bool on) { myInverseElements = on; }
  /// No memory check is made: 0.
  static int check_free_memory(bool = false) { return 0; }

 protected:
  /// Called by the removal with dependants for every element and node it removes, while the
  /// object is still alive but no longer linked to the storage; it is destroyed right after.
  virtual void element_removed(const KMDataMeshElem*) {}
  /// The volume of 4, 5, 6 or 8 nodes (by nodes, or on faces in the seed-faces mode), or of 10,
  /// 13, 15, 20 or 27 nodes.
  KMDataVolume* addVolumeByNodes(std::span<const KMDataMeshNode* const> nodes, int id);
  KMDataVolume* addVolumeByNodes(const std::vector<const KMDataMeshNode*>& nodes, int id) {
    return addVolumeByNodes(std::span<const KMDataMeshNode* const>(nodes), id);
  }
  KMDataVolume* addVolumeByNodes(std::initializer_list<const KMDataMeshNode*> nodes, int id) {
    return addVolumeByNodes(std::span<const KMDataMeshNode* const>(nodes.begin(), nodes.size()), id);
  }
  /// Looks every identifier up; false when one is not bound.
  bool resolve(const std::vector<int>& ids, std::vector<const KMDataMeshNode*>& nodes) const;
  /// The same for a fixed list into `nodes`, which holds as many entries.
  bool resolve(std::initializer_list<int> ids, const KMDataMeshNode** nodes) const;
  /// Lists the elements of the bulk build added so far on their nodes, so that the nodes'
  /// inverse lists say which elements use them.
  void flushBulk();

 private:
  KMDataVolume* dispatchQuadraticIds(const std::vector<int>& nodeIds, int id);
  KMDataVolume* dispatchQuadraticNodes(const std::vector<const KMDataMeshNode*>& nodes, int id);
  template <class E, class SET>
  E* bindNew(E* elem, int id, SET& set, long long& tally);
  KMDataFace* addFaceByNodes(std::span<const KMDataMeshNode* const> nodes, int id);
  KMDataFace* addFaceByNodes(const std::vector<const KMDataMeshNode*>& nodes, int id) {
    return addFaceByNodes(std::span<const KMDataMeshNode* const>(nodes), id);
  }
  KMDataFace* addFaceByNodes(std::initializer_list<const KMDataMeshNode*> nodes, int id) {
    return addFaceByNodes(std::span<const KMDataMeshNode* const>(nodes.begin(), nodes.size()), id);
  }
  /// Binds a new element's identifier and lists the element on its nodes; false, with the
  /// element left alone, when the identifier is taken.
  bool registerNew(int id, KMDataMeshElem* elem);
  KMDataVolume* addVolumeByFaces(const std::vector<const KMDataFace*>& faces, int id);
  /// `tally`: the element's tally, found before anything it is built on was destroyed.
  void removeElement(const KMDataMeshElem* elem, long long* tally);
  void removeNode(const KMDataMeshNode* node);
  bool holds(const KMDataMeshElem* elem) const;
  /// True when a child storage, or one of its children, holds `elem`.
  bool heldByChild(const KMDataMeshElem* elem) const;
  /// Whether `elem`, bound in the shared tables, is this top-level storage's own.
  bool ownsBound(const KMDataMeshElem* elem) const {
    return myChildren.empty() || !heldByChild(elem);
  }
  /// The filter of this storage's iterators over the shared tables: empty while it has no
  /// children.
  std::function<bool(const KMDataMeshElem*)> ownFilter() const;
  /// A child storage keeps its members in sets; a top-level one in the identifier tables.
  bool usesSets() const { return myParent != nullptr; }
  void usePools();
  void releaseAllIds();
  void destroyAll();

  NCollection_Map<KMDataMeshNode*, KMDataAddressHasher> myNodes;
  NCollection_Map<KMDataEdge*, KMDataAddressHasher> myEdges;
  NCollection_Map<KMDataFace*, KMDataAddressHasher> myFaces;
  NCollection_Map<KMDataVolume*, KMDataAddressHasher> myVolumes;
  NCollection_Map<KMDataMeshElem0D*, KMDataAddressHasher> my0DElements;
  NCollection_Map<KMDataBall*, KMDataAddressHasher> myBalls;
  // A top-level storage's edges and faces without identifier (made by the seed modes).
  NCollection_Map<KMDataMeshElem*, KMDataAddressHasher> myUnbound;
  KMDataMeshHub* myParent = nullptr;
  std::list<KMDataMeshHub*> myChildren;
  KMDataMeshElemIDGen* myNodeIDFactory = nullptr;
  KMDataMeshElemIDGen* myElementIDFactory = nullptr;
  KMDataMeshInfo myInfo;
  bool mySeedEdges = false;
  bool mySeedFaces = false;
  bool myInverseElements = true;
  std::map<int, std::vector<KMDataFace*>> mySTLSurface2Faces;
  unsigned myDimension = 0;
  // The bulk build: its depth, the elements not yet listed on their nodes (in the order of
  // adding) and the arrays the nodes' lists were filled into (kept while the nodes live).
  int myBulkDepth = 0;
  std::vector<KMDataMeshElem*> myPending;
  std::vector<std::unique_ptr<const KMDataMeshElem*[]>> myInverseArrays;
  // Pools for the entries of the sets and of the identifier tables' far identifiers.
  Handle(KMDataPoolAllocator) myListPool;
  Handle(KMDataPoolAllocator) myTablePool;
};
