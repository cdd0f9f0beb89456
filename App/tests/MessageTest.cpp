/*
 * Tests messages and steps built directly through their adapters, without a log around them.
 * Properties are stored with their types, rendered to text and refused once a message is
 * finalized. Steps pass new children down to the innermost open step, number them by position and
 * close what is still open when they are finalized themselves. MessageRecorder listens to one
 * subject and keeps the signals in order, which lets the tests check both how often and in which
 * sequence changes are announced.
 */
#include <gtest/gtest.h>

#include "DataVariant.h"
#include "DateTimeImp.h"
#include "DynamicObject.h"
#include "FilenameImp.h"
#include "MessageAdapter.h"
#include "MessageLogTestSupport.h"
#include "NumChain.h"
#include "SignalRecorder.h"
#include "StepAdapter.h"

#include <boost/any.hpp>

#include <locale>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace
{
// Records the named signals of one subject with their message payloads.
class MessageRecorder
{
public:
  // The callback writes to mEvents, which is declared before mSignals and so is already
  // constructed when the subscription starts.
  MessageRecorder(Subject& subject, std::vector<std::string> signalNames)
    : mSignals(subject, std::move(signalNames),
               [this](const std::string& signal, const boost::any& value) { record(signal, value); })
  {
  }

  // The pointer form of any_cast gives null for another payload type instead of throwing, so such
  // a signal is still recorded, with a null message.
  void record(const std::string& signal, const boost::any& value)
  {
    kvMessage* const* message = boost::any_cast<kvMessage*>(&value);
    mEvents.emplace_back(signal, message != nullptr ? *message : nullptr);
  }

  size_t count(const std::string& signal) const
  {
    size_t n = 0;
    for (const auto& event : mEvents)
    {
      n += event.first == signal ? 1 : 0;
    }
    return n;
  }

  // Open to the tests, which read the order of events and clear the list between two phases.
  std::vector<std::pair<std::string, kvMessage*>> mEvents;

private:
  SignalRecorder mSignals;
};

// Gives T() when the attribute is missing or has another type. A check therefore tells something
// only if it expects a value other than T(), such as 4 or true.
template <typename T>
T propertyValue(const kvMessage& message, const std::string& name)
{
  const T* value = dv_cast<T>(message.getProperties()->getAttribute(name));
  return value != nullptr ? *value : T();
}

// One value rendered by propertyToString: its type name, its address and the text it gives.
struct PropertyText
{
  // The type name decides how the untyped address is read, so value must point to an object of
  // just that type.
  const char* type;
  void* value;
  const char* text;
};

// N is deduced from the array, so rows can be added to a table without keeping a count.
template <size_t N>
void expectPropertyTexts(const kvMessage& message, const PropertyText (&cases)[N])
{
  for (const PropertyText& c : cases)
  {
    EXPECT_EQ(message.propertyToString(c.type, c.value), c.text) << c.type;
  }
}
} // namespace

TEST(Message, NewMessagesAndSteps)
{
  MessageAdapter message("Import", "app", "key-1", nullptr, nullptr);
  // Without an id set, a message standing alone is number 1.
  EXPECT_EQ(message.getStringId(), "1");
  EXPECT_FALSE(message.isFinalized());
  EXPECT_EQ(message.getProperties()->getNumAttributes(), 0u);
  EXPECT_EQ(message.getAction(), "Import");
  EXPECT_EQ(message.getComponent(), "app");
  EXPECT_EQ(message.getKey(), "key-1");

  StepAdapter step("Perform", "app", "key-2", nullptr, nullptr);
  // Unresolved is a valid result of its own: a new step has it until it is finalized.
  EXPECT_TRUE(step.getResult().isValid());
  EXPECT_EQ(step.getResult(), kvMessage::Unresolved);
  EXPECT_EQ(step.getFailureMessage(), "");
  EXPECT_EQ(step.size(), 0u);
}

