#pragma once

#include <bit>
#include <cstdint>

namespace kvUnit {

/// The one "invalid value" of the whole system, defined by its bit pattern.
inline constexpr std::uint64_t invalidValueBits = 0x39B0000000000001ULL;
inline constexpr double invalidValue() { return std::bit_cast<double>(invalidValueBits); }
inline bool isInvalidValue(double v) { return std::bit_cast<std::uint64_t>(v) == invalidValueBits; }

}  // namespace kvUnit
