#pragma once

// The system part of a case: physics, analysis, dimension, the project's names and ids, the
// unit system, global switches and the global settings of a molecular-dynamics run.

#include "CAEBase.h"
#include "CAETypes.h"

#include <nlohmann/json_fwd.hpp>

#include <array>
#include <fstream>
#include <string>

namespace kvCAE {

/// The "atom_modify" setting of a molecular-dynamics case.
struct MdAtomModify {
  int mode = 1;       ///< 1 id, 2 map, 3 first, 4 sort
  int mapKind = 0;    ///< mode 2: 1 yes/no, 2 array, 3 hash
  bool flag = true;   ///< the yes/no of modes 1 and 2
  std::string firstGroup;
  unsigned sortFrequency = 1;
  double sortBinSize = 1.0;
};

/// The weighting of bonded neighbours ("special_bonds").
struct MdSpecialBonds {
  bool amber = false, charmm = false, dreiding = false, fene = false;
  bool customLj = false, customCoul = false, angle = false, dihedral = false, oneFive = false;
  std::array<double, 3> lj{};
  std::array<double, 3> coul{};
};

class CAESystem : public CAEBase {
 public:
  CAESystem();
  ~CAESystem() override;

  const char* getName() const override { return "CAESystem"; }
  void write(Json::Value& object) override;
  void read(Json::Value& object) override;

  ePhysicsType getPhysicsType() const { return physicsType; }
  void setPhysicsType(ePhysicsType type) { physicsType = type; }
  void setPhysicsType(unsigned type) { physicsType = static_cast<ePhysicsType>(type); }
  void setPhysicsTypeFromString(std::string& text);
  eAnalysisType getAnalysisType() const { return analysisType; }
  void setAnalysisType(eAnalysisType type) { analysisType = type; }
  void setPhysicsAnalysisType(ePhysicsType physics, eAnalysisType analysis);
  DimensionType getDimensionType() const { return dimensionType; }
  void setDimensionType(DimensionType type) { dimensionType = type; }
  double getAmbientTemp() const { return ambientTemperature; }
  void setAmbientTemp(double t) { ambientTemperature = t; }
  bool hasThermal() const { return physicsType == PHYSICS_THERMAL; }

  // LAMMPS words and the "Initialize Simulation" section.
  std::string getUnitsString_Lammps() const;
  std::string getAtomStyleString_Lammps() const;
  std::string getAtomModifyString_Lammps() const;
  static std::string getGlobalBoundaryString_Lammps(MdGlobalBoundary boundary);
  static std::string getBoolString(bool value) { return value ? "on" : "off"; }
  static std::string getNeighborStyle_Lammps(MdNeighborStyle style);
  void setDefaultAtomStyle_Lammps(MdPairStyle pairStyle);
  void setNeighborParameters(double skin, MdNeighborStyle style);
  void setSpecialBonds(MdSpecialBonds& bonds);
  void setCommunicationData(CommunicationModeType mode, double cutoff, bool velocity);
  /// The section of the LAMMPS input. False, with nothing written, for settings that LAMMPS
  /// cannot read (an unknown unit, atom or boundary word, a ghost cutoff in multi mode); the
  /// reason in `why` where given.
  bool writeToLammps(std::ofstream& deck, std::string* why = nullptr);

  // OpenRadioss starter cards.
  bool writeControlCardsToRadioss(std::ofstream& deck);
  /// The mass, length and time words of the unit system; false (all empty) for a system
  /// OpenRadioss has no words for, the inch and foot systems included.
  bool getBasicUnits_radioss(std::string& mass, std::string& length, std::string& time) const;
  /// The unit system the OpenRadioss deck is written in and its /UNIT/ number: the case's own
  /// where its forces, pressures and energies follow from its mass, length and time units; the
  /// millimetre-tonne-second system (3) for the kilogram-millimetre system (7), whose newtons
  /// and millijoules do not, and the consistent centimetre-gram system (11) for the
  /// centimetre-gram system (6), whose heat is counted in watts.
  unsigned radiossUnitSystem() const;
  /// The same for a case in unit system `caseSystem`; also the system of the values an
  /// OpenRadioss run of that case gives back.
  static unsigned radiossUnitSystem(int caseSystem);

  // Elmer simulation words.
  std::string getDimensionType_Elmer() const;
  std::string getSimulationType_Elmer() const;

  /// The OpenFOAM time scheme of the analysis.
  std::string getAnalysisType_OpenFoam() const;

  // Palace and NGSolve.
  static std::string getPalaceType(eAnalysisType analysis);
  bool write_palace_json(nlohmann::json& document);
  bool write_ngsolve_json(nlohmann::json&) { return false; }

  DimensionType dimensionType = DIM_UNDEFINED;
  ePhysicsType physicsType = PHYSICS_UNDEFINED;
  eAnalysisType analysisType = ANALYSIS_UNDEFINED;
  bool explicitSolver = false;
  int formulation = 0;
  bool calculateStress = false;
  /// The current unit system of the units hub when the case was collected; 0 means unknown.
  int unitSystem = 0;
  std::string projectName = "NoProjectName";
  std::string projectFilePath;
  double ambientTemperature = 0.0;
  unsigned studyId = 0;
  unsigned solutionId = 0;
  std::string projectDirectory;
  unsigned units = 0;
  unsigned atomStyle = 0;
  MdAtomModify* atomModify = nullptr;
  MdGlobalBoundary globalBoundary[3] = {MD_BOUNDARY_NONE, MD_BOUNDARY_NONE, MD_BOUNDARY_NONE};
  bool pairwiseReaction = true;
  bool bondedReaction = true;
  CommunicationModeType communicationMode = COMM_MODE_NONE;
  bool communicateVelocity = false;
  double communicationCutoff = 0.0;
  double neighborDistance = 0.0;
  MdNeighborStyle neighborStyle = MD_NEIGHBOR_NONE;
  MdSpecialBonds* specialBonds = nullptr;

 private:
  std::string specialBondsOptions() const;
};

}  // namespace kvCAE
