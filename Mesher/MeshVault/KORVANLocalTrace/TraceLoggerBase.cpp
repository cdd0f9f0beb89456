/*
 * Starts and stops the single writer thread for the derived loggers and records which process owns
 * it. The thread body has to store its own handle in ourWriterThread and then post ourStarted,
 * because startWriter waits for that post and stopWriter joins through the handle.
 */
#include "TraceLoggerBase.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "LocalTraceCollection.h"

TraceLoggerBase* TraceLoggerBase::ourSingleton = nullptr;
std::mutex TraceLoggerBase::ourSingletonMutex;
sem_t TraceLoggerBase::ourStarted;
pthread_t* TraceLoggerBase::ourWriterThread = nullptr;
std::atomic<int> TraceLoggerBase::ourStop{0};
std::atomic<int> TraceLoggerBase::ourWriterProcess{0};
std::atomic<bool> TraceLoggerBase::ourWriterFailed{false};

bool TraceLoggerBase::writerMissing() {
  if (ourWriterFailed.load()) return true;
  const int writer = ourWriterProcess.load();
  // Zero means not started yet, so early traces still go to the ring. A forked child inherits the
  // parent's number, which differs from its own getpid().
  return writer != 0 && writer != int(::getpid());
}

void TraceLoggerBase::startWriter(void* (*body)(void*)) {
  ourWriterThread = nullptr;
  ourStop = 0;
  sem_init(&ourStarted, 0, 0);
  pthread_t thread;
  if (pthread_create(&thread, nullptr, body, nullptr) != 0) {
    std::fprintf(stderr, "-=*Error: cannot start the trace writer: traces go to the standard error stream\n");
    ourWriterFailed = true;
    return;
  }
  while (sem_wait(&ourStarted) != 0) {
  }
  ourWriterProcess = int(::getpid());
}

void TraceLoggerBase::stopWriter(const char* who) {
  if (!ourWriterThread) return;
  // Set before the last trace is queued: a writer that read that trace with the flag still 0 would
  // wait for more, and the join would not return.
  ourStop = 1;
  LocalTraceCollection::singleton_instance()->add_trace(kEndOfTrace, "end of trace\n");
  if (pthread_equal(*ourWriterThread, pthread_self())) return;  // stopping from the writer itself
  const int rc = pthread_join(*ourWriterThread, nullptr);
  if (rc != 0) std::fprintf(stderr, "-=*Error: at close %s : %d\n", who, rc);
  delete ourWriterThread;
  ourWriterThread = nullptr;
  ourWriterProcess = 0;
  ourStop = 0;
}
