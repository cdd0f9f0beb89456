#pragma once

#include "BaseReader.h"

namespace kvRst {

class ResultObject;
class ResultDataSet;

/// Reads one OpenRadioss animation file into a result set.
class RadiossAnimReader : public BaseReader {
 public:
  /// Set `step` from the file; an existing set keeps its time when it has one. False, with the
  /// object untouched, when the file cannot be read.
  bool read(const QString& path, unsigned step, ResultObject* result);
  bool read(const QString& path, ResultDataSet* set);
  bool read_radioss_anim_result(const QString& path, ResultDataSet* set);
  void read_radioss_anim_to_print(const QString& path) const;
};

}  // namespace kvRst
