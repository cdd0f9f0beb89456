/*
 * Turns the number of a quantity kind into a new object of the unit class that serves it. The
 * table pairs a pointer to a creating function with the spans of kinds that lead to it, and Create
 * scans the rows in order until a span contains the kind. Nothing is cached or kept here, so two
 * calls with the same kind give two separate objects. Serving a further kind takes only a new
 * entry in a row, or a new row with its include if the class is not yet listed.
 */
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
#include "Force.h"
#include "FractureToughness.h"
#include "Frequency.h"
#include "GasConstant.h"
#include "GravitationalConstant.h"
#include "HeatCapacity.h"
#include "HeatFlux.h"
#include "HeatGeneration.h"
#include "HeatTransferCoefficient.h"
#include "Inductance.h"
#include "KinematicViscosity.h"
#include "Length.h"
#include "MagneticFieldIntensity.h"
#include "MagneticFlux.h"
#include "MagneticFluxDensity.h"
#include "MagneticPermeability.h"
#include "MagneticPotential.h"
#include "Mass.h"
#include "MassFlow.h"
#include "MomentOfInertiaOfMass.h"
#include "Momentum.h"
#include "PerMass.h"
#include "PerPressure.h"
#include "PerTemperature.h"
#include "PerTime.h"
#include "Power.h"
#include "Pressure.h"
#include "RadiationCoefficient.h"
#include "RotationalDamping.h"
#include "RotationalStiffness.h"
#include "SpecificHeatDenByVol.h"
#include "SpecificVolume.h"
#include "Stiffness.h"
#include "SurfaceChargeDensity.h"
#include "SurfaceCurrentDensity.h"
#include "Temperature.h"
#include "ThermalConductivity.h"
#include "ThermalConductivity2.h"
#include "Time.h"
#include "Torque.h"
#include "Velocity.h"
#include "Voltage.h"
#include "Volume.h"
#include "VolumeChargeDensity.h"

