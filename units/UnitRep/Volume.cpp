#include "Volume.h"

namespace kvUnit::Utilities {

namespace {
// 1 in = 0.0254 m, 1 ft = 0.3048 m, 1 US gallon = 231 in³ = 3.785411784 L.
const UnitClassTable& volumeTable() {
  static const UnitClassTable table{
      401,
      {
          {401, "m³", "m", 1, 1, "m^3"},
          {402, "cm³", "cm", 1e-6, 1000000, "cm^3"},
          {403, "mm³", "mm", 1e-9, 1e9, "mm^3"},
          {404, "um³", "um", 1e-18, 1e18, "um^3"},
          {407, "L", "L", 0.001, 1000, "L^1"},
          {408, "mL", "mL", 1e-6, 1000000, "mL^1"},
          {405, "in³", "in", 1.6387064e-05, 61023.74409473228, "in^3"},
          {406, "ft³", "ft", 0.028316846592, 35.31466672148859, "ft^3"},
          {409, nullptr, nullptr, 0.003785411784, 264.1720523581484, nullptr},
      },
      {401, 402, 403, 404, 407, 408, 405, 406},
      {401, 401, 403, 405, 405, 402, 403, 404, 403, 406, 402, 403, 404, 405, 406, 402, 403},
      {
          {"m", 401},
          {"cm", 402},
          {"mm", 403},
          {"um", 404},
          {"L", 407},
          {"mL", 408},
          {"in", 405},
          {"ft", 406},
          // The units hub writes a unit into files as its joined components ("m^3"); read
          // those names back too.
          {"m^3", 401},
          {"cm^3", 402},
          {"mm^3", 403},
          {"um^3", 404},
          {"in^3", 405},
          {"ft^3", 406},
      },
  };
  return table;
}
}  // namespace

Volume::Volume() : TableUnit(volumeTable()) {}

Volume::Volume(const std::vector<UnitType>& units) : TableUnit(volumeTable(), units) {}

}  // namespace kvUnit::Utilities
