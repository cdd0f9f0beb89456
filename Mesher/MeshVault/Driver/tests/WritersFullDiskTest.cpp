// Every mesh writer onto a full disk: each writes in a child whose files may grow to a limit
// (no byte, a few bytes, half and all but one byte of the largest file the writer makes). The
// writer must report the failure, and the file it replaces must stay byte for byte, with nothing
// left beside it. A folder in the place of its file is refused as well.

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>

#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include "DriverTestSupport.h"
#include "MeshVaultUtils.h"
#include "WriterTable.h"
#include "TemporaryFiles.h"
#include "../../../../Base/tests/FullDisk.h"
#include "../../../../Base/tests/OtherGroup.h"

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

// A mesh file shared in a team's group (0660) and written again by one of the team stays the
// team's: every writer gives the new file the old one's group with its rights.
TEST(DriverBase, EveryWriterKeepsTheGroupOfTheFileItReplaces) {
  WriterTable table;
  for (const WriterTable::Writer& w : table.writers(true)) {
    SCOPED_TRACE(w.name);
    const std::string dir = scratch("writers-group", w.name);
    fs::remove_all(dir);
    fs::create_directories(dir);
    ASSERT_EQ(w.write(dir), TRANSFER_OK);
    const std::map<std::string, std::string> written = filesIn(dir);
    ASSERT_FALSE(written.empty());
    const std::optional<gid_t> other = othergroup::besides(othergroup::of(dir + "/" + written.begin()->first));
    if (!other) GTEST_SKIP() << "this user is in no second group";
    for (const auto& [name, bytes] : written) ASSERT_TRUE(othergroup::share(dir + "/" + name, *other, 0660)) << name;
    ASSERT_EQ(w.write(dir), TRANSFER_OK);
    for (const auto& [name, bytes] : filesIn(dir)) {
      if (!written.count(name)) continue;
      EXPECT_EQ(othergroup::of(dir + "/" + name), *other) << name;
      EXPECT_EQ(othergroup::mode(dir + "/" + name), 0660u) << name;
    }
  }
}

// The same where the file is another's, which the one of the team who writes it again may read
// but not write (0640 in the team's group, in a folder the team writes to): the system refuses
// that member a hard link to it (protected hard links), so the writer keeps the previous file
// by a copy, which is the member's own. The new file still takes the group of the file it
// replaces, not the copy's, and a write of several files that fails at the last one puts the
// earlier ones back in that group. The writes run in children (VTK's writers leave worker
// threads in the process that writes), the later ones as a member of the team, not the owner.
TEST(DriverBase, EveryWriterKeepsTheGroupOfAnotherUsersFileItMayOnlyRead) {
  if (::geteuid() != 0) GTEST_SKIP() << "another user's file and a member of its group are made by the superuser";
  WriterTable table;
  const gid_t team = *othergroup::besides(0);
  for (const WriterTable::Writer& w : table.writers(true)) {
    SCOPED_TRACE(w.name);
    const std::string dir = scratch("writers-group-read-only", w.name);
    fs::remove_all(dir);
    fs::create_directories(dir);
    fs::permissions(dir, fs::perms::all);
    const auto writeAs = [&](bool member, int failing) {
      return fulldisk::runUnderLimit(RLIM_INFINITY, [&](std::string& out) {
        if (member && (::setgroups(1, &team) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0)) return false;
        MeshVaultUtils::fail_replacement_for_tests(failing);
        if (::access(dir.c_str(), W_OK | X_OK) != 0) {
          out = "unreachable";
          return true;
        }
        try {
          out = w.write(dir) == TRANSFER_OK ? "saved" : "refused";
        } catch (const std::exception&) {
          out = "refused";
        }
        return true;
      });
    };
    const Viraz::IsolatedOutcome first = writeAs(false, -1);
    ASSERT_EQ(first.data, "saved") << first.describe();
    const std::map<std::string, std::string> written = filesIn(dir);
    ASSERT_FALSE(written.empty());
    for (const int failing : {int(written.size()) - 1, -1}) {
      SCOPED_TRACE(failing < 0 ? "written" : "failing at the last file");
      for (const auto& [name, bytes] : written) {
        ASSERT_EQ(::chown((dir + "/" + name).c_str(), 0, team), 0) << name;
        ASSERT_EQ(::chmod((dir + "/" + name).c_str(), 0640), 0) << name;
      }
      const Viraz::IsolatedOutcome again = writeAs(true, failing);
      ASSERT_TRUE(again.ok()) << again.describe();
      if (again.data == "unreachable") GTEST_SKIP() << "a user of no rights of their own cannot reach " << dir;
      if (failing < 0) {
        ASSERT_EQ(again.data, "saved");
      }
      for (const auto& [name, bytes] : filesIn(dir)) {
        if (!written.count(name)) continue;
        struct stat st {};
        ASSERT_EQ(::stat((dir + "/" + name).c_str(), &st), 0) << name;
        if (failing < 0) {
          EXPECT_EQ(st.st_uid, 65534u) << name << " was not written again";
        }
        EXPECT_EQ(st.st_gid, team) << name;
        EXPECT_EQ(st.st_mode & 07777, 0640u) << name;
      }
    }
  }
}

