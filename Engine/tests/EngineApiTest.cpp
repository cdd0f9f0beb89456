// The engine through its C entry points: versions, start and shut-down, the diagnose snapshot,
// the last error, the busy rule, registered methods and the project methods.

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>

#include "../../Base/tests/FullDisk.h"
#include "Application.h"
#include "EngineTestSupport.h"
#include "Project.h"
#include "RunningWork.h"
#include "TypeInfo.h"
#include "KvEngine.h"

using enginetest::call;

namespace {

/// Runs `body` in a fresh copy of the test program (no engine started) and expects exit 0.
#define IN_FRESH_PROCESS(body)                                   \
  do {                                                           \
    GTEST_FLAG_SET(death_test_style, "threadsafe");              \
    EXPECT_EXIT(                                                 \
        {                                                        \
          body;                                                  \
          std::exit(testing::Test::HasFailure() ? 1 : 0);        \
        },                                                       \
        testing::ExitedWithCode(0), "");                         \
  } while (false)

int echoArgs(const char* args, char** out) {
  *out = strdup(args);
  return 0;
}
int silentMethod(const char*, char** out) {
  (void)out;
  return 4;
}
int throwsString(const char*, char**) { throw std::string("Unable to create file: x.kvdb"); }
int throwsText(const char*, char**) { throw "plain text failure"; }
int throwsStd(const char*, char**) { throw std::runtime_error("standard failure"); }
int throwsOther(const char*, char**) { throw 42; }
int listOverride(const char*, char** out) {
  *out = strdup("{\"overridden\":true}");
  return 0;
}

std::string bytesOf(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

/// A project "O" saved as `other` and closed, then a FEM-kind project "F" saved as
/// "<folder>/a/run.kvdb", open, whose ids come after those of the other file (a closed spacer
/// moves them on): the name of F's folder beside its file, "/proj<id>".
std::string femProjectBesideAnotherFile(const std::string& folder, const std::string& other) {
  std::string own;
  [&] {
    ASSERT_EQ(call("doc.new", "{\"name\":\"O\"}").rc, 0);
    ASSERT_EQ(call("doc.save", ("{\"doc\":\"O\",\"path\":\"" + other + "\"}").c_str()).rc, 0);
    enginetest::closeAll();
    ASSERT_EQ(call("doc.new", "{\"name\":\"Spacer\"}").rc, 0);
    for (int i = 0; i < 4; ++i) {
      ASSERT_EQ(call("obj.add", "{\"doc\":\"Spacer\",\"type\":\"enginetest::Widget\"}").rc, 0);
    }
    ASSERT_EQ(call("doc.close", "{\"doc\":\"Spacer\"}").rc, 0);
    const std::string first = folder + "/a/run.kvdb";
    ASSERT_EQ(call("doc.new", "{\"name\":\"F\",\"type\":\"enginetest::FemProject\"}").rc, 0);
    ASSERT_EQ(call("doc.save", ("{\"doc\":\"F\",\"path\":\"" + first + "\"}").c_str()).rc, 0);
    own = "/proj" + std::to_string(Obj::Application::_pcSingleton->get_project("F")->getProjectId());
  }();
  return own;
}

void startHermetic() {
  const std::string home = enginetest::freshFolder("fresh-home");
  setenv("KORVAN_USER_HOME", home.c_str(), 1);
  setenv("TMPDIR", home.c_str(), 1);
}

}  // namespace

TEST(EngineEntryPoints, VersionsAndTextsOwnedByTheLibrary) {
  EXPECT_EQ(KvEngine_version(nullptr, nullptr, nullptr, nullptr), 0);
  int major = 0, minor = 0, revision = 0, protocol = 0;
  EXPECT_EQ(KvEngine_version(&major, &minor, &revision, &protocol), 0);
  EXPECT_EQ(major, 3);
  EXPECT_EQ(minor, 4);
  EXPECT_EQ(revision, 10330);
  EXPECT_EQ(protocol, 3);
  EXPECT_STREQ(KvEngine_version_string(), "3.4");
  KvEngine_free_string(nullptr);
  EXPECT_EQ(KvEngine_type_registered(""), 0);
  EXPECT_EQ(KvEngine_type_registered(nullptr), 0);
}

TEST(EngineEntryPoints, LifecycleBeforeAndAfterStartInAFreshProcess) {
  IN_FRESH_PROCESS({
    startHermetic();
    EXPECT_STREQ(KvEngine_diagnose(),
                 "{\"engine\":\"3.4\",\"protocol\":3,\"mode\":\"batch\",\"app_initialized\":false,"
                 "\"model_types_initialized\":false,\"registered_types\":0,\"open_projects\":0}");
    EXPECT_STREQ(KvEngine_last_error(), "");
    EXPECT_EQ(call("engine.ping").text, "{\"initialized\":false,\"mode\":\"batch\",\"pong\":true}");
    enginetest::Call list = call("doc.list");
    EXPECT_EQ(list.rc, 5);
    EXPECT_EQ(list.text, "{\"code\":5,\"error\":\"engine not initialized: call KvEngine_init first\"}");
    EXPECT_EQ(call("engine.quit").rc, 5);
    EXPECT_EQ(KvEngine_init_model_types(), 5);
    EXPECT_STREQ(KvEngine_last_error(), "initialize_model_types: call KvEngine_init first");
    EXPECT_EQ(KvEngine_init(2, 0, nullptr), 5);
    EXPECT_STREQ(KvEngine_last_error(), "KvEngine_init: invalid mode");
    EXPECT_EQ(call("engine.ping").reply.value("initialized").toBool(true), false);

    // Null arguments: 5, the out pointer untouched; a null argument text is an empty object.
    char* untouched = reinterpret_cast<char*>(0x1);
    EXPECT_EQ(KvEngine_dispatch(nullptr, "{}", &untouched), 5);
    EXPECT_EQ(untouched, reinterpret_cast<char*>(0x1));
    EXPECT_STREQ(KvEngine_last_error(), "KvEngine_dispatch: null argument");
    EXPECT_EQ(KvEngine_dispatch_core("engine.ping", "{}", nullptr), 5);
    EXPECT_STREQ(KvEngine_last_error(), "KvEngine_dispatch_core: null argument");
    EXPECT_EQ(call("engine.ping", nullptr).rc, 0);

    // Registration before the start; bad registrations change nothing.
    EXPECT_EQ(KvEngine_register_method("", 1, "u", echoArgs), 5);
    EXPECT_EQ(KvEngine_register_method(nullptr, 1, "u", echoArgs), 5);
    EXPECT_EQ(KvEngine_register_method("test.echo", 1, "u", nullptr), 5);
    EXPECT_EQ(KvEngine_register_method("test.echo", 0, "first", silentMethod), 0);
    EXPECT_EQ(KvEngine_register_method("test.other", 1, nullptr, silentMethod), 0);
    EXPECT_EQ(KvEngine_register_method("test.echo", 1, "second", echoArgs), 0);
    EXPECT_EQ(KvEngine_register_method("doc.list", 1, "override", listOverride), 0);
    // Registered methods run in any state.
    EXPECT_EQ(call("test.echo", "{\"a\":1}").text, "{\"a\":1}");
    EXPECT_EQ(call("test.echo", "").text, "{}");
    enginetest::Call silent = call("test.other");
    EXPECT_EQ(silent.rc, 4);
    EXPECT_EQ(silent.text, "{}");

    // The busy rule, before the start as well.
    KvEngine_set_busy(2);
    EXPECT_EQ(KvEngine_is_busy(), 1);
    enginetest::Call refused = call("doc.new");
    EXPECT_EQ(refused.rc, 5);
    EXPECT_EQ(refused.text,
              "{\"code\":5,\"error\":\"engine busy: only read-only methods allowed while "
              "solving/scripting (doc.new is not read-only)\"}");
    EXPECT_EQ(call("no.such").reply.value("error").toString().toStdString(), "unknown method: no.such");
    EXPECT_EQ(call("engine.busy").text, "{\"busy\":true}");
    EXPECT_EQ(call("engine.busy", "{\"set\":1}").text,
              "{\"code\":3,\"error\":\"engine.busy: 'set' must be true or false\"}");
    EXPECT_EQ(KvEngine_is_busy(), 1);
    EXPECT_EQ(call("engine.busy", "{\"set\":true}").text, "{\"busy\":true}");
    EXPECT_EQ(call("engine.busy", "{\"set\":false}").text, "{\"busy\":false}");
    EXPECT_EQ(KvEngine_is_busy(), 0);

    // Start: a second start with another mode keeps the first.
    EXPECT_EQ(KvEngine_init(1, 0, nullptr), 0) << KvEngine_last_error();
    EXPECT_STREQ(KvEngine_last_error(), "");
    EXPECT_EQ(KvEngine_init(0, 0, nullptr), 0);
    EXPECT_EQ(call("engine.ping").reply.value("mode").toString().toStdString(), "batch");
    EXPECT_EQ(call("doc.new").rc, 5);
    EXPECT_STREQ(KvEngine_last_error(), "call KvEngine_init_model_types first");
    EXPECT_EQ(KvEngine_init_model_types(), 0);
    EXPECT_EQ(KvEngine_init_model_types(), 0);
    enginetest::Call made = call("doc.new");
    EXPECT_EQ(made.rc, 0) << made.text;
    EXPECT_NE(std::string(KvEngine_diagnose()).find("\"open_projects\":1"), std::string::npos);
    EXPECT_NE(std::string(KvEngine_diagnose()).find("\"app_initialized\":true,\"model_types_initialized\":true"),
              std::string::npos);

    // A registered method replaces the built-in one of its name; the core entry still runs
    // the built-in row; api.describe lists the name once, among the registered at the end.
    EXPECT_EQ(call("doc.list").text, "{\"overridden\":true}");
    EXPECT_EQ(call("doc.list", nullptr, true).reply.value("docs").toArray().size(), 1);
    const QJsonArray methods = call("api.describe").reply.value("methods").toArray();
    ASSERT_EQ(methods.size(), 17 + 3);
    EXPECT_EQ(methods[0].toObject().value("method").toString(), "engine.ping");
    EXPECT_EQ(methods[17].toObject().value("method").toString(), "test.echo");
    EXPECT_EQ(methods[17].toObject().value("usage").toString(), "second");
    EXPECT_EQ(methods[17].toObject().value("readonly").toBool(), true);
    EXPECT_EQ(methods[18].toObject().value("usage").toString(), "");
    EXPECT_EQ(methods[19].toObject().value("method").toString(), "doc.list");
    int listed = 0;
    for (const QJsonValue& m : methods) listed += m.toObject().value("method").toString() == "doc.list";
    EXPECT_EQ(listed, 1);

    // Shut-down ends the core for good in this process: a new start is refused with 5.
    EXPECT_EQ(KvEngine_type_registered("Obj::Project"), 1);
    KvEngine_shutdown();
    EXPECT_NE(std::string(KvEngine_diagnose()).find("\"app_initialized\":false"), std::string::npos);
    // What needs no core still answers after it: the type table is gone, registered methods
    // and the busy rule stay.
    EXPECT_EQ(KvEngine_type_registered("Obj::Project"), 0);
    EXPECT_EQ(call("engine.info").text,
              "{\"app_initialized\":false,\"engine\":\"3.4\",\"mode\":\"batch\","
              "\"model_types_initialized\":false,\"open_projects\":0,\"protocol\":3,"
              "\"registered_types\":0}");
    EXPECT_EQ(call("test.echo", "{\"after\":true}").text, "{\"after\":true}");
    KvEngine_set_busy(1);
    EXPECT_EQ(call("doc.new", nullptr, true).reply.value("error").toString().left(12), "engine busy:");
    KvEngine_set_busy(0);
    EXPECT_EQ(call("obj.list", "{\"doc\":\"UnnamedProject\"}").text,
              "{\"code\":5,\"error\":\"engine not initialized: call KvEngine_init first\"}");
    EXPECT_EQ(call("doc.list", nullptr, true).rc, 5);
    EXPECT_EQ(KvEngine_init(1, 0, nullptr), 5);
    EXPECT_NE(std::string(KvEngine_last_error()).find("cannot start again"), std::string::npos);
    KvEngine_shutdown();
  });
}

TEST(EngineEntryPoints, ShutdownWithoutStartSetsNoError) {
  IN_FRESH_PROCESS({
    KvEngine_shutdown();
    EXPECT_STREQ(KvEngine_last_error(), "");
    startHermetic();
    EXPECT_EQ(KvEngine_init(1, 0, nullptr), 0) << KvEngine_last_error();
    KvEngine_shutdown();
  });
}

// A start that fails part-way (the user's data folder cannot be made below a file) leaves no
// type behind: the next start registers every type once, as a first start does, where before
// each had a second record beside the first (KvmCli's engine.info said 228 types for 114).
TEST(EngineEntryPoints, AStartAfterAFailedOneRegistersEachTypeOnce) {
  IN_FRESH_PROCESS({
    const std::string home = enginetest::freshFolder("failed-start-home");
    const std::string blocker = home + "/not-a-folder";
    std::ofstream(blocker) << "x";
    unsetenv("KORVAN_USER_HOME");
    unsetenv("KORVAN_USER_DATA");
    unsetenv("KORVAN_USER_TEMP");
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home + "/config").c_str(), 1);
    setenv("XDG_DATA_HOME", (blocker + "/data").c_str(), 1);
    setenv("TMPDIR", home.c_str(), 1);
    EXPECT_EQ(KvEngine_init(1, 0, nullptr), 6);
    // The failure says what stopped the start, not only that something did.
    EXPECT_EQ(std::string(KvEngine_last_error()),
              "engine initialize: Could not create directories. Failed with: Not a directory");
    EXPECT_EQ(call("doc.list").rc, 5);

    setenv("XDG_DATA_HOME", (home + "/data").c_str(), 1);
    ASSERT_EQ(KvEngine_init(1, 0, nullptr), 0) << KvEngine_last_error();
    ASSERT_EQ(KvEngine_init_model_types(), 0);
    const int types = Viraz::TypeInfo::get_number_of_types();
    EXPECT_EQ(static_cast<std::size_t>(types), Viraz::TypeInfo::typemap.size());
    EXPECT_EQ(call("engine.info").reply.value("registered_types").toInt(), types);
    EXPECT_EQ(Viraz::TypeInfo::get_type_from_name("Obj::Project"), Obj::Project::getClassTypeId());
    const enginetest::Call made = call("doc.new", "{\"name\":\"AfterRetry\"}");
    EXPECT_EQ(made.rc, 0) << made.text;
    EXPECT_EQ(call("doc.list").text, "{\"docs\":[\"AfterRetry\"]}");
    KvEngine_shutdown();
  });
}

