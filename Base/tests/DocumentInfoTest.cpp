#include <gtest/gtest.h>
#include <QSaveFile>
#include <sys/resource.h>
#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <csignal>
#include <set>
#include <thread>
#include <vector>

#include "DocumentInfo.h"
#include "OtherGroup.h"
#include "SpecialFiles.h"
#include "TestScratch.h"
#include "kvfstream.h"

using Viraz::DocumentInfo;

namespace {
// While not zero, an allocation of this size or larger fails on the thread, as when memory runs out.
thread_local std::size_t failAllocationsFrom = 0;

std::size_t openDescriptors() {
  std::size_t count = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) ++count;
  return count;
}

bool pipeSignalBlocked() {
  sigset_t mask;
  pthread_sigmask(SIG_BLOCK, nullptr, &mask);
  return sigismember(&mask, SIGPIPE) == 1;
}
}  // namespace

namespace {
// While armed, each fchmod of the thread records the mode its file had until then: that of a
// file just made, which nothing else changed.
thread_local bool recordModesBeforeChmod = false;
thread_local std::vector<mode_t> modesBeforeChmod;
}  // namespace

extern "C" int fchmod(int fd, mode_t mode) noexcept {
  struct stat info{};
  if (recordModesBeforeChmod && ::fstat(fd, &info) == 0) modesBeforeChmod.push_back(info.st_mode & 07777);
  return static_cast<int>(::syscall(SYS_fchmod, fd, mode));
}

void* operator new(std::size_t size) {
  if (failAllocationsFrom != 0 && size >= failAllocationsFrom) throw std::bad_alloc();
  if (void* block = std::malloc(size ? size : 1)) return block;
  throw std::bad_alloc();
}
void operator delete(void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }

TEST(DocumentInfo, SplitsPathsIntoParts) {
  struct Case {
    const char* path;
    const char* held;
    const char* name;
    const char* dir;
    const char* pure;
    const char* ext;
  } cases[] = {
      {"C:\\data\\model.step", "C:/data/model.step", "model.step", "C:/data", "model", "step"},
      {"archive.tar.gz", "archive.tar.gz", "archive.tar.gz", "archive.tar.gz", "archive.tar", "gz"},
      {".hidden", ".hidden", ".hidden", ".hidden", "", "hidden"},
      // A dot in a folder name is no extension.
      {"/home/user/run.1/output", "/home/user/run.1/output", "output", "/home/user/run.1",
       "output", ""},
      {"notes", "notes", "notes", "notes", "notes", ""},
      {"/file", "/file", "file", "", "file", ""},
      {"/data/dir/", "/data/dir/", "", "/data/dir", "", ""},
      {"", "", "", "", "", ""},
  };
  for (const Case& c : cases) {
    DocumentInfo d(c.path);
    EXPECT_EQ(d.document_path(), c.held) << c.path;
    EXPECT_EQ(d.getFile(), c.held) << c.path;
    EXPECT_EQ(d.document_name(), c.name) << c.path;
    EXPECT_EQ(d.directory_path(), c.dir) << c.path;
    EXPECT_EQ(d.document_name_pure(), c.pure) << c.path;
    EXPECT_EQ(d.extension(false), c.ext) << c.path;
  }
  EXPECT_TRUE(DocumentInfo("C:\\data\\model.step").has_extension("STEP"));
  EXPECT_TRUE(DocumentInfo("/home/user/run.1/output").has_extension(""));
  EXPECT_FALSE(DocumentInfo("/home/user/run.1/output").has_extension("1/output"));
  EXPECT_TRUE(DocumentInfo("notes").has_extension(""));
  EXPECT_FALSE(DocumentInfo("notes").has_extension("txt"));
  EXPECT_FALSE(DocumentInfo("a.txt").has_extension(""));

  EXPECT_EQ(DocumentInfo(static_cast<const char*>(nullptr)).document_path(), "");
  EXPECT_EQ(DocumentInfo(std::string("ab\0cd", 5)).document_path(), "ab");
  DocumentInfo d("x");
  d.setFile("a\\b.c");
  EXPECT_EQ(d.document_path(), "a/b.c");
  d.setFile(nullptr);
  EXPECT_EQ(d.document_path(), "");
  EXPECT_EQ(DocumentInfo::pathToString(DocumentInfo::stringToPath("/t/\xC3\xA9.txt")),
            "/t/\xC3\xA9.txt");
}

