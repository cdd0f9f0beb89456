#include "MyMaterial.h"

namespace kvMat {

bool MyMaterial::writeToSolver(std::ofstream&, kvCAE::eSolverType, kvCAE::ePhysicsType, unsigned,
                               unsigned) {
  return false;
}

}  // namespace kvMat
