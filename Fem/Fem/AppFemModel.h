#pragma once

namespace Fem {

/// The FEM model library's start-up.
class AppFemModel {
 public:
  /// Registers the FEM model classes with the type registry, each after its parent, and
  /// installs the FEM model's host services. Runs once per process, after the application
  /// core and the geometry and mesh modules are registered; a second call does nothing.
  static void initFem();
  static bool isInitialized();
};

}  // namespace Fem
