#include "FemResultHelper.h"

#include "CResultHub.h"
#include "Console.h"
#include "ResultDataSet.h"
#include "ResultObject.h"
#include "Fem/FemResultObject.h"
#include "Fem/FemResultSupport.h"
#include "Fem/FemSolution.h"
#include "Fem/ProjectFem.h"

namespace Fem {

FemResultHelper::FemResultHelper(Obj::ProjectObject& owner) : mOwner(owner) {}

FemResultHelper::~FemResultHelper() { kvRst::GetResultHub().removeByObjId(mOwner.getObjectId()); }

int FemResultHelper::getTypeIndexByResultType(unsigned int group, unsigned int type) {
  // Components X, Y, Z first and the total last, in blocks of four (or seven) types.
  auto block = [type](unsigned int first, unsigned int last) -> int {
    return type >= first && type <= last ? int(type - first) : -1;
  };
  switch (group) {
    case 1:
      if (type >= 1 && type <= 4) return block(1, 4);
      if (type >= 5 && type <= 11) return block(5, 11);
      if (type >= 12 && type <= 18) return block(12, 18);
      if (type == 19) return 2;
      if (type == 20) return 0;
      if (type == 21) return 1;
      if (type >= 22 && type <= 37) return int((type - 22) % 4);
      if (type >= 42 && type <= 45) return block(42, 45);
      return -1;
    case 2:
      switch (type) {
        case 104: return 0;
        case 105: return 3;
        case 106: return 0;
        case 107: return 1;
        case 108: return 2;
        default: return -1;
      }
    case 3:
      if (type >= 201 && type <= 208) return int((type - 201) % 4);
      switch (type) {
        case 210: case 211: case 212: case 213: return 0;
        case 338: case 348: return 3;
        case 349: return 0;
        case 350: return 1;
        case 351: return 2;
        case 415: case 416: return 0;
        default: return -1;
      }
    case 4:
      switch (type) {
        case 215: return 0;
        case 302: case 306: case 312: return 0;
        case 303: case 307: case 313: return 1;
        case 304: case 308: case 314: return 2;
        case 301: case 305: case 311: return 3;
        case 315: case 316: case 317: case 322: case 327: case 328: case 337: return 0;
        case 343: return 3;
        default: return -1;
      }
    case 5:
      switch (type) {
        case 401: case 406: case 411: case 412: case 415: case 416: case 417: return 0;
        case 402: case 408: case 418: return 0;
        case 403: case 409: case 419: return 1;
        case 404: case 410: case 420: return 2;
        case 405: case 407: case 421: return 3;
        case 422: case 423: case 424: return 0;
        default: return -1;
      }
    case 7: return 0;
    case 9:
      if (type >= 1 && type <= 4) return int(type - 1);
      return type == 601 ? 0 : -1;
    default: return -1;
  }
}

std::string FemResultHelper::getClassLabel(kvRst::ResultType) { return "Unknown Result Type"; }

bool FemResultHelper::exportResult(kvRst::ResultFormat format, const QString& path) {
  auto* result = dynamic_cast<FemResultObject*>(&mOwner);
  auto* solution = result ? dynamic_cast<FemSolution*>(result->getParent()) : nullptr;
  if (!solution) return false;
  std::vector<std::string> names(1);
  bool flag = false;
  result->getSolverResultType(names[0], flag);
  const unsigned int id = solution->getObjectId();
  const unsigned int set = result->getResultSetNumber();
  kvRst::CResultHub& hub = kvRst::GetResultHub();
  Viraz::MsgConsoleSingleton& console = Viraz::MsgConsoleSingleton::Instance();
  const QByteArray target = path.toUtf8();
  // The file is written on the mesh the group shows, where no result view gave the hub one.
  const ResultMeshLoan mesh(solution);
  if (mesh.refused(path)) return false;
  // A set that no view has read yet (the hub knows it from the run's log alone) would be
  // written as the bare mesh, or as a listing of no values: it is read from the run's files
  // first, in their own format, and released after the export as the export of every set does.
  bool readHere = false;
  const kvRst::ResultObject* held = hub.getResultObject(id);
  if (!path.isEmpty() && !(held && held->has_any_results(set))) {
    // What another process's run writes there now is not this run's set.
    if (solution->refusedWhileAnotherProcessWrites("export the results")) return false;
    auto* project = dynamic_cast<ProjectFem*>(solution->get_project());
    const int run = solution->getRunResultFormat();
    const auto analysis = static_cast<kvCAE::eAnalysisType>(project ? project->getAnalysisType() : 0);
    if (run == 0 || !hub.read_result_from_file(id, set, solution->getResultFilesFolder(),
                                               static_cast<kvRst::ResultFormat>(run), analysis)) {
      console.Error("Error: Failed to export results %s: set %u of the run cannot be read.\n", target.constData(), set);
      return false;
    }
    readHere = true;
  }
  std::string why;
  const bool done = hub.exportResult(id, set, names, solution->getSolutionFolder(), format, path, &why);
  if (readHere)
    if (kvRst::ResultObject* object = hub.getResultObject(id))
      if (kvRst::ResultDataSet* data = object->getDataSetBySetNum(set)) data->removeEntries();
  if (done) console.Log("Results are exported successfully at %s.\n", target.constData());
  else if (why.empty()) console.Error("Error: Failed to export results %s.\n", target.constData());
  else console.Error("Error: Failed to export results %s: %s%s\n", target.constData(), why.c_str(),
                     why.back() == '.' ? "" : ".");
  return done;
}

void FemResultHelper::exportEntireResults(kvRst::ResultFormat format, const QString& folder, const QString& baseName) {
  if (auto* solution = dynamic_cast<FemSolution*>(mOwner.getParent()))
    solution->exportEntireResults(format, folder, baseName);
}

}  // namespace Fem
