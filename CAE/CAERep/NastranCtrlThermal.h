#pragma once

// The heat-transfer subcase of the Nastran case control, and the heat cards of the FrontISTR
// family for one step row (those of FrontCtrlThermal).

#include "NastranCtrlBase.h"

namespace kvCAE {

class CAESet;
class FrontCtrlThermal;

class NastranCtrlThermal : public NastranCtrlBase {
 public:
  NastranCtrlThermal();
  ~NastranCtrlThermal();
  /// One subcase block with the temperature and flux outputs (0: no SPC or LOAD set).
  /// `nlparm` names the NLPARM card of a nonlinear static solution (0: none is selected) and
  /// `initialSet` the temperature set the solution starts from (0: none is requested).
  void writeSubcase(unsigned subcase, unsigned spcSet, unsigned loadSet, std::ofstream& out, unsigned nlparm = 0,
                    unsigned initialSet = 0);
  void writeSubcaseTemperature(unsigned key, unsigned subcase, const BCEntry* row, std::ofstream& out);
  void writeSubcaseHeatConvection(unsigned, unsigned, const BCEntry*, std::ofstream&) {}
  void writeSubcaseHeatRadiation(unsigned, unsigned, const BCEntry*, std::ofstream&) {}
  void writeSubcaseHeatFlux(unsigned, unsigned, const BCEntry*, std::ofstream&) {}
  void writeSubcaseNodalHeatFlux(unsigned, unsigned, const BCEntry*, std::ofstream&) {}

  bool SolutionControlThermal(CAESet* set, eAnalysisType analysis, std::ofstream& out, bool& transient);
  bool writeBCHeatConvection(unsigned key, bool transient, const BCEntry* row, std::ofstream& out, std::vector<unsigned>& ids);
  bool writeBCHeatRadiation(unsigned key, bool transient, const BCEntry* row, std::ofstream& out, std::vector<unsigned>& ids);
  bool writeBCHeatFlux(unsigned key, bool transient, const BCEntry* row, std::ofstream& out, std::vector<unsigned>& ids);
  bool writeBCNodalHeatFlux(unsigned key, bool transient, const BCEntry* row, std::ofstream& out, std::vector<unsigned>& ids);
  bool writeBCTemperature(unsigned key, bool transient, const BCEntry* row, std::ofstream& out, std::vector<unsigned>& ids);

 private:
  FrontCtrlThermal& front();
  std::unique_ptr<FrontCtrlThermal> frontWriter;
};

}  // namespace kvCAE
