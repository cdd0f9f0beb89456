#include "FrontAsciiReader.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <limits>
#include <sstream>
#include <unordered_map>
#include <unordered_set>

#include "ReaderTools.h"
#include "ResultObject.h"

namespace kvRst {

namespace {

bool readCount(std::istream& is, unsigned long long& out) {
  std::string tok;
  if (!(is >> tok) || tok.empty() || tok[0] == '-') return false;
  char* end = nullptr;
  errno = 0;
  const unsigned long long v = std::strtoull(tok.c_str(), &end, 10);
  if (errno || *end) return false;
  out = v;
  return true;
}

bool readReal(std::istream& is, double& out) {
  std::string tok;
  if (!(is >> tok)) return false;
  char* end = nullptr;
  const double v = ReaderTools::strtodC(tok.c_str(), &end);
  if (end == tok.c_str() || *end) return false;
  out = v;
  return true;
}

}  // namespace

bool FrontAsciiReader::read(const QString& path, ResultObject* result, unsigned step) {
  if (!pathExists(path) || !result) return false;
  std::ifstream is;
  ReaderTools::openRegular(is, path.toUtf8().constData(), std::ios::binary);
  if (!is.good()) {
    std::cout << "Error: cannot open the FrontISTR result file " << path.toStdString()
              << std::endl;
    return false;
  }
  mFileName = path;
  return read_complete(is, result, step, fileSize(path));
}

bool FrontAsciiReader::read_complete(std::istream& is, ResultObject* result, unsigned step,
                                     long long maxBytes) {
  if (!is.good() || !result) return false;
  const auto refuse = [&](const char* what) {
    std::cout << "Error: the FrontISTR result file " << mFileName.toStdString() << " " << what << std::endl;
    return false;
  };
  skip_comment_lines(is, '#');
  skip_comment_lines(is, '*');
  std::string word;
  unsigned long long ignored = 0, nodes = 0, labels = 0, elementLabels = 0;
  double total = 0.0;
  // comment, "*global", item count, component count, label, total time, "*data"
  if (!(is >> word) || !(is >> word) || !readCount(is, ignored) || !readCount(is, ignored) ||
      !(is >> word) || !readReal(is, total) || !(is >> word))
    return refuse("has no readable header (its comment, global block and data marker)");
  if (!readCount(is, nodes) || !readCount(is, ignored) || !readCount(is, labels) ||
      !readCount(is, elementLabels))
    return refuse("has no readable counts of nodes, elements and labels");
  const unsigned long long limit = maxBytes > 0 ? static_cast<unsigned long long>(maxBytes) / 2 : 0;
  if (nodes == 0 || labels == 0) return refuse("holds no node values");
  if (maxBytes > 0 && (labels > limit || nodes > limit)) return refuse("declares more nodes or labels than it can hold");
  std::vector<short> counts;
  std::vector<std::string> labelNames;
  unsigned long long perRow = 0;
  for (unsigned long long i = 0; i < labels; ++i) {
    unsigned long long c = 0;
    if (!readCount(is, c) || c > 32767) return refuse("has a component count that is no count of a label");
    counts.push_back(static_cast<short>(c));
    perRow += c;
  }
  for (unsigned long long i = 0; i < labels; ++i) {
    if (!(is >> word)) return refuse("ends inside its nodal labels");
    labelNames.push_back(word);
  }
  // Every row holds its node number and perRow values, each at least two bytes. Compared by
  // division: the product of two counts from the file can pass 2^64.
  if (maxBytes > 0 && perRow + 1 > limit / nodes) {
    std::cout << "Error: the FrontISTR result file " << mFileName.toStdString()
              << " declares more values than it holds" << std::endl;
    return false;
  }
  std::vector<std::vector<std::string>> namesOf(labels);
  std::vector<std::string> allNames;
  for (unsigned long long i = 0; i < labels; ++i) {
    namesOf[i] = ReaderTools::frontNamesOf(labelNames[i], counts[i]);
    allNames.insert(allNames.end(), namesOf[i].begin(), namesOf[i].end());
  }
  if (allNames.empty()) return refuse("holds none of the nodal results that are read (by their labels and counts)");
  std::vector<std::vector<double>> arrays(allNames.size(), std::vector<double>(nodes, 0.0));
  // The labels that hold values in a row, each with its first array (none for a label not
  // read): a row walked over labels of no components too took the product of the two counts.
  struct Held {
    short count;
    std::size_t slot;
    bool read;
  };
  std::vector<Held> held;
  for (std::size_t l = 0, slot = 0; l < labels; slot += namesOf[l].size(), ++l)
    if (counts[l] > 0) held.push_back(Held{counts[l], slot, !namesOf[l].empty()});
  std::vector<unsigned> rowIds;
  bool complete = true;
  unsigned long long badRow = 0;
  for (unsigned long long row = 0; row < nodes && complete; ++row) {
    badRow = row;
    unsigned long long nodeId = 0;
    if (!readCount(is, nodeId)) {
      complete = false;
      break;
    }
    // An id beyond 32 bits names no node of a mesh: its row is found by no id.
    rowIds.push_back(nodeId > 4294967295ULL ? 0u : static_cast<unsigned>(nodeId));
    for (std::size_t h = 0; h < held.size() && complete; ++h) {
      for (short m = 0; m < held[h].count; ++m) {
        double v = 0.0;
        if (!readReal(is, v)) {
          complete = false;
          break;
        }
        if (held[h].read) arrays[held[h].slot + static_cast<std::size_t>(m)][row] = v;
      }
    }
  }
  if (!complete) {
    // Where the reading stopped: a stream that ran out, or a field of no number.
    std::cout << "Error: the FrontISTR result file " << mFileName.toStdString()
              << (is ? " holds a field that is no number in node row " : " ends inside node row ") << badRow + 1
              << " of " << nodes << std::endl;
    return false;
  }
  // The solver ends every line with a line end: a last value that runs into the end of the
  // file is where a stopped run cut it, and only the front of the value written.
  if (is.eof()) {
    std::cout << "Error: the FrontISTR result file " << mFileName.toStdString()
              << " is cut off inside its last node row" << std::endl;
    return false;
  }
  // The elemental block begins with a component count per elemental label. Where the last row
  // holds fewer values than the labels declare, its values were taken from those counts (the
  // first of them as the row's last value), and a label stands where a count should: the row is
  // not whole. A file that ends after its node rows has them whole.
  for (unsigned long long i = 0; i < elementLabels; ++i) {
    std::string token;
    if (!(is >> token)) break;
    std::istringstream one(token);
    unsigned long long c = 0;
    if (!readCount(one, c)) {
      std::cout << "Error: the FrontISTR result file " << mFileName.toStdString()
                << " has a node row that holds fewer values than its labels declare (its elemental block"
                   " does not begin where its node rows end)"
                << std::endl;
      return false;
    }
  }
  // The solver writes each node once. Of a node that two rows give different values, one row
  // is another node's, and which one cannot be told: such a node holds no value.
  {
    std::unordered_map<unsigned, std::size_t> first;
    std::unordered_set<unsigned> conflicting;
    unsigned firstTwice = 0;
    for (std::size_t row = 0; row < rowIds.size(); ++row) {
      const auto [at, fresh] = first.emplace(rowIds[row], row);
      if (fresh || rowIds[row] == 0) continue;
      bool equal = true;
      for (const auto& a : arrays) equal = equal && ReaderTools::sameValue(a[at->second], a[row]);
      if (!equal && conflicting.insert(rowIds[row]).second && conflicting.size() == 1) firstTwice = rowIds[row];
    }
    for (std::size_t row = 0; row < rowIds.size(); ++row)
      if (conflicting.count(rowIds[row]))
        for (auto& a : arrays) a[row] = std::numeric_limits<double>::quiet_NaN();
    if (!conflicting.empty())
      std::cout << "Warning: the FrontISTR result file " << mFileName.toStdString()
                << " holds rows of different values for " << conflicting.size() << " node"
                << (conflicting.size() > 1 ? "s" : "") << " (the first node " << firstTwice
                << "): their values are left out" << std::endl;
  }
  // The rows of nodes that no element of the run's mesh holds hold no value it solved.
  if (!mUnsolved.empty()) {
    const std::unordered_set<unsigned> unsolved(mUnsolved.begin(), mUnsolved.end());
    for (std::size_t row = 0; row < rowIds.size(); ++row)
      if (rowIds[row] != 0 && unsolved.count(rowIds[row]))
        for (auto& a : arrays) a[row] = std::numeric_limits<double>::quiet_NaN();
  }
  for (std::size_t i = 0; i < allNames.size(); ++i) {
    if (const double scale = ReaderTools::frontValueScale(allNames[i]); scale != 1.0)
      for (double& v : arrays[i]) v *= scale;
    result->set_nodal_solution(step, allNames[i], arrays[i], 1);
  }
  // The arrays follow the rows, each row led by its node id.
  result->set_node_ids(step, std::move(rowIds));
  return true;
}

bool FrontBinReader::read(const QString& path, ResultObject*, unsigned) {
  (void)pathExists(path);
  return false;
}

}  // namespace kvRst
