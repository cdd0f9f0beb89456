/*
 * Turns values into their XML and display texts and back, and compares the outcome exactly, for
 * floating point often bit by bit. Helper templates run the integer cases, Python serves as a
 * second opinion when it is present, and two tests change the C++ and the process locale to show
 * that numbers keep their form. Many checks preset the error flag to the opposite of the expected
 * result, so that a converter which never writes it is noticed. File name and date tests use a
 * fixture that installs TestServices, while SeamMissing needs to run with no services installed.
 */
#include "Hdf5TestSupport.h"
#include "ProcessLocale.h"
#include "StringUtilities.h"
#include "TestServices.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <limits>
#include <locale>
#include <memory>
#include <random>
#include <sstream>

using namespace StringUtilities;

namespace
{
// long long holds the values of all the cases listed this way. The upper half of the unsigned
// 64-bit range does not fit, so those limits are tested separately.
struct ReadCase
{
  const char* text;
  long long value; // the value read, also when the read fails
  bool error;
};

// Runs each case through the XML and the display reader, which must agree on value and error for
// integers.
template <typename T>
void checkReads(const std::vector<ReadCase>& cases)
{
  for (const ReadCase& c : cases)
  {
    SCOPED_TRACE(std::string("text \"") + c.text + "\"");
    bool error = !c.error;
    const T xml = fromXmlString<T>(c.text, &error);
    // The cast makes the character types compare and print as numbers instead of letters.
    EXPECT_EQ(static_cast<long long>(xml), c.value);
    EXPECT_EQ(error, c.error);
    // Preset again, because the first read has already left the expected value in the flag.
    error = !c.error;
    EXPECT_EQ(static_cast<long long>(fromDisplayString<T>(c.text, &error)), c.value);
    EXPECT_EQ(error, c.error);
  }
}

template <typename T>
void checkLimitsRoundTrip()
{
  // T(0) instead of 0 keeps the three elements of one type, which the braced list needs for short
  // and char. For unsigned types it repeats the minimum.
  for (T value : {std::numeric_limits<T>::min(), std::numeric_limits<T>::max(), T(0)})
  {
    bool error = true;
    const std::string text = toXmlString<T>(value, &error);
    EXPECT_FALSE(error);
    EXPECT_EQ(fromXmlString<T>(text, &error), value) << text;
    EXPECT_FALSE(error) << text;
  }
}

// Needed because == treats -0.0 and 0.0 as equal although their sign bits differ. A float fills
// four of the eight bytes and the others stay zero, so results are comparable between values of
// the same type only.
template <typename T>
uint64_t bitsOf(T value)
{
  uint64_t bits = 0;
  std::memcpy(&bits, &value, sizeof(T));
  return bits;
}
} // namespace

TEST(ScalarText, IntegersAtTheirLimitsAndBeyond)
{
  // char, signed char and unsigned char are three distinct types in C++, so each needs its own
  // run.
  checkLimitsRoundTrip<char>();
  checkLimitsRoundTrip<signed char>();
  checkLimitsRoundTrip<unsigned char>();
  checkLimitsRoundTrip<short>();
  checkLimitsRoundTrip<unsigned short>();
  checkLimitsRoundTrip<int>();
  checkLimitsRoundTrip<unsigned int>();
  checkLimitsRoundTrip<long>();
  checkLimitsRoundTrip<unsigned long>();

  // A number out of range fails but still yields the nearest limit: "300" gives 127 and "-129"
  // gives -128. A letter is not taken for its code, so "A" gives 0. These limits hold where plain
  // char is signed.
  checkReads<char>({{"127", 127, false}, {"-128", -128, false}, {"300", 127, true},
                    {"-129", -128, true}, {"99999", 127, true}, {"A", 0, true}});
  // "-1" stops at the lower limit 0 instead of wrapping round to 255.
  checkReads<unsigned char>({{"255", 255, false}, {"256", 255, true}, {"-1", 0, true},
                             {"0", 0, false}});
  checkReads<short>({{"32767", 32767, false}, {"99999", 32767, true}, {"-32768", -32768, false},
                     {"-32769", -32768, true}});
  // A minus sign alone is no error for an unsigned type: "-0" is in range, "-1" is not.
  checkReads<unsigned short>({{"65535", 65535, false}, {"65536", 65535, true},
                              {"-1", 0, true}, {"-0", 0, false}});
  checkReads<int>({{"2147483647", 2147483647LL, false}, {"2147483648", 2147483647LL, true},
                   {"-2147483648", -2147483648LL, false}, {"-2147483649", -2147483648LL, true},
                   {"+17", 17, false}});
  checkReads<unsigned int>({{"4294967295", 4294967295LL, false},
                            {"4294967296", 4294967295LL, true}, {"-1", 0, true}});
  // These bounds need a long of 64 bits, as on 64-bit Linux.
  checkReads<long>({{"9223372036854775807", std::numeric_limits<long long>::max(), false},
                    {"-9223372036854775808", std::numeric_limits<long long>::min(), false},
                    {"9223372036854775808", std::numeric_limits<long long>::max(), true},
                    {"-99999999999999999999", std::numeric_limits<long long>::min(), true}});

  bool error = false;
  EXPECT_EQ(fromXmlString<unsigned long>("18446744073709551615", &error),
            std::numeric_limits<unsigned long>::max());
  EXPECT_FALSE(error);
  // One above the maximum returns the same value as the maximum itself, so only the flag tells the
  // two apart.
  EXPECT_EQ(fromXmlString<unsigned long>("18446744073709551616", &error),
            std::numeric_limits<unsigned long>::max());
  EXPECT_TRUE(error);
  // The C function strtoul would accept this text and wrap it to the maximum; here it has to fail
  // with 0.
  EXPECT_EQ(fromXmlString<unsigned long>("-1", &error), 0u);
  EXPECT_TRUE(error);

  EXPECT_EQ(fromXmlString<Int64>("-9223372036854775808", &error).mValue,
            std::numeric_limits<int64_t>::min());
  EXPECT_FALSE(error);
  EXPECT_EQ(fromXmlString<UInt64>("18446744073709551615", &error).mValue,
            std::numeric_limits<uint64_t>::max());
  EXPECT_FALSE(error);
  fromXmlString<UInt64>("-5", &error);
  EXPECT_TRUE(error);
  EXPECT_EQ(toXmlString(Int64(-42)), "-42");
}

