// Module files reached through links: what the loader maps must be the file that was checked.

#include "DynamicModuleImp.h"
#include "PlugInManagerServicesImp.h"
#include "PmTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include <dlfcn.h>

namespace
{
const char* const sEntry = "roverov_get_module_descriptor";

class PlugInModuleLinks : public ::testing::Test
{
protected:
  void SetUp() override
  {
    mRoot = pmtest::scratchFolder(pmtest::testName());
    mFolder = mRoot + "/plug ins, v1.0";
    mOutside = mRoot + "/elsewhere";
    std::filesystem::create_directories(mFolder);
    std::filesystem::create_directories(mOutside);
    std::filesystem::permissions(mFolder, std::filesystem::perms(0755));
    PlugInManagerServicesImp::setPlugInDirectory(mFolder);
  }
  void TearDown() override
  {
    PlugInManagerServicesImp::setPlugInDirectory(std::string());
    // The flipping round leaves thousands of links behind.
    std::error_code error;
    std::filesystem::remove_all(mRoot, error);
  }

  // Points link at target, atomically: the link never goes missing in between.
  static void repoint(const std::string& link, const std::string& target)
  {
    const std::string temporary = link + ".new";
    std::error_code error;
    std::filesystem::remove(temporary, error);
    std::filesystem::create_symlink(target, temporary);
    std::filesystem::rename(temporary, link);
  }

  // The file that the loader mapped for the library holding address.
  static std::string mappedFile(void* pAddress)
  {
    Dl_info info = {};
    if (pAddress == nullptr || ::dladdr(pAddress, &info) == 0 || info.dli_fname == nullptr)
    {
      return std::string();
    }
    return info.dli_fname;
  }

  std::string mRoot;
  std::string mFolder;
  std::string mOutside;
};
} // namespace

// The library opened through a link is the link's target as it was checked, not whatever the
// link names when the loader gets to it.
TEST_F(PlugInModuleLinks, TheCheckedTargetIsWhatOpens)
{
  const std::string target = pmtest::installModule("GoodModule", mFolder + "/Target one.so");
  const std::string link = mFolder + "/Linked.so";
  repoint(link, "Target one.so");

  DynamicModuleImp module;
  ASSERT_TRUE(module.load(link));
  EXPECT_EQ(mappedFile(module.getProcedureAddress(sEntry)), std::filesystem::canonical(target).string());
  EXPECT_TRUE(module.load(link)); // the same name, the same file
  EXPECT_TRUE(module.load(target));

  // Once the link names another file, the module object does not claim to hold it.
  pmtest::installModule("GoodModule", mFolder + "/Target two.so");
  repoint(link, "Target two.so");
  EXPECT_FALSE(module.load(link));
}

// A link that flips between a module of the plug-in folder and a file outside it never gets the
// outside file opened, however the flips fall between the check and the opening. The loader
// knows a name once it has opened it, so every round uses a link of a new name.
TEST_F(PlugInModuleLinks, ARepointedLinkNeverOpensAnUncheckedFile)
{
  const std::string good = pmtest::installModule("GoodModule", mFolder + "/Good.so");
  const std::string outside = pmtest::installModule("NoEntryModule", mOutside + "/Outside.so");
  auto linkName = [this](int round) { return mFolder + "/Flip " + std::to_string(round) + ".so"; };

  std::atomic<int> round(0);
  std::atomic<bool> stop(false);
  std::thread flipper([&]() {
    while (!stop)
    {
      const std::string link = linkName(round);
      repoint(link, outside);
      repoint(link, good);
    }
  });

  int opened = 0;
  int unchecked = 0;
  // Rounds for a second, and on until one has opened the module (a busy machine may give the
  // first second few rounds, all of them falling on the outside file), within a minute.
  const auto start = std::chrono::steady_clock::now();
  const auto enough = [&] {
    const auto spent = std::chrono::steady_clock::now() - start;
    return spent > std::chrono::seconds(60) || (spent > std::chrono::seconds(1) && opened > 0);
  };
  for (int next = 1; !enough() && unchecked == 0; ++next)
  {
    repoint(linkName(next), good);
    round = next;
    DynamicModuleImp module;
    if (module.load(linkName(next)))
    {
      ++opened;
      if (module.getProcedureAddress(sEntry) == nullptr)
      {
        ++unchecked;
      }
    }
  }
  stop = true;
  flipper.join();

  EXPECT_GT(opened, 0);
  EXPECT_EQ(unchecked, 0) << "a library outside the plug-in folder was opened";
}
