#include "CSafeRemoval.h"

#include <algorithm>

std::list<CSafeRemoval*>& CSafeRemoval::objects() {
  static std::list<CSafeRemoval*>* list = new std::list<CSafeRemoval*>();  // lives to the end
  return *list;
}

std::mutex& CSafeRemoval::removalMutex() {
  static std::mutex* m = new std::mutex();
  return *m;
}

void CSafeRemoval::add_object(CSafeRemoval* p) { objects().push_back(p); }

bool CSafeRemoval::is_registered(const CSafeRemoval* p) {
  const std::list<CSafeRemoval*>& l = objects();
  return std::find(l.begin(), l.end(), p) != l.end();
}

// The registration is checked under the mutex too: a removal that comes while another one is
// deleting the object waits, then finds it gone instead of deleting it a second time.
void CSafeRemoval::remove_instance(CSafeRemoval* p) {
  std::lock_guard<std::mutex> lock(removalMutex());
  std::list<CSafeRemoval*>& l = objects();
  if (std::find(l.begin(), l.end(), p) == l.end()) return;
  delete p;
  l.remove(p);
}
