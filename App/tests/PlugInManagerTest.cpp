/*
 * Drives the process-wide plug-in manager through its public calls: building the module list,
 * looking up descriptors, creating and destroying instances, running start-up plug-ins and
 * printing listings. Modules come from two sources: library files installed into the test's own
 * folder, and factories registered with RoverovCore, whose plug-ins appear under the module named
 * Application. Since the manager outlives each test, the fixture sets its folder before the body
 * and empties it afterwards. Names can be found once buildPlugInList has run.
 */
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
// The manager handed out here is a single instance, so what a test leaves in it would reach the
// next one in the same process.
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
    // Drops modules and descriptors, the built-in one included, so the next test starts from an
    // empty list.
    manager().clear();
    PlugInManagerServicesImp::setPlugInDirectory(std::string());
  }
  static PlugInManagerServicesImp& manager() { return *PlugInManagerServicesImp::instance(); }

  // Captures what listPlugIns prints by swapping the buffer of std::cout. The old buffer goes back
  // before captured is destroyed, or later output would go to a dead buffer.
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
  // A second build must not add the built-in module again: the count stays 1.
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
  // Attached before the build, since the two module signals are sent during it.
  mSignals.attachTo(manager(), {PlugInManagerServices::signalModuleCreated(), PlugInManagerServices::signalModuleDestroyed(),
                                PlugInManagerServices::signalPlugInCreated(), PlugInManagerServices::signalPlugInDestroyed()});
  manager().buildPlugInList(mFolder);
  PlugIn* pPlugIn = manager().createPlugIn("GoodPlugIn");
  ASSERT_NE(pPlugIn, nullptr);
  EXPECT_TRUE(manager().destroyPlugIn(pPlugIn));
  manager().clear();
  // Six signals in order: the build announces Application and GoodModule, the instance comes and
  // goes, and clear announces the end of both modules. The instance is destroyed first, so clear
  // has none left to announce.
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

  // Compared whole: with modules turned off nothing but plug-in lines may appear, so GoodPlugIn
  // and SecondPlugIn of the one module give exactly two lines, in this order.
  EXPECT_EQ(listing(false, true, false), "GoodPlugIn, 1.2, Algorithm, Test Inc.\nSecondPlugIn, 1.2, Importer, Test Inc.\n");

  const std::string full = listing(true, false, true);
  EXPECT_NE(full.find("Application, 3.4, 0, "), std::string::npos) << full;
  EXPECT_NE(full.find("\n      " + good + "\n"), std::string::npos) << full;
  const std::string brief = listing(true, true, false);
  EXPECT_NE(brief.find("This module is built into the application and does not have a separate file.\n"),
            std::string::npos)
    << brief;
  // Without full paths the module line ends in the bare file name, and its plug-ins follow,
  // indented by three spaces.
  EXPECT_NE(brief.find(", GoodModule.so\n   GoodPlugIn, "), std::string::npos) << brief;
}

TEST_F(PlugInManager, StartupPlugInsNeedAnObjectFactory)
{
  // No list has been built yet in this test, but progress is still reported at the start, with 0
  // percent, and at the end, with 100.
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

#include "PlugInDescriptor.h"
#include "PlugInFactory.h"
#include "RoverovCore.h"
#include "SessionItemImp.h"

namespace
{
class BuiltInPlugIn : public PlugIn, public SessionItemImp
{
public:
  explicit BuiltInPlugIn(const std::string& name) : SessionItemImp(SessionItemImp::generateUniqueId(), name) {}

  const std::string& getId() const override { return SessionItemImp::getId(); }
  const std::string& getName() const override { return SessionItemImp::getName(); }
  const std::string& getDisplayName(bool full) const override { return SessionItemImp::getDisplayName(full); }
  const std::string& getDisplayText() const override { return SessionItemImp::getDisplayText(); }
  std::list<ContextMenuAction> getContextMenuActions() const override { return {}; }
  bool hasFilenameDisplay() const override { return false; }
  std::vector<std::string> getPropertiesPages() const override { return {}; }
  bool isValidSessionSaveItem() const override { return true; }
  bool serialize(SessionItemSerializer&) const override { return false; }
  bool deserialize(SessionItemDeserializer&) override { return false; }
  std::string getVersion() const override { return "1"; }
  bool isProduction() const override { return true; }
  std::string getCreator() const override { return "us"; }
  std::string getCopyright() const override { return ""; }
  std::map<std::string, std::string> getDependencyCopyright() const override { return {}; }
  std::string getDescription() const override { return ""; }
  std::string getShortDescription() const override { return ""; }
  std::string getType() const override { return "Viewer"; }
  std::string getSubtype() const override { return ""; }
  bool areMultipleInstancesAllowed() const override { return true; }
  // Depends on the name alone, unlike the instance id, which the constructor generates anew for
  // each object: Alpha gives {built-in-Alpha}, the value that the test expects from the
  // descriptor.
  std::string getDescriptorSessionId() const override { return "{built-in-" + getName() + "}"; }
  bool setId(const std::string& id) override { return SessionItemImp::setId(SessionItemId(id)); }
};

class BuiltInFactory : public PlugInFactory
{
public:
  // Makes a plug-in for whatever name it is given, without checking it against getPlugInNames; the
  // caller takes over the new object.
  PlugIn* makePlugIn(const std::string& name) override { return new BuiltInPlugIn(name); }
  std::vector<std::string> getPlugInNames() const override { return {"Beta", "Alpha"}; }
};
} // namespace

TEST_F(PlugInManager, BuiltInPlugInsNeedNoLibrary)
{
  // The factory is taken out of the process-wide registry again however the test ends, so
  // that later tests of the same process find the registry as they would alone.
  struct RegistryRestorer
  {
    // Copied before addFactory below, so the copy does not hold this test's factory. The
    // destructor also runs when an ASSERT returns early.
    RoverovCore::Registry saved = RoverovCore::factories();
    ~RegistryRestorer() { RoverovCore::factories() = saved; }
  } restorer;
  // Static, so that its address stays valid after the body: TearDown clears the manager once the
  // locals are already gone.
  static BuiltInFactory factory;
  RoverovCore::addFactory(&factory);
  // The folder name is empty, so Alpha and Beta can come from the factory alone.
  manager().buildPlugInList(std::string());

  ModuleDescriptor* pCore = manager().getModuleDescriptorByName("Application");
  ASSERT_NE(pCore, nullptr);
  EXPECT_EQ(pCore->getNumPlugIns(), 2);
  ASSERT_NE(manager().getPlugInDescriptor("Alpha"), nullptr);
  EXPECT_EQ(manager().getPlugInDescriptor("Alpha")->getId(), "{built-in-Alpha}");

  PlugIn* pAlpha = manager().createPlugIn("Alpha");
  ASSERT_NE(pAlpha, nullptr);
  EXPECT_EQ(pAlpha->getName(), "Alpha");
  EXPECT_TRUE(manager().destroyPlugIn(pAlpha));
  EXPECT_TRUE(pCore->isLoaded()); // the built-in module never unloads
  EXPECT_EQ(mReports.count(), 0u);
}
