#include <gtest/gtest.h>
#include <dirent.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <csignal>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <regex>
#include <sstream>
#include <thread>

#include "CCommonDestructor.h"
#include "CSafeRemoval.h"
#include "IsolatedRead.h"
#include "KMESHDocument.h"
#include "KMESHgzstream.h"
#include "KORVANException.h"
#include "Kernel_Utils.h"
#include "ProcessRunner.h"
#include "segmentSideOfPoint.h"
#include "LocalTraceCollection.h"
#include "SystemCallTrouble.h"

using namespace MeshVaultTest;

namespace {

std::string scratch(const std::string& name) {
  const std::string dir = std::string(KORVAN_TEST_SCRATCH) + "/utilities";
  ::mkdir(dir.c_str(), 0700);
  return dir + "/" + name;
}

void writeFile(const std::string& path, const std::string& content) {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f << content;
}

std::string readFile(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> r;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) r.push_back(l);
  return r;
}

}  // namespace

TEST(MeshVaultDocument, SizesBeyondTwoGigabytes) {
  const std::string path = scratch("sparse.bin");
  {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::ftruncate(fd, off_t(3) << 30), 0);
    ::close(fd);
  }
  KMESHDocument doc(path);
  EXPECT_EQ(doc.size(), std::int64_t(3) << 30);
  ASSERT_TRUE(doc.open());
  EXPECT_EQ(doc.get_end() - doc.get_start(), std::int64_t(3) << 30);
  EXPECT_EQ(doc.get_end()[-1], '\0');
  doc.advance(std::size_t(3) << 30);
  EXPECT_TRUE(doc.at_end());
  doc.close();
  EXPECT_TRUE(doc.remove());
  EXPECT_FALSE(doc.exists());
}

TEST(MeshVaultDocument, LinesAndIntegers) {
  const std::string path = scratch("lines.txt");
  writeFile(path, "ab\r\n\r\ncd\n\nlast");
  KMESHDocument doc(path, true);
  ASSERT_TRUE(doc.get_position());
  std::vector<std::string> got;
  while (!doc.at_end()) got.push_back(doc.get_line());
  EXPECT_EQ(got, (std::vector<std::string>{"ab", "", "cd", "", "last"}));
  EXPECT_EQ(doc.get_line(), "");
  doc.set_position(doc.get_start());  // the very start is no move
  EXPECT_TRUE(doc.at_end());
  doc.rewind();
  EXPECT_EQ(doc.get_line(), "ab");

  writeFile(path, "x=1, y=-2 z 30");
  KMESHDocument nums(path, true);
  std::vector<int> three(3, 0);
  EXPECT_TRUE(nums.get_integers(three));
  EXPECT_EQ(three, (std::vector<int>{1, -2, 30}));
  nums.rewind();
  std::vector<int> four(4, 7);
  EXPECT_FALSE(nums.get_integers(four));
  EXPECT_EQ(four[3], 7);
  writeFile(path, "5 99999999999 6");
  KMESHDocument big(path, true);
  std::vector<int> two(2, 0);
  EXPECT_FALSE(big.get_integers(two));
  EXPECT_EQ(two[0], 5);
  writeFile(path, "-2147483648 2147483647");
  KMESHDocument edge(path, true);
  EXPECT_TRUE(edge.get_integers(two));
  EXPECT_EQ(two, (std::vector<int>{INT_MIN, INT_MAX}));
}

