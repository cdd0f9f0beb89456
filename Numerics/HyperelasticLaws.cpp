/*
 * Computes the nominal stress of hyperelastic laws in three kinds of test, and the residuals a
 * least-squares solver forms from it. Laws written in W1 and W2 hand only these derivatives to
 * invariantStress, which takes the invariants and factors from hyperelasticKinematics and
 * assembles the stress. The Ogden laws share ogdenStress, while f_arrudaboyce and f_blatzko build
 * their stress themselves. The evaluate_ callbacks run evaluateHyperelastic, which reaches a law
 * through the pointer in the data record. Nothing is kept between calls.
 */
#include "HyperelasticLaws.h"

#include <cmath>
#include <limits>

namespace kvNum {

// At l = 1 the invariants i1, i2 and the factor F are 0, so an undeformed specimen carries no
// stress. Uniaxially at l = 2: i1 = 4 + 1 − 3 = 2, i2 = 4 + 0.25 − 3 = 1.25, F = 2·(2 − 0.25) =
// 3.5 and w2Factor = 0.5. The stretch itself is not tested here; l = 0 would divide by zero, so
// callers have to test it before they use k.
bool hyperelasticKinematics(int kind, double l, HyperelasticKinematics& k) {
  switch (kind) {
    case TestUniaxial:
      k.i1 = l * l + 2 / l - 3;
      k.i2 = 2 * l + 1 / (l * l) - 3;
      k.F = 2 * (l - std::pow(l, -2));
      k.w2Factor = 1 / l;
      return true;
    case TestEquibiaxial:
      k.i1 = 2 * l * l + std::pow(l, -4) - 3;
      k.i2 = std::pow(l, 4) + 2 / (l * l) - 3;
      k.F = 2 * (l - std::pow(l, -5));
      k.w2Factor = l * l;
      return true;
    case TestPlanarShear:
      k.i1 = l * l + 1 / (l * l) + 1 - 3;
      k.i2 = k.i1;
      k.F = 2 * (l - std::pow(l, -3));
      k.w2Factor = 1;
      return true;
    default:
      return false;
  }
}

namespace {

// NaN and not 0, because 0 is the true stress at λ = 1 and also the answer for an unknown kind. It
// carries through sums and products into the residual.
constexpr double kNoStress = std::numeric_limits<double>::quiet_NaN();

// A stretch has a stress only when positive and finite.
bool stretchAdmissible(double l) { return l > 0 && std::isfinite(l); }

// Nominal stress of an invariant-based law given W1 and W2 as functions of (i1, i2).
template <class Derivatives>
double invariantStress(int kind, double lambda, Derivatives w) {
  HyperelasticKinematics k{};
  // The kind is tested before the stretch, so an unknown kind gives 0 even at a stretch of −1.
  if (!hyperelasticKinematics(kind, lambda, k)) return 0;
  if (!stretchAdmissible(lambda)) return kNoStress;
  // Laws without an i2 term never write w2 and rely on this zero.
  double w1 = 0, w2 = 0;
  w(k.i1, k.i2, w1, w2);
  return k.F * (w1 + k.w2Factor * w2);
}

// Ogden terms of `pairs` pairs (μi, αi): the derivatives of Σ (μi/αi)(λ1^αi + λ2^αi + λ3^αi − 3)
// along the test, per stretched direction.
double ogdenStress(int kind, double l, const double* p, int pairs) {
  // From here on the kind is 0, 1 or 2, so the default branch below is planar shear.
  if (kind < 0 || kind > 2) return 0;
  if (!stretchAdmissible(l)) return kNoStress;
  double s = 0;
  for (int i = 0; i < pairs; ++i) {
    // Pairs lie interleaved: i = 1 reads p[2] and p[3]. With μ = 1, α = 2 and l = 2 the uniaxial
    // term is 2 − 0.25 = 1.75, the same as the neo-Hookean stress for μ = 1.
    const double mu = p[2 * i], a = p[2 * i + 1];
    switch (kind) {
      case TestUniaxial:
        s += mu * (std::pow(l, a - 1) - std::pow(l, -a / 2 - 1));
        break;
      case TestEquibiaxial:
        s += mu * (std::pow(l, a - 1) - std::pow(l, -2 * a - 1));
        break;
      default:
        s += mu * (std::pow(l, a - 1) - std::pow(l, -a - 1));
        break;
    }
  }
  return s;
}

// The index i runs on across the kinds while j restarts for each. Counts {3, 0, 2} with m_dat = 6
// fill residuals 0 to 2 uniaxially and 3 to 4 in shear, and residual 5 becomes 0.
void evaluateHyperelastic(const double* par, int m_dat, const void* data, double* residual) {
  const auto* d = static_cast<const lmfitHyperelasticData*>(data);
  int i = 0;
  for (int kind = 0; kind < 3; ++kind)
    for (int j = 0; j < d->counts[kind] && i < m_dat; ++j, ++i)
      residual[i] = d->y[i] - d->law(kind, d->x[i], par);
  for (; i < m_dat; ++i) residual[i] = 0;
}

}  // namespace

double f_neohookean(int kind, double lambda, const double* p) {
  // The half cancels the 2 in F, which leaves μ·(λ − λ⁻²) uniaxially.
  return invariantStress(kind, lambda, [&](double, double, double& w1, double&) { w1 = p[0] / 2; });
}

double f_mooneyrivlin2(int kind, double lambda, const double* p) {
  return invariantStress(kind, lambda, [&](double, double, double& w1, double& w2) {
    w1 = p[0];
    w2 = p[1];
  });
}

double f_polynomial1(int kind, double lambda, const double* p) {
  return f_mooneyrivlin2(kind, lambda, p);
}

double f_mooneyrivlin3(int kind, double lambda, const double* p) {
  // Derivatives of C10·i1 + C01·i2 + C11·i1·i2: the mixed term gives i2 to W1 and i1 to W2.
  return invariantStress(kind, lambda, [&](double i1, double i2, double& w1, double& w2) {
    w1 = p[0] + p[2] * i2;
    w2 = p[1] + p[2] * i1;
  });
}

double f_mooneyrivlin5(int kind, double lambda, const double* p) {
  return invariantStress(kind, lambda, [&](double i1, double i2, double& w1, double& w2) {
    w1 = p[0] + 2 * p[2] * i1 + p[3] * i2;
    w2 = p[1] + p[3] * i1 + 2 * p[4] * i2;
  });
}

double f_polynomial2(int kind, double lambda, const double* p) {
  return f_mooneyrivlin5(kind, lambda, p);
}

double f_mooneyrivlin9(int kind, double lambda, const double* p) {
  // Both lines must stay derivatives of one cubic energy: p[6]·i1²·i2 gives 2·i1·i2 here and i1²
  // in w2. With p[5] to p[8] at 0 this is f_mooneyrivlin5.
  return invariantStress(kind, lambda, [&](double i1, double i2, double& w1, double& w2) {
    w1 =
        p[0] + 2 * p[2] * i1 + p[3] * i2 + 3 * p[5] * i1 * i1 + 2 * p[6] * i1 * i2 + p[7] * i2 * i2;
    w2 =
        p[1] + p[3] * i1 + 2 * p[4] * i2 + p[6] * i1 * i1 + 2 * p[7] * i1 * i2 + 3 * p[8] * i2 * i2;
  });
}

double f_polynomial3(int kind, double lambda, const double* p) {
  return f_mooneyrivlin9(kind, lambda, p);
}

double f_yeoh1(int kind, double lambda, const double* p) {
  return invariantStress(kind, lambda, [&](double, double, double& w1, double&) { w1 = p[0]; });
}

double f_yeoh2(int kind, double lambda, const double* p) {
  return invariantStress(
      kind, lambda, [&](double i1, double, double& w1, double&) { w1 = p[0] + 2 * p[1] * i1; });
}

double f_yeoh3(int kind, double lambda, const double* p) {
  return invariantStress(kind, lambda, [&](double i1, double, double& w1, double&) {
    w1 = p[0] + 2 * p[1] * i1 + 3 * p[2] * i1 * i1;
  });
}

// At i1 = 0 the derivative is μ/2, as in the neo-Hookean law, and it grows towards the limit: μ =
// 1, Jm = 10 and i1 = 5 give 10/(2·5) = 1. Jm = 0 fails the comparison and yields NaN.
double f_gent(int kind, double lambda, const double* p) {
  return invariantStress(kind, lambda, [&](double i1, double, double& w1, double&) {
    // The energy −(μ·Jm/2)·ln(1 − i1/Jm) ends where i1 reaches Jm.
    w1 = 1 - i1 / p[1] > 0 ? p[0] * p[1] / (2 * (p[1] - i1)) : kNoStress;
  });
}

double f_arrudaboyce(int kind, double lambda, const double* p) {
  HyperelasticKinematics k{};
  if (!hyperelasticKinematics(kind, lambda, k)) return 0;
  if (!stretchAdmissible(lambda)) return kNoStress;
  // dW/dI1 of the five-term series, with the full I1 and the series coefficients 1/2, 1/20,
  // 11/1050, 19/7000 and 519/673750.
  const double I1 = k.i1 + 3;
  // λm enters only through its square, so its sign has no effect, but it must not be 0. For large
  // λm the higher terms vanish and g tends to 0.5, the neo-Hookean stress.
  const double m2 = p[1] * p[1];
  const double g = 0.5 + 2 * (1.0 / 20) * I1 / m2 + 3 * (11.0 / 1050) * I1 * I1 / (m2 * m2) +
                   4 * (19.0 / 7000) * std::pow(I1, 3) / std::pow(m2, 3) +
                   5 * (519.0 / 673750) * std::pow(I1, 4) / std::pow(m2, 4);
  return k.F * p[0] * g;
}

double f_blatzko(int kind, double l, const double* p) {
  // The kind is part of the test so that an unknown kind still reaches the default and returns 0.
  if (kind >= 0 && kind <= 2 && !stretchAdmissible(l)) return kNoStress;
  switch (kind) {
    case TestUniaxial:
      return p[0] * (1 - std::pow(l, -3));
    case TestEquibiaxial:
      return p[0] * (std::pow(l, 3) - std::pow(l, -3));
    case TestPlanarShear:
      return p[0] * (l - std::pow(l, -3));
    default:
      return 0;
  }
}

double f_ogden1(int kind, double lambda, const double* p) {
  return ogdenStress(kind, lambda, p, 1);
}
double f_ogden2(int kind, double lambda, const double* p) {
  return ogdenStress(kind, lambda, p, 2);
}
double f_ogden3(int kind, double lambda, const double* p) {
  return ogdenStress(kind, lambda, p, 3);
}
double f_ogdenfoam1(int kind, double lambda, const double* p) {
  return ogdenStress(kind, lambda, p, 1);
}
double f_ogdenfoam2(int kind, double lambda, const double* p) {
  return ogdenStress(kind, lambda, p, 2);
}
double f_ogdenfoam3(int kind, double lambda, const double* p) {
  return ogdenStress(kind, lambda, p, 3);
}

#define KV_DEFINE_HYPERELASTIC_CALLBACK(name)                                                    \
  void evaluate_##name(const double* par, int m_dat, const void* data, double* residual, int*) { \
    evaluateHyperelastic(par, m_dat, data, residual);                                            \
  }
// The name does not select the law: evaluate_gent with f_yeoh1 in its record computes Yeoh
// residuals.
KV_HYPERELASTIC_LAWS(KV_DEFINE_HYPERELASTIC_CALLBACK)
#undef KV_DEFINE_HYPERELASTIC_CALLBACK

}  // namespace kvNum
