/*
 * Builds the general fit for eight parameters: four terms with two parameters apiece.
 */
#include "CurveFittingSchulzFlory4th.h"

#include "GeneralCurveFitImpl.h"

namespace kvNum {

CurveFittingBase* CurveFittingSchulzFlory4th::Create() { return new CurveFittingSchulzFlory4th; }

template class GeneralCurveFit<CurveFittingSchulzFlory4th, 8>;

}  // namespace kvNum