TEST(EngineDispatch, ThrowingCallbacksAreCaughtWithTheirText) {
  enginetest::ensureEngine();
  struct Case {
    const char* name;
    KvEngineMethodFn fn;
    const char* message;
  } cases[] = {
      {"test.throw.string", throwsString, "dispatch exception: Unable to create file: x.kvdb"},
      {"test.throw.text", throwsText, "dispatch exception: plain text failure"},
      {"test.throw.std", throwsStd, "dispatch exception: standard failure"},
      {"test.throw.other", throwsOther, "dispatch exception: unknown"},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(KvEngine_register_method(c.name, 1, "throws", c.fn), 0);
    const enginetest::Call result = call(c.name);
    EXPECT_EQ(result.rc, 6) << c.name;
    EXPECT_EQ(result.reply.value("code").toInt(), 6) << c.name;
    EXPECT_EQ(result.reply.value("error").toString().toStdString(), c.message) << c.name;
    EXPECT_STREQ(KvEngine_last_error(), c.message);
  }
  // Arguments that are no object never reach a registered method.
  EXPECT_EQ(call("test.throw.other", "[1]").rc, 3);
}

namespace {

int gWriterRuns = 0;
int countingWriter(const char*, char** out) {
  ++gWriterRuns;
  *out = strdup("{\"wrote\":true}");
  return 0;
}
/// Wraps the built-in method of its own name, as a method pack that extends one does.
int wrappingPing(const char* args, char** out) {
  char* inner = nullptr;
  const int rc = KvEngine_dispatch_core("engine.ping", args, &inner);
  *out = strdup(("{\"wrapped\":" + std::string(inner ? inner : "null") + "}").c_str());
  KvEngine_free_string(inner);
  return rc;
}
/// Registers methods while it runs, so that the method table grows under its own call, then
/// fails without a text of its own.
int growingTable(const char*, char**) {
  for (int i = 0; i < 64; ++i) {
    KvEngine_register_method(("test.grown." + std::to_string(i)).c_str(), 1, "grown", silentMethod);
  }
  return 2;
}

}  // namespace

