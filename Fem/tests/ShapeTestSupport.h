#pragma once

// What the FemModel tests of shape features share: the application core started once per
// test process in folders of its own, the geometry classes registered, and a recorder of
// console texts.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Console.h"

namespace shapetest {

/// The test program's scratch folder followed by `name`, emptied and created.
std::string freshFolder(const std::string& name);

/// Starts the application core and the units hub once in this process and registers the
/// shape classes.
void ensureApplication();

/// Records the console's texts while it lives.
class ConsoleCapture : public Viraz::MsgConsoleObserver {
 public:
  ConsoleCapture();
  ~ConsoleCapture() override;
  void Warning(const char* text) override { warnings.emplace_back(text); }
  void Message(const char* text) override { messages.emplace_back(text); }
  void Error(const char* text) override { errors.emplace_back(text); }
  void Log(const char* text) override { logs.emplace_back(text); }
  const char* Name() override { return "ShapeTestCapture"; }

  bool anyErrorContains(const std::string& part) const;

  std::vector<std::string> warnings, messages, errors, logs;
};

/// A fixture with a running application and no open project before and after each test.
class AppTest : public testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
};

}  // namespace shapetest
