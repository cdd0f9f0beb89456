#include "CalculiXFrdReader.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <limits>
#include <map>
#include <set>
#include <sstream>
#include <unordered_map>
#include <unordered_set>

#include "CalculiXDatReader.h"
#include "ReaderTools.h"
#include "ResultObject.h"

namespace kvRst {

namespace {

constexpr std::size_t kMaxLine = 1 << 20;
// Components of one block: the widest the solver writes has a few dozen. Every value of a
// block's later records goes to its shortest channel, so a first record of a hostile file with
// many thousands of values would make the reading quadratic.
constexpr std::size_t kMaxChannels = 256;

void report(const std::string& text) {
  std::cout << "CalculiX frd reader: " << text << std::endl;
}

std::string trimRight(const std::string& s) {
  auto end = s.find_last_not_of(" \t\r\n");
  return end == std::string::npos ? std::string() : s.substr(0, end + 1);
}

std::vector<std::string> fields(const std::string& s) {
  std::istringstream is(s);
  std::vector<std::string> out;
  std::string f;
  while (is >> f) out.push_back(f);
  return out;
}

bool endsWith(const std::string& s, const char* tail) {
  const std::string t(tail);
  return s.size() >= t.size() && s.compare(s.size() - t.size(), t.size(), t) == 0;
}

unsigned leadingUnsigned(const std::string& s) {
  unsigned long long v = 0;
  std::size_t i = 0;
  while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) {
    v = v * 10 + static_cast<unsigned>(s[i] - '0');
    if (v > 4294967295ULL) return 0;
    ++i;
  }
  return static_cast<unsigned>(v);
}

long leadingSigned(const std::string& s) {
  char* end = nullptr;
  const long v = std::strtol(s.c_str(), &end, 10);
  return end == s.c_str() ? 0 : v;
}

/// One number of the record syntax at `pos`; fixed-width fields that run together
/// (1.23456E+012.00000E+00) leave the last exponent digit to the next number.
bool nextNumber(const std::string& s, std::size_t& pos, double& out) {
  std::size_t i = pos;
  while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
  const std::size_t start = i;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
  const std::size_t digits = i;
  // The solver prints a value that is not a number, or beyond its single precision, as
  // "NAN" or "INF" (with a sign).
  if (s.size() - i >= 3 && (i + 3 == s.size() || !std::isalnum(static_cast<unsigned char>(s[i + 3])))) {
    std::string word = s.substr(i, 3);
    for (char& c : word) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (word == "NAN" || word == "INF") {
      out = word == "NAN" ? std::numeric_limits<double>::quiet_NaN()
                          : (s[start] == '-' ? -HUGE_VAL : HUGE_VAL);
      pos = i + 3;
      return true;
    }
  }
  while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) ++i;
  if (i == digits) return false;
  if (i < s.size() && s[i] == '.') {
    std::size_t j = i + 1;
    while (j < s.size() && std::isdigit(static_cast<unsigned char>(s[j]))) ++j;
    if (j == i + 1) return false;
    i = j;
  }
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    std::size_t j = i + 1;
    if (j < s.size() && (s[j] == '+' || s[j] == '-')) ++j;
    const std::size_t ed = j;
    while (j < s.size() && std::isdigit(static_cast<unsigned char>(s[j]))) ++j;
    if (j > ed) {
      if (j < s.size() && s[j] == '.' && j - ed >= 2) --j;
      else if (j < s.size() && s[j] == '.') j = i;  // the only digit belongs to the next number
      i = j;
    }
  }
  out = ReaderTools::strtodC(s.substr(start, i - start).c_str(), nullptr);
  pos = i;
  return true;
}

/// Columns that hold one real number (with a point or an exponent) and nothing else but blanks.
bool columnReal(const std::string& columns, double& out) {
  const auto first = columns.find_first_not_of(' ');
  if (first == std::string::npos || columns.find_first_of(".eE") == std::string::npos) return false;
  const std::string text = columns.substr(first, columns.find_last_not_of(' ') + 1 - first);
  char* end = nullptr;
  const double v = ReaderTools::strtodC(text.c_str(), &end);
  if (end == text.c_str() || *end) return false;
  out = v;
  return true;
}

/// A block's name as it is selected: upper-cased, at most 12 characters.
std::string upperName(const std::string& field) {
  std::string n = field.substr(0, 12);
  for (char& c : n) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return n;
}

struct Block {
  std::string name;
  double time = 0.0;
  bool byHeader = false;
  std::vector<unsigned> nodes;
  std::vector<std::vector<double>> channels;
  bool tooWide = false;  // the first record held more than kMaxChannels values
  unsigned declared = 0;  // the nodes that its set's header announces, 0 when it tells none
  // A file without its end line (a run stopped while writing it) ended inside this block, or
  // right after it.
  bool cut = false, endsFile = false;
  std::size_t records = 0;  // of a cut block: the records that it holds in the file
};

void appendValues(Block& b, const std::string& line, std::size_t pos, bool recordOpens) {
  double v;
  if (b.tooWide) return;
  while (nextNumber(line, pos, v)) {
    if (recordOpens) {
      // The first record of a block opens one channel per value.
      if (b.channels.size() >= kMaxChannels) {
        b.tooWide = true;
        return;
      }
      b.channels.push_back({v});
      continue;
    }
    if (b.channels.empty()) return;
    std::size_t best = 0;
    for (std::size_t k = 1; k < b.channels.size(); ++k)
      if (b.channels[k].size() < b.channels[best].size()) best = k;
    b.channels[best].push_back(v);
  }
}

