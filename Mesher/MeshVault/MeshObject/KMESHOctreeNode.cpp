/*
 * Sorts mesh nodes into a tree of boxes so that near or coinciding nodes are found without
 * comparing all pairs. A box with too many nodes hands them to its children, so the nodes end up
 * in the leaves, and searches go down only into boxes close enough to the point. The searcher
 * builds such a tree over a mesh, gets a first guess from a radius search and settles the nearest
 * node by visiting boxes in order of distance. The boxes stay fixed when nodes move, so the
 * searcher keeps nodes that leave the root box in a separate set.
 */
#include "KMESHOctreeNode.h"

#include <cmath>
#include <limits>
#include <queue>
#include <vector>

#include "KMDataMeshHub.h"

// ---------------------------------------------------------------------------------------------
// Octree and quadtree boxes

double KMESHOctree::get_size_max() const {
  if (!box || box->IsVoid()) return 0.0;
  const gp_XYZ d = box->CornerMax() - box->CornerMin();
  return std::max(d.X(), std::max(d.Y(), d.Z()));
}

// The bits of i choose the half along X, Y and Z: child 5 is the upper half in X, the lower in Y
// and the upper in Z. childIndex must use the same numbering, or nodes would land in children
// whose boxes do not contain them.
Bnd_B3d* KMESHOctree::create_child_bndbox(int i) const {
  const gp_XYZ mn = box->CornerMin();
  const gp_XYZ h = 0.5 * (box->CornerMax() - mn);
  const gp_XYZ childMin = mn + gp_XYZ((i % 2) * h.X(), ((i % 4) / 2) * h.Y(), (i > 3 ? 1 : 0) * h.Z());
  Bnd_B3d* b = newBox();
  b->SetCenter(childMin + 0.5 * h);
  // h is the full size of the child, while SetHSize expects half of it.
  b->SetHSize(0.5 * h);
  return b;
}

double KMESHQuadtree::get_size_max() const {
  if (!box || box->IsVoid()) return 0.0;
  const gp_XY d = box->CornerMax() - box->CornerMin();
  return std::max(d.X(), d.Y());
}

// Children 0 and 1 take the upper half in Y and 2 and 3 the lower, unlike the octree, where low
// numbers mean low Y; odd ones lie to the right.
Bnd_B2d* KMESHQuadtree::create_child_bndbox(int i) const {
  const gp_XY mn = box->CornerMin();
  const gp_XY h = 0.5 * (box->CornerMax() - mn);
  const gp_XY childMin = mn + gp_XY((i % 2) * h.X(), i < 2 ? h.Y() : 0.0);
  Bnd_B2d* b = newBox();
  b->SetCenter(childMin + 0.5 * h);
  b->SetHSize(0.5 * h);
  return b;
}

// ---------------------------------------------------------------------------------------------
// Node octree

namespace {
gp_XYZ xyzOf(const KMDataMeshNode* n) { return n ? gp_XYZ(n->X(), n->Y(), n->Z()) : gp_XYZ(0, 0, 0); }
}  // namespace

KMESHOctreeNode::KMESHOctreeNode(const TIDSortedNodeSet& nodeSet, int maxLevel, int maxNbNodes,
                                 double minBoxSize)
    : KMESHOctree(new LimitStruct(maxLevel, minBoxSize, maxNbNodes)), nodes(nodeSet) {
  // The set is filled before this call because the box and the division into children are worked
  // out from it.
  buildRoot();
}

KMESHOctreeNode::~KMESHOctreeNode() { nodes.clear(); }

int KMESHOctreeNode::get_max_nodes_count() const {
  return limit ? static_cast<const LimitStruct*>(limit)->max_nodes_count : 0;
}

Bnd_B3d* KMESHOctreeNode::create_entire_bndbox() const {
  Bnd_B3d* b = newBox();
  for (const KMDataMeshNode* n : nodes) b->Add(xyzOf(n));
  // A root with few enough nodes is a leaf from the start. The method is const, hence the cast.
  if (int(nodes.size()) <= get_max_nodes_count()) const_cast<KMESHOctreeNode*>(this)->is_leaf = true;
  return b;
}

// A point exactly on a middle plane goes to the lower child. In a box from 0 to 10, the point (7,
// 2, 5) gives 1 + 0 + 0 = 1.
int KMESHOctreeNode::childIndex(const gp_XYZ& p) const {
  const gp_XYZ mid = 0.5 * (box->CornerMin() + box->CornerMax());
  return (p.X() > mid.X() ? 1 : 0) + (p.Y() > mid.Y() ? 2 : 0) + (p.Z() > mid.Z() ? 4 : 0);
}

