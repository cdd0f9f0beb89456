/*
 * Hands the factory a new instance that the caller must delete.
 */
#include "CurveFittingBasic.h"

namespace kvNum {

CurveFittingBase* CurveFittingBasic::Create() { return new CurveFittingBasic; }

}  // namespace kvNum
