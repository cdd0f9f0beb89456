#pragma once

// The FrontISTR control files of the active case: the global control file "hecmw_ctrl.dat"
// (mesh, control and result file names) and the analysis control file "fstr_korvan.cnt"
// (solution control, conditions, initial conditions, contacts, steps, materials, solver and
// outputs), in the case's deck units. Both are written through temporary files and replace the
// previous ones only when both are complete.

#include "CAETypes.h"
#include "CalculiXCtrlBase.h"
#include "FrontCtrlStructural.h"

#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace kvCAE {

class CAEDCS;
class CAEICS;
class CAERep;
class CAESet;
class CCaeHub;
class FrontCtrlThermal;

class FrontISTRControl {
 public:
  FrontISTRControl();
  ~FrontISTRControl();
  FrontISTRControl(const FrontISTRControl&) = delete;
  FrontISTRControl& operator=(const FrontISTRControl&) = delete;

  /// Writes both files into `directory`; false with the reason in `error()`.
  bool write(eFrontISTRScriptType type, const std::string& directory, CAERep* repository, bool flag);
  bool WriteISTRScript(std::ofstream& out, CAERep* repository);
  bool WriteControlFile(eFrontISTRScriptType type, std::ofstream& out, CAERep* repository, bool flag);
  bool writeControlBCs(std::ofstream& out, CAESet* set, bool transient, ePhysicsType physics, GroupMap& boundaries,
                       GroupMap& loads);
  /// The initial conditions; `parts` tells which parts the mesh file leaves out (may be null).
  bool writeControlInitials(std::ofstream& out, CAEICS* ics, const CAEDCS* parts);
  bool writeControlContacts(std::ofstream& out, CAESet* set, bool transient, ePhysicsType physics, GroupMap& contacts);
  bool writeControlSteps(std::ofstream& out, CAESet* set, bool transient, const GroupMap& boundaries,
                         const GroupMap& loads, const GroupMap& contacts);
  bool writeControlMaterial(std::ofstream& out, CAESet* set);
  bool writeControlSolverResult(std::ofstream& out, CAESet* set);

  const std::string& error() const { return context.error; }
  const std::vector<std::string>& warnings() const { return context.warnings; }

  /// The FrontISTR mesh file that the global control file names.
  static const char* meshFileName() { return "fstr_korvan.avs"; }
  /// Whether the control file of a study of `physics` writes a body condition or source of
  /// `type`, on the element group of its parts: the body loads, and a heat generation in a heat
  /// study. Any other kind is left out of the file.
  static bool writesBodyCondition(int type, ePhysicsType physics);
  /// Whether it writes a boundary condition of `type`: a heat condition in a heat study only;
  /// any kind without a card is left out with a warning.
  static bool writesCondition(int type, ePhysicsType physics);

 private:
  FrontCtrlStructural* structuralWriter = nullptr;
  FrontCtrlThermal* thermalWriter = nullptr;
  CcxDeckContext context;
  /// The parts to which the mesh file gives no section (all their elements in an earlier part).
  std::set<unsigned> partsOutsideTheMesh;
};

/// Installs the FrontISTR deck into the case hub.
void installFrontISTRDeck(CCaeHub& hub);

}  // namespace kvCAE
