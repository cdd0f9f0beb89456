#pragma once

// The structural boundary conditions of the Elmer solver input file (fixed supports and
// displacements), and the structural card writers of the same family in FrontISTR syntax, which
// are those of FrontCtrlStructural.

#include "ElmerCtrlBase.h"
#include "FrontCtrlStructural.h"

namespace kvCAE {

class CAEBodyC;
class CAEIC;
class CAESet;

class ElmerCtrlStructural : public ElmerCtrlBase {
 public:
  void writeBCFixed(unsigned number, unsigned key, CAEBC* bc, std::ofstream& out);
  void writeBCDisplacement(unsigned number, unsigned key, CAEBC* bc, std::ofstream& out);

  // FrontISTR-syntax cards: the writers of FrontCtrlStructural, with this helper's context.
  bool writeBCVelocity(unsigned id, bool transient, CAEBC* bc, std::ofstream& out);
  bool writeBCAcceleration(unsigned id, bool transient, CAEBC* bc, std::ofstream& out);
  bool writeBCFixedRotation(unsigned id, bool transient, CAEBC* bc, std::ofstream& out, GroupMap& groups);
  bool SolnCtrlStructuralTransient(CAESet* set, std::ofstream& out);
  void writeReferenceTemperature(double temperature, std::ofstream& out);
  /// Initial velocities and accelerations under "*INITIAL CONDITION" headers, "Nall" for all nodes.
  bool writeICVelocity(const std::vector<CAEIC*>& ics, std::ofstream& out);
  bool writeICAcceleration(const std::vector<CAEIC*>& ics, std::ofstream& out);

  bool writeBCForce(unsigned id, bool transient, CAEBC* bc, std::ofstream& out, GroupMap& groups);
  bool writeBCNodalForce(unsigned id, bool transient, CAEBC* bc, std::ofstream& out, GroupMap& groups);
  bool writeBCSpring(unsigned id, bool transient, CAEBC* bc, std::ofstream& out, GroupMap& groups);
  bool writeBCPressure(unsigned id, bool transient, CAEBC* bc, std::ofstream& out, GroupMap& groups);
  bool writeBodyAcceleration(unsigned id, bool transient, CAEBodyC* bc, std::ofstream& out, GroupMap& groups);
  bool writeRotationalVelocity(unsigned id, bool transient, CAEBodyC* bc, std::ofstream& out, GroupMap& groups);
  bool writeBodyForce(unsigned id, bool transient, CAEBodyC* bc, std::ofstream& out, GroupMap& groups);

 private:
  FrontCtrlStructural& front();
  FrontCtrlStructural frontWriter;
};

}  // namespace kvCAE
