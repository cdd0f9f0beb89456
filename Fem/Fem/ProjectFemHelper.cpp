#include "ProjectFemHelper.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <exception>
#include <limits>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Application.h"
#include "CAEEquation.h"
#include "CAESet.h"
#include "CAESolve.h"
#include "CCaeHub.h"
#include "Console.h"
#include "ExceptionHandler.h"
#include "Fem/FemBCThermal.h"
#include "Fem/FemBoundaryCondition.h"
#include "Fem/FemConditionFamilies.h"
#include "Fem/FemConnections.h"
#include "Fem/FemContact.h"
#include "Fem/FemFieldConditions.h"
#include "Fem/FemGeometryGroup.h"
#include "Fem/FemInitialConditions.h"
#include "Fem/FemMeshGroup.h"
#include "Fem/FemSolution.h"
#include "Fem/FemStudy.h"
#include "Fem/FemStudySettings.h"
#include "Fem/FemStudySettingsHelper.h"
#include "Fem/FemUtilities.h"
#include "Fem/MaterialObject.h"
#include "Fem/ProjectFem.h"
#include "Fem/ProjectMaterial.h"
#include "FrontISTRControl.h"
#include "Geom/ShapeFeature.h"
#include "KMDataMeshNode.h"
#include "KMESHDataMesh.h"
#include "KMESHMesh.h"
#include "KorvanMesh.h"
#include "LayerData.h"
#include "MeshAssemblyPart.h"
#include "Mesh/MeshFeature.h"
#include "MeshTools.h"
#include "MyMaterial.h"
#include "TopologyFeature.h"
#include "PhysicalConstants.h"
#include "UnitsHub.h"
#include "kvUnitSentinel.h"

