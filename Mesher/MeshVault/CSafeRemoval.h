#pragma once

#include <list>
#include <mutex>

/// Base of objects that must be deleted safely, once: they register with add_object and are
/// deleted through remove_instance.
class CSafeRemoval {
 public:
  virtual ~CSafeRemoval() = default;

  /// Registers `p` (duplicates possible). Takes no lock: registrations must not overlap with
  /// each other or with a removal.
  static void add_object(CSafeRemoval* p);
  /// When `p` is registered: deletes it (under the registry's mutex) and drops every entry of
  /// it. An unregistered object is left alone.
  static void remove_instance(CSafeRemoval* p);
  static bool is_registered(const CSafeRemoval* p);

 private:
  static std::list<CSafeRemoval*>& objects();
  static std::mutex& removalMutex();
};

/// An object with only an empty destructor.
class atExitSingleton {
 public:
  ~atExitSingleton() {}
};