TEST(MeshVaultDocument, EmptyMissingAndWriting) {
  const std::string empty = scratch("empty.txt");
  writeFile(empty, "");
  KMESHDocument e(empty);
  EXPECT_EQ(e.size(), 0);
  EXPECT_FALSE(e.open());
  EXPECT_TRUE(e.exists());
  EXPECT_FALSE(e.is_directory());

  KMESHDocument missing(scratch("no-such-file"));
  EXPECT_EQ(missing.size(), -1);
  EXPECT_FALSE(missing.get_error().empty());
  EXPECT_FALSE(missing.open());
  EXPECT_FALSE(missing.exists());
  EXPECT_TRUE(KMESHDocument(std::string(KORVAN_TEST_SCRATCH)).is_directory());

  // Writing starts afresh: no old bytes are left behind.
  const std::string out = scratch("written.bin");
  writeFile(out, std::string(100, 'o'));
  KMESHDocument w(out);
  ASSERT_TRUE(w.open_to_write());
  EXPECT_TRUE(w._write("new", 3));
  w.close();
  EXPECT_EQ(readFile(out), "new");
  struct stat st;
  ::unlink(scratch("fresh.bin").c_str());
  KMESHDocument fresh(scratch("fresh.bin"));
  ASSERT_TRUE(fresh.open_to_write());
  fresh.close();
  ASSERT_EQ(::stat(scratch("fresh.bin").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777 & ~0022u, 0644u & ~0022u);
}

// A file that can be sized but not mapped (an attribute file of the kernel's sysfs: 4096 bytes,
// readable, no mapping) is not opened, and the error text gives the system's reason, not the
// "Success" left by the size query before it.
TEST(MeshVaultDocument, AFileThatCannotBeMappedSaysWhy) {
  const std::string path = "/sys/kernel/uevent_seqnum";
  KMESHDocument doc(path);
  if (doc.size() <= 0) GTEST_SKIP() << path << " cannot be sized here";
  {
    const int fd = ::open(path.c_str(), O_RDONLY);
    if (fd < 0) GTEST_SKIP() << path << " cannot be opened here";
    void* p = ::mmap(nullptr, 4096, PROT_READ, MAP_PRIVATE, fd, 0);
    ::close(fd);
    if (p != MAP_FAILED) {
      ::munmap(p, 4096);
      GTEST_SKIP() << path << " can be mapped here";
    }
  }
  EXPECT_FALSE(doc.open());
  EXPECT_EQ(doc.get_position(), nullptr);
  EXPECT_NE(doc.get_error(), "");
  EXPECT_EQ(doc.get_error().find("Success"), std::string::npos) << doc.get_error();
  EXPECT_NE(doc.get_error().find(path), std::string::npos) << doc.get_error();
}

namespace {

/// Runs `work` in a child process whose files may grow to 8 bytes at most, a write beyond that
/// failing as on a full disk; the outcome's data is what `work` hands back.
Viraz::IsolatedOutcome underSmallFileLimit(const std::function<bool(std::string&)>& work) {
  Viraz::IsolatedLimits limits;
  limits.seconds = 30;
  return Viraz::runIsolated(
      [&](std::string& out) {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit small{8, 8};
        if (::setrlimit(RLIMIT_FSIZE, &small) != 0) return false;
        return work(out);
      },
      limits);
}

}  // namespace

// A file opened for writing keeps its previous content until the document is closed, and for
// good when a write fails (here the file-size limit of a child process stops it): no failed
// export destroys what was there, and no temporary file is left behind.
TEST(MeshVaultDocument, AFailedWriteKeepsThePreviousFile) {
  const std::string folder = scratch("keep");
  ::mkdir(folder.c_str(), 0700);
  const std::string target = folder + "/mesh.stl";
  writeFile(target, "previous content");
  const auto entries = [&] {
    std::vector<std::string> names;
    if (DIR* d = ::opendir(folder.c_str())) {
      while (dirent* e = ::readdir(d))
        if (std::string(e->d_name) != "." && std::string(e->d_name) != "..") names.push_back(e->d_name);
      ::closedir(d);
    }
    return names;
  };

  {
    KMESHDocument w(target);
    ASSERT_TRUE(w.open_to_write());
    EXPECT_TRUE(w._write("new", 3));
    EXPECT_EQ(readFile(target), "previous content");
  }
  EXPECT_EQ(readFile(target), "new");
  EXPECT_EQ(entries(), std::vector<std::string>{"mesh.stl"});

  writeFile(target, "previous content");
  const Viraz::IsolatedOutcome o = underSmallFileLimit([&](std::string& out) {
    KMESHDocument w(target);
    if (!w.open_to_write()) return false;
    const bool written = w._write("0123456789abcdef", 16);
    w.close();
    out = (written ? "written; " : "failed; ") + w.get_error();
    return true;
  });
  ASSERT_TRUE(o.ok()) << o.describe();
  EXPECT_EQ(o.data, "failed; -=*Error: cannot write file " + target + ": " + std::strerror(EFBIG));
  EXPECT_EQ(readFile(target), "previous content");
  EXPECT_EQ(entries(), std::vector<std::string>{"mesh.stl"});
}

// A document open for writing that is then opened for reading is in one state at a time: the
// write is finished first, the mapping shows what was written, and no descriptor is left open
// once the document is closed.
TEST(MeshVaultDocument, OpeningForReadingFinishesTheWrite) {
  const std::string target = scratch("written-then-read.txt");
  writeFile(target, "previous content");
  const auto openDescriptors = [] {
    return std::distance(std::filesystem::directory_iterator("/proc/self/fd"),
                         std::filesystem::directory_iterator());
  };
  const auto before = openDescriptors();
  {
    KMESHDocument doc(target);
    ASSERT_TRUE(doc.open_to_write());
    ASSERT_TRUE(doc._write("new", 3));
    ASSERT_TRUE(doc.open());
    EXPECT_EQ(std::string(doc.get_start(), doc.get_end()), "new");
    EXPECT_FALSE(doc._write("more", 4));
    doc.close();
    EXPECT_EQ(openDescriptors(), before);
  }
  EXPECT_EQ(readFile(target), "new");

  // A write that failed (the file-size limit of a child stops it) is no file to read: the
  // opening says so, where it showed the previous content as if it had been written.
  writeFile(target, "previous content");
  const Viraz::IsolatedOutcome o = underSmallFileLimit([&](std::string& out) {
    KMESHDocument doc(target);
    if (!doc.open_to_write() || doc._write("0123456789abcdef", 16)) return false;
    out = (doc.open() ? "opened: " + std::string(doc.get_start(), doc.get_end()) : "refused") + "; " + doc.get_error();
    return true;
  });
  ASSERT_TRUE(o.ok()) << o.describe();
  EXPECT_EQ(o.data, "refused; -=*Error: cannot write file " + target + ": " + std::strerror(EFBIG));
  EXPECT_EQ(readFile(target), "previous content");
}

// A mesh file written to a symbolic link replaces the file the link leads to (in another
// folder, keeping its permissions), and the link stays.
TEST(MeshVaultDocument, AWriteThroughALinkReplacesWhatItLeadsTo) {
  const std::string folder = scratch("link");
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder + "/real");
  std::filesystem::create_directories(folder + "/links");
  writeFile(folder + "/real/mesh.stl", "previous content");
  ::chmod((folder + "/real/mesh.stl").c_str(), 0640);
  std::filesystem::create_symlink("../real/mesh.stl", folder + "/links/mesh.stl");
  {
    KMESHDocument w(folder + "/links/mesh.stl");
    ASSERT_TRUE(w.open_to_write()) << w.get_error();
    EXPECT_TRUE(w._write("new", 3));
  }
  EXPECT_TRUE(std::filesystem::is_symlink(folder + "/links/mesh.stl"));
  EXPECT_EQ(readFile(folder + "/real/mesh.stl"), "new");
  struct stat st {};
  ASSERT_EQ(::stat((folder + "/real/mesh.stl").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder + "/real"),
                          std::filesystem::directory_iterator()),
            1);
}

