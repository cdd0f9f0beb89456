#include "MaterialWriter.h"

namespace kvMat {

bool MaterialWriter::exportScript(kvCAE::eSolverType, const QString&,
                                  const std::vector<MyMaterial*>&) {
  return false;
}

}  // namespace kvMat
