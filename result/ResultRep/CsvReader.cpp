#include "CsvReader.h"

#include <limits>
#include <map>

#include "ReaderTools.h"

namespace kvRst {

bool CsvReader::next(std::vector<std::string>& fields) {
  fields.clear();
  mLineEnded = false;
  mCut = false;
  int c = mIn.get();
  if (c == std::char_traits<char>::eof()) return false;
  std::string field;
  bool quoted = false;
  std::size_t closedAt = std::string::npos;  // where the field's quoted text ended
  // Blanks after the closing quote lie outside the field; those inside the quotes are its own.
  auto finish = [&]() {
    if (closedAt != std::string::npos && field.find_first_not_of(" \t\r\n", closedAt) == std::string::npos) {
      const auto open = field.find('"');
      fields.push_back(field.substr(open + 1, closedAt - open - 1));
    } else {
      fields.push_back(trimUnquote(field));
    }
    field.clear();
    closedAt = std::string::npos;
  };
  std::size_t held = 0;
  for (;; c = mIn.get()) {
    if (c == std::char_traits<char>::eof()) break;
    // The line end that ends the record ("\n" or "\r\n") is none of its characters: a record of
    // the bound's length stays whole, and the line after it is not passed over with it.
    const bool lineEnd = !quoted && (c == '\n' || (c == '\r' && mIn.peek() == '\n'));
    if (!lineEnd && ++held > ReaderTools::kLongestLogLine) {
      // No record of a solver's table is this long (a tail of zeros that a crash leaves without
      // a line end): it stands as an empty one, and the rest of its line is passed over unheld.
      mIn.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
      mLineEnded = !mIn.eof();
      mCut = true;
      fields.assign(1, std::string());
      return true;
    }
    const char ch = static_cast<char>(c);
    if (quoted) {
      if (ch == '"') {
        if (mIn.peek() == '"') {
          field += '"';
          mIn.get();
        } else {
          quoted = false;
          closedAt = field.size();
        }
      } else {
        field += ch;
      }
      continue;
    }
    // A quote opens quoted text only where the field begins (after blanks); inside a field it
    // is one of its characters.
    if (ch == '"' && field.find_first_not_of(" \t") == std::string::npos) {
      quoted = true;
      field += '"';  // kept so that trimUnquote can tell a quoted field; removed there
      continue;
    }
    if (ch == mDelimiter) {
      finish();
      continue;
    }
    if (ch == '\n') {
      mLineEnded = true;
      break;
    }
    if (ch == '\r' && mIn.peek() == '\n') continue;
    field += ch;
  }
  finish();
  return true;
}

char CsvReader::guessDelimiter(const std::string& header) {
  std::map<char, int> counts;
  bool quoted = false;
  for (char c : header) {
    if (c == '"') quoted = !quoted;
    if (!quoted && (c == ',' || c == '|' || c == '\t' || c == ';' || c == '^')) ++counts[c];
  }
  char best = ',';
  int most = 0;
  for (char c : {',', '|', '\t', ';', '^'})
    if (counts[c] > most) {
      most = counts[c];
      best = c;
    }
  return best;
}

std::string CsvReader::trimUnquote(const std::string& text) {
  const auto a = text.find_first_not_of(" \t\r\n");
  if (a == std::string::npos) return std::string();
  const auto b = text.find_last_not_of(" \t\r\n");
  std::string t = text.substr(a, b - a + 1);
  // A quoted field arrives with its opening quote marker; the closing one was consumed.
  if (!t.empty() && t.front() == '"') {
    t.erase(0, 1);
    const auto e = t.find_last_not_of(" \t");
    t = e == std::string::npos ? std::string() : t.substr(0, e + 1);
  }
  return t;
}

}  // namespace kvRst
