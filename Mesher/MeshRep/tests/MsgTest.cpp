/*
 * Sends reports of different lengths through the printf-style functions of kvMsh::Msg and checks
 * what arrives at an observer of the console singleton. The observer stores each callback as a
 * letter for the level and a copy of the text, so a single list shows level, content and order of
 * arrival.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "Console.h"
#include "Msg.h"

namespace {

using Texts = std::vector<std::pair<char, std::string>>;

class Recorder : public Viraz::MsgConsoleObserver {
 public:
  void Warning(const char* text) override { texts.emplace_back('W', text); }
  void Message(const char* text) override { texts.emplace_back('M', text); }
  void Error(const char* text) override { texts.emplace_back('E', text); }
  void Log(const char* text) override { texts.emplace_back('L', text); }
  const char* Name() override { return "MsgTestRecorder"; }
  Texts texts;
};

}  // namespace

// A report longer than the console's own buffer (a mesh file of a long path, a long list of
// element ids) comes to the console whole, at its level and with its prefix.
TEST(MeshNumericsReports, LongReportsComeWhole) {
  auto* recorder = new Recorder;
  Viraz::MsgConsoleSingleton& console = Viraz::MsgConsoleSingleton::Instance();
  console.connect_observer(recorder);
  // The first text alone is one character short of BufferSize, so the prefix and the newline push
  // it past that length. The second has 5034 characters, and the third 262146 bytes, ending in a
  // two-byte UTF-8 character that must not be cut.
  const std::string texts[] = {
      std::string(Viraz::MsgConsoleSingleton::BufferSize - 1, 'x'),
      "/study/" + std::string(5000, 'd') + "/part.msh holds no elements",
      std::string(1 << 18, 'y') + "\xC3\xA9",
  };
  for (const std::string& text : texts) {
    SCOPED_TRACE(text.size());
    recorder->texts.clear();
    kvMsh::Msg::Error("%s", text.c_str());
    kvMsh::Msg::Warning("%s", text.c_str());
    kvMsh::Msg::Info("%s", text.c_str());
    kvMsh::Msg::Debug("%s", text.c_str());
    const Texts expected = {{'E', "Error: " + text + "\n"},
                            {'W', "Warning: " + text + "\n"},
                            {'M', text + "\n"},
                            {'L', text + "\n"}};
    ASSERT_EQ(recorder->texts.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
      EXPECT_EQ(recorder->texts[i].first, expected[i].first);
      EXPECT_EQ(recorder->texts[i].second.size(), expected[i].second.size()) << expected[i].first;
      // Compared inside EXPECT_TRUE, so a mismatch does not print two strings of a quarter of a
      // million characters.
      EXPECT_TRUE(recorder->texts[i].second == expected[i].second) << expected[i].first;
    }
  }
  recorder->texts.clear();
  // The * takes the field width from the argument 6000, so the number 7 follows 5999 spaces.
  kvMsh::Msg::Info("%s: %*d", "count", 6000, 7);
  ASSERT_EQ(recorder->texts.size(), 1u);
  EXPECT_TRUE(recorder->texts[0].second == "count: " + std::string(5999, ' ') + "7\n");
  // The singleton outlives the test, so the recorder must be disconnected before it is deleted.
  console.disconnect_observer(recorder);
  delete recorder;
}
