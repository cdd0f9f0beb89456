#pragma once

#include <QString>

namespace kvRst {

class ResultObject;
class ResultDataSet;

/// Forwards one read to the reader of a solver's result file; keeps nothing between calls.
class ResultReader {
 public:
  bool read_plaintxt_result(const QString&, unsigned, ResultObject*) { return false; }
  bool read_frontbin_result(const QString& path, unsigned step, ResultObject* result) const;
  bool read_frontascii_result(const QString& path, unsigned step, ResultObject* result) const;
  bool read_calculix_dat_result(const QString& path, unsigned step, ResultObject* result) const;
  bool read_calculix_dat_result(const QString& path, ResultDataSet* set);
  void read_calculix_dat_to_print(const QString& path) const;
  /// A path ending in ".frd" (any letter case) goes to the result-file reader, any other to the
  /// data-file reader.
  bool read_calculix_result(const QString& path, unsigned step, ResultObject* result) const;
};

}  // namespace kvRst
