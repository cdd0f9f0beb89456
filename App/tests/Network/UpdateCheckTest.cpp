#include "LocalHttpServer.h"
#include "NetTestSupport.h"

#include "Network/UpdateCheck.h"

#include "MutationSupport.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>

using namespace NetTest;
using Obj::UpdateInfo;
namespace UC = Obj::UpdateCheck;

namespace {

QByteArray json(const QJsonValue& value) {
  return value.isArray() ? QJsonDocument(value.toArray()).toJson() : QJsonDocument(value.toObject()).toJson();
}

QJsonObject release(const QString& tag, bool prerelease = false, bool draft = false) {
  return QJsonObject{{"tag_name", tag}, {"prerelease", prerelease}, {"draft", draft}, {"assets", QJsonArray{}}};
}

QString iso(qint64 seconds) {
  return QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC).toString(Qt::ISODate);
}

// Waits for what happens in another process: as long as a machine busy with other work may
// take, since only a condition that never comes uses the whole time.
bool waitFor(const std::function<bool()>& condition, int ms) {
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < ms) {
    if (condition()) return true;
    QThread::msleep(20);
  }
  return condition();
}

// Settings with the executable in a scratch folder of its own.
class UpdateTest : public ::testing::Test {
protected:
  UpdateTest() {
    home = scratch("update");
    marker = home + "/installer-ran";
    writeFile(home + "/app/Korvan34", "exe", true);
    Obj::NetworkSettings::instance().executablePath = home + "/app/Korvan34";
    Obj::NetworkSettings::instance().releaseApiBase = server.base();
    Obj::NetworkSettings::instance().releaseWebBase = "https://pages.example.org";
    Obj::NetworkSettings::instance().productRepository = "own/korvan";
  }

  // Dates the running executable at `seconds` since 1970.
  bool setExecutableTime(qint64 seconds) {
    QFile exe(home + "/app/Korvan34");
    if (!exe.open(QIODevice::ReadWrite)) return false;
    return exe.setFileTime(QDateTime::fromSecsSinceEpoch(seconds), QFileDevice::FileModificationTime);
  }

  // Publishes an installer that records its run in `marker`, with a checksum list signed by
  // `signer`, and describes it.
  UpdateInfo publishInstaller(const SigningKey& signer) {
    const QByteArray installer = "#!/bin/sh\necho ran > \"$KV_MARKER\"\n";
    server.serve("/dl/Korvan-3.5-SetupUbuntu.run", installer);
    const QByteArray list = (sha256Hex(installer) + "  Korvan-3.5-SetupUbuntu.run\n").toUtf8();
    server.serve("/dl/SHA256SUMS", list);
    server.serve("/dl/SHA256SUMS.sig", signer.sign(list).toBase64());
    UpdateInfo info;
    info.tag = "v3.5";
    info.releaseName = "3.5";
    info.assetName = "Korvan-3.5-SetupUbuntu.run";
    info.assetUrl = server.url("/dl/Korvan-3.5-SetupUbuntu.run");
    info.assetSize = installer.size();
    info.checksumListUrl = server.url("/dl/SHA256SUMS");
    return info;
  }

  WithApplication app;
  SettingsGuard guard;
  LocalHttpServer server;
  QString home;
  QString marker;
};

}  // namespace

TEST_F(UpdateTest, WhichReleasesAreNewer) {
  struct Case {
    const char* tag;
    bool prerelease;
    bool draft;
    bool prereleaseChannel;
    bool newer;
  } cases[] = {
      {"v3.5", false, false, false, true},
      {"3.5", false, false, false, true},
      {"v4", false, false, false, true},
      {"v3.4", false, false, false, false},   // the running version
      {"v3.4.0", false, false, false, false},  // the running version written with a third part
      {"v3.4.0.0", false, false, false, false},
      {"v3.4.1", false, false, false, true},
      {"v3.3.9", false, false, false, false},
      {"v3.5-beta", false, false, false, false},  // the stable channel wants the whole tag a version
      {"v3.5-beta", true, false, true, true},    // the prerelease channel takes a suffix
      {"v3.5", true, false, false, false},       // a prerelease outside its channel
      {"v3.5", true, false, true, true},
      {"v9.0", false, true, false, false},       // a draft never
      {"v9.0", false, true, true, false},
      {"nightly", false, false, true, false},
  };
  for (const Case& c : cases) {
    const UpdateInfo info =
        UC::parseLatestReleaseJson(json(release(c.tag, c.prerelease, c.draft)), c.prereleaseChannel);
    EXPECT_TRUE(info.found) << c.tag;
    EXPECT_EQ(info.newer, c.newer) << c.tag << (c.prereleaseChannel ? " (prerelease channel)" : "");
    EXPECT_EQ(info.tag, c.tag);
    EXPECT_EQ(info.releaseName, c.tag);
    EXPECT_EQ(info.releasePage, "https://pages.example.org/own/korvan/releases");
  }

  const UpdateInfo untagged = UC::parseLatestReleaseJson(json(release("")), false);
  EXPECT_FALSE(untagged.found);
  EXPECT_EQ(untagged.errorText, "the release page did not carry a version");
  const UpdateInfo odd = UC::parseLatestReleaseJson("\"a string\"", false);
  EXPECT_EQ(odd.errorText, "the release page sent an unexpected answer");
  EXPECT_EQ(odd.releasePage, "https://pages.example.org/own/korvan/releases");
  EXPECT_EQ(UC::parseLatestReleaseJson("not json", false).errorText, "the release page sent an unexpected answer");
}

