#pragma once

#include "TraceLoggerBase.h"

/// The logger that writes traces to the standard error stream.
class TraceLoggerLocal : public TraceLoggerBase {
 public:
  static TraceLoggerBase* singleton_instance();
  ~TraceLoggerLocal() override;

  static void* Execute(void*);

 private:
  TraceLoggerLocal() = default;
};
