#pragma once

#include <NCollection_BaseAllocator.hxx>
#include <cstddef>
#include <unordered_set>
#include <vector>

/// A pool of equal-sized blocks for the nodes of OCCT collections: the inverse lists of mesh
/// nodes and the sets and identifier tables of a mesh storage. Blocks are carved from large
/// chunks without per-block overhead; freed blocks are kept for reuse and the chunks are
/// returned when the last collection using the pool lets it go. Requests larger than a block
/// (the bucket arrays of the maps) are passed to the system allocator. Not thread-safe: a pool
/// belongs to one storage, which is used from one thread at a time.
class KMDataPoolAllocator : public NCollection_BaseAllocator {
 public:
  explicit KMDataPoolAllocator(std::size_t blockSize);
  ~KMDataPoolAllocator() override;

  void* Allocate(const size_t size) override;
  void Free(void* address) override;

  std::size_t block_size() const { return myBlockSize; }
  /// Bytes reserved from the system for blocks.
  std::size_t reserved_bytes() const { return myChunks.size() * kChunkBytes; }

  DEFINE_STANDARD_RTTI_INLINE(KMDataPoolAllocator, NCollection_BaseAllocator)

 private:
  static constexpr std::size_t kChunkBytes = 64 * 1024;

  struct FreeBlock {
    FreeBlock* next;
  };

  std::size_t myBlockSize;
  FreeBlock* myFree = nullptr;
  char* myCursor = nullptr;
  char* myChunkEnd = nullptr;
  std::vector<void*> myChunks;
  std::unordered_set<void*> myLarge;
};

DEFINE_STANDARD_HANDLE(KMDataPoolAllocator, NCollection_BaseAllocator)
