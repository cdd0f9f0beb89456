#include "ConfigurationSettings.h"
#include "ConnectionManager.h"
#include "CoreModuleDescriptor.h"
#include "DataVariant.h"
#include "DynamicObject.h"
#include "DynamicModuleImp.h"
#include "DynamicObjectAdapter.h"
#include "MessageLog.h"
#include "MessageLogMgrImp.h"
#include "ModuleDescriptor.h"
#include "ModuleManager.h"
#include "PlugIn.h"
#include "PlugInArgImp.h"
#include "PlugInArgList.h"
#include "PlugInDescriptorImp.h"
#include "PlugInFactory.h"
#include "PlugInManagerServicesImp.h"
#include "PmTestSupport.h"
#include "ProgressAdapter.h" // the framework's Progress (PersistData/PlugInManager)
#include "RoverovCore.h"
#include "RunAloneSupport.h"
#include "Service.h"
#include "kvMessage.h"

#include <gtest/gtest.h>

#include <QtCore/QDataStream>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sys/stat.h>
#include <utime.h>

namespace
{
class PlugInModules : public ::testing::Test
{
protected:
  void SetUp() override
  {
    mFolder = pmtest::scratchFolder(pmtest::testName());
    PlugInManagerServicesImp::setPlugInDirectory(mFolder);
    // Where earlier tests of the process connected the settings service, the cache switch is
    // set for the test as the defaults would set it, so that reading it reports nothing.
    if (ConfigurationSettings* pSettings = Service<ConfigurationSettings>().get())
    {
      DataVariant on(true);
      pSettings->adoptTemporarySetting(sCacheSwitch, on);
    }
  }
  void TearDown() override
  {
    manager().clear();
    PlugInManagerServicesImp::setPlugInDirectory(std::string());
    if (ConfigurationSettings* pSettings = Service<ConfigurationSettings>().get())
    {
      pSettings->deleteTemporarySetting(sCacheSwitch);
    }
  }

  static constexpr const char* sCacheSwitch = "PlugInManagerServices/CachePlugInInformation";
  static PlugInManagerServicesImp& manager() { return *PlugInManagerServicesImp::instance(); }
  std::string install(const std::string& module, const std::string& name, mode_t mode = 0755)
  {
    return pmtest::installModule(module, mFolder + "/" + name, mode);
  }
  std::vector<std::string> moduleNames() const
  {
    std::vector<std::string> names;
    for (ModuleDescriptor* pModule : manager().getModuleDescriptors())
    {
      names.push_back(pModule->getName());
    }
    return names;
  }

  std::string mFolder;
  pmtest::VerificationRecorder mReports;
};

PlugInDescriptorImp* descriptor(const std::string& name)
{
  return dynamic_cast<PlugInDescriptorImp*>(PlugInManagerServicesImp::instance()->getPlugInDescriptor(name));
}
} // namespace

TEST_F(PlugInModules, BuildRegistersTheGoodModuleOnly)
{
  const std::string good = install("GoodModule", "GoodModule.so");
  install("NoEntryModule", "NoEntryModule.so");
  manager().buildPlugInList(mFolder);

  EXPECT_EQ(moduleNames(), (std::vector<std::string>{"Application", good}));
  ModuleDescriptor* pModule = manager().getModuleDescriptor(good);
  ASSERT_NE(pModule, nullptr);
  EXPECT_FALSE(pModule->isLoaded());
  EXPECT_EQ(pModule->getModuleVersion(), 3);
  EXPECT_EQ(pModule->getNumPlugIns(), 3);
  EXPECT_EQ(pModule->getFileSize(), static_cast<double>(std::filesystem::file_size(good)));

  // The plug-in without a type was refused with a report; the others keep their indexes.
  ASSERT_EQ(pModule->getPlugInSet().size(), 2u);
  EXPECT_EQ(descriptor("GoodPlugIn")->getPlugInNumber(), 0u);
  EXPECT_EQ(descriptor("SecondPlugIn")->getPlugInNumber(), 2u);
  EXPECT_EQ(mReports.texts(),
            std::vector<std::string>{"A plug-in is specifying an empty type. The plug-in Typeless will not be loaded."});

  PlugInDescriptorImp* pGood = descriptor("GoodPlugIn");
  EXPECT_EQ(pGood->getModuleName(), good);
  EXPECT_EQ(pGood->getModuleFileName(), good);
  EXPECT_TRUE(pGood->hasBatchSupport());
  EXPECT_TRUE(pGood->hasInteractiveSupport());
  ASSERT_NE(pGood->getBatchInputArgList(), nullptr);
  EXPECT_EQ(pGood->getBatchInputArgList()->getCount(), 2);
  EXPECT_EQ(pGood->getBatchOutputArgList(), nullptr);
  EXPECT_FALSE(descriptor("SecondPlugIn")->hasInteractiveSupport());
  EXPECT_EQ(descriptor("SecondPlugIn")->getInteractiveInputArgList(), nullptr);

  // A second build finds nothing new.
  manager().buildPlugInList(mFolder);
  EXPECT_EQ(moduleNames(), (std::vector<std::string>{"Application", good}));
  EXPECT_EQ(manager().getPlugInDescriptors().size(), 2u);
  EXPECT_EQ(manager().getPlugInDescriptors("Importer").size(), 1u);
}

