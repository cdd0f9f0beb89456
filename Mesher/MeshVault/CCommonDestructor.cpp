/*
 * Keeps a heap-allocated list, created together with the exit hook at the first registration and
 * emptied from its back at exit.
 */
#include "CCommonDestructor.h"

#include <cstdlib>

std::list<CCommonDestructor*>* CCommonDestructor::destructors = nullptr;
bool CCommonDestructor::hookInstalled = false;

int CCommonDestructor::add_destructor(CCommonDestructor& d) {
  if (!hookInstalled) {
    if (!destructors) destructors = new std::list<CCommonDestructor*>();
    std::atexit(HouseKeeping);
    hookInstalled = true;
  }
  destructors->push_back(&d);
  return int(destructors->size());
}

void HouseKeeping() {
  std::list<CCommonDestructor*>* list = CCommonDestructor::destructors;
  if (list) {
    while (!list->empty()) {
      CCommonDestructor* d = list->back();
      // Popped before the call, so an object registered while this one runs lands at the back and
      // runs next.
      list->pop_back();
      (*d)();
      delete d;
    }
    delete list;
  }
  CCommonDestructor::destructors = nullptr;
  CCommonDestructor::hookInstalled = false;
}
