/*
 * Builds the general fit for three terms of two parameters each, six in all.
 */
#include "CurveFittingSchulzFlory3rd.h"

#include "GeneralCurveFitImpl.h"

namespace kvNum {

CurveFittingBase* CurveFittingSchulzFlory3rd::Create() { return new CurveFittingSchulzFlory3rd; }

template class GeneralCurveFit<CurveFittingSchulzFlory3rd, 6>;

}  // namespace kvNum
