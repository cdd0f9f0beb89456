/*
 * Gives the factory a new instance, which the caller must delete.
 */
#include "CurveFittingAutoSmoothedSpline.h"

namespace kvNum {

CurveFittingBase* CurveFittingAutoSmoothedSpline::Create() {
  return new CurveFittingAutoSmoothedSpline;
}

}  // namespace kvNum
