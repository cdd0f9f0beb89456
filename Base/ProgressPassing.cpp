#include "ProgressPassing.h"

#include <algorithm>
#include <cstdio>
#include <limits>

namespace Viraz {

std::recursive_mutex SequencerP::mutex;
ProgressPassingLauncher* SequencerP::_topLauncher = nullptr;
std::vector<ProgressPassingBase*> SequencerP::_instances;

using Guard = std::lock_guard<std::recursive_mutex>;

ProgressPassingBase::ProgressPassingBase() {
  Guard guard(SequencerP::mutex);
  SequencerP::_instances.push_back(this);
}

ProgressPassingBase::~ProgressPassingBase() {
  Guard guard(SequencerP::mutex);
  auto& list = SequencerP::_instances;
  auto it = std::find(list.begin(), list.end(), this);
  if (it != list.end()) list.erase(it);
}

bool ProgressPassingBase::is_blocking() const { return true; }
void ProgressPassingBase::pause() {}
void ProgressPassingBase::resume() {}
void ProgressPassingBase::send_text(const char*) {}
void ProgressPassingBase::begin_step() {}
void ProgressPassingBase::next_step(bool) {}
void ProgressPassingBase::set_progress(std::uint64_t) {}
void ProgressPassingBase::reset_data() { _bCanceled = false; }

void ProgressPassingBase::start_sequence(const char* text, std::uint64_t steps) {
  nTotalSteps = steps;
  _nLastPercentage = -1;
  nProgress = 0;
  _bCanceled = false;
  send_text(text);
  if (!_bLocked) begin_step();
}

bool ProgressPassingBase::percentage_step(bool canAbort) {
  const std::uint64_t step = ++nProgress;
  const std::uint64_t total = nTotalSteps;
  // Whole percents of the steps done, exactly: a factor of 100 / total in single precision
  // lies just below it for many totals (97, 99, 171, ...), and the last step then came out as
  // 99 percent. Without a step count, one percent per ten steps. Not capped at 100.
  const unsigned __int128 exact =
      total ? static_cast<unsigned __int128>(step) * 100u / total : step / 10u;
  const int percent = exact > static_cast<unsigned __int128>(std::numeric_limits<int>::max())
                          ? std::numeric_limits<int>::max()
                          : static_cast<int>(exact);
  if (percent > _nLastPercentage) {
    _nLastPercentage = percent;
    if (!_bLocked) next_step(canAbort);
  }
  return nProgress < nTotalSteps;
}

bool ProgressPassingBase::begin(const char* text, std::uint64_t steps) {
  Guard guard(SequencerP::mutex);
  start_sequence(text, steps);
  return true;
}

bool ProgressPassingBase::next(bool canAbort) {
  Guard guard(SequencerP::mutex);
  return percentage_step(canAbort);
}

bool ProgressPassingBase::stop() {
  Guard guard(SequencerP::mutex);
  reset_data();
  return true;
}

bool ProgressPassingBase::set_lock(bool locked) {
  std::lock_guard<std::recursive_mutex> guard(SequencerP::mutex);
  return _bLocked.exchange(locked);
}

bool ProgressPassingBase::is_locked() const {
  std::lock_guard<std::recursive_mutex> guard(SequencerP::mutex);
  return _bLocked;
}

bool ProgressPassingBase::is_canceled() const {
  std::lock_guard<std::recursive_mutex> guard(SequencerP::mutex);
  return _bCanceled;
}

bool ProgressPassingBase::is_working() const {
  std::lock_guard<std::recursive_mutex> guard(SequencerP::mutex);
  return SequencerP::_topLauncher != nullptr;
}

void ProgressPassingBase::try_to_cancel() { _bCanceled = true; }
void ProgressPassingBase::remove_cancellation() { _bCanceled = false; }
std::uint64_t ProgressPassingBase::get_number_steps() const { return nTotalSteps; }
int ProgressPassingBase::get_progress_percent() const { return _nLastPercentage; }

ProgressPassingBase& ProgressPassingBase::Instance() {
  Guard guard(SequencerP::mutex);
  // The console sink registers itself in its constructor and lives for the rest of the run.
  if (SequencerP::_instances.empty()) new ConsoleProgressPassing();
  return *SequencerP::_instances.back();
}

ProgressPassingLauncher::ProgressPassingLauncher(const char* text, std::uint64_t steps) {
  std::lock_guard<std::recursive_mutex> guard(SequencerP::mutex);
  if (SequencerP::_topLauncher) return;
  // The sequence is this launcher's before the sink hears of it: a launcher that a hook of the
  // start creates (a GUI sink that lets events run while it shows the text) is nested like any
  // other, and cannot start a sequence of its own that this one's step count and end then
  // overwrite. A hook that throws leaves no sequence running.
  SequencerP::_topLauncher = this;
  try {
    ProgressPassingBase::Instance().start_sequence(text, steps);
  } catch (...) {
    SequencerP::_topLauncher = nullptr;
    throw;
  }
}

ProgressPassingLauncher::~ProgressPassingLauncher() {
  std::lock_guard<std::recursive_mutex> guard(SequencerP::mutex);
  if (SequencerP::_topLauncher != this) return;
  ProgressPassingBase::Instance().reset_data();
  SequencerP::_topLauncher = nullptr;
}

bool ProgressPassingLauncher::next(bool canAbort) {
  std::lock_guard<std::recursive_mutex> guard(SequencerP::mutex);
  if (SequencerP::_topLauncher != this) return true;
  return ProgressPassingBase::Instance().percentage_step(canAbort);
}

bool ProgressPassingLauncher::is_canceled() const {
  Guard guard(SequencerP::mutex);
  return ProgressPassingBase::Instance().is_canceled();
}

std::uint64_t ProgressPassingLauncher::get_number_steps() const {
  std::lock_guard<std::recursive_mutex> guard(SequencerP::mutex);
  return ProgressPassingBase::Instance().get_number_steps();
}

void ProgressPassingLauncher::send_text(const char* text) {
  std::lock_guard<std::recursive_mutex> guard(SequencerP::mutex);
  ProgressPassingBase::Instance().send_text(text);
}

void ProgressPassingLauncher::set_progress(std::uint64_t value) {
  std::lock_guard<std::recursive_mutex> guard(SequencerP::mutex);
  ProgressPassingBase::Instance().set_progress(value);
}

void ConsoleProgressPassing::send_text(const char* text) {
  std::printf("%s...\n", text ? text : "");
}

void ConsoleProgressPassing::next_step(bool) {
  if (nTotalSteps != 0)
    std::printf("\t\t\t\t\t\t(%2.1f %%)\t\r", static_cast<double>(_nLastPercentage.load()));
}

void ConsoleProgressPassing::reset_data() {
  _bCanceled = false;
  std::printf("\t\t\t\t\t\t\t\t\r");
}

}  // namespace Viraz