TEST(MeshVaultKernelUtils, NamesAndDirectories) {
  using namespace Kernel_Utils;
  EXPECT_EQ(GetBaseName("/data/run.hdf"), "run.hdf");
  EXPECT_EQ(GetBaseName("/data/run.hdf", false), "run");
  EXPECT_EQ(GetBaseName("/data/a.hdf5", false), "a");
  EXPECT_EQ(GetBaseName("/data/"), "");
  EXPECT_EQ(GetBaseName("run"), "run");
  EXPECT_EQ(GetDirName("/data/run.hdf"), "/data");
  EXPECT_EQ(GetDirName("run.hdf"), ".");
  EXPECT_EQ(GetDirName("/data/"), "");
  EXPECT_EQ(GetDirName("/run.hdf"), "");
  EXPECT_EQ(GetDirByPath("C:\\work\\mesh\\a.unv"), "C:/work/mesh");
  EXPECT_EQ(GetDirByPath("a.unv"), "");
  EXPECT_EQ(AddExtension("m"), "m.hdf");
  EXPECT_EQ(AddExtension("a.hdf.b"), "a.hdf.b");
  EXPECT_EQ(get_GUID(ObjectdID), "E3B6CC60-B2BA-4BE7-96BB-03DB893A30A1");
  EXPECT_EQ(get_GUID(GUIDtype(3)), "");
  EXPECT_EQ(Kernel_Utils::get_host_name().find('.'), std::string::npos);
  EXPECT_FALSE(Kernel_Utils::get_host_name().empty());
  EXPECT_EQ(::get_host_name(), Kernel_Utils::get_host_name());

  const std::string dir = scratch("emptydir");
  ::mkdir(dir.c_str(), 0700);
  ::unlink((dir + "/.hidden").c_str());
  EXPECT_TRUE(IsEmptyDir(dir));
  writeFile(dir + "/.hidden", "x");
  EXPECT_FALSE(IsEmptyDir(dir));
  EXPECT_FALSE(IsEmptyDir(""));
  EXPECT_FALSE(IsEmptyDir(dir + "/none"));
  EXPECT_TRUE(IsExists(dir));
  EXPECT_TRUE(IsWritable(dir));
}

