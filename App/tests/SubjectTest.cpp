/*
 * Checks how SubjectImp attaches, detaches and delivers slots, above all when the slot list
 * changes while a delivery is running. A test attaches watchers to the fixture's subject, gives
 * some of them an action that calls back into that subject, and then notifies. Watchers and plain
 * slot owners write to one shared log, so a single comparison covers both who was called and in
 * which order, including the attach and detach notices. The log is usually cleared after the
 * setup, because attaching an observer already writes to it.
 */
#include "VariantTestSupport.h"

#include "Observer.h"
#include "Signal.h"
#include "Slot.h"
#include "Subject.h"
#include "SubjectImp.h"

#include <boost/any.hpp>

#include <functional>
#include <string>
#include <vector>

namespace
{
// Joins the Subject interface to SubjectImp. Both bases declare the same operations, so each
// override names SubjectImp explicitly and calls through either base end in the same slot lists.
class TestSubject : public Subject, public SubjectImp
{
public:
  ~TestSubject() override
  {
    if (mSendDeleted)
    {
      // This has to happen in the destructor body: the SubjectImp base, which holds the slots, is
      // destroyed only after the body has ended.
      SubjectImp::notify(signalDeleted());
    }
  }

  std::string getObjectType() const override { return "TestSubject"; }
  bool isKindOf(const std::string& name) const override
  {
    return name == getObjectType() || SubjectImp::isKindOf(name);
  }
  bool attach(const std::string& signal, const Slot& slot) override
  {
    return SubjectImp::attach(signal, slot);
  }
  bool detach(const std::string& signal, const Slot& slot) override
  {
    return SubjectImp::detach(signal, slot);
  }
  bool signalsEnabled() const override { return SubjectImp::signalsEnabled(); }
  void enableSignals(bool enabled) override { SubjectImp::enableSignals(enabled); }

  // The fixture's subject outlives the watchers of a test, so it says nothing when it dies.
  bool mSendDeleted = true;
};

// A plain subject interface without SubjectImp: a forwarding target that cannot deliver.
class BareSubject : public Subject
{
public:
  std::string getObjectType() const override { return "BareSubject"; }
  bool isKindOf(const std::string&) const override { return false; }
  bool attach(const std::string&, const Slot&) override { return false; }
  bool detach(const std::string&, const Slot&) override { return false; }
  bool signalsEnabled() const override { return true; }
  void enableSignals(bool) override {}
};

const std::string kX = "Test::X";
const std::string kY = "Test::Y";
const std::string kModified = "Subject::Modified";
const std::string kDeleted = "Subject::Deleted";

// An observer with a name that logs its calls and then runs an optional action.
class Watcher : public Observer
{
public:
  Watcher(std::string name, std::vector<std::string>& log) : mName(std::move(name)), mLog(log) {}

  // The call is logged and its data stored before the action runs. Entries the action causes, such
  // as a detach notice or a nested delivery, therefore follow this one, and an action that throws
  // still leaves its call in the log.
  void handle(Subject& subject, const std::string& signal, const boost::any& data)
  {
    mLog.push_back(mName + ":" + signal);
    mLastData = data;
    if (mAction)
    {
      mAction(subject);
    }
  }
  void attached(Subject&, const std::string& signal, const Slot&) override
  {
    mLog.push_back(mName + " attached to " + signal);
  }
  void detached(Subject&, const std::string& signal, const Slot&) override
  {
    mLog.push_back(mName + " detached from " + signal);
  }

  // Builds a new Slot on each call. Detaching and the duplicate check work with such copies
  // because slots with the same owner and method compare equal.
  Slot slot() { return Slot(this, &Watcher::handle); }

  std::string mName;
  std::vector<std::string>& mLog;
  std::function<void(Subject&)> mAction;
  boost::any mLastData;
};

// A slot owner that is no Observer.
struct Plain
{
  std::vector<std::string>* log;
  void handle(Subject&, const std::string& signal, const boost::any& data)
  {
    // The cast throws for data that is neither empty nor a std::string, so tests may send this
    // owner only those two. With "payload" on Test::X the entry is "plain:Test::X=payload".
    log->push_back("plain:" + signal + (data.empty() ? "" : "=" + boost::any_cast<std::string>(data)));
  }
};
} // namespace

