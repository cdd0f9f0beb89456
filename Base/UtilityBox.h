#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Viraz {

/// Name and text helpers. Strings are byte strings.
class UtilityBox {
 public:
  /// Every byte that is not a space, a digit, an ASCII letter or '|' becomes '_'.
  static std::string get_identifier(const std::string& text);
  /// The base name, or the base name, a blank and the next free number, so that the result is
  /// none of the names given. With a positive digit count the number is zero-padded.
  static std::string get_unique_name(const std::string& baseName,
                                     const std::vector<std::string>& names, int digits = 0);
  static std::string add_char_number(const std::string& text, std::uint32_t number, int width);
  /// Undoes the escapes \" and \n; a backslash before any other character is dropped.
  static std::string parse_escaped_char(const std::string& text);
  static std::string escaped_char_from_utf8(const char* text);
  /// The length of the valid UTF-8 character that XML may carry at `at`, or 0 when the byte
  /// there starts none (a stray continuation byte, a cut or overlong sequence, a surrogate, a
  /// code point beyond U+10FFFF or one of the non-characters U+FFFE and U+FFFF). A byte below
  /// 0x80 is a character of its own.
  static std::size_t xml_character_length(const std::string& text, std::size_t at);
  /// The text with each byte that starts no character XML may carry (see xml_character_length)
  /// as "_": a Latin-1 name, say, in a form XML holds.
  static std::string xml_text(const std::string& text);
  /// The text in a form XML holds that tells any two texts apart, for file names that a file
  /// names in XML: each byte that starts no character as "%" and its two hex digits, and a "%"
  /// before two hex digits as "%25"; a text of UTF-8 with no such "%" stays as it is.
  static std::string xml_file_name(const std::string& text);
  static std::wstring widen(const std::string& text);
  static std::string narrow(const std::wstring& text);
  /// "[2024-May-01 12:00:00] ": the local date and time.
  static std::string getCurrentTime();
};

}  // namespace Viraz