TEST(DocumentInfo, QueriesAndChanges) {
  std::string dir = freshScratch();
  std::string file = dir + "/a.txt";
  writeFile(file, "abc");
  DocumentInfo f(file), folder(dir), missing(dir + "/missing");
  EXPECT_TRUE(f.exists());
  EXPECT_TRUE(f.isReadable());
  EXPECT_FALSE(f.isDir());
  EXPECT_TRUE(folder.isDir());
  EXPECT_FALSE(missing.exists());
  EXPECT_FALSE(missing.isDir());
  EXPECT_TRUE(missing.isDocument());
  EXPECT_TRUE(f.isDocument());

  struct stat st{};
  EXPECT_FALSE(f.set_permission(static_cast<DocumentInfo::Permissions>(0)));
  stat(file.c_str(), &st);
  mode_t before = st.st_mode & 0777;
  EXPECT_TRUE(f.set_permission(DocumentInfo::ReadOnly));
  stat(file.c_str(), &st);
  EXPECT_EQ(st.st_mode & 0777, 0400u);
  EXPECT_TRUE(f.set_permission(DocumentInfo::WriteOnly));
  stat(file.c_str(), &st);
  EXPECT_EQ(st.st_mode & 0777, 0200u);
  EXPECT_TRUE(f.set_permission(DocumentInfo::ReadWrite));
  stat(file.c_str(), &st);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  (void)before;

  DocumentInfo sub(dir + "/sub");
  EXPECT_TRUE(sub.make_a_directory());
  EXPECT_FALSE(sub.make_a_directory());
  EXPECT_FALSE(DocumentInfo(dir + "/no/such").make_a_directory());
  EXPECT_FALSE(f.remove_directory());
  EXPECT_TRUE(sub.remove_directory());
  EXPECT_FALSE(sub.exists());

  DocumentInfo g(file);
  EXPECT_TRUE(g.rename_document((dir + "/b.txt").c_str()));
  EXPECT_EQ(g.document_path(), file);
  EXPECT_FALSE(g.exists());
  DocumentInfo b(dir + "/b.txt");
  EXPECT_EQ(readFile(b.document_path()), "abc");
  EXPECT_FALSE(b.lastModified().isNull());
  EXPECT_FALSE(b.lastOpened().isNull());
  EXPECT_TRUE(missing.lastModified().isNull());
  EXPECT_TRUE(missing.lastOpened().isNull());
  EXPECT_TRUE(b.removeDocument());
  EXPECT_FALSE(b.removeDocument());
}

TEST(DocumentInfo, PermissionsSeenByOrdinaryUser) {
  std::string dir = freshScratch();
  chmod(dir.c_str(), 0777);
  std::string file = dir + "/locked.txt";
  writeFile(file, "x");
  chown(file.c_str(), 65534, 65534);
  int rc = runUnprivileged([&] {
    DocumentInfo d(file);
    if (!d.set_permission(DocumentInfo::ReadOnly)) return 1;
    if (d.isWritable()) return 2;
    if (!d.set_permission(DocumentInfo::WriteOnly)) return 3;
    if (d.isDocument()) return 4;  // exists but cannot be read
    if (d.isReadable()) return 5;
    return 0;
  });
  EXPECT_EQ(rc, 0);
}

TEST(DocumentInfo, ListsFolderEntries) {
  std::string dir = freshScratch();
  writeFile(dir + "/one", "1");
  writeFile(dir + "/two", "2");
  mkdir((dir + "/three").c_str(), 0755);
  std::set<std::string> got;
  for (const DocumentInfo& e : DocumentInfo(dir).get_directory_stuff()) got.insert(e.document_path());
  EXPECT_EQ(got, (std::set<std::string>{dir + "/one", dir + "/two", dir + "/three"}));

  auto trailing = DocumentInfo(dir + "/three/").get_directory_stuff();
  EXPECT_TRUE(trailing.empty());
  writeFile(dir + "/three/x", "");
  trailing = DocumentInfo(dir + "/three/").get_directory_stuff();
  ASSERT_EQ(trailing.size(), 1u);
  EXPECT_EQ(trailing[0].document_path(), dir + "/three//x");
  EXPECT_TRUE(DocumentInfo(dir + "/nothing").get_directory_stuff().empty());
  EXPECT_TRUE(DocumentInfo(dir + "/one").get_directory_stuff().empty());
}

