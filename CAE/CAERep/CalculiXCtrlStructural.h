#pragma once

// The structural condition cards of the CalculiX deck: fixed supports (model data), the step
// cards of displacements, forces, pressures, nodal forces, springs and body loads, and the
// initial velocities and accelerations. Each card answers false when the deck must not be
// written; the reason is then in the context.

#include "CalculiXCtrlBase.h"
#include "CAETypes.h"

#include <fstream>

namespace kvCAE {

class CAEBC;
class CAEBodyC;
class CAEIC;
class CAESet;

class CalculiXCtrlStructural : public CalculiXCtrlBase {
 public:
  bool writeBCFixed(unsigned id, CAEBC* bc, std::ofstream& out);
  /// Rotations held on the nodes of a shell or beam (degrees of freedom 4 to 6).
  bool writeBCFixedRotation(unsigned id, CAEBC* bc, bool rotationalDofs, std::ofstream& out);
  bool writeBCDisplacement(unsigned id, unsigned step, CAEBC* bc, std::ofstream& out);
  bool writeBCForce(unsigned id, unsigned step, CAEBC* bc, std::ofstream& out);
  bool writeBCPressure(unsigned id, unsigned step, CAEBC* bc, std::ofstream& out);
  bool writeBCNodalForce(unsigned id, unsigned step, CAEBC* bc, std::ofstream& out);
  bool writeBCVelocity(unsigned id, unsigned step, CAEBC* bc, std::ofstream& out);
  bool writeBCAcceleration(unsigned id, unsigned step, CAEBC* bc, std::ofstream& out);
  bool writeBCSpring(unsigned id, unsigned step, CAEBC* bc, std::ofstream& out);
  bool writeBodyForce(unsigned id, unsigned step, CAEBodyC* bc, std::ofstream& out);
  bool writeBodyAcceleration(unsigned id, unsigned step, CAEBodyC* bc, std::ofstream& out);
  bool writeRotationalVelocity(unsigned id, unsigned step, bool flag, CAEBodyC* bc, std::ofstream& out);
  bool writeICVelocity(ePhysicsType physics, CAEIC* ic, std::ofstream& out);
  bool writeICAcceleration(ePhysicsType physics, CAEIC* ic, std::ofstream& out);
  /// A transient-dynamics control block in exclamation-mark syntax (no caller in the CalculiX deck).
  bool SolnCtrlStructuralTransient(CAESet* set, std::ofstream& out);
  void writeReferenceTemperature(double temperature, std::ofstream& out);
};

}  // namespace kvCAE