TEST_F(UpdateTest, TheInstallerFileAndItsDetailsAreRead) {
  QJsonObject r = release("v3.5");
  r["name"] = "Korvan 3.5";
  r["body"] = "\n  notes  \n";
  r["published_at"] = iso(1000);
  r["assets"] = QJsonArray{
      QJsonObject{{"name", "Korvan-3.5.run"}, {"browser_download_url", "u-plain"}, {"size", 10}},
      QJsonObject{{"name", "Korvan-3.5-SetupUbuntu.run"}, {"browser_download_url", "u-setup"},
                  {"size", 123456789.0}, {"created_at", iso(2000)}},
      QJsonObject{{"name", "SHA256SUMS"}, {"browser_download_url", "u-sums"}},
      QJsonObject{{"name", "SHA256SUMS.sig"}, {"browser_download_url", "u-sig"}},
  };
  UpdateInfo info = UC::parseLatestReleaseJson(json(r), false);
  EXPECT_EQ(info.releaseName, "Korvan 3.5");
  EXPECT_EQ(info.notes, "notes");
  EXPECT_EQ(info.assetName, "Korvan-3.5-SetupUbuntu.run");  // the first pattern wins wherever it stands
  EXPECT_EQ(info.assetUrl, "u-setup");
  EXPECT_EQ(info.assetSize, 123456789);
  EXPECT_EQ(info.assetTime, 2000);  // created_at, for want of updated_at
  EXPECT_EQ(info.checksumListUrl, "u-sums");
  EXPECT_EQ(info.signatureUrl, "u-sig");

  // Sizes are truncated to whole bytes; one that no 64-bit count holds is unknown.
  const struct {
    double size;
    qint64 bytes;
  } sizes[] = {{4.75, 4}, {9007199254740992.0, 9007199254740992LL}, {1e19, 0}, {9223372036854775808.0, 0},
               {1e300, 0}, {-1e300, 0}};
  for (const auto& c : sizes) {
    r["assets"] = QJsonArray{QJsonObject{{"name", "Korvan-3.5.run"}, {"browser_download_url", "u"}, {"size", c.size}}};
    EXPECT_EQ(UC::parseLatestReleaseJson(json(r), false).assetSize, c.bytes) << c.size;
  }

  r["assets"] = QJsonArray{QJsonObject{{"name", "korvan-3.5.RUN"}, {"browser_download_url", "u"},
                                       {"updated_at", "2024-05-06T07:08:09.123Z"}}};
  info = UC::parseLatestReleaseJson(json(r), false);
  EXPECT_EQ(info.assetName, "korvan-3.5.RUN");
  EXPECT_EQ(info.assetTime, QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9), Qt::UTC).toSecsSinceEpoch());

  r["assets"] = QJsonArray{QJsonObject{{"name", "Korvan-3.5.run"}, {"browser_download_url", "u"}}};
  EXPECT_EQ(UC::parseLatestReleaseJson(json(r), false).assetTime, 1000);  // the release's time

  r["assets"] = QJsonArray{QJsonObject{{"name", "Korvan-3.5.dmg"}}};
  info = UC::parseLatestReleaseJson(json(r), false);
  EXPECT_TRUE(info.found);
  EXPECT_TRUE(info.assetUrl.isEmpty());
}

TEST_F(UpdateTest, TheBestReleaseOfAListIsChosen) {
  QJsonObject older = release("v3.5");
  older["updated_at"] = iso(100);
  older["name"] = "older build";
  QJsonObject later = release("v3.5");
  later["published_at"] = iso(200);
  later["name"] = "later build";
  const QJsonArray list{release("v3.4"), older, release("v9.0", false, true), later, release("v4.0-rc1", true),
                        release("weird")};

  EXPECT_EQ(UC::parseLatestReleaseJson(json(list), false).releaseName, "later build");
  EXPECT_EQ(UC::parseLatestReleaseJson(json(list), true).tag, "v4.0-rc1");

  const UpdateInfo none = UC::parseLatestReleaseJson(json(QJsonArray{release("x"), release("v5", false, true)}), true);
  EXPECT_FALSE(none.found);
  EXPECT_EQ(none.errorText, "the release page carried no usable release");
}

