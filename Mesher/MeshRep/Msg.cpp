/*
 * Sends printf-style reports to the application console. The four variadic methods differ only in
 * the level they pass on; report does the formatting and picks the console call with its prefix.
 */
#include "Msg.h"

#include <cstdarg>
#include <cstdio>

namespace kvMsh {

namespace {

// Selects the console method and the prefix inside report.
enum class Level { Error, Warning, Info, Debug };

// Formats the text as the console does (whole) and hands "<prefix><text>\n" to the console at
// the given level.
void report(Level level, const char* format, va_list args) {
  const Viraz::FormattedText formatted(format, args);
  const char* text = formatted.text();
  Viraz::MsgConsoleSingleton& console = Viraz::MsgConsoleSingleton::Instance();
  switch (level) {
    case Level::Error:
      // The finished text goes in as an argument of "%s", so a percent sign in it is not taken as
      // a format again.
      console.Error("Error: %s\n", text);
      break;
    case Level::Warning:
      console.Warning("Warning: %s\n", text);
      break;
    case Level::Info:
      console.Message("%s\n", text);
      break;
    case Level::Debug:
      console.Log("%s\n", text);
      break;
  }
}

}  // namespace

// Msg::Error("Singular matrix 3x3") prints "Error: Singular matrix 3x3" and a line end. Each
// va_start needs its va_end in the same function, so report only uses the list and leaves ending
// it to the caller.
void Msg::Error(const char* format, ...) {
  va_list args;
  va_start(args, format);
  report(Level::Error, format, args);
  va_end(args);
}

void Msg::Warning(const char* format, ...) {
  va_list args;
  va_start(args, format);
  report(Level::Warning, format, args);
  va_end(args);
}

void Msg::Info(const char* format, ...) {
  va_list args;
  va_start(args, format);
  report(Level::Info, format, args);
  va_end(args);
}

void Msg::Debug(const char* format, ...) {
  va_list args;
  va_start(args, format);
  report(Level::Debug, format, args);
  va_end(args);
}

}  // namespace kvMsh
