#pragma once

#include <cstdint>

namespace kvMsh::Data {

/// A triangle of an exchange mesh: three point indices in counter-clockwise order.
struct Facet {
  std::uint32_t I1 = 0;
  std::uint32_t I2 = 0;
  std::uint32_t I3 = 0;
};

/// Base of the sub-elements that geometric objects hand out.
class Segment {
 public:
  virtual ~Segment() = default;
};

}  // namespace kvMsh::Data
