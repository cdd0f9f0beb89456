/*
 * Passes traces from the calling threads to one writer thread through a fixed ring guarded by two
 * semaphores and a mutex. A caller takes a free slot, fills it and raises the full count; the
 * writer takes a full slot, copies it out and raises the free count. The singleton is published
 * before its logger is chosen, and it is cleared only after that logger has stopped, because the
 * writer and the stopping code both reach the ring through singleton_instance.
 */
#include "LocalTraceCollection.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "CCommonDestructor.h"
#include "TraceLoggerBase.h"
#include "TraceLoggerFile.h"
#include "TraceLoggerLocal.h"

std::atomic<LocalTraceCollection*> LocalTraceCollection::ourSingleton{nullptr};
std::mutex LocalTraceCollection::ourSingletonMutex;
TraceLoggerBase* LocalTraceCollection::ourThreadTrace = nullptr;

namespace {
[[noreturn]] void abortInit(int code, int line) {
  std::fflush(stdout);
  std::fprintf(stderr, "- ABORT %s [%d] : ", __FILE__, line);
  std::fprintf(stderr, "ABORT return code= %d\n", code);
  std::exit(code);
}
}  // namespace

LocalTraceCollection::LocalTraceCollection() {
  std::memset(myRing, 0, sizeof(myRing));
  for (LocalTraceInfo& slot : myRing) {
    // The last five bytes are set once and never overwritten, since add_trace copies at most 1019
    // bytes (indices 0 to 1018). strncpy pads a shorter text with NULs, so it ends there; a text
    // of 1019 characters or more runs on into "...", the line feed and the NUL.
    slot.trace[1019] = '.';
    slot.trace[1020] = '.';
    slot.trace[1021] = '.';
    slot.trace[1022] = '\n';
    slot.trace[1023] = '\0';
  }
  // The free count starts at 512 and the full count at 0. Callers therefore block after 512 unread
  // traces, and the writer blocks until the first one arrives.
  if (sem_init(&myFreeSlots, 0, kRingSize) != 0) abortInit(errno, __LINE__);
  if (sem_init(&myFullSlots, 0, 0) != 0) abortInit(errno, __LINE__);
}

LocalTraceCollection::~LocalTraceCollection() {
  std::lock_guard<std::mutex> lock(ourSingletonMutex);
  if (ourSingleton.load() != this) return;
  // ourSingleton must still be set here: stopping the logger queues a last trace through
  // singleton_instance, which would otherwise try to lock the mutex already held above. The
  // semaphores go only after the writer has finished with them.
  delete ourThreadTrace;  // stops the writer after it has written every waiting trace
  ourThreadTrace = nullptr;
  sem_destroy(&myFreeSlots);
  sem_destroy(&myFullSlots);
  ourSingleton = nullptr;
}

LocalTraceCollection* LocalTraceCollection::singleton_instance() {
  // The acquire load pairs with the release store below, so a thread that sees the pointer also
  // sees the constructed ring. The second look under the mutex keeps two first callers from
  // building two collections.
  if (LocalTraceCollection* c = ourSingleton.load(std::memory_order_acquire)) return c;
  std::lock_guard<std::mutex> lock(ourSingletonMutex);
  if (LocalTraceCollection* c = ourSingleton.load()) return c;
  LocalTraceCollection* c = new LocalTraceCollection();
  CSafeRemoval::add_object(c);
  // From here on other threads may add traces although no logger is chosen yet; these wait in the
  // ring until the writer starts.
  ourSingleton.store(c, std::memory_order_release);
  ourThreadTrace = chooseLogger();
  // Written out and stopped at process exit.
  CCommonDestructor::add_destructor(*new DESTRUCTOR_OF<LocalTraceCollection>(c));
  return c;
}

