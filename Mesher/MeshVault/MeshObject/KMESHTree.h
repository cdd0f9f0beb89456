#pragma once

#include <Bnd_B2d.hxx>
#include <Bnd_B3d.hxx>
#include <Standard.hxx>
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <new>

/// The centre and the half sizes of a box (the corners' mean and half difference).
inline gp_XYZ boxCentre(const Bnd_B3d& b) { return 0.5 * (b.CornerMin() + b.CornerMax()); }
inline gp_XYZ boxHalf(const Bnd_B3d& b) { return 0.5 * (b.CornerMax() - b.CornerMin()); }

/// A few units in the last place of the largest coordinate of a box: the rounding of its centre,
/// which an enlargement of the box must exceed to keep what lies on its border.
inline double boxResolution(const Bnd_B3d& b) {
  if (b.IsVoid()) return 0.0;
  const gp_XYZ lo = b.CornerMin(), hi = b.CornerMax();
  double m = 0;
  for (int k = 1; k <= 3; ++k) m = std::max(m, std::max(std::fabs(lo.Coord(k)), std::fabs(hi.Coord(k))));
  return 4 * DBL_EPSILON * m;
}
inline double boxResolution(const Bnd_B2d& b) {
  if (b.IsVoid()) return 0.0;
  const gp_XY lo = b.CornerMin(), hi = b.CornerMax();
  double m = 0;
  for (int k = 1; k <= 2; ++k) m = std::max(m, std::max(std::fabs(lo.Coord(k)), std::fabs(hi.Coord(k))));
  return 4 * DBL_EPSILON * m;
}

/// The limits of one tree, shared by all its tree nodes: a tree node at `max_level` or deeper,
/// or whose size is at most `min_box_size`, is a leaf (0 or less: no such limit).
class KMESHTreeLimits {
 public:
  KMESHTreeLimits(int maxLevel = 8, double minBoxSize = 0.0)
      : max_level(maxLevel), min_box_size(minBoxSize) {}
  virtual ~KMESHTreeLimits() = default;
  int max_level;
  double min_box_size;
};

/// A generic recursive tree over a box type with a fixed number of children: the concrete
/// type gives the box of the whole tree, the boxes of the children and moves its data into
/// them. The root owns the limits; every tree node owns its box and its children.
template <class BOX, int NB_CHILDREN>
class KMESHTree {
 public:
  typedef BOX box_type;
  explicit KMESHTree(KMESHTreeLimits* limit = nullptr) : limit(limit) {}
  virtual ~KMESHTree() {
    if (children) {
      if (!is_leaf)
        for (int i = 0; i < NB_CHILDREN; ++i) delete children[i];
      delete[] children;
      children = nullptr;
    }
    if (box) {
      box->~BOX();
      Standard::Free(box);
      box = nullptr;
    }
    if (level == 0) delete limit;
  }
  KMESHTree(const KMESHTree&) = delete;
  KMESHTree& operator=(const KMESHTree&) = delete;

  virtual double get_size_max() const = 0;

  /// The number of levels; with `full`, of the whole tree whichever tree node is asked.
  int get_tree_height(bool full = true) const {
    if (full && father) return father->get_tree_height(true);
    if (isLeaf() || !children) return 1;
    int h = 0;
    for (int i = 0; i < NB_CHILDREN; ++i) h = std::max(h, children[i]->get_tree_height(false));
    return h + 1;
  }

  /// The depth at which a tree without a level limit stops splitting: its boxes are then
  /// 2^-64 of the whole, below what a double tells apart, so that a split separates nothing
  /// more (nodes at one place, more of them than a leaf may hold, were split without end).
  static constexpr int kUnlimitedDepth = 64;
  bool isLeaf() const {
    return is_leaf ||
           (limit && level >= (limit->max_level > 0 ? limit->max_level : kUnlimitedDepth));
  }
  int getLevel() const { return level; }
  const BOX* getBox() const { return box; }
  KMESHTree* getChild(int i) const { return children ? children[i] : nullptr; }
  const KMESHTree* getFather() const { return father; }
  const KMESHTreeLimits* getLimit() const { return limit; }

  /// Splits the tree node recursively.
  void create_children() {
    if (isLeaf()) return;
    children = new KMESHTree*[NB_CHILDREN];
    const KMESHTree* root = this;
    while (root->father) root = root->father;
    // Siblings overlap by a little of the tree's size, and at least by the rounding of the
    // boxes' centres: far from the origin (a tree of 1e-2 at 1e8) that rounding left gaps
    // between siblings where a point on an element's border fell in no box.
    const double slack = std::max(std::fabs(root->get_size_max() * 1e-10),
                                  root->box ? boxResolution(*root->box) : 0.0);
    for (int i = 0; i < NB_CHILDREN; ++i) {
      KMESHTree* child = create_child();
      child->father = this;
      if (child->limit && child->limit != limit) delete child->limit;
      child->limit = limit;
      child->level = level + 1;
      child->box = create_child_bndbox(i);
      child->box->Enlarge(slack);
      if (limit && limit->min_box_size > 0 && child->get_size_max() <= limit->min_box_size)
        child->is_leaf = true;
      children[i] = child;
    }
    create_childrenDS();
    for (int i = 0; i < NB_CHILDREN; ++i) children[i]->create_children();
  }

 protected:
  virtual BOX* create_entire_bndbox() const = 0;
  virtual KMESHTree* create_child() const = 0;
  virtual BOX* create_child_bndbox(int i) const = 0;
  virtual void create_childrenDS() = 0;

  /// The end of a root's construction: limits, the whole box, the split.
  void buildRoot() {
    if (!limit) limit = new KMESHTreeLimits(8, 0.0);
    box = create_entire_bndbox();
    if (limit->min_box_size > 0 && get_size_max() <= limit->min_box_size)
      is_leaf = true;
    else
      create_children();
  }

  static BOX* newBox() { return new (Standard::Allocate(sizeof(BOX))) BOX(); }

  KMESHTree** children = nullptr;
  KMESHTree* father = nullptr;
  bool is_leaf = false;
  KMESHTreeLimits* limit;
  BOX* box = nullptr;
  int level = 0;
};

/// The three-dimensional tree of eight children over Bnd_B3d boxes.
class KMESHOctree : public KMESHTree<Bnd_B3d, 8> {
 public:
  explicit KMESHOctree(KMESHTreeLimits* limit = nullptr) : KMESHTree<Bnd_B3d, 8>(limit) {}
  /// The largest extent of the box; 0 without a box or for a void one.
  double get_size_max() const override;

 protected:
  Bnd_B3d* create_child_bndbox(int i) const override;
};

/// The two-dimensional tree of four children over Bnd_B2d boxes.
class KMESHQuadtree : public KMESHTree<Bnd_B2d, 4> {
 public:
  explicit KMESHQuadtree(KMESHTreeLimits* limit = nullptr) : KMESHTree<Bnd_B2d, 4>(limit) {}
  double get_size_max() const override;

 protected:
  Bnd_B2d* create_child_bndbox(int i) const override;
};