// In the stable channel a tag must be a version as a whole to be offered; one with a suffix, of
// the same version and later, was chosen from the list and then told as not newer, hiding the
// release that is. The prerelease channel takes the suffix.
TEST_F(UpdateTest, TheStableChannelChoosesFromTheListOnlyWhatItCanOffer) {
  QJsonObject plain = release("v3.6");
  plain["published_at"] = iso(100);
  QJsonObject suffixed = release("v3.6-hotfix");
  suffixed["published_at"] = iso(200);
  for (const QJsonArray& list : {QJsonArray{plain, suffixed}, QJsonArray{suffixed, plain}}) {
    const UpdateInfo stable = UC::parseLatestReleaseJson(json(list), false);
    EXPECT_EQ(stable.tag, "v3.6");
    EXPECT_TRUE(stable.newer);
    const UpdateInfo pre = UC::parseLatestReleaseJson(json(list), true);
    EXPECT_EQ(pre.tag, "v3.6-hotfix");
    EXPECT_TRUE(pre.newer);
  }
  const UpdateInfo none = UC::parseLatestReleaseJson(json(QJsonArray{suffixed}), false);
  EXPECT_FALSE(none.newer);
  EXPECT_EQ(none.errorText, "the release page carried no usable release");
}

// Tags that differ only in trailing zeros (v3.5, v3.5.0) name one version: of the two the list
// offers the later build, in whichever order they stand, as it does for two equal tags. The
// longer tag was taken as the higher version, so an earlier build tagged v3.5.0 hid a later
// rebuild tagged v3.5 at every check.
TEST_F(UpdateTest, TagsThatDifferInTrailingZerosAreOneVersionOfTheList) {
  const qint64 built = QDateTime::currentSecsSinceEpoch() - 10000;
  ASSERT_TRUE(setExecutableTime(built));
  auto build = [](const QString& tag, qint64 time, const char* name) {
    QJsonObject r = release(tag, true);
    r["name"] = name;
    r["published_at"] = iso(time);
    r["assets"] = QJsonArray{QJsonObject{
        {"name", "Korvan-3.4-SetupUbuntu.run"}, {"browser_download_url", "u"}, {"updated_at", iso(time)}}};
    return r;
  };
  const QJsonObject earlier = build("v3.4.0", built - 100, "earlier build");
  const QJsonObject later = build("v3.4", built + 100, "later build");
  for (const QJsonArray& list : {QJsonArray{earlier, later}, QJsonArray{later, earlier}}) {
    const UpdateInfo info = UC::parseLatestReleaseJson(json(list), true);
    EXPECT_EQ(info.releaseName.toStdString(), "later build");
    EXPECT_TRUE(info.newer);
  }
  const QJsonObject laterWithZero = build("v3.4.0.0", built + 200, "later with zeros");
  auto chosen = [](const QJsonArray& list) {
    return UC::parseLatestReleaseJson(json(list), true).releaseName.toStdString();
  };
  EXPECT_EQ(chosen(QJsonArray{later, laterWithZero, earlier}), "later with zeros");
  // A higher version still wins over any time.
  const QJsonObject higher = build("v3.4.1", built - 500, "higher");
  EXPECT_EQ(chosen(QJsonArray{later, higher, earlier}), "higher");
}

// The release list comes from a server: damaged copies of a list, and every hostile sample, read
// in a child under limits of time and memory, give a release with its tag or a refusal with its
// reason, never a crash, a hang or a release told without either.
TEST_F(UpdateTest, DamagedReleaseListsGiveAReleaseOrAReason) {
  QJsonObject later = release("v3.5", true);
  later["name"] = "later build";
  later["published_at"] = iso(200);
  later["assets"] = QJsonArray{QJsonObject{
      {"name", "Korvan-3.5-SetupUbuntu.run"}, {"browser_download_url", "https://dl.example.org/a"}, {"size", 1234},
      {"updated_at", iso(210)}}};
  const QJsonArray list{release("v3.4"), later, release("v4.0.0-rc1", true), release("v9.0", false, true)};
  const std::string valid = json(list).toStdString();
  auto read = [](const std::string& file) {
    QFile in(QString::fromStdString(file));
    if (!in.open(QIODevice::ReadOnly)) return std::string("the copy could not be opened");
    const QByteArray bytes = in.readAll();
    for (const bool prereleases : {false, true}) {
      const UpdateInfo info = UC::parseLatestReleaseJson(bytes, prereleases);
      if (info.found && info.tag.isEmpty()) return std::string("a release without a tag");
      if (!info.found && info.errorText.isEmpty()) return std::string("no release and no reason");
      if (!info.found) return std::string("refused");
    }
    return std::string("read");
  };
  const std::string folder = home.toStdString();
  const MutationTest::Summary mutants = MutationTest::runMutants(valid, folder + "/releases.json", 10122, 300, read);
  EXPECT_TRUE(mutants.failures.empty()) << MutationTest::joined(mutants.failures);
  EXPECT_GT(mutants.read, 0);
  EXPECT_GT(mutants.refused, 0);
  const MutationTest::SampleRun samples =
      MutationTest::readHostileSamples(KORVAN_HOSTILE_SAMPLES, folder + "/sample.json", read);
  EXPECT_GT(samples.tried, 0u);
  EXPECT_TRUE(samples.failures.empty()) << MutationTest::joined(samples.failures);
}

