#include <gtest/gtest.h>

#include "ApplicationServicesImp.h"
#include "ConfigurationSettingsImp.h"
#include "DataVariant.h"
#include "FilenameImp.h"
#include "MessageLog.h"
#include "MessageLogAdapter.h"
#include "MessageLogMgrImp.h"
#include "MessageLogTestSupport.h"
#include "PmServicesTestSupport.h"
#include "RunAloneSupport.h"
#include "Service.h"
#include "SignalRecorder.h"
#include "Step.h"
#include "kvMessage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <boost/any.hpp>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{
// A fresh folder of the scratch area for one test.
std::string scratchFolder(const std::string& name)
{
  const std::string path = std::string(KORVAN_TEST_SCRATCH) + "/msglog-" + name;
  QDir(QString::fromStdString(path)).removeRecursively();
  QDir().mkpath(QString::fromStdString(path));
  return path;
}

std::vector<std::string> filesIn(const std::string& folder)
{
  std::vector<std::string> names;
  for (const QString& name : QDir(QString::fromStdString(folder)).entryList(QDir::Files, QDir::Name))
  {
    names.push_back(name.toStdString());
  }
  return names;
}

std::vector<std::string> linesOf(const std::string& fileName)
{
  QFile file(QString::fromStdString(fileName));
  std::vector<std::string> lines;
  if (!file.open(QIODevice::ReadOnly))
  {
    return lines;
  }
  const QString text = QString::fromUtf8(file.readAll());
  for (const QString& line : text.split('\n'))
  {
    lines.push_back(line.toStdString());
  }
  if (!lines.empty() && lines.back().empty())
  {
    lines.pop_back();
  }
  return lines;
}

// The journal lines that the log of the given name wrote.
std::vector<std::string> journalLinesOf(const std::string& logName)
{
  std::vector<std::string> lines;
  for (const std::string& line : linesOf(MessageLogMgrImp::instance()->getJournalFileName()))
  {
    if (line.rfind(logName + " - ", 0) == 0)
    {
      lines.push_back(line);
    }
  }
  return lines;
}

// Records the named signals of a subject: the signal and the id of the message (or the log's
// name, or the text) it carries.
class Recorder
{
public:
  Recorder(Subject& subject, const std::vector<std::string>& signalNames)
    : mSignals(subject, signalNames,
               [this](const std::string& signal, const boost::any& value) { record(signal, value); })
  {
  }

  void record(const std::string& signal, const boost::any& value)
  {
    std::string what;
    if (kvMessage* const* message = boost::any_cast<kvMessage*>(&value))
    {
      what = *message != nullptr ? (*message)->getStringId() : "null";
    }
    else if (MessageLog* const* log = boost::any_cast<MessageLog*>(&value))
    {
      what = (*log)->getLogName(); // the log must still be alive
    }
    else if (const std::string* text = boost::any_cast<std::string>(&value))
    {
      what = *text;
    }
    events.push_back(signal + " " + what);
  }

  std::vector<std::string> events;

private:
  SignalRecorder mSignals;
};


void setFolderSetting(const std::string& key, const std::string& folder)
{
  FilenameImp name(folder);
  DataVariant value(static_cast<const Filename&>(name));
  ASSERT_TRUE(ConfigurationSettingsImp::instance()->adoptTemporarySetting(key, value));
}
} // namespace

