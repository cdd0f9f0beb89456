#include "KMESHElementSeeker.h"

#include <GC_MakeSegment.hxx>
#include <GeomAPI_ExtremaCurveCurve.hxx>
#include <Geom_Line.hxx>
#include <Geom_TrimmedCurve.hxx>
#include <IntAna_IntConicQuad.hxx>
#include <gp_Cone.hxx>
#include <gp_Cylinder.hxx>
#include <gp_Sphere.hxx>
#include <IntAna_Quadric.hxx>
#include <Standard_Failure.hxx>
#include <gp.hxx>
#include <gp_Dir.hxx>
#include <gp_Pln.hxx>
#include <cfloat>
#include <cmath>
#include <deque>
#include <limits>
#include <list>
#include <map>
#include <ostream>
#include <queue>
#include <unordered_set>

#include "KMDataFaceByNodes.h"
#include "KMDataMeshHub.h"
#include "KMDataMeshNode.h"
#include "KMESHMeshEditor.h"
#include "KMESHMeshSchemes.h"
#include "KMESHOctreeNode.h"
#include "KMESHTypedElements.h"

bool TIDPtrCompare::operator()(const KMDataMeshElem* a, const KMDataMeshElem* b) const {
  if (a->get_id() != b->get_id()) return a->get_id() < b->get_id();
  return a < b;
}

namespace {

gp_XYZ xyz(const KMDataMeshNode* n) { return n ? gp_XYZ(n->X(), n->Y(), n->Z()) : gp_XYZ(0, 0, 0); }

/// One element's box, shared by every tree list that holds it.
struct TElemBox {
  Bnd_B3d box;
  const KMDataMeshElem* element;
  int ref_count;
  static TElemBox* make(const KMDataMeshElem* e, double tolerance) {
    TElemBox* b = new (Standard::Allocate(sizeof(TElemBox))) TElemBox{Bnd_B3d(), e, 1};
    for (KMDataElemIteratorPtr it = e->get_nodes_iterator(); it->more();)
      b->box.Add(xyz(static_cast<const KMDataMeshNode*>(it->next())));
    // At least by the rounding of the box's centre, or a node on its border may fall outside.
    b->box.Enlarge(std::max(std::fabs(tolerance), boxResolution(b->box)));
    return b;
  }
  static void release(TElemBox* b) {
    if (--b->ref_count <= 0) {
      b->~TElemBox();
      Standard::Free(b);
    }
  }
};

bool boxesOverlap(const Bnd_B3d& a, const Bnd_B3d& b) {
  const gp_XYZ ca = boxCentre(a), cb = boxCentre(b), ha = boxHalf(a), hb = boxHalf(b);
  for (int k = 1; k <= 3; ++k)
    if (std::fabs(ca.Coord(k) - cb.Coord(k)) > ha.Coord(k) + hb.Coord(k)) return false;
  return true;
}

bool boxHolds(const Bnd_B3d& b, const gp_XYZ& p) {
  if (b.IsVoid()) return false;
  const gp_XYZ c = boxCentre(b), h = boxHalf(b);
  return std::fabs(p.X() - c.X()) <= h.X() && std::fabs(p.Y() - c.Y()) <= h.Y() &&
         std::fabs(p.Z() - c.Z()) <= h.Z();
}

double boxSquareDistance(const Bnd_B3d& b, const gp_XYZ& p) {
  if (b.IsVoid()) return std::numeric_limits<double>::infinity();
  const gp_XYZ c = boxCentre(b), h = boxHalf(b);
  double d2 = 0;
  for (int k = 1; k <= 3; ++k) {
    const double d = std::fabs(p.Coord(k) - c.Coord(k)) - h.Coord(k);
    if (d > 0) d2 += d * d;
  }
  return d2;
}

}  // namespace

