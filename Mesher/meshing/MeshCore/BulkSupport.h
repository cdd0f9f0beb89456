#pragma once

// Helpers of the bulk passes over many facets and corners: work shared among threads in
// contiguous chunks, storage that the threads fill without clearing it first, and pages
// mapped in ahead of a pass that one thread must make.

#include <sys/mman.h>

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

/// The threads for a pass over n items: one for every 65,536, at most 8 and the machine's.
inline std::size_t BulkThreads(std::size_t n) {
  const std::size_t hardware = std::max(1u, std::thread::hardware_concurrency());
  return std::max<std::size_t>(1, std::min<std::size_t>({hardware, 8, n / 65536}));
}

/// Runs work(part, begin, end) over [0, n) in contiguous chunks, one a thread; chunk k is
/// [k n / parts, (k + 1) n / parts). Without threads to be had, this thread does the rest.
/// What a chunk throws (no memory, say) is thrown here once all have ended.
template <class F>
void ParallelChunks(std::size_t n, std::size_t parts, const F& work) {
  std::vector<std::exception_ptr> thrown(parts);
  auto run = [&work, &thrown, n, parts](std::size_t k) {
    try {
      work(k, k * n / parts, (k + 1) * n / parts);
    } catch (...) {
      thrown[k] = std::current_exception();
    }
  };
  std::vector<std::thread> pool;
  pool.reserve(parts);
  std::size_t k = 1;
  for (; k < parts; ++k) {
    try {
      pool.emplace_back(run, k);
    } catch (const std::system_error&) {
      break;
    }
  }
  run(0);
  for (std::size_t r = k; r < parts; ++r) run(r);
  for (std::thread& t : pool) t.join();
  for (const std::exception_ptr& e : thrown)
    if (e) std::rethrow_exception(e);
}

/// Maps in the whole pages inside [data, data + bytes), shared among threads, before one
/// thread writes them all (a read into a buffer, the construction of a vector's elements):
/// page by page, the faults of tens of megabytes cost as much as the writing. Contents stay
/// as they are; only advice where the system cannot do it.
inline void PrefaultPages(void* data, std::size_t bytes, std::size_t parts) {
#ifdef MADV_POPULATE_WRITE
  constexpr std::uintptr_t page = 4096;
  const std::uintptr_t from = (reinterpret_cast<std::uintptr_t>(data) + page - 1) & ~(page - 1);
  const std::uintptr_t to = (reinterpret_cast<std::uintptr_t>(data) + bytes) & ~(page - 1);
  if (to <= from) return;
  const std::size_t pages = (to - from) / page;
  ParallelChunks(pages, std::max<std::size_t>(1, std::min(parts, pages)), [&](std::size_t, std::size_t a, std::size_t b) {
    if (b > a) ::madvise(reinterpret_cast<void*>(from + a * page), (b - a) * page, MADV_POPULATE_WRITE);
  });
#else
  (void)data;
  (void)bytes;
  (void)parts;
#endif
}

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
