#pragma once

// A solver's log with a line far longer than any the solver writes, read in a child process
// whose memory is too small to hold that line.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "FemTestSupport.h"
#include "IsolatedRead.h"

namespace femtest {

/// Writes the log at `path` as `before`, a line of 64 MiB of text and `after`, then as `before`
/// and `after` with a tail of zeros without a line end that makes it 64 MiB (sparse), and expects
/// `read`, run in a child that may add no more than 32 MiB of memory and whose console is
/// captured, to hand back `expected` for each.
inline void expectReadPastALongLine(const std::string& path, const std::string& before, const std::string& after,
                                    const std::function<std::string()>& read, const std::string& expected) {
  constexpr std::size_t kLong = std::size_t(64) << 20;
  for (const bool tail : {false, true}) {
    SCOPED_TRACE(tail ? "a tail of zeros" : "a long line in the middle");
    writeText(path, tail ? before + after : before + std::string(kLong, 'x') + "\n" + after);
    if (tail) std::filesystem::resize_file(path, kLong);
    Viraz::IsolatedLimits limits;
    limits.seconds = 60;
    limits.memory = 32ULL << 20;
    const Viraz::IsolatedOutcome o = Viraz::runIsolated(
        [&](std::string& out) {
          ConsoleCapture console;
          out = read();
          return true;
        },
        limits);
    ASSERT_TRUE(o.ok()) << o.describe();
    EXPECT_EQ(o.data, expected);
  }
  std::filesystem::remove(path);
}

}  // namespace femtest
