#include <gtest/gtest.h>

#include <QtCore/QDir>

#include <memory>
#include <string>

#include "AppConversionServices.h"
#include "ConfigurationSettingsImp.h"
#include "ConversionServices.h"
#include "DataVariant.h"
#include "DateTimeImp.h"
#include "EnumWrapper.h"
#include "FilenameImp.h"
#include "PmServicesTestSupport.h"
#include "ReleaseTypeEnum.h"
#include "StringUtilities.h"
#include "ValueConversion.h"
#include "RunAloneSupport.h"

TEST(AppConversionServices, InstalledWhenTheLibraryLoads)
{
  ConversionServices* services = ConversionServices::get();
  ASSERT_NE(services, nullptr);
  EXPECT_NE(dynamic_cast<AppConversionServices*>(services), nullptr);
  installAppConversionServices();
  EXPECT_EQ(ConversionServices::get(), services);
}

TEST(AppConversionServices, FileNamesAndDatesReadFromTextComeFromTheApplication)
{
  PmServicesTest::connect();
  bool error = true;
  std::unique_ptr<Filename> name(StringUtilities::fromXmlString<Filename*>("a/b.tar.gz", &error));
  ASSERT_NE(name, nullptr);
  EXPECT_FALSE(error);
  EXPECT_NE(dynamic_cast<FilenameImp*>(name.get()), nullptr);
  EXPECT_EQ(name->getExtension(), "tar.gz");
  EXPECT_EQ(StringUtilities::toDisplayString(*name), QDir::currentPath().toStdString() + "/a/b.tar.gz");

  std::unique_ptr<DateTime> date(
    StringUtilities::fromXmlString<DateTime*>("2024-02-29T13:05:09Z", &error));
  ASSERT_NE(date, nullptr);
  EXPECT_FALSE(error);
  EXPECT_NE(dynamic_cast<DateTimeImp*>(date.get()), nullptr);
  EXPECT_EQ(date->getFormattedUtc("%H:%M:%S"), "13:05:09");
  EXPECT_EQ(StringUtilities::toXmlString(*date), "2024-02-29T13:05:09Z");
  EXPECT_EQ(StringUtilities::toDisplayString(*date), "February 29, 2024, 13:05:09");

  std::unique_ptr<DateTime> day(StringUtilities::fromXmlString<DateTime*>("2024-02-29", &error));
  ASSERT_NE(day, nullptr);
  EXPECT_EQ(StringUtilities::toXmlString(*day), "2024-02-29");

  // Texts that are no dates fail, and say so.
  for (const char* text : {"2023-02-29", "1930-01-01", "2024-02-29T13:05:09", "yesterday"})
  {
    error = false;
    std::unique_ptr<DateTime> bad(StringUtilities::fromXmlString<DateTime*>(text, &error));
    EXPECT_EQ(bad, nullptr) << text;
    EXPECT_TRUE(error) << text;
  }
}

TEST(AppConversionServices, VariablesAndReleaseMarkComeFromTheSettings)
{
  // The release mark follows the plug-ins that other cases load into the process.
  if (testalone::ranAloneInChild())
  {
    return;
  }
  PmServicesTest::connect();
  ConfigurationSettingsImp* settings = ConfigurationSettingsImp::instance();
  EXPECT_EQ(StringUtilities::expandVariables("v$V(APP_VERSION)", {}), "v3.4");
  EXPECT_EQ(StringUtilities::expandVariables("$V(USER_DOCS)", {}), settings->getUserDocs());
  settings->setHome("/opt/korvan");
  EXPECT_EQ(StringUtilities::expandVariables("$V(APP_HOME)/bin", {}), "/opt/korvan/bin");

  FilenameImp folder("/data/support");
  DataVariant path(static_cast<const Filename&>(folder));
  ASSERT_TRUE(settings->setTemporarySetting("FileLocations/SupportFilesPath", path));
  DataVariant count(12);
  ASSERT_TRUE(settings->setTemporarySetting("Test/Count", count));
  EXPECT_EQ(StringUtilities::expandVariables("$C(FileLocations/SupportFilesPath)/x", {}),
            "/data/support/x");
  EXPECT_EQ(StringUtilities::expandVariables("n=$C(Test/Count)", {}), "n=12");
  EXPECT_EQ(StringUtilities::expandVariables("$C(Test/Missing)", {}), "$C(Test/Missing)");

  // A file name holding a settings reference resolves through the settings at each query.
  FilenameImp referring("$C(FileLocations/SupportFilesPath)/ColorTables");
  EXPECT_EQ(referring.getFullPathAndName(), "/data/support/ColorTables");

  // The normal release shows no text in a production release.
  EXPECT_EQ(StringUtilities::toDisplayString(EnumWrapper<ReleaseTypeEnum>(RELEASE_TYPE_NORMAL)), "");
  settings->deleteTemporarySetting("FileLocations/SupportFilesPath");
  settings->deleteTemporarySetting("Test/Count");
  settings->setHome("");
}

TEST(AppConversionServices, FileNameSettingsThatReferToThemselvesStopTheirExpansion)
{
  PmServicesTest::connect();
  ConfigurationSettingsImp* settings = ConfigurationSettingsImp::instance();

  // One setting that names itself, and two that name each other: inside its own expansion a
  // setting has no value, so its reference stays as written there and every query ends.
  FilenameImp self("/data/$C(Test/Self)/x");
  FilenameImp first("/a/$C(Test/Second)");
  FilenameImp second("/b/$C(Test/First)");
  DataVariant selfValue(static_cast<const Filename&>(self));
  DataVariant firstValue(static_cast<const Filename&>(first));
  DataVariant secondValue(static_cast<const Filename&>(second));
  ASSERT_TRUE(settings->setTemporarySetting("Test/Self", selfValue));
  ASSERT_TRUE(settings->setTemporarySetting("Test/First", firstValue));
  ASSERT_TRUE(settings->setTemporarySetting("Test/Second", secondValue));

  EXPECT_EQ(StringUtilities::expandVariables("$C(Test/Self)/y", {}), "/data/$C(Test/Self)/x/y");
  EXPECT_EQ(FilenameImp("$C(Test/Self)/y").getFullPathAndName(), "/data/$C(Test/Self)/x/y");
  // Each query goes once round the circle before it meets the setting it started from.
  EXPECT_EQ(self.getFullPathAndName(), "/data/data/$C(Test/Self)/x/x");
  EXPECT_EQ(StringUtilities::expandVariables("$C(Test/First)", {}), "/a/b/$C(Test/First)");
  EXPECT_EQ(second.getFullPathAndName(), "/b/a/b/$C(Test/First)");

  // The same setting may stand twice side by side: only a reference inside its own value stops.
  EXPECT_EQ(StringUtilities::expandVariables("$C(Test/Self):$C(Test/Self)", {}),
            "/data/$C(Test/Self)/x:/data/$C(Test/Self)/x");

  settings->deleteTemporarySetting("Test/Self");
  settings->deleteTemporarySetting("Test/First");
  settings->deleteTemporarySetting("Test/Second");
}
