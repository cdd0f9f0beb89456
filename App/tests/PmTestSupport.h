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
