/*
 * Builds and owns the eleven parts of one case and answers questions about the case by asking the
 * part that knows. Many answers combine parts: the nonlinearity of the dc part, for instance,
 * decides how many substeps the solve part reports. The constructor creates the parts and the
 * destructor frees them; in between they are reachable through public pointers, so many queries
 * test for a missing part and give a neutral answer. Writing and reading pass one JSON object
 * through the parts in turn, with the document tag deciding which parts take part.
 */
#include "CAESet.h"

#include <json/value.h>
#include <nlohmann/json.hpp>

namespace kvCAE {

CAESet::CAESet(unsigned id, DocTag tag) : projectId(id), docTag(tag) { init(); }

// Puts each part in its default state, so a new set can be queried and written before anything is
// set.
void CAESet::init() {
  crossSectionSet = new CAECrossSections;
  materialSet = new CAEMaterials;
  constantSet = new CAEConstants;
  systemPart = new CAESystem;
  meshPart = new CAEMesh;
  bcSet = new CAEBCS;
  ncSet = new CAENCS;
  dcSet = new CAEDCS;
  icSet = new CAEICS;
  solvePart = new CAESolve;
  resultPart = new CAEResult;
  cfdDimensionalization.clear();
}

CAESet::~CAESet() {
  delete crossSectionSet;
  delete materialSet;
  delete constantSet;
  delete systemPart;
  delete meshPart;
  delete bcSet;
  delete ncSet;
  delete dcSet;
  delete icSet;
  delete solvePart;
  delete resultPart;
}

// The set keeps ownership of the part returned. A type without a part of its own gives null, which
// the caller has to test for.
CAEBase* CAESet::getCAE(eCAEType type) const {
  switch (type) {
    case CAE_SYSTEM: return systemPart;
    case CAE_MESH: return meshPart;
    case CAE_BCS: return bcSet;
    case CAE_DCS: return dcSet;
    case CAE_ICS: return icSet;
    case CAE_SOLVE: return solvePart;
    case CAE_RESULT: return resultPart;
    case CAE_CROSS_SECTIONS: return crossSectionSet;
    case CAE_MATERIALS: return materialSet;
    case CAE_CONSTANTS: return constantSet;
    case CAE_NCS: return ncSet;
    default: return nullptr;
  }
}

// This and the following forwards to the material, cross-section and constant parts do nothing
// when their part is missing, and the caller gets no sign of it.
void CAESet::setMaterials(const std::vector<CAEMaterial*>& materials) {
  if (materialSet) materialSet->setMaterials(materials);
}
void CAESet::addMaterial(unsigned id, CAEMaterial* material) {
  if (materialSet) materialSet->addMaterial(id, material);
}
void CAESet::addMaterial(unsigned id, kvMat::MyMaterialBase* material) {
  if (materialSet) materialSet->addMaterial(id, material);
}
void CAESet::setCrossSections(std::vector<kvNum::BeamBase*>& sections) {
  if (crossSectionSet) crossSectionSet->setCrossSections(sections);
}
void CAESet::setPhysicsConstant(kvUnit::PhysicalConstantType type, const std::vector<double>& values) {
  if (constantSet) constantSet->add(type, values);
}

// From here to getEndTimes the part is used without a null test, so these calls need the parts
// that the constructor created to be still in place.
void CAESet::setMeshIds(unsigned meshObjectId, const std::vector<unsigned>& partIds, unsigned localMeshId) {
  meshPart->setIds(meshObjectId, partIds, localMeshId);
}
void CAESet::getMeshIds(unsigned& meshObjectId, std::vector<unsigned>& partIds, unsigned& localMeshId) const {
  meshPart->getIds(meshObjectId, partIds, localMeshId);
}
void CAESet::setMeshFileFull(const std::string& path) { meshPart->setMeshFileFull(path); }
void CAESet::setBCs(const std::vector<unsigned>& ids, const std::vector<CAEBC*>& bcs) { bcSet->setBCs(ids, bcs); }
void CAESet::getBCs(std::vector<unsigned>& ids, std::vector<CAEBC*>& bcs) const { bcSet->getBCs(ids, bcs); }
void CAESet::setNCs(const std::vector<unsigned>& ids, const std::vector<CAENC*>& ncs) { ncSet->setNCs(ids, ncs); }
void CAESet::getNCs(std::vector<unsigned>& ids, std::vector<CAENC*>& ncs) const { ncSet->getNCs(ids, ncs); }
int CAESet::getFormulation() const { return systemPart->formulation; }
bool CAESet::IsLargeDeflection() const { return solvePart->largeDeflection; }
DimensionType CAESet::getDimension() const { return systemPart->dimensionType; }
bool CAESet::calculateStress() const { return systemPart->calculateStress; }
// Hands out the solve part's own list. Changes made through the reference skip the checks of
// setStepEndTimes and do not adjust loadStepCount, so the caller must keep the times increasing
// and the count in agreement.
std::vector<double>& CAESet::getEndTimes() { return solvePart->endTimes; }

int CAESet::getUnitSystem() const { return systemPart ? systemPart->unitSystem : 0; }
double CAESet::getLengthScale() const { return meshPart ? meshPart->lengthScale : 0.0; }
// The comparison also turns away a negative or NaN scale, not only the 0 that means unknown.
bool CAESet::hasKnownUnits() const { return getUnitSystem() != 0 && getLengthScale() > 0.0; }

ePhysicsType CAESet::getPhysicsType() const { return systemPart ? systemPart->physicsType : PHYSICS_UNDEFINED; }
void CAESet::setPhysicsType(ePhysicsType type) {
  if (systemPart) systemPart->physicsType = type;
}
eAnalysisType CAESet::getAnalysisType() const { return systemPart ? systemPart->analysisType : ANALYSIS_UNDEFINED; }
void CAESet::setAnalysisType(eAnalysisType type) {
  if (systemPart) systemPart->analysisType = type;
}
// Needs the system part to be present; the result is true in every case and says nothing about
// whether the types are defined.
bool CAESet::getPhysicsAnalysisType(ePhysicsType& physics, eAnalysisType& analysis) const {
  physics = systemPart->physicsType;
  analysis = systemPart->analysisType;
  return true;
}
std::string CAESet::getProjectName() const { return systemPart ? systemPart->projectName : "NoName"; }
unsigned CAESet::getTimeIntegration() const { return systemPart && systemPart->explicitSolver ? 11 : 1; }

// Project 3 with solution 7 gives "p3o7". getMeshGroupString builds the same form from the mesh
// object id.
std::string CAESet::getSolutionString() const {
  if (!systemPart) return "error";
  return "p" + std::to_string(projectId) + "o" + std::to_string(systemPart->solutionId);
}

std::string CAESet::getMeshGroupString() const {
  if (!meshPart) return "error";
  return "p" + std::to_string(projectId) + "o" + std::to_string(meshPart->meshObjectId);
}

bool CAESet::hasContact() const { return systemPart && dcSet && !dcSet->getContacts().empty(); }
bool CAESet::hasNonBondedContact() const { return systemPart && dcSet && dcSet->hasNonBondedContact(); }
bool CAESet::hasViscosity() const { return systemPart && dcSet && dcSet->hasViscosity(); }
bool CAESet::hasShell() const { return systemPart && dcSet && (dcSet->hasTopo(2) || dcSet->hasTopo(11)); }
bool CAESet::hasBeam() const { return systemPart && dcSet && dcSet->hasTopo(3); }

// The parts are asked in the order system, dc, bc, ic, and the first that reports heat settles the
// answer. A missing part ends the search with false, so those after it are not asked.
bool CAESet::hasThermal() const {
  if (!systemPart) return false;
  if (systemPart->hasThermal()) return true;
  if (!dcSet) return false;
  if (dcSet->hasThermal()) return true;
  if (!bcSet) return false;
  if (bcSet->hasThermal()) return true;
  return icSet && icSet->hasThermal();
}

bool CAESet::hasNonlinearMaterial() const { return dcSet && dcSet->hasNonlinearity(); }
// Wider than hasNonlinearMaterial: the settings of the solve part count here too, such that a case
// can be nonlinear while its materials are linear.
bool CAESet::hasNonlinearity() const {
  return (dcSet && dcSet->hasNonlinearity()) || (solvePart && solvePart->HasNonlinearity());
}
double CAESet::getCfdDensity() const { return dcSet ? dcSet->getCfdDensity() : 0.0; }
double CAESet::getSpecificHeat() const { return dcSet ? dcSet->getSpecificHeat() : 0.0; }
double CAESet::getThermalCondConstant() const { return dcSet ? dcSet->getThermalCondConstant() : 0.0; }
double CAESet::getViscosityConstant(eViscosityType type) const { return dcSet ? dcSet->getViscosityConstant(type) : 0.0; }
double CAESet::getPrandtlNumber(ePrandtlNumberType type) const { return dcSet ? dcSet->getPrandtlNumber(type) : 0.0; }
bool CAESet::getBodyForce(double& x, double& y, double& z) const { return dcSet && dcSet->getBodyForce(x, y, z); }
bool CAESet::getFreeStreamValues(std::vector<double>& values) const {
  return dcSet && dcSet->getFreeStreamValues(values);
}
std::vector<double> CAESet::getInitialVelocity() const { return icSet ? icSet->getInitialVelocity() : std::vector<double>{}; }
double CAESet::getInitialTemperature() const { return icSet ? icSet->getInitialTemperature() : 0.0; }

unsigned CAESet::getNumLoadSteps() const { return solvePart ? solvePart->loadStepCount : 0; }

// Without a solve part both arguments keep the values the caller gave them. The same holds for the
// substep, eigenvalue, spectrum and output log settings below.
void CAESet::getLoadStepSettings(unsigned& count, std::vector<double>& endTimes) const {
  if (!solvePart) return;
  count = solvePart->loadStepCount;
  endTimes = solvePart->endTimes;
}

// Uses the solve part without a test, so the callers check it first, as getTimesByStep and
// getConvergSettings do.
bool CAESet::nonlinearForSubsteps() const {
  if (dcSet && dcSet->hasNonlinearity()) return true;
  return solvePart->HasNonlinearity();
}

void CAESet::getTimesByStep(unsigned step, double& timeStep, double& duration) const {
  timeStep = 0.0;
  duration = 0.0;
  if (step == 0 || !solvePart) return;
  // The count is a whole number, so the increment below can differ from the time step that was
  // typed: a step lasting 1.0 with its own time step of 0.3 counts 3 substeps and is stepped by
  // 0.333.
  unsigned substeps = solvePart->getNumOfSubsteps(step, nonlinearForSubsteps());
  // No substeps would mean a division by zero, and a step beyond the end times has no duration;
  // both leave the zeros set above.
  if (substeps == 0 || step > solvePart->endTimes.size()) return;
  duration = solvePart->getStepDuration(step);
  timeStep = duration / substeps;
}

double CAESet::getEndTimeByStep(unsigned step) const {
  // Load steps count from 1 and the end times from 0. The test for step 0 keeps the subtraction
  // from wrapping to a huge index.
  return solvePart && step >= 1 ? solvePart->getEndTime(step - 1) : 0.0;
}

// When there is no step or no solve part, substeps and tolerance come back as 0 but maxIterations
// is left as the caller passed it.
void CAESet::getConvergSettings(unsigned step, unsigned& substeps, double& tolerance, unsigned& maxIterations) const {
  substeps = 0;
  tolerance = 0.0;
  if (step == 0 || !solvePart) return;
  substeps = solvePart->getNumOfSubsteps(step, nonlinearForSubsteps());
  tolerance = solvePart->getNLAbsoluteTolAtStep(step);
  maxIterations = solvePart->getNLMaxIterationsAtStep(step);
}

void CAESet::getSubstepSettings(SubstepData& data) const {
  if (solvePart) data = solvePart->getSubstepSettings();
}
// This is the increment of the first load step, since the solve part answers for index 0.
double CAESet::getTimeStep() const { return solvePart ? solvePart->getTimeStep() : 0.0; }
// Describes load step 1 only. The overload below describes the whole analysis with one common
// increment and fails if any step lacks rules for it.
bool CAESet::getSubstepTimeSteps(double& initial, double& minimum, double& maximum) const {
  return solvePart && solvePart->getSubstepTimeSteps(initial, minimum, maximum);
}
bool CAESet::getSubstepTimeSteps(double& start, double& end, unsigned& substeps, double& timeStep) const {
  return solvePart && solvePart->getSubstepTimeSteps(start, end, substeps, timeStep);
}
void CAESet::getEigenSettings(unsigned& modes, double& tolerance, unsigned& maxIterations) const {
  if (!solvePart) return;
  modes = solvePart->modeCount;
  tolerance = solvePart->lanczosTolerance;
  maxIterations = solvePart->lanczosMaxIterations;
}
void CAESet::getSpectrumResponseSettings(unsigned& startMode, unsigned& endMode) const {
  if (!solvePart) return;
  startMode = solvePart->startMode;
  endMode = solvePart->endMode;
}
unsigned CAESet::getCfdTurbModel() const { return solvePart ? solvePart->turbulenceModel : 0; }

void CAESet::getOutputLogState(bool& timeLog, bool& iterationLog) const {
  if (!resultPart) return;
  timeLog = resultPart->outputTimeLog;
  iterationLog = resultPart->outputIterationLog;
}
bool CAESet::getMinitorTrans() const { return resultPart && resultPart->monitorTransient; }

void CAESet::write_cae_set(Json::Value& object) {
  // The tag is written for every kind of document, even for one whose parts are not written.
  object["proj_type"] = static_cast<int>(docTag);
  if (docTag != DOC_FEM && docTag != DOC_MD) return;
  // An FEM case stores its bc part and an MD case its nc part in the same place. The cast is
  // needed because the two pointer types have no common type of their own. Cross sections,
  // materials and constants are not in the list and so are not written here.
  CAEBase* parts[] = {systemPart, dcSet, meshPart, icSet, docTag == DOC_FEM ? static_cast<CAEBase*>(bcSet) : ncSet,
                      solvePart, resultPart};
  for (CAEBase* part : parts)
    if (part) part->write(object);
}

// The tag is the one given to the constructor; "proj_type" is not consulted here. Parts are read
// one after another, so if the solve part throws, the five before it already hold the new values.
// Reading into a fresh set that is dropped on failure keeps a case from being half replaced.
void CAESet::read_cae_set(Json::Value& object) {
  if (docTag != DOC_FEM) return;
  CAEBase* parts[] = {systemPart, dcSet, meshPart, icSet, bcSet, solvePart, resultPart};
  for (CAEBase* part : parts)
    if (part) part->read(object);
}

// The parts fill the same configuration in sequence and the first refusal stops the rest, so after
// false the configuration may be partly filled and should be discarded. The save step is set last
// because it needs the "Driven" block to be there, and here because the solve part does not see
// the result part.
bool CAESet::write_palace_json(nlohmann::json& config) {
  if (!systemPart || !meshPart || !bcSet || !dcSet || !solvePart) return false;
  const eAnalysisType analysis = systemPart->analysisType;
  // The solver order follows the element order of the mesh: "SECOND" gives 2, any other word 1.
  const unsigned short order = meshPart->hasTet10() ? 2 : 1;
  if (!(systemPart->write_palace_json(config) && meshPart->write_palace_json(config) &&
        dcSet->write_palace_json(analysis, config) && bcSet->write_palace_json(config) &&
        solvePart->write_palace_json(analysis, order, config)))
    return false;
  // A driven sweep saves its fields, which the results are read from, every SaveStep
  // frequencies, and none without it: the case's output frequency asks for them.
  if (analysis == ANALYSIS_EM_DRIVEN && config["Solver"].contains("Driven"))
    config["Solver"]["Driven"]["SaveStep"] = resultPart ? resultPart->outputFrequency : solvePart->saveStep;
  return true;
}

bool CAESet::write_ngsolve_json(nlohmann::json& config) {
  if (!systemPart || !meshPart || !bcSet || !dcSet || !solvePart) return false;
  // The system and mesh parts add nothing to the NGSolve parameters and answer false, so the
  // dispatch ends there and no parameter file is offered as complete.
  const eAnalysisType analysis = systemPart->analysisType;
  const unsigned short order = meshPart->hasTet10() ? 2 : 1;
  return systemPart->write_ngsolve_json(config) && meshPart->write_ngsolve_json(config) &&
         dcSet->write_ngsolve_json(config) && bcSet->write_ngsolve_json(config) &&
         solvePart->write_ngsolve_json(analysis, order, config);
}

}  // namespace kvCAE
