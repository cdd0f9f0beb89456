// The staging folder of a run: its entries move beside the script all together or not at all,
// and printed lines name them where they end up.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <filesystem>
#include <functional>
#include <map>
#include <iostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "StagingFolder.h"
#include "kvMesherTestSupport.h"

using namespace kvmesher_test;
namespace fs = std::filesystem;

namespace {

// What a folder holds: each entry with its text, "<folder>" for folders (and their content
// below them), "<special>" for anything else.
std::map<std::string, std::string> contentsOf(const fs::path& folder) {
  std::map<std::string, std::string> all;
  for (const fs::directory_entry& e : fs::recursive_directory_iterator(folder)) {
    const std::string name = fs::relative(e.path(), folder).string();
    if (e.is_directory())
      all[name] = "<folder>";
    else if (e.is_regular_file())
      all[name] = readText(e.path().string());
    else
      all[name] = "<special>";
  }
  return all;
}

// A working directory with files of an earlier run, and a staging folder holding a new part
// file, a new pieces folder and a new shape-to-mesh file.
struct StagedRun {
  std::string folder;
  StagingFolder staging;
  explicit StagedRun(const std::string& name) : folder(freshFolder(name)), staging(folder) {
    writeText(folder + "/Mesh1.vtu", "old part");
    fs::create_directory(folder + "/Mesh1");
    writeText(folder + "/Mesh1/piece0.vtu", "old piece");
    writeText(folder + "/s2m.h5", "old s2m");
    std::string why;
    if (!staging.create(why)) throw std::runtime_error(why);
    writeText(staging.path() + "/Mesh1.vtu", "new part");
    writeText(staging.path() + "/Mesh2.vtu", "new second part");
    fs::create_directory(staging.path() + "/Mesh1");
    writeText(staging.path() + "/Mesh1/piece1.vtu", "new piece");
    writeText(staging.path() + "/s2m.h5", "new s2m");
  }
  // The working directory without the staging folder.
  std::map<std::string, std::string> result() const {
    std::map<std::string, std::string> all = contentsOf(folder);
    std::erase_if(all, [](const auto& e) { return e.first.starts_with(".kvMesher-"); });
    return all;
  }
};

const std::map<std::string, std::string> kEarlier{{"Mesh1.vtu", "old part"},
                                                  {"Mesh1", "<folder>"},
                                                  {"Mesh1/piece0.vtu", "old piece"},
                                                  {"s2m.h5", "old s2m"}};

// Names the run's part files by links into `elsewhere` (one to a file there, one to a file not
// made yet), commits the run (failing its last move when `failLater`), and checks that the links
// stay and that the files they lead to hold the new contents, or the old ones after a failure.
void commitThroughLinks(StagedRun& run, const std::string& elsewhere, bool failLater) {
  writeText(elsewhere + "/part.vtu", "linked old part");
  fs::remove(run.folder + "/Mesh1.vtu");
  fs::create_symlink(elsewhere + "/part.vtu", run.folder + "/Mesh1.vtu");
  fs::create_symlink(elsewhere + "/second.vtu", run.folder + "/Mesh2.vtu");  // leads nowhere yet
  std::string why;
  const bool done = run.staging.commit(why, "s2m.h5", [&](const std::string& n) {
    if (failLater && n == "s2m.h5") {
      fs::remove(run.folder + "/s2m.h5");
      fs::create_directories(run.folder + "/s2m.h5/in-the-way");
    }
  });
  EXPECT_EQ(done, !failLater) << why;
  for (const char* link : {"/Mesh1.vtu", "/Mesh2.vtu"})
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(run.folder + link))) << link;
  if (failLater) {
    EXPECT_EQ(contentsOf(elsewhere), (std::map<std::string, std::string>{{"part.vtu", "linked old part"}}));
  } else {
    EXPECT_EQ(contentsOf(elsewhere), (std::map<std::string, std::string>{{"part.vtu", "new part"},
                                                                        {"second.vtu", "new second part"}}));
    EXPECT_EQ(readText(run.folder + "/s2m.h5"), "new s2m");
  }
}

}  // namespace

TEST(StagingFolder, EveryEntryMovesWithTheShapeToMeshFileLast) {
  StagedRun run("staging-commit");
  std::vector<std::string> order;
  std::string why;
  ASSERT_TRUE(run.staging.commit(why, "s2m.h5", [&](const std::string& n) { order.push_back(n); }))
      << why;
  EXPECT_EQ(order, (std::vector<std::string>{"Mesh1", "Mesh1.vtu", "Mesh2.vtu", "s2m.h5"}));
  EXPECT_EQ(run.result(), (std::map<std::string, std::string>{{"Mesh1.vtu", "new part"},
                                                              {"Mesh2.vtu", "new second part"},
                                                              {"Mesh1", "<folder>"},
                                                              {"Mesh1/piece1.vtu", "new piece"},
                                                              {"s2m.h5", "new s2m"}}));
  EXPECT_EQ(run.staging.finalPath("s2m.h5"), run.folder + "/s2m.h5");
}