// Characters are numbers in both directions, never letters.
TEST(ScalarText, CharactersAreWrittenAsNumbers)
{
  // 65 is the code of the letter A, which must not appear in the text.
  EXPECT_EQ(toXmlString<char>(65), "65");
  EXPECT_EQ(toDisplayString<signed char>(-128), "-128");
  EXPECT_EQ(toXmlString<unsigned char>(255), "255");
}

// A number must be the whole text (white space around it allowed); anything else is an error.
TEST(ScalarText, BadNumbersAreErrorsNotPartialValues)
{
  // Text that is no number gives 0 and not the part that could be read: "12abc" yields 0, not 12.
  // This differs from a number out of range, which yields a limit. Hexadecimal is refused too.
  checkReads<int>({{"12abc", 0, true}, {"1,5", 0, true}, {"12 abc", 0, true}, {"", 0, true},
                   {"   ", 0, true}, {"abc", 0, true}, {"-", 0, true}, {"+-3", 0, true},
                   {"0x10", 0, true}, {" 42", 42, false}, {"42 ", 42, false},
                   {"\t7\n", 7, false}});
  const char* badDoubles[] = {"1,5", "12abc", "", " ", "e5", "1.5.2", "--1", "1e5x"};
  for (const char* text : badDoubles)
  {
    bool error = false;
    EXPECT_EQ(fromXmlString<double>(text, &error), 0.0) << text;
    EXPECT_TRUE(error) << text;
    error = false;
    fromDisplayString<float>(text, &error);
    EXPECT_TRUE(error) << text;
  }
}

TEST(ScalarText, FloatingPointTextsAndRanges)
{
  // The shortest digits that read back to the same value are written, not the full expansion of
  // the nearest binary fraction.
  EXPECT_EQ(toXmlString(0.1), "0.1");
  EXPECT_EQ(toXmlString(1e20), "1e+20");
  EXPECT_EQ(toXmlString(100000.0), "100000");
  EXPECT_EQ(toXmlString(2.5f), "2.5");
  // Must be shortened as a float. Widened to double first, the same value would need the digits
  // 0.10000000149011612.
  EXPECT_EQ(toXmlString(0.1f), "0.1");
  EXPECT_EQ(toDisplayString(-1.5e-7), "-1.5e-07");

  bool error = false;
  EXPECT_EQ(fromXmlString<double>("1e400", &error), std::numeric_limits<double>::max());
  EXPECT_TRUE(error);
  EXPECT_EQ(fromXmlString<double>("-1e400", &error), std::numeric_limits<double>::lowest());
  EXPECT_TRUE(error);
  EXPECT_EQ(fromXmlString<float>("1e39", &error), std::numeric_limits<float>::max());
  EXPECT_TRUE(error);
  // Too small to represent reads as zero, keeping the sign.
  EXPECT_EQ(bitsOf(fromXmlString<double>("-1e-400", &error)), bitsOf(-0.0));
  EXPECT_FALSE(error);
  EXPECT_EQ(fromXmlString<double>(" +2.5 ", &error), 2.5);
  EXPECT_FALSE(error);
  // Infinity itself is a value that can be written and read without error, unlike "1e400", which
  // is a finite number too large for the type.
  EXPECT_TRUE(std::isinf(fromXmlString<double>(toXmlString(HUGE_VAL), &error)));
  EXPECT_FALSE(error);
}