TEST_F(UpdateTest, ARebuildOfTheSameVersionCountsInThePrereleaseChannelOnly) {
  const qint64 built = QDateTime::currentSecsSinceEpoch() - 10000;
  ASSERT_TRUE(setExecutableTime(built));

  auto rebuilt = [&](qint64 assetTime) {
    QJsonObject r = release("v3.4", true);
    r["assets"] = QJsonArray{QJsonObject{{"name", "Korvan-3.4-SetupUbuntu.run"}, {"browser_download_url", "u"},
                                         {"updated_at", iso(assetTime)}}};
    return json(r);
  };
  EXPECT_TRUE(UC::parseLatestReleaseJson(rebuilt(built + 100), true).newer);
  EXPECT_FALSE(UC::parseLatestReleaseJson(rebuilt(built - 100), true).newer);
  EXPECT_FALSE(UC::parseLatestReleaseJson(rebuilt(built + 100), false).newer);

  // A stamp of a later installation raises the installed time.
  writeFile(UC::stampFilePath(), " " + QByteArray::number(built + 200) + "\n");
  EXPECT_FALSE(UC::parseLatestReleaseJson(rebuilt(built + 100), true).newer);
  EXPECT_TRUE(UC::parseLatestReleaseJson(rebuilt(built + 300), true).newer);
  writeFile(UC::stampFilePath(), "garbage");
  EXPECT_TRUE(UC::parseLatestReleaseJson(rebuilt(built + 100), true).newer);
  // A stamp later than now was written under a clock that was ahead: it says nothing of the
  // installation, and the executable's time stands.
  writeFile(UC::stampFilePath(), QByteArray::number(QDateTime::currentSecsSinceEpoch() + 86400 * 365));
  EXPECT_TRUE(UC::parseLatestReleaseJson(rebuilt(built + 100), true).newer);
  EXPECT_FALSE(UC::parseLatestReleaseJson(rebuilt(built - 100), true).newer);
  // So does an executable's time later than now: the stamp stands.
  writeFile(UC::stampFilePath(), QByteArray::number(built + 200));
  ASSERT_TRUE(setExecutableTime(QDateTime::currentSecsSinceEpoch() + 86400 * 365));
  EXPECT_TRUE(UC::parseLatestReleaseJson(rebuilt(built + 300), true).newer);
  EXPECT_FALSE(UC::parseLatestReleaseJson(rebuilt(built + 100), true).newer);

  // Without any time of the installer: not newer.
  QJsonObject bare = release("v3.4", true);
  EXPECT_FALSE(UC::parseLatestReleaseJson(json(bare), true).newer);

  EXPECT_EQ(UC::stampFilePath(), home + "/app/korvan_update.stamp");
  UC::markInstallTime();
  const QByteArray stamp = readFile(UC::stampFilePath());
  bool ok = false;
  EXPECT_NEAR(double(stamp.toLongLong(&ok)), double(QDateTime::currentSecsSinceEpoch()), 5.0);
  EXPECT_TRUE(ok) << stamp.toStdString();  // digits only, no line end
}

TEST_F(UpdateTest, CheckingAsksTheServiceOfEachChannel) {
  EXPECT_EQ(UC::releasesUrl(false).toString(), server.url("/repos/own/korvan/releases/latest"));
  EXPECT_EQ(UC::releasesUrl(true).toString(), server.url("/repos/own/korvan/releases?per_page=100"));

  server.serve("/repos/own/korvan/releases/latest", json(release("v3.5")));
  server.serve("/repos/own/korvan/releases?per_page=100", json(QJsonArray{release("v3.6-rc", true)}));
  UpdateInfo info = UC::checkLatest(false);
  EXPECT_TRUE(info.newer);
  EXPECT_EQ(info.tag, "v3.5");
  EXPECT_EQ(server.requests.last().headers.value("accept"), "application/vnd.github+json");
  EXPECT_EQ(server.requests.last().headers.value("user-agent"), "Korvan-Update");
  EXPECT_EQ(UC::checkLatest(true).tag, "v3.6-rc");

  server.serve("/repos/own/korvan/releases/latest", "");
  info = UC::checkLatest(false);
  EXPECT_EQ(info.errorText, "the release page sent nothing");
  EXPECT_EQ(info.releasePage, "https://pages.example.org/own/korvan/releases");

  Obj::NetworkSettings::instance().productRepository = "own/missing";
  info = UC::checkLatest(false);
  EXPECT_FALSE(info.found);
  EXPECT_FALSE(info.errorText.isEmpty());
}