namespace Fem {

namespace {

Viraz::MsgConsoleSingleton& console() { return Viraz::MsgConsoleSingleton::Instance(); }

FemStudy* studyOf(const ProjectFem& project) { return dynamic_cast<FemStudy*>(project.getStudy()); }
FemStudySettings* settingsOf(const ProjectFem& project) {
  FemStudy* study = studyOf(project);
  return study ? study->getSettings() : nullptr;
}
FemMeshGroup* meshGroupOf(const ProjectFem& project) {
  return dynamic_cast<FemMeshGroup*>(project.getMeshGroup());
}
/// The ids of the parts that are not suppressed. A suppressed part is left out of the solver
/// mesh: a condition scoped to it and to other parts acts on the others alone, where the deck
/// would name a part that it does not hold.
std::vector<unsigned> unsuppressedParts(const ProjectFem& project, const std::vector<unsigned>& ids) {
  std::vector<unsigned> kept;
  for (unsigned id : ids) {
    const Obj::ProjectObject* part = project.get_object(id);
    if (!part || !part->isSuppressed()) kept.push_back(id);
  }
  return kept;
}
FemGeometryGroup* geometryOf(const ProjectFem& project) {
  return dynamic_cast<FemGeometryGroup*>(project.getGeometryGroup());
}

std::vector<Obj::ProjectObject*> objectsOf(const ProjectFem& project, const Viraz::TypeInfo& type) {
  return project.get_objects_of_type(type);
}

double constant(kvUnit::PhysicalConstantType kind) {
  kvUnit::UnitsHub* hub = kvUnit::UnitsHub::_pcSingleton;
  return hub ? hub->getConstantValue(kind) : 0.0;
}

// Runs one step, turning an escaping exception into a failure with its text on the console.
template <class Step>
bool guarded(const char* what, Step&& step) {
  try {
    return step();
  } catch (const Viraz::ExceptionHandler& e) {
    console().Error("Error: %s: %s\n", what, e.what());
  } catch (const std::exception& e) {
    console().Error("Error: %s: %s\n", what, e.what());
  } catch (const std::string& e) {
    console().Error("Error: %s: %s\n", what, e.c_str());
  } catch (...) {
    console().Error("Error: %s failed.\n", what);
  }
  return false;
}

/// A count of the settings as the case holds it: a negative value counts none instead of
/// wrapping round to some four thousand million.
unsigned countOf(long value) {
  if (value <= 0) return 0;
  return value > static_cast<long>(std::numeric_limits<unsigned>::max()) ? std::numeric_limits<unsigned>::max()
                                                                         : static_cast<unsigned>(value);
}

/// Whether a rigid part's mesh holds its reference node: the free node past its highest id,
/// which the mesh group adds when it loads the mesh of a rigid part. A part marked rigid after it
/// was meshed has none, and its highest node is a node of its elements. A part without a mesh,
/// or of particles, has nothing to check here.
bool hasReferenceNode(const FemMeshGroup& group, unsigned partId) {
  kvMsh::KorvanMesh* mesh = group.getKorvanMesh(partId);
  if (!mesh || !mesh->kmesh || mesh->isCreateParticles()) return true;
  const KMESHDataMesh* data = mesh->kmesh->get_data_mesh();
  if (!data || data->get_number_of_nodes() == 0) return true;
  const KMDataMeshNode* reference = data->get_node_by_id(static_cast<int>(mesh->getMaxNodeId()));
  return reference && reference->is_inverse_elem_empty();
}

/// The solver of the deck being written: the one the condition groups were made for, else the
/// case's.
kvCAE::eSolverType deckSolverOf(const ProjectFem& project, const kvCAE::CAESet& set) {
  kvCAE::eSolverType solver = set.solvePart ? set.solvePart->solverType : kvCAE::SOLVER_UNDEFINED;
  if (const auto* study = dynamic_cast<const FemStudy*>(project.getStudy())) study->getGroupsSolver(solver);
  return solver;
}

/// Whether the condition is scoped to parts that the solver mesh leaves out (beam and truss parts
/// in the FrontISTR mesh) and to no other unsuppressed body, and so gets no group in the mesh file.
/// A force is left out of such a deck with a warning of its own: its nodal shares name no group.
/// A body condition names the element group of its parts, which holds nothing there either.
/// Where the mesh leaves every part out, its writer refuses the model as a whole, naming them.
bool onLeftOutPartsOnly(const ProjectFem& project, const FemConditionBase& condition) {
  if (condition.getScopingMethod() != 1 || condition.getConditionType() == kvCAE::BC_FORCE) return false;
  const std::vector<unsigned> parts = project.getUnsuppressedPartIds();
  if (std::all_of(parts.begin(), parts.end(), [&project](unsigned id) {
        const auto* part = dynamic_cast<const Geom::ShapeFeature*>(project.get_object(id));
        return part && FemBoundaryCondition::leftOutOfSolverMesh(project, *part);
      }))
    return false;
  bool any = false;
  for (const Obj::ProjectObject* object : condition.Geometry.objects) {
    if (!object || object->isSuppressed()) continue;
    const auto* part = dynamic_cast<const Geom::ShapeFeature*>(object);
    if (!part || !FemBoundaryCondition::leftOutOfSolverMesh(project, *part)) return false;
    any = true;
  }
  return any;
}

/// An eigenvalue analysis needs at least one mode; false with the reason on the console.
bool modesAsked(long modes, const char* analysis) {
  if (modes >= 1) return true;
  console().Error("Error: the %s analysis asks for %ld modes; the number of modes must be at least 1.\n",
                  analysis, modes);
  return false;
}

}  // namespace

// --- the whole case --------------------------------------------------------------------------

bool ProjectFemHelper::collect_frontend_data() {
  if (!mProject) return false;
  const unsigned projectId = mProject->getProjectId();
  auto set = std::make_unique<kvCAE::CAESet>(projectId, kvCAE::DOC_FEM);
  mRemoteNodes = 0;

  struct Step {
    bool (ProjectFemHelper::*run)(kvCAE::CAESet*);
    const char* what;
    const char* message;
  };
  static const Step steps[] = {
      {&ProjectFemHelper::collect_frontend_system, "the system data",
       "Error: Failed to collect the system data from GUI.\n"},
      {&ProjectFemHelper::collect_frontend_mesh, "the mesh data",
       "Error: Failed to collect the mesh data from GUI.\n"},
      {&ProjectFemHelper::collect_frontend_solve, "the solve data",
       "Error: Failed to collect the solve data from GUI.\n"},
      {&ProjectFemHelper::collect_frontend_dc, "the domain data",
       "Error: Failed to collect the domain data from GUI.\n"},
      {&ProjectFemHelper::collect_frontend_bc, "the boundary condition data",
       "Error: Failed to collect the boundary condition data from GUI.\n"},
      {&ProjectFemHelper::collect_frontend_ic, "the initial condition data",
       "Error: Failed to collect the initial condition data from GUI.\n"},
      {&ProjectFemHelper::collect_frontend_result, "the result data",
       "Error: Failed to collect the result data from GUI.\n"},
  };
  for (const Step& step : steps) {
    if (!guarded(step.what, [&] { return (this->*step.run)(set.get()); })) {
      console().Error("%s", step.message);
      return false;  // the partly filled case goes; the hub keeps what it held
    }
  }
  kvCAE::GetCaeHub()->setCAE(projectId, set.release());
  return true;
}

bool ProjectFemHelper::getRigidBodyNode(unsigned partId, unsigned& nodeId, double& x, double& y,
                                        double& z) const {
  if (!mProject || !mProject->getGeometryGroup()) return false;
  FemMeshGroup* mesh = meshGroupOf(*mProject);
  if (!mesh) return false;
  return mesh->getRigidBodyNode(partId, nodeId, x, y, z);
}

// --- system ----------------------------------------------------------------------------------

bool ProjectFemHelper::collect_frontend_system(kvCAE::CAESet* set) {
  if (!set || !set->systemPart || !mProject) return false;
  // A solve collects every open project: the message names the one that lacks a key object.
  const char* lacks = !studyOf(*mProject)        ? "no study"
                      : !settingsOf(*mProject)   ? "no study settings"
                      : !mProject->getSolution() ? "no solution"
                                                 : nullptr;
  if (lacks) {
    console().Error("Error: the project \"%s\" has %s.\n", mProject->getProjectName(), lacks);
    return false;
  }
  kvCAE::CAESystem& system = *set->systemPart;
  system.setDimensionType(static_cast<kvCAE::DimensionType>(mProject->getDimensionType()));
  kvUnit::UnitsHub* hub = kvUnit::UnitsHub::_pcSingleton;
  system.unitSystem = hub ? static_cast<int>(hub->systems.system) : 0;
  system.projectName = mProject->getProjectName();
  system.setPhysicsAnalysisType(static_cast<kvCAE::ePhysicsType>(mProject->getPhysicsType()),
                                static_cast<kvCAE::eAnalysisType>(mProject->getAnalysisType()));
  system.explicitSolver = mProject->Explicit.get_value();
  system.setAmbientTemp(mProject->AmbientTemperature.get_value());
  system.studyId = mProject->getStudy()->getObjectId();
  system.solutionId = mProject->getSolution()->getObjectId();
  // Every file of the solve lives in the project folder: without one nothing can be written.
  const QString folder = mProject->CreateProjectDirectoryIfNeed();
  if (folder.isEmpty()) {
    console().Error("Error: the project has no folder for its solver files.\n");
    return false;
  }
  system.projectDirectory = folder.toUtf8().toStdString();
  const char* file = Obj::Application::_pcSingleton
                         ? Obj::Application::_pcSingleton->getApplicationFile()
                         : nullptr;
  system.projectFilePath = file ? file : "";
  return true;
}

// --- mesh ------------------------------------------------------------------------------------

bool ProjectFemHelper::collect_frontend_mesh(kvCAE::CAESet* set) {
  if (!set || !set->meshPart || !mProject) return false;
  FemMeshGroup* meshGroup = meshGroupOf(*mProject);
  FemStudySettings* settings = settingsOf(*mProject);
  kvCAE::eSolverType solver;
  if (!meshGroup) console().Error("Error: the project \"%s\" has no mesh group.\n", mProject->getProjectName());
  if (!meshGroup || !settings) return false;
  if (!settings->getSolverType(solver)) {
    console().Error("Error: the study's settings name no solver for this physics.\n");
    return false;
  }

  int format = 0;
  switch (solver) {
    case kvCAE::SOLVER_FRONTISTR:
      format = kvMsh::MeshFileKvmsh;
      break;
    case kvCAE::SOLVER_SU2:
      format = kvMsh::MeshFileSu2;
      break;
    case kvCAE::SOLVER_OPENRADIOSS:
      format = kvMsh::MeshFileRadioss;
      break;
    case kvCAE::SOLVER_MFEM:
    case kvCAE::SOLVER_PALACE:
      format = FemUtilities::GetMeshFormatFromMFEMSettings();
      break;
    case kvCAE::SOLVER_OPENFOAM:
      format = kvMsh::MeshFileOpenFoam;
      break;
    case kvCAE::SOLVER_CODE_ASTER:
      format = FemUtilities::GetMeshFormatFromCodeAsterSettings();
      break;
    case kvCAE::SOLVER_CALCULIX:
      format = kvMsh::MeshFileAbaqus;
      break;
    default:
      break;
  }
  kvCAE::CAEMesh& mesh = *set->meshPart;
  if (solver != kvCAE::SOLVER_ELMER) {
    // A format without a file name of its own would leave the bare folder as the mesh file.
    std::string name;
    try {
      if (format != 0)
        name = kvMsh::MeshTools::getMeshFileNameByType(static_cast<kvMsh::MeshFileFormat>(format));
    } catch (const Viraz::ExceptionHandler&) {
      name.clear();
    }
    if (name.empty()) {
      console().Error(
          "Error: the solver (type %d) has no mesh file format with a file name (format %d).\n",
          static_cast<int>(solver), format);
      return false;
    }
    const QString folder = mProject->getProjectFolder();
    if (folder.isEmpty()) {
      console().Error("Error: the project has no folder for its solver mesh.\n");
      return false;
    }
    mesh.setMeshFileFull(folder.toUtf8().toStdString() + "/" + name);
  }
  mesh.setIds(meshGroup->getObjectId(), meshGroup->getMeshedPartIds(), 0);
  mesh.setOrderFamily(meshGroup->getIsQuadratic() ? "SECOND" : "FIRST", "LAGRANGE");
  kvUnit::UnitsHub* hub = kvUnit::UnitsHub::_pcSingleton;
  mesh.lengthScale = hub ? hub->getScaleFactorToLengthM() : 0.0;
  return true;
}

// --- solve -----------------------------------------------------------------------------------

bool ProjectFemHelper::collect_frontend_solve(kvCAE::CAESet* set) {
  if (!set || !set->solvePart || !mProject) return false;
  FemStudy* study = studyOf(*mProject);
  FemStudySettings* settings = settingsOf(*mProject);
  if (!study || !settings) return false;
  kvCAE::CAESolve& solve = *set->solvePart;
  const int physics = mProject->getPhysicsType();
  const int analysis = mProject->getAnalysisType();

  const int steps = study->getNumberOfSteps();
  if (steps < 1 || !solve.setStepEndTimes(static_cast<unsigned>(steps), study->getEndTimes())) {
    console().Error("Error: the study's %d load steps need one end time each, increasing from 0.\n",
                    steps);
    return false;
  }
  kvCAE::SubstepData substeps;
  if (!settings->getSubstepSettings(substeps) || !solve.setSubstepSettings(substeps)) {
    console().Error(
        "Error: the substep or time-step settings of the current load step are not valid.\n");
    return false;
  }
  // Each load step is divided by the substeps or time steps of its own row.
  std::vector<kvCAE::SubstepData> perStep(static_cast<std::size_t>(steps));
  for (int s = 1; s <= steps; ++s)
    if (!settings->getSubstepSettings(static_cast<unsigned>(s), perStep[std::size_t(s - 1)])) {
      console().Error("Error: the substep or time-step settings of load step %d are not valid.\n", s);
      return false;
    }
  if (!solve.setStepSubsteps(perStep)) {
    console().Error("Error: the substep or time-step settings of the load steps are not valid.\n");
    return false;
  }

  kvCAE::eSolverType solver = kvCAE::SOLVER_UNDEFINED;
  kvCAE::LinearSolverType linear = kvCAE::LinearSolverType(0);
  kvCAE::eDirectMethodType direct = kvCAE::eDirectMethodType(0);
  kvCAE::eIterativeMethodType iterative = kvCAE::eIterativeMethodType(0);
  kvCAE::eKrylovPreconditioner preconditioner = kvCAE::eKrylovPreconditioner(0);
  kvCAE::eSmoother smoother = kvCAE::eSmoother(0);
  unsigned iterations = 0;
  double threshold = 0.0;
  if (!settings->getSolverInfo(solver, linear, direct, iterative, preconditioner, smoother,
                               iterations, threshold))
    return false;
  solve.setSolverSettings(solver, linear, direct, iterative, preconditioner, smoother, iterations,
                          threshold);
  solve.setNonlinearSettings(settings->getAbsoluteTolerances(), settings->getRelativeTolerances(),
                             settings->getMaximumIterations());
  solve.largeDeflection = settings->LargeDeflection.get_value();

  switch (solver) {
    case kvCAE::SOLVER_CALCULIX: {
      std::vector<int> options, types;
      settings->getCalculiXStepOptions(options, types);
      solve.setStepOption(options);
      solve.setAnalysisType(types);
      if (physics == kvCAE::PHYSICS_THERMAL || solve.hasThermalFluidCalculation()) {
        set->setPhysicsConstant(kvUnit::AbsoluteZero, {constant(kvUnit::AbsoluteZero)});
        set->setPhysicsConstant(kvUnit::StefanBoltzmannConstant,
                                {constant(kvUnit::StefanBoltzmannConstant)});
      }
      if (study->hasGravitationalLoading())
        set->setPhysicsConstant(kvUnit::NewtonianGravitationalConstant,
                                {constant(kvUnit::NewtonianGravitationalConstant)});
      break;
    }
    case kvCAE::SOLVER_ELMER: {
      switch (physics) {
        case kvCAE::PHYSICS_STRUCTURAL:
          set->setPhysicsConstant(kvUnit::StandardGravity,
                                  {0.0, 0.0, -1.0, constant(kvUnit::StandardGravity)});
          break;
        case kvCAE::PHYSICS_THERMAL:
          set->setPhysicsConstant(kvUnit::StefanBoltzmannConstant,
                                  {constant(kvUnit::StefanBoltzmannConstant)});
          break;
        case 5:
          set->setPhysicsConstant(kvUnit::MolarGasConstant, {constant(kvUnit::MolarGasConstant)});
          break;
        case 3:
          if (analysis == 8) {
            set->setPhysicsConstant(kvUnit::VacuumPermittivity,
                                    {constant(kvUnit::VacuumPermittivity)});
          } else {
            for (kvUnit::PhysicalConstantType kind :
                 {kvUnit::FaradayConstant, kvUnit::VacuumPermittivity, kvUnit::VacuumPermeability,
                  kvUnit::ElementaryCharge})
              set->setPhysicsConstant(kind, {constant(kind)});
          }
          break;
        default:
          break;
      }
      solve.elmerEquationType = static_cast<unsigned>(settings->getElmerEquationType());
      if (solve.elmerEquationType == 33)
        solve.magnetoDynamicsSubType = static_cast<unsigned>(settings->getMagnetoDynamicsSubType());
      std::map<unsigned, kvCAE::CAEEquation*> equations;
      if (study->getEquations(equations)) {
        solve.setEquations(equations);
      } else {
        for (auto& entry : equations) delete entry.second;
      }
      break;
    }
    case kvCAE::SOLVER_OPENRADIOSS:
      solve.nonlinearSolverKind = static_cast<unsigned>(settings->getNLSolver());
      solve.arcLengthMethod = static_cast<unsigned>(settings->getArcLengthMethod());
      break;
    default:
      break;
  }

  // Palace reads every frequency in GHz and every pulse width in ns. The settings hold each in
  // the unit it shows, which a change of unit system leaves as it was (only the end times and
  // the time step convert).
  kvUnit::UnitsHub* hub = kvUnit::UnitsHub::_pcSingleton;
  auto inUnit = [hub](const Obj::PropertyQuantity& quantity, kvUnit::UnitType to) {
    const double value = FemStudySettings::inActiveUnits(quantity);
    return hub ? hub->convertFromDefaultUnit(quantity.kind, value, to) : value;
  };
  auto gigahertz = [&](const Obj::PropertyFrequency& frequency) { return inUnit(frequency, kvUnit::UnitType(844)); };
  auto nanoseconds = [&](const Obj::PropertyTime& time) { return inUnit(time, kvUnit::UnitType(251)); };
  switch (physics) {
    case 3:
      if (analysis == 13) {
        if (!modesAsked(settings->NumberOfModes.get_value(), "eigenmode")) return false;
        solve.modeCount = countOf(settings->NumberOfModes.get_value());
        solve.lanczosTolerance = settings->LancosTolerance.get_value();
        solve.lanczosMaxIterations = countOf(settings->LancosIterations.get_value());
        solve.eigenTarget = gigahertz(settings->TargetFrequency);
        solve.eigenSolver = static_cast<unsigned>(settings->getEigenSolver());
      } else if (analysis == 14) {
        solve.setFreqRange(gigahertz(settings->StartFrequency),
                           gigahertz(settings->EndFrequency),
                           gigahertz(settings->FrequencyStep));
        solve.eigenSolver = static_cast<unsigned>(settings->getEigenSolver());
      } else if (analysis == 11) {
        solve.timeSolver = static_cast<unsigned>(settings->getTimeSolver());
        solve.setPalaceExication(
            static_cast<kvCAE::EmExcitationType>(settings->getExcitationType()),
            gigahertz(settings->ExcitationFrequency),
            nanoseconds(settings->ExcitationWidth));
        if (auto* solution = dynamic_cast<FemSolution*>(mProject->getSolution()))
          solve.saveStep = countOf(solution->OutputFrequency.get_value());
      }
      break;
    case 5: {
      solve.cfdSolver = static_cast<unsigned>(settings->getCfdSolver());
      solve.turbulenceModel = static_cast<unsigned>(settings->getCfdTurbModel());
      solve.hybridRansLes = static_cast<unsigned>(settings->getCfdHybridRansLes());
      solve.timeSolver = static_cast<unsigned>(settings->getTimeSolver());
      FemStudySettingsHelper* helper = settings->getHelper();
      if (!helper) return false;
      kvCAE::CfdControlsData controls;
      controls.jstCoefficients = {0.0, 0.02};
      if (!helper->getCfdControlsInfo(controls)) return false;
      solve.cfdControls = controls;
      kvCAE::MultiGridData multiGrid;
      if (!helper->getCfdMultiGridInfo(multiGrid)) return false;
      solve.multiGrid = multiGrid;
      kvCAE::CfdConvergenceData convergence;
      if (!helper->getCfdConvergenceInfo(convergence)) return false;
      solve.cfdConvergence = convergence;
      break;
    }
    case kvCAE::PHYSICS_STRUCTURAL: {
      if (analysis == 3 && !modesAsked(settings->NumberOfModes.get_value(), "modal")) return false;
      long modes = settings->NumberOfModes.get_value();
      // CalculiX finds its modes or buckling factors in the step of that kind: the number asked
      // in that step's row counts, whichever step the settings show at the moment.
      if (solver == kvCAE::SOLVER_CALCULIX) {
        std::vector<int> options, types;
        settings->getCalculiXStepOptions(options, types);
        const std::vector<int> perStep = settings->getNumberModes();
        for (std::size_t r = 0; r < types.size() && r < perStep.size() && r < std::size_t(steps); ++r)
          if (types[r] == kvCAE::CCX_FREQUENCY || types[r] == kvCAE::CCX_BUCKLE ||
              types[r] == kvCAE::CCX_COMPLEX_FREQUENCY) {
            modes = perStep[r];
            break;
          }
        // And each such step the number of its own row.
        solve.stepModeCounts.clear();
        for (std::size_t r = 0; r < perStep.size() && r < std::size_t(steps); ++r)
          solve.stepModeCounts.push_back(countOf(perStep[r]));
      }
      solve.modeCount = countOf(modes);
      if (analysis == 3) {
        solve.lanczosTolerance = settings->LancosTolerance.get_value();
        solve.lanczosMaxIterations = countOf(settings->LancosIterations.get_value());
      }
      break;
    }
    default:
      break;
  }
  return true;
}

// --- domains, contacts, body conditions and sources ------------------------------------------

namespace {

/// Whether the temperature `value` of a condition lies at or above absolute zero in the model's
/// unit of temperature; false, naming the condition and the value on the console, otherwise. The
/// decks take every temperature as it comes (ccx radiates towards an ambient of -27 K as towards
/// +27 K). A value that is blank or no number is left to the deck writers, which refuse it.
bool aboveAbsoluteZero(double value, const char* what, const char* label, int step = -1) {
  kvUnit::UnitsHub* hub = kvUnit::UnitsHub::_pcSingleton;
  if (!hub || !std::isfinite(value) || kvUnit::isInvalidValue(value)) return true;
  const double zero = hub->getZeroRefTemp();
  // Absolute zero given in another unit may come back a rounding below it.
  if (value >= zero - 1e-9 * (1.0 + std::fabs(zero))) return true;
  const std::string inStep = step > 0 ? " in load step " + std::to_string(step) : std::string();
  Viraz::MsgConsoleSingleton::Instance().Error(
      "Error: the %s of the condition \"%s\" is %g%s, below absolute zero (%g in the model's unit of "
      "temperature).\n",
      what, label, value, inStep.c_str(), zero);
  return false;
}

}  // namespace

bool ProjectFemHelper::collect_frontend_dc(kvCAE::CAESet* set) {
  if (!set || !set->dcSet || !mProject) return false;
  std::vector<Obj::Project*> materials;
  if (Obj::Application::_pcSingleton)
    materials = Obj::Application::_pcSingleton->get_projects(kvCAE::DOC_MATERIAL);
  auto* library =
      materials.size() == 1 ? dynamic_cast<ProjectMaterial*>(materials.front()) : nullptr;
  FemGeometryGroup* geometry = geometryOf(*mProject);
  FemMeshGroup* meshGroup = meshGroupOf(*mProject);
  if (!library || !geometry || !meshGroup) return false;
  kvCAE::CAEDCS& domains = *set->dcSet;

  // The active parts: what the mesher meshes. Operands of another part are not in the mesh.
  for (Obj::ProjectObject* member : geometry->Member.get_values()) {
    auto* feature = dynamic_cast<Obj::TopologyFeature*>(member);
    if (!feature || !FemGeometryGroup::isActivePart(feature)) continue;
    const unsigned id = feature->getObjectId();
    const bool rigid = feature->RigidBody.get_value();
    unsigned materialId = 0;
    int structure = 0;
    double thickness = 0.0;
    unsigned integrationPoints = 0;
    unsigned crossSection = 0;
    bool particles = false;
    double mass = 0.0;
    std::vector<int> layerMaterials;
    std::vector<kvCAE::LayerData*> layers;
    Geom::ShapeFeature* shape = dynamic_cast<Geom::ShapeFeature*>(feature);
    if (shape) {
      materialId = shape->Material.get_valueId();
      structure = shape->getStructureType();
      thickness = shape->Thickness.get_value();
      integrationPoints =
          static_cast<unsigned>(std::max<long>(0, shape->IntegrationPoints.get_value()));
      crossSection = shape->getCrossSectionId();
      if (structure == kvMsh::MeshTopoMlShell) {
        // A part left out here would still be meshed and written: refuse instead.
        if (!shape->getTableMaterialIDs(layerMaterials)) {
          console().Error("Error: the layered shell \"%s\" has no table of layer materials.\n",
                          feature->Label.get_value());
          return false;
        }
        shape->getLayerData(layers);
      }
      if (shape->CreateParticles.get_value()) {
        particles = true;
        mass = shape->Mass.get_value();
      }
    } else if (auto* meshFeature = dynamic_cast<Mesh::MeshFeature*>(feature)) {
      materialId = meshFeature->Material.get_valueId();
      structure = meshFeature->getStructureType();
    } else {
      continue;
    }
    kvMat::MyMaterial* material = library->getMaterial(materialId);
    if (!material || material->getProperties().empty()) {
      for (kvCAE::LayerData* layer : layers) delete layer;
      // With several bodies the id alone does not say which one lacks its material.
      console().Error("Error: Invalid material object (ID=%i) for the part \"%s\".\n", static_cast<int>(materialId),
                      feature->Label.get_value());
      return false;
    }
    auto* record = new kvCAE::CAEDC(feature->Label.get_value(), material);
    record->setTopoType(static_cast<kvMsh::MeshTopoType>(structure), rigid, particles, mass);
    switch (structure) {
      case kvMsh::MeshTopoShell: {
        const bool anisotropic = material->hasProperty(kvMat::MatPropertyType(632));
        double x = 0.0, y = 0.0, z = 0.0;
        if (anisotropic && shape) shape->getReferenceVector(x, y, z);
        record->setShellProperties(thickness, integrationPoints, anisotropic, x, y, z);
        break;
      }
      case kvMsh::MeshTopoMlShell: {
        record->setShellProperties(thickness, integrationPoints, false, 0.0, 0.0, 0.0);
        record->materials.clear();
        for (int layerId : layerMaterials) {
          auto* object =
              dynamic_cast<MaterialObject*>(library->get_object(static_cast<unsigned>(layerId)));
          if (object && object->getMyMaterial())
            record->materials.push_back(object->getMyMaterial());
        }
        record->layers = layers;
        layers.clear();
        if (record->materials.empty()) {
          delete record;
          console().Error("Error: the layered shell \"%s\" has no layer with a material.\n",
                          feature->Label.get_value());
          return false;
        }
        // A table of materials whose only row is its empty last row gives no ply: the deck would
        // hold a laminate of none.
        if (record->layers.empty()) {
          delete record;
          console().Error("Error: the layered shell \"%s\" has no ply.\n", feature->Label.get_value());
          return false;
        }
        // Every layer goes to the deck with its own material id: one that names no material
        // of the library would reach the solver as a material it is never given.
        for (std::size_t i = 0; i < record->layers.size(); ++i) {
          const kvCAE::LayerData* layer = record->layers[i];
          if (!layer) continue;
          const bool fits = layer->materialId <= std::numeric_limits<unsigned>::max();
          auto* object = fits ? dynamic_cast<MaterialObject*>(
                                    library->get_object(static_cast<unsigned>(layer->materialId)))
                              : nullptr;
          if (object && object->getMyMaterial()) continue;
          console().Error("Error: layer %zu of the layered shell \"%s\" names no material (ID=%llu).\n",
                          i + 1, feature->Label.get_value(), layer->materialId);
          delete record;
          return false;
        }
        // A ply of no thickness adds nothing to the laminate but a row the solver stops on (or
        // solves as a section that is not there): a zero or negative cell is a slip of the table.
        for (std::size_t i = 0; i < record->layers.size(); ++i) {
          const kvCAE::LayerData* layer = record->layers[i];
          if (!layer || (std::isfinite(layer->thickness) && layer->thickness > 0.0)) continue;
          console().Error("Error: layer %zu of the layered shell \"%s\" has no thickness (%g).\n", i + 1,
                          feature->Label.get_value(), layer->thickness);
          delete record;
          return false;
        }
        break;
      }
      case kvMsh::MeshTopoBeam:
      case kvMsh::MeshTopoTruss:
        record->setCrossSectionId(crossSection);
        break;
      default:
        break;
    }
    if (rigid && !hasReferenceNode(*meshGroup, id)) {
      // The mesher adds the reference node of a shape part marked rigid; the mesh of a
      // surface-mesh part never gets one.
      if (shape)
        console().Error("Error: the rigid part \"%s\" has no reference node in its mesh: it was marked rigid after it "
                        "was meshed; mesh it again.\n",
                        feature->Label.get_value());
      else
        console().Error("Error: the surface-mesh part \"%s\" is marked rigid, and its mesh holds no reference node "
                        "for a rigid body; clear its \"Rigid Body\".\n",
                        feature->Label.get_value());
      delete record;
      return false;
    }
    unsigned node = 0;
    double x = 0.0, y = 0.0, z = 0.0;
    if (rigid && meshGroup->getRigidBodyNode(id, node, x, y, z)) record->rigidBodyNodeId = node;
    domains.add(id, record);
  }
  domains.setQuadraticMesh(meshGroup->getIsQuadratic());

  if (auto* connections = dynamic_cast<FemConnections*>(mProject->getConnections())) {
    // A bonded contact ties the nodes of its faces as far apart as the search takes faces for
    // touching, in metres.
    double reach = 0.0;
    if (kvUnit::UnitsHub* hub = kvUnit::UnitsHub::_pcSingleton)
      reach = hub->convertByUnit(kvUnit::kvqLength, connections->ContactDetectionDistance.get_value(),
                                 connections->ContactDetectionDistance.unit, kvUnit::UnitType(202));
    for (Obj::ProjectObject* member : connections->Member.get_values()) {
      auto* contact = dynamic_cast<FemContact*>(member);
      if (!contact || contact->isSuppressed()) continue;
      const unsigned id = contact->getObjectId();
      const std::string name = contact->Label.get_value();
      const int type = contact->getContactType();
      if (type == 1) {
        auto* bonded = new kvCAE::CAEContact(id, name, kvCAE::CONTACT_BONDED);
        bonded->tieReach = reach;
        domains.add(id, bonded);
      } else if (type >= 2 && type <= 4) {
        domains.add(id, new kvCAE::CAEContact(
                            id, name, static_cast<kvCAE::eContactType>(type),
                            contact->FrictionCoefficient.get_value(),
                            static_cast<kvCAE::eContactFormulation>(contact->getFormulation()),
                            contact->FiniteSliding.get_value()));
      }
    }
  }

  // Body conditions and sources: a condition that cannot give its values fails the step, so
  // that no load goes missing from the deck unseen.
  const kvCAE::eSolverType groupsSolver = deckSolverOf(*mProject, *set);
  struct Family {
    const Viraz::TypeInfo type;
    bool (*fill)(Obj::ProjectObject&, kvCAE::CAEBodyC*);
  };
  const Family families[] = {
      {FemDC::getClassTypeId(),
       [](Obj::ProjectObject& o, kvCAE::CAEBodyC* r) {
         return static_cast<FemDC&>(o).getDCValues(r);
       }},
      {FemSource::getClassTypeId(),
       [](Obj::ProjectObject& o, kvCAE::CAEBodyC* r) {
         return static_cast<FemSource&>(o).getSourceValues(r);
       }},
  };
  for (const Family& family : families) {
    for (Obj::ProjectObject* object : objectsOf(*mProject, family.type)) {
      if (!object || object->isSuppressed()) continue;
      // As a boundary condition: one on suppressed parts alone is left out with them.
      if (auto* condition = dynamic_cast<FemConditionBase*>(object); condition && condition->actsOnSuppressedPartsOnly()) {
        console().Warning("Warning: the condition \"%s\" acts only on suppressed parts; it is left out of the solve.\n",
                          object->Label.get_value());
        continue;
      }
      // Only a condition the control file writes names the group; the others it leaves out (a
      // heat generation in a structural study, a structure's body load in a heat study, with a
      // warning of its own).
      if (auto* body = dynamic_cast<FemConditionBase*>(object);
          body && groupsSolver == kvCAE::SOLVER_FRONTISTR &&
          kvCAE::FrontISTRControl::writesBodyCondition(body->getConditionType(), set->getPhysicsType()) &&
          onLeftOutPartsOnly(*mProject, *body)) {
        console().Error("Error: the body condition \"%s\" acts on beam or truss parts only, which the FrontISTR mesh "
                        "leaves out, so it has no elements in the mesh file: scope it to other bodies as well.\n",
                        object->Label.get_value());
        return false;
      }
      auto record = std::make_unique<kvCAE::CAEBodyC>(object->getObjectId());
      if (!family.fill(*object, record.get())) {
        console().Error("Error: the condition \"%s\" could not give its values.\n",
                        object->Label.get_value());
        return false;
      }
      // A free stream given by its temperature (state 0; by its density the temperature is
      // hidden and unused) goes to the flow decks in kelvin as it is.
      if (const auto* stream = dynamic_cast<const FemFieldFreeStream*>(object);
          stream && stream->ThermodynamicsState.get_value() == 0 &&
          !aboveAbsoluteZero(stream->Temperature.get_value(), "temperature", object->Label.get_value()))
        return false;
      record->setPartIds(unsuppressedParts(*mProject, record->getPartIds()));
      domains.add(object->getObjectId(), record.release());
    }
  }
  return true;
}

// --- boundary conditions ----------------------------------------------------------------------

namespace {

/// Whether every temperature the record of a temperature, convection, radiation or inlet
/// condition prescribes, in each of its load steps, lies at or above absolute zero.
bool temperaturesAboveAbsoluteZero(const kvCAE::CAEBC& record, int kind, const char* label) {
  if (kind != kvCAE::BC_TEMPERATURE && kind != kvCAE::BC_CONVECTION && kind != kvCAE::BC_RADIATION &&
      kind != kvCAE::BC_INLET)
    return true;
  const bool first = kind == kvCAE::BC_TEMPERATURE || kind == kvCAE::BC_INLET;
  const std::size_t column = first ? 0 : 1;
  const char* what = first ? "temperature" : "ambient temperature";
  for (const auto& [step, entry] : record.getSteps()) {
    // The row of the time 0 holds the study's initial temperature, the initial condition's own.
    if (step == 0 || !entry || column >= entry->values.size()) continue;
    // A temperature left free prescribes nothing.
    if (kind == kvCAE::BC_TEMPERATURE && !entry->isImposed(0)) continue;
    // A mass-flow inlet (sub-kind 2) takes no temperature: its column is hidden and unused.
    if (kind == kvCAE::BC_INLET && entry->subType == kvCAE::BCSubType(2)) continue;
    if (!aboveAbsoluteZero(entry->values[column], what, label, step)) return false;
  }
  return true;
}

/// Whether the solver mesh adds a reference node for the remote displacement: it does for the
/// faces and edges with mesh elements that it selects on a meshed part which is not itself a
/// rigid body (the group of a rigid part holds that part's own rigid-body node). A vertex or a
/// whole body gives a group of nodes or volumes, which gets no reference node.
bool getsReferenceNode(const FemBoundaryCondition& condition, FemMeshGroup& mesh) {
  if (condition.getScopingMethod() != 1) return false;
  const auto& objects = condition.Geometry.objects;
  const auto& names = condition.Geometry.names;
  for (std::size_t j = 0; j < objects.size() && j < names.size(); ++j) {
    const auto* part = dynamic_cast<const Geom::ShapeFeature*>(objects[j]);
    if (!part || part->isSuppressed() || part->RigidBody.get_value() || !mesh.getKMeshByPartId(part->getObjectId()))
      continue;
    kvMsh::kvShapeType shape;
    unsigned index = 0;
    try {
      if (!kvMsh::MeshTools::decipherSubname(names[j], shape, index) || index == 0) continue;
    } catch (const Viraz::ExceptionHandler&) {
      continue;
    }
    if (shape != kvMsh::kvShapeFace && shape != kvMsh::kvShapeEdge) continue;
    std::vector<unsigned> ids;
    mesh.getElemIdsBySubshapeIdx(part->getObjectId(), shape, index, ids);
    if (!ids.empty()) return true;
  }
  return false;
}

/// The highest node id of the solver mesh that the deck's mesh file holds: the assembly takes
/// the meshed, unsuppressed parts in project order, each part's node ids past the highest id so
/// far (the OpenRadioss mesh a particle part's particles), and adds the reference nodes after
/// it. A part suppressed after meshing, and the gaps in a part's node ids, make this differ from
/// the mesh group's node count.
long solverMeshHighestNode(const ProjectFem& project, const FemMeshGroup& group) {
  const bool particles = FemBoundaryCondition::takesParticlesIn(project);
  long highest = 0;
  for (unsigned id : project.getUnsuppressedPartIds()) {
    const auto* part = dynamic_cast<const Geom::ShapeFeature*>(project.get_object(id));
    unsigned span = 0;
    if (part && group.takesPartIn(id, static_cast<kvMsh::MeshTopoType>(part->getStructureType()), particles, span))
      highest += static_cast<long>(span);
  }
  return highest;
}

/// A condition's prescribed value of a component in a load step: a fixed support holds its
/// ticked translations at 0, a displacement or a temperature its imposed values (in the case's
/// units).
bool prescribedValue(const kvCAE::CAEBC& record, unsigned step, unsigned component, double& value) {
  const kvCAE::BCEntry* row = record.getBCEntry(step);
  if (!row || component >= row->imposed.size() || component >= row->values.size() || !row->imposed[component])
    return false;
  if (record.type == kvCAE::BC_FIXED_SUPPORT) {
    value = 0.0;
    return true;
  }
  value = row->values[component];
  return !kvUnit::isInvalidValue(value) && std::isfinite(value);
}

/// The number of scoped nodes, counted part by part.
std::size_t nodeCount(const std::map<unsigned int, std::set<unsigned int>>& nodes) {
  std::size_t count = 0;
  for (const auto& [part, ids] : nodes) count += ids.size();
  return count;
}

/// Conditions that prescribe a nodal value: the supports (three translations) or the
/// temperatures (one value).
struct Prescribing {
  const char* conditions;  ///< "supports", "temperatures"
  unsigned components;
  std::vector<std::pair<const FemBoundaryCondition*, const kvCAE::CAEBC*>> held;
  std::string what(unsigned component) const {
    return components == 1 ? std::string("temperature") : std::string("displacement ") + "XYZ"[component];
  }
};

/// Checks conditions that prescribe different values of one component of the same mesh nodes in
/// a load step. The decks hold a node's component at one value, and the solvers keep whichever
/// card comes last. Where every node of one of the two lies under the other (the same face
/// twice, a face and one of its edges), one condition would be dropped without a word: false,
/// with the reason on the console. Conditions that only meet along the nodes of a common edge or
/// vertex hold those nodes at one of the two values: the user is warned, naming both. Conditions
/// that agree (a fixed support and a displacement of 0) share nodes freely.
bool prescriptionsAgree(const Prescribing& family) {
  const auto& held = family.held;
  std::vector<std::map<unsigned int, std::set<unsigned int>>> nodes(held.size());
  for (std::size_t i = 0; i < held.size(); ++i) held[i].first->getScopedNodesByPart(nodes[i], true);
  for (std::size_t i = 0; i < held.size(); ++i)
    for (std::size_t j = i + 1; j < held.size(); ++j) {
      std::size_t shared = 0;
      for (const auto& [part, ids] : nodes[i]) {
        auto other = nodes[j].find(part);
        if (other == nodes[j].end()) continue;
        for (unsigned int id : ids) shared += other->second.count(id);
      }
      if (shared == 0) continue;
      const bool covered = shared == nodeCount(nodes[i]) || shared == nodeCount(nodes[j]);
      bool told = false;
      for (const auto& [step, row] : held[i].second->getSteps()) {
        if (step < 1) continue;  // the start of the run
        for (unsigned k = 0; k < family.components && !told; ++k) {
          double a = 0.0, b = 0.0;
          if (!prescribedValue(*held[i].second, unsigned(step), k, a) ||
              !prescribedValue(*held[j].second, unsigned(step), k, b) ||
              std::abs(a - b) <= 1e-12 * std::max(std::abs(a), std::abs(b)))
            continue;
          const char* first = held[i].first->Label.get_value();
          const char* second = held[j].first->Label.get_value();
          const std::string what = family.what(k);
          if (covered) {
            console().Error("Error: the %s \"%s\" and \"%s\" prescribe the %s of the same %zu mesh nodes as %g and "
                            "as %g in load step %d, which no node can follow at once; scope them apart or give them "
                            "the same value.\n",
                            family.conditions, first, second, what.c_str(), shared, a, b, step);
            return false;
          }
          console().Warning("Warning: the %s \"%s\" and \"%s\" meet on %zu mesh nodes whose %s they prescribe as %g "
                            "and as %g in load step %d; those nodes follow one of the two.\n",
                            family.conditions, first, second, shared, what.c_str(), a, b, step);
          told = true;
        }
        if (told) break;
      }
    }
  return true;
}

/// The rank of the symmetric positive semi-definite 6 x 6 matrix: its pivots, largest first, down
/// to 1e-12 of the largest diagonal entry.
int semiDefiniteRank(std::array<std::array<double, 6>, 6> a) {
  double top = 0.0;
  for (int i = 0; i < 6; ++i) top = std::max(top, a[i][i]);
  if (!(top > 0.0) || !std::isfinite(top)) return 0;
  std::array<bool, 6> used{};
  int rank = 0;
  for (int round = 0; round < 6; ++round) {
    int p = -1;
    double best = 0.0;
    for (int i = 0; i < 6; ++i)
      if (!used[i] && a[i][i] > best) best = a[p = i][i];
    if (p < 0 || !(best > 1e-12 * top)) break;
    used[p] = true;
    ++rank;
    for (int i = 0; i < 6; ++i)
      for (int j = 0; j < 6; ++j)
        if (!used[i] && !used[j]) a[i][j] -= a[i][p] * a[p][j] / best;
  }
  return rank;
}

/// Warns of solid, shell and beam bodies that their fixed supports and displacements hold against
/// some rigid-body motions only, in a static or buckling step: held at one point they can still
/// turn (unless the point's rotations are held too, on the nodes of shells and beams), along one
/// straight line turn about it, on one face by its normal alone slide and turn in its plane. The
/// static solve of such a body has no unique answer: ccx solves it anyway and shows displacements
/// of millions of metres. The motions left free are those that move no held component of a held
/// node. Bodies held by nothing at all are named by the solve itself; bodies that a condition of
/// another kind holds (a remote displacement, a spring, a symmetry), trusses, whose pinned members
/// have mechanisms of their own, and rigid parts are left to the solver.
void warnRigidMotionsLeftFree(const ProjectFem& project, const kvCAE::CAESet& set, const Prescribing& supports) {
  const kvCAE::eSolverType solver = deckSolverOf(project, set);
  // An explicit run integrates the motion of a body however it is held; CalculiX solves the
  // steps of a transient structural study as static steps.
  if (!project.isStructuralAnalysis() || !FemUtilities::solvesStaticSteps(project, solver) ||
      project.getDimension() != 3)
    return;
  // A buckling step solves the static step of its load first.
  bool staticStep = !set.solvePart || set.solvePart->stepProcedures.empty();
  for (std::size_t s = 1; set.solvePart && s <= set.solvePart->stepProcedures.size(); ++s) {
    const kvCAE::eCalculixAnalysisType type = set.solvePart->getAnalysisTypeByStep(unsigned(s));
    staticStep = staticStep || type == kvCAE::CCX_STATIC || type == kvCAE::CCX_BUCKLE;
  }
  FemMeshGroup* meshGroup = meshGroupOf(project);
  const std::vector<unsigned int> ids = project.getUnsuppressedPartIds();
  if (!staticStep || !meshGroup || ids.empty()) return;
  const std::map<unsigned int, unsigned int> root = FemUtilities::partGroupsJoinedByContacts(project, ids);
  auto find = [&](unsigned int id) { return root.at(id); };
  // Groups with a part the check does not take; a part without a mesh has its solve refused.
  std::set<unsigned int> leftAlone;
  for (unsigned int id : ids) {
    const auto* part = dynamic_cast<const Geom::ShapeFeature*>(project.get_object(id));
    const KMESHMesh* mesh = meshGroup->getKMeshByPartId(id);
    const KMESHDataMesh* data = mesh ? mesh->get_data_mesh() : nullptr;
    const int structure = part ? part->getStructureType() : 0;
    if ((structure != kvMsh::MeshTopoSolid && structure != kvMsh::MeshTopoShell && structure != kvMsh::MeshTopoBeam) ||
        part->RigidBody.get_value() || !data || data->get_number_of_nodes() == 0)
      leftAlone.insert(find(id));
  }
  // Forces, pressures and temperatures hold nothing; any other condition may.
  for (Obj::ProjectObject* object : objectsOf(project, FemBoundaryCondition::getClassTypeId())) {
    auto* condition = dynamic_cast<FemBoundaryCondition*>(object);
    if (!condition || condition->isSuppressed()) continue;
    switch (condition->getConditionType()) {
      case kvCAE::BC_FORCE: case kvCAE::BC_PRESSURE: case kvCAE::BC_NODAL_FORCE: case kvCAE::BC_REMOTE_FORCE:
      case kvCAE::BC_TEMPERATURE:
        continue;
      case kvCAE::BC_FIXED_SUPPORT: case kvCAE::BC_DISPLACEMENT:
        if (condition->getScopingMethod() == 1) continue;
        break;
      default:
        break;
    }
    if (condition->getScopingMethod() != 1) return;
    for (unsigned int id : condition->Geometry.get_valueIds())
      if (root.count(id)) leftAlone.insert(find(id));
  }
  // Per group the sums over the held node components, by component, of 1, of the node's place
  // and of the products of its coordinates: enough for the rigid motions that move them, without
  // a list of the nodes (a whole body held may have millions). The places are taken from the
  // group's first held node, which keeps the sums of distant parts exact enough.
  struct Sums {
    bool started = false;
    double origin[3] = {0.0, 0.0, 0.0};
    double count[3] = {0.0, 0.0, 0.0};
    double turned[3] = {0.0, 0.0, 0.0};  // held rotations of the nodes of shells and beams
    double first[3][3] = {};
    double second[3][3][3] = {};
  };
  std::map<unsigned int, Sums> held;
  for (const auto& [condition, record] : supports.held) {
    std::array<bool, 6> components{};
    for (const auto& [step, row] : record->getSteps())
      for (unsigned k = 0; step >= 1 && row && k < 6; ++k) components[k] = components[k] || row->isImposed(k);
    std::map<unsigned int, std::set<unsigned int>> nodes;
    condition->getScopedNodesByPart(nodes, true);
    for (const unsigned int id : condition->Geometry.get_valueIds())
      if (root.count(id)) held[find(id)];  // a group held by a condition that holds nothing
    for (const auto& [part, list] : nodes) {
      if (!root.count(part)) continue;
      const KMESHMesh* mesh = meshGroup->getKMeshByPartId(part);
      const KMESHDataMesh* data = mesh ? mesh->get_data_mesh() : nullptr;
      if (!data) continue;
      Sums& sums = held[find(part)];
      // The nodes of solids have no rotations: the deck's rotations of a support hold nothing there.
      const auto* shape = dynamic_cast<const Geom::ShapeFeature*>(project.get_object(part));
      const bool rotations = shape && (shape->getStructureType() == kvMsh::MeshTopoShell ||
                                       shape->getStructureType() == kvMsh::MeshTopoBeam);
      for (unsigned int n : list) {
        const KMDataMeshNode* node = data->get_node_by_id(n);
        if (!node) continue;
        const double at[3] = {node->X(), node->Y(), node->Z()};
        if (!sums.started) {
          for (int i = 0; i < 3; ++i) sums.origin[i] = at[i];
          sums.started = true;
        }
        const double x[3] = {at[0] - sums.origin[0], at[1] - sums.origin[1], at[2] - sums.origin[2]};
        for (int k = 0; k < 3; ++k)
          if (rotations && components[3 + k]) sums.turned[k] += 1.0;
        for (int k = 0; k < 3; ++k) {
          if (!components[k]) continue;
          sums.count[k] += 1.0;
          for (int i = 0; i < 3; ++i) {
            sums.first[k][i] += x[i];
            for (int j = 0; j < 3; ++j) sums.second[k][i][j] += x[i] * x[j];
          }
        }
      }
    }
  }
  // Component k of the rotation about the axis j, e_j x y, is the row j of the matrix turn[k]
  // times y.
  double turn[3][3][3] = {};
  for (int k = 0; k < 3; ++k)
    for (int j = 0; j < 3; ++j)
      for (int m = 0; m < 3; ++m) {
        const int a = (j + 1) % 3, b = (j + 2) % 3;  // e_j x e_a = e_b, e_j x e_b = -e_a
        turn[k][j][m] = (m == a && k == b) ? 1.0 : (m == b && k == a) ? -1.0 : 0.0;
      }
  for (const auto& [group, sums] : held) {
    if (leftAlone.count(group)) continue;
    // The rigid motions about the centre c of the held components, their lengths y = (x - c) / r
    // in units of the components' root-mean-square distance r from it: three translations and
    // three rotations. The normal matrix sums the products of their components at each held one.
    const double total = sums.count[0] + sums.count[1] + sums.count[2];
    double c[3] = {0.0, 0.0, 0.0}, spread = 0.0;
    for (int i = 0; total > 0.0 && i < 3; ++i) {
      c[i] = (sums.first[0][i] + sums.first[1][i] + sums.first[2][i]) / total;
      spread += (sums.second[0][i][i] + sums.second[1][i][i] + sums.second[2][i][i]) / total - c[i] * c[i];
    }
    const double r = spread > 0.0 ? std::sqrt(spread) : 0.0;
    std::array<std::array<double, 6>, 6> normal{};
    for (int k = 0; k < 3 && r > 0.0; ++k) {
      const double n = sums.count[k];
      double y[3], yy[3][3];
      for (int i = 0; i < 3; ++i) y[i] = (sums.first[k][i] - n * c[i]) / r;
      for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
          yy[i][j] = (sums.second[k][i][j] - sums.first[k][i] * c[j] - c[i] * sums.first[k][j] + n * c[i] * c[j]) /
                     (r * r);
      normal[k][k] += n;
      for (int j = 0; j < 3; ++j) {
        double cross = 0.0;
        for (int m = 0; m < 3; ++m) cross += turn[k][j][m] * y[m];
        normal[k][3 + j] += cross;
        normal[3 + j][k] += cross;
        for (int l = 0; l < 3; ++l) {
          double both = 0.0;
          for (int m = 0; m < 3; ++m)
            for (int q = 0; q < 3; ++q) both += turn[k][j][m] * yy[m][q] * turn[k][l][q];
          normal[3 + j][3 + l] += both;
        }
      }
    }
    // Held at one point only (or at none): the translations it holds.
    for (int k = 0; k < 3 && !(r > 0.0); ++k) normal[k][k] += sums.count[k];
    // A held rotation of a node holds the rigid rotation about its axis, wherever the node lies.
    for (int k = 0; k < 3; ++k) normal[3 + k][3 + k] += sums.turned[k];
    const int free = 6 - semiDefiniteRank(normal);
    if (free == 0) continue;
    std::string names;
    for (unsigned int id : ids) {
      if (find(id) != group) continue;
      const Obj::ProjectObject* part = project.get_object(id);
      names += (names.empty() ? "\"" : ", \"") + std::string(part ? part->Label.get_value() : "") + "\"";
    }
    console().Warning(
        "Warning: the supports of the part(s) %s leave %d of their six rigid-body motions free (held at one point "
        "they still turn, along one straight line they turn about it): the static solve leaves them free to move as "
        "a rigid body, and their results have no meaning.\n",
        names.c_str(), free);
  }
}

}  // namespace

bool ProjectFemHelper::collect_frontend_bc(kvCAE::CAESet* set) {
  if (!set || !set->bcSet || !set->solvePart || !mProject) return false;
  const kvCAE::eSolverType solver = set->solvePart->solverType;
  const kvCAE::eSolverType groupsSolver = deckSolverOf(*mProject, *set);
  std::set<unsigned> coupled;  // the remote displacements that get a reference node
  std::vector<const FemBoundaryCondition*> prescribing;  // supports and temperatures, checked together below
  for (Obj::ProjectObject* object : objectsOf(*mProject, FemBoundaryCondition::getClassTypeId())) {
    auto* condition = dynamic_cast<FemBoundaryCondition*>(object);
    if (!condition || condition->isSuppressed()) continue;
    // A condition on suppressed parts alone has no mesh group to act on: it is left out, as
    // its parts are, where its record would name a set that the mesh file does not hold.
    if (condition->actsOnSuppressedPartsOnly()) {
      console().Warning("Warning: the boundary condition \"%s\" acts only on suppressed parts; it is left out of "
                        "the solve.\n",
                        condition->Label.get_value());
      continue;
    }
    // A named selection selects no entity here (the condition is not defined, and a solve
    // refuses its study): the values would come from the geometry selection it hides, which the
    // deck's force took its nodes from while its support named a set the mesh file lacks.
    if (condition->getScopingMethod() == 3) {
      console().Error("Error: the boundary condition \"%s\" is scoped by a named selection, which selects no "
                      "entity. Select its geometry, or suppress it.\n",
                      condition->Label.get_value());
      return false;
    }
    // Only a condition the control file writes names the group (a heat condition in a structural
    // study, or a support or load of a structure in a heat study, it leaves out with a warning of
    // its own).
    if (groupsSolver == kvCAE::SOLVER_FRONTISTR &&
        kvCAE::FrontISTRControl::writesCondition(condition->getConditionType(), set->getPhysicsType()) &&
        onLeftOutPartsOnly(*mProject, *condition)) {
      console().Error("Error: the boundary condition \"%s\" acts on beam or truss parts only, which the FrontISTR "
                      "mesh leaves out, so it has no nodes in the mesh file: scope it to other bodies as well.\n",
                      condition->Label.get_value());
      return false;
    }
    auto record = std::make_unique<kvCAE::CAEBC>();
    if (!condition->getBCValues(record.get())) {
      console().Error("Error: the boundary condition \"%s\" could not give its values.\n",
                      condition->Label.get_value());
      return false;
    }
    const int kind = condition->getConditionType();
    if (!temperaturesAboveAbsoluteZero(*record, kind, condition->Label.get_value())) return false;
    // The condition's own check finds an emissivity outside (0, 1] in error, which only the solve
    // heeds: the decks wrote it as it was.
    if (const auto* radiation = dynamic_cast<const FemBCHeatRadiation*>(condition)) {
      const double e = radiation->Emissivity.get_value();
      if (!(e > 0.0 && e <= 1.0)) {
        console().Error("Error: the emissivity of the radiation \"%s\" is %g; it must lie above 0 and at most 1.\n",
                        condition->Label.get_value(), e);
        return false;
      }
    }
    if (kind == kvCAE::BC_REMOTE_DISPLACEMENT || kind == kvCAE::BC_REMOTE_FORCE) {
      FemMeshGroup* meshGroup = meshGroupOf(*mProject);
      if (!meshGroup) return false;
      record->remoteNodeId = static_cast<int>(meshGroup->Nodes.get_value() +
                                              meshGroup->Particles.get_value() + mRemoteNodes);
      ++mRemoteNodes;
      if (kind == kvCAE::BC_REMOTE_DISPLACEMENT && getsReferenceNode(*condition, *meshGroup)) coupled.insert(record->id);
    }
    if (kind == kvCAE::BC_RADIATION && solver == kvCAE::SOLVER_FRONTISTR) {
      kvUnit::UnitsHub* hub = kvUnit::UnitsHub::_pcSingleton;
      const double sigma = hub ? hub->convertToDefaultUnit(kvUnit::kvqThermalRadiationCoefficient,
                                                           kvUnit::kStefanBoltzmann, kvUnit::UnitType(941))
                               : kvUnit::kStefanBoltzmann;
      for (const auto& [step, entry] : record->getSteps())
        if (entry && entry->values.size() == 2) entry->values[0] *= sigma;
    }
    if ((kind == kvCAE::BC_FIXED_SUPPORT || kind == kvCAE::BC_DISPLACEMENT || kind == kvCAE::BC_TEMPERATURE) &&
        condition->getScopingMethod() == 1)
      prescribing.push_back(condition);
    set->bcSet->addBC(record.release());
  }
  Prescribing supports{"supports", 3, {}}, temperatures{"temperatures", 1, {}};
  for (const FemBoundaryCondition* condition : prescribing) {
    auto held = set->bcSet->getBCs().find(condition->getObjectId());
    if (held == set->bcSet->getBCs().end() || !held->second) continue;
    (held->second->type == kvCAE::BC_TEMPERATURE ? temperatures : supports).held.emplace_back(condition, held->second);
  }
  if (!prescriptionsAgree(supports) || !prescriptionsAgree(temperatures)) return false;
  warnRigidMotionsLeftFree(*mProject, *set, supports);
  // The rigid body of a remote displacement acts through the reference node that the solver
  // mesh adds for its group, past the highest node id of the parts it holds: one per remote
  // displacement that gets one, in ascending order of the conditions' ids. Its index is that
  // node's number less 1; one without a reference node keeps the index 0, which no deck takes
  // for a rigid body.
  int rigidBodies = 0;
  long highest = -1;
  for (const auto& [id, record] : set->bcSet->getBCs()) {
    if (!record || record->type != kvCAE::BC_REMOTE_DISPLACEMENT || !coupled.count(id)) continue;
    FemMeshGroup* meshGroup = meshGroupOf(*mProject);
    if (!meshGroup) return false;
    if (highest < 0) highest = solverMeshHighestNode(*mProject, *meshGroup);
    record->rigidBodyIndex = static_cast<int>(highest + rigidBodies);
    ++rigidBodies;
  }
  return true;
}

// --- initial conditions -----------------------------------------------------------------------

bool ProjectFemHelper::collect_frontend_ic(kvCAE::CAESet* set) {
  if (!set || !set->icSet || !mProject) return false;
  for (Obj::ProjectObject* object : objectsOf(*mProject, FemIC::getClassTypeId())) {
    auto* condition = dynamic_cast<FemIC*>(object);
    if (!condition || condition->isSuppressed()) continue;
    if (condition->actsOnSuppressedPartsOnly()) {
      console().Warning("Warning: the initial condition \"%s\" acts only on suppressed parts; it is left out of the "
                        "solve.\n",
                        condition->Label.get_value());
      continue;
    }
    std::vector<unsigned> parts;
    bool allBodies = false;
    const int scoping = condition->getScopingMethod();
    if (scoping == 1) {
      condition->getScopedPartIds(parts);
      parts = unsuppressedParts(*mProject, parts);
    } else
      allBodies = scoping == 2;
    std::vector<double> values;
    const int kind = condition->getConditionType();
    if (auto* temperature = dynamic_cast<FemInitialTemperature*>(condition);
        temperature && kind == 302) {
      values = {temperature->InitialTemperature.get_value()};
      if (!aboveAbsoluteZero(values[0], "initial temperature", condition->Label.get_value())) return false;
    }
    else if (auto* velocity = dynamic_cast<FemInitialVelocity*>(condition); velocity && kind == 303)
      values = velocity->getVelocity();
    else if (auto* acceleration = dynamic_cast<FemInitialAcc*>(condition);
             acceleration && kind == 304)
      values = acceleration->getAcceleration();
    else if (auto* pressure = dynamic_cast<FemInitialPressure*>(condition); pressure && kind == 305)
      values = pressure->getPressure();
    else
      continue;
    set->icSet->addIC(new kvCAE::CAEIC(condition->getObjectId(), static_cast<kvCAE::BCType>(kind),
                                       condition->Label.get_value(), allBodies, parts, values));
  }
  return true;
}

// --- result ----------------------------------------------------------------------------------

bool ProjectFemHelper::collect_frontend_result(kvCAE::CAESet* set) {
  if (!set || !set->resultPart || !mProject) return false;
  auto* solution = dynamic_cast<FemSolution*>(mProject->getSolution());
  if (!solution) return false;
  kvCAE::CAEResult& result = *set->resultPart;
  result.setResultSetting(15, "file_rst.0", mProject->getProjectFolder().toUtf8().toStdString());
  result.outputIterationLog = solution->OutputIterationLog.get_value();
  result.outputTimeLog = solution->OutputTimeLog.get_value();
  // Every deck takes it as the interval of its result output: below 1 it asks for none.
  const long frequency = solution->OutputFrequency.get_value();
  if (frequency < 1) {
    console().Error(
        "Error: the \"Output Frequency\" of the solution is %ld; the solver writes its results every so many "
        "steps, so it must be at least 1.\n",
        frequency);
    return false;
  }
  result.outputFrequency = static_cast<unsigned>(std::min<long>(frequency, std::numeric_limits<unsigned>::max()));
  result.outputVisual = solution->OutputVisual.get_value();
  result.visualFileType = static_cast<unsigned>(solution->getVisualFileType());
  result.monitorTransient =
      mProject->getAnalysisType() == 2 && solution->MonitorTransientResults.get_value();
  result.thicknessResults = solution->ThicknessResults.get_value();
  result.fldResults = solution->FLDResults.get_value();
  result.handleNegativeVolume = solution->HandleNegativeVolume.get_value();
  FemGeometryGroup* geometry = geometryOf(*mProject);
  if (!geometry) return false;
  result.addTimeHistory("TIME HISTORY OF PARTS", kvCAE::TH_PART,
                        geometry->getUnsuppressedPartIds());
  return true;
}

}  // namespace Fem
