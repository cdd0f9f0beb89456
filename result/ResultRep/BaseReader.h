#pragma once

#include <fstream>
#include <istream>
#include <string>
#include <vector>

#include <QString>

namespace kvRst {

/// Base of the solver result and log readers, with the line helpers they share.
class BaseReader {
 public:
  BaseReader() = default;
  virtual ~BaseReader() = default;

  /// "Temperature" becomes "TEMP" and "Heat_Flux" (SU2's wall heat flux, its only one) "HFLUT",
  /// the names the results look them up by; every other name is returned unchanged.
  QString convertFromSu2ResultType(const char* name) const;
  /// Skips whole lines that begin with `c`; stops at the first line that does not (or at the
  /// end of the input).
  void skip_comment_lines(std::istream& is, char c) const;
  /// Keeps what follows the last '/'.
  void strip_slash(std::string& text) const;
  bool contain_substring(const std::string& text, const std::string& part) const;
  /// Positions the stream at the start of line n (counted from 1).
  std::ifstream& GotoLine(std::ifstream& is, unsigned n) const;
  /// Fields of a line: runs of the delimiter's characters are skipped before a field, and the
  /// whole delimiter text ends it.
  std::vector<std::string> parseToStringVector(const std::string& line,
                                               const std::string& delimiter) const;

  /// True when anything (a file or a folder) exists at the path.
  static bool pathExists(const QString& path);
  /// The size of the file in bytes; -1 when it cannot be taken.
  static long long fileSize(const QString& path);

 protected:
  QString mFileName;
};

}  // namespace kvRst
