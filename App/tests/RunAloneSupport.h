#pragma once

// For tests of a state that lives once per process and that no call resets (a registry sorted
// on its first lookup, a file read on first use, an environment snapshot taken at the first
// start-up): where other tests share the process, one of them may have set that state first.
// Such a test begins with
//
//   if (testalone::ranAloneInChild()) return;
//
// which, when the process runs more tests than this one, runs this test again alone in a child
// process of the same test program, in the environment the program started with, and records
// its outcome here.

#include <gtest/gtest.h>

#include <QtCore/QProcess>
#include <QtCore/QProcessEnvironment>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <filesystem>
#include <string>

namespace testalone
{
/// The environment the test program started with, taken before main: tests change the
/// environment of their process, and the child starts from what the program started with.
inline const QProcessEnvironment sStartEnvironment = QProcessEnvironment::systemEnvironment();

/// True when the test ran in a child process (its outcome recorded for the running test);
/// false when the test is alone in its process and goes on itself.
inline bool ranAloneInChild()
{
  const ::testing::UnitTest* unit = ::testing::UnitTest::GetInstance();
  if (unit->test_to_run_count() <= 1)
  {
    return false;
  }
  const ::testing::TestInfo* info = unit->current_test_info();
  const std::string filter = std::string(info->test_suite_name()) + "." + info->name();
  QProcess alone;
  QProcessEnvironment environment = sStartEnvironment;
  environment.remove(QStringLiteral("GTEST_OUTPUT"));
  environment.remove(QStringLiteral("GTEST_FILTER"));
  // A sharded run would give the child a shard of its one test, which may be none.
  for (const char* shard : {"GTEST_SHARD_INDEX", "GTEST_TOTAL_SHARDS", "GTEST_SHARD_STATUS_FILE"})
  {
    environment.remove(QString::fromLatin1(shard));
  }
  alone.setProcessEnvironment(environment);
  alone.setProcessChannelMode(QProcess::MergedChannels);
  alone.start(QString::fromStdString(std::filesystem::read_symlink("/proc/self/exe").string()),
              {QString::fromStdString("--gtest_filter=" + filter)});
  const bool finished = alone.waitForFinished(120000);
  if (!finished)
  {
    alone.kill();
    alone.waitForFinished(5000);
  }
  const std::string output = QString::fromLocal8Bit(alone.readAll()).toStdString();
  EXPECT_TRUE(finished) << filter << " alone did not finish:\n" << output;
  EXPECT_EQ(alone.exitStatus(), QProcess::NormalExit) << output;
  EXPECT_EQ(alone.exitCode(), 0) << output;
  EXPECT_NE(output.find("[  PASSED  ] 1 test."), std::string::npos) << output;
  return true;
}
} // namespace testalone
