#pragma once

// The LAMMPS input script "lammps_korvan.in" of a molecular-dynamics study, assembled from the
// LAMMPS sections of the case parts, and the LS-DYNA control deck "lsdyna_control_korvan.k"
// written beside the keyword mesh. LAMMPS runs in the study folder: the script names its dump
// files relative to it. Both files are written completely or not at all.

#include <string>
#include <vector>

namespace kvCAE {

class CAERep;
class CCaeHub;

class LammpsControl {
 public:
  /// Writes the script into `dir` (made when missing); false with the reason in error().
  bool writeScripts(const std::string& dir, CAERep* repository);
  bool writeControlFile(const std::string& dir, CAERep* repository);
  const std::string& error() const { return reason; }
  /// What the written input leaves undone (shown on the console as well).
  const std::vector<std::string>& warnings() const { return left; }

 private:
  bool refuse(const std::string& why) {
    reason = why;
    return false;
  }
  std::string reason;
  std::vector<std::string> left;
};

/// The LS-DYNA deck holds no case data: what the active case holds beyond the mesh and its sets
/// (materials, conditions, contacts, body loads, initial conditions, the run's control) is named
/// in warnings, shown on the console.
class LsDynaControl {
 public:
  bool writeScripts(const std::string& dir, CAERep* repository);
  bool writeControlFile(const std::string& dir, CAERep* repository);
  const std::string& error() const { return reason; }
  const std::vector<std::string>& warnings() const { return left; }

 private:
  std::string reason;
  std::vector<std::string> left;
};

void installLammpsDeck(CCaeHub& hub);
void installLsDynaDeck(CCaeHub& hub);

}  // namespace kvCAE
