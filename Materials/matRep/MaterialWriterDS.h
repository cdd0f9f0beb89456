#pragma once

#include <cstdint>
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
};

}  // namespace kvMat