namespace {

// Every entry of a folder (files, folders, hidden ones), by name.
std::set<std::string> entriesIn(const std::string& dir) {
  std::set<std::string> names;
  for (const fs::directory_entry& e : fs::directory_iterator(dir)) names.insert(e.path().filename().string());
  return names;
}

}  // namespace

// A writer killed part-way (its child ends at a file size limit in the middle of the largest
// file) keeps the files it was replacing, and the next write of the same files leaves nothing
// of the killed one behind: a temporary file or folder each killed write left would pile up
// beside the mesh, unseen, as large as the files written.
TEST(DriverBase, EveryWriterKilledPartWayKeepsTheEarlierFilesAndTheNextWriteClearsItsRemains) {
  WriterTable table;
  for (const WriterTable::Writer& w : table.writers(true)) {
    SCOPED_TRACE(w.name);
    const std::string dir = scratch("writers-killed", w.name);
    fs::remove_all(dir);
    fs::create_directories(dir);
    const auto write = [&] {
      try {
        return w.write(dir) == TRANSFER_OK;
      } catch (const std::exception&) {
        return false;
      }
    };
    const Viraz::IsolatedOutcome whole = fulldisk::saveUnderLimit(RLIM_INFINITY, write);
    ASSERT_EQ(whole.data, "saved") << whole.describe();
    const std::set<std::string> names = entriesIn(dir);
    // A writer whose files a process of its own writes (VTK's) ends as that process does.
    ASSERT_NO_FATAL_FAILURE(fulldisk::killPartWay(write, filesIn(dir), [&] { return filesIn(dir); }));
    // What the killed writes left, and beside it a file or folder of the same kind of name that a
    // write still running holds: that one stays.
    std::set<std::string> left;
    for (const std::string& name : entriesIn(dir))
      if (!names.count(name)) left.insert(name);
    ASSERT_FALSE(left.empty());
    const std::string like = dir + "/" + *left.begin();
    std::string running;
    int hold = -1;
    if (fs::is_directory(like)) {
      running = like.substr(0, like.size() - 6) + "XXXXXX";
      ASSERT_NE(::mkdtemp(running.data()), nullptr);
      bool gone = false;
      hold = Viraz::TemporaryFiles::holdNewFolder(running, gone);
    } else {
      hold = fulldisk::holdARunningSaveLike(like, running);
    }
    ASSERT_GE(hold, 0);
    const Viraz::IsolatedOutcome next = fulldisk::saveUnderLimit(RLIM_INFINITY, write);
    ::close(hold);
    ASSERT_EQ(next.data, "saved") << next.describe();
    std::set<std::string> expected = names;
    expected.insert(fs::path(running).filename().string());
    EXPECT_EQ(entriesIn(dir), expected);
  }
}

// Every writer the system refuses says why: the system's reason after the file's name, on a
// full disk (no byte, or a few, taken) and where a file stands in the place of its folder. The
// Code_Aster, DAT and STL writers said "cannot write" and the name, or nothing; the UNV, Abaqus,
// gmsh, AVS and VTK writers "bad output file" or "cannot write" and the name.
TEST(DriverBase, WritersTheSystemRefusesSayTheSystemsReason) {
  WriterTable table;
  for (const WriterTable::Writer& w : table.writers(true)) {
    SCOPED_TRACE(w.name);
    const std::string dir = scratch("writers-reasons", w.name);
    fs::remove_all(dir);
    fs::create_directories(dir);
    writeFile(dir + "/plain", "a file in the folder's place");
    // What the write said where it failed: its messages or what it threw.
    const auto said = [&](const std::string& into, std::string& out) {
      try {
        if (w.write(into) == TRANSFER_OK) out = "written";
        else out = table.said;
      } catch (const std::exception& e) {
        out = e.what();
      }
      return true;
    };
    for (const rlim_t limit : {rlim_t(0), rlim_t(7)}) {
      SCOPED_TRACE("files of at most " + std::to_string(limit) + " bytes");
      const Viraz::IsolatedOutcome o = fulldisk::runUnderLimit(limit, [&](std::string& out) { return said(dir, out); });
      ASSERT_TRUE(o.ok()) << o.describe();
      EXPECT_NE(o.data.find(std::strerror(EFBIG)), std::string::npos) << o.data;
    }
    std::string text;
    said(dir + "/plain", text);
    EXPECT_NE(text.find(std::strerror(ENOTDIR)), std::string::npos) << text;
  }
}
