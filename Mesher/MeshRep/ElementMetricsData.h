#pragma once

namespace kvMsh {

/// The quality values last computed for a display element; all 0 until a measure runs.
struct ElementMetricsData {
  double elementQuality = 0.0;
  double aspectRatio = 0.0;
  /// Kept for the stored layout; no measure writes it.
  double reserved = 0.0;
  double jacobianRatio = 0.0;
  double jacobianRatioCornerNodes = 0.0;
  double maxCornerAngle = 0.0;
  double skewness = 0.0;
  double warpingFactor = 0.0;
  double parallelDeviation = 0.0;
  double orthogonalQuality = 0.0;
  double characteristicLength = 0.0;
};

}  // namespace kvMsh
