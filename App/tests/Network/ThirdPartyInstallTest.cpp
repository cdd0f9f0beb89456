#include "LocalHttpServer.h"
#include "NetTestSupport.h"
#include "../RunAloneSupport.h"

#include "Network/ThirdPartyInstall.h"

#include <Application.h>

#include <ZipWriter.h>

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <random>
#include <QThread>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using namespace NetTest;
namespace TPI = Obj::ThirdPartyInstall;

namespace {

class InstallTest : public ::testing::Test {
protected:
  InstallTest() {
    work = scratch("install-work");
    root = scratch("install-root");
    options.onProgress = [](int, qint64, qint64) {};
    options.confirm = [this](const QString& question) {
      questions << question;
      return agree;
    };
    options.environment.insert("KV_ORIGINAL", "from-the-start");
    options.environment.insert("KV_MARKER", work + "/installer-ran");
  }

  // Serves `bytes` as /files/<name>; the source pins their digest.
  TPI::Source serve(const QString& name, const QByteArray& bytes) {
    server.serve("/files/" + name.toUtf8(), bytes);
    TPI::Source source;
    source.linuxUrl = server.url("/files/" + name);
    source.linuxSha256 = sha256Hex(bytes);
    return source;
  }

  // A gzip-compressed tar made by tar from the contents of `folder` (below `work`).
  QByteArray tarGz(const QStringList& arguments) {
    const QString archive = work + "/made.tar.gz";
    QFile::remove(archive);
    EXPECT_TRUE(tar(work, QStringList{"-czf", archive} + arguments));
    return readFile(archive);
  }

  TPI::Outcome install(const TPI::Source& source, const QString& name = "Elmer FEM",
                       const QList<QString>& exeNames = {"bin/ElmerSolver", "ElmerSolver"}) {
    logged.clear();
    return TPI::installOne(nullptr, name, source, root, exeNames, "https://www.example.org/elmer",
                           [this](const QString& line) { logged << line; }, options);
  }

  bool requestedFiles() const {
    for (const Request& r : server.requests) {
      if (r.target.startsWith("/files/")) return true;
    }
    return false;
  }

  WithApplication app;
  SettingsGuard guard;
  LocalHttpServer server;
  QString work, root;
  TPI::Options options;
  QStringList questions, logged;
  bool agree = true;
};

// Waits for a file another process writes: as long as a machine busy with other work may
// take, since only a file that never comes uses the whole time.
bool waitForFile(const QString& path, int ms) {
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < ms) {
    if (QFileInfo::exists(path) && QFileInfo(path).size() > 0) return true;
    QThread::msleep(20);
  }
  return false;
}

}  // namespace

