/*
 * Builds numbered names and identifiers, converts between narrow and wide strings, and measures
 * and formats elapsed time. The Tools functions keep no state; StopWatch forwards to the
 * QElapsedTimer it owns.
 */
#include "MatTools.h"

#include <QElapsedTimer>
#include <locale>
#include <sstream>

namespace matBase {

namespace {
// An empty string is not a number, so a name equal to the bare prefix is skipped in getUniqueName.
bool allDigits(const std::string& s) {
  if (s.empty()) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

// Only ever lengthens: ("7", 3) gives "007", while ("1234", 3) stays as it is.
std::string padded(const std::string& number, int digits) {
  if (digits > 0 && int(number.size()) < digits) return std::string(std::size_t(digits) - number.size(), '0') + number;
  return number;
}
}  // namespace

// Finds the highest digit suffix after the prefix and adds one. The result is always numbered:
// with no numbered match, "Steel" gives "Steel1" even if "Steel" itself is unused.
std::string Tools::getUniqueName(const std::string& name, const std::vector<std::string>& names,
                                 int digits) {
  std::string highest;
  for (const std::string& other : names) {
    if (other.size() < name.size() || other.compare(0, name.size(), name) != 0) continue;
    const std::string suffix = other.substr(name.size());
    if (!allDigits(suffix)) continue;
    // The longer suffix wins, then the greater text, so "10" beats "9".
    if (suffix.size() > highest.size() || (suffix.size() == highest.size() && suffix > highest))
      highest = suffix;
  }
  // Counts up in the text itself, so a long suffix cannot overflow an integer. "129" becomes
  // "130"; "99" turns to "00" and then gets a leading 1.
  std::string next = highest;
  int i = int(next.size()) - 1;
  for (; i >= 0; --i) {
    if (next[std::size_t(i)] == '9') {
      next[std::size_t(i)] = '0';
    } else {
      ++next[std::size_t(i)];
      break;
    }
  }
  if (i < 0) next.insert(next.begin(), '1');
  return name + padded(next, digits);
}

std::string Tools::addNumber(const std::string& name, unsigned int number, int digits) {
  return name + padded(std::to_string(number), digits);
}

// Works byte by byte on ASCII: "3D-Steel" becomes "_D_Steel", and a two-byte UTF-8 character
// becomes two underscores.
std::string Tools::getIdentifier(const std::string& name) {
  std::string id = name;
  if (id.empty()) return id;
  if (id[0] >= '0' && id[0] <= '9') id[0] = '_';
  for (char& c : id) {
    const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    const bool digit = c >= '0' && c <= '9';
    if (!letter && !digit) c = '_';
  }
  return id;
}

// Converts one char at a time with the global C++ locale, so multi-byte sequences are not
// combined.
std::wstring Tools::widen(const std::string& text) {
  std::wostringstream stream;
  const auto& facet = std::use_facet<std::ctype<wchar_t>>(stream.getloc());
  std::wstring out;
  for (char c : text) out += facet.widen(c);
  return out;
}

std::string Tools::narrow(const std::wstring& text) {
  std::ostringstream stream;
  const auto& facet = std::use_facet<std::ctype<char>>(stream.getloc());
  std::string out;
  for (wchar_t c : text) out += facet.narrow(char(c & 0xff), 0);
  return out;
}

StopWatch::StopWatch() : t(new QElapsedTimer) {}
StopWatch::~StopWatch() = default;
void StopWatch::start() { t->start(); }
qint64 StopWatch::restart() { return t->restart(); }
qint64 StopWatch::elapsed() { return t->elapsed(); }

// Drops smaller units instead of rounding: 61500 gives "1m 1s", 1999 gives "1s" and 250 gives
// "250ms".
std::string StopWatch::toString(int ms) const {
  const int h = ms / 3600000, m = (ms / 60000) % 60, s = (ms / 1000) % 60, f = ms % 1000;
  std::ostringstream out;
  out << "Needed time: ";
  if (ms > 3599999) {
    out << h << "h " << m << "m " << s << "s";
  } else if (m >= 1) {
    out << m << "m " << s << "s";
  } else if (s >= 1) {
    out << s << "s";
  } else {
    out << f << "ms";
  }
  return out.str();
}

}  // namespace matBase
