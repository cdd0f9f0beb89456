#include "CalculiXDatReader.h"
#include "ReaderTools.h"

#include <cctype>
#include <locale>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <cstdlib>
#include <iostream>
#include <map>
#include <optional>
#include <sstream>
#include <unordered_set>

#include <QDir>
#include <QFileInfo>

#include "ResultObject.h"

namespace kvRst {

namespace {

std::vector<std::string> pieces(const std::string& s) {
  std::istringstream is(s);
  std::vector<std::string> out;
  std::string f;
  while (is >> f) out.push_back(f);
  return out;
}

/// A number as the solver's Fortran prints it: an E format whose exponent has three digits
/// drops the letter ("1.234567-105" is 1.234567E-105). `used` is the length of the number's
/// text, 0 (and the value 0.0) when the text does not begin with one.
double toReal(const std::string& s, std::size_t& used) {
  char* end = nullptr;
  const double v = ReaderTools::strtodC(s.c_str(), &end);
  used = static_cast<std::size_t>(end - s.c_str());
  if (used == 0) return 0.0;
  if (*end == '+' || *end == '-') {
    const std::string mantissa = s.substr(0, used);
    const std::string exponent(end);
    if (exponent.size() > 1 && exponent.find_first_not_of("0123456789", 1) == std::string::npos &&
        mantissa.find_first_not_of(" +-.0123456789") == std::string::npos) {
      used = s.size();
      return ReaderTools::strtodC((mantissa + "E" + exponent).c_str(), nullptr);
    }
  }
  return v;
}

/// A printed value: what is not wholly a number (the asterisks of a value too wide for its
/// field) is NaN, so that a run gone wrong does not show as one at rest. The solver prints NaN
/// and infinities as words that read as such.
double toValue(const std::string& piece) {
  std::size_t used = 0;
  const double v = toReal(piece, used);
  return used == piece.size() ? v : std::numeric_limits<double>::quiet_NaN();
}

bool sameTime(double a, double b) {
  return std::fabs(a - b) <= 1e-5 * std::max(std::fabs(a), std::fabs(b)) + 1e-300;
}

struct DatBlock {
  std::string keyword;
  std::string nodeSet;  // the set the block is printed for ("for set TOP")
  // The blocks that the solver prints for one increment (one per output and set) share a
  // number: a further block of a set already printed, a table or another time begins the next.
  unsigned printing = 0;
  bool beforeFactors = false;  // a table of buckling factors follows its printing
  unsigned step = 0;  // from an older layout's "S T E P" line; 0 when the file has none
  double time = 0.0;
  bool hasTime = false;
  // A mode shape of a frequency or buckling step: whether the block follows a mode's heading,
  // the heading's mode number, and the mode's frequency in cycles per time or its buckling
  // factor from the step's table, when printed.
  bool modal = false;
  unsigned mode = 0;
  double modeValue = 0.0;
  bool hasModeValue = false;
  bool factorMode = false;  // the mode is a buckling step's
  std::vector<unsigned> nodes;
  std::vector<double> x, y, z;
  bool cut = false;  // the file ends inside the block, in a line without its line end
  std::size_t partLines = 0;  // whole lines of fewer than a node and its three values, or of no node number
  // A heading of the three translations ("(vx,vy,vz)") prints a node and three values a line;
  // one of all the degrees of freedom of a node ("(v(i),i=1..ndof)") prints more, the
  // translations first.
  bool threeValues = false;
  std::size_t longLines = 0;  // whole lines of more than a node and its three values under such a heading
};

/// A node or mode number: the whole piece, digits that fit in 32 bits; nothing otherwise. The
/// front of a damaged number, or one wrapped round, would be another node's or mode's.
std::optional<unsigned> wholeNumber(const std::string& piece) {
  if (piece.empty() || piece.size() > 10 || piece.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
  const unsigned long long n = std::strtoull(piece.c_str(), nullptr, 10);
  if (n > 4294967295ULL) return std::nullopt;
  return static_cast<unsigned>(n);
}

/// Whether every piece is a number.
bool numeric(const std::vector<std::string>& p) {
  for (const std::string& piece : p) {
    std::size_t used = 0;
    toReal(piece, used);
    if (used != piece.size()) return false;
  }
  return !p.empty();
}

/// The table of modes of one frequency step: mode number to frequency in cycles per time.
struct ModeTable {
  bool frequencies = true;  // false: the buckling factors of a buckling step
  bool complex = false;  // the real parts of the frequencies of a complex-frequency step
  std::map<unsigned, double> values;
  // Whether a further heading follows the rows: the solver prints the participation factors
  // after the table of a frequency step, so one that ends the file was cut in or after it.
  bool closed = false;
};

/// Every block of the file: a heading (first word a keyword), then data lines up to an empty
/// line. Values are read for displacement blocks only. `tables`, when given, gets every table of
/// modes in the order printed. A file that cannot be read is refused with the reason in `error`.
bool scan(std::istream& is, std::vector<DatBlock>& blocks, bool keepValues, std::vector<ModeTable>* tables,
          std::string& error) {
  std::string line;
  std::size_t lineNumber = 0;
  unsigned step = 0;
  DatBlock* open = nullptr;
  bool afterHeading = false;
  // A frequency or buckling step prints its table of modes, then each mode's heading
  // ("E I G E N V A L U E    N U M B E R" and the mode) before the mode's blocks.
  // A complex-frequency step prints a table of the same heading without the eigenvalue column.
  enum class Table { None, Frequencies, Complex, Factors } table = Table::None;
  std::map<unsigned, double> modeValues;
  bool factors = false;  // the last table of modes is a buckling step's
  bool inMode = false;  // the blocks that follow are a mode's, the one of `mode`
  unsigned mode = 0;
  double modeTime = 0.0;
  bool modeTimed = false;
  unsigned printing = 0;
  std::vector<std::string> printed;  // keyword and set of each block of the current printing
  bool printingTimed = false;
  double printingTime = 0.0;
  auto nextPrinting = [&]() {
    ++printing;
    printed.clear();
    printingTimed = false;
  };
  // A line may hold a carriage return beyond the longest line taken.
  while (ReaderTools::lineUpTo(is, line, (1u << 20) + 1)) {
    // The solver ends every line with a line end: a last line without one is where a stopped
    // run cut the file, and its last number is only the front of the one written.
    const bool cut = is.eof() && !line.empty();
    ++lineNumber;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.size() > (1u << 20)) {
      error = "line " + std::to_string(lineNumber) + " is too long";
      return false;
    }
    if (afterHeading) {  // the line after a heading is passed over
      afterHeading = false;
      continue;
    }
    const auto p = pieces(line);
    if (p.empty()) {
      open = nullptr;
      continue;
    }
    // Any further heading closes a table that has rows.
    if (table != Table::None && !numeric(p) && tables && !tables->empty() && !tables->back().values.empty())
      tables->back().closed = true;
    // The tables that follow a complex-frequency step's (a mode's participation factors) have
    // rows of its width.
    if (table == Table::Complex && !numeric(p) && !modeValues.empty()) table = Table::None;
    if (auto s = line.rfind("S T E P"); s != std::string::npos) {
      // A step number that is not whole (a damaged line) names no step, whose blocks no set takes.
      const std::vector<std::string> number = pieces(line.substr(s + 7));
      step = number.empty() ? 0u : wholeNumber(number[0]).value_or(0u);
      open = nullptr;
      nextPrinting();
      continue;
    }
    if (line.find("E I G E N V A L U E   O U T P U T") != std::string::npos ||
        line.find("B U C K L I N G   F A C T O R   O U T P U T") != std::string::npos) {
      table = line.find("B U C K L I N G") != std::string::npos ? Table::Factors : Table::Frequencies;
      factors = table == Table::Factors;
      if (table == Table::Factors)
        for (auto b = blocks.rbegin(); b != blocks.rend() && b->printing == printing; ++b) b->beforeFactors = true;
      modeValues.clear();
      if (tables) {
        ModeTable opened;
        opened.frequencies = table == Table::Frequencies;
        tables->push_back(opened);
      }
      inMode = false;
      modeTimed = false;
      open = nullptr;
      nextPrinting();
      continue;
    }
    static const std::string modeHeading = "E I G E N V A L U E    N U M B E R";
    if (auto at = line.find(modeHeading); at != std::string::npos) {
      table = Table::None;
      // A heading that the end of the file cut heads nothing, its number only the front of the
      // one written.
      if (cut) continue;
      // The solver prints the mode's number alone after the heading, from 1. Anything else is
      // a damaged heading: its mode's blocks would be filed as another mode's or a step's.
      const std::vector<std::string> number = pieces(line.substr(at + modeHeading.size()));
      const std::optional<unsigned> named = number.size() == 1 ? wholeNumber(number[0]) : std::nullopt;
      if (!named || *named == 0) {
        std::string text = line.substr(at + modeHeading.size());
        text.erase(0, text.find_first_not_of(" \t"));
        if (text.size() > 40) text = text.substr(0, 40) + "...";
        error = "line " + std::to_string(lineNumber) + " is a mode's heading without a whole mode number (\"" +
                text + "\")";
        return false;
      }
      inMode = true;
      mode = *named;
      modeTimed = false;
      open = nullptr;
      nextPrinting();
      continue;
    }
    if (table != Table::None && numeric(p)) {
      // A row that the end of the file cut holds only the front of its last number.
      if (cut) continue;
      // Frequency rows: mode, eigenvalue, rad/time, cycles/time, imaginary part; complex
      // frequency rows: mode, rad/time, cycles/time, imaginary part; buckling rows: mode, factor.
      // Other tables of the step have other widths.
      if (table == Table::Frequencies && modeValues.empty() && p.size() == 4) {
        table = Table::Complex;
        if (tables && !tables->empty()) tables->back().complex = true;
      }
      const std::size_t width = table == Table::Factors ? 2 : table == Table::Complex ? 4 : 5;
      const std::size_t column = table == Table::Factors ? 1 : table == Table::Complex ? 2 : 3;
      std::size_t used = 0;
      if (const std::optional<unsigned> mode = wholeNumber(p[0]); p.size() == width && mode) {
        const unsigned number = *mode;
        modeValues[number] = toReal(p[column], used);
        if (tables && !tables->empty()) tables->back().values[number] = modeValues[number];
      }
      continue;
    }
    const std::string& k = p[0];
    if (k == "displacements" || k == "stresses" || k == "strains" || k == "equivalent" ||
        k == "velocities" || k == "temperatures" || k == "forces") {
      DatBlock b;
      b.keyword = k;
      b.step = step;
      b.threeValues = line.find("(vx,vy,vz)") != std::string::npos;
      if (auto t = line.find(" time "); t != std::string::npos) {
        std::size_t used = 0;
        std::string text = line.substr(t + 6);
        text.erase(text.find_last_not_of(" \t") + 1);
        b.time = toReal(text, used);
        b.hasTime = true;
      }
      if (auto f = line.find(" for set "); f != std::string::npos) {
        const std::size_t from = f + 9;
        const std::size_t to = line.find(' ', from);
        b.nodeSet = line.substr(from, to == std::string::npos ? std::string::npos : to - from);
      }
      // The blocks of one printing carry the same time, to the digit. The blocks of a mode are
      // those of the printing that its heading begins: a later printing, even at the same time
      // (a frequency step prints its modes at the time of the step after it), is a step's own.
      const std::string printedAs = k + " " + b.nodeSet;
      if (std::find(printed.begin(), printed.end(), printedAs) != printed.end() ||
          (printingTimed && (!b.hasTime || b.time != printingTime))) {
        nextPrinting();
        inMode = false;
      }
      printed.push_back(printedAs);
      if (!printingTimed && b.hasTime) {
        printingTimed = true;
        printingTime = b.time;
      }
      b.printing = printing;
      table = Table::None;
      // The mode's heading holds for its blocks, all printed at one time; a block at another
      // time belongs to a later step.
      if (inMode && modeTimed && (!b.hasTime || !sameTime(b.time, modeTime))) inMode = false;
      if (inMode) {
        b.modal = true;
        b.mode = mode;
        b.factorMode = factors;
        if (auto it = modeValues.find(mode); it != modeValues.end()) {
          b.modeValue = it->second;
          b.hasModeValue = true;
        }
        if (!modeTimed && b.hasTime) {
          modeTimed = true;
          modeTime = b.time;
        }
      }
      blocks.push_back(std::move(b));
      open = &blocks.back();
      afterHeading = true;
      continue;
    }
    if (!open || open->keyword != "displacements" || !keepValues) continue;
    const std::optional<unsigned> nodeNumber = wholeNumber(p[0]);
    if (p.size() < 4 || cut || !nodeNumber) {
      open->cut = open->cut || cut;
      if (!cut) ++open->partLines;
      continue;
    }
    // More than a node and its three translations: two lines run together (a lost line end), or
    // a value broken in two. Which numbers are whose cannot be told, and the node a second
    // record names would be missing without a word: the line is left out and reported.
    if (open->threeValues && p.size() > 4) {
      ++open->longLines;
      continue;
    }
    open->nodes.push_back(*nodeNumber);
    open->x.push_back(toValue(p[1]));
    open->y.push_back(toValue(p[2]));
    open->z.push_back(toValue(p[3]));
  }
  return true;
}

/// The blocks of the file at `path`, as scan reads them; a file that does not open reads none,
/// one that scan refuses is reported by name.
bool readBlocks(const QString& path, std::vector<DatBlock>& blocks, bool keepValues,
                std::vector<ModeTable>* tables = nullptr) {
  std::ifstream is;
  ReaderTools::openRegular(is, path.toUtf8().constData(), std::ios::binary);
  if (!is.good()) return false;
  std::string error;
  if (scan(is, blocks, keepValues, tables, error)) return true;
  std::cout << "CalculiX dat reader: " << path.toStdString() << " does not read: " << error << std::endl;
  return false;
}

}  // namespace

bool CalculiXDatReader::read(const QString& path, unsigned step, ResultObject* result) {
  if (!result || !pathExists(path)) return false;
  std::vector<DatBlock> blocks;
  if (!readBlocks(path, blocks, true)) return false;
  // The set's displacement block: the one printed at the set's time when the set has one,
  // else the one of the set's step number (older layout), else the step-th printed time. Mode
  // shapes are printed at the time of the step before theirs: they are no step's solution.
  double setTime = -1.0;
  const bool logged = result->getTimeFreq(step, setTime) && setTime != -1.0;
  if (!logged) setTime = -1.0;
  // The blocks carry ccx's own total time, which the status file beside the data file gives for
  // each step it lists; the log of a study may have put the set at the step's end time in the
  // study instead (a linear static step runs over 1 in ccx whatever its period).
  {
    const QFileInfo data(path);
    const QString status = data.dir().filePath(data.completeBaseName() + QStringLiteral(".sta"));
    ResultObject run;
    CalculiXStaIO sta;
    double t = -1.0;
    if (QFileInfo(status).isFile() && sta.read(status, &run) && run.getTimeFreq(step, t) && t != -1.0) {
      setTime = t;
      // The status file prints six digits: a short step after a long one ends, as far as they
      // tell, where the step before it ended (1e6 and 1e6 + 1 s are both 0.100000E+07), and its
      // block would be taken for the earlier step's. The steps' own times, each to six digits of
      // its own length, add up to its end more closely, where they add up to the total printed.
      double sum = 0.0;
      bool whole = true;
      for (const auto& [s, end] : sta.stepEnds()) {
        if (s > step) break;
        whole = whole && std::isfinite(end.stepTime);
        sum += end.stepTime;
      }
      if (whole && sameTime(sum, t)) setTime = sum;
    }
  }
  const bool timed = logged || setTime != -1.0;
  const DatBlock* chosen = nullptr;
  std::vector<double> times;
  std::vector<const DatBlock*> modes;
  bool onlyModes = true;
  // A buckling step prints the loaded state it starts from, then its table of factors and its
  // modes. In a file of that step alone, the loaded state is no set: set k is mode k.
  bool loadedState = false;
  {
    const DatBlock* first = nullptr;
    bool onePrinting = true, anyMode = false;
    for (const DatBlock& b : blocks) {
      if (b.keyword != "displacements") continue;
      if (b.modal) anyMode = true;
      else if (!first) first = &b;
      else if (b.printing != first->printing) onePrinting = false;
    }
    loadedState = first && onePrinting && anyMode && first->beforeFactors;
  }
  for (const DatBlock& b : blocks) {
    if (b.keyword != "displacements" || (loadedState && !b.modal)) continue;
    if (b.modal) {
      // A mode printed for several node sets is one mode: its first block stands for them.
      if (modes.empty() || modes.back()->printing != b.printing) modes.push_back(&b);
      continue;
    }
    onlyModes = false;
    if (b.hasTime && (times.empty() || !sameTime(times.back(), b.time))) times.push_back(b.time);
    // The set's block is the one printed closest to its time: the times of steps may lie closer
    // together than the status file's six digits tell. Of the blocks printed at one time, the
    // first is the step's own: a buckling step prints its loaded state at the time of the step
    // before it.
    if (timed && b.hasTime && sameTime(b.time, setTime)) {
      if (!chosen || std::fabs(b.time - setTime) < std::fabs(chosen->time - setTime)) chosen = &b;
    } else if (!timed && b.step != 0 && b.step == step) {
      chosen = &b;
    }
  }
  // Without the set's time the file tells its step only by an older layout's step numbers: it
  // prints no step or increment lines, and a step of several increments prints each of them, so
  // the set's block cannot be told among several printed times. A file of one printed solution
  // and no mode is set 1's.
  bool numbered = false;
  for (const DatBlock& b : blocks) numbered = numbered || b.step != 0;
  if (!chosen && !timed && !numbered && times.size() > 1 && step >= 1) {
    std::cout << "CalculiX dat reader: set " << step << " has no time from the status file and "
              << path.toStdString() << " numbers no steps: its displacements cannot be told among the "
              << times.size() << " times printed" << std::endl;
    return false;
  }
  if (!chosen && !timed && !numbered && step == 1 && times.size() == 1 && modes.empty()) {
    for (const DatBlock& b : blocks)
      if (b.keyword == "displacements" && !b.modal && !loadedState && b.hasTime && sameTime(b.time, times[0])) {
        chosen = &b;
        break;
      }
  }
  // A file of one frequency step alone: set k is its mode k, with the mode's frequency.
  bool modal = false;
  if (!chosen && onlyModes && !modes.empty()) {
    bool oneStep = true;
    for (std::size_t i = 0; i < modes.size(); ++i) oneStep = oneStep && modes[i]->mode == i + 1;
    if (oneStep && step >= 1 && step <= modes.size()) {
      chosen = modes[step - 1];
      modal = true;
    }
  }
  if (!chosen) {
    std::cout << "CalculiX dat reader: no displacements for set " << step << " in "
              << path.toStdString() << std::endl;
    return false;
  }
  // The solver prints a node again with the same values where a node set names it twice, or
  // where two node sets hold it. Of a node that two lines give different values, one line is
  // another node's, and which one cannot be told: such a node holds no value.
  const auto sameLine = [](const DatBlock& a, std::size_t i, const DatBlock& b, std::size_t k) {
    using ReaderTools::sameValue;
    return sameValue(a.x[i], b.x[k]) && sameValue(a.y[i], b.y[k]) && sameValue(a.z[i], b.z[k]);
  };
  std::unordered_set<unsigned> conflicting;
  unsigned firstTwice = 0;
  const auto conflict = [&conflicting, &firstTwice](unsigned id) {
    if (conflicting.insert(id).second && conflicting.size() == 1) firstTwice = id;
  };
  // The displacements of the other node sets printed with the chosen block are the same
  // solution's; a node printed in two sets is taken once.
  DatBlock all = *chosen;
  const DatBlock* cutBlock = chosen->cut ? chosen : nullptr;
  std::size_t shortLines = chosen->partLines;
  std::size_t longLines = chosen->longLines;
  {
    std::unordered_map<unsigned, std::size_t> seen;  // node to its first line in `all`
    for (std::size_t i = 0; i < all.nodes.size(); ++i) seen.emplace(all.nodes[i], i);
    for (const DatBlock& b : blocks) {
      if (&b == chosen || b.keyword != "displacements" || b.printing != chosen->printing) continue;
      if (b.cut) cutBlock = &b;
      shortLines += b.partLines;
      longLines += b.longLines;
      for (std::size_t i = 0; i < b.nodes.size(); ++i) {
        const auto [at, fresh] = seen.emplace(b.nodes[i], all.nodes.size());
        if (!fresh) {
          if (b.nodes[i] != 0 && !sameLine(all, at->second, b, i)) conflict(b.nodes[i]);
          continue;
        }
        all.nodes.push_back(b.nodes[i]);
        all.x.push_back(b.x[i]);
        all.y.push_back(b.y[i]);
        all.z.push_back(b.z[i]);
      }
    }
    chosen = &all;
  }
  // The blocks of the set printed no line that could be read: the lines they hold say why.
  if (all.x.empty()) {
    std::cout << "CalculiX dat reader: no displacements for set " << step << " in " << path.toStdString();
    if (shortLines || longLines)
      std::cout << ": its " << shortLines + longLines
                << (shortLines + longLines > 1 ? " lines hold " : " line holds ")
                << (!longLines ? "fewer" : shortLines ? "more or fewer" : "more")
                << " than a node and its three values";
    else if (cutBlock)
      std::cout << ": the file ends before their first node";
    std::cout << std::endl;
    return false;
  }
  {
    std::unordered_map<unsigned, std::size_t> first;  // node to its first line
    for (std::size_t i = 0; i < all.nodes.size(); ++i) {
      const unsigned id = all.nodes[i];
      if (id == 0) continue;
      const auto [at, fresh] = first.emplace(id, i);
      if (!fresh && !sameLine(all, at->second, all, i)) conflict(id);
    }
    for (std::size_t i = 0; i < all.nodes.size(); ++i)
      if (conflicting.count(all.nodes[i])) all.x[i] = all.y[i] = all.z[i] = std::numeric_limits<double>::quiet_NaN();
    if (!conflicting.empty())
      std::cout << "CalculiX dat reader: the displacements of set " << step << " in " << path.toStdString()
                << " name " << conflicting.size() << " node" << (conflicting.size() > 1 ? "s" : "")
                << " in lines of different values (the first node " << firstTwice << "): their values are left out"
                << std::endl;
  }
  // Values by node number (node n at position n - 1, as the decks of this system number
  // them); nodes the block does not print are NaN. Node numbers far beyond the count of the
  // printed nodes (a mesh numbered from a large offset) would make such arrays huge: the values
  // then keep the order of the lines, each position with its node number.
  unsigned highest = 0;
  for (unsigned id : chosen->nodes) highest = std::max(highest, id);
  if (highest == 0) {
    std::cout << "CalculiX dat reader: node numbers of set " << step << " in " << path.toStdString()
              << " cannot be placed" << std::endl;
    return false;
  }
  std::vector<double> x, y, z;
  std::vector<unsigned> ids;
  if (highest <= 4 * chosen->nodes.size() + 1000000) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    x.assign(highest, nan);
    y.assign(highest, nan);
    z.assign(highest, nan);
    for (std::size_t i = 0; i < chosen->nodes.size(); ++i) {
      const unsigned id = chosen->nodes[i];
      if (id == 0) continue;
      x[id - 1] = chosen->x[i];
      y[id - 1] = chosen->y[i];
      z[id - 1] = chosen->z[i];
    }
    ids.resize(highest);
    for (unsigned i = 0; i < highest; ++i) ids[i] = i + 1;
  } else {
    for (std::size_t i = 0; i < chosen->nodes.size(); ++i) {
      if (chosen->nodes[i] == 0) continue;
      ids.push_back(chosen->nodes[i]);
      x.push_back(chosen->x[i]);
      y.push_back(chosen->y[i]);
      z.push_back(chosen->z[i]);
    }
  }
  if (shortLines)
    std::cout << "CalculiX dat reader: the displacements of set " << step << " in " << path.toStdString()
              << " hold " << shortLines << " line" << (shortLines > 1 ? "s" : "")
              << " of fewer than a node and its three values, left out" << std::endl;
  if (longLines)
    std::cout << "CalculiX dat reader: the displacements of set " << step << " in " << path.toStdString()
              << " hold " << longLines << " line" << (longLines > 1 ? "s" : "")
              << " of more than a node and its three values, left out" << std::endl;
  // A stopped run leaves the file cut inside a line: the displacements of the nodes printed
  // from there on are missing, and the set does not hold them.
  if (cutBlock)
    std::cout << "CalculiX dat reader: the displacements of set " << step << " in " << path.toStdString()
              << " are cut off by the end of the file "
              << (cutBlock->nodes.empty() ? std::string("before their first node")
                                          : "after node " + std::to_string(cutBlock->nodes.back()))
              << ": the nodes printed after it have no values" << std::endl;
  result->set_nodal_solution(step, "U", x, 1);
  result->set_nodal_solution(step, "V", y, 1);
  result->set_nodal_solution(step, "W", z, 1);
  result->set_node_ids(step, std::move(ids));
  if (modal) {
    if (chosen->hasModeValue) result->set_log_timefreq(step, chosen->modeValue);
    result->set_log_eigen(step, chosen->factorMode ? EIGEN_BUCKLING : EIGEN_FREQUENCY);
  } else if (!logged && chosen->hasTime) {
    result->set_log_timefreq(step, chosen->time);
  }
  return true;
}