// Beyond the range of the type, a number's order of magnitude decides: too small reads as a
// zero of its sign without error, too large fails with the largest value of its sign. Texts
// with thousands of digits are beyond even long double, in both directions.
TEST(ScalarText, FloatingPointBeyondRangeTellsTinyFromHuge)
{
  const std::string zeros(5000, '0');
  // Digits and exponent must be weighed together. Five thousand zeros after the point and "5E4000"
  // make 5e-1001, still tiny; a one with 5000 zeros and "e-6000" makes 1e-1000, tiny although the
  // digits alone are huge; "0.", the zeros and "1e+5400" make 1e399, above the double limit of
  // about 1.8e308. The last two exponents do not even fit a 64-bit integer.
  const struct
  {
    std::string text;
    double value;
    bool error;
  } cases[] = {
    {"0." + zeros + "1", 0.0, false},
    {"-0." + zeros + "1", -0.0, false},
    {"." + zeros + "7e+20", 0.0, false},
    {"0." + zeros + "5E4000", 0.0, false},
    {"1" + zeros + "e-6000", 0.0, false},
    {"0.0001e-5000", 0.0, false},
    {"1" + zeros, std::numeric_limits<double>::max(), true},
    {"-3" + zeros + "." + zeros, std::numeric_limits<double>::lowest(), true},
    {"0." + zeros + "1e+5400", std::numeric_limits<double>::max(), true},
    {"1e99999999999999999999", std::numeric_limits<double>::max(), true},
    {"1e-99999999999999999999", 0.0, false},
  };
  for (const auto& c : cases)
  {
    // Shows only the first 20 and last 12 characters of a long text, since the exponent at the end
    // matters and thousands of zeros do not.
    SCOPED_TRACE(c.text.size() > 40 ? c.text.substr(0, 20) + "..." + c.text.substr(c.text.size() - 12)
                                    : c.text);
    bool error = !c.error;
    // Compared as bits, so that -0.0 is required where the text has a minus sign.
    EXPECT_EQ(bitsOf(fromXmlString<double>(c.text, &error)), bitsOf(c.value));
    EXPECT_EQ(error, c.error);
    error = !c.error;
    // Each case has the same verdict for float. The expected value follows from the double one: on
    // error the float limit of the same sign, otherwise a zero, whose sign survives the cast.
    const float single = fromDisplayString<float>(c.text, &error);
    EXPECT_EQ(bitsOf(single), bitsOf(c.error ? (c.value > 0 ? std::numeric_limits<float>::max()
                                                             : std::numeric_limits<float>::lowest())
                                              : static_cast<float>(c.value)));
    EXPECT_EQ(error, c.error);
  }
}

// Whatever double or float is written as text reads back with exactly the same bits.
TEST(ScalarText, FloatingPointRoundTripBitForBit)
{
  // Values that are easy to lose: 0.1 + 0.2 needs 17 digits (0.30000000000000004), denorm_min is
  // the smallest subnormal, and nextafter gives a neighbour of 1 that differs in the last bit
  // only.
  std::vector<double> doubles = {1.0 / 3.0,
                                 0.1 + 0.2,
                                 -0.0,
                                 std::numeric_limits<double>::min(),
                                 std::numeric_limits<double>::denorm_min(),
                                 std::numeric_limits<double>::max(),
                                 std::numeric_limits<double>::lowest(),
                                 std::numeric_limits<double>::epsilon(),
                                 std::nextafter(1.0, 2.0)};
  std::vector<float> floats = {1.0f / 3.0f, -0.0f, std::numeric_limits<float>::min(),
                               std::numeric_limits<float>::denorm_min(),
                               std::numeric_limits<float>::max(), std::nextafter(1.0f, 2.0f)};
  // The fixed seed gives the same bit patterns in each run, so a failure can be repeated.
  std::mt19937_64 random(20261218);
  while (doubles.size() < 20000)
  {
    uint64_t bits = random();
    double value = 0;
    std::memcpy(&value, &bits, sizeof(value));
    // A pattern whose exponent bits are all ones is an infinity or NaN, about one in 2048 for
    // double and one in 256 for float; both are passed over here.
    if (std::isfinite(value))
    {
      doubles.push_back(value);
    }
    uint32_t fbits = static_cast<uint32_t>(random());
    float fvalue = 0;
    std::memcpy(&fvalue, &fbits, sizeof(fvalue));
    if (std::isfinite(fvalue))
    {
      floats.push_back(fvalue);
    }
  }
  // Random bit patterns spread evenly over the exponents and so are mostly huge or tiny. This adds
  // numbers of everyday size.
  std::uniform_real_distribution<double> ordinary(-1000.0, 1000.0);
  for (int i = 0; i < 5000; ++i)
  {
    doubles.push_back(ordinary(random));
    floats.push_back(static_cast<float>(ordinary(random)));
  }
  for (double value : doubles)
  {
    bool error = true;
    const std::string text = toXmlString(value, &error);
    ASSERT_FALSE(error);
    // The longest shortest form of a double has 24 characters, as in "-1.7976931348623157e+308".
    ASSERT_LE(text.size(), 24u) << text;
    // ASSERT ends the test at the first mismatch instead of reporting thousands of them.
    ASSERT_EQ(bitsOf(fromXmlString<double>(text, &error)), bitsOf(value)) << text;
    ASSERT_FALSE(error) << text;
  }
  for (float value : floats)
  {
    bool error = true;
    const std::string text = toXmlString(value, &error);
    ASSERT_EQ(bitsOf(fromXmlString<float>(text, &error)), bitsOf(value)) << text;
    ASSERT_FALSE(error) << text;
  }
}

