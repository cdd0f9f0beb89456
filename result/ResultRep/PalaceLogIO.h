#pragma once

#include <string>

#include "BaseReader.h"
#include "CAEEnums.h"

namespace kvRst {

class ResultObject;

/// Reads a Palace output folder ("postpro"): solver statistics, error indicators, domain
/// energies per set and, for eigenmode studies, the eigenfrequencies. The object's log is
/// replaced only when every file of the study has been read.
class PalaceLogIO : public BaseReader {
 public:
  bool read(const QString& dir, kvCAE::ePhysicsType physics, kvCAE::eAnalysisType analysis,
            ResultObject* result);
  bool write(const std::string& path, kvCAE::ePhysicsType, kvCAE::eAnalysisType, ResultObject*);
};

}  // namespace kvRst
