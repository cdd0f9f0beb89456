#include "TraceLoggerFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "LocalTraceCollection.h"

namespace {

// Whether the open trace file may take the traces: a file that another user owns in a folder
// that everyone may write to and that keeps its entries to their owners (the temporary folder,
// where the default trace file has a fixed name) is theirs, and its owner would read every
// trace written to it.
bool mayWriteTo(int fd, const std::string& name) {
  struct stat file;
  if (::fstat(fd, &file) != 0) return false;
  if (file.st_uid == ::geteuid()) return true;
  const std::size_t slash = name.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : name.substr(0, slash);
  struct stat place;
  if (::stat(folder.c_str(), &place) != 0) return false;
  return !((place.st_mode & S_ISVTX) && (place.st_mode & S_IWOTH));
}

}  // namespace

std::string TraceLoggerFile::ourFileName;
std::FILE* TraceLoggerFile::ourFile = nullptr;

TraceLoggerBase* TraceLoggerFile::singleton_instance(const char* fileName) {
  std::lock_guard<std::mutex> lock(ourSingletonMutex);
  if (!ourSingleton) {
    ourFileName = fileName ? fileName : "";
    const int fd =
        ::open(ourFileName.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_NOFOLLOW | O_CLOEXEC, 0600);
    const bool ours = fd >= 0 && mayWriteTo(fd, ourFileName);
    ourFile = ours ? ::fdopen(fd, "a") : nullptr;
    if (!ourFile) {
      if (fd >= 0) ::close(fd);
      // The line stays as readers of the error stream know it; the reason for refusing an open
      // file follows on a line of its own.
      std::fprintf(stderr, "-=*Error: cannot open trace file %s\n", ourFileName.c_str());
      if (fd >= 0 && !ours)
        std::fprintf(stderr, "-=*Error: %s is another user's file in a shared folder\n", ourFileName.c_str());
      return nullptr;
    }
    startWriter(&TraceLoggerFile::Execute);
    ourSingleton = new TraceLoggerFile();
  }
  return ourSingleton;
}

TraceLoggerFile::~TraceLoggerFile() {
  std::lock_guard<std::mutex> lock(ourSingletonMutex);
  if (ourSingleton != this) return;
  stopWriter("TraceLoggerFile");
  ourSingleton = nullptr;
}

void* TraceLoggerFile::Execute(void*) {
  ourWriterThread = new pthread_t(pthread_self());
  sem_post(&ourStarted);
  LocalTraceCollection* collection = LocalTraceCollection::singleton_instance();
  LocalTraceInfo info;
  for (;;) {
    collection->retrieve_trace(info);
    if (info.traceType == 1) {
      std::fprintf(ourFile, "INTERRUPTION from thread %lu : %s", (unsigned long)info.threadId,
                   info.trace);
      std::fclose(ourFile);
      ourFile = nullptr;
      std::fflush(stdout);
      std::fprintf(stderr, "INTERRUPTION from thread %lu : %s", (unsigned long)info.threadId,
                   info.trace);
      std::fflush(stderr);
      ::_exit(1);
    }
    std::fprintf(ourFile, "Thread %lu %s", (unsigned long)info.threadId, info.trace);
    if (collection->get_buffer_length() == 0) std::fflush(ourFile);
    if (info.traceType == kEndOfTrace && ourStop) break;
  }
  std::fclose(ourFile);
  ourFile = nullptr;
  return nullptr;
}
