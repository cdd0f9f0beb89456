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
#include "Dimensionless.h"
#include "DynamicViscosity.h"
#include "ElectricCharge.h"
#include "ElectricCurrentSource.h"
#include "ElectricField.h"
#include "ElectricFluxDensity.h"
#include "ElectricPermittivity.h"
#include "ElectricalConductance.h"
#include "ElectricalConductivity.h"
#include "ElectricalResistivity.h"
#include "Energy.h"
#include "EnergyDensityByArea.h"
#include "EnergyDensityByVolume.h"
#include "EnergyForceIntensity.h"
#include "EnergySource.h"
#include "EnergySourceCoefficient.h"
#include "Enthalpy.h"
#include "Entropy.h"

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
// ElectricalResistance is never made here: its kinds are served by ElectricalResistivity.
// clang-format off
const FactoryRow kFactoryRows[] = {
    {make<Acceleration>,            {16, {281, 283}, 390, 391}},
    {make<Angle>,                   {1, 392, 393, 760, {913, 915}, {1028, 1033}}},
    {make<AngularAcceleration>,     {17}},
    {make<AngularVelocity>,         {18, {498, 500}}},
    {make<Area>,                    {19}},
    {make<BodyCurrentDensity>,      {131, 491, 492}},
    {make<Capacitance>,             {20}},
    {make<CoreLoss>,                {479}},
    {make<Current>,                 {3, 400, 401}},
    {make<CurrentPotential>,        {{148, 150}}},
    {make<Density>,                 {26, 505, 506, 556}},
    {make<DensityByArea>,           {31}},
    {make<Dimensionless>,           {111, 112, 115, 126, 142, 143, 174, 185, {202, 204}, 206, 210,
                                     {231, 245}, {255, 257}, 262, {266, 268}, {277, 280}, 290, 293,
                                     294, {297, 307}, {318, 332}, {335, 348}, {358, 368}, {373, 375},
                                     381, {423, 425}, 429, 445, 446, 449, {451, 455}, 458, 459,
                                     {461, 465}, {472, 477}, {480, 488}, 493, 494, 501, 502,
                                     {510, 515}, {517, 519}, {523, 525}, {527, 531}, {533, 537}, 540,
                                     541, 543, {548, 553}, {558, 562}, 564, {567, 572}, 574, 576,
                                     577, 579, {581, 583}, 587, 588, 594, 595, 599, 602, 603,
                                     {608, 610}, {613, 615}, 618, {620, 626}, {628, 636}, {640, 647},
                                     651, 652, {656, 661}, {663, 665}, {667, 687}, {689, 696},
                                     {701, 705}, {707, 718}, 725, 726, 728, 729, 735, 736,
                                     {741, 744}, 747, 748, 761, {763, 771}, {774, 785}, 789, 790,
                                     {792, 795}, 804, 805, 808, 809, 813, 814, {816, 819},
                                     {823, 829}, {831, 837}, {839, 886}, {889, 893}, 898, {903, 906},
                                     916, {919, 928}, {936, 939}, {941, 943}, {946, 951}, 1007, 1010,
                                     {1022, 1027}, {1044, 1056}, 1059, {1501, 1526}, {2001, 2006},
                                     {3001, 3003}, 3008}},
    {make<DynamicViscosity>,        {894, 895, {1001, 1003}, {1016, 1021}}},
    {make<ElectricCharge>,          {10, {418, 420}}},
    {make<ElectricCurrentSource>,   {36}},
    {make<ElectricField>,           {38, 398, 399, {436, 438}}},
    {make<ElectricFluxDensity>,     {37, 147, {412, 414}, {426, 428}}},
    {make<ElectricPermittivity>,    {42, 145, 146}},
    {make<ElectricalConductance>,   {39}},
    {make<ElectricalConductivity>,  {40, {495, 497}}},
    {make<ElectricalResistivity>,   {43, 90, {377, 379}}},
    {make<Energy>,                  {11, 386, 387, 737, {786, 788}, {910, 912}, {3004, 3007}}},
    {make<EnergyDensityByArea>,     {275, 402, 403}},
    {make<EnergyDensityByVolume>,   {101, 456, 457, 772, 773, 1057, 1058}},
    {make<EnergyForceIntensity>,    {54}},
    {make<EnergySource>,            {45}},
    {make<EnergySourceCoefficient>, {46}},
    {make<Enthalpy>,                {166}},
    {make<Entropy>,                 {122, 153, 1038, 1039}},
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
