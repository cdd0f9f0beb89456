#pragma once

#include <atomic>

namespace Viraz {

/// An intrusive, thread-safe reference count. The object deletes itself when the last
/// reference is released.
class ReferenceHandled {
 public:
  ReferenceHandled();
  ReferenceHandled(const ReferenceHandled&);
  /// Copies nothing: each object keeps its own counter.
  ReferenceHandled& operator=(const ReferenceHandled&) { return *this; }
  virtual ~ReferenceHandled();

  void ref() const;
  void unref() const;
  int getReferenceCount() const;

 private:
  std::atomic<int>* counter;
};

/// A counted handle: holds one reference on the object it points to, or nothing.
template <class T>
class ReferenceCount {
 public:
  ReferenceCount() = default;
  ReferenceCount(T* p) : ptr(p) {  // NOLINT: implicit from a pointer, like a raw pointer
    if (ptr) ptr->ref();
  }
  ReferenceCount(const ReferenceCount& o) : ptr(o.ptr) {
    if (ptr) ptr->ref();
  }
  ~ReferenceCount() {
    if (ptr) ptr->unref();
  }
  ReferenceCount& operator=(const ReferenceCount& o) { return *this = o.ptr; }
  ReferenceCount& operator=(T* p) {
    // Take the new reference first so that assigning a handle to itself is safe.
    if (p) p->ref();
    if (ptr) ptr->unref();
    ptr = p;
    return *this;
  }

  T* operator->() const { return ptr; }
  T& operator*() const { return *ptr; }
  T* get() const { return ptr; }
  bool is_valid() const { return ptr != nullptr; }
  bool is_null() const { return ptr == nullptr; }
  explicit operator bool() const { return ptr != nullptr; }
  bool operator==(const ReferenceCount& o) const { return ptr == o.ptr; }
  bool operator!=(const ReferenceCount& o) const { return ptr != o.ptr; }

 private:
  T* ptr = nullptr;
};

}  // namespace Viraz