namespace {

// What installNow did through its hooks.
struct InstallRecord {
  QStringList questions, warnings;
  QList<QUrl> pages;
  int quits = 0;
  bool agree = true;

  UC::InstallOptions options(const QString& temporaryBase, const QString& marker) {
    UC::InstallOptions o;
    o.confirm = [this](const QString& q) {
      questions << q;
      return agree;
    };
    o.warn = [this](const QString& w) { warnings << w; };
    o.openPage = [this](const QUrl& page) { pages << page; };
    o.quit = [this] { ++quits; };
    o.onProgress = [](int, qint64, qint64) {};
    o.temporaryBase = temporaryBase;
    o.environment.insert("KV_MARKER", marker);
    return o;
  }
};

}  // namespace

TEST_F(UpdateTest, InstallingRefusesWhatCannotBeCheckedAndAsksFirst) {
  const QString temp = scratch("update-temp");
  InstallRecord record;
  UpdateInfo info;
  info.tag = "v3.5";
  info.releaseName = "Korvan 3.5";
  info.releasePage = "https://pages.example.org/own/korvan/releases";

  EXPECT_FALSE(UC::installNow(nullptr, info, record.options(temp, "")));
  EXPECT_EQ(record.warnings, QStringList{"Release Korvan 3.5 carries no installer for this system. Please download it "
                                         "from the KORVAN release page."});
  EXPECT_EQ(record.pages, QList<QUrl>{QUrl(info.releasePage)});

  info.assetUrl = server.url("/dl/installer");
  info.checksumListUrl = server.url("/dl/SHA256SUMS");
  for (const char* name : {"../Korvan-3.5.run", "-Korvan.run", "a/b.run", ""}) {
    record.warnings.clear();
    info.assetName = QString::fromLatin1(name);
    EXPECT_FALSE(UC::installNow(nullptr, info, record.options(temp, ""))) << name;
    ASSERT_EQ(record.warnings.size(), 1);
    EXPECT_TRUE(record.warnings[0].contains("no plain file name")) << record.warnings[0].toStdString();
  }

  info.assetName = "Korvan-3.5-SetupUbuntu.run";
  info.checksumListUrl.clear();
  record.warnings.clear();
  EXPECT_FALSE(UC::installNow(nullptr, info, record.options(temp, "")));
  EXPECT_EQ(record.warnings, QStringList{"The download failed (no checksum or signature is published for "
                                         "Korvan-3.5-SetupUbuntu.run, so it is not used)."});

  info.checksumListUrl = server.url("/dl/SHA256SUMS");
  info.assetSize = 5 * 1048576 + 7;
  record.agree = false;
  EXPECT_FALSE(UC::installNow(nullptr, info, record.options(temp, "")));
  ASSERT_EQ(record.questions.size(), 1);
  EXPECT_EQ(record.questions[0], "KORVAN Korvan 3.5 (5 MB) will now be downloaded and installed over the current "
                                 "version. KORVAN will close when the installer starts.\n\nDo you want to continue?");
  EXPECT_TRUE(server.requests.isEmpty());
  EXPECT_TRUE(listTree(temp).isEmpty());
  EXPECT_EQ(record.quits, 0);
}

TEST_F(UpdateTest, AnInstallerFailingItsCheckIsDeletedAndNeverStarted) {
  SigningKey key, stranger;
  Obj::NetworkSettings::instance().trustedKeys = {key.publicBase64()};
  const QString temp = scratch("update-temp");
  UpdateInfo info = publishInstaller(stranger);
  server.serve("/dl/bad/SHA256SUMS", (QString(64, 'f') + "  Korvan-3.5-SetupUbuntu.run\n").toUtf8());
  server.serve("/dl/bad/SHA256SUMS.sig", key.sign((QString(64, 'f') + "  Korvan-3.5-SetupUbuntu.run\n").toUtf8()));
  struct Case {
    const char* list;
    qint64 size;
    const char* warning;
  } cases[] = {
      {"/dl/SHA256SUMS", 0, "The download failed (the signature of the checksum list does not verify)."},
      {"/dl/bad/SHA256SUMS", 0,
       "The download failed (the SHA-256 checksum of Korvan-3.5-SetupUbuntu.run does not match the published one)."},
      {"/dl/SHA256SUMS", 1000, "The download failed (the download is larger than the expected 1000 bytes)."},
  };
  for (const Case& c : cases) {
    InstallRecord record;
    info.checksumListUrl = server.url(QString::fromLatin1(c.list));
    info.signatureUrl.clear();
    info.assetSize = c.size;
    info.assetUrl = server.url("/dl/Korvan-3.5-SetupUbuntu.run");
    if (c.size) {
      server.serve("/dl/big.run", QByteArray(2000, 'x'));
      info.assetUrl = server.url("/dl/big.run");
    }
    EXPECT_FALSE(UC::installNow(nullptr, info, record.options(temp, marker))) << c.list;
    EXPECT_EQ(record.warnings, QStringList{QString::fromLatin1(c.warning)});
    EXPECT_EQ(record.quits, 0);
    EXPECT_TRUE(listTree(temp).isEmpty()) << listTree(temp).join(",").toStdString();
  }
  QThread::msleep(300);
  EXPECT_FALSE(QFileInfo::exists(marker));
  EXPECT_FALSE(QFileInfo::exists(UC::stampFilePath()));
}

