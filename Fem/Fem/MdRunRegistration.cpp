#include "Fem/MdRun.h"

#include "Fem/FemResultSupport.h"
#include "Fem/MdKeyObjectHooks.h"
#include "Fem/MdMeshGroup.h"
#include "Fem/MdRstAtomVector.h"
#include "Fem/MdSolution.h"
#include "Fem/MdStudy.h"
#include "Fem/ProjectMd.h"
#include "Fem/ProjectMdHelper.h"

namespace Md {

void initMdRun() {
  MdSolution::init();
  MdRstAtomVector::init();
  MdMeshGroup::init();

  auto& hooks = MdKeyObjectHooks::instance();
  hooks.setSolvedState = [](Obj::ProjectObject& object, int state) {
    if (auto* solution = dynamic_cast<MdSolution*>(&object)) solution->SetSolvedState(state);
  };
  hooks.collectCase = [](ProjectMd& project) { return ProjectMdHelper(&project).collect_frontend_data(); };
  hooks.updateAfterMesh = [](Obj::ProjectObject& object) {
    if (auto* group = dynamic_cast<MdMeshGroup*>(&object)) group->updateAfterMesh();
  };
  hooks.updateMeshStatus = [](Obj::ProjectObject& object, const std::vector<unsigned int>& ids) {
    if (auto* group = dynamic_cast<MdMeshGroup*>(&object)) group->updateStatusByPartIds(ids);
  };
  hooks.clearGeneratedMesh = [](Obj::ProjectObject& object) {
    if (auto* group = dynamic_cast<MdMeshGroup*>(&object)) group->clearGeneratedMesh();
  };

  // What the result base asks of a result in an MD project.
  auto& results = Fem::ResultProjectHooks::instance();
  results.isMdProject = [](const Obj::Project& project) { return dynamic_cast<const ProjectMd*>(&project) != nullptr; };
  results.mdSolvedState = [](const Obj::ProjectObject& object) {
    const auto* solution = dynamic_cast<const MdSolution*>(&object);
    return solution ? solution->getSolvedState() : 1;
  };
  results.mdResultFormat = [](const Obj::ProjectObject& object) {
    const auto* solution = dynamic_cast<const MdSolution*>(&object);
    return solution ? solution->getResultFormatBySolvedState() : 0;
  };
  results.mdFindClosedResultSet = [](const Obj::Project& project, double time, unsigned int& set) {
    const auto* md = dynamic_cast<const ProjectMd*>(&project);
    MdStudy* study = md ? md->getMdStudy() : nullptr;
    if (!study) return false;
    set = study->findClosedResultSet(time);
    return true;
  };
}

}  // namespace Md
