/*
 * Serves each request from one of three places: the system allocator when it exceeds the block
 * size, else the list of freed blocks, else the unused tail of the newest chunk. Free recognises
 * the first kind by looking its address up in myLarge.
 */
#include "KMDataPoolAllocator.h"

#include <cstdlib>
#include <new>

// Rounds up to a multiple of 8, so 20 becomes 24; the minimum leaves room for the link Free
// writes.
KMDataPoolAllocator::KMDataPoolAllocator(std::size_t blockSize)
    : myBlockSize(blockSize < sizeof(FreeBlock) ? sizeof(FreeBlock) : (blockSize + 7) / 8 * 8) {}

KMDataPoolAllocator::~KMDataPoolAllocator() {
  for (void* chunk : myChunks) std::free(chunk);
  for (void* large : myLarge) std::free(large);
}

void* KMDataPoolAllocator::Allocate(const size_t size) {
  if (size > myBlockSize) {
    void* p = std::malloc(size);
    if (!p) throw std::bad_alloc();
    myLarge.insert(p);
    return p;
  }
  if (myFree) {
    FreeBlock* b = myFree;
    myFree = b->next;
    return b;
  }
  if (myCursor == nullptr || myCursor + myBlockSize > myChunkEnd) {
    char* chunk = static_cast<char*>(std::malloc(kChunkBytes));
    if (!chunk) throw std::bad_alloc();
    myChunks.push_back(chunk);
    myCursor = chunk;
    myChunkEnd = chunk + kChunkBytes;
  }
  void* p = myCursor;
  myCursor += myBlockSize;
  return p;
}

void KMDataPoolAllocator::Free(void* address) {
  if (!address) return;
  if (!myLarge.empty()) {
    auto it = myLarge.find(address);
    if (it != myLarge.end()) {
      myLarge.erase(it);
      std::free(address);
      return;
    }
  }
  // The link overwrites the start of the block, and the block freed last is handed out first.
  FreeBlock* b = static_cast<FreeBlock*>(address);
  b->next = myFree;
  myFree = b;
}
