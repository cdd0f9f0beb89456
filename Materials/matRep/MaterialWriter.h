#pragma once

#include <QString>
#include <vector>

#include "CAEEnums.h"

namespace kvMat {

class MyMaterial;

/// Writes a stand-alone material file for one solver.
class MaterialWriter {
 public:
  MaterialWriter() = default;
  virtual ~MaterialWriter() = default;
  bool exportScript(kvCAE::eSolverType solver, const QString& path,
                    const std::vector<MyMaterial*>& materials);
};

}  // namespace kvMat
