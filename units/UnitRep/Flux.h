#pragma once

#include "TableUnit.h"

namespace kvUnit::Utilities {

/// Flux as a quantity without units: nothing is listed, named or converted, and every conversion
/// answers with the unset value.
class Flux : public TableUnit {
 public:
  Flux();

  double convertByUnit(double value, UnitType from, UnitType to) override;
  double convertByUnit(double value, int fromIndex, int toIndex) override;
  using TableUnit::convertByUnit;
};

}  // namespace kvUnit::Utilities
