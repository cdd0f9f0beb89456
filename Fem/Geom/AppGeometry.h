#pragma once

namespace Geom {

/// Start-up of the geometry module: Open CASCADE's signal handling, STEP translator and
/// exchange parameters, the kernel version in the configuration map, and the shape types of
/// the registry.
class AppGeometry {
 public:
  /// Once per process, before any geometry object is made or project opened.
  static void initGeometry();
  /// Curves on surfaces for reading (off) and writing (on), then the length units.
  static void initOCCModes();
  /// The length unit of the current unit system for STEP reading ("xstep.cascade.unit") and
  /// writing ("write.step.unit"); a unit Open CASCADE refuses is reported on the console.
  static void updateOCCTargetUnit();
};

}  // namespace Geom