TEST(EngineDispatch, RegisteredMethodsUnderTheBusyRuleAndCallingBackIn) {
  IN_FRESH_PROCESS({
    startHermetic();
    // A registered method that is not read-only is refused while busy and never runs; a
    // read-only one runs.
    ASSERT_EQ(KvEngine_register_method("test.writer", 0, "writes", countingWriter), 0);
    ASSERT_EQ(KvEngine_register_method("test.reader", 1, "reads", echoArgs), 0);
    KvEngine_set_busy(1);
    const enginetest::Call refused = call("test.writer", "{}");
    EXPECT_EQ(refused.rc, 5);
    const std::string busy =
        "engine busy: only read-only methods allowed while solving/scripting (test.writer is not read-only)";
    EXPECT_EQ(refused.reply.value("error").toString().toStdString(), busy);
    EXPECT_STREQ(KvEngine_last_error(), busy.c_str());
    EXPECT_EQ(gWriterRuns, 0);
    EXPECT_EQ(call("test.reader", "{\"r\":1}").text, "{\"r\":1}");
    KvEngine_set_busy(0);
    EXPECT_EQ(call("test.writer").text, "{\"wrote\":true}");
    EXPECT_EQ(gWriterRuns, 1);

    // A method that replaces a built-in one reaches the built-in row through the core entry
    // from inside its own call; the caller gets the method's reply.
    ASSERT_EQ(KvEngine_register_method("engine.ping", 1, "wrapped", wrappingPing), 0);
    const enginetest::Call wrapped = call("engine.ping");
    EXPECT_EQ(wrapped.rc, 0);
    EXPECT_EQ(wrapped.text, "{\"wrapped\":{\"initialized\":false,\"mode\":\"batch\",\"pong\":true}}");

    // A method that grows the table during its call is still named in the failure it gives.
    ASSERT_EQ(KvEngine_register_method("test.growing.under.its.call", 1, "grows", growingTable), 0);
    const enginetest::Call grown = call("test.growing.under.its.call");
    EXPECT_EQ(grown.rc, 2);
    EXPECT_EQ(grown.text, "{}");
    EXPECT_STREQ(KvEngine_last_error(), "test.growing.under.its.call failed with code 2");
    EXPECT_EQ(call("test.grown.63").rc, 4);
  });
}

TEST(EngineDispatch, EngineAndArgumentMethods) {
  enginetest::ensureEngine();
  enginetest::closeAll();
  // engine.quit stops the local server, which answers it itself; the engine says so, with or
  // without a project named.
  const char* const kQuit =
      "{\"code\":5,\"error\":\"engine.quit: only the local server (KvmCli --serve) stops on it\"}";
  struct Case {
    const char* method;
    const char* args;
    int rc;
    const char* reply;  // exact text, or null to check only the code
  } cases[] = {
      {"engine.ping", "", 0, "{\"initialized\":true,\"mode\":\"batch\",\"pong\":true}"},
      {"engine.ping", "{}", 0, "{\"initialized\":true,\"mode\":\"batch\",\"pong\":true}"},
      {"engine.ping", "[]", 3, nullptr},
      {"engine.ping", "1", 3, nullptr},
      {"engine.ping", "{\"a\":", 3, nullptr},
      {"Engine.Ping", "", 5, "{\"code\":5,\"error\":\"unknown method: Engine.Ping\"}"},
      {"", "", 5, "{\"code\":5,\"error\":\"unknown method: \"}"},
      {"doc.list", "", 0, "{\"docs\":[]}"},
      {"engine.quit", "", 5, kQuit},
      {"doc.save", "", 2, "{\"code\":2,\"error\":\"no current project (pass 'doc')\"}"},
      {"doc.refresh", "{\"doc\":\"Nope\"}", 2, "{\"code\":2,\"error\":\"project not found: Nope\"}"},
      {"doc.open", "{}", 3, "{\"code\":3,\"error\":\"doc.open: 'path' required\"}"},
      {"doc.open", "{\"path\":5}", 3, nullptr},
      {"doc.new", "{\"type\":\"Obj::ProjectObject\"}", 5,
       "{\"code\":5,\"error\":\"'Obj::ProjectObject' is not a project type\"}"},
      {"doc.new", "{\"type\":\"No::Such\"}", 5,
       "{\"code\":5,\"error\":\"unknown project type: No::Such\"}"},
      {"doc.close", "{\"doc\":\"Gone\"}", 2, "{\"code\":2,\"error\":\"close_project failed: Gone\"}"},
  };
  for (const Case& c : cases) {
    const enginetest::Call result = call(c.method, c.args);
    EXPECT_EQ(result.rc, c.rc) << c.method << " " << c.args << " -> " << result.text;
    if (c.reply) {
      EXPECT_EQ(result.text, c.reply) << c.method << " " << c.args;
    }
    if (c.rc != 0) {
      EXPECT_EQ(result.reply.size(), 2) << result.text;
      EXPECT_EQ(result.reply.value("code").toInt(), c.rc);
    }
  }
  ASSERT_EQ(call("doc.new", "{\"name\":\"Quit\"}").rc, 0);
  EXPECT_EQ(call("engine.quit", "{\"doc\":\"Quit\"}").text, kQuit);
  enginetest::closeAll();
  EXPECT_EQ(call("engine.ping", "[]").reply.value("error").toString().left(15), "bad JSON args: ");
  // engine.info is the diagnose snapshot with its members ordered by key.
  const enginetest::Call info = call("engine.info");
  EXPECT_EQ(info.text,
            QJsonDocument::fromJson(QByteArray(KvEngine_diagnose())).toJson(QJsonDocument::Compact)
                .toStdString());
  // A failure sets the last error; a success leaves it.
  call("doc.close", "{\"doc\":\"Gone\"}");
  call("engine.ping");
  EXPECT_STREQ(KvEngine_last_error(), "close_project failed: Gone");
  // The project lookup of doc.refresh does not touch it.
  call("doc.refresh", "{\"doc\":\"Elsewhere\"}");
  EXPECT_STREQ(KvEngine_last_error(), "close_project failed: Gone");
}