bool CalculiXDatReader::readModeFrequencies(const QString& path, ResultObject* result) {
  if (!result || !pathExists(path)) return false;
  std::vector<DatBlock> blocks;
  std::vector<ModeTable> tables;
  if (!readBlocks(path, blocks, false, &tables)) return false;
  // Only a file of one frequency step alone numbers its sets by its modes.
  if (tables.size() != 1 || !tables.front().frequencies || tables.front().values.empty() || !tables.front().closed)
    return false;
  for (const DatBlock& b : blocks)
    if (!b.modal && b.keyword == "displacements") return false;
  unsigned expected = 1;
  for (const auto& [mode, frequency] : tables.front().values)
    if (mode != expected++ || !std::isfinite(frequency)) return false;
  for (const auto& [mode, frequency] : tables.front().values) {
    result->set_log_timefreq(mode, frequency);
    result->set_log_eigen(mode, EIGEN_FREQUENCY);
  }
  return true;
}

bool CalculiXDatReader::readStepModes(const QString& path, const std::vector<EigenStep>& steps, unsigned lastStep,
                                      ResultObject* result) {
  if (!result || steps.empty() || !pathExists(path)) return false;
  std::vector<DatBlock> blocks;
  std::vector<ModeTable> tables;
  if (!readBlocks(path, blocks, false, &tables)) return false;
  // One whole table per eigenvalue step, in the steps' order and of the step's kind, its modes
  // numbered from 1: anything else is not told apart and sets nothing.
  if (tables.size() != steps.size()) return false;
  for (std::size_t i = 0; i < steps.size(); ++i) {
    const ModeTable& t = tables[i];
    if (t.frequencies == steps[i].buckling || t.complex != steps[i].complex || t.values.empty() ||
        (t.frequencies && !t.closed))
      return false;
    if (steps[i].step == 0 || steps[i].step > lastStep) return false;
    unsigned expected = 1;
    for (const auto& [mode, value] : t.values)
      if (mode != expected++ || !std::isfinite(value)) return false;
  }
  // A step's first mode is the set of the step; its further modes follow the last step, in the
  // order of the steps, as the result file's sets are read.
  std::uint64_t further = lastStep;
  for (std::size_t i = 0; i < steps.size(); ++i)
    if (tables[i].values.size() > 1) further += tables[i].values.size() - 1;
  if (further > std::numeric_limits<unsigned>::max()) return false;
  unsigned next = lastStep + 1;
  for (std::size_t i = 0; i < steps.size(); ++i) {
    const EigenKind kind = steps[i].buckling ? EIGEN_BUCKLING : EIGEN_FREQUENCY;
    for (const auto& [mode, value] : tables[i].values) {
      const unsigned set = mode == 1 ? steps[i].step : next++;
      result->set_log_timefreq(set, value);
      result->set_log_eigen(set, kind);
    }
  }
  return true;
}

