#pragma once

// Helpers of the bulk passes over many facets and corners: work shared among threads in
// contiguous chunks, storage that the threads fill without clearing it first, and pages
// mapped in ahead of a pass that one thread must make.

#include "KMDataParallel.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <new>
#include <system_error>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

namespace MeshCore {

using KMData::BulkThreads;
using KMData::ParallelChunks;
using KMData::PrefaultPages;

/// Uninitialised storage for n values of a plain type, for the passes of a bulk build: the
/// threads that fill it are the first to touch its pages (a vector would clear them all on
/// one thread first).
template <class T>
class ScratchBuffer {
  static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>,
                "scratch values are plain data");

 public:
  ScratchBuffer() = default;
  explicit ScratchBuffer(std::size_t count) { reset(count); }
  ~ScratchBuffer() { std::free(items); }
  ScratchBuffer(const ScratchBuffer&) = delete;
  ScratchBuffer& operator=(const ScratchBuffer&) = delete;
  ScratchBuffer(ScratchBuffer&& other) noexcept
      : items(std::exchange(other.items, nullptr)), count(std::exchange(other.count, 0)) {}
  ScratchBuffer& operator=(ScratchBuffer&& other) noexcept {
    std::swap(items, other.items);
    std::swap(count, other.count);
    return *this;
  }

  /// Room for n values, the old ones gone; throws std::bad_alloc when there is no memory.
  void reset(std::size_t n) {
    std::free(items);
    items = nullptr;
    count = 0;
    if (n > (~std::size_t(0) >> 1) / sizeof(T)) throw std::bad_alloc();
    void* p = std::malloc(std::max<std::size_t>(n * sizeof(T), 1));
    if (!p) throw std::bad_alloc();
    items = static_cast<T*>(p);
    count = n;
  }

  T* data() { return items; }
  const T* data() const { return items; }
  std::size_t size() const { return count; }
  T& operator[](std::size_t i) { return items[i]; }
  const T& operator[](std::size_t i) const { return items[i]; }

 private:
  T* items = nullptr;
  std::size_t count = 0;
};

}  // namespace MeshCore