TEST(EngineDispatch, ProjectsNewListCloseAndRefresh) {
  enginetest::ensureEngine();
  enginetest::closeAll();
  const enginetest::Call first = call("doc.new");
  const enginetest::Call second = call("doc.new", "{}");
  ASSERT_EQ(first.rc, 0);
  ASSERT_EQ(second.rc, 0);
  EXPECT_EQ(first.reply.value("type").toString(), "Obj::Project");
  const QString a = first.reply.value("doc").toString();
  const QString b = second.reply.value("doc").toString();
  EXPECT_TRUE(a.startsWith("UnnamedProject"));
  EXPECT_TRUE(b.startsWith("UnnamedProject"));
  EXPECT_NE(a, b);
  // A name the application makes unique is answered as registered.
  const enginetest::Call named = call("doc.new", "{\"name\":\"Alpha\"}");
  const enginetest::Call again = call("doc.new", "{\"name\":\"Alpha\"}");
  EXPECT_EQ(named.reply.value("doc").toString(), "Alpha");
  const QString unique = again.reply.value("doc").toString();
  EXPECT_NE(unique, "Alpha");
  EXPECT_EQ(call("doc.list").reply.value("docs").toArray().size(), 4);
  EXPECT_EQ(call("doc.close", ("{\"doc\":\"" + unique.toStdString() + "\"}").c_str()).rc, 0);
  EXPECT_EQ(call("doc.close", "{\"doc\":\"Alpha\"}").text, "{\"closed\":\"Alpha\"}");
  const QJsonArray docs = call("doc.list").reply.value("docs").toArray();
  ASSERT_EQ(docs.size(), 2);
  EXPECT_LT(docs[0].toString(), docs[1].toString());
  // Refresh of a project without errors answers only the count.
  ASSERT_EQ(call("doc.new", "{\"name\":\"R\"}").rc, 0);
  EXPECT_EQ(call("doc.refresh", "{\"doc\":\"R\"}").text, "{\"refreshed\":0}");
  ASSERT_EQ(call("obj.add", "{\"doc\":\"R\",\"type\":\"enginetest::Widget\",\"name\":\"W\"}").rc, 0);
  ASSERT_EQ(call("obj.set", "{\"doc\":\"R\",\"name\":\"W\",\"prop\":\"Fail\",\"value\":true}").rc, 0);
  const enginetest::Call refreshed = call("doc.refresh", "{\"doc\":\"R\"}");
  EXPECT_EQ(refreshed.reply.value("refreshed").toInt(), 1) << refreshed.text;
  EXPECT_EQ(refreshed.reply.value("errors").toArray().size(), 1) << refreshed.text;
  // doc.close without a name closes the current project.
  Obj::Application::_pcSingleton->set_current_project("R");
  const enginetest::Call closed = call("doc.close");
  EXPECT_EQ(closed.rc, 0) << closed.text;
  enginetest::closeAll();
}

// A new project is the one that the next calls without "doc" work on, whatever was current
// before it: an object added without "doc" goes into it, and a close without "doc" closes it,
// where both went to the project current before (a FEM study, closed with its work) or found
// none. The project that was current stays open and unchanged.
TEST(EngineDispatch, ANewProjectIsTheCurrentOne) {
  enginetest::ensureEngine();
  struct Case {
    const char* before;  // the project current before, by its doc.new arguments; null: none
    const char* made;    // the doc.new arguments of the new project
  } cases[] = {
      {nullptr, "{\"name\":\"New\"}"},
      {"{\"name\":\"Study\",\"type\":\"enginetest::FemProject\"}", "{\"name\":\"New\"}"},
      {"{\"name\":\"Plain\"}", "{\"name\":\"New\"}"},
      {"{\"name\":\"Plain\"}", "{\"name\":\"New\",\"type\":\"enginetest::FemProject\"}"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.before ? c.before : "none") + " then " + c.made);
    enginetest::closeAll();
    Obj::Application* app = Obj::Application::_pcSingleton;
    std::string before;
    if (c.before) {
      const enginetest::Call made = call("doc.new", c.before);
      ASSERT_EQ(made.rc, 0) << made.text;
      before = made.reply.value("doc").toString().toStdString();
      app->set_current_project(before.c_str());
    }
    const enginetest::Call made = call("doc.new", c.made);
    ASSERT_EQ(made.rc, 0) << made.text;
    EXPECT_EQ(made.reply.value("doc").toString(), "New");
    EXPECT_EQ(app->get_current_project(), app->get_project("New"));
    const enginetest::Call added = call("obj.add", "{\"type\":\"enginetest::Widget\",\"name\":\"W\"}");
    EXPECT_EQ(added.rc, 0) << added.text;
    EXPECT_EQ(call("obj.list", "{\"doc\":\"New\"}").reply.value("objects").toArray().size(), 1);
    if (c.before) {
      EXPECT_TRUE(call("obj.list", ("{\"doc\":\"" + before + "\"}").c_str())
                      .reply.value("objects").toArray().isEmpty());
    }
    EXPECT_EQ(call("doc.close").text, "{\"closed\":\"New\"}");
    EXPECT_EQ(call("doc.list").reply.value("docs").toArray().size(), c.before ? 1 : 0);
  }
  enginetest::closeAll();
}

// A zero character in a new project's name is reduced like every other character that project
// names do not allow: it neither cuts the name short nor leaves a project without a name, which
// no "doc" argument could name.
TEST(EngineDispatch, NewProjectNamesWithAZeroCharacter) {
  enginetest::ensureEngine();
  enginetest::closeAll();
  EXPECT_EQ(call("doc.new", "{\"name\":\"\\u0000\"}").text, "{\"doc\":\"_\",\"type\":\"Obj::Project\"}");
  const enginetest::Call twice = call("doc.new", "{\"name\":\"\\u0000\"}");
  EXPECT_EQ(twice.rc, 0) << twice.text;
  EXPECT_EQ(call("doc.new", "{\"name\":\"a\\u0000b\"}").text, "{\"doc\":\"a_b\",\"type\":\"Obj::Project\"}");
  const QJsonArray docs = call("doc.list").reply.value("docs").toArray();
  ASSERT_EQ(docs.size(), 3) << call("doc.list").text;
  for (const QJsonValue& doc : docs) {
    EXPECT_FALSE(doc.toString().isEmpty());
    const std::string args = "{\"doc\":\"" + doc.toString().toStdString() + "\"}";
    EXPECT_EQ(call("doc.close", args.c_str()).rc, 0) << args;
  }
  enginetest::closeAll();
}

