#pragma once

#include "Console.h"

namespace kvMsh {

/// Reports of the element numerics. Every text goes to the application console as one line,
/// errors with the prefix "Error: " and warnings with "Warning: "; nothing is thrown.
class Msg {
 public:
  static void Error(const char* format, ...) KV_PRINTF_FORMAT(1, 2);
  static void Warning(const char* format, ...) KV_PRINTF_FORMAT(1, 2);
  static void Info(const char* format, ...) KV_PRINTF_FORMAT(1, 2);
  /// To the console's log level.
  static void Debug(const char* format, ...) KV_PRINTF_FORMAT(1, 2);
};

}  // namespace kvMsh
