/*
 * Prepares files on disk for the tests: emptied scratch folders, copies of built modules with a
 * chosen mode, and a name taken from the running test.
 */
#include "PmTestSupport.h"

#include <filesystem>

namespace pmtest
{
std::string scratchFolder(const std::string& name)
{
  std::filesystem::path folder = std::filesystem::path(KORVAN_TEST_SCRATCH) / ("pm-" + name);
  std::error_code error;
  // The error code keeps a failed removal from throwing; the three calls below take none and do
  // throw.
  std::filesystem::remove_all(folder, error);
  std::filesystem::create_directories(folder);
  std::filesystem::permissions(folder, std::filesystem::perms(0755));
  return std::filesystem::canonical(folder).string();
}
} // namespace pmtest

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace pmtest
{
std::string moduleSource(const std::string& module)
{
  return std::string(KORVAN_TEST_MODULES) + "/" + module + ".so";
}

std::string installModule(const std::string& module, const std::string& path, mode_t mode)
{
  std::filesystem::copy_file(moduleSource(module), path, std::filesystem::copy_options::overwrite_existing);
  ::chmod(path.c_str(), mode);
  return path;
}

std::string testName()
{
  // Null outside a running test, so call this only from within one.
  const ::testing::TestInfo* pInfo = ::testing::UnitTest::GetInstance()->current_test_info();
  return std::string(pInfo->test_suite_name()) + "." + pInfo->name();
}
} // namespace pmtest
