/*
 * Reads words and numbers from text, independent of the locale. The Read functions and NextWord
 * skip leading white space, take a token up to white space or a separator, and move the caller's
 * view past it only on success, so another reader can be tried at the same place. The separator
 * itself is left in the view: reading "1,2" with a comma as separator leaves ",2", and the caller
 * must remove the comma before the next read.
 */
#include "MeshTextParsing.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>

namespace MeshCore {

std::string& ltrim(std::string& text) {
  // Only blanks and tabs go; line ends stay, unlike in TrimLeft.
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  text.erase(0, i);
  return text;
}

namespace TextParsing {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }

std::string_view TrimLeft(std::string_view s) {
  size_t i = 0;
  while (i < s.size() && IsSpace(s[i])) ++i;
  return s.substr(i);
}

std::string_view Trim(std::string_view s) {
  s = TrimLeft(s);
  size_t n = s.size();
  while (n > 0 && IsSpace(s[n - 1])) --n;
  return s.substr(0, n);
}

bool AtEnd(std::string_view s) { return TrimLeft(s).empty(); }

namespace {

char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool isSeparator(char c, std::string_view separators) { return separators.find(c) != std::string_view::npos; }

// The token at the start of s (after white space): its length up to white space or a separator.
size_t tokenLength(std::string_view s, std::string_view separators) {
  size_t n = 0;
  while (n < s.size() && !IsSpace(s[n]) && !isSeparator(s[n], separators)) ++n;
  return n;
}

// Parses the whole token as a finite double in the C locale.
bool parseDouble(std::string_view token, double& value) {
  if (token.empty()) return false;
  // std::from_chars does not accept a leading plus, so one is removed here; a second one is
  // refused.
  if (token.front() == '+') token.remove_prefix(1);
  if (token.empty() || token.front() == '+') return false;
  // Only digits, one point, a sign at the start or after the exponent letter.
  for (char c : token)
    if (!((c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E')) return false;
  double parsed = 0.0;
  const auto result = std::from_chars(token.data(), token.data() + token.size(), parsed, std::chars_format::general);
  // A token must be used up entirely: "1.5.2" stops at the second point and is refused.
  if (result.ptr != token.data() + token.size()) return false;
  if (result.ec == std::errc::result_out_of_range) {
    // Too small for a double counts as 0, too large is refused.
    const size_t e = token.find_first_of("eE");
    // The sign of the exponent tells the two cases apart: "1e-400" becomes 0, "1e400" is refused.
    if (e == std::string_view::npos || e + 1 >= token.size() || token[e + 1] != '-') return false;
    parsed = 0.0;
  } else if (result.ec != std::errc()) {
    return false;
  }
  if (!std::isfinite(parsed)) return false;
  value = parsed;
  return true;
}

bool toFloat(double d, float& value) {
  // The check comes before the cast, which is undefined for values beyond the float range. 1e39 is
  // refused, while 1e-50 passes and becomes 0.
  if (std::fabs(d) > static_cast<double>(std::numeric_limits<float>::max())) return false;
  value = static_cast<float>(d);
  return true;
}

}  // namespace

bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
  if (s.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i)
    if (lower(s[i]) != lower(prefix[i])) return false;
  return true;
}

bool EqualsNoCase(std::string_view a, std::string_view b) { return a.size() == b.size() && StartsWithNoCase(a, b); }

bool NextWord(std::string_view& s, std::string_view& word, std::string_view separators) {
  const std::string_view rest = TrimLeft(s);
  const size_t n = tokenLength(rest, separators);
  // Fails at the end of the text and also when a separator comes first.
  if (n == 0) return false;
  word = rest.substr(0, n);
  s = rest.substr(n);
  return true;
}

bool ReadDouble(std::string_view& s, double& value, std::string_view separators) {
  const std::string_view rest = TrimLeft(s);
  const size_t n = tokenLength(rest, separators);
  if (!parseDouble(rest.substr(0, n), value)) return false;
  s = rest.substr(n);
  return true;
}

bool ReadFloat(std::string_view& s, float& value, std::string_view separators) {
  std::string_view copy = s;
  double d = 0.0;
  // Works on a copy because ReadDouble may succeed and advance before toFloat refuses the value,
  // as with "1e39".
  if (!ReadDouble(copy, d, separators) || !toFloat(d, value)) return false;
  s = copy;
  return true;
}

bool IsNotFiniteWord(std::string_view word) {
  if (!word.empty() && (word.front() == '-' || word.front() == '+')) word.remove_prefix(1);
  // Only the start of the word is compared, so "-Infinity", "nan(ind)" and "1.#QNAN" all count.
  // ReadDouble refuses such words.
  return StartsWithNoCase(word, "nan") || StartsWithNoCase(word, "inf") || word.rfind("1.#", 0) == 0;
}

bool ReadUnsigned(std::string_view& s, std::uint64_t& value, std::string_view separators) {
  const std::string_view rest = TrimLeft(s);
  size_t n = tokenLength(rest, separators);
  std::string_view token = rest.substr(0, n);
  if (!token.empty() && token.front() == '+') token.remove_prefix(1);
  if (token.empty() || token.front() == '-' || token.front() == '+') return false;
  std::uint64_t parsed = 0;
  const auto result = std::from_chars(token.data(), token.data() + token.size(), parsed, 10);
  // Refuses overflow as well as leftovers such as the "a" in "12a" or the ".0" in "1.0".
  if (result.ec != std::errc() || result.ptr != token.data() + token.size()) return false;
  value = parsed;
  s = rest.substr(n);
  return true;
}

bool ReadSigned(std::string_view& s, std::int64_t& value, std::string_view separators) {
  const std::string_view rest = TrimLeft(s);
  size_t n = tokenLength(rest, separators);
  std::string_view token = rest.substr(0, n);
  if (!token.empty() && token.front() == '+') token.remove_prefix(1);
  if (token.empty() || token.front() == '+') return false;
  std::int64_t parsed = 0;
  const auto result = std::from_chars(token.data(), token.data() + token.size(), parsed, 10);
  if (result.ec != std::errc() || result.ptr != token.data() + token.size()) return false;
  value = parsed;
  s = rest.substr(n);
  return true;
}

bool ParseNastranReal(std::string_view field, float& value) {
  field = Trim(field);
  if (field.empty()) return false;
  std::string text(field);
  for (char& c : text)
    if (c == 'D' || c == 'd') c = 'e';
  // An exponent sign that follows a digit or the point and no exponent letter: "1.5-3".
  if (text.find_first_of("eE") == std::string::npos) {
    // Starts at 1 to pass over the sign of the number itself: "-1.5-3" becomes "-1.5e-3". Only one
    // letter is inserted, so "1-2-3" turns into "1e-2-3" and is refused by parseDouble.
    for (size_t i = 1; i < text.size(); ++i) {
      if ((text[i] == '-' || text[i] == '+') && (std::isdigit(static_cast<unsigned char>(text[i - 1])) || text[i - 1] == '.')) {
        text.insert(i, 1, 'e');
        break;
      }
    }
  }
  double d = 0.0;
  if (!parseDouble(text, d)) return false;
  return toFloat(d, value);
}

bool ParseNastranInteger(std::string_view field, std::int64_t& value) {
  field = Trim(field);
  std::string_view rest = field;
  // The field must hold one number only: "12 3" fails because " 3" is left over, though value has
  // already become 12. Use value only when the result is true.
  return ReadSigned(rest, value) && rest.empty();
}

std::string ShortestFloat(float value) {
  char buffer[64];
  // Without a precision, std::to_chars writes the fewest digits that read back as the same float,
  // so 0.1f gives "0.1". The buffer is not null-terminated, hence the end pointer.
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

}  // namespace TextParsing

}  // namespace MeshCore