// Something of another kind in the place of an entry: refused before anything moves.
TEST(StagingFolder, ATargetOfAnotherKindMovesNothing) {
  struct Case {
    const char* name;
    std::function<void(const std::string& folder)> block;
    std::string reason;
  };
  const std::vector<Case> cases{
      {"folder for a file",
       [](const std::string& f) {
         fs::remove(f + "/s2m.h5");
         fs::create_directory(f + "/s2m.h5");
       },
       "cannot move s2m.h5 into FOLDER: it is a folder"},
      {"file for a folder",
       [](const std::string& f) {
         fs::remove_all(f + "/Mesh1");
         writeText(f + "/Mesh1", "a file");
       },
       "cannot move Mesh1 into FOLDER: something other than a folder has that name"},
      {"pipe for a file",
       [](const std::string& f) { ASSERT_EQ(::mkfifo((f + "/Mesh2.vtu").c_str(), 0600), 0); },
       "cannot move Mesh2.vtu into FOLDER: it is a named pipe"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StagedRun run("staging-refused");
    c.block(run.folder);
    const std::map<std::string, std::string> before = run.result();
    const std::map<std::string, std::string> staged = contentsOf(run.staging.path());
    std::string why;
    EXPECT_FALSE(run.staging.commit(why, "s2m.h5"));
    std::string reason = c.reason;
    reason.replace(reason.find("FOLDER"), 6, run.folder);
    EXPECT_EQ(why, reason);
    EXPECT_EQ(run.result(), before);
    EXPECT_EQ(contentsOf(run.staging.path()), staged);
  }
}

// A move that fails half-way (here: a folder appears in the place of the third entry after
// the check): the entries already moved go back and what they replaced is there again.
TEST(StagingFolder, AMoveThatFailsHalfWayPutsBackWhatWasMoved) {
  StagedRun run("staging-undo");
  std::string why;
  EXPECT_FALSE(run.staging.commit(why, "s2m.h5", [&](const std::string& n) {
    if (n == "Mesh2.vtu") fs::create_directories(run.folder + "/Mesh2.vtu/in-the-way");
  }));
  EXPECT_NE(why.find("cannot move Mesh2.vtu into " + run.folder + ": "), std::string::npos) << why;
  std::map<std::string, std::string> expected = kEarlier;
  expected["Mesh2.vtu"] = "<folder>";
  expected["Mesh2.vtu/in-the-way"] = "<folder>";
  EXPECT_EQ(run.result(), expected);
  // The new files are where they were, so that nothing of the run is lost until it ends.
  const std::map<std::string, std::string> staged = contentsOf(run.staging.path());
  EXPECT_EQ(staged.at("Mesh1.vtu"), "new part");
  EXPECT_EQ(staged.at("Mesh1/piece1.vtu"), "new piece");
  EXPECT_EQ(staged.at("s2m.h5"), "new s2m");
}

// A file whose name in the working directory is a symbolic link (to a file kept elsewhere, or
// to one not made yet) goes to the file the link leads to, and the link stays; a move that fails
// later puts that file back as it was.
TEST(StagingFolder, AFileNamedByALinkGoesToTheFileItLeadsTo) {
  for (const bool failLater : {false, true}) {
    SCOPED_TRACE(failLater ? "a later move fails" : "every move goes through");
    StagedRun run(failLater ? "staging-links-undone" : "staging-links");
    const std::string elsewhere = freshFolder(failLater ? "staging-links-undone-elsewhere" : "staging-links-elsewhere");
    commitThroughLinks(run, elsewhere, failLater);
  }
}

// A link may lead onto another file system than the working directory's, where no rename
// reaches: the new contents still go to the file it leads to, and a failure later puts the old
// ones back there, leaving nothing of the run beside them.
TEST(StagingFolder, AFileNamedByALinkOntoAnotherFileSystemGoesThere) {
  const std::string probe = freshFolder("staging-links-across");
  const std::string other = placeOnAnotherFileSystem(probe);
  if (other.empty()) GTEST_SKIP() << "no writable folder on another file system than " << probe;
  for (const bool failLater : {false, true}) {
    SCOPED_TRACE(failLater ? "a later move fails" : "every move goes through");
    StagedRun run(failLater ? "staging-across-undone" : "staging-across");
    std::string pattern = other + "/korvan-staging-across-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr) << std::strerror(errno);
    const std::string elsewhere = pattern;
    const RemovedFolder removed{elsewhere};
    commitThroughLinks(run, elsewhere, failLater);
  }
}

TEST(StagingFolder, PrintedLinesNameTheFinalPaths) {
  const std::string folder = freshFolder("staging-output");
  StagingFolder staging(folder);
  std::ostringstream out;
  {
    StagedPathsInOutput names(out, staging);
    out << "Writing mesh file: " << staging.path() << "/Mesh1.vtu" << std::endl;
    out << "two: " << staging.path() << "/a and " << staging.path() << "/b\n";
    out << "unfinished " << staging.path() << "/c";
  }
  out << " " << staging.path() << "/d\n";
  EXPECT_EQ(out.str(), "Writing mesh file: " + folder + "/Mesh1.vtu\ntwo: " + folder + "/a and " +
                           folder + "/b\nunfinished " + folder + "/c " + staging.path() + "/d\n");
}

// A run that was killed leaves its staging folder behind; the next run removes the folders of
// processes that are gone and keeps everything else.
TEST(StagingFolder, FoldersOfRunsWhoseProcessIsGoneAreRemoved) {
  const std::string folder = freshFolder("staging-abandoned");
  // Process ids that are gone: children that have ended and been reaped.
  std::vector<std::string> gone;
  for (int i = 0; i < 2; ++i) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) ::_exit(0);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    gone.push_back(".kvMesher-" + std::to_string(child) + ".tmp");
  }
  const std::string live = ".kvMesher-1.tmp";  // the first process lives as long as the system
  const std::string other = ".kvMesher-x1.tmp";
  for (const std::string& name : {gone[0], live, other}) {
    fs::create_directory(folder + "/" + name);
    writeText(folder + "/" + name + "/Mesh1.vtu", "partial part");
  }
  // Only folders are taken: a file of such a name stays.
  writeText(folder + "/" + gone[1], "a file");
  writeText(folder + "/Mesh1.vtu", "old part");

  StagingFolder staging(folder);
  std::string why;
  ASSERT_TRUE(staging.create(why)) << why;
  EXPECT_EQ(entriesOf(folder), (std::set<std::string>{live, other, gone[1], "Mesh1.vtu",
                                                      fs::path(staging.path()).filename().string()}));
  EXPECT_EQ(readText(folder + "/" + live + "/Mesh1.vtu"), "partial part");
  EXPECT_EQ(readText(folder + "/" + gone[1]), "a file");
}

