#pragma once

#include <istream>
#include <string>
#include <vector>

#include "BaseReader.h"

namespace kvRst {

class ResultObject;
class ResultDataSet;

/// Reads one step of an Elmer ASCII result file into a result set: every variable block of
/// the step, its values placed on the nodes its permutation names. The file is streamed line
/// by line; only the requested step's values are kept.
class ElmerRstReader : public BaseReader {
 public:
  bool read(const QString& path, unsigned step, ResultObject* result);
  bool read(const QString&, ResultDataSet*) { return false; }
  void read_to_print(const QString&) const {}
  bool read_complete(std::istream& is, ResultObject* result, unsigned step, long long bytes = -1);
  /// An ElmerPost file from its header line on.
  bool read_post(std::istream& is, ResultObject* result, unsigned step, long long bytes = -1);

  static bool parse_int_strict(const std::string& token, int& out);
  static bool parse_number_line(const std::string& line, std::vector<double>& out);
  static std::vector<std::string> split_whitespace(const std::string& line);
  static std::string trim_line(const std::string& line);
};

}  // namespace kvRst
