#include <sys/stat.h>
#include "LocalHttpServer.h"
#include "NetTestSupport.h"
#include "SystemCallTrouble.h"

#include "Network/DownloadInstall.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace NetTest;
namespace DI = Obj::DownloadInstall;

namespace {

class DownloadTest : public ::testing::Test {
protected:
  WithApplication app;
  SettingsGuard guard;
  LocalHttpServer server;
};

QByteArray pattern(int size) {
  QByteArray bytes(size, '\0');
  for (int i = 0; i < size; ++i) bytes[i] = char('a' + (i * 7) % 26);
  return bytes;
}

}  // namespace

TEST(DownloadRules, WildcardMatchIsWholeNameAndCaseInsensitive) {
  struct Case {
    const char* name;
    const char* pattern;
    bool match;
  } cases[] = {
      {"KORVAN-3.5-SetupUbuntu.run", "korvan*setupubuntu.run", true},
      {"Korvan-3.5.run", "Korvan*.run", true},
      {"xKorvan.run", "Korvan*.run", false},       // anchored at the start
      {"Korvan.run.sig", "Korvan*.run", false},    // and at the end
      {"Korvan.run", "Korvan?run", true},
      {"KorvanXrun", "Korvan.run", false},         // a dot is a dot
      {"a+b(c).tgz", "a+b(c).tgz", true},          // other expression characters too
      {"", "", true},
      {"x", "", false},
      {"line\nbreak.run", "*.run", true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(DI::wildcardMatch(QString::fromUtf8(c.name), QString::fromUtf8(c.pattern)), c.match)
        << c.name << " ~ " << c.pattern;
}

TEST(DownloadRules, OnlyHttpsOrLoopbackHttpIsFetched) {
  struct Case {
    const char* url;
    bool allowed;
  } cases[] = {
      {"https://example.org/file.tgz", true},
      {"HTTPS://example.org/file.tgz", true},
      {"http://127.0.0.1:8080/x", true},
      {"http://127.9.9.9/x", true},
      {"http://localhost/x", true},
      {"http://[::1]:99/x", true},
      {"http://example.org/x", false},
      {"http://10.0.0.1/x", false},
      {"file:///etc/passwd", false},
      {"ftp://example.org/x", false},
      {"data:text/plain,hello", false},
      {"qrc:/x", false},
      {"https:///nohost", false},
      {"relative/path", false},
  };
  for (const Case& c : cases) {
    QString why;
    EXPECT_EQ(DI::isAllowedUrl(QUrl(QString::fromLatin1(c.url)), &why), c.allowed) << c.url;
    EXPECT_EQ(why.isEmpty(), c.allowed) << c.url;
  }
}

// The reason a refused address gives may be shown or logged: a password in it stays out.
TEST(DownloadRules, ARefusedAddressIsQuotedWithoutItsPassword) {
  for (const char* url : {"https://user:s3cret@/nohost", "http://user:s3cret@example.org/x",
                          "ftp://user:s3cret@example.org/x", "https://user:s3cret@exa mple.org/x"}) {
    QString why;
    EXPECT_FALSE(DI::isAllowedUrl(QUrl(QString::fromLatin1(url)), &why)) << url;
    EXPECT_FALSE(why.isEmpty()) << url;
    EXPECT_FALSE(why.contains(QLatin1String("s3cret"))) << url << ": " << why.toStdString();
  }
}

TEST_F(DownloadTest, AFailedRequestIsQuotedWithoutItsPassword) {
  // Qt's text gives the address decoded, so an escaped blank in the user info is a blank there.
  const struct {
    const char* userInfo;  // as written in the address
    const char* secret;    // what must not show
  } cases[] = {{"user:s3cret", "s3cret"}, {"user:s3%20cret", "cret"}, {"us%20er:s3cret", "s3cret"}};
  const QString folder = scratch("password-in-error");
  for (const auto& c : cases) {
    const QString withPassword =
        server.url("/missing").replace("http://", "http://" + QString::fromLatin1(c.userInfo) + "@");
    server.redirect("/moved", withPassword.toUtf8());
    for (const QString& address : {withPassword, server.url("/moved")}) {
      QString error;
      EXPECT_TRUE(DI::fetchUrl(QUrl(address), false, &error, 5000, "A").isEmpty());
      EXPECT_TRUE(error.contains("127.0.0.1")) << error.toStdString();
      EXPECT_FALSE(error.contains(c.secret)) << error.toStdString();

      DI::Sink sink;
      sink.onProgress = [](int, qint64, qint64) {};
      error.clear();
      EXPECT_FALSE(DI::downloadFile(QUrl(address), folder + "/file", sink, &error));
      EXPECT_TRUE(error.contains("127.0.0.1")) << error.toStdString();
      EXPECT_FALSE(error.contains(c.secret)) << error.toStdString();
    }
  }
}

TEST_F(DownloadTest, FetchSendsHeadersAndReturnsTheBody) {
  server.serve("/doc", "{\"hello\":1}");
  QString error;
  const QByteArray body = DI::fetchUrl(QUrl(server.url("/doc")), true, &error, 5000, "Agent/1");
  EXPECT_EQ(body, "{\"hello\":1}");
  EXPECT_TRUE(error.isEmpty());
  ASSERT_EQ(server.requests.size(), 1);
  EXPECT_EQ(server.requests[0].headers.value("user-agent"), "Agent/1");
  EXPECT_EQ(server.requests[0].headers.value("accept"), "application/vnd.github+json");

  DI::fetchUrl(QUrl(server.url("/doc")), false, &error, 5000, "Agent/1");
  ASSERT_EQ(server.requests.size(), 2);
  EXPECT_FALSE(server.requests[1].headers.contains("accept"));
}

TEST_F(DownloadTest, FetchFailuresGiveAnEmptyBodyAndAText) {
  QString error;
  EXPECT_TRUE(DI::fetchUrl(QUrl(server.url("/missing")), false, &error, 5000, "A").isEmpty());
  EXPECT_FALSE(error.isEmpty());

  // Refused addresses are never asked.
  for (const char* refused : {"file:///etc/hostname", "http://192.0.2.1/x", "ftp://127.0.0.1/x"}) {
    error.clear();
    EXPECT_TRUE(DI::fetchUrl(QUrl(QString::fromLatin1(refused)), false, &error, 5000, "A").isEmpty());
    EXPECT_TRUE(error.contains("refused")) << refused << ": " << error.toStdString();
  }

  // An answer cut short: the connection ends before the announced length has arrived.
  Route cut;
  cut.body = QByteArray(5000, 'c');
  cut.announcedLength = 10000;
  server.route("/cut", cut);
  error.clear();
  EXPECT_TRUE(DI::fetchUrl(QUrl(server.url("/cut")), false, &error, 5000, "A").isEmpty());
  EXPECT_FALSE(error.isEmpty());

  // An answer above the limit.
  server.serve("/big", QByteArray(4096, 'x'));
  error.clear();
  EXPECT_TRUE(DI::fetchUrl(QUrl(server.url("/big")), false, &error, 5000, "A", 1000).isEmpty());
  EXPECT_TRUE(error.contains("larger")) << error.toStdString();
}

TEST_F(DownloadTest, FetchTimesOutWithTheAbortText) {
  Route hang;
  hang.hang = true;
  server.route("/hang", hang);
  QString error;
  QElapsedTimer clock;
  clock.start();
  EXPECT_TRUE(DI::fetchUrl(QUrl(server.url("/hang")), false, &error, 300, "A").isEmpty());
  // Ended by the time-out, not before it; the upper bound is far above it, so that a machine
  // busy with other work does not reach it, and a time-out taken in seconds still does.
  EXPECT_LT(clock.elapsed(), 30000);
  EXPECT_GE(clock.elapsed(), 250);
  EXPECT_EQ(error, QStringLiteral("Operation canceled"));
}

TEST_F(DownloadTest, RedirectsAreFollowedOnlyToAllowedAddresses) {
  server.serve("/target", "arrived");
  server.redirect("/absolute", server.url("/target").toUtf8());
  server.redirect("/relative", "/target", 307);
  server.redirect("/to-file", "file:///etc/hostname");
  server.redirect("/to-remote", "http://192.0.2.1/target");
  server.redirect("/to-ftp", "ftp://127.0.0.1/target");

  QString error;
  EXPECT_EQ(DI::fetchUrl(QUrl(server.url("/absolute")), false, &error, 5000, "A"), "arrived");
  EXPECT_EQ(DI::fetchUrl(QUrl(server.url("/relative")), false, &error, 5000, "A"), "arrived");
  for (const char* path : {"/to-file", "/to-ftp", "/to-remote"}) {
    error.clear();
    EXPECT_TRUE(DI::fetchUrl(QUrl(server.url(path)), false, &error, 5000, "A").isEmpty()) << path;
    EXPECT_FALSE(error.isEmpty()) << path;
  }

  EXPECT_TRUE(error.contains("redirected")) << error.toStdString();
  EXPECT_EQ(error, "the server redirected to http://192.0.2.1/target, which is refused");

  // Downloads follow the same rules.
  const QString folder = scratch("redirects");
  DI::Sink quiet;
  quiet.onProgress = [](int, qint64, qint64) {};
  EXPECT_TRUE(DI::downloadFile(QUrl(server.url("/relative")), folder + "/ok", quiet, &error));
  EXPECT_EQ(readFile(folder + "/ok"), "arrived");
  EXPECT_FALSE(DI::downloadFile(QUrl(server.url("/to-remote")), folder + "/bad", quiet, &error));
  EXPECT_TRUE(error.contains("redirected")) << error.toStdString();
  EXPECT_FALSE(QFileInfo::exists(folder + "/bad"));
}

// Servers send a page with a redirect ("Moved"); it is read and dropped, and only the target's
// bytes make the answer or the file, also when the redirect is refused.
TEST_F(DownloadTest, TheBodyOfARedirectNeverReachesTheAnswer) {
  server.serve("/target", "arrived");
  auto movedTo = [](const QByteArray& location, const QByteArray& page) {
    Route r;
    r.status = 302;
    r.body = page;
    r.headers.append({"Location", location});
    return r;
  };
  server.route("/moved", movedTo("/target", "<html>" + QByteArray(100000, 'm') + "</html>"));
  server.route("/refused", movedTo("http://192.0.2.1/x", "<html>moved away</html>"));
  const QString folder = scratch("redirect-bodies");
  DI::Sink quiet;
  quiet.onProgress = [](int, qint64, qint64) {};

  QString error;
  EXPECT_EQ(DI::fetchUrl(QUrl(server.url("/moved")), false, &error, 10000, "A"), "arrived");
  EXPECT_TRUE(error.isEmpty()) << error.toStdString();
  EXPECT_TRUE(DI::downloadFile(QUrl(server.url("/moved")), folder + "/moved", quiet, &error))
      << error.toStdString();
  EXPECT_EQ(readFile(folder + "/moved"), "arrived");

  error.clear();
  EXPECT_TRUE(DI::fetchUrl(QUrl(server.url("/refused")), false, &error, 10000, "A").isEmpty());
  EXPECT_EQ(error, "the server redirected to http://192.0.2.1/x, which is refused");
  error.clear();
  EXPECT_FALSE(DI::downloadFile(QUrl(server.url("/refused")), folder + "/refused", quiet, &error));
  EXPECT_EQ(error, "the server redirected to http://192.0.2.1/x, which is refused");
  EXPECT_FALSE(QFileInfo::exists(folder + "/refused"));
}

TEST_F(DownloadTest, RedirectChainsArriveAndLoopsOrStrayAnswersFail) {
  server.serve("/target", "arrived");
  server.redirect("/c1", "/c2", 301);
  server.redirect("/c2", "/c3", 307);
  server.redirect("/c3", server.url("/target").toUtf8(), 302);
  server.redirect("/loop", "/loop");
  server.redirect("/h1", "/h2");
  server.redirect("/h2", "http://192.0.2.1/x");
  Route choices;  // a redirect status that names no target
  choices.status = 300;
  choices.body = "pick one";
  server.route("/choices", choices);
  struct Case {
    const char* path;
    const char* body;     // what arrives; empty: a failure
    const char* error;    // a part of the failure text
  } cases[] = {
      {"/c1", "arrived", ""},
      {"/loop", "", "redirect"},
      {"/h2", "", "the server redirected to http://192.0.2.1/x, which is refused"},
      {"/h1", "", "the server redirected to http://192.0.2.1/x, which is refused"},
      {"/choices", "", "300"},
  };
  const QString folder = scratch("redirect-chains");
  for (const Case& c : cases) {
    server.requests.clear();
    QString error;
    const QByteArray body = DI::fetchUrl(QUrl(server.url(c.path)), false, &error, 10000, "A");
    EXPECT_EQ(body, QByteArray(c.body)) << c.path;
    EXPECT_TRUE(error.contains(QLatin1String(c.error))) << c.path << ": " << error.toStdString();
    if (*c.body) {
      EXPECT_TRUE(error.isEmpty()) << c.path << ": " << error.toStdString();
    }
    int asked = 0;
    for (const auto& request : server.requests) asked += request.target == "/target" ? 1 : 0;
    EXPECT_EQ(asked, *c.body ? 1 : 0) << c.path;

    DI::Sink quiet;
    quiet.onProgress = [](int, qint64, qint64) {};
    error.clear();
    const QString file = folder + "/file";
    EXPECT_EQ(DI::downloadFile(QUrl(server.url(c.path)), file, quiet, &error), *c.body != 0) << c.path;
    EXPECT_TRUE(error.contains(QLatin1String(c.error))) << c.path << ": " << error.toStdString();
    EXPECT_EQ(QFileInfo::exists(file), *c.body != 0) << c.path;
    if (*c.body) {
      EXPECT_EQ(readFile(file), QByteArray(c.body)) << c.path;
    }
    QFile::remove(file);
  }
}

TEST_F(DownloadTest, LatestAssetIsTheFirstMatchOfTheNewestRelease) {
  Obj::NetworkSettings::instance().releaseApiBase = server.base();
  server.serve("/repos/own/pkg/releases/latest",
               R"({"assets":[{"name":"pkg-win.zip","browser_download_url":"u0"},
                              {"name":"pkg-1.0-Linux.tar.gz","browser_download_url":"u1"},
                              {"name":"pkg-1.0-linux-extra.tar.gz","browser_download_url":"u2"}]})");
  server.serve("/repos/own/bare/releases/latest", R"({"tag_name":"v1"})");
  QString error;
  EXPECT_EQ(DI::latestAssetUrl("own/pkg", "pkg-*-linux*.tar.gz", &error, "UA"), "u1");
  EXPECT_TRUE(error.isEmpty());
  EXPECT_EQ(server.requests.last().headers.value("accept"), "application/vnd.github+json");
  EXPECT_EQ(server.requests.last().headers.value("user-agent"), "UA");

  EXPECT_TRUE(DI::latestAssetUrl("own/pkg", "*.dmg", &error, "UA").isEmpty());
  EXPECT_EQ(error, "the newest release carries no matching file");
  EXPECT_TRUE(DI::latestAssetUrl("own/bare", "*", &error, "UA").isEmpty());
  EXPECT_EQ(error, "the newest release carries no matching file");
  error.clear();
  EXPECT_TRUE(DI::latestAssetUrl("own/none", "*", &error, "UA").isEmpty());
  EXPECT_FALSE(error.isEmpty());
}

