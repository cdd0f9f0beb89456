/*
 * Creates data meshes under ever higher numbers and finds meshes and criteria by number, giving
 * null when nothing is registered there.
 */
#include "KMESHDataProject.h"

#include "KMESHDataCriterion.h"
#include "KMESHDataMesh.h"

namespace {
int& meshCounter() {
  static int counter = 0;
  return counter;
}
}  // namespace

KMESHDataProject::~KMESHDataProject() {
  for (auto& [id, mesh] : myMeshes) delete mesh;
  myMeshes.clear();
}

int KMESHDataProject::create_mesh(bool batch) {
  // The counter is shared by all projects, so two projects don't hand out the same id: after one
  // project takes 1, the other gets 2.
  const int id = ++meshCounter();
  myMeshes[id] = new KMESHDataMesh(id, batch);
  return id;
}

KMESHDataMesh* KMESHDataProject::get_mesh(int id) const {
  auto it = myMeshes.find(id);
  return it == myMeshes.end() ? nullptr : it->second;
}

void KMESHDataProject::add_criterion(KMESHDataCriterion* criterion) {
  if (criterion) myCriteria[criterion->get_hyp_ID()] = criterion;
}

KMESHDataCriterion* KMESHDataProject::get_criterion(int id) const {
  auto it = myCriteria.find(id);
  return it == myCriteria.end() ? nullptr : it->second;
}