/// The octree of element boxes of one element type (or of the elements a searcher was given).
class ElementBndBoxTree : public KMESHOctree {
 public:
  ElementBndBoxTree() = default;
  ElementBndBoxTree(const KMDataMeshHub& mesh, KMDataElemType type,
                    const std::vector<const KMDataMeshElem*>* given, double tolerance)
      : KMESHOctree(new KMESHTreeLimits(7, 0.0)) {
    if (given) {
      elements.reserve(given->size());
      for (const KMDataMeshElem* e : *given) elements.push_back(TElemBox::make(e, tolerance));
    } else {
      elements.reserve(std::size_t(KMESH::typed_elements_count(&mesh, type)));
      for (KMDataElemIteratorPtr it = KMESH::typed_elements(&mesh, type); it->more();)
        elements.push_back(TElemBox::make(it->next(), tolerance));
    }
    buildRoot();
  }
  ~ElementBndBoxTree() override {
    for (TElemBox* b : elements) TElemBox::release(b);
    elements.clear();
  }

  void collect_elems_at_point(const gp_XYZ& p, TElemSet& found) const {
    if (isLeaf()) {
      for (const TElemBox* b : elements)
        if (boxHolds(b->box, p)) found.insert(b->element);
      return;
    }
    for (int i = 0; i < 8; ++i) {
      const ElementBndBoxTree* c = static_cast<const ElementBndBoxTree*>(getChild(i));
      if (c->getBox() && boxHolds(*c->getBox(), p)) c->collect_elems_at_point(p, found);
    }
  }
  void collect_elems_in_sphere(const gp_XYZ& centre, double radius, TElemSet& found) const {
    if (!getBox() || getBox()->IsOut(centre, radius, Standard_False)) return;
    if (isLeaf()) {
      for (const TElemBox* b : elements)
        if (!b->box.IsOut(centre, radius, Standard_False)) found.insert(b->element);
      return;
    }
    for (int i = 0; i < 8; ++i)
      static_cast<const ElementBndBoxTree*>(getChild(i))->collect_elems_in_sphere(centre, radius, found);
  }
  void collect_elems_on_line(const gp_Ax1& line, TElemSet& found) const {
    if (!getBox() || getBox()->IsOut(line, Standard_False, 0.0)) return;
    if (isLeaf()) {
      for (const TElemBox* b : elements)
        if (!b->box.IsOut(line, Standard_False, 0.0)) found.insert(b->element);
      return;
    }
    for (int i = 0; i < 8; ++i)
      static_cast<const ElementBndBoxTree*>(getChild(i))->collect_elems_on_line(line, found);
  }
  const Bnd_B3d* rootBox() const { return getBox(); }

  /// Best first by box distance: the elements within `slack` of the nearest one, with their
  /// distances (a distance that cannot be had counts as infinite). Exact: a box holds its
  /// element, so an element is never nearer than its box.
  template <class DIST>
  void collect_nearest(const gp_XYZ& p, DIST distance, double slack,
                       std::vector<std::pair<double, const KMDataMeshElem*>>& result) const {
    typedef std::pair<double, const ElementBndBoxTree*> Entry;
    std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> queue;
    std::unordered_set<const KMDataMeshElem*> seen;
    double best = std::numeric_limits<double>::infinity();
    std::vector<std::pair<double, const KMDataMeshElem*>> all;
    if (getBox()) queue.push({boxSquareDistance(*getBox(), p), this});
    auto limit2 = [&best, slack] {
      const double l = best + slack;
      return std::isfinite(l) ? l * l : std::numeric_limits<double>::infinity();
    };
    while (!queue.empty()) {
      const Entry e = queue.top();
      queue.pop();
      if (e.first > limit2()) break;
      const ElementBndBoxTree* t = e.second;
      if (t->isLeaf()) {
        for (const TElemBox* b : t->elements) {
          if (boxSquareDistance(b->box, p) > limit2() || !seen.insert(b->element).second) continue;
          double d = distance(b->element);
          if (d < 0) d = std::numeric_limits<double>::infinity();
          best = std::min(best, d);
          all.emplace_back(d, b->element);
        }
        continue;
      }
      for (int i = 0; i < 8; ++i) {
        const ElementBndBoxTree* c = static_cast<const ElementBndBoxTree*>(t->getChild(i));
        if (!c->getBox()) continue;
        const double d2 = boxSquareDistance(*c->getBox(), p);
        if (d2 <= limit2()) queue.push({d2, c});
      }
    }
    result.clear();
    // By the difference: far away best + slack is best itself, which would keep nothing.
    for (const auto& x : all)
      if (x.first - best < slack || (!std::isfinite(best) && !std::isfinite(x.first))) result.push_back(x);
  }

