// The engine's saves and opens where the kernel gets in the way: a process that can make no
// thread and no process (a process limit reached), and a thread whose calls a signal handler
// without SA_RESTART keeps interrupting.

#include <gtest/gtest.h>

#include <string>

#include "EngineTestSupport.h"
#include "SystemCallTrouble.h"

using enginetest::call;

namespace {

/// A project of 40 widgets saved as `path`, closed and opened again: the object list read back,
/// or the step that failed with its reply.
std::string saveAndReopen(const std::string& path, const std::string& name) {
  enginetest::closeAll();
  const std::string doc = "{\"doc\":\"" + name + "\"";
  if (call("doc.new", ("{\"name\":\"" + name + "\",\"type\":\"enginetest::FemProject\"}").c_str()).rc != 0)
    return "doc.new failed";
  for (int i = 0; i < 40; ++i) {
    const enginetest::Call added = call("obj.add", (doc + ",\"type\":\"enginetest::Widget\",\"name\":\"W" +
                                                    std::to_string(i) + "\"}").c_str());
    if (added.rc != 0) return "obj.add: " + added.text;
    const enginetest::Call set = call("obj.set", (doc + ",\"name\":\"W" + std::to_string(i) +
                                                  "\",\"prop\":\"Note\",\"value\":\"" + std::string(2000, 'n') +
                                                  std::to_string(i) + "\"}").c_str());
    if (set.rc != 0) return "obj.set: " + set.text;
  }
  const enginetest::Call saved = call("doc.save", (doc + ",\"path\":\"" + path + "\"}").c_str());
  if (saved.rc != 0) return "doc.save: " + saved.text;
  enginetest::closeAll();
  const enginetest::Call opened = call("doc.open", ("{\"path\":\"" + path + "\"}").c_str());
  if (opened.rc != 0) return "doc.open: " + opened.text;
  const enginetest::Call listed = call("obj.list");
  const enginetest::Call note = call("obj.get", "{\"name\":\"W39\",\"prop\":\"Note\"}");
  enginetest::closeAll();
  return listed.text + "\n" + note.text;
}

}  // namespace

TEST(EngineUnderSystemTrouble, SaveAndOpenAsInQuiet) {
  enginetest::ensureEngine();
  const std::string folder = enginetest::freshFolder("system trouble");
  const std::string quiet = saveAndReopen(folder + "/quiet.kvdb", "Quiet");
  ASSERT_NE(quiet.find("W39"), std::string::npos) << quiet;
  {
    trouble::SignalStorm storm;
    const long before = trouble::SignalStorm::delivered();
    const std::string stormy = saveAndReopen(folder + "/storm.kvdb", "Quiet");
    EXPECT_EQ(stormy, quiet);
    EXPECT_GT(trouble::SignalStorm::delivered(), before);
  }
  const trouble::ChildEnd end = trouble::runRefusingNewTasks(true, [&] {
    const std::string limited = saveAndReopen(folder + "/limited.kvdb", "Quiet");
    if (limited != quiet) {
      std::fprintf(stderr, "%s\n", limited.c_str());
      return 1;
    }
    return 0;
  });
  EXPECT_TRUE(end.exited && end.code == 0) << end.describe();
}