TEST(Message, PropertiesAreStoredWithTheirTypesUntilFinalized)
{
  // Storing the file name and the date below needs conversion services.
  MessageLogTestSupport::ensureValueServices();
  MessageAdapter message("Import", "app", "key", nullptr, nullptr);
  MessageRecorder recorder(message, {kvMessage::signalMessageModified(), kvMessage::signalHidden()});

  FilenameImp file("/tmp/data/part.step");
  DateTimeImp stamp;
  ASSERT_TRUE(stamp.set(2024, 3, 5, 14, 3, 7));
  EXPECT_TRUE(message.addProperty("count", 3));
  // The literal is stored as std::string, which is the type used to read it back below.
  EXPECT_TRUE(message.addProperty("text", "hello"));
  EXPECT_TRUE(message.addProperty("ratio", 0.25));
  EXPECT_TRUE(message.addProperty("file", &file));
  EXPECT_TRUE(message.addProperty("when", &stamp));
  EXPECT_TRUE(message.addProperty("list", std::vector<int>{1, 2}));
  EXPECT_TRUE(message.addBooleanProperty("flag", true));
  EXPECT_TRUE(message.addProperty("count", 4)); // replaces the first value
  // The dynamic object keeps nothing under an empty name; the message still reports success.
  EXPECT_TRUE(message.addProperty("", 5));
  // All nine calls signalled, including the replacement of "count" and the one with the empty
  // name. Only seven attributes remain: nine, less one replaced and one not kept.
  EXPECT_EQ(recorder.count(kvMessage::signalMessageModified()), 9u);
  for (const auto& event : recorder.mEvents)
  {
    EXPECT_EQ(event.second, static_cast<kvMessage*>(&message));
  }

  const DynamicObject* properties = message.getProperties();
  EXPECT_EQ(properties->getNumAttributes(), 7u);
  EXPECT_EQ(propertyValue<int>(message, "count"), 4);
  EXPECT_EQ(propertyValue<std::string>(message, "text"), "hello");
  EXPECT_EQ(propertyValue<double>(message, "ratio"), 0.25);
  EXPECT_EQ(propertyValue<std::vector<int>>(message, "list"), (std::vector<int>{1, 2}));
  EXPECT_EQ(propertyValue<bool>(message, "flag"), true);
  // Read back through the interface type, although a FilenameImp was passed in.
  const Filename* storedFile = dv_cast<Filename>(properties->getAttribute("file"));
  ASSERT_NE(storedFile, nullptr);
  EXPECT_EQ(storedFile->getFullPathAndName(), "/tmp/data/part.step");
  const DateTime* storedStamp = dv_cast<DateTime>(properties->getAttribute("when"));
  ASSERT_NE(storedStamp, nullptr);
  EXPECT_EQ(storedStamp->getFormattedUtc("%Y-%m-%d %H:%M:%S"), "2024-03-05 14:03:07");

  // The cast picks the overload for C strings, where a null pointer throws.
  EXPECT_THROW(message.addProperty("null", static_cast<const char*>(nullptr)), std::logic_error);

  EXPECT_TRUE(message.finalize());
  // Only the first call closes the message. The second returns false and sends no further
  // signalHidden, as the count below shows.
  EXPECT_FALSE(message.finalize());
  EXPECT_TRUE(message.isFinalized());
  EXPECT_FALSE(message.addProperty("count", 5));
  EXPECT_FALSE(message.addBooleanProperty("flag", false));
  EXPECT_EQ(recorder.count(kvMessage::signalHidden()), 1u);
  // Still nine: neither the call that threw nor the two refused after finalizing sent a signal.
  EXPECT_EQ(recorder.count(kvMessage::signalMessageModified()), 9u);
  EXPECT_EQ(propertyValue<int>(message, "count"), 4);
}

TEST(Message, TypeNamesAndKinds)
{
  MessageAdapter message("a", "c", "k", nullptr, nullptr);
  StepAdapter step("a", "c", "k", nullptr, nullptr);
  EXPECT_EQ(message.getObjectType(), "MessageAdapter");
  EXPECT_EQ(step.getObjectType(), "StepAdapter");
  // Each row gives a name and the answers expected from the message and from the step. Both are a
  // "Message", but a step is not a "MessageAdapter". The Imp names and "Subject" are not
  // recognized, and case matters.
  const struct
  {
    const char* name;
    bool message;
    bool step;
  } kinds[] = {{"Message", true, true},     {"MessageAdapter", true, false},
               {"StepAdapter", false, true}, {"Step", false, true},
               {"MessageImp", false, false}, {"StepImp", false, false},
               {"Subject", false, false},    {"message", false, false}};
  for (const auto& kind : kinds)
  {
    EXPECT_EQ(message.isKindOf(kind.name), kind.message) << kind.name;
    EXPECT_EQ(step.isKindOf(kind.name), kind.step) << kind.name;
  }
}

