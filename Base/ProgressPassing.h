#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

namespace Viraz {

class ProgressPassingLauncher;

/// A progress sink. The most recently constructed live sink is the active one; long
/// operations reach it through a ProgressPassingLauncher and never know which sink it is.
class ProgressPassingBase {
 public:
  ProgressPassingBase();
  ProgressPassingBase(const ProgressPassingBase&) = delete;
  ProgressPassingBase& operator=(const ProgressPassingBase&) = delete;

  /// Whether the sink blocks user input while a sequence runs.
  virtual bool is_blocking() const;
  /// The sink gives back user input for a while (for instance while asking whether to abort).
  virtual void pause();
  virtual void resume();
  virtual ~ProgressPassingBase();

  /// Shows the description of the sequence.
  virtual void send_text(const char* text);
  /// A sequence starts (not called while locked).
  virtual void begin_step();
  /// The percentage grew (not called while locked). With canAbort set the sink may act on a
  /// pending cancellation and acknowledge it with remove_cancellation().
  virtual void next_step(bool canAbort);
  /// An absolute progress value set by the caller.
  virtual void set_progress(std::uint64_t value);
  /// The sequence ended. Overrides must clear the cancelled flag too.
  virtual void reset_data();

  bool begin(const char* text, std::uint64_t steps);
  bool next(bool canAbort = false);
  bool stop();
  bool set_lock(bool locked);
  bool is_locked() const;
  bool is_canceled() const;
  bool is_working() const;
  void try_to_cancel();
  void remove_cancellation();
  std::uint64_t get_number_steps() const;
  int get_progress_percent() const;

  /// The active sink; a console sink is made when no sink exists.
  static ProgressPassingBase& Instance();

 protected:
  // Written by the thread that reports (under SequencerP::mutex) and read from any thread
  // (the GUI shows the percentage while a worker steps, and cancels while it polls): atomic,
  // so that a reader never has to wait for a hook that is running.
  std::atomic<std::uint64_t> nProgress{0};
  std::atomic<std::uint64_t> nTotalSteps{0};
  std::atomic<bool> _bLocked{false};
  std::atomic<bool> _bCanceled{false};
  std::atomic<int> _nLastPercentage{-1};

 private:
  void start_sequence(const char* text, std::uint64_t steps);
  bool percentage_step(bool canAbort);
  friend class ProgressPassingLauncher;
};

/// The process-wide state of the progress sequence. `mutex` guards the registry of sinks and the
/// running sequence; reports may come from any thread.
struct SequencerP {
  static std::recursive_mutex mutex;
  static ProgressPassingLauncher* _topLauncher;
  static std::vector<ProgressPassingBase*> _instances;
};

/// Opens a progress sequence on the active sink for its lifetime. A launcher made while
/// another sequence runs is inert, so library code can open one unconditionally.
class ProgressPassingLauncher {
 public:
  ProgressPassingLauncher(const char* text, std::uint64_t steps);
  ~ProgressPassingLauncher();
  ProgressPassingLauncher(const ProgressPassingLauncher&) = delete;
  ProgressPassingLauncher& operator=(const ProgressPassingLauncher&) = delete;

  /// Advances the sequence if this launcher started it; whether steps remain (always true for
  /// a nested launcher).
  bool next(bool canAbort = false);
  bool is_canceled() const;
  std::uint64_t get_number_steps() const;
  void send_text(const char* text);
  void set_progress(std::uint64_t value);
};

/// Writes the description and the percentage to standard output.
class ConsoleProgressPassing : public ProgressPassingBase {
 public:
  void send_text(const char* text) override;
  void next_step(bool canAbort) override;
  void reset_data() override;
};

/// Swallows all progress.
class EmptyProgressPassing : public ProgressPassingBase {};

}  // namespace Viraz
