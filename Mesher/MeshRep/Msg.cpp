#include "Msg.h"

#include <cstdarg>
#include <cstdio>

namespace kvMsh {

namespace {

// Formats into a fixed buffer (long texts are cut) and hands "<prefix><text>\n" to `deliver`.
template <typename Deliver>
void report(const char* prefix, const char* format, va_list args, Deliver deliver) {
  char text[Viraz::MsgConsoleSingleton::BufferSize];
  std::vsnprintf(text, sizeof(text), format, args);
  deliver("%s%s\n", prefix, text);
}

}  // namespace

void Msg::Error(const char* format, ...) {
  va_list args;
  va_start(args, format);
  report("Error: ", format, args, [](const char* f, const char* p, const char* t) {
    Viraz::MsgConsoleSingleton::Instance().Error(f, p, t);
  });
  va_end(args);
}

void Msg::Warning(const char* format, ...) {
  va_list args;
  va_start(args, format);
  report("Warning: ", format, args, [](const char* f, const char* p, const char* t) {
    Viraz::MsgConsoleSingleton::Instance().Warning(f, p, t);
  });
  va_end(args);
}

void Msg::Info(const char* format, ...) {
  va_list args;
  va_start(args, format);
  report("", format, args, [](const char* f, const char* p, const char* t) {
    Viraz::MsgConsoleSingleton::Instance().Message(f, p, t);
  });
  va_end(args);
}

}  // namespace kvMsh
