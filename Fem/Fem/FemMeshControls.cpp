#include "FemMeshControls.h"

#include "Fem/FemMeshGroup.h"
#include "MeshHypSettings.h"

namespace Fem {

bool isMeshControl(const Obj::ProjectObject*) { return false; }

void applyMeshControls(const FemMeshGroup&, std::map<unsigned int, kvMsh::MeshHypSettings*>&) {}

}  // namespace Fem
