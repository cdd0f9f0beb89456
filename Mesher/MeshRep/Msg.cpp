#include "Msg.h"

#include <cstdarg>
#include <cstdio>
#include <memory>
#include <new>

namespace kvMsh {

namespace {

enum class Level { Error, Warning, Info, Debug };

// Formats the text whole (into a buffer of its own length where it does not fit the console's
// size, cut to that size only when no memory is left for it) and hands "<prefix><text>\n" to
// the console at the given level.
void report(Level level, const char* format, va_list args) {
  va_list again;
  va_copy(again, args);
  char stack[Viraz::MsgConsoleSingleton::BufferSize];
  const int formatted = std::vsnprintf(stack, sizeof stack, format, args);
  std::unique_ptr<char[]> whole;
  if (formatted >= 0 && static_cast<std::size_t>(formatted) >= sizeof stack) {
    const std::size_t size = static_cast<std::size_t>(formatted) + 1;
    whole.reset(new (std::nothrow) char[size]);
    if (whole) std::vsnprintf(whole.get(), size, format, again);
  }
  va_end(again);
  const char* text = whole ? whole.get() : stack;
  Viraz::MsgConsoleSingleton& console = Viraz::MsgConsoleSingleton::Instance();
  switch (level) {
    case Level::Error:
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
