#pragma once

#include <functional>
#include <string>
#include <vector>

// A soft check: code that finds an internal condition false reports it here and carries on with
// an empty or default result. expression is the failed condition, file and line the place of the
// check, message an optional explanation (null when absent). Never throws.
//
// The report becomes a message in the current message log, through the log hook below. When the
// environment variable "ROVEROV_SHOW_VERIFY" is present (any value), the report is also shown
// through the display hook.
void LogVerificationErrorProc(const char* expression, const char* file, unsigned int line,
                              const char* message);

// One property of a verification message: a text or an unsigned integer.
struct VerificationProperty
{
  std::string name;
  bool isText = true;
  std::string text;
  unsigned int number = 0;
};

// What LogVerificationErrorProc hands to the message log.
struct VerificationReport
{
  std::string action;    // "Internal KORVAN Error"
  std::string component; // "app"
  std::string key;       // the fixed key of verification messages
  // Either the single text property "Message", or "Verify", "File" and "Line", in that order.
  std::vector<VerificationProperty> properties;
};

// The message log fills these at start-up; kvApp itself has neither a message log nor a GUI.
//
// The log hook creates a message with the report's action, component and key in the current log
// (inside its open step, when there is one; not finalized) and adds the properties in order.
// Without a current log, or when the log makes no message, it does nothing. With no log hook
// installed a report is dropped.
//
// The display hook shows the caption and text in a message box. With no display hook installed
// nothing is shown.
//
// Pass an empty function to remove a hook. Exceptions leaving a hook are swallowed.
namespace VerificationHooks
{
using LogHook = std::function<void(const VerificationReport&)>;
using DisplayHook = std::function<void(const std::string& caption, const std::string& text)>;

void setLogHook(LogHook hook);
void setDisplayHook(DisplayHook hook);
} // namespace VerificationHooks