// Python is the independent reader and writer: it reads our list of doubles, cut at ", ", to
// the same bits, and whatever Python writes (repr, the shortest round-trip text, and %.17g) we
// read to the bits Python meant; the 64-bit integer bounds agree both ways.
TEST(ScalarText, PythonReadsOurNumbersAndWeReadPythons)
{
  if (!Hdf5Test::pythonHas("struct"))
  {
    GTEST_SKIP() << "Python is not installed";
  }
  // 5e-324 is the smallest subnormal and 2.2250738585072009e-308 the largest, one step below
  // min(). Python's repr uses an exponent for 1e16 and 1e-5 but not for 1e15, so both of its
  // notations are read.
  std::vector<double> doubles = {0.1 + 0.2, 1.0 / 3.0, -0.0, 0.0, 5e-324, 2.2250738585072009e-308,
                                 std::numeric_limits<double>::min(),
                                 std::numeric_limits<double>::max(),
                                 std::numeric_limits<double>::lowest(),
                                 std::numeric_limits<double>::epsilon(), 1e15, 1e16, 1e-5,
                                 123456789012345678.0, HUGE_VAL, -HUGE_VAL};
  std::mt19937_64 random(20261229);
  while (doubles.size() < 3000)
  {
    const uint64_t bits = random();
    double value = 0;
    std::memcpy(&value, &bits, sizeof(value));
    // Only NaN is left out, because its text does not carry its exact bits. Infinities stay in.
    if (!std::isnan(value))
    {
      doubles.push_back(value);
    }
  }
  bool error = true;
  const std::string ours = toXmlString(doubles, &error);
  ASSERT_FALSE(error);
  const std::string listFile = Hdf5Test::scratchFile("doubles.txt");
  // The temporary stream is closed at the end of this statement, so the file is complete before
  // Python opens it.
  std::ofstream(listFile, std::ios::binary) << ours;

  // Prints three words for each number: its bits, its repr and its form with 17 significant
  // digits, which are enough to identify any double. One closing line follows with the integer
  // results. The format '>d' puts the highest byte first, matching the order in which %016llx
  // prints below.
  const std::string script = R"(
import struct, sys
texts = open(sys.argv[1]).read().split(', ')
for t in texts:
    x = float(t)
    print(struct.pack('>d', x).hex(), repr(x), '%.17g' % x)
print('int', int(sys.argv[2]) == -2**63, int(sys.argv[3]) == 2**64 - 1,
      -2**63, 2**63 - 1, 2**64 - 1)
)";
  int status = -1;
  // The three arguments arrive as sys.argv[1] to sys.argv[3]: the list file, the signed minimum
  // and the unsigned maximum.
  const std::string output = Hdf5Test::runPython(
    "doubles.py", script,
    {listFile, toXmlString(Int64(std::numeric_limits<int64_t>::min())),
     toXmlString(std::numeric_limits<unsigned long>::max())},
    &status);
  ASSERT_EQ(status, 0) << output;
  std::istringstream lines(output);
  // Python prints in the order of the list, so the words are read in step with doubles; an
  // infinity is a single word too and does not break the count.
  for (double value : doubles)
  {
    std::string bits;
    std::string shortest;
    std::string full;
    ASSERT_TRUE(static_cast<bool>(lines >> bits >> shortest >> full));
    // Sixteen hexadecimal digits and the terminating zero.
    char expected[17];
    std::snprintf(expected, sizeof(expected), "%016llx",
                  static_cast<unsigned long long>(bitsOf(value)));
    ASSERT_EQ(bits, expected) << toXmlString(value);
    for (const std::string& text : {shortest, full})
    {
      ASSERT_EQ(bitsOf(fromXmlString<double>(text, &error)), bitsOf(value)) << text;
      ASSERT_FALSE(error) << text;
    }
  }
  std::string word;
  std::string signedAgreed;
  std::string unsignedAgreed;
  std::string minimum;
  std::string maximum;
  std::string unsignedMaximum;
  // word takes the leading "int" of the closing line; the other five hold two comparison results
  // and three bounds.
  ASSERT_TRUE(static_cast<bool>(lines >> word >> signedAgreed >> unsignedAgreed >> minimum >>
                                maximum >> unsignedMaximum));
  EXPECT_EQ(signedAgreed + unsignedAgreed, "TrueTrue");
  EXPECT_EQ(minimum, toXmlString(std::numeric_limits<long>::min()));
  EXPECT_EQ(maximum, toXmlString(Int64(std::numeric_limits<int64_t>::max())));
  EXPECT_EQ(fromXmlString<UInt64>(unsignedMaximum, &error).mValue,
            std::numeric_limits<uint64_t>::max());
  EXPECT_FALSE(error);
}

// A process-wide C++ locale with a decimal comma and digit grouping changes nothing.
TEST(ScalarText, IndependentOfTheGlobalLocale)
{
  struct CommaPunct : std::numpunct<char>
  {
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    // "\3" is the character with value 3, meaning groups of three digits. A stream using this
    // locale would write 1.234.567,25.
    std::string do_grouping() const override { return "\3"; }
  };
  // The new locale owns the facet and deletes it when its last copy goes. global returns the
  // locale in force before, which is needed to restore it.
  const std::locale previous = std::locale::global(std::locale(std::locale::classic(),
                                                               new CommaPunct));
  EXPECT_EQ(toXmlString(1234567.25), "1234567.25");
  EXPECT_EQ(toXmlString(1234567), "1234567");
  bool error = true;
  EXPECT_EQ(fromXmlString<double>("1234.5", &error), 1234.5);
  EXPECT_FALSE(error);
  // The comma stays an error even while the locale calls it the decimal point.
  fromXmlString<double>("1234,5", &error);
  EXPECT_TRUE(error);
  // Without this the comma locale would reach later tests. The checks above are EXPECT, which
  // carry on after a failure; an ASSERT would return before this line.
  std::locale::global(previous);
}