TEST_F(UpdateTest, AVerifiedInstallerRunsOnlyAfterTheApplicationHasEnded) {
  SigningKey key;
  Obj::NetworkSettings::instance().trustedKeys = {key.publicBase64()};
  const QString temp = scratch("update-temp");
  UpdateInfo info = publishInstaller(key);
  info.signatureUrl = server.url("/dl/SHA256SUMS.sig");

  // The "application" is a process that ends when the test says so.
  QProcess application;
  application.start("/bin/sleep", {"30"});
  ASSERT_TRUE(application.waitForStarted());
  InstallRecord record;
  UC::InstallOptions options = record.options(temp, marker);
  options.waitForProcess = application.processId();
  ASSERT_TRUE(UC::installNow(nullptr, info, options));
  EXPECT_EQ(record.quits, 1);
  EXPECT_TRUE(record.warnings.isEmpty());

  // Saved in a private folder; not run, and no stamp, while the application lives.
  const QStringList saved = listTree(temp);
  ASSERT_EQ(saved.size(), 2) << saved.join(",").toStdString();
  EXPECT_TRUE(saved[0].startsWith("korvan-update-"));
  const QFileDevice::Permissions folderMode = QFileInfo(temp + "/" + saved[0]).permissions();
  EXPECT_EQ(int(folderMode & 0x7077), 0x7000);  // rwx for the owner, nothing for group and others
  EXPECT_EQ(saved[1], saved[0] + "/Korvan-3.5-SetupUbuntu.run");
  EXPECT_TRUE(QFileInfo(temp + "/" + saved[1]).isExecutable());
  QThread::msleep(1500);
  EXPECT_FALSE(QFileInfo::exists(marker));
  EXPECT_FALSE(QFileInfo::exists(UC::stampFilePath()));

  application.kill();
  application.waitForFinished();
  EXPECT_TRUE(waitFor([&] { return QFileInfo::exists(marker); }, 60000));
  EXPECT_TRUE(waitFor([&] { return !readFile(UC::stampFilePath()).isEmpty(); }, 60000));
  bool ok = false;
  readFile(UC::stampFilePath()).toLongLong(&ok);
  EXPECT_TRUE(ok);
}

