#pragma once

#include <gp_Pnt.hxx>
#include <gp_XY.hxx>
#include <gp_XYZ.hxx>
#include <set>
#include <vector>

#include "KMDataIterator.h"
#include "KMDataMeshNode.h"

class KMDataEdge;
class KMDataFace;
class KMDataMeshHub;
class KMDataVolume;
class KMESHElementSeeker;
class KMESHNodeSeeker;

/// Static geometric queries on the elements of the mesh database and the factories of the
/// node and element searchers.
class KMESHMeshSchemes {
 public:
  typedef std::set<const KMDataMeshElem*, TIDCompare> TIDSortedElemSet;

  /// The barycentric coordinates of p for t0 and t1 (2.0 and 2.0 for a degenerate triangle).
  static void get_centroid_coords(const gp_XY& p, const gp_XY& t0, const gp_XY& t1,
                                  const gp_XY& t2, double& bc0, double& bc1);
  /// The first face around node1 in which node1 and node2 are linked (see the editor's face
  /// search for quadratic faces); i1, i2 receive their positions.
  static const KMDataMeshElem* find_face_with_linked_nodes(const KMDataMeshNode* node1,
                                                           const KMDataMeshNode* node2,
                                                           const TIDSortedElemSet& elemSet,
                                                           const TIDSortedElemSet& avoidSet,
                                                           int* i1 = nullptr, int* i2 = nullptr);
  static bool get_face_normal(const KMDataMeshElem* face, gp_XYZ& normal, bool normalize = true);
  static std::vector<const KMDataMeshNode*> get_shared_nodes(const KMDataMeshElem* e1,
                                                             const KMDataMeshElem* e2);
  /// The distance from a point to an element: a node, a face (to its corner polygon) or a
  /// volume (0 inside it); edges are not measured (exception); -1 where nothing can be given.
  static double get_distance(const KMDataMeshElem* elem, const gp_Pnt& point);
  static double get_distance(const KMDataFace* face, const gp_Pnt& point);
  static double get_distance(const KMDataVolume* volume, const gp_Pnt& point);
  static double get_distance(const KMDataEdge* edge, const gp_Pnt& point);
  /// Whether the point is farther than the tolerance from the element.
  static bool is_point_outside(const KMDataMeshElem* element, const gp_Pnt& point, double tol);

  static KMESHNodeSeeker* GetNodeSeeker(KMDataMeshHub& mesh);
  static KMESHElementSeeker* GetElementSeeker(KMDataMeshHub& mesh);
  static KMESHElementSeeker* GetElementSeeker(KMDataMeshHub& mesh, KMDataElemIteratorPtr elements);

  /// The distance from a point to a polygon of points (its plane where the point's foot falls
  /// inside it, else its nearest side); a degenerate polygon is measured by its sides.
  static double polygon_distance(const std::vector<gp_XYZ>& polygon, const gp_XYZ& point);
  /// The distance from a point to the segment a-b.
  static double segment_distance(const gp_XYZ& a, const gp_XYZ& b, const gp_XYZ& point);
};
