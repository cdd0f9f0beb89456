#pragma once

// Residuals of the Ceres problems of the neo-Hookean, Mooney-Rivlin and first-order polynomial
// fits: one functor per test point, templated on the scalar so that Ceres differentiates it.
// Each refuses (returns false) coefficients outside the model's admissible range and a point
// whose stretch is not positive and finite.

#include <cmath>

#include "HyperelasticLaws.h"

namespace kvNum {

namespace hyperelastic_detail {

// A point has a stress only at a positive, finite stretch λ = 1 + strain.
inline bool strainAdmissible(double strain) { return 1 + strain > 0 && std::isfinite(strain); }

// Stress factors of kind K at λ = 1 + strain: stress = F·(W1 + w2Factor·W2).
template <int K>
HyperelasticKinematics kinematics(double strain) {
  HyperelasticKinematics k{};
  hyperelasticKinematics(K, 1 + strain, k);
  return k;
}

template <typename T>
bool admissibleMooneyRivlin(const T& c10, const T& c01) {
  return c10 >= T(1e-6) && c01 >= T(-0.9) * c10 && c01 <= T(0.9) * c10;
}

}  // namespace hyperelastic_detail

/// stress − μ(λ − λ⁻ᵐ); refuses μ < 1e-6 and a stretch that is not positive and finite.
template <int K>
struct CurveNHResidual {
  double strain;
  double stress;
  template <typename T>
  bool operator()(const T* const mu, T* residual) const {
    if (!(mu[0] >= T(1e-6)) || !hyperelastic_detail::strainAdmissible(strain)) return false;
    const HyperelasticKinematics k = hyperelastic_detail::kinematics<K>(strain);
    residual[0] = T(stress) - T(k.F / 2) * mu[0];
    return true;
  }
};
using CurveNHResidual_Uni = CurveNHResidual<TestUniaxial>;
using CurveNHResidual_Bi = CurveNHResidual<TestEquibiaxial>;
using CurveNHResidual_Sh = CurveNHResidual<TestPlanarShear>;

/// stress − F·(C10 + w·C01); refuses C10 < 1e-6, |C01| > 0.9·C10 and a stretch that is not
/// positive and finite.
template <int K>
struct CurveMR2Residual {
  double strain;
  double stress;
  template <typename T>
  bool operator()(const T* const c10, const T* const c01, T* residual) const {
    if (!hyperelastic_detail::admissibleMooneyRivlin(c10[0], c01[0]) ||
        !hyperelastic_detail::strainAdmissible(strain))
      return false;
    const HyperelasticKinematics k = hyperelastic_detail::kinematics<K>(strain);
    residual[0] = T(stress) - T(k.F) * (c10[0] + T(k.w2Factor) * c01[0]);
    return true;
  }
};
using CurveMR2Residual_Uni = CurveMR2Residual<TestUniaxial>;
using CurveMR2Residual_Bi = CurveMR2Residual<TestEquibiaxial>;
using CurveMR2Residual_Sh = CurveMR2Residual<TestPlanarShear>;

/// The first-order polynomial law is the two-parameter Mooney-Rivlin law.
template <int K>
using P1Residual = CurveMR2Residual<K>;
using P1Residual_Uni = P1Residual<TestUniaxial>;
using P1Residual_Bi = P1Residual<TestEquibiaxial>;
using P1Residual_Sh = P1Residual<TestPlanarShear>;

/// stress − F·(C10 + C11·i2 + w·(C01 + C11·i1)); the admissible range of CurveMR2Residual.
template <int K>
struct CurveMR3Residual {
  double strain;
  double stress;
  template <typename T>
  bool operator()(const T* const c10, const T* const c01, const T* const c11, T* residual) const {
    if (!hyperelastic_detail::admissibleMooneyRivlin(c10[0], c01[0]) ||
        !hyperelastic_detail::strainAdmissible(strain))
      return false;
    const HyperelasticKinematics k = hyperelastic_detail::kinematics<K>(strain);
    const T w1 = c10[0] + c11[0] * T(k.i2);
    const T w2 = c01[0] + c11[0] * T(k.i1);
    residual[0] = T(stress) - T(k.F) * (w1 + T(k.w2Factor) * w2);
    return true;
  }
};
using CurveMR3Residual_Uni = CurveMR3Residual<TestUniaxial>;
using CurveMR3Residual_Bi = CurveMR3Residual<TestEquibiaxial>;
using CurveMR3Residual_Sh = CurveMR3Residual<TestPlanarShear>;

}  // namespace kvNum
