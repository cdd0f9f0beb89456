#pragma once

// Small helpers shared by the table-model tests.

#include <vector>

#include "EditorCoreHeader.h"
#include "PropertyCellValue.h"

namespace kvGphTest {

using Quantities = kvGph::EditorCoreHeader::Quantities;
using Units = kvGph::EditorCoreHeader::Units;
using Deps = kvGph::EditorCoreHeader::Deps;

inline kvUnit::kvQuantity Q(int kind) { return kvUnit::kvQuantity(kind); }
inline kvUnit::UnitType U(int unit) { return kvUnit::UnitType(unit); }

inline Quantities quantities(std::initializer_list<int> values) {
  Quantities out;
  for (int v : values) out.push_back(Q(v));
  return out;
}
inline Units units(std::initializer_list<int> values) {
  Units out;
  for (int v : values) out.push_back(U(v));
  return out;
}
inline Deps deps(std::initializer_list<int> values) {
  Deps out;
  for (int v : values) out.push_back(kvGph::VariableDependency(v));
  return out;
}

inline const double kUnset = kvGph::unsetValue();

}  // namespace kvGphTest
