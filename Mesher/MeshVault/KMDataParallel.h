#pragma once

// Work of the bulk passes over many mesh items shared among threads in contiguous chunks, and
// pages mapped in ahead of a pass that one thread must make.

#include <sys/mman.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <system_error>
#include <thread>
#include <vector>

namespace KMData {

/// The threads for a pass over n items: one for every `grain`, at most 8 and the machine's.
inline std::size_t BulkThreads(std::size_t n, std::size_t grain = 65536) {
  const std::size_t hardware = std::max(1u, std::thread::hardware_concurrency());
  return std::max<std::size_t>(1, std::min<std::size_t>({hardware, 8, n / grain}));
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

}  // namespace KMData
