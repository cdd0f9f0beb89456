#include "AppVerify.h"

#include <cstdlib>
#include <mutex>
#include <utility>

namespace
{
struct Hooks
{
  std::mutex mutex;
  VerificationHooks::LogHook log;
  VerificationHooks::DisplayHook display;
};

Hooks& hooks()
{
  static Hooks theHooks;
  return theHooks;
}

VerificationProperty textProperty(const char* name, const char* text)
{
  VerificationProperty property;
  property.name = name;
  property.isText = true;
  property.text = text != nullptr ? text : "";
  return property;
}
} // namespace

namespace VerificationHooks
{
void setLogHook(LogHook hook)
{
  std::lock_guard<std::mutex> lock(hooks().mutex);
  hooks().log = std::move(hook);
}

void setDisplayHook(DisplayHook hook)
{
  std::lock_guard<std::mutex> lock(hooks().mutex);
  hooks().display = std::move(hook);
}
} // namespace VerificationHooks

void LogVerificationErrorProc(const char* expression, const char* file, unsigned int line,
                              const char* message)
{
  try
  {
    // Copies of the hooks, so that a hook may report a verification of its own (or replace a
    // hook) without deadlocking on the lock.
    VerificationHooks::LogHook logHook;
    VerificationHooks::DisplayHook displayHook;
    {
      std::lock_guard<std::mutex> lock(hooks().mutex);
      logHook = hooks().log;
      displayHook = hooks().display;
    }

    if (logHook)
    {
      VerificationReport report;
      report.action = "Internal KORVAN Error";
      report.component = "app";
      report.key = "94B15D95-4EBC-4ccd-9045-2F89D91CD5A7";
      if (message != nullptr)
      {
        report.properties.push_back(textProperty("Message", message));
      }
      else
      {
        report.properties.push_back(textProperty("Verify", expression));
        report.properties.push_back(textProperty("File", file));
        VerificationProperty lineProperty;
        lineProperty.name = "Line";
        lineProperty.isText = false;
        lineProperty.number = line;
        report.properties.push_back(lineProperty);
      }
      try
      {
        logHook(report);
      }
      catch (...)
      {
        // The report is lost, the caller goes on: a soft check never fails towards it.
      }
    }

    if (std::getenv("ROVEROV_SHOW_VERIFY") != nullptr && displayHook)
    {
      std::string text;
      if (message != nullptr)
      {
        text = message;
      }
      else
      {
        text = "Internal ";
        text += "KORVAN";
        text += " Error: Verification Failed\n\nVerify(";
        text += expression != nullptr ? expression : "";
        text += ")\n   File: ";
        text += file != nullptr ? file : "";
        text += "\n   Line: ";
        text += std::to_string(line);
      }
      displayHook("KORVAN", text);
    }
  }
  catch (...)
  {
    // Out of memory while building the report, or a display hook that threw: drop the report.
  }
}
