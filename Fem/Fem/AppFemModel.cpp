#include "AppFemModel.h"
#include "RunningWork.h"
#include "MemberRules.h"
#include "TopologyFeature.h"
#include "Fem/FemBCElectromagnetic.h"
#include "Fem/FemBCEmFields.h"
#include "Fem/FemBCPorts.h"

#include "Fem/FemProbeObject.h"
#include "Fem/FemResultKinds.h"
#include "Fem/FemRstEm.h"
#include "Fem/FemRstFluid.h"
#include "Fem/FemRstKinds.h"

#include "Fem/CrossSectionObject.h"
#include "Fem/FemBody.h"
#include "Fem/FemComponents.h"
#include "Fem/FemConnections.h"
#include "Fem/FemContact.h"
#include "Fem/FemCoordinateSystemBase.h"
#include "Fem/FemCoordinateSystems.h"
#include "Fem/FemGeometryGroup.h"
#include "Fem/FemModelHelperBase.h"
#include "Fem/FemHostServices.h"
#include "Fem/FemBodyLoads.h"
#include "Fem/FemBoundaryCondition.h"
#include "Fem/FemBCStructural.h"
#include "Fem/FemBCThermal.h"
#include "Fem/FemConditionBase.h"
#include "Fem/FemConditionFamilies.h"
#include "Fem/FemFieldConditions.h"
#include "Fem/FemInitialConditions.h"
#include "Fem/FemSources.h"
#include "Fem/MdBodyConditions.h"
#include "Fem/MdBoundaryConditions.h"
#include "Fem/MdConditionBases.h"
#include "Fem/MdEnsemble.h"
#include "Fem/MdGravityPour.h"
#include "Fem/MdInitialDisplacement.h"
#include "Fem/MdNeighborCondition.h"
#include "Fem/FemMeshEdit.h"
#include "Fem/FemMeshFace.h"
#include "Fem/FemMeshInflation.h"
#include "Fem/FemMeshMethod.h"
#include "Fem/FemMeshRefinement.h"
#include "Fem/FemMeshSizing.h"
#include "Fem/FemMeshGroup.h"
#include "Fem/FemMeshSettings.h"
#include "Fem/FemPart.h"
#include "Fem/FemBCFlow.h"
#include "Fem/FemBCRemote.h"
#include "Fem/FemPropertyTypes.h"
#include "Fem/MaterialObject.h"
#include "Fem/ProjectCrossSection.h"
#include "Fem/ProjectMaterial.h"
#include "Fem/FemSurfaceMesh.h"
#include "Fem/FemAdditionalSolver.h"
#include "Fem/FemSolution.h"
#include "Fem/FemSolutionInformation.h"
#include "Fem/FemStudy.h"
#include "Fem/KeyObjectHooks.h"
#include "Fem/MdGeometryGroup.h"
#include "Fem/MdHostServices.h"
#include "Fem/MdMeshSettings.h"
#include "Fem/MdRun.h"
#include "Fem/MdStudy.h"
#include "Fem/MdStudySettings.h"
#include "Fem/ProjectMd.h"
#include "Fem/FemStudySettings.h"
#include "Fem/ProjectFem.h"

