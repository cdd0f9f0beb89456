#pragma once

#include <filesystem>
#include <fstream>
#include <string>

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <sys/inotify.h>
#include <unistd.h>

#include "IsolatedRead.h"

namespace kvRstTest {

/// A fresh folder of the test's own under the scratch folder.
inline std::filesystem::path scratch(const std::string& name) {
  const auto dir = std::filesystem::path(KORVAN_TEST_SCRATCH) / name;
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}

/// A fresh folder for files that a test makes once per test program: named after the running
/// test too, so that tests run as separate processes side by side do not share it.
inline std::filesystem::path fixture(const std::string& name) {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  return scratch(name + (info ? std::string("-") + info->test_suite_name() + "." + info->name() : ""));
}

/// The files opened in a folder while it lives (inotify's open events, by file name).
class OpenCounter {
 public:
  explicit OpenCounter(const std::filesystem::path& folder) : mFd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
    // The closes are watched too: the kernel folds an event into the one before it when the two
    // are alike and unread, so that opens one after another would count as one.
    if (mFd >= 0) mWatch = inotify_add_watch(mFd, folder.c_str(), IN_OPEN | IN_CLOSE);
  }
  ~OpenCounter() {
    if (mFd >= 0) ::close(mFd);
  }
  OpenCounter(const OpenCounter&) = delete;
  OpenCounter& operator=(const OpenCounter&) = delete;
  bool watching() const { return mFd >= 0 && mWatch >= 0; }
  /// The opens of files (not of the folder itself) since the last call.
  int opens() {
    int count = 0;
    alignas(inotify_event) char buffer[4096];
    for (;;) {
      const ssize_t got = ::read(mFd, buffer, sizeof buffer);
      if (got <= 0) break;
      for (ssize_t at = 0; at < got;) {
        const auto* e = reinterpret_cast<const inotify_event*>(buffer + at);
        if ((e->mask & IN_OPEN) && e->len > 0 && e->name[0] != '\0') ++count;
        at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
      }
    }
    return count;
  }

 private:
  int mFd;
  int mWatch = -1;
};

inline void writeFile(const std::filesystem::path& path, const std::string& text) {
  std::ofstream os(path, std::ios::binary);
  os << text;
}

inline std::string readFile(const std::filesystem::path& path) {
  std::ifstream is(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(is), {});
}

inline QString q(const std::filesystem::path& path) { return QString::fromStdString(path.string()); }

/// The JSON object that Debian's python prints for a script of the test data and its arguments.
inline QJsonObject pythonJson(const QString& script, const QStringList& args) {
  QProcess py;
  py.start(KORVAN_PYTHON3, QStringList{QString(KORVAN_TEST_DATA) + "/" + script} + args);
  EXPECT_TRUE(py.waitForFinished(120000));
  EXPECT_EQ(py.exitCode(), 0) << py.readAllStandardError().toStdString();
  return QJsonDocument::fromJson(py.readAllStandardOutput()).object();
}

/// Limits of a test's own reading process around a reader that reads the file in a reading
/// process of its own, limited by Viraz::IsolatedLimits::forFile (the VTK readers): the test's
/// process waits out the whole time that the reader's may take, and as long again, so that a
/// reading which the reader ends itself, or a busy machine, does not pass for a reading that
/// never ends.
inline Viraz::IsolatedLimits aroundReader(unsigned long long fileSize) {
  Viraz::IsolatedLimits limits = Viraz::IsolatedLimits::forFile(fileSize);
  limits.seconds *= 2;
  return limits;
}

/// The process's resident memory in KiB (VmRSS of /proc/self/status).
inline long residentKiB() {
  std::ifstream status("/proc/self/status");
  std::string key;
  long value = 0;
  while (status >> key) {
    if (key == "VmRSS:") {
      status >> value;
      return value;
    }
    status.ignore(4096, '\n');
  }
  return 0;
}

/// The process's peak resident memory in KiB since the last resetPeakResident() (VmHWM).
inline long peakResidentKiB() {
  std::ifstream status("/proc/self/status");
  std::string key;
  long value = 0;
  while (status >> key) {
    if (key == "VmHWM:") {
      status >> value;
      return value;
    }
    status.ignore(4096, '\n');
  }
  return 0;
}

/// Starts a new peak of resident memory at the present one.
inline void resetPeakResident() { std::ofstream("/proc/self/clear_refs") << "5"; }

}  // namespace kvRstTest
