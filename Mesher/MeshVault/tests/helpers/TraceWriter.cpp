// Writes traces from several threads and ends by returning from main, so that the traces
// still waiting are written at exit. Arguments: threads, traces per thread, then "interrupt"
// to end with an interruption trace, or "long" to add one trace of 2000 characters, or
// "storm <fifo>" to write from the main thread under a storm of signals into a trace file that
// is a named pipe read slowly here, so that the ring of waiting traces stays full.

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "LocalTraceCollection.h"
#include "SystemCallTrouble.h"

namespace {

int writeUnderAStorm(const char* fifo, int traces) {
  // The reading end is open before the collection opens its file, whose opening would wait
  // for a reader.
  const int reader = ::open(fifo, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (reader < 0) return 2;
  std::thread([reader] {
    char chunk[4096];
    for (;;) {
      pollfd p{reader, POLLIN, 0};
      ::poll(&p, 1, 10);
      if (::read(reader, chunk, sizeof chunk) == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }).detach();
  LocalTraceCollection* traceRing = LocalTraceCollection::singleton_instance();
  {
    trouble::SignalStorm storm(20);
    for (int k = 0; k < traces; ++k) {
      const std::string text = "storm line " + std::to_string(k) + " " + std::string(400, 's') + " end\n";
      traceRing->add_trace(0, text.c_str());
    }
  }
  while (traceRing->get_buffer_length() > 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  return trouble::SignalStorm::delivered() > 0 ? 0 : 3;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return 2;
  const int threads = std::atoi(argv[1]);
  const int perThread = std::atoi(argv[2]);
  const std::string mode = argc > 3 ? argv[3] : "";
  if (mode == "storm") return argc > 4 ? writeUnderAStorm(argv[4], perThread) : 2;
  std::vector<std::thread> writers;
  for (int t = 0; t < threads; ++t)
    writers.emplace_back([t, perThread] {
      for (int k = 0; k < perThread; ++k) {
        // A long line, so that a slot written half-way would show.
        const std::string text = "writer " + std::to_string(t) + " line " + std::to_string(k) +
                                 " " + std::string(400, 'a' + t) + " end\n";
        LocalTraceCollection::singleton_instance()->add_trace(0, text.c_str());
      }
    });
  for (std::thread& w : writers) w.join();
  if (mode == "long")
    LocalTraceCollection::singleton_instance()->add_trace(0, std::string(2000, 'x').c_str());
  if (mode == "interrupt") {
    LocalTraceCollection::singleton_instance()->add_trace(1, "- INTERRUPTION: 1\n");
    for (;;) std::this_thread::sleep_for(std::chrono::seconds(1));
  }
  return 0;
}