TEST_F(DownloadTest, DownloadStoresTheWholeFileAndReportsProgress) {
  const QByteArray data = pattern(300000);
  server.serve("/files/data.bin", data);
  Route unsized;
  unsized.body = data.left(60000);
  unsized.sendLength = false;
  unsized.trickleBytes = 10000;  // slower than the client's throttle of progress reports
  unsized.trickleMs = 120;
  server.route("/files/unsized.bin", unsized);
  const QString folder = scratch("download");

  QList<int> percents;
  qint64 lastTotal = 0;
  DI::Sink sink;
  sink.onProgress = [&](int percent, qint64, qint64 total) {
    percents << percent;
    lastTotal = total;
  };
  QString error;
  ASSERT_TRUE(DI::downloadFile(QUrl(server.url("/files/data.bin")), folder + "/data.bin", sink, &error))
      << error.toStdString();
  EXPECT_EQ(readFile(folder + "/data.bin"), data);
  ASSERT_FALSE(percents.isEmpty());
  EXPECT_EQ(percents.last(), 100);
  EXPECT_EQ(lastTotal, data.size());
  EXPECT_EQ(listTree(folder), QStringList{"data.bin"});  // no temporary file stays

  // Without a length the bar is busy: -1.
  percents.clear();
  ASSERT_TRUE(DI::downloadFile(QUrl(server.url("/files/unsized.bin")), folder + "/unsized.bin", sink, &error));
  EXPECT_EQ(readFile(folder + "/unsized.bin"), data.left(60000));
  ASSERT_FALSE(percents.isEmpty());
  EXPECT_TRUE(percents.contains(-1));
}

