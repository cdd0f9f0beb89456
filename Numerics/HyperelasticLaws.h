#pragma once

namespace kvNum {

/// Test kinds of hyperelastic test data.
enum HyperelasticTestKind { TestUniaxial = 0, TestEquibiaxial = 1, TestPlanarShear = 2 };

/// Invariants of the incompressible deformation of a test at stretch λ, and the factors of the
/// nominal stress F·(W1 + w2Factor·W2) of an invariant-based law (W1 = ∂W/∂I1, W2 = ∂W/∂I2).
struct HyperelasticKinematics {
  double i1;        ///< I1 − 3
  double i2;        ///< I2 − 3
  double F;         ///< 2(λ − λ⁻²), 2(λ − λ⁻⁵) or 2(λ − λ⁻³)
  double w2Factor;  ///< 1/λ, λ² or 1
};

/// False for a kind other than 0, 1 and 2.
bool hyperelasticKinematics(int kind, double lambda, HyperelasticKinematics& k);

/// A stress law: nominal stress of test `kind` at stretch λ; 0 for any other kind; NaN for a
/// stretch that is not positive and finite and for a state outside the law's energy.
using HyperelasticLaw = double (*)(int kind, double lambda, const double* p);

double f_neohookean(int kind, double lambda, const double* p);     ///< μ
double f_mooneyrivlin2(int kind, double lambda, const double* p);  ///< C10, C01
double f_polynomial1(int kind, double lambda, const double* p);    ///< C10, C01
double f_mooneyrivlin3(int kind, double lambda, const double* p);  ///< C10, C01, C11
double f_mooneyrivlin5(int kind, double lambda, const double* p);  ///< C10, C01, C20, C11, C02
double f_polynomial2(int kind, double lambda, const double* p);    ///< as f_mooneyrivlin5
/// C10, C01, C20, C11, C02, C30, C21, C12, C03
double f_mooneyrivlin9(int kind, double lambda, const double* p);
double f_polynomial3(int kind, double lambda, const double* p);  ///< as f_mooneyrivlin9
double f_yeoh1(int kind, double lambda, const double* p);        ///< C10
double f_yeoh2(int kind, double lambda, const double* p);        ///< C10, C20
double f_yeoh3(int kind, double lambda, const double* p);        ///< C10, C20, C30
double f_gent(int kind, double lambda, const double* p);         ///< μ, Jm
double f_arrudaboyce(int kind, double lambda, const double* p);  ///< μ, λm
double f_blatzko(int kind, double lambda, const double* p);      ///< μ
/// Ogden, pairs (μi, αi): Σ μi(λ^(αi−1) − λ^(−αi/2−1)) uniaxially, Σ μi(λ^(αi−1) − λ^(−2αi−1))
/// equibiaxially, Σ μi(λ^(αi−1) − λ^(−αi−1)) in planar shear.
double f_ogden1(int kind, double lambda, const double* p);
double f_ogden2(int kind, double lambda, const double* p);
double f_ogden3(int kind, double lambda, const double* p);
/// Ogden foam, pairs (μi, αi): the stresses of the Ogden laws, for pairs of any sign.
double f_ogdenfoam1(int kind, double lambda, const double* p);
double f_ogdenfoam2(int kind, double lambda, const double* p);
double f_ogdenfoam3(int kind, double lambda, const double* p);

/// The data of a residual callback: point counts of the three kinds, stretches and measured
/// nominal stresses (uniaxial first, then equibiaxial, then shear) and the law.
struct lmfitHyperelasticData {
  const int* counts;
  const double* x;
  const double* y;
  HyperelasticLaw law;
};

// Residual callbacks (one routine under twenty names): residual[i] = y[i] − law(kind, x[i]) for
// the points of the three kinds in turn, the law being the record's. At most m_dat residuals are
// written; residuals that no count covers are 0.
// The laws that have a callback, in one list for the declarations and the definitions.
#define KV_HYPERELASTIC_LAWS(X)                                                                    \
  X(neohookean)                                                                                    \
  X(mooneyrivlin2) X(polynomial1) X(mooneyrivlin3) X(mooneyrivlin5) X(polynomial2)                 \
      X(mooneyrivlin9) X(polynomial3) X(yeoh1) X(yeoh2) X(yeoh3) X(gent) X(arrudaboyce) X(blatzko) \
          X(ogden1) X(ogden2) X(ogdenfoam1) X(ogdenfoam2) X(ogdenfoam3) X(ogden3)

#define KV_DECLARE_HYPERELASTIC_CALLBACK(name)                                           \
  void evaluate_##name(const double* par, int m_dat, const void* data, double* residual, \
                       int* userbreak);
KV_HYPERELASTIC_LAWS(KV_DECLARE_HYPERELASTIC_CALLBACK)
#undef KV_DECLARE_HYPERELASTIC_CALLBACK

}  // namespace kvNum
