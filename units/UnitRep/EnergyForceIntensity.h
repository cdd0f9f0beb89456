#pragma once

#include "TableUnit.h"

namespace kvUnit::Utilities {

/// Energy per area (or force per length) as a label only: the units have symbols, XML names and
/// decompositions, but nothing converts and no unit is offered.
class EnergyForceIntensity : public TableUnit {
 public:
  EnergyForceIntensity();
};

}  // namespace kvUnit::Utilities