class SubjectTest : public VariantTest
{
protected:
  SubjectTest() { mSubject.mSendDeleted = false; }

  // Declared before the subject, so it is destroyed after it. Watchers keep a reference to this
  // vector and must not outlive it.
  std::vector<std::string> mLog;
  TestSubject mSubject;
};

TEST_F(SubjectTest, AttachOnceDeliverInOrderAndForwardAsModified)
{
  Watcher a("A", mLog);
  Plain plain{&mLog};
  EXPECT_TRUE(mSubject.attach(kX, a.slot()));
  // A slot already attached to the signal is refused without a second notice, and so is an empty
  // slot. The same plain slot may still be attached to two different signals.
  EXPECT_FALSE(mSubject.attach(kX, a.slot()));
  EXPECT_FALSE(mSubject.attach(kX, Slot()));
  EXPECT_TRUE(mSubject.attach(kX, Slot(&plain, &Plain::handle)));
  EXPECT_TRUE(mSubject.attach(kModified, Slot(&plain, &Plain::handle)));
  // Only A is an Observer, so the plain owner's two attachments leave no entry.
  EXPECT_EQ(mLog, (std::vector<std::string>{"A attached to Test::X"}));
  mLog.clear();

  mSubject.notify(kX, std::string("payload"));
  // The signal's own slots run first, in order of attachment. Then the subject sends
  // Subject::Modified with the same value.
  EXPECT_EQ(mLog, (std::vector<std::string>{"A:Test::X", "plain:Test::X=payload",
                                            "plain:Subject::Modified=payload"}));
  mLog.clear();
  mSubject.notify(kY); // no slots of its own, still forwarded
  mSubject.notify(kModified);
  mSubject.notify(kDeleted);
  mSubject.notify("");
  // Two entries come from kY, which is forwarded, and from kModified, which is delivered once and
  // not forwarded to itself. The deletion signal is not turned into a modification.
  EXPECT_EQ(mLog, (std::vector<std::string>{"plain:Subject::Modified", "plain:Subject::Modified"}));

  mLog.clear();
  mSubject.attach(kDeleted, a.slot());
  // Disabling holds back kX and its forwarding but not Subject::Deleted, which observers need in
  // order to drop their pointer to the subject.
  mSubject.enableSignals(false);
  EXPECT_FALSE(mSubject.signalsEnabled());
  mSubject.notify(kX);
  mSubject.notify(kDeleted);
  EXPECT_EQ(mLog, (std::vector<std::string>{"A attached to Subject::Deleted",
                                            "A:Subject::Deleted"}));
  EXPECT_TRUE(mSubject.isKindOf("TestSubject"));
  EXPECT_TRUE(mSubject.isKindOf("Subject"));
  EXPECT_FALSE(mSubject.isKindOf("SubjectImp"));
}

TEST_F(SubjectTest, SlotsDetachedDuringDeliveryAreNotCalled)
{
  Watcher a("A", mLog);
  Watcher b("B", mLog);
  Watcher c("C", mLog);
  mSubject.attach(kX, a.slot());
  mSubject.attach(kX, b.slot());
  mSubject.attach(kX, c.slot());
  // C stands behind A in the list and has not been reached when A removes it. The running delivery
  // must skip C and still go on to B.
  a.mAction = [&](Subject& s) { s.detach(kX, c.slot()); };
  mLog.clear();

  mSubject.notify(kX);
  EXPECT_EQ(mLog, (std::vector<std::string>{"A:Test::X", "C detached from Test::X", "B:Test::X"}));
  const std::list<SafeSlot>& slots = mSubject.getSlots(kX);
  // Stops the test here if the size is wrong, since front() and back() are undefined on an empty
  // list.
  ASSERT_EQ(slots.size(), 2u);
  EXPECT_TRUE(slots.front() == a.slot());
  EXPECT_TRUE(slots.back() == b.slot());
}

