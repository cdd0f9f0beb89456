#pragma once

namespace kvMsh {

/// The result code of the meshing steps; 1 is success. The mesher back ends may return
/// further values, which are passed on unchanged.
enum FemMeshErrorType : int {
  FEM_MESH_OK = 1,
  FEM_MESH_READ_SCRIPT_FAILED = 6,
  FEM_MESH_READ_SHAPE_FAILED = 7,
  FEM_MESH_NOT_IMPLEMENTED = 8,
  FEM_MESH_INVALID_INPUT = 9,
  FEM_MESH_NO_SCRIPT = 10,
  FEM_MESH_WRITE_FAILED = 23
};

}  // namespace kvMsh
