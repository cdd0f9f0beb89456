#pragma once

namespace kvCAE {

/// One layer of a multilayer shell: fibre angle (degrees), layer thickness and through-thickness
/// position (default length unit) and the id of the layer's material.
struct LayerData {
  double angle = 0.0;
  double thickness = 0.0;
  double position = 0.0;
  unsigned long long materialId = 0;
};

}  // namespace kvCAE
