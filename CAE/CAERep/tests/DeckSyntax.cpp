/*
 * Reads solver input decks (Elmer, APDL, Nastran) line by line and refuses what falls outside a
 * deliberately narrow grammar of sections, commands or cards. The three parsers append what they
 * read to the caller's containers without clearing them, and stop at the first violation with
 * false and a text in `error`, so a failed parse leaves partial results behind. Rules that need
 * the entire deck, such as references between sections or sets, run after the reading loop. APDL
 * and Nastran follow included files recursively, passing the same state or deck down, so levels,
 * parameters and cards carry over file borders. An Elmer temperature table is stored as one joined
 * string, which elmerValueAt later splits and interpolates.
 */
#include "DeckSyntax.h"

#include <algorithm>
#include <cctype>
#include <limits>
#include <map>
#include <regex>
#include <set>
#include <sstream>

namespace deckSyntax {

namespace {

// Cuts blanks and tabs at both ends; other white space stays. The early return for a text of
// nothing but blanks is needed because substr throws when its start is npos.
std::string trim(const std::string& s) {
  const auto b = s.find_first_not_of(" \t");
  if (b == std::string::npos) return "";
  const auto e = s.find_last_not_of(" \t");
  return s.substr(b, e - b + 1);
}

/// The line without its comment ("!" outside a string); false for a string left open.
bool stripComment(const std::string& line, std::string& out) {
  // The quote state decides whether "!" starts a comment: Name = "a!b" ! note keeps everything up
  // to the second "!". Stopping at a comment leaves inString false, so the result reports an open
  // string just when the line ran out inside quotes.
  bool inString = false;
  out.clear();
  for (char c : line) {
    if (c == '"') inString = !inString;
    if (c == '!' && !inString) break;
    out += c;
  }
  return !inString;
}

// Keywords by section kind, from the ElmerSolver manual's keyword lists (and SOLVER.KEYWORDS).
const std::map<std::string, std::set<std::string>>& keywords() {
  static const std::map<std::string, std::set<std::string>> table = {
      {"Header", {"CHECK KEYWORDS", "Mesh DB", "Include Path", "Results Directory"}},
      {"Simulation",
       {"Coordinate System", "Coordinate Mapping", "Simulation Type", "Steady State Max Iterations",
        "Max Output Level", "Output Intervals", "Solver Input File", "Output File", "Post File",
        "Timestepping Method", "BDF Order", "Timestep Intervals", "Timestep Sizes"}},
      {"Constants",
       {"Gravity", "Stefan Boltzmann", "Permittivity of Vacuum", "Permeability of Vacuum", "Unit Charge",
        "Boltzmann Constant", "Gas Constant"}},
      {"Equation", {"Name", "Active Solvers", "Calculate Electric Energy"}},
      // "Potential Difference": the potential the electrostatic solver's capacitance is taken at;
      // "Filename": the file the SaveData solvers write.
      {"Solver",
       {"Equation", "Variable", "Variable Dofs", "Procedure", "Stabilize", "Exec Solver", "Potential Difference",
        "Filename"}},
      {"Body", {"Target Bodies", "Name", "Equation", "Material", "Body Force", "Initial Condition"}},
      {"Material",
       {"Name", "Density", "Youngs Modulus", "Poisson Ratio", "Heat Conductivity", "Heat Capacity",
        "Heat Expansion Coefficient", "Reference Temperature"}},
      {"Body Force", {"Name", "Heat Source", "Stress Bodyforce 1", "Stress Bodyforce 2", "Stress Bodyforce 3"}},
      {"Initial Condition",
       {"Name", "Temperature", "Velocity 1", "Velocity 2", "Velocity 3", "Pressure", "Kinetic Energy",
        "Kinetic Energy Dissipation", "Displacement 1", "Displacement 2", "Displacement 3"}},
      {"Boundary Condition",
       {"Target Boundaries", "Name", "Displacement 1", "Displacement 2", "Displacement 3", "Velocity 1",
        "Velocity 2", "Velocity 3", "Normal-Tangential Velocity", "Temperature", "Heat Flux BC", "Heat Flux",
        "Body Id", "Normal Target Body", "Potential", "Potential 1", "Potential 2", "Potential 3",
        "Calculate Electric Force", "Pressure"}},
  };
  return table;
}

// The cast to unsigned char matters: tolower is undefined for a negative char other than EOF,
// which a byte above 127 can be.
std::string lower(std::string s) {
  for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

/// Elmer's keywords do not depend on case.
bool listed(const std::string& kind, const std::string& key) {
  // at() throws for a kind outside the table. parseSif passes kinds taken from section heads it
  // has matched, and each of those has a row, so a new kind of section needs a row here as well as
  // a place in the head patterns.
  for (const std::string& k : keywords().at(kind))
    if (lower(k) == lower(key)) return true;
  return false;
}

// Accepts families of settings by their prefix, so "Linear System Solver" and "Linear System Max
// Iterations" both pass without a row in the table. What follows the prefix is not checked. A key
// with none of the prefixes falls through to the table.
bool knownSolverKeyword(const std::string& k) {
  // The linear and nonlinear system settings of a solver section.
  for (const char* prefix : {"Linear System ", "Nonlinear System ", "Steady State "})
    if (lower(k).rfind(lower(prefix), 0) == 0) return true;
  // Unlike the prefixes above, these two are compared with their case.
  for (const char* prefix : {"Calculate ", "Eigen "})
    if (k.rfind(prefix, 0) == 0) return true;
  return listed("Solver", k);
}

}  // namespace

// Gives the first entry of that name, compared with its case. An empty result means the keyword is
// absent, as parseSif refuses a keyword without a value.
std::string SifSection::value(const std::string& keyword) const {
  for (const auto& [k, v] : entries)
    if (k == keyword) return v;
  return "";
}

// Compares with case too, so a keyword has to be asked for in the spelling the deck uses, although
// parseSif itself accepts another case when it looks a keyword up.
bool SifSection::has(const std::string& keyword) const {
  return std::any_of(entries.begin(), entries.end(), [&](const auto& e) { return e.first == keyword; });
}

// Works as a state machine: outside a section a line has to be a head, inside one it is a keyword
// line, "End" or part of a table. Once the text is used up, the numbering and the references
// between sections are checked, which needs the complete list.
bool parseSif(const std::string& text, std::vector<SifSection>& sections, std::string& error) {
  static const std::regex numbered("^(Body Force|Initial Condition|Boundary Condition|Body|Solver|Equation|Material) ([0-9]+)$");
  // Matches a key with a size, such as "Target Bodies(2)": group 1 is the keyword and group 2 the
  // count. The character before the parenthesis must not be a blank.
  static const std::regex sized("^(.*[^ ])\\(([0-9]+)\\)$");
  std::istringstream in(text);
  std::string raw, line;
  int n = 0;
  SifSection* open = nullptr;
  // A value "Variable <name>" is a table: a line "Real", rows of two numbers and its own "End".
  enum { NoTable, TableHead, TableRows } table = NoTable;
  // Captures the line counter and the raw line by reference, so a message quotes the line being
  // read at the time of the failure, with its comment still on it.
  auto fail = [&](const std::string& why) {
    error = "line " + std::to_string(n) + " \"" + raw + "\": " + why;
    return false;
  };
  while (std::getline(in, raw)) {
    ++n;
    if (!stripComment(raw, line)) return fail("a string is not closed");
    line = trim(line);
    if (line.empty()) continue;
    if (!open) {
      SifSection s;
      std::smatch m;
      if (line == "Header" || line == "Simulation" || line == "Constants") {
        s.kind = line;
      } else if (std::regex_match(line, m, numbered)) {
        s.kind = m[1];
        s.number = std::stoi(m[2]);
        if (s.number < 1) return fail("section numbers start at 1");
      } else {
        return fail("not a section head");
      }
      s.head = line;
      // Compares complete heads, so "Body 1" beside "Body 2" passes, while a second "Body 1" or a
      // second "Header" is refused.
      for (const SifSection& other : sections)
        if (other.head == s.head) return fail("a second section of this head");
      sections.push_back(s);
      // The pointer goes into the vector and would dangle if the vector grew. It stays valid
      // because a section is pushed only while `open` is null, that is after the previous section
      // has ended.
      open = &sections.back();
      continue;
    }
    if (table == TableHead) {
      if (line != "Real") return fail("a table starts with \"Real\"");
      table = TableRows;
      continue;
    }
    if (table == TableRows) {
      // This "End" closes the table and not the section, so the table states have to be handled
      // before the section's own "End" further down.
      if (line == "End") {
        table = NoTable;
        continue;
      }
      std::istringstream row(line);
      double x = 0.0, y = 0.0;
      std::string rest;
      // The second extraction has to fail: "300 10" passes, "300 10 5" and "300" do not.
      if (!(row >> x >> y) || (row >> rest)) return fail("a table row holds two numbers");
      // Rows are joined to the value of the entry that opened the table. Rows "300 10" and "400
      // 20" give "Variable Temperature; 300 10; 400 20", the form elmerValueAt reads.
      open->entries.back().second += "; " + line;
      continue;
    }
    if (line == "End") {
      open = nullptr;
      continue;
    }
    std::string key, value;
    const auto eq = line.find('=');
    // Header lines may go without "=", as in Mesh DB "." "mesh", so the key is found by matching a
    // listed keyword and a blank at the start of the line. A Header line with "=" takes the
    // general path below.
    if (open->kind == "Header" && eq == std::string::npos) {
      for (const std::string& k : keywords().at("Header"))
        if (line.rfind(k + " ", 0) == 0) key = k, value = trim(line.substr(k.size()));
      if (key.empty()) return fail("not a Header keyword");
    } else {
      if (eq == std::string::npos) return fail("a keyword line needs \"=\" (a section without End?)");
      key = trim(line.substr(0, eq));
      value = trim(line.substr(eq + 1));
      std::smatch m;
      if (std::regex_match(key, m, sized)) {
        // The count first: the match refers into `key`, which the next line replaces.
        const std::size_t count = std::stoul(m[2].str());
        key = m[1].str();
        std::istringstream items(value);
        // Counts the items separated by white space and compares them with the declared size:
        // "Target Bodies(2) = 1 2" passes, while "Target Bodies(3) = 1 2" is refused. From here on
        // the key is the bare keyword, which is what the table lists and what value() finds.
        std::size_t have = 0;
        for (std::string item; items >> item;) ++have;
        if (count == 0 || have != count) return fail("the size does not match the values");
      }
      if (value.empty()) return fail("no value");
      const bool known = open->kind == "Solver" ? knownSolverKeyword(key) : listed(open->kind, key);
      if (!known) return fail("\"" + key + "\" is no keyword of a " + open->kind + " section");
    }
    open->entries.emplace_back(key, value);
    // Set after the entry is stored, because the table rows are appended to the last entry of the
    // open section.
    if (value.rfind("Variable ", 0) == 0) table = TableHead;
  }
  if (table != NoTable) return fail("a table has no End");
  if (open) return fail("the last section has no End");
  // ElmerSolver takes as many sections of a kind as the file holds and stops at one numbered
  // beyond that count: the sections of a kind are numbered 1 to their count.
  std::map<std::string, std::set<int>> numbers;
  for (const SifSection& x : sections)
    if (x.number) numbers[x.kind].insert(x.number);
  // The numbers are distinct and at least 1, so the highest equals the count exactly when there is
  // no gap. Bodies 1 and 3 give a highest of 3 against a count of 2 and are refused.
  for (const auto& [kind, used] : numbers)
    if (*used.rbegin() != int(used.size())) {
      error = "the " + kind + " sections are not numbered 1 to their count (" + std::to_string(used.size()) +
              "), up to " + std::to_string(*used.rbegin());
      return false;
    }
  // A body names sections that the file holds, and so does the equation's list of solvers.
  auto names = [&](const std::string& kind, const std::string& value, const std::string& where) {
    // Reads section numbers until something is no integer, so one helper serves both a single
    // reference and a list such as "1 2". For a kind the deck does not hold, numbers[kind] is an
    // empty set and the first number fails.
    std::istringstream items(value);
    for (int k = 0; items >> k;)
      if (!numbers[kind].count(k)) {
        error = where + " names " + kind + " " + std::to_string(k) + ", which the file does not hold";
        return false;
      }
    return true;
  };
  for (const SifSection& x : sections) {
    // Each reference is optional: a body without a "Body Force", say, passes. What is given has to
    // name an existing section of that kind.
    if (x.kind == "Body")
      for (const char* kind : {"Equation", "Material", "Body Force", "Initial Condition"})
        if (x.has(kind) && !names(kind, x.value(kind), x.head)) return false;
    if (x.kind == "Equation" && x.has("Active Solvers") && !names("Solver", x.value("Active Solvers"), x.head)) return false;
  }
  return true;
}

// Evaluates a stored value at the temperature T: a plain number is returned whatever T is, and a
// table over Temperature is interpolated linearly. NaN stands for a value that cannot be read,
// including a table over another variable.
double elmerValueAt(const std::string& value, double T) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  std::vector<double> t, v;
  std::istringstream in(value);
  std::string head;
  if (!std::getline(in, head, ';')) return nan;
  if (trim(head) != "Variable Temperature") {
    std::istringstream number(head);
    double x = 0.0;
    std::string rest;
    // A constant has to be one number and nothing else; trailing text gives NaN instead of a
    // number read halfway.
    return number >> x && !(number >> rest) ? x : nan;
  }
  for (std::string row; std::getline(in, row, ';');) {
    std::istringstream pair(row);
    double x = 0.0, y = 0.0;
    if (!(pair >> x >> y)) return nan;
    t.push_back(x);
    v.push_back(y);
  }
  if (t.empty()) return nan;
  // ElmerSolver takes a table of one row as a proportional law, y = a x, so the row's second
  // number is a factor. The row "0 2" at T = 300 gives 600. This also keeps the interpolation
  // below from needing a second row.
  if (t.size() == 1) return v[0] * T;
  // Finds the segment whose upper end is the first temperature not below T, and stops at the last
  // segment. Temperatures have to ascend for this to find the right one. Outside the table the end
  // segment is extended: with rows 300 10 and 400 20, T = 350 gives f = 0.5 and 15, and T = 500
  // gives f = 2 and 30.
  std::size_t i = 1;
  while (i + 1 < t.size() && t[i] < T) ++i;
  const double f = (T - t[i - 1]) / (t[i] - t[i - 1]);
  return (1.0 - f) * v[i - 1] + f * v[i];
}

}  // namespace deckSyntax

