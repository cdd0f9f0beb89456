#pragma once

#include <gp_Ax1.hxx>
#include <gp_Lin.hxx>
#include <gp_Pnt.hxx>
#include <gp_Vec.hxx>
#include <iosfwd>
#include <set>
#include <vector>

#include "KMDataIterator.h"
#include "KMDataTypes.h"

class KMDataMeshElem;
class KMDataMeshHub;
class KMESH_NodeSearcherImpl;
class ElementBndBoxTree;

/// Geometric queries against the elements of one mesh.
class KMESHElementSeeker {
 public:
  /// The elements of `type` that hold the point (within the searcher's tolerance), in
  /// identifier order; their number.
  virtual int seek_elem_by_point(const gp_Pnt& point, KMDataElemType type,
                                 std::vector<const KMDataMeshElem*>& found) = 0;
  /// The face (3) or volume (4) closest to the point; null for other types, a mesh without
  /// such elements or a point that is not finite.
  virtual const KMDataMeshElem* seek_closest_to(const gp_Pnt& point, KMDataElemType type) = 0;
  /// The elements whose enlarged boxes meet the line, in identifier order.
  virtual void get_elems_close_to_line(const gp_Ax1& line, KMDataElemType type,
                                       std::vector<const KMDataMeshElem*>& found) = 0;
  /// 0 inside, 1 outside, 2 on the boundary, 3 undecided, against the region the faces enclose.
  virtual int get_point_status(const gp_Pnt& point) = 0;
  virtual ~KMESHElementSeeker() = default;
};

/// Orders elements by identifier, then by address (stand-alone elements all have -1).
struct TIDPtrCompare {
  bool operator()(const KMDataMeshElem* a, const KMDataMeshElem* b) const;
};
typedef std::set<const KMDataMeshElem*, TIDPtrCompare> TElemSet;

/// The element searcher: an octree of element boxes for one element type at a time (rebuilt
/// when another type is asked for) and a node searcher for node-like queries, built on first
/// use. It describes the mesh as it was when its trees were built.
class KMESH_ElementSearcherImpl : public KMESHElementSeeker {
 public:
  /// One crossing of a query line with a face.
  struct TInters {
    const KMDataMeshElem* face = nullptr;
    gp_Vec normal;
    bool coincides = false;
    TInters() = default;
    TInters(const KMDataMeshElem* f, const gp_Vec& n, bool c) : face(f), normal(n), coincides(c) {}
  };

  KMESH_ElementSearcherImpl(KMDataMeshHub& mesh, KMDataElemIteratorPtr elements);
  ~KMESH_ElementSearcherImpl() override;
  KMESH_ElementSearcherImpl(const KMESH_ElementSearcherImpl&) = delete;
  KMESH_ElementSearcherImpl& operator=(const KMESH_ElementSearcherImpl&) = delete;

  int seek_elem_by_point(const gp_Pnt& point, KMDataElemType type,
                         std::vector<const KMDataMeshElem*>& found) override;
  const KMDataMeshElem* seek_closest_to(const gp_Pnt& point, KMDataElemType type) override;
  void get_elems_close_to_line(const gp_Ax1& line, KMDataElemType type,
                               std::vector<const KMDataMeshElem*>& found) override;
  int get_point_status(const gp_Pnt& point) override;

  double getTolerance();
  bool getIntersParamOnLine(const gp_Lin& line, const KMDataMeshElem* face, double tolerance,
                            double& param);
  void findOuterBoundary(const KMDataMeshElem* outerFace);
  const std::set<const KMDataMeshElem*>& get_outer_faces() const { return outer_faces; }
  bool is_outer_faces_found() const { return outer_faces_found; }

 private:
  ElementBndBoxTree* tree(KMDataElemType type, double boxTolerance);
  int pointStatus(const gp_Pnt& point);

  KMDataMeshHub* mesh;
  KMDataElemIteratorPtr elem_iterator;
  /// The elements the iterator gave, taken once (an iterator can be walked once only).
  std::vector<const KMDataMeshElem*> iterator_elements;
  bool iterator_taken = false;
  ElementBndBoxTree* elem_box_tree = nullptr;
  KMESH_NodeSearcherImpl* node_seeker = nullptr;
  KMDataElemType tree_elem_type = KMDataElem_All;
  double tolerance = -1.0;
  bool outer_faces_found = false;
  std::set<const KMDataMeshElem*> outer_faces;
};

std::ostream& operator<<(std::ostream& os, const KMESH_ElementSearcherImpl::TInters& i);
