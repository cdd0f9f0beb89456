#pragma once

#include <gp_Pnt.hxx>
#include <gp_XYZ.hxx>
#include <list>
#include <map>
#include <set>

#include "KMDataIterator.h"
#include "KMDataMeshNode.h"
#include "KMESHTree.h"

class KMDataMeshHub;

typedef std::set<const KMDataMeshNode*, TIDCompare> TIDSortedNodeSet;

/// An octree of mesh nodes: the nodes near a point, the node nearest to a point, and groups
/// of coincident nodes. Only leaves hold nodes, in identifier order.
class KMESHOctreeNode : public KMESHOctree {
 public:
  /// The limits of a node tree: besides the level and size, how many nodes a leaf may hold.
  class LimitStruct : public KMESHTreeLimits {
   public:
    LimitStruct(int maxLevel = 8, double minBoxSize = 0.0, int maxNodes = 5)
        : KMESHTreeLimits(maxLevel, minBoxSize), max_nodes_count(maxNodes) {}
    int max_nodes_count;
  };

  /// An empty tree node without limits (a child).
  KMESHOctreeNode() = default;
  /// A built root over the nodes.
  KMESHOctreeNode(const TIDSortedNodeSet& nodes, int maxLevel = 8, int maxNbNodes = 5,
                  double minBoxSize = 0.0);
  ~KMESHOctreeNode() override;

  /// Closed box, enlarged by |precision| when precision is positive.
  virtual bool is_interior(const gp_XYZ& p, double precision = -1.0) const;
  /// Appends every node of the leaves whose (enlarged) box holds the node's position.
  void get_nodes_nearby(const KMDataMeshNode* node, std::list<const KMDataMeshNode*>* result,
                        double precision);
  /// The nodes within `precision` of the point, nearest first in the map (squared distance to
  /// node); true when a node practically at the point was found.
  bool get_nodes_nearby(const gp_XYZ& point, std::map<double, const KMDataMeshNode*>& dist2Nodes,
                        double precision);
  void look_for_coincided_nodes(const KMDataMeshNode* node, TIDSortedNodeSet* candidates,
                                std::list<const KMDataMeshNode*>* result, double precision);
  void look_for_coincided_nodes(TIDSortedNodeSet* nodes, double precision,
                                std::list<std::list<const KMDataMeshNode*>>* groups);
  /// Groups of nodes within `tolerance` of each other (each group in identifier order); the
  /// given set is emptied. A negative maxLevel means 10 levels.
  static void look_for_coincided_nodes(TIDSortedNodeSet& nodes,
                                       std::list<std::list<const KMDataMeshNode*>>* groups,
                                       double tolerance, int maxLevel = -1, int maxNbNodes = 5);
  /// Keeps the tree in step with a node about to move to `target`.
  void refresh_with_node_move(const KMDataMeshNode* node, const gp_Pnt& target);
  boost::shared_ptr<KMDataIterInterface<KMESHOctreeNode*>> get_children_iter() const;
  KMDataNodeIteratorPtr get_nodes_iter() const;
  int get_max_nodes_count() const;
  const TIDSortedNodeSet& get_nodes() const { return nodes; }
  int get_nodes_count() const { return int(nodes.size()); }
  KMESHOctreeNode* child(int i) const { return static_cast<KMESHOctreeNode*>(getChild(i)); }
  bool hasChildren() const { return children != nullptr && !isLeaf(); }

  /// The squared distance from a point to this tree node's box (0 inside).
  double box_square_distance(const gp_XYZ& p) const;

 protected:
  Bnd_B3d* create_entire_bndbox() const override;
  KMESHTree* create_child() const override { return new KMESHOctreeNode(); }
  void create_childrenDS() override;

 private:
  int childIndex(const gp_XYZ& p) const;

  TIDSortedNodeSet nodes;
};

/// The abstract node searcher.
class KMESHNodeSeeker {
 public:
  virtual const KMDataMeshNode* seek_closest_to(const gp_Pnt& point) = 0;
  virtual void move_node(const KMDataMeshNode* node, const gp_Pnt& target) = 0;
  virtual ~KMESHNodeSeeker() = default;
};

/// The node searcher over all nodes of a mesh, on one octree (8 levels, 5 nodes per leaf).
class KMESH_NodeSearcherImpl : public KMESHNodeSeeker {
 public:
  explicit KMESH_NodeSearcherImpl(const KMDataMeshHub* mesh);
  ~KMESH_NodeSearcherImpl() override;
  KMESH_NodeSearcherImpl(const KMESH_NodeSearcherImpl&) = delete;
  KMESH_NodeSearcherImpl& operator=(const KMESH_NodeSearcherImpl&) = delete;

  /// The node nearest to the point (on equal distances the one of smallest identifier); null
  /// for a mesh without nodes and for a point that is not finite.
  const KMDataMeshNode* seek_closest_to(const gp_Pnt& point) override;
  /// Moves a node of the mesh and keeps the tree in step.
  void move_node(const KMDataMeshNode* node, const gp_Pnt& target) override;
  KMESHOctreeNode* get_octree() const { return octree; }
  double get_half_leaf_size() const { return half_leaf_size; }

 private:
  KMESHOctreeNode* octree;
  const KMDataMeshHub* mesh;
  double half_leaf_size = 0.0;
  /// Nodes moved out of the tree's box: the tree cannot hold them, the search still sees them.
  TIDSortedNodeSet strays;
};
