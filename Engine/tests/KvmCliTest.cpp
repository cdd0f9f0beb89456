// KvmCli as a child process: its command lines with their outputs and exit codes, and its
// local server with Debian's python3 as the peer, strace watching the token and the port file.

#include <csignal>
#include <string>
#include <thread>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QThread>

#include "EngineTestSupport.h"
#include "../../Base/tests/support/PythonPeer.h"

using enginetest::runTool;
using enginetest::ToolResult;

namespace {

const QString kCli = QStringLiteral(KORVAN_KVMCLI);
const QString kPython = QStringLiteral(KORVAN_PYTHON3);
const QString kPeer = QStringLiteral(KORVAN_TEST_DATA "/ipc_peer.py");

std::string countOf(const std::string& text, const std::string& part, int& count) {
  count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return text;
}

int lineCount(const std::string& text) {
  int count = 0;
  countOf(text, "\n", count);
  return count;
}

/// KvmCli serving in the background.
class Server {
 public:
  Server(const std::string& home, const QStringList& extra = {},
         const QProcessEnvironment* environment = nullptr, const QString& program = kCli,
         const QStringList& prefix = {}, const QString& workingDirectory = {}) {
    if (!workingDirectory.isEmpty()) process.setWorkingDirectory(workingDirectory);
    process.setProcessEnvironment(environment ? *environment : enginetest::cliEnvironment(home));
    QStringList arguments = prefix;
    if (!prefix.isEmpty()) arguments << kCli;
    arguments << "--serve" << extra;
    process.start(program, arguments);
    started = process.waitForStarted(10000);
    QElapsedTimer timer;
    timer.start();
    while (started && timer.elapsed() < 30000 && process.state() == QProcess::Running) {
      process.waitForReadyRead(200);
      out += process.readAllStandardOutput().toStdString();
      const std::size_t at = out.find("portfile: ");
      if (at != std::string::npos && out.find('\n', at) != std::string::npos) {
        portFile = out.substr(at + 10, out.find('\n', at) - at - 10);
        break;
      }
    }
  }
  ~Server() {
    if (process.state() != QProcess::NotRunning) {
      process.kill();
      process.waitForFinished(5000);
    }
  }
  /// Waits for the end; the exit code, or -1.
  int finish(int timeoutMs = 20000) {
    if (!process.waitForFinished(timeoutMs)) return -1;
    out += process.readAllStandardOutput().toStdString();
    err += process.readAllStandardError().toStdString();
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
  }
  QJsonObject peer(const char* scenario, int timeoutMs = 90000) {
    const ToolResult result = runTool(kPython, {kPeer, QString::fromStdString(portFile), scenario},
                                      QProcessEnvironment::systemEnvironment(), timeoutMs);
    EXPECT_EQ(result.exitCode, 0) << scenario << ": " << result.err;
    return QJsonDocument::fromJson(QByteArray::fromStdString(result.out)).object();
  }
  std::string token() const {
    const QStringList lines = QString::fromStdString(enginetest::readFile(portFile)).split('\n');
    return lines.size() > 3 ? lines[3].toStdString() : std::string();
  }

