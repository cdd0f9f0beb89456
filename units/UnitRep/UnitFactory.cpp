#include "UnitFactory.h"

#include <initializer_list>

#include "Acceleration.h"

namespace kvUnit::Utilities {

namespace {

/// One kind, or every kind from `first` to `last`.
struct KindSpan {
  constexpr KindSpan(int kind) : first(kind), last(kind) {}
  constexpr KindSpan(int from, int to) : first(from), last(to) {}
  int first;
  int last;
};

using Creator = UnitBase* (*)();

template <class UnitClass>
UnitBase* make() {
  return new UnitClass();
}

struct FactoryRow {
  Creator create;
  std::initializer_list<KindSpan> kinds;
};

// The unit class of each quantity kind; a kind that stands in no row has no unit class.
// clang-format off
const FactoryRow kFactoryRows[] = {
    {make<Acceleration>, {16, {281, 283}, 390, 391}},
};
// clang-format on

}  // namespace

UnitBase* UnitFactory::Create(kvQuantity kind) {
  const int k = int(kind);
  for (const FactoryRow& row : kFactoryRows)
    for (const KindSpan& span : row.kinds)
      if (k >= span.first && k <= span.last) return row.create();
  return nullptr;
}

}  // namespace kvUnit::Utilities