TEST_F(PlugInModules, UnsafeModuleFilesAreRefused)
{
  const std::string outside = pmtest::scratchFolder(pmtest::testName() + "-outside");
  const std::string outsideModule = pmtest::installModule("GoodModule", outside + "/Good.so");

  struct Case
  {
    const char* what;
    std::string path;
  };
  const std::vector<Case> cases = {
    {"group-writable file", install("GoodModule", "GroupWritable.so", 0775)},
    {"others-writable file", install("GoodModule", "OthersWritable.so", 0757)},
    {"file outside the plug-in folder", outsideModule},
  };
  std::map<std::string, std::string> ids;
  for (const Case& c : cases)
  {
    EXPECT_EQ(manager().addModule(c.path, nullptr, ids), nullptr) << c.what;
    DynamicModuleImp module;
    EXPECT_FALSE(module.load(c.path)) << c.what;
  }
  std::filesystem::create_symlink(outsideModule, mFolder + "/Link.so");
  EXPECT_EQ(manager().addModule(mFolder + "/Link.so", nullptr, ids), nullptr);

  // A plug-in folder that others can write makes none of its modules acceptable.
  std::filesystem::remove(mFolder + "/Link.so");
  install("GoodModule", "GoodModule.so");
  ::chmod(mFolder.c_str(), 0777);
  manager().buildPlugInList(mFolder);
  EXPECT_EQ(moduleNames(), std::vector<std::string>{"Application"});
  ::chmod(mFolder.c_str(), 0755);

  // A build of another folder loads nothing from it.
  manager().buildPlugInList(outside);
  EXPECT_EQ(moduleNames(), std::vector<std::string>{"Application"});
}

// Without a plug-in folder, or with one that is gone, no module file is acceptable, even one
// that was acceptable in it.
TEST_F(PlugInModules, NoModuleLoadsWithoutAnExistingPlugInFolder)
{
  const std::string good = install("GoodModule", "GoodModule.so");
  for (const std::string& folder : {std::string(), mFolder + "/gone"})
  {
    PlugInManagerServicesImp::setPlugInDirectory(folder);
    std::map<std::string, std::string> ids;
    EXPECT_EQ(manager().addModule(good, nullptr, ids), nullptr) << folder;
    DynamicModuleImp module;
    EXPECT_FALSE(module.load(good)) << folder;
    EXPECT_FALSE(module.isLoaded()) << folder;
  }
  PlugInManagerServicesImp::setPlugInDirectory(mFolder);
  DynamicModuleImp module;
  EXPECT_TRUE(module.load(good));
}

namespace
{
// The texts of the "PlugInError" messages that the session's log holds.
std::vector<std::string> plugInErrors()
{
  std::vector<std::string> texts;
  MessageLog* log = MessageLogMgrImp::instance()->getLog();
  if (log == nullptr)
  {
    return texts;
  }
  for (size_t i = 0; i < log->size(); ++i)
  {
    const kvMessage* message = (*log)[i];
    if (message->getAction() != "PlugInError")
    {
      continue;
    }
    const std::string* text = dv_cast<std::string>(message->getProperties()->getAttribute("message"));
    const std::string* file = dv_cast<std::string>(message->getProperties()->getAttribute("filename"));
    texts.push_back((text != nullptr ? *text : "") + " | " + (file != nullptr ? *file : ""));
  }
  return texts;
}
} // namespace

