#pragma once

// The heat-transfer cards of the FrontISTR analysis control file: solution control, initial
// temperatures, fixed temperatures, films, radiation, fluxes and heat generation, in the value
// form (values of load step 1) or the amplitude form (transient studies). Temperatures are
// written in kelvin.

#include "CalculiXCtrlBase.h"
#include "CAETypes.h"
#include "FrontCtrlBase.h"
#include "FrontCtrlStructural.h"

#include <fstream>
#include <vector>

namespace kvCAE {

class BCEntry;
class CAEBC;
class CAEBodyC;
class CAEIC;
class CAESet;

class FrontCtrlThermal : public FrontCtrlBase {
 public:
  void setContext(CcxDeckContext* context) { ctx = context; }

  bool SolutionControlThermal(CAESet* set, eAnalysisType analysis, std::ofstream& out, bool& transient);
  bool writeICTemperature(const std::vector<CAEIC*>& ics, std::ofstream& out);
  bool writeBCTemperature(unsigned id, bool transient, CAEBC* bc, std::ofstream& out, GroupMap& groups);
  bool writeBCHeatConvection(unsigned id, bool transient, CAEBC* bc, std::ofstream& out, GroupMap& groups);
  bool writeBCHeatRadiation(unsigned id, bool transient, CAEBC* bc, std::ofstream& out, GroupMap& groups);
  bool writeBCHeatFlux(unsigned id, bool transient, CAEBC* bc, std::ofstream& out, GroupMap& groups);
  /// An insulated surface is the natural condition of a heat analysis: nothing is written.
  bool writeBCPerfectlyInsulated(unsigned id, bool transient, CAEBC* bc, std::ofstream& out, GroupMap& groups);
  bool writeInternalHeatGeneration(unsigned id, bool transient, CAEBodyC* bc, std::ofstream& out, GroupMap& groups);
  bool writeBCNodalHeatFlux(unsigned id, bool transient, CAEBC* bc, std::ofstream& out, GroupMap& groups);
  bool writeBCHeatFlow(unsigned id, bool transient, CAEBC* bc, std::ofstream& out, GroupMap& groups);

 private:
  /// One card: header (with the amplitude parameters in the amplitude form) and data row.
  bool card(unsigned id, bool transient, const BCEntry* row, const char* keyword, const std::string& infix,
            const std::vector<double>& values, std::ofstream& out, GroupMap& groups, bool twoAmplitudes,
            const std::string& grp = std::string());
  CcxDeckContext* ctx = nullptr;
};

}  // namespace kvCAE
