/*
 * Makes names and texts fit for where they go: identifiers, numbered names, unescaped text, text
 * for XML, wide strings and time stamps. Nothing is kept between calls; widen reads the global
 * locale and getCurrentTime the clock. Both XML converters step through the bytes with
 * xml_character_length and differ only in how they treat a byte it rejects: xml_text replaces it
 * and loses its value, xml_file_name writes it out in hex.
 */
#include "UtilityBox.h"

#include <boost/date_time/posix_time/posix_time.hpp>
#include <cstring>
#include <locale>

namespace Viraz {

std::string UtilityBox::get_identifier(const std::string& text) {
  std::string out = text;
  for (char& c : out) {
    bool keep = c == ' ' || c == '|' || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') ||
                (c >= 'a' && c <= 'z');
    if (!keep) c = '_';
  }
  return out;
}

namespace {

bool allDigits(const std::string& s) {
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

// Adds one to a decimal digit string, keeping its width unless it carries over.
std::string incremented(std::string digits) {
  int i = static_cast<int>(digits.size()) - 1;
  for (; i >= 0; --i) {
    if (digits[i] == '9') {
      digits[i] = '0';
    } else {
      ++digits[i];
      return digits;
    }
  }
  // Reached when every digit was 9 or there was none: "99" has become "00" and gives "100", and an
  // empty string gives "1".
  return "1" + digits;
}

}  // namespace

std::string UtilityBox::get_unique_name(const std::string& baseName,
                                        const std::vector<std::string>& names, int digits) {
  std::string best;
  bool baseTaken = false;
  for (const std::string& name : names) {
    if (name.size() < baseName.size() || name.compare(0, baseName.size(), baseName) != 0)
      continue;
    std::string suffix = name.substr(baseName.size());
    if (suffix.empty()) {
      baseTaken = true;
      continue;
    }
    // One blank may stand between base and number, so "Part 7" and "Part7" both count as 7.
    if (suffix[0] == ' ') suffix.erase(0, 1);
    if (suffix.empty() || !allDigits(suffix)) continue;
    // Comparing length first and text second orders digit strings of any length without converting
    // them to an integer that could overflow: "10" beats "9".
    if (suffix.size() > best.size() || (suffix.size() == best.size() && suffix > best))
      best = suffix;
  }
  if (best.empty() && !baseTaken) return baseName;
  // The number lies above each suffix seen, so the result cannot match a given name. With "Part"
  // and "Part 9" given, best is "9" and the result is "Part 10", or "Part 010" for three digits.
  std::string number = incremented(best);
  if (digits > 0 && static_cast<int>(number.size()) < digits)
    number.insert(0, static_cast<size_t>(digits) - number.size(), '0');
  return baseName + " " + number;
}

std::string UtilityBox::add_char_number(const std::string& text, std::uint32_t number,
                                        int width) {
  std::string digits = std::to_string(number);
  // The width is a minimum: with width 3, 7 becomes "007" while 1234 keeps its four digits.
  if (width > 0 && static_cast<int>(digits.size()) < width)
    digits.insert(0, static_cast<size_t>(width) - digits.size(), '0');
  return text + digits;
}

std::string UtilityBox::parse_escaped_char(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  bool escaped = false;
  for (char c : text) {
    if (escaped) {
      escaped = false;
      if (c == '"') {
        out += '"';
        continue;
      }
      if (c == 'n') {
        out += '\n';
        continue;
      }
      // Any other character after a backslash is read normally (a second backslash opens a
      // new escape).
    }
    if (c == '\\') {
      escaped = true;
      continue;
    }
    out += c;
  }
  // A backslash at the very end only sets the flag, so it is dropped.
  return out;
}

std::string UtilityBox::escaped_char_from_utf8(const char* text) { return std::string(text); }

std::size_t UtilityBox::xml_character_length(const std::string& text, std::size_t i) {
  const auto at = [&](std::size_t k) -> unsigned {
    // A position past the end reads as 0, which is no continuation byte, so a sequence cut off by
    // the end of the text is rejected without bounds checks below.
    return i + k < text.size() ? static_cast<unsigned char>(text[i + k]) : 0u;
  };
  const auto tail = [&](std::size_t k) { return (at(k) & 0xC0u) == 0x80u; };
  const unsigned c = at(0);
  if (c < 0x80) return 1;
  // 0xC0 and 0xC1 could only begin overlong forms, so they fall through to the final 0, as
  // continuation bytes do.
  if (c >= 0xC2 && c <= 0xDF) return tail(1) ? 2 : 0;
  if (c >= 0xE0 && c <= 0xEF) {
    if (!tail(1) || !tail(2)) return 0;
    if (c == 0xE0 && at(1) < 0xA0) return 0;                   // overlong
    if (c == 0xED && at(1) >= 0xA0) return 0;                  // surrogates
    if (c == 0xEF && at(1) == 0xBF && at(2) >= 0xBE) return 0;  // U+FFFE, U+FFFF
    return 3;
  }
  if (c >= 0xF0 && c <= 0xF4) {
    if (!tail(1) || !tail(2) || !tail(3)) return 0;
    if (c == 0xF0 && at(1) < 0x90) return 0;  // overlong
    if (c == 0xF4 && at(1) >= 0x90) return 0;  // beyond U+10FFFF
    return 4;
  }
  return 0;
}

std::string UtilityBox::xml_text(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t length = xml_character_length(text, i);
    out.append(length ? text.substr(i, length) : std::string("_"));
    // A rejected byte moves on by one only, so the bytes behind it are judged afresh: E2 82 41
    // becomes "__A".
    i += length ? length : 1;
  }
  return out;
}

std::string UtilityBox::xml_file_name(const std::string& text) {
  static const char* const hex = "0123456789ABCDEF";
  const auto isHex = [&](std::size_t at) {
    // strchr also finds the terminating zero, so a NUL byte must be ruled out first.
    return at < text.size() && text[at] != '\0' && std::strchr(hex, text[at]) != nullptr;
  };
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t length = xml_character_length(text, i);
    const unsigned char c = static_cast<unsigned char>(text[i]);
    // Escaping such a "%" keeps results distinct: the byte FC gives "%FC", while the literal text
    // "%FC" gives "%25FC". Only upper-case digits count, as only those are written here.
    if (length == 0 || (c == '%' && isHex(i + 1) && isHex(i + 2))) {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
      ++i;
    } else {
      out.append(text, i, length);
      i += length;
    }
  }
  return out;
}

std::wstring UtilityBox::widen(const std::string& text) {
  std::locale loc;
  const auto& ct = std::use_facet<std::ctype<wchar_t>>(loc);
  std::wstring out;
  out.reserve(text.size());
  for (char c : text) out += ct.widen(c);
  return out;
}

std::string UtilityBox::narrow(const std::wstring& text) {
  std::string out;
  out.reserve(text.size());
  // Only the low eight bits survive: U+20AC becomes the byte AC.
  for (wchar_t c : text) out += static_cast<char>(static_cast<unsigned int>(c) & 0xFFu);
  return out;
}

std::string UtilityBox::getCurrentTime() {
  boost::posix_time::ptime now = boost::posix_time::second_clock::local_time();
  return "[" + boost::posix_time::to_simple_string(now) + "] ";
}

}  // namespace Viraz