// ---- Shells and beams -------------------------------------------------------------------
// ccx solves shell and beam elements as solids: each node of such an element becomes nodes
// of its own on the faces of the solid (a shell's at -t/2 and +t/2 along its normal, and a
// quadratic shell's corners one more at mid-thickness; a beam's on the corners, and for a
// quadratic beam the edges, of its section), numbered after the mesh's highest node. Only these
// expanded nodes carry the stresses at the surfaces: what ccx writes on the mesh's own nodes
// (OUTPUT=2D) is the mean through the thickness, zero in bending. The deck therefore asks for
// the expanded nodes, and the reading folds them back onto the mesh's nodes: the displacement of
// a mesh node is the mean of its expanded nodes (of a beam's, those on the section's corners:
// the motion of the mid-surface or the beam's axis, as ccx gives it for the node itself; a
// quadratic shell's corner, whose value varies through the thickness as a parabola, takes
// Simpson's mean of its faces and its mid-thickness node, weighted 1, 4 and 1, as ccx does), a
// force the sum, and the stresses, strains and energy are those of the one expanded node where
// the von Mises stress is largest: the more stressed surface of a shell, or the most stressed
// corner of a beam's section, so that the governing stress is shown.
// ccx tells the expansion in the job's ".12d" file: per element, its nodes and the solid's.
// Plane elements beside them are expanded too (into a layer of solids, as shells are) and are
// folded back in the same way.

/// Which expanded nodes belong to which mesh node.
struct Expansion {
  std::unordered_map<unsigned, unsigned> origin;  // expanded node to its mesh node
  std::unordered_set<unsigned> offCorner;         // on a side of a beam's section
  std::unordered_set<unsigned> midThickness;      // a quadratic shell's corner at mid-thickness
};

/// The node of the shell, beam or truss element (1 its first) of each node of the solid that ccx
/// makes of it, in ccx's order of the solid's nodes; negative on a side of a beam's section.
const std::vector<int>* expandedPlaces(char family, std::size_t nodes, std::size_t solidNodes) {
  static const std::vector<int> s3 = {1, 2, 3, 1, 2, 3};
  static const std::vector<int> s4 = {1, 2, 3, 4, 1, 2, 3, 4};
  static const std::vector<int> s6 = {1, 2, 3, 1, 2, 3, 4, 5, 6, 4, 5, 6, 1, 2, 3};
  static const std::vector<int> s8 = {1, 2, 3, 4, 1, 2, 3, 4, 5, 6, 7, 8, 5, 6, 7, 8, 1, 2, 3, 4};
  static const std::vector<int> b31 = {1, 2, 2, 1, 1, 2, 2, 1};
  static const std::vector<int> b32 = {1, 3,  3, 1,  1, 3,  3,  1,  2,  -3,
                                       2, -1, 2, -3, 2, -1, -1, -3, -3, -1};
  const std::vector<int>* places = nullptr;
  if (family == 'S' || family == 'M')  // membranes expand as shells do
    places = nodes == 3 ? &s3 : nodes == 4 ? &s4 : nodes == 6 ? &s6 : nodes == 8 ? &s8 : nullptr;
  if (family == 'B' || family == 'T')
    places = nodes == 2 ? &b31 : nodes == 3 ? &b32 : nullptr;  // trusses as beams
  return places && places->size() == solidNodes ? places : nullptr;
}

/// The first of the solid's nodes that lie at mid-thickness, on the corners of a quadratic
/// shell (the last three of its wedge, the last four of its brick); none for other elements.
std::size_t firstMidThickness(char family, std::size_t nodes) {
  if ((family == 'S' || family == 'M') && nodes == 6) return 12;
  if ((family == 'S' || family == 'M') && nodes == 8) return 16;
  return std::numeric_limits<std::size_t>::max();
}

/// The elements of a result file's element block: number to node numbers.
std::unordered_map<unsigned, std::vector<unsigned>> frdElements(const std::string& file) {
  std::unordered_map<unsigned, std::vector<unsigned>> elements;
  std::ifstream is;
  ReaderTools::openRegular(is, file, std::ios::binary);
  bool in = false;
  std::vector<unsigned>* element = nullptr;
  std::string raw;
  while (ReaderTools::lineUpTo(is, raw, kMaxLine)) {
    if (raw.size() > kMaxLine) break;
    const std::string line = trimRight(raw);
    if (line.compare(0, 6, "    3C") == 0) {
      in = true;
      continue;
    }
    if (line.compare(0, 6, "  100C") == 0 || line.compare(0, 6, "    1P") == 0)
      break;  // the results
    if (!in) continue;
    if (line.compare(0, 3, " -3") == 0) break;
    const std::vector<std::string> f = fields(line.size() > 3 ? line.substr(3) : std::string());
    if (line.compare(0, 3, " -1") == 0 && !f.empty()) {
      element = &elements[leadingUnsigned(f[0])];
      element->clear();
    } else if (line.compare(0, 3, " -2") == 0 && element) {
      for (const std::string& n : f) element->push_back(leadingUnsigned(n));
    }
  }
  return elements;
}

