#pragma once

// The APDL deck "apdl_korvan.dat" of the active case. At Begin level it reads the mesh file
// "apdlmesh_korvan.dat" (nodes, elements, sections and the node components "ID_<id>", between
// its own /PREP7 and FINISH) by a relative /INPUT, since APDL runs in the deck's folder; then one
// solution processor holds the analysis settings, the constraints of load step 1 and every load
// step (its time, substeps, the constraints it changes, its loads and SOLVE); one /POST1 reads
// the results of each step. Values
// are in the case's deck units; the deck is written completely or not at all (DeckRules.h).

#include "CalculiXCtrlBase.h"

#include <array>
#include <fstream>
#include <optional>
#include <set>
#include <string>

namespace kvCAE {

class CAEBC;
class CAERep;
class CAESet;
class CCaeHub;

class ApdlControl {
 public:
  /// Makes the folder when missing and writes the deck; false with the reason in `error()`.
  bool writeScripts(const std::string& directory, CAERep* repository);
  /// Why the deck cannot be written for the study, whatever its mesh file holds (its physics,
  /// a load, support or motion it has no command for); empty when it can.
  static std::string unwrittenStudy(const CAESet& set);
  /// Writes the deck; throws Viraz::ExceptionHandler when the file cannot be created.
  bool writeControlFile(const std::string& path, const std::string& input, CAERep* repository);
  void writeHeader(const std::string& projectName, std::ofstream& out);
  bool writeMaterials(std::ofstream& out, CAESet* set);
  bool writeConstraints(std::ofstream& out, CAESet* set);
  bool writeSteps(std::ofstream& out, CAESet* set);
  bool writeStep(unsigned step, CAESet* set, bool transient, std::ofstream& out);
  /// The constraints that step `step` (2 and later) changes: D for a component newly held or
  /// held at another value, DDELE for one it releases.
  bool writeStepConstraints(unsigned step, CAESet* set, std::ofstream& out);
  /// The ACEL of one body condition in one step (nothing without a row of that step).
  bool writeStepBodyC(unsigned id, unsigned step, CAESet* set, std::ofstream& out);
  bool writeStepBc(unsigned id, unsigned step, CAEBC* bc, std::ofstream& out);
  void writeStepResult(unsigned step, CAESet* set, std::ofstream& out);

  static const char* dofLabel(unsigned index);
  static const char* forceLabel(unsigned index);
  static const char* fileName() { return "apdl_korvan.dat"; }

  const std::string& error() const { return context.error; }
  const std::vector<std::string>& warnings() const { return context.warnings; }

 private:
  /// Adds the ACEL acceleration of one body condition in one step (with `kept`, of its latest
  /// row up to the step) and writes its comment line; `any` is set when it adds one.
  bool addStepBodyC(unsigned id, unsigned step, CAESet* set, bool kept, std::array<double, 3>& acceleration, bool& any,
                    std::ofstream& out);
  CcxDeckContext context;
  /// The nodes that the element lines of the mesh file use (none known without a mesh file).
  std::optional<std::set<unsigned>> meshNodes;
};

/// Installs the APDL deck into the case hub.
void installApdlDeck(CCaeHub& hub);

}  // namespace kvCAE