  QProcess process;
  bool started = false;
  std::string out, err, portFile;
};

QJsonObject line(const QJsonObject& seen, const char* key) {
  return QJsonDocument::fromJson(seen.value(key).toString().toUtf8()).object();
}

bool isLowerHex(const std::string& text) {
  for (char c : text) {
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return true;
}

}  // namespace

TEST(KvmCliCommandLine, OptionsOutputsAndExitCodes) {
  const std::string home = enginetest::freshFolder("cli-home");
  const QProcessEnvironment environment = enginetest::cliEnvironment(home);
  const std::string version = "KvmCli engine=3.4.10330 (string '3.4', IPC protocol 3)\n";
  struct Case {
    QStringList arguments;
    int exitCode;
    const char* outStart;  // what standard output begins with (null: not checked)
    const char* errHas;    // a part of standard error (null: not checked)
  } cases[] = {
      {{}, 5, "KvmCli -- Korvan batch/engine host\n", nullptr},
      {{"--help"}, 0, "KvmCli -- Korvan batch/engine host\n", nullptr},
      {{"-h", "--bogus"}, 0, "KvmCli -- Korvan", nullptr},
      {{"--bogus", "--help"}, 5, "KvmCli -- Korvan", "KvmCli: unknown option '--bogus'\n"},
      {{"--version"}, 0, version.c_str(), nullptr},
      {{"--version", "--call", "doc.new"}, 0, version.c_str(), nullptr},
      {{"--call", "doc.list", "[1]"}, 5, "KvmCli -- Korvan", "KvmCli: unknown option '[1]'\n"},
      {{"--token"}, 5, "KvmCli -- Korvan", "KvmCli: unknown option '--token'\n"},
      {{"--portfile"}, 5, nullptr, "KvmCli: unknown option '--portfile'\n"},
      {{"--call"}, 5, nullptr, "KvmCli: unknown option '--call'\n"},
      {{"--token", "abc"}, 5, "KvmCli -- Korvan", nullptr},
      {{"--diagnose"}, 0, "{\"engine\":\"3.4\",\"protocol\":3,\"mode\":\"batch\",\"app_initialized\":true",
       nullptr},
      {{"--call", "doc.list"}, 0, "{\"docs\":[]}\n", "KvmCli: Fem pack install failed: "},
      {{"--call", "engine.ping", "--call", "no.such", "--call", "doc.list"}, 5,
       "{\"initialized\":true,\"mode\":\"batch\",\"pong\":true}\n{\"code\":5,\"error\":\"unknown method: no.such\"}\n",
       nullptr},
      {{"--call", "doc.new", "{\"name\":\"Cli\"}", "--call", "doc.list"}, 0,
       "{\"doc\":\"Cli\",\"type\":\"Obj::Project\"}\n{\"docs\":[\"Cli\"]}\n", nullptr},
      // The project just made is the one the next calls work on without "doc".
      {{"--call", "doc.new", "{\"name\":\"Cli\"}", "--call", "obj.add", "{\"type\":\"Obj::ProjectObject\",\"name\":\"X\"}",
        "--call", "doc.close"},
       0,
       "{\"doc\":\"Cli\",\"type\":\"Obj::Project\"}\n"
       "{\"attach\":\"root\",\"name\":\"X\",\"parent\":\"\",\"type\":\"Obj::ProjectObject\"}\n"
       "{\"closed\":\"Cli\"}\n",
       nullptr},
      {{"--call", "doc.list", "--serve"}, 0, "{\"docs\":[]}\n", nullptr},
      {{"--call", "doc.new", "{\"name\":\"Q\"}", "--call", "engine.quit", "{\"doc\":\"Q\"}"}, 5,
       "{\"doc\":\"Q\",\"type\":\"Obj::Project\"}\n"
       "{\"code\":5,\"error\":\"engine.quit: only the local server (KvmCli --serve) stops on it\"}\n",
       nullptr},
      {{"--selftest"}, 2, "{\"engine\":\"3.4\"", "Fem pack install failed"},
  };
  for (const Case& c : cases) {
    const ToolResult result = runTool(kCli, c.arguments, environment);
    const QString shown = c.arguments.join(' ');
    ASSERT_TRUE(result.finished) << shown.toStdString();
    EXPECT_EQ(result.exitCode, c.exitCode) << shown.toStdString() << "\n" << result.out << result.err;
    if (c.outStart) {
      EXPECT_EQ(result.out.substr(0, std::strlen(c.outStart)), c.outStart) << shown.toStdString();
    }
    if (c.errHas) {
      EXPECT_NE(result.err.find(c.errHas), std::string::npos) << shown.toStdString() << result.err;
    }
  }
  // The usage text: ten lines on standard output; the program's messages on standard error.
  const ToolResult usage = runTool(kCli, {"--help"}, environment);
  EXPECT_EQ(lineCount(usage.out), 10);
  EXPECT_EQ(usage.err, "");
  const ToolResult both = runTool(kCli, {"--version", "--diagnose"}, environment);
  EXPECT_EQ(both.exitCode, 0);
  EXPECT_EQ(lineCount(both.out), 2);
  EXPECT_EQ(both.out.substr(0, version.size()), version);
  // "--diagnose" installs no method pack; "--selftest" reports that the pack is missing.
  EXPECT_EQ(runTool(kCli, {"--diagnose"}, environment).err, "");
  const ToolResult selftest = runTool(kCli, {"--selftest"}, environment);
  EXPECT_NE(selftest.out.find("selftest: FAIL (Fem::FemBCInlet NOT registered)\n"), std::string::npos);
}

// A project file holding objects of a type that KvmCli does not know (here the test's own
// class, saved by the engine in this process) opens without them, as the model reads such a
// file: the reply names what was left out, where the client could only learn it by a saving in
// place that writes the file anew without them.
TEST(KvmCliCommandLine, OpenNamesWhatTheFileHoldsAndIsLeftOut) {
  enginetest::ensureEngine();
  enginetest::closeAll();
  const std::string home = enginetest::freshFolder("cli-skipped");
  const std::string file = home + "/with widget.kvdb";
  ASSERT_EQ(enginetest::call("doc.new", "{\"name\":\"Mixed\"}").rc, 0);
  ASSERT_EQ(enginetest::call("obj.add", "{\"doc\":\"Mixed\",\"type\":\"Obj::ProjectObject\",\"name\":\"Plain\"}").rc, 0);
  const enginetest::Call widget =
      enginetest::call("obj.add", "{\"doc\":\"Mixed\",\"type\":\"enginetest::Widget\",\"name\":\"Special\"}");
  ASSERT_EQ(widget.rc, 0);
  const QJsonObject save{{"doc", "Mixed"}, {"path", QString::fromStdString(file)}};
  ASSERT_EQ(enginetest::call("doc.save", QJsonDocument(save).toJson(QJsonDocument::Compact).constData()).rc, 0);
  const QJsonObject listed = enginetest::call("obj.list", "{\"doc\":\"Mixed\"}").reply;
  const int widgetId = listed.value("objects").toArray()[1].toObject().value("id").toInt();
  enginetest::closeAll();

  const QJsonObject open{{"path", QString::fromStdString(file)}};
  const ToolResult result =
      runTool(kCli, {"--call", "doc.open", QJsonDocument(open).toJson(QJsonDocument::Compact), "--call", "obj.list"},
              enginetest::cliEnvironment(home));
  ASSERT_TRUE(result.finished);
  EXPECT_EQ(result.exitCode, 0) << result.out << result.err;
  const QStringList lines = QString::fromStdString(result.out).split('\n');
  ASSERT_GE(lines.size(), 2) << result.out;
  const QJsonObject opened = QJsonDocument::fromJson(lines[0].toUtf8()).object();
  EXPECT_EQ(opened.value("docs").toArray(), QJsonArray({"Mixed"})) << result.out;
  const QJsonArray warnings = opened.value("warnings").toArray();
  ASSERT_EQ(warnings.size(), 1) << result.out;
  const QString warning = warnings[0].toString();
  EXPECT_TRUE(warning.contains("('enginetest::Widget') and is skipped.")) << warning.toStdString();
  EXPECT_TRUE(warning.contains("/Obj" + QString::number(widgetId) + " ")) << warning.toStdString();
  // The object of a known type is there.
  EXPECT_NE(lines[1].indexOf("\"name\":\"Plain\""), -1) << result.out;
  EXPECT_EQ(lines[1].indexOf("Special"), -1) << result.out;
}

// A project file whose only project is of a class that KvmCli does not know (here the test's
// FEM-kind project, saved by the engine in this process) opens nothing: the open fails, naming
// what was left out, and the file does not become the one a save in place writes. A script that
// opens it, makes a project and saves in place ends at the open, and the file keeps every byte,
// where the open was answered {"docs":[]} and the save wrote the new empty project over it.
TEST(KvmCliCommandLine, AFileOfProjectsItCannotOpenIsAFailedOpen) {
  enginetest::ensureEngine();
  enginetest::closeAll();
  const std::string home = enginetest::freshFolder("cli-unknown project");
  const std::string file = home + "/study, é.kvdb";
  ASSERT_EQ(enginetest::call("doc.new", "{\"name\":\"Study\",\"type\":\"enginetest::FemProject\"}").rc, 0);
  ASSERT_EQ(enginetest::call("obj.add", "{\"doc\":\"Study\",\"type\":\"Obj::ProjectObject\",\"name\":\"Work\"}").rc, 0);
  const QJsonObject save{{"doc", "Study"}, {"path", QString::fromStdString(file)}};
  ASSERT_EQ(enginetest::call("doc.save", QJsonDocument(save).toJson(QJsonDocument::Compact).constData()).rc, 0);
  enginetest::closeAll();
  const std::string stored = enginetest::readFile(file);
  ASSERT_FALSE(stored.empty());

  const QJsonObject open{{"path", QString::fromStdString(file)}};
  const ToolResult result =
      runTool(kCli,
              {"--call", "doc.open", QJsonDocument(open).toJson(QJsonDocument::Compact), "--call", "doc.new",
               "{\"name\":\"Scratch\"}", "--call", "doc.save", "{\"doc\":\"Scratch\"}"},
              enginetest::cliEnvironment(home));
  ASSERT_TRUE(result.finished);
  EXPECT_EQ(result.exitCode, 2) << result.out << result.err;
  const QStringList lines = QString::fromStdString(result.out).split('\n', Qt::SkipEmptyParts);
  ASSERT_EQ(lines.size(), 1) << result.out;
  const QJsonObject refused = QJsonDocument::fromJson(lines[0].toUtf8()).object();
  EXPECT_EQ(refused.value("code").toInt(), 2) << result.out;
  const QString message = refused.value("error").toString();
  EXPECT_TRUE(message.startsWith("resume_from_file failed: " + QString::fromStdString(file))) << result.out;
  EXPECT_TRUE(message.contains("('enginetest::FemProject') and is skipped.")) << result.out;
  EXPECT_TRUE(enginetest::readFile(file) == stored) << "the file was written over";

  // In a session with a project of its own and its file, the refused open leaves that file the
  // one a save in place writes: a copy whose project class h5py renames to one nobody knows is
  // opened by the engine of this process.
  if (!PythonPeer::usable(kPython.toStdString(), "h5py")) GTEST_SKIP() << "no python3 with h5py";
  const std::string renamed = home + "/renamed.kvdb";
  std::string why;
  ASSERT_TRUE(enginetest::copyWithProjectClass(file, renamed, "Nowhere::Project", why))
      << "h5py did not rename the class: " << why;
  const std::string copy = enginetest::readFile(renamed);
  const std::string own = home + "/own.kvdb";
  ASSERT_EQ(enginetest::call("doc.new", "{\"name\":\"Mine\"}").rc, 0);
  const QJsonObject saveOwn{{"doc", "Mine"}, {"path", QString::fromStdString(own)}};
  ASSERT_EQ(enginetest::call("doc.save", QJsonDocument(saveOwn).toJson(QJsonDocument::Compact).constData()).rc, 0);
  const QJsonObject openRenamed{{"path", QString::fromStdString(renamed)}};
  const enginetest::Call opened =
      enginetest::call("doc.open", QJsonDocument(openRenamed).toJson(QJsonDocument::Compact).constData());
  EXPECT_EQ(opened.rc, 2) << opened.text;
  EXPECT_TRUE(opened.reply.value("error").toString().contains("('Nowhere::Project') and is skipped.")) << opened.text;
  EXPECT_EQ(enginetest::call("doc.list").reply.value("docs").toArray(), QJsonArray({"Mine"}));
  EXPECT_EQ(enginetest::call("doc.save", "{\"doc\":\"Mine\"}").reply.value("saved").toString().toStdString(), own);
  EXPECT_TRUE(enginetest::readFile(renamed) == copy) << "the file was written over";
  enginetest::closeAll();
}

// The units group of a project file records the unit system its values are in. KvmCli takes it
// from a file it opens and writes it back with the file, in place or under a new name, as every
// host does: a round trip through the client left the four unit attributes empty, and a host
// opening the file again took its values in whatever units it was set to.
TEST(KvmCliCommandLine, AnOpenedFileKeepsItsUnitSystemWhenSaved) {
  if (!PythonPeer::usable(kPython.toStdString(), "h5py")) GTEST_SKIP() << "no python3 with h5py";
  enginetest::ensureEngine();
  enginetest::closeAll();
  const char* setUnits =
      "import h5py, sys\n"
      "with h5py.File(sys.argv[1], 'r+') as f:\n"
      "    for key, value in zip(('systemUnits', 'angleUnits', 'angularVelocityUnits', 'temperatureUnits'), sys.argv[2:]):\n"
      "        f['Units'].attrs[key] = value\n";
  const char* showUnits =
      "import h5py, sys\n"
      "with h5py.File(sys.argv[1], 'r') as f:\n"
      "    a = f['Units'].attrs\n"
      "    print(' '.join(str(a[k]) for k in ('systemUnits', 'angleUnits', 'angularVelocityUnits', 'temperatureUnits')))\n";
  const struct {
    const char* units;
    bool inPlace;
  } cases[] = {
      {"NMMTON Radians RPM Kelvin", true},
      {"NMMTON Radians RPM Kelvin", false},
      {"SI Degrees rad/s Celsius", true},
      {"MMKS Degrees RPM Kelvin", false},
  };
  int row = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.units) + (c.inPlace ? ", saved in place" : ", saved under a new name"));
    const std::string home = enginetest::freshFolder("cli-units " + std::to_string(row++));
    const std::string file = home + "/units, kept.kvdb";
    ASSERT_EQ(enginetest::call("doc.new", "{\"name\":\"Measured\"}").rc, 0);
    const QJsonObject save{{"doc", "Measured"}, {"path", QString::fromStdString(file)}};
    ASSERT_EQ(enginetest::call("doc.save", QJsonDocument(save).toJson(QJsonDocument::Compact).constData()).rc, 0);
    enginetest::closeAll();
    QStringList setting{"-c", setUnits, QString::fromStdString(file)};
    setting += QString::fromLatin1(c.units).split(' ');
    const ToolResult set = runTool(kPython, setting);
    ASSERT_TRUE(set.finished && set.exitCode == 0) << "h5py did not set the units: " << set.err;

    const std::string target = c.inPlace ? file : home + "/units, copied.kvdb";
    const QJsonObject open{{"path", QString::fromStdString(file)}};
    const QJsonObject saveAgain = c.inPlace ? QJsonObject{} : QJsonObject{{"path", QString::fromStdString(target)}};
    const ToolResult result = runTool(kCli,
                                      {"--call", "doc.open", QJsonDocument(open).toJson(QJsonDocument::Compact),
                                       "--call", "doc.save", QJsonDocument(saveAgain).toJson(QJsonDocument::Compact)},
                                      enginetest::cliEnvironment(home));
    ASSERT_TRUE(result.finished);
    ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
    const ToolResult shown = runTool(kPython, {"-c", showUnits, QString::fromStdString(target)});
    ASSERT_TRUE(shown.finished && shown.exitCode == 0) << shown.err;
    EXPECT_EQ(QString::fromStdString(shown.out).trimmed().toStdString(), c.units);
    // HDF5's own dump finds the four attributes of the group, each with its text.
    if (!QFileInfo::exists("/usr/bin/h5dump")) continue;
    const ToolResult dump = runTool("/usr/bin/h5dump", {"-A", "-g", "/Units", QString::fromStdString(target)});
    ASSERT_TRUE(dump.finished && dump.exitCode == 0) << dump.out << dump.err;
    const QStringList texts = QString::fromLatin1(c.units).split(' ');
    const char* keys[] = {"systemUnits", "angleUnits", "angularVelocityUnits", "temperatureUnits"};
    for (int k = 0; k < 4; ++k) {
      const std::size_t at = dump.out.find(std::string("ATTRIBUTE \"") + keys[k] + "\"");
      ASSERT_NE(at, std::string::npos) << keys[k] << "\n" << dump.out;
      const std::string entry = dump.out.substr(at, dump.out.find("ATTRIBUTE", at + 1) - at);
      EXPECT_NE(entry.find("(0): \"" + texts[k].toStdString() + "\""), std::string::npos) << entry;
    }
  }
}

