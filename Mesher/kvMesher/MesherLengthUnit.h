#pragma once

#include <optional>
#include <string>

/// The geometry kernel's name of a length unit ("MM", "M", "CM", "UM", "INCH", "FT", "MI",
/// "KM", "MIL", "UIN") for the unit text of a mesh input script. Case is ignored, and the
/// model's unit symbols are taken too ("in" for "INCH", "µm" for "UM", "mile" for "MI");
/// nothing for a unit the kernel cannot read STEP lengths in.
std::optional<std::string> occtLengthUnitName(const std::string& unit);

/// Sets the kernel's STEP parameters: "xstep.cascade.unit" (the unit of the lengths of shapes
/// read from STEP files) to `unit` and "write.step.unit" (the unit of STEP files written) to
/// "CM". The STEP controller must be initialised. `unit` is mapped by occtLengthUnitName;
/// false, with the parameters unchanged, when it is refused or a parameter is not set.
bool setOCCTLengthUnit(const std::string& unit);
