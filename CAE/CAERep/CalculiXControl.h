#pragma once

// The CalculiX input deck "calculix_korvan.inp" of the active case: header, mesh include,
// physical constants, materials, contacts, initial conditions, fixed supports and the load steps
// with their procedures, condition cards and output requests. Everything is written in the
// case's deck unit system (SI or millimetre-tonne-second, temperatures in kelvin). The deck is
// written through a temporary file: a deck that cannot be written completely leaves the
// previous one as it was.

#include "CAETypes.h"
#include "CalculiXCtrlBase.h"

#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace kvCAE {

class CAERep;
class CAESet;
class CAESolve;
class CCaeHub;
class CalculiXCtrlMaterial;
class CalculiXCtrlStructural;
class CalculiXCtrlThermal;
class CalculiXCtrlCFD;

class CalculiXControl {
 public:
  /// The face labels of the surfaces the mesh file defines for a condition (see CcxDeckContext).
  using FaceSetSource = std::function<std::vector<int>(unsigned conditionId)>;

  CalculiXControl();
  ~CalculiXControl();
  CalculiXControl(const CalculiXControl&) = delete;
  CalculiXControl& operator=(const CalculiXControl&) = delete;

  /// Where the face sets of the conditions come from: the model that writes the mesh file sets
  /// it. Without one, the face sets are read from the mesh file in the deck folder.
  static void setFaceSetSource(FaceSetSource source);
  /// Why the case's load steps cannot make a CalculiX deck (a thermal case takes only
  /// heat-transfer steps, a buckling step takes no temperature load and needs a mechanical load
  /// of its own, a transient heat-transfer step needs an initial temperature); empty when they can.
  static std::string refusedSteps(const CAESet& set);
  /// Why a buckling step of the case would carry a *TEMPERATURE card, which ccx stops on in a
  /// linear buckling step: a temperature load imposes a value in it, or one imposed in the step
  /// before ends in it. Empty when none would.
  static std::string bucklingTemperatureLoad(const CAESet& set);
  /// Why a transient heat-transfer case cannot start: it has no initial temperature (unsuppressed
  /// and with a value), or its initial temperatures on parts leave a part out. Empty otherwise,
  /// and empty when one of them lies on all bodies or on faces or other sub-shapes.
  static std::string missingInitialTemperature(const CAESet& set);

  /// Writes the deck into `directory`, made when missing; false with the reason in `error()`.
  bool writeScripts(const std::string& directory, CAERep* repository, bool flag);
  /// Writes the whole deck of the active case; throws Viraz::ExceptionHandler when the file
  /// cannot be made. False, and no file, when the case cannot be written as a deck.
  bool WriteControlFile(const std::string& path, const std::string& meshInclude, CAERep* repository, bool flag);

  void write_header(const std::string& jobName, std::ofstream& out);
  bool writePhysicalConstants(std::ofstream& out, CAESet* set);
  bool writeMaterials(std::ofstream& out, CAESet* set);
  bool writeControlContacts(std::ofstream& out, CAESet* set);
  /// The Young's modulus, in the deck's units, from which ccx takes the stiffness of a contact
  /// that states none; 0 when the deck's first material gives no single value.
  double contactModulus(CAESet* set) const;
  bool writeControlInitials(std::ofstream& out, CAESet* set);
  bool writeFixedBCs(std::ofstream& out, CAESet* set);
  /// The springs of a structural case as grounded spring elements on their nodes.
  bool writeSprings(std::ofstream& out, CAESet* set);
  bool writeSteps(std::ofstream& out, CAESet* set);
  bool writeStep(unsigned step, CAESet* set, bool transient, std::ofstream& out);
  bool writeStepBC(unsigned step, CAESet* set, bool transient, std::ofstream& out);
  void outputStepRstFile(unsigned step, CAESet* set, std::ofstream& out);
  void printStepResult(unsigned step, CAESet* set, std::ofstream& out);
  bool hasComplexFrequency(unsigned step, const CAESolve* solve) const;
  void writeNodesCoupling(std::ofstream& out, CAESet* set);
  bool hasViscoPlastic(CAESet* set) const;
  void writeControlSolverResult(std::ofstream&, CAESet*, bool) {}

  const std::string& error() const { return context.error; }
  const std::vector<std::string>& warnings() const { return context.warnings; }

  /// The face sets "ID_<n>" and "ID_<n>_S<k>" of the element-face surfaces of a mesh file.
  static std::map<unsigned, std::vector<int>> readMeshFaceSets(const std::string& meshPath);
  /// The element ids of each per-face surface "ID_<n>_S<k>" of a mesh file, keyed by (n, k).
  static std::map<std::pair<unsigned, int>, std::vector<unsigned>> readMeshFaceElements(const std::string& meshPath);
  /// The node sets "ID_<n>" of a mesh file, keyed by n, and the largest element id it holds.
  /// A GENERATE range that reaches past the file's last node gives no sets, and says why in
  /// `error` when one is given.
  static std::map<unsigned, std::vector<unsigned>> readMeshNodeSets(const std::string& meshPath,
                                                                    unsigned long long& lastElement,
                                                                    std::string* error = nullptr);
  /// What a mesh file holds of its parts: the ids n of the element sets "ID_<n>" that its section
  /// cards name (the parts it holds with their sections), and the nodes of its beam and shell
  /// elements (its element blocks of the types B31, B32, S3, S4, S6, S8 and their reduced forms),
  /// the nodes ccx gives rotations.
  struct MeshMembers {
    std::set<unsigned> sectionSets;
    std::vector<unsigned> rotationNodes;  ///< sorted, each once
  };
  /// None when the file cannot be read.
  static std::optional<MeshMembers> readMeshMembers(const std::string& meshPath);

 private:
  CalculiXCtrlMaterial* materialWriter = nullptr;
  CalculiXCtrlStructural* structuralWriter = nullptr;
  CalculiXCtrlThermal* thermalWriter = nullptr;
  CalculiXCtrlCFD* cfdWriter = nullptr;
  CcxDeckContext context;
};

/// Installs the CalculiX deck into the case hub.
void installCalculiXDeck(CCaeHub& hub);

}  // namespace kvCAE