// Modules load from the plug-in folder only: asked to build from any other folder, the manager
// registers nothing from it and says so, naming the folder.
TEST_F(PlugInModules, BuildOfAnotherFolderIsReported)
{
  // Connected for the test; the connection of the process is given back however it ends.
  struct ConnectionRestorer
  {
    External* previous = ModuleManager::instance()->getConnection();
    ~ConnectionRestorer() { ModuleManager::instance()->setConnection(previous); }
  } restorer;
  ModuleManager::instance()->setConnection(ConnectionManager::instance());
  if (MessageLogMgrImp::instance()->getLog() == nullptr)
  {
    MessageLogMgrImp::instance()->createLog(MessageLogMgrImp::sessionName());
  }
  const std::string outside = pmtest::scratchFolder(pmtest::testName() + "-outside");
  pmtest::installModule("GoodModule", outside + "/Good.so");
  install("GoodModule", "GoodModule.so");
  const size_t before = plugInErrors().size();

  manager().buildPlugInList(outside);
  EXPECT_EQ(moduleNames(), std::vector<std::string>{"Application"});
  const std::vector<std::string> errors = plugInErrors();
  ASSERT_EQ(errors.size(), before + 1);
  EXPECT_EQ(errors.back(), "Plug-in modules are loaded from the plug-in folder " + mFolder + " only; the folder " +
                             outside + " is not searched | " + outside);

  // The plug-in folder itself, also named through a link or with a trailing slash, is searched.
  std::filesystem::create_directory_symlink(mFolder, outside + "/link");
  manager().buildPlugInList(outside + "/link/");
  EXPECT_EQ(moduleNames().size(), 2u);
  EXPECT_EQ(plugInErrors().size(), before + 1);
}