// Where the manager puts its journal and its logs, by the folder settings present when it is made.
TEST(MessageLogMgr, FolderComesFromTheSettingsOrTheUserTemporaryFolder)
{
  const struct
  {
    const char* name;
    bool logPath;
    bool tempPath;
    const char* expected;
  } cases[] = {{"none", false, false, "tmpdir"},
               {"temp", false, true, "temp"},
               {"both", true, true, "logs"}};
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.name);
    IN_FRESH_PROCESS({
      PmServicesTest::connect();
      MessageLogTestSupport::ensureValueServices();
      const std::string root = scratchFolder(std::string("folders-") + c.name);
      for (const char* sub : {"tmpdir", "temp", "logs"})
      {
        QDir().mkpath(QString::fromStdString(root + "/" + sub));
      }
      setenv("TMPDIR", (root + "/tmpdir").c_str(), 1);
      if (c.logPath)
      {
        setFolderSetting("FileLocations/MessageLogPath", root + "/logs");
      }
      if (c.tempPath)
      {
        setFolderSetting("FileLocations/TempPath", root + "/temp");
      }
      MessageLogMgrImp* manager = MessageLogMgrImp::instance();
      const std::string folder = root + "/" + c.expected;
      // The journal is in its folder from the start (before anyone asks for its name).
      const std::vector<std::string> present = filesIn(folder);
      ASSERT_EQ(present.size(), 1u);
      EXPECT_EQ(present[0].rfind("journ", 0), 0u);
      EXPECT_EQ(QDir(QString::fromStdString(manager->getPath())).canonicalPath(),
                QDir(QString::fromStdString(folder)).canonicalPath());
      const QFileInfo journal(QString::fromStdString(manager->getJournalFileName()));
      EXPECT_TRUE(journal.exists());
      EXPECT_EQ(journal.canonicalPath(), QDir(QString::fromStdString(folder)).canonicalPath());
      EXPECT_TRUE(journal.fileName().startsWith("journ"));
      // Only the owner may read and write it, and the owner may read it.
      EXPECT_EQ(journal.permissions() & (QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther |
                                         QFile::WriteOther | QFile::ReadGroup | QFile::WriteGroup),
                QFile::ReadOwner | QFile::WriteOwner);

      // A log that records something writes its file beside the journal.
      MessageLog* log = manager->createLog("Folder");
      ASSERT_NE(log, nullptr);
      log->createMessage("Hello", "app", "k", true);
      const std::string logFile = dynamic_cast<MessageLogImp*>(log)->getLogFileName();
      EXPECT_EQ(QFileInfo(QString::fromStdString(logFile)).canonicalPath(),
                QDir(QString::fromStdString(folder)).canonicalPath());
    });
  }
}

// The journal serves the process that made it: when that process ends, its journal goes from the
// folder (the manager itself is never destroyed), while the log files that recorded something
// stay. A child forked from the process that ends leaves the parent's journal alone.
TEST(MessageLogMgr, JournalGoesWhenTheProcessEnds)
{
  const std::string root = scratchFolder("journal-at-exit");
  const std::string folder = root + "/tmpdir";
  QDir().mkpath(QString::fromStdString(folder));
  IN_FRESH_PROCESS({
    PmServicesTest::connect();
    MessageLogTestSupport::ensureValueServices();
    setenv("TMPDIR", folder.c_str(), 1);
    MessageLogMgrImp* manager = MessageLogMgrImp::instance();
    const std::string journal = manager->getJournalFileName();
    ASSERT_FALSE(journal.empty());
    MessageLog* log = manager->createLog("Kept");
    ASSERT_NE(log, nullptr);
    log->createMessage("Hello", "app", "k", true);
    const pid_t child = fork();
    if (child == 0)
    {
      std::exit(0);
    }
    ASSERT_GT(child, 0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(journal))) << "a forked child removed it";
  });
  const std::vector<std::string> left = filesIn(folder);
  EXPECT_EQ(std::count_if(left.begin(), left.end(),
                          [](const std::string& name) { return name.rfind("journ", 0) == 0; }),
            0);
  EXPECT_EQ(std::count_if(left.begin(), left.end(),
                          [](const std::string& name) { return name.rfind("Kept.log", 0) == 0; }),
            1);
}

