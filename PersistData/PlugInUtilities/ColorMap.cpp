/*
 * Reads, checks and writes named colour tables as lines of text, either row by row or together
 * with the gradient they are computed from. Loading runs through deserialize, which reads header,
 * version and name and passes version 4 on to deserializeGradient; there the table is recomputed
 * by tableFromGradient. Saving runs through serialize, which picks the form. Parsed data stays in
 * locals until all of it is checked, so a failed load leaves the map's colours and name as they
 * were. Failures record a reason through fail and return false, while the loading constructor
 * throws.
 */
#include "ColorMap.h"

#include "DocumentInfo.h"
#include "PathKind.h"

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QIODevice>
#include <QSaveFile>
#include <QString>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <optional>
#include <stdexcept>

namespace
{
const char* const sTableHeader = "Roverov Color Table";
const char* const sGradientHeader = "Roverov Color Gradient";
// Files of earlier releases carry these first lines.
const char* const sAcceptedHeaders[] = {"Roverov Color Table", "Roverov Color Gradient",
                                        "ZIRAV Color Table", "ZIRAV Color Gradient",
                                        "Dudazu Color Table"};

// A table size that a gradient line with its keyword alone stands for.
const int sDefaultIndices = 256;

// A fixed set, unlike std::isspace, which depends on the locale and is undefined for negative char
// values.
bool isSpace(char c)
{
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// The rest of the text is not looked at, so a header line still matches with its "\n" or "\r\n"
// attached. A text shorter than the prefix does not match.
bool startsWith(const std::string& text, const char* prefix)
{
  return text.compare(0, std::char_traits<char>::length(prefix), prefix) == 0;
}

// A run of blanks counts as one separator and the line end vanishes with it: "3\t10  20\r\n" gives
// "3", "10", "20". A blank line gives an empty list, which callers must test before taking the
// first word.
std::vector<std::string> words(const std::string& line)
{
  std::vector<std::string> result;
  size_t i = 0;
  while (i < line.size())
  {
    while (i < line.size() && isSpace(line[i]))
    {
      ++i;
    }
    size_t start = i;
    while (i < line.size() && !isSpace(line[i]))
    {
      ++i;
    }
    if (i > start)
    {
      result.push_back(line.substr(start, i - start));
    }
  }
  return result;
}

// Looks at the sign and first digit only, to tell a data row from the start of another section.
// "12abc" passes on purpose of the row loops: toInt then rejects it, so a damaged row is an error
// and not a silent end of the table.
bool looksLikeInteger(const std::string& word)
{
  size_t i = (!word.empty() && (word[0] == '+' || word[0] == '-')) ? 1 : 0;
  return i < word.size() && word[i] >= '0' && word[i] <= '9';
}

// A whole word as an int: digits with an optional sign, in the range of int.
std::optional<int> toInt(const std::string& word)
{
  if (!looksLikeInteger(word))
  {
    return std::nullopt;
  }
  // strtoll reports overflow through errno and never resets it, so an older error would otherwise
  // be taken for one of this call.
  errno = 0;
  char* end = nullptr;
  long long value = std::strtoll(word.c_str(), &end, 10);
  // "12abc" leaves end at 'a' and is refused. 3000000000 fits long long but not int, and is caught
  // by the range test.
  if (errno != 0 || end == nullptr || *end != '\0' || value < INT_MIN || value > INT_MAX)
  {
    return std::nullopt;
  }
  return static_cast<int>(value);
}

bool componentInRange(int value)
{
  return value >= 0 && value <= 255;
}

// Reads lines of at most 255 bytes; a longer line comes back in pieces. False at the end of the
// data.
class LineReader
{
public:
  explicit LineReader(QIODevice& device) : mDevice(device) {}

  bool next(std::string& line)
  {
    char buffer[256];
    qint64 count = mDevice.readLine(buffer, sizeof(buffer));
    if (count <= 0)
    {
      line.clear();
      return false;
    }
    // Assigned by count, so a zero byte in the data does not shorten the line.
    line.assign(buffer, static_cast<size_t>(count));
    return true;
  }

  // A whole line, however many pieces it takes: the name line, which the writer never cuts.
  // False when the line is longer than maxLength.
  bool nextWhole(std::string& line, size_t maxLength)
  {
    if (!next(line))
    {
      return false;
    }
    std::string piece;
    // back() is valid because next returns true only with at least one byte. The size test bounds
    // how much an endless line can gather; it admits a line of exactly maxLength bytes so that its
    // line feed can still be fetched.
    while (line.back() != '\n' && line.size() <= maxLength && next(piece))
    {
      line += piece;
    }
    // The line feed does not count towards the limit, so a name of exactly maxLength bytes is
    // accepted.
    const size_t length = line.size() - (line.back() == '\n' ? 1 : 0);
    return length <= maxLength;
  }

private:
  QIODevice& mDevice;
};

std::string stripRight(std::string text)
{
  while (!text.empty() && isSpace(text.back()))
  {
    text.pop_back();
  }
  return text;
}

bool nameFitsOnOneLine(const std::string& name)
{
  // A line feed would push the rest of the name into the column-header line, and a zero byte would
  // end the text for loadFromBuffer. The explicit length 2 is needed because the literal would
  // otherwise stop at its own zero.
  return name.find_first_of(std::string("\n\0", 2)) == std::string::npos;
}

std::string colorRow(int index, const ColorType& color, bool withAlpha)
{
  std::string row = std::to_string(index) + "\t" + std::to_string(color.mRed) + "\t" +
                    std::to_string(color.mGreen) + "\t" + std::to_string(color.mBlue);
  if (withAlpha)
  {
    row += "\t" + std::to_string(color.mAlpha);
  }
  row += "\n";
  return row;
}

// A short write counts as a failure, just as an error does.
bool writeAll(QIODevice& device, const std::string& text)
{
  return device.write(text.data(), static_cast<qint64>(text.size())) ==
         static_cast<qint64>(text.size());
}
} // namespace

ColorMap::ColorMap()
{
  resetToDefault();
}

ColorMap::ColorMap(const std::string& filename)
{
  if (!loadFromFile(filename))
  {
    throw std::runtime_error("Bad ColorMap file in Colormap constructor");
  }
}

ColorMap::ColorMap(const std::string& name, const std::vector<ColorType>& table)
  : mTable(table), mName(name), mIsDefault(false)
{
  if (!tableIsValid(mTable))
  {
    throw std::runtime_error("Bad Color Table in ColorMap constructor");
  }
}

ColorMap::ColorMap(const std::string& name, const Gradient& gradient)
  : mTable(tableFromGradient(gradient)), mName(name), mIsDefault(false),
    mpGradient(std::make_unique<Gradient>(gradient))
{
  // tableFromGradient answers an unusable gradient with an empty table, which is refused here, so
  // this check covers the gradient as well.
  if (!tableIsValid(mTable))
  {
    throw std::runtime_error("Bad Color Table in ColorMap constructor");
  }
}

ColorMap::ColorMap(const ColorMap& other)
  : mTable(other.mTable), mName(other.mName), mIsDefault(other.mIsDefault)
{
}

ColorMap& ColorMap::operator=(const ColorMap& other)
{
  if (this != &other)
  {
    mTable = other.mTable;
    mName = other.mName;
    mIsDefault = other.mIsDefault;
    // Each map owns its gradient, so the assignment makes a copy instead of sharing the pointer.
    mpGradient = other.mpGradient ? std::make_unique<Gradient>(*other.mpGradient) : nullptr;
  }
  return *this;
}

ColorMap::~ColorMap() = default;

// The gradient and the last error take no part: maps with equal names, colours and default flags
// are equal whatever they were built from.
bool ColorMap::operator==(const ColorMap& other) const
{
  return mName == other.mName && mIsDefault == other.mIsDefault && mTable == other.mTable;
}

bool ColorMap::isFullyOpaque() const
{
  for (const ColorType& color : mTable)
  {
    if (color.mAlpha != 255)
    {
      return false;
    }
  }
  return true;
}

// Refuses an empty table too, which lets tableFromGradient use one as its sign of failure.
bool ColorMap::tableIsValid(const std::vector<ColorType>& table)
{
  if (table.empty())
  {
    return false;
  }
  for (const ColorType& color : table)
  {
    if (!color.isValid())
    {
      return false;
    }
  }
  return true;
}

// Checks before it assigns, so a refused table changes nothing. A gradient held from before is
// kept; serialize notices that it no longer matches the colours.
bool ColorMap::setTable(const std::string& name, const std::vector<ColorType>& table)
{
  if (!tableIsValid(table))
  {
    return false;
  }
  mName = name;
  mTable = table;
  mIsDefault = false;
  return true;
}

void ColorMap::resetToDefault()
{
  mTable.resize(256);
  for (int k = 0; k < 256; ++k)
  {
    mTable[k] = ColorType(k, k, k, 255);
  }
  mName = "Default Grayscale";
  mIsDefault = true;
}

// Computes the table in layers: a gray ramp over all entries, then the first control's colour from
// the start index up to that control, then blends between controls, and the last control's colour
// beyond them. An empty result means that the gradient breaks a limit.
std::vector<ColorType> ColorMap::tableFromGradient(const Gradient& gradient)
{
  const int numIndices = gradient.mNumIndices;
  const std::vector<Gradient::Control>& controls = gradient.mControls;
  const int numControls = static_cast<int>(controls.size());
  if (numControls < sMinControls || numControls > sMaxControls || numIndices < 2 ||
      numIndices > sMaxIndices)
  {
    return {};
  }
  // The computation writes every entry from the start index to the stop index, so both must lie
  // inside the table.
  if (gradient.mStartPosition < 0 || gradient.mStartPosition >= numIndices ||
      gradient.mStopPosition < 0 || gradient.mStopPosition >= numIndices)
  {
    return {};
  }
  // Positions may repeat but not fall. Two controls at one position make a hard edge, and the
  // segment search below relies on the order.
  for (int i = 0; i < numControls; ++i)
  {
    const int position = controls[i].mPosition;
    if (position < 0 || position >= numIndices ||
        (i > 0 && position < controls[i - 1].mPosition))
    {
      return {};
    }
  }

  std::vector<ColorType> table(static_cast<size_t>(numIndices));
  const long long span = numIndices - 1;
  for (int k = 0; k < numIndices; ++k)
  {
    // Adding half the span rounds to the nearest gray. With three entries the span is 2 and the
    // grays are 0, 128 and 255; with 256 entries, gray equals k. The long long factor keeps the
    // product from overflowing int.
    const int gray = static_cast<int>((span / 2 + 255LL * k) / span);
    table[k] = ColorType(gray, gray, gray, 255);
  }

  const int firstPosition = controls.front().mPosition;
  for (int k = gradient.mStartPosition; k < firstPosition; ++k)
  {
    table[k] = controls.front().mColor;
  }

  auto blend = [](int upper, int lower, double t) {
    // The cast truncates, so 0.5 is added to round: halfway between 0 and 255 is 127.5, which
    // becomes 128.
    return static_cast<int>(upper * t + lower * (1.0 - t) + 0.5);
  };

  // Starts no earlier than the first control, so c - lower.mPosition below cannot be negative.
  for (int c = std::max(gradient.mStartPosition, firstPosition); c <= gradient.mStopPosition; ++c)
  {
    int segment = -1;
    for (int i = 0; i + 1 < numControls; ++i)
    {
      // Takes the first segment that reaches c and skips those of zero width, which would divide
      // by zero. With controls at 0, 100, 100 and 200, index 100 ends the first segment and has
      // the second control's colour; index 101 lies in the last segment and blends from the third.
      if (controls[i + 1].mPosition >= c && controls[i + 1].mPosition != controls[i].mPosition)
      {
        segment = i;
        break;
      }
    }
    // No segment reaches c, so it lies past the last control, or all controls share one position.
    // The rest up to the stop index takes the last colour and the loop is done.
    if (segment < 0)
    {
      for (int k = c; k <= gradient.mStopPosition; ++k)
      {
        table[k] = controls.back().mColor;
      }
      break;
    }
    const Gradient::Control& lower = controls[segment];
    const Gradient::Control& upper = controls[segment + 1];
    // Runs from 0 at the lower control to 1 at the upper: with controls at 20 and 60, index 30
    // gives 0.25, a quarter of the upper colour and three quarters of the lower.
    const double t =
      static_cast<double>(c - lower.mPosition) / (upper.mPosition - lower.mPosition);
    table[c] = ColorType(blend(upper.mColor.mRed, lower.mColor.mRed, t),
                         blend(upper.mColor.mGreen, lower.mColor.mGreen, t),
                         blend(upper.mColor.mBlue, lower.mColor.mBlue, t),
                         blend(upper.mColor.mAlpha, lower.mColor.mAlpha, t));
  }
  return table;
}

// Returns false so that callers can record the reason and leave in one statement. It is const
// because the saving methods, const themselves, report through it.
bool ColorMap::fail(const std::string& reason) const
{
  mLastError = reason;
  return false;
}

bool ColorMap::loadFromFile(const std::string& filename)
{
  // A regular file only: a named pipe would hold the reading until something wrote into it, and
  // a device such as /dev/zero never ends.
  if (const std::string what = Viraz::not_a_regular_file(filename); !what.empty())
  {
    return fail("The colour-map file \"" + filename + "\" is not read (it is " + what + ")");
  }
  QFile file(QString::fromUtf8(filename.c_str()));
  if (!file.open(QIODevice::ReadOnly))
  {
    return fail("Cannot open the colour-map file \"" + filename + "\" for reading");
  }
  return deserialize(file);
}

bool ColorMap::loadFromBuffer(const std::string& buffer)
{
  QByteArray bytes(buffer.c_str()); // up to the first zero byte
  // The buffer device reads from bytes without owning it, so bytes must live until deserialize
  // returns.
  QBuffer device(&bytes);
  device.open(QIODevice::ReadOnly);
  return deserialize(device);
}

bool ColorMap::saveToFile(const std::string& filename) const
{
  std::string reason;
  if (!Viraz::DocumentInfo::may_replace_by_save(filename, &reason))
  {
    return fail("The colour-map file \"" + filename + "\" is not replaced (" + reason + ")");
  }
  // QSaveFile writes to a temporary file, and the target is replaced only on commit. After
  // cancelWriting the old file is still there unchanged.
  QSaveFile file(QString::fromUtf8(filename.c_str()));
  if (!file.open(QIODevice::WriteOnly))
  {
    return fail("Cannot open the colour-map file \"" + filename + "\" for writing");
  }
  if (!serialize(file))
  {
    file.cancelWriting();
    // serialize has recorded the reason already; calling fail here would overwrite it.
    return false;
  }
  if (!Viraz::DocumentInfo::commit_save(file))
  {
    return fail("Cannot write the colour-map file \"" + filename + "\"");
  }
  return true;
}

bool ColorMap::saveToBuffer(std::string& buffer) const
{
  QByteArray bytes;
  QBuffer device(&bytes);
  device.open(QIODevice::WriteOnly);
  if (!serialize(device))
  {
    return false;
  }
  // Assigned after success only, so a failed save leaves the caller's buffer as it was.
  buffer.assign(bytes.constData(), static_cast<size_t>(bytes.size()));
  return true;
}

bool ColorMap::serialize(QIODevice& device) const
{
  // A gradient file's readers recompute the table from the controls, so the gradient form is
  // written only while the table is still the gradient's: a table set, read or edited since
  // would otherwise come back as the old gradient.
  if (mpGradient && tableFromGradient(*mpGradient) == mTable)
  {
    return serializeGradient(device);
  }
  return serializeTable(device);
}

bool ColorMap::writable() const
{
  if (!nameFitsOnOneLine(mName))
  {
    return fail("The colour-map name holds a line feed or a zero byte");
  }
  // The reader refuses a longer name or table: a file written with one could not be opened.
  if (mName.size() > static_cast<size_t>(sMaxNameLength))
  {
    return fail("The colour-map name is longer than " + std::to_string(sMaxNameLength) +
                " bytes");
  }
  if (mTable.size() > static_cast<size_t>(sMaxIndices))
  {
    return fail("A colour table has at most " + std::to_string(sMaxIndices) + " entries");
  }
  return true;
}

bool ColorMap::serializeTable(QIODevice& device) const
{
  if (!writable())
  {
    return false;
  }
  const bool withAlpha = !isFullyOpaque();
  // The version tells the reader what to expect: 1 is exactly 256 opaque colours, 2 is another
  // number of opaque colours, 3 has an alpha column. So 100 opaque colours give 2, and 256 colours
  // with one alpha of 128 give 3.
  const int version = withAlpha ? 3 : (mTable.size() == 256 ? 1 : 2);

  // The text is completed in memory first and goes out in a single write, so there is one result
  // to check.
  std::string text = std::string(sTableHeader) + "\n";
  text += "Version " + std::to_string(version) + "\n";
  text += mName + "\n";
  text += withAlpha ? "Index\tRed\tGreen\tBlue\tAlpha\n" : "Index\tRed\tGreen\tBlue\n";
  for (size_t i = 0; i < mTable.size(); ++i)
  {
    text += colorRow(static_cast<int>(i), mTable[i], withAlpha);
  }
  if (!writeAll(device, text))
  {
    return fail("Cannot write the colour table");
  }
  return true;
}

bool ColorMap::serializeGradient(QIODevice& device) const
{
  if (!mpGradient)
  {
    return fail("The colour map has no gradient");
  }
  if (!writable())
  {
    return false;
  }
  // The order of lines is the one deserializeGradient demands: start, stop and number of indices,
  // control header, controls, then the table.
  std::string text = std::string(sGradientHeader) + "\n";
  text += "Version\t4\n";
  text += mName + "\n";
  text += "Start\t" + std::to_string(mpGradient->mStartPosition) + "\n";
  text += "Stop\t" + std::to_string(mpGradient->mStopPosition) + "\n";
  text += "Indices\t" + std::to_string(mpGradient->mNumIndices) + "\n";
  text += "Pos\tRed\tGreen\tBlue\tAlpha\n";
  for (const Gradient::Control& control : mpGradient->mControls)
  {
    text += colorRow(control.mPosition, control.mColor, true);
  }
  // This line does not begin with a number, and that is what ends the control list for the reader.
  // The rows after it repeat the computed table, which the reader recomputes instead.
  text += "Index\tRed\tGreen\tBlue\tAlpha\n";
  for (size_t i = 0; i < mTable.size(); ++i)
  {
    text += colorRow(static_cast<int>(i), mTable[i], true);
  }
  if (!writeAll(device, text))
  {
    return fail("Cannot write the colour gradient");
  }
  return true;
}

bool ColorMap::deserialize(QIODevice& device)
{
  LineReader reader(device);
  std::string line;

  if (!reader.next(line))
  {
    return fail("The colour-map data is empty");
  }
  // Either kind of header is accepted with any version: the version number alone decides below how
  // the rest is read.
  bool headerKnown = false;
  for (const char* header : sAcceptedHeaders)
  {
    headerKnown = headerKnown || startsWith(line, header);
  }
  if (!headerKnown)
  {
    return fail("Line 1: not a colour table or colour gradient");
  }

  if (!reader.next(line) || !startsWith(line, "Version"))
  {
    return fail("Line 2: the version is missing");
  }
  // The text after the seven letters of "Version", so a blank or a tab may precede the number.
  // Exactly one word must remain: "Version 3 x" is refused, as is the keyword alone.
  const std::vector<std::string> versionWords = words(line.substr(7));
  const std::optional<int> version =
    versionWords.size() == 1 ? toInt(versionWords[0]) : std::nullopt;
  if (!version || *version < 1 || *version > 4)
  {
    return fail("Line 2: unknown version");
  }

  if (!reader.nextWhole(line, sMaxNameLength))
  {
    return fail(line.empty() ? "Line 3: the name is missing" : "Line 3: the name is too long");
  }
  // Drops the line end, "\r\n" included, along with blanks at the end of the name.
  const std::string name = stripRight(line);

  if (*version == 4)
  {
    // Replaces the table and gradient itself on success, which is why only the name and the
    // default flag are left to set here.
    if (!deserializeGradient(device, *version))
    {
      return false;
    }
    mName = name;
    mIsDefault = false;
    return true;
  }

  const bool withAlpha = *version == 3;
  const size_t columns = withAlpha ? 5 : 4;
  if (!reader.next(line))
  {
    return fail("Line 4: the column header is missing");
  }
  const std::vector<std::string> header = words(line);
  const char* const expected[] = {"Index", "Red", "Green", "Blue", "Alpha"};
  // Further words after the expected columns are tolerated; missing ones are not.
  if (header.size() < columns)
  {
    return fail("Line 4: wrong column header");
  }
  for (size_t i = 0; i < columns; ++i)
  {
    if (header[i] != expected[i])
    {
      return fail("Line 4: wrong column header");
    }
  }

  std::vector<ColorType> table;
  int lineNumber = 4;
  while (reader.next(line))
  {
    ++lineNumber;
    const std::vector<std::string> row = words(line);
    // A blank line or one starting with a word ends the table, and whatever follows is ignored.
    if (row.empty() || !looksLikeInteger(row[0]))
    {
      break;
    }
    const std::string where = "Line " + std::to_string(lineNumber) + ": ";
    if (row.size() != columns)
    {
      return fail(where + "a row must hold " + std::to_string(columns) + " integers");
    }
    // The alpha preset of 255 stands in versions 1 and 2, whose rows have four columns, and passes
    // the component check with the others.
    int values[5] = {0, 0, 0, 0, 255};
    for (size_t i = 0; i < columns; ++i)
    {
      const std::optional<int> value = toInt(row[i]);
      if (!value)
      {
        return fail(where + "\"" + row[i] + "\" is not an integer");
      }
      values[i] = *value;
    }
    // Tested before the row is added, so a file of endless rows cannot grow the table past the
    // limit.
    if (table.size() >= static_cast<size_t>(sMaxIndices))
    {
      return fail(where + "a colour table has at most " + std::to_string(sMaxIndices) +
                  " entries");
    }
    // The index must equal the number of rows read so far: the third row has to say 2. Gaps,
    // repeats and reordered rows are refused.
    if (values[0] != static_cast<int>(table.size()))
    {
      return fail(where + "index " + std::to_string(values[0]) + " out of sequence");
    }
    for (int i = 1; i < 5; ++i)
    {
      if (!componentInRange(values[i]))
      {
        return fail(where + "colour component outside 0 to 255");
      }
    }
    table.emplace_back(values[1], values[2], values[3], values[4]);
  }

  if (table.empty())
  {
    return fail("The colour table has no entries");
  }
  if (*version == 1 && table.size() != 256)
  {
    return fail("A version 1 colour table must have 256 entries");
  }

  mName = name;
  // All checks are behind, so the members change together. A gradient from an earlier load may
  // remain; serialize compares it with the table before using it.
  mTable.swap(table);
  mIsDefault = false;
  return true;
}

bool ColorMap::deserializeGradient(QIODevice& device, int /*version*/)
{
  // A second reader may take over because LineReader keeps no data of its own: the position lives
  // in the device, which must stand just after the name line.
  LineReader reader(device);
  std::string line;

  // Start, stop and number of indices: a word and an integer, or the keyword alone.
  const char* const keywords[] = {"Start", "Stop", "Indices"};
  std::optional<int> limits[3];
  for (int i = 0; i < 3; ++i)
  {
    const std::string where = "Gradient line " + std::to_string(i + 1) + ": ";
    if (!reader.next(line))
    {
      return fail(where + "\"" + keywords[i] + "\" is missing");
    }
    const std::vector<std::string> parts = words(line);
    if (parts.size() >= 2)
    {
      limits[i] = toInt(parts[1]);
      if (!limits[i])
      {
        return fail(where + "\"" + parts[1] + "\" is not an integer");
      }
    }
    else if (parts.size() != 1 || parts[0] != keywords[i])
    {
      return fail(where + "\"" + keywords[i] + "\" expected");
    }
  }

  Gradient gradient;
  // Set before the stop index, whose default derives from it: with "Indices 100" and "Stop" alone
  // the stop is 99, and with both keywords alone it is 255.
  gradient.mNumIndices = limits[2].value_or(sDefaultIndices);
  gradient.mStartPosition = limits[0].value_or(0);
  gradient.mStopPosition = limits[1].value_or(gradient.mNumIndices - 1);
  if (gradient.mNumIndices < 2 || gradient.mNumIndices > sMaxIndices)
  {
    return fail("The gradient's number of indices must lie in 2 to " +
                std::to_string(sMaxIndices));
  }
  if (gradient.mStartPosition < 0 || gradient.mStartPosition >= gradient.mNumIndices)
  {
    return fail("The gradient's start index lies outside the table");
  }
  if (gradient.mStopPosition < 0 || gradient.mStopPosition >= gradient.mNumIndices)
  {
    return fail("The gradient's stop index lies outside the table");
  }

  if (!reader.next(line))
  {
    return fail("The gradient's control header is missing");
  }
  const std::vector<std::string> header = words(line);
  const char* const expected[] = {"Pos", "Red", "Green", "Blue", "Alpha"};
  if (header.size() < 5)
  {
    return fail("Wrong gradient control header");
  }
  for (size_t i = 0; i < 5; ++i)
  {
    if (header[i] != expected[i])
    {
      return fail("Wrong gradient control header");
    }
  }

  while (reader.next(line))
  {
    const std::vector<std::string> row = words(line);
    if (row.empty() || !looksLikeInteger(row[0]))
    {
      break; // the table section, which is recomputed rather than read
    }
    const std::string where = "Control " + std::to_string(gradient.mControls.size() + 1) + ": ";
    if (gradient.mControls.size() >= static_cast<size_t>(sMaxControls))
    {
      return fail("A gradient has at most " + std::to_string(sMaxControls) + " controls");
    }
    if (row.size() != 5)
    {
      return fail(where + "a control must hold 5 integers");
    }
    int values[5];
    for (size_t i = 0; i < 5; ++i)
    {
      const std::optional<int> value = toInt(row[i]);
      if (!value)
      {
        return fail(where + "\"" + row[i] + "\" is not an integer");
      }
      values[i] = *value;
    }
    Gradient::Control control;
    control.mPosition = values[0];
    control.mColor = ColorType(values[1], values[2], values[3], values[4]);
    gradient.mControls.push_back(control);
  }

  std::vector<ColorType> table = tableFromGradient(gradient);
  // Also refuses controls that are too few, out of order or outside the table, for which
  // tableFromGradient returns no entries.
  if (!tableIsValid(table))
  {
    return fail("The gradient yields no valid colour table");
  }
  mpGradient = std::make_unique<Gradient>(gradient);
  mTable.swap(table);
  return true;
}
