#pragma once

// A reader of the documented syntax of FrontISTR's analysis control file (.cnt) and global
// control file (hecmw_ctrl.dat): every keyword known, its parameters and the number of fields of
// its data lines as the manual gives them, every step's groups defined by a card, and the file
// ending in !END. Our writers' files must pass it; so must what the solver program reads.

#include <map>
#include <set>
#include <string>
#include <vector>

namespace fstrTest {

struct Card {
  std::string keyword;                        ///< upper case, without the "!"
  std::map<std::string, std::string> params;  ///< upper-case names; value empty for a flag
  std::vector<std::vector<std::string>> data; ///< data lines split at commas, fields trimmed
  int line = 0;
};

struct ControlFile {
  std::vector<Card> cards;
  std::vector<std::string> errors;  ///< empty when the file keeps the syntax
  std::set<std::string> groups;     ///< group names the data lines name
  std::set<std::string> amplitudes; ///< amplitude names the cards name
  bool ok() const { return errors.empty(); }
  /// The cards of a keyword, in file order.
  std::vector<const Card*> all(const std::string& keyword) const;
};

ControlFile parseControl(const std::string& text);
/// The global control file: its "!MESH", "!CONTROL" and "!RESULT" entries by name, each with
/// its file.
std::map<std::string, std::string> parseGlobal(const std::string& text, std::vector<std::string>& errors);

}  // namespace fstrTest