// A module file that is no library (a text, a library cut short) or that is missing does not
// open: the error names the file and says why the loader refused it, and a build of the folder
// goes on with the modules that do open.
TEST_F(PlugInModules, BrokenAndMissingModulesAreReportedByName)
{
  struct ConnectionRestorer
  {
    External* previous = ModuleManager::instance()->getConnection();
    ~ConnectionRestorer() { ModuleManager::instance()->setConnection(previous); }
  } restorer;
  ModuleManager::instance()->setConnection(ConnectionManager::instance());
  if (MessageLogMgrImp::instance()->getLog() == nullptr)
  {
    MessageLogMgrImp::instance()->createLog(MessageLogMgrImp::sessionName());
  }
  const std::string good = install("GoodModule", "GoodModule.so");
  const std::string text = mFolder + "/Text.so";
  {
    std::ofstream out(text);
    out << "not a library\n";
  }
  const std::string cut = mFolder + "/Cut.so";
  {
    std::ifstream in(good, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::ofstream out(cut, std::ios::binary);
    out << bytes.substr(0, 300); // the ELF header and no more
  }
  ::chmod(text.c_str(), 0755);
  ::chmod(cut.c_str(), 0755);
  const std::string missing = mFolder + "/Missing.so";

  const struct
  {
    std::string file;
    std::string reason; // a part of the error text: the loader's, which follows the file's name
  } cases[] = {
    {text, text + ": "},
    {cut, cut + ": "},
    {missing, "the module file " + missing + " does not"},
  };
  for (const auto& c : cases)
  {
    const size_t before = plugInErrors().size();
    DynamicModuleImp module;
    EXPECT_FALSE(module.load(c.file)) << c.file;
    EXPECT_FALSE(module.isLoaded()) << c.file;
    EXPECT_EQ(module.getProcedureAddress("roverov_get_module_descriptor"), nullptr) << c.file;
    const std::vector<std::string> errors = plugInErrors();
    ASSERT_EQ(errors.size(), before + 1) << c.file;
    const std::string& error = errors.back();
    EXPECT_EQ(error.rfind("Error opening dynamic shared object in the PlugIns folder:\n", 0), 0u) << error;
    const size_t reason = error.find(c.reason);
    ASSERT_NE(reason, std::string::npos) << error;
    // After the file's name the loader's reason follows, never an empty text.
    EXPECT_NE(error.compare(reason + c.reason.size(), 3, " | "), 0) << error;
    EXPECT_EQ(error.substr(error.size() - c.file.size() - 3), " | " + c.file) << error;
  }

  manager().buildPlugInList(mFolder);
  EXPECT_EQ(moduleNames(), (std::vector<std::string>{"Application", good}));
  EXPECT_NE(descriptor("GoodPlugIn"), nullptr);
}

TEST_F(PlugInModules, ListedFileNamesAreNeverExpanded)
{
  // Were "$E(Y).so" expanded, the good module that Y names would be opened.
  const std::string outside = pmtest::scratchFolder(pmtest::testName() + "-outside");
  pmtest::installModule("GoodModule", outside + "/Evil.so");
  pmtest::installModule("NoEntryModule", outside + "/Harmless.so");
  ::setenv("Y", (outside + "/Evil").c_str(), 1);
  ::setenv("X", (outside + "/Harmless").c_str(), 1);
  install("NoEntryModule", "$E(Y).so");
  manager().buildPlugInList(mFolder);
  EXPECT_EQ(moduleNames(), std::vector<std::string>{"Application"});
  EXPECT_EQ(manager().getPlugInDescriptor("GoodPlugIn"), nullptr);

  // The literal file itself is what is opened and registered.
  manager().clear();
  std::filesystem::remove(mFolder + "/$E(Y).so");
  const std::string literal = install("GoodModule", "$E(X).so");
  manager().buildPlugInList(mFolder);
  EXPECT_EQ(moduleNames(), (std::vector<std::string>{"Application", literal}));
  EXPECT_NE(manager().getPlugInDescriptor("GoodPlugIn"), nullptr);
  ::unsetenv("X");
  ::unsetenv("Y");
}

TEST_F(PlugInModules, DynamicModuleHoldsOneLibrary)
{
  const std::string good = install("GoodModule", "GoodModule.so");
  const std::string other = install("NoEntryModule", "NoEntryModule.so");

  DynamicModuleImp empty;
  EXPECT_FALSE(empty.load(""));
  EXPECT_EQ(empty.getProcedureAddress("roverov_get_module_descriptor"), nullptr);

  DynamicModuleImp module(good);
  ASSERT_TRUE(module.isLoaded());
  EXPECT_TRUE(module.load(good));
  EXPECT_TRUE(module.load(""));
  EXPECT_FALSE(module.load(other)); // never reported as opened while the first stays
  EXPECT_NE(module.getProcedureAddress("roverov_get_module_descriptor"), nullptr);
  EXPECT_EQ(module.getProcedureAddress("not_a_plugin_module"), nullptr);
  EXPECT_TRUE(module.unload());
  EXPECT_FALSE(module.isLoaded());
}

// A name without a folder is checked as a file of the current folder, and that very file is
// what opens: the library search path never supplies another one of the same name.
TEST_F(PlugInModules, BareNamesOpenTheFileThatWasChecked)
{
  install("GoodModule", "Bare.so");
  install("GoodModule", "libm.so.6"); // a system library has this name too
  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(mFolder);
  for (const char* name : {"Bare.so", "libm.so.6"})
  {
    DynamicModuleImp module;
    EXPECT_TRUE(module.load(name)) << name;
    EXPECT_NE(module.getProcedureAddress("roverov_get_module_descriptor"), nullptr) << name;
  }
  std::filesystem::current_path(before);
}

TEST_F(PlugInModules, InstancesLoadAndUnloadTheirModule)
{
  const std::string good = install("GoodModule", "GoodModule.so");
  manager().buildPlugInList(mFolder);
  ModuleDescriptor* pModule = manager().getModuleDescriptor(good);
  ASSERT_NE(pModule, nullptr);

  PlugIn* pFirst = manager().createPlugIn("GoodPlugIn");
  ASSERT_NE(pFirst, nullptr);
  EXPECT_TRUE(pModule->isLoaded());
  EXPECT_EQ(manager().createPlugIn("GoodPlugIn"), nullptr); // one instance only
  EXPECT_EQ(manager().createPlugIn("Typeless"), nullptr);

  PlugIn* pA = manager().createPlugInInstance("SecondPlugIn", "{restored-id}");
  PlugIn* pB = manager().createPlugIn("SecondPlugIn");
  ASSERT_NE(pA, nullptr);
  ASSERT_NE(pB, nullptr);
  EXPECT_EQ(pA->getId(), "{restored-id}");
  EXPECT_NE(pB->getId(), "{restored-id}");
  std::vector<PlugIn*> all = manager().getPlugInInstances();
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(all[0], pFirst); // "GoodPlugIn" sorts before "SecondPlugIn"

  Progress* pProgress = manager().getProgress(pA);
  ASSERT_NE(pProgress, nullptr);
  EXPECT_EQ(manager().getProgress(pA), pProgress);

  // A descriptor never deletes what it does not hold.
  std::unique_ptr<PlugIn> stranger(pModule->createInterface(0u));
  ASSERT_NE(stranger, nullptr);
  EXPECT_FALSE(descriptor("GoodPlugIn")->destroyPlugIn(stranger.get()));
  EXPECT_FALSE(manager().destroyPlugIn(stranger.get()));

  EXPECT_TRUE(manager().destroyPlugIn(pFirst));
  EXPECT_TRUE(manager().destroyPlugIn(pA));
  EXPECT_TRUE(pModule->isLoaded()); // pB still lives
  std::map<std::string, std::string> ids;
  EXPECT_FALSE(manager().removeModule(pModule, ids)); // loaded modules stay
  EXPECT_TRUE(manager().destroyPlugIn(pB));
  EXPECT_FALSE(pModule->isLoaded());
  EXPECT_NE(manager().createPlugIn("GoodPlugIn"), nullptr);
}

TEST_F(PlugInModules, CacheEntriesRoundTripAndGoStale)
{
  const std::string good = install("GoodModule", "GoodModule.so");
  std::map<std::string, std::string> ids;
  std::unique_ptr<ModuleDescriptor> pModule(ModuleDescriptor::getModule(good, ids));
  ASSERT_NE(pModule, nullptr);

  DynamicObjectAdapter entry;
  ASSERT_TRUE(pModule->updateSettings(entry));
  std::unique_ptr<ModuleDescriptor> pBack(ModuleDescriptor::fromSettings(entry));
  ASSERT_NE(pBack, nullptr);
  EXPECT_EQ(pBack->getId(), pModule->getId());
  EXPECT_EQ(pBack->getName(), good);
  EXPECT_EQ(pBack->getFileName(), good);
  EXPECT_EQ(pBack->getFileDate()->getStructured(), pModule->getFileDate()->getStructured());
  EXPECT_FALSE(pBack->isLoaded());
  ASSERT_EQ(pBack->getPlugInSet().size(), 2u);
  const PlugInDescriptorImp* pRestored = pBack->getPlugInSet()[0];
  const PlugInDescriptorImp* pOriginal = pModule->getPlugInSet()[0];
  EXPECT_EQ(pRestored->getId(), pOriginal->getId());
  EXPECT_EQ(pRestored->getName(), "GoodPlugIn");
  EXPECT_EQ(pRestored->getMenuLocations(), pOriginal->getMenuLocations());
  EXPECT_EQ(pRestored->getDependencyCopyright(), pOriginal->getDependencyCopyright());
  ASSERT_NE(pRestored->getBatchInputArgList(), nullptr);
  PlugInArg* pArg = nullptr;
  ASSERT_TRUE(pRestored->getBatchInputArgList()->getArg("Threshold", pArg));
  EXPECT_EQ(*static_cast<const double*>(pArg->getDefaultValue()), 0.5);

  // A cached module can still be loaded, by its file.
  EXPECT_TRUE(pBack->load());
  EXPECT_TRUE(pBack->isLoaded());
  pBack->unload();

  // A rewritten module file makes the entry stale.
  struct utimbuf times = {0, 1000000000};
  ASSERT_EQ(::utime(good.c_str(), &times), 0);
  EXPECT_EQ(ModuleDescriptor::fromSettings(entry), nullptr);

  // The built-in module is never cached.
  std::map<std::string, std::string> coreIds;
  CoreModuleDescriptor core("{core}", coreIds);
  DynamicObjectAdapter coreEntry;
  mReports.clear();
  EXPECT_FALSE(core.updateSettings(coreEntry));
  EXPECT_EQ(mReports.texts(), std::vector<std::string>{"mCanCache"});
  EXPECT_EQ(coreEntry.getNumAttributes(), 0u);
}

TEST_F(PlugInModules, RecordsOfOtherFormatVersions)
{
  const std::string good = install("GoodModule", "GoodModule.so");
  std::map<std::string, std::string> ids;

  ::setenv("KORVAN_TEST_MODULE_RECORD", "none", 1);
  EXPECT_EQ(ModuleDescriptor::getModule(good, ids), nullptr);
  EXPECT_EQ(mReports.count(), 0u);

  ::setenv("KORVAN_TEST_MODULE_RECORD", "1", 1);
  EXPECT_EQ(ModuleDescriptor::getModule(good, ids), nullptr);
  EXPECT_EQ(mReports.texts(), std::vector<std::string>{"pDescriptor->version >= 2"});

  // Version 2 is opened from its file but never cached.
  ::setenv("KORVAN_TEST_MODULE_RECORD", "2", 1);
  mReports.clear();
  std::unique_ptr<ModuleDescriptor> pModule(ModuleDescriptor::getModule(good, ids));
  ::unsetenv("KORVAN_TEST_MODULE_RECORD");
  ASSERT_NE(pModule, nullptr);
  EXPECT_EQ(pModule->getModuleVersion(), 2);
  DynamicObjectAdapter entry;
  EXPECT_FALSE(pModule->updateSettings(entry));
  EXPECT_EQ(entry.getNumAttributes(), 0u);
  EXPECT_EQ(mReports.texts().back(), "mCanCache");
}

TEST_F(PlugInModules, DuplicateSessionIdsAcrossModulesAreRejected)
{
  install("GoodModule", "A.so");
  const std::string second = install("GoodModule", "B.so");
  manager().buildPlugInList(mFolder);
  // B's plug-ins carry the same ids as A's, and so does B itself: it is reported and removed.
  EXPECT_EQ(manager().getModuleDescriptor(second), nullptr);
  std::vector<std::string> texts = mReports.texts();
  EXPECT_NE(std::find(texts.begin(), texts.end(), "Multiple plug-in modules are attempting to register with the same session id"),
            texts.end());
  EXPECT_NE(std::find(texts.begin(), texts.end(),
                      "Both the GoodPlugIn plug-in and GoodPlugIn plug-in are attempting to register with the same "
                      "session id. The GoodPlugIn plug-in will not be loaded."),
            texts.end());
}

// A module that arrives in a later build is checked against the modules kept from earlier
// builds as well; a module that changed comes back under its own id.
TEST_F(PlugInModules, DuplicateSessionIdsAreRejectedInLaterBuildsToo)
{
  const std::string first = install("GoodModule", "A.so");
  manager().buildPlugInList(mFolder);
  ASSERT_NE(manager().getModuleDescriptor(first), nullptr);

  const std::string second = install("GoodModule", "B.so");
  manager().buildPlugInList(mFolder);
  EXPECT_NE(manager().getModuleDescriptor(first), nullptr);
  EXPECT_EQ(manager().getModuleDescriptor(second), nullptr);
  std::vector<std::string> texts = mReports.texts();
  EXPECT_NE(std::find(texts.begin(), texts.end(), "Multiple plug-in modules are attempting to register with the same session id"),
            texts.end());

  // A changed A is read again and kept: its old self is no rival.
  std::filesystem::remove(second);
  struct utimbuf times = {1000000000, 1000000000};
  ASSERT_EQ(utime(first.c_str(), &times), 0);
  mReports.clear();
  manager().buildPlugInList(mFolder);
  ModuleDescriptor* pReloaded = manager().getModuleDescriptor(first);
  ASSERT_NE(pReloaded, nullptr);
  EXPECT_EQ(pReloaded->getFileDate()->getStructured(), 1000000000L);
  texts = mReports.texts();
  EXPECT_EQ(std::find(texts.begin(), texts.end(), "Multiple plug-in modules are attempting to register with the same session id"),
            texts.end());
}

namespace
{
class Maker : public PlugInFactory
{
public:
  explicit Maker(std::vector<std::string> names) : mNames(std::move(names)) {}
  PlugIn* makePlugIn(const std::string&) override { return nullptr; }
  std::vector<std::string> getPlugInNames() const override { return mNames; }

private:
  std::vector<std::string> mNames;
};
} // namespace

// The registry sorts once per process: where other tests share the process (an earlier lookup
// may have sorted it), the test runs again alone in a child process.
TEST(RoverovCore, FirstLookupSortsByNameThenFactory)
{
  if (testalone::ranAloneInChild())
  {
    return;
  }
  if (!RoverovCore::factories().empty())
  {
    GTEST_SKIP() << "the registry is filled already: this test needs a process of its own";
  }
  Maker a({"b", "a"});
  Maker b({"a"});
  RoverovCore::addFactory(&a);
  RoverovCore::addFactory(nullptr);
  RoverovCore::addFactory(&b);
  EXPECT_EQ(RoverovCore::getPlugIn(3), nullptr);
  const RoverovCore::Registry& registry = RoverovCore::factories();
  ASSERT_EQ(registry.size(), 3u);
  EXPECT_EQ(registry[0].first, "a");
  EXPECT_EQ(registry[1].first, "a");
  EXPECT_EQ(registry[0].second, std::min<PlugInFactory*>(&a, &b, std::less<PlugInFactory*>()));
  EXPECT_EQ(registry[2].first, "b");
  Maker late({"0"});
  RoverovCore::addFactory(&late);
  RoverovCore::getPlugIn(0);
  EXPECT_EQ(RoverovCore::factories().back().first, "0");

  // A factory that makes nothing ends the built-in module's enumeration at once.
  std::map<std::string, std::string> ids;
  CoreModuleDescriptor core("{core}", ids);
  EXPECT_EQ(core.getNumPlugIns(), 0);
  EXPECT_TRUE(core.getPlugInSet().empty());
  EXPECT_EQ(core.createInterface(static_cast<PlugInDescriptorImp*>(nullptr)), nullptr);

  // The makers die with this test: later tests of the same process must not find them.
  RoverovCore::factories().clear();
}

// A second module whose plug-ins carry names the first one registered: each such name is
// reported and stays with the first module's plug-in, also once the second module is removed.
TEST_F(PlugInModules, APlugInNameTakenByAnotherModuleStaysWithIt)
{
  const std::string first = install("GoodModule", "A.so");
  const std::string second = install("GoodModule", "B.so");
  std::map<std::string, std::string> ids;
  ModuleDescriptor* pFirst = manager().addModule(first, nullptr, ids);
  ASSERT_NE(pFirst, nullptr);
  PlugInDescriptorImp* pGood = descriptor("GoodPlugIn");
  PlugInDescriptorImp* pSecond = descriptor("SecondPlugIn");
  ASSERT_NE(pGood, nullptr);
  ASSERT_NE(pSecond, nullptr);

  mReports.clear();
  ::setenv("KORVAN_TEST_MODULE_IDS", "other", 1);
  ModuleDescriptor* pOther = manager().addModule(second, nullptr, ids);
  ::unsetenv("KORVAN_TEST_MODULE_IDS");
  ASSERT_NE(pOther, nullptr);
  ASSERT_NE(pOther->getId(), pFirst->getId());
  std::vector<std::string> texts = mReports.texts();
  for (const char* name : {"GoodPlugIn", "SecondPlugIn"})
  {
    EXPECT_NE(std::find(texts.begin(), texts.end(),
                        std::string("Multiple plug-ins are attempting to register with the same name of ") + name),
              texts.end())
      << name;
  }
  EXPECT_EQ(descriptor("GoodPlugIn"), pGood);
  EXPECT_EQ(descriptor("SecondPlugIn"), pSecond);
  EXPECT_EQ(manager().getPlugInDescriptors().size(), 2u);

  EXPECT_TRUE(manager().removeModule(pOther, ids));
  EXPECT_EQ(descriptor("GoodPlugIn"), pGood);
  EXPECT_EQ(descriptor("SecondPlugIn"), pSecond);
  EXPECT_EQ(pGood->getModuleFileName(), first);
}
