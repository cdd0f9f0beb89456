/*
 * Checks the lookup of framework services and the holders that obtain a resource on construction
 * and give it back on destruction. A test installs a FakeConnection in the ModuleManager, and from
 * then on service lookups and holders reach the fakes through queryInterface. The fakes count what
 * they hand out and take back, or refuse on request, so a test can compare the counters before and
 * after a holder's scope ends. The message logs and the static counters are shared by the whole
 * process, so tests reset them, measure differences or run alone.
 */
#include "VariantTestSupport.h"

#include "ApplicationServices.h"
#include "DataVariantFactoryImp.h"
#include "DynamicObject.h"
#include "External.h"
#include "ModelResource.h"
#include "DataDescriptorResource.h"
#include "ModelServices.h"
#include "ModuleManager.h"
#include "RasterFakes.h"
#include "Service.h"
#include "UtilityServices.h"
#include "FactoryResource.h"
#include "MessageLog.h"
#include "MessageLogMgr.h"
#include "MessageResource.h"
#include "MessageLogMgrImp.h"
#include "SessionManagerImp.h"
#include "SignalRecorder.h"
#include "Step.h"
#include "StepResource.h"
#include "kvMessage.h"
#include "FileResource.h"
#include "kvResource.h"
#include "RunAloneSupport.h"

#include <boost/any.hpp>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{
// Supplies the session manager and variant factory from the framework's singletons and has neither
// settings nor an object factory. The null object factory is what the null Service<ObjectFactory>
// result rests on once a connection is set.
class FakeApplicationServices : public ApplicationServices
{
public:
  ConfigurationSettings* getConfigurationSettings() override { return nullptr; }
  // The framework's own session manager: it names the session and with it the default log.
  SessionManager* getSessionManager() override { return SessionManagerImp::instance(); }
  DataVariantFactory* getDataVariantFactory() override
  {
    // Counting here shows whether callers come back for the factory each time or keep the pointer
    // from an earlier request.
    ++mFactoryRequests;
    return DataVariantFactoryImp::instance();
  }
  ObjectFactory* getObjectFactory() override { return nullptr; }

  int mFactoryRequests = 0;
};

// Hands out the framework's message log manager. Without configuration settings the manager
// puts its journal and logs into the temporary folder, so that points into the scratch area.
class FakeUtilityServices : public UtilityServices
{
public:
  MessageLogMgr* getMessageLog() override { return logs(); }
  static MessageLogMgrImp* logs()
  {
    // Must run before the first instance() call, since the folder has to be in place when the
    // manager is made. Both getMessageLog() and the step test go through this method for that
    // reason.
    setenv("TMPDIR", KORVAN_TEST_SCRATCH, 1);
    return MessageLogMgrImp::instance();
  }
};

// Model services that make raster descriptors and elements (or refuse to) and count disposals.
class CountingModelServices : public ModelServices
{
public:
  // Records the request before any flag is looked at, so a refused one can be checked too. Refusal
  // wins over mMakeSignatures; with neither flag set the result is a raster descriptor, whatever
  // type was asked for. The request ("cube", "RasterElement", &parent) is recorded as
  // "cube|RasterElement|parent".
  DataDescriptor* makeDataDescriptor(const std::string& name, const std::string& type,
                                     DataElement* parent) override
  {
    mAsked = name + "|" + type + "|" + (parent != nullptr ? "parent" : "none");
    if (mRefuseDescriptors)
    {
      return nullptr;
    }
    if (mMakeSignatures)
    {
      return new fakes::FakeSignatureDataDescriptor;
    }
    return new fakes::FakeRasterDataDescriptor;
  }
  void disposeDataDescriptor(DataDescriptor* descriptor) override
  {
    // Counts calls, not objects: a null pointer would raise the count as well, although delete
    // then does nothing.
    ++mDescriptorsDisposed;
    delete descriptor;
  }
  // Ignores the descriptor and neither keeps nor deletes it, so its disposal remains the caller's
  // task and shows up in mDescriptorsDisposed.
  DataElement* makeElement(DataDescriptor*) override
  {
    if (mRefuseElements)
    {
      return nullptr;
    }
    return new fakes::FakeRasterElement(2, 2, 1, 1, EnumWrapper<InterleaveFormatTypeEnum>(), 1);
  }
  void disposeElement(DataElement* element) override
  {
    ++mElementsDisposed;
    delete element;
  }
  ImportDescriptor* makeImportDescriptor(DataDescriptor*, bool) override { return nullptr; }
  ImportDescriptor* makeImportDescriptor(const std::string&, const std::string&, DataElement*,
                                         bool) override
  {
    return nullptr;
  }
  ImportDescriptor* makeImportDescriptor(const std::string&, const std::string&,
                                         const std::vector<std::string>&, bool) override
  {
    return nullptr;
  }
  void disposeImportDescriptor(ImportDescriptor*) override {}