TEST(Message, PropertyTexts)
{
  MessageAdapter message("a", "c", "k", nullptr, nullptr);
  char letter = 'A';
  unsigned char byte = 200;
  int negative = -12;
  // Above the signed 32-bit maximum of 2147483647, so text made through a signed int would come
  // out wrong.
  unsigned long big = 4000000000ul;
  bool yes = true;
  float f = 1234567.0f;
  double third = 1.0 / 3.0;
  double tenth = 0.1;
  std::string text = "some text";
  Int64 wide(5);
  std::vector<int> ints{1, 23, 4};
  std::vector<int> none;
  std::vector<double> doubles{0.5, 1.0 / 3.0};
  std::vector<bool> bools{true, false, true};
  std::vector<char> chars{'A', 'b'};
  FilenameImp file("/tmp/x.txt");
  DateTimeImp stamp;
  stamp.set(2024, 3, 5, 14, 3, 7);
  // Characters are written as numbers, so 'A' gives 65. A float gets six significant digits,
  // turning 1234567 into 1.23457e+06. A double gets sixteen, enough for a third to show sixteen
  // threes while 0.1 stays 0.1; a seventeenth digit would give 0.10000000000000001. Int64 gives an
  // empty text, just as an unknown type name does.
  const PropertyText cases[] = {{"char", &letter, "65"},
                                {"unsigned char", &byte, "200"},
                                {"int", &negative, "-12"},
                                {"unsigned long", &big, "4000000000"},
                                {"bool", &yes, "1"},
                                {"float", &f, "1.23457e+06"},
                                {"double", &third, "0.3333333333333333"},
                                {"double", &tenth, "0.1"},
                                {"string", &text, "some text"},
                                {"Int64", &wide, ""},
                                {"unknown", &negative, ""},
                                {"vector<int>", &ints, "1 23 4"},
                                {"vector<int>", &none, ""},
                                {"vector<double>", &doubles, "0.5 0.3333333333333333"},
                                {"vector<bool>", &bools, "1 0 1"},
                                {"vector<char>", &chars, "65 98"},
                                {"Filename", &file, "/tmp/x.txt"},
                                {"DateTime", &stamp, "2024-03-05T14:03:07Z"}};
  expectPropertyTexts(message, cases);
}

// A process-wide C++ locale with a decimal comma and digit grouping changes no property text.
TEST(Message, PropertyTextsIgnoreTheGlobalLocale)
{
  // A stream using this locale would write 1234567 as 1.234.567 and 2.5 as 2,5. The grouping
  // string holds the character with value 3, meaning groups of three digits.
  struct CommaPunct : std::numpunct<char>
  {
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    std::string do_grouping() const override { return "\3"; }
  };
  // The new locale owns the facet and deletes it, so there is no delete here. The call returns the
  // former global locale, kept for restoring.
  const std::locale previous =
    std::locale::global(std::locale(std::locale::classic(), new CommaPunct));

  MessageAdapter message("a", "c", "k", nullptr, nullptr);
  int count = 1234567;
  unsigned long big = 4000000000ul;
  float f = 2.5f;
  double d = 1234567.25;
  std::vector<int> ints{1234, 5};
  std::vector<double> doubles{2.5, 1234567.0};
  const PropertyText cases[] = {{"int", &count, "1234567"},
                                {"unsigned long", &big, "4000000000"},
                                {"float", &f, "2.5"},
                                {"double", &d, "1234567.25"},
                                {"vector<int>", &ints, "1234 5"},
                                {"vector<double>", &doubles, "2.5 1234567"}};
  expectPropertyTexts(message, cases);
  // Later tests in this process need the former locale back. The checks above are EXPECTs, which
  // do not leave the test on a mismatch, so this line is still reached.
  std::locale::global(previous);
}