// Moves the nodes instead of copying them, so a divided box ends up with an empty set. Children
// within the node limit become leaves.
void KMESHOctreeNode::create_childrenDS() {
  while (!nodes.empty()) {
    const KMDataMeshNode* n = *nodes.begin();
    child(childIndex(xyzOf(n)))->nodes.insert(n);
    nodes.erase(nodes.begin());
  }
  for (int i = 0; i < 8; ++i)
    if (child(i)->get_nodes_count() <= get_max_nodes_count()) child(i)->is_leaf = true;
}

// Tests against the box widened by the precision on all sides, with a negative precision taken as
// 0. A NaN coordinate fails the comparisons and counts as outside.
bool KMESHOctreeNode::is_interior(const gp_XYZ& p, double precision) const {
  if (!box || box->IsVoid()) return false;
  const gp_XYZ c = boxCentre(*box), h = boxHalf(*box);
  const double e = precision > 0 ? std::fabs(precision) : 0.0;
  return std::fabs(p.X() - c.X()) <= h.X() + e && std::fabs(p.Y() - c.Y()) <= h.Y() + e &&
         std::fabs(p.Z() - c.Z()) <= h.Z() + e;
}

// Only the axes on which the point lies outside add to the sum, so a point within the box gives 0.
// For a box of half size 1 around the origin, the point (3, 0, 2) gives 2 * 2 + 1 * 1 = 5. A void
// box is infinitely far.
double KMESHOctreeNode::box_square_distance(const gp_XYZ& p) const {
  if (!box || box->IsVoid()) return std::numeric_limits<double>::infinity();
  const gp_XYZ c = boxCentre(*box), h = boxHalf(*box);
  double d2 = 0;
  for (int k = 1; k <= 3; ++k) {
    const double d = std::fabs(p.Coord(k) - c.Coord(k)) - h.Coord(k);
    if (d > 0) d2 += d * d;
  }
  return d2;
}

// Gathers whole leaves whose widened box contains the node. The distances are not checked, so the
// result holds candidates, possibly including the node itself.
void KMESHOctreeNode::get_nodes_nearby(const KMDataMeshNode* node,
                                       std::list<const KMDataMeshNode*>* result, double precision) {
  const gp_XYZ p = xyzOf(node);
  if (!is_interior(p, precision)) return;
  if (isLeaf()) {
    result->insert(result->end(), nodes.begin(), nodes.end());
    return;
  }
  for (int i = 0; i < 8; ++i) child(i)->get_nodes_nearby(node, result, precision);
}

// Adds nodes closer than the precision, keyed by squared distance, so the nearest one found is
// first in the map. True means a node practically at the point was found and the search can stop;
// false does not mean that nothing was found.
bool KMESHOctreeNode::get_nodes_nearby(const gp_XYZ& point,
                                       std::map<double, const KMDataMeshNode*>& dist2Nodes,
                                       double precision) {
  // What has been found already narrows the radius, so later boxes are rejected sooner. With an
  // empty map, a precision of 0 stands for half the longest side of this box.
  if (!dist2Nodes.empty())
    precision = std::min(precision, std::sqrt(dist2Nodes.begin()->first));
  else if (precision == 0.0)
    precision = 0.5 * get_size_max();
  if (!is_interior(point, precision)) return false;
  if (isLeaf()) {
    if (nodes.empty()) return false;
    double m = precision * precision;
    for (const KMDataMeshNode* n : nodes) {
      const double d = (xyzOf(n) - point).SquareModulus();
      if (d < m) {
        m = d;
        dist2Nodes.insert({d, n});
      }
    }
    return std::sqrt(m) <= precision * 1e-12;
  }
  // The child holding the point goes first, since a node found there shrinks the radius for the
  // other seven.
  const int first = childIndex(point);
  if (child(first)->get_nodes_nearby(point, dist2Nodes, precision)) return true;
  for (int i = 0; i < 8; ++i)
    if (i != first && child(i)->get_nodes_nearby(point, dist2Nodes, precision)) return true;
  return false;
}