  // Holds the latest request only; each makeDataDescriptor() call overwrites it.
  std::string mAsked;
  int mDescriptorsDisposed = 0;
  int mElementsDisposed = 0;
  bool mRefuseDescriptors = false;
  bool mRefuseElements = false;
  bool mMakeSignatures = false;
};

// Answers the three names the plug-in framework registers, as its connection manager does (and
// the model services when a test asks for them).
class FakeConnection : public External
{
public:
  // Clears the output first, so an unknown name gives null and false. Each pointer is cast to its
  // interface before it becomes a void*, because the receiver can only cast back to that same type
  // and would get a wrong address if the base sat elsewhere in the object. The name must not be
  // null, as a std::string is built from it.
  bool queryInterface(const char* name, void** out) override
  {
    *out = nullptr;
    const std::string asked = name;
    if (asked == "ModelServices2" && mHasModel)
    {
      *out = static_cast<ModelServices*>(&mModel);
    }
    if (asked == "ApplicationServices2")
    {
      *out = static_cast<ApplicationServices*>(&mApplication);
    }
    else if (asked == "UtilityServices2")
    {
      *out = static_cast<UtilityServices*>(&mUtilities);
    }
    return *out != nullptr;
  }

  // The services are held by value, so the pointers handed out are valid only while this
  // connection lives.
  FakeApplicationServices mApplication;
  FakeUtilityServices mUtilities;
  CountingModelServices mModel;
  // Starts off, so a test can see the holders both without model services and, after switching it
  // on, with them.
  bool mHasModel = false;
};

// A kind that counts what it obtains and disposes of.
struct CountingObject
{
  // Tells obtainResource() what to make; mGiveNothing plays the part of a resource that could not
  // be had.
  struct Args
  {
    std::string mValue;
    bool mGiveNothing = false;
  };
  // Static because the holder works with its own CountingObject, which a test cannot reach. The
  // values carry over between tests, so a test that reads them sets them to zero first.
  static inline int sObtained = 0;
  static inline int sDisposed = 0;

  std::string* obtainResource(Args& args) const
  {
    if (args.mGiveNothing)
    {
      // Leaves before the count, so sObtained covers real objects only.
      return nullptr;
    }
    ++sObtained;
    return new std::string(args.mValue);
  }
  void releaseResource(Args&, std::string* object) const
  {
    ++sDisposed;
    delete object;
  }
};

// The prefix keeps these files apart from those of other tests in the same scratch area.
std::string scratchFile(const std::string& name)
{
  return std::string(KORVAN_TEST_SCRATCH) + "/ResourceTest-" + name;
}

// Replaces any earlier content. The stream is a temporary that closes at the end of the statement,
// so the text is in the file when the function returns.
void writeFile(const std::string& path, const std::string& text)
{
  std::ofstream(path) << text;
}

