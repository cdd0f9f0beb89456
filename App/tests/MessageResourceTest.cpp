#include <gtest/gtest.h>

#include "MessageLog.h"
#include "MessageLogMgrImp.h"
#include "MessageResource.h"
#include "PmServicesTestSupport.h"
#include "SignalRecorder.h"
#include "Step.h"
#include "StepResource.h"
#include "kvMessage.h"
#include "RunAloneSupport.h"

#include <QDir>

#include <boost/any.hpp>

#include <stdexcept>
#include <string>
#include <vector>

namespace
{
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
  std::vector<std::string> names;

private:
  SignalRecorder mSignals;
};

MessageLogMgrImp* manager()
{
  PmServicesTest::connect();
  MessageLogMgrImp* logs = MessageLogMgrImp::instance();
  const QString folder = QString(KORVAN_TEST_SCRATCH) + "/resources";
  QDir().mkpath(folder);
  logs->setPath(folder.toStdString());
  return logs;
}

const char* const kKey = "6C1E0D33-7A61-4E0B-9D5C-2B1F8A0E4C17";
} // namespace

TEST(MessageResource, FindsOrCreatesItsLogAndLeavesTheMessageToTheCaller)
{
  // Its named logs must not exist yet, and a log once made stays for the process.
  if (testalone::ranAloneInChild())
  {
    return;
  }
  MessageLogMgrImp* logs = manager();
  LogAdditions additions(*logs);

  kvMessage* first = nullptr;
  {
    MessageResource message("Load Module", "app", kKey, "Modules");
    first = message.get();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(message.get()->addProperty("filename", "/opt/missing.so"));
  }
  MessageLog* log = logs->getLog("Modules");
  ASSERT_NE(log, nullptr);
  ASSERT_EQ(log->size(), 1u);
  EXPECT_EQ((*log)[0], first); // the log owns it; the holder let go without finalizing
  EXPECT_FALSE(first->isFinalized());
  EXPECT_EQ(first->getAction(), "Load Module");
  EXPECT_EQ(first->getKey(), kKey);

  {
    MessageResource again("Load Module", "app", kKey, "Modules");
    ASSERT_NE(again.get(), nullptr);
    again.get()->finalize();
  }
  EXPECT_EQ(log->size(), 2u);
  EXPECT_EQ(additions.names, (std::vector<std::string>{"Modules"})); // no second log
}

namespace
{
enum WayOut
{
  FINALIZED_AS_SUCCESS,
  END_OF_SCOPE,
  EARLY_RETURN,
  EXCEPTION
};

// Works inside a step held by a StepResource and leaves it the given way.
void work(WayOut way, MessageLog* log)
{
  StepResource step("Perform Import", "app", kKey, "Import did not finish", "Steps");
  ASSERT_NE(step.get(), nullptr);
  log->createMessage("Reading", "app", kKey); // lands inside the step
  if (way == EARLY_RETURN)
  {
    return;
  }
  if (way == EXCEPTION)
  {
    throw std::runtime_error("bad file");
  }
  if (way == FINALIZED_AS_SUCCESS)
  {
    step->finalize(kvMessage::Success);
  }
}
} // namespace

TEST(StepResource, ClosesItsStepOnEveryWayOut)
{
  MessageLogMgrImp* logs = manager();
  // The log of an earlier run in this process stays registered: the cases count from its size.
  MessageLog* log = logs->getLog("Steps");
  if (log == nullptr)
  {
    log = logs->createLog("Steps");
  }
  ASSERT_NE(log, nullptr);
  const struct
  {
    WayOut way;
    kvMessage::ResultEnum result;
    const char* failureMessage;
  } cases[] = {{FINALIZED_AS_SUCCESS, kvMessage::Success, ""},
               {END_OF_SCOPE, kvMessage::Failure, "Import did not finish"},
               {EARLY_RETURN, kvMessage::Failure, "Import did not finish"},
               {EXCEPTION, kvMessage::Failure, "Import did not finish"}};
  for (const auto& c : cases)
  {
    SCOPED_TRACE(static_cast<int>(c.way));
    const size_t before = log->size();
    if (c.way == EXCEPTION)
    {
      EXPECT_THROW(work(c.way, log), std::runtime_error);
    }
    else
    {
      work(c.way, log);
    }
    ASSERT_EQ(log->size(), before + 1);
    Step* step = dynamic_cast<Step*>((*log)[before]);
    ASSERT_NE(step, nullptr);
    EXPECT_TRUE(step->isFinalized());
    EXPECT_EQ(step->getResult(), c.result);
    EXPECT_EQ(step->getFailureMessage(), c.failureMessage);
    ASSERT_EQ(step->size(), 1u);
    EXPECT_TRUE((*step)[0]->isFinalized());
  }
  // With every step closed, a new message goes to the top of the log.
  kvMessage* after = log->createMessage("After", "app", kKey);
  EXPECT_EQ(after->getStringId(), std::to_string(log->size()));
}

TEST(StepResource, NestedHoldersCloseInnerFirstWithTheirOwnMessages)
{
  MessageLogMgrImp* logs = manager();
  // A log of its own for each run in this process: logs stay registered once made.
  static int runs = 0;
  const std::string name = "Nested-" + std::to_string(++runs);
  MessageLog* log = logs->createLog(name);
  ASSERT_NE(log, nullptr);
  try
  {
    StepResource outer("Outer", "app", kKey, "outer failed", name);
    StepResource inner("Inner", "app", kKey, "inner failed", name);
    EXPECT_EQ(inner.get()->getStringId(), "1.1");
    throw std::runtime_error("stop");
  }
  catch (const std::runtime_error&)
  {
  }
  ASSERT_EQ(log->size(), 1u);
  Step* outer = dynamic_cast<Step*>((*log)[0]);
  ASSERT_NE(outer, nullptr);
  Step* inner = dynamic_cast<Step*>((*outer)[0]);
  ASSERT_NE(inner, nullptr);
  EXPECT_EQ(inner->getFailureMessage(), "inner failed");
  EXPECT_EQ(outer->getFailureMessage(), "outer failed");
  EXPECT_EQ(outer->getResult(), kvMessage::Failure);
}
