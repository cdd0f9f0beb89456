#pragma once

// The heat-transfer cards of the CalculiX deck: prescribed temperatures, films, radiation,
// surface heat fluxes, insulated faces, internal heat generation and initial temperatures.
// Temperatures are written in kelvin. Each card answers false when the deck must not be
// written; the reason is then in the context.

#include "CalculiXCtrlBase.h"
#include "CAETypes.h"

#include <fstream>
#include <map>

namespace kvCAE {

class CAEBC;
class CAEBodyC;
class CAEIC;

class CalculiXCtrlThermal : public CalculiXCtrlBase {
 public:
  bool writeBCTemperature(unsigned id, unsigned step, bool transient, CAEBC* bc, std::ofstream& out);
  /// A temperature field of a structural step (thermal strains), not a temperature degree of freedom.
  bool writeTemperatureLoad(unsigned id, unsigned step, CAEBC* bc, std::ofstream& out);
  bool writeBCHeatConvection(unsigned id, unsigned step, bool transient, CAEBC* bc, std::ofstream& out);
  bool writeBCHeatRadiation(unsigned id, unsigned step, bool transient, CAEBC* bc, std::ofstream& out);
  bool writeBCHeatFlux(unsigned id, unsigned step, bool transient, CAEBC* bc, std::ofstream& out);
  bool writeBCPerfectlyInsulated(unsigned id, unsigned step, CAEBC* bc, std::ofstream& out);
  bool writeInternalHeatGeneration(unsigned id, unsigned step, bool transient, CAEBodyC* bc, std::ofstream& out);
  bool writeICTemperature(ePhysicsType physics, CAEIC* ic, std::ofstream& out);
  bool writeBCNodalHeatFlux(unsigned id, unsigned step, bool transient, CAEBC* bc, std::ofstream& out);
  bool writeBCHeatFlow(unsigned id, unsigned step, bool transient, CAEBC* bc, std::ofstream& out);
  /// After the conditions' cards of a step: the element faces that several convections (or
  /// several radiations) of the step share, each with the one film (radiation) that their sum
  /// makes. ccx keeps one film and one radiation per element face, that of the last card.
  void writeSharedFaceFilms(unsigned step, const std::map<unsigned, CAEBC*>& bcs, std::ofstream& out);

  /// The name of the amplitude of a condition in a load step.
  static std::string amplitudeName(unsigned id, unsigned step);

 private:
  /// The condition's face sets, or a refusal when the mesh gives it none.
  bool faces(unsigned id, const std::string& what, std::vector<int>& labels);
};

}  // namespace kvCAE
