#pragma once

// The LAMMPS words of the molecular-dynamics settings, and the numbers derived from ids.

#include "CAETypes.h"

#include <cstdint>
#include <string>

namespace kvCAE {

class CAESolve;

class CAEToolsMd {
 public:
  static std::string getPairStyleString_Lammps(MdPairStyle style);
  static std::string getEnsembleString_Lammps(MdEnsemble ensemble);
  static std::string getIndentStyleString_Lammps(IndentStyle style);
  static std::string getBCWallString_Lammps(MdPairStyle style);
  static std::string getBCForceStyle_Lammps(MdPairStyle style);
  static std::string getPlaneStringByNumber_Lammps(int number);
  static std::string getVelocityLoopString_Lammps(MDLookType look);
  static std::string getUnitsValue(RegionUnitsValue units);
  static std::string convertDbl2Axis(double value);
  /// Whether the atoms of the atom style (code of `kvCAE::CAESystem::atomStyle`) carry their
  /// own mass, which LAMMPS sets with "set", refusing the "mass" command of the style.
  static bool hasPerAtomMass(unsigned atomStyle);
  /// A user's name for a comment of the input: without control characters, and without the
  /// blanks and "&" at its end, since LAMMPS joins a line ending in "&" to the next one (the
  /// comment would swallow the command after it), nor three double quotes in a row: LAMMPS
  /// reads a line with an odd number of triple quotes on into the lines after it.
  static std::string commentText(const std::string& name);

  /// A random seed for LAMMPS from an object id: id × factor + 1, kept within 1 to 2^31 - 1
  /// (LAMMPS refuses 0 and larger seeds); the same on every write of the same case.
  static std::uint32_t seedFromId(unsigned id, unsigned factor);
  /// Metres per length unit of a LAMMPS unit style (units code 2 to 8); 0 for "lj" and codes
  /// without a length unit.
  static double lengthUnitInMetres(unsigned unitsCode);
  /// The spacing along `axis` (0 x, 1 y, 2 z) of a lattice (code of `kvCAE::CAEDC::latticeStyle`,
  /// 1 sc to 8 hex) of the scale `scale`, in LAMMPS's distance unit, as a region in lattice units
  /// counts it: the scale is the lattice constant, or in reduced units (lj) the density of its
  /// basis atoms, from which LAMMPS works the constant out. 0 for the custom lattice, another
  /// code, an axis outside 0 to 2 or a scale that is not above 0.
  static double latticeSpacing(unsigned latticeStyle, double scale, bool reducedUnits, int axis);
  /// Metres per second squared per force-per-mass unit of a LAMMPS unit style (what fix
  /// gravity takes); 0 for "lj" and unknown codes.
  static double accelerationUnitInMetresPerSecond2(unsigned unitsCode);
  /// Seconds per time unit of a LAMMPS unit style; 0 for "lj" and unknown codes.
  static double timeUnitInSeconds(unsigned unitsCode);
  /// Joules per energy unit of a LAMMPS unit style (for "real" one kcal/mol, that is per
  /// mole of atoms); 0 for "lj" and unknown codes.
  static double energyUnitInJoules(unsigned unitsCode);
  /// Pascals per pressure unit of a LAMMPS unit style; 0 for "lj" and unknown codes.
  static double pressureUnitInPascals(unsigned unitsCode);
  /// Why the load steps of `solve` give LAMMPS no time to run (no load step, a step without a
  /// time step above 0, or with more time steps than can be counted); empty when each runs.
  static std::string runFault(const CAESolve& solve);
};

}  // namespace kvCAE