TEST(EngineDispatch, SaveIsReadByH5dumpAndOpenedAgain) {
  ENGINETEST_NEEDS_PROGRAM("/usr/bin/h5dump");
  enginetest::ensureEngine();
  enginetest::closeAll();
  const std::string folder = enginetest::freshFolder("save");
  const std::string file = folder + "/first.kvdb";
  ASSERT_EQ(call("doc.new", "{\"name\":\"Saved\"}").rc, 0);
  Obj::Application::_pcSingleton->set_current_project("Saved");
  ASSERT_EQ(call("obj.add", "{\"type\":\"enginetest::Widget\",\"name\":\"Keep\"}").rc, 0);
  ASSERT_EQ(call("obj.set", "{\"name\":\"Keep\",\"prop\":\"Count\",\"value\":41}").rc, 0);
  EXPECT_EQ(call("doc.save").text, "{\"code\":3,\"error\":\"doc.save: no file yet, pass 'path'\"}");
  const std::string args = "{\"path\":\"" + file + "\"}";
  const enginetest::Call saved = call("doc.save", args.c_str());
  ASSERT_EQ(saved.rc, 0) << saved.text;
  EXPECT_EQ(saved.reply.value("saved").toString().toStdString(), file);
  // Saved in place the second time.
  const enginetest::Call inPlace = call("doc.save");
  EXPECT_EQ(inPlace.rc, 0) << inPlace.text;
  EXPECT_EQ(inPlace.reply.value("saved").toString().toStdString(), file);

  const enginetest::ToolResult dump = enginetest::runTool("/usr/bin/h5dump", {"-A", QString::fromStdString(file)});
  ASSERT_EQ(dump.exitCode, 0) << dump.err;
  EXPECT_NE(dump.out.find("\"Saved\""), std::string::npos);
  EXPECT_NE(dump.out.find("\"Keep\""), std::string::npos);
  EXPECT_NE(dump.out.find("enginetest::Widget"), std::string::npos);

  enginetest::closeAll();
  // A project open before the reading is left alone; the one read finishes its reading. (A
  // closed spacer moves the ids on past those of the file.)
  ASSERT_EQ(call("doc.new", "{\"name\":\"Spacer\"}").rc, 0);
  for (int i = 0; i < 4; ++i) {
    ASSERT_EQ(call("obj.add", "{\"doc\":\"Spacer\",\"type\":\"enginetest::Widget\"}").rc, 0);
  }
  ASSERT_EQ(call("doc.close", "{\"doc\":\"Spacer\"}").rc, 0);
  ASSERT_EQ(call("doc.new", "{\"name\":\"Before\"}").rc, 0);
  ASSERT_EQ(call("obj.add", "{\"doc\":\"Before\",\"type\":\"enginetest::Widget\",\"name\":\"Old\"}").rc, 0);
  const std::string open = "{\"path\":\"" + file + "\"}";
  const enginetest::Call opened = call("doc.open", open.c_str());
  ASSERT_EQ(opened.rc, 0) << opened.text;
  EXPECT_EQ(opened.text, "{\"docs\":[\"Before\",\"Saved\"]}");
  auto widget = [](const char* project) {
    return dynamic_cast<enginetest::Widget*>(
        Obj::Application::_pcSingleton->get_project(project)->get_objects().front());
  };
  EXPECT_EQ(widget("Before")->afterResume, 0);
  EXPECT_EQ(widget("Saved")->afterResume, 1);
  // The object is back under its label (the test class stores only the common attributes).
  const QJsonArray objects = call("obj.list", "{\"doc\":\"Saved\"}").reply.value("objects").toArray();
  ASSERT_EQ(objects.size(), 1);
  EXPECT_EQ(objects[0].toObject().value("name").toString(), "Keep");
  EXPECT_EQ(objects[0].toObject().value("type").toString(), "enginetest::Widget");
  // Opening the same file again while its project is open fails cleanly, saying why.
  const enginetest::Call again = call("doc.open", open.c_str());
  EXPECT_EQ(again.rc, 2);
  EXPECT_EQ(again.reply.value("error").toString().toStdString(),
            "resume_from_file failed: " + file + ": The project name 'Saved' of the file is already in use.");
  enginetest::closeAll();
}

// A file that cannot be opened or saved is refused with what the model says about it, which it
// says on the console only: the caller of the engine learns why, not only that it failed.
TEST(EngineDispatch, FailedOpenAndSaveSayWhy) {
  enginetest::ensureEngine();
  enginetest::closeAll();
  const std::string folder = enginetest::freshFolder("why");
  const std::string junk = folder + "/junk.kvdb";
  std::ofstream(junk) << "no project file\n";
  std::ofstream(folder + "/clash") << "a file where the project folder goes\n";
  ASSERT_EQ(call("doc.new", "{\"name\":\"P\"}").rc, 0);
  const std::string file = folder + "/kept.kvdb";
  ASSERT_EQ(call("doc.save", ("{\"doc\":\"P\",\"path\":\"" + file + "\"}").c_str()).rc, 0);
  const struct {
    const char* method;
    std::string path;
    std::string error;
  } cases[] = {
      {"doc.open", junk,
       "resume_from_file failed: " + junk + ": The file " + junk + " is not a project file that can be opened."},
      {"doc.save", folder + "/clash.kvdb",
       "save_as_file failed: " + folder + "/clash.kvdb: Cannot create the folder " + folder + "/clash."},
  };
  for (const auto& c : cases) {
    const QJsonObject args{{"doc", "P"}, {"path", QString::fromStdString(c.path)}};
    const enginetest::Call result =
        call(c.method, QJsonDocument(args).toJson(QJsonDocument::Compact).constData());
    EXPECT_EQ(result.rc, 2) << c.method << " -> " << result.text;
    EXPECT_EQ(result.reply.value("error").toString().toStdString(), c.error) << c.method;
    EXPECT_EQ(KvEngine_last_error(), c.error) << c.method;
    // A refusal changes nothing: the same projects, the same file of the application.
    EXPECT_EQ(call("doc.list").text, "{\"docs\":[\"P\"]}") << c.method;
    EXPECT_STREQ(Obj::Application::_pcSingleton->getApplicationFile(), file.c_str()) << c.method;
  }
  EXPECT_EQ(call("doc.save", "{\"doc\":\"P\"}").reply.value("saved").toString().toStdString(), file);
  // What the console said during one call is not said again in the next.
  const QJsonObject args{{"path", QString::fromStdString(folder + "/missing.kvdb")}};
  EXPECT_EQ(call("doc.open", QJsonDocument(args).toJson(QJsonDocument::Compact).constData()).reply.value("error").toString().toStdString(),
            "doc.open: not an existing regular file: " + folder + "/missing.kvdb");
  enginetest::closeAll();
}

// A file opened beside a FEM project whose folder cannot follow it beside the new file: the open
// succeeds, but the project now belongs to a file without its folder (a save there would hold
// it without its meshes and results), and the reply says so among its errors.
TEST(EngineDispatch, OpenTellsTheErrorsOfASuccessfulOpen) {
  enginetest::ensureEngine();
  enginetest::closeAll();
  const std::string folder = enginetest::freshFolder("open-errors");
  const std::string other = folder + "/b/other.kvdb";
  std::string own;
  ASSERT_NO_FATAL_FAILURE(own = femProjectBesideAnotherFile(folder, other));
  std::ofstream(folder + "/a/run" + own + "/result.txt") << "solved\n";
  // A file where the folder would go beside the other project file.
  std::ofstream(folder + "/b/other" + own) << "in the way\n";

  const enginetest::Call opened = call("doc.open", ("{\"path\":\"" + other + "\"}").c_str());
  ASSERT_EQ(opened.rc, 0) << opened.text;
  EXPECT_EQ(opened.reply.value("docs").toArray(), QJsonArray({"F", "O"})) << opened.text;
  EXPECT_EQ(opened.reply.value("errors").toArray(),
            QJsonArray({QString::fromStdString("Cannot copy the folder " + folder + "/a/run" + own +
                                               " of the open project F beside the project file " + other + ".")}))
      << opened.text;
  EXPECT_FALSE(opened.reply.contains("warnings")) << opened.text;
  // The folder is still where it was.
  EXPECT_EQ(bytesOf(folder + "/a/run" + own + "/result.txt"), "solved\n");
  enginetest::closeAll();
}

