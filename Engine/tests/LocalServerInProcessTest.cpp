// The local server inside the test process, serving methods registered by the test: what a
// registered method hands back reaches the client as one well-formed line.

#include <fcntl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <utility>

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QThread>

#include "EngineTestSupport.h"
#include "KvEngine.h"
#include "LocalServer.h"
#include "SystemCallTrouble.h"

namespace {

int answersArray(const char*, char** out) {
  *out = strdup("[1,2]");
  return 0;
}
int answersSpread(const char*, char** out) {
  *out = strdup("{\"text\":\"x\",\n  \"n\": 1}");
  return 0;
}
// A text of as many bytes as "n" asks for.
int answersLarge(const char* args, char** out) {
  const auto n = static_cast<std::size_t>(
      QJsonDocument::fromJson(QByteArray(args)).object().value("n").toInteger());
  const std::string reply = "{\"text\":\"" + std::string(n, 'x') + "\"}";
  *out = strdup(reply.c_str());
  return 0;
}
int answersNothing(const char*, char** out) {
  (void)out;
  return 0;
}
int failsWithoutText(const char*, char** out) {
  (void)out;
  return 2;
}
int failsWithEnvelope(const char*, char** out) {
  *out = strdup("{\"code\":7,\"error\":\"the pack's own text\"}");
  return 7;
}
// Fails on a call of the engine that it makes itself, naming a method that is no UTF-8.
int failsOnItsOwnCall(const char*, char** out) {
  char* inner = nullptr;
  const int rc = KvEngine_dispatch("no.such.\xff\xc3", "{}", &inner);
  KvEngine_free_string(inner);
  (void)out;
  return rc == 0 ? 0 : 2;
}

// The server on a thread of the test process, with its port file at `portFile`, and the test's
// Python peer playing its scenarios against it. A server still running at the end is told to quit.
struct InProcessServer {
  /// With `stormy`, a signal handler without SA_RESTART interrupts the server's thread every 50 us.
  explicit InProcessServer(std::string file, bool stormy = false)
      : portFile(std::move(file)), thread([this, stormy] {
          std::optional<trouble::SignalStorm> storm;
          if (stormy) storm.emplace();
          served = serve_ipc("in-process-token-0123456789abcdef", portFile.c_str());
        }) {
    for (int i = 0; i < 200 && !listening(); ++i) QThread::msleep(50);
  }
  ~InProcessServer() { stop(); }
  bool listening() const { return QFileInfo::exists(QString::fromStdString(portFile)); }
  enginetest::ToolResult peer(const char* scenario, const QStringList& extra = {}) const {
    return enginetest::runTool(QStringLiteral(KORVAN_PYTHON3),
                               QStringList{QStringLiteral(KORVAN_TEST_DATA "/ipc_peer.py"),
                                           QString::fromStdString(portFile), scenario} + extra);
  }
  /// Waits for the server to end (telling it to quit if it still listens); what it returned.
  int stop() {
    if (thread.joinable()) {
      if (listening()) peer("quit");
      thread.join();
    }
    return served;
  }

  std::string portFile;
  int served = -1;
  std::thread thread;
};

/// One scenario of the test's peer against a server of its own in a fresh folder: what the peer
/// saw, once the server stopped (expected with 0).
QJsonObject servedScenario(const std::string& folder, const char* scenario, bool stormy = false) {
  InProcessServer server(enginetest::freshFolder(folder) + "/" + folder + ".port", stormy);
  EXPECT_TRUE(server.listening());
  if (!server.listening()) return {};
  const enginetest::ToolResult seen = server.peer(scenario);
  EXPECT_EQ(server.stop(), 0);
  EXPECT_EQ(seen.exitCode, 0) << seen.err;
  return QJsonDocument::fromJson(QByteArray::fromStdString(seen.out)).object();
}

}  // namespace

TEST(LocalServerInProcess, RegisteredRepliesStayOneLine) {
  ENGINETEST_NEEDS_PROGRAM(KORVAN_PYTHON3);
  enginetest::ensureEngine();
  ASSERT_EQ(KvEngine_register_method("test.server.array", 1, nullptr, answersArray), 0);
  ASSERT_EQ(KvEngine_register_method("test.server.spread", 1, nullptr, answersSpread), 0);
  ASSERT_EQ(KvEngine_register_method("test.server.empty", 1, nullptr, answersNothing), 0);
  InProcessServer server(enginetest::freshFolder("inprocess") + "/ports/in.port");
  ASSERT_TRUE(server.listening());
  const enginetest::ToolResult seen = server.peer("registered");
  EXPECT_EQ(server.stop(), 0);
  EXPECT_FALSE(server.listening());
  ASSERT_EQ(seen.exitCode, 0) << seen.err;
  const QJsonObject lines = QJsonDocument::fromJson(QByteArray::fromStdString(seen.out)).object();
  EXPECT_EQ(lines.value("not_object").toString(),
            "{\"id\":1,\"ok\":false,\"error\":\"engine reply is not a JSON object\",\"code\":6}");
  EXPECT_EQ(lines.value("line_feed").toString(),
            "{\"id\":2,\"ok\":true,\"result\":{\"n\":1,\"text\":\"x\"}}");
  // A registered method that hands back nothing answers with an empty object.
  EXPECT_EQ(lines.value("empty").toString(), "{\"id\":3,\"ok\":true,\"result\":{}}");
  EXPECT_EQ(QJsonDocument::fromJson(lines.value("after").toString().toUtf8()).object().value("ok").toBool(), true);
}