// A process locale with a decimal comma (a Qt host takes the user's locale at start-up) changes
// nothing either: numbers, locations and lists keep their C form both ways.
TEST(ScalarText, IndependentOfTheProcessLocale)
{
  for (const LocaleTest::DecimalComma& comma : LocaleTest::kCommaLocales)
  {
    LocaleTest::ProcessLocale locale(comma.category, comma.name);
    // A machine need not have each locale installed, so an entry that cannot be set is passed
    // over.
    if (!locale.set())
    {
      continue;
    }
    SCOPED_TRACE(comma.what);
    EXPECT_EQ(toXmlString(1234567.25), "1234567.25");
    EXPECT_EQ(toDisplayString(0.1f), "0.1");
    EXPECT_EQ(toXmlString(1e20), "1e+20");
    bool error = true;
    EXPECT_EQ(fromXmlString<double>("2.5", &error), 2.5);
    EXPECT_FALSE(error);
    EXPECT_EQ(fromDisplayString<float>("-0.125", &error), -0.125f);
    EXPECT_FALSE(error);
    fromXmlString<double>("2,5", &error);
    EXPECT_TRUE(error);

    const LocationType location(1.5, -2.0, 0.0);
    // The comma separates the coordinates, so a decimal comma would give "(1,5,-2)", from which
    // the two numbers could not be told apart. The lists below depend on the point for the same
    // reason.
    EXPECT_EQ(toDisplayString(location), "(1.5,-2)");
    EXPECT_EQ(fromXmlString<LocationType>(toXmlString(location), &error), location);
    EXPECT_FALSE(error);

    const std::vector<double> values{1.0, 2.5, -0.125};
    EXPECT_EQ(toDisplayString(values), "1, 2.5, -0.125");
    EXPECT_EQ(fromXmlString<std::vector<double>>(toXmlString(values), &error), values);
    EXPECT_FALSE(error);
  }
}

TEST(BoolText, WordsAndErrors)
{
  struct Case
  {
    const char* text;
    bool value;
    bool error;
  };
  // Words count in any mix of cases, and so do the short forms. Unlike numbers, they allow no
  // white space: " true" fails where " 42" is read. A failed read gives false, so only the flag
  // separates it from "No".
  const Case cases[] = {{"Yes", true, false},  {"YES", true, false}, {"1", true, false},
                        {"t", true, false},    {"y", true, false},   {"TRUE", true, false},
                        {"No", false, false},  {"0", false, false},  {"f", false, false},
                        {"false", false, false}, {"2", false, true}, {" true", false, true},
                        {"", false, true},     {"true ", false, true}};
  for (const Case& c : cases)
  {
    bool error = !c.error;
    EXPECT_EQ(fromXmlString<bool>(c.text, &error), c.value) << c.text;
    EXPECT_EQ(error, c.error) << c.text;
    // Called without the flag, which is optional.
    EXPECT_EQ(fromDisplayString<bool>(c.text), c.value) << c.text;
  }
  // The XML form is lower case and the display form has a capital; the reader takes both.
  EXPECT_EQ(toXmlString(true), "true");
  EXPECT_EQ(toDisplayString(true), "True");
  EXPECT_EQ(toDisplayString(false), "False");
}

TEST(ColorText, WrittenAlphaFirstAndRead)
{
  EXPECT_EQ(toXmlString(ColorType(255, 0, 0, 255)), "#ffff0000");
  // The constructor takes red, green, blue, alpha, while the text starts with alpha: 10 is 0a,
  // then 1, 2 and 171 follow as 01, 02 and ab.
  EXPECT_EQ(toDisplayString(ColorType(1, 2, 171, 10)), "#0a0102ab");
  EXPECT_EQ(toXmlString(ColorType()), "InvalidColor");
  // A component just outside 0 to 255 makes the whole color invalid; it is not limited to the
  // range as numbers are.
  EXPECT_EQ(toXmlString(ColorType(256, 0, 0, 255)), "InvalidColor");
  EXPECT_EQ(toXmlString(ColorType(0, -1, 0, 255)), "InvalidColor");

  struct Case
  {
    const char* text;
    ColorType color;
    bool error;
  };
  // Six digits mean full alpha 255; with eight the first pair is alpha, so "#80ff0000" has 128.
  // "InvalidColor" reads as the default color without error, which lets an invalid color survive a
  // round trip. Other bad texts give the same color but set the flag.
  const Case cases[] = {{"#FF0000", ColorType(255, 0, 0, 255), false},
                        {"#80ff0000", ColorType(255, 0, 0, 128), false},
                        {"#0a0102ab", ColorType(1, 2, 171, 10), false},
                        {"InvalidColor", ColorType(), false},
                        {"#ff00", ColorType(), true},
                        {"red", ColorType(), true},
                        {"#gg0000", ColorType(), true},
                        {"#ff 000", ColorType(), true},
                        {"", ColorType(), true}};
  for (const Case& c : cases)
  {
    bool error = !c.error;
    EXPECT_EQ(fromXmlString<ColorType>(c.text, &error), c.color) << c.text;
    EXPECT_EQ(error, c.error) << c.text;
    EXPECT_EQ(fromDisplayString<ColorType>(c.text), c.color) << c.text;
  }
}

