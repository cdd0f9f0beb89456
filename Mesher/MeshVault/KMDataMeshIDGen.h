#pragma once

#include <set>

#include "KMDataMeshObject.h"

class KMDataMeshHub;

/// Hands out positive 32-bit identifiers from 1 upward, the smallest released one first.
/// Identifiers are never wrapped: once INT_MAX has been handed out and none is free,
/// get_unique_id() answers 0 (no identifier).
class KMDataMeshIDGen : public KMDataMeshObject {
 public:
  KMDataMeshIDGen() = default;
  ~KMDataMeshIDGen() override = default;

  /// The smallest free identifier, else the highest plus one; 0 when exhausted.
  int get_unique_id();
  /// Releases `id`; identifiers of 0 or less, or above the highest, are ignored.
  virtual void clear_ids(int id, int);
  /// Back to the initial state.
  virtual void Clear();
  /// Highest identifier `n`, no free identifiers.
  virtual void clear_id_container(int n);

  void set_mesh(KMDataMeshHub* mesh) { myMesh = mesh; }
  KMDataMeshHub* get_mesh() const { return myMesh; }
  int get_highest_id() const { return myMaxID; }
  const std::set<int>& get_free_ids() const { return myFreeIDs; }

 protected:
  int myMaxID = 0;
  std::set<int> myFreeIDs;
  KMDataMeshHub* myMesh = nullptr;
};
