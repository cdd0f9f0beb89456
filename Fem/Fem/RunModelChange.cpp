/*
 * Posts the two console warnings about results or meshes made from a model that changed during the
 * run; neither method looks at the change mark, so deciding whether to warn is left to the caller.
 */
#include "Fem/RunModelChange.h"

#include "Console.h"

namespace Fem {

void RunModelChange::warnResultsOutOfDate() {
  Viraz::MsgConsoleSingleton::Instance().Warning(
      "Warning: the solver ran to its end, but the model changed while it ran: its results are those of the model "
      "as it was and are out of date; solve again to have results of the model as it is.\n");
}

void RunModelChange::warnMeshesOutOfDate() {
  Viraz::MsgConsoleSingleton::Instance().Warning(
      "Warning: the mesher ran to its end, but the model changed while it ran: the meshes are those of the model as "
      "it was and are out of date; mesh again to have meshes of the model as it is.\n");
}

}  // namespace Fem