// Standard output on a full disk (/dev/full) or a pipe whose reader has gone: the results never
// reach the caller, so the run is a failure, said on standard error; the calls after the first reply that could not be written
// are not made (here a save that would have written a file). A server whose start lines (its
// port and port file) cannot be written stops at once and takes its port file away: no caller
// would learn where it listens.
TEST(KvmCliCommandLine, RepliesThatCannotBeWrittenFailTheRun) {
  const std::string home = enginetest::freshFolder("cli-full");
  const std::string file = home + "/not saved.kvdb";
  const std::string portFile = home + "/unannounced.port";
  const QJsonObject save{{"path", QString::fromStdString(file)}};
  const struct {
    QStringList arguments;
    int exitCode;
  } cases[] = {
      {{"--call", "doc.new", "{\"name\":\"A\"}", "--call", "doc.save",
        QJsonDocument(save).toJson(QJsonDocument::Compact)},
       6},
      {{"--call", "no.such"}, 5},  // a failed call keeps its own code
      {{"--version"}, 6},
      {{"--diagnose"}, 6},
      {{"--version", "--diagnose"}, 6},
      {{"--serve", "--portfile", QString::fromStdString(portFile)}, 6},
  };
  for (const bool toPipe : {false, true}) {
    const std::string reason = toPipe ? "Broken pipe" : "No space left on device";
    for (const auto& c : cases) {
      const std::string shown = c.arguments.join(' ').toStdString() + (toPipe ? " | (gone)" : " > /dev/full");
      QProcess process;
      // The reason is the C library's text, which follows the locale the program runs in.
      QProcessEnvironment environment = enginetest::cliEnvironment(home);
      environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
      process.setProcessEnvironment(environment);
      int ends[2] = {-1, -1};
      if (toPipe) {
        ASSERT_EQ(::pipe2(ends, O_CLOEXEC), 0);
        ::close(ends[0]);  // no reader: every write to the pipe fails
        const int writeEnd = ends[1];
        process.setStandardOutputFile(QProcess::nullDevice());
        process.setChildProcessModifier([writeEnd] { ::dup2(writeEnd, STDOUT_FILENO); });
      } else {
        process.setStandardOutputFile(QStringLiteral("/dev/full"));
      }
      process.start(kCli, c.arguments);
      const bool started = process.waitForStarted(10000);
      const bool finished = started && process.waitForFinished(60000);
      if (ends[1] >= 0) ::close(ends[1]);
      ASSERT_TRUE(finished) << shown;
      const std::string err = process.readAllStandardError().toStdString();
      EXPECT_EQ(process.exitStatus(), QProcess::NormalExit) << shown;
      EXPECT_EQ(process.exitCode(), c.exitCode) << shown << "\n" << err;
      EXPECT_NE(err.find("KvmCli: cannot write to standard output: " + reason + "\n"), std::string::npos)
          << shown << "\n" << err;
    }
  }
  EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(file)));
  EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(portFile)));
}

