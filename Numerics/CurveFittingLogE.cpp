#include "CurveFittingLogE.h"

#include "GeneralCurveFitImpl.h"

namespace kvNum {

CurveFittingBase* CurveFittingLogE::Create() { return new CurveFittingLogE; }

template <typename T>
T CurveFittingLogE::model(const T* p, double x) {
  return p[0] + p[1] * std::log(x);
}

void CurveFittingLogE::startValues(const std::vector<double>&, const std::vector<double>&) {
  _param = {1, 1};
}

template class GeneralCurveFit<CurveFittingLogE, 2>;

}  // namespace kvNum
