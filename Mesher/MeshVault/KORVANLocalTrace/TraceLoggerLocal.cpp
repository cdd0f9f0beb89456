/*
 * Prints each trace from the ring to the standard error stream on the writer thread. The thread
 * body is static and works through the collection, so it can run before the logger object exists.
 */
#include "TraceLoggerLocal.h"

#include <unistd.h>

#include <cstdio>

#include "LocalTraceCollection.h"

TraceLoggerBase* TraceLoggerLocal::singleton_instance() {
  std::lock_guard<std::mutex> lock(ourSingletonMutex);
  if (!ourSingleton) {
    startWriter(&TraceLoggerLocal::Execute);
    ourSingleton = new TraceLoggerLocal();
  }
  return ourSingleton;
}

TraceLoggerLocal::~TraceLoggerLocal() {
  std::lock_guard<std::mutex> lock(ourSingletonMutex);
  if (ourSingleton != this) return;
  stopWriter("TraceLoggerLocal");
  ourSingleton = nullptr;
}

void* TraceLoggerLocal::Execute(void*) {
  // The handle is stored before the post, so it is set when startWriter returns.
  ourWriterThread = new pthread_t(pthread_self());
  sem_post(&ourStarted);
  LocalTraceCollection* collection = LocalTraceCollection::singleton_instance();
  LocalTraceInfo info;
  for (;;) {
    collection->retrieve_trace(info);
    // Flushing stdout first keeps earlier normal output ahead of the trace when both streams share
    // a terminal.
    std::fflush(stdout);
    if (info.traceType == 1) {
      std::fprintf(stderr, "INTERRUPTION from thread %lu : %s", (unsigned long)info.threadId,
                   info.trace);
      std::fflush(stderr);
      ::_exit(1);
    }
    std::fprintf(stderr, "Thread %lu %s", (unsigned long)info.threadId, info.trace);
    std::fflush(stderr);
    // Both conditions are needed, so a trace that merely carries this type does not end the loop.
    if (info.traceType == kEndOfTrace && ourStop) break;
  }
  return nullptr;
}
