#pragma once

#include <vector>

#include "Vector3.h"

namespace Obj {
class PropertySelection;
class PropertyVector;
}  // namespace Obj

namespace Fem {

/// Where the symbols of a condition are drawn: sample points with a direction each on the
/// selected vertices, edges and faces, and a draw scale that grows slowly with their size.
class FemTopologyHelper {
 public:
  FemTopologyHelper() = default;
  ~FemTopologyHelper() = default;

  /// round((ln size)^3 / 10), at least 1; 1 for a size of 0 or less.
  static int calcDrawScaleFactor(double size);
  static int calcDrawScaleFactor(double first, double second) { return calcDrawScaleFactor((first + second) * 0.5); }
  static int calcDrawScaleFactor() { return 1; }
  /// Appends the points and their directions of the selection (the vector for vertices and
  /// edges, the outward unit normal for faces; a face point without a normal is left out) and
  /// writes the scale of the last entry drawn. Always true.
  static bool getPoints(const Obj::PropertySelection& selection, const Obj::PropertyVector& direction,
                        std::vector<Viraz::Vector3<double>>& points, std::vector<Viraz::Vector3<double>>& normals,
                        int* scale);
};

}  // namespace Fem