/// The expansion that ccx wrote beside the result file, for the elements whose solids the
/// result file holds (not for a file written on the mesh's own nodes, nor from a ".12d" file
/// left by another run). Empty when there is none.
Expansion expansionOf(const std::string& frdFile) {
  Expansion expansion;
  std::filesystem::path path = std::filesystem::u8path(frdFile);
  path.replace_extension(".12d");
  std::ifstream is;
  ReaderTools::openRegular(is, path, std::ios::binary);
  if (!is.good()) return expansion;
  const auto elements = frdElements(frdFile);
  std::string raw, label;
  unsigned id = 0;
  std::vector<unsigned> own, solid;
  enum { Other, Own, Solid } state = Other;
  auto take = [&]() {
    solid.erase(std::remove(solid.begin(), solid.end(), 0u), solid.end());  // incompatible modes
    std::string upper = label.substr(0, 3);
    for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    // Plane stress, plane strain and axisymmetric elements expand as shells do, when a shell or
    // beam of the model has the file written on its expanded nodes.
    const bool plane = upper == "CPS" || upper == "CPE" || upper == "CAX";
    const char family = plane ? 'S' : upper.empty() ? ' ' : upper[0];
    const std::vector<int>* places = expandedPlaces(family, own.size(), solid.size());
    auto written = elements.find(id);
    if (!places || written == elements.end()) return;
    std::vector<unsigned> a = written->second, b = solid;
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    if (a != b) return;
    for (std::size_t k = 0; k < solid.size(); ++k) {
      const int place = (*places)[k];
      const unsigned node = own[static_cast<std::size_t>(std::abs(place) - 1)];
      if (solid[k] == node) continue;
      expansion.origin.emplace(solid[k], node);
      if (place < 0) expansion.offCorner.insert(solid[k]);
      if (k >= firstMidThickness(family, own.size())) expansion.midThickness.insert(solid[k]);
    }
  };
  while (ReaderTools::lineUpTo(is, raw, kMaxLine)) {
    if (raw.size() > kMaxLine) break;
    const std::string line = trimRight(raw);
    const std::vector<std::string> f = fields(line);
    if (f.size() >= 2 && f[0] == "ELEMENT" && line.find("with nodes") != std::string::npos) {
      if (state == Solid) take();
      const auto open = line.find('"'), close = line.find('"', open + 1);
      label = open == std::string::npos || close == std::string::npos
                  ? ""
                  : line.substr(open + 1, close - open - 1);
      id = leadingUnsigned(f[1]);
      own.clear();
      solid.clear();
      state = Own;
    } else if (state != Other && line.find("is expanded into") != std::string::npos) {
      state = Solid;
    } else if (state != Other && !f.empty() &&
               std::all_of(f.begin(), f.end(), [](const std::string& s) {
                 return s.find_first_not_of("0123456789") == std::string::npos;
               })) {
      for (const std::string& n : f) (state == Own ? own : solid).push_back(leadingUnsigned(n));
    } else {
      if (state == Solid) take();
      state = Other;
    }
  }
  if (state == Solid) take();
  return expansion;
}

double vonMises(const std::vector<std::vector<double>>& c, std::size_t r) {
  const double s0 = c[0][r], s1 = c[1][r], s2 = c[2][r], s3 = c[3][r], s4 = c[4][r], s5 = c[5][r];
  return std::sqrt(0.5 * ((s0 - s1) * (s0 - s1) + (s1 - s2) * (s1 - s2) + (s2 - s0) * (s2 - s0)) +
                   3.0 * (s3 * s3 + s4 * s4 + s5 * s5));
}

/// Folds the blocks of expanded nodes onto the mesh's nodes (see above) and the node block's
/// ids with them.
void foldExpandedNodes(const Expansion& expansion, std::vector<unsigned>& nodeIds,
                       std::map<std::string, Block>& blocks) {
  const std::unordered_map<unsigned, unsigned>& origin = expansion.origin;
  if (origin.empty()) return;
  auto target = [&](unsigned node) {
    auto it = origin.find(node);
    return it == origin.end() ? node : it->second;
  };
  // By ascending id, as ccx writes the mesh's own nodes.
  for (unsigned& node : nodeIds) node = target(node);
  std::sort(nodeIds.begin(), nodeIds.end());
  nodeIds.erase(std::unique(nodeIds.begin(), nodeIds.end()), nodeIds.end());

  // The governing expanded node of each mesh node, by the stresses.
  std::unordered_map<unsigned, unsigned> governing;
  if (auto it = blocks.find("STRESS"); it != blocks.end() && it->second.channels.size() >= 6) {
    const Block& s = it->second;
    std::unordered_map<unsigned, double> largest;
    for (std::size_t r = 0; r < s.nodes.size(); ++r) {
      bool complete = true;
      for (std::size_t k = 0; k < 6; ++k) complete = complete && r < s.channels[k].size();
      if (!complete) break;
      const double vm = vonMises(s.channels, r);
      const unsigned to = target(s.nodes[r]);
      auto [at, fresh] = largest.emplace(to, vm);
      if (fresh || vm > at->second) {
        at->second = vm;
        governing[to] = s.nodes[r];
      }
    }
  }
  static const char* const surfaceBlocks[] = {"STRESS", "TOSTRAIN", "ELET", "MESTRAIN",
                                              "ENER",   "PE",       "ZZSTR"};
  for (auto& [name, b] : blocks) {
    if (b.tooWide || b.channels.empty()) continue;
    bool ragged = false;
    for (const auto& c : b.channels) ragged = ragged || c.size() != b.nodes.size();
    if (ragged) continue;  // left for the reading to report
    const bool surface =
        std::find_if(std::begin(surfaceBlocks), std::end(surfaceBlocks),
                     [&name = name](const char* s) { return name == s; }) != std::end(surfaceBlocks);
    const bool sum = name == "FORC";
    // A mesh node that a shell or beam shares with a solid element keeps its own record, and
    // ccx has already folded its expanded nodes into it (their mean, a force their sum), as the
    // data file prints it: that record stands alone, the expanded ones are not added to it again.
    std::unordered_set<unsigned> expandedTargets, ownRecord;
    for (const unsigned from : b.nodes)
      if (auto it = origin.find(from); it != origin.end()) expandedTargets.insert(it->second);
    for (const unsigned from : b.nodes)
      if (!origin.count(from) && expandedTargets.count(from)) ownRecord.insert(from);
    std::vector<unsigned> nodes;
    std::vector<std::vector<double>> channels(b.channels.size());
    std::vector<double> weights;
    std::unordered_map<unsigned, std::size_t> row;
    // ccx writes a node again, alike, where a node set names it twice: the repeat is the same
    // record, not one more expanded node to add in (a force would count twice).
    std::unordered_set<unsigned> taken;
    for (std::size_t r = 0; r < b.nodes.size(); ++r) {
      const unsigned from = b.nodes[r], to = target(from);
      if (!taken.insert(from).second) continue;
      if (!surface && !sum && expansion.offCorner.count(from)) continue;
      if (!surface && from != to && ownRecord.count(to)) continue;
      if (surface && from != to) {
        auto g = governing.find(to);
        // Without stresses, the first expanded node stands for its mesh node.
        if (g != governing.end() ? g->second != from : row.count(to)) continue;
      }
      auto [at, fresh] = row.emplace(to, nodes.size());
      if (fresh) {
        nodes.push_back(to);
        weights.push_back(0.0);
        for (auto& c : channels) c.push_back(0.0);
      }
      const std::size_t i = at->second;
      if (surface) {
        for (std::size_t k = 0; k < channels.size(); ++k) channels[k][i] = b.channels[k][r];
        weights[i] = 1.0;
        continue;
      }
      const double weight = sum || !expansion.midThickness.count(from) ? 1.0 : 4.0;
      weights[i] += weight;
      for (std::size_t k = 0; k < channels.size(); ++k) channels[k][i] += weight * b.channels[k][r];
    }
    if (!sum)
      for (std::size_t i = 0; i < nodes.size(); ++i)
        if (weights[i] != 1.0)
          for (auto& c : channels) c[i] /= weights[i];
    b.nodes = std::move(nodes);
    b.channels = std::move(channels);
  }
}

