#include "fstr_text.h"

#include "hecmw_ctrl.h"

#include <cerrno>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <sstream>

namespace fstr {

namespace {

constexpr std::size_t kMaxIncludeDepth = 8;
// Files one reader opens in all: a file that includes another several times, each including
// the next, would otherwise read its includes an exponential number of times.
constexpr std::size_t kMaxIncludedFiles = 256;
// The text that the readers of one input may read again, beyond what the distinct files hold: a
// file of a megabyte included (or listed as a mesh file) a few hundred times would read as
// hundreds of megabytes and take gigabytes as cards or mesh data, where a small file may still be
// included as often as the count allows.
constexpr unsigned long long kRepeatedBytes = 4ULL << 20;

std::vector<std::string> split_fields(const std::string& text) {
  // Commas separate fields (empty ones kept, but not after a last comma); blanks inside a
  // field separate words, each its own field.
  std::vector<std::string> r;
  std::size_t start = 0;
  for (;;) {
    const std::size_t comma = text.find(',', start);
    const std::string f = hecmw::trim(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
    const bool last = comma == std::string::npos;
    if (!(last && f.empty() && !r.empty())) {
      std::istringstream in(f);
      std::string w;
      bool any = false;
      while (in >> w) {
        r.push_back(w);
        any = true;
      }
      if (!any) r.push_back(std::string());
    }
    if (last) break;
    start = comma + 1;
  }
  return r;
}

}  // namespace

bool to_double(const std::string& s, double& v) {
  if (s.empty()) return false;
  std::string t = s;
  // Fortran exponents.
  for (char& c : t)
    if (c == 'd' || c == 'D') c = 'E';
  char* end = nullptr;
  errno = 0;
  v = std::strtod(t.c_str(), &end);
  // "nan" and "inf" read as numbers but are none of a mesh or control file: a NaN prescribed
  // value would mark its degree of freedom as free.
  return end != t.c_str() && *end == 0 && errno == 0 && std::isfinite(v);
}

bool to_long(const std::string& s, long long& v) {
  if (s.empty()) return false;
  char* end = nullptr;
  errno = 0;
  v = std::strtoll(s.c_str(), &end, 10);
  return end != s.c_str() && *end == 0 && errno == 0;
}

std::string where(const Line& line) { return "File: " + line.file + ", line " + std::to_string(line.number); }

std::string param(const Line& line, const std::string& name, const std::string& fallback) {
  const auto it = line.params.find(name);
  return it == line.params.end() ? fallback : it->second;
}

CardReader::CardReader(const std::string& name, ReadLedger* ledger) : myLedger(ledger ? ledger : &myOwnLedger) { open(name); }

bool CardReader::open(const std::string& name) {
  if (myStack.size() >= kMaxIncludeDepth) {
    myError = "File: " + name + ", includes nested too deeply";
    return false;
  }
  if (myOpened >= kMaxIncludedFiles) {
    myError = myWhere + ": more than " + std::to_string(kMaxIncludedFiles) + " included files";
    return false;
  }
  ++myOpened;
  std::string text, error;
  std::pair<unsigned long long, unsigned long long> identity;
  if (!hecmw::read_text(name, text, error, &identity)) {
    myError = error;
    return false;
  }
  ReadLedger& ledger = *myLedger;
  if (ledger.files.insert(identity).second) {
    ledger.distinctBytes += text.size();
  } else {
    ledger.repeatedBytes += text.size();
    if (ledger.repeatedBytes > kRepeatedBytes + ledger.distinctBytes) {
      myError = (myWhere.empty() ? std::string() : myWhere + ": ") + name +
                " is not read again: the files would be read again in more than " +
                std::to_string(kRepeatedBytes + ledger.distinctBytes) + " bytes, the files' own size and " +
                std::to_string(kRepeatedBytes) + " more";
      return false;
    }
  }
  Source s;
  s.file = name;
  std::istringstream in(text);
  std::string l;
  while (std::getline(in, l)) s.lines.push_back(l);
  myStack.push_back(std::move(s));
  return true;
}

std::string CardReader::where() const { return myWhere; }

void CardReader::unread(const Line& line) {
  myHeld = true;
  myHeldLine = line;
}

bool CardReader::next(Line& line) {
  if (myHeld) {
    myHeld = false;
    line = myHeldLine;
    return true;
  }
  while (!myStack.empty() && myError.empty()) {
    Source& s = myStack.back();
    if (s.at >= s.lines.size()) {
      myStack.pop_back();
      continue;
    }
    const std::string raw = s.lines[s.at++];
    const std::string t = hecmw::trim(raw);
    if (t.empty() || t[0] == '#' || t.compare(0, 2, "!!") == 0) continue;
    line = Line();
    line.text = raw;
    line.file = s.file;
    line.number = int(s.at);
    myWhere = fstr::where(line);
    if (t[0] == '!') {
      line.keyword = true;
      std::vector<std::string> parts;
      std::string cur;
      for (char c : t) {
        if (c == ',') {
          parts.push_back(cur);
          cur.clear();
        } else {
          cur += c;
        }
      }
      parts.push_back(cur);
      line.key = hecmw::upper(hecmw::trim(parts[0]));
      // "!ITEM=1": the key is "!ITEM", its value the parameter ITEM.
      if (const std::size_t eq = line.key.find('='); eq != std::string::npos) {
        const std::string value = hecmw::trim(hecmw::trim(parts[0]).substr(eq + 1));
        line.key = hecmw::trim(line.key.substr(0, eq));
        line.params[line.key.substr(1)] = value;
      }
      for (std::size_t i = 1; i < parts.size(); ++i) {
        const std::string p = hecmw::trim(parts[i]);
        if (p.empty()) continue;
        const std::size_t eq = p.find('=');
        if (eq == std::string::npos) line.params[hecmw::upper(p)] = "";
        else line.params[hecmw::upper(hecmw::trim(p.substr(0, eq)))] = hecmw::trim(p.substr(eq + 1));
      }
      if (line.key == "!INCLUDE") {
        const std::string input = param(line, "INPUT");
        if (input.empty()) {
          myError = myWhere + ": !INCLUDE without INPUT";
          return false;
        }
        if (!open(input)) return false;
        continue;
      }
      return true;
    }
    line.fields = split_fields(t);
    return true;
  }
  return false;
}

}  // namespace fstr
