/*
 * Checks the process-wide services by both routes to them, the typed Service handle and
 * ConnectionManager::queryInterface, and pins that the two lead to the same singletons. A
 * destroyed service cannot come back within its process, so the tests that destroy or replace one
 * run their body in a child, whose exit code carries the outcome to the parent. The remaining
 * tests share one set of singletons and therefore put back what they change: the batch mode, the
 * temporary setting and the attached slot. The JVM part works through the ways of failing in turn,
 * from no setting to a library without the entry point.
 */
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstdlib>
#include <stdexcept>
#include <string>

#include "ApplicationServicesImp.h"
#include "ConfigurationSettingsImp.h"
#include "ConnectionManager.h"
#include "DataVariant.h"
#include "FilenameImp.h"
#include "ModuleManager.h"
#include "PmServicesTestSupport.h"
#include "Service.h"
#include "SessionManagerImp.h"
#include "UtilityServicesImp.h"

namespace
{
using PmServicesTest::connect;

// Runs body in a child process, since a destroyed service stays destroyed for the process.
// The child exits 0 when every expectation held.
#define IN_CHILD_PROCESS(body)                                                                    \
  EXPECT_EXIT(                                                                                    \
    {                                                                                             \
      body;                                                                                       \
      std::exit(testing::Test::HasFailure() ? 1 : 0);                                             \
    },                                                                                            \
    testing::ExitedWithCode(0), "")

// Turns the expected std::logic_error into its text, so that a test can compare the whole message.
// An exception of another type passes through to the caller. The parameter is a plain function
// pointer, so only lambdas without captures convert to it.
std::string thrownBy(void (*call)())
{
  try
  {
    call();
  }
  catch (const std::logic_error& error)
  {
    return error.what();
  }
  // Differs from the expected messages, so a call that wrongly succeeds fails the comparison with
  // a readable text.
  return "(nothing thrown)";
}
} // namespace

TEST(ConnectionManager, AnswersExactlyTheThreeServiceNames)
{
  connect();
  ConnectionManager* connection = ConnectionManager::instance();
  // Near misses: the missing "2", the wrong case, an appended blank. The names must match exactly;
  // trimming or ignoring case would let some of these through.
  const char* const unknown[] = {"ApplicationServices", "", "applicationservices2",
                                 "ModelServices2", "DesktopServices2", "AnimationServices2",
                                 "UtilityServices2 ", "ConfigurationSettings2"};
  for (const char* name : unknown)
  {
    // Starts non-null, so the null check below proves that a failed query clears the caller's
    // pointer rather than leaving it alone.
    void* found = reinterpret_cast<void*>(0x1);
    EXPECT_FALSE(connection->queryInterface(name, &found)) << name;
    EXPECT_EQ(found, nullptr) << name;
  }
  // A null name is refused like an unknown one, with the pointer cleared.
  void* found = reinterpret_cast<void*>(0x1);
  EXPECT_FALSE(connection->queryInterface(nullptr, &found));
  EXPECT_EQ(found, nullptr);

  void* application = nullptr;
  ASSERT_TRUE(connection->queryInterface("ApplicationServices2", &application));
  // A void* carries no type, so it may only be cast back to the exact type it was made from. Both
  // sides are compared as the interface pointer, because the address of a base can differ from
  // that of the implementation object.
  EXPECT_EQ(static_cast<ApplicationServices*>(application),
            static_cast<ApplicationServices*>(ApplicationServicesImp::instance()));
  EXPECT_EQ(Service<ApplicationServices>().get(), static_cast<ApplicationServices*>(application));

  void* first = nullptr;
  void* second = nullptr;
  ASSERT_TRUE(connection->queryInterface("UtilityServices2", &first));
  ASSERT_TRUE(connection->queryInterface("UtilityServices2", &second));
  EXPECT_EQ(first, second);
  EXPECT_EQ(Service<UtilityServices>().get(), static_cast<UtilityServices*>(first));

  // A service that the connection does not know gives a null pointer here, not an exception;
  // callers have to check for it.
  EXPECT_EQ(Service<ModelServices>().get(), nullptr);
  EXPECT_EQ(Service<ObjectFactory>().get(), nullptr);
  EXPECT_EQ(Service<ConfigurationSettings>().get(),
            static_cast<ConfigurationSettings*>(ConfigurationSettingsImp::instance()));
}