 protected:
  Bnd_B3d* create_entire_bndbox() const override {
    Bnd_B3d* b = newBox();
    for (const TElemBox* e : elements)
      if (!e->box.IsVoid()) {
        b->Add(e->box.CornerMin());
        b->Add(e->box.CornerMax());
      }
    return b;
  }
  KMESHTree* create_child() const override { return new ElementBndBoxTree(); }
  void create_childrenDS() override {
    const std::size_t held = elements.size();
    std::size_t handed = 0;
    for (TElemBox* b : elements) {
      for (int j = 0; j < 8; ++j) {
        ElementBndBoxTree* c = static_cast<ElementBndBoxTree*>(getChild(j));
        if (boxesOverlap(b->box, *c->getBox())) {
          ++b->ref_count;
          c->elements.push_back(b);
          ++handed;
        }
      }
      --b->ref_count;
    }
    std::vector<TElemBox*>().swap(elements);
    for (int j = 0; j < 8; ++j) {
      ElementBndBoxTree* c = static_cast<ElementBndBoxTree*>(getChild(j));
      // Boxes handed on to more than four children each on average are large beside these
      // children, and mostly the same in all of them: splitting further would copy them into
      // ever more leaves (down to the last level, eleven boxes that each span the tree made two
      // million leaves holding all eleven) and part few of them.
      if (c->elements.size() <= 10 || handed > 4 * held) c->is_leaf = true;
      if (c->elements.capacity() - c->elements.size() > 1000) c->elements.shrink_to_fit();
    }
  }

 private:
  std::vector<TElemBox*> elements;
};

// ---------------------------------------------------------------------------------------------

KMESH_ElementSearcherImpl::KMESH_ElementSearcherImpl(KMDataMeshHub& m, KMDataElemIteratorPtr elements)
    : mesh(&m), elem_iterator(std::move(elements)) {}

KMESH_ElementSearcherImpl::~KMESH_ElementSearcherImpl() {
  delete elem_box_tree;
  delete node_seeker;
}

ElementBndBoxTree* KMESH_ElementSearcherImpl::tree(KMDataElemType type, double boxTolerance) {
  if (elem_box_tree && tree_elem_type == type) return elem_box_tree;
  delete elem_box_tree;
  if (elem_iterator && !iterator_taken) {
    while (elem_iterator->more()) iterator_elements.push_back(elem_iterator->next());
    iterator_taken = true;
  }
  elem_box_tree = new ElementBndBoxTree(*mesh, type, elem_iterator ? &iterator_elements : nullptr,
                                        boxTolerance);
  tree_elem_type = type;
  return elem_box_tree;
}

