#include "UnitFactory.h"

#include <initializer_list>

#include "Acceleration.h"
#include "Angle.h"
#include "AngularAcceleration.h"
#include "AngularVelocity.h"
#include "Area.h"
#include "BodyCurrentDensity.h"
#include "Capacitance.h"
#include "CoreLoss.h"
#include "Current.h"
#include "CurrentPotential.h"
#include "Density.h"
#include "DensityByArea.h"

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
    {make<Acceleration>,        {16, {281, 283}, 390, 391}},
    {make<Angle>,               {1, 392, 393, 760, {913, 915}, {1028, 1033}}},
    {make<AngularAcceleration>, {17}},
    {make<AngularVelocity>,     {18, {498, 500}}},
    {make<Area>,                {19}},
    {make<BodyCurrentDensity>,  {131, 491, 492}},
    {make<Capacitance>,         {20}},
    {make<CoreLoss>,            {479}},
    {make<Current>,             {3, 400, 401}},
    {make<CurrentPotential>,    {{148, 150}}},
    {make<Density>,             {26, 505, 506, 556}},
    {make<DensityByArea>,       {31}},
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
