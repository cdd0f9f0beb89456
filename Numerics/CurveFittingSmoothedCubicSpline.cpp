/*
 * Hands out heap-allocated fit objects whose behaviour is the straight-line base's.
 */
#include "CurveFittingSmoothedCubicSpline.h"

namespace kvNum {

CurveFittingBase* CurveFittingSmoothedCubicSpline::Create() {
  return new CurveFittingSmoothedCubicSpline;
}

}  // namespace kvNum
