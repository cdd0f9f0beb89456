/*
 * Runs jobs on a ZipThread and checks what the thread leaves behind: the returned path, the
 * messages, and how an exception thrown by the job is reported. Each test hands a lambda to
 * runToFinished, which blocks the test in a local event loop until the finished signal arrives and
 * then returns copies of the thread's fields. The first test uses small artificial jobs, while the
 * later two pack and unpack a sample tree with ZipWriter and ZipReader. Failures inside a job
 * travel back as messages, and the test body asserts on them afterwards.
 */
#include "ArchiveTestSupport.h"

#include "ZipReader.h"
#include "ZipThread.h"
#include "ZipWriter.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QEventLoop>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

using namespace ArchiveTest;
using Viraz::ZipMessage;
using Viraz::ZipThread;

namespace {

// Event loops and timers need an application object. QCoreApplication keeps a reference to argc
// and uses argv for its whole life, so both are static. If an instance already exists, app stays
// null and that instance is returned; otherwise one is created on the first call and reused.
QCoreApplication& application() {
  static int argc = 1;
  static char name[] = "kvVirazTests";
  static char* argv[] = {name, nullptr};
  static QCoreApplication* app =
      QCoreApplication::instance() ? nullptr : new QCoreApplication(argc, argv);
  return app ? *app : *QCoreApplication::instance();
}

// Starts the thread and waits on the owner's event loop for its finished signal, as the GUI's
// handler does; the result is read only in the slot.
struct Outcome {
  // Stays false when the timer ends the wait, which tells a run that timed out from one that ended
  // with an empty result.
  bool finished = false;
  QString result;
  QList<ZipMessage> messages;
};

Outcome runToFinished(ZipThread::Job job) {
  application();
  Outcome outcome;
  auto* thread = new ZipThread(std::move(job));
  QEventLoop loop;
  // The loop as context object makes this a queued call in the test's thread, because finished is
  // emitted from the worker. A job that ends before exec() starts is not missed: the call waits in
  // the event queue.
  QObject::connect(thread, &QThread::finished, &loop, [&] {
    outcome.finished = true;
    outcome.result = thread->result;
    outcome.messages = thread->messages;
    loop.quit();
  });
  QTimer::singleShot(60000, &loop, &QEventLoop::quit);  // never hang the test run
  thread->start();
  loop.exec();
  // The finished signal comes shortly before the thread has really ended, and destroying a QThread
  // that still runs aborts the program, so wait() must precede delete.
  thread->wait();
  delete thread;
  return outcome;
}

}  // namespace

TEST(ZipThread, ResultsMessagesAndEscapedExceptions) {
  struct Case {
    const char* what;
    ZipThread::Job job;
    QString result;
    // Expected level as a number, then text: 0 is information, 1 a warning and 2 an error, the
    // level an escaped exception gets.
    QList<std::pair<int, QString>> messages;
  } cases[] = {
      {"plain result", [](QList<ZipMessage>&) { return QStringLiteral("/tmp/p.kvdb"); },
       QStringLiteral("/tmp/p.kvdb"), {}},
      {"standard exception",
       [](QList<ZipMessage>& m) -> QString {
         Viraz::appendZipMessage(m, Viraz::ZipMsgInfo, QStringLiteral("packing"));
         // The two escaped bytes are "ü" in UTF-8, so the expected text holds only if what() is
         // decoded as UTF-8. The message added before the throw must survive and come first.
         throw std::runtime_error("disk full: \xc3\xbc");
       },
       QString(), {{0, QStringLiteral("packing")}, {2, QStringLiteral("disk full: ü")}}},
      {"other exception", [](QList<ZipMessage>&) -> QString { throw 42; }, QString(),
       {{2, QStringLiteral("ZipThread: the run stopped with an error that is not known")}}},
      {"no job", ZipThread::Job(), QString(), {}},
      {"warning kept", [](QList<ZipMessage>& m) {
         Viraz::appendZipMessage(m, Viraz::ZipMsgWarning, QStringLiteral("odd"));
         return QString();
       }, QString(), {{1, QStringLiteral("odd")}}},
  };
  for (const Case& c : cases) {
    const Outcome o = runToFinished(c.job);
    ASSERT_TRUE(o.finished) << c.what;
    EXPECT_EQ(o.result, c.result) << c.what;
    // Must stop the test on a mismatch, since the loop below indexes both lists by the same i.
    ASSERT_EQ(o.messages.size(), c.messages.size()) << c.what;
    for (qsizetype i = 0; i < o.messages.size(); ++i) {
      EXPECT_EQ(int(o.messages[i].level), c.messages[i].first) << c.what;
      EXPECT_EQ(o.messages[i].text, c.messages[i].second) << c.what;
    }
  }
}