// A reply far larger than the socket buffers leaves whole to a client that reads it with pauses,
// each shorter than the send time-out but longer than it in all: the time-out counts from the
// last byte that left, not from the start of the reply, so a client that does read is not cut off
// in the middle of a reply (one that never reads is, as before).
TEST(LocalServerInProcess, LargeReplyReachesAClientThatReadsWithPauses) {
  ENGINETEST_NEEDS_PROGRAM(KORVAN_PYTHON3);
  enginetest::ensureEngine();
  ASSERT_EQ(KvEngine_register_method("test.server.large", 1, nullptr, answersLarge), 0);
  InProcessServer server(enginetest::freshFolder("inprocess-slow") + "/slow.port");
  ASSERT_TRUE(server.listening());
  const enginetest::ToolResult seen = server.peer("slow_reader");
  EXPECT_EQ(server.stop(), 0);
  ASSERT_EQ(seen.exitCode, 0) << seen.err;
  const QJsonObject lines = QJsonDocument::fromJson(QByteArray::fromStdString(seen.out)).object();
  EXPECT_GT(lines.value("took").toDouble(), 6.0);
  EXPECT_EQ(lines.value("id").toInt(), 1) << "received " << lines.value("received").toInteger();
  EXPECT_EQ(lines.value("length").toInteger(), 12000000);
  EXPECT_TRUE(QJsonDocument::fromJson(lines.value("after").toString().toUtf8()).object().value("ok").toBool());
}

// A peer that quits and asks for a large reply in one write, then takes a little of that last
// reply at a time, never pausing as long as the send time-out: the server still ends within its
// stop limit, rather than for as long as the peer keeps reading.
TEST(LocalServerInProcess, StoppingIsNotHeldByAPeerThatReadsALittleAtATime) {
  ENGINETEST_NEEDS_PROGRAM(KORVAN_PYTHON3);
  enginetest::ensureEngine();
  ASSERT_EQ(KvEngine_register_method("test.server.large.last", 1, nullptr, answersLarge), 0);
  const QJsonObject lines = servedScenario("inprocess-trickle", "trickle_reader");
  EXPECT_TRUE(lines.value("hello").toString().contains("\"ok\":true"));
  // The peer took bytes all along and saw the port file go, well before its 40 s were up.
  EXPECT_GT(lines.value("received").toInteger(), 0);
  ASSERT_TRUE(lines.value("stopped_after").isDouble()) << "received " << lines.value("received").toInteger();
  EXPECT_LT(lines.value("stopped_after").toDouble(), 30.0);
}

// Peers that come and go while others wait for their hello: the server, built here with the
// standard library's bounds checks, keeps each peer's own wait report through the round.
TEST(LocalServerInProcess, PeersComingAndGoingInOneRound) {
  ENGINETEST_NEEDS_PROGRAM(KORVAN_PYTHON3);
  enginetest::ensureEngine();
  InProcessServer server(enginetest::freshFolder("inprocess-peers") + "/peers.port");
  ASSERT_TRUE(server.listening());
  auto run = [&](const char* scenario) {
    const enginetest::ToolResult seen = server.peer(scenario);
    EXPECT_EQ(seen.exitCode, 0) << scenario << ": " << seen.err;
    return QJsonDocument::fromJson(QByteArray::fromStdString(seen.out)).object();
  };
  auto ok = [](const QJsonObject& seen, const char* key, const char* member) {
    const QJsonObject line = QJsonDocument::fromJson(seen.value(key).toString().toUtf8()).object();
    return (member ? line.value(member).toObject() : line).value("ok").toBool();
  };
  const QJsonObject limit = run("pending_limit");
  // Peers that connect and send nothing lock nobody out: a peer beyond the four places for
  // peers waiting for their hello takes the place of the one that waited longest, and a client
  // with the token is served at once, not once the silent ones' time for their hello is out.
  EXPECT_TRUE(ok(limit, "good_hello", "hello"))
      << limit.value("good_hello").toString().toStdString();
  EXPECT_LT(limit.value("good_after").toDouble(), 5.0);
  EXPECT_TRUE(ok(limit, "good_ping", nullptr));
  EXPECT_EQ(limit.value("closed").toArray(), QJsonArray({true, true, true, false, false, false}));
  const QJsonObject two = run("two_clients");
  EXPECT_TRUE(ok(two, "a_after_b_wrong", nullptr));
  EXPECT_TRUE(ok(two, "c_hello", "hello"));
  EXPECT_TRUE(two.value("a_closed").toBool());
  EXPECT_TRUE(ok(two, "c_ping", nullptr));
  EXPECT_EQ(server.stop(), 0);
}

