#pragma once

#include <list>
#include <set>

class KMESHCriteria;
class KMESHSubmesh;

/// Data registered with an observer on one sub-mesh.
class KMESHSubmeshObserverData {
 public:
  explicit KMESHSubmeshObserverData(bool isDeletable = true) : deletable(isDeletable) {}
  virtual ~KMESHSubmeshObserverData() = default;
  /// The sub-mesh deletes the data when it replaces or unregisters it.
  bool deletable;
  /// Sub-meshes the data refers to (not owned).
  std::list<KMESHSubmesh*> submeshes;
};

/// A listener told of the events of the sub-meshes it is registered on. Two observers are of
/// one kind when their names are the same pointer.
class KMESHSubmeshObserver {
 public:
  KMESHSubmeshObserver(const char* observerName, bool isDeletable = true)
      : deletable(isDeletable), name(observerName) {}
  virtual ~KMESHSubmeshObserver() = default;

  /// Called before a deletable observer is deleted by the sub-mesh that unregisters it.
  virtual void about_to_remove(KMESHSubmesh*, KMESHSubmeshObserverData*) {}
  /// The default reaction: with listed sub-meshes and a meshing event, a clean is passed on as
  /// a clean, and a meshing step that ended done as "a sub-mesh was meshed".
  virtual void process_kmesh_event(int event, int eventType, KMESHSubmesh* submesh,
                                   KMESHSubmeshObserverData* data,
                                   const KMESHCriteria* criterion);

  bool deletable;
  std::set<KMESHSubmesh*> busy_submeshes;
  const char* name;
};