// A pack job and an unpack job run on their own threads, with progress reported there.
TEST(ZipThread, PacksAndUnpacksOffTheOwnersThread) {
  const QString dir = freshDir(QStringLiteral("ZipThreadJobs"));
  const QString src = dir + QStringLiteral("/src");
  makeSampleTree(src);
  const QString archive = dir + QStringLiteral("/p.kvpz");
  QThread* const owner = QThread::currentThread();

  // Capturing locals by reference works because runToFinished returns only after the thread has
  // ended.
  const Outcome packed = runToFinished([&](QList<ZipMessage>& messages) {
    Viraz::ZipWriter writer;
    bool offOwner = true;
    writer.progress = [&](const QString&, std::uint64_t, std::uint64_t) {
      offOwner = offOwner && QThread::currentThread() != owner;
      return true;
    };
    // The chain stops at the first step that fails, leaving its errorText to report. ASSERT macros
    // cannot be used here, as they return void from a lambda that returns QString.
    if (!writer.open(archive) ||
        !writer.addFile(QStringLiteral("project.kvdb"), src + QStringLiteral("/project.kvdb"),
                        QDateTime(), 6) ||
        !writer.addFile(QStringLiteral("Überprüfung/日本/ファイル.bin"),
                        src + QStringLiteral("/Überprüfung/日本/ファイル.bin"), QDateTime(), 6) ||
        !writer.finish()) {
      Viraz::appendZipMessage(messages, Viraz::ZipMsgError, writer.errorText);
      return QString();
    }
    // A progress call on the owner's thread adds a second message, so the check for exactly one
    // message fails.
    if (!offOwner) Viraz::appendZipMessage(messages, Viraz::ZipMsgError, QStringLiteral("on owner"));
    Viraz::appendZipMessage(messages, Viraz::ZipMsgInfo, QStringLiteral("packed"));
    return archive;
  });
  ASSERT_TRUE(packed.finished);
  EXPECT_EQ(packed.result, archive);
  ASSERT_EQ(packed.messages.size(), 1);
  EXPECT_EQ(packed.messages[0].text, QStringLiteral("packed"));

  const QString target = dir + QStringLiteral("/out");
  const Outcome unpacked = runToFinished([&](QList<ZipMessage>& messages) {
    Viraz::ZipReader reader;
    if (!reader.open(archive) || !reader.extractAll(target)) {
      Viraz::appendZipMessage(messages, Viraz::ZipMsgError, reader.errorText);
      return QString();
    }
    return target + QLatin1Char('/') + reader.projectMember();
  });
  // A failed or timed-out run gives an empty result, so this comparison catches both.
  EXPECT_EQ(unpacked.result, target + QStringLiteral("/project.kvdb"));
  EXPECT_TRUE(unpacked.messages.isEmpty());
  EXPECT_EQ(readFile(target + QStringLiteral("/Überprüfung/日本/ファイル.bin")),
            readFile(src + QStringLiteral("/Überprüfung/日本/ファイル.bin")));
}

// A job whose unpacking stops with an exception in the middle of a member (a progress callback
// that throws, memory running out) ends as a failed run: the member that was being written
// leaves nothing behind in the project's folder, under its own name or any other.
TEST(ZipThread, AnExceptionInTheMiddleOfAMemberLeavesNoFileOfIt) {
  const QString dir = freshDir(QStringLiteral("ZipThreadThrows"));
  const QString src = dir + QStringLiteral("/src");
  makeSampleTree(src);
  const QString archive = dir + QStringLiteral("/p.kvpz");
  const QString big = QStringLiteral("Überprüfung/日本/ファイル.bin");
  {
    Viraz::ZipWriter writer;
    ASSERT_TRUE(writer.open(archive));
    ASSERT_TRUE(writer.addFile(QStringLiteral("project.kvdb"), src + QStringLiteral("/project.kvdb"),
                               QDateTime(), 6));
    ASSERT_TRUE(writer.addFile(big, src + QLatin1Char('/') + big, QDateTime(), 0));
    ASSERT_TRUE(writer.finish()) << writer.errorText.toStdString();
  }

  const QString target = dir + QStringLiteral("/out");
  const Outcome o = runToFinished([&](QList<ZipMessage>&) {
    Viraz::ZipReader reader;
    reader.progress = [&](const QString& name, std::uint64_t done, std::uint64_t) {
      // Throwing only once done is above 0 lets a report at the member's start pass, so the
      // exception comes when part of the member has been handled.
      if (name == big && done > 0) throw std::runtime_error("stopped while unpacking");
      return true;
    };
    // An ordinary failure also returns an empty string but adds no message, so the message checks
    // below prove that the exception ended the run.
    if (!reader.open(archive) || !reader.extractAll(target)) return QString();
    return target;
  });
  ASSERT_TRUE(o.finished);
  EXPECT_TRUE(o.result.isEmpty());
  ASSERT_EQ(o.messages.size(), 1);
  EXPECT_EQ(o.messages[0].text, QStringLiteral("stopped while unpacking"));

  // The member packed first was complete before the throw and has to stay intact.
  EXPECT_EQ(readFile(target + QStringLiteral("/project.kvdb")),
            readFile(src + QStringLiteral("/project.kvdb")));
  std::vector<std::string> files;
  // Hidden and system files are listed too, so a leftover under a temporary dot name would show
  // up. Folders are not listed, so empty ones made for the member do not count.
  QDirIterator it(target, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
  while (it.hasNext()) files.push_back(QDir(target).relativeFilePath(it.next()).toStdString());
  EXPECT_EQ(files, std::vector<std::string>{"project.kvdb"});
}
