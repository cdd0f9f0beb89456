/*
 * Checks the small helpers for names, text, time, ids, random numbers and Base64, mostly by
 * running tables of inputs against exact results. The helpers are tested independently of each
 * other, and no state passes between tests. Where a result depends on the clock or on chance, only
 * its form or range is checked.
 */
#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <stdexcept>

#include "Base64.h"
#include "RandomNumber.h"
#include "TimeWarehouse.h"
#include "TimerTool.h"
#include "UtilityBox.h"
#include "Uuid.h"

using Viraz::UtilityBox;

// Letters, digits, blanks and the bar stay, and other characters become underscores. This works
// byte by byte: the accented letter takes two bytes in UTF-8 and so gives two underscores.
TEST(UtilityBox, Identifiers) {
  EXPECT_EQ(UtilityBox::get_identifier("Body 1|Ab9"), "Body 1|Ab9");
  EXPECT_EQ(UtilityBox::get_identifier("a-b.c_d!"), "a_b_c_d_");
  EXPECT_EQ(UtilityBox::get_identifier("caf\xC3\xA9"), "caf__");
  EXPECT_EQ(UtilityBox::get_identifier(""), "");
}

// The next name follows the number in use and does not fill gaps: with "Body", "Body 1" and "Body
// 3" the result is "Body 4". A number counts with or without the blank before it, but "Bodywork"
// and "Body x1" do not count. Leading zeros are kept, so "Body 0099" leads to "Body 0100", and
// "Body 007" sets the pattern even beside "Body 12". The digits argument gives the width of a
// first number, as in "Body 001".
TEST(UtilityBox, UniqueNames) {
  struct Case {
    std::vector<std::string> names;
    int digits;
    const char* expected;
  } cases[] = {
      {{}, 0, "Body"},
      {{"Body"}, 0, "Body 1"},
      {{"Body", "Body 1", "Body 3"}, 0, "Body 4"},
      {{"Body 2"}, 0, "Body 3"},
      {{"Bodywork"}, 0, "Body"},
      {{"Body12"}, 0, "Body 13"},
      {{"Body", "Body 9"}, 0, "Body 10"},
      {{"Body 007", "Body 12"}, 0, "Body 008"},
      {{"Body "}, 0, "Body"},
      {{"Body"}, 3, "Body 001"},
      {{"Body 0099"}, 0, "Body 0100"},
      {{"Body x1", "Other"}, 0, "Body"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(UtilityBox::get_unique_name("Body", c.names, c.digits), c.expected);

  // Its own results keep counting up.
  std::vector<std::string> names;
  // The first round gives the bare name and the other eleven give 1 to 11. Passing from 9 to 10
  // shows that numbers are not compared as plain text, where "9" would stay the largest.
  for (int i = 0; i < 12; ++i) names.push_back(UtilityBox::get_unique_name("Body", names));
  EXPECT_EQ(names.front(), "Body");
  EXPECT_EQ(names.back(), "Body 11");
  EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), names.size());
}

TEST(UtilityBox, NumbersEscapesAndWideText) {
  // The last argument is a least width filled with zeros: 7 at width 3 gives "007", while 123 at
  // width 1 is not cut. Zero or a negative width adds nothing, and the largest 32-bit unsigned
  // number must not turn negative.
  EXPECT_EQ(UtilityBox::add_char_number("Part", 7, 3), "Part007");
  EXPECT_EQ(UtilityBox::add_char_number("Part", 7, 0), "Part7");
  EXPECT_EQ(UtilityBox::add_char_number("Part", 123, 1), "Part123");
  EXPECT_EQ(UtilityBox::add_char_number("", 4294967295u, -2), "4294967295");

  struct Case {
    const char* in;
    const char* out;
  } escapes[] = {{"a\\nb", "a\nb"},   {"say \\\"hi\\\"", "say \"hi\""}, {"\\t", "t"},
                 {"\\\\n", "\n"},      {"end\\", "end"},               {"plain", "plain"}};
  // Only some escapes have a meaning of their own: a backslash before n gives a line feed, but
  // before t it is just dropped and the t stays. A lone backslash at the end disappears.
  for (const Case& c : escapes) EXPECT_EQ(UtilityBox::parse_escaped_char(c.in), c.out) << c.in;

  EXPECT_EQ(UtilityBox::escaped_char_from_utf8("\xC3\xA9"), "\xC3\xA9");
  EXPECT_THROW(UtilityBox::escaped_char_from_utf8(nullptr), std::logic_error);
  EXPECT_EQ(UtilityBox::widen("abc"), L"abc");
  // Narrowing keeps the low byte of each wide character, so 0x1E9 becomes 0xE9.
  EXPECT_EQ(UtilityBox::narrow(std::wstring(L"ab") + wchar_t(0x1E9)), "ab\xE9");
}

