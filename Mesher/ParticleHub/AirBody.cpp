/*
 * Adds one box moved by its own half size, so it spans (0, 0, 0) to (0.6494805454, 1,
 * 0.038968832).
 */
#include "AirBody.h"

namespace SPH {

AirBody::AirBody(const std::string& shapeName) : ComplexShape(shapeName) {
  const Vecd halfsize(0.3247402727, 0.5, 0.019484416);
  add<GeometricShapeBox>(Transform(Matd::Identity(), halfsize), halfsize, "GeometricShapeBox");
}

AirBody::~AirBody() = default;

}  // namespace SPH