TraceLoggerBase* LocalTraceCollection::chooseLogger() {
  const char* env = std::getenv("KORVAN_trace");
  const std::string value = env ? env : "";
  if (value.empty() || value == "local") return TraceLoggerLocal::singleton_instance();
  if (value.compare(0, 4, "file") == 0) {
    // Skips "file" and the character after it: "file:/tmp/a.log" gives "/tmp/a.log", and plain
    // "file" gives the default path.
    const std::string name = value.size() < 5 ? std::string("/tmp/tracetest.log") : value.substr(5);
    if (TraceLoggerBase* logger = TraceLoggerFile::singleton_instance(name.c_str())) return logger;
    std::fprintf(stderr, "-=*Warning: traces go to the standard error stream\n");
    return TraceLoggerLocal::singleton_instance();
  }
  const std::string library = "lib" + value + "TraceCollector.so";
  if (value.find('/') != std::string::npos || value.find("..") != std::string::npos) {
    std::fprintf(stderr, "library: %s refused: KORVAN_trace names a path\n", library.c_str());
    return TraceLoggerLocal::singleton_instance();
  }
  // The handle is never closed, because the logger's code lives in the library. A value of "My"
  // loads "libMyTraceCollector.so".
  void* handle = ::dlopen(library.c_str(), RTLD_LAZY);
  if (!handle) {
    std::fprintf(stderr, "library: %s not found !\n", library.c_str());
    return TraceLoggerLocal::singleton_instance();
  }
  typedef TraceLoggerBase* (*FactoryFunction)();
  FactoryFunction factory = reinterpret_cast<FactoryFunction>(::dlsym(handle, "SingletonInstance"));
  if (!factory) {
    std::fprintf(stderr, "-=*Error: cannot resolve symbol\n");
    const char* err = ::dlerror();
    std::fprintf(stderr, "dlerror: %s\n", err ? err : "");
    return TraceLoggerLocal::singleton_instance();
  }
  return factory();
}

int LocalTraceCollection::add_trace(int traceType, const char* text) {
  // Numbered before the slot is taken and under a separate lock, so with several threads the
  // numbers may not follow the order of the ring.
  const unsigned long position = get_increment_at_lock(myTraceCount);
  if (TraceLoggerBase::writerMissing()) {
    // Nothing would empty the ring: the trace goes to the standard error stream at once, as
    // the writer of that stream writes it.
    LocalTraceInfo slot;
    std::strncpy(slot.trace, text ? text : "", kMaxText);
    std::memcpy(slot.trace + kMaxText, "...\n", 5);
    const unsigned long thread = (unsigned long)pthread_self();
    std::fflush(stdout);
    if (traceType == 1) {
      std::fprintf(stderr, "INTERRUPTION from thread %lu : %s", thread, slot.trace);
      std::fflush(stderr);
      ::_exit(1);
    }
    std::fprintf(stderr, "Thread %lu %s", thread, slot.trace);
    std::fflush(stderr);
    return kRingSize;
  }
  // A signal taken while the ring is full cuts the wait short: it is only waited again.
  while (sem_wait(&myFreeSlots) != 0)
    if (errno != EINTR) std::perror("-=*Error: cannot insert");
  {
    // The slot is filled under the mutex, so slots are complete in the order of their indices.
    std::lock_guard<std::mutex> lock(myMutex);
    // Indices start at -1 and only grow; the remainder picks the slot, so trace 0 and trace 512
    // share slot 0. The wait on the free count must come before the mutex: a caller waiting while
    // holding it would keep the writer from ever freeing a slot.
    ++myInsertIndex;
    LocalTraceInfo& slot = myRing[myInsertIndex % kRingSize];
    std::strncpy(slot.trace, text ? text : "", kMaxText);
    slot.threadId = pthread_self();
    slot.traceType = traceType;
    slot.position = int(position);
  }
  sem_post(&myFullSlots);
  int free = 0;
  sem_getvalue(&myFreeSlots, &free);
  return free;
}

int LocalTraceCollection::retrieve_trace(LocalTraceInfo& info) {
  while (sem_wait(&myFullSlots) != 0) {
  }
  {
    std::lock_guard<std::mutex> lock(myMutex);
    ++myRetrieveIndex;
    info = myRing[myRetrieveIndex % kRingSize];
  }
  // Posted only after the copy is complete, since a caller may then overwrite the slot.
  sem_post(&myFreeSlots);
  int full = 0;
  sem_getvalue(&myFullSlots, &full);
  return full;
}

long LocalTraceCollection::get_buffer_length() const {
  std::lock_guard<std::mutex> lock(myMutex);
  // With three traces stored and none read this is 2 - (-1) = 3.
  return myInsertIndex - myRetrieveIndex;
}

// Takes myMutex, which is not recursive, so it must not be called with that mutex held.
unsigned long LocalTraceCollection::get_increment_at_lock(unsigned long& counter) {
  std::lock_guard<std::mutex> lock(myMutex);
  return ++counter;
}
