#pragma once

#include <ctime>
#include <vector>

/// A minimal timing facility: named slots in a static table, each accumulating how often and
/// how long a timed section ran. Construct the table before any chrono starts.
class MDataCounters {
 public:
  struct Slot {
    int count = 0;
    double seconds = 0.0;
  };

  /// Replaces the table with `n` zeroed slots; a negative `n` throws std::length_error.
  explicit MDataCounters(int n);
  ~MDataCounters() = default;
  void statistics() {}

  static int _nbChrono;
  static std::vector<Slot> _ctrs;
};

/// Times a section into one slot of MDataCounters, from construction to time_stop() or
/// destruction (whichever comes first).
class MDataChrono {
 public:
  explicit MDataChrono(int slot);
  ~MDataChrono();
  /// Stops the timing and returns the slot's total in seconds (the total as it stands when the
  /// chrono had already stopped).
  double time_stop();

 private:
  void stop();

  bool myRunning;
  int mySlot;
  std::clock_t myStart;
  std::clock_t myStop;
};
