#include "NgLibWrapper.h"
#include "TemporaryFiles.h"

#include <ext/stdio_filebuf.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <mutex>
#include <system_error>
#include <vector>

namespace nglib {
#define OCCGEOMETRY
#include <nglib.h>
}  // namespace nglib

namespace kvMsh {

namespace {

// The private folders that exist while netgen runs. netgen can end the process with a fatal
// signal (a segmentation fault in its volume stage on some thin bodies): the folders (netgen's
// log, the copy of the shape) would stay behind in the project folder and the temporary
// folder, one pair for every crash, and the run would end without a word on standard error.
// While a folder is recorded, a handler of the fatal signals empties and removes the recorded
// folders, says on standard error that the run was ended by the signal, and has the process
// end by the same signal as before, so that whoever started it sees how it ended. A run
// stopped from outside (SIGTERM, SIGINT, SIGHUP: a cancelled or timed-out run) removes them
// the same way.
constexpr int kCrashSlots = 8;
constexpr int kCrashSignals[] = {SIGSEGV, SIGBUS, SIGABRT, SIGFPE, SIGILL, SIGTERM, SIGINT, SIGHUP};
constexpr int kCrashSignalCount = sizeof(kCrashSignals) / sizeof(kCrashSignals[0]);

struct CrashCleanup {
  std::mutex lock;
  char folders[kCrashSlots][PATH_MAX] = {};
  volatile sig_atomic_t used[kCrashSlots] = {};
  int count = 0;
  struct sigaction previous[kCrashSignalCount] = {};
};

CrashCleanup& crashCleanup() {
  static CrashCleanup* c = new CrashCleanup;  // never destroyed: a handler may still read it
  return *c;
}

void writeAll(const char* text) {
  std::size_t left = std::strlen(text);
  while (left > 0) {
    const ssize_t n = ::write(STDERR_FILENO, text, left);
    if (n <= 0) return;
    text += n;
    left -= static_cast<std::size_t>(n);
  }
}

// Removes the plain files of a folder and the folder, with calls that are safe in a handler.
void removeFolderInHandler(const char* folder) {
  const int dir = ::open(folder, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (dir >= 0) {
    alignas(8) char buffer[4096];
    for (;;) {
      const long n = ::syscall(SYS_getdents64, dir, buffer, sizeof(buffer));
      if (n <= 0) break;
      for (long at = 0; at < n;) {
        // struct linux_dirent64: inode (8), offset (8), record length (2), type (1), name.
        unsigned short length = 0;
        std::memcpy(&length, buffer + at + 16, sizeof(length));
        const char* name = buffer + at + 19;
        if (std::strcmp(name, ".") != 0 && std::strcmp(name, "..") != 0) ::unlinkat(dir, name, 0);
        if (length == 0) break;
        at += length;
      }
    }
    ::close(dir);
  }
  ::rmdir(folder);
}

const char* signalText(int sig) {
  switch (sig) {
    case SIGSEGV: return "11 (Segmentation fault)";
    case SIGBUS: return "7 (Bus error)";
    case SIGABRT: return "6 (Aborted)";
    case SIGFPE: return "8 (Floating point exception)";
    case SIGILL: return "4 (Illegal instruction)";
    case SIGTERM: return "15 (Terminated)";
    case SIGINT: return "2 (Interrupt)";
    case SIGHUP: return "1 (Hangup)";
    default: return "(a fatal signal)";
  }
}

// A signal sent to stop the run from outside, where the others are faults of the run itself.
bool isStopSignal(int sig) { return sig == SIGTERM || sig == SIGINT || sig == SIGHUP; }

void onFatalSignal(int sig) {
  CrashCleanup& c = crashCleanup();
  for (int i = 0; i < kCrashSlots; ++i)
    if (c.used[i]) {
      c.used[i] = 0;
      removeFolderInHandler(c.folders[i]);
    }
  const bool stopped = isStopSignal(sig);
  writeAll(stopped ? "Error: netgen: the meshing run was stopped by signal "
                   : "Error: netgen: the meshing run was ended by signal ");
  writeAll(signalText(sig));
  writeAll(stopped ? "; no mesh was made\n" : " inside the netgen library; no mesh was made\n");
  // The signal's earlier handling, and the signal once more: it is blocked while this handler
  // runs and arrives as soon as the handler returns (a fault raises itself again anyway).
  for (int k = 0; k < kCrashSignalCount; ++k)
    if (kCrashSignals[k] == sig) ::sigaction(sig, &c.previous[k], nullptr);
  ::raise(sig);
}

// The handler's own stack on the thread that runs netgen. netgen's local size tree recurses
// until the stack is used up on some inputs (a growth rate near 0): on that stack the handler
// could not run, and the run ended without a word and left the folders behind.
class HandlerStack {
 public:
  HandlerStack() : memory(nullptr) {
    // A stack that the thread already has (set up by someone else) is kept.
    stack_t current = {};
    if (::sigaltstack(nullptr, &current) != 0 || !(current.ss_flags & SS_DISABLE)) return;
    memory = std::malloc(kSize);
    if (!memory) return;
    stack_t stack = {};
    stack.ss_sp = memory;
    stack.ss_size = kSize;
    if (::sigaltstack(&stack, nullptr) != 0) {
      std::free(memory);
      memory = nullptr;
    }
  }
  ~HandlerStack() {
    if (!memory) return;
    stack_t off = {};
    off.ss_flags = SS_DISABLE;
    ::sigaltstack(&off, nullptr);
    std::free(memory);
  }
  HandlerStack(const HandlerStack&) = delete;
  HandlerStack& operator=(const HandlerStack&) = delete;

 private:
  static constexpr std::size_t kSize = 256 * 1024;
  void* memory;
};

void recordFolder(const std::string& path) {
  if (path.empty() || path.size() >= PATH_MAX) return;
  thread_local HandlerStack handlerStack;
  CrashCleanup& c = crashCleanup();
  std::lock_guard<std::mutex> guard(c.lock);
  for (int i = 0; i < kCrashSlots; ++i)
    if (!c.used[i]) {
      std::memcpy(c.folders[i], path.c_str(), path.size() + 1);
      c.used[i] = 1;
      if (c.count++ == 0) {
        struct sigaction action = {};
        action.sa_handler = onFatalSignal;
        action.sa_flags = SA_ONSTACK;
        sigemptyset(&action.sa_mask);
        // A stop signal that the process ignores (SIGHUP under nohup, SIGINT in a background job)
        // or handles itself keeps that handling: it does not end the run, which must keep its
        // folders. Only a stop signal that would end the process is taken over.
        for (int k = 0; k < kCrashSignalCount; ++k) {
          ::sigaction(kCrashSignals[k], nullptr, &c.previous[k]);
          if (isStopSignal(kCrashSignals[k]) && c.previous[k].sa_handler != SIG_DFL) continue;
          ::sigaction(kCrashSignals[k], &action, nullptr);
        }
      }
      return;
    }
}

void forgetFolder(const std::string& path) {
  if (path.empty()) return;
  CrashCleanup& c = crashCleanup();
  std::lock_guard<std::mutex> guard(c.lock);
  for (int i = 0; i < kCrashSlots; ++i)
    if (c.used[i] && path == c.folders[i]) {
      c.used[i] = 0;
      if (--c.count == 0)
        for (int k = 0; k < kCrashSignalCount; ++k) ::sigaction(kCrashSignals[k], &c.previous[k], nullptr);
      return;
    }
}

}  // namespace

NgPrivateFolder::NgPrivateFolder(const std::string& parent) {
  std::string base = parent;
  if (base.empty()) {
    const char* env = std::getenv("KORVAN_TMP_DIR");
    std::error_code ec;
    base = env && *env && std::filesystem::is_directory(env, ec) ? env : "/tmp";
  }
  // The folder is held while it exists: a run killed outright (SIGKILL, as a cancel or a
  // time-out ends the mesher) cannot remove its folders, and the next run's folder of the same
  // place takes them away, never one of a run that still goes on.
  path = Viraz::TemporaryFiles::makeHeldFolder(base, "korvan_ng_", hold);
  recordFolder(path);
}

NgPrivateFolder::~NgPrivateFolder() {
  if (path.empty()) return;
  forgetFolder(path);
  std::error_code ec;
  std::filesystem::remove_all(path, ec);
  if (hold >= 0) ::close(hold);
}

NETGENPlugin_NetgenLibWrapper::NETGENPlugin_NetgenLibWrapper(const std::string& directory)
    : outputDirectory(directory) {
  nglib::Ng_Init();
  if (std::getenv("KEEP_NETGEN_OUTPUT")) return;
  folder = std::make_unique<NgPrivateFolder>(outputDirectory);
  if (!folder->isValid()) folder = std::make_unique<NgPrivateFolder>();
  int fd = -1;
  if (folder->isValid()) {
    logFileName = folder->getPath() + "/NETGEN_LOG_" + std::to_string(getpid()) + ".out";
    fd = ::open(logFileName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  }
  if (fd < 0) {
    // No log file: the output is discarded for the rest of the run.
    fd = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    logFileName.clear();
  }
  if (fd < 0) return;
  std::cout.flush();
  std::cerr.flush();
  logBuffer = std::make_unique<__gnu_cxx::stdio_filebuf<char>>(fd, std::ios::out);
  savedCoutBuffer = std::cout.rdbuf(logBuffer.get());
  savedCerrBuffer = std::cerr.rdbuf(logBuffer.get());
}

NETGENPlugin_NetgenLibWrapper::~NETGENPlugin_NetgenLibWrapper() {
  meshHandle = nullptr;
  nglib::Ng_Exit();
  removeOutputFile();
}

void NETGENPlugin_NetgenLibWrapper::removeOutputFile() {
  if (savedCoutBuffer) {
    std::cout.flush();
    std::cerr.flush();
    std::cout.rdbuf(savedCoutBuffer);
    std::cerr.rdbuf(savedCerrBuffer);
    savedCoutBuffer = savedCerrBuffer = nullptr;
  }
  logBuffer.reset();
  if (!logFileName.empty()) ::unlink(logFileName.c_str());
  logFileName.clear();
  folder.reset();
}

NETGENPlugin_ngMeshInfo::NETGENPlugin_ngMeshInfo(void* ngMesh) {
  if (!ngMesh) return;
  auto* m = static_cast<nglib::Ng_Mesh*>(ngMesh);
  nodeCount = nglib::Ng_GetNP(m);
  // The segment count of any netgen mesh, not only of a two-dimensional one.
  segmentCount = nglib::Ng_GetNSeg_2D(m);
  faceCount = nglib::Ng_GetNSE(m);
  volumeCount = nglib::Ng_GetNE(m);
}

}  // namespace kvMsh