// A save that a full disk stops (the program's files limited to no byte, and to half the file an
// earlier save wrote) fails the run with the save's own code and reason on standard output, and
// the file saved before stays byte for byte, with nothing beside it.
TEST(KvmCliCommandLine, ASaveOnAFullDiskFailsTheRunAndKeepsTheSavedFile) {
  const std::string home = enginetest::freshFolder("cli-full-save");
  const std::string folder = home + "/projects";
  ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
  const std::string file = folder + "/kept.kvdb";
  const QJsonObject save{{"path", QString::fromStdString(file)}};
  const auto run = [&](int objects, rlim_t limit, std::string& out) {
    QStringList arguments{"--call", "doc.new", "{\"name\":\"A\"}"};
    for (int i = 0; i < objects; ++i)
      arguments << "--call" << "obj.add" << QStringLiteral("{\"type\":\"Obj::ProjectObject\",\"name\":\"X%1\"}").arg(i);
    arguments << "--call" << "doc.save" << QJsonDocument(save).toJson(QJsonDocument::Compact);
    QProcess process;
    process.setProcessEnvironment(enginetest::cliEnvironment(home));
    if (limit != RLIM_INFINITY)
      process.setChildProcessModifier([limit] {
        std::signal(SIGXFSZ, SIG_IGN);  // a write beyond the limit fails instead of ending the run
        const rlimit small{limit, limit};
        ::setrlimit(RLIMIT_FSIZE, &small);
      });
    process.start(kCli, arguments);
    if (!process.waitForStarted(10000) || !process.waitForFinished(120000)) return -1;
    out = process.readAllStandardOutput().toStdString();
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
  };
  const auto bytes = [](const std::string& path) {
    QFile f(QString::fromStdString(path));
    return f.open(QIODevice::ReadOnly) ? f.readAll().toStdString() : std::string();
  };
  std::string out;
  ASSERT_EQ(run(2, RLIM_INFINITY, out), 0) << out;
  const std::string saved = bytes(file);
  ASSERT_GT(saved.size(), 64u);
  const auto entries = [&] {
    return QDir(QString::fromStdString(folder)).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
  };
  const QStringList savedEntries = entries();  // the file and the project's folder beside it
  for (const rlim_t limit : {rlim_t(0), rlim_t(saved.size() / 2)}) {
    SCOPED_TRACE("files of at most " + std::to_string(limit) + " bytes");
    EXPECT_EQ(run(20, limit, out), 2) << out;
    const std::string reply = out.substr(out.rfind('\n', out.size() - 2) + 1);
    EXPECT_EQ(reply.rfind("{\"code\":2,\"error\":\"save_as_file failed: " + file + ": ", 0), 0u) << out;
    EXPECT_TRUE(bytes(file) == saved) << "the saved project file changed";
    EXPECT_EQ(entries(), savedEntries);
  }
}