// The folder of a FEM project that could not follow a file opened beside it is copied beside
// that file by the next save there, and a save back onto the project's first file keeps its
// results. The save there made an empty folder for it, which the save back then put in place of
// the folder holding the results, and they were gone. A folder that a run made for the project
// beside the file meanwhile is its own and stays; one that still cannot be copied (a link, which
// copies do not follow) stays where it is, and the save goes on. An old folder of the id that
// stood beside the file before the open was made by no run since: it does not take the
// project's place, and the save back keeps the project's own folder. The reply of a save that
// leaves a folder where it is says so among its warnings, where it said only "saved".
TEST(EngineDispatch, AFolderThatCouldNotFollowAnOpenFollowsAtTheNextSave) {
  enginetest::ensureEngine();
  enum class Way { InTheWay, RanThere, Linked, OldFolderThere };
  const struct {
    const char* name;
    Way way;
    const char* there;  // in the folder beside the other file after the save there
    const char* back;   // in the project's first folder after the save back
  } cases[] = {
      {"a file in the way, removed since", Way::InTheWay, "solved\n", "solved\n"},
      {"a run made a folder beside the file", Way::RanThere, "solved there\n", "solved there\n"},
      {"the folder is a link", Way::Linked, "", "solved\n"},
      {"the folder is a link, an old folder of the id beside the file", Way::OldFolderThere, "old\n", "solved\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    enginetest::closeAll();
    const std::string folder = enginetest::freshFolder("open-left-behind-" + std::to_string(static_cast<int>(c.way)));
    const std::string first = folder + "/a/run.kvdb";
    const std::string other = folder + "/b/other.kvdb";
    std::string own;
    ASSERT_NO_FATAL_FAILURE(own = femProjectBesideAnotherFile(folder, other));
    const std::string mine = folder + "/a/run" + own;
    const bool linked = c.way == Way::Linked || c.way == Way::OldFolderThere;
    if (linked) {
      ASSERT_EQ(::mkdir((folder + "/elsewhere").c_str(), 0700), 0);
      ASSERT_EQ(::rmdir(mine.c_str()), 0);
      ASSERT_EQ(::symlink((folder + "/elsewhere").c_str(), mine.c_str()), 0);
    }
    std::ofstream(mine + "/result.txt") << "solved\n";
    const std::string there = folder + "/b/other" + own;
    if (!linked) std::ofstream(there) << "in the way\n";
    if (c.way == Way::OldFolderThere) {
      ASSERT_EQ(::mkdir(there.c_str(), 0700), 0);
      std::ofstream(there + "/result.txt") << c.there;
    }
    const enginetest::Call opened = call("doc.open", ("{\"path\":\"" + other + "\"}").c_str());
    ASSERT_EQ(opened.rc, 0) << opened.text;
    ASSERT_TRUE(opened.reply.contains("errors")) << opened.text;
    if (!linked) {
      ASSERT_EQ(::unlink(there.c_str()), 0);
    }
    if (c.way == Way::RanThere) {
      ASSERT_EQ(::mkdir(there.c_str(), 0700), 0);
      std::ofstream(there + "/result.txt") << c.there;
    }

    const enginetest::Call saved = call("doc.save", "{\"doc\":\"F\"}");
    ASSERT_EQ(saved.rc, 0) << saved.text;
    EXPECT_EQ(bytesOf(there + "/result.txt"), c.there);
    // The caller learns that the saved file is without the folder, which stays where it is.
    EXPECT_EQ(saved.reply.value("warnings").toArray(),
              linked ? QJsonArray({QString::fromStdString("The folder " + mine + " of the project F stays where it is: "
                                                          "it cannot be copied to " + there + ".")})
                     : QJsonArray())
        << saved.text;
    const enginetest::Call back = call("doc.save", ("{\"doc\":\"F\",\"path\":\"" + first + "\"}").c_str());
    ASSERT_EQ(back.rc, 0) << back.text;
    EXPECT_EQ(bytesOf(mine + "/result.txt"), c.back);
    EXPECT_EQ(QFileInfo(QString::fromStdString(mine)).isSymLink(), linked);
  }
  enginetest::closeAll();
}

// A file in another folder asked to open while a model library runs a solver in the project
// folders: the reply names what runs and where, nothing is read, and the project stays with its
// file and folder. The open made the other file the project file and copied the folder beside
// it under the run.
TEST(EngineDispatch, OpenWaitsForARunInTheProjectFolders) {
  enginetest::ensureEngine();
  enginetest::closeAll();
  const std::string folder = enginetest::freshFolder("open-while-running");
  const std::string other = folder + "/b/other.kvdb";
  std::string own;
  ASSERT_NO_FATAL_FAILURE(own = femProjectBesideAnotherFile(folder, other));
  std::ofstream(folder + "/a/run" + own + "/result.txt") << "half\n";

  // What a model library's solver run answers while it runs (the engine itself runs none).
  Obj::setRunningWork([]() -> const char* { return "a solver"; });
  const enginetest::Call refused = call("doc.open", ("{\"path\":\"" + other + "\"}").c_str());
  Obj::setRunningWork(nullptr);
  EXPECT_EQ(refused.rc, 2) << refused.text;
  EXPECT_EQ(refused.reply.value("error").toString().toStdString(),
            "resume_from_file failed: " + other + ": Cannot open the project file " + other +
                " while a solver is running in the project folder " + folder + "/a/run; wait for it to end.")
      << refused.text;
  EXPECT_EQ(call("doc.list", "{}").reply.value("docs").toArray(), QJsonArray({"F"}));
  EXPECT_STREQ(Obj::Application::_pcSingleton->getApplicationFile(), (folder + "/a/run.kvdb").c_str());
  EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(folder + "/b/other" + own)));

  // Once the run has ended the file opens, and the folder goes along.
  const enginetest::Call opened = call("doc.open", ("{\"path\":\"" + other + "\"}").c_str());
  ASSERT_EQ(opened.rc, 0) << opened.text;
  EXPECT_EQ(bytesOf(folder + "/b/other" + own + "/result.txt"), "half\n");
  enginetest::closeAll();
}

// One engine session, two projects one after the other: the file of the first, closed, is no
// file of the second, which neither saves over it nor puts its study folders beside it.
TEST(EngineDispatch, AClosedProjectsFileStaysWithIt) {
  enginetest::ensureEngine();
  enginetest::closeAll();
  const std::string folder = enginetest::freshFolder("closed-file");
  const std::string file = folder + "/first.kvdb";
  ASSERT_EQ(call("doc.new", "{\"name\":\"First\"}").rc, 0);
  const std::string args = "{\"doc\":\"First\",\"path\":\"" + file + "\"}";
  ASSERT_EQ(call("doc.save", args.c_str()).rc, 0);
  const std::string before = bytesOf(file);
  ASSERT_FALSE(before.empty());
  ASSERT_EQ(call("doc.close", "{\"doc\":\"First\"}").rc, 0);

  ASSERT_EQ(call("doc.new", "{\"name\":\"Second\"}").rc, 0);
  Obj::Application* app = Obj::Application::_pcSingleton;
  EXPECT_STREQ(app->getApplicationFile(), "");
  EXPECT_EQ(app->getProjectDirectory(app->get_project("Second")->getProjectId()), "");
  EXPECT_EQ(call("doc.save", "{\"doc\":\"Second\"}").text,
            "{\"code\":3,\"error\":\"doc.save: no file yet, pass 'path'\"}");
  EXPECT_TRUE(bytesOf(file) == before) << "the first project's file was written over";
  enginetest::closeAll();
}