TEST_F(UpdateTest, OnlyOlderVersionsArePurged) {
  const QString first = home + "/roots/KORVAN";
  const QString second = home + "/roots/opt";
  const QString ran = home + "/ran";
  QDir().mkpath(ran);
  auto tool = [&](const QString& folder, int code, bool executable = true) {
    writeFile(folder + "/MaintenanceTool",
              QString("#!/bin/sh\necho \"$1 $2 $KV_ORIGINAL\" > \"%1/$(basename \"$(dirname \"$0\")\")\"\nexit %2\n")
                  .arg(ran)
                  .arg(code)
                  .toUtf8(),
              executable);
  };
  tool(first + "/v30", 0);
  tool(first + "/v31", 3);
  tool(first + "/v33", 0, false);  // not executable: passed over
  tool(first + "/V32", 0);
  tool(first + "/v32x", 0);
  tool(first + "/v34", 0);  // the running version
  tool(first + "/v35", 0);  // newer than the running one
  tool(second + "/v29", 0);
  writeFile(first + "/v34/bin/Korvan34", "exe", true);
  Obj::NetworkSettings::instance().executablePath = first + "/v34/bin/Korvan34";

  QProcessEnvironment environment;
  environment.insert("KV_ORIGINAL", "env");
  QString log;
  EXPECT_TRUE(UC::cleanOldVersions(&log, {first + "/", second + "/./"}, environment));
  EXPECT_EQ(log, "v30 (exit 0)\nv31 (exit 3)\nv29 (exit 0)\n");
  EXPECT_EQ(listTree(ran), (QStringList{"v29", "v30", "v31"}));
  EXPECT_EQ(readFile(ran + "/v30"), "purge --confirm-command env\n");

  // Nothing ended with 0.
  QDir(first + "/v30").removeRecursively();
  log.clear();
  EXPECT_FALSE(UC::cleanOldVersions(&log, {first}, environment));
  EXPECT_EQ(log, "v31 (exit 3)\n");

  // A tool that does not end is stopped.
  writeFile(first + "/v31/MaintenanceTool", "#!/bin/sh\nexec sleep 30\n", true);
  log.clear();
  QElapsedTimer clock;
  clock.start();
  EXPECT_FALSE(UC::cleanOldVersions(&log, {first}, environment, 300));
  EXPECT_LT(clock.elapsed(), 10000);
  EXPECT_EQ(log, "v31 (stopped after 300 ms)\n");

  // ... and so is what it started and waits for.
  writeFile(first + "/v31/MaintenanceTool",
            QString("#!/bin/sh\nsleep 30 &\necho $! > \"%1/helper\"\nwait\n").arg(ran).toUtf8(), true);
  log.clear();
  EXPECT_FALSE(UC::cleanOldVersions(&log, {first}, environment, 500));
  EXPECT_EQ(log, "v31 (stopped after 500 ms)\n");
  bool isNumber = false;
  const qint64 helper = readFile(ran + "/helper").trimmed().toLongLong(&isNumber);
  ASSERT_TRUE(isNumber && helper > 0);
  // Gone, or a zombie whose parent has yet to collect it.
  const auto alive = [&] {
    QFile stat(QString("/proc/%1/stat").arg(helper));
    if (!stat.open(QIODevice::ReadOnly)) return false;
    const QByteArray text = stat.readAll();
    return !text.mid(text.lastIndexOf(')') + 2, 1).startsWith('Z');
  };
  EXPECT_TRUE(waitFor([&] { return !alive(); }, 60000)) << "the tool's helper still runs";
  if (alive()) ::kill(pid_t(helper), SIGKILL);

  // Outside a version folder, the running version is this build's.
  Obj::NetworkSettings::instance().executablePath = home + "/app/Korvan34";
  log.clear();
  UC::cleanOldVersions(&log, {second}, environment);
  EXPECT_EQ(log, "v29 (exit 0)\n");

  // A root that is a link to another root is that root: each of its tools runs once.
  tool(first + "/v31", 3);
  const QString link = home + "/roots/link";
  ASSERT_TRUE(QFile::link(first, link));
  log.clear();
  EXPECT_FALSE(UC::cleanOldVersions(&log, {first, link}, environment));
  EXPECT_EQ(log, "v31 (exit 3)\n");
}

// Version folders join the numbers of a version ("v310" is 3.10, "v40" is 4.0), so the digits
// are not one number: running 3.10, a folder of 4.0 is newer and must stay.
TEST_F(UpdateTest, VersionFoldersAreComparedByTheirNumbers) {
  const QString root = home + "/versions/KORVAN";
  const QString ran = home + "/versions/ran";
  QDir().mkpath(ran);
  struct Case {
    const char* folder;
    bool purged;
  } cases[] = {
      {"v34", true},    // 3.4
      {"v39", true},    // 3.9
      {"v40", false},   // 4.0
      {"v311", false},  // 3.11 or 31.1
      {"v4", false},    // no version of two numbers
      {"v3100", false}, // 3.100 or 310.0
  };
  for (const Case& c : cases)
    writeFile(root + "/" + c.folder + "/MaintenanceTool",
              QString("#!/bin/sh\ntouch \"%1/$(basename \"$(dirname \"$0\")\")\"\n").arg(ran).toUtf8(), true);
  writeFile(root + "/v310/bin/Korvan", "exe", true);
  Obj::NetworkSettings::instance().executablePath = root + "/v310/bin/Korvan";

  QString log;
  UC::cleanOldVersions(&log, {root}, QProcessEnvironment());
  for (const Case& c : cases)
    EXPECT_EQ(QFileInfo::exists(ran + "/" + c.folder), c.purged) << c.folder << "\n" << log.toStdString();
}

