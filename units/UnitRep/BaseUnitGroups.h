#pragma once

// The groups in which the units dialogs sort quantity kinds. Two independent tables: the group
// of a kind (the page a kind is shown on) and the ordered list of kinds of each group (the
// entries of the units file); they do not agree everywhere.

#include <QString>
#include <vector>

#include "kvQuantity.h"
#include "kvUnitTypes.h"

namespace kvUnit::Utilities {

/// Always 1 to 7, in order.
std::vector<BaseUnitGroup> getUnitBases();
/// "BaseUnits" ... "FluidUnits"; "Undefined BaseUnit" for any other value.
QString getUnitBaseName(BaseUnitGroup group);
/// The kinds listed for the group, in list order; empty for any other value.
std::vector<kvQuantity> getGroupUnits(BaseUnitGroup group);
/// The group of a kind; 0 for a kind in no group.
BaseUnitGroup getUnitBaseGroup(kvQuantity kind);

}  // namespace kvUnit::Utilities