// Tests by opening for reading, so a file that is there but cannot be read counts as absent.
bool exists(const std::string& path)
{
  return std::ifstream(path).good();
}
} // namespace

// Each test starts without a connection, as a program without the application services does;
// the connection that earlier tests of the process made is given back afterwards.
class ResourceTest : public VariantTest
{
protected:
  void SetUp() override
  {
    VariantTest::SetUp();
    mpPreviousConnection = ModuleManager::instance()->getConnection();
    ModuleManager::instance()->setConnection(nullptr);
  }
  void TearDown() override
  {
    // The tests install a connection that is a local variable and has been destroyed by now. The
    // pointer is therefore replaced before the base class tears down, so that nothing there can
    // reach the dead object.
    ModuleManager::instance()->setConnection(mpPreviousConnection);
    VariantTest::TearDown();
  }

private:
  // Borrowed, not owned; it may be null when no connection was set before.
  External* mpPreviousConnection = nullptr;
};

TEST_F(ResourceTest, ServicesAreLookedUpOnEveryCall)
{
  EXPECT_EQ(Service<ApplicationServices>().get(), nullptr);
  EXPECT_EQ(Service<UtilityServices>().get(), nullptr);
  EXPECT_EQ(Service<MessageLogMgr>().get(), nullptr);
  EXPECT_EQ(Service<ObjectFactory>().get(), nullptr);
  // Variants work before the application services exist.
  EXPECT_EQ(Service<DataVariantFactory>().get(), DataVariantFactoryImp::instance());

  FakeConnection connection;
  ModuleManager::instance()->setConnection(&connection);
  EXPECT_EQ(ModuleManager::instance()->getConnection(), &connection);
  EXPECT_EQ(Service<ApplicationServices>().get(), &connection.mApplication);
  EXPECT_EQ(Service<ApplicationServices>().get(), Service<ApplicationServices>().get());
  EXPECT_EQ(Service<UtilityServices>().get(), &connection.mUtilities);
  // The connection is present but mHasModel is still false, so queryInterface() leaves the result
  // null. The next two names are unknown to it and end the same way.
  EXPECT_EQ(Service<ModelServices>().get(), nullptr);
  EXPECT_EQ(Service<AnimationServices>().get(), nullptr);
  EXPECT_EQ(Service<DesktopServices>().get(), nullptr);
  EXPECT_EQ(Service<PlugInManagerServices>().get(), nullptr);
  EXPECT_EQ(Service<ObjectFactory>().get(), nullptr);

  // Each construction asks for the factory once, which makes two requests. The lookup before the
  // connection was set never reached this fake and does not count.
  DataVariant first(1);
  DataVariant second(2);
  EXPECT_EQ(connection.mApplication.mFactoryRequests, 2); // nothing is cached

  // A type the lookup has no rule for is reported by an exception, unlike a known service that is
  // merely absent, which gives null.
  EXPECT_THROW(Service<SessionExplorer>().get(), std::logic_error);
}

TEST_F(ResourceTest, HoldersDisposeOfWhatTheyOwnExactlyOnce)
{
  CountingObject::sObtained = 0;
  CountingObject::sDisposed = 0;
  {
    kvResource<std::string, CountingObject> nothing(CountingObject::Args{"", true});
    EXPECT_EQ(nothing.get(), nullptr);
  }
  // A holder that got nothing must not call releaseResource() either.
  EXPECT_EQ(CountingObject::sDisposed, 0);

  std::string* released = nullptr;
  {
    kvResource<std::string, CountingObject> holder(CountingObject::Args{"seven", false});
    ASSERT_NE(holder.get(), nullptr);
    EXPECT_EQ(*holder.get(), "seven");
    // Gives up ownership but not the pointer: get() still returns the object, which now has to be
    // deleted by the test.
    released = holder.release();
    EXPECT_EQ(holder.get(), released);
  }
  EXPECT_EQ(CountingObject::sDisposed, 0);
  EXPECT_EQ(*released, "seven");
  delete released;

  {
    kvResource<std::string, CountingObject> holder(CountingObject::Args{"eight", false});
    // The first call disposes of the object and clears the pointer, so the second call and the
    // destructor find nothing to do. One disposal in total is expected.
    holder.destroyIfOwned();
    holder.destroyIfOwned();
    EXPECT_EQ(holder.get(), nullptr);
  }
  EXPECT_EQ(CountingObject::sDisposed, 1);

  {
    kvResource<std::string, CountingObject> adopted(new std::string("nine"), CountingObject::Args{});
    EXPECT_EQ(*adopted.get(), "nine");
  }
  // "seven" and "eight" were obtained; "nine" was made outside and only adopted. Disposed of were
  // "eight" and "nine", since "seven" was released, so both counts are 2 for different reasons.
  EXPECT_EQ(CountingObject::sObtained, 2);
  EXPECT_EQ(CountingObject::sDisposed, 2);
}

