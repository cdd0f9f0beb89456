#pragma once

// Qt helpers of the table-model and table-chart tests: an application object for the tests
// that run an event loop, and a recorder of Qt signals.

#include <QCoreApplication>
#include <QObject>
#include <memory>
#include <vector>

namespace kvGphTest {

/// Records the argument of a Qt signal (or counts a signal without one) while it exists.
template <typename T = int>
struct Spy {
  std::vector<T> values;
  QObject receiver;  // the connection ends with the spy
  template <typename Sender, typename Signal>
  Spy(Sender* sender, Signal signal) {
    QObject::connect(sender, signal, &receiver, [this](auto... args) {
      if constexpr (sizeof...(args) == 0) {
        values.push_back(T());
      } else {
        (values.push_back(T(args)), ...);
      }
    });
  }
  int size() const { return int(values.size()); }
  bool isEmpty() const { return values.empty(); }
  void clear() { values.clear(); }
  T takeFirst() {
    T v = values.front();
    values.erase(values.begin());
    return v;
  }
};

/// The application object of a test that needs an event loop; made before the objects under test
/// (the first member of a fixture). `Application` is QCoreApplication or QGuiApplication.
template <typename Application = QCoreApplication>
struct TestApplication {
  std::unique_ptr<Application> app;
  TestApplication() {
    if (QCoreApplication::instance()) return;
    static int argc = 1;
    static char name[] = "tests";
    static char* argv[] = {name, nullptr};
    app = std::make_unique<Application>(argc, argv);
  }
};

using CoreApplication = TestApplication<>;

}  // namespace kvGphTest
