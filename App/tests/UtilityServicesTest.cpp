/*
 * Checks the services of UtilityServicesImp: dates and progress objects, the default
 * classification, automatic colours, file texts, security markings and machine figures. The tests
 * share one instance, which reads its classification levels and colour table once per process, so
 * tests that depend on them run alone in a child process. They write a support folder in the
 * scratch area, point the temporary setting FileLocations/SupportFilesPath at it and remove the
 * setting afterwards.
 */
#include <gtest/gtest.h>

#include <QtCore/QDir>

#include <sys/resource.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "ColorMap.h"
#include "ConfigurationSettingsImp.h"
#include "DataVariant.h"
#include "DateTime.h"
#include "FilenameImp.h"
#include "PmServicesTestSupport.h"
#include "DateTimeImp.h"
#include "ProgressAdapter.h"
#include "RunAloneSupport.h"
#include "Service.h"
#include "UtilityServicesImp.h"

using PmServicesTest::Recorder;

namespace
{
// Makes the connection before fetching the instance, so each test can start here and does not
// depend on an earlier one having done it.
UtilityServicesImp* services()
{
  PmServicesTest::connect();
  return UtilityServicesImp::instance();
}

// Deletes what an earlier run left under this name, so that a test for a missing file does not
// find an old one.
std::string freshFolder(const std::string& name)
{
  const std::string path = std::string(KORVAN_TEST_SCRATCH) + "/" + name;
  QDir(QString::fromStdString(path)).removeRecursively();
  QDir().mkpath(QString::fromStdString(path));
  return path;
}

// Returns void because ASSERT_TRUE leaves the function with a plain return. The setting stays in
// force until the caller deletes it.
void useSupportFiles(const std::string& folder)
{
  FilenameImp name(folder);
  // The cast makes the variant hold the value as Filename, the interface, rather than as the
  // implementation class.
  DataVariant value(static_cast<const Filename&>(name));
  ASSERT_TRUE(ConfigurationSettingsImp::instance()->setTemporarySetting(
    "FileLocations/SupportFilesPath", value));
}

void writeClassification(const std::string& support, const std::string& content)
{
  QDir().mkpath(QString::fromStdString(support + "/SecurityMarkings"));
  // The temporary stream is closed at the end of the statement, so the content is complete on disk
  // before the next read.
  std::ofstream(support + "/SecurityMarkings/ClassificationLevels.txt") << content;
}
} // namespace

TEST(UtilityServicesImp, DatesAndProgressObjectsAreHandedOutAndTakenBack)
{
  UtilityServicesImp* utilities = services();
  EXPECT_EQ(Service<UtilityServices>().get(), static_cast<UtilityServices*>(utilities));

  DateTime* first = utilities->getDateTime();
  DateTime* second = utilities->getDateTime();
  ASSERT_NE(first, nullptr);
  EXPECT_NE(first, second);
  EXPECT_FALSE(first->isValid());
  utilities->destroyDateTime(first);
  utilities->destroyDateTime(first); // no longer registered: ignored
  // An object the service did not create, here even one on the stack. Deleting it would be
  // undefined behaviour, so the service must recognise its own objects before it destroys one.
  DateTimeImp own;
  utilities->destroyDateTime(&own);
  utilities->destroyDateTime(nullptr);
  utilities->destroyDateTime(second);

  Progress* safe = utilities->getProgress(true);
  Progress* plain = utilities->getProgress(false);
  EXPECT_EQ(safe->getObjectType(), "ThreadSafeProgressAdapter");
  EXPECT_EQ(plain->getObjectType(), "ProgressAdapter");
  Recorder recorder;
  // The deletion signal shows that the progress object is really destroyed and not just taken off
  // a list.
  plain->attach(Subject::signalDeleted(), Slot(&recorder, &Recorder::record));
  utilities->destroyProgress(plain);
  EXPECT_EQ(recorder.names, (std::vector<std::string>{"Subject::Deleted"}));
  utilities->destroyProgress(plain);
  utilities->destroyProgress(nullptr);
  utilities->destroyProgress(safe);
}