TEST(MessageLog, MessagesAndNestedStepsReachTheJournalTheLogFileAndTheSignals)
{
  // It reads the whole journal of the process, which keeps what earlier runs wrote.
  if (testalone::ranAloneInChild())
  {
    return;
  }
  PmServicesTest::connect();
  MessageLogTestSupport::ensureValueServices();
  MessageLogMgrImp* manager = MessageLogMgrImp::instance();
  const std::string folder = scratchFolder("journal");
  manager->setPath(folder);
  MessageLog* log = manager->createLog("Import");
  ASSERT_NE(log, nullptr);
  Recorder recorder(*log, {MessageLog::signalMessageAdded(), MessageLog::signalMessageModified(),
                           MessageLog::signalMessageHidden()});

  Step* step = log->createStep("Perform Import", "app", "k");
  kvMessage* read = log->createMessage("Read", "app", "k"); // inside the open step
  ASSERT_NE(step, nullptr);
  ASSERT_NE(read, nullptr);
  EXPECT_TRUE(read->addProperty("file", "a.step"));
  EXPECT_TRUE(read->addProperty("size", 10));
  Step* mesh = log->createStep("Mesh", "app", "k"); // beside the message, inside the step
  EXPECT_TRUE(mesh->finalize(kvMessage::Success));
  EXPECT_TRUE(step->finalize(kvMessage::Failure, "no file"));
  kvMessage* after = log->createMessage("After", "app", "k", true); // the step is closed: top
  EXPECT_EQ(after->getStringId(), "2");
  kvMessage* loose = log->createMessage("Loose", "app", "k", false, false);
  EXPECT_EQ(loose->getStringId(), "3");

  ASSERT_EQ(log->size(), 3u);
  EXPECT_EQ((*log)[0], static_cast<kvMessage*>(step));
  ASSERT_EQ(step->size(), 2u);
  EXPECT_EQ((*step)[0], read);
  EXPECT_EQ((*step)[1], static_cast<kvMessage*>(mesh));

  const std::vector<std::string> expected = {
    "Import - ADDED Step[1] Perform Import",
    "Import - ADDED Message[1.1] Read",
    "Import - PROPERTY ADDED Message[1.1.1] ",
    "Import - PROPERTY ADDED Message[1.1.2] ",
    "Import - ADDED Step[1.2] Mesh",
    "Import - FINALIZED Step[1.2] Success",
    "Import - FINALIZED Message[1.1] ",
    "Import - FINALIZED Step[1] Failure[no file]",
    "Import - ADDED Message[2] After",
    "Import - FINALIZED Message[2] ",
    "Import - ADDED Message[3] Loose",
  };
  EXPECT_EQ(journalLinesOf("Import"), expected);
  const std::string logFile = dynamic_cast<MessageLogImp*>(log)->getLogFileName();
  EXPECT_EQ(QFileInfo(QString::fromStdString(logFile)).fileName().left(11), "Import.log.");
  EXPECT_EQ(linesOf(logFile), expected);

  EXPECT_EQ(recorder.events,
            (std::vector<std::string>{
              "MessageLog::MessageAdded 1", "MessageLog::MessageAdded 1.1",
              "MessageLog::MessageModified 1.1", "MessageLog::MessageModified 1.1",
              "MessageLog::MessageAdded 1.2", "MessageLog::MessageHidden 1.2",
              "MessageLog::MessageHidden 1.1", "MessageLog::MessageHidden 1",
              "MessageLog::MessageAdded 2", "MessageLog::MessageHidden 2",
              "MessageLog::MessageAdded 3"}));

  // A second log shares the journal but keeps a file of its own.
  MessageLog* other = manager->createLog("Other");
  other->createMessage("Elsewhere", "app", "k");
  EXPECT_EQ(journalLinesOf("Other"), (std::vector<std::string>{"Other - ADDED Message[1] Elsewhere"}));
  EXPECT_EQ(linesOf(dynamic_cast<MessageLogImp*>(other)->getLogFileName()),
            (std::vector<std::string>{"Other - ADDED Message[1] Elsewhere"}));
  EXPECT_EQ(linesOf(logFile), expected);

  // Unresolved and aborted steps.
  Step* open = log->createStep("Open", "app", "k", false);
  Step* aborted = open->addStep("Aborted", "app", "k");
  aborted->finalize(kvMessage::Abort);
  const std::vector<std::string> tail = journalLinesOf("Import");
  EXPECT_EQ(tail.back(), "Import - FINALIZED Step[4.1] Abort");
  EXPECT_FALSE(open->isFinalized());
}

