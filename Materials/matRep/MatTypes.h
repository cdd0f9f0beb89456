#pragma once

#include <cstdint>

#include "MatPropertyType.h"

namespace kvMat {

/// The cell type of a row of the material editor: what a header row or a sub-property holds.
enum SeparatorVariantType : std::int32_t {
  Float = 1,
  Integer = 2,
  Enumeration = 3,
  Table = 4,
  Checkbox = 5,
  Group = 7,
  Label = 8,
  Vector = 10
};

/// The built-in library material numbers.
using MaterialType = std::int32_t;

}  // namespace kvMat