// Takes the nodes found out of the tree and out of the candidates, so no later search can put them
// in a second group. The search uses up the tree, which afterwards no longer holds the grouped
// nodes.
void KMESHOctreeNode::look_for_coincided_nodes(const KMDataMeshNode* node,
                                               TIDSortedNodeSet* candidates,
                                               std::list<const KMDataMeshNode*>* result,
                                               double precision) {
  const gp_XYZ p = xyzOf(node);
  if (!is_interior(p, precision)) return;
  if (isLeaf()) {
    const double tol2 = precision * precision;
    for (auto it = nodes.begin(); it != nodes.end();) {
      const KMDataMeshNode* other = *it;
      if (other->get_id() != node->get_id() && (xyzOf(other) - p).SquareModulus() <= tol2) {
        result->push_front(other);
        if (candidates) candidates->erase(other);
        it = nodes.erase(it);
      } else {
        ++it;
      }
    }
    // Once a partner is known the node itself is spent as well; its own leaf drops it here.
    if (!result->empty()) nodes.erase(node);
    return;
  }
  for (int i = 0; i < 8; ++i) child(i)->look_for_coincided_nodes(node, candidates, result, precision);
}

// Groups form around the first node left in the set, not through chains. With nodes at 0, 0.9 and
// 1.8 and a tolerance of 1, starting at 0 groups the first two and leaves the third alone. The set
// is empty at the end.
void KMESHOctreeNode::look_for_coincided_nodes(TIDSortedNodeSet* nodeSet, double precision,
                                               std::list<std::list<const KMDataMeshNode*>>* groups) {
  while (!nodeSet->empty()) {
    const KMDataMeshNode* first = *nodeSet->begin();
    std::list<const KMDataMeshNode*> found;
    look_for_coincided_nodes(first, nodeSet, &found, precision);
    if (!found.empty()) {
      found.push_front(first);
      // Identifier order: the same groups in the same order on every run.
      found.sort([](const KMDataMeshNode* a, const KMDataMeshNode* b) { return a->get_id() < b->get_id(); });
      groups->push_back(found);
    }
    // Needed even when nothing was found, or the loop would take the same node again forever.
    nodeSet->erase(first);
  }
}

void KMESHOctreeNode::look_for_coincided_nodes(TIDSortedNodeSet& nodeSet,
                                               std::list<std::list<const KMDataMeshNode*>>* groups,
                                               double tolerance, int maxLevel, int maxNbNodes) {
  if (maxLevel < 0) maxLevel = 10;
  // No two nodes lie within a negative distance of each other. The leaves would compare the
  // tolerance squared, and a tolerance of -1 merged the nodes of a leaf within 1 of each other
  // but none across leaves.
  if (!(tolerance >= 0.0)) {
    nodeSet.clear();
    return;
  }
  // A node off at infinity (or NaN) lies within no distance of anything, and in the tree's box
  // it would leave every box infinite: the tree holds the finite nodes only.
  TIDSortedNodeSet finite;
  for (const KMDataMeshNode* n : nodeSet)
    if (std::isfinite(n->X()) && std::isfinite(n->Y()) && std::isfinite(n->Z())) finite.insert(finite.end(), n);
  nodeSet.clear();
  // The tolerance also serves as the smallest box size. The tree has its own copy of the nodes, so
  // the search can empty the finite set while it runs.
  KMESHOctreeNode tree(finite, maxLevel, maxNbNodes, tolerance);
  tree.look_for_coincided_nodes(&finite, tolerance, groups);
}

// Must run before the node gets its new coordinates, because the old position is read from the
// node to find the leaf it leaves. The boxes do not grow: a target outside them removes the node
// from the tree.
void KMESHOctreeNode::refresh_with_node_move(const KMDataMeshNode* node, const gp_Pnt& target) {
  if (!node) return;
  if (isLeaf()) {
    const bool inNow = nodes.count(node) != 0;
    const bool inTarget = is_interior(target.XYZ(), 1e-10);
    if (inNow != inTarget) {
      if (inTarget)
        nodes.insert(node);
      else
        nodes.erase(node);
    }
    return;
  }
  if (!children) return;
  const int from = childIndex(xyzOf(node)), to = childIndex(target.XYZ());
  if (from != to) {
    child(from)->refresh_with_node_move(node, target);
    child(to)->refresh_with_node_move(node, target);
  } else {
    // Both positions in one child: they may still lie in different leaves below it.
    child(from)->refresh_with_node_move(node, target);
  }
}

// A leaf yields an iterator with nothing in it, not a null pointer.
boost::shared_ptr<KMDataIterInterface<KMESHOctreeNode*>> KMESHOctreeNode::get_children_iter() const {
  std::vector<KMESHOctreeNode*> c;
  if (children && !isLeaf())
    for (int i = 0; i < 8; ++i) c.push_back(child(i));
  return boost::shared_ptr<KMDataIterInterface<KMESHOctreeNode*>>(
      new KMDataVectorIterator<KMESHOctreeNode*>(std::move(c)));
}

