#include "T01Reader.h"
#include "ReaderTools.h"
#include "ResultTools.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>

#include <QString>

namespace kvRst {

namespace {

class Records {
 public:
  explicit Records(const std::string& path) {
    if (ReaderTools::openRegular(mIn, path, std::ios::binary)) {
      mIn.seekg(0, std::ios::end);
      mLeft = static_cast<unsigned long long>(mIn.tellg());
      mIn.seekg(0);
    }
  }
  bool open() const { return static_cast<bool>(mIn); }
  bool atEnd() const { return mLeft == 0; }
  unsigned long long position() const { return mPos; }
  const std::string& error() const { return mError; }
  /// Whether the reading failed where the file ran out, as where a stopped run cut it; else a
  /// record's frame belies the layout with bytes to spare.
  bool ranOut() const { return mRanOut; }
  bool fail(const std::string& what, bool ranOut = false) {
    if (mError.empty()) {
      mError = what + " at byte " + std::to_string(mPos);
      mRanOut = ranOut;
    }
    return false;
  }
  /// The next record's payload; `expected` (when not negative) is the length it must have.
  bool next(std::vector<unsigned char>& payload, long long expected = -1) {
    if (!mError.empty()) return false;
    unsigned char head[4];
    if (!raw(head, 4)) return fail("the file ends inside a record frame", true);
    const unsigned long long n = be32u(head);
    // A frame of another length than the layout's is damage, however long it claims to be: a
    // file cut inside a record still opens it with its whole frame.
    if (expected >= 0 && n != static_cast<unsigned long long>(expected)) {
      fail("a record of " + std::to_string(n) + " bytes where " + std::to_string(expected) + " belong");
      mRanOut = n == 0 && zerosToEnd();
      return false;
    }
    if (n > mLeft) return fail("a record longer than the file", true);
    payload.resize(static_cast<std::size_t>(n));
    if (n && !raw(payload.data(), n)) return fail("the file ends inside a record", true);
    unsigned char tail[4];
    if (!raw(tail, 4)) return fail("the file ends inside a record frame", true);
    if (be32u(tail) != n) {
      fail("a record whose closing frame does not match its opening one");
      mRanOut = be32u(tail) == 0 && zerosToEnd();
      return false;
    }
    return true;
  }
  static unsigned long long be32u(const unsigned char* b) {
    return (static_cast<unsigned long long>(b[0]) << 24) | (static_cast<unsigned long long>(b[1]) << 16) |
           (static_cast<unsigned long long>(b[2]) << 8) | b[3];
  }