double KMESH_ElementSearcherImpl::getTolerance() {
  if (tolerance >= 0) return tolerance;
  tolerance = 0;
  // The extent whose coordinates bound the tolerance from below (see the end).
  Bnd_B3d extent;
  if (node_seeker && mesh->get_number_of_nodes() > 1) {
    tolerance = 1e-8 * node_seeker->get_octree()->get_size_max();
    if (node_seeker->get_octree()->getBox()) extent = *node_seeker->get_octree()->getBox();
  } else if (elem_box_tree && mesh->get_num_elements() > 0) {
    tolerance = 1e-8 * elem_box_tree->get_size_max();
    if (elem_box_tree->rootBox()) extent = *elem_box_tree->rootBox();
  }
  if (tolerance == 0) {
    KMDataElemType type = KMDataElem_All;
    if (mesh->get_volumes_count() > 0)
      type = KMDataElem_Volume;
    else if (mesh->get_number_of_faces() > 0)
      type = KMDataElem_Face;
    else if (mesh->get_number_of_edges() > 0)
      type = KMDataElem_Edge;
    else if (mesh->get_number_of_nodes() > 0)
      type = KMDataElem_Node;
    else
      return tolerance;
    double size = 1.0;
    if (type == KMDataElem_Node) {
      KMDataNodeIteratorPtr it = mesh->get_nodes_iterator(false);
      if (mesh->get_number_of_nodes() > 2) {
        const KMDataMeshNode* a = it->next();
        const KMDataMeshNode* b = it->next();
        size = (xyz(a) - xyz(b)).Modulus();
        extent.Add(xyz(a));
        extent.Add(xyz(b));
      }
    } else {
      KMDataElemIteratorPtr it = KMESH::typed_elements(mesh, type);
      if (it->more()) {
        const KMDataMeshElem* e = it->next();
        const gp_XYZ p0 = xyz(e->get_mesh_node(0));
        size = 0;
        for (int i = 0; i < e->get_number_of_nodes(); ++i) {
          size = std::max(size, (xyz(e->get_mesh_node(i)) - p0).Modulus());
          extent.Add(xyz(e->get_mesh_node(i)));
        }
      }
    }
    tolerance = 1e-4 * size;
  }
  // Not below the spacing of the coordinates: far from the origin (a millimetre grid at 4e6)
  // 1e-8 of the tree's size is less than the rounding of a point given on a face there, which
  // was then taken for a point off the face.
  tolerance = std::max(tolerance, boxResolution(extent));
  return tolerance;
}

int KMESH_ElementSearcherImpl::seek_elem_by_point(const gp_Pnt& point, KMDataElemType type,
                                                  std::vector<const KMDataMeshElem*>& found) {
  found.clear();
  const double tol = getTolerance();
  if (type == KMDataElem_Node || type == KMDataElem_0D || type == KMDataElem_Ball) {
    if (!node_seeker) node_seeker = new KMESH_NodeSearcherImpl(mesh);
    const KMDataMeshNode* n = node_seeker->seek_closest_to(point);
    if (n && (xyz(n) - point.XYZ()).Modulus() <= tol) {
      if (type == KMDataElem_Node) {
        found.push_back(n);
      } else {
        // The elements of every node at the point, the nearest one's first: coincident nodes
        // (parts not merged yet) carry 0D elements and balls of their own.
        std::list<const KMDataMeshNode*> near;
        node_seeker->get_octree()->get_nodes_nearby(n, &near, 2 * tol);
        TIDSortedNodeSet others;
        for (const KMDataMeshNode* x : near)
          if (x != n && (xyz(x) - point.XYZ()).Modulus() <= tol) others.insert(x);
        std::vector<const KMDataMeshNode*> at = {n};
        at.insert(at.end(), others.begin(), others.end());
        for (const KMDataMeshNode* x : at)
          for (KMDataElemIteratorPtr it = x->get_inverse_elem_iter(type); it->more();)
            found.push_back(it->next());
      }
    }
    return int(found.size());
  }
  ElementBndBoxTree* t = tree(type, tol);
  if (!t->rootBox() || t->rootBox()->IsOut(point.XYZ(), tol, Standard_False)) return 0;
  // The boxes within the tolerance: a tree built by another query has thinner boxes, and an
  // element within the tolerance of the point may have its box that far.
  TElemSet candidates;
  t->collect_elems_in_sphere(point.XYZ(), tol, candidates);
  for (const KMDataMeshElem* e : candidates)
    if (!KMESHMeshSchemes::is_point_outside(e, point, tol)) found.push_back(e);
  return int(found.size());
}