// The engine takes the method name and the argument text as C texts: a request whose method or
// arguments hold a zero character would run what the part before the zero says. Both are
// refused and nothing runs.
TEST(LocalServerInProcess, ZeroCharactersInMethodOrArgumentsRunNothing) {
  ENGINETEST_NEEDS_PROGRAM(KORVAN_PYTHON3);
  enginetest::ensureEngine();
  enginetest::closeAll();
  InProcessServer server(enginetest::freshFolder("inprocess-zero") + "/zero.port");
  ASSERT_TRUE(server.listening());
  const enginetest::ToolResult seen = server.peer("zero_names");
  EXPECT_EQ(server.stop(), 0);
  ASSERT_EQ(seen.exitCode, 0) << seen.err;
  const QJsonObject lines = QJsonDocument::fromJson(QByteArray::fromStdString(seen.out)).object();
  const auto reply = [&](const char* key) {
    return QJsonDocument::fromJson(lines.value(key).toString().toUtf8()).object();
  };
  EXPECT_EQ(reply("method").value("code").toInt(), 5) << lines.value("method").toString().toStdString();
  EXPECT_EQ(reply("method").value("ok").toBool(true), false);
  EXPECT_TRUE(reply("method").value("error").toString().startsWith("unknown method: doc.new"));
  EXPECT_EQ(reply("args").value("code").toInt(), 3) << lines.value("args").toString().toStdString();
  EXPECT_EQ(reply("args").value("ok").toBool(true), false);
  EXPECT_EQ(lines.value("after").toString(), "{\"id\":3,\"ok\":true,\"result\":{\"docs\":[]}}");
  EXPECT_EQ(enginetest::call("doc.list").text, "{\"docs\":[]}");
  // The refusal names what the request named, zero characters included, not the part before
  // the first zero (a name that may well exist).
  using namespace std::string_literals;
  const auto error = [&](const char* key) { return reply(key).value("error").toString().toStdString(); };
  EXPECT_EQ(error("method"), "unknown method: doc.new\0x"s);
  EXPECT_EQ(error("close"), "close_project failed: ZeroMethod\0x"s);
  EXPECT_EQ(reply("close").value("code").toInt(), 2);
  EXPECT_EQ(error("lookup"), "project not found: A\0B\0"s);
}

// An argument text given as a JSON string is refused, as arguments given as an object are, when
// its text holds half of a surrogate pair alone: as UTF-8 it would reach the engine as "?".
TEST(LocalServerInProcess, ArgumentTextsWithHalfASurrogatePairRunNothing) {
  ENGINETEST_NEEDS_PROGRAM(KORVAN_PYTHON3);
  enginetest::ensureEngine();
  enginetest::closeAll();
  const QJsonObject lines = servedScenario("inprocess-surrogate", "surrogate_args");
  const auto reply = [&](const char* key) {
    return QJsonDocument::fromJson(lines.value(key).toString().toUtf8()).object();
  };
  for (const char* key : {"half", "low_half"}) {
    EXPECT_EQ(reply(key).value("code").toInt(), 3) << lines.value(key).toString().toStdString();
    EXPECT_EQ(reply(key).value("error").toString().toStdString(),
              "bad JSON args: a text holds half of a UTF-16 surrogate pair alone");
  }
  EXPECT_EQ(reply("whole").value("ok").toBool(), true) << lines.value("whole").toString().toStdString();
  const QString made = reply("whole").value("result").toObject().value("doc").toString();
  EXPECT_EQ(QJsonDocument(lines.value("docs").toArray()).toJson(QJsonDocument::Compact).toStdString(),
            QJsonDocument(QJsonArray({made})).toJson(QJsonDocument::Compact).toStdString());
  enginetest::closeAll();
}

// A reply carries the request's id as the request wrote it: a number beyond what a double holds
// exactly (a random 64-bit id, say) comes back unchanged, so that the client can match it.
TEST(LocalServerInProcess, IdsComeBackAsWritten) {
  ENGINETEST_NEEDS_PROGRAM(KORVAN_PYTHON3);
  enginetest::ensureEngine();
  InProcessServer server(enginetest::freshFolder("inprocess-ids") + "/ids.port");
  ASSERT_TRUE(server.listening());
  const enginetest::ToolResult seen = server.peer("ids");
  EXPECT_EQ(server.stop(), 0);
  ASSERT_EQ(seen.exitCode, 0) << seen.err;
  const QJsonArray lines =
      QJsonDocument::fromJson(QByteArray::fromStdString(seen.out)).object().value("lines").toArray();
  const char* const expected[] = {
      "18446744073709551615", "12345678901234567890123", "-9007199254740993", "1.50",
      "18446744073709551615", "9007199254740993",        "\"]}\\\"\"",        "[6]",
      "7",
  };
  ASSERT_EQ(lines.size(), static_cast<qsizetype>(std::size(expected)));
  const std::string rest = ",\"ok\":true,\"result\":{\"initialized\":true,\"mode\":\"batch\",\"pong\":true}}";
  for (qsizetype i = 0; i < lines.size(); ++i) {
    EXPECT_EQ(lines[i].toString().toStdString(), std::string("{\"id\":") + expected[i] + rest) << i;
  }
  // A line that has the form of one object but that the reader refuses (a number beyond a
  // double, nesting deeper than it takes, bytes that are no UTF-8) is refused with its id, as
  // written, wherever that id can be read on its own.
  const QJsonArray refused = QJsonDocument::fromJson(QByteArray::fromStdString(seen.out))
                                 .object()
                                 .value("refused")
                                 .toArray();
  const char* const refusedIds[] = {
      "1e400", "-2.5E-400", "4", "\"deep\"", "[5,{\"n\":\"x\"}]", "null", "null", "null", "7",
  };
  ASSERT_EQ(refused.size(), static_cast<qsizetype>(std::size(refusedIds)));
  for (qsizetype i = 0; i < refused.size(); ++i) {
    const std::string line = refused[i].toString().toStdString();
    EXPECT_TRUE(line.starts_with(std::string("{\"id\":") + refusedIds[i] +
                                 ",\"ok\":false,\"error\":\"bad JSON request: "))
        << i << ": " << line;
    EXPECT_TRUE(line.ends_with("\",\"code\":3}")) << i << ": " << line;
  }
}