TEST(MessageLog, FileNamesAndKinds)
{
  PmServicesTest::connect();
  const std::string folder = scratchFolder("names");
  for (const std::string& path : {folder, folder + "/"})
  {
    MessageLogAdapter log("a:b/c\\d", path.c_str(), nullptr);
    EXPECT_EQ(log.getLogFileName(), folder + "/a_b_c_d.log");
    EXPECT_EQ(log.getLogName(), "a:b/c\\d");
    EXPECT_EQ(log.serialize(), "no action.");
    EXPECT_EQ(log.size(), 0u); // a log starts empty
  }
  // No folder: the user's temporary folder.
  MessageLogAdapter inTemp("t", "", nullptr);
  EXPECT_EQ(inTemp.getLogFileName(), QDir::tempPath().toStdString() + "/t.log");

  MessageLogAdapter log("k", folder.c_str(), nullptr);
  EXPECT_EQ(log.getObjectType(), "MessageLogAdapter");
  for (const char* name : {"MessageLogAdapter", "MessageLog", "Subject"})
  {
    EXPECT_TRUE(log.isKindOf(name)) << name;
  }
  for (const char* name : {"MessageLogImp", "SubjectImp", "messagelog"})
  {
    EXPECT_FALSE(log.isKindOf(name)) << name;
  }
  EXPECT_THROW(MessageLogAdapter(nullptr, "x", nullptr), std::logic_error);
}

// A log name too long for a file name of its own is cut, between characters, to what the
// file system takes beside ".log" and Qt's unique part; the entries reach that file.
TEST(MessageLog, LongNamesStillGetTheirFile)
{
  PmServicesTest::connect();
  const std::string folder = scratchFolder("long-names");
  const std::string letters(300, 'a');
  std::string accents = "x"; // then 150 two-byte letters: 244 bytes end inside the 122nd
  for (int i = 0; i < 150; ++i)
  {
    accents += "\xc3\xa9";
  }
  const struct
  {
    std::string name;
    std::string filePart;
  } cases[] = {
    {letters, std::string(244, 'a')},
    {accents, accents.substr(0, 243)},
    {std::string(244, 'b'), std::string(244, 'b')},
  };
  for (const auto& c : cases)
  {
    std::string logFile;
    {
      MessageLogAdapter log(c.name.c_str(), folder.c_str(), nullptr);
      ASSERT_NE(log.createMessage("Solve", "app", "k", true), nullptr);
      logFile = log.getLogFileName();
    }
    const std::string expectedStart = folder + "/" + c.filePart + ".log.";
    EXPECT_EQ(logFile.rfind(expectedStart, 0), 0u) << logFile;
    EXPECT_EQ(linesOf(logFile), (std::vector<std::string>{c.name + " - ADDED Message[1] Solve",
                                                          c.name + " - FINALIZED Message[1] "}))
      << c.name.size();
  }
  EXPECT_EQ(filesIn(folder).size(), 3u);
}

// Qt's placeholder "XXXXXX" in a log name is part of the name: the file keeps it, and the
// unique part follows ".log" as for every other name.
TEST(MessageLog, PlaceholderLettersInANameStayInItsFile)
{
  PmServicesTest::connect();
  const std::string folder = scratchFolder("placeholder");
  for (const std::string name : {"runXXXXXXend", "XXXXXX", "Mesh XXXXXXXXXXXX"})
  {
    std::string logFile;
    {
      MessageLogAdapter log(name.c_str(), folder.c_str(), nullptr);
      ASSERT_NE(log.createMessage("Solve", "app", "k", true), nullptr);
      logFile = log.getLogFileName();
    }
    const std::string start = folder + "/" + name + ".log.";
    EXPECT_EQ(logFile.rfind(start, 0), 0u) << logFile;
    EXPECT_EQ(logFile.size(), start.size() + 6) << logFile;
    EXPECT_EQ(linesOf(logFile).size(), 2u) << logFile;
  }
}

