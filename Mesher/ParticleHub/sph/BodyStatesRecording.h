#pragma once

// The base of output: the system's I/O environment, and the recording of body states into
// one file per body and step.

#include <cstddef>
#include <string>
#include <vector>

#include "SPHBodies.h"
#include "SPHSystem.h"

namespace SPH {

class BaseIO {
 public:
  /// Makes the system's I/O environment when it has none yet (throws like it).
  explicit BaseIO(SPHSystem& system)
      : sph_system_(system), io_environment_(system.getIOEnvironment()) {}
  virtual ~BaseIO() = default;

  /// The step in decimal, left-padded with 0 to ten characters (longer ones are not cut).
  static std::string padValueWithZeros(std::size_t step) {
    std::string s = std::to_string(step);
    return s.size() >= 10 ? s : std::string(10 - s.size(), '0') + s;
  }

 protected:
  SPHSystem& sph_system_;
  IOEnvironment& io_environment_;
};

/// Records the real bodies of the system at construction, in the order they were added,
/// with the system's state-recording switch as it was then.
class BodyStatesRecording : public BaseIO {
 public:
  explicit BodyStatesRecording(SPHSystem& system)
      : BaseIO(system), bodies_(system.getRealBodies()), state_recording_(system.getStateRecording()) {}
  ~BodyStatesRecording() override = default;

  virtual void writeToFile(std::size_t step) { writeWithFileName(padValueWithZeros(step)); }
  virtual void writeToFile() { writeToFile(0); }
  /// Writes one file per body for the given sequence text.
  virtual void writeWithFileName(const std::string& sequence) = 0;

 protected:

  std::vector<SPHBody*> bodies_;
  bool state_recording_;
};

}  // namespace SPH
