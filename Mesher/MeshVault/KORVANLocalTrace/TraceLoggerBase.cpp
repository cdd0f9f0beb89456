#include "TraceLoggerBase.h"

#include <cstdio>
#include <cstring>

#include "LocalTraceCollection.h"

TraceLoggerBase* TraceLoggerBase::ourSingleton = nullptr;
std::mutex TraceLoggerBase::ourSingletonMutex;
sem_t TraceLoggerBase::ourStarted;
pthread_t* TraceLoggerBase::ourWriterThread = nullptr;
std::atomic<int> TraceLoggerBase::ourStop{0};

void TraceLoggerBase::startWriter(void* (*body)(void*)) {
  ourWriterThread = nullptr;
  ourStop = 0;
  sem_init(&ourStarted, 0, 0);
  pthread_t thread;
  if (pthread_create(&thread, nullptr, body, nullptr) != 0) {
    std::fprintf(stderr, "-=*Error: cannot start the trace writer\n");
    return;
  }
  while (sem_wait(&ourStarted) != 0) {
  }
}

void TraceLoggerBase::stopWriter(const char* who) {
  if (!ourWriterThread) return;
  ourStop = 1;
  LocalTraceCollection::singleton_instance()->add_trace(kEndOfTrace, "end of trace\n");
  if (pthread_equal(*ourWriterThread, pthread_self())) return;  // stopping from the writer itself
  const int rc = pthread_join(*ourWriterThread, nullptr);
  if (rc != 0) std::fprintf(stderr, "-=*Error: at close %s : %d\n", who, rc);
  delete ourWriterThread;
  ourWriterThread = nullptr;
  ourStop = 0;
}
