#pragma once

#include <pthread.h>

/// One trace of the trace collection.
struct LocalTraceInfo {
  char trace[1024];    ///< the message, NUL-terminated
  pthread_t threadId;  ///< the thread that wrote it
  int traceType;       ///< 0 normal, 1 interruption (anything else counts as normal)
  int position;        ///< running number of the trace in the process, from 1
};