TEST(LocationText, XmlAndDisplayForms)
{
  const LocationType location(1.5, -2.0, 9.0);
  EXPECT_EQ(toXmlString(location), "1.5 -2");
  EXPECT_EQ(toDisplayString(location), "(1.5,-2)");

  bool error = true;
  LocationType read = fromDisplayString<LocationType>("(1.5, -2)", &error);
  EXPECT_FALSE(error);
  EXPECT_EQ(read.mX, 1.5);
  EXPECT_EQ(read.mY, -2.0);
  EXPECT_EQ(read.mZ, 0.0);
  read = fromXmlString<LocationType>("1.5 -2", &error);
  EXPECT_FALSE(error);
  // The text holds no third number while location has 9 in mZ, so this equality holds only because
  // the comparison disregards mZ.
  EXPECT_EQ(read, location);

  // One blank after the comma was accepted above, but not before it, nor outside the parentheses.
  // The parentheses are required, and nothing may follow the closing one.
  const char* badDisplay[] = {"(1.5 ,-2)", " (1.5,-2)", "(1.5,-2", "1.5,-2", "(1.5,-2)x", ""};
  for (const char* text : badDisplay)
  {
    error = false;
    read = fromDisplayString<LocationType>(text, &error);
    EXPECT_TRUE(error) << text;
    // A failed read hands out no partial result: "(1.5,-2" gives 0 although 1.5 could be read.
    EXPECT_EQ(read.mX, 0.0);
    EXPECT_EQ(read.mY, 0.0);
  }
  // The XML form needs two numbers and nothing after them.
  for (const char* text : {"1.5", "1.5 -2 junk", "x 2", ""})
  {
    error = false;
    fromXmlString<LocationType>(text, &error);
    EXPECT_TRUE(error) << text;
  }
  // One third needs many digits and denorm_min is the smallest step above zero, so shortened
  // coordinates would show up here.
  const LocationType precise(1.0 / 3.0, -std::numeric_limits<double>::denorm_min());
  EXPECT_EQ(fromXmlString<LocationType>(toXmlString(precise)), precise);
  EXPECT_EQ(fromDisplayString<LocationType>(toDisplayString(precise)), precise);
}

TEST(OtherText, StringsAndBlobs)
{
  bool error = true;
  // A string is its own text: outer blanks and the comma are kept.
  EXPECT_EQ(fromXmlString<std::string>(" a, b ", &error), " a, b ");
  EXPECT_FALSE(error);
  EXPECT_EQ(toXmlString(Blob({1, 2, 3})), "");
  EXPECT_EQ(toDisplayString(Blob({1, 2, 3})), "(Binary Data)");
  // Binary data has no text form, so reading one gives an empty blob and no error. Blobs therefore
  // do not survive a trip through text.
  EXPECT_TRUE(fromXmlString<Blob>("anything", &error).mBytes.empty());
  EXPECT_FALSE(error);
}

TEST(ScalarLists, SeparatorEmptyListAndFailingItem)
{
  bool error = true;
  EXPECT_EQ(toDisplayString(std::vector<double>{1.0, 2.5}, &error), "1, 2.5");
  EXPECT_FALSE(error);
  EXPECT_EQ(toXmlString(std::vector<bool>{true, false}), "true, false");
  EXPECT_EQ(toDisplayString(std::vector<bool>{true, false}), "True, False");
  EXPECT_EQ(toXmlString(std::vector<int>{}, &error), "");
  EXPECT_FALSE(error);
  // The empty text stands for the list without items, not for a list with one empty item.
  EXPECT_TRUE(fromXmlString<std::vector<int>>("", &error).empty());
  EXPECT_FALSE(error);
  EXPECT_EQ(fromXmlString<std::vector<int>>("-1, 0, 7", &error), (std::vector<int>{-1, 0, 7}));
  EXPECT_FALSE(error);
  // Two separators in a row enclose an empty piece, which is a valid string item but would be an
  // error in a list of numbers.
  EXPECT_EQ(fromDisplayString<std::vector<std::string>>("a, , b", &error),
            (std::vector<std::string>{"a", "", "b"}));
  EXPECT_EQ(toXmlString(std::vector<std::string>{"x"}), "x");
  EXPECT_EQ(fromXmlString<std::vector<Int64>>("-9223372036854775808, 5", &error).front().mValue,
            std::numeric_limits<int64_t>::min());

  const std::vector<double> precise{1.0 / 3.0, -0.0, 1e-300};
  const std::vector<double> back = fromXmlString<std::vector<double>>(toXmlString(precise));
  // ASSERT, because the loop below indexes back by the size of precise.
  ASSERT_EQ(back.size(), precise.size());
  for (size_t i = 0; i < precise.size(); ++i)
  {
    // Bits are compared because 0.0 would equal the expected -0.0.
    EXPECT_EQ(bitsOf(back[i]), bitsOf(precise[i]));
  }

  // "1,2" is one piece that is not a number; one bad piece drops the whole list.
  for (const char* text : {"1,2", "1, x", "1, 2, ", ", 1", "1, 2.5.3"})
  {
    error = false;
    // In "1, 2, " and ", 1" the bad piece is the empty one after or before the separator.
    EXPECT_TRUE(fromDisplayString<std::vector<double>>(text, &error).empty()) << text;
    EXPECT_TRUE(error) << text;
  }
  error = false;
  // A single "256" would read as 255 with an error; in a list the error discards the valid 1 as
  // well.
  EXPECT_TRUE(fromXmlString<std::vector<unsigned char>>("1, 256", &error).empty());
  EXPECT_TRUE(error);
  error = false;
  EXPECT_TRUE(fromXmlString<std::vector<bool>>("yes, maybe", &error).empty());
  EXPECT_TRUE(error);
}

