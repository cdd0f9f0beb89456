#pragma once

// The OpenFOAM case folder of the active case: the dictionaries of "system" and "constant" and
// the fields U and p of "0", for an incompressible laminar one-fluid solve (simpleFoam for a
// static study, pisoFoam otherwise). The mesh is the one the mesh export put into the folder;
// its patches get the case's boundary conditions, and inlets and outlets become plain patches in
// the boundary file. Every file is written through a temporary file and replaces the old one only
// when complete. Values go in SI units: the fluid material's kinematic viscosity (or its dynamic
// viscosity over its density) and the conditions' velocities, and their pressures divided by the
// fluid's density, which is the pressure OpenFOAM's incompressible solvers take. A fixed
// potential-flow example case around a cylinder can be written as well.

#include <string>
#include <vector>

namespace kvCAE {

class BCEntry;
class CAEBC;
class CAERep;
class CCaeHub;

class OpenFoamControl {
 public:
  /// One patch of the mesh's boundary file and what the fields give it.
  struct FoamPatch {
    std::string name;
    std::string meshType;  ///< the type word of the boundary file
    std::string uType = "noSlip";
    std::string uValue;
    std::string pType = "zeroGradient";
    std::string pValue;
    bool fixesPressure = false;
    double pressureLevel = 0.0;  ///< the pressure (p in "0/p") that the patch fixes, when it does
    bool isOpening = false;
    /// Extra entries of the patch in "0/U" and "0/p", each a full line without its indent.
    std::vector<std::string> uEntries, pEntries;
    /// Why the patch's condition cannot be written as an OpenFOAM patch; empty when it can.
    std::string refusal;
  };

  /// Writes the whole case into `folder`; throws Viraz::ExceptionHandler for a folder or file
  /// that cannot be made. Nothing is written without a repository or an active case.
  void writeScripts(const std::string& folder, CAERep* repository);
  std::string solverName(CAERep* repository) const;
  void writeControlDict(const std::string& folder, CAERep* repository);
  void writeSchemes(const std::string& folder, CAERep* repository);
  void writeSolution(const std::string& folder, CAERep* repository);
  void writeDecompose(const std::string& folder, CAERep* repository);
  void writeTransportProperties(const std::string& folder);
  void writeTurbulenceProperties(const std::string& folder);

  void readMeshPatches(const std::string& folder, std::vector<FoamPatch>& patches);
  void applyBcToPatch(FoamPatch& patch, const CAEBC* bc, unsigned step);
  /// An inlet's or an outlet's row as the opening it describes, or the patch's refusal.
  void applyInlet(FoamPatch& patch, const CAEBC& bc, const BCEntry* row);
  void applyOutlet(FoamPatch& patch, const CAEBC& bc, const BCEntry* row);
  /// Replaces the type line of the patch in the boundary file; false when the patch or its type
  /// line is not found or the file cannot be replaced (it then keeps its old text).
  bool setMeshPatchType(const std::string& folder, const std::string& patchName, const std::string& type);
  void writeU(const std::string& folder, const std::vector<FoamPatch>& patches);
  void writeP(const std::string& folder, const std::vector<FoamPatch>& patches);

  /// The fixed potential-flow case around a cylinder, its files flat in `folder` (which must
  /// exist); the repository is not read.
  void writeDummyControlFile(const std::string& folder, CAERep* repository);
  void writeDummyBlockMesh(const std::string& folder, CAERep* repository);
  void writeDummyControl(const std::string& folder, CAERep* repository);
  void writeDummyDecompose(const std::string& folder, CAERep* repository);
  void writeDummySchemes(const std::string& folder, CAERep* repository);
  void writeDummySolution(const std::string& folder, CAERep* repository);
  void writeDummyP(const std::string& folder, CAERep* repository);
  void writeDummyU(const std::string& folder, CAERep* repository);

  /// The warnings of the last writeScripts call (also sent to the console).
  const std::vector<std::string>& warnings() const { return notes; }

 private:
  /// A velocity or pressure of the case's conditions in SI units; a pressure also becomes the
  /// kinematic pressure of OpenFOAM (divided by the fluid's density) when the density is known.
  double velocity(double v) const;
  double pressure(double v);

  std::vector<std::string> notes;
  int caseUnits = 0;       ///< the unit system of the case's values (0: taken as they are)
  double density = 0.0;    ///< the fluid's density in kg/m^3; 0 when the case has none
  double viscosity = 0.0;  ///< the fluid's kinematic viscosity in m^2/s; 0 when the case has none
  bool rawPressure = false;  ///< a pressure other than 0 went out without a density to divide by
  /// A velocity or pressure of the condition at hand overflowed in SI units: the conversion gave
  /// the unset marker, a tiny number that must not go into a field as the value.
  mutable bool siOverflow = false;
};

/// The text of a patch's number after "ID_" as a condition id; false for anything but digits
/// that fit 32 bits.
bool parsePatchId(const std::string& name, unsigned& id);

/// Installs the OpenFOAM case writer into the case hub.
void installOpenFoamDeck(CCaeHub& hub);

}  // namespace kvCAE
