#pragma once

#include <list>

#include "CSafeRemoval.h"

/// A destructor object run at process exit: registered with add_destructor, called and then
/// deleted by the exit hook HouseKeeping, the last registered first.
class CCommonDestructor {
 public:
  virtual ~CCommonDestructor() = default;
  virtual void operator()() = 0;

  /// Registers a destructor object allocated with new (the hook deletes it); installs the
  /// exit hook on the first call. Returns the number of registered objects.
  static int add_destructor(CCommonDestructor& d);

  static std::list<CCommonDestructor*>* destructors;
  static bool hookInstalled;
};

/// Removes one CSafeRemoval object through CSafeRemoval::remove_instance when run.
template <class T>
class DESTRUCTOR_OF : public CCommonDestructor {
 public:
  explicit DESTRUCTOR_OF(T* object) : myObject(object) {}
  void operator()() override {
    if (myObject) CSafeRemoval::remove_instance(myObject);
    myObject = nullptr;
  }

 private:
  T* myObject;
};

/// The exit hook: runs and deletes every registered destructor object, the last first.
void HouseKeeping();
