// Whether a cache entry of a module still describes the module file: judged by the file's size,
// its modification time, as finely as the file system keeps it, and its identity (device, inode
// and change time), which tells a file rewritten or replaced with its old modification time put
// back (cp -p).

#include "DataVariant.h"
#include "DynamicObjectAdapter.h"
#include "MutationSupport.h"
#include "PlugInDescriptorImp.h"
#include "ModuleDescriptor.h"
#include "PlugInManagerServicesImp.h"
#include "PmTestSupport.h"
#include "SignalRecorder.h"

#include <gtest/gtest.h>

#include <QtCore/QByteArray>

#include <fcntl.h>
#include <sys/stat.h>

#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>

namespace
{
class PlugInModuleCache : public ::testing::Test
{
protected:
  void SetUp() override
  {
    mFolder = pmtest::scratchFolder(pmtest::testName());
    PlugInManagerServicesImp::setPlugInDirectory(mFolder);
  }
  void TearDown() override
  {
    PlugInManagerServicesImp::instance()->clear();
    PlugInManagerServicesImp::setPlugInDirectory(std::string());
  }

  // Sets the file's modification time, leaving a file that has it untouched; false when the file
  // system does not keep it that finely.
  static bool setModified(const std::string& path, time_t seconds, long nanoseconds)
  {
    const struct timespec times[2] = {{seconds, nanoseconds}, {seconds, nanoseconds}};
    struct stat info;
    if (::stat(path.c_str(), &info) == 0 && info.st_mtim.tv_sec == seconds && info.st_mtim.tv_nsec == nanoseconds)
    {
      return true;
    }
    return ::utimensat(AT_FDCWD, path.c_str(), times, 0) == 0 && ::stat(path.c_str(), &info) == 0 &&
           info.st_mtim.tv_sec == seconds && info.st_mtim.tv_nsec == nanoseconds;
  }

