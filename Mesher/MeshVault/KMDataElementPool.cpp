#include "KMDataElementPool.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <new>
#include <unordered_map>

namespace {

constexpr unsigned kChunkShift = 18;
constexpr std::size_t kChunkBytes = std::size_t(1) << kChunkShift;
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

// ---- Side slots of pooled blocks ----
//
// Every chunk has a record: its address, its block size and, per side kind, a table of pages of
// kPageSlots slots made on first use. Chunks are found from an address through a two-level
// table over the address space in chunk-sized cells; a chunk (not aligned) covers parts of at
// most two cells and a cell meets at most two chunks. Records, tables and pages are never freed
// (like the chunks), so readers need no lock: they are published with release stores.

constexpr std::size_t kPageSlots = 64;

struct ChunkInfo {
  const char* base;
  std::uint32_t block;
  std::uint32_t pages;
  std::atomic<std::atomic<char*>*> tables[KMDataElementPool::kSideKinds];
};

constexpr unsigned kAddressBits = 47;
constexpr unsigned kLeafBits = 10;
constexpr unsigned kTopBits = kAddressBits - kChunkShift - kLeafBits;

struct Cell {
  std::atomic<ChunkInfo*> chunk[2];
};
struct Leaf {
  Cell cells[std::size_t(1) << kLeafBits];
};

// Zero-filled until chunks are registered: only the touched pages of it are ever resident.
std::atomic<Leaf*> gTop[std::size_t(1) << kTopBits];

std::mutex& registryMutex() {
  static std::mutex* m = new std::mutex;
  return *m;
}

std::atomic<std::size_t> gSideBytes{0};

void registerChunk(const char* base, std::size_t block) {
  const std::uintptr_t first = std::uintptr_t(base) >> kChunkShift;
  const std::uintptr_t last = (std::uintptr_t(base) + kChunkBytes - 1) >> kChunkShift;
  // Chunks beyond the table are not registered: their blocks keep keyed slots like any object
  // outside the pool (the look-up below misses them the same way).
  if (last >> (kTopBits + kLeafBits)) return;
  auto* info = new ChunkInfo{base, std::uint32_t(block), 0, {}};
  info->pages = std::uint32_t((kChunkBytes / block + kPageSlots - 1) / kPageSlots);
  std::lock_guard<std::mutex> lock(registryMutex());
  for (std::uintptr_t c = first; c <= last; ++c) {
    std::atomic<Leaf*>& top = gTop[c >> kLeafBits];
    Leaf* leaf = top.load(std::memory_order_relaxed);
    if (!leaf) {
      leaf = new Leaf();
      top.store(leaf, std::memory_order_release);
    }
    Cell& cell = leaf->cells[c & ((std::uintptr_t(1) << kLeafBits) - 1)];
    // A freed chunk address cannot come back: chunks are never freed, so a slot is free here.
    if (!cell.chunk[0].load(std::memory_order_relaxed))
      cell.chunk[0].store(info, std::memory_order_release);
    else
      cell.chunk[1].store(info, std::memory_order_release);
  }
}

const ChunkInfo* chunkOf(const void* p) {
  const std::uintptr_t a = std::uintptr_t(p);
  const std::uintptr_t c = a >> kChunkShift;
  if (c >> (kTopBits + kLeafBits)) return nullptr;
  const Leaf* leaf = gTop[c >> kLeafBits].load(std::memory_order_acquire);
  if (!leaf) return nullptr;
  const Cell& cell = leaf->cells[c & ((std::uintptr_t(1) << kLeafBits) - 1)];
  for (const auto& slot : cell.chunk) {
    const ChunkInfo* info = slot.load(std::memory_order_acquire);
    if (info && a >= std::uintptr_t(info->base) && a < std::uintptr_t(info->base) + kChunkBytes)
      return info;
  }
  return nullptr;
}

// Slots of objects outside the pool, keyed by address.
struct KeyedSlots {
  std::mutex mutex;
  std::unordered_map<const void*, void*> slots[KMDataElementPool::kSideKinds];
};

KeyedSlots& keyed() {
  static KeyedSlots* k = new KeyedSlots;
  return *k;
}

std::mutex& pageMutex() {
  static std::mutex* m = new std::mutex;
  return *m;
}

char* pooledSlot(const ChunkInfo* info, const void* p, int kind, bool make) {
  const std::size_t index = std::size_t(static_cast<const char*>(p) - info->base) / info->block;
  const std::size_t page = index / kPageSlots;
  const std::size_t bytes = KMDataElementPool::side_slot_bytes(kind);
  auto& tableRef = const_cast<ChunkInfo*>(info)->tables[kind];
  std::atomic<char*>* table = tableRef.load(std::memory_order_acquire);
  char* pg = table ? table[page].load(std::memory_order_acquire) : nullptr;
  if (!pg) {
    if (!make) return nullptr;
    std::lock_guard<std::mutex> lock(pageMutex());
    table = tableRef.load(std::memory_order_relaxed);
    if (!table) {
      table = new std::atomic<char*>[info->pages]();
      gSideBytes += info->pages * sizeof(std::atomic<char*>);
      tableRef.store(table, std::memory_order_release);
    }
    pg = table[page].load(std::memory_order_relaxed);
    if (!pg) {
      pg = static_cast<char*>(std::malloc(kPageSlots * bytes));
      if (!pg) throw std::bad_alloc();
      gSideBytes += kPageSlots * bytes;
      table[page].store(pg, std::memory_order_release);
    }
  }
  return pg + (index % kPageSlots) * bytes;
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
    registerChunk(chunk, block);
    c.cursor = chunk;
    c.end = chunk + kChunkBytes;
    ++c.chunks;
  }
  void* p = c.cursor;
  c.cursor += block;
  return p;
}

