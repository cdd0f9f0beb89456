#pragma once

// Work over many independent items shared among a few threads. A thread that cannot be started
// (the process limit of the user or of its control group reached) is no failure: the threads
// there are, the calling one at least, do its share. Threads are started for each call and
// joined before it returns, so a child forked later inherits no pool it cannot use.

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace Viraz {

/// Runs body(i) for every i in [0, n), in ranges of at least `grain` items, on at most 8
/// threads (and the machine's), the calling one among them. What a call of body throws is
/// thrown here once every thread has ended; the items after it in its range are not run.
template <class Body>
void forEachShared(std::size_t n, std::size_t grain, const Body& body) {
  if (n == 0) return;
  grain = std::max<std::size_t>(grain, 1);
  const std::size_t hardware = std::max(1u, std::thread::hardware_concurrency());
  const std::size_t ranges = std::min<std::size_t>({hardware, 8, (n + grain - 1) / grain});
  std::atomic<std::size_t> next{0};
  std::exception_ptr failure;
  std::mutex failureMutex;
  auto work = [&] {
    for (std::size_t k; (k = next.fetch_add(1)) < ranges;) {
      try {
        for (std::size_t i = k * n / ranges, end = (k + 1) * n / ranges; i < end; ++i) body(i);
      } catch (...) {
        std::lock_guard<std::mutex> lock(failureMutex);
        if (!failure) failure = std::current_exception();
      }
    }
  };
  std::vector<std::thread> pool;
  pool.reserve(ranges);
  for (std::size_t t = 1; t < ranges; ++t) {
    try {
      pool.emplace_back(work);
    } catch (const std::system_error&) {
      break;  // no thread to be had: the others do the rest
    }
  }
  work();
  for (std::thread& t : pool) t.join();
  if (failure) std::rethrow_exception(failure);
}

}  // namespace Viraz
