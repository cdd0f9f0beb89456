/*
 * Picks a study's conditions out of its member list by class and drives the stages that turn them
 * into groups in the part meshes. The getters share one filter, while the setup calls pass a stage
 * number through runStage to a hook or to setupConditionGroups. Boundary conditions take a second
 * pass after their stage, which checks each periodic pair and adds its two contact groups. No
 * setup stage removes the groups of an earlier run, so clearGroups belongs before a repeated
 * setup. False from a setup call means that the study's groups are incomplete.
 */
#include "FemStudyHelper.h"

#include <algorithm>
#include <limits>

#include "Console.h"
#include "Fem/FemStudy.h"
#include "Fem/FemUtilities.h"
#include "Fem/KeyObjectHooks.h"
#include "Fem/ProjectFem.h"
#include "PropertySelection.h"

namespace Fem {

// Keeps the order of the study's member list. A null entry can reach only the full lists, so their
// callers test each pointer before using it.
std::vector<Obj::ProjectObject*> FemStudyHelper::members(const char* className, bool unsuppressedOnly) const {
  std::vector<Obj::ProjectObject*> out;
  for (Obj::ProjectObject* member : mStudy->Member.get_values()) {
    if (!member) {
      if (!unsuppressedOnly && ProjectFem::isOfClass(member, className)) out.push_back(member);
      continue;
    }
    if (unsuppressedOnly && member->isSuppressed()) continue;
    if (ProjectFem::isOfClass(member, className)) out.push_back(member);
  }
  return out;
}

// These lists keep suppressed conditions; the code that builds the groups skips them itself.
std::vector<Obj::ProjectObject*> FemStudyHelper::getBCObjects() const { return members("Fem::FemBoundaryCondition", false); }
std::vector<Obj::ProjectObject*> FemStudyHelper::getBodyCObjects() const { return members("Fem::FemDC", false); }
std::vector<Obj::ProjectObject*> FemStudyHelper::getSourceObjects() const { return members("Fem::FemSource", false); }
std::vector<Obj::ProjectObject*> FemStudyHelper::getICObjects() const { return members("Fem::FemIC", false); }
std::vector<Obj::ProjectObject*> FemStudyHelper::getUnsuppressedBCObjects() const {
  return members("Fem::FemBoundaryCondition", true);
}
std::vector<Obj::ProjectObject*> FemStudyHelper::getUnsuppressedBodyCObjects() const { return members("Fem::FemDC", true); }
std::vector<Obj::ProjectObject*> FemStudyHelper::getUnsuppressedSourceObjects() const {
  return members("Fem::FemSource", true);
}

// The explicit flag counts for physics 1 only: (1, 2, true) gives false, but (2, 2, true) gives
// true.
bool FemStudyHelper::hasAmplitudeOutput(int physics, int analysis, bool explicitSolver) {
  return (physics == 1 && analysis == 2 && !explicitSolver) || (physics == 2 && analysis == 2);
}

int FemStudyHelper::periodicMasterId(unsigned id, const std::vector<unsigned>& usedIds) {
  const long long master = static_cast<long long>(id) * 1000 + 1;
  // The product is formed in 64 bits because 32 would wrap: id 5000000 gives 5000000001, which is
  // refused here, while id 12 gives 12001 and passes.
  if (id == 0 || master > std::numeric_limits<int>::max()) return 0;
  if (std::find(usedIds.begin(), usedIds.end(), static_cast<unsigned>(master)) != usedIds.end()) return 0;
  return static_cast<int>(master);
}

namespace {
// A filled hook replaces the real setup entirely, and its result is returned as it is.
bool runStage(FemStudy& study, int stage, int solver) {
  auto& hooks = KeyObjectHooks::instance();
  if (hooks.setupConditionGroups) return hooks.setupConditionGroups(study, stage, solver);
  return study.getHelper()->setupConditionGroups(stage, static_cast<kvCAE::eSolverType>(solver));
}

ProjectFem* femProject(FemStudy& study) { return dynamic_cast<ProjectFem*>(study.get_project()); }
}  // namespace

bool FemStudyHelper::clearGroups() {
  ProjectFem* project = femProject(*mStudy);
  // Without a mesh group there is nothing to clear, which counts as success.
  if (!project || !ProjectFem::isOfClass(project->getMeshGroup(), ProjectFem::MeshGroupClass)) return true;
  return runStage(*mStudy, 0, 0);
}

bool FemStudyHelper::setupBCMesh(kvCAE::eSolverType solver) {
  ProjectFem* project = femProject(*mStudy);
  if (!project || !ProjectFem::isOfClass(project->getMeshGroup(), ProjectFem::MeshGroupClass)) return true;
  // This stage leaves periodic conditions out, so their pairs are made below, once the other
  // groups stand.
  if (!runStage(*mStudy, 1, solver)) return false;
  // The periodic conditions: target side under the condition's id, master side under
  // id × 1000 + 1, an id that must fit a group id and belong to no other object (one id map
  // holds every group kind of a part mesh).
  std::vector<unsigned> used;
  // Ids of all project objects count, not just those of conditions.
  for (Obj::ProjectObject* object : project->get_objects()) used.push_back(object->getObjectId());
  auto& hooks = KeyObjectHooks::instance();
  for (Obj::ProjectObject* bc : getBCObjects()) {
    // The kind is read through the hook alone; while it is unset, no condition gets past this
    // line.
    if (!bc || bc->isSuppressed() || !hooks.conditionKind || hooks.conditionKind(*bc) != 10) continue;
    // The FrontISTR input has no card that ties the two sides: its control file leaves the
    // condition out, and the study would be solved without it.
    if (solver == kvCAE::SOLVER_FRONTISTR) {
      Viraz::MsgConsoleSingleton::Instance().Error(
          "Error: the periodic condition \"%s\" has no card in the FrontISTR input, which ties no faces of a "
          "periodic pair, and the study solved without it would not be held there: remove it or write the study "
          "for a solver that takes it.\n",
          bc->Label.get_value());
      return false;
    }
    const int master = periodicMasterId(bc->getObjectId(), used);
    if (master == 0) {
      Viraz::MsgConsoleSingleton::Instance().Error(
          "Error: the periodic condition \"%s\" (id %u) cannot make the contact id of its master side; its id "
          "must stay below 2147483 and id x 1000 + 1 must belong to no other object.\n",
          bc->Label.get_value(), bc->getObjectId());
      return false;
    }
    auto* target = dynamic_cast<Obj::PropertySelection*>(bc->get_property_by_name("Target Geometry"));
    auto* masterSide = dynamic_cast<Obj::PropertySelection*>(bc->get_property_by_name("Master Geometry"));
    if (!target || !masterSide) continue;
    // A side that lost a face to a change of its part's shape, or holds an entry that names none,
    // would tie the faces left, or none.
    for (const Obj::PropertySelection* side : {target, masterSide}) {
      const std::string lost = FemUtilities::lostEntity(side->objects, side->names);
      if (lost.empty()) continue;
      Viraz::MsgConsoleSingleton::Instance().Error(
          "Error: the condition \"%s\" is applied to %s. Scope the condition again.\n",
          bc->Label.get_value(), lost.c_str());
      return false;
    }
    FemUtilities::addContactGroup(*project, 1, static_cast<int>(bc->getObjectId()), bc->Label.get_value(),
                                  target->objects, target->names);
    FemUtilities::addContactGroup(*project, 2, master, bc->Label.get_value(), masterSide->objects, masterSide->names);
  }
  return true;
}

bool FemStudyHelper::setupBodyCMesh(kvCAE::eSolverType solver) {
  ProjectFem* project = femProject(*mStudy);
  if (!project || !ProjectFem::isOfClass(project->getMeshGroup(), ProjectFem::MeshGroupClass)) return true;
  return runStage(*mStudy, 2, solver);
}

bool FemStudyHelper::setupICMesh() {
  // The mesh group is not required here: a condition on all bodies needs only the geometry, and
  // stage 3 itself reports one on chosen bodies that lacks the mesh. The solver passed as 0 is not
  // used by that stage.
  if (!femProject(*mStudy)) return true;
  return runStage(*mStudy, 3, 0);
}

}  // namespace Fem
