/*
 * Builds the closing line of a stopped run from the exception's text, or from its type name when
 * that text is blank.
 */
#include "RunStopMessage.h"

#include <cxxabi.h>

#include <cctype>
#include <cstdlib>
#include <memory>

std::string exceptionKindName(const std::type_info& type) {
  int status = 0;
  // __cxa_demangle allocates its result with malloc, hence std::free as the deleter.
  std::unique_ptr<char, void (*)(void*)> readable(
      abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
  return status == 0 && readable ? std::string(readable.get()) : std::string(type.name());
}

std::string runStoppedMessage(const std::string& kind, const char* text) {
  // Null becomes empty and so counts as blank, like " \n".
  const std::string reason = text ? text : "";
  bool blank = true;
  for (const unsigned char c : reason)
    if (!std::isspace(c)) {
      blank = false;
      break;
    }
  if (!blank) return "The run was stopped: " + reason;
  if (kind.empty()) return "The run was stopped by an exception that gave no reason.";
  return "The run was stopped by an exception " + kind + " that gave no reason.";
}