TEST(Message, IdsAndDates)
{
  // Allocated with new because the message becomes its owner; a stamp on the stack must not be
  // passed.
  DateTimeImp* stamp = new DateTimeImp;
  ASSERT_TRUE(stamp->set(2024, 3, 5, 14, 3, 7));
  MessageAdapter message("a", "c", "k", stamp, nullptr); // takes the stamp over
  // The outermost link is the first number: 3, then 1, then 2 gives "3.1.2".
  message.setId(new NumChain(3, new NumChain(1, new NumChain(2))));
  EXPECT_EQ(message.getStringId(), "3.1.2");
  // Both strings start with text in them to show that serializeDate replaces the content rather
  // than appending to it.
  std::string date = "old";
  std::string time = "old";
  message.serializeDate(date, time);
  EXPECT_EQ(date, "05 Mar 2024");
  EXPECT_EQ(time, "14:03:07 UTC");
}

TEST(Message, StepsHoldNestedChildrenAndCloseThemWithTheirResult)
{
  StepAdapter step("Import", "app", "k", nullptr, nullptr);
  // Only the outer step is observed, yet it also announces what happens to messages deeper down,
  // such as the property added to nested.
  MessageRecorder recorder(step, {Step::signalMessageAdded(), kvMessage::signalMessageModified(),
                                  Step::signalMessageHidden(), kvMessage::signalHidden()});

  kvMessage* first = step.addMessage("read", "app", "k");
  Step* inner = step.addStep("mesh", "app", "k");
  kvMessage* nested = step.addMessage("nested", "app", "k"); // lands in the open inner step
  Step* done = step.addStep("done early", "app", "k");       // inside inner as well
  ASSERT_NE(first, nullptr);
  ASSERT_NE(inner, nullptr);
  ASSERT_NE(nested, nullptr);
  ASSERT_NE(done, nullptr);
  // An id is the parent's id followed by the position in that parent, counted from 1. The second
  // child of step 1 is 1.2, and the first child of that one is 1.2.1.
  EXPECT_EQ(first->getStringId(), "1.1");
  EXPECT_EQ(inner->getStringId(), "1.2");
  EXPECT_EQ(nested->getStringId(), "1.2.1");
  EXPECT_EQ(done->getStringId(), "1.2.2");
  // All four children were added through the outer step, but only two are its own; the other two
  // went to inner.
  ASSERT_EQ(step.size(), 2u);
  EXPECT_EQ(step[0], first);
  EXPECT_EQ(step[1], inner);
  ASSERT_EQ(inner->size(), 2u);

  EXPECT_TRUE(done->finalize(kvMessage::Success));
  // A closed step takes no more children: the next one lands in the step around it.
  kvMessage* after = step.addMessage("after", "app", "k");
  EXPECT_EQ(after->getStringId(), "1.2.3");
  kvMessage* top = step.addMessage("top", "app", "k", true, false); // recurse off: right here
  EXPECT_EQ(top->getStringId(), "1.3");
  // The true passed to addMessage finalizes the message as it is created.
  EXPECT_TRUE(top->isFinalized());

  EXPECT_TRUE(nested->addProperty("size", 10));
  // Filters out the additions alone, which must appear in the order of the calls, whatever their
  // depth.
  std::vector<std::string> added;
  for (const auto& event : recorder.mEvents)
  {
    if (event.first == Step::signalMessageAdded())
    {
      added.push_back(event.second->getStringId());
    }
  }
  EXPECT_EQ(added, (std::vector<std::string>{"1.1", "1.2", "1.2.1", "1.2.2", "1.2.3", "1.3"}));
  ASSERT_FALSE(recorder.mEvents.empty());
  EXPECT_EQ(recorder.mEvents.back().first, kvMessage::signalMessageModified());
  EXPECT_EQ(recorder.mEvents.back().second, nested);

  // Drops the events so far, so that the list of hidden messages below holds only what finalizing
  // the outer step causes.
  recorder.mEvents.clear();
  EXPECT_TRUE(step.finalize(kvMessage::Failure, "no file"));
  EXPECT_FALSE(step.finalize(kvMessage::Success)); // the first result stays
  EXPECT_EQ(step.getResult(), kvMessage::Failure);
  EXPECT_EQ(step.getFailureMessage(), "no file");
  // The result and failure text given to the outer step are handed on to the inner step, which was
  // still open.
  EXPECT_EQ(inner->getResult(), kvMessage::Failure);
  EXPECT_EQ(inner->getFailureMessage(), "no file");
  EXPECT_EQ(done->getResult(), kvMessage::Success); // closed before, keeps its own result
  EXPECT_TRUE(first->isFinalized());
  EXPECT_TRUE(nested->isFinalized());
  EXPECT_TRUE(after->isFinalized());

  // The children are announced as hidden before the step itself.
  std::vector<std::string> hidden;
  for (const auto& event : recorder.mEvents)
  {
    hidden.push_back(event.first + " " + event.second->getStringId());
  }
  // 1.2.2 and 1.3 are absent because they were closed earlier. The children of 1.2 come before 1.2
  // itself. Children are announced with the step's signal, while the step's own closing uses the
  // signal of a message.
  EXPECT_EQ(hidden, (std::vector<std::string>{"Step::MessageHidden 1.1",
                                              "Step::MessageHidden 1.2.1",
                                              "Step::MessageHidden 1.2.3",
                                              "Step::MessageHidden 1.2",
                                              "Message::Hidden 1"}));

  // A finalized step returns null for new children, with or without recursion, so a caller has to
  // check the pointer.
  EXPECT_EQ(step.addMessage("late", "app", "k"), nullptr);
  EXPECT_EQ(step.addStep("late", "app", "k", false), nullptr);
}