// The running installation is never purged, whatever path leads to its folder: an older
// version's name that is a link to it, or a root reached through a link while the running
// build lies in a folder of older digits (an update installed over the version it replaced).
TEST_F(UpdateTest, TheRunningFolderIsKeptWhateverPathLeadsToIt) {
  const QString real = home + "/linked/real";
  const QString ran = home + "/linked/ran";
  QDir().mkpath(ran);
  auto tool = [&](const QString& folder, const QString& mark) {
    writeFile(folder + "/MaintenanceTool", QString("#!/bin/sh\ntouch \"%1/%2\"\n").arg(ran, mark).toUtf8(), true);
  };
  struct Case {
    const char* what;
    const char* running;  // the folder of the running executable, below `real`
    const char* older;    // a folder of an older version, purged
    const char* alias;    // an older version's name, a link to the running folder; or none
    bool throughLink;     // the root is given as a link to `real`
  } cases[] = {
      {"an older name linked to the running folder", "v34", "v32", "v33", false},
      {"a root reached through a link", "v33", "v32", nullptr, true},
  };
  for (const Case& c : cases) {
    QDir(real).removeRecursively();
    QDir(ran).removeRecursively();
    QDir().mkpath(ran);
    tool(real + "/" + c.running, "running");
    tool(real + "/" + c.older, "older");
    writeFile(real + "/" + c.running + "/bin/Korvan", "exe", true);
    if (c.alias) {
      ASSERT_TRUE(QFile::link(c.running, real + "/" + c.alias));
    }
    QString root = real;
    if (c.throughLink) {
      root = home + "/linked/alias";
      QFile::remove(root);
      ASSERT_TRUE(QFile::link(real, root));
    }
    Obj::NetworkSettings::instance().executablePath = real + "/" + c.running + "/bin/Korvan";
    QString log;
    UC::cleanOldVersions(&log, {root}, QProcessEnvironment());
    EXPECT_EQ(listTree(ran), QStringList{"older"}) << c.what << "\n" << log.toStdString();
    EXPECT_EQ(log, QString(c.older) + " (exit 0)\n") << c.what;
  }
}

// The signed checksum list vouches for names only: a release may install only an installer whose
// name carries the version it announces (or no version at all), and no version older than the
// running 3.4.
TEST_F(UpdateTest, OnlyTheAnnouncedNewerVersionIsInstalled) {
  SigningKey key;
  Obj::NetworkSettings::instance().trustedKeys = {key.publicBase64()};
  const QString temp = scratch("update-temp");
  const QByteArray installer = "#!/bin/sh\necho ran > \"$KV_MARKER\"\n";
  QByteArray list;
  for (const char* name : {"Korvan-3.3-SetupUbuntu.run", "KorvanSetupUbuntu.run", "Korvan-3.4-SetupUbuntu.run",
                           "Korvan-3.6-SetupUbuntu.run",
                           "Korvan-x64-3.5-beta-SetupUbuntu.run"}) {
    server.serve("/dl/" + QByteArray(name), installer);
    list += (sha256Hex(installer) + "  " + name + "\n").toUtf8();
  }
  server.serve("/dl/SHA256SUMS", list);
  server.serve("/dl/SHA256SUMS.sig", key.sign(list).toBase64());

  struct Case {
    const char* tag;
    const char* asset;
    bool newer;
    bool asked;  // passed the check and reached the question
  } cases[] = {
      {"v3.5", "Korvan-3.3-SetupUbuntu.run", true, false},  // an older signed installer
      {"v3.3", "Korvan-3.3-SetupUbuntu.run", true, false},  // an older release
      {"v3.5", "KorvanSetupUbuntu.run", true, true},        // a name without a version
      {"v3.5", "Korvan-3.6-SetupUbuntu.run", true, false},  // another version than the release's
      {"", "Korvan-3.3-SetupUbuntu.run", true, false},
      {"v3.4", "Korvan-3.4-SetupUbuntu.run", false, false},  // the running version
      {"v3.4.0", "Korvan-3.4-SetupUbuntu.run", true, true},  // a rebuild of it
      {"v3.5-beta", "Korvan-x64-3.5-beta-SetupUbuntu.run", true, true},
  };
  for (const Case& c : cases) {
    InstallRecord record;
    UpdateInfo info;
    info.tag = c.tag;
    info.releaseName = c.tag;
    info.newer = c.newer;
    info.assetName = c.asset;
    info.assetUrl = server.url("/dl/" + QString::fromLatin1(c.asset));
    info.checksumListUrl = server.url("/dl/SHA256SUMS");
    bool asked = false;
    UC::InstallOptions options = record.options(temp, marker);
    options.confirm = [&](const QString&) {
      asked = true;
      return false;
    };
    server.requests.clear();
    EXPECT_FALSE(UC::installNow(nullptr, info, options)) << c.tag << " " << c.asset;
    EXPECT_EQ(asked, c.asked) << c.tag << " " << c.asset;
    EXPECT_EQ(record.warnings.isEmpty(), c.asked) << c.tag << " " << c.asset;
    EXPECT_TRUE(server.requests.isEmpty()) << c.tag << " " << c.asset;
    EXPECT_EQ(record.quits, 0);
    EXPECT_TRUE(listTree(temp).isEmpty());
  }
  QThread::msleep(300);
  EXPECT_FALSE(QFileInfo::exists(marker));
}
