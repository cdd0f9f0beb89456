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

namespace {
int answerNothing(const char*, char** out) {
  (void)out;
  return 4;
}
}  // namespace

// The entry points outside the request path: a name or usage text too large to copy into the
// method table is result 6 and leaves the table as it was; a type name too large to look up is
// "not registered"; a diagnosis without room for its snapshot is an empty text. None of them
// lets the exception into the C caller.
TEST(EngineAllocation, TheOtherEntryPointsFailInsideTheEngineWhenMemoryRunsOut) {
  enginetest::ensureEngine();
  const std::string hugeName = "test." + std::string(2 << 20, 'n');
  const std::string hugeUsage(2 << 20, 'u');
  const struct {
    const char* name;
    const char* usage;
  } cases[] = {{hugeName.c_str(), "u"}, {"test.hugeUsage", hugeUsage.c_str()}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name).substr(0, 16));
    int rc = -1;
    {
      const AllocationCap cap(1 << 20);
      EXPECT_NO_THROW(rc = KvEngine_register_method(c.name, 1, c.usage, answerNothing));
    }
    EXPECT_EQ(rc, 6);
    const std::string lastError = KvEngine_last_error();
    EXPECT_TRUE(lastError == "KvEngine_register_method: out of memory") << lastError.substr(0, 80);
    EXPECT_EQ(enginetest::call(c.name, "{}").rc, 5) << "registered after all";
  }
  EXPECT_EQ(KvEngine_register_method("test.hugeUsage", 1, "u", answerNothing), 0);
  EXPECT_EQ(enginetest::call("test.hugeUsage", "{}").rc, 4);
  // Registered again, a method that has no room for its new usage keeps what it had: still
  // read-only, it still runs while the engine is busy.
  {
    const AllocationCap cap(1 << 20);
    EXPECT_EQ(KvEngine_register_method("test.hugeUsage", 0, hugeUsage.c_str(), answerNothing), 6);
  }
  KvEngine_set_busy(1);
  const int whileBusy = enginetest::call("test.hugeUsage", "{}").rc;
  KvEngine_set_busy(0);
  EXPECT_EQ(whileBusy, 4) << "the failed registration made the method one that changes the model";

  int registered = -1;
  {
    const AllocationCap cap(1 << 20);
    EXPECT_NO_THROW(registered = KvEngine_type_registered(hugeName.c_str()));
  }
  EXPECT_EQ(registered, 0);

  const char* text = nullptr;
  {
    const AllocationCap cap(8);
    EXPECT_NO_THROW(text = KvEngine_diagnose());
  }
  ASSERT_NE(text, nullptr);
  EXPECT_STREQ(text, "");
  EXPECT_NE(std::string(KvEngine_diagnose()).find("\"engine\":\"3.4\""), std::string::npos);
}
