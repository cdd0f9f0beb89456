/*
 * Answers two questions from separate tables: which kinds a group lists, and which group a kind
 * belongs to. Groups count from 1 while the arrays start at 0, so lookups by group subtract one
 * and the reverse search adds one. A new kind must be entered in both tables if both lookups are
 * to know it.
 */
#include "BaseUnitGroups.h"

#include <initializer_list>

namespace kvUnit::Utilities {

namespace {

// Position carries the meaning: entry i names group i + 1, and the two tables below follow the
// same order.
const char* const kGroupNames[7] = {"BaseUnits",    "CommonUnits",     "MechanicalUnits",
                                    "ThermalUnits", "ElectricalUnits", "MagneticUnits",
                                    "FluidUnits"};

// The kinds of each group in the order of the units file.
// clang-format off
const std::initializer_list<int> kGroupLists[7] = {
    {1, 3, 4, 6, 8, 9},
    {19, 26, 31, 123, 57, 106, 108, 138, 11},
    {12, 13, 14, 16, 17, 18, 45, 46, 54, 99, 82, 100, 507, 113, 114, 115, 152, 125, 126, 142, 127,
     128, 133, 137, 293, 294, 295, 296, 388, 389, 396, 397, 143, 144, 1041},
    {59, 61, 62, 63, 122, 153, 154, 163, 165, 171, 172, 173, 166, 175, 170, 181},
    {10, 15, 20, 32, 933, 35, 36, 37, 38, 39, 40, 42, 43, 66, 2007},
    {73, 439, 440, 441, 74, 75, 76, 78, 79, 479},
    {1001, 1004},
};
// clang-format on

struct Span {
  // Because this constructor is not explicit, a bare number in the table below stands for a range
  // of one kind, while {12, 14} covers 12, 13 and 14.
  constexpr Span(int kind) : first(kind), last(kind) {}
  constexpr Span(int from, int to) : first(from), last(to) {}
  int first;
  int last;
};

// The group of each kind (the page of the units dialogs).
// clang-format off
const std::initializer_list<Span> kGroupKinds[7] = {
    {1, 3, 4, 6, 8, 9, 176, 177, {269, 274}, 291, 292, 392, 393, {913, 915}},
    {11, 19, 26, 31, 57, 101, 106, 108, 123, 138, 275},
    {{12, 14}, {16, 18}, 45, 46, 54, 82, 99, 100, {113, 115}, {125, 128}, 133, 137, {142, 144}, 152,
     {199, 201}, 205, {207, 209}, {211, 230}, {246, 255}, {258, 261}, {263, 265}, {281, 283},
     {287, 289}, {293, 296}, 390, 391, 394, 395, {498, 500}, 507, 887, 888, 932, 934, {1041, 1053}},
    {59, {61, 63}, 122, 153, 154, 163, 165, 166, {170, 173}, 175, 181, {369, 371}},
    {10, 15, 20, 32, {35, 40}, 42, 43, 66, 90, 111, 112, 131, 148, {373, 375}, {377, 379}, 381, 423,
     425, 429, {461, 473}, {493, 497}, 933, {2001, 2007}},
    {{73, 76}, 78, 79, {430, 435}, {439, 441}, 479},
    {1001, 1004, 1007, 1010, 1013, 1016, 1039},
};
// clang-format on

bool isGroup(BaseUnitGroup group) { return group >= 1 && group <= 7; }

}  // namespace

std::vector<BaseUnitGroup> getUnitBases() {
  return {BaseUnits,       CommonUnits,   MechanicalUnits, ThermalUnits,
          ElectricalUnits, MagneticUnits, FluidUnits};
}

QString getUnitBaseName(BaseUnitGroup group) {
  // Must come before the array access: group 0 would otherwise read kGroupNames[-1].
  if (!isGroup(group)) return QStringLiteral("Undefined BaseUnit");
  return QString::fromLatin1(kGroupNames[group - 1]);
}

std::vector<kvQuantity> getGroupUnits(BaseUnitGroup group) {
  std::vector<kvQuantity> kinds;
  if (!isGroup(group)) return kinds;
  for (int kind : kGroupLists[group - 1]) kinds.push_back(kvQuantity(kind));
  return kinds;
}

// Scans the ranges group by group and returns the first group that contains the kind, both ends
// included. Kind 13 lies in {12, 14} at g = 2 and gives 3, MechanicalUnits. Kind 388 is listed by
// getGroupUnits for that same group but lies in no range, so it gives NoBaseUnitGroup.
BaseUnitGroup getUnitBaseGroup(kvQuantity kind) {
  for (int g = 0; g < 7; ++g)
    for (const Span& span : kGroupKinds[g])
      if (kind >= span.first && kind <= span.last) return BaseUnitGroup(g + 1);
  return NoBaseUnitGroup;
}

}  // namespace kvUnit::Utilities