TEST(KvmCliServer, ProtocolOverASocketAndQuitRemovesThePortFile) {
  ENGINETEST_NEEDS_PROGRAM(KORVAN_PYTHON3);
  const std::string home = enginetest::freshFolder("serve-home");
  Server server(home, {"--diagnose"});
  ASSERT_FALSE(server.portFile.empty()) << server.out;
  // The default port file, in folders only the user may enter.
  const std::string expected =
      home + "/.korvan/port/korvan-" + std::to_string(server.process.processId()) + ".port";
  EXPECT_EQ(server.portFile, expected);
  struct stat info {};
  ASSERT_EQ(stat(expected.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0600u);
  ASSERT_EQ(stat((home + "/.korvan/port").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0700u);
  const QStringList lines = QString::fromStdString(enginetest::readFile(expected)).split('\n');
  ASSERT_EQ(lines.size(), 5);
  EXPECT_GT(lines[0].toInt(), 0);
  EXPECT_EQ(lines[1].toLongLong(), server.process.processId());
  EXPECT_EQ(lines[2], "3");
  EXPECT_EQ(lines[3].size(), 64);
  EXPECT_TRUE(isLowerHex(lines[3].toStdString()));
  // The token is never shown.
  EXPECT_EQ(server.out.find(lines[3].toStdString()), std::string::npos);
  EXPECT_NE(server.out.find("korvan ipc listening 127.0.0.1:" + lines[0].toStdString() + "\n"), std::string::npos);

  const QJsonObject seen = server.peer("protocol");
  const QJsonArray first = seen.value("first").toArray();
  ASSERT_EQ(first.size(), 4);
  EXPECT_EQ(first[0].toString(), "{\"hello\":{\"ok\":true,\"engine\":\"3.4\",\"protocol\":3}}");
  EXPECT_EQ(first[1].toString(),
            "{\"id\":7,\"ok\":true,\"result\":{\"initialized\":true,\"mode\":\"batch\",\"pong\":true}}");
  EXPECT_EQ(first[2].toString(), "{\"id\":null,\"ok\":true,\"result\":{\"docs\":[]}}");
  EXPECT_EQ(first[3].toString(),
            "{\"id\":\"s\\r\",\"ok\":false,\"error\":\"unknown method: no.such\",\"code\":5}");
  // Members of nested objects are not the request's.
  EXPECT_EQ(seen.value("nested").toString(), "{\"id\":1,\"ok\":true,\"result\":{\"docs\":[]}}");
  for (const char* bad : {"missing_comma", "not_json", "array"}) {
    const QJsonObject reply = line(seen, bad);
    EXPECT_TRUE(reply.value("id").isNull()) << bad;
    EXPECT_EQ(reply.value("ok").toBool(true), false) << bad;
    EXPECT_EQ(reply.value("code").toInt(), 3) << bad;
    EXPECT_TRUE(reply.value("error").toString().startsWith("bad JSON request: ")) << bad;
  }
  // The engine's text arrives as it was, once escaped; the id is echoed as it was.
  const QJsonObject quote = line(seen, "quote");
  EXPECT_EQ(quote.value("error").toString(), "close_project failed: a\"b\nc");
  EXPECT_EQ(quote.value("code").toInt(), 2);
  EXPECT_EQ(QJsonDocument(quote.value("id").toArray()).toJson(QJsonDocument::Compact), "[1,{\"a\":2}]");
  EXPECT_EQ(line(seen, "args_array").value("code").toInt(), 3);
  EXPECT_EQ(line(seen, "ping").value("ok").toBool(), true);
  EXPECT_TRUE(seen.value("still_open").toBool());

  const QJsonObject quit = server.peer("quit");
  EXPECT_EQ(quit.value("bye").toString(), "{\"id\":\"q\",\"ok\":true,\"result\":{\"bye\":true}}");
  EXPECT_EQ(quit.value("after").toString(), "{\"id\":2,\"ok\":true,\"result\":{\"docs\":[]}}");
  EXPECT_TRUE(quit.value("closed").toBool());
  EXPECT_EQ(server.finish(), 0) << server.err;
  EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(expected)));
}

TEST(KvmCliServer, HostilePeers) {
  ENGINETEST_NEEDS_PROGRAM(KORVAN_PYTHON3);
  const std::string home = enginetest::freshFolder("hostile-home");
  Server server(home, {"--portfile", QString::fromStdString(home + "/p/server.port")});
  ASSERT_FALSE(server.portFile.empty()) << server.out;

  const QJsonObject refused = server.peer("refused");
  const QString no = "{\"hello\":{\"ok\":false,\"error\":\"bad token\"}}";
  EXPECT_EQ(refused.value("wrong").toString(), no);
  EXPECT_TRUE(refused.value("wrong_closed").toBool());
  EXPECT_EQ(refused.value("request_first").toString(), no);
  EXPECT_TRUE(refused.value("request_first_closed").toBool());
  EXPECT_EQ(refused.value("prefix").toString(), no);
  EXPECT_EQ(refused.value("no_token").toString(), no);
  EXPECT_EQ(line(refused, "top_level_token").value("hello").toObject().value("ok").toBool(), true);

  const QJsonObject silent = server.peer("slow_and_silent");
  EXPECT_EQ(line(silent, "slow_hello").value("hello").toObject().value("ok").toBool(), true);
  EXPECT_EQ(line(silent, "slow_ping").value("ok").toBool(), true);
  EXPECT_TRUE(silent.value("silent_closed").toBool());
  EXPECT_GT(silent.value("silent_after").toDouble(), 7.0);
  EXPECT_LT(silent.value("silent_after").toDouble(), 15.0);
  EXPECT_EQ(line(silent, "slow_still_served").value("ok").toBool(), true);

  const QJsonObject limit = server.peer("pending_limit");
  EXPECT_EQ(line(limit, "good_hello").value("hello").toObject().value("ok").toBool(), true);
  EXPECT_LT(limit.value("good_after").toDouble(), 5.0);
  EXPECT_EQ(limit.value("closed").toArray(), QJsonArray({true, true, true, false, false, false}));

  const QJsonObject big = server.peer("oversized");
  EXPECT_EQ(line(big, "before_hello").value("code").toInt(), 3);
  EXPECT_TRUE(big.value("before_hello_closed").toBool());
  EXPECT_EQ(line(big, "after_hello").value("code").toInt(), 3);
  EXPECT_TRUE(big.value("after_hello_closed").toBool());

  const QJsonObject two = server.peer("two_clients");
  EXPECT_EQ(two.value("b_wrong").toString(), no);
  // A peer without the token cannot drop the session; one with it replaces it.
  EXPECT_EQ(line(two, "a_after_b_wrong").value("ok").toBool(), true);
  EXPECT_EQ(line(two, "c_hello").value("hello").toObject().value("ok").toBool(), true);
  EXPECT_TRUE(two.value("a_closed").toBool());
  EXPECT_EQ(line(two, "c_ping").value("ok").toBool(), true);

  const QJsonObject cut = server.peer("cut_short");
  EXPECT_EQ(line(cut, "c_hello").value("hello").toObject().value("ok").toBool(), true);
  EXPECT_EQ(cut.value("docs").toArray(), QJsonArray());
  // Refused with the ids as written, beyond a double as much as within.
  EXPECT_TRUE(cut.value("huge_id").toString().startsWith("{\"id\":1e400,\"ok\":false,"))
      << cut.value("huge_id").toString().toStdString();
  EXPECT_TRUE(cut.value("huge_id").toString().endsWith(",\"code\":3}"));
  EXPECT_EQ(line(cut, "huge_arg").value("id").toInt(), 4);
  EXPECT_EQ(line(cut, "huge_arg").value("code").toInt(), 3);
  EXPECT_EQ(line(cut, "ping").value("id").toInt(), 5);

  const QJsonObject stuck = server.peer("never_reads");
  EXPECT_GT(stuck.value("sent").toDouble(), 0.0);
  EXPECT_EQ(stuck.value("c_wrong").toString(), no);
  EXPECT_TRUE(stuck.value("a_closed").toBool());
  EXPECT_EQ(line(stuck, "b_ping").value("ok").toBool(), true);

  server.peer("quit");
  EXPECT_EQ(server.finish(), 0) << server.err;
}

