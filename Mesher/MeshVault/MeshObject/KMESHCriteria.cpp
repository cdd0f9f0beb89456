/*
 * Keeps a criterion listed in its study's context for as long as it lives, works out its dimension
 * and passes its changes on to the study's meshes.
 */
#include "KMESHCriteria.h"

#include <cstdlib>
#include <stdexcept>

#include "KMESHCreator.h"
#include "KMESHMesh.h"

KMESHCriteria::KMESHCriteria(int id, int studyId, KMESHCreator* creator)
    : KMESHDataCriterion(id), myCreator(creator), myStudyId(studyId) {
  myType = 0;
  if (myCreator) myCreator->get_meshgen_context(studyId)->criteria[id] = this;
}

KMESHCriteria::~KMESHCriteria() {
  // The key stays with a null value, so code that walks the criteria has to test each entry.
  if (myCreator) myCreator->get_meshgen_context(myStudyId)->criteria[myID] = nullptr;
}

int KMESHCriteria::get_dimension() const {
  switch (myType) {
    case 0:
      // The sign only marks an optional criterion: -2 gives dimension 2.
      return std::abs(myParamDimension);
    case 1:
    case 2:
    case 3:
    case 4:
      return myType - 1;
    default:
      return 0;
  }
}

void KMESHCriteria::notify_submesh_criterion_change() {
  if (!myCreator) return;
  // A copy: a mesh reacting to the change may register meshes of its own.
  const std::map<int, KMESHMesh*> meshes = myCreator->get_meshgen_context(myStudyId)->meshes;
  for (const auto& [id, mesh] : meshes)
    if (mesh) mesh->notify_submesh_criterion_change(this);
}

void KMESHCriteria::set_engine_name(const char* name) {
  if (!name) throw std::invalid_argument("KMESHCriteria::set_engine_name: null name");
  myEngineName = name;
}
