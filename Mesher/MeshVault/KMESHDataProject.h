#pragma once

#include <map>

class KMESHDataCriterion;
class KMESHDataMesh;

/// The registry through which the meshing layer creates data meshes and finds them again by
/// identifier, and keeps meshing criteria by identifier. Mesh identifiers come from one
/// counter for the whole process: the first mesh gets 1. The project owns the meshes that are
/// registered when it is destroyed; it owns no criterion.
class KMESHDataProject {
 public:
  explicit KMESHDataProject(int id) : myID(id) {}
  ~KMESHDataProject();
  KMESHDataProject(const KMESHDataProject&) = delete;
  KMESHDataProject& operator=(const KMESHDataProject&) = delete;

  int get_id() const { return myID; }
  /// Creates and registers a data mesh; returns its identifier.
  int create_mesh(bool batch);
  KMESHDataMesh* get_mesh(int id) const;
  /// Unregisters the mesh without freeing it (the caller takes it over).
  void delete_mesh(int id) { myMeshes.erase(id); }
  /// Registers the criterion under its identifier, replacing what was there.
  void add_criterion(KMESHDataCriterion* criterion);
  KMESHDataCriterion* get_criterion(int id) const;
  void delete_criterion(int id) { myCriteria.erase(id); }
  int get_meshes_count() const { return int(myMeshes.size()); }
  int get_criteria_count() const { return int(myCriteria.size()); }

  void init_meshes_iter() { myMeshCursor = myMeshes.begin(); }
  bool more_mesh() const { return myMeshCursor != myMeshes.end(); }
  KMESHDataMesh* next_mesh() { return (myMeshCursor++)->second; }
  void init_criteria_iter() { myCriterionCursor = myCriteria.begin(); }
  bool more_criterion() const { return myCriterionCursor != myCriteria.end(); }
  KMESHDataCriterion* next_criterion() { return (myCriterionCursor++)->second; }

 private:
  int myID;
  std::map<int, KMESHDataMesh*> myMeshes;
  std::map<int, KMESHDataCriterion*> myCriteria;
  std::map<int, KMESHDataMesh*>::const_iterator myMeshCursor = myMeshes.end();
  std::map<int, KMESHDataCriterion*>::const_iterator myCriterionCursor = myCriteria.end();
};
