#pragma once

#include <string>

#include "BaseReader.h"

namespace kvRst {

class ResultObject;
struct T01Data;

/// Reads an OpenRadioss time-history file as a result object's log: output time k becomes
/// set k with the record's time, its values the set's named log values.
class RadiossThIO : public BaseReader {
 public:
  bool read(const QString& path, ResultObject* object);
  bool write(const std::string&, ResultObject*) { return false; }
  /// Names the columns and files the records.
  void saveToRepo(const T01Data& data, ResultObject* object);
};

}  // namespace kvRst