TEST(EngineDispatch, OpenAndSaveRefuseWhatIsNoProjectFile) {
  enginetest::ensureEngine();
  enginetest::closeAll();
  const std::string folder = enginetest::freshFolder("paths");
  const std::string fifo = folder + "/pipe.kvdb";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  ASSERT_EQ(mkdir((folder + "/dir.kvdb").c_str(), 0700), 0);
  ASSERT_EQ(symlink("elsewhere.kvdb", (folder + "/link.kvdb").c_str()), 0);
  ASSERT_EQ(symlink("loop-b.kvdb", (folder + "/loop-a.kvdb").c_str()), 0);
  ASSERT_EQ(symlink("loop-a.kvdb", (folder + "/loop-b.kvdb").c_str()), 0);
  ASSERT_EQ(symlink("dir.kvdb", (folder + "/to-dir.kvdb").c_str()), 0);
  ASSERT_EQ(call("doc.new", "{\"name\":\"P\"}").rc, 0);
  Obj::Application::_pcSingleton->set_current_project("P");
  struct Case {
    const char* method;
    std::string path;
    int rc;
  } cases[] = {
      {"doc.open", fifo, 2},                       // would block in the reader
      {"doc.open", folder + "/dir.kvdb", 2},
      {"doc.open", folder + "/missing.kvdb", 2},
      {"doc.open", folder + "/a\nb.kvdb", 3},
      {"doc.save", fifo, 2},
      {"doc.save", folder + "/dir.kvdb", 2},
      {"doc.save", folder + "/link.kvdb", 2},     // leads nowhere
      {"doc.save", folder + "/loop-a.kvdb", 2},
      {"doc.save", folder + "/to-dir.kvdb", 2},
      {"doc.open", folder + "/loop-a.kvdb", 2},
      {"doc.open", "/dev/zero", 2},               // would read for ever
      {"doc.save", folder + "/plain.txt", 3},
      {"doc.save", folder + "/.kvdb", 3},
      {"doc.save", folder + "/x\tb.kvdb", 3},
  };
  for (const Case& c : cases) {
    const QJsonObject args{{"path", QString::fromStdString(c.path)}};
    const std::string text = QJsonDocument(args).toJson(QJsonDocument::Compact).toStdString();
    const enginetest::Call result = call(c.method, text.c_str());
    EXPECT_EQ(result.rc, c.rc) << c.method << " " << c.path << " -> " << result.text;
  }
  struct stat info {};
  ASSERT_EQ(lstat((folder + "/link.kvdb").c_str(), &info), 0);
  EXPECT_TRUE(S_ISLNK(info.st_mode));
  EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(folder + "/elsewhere.kvdb")));
  enginetest::closeAll();
}

// A project file reached through a symbolic link (a link in a shared folder, a link to the
// current version) is saved through it: the file the link names gets the save, the link stays a
// link, and a project opened through the link saves in place.
TEST(EngineDispatch, SaveThroughALinkWritesTheFileItNames) {
  enginetest::ensureEngine();
  enginetest::closeAll();
  const std::string folder = enginetest::freshFolder("save-through-link");
  ASSERT_EQ(mkdir((folder + "/store").c_str(), 0700), 0);
  const std::string real = folder + "/store/real.kvdb";
  const std::string link = folder + "/current.kvdb";
  const std::string other = folder + "/other.kvdb";
  std::ofstream(other) << "not a project\n";
  ASSERT_EQ(symlink("store/real.kvdb", link.c_str()), 0);
  ASSERT_EQ(call("doc.new", "{\"name\":\"First\"}").rc, 0);
  ASSERT_EQ(call("doc.save", ("{\"path\":\"" + real + "\"}").c_str()).rc, 0);
  enginetest::closeAll();

  const auto isLink = [&] {
    struct stat info {};
    return lstat(link.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
  };
  // Opened through the link, changed, saved in place.
  enginetest::Call opened = call("doc.open", ("{\"path\":\"" + link + "\"}").c_str());
  ASSERT_EQ(opened.rc, 0) << opened.text;
  ASSERT_EQ(call("doc.new", "{\"name\":\"Second\"}").rc, 0);
  enginetest::Call saved = call("doc.save", "{\"doc\":\"Second\"}");
  ASSERT_EQ(saved.rc, 0) << saved.text;
  EXPECT_TRUE(isLink());
  // Saved under the link's name given as the path.
  ASSERT_EQ(call("doc.new", "{\"name\":\"Third\"}").rc, 0);
  saved = call("doc.save", ("{\"doc\":\"Third\",\"path\":\"" + link + "\"}").c_str());
  ASSERT_EQ(saved.rc, 0) << saved.text;
  EXPECT_TRUE(isLink());
  enginetest::closeAll();

  // The file the link names holds every project; nothing else was written.
  opened = call("doc.open", ("{\"path\":\"" + real + "\"}").c_str());
  ASSERT_EQ(opened.rc, 0) << opened.text;
  const QJsonArray docs = opened.reply.value("docs").toArray();
  for (const char* name : {"First", "Second", "Third"})
    EXPECT_TRUE(docs.contains(QString::fromLatin1(name))) << name << " missing: " << opened.text;
  EXPECT_EQ(enginetest::readFile(other), "not a project\n");
  enginetest::closeAll();
}

namespace {

// Saves over a file that its owner made read-only, as a user who may not write it (the test's
// own user when it is not the superuser), in a process of its own: the model's save cannot
// create the file.
void saveOverAReadOnlyFile() {
  const std::string folder = enginetest::freshFolder("read-only-target");
  const std::string home = folder + "/home";
  const std::string target = folder + "/kept.kvdb";
  ASSERT_EQ(mkdir(home.c_str(), 0777), 0);
  ASSERT_EQ(chmod(folder.c_str(), 0777), 0);
  ASSERT_EQ(chmod(home.c_str(), 0777), 0);
  std::ofstream(target) << "kept\n";
  ASSERT_EQ(chmod(target.c_str(), 0444), 0);
  if (geteuid() == 0) {
    ASSERT_EQ(setgid(65534), 0);
    ASSERT_EQ(setuid(65534), 0);
  }
  setenv("KORVAN_USER_HOME", home.c_str(), 1);
  setenv("TMPDIR", home.c_str(), 1);
  setenv("HOME", home.c_str(), 1);
  ASSERT_EQ(KvEngine_init(1, 0, nullptr), 0) << KvEngine_last_error();
  ASSERT_EQ(KvEngine_init_model_types(), 0);
  ASSERT_EQ(call("doc.new", "{\"name\":\"P\"}").rc, 0);
  const QJsonObject args{{"doc", "P"}, {"path", QString::fromStdString(target)}};
  const enginetest::Call refused =
      call("doc.save", QJsonDocument(args).toJson(QJsonDocument::Compact).constData());
  EXPECT_EQ(refused.rc, 2) << refused.text;
  EXPECT_EQ(refused.reply.value("code").toInt(), 2);
  const std::string message =
      "save_as_file failed: " + target + ": Unable to create file: " + target + " (it is not writable)";
  EXPECT_EQ(refused.reply.value("error").toString().toStdString(), message);
  EXPECT_EQ(KvEngine_last_error(), message);
  // Nothing changed: the file, the folders beside it, the application's file, the projects.
  EXPECT_EQ(bytesOf(target), "kept\n");
  EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(folder + "/kept")));
  EXPECT_STREQ(Obj::Application::_pcSingleton->getApplicationFile(), "");
  EXPECT_EQ(call("doc.list").text, "{\"docs\":[\"P\"]}");
  const std::string other = folder + "/other.kvdb";
  const QJsonObject next{{"doc", "P"}, {"path", QString::fromStdString(other)}};
  const enginetest::Call saved = call("doc.save", QJsonDocument(next).toJson(QJsonDocument::Compact).constData());
  EXPECT_EQ(saved.rc, 0) << saved.text;
  KvEngine_shutdown();
}

}  // namespace

