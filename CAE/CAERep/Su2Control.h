#pragma once

// The SU2 configuration "su2_korvan.cfg" of a CFD study: problem, flow conditions, fluid and
// transport models, body force, unsteady settings, free stream, reference values, the boundary
// markers "ID_<condition id>" of the mesh "mesh_korvan.su2", numerics, linear solver, multigrid,
// convergence and the file names. SU2 runs in the study folder, so every file is named by its
// bare name. The file is written completely or not at all.

#include <ostream>
#include <string>
#include <vector>

namespace kvCAE {

class CAERep;
class CAESet;
class CCaeHub;

class Su2Control {
 public:
  /// Writes "su2_korvan.cfg" into `dir` (made when missing); false with the reason in error().
  bool writeScripts(const std::string& dir, CAERep* repository);
  bool writeControlFile(const std::string& dir, CAERep* repository);
  /// The boundary-marker section; false (with the reason) for a condition SU2 cannot take.
  bool writeControlBCs(CAESet* set, std::ostream& out);
  static void addNameToList(const std::string& name, std::string& list);

  const std::string& error() const { return reason; }
  const std::vector<std::string>& warnings() const { return notes; }

 private:
  /// Composes the file and writes it; a value that is not a finite number ends it by an exception.
  bool composeAndWrite(const std::string& dir, CAERep* repository);
  bool refuse(const std::string& why) {
    reason = why;
    return false;
  }
  std::string reason;
  std::vector<std::string> notes;
};

void installSu2Deck(CCaeHub& hub);

}  // namespace kvCAE
