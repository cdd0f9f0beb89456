#pragma once

#include "MeshVaultUtils.h"

#include <cstdint>
#include <istream>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

/// What the dataset records of universal files share: framing, number tokens, a line reader
/// and the live-counter object.
namespace unvMesh {

/// Writes the opening lines of a dataset: "    -1" and the number right-justified in 6 columns.
void write_dataset_start(std::ostream& out, const char* number);
/// Writes the closing line "    -1".
void write_dataset_end(std::ostream& out);

/// A real number token: a "D" exponent at or after the seventh character becomes "e"; the
/// longest leading number is used (C locale), 0 when there is none.
double read_real(std::string_view token);
/// A real number token read whole: the token, with a "D" exponent taken as "e", must be one
/// finite number and nothing else. False (and `value` untouched) for anything else, such as a
/// field a Fortran writer filled with asterisks or a number cut or run into other text.
bool read_real(std::string_view token, double& value);

/// Reads an input stream line by line (line feed ends a line, one trailing carriage return is
/// dropped) through its own buffer; knows the number of the line it gave last.
class UNVLineReader {
public:
  explicit UNVLineReader(std::istream& in);
  /// The next line; false at the end of the input (or when it fails).
  bool next(std::string_view& line);
  /// Gives the last line again at the next call of next().
  void push_back() { myPushed = true; }
  long long line_number() const { return myLine; }

private:
  bool fill();

  std::istream& myIn;
  std::vector<char> myBuffer;
  std::size_t myBegin = 0, myEnd = 0;
  std::string myCarry;
  std::string_view myLast;
  bool myPushed = false;
  bool myEof = false;
  long long myLine = 0;
};

/// True when the line, blanks aside, is "-1": the frame of a dataset.
bool is_delimiter(std::string_view line);
/// The first whitespace-separated token of the line.
std::string_view first_token(std::string_view line);
/// The integers of a line: whitespace-separated, or in 10-column fields when numbers touch
/// (a token longer than 10 characters). False when a field is not an integer.
bool line_integers(std::string_view line, std::vector<long long>& values);
/// The whitespace-separated tokens of a line.
void line_tokens(std::string_view line, std::vector<std::string_view>& tokens);

/// Moves the reader past the opening lines of the next dataset whose number is `number`; false
/// when there is none.
bool find_dataset(UNVLineReader& reader, const std::string& number);
/// Skips the rest of the current dataset, up to and including its closing line.
void skip_dataset(UNVLineReader& reader);

/// Counts the live counter objects.
class UNVCounter {
public:
  UNVCounter() { ++myCounter; }
  ~UNVCounter() { --myCounter; }
  UNVCounter(const UNVCounter&) = delete;
  UNVCounter& operator=(const UNVCounter&) = delete;
  /// Two blanks per live counter.
  static std::string GetUNVCountNumber() { return std::string(std::size_t(2 * (myCounter > 0 ? myCounter : 0)), ' '); }
  static int myCounter;
};

}  // namespace unvMesh
