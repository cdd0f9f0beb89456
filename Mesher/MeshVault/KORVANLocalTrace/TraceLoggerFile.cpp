#include "TraceLoggerFile.h"

#include <fcntl.h>
#include <unistd.h>

#include "LocalTraceCollection.h"

std::string TraceLoggerFile::ourFileName;
std::FILE* TraceLoggerFile::ourFile = nullptr;

TraceLoggerBase* TraceLoggerFile::singleton_instance(const char* fileName) {
  std::lock_guard<std::mutex> lock(ourSingletonMutex);
  if (!ourSingleton) {
    ourFileName = fileName ? fileName : "";
    const int fd =
        ::open(ourFileName.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_NOFOLLOW | O_CLOEXEC, 0600);
    ourFile = fd >= 0 ? ::fdopen(fd, "a") : nullptr;
    if (!ourFile) {
      if (fd >= 0) ::close(fd);
      std::fprintf(stderr, "-=*Error: cannot open trace file %s\n", ourFileName.c_str());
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
