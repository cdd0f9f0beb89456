#pragma once

// The input files of the in-house FEM solver: the global entry file "kvfem_ctrl.input" (mesh,
// control file and solver) and the case repository as a JSON control file ("mfem.json" for the
// MFEM solve, "file.json" for the stand-alone solver program). Both files are complete or not
// written at all.

#include "CAETypes.h"

#include <fstream>
#include <string>
#include <vector>

namespace kvCAE {

class BCEntry;
class CAERep;
class CAESet;
class CCaeHub;

namespace InHouseFiles {
/// The MFEM mesh's own file name, which the entry file names when the case records no mesh.
extern const char* const kMfemMeshName;
/// The file name of the mesh that the active case records for its solve (the study writes it
/// beside the entry file, in the format of the MFEM mesh setting); kMfemMeshName when the case
/// records none.
std::string meshName(const CAERep* repository);
/// Writes the entry file naming the mesh `meshName` and `controlName`; with `workLocation` the
/// entry file's own path follows as the work location. False with the reason.
bool writeEntry(const std::string& path, const std::string& meshName, const std::string& controlName, bool workLocation,
                std::string& error);
/// The whole case repository as styled JSON. False with the reason.
bool writeControl(const std::string& path, CAERep* repository, std::string& error);
}  // namespace InHouseFiles

class MfemControl {
 public:
  /// The entry file names the mesh that the repository's active case records.
  bool writeScripts(const std::string& directory, CAERep* repository);
  bool writeGlobalEntryScript(const std::string& path);
  bool writeControlFile(const std::string& path, CAERep* repository);
  const std::string& error() const { return reason; }

 private:
  std::string reason;
  std::string mesh = InHouseFiles::kMfemMeshName;
};

class FemSolver1Control {
 public:
  bool writeScripts(const std::string& directory, CAERep* repository);
  bool writeGlobalEntryScript(const std::string& path);
  bool writeControlFile(const std::string& path, CAERep* repository);
  const std::string& error() const { return reason; }

  bool SolutionControlThermal(CAESet*, eAnalysisType, std::ofstream&, bool&) { return true; }
  bool SolutionControlStructural(CAESet*, eAnalysisType, std::ofstream&, bool&) { return false; }
  void writeBCFixed(unsigned, bool, BCEntry*, std::ofstream&, std::vector<unsigned>&) {}
  void writeBCDisplacement(unsigned, bool, BCEntry*, std::ofstream&, std::vector<unsigned>&) {}
  void writeBCNodalForce(unsigned, bool, BCEntry*, std::ofstream&, std::vector<unsigned>&) {}
  void writeBCForce(unsigned, bool, BCEntry*, std::ofstream&, std::vector<unsigned>&) {}
  void writeBCPressure(unsigned, bool, BCEntry*, std::ofstream&, std::vector<unsigned>&) {}
  void writeBCTemperature(unsigned, bool, BCEntry*, std::ofstream&, std::vector<unsigned>&) {}
  void writeBCNodalHeatFlux(unsigned, bool, BCEntry*, std::ofstream&, std::vector<unsigned>&) {}
  void writeBCHeatFlux(unsigned, bool, BCEntry*, std::ofstream&, std::vector<unsigned>&) {}
  void writeBCHeatConvection(unsigned, bool, BCEntry*, std::ofstream&, std::vector<unsigned>&) {}
  void writeBCHeatRadiation(unsigned, bool, BCEntry*, std::ofstream&, std::vector<unsigned>&) {}

 private:
  std::string reason;
};

/// Installs the in-house solver's files into the case hub.
void installMfemDeck(CCaeHub& hub);

}  // namespace kvCAE
