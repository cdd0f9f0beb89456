/*
 * Turns values into XML or display text and back. The TextConverter methods at the end are thin
 * and forward to the helpers in the unnamed namespace, which scan, check ranges and format.
 * Failure is reported through an optional error flag, together with a fixed fallback: the nearest
 * limit, zero, a default object or null. The scanners share a cursor p that moves behind what was
 * consumed, so number, date and location readers can be chained. Filename and DateTime objects are
 * created through ConversionServices and handed to the caller as raw pointers.
 */
#include "ValueConversion.h"

#include "ConversionServices.h"
#include "DateTime.h"
#include "Filename.h"
#include "StringUtilities.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <memory>
#include <system_error>

namespace
{
void setError(bool* error, bool value)
{
  // A caller that does not want the outcome passes null, so the flag is written only through this
  // function.
  if (error != nullptr)
  {
    *error = value;
  }
}

bool isWhite(char c)
{
  // The set of bytes is fixed, unlike that of std::isspace, which depends on the locale.
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

const char* skipWhite(const char* p, const char* end)
{
  while (p < end && isWhite(*p))
  {
    ++p;
  }
  return p;
}

// Reads an integer of type T at p (white space before it allowed). On success p is moved behind
// the number. A value outside T's range fails and gives the nearest limit; a minus sign before
// a non-zero value fails for an unsigned T and gives 0; no number at all fails and gives 0.
template <typename T>
bool readInteger(const char*& p, const char* end, T& value)
{
  // Set first, so that the failing returns below that assign nothing leave 0.
  value = 0;
  const char* q = skipWhite(p, end);
  bool negative = false;
  // from_chars takes no sign for an unsigned type, so a single sign is consumed here. A second
  // one, as in "--5", then finds no digits and fails.
  if (q < end && (*q == '+' || *q == '-'))
  {
    negative = *q == '-';
    ++q;
  }
  unsigned long long magnitude = 0;
  auto [next, ec] = std::from_chars(q, end, magnitude, 10);
  if (next == q)
  {
    return false;
  }
  // from_chars also passes over all digits of a number that is too large, so p moves on even when
  // the range check below fails.
  p = next;
  // On overflow magnitude keeps its 0, so the flag must be tested beside it below; otherwise a
  // number beyond 64 bits would pass as zero.
  const bool overflow = ec == std::errc::result_out_of_range;
  if constexpr (std::is_signed_v<T>)
  {
    const unsigned long long maxPositive = static_cast<unsigned long long>(std::numeric_limits<T>::max());
    if (negative)
    {
      // The negative side reaches one further than the positive: for a short, "-32768" has
      // magnitude 32768 = 32767 + 1 and is accepted, while "-32769" fails and gives -32768.
      if (overflow || magnitude > maxPositive + 1)
      {
        value = std::numeric_limits<T>::min();
        return false;
      }
      // -(magnitude - 1) - 1 stays inside T also for the most negative value.
      value = magnitude == 0 ? T(0) : static_cast<T>(-static_cast<long long>(magnitude - 1) - 1);
      return true;
    }
    if (overflow || magnitude > maxPositive)
    {
      value = std::numeric_limits<T>::max();
      return false;
    }
    value = static_cast<T>(magnitude);
    return true;
  }
  else
  {
    if (negative)
    {
      // "-0" is still zero; any other negative number has no unsigned value.
      return !overflow && magnitude == 0;
    }
    if (overflow || magnitude > static_cast<unsigned long long>(std::numeric_limits<T>::max()))
    {
      value = std::numeric_limits<T>::max();
      return false;
    }
    value = static_cast<T>(magnitude);
    return true;
  }
}

// The decimal order of magnitude of the number text [begin, end), the power of ten of its first
// non-zero digit: 2 for "123.4", -3 for "0.0012", 1 for "0.5e2". Exponents saturate far beyond
// the range of any floating type.
long long decimalOrder(const char* begin, const char* end)
{
  const char* c = begin;
  if (c < end && (*c == '-' || *c == '+'))
  {
    ++c;
  }
  long long order = 0;
  bool found = false;
  for (; c < end && *c >= '0' && *c <= '9'; ++c)
  {
    // The first non-zero digit only sets found; each digit after it raises the order by one, so
    // "123" gives 2.
    if (found)
    {
      ++order;
    }
    else if (*c != '0')
    {
      found = true;
    }
  }
  if (c < end && *c == '.')
  {
    ++c;
    // k is the place behind the decimal point: in "0.0012" the 1 stands at k = 3, giving -3. Once
    // a digit was found before the point, the fraction changes nothing.
    for (long long k = 1; c < end && *c >= '0' && *c <= '9'; ++c, ++k)
    {
      if (!found && *c != '0')
      {
        found = true;
        order = -k;
      }
    }
  }
  if (c < end && (*c == 'e' || *c == 'E'))
  {
    ++c;
    bool negative = false;
    if (c < end && (*c == '-' || *c == '+'))
    {
      negative = *c == '-';
      ++c;
    }
    long long exponent = 0;
    for (; c < end && *c >= '0' && *c <= '9'; ++c)
    {
      // Capped at each step, so that a long row of exponent digits cannot overflow the
      // multiplication.
      exponent = std::min(exponent * 10 + (*c - '0'), 1LL << 40);
    }
    // For "0.5e2" the fraction gave -1 and the exponent adds 2, which makes 1.
    order += negative ? -exponent : exponent;
  }
  return order;
}

// Reads a floating-point number at p (white space before it allowed). A value too large for T
// fails and gives the largest value of that sign; a value too small to represent reads as zero.
template <typename T>
bool readFloating(const char*& p, const char* end, T& value)
{
  value = 0;
  const char* q = skipWhite(p, end);
  // from_chars accepts a minus but no plus. The plus is skipped only when no other sign follows,
  // so "+-5" stays unreadable instead of becoming -5.
  if (q < end && *q == '+' && q + 1 < end && q[1] != '-' && q[1] != '+')
  {
    ++q;
  }
  // General notation includes the words for infinity and not-a-number, so these read as successful
  // values.
  auto [next, ec] = std::from_chars(q, end, value, std::chars_format::general);
  if (next == q)
  {
    value = 0;
    return false;
  }
  p = next;
  if (ec == std::errc::result_out_of_range)
  {
    // Out of range is either far below the smallest subnormal or far above the largest finite
    // value, so the order of magnitude of the text tells which, however many digits it has.
    const bool negative = *q == '-';
    // "1e-400" has order -400 and reads as zero without an error; "-1e400" has order 400, gives
    // the lowest finite double and fails.
    if (decimalOrder(q, next) < 0)
    {
      value = negative ? -static_cast<T>(0) : static_cast<T>(0);
      return true;
    }
    value = negative ? std::numeric_limits<T>::lowest() : std::numeric_limits<T>::max();
    return false;
  }
  return true;
}

// The whole text must be the number: only white space may follow it.
template <typename T, typename Reader>
T readWhole(const std::string& text, bool* error, Reader reader)
{
  const char* p = text.data();
  const char* end = p + text.size();
  T value = 0;
  bool ok = reader(p, end, value);
  // Trailing text is checked only after a successful read, so a clamped limit survives: as a
  // short, "70000" returns 32767 with the error set, while "12abc" returns 0 with the error set.
  if (ok && skipWhite(p, end) != end)
  {
    ok = false;
    value = 0;
  }
  setError(error, !ok);
  return value;
}

// White space on both sides is accepted, so " 42 " gives 42. The empty text gives 0 and sets the
// error.
template <typename T>
T readIntegerText(const std::string& text, bool* error)
{
  return readWhole<T>(text, error, [](const char*& p, const char* end, T& v) {
    return readInteger<T>(p, end, v);
  });
}

template <typename T>
T readFloatingText(const std::string& text, bool* error)
{
  return readWhole<T>(text, error, [](const char*& p, const char* end, T& v) {
    return readFloating<T>(p, end, v);
  });
}

template <typename T>
std::string integerText(T value)
{
  // The longest 64-bit number takes 20 characters with its sign, so to_chars cannot run out of
  // room. A char is written as its number too, not as a letter.
  char buffer[32];
  auto result = std::to_chars(buffer, buffer + sizeof(buffer), value);
  return std::string(buffer, result.ptr);
}

// General notation (as printf's %g) with the fewest digits, from the customary precision up,
// that read back to the same value: 0.1 stays "0.1", while every value survives a round trip.
template <typename T>
std::string floatingText(T value, int precision, int maxPrecision)
{
  char buffer[64];
  std::to_chars_result result{};
  // Callers pass 6 to 9 digits for float and 15 to 17 for double; the upper bounds are enough to
  // restore any finite value. The double sum 0.1 + 0.2 reads back wrongly from "0.3" and ends at
  // 17 digits as "0.30000000000000004".
  for (int digits = precision; digits <= maxPrecision; ++digits)
  {
    result = std::to_chars(buffer, buffer + sizeof(buffer), value, std::chars_format::general,
                           digits);
    // More digits do not change the text of an infinity or a NaN, and a NaN would never compare
    // equal to itself below.
    if (!std::isfinite(value))
    {
      break;
    }
    T back = 0;
    std::from_chars(buffer, result.ptr, back, std::chars_format::general);
    if (back == value)
    {
      break;
    }
  }
  return std::string(buffer, result.ptr);
}

int hexDigit(char c)
{
  if (c >= '0' && c <= '9')
  {
    return c - '0';
  }
  if (c >= 'a' && c <= 'f')
  {
    return c - 'a' + 10;
  }
  if (c >= 'A' && c <= 'F')
  {
    return c - 'A' + 10;
  }
  // A negative result marks a byte that is no hex digit; 0 is a valid digit and could not serve.
  return -1;
}

// The caller must make sure that at and at + 1 lie inside the text; colorFromText does so by
// checking the length first. On failure value is left as it was.
bool hexPair(const std::string& text, size_t at, int& value)
{
  const int high = hexDigit(text[at]);
  const int low = hexDigit(text[at + 1]);
  if (high < 0 || low < 0)
  {
    return false;
  }
  value = high * 16 + low;
  return true;
}

std::string colorText(const ColorType& color)
{
  // This order, alpha first, is the order of the digits in the text and must match the array in
  // colorFromText.
  const int parts[] = {color.mAlpha, color.mRed, color.mGreen, color.mBlue};
  for (int part : parts)
  {
    // The cast turns a negative part into a very large number, so one comparison rejects both
    // sides of 0 to 255.
    if (static_cast<unsigned int>(part) > 255u)
    {
      return "InvalidColor";
    }
  }
  static const char digits[] = "0123456789abcdef";
  std::string text = "#";
  // Two digits per part, with a leading zero where needed: alpha 255, red 16, green 0 and blue 10
  // give "#ff10000a".
  for (int part : parts)
  {
    text += digits[part / 16];
    text += digits[part % 16];
  }
  return text;
}

ColorType colorFromText(const std::string& text, bool* error)
{
  setError(error, false);
  // The word that colorText writes for a part out of range reads back as a default color and is no
  // error.
  if (text == "InvalidColor")
  {
    return ColorType();
  }
  // With six digits no alpha is read, so the 255 set here remains.
  int values[4] = {255, 0, 0, 0}; // alpha, red, green, blue
  bool ok = !text.empty() && text[0] == '#' && (text.size() == 7 || text.size() == 9);
  if (ok)
  {
    // Seven characters skip the alpha slot. In "#10000a" i runs from 1 to 3 and the pairs start at
    // 1, 3 and 5; with nine characters i starts at 0 and the last pair starts at 7.
    const int first = text.size() == 7 ? 1 : 0;
    for (int i = first; i < 4 && ok; ++i)
    {
      ok = hexPair(text, 1 + 2 * (i - first), values[i]);
    }
  }
  if (!ok)
  {
    setError(error, true);
    // This is the same color that "InvalidColor" gives, so only the error flag tells the two
    // apart.
    return ColorType();
  }
  // The constructor takes alpha last, while the array holds it first.
  return ColorType(values[1], values[2], values[3], values[0]);
}

// A null pointer gives the empty text and sets the error; the flag is what separates it from a
// name that is itself empty.
std::string filenameText(const Filename* value, bool* error)
{
  if (value == nullptr)
  {
    setError(error, true);
    return std::string();
  }
  setError(error, false);
  return value->getFullPathAndName();
}

// The caller owns the returned object. Null comes back, with the error set, when there are no
// services or they create no object; the text itself is not checked here.
Filename* filenameFromText(const std::string& text, bool* error)
{
  setError(error, false);
  ConversionServices* services = ConversionServices::get();
  std::unique_ptr<Filename> name(services != nullptr ? services->createFilename() : nullptr);
  if (name == nullptr)
  {
    setError(error, true);
    return nullptr;
  }
  name->setFullPathAndName(text);
  return name.release();
}

// Fixed English month names, so that what is written reads back whatever the locale.
const char* const kMonthNames[] = {"January", "February", "March",     "April",
                                   "May",     "June",     "July",      "August",
                                   "September", "October", "November", "December"};

std::string dateText(const DateTime* value, bool* error, bool display)
{
  if (value == nullptr)
  {
    setError(error, true);
    return std::string();
  }
  setError(error, false);
  if (!value->isValid())
  {
    // An invalid date is not an error: it is written as a word that the matching reader
    // recognizes, spelled with a blank for display and without one for XML.
    return display ? "Invalid DateTime" : "InvalidDateTime";
  }
  // The time is written only when the date has one, so a pure date does not come back with a
  // midnight time.
  const bool withTime = value->isTimeValid();
  if (!display)
  {
    // For example "2024-03-05T10:20:30Z", or "2024-03-05" without a time.
    return value->getFormattedUtc(withTime ? "%Y-%m-%dT%H:%M:%SZ" : "%Y-%m-%d");
  }
  const std::string monthNumber = value->getFormattedUtc("%m");
  bool monthError = false;
  // The month is taken from the formatted text, so "03" becomes 3 and picks "March" at index 2. If
  // it is not a number from 1 to 12, the formatted text itself is used.
  const int month = readIntegerText<int>(monthNumber, &monthError);
  const std::string monthName =
    !monthError && month >= 1 && month <= 12 ? kMonthNames[month - 1] : monthNumber;
  return monthName + value->getFormattedUtc(withTime ? " %d, %Y, %H:%M:%S" : " %d, %Y");
}

// The caller takes ownership; null means that there are no services or that they created no
// object.
DateTime* newDate()
{
  ConversionServices* services = ConversionServices::get();
  return services != nullptr ? services->createDateTime() : nullptr;
}

DateTime* dateFromXml(const std::string& text, bool* error)
{
  setError(error, false);
  std::unique_ptr<DateTime> date(newDate());
  if (date == nullptr)
  {
    setError(error, true);
    return nullptr;
  }
  if (text == "InvalidDateTime")
  {
    // The newly created object is returned without being set, as the counterpart of the word
    // written by dateText.
    return date.release();
  }
  // Both tests must hold; otherwise the unique_ptr destroys the object and the caller gets null.
  if (date->set(text) && date->isValid())
  {
    return date.release();
  }
  setError(error, true);
  return nullptr;
}

// Reads an unsigned 16-bit number (white space before it allowed) strictly within range.
bool scanNumber(const char*& p, const char* end, unsigned short& value)
{
  const char* q = skipWhite(p, end);
  // readInteger would accept a sign, so the first byte is checked here: "+5" is refused.
  if (q == end || *q < '0' || *q > '9')
  {
    return false;
  }
  return readInteger<unsigned short>(p, end, value);
}

// Matches without skipping white space, so a blank before a separator stops the scan, whereas a
// blank before a number does not.
bool scanByte(const char*& p, const char* end, char expected)
{
  if (p < end && *p == expected)
  {
    ++p;
    return true;
  }
  return false;
}

DateTime* dateFromDisplay(const std::string& text, bool* error)
{
  setError(error, false);
  // Held by a unique_ptr so that each failing return frees it; only release() passes it to the
  // caller.
  std::unique_ptr<DateTime> date(newDate());
  if (date == nullptr)
  {
    setError(error, true);
    return nullptr;
  }
  if (text == "Invalid DateTime")
  {
    return date.release();
  }

  // "Month day, year[, hour:minute:second]"; the scan stops at the first item that does not
  // match and later numbers count as 0.
  const char* p = text.data();
  const char* end = p + text.size();
  const char* wordBegin = skipWhite(p, end);
  const char* wordEnd = wordBegin;
  while (wordEnd < end && !isWhite(*wordEnd) && wordEnd - wordBegin < 127)
  {
    ++wordEnd;
  }
  unsigned short numbers[5] = {0, 0, 0, 0, 0}; // day, year, hour, minute, second
  // Counts the items matched: 1 for the month word, 2 with the day, 3 with the year, 4 with the
  // hour. The branches below choose between date and date with time by this count.
  int scanned = 0;
  if (wordEnd > wordBegin)
  {
    scanned = 1;
    p = wordEnd;
    // The separator at i - 1 stands before number i; the day, number 0, has none. "March 5, 2024,
    // 10:20" reaches a count of 5 and leaves the second at 0.
    const char separators[] = {',', ',', ':', ':'};
    for (int i = 0; i < 5; ++i)
    {
      if (i > 0 && !scanByte(p, end, separators[i - 1]))
      {
        break;
      }
      if (!scanNumber(p, end, numbers[i]))
      {
        break;
      }
      ++scanned;
    }
  }

  static const char* const abbreviations[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                              "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  unsigned short month = 0;
  const std::string word(wordBegin, wordEnd);
  for (unsigned short i = 0; i < 12 && word.size() >= 3; ++i)
  {
    // Only the first three letters count, and their case matters: "Mar" and "March" both give 3,
    // "march" matches nothing and leaves the month at 0.
    if (word.compare(0, 3, abbreviations[i]) == 0)
    {
      month = static_cast<unsigned short>(i + 1);
      break;
    }
  }

  bool converted = false;
  if (scanned >= 4)
  {
    // The numbers are stored as day, year, hour, minute, second, but set takes year, month, day
    // first.
    converted = date->set(numbers[1], month, numbers[0], numbers[2], numbers[3], numbers[4]) &&
                date->isTimeValid();
  }
  else if (scanned >= 3)
  {
    converted = date->set(numbers[1], month, numbers[0]) && date->isValid() &&
                !date->isTimeValid();
  }
  if (converted)
  {
    return date.release();
  }
  setError(error, true);
  return nullptr;
}

bool boolFromText(const std::string& text, bool* error)
{
  setError(error, false);
  // Upper and lower case are equal, so the "True" of the display text and the "true" of the XML
  // text are both read. White space is not removed, so " true" is an error.
  const std::string lower = StringUtilities::toLower(text);
  if (lower == "true" || lower == "1" || lower == "t" || lower == "y" || lower == "yes")
  {
    return true;
  }
  if (lower == "false" || lower == "0" || lower == "f" || lower == "n" || lower == "no")
  {
    return false;
  }
  setError(error, true);
  return false;
}

// For an unsigned char, "300" fits the wide type and is clamped to 255 with an error; "70000" is
// already clamped to 65535 by the wide read and then becomes 255 too.
template <typename Small, typename Wide>
Small readSmallInteger(const std::string& text, bool* error)
{
  // Read wide, then clamp into the narrow type.
  bool wideError = false;
  const Wide wide = readIntegerText<Wide>(text, &wideError);
  Small value = 0;
  // Unreadable text arrives as 0, which lies within the narrow range, so the error of the wide
  // read has to be carried along.
  bool fail = wideError;
  if (wide < static_cast<Wide>(std::numeric_limits<Small>::min()))
  {
    value = std::numeric_limits<Small>::min();
    fail = true;
  }
  else if (wide > static_cast<Wide>(std::numeric_limits<Small>::max()))
  {
    value = std::numeric_limits<Small>::max();
    fail = true;
  }
  else
  {
    value = static_cast<Small>(wide);
  }
  setError(error, fail);
  return value;
}

std::string locationText(const LocationType& location, bool display)
{
  // Only the first two coordinates are written, each with the digits needed to read back the same
  // value: "(1.5,2)" for display, "1.5 2" for XML.
  const std::string x = floatingText<double>(location.mX, 15, 17);
  const std::string y = floatingText<double>(location.mY, 15, 17);
  return display ? "(" + x + "," + y + ")" : x + " " + y;
}

LocationType locationFromText(const std::string& text, bool* error, bool display)
{
  const char* p = text.data();
  const char* end = p + text.size();
  double x = 0;
  double y = 0;
  bool ok = true;
  if (display)
  {
    // The operands run left to right and stop at the first mismatch, each moving p on. Blanks may
    // stand before a number but not before the comma or the closing parenthesis.
    ok = scanByte(p, end, '(') && readFloating<double>(p, end, x) && scanByte(p, end, ',') &&
         readFloating<double>(p, end, y) && scanByte(p, end, ')');
  }
  else
  {
    ok = readFloating<double>(p, end, x) && readFloating<double>(p, end, y);
  }
  ok = ok && skipWhite(p, end) == end;
  setError(error, !ok);
  // Any failure gives the origin, even where one coordinate was read or clamped. The third
  // coordinate is 0 in either case.
  return ok ? LocationType(x, y, 0.0) : LocationType(0.0, 0.0, 0.0);
}
} // namespace

namespace StringUtilities
{
// Numbers: XML and display texts are the same.
#define KV_INTEGER_CONVERTER(Type)                                                              \
  std::string TextConverter<Type>::toXml(const Type& value, bool* error)                        \
  {                                                                                             \
    setError(error, false);                                                                     \
    return integerText(value);                                                                  \
  }                                                                                             \
  std::string TextConverter<Type>::toDisplay(const Type& value, bool* error)                    \
  {                                                                                             \
    return toXml(value, error);                                                                 \
  }                                                                                             \
  Type TextConverter<Type>::fromDisplay(const std::string& text, bool* error)                   \
  {                                                                                             \
    return fromXml(text, error);                                                                \
  }

// The macro supplies both writers and fromDisplay; fromXml is defined separately below, because
// the way of reading differs by type.
KV_INTEGER_CONVERTER(char)
KV_INTEGER_CONVERTER(signed char)
KV_INTEGER_CONVERTER(unsigned char)
KV_INTEGER_CONVERTER(short)
KV_INTEGER_CONVERTER(unsigned short)
KV_INTEGER_CONVERTER(int)
KV_INTEGER_CONVERTER(unsigned int)
KV_INTEGER_CONVERTER(long)
KV_INTEGER_CONVERTER(unsigned long)
#undef KV_INTEGER_CONVERTER

// Characters are numbers, read through a 16-bit value and clamped into their range.
char TextConverter<char>::fromXml(const std::string& text, bool* error)
{
  // Whether a plain char is signed depends on the platform; going through signed char fixes the
  // accepted range at -128 to 127.
  return static_cast<char>(readSmallInteger<signed char, short>(text, error));
}
signed char TextConverter<signed char>::fromXml(const std::string& text, bool* error)
{
  return readSmallInteger<signed char, short>(text, error);
}
unsigned char TextConverter<unsigned char>::fromXml(const std::string& text, bool* error)
{
  return readSmallInteger<unsigned char, unsigned short>(text, error);
}
short TextConverter<short>::fromXml(const std::string& text, bool* error)
{
  return readIntegerText<short>(text, error);
}
unsigned short TextConverter<unsigned short>::fromXml(const std::string& text, bool* error)
{
  return readIntegerText<unsigned short>(text, error);
}
int TextConverter<int>::fromXml(const std::string& text, bool* error)
{
  return readIntegerText<int>(text, error);
}
unsigned int TextConverter<unsigned int>::fromXml(const std::string& text, bool* error)
{
  return readIntegerText<unsigned int>(text, error);
}
// The accepted range follows the platform's long, which is 32 bits wide on some systems and 64 on
// others.
long TextConverter<long>::fromXml(const std::string& text, bool* error)
{
  return readIntegerText<long>(text, error);
}
unsigned long TextConverter<unsigned long>::fromXml(const std::string& text, bool* error)
{
  return readIntegerText<unsigned long>(text, error);
}

std::string TextConverter<Int64>::toXml(const Int64& value, bool* error)
{
  setError(error, false);
  return integerText(value.mValue);
}
std::string TextConverter<Int64>::toDisplay(const Int64& value, bool* error)
{
  return toXml(value, error);
}
Int64 TextConverter<Int64>::fromXml(const std::string& text, bool* error)
{
  return Int64(readIntegerText<int64_t>(text, error));
}
Int64 TextConverter<Int64>::fromDisplay(const std::string& text, bool* error)
{
  return fromXml(text, error);
}

std::string TextConverter<UInt64>::toXml(const UInt64& value, bool* error)
{
  setError(error, false);
  return integerText(value.mValue);
}
std::string TextConverter<UInt64>::toDisplay(const UInt64& value, bool* error)
{
  return toXml(value, error);
}
// The digits are gathered in an unsigned 64-bit value, so the full range up to
// 18446744073709551615 reads exactly; a negative number gives 0 with an error.
UInt64 TextConverter<UInt64>::fromXml(const std::string& text, bool* error)
{
  return UInt64(readIntegerText<uint64_t>(text, error));
}
UInt64 TextConverter<UInt64>::fromDisplay(const std::string& text, bool* error)
{
  return fromXml(text, error);
}

std::string TextConverter<float>::toXml(const float& value, bool* error)
{
  setError(error, false);
  return floatingText<float>(value, 6, 9);
}
std::string TextConverter<float>::toDisplay(const float& value, bool* error)
{
  return toXml(value, error);
}
float TextConverter<float>::fromXml(const std::string& text, bool* error)
{
  return readFloatingText<float>(text, error);
}
float TextConverter<float>::fromDisplay(const std::string& text, bool* error)
{
  return fromXml(text, error);
}

std::string TextConverter<double>::toXml(const double& value, bool* error)
{
  setError(error, false);
  return floatingText<double>(value, 15, 17);
}
std::string TextConverter<double>::toDisplay(const double& value, bool* error)
{
  return toXml(value, error);
}
double TextConverter<double>::fromXml(const std::string& text, bool* error)
{
  return readFloatingText<double>(text, error);
}
double TextConverter<double>::fromDisplay(const std::string& text, bool* error)
{
  return fromXml(text, error);
}

// The two forms differ only in the capital letter, and boolFromText reads either.
std::string TextConverter<bool>::toXml(const bool& value, bool* error)
{
  setError(error, false);
  return value ? "true" : "false";
}
std::string TextConverter<bool>::toDisplay(const bool& value, bool* error)
{
  setError(error, false);
  return value ? "True" : "False";
}
bool TextConverter<bool>::fromXml(const std::string& text, bool* error)
{
  return boolFromText(text, error);
}
bool TextConverter<bool>::fromDisplay(const std::string& text, bool* error)
{
  return boolFromText(text, error);
}

// Strings pass through unchanged in all four directions and cannot fail; no characters are escaped
// here.
std::string TextConverter<std::string>::toXml(const std::string& value, bool* error)
{
  setError(error, false);
  return value;
}
std::string TextConverter<std::string>::toDisplay(const std::string& value, bool* error)
{
  setError(error, false);
  return value;
}
std::string TextConverter<std::string>::fromXml(const std::string& text, bool* error)
{
  setError(error, false);
  return text;
}
std::string TextConverter<std::string>::fromDisplay(const std::string& text, bool* error)
{
  setError(error, false);
  return text;
}

// The contents of a blob are not carried by text: XML gets an empty text, the display a
// placeholder, and both readers return a default Blob without an error, whatever the text.
std::string TextConverter<Blob>::toXml(const Blob&, bool* error)
{
  setError(error, false);
  return std::string();
}
std::string TextConverter<Blob>::toDisplay(const Blob&, bool* error)
{
  setError(error, false);
  return "(Binary Data)";
}
Blob TextConverter<Blob>::fromXml(const std::string&, bool* error)
{
  setError(error, false);
  return Blob();
}
Blob TextConverter<Blob>::fromDisplay(const std::string&, bool* error)
{
  setError(error, false);
  return Blob();
}

std::string TextConverter<ColorType>::toXml(const ColorType& value, bool* error)
{
  setError(error, false);
  // A color with a part out of range still clears the error; the text "InvalidColor" is the only
  // sign of it.
  return colorText(value);
}
std::string TextConverter<ColorType>::toDisplay(const ColorType& value, bool* error)
{
  return toXml(value, error);
}
ColorType TextConverter<ColorType>::fromXml(const std::string& text, bool* error)
{
  return colorFromText(text, error);
}
ColorType TextConverter<ColorType>::fromDisplay(const std::string& text, bool* error)
{
  return colorFromText(text, error);
}

std::string TextConverter<LocationType>::toXml(const LocationType& value, bool* error)
{
  setError(error, false);
  return locationText(value, false);
}
std::string TextConverter<LocationType>::toDisplay(const LocationType& value, bool* error)
{
  setError(error, false);
  return locationText(value, true);
}
LocationType TextConverter<LocationType>::fromXml(const std::string& text, bool* error)
{
  return locationFromText(text, error, false);
}
LocationType TextConverter<LocationType>::fromDisplay(const std::string& text, bool* error)
{
  return locationFromText(text, error, true);
}

// File names are stored and shown by their full path and name.
std::string TextConverter<Filename*>::toXml(Filename* const& value, bool* error)
{
  return filenameText(value, error);
}
std::string TextConverter<Filename*>::toDisplay(Filename* const& value, bool* error)
{
  return filenameText(value, error);
}
// The caller must delete the returned object, or keep it as its owner.
Filename* TextConverter<Filename*>::fromXml(const std::string& text, bool* error)
{
  return filenameFromText(text, error);
}
Filename* TextConverter<Filename*>::fromDisplay(const std::string& text, bool* error)
{
  return filenameFromText(text, error);
}
std::string TextConverter<const Filename*>::toXml(const Filename* const& value, bool* error)
{
  return filenameText(value, error);
}
std::string TextConverter<const Filename*>::toDisplay(const Filename* const& value, bool* error)
{
  return filenameText(value, error);
}
// The forms taking a reference pass its address on, so the null case of the helper does not arise
// for them.
std::string TextConverter<Filename>::toXml(const Filename& value, bool* error)
{
  return filenameText(&value, error);
}
std::string TextConverter<Filename>::toDisplay(const Filename& value, bool* error)
{
  return filenameText(&value, error);
}

std::string TextConverter<DateTime*>::toXml(DateTime* const& value, bool* error)
{
  return dateText(value, error, false);
}
std::string TextConverter<DateTime*>::toDisplay(DateTime* const& value, bool* error)
{
  return dateText(value, error, true);
}
// The caller owns the result, as it does for fromDisplay; null is returned only together with a
// set error.
DateTime* TextConverter<DateTime*>::fromXml(const std::string& text, bool* error)
{
  return dateFromXml(text, error);
}
DateTime* TextConverter<DateTime*>::fromDisplay(const std::string& text, bool* error)
{
  return dateFromDisplay(text, error);
}
std::string TextConverter<const DateTime*>::toXml(const DateTime* const& value, bool* error)
{
  return dateText(value, error, false);
}
std::string TextConverter<const DateTime*>::toDisplay(const DateTime* const& value, bool* error)
{
  return dateText(value, error, true);
}
std::string TextConverter<DateTime>::toXml(const DateTime& value, bool* error)
{
  return dateText(&value, error, false);
}
std::string TextConverter<DateTime>::toDisplay(const DateTime& value, bool* error)
{
  return dateText(&value, error, true);
}
} // namespace StringUtilities
