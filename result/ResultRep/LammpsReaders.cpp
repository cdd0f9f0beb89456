#include "LammpsReaders.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <limits>
#include <map>
#include <numeric>
#include <sstream>

#include <QFileInfo>

#include "FEDisplayMesh.h"
#include "ReaderTools.h"
#include "ResultObject.h"
#include "ResultTools.h"
#include "SharedWork.h"

namespace kvRst {

namespace {

bool parseInt(const std::string& s, long long& v) {
  char* end = nullptr;
  v = std::strtoll(s.c_str(), &end, 10);
  return end != s.c_str();
}

/// A thermo or dump value, the whole token in the "C" notation ("inf" and "-nan" of a run gone
/// wrong included).
bool thermoValue(const std::string& token, double& v) { return ReaderTools::wholeNumber(token, v); }

/// Whether the tokens of a line name the columns of a thermo table: LAMMPS heads each column with
/// the name of its keyword, so a line that holds a number heads none, whatever words it holds
/// (a "fix print" line "Step 10: Temp 1.13" among the rows).
bool namesColumns(const std::vector<std::string>& tokens) {
  double v = 0.0;
  return std::none_of(tokens.begin(), tokens.end(), [&v](const std::string& t) { return thermoValue(t, v); });
}

bool wholeUnsigned(const std::string& token, unsigned long long& v) {
  const char* first = token.data();
  const char* last = first + token.size();
  if (first != last && *first == '+') ++first;
  const auto [end, ec] = std::from_chars(first, last, v);
  return first != last && ec == std::errc() && end == last;
}

/// Which columns of a dump's atom rows hold the id, the type and the position, and which the
/// per-atom results, by the names LAMMPS gives them in the "ITEM: ATOMS" line. A header that
/// does not name them is read by position: id, type, three coordinates, then the results.
struct AtomColumns {
  std::size_t id = 0;
  std::size_t type = 1;
  std::array<std::size_t, 3> position{2, 3, 4};
  /// The position is given as fractions of the box's edges ("xs" or "xsu").
  bool scaled = false;
  std::vector<std::size_t> others;
  /// Columns of words: "element" holds the element name that "dump_modify element" gives each
  /// type. They are no result.
  std::vector<std::size_t> words;
  bool isWords(std::size_t c) const { return std::find(words.begin(), words.end(), c) != words.end(); }
};

/// The box of a dump block: its lower corner and edge lengths, and the tilts of a triclinic box.
struct DumpBox {
  std::array<double, 3> lo{0, 0, 0};
  std::array<double, 3> edge{0, 0, 0};
  double xy = 0, xz = 0, yz = 0;
};

/// The box of the "ITEM: BOX BOUNDS" header and its three lines. A triclinic box ("xy xz yz" in
/// the header) gives the bounds of the tilted box's outline and the tilt on each line, from
/// which its own lower corner and edges follow.
bool readBox(const std::string& header, const std::vector<std::string>& lines, DumpBox& box) {
  if (header.rfind("ITEM: BOX BOUNDS", 0) != 0 || lines.size() != 3) return false;
  const bool tilted = header.find(" xy xz yz") != std::string::npos;
  std::array<std::array<double, 3>, 3> v{};
  for (std::size_t d = 0; d < 3; ++d) {
    std::istringstream ls(lines[d]);
    ls.imbue(std::locale::classic());
    std::string token;
    for (std::size_t j = 0; j < (tilted ? 3u : 2u); ++j)
      if (!(ls >> token) || !thermoValue(token, v[d][j]) || !std::isfinite(v[d][j])) return false;
  }
  if (tilted) {
    box.xy = v[0][2];
    box.xz = v[1][2];
    box.yz = v[2][2];
  }
  const double xMin = std::min({0.0, box.xy, box.xz, box.xy + box.xz});
  const double xMax = std::max({0.0, box.xy, box.xz, box.xy + box.xz});
  box.lo = {v[0][0] - xMin, v[1][0] - std::min(0.0, box.yz), v[2][0]};
  box.edge = {v[0][1] - xMax - box.lo[0], v[1][1] - std::max(0.0, box.yz) - box.lo[1], v[2][1] - box.lo[2]};
  return true;
}

AtomColumns atomColumns(const std::vector<std::string>& names) {
  AtomColumns roles;
  auto at = [&](const char* name) {
    return static_cast<std::size_t>(std::find(names.begin(), names.end(), name) - names.begin());
  };
  const std::size_t id = at("id"), type = at("type");
  if (id < names.size() && type < names.size()) {
    // Wrapped before unwrapped, unscaled before scaled, as LAMMPS offers them.
    for (const auto& triple : {std::array<const char*, 3>{"x", "y", "z"}, std::array<const char*, 3>{"xu", "yu", "zu"},
                               std::array<const char*, 3>{"xs", "ys", "zs"},
                               std::array<const char*, 3>{"xsu", "ysu", "zsu"}}) {
      const std::array<std::size_t, 3> p{at(triple[0]), at(triple[1]), at(triple[2])};
      if (p[0] < names.size() && p[1] < names.size() && p[2] < names.size()) {
        roles.id = id;
        roles.type = type;
        roles.position = p;
        roles.scaled = triple[0][1] == 's';
        break;
      }
    }
  }
  for (std::size_t c = 0; c < names.size(); ++c)
    if (c != roles.id && c != roles.type && std::find(roles.position.begin(), roles.position.end(), c) == roles.position.end())
      (names[c] == "element" ? roles.words : roles.others).push_back(c);
  return roles;
}

/// What a dump that holds a line or a value longer than any lmp writes (a tail of zeros that a
/// crash leaves without a line end) is refused for, without it being held whole.
constexpr const char* kOverlong = " characters, more than any that lmp writes";

/// The next line without its line end, a carriage return before it included: lmp run on
/// Windows ends its lines with both, as its log reader takes them too. A line longer than any
/// lmp writes ends the reading, said, with the stream bad.
bool dumpLine(std::istream& is, std::string& line) {
  if (!ReaderTools::lineUpTo(is, line, ReaderTools::kLongestLogLine)) return false;
  if (line.size() > ReaderTools::kLongestLogLine) {
    line.clear();
    is.setstate(std::ios::badbit);
    std::cout << "Error: a line of the LAMMPS dump holds more than " << ReaderTools::kLongestLogLine << kOverlong
              << std::endl;
    return false;
  }
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return true;
}

/// The compression that the first bytes of a file mark: lmp writes the dump of a file name
/// ending in ".gz", or of the "/gz" and "/zstd" dump styles, compressed. Empty for any other.
std::string compressionOf(const QString& path) {
  std::ifstream is;
  ReaderTools::openRegular(is, path.toUtf8().constData(), std::ios::binary);
  unsigned char head[4] = {0, 0, 0, 0};
  is.read(reinterpret_cast<char*>(head), sizeof head);
  const std::streamsize got = is.gcount();
  if (got >= 2 && head[0] == 0x1f && head[1] == 0x8b) return "gzip";
  if (got >= 4 && head[0] == 0x28 && head[1] == 0xb5 && head[2] == 0x2f && head[3] == 0xfd) return "zstd";
  return {};
}

/// A folder, or a file this process may not read, holds no blocks the scan could find: it is
/// refused as what it is, not as a dump without the block asked for.
bool refusedUnopened(const QString& path) {
  if (QFileInfo(path).isFile() && std::ifstream(path.toUtf8().constData(), std::ios::binary).good()) return false;
  std::cout << "Error: cannot open the LAMMPS dump " << path.toStdString() << std::endl;
  return true;
}

/// Says why a dump in which the scan found no block shows nothing (it could not be opened, it
/// is compressed, or it holds none), and whether the scan found none.
bool refusedWithoutBlocks(const QString& path, const std::vector<long long>& offsets) {
  if (!offsets.empty()) return false;
  if (refusedUnopened(path)) return true;
  const std::string compression = compressionOf(path);
  if (!compression.empty())
    std::cout << "Error: the LAMMPS dump " << path.toStdString() << " is compressed (" << compression
              << "), and compressed dumps are not read: uncompress it first" << std::endl;
  else
    std::cout << "Error: the LAMMPS dump " << path.toStdString()
              << " holds no time step block (no \"ITEM: TIMESTEP\" line)" << std::endl;
  return true;
}

std::string formatG(double v) {
  std::ostringstream os;
  os.imbue(std::locale::classic());
  os << v;
  return os.str();
}

}  // namespace

std::vector<long long> LammpsDumpReader::blockOffsets(const QString& path) {
  std::vector<long long> offsets, steps;
  blocks(path, offsets, steps);
  return offsets;
}

void LammpsDumpReader::blocks(const QString& path, std::vector<long long>& offsets, std::vector<long long>& steps) {
  offsets.clear();
  steps.clear();
  std::ifstream is;
  ReaderTools::openRegular(is, path.toUtf8().constData(), std::ios::binary);
  std::string line;
  long long pos = 0;
  bool stepNext = false;
  bool cut = false;
  while (ReaderTools::logLine(is, line, &cut)) {
    // A line longer than any of a block is passed over unheld; the next line starts where the
    // stream stands.
    const long long next = cut ? (is.eof() ? -1 : static_cast<long long>(is.tellg())) : pos + static_cast<long long>(line.size()) + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (stepNext) {
      long long step = 0;
      steps.back() = parseInt(line, step) ? step : kNoStep;
      stepNext = false;
    }
    if (line == "ITEM: TIMESTEP") {
      offsets.push_back(pos);
      steps.push_back(kNoStep);
      stepNext = true;
    }
    if (next < 0) break;
    pos = next;
  }
}

std::map<unsigned, std::size_t> LammpsDumpReader::framesOfLogRows(const std::vector<long long>& steps,
                                                                   const ResultObject& result) {
  std::map<unsigned, std::size_t> frames;
  std::vector<unsigned> numbers;
  result.getSetNumbers(numbers);
  std::size_t next = 0;         // the first frame no row has passed yet
  bool lastTaken = false;       // whether the row before took frame next - 1
  long long lastStep = kNoStep;
  // The frame that starts the run of the rows since the last reset of their steps: a frame of
  // a step lower than the one before it starts a run only the rows of a reset may enter.
  std::size_t runStart = std::numeric_limits<std::size_t>::max();
  for (unsigned n : numbers) {
    const ResultDataSet* set = result.getDataSetBySetNum(n);
    if (!set) continue;
    const auto found = set->get_log_values().find("Step");
    if (found == set->get_log_values().end()) continue;
    const double value = found->second;
    const long long step = std::isfinite(value) && std::fabs(value) < 9e18 ? static_cast<long long>(value) : kNoStep;
    // A run that goes on where the one before stopped repeats that step in the log, while the
    // dump holds its frame once: both rows show it.
    if (lastTaken && step == lastStep && step != kNoStep) {
      frames[n] = next - 1;
      continue;
    }
    // A row of a lower step than the one before starts a run whose steps were reset: what is
    // left of the frames of the run before is passed over, up to the first frame of a lower step
    // than the one before it (where the dump has one).
    if (step != kNoStep && lastStep != kNoStep && step < lastStep) {
      std::size_t r = next;
      while (r < steps.size() && !(r > 0 && steps[r] < steps[r - 1])) ++r;
      if (r < steps.size()) next = runStart = r;
    }
    // Frames written between two rows (a dump more frequent than the thermo output) are passed
    // over, within one ascending stretch of steps. They are passed over for good, whether or
    // not the row has a frame of its own: the later rows of its run are of later steps.
    std::size_t k = next;
    while (k < steps.size() && steps[k] != kNoStep && steps[k] < step &&
           (k == 0 || k == runStart || steps[k] > steps[k - 1]))
      ++k;
    lastStep = step;
    lastTaken = k < steps.size() && steps[k] == step && step != kNoStep;
    if (lastTaken) frames[n] = k++;
    next = k;
  }
  return frames;
}

bool LammpsDumpReader::read(const QString& path, unsigned step, ResultObject* result) {
  if (!pathExists(path) || !result || refusedUnopened(path)) return false;
  std::vector<long long> offsets, steps;
  blocks(path, offsets, steps);
  if (refusedWithoutBlocks(path, offsets)) return false;
  // Where the object holds the thermo rows of the run, set n is the row n of the log: the frame
  // read into it is the one of that row's step. Without them the frames are the sets in order.
  std::size_t block = step;
  if (hasLogSteps(*result)) {
    const auto frames = framesOfLogRows(steps, *result);
    const auto found = frames.find(step);
    if (found == frames.end()) {
      std::cout << "Error: the LAMMPS dump " << path.toStdString() << " has no frame of the step of log row "
                << step << std::endl;
      return false;
    }
    block = found->second;
  }
  return readBlock(path, offsets, steps, block, step, result);
}

bool LammpsDumpReader::readBlock(const QString& path, const std::vector<long long>& offsets,
                                 const std::vector<long long>& steps, std::size_t block, unsigned set,
                                 ResultObject* result) {
  if (block >= offsets.size()) {
    std::cout << "Error: the LAMMPS dump " << path.toStdString() << " has no time step block "
              << set << std::endl;
    return false;
  }
  std::ifstream is;
  ReaderTools::openRegular(is, path.toUtf8().constData(), std::ios::binary);
  is.seekg(offsets[block]);
  std::string line;
  dumpLine(is, line);
  const long long size = fileSize(path);
  if (read_TimeStepBlock(is, result, set, size - static_cast<long long>(is.tellg()))) return true;
  std::cout << "Error: cannot read time step block " << block + 1 << " (step "
            << (steps[block] == kNoStep ? std::string("not given") : std::to_string(steps[block]))
            << ") of the LAMMPS dump " << path.toStdString() << std::endl;
  return false;
}

bool LammpsDumpReader::hasLogSteps(const ResultObject& result) {
  std::vector<unsigned> numbers;
  result.getSetNumbers(numbers);
  for (unsigned n : numbers)
    if (const ResultDataSet* set = result.getDataSetBySetNum(n))
      if (set->get_log_values().count("Step")) return true;
  return false;
}

bool LammpsDumpReader::readAll(const QString& path, ResultObject* result) {
  if (!pathExists(path) || !result) return false;
  // The file is scanned for its blocks once: a frame read as read() reads one would scan the
  // whole dump again for each of them. Reading a frame changes no log row, so the frames of the
  // rows are those read() would find for each.
  std::vector<long long> offsets, steps;
  blocks(path, offsets, steps);
  if (refusedWithoutBlocks(path, offsets)) return false;
  bool any = false;
  if (hasLogSteps(*result)) {
    for (const auto& [set, block] : framesOfLogRows(steps, *result))
      any = readBlock(path, offsets, steps, block, set, result) || any;
    return any;
  }
  for (unsigned k = 0; k < offsets.size(); ++k) any = readBlock(path, offsets, steps, k, k, result) || any;
  return any;
}

bool LammpsDumpReader::read_TimeStepBlock(std::istream& is, ResultObject* result, unsigned set,
                                          long long bytesLeft) {
  if (!result) return false;
  std::string line;
  if (!dumpLine(is, line)) return false;  // the time step
  const std::string step = line;
  if (!dumpLine(is, line) || line.find("NUMBER") == std::string::npos) return false;
  long long n = 0;
  if (!dumpLine(is, line) || !parseInt(line, n) || n < 0) return false;
  if (n == 0) {
    // lmp writes such blocks for a box without atoms (or that lost them all): nothing to show.
    std::cout << "Error: the LAMMPS dump block of step " << step << " holds no atoms" << std::endl;
    return false;
  }
  std::string boxHeader;
  if (!dumpLine(is, boxHeader)) return false;
  std::vector<std::string> boxLines;
  while (dumpLine(is, line)) {
    if (line.rfind("ITEM:", 0) == 0) break;
    boxLines.push_back(line);
  }
  if (!is) return false;
  const auto tokens = parseToStringVector(line, " ");
  if (tokens.size() <= 6 || tokens[0] != "ITEM:" || tokens[1] != "ATOMS") return false;
  const std::size_t W = tokens.size() - 4;
  const AtomColumns roles = atomColumns(std::vector<std::string>(tokens.begin() + 2, tokens.end()));
  // Every atom row holds W + 2 numbers of at least two bytes each (divided, so that no
  // product of a huge count wraps around); without the file's size nothing is sized from it.
  const unsigned long long rowBytes = 2ULL * (W + 2);
  if (bytesLeft < 0 || static_cast<unsigned long long>(n) > static_cast<unsigned long long>(bytesLeft) / rowBytes) {
    std::cout << "Error: a LAMMPS dump block declares " << n << " atoms, more than the file holds"
              << std::endl;
    return false;
  }
  const std::size_t N = static_cast<std::size_t>(n);
  std::vector<unsigned long long> ids(N);
  std::vector<unsigned long long> types(N);
  std::vector<std::vector<double>> columns(W + 2, std::vector<double>(N));
  // Each value is a whole token in the "C" notation: lmp prints the NaN and infinities of
  // atoms gone wrong as "-nan" or "inf", which stream extraction refuses. The id and the type
  // are whole unsigned integers.
  std::string token;
  const std::string block = "Error: the LAMMPS dump block of step " + step;
  for (std::size_t i = 0; i < N; ++i) {
    for (std::size_t c = 0; c < W + 2; ++c) {
      if (!(is >> std::setw(static_cast<int>(ReaderTools::kLongestLogLine + 1)) >> token)) {
        std::cout << block << " ends inside atom row " << i + 1 << " of " << N << std::endl;
        return false;
      }
      if (token.size() > ReaderTools::kLongestLogLine) {
        std::cout << block << " holds a value in column " << tokens[c + 2] << " of atom row " << i + 1
                  << " of more than " << ReaderTools::kLongestLogLine << kOverlong << std::endl;
        return false;
      }
      if (roles.isWords(c)) continue;
      const bool whole = c == roles.id || c == roles.type;
      if (whole ? !wholeUnsigned(token, c == roles.id ? ids[i] : types[i]) : !thermoValue(token, columns[c][i])) {
        std::cout << block << " holds \"" << token << "\" in column " << tokens[c + 2] << " of atom row " << i + 1
                  << (whole ? ", no whole number" : ", no number") << std::endl;
        return false;
      }
    }
  }
  // LAMMPS ends every line with a line end: a last number that runs into the end of the file
  // is where a stopped run cut the dump, and only the front of the number written.
  if (is.eof()) {
    std::cout << "Error: a LAMMPS dump block is cut off inside its last atom" << std::endl;
    return false;
  }
  // The count and the header tell where the block's rows end: its last row ends there, and
  // what follows is the next block's first "ITEM:" line or the end of the file. More is damage
  // (an atom count that lost a digit, a row that lost a value, so that the values of every row
  // after it moved by one column): read as it stands, atoms would be lost or take other atoms'
  // values.
  std::string rest;
  ReaderTools::logLine(is, rest);
  if (rest.find_first_not_of(" \t\r") != std::string::npos) {
    std::cout << block << " holds more values in atom row " << N << " (of " << N << ") than the " << W + 2
              << " columns of its header: its rows do not match the header" << std::endl;
    return false;
  }
  while (ReaderTools::logLine(is, rest)) {
    if (rest.find_first_not_of(" \t\r") == std::string::npos) continue;
    if (rest.rfind("ITEM:", 0) == 0) break;
    std::cout << block << " holds more lines of atoms than the " << N << " of its atom count" << std::endl;
    return false;
  }
  // Atoms by ascending id: lost or deleted atoms leave gaps in the ids, not empty slots.
  std::vector<std::size_t> order(N);
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return ids[a] < ids[b]; });
  std::vector<double> xs(N), ys(N), zs(N), type(N);
  std::vector<std::vector<double>> sorted(roles.others.size(), std::vector<double>(N));
  Viraz::forEachShared(N, 1 << 14, [&](std::size_t k) {
    const std::size_t i = order[k];
    xs[k] = columns[roles.position[0]][i];
    ys[k] = columns[roles.position[1]][i];
    zs[k] = columns[roles.position[2]][i];
    type[k] = static_cast<double>(types[i]);
    for (std::size_t c = 0; c < roles.others.size(); ++c) sorted[c][k] = columns[roles.others[c]][i];
  });
  if (roles.scaled) {
    // Fractions of a box whose bounds do not read are no positions.
    DumpBox box;
    if (!readBox(boxHeader, boxLines, box)) {
      std::cout << block << " gives its positions as fractions of a box whose bounds do not read" << std::endl;
      return false;
    }
    for (std::size_t k = 0; k < N; ++k) {
      const double a = xs[k], b = ys[k], c = zs[k];
      xs[k] = box.lo[0] + a * box.edge[0] + b * box.xy + c * box.xz;
      ys[k] = box.lo[1] + b * box.edge[1] + c * box.yz;
      zs[k] = box.lo[2] + c * box.edge[2];
    }
  }
  // An atom at no finite point has no place to be shown (lmp writes "-nan" for the atoms of a
  // run gone wrong): the frame is refused naming the first such atom, in the order of the file.
  // Its other values may be whatever lmp wrote.
  std::vector<std::size_t> slot(N);
  for (std::size_t k = 0; k < N; ++k) slot[order[k]] = k;
  for (std::size_t i = 0; i < N; ++i) {
    const std::size_t k = slot[i];
    const double p[3] = {xs[k], ys[k], zs[k]};
    for (std::size_t d = 0; d < 3; ++d)
      if (!std::isfinite(p[d])) {
        std::cout << block << " places atom " << ids[i] << " (atom row " << i + 1 << " of " << N
                  << ") at no finite point (" << "xyz"[d] << " = " << formatG(p[d]) << ", column "
                  << tokens[roles.position[d] + 2] << ")" << std::endl;
        return false;
      }
  }
  auto* mesh = new kvMsh::FEDisplayMesh();
  mesh->addNodesByXYZ(xs, ys, zs);
  result->set_result_mesh(set, mesh);
  result->set_nodal_solution(set, "lmp_type", type, 1);
  for (std::size_t c = 0; c < roles.others.size(); ++c)
    result->set_nodal_solution(set, tokens[roles.others[c] + 2], sorted[c], 1);
  std::vector<double> idValues(N);
  for (std::size_t k = 0; k < N; ++k) idValues[k] = static_cast<double>(ids[order[k]]);
  result->set_nodal_solution(set, "lmp_id", idValues, 1);
  return true;
}