TEST(UtilityServicesImp, DefaultClassification)
{
  // The levels and the colour table are read once per process.
  if (testalone::ranAloneInChild())
  {
    // A true result means that the child process has run the body, so nothing is left to do here.
    return;
  }
  UtilityServicesImp* utilities = services();
  // No support-files setting: nothing, and the next call tries again.
  EXPECT_EQ(utilities->getDefaultClassification(), "");
  const std::string support = freshFolder("ClassificationSupport");
  useSupportFiles(support);
  // The folder is known now but the file is missing. This failure is not remembered either,
  // otherwise the file written next would go unnoticed.
  EXPECT_EQ(utilities->getDefaultClassification(), "");
  writeClassification(support, "Alpha\r\nBeta\n");
  // The first line is the default, and the carriage return of its Windows line ending is not part
  // of it.
  EXPECT_EQ(utilities->getDefaultClassification(), "Alpha");

  // The override hides the level from the file without replacing it, which is why Alpha can come
  // back below.
  utilities->overrideDefaultClassification("Gamma");
  EXPECT_EQ(utilities->getDefaultClassification(), "Gamma");
  // The file was read once; the cached level comes back without it.
  QFile::remove(QString::fromStdString(support + "/SecurityMarkings/ClassificationLevels.txt"));
  utilities->overrideDefaultClassification("");
  EXPECT_EQ(utilities->getDefaultClassification(), "Alpha");
  ConfigurationSettingsImp::instance()->deleteTemporarySetting("FileLocations/SupportFilesPath");
}

TEST(UtilityServicesImp, LongClassificationLinesAreCut)
{
  // The levels and the colour table are read once per process.
  if (testalone::ranAloneInChild())
  {
    return;
  }
  UtilityServicesImp* utilities = services();
  const std::string support = freshFolder("LongClassification");
  writeClassification(support, std::string(1200, 'L') + "\n");
  useSupportFiles(support);
  // Of the 1200 letters the first 998 are kept, and the rest of the line is dropped.
  EXPECT_EQ(utilities->getDefaultClassification(), std::string(998, 'L'));
  ConfigurationSettingsImp::instance()->deleteTemporarySetting("FileLocations/SupportFilesPath");
}

TEST(UtilityServicesImp, LongClassificationLinesAreCutBetweenCharacters)
{
  // The levels and the colour table are read once per process.
  if (testalone::ranAloneInChild())
  {
    return;
  }
  UtilityServicesImp* utilities = services();
  const std::string support = freshFolder("LongUtf8Classification");
  // The two bytes of the letter e with an acute accent stand at bytes 998 and 999: the cut after
  // 998 bytes would keep the first of them alone.
  writeClassification(support, std::string(997, 'L') + "\xC3\xA9" + std::string(200, 'L') + "\n");
  useSupportFiles(support);
  // The cut moves back to the start of the split letter. The result is one byte shorter than the
  // limit but remains valid UTF-8.
  EXPECT_EQ(utilities->getDefaultClassification(), std::string(997, 'L'));
  ConfigurationSettingsImp::instance()->deleteTemporarySetting("FileLocations/SupportFilesPath");
}

TEST(UtilityServicesImp, AutoColorsWithoutATable)
{
  // The levels and the colour table are read once per process.
  if (testalone::ranAloneInChild())
  {
    return;
  }
  UtilityServicesImp* utilities = services();
  // With no table there is no size to reduce the index by, so each index must give the same fixed
  // colour instead of a division by zero. The smallest int is written as a difference because
  // 2147483648 does not fit in an int.
  for (int index : {0, 1, 7, -1, -100, 2147483647, -2147483647 - 1})
  {
    EXPECT_EQ(utilities->getAutoColor(index), ColorType(255, 0, 0, 255)) << index;
  }
}

TEST(UtilityServicesImp, AutoColorsGoRoundTheTable)
{
  // The levels and the colour table are read once per process.
  if (testalone::ranAloneInChild())
  {
    return;
  }
  UtilityServicesImp* utilities = services();
  const std::string support = freshFolder("AutoColorSupport");
  QDir().mkpath(QString::fromStdString(support + "/ColorTables"));
  std::vector<ColorType> table;
  for (int i = 0; i < 10; ++i)
  {
    // The ten colours all differ, so a wrong index cannot give the right colour by chance.
    table.push_back(ColorType(i, 10 * i, 20 * i, 255));
  }
  // The file and the setting must be in place before the first getAutoColor, which loads the table
  // for the rest of the process.
  ASSERT_TRUE(ColorMap("Ten", table).saveToFile(support + "/ColorTables/autocolor.clu"));
  useSupportFiles(support);

  EXPECT_EQ(utilities->getAutoColor(3), table[3]);
  EXPECT_EQ(utilities->getAutoColor(13), table[3]);
  // Negative indexes count back from the end: -7 + 10 = 3. For the smallest int, -2147483648, the
  // remainder is -8, which gives entry 2.
  EXPECT_EQ(utilities->getAutoColor(-7), table[3]);
  EXPECT_EQ(utilities->getAutoColor(-1), table[9]);
  EXPECT_EQ(utilities->getAutoColor(-2147483647 - 1), table[2]);
  // Loaded once: a later change of the setting has no effect.
  ConfigurationSettingsImp::instance()->deleteTemporarySetting("FileLocations/SupportFilesPath");
  EXPECT_EQ(utilities->getAutoColor(0), table[0]);
}

