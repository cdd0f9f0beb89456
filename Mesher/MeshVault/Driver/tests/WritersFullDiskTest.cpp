// Every mesh writer onto a full disk: each writes in a child whose files may grow to a limit
// (no byte, a few bytes, half and all but one byte of the largest file the writer makes). The
// writer must report the failure, and the file it replaces must stay byte for byte, with nothing
// left beside it. A folder in the place of its file is refused as well.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "DriverTestSupport.h"
#include "WriterTable.h"
#include "../../../../Base/tests/FullDisk.h"

using namespace DriverTest;
namespace fs = std::filesystem;

TEST(DriverBase, EveryWriterOnAFullDiskFailsAndKeepsTheFileItReplaces) {
  // Each writer, into a folder of its own (the CGNS writer has a test of its own).
  WriterTable table;
  const std::vector<WriterTable::Writer> writers = table.writers(true);
  for (const WriterTable::Writer& w : writers) {
    const std::string dir = scratch("writers-full-disk", w.name);
    fs::remove_all(dir);
    fs::create_directories(dir);
    // Every write runs in a child: VTK's writers leave worker threads in the process that
    // writes, and a child forked beside them may hang on a lock one of them held.
    const auto writeInAChild = [&](rlim_t limit) {
      return fulldisk::saveUnderLimit(limit, [&] {
        try {
          return w.write(dir) == TRANSFER_OK;
        } catch (const std::exception&) {
          return false;
        }
      });
    };
    const Viraz::IsolatedOutcome whole = writeInAChild(RLIM_INFINITY);
    ASSERT_TRUE(whole.ok()) << w.name << ": " << whole.describe();
    ASSERT_EQ(whole.data, "saved") << w.name;
    const std::map<std::string, std::string> written = filesIn(dir);
    std::size_t largest = 0;
    for (const auto& [name, bytes] : written) largest = std::max(largest, bytes.size());
    ASSERT_GT(largest, 8u) << w.name;
    for (const rlim_t limit : {rlim_t(0), rlim_t(7), rlim_t(largest / 2), rlim_t(largest - 1)}) {
      SCOPED_TRACE(w.name + ", files of at most " + std::to_string(limit) + " bytes");
      fs::remove_all(dir);
      fs::create_directories(dir);
      for (const auto& [name, bytes] : written) writeFile(dir + "/" + name, "previous " + name);
      const std::map<std::string, std::string> before = filesIn(dir);
      const Viraz::IsolatedOutcome o = writeInAChild(limit);
      ASSERT_TRUE(o.ok()) << o.describe() << " " << o.data;
      EXPECT_EQ(o.data, "refused");
      const std::map<std::string, std::string> after = filesIn(dir);
      for (const auto& [name, bytes] : after) {
        const auto old = before.find(name);
        const auto complete = written.find(name);
        EXPECT_TRUE((old != before.end() && old->second == bytes) ||
                    (complete != written.end() && complete->second == bytes))
            << name << " is neither the previous file nor the complete new one (" << bytes.size() << " bytes)";
      }
      for (const auto& [name, bytes] : before) EXPECT_EQ(after.count(name), 1u) << name << " was removed";
    }
    // A folder in the place of a file the writer makes is refused and stays as it is.
    fs::remove_all(dir);
    for (const auto& [name, bytes] : written) fs::create_directories(dir + "/" + name + "/inside");
    const Viraz::IsolatedOutcome onFolders = writeInAChild(RLIM_INFINITY);
    ASSERT_TRUE(onFolders.ok()) << w.name << ": " << onFolders.describe();
    EXPECT_EQ(onFolders.data, "refused") << w.name << ": a folder in the place of its file";
    for (const auto& [name, bytes] : written)
      EXPECT_TRUE(fs::is_directory(dir + "/" + name + "/inside")) << w.name << ": " << name;
  }
}