bool LammpsDumpReader::print_to_file(const QString& outPath, ResultObject* result) {
  if (!result) return false;
  // A listing never replaces a file: what is there may be anything the user keeps.
  if (pathExists(outPath)) {
    std::cout << "Error: the listing " << outPath.toStdString()
              << " is not written: a file of that name exists, and a listing does not replace it" << std::endl;
    return false;
  }
  std::ostringstream os;
  std::vector<unsigned> numbers;
  result->getSetNumbers(numbers);
  for (unsigned n : numbers) {
    ResultDataSet* s = result->getDataSetBySetNum(n);
    if (!s) continue;
    os << "Set Number: " << n << "\n";
    std::vector<std::string> names;
    s->get_names_from_rst(names);
    for (const auto& name : names) {
      os << "Result name: " << name << "\n";
      const ResultDataEntry* e = s->getEntry(name);
      for (std::uint64_t i = 0; i < e->getSize(); ++i) {
        os << formatG(e->data()[i]) << " ";
        if ((i + 1) % 10 == 0) os << "\n";
      }
      os << "\n";
    }
  }
  std::string reason;
  if (ResultTools::saveText(outPath, os.str(), &reason)) return true;
  std::cout << "Error: cannot write the listing " << outPath.toStdString() << " (" << reason << ")" << std::endl;
  return false;
}

