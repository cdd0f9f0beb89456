#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace kvRst {

using MinMax = std::pair<double, double>;

/// The start value of every computed range: (largest double, its negative).
MinMax emptyRange();
/// The range of `n` values: NaN values are skipped; an empty array keeps emptyRange().
MinMax computeRange(const double* values, std::uint64_t n);
/// The length of the vector (x, y, z): the square root of ((x² + y²) + z²), and where those
/// squares overflow or underflow the same sum taken relative to the largest component, so that
/// finite components give the finite length. A NaN component gives NaN.
double vectorLength(double x, double y, double z);

/// A named array of doubles with its component count and its range, computed once.
class ResultDataEntry {
 public:
  /// Adopts `values` (made with new[]); the range is the one handed in.
  ResultDataEntry(const std::string& name, double* values, std::uint64_t count, short components,
                  const MinMax& range);
  ResultDataEntry(const std::string& name, const std::vector<double>& values, short components,
                  const MinMax& range);
  ResultDataEntry(const std::string& name, const std::vector<double>& values, short components);
  ResultDataEntry(const ResultDataEntry& other);
  ResultDataEntry& operator=(const ResultDataEntry&) = delete;
  ~ResultDataEntry();

  bool get_result_entry(double** values, std::uint64_t& count, short& components,
                        MinMax& range) const;
  bool get_result_entry(double** values, std::uint64_t& count, short& components) const;
  void zeroData();

  const std::string& getName() const { return name; }
  std::uint64_t getSize() const { return size; }
  short getComponents() const { return components; }
  const MinMax& getMinMax() const { return minMax; }
  const double* data() const { return values; }

 private:
  std::string name;
  double* values = nullptr;
  std::uint64_t size = 0;
  short components = 1;
  MinMax minMax;
};

}  // namespace kvRst