TEST(UtilityBox, CurrentTimeText) {
  std::string t = UtilityBox::getCurrentTime();
  // The whole text has to match, so the blank after the closing bracket is part of the result.
  EXPECT_TRUE(std::regex_match(
      t, std::regex(R"(\[\d{4}-(Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec)-\d{2} )"
                    R"(\d{2}:\d{2}:\d{2}\] )")))
      << t;
  std::string iso = Viraz::TimeWarehouse::get_datetime_string();
  EXPECT_TRUE(std::regex_match(iso, std::regex(R"(\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}Z)"))) << iso;
}

TEST(Uuid, GeneratesAndParses) {
  // The fixed 4 and the group [89ab] are the version and variant digits of a random UUID. They are
  // required of generated ids only: the parsed ones below carry other versions and are accepted.
  std::regex canonical("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}");
  Viraz::Uuid a, b;
  EXPECT_TRUE(std::regex_match(a.get_value(), canonical)) << a.get_value();
  EXPECT_NE(a.get_value(), b.get_value());

  // Braces are removed and letters made lower case, so ids can be compared as text.
  a.set_value("{6F9619FF-8B86-D011-B42D-00C04FC964FF}");
  EXPECT_EQ(a.get_value(), "6f9619ff-8b86-d011-b42d-00c04fc964ff");
  a.set_value(std::string("123e4567-e89b-12d3-a456-426614174000"));
  EXPECT_EQ(a.get_value(), "123e4567-e89b-12d3-a456-426614174000");

  // A UUID is its 36 characters, with both braces or none: a longer text, one brace alone or
  // a line end behind it is no UUID (the parser took the first 36 characters of any of them).
  const char* bad[] = {"00000000-0000-0000-0000-000000000000",
                       "not a uuid",
                       "",
                       "{1234}",
                       "6f9619ff-8b86-d011-b42d-00c04fc964ffab",
                       "{6f9619ff-8b86-d011-b42d-00c04fc964ff",
                       "6f9619ff-8b86-d011-b42d-00c04fc964ff}",
                       "6f9619ff-8b86-d011-b42d-00c04fc964ff\n",
                       "{6f9619ff-8b86-d011-b42d-00c04fc964ff}x"};
  // A refused text must throw and leave the previous value in place, which is checked after each
  // one. The all-zero id is refused too, although its form is right.
  for (const char* text : bad) {
    try {
      a.set_value(text);
      ADD_FAILURE() << "accepted " << text;
    } catch (const std::runtime_error& e) {
      EXPECT_STREQ(e.what(), "invalid uuid");
    }
    EXPECT_EQ(a.get_value(), "123e4567-e89b-12d3-a456-426614174000");
  }
  // A null pointer is ignored without an exception, unlike an empty text, which throws.
  a.set_value(static_cast<const char*>(nullptr));
  EXPECT_EQ(a.get_value(), "123e4567-e89b-12d3-a456-426614174000");
}

TEST(TimeWarehouse, StampsAndSpans) {
  Viraz::TimeWarehouse now;
  EXPECT_FALSE(now.isNull());
  Viraz::TimeWarehouse zero = Viraz::TimeWarehouse::null();
  EXPECT_TRUE(zero.isNull());
  EXPECT_EQ(Viraz::TimeWarehouse::get_timespan_string(now, now), 0.0f);

  Viraz::TimeWarehouse a = Viraz::TimeWarehouse::null(), b = Viraz::TimeWarehouse::null();
  a.set_time_buffer(1000);
  b.set_time_buffer(1001);
  EXPECT_FALSE(a.isNull());
  // Despite its name, this one returns a float and get_timespan returns the text. The span is the
  // second stamp minus the first in seconds, so swapping them changes the sign.
  EXPECT_EQ(Viraz::TimeWarehouse::get_timespan_string(a, b), 1.0f);
  EXPECT_EQ(Viraz::TimeWarehouse::get_timespan_string(b, a), -1.0f);
  EXPECT_EQ(Viraz::TimeWarehouse::get_timespan(a, b), "1");
  // Milliseconds survive set_time_buffer.
  Viraz::TimeWarehouse c;
  c.set_time_buffer(500);
  // The copy takes over the milliseconds of c, so they cancel out and the span is exactly 1. Two
  // stamps taken separately could differ by a fraction.
  Viraz::TimeWarehouse d = c;
  d.set_time_buffer(501);
  EXPECT_EQ(Viraz::TimeWarehouse::get_timespan_string(c, d), 1.0f);
}

