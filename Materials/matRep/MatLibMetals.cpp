// The linear metals of the material library.

#include <QObject>
#include <cmath>
#include <limits>

#include "MatLibrary.h"
#include "MatPropConductivity.h"
#include "MatPropDensity.h"
#include "MatPropFatigue.h"
#include "MatPropIsotropicElasticity.h"
#include "MatPropIsotropicExpansion.h"
#include "MatPropSpecificHeat.h"
#include "MatPropStrength.h"
#include "MaterialFactory.h"
#include "UnitsHub.h"

namespace kvMat {

namespace {

// The singleton is read afresh on every call and may be null, so each function below tests it
// first. Without a hub a literal passes through unconverted and its unit is UNIT_NONE.
kvUnit::UnitsHub* hub() { return kvUnit::UnitsHub::_pcSingleton; }
// Marks an entry of MetalData as absent. NaN compares unequal even to itself, so such an entry can
// only be found with std::isnan, as addMetalProperties does, and never with ==.
constexpr double none = std::numeric_limits<double>::quiet_NaN();

}  // namespace

// The two quantity codes do different jobs: quantity selects the family the conversion runs
// through, target selects whose default unit the result is in. They may differ, so the result must
// be labelled with defaultUnit(target), not with defaultUnit(quantity).
double LibraryMaterial::convert(int quantity, double value, int from, int target) {
  if (!hub()) return value;
  return hub()->convertByUnit(kvUnit::kvQuantity(quantity), value, kvUnit::UnitType(from),
                              defaultUnit(target));
}

// Gives UNIT_NONE when there is no hub, which matches convert returning the literal untouched in
// that case.
kvUnit::UnitType LibraryMaterial::defaultUnit(int quantity) {
  return hub() ? hub()->getDefaultUnitType(kvUnit::kvQuantity(quantity)) : kvUnit::UNIT_NONE;
}

// Only the name can be translated; the tooltip is stored as the library name and stays the same in
// every language. The type passed here is also the number under which registerLibraryMaterials
// lists the class, so the two must be changed together.
void LibraryMaterial::identify(MaterialType type, const char* name, bool translated, int group,
                               const char* tooltip) {
  setMaterialType(type);
  setName(translated ? QObject::tr(name) : QString::fromUtf8(name));
  setLibraryGroup(group);
  setLibraryName(QString::fromUtf8(tooltip));
}

// Takes a MyMaterial because MagnesiumAlloy does not derive from LibraryMaterial. The protected
// convert and defaultUnit of that class are therefore out of reach here, and the two lambdas below
// do the same work.
void addMetalProperties(MyMaterial& m, const MetalData& d, bool withStrainLife) {
  // Zero counts as given. Gray cast iron's yield strengths of 0 become properties with the value
  // 0, while titanium's entries of none add no property at all.
  auto given = [](double v) { return !std::isnan(v); };
  // The target is a quantity code, not a unit: the value ends up in the hub's default unit for
  // that quantity.
  auto convert = [](int quantity, double value, int from, int target) {
    if (!hub()) return value;
    return hub()->convertByUnit(kvUnit::kvQuantity(quantity), value, kvUnit::UnitType(from),
                                hub()->getDefaultUnitType(kvUnit::kvQuantity(target)));
  };
  auto unit = [](int quantity) {
    return hub() ? hub()->getDefaultUnitType(kvUnit::kvQuantity(quantity)) : kvUnit::UNIT_NONE;
  };
  // Every default unit is fetched before the first property is built.
  const kvUnit::UnitType uDensity = unit(26), uExpansion = unit(165), uTemperature = unit(8),
                         uPressure = unit(13), uConductivity = unit(163), uCp = unit(122);
  // For each property the target given to convert is the quantity whose default unit is passed
  // beside the number. Here both are 26; if they differed, the number and its unit could disagree.
  if (given(d.density))
    m.addMatProperty(MatPropertyType::Density, new Density(convert(26, d.density, 10, 26), uDensity));
  // The reference temperature of 22 is fixed here for all metals and is not part of MetalData. It
  // is converted like the coefficient, so it follows the default temperature unit.
  if (given(d.expansion))
    m.addMatProperty(MatPropertyType::IsotropicThermalExpansion,
                     new IsotropicThermalExpansion(convert(165, d.expansion, 36, 165), uExpansion,
                                                   convert(8, 22.0, 32, 8), uTemperature));
  // The modulus converts through family 207 but lands in the default unit of 13, because uPressure
  // is its label. Poisson's ratio has no unit and is not tested by itself, so an entry with a
  // modulus must carry a ratio too.
  if (given(d.youngs))
    m.addMatProperty(MatPropertyType::IsotropicElasticity,
                     new IsotropicElasticity(convert(207, d.youngs, 51, 13), uPressure, d.poisson));
  // These constants are written here and do not come from d. Only StructuralSteel passes true;
  // another metal that did so would receive the very same values.
  if (withStrainLife)
    m.addMatProperty(MatPropertyType::StrainLifeParameters,
                     new StrainLifeParameters(0, convert(201, 9.2e8, 51, 13), uPressure, -0.106, 0.213, -0.47,
                                              convert(205, 1e9, 51, 13), uPressure, 0.2));
  // A strength of 0 is passed as 0 in the default pressure unit.
  auto strength = [&](double v, int quantity) { return v == 0.0 ? 0.0 : convert(quantity, v, 51, 13); };
  // Each strength is tested separately, so an entry may give some and leave out others. All of
  // them are labelled uPressure, and the strength lambda converts to that same unit.
  if (given(d.tensileYield))
    m.addMatProperty(MatPropertyType::TensileYieldStrength,
                     new TensileYieldStrength(strength(d.tensileYield, 260), uPressure));
  if (given(d.compressiveYield))
    m.addMatProperty(MatPropertyType::CompressiveYieldStrength,
                     new CompressiveYieldStrength(strength(d.compressiveYield, 259), uPressure));
  if (given(d.tensileUltimate))
    m.addMatProperty(MatPropertyType::TensileUltimateStrength,
                     new TensileUltimateStrength(strength(d.tensileUltimate, 261), uPressure));
  if (given(d.compressiveUltimate))
    m.addMatProperty(MatPropertyType::CompressiveUltimateStrength,
                     new CompressiveUltimateStrength(strength(d.compressiveUltimate, 258), uPressure));
  if (given(d.conductivity))
    m.addMatProperty(MatPropertyType::IsotropicThermalConductivity,
                     new IsotropicThermalConductivity(Float, convert(163, d.conductivity, 170, 163), uConductivity));
  if (given(d.specificHeat))
    m.addMatProperty(MatPropertyType::SpecificHeatCp,
                     new SpecificHeatCp(Float, convert(122, d.specificHeat, 91, 122), uCp));
}

// Literals in SI: kg/m³, 1/°C (about 22 °C), Pa, W/(m °C), J/(kg °C).

StructuralSteel::StructuralSteel() { initialize(); }

StructuralSteel::StructuralSteel(unsigned id, const char* name) {
  setName(QObject::tr(name ? name : ""));
  setId(id);
  initialize();
}

void StructuralSteel::initialize() {
  identify(1, "Structural Steel", false, 1, "Structural Steel");
  // The braces fill MetalData by position: density 7850, expansion 1.2e-5, modulus 2e11, ratio
  // 0.3, tensile and compressive yield 2.5e8, tensile ultimate 4.5e8, compressive ultimate 0,
  // conductivity 60.5, specific heat 434. All fields are doubles, so the compiler cannot notice
  // two swapped numbers.
  addMetalProperties(*this, {7850, 1.2e-5, 2e11, 0.3, 2.5e8, 2.5e8, 4.5e8, 0, 60.5, 434}, true);
}

// The aluminium alloy's conductivity was steel's 60.5; aluminium alloys conduct 120 to 200
// W/(m K): 167 is a 6061-T6.
AluminumAlloy::AluminumAlloy() { initialize(); }
void AluminumAlloy::initialize() {
  identify(4, "Aluminum Alloy", false, 1, "Aluminum Alloy");
  addMetalProperties(*this, {2770, 2.3e-5, 7.1e10, 0.33, 2.8e8, 2.8e8, 3.1e8, 0, 167, 875}, false);
}

GrayCastIron::GrayCastIron() { initialize(); }
void GrayCastIron::initialize() {
  identify(10, "Gray Cast Iron", true, 1, "Gray Cast Iron");
  // The one metal here with a nonzero compressive ultimate strength, 8.2e8 against 2.4e8 in
  // tension. Its two yields are 0 and are still added as properties.
  addMetalProperties(*this, {7200, 1.1e-5, 1.1e11, 0.28, 0, 0, 2.4e8, 8.2e8, 52, 447}, false);
}

StainlessSteel::StainlessSteel() { initialize(); }
void StainlessSteel::initialize() {
  identify(26, "Stainless Steel", true, 1, "Stainless Steel");
  addMetalProperties(*this, {7750, 1.7e-5, 1.93e11, 0.31, 2.07e8, 2.07e8, 5.86e8, 0, 15.1, 480}, false);
}

TitaniumAlloy::TitaniumAlloy() { initialize(); }
void TitaniumAlloy::initialize() {
  identify(27, "Titanium Alloy", false, 1, "Titanium Alloy");
  // With none in the four strength positions the material gets density, expansion, elasticity,
  // conductivity and specific heat, but no strength property that a reader could mistake for a
  // real 0.
  addMetalProperties(*this, {4620, 9.4e-6, 9.6e10, 0.36, none, none, none, none, 21.9, 522}, false);
}

CopperAlloy::CopperAlloy() { initialize(); }
void CopperAlloy::initialize() {
  identify(46, "Copper Alloy", false, 1, "Copper Alloy");
  addMetalProperties(*this, {8300, 1.8e-5, 1.1e11, 0.34, 2.8e8, 2.8e8, 4.3e8, 0, 401, 385}, false);
}

MagnesiumAlloy::MagnesiumAlloy() { initialize(); }
// Sets its identity field by field because identify belongs to LibraryMaterial, which is not a
// base of this class. Its type 1005 is not among the numbers registered below.
void MagnesiumAlloy::initialize() {
  setMaterialType(1005);
  setName(QObject::tr("Magnesium Alloy"));
  setLibraryGroup(1);
  setLibraryName("Magnesium Alloy");
  addMetalProperties(*this, {1800, 2.6e-5, 4.5e10, 0.35, 1.93e8, 1.93e8, 2.55e8, 0, 156, 1024}, false);
}

namespace {
// Builds an entry in which the seven fields between density and conductivity are absent, so
// addMetalProperties adds exactly three properties. The arguments follow the field order:
// thermal(8000, 48, 167) is density, conductivity, specific heat.
MetalData thermal(double density, double conductivity, double specificHeat) {
  return {density, none, none, none, none, none, none, none, conductivity, specificHeat};
}
}  // namespace

Solder::Solder() { initialize(); }
// The metals with thermal data only, from here to NodularCastIron, go into library group 12; the
// ones above with elastic data go into group 1.
void Solder::initialize() {
  identify(25, "Solder", true, 12, "Solder");
  addMetalProperties(*this, thermal(8000, 48, 167), false);
}

Tungsten::Tungsten() { initialize(); }
void Tungsten::initialize() {
  identify(28, "Tungsten", true, 12, "Tungsten");
  addMetalProperties(*this, thermal(19300, 174, 132), false);
}

// Brass's specific heat was 162 J/(kg K); brasses hold about 380.
Brass::Brass() { initialize(); }
void Brass::initialize() {
  identify(54, "Brass", false, 12, "Brass");
  addMetalProperties(*this, thermal(8600, 111, 380), false);
}

Bronze::Bronze() { initialize(); }
void Bronze::initialize() {
  identify(55, "Bronze", false, 12, "Bronze");
  addMetalProperties(*this, thermal(8890, 64, 420), false);
}

Copper::Copper() { initialize(); }
void Copper::initialize() {
  identify(56, "Copper", false, 12, "Copper");
  addMetalProperties(*this, thermal(8933, 400, 385), false);
}

// The nodular cast iron held graphite's density, conductivity and specific heat (2250, 24,
// 709); ductile iron has 7100 kg/m³, 36 W/(m K) and 506 J/(kg K).
NodularCastIron::NodularCastIron() { initialize(); }
void NodularCastIron::initialize() {
  identify(59, "Nodular Cast Iron", true, 12, "Nodular Cast Iron");
  addMetalProperties(*this, thermal(7100, 36, 506), false);
}

// Sets only the type and the name. Library group, library name and properties stay as the base
// class leaves them.
Zinc::Zinc() {
  setMaterialType(64);
  setName(QObject::tr("Zinc"));
}

// Hands the factory the address of each Create, so this function builds no material itself.
// Literals are converted later, when a Create runs, with the default units valid at that moment. A
// class can be listed only if it has a static Create, which MagnesiumAlloy, for one, lacks.
void registerLibraryMaterials() {
  MaterialFactory& f = MaterialFactory::Get();
  f.Register(1, &StructuralSteel::Create);
  f.Register(4, &AluminumAlloy::Create);
  f.Register(10, &GrayCastIron::Create);
  f.Register(25, &Solder::Create);
  f.Register(26, &StainlessSteel::Create);
  f.Register(27, &TitaniumAlloy::Create);
  f.Register(28, &Tungsten::Create);
  f.Register(46, &CopperAlloy::Create);
  f.Register(54, &Brass::Create);
  f.Register(55, &Bronze::Create);
  f.Register(56, &Copper::Create);
  f.Register(59, &NodularCastIron::Create);
  f.Register(64, &Zinc::Create);
  // The list is grouped by kind and not sorted by number: 2 follows 64 here, and 35 follows 106
  // further down. Search the whole list before choosing a number for a new material.
  f.Register(2, &Air::Create);
  f.Register(58, &Ferrite::Create);
  f.Register(107, &IronPowderCore_Micrometals30Material::Create);
  f.Register(108, &AlloyPowderCore_MagneticsKoolMu40mu::Create);
  f.Register(109, &Ferrite_MagneticsPMaterial::Create);
  f.Register(71, &TDK_N48::Create);
  f.Register(72, &TDK_N45::Create);
  f.Register(73, &TDK_N30::Create);
  f.Register(74, &TDK_T38::Create);
  f.Register(75, &TDK_T66::Create);
  f.Register(76, &TDK_N49::Create);
  f.Register(77, &TDK_N87::Create);
  f.Register(78, &TDK_N97::Create);
  f.Register(79, &TDK_N41::Create);
  f.Register(80, &TDK_K1::Create);
  f.Register(81, &TDK_M33::Create);
  f.Register(82, &TDK_PC200::Create);
  f.Register(60, &SS416::Create);
  f.Register(61, &Supermendure::Create);
  f.Register(101, &ElectricalSteelNGO_AKSteelsM19::Create);
  f.Register(102, &ElectricalSteelGO_ATIsM6::Create);
  f.Register(103, &CobaltSteel_Carpenters50A::Create);
  f.Register(104, &Metglas_2605SA1::Create);
  f.Register(105, &NickelSteel_Carpenters49NGO::Create);
  f.Register(106, &LowCarbonSteel_MildSteel::Create);
  f.Register(35, &ElastomerYeoh::Create);
  f.Register(42, &ElastomerNeoHookean::Create);
  f.Register(43, &ElastomerMooneyRivlin::Create);
  f.Register(44, &ElastomerOgden::Create);
  f.Register(45, &NeopreneRubber::Create);
  f.Register(66, &ElastomerUniaxialBiaxialShear::Create);
  // An atom's number is 200 plus its atomic number: hydrogen 201, carbon 206, sodium 211. These
  // are material types and unrelated to the quantity codes of the same value, such as the 207 used
  // to convert a modulus.
  f.Register(201, &AtomH::Create);
  f.Register(202, &AtomHe::Create);
  f.Register(203, &AtomLi::Create);
  f.Register(204, &AtomBe::Create);
  f.Register(205, &AtomB::Create);
  f.Register(206, &AtomC::Create);
  f.Register(207, &AtomN::Create);
  f.Register(208, &AtomO::Create);
  f.Register(209, &AtomF::Create);
  f.Register(210, &AtomNe::Create);
  f.Register(211, &AtomNa::Create);
  f.Register(11, &Concrete::Create);
  f.Register(14, &Granite::Create);
  f.Register(57, &Diamond::Create);
  f.Register(62, &Teflon::Create);
  f.Register(63, &Wood::Create);
  f.Register(67, &Sapphire::Create);
  f.Register(52, &Argon::Create);
  f.Register(65, &ArgonLiquid::Create);
  f.Register(51, &Ash::Create);
  f.Register(53, &WaterLiquid::Create);
  f.Register(48, &WaterVapor::Create);
}

}  // namespace kvMat