 private:
  bool raw(unsigned char* out, unsigned long long n) {
    if (n > mLeft) return false;
    mIn.read(reinterpret_cast<char*>(out), static_cast<std::streamsize>(n));
    if (static_cast<unsigned long long>(mIn.gcount()) != n) return false;
    mLeft -= n;
    mPos += n;
    return true;
  }
  /// Whether every byte left is zero: a system that stopped while the file was being written
  /// may leave it filled out with zeros past what was written, and a frame of zero that meets
  /// them is where the writing stopped.
  bool zerosToEnd() {
    std::vector<char> chunk(1 << 16);
    while (mLeft) {
      const auto n = static_cast<std::size_t>(std::min<unsigned long long>(mLeft, chunk.size()));
      mIn.read(chunk.data(), static_cast<std::streamsize>(n));
      if (static_cast<std::size_t>(mIn.gcount()) != n) return false;
      mLeft -= n;
      mPos += n;
      if (std::any_of(chunk.begin(), chunk.begin() + static_cast<std::ptrdiff_t>(n), [](char c) { return c != 0; }))
        return false;
    }
    return true;
  }
  std::ifstream mIn;
  unsigned long long mLeft = 0;
  unsigned long long mPos = 0;
  std::string mError;
  bool mRanOut = false;
};

int32_t be32(const unsigned char* b) {
  const uint32_t u = static_cast<uint32_t>(Records::be32u(b));
  int32_t v;
  std::memcpy(&v, &u, 4);
  return v;
}

float beFloat(const unsigned char* b) {
  // The bits as they are: infinities, NaN and subnormals keep their values.
  const uint32_t u = static_cast<uint32_t>(Records::be32u(b));
  float v;
  std::memcpy(&v, &u, 4);
  return v;
}

std::vector<int> ints(const std::vector<unsigned char>& p, std::size_t from, std::size_t count) {
  std::vector<int> out(count);
  for (std::size_t i = 0; i < count; ++i) out[i] = be32(p.data() + from + 4 * i);
  return out;
}

}  // namespace

const char* t01VariableName(int code) {
  static const char* const names[] = {nullptr, "IE",    "KE",    "XMOM",   "YMOM",   "ZMOM",  "MASS",
                                      "HE",    "TURBKE", "XCG",   "YCG",    "ZCG",    "XXMOM", "YYMOM",
                                      "ZZMOM", "IXX",   "IYY",   "IZZ",    "IXY",    "IYZ",   "IZX",
                                      "RIE",   "KERB",  "RKERB", "RKE",    "ERODED", nullptr, nullptr,
                                      "HEAT",  "VX",    "VY",    "VZ",     "PW"};
  if (code < 1 || code > 32 || !names[code]) return "empty";
  return names[code];
}

std::size_t T01Data::list1Total() const {
  std::size_t n = 0;
  for (const auto& o : list1) n += o.codes.size();
  return n;
}
std::size_t T01Data::list4Total() const {
  std::size_t n = 0;
  for (const auto& o : list4) n += o.codes.size();
  return n;
}
std::vector<std::string> T01Data::list1Names() const {
  std::vector<std::string> out;
  for (const auto& o : list1)
    for (int c : o.codes) out.push_back(o.title + "  " + t01VariableName(c));
  return out;
}
std::vector<std::string> T01Data::list4Names() const {
  std::vector<std::string> out;
  for (const auto& o : list4)
    for (int c : o.codes) out.push_back(o.title + "  " + t01VariableName(c));
  return out;
}
std::vector<std::string> T01Data::groupNames() const {
  std::vector<std::string> out;
  for (const auto& g : groups)
    for (const auto& item : g.items)
      for (int v = 0; v < g.nvar; ++v)
        out.push_back(g.title + " " + std::to_string(item.id) + " " + item.title);
  return out;
}

bool readT01(const std::string& path, T01Data& d, std::string& error) {
  Records r(path);
  if (!r.open()) {
    error = " ** ERROR: FILE " + path + " NOT FOUND";
    return false;
  }
  std::vector<unsigned char> p;
  auto bad = [&]() {
    error = "Error: cannot read the time-history file " + path + ": " + r.error();
    return false;
  };
  auto nonNegative = [&](int v) { return v >= 0 || r.fail("a negative count"); };
  if (!r.next(p, 84)) return bad();
  d.version = be32(p.data());
  d.titleLength = d.version >= 4021 ? 100 : (d.version >= 3041 ? 80 : 40);
  const std::size_t L = static_cast<std::size_t>(d.titleLength);
  if (!r.next(p, 80)) return bad();
  if (d.version > 3050 && !(r.next(p, 4) && r.next(p, 4) && r.next(p, 12))) return bad();
  if (!r.next(p, 24)) return bad();
  const auto counts = ints(p, 0, 6);
  for (int c : counts)
    if (!nonNegative(c)) return bad();
  d.globals = counts[5];
  if (d.globals > 0 && !r.next(p, 4LL * d.globals)) return bad();
  auto title = [&](std::size_t from) {
    return std::string(reinterpret_cast<const char*>(p.data() + from), L);
  };
  for (int i = 0; i < counts[0]; ++i) {
    if (!r.next(p, static_cast<long long>(4 + L + 16))) return bad();
    T01Data::Object o;
    o.title = title(4);
    const int nvar = be32(p.data() + 4 + L + 12);
    if (!nonNegative(nvar)) return bad();
    if (nvar > 0) {
      if (!r.next(p, 4LL * nvar)) return bad();
      o.codes = ints(p, 0, static_cast<std::size_t>(nvar));
    }
    d.list1.push_back(std::move(o));
  }
  for (int list = 1; list <= 2; ++list)
    for (int i = 0; i < counts[static_cast<std::size_t>(list)]; ++i)
      if (!r.next(p, static_cast<long long>(4 + L))) return bad();
  for (int i = 0; i < counts[3]; ++i) {
    if (!r.next(p, static_cast<long long>(20 + L))) return bad();
    const auto h = ints(p, 0, 5);
    if (!nonNegative(h[2]) || !nonNegative(h[3]) || !nonNegative(h[4])) return bad();
    T01Data::Object o;
    o.title = title(20);
    if (h[2] > 0 && !r.next(p, 4LL * h[2])) return bad();
    if (h[3] > 0 && !r.next(p, 4LL * h[3])) return bad();
    if (h[4] > 0) {
      if (!r.next(p, 4LL * h[4])) return bad();
      o.codes = ints(p, 0, static_cast<std::size_t>(h[4]));
    }
    d.list4.push_back(std::move(o));
  }
  for (int i = 0; i < counts[4]; ++i) {
    if (!r.next(p, static_cast<long long>(20 + L))) return bad();
    const auto h = ints(p, 0, 5);
    if (!nonNegative(h[3]) || !nonNegative(h[4])) return bad();
    T01Data::Group g;
    g.title = title(20);
    g.nvar = h[4];
    for (int e = 0; e < h[3]; ++e) {
      if (!r.next(p, static_cast<long long>(4 + L))) return bad();
      g.items.push_back({be32(p.data()), title(4)});
    }
    if (g.nvar > 0 && !r.next(p, 4LL * g.nvar)) return bad();
    d.groups.push_back(std::move(g));
  }
  const std::size_t m1 = d.list1Total(), m4 = d.list4Total();
  std::size_t perTime = 1 + static_cast<std::size_t>(d.globals) + m1 + m4;
  for (const auto& g : d.groups) perTime += g.items.size() * static_cast<std::size_t>(g.nvar);
  d.valuesPerTime = perTime;
  // Output times until the end of the file; one cut short is dropped. One whose records do not
  // match the layout while the file goes on is damage, not a cut: the times after it would be
  // lost unseen.
  std::vector<float> one;
  auto reals = [&](std::size_t count) {
    if (!r.next(p, static_cast<long long>(4 * count))) return false;
    for (std::size_t k = 0; k < count; ++k) one.push_back(beFloat(p.data() + 4 * k));
    return true;
  };
  while (!r.atEnd()) {
    one.clear();
    bool ok = reals(1);
    if (ok && d.globals > 0) ok = reals(static_cast<std::size_t>(d.globals));
    if (ok && m1) ok = reals(m1);
    if (ok && m4) ok = reals(m4);
    for (const auto& g : d.groups)
      if (ok) ok = reals(g.items.size() * static_cast<std::size_t>(g.nvar));
    if (!ok && !r.ranOut()) {
      error = "Error: cannot read the time-history file " + path + ": output time " +
              std::to_string(d.outputTimes + 1) + " is damaged (" + r.error() + ")";
      return false;
    }
    if (!ok) {
      std::cout << "Warning: the time-history file " << path << " ends inside output time "
                << d.outputTimes + 1 << "; it is dropped (" << r.error() << ")" << std::endl;
      break;
    }
    d.values.insert(d.values.end(), one.begin(), one.end());
    ++d.outputTimes;
  }
  return true;
}

namespace {

const char* const kGlobalTitles[] = {
    "INTERNAL ENERGY",  "KINETIC ENERGY",   "X-MOMENTUM",        "Y-MOMENTUM",
    "Z-MOMENTUM",       "MASS",             "TIME STEP",         "ROTATION ENERGY",
    "EXTERNAL WORK",    "SPRING ENERGY",    "CONTACT ENERGY",    "HOURGLASS ENERGY",
    "ELASTIC CONTACT ENERGY", "FRICTIONAL CONTACT ENERGY", "DAMPING CONTACT ENERGY ",
    "PLASTIC WORK",     "ADDED MASS",       "PERCENTAGE ADDED MASS", "INLET MASS",
    "OUTLET MASS",      "INLET ENERGY",     "OUTLET ENERGY"};

bool marked(const std::string& name, int type) {
  static const char* const always[] = {
      "FNX", "FNY", "FNZ", "FTX", "FTY", "FTZ", "MX", "MY", "MZ", "REACX", "REACY", "REACZ",
      "REACXX", "REACYY", "REACZZ", "|FNX|", "|FNY|", "|FNZ|", "|FX|", "|FY|", "|FZ|", "||FN||",
      "||F||", "FXI", "FYI", "FZI", "MXI", "MYI", "MZI"};
  auto pad = [](const char* s) {
    std::string t(s);
    t.resize(10, ' ');
    return t;
  };
  for (const char* a : always)
    if (name == pad(a)) return true;
  for (const char* a : {"FX", "FY", "FZ"})
    if (name == pad(a)) return type != 6;
  for (const char* a : {"F1", "F2", "F3", "M1", "M2", "M3"})
    if (name == pad(a)) return type == 104;
  return false;
}

}  // namespace

int t01ToCsvMain(int argc, const char* const* argv) {
  if (argc < 2 || !argv[1]) {
    std::cout << " ** ERROR: MISSING INPUT ARGUMENT: TH-FILE" << std::endl;
    return 1;
  }
  const std::string input = argv[1];
  const std::string csv = (argc > 2 && argv[2] ? std::string(argv[2]) : input) + ".csv";
  const std::string titles = input + "_TITLES";
  std::cout << "\n T01 TO CSV CONVERTER\n\nFILE    = " << input << "\nOUTPUT FILE    = " << csv
            << std::endl;
  T01Data d;
  std::string error;
  if (!readT01(input, d, error)) {
    std::cout << error << std::endl;
    return 1;
  }
  // Without an output time nothing bounds the columns that the file declares (items times
  // variables of its groups) by what it holds; with one, its values are in the file.
  if (d.outputTimes == 0) {
    std::cout << " ** ERROR: NO OUTPUT TIME IN " << input << std::endl;
    return 1;
  }
  const std::size_t V = d.valuesPerTime, n = d.outputTimes;
  const std::size_t G = static_cast<std::size_t>(d.globals);
  const auto names1 = d.list1Names(), names4 = d.list4Names(), groupNames = d.groupNames();
  const std::size_t firstGroup = 1 + G + names1.size() + names4.size();
  std::ifstream tin;
  ReaderTools::openRegular(tin, titles, std::ios::binary);
  std::ostringstream os;
  os.imbue(std::locale::classic());
  // A title between double quotes, a quote inside it doubled: one CSV field whatever it holds.
  auto quoted = [](const std::string& title) {
    std::string out = "\"";
    for (char c : title) out += c == '"' ? std::string("\"\"") : std::string(1, c);
    return out + "\"";
  };
  os << "\"time\",";
  // One title per global column (a file with fewer than 15 globals gets fewer titles, so the
  // header and the rows keep the same columns).
  for (std::size_t k = 1; k <= G; ++k) os << "\"" << (k <= 22 ? kGlobalTitles[k - 1] : "NO NAME") << "\",";
  for (const auto& s : names1) os << quoted(s + " ") << ",";
  for (const auto& s : names4) os << quoted(s + " ") << ",";
  std::vector<bool> derive(V, false);
  for (std::size_t k = 0; k < groupNames.size(); ++k) {
    const std::size_t col = firstGroup + k;
    // A column past the end of the titles file is named as without one: the line before it
    // names another column, and its mark would replace these values by a rate.
    char line[22];
    if (tin && tin.read(line, 22)) {
      const int type = std::atoi(std::string(line, 10).c_str());
      const std::string varName(line + 11, 10);
      os << quoted(groupNames[k] + "  " + varName + " ");
      derive[col] = marked(varName, type);
    } else {
      os << quoted(groupNames[k] + " var " + std::to_string(col));
    }
    if (k + 1 < groupNames.size()) os << ",";
  }
  os << "\n";
  std::vector<float>& v = d.values;
  if (n >= 2) {
    for (std::size_t col = firstGroup; col < V; ++col) {
      if (!derive[col]) continue;
      std::vector<float> D(n);
      auto t = [&](std::size_t s) { return v[s * V]; };
      auto x = [&](std::size_t s) { return v[s * V + col]; };
      D[0] = (x(1) - x(0)) / (t(1) - t(0));
      for (std::size_t s = 1; s + 1 < n; ++s) D[s] = (x(s + 1) - x(s - 1)) / (t(s + 1) - t(s - 1));
      D[n - 1] = (x(n - 1) - x(n - 2)) / (t(n - 1) - t(n - 2));
      for (std::size_t s = 0; s < n; ++s) v[s * V + col] = D[s];
    }
  }
  // printf's %e form in the C locale: a decimal comma would split every value in two fields.
  char buf[64];
  for (std::size_t s = 0; s < n; ++s) {
    for (std::size_t k = 0; k < V; ++k) {
      const auto r = std::to_chars(buf, buf + sizeof buf, static_cast<double>(v[s * V + k]),
                                   std::chars_format::scientific, 6);
      os.write(buf, r.ptr - buf) << (k + 1 < V ? "," : "\n");
    }
  }
  std::string reason;
  if (!ResultTools::saveText(QString::fromLocal8Bit(csv.c_str()), os.str(), &reason)) {
    std::cout << " ** ERROR: CANNOT WRITE " << csv << " (" << reason << ")" << std::endl;
    return 1;
  }
  std::cout << " ** CONVERSION COMPLETED" << std::endl;
  return 0;
}

}  // namespace kvRst