void KMESH_ElementSearcherImpl::get_elems_close_to_line(const gp_Ax1& line, KMDataElemType type,
                                                        std::vector<const KMDataMeshElem*>& found) {
  TElemSet candidates;
  tree(type, 1e-9)->collect_elems_on_line(line, candidates);
  found.assign(candidates.begin(), candidates.end());
}

const KMDataMeshElem* KMESH_ElementSearcherImpl::seek_closest_to(const gp_Pnt& point,
                                                                 KMDataElemType type) {
  if (type != KMDataElem_Face && type != KMDataElem_Volume) return nullptr;
  const gp_XYZ p = point.XYZ();
  if (!std::isfinite(p.X()) || !std::isfinite(p.Y()) || !std::isfinite(p.Z())) return nullptr;
  ElementBndBoxTree* t = tree(type, 1e-9);
  // Distances within 1e-10 of an element's size of each other are a tie, and never less than
  // the spacing of the coordinates: a fixed 1e-10 was a ten-thousandth of a micrometre element,
  // and a face the point lay beside won over the face it lay on by its nearer centre. The
  // elements gathered are those within the tie of the tree's size, which holds every
  // element's.
  const double resolution = t->rootBox() ? boxResolution(*t->rootBox()) : 0.0;
  auto tieOf = [resolution](double size) {
    const double tie = std::max(1e-10 * size, resolution);
    return tie > 0 ? tie : 1e-10;
  };
  // The nearest element and those within the tie of it, found best first through the box
  // tree; a distance that cannot be had counts as the farthest.
  std::vector<std::pair<double, const KMDataMeshElem*>> near;
  t->collect_nearest(
      p, [&point](const KMDataMeshElem* e) { return KMESHMeshSchemes::get_distance(e, point); },
      tieOf(t->get_size_max()), near);
  if (near.empty()) return nullptr;
  // In identifier order, as the candidates come; on equal distances the later one first.
  std::sort(near.begin(), near.end(), [](const auto& a, const auto& b) {
    return TIDPtrCompare()(a.second, b.second);
  });
  std::multimap<double, const KMDataMeshElem*> byDistance;
  for (const auto& [d, e] : near) byDistance.insert(byDistance.lower_bound(d), {d, e});
  const double m = byDistance.begin()->first;
  const KMDataMeshElem* answer = byDistance.begin()->second;
  auto centreDistance = [&p](const KMDataMeshElem* e) {
    gp_XYZ c(0, 0, 0);
    int n = 0;
    for (KMDataElemIteratorPtr it = e->get_nodes_iterator(); it->more(); ++n)
      c += xyz(static_cast<const KMDataMeshNode*>(it->next()));
    return n ? (c / n - p).SquareModulus() : std::numeric_limits<double>::infinity();
  };
  Bnd_B3d nearestBox;
  for (KMDataElemIteratorPtr it = answer->get_nodes_iterator(); it->more();)
    nearestBox.Add(xyz(static_cast<const KMDataMeshNode*>(it->next())));
  const gp_XYZ extent = nearestBox.IsVoid() ? gp_XYZ(0, 0, 0) : 2 * boxHalf(nearestBox);
  const double tie = tieOf(std::max(extent.X(), std::max(extent.Y(), extent.Z())));
  double answerCentre = -1;
  for (auto it = std::next(byDistance.begin()); it != byDistance.end(); ++it) {
    if (!(std::fabs(it->first - m) < tie)) continue;
    if (answerCentre < 0) answerCentre = centreDistance(answer);
    const double c = centreDistance(it->second);
    if (c < answerCentre) {
      answer = it->second;
      answerCentre = c;
    }
  }
  return answer;
}

// ---------------------------------------------------------------------------------------------
// Point classification

