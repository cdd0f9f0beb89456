#pragma once

#include <istream>
#include <string>
#include <vector>

namespace kvRst {

/// A small CSV reader: fields separated by one delimiter, double-quoted fields with embedded
/// delimiters, doubled quotes and line breaks.
class CsvReader {
 public:
  explicit CsvReader(std::istream& is, char delimiter = ',') : mIn(is), mDelimiter(delimiter) {}
  /// The next record; false at the end of the input. A record longer than
  /// ReaderTools::kLongestLogLine is given as one empty field, the rest of its line passed over,
  /// and `cut` then tells so.
  bool next(std::vector<std::string>& fields);
  /// Whether the record that `next` gave last ended with a line end, rather than at the end of
  /// the input.
  bool lineEnded() const { return mLineEnded; }
  /// Whether the record that `next` gave last was longer than any it holds.
  bool cut() const { return mCut; }
  /// The delimiter among ',', '|', tab, ';' and '^' that occurs most often (outside quotes) in
  /// a header line; ',' when none does.
  static char guessDelimiter(const std::string& header);
  /// Blanks around the text removed, then one pair of enclosing double quotes.
  static std::string trimUnquote(const std::string& text);

 private:
  std::istream& mIn;
  char mDelimiter;
  bool mLineEnded = false;
  bool mCut = false;
};

}  // namespace kvRst
