/*
 * Builds the general fit for twelve parameters, six terms taking two values each.
 */
#include "CurveFittingSchulzFlory6th.h"

#include "GeneralCurveFitImpl.h"

namespace kvNum {

CurveFittingBase* CurveFittingSchulzFlory6th::Create() { return new CurveFittingSchulzFlory6th; }

template class GeneralCurveFit<CurveFittingSchulzFlory6th, 12>;

}  // namespace kvNum
