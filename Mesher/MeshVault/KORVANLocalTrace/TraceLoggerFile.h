#pragma once

#include <cstdio>
#include <string>

#include "TraceLoggerBase.h"

/// The logger that appends traces to a file. The file is opened without following a symbolic
/// link and made readable by its owner only.
class TraceLoggerFile : public TraceLoggerBase {
 public:
  /// The file logger, or null when the file cannot be opened (a warning goes to the standard
  /// error stream).
  static TraceLoggerBase* singleton_instance(const char* fileName);
  ~TraceLoggerFile() override;

  static void* Execute(void*);

 private:
  TraceLoggerFile() = default;
  static std::string ourFileName;
  static std::FILE* ourFile;
};
