// The local server inside the test process, serving methods registered by the test: what a
// registered method hands back reaches the client as one well-formed line.

#include <cstring>
#include <string>
#include <thread>

#include <QFileInfo>
#include <QJsonDocument>
#include <QThread>

#include "EngineTestSupport.h"
#include "KvEngine.h"
#include "LocalServer.h"

namespace {

int answersArray(const char*, char** out) {
  *out = strdup("[1,2]");
  return 0;
}
int answersSpread(const char*, char** out) {
  *out = strdup("{\"text\":\"x\",\n  \"n\": 1}");
  return 0;
}
int answersNothing(const char*, char** out) {
  (void)out;
  return 0;
}

}  // namespace

TEST(LocalServerInProcess, RegisteredRepliesStayOneLine) {
  enginetest::ensureEngine();
  ASSERT_EQ(KvEngine_register_method("test.server.array", 1, nullptr, answersArray), 0);
  ASSERT_EQ(KvEngine_register_method("test.server.spread", 1, nullptr, answersSpread), 0);
  ASSERT_EQ(KvEngine_register_method("test.server.empty", 1, nullptr, answersNothing), 0);
  const std::string folder = enginetest::freshFolder("inprocess");
  const std::string portFile = folder + "/ports/in.port";
  int served = -1;
  std::thread server([&] { served = serve_ipc("in-process-token-0123456789abcdef", portFile.c_str()); });
  for (int i = 0; i < 200 && !QFileInfo::exists(QString::fromStdString(portFile)); ++i) QThread::msleep(50);
  ASSERT_TRUE(QFileInfo::exists(QString::fromStdString(portFile)));

  const QString python = QStringLiteral(KORVAN_PYTHON3);
  const QString peer = QStringLiteral(KORVAN_TEST_DATA "/ipc_peer.py");
  const enginetest::ToolResult seen =
      enginetest::runTool(python, {peer, QString::fromStdString(portFile), "registered"});
  const enginetest::ToolResult quit =
      enginetest::runTool(python, {peer, QString::fromStdString(portFile), "quit"});
  server.join();
  EXPECT_EQ(served, 0);
  EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(portFile)));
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

// Peers that come and go while others wait for their hello: the server, built here with the
// standard library's bounds checks, keeps each peer's own wait report through the round.
TEST(LocalServerInProcess, PeersComingAndGoingInOneRound) {
  enginetest::ensureEngine();
  const std::string folder = enginetest::freshFolder("inprocess-peers");
  const std::string portFile = folder + "/peers.port";
  int served = -1;
  std::thread server([&] { served = serve_ipc("in-process-token-0123456789abcdef", portFile.c_str()); });
  for (int i = 0; i < 200 && !QFileInfo::exists(QString::fromStdString(portFile)); ++i) QThread::msleep(50);
  ASSERT_TRUE(QFileInfo::exists(QString::fromStdString(portFile)));

  const QString python = QStringLiteral(KORVAN_PYTHON3);
  const QString peer = QStringLiteral(KORVAN_TEST_DATA "/ipc_peer.py");
  auto run = [&](const char* scenario) {
    const enginetest::ToolResult seen =
        enginetest::runTool(python, {peer, QString::fromStdString(portFile), scenario});
    EXPECT_EQ(seen.exitCode, 0) << scenario << ": " << seen.err;
    return QJsonDocument::fromJson(QByteArray::fromStdString(seen.out)).object();
  };
  auto ok = [](const QJsonObject& seen, const char* key, const char* member) {
    const QJsonObject line = QJsonDocument::fromJson(seen.value(key).toString().toUtf8()).object();
    return (member ? line.value(member).toObject() : line).value("ok").toBool();
  };
  const QJsonObject limit = run("pending_limit");
  EXPECT_TRUE(limit.value("extra_closed").toBool());
  EXPECT_TRUE(ok(limit, "good_hello", "hello"));
  const QJsonObject two = run("two_clients");
  EXPECT_TRUE(ok(two, "a_after_b_wrong", nullptr));
  EXPECT_TRUE(ok(two, "c_hello", "hello"));
  EXPECT_TRUE(two.value("a_closed").toBool());
  EXPECT_TRUE(ok(two, "c_ping", nullptr));
  run("quit");
  server.join();
  EXPECT_EQ(served, 0);
}