TEST(MessageLog, LogsThatRecordNothingLeaveNoFile)
{
  PmServicesTest::connect();
  const std::string folder = scratchFolder("empty");
  {
    MessageLogAdapter quiet("Quiet", folder.c_str(), nullptr);
    MessageLogAdapter busy("Busy", folder.c_str(), nullptr);
    busy.createMessage("Something", "app", "k");
    ASSERT_EQ(filesIn(folder).size(), 1u);
  }
  const std::vector<std::string> left = filesIn(folder);
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(left[0].rfind("Busy.log.", 0), 0u);
}

TEST(MessageLog, DeletingALogAnnouncesItOnceBeforeItsMessagesGo)
{
  PmServicesTest::connect();
  MessageLogAdapter* log = new MessageLogAdapter("Gone", scratchFolder("gone").c_str(), nullptr);
  log->createMessage("m", "app", "k");
  Recorder recorder(*log, {Subject::signalDeleted(), MessageLog::signalMessageDeleted()});
  delete log;
  EXPECT_EQ(recorder.events, (std::vector<std::string>{"Subject::Deleted "}));
}

TEST(MessageLogMgr, RegistryAndSignals)
{
  // It clears every log of the process, the session's own among them.
  if (testalone::ranAloneInChild())
  {
    return;
  }
  PmServicesTest::connect();
  MessageLogMgrImp* manager = MessageLogMgrImp::instance();
  const std::string folder = scratchFolder("registry");
  manager->setPath(folder);
  Recorder recorder(*manager, {MessageLogMgr::signalLogAdded(), MessageLogMgr::signalLogRemoved(),
                               MessageLogMgr::signalLogPathChanged()});

  MessageLog* beta = manager->createLog("beta");
  MessageLog* alpha = manager->createLog("alpha");
  ASSERT_NE(beta, nullptr);
  ASSERT_NE(alpha, nullptr);
  EXPECT_EQ(manager->createLog("beta"), nullptr); // a name is registered once
  EXPECT_EQ(manager->getLog("beta"), beta);
  EXPECT_EQ(manager->getLog("gamma"), nullptr);
  EXPECT_EQ(manager->getLog(""), nullptr);
  std::vector<std::string> names;
  for (MessageLog* log : manager->getLogs())
  {
    names.push_back(log->getLogName());
  }
  std::vector<std::string> sorted = names;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(names, sorted);
  EXPECT_NE(std::find(names.begin(), names.end(), "alpha"), names.end());

  manager->setPath("");
  manager->setPath(folder);
  const std::string elsewhere = scratchFolder("registry-elsewhere");
  const std::string journal = manager->getJournalFileName();
  manager->setPath(elsewhere);
  EXPECT_EQ(manager->getJournalFileName(), journal); // the journal stays where it is
  MessageLog* moved = manager->createLog("moved");
  moved->createMessage("m", "app", "k");
  EXPECT_EQ(QFileInfo(QString::fromStdString(dynamic_cast<MessageLogImp*>(moved)->getLogFileName()))
              .canonicalPath(),
            QDir(QString::fromStdString(elsewhere)).canonicalPath());

  EXPECT_TRUE(manager->isKindOf("MessageLogMgr"));
  EXPECT_TRUE(manager->isKindOf("MessageLogMgrImp"));
  EXPECT_FALSE(manager->isKindOf("Subject"));

  const size_t logCount = manager->getLogs().size();
  manager->clear();
  EXPECT_TRUE(manager->getLogs().empty());
  EXPECT_EQ(manager->getLog(), nullptr);

  std::vector<std::string> expected = {"MessageLogMgr::LogAdded beta", "MessageLogMgr::LogAdded alpha",
                                       "MessageLogMgr::LogPathChanged " + elsewhere,
                                       "MessageLogMgr::LogAdded moved"};
  std::vector<std::string> removed(recorder.events.begin() + 4, recorder.events.end());
  recorder.events.resize(4);
  EXPECT_EQ(recorder.events, expected);
  EXPECT_EQ(removed.size(), logCount);
  for (const std::string& event : removed)
  {
    EXPECT_EQ(event.rfind("MessageLogMgr::LogRemoved ", 0), 0u) << event;
  }
  EXPECT_TRUE(std::is_sorted(removed.begin(), removed.end()));
}

