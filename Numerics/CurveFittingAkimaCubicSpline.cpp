/*
 * Gives the factory a heap-allocated instance whose ownership passes to the caller.
 */
#include "CurveFittingAkimaCubicSpline.h"

namespace kvNum {

CurveFittingBase* CurveFittingAkimaCubicSpline::Create() {
  return new CurveFittingAkimaCubicSpline;
}

}  // namespace kvNum
