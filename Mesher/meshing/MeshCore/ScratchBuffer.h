#pragma once

#include <sys/mman.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <type_traits>
#include <utility>

namespace MeshCore {

/// Asks the system to back the whole 2 MiB pages inside [data, data + bytes) with large pages
/// when they are first touched: a pass that writes tens of megabytes once otherwise spends as
/// long on page faults as on its work. Only advice: nothing changes where it is not taken.
inline void AdviseLargePages(void* data, std::size_t bytes) {
  constexpr std::uintptr_t page = std::uintptr_t(1) << 21;
  const std::uintptr_t from = (reinterpret_cast<std::uintptr_t>(data) + page - 1) & ~(page - 1);
  const std::uintptr_t to = (reinterpret_cast<std::uintptr_t>(data) + bytes) & ~(page - 1);
#ifdef MADV_HUGEPAGE
  if (to > from) ::madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
#else
  (void)from;
  (void)to;
#endif
}

/// Uninitialised storage for n values of a plain type, for the passes of a bulk build: the
/// threads that fill it are the first to touch its pages, and large ones come in large pages.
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
    constexpr std::size_t large = std::size_t(1) << 21;
    std::size_t bytes = std::max<std::size_t>(n * sizeof(T), 1);
    void* p = nullptr;
    if (bytes >= 2 * large) {
      bytes = (bytes + large - 1) & ~(large - 1);
      p = std::aligned_alloc(large, bytes);
      if (p) AdviseLargePages(p, bytes);
    } else {
      p = std::malloc(bytes);
    }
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
