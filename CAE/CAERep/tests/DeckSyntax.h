#pragma once

// Readers of the documented syntax of the Elmer solver input file, the Nastran bulk data and
// APDL command files, for the deck tests: each reports the first thing its format does not allow.

#include <map>
#include <string>
#include <vector>

namespace deckSyntax {

/// One section of an Elmer solver input file: its head ("Boundary Condition 2") and its
/// keyword lines, keyword (without the size) to value text.
struct SifSection {
  std::string head;
  std::string kind;    ///< "Boundary Condition"
  int number = 0;      ///< 2, or 0 for sections without a number
  std::vector<std::pair<std::string, std::string>> entries;
  /// The value of a keyword, or "" when absent.
  std::string value(const std::string& keyword) const;
  bool has(const std::string& keyword) const;
};

/// Parses the whole file: sections of the known kinds closed by "End", keywords of the Elmer
/// manuals' keyword lists for each kind, sized arrays holding their count, strings closed.
/// False with the line and reason in `error`.
bool parseSif(const std::string& text, std::vector<SifSection>& sections, std::string& error);

/// The value at temperature `T` of a keyword's value text as parseSif keeps it (a number, or
/// "Variable Temperature; T1 v1; T2 v2; ..."), as ElmerSolver's curve interpolation reads it:
/// linear between the rows and on the line of the two end rows beyond them, and a table of one
/// row taken for the factor of a proportion, v1 times T. NaN for text of neither form.
double elmerValueAt(const std::string& value, double T);

}  // namespace deckSyntax

namespace deckSyntax {

/// One APDL command with its comma-separated fields and the processor it stands in.
struct ApdlCommand {
  std::string name;
  std::vector<std::string> fields;
  std::string level;  ///< "BEGIN", "PREP7", "SOLU" or "POST1"
  std::string file;
  int line = 0;
};

/// Reads an APDL command file and the files its /INPUT lines name (relative to `folder`):
/// every command must be one of the table's, legal at the processor level it stands in, with its
/// fields in their documented slots (D, F, SF, CMSEL, ANTYPE, ACEL, TIME, NSUBST, SET), every
/// component selected defined by CM, every parameter defined by *GET. False with the reason.
bool parseApdl(const std::string& folder, const std::string& file, std::vector<ApdlCommand>& commands,
               std::string& error);

}  // namespace deckSyntax

namespace deckSyntax {

/// One bulk data card: its name and data fields (continuations joined).
struct NastranCard {
  std::string name;
  std::vector<std::string> fields;
  std::string file;
};

struct NastranDeck {
  int sol = 0;
  std::vector<unsigned> subcases;
  std::map<unsigned, unsigned> spc, load;  ///< subcase to the set it requests
  std::map<unsigned, unsigned> nlparm;     ///< subcase (0 above every subcase) to the NLPARM it selects
  std::map<unsigned, unsigned> initialTemperature;  ///< subcase (0 above every subcase) to its TEMP(INIT) set
  std::vector<NastranCard> bulk;
};

/// Reads a Nastran input file and the files its include lines name: executive control up to
/// CEND with one SOL, case control with unique ascending SUBCASE ids, bulk data in 8-column
/// small fields (or comma free fields) with continuations, ENDDATA as the last card, and every
/// SPC and LOAD set a subcase requests defined by a card (SPCADD of SPC1 sets, SPC1, LOAD, FORCE,
/// PLOAD4), every set a LOAD card adds defined by FORCE, MOMENT or PLOAD4 cards, every material
/// a PSOLID or PSHELL card names defined by a MAT1 or MAT4 card, and the NLPARM card that the
/// nonlinear static solutions 106 and 153 need selected (by an NLPARM request above the subcases or
/// in each of them) defined once, with a positive number of increments, and the initial
/// temperatures that the heat solutions 153 and 159 start from requested the same way
/// (TEMPERATURE(INITIAL), or TEMP(INIT)) and defined by TEMPD or TEMP cards. False with the reason.
bool parseNastran(const std::string& folder, const std::string& file, NastranDeck& deck, std::string& error);

}  // namespace deckSyntax