TEST_F(ResourceTest, FactoryResourcesMakeObjectsWithoutAnObjectFactory)
{
  // Other filenames may be alive already, so the test compares with this starting value instead of
  // zero.
  const int living = VariantTestFilename::sLiving;
  {
    FactoryResource<Filename> name;
    ASSERT_NE(name.get(), nullptr);
    EXPECT_EQ(VariantTestFilename::sLiving, living + 1);
    FactoryResource<DateTime> date;
    ASSERT_NE(date.get(), nullptr);
    EXPECT_FALSE(date.get()->isValid());
    FactoryResource<DynamicObject> tree;
    ASSERT_NE(tree.get(), nullptr);
    EXPECT_TRUE(tree.get()->isKindOf("DynamicObjectAdapter"));
    FactoryResource<DataRequest> request; // only an object factory could make one
    EXPECT_EQ(request.get(), nullptr);
  }
  EXPECT_EQ(VariantTestFilename::sLiving, living);
}

TEST_F(ResourceTest, FilesOpenExactlyAsNamed)
{
  const std::string upper = scratchFile("CASE.TXT");
  // Only the upper-case name exists. The null results below need a file system that tells case
  // apart; one that ignores case would open this file under the other spellings too.
  writeFile(upper, "upper\n");
  {
    FileResource sameName(upper, "r");
    ASSERT_NE(sameName.get(), nullptr);
    char line[16] = {};
    ASSERT_NE(std::fgets(line, sizeof line, sameName.get()), nullptr);
    EXPECT_STREQ(line, "upper\n");

    // No second try under another spelling of the name.
    FileResource lower(scratchFile("case.txt"), "r");
    EXPECT_EQ(lower.get(), nullptr);
    FileResource mixed(scratchFile("Case.Txt"), "r", true);
    EXPECT_EQ(mixed.get(), nullptr);
    FileResource noName("", "r");
    EXPECT_EQ(noName.get(), nullptr);
  }
  // One of the failed holders was asked to delete on close. Having opened nothing, it must not
  // remove this file.
  EXPECT_TRUE(exists(upper));
  std::remove(upper.c_str());
}

TEST_F(ResourceTest, DeleteOnCloseRemovesOnlyTheFileItOpened)
{
  const std::string path = scratchFile("scratch.tmp");
  {
    FileResource file(path, "w", true);
    ASSERT_NE(file.get(), nullptr);
    std::fputs("temporary", file.get());
  }
  EXPECT_FALSE(exists(path));

  // The file is moved away while open and another file takes its name: that one stays.
  const std::string moved = scratchFile("scratch.moved");
  {
    FileResource file(path, "w", true);
    ASSERT_NE(file.get(), nullptr);
    // Renaming leaves the open stream attached to the same file, now under the moved name, so the
    // path is free for a different file while the holder still lives.
    ASSERT_EQ(std::rename(path.c_str(), moved.c_str()), 0);
    writeFile(path, "someone else's\n");
  }
  // On closing, the path no longer leads to the file the holder opened, so it removes neither the
  // newcomer nor its own file under the new name.
  EXPECT_TRUE(exists(path));
  EXPECT_TRUE(exists(moved));
  std::remove(path.c_str());
  std::remove(moved.c_str());

  {
    FileResource kept(path, "w", true);
    ASSERT_NE(kept.get(), nullptr);
    // After release() the stream is the test's to close, and the file the test's to remove.
    FILE* stream = kept.release();
    std::fclose(stream);
  }
  EXPECT_TRUE(exists(path)); // released: neither closed nor removed by the holder
  std::remove(path.c_str());
}