std::vector<CalculiXDatReader::EigenStep> CalculiXDatReader::stepsOfTables(const QString& path,
                                                                         const std::vector<unsigned>& others) const {
  std::vector<EigenStep> steps;
  if (!pathExists(path)) return steps;
  std::vector<DatBlock> blocks;
  std::vector<ModeTable> tables;
  if (!readBlocks(path, blocks, false, &tables)) return steps;
  if (others.empty())
    for (const DatBlock& b : blocks)
      if (b.keyword == "displacements" && !b.modal && !b.beforeFactors) return steps;
  const std::uint64_t count = std::uint64_t(tables.size()) + others.size();
  if (count > std::numeric_limits<unsigned>::max()) return steps;
  std::vector<bool> other(count + 1, false);
  for (unsigned s : others) {
    if (s == 0 || s > count || other[s]) return steps;
    other[s] = true;
  }
  std::size_t table = 0;
  for (unsigned s = 1; s <= count; ++s)
    if (!other[s]) {
      steps.push_back({s, !tables[table].frequencies, tables[table].complex});
      ++table;
    }
  return steps;
}

bool CalculiXDatReader::holdsModeTables(const QString& path) const {
  if (!pathExists(path)) return false;
  std::vector<DatBlock> blocks;
  std::vector<ModeTable> tables;
  if (!readBlocks(path, blocks, false, &tables)) return false;
  bool any = false;
  for (const ModeTable& t : tables) {
    if (t.values.empty()) continue;
    if (t.frequencies && !t.closed) return false;
    any = true;
  }
  return any;
}