TEST_F(DownloadTest, FailedDownloadsLeaveNothingAndKeepAnOldFile) {
  server.serve("/empty", "");
  server.serve("/data", pattern(5000));
  Route cut;
  cut.body = pattern(5000);
  cut.announcedLength = 10000;
  server.route("/cut", cut);
  const QString folder = scratch("failures");
  writeFile(folder + "/old", "previous contents");

  struct Case {
    const char* what;
    const char* path;
    qint64 expectedSize;
    qint64 maxSize;
    const char* text;
  } cases[] = {
      {"not found", "/nothing", 0, DI::kFileLimit, ""},
      {"empty", "/empty", 0, DI::kFileLimit, "the download arrived empty"},
      {"above the expected size", "/data", 4000, DI::kFileLimit, "the download is larger than the expected 4000 bytes"},
      {"above the limit", "/data", 0, 1000, "the download is larger than the limit of 1000 bytes"},
      {"shorter than expected", "/data", 6000, DI::kFileLimit, "ended after 5000 of 6000 bytes"},
      {"cut short", "/cut", 0, DI::kFileLimit, ""},
  };
  for (const Case& c : cases) {
    DI::Sink sink;
    sink.onProgress = [](int, qint64, qint64) {};
    sink.expectedSize = c.expectedSize;
    sink.maxSize = c.maxSize;
    QString error;
    EXPECT_FALSE(DI::downloadFile(QUrl(server.url(c.path)), folder + "/old", sink, &error)) << c.what;
    EXPECT_TRUE(error.contains(QString::fromLatin1(c.text))) << c.what << ": " << error.toStdString();
    EXPECT_FALSE(error.isEmpty()) << c.what;
    EXPECT_EQ(readFile(folder + "/old"), "previous contents") << c.what;
    EXPECT_EQ(listTree(folder), QStringList{"old"}) << c.what;
  }

  QString error;
  DI::Sink sink;
  sink.onProgress = [](int, qint64, qint64) {};
  EXPECT_FALSE(DI::downloadFile(QUrl(server.url("/data")), folder + "/no/such/folder/file", sink, &error));
  EXPECT_EQ(error, "the file " + folder + "/no/such/folder/file could not be opened for writing");

  // A named pipe at the target is neither replaced by the download nor written into.
  const QString pipe = folder + "/pipe";
  ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
  EXPECT_FALSE(DI::downloadFile(QUrl(server.url("/data")), pipe, sink, &error));
  EXPECT_EQ(error, "the file " + pipe + " could not be opened for writing");
  struct stat after;
  ASSERT_EQ(::lstat(QFile::encodeName(pipe).constData(), &after), 0);
  EXPECT_TRUE(S_ISFIFO(after.st_mode));
}

