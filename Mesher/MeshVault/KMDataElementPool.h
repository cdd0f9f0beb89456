#pragma once

#include <cstddef>
#include <vector>

/// The allocator of every node and element object: blocks of one size class (multiples of 8
/// bytes, up to 256) are carved from large chunks without per-block overhead and reused once
/// freed; larger requests go to the system. Thread-safe. The chunks stay with the process, like
/// the pools of other mesh libraries.
///
/// Beside the blocks it keeps side slots: storage of a fixed size per kind for the few objects
/// that carry data most objects do not. The slots of pooled blocks lie in pages made for the
/// part of a chunk that asks for them (one slot per block there, no key), so an object that
/// sets such data costs the slot and nothing else, and objects that never do cost nothing.
/// Objects elsewhere (on the stack, in arrays, larger than the pool's blocks) get a slot of
/// their own in a table keyed by address. Slots are found by the object's address; the object
/// records which kinds it has, initialises a slot when it takes it and calls side_release when
/// it gives it up or is destroyed.
class KMDataElementPool {
 public:
  static void* allocate(std::size_t size);
  static void release(void* p, std::size_t size) noexcept;
  /// A contiguous run of blocks handed out by allocate_blocks.
  struct BlockRun {
    char* first;
    std::size_t count;
  };
  /// `count` blocks of the size class of `size` (at most kLargest) at once, for a bulk build:
  /// the freed blocks, the rest of the current chunk, then whole new chunks, appended to `runs`
  /// as contiguous runs of `count` blocks in all (each `size` rounded up to 8 apart). One lock for them all;
  /// each block is released on its own with release(), like any other. Throws std::bad_alloc
  /// with nothing taken.
  static void allocate_blocks(std::size_t size, std::size_t count, std::vector<BlockRun>& runs);
  /// The bytes between two blocks of a run for objects of `size`.
  static constexpr std::size_t block_bytes(std::size_t size) { return size == 0 ? 8 : (size + 7) / 8 * 8; }
  /// Bytes taken from the system for pooled blocks.
  static std::size_t reserved_bytes();

  static constexpr std::size_t kLargest = 256;

  /// The kinds of side slots and their sizes in bytes (8-byte aligned).
  enum SideKind : int { SideBinding = 0, SideExtra = 1, SidePlacement = 2 };
  static constexpr int kSideKinds = 3;
  static constexpr std::size_t side_slot_bytes(int kind) {
    return kind == SideBinding ? 8 : kind == SideExtra ? 32 : 16;
  }
  /// The slot of `kind` for the object at `p`, made when missing; its content is undefined
  /// until the object writes it (a slot may hold what an earlier object at `p` left).
  /// Thread-safe for distinct objects. Throws std::bad_alloc.
  static void* side_slot(const void* p, int kind);
  /// The slot of `kind` that the object at `p` has taken with side_slot.
  static void* side_find(const void* p, int kind) noexcept;
  /// Gives up the slot of `kind` of the object at `p` (none to give up is fine).
  static void side_release(const void* p, int kind) noexcept;
  /// Bytes taken from the system for side slots of pooled blocks and their tables.
  static std::size_t side_reserved_bytes();
};
