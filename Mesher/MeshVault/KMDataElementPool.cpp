#include "KMDataElementPool.h"

#include <cstdlib>
#include <mutex>
#include <new>
#include <vector>

namespace {

constexpr std::size_t kChunkBytes = 256 * 1024;
constexpr std::size_t kClasses = KMDataElementPool::kLargest / 8;

struct FreeBlock {
  FreeBlock* next;
};

struct SizeClass {
  std::mutex mutex;
  FreeBlock* free = nullptr;
  char* cursor = nullptr;
  char* end = nullptr;
  std::size_t chunks = 0;
};

SizeClass* classes() {
  // Never destroyed: elements may be freed by static destructors after ours would run.
  static SizeClass* c = new SizeClass[kClasses];
  return c;
}

}  // namespace

void* KMDataElementPool::allocate(std::size_t size) {
  if (size == 0) size = 8;
  if (size > kLargest) return ::operator new(size);
  const std::size_t k = (size + 7) / 8 - 1;
  const std::size_t block = (k + 1) * 8;
  SizeClass& c = classes()[k];
  std::lock_guard<std::mutex> lock(c.mutex);
  if (c.free) {
    FreeBlock* b = c.free;
    c.free = b->next;
    return b;
  }
  if (!c.cursor || c.cursor + block > c.end) {
    char* chunk = static_cast<char*>(std::malloc(kChunkBytes));
    if (!chunk) throw std::bad_alloc();
    c.cursor = chunk;
    c.end = chunk + kChunkBytes;
    ++c.chunks;
  }
  void* p = c.cursor;
  c.cursor += block;
  return p;
}

void KMDataElementPool::release(void* p, std::size_t size) noexcept {
  if (!p) return;
  if (size == 0) size = 8;
  if (size > kLargest) {
    ::operator delete(p);
    return;
  }
  SizeClass& c = classes()[(size + 7) / 8 - 1];
  std::lock_guard<std::mutex> lock(c.mutex);
  FreeBlock* b = static_cast<FreeBlock*>(p);
  b->next = c.free;
  c.free = b;
}

std::size_t KMDataElementPool::reserved_bytes() {
  std::size_t total = 0;
  for (std::size_t k = 0; k < kClasses; ++k) {
    std::lock_guard<std::mutex> lock(classes()[k].mutex);
    total += classes()[k].chunks * kChunkBytes;
  }
  return total;
}