/// The steps that ccx gave up, as the status file beside the result file (its ".sta") lists
/// them, each with its last increment that converged (0 when none did). Such a step ends in the
/// result file with one increment more: the best solution of the attempt that did not converge
/// and its residual forces, which are no results of the step.
std::map<unsigned, unsigned> stepsGivenUp(const std::string& frdFile) {
  std::map<unsigned, unsigned> given;
  std::filesystem::path path = std::filesystem::u8path(frdFile);
  path.replace_extension(".sta");
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) return given;
  CalculiXStaIO status;
  ResultObject scratch;
  if (!status.read(QString::fromStdString(path.string()), &scratch)) return given;
  for (const auto& [step, end] : status.stepEnds())
    if (end.unconverged) given[step] = end.lastConverged;
  return given;
}

}  // namespace

bool CalculiXFrdReader::read(const QString& path, unsigned step, ResultObject* result) {
  if (!result || step == 0) return false;
  mFileName = path;
  const std::string file = path.toUtf8().toStdString();
  std::ifstream is;
  ReaderTools::openRegular(is, file, std::ios::binary);
  if (!is.good()) {
    report("cannot open " + file);
    return false;
  }

  enum State { BeforeFirstEnd, Between, InBlock } state = BeforeFirstEnd;
  std::vector<unsigned> nodeIds;  // the node block, in file order
  unsigned curStep = 0, curInc = 0, curMode = 0;
  double curTime = 0.0;
  unsigned curDeclared = 0;  // the node count of the last set header
  Block cur;
  // In a file of several steps the set of a step of modes (frequency or buckling) holds its
  // first mode; its further modes take the sets after the file's last step, in file order. The
  // file's steps and their modes are known only at its end: a further mode is read in a second
  // reading that selects the blocks of that step's mode.
  unsigned wantStep = 0, wantMode = 0;
  unsigned lastStep = 0;
  std::map<unsigned, unsigned> modesOfStep;  // step to its highest mode, steps of modes only
  // The set is the step of that number; in a run of one frequency step, it is the mode of that
  // number. Which of the two the file is shows only at its end (a later step may follow), so
  // both selections are made as the file is read.
  struct Selection {
    bool byMode = false;
    bool stepMet = false, capStep = false, capBlock = false;
    unsigned selInc = 0;
    std::map<std::string, Block> selected;
    bool modal = false;  // the selected blocks are those of a mode
    double modalTime = 0.0;
    EigenKind eigen = EIGEN_NONE;  // what the mode's value is
    bool capturing() const { return capStep && capBlock; }
  };
  Selection sels[2];
  unsigned firstStep = 0;
  bool oneStep = true, modesMet = false;
  // A buckling step writes no mode records: its headers carry the analysis type 4, the first
  // one with the factor 0 for the load's own solution, then one set per mode with its factor.
  unsigned bucklingMode = 0;
  std::string bucklingSet;
  bool bucklingHeader = false;  // the last set header's analysis type is buckling
  // The solver labels the sets of a buckling step as step 1 wherever the step stands; the step
  // is the one after the highest step met before its first set.
  unsigned highestStep = 0, bucklingStep = 0;
  bool bucklingRun = false, loadOfBuckling = false;
  bool labelled = false;  // a step label waits for its set's header to tell the step
  // A CFD step writes the mesh again before its first set: a count of 1 after it begins the
  // next step, where the step before wrote one set alone.
  bool meshAgain = false;
  auto noteStep = [&]() {
    if (firstStep == 0) firstStep = curStep;
    else if (curStep != firstStep && oneStep) {
      oneStep = false;
      sels[1] = Selection();  // the modes of this file will not number its sets
      sels[1].byMode = true;
    }
  };
  // The label of a set of any other kind is its step.
  auto ownLabel = [&]() {
    if (!labelled) return;
    labelled = false;
    bucklingRun = false;
    highestStep = std::max(highestStep, curStep);
    noteStep();
  };
  auto capturing = [&]() { return sels[0].capturing() || sels[1].capturing(); };
  auto select = [&]() {
    // The block goes to every selection that captured it; the last one takes it over.
    Selection* last = nullptr;
    for (Selection& sl : sels)
      if (sl.capturing()) {
        if (last) last->selected[cur.name] = cur;
        last = &sl;
      }
    if (last) last->selected[cur.name] = std::move(cur);
  };

  // The increments of a step beyond its last converged one, in a step that ccx gave up, are
  // not taken.
  const std::map<unsigned, unsigned> givenUp = stepsGivenUp(file);
  bool incOfStep = false;  // the last step record numbers an increment of its step

  std::string raw;
  bool endOfData = false;
  for (int pass = 0; pass < 2; ++pass) {
    if (pass == 1) {
      is.clear();
      is.seekg(0);
      if (!is.good()) {
        report("cannot read " + file + " again");
        return false;
      }
    }
    state = BeforeFirstEnd;
    nodeIds.clear();
    curStep = curInc = curMode = 0;
    curTime = 0.0;
    curDeclared = 0;
    cur = Block();
    sels[0] = Selection();
    sels[1] = Selection();
    sels[1].byMode = true;
    firstStep = 0;
    oneStep = true;
    modesMet = false;
    bucklingMode = 0;
    bucklingSet.clear();
    bucklingHeader = false;
    highestStep = bucklingStep = 0;
    bucklingRun = loadOfBuckling = labelled = meshAgain = incOfStep = false;
    endOfData = false;
    while (!endOfData && ReaderTools::lineUpTo(is, raw, kMaxLine)) {
      if (raw.size() > kMaxLine) {
        report("line too long in " + file + ", reading stopped");
        return false;
      }
      // The solver ends every record with a line end: a last line without one is where a stopped
      // run cut the file, and its last number is only the front of the one written.
      const bool cut = is.eof() && !raw.empty();
      const std::string line = trimRight(raw);
      if (line.size() <= 2) continue;
      const std::string head = line.substr(0, 3);
      if (line[0] == ' ' && line[1] == '9') {
        endOfData = true;
        break;
      }
      if (head == " -1" && cut) {
        report("the last record of " + file + " is cut off, not taken");
        continue;
      }
      if (head == " -1") {
        if (state == BeforeFirstEnd) {
          std::size_t p = 3;
          while (p < line.size() && (line[p] == ' ' || line[p] == '\t')) ++p;
          std::size_t q = p;
          while (q < line.size() && std::isdigit(static_cast<unsigned char>(line[q]))) ++q;
          if (q > p) nodeIds.push_back(leadingUnsigned(line.substr(p, q - p)));
          continue;
        }
        if (state != InBlock || !capturing()) continue;
        std::size_t p = 3;
        while (p < line.size() && (line[p] == ' ' || line[p] == '\t')) ++p;
        std::size_t q = p;
        while (q < line.size() && std::isdigit(static_cast<unsigned char>(line[q]))) ++q;
        if (q == p) continue;
        if (q - p >= 2 && q < line.size() && line[q] == '.') --q;
        cur.nodes.push_back(leadingUnsigned(line.substr(p, q - p)));
        const bool opens = cur.channels.empty();
        appendValues(cur, line, q, opens);
        if (opens && cur.channels.empty()) cur.nodes.pop_back();
        continue;
      }
      if (head == " -2") continue;
      if (head == " -3") {
        state = Between;
        continue;
      }
      const std::vector<std::string> f = fields(line);
      if (f.empty()) continue;
      const std::string& f0 = f[0];
      if (f0 == "2C" && curStep != 0) meshAgain = true;
      // The headers of the node and element blocks (74 columns) and of the result sets (75)
      // end with the form of the records that follow: 0 or 1 text, 2 or 3 binary, which the
      // solver writes for *NODE OUTPUT and *ELEMENT OUTPUT.
      const bool meshHeader = line.size() == 74 && (f0 == "2C" || f0 == "3C");
      const bool setHeader = line.size() == 75 && f0.compare(0, 4, "100C") == 0;
      if ((meshHeader || setHeader) && line[line.size() - 2] == ' ' &&
          (line.back() == '2' || line.back() == '3')) {
        report("the results of " + file + " are in binary form, which is not read");
        return false;
      }
      if (endsWith(f0, "PSTEP") || endsWith(f0, "PMODE")) {
        if (endsWith(f0, "PMODE")) {
          // A frequency step lists every mode under one step and increment: in a file of that
          // step alone, the mode numbers the sets.
          if (f.size() >= 2) curMode = leadingUnsigned(f.back());
          modesMet = modesMet || curMode != 0;
        } else {
          curMode = 0;
          loadOfBuckling = false;
          incOfStep = f.size() >= 4;
          if (f.size() >= 4) {
            curInc = leadingUnsigned(f[f.size() - 2]);
            curStep = leadingUnsigned(f.back());
            // The set's header tells whether the label is the step's own.
            labelled = true;
          } else if (f.size() == 2) {
            // A CFD step labels its sets with their count alone, from 1 in every step: a count
            // below the last one, or the first after the mesh written again, begins the next
            // step.
            const unsigned count = leadingUnsigned(f[1]);
            if (curStep == 0 || count < curInc || meshAgain) ++curStep;
            meshAgain = false;
            curInc = count;
            labelled = true;
          }
        }
        continue;
      }
      if (f0.size() > 3 && f0.compare(0, 4, "100C") == 0) {
        curTime = 0.0;
        // The number of nodes of the set has columns 25 to 36.
        curDeclared = 0;
        if (line.size() >= 36) {
          const std::string count = line.substr(24, 12);
          const auto first = count.find_first_not_of(' ');
          if (first != std::string::npos && count.find_first_not_of("0123456789", first) == std::string::npos)
            curDeclared = leadingUnsigned(count.substr(first));
        }
        // The value has columns 13 to 24 of its own; a negative one, or one with a three-digit
        // exponent, fills them and touches the set number before it ("1011.00000E-105").
        if (!(line.size() >= 24 && columnReal(line.substr(12, 12), curTime))) {
          for (std::size_t k = 1; k < f.size(); ++k)
            if (f[k].find_first_of(".eE") != std::string::npos) {
              curTime = ReaderTools::strtodC(f[k].c_str(), nullptr);
              break;
            }
        }
        // The analysis type has columns 57 and 58, the set columns 8 to 12.
        const bool buckling = line.size() >= 58 && line.substr(56, 2) == " 4";
        bucklingHeader = buckling;
        loadOfBuckling = false;
        if (buckling) {
          const std::string set = line.substr(7, 5);
          // A step's sets begin with the loaded state, of factor 0; then come its modes, which
          // count from 1.
          if (!bucklingRun || (curTime == 0.0 && bucklingMode != 0 && set != bucklingSet)) {
            bucklingStep = highestStep + 1;
            highestStep = bucklingStep;
            bucklingMode = 0;
            bucklingSet.clear();
          }
          bucklingRun = true;
          labelled = false;
          curStep = bucklingStep;
          noteStep();
          if (curTime != 0.0) {
            if (set != bucklingSet) {
              bucklingSet = set;
              ++bucklingMode;
            }
            curMode = bucklingMode;
            modesMet = true;
          } else {
            loadOfBuckling = true;
          }
        } else {
          ownLabel();
        }
        continue;
      }
      if (f0 == "-4" || f0 == "-5" || f0 == "-6") {
        const long v = f.size() >= 3 ? leadingSigned(f[2]) : 0;
        if (sels[0].capBlock || sels[1].capBlock) {
          // The component records of a header, and its repeated header, keep the block open. A
          // block may have no records at all (node results of a set that holds no node of an
          // element): the header after it, one of a single component too, opens its own block.
          if (cur.byHeader && cur.nodes.empty() &&
              (f0 == "-5" || (f0 == "-4" && v == 1 && f.size() >= 2 && upperName(f[1]) == cur.name)))
            continue;
          select();
          for (Selection& sl : sels) sl.capBlock = false;
        }
        cur = Block();
        if (f.size() >= 2) cur.name = upperName(f[1]);
        cur.byHeader = f0 == "-4";
        cur.time = curTime;
        cur.declared = curDeclared;
        for (Selection& sl : sels) sl.capBlock = sl.capStep;
        if (f0 == "-4") {
          state = InBlock;
          ownLabel();  // a block without a set header
          if (pass == 0) {
            lastStep = std::max(lastStep, curStep);
            if (curMode != 0) modesOfStep[curStep] = std::max(modesOfStep[curStep], curMode);
          }
          const auto given = givenUp.find(curStep);
          const bool notConverged = incOfStep && curMode == 0 && !bucklingHeader && given != givenUp.end() &&
                                    curInc > given->second;
          for (Selection& sl : sels) {
            bool& capStep = sl.capStep;
            bool& capBlock = sl.capBlock;
            // The mode selection takes the blocks of modes only (no mode is numbered 0); the
            // second reading, the blocks of the one mode it looks for.
            // The loaded state of a buckling step is no set of the step.
            const unsigned key = sl.byMode        ? curMode
                                 : loadOfBuckling ? 0
                                 : wantMode       ? (curStep == wantStep && curMode == wantMode ? step : 0)
                                                  : curStep;
            if (key != step || notConverged) {
              capStep = capBlock = false;
            } else if (!sl.stepMet || curInc > sl.selInc) {
              sl.selected.clear();
              sl.selInc = curInc;
              capStep = capBlock = true;
              sl.stepMet = true;
              sl.modal = false;
            } else if (curInc == sl.selInc) {
              capStep = true;
              capBlock = !sl.selected.count(cur.name);
              if (!capBlock) capStep = false;
              sl.stepMet = true;
            } else {
              if (capStep) {
                capBlock = !sl.selected.count(cur.name);
                if (!capBlock) capStep = false;
              }
              sl.stepMet = true;
            }
            // The time of a mode's set is its frequency: that of the first mode whose block is taken.
            if (sl.capturing() && curMode != 0 && !sl.modal) {
              sl.modal = true;
              sl.modalTime = curTime;
              sl.eigen = bucklingHeader ? EIGEN_BUCKLING : EIGEN_FREQUENCY;
            }
          }
        }
        continue;
      }
      if (state == InBlock && capturing() && line[0] != ' ') appendValues(cur, line, 0, false);
    }
    // The solver ends every file with its end line: a file without one was cut where a stopped
    // run left it, inside the block being read or after the last block that it finished.
    if (!endOfData && capturing()) {
      cur.cut = state == InBlock;
      cur.endsFile = !cur.cut;
      cur.records = cur.nodes.size();
    }
    select();
    // A set that is no step of a file of several steps may be a further mode of one.
    if (pass == 1 || oneStep || modesOfStep.empty() || (sels[0].stepMet && !sels[0].selected.empty())) break;
    // Counted per step, not per mode: a damaged file may number a mode in the billions.
    std::uint64_t further = lastStep;  // the last set before the step's further modes
    for (const auto& [modalStep, modes] : modesOfStep) {
      if (modes < 2) continue;
      if (step <= further + (modes - 1)) {
        if (step > further) {
          wantStep = modalStep;
          wantMode = static_cast<unsigned>(step - further + 1);
        }
        break;
      }
      further += modes - 1;
    }
    if (!wantMode) break;
  }

  // A file of one frequency step numbers its sets by mode; in a file of several steps the set
  // is the step, so that the static step after a frequency step is not taken for a mode.
  Selection& chosen = sels[modesMet && oneStep ? 1 : 0];
  const bool stepMet = chosen.stepMet, modal = chosen.modal;
  const EigenKind eigen = chosen.eigen;
  const double modalTime = chosen.modalTime;
  std::map<std::string, Block>& selected = chosen.selected;
  if (!stepMet || selected.empty()) {
    report("no results for set " + std::to_string(step) + " in " + file);
    return false;
  }

  struct Map {
    const char* block;
    std::size_t needed;
    std::vector<const char*> names;
  };
  static const std::vector<Map> maps = {
      {"DISP", 3, {"U", "V", "W"}},
      {"STRESS", 6, {"SIG00", "SIG11", "SIG22", "SIG01", "SIG12", "SIG02"}},
      {"TOSTRAIN", 6, {"EPS00", "EPS11", "EPS22", "EPS01", "EPS12", "EPS02"}},
      {"ELET", 6, {"EPS00", "EPS11", "EPS22", "EPS01", "EPS12", "EPS02"}},
      {"FORC", 3, {"RFX", "RFY", "RFZ"}},
      {"NDTEMP", 1, {"TEMP"}},
      {"TEMP", 1, {"TEMP"}},
      {"NT", 1, {"TEMP"}},
      {"VELO", 3, {"V1", "V2", "V3"}},
      {"VEL", 3, {"V1", "V2", "V3"}},
      {"ACEL", 3, {"A1", "A2", "A3"}},
      // Heat flux (its magnitude "HFLUT" is derived like the other totals) and the strain
      // energy density.
      {"FLUX", 3, {"HFLUX", "HFLUY", "HFLUZ"}},
      {"ENER", 1, {"ENEEL"}},
      // The velocities, static pressures and static temperatures of a CFD step.
      {"V3DF", 3, {"VelocityX", "VelocityY", "VelocityZ"}},
      {"PS3DF", 1, {"Pressure"}},
      {"TS3DF", 1, {"TEMP"}},
  };

  bool stored = false;
  const double nan = std::numeric_limits<double>::quiet_NaN();
  std::vector<std::vector<double>> stress;
  // A complex mode (and a steady-state response) comes as magnitude and phase per direction,
  // the phase in degrees. Its deformation is the real part, magnitude times the cosine of the
  // phase: what the solver writes as the displacements when they are asked for too, which then
  // stand as written.
  if (auto it = selected.find("PDISP"); it != selected.end()) {
    Block& b = it->second;
    if (selected.count("DISP")) {
      selected.erase(it);
    } else if (!b.tooWide && b.channels.size() >= 6) {
      const double toRadians = std::acos(-1.0) / 180.0;
      for (std::size_t k = 0; k < 3; ++k) {
        std::vector<double>& magnitude = b.channels[k];
        const std::vector<double>& phase = b.channels[k + 3];
        for (std::size_t i = 0; i < magnitude.size() && i < phase.size(); ++i)
          magnitude[i] *= std::cos(phase[i] * toRadians);
      }
      b.channels.resize(3);
      b.name = "DISP";
      selected.emplace("DISP", std::move(b));
      selected.erase(it);
    }
  }
  // ccx writes each node of the mesh once: a node block that names a node again (a damaged
  // record, or one written twice) would give the node two places in the set, the second without
  // values, and the list of the set's node ids would hold it twice. Its first record stands.
  {
    std::unordered_set<unsigned> seen;
    seen.reserve(nodeIds.size());
    std::size_t kept = 0, again = 0;
    unsigned firstAgain = 0;
    for (unsigned id : nodeIds) {
      if (seen.insert(id).second) {
        nodeIds[kept++] = id;
      } else if (again++ == 0) {
        firstAgain = id;
      }
    }
    nodeIds.resize(kept);
    if (again)
      report("the node block of " + file + " names " + std::to_string(again) + " node" + (again > 1 ? "s" : "") +
             " again (the first node " + std::to_string(firstAgain) + "): each node's first record stands");
  }
  const std::size_t fileNodes = nodeIds.size();  // the node block's records
  // Shells and beams come on ccx's expanded nodes: they go back onto the mesh's nodes. The
  // folding takes the records of a mesh node's expanded nodes together, so a node that two
  // records give different values (see below) is told before it, on the records as written:
  // the mesh node it goes to holds no value.
  const Expansion expansion = expansionOf(file);
  std::map<std::string, std::vector<unsigned>> namedTwice;  // by block, the mesh nodes, in order
  if (!expansion.origin.empty())
    for (const auto& [name, b] : selected) {
      bool ragged = b.tooWide;
      for (const auto& c : b.channels) ragged = ragged || c.size() != b.nodes.size();
      if (ragged || b.channels.empty()) continue;
      std::unordered_map<unsigned, std::size_t> first;
      std::unordered_set<unsigned> known;
      for (std::size_t r = 0; r < b.nodes.size(); ++r) {
        const auto [at, fresh] = first.emplace(b.nodes[r], r);
        if (fresh) continue;
        bool equal = true;
        for (const auto& c : b.channels) equal = equal && ReaderTools::sameValue(c[at->second], c[r]);
        if (equal) continue;
        const auto o = expansion.origin.find(b.nodes[r]);
        const unsigned node = o == expansion.origin.end() ? b.nodes[r] : o->second;
        if (known.insert(node).second) namedTwice[name].push_back(node);
      }
    }
  foldExpandedNodes(expansion, nodeIds, selected);
  std::unordered_map<unsigned, std::size_t> position;
  position.reserve(nodeIds.size());
  for (std::size_t i = 0; i < nodeIds.size(); ++i) position.emplace(nodeIds[i], i);
  for (auto& [name, b] : selected) {
    if (b.tooWide) {
      report("data set '" + name + "' has more than " + std::to_string(kMaxChannels) + " components, skipped");
      continue;
    }
    if (b.channels.empty() || b.nodes.empty()) {
      if (b.cut)
        report("data set '" + name + "' is cut off by the end of " + file +
               " (no end line) before its first value, left out");
      continue;
    }
    const std::size_t n = b.channels[0].size();
    bool ragged = false;
    for (const auto& c : b.channels) ragged = ragged || c.size() != n;
    if (ragged || n != b.nodes.size()) {
      report("data set '" + name + "' has ragged channels, skipped");
      continue;
    }
    if (n == 0) continue;
    // ccx's estimate of the stresses' error, written with the stresses of every mode, is no
    // result of its own.
    if (name == "ALL" || name == "ERROR") continue;
    const Map* m = nullptr;
    for (const Map& mm : maps)
      if (name == mm.block) m = &mm;
    if (!m || b.channels.size() < m->needed) {
      report("data set '" + name + "' not mapped to Korvan names, skipped");
      continue;
    }
    std::vector<const char*> names = m->names;
    if (name == "DISP" && b.channels.size() >= 6) {
      names.push_back("ROTX");
      names.push_back("ROTY");
      names.push_back("ROTZ");
    }
    // Values by node number on the node block's order; a file without a node block keeps the
    // records' order.
    std::vector<std::vector<double>> arrays;
    if (b.cut) {
      // What the stopped run did not write: the nodes that its header announces, else those
      // of the node block, beyond the records it holds.
      const std::size_t whole = b.declared ? b.declared : fileNodes;
      report("data set '" + name + "' is cut off by the end of " + file + " (no end line): " +
             (whole > b.records
                  ? std::to_string(whole - b.records) + " of its " + std::to_string(whole) + " nodes have no values"
                  : "its last records may be missing"));
    } else if (b.endsFile) {
      report(file + " ends after data set '" + name +
             "' without its end line: blocks written after it for this set may be missing");
    }
    if (!nodeIds.empty()) {
      if (n != nodeIds.size() && !b.cut)
        report("data set '" + name + "' has " + std::to_string(n) + " values but mesh has " +
               std::to_string(nodeIds.size()) + " nodes");
      std::size_t unknown = 0;
      arrays.assign(names.size(), std::vector<double>(nodeIds.size(), nan));
      // The solver writes a node again with the same values where a node set names it twice.
      // Of a node that two records give different values, one record is another node's, and
      // which one cannot be told: such a node holds no value.
      enum : unsigned char { Free, Given, Conflicting };
      std::vector<unsigned char> given(nodeIds.size(), Free);
      std::size_t twice = 0;
      unsigned firstTwice = 0;
      if (const auto folded = namedTwice.find(name); folded != namedTwice.end())
        for (const unsigned node : folded->second)
          if (const auto it = position.find(node); it != position.end() && given[it->second] == Free) {
            given[it->second] = Conflicting;
            if (twice++ == 0) firstTwice = node;
          }
      for (std::size_t r = 0; r < n; ++r) {
        auto it = position.find(b.nodes[r]);
        if (it == position.end()) {
          ++unknown;
          continue;
        }
        const std::size_t at = it->second;
        if (given[at] == Free) {
          given[at] = Given;
          for (std::size_t k = 0; k < names.size(); ++k) arrays[k][at] = b.channels[k][r];
          continue;
        }
        if (given[at] == Conflicting) continue;
        bool equal = true;
        for (std::size_t k = 0; k < names.size(); ++k)
          equal = equal && ReaderTools::sameValue(arrays[k][at], b.channels[k][r]);
        if (equal) continue;
        given[at] = Conflicting;
        if (twice++ == 0) firstTwice = b.nodes[r];
        for (std::size_t k = 0; k < names.size(); ++k) arrays[k][at] = nan;
      }
      if (unknown)
        report("data set '" + name + "' has " + std::to_string(unknown) +
               " values on nodes outside the node block, dropped");
      if (twice)
        report("data set '" + name + "' names " + std::to_string(twice) + " node" + (twice > 1 ? "s" : "") +
               " in records of different values (the first node " + std::to_string(firstTwice) +
               "): their values are left out");
    } else {
      for (std::size_t k = 0; k < names.size(); ++k) arrays.push_back(b.channels[k]);
    }
    for (std::size_t k = 0; k < names.size(); ++k)
      result->set_nodal_solution(step, names[k], arrays[k], 1);
    if (name == "STRESS" && b.channels.size() == 6) stress = arrays;
    stored = true;
  }
  // The blocks of the set may all be empty (node results asked for a node set that holds none
  // of the nodes written, such as a set of a shell's nodes where its expanded ones are written).
  if (!stored) report("set " + std::to_string(step) + " in " + file + " holds no values that could be stored");
  if (stress.size() == 6) {
    std::vector<double> vm(stress[0].size());
    for (std::size_t i = 0; i < vm.size(); ++i) vm[i] = vonMises(stress, i);
    result->set_nodal_solution(step, "SIGVM", vm, 1);
  }
  // The arrays follow the node block: its node ids tell where each node's value is, also when
  // the ids have gaps.
  if (stored && !nodeIds.empty()) result->set_node_ids(step, nodeIds);
  // The set is a mode's or a step's own, whatever an earlier read took it for.
  if (modal) {
    result->set_log_timefreq(step, modalTime);
    result->set_log_eigen(step, eigen);
  } else {
    result->set_log_eigen(step, EIGEN_NONE);
    double t = 0.0;
    if (!result->getTimeFreq(step, t) || t == -1.0)
      result->set_log_timefreq(step, selected.begin()->second.time);
  }
  return stored;
}

