/*
 * Holds one named result array together with its component count and range, and provides the range
 * and vector length computations used to build such arrays. Each entry owns its array: it adopts
 * one or copies the values in, and frees it in the destructor. The range is fixed at construction,
 * either handed in or computed, and afterwards only zeroData changes it.
 */
#include "ResultDataEntry.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kvRst {

// The ends are inverted so that the first ordinary value compared replaces both of them.
MinMax emptyRange() {
  const double big = std::numeric_limits<double>::max();
  return {big, -big};
}

MinMax computeRange(const double* values, std::uint64_t n) {
  MinMax r = emptyRange();
  for (std::uint64_t i = 0; i < n; ++i) {
    const double v = values[i];
    // Two separate tests, since the first value has to set both ends: {5} gives 5 and 5. A NaN
    // fails both comparisons.
    if (v < r.first) r.first = v;
    if (v > r.second) r.second = v;
  }
  return r;
}

double vectorLength(double x, double y, double z) {
  const double sum = (x * x + y * y) + z * z;
  // A NaN sum fails this test too and falls through to the checks below.
  if (sum >= std::numeric_limits<double>::min() && sum <= std::numeric_limits<double>::max())
    return std::sqrt(sum);
  if (std::isnan(x) || std::isnan(y) || std::isnan(z)) return std::numeric_limits<double>::quiet_NaN();
  const double largest = std::max({std::fabs(x), std::fabs(y), std::fabs(z)});
  // Dividing by zero or by infinity below would turn the result into NaN.
  if (largest == 0.0 || std::isinf(largest)) return largest;
  // For (3e200, 4e200, 0) the squares overflow; scaled by 4e200 they give sqrt(0.5625 + 1) = 1.25,
  // hence 5e200.
  const double a = x / largest, b = y / largest, c = z / largest;
  return largest * std::sqrt((a * a + b * b) + c * c);
}

ResultDataEntry::ResultDataEntry(const std::string& n, double* v, std::uint64_t count, short c,
                                 const MinMax& range)
    : name(n), values(v), size(count), components(c), minMax(range) {
  // A null array becomes an empty one with size 0, whatever count came with it, so loops over the
  // entry read nothing.
  if (!values) {
    values = new double[0];
    size = 0;
  }
}

ResultDataEntry::ResultDataEntry(const std::string& n, const std::vector<double>& v, short c,
                                 const MinMax& range)
    : name(n), values(new double[v.size()]), size(v.size()), components(c), minMax(range) {
  std::copy(v.begin(), v.end(), values);
}

ResultDataEntry::ResultDataEntry(const std::string& n, const std::vector<double>& v, short c)
    : ResultDataEntry(n, v, c, computeRange(v.data(), v.size())) {}

ResultDataEntry::ResultDataEntry(const ResultDataEntry& o)
    : name(o.name), values(new double[o.size]), size(o.size), components(o.components),
      minMax(o.minMax) {
  std::copy(o.values, o.values + o.size, values);
}

ResultDataEntry::~ResultDataEntry() { delete[] values; }

// The pointer handed out is the entry's own storage, valid only while the entry lives. Writing
// through it does not update the stored range.
bool ResultDataEntry::get_result_entry(double** v, std::uint64_t& count, short& c,
                                       MinMax& range) const {
  *v = values;
  count = size;
  c = components;
  range = minMax;
  return true;
}

bool ResultDataEntry::get_result_entry(double** v, std::uint64_t& count, short& c) const {
  *v = values;
  count = size;
  c = components;
  return true;
}

void ResultDataEntry::zeroData() {
  std::fill(values, values + size, 0.0);
  minMax = {0.0, 0.0};
}

}  // namespace kvRst