// Items are not escaped, so a list whose text would cut into other items has no text: writing
// it fails, where it was written with success and read back as a different list.
TEST(ScalarLists, TextsThatWouldReadBackAsOtherItemsAreRefused)
{
  typedef std::vector<std::string> Texts;
  const Texts unreadable[] = {
    {"a, b"},         // read back as "a" and "b"
    {"x", "a, b", "y"},
    {"trailing, "},   // read back as "trailing" and ""
    {", "},
    {""},             // the text of the empty list
  };
  for (const Texts& list : unreadable)
  {
    for (const bool display : {false, true})
    {
      bool error = false;
      const std::string text =
        display ? toDisplayString(list, &error) : toXmlString(list, &error);
      EXPECT_TRUE(error) << '"' << text << '"';
      // A refused list gives no partial text.
      EXPECT_EQ(text, "");
    }
  }

  // Commas, blanks and empty items that the reader cuts where they belong keep converting, and
  // read back as they were.
  const Texts readable[] = {
    {"a,b", " c"}, {"a,", "b"}, {"a,", " b"}, {",", ","}, {"", ""}, {"a", ""}, {"", "a"},
    {" "}, {"a", "", "b"}, {}};
  // For example, {"a,", "b"} is written "a,, b". The first comma followed by a blank is the second
  // one, so the cut falls after "a," and both items return intact.
  for (const Texts& list : readable)
  {
    for (const bool display : {false, true})
    {
      bool error = true;
      const std::string text =
        display ? toDisplayString(list, &error) : toXmlString(list, &error);
      EXPECT_FALSE(error) << '"' << text << '"';
      error = true;
      const Texts back = display ? fromDisplayString<Texts>(text, &error)
                                 : fromXmlString<Texts>(text, &error);
      EXPECT_FALSE(error) << '"' << text << '"';
      EXPECT_EQ(back, list) << '"' << text << '"';
    }
  }

  // Any separator: the reader finds the first one from the start of each piece.
  bool error = false;
  // Without a separator every text reads back as one item: no list of more items has a text,
  // empty items among them too ({"a", ""} would read back as {"a"}, {"", ""} as no item).
  for (const Texts& list : {Texts{"a", "b"}, Texts{"a", ""}, Texts{"", "a"}, Texts{"", ""}})
  {
    error = false;
    EXPECT_EQ(convertVectorToString(list, &error, "", false), "");
    EXPECT_TRUE(error) << list.size() << " items";
  }
  EXPECT_EQ(convertVectorToString(Texts{"a"}, &error, "", false), "a");
  EXPECT_FALSE(error);
  EXPECT_EQ(convertVectorToString(Texts{"a;", "b"}, &error, ";;", false), "");
  EXPECT_TRUE(error) << "read back as \"a\" and \";b\"";
  // This is the same text that {"a;", "b"} would produce. Cutting at the first ";;" gives "a" and
  // ";b", so only this list may have it.
  EXPECT_EQ(convertVectorToString(Texts{"a", ";b"}, &error, ";;", false), "a;;;b");
  EXPECT_FALSE(error);
  // A single ";" at the end is no separator and cannot be mistaken for one.
  EXPECT_EQ(convertVectorToString(Texts{"a", "b;"}, &error, ";;", false), "a;;b;");
  EXPECT_FALSE(error);
  EXPECT_EQ(convertStringToVector<std::string>("a;;b;", &error, ";;", false), (Texts{"a", "b;"}));
}

// The format log is static and keeps entries from earlier tests, so it is emptied before each
// test. The services are installed while the fixture exists.
class SeamTest : public ::testing::Test
{
protected:
  void SetUp() override { TestDateTime::sFormats.clear(); }
  TestServices mServices;
};

TEST_F(SeamTest, FilenamesReadAndWritten)
{
  bool error = true;
  // The reader returns a new object that the caller owns; unique_ptr deletes it, even when an
  // ASSERT ends the test early.
  std::unique_ptr<Filename> name(fromXmlString<Filename*>("/data/model.kvdb", &error));
  ASSERT_NE(name, nullptr);
  EXPECT_FALSE(error);
  EXPECT_EQ(name->getFullPathAndName(), "/data/model.kvdb");
  EXPECT_EQ(toDisplayString<Filename*>(name.get(), &error), "/data/model.kvdb");
  EXPECT_FALSE(error);
  // The stored form keeps the path, so that a file name survives being saved and loaded.
  EXPECT_EQ(toXmlString<const Filename*>(name.get(), &error), "/data/model.kvdb");
  EXPECT_EQ(toXmlString(*name), "/data/model.kvdb");

  Filename* none = nullptr;
  // A null pointer has no text: the result is empty and the flag is set, in both forms.
  EXPECT_EQ(toXmlString(none, &error), "");
  EXPECT_TRUE(error);
  error = false;
  EXPECT_EQ(toDisplayString(none, &error), "");
  EXPECT_TRUE(error);

  std::vector<Filename*> names = fromDisplayString<std::vector<Filename*>>("/a, /b/c", &error);
  // ASSERT, because the second item is used below.
  ASSERT_EQ(names.size(), 2u);
  EXPECT_FALSE(error);
  EXPECT_EQ(names[1]->getFullPathAndName(), "/b/c");
  EXPECT_EQ(toXmlString(names), "/a, /b/c");
  names.push_back(nullptr);
  // One null item makes the whole list fail, just as one bad piece does when reading.
  EXPECT_EQ(toDisplayString(names, &error), "");
  EXPECT_TRUE(error);
  for (Filename* item : names)
  {
    // The vector holds plain pointers and frees nothing itself. Deleting the null item has no
    // effect.
    delete item;
  }
}