// A registered method that fails without a text of its own is answered with the error that the
// engine gave during the call, which holds whatever bytes the engine was handed (a method name
// given to the C entry point, a model's message about a damaged file): the reply line stays
// UTF-8 that a JSON reader takes, with a replacement character for each byte that is no UTF-8.
TEST(LocalServerInProcess, FailureLinesStayUtf8) {
  ENGINETEST_NEEDS_PROGRAM(KORVAN_PYTHON3);
  enginetest::ensureEngine();
  ASSERT_EQ(KvEngine_register_method("test.server.fails", 1, nullptr, failsOnItsOwnCall), 0);
  InProcessServer server(enginetest::freshFolder("inprocess-utf8") + "/utf8.port");
  ASSERT_TRUE(server.listening());
  const enginetest::ToolResult seen = server.peer("failure_text");
  EXPECT_EQ(server.stop(), 0);
  ASSERT_EQ(seen.exitCode, 0) << seen.err;
  const QJsonObject lines = QJsonDocument::fromJson(QByteArray::fromStdString(seen.out)).object();
  const QJsonObject fails = lines.value("fails").toObject();
  EXPECT_EQ(fails.value("error").toString(), QString::fromUtf8("unknown method: no.such.\xef\xbf\xbd\xef\xbf\xbd"))
      << QJsonDocument(lines).toJson().toStdString();
  EXPECT_EQ(fails.value("code").toInt(), 2);
  EXPECT_EQ(fails.value("id").toInt(), 1);
  EXPECT_EQ(QJsonDocument::fromJson(lines.value("after").toString().toUtf8()).object().value("ok").toBool(), true);
}

// The last error of an earlier, unrelated call is no reason for a later failure: a registered
// method that fails without a text of its own, and without a failing engine call of its own, is
// answered with its name and code, through the C entry points and over the server.
TEST(LocalServerInProcess, AFailureWithoutTextGetsNoEarlierCallsError) {
  ENGINETEST_NEEDS_PROGRAM(KORVAN_PYTHON3);
  enginetest::ensureEngine();
  enginetest::closeAll();
  ASSERT_EQ(KvEngine_register_method("test.server.silent", 1, nullptr, failsWithoutText), 0);
  ASSERT_EQ(enginetest::call("doc.close", "{\"doc\":\"Gone\"}").rc, 2);
  ASSERT_STREQ(KvEngine_last_error(), "close_project failed: Gone");
  const enginetest::Call direct = enginetest::call("test.server.silent");
  EXPECT_EQ(direct.rc, 2);
  EXPECT_EQ(direct.text, "{}");
  EXPECT_STREQ(KvEngine_last_error(), "test.server.silent failed with code 2");
  // A method that answers with an error envelope of its own gives its text.
  ASSERT_EQ(KvEngine_register_method("test.server.enveloped", 1, nullptr, failsWithEnvelope), 0);
  EXPECT_EQ(enginetest::call("test.server.enveloped").rc, 7);
  EXPECT_STREQ(KvEngine_last_error(), "the pack's own text");
  // A success leaves the last error as it was.
  ASSERT_EQ(enginetest::call("engine.ping").rc, 0);
  EXPECT_STREQ(KvEngine_last_error(), "the pack's own text");

  ASSERT_EQ(enginetest::call("doc.close", "{\"doc\":\"Gone\"}").rc, 2);
  InProcessServer server(enginetest::freshFolder("inprocess-stale") + "/stale.port");
  ASSERT_TRUE(server.listening());
  const enginetest::ToolResult seen = server.peer("silent_failure");
  EXPECT_EQ(server.stop(), 0);
  ASSERT_EQ(seen.exitCode, 0) << seen.err;
  const QJsonObject lines = QJsonDocument::fromJson(QByteArray::fromStdString(seen.out)).object();
  EXPECT_EQ(lines.value("close").toString().toStdString(),
            "{\"id\":1,\"ok\":false,\"error\":\"close_project failed: Gone\",\"code\":2}");
  EXPECT_EQ(lines.value("silent").toString().toStdString(),
            "{\"id\":2,\"ok\":false,\"error\":\"test.server.silent failed with code 2\",\"code\":2}");
}

// A line is a line however it arrives: a hello and a request one byte per write (a character of
// several bytes split between writes) are answered once each, two requests and the start of a
// third in one write are answered in order and the third once its rest has come. Numbers that
// JSON has no form for (NaN, Infinity) are refused, each with its id where it has one, and
// change nothing.
TEST(LocalServerInProcess, RequestsInPiecesAndTogether) {
  ENGINETEST_NEEDS_PROGRAM(KORVAN_PYTHON3);
  enginetest::ensureEngine();
  const QJsonObject lines = servedScenario("inprocess-pieces", "pieces");
  EXPECT_EQ(lines.value("hello").toString(), "{\"hello\":{\"ok\":true,\"engine\":\"3.4\",\"protocol\":3}}");
  const QByteArray docs =
      QJsonDocument(enginetest::call("doc.list").reply.value("docs").toArray()).toJson(QJsonDocument::Compact);
  EXPECT_EQ(lines.value("split").toString().toStdString(),
            "{\"id\":\"\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80\",\"ok\":true,\"result\":{\"docs\":" +
                docs.toStdString() + "}}");
  const std::string ping = "{\"initialized\":true,\"mode\":\"batch\",\"pong\":true}";
  const QJsonArray together = lines.value("together").toArray();
  ASSERT_EQ(together.size(), 2);
  EXPECT_EQ(together[0].toString().toStdString(), "{\"id\":1,\"ok\":true,\"result\":" + ping + "}");
  EXPECT_TRUE(together[1].toString().startsWith("{\"id\":2,\"ok\":true,\"result\":{\"docs\":"));
  EXPECT_EQ(lines.value("rest").toString().toStdString(), "{\"id\":3,\"ok\":true,\"result\":" + ping + "}");
  const QJsonArray refused = lines.value("non_finite").toArray();
  const char* const ids[] = {"4", "5", "null"};
  ASSERT_EQ(refused.size(), static_cast<qsizetype>(std::size(ids)));
  for (qsizetype i = 0; i < refused.size(); ++i) {
    const std::string line = refused[i].toString().toStdString();
    EXPECT_TRUE(line.starts_with(std::string("{\"id\":") + ids[i] +
                                 ",\"ok\":false,\"error\":\"bad JSON request: "))
        << line;
    EXPECT_TRUE(line.ends_with(",\"code\":3}")) << line;
  }
  EXPECT_EQ(lines.value("after").toString(), "{\"id\":6,\"ok\":true,\"result\":{\"busy\":false}}");
}