TEST_F(ResourceTest, StepsLeftOpenAreClosedAsFailed)
{
  // Its named logs must not exist yet, and a log once made stays for the process.
  if (testalone::ranAloneInChild())
  {
    return;
  }
  {
    StepResource noLogs("Import", "app", "K1", "Import failed", "");
    EXPECT_EQ(noLogs.get(), nullptr);
  }
  FakeConnection connection;
  ModuleManager::instance()->setConnection(&connection);
  MessageLogMgrImp* logs = FakeUtilityServices::logs();
  // The manager makes the session's log itself; the named log is made on demand.
  MessageLog* sessionLog = logs->getLog(SessionManagerImp::instance()->getName());
  ASSERT_NE(sessionLog, nullptr);
  // The session's log may already hold entries, so the new step is looked for at this index: with
  // 3 entries before, the size must become 4 and the step sit at index 3.
  const size_t sessionBefore = sessionLog->size();
  // Looking up a log by name does not make it, so null here proves that the later one comes from
  // the step holders.
  ASSERT_EQ(logs->getLog("Other log"), nullptr);
  // Declared before the recorder, whose callback refers to it, so that it is destroyed after the
  // recorder. The any_cast needs the exact type MessageLog* and throws on another.
  std::vector<std::string> added;
  SignalRecorder additions(*logs, {MessageLogMgr::signalLogAdded()},
                           [&added](const std::string&, const boost::any& value) {
                             added.push_back(boost::any_cast<MessageLog*>(value)->getLogName());
                           });
  Step* releasedStep = nullptr;
  {
    StepResource open("Import", "app", "K1", "Import failed", "");
    ASSERT_NE(open.get(), nullptr);
    StepResource closed("Export", "app", "K2", "Export failed", "Other log");
    // Finalized by hand before the holder ends, so the holder has to leave the Success result
    // alone and not turn it into a failure.
    closed->finalize(kvMessage::Success, "");
    StepResource released("Mesh", "app", "K3", "Mesh failed", "Other log");
    releasedStep = released.release();
  }
  // Two steps went to this log, yet it is announced once: the first made it and the second found
  // it.
  EXPECT_EQ(added, (std::vector<std::string>{"Other log"}));
  ASSERT_EQ(sessionLog->size(), sessionBefore + 1);
  const Step* import = dynamic_cast<const Step*>((*sessionLog)[sessionBefore]);
  ASSERT_NE(import, nullptr);
  EXPECT_EQ(import->getAction(), "Import");
  EXPECT_EQ(import->getComponent(), "app");
  EXPECT_EQ(import->getKey(), "K1");
  EXPECT_TRUE(import->isFinalized());
  EXPECT_EQ(import->getResult(), kvMessage::Failure);
  EXPECT_EQ(import->getFailureMessage(), "Import failed");
  MessageLog* other = logs->getLog("Other log");
  ASSERT_NE(other, nullptr);
  ASSERT_EQ(other->size(), 2u);
  const Step* exported = dynamic_cast<const Step*>((*other)[0]);
  ASSERT_NE(exported, nullptr);
  EXPECT_EQ(exported->getResult(), kvMessage::Success); // closed by its user
  // Export was already finalized when Mesh was made, so Mesh stands beside it at index 1 and not
  // inside it.
  Step* mesh = dynamic_cast<Step*>((*other)[1]);
  ASSERT_NE(mesh, nullptr);
  EXPECT_EQ(mesh, releasedStep);
  EXPECT_FALSE(mesh->isFinalized()); // released: left to its user

  {
    // The Mesh step is still open in this log, so the message becomes its child: the log keeps its
    // 2 entries and the step gains 1.
    MessageResource message("Note", "app", "K4", "Other log");
    ASSERT_NE(message.get(), nullptr);
  }
  // Made unfinalized and inside the step that is still open.
  ASSERT_EQ(other->size(), 2u);
  ASSERT_EQ(mesh->size(), 1u);
  const kvMessage* note = (*mesh)[0];
  EXPECT_EQ(note->getAction(), "Note");
  EXPECT_EQ(note->getComponent(), "app");
  EXPECT_EQ(note->getKey(), "K4");
  EXPECT_FALSE(note->isFinalized());
  // The log outlives the test, so the released step is closed here and does not stay open to take
  // in later messages.
  mesh->finalize(kvMessage::Success);
}