// The server's descriptors run out under it: a peer that waits silently in the last place is
// closed for a client with the token, which is served at once, not once the silent peer's time
// for its hello is out; with no place at all the server waits for one without spinning (a wait's
// worth of CPU at most) and serves its session meanwhile, and the waiting peer is taken in once
// there is room. The limit is lowered by the peer (prlimit) on the child alone.
TEST(KvmCliServer, ServingGoesOnWhenDescriptorsRunOut) {
  ENGINETEST_NEEDS_PROGRAM(KORVAN_PYTHON3);
  const std::string home = enginetest::freshFolder("descriptors-home");
  Server server(home, {"--portfile", QString::fromStdString(home + "/p/server.port")});
  ASSERT_FALSE(server.portFile.empty()) << server.out;
  const QJsonObject seen = server.peer("descriptors_exhausted");
  auto ok = [&seen](const char* key, bool hello) {
    const QJsonObject reply = line(seen, key);
    return (hello ? reply.value("hello").toObject() : reply).value("ok").toBool();
  };
  EXPECT_TRUE(ok("a_hello", true));
  EXPECT_TRUE(ok("b_hello", true)) << seen.value("b_hello").toString().toStdString();
  EXPECT_LT(seen.value("b_after").toDouble(), 5.0);
  EXPECT_TRUE(seen.value("silent_closed").toBool());
  EXPECT_TRUE(seen.value("a_closed").toBool());
  EXPECT_LT(seen.value("ticks_while_full").toDouble(), 0.3 * seen.value("ticks_per_second").toDouble())
      << "the server spun while no descriptor was left";
  EXPECT_TRUE(ok("b_ping_while_full", false));
  EXPECT_TRUE(ok("c_hello", true)) << seen.value("c_hello").toString().toStdString();
  EXPECT_TRUE(ok("c_ping", false));
  server.peer("quit");
  EXPECT_EQ(server.finish(), 0) << server.err;
}

// Each built-in method, with each argument it reads given a value of another JSON type, a number
// beyond what it becomes, a text with a zero character or a lone surrogate, a long text or an
// array nested deeper than a parser takes, and requests that are no UTF-8: every request gets
// one reply, a result object or an error envelope of the protocol, and the server and its engine
// go on serving. The server runs as a child program, so that a crash fails only this test.
TEST(KvmCliServer, HostileArgumentsGetOneWellFormedReplyEach) {
  ENGINETEST_NEEDS_PROGRAM(KORVAN_PYTHON3);
  const std::string home = enginetest::freshFolder("hostile-args-home");
  Server server(home, {"--portfile", QString::fromStdString(home + "/p/server.port")});
  ASSERT_FALSE(server.portFile.empty()) << server.out;
  const QJsonObject seen = server.peer("hostile_args");
  EXPECT_GT(seen.value("count").toInt(), 1700);
  EXPECT_EQ(seen.value("problems").toArray(), QJsonArray())
      << QJsonDocument(seen.value("problems").toArray()).toJson().left(4000).toStdString();
  EXPECT_EQ(line(seen, "ping").value("ok").toBool(), true);
  EXPECT_TRUE(seen.value("docs").toArray().contains(QStringLiteral("Hostile")));
  server.peer("quit");
  EXPECT_EQ(server.finish(), 0) << server.err;
}