// The whole body would take 40 s; the cancel comes at the first progress.
TEST_F(DownloadTest, CancelEndsTheDownloadQuickly) {
  Route slow;
  slow.body = pattern(200000);
  slow.trickleBytes = 100;
  slow.trickleMs = 20;
  server.route("/slow", slow);
  const QString folder = scratch("cancel");

  int asked = 0;
  DI::Sink sink;
  sink.onProgress = [](int, qint64, qint64) {};
  sink.shouldCancel = [&] { return ++asked >= 1; };
  QString error;
  QElapsedTimer clock;
  clock.start();
  EXPECT_FALSE(DI::downloadFile(QUrl(server.url("/slow")), folder + "/slow.bin", sink, &error));
  EXPECT_LT(clock.elapsed(), 20000);
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(error, "the download was canceled");
  EXPECT_TRUE(listTree(folder).isEmpty());
}

TEST_F(DownloadTest, ARequestWithoutAThreadEndsWithAnError) {
  // Qt serves HTTP from a thread of its own: where none can be started, the download must end
  // with a reason rather than wait for an answer that never comes.
  server.serve("/files/nothread.bin", pattern(1000));
  const QString folder = scratch("no-thread");
  const QString target = folder + "/nothread.bin";
  const QUrl url(server.url("/files/nothread.bin"));
  const trouble::ChildEnd end = trouble::runRefusingNewTasks(false, [&] {
    DI::Sink sink;
    sink.onProgress = [](int, qint64, qint64) {};
    QString error;
    if (DI::downloadFile(url, target, sink, &error)) return 1;
    std::fprintf(stderr, "download: %s\n", error.toUtf8().constData());
    if (error != "no thread could be started for the download") return 2;
    // A fetch ends at its time-out anyway, but with a reason that does not say why.
    error.clear();
    if (!DI::fetchUrl(url, false, &error, 600000, "A").isEmpty()) return 3;
    std::fprintf(stderr, "fetch: %s\n", error.toUtf8().constData());
    // The fetch serves release lists and checksum lists: its text names the address, not a
    // download.
    return error == "no thread could be started to fetch " + url.toString() ? 0 : 4;
  }, 60);
  EXPECT_TRUE(end.exited && end.code == 0) << end.describe();
  EXPECT_TRUE(listTree(folder).isEmpty());
}

TEST_F(DownloadTest, TheProgressDialogServesADownload) {
  if (!qobject_cast<QApplication*>(QCoreApplication::instance())) GTEST_SKIP() << "no widgets";
  server.serve("/files/shown.bin", pattern(100000));
  const QString folder = scratch("dialog");
  QString error;
  EXPECT_TRUE(DI::downloadFile(QUrl(server.url("/files/shown.bin")), folder + "/shown.bin", DI::Sink{}, &error))
      << error.toStdString();
  EXPECT_EQ(readFile(folder + "/shown.bin"), pattern(100000));
}

