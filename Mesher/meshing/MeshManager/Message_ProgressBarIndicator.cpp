/*
 * Keeps a stack of bar shares, so that a percentage reported in the innermost one is scaled to a
 * fraction of the whole bar, which only rises until reset().
 */
#include "Message_ProgressBarIndicator.h"

#include <algorithm>

namespace kvMsg {

void Message_ProgressBarIndicator::newScope(double weight) {
  const Scope outer = current();
  const double span = outer.span * std::clamp(weight, 0.0, 100.0) / 100.0;
  const double start = std::clamp(_value, outer.start, outer.start + outer.span);
  // The span is cut at the outer scope's end: with the bar at 0.75 and no scope open, a weight of
  // 50 gives start 0.75 and span 0.25, not 0.5.
  _scopes.push_back({start, std::min(span, outer.start + outer.span - start)});
}

void Message_ProgressBarIndicator::endScope() {
  if (_scopes.empty()) return;
  const Scope done = _scopes.back();
  _scopes.pop_back();
  const double end = done.start + done.span;
  if (end > _value) {
    _value = std::min(end, 1.0);
    if (_display) _display(_value);
  }
}

void Message_ProgressBarIndicator::set_value(double value) {
  const Scope s = current();
  const double position = s.start + s.span * std::clamp(value, 0.0, 100.0) / 100.0;
  if (position <= _value) return;
  _value = std::min(position, 1.0);
  if (_display) _display(_value);
}

void Message_ProgressBarIndicator::reset() {
  _scopes.clear();
  _value = 0.0;
  if (_display) _display(_value);
}

}  // namespace kvMsg
