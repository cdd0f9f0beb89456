#pragma once

#include <functional>
#include <vector>

namespace kvMsg {

/// A progress bar that only moves forward. Work is reported as positions from 0 to 100 inside
/// the current scope; a scope covers a share of the bar (nested scopes a share of their
/// parent's). The shown value is the fraction of the whole bar, 0 to 1. The GUI shows it
/// through the display hook; without one the indicator only keeps the value.
class Message_ProgressBarIndicator {
 public:
  using Display = std::function<void(double)>;

  Message_ProgressBarIndicator() = default;

  void setDisplay(Display display) { _display = std::move(display); }
  /// Opens a scope that covers `weight` percent of the current scope, starting at the
  /// position reached so far.
  void newScope(double weight);
  /// Closes the innermost scope; its whole share counts as done.
  void endScope();
  /// Maps `value` (0 to 100 in the current scope) onto the bar; stores and shows it when it
  /// is beyond the current value (capped at 1), ignores it otherwise.
  void set_value(double value);
  double get_value() const { return _value; }
  void reset();

 private:
  struct Scope {
    double start;
    double span;
  };
  Scope current() const { return _scopes.empty() ? Scope{0.0, 1.0} : _scopes.back(); }

  std::vector<Scope> _scopes;
  double _value = 0.0;
  Display _display;
};

}  // namespace kvMsg
