#pragma once

// Helpers shared by the plug-in and session framework tests.

#include "AppVerify.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pmtest
{
// Records every verification report while it lives.
class VerificationRecorder
{
public:
  VerificationRecorder()
  {
    VerificationHooks::setLogHook([this](const VerificationReport& report) { mReports.push_back(report); });
  }
  ~VerificationRecorder() { VerificationHooks::setLogHook({}); }

  // The failed condition of each report that names one, or its message otherwise.
  std::vector<std::string> texts() const
  {
    std::vector<std::string> result;
    for (const VerificationReport& report : mReports)
    {
      result.push_back(report.properties.empty() ? std::string() : report.properties.front().text);
    }
    return result;
  }
  size_t count() const { return mReports.size(); }
  void clear() { mReports.clear(); }

private:
  std::vector<VerificationReport> mReports;
};

// A folder of its own under the test scratch folder, emptied on creation.
std::string scratchFolder(const std::string& name);
} // namespace pmtest

#include <sys/types.h>

namespace pmtest
{
// The folder of the test modules built beside the tests.
std::string moduleSource(const std::string& module);
// Copies a built test module to path with the given mode.
std::string installModule(const std::string& module, const std::string& path, mode_t mode = 0755);
// The name of the running test, for folders of its own.
std::string testName();
} // namespace pmtest

#include "ProgressAdapter.h" // the framework's Progress (PersistData/PlugInManager)
#include "Subject.h"

#include <boost/any.hpp>

namespace pmtest
{
// A progress object that records every report.
class RecordingProgress : public Progress
{
public:
  struct Report
  {
    std::string text;
    int percent;
    ReportingLevelEnum level;
  };

  std::string getObjectType() const override { return "RecordingProgress"; }
  bool isKindOf(const std::string& name) const override { return name == "Progress"; }
  bool attach(const std::string&, const Slot&) override { return false; }
  bool detach(const std::string&, const Slot&) override { return false; }
  bool signalsEnabled() const override { return false; }
  void enableSignals(bool) override {}
  void updateProgress(const std::string& text, int percent, ReportingLevel level) override
  {
    mReports.push_back({text, percent, static_cast<ReportingLevelEnum>(level)});
  }
  void getProgress(std::string& text, int& percent, ReportingLevel& level) const override
  {
    text = mReports.empty() ? std::string() : mReports.back().text;
    percent = mReports.empty() ? 0 : mReports.back().percent;
    level = mReports.empty() ? ReportingLevel() : ReportingLevel(mReports.back().level);
  }

  std::vector<Report> mReports;
};

// Records the names (and values) of the signals it is attached to, and detaches from them
// when it goes, so that a subject outliving the test (a singleton) never calls a dead recorder.
class SignalRecorder
{
public:
  SignalRecorder() = default;
  SignalRecorder(const SignalRecorder&) = delete;
  SignalRecorder& operator=(const SignalRecorder&) = delete;
  ~SignalRecorder()
  {
    for (const auto& [pSubject, name] : mAttached)
    {
      pSubject->detach(name, Slot(this, &SignalRecorder::received));
    }
  }
  void attachTo(Subject& subject, const std::vector<std::string>& names)
  {
    for (const std::string& name : names)
    {
      if (subject.attach(name, Slot(this, &SignalRecorder::received)))
      {
        mAttached.emplace_back(&subject, name);
      }
    }
  }
  void received(Subject&, const std::string& name, const boost::any& value)
  {
    mNames.push_back(name);
    mValues.push_back(value);
  }

  std::vector<std::string> mNames;
  std::vector<boost::any> mValues;

private:
  std::vector<std::pair<Subject*, std::string>> mAttached;
};
} // namespace pmtest
