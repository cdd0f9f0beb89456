// The mesher and the solver report from worker threads: logs, steps, messages, the log manager
// and the verification hook are used from several threads at once while another thread reads.

#include <gtest/gtest.h>

#include "AppVerify.h"
#include "DynamicObject.h"
#include "MessageImp.h"
#include "MessageLog.h"
#include "MessageLogMgrImp.h"
#include "MessageLogTestSupport.h"
#include "PmServicesTestSupport.h"
#include "Service.h"
#include "SessionManager.h"
#include "Step.h"
#include "kvMessage.h"
#include "RunAloneSupport.h"

#include <QDir>

#include <atomic>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace
{
// The totals checked at the end follow from these: 4 workers with 25 steps each make 100 steps,
// and 4 messages in each step make 400 messages, so 500 ids.
constexpr int kWorkers = 4;
constexpr int kStepsPerWorker = 25;
constexpr int kMessagesPerStep = 4;

// Every message below a step (the step itself included), with its id, in a set.
void collectIds(kvMessage* message, std::set<std::string>& ids, int& count)
{
  // The set drops a repeated id while count grows on each visit, so a set smaller than count means
  // that an id was given twice.
  ids.insert(message->getStringId());
  ++count;
  // A plain message fails this cast, which ends the recursion.
  if (Step* step = dynamic_cast<Step*>(message))
  {
    for (size_t i = 0; i < step->size(); ++i)
    {
      collectIds((*step)[i], ids, count);
    }
  }
}
} // namespace

TEST(MessageLogThreads, SeveralWritersAndOneReader)
{
  // Its named logs must not exist yet, and a log once made stays for the process.
  if (testalone::ranAloneInChild())
  {
    return;
  }
  MessageLogTestSupport::ensureValueServices();
  PmServicesTest::connect();
  MessageLogMgrImp* manager = MessageLogMgrImp::instance();
  const QString folder = QString(KORVAN_TEST_SCRATCH) + "/msglog-threads";
  QDir(folder).removeRecursively();
  QDir().mkpath(folder);
  manager->setPath(folder.toStdString());
  MessageLogMgrImp::installVerificationHook();
  if (manager->getLog() == nullptr)
  {
    // getLog() without a name finds the log named after the session, so creating one under that
    // name provides it.
    manager->createLog(Service<SessionManager>()->getName());
  }
  MessageLog* sessionLog = manager->getLog();
  ASSERT_NE(sessionLog, nullptr);
  // Earlier tests in the process may have written here, so the last check counts from this size.
  const size_t sessionBefore = sessionLog->size();
  MessageLog* log = manager->createLog("threads");
  ASSERT_NE(log, nullptr);

  std::atomic<bool> done{false};
  std::atomic<long> reads{0};
  std::thread reader([&] {
    while (!done)
    {
      // The size is taken before indexing. No thread here removes messages, so count - 1 stays a
      // valid index while writers append.
      const size_t count = log->size();
      if (count > 0)
      {
        kvMessage* last = (*log)[count - 1];
        EXPECT_FALSE(last->getStringId().empty());
        EXPECT_FALSE(last->getAction().empty());
        (void)last->isFinalized();
        // A message's properties are read while holding the log lock.
        std::lock_guard<std::recursive_mutex> lock(messageLogMutex());
        (void)last->getProperties()->getNumAttributes();
      }
      (void)manager->getLogs();
      (void)manager->getLog("threads");
      ++reads;
    }
  });

  std::vector<std::thread> workers;
  for (int w = 0; w < kWorkers; ++w)
  {
    // w is copied because the loop changes it while the threads run. The objects held by reference
    // outlive the joins below.
    workers.emplace_back([&, w] {
      MessageLog* own = manager->createLog("worker-" + std::to_string(w));
      for (int s = 0; s < kStepsPerWorker; ++s)
      {
        // With false the step goes to the top of the log even while another worker's step is open.
        // Nested steps would break the later count of 100 top-level entries.
        Step* step = log->createStep("Mesh part", "mesher", "k", false);
        // A failed ASSERT returns from this lambda only, so the worker stops early and the totals
        // below fail as well.
        ASSERT_NE(step, nullptr);
        for (int m = 0; m < kMessagesPerStep; ++m)
        {
          // The first false leaves the message open, since a finalized one refuses properties. The
          // second keeps it directly in this step.
          kvMessage* message = step->addMessage("Element", "mesher", "k", false, false);
          ASSERT_NE(message, nullptr);
          message->addProperty("worker", w);
          message->addProperty("text", std::string("quality ok"));
          message->finalize();
        }
        step->finalize(kvMessage::Success);
        own->createMessage("Done part", "mesher", "k", true, true);
        // Each round sends one report to the session's log, 100 over all workers.
        LogVerificationErrorProc("quality >= 0", "Mesher/Worker", 10 + w, nullptr);
      }
    });
  }
  for (std::thread& worker : workers)
  {
    worker.join();
  }
  // Set only after the workers are joined, so the reader keeps reading until the last write.
  done = true;
  reader.join();
  EXPECT_GT(reads.load(), 0);

  // Nothing was lost and no id was given twice.
  ASSERT_EQ(log->size(), size_t(kWorkers * kStepsPerWorker));
  std::set<std::string> ids;
  int count = 0;
  for (size_t i = 0; i < log->size(); ++i)
  {
    collectIds((*log)[i], ids, count);
    Step* step = dynamic_cast<Step*>((*log)[i]);
    ASSERT_NE(step, nullptr);
    EXPECT_EQ(step->size(), size_t(kMessagesPerStep));
    EXPECT_TRUE(step->isFinalized());
    for (size_t m = 0; m < step->size(); ++m)
    {
      EXPECT_EQ((*step)[m]->getProperties()->getNumAttributes(), 2u);
    }
  }
  // 100 steps times (1 step + 4 messages) gives 500.
  EXPECT_EQ(count, kWorkers * kStepsPerWorker * (1 + kMessagesPerStep));
  EXPECT_EQ(ids.size(), size_t(count));
  for (int w = 0; w < kWorkers; ++w)
  {
    MessageLog* own = manager->getLog("worker-" + std::to_string(w));
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->size(), size_t(kStepsPerWorker));
  }
  EXPECT_EQ(sessionLog->size(), sessionBefore + size_t(kWorkers * kStepsPerWorker));
}
