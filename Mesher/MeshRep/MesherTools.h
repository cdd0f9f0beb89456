#pragma once

#include <string>

#include "FemMeshErrorType.h"

namespace kvMsh {

/// Texts of the meshing result codes, shared by the mesher program and the GUI.
class MesherTools {
 public:
  MesherTools() = delete;

  /// The message of a result code. The codes of the script read and of the hub have fixed
  /// texts that callers may show or match; the other codes of the mesher back ends get a
  /// description, and a code no part of the meshing gives is named with its number.
  static std::string GetMessageByErrorType(FemMeshErrorType type);
};

}  // namespace kvMsh