#include <filesystem>
#include <fstream>

namespace deckSyntax {

namespace {

// Splits at commas and trims the parts. There is at least one part, even for an empty text, so
// callers may read element 0 unchecked. Empty parts are kept, as position carries meaning:
// "F,ALL,,5" gives four parts with the third empty.
std::vector<std::string> splitFields(const std::string& text) {
  std::vector<std::string> out;
  std::string item;
  for (char c : text) {
    if (c == ',') {
      out.push_back(trim(item));
      item.clear();
    } else {
      item += c;
    }
  }
  out.push_back(trim(item));
  return out;
}

// The whole text has to be consumed by strtod, so "12a" is no number, and neither is an empty
// field. Decimals and exponents count as numbers: where an integer is wanted, the callers'
// conversion stops at the point.
bool isNumber(const std::string& s) {
  if (s.empty()) return false;
  char* end = nullptr;
  std::strtod(s.c_str(), &end);
  return end && *end == '\0';
}

// What the reading carries from one command to the next. One object serves the deck and the files
// it inputs, so a component defined in the mesh file can be selected by the deck that reads it in.
struct ApdlState {
  std::string level = "BEGIN";
  std::set<std::string> components;
  std::set<std::string> parameters;
  int depth = 0;
  std::vector<bool> ifs;  ///< the open *IF blocks, true once their *ELSE is met
};

bool readApdl(const std::string& folder, const std::string& file, ApdlState& state, std::vector<ApdlCommand>& commands,
              std::string& error) {
  std::ifstream in(std::filesystem::path(folder) / file);
  if (!in) {
    error = "the file \"" + file + "\" is not there";
    return false;
  }
  // The deck itself is depth 1, so three further files may be nested below it and a fourth is
  // refused. This also ends the recursion of a file that inputs itself.
  if (++state.depth > 4) {
    error = "input files nest too deep";
    return false;
  }
  // Where a command may stand (an empty set: at every level).
  static const std::map<std::string, std::set<std::string>> levels = {
      {"/TITLE", {}}, {"/INPUT", {}}, {"/COM", {}}, {"ALLSEL", {}}, {"CMSEL", {}}, {"NSEL", {}}, {"ESEL", {}},
      {"ESLN", {}}, {"*GET", {}}, {"CM", {}}, {"FINISH", {}}, {"*IF", {}}, {"*ELSE", {}}, {"*ENDIF", {}},
      {"*MSG", {}},
      {"/PREP7", {"BEGIN"}}, {"/SOLU", {"BEGIN"}}, {"/POST1", {"BEGIN"}},
      {"N", {"PREP7"}}, {"EN", {"PREP7"}}, {"ET", {"PREP7"}}, {"TYPE", {"PREP7"}}, {"MAT", {"PREP7"}},
      {"SECNUM", {"PREP7"}}, {"SECTYPE", {"PREP7"}}, {"SECDATA", {"PREP7"}},
      {"D", {"PREP7", "SOLU"}}, {"DDELE", {"PREP7", "SOLU"}}, {"F", {"PREP7", "SOLU"}}, {"SF", {"PREP7", "SOLU"}}, {"ACEL", {"PREP7", "SOLU"}},
      {"FDELE", {"PREP7", "SOLU"}}, {"FCUM", {"PREP7", "SOLU"}},
      {"ANTYPE", {"SOLU"}}, {"NLGEOM", {"SOLU"}}, {"AUTOTS", {"SOLU"}}, {"TIME", {"SOLU"}}, {"NSUBST", {"SOLU"}},
      {"KBC", {"SOLU"}}, {"OUTRES", {"SOLU"}}, {"SOLVE", {"SOLU"}}, {"MODOPT", {"SOLU"}}, {"MXPAND", {"SOLU"}},
      {"SET", {"POST1"}}};
  static const std::set<std::string> dofs = {"UX", "UY", "UZ", "ROTX", "ROTY", "ROTZ"};
  static const std::set<std::string> forces = {"FX", "FY", "FZ", "MX", "MY", "MZ"};
  std::string raw;
  int n = 0;
  while (std::getline(in, raw)) {
    ++n;
    auto fail = [&](const std::string& why) {
      error = file + " line " + std::to_string(n) + " \"" + raw + "\": " + why;
      return false;
    };
    std::string text = raw;
    // "$" separates several commands on one line in APDL, while the reader takes one command per
    // line. Lines that start with "!" are exempt, being comment throughout.
    if (text.find('$') != std::string::npos && text.rfind("!", 0) != 0) return fail("a second command on the line");
    if (const auto bang = text.find('!'); bang != std::string::npos) text = text.substr(0, bang);
    text = trim(text);
    if (text.empty()) continue;
    std::vector<std::string> f = splitFields(text);
    ApdlCommand c;
    c.name = f[0];
    for (char& ch : c.name) ch = char(std::toupper(static_cast<unsigned char>(ch)));
    c.fields.assign(f.begin() + 1, f.end());
    // Recorded before the command changes the level, so a /PREP7 is stored with "BEGIN" and the
    // commands after it with "PREP7".
    c.level = state.level;
    c.file = file;
    c.line = n;
    auto rule = levels.find(c.name);
    if (rule == levels.end()) return fail("no command of the table");
    if (!rule->second.empty() && !rule->second.count(state.level)) return fail("not allowed at " + state.level + " level");
    // Fields count from 0 after the command name. A field past the end reads as empty, so omitted
    // trailing fields and blank ones are judged alike below.
    auto field = [&](std::size_t i) { return i < c.fields.size() ? c.fields[i] : std::string(); };
    // The processors may be entered from "BEGIN" alone, so a FINISH is required between /PREP7 and
    // /SOLU. Without it the level rule above refuses the second.
    if (c.name == "/PREP7") state.level = "PREP7";
    else if (c.name == "/SOLU") state.level = "SOLU";
    else if (c.name == "/POST1") state.level = "POST1";
    else if (c.name == "FINISH") state.level = "BEGIN";
    else if (c.name == "CM") state.components.insert(field(0));
    else if (c.name == "*GET") state.parameters.insert(field(0));
    else if (c.name == "*IF") {
      static const std::set<std::string> operators = {"EQ", "NE", "LT", "GT", "LE", "GE", "ABLT", "ABGT"};
      // A parameter counts as known once a *GET has named it earlier in reading order, in this
      // file or in one already input. The comparison keeps case.
      auto operand = [&](const std::string& v) { return isNumber(v) || state.parameters.count(v) > 0; };
      if (!operand(field(0)) || !operand(field(2))) return fail("*IF: an operand is neither a number nor a parameter");
      if (!operators.count(field(1))) return fail("*IF: no comparison operator");
      if (field(3) != "THEN") return fail("*IF: not a block (THEN)");
      state.ifs.push_back(false);
    } else if (c.name == "*ELSE") {
      // back() is true once the innermost block has had its *ELSE, so a second *ELSE is refused as
      // well as one outside a block.
      if (state.ifs.empty() || state.ifs.back()) return fail("*ELSE outside an *IF block");
      state.ifs.back() = true;
    } else if (c.name == "*ENDIF") {
      if (state.ifs.empty()) return fail("*ENDIF without *IF");
      state.ifs.pop_back();
    } else if (c.name == "*MSG") {
      if (!std::set<std::string>{"INFO", "NOTE", "WARN", "ERROR", "FATAL"}.count(field(0)))
        return fail("*MSG: no message level");
      // The next line is the message's format, text and not a command.
      std::string format;
      // Taken from the stream here so that the main loop does not read the text as a command. The
      // counter is advanced by hand to keep later line numbers right.
      if (!std::getline(in, format) || trim(format).empty()) return fail("*MSG without its format line");
      ++n;
      if (format.size() > 80) return fail("the *MSG format line is longer than 80 columns");
      if (format.find('%') != std::string::npos) return fail("the *MSG format line takes no values here");
    }
    else if (c.name == "CMSEL") {
      if (!std::set<std::string>{"S", "R", "A", "U"}.count(field(0))) return fail("CMSEL's type is not S, R, A or U");
      // Components are collected as CM commands are read, so a CMSEL placed before its CM fails
      // even if the definition follows later.
      if (!state.components.count(field(1))) return fail("the component " + field(1) + " is not defined");
    } else if (c.name == "D") {
      if (field(0) != "ALL" && !isNumber(field(0))) return fail("D: the node is not ALL or a number");
      if (!dofs.count(field(1))) return fail("D: no degree-of-freedom label");
      if (!isNumber(field(2))) return fail("D: VALUE is not a number");
      if (!field(3).empty()) return fail("D: a value in VALUE2 (the imaginary part)");
    } else if (c.name == "DDELE") {
      if (field(0) != "ALL" && !isNumber(field(0))) return fail("DDELE: the node is not ALL or a number");
      if (!dofs.count(field(1))) return fail("DDELE: no degree-of-freedom label");
    } else if (c.name == "F") {
      // isNumber comes first because stod throws on text that is no number. A number below 1 is
      // refused, as node numbers start at 1.
      if (field(0) != "ALL" && !(isNumber(field(0)) && std::stod(field(0)) >= 1)) return fail("F: no node");
      if (!forces.count(field(1))) return fail("F: no force label");
      std::string v = field(2);
      // Allows a force shared out over a counted number of nodes: for "1000/NUM", NUM has to be a
      // parameter set by *GET, and "1000" is what remains for the number check. The quotient
      // itself is not computed.
      if (const auto slash = v.find('/'); slash != std::string::npos) {
        if (!state.parameters.count(v.substr(slash + 1))) return fail("F: an undefined parameter");
        v = v.substr(0, slash);
      }
      if (!isNumber(v)) return fail("F: VALUE is not a number");
      if (!field(3).empty()) return fail("F: a value in VALUE2");
    } else if (c.name == "FDELE") {
      if (field(0) != "ALL" && !isNumber(field(0))) return fail("FDELE: the node is not ALL or a number");
      if (field(1) != "ALL" && !forces.count(field(1))) return fail("FDELE: no force label");
    } else if (c.name == "FCUM") {
      if (!std::set<std::string>{"REPL", "ADD", "IGNO"}.count(field(0))) return fail("FCUM: not REPL, ADD or IGNO");
    } else if (c.name == "SF") {
      if (field(0) != "ALL" || field(1) != "PRES") return fail("SF: not ALL,PRES");
      if (!isNumber(field(2))) return fail("SF: VALUE is not a number");
      if (!field(3).empty()) return fail("SF: a value in VALUE2");
    } else if (c.name == "ANTYPE") {
      if (!std::set<std::string>{"0", "2", "4"}.count(field(0))) return fail("ANTYPE: not static, modal or transient");
    } else if (c.name == "ACEL") {
      for (std::size_t i = 0; i < 3; ++i)
        if (!isNumber(field(i))) return fail("ACEL: a component is not a number");
    } else if (c.name == "TIME" || c.name == "NSUBST") {
      if (!isNumber(field(0)) || std::stod(field(0)) <= 0) return fail(c.name + ": no positive value");
    } else if (c.name == "SET") {
      if (!isNumber(field(0))) return fail("SET: no load step");
    } else if (c.name == "/INPUT") {
      // Quotes are removed from the name and the extension separately, then joined: 'mesh' and
      // 'inp' give mesh.inp. With an empty extension field the name is used as it stands.
      auto unquote = [](std::string s) {
        if (s.size() >= 2 && s.front() == '\'' && s.back() == '\'') s = s.substr(1, s.size() - 2);
        return s;
      };
      const std::string name = unquote(field(0)) + (field(1).empty() ? std::string() : "." + unquote(field(1)));
      if (name.find('/') != std::string::npos) return fail("/INPUT names a path, not a file of the deck's folder");
      // Stored before the recursion, so `commands` keeps the order of execution: the /INPUT first,
      // then the contents of its file, then the rest of this one. The `continue` keeps it from
      // being stored twice.
      commands.push_back(c);
      if (!readApdl(folder, name, state, commands, error)) return false;
      continue;
    }
    commands.push_back(c);
  }
  // Gives the level of nesting back, so the limit applies to files within files and not to the
  // number of files input one after another.
  --state.depth;
  return true;
}

}  // namespace

// Reads the deck with a fresh state, then checks what can be judged only at its end: no *IF block
// is open and the last processor was left with FINISH. As these checks wait for the end, a block
// may open in one file and close in another.
bool parseApdl(const std::string& folder, const std::string& file, std::vector<ApdlCommand>& commands,
               std::string& error) {
  ApdlState state;
  if (!readApdl(folder, file, state, commands, error)) return false;
  if (!state.ifs.empty()) {
    error = "an *IF block is not closed";
    return false;
  }
  if (state.level != "BEGIN") {
    error = "the deck ends inside " + state.level;
    return false;
  }
  return true;
}

}  // namespace deckSyntax