TEST(DocumentInfo, TemporaryFiles) {
  std::string dir = freshScratch();
  std::string name = DocumentInfo::getTempFileName("clip", dir.c_str());
  ASSERT_EQ(name.size(), dir.size() + 5 + 6);
  EXPECT_EQ(name.substr(0, dir.size() + 5), dir + "/clip");
  EXPECT_TRUE(DocumentInfo(name).exists());
  EXPECT_EQ(readFile(name), "");
  EXPECT_NE(DocumentInfo::getTempFileName("clip", dir.c_str()), name);

  const std::string& temp = DocumentInfo::getTempPath();
  EXPECT_EQ(&temp, &DocumentInfo::getTempPath());
  std::string def = DocumentInfo::getTempFileName(nullptr, nullptr);
  EXPECT_EQ(def.substr(0, temp.size() + 5), temp + "/file");
  EXPECT_EQ(def.size(), temp.size() + 5 + 6);
  EXPECT_TRUE(DocumentInfo(def).exists());
  std::remove(def.c_str());

  // Where no file can be made, no name is handed out: the pattern names no file of ours, and
  // a caller writing to it would write to whatever has that name.
  EXPECT_EQ(DocumentInfo::getTempFileName("clip", (dir + "/no/such").c_str()), "");
  const std::string closed = dir + "/closed";
  ASSERT_EQ(::mkdir(closed.c_str(), 0500), 0);
  if (::access(closed.c_str(), W_OK) != 0) {
    EXPECT_EQ(DocumentInfo::getTempFileName("clip", closed.c_str()), "");
  }
  ::rmdir(closed.c_str());

  // A name that would not fit is refused rather than cut to some other file's name.
  std::string longPrefix(4100, 'p');
  EXPECT_EQ(DocumentInfo::getTempFileName(longPrefix.c_str(), dir.c_str()), "");
  EXPECT_EQ(DocumentInfo(dir).get_directory_stuff().size(), 2u);
}

TEST(DocumentInfo, RemovesTreesRecursively) {
  std::string dir = freshScratch();
  std::string tree = dir + "/tree";
  std::filesystem::create_directories(tree + "/a/b/c");
  writeFile(tree + "/top.txt", "t");
  writeFile(tree + "/a/b/c/deep.bin", "d");
  // A name holding backslashes is removed as itself, never read as a path that leads out.
  writeFile(tree + "/..\\victim", "v");
  writeFile(dir + "/victim", "outside");
  chmod((tree + "/a/b").c_str(), 0500);  // the removal opens it up first
  mkfifo((tree + "/a/pipe").c_str(), 0644);
  EXPECT_TRUE(DocumentInfo(tree).remove_directory_recursively());
  EXPECT_FALSE(std::filesystem::exists(tree));
  EXPECT_EQ(readFile(dir + "/victim"), "outside");

  std::string file = dir + "/plain.txt";
  writeFile(file, "p");
  EXPECT_FALSE(DocumentInfo(file).remove_directory_recursively());
  EXPECT_TRUE(std::filesystem::exists(file));
  EXPECT_FALSE(DocumentInfo(dir + "/missing").remove_directory_recursively());
}

TEST(DocumentInfo, RecursiveRemovalNeverFollowsLinks) {
  std::string dir = freshScratch();
  std::string precious = dir + "/precious";
  std::filesystem::create_directories(precious + "/inner");
  writeFile(precious + "/keep.txt", "k");
  writeFile(precious + "/inner/keep2.txt", "k");

  // A link given as the top path is not a folder to remove.
  std::string topLink = dir + "/toplink";
  symlink(precious.c_str(), topLink.c_str());
  EXPECT_FALSE(DocumentInfo(topLink).remove_directory_recursively());
  EXPECT_TRUE(std::filesystem::is_symlink(topLink));

  // A link inside the tree is removed as a link.
  std::string tree = dir + "/tree";
  mkdir(tree.c_str(), 0755);
  symlink(precious.c_str(), (tree + "/link").c_str());
  symlink((precious + "/keep.txt").c_str(), (tree + "/filelink").c_str());
  EXPECT_TRUE(DocumentInfo(tree).remove_directory_recursively());
  EXPECT_FALSE(std::filesystem::exists(tree));
  EXPECT_EQ(readFile(precious + "/keep.txt"), "k");
  EXPECT_EQ(readFile(precious + "/inner/keep2.txt"), "k");
}