TEST_F(ResourceTest, ModelHoldersMakeElementsAndDescriptorsThroughTheModelServices)
{
  FakeConnection connection;
  ModuleManager::instance()->setConnection(&connection);
  {
    // A connection exists but offers no model services yet, so both holders stay empty instead of
    // failing.
    ModelResource<RasterElement> noServices(nullptr);
    DataDescriptorResource<RasterDataDescriptor> noDescriptor("n", "RasterElement", nullptr);
    EXPECT_EQ(noServices.get(), nullptr);
    EXPECT_EQ(noDescriptor.get(), nullptr);
  }
  connection.mHasModel = true;
  CountingModelServices& model = connection.mModel;
  {
    // The caller's descriptor is used up at once, whether or not an element is made.
    ModelResource<RasterElement> element(new fakes::FakeRasterDataDescriptor);
    ASSERT_NE(element.get(), nullptr);
    EXPECT_EQ(model.mDescriptorsDisposed, 1);
    // The second descriptor must be disposed of even though no element comes of it, which raises
    // the count from 1 to 2.
    model.mRefuseElements = true;
    ModelResource<RasterElement> refused(new fakes::FakeRasterDataDescriptor);
    EXPECT_EQ(refused.get(), nullptr);
    EXPECT_EQ(model.mDescriptorsDisposed, 2);
  }
  // Only the first holder had an element to give back; the refused one adds nothing.
  EXPECT_EQ(model.mElementsDisposed, 1);

  // Lives on the stack and is only passed as a parent, so it must never reach disposeElement().
  fakes::FakeRasterElement parent(1, 1, 1, 1, EnumWrapper<InterleaveFormatTypeEnum>(), 1);
  {
    DataDescriptorResource<RasterDataDescriptor> descriptor("cube", "RasterElement", &parent);
    ASSERT_NE(descriptor.get(), nullptr);
    EXPECT_EQ(model.mAsked, "cube|RasterElement|parent");
    model.mMakeSignatures = true; // a descriptor of another class is given back at once
    DataDescriptorResource<RasterDataDescriptor> other("sig", "Signature", nullptr);
    EXPECT_EQ(other.get(), nullptr);
    EXPECT_EQ(model.mDescriptorsDisposed, 3);
    model.mMakeSignatures = false;
    DataDescriptorResource<RasterDataDescriptor> kept("kept", "RasterElement", nullptr);
    // Deleted directly, past the model services, so this one does not appear in the disposal
    // count.
    delete kept.release();
  }
  // The count runs through the whole test: two descriptors used up by the element holders, the
  // third of the wrong class, the fourth when its holder's scope ended.
  EXPECT_EQ(model.mDescriptorsDisposed, 4); // "cube"; "kept" was released
}