namespace deckSyntax {

namespace {

// A fixed-column line of a large-field card: its name ends in "*" ("GRID*"), or, on a
// continuation line, the line begins with "*".
bool largeField(const std::string& text) {
  // Looks at columns 1 to 8 alone, so a "*" further along the line does not make it a large-field
  // line.
  const std::string head = trim(text.substr(0, 8));
  return !head.empty() && (head[0] == '*' || head.back() == '*');
}

// Cuts a line into fields, with the name or continuation mark first, by one of three layouts. A
// comma anywhere selects the free format, whose fields have no fixed width; this is tested first
// because column positions mean nothing there.
std::vector<std::string> bulkFields(const std::string& text) {
  std::vector<std::string> f;
  if (text.find(',') != std::string::npos) {
    f = splitFields(text);
  } else if (largeField(text)) {
    // The name or continuation mark in 8 columns, four fields of 16, the next mark in 8.
    f.push_back(trim(text.substr(0, 8)));
    // Fields start at offsets 8, 24, 40 and 56. A line that ends early gives fewer fields, and the
    // length test in the loop keeps substr from starting past the end.
    for (std::size_t at = 8; at < text.size() && at < 72; at += 16) f.push_back(trim(text.substr(at, 16)));
    if (text.size() > 72) f.push_back(trim(text.substr(72, 8)));
  } else {
    for (std::size_t at = 0; at < text.size() && at < 80; at += 8) f.push_back(trim(text.substr(at, 8)));
  }
  return f;
}

// Appends the bulk cards of one stream to the deck and calls itself for included files. `ended` is
// passed by reference, so an ENDDATA inside an included file also ends the card section of the
// file that includes it.
bool readBulk(const std::string& folder, const std::string& file, NastranDeck& deck, bool& ended, std::string& error,
              std::istream& in, int depth) {
  std::string raw;
  int n = 0;
  while (std::getline(in, raw)) {
    ++n;
    auto fail = [&](const std::string& why) {
      error = file + " line " + std::to_string(n) + " \"" + raw + "\": " + why;
      return false;
    };
    if (raw.empty() || raw[0] == '$') continue;
    if (raw.size() > 80) return fail("longer than 80 columns");
    // A lower-case copy serves to recognise the keyword in any case; the file name is cut from the
    // raw line, as file names can depend on case.
    std::string low = raw;
    for (char& c : low) c = char(std::tolower(static_cast<unsigned char>(c)));
    if (low.rfind("include", 0) == 0) {
      const auto a = raw.find('\''), b = raw.rfind('\'');
      if (a == std::string::npos || b <= a) return fail("an include without a quoted file name");
      const std::string name = raw.substr(a + 1, b - a - 1);
      std::ifstream sub(std::filesystem::path(folder) / name);
      if (!sub) return fail("the included file is not there");
      if (depth > 3 || !readBulk(folder, name, deck, ended, error, sub, depth + 1)) return false;
      continue;
    }
    if (ended) return fail("a card after ENDDATA");
    std::vector<std::string> f = bulkFields(raw);
    const bool fixed = raw.find(',') == std::string::npos, large = fixed && largeField(raw);
    // Five is the name and four wide fields, nine the name and eight narrow ones. Without the cut
    // the mark would be stored as a data field of the card. Free-format lines have no such column
    // and keep what they hold.
    if (fixed && f.size() > (large ? 5u : 9u)) f.resize(large ? 5 : 9);  // columns 73 to 80 hold the continuation mark
    while (!f.empty() && f.back().empty()) f.pop_back();
    if (f.empty()) continue;
    // An empty first field, "+" or "*" at its start marks a continuation. "GRID*" is not one, as
    // its "*" stands at the end.
    if (f[0].empty() || f[0][0] == '+' || f[0][0] == '*') {
      if (deck.bulk.empty()) return fail("a continuation without a card");
      NastranCard& c = deck.bulk.back();
      // The mark is dropped and the data joined to the last card, so the checks in parseNastran
      // address a card's fields by one running index over its lines.
      c.fields.insert(c.fields.end(), f.begin() + 1, f.end());
      continue;
    }
    std::string name = f[0];
    if (large) name.pop_back();  // "GRID*" is a GRID in large fields
    if (name == "ENDDATA") {
      ended = true;
      continue;
    }
    for (char ch : name)
      if (!std::isalnum(static_cast<unsigned char>(ch)) && ch != '*') return fail("not a card name");
    // Fields are stored without the name, so fields[0] is the card's id or set number in the
    // checks that follow the reading.
    deck.bulk.push_back({name, std::vector<std::string>(f.begin() + 1, f.end()), file});
  }
  return true;
}

}  // namespace

// Reads the deck in its three parts, executive control, case control and bulk data, and then
// checks that the ids the parts refer to are defined. The bulk data comes last in the file, so the
// case control requests can be resolved only after it is read.
bool parseNastran(const std::string& folder, const std::string& file, NastranDeck& deck, std::string& error) {
  std::ifstream in(std::filesystem::path(folder) / file);
  if (!in) {
    error = "the deck is not there";
    return false;
  }
  std::string raw;
  int n = 0;
  enum { Executive, Case, Bulk } part = Executive;
  // Requests above the first SUBCASE are stored under 0. Subcase ids start at 1, so the key cannot
  // collide with a real one, and the checks below use it as the default for the subcases.
  unsigned current = 0;
  auto fail = [&](const std::string& why) {
    error = file + " line " + std::to_string(n) + " \"" + raw + "\": " + why;
    return false;
  };
  while (part != Bulk && std::getline(in, raw)) {
    ++n;
    const std::string t = trim(raw);
    if (t.empty() || t[0] == '$') continue;
    if (part == Executive) {
      if (t == "CEND") {
        if (deck.sol == 0) return fail("CEND before SOL");
        part = Case;
      } else if (t.rfind("SOL ", 0) == 0) {
        if (deck.sol) return fail("a second SOL");
        if (!isNumber(trim(t.substr(4))) || std::stoi(t.substr(4)) <= 0) return fail("no solution number");
        deck.sol = std::stoi(t.substr(4));
      } else {
        return fail("no executive control statement");
      }
      continue;
    }
    if (t == "BEGIN BULK") {
      part = Bulk;
      break;
    }
    if (t.rfind("SUBCASE ", 0) == 0) {
      const std::string id = trim(t.substr(8));
      if (!isNumber(id) || std::stol(id) < 1) return fail("SUBCASE needs a positive id");
      current = unsigned(std::stoul(id));
      // Comparing with the last id is enough for both rules: after 1 and 3, another 3 or a 2 is
      // refused, while 4 passes.
      if (!deck.subcases.empty() && current <= deck.subcases.back()) return fail("SUBCASE ids must be unique and ascending");
      deck.subcases.push_back(current);
      continue;
    }
    const auto eq = t.find('=');
    if (eq == std::string::npos) return fail("no case control command");
    const std::string key = trim(t.substr(0, eq)), value = trim(t.substr(eq + 1));
    if (key == "SPC" || key == "LOAD") {
      if (!isNumber(value)) return fail(key + " names no set");
      (key == "SPC" ? deck.spc : deck.load)[current] = unsigned(std::stoul(value));
    }
    if (key == "NLPARM") {
      // The limit of eight digits and the digit test come before stol, so the conversion can
      // neither throw nor overflow.
      if (value.empty() || value.size() > 8 || value.find_first_not_of("0123456789") != std::string::npos ||
          std::stol(value) < 1)
        return fail("NLPARM names no positive id");
      deck.nlparm[current] = unsigned(std::stoul(value));
    }
    // TEMPERATURE(INITIAL) and its shortest form TEMP(INIT), blanks allowed around the parenthesis.
    std::string request;
    // Blanks are removed and letters raised first, so "Temp ( init )" becomes "TEMP(INIT)" and the
    // shortened forms can be compared as prefixes.
    for (char ch : key)
      if (ch != ' ') request += char(std::toupper(static_cast<unsigned char>(ch)));
    const auto open = request.find('(');
    // The keyword has to be a prefix of TEMPERATURE with at least four letters, and the 6 covers
    // the two parentheses and a four-letter option. "TEMP(INIT)" has open = 4 and size 10, just
    // enough; the option is then the four characters from position 5.
    if (open != std::string::npos && open >= 4 && std::string("TEMPERATURE").compare(0, open, request, 0, open) == 0 &&
        request.size() >= open + 6 && request.back() == ')') {
      const std::string option = request.substr(open + 1, request.size() - open - 2);
      if (option.size() >= 4 && std::string("INITIAL").compare(0, option.size(), option) == 0) {
        if (!isNumber(value) || std::stol(value) < 1) return fail("TEMPERATURE(INITIAL) names no positive set");
        deck.initialTemperature[current] = unsigned(std::stoul(value));
      }
    }
  }
  if (part != Bulk) {
    error = "no BEGIN BULK";
    return false;
  }
  bool ended = false;
  // Goes on with the same stream, which stands just after BEGIN BULK, so the control lines are not
  // read again.
  if (!readBulk(folder, file, deck, ended, error, in, 0)) return false;
  if (!ended) {
    error = "no ENDDATA";
    return false;
  }
  // The sets are kept apart by kind because the rules differ: SPCADD may add plain constraint sets
  // and LOAD may add plain load sets, but neither may add a combined set.
  std::set<unsigned> spc1, spcadd, loads, combined;
  for (const NastranCard& c : deck.bulk) {
    if (c.fields.empty() || !isNumber(c.fields[0])) continue;
    const unsigned sid = unsigned(std::stoul(c.fields[0]));
    if (c.name == "SPC1" || c.name == "SPC") spc1.insert(sid);
    if (c.name == "SPCADD") spcadd.insert(sid);
    if (c.name == "FORCE" || c.name == "PLOAD4" || c.name == "MOMENT") loads.insert(sid);
    if (c.name == "LOAD") {
      if (!combined.insert(sid).second) {
        error = "a second LOAD card of the set " + c.fields[0];
        return false;
      }
    }
  }
  // LOAD  SID  S  S1 L1  S2 L2 ...: the sets it adds are load sets of FORCE, MOMENT or PLOAD4
  // cards, not LOAD sets, and its own id is none of theirs.
  for (const NastranCard& c : deck.bulk) {
    if (c.name != "LOAD") continue;
    if (loads.count(unsigned(std::stoul(c.fields[0])))) {
      error = "the LOAD set " + c.fields[0] + " is also the id of load cards";
      return false;
    }
    // Set id and overall scale, then pairs of scale and set, make an even count of at least four.
    // For LOAD,10,1.0,1.0,1,1.0,2 there are six fields, and the sets 1 and 2 stand at indices 3
    // and 5, which the loop below visits.
    if (c.fields.size() < 4 || c.fields.size() % 2 != 0) {
      error = "a LOAD card without scale and set pairs";
      return false;
    }
    for (std::size_t i = 3; i < c.fields.size(); i += 2)
      if (!isNumber(c.fields[i]) || !loads.count(unsigned(std::stoul(c.fields[i])))) {
        error = "LOAD adds the set " + c.fields[i] + ", which no FORCE, MOMENT or PLOAD4 card defines";
        return false;
      }
  }
  // Joined only after the LOAD cards are checked: earlier, one LOAD could have passed as part of
  // another. From here `loads` holds what a subcase may ask for, plain or combined.
  loads.insert(combined.begin(), combined.end());
  for (const NastranCard& c : deck.bulk)
    if (c.name == "SPCADD")
      for (std::size_t i = 1; i < c.fields.size(); ++i)
        if (!isNumber(c.fields[i]) || !spc1.count(unsigned(std::stoul(c.fields[i])))) {
          error = "SPCADD names the set " + c.fields[i] + ", which no SPC1 card defines";
          return false;
        }
  // Every material a property names is defined by one MAT1 or MAT4 card (one of each kind at most).
  std::set<unsigned> mat1, mat4;
  for (const NastranCard& c : deck.bulk) {
    if (c.name != "MAT1" && c.name != "MAT4") continue;
    // The two kinds are counted separately, so a MAT1 and a MAT4 may share an id and describe one
    // material for structure and heat, while two MAT1 cards may not.
    if (c.fields.empty() || !isNumber(c.fields[0]) || !(c.name == "MAT1" ? mat1 : mat4).insert(unsigned(std::stoul(c.fields[0]))).second) {
      error = "a " + c.name + " card without an id or with the id of another";
      return false;
    }
  }
  for (const NastranCard& c : deck.bulk) {
    if (c.name != "PSOLID" && c.name != "PSHELL") continue;
    // Field 1 is the material of a solid. A shell may name up to three, at 1, 3 and 5, for
    // membrane, bending and transverse shear; the latter two may be blank, but a blank field 1
    // with others after it is refused.
    for (std::size_t i : c.name == "PSOLID" ? std::vector<std::size_t>{1} : std::vector<std::size_t>{1, 3, 5}) {
      if (i >= c.fields.size() || (i > 1 && c.fields[i].empty())) continue;
      if (!isNumber(c.fields[i]) || (!mat1.count(unsigned(std::stoul(c.fields[i]))) && !mat4.count(unsigned(std::stoul(c.fields[i]))))) {
        error = c.name + " names the material " + (i < c.fields.size() ? c.fields[i] : "") + ", which no MAT1 or MAT4 card defines";
        return false;
      }
    }
  }
  for (const auto& [subcase, id] : deck.spc)
    if (!spc1.count(id) && !spcadd.count(id)) {
      error = "subcase " + std::to_string(subcase) + " asks for SPC set " + std::to_string(id) + ", which no card defines";
      return false;
    }
  for (const auto& [subcase, id] : deck.load)
    if (!loads.count(id)) {
      error = "subcase " + std::to_string(subcase) + " asks for LOAD set " + std::to_string(id) + ", which no card defines";
      return false;
    }
  // NLPARM  ID  NINC  DT  KMETHOD  KSTEP  MAXITER  CONV  INTOUT: one card of each id, its
  // increments and iterations positive where given.
  // (An integer field: eight digits at most, no sign, no point.)
  auto positiveInteger = [](const std::string& f) {
    // The tests run from left to right, so stol sees digits alone, at most eight, and cannot
    // throw. "0" is refused by the last test, "10." and "+10" by the digit test.
    return !f.empty() && f.size() <= 8 && f.find_first_not_of("0123456789") == std::string::npos && std::stol(f) > 0;
  };
  std::set<unsigned> nlparms;
  for (const NastranCard& c : deck.bulk) {
    if (c.name != "NLPARM") continue;
    // insert(...).second is false for an id already present, so the one condition covers a missing
    // id, a malformed one and a duplicate.
    if (c.fields.empty() || !positiveInteger(c.fields[0]) || !nlparms.insert(unsigned(std::stoul(c.fields[0]))).second) {
      error = "an NLPARM card without a positive id or with the id of another";
      return false;
    }
    // Index 1 is NINC and index 5 MAXITER, counted from the id at 0. A blank or omitted field
    // passes, as the solver has defaults for them.
    for (std::size_t i : {std::size_t(1), std::size_t(5)})
      if (i < c.fields.size() && !c.fields[i].empty() && !positiveInteger(c.fields[i])) {
        error = "the NLPARM card " + c.fields[0] + " has " + c.fields[i] + " for its " + (i == 1 ? "NINC" : "MAXITER");
        return false;
      }
  }
  for (const auto& [subcase, id] : deck.nlparm)
    if (!nlparms.count(id)) {
      error = "subcase " + std::to_string(subcase) + " selects NLPARM " + std::to_string(id) + ", which no card defines";
      return false;
    }
  // The heat solutions iterate from an initial temperature of every grid point: a TEMPD or
  // TEMP set, which a request above the subcases or in each of them names.
  std::set<unsigned> temperatureSets;
  for (const NastranCard& c : deck.bulk)
    if ((c.name == "TEMPD" || c.name == "TEMP") && !c.fields.empty() && isNumber(c.fields[0]))
      temperatureSets.insert(unsigned(std::stoul(c.fields[0])));
  for (const auto& [subcase, id] : deck.initialTemperature)
    if (!temperatureSets.count(id)) {
      error = "subcase " + std::to_string(subcase) + " starts from the temperature set " + std::to_string(id) +
              ", which no TEMPD or TEMP card defines";
      return false;
    }
  if (deck.sol == 153 || deck.sol == 159) {
    // A request under key 0 serves all subcases. Without one, a deck that has no subcases needs
    // its own refusal, since the loop over the subcases would have nothing to visit and the deck
    // would pass.
    const bool above = deck.initialTemperature.count(0) > 0;
    if (!above && deck.subcases.empty()) {
      error = "solution " + std::to_string(deck.sol) + " and no TEMPERATURE(INITIAL) request";
      return false;
    }
    for (unsigned subcase : deck.subcases)
      if (!above && !deck.initialTemperature.count(subcase)) {
        error = "solution " + std::to_string(deck.sol) + " and subcase " + std::to_string(subcase) +
                " requests no initial temperature";
        return false;
      }
  }
  // The nonlinear static solutions step the load by the NLPARM parameters: a subcase that selects
  // none (or a deck without subcases that selects none above them) has no increments.
  if (deck.sol == 106 || deck.sol == 153) {
    const bool above = deck.nlparm.count(0) > 0;
    if (!above && deck.subcases.empty()) {
      error = "solution " + std::to_string(deck.sol) + " and no NLPARM request";
      return false;
    }
    // One subcase without its own NLPARM is enough to refuse the deck when none stands above: with
    // subcases 1 and 2 and a request in 1 alone, the error names subcase 2. That a selected id has
    // its card was checked before.
    for (unsigned subcase : deck.subcases)
      if (!above && !deck.nlparm.count(subcase)) {
        error = "solution " + std::to_string(deck.sol) + " and subcase " + std::to_string(subcase) +
                " selects no NLPARM";
        return false;
      }
  }
  return true;
}

}  // namespace deckSyntax