// The busy rule is switched by true or false alone: any other "set" (1, "true", an array) is
// refused and leaves the rule as it was, so that a change is still kept out while a run goes
// on; null stands for a "set" left out.
TEST(LocalServerInProcess, BusyIsSwitchedByTrueOrFalseAlone) {
  ENGINETEST_NEEDS_PROGRAM(KORVAN_PYTHON3);
  enginetest::ensureEngine();
  enginetest::closeAll();
  const QJsonObject lines = servedScenario("inprocess-busy", "busy_switch");
  auto compact = [](const QJsonValue& value) {
    return QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact).toStdString();
  };
  EXPECT_EQ(compact(lines.value("on")), "{\"id\":1,\"ok\":true,\"result\":{\"busy\":true}}");
  const QJsonArray wrong = lines.value("wrong").toArray();
  EXPECT_EQ(wrong.size(), 7);
  for (const QJsonValue& item : wrong) {
    const QJsonArray seen = item.toArray();
    const std::string value = seen[0].toString().toStdString();
    EXPECT_EQ(compact(seen[1]),
              "{\"code\":3,\"error\":\"engine.busy: 'set' must be true or false\",\"id\":2,\"ok\":false}")
        << value;
    EXPECT_TRUE(seen[2].isBool() && seen[2].toBool()) << value << ": the rule is off";
    EXPECT_EQ(seen[3].toInt(), 5) << value << ": doc.new while busy";
  }
  EXPECT_EQ(compact(lines.value("null")), "{\"id\":5,\"ok\":true,\"result\":{\"busy\":true}}");
  EXPECT_EQ(compact(lines.value("off")), "{\"id\":6,\"ok\":true,\"result\":{\"busy\":false}}");
  EXPECT_EQ(lines.value("docs").toArray(), QJsonArray());
  KvEngine_set_busy(0);
  enginetest::closeAll();
}

// A member that a method reads as a text (a project's name or type, an object's name or type,
// a property, a path) given as a number, a truth value, an object or an array is refused, naming
// the member, and changes nothing: read as left out, doc.new made a project under a name or of a
// type of its own, obj.add an object of a name of its own and obj.list listed every object, each
// answered as a success.
TEST(LocalServerInProcess, TextMembersOfAnotherTypeAreRefused) {
  ENGINETEST_NEEDS_PROGRAM(KORVAN_PYTHON3);
  enginetest::ensureEngine();
  enginetest::closeAll();
  const QJsonObject lines = servedScenario("inprocess-texts", "text_members");
  const QJsonArray calls = lines.value("calls").toArray();
  EXPECT_EQ(calls.size(), 13 * 4);
  for (const QJsonValue& item : calls) {
    const QJsonArray seen = item.toArray();
    const QString method = seen[0].toString();
    const QString shown = method + " " + seen[1].toString() + "=" + seen[2].toString();
    const QJsonObject reply = seen[3].toObject();
    EXPECT_EQ(reply.value("ok").toBool(true), false) << shown.toStdString();
    EXPECT_EQ(reply.value("code").toInt(), 3) << shown.toStdString();
    EXPECT_EQ(reply.value("error").toString().toStdString(),
              (method + ": '" + seen[1].toString() + "' must be a string").toStdString())
        << shown.toStdString();
  }
  auto compact = [](const QJsonValue& value) {
    return QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact).toStdString();
  };
  EXPECT_EQ(compact(lines.value("docs")), "[\"Texts\"]");
  EXPECT_EQ(compact(lines.value("objects")), "[\"W\"]");
  EXPECT_EQ(lines.value("suppressed").toObject().value("result").toObject().value("value"), QJsonValue(false));
  const QJsonArray listed = lines.value("null").toObject().value("result").toObject().value("objects").toArray();
  ASSERT_EQ(listed.size(), 1);
  EXPECT_EQ(listed[0].toObject().value("name").toString(), "W");
  enginetest::closeAll();
}

// A request without the name of a method, or whose arguments are neither an object nor its
// text, is refused saying so and runs nothing, where the refusals read "unknown method: " with
// no name after it and "illegal value at offset 1" for arguments of 5, true or null.
TEST(LocalServerInProcess, RequestsWithoutAMethodOrWithArgumentsOfNoObjectSaySo) {
  ENGINETEST_NEEDS_PROGRAM(KORVAN_PYTHON3);
  enginetest::ensureEngine();
  enginetest::closeAll();
  const QJsonObject lines = servedScenario("inprocess-form", "request_form");
  const std::string method = "\"ok\":false,\"error\":\"bad JSON request: 'method' must be the name of a "
                             "method (a string)\",\"code\":3}";
  const std::string args = "\"ok\":false,\"error\":\"bad JSON args: arguments are not a JSON object\",\"code\":3}";
  const std::string expected[] = {
      "{\"id\":1," + method, "{\"id\":2," + method, "{\"id\":3," + method, "{\"id\":4," + method,
      "{\"id\":5," + method, "{\"id\":6," + args,   "{\"id\":7," + args,   "{\"id\":8," + args,
      "{\"id\":9," + args,   "{\"id\":10," + args,  "{\"id\":11,\"ok\":true,\"result\":{\"docs\":[]}}",
  };
  const QJsonArray seen = lines.value("lines").toArray();
  ASSERT_EQ(seen.size(), static_cast<qsizetype>(std::size(expected)));
  for (qsizetype i = 0; i < seen.size(); ++i) EXPECT_EQ(seen[i].toString().toStdString(), expected[i]);
  enginetest::closeAll();
}