TEST(ApplicationServicesImp, BatchModeAndKinds)
{
  connect();
  ApplicationServicesImp* services = ApplicationServicesImp::instance();
  EXPECT_TRUE(services->isBatch());
  EXPECT_FALSE(services->isInteractive());
  // The two modes exclude each other: setting one clears the other. The test goes back to batch at
  // the end because the singleton keeps its mode for the tests that follow in this process.
  services->setInteractive();
  EXPECT_FALSE(services->isBatch());
  EXPECT_TRUE(services->isInteractive());
  services->setBatch();
  EXPECT_TRUE(services->isBatch());

  EXPECT_EQ(services->getObjectType(), "ApplicationServicesImp");
  // An object answers to its own class and to the two interfaces listed as true. The
  // implementation base "SubjectImp" and the root "TypeAwareObject" are not recognised, and case
  // matters.
  const std::pair<const char*, bool> kinds[] = {
    {"ApplicationServicesImp", true}, {"ApplicationServices", true}, {"Subject", true},
    {"SubjectImp", false},            {"TypeAwareObject", false},   {"PlugInManagerServices", false},
    {"applicationservices", false},   {"", false}};
  for (const auto& [name, expected] : kinds)
  {
    EXPECT_EQ(services->isKindOf(name), expected) << name;
  }
  EXPECT_EQ(services->getObjectFactory(), nullptr);
  EXPECT_NE(services->getDataVariantFactory(), nullptr);
}

// Asking for the configuration settings through Service fails with the ApplicationServices
// message, since that route runs through the application services. Asking ConfigurationSettingsImp
// directly still works, so destroying the one service does not destroy the other.
TEST(ServiceSingletons, DestroyedServicesStayDestroyed)
{
  IN_CHILD_PROCESS({
    connect();
    ConfigurationSettingsImp::instance();
    ApplicationServicesImp::destroy();
    void* found = nullptr;
    try
    {
      // After the destruction the query throws; it does not return false as it does for an unknown
      // name.
      ConnectionManager::instance()->queryInterface("ApplicationServices2", &found);
      // Reached only if the query returned. The recorded failure makes the child exit with 1,
      // which the parent sees as a failed test.
      ADD_FAILURE() << "no exception";
    }
    catch (const std::logic_error& error)
    {
      EXPECT_STREQ(error.what(), "Attempting to use ApplicationServices after destroying it.");
    }
    EXPECT_EQ(thrownBy([] { Service<ConfigurationSettings>().get(); }),
              "Attempting to use ApplicationServices after destroying it.");
    EXPECT_EQ(thrownBy([] { ApplicationServicesImp::destroy(); }),
              "Attempting to destroy ApplicationServices after destroying it.");
    EXPECT_EQ(thrownBy([] { ApplicationServicesImp::instance(); }),
              "Attempting to use ApplicationServices after destroying it.");
    // The settings themselves live on.
    EXPECT_NE(ConfigurationSettingsImp::instance(), nullptr);
  });
}