// Walks the live set, so moving or grouping nodes meanwhile can invalidate it. A divided box has
// no nodes of its own.
KMDataNodeIteratorPtr KMESHOctreeNode::get_nodes_iter() const {
  typedef KMDataSetIterator<const KMDataMeshNode*, TIDSortedNodeSet::const_iterator> It;
  return KMDataNodeIteratorPtr(new It(nodes.begin(), nodes.end()));
}

// ---------------------------------------------------------------------------------------------
// Node searcher

KMESH_NodeSearcherImpl::KMESH_NodeSearcherImpl(const KMDataMeshHub* m) : octree(nullptr), mesh(m) {
  TIDSortedNodeSet all;
  if (mesh)
    for (KMDataNodeIteratorPtr it = mesh->get_nodes_iterator(true); it->more();) all.insert(it->next());
  // At most 8 levels, and a box with up to 5 nodes is not divided.
  octree = new KMESHOctreeNode(all, 8, 5, 0.0);
  // Follows the first child down to a leaf and takes half its longest side as the starting radius.
  // It is just one sample of the leaf sizes, so the exact search must not depend on it.
  KMESHOctreeNode* leaf = octree;
  while (leaf->hasChildren()) leaf = leaf->child(0);
  half_leaf_size = 0.5 * leaf->get_size_max();
}

KMESH_NodeSearcherImpl::~KMESH_NodeSearcherImpl() { delete octree; }

const KMDataMeshNode* KMESH_NodeSearcherImpl::seek_closest_to(const gp_Pnt& point) {
  const gp_XYZ p = point.XYZ();
  if (!std::isfinite(p.X()) || !std::isfinite(p.Y()) || !std::isfinite(p.Z())) return nullptr;
  std::map<double, const KMDataMeshNode*> near;
  octree->get_nodes_nearby(p, near, half_leaf_size);
  const KMDataMeshNode* best = near.empty() ? nullptr : near.begin()->second;
  double best2 = near.empty() ? std::numeric_limits<double>::infinity() : near.begin()->first;
  // A node found within the first radius keeps its place against nodes as near as it. It need
  // not be the nearest: the radius search stops at a node within a millionth of a millionth of
  // half a leaf, which is no short distance where a far node stretches the leaves (a grid of
  // 0.1 beside a node at 1e20 got a node a quarter farther than the nearest for a third of the
  // points); the search below bounds by it and finds any nearer node.
  const bool inRadius = best != nullptr;
  auto nearer = [&](const KMDataMeshNode* n, double d) {
    return d < best2 || (!inRadius && d == best2 && best && n->get_id() < best->get_id());
  };
  // Strays lie outside the root box and are not in the tree, so they are compared one by one.
  // Among equally near nodes the lower id wins.
  for (const KMDataMeshNode* n : strays) {
    const double d = (gp_XYZ(n->X(), n->Y(), n->Z()) - p).SquareModulus();
    if (d < best2 || (d == best2 && best && n->get_id() < best->get_id())) {
      best2 = d;
      best = n;
    }
  }

  // Best first by the distance to the tree nodes' boxes: exact whatever the leaf sizes.
  typedef std::pair<double, KMESHOctreeNode*> Entry;
  // std::greater puts the box with the smallest distance on top.
  std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> queue;
  queue.push({octree->box_square_distance(p), octree});
  while (!queue.empty()) {
    const Entry e = queue.top();
    queue.pop();
    // The remaining boxes are at least as far as this one, so nothing nearer can be left. Equal
    // distance does not stop the search, since a node there may still win by its id.
    if (e.first > best2) break;
    KMESHOctreeNode* t = e.second;
    if (t->hasChildren()) {
      for (int i = 0; i < 8; ++i) {
        KMESHOctreeNode* c = t->child(i);
        const double d = c->box_square_distance(p);
        if (d <= best2) queue.push({d, c});
      }
      continue;
    }
    for (const KMDataMeshNode* n : t->get_nodes()) {
      const double d = (gp_XYZ(n->X(), n->Y(), n->Z()) - p).SquareModulus();
      if (nearer(n, d)) {
        best2 = d;
        best = n;
      }
    }
  }
  return best;
}

// The tree is updated before the mesh because it finds the old leaf from the node's present
// coordinates.
void KMESH_NodeSearcherImpl::move_node(const KMDataMeshNode* node, const gp_Pnt& target) {
  if (!node) return;
  octree->refresh_with_node_move(node, target);
  // Uses the same margin as the leaves do, so a node whose target the root box rejects is kept as
  // a stray and one that comes back is no longer listed there.
  if (octree->is_interior(target.XYZ(), 1e-10))
    strays.erase(node);
  else
    strays.insert(node);
  const_cast<KMDataMeshHub*>(mesh)->move_node(node, target.X(), target.Y(), target.Z());
}
