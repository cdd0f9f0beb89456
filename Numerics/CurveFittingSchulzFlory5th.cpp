/*
 * Builds the general fit for ten parameters, a pair for each of five terms.
 */
#include "CurveFittingSchulzFlory5th.h"

#include "GeneralCurveFitImpl.h"

namespace kvNum {

CurveFittingBase* CurveFittingSchulzFlory5th::Create() { return new CurveFittingSchulzFlory5th; }

template class GeneralCurveFit<CurveFittingSchulzFlory5th, 10>;

}  // namespace kvNum
