#pragma once

// The JSON inputs of the electromagnetic solvers: the Palace configuration "palace_korvan.json"
// and the NGSolve parameter file "params.json", as the case model assembles them. A file is
// written only when the case model delivers the complete document, and then completely.

#include <string>
#include <vector>

namespace kvCAE {

class CAERep;
class CCaeHub;

class PalaceControl {
 public:
  /// Writes the file into `dir` (made when missing); false with the reason in error().
  bool writeScripts(const std::string& dir, CAERep* repository);
  bool writeControlFile(const std::string& path, CAERep* repository);
  const std::string& error() const { return reason; }
  /// The conditions of the case that the configuration does not carry, named.
  const std::vector<std::string>& warnings() const { return notes; }

 private:
  std::string reason;
  std::vector<std::string> notes;
};

class NgSolveControl {
 public:
  bool writeScripts(const std::string& dir, CAERep* repository);
  bool writeControlFile(const std::string& path, CAERep* repository);
  const std::string& error() const { return reason; }

 private:
  std::string reason;
};

void installPalaceDecks(CCaeHub& hub);

}  // namespace kvCAE
