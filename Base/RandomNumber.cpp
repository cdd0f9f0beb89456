/*
 * Each draw reseeds the C library's process-wide generator, so it also restarts the sequence for
 * other std::rand callers.
 */
#include "RandomNumber.h"

#include <sys/time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace Viraz {

std::uint32_t RandomNumber::RandomSeed() {
  std::uint32_t seed = 0;
  if (FILE* f = std::fopen("/dev/urandom", "rb")) {
    size_t got = std::fread(&seed, 1, sizeof seed, f);
    std::fclose(f);
    if (got == sizeof seed) return seed;
  }
  timeval tv{};
  gettimeofday(&tv, nullptr);
  // The shift keeps the low 11 bits of the microseconds, in bits 21 to 31, where the seconds
  // rarely change.
  return (static_cast<std::uint32_t>(tv.tv_usec) << 21) ^ static_cast<std::uint32_t>(tv.tv_sec) ^
         static_cast<std::uint32_t>(getpid());
}

int RandomNumber::getRandomNumber(int lowest, int count) {
  std::srand(RandomSeed());
  return lowest + std::rand() % count;
}

}  // namespace Viraz
