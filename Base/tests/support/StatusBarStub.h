#pragma once

// Stands in for the GUI's status bar in tests: a console observer named "StatusBar" that keeps
// the log texts it receives (the debug scenes of Viraz::Creator3D go there), connected while it
// lives.

#include <string>
#include <vector>

#include "Console.h"

namespace ConsoleTest {

class StatusBarStub : public Viraz::MsgConsoleObserver {
 public:
  StatusBarStub() { Viraz::MsgConsoleSingleton::Instance().connect_observer(this); }
  ~StatusBarStub() override { Viraz::MsgConsoleSingleton::Instance().disconnect_observer(this); }
  StatusBarStub(const StatusBarStub&) = delete;
  StatusBarStub& operator=(const StatusBarStub&) = delete;
  void Warning(const char*) override {}
  void Message(const char*) override {}
  void Error(const char*) override {}
  void Log(const char* text) override { logs.emplace_back(text); }
  const char* Name() override { return "StatusBar"; }
  std::vector<std::string> logs;
};

}  // namespace ConsoleTest