TEST(MeshVaultKernelUtils, TemporaryDirectoriesAreFreshAndPrivate) {
  using namespace Kernel_Utils;
  const std::string base = scratch("tmpbase");
  ::mkdir(base.c_str(), 0700);
  const std::string a = GetTmpDirByPath(base);
  const std::string b = GetTmpDirByPath(base);
  ASSERT_FALSE(a.empty());
  EXPECT_NE(a, b);
  EXPECT_EQ(a.rfind(base + "/", 0), 0u);
  EXPECT_EQ(a.back(), '/');
  struct stat st;
  ASSERT_EQ(::stat(a.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);

  // A base that does not exist: under $TMPDIR.
  const char* old = std::getenv("TMPDIR");
  const std::string oldValue = old ? old : "";
  ::setenv("TMPDIR", base.c_str(), 1);
  EXPECT_EQ(GetTmpDirByPath(base + "/missing").rfind(base + "/", 0), 0u);
  EXPECT_EQ(GetTmpDir().rfind(base + "/", 0), 0u);
  ::setenv("KV_TMP_TEST", base.c_str(), 1);
  EXPECT_EQ(GetTmpDirByEnv("KV_TMP_TEST").rfind(base + "/", 0), 0u);
  const std::string file = GetTmpFileName();
  EXPECT_EQ(file.back(), '0');
  EXPECT_FALSE(IsExists(file));
  // Nowhere to make one: an empty name.
  ::setenv("TMPDIR", "/proc", 1);
  EXPECT_EQ(GetTmpDirByPath("/proc"), "");
  if (old)
    ::setenv("TMPDIR", oldValue.c_str(), 1);
  else
    ::unsetenv("TMPDIR");
}

// The guard gives its own thread C numbers and leaves every other thread's locale alone.
TEST(MeshVaultKernelUtils, LocalizerStaysInItsThread) {
  if (!std::setlocale(LC_ALL, "de_DE.UTF-8")) GTEST_SKIP() << "de_DE.UTF-8 is not installed";
  auto format = [] {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f", 1.5);
    return std::string(buf);
  };
  ASSERT_EQ(format(), "1,5");
  std::mutex m;
  std::condition_variable cv;
  int stage = 0;
  std::string inGuard, otherDuring, afterGuard, nested;
  std::thread guarded([&] {
    {
      Kernel_Utils::CLocalizer outer;
      {
        Kernel_Utils::CLocalizer inner;
        nested = format();
      }
      inGuard = format();
      std::unique_lock<std::mutex> lock(m);
      stage = 1;
      cv.notify_all();
      cv.wait(lock, [&] { return stage == 2; });
    }
    afterGuard = format();
  });
  std::thread other([&] {
    std::unique_lock<std::mutex> lock(m);
    cv.wait(lock, [&] { return stage == 1; });
    otherDuring = format();
    stage = 2;
    cv.notify_all();
  });
  guarded.join();
  other.join();
  const std::string mainAfter = format();
  std::setlocale(LC_ALL, "C");
  EXPECT_EQ(nested, "1.5");
  EXPECT_EQ(inGuard, "1.5");
  EXPECT_EQ(otherDuring, "1,5");
  EXPECT_EQ(afterGuard, "1,5");
  EXPECT_EQ(mainAfter, "1,5");
}

namespace {
struct Tracked : CSafeRemoval {
  explicit Tracked(int* counter) : counter(counter) {}
  ~Tracked() override { ++*counter; }
  int* counter;
};
std::vector<int> g_order;
struct Recorder : CCommonDestructor {
  explicit Recorder(int k) : k(k) {}
  void operator()() override { g_order.push_back(k); }
  int k;
};
}  // namespace

TEST(MeshVaultKernelUtils, SafeRemovalAndExitDestructors) {
  int deleted = 0;
  Tracked* t = new Tracked(&deleted);
  CSafeRemoval::add_object(t);
  CSafeRemoval::add_object(t);
  CSafeRemoval::remove_instance(t);
  EXPECT_EQ(deleted, 1);
  EXPECT_FALSE(CSafeRemoval::is_registered(t));
  CSafeRemoval::remove_instance(t);  // no longer registered: nothing happens
  EXPECT_EQ(deleted, 1);

  g_order.clear();
  // Objects made earlier in the process (the trace collection) may have registered already.
  const int before =
      CCommonDestructor::destructors ? int(CCommonDestructor::destructors->size()) : 0;
  EXPECT_EQ(CCommonDestructor::add_destructor(*new Recorder(1)), before + 1);
  EXPECT_EQ(CCommonDestructor::add_destructor(*new Recorder(2)), before + 2);
  int viaHelper = 0;
  CCommonDestructor::add_destructor(*new DESTRUCTOR_OF<Tracked>([&] {
    Tracked* x = new Tracked(&viaHelper);
    CSafeRemoval::add_object(x);
    return x;
  }()));
  HouseKeeping();
  EXPECT_EQ(g_order, (std::vector<int>{2, 1}));
  EXPECT_EQ(viaHelper, 1);
  EXPECT_FALSE(CCommonDestructor::hookInstalled);
}

namespace {
// Its destructor takes its time, so that a second removal comes while the first one deletes.
struct SlowToDelete : CSafeRemoval {
  ~SlowToDelete() override {
    deleting = true;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ++deletions;
  }
  static std::atomic<bool> deleting;
  static std::atomic<int> deletions;
};
std::atomic<bool> SlowToDelete::deleting{false};
std::atomic<int> SlowToDelete::deletions{0};
}  // namespace

// Two removals of one object at the same time delete it once: the second one finds it no
// longer registered once the first is done.
TEST(MeshVaultKernelUtils, OverlappingRemovalsDeleteOnce) {
  SlowToDelete* p = new SlowToDelete;
  CSafeRemoval::add_object(p);
  std::thread first([p] { CSafeRemoval::remove_instance(p); });
  while (!SlowToDelete::deleting) std::this_thread::yield();
  CSafeRemoval::remove_instance(p);  // while the first removal is deleting it
  first.join();
  EXPECT_EQ(SlowToDelete::deletions, 1);
  EXPECT_FALSE(CSafeRemoval::is_registered(p));
}

TEST(MeshVaultException, TextsAndCopies) {
  KORVANException plain("bad mesh");
  EXPECT_STREQ(plain.what(), "Korvan Exception : bad mesh");
  KORVANException located("bad mesh", "a.cpp", 12);
  EXPECT_STREQ(located.what(), "Korvan Exception in a.cpp [12] : bad mesh");
  KORVANException* original = new KORVANException("kept");
  KORVANException copy(*original);
  delete original;
  EXPECT_STREQ(copy.what(), "Korvan Exception : kept");
  copy = plain;
  EXPECT_STREQ(copy.what(), plain.what());
  KORVANException bare;
  EXPECT_STREQ(bare.what(), "Korvan Exception");
  std::ostringstream os;
  os << located;
  EXPECT_EQ(os.str(), located.what());
  try {
    throw KORVANException("thrown");
  } catch (const std::exception& e) {
    EXPECT_STREQ(e.what(), "Korvan Exception : thrown");
  }
}

TEST(MeshVaultGeometry, SegmentSideOfPoint) {
  const double line[4] = {0, 0, 1, 0};
  struct Case {
    double x, y;
    int kinds;
    unsigned code;
    int index;
  };
  const std::vector<Case> cases = {{0.5, 1, 1, 1, 0},  {0.5, -1, 1, 4, 0}, {0.5, 0, 1, 4, 0},
                                   {-1, 0.5, 7, 2, 0}, {1, 0.5, 7, 2, 1},  {2, 0.5, 7, 2, 1},
                                   {0, 0.5, 7, 1, 0},  {0.5, 1, 7, 1, 0},  {0.5, -1, 7, 4, 0}};
  for (const Case& c : cases) {
    const double p[2] = {c.x, c.y};
    const std::uint64_t r = segmentSideOfPoint(p, line, 0, c.kinds);
    EXPECT_EQ(unsigned(r & 0xffffffffu), c.code) << c.x << "," << c.y;
    EXPECT_EQ(int(r >> 32), c.index) << c.x << "," << c.y;
  }
  // The index is that of the segment asked about; a zero-length one is at its end vertex.
  const double poly[6] = {5, 5, 0, 0, 0, 0};
  const double p[2] = {0.3, 0.3};
  EXPECT_EQ(segmentSideOfPoint(p, poly, 1, 7), (std::uint64_t(2) << 32) | 2u);
}

// ---------------------------------------------------------------------------------------------
// Tracing, in child processes that end normally after their writers.

namespace {

RunResult runWriter(const std::vector<std::string>& args, const std::string& trace,
                    const std::string& tag) {
  std::vector<std::string> argv = {MESHVAULT_TRACE_WRITER};
  argv.insert(argv.end(), args.begin(), args.end());
  return runProcess(argv, {"KORVAN_trace=" + trace}, scratch(tag + ".out"), scratch(tag + ".err"));
}

}  // namespace

TEST(MeshVaultTrace, LinesStayWholeUnderEightWritersAndNoneIsLost) {
  const std::string log = scratch("trace8.log");
  ::unlink(log.c_str());
  const int perThread = 500;
  const RunResult r = runWriter({"8", std::to_string(perThread), "long"}, "file:" + log, "trace8");
  ASSERT_TRUE(r.finished);
  EXPECT_EQ(r.exitCode, 0);
  const std::vector<std::string> got = lines(readFile(log));
  const std::regex line("Thread [0-9]+ writer ([0-7]) line ([0-9]+) ([a-h]+) end");
  std::map<int, std::set<int>> seen;
  int longLines = 0, ends = 0;
  for (const std::string& l : got) {
    std::smatch m;
    if (std::regex_match(l, m, line)) {
      const int t = std::stoi(m[1]);
      EXPECT_EQ(m[3].str(), std::string(400, char('a' + t))) << l.substr(0, 60);
      seen[t].insert(std::stoi(m[2]));
    } else if (l.find("Thread ") == 0 &&
               l.find(std::string(1019, 'x') + "...") != std::string::npos) {
      ++longLines;
      EXPECT_EQ(l.size() - l.find('x'), 1022u);
    } else if (l.find("Thread ") == 0 && l.find("end of trace") != std::string::npos) {
      ++ends;
    } else {
      ADD_FAILURE() << "broken line: " << l.substr(0, 80);
    }
  }
  for (int t = 0; t < 8; ++t) EXPECT_EQ(int(seen[t].size()), perThread) << "writer " << t;
  EXPECT_EQ(longLines, 1);
  EXPECT_EQ(ends, 1);
  struct stat st;
  ASSERT_EQ(::stat(log.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  // Appended to on the next run.
  ASSERT_TRUE(runWriter({"1", "3"}, "file:" + log, "trace8b").finished);
  EXPECT_EQ(int(lines(readFile(log)).size()), int(got.size()) + 4);
}

TEST(MeshVaultTrace, SinksThatCannotBeHadFallBackToTheErrorStream) {
  // The standard error stream by default.
  RunResult r = runWriter({"2", "3"}, "local", "local");
  ASSERT_TRUE(r.finished);
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(lines(readFile(scratch("local.err"))).size(), 7u);

  // A library name that is a path is refused; a missing library warns; neither ends the run.
  for (const std::string& name :
       {std::string("../evil"), std::string("/tmp/x"), std::string("nosuch")}) {
    r = runWriter({"1", "2"}, name, "lib");
    ASSERT_TRUE(r.finished) << name;
    EXPECT_EQ(r.exitCode, 0) << name;
    const std::string err = readFile(scratch("lib.err"));
    EXPECT_NE(err.find("library: lib" + name + "TraceCollector.so"), std::string::npos) << err;
    EXPECT_NE(err.find("writer 0 line 1"), std::string::npos) << err;
  }

  // A trace file that is a symbolic link is not followed.
  const std::string target = scratch("target.txt"), link = scratch("link.log");
  writeFile(target, "keep\n");
  ::unlink(link.c_str());
  ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0);
  r = runWriter({"1", "2"}, "file:" + link, "symlink");
  ASSERT_TRUE(r.finished);
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(readFile(target), "keep\n");
  const std::string err = readFile(scratch("symlink.err"));
  EXPECT_NE(err.find("cannot open trace file"), std::string::npos);
  EXPECT_NE(err.find("writer 0 line 1"), std::string::npos);
}

// The default trace file has a fixed name in the shared temporary folder: a file of that name
// that another user made there is not written to (its owner would read every trace), while a
// file of our own there is.
TEST(MeshVaultTrace, AnotherUsersFileInASharedFolderIsNotWritten) {
  const std::string shared = scratch("shared");
  ::mkdir(shared.c_str(), 0700);
  ASSERT_EQ(::chmod(shared.c_str(), 01777), 0);
  const std::string theirs = shared + "/tracetest.log", ours = shared + "/ours.log";
  ::unlink(theirs.c_str());
  ::unlink(ours.c_str());
  writeFile(theirs, "theirs\n");
  if (::chown(theirs.c_str(), 65534, 65534) != 0) GTEST_SKIP() << "files of another user cannot be made here";
  ::chmod(theirs.c_str(), 0666);
  RunResult r = runWriter({"1", "2"}, "file:" + theirs, "theirs");
  ASSERT_TRUE(r.finished);
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(readFile(theirs), "theirs\n");
  const std::string err = readFile(scratch("theirs.err"));
  // The error line as it always reads (the name, then the line end); the reason on a line of its own.
  EXPECT_NE(err.find("-=*Error: cannot open trace file " + theirs + "\n"), std::string::npos) << err;
  EXPECT_NE(err.find(theirs + " is another user's file in a shared folder\n"), std::string::npos) << err;
  EXPECT_NE(err.find("writer 0 line 1"), std::string::npos) << err;

  r = runWriter({"1", "2"}, "file:" + ours, "ours");
  ASSERT_TRUE(r.finished);
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_NE(readFile(ours).find("writer 0 line 1"), std::string::npos);
  ::chmod(shared.c_str(), 0700);
}

TEST(MeshVaultTrace, InterruptionEndsTheProcess) {
  const std::string log = scratch("interrupt.log");
  ::unlink(log.c_str());
  const RunResult r = runWriter({"1", "2", "interrupt"}, "file:" + log, "interrupt");
  ASSERT_TRUE(r.finished);
  EXPECT_EQ(r.exitCode, 1);
  const std::string text = readFile(log);
  EXPECT_NE(text.find("INTERRUPTION from thread"), std::string::npos);
  EXPECT_NE(text.find("writer 0 line 1"), std::string::npos);
  EXPECT_NE(readFile(scratch("interrupt.err")).find("INTERRUPTION from thread"), std::string::npos);
}

// A wait for a free slot of a full ring that a signal cut short printed "cannot insert" each
// time, on every trace written while the process took signals; it now just waits again.
TEST(MeshVaultTrace, WaitsForAFreeSlotCutShortBySignalsAreTakenUpAgainQuietly) {
  const std::string fifo = scratch("storm.fifo");
  ::unlink(fifo.c_str());
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0) << std::strerror(errno);
  const RunResult r = runWriter({"1", "3000", "storm", fifo}, "file:" + fifo, "storm");
  ::unlink(fifo.c_str());
  ASSERT_TRUE(r.finished);
  EXPECT_EQ(r.exitCode, 0);
  const std::string err = readFile(scratch("storm.err"));
  EXPECT_EQ(err.find("cannot insert"), std::string::npos) << err.substr(0, 300);
}

// A process whose trace writer could not be started (no thread to be had) or is not in it (a
// child forked from the process that started it) still takes every trace, on the standard error
// stream, where the ring of waiting traces was never emptied and the 513th trace waited for
// ever.
TEST(MeshVaultTrace, TracesWithoutAWriterOfTheProcessGoToTheErrorStream) {
  const auto traceMany = [](const std::string& err) {
    return [err] {
      ::setenv("KORVAN_trace", "local", 1);
      const int fd = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
      if (fd < 0 || ::dup2(fd, 2) != 2) return 2;
      for (int k = 1; k <= 600; ++k)
        LocalTraceCollection::singleton_instance()->add_trace(0, ("trace " + std::to_string(k) + "\n").c_str());
      return 0;
    };
  };
  const auto expectAll = [](const std::string& err, const std::string& warning) {
    std::vector<std::string> got = lines(readFile(err));
    if (!warning.empty()) {
      ASSERT_FALSE(got.empty());
      EXPECT_EQ(got[0], warning);
      got.erase(got.begin());
    }
    ASSERT_EQ(got.size(), 600u);
    const std::regex line("Thread [0-9]+ trace ([0-9]+)");
    for (std::size_t k = 0; k < got.size(); ++k) {
      std::smatch m;
      ASSERT_TRUE(std::regex_match(got[k], m, line)) << got[k];
      EXPECT_EQ(m[1].str(), std::to_string(k + 1));
    }
  };
  const std::string lone = scratch("no-writer-thread.err");
  trouble::ChildEnd end = trouble::runRefusingNewTasks(false, traceMany(lone), 30);
  EXPECT_TRUE(end.exited && end.code == 0) << end.describe();
  expectAll(lone, "-=*Error: cannot start the trace writer: traces go to the standard error stream");
  // This process's collection, with its writer; then a child forked from it.
  ASSERT_NE(LocalTraceCollection::singleton_instance(), nullptr);
  const std::string forked = scratch("forked-child.err");
  std::fflush(nullptr);
  const pid_t child = ::fork();
  if (child == 0) {
    ::alarm(30);
    std::_Exit(traceMany(forked)());
  }
  ASSERT_GT(child, 0);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  expectAll(forked, "");
}

// ---------------------------------------------------------------------------------------------
// Gzip streams against Python's gzip module.

TEST(MeshVaultGzip, PositionsInAFileWrittenByPython) {
  const std::string gz = scratch("python.gz");
  const RunResult r = runProcess(
      {KORVAN_PYTHON3, "-c",
       "import gzip,sys\nwith gzip.open(sys.argv[1], 'wb') as f: f.write(bytes(range(256)) * 40)",
       gz},
      {}, scratch("py.out"), scratch("py.err"));
  ASSERT_TRUE(r.finished);
  ASSERT_EQ(r.exitCode, 0) << readFile(scratch("py.err"));
  kvMsh::igzstream in(gz.c_str());
  ASSERT_TRUE(in.good());
  char buf[10];
  in.read(buf, 10);
  EXPECT_EQ(in.tellg(), 10);
  EXPECT_EQ(in.get(), 10);  // tellg did not move the stream
  in.seekg(100);
  EXPECT_EQ(in.tellg(), 100);
  EXPECT_EQ(in.get(), 100);
  in.seekg(-51, std::ios::cur);
  EXPECT_EQ(in.tellg(), 50);
  EXPECT_EQ(in.get(), 50);
  in.seekg(100, std::ios::cur);
  EXPECT_EQ(in.get(), 151);
  in.seekg(5000);
  EXPECT_EQ(in.get(), 5000 % 256);
  in.seekg(3);  // back, after several refills
  EXPECT_EQ(in.get(), 3);
  EXPECT_TRUE(in.unget());
  EXPECT_EQ(in.get(), 3);
  std::string rest((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(rest.size(), 256u * 40 - 4);
  in.clear();
  in.seekg(0, std::ios::end);
  EXPECT_TRUE(in.fail());
  in.clear();
  in.seekg(256 * 40 + 1);
  EXPECT_TRUE(in.fail());
}

TEST(MeshVaultGzip, WrittenFilesAndRefusedModes) {
  const std::string gz = scratch("ours.gz");
  std::string payload;
  for (int i = 0; i < 5000; ++i) payload += std::to_string(i) + "\n";
  {
    kvMsh::ogzstream out(gz.c_str());
    ASSERT_TRUE(out.good());
    out << payload.substr(0, 1000);
    EXPECT_EQ(out.tellp(), 1000);
    out << payload.substr(1000);
    EXPECT_EQ(out.tellp(), std::streamoff(payload.size()));
  }
  const std::string plain = scratch("ours.txt");
  const RunResult r = runProcess(
      {KORVAN_PYTHON3, "-c",
       "import gzip,sys\nopen(sys.argv[2], 'wb').write(gzip.open(sys.argv[1]).read())", gz, plain},
      {}, scratch("py2.out"), scratch("py2.err"));
  ASSERT_TRUE(r.finished);
  ASSERT_EQ(r.exitCode, 0) << readFile(scratch("py2.err"));
  EXPECT_EQ(readFile(plain), payload);

  kvMsh::igzstream missing(scratch("none.gz").c_str());
  EXPECT_TRUE(missing.bad());
  EXPECT_EQ(missing.get(), EOF);
  kvMsh::gzstreambuf buf;
  EXPECT_EQ(buf.open(gz.c_str(), std::ios::in | std::ios::out), nullptr);
  EXPECT_EQ(buf.open(gz.c_str(), std::ios::out | std::ios::app), nullptr);
  EXPECT_EQ(buf.open(gz.c_str(), std::ios::in | std::ios::ate), nullptr);
  ASSERT_EQ(buf.open(gz.c_str(), std::ios::in), &buf);
  EXPECT_EQ(buf.open(gz.c_str(), std::ios::in), nullptr);
  EXPECT_TRUE(buf.is_open());
  EXPECT_EQ(buf.close(), &buf);
  EXPECT_EQ(buf.close(), nullptr);
}
