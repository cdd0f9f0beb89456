#pragma once

#include <cstdint>
#include <limits>
#include <string>

namespace kvMat {

/// What a material hands to each of its properties when the property writes its own solver
/// cards. unitId is the deck's unit system: property writers convert their stored values into it.
/// materialName holds no control characters (a card title cannot run into the next card).
struct MaterialWriterDS {
  MaterialWriterDS() = default;
  MaterialWriterDS(unsigned id, const std::string& name, unsigned unit, bool eos)
      : materialId(id), unitId(unit), materialName(name), hasEos(eos) {}

  std::uint32_t materialId = 0;
  std::uint32_t unitId = 0;
  std::string materialName = "undefined material name";
  bool hasEos = false;
  bool hasOrthBrittleFailure = false;
  bool hasGeneralDamage = false;
  /// The case's stress-free temperature in kelvin (the deck's temperature unit); NaN when the
  /// case gives none.
  double stressFreeTemperature = std::numeric_limits<double>::quiet_NaN();
  /// The lowest and the highest temperature the case prescribes or starts from, in the deck's
  /// temperature unit; NaN when no case gives them. A table that the solver holds (or extends
  /// along its end rows) beyond its range, where the material's coefficient differs, carries
  /// rows out to them.
  double lowestTemperature = std::numeric_limits<double>::quiet_NaN();
  double highestTemperature = std::numeric_limits<double>::quiet_NaN();
  /// The one temperature, in the deck's temperature unit, at which the solver reads every table
  /// over temperature: an Elmer input that solves for no temperature has no variable to read
  /// them at, and its tables go out as their values there. NaN: the tables go out as tables.
  double tableTemperature = std::numeric_limits<double>::quiet_NaN();
  /// Set by a property writer that has lines for the solver but cannot write them; the material
  /// write then fails.
  mutable bool failed = false;
};

}  // namespace kvMat
