/*
 * Turns a numeric meshing result code into an English sentence through one switch, with no state
 * kept between calls.
 */
#include "MesherTools.h"

namespace kvMsh {

std::string MesherTools::GetMessageByErrorType(FemMeshErrorType type) {
  // The switch works on the plain number, so a value without a case of its own still reaches the
  // default branch.
  switch (int(type)) {
    case 0:
      return "Meshing failed.";
    case 1:
      return "No error.";
    case 6:
      return "Failed to read mesh input script.";
    case 7:
      return "Failed to read shape files.";
    case 8:
      return "RunMesh() is not implemeted.";
    case 9:
      return "Invalid mesh input data.";
    case 10:
      return "Cannot find the mesh input script.";
    case 11:
      return "The geometry file does not hold exactly one shape.";
    case 12:
      return "Edge meshing failed.";
    case 13:
      return "Surface meshing failed.";
    case 14:
      return "Volume meshing failed.";
    case 15:
      return "The geometry has no faces.";
    case 23:
      return "Failed to write mesh files.";
    // Keeps the number in the text: code 4 gives "Unknown meshing error 4.".
    default:
      return "Unknown meshing error " + std::to_string(int(type)) + ".";
  }
}

}  // namespace kvMsh
