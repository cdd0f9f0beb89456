/*
 * Cuts single values out of JSON text by scanning characters, without building a parsed tree, and
 * escapes text for the way back into JSON. The two functions share no state and are not inverses:
 * the scan leaves a string's escapes undecoded, so its result must not be escaped again as if it
 * were plain text.
 */
#include "RequestScan.h"

#include <cstdio>

namespace {

bool isBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

}  // namespace

std::string scan_json_member(std::string_view text, std::string_view key) {
  const std::string needle = "\"" + std::string(key) + "\"";
  const std::size_t found = text.find(needle);
  if (found == std::string_view::npos) return {};
  std::size_t pos = text.find(':', found + needle.size());
  if (pos == std::string_view::npos) return {};
  ++pos;
  while (pos < text.size() && isBlank(text[pos])) ++pos;
  if (pos >= text.size()) return {};
  const char first = text[pos];
  if (first == '{' || first == '[') {
    // One counter serves both kinds of bracket, and those inside strings are skipped: {"a":"}"}
    // ends at its last brace, not at the quoted one.
    int depth = 0;
    bool inString = false;
    bool escaped = false;
    for (std::size_t i = pos; i < text.size(); ++i) {
      const char c = text[i];
      if (inString) {
        if (escaped) {
          escaped = false;
        } else if (c == '\\') {
          escaped = true;
        } else if (c == '"') {
          inString = false;
        }
        continue;
      }
      if (c == '"') {
        inString = true;
      } else if (c == '{' || c == '[') {
        ++depth;
      } else if (c == '}' || c == ']') {
        if (--depth == 0) return std::string(text.substr(pos, i - pos + 1));
      }
    }
    return {};
  }
  if (first == '"') {
    std::string value;
    for (std::size_t i = pos + 1; i < text.size(); ++i) {
      const char c = text[i];
      if (c == '\\') {
        value.push_back(c);
        if (i + 1 < text.size()) value.push_back(text[++i]);
        continue;
      }
      if (c == '"') break;
      value.push_back(c);
    }
    return value;
  }
  if (first == ']' || first == '}' || first == ',') return {};
  std::size_t end = pos;
  while (end < text.size() && text[end] != ']' && text[end] != '}' && text[end] != ',') ++end;
  while (end > pos && isBlank(text[end - 1])) --end;
  return std::string(text.substr(pos, end - pos));
}

std::string escape_json_text(std::string_view message) {
  std::string out;
  out.reserve(message.size() + 8);
  for (char c : message) {
    // Unsigned, because a signed char would make UTF-8 bytes from 0x80 up negative and send them
    // into the control character branch.
    const auto byte = static_cast<unsigned char>(c);
    if (byte == 0) break;
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (byte < 0x20) {
          char buffer[8];
          std::snprintf(buffer, sizeof buffer, "\\u%04x", byte);
          out += buffer;
        } else {
          out.push_back(c);
        }
    }
  }
  return out;
}
