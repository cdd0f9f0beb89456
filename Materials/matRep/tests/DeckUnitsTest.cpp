// A deck holds every mechanical and thermal value in the unit that its system's own mass, length,
// time and degree make of the value's dimensions. Each unit class is taken with its dimensions,
// written here from the physics and not from the conversion tables, and each own unit's size is
// built from the unit definitions; the size of the unit a value comes in is the class's factor to
// its SI base unit, which the units tests check against GNU units.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "DeckUnits.h"
#include "MatTestSupport.h"
#include "TableUnit.h"
#include "UnitsHub.h"
#include "kvUnitSentinel.h"

using kvMatTest::HubTest;

namespace {

struct OwnSizes {
  double mass, length, time, degree;  // in kg, m, s and K
};

// The mass that a pound-force gives an acceleration of one inch (foot) per second squared.
constexpr double lbf = 0.45359237 * 9.80665, inch = 0.0254, foot = 0.3048;

OwnSizes ownSizes(unsigned system) {
  const double slinch = lbf / inch, slug = lbf / foot, fahrenheit = 5.0 / 9.0;
  switch (system) {
    case 1: case 2: return {1, 1, 1, 1};
    case 3: case 12: return {1e3, 1e-3, 1, 1};
    case 4: case 5: case 14: return {slinch, inch, 1, fahrenheit};
    case 6: case 11: return {1e-3, 1e-2, 1, 1};
    case 7: return {1, 1e-3, 1, 1};
    case 8: case 13: return {1, 1e-6, 1, 1};
    case 9: return {1e4, 1e-3, 1, 1};
    case 10: case 15: return {slug, foot, 1, fahrenheit};
    case 16: return {1e-3, 1e-2, 1e-6, 1};
    case 17: return {1, 1e-3, 1e-9, 1};
    default: return {0, 0, 0, 0};
  }
}

struct KindDimensions {
  int kind;
  const char* what;
  double mass, length, time, degree;
};

// clang-format off
const KindDimensions kKinds[] = {
    {16, "acceleration", 0, 1, -2, 0},           {19, "area", 0, 2, 0, 0},
    {26, "density", 1, -3, 0, 0},                {31, "mass per area", 1, -2, 0, 0},
    {1001, "dynamic viscosity", 1, -1, -1, 0},   {11, "energy", 1, 2, -2, 0},
    {275, "energy per area", 1, 0, -2, 0},       {101, "energy per volume", 1, -1, -2, 0},
    {772, "energy density E1", 1, -1, -2, 0},    {166, "enthalpy per volume", 1, -1, -2, 0},
    {122, "specific heat", 0, 2, -2, -1},        {1038, "specific gas constant", 0, 2, -2, -1},
    {12, "force", 1, 1, -2, 0},                  {152, "fracture toughness", 1, -0.5, -2, 0},
    {57, "frequency", 0, 0, -1, 0},              {1041, "gravitational constant", -1, 3, -2, 0},
    {62, "energy per mass", 0, 2, -2, 0},        {59, "heat flux", 1, 0, -3, 0},
    {181, "heat generation", 1, -1, -3, 0},      {175, "internal heat generation", 1, -1, -3, 0},
    {63, "heat transfer coefficient", 1, 0, -3, -1}, {167, "film coefficient", 1, 0, -3, -1},
    {1004, "kinematic viscosity", 0, 2, -1, 0},  {4, "length", 0, 1, 0, 0},
    {6, "mass", 1, 0, 0, 0},                     {82, "mass flow", 1, 0, -1, 0},
    {100, "mass moment of inertia", 1, 2, 0, 0}, {507, "momentum", 1, 1, -1, 0},
    {216, "compliance", -1, 1, 2, 0},            {165, "expansion per degree", 0, 0, 0, -1},
    {25, "decay constant", 0, 0, -1, 0},         {14, "power", 1, 2, -3, 0},
    {61, "heat flow", 1, 2, -3, 0},              {13, "pressure", 1, -1, -2, 0},
    {170, "radiation coefficient", 1, 0, -3, -4}, {151, "heat capacity per volume", 1, -1, -2, -1},
    {123, "specific volume", -1, 3, 0, 0},       {125, "stiffness per area", 1, -2, -2, 0},
    {738, "interlaminar stiffness", 1, -2, -2, 0}, {450, "temperature interval", 0, 0, 0, 1},
    {163, "thermal conductivity", 1, 1, -3, -1}, {184, "conductivity per degree", 1, 1, -3, -2},
    {9, "time", 0, 0, 1, 0},                     {99, "moment", 1, 2, -2, 0},
    {137, "velocity", 0, 1, -1, 0},              {138, "volume", 0, 3, 0, 0},
};
// clang-format on

}  // namespace

