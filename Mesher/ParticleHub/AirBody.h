#pragma once

#include <string>

#include "Shapes.h"

namespace SPH {

/// The shape of the particle bodies that the particle hub builds: one fixed box (the particles
/// come from the mesh, not from the shape).
class AirBody : public ComplexShape {
 public:
  explicit AirBody(const std::string& shapeName);
  ~AirBody() override;
};

}  // namespace SPH
