#pragma once

#include <cstdint>
#include <vector>

namespace kvNum {

/// Starting values and parameter bounds for fits: the average initial slope of test data,
/// random guesses between bounds screened by plausibility checks, and bound boxes for a power
/// law and for an Ogden-type law (pairs of a modulus and an exponent).
class CFTools {
 public:
  using V = std::vector<double>;

  static const double dSMALL;     ///< smallest magnitude of a random guess
  static const double dTwoThree;  ///< 0.666666666666667 as written
  static const double dOneThree;  ///< 0.333333333333333 as written

  /// value becomes ±small (its sign; 0 gives +small) when |value| < small.
  static void ZERO2SMALL(double& value, double small);
  /// Least-squares slope of the leading points up to and including the first point beyond
  /// xLimit (at least two points); 0 for fewer than two points, unequal sizes or equal x.
  static double calculateAverageSlope(const V& x, const V& y, double xLimit);

  /// Plausibility of the power law c·x^p (parameters c, p) at the last point.
  static bool Power_CHECK(const V& x, const V& y, const V& parameters);
  /// Random guess between the bounds that passes Power_CHECK; false after 10000 draws, for
  /// n < 2, bounds without n entries or empty data.
  static bool Power_GUESS1(const V& x, const V& y, unsigned int n, const V& lower, const V& upper,
                           V& guess);
  /// Bounds ±mean|y/x| for the coefficients and ±10 for the exponents; false for n < 2, unequal
  /// sizes or no point with x ≠ 0.
  static bool Power_GUESS_BOUNDS(const V& x, const V& y, unsigned int n, V& lower, V& upper);

  /// Plausibility of Ogden-type parameters (mode 1 and strict > 0: sign and range rules; kind 1:
  /// positive Σμα; kind 2: every μα positive; kind 0: false).
  static bool LAW69_CHECK(int mode, const V& parameters, int kind, int strict);
  /// Random guess between the bounds that passes LAW69_CHECK(1, guess, 1, 1).
  static bool LAW69_GUESS1(unsigned int n, const V& lower, const V& upper, V& guess);
  /// Bounds for one block of test data; false for n < 2, unequal sizes or no point with x ≠ 0.
  static bool LAW69_GUESS_BOUNDS(const V& x, const V& y, unsigned int n, V& lower, V& upper);
  /// Bounds for up to three consecutive blocks (sizes counts[0..2]): the union of the blocks'
  /// boxes. False when no block gives bounds.
  static bool LAW69_GUESS_BOUNDS(const std::vector<int>& counts, const V& x, const V& y,
                                 unsigned int n, V& lower, V& upper);

  /// Seeds the generator of the random guesses (of the calling thread), for repeatable draws.
  static void seedRandomGenerator(std::uint64_t seed);
};

}  // namespace kvNum