  // Writes the file's bytes again and puts its times back, as cp -p of a copy does: in place (over
  // the old bytes without cutting the file first, which a module loaded would not survive), or
  // into a new file renamed over it (as cp -p --remove-destination or install -p do).
  static bool rewriteKeepingTimes(const std::string& path, bool inPlace)
  {
    struct stat before;
    if (::stat(path.c_str(), &before) != 0)
    {
      return false;
    }
    std::string data;
    {
      std::ifstream in(path, std::ios::binary);
      data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    const std::string written = inPlace ? path : path + ".new";
    const struct timespec times[2] = {before.st_atim, before.st_mtim};
    struct stat after;
    // The kernel's file times move in ticks of its clock: a rewrite in place within the tick of
    // the last change would leave the file as it was in every respect, so it is done again
    // until the change time has moved on.
    do
    {
      {
        std::ofstream out(written, std::ios::binary | (inPlace ? std::ios::in : std::ios::trunc));
        out.write(data.data(), static_cast<std::streamsize>(data.size()));
        if (!out.flush())
        {
          return false;
        }
      }
      if (::utimensat(AT_FDCWD, written.c_str(), times, 0) != 0 ||
          (!inPlace && ::rename(written.c_str(), path.c_str()) != 0) || ::stat(path.c_str(), &after) != 0)
      {
        return false;
      }
    } while (inPlace && after.st_ctim.tv_sec == before.st_ctim.tv_sec && after.st_ctim.tv_nsec == before.st_ctim.tv_nsec);
    return (after.st_ino == before.st_ino) == inPlace &&
           after.st_size == before.st_size &&
           after.st_mtim.tv_sec == before.st_mtim.tv_sec && after.st_mtim.tv_nsec == before.st_mtim.tv_nsec;
  }

  std::string mFolder;
};
} // namespace

TEST_F(PlugInModuleCache, EntriesGoStaleWhenTheModuleTimeChangesAtAll)
{
  const std::string module = pmtest::installModule("GoodModule", mFolder + "/Module, cached.so");
  const time_t second = 1700000000;
  if (!setModified(module, second, 100000000))
  {
    GTEST_SKIP() << "the file system keeps no sub-second modification times";
  }
  std::map<std::string, std::string> ids;
  std::unique_ptr<ModuleDescriptor> pModule(ModuleDescriptor::getModule(module, ids));
  ASSERT_NE(pModule, nullptr);

  struct Case
  {
    const char* what;
    bool oldEntry;      // written before the fine time was kept: the details alone
    long nanoseconds;   // of the module file when the entry is read, within the same second
    time_t secondShift; // of the module file's time
    int rewritten;      // 1 in place, 2 into a new file renamed over it, its time put back
    bool restored;
  };
  const Case cases[] = {
    {"untouched", false, 100000000, 0, 0, true},
    {"rebuilt within the same second", false, 600000000, 0, 0, false},
    {"a nanosecond later", false, 100000001, 0, 0, false},
    {"a second later", false, 100000000, 1, 0, false},
    {"rewritten in place with its time kept", false, 100000000, 0, 1, false},
    {"replaced with its time kept", false, 100000000, 0, 2, false},
    {"old entry, untouched", true, 100000000, 0, 0, true},
    {"old entry, same whole second", true, 600000000, 0, 0, true},
    {"old entry, a second later", true, 100000000, 1, 0, false},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(setModified(module, second, 100000000));
    DynamicObjectAdapter entry;
    ASSERT_TRUE(pModule->updateSettings(entry));
    if (c.oldEntry)
    {
      entry.removeAttribute("modified");
      entry.removeAttribute("identity");
      ASSERT_EQ(entry.getNumAttributes(), 1u); // the details
    }
    ASSERT_TRUE(setModified(module, second + c.secondShift, c.nanoseconds));
    if (c.rewritten != 0)
    {
      ASSERT_TRUE(rewriteKeepingTimes(module, c.rewritten == 1));
    }
    std::unique_ptr<ModuleDescriptor> pBack(ModuleDescriptor::fromSettings(entry));
    EXPECT_EQ(pBack != nullptr, c.restored);
    if (pBack != nullptr)
    {
      // A restored descriptor is cached again with the time it was restored with.
      DynamicObjectAdapter again;
      ASSERT_TRUE(pBack->updateSettings(again));
      std::unique_ptr<ModuleDescriptor> pAgain(ModuleDescriptor::fromSettings(again));
      EXPECT_NE(pAgain, nullptr);
      EXPECT_EQ(again.getNumAttributes(), entry.getNumAttributes());
    }
  }
}

// A list build reads a registered module again when its file changed since it was read, by the
// same measure as the cache.
TEST_F(PlugInModuleCache, ListBuildsReadAChangedModuleAgain)
{
  PlugInManagerServicesImp& manager = *PlugInManagerServicesImp::instance();
  const std::string module = pmtest::installModule("GoodModule", mFolder + "/Module.v2.so");
  const time_t second = 1700000000;
  if (!setModified(module, second, 100000000))
  {
    GTEST_SKIP() << "the file system keeps no sub-second modification times";
  }
  int created = 0;
  SignalRecorder recorder(manager, {PlugInManagerServices::signalModuleCreated()},
                          [&](const std::string&, const boost::any& value) {
                            const ModuleDescriptor* const* ppModule = boost::any_cast<ModuleDescriptor*>(&value);
                            if (ppModule != nullptr && *ppModule != nullptr && (*ppModule)->getFileName() == module)
                            {
                              ++created;
                            }
                          });
  manager.buildPlugInList(mFolder);
  ASSERT_EQ(created, 1);
  ASSERT_NE(manager.getModuleDescriptor(module), nullptr);

  const struct
  {
    const char* what;
    time_t seconds;
    long nanoseconds;
    bool replaced; // by a new file of the same bytes renamed over it, its time put back
    bool readAgain;
  } cases[] = {
    {"untouched", second, 100000000, false, false},
    {"rebuilt within the same second", second, 700000000, false, true},
    {"untouched since", second, 700000000, false, false},
    {"replaced with its time kept", second, 700000000, true, true},
    {"untouched after that", second, 700000000, false, false},
    {"a second later", second + 1, 700000000, false, true},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(setModified(module, c.seconds, c.nanoseconds));
    if (c.replaced)
    {
      ASSERT_TRUE(rewriteKeepingTimes(module, false));
    }
    created = 0;
    manager.buildPlugInList(mFolder);
    EXPECT_EQ(created, c.readAgain ? 1 : 0);
    EXPECT_NE(manager.getModuleDescriptor(module), nullptr);
  }
}

// Damaged cache entries of a module that is still there: each is restored or refused, and what
// is restored can be asked about.
TEST_F(PlugInModuleCache, DamagedEntriesAreRestoredOrRefused)
{
  const std::string module = pmtest::installModule("GoodModule", mFolder + "/Module.so");
  std::map<std::string, std::string> ids;
  std::unique_ptr<ModuleDescriptor> pModule(ModuleDescriptor::getModule(module, ids));
  ASSERT_NE(pModule, nullptr);
  DynamicObjectAdapter entry;
  ASSERT_TRUE(pModule->updateSettings(entry));
  const std::string* pDetails = dv_cast<std::string>(entry.getAttribute("details"));
  ASSERT_NE(pDetails, nullptr);
  const QByteArray bytes = QByteArray::fromBase64(QByteArray::fromStdString(*pDetails));
  const std::string valid(bytes.constData(), static_cast<size_t>(bytes.size()));

  const auto read = [](const std::string& file) -> std::string {
    std::ifstream in(file, std::ios::binary);
    const std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    DynamicObjectAdapter damaged;
    DataVariant details(QByteArray(data.data(), static_cast<qsizetype>(data.size())).toBase64().toStdString());
    damaged.adoptAttribute("details", details);
    std::unique_ptr<ModuleDescriptor> pBack(ModuleDescriptor::fromSettings(damaged));
    if (pBack == nullptr)
    {
      return "refused";
    }
    for (PlugInDescriptorImp* pPlugIn : pBack->getPlugInSet())
    {
      if (pPlugIn != nullptr)
      {
        (void)pPlugIn->getName().size();
        (void)pPlugIn->getMenuLocations().size();
        (void)pPlugIn->getBatchInputArgList();
      }
    }
    return "read";
  };
  const std::string file = std::string(KORVAN_TEST_SCRATCH) + "/module-cache-mutant.bin";
  const MutationTest::Summary s = MutationTest::runMutants(valid, file, 77000, 300, read);
  EXPECT_TRUE(s.failures.empty()) << MutationTest::joined(s.failures);
  EXPECT_GT(s.refused, 0);
  EXPECT_GT(s.read, 0);
  // The hostile samples as the details of an entry: each refused in a child within its limits.
  const MutationTest::SampleRun samples = MutationTest::readHostileSamples(KORVAN_HOSTILE_SAMPLES, file, read);
  EXPECT_GT(samples.tried, 0u) << "no sample in " << KORVAN_HOSTILE_SAMPLES;
  EXPECT_TRUE(samples.failures.empty()) << MutationTest::joined(samples.failures);
}