// A save through a temporary file replaces what a link leads to, never the link itself.
TEST(DocumentInfo, SaveTargetIsWhatALinkLeadsTo) {
  const std::string dir = freshScratch();
  std::filesystem::create_directories(dir + "/real/deeper");
  writeFile(dir + "/real/file.kvdb", "x");
  symlink((dir + "/real/file.kvdb").c_str(), (dir + "/absolute").c_str());
  symlink("real/file.kvdb", (dir + "/relative").c_str());
  symlink("../file.kvdb", (dir + "/real/deeper/up").c_str());
  symlink("real/deeper/up", (dir + "/chain").c_str());
  symlink("real/new.kvdb", (dir + "/dangling").c_str());
  symlink("loop2", (dir + "/loop1").c_str());
  symlink("loop1", (dir + "/loop2").c_str());
  const struct {
    std::string path, expected;
  } cases[] = {
      {dir + "/real/file.kvdb", dir + "/real/file.kvdb"},
      {dir + "/missing.kvdb", dir + "/missing.kvdb"},
      {dir + "/absolute", dir + "/real/file.kvdb"},
      {dir + "/relative", dir + "/real/file.kvdb"},
      {dir + "/chain", dir + "/real/deeper/../file.kvdb"},
      {dir + "/dangling", dir + "/real/new.kvdb"},
      {dir + "/loop1", dir + "/loop1"},
  };
  for (const auto& c : cases) EXPECT_EQ(DocumentInfo::save_target(c.path), c.expected) << c.path;
  EXPECT_FALSE(DocumentInfo::may_replace_by_save(dir + "/loop1"));

  // A link named relative to the working folder.
  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(dir);
  EXPECT_EQ(DocumentInfo::save_target("relative"), "real/file.kvdb");
  std::filesystem::current_path(before);
}

TEST(DocumentInfo, RecursiveRemovalKeepsUnreadableFiles) {
  std::string dir = freshScratch();
  chmod(dir.c_str(), 0777);
  int rc = runUnprivileged([&] {
    std::string tree = dir + "/tree";
    std::filesystem::create_directories(tree + "/a/b");
    writeFile(tree + "/a/b/secret", "s");
    writeFile(tree + "/a/other", "o");
    writeFile(tree + "/loose", "l");
    chmod((tree + "/a/b/secret").c_str(), 0200);
    if (DocumentInfo(tree).remove_directory_recursively()) return 1;
    if (!std::filesystem::exists(tree + "/a/b/secret")) return 2;
    if (std::filesystem::exists(tree + "/a/other") || std::filesystem::exists(tree + "/loose"))
      return 3;
    return 0;
  });
  EXPECT_EQ(rc, 0);
}

// A copy that gets no memory for its buffer leaves no descriptor open, no temporary file beside
// the destination and the pipe signal as it was, whether it copies to a file or into a pipe.
TEST(DocumentInfo, ACopyThatGetsNoBufferLeavesNothingOpenNorBehind) {
  const std::string dir = freshScratch();
  const std::string src = dir + "/src.bin", pipe = dir + "/pipe";
  writeFile(src, "bytes");
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  // A reader, so that the pipe is opened for the copy.
  const int reader = ::open(pipe.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(reader, 0);
  const bool blockedBefore = pipeSignalBlocked();
  for (const std::string& destination : {dir + "/copy.bin", pipe}) {
    SCOPED_TRACE(destination);
    const std::size_t before = openDescriptors();
    bool copied = false;
    failAllocationsFrom = 1 << 16;
    try {
      copied = DocumentInfo(src).copy_to(destination.c_str());
    } catch (const std::bad_alloc&) {
    }
    failAllocationsFrom = 0;
    EXPECT_FALSE(copied);
    EXPECT_EQ(openDescriptors(), before);
    EXPECT_EQ(pipeSignalBlocked(), blockedBefore);
    std::set<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) left.insert(entry.path().filename().string());
    EXPECT_EQ(left, (std::set<std::string>{"src.bin", "pipe"}));
  }
  ::close(reader);
}

