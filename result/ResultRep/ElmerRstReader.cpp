#include "ElmerRstReader.h"

#include <algorithm>
#include <cmath>
#include <iostream>
#include <limits>
#include <map>
#include <set>
#include <sstream>

#include "ReaderTools.h"
#include "ResultObject.h"

namespace kvRst {

namespace {

// Values of the columns of one step per byte of an ASCII result file. A file's variables cover
// most of its nodes with values of many digits, so a few columns per node stay far below it,
// also where a variable is given on a small part of the nodes only.
constexpr unsigned long long kValuesPerByte = 16;

std::string lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

std::string upper(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

/// std::getline for the lines of a result file: a line longer than any Elmer writes (a tail of
/// zeros that a crash leaves without a line end) is not taken whole but ends the reading, said,
/// with the stream bad, so that nothing read before it is stored.
bool rowLine(std::istream& is, std::string& line) {
  if (!ReaderTools::lineUpTo(is, line, ReaderTools::kLongestLogLine)) return false;
  if (line.size() <= ReaderTools::kLongestLogLine) return true;
  line.clear();
  is.setstate(std::ios::badbit);
  std::cout << "Elmer result: a line holds more than " << ReaderTools::kLongestLogLine
            << " characters, more than any line Elmer writes: the file is damaged, and reading stopped there"
            << std::endl;
  return false;
}

/// Stores the columns of one step under the system's names and derives the equivalents.
class ElmerNodalSink {
 public:
  ElmerNodalSink(ResultObject* o, unsigned set) : mObject(o), mSet(set) {}
  void store_column(const std::string& name, const std::vector<double>& column) {
    if (column.empty()) return;
    if (name.size() == 8 && name.back() >= '1' && name.back() <= '6') {
      // ElmerSolver keeps a symmetric tensor as the vector xx, yy, zz, xy, yz, xz (a plane one
      // as xx, yy, zz, xy): component k is the tensor slot 00, 11, 22, 01, 12, 02.
      const int k = name.back() - '1';
      if (name.rfind("stress ", 0) == 0) {
        mStress[k] = column;
        mStressSeen = true;
      } else if (name.rfind("strain ", 0) == 0) {
        mStrain[k] = column;
        mStrainSeen = true;
      }
    }
    static const std::map<std::string, std::string> table = {
        {"displacement 1", "U"},  {"displacement 2", "V"},  {"displacement 3", "W"},
        {"rotation 1", "ROTX"},   {"rotation 2", "ROTY"},   {"rotation 3", "ROTZ"},
        {"temperature", "TEMP"},  {"stress 1", "SIG00"},    {"stress 2", "SIG11"},
        {"stress 3", "SIG22"},    {"stress 4", "SIG01"},    {"stress 5", "SIG12"},
        {"stress 6", "SIG02"},    {"strain 1", "EPS00"},    {"strain 2", "EPS11"},
        {"strain 3", "EPS22"},    {"strain 4", "EPS01"},    {"strain 5", "EPS12"},
        {"strain 6", "EPS02"},    {"velocity 1", "V1"},     {"velocity 2", "V2"},
        {"velocity 3", "V3"},     {"pressure", "P"}};
    const auto it = table.find(name);
    mObject->set_nodal_solution(mSet, it == table.end() ? name : it->second, column, 1);
  }
  void add_equivalent_values() {
    equivalent(mStress, mStressSeen, "SIGVM");
    equivalent(mStrain, mStrainSeen, "EPSVM");
  }

 private:
  void equivalent(std::vector<double> (&g)[6], bool seen, const char* name) {
    if (!seen) return;
    std::size_t L = 0;
    for (const auto& s : g) L = std::max(L, s.size());
    if (L == 0) return;
    for (auto& s : g) s.resize(L, 0.0);
    std::vector<double> v(L);
    for (std::size_t i = 0; i < L; ++i) {
      const double a = g[0][i], b = g[1][i], c = g[2][i], d = g[3][i], e = g[4][i], f = g[5][i];
      v[i] = std::sqrt(0.5 * ((a - b) * (a - b) + (b - c) * (b - c) + (c - a) * (c - a)) +
                       3.0 * (d * d + e * e + f * f));
    }
    mObject->set_nodal_solution(mSet, name, v, 1);
  }
  ResultObject* mObject;
  unsigned mSet;
  std::vector<double> mStress[6], mStrain[6];
  bool mStressSeen = false, mStrainSeen = false;
};

}  // namespace

bool ElmerRstReader::parse_int_strict(const std::string& token, int& out) {
  std::istringstream is(token);
  is.imbue(std::locale::classic());
  int v;
  if (!(is >> v) || is.peek() != std::char_traits<char>::eof()) return false;
  out = v;
  return true;
}

bool ElmerRstReader::parse_number_line(const std::string& line, std::vector<double>& out) {
  for (std::string t : split_whitespace(line)) {
    for (char& c : t)
      if (c == 'D' || c == 'd') c = 'e';
    // The whole token in the "C" notation; the NaN and Infinity that Fortran prints for the
    // values of a run gone wrong are values of their node too.
    double v = 0.0;
    if (!ReaderTools::wholeNumber(t, v)) {
      out.clear();
      return false;
    }
    out.push_back(v);
  }
  return !out.empty();
}

std::vector<std::string> ElmerRstReader::split_whitespace(const std::string& line) {
  std::istringstream is(line);
  std::vector<std::string> out;
  std::string t;
  while (is >> t) out.push_back(t);
  return out;
}

std::string ElmerRstReader::trim_line(const std::string& line) {
  const auto a = line.find_first_not_of(" \t\r\n");
  if (a == std::string::npos) return std::string();
  const auto b = line.find_last_not_of(" \t\r\n");
  return line.substr(a, b - a + 1);
}

bool ElmerRstReader::read(const QString& path, unsigned step, ResultObject* result) {
  mFileName = path;
  const std::string file = path.toUtf8().toStdString();
  if (!result) return false;
  if (step == 0) {
    std::cout << "Invalid zero step number for Elmer result file " << file << std::endl;
    return false;
  }
  std::ifstream is;
  ReaderTools::openRegular(is, file, std::ios::binary);
  if (!is) {
    std::cout << "Cannot open Elmer result file " << file << std::endl;
    return false;
  }
  std::string line;
  std::streampos start = 0;
  while (rowLine(is, line) && trim_line(line).empty()) start = is.tellg();
  if (is.bad()) return false;
  // An empty file (a run that stopped before it saved a step) is refused with a word, as every
  // other unusable file is: the hub says nothing of its own.
  if (!is) {
    std::cout << "Elmer result file " << file << " holds no line to read (empty, or blank lines only)" << std::endl;
    return false;
  }
  const std::string first = trim_line(line);
  const std::string up = upper(first);
  if (up.find("BINARY") != std::string::npos) {
    std::cout << "Elmer binary result file is not supported; add 'Result File Format = ASCII' "
                 "(ElmerSolver input, section Header) or re-run the Elmer solver."
              << std::endl;
    return false;
  }
  if (up.find("ASCII") != std::string::npos) {
    is.clear();
    is.seekg(start);
    return read_complete(is, result, step, fileSize(path));
  }
  const auto tokens = split_whitespace(first);
  int v[4];
  if (tokens.size() >= 4 && parse_int_strict(tokens[0], v[0]) && parse_int_strict(tokens[1], v[1]) &&
      parse_int_strict(tokens[2], v[2]) && parse_int_strict(tokens[3], v[3]) && v[0] > 0 && v[2] > 0) {
    is.clear();
    is.seekg(start);
    return read_post(is, result, step, fileSize(path));
  }
  std::cout << "Not an Elmer result file (expected 'ASCII 3' header or ElmerPost header): " << file
            << std::endl;
  return false;
}

bool ElmerRstReader::read_post(std::istream& is, ResultObject* result, unsigned n, long long bytes) {
  if (!result) return false;
  std::string line;
  if (!rowLine(is, line)) return false;
  const auto tokens = split_whitespace(line);
  if (tokens.size() < 4) return false;
  const long long nodes = std::atoll(tokens[0].c_str()), dofs = std::atoll(tokens[2].c_str());
  if (nodes < 1 || dofs < 1) return false;
  // A scalar is one value per node, a vector three (its components 1 to 3, also in 2-D).
  std::vector<std::string> names;
  for (std::size_t k = 4; k + 1 < tokens.size(); ++k)
    if (tokens[k] == "scalar:" || tokens[k] == "vector:") {
      const bool vector = tokens[k] == "vector:";
      std::string name = lower(trim_line(tokens[++k]));
      std::replace(name.begin(), name.end(), '.', ' ');
      if (!vector) {
        names.push_back(name);
        continue;
      }
      for (const char* c : {" 1", " 2", " 3"}) names.push_back(name + c);
    }
  if (static_cast<long long>(names.size()) != dofs) {
    std::cout << "Elmer .ep: header names (" << names.size() << ") do not match DOFs (" << dofs << ")"
              << std::endl;
    return false;
  }
  // Every value takes at least two bytes of the file.
  if (bytes >= 0 && (nodes > bytes || dofs > bytes || nodes * dofs > bytes / 2)) {
    std::cout << "Elmer .ep: the header's " << nodes << " nodes of " << dofs
              << " values are more than the file holds" << std::endl;
    return false;
  }
  auto notFound = [&]() {
    if (is.bad()) return false;
    std::cout << "Elmer .ep: step " << n << " not found in time blocks" << std::endl;
    return false;
  };
  // Elmer ends every line with a line end: a last line without one is where a stopped run cut
  // the file, and its last number is only the front of the one written.
  auto cutOff = [&]() {
    std::cout << "Elmer .ep: the values of step " << n << " are cut off at the end of the file" << std::endl;
    return false;
  };
  for (long long k = 0; k < nodes; ++k)
    if (!rowLine(is, line)) return notFound();
  bool ended = false;
  while (rowLine(is, line))
    if (lower(trim_line(line)).rfind("#endgroup", 0) == 0) {
      ended = true;
      break;
    }
  if (!ended) return notFound();
  const std::size_t total = static_cast<std::size_t>(nodes * dofs);
  std::vector<double> values;
  bool found = false;
  while (rowLine(is, line)) {
    const std::string t = trim_line(line);
    if (lower(t).rfind("#time", 0) != 0) continue;
    const auto tt = split_whitespace(t);
    const long long s = tt.size() > 1 ? std::atoll(tt[1].c_str()) : 0;
    if (s != static_cast<long long>(n)) {
      for (long long k = 0; k < nodes && rowLine(is, line); ++k) {
      }
      continue;
    }
    found = true;
    values.reserve(total);
    while (values.size() < total && rowLine(is, line)) {
      std::vector<double> row;
      if (!parse_number_line(line, row)) break;
      if (is.eof()) return cutOff();
      values.insert(values.end(), row.begin(), row.end());
    }
    break;
  }
  if (is.bad()) return false;
  if (!found) return notFound();
  if (values.size() < total) {
    std::cout << "Elmer .ep: truncated value block for step " << n << std::endl;
    return false;
  }
  ElmerNodalSink sink(result, n);
  for (long long j = 0; j < dofs; ++j) {
    std::vector<double> column(static_cast<std::size_t>(nodes));
    for (long long i = 0; i < nodes; ++i) column[static_cast<std::size_t>(i)] = values[static_cast<std::size_t>(i * dofs + j)];
    sink.store_column(names[static_cast<std::size_t>(j)], column);
  }
  sink.add_equivalent_values();
  return true;
}

bool ElmerRstReader::read_complete(std::istream& is, ResultObject* result, unsigned n, long long bytes) {
  if (!result) return false;
  struct Column {
    std::string name;
    std::vector<double> values;
  };
  std::vector<Column> columns;  // of the requested step, stored once the file is read
  int step = 0;
  std::string name;
  std::string line;
  bool pending = false;  // `line` holds a line read ahead and not yet classified
  std::vector<std::pair<long long, long long>> previous;  // (node, value row) of the last block
  long long previousNodes = -1;
  auto nextLine = [&]() {
    if (pending) {
      pending = false;
      return true;
    }
    return static_cast<bool>(rowLine(is, line));
  };
  while (nextLine()) {
    const auto tokens = split_whitespace(line);
    if (tokens.empty()) continue;
    const std::string low = lower(line);
    if (low.rfind("time:", 0) == 0) {
      const auto t = split_whitespace(line.substr(5));
      int s = 0;
      step = (!t.empty() && parse_int_strict(t[0], s)) ? s : 0;
      previous.clear();
      previousNodes = -1;
      continue;
    }
    if (low.rfind("perm:", 0) != 0) {
      name = trim_line(line);
      continue;
    }
    // A variable block. "Perm: N M": an array of N nodes, then M lines "j p": node j's value
    // is the p-th value row (Elmer writes the values in its own order, which bandwidth
    // optimisation makes a different one from the nodes'); "Perm: use previous" repeats the
    // last block's.
    const std::string spec = trim_line(line.substr(5));
    const bool specCut = is.eof();  // the permutation line is the front of the one written
    std::vector<std::pair<long long, long long>> perm;
    long long nodes = -1;
    long long lines = 0;  // the lines "j p" the count gives
    if (lower(spec).rfind("use previous", 0) == 0) {
      perm = previous;
      nodes = previousNodes;
    } else {
      const auto st = split_whitespace(spec);
      int N = 0, M = 0;
      if (st.size() >= 2 && parse_int_strict(st[0], N) && parse_int_strict(st[1], M) && N >= 0 && M >= 0) {
        if (bytes >= 0 && (N > bytes || M > bytes)) {
          std::cout << "Elmer result: the permutation " << N << " " << M
                    << " is larger than the file" << std::endl;
          return false;
        }
        nodes = N;
        lines = M;
        for (int k = 0; k < M; ++k) {
          if (!rowLine(is, line)) break;
          const auto pt = split_whitespace(line);
          int j = 0, p = 0;
          if (pt.size() < 2 || !parse_int_strict(pt[0], j) || !parse_int_strict(pt[1], p)) {
            pending = true;
            break;
          }
          if (j < 1 || j > N) {
            std::cout << "Elmer result: the permutation names node " << j << " of " << N << std::endl;
            return false;
          }
          if (p < 1 || p > M) {
            std::cout << "Elmer result: the permutation puts node " << j << " on value row " << p
                      << " of " << M << std::endl;
            return false;
          }
          perm.emplace_back(j - 1, p - 1);
        }
      }
    }
    previous = perm;
    previousNodes = nodes;
    // Value rows.
    std::vector<std::vector<double>> rows;
    bool cut = specCut;
    while (!cut && nextLine()) {
      if (split_whitespace(line).empty()) continue;
      const std::string l = lower(line);
      std::vector<double> row;
      // Elmer ends every line with a line end: a last line without one is where a stopped run
      // cut the file. A row's last number is then only the front of the one written, and a
      // line that is no row yet ("3.0E+", or the front of the next variable's name or
      // permutation) ends the step's variables there; a cut time line starts the next step.
      const bool timeLine = l.rfind("time:", 0) == 0;
      if (l.rfind("perm:", 0) == 0 || timeLine || !parse_number_line(line, row)) {
        if (is.eof() && !timeLine) {
          cut = true;
          break;
        }
        pending = true;
        break;
      }
      if (is.eof()) {
        cut = true;
        break;
      }
      rows.push_back(std::move(row));
    }
    if (cut && (step == 0 || step == static_cast<int>(n))) {
      std::cout << "Elmer result: the values of step " << n << " are cut off at the end of the file"
                << std::endl;
      return false;
    }
    if (!(step == 0 || step == static_cast<int>(n))) continue;
    const std::string block = lower(name.empty() ? "result" : name);
    // Elmer writes a line "j p" for each of the M nodes a permutation's count gives: a list
    // that breaks off before them leaves the values of the further nodes on no node.
    if (static_cast<long long>(perm.size()) < lines) {
      std::cout << "Elmer result: the permutation of " << block << " in step " << n << " ends after "
                << perm.size() << " of its " << lines << " lines" << std::endl;
      return false;
    }
    // It writes a value row for every row the permutation names, and every row of a block as
    // long as the first: a block that ends before them, or a row that stops short, has lost
    // values of its nodes (a number that did not fit its field ends the rows where it stands).
    std::size_t named = 0;
    for (const auto& entry : perm) named = std::max(named, static_cast<std::size_t>(entry.second) + 1);
    if (named > rows.size()) {
      std::cout << "Elmer result: the values of " << block << " in step " << n << " end after " << rows.size()
                << " of the " << named << " rows its permutation names" << std::endl;
      return false;
    }
    if (rows.empty()) continue;
    const std::size_t C = rows[0].size();
    for (std::size_t k = 1; k < rows.size(); ++k)
      if (rows[k].size() < C) {
        std::cout << "Elmer result: value row " << k + 1 << " of " << block << " in step " << n << " holds "
                  << rows[k].size() << " of its " << C << " values" << std::endl;
        return false;
      }
    const std::size_t length = nodes >= 0 && !perm.empty() ? static_cast<std::size_t>(nodes) : rows.size();
    // The step's columns, NaN where a permutation names no value, are bounded by the file:
    // at most kValuesPerByte values per byte of it over all columns, the ones this block
    // replaces not counted.
    if (bytes >= 0) {
      const std::string& blockName = block;
      unsigned long long held = 0;
      for (const Column& x : columns) {
        bool replaced = false;
        for (std::size_t c = 0; c < C && !replaced; ++c)
          replaced = x.name == (C == 1 ? blockName : blockName + " " + std::to_string(c + 1));
        if (!replaced) held += x.values.size();
      }
      const unsigned long long room = static_cast<unsigned long long>(bytes) * kValuesPerByte;
      if (held > room || (length != 0 && C > (room - held) / length)) {
        std::cout << "Elmer result: the blocks of step " << n << " hold more values than the file "
                  << mFileName.toStdString() << " can carry" << std::endl;
        return false;
      }
    }
    // Nodes outside the variable's permutation have no value: NaN.
    const double none = perm.empty() ? 0.0 : std::numeric_limits<double>::quiet_NaN();
    std::vector<std::vector<double>> cols(C, std::vector<double>(length, none));
    auto put = [&](std::size_t row, std::size_t position) {
      for (std::size_t c = 0; c < C; ++c) cols[c][position] = rows[row][c];
    };
    if (perm.empty()) {
      for (std::size_t k = 0; k < rows.size(); ++k) put(k, k);
    } else {
      for (const auto& [node, k] : perm) put(static_cast<std::size_t>(k), static_cast<std::size_t>(node));
      // ElmerSolver names each node once and each value row for one node. A node named with two
      // rows, or a row named for two nodes, comes from a line "j p" of another node whose number
      // was damaged, and which of them it is cannot be told: those nodes hold no value.
      std::vector<long long> rowOfNode(length, -1), nodeOfRow(rows.size(), -1);
      std::set<long long> unplaced;
      for (const auto& [node, k] : perm) {
        long long& row = rowOfNode[static_cast<std::size_t>(node)];
        if (row >= 0 && row != k) unplaced.insert(node);
        row = k;
        long long& owner = nodeOfRow[static_cast<std::size_t>(k)];
        if (owner >= 0 && owner != node) {
          unplaced.insert(node);
          unplaced.insert(owner);
        }
        owner = node;
      }
      for (const long long node : unplaced)
        for (std::size_t c = 0; c < C; ++c) cols[c][static_cast<std::size_t>(node)] = none;
      if (!unplaced.empty())
        std::cout << "Elmer result: the permutation of " << block << " in step " << n << " names "
                  << unplaced.size() << " node" << (unplaced.size() > 1 ? "s" : "")
                  << " with the value row of another node or with two rows (the first node " << *unplaced.begin() + 1
                  << "): their values are left out" << std::endl;
    }
    for (std::size_t c = 0; c < C; ++c) {
      const std::string colName = C == 1 ? block : block + " " + std::to_string(c + 1);
      auto it = std::find_if(columns.begin(), columns.end(), [&](const Column& x) { return x.name == colName; });
      if (it != columns.end()) it->values = std::move(cols[c]);
      else columns.push_back({colName, std::move(cols[c])});
    }
  }
  if (is.bad()) return false;
  if (columns.empty()) {
    std::cout << "Elmer result: no data section for step " << n << " was found in the ASCII result file"
              << std::endl;
    return false;
  }
  ElmerNodalSink sink(result, n);
  for (const auto& c : columns) sink.store_column(c.name, c.values);
  sink.add_equivalent_values();
  return true;
}

}  // namespace kvRst
