#pragma once

#include <cstdint>

namespace Viraz {

/// Random integers for random display colours and the like.
class RandomNumber {
 public:
  RandomNumber() = default;
  ~RandomNumber() = default;

  /// Four bytes of /dev/urandom, or a seed made from the clock and the process id.
  static std::uint32_t RandomSeed();
  /// A value from lowest to lowest + count - 1; count must be positive.
  static int getRandomNumber(int lowest, int count);
};

}  // namespace Viraz
