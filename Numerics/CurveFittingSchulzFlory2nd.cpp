/*
 * Creates this fit object and instantiates the general fit code for four parameters.
 */
#include "CurveFittingSchulzFlory2nd.h"

#include "GeneralCurveFitImpl.h"

namespace kvNum {

CurveFittingBase* CurveFittingSchulzFlory2nd::Create() { return new CurveFittingSchulzFlory2nd; }

template class GeneralCurveFit<CurveFittingSchulzFlory2nd, 4>;

}  // namespace kvNum