TEST(MessageLogMgr, RefusedAfterDestruction)
{
  IN_FRESH_PROCESS({
    PmServicesTest::connect();
    MessageLogMgrImp::instance();
    MessageLogMgrImp::destroy();
    try
    {
      MessageLogMgrImp::instance();
      ADD_FAILURE() << "instance() after destroy()";
    }
    catch (const std::logic_error& error)
    {
      EXPECT_STREQ(error.what(), "Attempting to use MessageLogMgr after destroying it.");
    }
    try
    {
      MessageLogMgrImp::destroy();
      ADD_FAILURE() << "second destroy()";
    }
    catch (const std::logic_error& error)
    {
      EXPECT_STREQ(error.what(), "Attempting to destroy MessageLogMgr after destroying it.");
    }
  });
}

// A log whose file cannot be made still works; a batch run says why on the error stream.
TEST(MessageLog, UnwritableFolderIsReportedInBatchRunsOnly)
{
  PmServicesTest::connect();
  // The run mode of the process is given back however the test ends.
  struct ModeRestorer
  {
    bool batch = ApplicationServicesImp::instance()->isBatch();
    ~ModeRestorer()
    {
      if (batch)
      {
        ApplicationServicesImp::instance()->setBatch();
      }
      else
      {
        ApplicationServicesImp::instance()->setInteractive();
      }
    }
  } restorer;
  const std::string missing = scratchFolder("unwritable") + "/no/such/folder";
  const struct
  {
    bool batch;
    bool reported;
  } cases[] = {{true, true}, {false, false}};
  for (const auto& c : cases)
  {
    if (c.batch)
    {
      ApplicationServicesImp::instance()->setBatch();
    }
    else
    {
      ApplicationServicesImp::instance()->setInteractive();
    }
    testing::internal::CaptureStderr();
    {
      // Its journal could not be opened either: the entries go nowhere, silently.
      QFile journal(QString::fromStdString(missing + "/journ"));
      EXPECT_FALSE(journal.open(QIODevice::WriteOnly));
      MessageLogAdapter log("Lost", missing.c_str(), &journal);
      kvMessage* message = log.createMessage("Still recorded", "app", "k", true);
      ASSERT_NE(message, nullptr);
      EXPECT_EQ(log.size(), 1u);
      EXPECT_TRUE(message->isFinalized());
    }
    const std::string errors = testing::internal::GetCapturedStderr();
    if (c.reported)
    {
      EXPECT_EQ(errors.rfind("Unable to open log file " + missing + "/Lost.log", 0), 0u) << errors;
      EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1); // once, not per line
    }
    else
    {
      EXPECT_EQ(errors, "");
    }
  }
}

// A log file that the folder cannot take by its name (here its path would be longer than the
// system takes) is a file that could not be made, and a batch run says so, not a nameless file
// that takes the entries and vanishes with them.
TEST(MessageLog, FileThatCannotBeNamedIsReported)
{
  PmServicesTest::connect();
  const bool wasBatch = ApplicationServicesImp::instance()->isBatch();
  ApplicationServicesImp::instance()->setBatch();
  std::string folder = scratchFolder("unnamed");
  // A folder path of 3950 bytes, wherever the scratch folder lies: the folder can be made, a
  // file of a 200-letter name in it is a path beyond the 4095 bytes that Linux takes.
  while (folder.size() + 201 <= 3950)
  {
    folder += "/" + std::string(200, 'd');
  }
  if (folder.size() + 2 <= 3950)
  {
    folder += "/" + std::string(3950 - folder.size() - 1, 'd');
  }
  ASSERT_TRUE(QDir().mkpath(QString::fromStdString(folder)));
  const std::string name(200, 'n');
  testing::internal::CaptureStderr();
  {
    MessageLogAdapter log(name.c_str(), folder.c_str(), nullptr);
    ASSERT_NE(log.createMessage("Solve", "app", "k", true), nullptr);
    EXPECT_EQ(log.getLogFileName(), folder + "/" + name + ".log");
  }
  const std::string errors = testing::internal::GetCapturedStderr();
  if (!wasBatch)
  {
    ApplicationServicesImp::instance()->setInteractive();
  }
  EXPECT_EQ(errors.rfind("Unable to open log file " + folder + "/" + name + ".log", 0), 0u) << errors;
  EXPECT_TRUE(filesIn(folder).empty());
}

