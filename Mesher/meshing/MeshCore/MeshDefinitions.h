#pragma once

#include <limits>

namespace MeshCore {

/// No point, no neighbour, not found: the largest 64-bit index.
constexpr unsigned long InvalidIndex = std::numeric_limits<unsigned long>::max();

/// The process-wide tolerances of the mesh kernel. They are plain statics: whoever changes
/// them changes every point comparison of the process.
class MeshDefinitions {
 public:
  MeshDefinitions() = default;
  virtual ~MeshDefinitions();

  /// Sets the point distance, its square and the per-coordinate tolerance sqrt(d * d / 3).
  static void SetMinPointDistance(float distance);

  /// Distance under which two points count as one.
  static float _fMinPointDistance;
  /// Its square: the limit of the point equality.
  static float _fMinPointDistanceP2;
  /// Per-coordinate tolerance of the point order.
  static float _fMinPointDistanceD1;
  static float _fMinEdgeLength;
  static float _fMinEdgeAngle;
  static bool _bRemoveMinLength;
};

}  // namespace MeshCore
