#pragma once

#include <functional>
#include <vector>

namespace kvNum {

// Data checks and data-driven starting values shared by the curve fits.

/// True when x and y have the same non-zero length, every value is finite and inside the
/// model's domain, and there are at least `parameters` points and distinct x values.
bool fitDataUsable(const std::vector<double>& x, const std::vector<double>& y, int parameters,
                   bool (*inDomain)(double, double));

/// Mean of |y/x| over the points with |x| ≥ threshold (x ≠ 0 for threshold 0); NaN when none.
double meanAbsRatio(const std::vector<double>& x, const std::vector<double>& y, double threshold);

/// The largest |value|; 1 when it is 0 or not finite. Data divided by it stay of order one.
double largestMagnitude(const std::vector<double>& v);

/// Least squares of y over the given basis columns (each as long as y). False when the columns
/// are not finite or the system is rank-deficient; ssr receives the residual sum of squares in
/// units of the largest |y| (for comparing fits of the same y).
bool linearLeastSquares(const std::vector<std::vector<double>>& columns,
                        const std::vector<double>& y, std::vector<double>& coefficients,
                        double& ssr);

/// The least-squares coefficients c0 … c_degree (constant term first) of the polynomial through
/// the points, solved over the abscissa centred and scaled to [−1, 1] so that the powers stay
/// alike in size, then expanded back into powers of x. False when the points do not determine
/// them.
bool polynomialLeastSquares(const std::vector<double>& x, const std::vector<double>& y, int degree,
                            double* coefficients);

/// The straight line v = intercept + slope·u by least squares; false for fewer than two
/// distinct u.
bool fitLine(const std::vector<double>& u, const std::vector<double>& v, double& intercept,
             double& slope);

/// For models linear in all but one parameter: tries every candidate value, fits the linear
/// coefficients of the columns that `basis` builds for it, and keeps the candidate with the
/// smallest residual that `accept` admits. False when no candidate gives a fit.
bool bestByGrid(const std::vector<double>& candidates,
                const std::function<std::vector<std::vector<double>>(double)>& basis,
                const std::vector<double>& y,
                const std::function<bool(double, const std::vector<double>&)>& accept, double& best,
                std::vector<double>& coefficients);

/// n values from lo to hi, evenly spaced in logarithm (lo, hi > 0).
std::vector<double> logSpaced(double lo, double hi, int n);

/// Smallest and largest value.
void valueRange(const std::vector<double>& v, double& lo, double& hi);

/// For y ≈ c0 + c1·e^(−r·(x − x0)): the best rate r of a grid over the span of the data (both
/// signs), x0 the end of the data the decaying basis starts from, c0 and c1 by least squares.
/// False for data without span.
bool bestExponentialRate(const std::vector<double>& x, const std::vector<double>& y, double& rate,
                         double& x0, double& c0, double& c1);

/// y at the point with the smallest |x| (the first of equal ones); 0 for no points.
double valueNearestZero(const std::vector<double>& x, const std::vector<double>& y);

/// For the sigmoid y = d + (a − d) / (1 + (x/c)^b) on x ≥ 0: the best midpoint c (between the
/// smallest and largest positive x) and slope b of a grid, the ends a and d by least squares.
/// False (outputs untouched) when an x is negative or none is positive.
bool sigmoidStart(const std::vector<double>& x, const std::vector<double>& y, double& a, double& b,
                  double& c, double& d);

}  // namespace kvNum
