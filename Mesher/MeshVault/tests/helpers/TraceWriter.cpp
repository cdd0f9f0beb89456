// Writes traces from several threads and ends by returning from main, so that the traces
// still waiting are written at exit. Arguments: threads, traces per thread, then "interrupt"
// to end with an interruption trace, or "long" to add one trace of 2000 characters.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "LocalTraceCollection.h"

int main(int argc, char** argv) {
  if (argc < 3) return 2;
  const int threads = std::atoi(argv[1]);
  const int perThread = std::atoi(argv[2]);
  const std::string mode = argc > 3 ? argv[3] : "";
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