// destroy() without an earlier instance() still marks the service as gone: the next use throws
// instead of creating it. A second destroy() throws too, with "destroy" in place of "use" in its
// message. mapConnection() counts as a use, so a destroyed ConnectionManager cannot be revived by
// mapping a new one, nor by mapping null.
TEST(ServiceSingletons, DestroyBeforeFirstUseIsFinalToo)
{
  IN_CHILD_PROCESS({
    connect();
    UtilityServicesImp::destroy();
    EXPECT_EQ(thrownBy([] { Service<UtilityServices>().get(); }),
              "Attempting to use UtilityServices after destroying it.");
    EXPECT_EQ(thrownBy([] { UtilityServicesImp::destroy(); }),
              "Attempting to destroy UtilityServices after destroying it.");
    ConfigurationSettingsImp::destroy();
    EXPECT_EQ(thrownBy([] { ConfigurationSettingsImp::instance(); }),
              "Attempting to use ConfigurationSettings after destroying it.");
    EXPECT_EQ(thrownBy([] { ConfigurationSettingsImp::destroy(); }),
              "Attempting to destroy ConfigurationSettings after destroying it.");
    ConnectionManager::destroy();
    EXPECT_EQ(thrownBy([] { ConnectionManager::instance(); }),
              "Attempting to use ConnectionManager after destroying it.");
    EXPECT_EQ(thrownBy([] { ConnectionManager::destroy(); }),
              "Attempting to destroy ConnectionManager after destroying it.");
    EXPECT_EQ(thrownBy([] { ConnectionManager::mapConnection(nullptr); }),
              "Attempting to use ConnectionManager after destroying it.");
  });
}

namespace
{
// A connection manager that records its destruction.
class CountedConnection : public ConnectionManager
{
public:
  // The counter belongs to the test and must outlive this object, because it is read after the
  // deletion. It is a count rather than a flag, so a double destruction would show as 2.
  explicit CountedConnection(int& deleted) : mDeleted(deleted) {}
  ~CountedConnection() override { ++mDeleted; }

private:
  int& mDeleted;
};
} // namespace

// mapConnection() takes ownership of the object it is given. Mapping the current object again must
// not delete it (firstDeleted stays 0), mapping another deletes the previous one (firstDeleted
// becomes 1), and destroy() deletes the last (secondDeleted becomes 1).
TEST(ConnectionManager, MapConnectionReplacesTheInstance)
{
  // The counters are declared one by one because the whole body is a single macro argument: braces
  // do not protect a comma, so "int a, b;" would split it in two.
  IN_CHILD_PROCESS({
    int firstDeleted = 0;
    int secondDeleted = 0;
    CountedConnection* first = new CountedConnection(firstDeleted);
    ConnectionManager::mapConnection(first);
    EXPECT_EQ(ConnectionManager::instance(), first);
    ConnectionManager::mapConnection(first);
    EXPECT_EQ(firstDeleted, 0);
    CountedConnection* second = new CountedConnection(secondDeleted);
    ConnectionManager::mapConnection(second);
    EXPECT_EQ(firstDeleted, 1);
    EXPECT_EQ(ConnectionManager::instance(), second);
    ConnectionManager::destroy();
    EXPECT_EQ(secondDeleted, 1);
  });
}