void KMDataElementPool::allocate_blocks(std::size_t size, std::size_t count, std::vector<BlockRun>& runs) {
  if (count == 0) return;
  if (size > kLargest) throw std::bad_alloc();
  const std::size_t block = block_bytes(size);
  const std::size_t k = block / 8 - 1;
  const std::size_t perChunk = kChunkBytes / block;
  SizeClass& c = classes()[k];
  std::lock_guard<std::mutex> lock(c.mutex);
  // Freed blocks first, as allocate takes them (neighbours in memory join one run), so that a
  // mesh read after another was freed does not grow the pool.
  const std::size_t before = runs.size();
  std::size_t reused = 0;
  // On failure the freed blocks taken go back to the list.
  auto giveBack = [&] {
    for (std::size_t r = runs.size(); r-- > before;)
      for (std::size_t i = runs[r].count; i-- > 0;) {
        FreeBlock* f = reinterpret_cast<FreeBlock*>(runs[r].first + i * block);
        f->next = c.free;
        c.free = f;
      }
    runs.resize(before);
  };
  try {
    for (; reused < count && c.free; ++reused) {
      char* b = reinterpret_cast<char*>(c.free);
      BlockRun* last = runs.size() > before ? &runs.back() : nullptr;
      if (last && b == last->first + last->count * block) {
        ++last->count;
      } else if (last && b + block == last->first) {
        last->first = b;
        ++last->count;
      } else {
        runs.push_back({b, 1});
      }
      c.free = c.free->next;
    }
  } catch (...) {
    giveBack();
    throw;
  }
  count -= reused;
  if (count == 0) return;
  const std::size_t inCursor = c.cursor ? std::size_t(c.end - c.cursor) / block : 0;
  const std::size_t fromCursor = std::min(inCursor, count);
  const std::size_t more = count - fromCursor;
  const std::size_t newChunks = (more + perChunk - 1) / perChunk;
  // Every chunk is taken before anything changes, so that a failure leaves the pool as it was.
  std::vector<char*> fresh;
  try {
    fresh.reserve(newChunks);
    runs.reserve(runs.size() + newChunks + 1);
    for (std::size_t i = 0; i < newChunks; ++i) {
      char* chunk = static_cast<char*>(std::malloc(kChunkBytes));
      if (!chunk) throw std::bad_alloc();
      fresh.push_back(chunk);
    }
  } catch (...) {
    for (char* f : fresh) std::free(f);
    giveBack();
    throw;
  }
  if (fromCursor > 0) {
    runs.push_back({c.cursor, fromCursor});
    c.cursor += fromCursor * block;
  }
  std::size_t left = more;
  for (char* chunk : fresh) {
    registerChunk(chunk, block);
    ++c.chunks;
    const std::size_t take = std::min(left, perChunk);
    runs.push_back({chunk, take});
    left -= take;
    // The last chunk's rest serves the next requests.
    c.cursor = chunk + take * block;
    c.end = chunk + kChunkBytes;
  }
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

void* KMDataElementPool::side_slot(const void* p, int kind) {
  if (const ChunkInfo* info = chunkOf(p)) return pooledSlot(info, p, kind, true);
  KeyedSlots& k = keyed();
  std::lock_guard<std::mutex> lock(k.mutex);
  void*& slot = k.slots[kind][p];
  if (!slot) {
    slot = std::malloc(side_slot_bytes(kind));
    if (!slot) {
      k.slots[kind].erase(p);
      throw std::bad_alloc();
    }
  }
  return slot;
}

void* KMDataElementPool::side_find(const void* p, int kind) noexcept {
  if (const ChunkInfo* info = chunkOf(p)) return pooledSlot(info, p, kind, false);
  KeyedSlots& k = keyed();
  std::lock_guard<std::mutex> lock(k.mutex);
  const auto it = k.slots[kind].find(p);
  return it == k.slots[kind].end() ? nullptr : it->second;
}

void KMDataElementPool::side_release(const void* p, int kind) noexcept {
  // A pooled block's slot stays with its page: the next object there starts without it.
  if (chunkOf(p)) return;
  KeyedSlots& k = keyed();
  std::lock_guard<std::mutex> lock(k.mutex);
  const auto it = k.slots[kind].find(p);
  if (it == k.slots[kind].end()) return;
  std::free(it->second);
  k.slots[kind].erase(it);
}

std::size_t KMDataElementPool::side_reserved_bytes() { return gSideBytes.load(); }
