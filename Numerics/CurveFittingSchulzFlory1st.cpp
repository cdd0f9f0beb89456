/*
 * Creates the one-term fit and instantiates the general fit code for two parameters.
 */
#include "CurveFittingSchulzFlory1st.h"

#include "GeneralCurveFitImpl.h"

namespace kvNum {

CurveFittingBase* CurveFittingSchulzFlory1st::Create() { return new CurveFittingSchulzFlory1st; }

template class GeneralCurveFit<CurveFittingSchulzFlory1st, 2>;

}  // namespace kvNum
