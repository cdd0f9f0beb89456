#pragma once

#include <cstddef>
#include <string>

#include "BodyStatesRecording.h"

namespace SPH {

/// Records each newly updated body as one VTP file "<output folder>/<name>_<sequence>.vtp":
/// its real particles as vertices with their positions, sorted ids and output variables
/// (unsigned and signed integers, reals, 3-vectors, 3x3 matrices). The file-name part of the
/// body's name keeps A-Z a-z 0-9 _ . - (other bytes become "_", a leading "." too); the piece
/// name is the whole name. Each file is written beside its target and renamed over it.
class BodyStatesRecordingToVtp2 : public BodyStatesRecording {
 public:
  explicit BodyStatesRecordingToVtp2(SPHSystem& system) : BodyStatesRecording(system) {}
  ~BodyStatesRecordingToVtp2() override = default;

  /// Every listed body loses its newly-updated mark, written or not. A body that cannot be
  /// written (its folder or file cannot be made, more than 2^31 - 1 particles, an integer
  /// value beyond the Int32 range, no particles registered) is reported on the standard
  /// error as "Error: ...", leaves any old file as it was, and counts as failed.
  void writeWithFileName(const std::string& sequence) override;

  /// The bodies that could not be written in the last call.
  std::size_t getFailedCount() const { return failed_; }

 private:
  bool writeBody(SPHBody& body, const std::string& path, std::string& error);

  std::size_t failed_ = 0;
};

}  // namespace SPH
