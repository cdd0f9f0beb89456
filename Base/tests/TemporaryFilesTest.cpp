#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "DocumentInfo.h"
#include "TemporaryFiles.h"
#include "TestScratch.h"
#include "WaitingChild.h"

using Viraz::TemporaryFiles;

// A new file that the clean-up of another process is checking at the moment it is to be held
// (the clean-up's write lock on it, taken just before it removes the file as unheld) is never
// handed on unheld, as if the system kept no locks: the caller is told to make another. So for
// a file held by its path and for one held as the descriptor it was made with.
TEST(TemporaryFiles, ANewFileThatACleanUpChecksIsNeverTakenUnheld) {
  const std::string dir = freshScratch();
  for (const bool byPath : {true, false}) {
    SCOPED_TRACE(byPath ? "holdNew" : "holdMade");
    const std::string made = Viraz::DocumentInfo::getTempFileName(".korvan-save-", dir.c_str());
    ASSERT_FALSE(made.empty());
    const int mine = byPath ? -1 : ::open(made.c_str(), O_RDWR | O_CLOEXEC);
    waitingchild::WaitingChild cleanUp([&](const std::function<void()>& wait) {
      const int fd = ::open(made.c_str(), O_RDWR | O_CLOEXEC);
      struct flock whole {};
      whole.l_type = F_WRLCK;
      whole.l_whence = SEEK_SET;
      if (fd >= 0 && ::fcntl(fd, F_OFD_SETLK, &whole) == 0) wait();
    });
    ASSERT_TRUE(cleanUp.there());
    // The clean-up removes the file it found unheld and then lets go of its lock: once the hold
    // has been tried, or after a while for a hold that waits for the lock.
    std::promise<void> tried;
    std::thread finish([&, triedHold = tried.get_future()] {
      triedHold.wait_for(std::chrono::seconds(2));
      ::unlink(made.c_str());
      cleanUp.release();
    });
    bool gone = false;
    int fd = -1;
    if (byPath) {
      fd = TemporaryFiles::holdNew(made, gone);
    } else {
      gone = !TemporaryFiles::holdMade(mine);
      ::close(mine);
    }
    tried.set_value();
    finish.join();
    EXPECT_TRUE(gone);
    EXPECT_EQ(fd, -1);
    if (fd >= 0) ::close(fd);
  }

  // One that no clean-up has in hand is held, and a clean-up then leaves it.
  const std::string kept = Viraz::DocumentInfo::getTempFileName(".korvan-save-", dir.c_str());
  bool gone = true;
  const int held = TemporaryFiles::holdNew(kept, gone);
  EXPECT_FALSE(gone);
  ASSERT_GE(held, 0);
  TemporaryFiles::removeLeftovers(dir, ".korvan-save-", TemporaryFiles::isTemplateRest, "");
  struct stat st {};
  EXPECT_EQ(::stat(kept.c_str(), &st), 0);
  ::close(held);
  TemporaryFiles::removeLeftovers(dir, ".korvan-save-", TemporaryFiles::isTemplateRest, "");
  EXPECT_NE(::stat(kept.c_str(), &st), 0);
}

// The clean-up of another process may find a new file unheld and remove it before the file is
// even opened to be held: such a file is gone as well, and the caller makes another, where it
// was handed on with no hold (-1) as if it were there, so that the writer made it anew unheld
// under the same name (a mesh save) or failed on it (a shape or VTK file, a staged file).
TEST(TemporaryFiles, ANewFileRemovedBeforeItIsOpenedToBeHeldIsGone) {
  const std::string dir = freshScratch();
  const std::string made = Viraz::DocumentInfo::getTempFileName(".korvan-save-", dir.c_str());
  ASSERT_FALSE(made.empty());
  TemporaryFiles::removeLeftovers(dir, ".korvan-save-", TemporaryFiles::isTemplateRest, "");
  struct stat st {};
  ASSERT_NE(::stat(made.c_str(), &st), 0);
  bool gone = false;
  const int fd = TemporaryFiles::holdNew(made, gone);
  EXPECT_TRUE(gone);
  EXPECT_EQ(fd, -1);
  if (fd >= 0) ::close(fd);
}

