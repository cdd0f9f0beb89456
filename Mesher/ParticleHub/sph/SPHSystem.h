#pragma once

// The particle system: its domain, reference resolution, I/O root and thread count, the real
// bodies added to it and its I/O environment (made on first use).

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "SPHDataTypes.h"

namespace SPH {

class SPHBody;
class SPHSystem;

/// The folders the layer writes to: an output folder, by default "output" below the system's
/// I/O root, created when the environment is made.
class IOEnvironment {
 public:
  explicit IOEnvironment(SPHSystem& system);
  /// Makes `folder` the output folder (a path without trailing separator), creating it with
  /// its missing parents; files already there stay. Throws std::runtime_error on failure.
  void resetOutputFolder(const std::string& folder);
  const std::string& getOutputFolder() const { return output_folder_; }

 private:
  std::string output_folder_;
};

class SPHSystem {
 public:
  /// Throws std::runtime_error for a domain with a non-finite or inverted corner and for a
  /// reference resolution that is not a positive finite number. A thread count of 0 is 1.
  SPHSystem(const BoundingBox& domain, Real resolutionRef, const std::string& ioRoot,
            std::size_t threads);
  ~SPHSystem();
  SPHSystem(const SPHSystem&) = delete;
  SPHSystem& operator=(const SPHSystem&) = delete;

  const BoundingBox& getSystemDomainBounds() const { return domain_; }
  Real ReferenceResolution() const { return resolution_ref_; }
  const std::string& getIORoot() const { return io_root_; }
  std::size_t getThreadCount() const { return threads_; }

  void addRealBody(SPHBody* body) { real_bodies_.push_back(body); }
  const std::vector<SPHBody*>& getRealBodies() const { return real_bodies_; }
  /// Forgets a body (its destructor calls this).
  void removeBody(SPHBody* body);

  bool getStateRecording() const { return state_recording_; }
  void setStateRecording(bool on) { state_recording_ = on; }

  /// Made on first use (creating its default output folder); throws like IOEnvironment.
  IOEnvironment& getIOEnvironment();

 private:
  BoundingBox domain_;
  Real resolution_ref_;
  std::string io_root_;
  std::size_t threads_;
  bool state_recording_ = true;
  std::vector<SPHBody*> real_bodies_;
  std::unique_ptr<IOEnvironment> io_environment_;
};

}  // namespace SPH