void CalculiXDatReader::read_to_print(const QString& path) const {
  if (!pathExists(path)) return;
  std::vector<DatBlock> blocks;
  if (!readBlocks(path, blocks, true)) return;
  for (const DatBlock& b : blocks) {
    if (b.keyword != "displacements") continue;
    for (std::size_t i = 0; i < b.x.size(); ++i)
      std::cout << b.nodes[i] << " " << b.x[i] << " " << b.y[i] << " " << b.z[i] << "\n";
  }
  std::cout.flush();
}

bool CalculiXStaIO::read(const QString& path, ResultObject* result) {
  if (!pathExists(path)) {
    std::cout << "Warning: cannot find the log file." << std::endl;
    return false;
  }
  if (!result) return false;
  std::ifstream is;
  ReaderTools::openRegular(is, path.toUtf8().constData(), std::ios::binary);
  if (!is.good()) return false;
  // No line of a status file is longer than this: one that is (a tail of zeros without a line
  // end, as a crash leaves one) is taken no further, and the rest of it is passed over unheld.
  constexpr std::size_t kLongestRow = 1u << 20;
  std::string l1, l2;
  if (!ReaderTools::lineUpTo(is, l1, kLongestRow) || !ReaderTools::lineUpTo(is, l2, kLongestRow)) return false;
  if (l1 != "SUMMARY OF JOB INFORMATION") return false;
  const auto heads = parseToStringVector(l2, "  ");
  if (heads.size() < 7 || heads[0] != "STEP" || heads[4] != "TOT TIME" || heads[5] != "STEP TIME")
    return false;
  // The file is a status file: only now is the object's log emptied.
  result->clear_log();
  mStepEnds.clear();
  std::string line;
  bool tooLong = false;
  while (ReaderTools::logLine(is, line, &tooLong, kLongestRow)) {
    // ccx ends every line with a line end: a last line without one is where a stopped run cut
    // the file, and its last field, unless a blank follows it, is only the front of the one
    // written (0.100000E+0 of 0.100000E+01). The fields before it are whole. A line too long
    // for a row ends where it was taken, as a cut one.
    const bool cut = tooLong || is.eof();
    if (cut && !line.empty() && line.back() != ' ' && line.back() != '\t') {
      const auto blank = line.find_last_of(" \t");
      line.erase(blank == std::string::npos ? 0 : blank);
    }
    std::istringstream ls(line);
    ls.imbue(std::locale::classic());
    long long stepNo = 0, a = 0, c = 0;
    // The attempt of an increment that followed a cut-back carries a letter ("1U").
    std::string attempt, totalText;
    if (!(ls >> stepNo >> a >> attempt >> c >> totalText)) continue;
    if (attempt.empty() || !std::isdigit(static_cast<unsigned char>(attempt[0]))) continue;
    // The times are printed by Fortran: tiny ones as "0.100000-104".
    std::size_t used = 0;
    const double total = toReal(totalText, used);
    if (used != totalText.size() || !std::isfinite(total)) continue;
    if (stepNo < 0 || stepNo > 4294967295LL) continue;
    // The total time is what the result and data files carry for the step.
    result->set_log_timefreq(static_cast<unsigned>(stepNo), total);
    StepEnd& end = mStepEnds[static_cast<unsigned>(stepNo)];
    end.unconverged = attempt.find_first_not_of("0123456789") != std::string::npos;
    if (!end.unconverged && a > 0 && a <= 4294967295LL)
      end.lastConverged = std::max(end.lastConverged, static_cast<unsigned>(a));
    std::string stepText;
    end.stepTime = std::numeric_limits<double>::quiet_NaN();
    if (ls >> stepText) {
      const double t = toReal(stepText, used);
      if (used == stepText.size()) end.stepTime = t;
    }
  }
  return true;
}

}  // namespace kvRst