TEST(TimerTool, DurationText) {
  Viraz::TimerTool timer;
  // Milliseconds appear only below one second; above that the rest is cut, not rounded, so 1500
  // gives 1s. Smaller units stay even at zero, as in "1h 0m 0s". The last case is 2 * 3600000 + 3
  // * 60000 + 4 * 1000 = 7384000.
  struct Case {
    int ms;
    const char* text;
  } cases[] = {{0, "Needed time: 0ms"},           {999, "Needed time: 999ms"},
               {1500, "Needed time: 1s"},         {61000, "Needed time: 1m 1s"},
               {3599999, "Needed time: 59m 59s"}, {3600000, "Needed time: 1h 0m 0s"},
               {7384000, "Needed time: 2h 3m 4s"}};
  for (const Case& c : cases) EXPECT_EQ(timer.toString(c.ms), c.text);
  timer.start();
  EXPECT_GE(timer.elapsed(), 0);
}

TEST(RandomNumber, StaysInRange) {
  // The second argument is a count, not an upper bound: results run from 5 to 5 + count - 1, so a
  // count of 1 can only give 5.
  for (int count : {1, 13, 17, 22}) {
    for (int i = 0; i < 50; ++i) {
      int v = Viraz::RandomNumber::getRandomNumber(5, count);
      EXPECT_GE(v, 5);
      EXPECT_LT(v, 5 + count);
    }
  }
  EXPECT_EQ(Viraz::RandomNumber::getRandomNumber(3, 0), 3);  // no range, no division by zero
  std::set<std::uint32_t> seeds;
  for (int i = 0; i < 8; ++i) seeds.insert(Viraz::RandomNumber::RandomSeed());
  // Two different seeds among eight are enough, since single repeats may happen by chance.
  EXPECT_GT(seeds.size(), 1u);
}

TEST(Base64, EncodesAndDecodes) {
  const unsigned char bytes[] = {'M', 'a', 'n'};
  EXPECT_EQ(Viraz::base64_encode(bytes, 0), "");
  // One byte fills two characters and two bytes fill three; equals signs bring the group up to
  // four.
  EXPECT_EQ(Viraz::base64_encode(bytes, 1), "TQ==");
  EXPECT_EQ(Viraz::base64_encode(bytes, 2), "TWE=");
  EXPECT_EQ(Viraz::base64_encode(bytes, 3), "TWFu");

  std::string all;
  for (int i = 0; i < 256; ++i) all += static_cast<char>(i);
  // The lengths cover each remainder of a division by 3, and thus each kind of padding. The data
  // begins with a zero byte, so neither direction may treat the text as ending there.
  for (size_t len : {0u, 1u, 2u, 3u, 4u, 255u, 256u}) {
    std::string enc =
        Viraz::base64_encode(reinterpret_cast<const unsigned char*>(all.data()), len);
    EXPECT_EQ(enc.size() % 4, 0u);
    EXPECT_EQ(Viraz::base64_decode(enc), all.substr(0, len));
  }
  EXPECT_EQ(Viraz::base64_decode("TWFu\nTWFu"), "Man");  // stops at the line break
  EXPECT_EQ(Viraz::base64_decode("TWE"), "Ma");          // partial groups still count
  EXPECT_EQ(Viraz::base64_decode("TQ"), "M");
  EXPECT_EQ(Viraz::base64_decode("TWFuT"), "Man");       // a single leftover gives nothing
  // Decoding stops at the star, and the T before it holds only 6 bits, too few for a byte.
  EXPECT_EQ(Viraz::base64_decode("T*Fu"), "");
}