void CalculiXFrdReader::read_to_print(const QString& path) const {
  const std::string file = path.toUtf8().toStdString();
  std::ifstream is;
  ReaderTools::openRegular(is, file, std::ios::binary);
  if (!is.good()) {
    report("cannot open " + file);
    return;
  }
  std::string raw;
  while (ReaderTools::lineUpTo(is, raw, kMaxLine)) {
    if (raw.size() > kMaxLine) break;
    const std::string line = trimRight(raw);
    const std::vector<std::string> f = fields(line);
    if (f.empty()) continue;
    if (f[0] == "9999") break;
    if (f[0] == "-4" || f[0] == "-5" || f[0] == "-6" || endsWith(f[0], "PSTEP") ||
        endsWith(f[0], "PMODE") || f[0].compare(0, 4, "100C") == 0)
      std::cout << line << "\n";
  }
  std::cout.flush();
}

std::vector<unsigned> CalculiXFrdReader::stepsOfNoMode(const QString& path) const {
  std::set<unsigned> steps;
  std::ifstream is;
  ReaderTools::openRegular(is, path.toUtf8().toStdString(), std::ios::binary);
  std::string raw;
  unsigned label = 0;
  bool mode = false;  // a mode record follows the last step record
  while (ReaderTools::lineUpTo(is, raw, kMaxLine)) {
    if (raw.size() > kMaxLine) return {};
    if (raw.compare(0, 2, " -") == 0) continue;  // the records of the blocks
    const std::string line = trimRight(raw);
    if (line.size() > 1 && line[0] == ' ' && line[1] == '9') break;
    const std::vector<std::string> f = fields(line);
    if (f.empty()) continue;
    if (endsWith(f[0], "PSTEP")) {
      mode = false;
      label = f.size() >= 4 ? leadingUnsigned(f.back()) : 0;
    } else if (endsWith(f[0], "PMODE")) {
      mode = true;
    } else if (f[0].size() > 3 && f[0].compare(0, 4, "100C") == 0) {
      // The analysis type of the set has columns 57 and 58: 2 frequency, 3 complex frequency,
      // 4 buckling (whose sets carry no mode record).
      const std::string type = line.size() >= 58 ? line.substr(56, 2) : std::string();
      if (!mode && label != 0 && type != " 2" && type != " 3" && type != " 4") steps.insert(label);
    }
  }
  return {steps.begin(), steps.end()};
}

}  // namespace kvRst
