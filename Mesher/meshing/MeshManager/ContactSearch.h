#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "ContactSurface.h"
#include "ContactTools.h"

namespace kvMsh {

class MeshComponents;

/// Finds the surfaces of different parts of a meshed mesh group that touch or nearly touch:
/// every face of a solid part, both sides of every face of a shell part and every edge of a
/// shell part is a contact surface; every two surfaces of different parts are tested cell by
/// cell (boxes first, then the triangle distance, the facing and the direction test), and the
/// contacting pairs are grouped into master/slave items, which the search owns.
class ContactSearch {
 public:
  using Point = std::vector<double>;
  using Triangle = std::vector<Point>;
  using SurfacePairs = std::vector<std::pair<ContactSurface*, ContactSurface*>>;

  ContactSearch(const std::vector<unsigned int>& partIds, const std::vector<std::string>& partNames,
                MeshComponents* components);
  ~ContactSearch();
  ContactSearch(const ContactSearch&) = delete;
  ContactSearch& operator=(const ContactSearch&) = delete;

  void clearItems();
  void clearBoundingBoxData() {}
  void GetAllEdgeCellBaseCellIds();
  std::map<unsigned int, unsigned int> GetPartIdsMergedByCompounds() const;
  /// Rewrites the boxes of the face cells (and of the line cells of shell parts) of the
  /// display meshes: their corners enlarged by half the distance.
  void ComputeCellBoundingBoxes(double distance);
  /// The surfaces of all parts, faces of one part that repeat another of the same part flagged
  /// as duplicates; the caller deletes them.
  std::vector<ContactSurface*> GetAllContactSurfaces(double distance);
  bool CheckSurfaceToSurfaceDistance(const ContactSurface* s1, const ContactSurface* s2,
                                     double distance, double angle) const;
  std::vector<MasterSlaveItem*> GroupContactPairsByNone(const SurfacePairs& pairs, bool flag);
  std::vector<MasterSlaveItem*> GroupContactPairsByParts(const SurfacePairs& pairs, bool flag);
  /// The whole search, the angle in degrees. The items stay valid until the next search,
  /// clearItems or the end of the search object.
  std::vector<MasterSlaveItem*> FindContactPairs(double distance, double angleDegrees, bool flag);
  /// The triangles that stand for a cell in the pair test: a face cell gives its first three
  /// corners and, for a quadrilateral, the other half too, in the surface's orientation (the
  /// back side of a shell face reversed); a shell edge a sliver raised along the plane normal
  /// of its face. Degenerate triangles and edges without face are left out.
  std::vector<Triangle> cellTriangles(const ContactSurface& surface, unsigned int cellId,
                                      double distance) const;

  // --- Geometric kernel --------------------------------------------------------------------
  static double VdotV(const Point& a, const Point& b);
  static double VdistV2(const Point& a, const Point& b);
  static void VxS(Point& out, const Point& a, double s);
  static void VmV(Point& out, const Point& a, const Point& b);
  static void VpV(Point& out, const Point& a, const Point& b);
  static void VpVxS(Point& out, const Point& a, const Point& b, double s);
  static void Vnorm(Point& out, const Point& a);
  static void VcrossV(Point& out, const Point& a, const Point& b);
  /// Closest points X on P + t A and Y on Q + u B (t, u in [0, 1]) and a separating vector.
  static void SegPoints(Point& VEC, Point& X, Point& Y, const Point& P, const Point& A,
                        const Point& Q, const Point& B);
  /// The distance of two triangles, with a closest point of each in P and Q.
  static double TriDist(Point& P, Point& Q, const Triangle& S, const Triangle& T);
  /// Whether two triangles face each other within the angle (radians) and lie within the
  /// distance, each on the side the other's normal points to, joined nearly along a normal.
  /// False for degenerate triangles.
  bool CheckTriangleToTriangleDistance(const Triangle& S, const Triangle& T, double distance,
                                       double angle, bool sameKind) const;

  bool selfContact = false;
  unsigned int groupMode = 2;

 private:
  MeshComponents* meshComponents = nullptr;
  std::vector<unsigned int> partIds;
  std::vector<std::string> partNames;
  std::map<unsigned int, std::map<unsigned int, unsigned int>> edgeCellBaseCellIds;
  std::vector<MasterSlaveItem*> items;
};

}  // namespace kvMsh