// The save's refusal is a failed save, code 2 with the model's reason, and not a failure inside
// the engine (code 6, "dispatch exception: ..."), which the model's way of telling it made it.
TEST(EngineDispatch, SaveThatCannotCreateItsFileIsAFailedSave) {
  IN_FRESH_PROCESS(saveOverAReadOnlyFile());
}

// A model object that refuses to be saved with the model's exception (as a shape or mesh
// object does when its file cannot go beside the project file) fails the save like a refusal
// told in any other form: code 2 with the model's reason, the file and the application's file
// of the save before kept, the project still changed.
TEST(EngineDispatch, SaveThatAnObjectRefusesWithTheModelsExceptionIsAFailedSave) {
  enginetest::ensureEngine();
  enginetest::closeAll();
  const std::string folder = enginetest::freshFolder("object-refuses");
  const std::string file = folder + "/kept.kvdb";
  ASSERT_EQ(call("doc.new", "{\"name\":\"P\"}").rc, 0);
  ASSERT_EQ(call("doc.save", ("{\"doc\":\"P\",\"path\":\"" + file + "\"}").c_str()).rc, 0);
  const std::string saved = bytesOf(file);
  Obj::Project* project = Obj::Application::_pcSingleton->get_project("P");
  ASSERT_FALSE(project->getDirty());
  ASSERT_EQ(call("obj.add", "{\"doc\":\"P\",\"type\":\"enginetest::Unsaveable\",\"name\":\"U\"}").rc, 0);
  ASSERT_EQ(call("obj.set", "{\"doc\":\"P\",\"name\":\"U\",\"prop\":\"Count\",\"value\":2}").rc, 0);
  ASSERT_TRUE(project->getDirty());
  for (const std::string& path : {folder + "/other.kvdb", std::string()}) {
    QJsonObject args{{"doc", "P"}};
    if (!path.empty()) args.insert("path", QString::fromStdString(path));
    const enginetest::Call refused =
        call("doc.save", QJsonDocument(args).toJson(QJsonDocument::Compact).constData());
    const std::string target = path.empty() ? file : path;
    EXPECT_EQ(refused.rc, 2) << refused.text;
    const std::string message =
        "save_as_file failed: " + target + ": Cannot save project files to /Tree/Proj" +
        std::to_string(project->getProjectId()) + "!";
    EXPECT_EQ(refused.reply.value("error").toString().toStdString(), message);
    EXPECT_EQ(KvEngine_last_error(), message);
    EXPECT_STREQ(Obj::Application::_pcSingleton->getApplicationFile(), file.c_str());
    EXPECT_TRUE(project->getDirty());
    EXPECT_TRUE(bytesOf(file) == saved) << "the saved project file changed";
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(folder + "/other.kvdb")));
  }
  ASSERT_EQ(call("obj.remove", "{\"doc\":\"P\",\"name\":\"U\"}").rc, 0);
  EXPECT_EQ(call("doc.save", "{\"doc\":\"P\"}").rc, 0);
  EXPECT_FALSE(project->getDirty());
  enginetest::closeAll();
}

// A save that a full disk stops, in place or to a new file, is a failed save with a reason: code
// 2, the application's file and the changed mark as they were, the saved file byte for byte.
TEST(EngineDispatch, SaveOnAFullDiskIsAFailedSaveThatKeepsTheSavedFile) {
  enginetest::ensureEngine();
  enginetest::closeAll();
  const std::string folder = enginetest::freshFolder("full-disk");
  const std::string file = folder + "/kept.kvdb";
  ASSERT_EQ(call("doc.new", "{\"name\":\"P\"}").rc, 0);
  for (int i = 0; i < 20; ++i) {
    const std::string add = "{\"doc\":\"P\",\"type\":\"enginetest::Widget\",\"name\":\"W" + std::to_string(i) + "\"}";
    ASSERT_EQ(call("obj.add", add.c_str()).rc, 0);
  }
  ASSERT_EQ(call("doc.save", ("{\"doc\":\"P\",\"path\":\"" + file + "\"}").c_str()).rc, 0);
  const std::string saved = bytesOf(file);
  ASSERT_EQ(call("obj.set", "{\"doc\":\"P\",\"name\":\"W3\",\"prop\":\"Count\",\"value\":7}").rc, 0);
  Obj::Project* project = Obj::Application::_pcSingleton->get_project("P");
  ASSERT_TRUE(project->getDirty());
  for (const std::string& path : {std::string(), folder + "/other.kvdb"}) {
    for (const rlim_t limit : {rlim_t(0), rlim_t(saved.size() / 2)}) {
      SCOPED_TRACE(path + " " + std::to_string(limit));
      // The save counts as done unless the engine refuses it as a failed save.
      const Viraz::IsolatedOutcome o = fulldisk::saveUnderLimit(limit, [&] {
        QJsonObject args{{"doc", "P"}};
        if (!path.empty()) args.insert("path", QString::fromStdString(path));
        const enginetest::Call result =
            call("doc.save", QJsonDocument(args).toJson(QJsonDocument::Compact).constData());
        const std::string failed = "save_as_file failed: " + (path.empty() ? file : path) + ": ";
        const std::string error = result.reply.value("error").toString().toStdString();
        return !(result.rc == 2 && error.size() > failed.size() && error.compare(0, failed.size(), failed) == 0 &&
                 KvEngine_last_error() == error &&
                 Obj::Application::_pcSingleton->getApplicationFile() == file && project->getDirty());
      });
      ASSERT_TRUE(o.ok()) << o.describe() << " " << o.data;
      EXPECT_EQ(o.data, "refused");
      EXPECT_TRUE(bytesOf(file) == saved) << "the saved project file changed";
      EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(folder + "/other.kvdb")));
      EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(folder + "/other")));
    }
  }
  enginetest::closeAll();
}

TEST(EngineEntryPoints, ExitWithoutShutdownEndsCleanly) {
  // The engine is taken down at process exit while Qt's own data still stands.
  IN_FRESH_PROCESS({
    startHermetic();
    EXPECT_EQ(KvEngine_init(1, 0, nullptr), 0) << KvEngine_last_error();
    EXPECT_EQ(KvEngine_init_model_types(), 0);
    EXPECT_EQ(call("doc.new").rc, 0);
  });
}

namespace {

void startWithOwnCoreApplication() {
  startHermetic();
  static int argc = 1;
  static char name[] = "host";
  static char* argv[] = {name, nullptr};
  QCoreApplication own(argc, argv);
  EXPECT_EQ(KvEngine_init(1, 0, nullptr), 0) << KvEngine_last_error();
  EXPECT_EQ(QCoreApplication::instance(), &own);
  KvEngine_shutdown();
  EXPECT_EQ(QCoreApplication::instance(), &own);
}

}  // namespace

TEST(EngineEntryPoints, KeepsTheProgramsOwnCoreApplication) {
  IN_FRESH_PROCESS(startWithOwnCoreApplication());
}
