#include "ProjectMdHelper.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

#include "Application.h"
#include "CAEBC.h"
#include "CAEBCS.h"
#include "CAEBodyC.h"
#include "CAEDC.h"
#include "CAEDCS.h"
#include "CAEIC.h"
#include "CAEICS.h"
#include "CAEMesh.h"
#include "CAEResult.h"
#include "CAESet.h"
#include "CAESolve.h"
#include "CAESystem.h"
#include "CCaeHub.h"
#include "Console.h"
#include "Fem/MaterialObject.h"
#include "Fem/MdConditionBases.h"
#include "Fem/MdNeighborCondition.h"
#include "Fem/MdSolution.h"
#include "Fem/MdStudy.h"
#include "Fem/MdStudySettings.h"
#include "Fem/ProjectMd.h"
#include "Geom/ShapeBox.h"
#include "Geom/ShapeCylinder.h"
#include "Geom/ShapeFeature.h"
#include "Geom/ShapeSphere.h"
#include "MyMaterial.h"
#include "UnitsHub.h"
#include "kvUnitSentinel.h"

namespace Md {

namespace {

Viraz::MsgConsoleSingleton& console() { return Viraz::MsgConsoleSingleton::Instance(); }

MdStudySettings* settingsOf(MdStudy* study) { return study ? study->getSettings() : nullptr; }

/// True when the rotation carries the direction d onto the coordinate axis `axis` (0, 1, 2).
bool turnsOntoAxis(const Viraz::SpaceRotation& rotation, Viraz::Vector3d d, int axis) {
  const double length = d.Length();
  if (!(length > 0.0)) return false;
  d = rotation.multVec(d * (1.0 / length));
  const double c[3] = {d.x, d.y, d.z};
  for (int i = 0; i < 3; ++i)
    if (std::abs(c[i] - (i == axis ? 1.0 : 0.0)) > 1e-9) return false;
  return true;
}

/// The unsuppressed objects of the project of a registered class or one derived from it, in
/// store order.
std::vector<Obj::ProjectObject*> unsuppressedOf(const ProjectMd& project, const char* className) {
  std::vector<Obj::ProjectObject*> found;
  for (Obj::ProjectObject* object : project.get_objects())
    if (object && !object->isSuppressed() && ProjectMd::isOfClass(object, className)) found.push_back(object);
  return found;
}

/// True, with a warning naming it, for a condition scoped to suppressed parts alone: those parts
/// have no region in the input, so the condition is left out with them, where its commands
/// named a region LAMMPS does not know or it refused the run for having no face.
bool leftOutWithSuppressedParts(const Fem::FemConditionBase& condition) {
  if (!condition.actsOnSuppressedPartsOnly()) return false;
  console().Warning("Warning: the condition \"%s\" acts only on suppressed parts; it is left out of the solve.\n",
                    condition.Label.get_value());
  return true;
}

}  // namespace

bool ProjectMdHelper::collect_frontend_data() {
  if (!mProject) return false;
  auto set = std::make_unique<kvCAE::CAESet>(mProject->getProjectId(), kvCAE::DOC_MD);
  struct Step {
    bool (ProjectMdHelper::*collect)(kvCAE::CAESet*);
    const char* failure;
  };
  static const Step steps[] = {
      {&ProjectMdHelper::collect_frontend_system, "Error: Failed to collect the system data from GUI.\n"},
      {&ProjectMdHelper::collect_frontend_solve, "Error: Failed to collect the solve data from GUI.\n"},
      {&ProjectMdHelper::collect_frontend_dc, "Error: Failed to collect the domain data from GUI.\n"},
      {&ProjectMdHelper::collect_frontend_bc, "Error: Failed to collect the boundary condition data from GUI.\n"},
      {&ProjectMdHelper::collect_frontend_nc, "Error: Failed to collect the boundary condition data from GUI.\n"},
      {&ProjectMdHelper::collect_frontend_ic, "Error: Failed to collect the initial condition data from GUI.\n"},
      {&ProjectMdHelper::collect_frontend_result, "Error: Failed to collect the result data from GUI.\n"},
  };
  for (const Step& step : steps) {
    if (!(this->*step.collect)(set.get())) {
      console().Error("%s", step.failure);
      return false;
    }
  }
  // Model lengths (regions in box units, wall positions) reach LAMMPS in the distance unit of
  // the units style: the writer takes the model's length unit from the mesh part.
  if (set->meshPart && kvUnit::UnitsHub::_pcSingleton)
    set->meshPart->lengthScale = kvUnit::UnitsHub::_pcSingleton->getScaleFactorToLengthM();
  kvCAE::GetCaeHub()->setCAE(mProject->getProjectId(), set.release());
  return true;
}

bool ProjectMdHelper::collect_frontend_system(kvCAE::CAESet* set) {
  if (!set || !set->systemPart || !mProject) return false;
  MdStudy* study = mProject->getMdStudy();
  MdStudySettings* settings = settingsOf(study);
  // A solve collects every open project: the message names the one that lacks a key object.
  const char* lacks = !study                    ? "no study"
                      : !settings                ? "no study settings"
                      : !mProject->getSolution() ? "no solution"
                                                 : nullptr;
  if (lacks) {
    console().Error("Error: the project \"%s\" has %s.\n", mProject->getProjectName(), lacks);
    return false;
  }
  kvCAE::CAESystem& system = *set->systemPart;
  system.setDimensionType(static_cast<kvCAE::DimensionType>(mProject->getDimensionType()));
  if (kvUnit::UnitsHub* units = kvUnit::UnitsHub::_pcSingleton) system.unitSystem = static_cast<int>(units->systems.system);
  system.projectName = mProject->getProjectName();
  system.units = static_cast<unsigned>(mProject->getUnits());
  system.atomStyle = static_cast<unsigned>(mProject->getAtomStyle());
  if (system.atomStyle == 5) {
    kvCAE::MdSpecialBonds bonds;
    mProject->getSpecialBonds(bonds);
    system.setSpecialBonds(bonds);
  }
  if (!system.atomModify) system.atomModify = new kvCAE::MdAtomModify();
  mProject->getAtomModifyData(system.atomModify);
  // LAMMPS sorts every so many steps, a count it takes as an int (0 for never): a larger one
  // reached the input cut to its low bits (4294967297 as a sort at every step), a negative one
  // as 4294967295 and more.
  // LAMMPS keeps a named group first in its atom lists, and stops before the run on a group it
  // does not know; the input defines no group of its own but "all", which keeps nothing first.
  if (system.atomModify->mode == 3) {
    console().Error("Error: the project \"%s\" keeps a group of atoms first (\"Atom Modify\" is \"First\"), but its "
                    "LAMMPS input defines no such group, and LAMMPS stops on it; choose \"ID\", \"Map\" or \"Sort\".\n",
                    mProject->getProjectName());
    return false;
  }
  const long sortEvery = mProject->SortFrequency.get_value();
  if (system.atomModify->mode == 4 && (sortEvery < 0 || sortEvery > std::numeric_limits<int>::max())) {
    console().Error("Error: the \"Sort Frequency\" of the project \"%s\" is %ld; LAMMPS sorts the atoms every so many "
                    "steps, a whole number from 0 (never) to %d.\n",
                    mProject->getProjectName(), sortEvery, std::numeric_limits<int>::max());
    return false;
  }
  for (int axis = 0; axis < 3; ++axis)
    system.globalBoundary[axis] = static_cast<kvCAE::MdGlobalBoundary>(mProject->getGlobalBoundaryType(axis));
  // LAMMPS stops a two-dimensional simulation at its box unless z is periodic.
  if (mProject->getDimensionType() == 2 && mProject->getGlobalBoundaryType(2) != 1) {
    console().Error("Error: The project is 2D: LAMMPS runs two dimensions with a periodic z boundary only.\n");
    return false;
  }
  system.bondedReaction = mProject->BondedReaction.get_value();
  system.pairwiseReaction = mProject->PairwiseReaction.get_value();
  system.setCommunicationData(settings->getCommunicationMode(), settings->CommunicationCutOff.get_value(),
                              settings->CommunicateVelocity.get_value());
  system.setNeighborParameters(settings->NeighborSkinDistance.get_value(), settings->getNeighborStyle());
  return true;
}

bool ProjectMdHelper::collect_frontend_solve(kvCAE::CAESet* set) {
  if (!set || !set->solvePart || !mProject) return false;
  MdStudy* study = mProject->getMdStudy();
  MdStudySettings* settings = settingsOf(study);
  Obj::ProjectObject* solution = mProject->getSolution();
  if (!settings || !solution) return false;
  kvCAE::CAESolve& solve = *set->solvePart;
  if (!solve.setStepEndTimes(study->getNumberOfSteps(), study->getEndTimes())) return false;
  kvCAE::SubstepData substeps;
  substeps.autoTimeStepping = 0;
  substeps.defineBy = 0;
  substeps.initialSubsteps = 1;
  substeps.minimumSubsteps = 1;
  substeps.maximumSubsteps = 10;
  substeps.initialTimeStep = 1.0;
  substeps.minimumTimeStep = 0.1;
  substeps.maximumTimeStep = 1.0;
  std::vector<kvCAE::SubstepData> perStep(study->getEndTimes().size(), substeps);
  settings->getSubstepSettings(substeps);
  if (!solve.setSubstepSettings(substeps)) return false;
  // Each load step runs in the substeps or the time step of its own row.
  for (std::size_t step = 1; step <= perStep.size(); ++step)
    settings->getSubstepSettings(static_cast<unsigned>(step), perStep[step - 1]);
  if (!solve.setStepSubsteps(perStep)) {
    console().Error("Error: the substeps or the time step of a load step are not valid (a count or a time step of 0).\n");
    return false;
  }
  kvCAE::eSolverType solver = kvCAE::eSolverType(0);
  kvCAE::LinearSolverType linear = kvCAE::LinearSolverType(0);
  kvCAE::eDirectMethodType direct = kvCAE::eDirectMethodType(0);
  kvCAE::eIterativeMethodType iterative = kvCAE::eIterativeMethodType(0);
  kvCAE::eKrylovPreconditioner preconditioner = kvCAE::eKrylovPreconditioner(0);
  kvCAE::eSmoother smoother = kvCAE::eSmoother(0);
  unsigned iterations = 0;
  double residual = 0.0;
  if (!settings->getSolverInfo(solver, linear, direct, iterative, preconditioner, smoother, iterations, residual))
    return false;
  solve.setSolverSettings(solver, linear, direct, iterative, preconditioner, smoother, iterations, residual);
  solve.setNonlinearSettings(settings->getAbsoluteTolerances(), settings->getRelativeTolerances(),
                             settings->getMaximumIterations());
  solve.pairStyle = settings->getPairStyle();
  solve.extraCommands = settings->getExtraCommands();
  solve.hybridSubStyles = settings->getHybridSubStyles();
  if (set->systemPart) set->systemPart->setDefaultAtomStyle_Lammps(solve.pairStyle);
  settings->getPairParameters(solve.pairCoefficients);
  if (solve.pairStyle >= 224 && solve.pairStyle <= 227) settings->getPeriConstants(solve.peridynamicsValues);
  solve.computeId = solution->getObjectId();
  return true;
}

bool ProjectMdHelper::collect_frontend_result(kvCAE::CAESet* set) {
  if (!set || !set->resultPart || !mProject) return false;
  auto* solution = dynamic_cast<MdSolution*>(mProject->getSolution());
  MdStudy* study = mProject->getMdStudy();
  if (!solution || !study) return false;
  kvCAE::CAEResult& result = *set->resultPart;
  result.computeId = solution->getObjectId();
  result.pairStyle = static_cast<kvCAE::MdPairStyle>(study->getPairStyle());
  result.outputIterationLog = solution->OutputIterationLog.get_value();
  result.outputTimeLog = solution->OutputTimeLog.get_value();
  // LAMMPS writes its log rows and dump frames every so many steps: below 1 is no frequency, and
  // it reads the number as an int. One beyond an int is refused here with the number typed: cut
  // to the case's unsigned count, it was refused later as 4294967295, a number nobody typed.
  const long frequency = solution->OutputFrequency.get_value();
  if (frequency < 1 || frequency > std::numeric_limits<int>::max()) {
    console().Error(
        "Error: the \"Output Frequency\" of the solution is %ld; LAMMPS writes its log rows and dump frames every "
        "so many steps, a whole number from 1 to %d.\n",
        frequency, std::numeric_limits<int>::max());
    return false;
  }
  result.outputFrequency = static_cast<unsigned>(frequency);
  result.outputVisual = solution->OutputVisual.get_value();
  return true;
}

bool ProjectMdHelper::collect_frontend_mesh(kvCAE::CAESet* set) {
  if (!set || !set->meshPart || !mProject) return false;
  if (!mProject->getMeshGroup() || !settingsOf(mProject->getMdStudy())) return false;
  if (kvUnit::UnitsHub* units = kvUnit::UnitsHub::_pcSingleton) set->meshPart->lengthScale = units->getScaleFactorToLengthM();
  return true;
}

bool ProjectMdHelper::collect_frontend_bc(kvCAE::CAESet* set) {
  if (!set || !set->bcSet || !mProject) return false;
  for (Obj::ProjectObject* object : unsuppressedOf(*mProject, "Md::MdBoundaryCondition")) {
    auto* condition = dynamic_cast<MdBoundaryCondition*>(object);
    if (!condition || leftOutWithSuppressedParts(*condition)) continue;
    // A condition that cannot be written fails the collection (it says why) rather than
    // leaving the run without it.
    auto record = std::make_unique<kvCAE::CAEBC>();
    if (!condition->getBCValues(record.get())) return false;
    set->bcSet->addBC(record.release());
  }
  return true;
}

bool ProjectMdHelper::collect_frontend_nc(kvCAE::CAESet* set) {
  if (!set || !set->ncSet || !mProject) return false;
  for (Obj::ProjectObject* object : unsuppressedOf(*mProject, "Md::MdNeighborCondition")) {
    auto* condition = dynamic_cast<MdNeighborCondition*>(object);
    if (!condition) continue;
    auto record = std::make_unique<kvCAE::CAENC>();
    condition->getNCValues(record.get());
    set->ncSet->addNC(record.release());
  }
  return true;
}

bool ProjectMdHelper::collect_frontend_ic(kvCAE::CAESet* set) {
  if (!set || !set->icSet || !mProject) return false;
  for (Obj::ProjectObject* object : unsuppressedOf(*mProject, "Md::MdIC")) {
    auto* condition = dynamic_cast<MdIC*>(object);
    if (!condition || leftOutWithSuppressedParts(*condition)) continue;
    const int scoping = condition->getScopingMethod();
    std::vector<unsigned> partIds;
    bool allBodies = false;
    if (scoping == 1) condition->getScopedPartIds(partIds);
    else allBodies = scoping == 2;
    if (condition->getConditionType() != kvCAE::BC_INITIAL_DISPLACEMENT) continue;
    std::vector<double> values;
    if (!condition->getInitialValues(values)) continue;
    set->icSet->addIC(new kvCAE::CAEIC(condition->getObjectId(), kvCAE::BC_INITIAL_DISPLACEMENT,
                                       condition->Label.get_value(), allBodies, partIds, values));
  }
  return true;
}

bool ProjectMdHelper::collect_frontend_dc(kvCAE::CAESet* set) {
  if (!set || !set->dcSet || !mProject) return false;
  Obj::Application* application = Obj::Application::_pcSingleton;
  if (!application) return false;
  const std::vector<Obj::Project*> materials = application->get_projects(kvCAE::DOC_MATERIAL);
  if (materials.size() != 1 || !materials.front()) return false;
  Obj::Project* materialProject = materials.front();
  auto* geometry = mProject->getGeometryGroup();
  if (!geometry) return false;
  const int atomStyle = mProject->getAtomStyle();

  bool complete = true;
  for (unsigned id : mProject->getUnsuppressedPartIds()) {
    auto* part = dynamic_cast<Geom::ShapeFeature*>(mProject->get_object(id));
    if (!part || part->isSuppressed()) continue;
    const unsigned materialId = part->Material.get_valueId();
    auto* materialObject = dynamic_cast<Fem::MaterialObject*>(materialProject->get_object(materialId));
    if (!materialObject) {
      console().Error("Error: Cannot allocate material object (ID=%i) for the part \"%s\".\n",
                      static_cast<int>(materialId), part->Label.get_value());
      return false;
    }
    kvMat::MyMaterial* material = materialObject->getMyMaterial();
    if (!material || material->getProperties().empty()) {
      console().Error("Error: Invalid material object (ID=%i).\n", static_cast<int>(materialId));
      return false;
    }
    auto record = std::make_unique<kvCAE::CAEDC>(part->Label.get_value(), material);
    const int kind = part->getPrimitiveKind();
    record->regionStyle = static_cast<unsigned>(kind);
    const Viraz::Vector3d& p = part->Placement.get_value().getPosition();
    // LAMMPS block and cylinder regions stand along the coordinate axes: the shape's own axes,
    // turned by its placement, must be those axes, or the region would not be the part drawn.
    const Viraz::SpaceRotation& turn = part->Placement.get_value().getRotation();
    switch (kind) {
      case 1: {
        auto* box = dynamic_cast<Geom::ShapeBox*>(part);
        if (!box) return false;
        if (!turnsOntoAxis(turn, Viraz::Vector3d(1, 0, 0), 0) || !turnsOntoAxis(turn, Viraz::Vector3d(0, 1, 0), 1)) {
          console().Error("Error: The box shape %s is turned by its placement: a LAMMPS block region stands along the axes.\n",
                          part->Label.get_value());
          complete = false;
          break;
        }
        const Viraz::Vector3d& l = box->Length.get_value();
        record->regionValues = {p.x, p.x + l.x, p.y, p.y + l.y, p.z, p.z + l.z};
        break;
      }
      case 4: {
        auto* cylinder = dynamic_cast<Geom::ShapeCylinder*>(part);
        if (!cylinder) return false;
        const Viraz::Vector3d& n = cylinder->Normal.get_value();
        const double r = cylinder->Radius.get_value();
        const double h = cylinder->Height.get_value();
        kvUnit::UnitsHub* hub = kvUnit::UnitsHub::_pcSingleton;
        const double turnDegrees =
            hub ? hub->convertByUnit(kvUnit::kvqAngle, cylinder->Angle.get_value(), cylinder->Angle.unit,
                                     kvUnit::UnitType(302))
                : cylinder->Angle.get_value();
        if (!(turnDegrees >= 360.0 - 1e-7)) {
          console().Error("Error: The cylinder shape %s is a sector of %g degrees: a LAMMPS cylinder region is a full turn.\n",
                          part->Label.get_value(), turnDegrees);
          complete = false;
        } else if (turnsOntoAxis(turn, n, 0)) {
          record->regionValues = {p.y, p.z, r, p.x, p.x + h};
          record->cylinderAxis = "x";
        } else if (turnsOntoAxis(turn, n, 1)) {
          record->regionValues = {p.x, p.z, r, p.y, p.y + h};
          record->cylinderAxis = "y";
        } else if (turnsOntoAxis(turn, n, 2)) {
          record->regionValues = {p.x, p.y, r, p.z, p.z + h};
          record->cylinderAxis = "z";
        } else {
          console().Error("No normal direct for the cylinder shape %s.\n", part->Label.get_value());
          complete = false;
        }
        break;
      }
      case 7: {
        auto* sphere = dynamic_cast<Geom::ShapeSphere*>(part);
        if (!sphere) return false;
        record->regionValues = {p.x, p.y, p.z, sphere->Radius.get_value()};
        break;
      }
      default:
        console().Error("Unsupport shape %s for the MD analysis.\n", part->Label.get_value());
        complete = false;
        break;
    }
    // LAMMPS builds the hexagonal lattice in two dimensions only and the cubic ones in three:
    // its lattice command stops the run on any other.
    const int lattice = part->getLatticeStyle(), dimension = mProject->getDimensionType();
    if (lattice != 0 && (dimension == 2 || dimension == 3) && (lattice == 8) != (dimension == 2)) {
      console().Error("Error: The part %s has a %s lattice, which LAMMPS builds in %s only; the project is %s.\n",
                      part->Label.get_value(), lattice == 8 ? "hexagonal" : "cubic",
                      lattice == 8 ? "two dimensions" : "three dimensions", dimension == 2 ? "2D" : "3D");
      complete = false;
    }
    record->latticeStyle = static_cast<unsigned>(lattice);
    record->latticeScale = part->LatticeScale.get_value();
    record->unitsValue = static_cast<unsigned>(part->getUnitsValue());
    const double mass = atomStyle == 18 ? kvUnit::invalidValue() : part->Mass.get_value();
    record->setMdRegionBox(part->SimulationBox.get_value(), part->CreateParticles.get_value(), mass);
    set->dcSet->add(id, record.release());
  }
  // A part without a region would leave its atoms out of the run.
  if (!complete) return false;

  for (Obj::ProjectObject* object : unsuppressedOf(*mProject, "Md::MdDC")) {
    auto* condition = dynamic_cast<MdDC*>(object);
    if (!condition || leftOutWithSuppressedParts(*condition)) continue;
    auto record = std::make_unique<kvCAE::CAEBodyC>(condition->getObjectId());
    if (!condition->getDCValues(record.get())) return false;
    set->dcSet->add(condition->getObjectId(), record.release());
  }
  return true;
}

}  // namespace Md