// A new folder is made and held, and the folders of its kind of name that no run holds any more
// go with everything in them; one still held, one of another name and a link of such a name
// (no run's folder) stay. Where no folder can be made there is none, and no hold.
TEST(TemporaryFiles, AHeldFolderIsMadeAndTheUnheldOnesOfItsNameGo) {
  const std::string dir = freshScratch();
  const std::string prefix = ".korvan-stage-";
  int earlierHold = -1;
  const std::string earlier = TemporaryFiles::makeHeldFolder(dir, prefix, earlierHold);
  ASSERT_FALSE(earlier.empty());
  ASSERT_GE(earlierHold, 0);
  const std::string left = dir + "/" + prefix + "Ab12Cd";
  ASSERT_EQ(::mkdir(left.c_str(), 0700), 0);
  writeFile(left + "/mesh.header", "left by a killed run");
  const std::string other = dir + "/" + prefix + "other";
  ASSERT_EQ(::mkdir(other.c_str(), 0700), 0);
  ASSERT_EQ(::mkdir((dir + "/elsewhere").c_str(), 0700), 0);
  const std::string link = dir + "/" + prefix + "Zz99Yy";
  ASSERT_EQ(::symlink("elsewhere", link.c_str()), 0);

  int hold = -1;
  const std::string made = TemporaryFiles::makeHeldFolder(dir, prefix, hold);
  ASSERT_GE(hold, 0);
  EXPECT_EQ(made.rfind(dir + "/" + prefix, 0), 0u) << made;
  EXPECT_NE(made, earlier);
  struct stat st {};
  EXPECT_TRUE(::lstat(made.c_str(), &st) == 0 && S_ISDIR(st.st_mode));
  EXPECT_NE(::lstat(left.c_str(), &st), 0) << "the unheld folder stays";
  EXPECT_EQ(::lstat(earlier.c_str(), &st), 0) << "the held folder went";
  EXPECT_EQ(::lstat(other.c_str(), &st), 0);
  EXPECT_TRUE(::lstat(link.c_str(), &st) == 0 && S_ISLNK(st.st_mode));

  // Once its run has let go of it, the earlier one goes with the next folder made.
  ::close(earlierHold);
  int next = -1;
  const std::string third = TemporaryFiles::makeHeldFolder(dir, prefix, next);
  ASSERT_FALSE(third.empty());
  EXPECT_NE(::lstat(earlier.c_str(), &st), 0);
  EXPECT_EQ(::lstat(made.c_str(), &st), 0) << "a folder still held went";
  ::close(next);
  ::close(hold);

  int none = 7;
  EXPECT_EQ(TemporaryFiles::makeHeldFolder(dir + "/missing", prefix, none), "");
  EXPECT_EQ(none, -1);
}

// A new folder that cannot be opened to be held (no descriptor left to the process) is no held
// folder: none is handed on and none is left behind, with the reason in errno, where it was
// handed on with no hold (-1), so that another process's look for leftovers, or this process's
// own look for a stash of a run that ended before it, took it for a dead run's folder while its
// run went on in it.
TEST(TemporaryFiles, ANewFolderThatCannotBeOpenedToBeHeldIsNoneMade) {
  const std::string dir = freshScratch();
  std::fflush(nullptr);
  const pid_t child = ::fork();
  if (child == 0) {
    // Every descriptor from the lowest free one on is beyond the limit: mkdtemp still makes
    // folders, and no open succeeds.
    const int lowest = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (lowest < 0) std::_Exit(100);
    ::close(lowest);
    struct rlimit limit {};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0) std::_Exit(101);
    limit.rlim_cur = rlim_t(lowest);
    if (::setrlimit(RLIMIT_NOFILE, &limit) != 0) std::_Exit(102);
    int code = 0;
    for (const bool clean : {false, true}) {
      int hold = 7;
      errno = 0;
      const std::string made = clean ? TemporaryFiles::makeHeldFolder(dir, ".korvan-stage-", hold)
                                     : TemporaryFiles::makeNewHeldFolder(dir, ".last-run-", hold);
      if (!made.empty()) code |= clean ? 1 : 2;
      if (hold != -1) code |= clean ? 4 : 8;
      if (errno != EMFILE) code |= clean ? 16 : 32;
    }
    std::_Exit(code);
  }
  ASSERT_GT(child, 0);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 0) << "1, 2: a folder handed on; 4, 8: a hold given; 16, 32: errno not EMFILE";
  std::vector<std::string> left;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) left.push_back(entry.path().filename().string());
  EXPECT_TRUE(left.empty()) << left.front();
}
