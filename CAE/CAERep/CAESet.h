#pragma once

// The solver-neutral description of one solve of one project: its eleven parts and the
// case-wide questions that the deck writers ask.

#include "CAEBCS.h"
#include "CAEConstants.h"
#include "CAEDCS.h"
#include "CAEICS.h"
#include "CAEMesh.h"
#include "CAEResult.h"
#include "CAESolve.h"
#include "CAESystem.h"

#include <nlohmann/json_fwd.hpp>

#include <string>
#include <vector>

namespace kvCAE {

class CAESet {
 public:
  CAESet(unsigned projectId, DocTag docTag);
  CAESet(const CAESet&) = delete;
  CAESet& operator=(const CAESet&) = delete;
  virtual ~CAESet();

  void init();
  CAEBase* getCAE(eCAEType type) const;
  unsigned getProjectId() const { return projectId; }
  DocTag getDocTag() const { return docTag; }

  void setMaterials(const std::vector<CAEMaterial*>& materials);
  void addMaterial(unsigned id, CAEMaterial* material);
  void addMaterial(unsigned id, kvMat::MyMaterialBase* material);
  void setCrossSections(std::vector<kvNum::BeamBase*>& sections);
  void addCrossSections(unsigned, kvNum::BeamBase*) {}
  void setPhysicsConstant(kvUnit::PhysicalConstantType type, const std::vector<double>& values);

  void setMeshIds(unsigned meshObjectId, const std::vector<unsigned>& partIds, unsigned localMeshId);
  void getMeshIds(unsigned& meshObjectId, std::vector<unsigned>& partIds, unsigned& localMeshId) const;
  void setMeshFileFull(const std::string& path);
  void setBCs(const std::vector<unsigned>& ids, const std::vector<CAEBC*>& bcs);
  void getBCs(std::vector<unsigned>& ids, std::vector<CAEBC*>& bcs) const;
  void setNCs(const std::vector<unsigned>& ids, const std::vector<CAENC*>& ncs);
  void getNCs(std::vector<unsigned>& ids, std::vector<CAENC*>& ncs) const;
  int getFormulation() const;
  bool IsLargeDeflection() const;
  DimensionType getDimension() const;
  bool calculateStress() const;
  std::vector<double>& getEndTimes();
  void setCfdDimensionalization(const std::string& word) { cfdDimensionalization = word; }
  const std::string& getCfdDimensionalization() const { return cfdDimensionalization; }

  /// The unit system of the case (0 unknown) and the metres per model length unit (0 unknown).
  int getUnitSystem() const;
  double getLengthScale() const;
  /// The factor from the model's lengths to those of the case's LAMMPS unit style; 1 for "lj",
  /// whose reduced lengths are taken as typed; 0 when the units are unknown.
  double getLammpsLengthFactor() const;
  /// True when both are known: a deck is written only for such a case.
  bool hasKnownUnits() const;

  ePhysicsType getPhysicsType() const;
  void setPhysicsType(ePhysicsType type);
  eAnalysisType getAnalysisType() const;
  void setAnalysisType(eAnalysisType type);
  bool getPhysicsAnalysisType(ePhysicsType& physics, eAnalysisType& analysis) const;
  std::string getProjectName() const;
  unsigned getTimeIntegration() const;
  std::string getSolutionString() const;
  std::string getMeshGroupString() const;

  bool hasContact() const;
  bool hasNonBondedContact() const;
  bool hasViscosity() const;
  bool hasShell() const;
  bool hasBeam() const;
  bool hasThermal() const;
  bool hasNonlinearMaterial() const;
  bool hasNonlinearity() const;
  double getCfdDensity() const;
  double getSpecificHeat() const;
  double getThermalCondConstant() const;
  double getViscosityConstant(eViscosityType type) const;
  double getPrandtlNumber(ePrandtlNumberType type) const;
  bool getBodyForce(double& x, double& y, double& z) const;
  bool getFreeStreamValues(std::vector<double>& values) const;
  std::vector<double> getInitialVelocity() const;
  double getInitialTemperature() const;

  unsigned getNumLoadSteps() const;
  void getLoadStepSettings(unsigned& count, std::vector<double>& endTimes) const;
  /// The increment of load step `step` (from 1), by the step's own number of substeps, and the
  /// step's duration; both 0.0 for a step that is not held or a case without substeps.
  void getTimesByStep(unsigned step, double& timeStep, double& duration) const;
  /// The end time of load step `step` (from 1); 0.0 for a step that is not held.
  double getEndTimeByStep(unsigned step) const;
  /// The number of substeps of load step `step` (from 1) by its own rules, its tolerance and
  /// its iteration limit.
  void getConvergSettings(unsigned step, unsigned& substeps, double& tolerance, unsigned& maxIterations) const;
  void getSubstepSettings(SubstepData& data) const;
  double getTimeStep() const;
  bool getSubstepTimeSteps(double& initial, double& minimum, double& maximum) const;
  bool getSubstepTimeSteps(double& startTime, double& endTime, unsigned& substeps, double& timeStep) const;
  void getEigenSettings(unsigned& modes, double& tolerance, unsigned& maxIterations) const;
  void getSpectrumResponseSettings(unsigned& startMode, unsigned& endMode) const;
  std::string getCfdSolverSu2() const;
  std::string getCfdTurbModelSu2() const;
  std::string getCfdHybridRansLesSu2() const;
  unsigned getCfdTurbModel() const;
  std::vector<double>* getCfdOriginMoment() const { return new std::vector<double>{0.25, 0.0, 0.0}; }
  double getCfdRefLength() const { return 1.0; }
  double getCfdRefArea() const { return 0.0; }

  void getOutputLogState(bool& timeLog, bool& iterationLog) const;
  bool getMinitorTrans() const;

  void write_cae_set(Json::Value& object);
  void read_cae_set(Json::Value& object);
  bool write_palace_json(nlohmann::json& config);
  bool write_ngsolve_json(nlohmann::json& config);

  CAECrossSections* crossSectionSet = nullptr;
  CAEMaterials* materialSet = nullptr;
  CAEConstants* constantSet = nullptr;
  CAESystem* systemPart = nullptr;
  CAEMesh* meshPart = nullptr;
  CAEBCS* bcSet = nullptr;
  CAENCS* ncSet = nullptr;
  CAEDCS* dcSet = nullptr;
  CAEICS* icSet = nullptr;
  CAESolve* solvePart = nullptr;
  CAEResult* resultPart = nullptr;

 private:
  bool nonlinearForSubsteps() const;
  unsigned projectId = 0;
  DocTag docTag = DOC_GENERIC;
  std::string cfdDimensionalization;
};

}  // namespace kvCAE