TEST(UtilityServicesImp, TextOfAFile)
{
  UtilityServicesImp* utilities = services();
  const std::string folder = freshFolder("TextOfAFile");
  bool ok = true;
  const std::string missing = folder + "/none";
  EXPECT_EQ(utilities->getTextFromFile(missing, &ok), "Unable to open file: " + missing);
  EXPECT_FALSE(ok);
  // The flag is optional; without it the text is the only sign of failure.
  EXPECT_EQ(utilities->getTextFromFile(missing), "Unable to open file: " + missing);

  // A file holding exactly the failure text is told apart by the flag.
  const std::string tricky = folder + "/tricky";
  std::ofstream(tricky) << "Unable to open file: " << missing;
  EXPECT_EQ(utilities->getTextFromFile(tricky, &ok), "Unable to open file: " + missing);
  EXPECT_TRUE(ok);

  const std::string empty = folder + "/empty";
  std::ofstream(empty) << "";
  EXPECT_EQ(utilities->getTextFromFile(empty, &ok), "");
  EXPECT_TRUE(ok);

  const std::string text = folder + "/text";
  std::ofstream(text) << "gr\xc3\xbc\xc3\x9f\nzwei\n";
  // Bytes outside ASCII and the final newline come back unchanged.
  EXPECT_EQ(utilities->getTextFromFile(text, &ok), "gr\xc3\xbc\xc3\x9f\nzwei\n");
  EXPECT_TRUE(ok);

  // A folder exists but has no text to read, so it must count as a failure and not as an empty
  // file.
  EXPECT_EQ(utilities->getTextFromFile(folder, &ok), "Unable to open file: " + folder);
  EXPECT_FALSE(ok);
}

TEST(UtilityServicesImp, SecurityMarkings)
{
  UtilityServicesImp* utilities = services();
  const std::string folder = freshFolder("Markings");
  std::ofstream(folder + "/1-codes.sec") << "X";
  // Success depends on the folder being there. The content of the .sec file does not reach the
  // lists, which all stay empty below.
  EXPECT_TRUE(utilities->loadSecurityMarkings(folder));
  EXPECT_FALSE(utilities->loadSecurityMarkings(folder + "/missing"));
  EXPECT_FALSE(utilities->loadSecurityMarkings(""));
  // Pointers let one loop visit the nine lists without copying them.
  for (const std::vector<std::string>* list :
       {&utilities->getCountryCodes(), &utilities->getCodewords(), &utilities->getFileReleasing(),
        &utilities->getClassificationReasons(), &utilities->getDeclassificationExemptions(),
        &utilities->getDeclassificationTypes(), &utilities->getSystems(),
        &utilities->getFileDowngrades(), &utilities->getFileControls()})
  {
    EXPECT_TRUE(list->empty());
  }
}

// The last check lowers the address-space limit to 64u << 20, or 67108864 bytes. EXPECT_EXIT runs
// its statement in a child process, so the limit does not touch the other tests, and the exit code
// carries the result back.
TEST(UtilityServicesImp, MachineFigures)
{
  UtilityServicesImp* utilities = services();
  // Compares with the processors configured in the system, which can be more than those currently
  // online.
  EXPECT_EQ(utilities->getNumProcessors(),
            static_cast<unsigned int>(sysconf(_SC_NPROCESSORS_CONF)));
  const uint64_t total = utilities->getTotalPhysicalMemory();
  // Both factors are widened before the multiplication, so the product is computed in 64 bits.
  EXPECT_EQ(total, uint64_t(sysconf(_SC_PHYS_PAGES)) * uint64_t(sysconf(_SC_PAGESIZE)));
  const uint64_t available = utilities->getAvailableVirtualMemory();
  EXPECT_GT(available, 0u);
  // A real figure of the machine, not "unlimited".
  EXPECT_LT(available, uint64_t(1) << 62);
  EXPECT_EQ(utilities->getMaxMemoryBlockSize() > 0, true);

  // A process limited in its address space can obtain no more than its limit.
  EXPECT_EXIT(
    {
      rlimit limit = {};
      getrlimit(RLIMIT_AS, &limit);
      limit.rlim_cur = 64u << 20;
      setrlimit(RLIMIT_AS, &limit);
      const bool capped = UtilityServicesImp::instance()->getAvailableVirtualMemory() <= (64u << 20) &&
                          UtilityServicesImp::instance()->getMaxMemoryBlockSize() <= (64u << 20);
      std::_Exit(capped ? 0 : 1);
    },
    testing::ExitedWithCode(0), "");
}