TEST_F(SubjectTest, AnObserverThatDetachesItselfWhileNotified)
{
  Watcher a("A", mLog);
  Watcher b("B", mLog);
  mSubject.attach(kX, a.slot());
  mSubject.attach(kX, b.slot());
  // A removes the entry whose call is still in progress. The delivery must keep its place in the
  // list and reach B; the second notify then finds B alone.
  a.mAction = [&](Subject& s) { s.detach(kX, a.slot()); };
  mLog.clear();

  mSubject.notify(kX);
  mSubject.notify(kX);
  EXPECT_EQ(mLog, (std::vector<std::string>{"A:Test::X", "A detached from Test::X", "B:Test::X",
                                            "B:Test::X"}));
  EXPECT_EQ(mSubject.getSlots(kX).size(), 1u);
}

TEST_F(SubjectTest, ReattachingDuringDeliveryCallsOnceAndMovesToTheEnd)
{
  Watcher a("A", mLog);
  Watcher b("B", mLog);
  mSubject.attach(kX, a.slot());
  mSubject.attach(kX, b.slot());
  // If the reattached slot were called again in the same delivery, this action would run again and
  // reattach again without end. A therefore counts as already called, and the order changes from
  // A, B to B, A.
  a.mAction = [&](Subject& s) {
    s.detach(kX, a.slot());
    s.attach(kX, a.slot());
  };
  mLog.clear();
  mSubject.notify(kX);
  EXPECT_EQ(std::count(mLog.begin(), mLog.end(), "A:Test::X"), 1);
  const std::list<SafeSlot>& slots = mSubject.getSlots(kX);
  ASSERT_EQ(slots.size(), 2u);
  EXPECT_TRUE(slots.back() == a.slot());

  // A slot attached during the delivery of its signal is called in the same delivery, last.
  Watcher d("D", mLog);
  a.mAction = [&](Subject& s) { s.attach(kX, d.slot()); };
  mLog.clear();
  mSubject.notify(kX);
  EXPECT_EQ(mLog, (std::vector<std::string>{"B:Test::X", "A:Test::X", "D attached to Test::X",
                                            "D:Test::X"}));
}

TEST_F(SubjectTest, NestedDeliveriesOfTheSameSignal)
{
  Watcher a("A", mLog);
  Watcher b("B", mLog);
  Watcher c("C", mLog);
  mSubject.attach(kX, a.slot());
  mSubject.attach(kX, b.slot());
  mSubject.attach(kX, c.slot());
  int depth = 0;
  // The counter lets only the first call of B start a nested delivery; the inner call of B sees
  // depth 1 and does nothing more.
  b.mAction = [&](Subject& s) {
    if (depth++ == 0)
    {
      s.detach(kX, a.slot());
      dynamic_cast<TestSubject&>(s).notify(kX);
      // The inner delivery has ended, the outer one runs: the emptied entry is still there.
      mLog.push_back("entries " + std::to_string(mSubject.getSlots(kX).size()));
    }
  };
  mLog.clear();
  mSubject.notify(kX);
  // The outer delivery calls A and B, B removes A, and the inner delivery calls B and C. The outer
  // one then resumes behind B and calls C a second time.
  EXPECT_EQ(mLog, (std::vector<std::string>{"A:Test::X", "B:Test::X", "A detached from Test::X",
                                            "B:Test::X", "C:Test::X", "entries 3", "C:Test::X"}));
  // Once the outermost delivery is over the emptied entry is removed, so three entries become two.
  EXPECT_EQ(mSubject.getSlots(kX).size(), 2u);
}

