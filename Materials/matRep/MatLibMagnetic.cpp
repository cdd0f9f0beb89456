// The magnetic steels and alloys of the material library: measured core losses per frequency.

#include <QObject>
#include <cmath>

#include "MatLibrary.h"
#include "MatPropConductivity.h"
#include "MatPropDensity.h"
#include "MatPropSpecificHeat.h"
#include "MatPropTestData.h"
#include "UnitsHub.h"

namespace kvMat {

namespace {

// May be null. The density and thermal values below then keep the number as written together with
// the unit it was written in, so the pair still agrees.
kvUnit::UnitsHub* hub() { return kvUnit::UnitsHub::_pcSingleton; }

// Without a tooltip the name serves as the library name as well. With translated false the name is
// taken literally instead of going through tr().
void setIdentity(MyMaterial& m, MaterialType type, const char* name, bool translated, int group,
                 const char* tooltip = nullptr) {
  m.setMaterialType(type);
  m.setName(translated ? QObject::tr(name) : QString::fromUtf8(name));
  m.setLibraryGroup(group);
  m.setLibraryName(QString::fromUtf8(tooltip ? tooltip : name));
}

// The P-B columns: frequency (Hz), peak flux density (T), loss (W/kg).
struct Columns {
  // Parallel columns: index i in all three is one measured point. Groups are appended in call
  // order, so the first group's points keep the indices 0, 1, 2 and so on, which the materials
  // that overwrite single losses rely on.
  std::vector<double> f, b, p;
  // One frequency on an even grid from b0 in steps of db, with the given losses.
  void group(double frequency, double b0, double db, const std::vector<double>& losses) {
    // The number of losses decides how far the grid reaches: 21 values from 0 in steps of 0.1 end
    // at 2 T. In the 60 Hz group of the M6 steel, i = 15 gives 1.5 T with 1.323 W/kg.
    for (std::size_t i = 0; i < losses.size(); ++i) {
      f.push_back(frequency);
      b.push_back(b0 + db * double(i));
      p.push_back(losses[i]);
    }
  }
  // A group on the given grid whose losses follow a power of B through the two stated points
  // (the curves of these grades are close to that between their middle and their end).
  void powerGroup(double frequency, const std::vector<double>& grid, double bMid, double pMid, double bEnd, double pEnd) {
    // Solves p = a * B^beta for the two points, which need positive, different flux densities and
    // positive losses. For 1.3 W/kg at 1.1 T and 3.29 W/kg at 1.7 T, beta = 0.9285 / 0.4353 = 2.13
    // and a = 1.06, so 1 T gets about 1.06 W/kg.
    const double beta = std::log(pEnd / pMid) / std::log(bEnd / bMid), a = pMid / std::pow(bMid, beta);
    // Zero flux density gets zero loss directly. The comparisons with the stated points allow 1e-9
    // because a grid value such as 1.0 + 0.05 * 2 need not equal 1.1 bit for bit. A stated point
    // that is not on the grid still shapes the curve but does not appear in it.
    for (double x : grid) {
      f.push_back(frequency);
      b.push_back(x);
      // The stated points hold exactly.
      p.push_back(x == 0 ? 0.0 : std::abs(x - bMid) < 1e-9 ? pMid : std::abs(x - bEnd) < 1e-9 ? pEnd : a * std::pow(x, beta));
    }
  }
  // Passes the columns as they stand, so groups and single overwritten losses must be in place
  // before this call. Unit 841 goes with frequencies in Hz; data in kHz uses addKilohertz()
  // instead.
  void add(MyMaterial& m) const {
    m.addMatProperty(MatPropertyType::PBTestData,
                     new PBTestData(f, b, p, kvUnit::UnitType(841), kvUnit::UnitType(801), kvUnit::UnitType(1081)));
  }
};

// 0 to 1 T in steps of 0.1, then to `end` in steps of 0.05.
std::vector<double> ngoGrid(double end) {
  std::vector<double> g;
  for (int i = 0; i <= 10; ++i) g.push_back(0.1 * i);
  // Starts at i = 1 because the first loop has already stored 1.0 T. The 1e-9 keeps the end point
  // when rounding lands just above it: an end of 1.7 gives 11 + 14 = 25 points. An end of 1 or
  // less still yields the whole range from 0 to 1 T.
  for (int i = 1; 1.0 + 0.05 * i <= end + 1e-9; ++i) g.push_back(1.0 + 0.05 * i);
  return g;
}
std::vector<double> evenGrid(double from, double to, double step) {
  std::vector<double> g;
  // Both ends are included, so 1 to 2 in steps of 0.05 gives 21 values. Each value is computed
  // from i rather than by repeated addition, which keeps rounding from building up. The step must
  // be positive, or the loop would not end properly.
  for (int i = 0; from + step * i <= to + 1e-9; ++i) g.push_back(from + step * i);
  return g;
}

// Takes kg/m³ and stores the density in the hub's default unit; value and unit are chosen by the
// same test, so they cannot disagree.
void addDensity(MyMaterial& m, double kgPerM3) {
  const kvUnit::UnitType u = hub() ? hub()->getDefaultUnitType(kvUnit::kvQuantity(26)) : kvUnit::UnitType(10);
  const double v = hub() ? hub()->convertByUnit(kvUnit::kvQuantity(26), kgPerM3, kvUnit::UnitType(10), u) : kgPerM3;
  m.addMatProperty(MatPropertyType::Density, new Density(v, u));
}

}  // namespace

ElectricalSteelNGO_AKSteelsM19::ElectricalSteelNGO_AKSteelsM19() { initialize(); }
void ElectricalSteelNGO_AKSteelsM19::initialize() {
  setIdentity(*this, 101, "Electrical Steel NGO (AK Steel's M19)", true, 15, "Electrical Steel NGO (AK Steel' s M19)");
  Columns c;
  // Each group's end point is the end of its grid, and its middle point is a grid value too, so
  // both stated losses appear exactly. Changing a grid's end means checking the two points against
  // the new grid.
  c.powerGroup(50, ngoGrid(1.7), 1.1, 1.3, 1.7, 3.29);
  c.powerGroup(60, ngoGrid(1.8), 1.15, 1.76, 1.8, 4.4);
  c.powerGroup(150, ngoGrid(1.8), 1.15, 5.85, 1.8, 14);
  c.powerGroup(400, ngoGrid(1.6), 1.05, 20.9, 1.6, 50.8);
  c.powerGroup(1000, ngoGrid(1.3), 0.8, 52.73, 1.3, 143);
  c.powerGroup(2000, ngoGrid(1.3), 0.8, 165, 1.3, 500);
  c.add(*this);
}

ElectricalSteelGO_ATIsM6::ElectricalSteelGO_ATIsM6() { initialize(); }
void ElectricalSteelGO_ATIsM6::initialize() {
  setIdentity(*this, 102, "Electrical Steel GO (ATI's M6)", true, 15);
  Columns c;
  // Both lists hold 21 losses, one per 0.1 T from 0 to 2 T. A value left out would shift the later
  // losses to lower flux densities without any error.
  c.group(50, 0, 0.1, {0, 0.024, 0.049, 0.073, 0.098, 0.122, 0.169, 0.224, 0.286, 0.357, 0.443, 0.531, 0.628, 0.735,
                       0.858, 1.002, 1.184, 1.43, 1.676, 1.922, 2.168});
  c.group(60, 0, 0.1, {0, 0.032, 0.064, 0.097, 0.129, 0.161, 0.223, 0.295, 0.377, 0.472, 0.584, 0.701, 0.829, 0.97,
                       1.133, 1.323, 1.563, 1.887, 2.32, 2.833, 3.347});
  c.add(*this);
}

CobaltSteel_Carpenters50A::CobaltSteel_Carpenters50A() { initialize(); }
void CobaltSteel_Carpenters50A::initialize() {
  setIdentity(*this, 103, "Cobalt Steel (Carpenter's 50A)", false, 15);
  Columns c;
  // This grid starts at 1 T, so these groups contain no zero point, unlike those of the other
  // grades.
  const std::vector<double> grid = evenGrid(1, 2, 0.05);
  c.powerGroup(60, grid, 1.5, 1.73, 2, 2.56);
  // Indices 0 to 2 are 1, 1.05 and 1.1 T of the 60 Hz group, and only because that group was added
  // first. The power law alone would give about 0.996 W/kg at 1 T instead of 0.82.
  c.p[0] = 0.82;  // the measured start of the 60 Hz curve
  c.p[1] = 0.91;
  c.p[2] = 1.0;
  c.powerGroup(400, grid, 1.5, 16.58, 2, 26.48);
  c.powerGroup(800, grid, 1.5, 44.19, 2, 75.16);
  c.powerGroup(1200, grid, 1.5, 84.76, 2, 139.14);
  c.add(*this);
  addDensity(*this, 7650);
}

Metglas_2605SA1::Metglas_2605SA1() { initialize(); }
void Metglas_2605SA1::initialize() {
  setIdentity(*this, 104, "Metglas 2605SA1", true, 15);
  Columns c;
  // Each middle point here is at half the end's flux density, so the exponent is the base-2
  // logarithm of the loss ratio: 0.125 / 0.024 = 5.21 gives about 2.38. The grids end at different
  // flux densities, from 0.8 T at 20000 Hz to 1.5 T at 1000 Hz.
  c.powerGroup(50, evenGrid(0, 1, 0.05), 0.5, 0.024, 1, 0.125);
  c.powerGroup(60, evenGrid(0, 1, 0.05), 0.5, 0.03, 1, 0.16);
  c.powerGroup(400, evenGrid(0, 1.1, 0.05), 0.55, 0.61, 1.1, 1.84);
  c.powerGroup(1000, evenGrid(0, 1.5, 0.05), 0.75, 3.8, 1.5, 12.15);
  c.powerGroup(5000, evenGrid(0, 1.4, 0.05), 0.7, 34.35, 1.4, 123.04);
  c.powerGroup(20000, evenGrid(0, 0.8, 0.05), 0.4, 154.18, 0.8, 539.06);
  c.add(*this);
}

NickelSteel_Carpenters49NGO::NickelSteel_Carpenters49NGO() { initialize(); }
void NickelSteel_Carpenters49NGO::initialize() {
  setIdentity(*this, 105, "Nickel Steel (Carpenter's 49 NGO)", true, 15);
  Columns c;
  // The step is 0.05 T here, so 21 losses reach 1 T, not 2 T as with the M6 steel's step of 0.1.
  c.group(60, 0, 0.05, {0, 0.001, 0.004, 0.007, 0.013, 0.019, 0.026, 0.034, 0.043, 0.052, 0.063, 0.072, 0.084, 0.096,
                        0.109, 0.127, 0.146, 0.162, 0.181, 0.202, 0.221});
  c.group(400, 0, 0.05, {0, 0.017, 0.06, 0.116, 0.224, 0.336, 0.448, 0.561, 0.673, 0.785, 0.898, 1.01, 1.123, 1.235,
                         1.347, 1.46, 1.572, 1.684, 1.797, 1.909, 2.022});
  c.add(*this);
  addDensity(*this, 7650);
}

LowCarbonSteel_MildSteel::LowCarbonSteel_MildSteel() { initialize(); }
void LowCarbonSteel_MildSteel::initialize() {
  setIdentity(*this, 106, "Low Carbon Steel (Mild Steel)", true, 15);
  Columns c;
  // The lists get shorter as the frequency rises: 11 losses reach 1 T at 1 Hz, 6 reach 0.5 T at 50
  // Hz, and 4 reach 0.3 T at 250 Hz. Groups need not share a length, since every point carries its
  // own frequency.
  c.group(1, 0, 0.1, {0, 0.004, 0.014, 0.028, 0.044, 0.064, 0.086, 0.11, 0.138, 0.17, 0.207});
  c.group(50, 0, 0.1, {0, 0.376, 1.42, 3.034, 5.189, 7.839});
  c.group(100, 0, 0.1, {0, 1.064, 3.894, 8.127, 13.173});
  c.group(200, 0, 0.1, {0, 2.756, 9.481, 19.708, 30.319});
  c.group(250, 0, 0.1, {0, 3.701, 12.911, 25.774});
  c.add(*this);
}

// The B-H curves of these two join with the electromagnetic properties.
SS416::SS416() { initialize(); }
void SS416::initialize() { setIdentity(*this, 60, "SS416", true, 13); }

Supermendure::Supermendure() { initialize(); }
void Supermendure::initialize() { setIdentity(*this, 61, "Supermendure", true, 13); }

// ---- ferrites and powder cores

Ferrite::Ferrite() { initialize(); }
void Ferrite::initialize() {
  setIdentity(*this, 58, "Ferrite", true, 12);
  addDensity(*this, 4600);
  // Conductivity is written in W/(m °C) and specific heat in J/(kg °C). Unit and value fall back
  // together when there is no hub, so 4.0 stays paired with unit 170 and 750.0 with unit 91.
  const kvUnit::UnitType uK = hub() ? hub()->getDefaultUnitType(kvUnit::kvQuantity(163)) : kvUnit::UnitType(170);
  const kvUnit::UnitType uCp = hub() ? hub()->getDefaultUnitType(kvUnit::kvQuantity(122)) : kvUnit::UnitType(91);
  const double k = hub() ? hub()->convertByUnit(kvUnit::kvQuantity(163), 4.0, kvUnit::UnitType(170), uK) : 4.0;
  const double cp = hub() ? hub()->convertByUnit(kvUnit::kvQuantity(122), 750.0, kvUnit::UnitType(91), uCp) : 750.0;
  addMatProperty(MatPropertyType::IsotropicThermalConductivity, new IsotropicThermalConductivity(Float, k, uK));
  addMatProperty(MatPropertyType::SpecificHeatCp, new SpecificHeatCp(Float, cp, uCp));
}

IronPowderCore_Micrometals30Material::IronPowderCore_Micrometals30Material() { initialize(); }
void IronPowderCore_Micrometals30Material::initialize() {
  setIdentity(*this, 107, "Iron Powder Core (Micrometal's 30 Material)", true, 15);
  Columns c;
  // The flux density range narrows with frequency, from 1 T at 60 Hz to 0.4 T at 10000 Hz, and
  // each middle point is half its end. At 60 Hz the exponent is log2(19.6 / 6.2), about 1.66.
  c.powerGroup(60, evenGrid(0, 1, 0.05), 0.5, 6.2, 1, 19.6);
  c.powerGroup(400, evenGrid(0, 1, 0.05), 0.5, 42.5, 1, 132.5);
  c.powerGroup(1000, evenGrid(0, 0.7, 0.05), 0.35, 58.8, 0.7, 185.2);
  c.powerGroup(5000, evenGrid(0, 0.5, 0.05), 0.25, 170.1, 0.5, 456.4);
  c.powerGroup(10000, evenGrid(0, 0.4, 0.05), 0.2, 223.3, 0.4, 523.6);
  c.add(*this);
}

namespace {
// Core data whose frequencies are in kHz.
void addKilohertz(MyMaterial& m, const Columns& c) {
  // Differs from Columns::add() in the frequency unit alone, 842 instead of 841. Sending kHz
  // columns through add() would make 25 kHz read as 25 Hz.
  m.addMatProperty(MatPropertyType::PBTestData,
                   new PBTestData(c.f, c.b, c.p, kvUnit::UnitType(842), kvUnit::UnitType(801), kvUnit::UnitType(1081)));
}
}  // namespace

AlloyPowderCore_MagneticsKoolMu40mu::AlloyPowderCore_MagneticsKoolMu40mu() { initialize(); }
void AlloyPowderCore_MagneticsKoolMu40mu::initialize() {
  setIdentity(*this, 108, "Alloy Powder Core (Magnetic's KoolMu 40mu)", false, 15);
  Columns c;
  // The first argument is in kHz here, so 25 means 25 kHz, and the columns must leave through
  // addKilohertz().
  c.powerGroup(25, evenGrid(0, 1, 0.05), 0.5, 82.6, 1, 210.1);
  c.powerGroup(50, evenGrid(0, 0.6, 0.05), 0.3, 84.9, 0.6, 222.4);
  c.powerGroup(100, evenGrid(0, 0.4, 0.05), 0.2, 95.7, 0.4, 240.3);
  c.powerGroup(200, evenGrid(0, 0.3, 0.05), 0.15, 126.4, 0.3, 324.5);
  addKilohertz(*this, c);
}

Ferrite_MagneticsPMaterial::Ferrite_MagneticsPMaterial() { initialize(); }
void Ferrite_MagneticsPMaterial::initialize() {
  setIdentity(*this, 109, "Ferrite (Magnetics' P Material)", true, 15);
  Columns c;
  c.powerGroup(25, evenGrid(0, 0.2, 0.01), 0.1, 2.4, 0.2, 15.8);
  // The measured start at 25 kHz: no loss read at the two lowest flux densities.
  c.p[1] = 0;
  // Indices 1 to 4 are 0.01 to 0.04 T of the 25 kHz group, which has to stay the first one added.
  // The fitted curve would give about 0.005, 0.03, 0.09 and 0.2 there.
  c.p[2] = 0;
  c.p[3] = 0.1;
  c.p[4] = 0.2;
  c.powerGroup(50, evenGrid(0, 0.2, 0.01), 0.1, 6.9, 0.2, 47.4);
  c.powerGroup(100, evenGrid(0, 0.2, 0.01), 0.1, 16.3, 0.2, 102.1);
  // The grids at 500 and 1000 kHz end earlier, at 0.12 and 0.1 T, and keep the 0.01 step so that
  // the middle points 0.06 and 0.05 T fall on them.
  c.powerGroup(500, evenGrid(0, 0.12, 0.01), 0.06, 97.3, 0.12, 455.5);
  c.powerGroup(1000, evenGrid(0, 0.1, 0.01), 0.05, 535.2, 0.1, 1431.6);
  addKilohertz(*this, c);
}

MHzFerrite_Ferroxcube3B1::MHzFerrite_Ferroxcube3B1() { initialize(); }
void MHzFerrite_Ferroxcube3B1::initialize() { setIdentity(*this, 110, "MHz Ferrite (Ferroxcube 3B1)", true, 15); }

// The TDK grades: density now; their permeability tables and resistivity join with the
// electromagnetic properties.
namespace {
// Built from code points, so the characters δ and µ do not depend on how the source file is
// encoded.
const QString delta = QString(QChar(0x03B4)), micro = QString(QChar(0x00B5));
}

// Defines the constructor, getDescription() and initialize() of one grade. setLibraryName() has to
// follow setIdentity(), which first stores the plain name as the library name; in the other order
// the description would be lost. The description expression is pasted into the return statement
// and so evaluated at each call.
#define KV_TDK_SOURCE(cls, type, name, density, description)                \
  cls::cls() { initialize(); }                                             \
  QString cls::getDescription() const { return description; }              \
  void cls::initialize() {                                                 \
    setIdentity(*this, type, name, true, 13);                              \
    setLibraryName(getDescription());                                      \
    addDensity(*this, density);                                            \
  }

// The comma in .arg(delta, micro) is inside parentheses, so the macro still sees one argument.
// With both symbols, %1 is δ and %2 is µ, making "low tanδ/µ"; in the descriptions that pass micro
// alone, %1 is µ.
KV_TDK_SOURCE(TDK_N48, 71, "TDK N48", 4700,
              QString("N48: Filter coil for resonance circuit (low tan%1/%2, high Q, stable %2 over T); f<100 kHz; "
                      "ui=2300; stable impedance over temperature").arg(delta, micro))
KV_TDK_SOURCE(TDK_N45, 72, "TDK N45", 4900,
              QString("N45: Filter coil for resonance circuit (low tan%1/%2, high Q, stable %2i over T); f<100 kHz; "
                      "ui=3800; high B").arg(delta, micro))
KV_TDK_SOURCE(TDK_N30, 73, "TDK N30", 4900,
              QString("N30: Current-compensated choke for EMI (high impedance); f<1 MHz; %1i=4300; extended "
                      "frequency response").arg(micro))
KV_TDK_SOURCE(TDK_T38, 74, "TDK T38", 4900,
              QString("T38: Current-compensated choke (high impedance) for EMI; %1i=10000; high inductance low "
                      "hysteresis").arg(micro))
KV_TDK_SOURCE(TDK_T66, 75, "TDK T66", 4950,
              QString("T66: Signal transformer for Broadband (low THD); ADSL; %1i=13000; ADSL2").arg(micro))
KV_TDK_SOURCE(TDK_N49, 76, "TDK N49", 4750, QString("N49: Transformer for power (low loss); f>500 kHz; %1i=1500").arg(micro))
KV_TDK_SOURCE(TDK_N87, 77, "TDK N87", 4850,
              QString("N87: Transformer for power (low loss); f>500 kHz; %1i=2200; standard").arg(micro))
KV_TDK_SOURCE(TDK_N97, 78, "TDK N97", 4850,
              QString("N97: Transformer for power (low loss); f>500 kHz; %1i=2300; lower losses").arg(micro))
KV_TDK_SOURCE(TDK_N41, 79, "TDK N41", 4750,
              QString("N41: Transformer for power (low loss); f<100 kHz; %1i=2800; current transformer").arg(micro))
KV_TDK_SOURCE(TDK_K1, 80, "TDK K1", 4800,
              QString("K1: Filter coil for resonance circuit (low tan%1/%2, high Q, stable %2 over T); f>1 MHz; "
                      "%2i=80").arg(delta, micro))
KV_TDK_SOURCE(TDK_M33, 81, "TDK M33", 4700,
              QString("M33: Sensor coil for Proximity switch (high and stable Q over T); f<1 MHz; %1i=80").arg(micro))
KV_TDK_SOURCE(TDK_PC200, 82, "TDK PC200", 4850,
              QString("PC200: Transformer for power (low loss); f>1 MHz; %1i=800; frequency up to 4 MHz").arg(micro))

}  // namespace kvMat