TEST(ApplicationServicesImp, JvmLoaderFailures)
{
  connect();
  ApplicationServicesImp* services = ApplicationServicesImp::instance();
  ConfigurationSettingsImp* settings = ConfigurationSettingsImp::instance();
  // Marker values, not usable pointers. The comparisons at the end of the test show that no failed
  // call has overwritten them.
  JavaVM* jvm = reinterpret_cast<JavaVM*>(0x10);
  JNIEnv* env = reinterpret_cast<JNIEnv*>(0x20);

  // No setting.
  EXPECT_FALSE(services->getJvm(jvm, env));

  // A text rather than a file name.
  DataVariant text(std::string("/usr/lib/libjvm.so"));
  // The same path that could name a library is refused as a plain string: the setting has to hold
  // a Filename.
  ASSERT_TRUE(settings->setTemporarySetting("FileLocations/JvmLoaderLibraryPath", text));
  EXPECT_FALSE(services->getJvm(jvm, env));

  // A file that is no library.
  FilenameImp notALibrary(std::string(KORVAN_TEST_SCRATCH) + "/no-such-library.so");
  // The cast gives the variant a Filename, the interface type, rather than the FilenameImp it is
  // implemented by.
  DataVariant missing(static_cast<const Filename&>(notALibrary));
  ASSERT_TRUE(settings->setTemporarySetting("FileLocations/JvmLoaderLibraryPath", missing));
  EXPECT_FALSE(services->getJvm(jvm, env));

  // A library without the entry point is opened and closed again.
  const char* const libraryPath = "libutil.so.1";
  // RTLD_NOLOAD loads nothing and gives a handle only if the library is already in the process.
  // Only when it is absent can the test see whether getJvm() closes what it opened.
  void* probe = dlopen(libraryPath, RTLD_NOW | RTLD_NOLOAD);
  if (probe == nullptr)
  {
    void* real = dlopen(libraryPath, RTLD_NOW);
    ASSERT_NE(real, nullptr);
    // dladdr names the file that holds the symbol. The name belongs to the loader, so it is copied
    // into a string before the library is closed below.
    const std::string fullPath = [&] {
      Dl_info info = {};
      void* symbol = dlsym(real, "openpty");
      return symbol != nullptr && dladdr(symbol, &info) != 0 ? std::string(info.dli_fname)
                                                              : std::string();
    }();
    // Gives back the test's own handle first; otherwise the library would stay loaded whatever
    // getJvm() did, and the last check in this branch would fail.
    dlclose(real);
    ASSERT_FALSE(fullPath.empty());
    FilenameImp library(fullPath);
    DataVariant value(static_cast<const Filename&>(library));
    ASSERT_TRUE(settings->setTemporarySetting("FileLocations/JvmLoaderLibraryPath", value));
    EXPECT_FALSE(services->getJvm(jvm, env));
    // Null means that the library is no longer loaded, so the failed getJvm() has kept no handle.
    EXPECT_EQ(dlopen(libraryPath, RTLD_NOW | RTLD_NOLOAD), nullptr);
  }
  else
  {
    // A successful RTLD_NOLOAD open also adds a reference, which has to be given back.
    dlclose(probe);
  }
  EXPECT_EQ(jvm, reinterpret_cast<JavaVM*>(0x10));
  EXPECT_EQ(env, reinterpret_cast<JNIEnv*>(0x20));
  // The settings object is shared by the process, so the last path set here must not remain for
  // later tests.
  settings->deleteTemporarySetting("FileLocations/JvmLoaderLibraryPath");
}

TEST(ApplicationServicesImp, SessionClosingIsReannounced)
{
  connect();
  ApplicationServicesImp* services = ApplicationServicesImp::instance();
  SessionManager* first = services->getSessionManager();
  ASSERT_NE(first, nullptr);
  SessionManagerImp* manager = SessionManagerImp::instance();
  EXPECT_EQ(first, static_cast<SessionManager*>(manager));
  EXPECT_EQ(Service<SessionManager>().get(), first);
  // Taken after the first getSessionManager(), which attaches the forwarding slot. Others may
  // listen to the signal too, so the test asks for at least one slot and then for an unchanged
  // number: repeated calls must not attach the slot again.
  const size_t slots = manager->getSlots(SessionManager::signalClosed()).size();
  EXPECT_GE(slots, 1u);
  services->getSessionManager();
  EXPECT_EQ(manager->getSlots(SessionManager::signalClosed()).size(), slots);

  PmServicesTest::Recorder recorder;
  services->attach("ApplicationServices::SessionClosed",
                   Slot(&recorder, &PmServicesTest::Recorder::record));
  // Sends the manager's signal directly, without closing a session. The recorder has to hold
  // exactly one name; a forwarding slot attached twice would have given two.
  manager->notify(SessionManager::signalClosed());
  EXPECT_EQ(recorder.names, (std::vector<std::string>{"ApplicationServices::SessionClosed"}));
  // The recorder is local while the services live on, so the slot has to go before the recorder
  // does.
  services->detach("ApplicationServices::SessionClosed",
                   Slot(&recorder, &PmServicesTest::Recorder::record));
}

// There is no expectation on a value here: the test passes if the notification returns and the
// child exits with 0. A slot left behind would call into the destroyed application services.
TEST(ApplicationServicesImp, DestroyedServicesReceiveNoSessionSignals)
{
  IN_CHILD_PROCESS({
    connect();
    ApplicationServicesImp::instance()->getSessionManager();
    SessionManagerImp* manager = SessionManagerImp::instance();
    ApplicationServicesImp::destroy();
    // The forwarding slot went with the application services.
    manager->notify(SessionManager::signalClosed());
  });
}
