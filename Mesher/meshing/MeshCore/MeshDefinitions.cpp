/*
 * Stores the process-wide mesh tolerances and a setter that derives two of the point-distance
 * values from the first.
 */
#include "MeshDefinitions.h"

#include <cmath>

namespace MeshCore {

float MeshDefinitions::_fMinPointDistance = 1.0e-6f;
float MeshDefinitions::_fMinPointDistanceP2 = 1.0e-6f * 1.0e-6f;
float MeshDefinitions::_fMinPointDistanceD1 = 1.0e-6f;
float MeshDefinitions::_fMinEdgeLength = 0.001f;
float MeshDefinitions::_fMinEdgeAngle = 0.034906585f;
bool MeshDefinitions::_bRemoveMinLength = true;

MeshDefinitions::~MeshDefinitions() = default;

void MeshDefinitions::SetMinPointDistance(float distance) {
  _fMinPointDistance = distance;
  _fMinPointDistanceP2 = distance * distance;
  // Three coordinate differences under this bound keep the squared distance under distance *
  // distance.
  _fMinPointDistanceD1 = std::sqrt((distance * distance) / 3.0f);
}

}  // namespace MeshCore
