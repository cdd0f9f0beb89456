/*
 * Keeps each entry of the free set below the highest identifier, so reusing one and counting up
 * cannot collide.
 */
#include "KMDataMeshIDGen.h"

#include <climits>

int KMDataMeshIDGen::get_unique_id() {
  if (!myFreeIDs.empty()) {
    const int id = *myFreeIDs.begin();
    myFreeIDs.erase(myFreeIDs.begin());
    return id;
  }
  if (myMaxID >= INT_MAX) return 0;
  return ++myMaxID;
}

void KMDataMeshIDGen::clear_ids(int id, int) {
  if (id <= 0 || id > myMaxID) return;
  if (id < myMaxID) {
    myFreeIDs.insert(id);
    return;
  }
  myMaxID = id - 1;
  // Free identifiers directly below fold into the counter: with highest 5 and free {3, 4},
  // releasing 5 leaves highest 2 and an empty set.
  while (!myFreeIDs.empty() && *myFreeIDs.rbegin() == myMaxID) {
    myFreeIDs.erase(std::prev(myFreeIDs.end()));
    --myMaxID;
  }
}

void KMDataMeshIDGen::Clear() {
  myMaxID = 0;
  myFreeIDs.clear();
}

void KMDataMeshIDGen::clear_id_container(int n) {
  myMaxID = n;
  myFreeIDs.clear();
}