TEST(InstallRules, CommonTopFolderAndPackageFolderName) {
  struct Case {
    QStringList paths;
    const char* top;
  } cases[] = {
      {{"pkg/", "pkg/bin/x", "pkg/lib/y"}, "pkg/"},
      {{"pkg/bin/x", "pkg/lib/y"}, "pkg/"},
      {{"./pkg/x", "./README"}, "./"},
      {{"pkg/bin/x", "README"}, ""},        // a stray top-level file
      {{"pkg/bin/x", "pkgs/y"}, ""},        // a prefix is not a folder
      {{"Pkg/x", "pkg/y"}, ""},             // case-sensitive
      {{"/abs/x", "/abs/y"}, ""},
      {{"pkg/x", ""}, ""},
      {{}, ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(TPI::commonTopFolder(c.paths), QString::fromLatin1(c.top)) << c.paths.join(",").toStdString();

  EXPECT_EQ(TPI::packageFolderName("Elmer FEM"), "elmerfem");
  EXPECT_EQ(TPI::packageFolderName("elmer-fem!"), "elmerfem");
  EXPECT_EQ(TPI::packageFolderName("ParaView 5.11"), "paraview511");
}

TEST_F(InstallTest, NoDownloadForThisPlatform) {
  const TPI::Outcome outcome = install(TPI::Source{});
  EXPECT_FALSE(outcome.downloaded);
  EXPECT_EQ(outcome.message, "Elmer FEM has no automatic download on this platform. The Website button opens the "
                             "official page (https://www.example.org/elmer).");
  EXPECT_TRUE(listTree(root).isEmpty());
  EXPECT_TRUE(server.requests.isEmpty());
}

TEST_F(InstallTest, ATarArchiveIsUnpackedWithoutItsTopFolderAndTheProgramFound) {
  writeFile(work + "/ElmerFEM-9.0/bin/ElmerSolver", "#!/bin/sh\n", true);
  writeFile(work + "/ElmerFEM-9.0/lib/libelmer.so.9", "lib");
  QFile::link("libelmer.so.9", work + "/ElmerFEM-9.0/lib/libelmer.so");
  QFile::link("../lib/libelmer.so.9", work + "/ElmerFEM-9.0/bin/libcopy");
  writeFile(work + "/ElmerFEM-9.0/share/doc.txt", "doc");
  TPI::Source source = serve("elmer-9.0.tar.gz", tarGz({"ElmerFEM-9.0"}));
  source.repository = "own/elmer";
  source.linuxAsset = "*.tar.gz";  // a fixed address wins: the release service is not asked

  const TPI::Outcome outcome = install(source);
  const QString package = root + "/elmerfem";
  EXPECT_TRUE(outcome.downloaded);
  EXPECT_EQ(outcome.executable, package + "/bin/ElmerSolver");
  EXPECT_EQ(outcome.folder, package);
  EXPECT_TRUE(outcome.message.isEmpty()) << outcome.message.toStdString();
  EXPECT_EQ(listTree(package), (QStringList{"bin", "bin/ElmerSolver", "bin/libcopy", "lib", "lib/libelmer.so",
                                            "lib/libelmer.so.9", "share", "share/doc.txt"}));
  EXPECT_TRUE(QFileInfo(package + "/bin/ElmerSolver").isExecutable());
  EXPECT_EQ(logged, (QStringList{"Elmer FEM: downloading elmer-9.0.tar.gz ...", "Elmer FEM: download finished",
                                 "Elmer FEM: program found at " + package + "/bin/ElmerSolver"}));
  for (const Request& r : server.requests) EXPECT_FALSE(r.target.startsWith("/repos/"));
  EXPECT_EQ(server.requests.value(0).headers.value("user-agent"), "Korvan-ThirdParty-Installer");

  // Reinstalling over it merges into the same folder.
  writeFile(work + "/ElmerFEM-9.0/share/new.txt", "new");
  const TPI::Outcome again = install(serve("elmer-9.0.tar.gz", tarGz({"ElmerFEM-9.0"})));
  EXPECT_EQ(again.executable, package + "/bin/ElmerSolver");
  EXPECT_TRUE(QFileInfo::exists(package + "/share/new.txt"));
  EXPECT_FALSE(QFileInfo::exists(package + "/elmer-9.0.tar.gz"));
}

// An install folder given relative to the current folder, whose name holds a colon: tar takes
// such an archive name for one on another host, reached through a remote shell (and failed to
// find the host "tools"); the archive is unpacked from the local file.
TEST_F(InstallTest, AnArchiveInAFolderNamedWithAColonIsUnpackedFromTheLocalFile) {
  writeFile(work + "/ElmerFEM-9.0/bin/ElmerSolver", "#!/bin/sh\n", true);
  const TPI::Source source = serve("elmer-9.0.tar.gz", tarGz({"ElmerFEM-9.0"}));
  const QString before = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(work));
  logged.clear();
  const TPI::Outcome outcome =
      TPI::installOne(nullptr, "Elmer FEM", source, "tools:2024", {"bin/ElmerSolver"}, "https://www.example.org/elmer",
                      [this](const QString& line) { logged << line; }, options);
  QDir::setCurrent(before);
  EXPECT_TRUE(outcome.message.isEmpty()) << outcome.message.toStdString() << logged.join("\n").toStdString();
  EXPECT_TRUE(QFileInfo(work + "/tools:2024/elmerfem/bin/ElmerSolver").isExecutable()) << logged.join("\n").toStdString();
}

TEST_F(InstallTest, TarTopFolderStaysWithAStrayFileAndTheSearchFollowsTheNames) {
  writeFile(work + "/tool/bin/runner", "x", true);
  writeFile(work + "/README", "read me");
  const TPI::Source source = serve("tool.tgz", tarGz({"tool", "README"}));

  TPI::Outcome outcome = install(source, "Tool", {"bin/runner"});
  EXPECT_EQ(outcome.executable, root + "/tool/tool/bin/runner");
  EXPECT_EQ(outcome.folder, root + "/tool/tool");

  outcome = install(serve("tool.tgz", tarGz({"tool", "README"})), "Tool", {"other/runner"});
  EXPECT_EQ(outcome.executable, root + "/tool/tool/bin/runner");  // by its file name
  EXPECT_EQ(outcome.folder, root + "/tool/tool/bin");

  outcome = install(serve("tool.tgz", tarGz({"tool", "README"})), "Tool", {});
  EXPECT_TRUE(outcome.downloaded);
  EXPECT_TRUE(outcome.executable.isEmpty());
  EXPECT_TRUE(outcome.message.isEmpty());
  EXPECT_EQ(outcome.folder, root + "/tool");

  outcome = install(serve("tool.tgz", tarGz({"tool", "README"})), "Tool", {"absent"});
  EXPECT_TRUE(outcome.executable.isEmpty());
  EXPECT_EQ(outcome.message, "Tool: the files are in " + root +
                                 "/tool, but KORVAN could not name the executable; set it in Preferences > "
                                 "Third-party.");
}

TEST_F(InstallTest, HostileTarArchivesAreRefusedAndNothingLeavesThePackage) {
  writeFile(work + "/victim.txt", "outside");
  QDir().mkpath(work + "/deep/er");
  writeFile(work + "/pkg/bin/ElmerSolver", "x", true);

  struct Case {
    const char* what;
    std::function<QByteArray()> make;
    const char* text;
  } cases[] = {
      {"a member climbing out",
       [&] {
         const QString archive = work + "/made.tar.gz";
         EXPECT_TRUE(tar(work + "/deep/er", {"-czPf", archive, "../../victim.txt"}));
         return readFile(archive);
       },
       "the member ../../victim.txt would unpack outside its folder"},
      {"an absolute member",
       [&] { return tarGz({"-P", work + "/victim.txt"}); },
       "would unpack outside its folder"},
      {"a relative link leading out",
       [&] {
         QFile::link("../../../../victim.txt", work + "/pkg/bin/evil");
         return tarGz({"pkg"});
       },
       "the member bin/evil is a link that leads outside the package"},
      {"an absolute link",
       [&] {
         QFile::link(work + "/victim.txt", work + "/pkg/bin/evil");
         return tarGz({"pkg"});
       },
       "the member bin/evil is a link that leads outside the package"},
      {"a link leading out through another link",
       [&] {
         QDir().mkpath(work + "/pkg/e");
         QDir().mkpath(work + "/pkg/d");
         QFile::link("../e", work + "/pkg/d/sub");
         QFile::link("sub/../../victim.txt", work + "/pkg/d/a");  // inside when read as text only
         return tarGz({"pkg"});
       },
       "the member d/a is a link that leads outside the package"},
      {"a named pipe",
       [&] {
         EXPECT_EQ(::mkfifo(QFile::encodeName(work + "/pkg/bin/pipe").constData(), 0600), 0);
         return tarGz({"pkg"});
       },
       "the member bin/pipe is no regular file, folder or link"},
  };
  for (const Case& c : cases) {
    QDir(work + "/pkg").removeRecursively();
    writeFile(work + "/pkg/bin/ElmerSolver", "x", true);
    QDir(root).removeRecursively();
    const TPI::Outcome outcome = install(serve("elmer.tar.gz", c.make()));
    EXPECT_TRUE(outcome.downloaded) << c.what;
    EXPECT_TRUE(outcome.executable.isEmpty()) << c.what;
    EXPECT_TRUE(outcome.message.startsWith("Elmer FEM: the archive was refused (") &&
                outcome.message.contains(QString::fromLatin1(c.text)))
        << c.what << ": " << outcome.message.toStdString();
    EXPECT_EQ(listTree(root), QStringList{"elmerfem"}) << c.what;  // nothing unpacked, no staging left
    EXPECT_EQ(readFile(work + "/victim.txt"), "outside") << c.what;
  }
  EXPECT_EQ(listTree(work + "/deep"), QStringList{"er"});
}

// Hard links between the archive's own files (toolchains ship them) are let in and keep their
// contents, with the top folder taken off both names.
TEST_F(InstallTest, HardLinksWithinTheArchiveAreKept) {
  writeFile(work + "/pkg/bin/ElmerSolver", "solver", true);
  QDir().mkpath(work + "/pkg/lib");
  ASSERT_EQ(::link(QFile::encodeName(work + "/pkg/bin/ElmerSolver").constData(),
                   QFile::encodeName(work + "/pkg/lib/ElmerSolver.copy").constData()),
            0);
  const TPI::Outcome outcome = install(serve("elmer.tar.gz", tarGz({"pkg"})));
  const QString package = root + "/elmerfem";
  EXPECT_TRUE(outcome.message.isEmpty()) << outcome.message.toStdString();
  EXPECT_EQ(outcome.executable, package + "/bin/ElmerSolver");
  EXPECT_EQ(listTree(package), (QStringList{"bin", "bin/ElmerSolver", "lib", "lib/ElmerSolver.copy"}));
  EXPECT_EQ(readFile(package + "/lib/ElmerSolver.copy"), "solver");
}

// A reinstall puts each member in place of what the earlier install left under its name, a
// folder for a link, a link for a folder, a folder for a file, and never writes through a link.
TEST_F(InstallTest, AReinstallReplacesWhatStandsInItsWayButNotThroughALink) {
  writeFile(work + "/pkg/bin/ElmerSolver", "x", true);
  writeFile(work + "/pkg/doc/guide.txt", "guide");
  QFile::link("doc", work + "/pkg/share");     // becomes a folder
  writeFile(work + "/pkg/lib/libelmer.so", "lib");  // the folder becomes a link
  writeFile(work + "/pkg/examples", "a file");      // becomes a folder
  ASSERT_TRUE(install(serve("elmer.tar.gz", tarGz({"pkg"}))).message.isEmpty());
  const QString package = root + "/elmerfem";
  ASSERT_TRUE(QFileInfo(package + "/share").isSymLink());

  QFile::remove(work + "/pkg/share");
  writeFile(work + "/pkg/share/new.txt", "new");
  QDir(work + "/pkg/lib").removeRecursively();
  QFile::link("doc", work + "/pkg/lib");
  QFile::remove(work + "/pkg/examples");
  writeFile(work + "/pkg/examples/one.sif", "one");
  const TPI::Outcome outcome = install(serve("elmer.tar.gz", tarGz({"pkg"})));
  EXPECT_TRUE(outcome.message.isEmpty()) << outcome.message.toStdString();
  EXPECT_EQ(listTree(package), (QStringList{"bin", "bin/ElmerSolver", "doc", "doc/guide.txt", "examples",
                                            "examples/one.sif", "lib", "share", "share/new.txt"}));
  EXPECT_FALSE(QFileInfo(package + "/share").isSymLink());
  EXPECT_TRUE(QFileInfo(package + "/lib").isSymLink());
  EXPECT_EQ(readFile(package + "/share/new.txt"), "new");
  EXPECT_EQ(readFile(package + "/examples/one.sif"), "one");
}

// A link is checked against the unpacked archive alone, but it lands in the package folder
// beside what an earlier install left there: a path through a folder the archive lacks must not
// be read as text, since that folder may stand in the package folder and lead the link out.
TEST_F(InstallTest, ALinkThroughAFolderTheArchiveLacksIsRefused) {
  writeFile(work + "/pkg/bin/ElmerSolver", "x", true);
  writeFile(work + "/pkg/share/doc.txt", "doc");
  ASSERT_TRUE(install(serve("elmer.tar.gz", tarGz({"pkg"}))).message.isEmpty());
  const QString package = root + "/elmerfem";
  ASSERT_TRUE(QFileInfo(package + "/share").isDir());

  QDir(work + "/pkg/share").removeRecursively();
  QFile::link(".", work + "/pkg/here");
  QFile::link("share/../here/..", work + "/pkg/out");  // in the package folder: the install root
  const TPI::Outcome outcome = install(serve("elmer.tar.gz", tarGz({"pkg"})));
  EXPECT_EQ(outcome.message,
            "Elmer FEM: the archive was refused (the member out is a link that leads outside the package).");
  EXPECT_TRUE(outcome.executable.isEmpty());
  EXPECT_FALSE(QFileInfo(package + "/out").isSymLink());
  EXPECT_FALSE(QFileInfo(package + "/here").isSymLink());

  // A link through a folder the archive lacks that climbs no further stays allowed.
  QFile::remove(work + "/pkg/out");
  QFile::link("share/doc.txt", work + "/pkg/out");
  EXPECT_TRUE(install(serve("elmer.tar.gz", tarGz({"pkg"}))).message.isEmpty());
  EXPECT_EQ(readFile(package + "/out"), "doc");
}

// Damaged copies of a small package (its tar headers and contents changed at random places, or
// cut short, then compressed again, so that tar reads them) are each unpacked or refused: the
// install comes back, leaves no staging folder, writes nothing outside the package folder, and
// no link it leaves there leads out of it.
TEST_F(InstallTest, DamagedTarPackagesAreUnpackedInsideOrRefused) {
  Obj::NetworkSettings::instance().tarTimeoutMs = 10000;
  writeFile(work + "/victim.txt", "outside");
  writeFile(work + "/pkg/bin/ElmerSolver", "x", true);
  writeFile(work + "/pkg/share/doc.txt", "doc");
  QFile::link("ElmerSolver", work + "/pkg/bin/run");
  QFile::link("../share/doc.txt", work + "/pkg/bin/doc");
  const QString plain = work + "/plain.tar";
  ASSERT_TRUE(tar(work, {"-cf", plain, "pkg"}));
  const QByteArray original = readFile(plain);
  ASSERT_GT(original.size(), 2048);
  const QString outside = QFileInfo(root).canonicalFilePath();
  std::mt19937 random(20270103);
  int unpacked = 0;
  for (int copy = 0; copy < 200; ++copy) {
    QByteArray bytes = original;
    if (copy % 10 == 9) {
      bytes.truncate(int(random() % unsigned(bytes.size())));
    } else {
      // Most changes fall into the headers (names, link targets, types, sizes, checksums).
      const int changes = 1 + int(random() % 8);
      for (int k = 0; k < changes; ++k) {
        const int at = int(random() % unsigned(random() % 2 ? 2048 : bytes.size()));
        bytes[at] = char(random() % 256);
      }
    }
    writeFile(plain, bytes);
    QProcess gzip;
    gzip.setStandardInputFile(plain);
    gzip.start(QStringLiteral("gzip"), {"-c", "-n"});
    ASSERT_TRUE(gzip.waitForFinished(30000));
    const QByteArray packed = gzip.readAllStandardOutput();
    QDir(root).removeRecursively();
    const TPI::Outcome outcome = install(serve("elmer.tar.gz", packed));
    SCOPED_TRACE(copy);
    if (outcome.message.isEmpty()) ++unpacked;
    EXPECT_EQ(readFile(work + "/victim.txt"), "outside");
    const QString package = root + "/elmerfem";
    const QString inside = QFileInfo(package).canonicalFilePath();
    for (const QString& entry : listTree(root)) {
      EXPECT_TRUE(entry == "elmerfem" || entry.startsWith("elmerfem/")) << entry.toStdString();
      EXPECT_FALSE(entry.contains("/.unpack-")) << entry.toStdString();
      const QFileInfo info(root + "/" + entry);
      if (!info.isSymLink()) continue;
      const QString target = info.canonicalFilePath();  // empty for a link leading nowhere
      EXPECT_TRUE(target.isEmpty() || target == inside || target.startsWith(inside + "/"))
          << entry.toStdString() << " -> " << target.toStdString() << " (install root " << outside.toStdString()
          << ")";
    }
  }
  EXPECT_GT(unpacked, 0);  // the damage leaves some copies whole enough to unpack
}

TEST_F(InstallTest, TarFailuresAndTimeOutsEndTheInstall) {
  TPI::Outcome outcome = install(serve("broken.tar.gz", "this is no gzip data"));
  EXPECT_TRUE(outcome.downloaded);
  EXPECT_EQ(outcome.message, "Elmer FEM: unpacking the archive failed.");
  EXPECT_TRUE(listTree(root + "/elmerfem").isEmpty());

  // An archive that takes tar longer than allowed: 64 MiB of zeros.
  {
    QFile big(work + "/big/zeros");
    QDir().mkpath(work + "/big");
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    ASSERT_TRUE(big.resize(64LL * 1024 * 1024));
  }
  const QByteArray archive = tarGz({"big"});
  Obj::NetworkSettings::instance().tarTimeoutMs = 20;
  outcome = install(serve("big.tar.gz", archive));
  EXPECT_EQ(outcome.message, "Elmer FEM: unpacking the archive failed.");
  ASSERT_FALSE(logged.isEmpty());
  EXPECT_TRUE(logged.last().contains("did not finish")) << logged.last().toStdString();
  EXPECT_TRUE(listTree(root + "/elmerfem").isEmpty());
}

TEST_F(InstallTest, UnverifiedDownloadsAreRefusedAndDeleted) {
  writeFile(work + "/pkg/bin/ElmerSolver", "x", true);
  TPI::Source source = serve("elmer.tar.gz", tarGz({"pkg"}));
  source.linuxSha256 = QString(64, QLatin1Char('0'));
  TPI::Outcome outcome = install(source);
  EXPECT_FALSE(outcome.downloaded);
  EXPECT_EQ(outcome.message,
            "Elmer FEM: the download failed (the SHA-256 checksum of elmer.tar.gz does not match the pinned one).");
  EXPECT_TRUE(listTree(root + "/elmerfem").isEmpty());

  // Nothing to check against: refused before anything is fetched.
  source.linuxSha256.clear();
  server.requests.clear();
  outcome = install(source);
  EXPECT_FALSE(outcome.downloaded);
  EXPECT_EQ(outcome.message, "Elmer FEM: the download failed (no checksum or signature is published for "
                             "elmer.tar.gz, so it is not used).");
  EXPECT_FALSE(requestedFiles());
}

TEST_F(InstallTest, DownloadNamesMustBePlain) {
  for (const char* path : {"/files/-x.tar.gz", "/files/a%5Cb.tgz", "/files/%2E%2E", "/files/", "/files/a..b.zip"}) {
    TPI::Source source;
    // The address is quoted without its password.
    source.linuxUrl = server.url(QString::fromLatin1(path)).replace("http://", "http://user:s3cret@");
    source.linuxSha256 = QString(64, QLatin1Char('0'));
    const TPI::Outcome outcome = install(source);
    EXPECT_FALSE(outcome.downloaded) << path;
    EXPECT_TRUE(outcome.message.contains("names no plain file")) << path << ": " << outcome.message.toStdString();
    EXPECT_TRUE(outcome.message.contains("127.0.0.1")) << path << ": " << outcome.message.toStdString();
    EXPECT_FALSE(outcome.message.contains("s3cret")) << path << ": " << outcome.message.toStdString();
  }
  EXPECT_TRUE(server.requests.isEmpty());
  EXPECT_TRUE(listTree(root).isEmpty());
}

TEST_F(InstallTest, AnInstallerStartsOnlyWhenNamedAndAgreed) {
  const QByteArray script = "#!/bin/sh\nprintf '%s' \"$KV_ORIGINAL\" > \"$KV_MARKER\"\n";
  const QString marker = work + "/installer-ran";
  const QString saved = root + "/elmerfem/setup.run";

  // Not named as an installer: kept, never started, nobody asked.
  TPI::Outcome outcome = install(serve("setup.run", script));
  EXPECT_TRUE(outcome.downloaded);
  EXPECT_EQ(outcome.folder, saved);
  EXPECT_TRUE(outcome.message.contains("it was not started") || outcome.message.contains("so it was not started"))
      << outcome.message.toStdString();
  EXPECT_TRUE(questions.isEmpty());

  // Named, but the user declines.
  TPI::Source source = serve("setup.run", script);
  source.linuxInstaller = true;
  agree = false;
  outcome = install(source);
  EXPECT_EQ(outcome.message, "Elmer FEM: the official installer was saved to\n" + saved +
                                 "\nRun it to finish the installation.");
  EXPECT_EQ(questions.size(), 1);
  QThread::msleep(300);
  EXPECT_FALSE(QFileInfo::exists(marker));

  // Named and agreed: started with the environment handed in.
  agree = true;
  outcome = install(source);
  EXPECT_EQ(outcome.message, "Elmer FEM: the official installer was saved to\n" + saved +
                                 "\nand started; when it finishes, press Check to record where it installed.");
  EXPECT_TRUE(logged.contains("Elmer FEM: starting the official installer ..."));
  ASSERT_TRUE(waitForFile(marker, 60000));
  EXPECT_EQ(readFile(marker), "from-the-start");

  // Named and agreed, but no program the system can start: kept, and not said to be started.
  source = serve("setup.run", "plain text, neither a script nor a program\n");
  source.linuxInstaller = true;
  outcome = install(source);
  EXPECT_TRUE(outcome.downloaded);
  EXPECT_EQ(outcome.message, "Elmer FEM: the official installer was saved to\n" + saved +
                                 "\nRun it to finish the installation.");
  EXPECT_FALSE(logged.contains("Elmer FEM: starting the official installer ..."));
  EXPECT_EQ(readFile(saved), "plain text, neither a script nor a program\n");
}

TEST_F(InstallTest, AStartedInstallerGetsTheEnvironmentTheProcessStartedWith) {
  // The start-up's snapshot of the environment is taken once per process: alone, so that it
  // is this test's and later tests of the process take their own.
  if (testalone::ranAloneInChild()) return;
  // The start-up points the library search path at the installation; children must not see it.
  const char* const changed[] = {"LD_LIBRARY_PATH", "QT_PLUGIN_PATH", "QT_QPA_PLATFORM_PLUGIN_PATH"};
  QList<QPair<bool, QByteArray>> saved;
  for (const char* name : changed) saved.append({qEnvironmentVariableIsSet(name), qgetenv(name)});
  Obj::Application::initAppEnvirnment();
  const QString original = Obj::Application::get_original_environment().value("LD_LIBRARY_PATH", "unset");
  const QByteArray current = qgetenv("LD_LIBRARY_PATH");
  for (int i = 0; i < saved.size(); ++i) {
    if (saved[i].first)
      qputenv(changed[i], saved[i].second);
    else
      qunsetenv(changed[i]);
  }
  ASSERT_NE(original.toUtf8(), current);

  TPI::Options defaults;
  defaults.onProgress = [](int, qint64, qint64) {};
  defaults.confirm = [](const QString&) { return true; };
  TPI::Source source = serve("setup.run", "#!/bin/sh\nprintf 'env:%s' \"${LD_LIBRARY_PATH-unset}\" > \"$0.ran\"\n");
  source.linuxInstaller = true;
  const TPI::Outcome outcome = TPI::installOne(nullptr, "Setup", source, root, {}, "", {}, defaults);
  ASSERT_TRUE(outcome.message.contains("and started")) << outcome.message.toStdString();
  ASSERT_TRUE(waitForFile(root + "/setup/setup.run.ran", 60000));
  EXPECT_EQ(QString::fromUtf8(readFile(root + "/setup/setup.run.ran")), "env:" + original);
}

// A ZIP member whose folder is a link that an earlier install left in the package folder is
// not written through it: the unpacking stops and says why, and the link's target keeps what
// it holds.
TEST_F(InstallTest, AZipMemberIsNeverWrittenThroughALinkInThePackageFolder) {
  const QString package = root + "/tool";
  writeFile(work + "/outside/keep.txt", "kept");
  QDir().mkpath(package);
  ASSERT_TRUE(QFile::link(work + "/outside", package + "/doc"));
  const QString path = work + "/made.zip";
  {
    Viraz::ZipWriter zip;
    ASSERT_TRUE(zip.open(path));
    ASSERT_TRUE(zip.addData("Tool-1.0/bin/tool", "tool", QDateTime::currentDateTime(), 6));
    ASSERT_TRUE(zip.addData("Tool-1.0/doc/keep.txt", "replaced", QDateTime::currentDateTime(), 6));
    ASSERT_TRUE(zip.finish());
  }
  const TPI::Outcome outcome = install(serve("tool.zip", readFile(path)), "Tool", {"bin/tool"});
  EXPECT_TRUE(outcome.executable.isEmpty());
  EXPECT_TRUE(outcome.message.startsWith("Tool: unpacking failed (") &&
              outcome.message.contains("symbolic link"))
      << outcome.message.toStdString();
  EXPECT_EQ(readFile(work + "/outside/keep.txt"), "kept");
  EXPECT_EQ(listTree(work + "/outside"), QStringList{"keep.txt"});
  EXPECT_FALSE(QFileInfo::exists(package + "/tool.zip"));
}

// A download named .zip that is none is reported and kept, so that the user can look at it.
TEST_F(InstallTest, AZipDownloadThatIsNoZipIsReportedAndKept) {
  const QByteArray bytes = "<html>no archive here</html>";
  const TPI::Outcome outcome = install(serve("tool.zip", bytes), "Tool", {"bin/tool"});
  const QString saved = root + "/tool/tool.zip";
  EXPECT_TRUE(outcome.downloaded);
  EXPECT_TRUE(outcome.executable.isEmpty());
  EXPECT_EQ(outcome.message, "Tool: " + saved + " is not a readable zip file.");
  EXPECT_EQ(listTree(root + "/tool"), QStringList{"tool.zip"});
  EXPECT_EQ(readFile(saved), bytes);
}

TEST_F(InstallTest, ZipArchivesAreUnpackedWithoutTheirTopFolder) {
  auto makeZip = [&](bool withTop) {
    const QString path = work + "/made.zip";
    QFile::remove(path);
    Viraz::ZipWriter zip;
    EXPECT_TRUE(zip.open(path));
    const QString top = withTop ? "Tool-1.0/" : "";
    if (withTop) {
      EXPECT_TRUE(zip.addDirectory("Tool-1.0/", QDateTime::currentDateTime()));
    }
    EXPECT_TRUE(zip.addData(top + "bin/tool", QByteArray(100000, 't'), QDateTime::currentDateTime(), 6));
    EXPECT_TRUE(zip.addData(top + "doc/readme", "read me", QDateTime::currentDateTime(), 6));
    EXPECT_TRUE(zip.finish());
    return readFile(path);
  };

  TPI::Outcome outcome = install(serve("tool.zip", makeZip(true)), "Tool", {"bin/tool"});
  EXPECT_EQ(outcome.executable, root + "/tool/bin/tool");
  EXPECT_EQ(outcome.folder, root + "/tool");
  EXPECT_EQ(listTree(root + "/tool"), (QStringList{"bin", "bin/tool", "doc", "doc/readme"}));
  EXPECT_TRUE(logged.contains("Tool: unpacking into " + root + "/tool ..."));
  EXPECT_TRUE(logged.contains("Tool: unpacking finished"));

  // Canceled while unpacking: the archive goes, what was written stays.
  QDir(root).removeRecursively();
  bool downloaded = false;
  const TPI::Options quiet = options;
  options.shouldCancel = [&] { return downloaded; };
  const QByteArray zip = makeZip(false);
  TPI::Source source = serve("tool.zip", zip);
  logged.clear();
  outcome = TPI::installOne(nullptr, "Tool", source, root, {"bin/tool"}, "", [&](const QString& line) {
    if (line.endsWith("download finished")) downloaded = true;
  }, options);
  EXPECT_EQ(outcome.message, "Tool: unpacking was canceled.");
  EXPECT_FALSE(QFileInfo::exists(root + "/tool/tool.zip"));
  options = quiet;

  // A program packed by the zip program on this system can be started once unpacked.
  QDir(root).removeRecursively();
  writeFile(work + "/zipped/Tool-2.0/bin/tool", "#!/bin/sh\n", true);
  writeFile(work + "/zipped/Tool-2.0/doc/readme", "read me");
  QProcess zipper;
  zipper.setWorkingDirectory(work + "/zipped");
  zipper.start("/usr/bin/zip", {"-qr", work + "/zipped.zip", "Tool-2.0"});
  ASSERT_TRUE(zipper.waitForFinished(30000));
  ASSERT_EQ(zipper.exitCode(), 0);
  outcome = install(serve("tool.zip", readFile(work + "/zipped.zip")), "Tool", {"bin/tool"});
  EXPECT_EQ(outcome.executable, root + "/tool/bin/tool") << outcome.message.toStdString();
  EXPECT_TRUE(QFileInfo(outcome.executable).isExecutable());
  EXPECT_FALSE(QFileInfo(root + "/tool/doc/readme").isExecutable());

  // A top folder named in another code page than UTF-8 comes off whole.
  QDir(root).removeRecursively();
  QByteArray foreign = makeZip(true);
  ASSERT_EQ(foreign.count("Tool-1.0/"), 6);  // the folder and two files, local and central
  foreign.replace("Tool-1.0/", "Tool-\x81.0/");
  outcome = install(serve("tool.zip", foreign), "Tool", {"bin/tool"});
  EXPECT_EQ(outcome.executable, root + "/tool/bin/tool") << outcome.message.toStdString();
  EXPECT_EQ(listTree(root + "/tool"), (QStringList{"bin", "bin/tool", "doc", "doc/readme"}));

  // A member named as the download itself (an inner archive) is unpacked and stays; only the
  // downloaded archive goes.
  QDir(root).removeRecursively();
  QFile::remove(work + "/inner.zip");
  Viraz::ZipWriter inner;
  ASSERT_TRUE(inner.open(work + "/inner.zip"));
  EXPECT_TRUE(inner.addData("Tool-1.0/bin/tool", QByteArray(1000, 't'), QDateTime::currentDateTime(), 6));
  EXPECT_TRUE(inner.addData("Tool-1.0/tool.zip", "the inner archive", QDateTime::currentDateTime(), 6));
  EXPECT_TRUE(inner.finish());
  outcome = install(serve("tool.zip", readFile(work + "/inner.zip")), "Tool", {"bin/tool"});
  EXPECT_EQ(outcome.executable, root + "/tool/bin/tool") << outcome.message.toStdString();
  EXPECT_EQ(listTree(root + "/tool"), (QStringList{"bin", "bin/tool", "tool.zip"}));
  EXPECT_EQ(readFile(root + "/tool/tool.zip"), "the inner archive");

  // Not a ZIP archive at all: the file stays for the user to look at.
  outcome = install(serve("fake.zip", "no zip here"), "Tool", {"bin/tool"});
  EXPECT_EQ(outcome.message, "Tool: " + root + "/tool/fake.zip is not a readable zip file.");
  EXPECT_TRUE(QFileInfo::exists(root + "/tool/fake.zip"));
}

TEST_F(InstallTest, TheNewestReleaseIsFoundAndCheckedAgainstASignedList) {
  SigningKey key;
  Obj::NetworkSettings::instance().trustedKeys = {key.publicBase64()};
  Obj::NetworkSettings::instance().releaseApiBase = server.base();
  writeFile(work + "/solver-2.0/bin/solver", "x", true);
  const QByteArray archive = tarGz({"solver-2.0"});
  server.serve("/dl/solver-2.0-linux.tgz", archive);
  server.serve("/repos/own/solver/releases/latest",
               QString(R"({"assets":[{"name":"solver-2.0-win.zip","browser_download_url":"%1"},
                                     {"name":"solver-2.0-linux.tgz","browser_download_url":"%2"}]})")
                   .arg(server.url("/dl/solver-2.0-win.zip"), server.url("/dl/solver-2.0-linux.tgz"))
                   .toUtf8());
  const QByteArray list = (sha256Hex(archive) + "  solver-2.0-linux.tgz\n").toUtf8();
  server.serve("/lists/SHA256SUMS", list);
  server.serve("/lists/SHA256SUMS.sig", key.sign(list));

  TPI::Source source;
  source.repository = "own/solver";
  source.linuxAsset = "solver-*-linux.tgz";
  source.linuxChecksumList = server.url("/lists/SHA256SUMS");
  TPI::Outcome outcome = install(source, "Solver", {"bin/solver"});
  EXPECT_EQ(outcome.executable, root + "/solver/bin/solver") << outcome.message.toStdString();

  // A list signed by another key is not believed.
  SigningKey stranger;
  server.serve("/lists/SHA256SUMS.sig", stranger.sign(list));
  QDir(root).removeRecursively();
  outcome = install(source, "Solver", {"bin/solver"});
  EXPECT_FALSE(outcome.downloaded);
  EXPECT_EQ(outcome.message, "Solver: the download failed (the signature of the checksum list does not verify).");
  EXPECT_TRUE(listTree(root + "/solver").isEmpty());

  // The service names no file.
  source.linuxAsset = "*.dmg";
  outcome = install(source, "Solver", {"bin/solver"});
  EXPECT_EQ(outcome.message, "Solver: GitHub did not give a download (the newest release carries no matching "
                             "file). The Website button opens the official page.");
}

