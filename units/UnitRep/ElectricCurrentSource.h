#pragma once

#include "TableUnit.h"

namespace kvUnit::Utilities {

/// The current-source quantity, which has no units: every operation answers as for a unit the
/// class does not know.
class ElectricCurrentSource : public TableUnit {
 public:
  ElectricCurrentSource();
};

}  // namespace kvUnit::Utilities