bool LammpsDumpReader::read_to_file(const QString& path, ResultObject* result, const QString& outPath) {
  // A dump of which no frame reads has nothing to list: no listing is written.
  return readAll(path, result) && print_to_file(outPath, result);
}

bool LammpsLogIO::read(const QString& path, ResultObject* result, std::string* why) {
  const auto refuse = [why](const char* reason) {
    if (why) *why = reason;
    return false;
  };
  if (!pathExists(path)) {
    std::cout << "Warning: cannot find the Lammps log file." << std::endl;
    return refuse("there is no such file");
  }
  if (!result) return false;
  std::ifstream is;
  ReaderTools::openRegular(is, path.toUtf8().constData(), std::ios::binary);
  if (!is.good()) {
    std::cout << "Error: cannot open the LAMMPS log " << path.toStdString() << std::endl;
    return refuse("it cannot be opened");
  }
  auto isHeader = [this](const std::string& l) {
    if (l.find("Step") == std::string::npos) return false;
    for (const char* w : {"Temp", "E_pair", "E_mol", "TotEng", "Atoms", "KinEng", "Volume"})
      if (l.find(w) != std::string::npos) return namesColumns(parseToStringVector(l, " "));
    return false;
  };
  std::string line;
  bool found = false;
  unsigned long long lineNo = 0;
  while (ReaderTools::logLine(is, line)) {
    ++lineNo;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (isHeader(line)) {
      found = true;
      break;
    }
  }
  if (!found) {
    std::cout << "Error: cannot find the step information from the log file." << std::endl;
    return refuse("it holds no thermo table: no line names a \"Step\" column with a thermo quantity");
  }
  // The file holds a table: only now is the object's log replaced.
  result->clear_log();
  std::vector<std::string> columns = parseToStringVector(line, " ");
  unsigned row = 0;
  // The step (or first value) of each row that logs the simulated time, and whether a row did not.
  std::vector<std::pair<unsigned, double>> timed;
  bool untimed = false;
  // A table lasts from its header to the "Loop time" line that ends its run: the numbers that
  // LAMMPS prints after it (a minimisation's initial and final energies) are no thermo row.
  bool inTable = true;
  // The first row holding a value that is not finite: the run went wrong there. Its rows are
  // kept as LAMMPS wrote them, so that every row keeps its set and the frames their pairing.
  std::string unstable;
  while (ReaderTools::logLine(is, line)) {
    ++lineNo;
    // LAMMPS ends every line with a line end: a last line without one is where a stopped run
    // cut the log, and its last number is only the front of the one written.
    const bool cut = is.eof();
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.rfind("WARNING:", 0) == 0 || line.rfind("ITEM:", 0) == 0) continue;
    const auto tokens = parseToStringVector(line, " ");
    if (line.find("Step") != std::string::npos && tokens.size() >= 2 && namesColumns(tokens)) {
      columns = tokens;
      inTable = true;
      continue;
    }
    if (line.rfind("Loop time of ", 0) == 0) inTable = false;
    // LAMMPS prints each row on a line of its own: a line of another width is no row (the
    // numbers that a "fix print" writes between the rows, the front of a row cut off).
    if (!inTable || tokens.size() != columns.size()) continue;
    std::vector<double> values(tokens.size());
    bool numeric = true;
    for (std::size_t j = 0; j < tokens.size() && numeric; ++j) numeric = thermoValue(tokens[j], values[j]);
    if (!numeric) continue;
    if (cut) {
      std::cout << "Warning: the last row of the LAMMPS log " << path.toStdString()
                << " is cut off (it has no line end); it is not read." << std::endl;
      break;
    }
    std::map<std::string, double> log;
    for (std::size_t j = 0; j < columns.size(); ++j) log[columns[j]] = values[j];
    for (std::size_t j = 0; j < values.size() && unstable.empty(); ++j)
      if (!std::isfinite(values[j])) {
        const auto stepColumn = std::find(columns.begin(), columns.end(), "Step");
        unstable = "from step " + tokens[stepColumn != columns.end() ? stepColumn - columns.begin() : 0] + " (line " +
                   std::to_string(lineNo) + ": " + columns[j] + " is " + tokens[j] + ")";
      }
    // A table with LAMMPS's "time" column gives each row's simulated time (over every change of
    // the time step and every reset of the step count); without it the row's step stands,
    // wherever its column stands, and without that its first value.
    const auto elapsed = log.find("Time"), step = log.find("Step");
    const double count = step != log.end() ? step->second : values[0];
    if (elapsed != log.end()) timed.emplace_back(row, count);
    else untimed = true;
    result->set_log_value(row, elapsed != log.end() ? elapsed->second : count, log);
    ++row;
  }
  // Where a table of the log has no "time" column, its rows know only their steps: every row
  // then stands at its step, so that the times of the sets are of one kind.
  if (untimed)
    for (const auto& [n, count] : timed) result->set_log_timefreq(n, count);
  if (!unstable.empty())
    std::cout << "Warning: the thermo values of the LAMMPS log " << path.toStdString() << " are not finite "
              << unstable << "; its rows are read as LAMMPS wrote them." << std::endl;
  return true;
}

bool LammpsLogIO::write(const std::string& path, ResultObject* result, std::string* reason) {
  if (!result) return false;
  std::ostringstream os;
  std::vector<unsigned> numbers;
  result->getSetNumbers(numbers);
  std::vector<std::string> names;
  bool first = true;
  for (unsigned n : numbers) {
    ResultDataSet* s = result->getDataSetBySetNum(n);
    if (!s) continue;
    if (first) {
      s->get_names_from_log_value(names);
      for (const auto& name : names) os << name << " ";
      os << "\n";
      first = false;
    }
    for (const auto& name : names) os << formatG(s->get_log_value(name)) << " ";
    os << "\n";
  }
  return ResultTools::saveText(QString::fromStdString(path), os.str(), reason);
}

}  // namespace kvRst