namespace kvUnit::Utilities {

namespace {

/// One kind, or every kind from `first` to `last`.
struct KindSpan {
  // Not explicit on purpose of the table's notation: a bare number such as 17 in a row has to
  // convert to the span 17 to 17 by itself.
  constexpr KindSpan(int kind) : first(kind), last(kind) {}
  // Braces decide the meaning in a row: {{148, 150}} is one span that includes 149, whereas {148,
  // 150} would be two single kinds and leave 149 without a class. Both ends belong to the span.
  constexpr KindSpan(int from, int to) : first(from), last(to) {}
  // Must not exceed `last`: a span written the wrong way round, such as {283, 281}, compiles but
  // matches no kind.
  int first;
  int last;
};

using Creator = UnitBase* (*)();

// Gives each unit class a plain function of the same type, so that classes with nothing in common
// but their base can stand in one table. A class used here needs a default constructor and has to
// derive publicly from UnitBase.
template <class UnitClass>
UnitBase* make() {
  // The object leaves as a UnitBase pointer; deleting it through that pointer is well defined
  // because the base destructor is virtual.
  return new UnitClass();
}

// Has to stay an aggregate, since the rows below are written as plain braces: the creating
// function first, then the spans.
struct FactoryRow {
  Creator create;
  // An initializer_list refers to its elements without owning them. The spans live as long as the
  // table because each row is brace-initialised in place as part of a namespace-scope array. With
  // a constructor that takes the list and copies it into this member, the elements would be gone
  // once the row was built.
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
    {make<Force>,                   {12, {287, 289}, 388, 389, 932, 934}},
    {make<FractureToughness>,       {152, 802}},
    {make<Frequency>,               {57, 380, 616}},
    {make<GasConstant>,             {1040}},
    {make<GravitationalConstant>,   {1041}},
    {make<HeatCapacity>,            {62}},
    {make<HeatFlux>,                {59, 384, 385, {2007, 2009}}},
    {make<HeatGeneration>,          {175, 181}},
    {make<HeatTransferCoefficient>, {63, 167}},
    {make<Inductance>,              {66}},
    {make<KinematicViscosity>,      {{1004, 1006}, {1013, 1015}}},
    {make<Length>,                  {4, {269, 274}, 291, 292, {442, 444}, 478, {798, 801}, 803, 830,
                                     917, 918}},
    {make<MagneticFieldIntensity>,  {73, 74, 406, 407, {439, 441}}},
    {make<MagneticFlux>,            {75}},
    {make<MagneticFluxDensity>,     {76, 408, 409, {433, 435}}},
    {make<MagneticPermeability>,    {79}},
    {make<MagneticPotential>,       {78, 410, 411, {430, 432}}},
    {make<Mass>,                    {6}},
    {make<MassFlow>,                {82}},
    {make<MomentOfInertiaOfMass>,   {100}},
    {make<Momentum>,                {{507, 509}, {907, 909}}},
    {make<PerMass>,                 {106}},
    {make<PerPressure>,             {216, 226, 227, {263, 265}, 276}},
    {make<PerTemperature>,          {165, {171, 173}}},
    {make<PerTime>,                 {25, 108, 516, 749}},
    {make<Power>,                   {14, 61, 179, 180}},
    {make<Pressure>,                {13, 127, 128, 144, {199, 201}, 205, {207, 209}, {211, 215},
                                     {217, 225}, {228, 230}, {246, 254}, {258, 261}, 295, 296,
                                     {308, 310}, {314, 316}, {349, 357}, 503, 504, 521, 522, 532,
                                     538, 539, 542, 554, 555, 565, 573, 575, 578, {584, 586},
                                     {589, 593}, 597, 598, 600, 601, 604, 611, 612, 617, 619, 627,
                                     {637, 639}, {648, 650}, 653, 654, 662, 666, 688, 706, 727,
                                     {730, 734}, {750, 759}, 806, 807, {810, 812}, 887, 888, 896,
                                     897, {899, 902}, 929, 930, 935, 940, 944, 945, 1042, 1043}},
    {make<RadiationCoefficient>,    {170}},
    {make<RotationalDamping>,       {113}},
    {make<RotationalStiffness>,     {114}},
    {make<SpecificHeatDenByVol>,    {151, 154}},
    {make<SpecificVolume>,          {123}},
    {make<Stiffness>,               {125, {738, 740}}},
    {make<SurfaceChargeDensity>,    {32}},
    {make<SurfaceCurrentDensity>,   {35, 489, 490}},
    {make<Temperature>,             {8, {176, 178}, 448, 526, 566}},
    {make<TemperatureInterval>,     {450}},
    {make<ThermalConductivity>,     {163, {369, 371}}},
    {make<ThermalConductivity2>,    {184}},
    {make<Time>,                    {9, 447, 762, 791}},
    {make<Torque>,                  {99, 133, 396, 397}},
    {make<Velocity>,                {137, 394, 395, {415, 417}, 557, 745, 796, 797}},
    {make<Voltage>,                 {15, 404, 405}},
    {make<Volume>,                  {138, 607}},
    {make<VolumeChargeDensity>,     {933}},
};
// clang-format on

}  // namespace

UnitBase* UnitFactory::Create(kvQuantity kind) {
  // The spans hold plain integers, so the numeric values of kvQuantity matter: if they are
  // renumbered, the table has to follow.
  const int k = int(kind);
  // The first match ends the search, so if a kind were entered in two rows, the earlier row would
  // win without any message.
  for (const FactoryRow& row : kFactoryRows)
    for (const KindSpan& span : row.kinds)
      if (k >= span.first && k <= span.last) return row.create();
  // Reached when no span contains the kind, as with 2, which lies between the single kinds 1 and
  // 3. Callers have to test for null before they use the result.
  return nullptr;
}

}  // namespace kvUnit::Utilities
