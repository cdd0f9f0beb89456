#include "Fem/MdRun.h"

#include <cmath>

#include "CResultHub.h"
#include "Fem/FemResultSupport.h"
#include "Fem/MdKeyObjectHooks.h"
#include "Fem/MdMeshGroup.h"
#include "Fem/MdRstAtomVector.h"
#include "Fem/MdSolution.h"
#include "Fem/MdStudy.h"
#include "Fem/MdStudySettings.h"
#include "Fem/ProjectMd.h"
#include "Fem/ProjectMdHelper.h"
#include "ResultObject.h"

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
  results.mdTimeUnit = [](const Obj::ProjectObject& object) {
    const auto* solution = dynamic_cast<const MdSolution*>(&object);
    return MdStudySettingsHelper::timeUnitType(solution ? solution->runUnitsStyle() : 0);
  };
  results.mdFindClosedResultSet = [](const Obj::Project& project, double time, unsigned int& set) {
    const auto* md = dynamic_cast<const ProjectMd*>(&project);
    MdStudy* study = md ? md->getMdStudy() : nullptr;
    if (!study) return false;
    // The sets of a run are its thermo rows, each at the simulated time LAMMPS logged for it
    // (in LAMMPS's time unit, as the study's times are): the row nearest the time, the first of
    // two at one time. The study's end times number its load steps, which are no rows.
    if (const Obj::ProjectObject* solution = md->getSolution())
      if (const kvRst::ResultObject* rows = kvRst::GetResultHub().getResultObject(solution->getObjectId())) {
        bool found = false;
        double nearest = 0.0;
        for (const auto& [number, row] : rows->getSets()) {
          if (!row) continue;
          const auto& logged = row->get_log_values();
          const auto elapsed = logged.find("Time");
          if (elapsed == logged.end() || !std::isfinite(elapsed->second)) continue;
          const double distance = std::abs(elapsed->second - time);
          if (found && !(distance < nearest)) continue;
          found = true;
          nearest = distance;
          set = number;
        }
        if (found) return true;
      }
    set = study->findClosedResultSet(time);
    return true;
  };
}

}  // namespace Md
