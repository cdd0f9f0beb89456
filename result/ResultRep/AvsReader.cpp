#include "AvsReader.h"

#include <cmath>
#include <iomanip>
#include <iostream>
#include <limits>
#include <map>
#include <memory>
#include <sstream>
#include <string>

#include "FEDisplayMesh.h"
#include "KMDataNodeOrder.h"
#include "ReaderTools.h"
#include "ResultDataSet.h"

namespace kvRst {

namespace {

/// The next token, of at most `ReaderTools::kLongestLogLine` characters: a longer one (a tail of
/// zeros that a crash leaves without a line end) is no token of the file, and is not held whole.
bool readToken(std::istream& is, std::string& token) {
  return is >> std::setw(static_cast<int>(ReaderTools::kLongestLogLine + 1)) >> token &&
         token.size() <= ReaderTools::kLongestLogLine;
}

/// The next token as a number in the "C" notation: the "nan" and "inf" that the solver prints
/// for the values of a run gone wrong are values too, which stream extraction refuses.
bool readValue(std::istream& is, double& v) {
  std::string token;
  return readToken(is, token) && ReaderTools::wholeNumber(token, v);
}

/// Where the stream stands, as ", line L" counted from `start`; empty where it cannot tell. It
/// moves the stream, so it is for a reading that stops there.
std::string lineOf(std::istream& is, std::streampos start) {
  is.clear();
  const std::streampos here = is.tellg();
  if (here == std::streampos(-1) || start == std::streampos(-1) || here < start || !is.seekg(start))
    return "";
  unsigned long long line = 1;
  char ch;
  for (std::streamoff k = 0; k < here - start && is.get(ch); ++k)
    if (ch == '\n') ++line;
  return ", line " + std::to_string(line);
}

}  // namespace

bool AvsReader::read(const QString& path, ResultDataSet* set, bool reorder) {
  if (!pathExists(path) || !reorder || !set) return false;
  std::ifstream is;
  ReaderTools::openRegular(is, path.toUtf8().constData(), std::ios::binary);
  mFileName = path;
  const bool ok = read_complete_reorder_avs(is, set, fileSize(path));
  if (!ok) std::cout << "Error: cannot read the AVS file " << path.toStdString() << std::endl;
  return ok;
}

bool AvsReader::read_complete_reorder_avs(std::istream& is, ResultDataSet* set, long long bytes) {
  if (!is.good() || !set) return false;
  // Says where the file stopped being what it should be.
  const auto damaged = [](const std::string& where) {
    std::cout << "Error: the AVS file is cut short or damaged at " << where << std::endl;
    return false;
  };
  const auto of = [](const char* what, unsigned long long k, unsigned long long count) {
    return std::string(what) + " " + std::to_string(k + 1) + " of " + std::to_string(count);
  };
  const std::streampos start = is.tellg();
  skip_comment_lines(is, '#');
  unsigned long long N = 0, C = 0, D = 0, cellData = 0, modelData = 0;
  if (!(is >> N >> C >> D >> cellData >> modelData))
    return damaged("its header (five counts: nodes, cells, node values, cell values, model values)");
  // Every node record holds four numbers, every cell record at least four tokens, every value
  // row D + 1 numbers; each token takes at least two bytes.
  if (bytes >= 0) {
    const unsigned long long limit = static_cast<unsigned long long>(bytes) / 2;
    const bool tooMany = N > limit || C > limit || D > limit || N * 4 > limit || C * 4 > limit ||
                         // The value rows: N of them, D + 1 numbers each (divided, so that no
                         // product wraps).
                         (N > 0 && D + 1 > limit / N);
    if (tooMany)
      return damaged("its header: " + std::to_string(N) + " nodes, " + std::to_string(C) + " cells and " +
                     std::to_string(D) + " values per node cannot fit in its " + std::to_string(bytes) +
                     " bytes");
  }
  auto mesh = std::make_unique<kvMsh::FEDisplayMesh>();
  // Cells and value rows name their nodes by the ids of the node block; the display mesh numbers
  // the nodes by their places in it. Ids 1 to N in file order, as most files hold, need no map.
  std::map<unsigned long long, std::size_t> position;  // node id to its place in the node block
  bool sequential = true;
  for (unsigned long long k = 0; k < N; ++k) {
    unsigned long long id;
    double x, y, z;
    if (!(is >> id) || !readValue(is, x) || !readValue(is, y) || !readValue(is, z))
      return damaged(of("node record", k, N));
    // The values of a run gone wrong may be NaN; a node of the mesh has a place.
    for (const auto& [axis, v] : {std::pair<char, double>{'x', x}, {'y', y}, {'z', z}})
      if (!std::isfinite(v)) {
        std::cout << "Error: the AVS node record " << k + 1 << " (of " << N << lineOf(is, start) << ") places node "
                  << id << " at no finite point (" << axis << " = " << v << ")" << std::endl;
        return false;
      }
    mesh->addNode(static_cast<unsigned>(k), x, y, z);
    if (!position.emplace(id, static_cast<std::size_t>(k)).second) {
      std::cout << "Error: the AVS node record " << k + 1 << " (of " << N << lineOf(is, start)
                << ") repeats the node id " << id << " of an earlier record" << std::endl;
      return false;
    }
    sequential = sequential && id == k + 1;
  }
  const auto placeOf = [&](unsigned long long id) -> long long {
    if (sequential) return id >= 1 && id <= N ? static_cast<long long>(id - 1) : -1;
    const auto at = position.find(id);
    return at == position.end() ? -1 : static_cast<long long>(at->second);
  };
  // Each AVS cell word consumes its own number of node numbers; the supported ones become
  // display elements (the others are passed over), their nodes put from the file's order into
  // gmsh's, which the display mesh holds.
  struct CellWord {
    int nodes;
    int msh;
    KMDataNodeOrder::Shape shape;
  };
  using S = KMDataNodeOrder::Shape;
  static const std::map<std::string, CellWord> types = {
      {"pt", {1, 15, S::NoShape}},  {"line", {2, 1, S::Line2}},    {"tri", {3, 2, S::Tri3}},
      {"quad", {4, 3, S::Quad4}},   {"tet", {4, 4, S::Tet4}},      {"pyr", {5, 0, S::NoShape}},
      {"prism", {6, 0, S::NoShape}}, {"hex", {8, 5, S::Hex8}},     {"line2", {3, 8, S::Line3}},
      {"tri2", {6, 9, S::Tri6}},    {"quad2", {8, 16, S::Quad8}},  {"tet2", {10, 11, S::Tet10}},
      {"pyr2", {13, 0, S::NoShape}}, {"prism2", {15, 0, S::NoShape}}, {"hex2", {20, 17, S::Hex20}}};
  // The cells are read whole before their nodes are looked up: a file whose cells name every
  // node by an id of the node block is read by the ids (as the format has it); one whose cells
  // name numbers that are no ids of the block but all lie within 1 to N names the nodes by
  // their places in the block, as some writers number them, and is read so with a warning.
  std::vector<const CellWord*> words;     // each cell record's word
  std::vector<unsigned long long> numbers;  // the node numbers of every cell, one after another
  words.reserve(static_cast<std::size_t>(C));
  bool byIds = true, byPlaces = true;
  std::string noId;  // the refusal of the first cell naming a number that is no id of the block
  for (unsigned long long c = 0; c < C; ++c) {
    unsigned long long id, material;
    std::string word;
    if (!(is >> id >> material) || !readToken(is, word)) return damaged(of("cell record", c, C));
    const auto t = types.find(word);
    if (t == types.end()) {
      std::cout << "Error: the AVS cell type \"" << word << "\" is not known" << std::endl;
      return false;
    }
    words.push_back(&t->second);
    for (int k = 0; k < t->second.nodes; ++k) {
      unsigned long long n;
      if (!(is >> n)) return damaged(of("cell record", c, C));
      numbers.push_back(n);
      byPlaces = byPlaces && n >= 1 && n <= N;
      if (placeOf(n) < 0 && byIds) {
        byIds = false;
        const std::streampos here = is.tellg();
        noId = "Error: the AVS cell " + std::to_string(id) + " (cell record " + std::to_string(c + 1) + " of " +
               std::to_string(C) + lineOf(is, start) + ") names the node " + std::to_string(n) +
               ", which is not in the node block";
        is.clear();
        is.seekg(here);
      }
    }
  }
  if (!byIds && !byPlaces) {
    std::cout << noId << std::endl;
    return false;
  }
  if (!byIds)
    std::cout << "Warning: the AVS cells name their nodes by their places in the node block, not by its ids"
              << std::endl;
  std::size_t next = 0;  // the first node number of the cell at hand
  unsigned long long skipped = 0;
  for (std::size_t c = 0; c < words.size(); ++c) {
    const CellWord& w = *words[c];
    const std::size_t first = next;
    next += static_cast<std::size_t>(w.nodes);
    if (w.msh == 0) {
      ++skipped;
      continue;
    }
    std::vector<unsigned> fileNodes;
    for (std::size_t k = first; k < next; ++k)
      fileNodes.push_back(static_cast<unsigned>(byIds ? placeOf(numbers[k]) : static_cast<long long>(numbers[k] - 1)));
    std::vector<unsigned> nodes = fileNodes;
    if (w.shape != S::NoShape) {
      const auto& toGmsh = KMDataNodeOrder::to_file(KMDataNodeOrder::Gmsh, w.shape);
      const auto& fromAvs = KMDataNodeOrder::from_file(KMDataNodeOrder::AvsUcd, w.shape);
      for (std::size_t g = 0; g < nodes.size(); ++g)
        nodes[g] = fileNodes[static_cast<std::size_t>(fromAvs[static_cast<std::size_t>(toGmsh[g])])];
    }
    try {
      mesh->addElement(w.msh, static_cast<unsigned>(c), nodes, 1);
    } catch (...) {
      ++skipped;
    }
  }
  if (skipped) std::cout << "Warning: " << skipped << " AVS cells were not taken into the mesh" << std::endl;
  // Without node values the file holds no node data block (cell data, if any, is not read);
  // without nodes no value has a node to stand on.
  if (D == 0 || N == 0) {
    set->set_result_mesh(mesh.release());
    return true;
  }
  unsigned long long M = 0;
  if (!(is >> M) || M > D + 1) return damaged("the component count of the node data");
  // The sizes and labels are kept as the file gives them, not sized from its count: a count of
  // millions before a few of them would take memory the file does not hold.
  std::vector<short> sizes;
  unsigned long long total = 0;
  for (unsigned long long m = 0; m < M; ++m) {
    short s = 0;
    if (!(is >> s) || s < 0) return damaged("the component sizes of the node data");
    sizes.push_back(s);
    total += static_cast<unsigned long long>(s);
  }
  // The components share out the D values of a node, the first its first ones: sizes that add
  // up to another number (a size that lost or gained a digit) would give the later components
  // the columns of others (a von Mises stress from a displacement's column) or none.
  if (total != D)
    return damaged("the component sizes of the node data, which add up to " + std::to_string(total) +
                   " values where each node holds " + std::to_string(D));
  // Each component has a line of its own: its label, then a comma and its unit, which may be
  // left out or follow the comma without a blank ("DISPLACEMENT,", "NodalMISES,unit"). Read as
  // words, a line without a unit took the next component's label for its unit, and every label
  // and value after it went to the wrong component and node.
  std::string rest;
  ReaderTools::logLine(is, rest);  // the end of the line of the sizes
  std::vector<std::string> labels;
  for (unsigned long long m = 0; m < M; ++m) {
    std::string line;
    do {
      if (!ReaderTools::lineUpTo(is, line, ReaderTools::kLongestLogLine) || line.size() > ReaderTools::kLongestLogLine)
        return damaged("the component labels of the node data");
    } while (line.find_first_not_of(" \t\r") == std::string::npos);
    std::istringstream words(line.substr(0, line.find(',')));
    std::string label;
    words >> label;
    labels.push_back(std::move(label));
  }
  // Values land on the nodes their rows name; the N rows must give every node its own, so a
  // row of an id that no node holds or a second row of a node is refused rather than leaving a
  // node without values.
  std::vector<std::vector<double>> columns(D, std::vector<double>(N, std::numeric_limits<double>::quiet_NaN()));
  std::vector<bool> given(N, false);
  for (unsigned long long k = 0; k < N; ++k) {
    unsigned long long id;
    if (!(is >> id)) return damaged(of("value row", k, N));
    const long long place = placeOf(id);
    if (place < 0 || given[static_cast<std::size_t>(place)]) {
      std::cout << "Error: the AVS value row " << k + 1 << " is for node " << id << ", "
                << (place < 0 ? "which is not in the node block" : "whose values an earlier row gave")
                << std::endl;
      return false;
    }
    const auto at = static_cast<std::size_t>(place);
    given[at] = true;
    for (unsigned long long j = 0; j < D; ++j) {
      double v;
      if (!readValue(is, v)) return damaged(of("value row", k, N));
      columns[j][at] = v;
    }
  }
  // The solver ends every line with a line end: a last value that runs into the end of the
  // file is where a stopped run cut it, and only the front of the value written.
  if (N > 0 && D > 0 && is.eof()) return damaged("its last value, which runs into the end of the file");
  set->set_result_mesh(mesh.release());
  std::size_t column = 0;
  for (std::size_t m = 0; m < M; ++m) {
    const auto names = ReaderTools::frontNamesOf(labels[m], sizes[m]);
    for (std::size_t k = 0; k < static_cast<std::size_t>(sizes[m]); ++k, ++column) {
      if (column >= D) return true;
      if (names.empty() || N == 0) continue;
      if (const double scale = ReaderTools::frontValueScale(names[k]); scale != 1.0)
        for (double& v : columns[column]) v *= scale;
      set->add(names[k], columns[column], 1);
    }
  }
  return true;
}

}  // namespace kvRst
