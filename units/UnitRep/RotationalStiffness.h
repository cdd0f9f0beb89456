#pragma once

#include "TableUnit.h"

namespace kvUnit::Utilities {

/// Rotational stiffness: the quantity is offered without units. The list is empty, every symbol is
/// "Unknown Unit", no XML name and no unit system yields a unit, conversions by unit give the
/// invalid value and conversions by list position 0.0.
class RotationalStiffness : public TableUnit {
 public:
  RotationalStiffness();
};

}  // namespace kvUnit::Utilities
