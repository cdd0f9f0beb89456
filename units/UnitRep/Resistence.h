#pragma once

#include "TableUnit.h"

namespace kvUnit::Utilities {

/// Units of electrical resistivity kept for their names only: no quantity kind uses this class,
/// its unit list is empty and it converts nothing. Every conversion, by unit or by list
/// position, answers with the invalid value, element by element in the vector forms.
class Resistence : public TableUnit {
 public:
  Resistence();

  double convertByUnit(double value, UnitType from, UnitType to) override;
  double convertByUnit(double value, int fromIndex, int toIndex) override;
  using TableUnit::convertByUnit;
};

}  // namespace kvUnit::Utilities
