/*
 * Lets a test look for a console warning by part of its text: the recorder registers with the
 * console singleton for its own lifetime and keeps what arrives.
 */
#pragma once

#include <Console.h>

#include <string>
#include <vector>

// Collects the console's warnings while a test runs.
class WarningRecorder : public Viraz::MsgConsoleObserver {
 public:
  WarningRecorder() { Viraz::MsgConsoleSingleton::Instance().connect_observer(this); }
  ~WarningRecorder() override { Viraz::MsgConsoleSingleton::Instance().disconnect_observer(this); }
  // A copy would never have been connected, yet its destructor would call disconnect_observer.
  WarningRecorder(const WarningRecorder&) = delete;
  WarningRecorder& operator=(const WarningRecorder&) = delete;

  void Warning(const char* text) override { warnings.emplace_back(text); }
  void Message(const char*) override {}
  void Error(const char*) override {}
  const char* Name() override { return "WarningRecorder"; }

  bool saw(const std::string& part) const {
    for (const std::string& w : warnings)
      if (w.find(part) != std::string::npos) return true;
    return false;
  }

  std::vector<std::string> warnings;
};