// A download that fails its check leaves the verified file of the same name that an earlier
// install saved in the package folder, and no part of itself.
TEST_F(InstallTest, AFailedDownloadLeavesTheEarlierFileOfItsName) {
  const QByteArray first = "#!/bin/sh\necho first\n";
  const QString saved = root + "/elmerfem/setup.run";
  TPI::Outcome outcome = install(serve("setup.run", first));
  ASSERT_TRUE(outcome.downloaded);
  ASSERT_EQ(readFile(saved), first);

  struct Case {
    const char* why;
    QByteArray served;
    QString sha256;
  } cases[] = {
      {"wrong digest", "#!/bin/sh\necho second\n", QString(64, QLatin1Char('0'))},
      {"short download", QByteArray(), sha256Hex("#!/bin/sh\necho second\n")},
  };
  for (const Case& c : cases) {
    TPI::Source source = serve("setup.run", c.served);
    source.linuxSha256 = c.sha256;
    outcome = install(source);
    EXPECT_FALSE(outcome.downloaded) << c.why;
    EXPECT_EQ(readFile(saved), first) << c.why;
    EXPECT_EQ(listTree(root + "/elmerfem"), QStringList{"setup.run"}) << c.why;
  }
}

// A package folder that cannot be made (a file stands in its place) ends the install before
// anything is fetched, and the file stays.
TEST_F(InstallTest, APackageFolderThatCannotBeMadeEndsTheInstall) {
  writeFile(root + "/elmerfem", "a file of the user");
  const TPI::Outcome outcome = install(serve("elmer.tar.gz", "bytes"));
  EXPECT_FALSE(outcome.downloaded);
  EXPECT_EQ(outcome.message, "Elmer FEM: the download failed (no temporary folder could be made in " + root +
                                 "/elmerfem).");
  EXPECT_FALSE(requestedFiles());
  EXPECT_EQ(listTree(root), QStringList{"elmerfem"});
  EXPECT_EQ(readFile(root + "/elmerfem"), "a file of the user");
}

// A display name without a letter or digit names no package folder: nothing is fetched and the
// install root keeps what it holds.
TEST_F(InstallTest, ANameWithoutLettersOrDigitsIsRefused) {
  writeFile(root + "/setup.run", "kept");
  for (const char* name : {"", "---", "Ēł ✓"}) {
    server.requests.clear();
    const TPI::Outcome outcome = install(serve("setup.run", "#!/bin/sh\n"), QString::fromUtf8(name));
    EXPECT_FALSE(outcome.downloaded) << name;
    EXPECT_FALSE(outcome.message.isEmpty()) << name;
    EXPECT_FALSE(requestedFiles()) << name;
    EXPECT_EQ(listTree(root), QStringList{"setup.run"}) << name;
    EXPECT_EQ(readFile(root + "/setup.run"), "kept") << name;
  }
}
