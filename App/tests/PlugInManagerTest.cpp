#include "ModuleDescriptor.h"
#include "PlugIn.h"
#include "PlugInArgList.h"
#include "PlugInManagerServicesImp.h"
#include "PmTestSupport.h"

#include <gtest/gtest.h>

#include <iostream>
#include <sstream>

namespace
{
class PlugInManager : public ::testing::Test
{
protected:
  void SetUp() override
  {
    mFolder = pmtest::scratchFolder(pmtest::testName());
    PlugInManagerServicesImp::setPlugInDirectory(mFolder);
  }
  void TearDown() override
  {
    manager().clear();
    PlugInManagerServicesImp::setPlugInDirectory(std::string());
  }
  static PlugInManagerServicesImp& manager() { return *PlugInManagerServicesImp::instance(); }

  std::string listing(bool modules, bool plugIns, bool fullPaths)
  {
    std::ostringstream captured;
    std::streambuf* pOld = std::cout.rdbuf(captured.rdbuf());
    manager().listPlugIns(modules, plugIns, fullPaths);
    std::cout.rdbuf(pOld);
    return captured.str();
  }

  std::string mFolder;
  pmtest::VerificationRecorder mReports;
  pmtest::RecordingProgress mProgress;
  pmtest::SignalRecorder mSignals;
};
} // namespace

TEST_F(PlugInManager, LookupsRefuseEmptyNamesAndUnknownModules)
{
  manager().buildPlugInList(std::string());
  manager().buildPlugInList(std::string());
  ASSERT_EQ(manager().getModuleDescriptors().size(), 1u);
  EXPECT_EQ(manager().getModuleDescriptors()[0]->getName(), "Application");
  EXPECT_EQ(manager().getModuleDescriptors()[0]->getNumPlugIns(), 0);
  EXPECT_EQ(manager().getPlugInDescriptor(std::string()), nullptr);
  EXPECT_EQ(manager().getModuleDescriptorByName(std::string()), nullptr);
  EXPECT_EQ(manager().getModuleDescriptor(std::string()), nullptr);
  EXPECT_TRUE(manager().getPlugInDescriptors("NoSuchType").empty());
  std::map<std::string, std::string> ids;
  EXPECT_EQ(manager().addModule(std::string(), nullptr, ids), nullptr);
  EXPECT_FALSE(manager().removeModule(nullptr, ids));
  EXPECT_FALSE(manager().destroyPlugIn(nullptr));
  EXPECT_FALSE(manager().destroyPlugInArgList(nullptr));
  PlugInArgList* pList = manager().getPlugInArgList();
  EXPECT_TRUE(manager().destroyPlugInArgList(pList));
  EXPECT_TRUE(manager().isKindOf("PlugInManagerServices"));
  EXPECT_TRUE(manager().isKindOf("Subject"));
}

TEST_F(PlugInManager, SignalsFollowModulesAndInstances)
{
  pmtest::installModule("GoodModule", mFolder + "/GoodModule.so");
  mSignals.attachTo(manager(), {PlugInManagerServices::signalModuleCreated(), PlugInManagerServices::signalModuleDestroyed(),
                                PlugInManagerServices::signalPlugInCreated(), PlugInManagerServices::signalPlugInDestroyed()});
  manager().buildPlugInList(mFolder);
  PlugIn* pPlugIn = manager().createPlugIn("GoodPlugIn");
  ASSERT_NE(pPlugIn, nullptr);
  EXPECT_TRUE(manager().destroyPlugIn(pPlugIn));
  manager().clear();
  EXPECT_EQ(mSignals.mNames,
            (std::vector<std::string>{PlugInManagerServices::signalModuleCreated(), PlugInManagerServices::signalModuleCreated(),
                                      PlugInManagerServices::signalPlugInCreated(), PlugInManagerServices::signalPlugInDestroyed(),
                                      PlugInManagerServices::signalModuleDestroyed(), PlugInManagerServices::signalModuleDestroyed()}));
  EXPECT_EQ(manager().getPlugInDescriptor("GoodPlugIn"), nullptr);
  EXPECT_TRUE(manager().getModuleDescriptors().empty());
}

TEST_F(PlugInManager, ListingOfModulesAndPlugIns)
{
  const std::string good = pmtest::installModule("GoodModule", mFolder + "/GoodModule.so");
  manager().buildPlugInList(mFolder);

  EXPECT_EQ(listing(false, true, false), "GoodPlugIn, 1.2, Algorithm, Test Inc.\nSecondPlugIn, 1.2, Importer, Test Inc.\n");

  const std::string full = listing(true, false, true);
  EXPECT_NE(full.find("Application, 3.4, 0, "), std::string::npos) << full;
  EXPECT_NE(full.find("\n      " + good + "\n"), std::string::npos) << full;
  const std::string brief = listing(true, true, false);
  EXPECT_NE(brief.find("This module is built into the application and does not have a separate file.\n"),
            std::string::npos)
    << brief;
  EXPECT_NE(brief.find(", GoodModule.so\n   GoodPlugIn, "), std::string::npos) << brief;
}

TEST_F(PlugInManager, StartupPlugInsNeedAnObjectFactory)
{
  manager().executeStartupPlugIns(&mProgress);
  ASSERT_EQ(mProgress.mReports.size(), 2u);
  EXPECT_EQ(mProgress.mReports[0].text, "Executing the startup plug-ins...");
  EXPECT_EQ(mProgress.mReports[0].percent, 0);
  EXPECT_EQ(mProgress.mReports[1].text, "Executing the startup plug-ins is complete");
  EXPECT_EQ(mProgress.mReports[1].percent, 100);

  // The good plug-in runs at start-up, but without an object factory there is no agent to run it.
  pmtest::installModule("GoodModule", mFolder + "/GoodModule.so");
  manager().buildPlugInList(mFolder);
  manager().executeStartupPlugIns(nullptr);
  EXPECT_TRUE(manager().getPlugInInstances().empty());
}
