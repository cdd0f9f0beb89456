#pragma once

#include <cstdint>
#include <ostream>
#include <utility>

namespace kvMsh {
class FEDisplayMesh;
}

namespace kvRst {

/// A view of one nodal entry of a result set (its values, count, components and range) for the
/// data-collection exports; the values stay the entry's.
class kvGridFunction {
 public:
  kvGridFunction() = default;
  /// A count that does not fit in 32 bits gives an empty view (valid() false), never a cut one.
  kvGridFunction(const double* values, std::uint64_t count, short components,
                 const std::pair<double, double>& range);
  kvGridFunction(const kvMsh::FEDisplayMesh*, std::istream&) {}

  void get_values(const double** values, unsigned& count) const {
    *values = mValues;
    count = mCount;
  }
  short components() const { return mComponents; }
  const std::pair<double, double>& range() const { return mRange; }
  bool valid() const { return mValid; }
  void Save(std::ostream& os) const { os.flush(); }
  /// The view holds no data of its own to write: an existing file is left as it is; false.
  bool Save(const char*, int) const { return false; }

 private:
  const double* mValues = nullptr;
  unsigned mCount = 0;
  short mComponents = 0;
  std::pair<double, double> mRange{0.0, 0.0};
  bool mValid = true;
};

}  // namespace kvRst
