#pragma once

#include <string>
#include <vector>

#include "BaseReader.h"
#include "CAEEnums.h"

namespace kvRst {

class ResultObject;

/// Reads the steps of an Elmer run (the "Time:" lines of its result file, or the "Time step"
/// lines of a solver log) and the table of its scalar-saving solver as named log values.
class ElmerLogIO : public BaseReader {
 public:
  bool read(const QString& path, ResultObject* result);
  bool write(const std::string&, kvCAE::ePhysicsType, kvCAE::eAnalysisType, ResultObject*) { return false; }
  bool read_scalar_names(const std::string& path, std::vector<std::string>& names) const;
};

/// The information file of an NGSolve study: its presence is all that is read.
class NgSolveInfo : public BaseReader {
 public:
  bool read(const QString& path, ResultObject* result);
  bool write(const std::string&, ResultObject*) { return false; }
};

}  // namespace kvRst