bool KMESH_ElementSearcherImpl::getIntersParamOnLine(const gp_Lin& line, const KMDataMeshElem* face,
                                                     double tol, double& param) {
  param = 0;
  if (!face) return false;
  int c = face->get_number_of_nodes();
  if (face->is_quadratic_element()) c /= 2;
  int crossings = 0;
  opencascade::handle<Geom_Line> gline = new Geom_Line(line);
  for (int i = 0; i < c; ++i) {
    const gp_Pnt a(xyz(face->get_mesh_node(i))), b(xyz(face->get_mesh_node((i + 1) % c)));
    if (a.Distance(b) <= 0) continue;
    GC_MakeSegment segment(a, b);
    if (!segment.IsDone()) continue;
    GeomAPI_ExtremaCurveCurve extrema(gline, segment.Value());
    if (extrema.NbExtrema() < 1 || extrema.LowerDistance() > tol) continue;
    double u1, u2;
    extrema.LowerDistanceParameters(u1, u2);
    param += u1;
    if (++crossings == 2) {
      param /= 2;
      return true;
    }
  }
  return crossings == 1;
}

void KMESH_ElementSearcherImpl::findOuterBoundary(const KMDataMeshElem* outerFace) {
  if (outer_faces_found || !outerFace) return;
  typedef KMESHMeshSchemes::TIDSortedElemSet TFaces;
  std::set<KMESHPairedNodes> visited, seams;
  std::deque<std::pair<KMESHPairedNodes, TFaces>> pending;
  auto queue = [&](const KMDataMeshNode* a, const KMDataMeshNode* b, const KMDataMeshElem* f) {
    const KMESHPairedNodes link(a, b);
    if (!visited.insert(link).second) return;
    pending.push_back({link, TFaces{f}});
  };
  queue(outerFace->get_mesh_node(0), outerFace->get_mesh_node(1), outerFace);
  outer_faces.insert(outerFace);
  while (!pending.empty()) {
    auto& [link, faces] = pending.front();
    const KMDataMeshElem* F = *faces.begin();
    while (const KMDataMeshElem* f = KMESHMeshSchemes::find_face_with_linked_nodes(
               link.first, link.second, TFaces(), faces))
      faces.insert(f);
    const KMDataMeshElem* G = nullptr;
    if (faces.size() == 2) {
      G = *faces.begin() == F ? *std::next(faces.begin()) : *faces.begin();
    } else if (faces.size() > 2) {
      seams.insert(link);
      gp_Vec v(xyz(link.first), xyz(link.second));
      const int i1 = F->get_mesh_node_index(link.first), i2 = F->get_mesh_node_index(link.second);
      if ((std::abs(i2 - i1) == 1 && i1 > i2) || (std::abs(i2 - i1) != 1 && i1 < i2)) v.Reverse();
      gp_XYZ nf;
      if (KMESHMeshSchemes::get_face_normal(F, nf, false)) {
        const gp_Vec D = gp_Vec(nf) ^ v;
        double bestAngle = std::numeric_limits<double>::max();
        for (const KMDataMeshElem* H : faces) {
          if (H == F) continue;
          gp_XYZ nh;
          if (!KMESHMeshSchemes::get_face_normal(H, nh, false)) continue;
          const gp_Vec DH = gp_Vec(nh) ^ v;
          double angle = gp_Dir(D).AngleWithRef(gp_Dir(DH), gp_Dir(v));
          if (angle < 0) angle += 2 * M_PI;
          if (angle < bestAngle) {
            bestAngle = angle;
            G = H;
          }
        }
      }
    }
    if (G) {
      outer_faces.insert(G);
      int c = G->get_number_of_nodes();
      if (G->is_quadratic_element()) c /= 2;
      for (int i = 0; i < c; ++i) queue(G->get_mesh_node(i), G->get_mesh_node((i + 1) % c), G);
    }
    pending.pop_front();
  }
  outer_faces_found = true;
  if (seams.empty()) outer_faces.clear();
}