namespace {
// `name` with the process id after ".kvMesher-" replaced by `id`.
std::string withOwner(const std::string& name, const std::string& id) {
  const std::size_t from = std::string(".kvMesher-").size();
  return name.substr(0, from) + id + name.substr(name.find_first_not_of("0123456789", from));
}

// The staging folders in `folder`.
std::vector<std::string> stagingFoldersIn(const std::string& folder) {
  std::vector<std::string> names;
  for (const std::string& name : entriesOf(folder))
    if (name.starts_with(".kvMesher-")) names.push_back(name);
  return names;
}
}  // namespace

// Whether a run's staging folder is left is told by the run's hold, not by its process id: the
// folder of a killed run whose id another process has now goes with the next run, and that of a
// live run whose id means nothing here (a run of another pid namespace sharing the folder) stays.
TEST(StagingFolder, TheFolderOfARunIsKeptByItsHoldNotByItsProcessId) {
  const pid_t reaped = ::fork();
  ASSERT_GE(reaped, 0);
  if (reaped == 0) ::_exit(0);
  ASSERT_EQ(::waitpid(reaped, nullptr, 0), reaped);
  struct Case {
    const char* what;
    bool runLives;
    std::string ownerShown;  // the process id its folder's name shows here
    bool kept;
  };
  const Case cases[] = {{"a killed run, its id taken by the first process", false, "1", false},
                        {"a live run whose id is gone here", true, std::to_string(reaped), true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string folder = freshFolder(std::string("staging-hold-") + (c.runLives ? "live" : "killed"));
    int ready[2], go[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(go), 0);
    const pid_t run = ::fork();
    ASSERT_GE(run, 0);
    if (run == 0) {
      StagingFolder staging(folder);
      std::string why;
      if (!staging.create(why)) ::_exit(2);
      writeText(staging.path() + "/Mesh1.vtu", "partial part");
      char word = 'r';
      if (::write(ready[1], &word, 1) != 1) ::_exit(3);
      if (!c.runLives) ::raise(SIGKILL);
      if (::read(go[0], &word, 1) != 1) ::_exit(4);
      ::_exit(0);
    }
    ::close(ready[1]);
    ::close(go[0]);
    char word = 0;
    ASSERT_EQ(::read(ready[0], &word, 1), 1);
    if (!c.runLives) {
      ASSERT_EQ(::waitpid(run, nullptr, 0), run);
    }
    const std::vector<std::string> left = stagingFoldersIn(folder);
    ASSERT_EQ(left.size(), 1u);
    const std::string shown = withOwner(left[0], c.ownerShown);
    ASSERT_EQ(::rename((folder + "/" + left[0]).c_str(), (folder + "/" + shown).c_str()), 0);

    StagingFolder next(folder);
    std::string why;
    ASSERT_TRUE(next.create(why)) << why;
    const std::vector<std::string> after = stagingFoldersIn(folder);
    EXPECT_EQ(std::count(after.begin(), after.end(), shown), c.kept ? 1 : 0) << shown;
    if (c.kept) {
      EXPECT_EQ(readText(folder + "/" + shown + "/Mesh1.vtu"), "partial part");
    }
    if (c.runLives) {
      ASSERT_EQ(::write(go[1], "g", 1), 1);
      int status = -1;
      ASSERT_EQ(::waitpid(run, &status, 0), run);
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    ::close(ready[0]);
    ::close(go[1]);
  }
}
