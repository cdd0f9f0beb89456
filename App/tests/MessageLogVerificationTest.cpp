/*
 * Sends failed checks through LogVerificationErrorProc and follows them into the session's log,
 * either at its top or inside the step that is open. It also checks that a MessageResource given
 * no log name uses that same log, creating it when missing and holding nothing when the session
 * has no name. logManager() sets up the path, the hook and the default log on a process-wide
 * manager. Because that state is shared, tests count from the current log size, clear the logs
 * first, or run in a fresh process.
 */
#include <gtest/gtest.h>

#include "AppVerify.h"
#include "DataVariant.h"
#include "DynamicObject.h"
#include "MessageLog.h"
#include "MessageLogMgrImp.h"
#include "MessageLogTestSupport.h"
#include "MessageResource.h"
#include "PmServicesTestSupport.h"
#include "SignalRecorder.h"
#include "Service.h"
#include "SessionManager.h"
#include "SessionManagerImp.h"
#include "Step.h"
#include "kvMessage.h"

#include <QDir>

#include <boost/any.hpp>

#include <string>
#include <vector>

namespace
{
// May be called by each test in whatever order they run: the singleton is reused, and the default
// log is created only if it is absent.
MessageLogMgrImp* logManager()
{
  PmServicesTest::connect();
  MessageLogMgrImp* logs = MessageLogMgrImp::instance();
  const QString folder = QString(KORVAN_TEST_SCRATCH) + "/verification";
  QDir().mkpath(folder);
  logs->setPath(folder.toStdString());
  // Other tests of this program replace the hook; the log's own is what is tested here.
  MessageLogMgrImp::installVerificationHook();
  // Tests that ran before in this process may have removed the session's log.
  if (logs->getLog() == nullptr)
  {
    logs->createLog(Service<SessionManager>()->getName());
  }
  return logs;
}

std::string textOf(const kvMessage* message, const std::string& name)
{
  const std::string* text = dv_cast<std::string>(message->getProperties()->getAttribute(name));
  return text != nullptr ? *text : "<none>";
}

// Collects the names of logs added during its own lifetime, in order of creation.
class LogAdditions
{
public:
  explicit LogAdditions(Subject& manager)
    : mSignals(manager, {MessageLogMgr::signalLogAdded()},
               [this](const std::string&, const boost::any& value) {
                 names.push_back(boost::any_cast<MessageLog*>(value)->getLogName());
               })
  {
  }
  // Declared before mSignals, so it exists before the callback can run and is destroyed only after
  // the recorder is gone.
  std::vector<std::string> names;

private:
  SignalRecorder mSignals;
};
} // namespace

TEST(MessageLogVerification, FailedChecksBecomeMessagesOfTheCurrentLog)
{
  MessageLogMgrImp* logs = logManager();
  const std::string session = Service<SessionManager>()->getName();
  ASSERT_FALSE(session.empty());
  MessageLog* log = logs->getLog();
  ASSERT_NE(log, nullptr);
  EXPECT_EQ(log->getLogName(), session);
  const size_t before = log->size();

  LogVerificationErrorProc("pMesh != nullptr", "Mesher/MeshBuilder", 412, nullptr);
  ASSERT_EQ(log->size(), before + 1);
  // The old size is the index of the new entry: with 3 messages before, the report is number 3.
  const kvMessage* report = (*log)[before];
  EXPECT_EQ(report->getAction(), "Internal KORVAN Error");
  EXPECT_EQ(report->getComponent(), "app");
  EXPECT_EQ(report->getKey(), "94B15D95-4EBC-4ccd-9045-2F89D91CD5A7");
  EXPECT_FALSE(report->isFinalized());
  EXPECT_EQ(textOf(report, "Verify"), "pMesh != nullptr");
  EXPECT_EQ(textOf(report, "File"), "Mesher/MeshBuilder");
  // The line number is stored as unsigned int, so it has to be read back with that type.
  const unsigned int* line = dv_cast<unsigned int>(report->getProperties()->getAttribute("Line"));
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(*line, 412u);

  // Inside an open step, the report becomes one of its messages.
  Step* step = log->createStep("Recompute", "app", "k");
  LogVerificationErrorProc("false", "App/Project", 7, "No such object");
  ASSERT_EQ(step->size(), 1u);
  EXPECT_EQ(textOf((*step)[0], "Message"), "No such object");
  // The two additions are the first report and the step. The second report counts in the step, not
  // here.
  EXPECT_EQ(log->size(), before + 2);
  // Closed again: what later cases write to the session's log stays out of this step.
  step->finalize(kvMessage::Success, "");
}

TEST(MessageResource, EmptyLogNameMeansTheSessionsLogWhichIsCreatedWhenMissing)
{
  MessageLogMgrImp* logs = logManager();
  const std::string session = Service<SessionManager>()->getName();
  logs->clear(); // the default log is gone
  ASSERT_EQ(logs->getLog(), nullptr);
  // Made after clear(), so the one name it records comes from the MessageResource below.
  LogAdditions additions(*logs);

  MessageResource message("Load Module", "app", "k");
  ASSERT_NE(message.get(), nullptr);
  EXPECT_EQ(additions.names, (std::vector<std::string>{session}));
  ASSERT_NE(logs->getLog(), nullptr);
  EXPECT_EQ((*logs->getLog())[0], message.get());
}

TEST(MessageResource, HoldsNothingWithoutALogName)
{
  // Closing the session changes a singleton that other tests rely on, so it happens in a child
  // process.
  IN_FRESH_PROCESS({
    PmServicesTest::connect();
    SessionManagerImp::instance()->close(); // the session's name is now empty
    ASSERT_TRUE(Service<SessionManager>()->getName().empty());
    MessageResource message("Load Module", "app", "k");
    EXPECT_EQ(message.get(), nullptr);
  });
}

// The first report of a process may be what makes the log manager.
TEST(MessageLogVerification, FirstReportMakesTheManagerAndItsDefaultLog)
{
  // logManager() is not used here, because it would make the manager and the default log before
  // the report could.
  IN_FRESH_PROCESS({
    PmServicesTest::connect();
    MessageLogMgrImp::installVerificationHook();
    LogVerificationErrorProc("first", "App/Start", 1, nullptr);
    MessageLog* log = MessageLogMgrImp::instance()->getLog();
    ASSERT_NE(log, nullptr);
    ASSERT_EQ(log->size(), 1u);
    EXPECT_EQ(textOf((*log)[0], "Verify"), "first");
  });
}