TEST(SeamMissing, NoObjectsWithoutServices)
{
  // Uses no fixture on purpose: each TestServices must have put back the null it found, or this
  // stops the test.
  ASSERT_EQ(ConversionServices::get(), nullptr);
  bool error = false;
  // The readers need the services to create the object, so a well-formed text still gives null and
  // an error.
  EXPECT_EQ(fromXmlString<Filename*>("/a", &error), nullptr);
  EXPECT_TRUE(error);
  error = false;
  EXPECT_EQ(fromDisplayString<DateTime*>("March 05, 2024", &error), nullptr);
  EXPECT_TRUE(error);
  error = false;
  EXPECT_TRUE(fromXmlString<std::vector<Filename*>>("/a, /b", &error).empty());
  EXPECT_TRUE(error);
}

TEST_F(SeamTest, DatesInBothForms)
{
  // Three states are covered: a date without a time, a date with one, and a date never set.
  TestDateTime dateOnly;
  ASSERT_TRUE(dateOnly.set(2024, 3, 5));
  TestDateTime withTime;
  ASSERT_TRUE(withTime.set(2024, 3, 5, 14, 7, 9));
  TestDateTime unset;

  bool error = true;
  // DateTime is named explicitly, since deduction would choose the derived TestDateTime.
  EXPECT_EQ(toXmlString<DateTime>(dateOnly, &error), "2024-03-05");
  EXPECT_FALSE(error);
  EXPECT_EQ(toDisplayString<DateTime>(dateOnly), "March 05, 2024");
  EXPECT_EQ(toXmlString<DateTime>(withTime), "2024-03-05T14:07:09Z");
  EXPECT_EQ(toDisplayString<const DateTime*>(&withTime), "March 05, 2024, 14:07:09");
  // The two forms spell the invalid date differently, with a blank in the display text. The cases
  // below show that the XML reader refuses the display spelling.
  EXPECT_EQ(toXmlString<DateTime>(unset), "InvalidDateTime");
  EXPECT_EQ(toDisplayString<DateTime>(unset), "Invalid DateTime");
  DateTime* none = nullptr;
  EXPECT_EQ(toXmlString(none, &error), "");
  EXPECT_TRUE(error);

  // The display text never depends on month names of the locale.
  for (const std::string& format : TestDateTime::sFormats)
  {
    // The log was emptied in SetUp, so it holds the formats requested by the calls above.
    EXPECT_EQ(format.find("%B"), std::string::npos) << format;
    EXPECT_EQ(format.find("%b"), std::string::npos) << format;
  }

  struct Case
  {
    const char* text;
    bool display;
    bool converts;
    const char* xmlBack; // the XML text of what was read
  };
  // The display reader takes short month names and days of one digit, but "march" fails because
  // case matters. Dates that do not exist fail too: 2023 is no leap year, and hour 24 is out of
  // range. The invalid texts do convert, giving an object that is not set instead of null.
  const Case cases[] = {
    {"March 05, 2024, 14:07:09", true, true, "2024-03-05T14:07:09Z"},
    {"March 05, 2024", true, true, "2024-03-05"},
    {"Mar 5, 2024", true, true, "2024-03-05"},
    {"December 31, 1999, 23:59:59", true, true, "1999-12-31T23:59:59Z"},
    {"march 05, 2024", true, false, ""},
    {"March 32, 2024", true, false, ""},
    {"February 29, 2023", true, false, ""},
    {"March 05, 2024, 24:00:00", true, false, ""},
    {"March", true, false, ""},
    {"", true, false, ""},
    {"Invalid DateTime", true, true, "InvalidDateTime"},
    {"2024-03-05T14:07:09Z", false, true, "2024-03-05T14:07:09Z"},
    {"2024-03-05", false, true, "2024-03-05"},
    {"InvalidDateTime", false, true, "InvalidDateTime"},
    {"Invalid DateTime", false, false, ""},
    {"2024-13-05", false, false, ""},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.text);
    // Starts as the opposite of the expected flag, which is !c.converts.
    error = c.converts;
    std::unique_ptr<DateTime> date(c.display ? fromDisplayString<DateTime*>(c.text, &error)
                                             : fromXmlString<DateTime*>(c.text, &error));
    EXPECT_EQ(error, !c.converts);
    EXPECT_EQ(date != nullptr, c.converts);
    if (date != nullptr)
    {
      // Comparing through the XML text also shows whether a date without a time stayed one,
      // because its text then ends after the day.
      EXPECT_EQ(toXmlString<DateTime>(*date), c.xmlBack);
    }
  }
}
