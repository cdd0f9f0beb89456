#pragma once

#include <cstdint>

namespace kvNum {

/// The shape of a beam cross-section. Each shape has a fixed list of dimensions:
/// I, T, C and hollow rectangle b, B, h, H; rectangle B, H; round bar d; angle b, d, t;
/// hollow circle d, d1.
enum BeamType : std::int32_t {
  BEAM_NONE = 0,
  BEAM_I = 1,
  BEAM_T = 2,
  BEAM_RECTANGLE = 3,
  BEAM_C = 4,
  BEAM_HOLLOW_RECTANGLE = 5,
  BEAM_ROUND_BAR = 6,
  BEAM_ANGLE = 7,
  BEAM_HOLLOW_CIRCLE = 8
};

/// True for the eight shapes (1 to 8).
inline bool isBeamShape(BeamType type) { return type >= BEAM_I && type <= BEAM_HOLLOW_CIRCLE; }

/// Number of dimensions in the list of a shape; 0 for no shape.
inline int beamDimensionCount(BeamType type) {
  switch (type) {
    case BEAM_I:
    case BEAM_T:
    case BEAM_C:
    case BEAM_HOLLOW_RECTANGLE: return 4;
    case BEAM_RECTANGLE:
    case BEAM_HOLLOW_CIRCLE: return 2;
    case BEAM_ROUND_BAR: return 1;
    case BEAM_ANGLE: return 3;
    default: return 0;
  }
}

}  // namespace kvNum