TEST(KvmCliServer, TokensAreNewPerStartAndNeverShown) {
  ENGINETEST_NEEDS_PROGRAM(KORVAN_PYTHON3);
  const std::string home = enginetest::freshFolder("token-home");
  std::string tokens[2];
  for (std::string& token : tokens) {
    QProcessEnvironment environment = enginetest::cliEnvironment(home);
    environment.insert("KVMCLI_TOKEN", "");  // empty: generated
    Server server(home, {}, &environment);
    ASSERT_FALSE(server.portFile.empty());
    token = server.token();
    server.peer("quit");
    EXPECT_EQ(server.finish(), 0);
    EXPECT_EQ(token.size(), 64u);
    EXPECT_EQ(server.out.find(token), std::string::npos);
    EXPECT_EQ(server.err.find(token), std::string::npos);
  }
  EXPECT_NE(tokens[0], tokens[1]);

  // From the environment: used as it is, no warning.
  {
    QProcessEnvironment environment = enginetest::cliEnvironment(home);
    environment.insert("KVMCLI_TOKEN", "from-the-environment-0123456789abcdef");
    Server server(home, {}, &environment);
    EXPECT_EQ(server.token(), "from-the-environment-0123456789abcdef");
    EXPECT_EQ(server.peer("ping").value("ping").toString().left(8), "{\"id\":1,");
    server.peer("quit");
    EXPECT_EQ(server.finish(), 0);
    EXPECT_EQ(server.err.find("warning"), std::string::npos);
  }
  // On the command line: it works, a warning tells the user, and /proc shows it no more.
  {
    const std::string secret = "command-line-secret-4711-0123456789";
    Server server(home, {"--token", QString::fromStdString(secret)});
    ASSERT_FALSE(server.portFile.empty());
    EXPECT_EQ(server.token(), secret);
    const std::string cmdline =
        enginetest::readFile("/proc/" + std::to_string(server.process.processId()) + "/cmdline");
    EXPECT_FALSE(cmdline.empty());
    EXPECT_EQ(cmdline.find(secret), std::string::npos);
    EXPECT_NE(cmdline.find("--token"), std::string::npos);
    server.peer("quit");
    EXPECT_EQ(server.finish(), 0);
    EXPECT_NE(server.err.find("KVMCLI_TOKEN"), std::string::npos);
    EXPECT_EQ(server.out.find(secret), std::string::npos);
  }
  // Both given: the environment's token is used, and the user is told.
  {
    QProcessEnvironment environment = enginetest::cliEnvironment(home);
    environment.insert("KVMCLI_TOKEN", "from-the-environment-0123456789abcdef");
    Server server(home, {"--token", "command-line-secret-4711-0123456789"}, &environment);
    ASSERT_FALSE(server.portFile.empty());
    EXPECT_EQ(server.token(), "from-the-environment-0123456789abcdef");
    server.peer("quit");
    EXPECT_EQ(server.finish(), 0);
    EXPECT_NE(server.err.find("KVMCLI_TOKEN is used"), std::string::npos) << server.err;
  }
  // Tokens that cannot stand on one line of the port file, or are too short to be a secret, are
  // refused before anything starts.
  const struct {
    const char* token;
    const char* why;
  } refused[] = {{"with blank 0123456789abcdef0123456789", "blanks or control characters"},
                 {"tab\there-0123456789abcdef0123456789", "blanks or control characters"},
                 {"line\nfeed-0123456789abcdef0123456789", "blanks or control characters"},
                 {"short-secret", "at least 32 characters"},
                 {"0123456789abcdef0123456789abcde", "at least 32 characters"}};
  for (const auto& bad : refused) {
    QProcessEnvironment environment = enginetest::cliEnvironment(home);
    environment.insert("KVMCLI_TOKEN", bad.token);
    const ToolResult result = runTool(kCli, {"--serve"}, environment);
    EXPECT_EQ(result.exitCode, 5) << bad.token;
    EXPECT_NE(result.err.find(bad.why), std::string::npos) << result.err;
  }
  EXPECT_EQ(runTool(kCli, {"--serve", "--token", "short"}, enginetest::cliEnvironment(home)).exitCode, 5);
  // A token that is no UTF-8 (typed in a Latin-1 terminal) cannot be presented in the JSON
  // string of a hello: no client could ever come in, so it is refused before anything starts.
  // The shell sets the bytes, which a QString environment cannot hold.
  const ToolResult latin1 = runTool(
      "/bin/sh",
      {"-c", "KVMCLI_TOKEN=\"$(printf 'pass\\351-0123456789abcdef0123456789')\" exec \"$0\" --serve", kCli},
      enginetest::cliEnvironment(home), 20000);
  EXPECT_TRUE(latin1.finished);
  EXPECT_EQ(latin1.exitCode, 5);
  EXPECT_NE(latin1.err.find("the token must be UTF-8 text"), std::string::npos) << latin1.err;
  EXPECT_EQ(latin1.out.find("listening"), std::string::npos) << latin1.out;
}

// Every token that the server takes can be presented: a long one, and one whose characters a
// client's JSON writer escapes (python3 writes "é" as six bytes, \u00e9), still fit the hello.
TEST(KvmCliServer, LongTokensCanBePresented) {
  ENGINETEST_NEEDS_PROGRAM(KORVAN_PYTHON3);
  const std::string home = enginetest::freshFolder("long-token-home");
  const QString tokens[] = {QString(1000, QChar(0xe9)), QString(5000, QLatin1Char('k'))};
  for (const QString& token : tokens) {
    QProcessEnvironment environment = enginetest::cliEnvironment(home);
    environment.insert("KVMCLI_TOKEN", token);
    Server server(home, {}, &environment);
    ASSERT_FALSE(server.portFile.empty()) << server.out;
    EXPECT_EQ(server.token(), token.toStdString());
    const QJsonObject seen = server.peer("ping");
    EXPECT_EQ(line(seen, "hello").value("hello").toObject().value("ok").toBool(), true)
        << seen.value("hello").toString().toStdString();
    EXPECT_EQ(line(seen, "ping").value("ok").toBool(), true);
    server.peer("quit");
    EXPECT_EQ(server.finish(), 0) << server.err;
  }
}

TEST(KvmCliServer, PortFileIsNeverFollowedOrReused) {
  ENGINETEST_NEEDS_PROGRAM(KORVAN_PYTHON3);
  const std::string home = enginetest::freshFolder("portfile-home");
  const std::string dir = home + "/ports";
  ASSERT_EQ(mkdir(dir.c_str(), 0700), 0);
  // A link at the path: the link is replaced, its target keeps its bytes.
  const std::string victim = home + "/victim.txt";
  {
    std::FILE* f = std::fopen(victim.c_str(), "w");
    std::fputs("victim\n", f);
    std::fclose(f);
  }
  const std::string linked = dir + "/linked.port";
  ASSERT_EQ(symlink(victim.c_str(), linked.c_str()), 0);
  {
    Server server(home, {"--portfile", QString::fromStdString(linked)});
    ASSERT_EQ(server.portFile, linked);
    struct stat info {};
    ASSERT_EQ(lstat(linked.c_str(), &info), 0);
    EXPECT_TRUE(S_ISREG(info.st_mode));
    EXPECT_EQ(info.st_mode & 07777, 0600u);
    EXPECT_EQ(enginetest::readFile(victim), "victim\n");
    server.peer("quit");
    EXPECT_EQ(server.finish(), 0);
  }
  // A stale file readable by all is replaced by a private one.
  const std::string stale = dir + "/stale.port";
  {
    std::FILE* f = std::fopen(stale.c_str(), "w");
    std::fputs("1\n2\n3\nold\n", f);
    std::fclose(f);
    chmod(stale.c_str(), 0644);
    Server server(home, {"--portfile", QString::fromStdString(stale)});
    struct stat info {};
    ASSERT_EQ(stat(stale.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0600u);
    EXPECT_NE(server.token(), "old");
    // SIGTERM stops the server and removes the port file.
    ::kill(static_cast<pid_t>(server.process.processId()), SIGTERM);
    EXPECT_EQ(server.finish(), 0);
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(stale)));
  }
  // A folder others may write to, or a directory at the path: no server.
  const std::string open = home + "/open";
  ASSERT_EQ(mkdir(open.c_str(), 0700), 0);
  chmod(open.c_str(), 0777);
  ASSERT_EQ(mkdir((dir + "/adir.port").c_str(), 0700), 0);
  for (const std::string& path : {open + "/x.port", dir + "/adir.port"}) {
    const ToolResult result =
        runTool(kCli, {"--serve", "--portfile", QString::fromStdString(path)}, enginetest::cliEnvironment(home));
    EXPECT_EQ(result.exitCode, 6) << path << result.err;
    EXPECT_NE(result.err.find("KvmCli: cannot write the port file: "), std::string::npos);
    EXPECT_EQ(result.out.find("korvan ipc listening"), std::string::npos);
  }
  EXPECT_EQ(QDir(QString::fromStdString(open)).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).size(), 0);
}

