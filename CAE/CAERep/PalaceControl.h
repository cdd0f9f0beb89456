#pragma once

// The JSON inputs of the electromagnetic solvers: the Palace configuration "palace_korvan.json"
// and the NGSolve parameter file "params.json", as the case model assembles them. A file is
// written only when the case model delivers the complete document, and then completely.

#include <string>

namespace kvCAE {

class CAERep;
class CCaeHub;

class PalaceControl {
 public:
  /// Writes the file into `dir` (made when missing); false with the reason in error().
  bool writeScripts(const std::string& dir, CAERep* repository);
  bool writeControlFile(const std::string& path, CAERep* repository);
  const std::string& error() const { return reason; }

 private:
  std::string reason;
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
