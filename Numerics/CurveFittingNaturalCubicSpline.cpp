/*
 * Creates the fit object on the heap; the caller owns it.
 */
#include "CurveFittingNaturalCubicSpline.h"

namespace kvNum {

CurveFittingBase* CurveFittingNaturalCubicSpline::Create() {
  return new CurveFittingNaturalCubicSpline;
}

}  // namespace kvNum
