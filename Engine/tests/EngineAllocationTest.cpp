// The C entry points when memory runs out while a request is handled: the caller (a C program,
// where an exception unwinding into it ends the process) gets a result code and a last error.
//
// The test program's global operator new is replaced by one that can be capped: a request
// beyond the cap fails with std::bad_alloc, so that a request too large for the memory shows
// without taking it. Uncapped, it is plain malloc.

#include <cstdlib>
#include <new>
#include <string>

#include <gtest/gtest.h>

#include "EngineTestSupport.h"
#include "KvEngine.h"

namespace {

thread_local std::size_t sAllocationCap = 0;  // 0: no cap

class AllocationCap {
 public:
  explicit AllocationCap(std::size_t cap) { sAllocationCap = cap; }
  ~AllocationCap() { sAllocationCap = 0; }
  AllocationCap(const AllocationCap&) = delete;
  AllocationCap& operator=(const AllocationCap&) = delete;
};

}  // namespace

void* operator new(std::size_t size) {
  if (sAllocationCap != 0 && size > sAllocationCap) throw std::bad_alloc();
  if (void* memory = std::malloc(size == 0 ? 1 : size)) return memory;
  throw std::bad_alloc();
}

// Kept out of line: inlined beside the replaced operator new, GCC takes its free() for a
// mismatched release.
__attribute__((noinline)) void operator delete(void* memory) noexcept { std::free(memory); }
__attribute__((noinline)) void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
void* operator new[](std::size_t size) { return operator new(size); }
__attribute__((noinline)) void operator delete[](void* memory) noexcept { operator delete(memory); }
__attribute__((noinline)) void operator delete[](void* memory, std::size_t) noexcept {
  operator delete(memory);
}

// A request text larger than the memory left, through either entry point: result 6, no reply, the reason in the last
// error; the engine answers the next request as before.
TEST(EngineAllocation, ARequestTooLargeForTheMemoryIsAFailureInsideTheEngine) {
  enginetest::ensureEngine();
  const std::string huge = "{\"pad\":\"" + std::string(4 << 20, 'a') + "\"}";
  const struct {
    const char* method;
    bool core;
    const char* lastError;
  } cases[] = {
      {"engine.ping", false, "KvEngine_dispatch: out of memory"},
      {"engine.ping", true, "KvEngine_dispatch_core: out of memory"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.method) + (c.core ? " (core)" : ""));
    char* out = reinterpret_cast<char*>(&sAllocationCap);  // not left as it was
    int rc = -1;
    {
      const AllocationCap cap(1 << 20);
      EXPECT_NO_THROW(rc = c.core ? KvEngine_dispatch_core(c.method, huge.c_str(), &out)
                                  : KvEngine_dispatch(c.method, huge.c_str(), &out));
    }
    EXPECT_EQ(rc, 6);
    EXPECT_EQ(out, nullptr);
    EXPECT_STREQ(KvEngine_last_error(), c.lastError);
    const enginetest::Call next = enginetest::call("engine.ping", "{}");
    EXPECT_EQ(next.rc, 0) << next.text;
    EXPECT_TRUE(next.reply.value("pong").toBool()) << next.text;
  }
}
