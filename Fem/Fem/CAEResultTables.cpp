/*
 * Translates a result, identified by its group and type together, into the names used for display,
 * in solver logs, in result entries and in converted output, and turns a text back into a type.
 * One constant table serves these lookups through a linear search; the SU2 names have a second
 * table and the probe names a switch. A name that a result lacks generally comes back as the
 * Undefined text, not as a failure. The data is read-only, so calls depend on no order and share
 * no changing state.
 */
#include "CAEResultTables.h"

#include <cstring>

namespace kvCAE {

namespace {
// Only the address of this array matters. A row's text column points here to say that its display
// name is also its lookup text, which saves writing the name twice.
constexpr char kDisplayMark[] = "\x01";
}

// The lookups return this as an ordinary string, so a caller has to compare against it to notice a
// missing name. An empty string is a separate answer, given for some molecular and user-defined
// results.
const char* const CAEResultTables::Undefined = "UndefinedRstName";
// Must point at the same array as D below, because resultString2Type compares pointers, not
// characters. A separate literal with the same content could fail that test, and the mark itself
// would then be compared with the caller's text.
const char* const CAEResultTables::kDisplayText = kDisplayMark;

namespace {

constexpr const char* D = kDisplayMark;
// In a name column a null makes the matching lookup answer Undefined. In the text column it keeps
// the row out of resultString2Type, even when the row has a display name, as with "Y+".
constexpr const char* X = nullptr;  // no name

using Row = CAEResultTables::Row;

// group, type, display, log, entry, converted (OpenRadioss and SU2 tables), text.
const Row kRows[] = {
    // Structural.
    {1, 1, "Deformation X", "U1", "U", "U", D},
    {1, 2, "Deformation Y", "U2", "V", "V", D},
    {1, 3, "Deformation Z", "U3", "W", "W", D},
    {1, 4, "Total Deformation", "UT", "UVW", "UT", D},
    {1, 5, "Normal Strain X", "E11", "EPS00", "EPS00", D},
    {1, 6, "Normal Strain Y", "E22", "EPS11", "EPS11", D},
    {1, 7, "Normal Strain Z", "E33", "EPS22", "EPS22", D},
    {1, 8, "Shear Strain XY", "E12", "EPS01", "EPS01", D},
    {1, 9, "Shear Strain YZ", "E23", "EPS12", "EPS12", D},
    {1, 10, "Shear Strain XZ", "E13", "EPS02", "EPS02", D},
    {1, 11, "von-Mises Strain", "EMS", "EPSVM", "EPSVM", D},
    {1, 12, "Normal Stress X", "S11", "SIG00", "SIG00", D},
    {1, 13, "Normal Stress Y", "S22", "SIG11", "SIG11", D},
    {1, 14, "Normal Stress Z", "S33", "SIG22", "SIG22", D},
    {1, 15, "Shear Stress XY", "S12", "SIG01", "SIG01", D},
    {1, 16, "Shear Stress YZ", "S23", "SIG12", "SIG12", D},
    {1, 17, "Shear Stress XZ", "S13", "SIG02", "SIG02", D},
    {1, 18, "von-Mises Stress", "SMS", "SIGVM", "SIGVM", D},
    {1, 19, "Total Energy", X, "ENEEL", X, D},
    {1, 20, "Elastic Energy", X, "ENEEL", X, D},
    {1, 21, "Plastic Energy", X, "ENEPL", X, D},
    {1, 22, "Reaction Force X", "RF1", "RFX", "RF1", D},
    {1, 23, "Reaction Force Y", "RF2", "RFY", "RF2", D},
    {1, 24, "Reaction Force Z", "RF3", "RFZ", "RF3", D},
    {1, 25, "Total Reaction Force", "RFT", "RFT", "RFT", D},
    {1, 26, "Velocity X", "V1", "V1", "V1", D},
    {1, 27, "Velocity Y", "V2", "V2", "V2", D},
    {1, 28, "Velocity Z", "V3", "V3", "V3", D},
    {1, 29, "Total Velocity", "V123", "V123", "V123", D},
    {1, 30, "Acceleration X", "A1", "A1", "A1", D},
    {1, 31, "Acceleration Y", "A2", "A2", "A2", D},
    {1, 32, "Acceleration Z", "A3", "A3", "A3", D},
    {1, 33, "Total Acceleration", "A123", "A123", "A123", D},
    {1, 34, "Rotation X", "U4", "ROTX", "U4", D},
    {1, 35, "Rotation Y", "U5", "ROTY", "U5", D},
    {1, 36, "Rotation Z", "U6", "ROTZ", "U6", D},
    {1, 37, "Total Rotation", "ROTT", "ROTT", "ROTT", D},
    {1, 38, X, "RM1", "RMX", "RM1", X},
    {1, 39, X, "RM2", "RMY", "RM2", X},
    {1, 40, X, "RM3", "RMZ", "RM3", X},
    {1, 41, X, "RMT", "RMT", "RMT", X},
    {1, 42, "Contact Force X", "ContactForceX", "ContactForceX", "ContactForceX", D},
    {1, 43, "Contact Force Y", "ContactForceY", "ContactForceY", "ContactForceY", D},
    {1, 44, "Contact Force Z", "ContactForceZ", "ContactForceZ", "ContactForceZ", D},
    {1, 45, "Total Contact Force", "ContactForceT", "ContactForceT", "ContactForceT", D},
    // Thermal.
    {2, 104, "Temperature", "TEMP", "TEMP", "TEMP", D},
    {2, 105, "Total Heat Flux", "HFLUT", "HFLUT", "HFLUT", D},
    {2, 106, "Heat Flux X", "HFLUX", "HFLUX", "HFLUX", D},
    {2, 107, "Heat Flux Y", "HFLUY", "HFLUY", "HFLUY", D},
    {2, 108, "Heat Flux Z", "HFLUZ", "HFLUZ", "HFLUZ", D},
    // Electric.
    {3, 201, "Electric Displacement X", X, X, X, D},
    {3, 202, "Electric Displacement Y", X, X, X, D},
    {3, 203, "Electric Displacement Z", X, X, X, D},
    {3, 204, "Total Electric Displacement", X, X, X, D},
    {3, 205, "Electric Field X", "EM_E_x", "EM_E_x", X, D},
    {3, 206, "Electric Field Y", "EM_E_y", "EM_E_y", X, D},
    {3, 207, "Electric Field Z", "EM_E_z", "EM_E_z", X, D},
    {3, 208, "Total Electric Field", "EM_E_t", "EM_E_t", X, D},
    {3, 210, "Electric Energy Density", "EM_U_e", "EM_U_e", X, "Electric Field Energy"},
    {3, 211, "Voltage", "EM_V", "EM_V", X, D},
    {3, 212, X, "EM_Rho", X, X, X},
    {3, 213, "Vector Electric Field", "EM_E_t", "EM_E_vec", X, D},
    {3, 214, "Vector Electric Displacement", X, X, X, D},
    {3, 338, "Total Imaginary Electric Field", "EM_E_imag_t", "EM_E_imag_t", X, D},
    {3, 339, "Imaginary Electric Field X", "EM_E_imag_x", "EM_E_imag_x", X, D},
    {3, 340, "Imaginary Electric Field Y", "EM_E_imag_y", "EM_E_imag_y", X, D},
    {3, 341, "Imaginary Electric Field Z", "EM_E_imag_z", "EM_E_imag_z", X, D},
    {3, 342, "Vector Imaginary Electric Field", "EM_E_imag_t", "EM_E_imag_vec", X, "Imaginary Vector Electric Field"},
    {3, 348, "Total Poynting Vector", "EM_S_t", "EM_S_t", X, D},
    {3, 349, "Poynting Vector X", "EM_S_x", "EM_S_x", X, D},
    {3, 350, "Poynting Vector Y", "EM_S_y", "EM_S_y", X, D},
    {3, 351, "Poynting Vector Z", "EM_S_z", "EM_S_z", X, D},
    // Magnetic.
    {4, 215, "Magnetic Field Energy", "EM_U_m", "EM_U_m", X, X},
    {4, 301, "Total Magnetic Field", "EM_H_t", X, X, D},
    {4, 302, "Magnetic Field X", "EM_H_x", X, X, D},
    {4, 303, "Magnetic Field Y", "EM_H_y", X, X, D},
    {4, 304, "Magnetic Field Z", "EM_H_z", X, X, D},
    {4, 305, "Total Magnetic Flux Density", "EM_B_t", "EM_B_t", X, D},
    {4, 306, "Magnetic Flux Density X", "EM_B_x", "EM_B_x", X, D},
    {4, 307, "Magnetic Flux Density Y", "EM_B_y", "EM_B_y", X, D},
    {4, 308, "Magnetic Flux Density Z", "EM_B_z", "EM_B_z", X, D},
    {4, 311, "Total Magnetic Potential", "EM_A_t", "EM_A_t", X, D},
    {4, 312, "Magnetic Potential X", "EM_A_x", "EM_A_x", X, D},
    {4, 313, "Magnetic Potential Y", "EM_A_y", "EM_A_y", X, D},
    {4, 314, "Magnetic Potential Z", "EM_A_z", "EM_A_z", X, D},
    {4, 315, "Vector Magnetic Potential", "EM_A_t", "EM_A_vec", X, X},
    {4, 316, "Vector Magnetic Field", "EM_H_t", X, X, X},
    {4, 317, "Vector Magnetic Flux Density", "EM_B_t", "EM_B_vec", X, "Vector Flux Density"},
    {4, 318, X, "EM_M_t", X, X, X},
    {4, 319, X, "EM_M_x", X, X, X},
    {4, 320, X, "EM_M_y", X, X, X},
    {4, 321, X, "EM_M_z", X, X, X},
    {4, 322, X, "EM_M_t", X, X, X},
    {4, 323, X, "EM_K_t", X, X, X},
    {4, 324, X, "EM_K_x", X, X, X},
    {4, 325, X, "EM_K_y", X, X, X},
    {4, 326, X, "EM_K_z", X, X, X},
    {4, 327, "Vector Surface Current Density", "EM_K_t", X, X, X},
    {4, 328, "Surface Current Potential", "EM_Psi", X, X, X},
    {4, 333, X, "EM_J_t", X, X, X},
    {4, 334, X, "EM_J_x", X, X, X},
    {4, 335, X, "EM_J_y", X, X, X},
    {4, 336, X, "EM_J_z", X, X, X},
    {4, 337, "Vector Current Density", "EM_J_t", X, X, X},
    {4, 343, "Total Imaginary Magnetic Flux Density", "EM_B_imag_t", "EM_B_imag_t", X, D},
    {4, 344, "Imaginary Magnetic Flux Density X", "EM_B_imag_x", "EM_B_imag_x", X, D},
    {4, 345, "Imaginary Magnetic Flux Density Y", "EM_B_imag_y", "EM_B_imag_y", X, D},
    {4, 346, "Imaginary Magnetic Flux Density Z", "EM_B_imag_z", "EM_B_imag_z", X, D},
    {4, 347, "Vector Imaginary Magnetic Flux Density", "EM_B_imag_t", "EM_B_imag_vec", X, "Vector Imaginary Flux Density"},
    // Fluid: the log and entry names agree.
    {5, 401, "Pressure", "Pressure", "Pressure", "Pressure", D},
    {5, 402, "Velocity X", "VelocityX", "VelocityX", "VelocityX", D},
    {5, 403, "Velocity Y", "VelocityY", "VelocityY", "VelocityY", D},
    {5, 404, "Velocity Z", "VelocityZ", "VelocityZ", "VelocityZ", D},
    {5, 405, "Total Velocity", "VelocityT", "VelocityT", "VelocityT", D},
    {5, 406, "Density", "Density", "Density", "Density", D},
    {5, 407, "Total Momentum", "MomentumT", "MomentumT", "MomentumT", D},
    {5, 408, "Momentum X", "MomentumX", "MomentumX", "MomentumX", D},
    {5, 409, "Momentum Y", "MomentumY", "MomentumY", "MomentumY", D},
    {5, 410, "Momentum Z", "MomentumZ", "MomentumZ", "MomentumZ", D},
    {5, 411, "Pressure Coefficient", "Pressure_Coefficient", "Pressure_Coefficient", "Pressure_Coefficient", D},
    {5, 412, "Mach Number", "Mach", "Mach", "Mach", D},
    {5, 414, X, "Energy", "Energy", "Energy", X},
    {5, 415, "Velocity Vector", "Velocity", "Velocity", "Velocity", D},
    {5, 416, "Momentum Vector", "Momentum", "Momentum", "Momentum", D},
    {5, 417, "Laminar Viscosity", "Laminar_Viscosity", "Laminar_Viscosity", X, X},
    {5, 418, "Skin Friction Coefficient X", "Skin_Friction_CoefficientX", "Skin_Friction_CoefficientX", X, "X"},
    {5, 419, "Skin Friction Coefficient Y", "Skin_Friction_CoefficientY", "Skin_Friction_CoefficientY", X, "Y"},
    {5, 420, "Skin Friction Coefficient Z", "Skin_Friction_CoefficientZ", "Skin_Friction_CoefficientZ", X, "Z"},
    {5, 421, "Total Skin Friction Coefficient", "Skin_Friction_CoefficientT", "Skin_Friction_CoefficientT", X, "Total"},
    {5, 422, "Y+", "Y_Plus", "Y_Plus", X, X},
    {5, 423, "Nu tilde", "Nu_Tilde", "Nu_Tilde", X, X},
    {5, 424, "Eddy Viscosity", "Eddy_Viscosity", "Eddy_Viscosity", X, X},
    // User-defined: the expression of the result names it.
    {7, 701, "User Defined Result", "", X, X, X},
    // Molecular dynamics (the atom vector's entry name is built from the index).
    {9, 1, "Displacement X", "", "U", X, X},
    {9, 2, "Displacement Y", "", "V", X, X},
    {9, 3, "Displacement Z", "", "W", X, X},
    {9, 4, "Total Displacement", "", "UVW", X, X},
    {9, 601, "Atom Vector", "Atom Vector", X, X, X},
};

// The SU2 table: its own names where they differ from the converted column.
struct Su2Row {
  // Group and type form the key together, as in the main table, since a type number alone can
  // repeat between groups.
  unsigned int group;
  unsigned int type;
  const char* name;
};
// convertToSu2ResultType reads this table alone and never falls back to the converted column. A
// new SU2 result therefore needs a row here even if both names agree. Type 417 is named here but
// has no converted name, while 105 is Heat_Flux here and HFLUT there.
const Su2Row kSu2[] = {
    {2, 104, "Temperature"},
    {2, 105, "Heat_Flux"},
    {5, 401, "Pressure"},
    {5, 402, "VelocityX"},
    {5, 403, "VelocityY"},
    {5, 404, "VelocityZ"},
    {5, 405, "VelocityT"},
    {5, 406, "Density"},
    {5, 407, "MomentumT"},
    {5, 408, "MomentumX"},
    {5, 409, "MomentumY"},
    {5, 410, "MomentumZ"},
    {5, 411, "Pressure_Coefficient"},
    {5, 412, "Mach"},
    {5, 414, "Energy"},
    {5, 415, "Velocity"},
    {5, 416, "Momentum"},
    {5, 417, "Laminar_Viscosity"},
    {5, 418, "Skin_Friction_CoefficientX"},
    {5, 419, "Skin_Friction_CoefficientY"},
    {5, 420, "Skin_Friction_CoefficientZ"},
    {5, 422, "Y_Plus"},
};

// Both numbers are needed: type 1 is "Deformation X" in group 1 and "Displacement X" in group 9.
// The pointer leads into the constant table, so it stays valid and is not to be freed.
const Row* find(unsigned int group, unsigned int type) {
  // The first match wins, so a second row with the same group and type would never be reached.
  for (const Row& r : kRows)
    if (r.group == group && r.type == type) return &r;
  // Null means there is no row at all. Callers keep this apart from a row whose wanted name is
  // null, because the molecular group answers the two differently.
  return nullptr;
}

// Serves both public probe lookups, so a change here alters the entry name and the log name
// together.
std::string probeName(ProbeType probe) {
  switch (static_cast<unsigned int>(probe)) {
    case 101: return "RFX";
    case 102: return "RFY";
    case 103: return "RFZ";
    case 104: return "RFT";
    // The moment codes put the total first, while the force codes put it last: 111 is RMT but 104
    // is RFT. A component therefore can't be derived by adding the same offset to both blocks.
    case 111: return "RMT";
    case 112: return "RMX";
    case 113: return "RMY";
    case 114: return "RMZ";
    // An unlisted probe gives an empty string, unlike the result lookups, which mostly answer
    // Undefined.
    default: return {};
  }
}

}  // namespace

const CAEResultTables::Row* CAEResultTables::rows(std::size_t& count) {
  // The division works because kRows is a true array here; through the returned pointer its length
  // is lost, so the caller needs this count.
  count = sizeof kRows / sizeof kRows[0];
  return kRows;
}

std::string CAEResultTables::resultType2String(kvRst::ResultGroupType group, kvRst::ResultType type) {
  const Row* r = find(group, type);
  // A row may exist without a display name: group 1, type 38 has log and entry names only, so it
  // falls through to Undefined.
  if (r && r->display) return r->display;
  // Only a molecular type with no row gets an empty string; a missing row in another group gives
  // Undefined.
  if (group == kvRst::RstGrpMolecular && !r) return {};
  return Undefined;
}

std::string CAEResultTables::getSolverLogType(kvRst::ResultGroupType group, kvRst::ResultType type) {
  // Answered before the search, so the result is empty for whatever type is passed with this
  // group.
  if (group == kvRst::RstGrpUserDefined) return {};
  const Row* r = find(group, type);
  // Log names are not unique: types 208 and 213 of group 3 both give EM_E_t, so a log name can't
  // be traced back to one type.
  if (r && r->log) return r->log;
  if (group == kvRst::RstGrpMolecular && !r) return {};
  return Undefined;
}

std::string CAEResultTables::getSolverResultType(kvRst::ResultGroupType group, kvRst::ResultType type,
                                                 unsigned int index) {
  // The index counts only here; an index of 3 gives "c_3". This must come before the search,
  // because the row for 601 has a null entry name and would end as Undefined.
  if (group == kvRst::RstGrpMolecular && type == 601) return "c_" + std::to_string(index);
  const Row* r = find(group, type);
  // Entry names can be shared too: total and elastic energy, types 19 and 20 of group 1, both read
  // ENEEL.
  if (r && r->entry) return r->entry;
  if (group == kvRst::RstGrpMolecular && !r) return {};
  return Undefined;
}

std::string CAEResultTables::convertToRadiossResultType(kvRst::ResultGroupType group, kvRst::ResultType type) {
  const Row* r = find(group, type);
  // Molecular results get no special treatment here and end as Undefined, with or without a row.
  // The converted name can differ from the entry name: type 4 of group 1 gives UT here but UVW as
  // an entry.
  return r && r->converted ? r->converted : Undefined;
}

std::string CAEResultTables::convertToSu2ResultType(kvRst::ResultGroupType group, kvRst::ResultType type) {
  for (const Su2Row& r : kSu2)
    if (r.group == group && r.type == type) return r.name;
  // Reached for each pair absent from the SU2 table, such as the structural results or type 421 of
  // group 5.
  return Undefined;
}

std::string CAEResultTables::getSolverProbeType(ProbeType probe) { return probeName(probe); }

std::string CAEResultTables::getSolverLogProbeType(ProbeType probe) { return probeName(probe); }

// The match is exact, including case and spaces, and stays within the group: "Total Velocity" is
// 29 in group 1 but 405 in group 5.
kvRst::ResultType CAEResultTables::resultString2Type(kvRst::ResultGroupType group, const std::string& text) {
  // User-defined and molecular results lie outside this range, so their names are never turned
  // back into a type.
  if (group < 1 || group > 5) return kvRst::RstTypeUndefined;
  // The electric group also knows the magnetic energy's name (the energy-density switch).
  if (group == kvRst::RstGrpElectric && text == "Magnetic Field Energy") return kvRst::ResultType(215);
  for (const Row& r : kRows) {
    // Rows with a null text are skipped here, which is why "Magnetic Field Energy" is found
    // through the electric group above but not through group 4, where its own row stands.
    if (r.group != group || !r.text) continue;
    // A row with its own text is found by that text only: type 210 displays "Electric Energy
    // Density" but answers to "Electric Field Energy". Type 418 answers to plain "X".
    const char* t = r.text == kDisplayText ? r.display : r.text;
    // The null test covers a marked row that has no display name, since comparing a string with a
    // null pointer is undefined behaviour.
    if (t && text == t) return kvRst::ResultType(r.type);
  }
  return kvRst::RstTypeUndefined;
}

}  // namespace kvCAE
