/*
 * Turns the numeric codes of molecular-dynamics settings into the words LAMMPS reads, and its
 * unit-style codes into SI factors. The functions are static and share no changing state, so they
 * can be called in any order. A code outside a list is not reported as an error: word lookups give
 * a fallback such as "unknown" or "none", and numeric ones give 0, which a caller has to test
 * before using it as a factor. The unit functions share one numbering, 2 to 8, and the pair style
 * numbers tie the name table to the two granular wall functions.
 */
#include "LammpsWords.h"

#include "CAETools.h"

#include <cmath>

namespace kvCAE {

namespace {

// The LAMMPS pair styles by number; numbers without a style read "unknown".
static const char* const pairStyles[290] = {
    "unknown", "hybrid", "hybrid/molecular", "hybrid/overlay", "hybrid/scaled", "zero", "adp", "agni",
    "aip/water/2dm", "airebo", "airebo/morse", "amoeba", "atm", "awpmd/cut", "beck", "body/nparticle",
    "body/rounded/polygon", "body/rounded/polyhedron", "bop", "born", "unknown", "born/coul/dsf",
    "born/coul/dsf/cs", "born/coul/long", "born/coul/long/cs", "born/coul/msm", "born/coul/wolf",
    "born/coul/wolf/cs", "born/gauss", "bpm/spring", "brownian", "brownian/poly", "buck",
    "buck/coul/cut", "buck/coul/long", "buck/coul/long/cs", "buck/coul/msm", "buck/long/coul/long",
    "buck/mdf", "buck6d/coul/gauss/dsf", "buck6d/coul/gauss/long", "colloid", "comb", "comb3",
    "cosine/square", "coul/cut", "coul/cut/dielectric", "coul/cut/global", "coul/cut/soft",
    "coul/debye", "coul/diel", "coul/dsf", "coul/exclude", "coul/long", "coul/long/cs",
    "coul/long/dielectric", "coul/long/soft", "coul/msm", "coul/slater/cut", "coul/slater/long",
    "coul/shield", "coul/streitz", "coul/tt", "coul/wolf", "coul/wolf/cs", "dpd",
    "dpd/coul/slater/long", "dpd/ext", "dpd/ext/tstat", "dpd/fdt", "dpd/fdt/energy", "dpd/tstat",
    "dsmc", "e3b", "drip", "eam", "eam/alloy", "eam/cd", "eam/cd/old", "eam/fs", "eam/he", "edip",
    "edip/multi", "edpd", "eff/cut", "eim", "exp6/rx", "extep", "gauss", "gauss/cut", "unknown",
    "gayberne", "granular", "gran/hertz/history", "gran/hooke", "gran/hooke/history", "gw", "gw/zbl",
    "harmonic/cut", "hbond/dreiding/lj", "hbond/dreiding/morse", "hdnnp", "hippo", "ilp/graphene/hbn",
    "ilp/tmd", "kim", "kolmogorov/crespi/full", "kolmogorov/crespi/z", "lcbop", "lebedeva/z",
    "lennard/mdf", "lepton", "lepton/coul", "lepton/sphere", "line/lj", "list",
    "lj/charmm/coul/charmm", "lj/charmm/coul/charmm/implicit", "lj/charmm/coul/long",
    "lj/charmm/coul/long/soft", "unknown", "unknown", "unknown", "lj/charmm/coul/msm",
    "lj/charmmfsw/coul/charmmfsh", "lj/charmmfsw/coul/long", "lj/class2", "lj/class2/coul/cut",
    "lj/class2/coul/cut/soft", "lj/class2/coul/long", "lj/class2/coul/long/cs",
    "lj/class2/coul/long/soft", "lj/class2/soft", "lj/cubic", "lj/cut", "lj/cut/coul/cut",
    "lj/cut/coul/cut/dielectric", "lj/cut/coul/cut/soft", "lj/cut/coul/debye",
    "lj/cut/coul/debye/dielectric", "lj/cut/coul/dsf", "lj/cut/coul/long", "lj/cut/coul/long/cs",
    "lj/cut/coul/long/dielectric", "lj/cut/coul/long/soft", "lj/cut/coul/msm",
    "lj/cut/coul/msm/dielectric", "lj/cut/coul/wolf", "lj/cut/dipole/cut", "lj/cut/dipole/long",
    "lj/cut/soft", "lj/cut/sphere", "lj/cut/thole/long", "lj/cut/tip4p/cut", "lj/cut/tip4p/long",
    "lj/cut/tip4p/long/soft", "lj/expand", "lj/expand/coul/long", "lj/expand/sphere", "lj/gromacs",
    "lj/gromacs/coul/gromacs", "lj/long/coul/long", "lj/long/coul/long/dielectric",
    "lj/long/dipole/long", "lj/long/tip4p/long", "lj/mdf", "lj/relres", "lj/spica",
    "lj/spica/coul/long", "lj/spica/coul/msm", "lj/sf/dipole/sf", "lj/smooth", "lj/smooth/linear",
    "lj/switch3/coulgauss/long", "lj96/cut", "local/density", "lubricate", "lubricate/poly",
    "lubricateU", "lubricateU/poly", "mdpd", "mdpd/rhosum", "meam", "meam/ms", "meam/spline",
    "meam/sw/spline", "mesocnt", "mesocnt/viscous", "mgpt", "mie/cut", "mm3/switch3/coulgauss/long",
    "momb", "morse", "morse/smooth/linear", "morse/soft", "multi/lucy", "multi/lucy/rx",
    "nb3b/harmonic", "nb3b/screened", "nm/cut", "nm/cut/coul/cut", "nm/cut/coul/long", "nm/cut/split",
    "oxdna/coaxstk", "oxdna/excv", "oxdna/hbond", "oxdna/stk", "oxdna/xstk", "oxdna2/coaxstk",
    "oxdna2/dh", "oxdna2/excv", "oxdna2/hbond", "oxdna2/stk", "oxdna2/xstk", "oxrna2/coaxstk",
    "oxrna2/dh", "oxrna2/excv", "oxrna2/hbond", "oxrna2/stk", "oxrna2/xstk", "pace",
    "pace/extrapolation", "podone", "pod", "peri/eps", "peri/lps", "peri/pmb", "peri/ves",
    "polymorphic", "python", "quip", "rann", "reaxff", "rebo", "rebomos", "resquared", "saip/metal",
    "sdpd/taitwater/isothermal", "smatb", "smatb/single", "smd/hertz", "smd/tlsph", "smd/tri_surface",
    "smd/ulsph", "smtbq", "unknown", "snap", "soft", "sph/heatconduction", "sph/idealgas", "sph/lj",
    "sph/rhosum", "sph/taitwater", "sph/taitwater/morris", "spin/dipole/cut", "spin/dipole/long",
    "spin/dmi", "spin/exchange", "spin/exchange/biquadratic", "spin/magelec", "spin/neel", "srp",
    "srp/react", "sw", "sw/angle/table", "sw/mod", "table", "table/rx", "tdpd", "tersoff",
    "tersoff/mod", "tersoff/mod/c", "unknown", "tersoff/zbl", "thole", "threebody/table", "tip4p/cut",
    "tip4p/long", "tip4p/long/soft", "tracker", "tri/lj", "ufm", "uf3", "vashishta", "vashishta/table",
    "wf/cut", "ylz", "yukawa", "yukawa/colloid", "zbl"};

// The position in this list is the ensemble's number, so 14 is "nve" and 31 is "nvt"; an entry
// inserted in the middle renumbers those after it. The declared size must match the bound in
// getEnsembleString_Lammps, and a list shorter than the size would leave null pointers, from which
// no std::string can be built.
const char* const ensembles[40] = {
    "unknown",   "nph",       "nph/asphere", "nph/body",  "nph/eff",   "nph/sphere", "nphug",
    "npt",       "npt/asphere", "npt/body",  "npt/cauchy", "npt/eff",  "npt/sphere", "npt/uef",
    "nve",       "nve/asphere", "nve/asphere/noforce", "nve/awpmd", "nve/body", "nve/dot", "nve/dotc",
    "nve/eff",   "nve/limit", "nve/line",   "nve/manifold/rattle", "nve/noforce", "nve/sphere",
    "nve/bpm/sphere", "nve/spin", "nve/tri", "nvk",     "nvt",       "nvt/asphere", "nvt/body",
    "nvt/eff",   "nvt/manifold/rattle", "nvt/sllod", "nvt/sllod/eff", "nvt/sphere", "nvt/uef"};

}  // namespace

// The number indexes the table directly, and both bounds are tested first because an enum can hold
// a value without a name. 93 gives "gran/hertz/history", while 290 or -1 gives "unknown". In-range
// gaps such as 20 and 90 read "unknown" too, so that word does not prove the number was out of
// range.
std::string CAEToolsMd::getPairStyleString_Lammps(MdPairStyle style) {
  return style >= 0 && style < 290 ? pairStyles[style] : "unknown";
}

std::string CAEToolsMd::getEnsembleString_Lammps(MdEnsemble ensemble) {
  return ensemble >= 0 && ensemble < 40 ? ensembles[ensemble] : "unknown";
}

std::string CAEToolsMd::getIndentStyleString_Lammps(IndentStyle style) {
  switch (style) {
    case 1: return "sphere";
    case 2: return "cylinder";
    case 3: return "cone";
    case 4: return "plane";
    default: return "unknown";
  }
}

// 92 to 95 are the table positions of "granular", "gran/hertz/history", "gran/hooke" and
// "gran/hooke/history". Moving those entries means changing this range and the cases of
// getBCForceStyle_Lammps with them.
std::string CAEToolsMd::getBCWallString_Lammps(MdPairStyle style) {
  return style >= 92 && style <= 95 ? "wall/gran" : "wall/unknown";
}

// Gives the force model as a granular wall names it, without the "gran/" of the pair style: 93 is
// "gran/hertz/history" in the table but "hertz/history" here. Pair styles that are not granular
// give "none".
std::string CAEToolsMd::getBCForceStyle_Lammps(MdPairStyle style) {
  switch (static_cast<int>(style)) {
    case 92: return "granular";
    case 93: return "hertz/history";
    case 94: return "hooke";
    case 95: return "hooke/history";
    default: return "none";
  }
}

// Counts from 0, unlike the neighbouring lookups, whose first word is at 1. 0 to 2 follow the axis
// order x, y, z, and 3 is the cylinder about z.
std::string CAEToolsMd::getPlaneStringByNumber_Lammps(int number) {
  switch (number) {
    case 0: return "xplane";
    case 1: return "yplane";
    case 2: return "zplane";
    case 3: return "zcylinder";
    default: return "none";
  }
}

std::string CAEToolsMd::getVelocityLoopString_Lammps(MDLookType look) {
  switch (look) {
    case 1: return "all";
    case 2: return "local";
    case 3: return "geom";
    default: return "unknown";
  }
}

std::string CAEToolsMd::getUnitsValue(RegionUnitsValue units) {
  switch (units) {
    case 1: return "box";
    case 2: return "lattice";
    default: return "unknownUnits";
  }
}

// The comparison is exact, which suits whole numbers stored as doubles: 1.0 gives "y", but
// 0.999999 gives "unknown", as do NaN and any other value.
std::string CAEToolsMd::convertDbl2Axis(double value) {
  if (value == 0.0) return "x";
  if (value == 1.0) return "y";
  if (value == 2.0) return "z";
  return "unknown";
}

// Unlisted codes answer false, so an atom style whose atoms carry their own mass has to be added
// here to be recognised.
bool CAEToolsMd::hasPerAtomMass(unsigned atomStyle) {
  switch (atomStyle) {
    case 4:   // body
    case 12:  // ellipsoid
    case 14:  // line
    case 18:  // peri
    case 21:  // sphere
    case 22:  // bpm/sphere
    case 25:  // tri
      return true;
    default: return false;
  }
}

std::uint32_t CAEToolsMd::seedFromId(unsigned id, unsigned factor) {
  constexpr std::uint64_t largest = 2147483647u;  // 2^31 - 1
  // Widening `id` first makes the product 64 bits wide; two 32-bit factors plus 1 still fit, so
  // nothing wraps before the remainder is taken.
  std::uint64_t seed = std::uint64_t(id) * factor + 1u;
  // Taking 1 off before the remainder and adding it back maps onto 1 to 2147483647, so 0 cannot
  // occur. Id 3 with factor 1000 gives 3001; a product of 2147483646 gives the largest seed, and
  // 2147483647 starts again at 1. Ids whose products differ by a multiple of that number therefore
  // share a seed.
  return static_cast<std::uint32_t>((seed - 1u) % largest + 1u);
}

double CAEToolsMd::lengthUnitInMetres(unsigned code) {
  switch (code) {
    case 2: case 3: return 1e-10;        // real, metal: Angstrom
    case 4: return 1.0;                  // si
    case 5: return 0.01;                 // cgs
    case 6: return 5.29177210903e-11;    // electron: Bohr
    case 7: return 1e-6;                 // micro
    case 8: return 1e-9;                 // nano
    default: return 0.0;                 // lj lengths are reduced, without a unit
  }
}

double CAEToolsMd::latticeSpacing(unsigned latticeStyle, double scale, bool reducedUnits, int axis) {
  // The unit cell's edges along the axes (in lattice constants), its basis atoms and whether it
  // is a plane lattice, whose density LAMMPS takes per area.
  const double root3 = std::sqrt(3.0);
  // The cubic and square styles keep these unit edges. A plane lattice leaves the z edge at 1, so
  // the product of the edges below is its area, and its z spacing equals one lattice constant.
  double cell[3] = {1.0, 1.0, 1.0};
  double basis = 0.0;
  bool plane = false;
  switch (latticeStyle) {
    case 1: basis = 1.0; break;                                               // sc
    case 2: basis = 2.0; break;                                               // bcc
    case 3: basis = 4.0; break;                                               // fcc
    case 4: basis = 4.0, cell[1] = root3, cell[2] = std::sqrt(8.0 / 3.0); break;  // hcp
    case 5: basis = 8.0; break;                                               // diamond
    case 6: basis = 1.0, plane = true; break;                                 // sq
    case 7: basis = 2.0, plane = true; break;                                 // sq2
    case 8: basis = 2.0, cell[1] = root3, plane = true; break;                // hex
    default: return 0.0;
  }
  // Written as a negated comparison so that NaN is refused too. This has to come before the
  // division by `scale` and the indexing of `cell`.
  if (axis < 0 || axis > 2 || !(scale > 0.0) || !std::isfinite(scale)) return 0.0;
  const double volume = cell[0] * cell[1] * cell[2];
  // Density is basis / (volume × constant³), or constant² for a plane lattice, solved here for the
  // constant. fcc at density 0.5 gives 4 / 0.5 = 8 and a constant of 2; sq2 at 0.5 gives 2 / 0.5 =
  // 4, whose square root is also 2. Without reduced units the scale already is the constant.
  const double constant = reducedUnits ? std::pow(basis / (volume * scale), plane ? 0.5 : 1.0 / 3.0) : scale;
  return constant * cell[axis];
}

// Worked out from force over mass, because length over time squared gives another number in some
// styles: for real, an Angstrom per square femtosecond is 1e20, while the unit here is 4.184e16.
// In case 2 both energy and mass are per mole, so Avogadro's number cancels; in case 3 the energy
// is per atom, so the molar mass is first divided down to one atom.
double CAEToolsMd::accelerationUnitInMetresPerSecond2(unsigned code) {
  constexpr double avogadro = 6.02214076e23, amu = 1.66053906660e-27;
  switch (code) {
    case 2: return 4184.0 / 1e-10 / 1e-3;                                // kcal/mol/Angstrom per g/mol
    case 3: return 1.602176634e-19 / 1e-10 / (1e-3 / avogadro);          // eV/Angstrom per g/mol
    case 4: return 1.0;                                                  // N per kg
    case 5: return 0.01;                                                 // dyne per g
    case 6: return 4.3597447222071e-18 / 5.29177210903e-11 / amu;        // Hartree/Bohr per amu
    case 7: return 1e6;                                                  // picogram-um/us^2 per picogram
    case 8: return 1e9;                                                  // attogram-nm/ns^2 per attogram
    default: return 0.0;
  }
}

double CAEToolsMd::timeUnitInSeconds(unsigned code) {
  switch (code) {
    case 2: case 6: return 1e-15;  // real, electron: femtoseconds
    case 3: return 1e-12;          // metal: picoseconds
    case 4: case 5: return 1.0;    // si, cgs
    case 7: return 1e-6;           // micro: microseconds
    case 8: return 1e-9;           // nano: nanoseconds
    default: return 0.0;
  }
}

// The factors are per particle, so the kcal/mol of case 2 is divided by Avogadro's number, giving
// about 6.95e-21 J. Cases 7 and 8 are written as mass × length² / time² in kilograms, metres and
// seconds: a picogram is 1e-15 kg, which makes 1e-15 J.
double CAEToolsMd::energyUnitInJoules(unsigned code) {
  constexpr double avogadro = 6.02214076e23;
  switch (code) {
    case 2: return 4184.0 / avogadro;      // kcal/mol
    case 3: return 1.602176634e-19;        // eV
    case 4: return 1.0;                    // J
    case 5: return 1e-7;                   // erg
    case 6: return 4.3597447222071e-18;    // Hartree
    case 7: return 1e-15 * 1e-12 / 1e-12;  // picogram-micrometre^2/microsecond^2
    case 8: return 1e-21 * 1e-18 / 1e-18;  // attogram-nanometre^2/nanosecond^2
    default: return 0.0;
  }
}

// Pressure has its own table because it cannot be derived from the energy and length units in each
// style: metal uses bar, not eV per cubic Angstrom, and electron uses plain pascals. Case 7 comes
// to 1e3 Pa and case 8 to 1e6 Pa.
double CAEToolsMd::pressureUnitInPascals(unsigned code) {
  switch (code) {
    case 2: return 101325.0;                // atm
    case 3: return 1e5;                     // bar
    case 4: case 6: return 1.0;             // Pa
    case 5: return 0.1;                     // dyne/cm^2
    case 7: return 1e-15 / (1e-6 * 1e-12);  // picogram/(micrometre-microsecond^2)
    case 8: return 1e-21 / (1e-9 * 1e-18);  // attogram/(nanometre-nanosecond^2)
    default: return 0.0;
  }
}

std::string CAEToolsMd::commentText(const std::string& name) {
  std::string text;
  // A quote is dropped when the text built so far already ends in two, so a longer run shrinks to
  // two: four quotes in a row become two. Checking the output rather than the input is what
  // catches runs of any length.
  for (char c : CAETools::cleanName(name))
    if (!(c == '"' && text.size() >= 2 && text.compare(text.size() - 2, 2, "\"\"") == 0)) text += c;
  // Blanks and "&" are trimmed as one set, so mixed endings go in one pass: "plate & &" becomes
  // "plate", while the "&" inside "a & b" stays. A name of nothing else becomes empty.
  const std::size_t last = text.find_last_not_of(" \t&");
  text.erase(last == std::string::npos ? 0 : last + 1);
  return text;
}

}  // namespace kvCAE
