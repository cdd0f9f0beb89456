#pragma once

#include <pthread.h>
#include <semaphore.h>

#include <atomic>
#include <mutex>

/// Base of the thread-trace loggers: the one writer thread of the process that empties the
/// trace collection into its sink. Only one logger exists per process.
class TraceLoggerBase {
 public:
  virtual ~TraceLoggerBase() = default;

  /// Whether no writer thread of this process empties the trace collection: none could be
  /// started, or the process is a child forked from the one whose thread it is.
  static bool writerMissing();

 protected:
  /// The type of the last trace a stopping writer writes ("end of trace"); printed as a
  /// normal trace.
  static constexpr int kEndOfTrace = 2;

  static TraceLoggerBase* ourSingleton;
  static std::mutex ourSingletonMutex;
  static sem_t ourStarted;
  static pthread_t* ourWriterThread;
  static std::atomic<int> ourStop;
  /// The process whose writer thread runs (0: none started yet, or stopped); set when it
  /// could not be started.
  static std::atomic<int> ourWriterProcess;
  static std::atomic<bool> ourWriterFailed;

  /// Starts the writer thread on `body` and waits until it runs.
  static void startWriter(void* (*body)(void*));
  /// Sets the stop flag, queues "end of trace", waits for the writer (which drains every
  /// waiting trace first) and forgets it.
  static void stopWriter(const char* who);
};
