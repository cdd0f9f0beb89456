#include "FemResultSupport.h"

#include <bit>
#include <cstdint>

#include "DeckUnits.h"
#include "Fem/FemSolution.h"
#include "Fem/ProjectFem.h"
#include "UnitsHub.h"

namespace Fem {

ResultProjectHooks& ResultProjectHooks::instance() {
  static ResultProjectHooks hooks;
  return hooks;
}

ResultProjectKind resultProjectKind(const Obj::Project* project) {
  if (!project) return ResultProjectKind::None;
  if (dynamic_cast<const ProjectFem*>(project)) return ResultProjectKind::Fem;
  const auto& hooks = ResultProjectHooks::instance();
  if (hooks.isMdProject && hooks.isMdProject(*project)) return ResultProjectKind::Md;
  return ResultProjectKind::Other;
}

double resultUnsetValue() { return std::bit_cast<double>(std::uint64_t(0x39B0000000000001ULL)); }

bool isResultUnset(double value) { return value == resultUnsetValue(); }

double deckValueInUnit(const FemSolution* solution, kvUnit::kvQuantity kind, kvUnit::UnitType to, double value) {
  if (!solution || isResultUnset(value)) return value;
  kvUnit::UnitsHub* hub = kvUnit::UnitsHub::_pcSingleton;
  if (!hub || !hub->getUnitByQuantity(kind)) return value;
  unsigned deck = 0;
  switch (solution->getDeckUnitSystem()) {
    case 0: return value;  // no deck written yet: nothing known about the values
    case 3: case 7: case 9: case 12: case 17: deck = 3; break;
    default: deck = 1; break;
  }
  const kvUnit::UnitType from = kvMat::DeckUnits::unit(kind, deck);
  if (from == kvUnit::UNIT_NONE || from == to) return value;
  return hub->convertByUnit(kind, value, from, to);
}

}  // namespace Fem