// Many peers at once, peers that reset while their replies leave, and one that shuts its side
// after its last request, served by the bounds-checked server: each line that comes is one JSON
// object for its own peer, the half-closed peer gets every reply, and the server goes on.
TEST(LocalServerInProcess, CrowdsResetsAndHalfClosedPeers) {
  ENGINETEST_NEEDS_PROGRAM(KORVAN_PYTHON3);
  enginetest::ensureEngine();
  const QJsonObject lines = servedScenario("inprocess-crowd", "crowd");
  EXPECT_EQ(lines.value("crowd_problems").toArray(), QJsonArray())
      << QJsonDocument(lines.value("crowd_problems").toArray()).toJson().left(2000).toStdString();
  // The newest peer with the token replaces the session: at least the last one is served.
  EXPECT_GE(lines.value("crowd_served").toInt(), 1);
  EXPECT_EQ(lines.value("half_closed").toArray(),
            QJsonArray({"{\"hello\":{\"ok\":true,\"engine\":\"3.4\",\"protocol\":3}}", 1, 2, 3}));
  EXPECT_TRUE(lines.value("half_closed_end").toBool());
  EXPECT_EQ(QJsonDocument::fromJson(lines.value("ping").toString().toUtf8()).object().value("id").toString(),
            "after");
}

// The same peers served while a signal handler without SA_RESTART keeps interrupting the
// server's waits, accepts, receives and sends: every reply comes whole, once and in order.
TEST(LocalServerInProcess, SignalsInterruptingTheServerChangeNoReply) {
  ENGINETEST_NEEDS_PROGRAM(KORVAN_PYTHON3);
  enginetest::ensureEngine();
  const long before = trouble::SignalStorm::delivered();
  EXPECT_EQ(servedScenario("inprocess-pieces-stormy", "pieces", true),
            servedScenario("inprocess-pieces-quiet", "pieces"));
  const QJsonObject crowd = servedScenario("inprocess-crowd-stormy", "crowd", true);
  EXPECT_GT(trouble::SignalStorm::delivered(), before);
  EXPECT_EQ(crowd.value("crowd_problems").toArray(), QJsonArray())
      << QJsonDocument(crowd.value("crowd_problems").toArray()).toJson().left(2000).toStdString();
  EXPECT_GE(crowd.value("crowd_served").toInt(), 1);
  EXPECT_EQ(crowd.value("half_closed").toArray(),
            QJsonArray({"{\"hello\":{\"ok\":true,\"engine\":\"3.4\",\"protocol\":3}}", 1, 2, 3}));
  EXPECT_TRUE(crowd.value("half_closed_end").toBool());
  EXPECT_EQ(QJsonDocument::fromJson(crowd.value("ping").toString().toUtf8()).object().value("id").toString(),
            "after");
}

// A study's session from two clients taking turns on the server: every number set comes back
// with the bits it was sent with (17 digits, subnormals, the largest double, whole numbers of 64
// bits), an object removed by one client is not found by the other (nor taken as a group), and
// the project saved, closed and opened again lists what it held.
TEST(LocalServerInProcess, SessionOfTwoClientsTakingTurns) {
  ENGINETEST_NEEDS_PROGRAM(KORVAN_PYTHON3);
  enginetest::ensureEngine();
  enginetest::closeAll();
  const std::string folder = enginetest::freshFolder("inprocess session, two");
  InProcessServer server(folder + "/session.port");
  ASSERT_TRUE(server.listening());
  const enginetest::ToolResult seen = server.peer("session", {QString::fromStdString(folder)});
  EXPECT_EQ(server.stop(), 0);
  ASSERT_EQ(seen.exitCode, 0) << seen.err;
  const QJsonObject lines = QJsonDocument::fromJson(QByteArray::fromStdString(seen.out)).object();
  auto text = [&lines](const char* key) {
    return QJsonDocument(lines.value(key).toObject()).toJson(QJsonDocument::Compact).toStdString();
  };
  EXPECT_EQ(text("new"), "{\"id\":1,\"ok\":true,\"result\":{\"doc\":\"Session\",\"type\":\"Obj::Project\"}}");
  EXPECT_EQ(lines.value("drifted").toArray(), QJsonArray()) << seen.out;
  EXPECT_EQ(lines.value("whole").toArray(), QJsonArray()) << seen.out;
  EXPECT_TRUE(lines.value("a_closed").toBool());
  EXPECT_TRUE(lines.value("b_closed").toBool());
  EXPECT_EQ(lines.value("b_remove").toObject().value("result").toObject().value("removed").toString(), "Kid");
  auto error = [&lines](const char* key) {
    const QJsonObject line = lines.value(key).toObject();
    return std::to_string(line.value("code").toInt()) + " " + line.value("error").toString().toStdString();
  };
  EXPECT_EQ(error("a_get_removed"), "2 object not found: Kid");
  EXPECT_EQ(error("a_set_removed"), "2 object not found: Kid");
  EXPECT_EQ(error("a_add_under_removed"), "2 parent group not found: Kid");
  EXPECT_TRUE(lines.value("saved").toObject().value("ok").toBool()) << text("saved");
  EXPECT_EQ(error("gone"), "2 project not found: Session");
  EXPECT_TRUE(lines.value("opened").toObject().value("ok").toBool()) << text("opened");
  // The project opened again holds the objects with their names and types (the test's group
  // keeps no members in the file, so the tree parents are not compared).
  auto names = [&lines](const char* key, bool parents) {
    QStringList listed;
    for (const QJsonValue& object : lines.value(key).toObject().value("result").toObject().value("objects").toArray()) {
      const QJsonObject o = object.toObject();
      listed << o.value("name").toString() + ":" + o.value("type").toString() +
                    (parents ? ":" + o.value("parent").toString() : QString());
    }
    return listed.join(" ").toStdString();
  };
  EXPECT_EQ(names("before", true), "G:enginetest::Folder: W:enginetest::Widget: Kept:enginetest::Widget:G");
  EXPECT_EQ(names("after", false), names("before", false));
  EXPECT_EQ(lines.value("suppressed").toObject().value("result").toObject().value("value"), QJsonValue(true))
      << text("suppressed");
  EXPECT_TRUE(lines.value("closed_again").toObject().value("ok").toBool());
  enginetest::closeAll();
}

