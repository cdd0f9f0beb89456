#pragma once

#include <cstddef>

/// The allocator of every node and element object: blocks of one size class (multiples of 8
/// bytes, up to 256) are carved from large chunks without per-block overhead and reused once
/// freed; larger requests go to the system. Thread-safe. The chunks stay with the process, like
/// the pools of other mesh libraries.
class KMDataElementPool {
 public:
  static void* allocate(std::size_t size);
  static void release(void* p, std::size_t size) noexcept;
  /// Bytes taken from the system for pooled blocks.
  static std::size_t reserved_bytes();

  static constexpr std::size_t kLargest = 256;
};