TEST(KvmCliServer, PortFileInTheWorkingDirectory) {
  ENGINETEST_NEEDS_PROGRAM(KORVAN_PYTHON3);
  const std::string home = enginetest::freshFolder("workdir-home");
  const std::string work = home + "/work";
  ASSERT_EQ(mkdir(work.c_str(), 0700), 0);
  const QString workDir = QString::fromStdString(work);
  // Without HOME: ".korvan/port" below the working directory.
  QProcessEnvironment noHome = enginetest::cliEnvironment(home);
  noHome.remove("HOME");
  {
    Server server(home, {}, &noHome, kCli, {}, workDir);
    ASSERT_FALSE(server.portFile.empty()) << server.out << server.err;
    const std::string name = "/.korvan/port/korvan-" + std::to_string(server.process.processId()) + ".port";
    EXPECT_EQ(server.portFile, "." + name);
    EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(work + name)));
    server.portFile = work + name;
    server.peer("quit");
    EXPECT_EQ(server.finish(), 0);
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(work + name)));
  }
  // A plain file name: the file goes into the working directory, no folder is made.
  {
    Server server(home, {"--portfile", "plain.port"}, nullptr, kCli, {}, workDir);
    ASSERT_EQ(server.portFile, "plain.port");
    server.portFile = work + "/plain.port";
    struct stat info {};
    ASSERT_EQ(stat(server.portFile.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0600u);
    // SIGINT stops the server and removes the port file.
    ::kill(static_cast<pid_t>(server.process.processId()), SIGINT);
    EXPECT_EQ(server.finish(), 0);
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(server.portFile)));
  }
}

// A closed terminal sends SIGHUP: the server stops as for SIGTERM and takes its port file with
// it, so that no client later reads the token and a port that another program may have taken.
// A server started to outlive its terminal (SIGHUP ignored, as nohup does) keeps serving.
TEST(KvmCliServer, HangupStopsTheServerUnlessIgnored) {
  ENGINETEST_NEEDS_PROGRAM(KORVAN_PYTHON3);
  const std::string home = enginetest::freshFolder("hangup-home");
  {
    // The server inherits what this process does with SIGHUP: under nohup, it ignores it too.
    struct sigaction hangup {}, kept {};
    hangup.sa_handler = SIG_DFL;
    sigaction(SIGHUP, &hangup, &kept);
    Server server(home, {"--portfile", QString::fromStdString(home + "/hup.port")});
    sigaction(SIGHUP, &kept, nullptr);
    ASSERT_FALSE(server.portFile.empty()) << server.out << server.err;
    ::kill(static_cast<pid_t>(server.process.processId()), SIGHUP);
    EXPECT_EQ(server.finish(), 0) << server.err;
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(server.portFile)));
  }
  {
    // The shell leaves SIGHUP ignored for the program it execs.
    Server server(home, {"--portfile", QString::fromStdString(home + "/nohup.port")}, nullptr,
                  "/bin/sh", {"-c", "trap '' HUP; exec \"$0\" \"$@\""});
    ASSERT_FALSE(server.portFile.empty()) << server.out << server.err;
    ::kill(static_cast<pid_t>(server.process.processId()), SIGHUP);
    QThread::msleep(300);
    EXPECT_EQ(server.process.state(), QProcess::Running);
    EXPECT_EQ(line(server.peer("ping"), "ping").value("ok").toBool(), true);
    server.peer("quit");
    EXPECT_EQ(server.finish(), 0) << server.err;
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(server.portFile)));
  }
}

TEST(KvmCliServer, StraceSeesTheRandomSourceAndThePrivateFile) {
  ENGINETEST_NEEDS_PROGRAM(KORVAN_PYTHON3);
  ENGINETEST_NEEDS_PROGRAM("/usr/bin/strace");
  const std::string home = enginetest::freshFolder("strace-home");
  const std::string trace = home + "/trace.txt";
  const std::string portFile = home + "/s/traced.port";
  {
    Server server(home, {"--portfile", QString::fromStdString(portFile)}, nullptr, "/usr/bin/strace",
                  {"-f", "-qq", "-s", "200", "-e", "trace=getrandom,openat,rename,renameat,renameat2,mkdir",
                   "-o", QString::fromStdString(trace)});
    ASSERT_FALSE(server.portFile.empty()) << server.out;
    server.peer("quit");
    EXPECT_EQ(server.finish(), 0) << server.err;
  }
  const std::string text = enginetest::readFile(trace);
  EXPECT_NE(text.find(", 32, 0) = 32"), std::string::npos) << text;
  const std::size_t open = text.find(".traced.port.tmp-");
  ASSERT_NE(open, std::string::npos) << text;
  const std::string call = text.substr(open, text.find('\n', open) - open);
  EXPECT_NE(call.find("O_CREAT|O_EXCL|O_NOFOLLOW|O_CLOEXEC, 0600"), std::string::npos) << call;
  EXPECT_NE(text.find("mkdir(\"" + home + "/s\", 0700)"), std::string::npos);
  EXPECT_NE(text.find("\"traced.port\""), std::string::npos);  // renamed into place

  // No random source, no server: there is no weaker fallback.
  const ToolResult failing = runTool("/usr/bin/strace",
                                     {"-f", "-qq", "-o", "/dev/null", "-e", "trace=getrandom",
                                      "-e", "inject=getrandom:error=EIO", kCli, "--serve", "--portfile",
                                      QString::fromStdString(home + "/never.port")},
                                     enginetest::cliEnvironment(home));
  EXPECT_EQ(failing.exitCode, 6) << failing.err;
  EXPECT_NE(failing.err.find("random source failed"), std::string::npos) << failing.err;
  EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(home + "/never.port")));
}