// A copy onto an existing file goes through a new file beside it, which grants nobody but the
// copying user anything until it takes the old file's mode: whoever opens it meanwhile reads on
// to its end, and the old file may be one its owner keeps private. A new file gets the usual mode.
TEST(DocumentInfo, ACopyOntoAnExistingFileIsOpenToItsOwnerAloneUntilItTakesTheOldMode) {
  const std::string dir = freshScratch();
  const std::string src = dir + "/src.bin";
  writeFile(src, "private bytes");
  // A umask of 0: the mode the file is made with shows as it is.
  const struct KeptMask {
    mode_t mask = ::umask(0);
    ~KeptMask() { ::umask(mask); }
  } kept;
  const struct {
    const char* name;
    int oldMode;  // -1: no file there yet
  } cases[] = {{"private", 0600}, {"group", 0640}, {"everyone", 0644}, {"new", -1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string dest = dir + "/" + c.name + ".bin";
    if (c.oldMode >= 0) {
      writeFile(dest, "old");
      ASSERT_EQ(::chmod(dest.c_str(), static_cast<mode_t>(c.oldMode)), 0);
    }
    modesBeforeChmod.clear();
    recordModesBeforeChmod = true;
    const bool copied = DocumentInfo(src).copy_to(dest.c_str());
    recordModesBeforeChmod = false;
    EXPECT_TRUE(copied);
    if (c.oldMode >= 0) {
      ASSERT_FALSE(modesBeforeChmod.empty());
      for (mode_t made : modesBeforeChmod) EXPECT_EQ(made & 077, 0u) << std::oct << made;
    }
    struct stat info{};
    ASSERT_EQ(::stat(dest.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, c.oldMode >= 0 ? static_cast<mode_t>(c.oldMode) : mode_t(0666))
        << std::oct << (info.st_mode & 0777);
    EXPECT_EQ(readFile(dest), "private bytes");
  }
}

TEST(DocumentInfo, CopiesFiles) {
  std::string dir = freshScratch();
  std::string src = dir + "/src.bin";
  std::string bytes("a\0b\r\n\xff", 6);
  writeFile(src, bytes);
  DocumentInfo s(src);

  EXPECT_TRUE(s.copy_to((dir + "\\copy.bin").c_str()));
  EXPECT_EQ(readFile(dir + "/copy.bin"), bytes);

  writeFile(dir + "/old.bin", "a much longer old content");
  EXPECT_TRUE(s.copy_to((dir + "/old.bin").c_str()));
  EXPECT_EQ(readFile(dir + "/old.bin"), bytes);

  writeFile(dir + "/empty", "");
  EXPECT_TRUE(DocumentInfo(dir + "/empty").copy_to((dir + "/empty2").c_str()));
  EXPECT_TRUE(std::filesystem::exists(dir + "/empty2"));
  EXPECT_EQ(readFile(dir + "/empty2"), "");

  EXPECT_FALSE(DocumentInfo(dir + "/missing").copy_to((dir + "/never").c_str()));
  EXPECT_FALSE(std::filesystem::exists(dir + "/never"));
  EXPECT_FALSE(s.copy_to((dir + "/no/such/dest").c_str()));
  EXPECT_FALSE(DocumentInfo(dir).copy_to((dir + "/dircopy").c_str()));
  EXPECT_FALSE(std::filesystem::exists(dir + "/dircopy"));

  // Onto itself: the source survives.
  EXPECT_TRUE(s.copy_to(src.c_str()));
  EXPECT_EQ(readFile(src), bytes);

  // A destination behind a symbolic link is written through the link.
  std::string target = dir + "/target.bin";
  writeFile(target, "old");
  chmod(target.c_str(), 0640);
  symlink(target.c_str(), (dir + "/link.bin").c_str());
  EXPECT_TRUE(s.copy_to((dir + "/link.bin").c_str()));
  EXPECT_TRUE(std::filesystem::is_symlink(dir + "/link.bin"));
  EXPECT_EQ(readFile(target), bytes);
  struct stat st{};
  stat(target.c_str(), &st);
  EXPECT_EQ(st.st_mode & 0777, 0640u);  // the replaced file keeps its mode

  // Only the expected files are left: no temporary copies lying around.
  EXPECT_EQ(DocumentInfo(dir).get_directory_stuff().size(), 7u);
}

// A link whose target is not there yet is written through too, as a file stream opened on it
// would: the target is created beside whatever folder the link names (relative to the link's
// own folder, through blanks, commas and letters beyond ASCII), and the link stays a link. A
// target in a folder that does not exist is refused, and the link is left as it was.
TEST(DocumentInfo, CopyThroughALinkToNothingYet) {
  const std::string dir = freshScratch() + "/links, and ü";
  std::filesystem::create_directories(dir + "/results, run 5");
  writeFile(dir + "/src.txt", "copied bytes");
  const DocumentInfo s(dir + "/src.txt");
  ASSERT_EQ(symlink("results, run 5/out.txt", (dir + "/current.txt").c_str()), 0);
  ASSERT_EQ(symlink("current.txt", (dir + "/chain.txt").c_str()), 0);
  ASSERT_EQ(symlink("no such folder/out.txt", (dir + "/nowhere.txt").c_str()), 0);

  EXPECT_TRUE(s.copy_to((dir + "/chain.txt").c_str()));
  EXPECT_TRUE(std::filesystem::is_symlink(dir + "/chain.txt"));
  EXPECT_TRUE(std::filesystem::is_symlink(dir + "/current.txt"));
  EXPECT_EQ(readFile(dir + "/results, run 5/out.txt"), "copied bytes");

  EXPECT_FALSE(s.copy_to((dir + "/nowhere.txt").c_str()));
  EXPECT_TRUE(std::filesystem::is_symlink(dir + "/nowhere.txt"));
  EXPECT_EQ(DocumentInfo(dir).get_directory_stuff().size(), 5u);
  EXPECT_EQ(DocumentInfo(dir + "/results, run 5").get_directory_stuff().size(), 1u);
}

TEST(DocumentInfo, CopyCutShortFailsAndLeavesNothing) {
  std::string dir = freshScratch();
  std::string src = dir + "/big.bin";
  writeFile(src, std::string(200000, 'x'));
  writeFile(dir + "/dest.bin", "previous");
  chmod(dir.c_str(), 0777);
  chmod((dir + "/dest.bin").c_str(), 0666);
  // A file-size limit makes the writes fail part-way, as a full disk would.
  int rc = runUnprivileged([&] {
    signal(SIGXFSZ, SIG_IGN);
    rlimit lim{50000, 50000};
    setrlimit(RLIMIT_FSIZE, &lim);
    bool a = DocumentInfo(src).copy_to((dir + "/fresh.bin").c_str());
    bool b = DocumentInfo(src).copy_to((dir + "/dest.bin").c_str());
    // The same copy within the limit works, so the failures above come from the limit.
    bool c = DocumentInfo(dir + "/dest.bin").copy_to((dir + "/small.bin").c_str());
    std::remove((dir + "/small.bin").c_str());
    return (a ? 1 : 0) | (b ? 2 : 0) | (c ? 0 : 4);
  });
  EXPECT_EQ(rc, 0);
  EXPECT_FALSE(std::filesystem::exists(dir + "/fresh.bin"));
  EXPECT_EQ(readFile(dir + "/dest.bin"), "previous");
  EXPECT_EQ(DocumentInfo(dir).get_directory_stuff().size(), 2u);
}

// A destination that is a device or a named pipe is written into, never replaced by a file;
// folders and sockets are left alone. Only a regular file or nothing at all may be replaced.
TEST(DocumentInfo, CopyOntoDevicesAndPipesWritesInPlace) {
  using specialfiles::Kind;
  const std::string dir = freshScratch();
  const std::string src = dir + "/src.bin";
  const std::string bytes(3000, 'k');
  writeFile(src, bytes);
  struct Case {
    Kind kind;
    bool copied;
    const char* reason;
  };
  const Case cases[] = {
      {Kind::NullDevice, true, "it is a device"},
      {Kind::FullDevice, false, "it is a device"},  // every write fails: no space left
      {Kind::Pipe, false, "it is a named pipe"},    // nobody reads it: fails at once
      {Kind::Folder, false, "it is a folder"},
      {Kind::Socket, false, "it is a socket"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(specialfiles::name(c.kind));
    const std::string dest = dir + "/d" + std::to_string(int(c.kind));
    if (!specialfiles::makeOrNote(dest, c.kind)) continue;
    std::string reason;
    EXPECT_FALSE(DocumentInfo::may_replace_by_save(dest, &reason));
    EXPECT_EQ(reason, c.reason);
    EXPECT_EQ(DocumentInfo(src).copy_to(dest.c_str()), c.copied);
    EXPECT_TRUE(specialfiles::unchanged(dest, c.kind));
  }
  EXPECT_TRUE(DocumentInfo::may_replace_by_save(src));
  EXPECT_TRUE(DocumentInfo::may_replace_by_save(dir + "/absent"));
  symlink((dir + "/absent").c_str(), (dir + "/dangling").c_str());
  EXPECT_TRUE(DocumentInfo::may_replace_by_save(dir + "/dangling"));
  // Only the entries made above and the source: no temporary copies left beside them.
  for (const DocumentInfo& entry : DocumentInfo(dir).get_directory_stuff())
    EXPECT_EQ(entry.document_name().rfind(".", 0), std::string::npos) << entry.document_path();
}

// Only a regular file is copied. A named pipe as the source is refused at once instead of
// waiting for a program to write into it, and a device (which may never end, as the zero
// device does) or a socket is refused too; no destination is made.
TEST(DocumentInfo, CopyFromWhatIsNoRegularFileIsRefused) {
  using specialfiles::Kind;
  const std::string dir = freshScratch();
  for (Kind kind : {Kind::Pipe, Kind::NullDevice, Kind::Socket}) {
    SCOPED_TRACE(specialfiles::name(kind));
    const std::string source = dir + "/s" + std::to_string(int(kind));
    const std::string dest = dir + "/copy" + std::to_string(int(kind));
    if (!specialfiles::makeOrNote(source, kind)) continue;
    std::atomic<bool> done{false};
    bool copied = true;
    std::thread copier([&] {
      copied = DocumentInfo(source).copy_to(dest.c_str());
      done = true;
    });
    // Should the copy wait for a writer of the pipe, one comes, so that the test ends either
    // way. A writer's open without waiting succeeds only while a reader holds the pipe open.
    int writers = 0;
    while (!done) {
      if (kind == Kind::Pipe) {
        const int fd = ::open(source.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0) {
          ++writers;
          ::close(fd);
        }
      }
      ::usleep(1000);
    }
    copier.join();
    EXPECT_EQ(writers, 0) << "the copy held the pipe open";
    EXPECT_FALSE(copied);
    EXPECT_FALSE(std::filesystem::exists(dest));
    EXPECT_TRUE(specialfiles::unchanged(source, kind));
  }
}

TEST(DocumentInfo, CopyIntoAPipeReachesItsReader) {
  const std::string dir = freshScratch();
  const std::string pipe = dir + "/pipe";
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  const std::string src = dir + "/src.bin";
  const std::string small("through the pipe\n");
  writeFile(src, small);

  // The copy fits the pipe's buffer, so the reader can take it after the copy returns.
  int reader = ::open(pipe.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(reader, 0);
  EXPECT_TRUE(DocumentInfo(src).copy_to(pipe.c_str()));
  char buffer[64] = {};
  EXPECT_EQ(::read(reader, buffer, sizeof buffer), ssize_t(small.size()));
  EXPECT_EQ(std::string(buffer, small.size()), small);

  // A reader that goes away part-way fails the copy; the process lives on (no SIGPIPE).
  writeFile(src, std::string(4 << 20, 'p'));
  std::thread early([&] {
    char chunk[4096];
    ssize_t total = 0;
    while (total < 65536) {
      ssize_t n = ::read(reader, chunk, sizeof chunk);
      if (n > 0) total += n;
      else if (n == 0 || errno != EAGAIN) break;
      else usleep(1000);
    }
    ::close(reader);
  });
  EXPECT_FALSE(DocumentInfo(src).copy_to(pipe.c_str()));
  early.join();
  sigset_t pending;
  sigpending(&pending);
  EXPECT_EQ(sigismember(&pending, SIGPIPE), 0);
  struct stat st{};
  ASSERT_EQ(lstat(pipe.c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

TEST(DocumentInfo, FileStreams) {
  std::string dir = freshScratch();
  DocumentInfo utf(dir + "/\xC3\xA9t\xC3\xA9.txt");
  {
    Viraz::kvofstream out(utf, std::ios::binary);
    ASSERT_TRUE(out.is_open());
    out << "line\n";
  }
  EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(dir) / "\xC3\xA9t\xC3\xA9.txt"));
  Viraz::kvifstream in(utf, std::ios::binary);
  std::string line;
  std::getline(in, line);
  EXPECT_EQ(line, "line");

  Viraz::kvifstream none(DocumentInfo(dir + "/missing"), std::ios::binary);
  EXPECT_FALSE(none.is_open());
  EXPECT_TRUE(none.fail());
  Viraz::kvofstream nowhere(DocumentInfo(dir + "/no/such/file"), std::ios::binary);
  EXPECT_FALSE(nowhere.is_open());
  EXPECT_TRUE(nowhere.fail());
}

// A save to a name of up to 255 bytes makes its temporary file, whose name is cut to fit.
TEST(DocumentInfo, TemporaryBesideFitsTheNameLimit) {
  const std::string longName(250, 'n');
  const std::string accents = std::string(247, 'a') + "\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9";  // 255 bytes
  const struct {
    std::string path, before, after, expected;
  } cases[] = {
      {"dir/file.txt", ".", ".part", "dir/.file.txt.part"},
      {"file.txt", ".", "-tmp", ".file.txt-tmp"},
      {"/" + longName, ".", ".kvcopy-1", "/." + longName.substr(0, 245) + ".kvcopy-1"},
      // 255 - 1 - 5 = 249 bytes are left; byte 249 is inside the second two-byte character.
      {"d/" + accents, ".", ".part", "d/." + accents.substr(0, 249) + ".part"},
  };
  for (const auto& c : cases) {
    const std::string made = DocumentInfo::temporary_beside(c.path, c.before, c.after);
    EXPECT_EQ(made, c.expected) << c.path;
    EXPECT_LE(made.size() - (made.rfind('/') == std::string::npos ? 0 : made.rfind('/') + 1), 255u);
  }

  // copy_to a new and an existing file of a 250-byte name.
  const std::string dir = freshScratch();
  const std::string src = dir + "/src.bin";
  writeFile(src, "contents");
  const std::string dest = dir + "/" + longName;
  EXPECT_TRUE(DocumentInfo(src).copy_to(dest.c_str()));
  EXPECT_EQ(readFile(dest), "contents");
  writeFile(src, "second");
  EXPECT_TRUE(DocumentInfo(src).copy_to(dest.c_str()));
  EXPECT_EQ(readFile(dest), "second");
  EXPECT_EQ(DocumentInfo(dir).get_directory_stuff().size(), 2u);
}

TEST(DocumentInfo, SaveModeKeepsTheReplacedFilesOrFollowsTheUmask) {
  const std::string dir = freshScratch();
  writeFile(dir + "/kept", "x");
  chmod((dir + "/kept").c_str(), 0604);
  symlink("kept", (dir + "/link").c_str());
  const mode_t previous = umask(027);
  const unsigned fresh = DocumentInfo::save_mode(dir + "/fresh");
  umask(previous);
  EXPECT_EQ(fresh, 0640u);
  EXPECT_EQ(DocumentInfo::save_mode(dir + "/kept"), 0604u);
  EXPECT_EQ(DocumentInfo::save_mode(dir + "/link"), 0604u);
  EXPECT_EQ(DocumentInfo::save_mode(dir), 0666u & ~unsigned(previous));  // a folder is not kept
}

// A file shared in a team's group (0660) and saved again by one of the team stays the team's:
// the new file takes the old one's group with its rights, where the saving user is in it.
TEST(DocumentInfo, ASaveOverAFileOfAnotherGroupKeepsItsGroup) {
  const std::string dir = freshScratch();
  const std::string target = dir + "/shared.txt";
  writeFile(target, "old");
  const gid_t own = othergroup::of(target);
  const std::optional<gid_t> other = othergroup::besides(own);
  if (!other) GTEST_SKIP() << "this user is in no second group";
  ASSERT_TRUE(othergroup::share(target, *other, 0660));
  QSaveFile file(QString::fromStdString(target));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  ASSERT_EQ(file.write("new", 3), 3);
  ASSERT_TRUE(DocumentInfo::commit_save(file));
  EXPECT_EQ(readFile(target), "new");
  EXPECT_EQ(othergroup::of(target), *other);
  EXPECT_EQ(othergroup::mode(target), 0660u);
}
