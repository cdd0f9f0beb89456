/*
 * Checks how a failed check is reported and how number chains are printed and freed. The fixture
 * swaps in hooks that store every report and every shown text in two vectors, so a test calls
 * LogVerificationErrorProc and then reads back what arrived. Logging needs only a log hook, while
 * display also depends on an environment variable that is shared by the whole process. The
 * assertion tests differ in that AppAssert must leave by an exception whose text is the full
 * report.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "AppAssert.h"
#include "AppVerify.h"
#include "NumChain.h"

namespace
{
// Installs recording hooks for one test and removes them (and the display switch) afterwards.
class VerificationTest : public ::testing::Test
{
protected:
  // Both hooks capture this and write into the fixture's vectors, so TearDown has to replace them
  // before the fixture is destroyed.
  void SetUp() override
  {
    // A value inherited from the shell would otherwise switch the display on and break the test
    // that expects nothing to be shown.
    unsetenv("ROVEROV_SHOW_VERIFY");
    VerificationHooks::setLogHook([this](const VerificationReport& report) { mLogged.push_back(report); });
    VerificationHooks::setDisplayHook([this](const std::string& caption, const std::string& text) {
      mShown.emplace_back(caption, text);
    });
  }
  void TearDown() override
  {
    VerificationHooks::setLogHook({});
    VerificationHooks::setDisplayHook({});
    unsetenv("ROVEROV_SHOW_VERIFY");
  }

  std::vector<VerificationReport> mLogged;
  std::vector<std::pair<std::string, std::string>> mShown;
};
} // namespace

TEST_F(VerificationTest, ReportWithoutMessageCarriesPlaceOfTheCheck)
{
  setenv("ROVEROV_SHOW_VERIFY", "", 1); // present but empty still switches the display on
  LogVerificationErrorProc("x != 0", "A", 12, nullptr);

  ASSERT_EQ(mLogged.size(), 1u);
  const VerificationReport& report = mLogged[0];
  EXPECT_EQ(report.action, "Internal KORVAN Error");
  EXPECT_EQ(report.component, "app");
  EXPECT_EQ(report.key, "94B15D95-4EBC-4ccd-9045-2F89D91CD5A7");
  // With a null message the report describes the check itself, as two texts and one number.
  ASSERT_EQ(report.properties.size(), 3u);
  EXPECT_EQ(report.properties[0].name, "Verify");
  EXPECT_TRUE(report.properties[0].isText);
  EXPECT_EQ(report.properties[0].text, "x != 0");
  EXPECT_EQ(report.properties[1].name, "File");
  EXPECT_EQ(report.properties[1].text, "A");
  EXPECT_EQ(report.properties[2].name, "Line");
  EXPECT_FALSE(report.properties[2].isText);
  EXPECT_EQ(report.properties[2].number, 12u);

  ASSERT_EQ(mShown.size(), 1u);
  EXPECT_EQ(mShown[0].first, "KORVAN");
  EXPECT_EQ(mShown[0].second,
            "Internal KORVAN Error: Verification Failed\n\nVerify(x != 0)\n   File: A\n   Line: 12");
}

TEST_F(VerificationTest, ReportWithMessageCarriesOnlyTheMessage)
{
  setenv("ROVEROV_SHOW_VERIFY", "1", 1);
  // The empty string is in the list because only a null pointer counts as no message; "" still
  // replaces the expression, file and line.
  for (const char* message : {"Invalid dv_cast when provided variant is of type void", ""})
  {
    // Both passes share one fixture, so without clearing, the second pass would find two entries.
    mLogged.clear();
    mShown.clear();
    LogVerificationErrorProc("false", "PersistData/PlugInUtilities/Interfaces/DataVariant", 753, message);
    ASSERT_EQ(mLogged.size(), 1u);
    ASSERT_EQ(mLogged[0].properties.size(), 1u);
    EXPECT_EQ(mLogged[0].properties[0].name, "Message");
    EXPECT_TRUE(mLogged[0].properties[0].isText);
    EXPECT_EQ(mLogged[0].properties[0].text, message);
    ASSERT_EQ(mShown.size(), 1u);
    EXPECT_EQ(mShown[0].second, message);
  }
}

TEST_F(VerificationTest, NothingIsShownWithoutTheEnvironmentSwitch)
{
  LogVerificationErrorProc("p", "f", 1, nullptr);
  LogVerificationErrorProc("p", "f", 1, "text");
  EXPECT_EQ(mLogged.size(), 2u);
  EXPECT_TRUE(mShown.empty());
}

TEST_F(VerificationTest, WithoutHooksOrWithFailingHooksTheCallerGoesOn)
{
  VerificationHooks::setLogHook({});
  VerificationHooks::setDisplayHook({});
  setenv("ROVEROV_SHOW_VERIFY", "1", 1);
  EXPECT_NO_THROW(LogVerificationErrorProc("x", "f", 3, nullptr));
  // Null expression and file pointers have to be accepted as well, in the log and in the displayed
  // text.
  EXPECT_NO_THROW(LogVerificationErrorProc(nullptr, nullptr, 0, nullptr));

  // With no log the display still depends on the switch alone.
  VerificationHooks::setDisplayHook([this](const std::string& caption, const std::string& text) {
    mShown.emplace_back(caption, text);
  });
  LogVerificationErrorProc("x", "f", 3, nullptr);
  EXPECT_EQ(mShown.size(), 1u);

  // One hook throws a standard exception and the other a plain int, so a handler for
  // std::exception alone would not be enough.
  VerificationHooks::setLogHook([](const VerificationReport&) { throw std::runtime_error("log full"); });
  VerificationHooks::setDisplayHook([](const std::string&, const std::string&) { throw 42; });
  EXPECT_NO_THROW(LogVerificationErrorProc("x", "f", 3, "m"));
}

TEST_F(VerificationTest, HookMayReportAgainWithoutDeadlock)
{
  int depth = 0;
  VerificationHooks::setLogHook([&depth](const VerificationReport&) {
    // Only the first call reports again: outer raises depth to 1, inner raises it to 2 and stops.
    // A non-recursive lock held while the hook runs would hang here.
    if (++depth == 1)
    {
      LogVerificationErrorProc("inner", "f", 2, nullptr);
    }
  });
  LogVerificationErrorProc("outer", "f", 1, nullptr);
  EXPECT_EQ(depth, 2);
}

TEST(AppAssertTest, ThrowsCompleteReport)
{
  struct Case
  {
    const char* expression;
    const char* file;
    unsigned int line;
    const char* expected;
  };
  const Case cases[] = {
    {"p != 0", "B", 7, "Internal KORVAN Error: Assertion Failed\n\nAssert(p != 0)\n   File: B\n   Line: 7"},
    {"", "", 0, "Internal KORVAN Error: Assertion Failed\n\nAssert()\n   File: \n   Line: 0"},
    {"mpProperties != __null", "PersistData/Utilities/MessageLogImp", 393,
     "Internal KORVAN Error: Assertion Failed\n\nAssert(mpProperties != __null)\n"
     "   File: PersistData/Utilities/MessageLogImp\n   Line: 393"},
  };
  for (const Case& c : cases)
  {
    try
    {
      AppAssert(c.expression, c.file, c.line);
      // Reached only if AppAssert returns normally.
      ADD_FAILURE() << "AppAssert returned";
    }
    catch (const AssertException& e)
    {
      EXPECT_EQ(e.getText(), c.expected);
    }
  }
}

TEST(NumChainTest, PrintsDottedNumbers)
{
  NumChain single(7);
  EXPECT_EQ(single.toString(), "7");

  // The chain is built from the inside out, with 3 as the head, and each link frees those after
  // it.
  NumChain chain(3, new NumChain(1, new NumChain(2)));
  EXPECT_EQ(chain.toString(), "3.1.2");

  NumChain negative(-1, new NumChain(0));
  EXPECT_EQ(negative.toString(), "-1.0");
}

TEST(NumChainTest, LongChainIsDestroyedWhole)
{
  // Deep enough that a recursive destructor would be at risk; under a leak checker this also
  // shows that every link is freed.
  NumChain* head = new NumChain(0);
  // Keeping the tail makes each append constant work; walking from the head would make the loop
  // quadratic.
  NumChain* tail = head;
  for (int i = 1; i < 200000; ++i)
  {
    tail->next = new NumChain(i);
    tail = tail->next;
  }
  // Printing starts at the link it is called on, so the last one shows its own number alone.
  EXPECT_EQ(tail->toString(), "199999");
  delete head;
}