namespace Fem {

namespace {
bool initialized = false;
}

bool AppFemModel::isInitialized() { return initialized; }

void AppFemModel::initFem() {
  if (initialized) return;
  initialized = true;
  // A save under a new name waits for the solver and mesher runs, which work in the project folders.
  Obj::setRunningWork(&FemModelHelperBase::runningRun);

  // Each class registers after its parent. The classes of the studies, solutions,
  // conditions, mesh groups, results and the molecular-dynamics model join these runs, at
  // their places, as they are built.

  // Model base classes.
  PropertyAdvEnum3::init();
  PropertyResultsEnum::init();
  ProjectFem::init();
  FemGeometryGroup::init();
  FemBody::init();
  FemPart::init();
  FemSurfaceMesh::init();
  FemConnections::init();
  FemContact::init();
  FemComponents::init();
  PropertyFemMesh::init();

  // Mesh groups and mesh controls.
  FemMeshGroup::init();
  FemMeshSettings::init();
  FemMeshEdit::init();
  // The mesh controls on the condition base (the least of it that they need).
  FemConditionBase::init();
  FemMeshMethod::init();
  FemMeshSizing::init();
  FemMeshFace::init();
  FemMeshRefinement::init();
  FemMeshInflation::init();
  // Studies, condition bases, solutions and result bases.
  FemStudy::init();
  FemStudySettings::init();
  FemSolution::init();
  FemAdditionalSolver::init();
  FemSolutionInformation::init();
  {
    auto& hooks = KeyObjectHooks::instance();
    hooks.setSolvedState = [](Obj::ProjectObject& object, int state) {
      if (auto* solution = dynamic_cast<FemSolution*>(&object)) solution->SetSolvedState(state);
    };
    hooks.updateAfterSolve = [](Obj::ProjectObject& object, int physics, int analysis) {
      if (auto* solution = dynamic_cast<FemSolution*>(&object))
        solution->updateAfterSolve(static_cast<kvCAE::ePhysicsType>(physics),
                                   static_cast<kvCAE::eAnalysisType>(analysis), true);
    };
    hooks.getSolverType = [](Obj::ProjectObject& object, int& type) {
      auto* study = dynamic_cast<FemStudy*>(&object);
      kvCAE::eSolverType solver;
      if (!study || !study->getSolverType(solver)) return false;
      type = solver;
      return true;
    };
  }
  // Condition bases, then the leaves after their bases.
  FemBoundaryCondition::init();
  FemDC::init();
  FemSource::init();
  FemIC::init();
  FemBodyAcceleration::init();
  FemBodyForce::init();
  FemInternalHeatGeneration::init();
  FemBodyVelocity::init();
  FemEarthGravity::init();
  FemRotationalVelocity::init();
  // Remote, spring, periodic and acceleration conditions; the flow and symmetry conditions.
  FemBCRemoteDisplacement::init();
  FemBCSpring::init();
  FemBCPeriodic::init();
  FemBCAcceleration::init();
  FemBCVelocity::init();
  FemBCOutlet::init();
  FemBCSymmetry::init();
  FemBCInlet::init();
  FemBCEuler::init();
  FemBCFarfield::init();
  FemFieldFreeStream::init();
  FemAdaptiveMeshRegion::init();
  FemBodyCurrentDensity::init();
  FemBodyMagnetization::init();
  FemBodyChargeDensity::init();
  FemBodyPointCharge::init();
  FemBodyPolarization::init();
  FemBodyCylindricalMagnet::init();
  FemBodyCurrentPulse::init();
  FemBodyCurrentRing::init();
  FemInitialVelocity::init();
  FemInitialAcc::init();
  FemInitialPressure::init();
  FemInitialTemperature::init();
  // The structural and thermal boundary conditions (the nodal heat flux is not offered).
  FemBCDisplacement::init();
  FemBCFixed::init();
  FemBCForce::init();
  FemBCPressure::init();
  FemBCNodalForce::init();
  FemBCRemoteForce::init();
  FemBCTemperature::init();
  FemBCPerfectlyInsulated::init();
  FemBCHeatConvection::init();
  FemBCHeatRadiation::init();
  FemBCHeatFlow::init();
  FemBCHeatFlux::init();
  {
    // What the studies ask of their conditions.
    auto& hooks = KeyObjectHooks::instance();
    hooks.conditionKind = [](Obj::ProjectObject& object) {
      auto* condition = dynamic_cast<FemConditionBase*>(&object);
      return condition ? condition->getConditionType() : 0;
    };
    hooks.updateConditionTimeSteps = [](Obj::ProjectObject& object, const std::vector<double>& endTimes) {
      if (auto* condition = dynamic_cast<FemConditionBase*>(&object)) condition->updateTimeSteps(endTimes);
    };
    hooks.setConditionEndTime = [](Obj::ProjectObject& object, int step, double time) {
      if (auto* condition = dynamic_cast<FemConditionBase*>(&object)) condition->setEndTime(step, time);
    };
  }
  // Electromagnetic boundary conditions: markers, single values, impedance, fields, currents,
  // current density and ports (the port base before its leaves).
  FemBCEmGround::init();
  FemBCEmPEC::init();
  FemBCEmPMC::init();
  FemBCEmInsulating::init();
  FemBCEmFloating::init();
  FemBCEmRadiation::init();
  FemBCEmSink::init();
  FemBCEmTangentialH::init();
  FemBCEmVoltageDrop::init();
  FemBCEmImpedance::init();
  FemBCElectricField::init();
  FemBCCharge::init();
  FemBCChargeDensity::init();
  FemBCEmConductivity::init();
  FemBCCurrent::init();
  FemBCEmAbsorbing::init();
  FemBCVoltage::init();
  FemBCSurfaceCurrent::init();
  FemBCZeroCharge::init();
  FemBCMagneticFluxDensity::init();
  FemBCCurrentDensity::init();
  FemBCPort::init();
  FemBCLumpedPort::init();
  FemBCWavePort::init();
  // Molecular-dynamics conditions: each base before its leaves.
  Md::MdBoundaryCondition::init();
  Md::MdDC::init();
  Md::MdNeighborCondition::init();
  Md::MdBodyAcceleration::init();
  Md::MdBodyTemperature::init();
  Md::MdBodyVelocity::init();
  Md::MdForce::init();
  Md::MdDCGravity::init();
  Md::MdDCPourParticles::init();
  Md::MdEnsemble::init();
  Md::MdBCForce::init();
  Md::MdBCWall::init();
  Md::MdIC::init();
  Md::MdInitialDisplacement::init();
  // Structural, thermal, electromagnetic and fluid conditions and results.
  FemResultObject::init();
  FemResultEnergy::init();
  FemResultRotation::init();
  FemResultStrain::init();
  FemResultStress::init();
  FemResultTemperature::init();
  FemRstVector::init();
  FemRstDeformation::init();
  FemRstStrainStressEnergy::init();
  FemRstReactionForce::init();
  FemRstVelocity::init();
  FemRstAcceleration::init();
  FemRstContactForce::init();
  FemRstHeatFlux::init();
  FemRstUserDefined::init();
  FemRstCfdPressure::init();
  FemRstCfdVelocity::init();
  FemRstCfdDensity::init();
  FemRstCfdMomentum::init();
  FemRstCfdPressureCoefficient::init();
  FemRstMachNumber::init();
  FemRstVectorVelocity::init();
  FemRstVectorMomentum::init();
  FemRstLaminarViscosity::init();
  FemRstSkinFrictionCoefficient::init();
  FemRstCfdYPlus::init();
  FemRstCfdNuTilde::init();
  FemRstEddyViscosity::init();
  FemRstChargeDensity::init();
  FemRstElectricDisplacement::init();
  FemRstElectricField::init();
  FemRstElectricFieldEnergy::init();
  FemRstEmCurrent::init();
  FemRstEmEnergyDensity::init();
  FemRstEmPoyntingVector::init();
  FemRstEmVectorA::init();
  FemRstEmVectorB::init();
  FemRstEmVectorD::init();
  FemRstEmVectorE::init();
  FemRstEmVectorH::init();
  FemRstMagneticField::init();
  FemRstMagneticFieldEnergy::init();
  FemRstMagneticFluxDensity::init();
  FemRstMagneticPotential::init();
  FemRstSurfaceCurrentPotential::init();
  FemRstVectorCurrentDensity::init();
  FemRstVectorMagnetization::init();
  FemRstVectorSurfaceCurrentDensity::init();
  FemRstVoltage::init();
  FemProbeObject::init();
  FemProbeReactionForce::init();
  FemProbeReactionMoment::init();
  {
    // The solution's members learn of a new solve and of a stale result table.
    auto& hooks = KeyObjectHooks::instance();
    hooks.markNotEvaluated = [](Obj::ProjectObject& object) {
      if (auto* result = dynamic_cast<FemResultObject*>(&object))
        result->SetIsEvaluated(false);
      else if (auto* probe = dynamic_cast<FemProbeObject*>(&object))
        probe->SetIsEvaluated(false);
    };
    hooks.setResultTableDirty = [](Obj::ProjectObject& object) {
      if (auto* result = dynamic_cast<FemResultObject*>(&object)) result->setResultTableDirty();
    };
  }
  // Materials, cross sections and coordinate systems.
  MaterialObject::init();
  ProjectMaterial::init();
  ProjectCrossSection::init();
  CrossSectionObject::init();
  ProjectCoordinateSystems::init();
  FemCoordinateSystemBase::init();
  FemCoordinateSystem::init();
  FemCoordinateSystemGlobal::init();
  FemCoordinateSystems::init();
  // The groups that hold objects of some kinds only, by the rules their readers keep.
  {
    using Obj::member_rules::set_rule;
    set_rule(FemGeometryGroup::getClassTypeId(),
             [](const Obj::ProjectObject& member) { return dynamic_cast<const Obj::TopologyFeature*>(&member) != nullptr; });
    set_rule(FemMeshGroup::getClassTypeId(), [](const Obj::ProjectObject& member) { return FemMeshGroup::isMemberClass(&member); });
    set_rule(FemMeshEdit::getClassTypeId(), [](const Obj::ProjectObject& member) { return FemMeshGroup::isMemberClass(&member); });
    set_rule(FemConnections::getClassTypeId(),
             [](const Obj::ProjectObject& member) { return dynamic_cast<const FemContact*>(&member) != nullptr; });
    set_rule(FemCoordinateSystems::getClassTypeId(), [](const Obj::ProjectObject& member) {
      return dynamic_cast<const FemCoordinateSystemBase*>(&member) != nullptr;
    });
  }
  // Molecular dynamics: the project, its geometry group, study, settings and mesh settings.
  // The MD services answer below the FEM ones for the projects that are theirs.
  Md::ProjectMd::init();
  Md::MdGeometryGroup::init();
  Md::MdStudy::init();
  Md::MdStudySettings::init();
  Md::MdMeshSettings::init();
  // The MD solution, its atom-vector result, the MD mesh group and the case collection.
  Md::initMdRun();
  static Md::MdHostServices mdServices;
  Geom::HostServices::install(&mdServices);

  static FemHostServices services;
  Geom::HostServices::install(&services);
}

}  // namespace Fem
