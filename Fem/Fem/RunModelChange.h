#pragma once

namespace Fem {

/// Whether the model changed while a run of a solver or a mesher ran. The host's event loop runs
/// while the program does; a change meanwhile (the project outdating the solution or the mesh
/// group) is not in the files the program reads, and what the run makes is then of the model as
/// it was.
class RunModelChange {
 public:
  /// A run's program is about to start: changes count from now.
  void begin() {
    mUnderWay = true;
    mChanged = false;
  }
  /// The program ended; what the run reads now changes no model.
  void end() { mUnderWay = false; }
  /// The run is over (or none runs): nothing counts.
  void reset() { mUnderWay = mChanged = false; }
  /// The model changed in a way that puts what the run makes out of date.
  void note() {
    if (mUnderWay) mChanged = true;
  }
  /// Whether it changed since `begin`; asked once, the answer is cleared.
  bool takeChanged() {
    const bool changed = mChanged;
    mChanged = false;
    return changed;
  }

  /// The warnings for a run that ended well for a model that changed while it ran, for its
  /// results and for its meshes.
  static void warnResultsOutOfDate();
  static void warnMeshesOutOfDate();

 private:
  bool mUnderWay = false;
  bool mChanged = false;
};

}  // namespace Fem