// A step added after a closed sub-step opens beside it, in the innermost step still open, and
// takes the messages that follow.
TEST(Message, AStepAfterAClosedSubStepOpensBesideIt)
{
  StepAdapter step("Import", "app", "k", nullptr, nullptr);
  Step* inner = step.addStep("a", "app", "k");
  Step* closed = step.addStep("b", "app", "k");
  ASSERT_NE(closed, nullptr);
  // "b" was added through the outer step but opened inside "a", the innermost open step.
  EXPECT_EQ(closed->getStringId(), "1.1.1");
  EXPECT_TRUE(closed->finalize(kvMessage::Success));

  Step* next = step.addStep("c", "app", "k");
  ASSERT_NE(next, nullptr);
  // "b" is closed and "a" still open, so "c" becomes the second child of "a", and the message
  // after it goes into "c".
  EXPECT_EQ(next->getStringId(), "1.1.2");
  EXPECT_EQ(step.addMessage("m", "app", "k")->getStringId(), "1.1.2.1");
  ASSERT_EQ(inner->size(), 2u);
  EXPECT_EQ((*inner)[1], next);

  // Closing "a" also ends the use of "c" inside it. The outer step is then the innermost open one,
  // so "d" becomes 1.2.
  EXPECT_TRUE(inner->finalize(kvMessage::Success));
  Step* last = step.addStep("d", "app", "k");
  ASSERT_NE(last, nullptr);
  EXPECT_EQ(last->getStringId(), "1.2");
  EXPECT_EQ(step.addMessage("n", "app", "k")->getStringId(), "1.2.1");
  EXPECT_EQ(step.size(), 2u);
}

TEST(Message, FinalizingAStepWithoutResultMeansSuccess)
{
  StepAdapter step("Import", "app", "k", nullptr, nullptr);
  // Through the base type finalize() takes no result, and the step must still end as Success
  // rather than stay Unresolved.
  kvMessage& asMessage = step;
  EXPECT_TRUE(asMessage.finalize());
  EXPECT_EQ(step.getResult(), kvMessage::Success);
  EXPECT_TRUE(step.getResult().isValid());
  EXPECT_EQ(step.getFailureMessage(), "");
}

TEST(Message, DeletingAMessageAnnouncesItOnce)
{
  // Created with new so that it can be deleted while the recorder still exists to receive the
  // signal.
  MessageAdapter* message = new MessageAdapter("a", "c", "k", nullptr, nullptr);
  MessageRecorder recorder(*message, {Subject::signalDeleted()});
  delete message;
  // The recorder outlives its subject here, so its own destruction has to cope with a subject that
  // is already gone.
  EXPECT_EQ(recorder.mEvents.size(), 1u);
}
