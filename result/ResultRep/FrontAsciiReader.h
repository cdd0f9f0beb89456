#pragma once

#include <istream>
#include <vector>

#include "BaseReader.h"

namespace kvRst {

class ResultObject;

/// Reads one output step of a FrontISTR text result file ("file_rst.0.<step>").
class FrontAsciiReader : public BaseReader {
 public:
  /// True when at least one entry was stored in set `step`; false (nothing stored) for a
  /// missing or unopenable file, a file without nodal results, or counts the file cannot hold.
  bool read(const QString& path, ResultObject* result, unsigned step);
  /// Parses an open stream; `maxBytes` bounds the counts (each value needs at least two bytes).
  bool read_complete(std::istream& is, ResultObject* result, unsigned step,
                     long long maxBytes = -1);
  /// The node ids whose rows hold no solved value (nodes the run's mesh holds in no element,
  /// which the solver writes as 0): their values are read as none (NaN).
  void setUnsolvedNodes(std::vector<unsigned> ids) { mUnsolved = std::move(ids); }

 private:
  std::vector<unsigned> mUnsolved;
};

/// The binary FrontISTR result: not read.
class FrontBinReader : public BaseReader {
 public:
  bool read(const QString& path, ResultObject* result, unsigned step);
};

}  // namespace kvRst