TEST_F(SubjectTest, ABadCastEndsOneDeliveryAndIsReported)
{
  Watcher a("A", mLog);
  Watcher b("B", mLog);
  Watcher c("C", mLog);
  Watcher m("M", mLog);
  mSubject.attach(kX, a.slot());
  mSubject.attach(kX, b.slot());
  mSubject.attach(kX, c.slot());
  mSubject.attach(kModified, m.slot());
  bool fail = true;
  b.mAction = [&](Subject&) {
    if (fail)
    {
      (void)boost::any_cast<int>(boost::any(std::string("not an int")));
    }
  };
  mLog.clear();
  // The failed cast in B is caught inside notify. C is not called and nothing is forwarded to M,
  // but the notifier sees no exception, only a message.
  EXPECT_NO_THROW(mSubject.notify(kX));
  EXPECT_EQ(mLog, (std::vector<std::string>{"A:Test::X", "B:Test::X"}));
  ASSERT_EQ(messages().size(), 1u);
  // Searching backwards from position 0 can match only at the start, so this tests the prefix and
  // leaves the rest of the message open.
  EXPECT_EQ(messages()[0].rfind("Bad cast while calling processing signal Test::X\n", 0), 0u);

  fail = false;
  mLog.clear();
  mSubject.notify(kX);
  EXPECT_EQ(mLog, (std::vector<std::string>{"A:Test::X", "B:Test::X", "C:Test::X",
                                            "M:Subject::Modified"}));

  // Other exceptions reach the notifier, and the next delivery works again.
  b.mAction = [](Subject&) { throw std::runtime_error("boom"); };
  EXPECT_THROW(mSubject.notify(kX), std::runtime_error);
  b.mAction = nullptr;
  mLog.clear();
  mSubject.notify(kX);
  // A, B, C and M again: the exception that left the previous delivery halfway has not disturbed
  // the list.
  EXPECT_EQ(mLog.size(), 4u);
}

TEST_F(SubjectTest, DetachingWithAnEmptySlotDetachesAll)
{
  Watcher a("A", mLog);
  Watcher b("B", mLog);
  Plain plain{&mLog};
  mSubject.attach(kX, a.slot());
  mSubject.attach(kX, Slot(&plain, &Plain::handle));
  mSubject.attach(kX, b.slot());
  mLog.clear();
  EXPECT_TRUE(mSubject.detach(kX, Slot()));
  // The plain slot is removed as well, but its owner is no Observer and gets no notice.
  EXPECT_EQ(mLog, (std::vector<std::string>{"A detached from Test::X", "B detached from Test::X"}));
  EXPECT_TRUE(mSubject.getSlots(kX).empty());

  // A signal that never had a slot reports success, while a known signal from which this slot is
  // already gone reports false.
  EXPECT_TRUE(mSubject.detach("Test::Never", a.slot()));
  EXPECT_FALSE(mSubject.detach(kX, a.slot()));
}

TEST_F(SubjectTest, SignalsForwardToAnotherSubject)
{
  TestSubject target;
  Watcher onTarget("T", mLog);
  target.attach(kX, onTarget.slot());
  target.attach(kY, onTarget.slot());
  target.attach(kModified, onTarget.slot());
  mLog.clear();

  // Without a name the target receives the signal under its incoming name; with kY it is renamed.
  // The two count as different slots, so only the exact repetition is refused.
  EXPECT_TRUE(mSubject.attach(kX, Signal(&target)));
  EXPECT_FALSE(mSubject.attach(kX, Signal(&target)));
  EXPECT_TRUE(mSubject.attach(kX, Signal(&target, kY)));
  mSubject.notify(kX, std::string("p"));
  // The target treats each arrival as a signal of its own and follows it with its own
  // Subject::Modified, which makes four entries out of one notify.
  EXPECT_EQ(mLog, (std::vector<std::string>{"T:Test::X", "T:Subject::Modified", "T:Test::Y",
                                            "T:Subject::Modified"}));
  EXPECT_EQ(boost::any_cast<std::string>(onTarget.mLastData), "p");

  mLog.clear();
  target.enableSignals(false);
  mSubject.notify(kX);
  EXPECT_TRUE(mLog.empty());

  BareSubject bare;
  mSubject.attach(kY, Signal(&bare));
  mSubject.notify(kY);
  mSubject.notify(kY);
  // Each failed forwarding is reported, so two notifications give two reports; the second is not
  // suppressed as a repetition.
  EXPECT_EQ(mReports.size(), 2u);
}