// A disk that fills up for a while loses no entry: the entries that could not be written
// reach the journal and the log file, whole and in order, once there is room again.
TEST(MessageLog, EntriesWrittenWhileTheDiskWasFullArriveOnceThereIsRoom)
{
  PmServicesTest::connect();
  const std::string folder = scratchFolder("full-disk");
  QFile journal(QString::fromStdString(folder + "/journal"));
  ASSERT_TRUE(journal.open(QIODevice::WriteOnly));
  MessageLogAdapter log("Solve", folder.c_str(), &journal);
  std::vector<std::string> expected;
  const auto record = [&](const std::string& action) {
    ASSERT_NE(log.createMessage(action, "app", "k", true), nullptr);
    const std::string id = std::to_string(log.size());
    expected.push_back("Solve - ADDED Message[" + id + "] " + action);
    expected.push_back("Solve - FINALIZED Message[" + id + "] ");
  };

  // No file of this process may grow past 2000 bytes (that holds for root too); a write beyond
  // fails as on a full disk.
  struct rlimit before {};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
  struct rlimit small = before;
  small.rlim_cur = 2000;
  void (*previousHandler)(int) = std::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  for (int i = 0; i < 60; ++i)
  {
    record("Increment " + std::to_string(i));
  }
  setrlimit(RLIMIT_FSIZE, &before);
  std::signal(SIGXFSZ, previousHandler);
  for (int i = 0; i < 3; ++i)
  {
    record("Result " + std::to_string(i));
  }

  const std::vector<std::string> journalLines = linesOf(journal.fileName().toStdString());
  EXPECT_EQ(journalLines.size(), expected.size());
  EXPECT_EQ(journalLines, expected);
  EXPECT_EQ(linesOf(log.getLogFileName()), expected);
}

// Each event is one line of the journal and of the log file, whatever its texts hold: a line
// break or another control character in an action, a failure message or the log name is
// written as an escape, so that no text can end an entry early or add one of its own.
TEST(MessageLog, ControlCharactersInTextsStayInsideTheirEntry)
{
  PmServicesTest::connect();
  const std::string folder = scratchFolder("control");
  QFile journal(QString::fromStdString(folder + "/journal"));
  ASSERT_TRUE(journal.open(QIODevice::WriteOnly));
  std::string logFile;
  {
    MessageLogAdapter log("Imp\nort", folder.c_str(), &journal);
    Step* step = log.createStep("Perform\nImport - FINALIZED Step[7] Success", "app", "k");
    ASSERT_NE(step, nullptr);
    EXPECT_TRUE(step->finalize(kvMessage::Failure, std::string("no\r\nfile\x01\x7f\tend")));
    logFile = log.getLogFileName();
    EXPECT_EQ(step->getAction(), "Perform\nImport - FINALIZED Step[7] Success"); // kept as given
  }
  journal.close();
  const std::vector<std::string> expected = {
    "Imp\\nort - ADDED Step[1] Perform\\nImport - FINALIZED Step[7] Success",
    "Imp\\nort - FINALIZED Step[1] Failure[no\\r\\nfile\\x01\\x7f\tend]",
  };
  EXPECT_EQ(linesOf(journal.fileName().toStdString()), expected);
  EXPECT_EQ(linesOf(logFile), expected);
}