namespace {

/// What a server in a child process wrote on a standard output that was full when it started,
/// and how the child ended.
struct StartedChild {
  std::string lines;  // after the filler that was in the pipe
  int status = -1;
  bool portFileLeft = true;
};

/// 1 when the process waits in a write to its standard output, 0 when it does not, -1 when the
/// system does not tell.
int waitsToWriteItsOutput(pid_t pid) {
  std::ifstream call("/proc/" + std::to_string(pid) + "/syscall");
  std::string number, descriptor;
  if (!(call >> number)) return -1;
  return number == std::to_string(SYS_write) && call >> descriptor && descriptor == "0x1" ? 1 : 0;
}

/// With `stormy`, a handler without SA_RESTART interrupts the server's thread every 50 us while
/// the test takes the output a little at a time, and the server is told to stop once its last
/// start line came; else the server is told to stop while its first write waits.
StartedChild serveOnAFullOutput(const std::string& portFile, bool stormy) {
  StartedChild seen;
  int out[2];
  if (::pipe(out) != 0) return seen;
  ::fcntl(out[1], F_SETPIPE_SZ, 4096);
  ::fcntl(out[1], F_SETFL, O_NONBLOCK);
  std::size_t filler = 0;
  for (char block[512] = {};;) {
    const ssize_t n = ::write(out[1], block, sizeof block);
    if (n <= 0) break;
    filler += std::size_t(n);
  }
  ::fcntl(out[1], F_SETFL, 0);
  std::fflush(nullptr);
  const pid_t child = ::fork();
  if (child < 0) return seen;
  if (child == 0) {
    ::alarm(60);
    ::close(out[0]);
    ::dup2(out[1], STDOUT_FILENO);
    ::close(out[1]);
    int served = 97;
    {
      std::optional<trouble::SignalStorm> storm;
      if (stormy) storm.emplace();
      served = serve_ipc("in-process-token-0123456789abcdef", portFile.c_str());
    }
    std::_Exit(served);
  }
  ::close(out[1]);
  if (stormy) {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  } else {
    // Stopped once its first start line waits for room: a busy machine may take the child
    // longer than a fixed pause to get there, and a stop signal before the server's handler is
    // in place ends the child unasked.
    int waits = 0;
    for (int i = 0; i < 3000 && (waits = waitsToWriteItsOutput(child)) == 0; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (waits < 0) std::this_thread::sleep_for(std::chrono::milliseconds(200));
    ::kill(child, SIGTERM);
  }
  std::string text;
  const std::string last = "portfile: " + portFile + "\n";
  char piece[64];
  for (ssize_t n; (n = ::read(out[0], piece, sizeof piece)) > 0;) {
    text.append(piece, std::size_t(n));
    if (text.size() >= filler + last.size() &&
        text.compare(text.size() - last.size(), last.size(), last) == 0) {
      break;
    }
    std::this_thread::sleep_for(std::chrono::microseconds(500));
  }
  if (stormy) ::kill(child, SIGTERM);
  while (::waitpid(child, &seen.status, 0) < 0 && errno == EINTR) {
  }
  ::close(out[0]);
  seen.lines = text.size() >= filler ? text.substr(filler) : "(filler cut: " + text + ")";
  seen.portFileLeft = QFileInfo::exists(QString::fromStdString(portFile));
  return seen;
}

}  // namespace

// The start lines go out whole to a standard output that takes them a little at a time while
// a signal handler without SA_RESTART keeps interrupting the server's writes, and a stop signal
// that interrupts them stops the server as asked: an interrupted flush ended the server with 6
// before it served, the lines lost, its caller never learning the port.
TEST(LocalServerInProcess, StartLinesAndSignalsThatInterruptThem) {
  const std::string folder = enginetest::freshFolder("start_lines");
  const std::string portFile = folder + "/start lines.port";
  const std::string head = "korvan ipc listening 127.0.0.1:";
  const StartedChild stormy = serveOnAFullOutput(portFile, true);
  EXPECT_EQ(stormy.lines.substr(0, head.size()), head) << stormy.lines;
  EXPECT_NE(stormy.lines.find("\nportfile: " + portFile + "\n"), std::string::npos) << stormy.lines;
  EXPECT_TRUE(WIFEXITED(stormy.status) && WEXITSTATUS(stormy.status) == 0) << stormy.status;
  EXPECT_FALSE(stormy.portFileLeft);

  const StartedChild stopped = serveOnAFullOutput(portFile, false);
  EXPECT_EQ(stopped.lines.find("portfile: "), std::string::npos) << stopped.lines;
  EXPECT_TRUE(WIFEXITED(stopped.status) && WEXITSTATUS(stopped.status) == 0) << stopped.status;
  EXPECT_FALSE(stopped.portFileLeft);
}

// The same calls made on two like projects, one through the engine's C entry point and one over
// the local server: each reply over the socket carries the engine's own result text, or its
// message and code, unchanged, numbers with every digit they hold (the shortest text that reads
// back to the same double, the largest and the least ones, a count beyond 2^53) among them.
TEST(LocalServerInProcess, ASocketsRepliesAreTheEnginesOwn) {
  ENGINETEST_NEEDS_PROGRAM(KORVAN_PYTHON3);
  enginetest::ensureEngine();
  enginetest::closeAll();
  const std::vector<std::pair<std::string, std::string>> calls = {
      {"obj.add", R"({"type":"enginetest::Widget","name":"W"})"},
      {"obj.add", R"({"type":"enginetest::Ranged","name":"R"})"},
      {"obj.set", R"({"name":"W","prop":"Factor","value":0.30000000000000004})"},
      {"obj.get", R"({"name":"W","prop":"Factor"})"},
      {"obj.set", R"({"name":"W","prop":"Factor","value":5e-324})"},
      {"obj.get", R"({"name":"W","prop":"Factor"})"},
      {"obj.set", R"({"name":"W","prop":"Factor","value":-1.7976931348623157e308})"},
      {"obj.get", R"({"name":"W","prop":"Factor"})"},
      {"obj.set", R"({"name":"W","prop":"Factor","value":123456789.12345679})"},
      {"obj.get", R"({"name":"W","prop":"Factor"})"},
      {"obj.set", R"({"name":"W","prop":"Count","value":9007199254740993})"},
      {"obj.get", R"({"name":"W","prop":"Count"})"},
      {"obj.set", R"({"name":"R","prop":"Span","value":0.1})"},
      {"obj.get", R"({"name":"R","prop":"Span"})"},
      {"obj.set", R"({"name":"R","prop":"Span","value":-0.1})"},
      {"obj.set", R"({"name":"W","prop":"Note","value":"a \"quoted\"\nline"})"},
      {"obj.get", R"({"name":"W","prop":"Note"})"},
      {"obj.set", R"({"name":"W","prop":"Count","value":"3"})"},
      {"obj.get", R"({"name":"Nobody","prop":"Count"})"},
      {"obj.list", "{}"},
  };
  auto inProject = [](const std::string& doc, const std::string& args) {
    QJsonObject object = QJsonDocument::fromJson(QByteArray::fromStdString(args)).object();
    object.insert("doc", QString::fromStdString(doc));
    return QJsonDocument(object).toJson(QJsonDocument::Compact).toStdString();
  };
  ASSERT_EQ(enginetest::call("doc.new", R"({"name":"By call"})").rc, 0);
  ASSERT_EQ(enginetest::call("doc.new", R"({"name":"By socket"})").rc, 0);
  std::vector<enginetest::Call> direct;
  QJsonArray requests;
  for (const auto& [method, args] : calls) {
    direct.push_back(enginetest::call(method, inProject("By call", args).c_str()));
    requests.append(QJsonArray{QString::fromStdString(method), QString::fromStdString(inProject("By socket", args))});
  }
  // The values read back through the entry point hold every digit that was set.
  for (const auto& [at, shown] : std::vector<std::pair<std::size_t, const char*>>{
           {3, "\"value\":0.30000000000000004}"}, {5, "\"value\":5e-324}"}, {7, "\"value\":-1.7976931348623157e+308}"},
           {9, "\"value\":123456789.12345679}"}, {11, "\"value\":9007199254740993}"}, {13, "\"value\":0.1}"}}) {
    EXPECT_NE(direct[at].text.find(shown), std::string::npos) << direct[at].text;
  }
  InProcessServer server(enginetest::freshFolder("inprocess-calls") + "/calls.port");
  ASSERT_TRUE(server.listening());
  const enginetest::ToolResult seen =
      server.peer("calls", {QString::fromUtf8(QJsonDocument(requests).toJson(QJsonDocument::Compact))});
  EXPECT_EQ(server.stop(), 0);
  ASSERT_EQ(seen.exitCode, 0) << seen.err;
  const QJsonArray replies =
      QJsonDocument::fromJson(QByteArray::fromStdString(seen.out)).object().value("replies").toArray();
  ASSERT_EQ(replies.size(), static_cast<qsizetype>(calls.size())) << seen.out;
  for (std::size_t i = 0; i < calls.size(); ++i) {
    const std::string line = replies[static_cast<qsizetype>(i)].toString().toStdString();
    const std::string id = "{\"id\":" + std::to_string(i) + ",";
    // The objects that obj.list names are the other project's, of other ids.
    if (calls[i].first == "obj.list") {
      EXPECT_TRUE(line.starts_with(id + "\"ok\":true,\"result\":{\"objects\":[")) << line;
      continue;
    }
    std::string expected;
    if (direct[i].rc == 0) {
      expected = id + "\"ok\":true,\"result\":" + direct[i].text + "}";
    } else {
      expected = id + "\"ok\":false,\"error\":" +
                 QJsonDocument(QJsonArray{direct[i].reply.value("error")}).toJson(QJsonDocument::Compact).mid(1).chopped(1).toStdString() +
                 ",\"code\":" + std::to_string(direct[i].reply.value("code").toInt()) + "}";
    }
    EXPECT_EQ(line, expected) << calls[i].first << " " << calls[i].second;
  }
}
