#pragma once

#include <semaphore.h>

#include <atomic>
#include <mutex>

#include "CSafeRemoval.h"
#include "LocalTraceInfo.h"

class TraceLoggerBase;

/// The process-wide trace collection: any thread hands a message to add_trace, which keeps it
/// in a ring of 512 slots (blocking while the ring is full); one writer thread empties the
/// ring into the sink that the environment variable KORVAN_trace chooses once per process:
/// unset or "local" the standard error stream, "file" (or "file:<path>") a file
/// (/tmp/tracetest.log without a path), any other name the logger of the library
/// "lib<name>TraceCollector.so". A sink that cannot be had falls back to the standard error
/// stream with a warning. Traces still waiting at process exit are written out. Where no writer
/// thread of the process empties the ring (none could be started, or in a child forked from the
/// process that started it), each trace goes to the standard error stream at once.
class LocalTraceCollection : public CSafeRemoval {
 public:
  static constexpr int kRingSize = 512;
  static constexpr int kMaxText = 1019;

  static LocalTraceCollection* singleton_instance();

  /// Stores one trace (its first 1019 characters; a longer one ends in "...") with the calling
  /// thread and a running number; returns the number of free slots left.
  int add_trace(int traceType, const char* text);
  /// Waits for a stored trace, copies the oldest into `info`, frees its slot and returns the
  /// number of traces left.
  int retrieve_trace(LocalTraceInfo& info);
  long get_buffer_length() const;
  unsigned long get_increment_at_lock(unsigned long& counter);

  ~LocalTraceCollection() override;

 private:
  LocalTraceCollection();
  static TraceLoggerBase* chooseLogger();

  LocalTraceInfo myRing[kRingSize];
  sem_t myFreeSlots;
  sem_t myFullSlots;
  mutable std::mutex myMutex;
  unsigned long myTraceCount = 0;
  long myInsertIndex = -1;
  long myRetrieveIndex = -1;

  static std::atomic<LocalTraceCollection*> ourSingleton;
  static std::mutex ourSingletonMutex;
  static TraceLoggerBase* ourThreadTrace;
};