int KMESH_ElementSearcherImpl::get_point_status(const gp_Pnt& point) {
  const gp_XYZ p = point.XYZ();
  if (!std::isfinite(p.X()) || !std::isfinite(p.Y()) || !std::isfinite(p.Z())) return 3;
  try {
    return pointStatus(point);
  } catch (const Standard_Failure&) {
    return 3;  // a degenerate face gave no direction: undecided
  }
}

int KMESH_ElementSearcherImpl::pointStatus(const gp_Pnt& point) {
  enum { IN = 0, OUT = 1, ON = 2, UNDEF = 3 };
  const double tol = getTolerance();
  ElementBndBoxTree* t = tree(KMDataElem_Face, 1e-9);
  struct Axis {
    gp_Dir dir;
    // Every face the line crosses, also several at one parameter: a line through an edge or a
    // node meets the faces there at the very same parameter as often as not, and only all of
    // them tell a crossing from a touch (a ridge the line grazes counted as one crossing, and a
    // point outside beside it was found inside).
    std::multimap<double, TInters> inters;
    std::vector<TInters> coincident;
  };
  Axis axes[3] = {{gp::DX(), {}, {}}, {gp::DY(), {}, {}}, {gp::DZ(), {}, {}}};
  // A point on a face is on the boundary, whatever the axes below would count (an axis lying
  // in the face's plane sees no crossing there).
  {
    TElemSet near;
    t->collect_elems_in_sphere(point.XYZ(), tol, near);
    for (const KMDataMeshElem* face : near)
      if (face->get_element_type() == KMDataElem_Face &&
          !KMESHMeshSchemes::is_point_outside(face, point, tol))
        return ON;
  }
  std::multimap<int, int> recorded;
  for (int ax = 0; ax < 3; ++ax) {
    Axis& A = axes[ax];
    const gp_Lin line(point, A.dir);
    TElemSet candidates;
    t->collect_elems_on_line(gp_Ax1(point, A.dir), candidates);
    for (const KMDataMeshElem* face : candidates) {
      if (face->get_element_type() != KMDataElem_Face) continue;
      gp_XYZ n;
      if (!KMESHMeshSchemes::get_face_normal(face, n, false)) continue;
      // The line against the triangles of the fan of the face's corners: the corners of a face
      // of a curved surface (a warped quadrangle, a quadratic face whose medium nodes lie on the
      // surface) are not in one plane, and a crossing of the plane through the first corner lay
      // off the face's mean plane, outside the face (every point inside a sphere of warped or
      // quadratic faces was found outside). A plane face gives the crossing it gave before.
      int corners = face->get_number_of_nodes();
      if (face->is_quadratic_element()) corners /= 2;
      const KMDataMeshNode* first = face->get_mesh_node(0);
      bool inPlane = false, crossed = false;
      for (int i = 1; i + 1 < corners && !crossed; ++i) {
        const KMDataMeshNode* b = face->get_mesh_node(i);
        const KMDataMeshNode* c = face->get_mesh_node(i + 1);
        if (!first || !b || !c) continue;
        const gp_XYZ tn = (xyz(b) - xyz(first)) ^ (xyz(c) - xyz(first));
        if (!(tn.SquareModulus() > 0)) continue;
        IntAna_IntConicQuad inter(line, IntAna_Quadric(gp_Pln(gp_Pnt(xyz(first)), gp_Dir(tn))));
        if (!inter.IsDone()) continue;
        if (inter.IsInQuadric()) {
          inPlane = true;
        } else if (!inter.IsParallel() && inter.NbPoints() > 0) {
          const KMDataFaceByNodes triangle(first, b, c);
          if (!KMESHMeshSchemes::is_point_outside(&triangle, inter.Point(1), tol)) {
            A.inters.insert({inter.ParamOnConic(1), TInters(face, gp_Vec(n), false)});
            crossed = true;
          }
        }
      }
      if (!crossed && inPlane) A.coincident.emplace_back(face, gp_Vec(n), true);
    }
    const std::size_t n = A.inters.size();
    if (n == 0) return OUT;
    const double f = A.inters.begin()->first, l = A.inters.rbegin()->first;
    if (n == 1) return std::fabs(f) < tol ? ON : UNDEF;
    if (std::fabs(f) < tol || std::fabs(l) < tol) return ON;
    if ((f < 0) == (l < 0)) return OUT;
    int b = 0;
    for (const auto& [u, i] : A.inters) b += u < 0;
    const int a = int(n) - b;
    if (b == 1 || a == 1) return IN;
    recorded.insert({std::min(a, b), ax});
    if (outer_faces_found) break;
  }

  bool secondPass = outer_faces_found;
  for (;;) {
    for (const auto& [key, ax] : recorded) {
      Axis& A = axes[ax];
      const gp_Lin line(point, A.dir);
      for (const TInters& c : A.coincident) {
        double u;
        if (getIntersParamOnLine(line, c.face, tol, u) && !A.inters.count(u)) A.inters.insert({u, c});
      }
      A.coincident.clear();
      if (A.inters.empty() || A.inters.begin()->second.coincides) continue;
      int b = 0, a = 0;
      double f = DBL_MAX, l = -DBL_MAX;
      bool abandon = false;
      auto u1 = A.inters.begin();
      while (u1 != A.inters.end() && !abandon) {
        const double u = u1->first;
        auto u2 = std::next(u1);
        bool grouped = false;
        if (u2 != A.inters.end()) {
          while (u2 != A.inters.end() && std::fabs(u2->first - u) < tol) {
            ++u2;
            grouped = true;
          }
          bool chain = false;
          while (u2 != A.inters.end() && u2->second.coincides) {
            if (KMESHMeshSchemes::get_shared_nodes(u1->second.face, u2->second.face).empty()) {
              abandon = true;
              break;
            }
            chain = grouped = true;
            if (++u2 == A.inters.end()) {
              abandon = true;
              break;
            }
          }
          if (abandon) break;
          if (chain) {
            const double u3 = u2->first;
            ++u2;
            while (u2 != A.inters.end() && std::fabs(u2->first - u3) < tol) ++u2;
          }
        }
        bool touch = false;
        if (grouped) {
          double mn = DBL_MAX, mx = -DBL_MAX;
          for (auto it = u1; it != u2; ++it) {
            if (it->second.coincides) continue;
            const double d = it->second.normal * gp_Vec(A.dir);
            mn = std::min(mn, d);
            mx = std::max(mx, d);
          }
          touch = mn * mx < 0;
        }
        if (!touch) {
          if (!secondPass || outer_faces.empty() || outer_faces.count(u1->second.face)) {
            if (u < 0)
              ++b;
            else
              ++a;
          }
          f = std::min(f, u);
          l = std::max(l, u);
        }
        u1 = u2;
      }
      if (abandon) continue;
      if (std::fabs(f) < tol || std::fabs(l) < tol) return ON;
      if (a == 0 || b == 0) return OUT;
      if (a + b == 1) return UNDEF;
      if (b == 1 || a == 1) return IN;
      if ((f < 0) == (l < 0)) return OUT;
      if (secondPass) return (b % 2) ? IN : OUT;
    }
    if (secondPass) return UNDEF;
    if (axes[0].inters.empty()) return UNDEF;
    findOuterBoundary(axes[0].inters.begin()->second.face);
    secondPass = true;
  }
}

std::ostream& operator<<(std::ostream& os, const KMESH_ElementSearcherImpl::TInters& i) {
  return os << "-=*intersection (face = " << (i.face ? long(i.face->get_id()) : 0L)
            << ", coincides = " << i.coincides << ")";
}