// Every quantity from the default unit of every unit choice into every deck system: one unit of
// the choice is its SI size over the deck's own unit of the dimensions. This holds also where the
// deck's system names no unit of its own for the quantity (heat generation in US Engineering and
// the consistent g-cm-s, tonne-mm-s, inch and foot systems, energy per volume in the consistent
// inch and foot systems): a BIN_CONSISTENT deck holds energy per volume in psi, lbf/in^2, and a
// US Engineering deck heat generation in lbf/(in^2 s), whatever the hub shows.
TEST_F(HubTest, EveryQuantityGoesIntoTheDecksOwnUnitOfItsDimensions) {
  kvUnit::UnitsHub* hub = kvUnit::UnitsHub::_pcSingleton;
  ASSERT_NE(hub, nullptr);
  for (const KindDimensions& k : kKinds) {
    const kvUnit::kvQuantity kind = kvUnit::kvQuantity(k.kind);
    auto* cls = dynamic_cast<kvUnit::Utilities::TableUnit*>(hub->getUnitByQuantity(kind));
    ASSERT_NE(cls, nullptr) << k.what;
    for (unsigned system = 1; system <= 17; ++system)
      for (int degrees : {31, 32}) {
        kvUnit::UnitSystemsDS choice = hub->systems;
        choice.system = kvUnit::UnitSystemType(system);
        choice.temperature = kvUnit::UnitType(degrees);
        const kvUnit::UnitType from = cls->getUnitTypeBySystemType(choice);
        if (from == kvUnit::UNIT_NONE) continue;
        const double fromSize = cls->convertByUnit(1.0, from, cls->baseUnit());
        for (unsigned deck = 1; deck <= 17; ++deck) {
          SCOPED_TRACE(std::string(k.what) + " from unit " + std::to_string(int(from)) + " of system " +
                       std::to_string(system) + " into deck system " + std::to_string(deck));
          const OwnSizes own = ownSizes(deck);
          const double size = std::pow(own.mass, k.mass) * std::pow(own.length, k.length) *
                              std::pow(own.time, k.time) * std::pow(own.degree, k.degree);
          const double want = fromSize / size;
          EXPECT_NEAR(kvMat::DeckUnits::convert(kind, 1.0, from, deck), want, 1e-12 * want);
          // A deck unit that a unit type stands for has the own size.
          const kvUnit::UnitType deckUnit = kvMat::DeckUnits::unit(kind, deck);
          if (deckUnit != kvUnit::UNIT_NONE) {
            EXPECT_NEAR(cls->convertByUnit(1.0, deckUnit, cls->baseUnit()), size, 1e-12 * size);
          }
        }
      }
  }
  // The two examples above, by the numbers.
  EXPECT_NEAR(kvMat::DeckUnits::convert(kvUnit::kvQuantity(101), 6894.757293168361, kvUnit::UnitType(1341), 14), 1.0,
              1e-12);
  EXPECT_NEAR(kvMat::DeckUnits::convert(kvUnit::kvQuantity(181), 6894.757293168361, kvUnit::UnitType(541), 5), 1.0,
              1e-12);
}

// A value near the top of the range of a double, from every unit choice into every deck system:
// where its deck value fits it is the value times the factor, and where it does not it is the
// unset marker, which a deck writer refuses, never an infinity nor the marker scaled by a factor
// after the hub's conversion (the 1000 mW/W of the tonne-mm-s deck, the size of a system's own
// unit), a tiny number that would pass for the value.
TEST_F(HubTest, AValueThatOverflowsInTheDecksUnitIsTheUnsetMarker) {
  kvUnit::UnitsHub* hub = kvUnit::UnitsHub::_pcSingleton;
  ASSERT_NE(hub, nullptr);
  for (const KindDimensions& k : kKinds) {
    const kvUnit::kvQuantity kind = kvUnit::kvQuantity(k.kind);
    auto* cls = dynamic_cast<kvUnit::Utilities::TableUnit*>(hub->getUnitByQuantity(kind));
    ASSERT_NE(cls, nullptr) << k.what;
    for (unsigned system = 1; system <= 17; ++system) {
      kvUnit::UnitSystemsDS choice = hub->systems;
      choice.system = kvUnit::UnitSystemType(system);
      const kvUnit::UnitType from = cls->getUnitTypeBySystemType(choice);
      if (from == kvUnit::UNIT_NONE) continue;
      for (unsigned deck = 1; deck <= 17; ++deck) {
        const double factor = kvMat::DeckUnits::convert(kind, 1.0, from, deck);
        const long double want = 1e308L * factor;
        if (want > 1.7e308L && want < 1.8e308L) continue;  // at the very edge of the range
        SCOPED_TRACE(std::string(k.what) + " from system " + std::to_string(system) + " into deck system " +
                     std::to_string(deck));
        const double got = kvMat::DeckUnits::convert(kind, 1e308, from, deck);
        if (want > std::numeric_limits<double>::max())
          EXPECT_TRUE(kvUnit::isInvalidValue(got)) << got;
        else
          EXPECT_NEAR(got, double(want), 1e-9 * double(want));
      }
    }
  }
}
