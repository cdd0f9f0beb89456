/*
 * Builds, subsets and converts the descriptors that tie a raster cube to its layout in a file, and
 * adds band lookup, metadata chipping and rotation. Dimension lists run through all of it:
 * original numbers give the position in the source, active numbers the position in the loaded
 * data, on-disk numbers the position in a file. Generators obtain an object from the factory or
 * the model services, fill it and hand it to the caller, with null for failure. Several overloads
 * only translate their arguments and forward to a fuller form. Nothing is remembered between
 * calls, but several functions change the descriptor they are given.
 */
#include "RasterUtilities.h"

#include "AppVerify.h"
#include "BadValues.h"
#include "ConfigurationSettings.h"
#include "DataAccessor.h"
#include "DataRequest.h"
#include "DataVariant.h"
#include "DynamicObject.h"
#include "Endian.h"
#include "Int64.h"
#include "Progress.h"
#include "RasterDataDescriptor.h"
#include "RasterElement.h"
#include "RasterFileDescriptor.h"
#include "Service.h"
#include "SignatureDataDescriptor.h"
#include "SignatureFileDescriptor.h"
#include "Wavelengths.h"
#include "DataDescriptorResource.h"
#include "FactoryResource.h"
#include "ModelResource.h"
#include "ModelServices.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <set>
#include <tuple>
#include <typeinfo>

namespace
{
const char* const sSource = "PersistData/PlugInUtilities/RasterUtilities";

// Only reports the failed check. Control comes back to the caller, which must still leave by its
// own return before it uses the value that failed.
void verify(const char* expression, unsigned int line)
{
  LogVerificationErrorProc(expression, sSource, line, nullptr);
}

// The list with on-disk numbers 0, 1, 2, ..., all valid.
std::vector<DimensionDescriptor> renumberOnDisk(std::vector<DimensionDescriptor> values)
{
  // The list was passed by value, so the caller's list keeps its numbers. Original and active
  // numbers are untouched: rows with original numbers 2, 5, 8 keep those and get on-disk numbers
  // 0, 1, 2.
  for (size_t i = 0; i < values.size(); ++i)
  {
    values[i].setOnDiskNumber(static_cast<unsigned int>(i));
  }
  return values;
}

// Finds the even spacing of a list. The callable number gives a pair for a dimension, first
// whether the number in question is valid and then the number itself, so one body serves both
// on-disk and active numbers. On false, skipFactor is left as the caller had it.
template <typename Number>
bool determineSpacing(const std::vector<DimensionDescriptor>& values, unsigned int& skipFactor,
                      Number number)
{
  // An empty list counts as evenly spaced, with nothing skipped.
  if (values.empty())
  {
    skipFactor = 0;
    return true;
  }
  // All numbers are checked before the first one is compared, because the loop below reads them
  // without asking whether they are valid.
  for (const DimensionDescriptor& value : values)
  {
    if (!std::get<0>(number(value)))
    {
      return false;
    }
  }
  unsigned int step = 0;
  for (size_t i = 1; i < values.size(); ++i)
  {
    const unsigned int previous = std::get<1>(number(values[i - 1]));
    const unsigned int current = std::get<1>(number(values[i]));
    // The numbers must rise strictly. This also keeps the unsigned subtraction below from
    // wrapping, so duplicates and descending lists have to be turned away first.
    if (current <= previous)
    {
      return false;
    }
    if (i == 1)
    {
      // The first gap sets the step that every later gap must equal: 4, 7, 10 gives a step of 3,
      // while 4, 7, 11 fails at the last pair.
      step = current - previous;
    }
    else if (current - previous != step)
    {
      return false;
    }
  }
  // The skip factor counts the positions left out between two kept ones, so a step of 3 is a skip
  // of 2 and adjacent numbers give 0. A single value has no gap, and step would still be 0 there,
  // so the subtraction is avoided.
  skipFactor = values.size() > 1 ? step - 1 : 0;
  return true;
}

// The fill step shared by generateFileDescriptor and generateAndSetFileDescriptor.
void fillFileDescriptor(DataDescriptor* descriptor, FileDescriptor* fileDescriptor,
                        const std::string& filename, const std::string& datasetLocation,
                        EnumWrapper<EndianTypeEnum> endian)
{
  // These three fields apply to every kind of descriptor, and they are all that is set when
  // descriptor is null or is neither a signature nor a raster.
  fileDescriptor->setFilename(filename);
  fileDescriptor->setDatasetLocation(datasetLocation);
  fileDescriptor->setEndian(endian);
  if (descriptor == nullptr)
  {
    return;
  }

  if (auto* signature = dynamic_cast<SignatureDataDescriptor*>(descriptor))
  {
    auto* sigFd = dynamic_cast<SignatureFileDescriptor*>(signature->getFileDescriptor());
    if (sigFd == nullptr)
    {
      verify("pSigFd != __null", 265);
      return;
    }
    for (const std::string& name : signature->getUnitNames())
    {
      sigFd->setUnits(name, signature->getUnits(name));
    }
    return;
  }

  auto* raster = dynamic_cast<RasterDataDescriptor*>(descriptor);
  if (raster == nullptr)
  {
    return;
  }
  auto* rasterFd = dynamic_cast<RasterFileDescriptor*>(fileDescriptor);
  if (rasterFd == nullptr)
  {
    verify("pRasterFd != __null", 279);
    return;
  }
  // The size follows from the data type, for example 16 bits for a type of 2 bytes. A type that
  // bytesInEncoding does not know gives 0 bits.
  rasterFd->setBitsPerElement(
    static_cast<unsigned int>(8 * RasterUtilities::bytesInEncoding(raster->getDataType())));

  // The renumbered lists go to both descriptors, so that the data descriptor and the file
  // descriptor agree on which file position each column, row and band has. Writing only one side
  // would leave the other with its old on-disk numbers. Note that this changes the caller's data
  // descriptor.
  const std::vector<DimensionDescriptor> columns = renumberOnDisk(raster->getColumns());
  rasterFd->setColumns(columns);
  raster->setColumns(columns);
  const std::vector<DimensionDescriptor> rows = renumberOnDisk(raster->getRows());
  rasterFd->setRows(rows);
  raster->setRows(rows);
  const std::vector<DimensionDescriptor> bands = renumberOnDisk(raster->getBands());
  rasterFd->setBands(bands);
  raster->setBands(bands);

  rasterFd->setUnits(raster->getUnits());
  rasterFd->setXPixelSize(raster->getXPixelSize());
  rasterFd->setYPixelSize(raster->getYPixelSize());
  rasterFd->setInterleaveFormat(raster->getInterleaveFormat());
}

// A new file descriptor of the kind that matches the data descriptor, made by the object
// factory; null when none is made.
FileDescriptor* makeMatchingFileDescriptor(const DataDescriptor* descriptor)
{
  // A null descriptor passes both casts as null and so ends up with the plain FileDescriptor. The
  // order and kinds of these tests must stay the same as in disposeMatchingFileDescriptor.
  if (dynamic_cast<const RasterDataDescriptor*>(descriptor) != nullptr)
  {
    return FactoryResource<RasterFileDescriptor>().release();
  }
  if (dynamic_cast<const SignatureDataDescriptor*>(descriptor) != nullptr)
  {
    return FactoryResource<SignatureFileDescriptor>().release();
  }
  return FactoryResource<FileDescriptor>().release();
}

// Gives a file descriptor from makeMatchingFileDescriptor back to the factory, under the type
// name it was made with.
void disposeMatchingFileDescriptor(const DataDescriptor* descriptor, FileDescriptor* made)
{
  // The descriptor must be the one that was given to makeMatchingFileDescriptor, because the
  // static casts below rely on the same test having chosen the type. The holder takes the object
  // over and gives it back as it goes out of scope at the end of its branch.
  if (dynamic_cast<const RasterDataDescriptor*>(descriptor) != nullptr)
  {
    FactoryResource<RasterFileDescriptor> holder(static_cast<RasterFileDescriptor*>(made));
  }
  else if (dynamic_cast<const SignatureDataDescriptor*>(descriptor) != nullptr)
  {
    FactoryResource<SignatureFileDescriptor> holder(static_cast<SignatureFileDescriptor*>(made));
  }
  else
  {
    FactoryResource<FileDescriptor> holder(made);
  }
}

// Band names: the optional list and prefix of the metadata.
struct BandNaming
{
  // Borrowed from the metadata object, so a BandNaming must not outlive the metadata it was read
  // from. Null means that there is no list of names.
  const std::vector<std::string>* mpNames = nullptr;
  std::string mPrefix = "Band";
};

BandNaming readBandNaming(const DynamicObject& metadata)
{
  static const std::string namesPath[] = {"Special", "Band", "Names", END_METADATA_NAME};
  static const std::string prefixPath[] = {"Special", "BandNamePrefix", END_METADATA_NAME};
  // The prefix is copied while the names are only pointed to. A prefix that is missing or not a
  // string leaves the default "Band" in place.
  BandNaming naming;
  naming.mpNames = dv_cast<std::vector<std::string>>(metadata.getAttributeByPath(namesPath));
  if (const std::string* prefix = dv_cast<std::string>(metadata.getAttributeByPath(prefixPath)))
  {
    naming.mPrefix = *prefix;
  }
  return naming;
}

// Names one band, with the list of names first and the numbered prefix as the fallback. The list
// is indexed by active number, but the fallback counts by original number, so a generated name
// stays with its band after others have been dropped.
std::string bandName(const BandNaming& naming, const DimensionDescriptor& band)
{
  // Both numbers are needed even if only one gets used. The empty string tells getBandNames that
  // the band cannot be named.
  if (!band.isActiveNumberValid() || !band.isOriginalNumberValid())
  {
    return std::string();
  }
  if (naming.mpNames != nullptr && band.getActiveNumber() < naming.mpNames->size())
  {
    return (*naming.mpNames)[band.getActiveNumber()];
  }
  // Numbers shown to the user start at 1: original number 4 becomes "Band 5". The sum is made in
  // 64 bits so that the largest unsigned number does not wrap to 0.
  return naming.mPrefix + " " + std::to_string(static_cast<uint64_t>(band.getOriginalNumber()) + 1);
}

// Chipping of per-dimension metadata.
template <typename T>
bool chipVector(DynamicObject& object, const std::string& name, DataVariant& value,
                const std::vector<DimensionDescriptor>& selected)
{
  // The result says whether the attribute was a vector of T, not whether it was shortened. The
  // caller tries one element type after another and stops at the first true.
  const std::vector<T>* values = dv_cast<std::vector<T>>(value);
  if (values == nullptr)
  {
    return false;
  }
  std::vector<T> chip;
  auto selection = selected.begin();
  // Walks the values and the selection together in one pass, so the selection must be in ascending
  // order of active numbers. With values a, b, c, d and active numbers 1 and 3 the chip is b, d.
  // Selected numbers past the end of the values match nothing, and an empty selection gives an
  // empty vector.
  for (size_t j = 0; j < values->size() && selection != selected.end(); ++j)
  {
    if (!selection->isActiveNumberValid())
    {
      // The attribute is left whole here, since the chip has not been stored yet. True is still
      // returned, because the type did match and no other type needs to be tried.
      verify("selectedDimIter->isActiveNumberValid()", 1101);
      return true;
    }
    if (selection->getActiveNumber() == j)
    {
      chip.push_back((*values)[j]);
      ++selection;
    }
  }
  // The kept elements were copied into chip first, because values points into the very attribute
  // that is being replaced.
  DataVariant replacement(chip);
  object.adoptAttribute(name, replacement);
  return true;
}

// Shortens every per-dimension vector in the object to the selected positions and descends into
// nested objects with the same selection.
void chipDimensionObject(DynamicObject& object, const std::vector<DimensionDescriptor>& selected)
{
  // The names are collected up front, so the loop does not walk the object's attributes while it
  // replaces them.
  std::vector<std::string> names;
  object.getAttributeNames(names);
  for (const std::string& name : names)
  {
    DataVariant& value = object.getAttribute(name);
    if (value.getTypeName() == "DynamicObject")
    {
      if (DynamicObject* child = dv_cast<DynamicObject>(value))
      {
        chipDimensionObject(*child, selected);
      }
      continue;
    }
    // The chain of || stops at the first type that matches, so value is not looked at again after
    // its attribute has been replaced. Attributes that are none of these vectors, such as single
    // numbers, fail every test and stay as they are.
    chipVector<char>(object, name, value, selected) ||
      chipVector<unsigned char>(object, name, value, selected) ||
      chipVector<short>(object, name, value, selected) ||
      chipVector<unsigned short>(object, name, value, selected) ||
      chipVector<int>(object, name, value, selected) ||
      chipVector<unsigned int>(object, name, value, selected) ||
      chipVector<long>(object, name, value, selected) ||
      chipVector<unsigned long>(object, name, value, selected) ||
      chipVector<Int64>(object, name, value, selected) ||
      chipVector<UInt64>(object, name, value, selected) ||
      chipVector<float>(object, name, value, selected) ||
      chipVector<double>(object, name, value, selected) ||
      chipVector<bool>(object, name, value, selected) ||
      chipVector<std::string>(object, name, value, selected);
  }
}

// Rotation geometry.
struct Point
{
  // Signed, because rotate measures coordinates from the middle of the cube and they go below
  // zero.
  int64_t x;
  int64_t y;
};

// The points of the digital line from first to last (Bresenham), in that order.
std::vector<Point> digitalLine(Point first, Point last)
{
  std::vector<Point> points;
  // The line has one point for each unit of its longer axis, both ends included, so it is never
  // empty. From (0,0) to (4,2) it gives (0,0), (1,0), (2,1), (3,1), (4,2). When both ends are the
  // same, the result is that one point.
  const int64_t dx = last.x - first.x;
  const int64_t dy = last.y - first.y;
  const bool xMajor = std::llabs(dx) >= std::llabs(dy);
  // Walk the long axis upwards; reverse afterwards when the line runs the other way.
  Point from = first;
  Point to = last;
  // Walking in a fixed direction makes a line and its reverse visit the same points, because ties
  // are then settled the same way for both.
  const bool reversed = xMajor ? from.x > to.x : from.y > to.y;
  if (reversed)
  {
    std::swap(from, to);
  }
  const int64_t longExtent = xMajor ? to.x - from.x : to.y - from.y;
  const int64_t shortExtent = std::llabs(xMajor ? to.y - from.y : to.x - from.x);
  const int64_t shortStep = (xMajor ? to.y >= from.y : to.x >= from.x) ? 1 : -1;
  // Starting at half the long extent places the sideways steps around the middle of each run
  // instead of at its end. Each point takes shortExtent off, and a negative error means that one
  // sideways step is due.
  int64_t error = longExtent / 2;
  int64_t along = xMajor ? from.x : from.y;
  int64_t across = xMajor ? from.y : from.x;
  points.reserve(static_cast<size_t>(longExtent + 1));
  for (int64_t i = 0; i <= longExtent; ++i, ++along)
  {
    points.push_back(xMajor ? Point{along, across} : Point{across, along});
    error -= shortExtent;
    if (error < 0)
    {
      across += shortStep;
      error += longExtent;
    }
  }
  if (reversed)
  {
    std::reverse(points.begin(), points.end());
  }
  return points;
}

// The point of a line for position k of count positions, kept inside the line.
const Point& pointAt(const std::vector<Point>& line, uint64_t k, uint64_t count)
{
  // Scales k from count positions to the points of the line and rounds to the nearest. With 5
  // points and 4 positions, k = 3 gives 3.75 + 0.5, cut to index 4.
  size_t index = static_cast<size_t>(
    static_cast<double>(k) * (static_cast<double>(line.size()) / static_cast<double>(count)) + 0.5);
  // Rounding can reach one past the end: 5 points, 10 positions and k = 9 give index 5, which is
  // held at 4. The line must not be empty, or size() - 1 would wrap. The reference points into the
  // line and lives only as long as it does.
  return line[std::min(index, line.size() - 1)];
}

// Halves go upwards, also below zero: 2.5 becomes 3 and -2.5 becomes -2. A plain cast would cut
// towards zero and pull negative coordinates to the middle.
int64_t roundToNearest(double value)
{
  return static_cast<int64_t>(std::floor(value + 0.5));
}

// Progress is optional throughout, so a null object simply drops the message.
void report(Progress* progress, const std::string& text, int percent, ReportingLevelEnum level)
{
  if (progress != nullptr)
  {
    progress->updateProgress(text, percent, EnumWrapper<ReportingLevelEnum>(level));
  }
}

// Always returns false, so that a caller can report an error and leave in a single return
// statement.
bool fail(Progress* progress, const std::string& text)
{
  report(progress, text, 0, LEVEL_ERROR);
  return false;
}

// Writes value into one element of the encoding.
void writeElement(char* address, EnumWrapper<EncodingTypeEnum> type, int value)
{
  // The type of the argument decides how many bytes are written, which is why every case casts
  // explicitly. Copying with memcpy puts no alignment demand on address. Values that do not fit a
  // narrow integer type are cut down by the cast.
  auto put = [address](auto number, size_t offset = 0) {
    std::memcpy(address + offset, &number, sizeof(number));
  };
  // A type without a case here writes nothing, so the element keeps its previous bytes.
  switch (static_cast<EncodingTypeEnum>(type))
  {
  case ENCODING_TYPE_INT1SBYTE:
    put(static_cast<int8_t>(value));
    break;
  case ENCODING_TYPE_INT1UBYTE:
    put(static_cast<uint8_t>(value));
    break;
  case ENCODING_TYPE_INT2SBYTES:
    put(static_cast<int16_t>(value));
    break;
  case ENCODING_TYPE_INT2UBYTES:
    put(static_cast<uint16_t>(value));
    break;
  case ENCODING_TYPE_INT4SCOMPLEX: // the real part takes the value, the imaginary part 0
    put(static_cast<int16_t>(value));
    put(static_cast<int16_t>(0), sizeof(int16_t));
    break;
  case ENCODING_TYPE_INT4SBYTES:
    put(static_cast<int32_t>(value));
    break;
  case ENCODING_TYPE_INT4UBYTES:
    put(static_cast<uint32_t>(value));
    break;
  case ENCODING_TYPE_FLT4BYTES:
    put(static_cast<float>(value));
    break;
  case ENCODING_TYPE_FLT8COMPLEX:
    put(static_cast<float>(value));
    put(0.0f, sizeof(float));
    break;
  case ENCODING_TYPE_FLT8BYTES:
    put(static_cast<double>(value));
    break;
  }
}

// a * b + c in signed 64 bits, false on overflow.
bool multiplyAdd(int64_t a, int64_t b, int64_t c, int64_t& result)
{
  // The inputs are passed by value, so result may be the same variable as one of them, as
  // calculateFileSize does with lineBits. After false, result must not be used, since an
  // overflowing sum may already have stored a wrapped value in it.
  int64_t product = 0;
  return !__builtin_mul_overflow(a, b, &product) && !__builtin_add_overflow(product, c, &result);
}
} // namespace

// Dimension lists.

std::vector<DimensionDescriptor> RasterUtilities::generateDimensionVector(unsigned int count,
                                                                          bool setOriginalNumbers,
                                                                          bool setActiveNumbers,
                                                                          bool setOnDiskNumbers)
{
  // The chosen kinds of number all equal the position in the list, counted from 0, while the kinds
  // not asked for stay unset. A count of 0 gives an empty list.
  std::vector<DimensionDescriptor> values(count);
  for (unsigned int i = 0; i < count; ++i)
  {
    if (setOriginalNumbers)
    {
      values[i].setOriginalNumber(i);
    }
    if (setActiveNumbers)
    {
      values[i].setActiveNumber(i);
    }
    if (setOnDiskNumbers)
    {
      values[i].setOnDiskNumber(i);
    }
  }
  return values;
}

std::vector<DimensionDescriptor> RasterUtilities::subsetDimensionVector(
  const std::vector<DimensionDescriptor>& values, const DimensionDescriptor& start,
  const DimensionDescriptor& stop, unsigned int skipFactor)
{
  // A start or stop without a valid original number means an open end, which is taken from the
  // first or last entry of the list. Passing two default descriptors with a skip factor of 0
  // therefore keeps the whole range of an ascending list.
  const unsigned int lower = start.isOriginalNumberValid()
                               ? start.getOriginalNumber()
                               : (values.empty() ? 0 : values.front().getOriginalNumber());
  const unsigned int upper = stop.isOriginalNumberValid()
                               ? stop.getOriginalNumber()
                               : (values.empty() ? 0 : values.back().getOriginalNumber());
  std::vector<DimensionDescriptor> result;
  // 64-bit steps: a skip factor of the largest unsigned value must not wrap to a step of 0.
  const uint64_t step = static_cast<uint64_t>(skipFactor) + 1;
  uint64_t i = 0;
  // The step is taken in list positions and only after a kept entry; entries outside the range are
  // passed one by one. With original numbers 0 to 9, start 2, stop 8 and a skip factor of 2, the
  // first kept entry is 2, then the index jumps by 3 to 5 and 8.
  while (i < values.size())
  {
    const unsigned int number = values[i].getOriginalNumber();
    // Both limits are inclusive, and a start above the stop matches nothing.
    if (number >= lower && number <= upper)
    {
      result.push_back(values[i]);
      i += step;
    }
    else
    {
      ++i;
    }
  }
  return result;
}

// Works on on-disk numbers, that is on how the loaded entries lie in the file they came from.
bool RasterUtilities::determineSkipFactor(const std::vector<DimensionDescriptor>& values,
                                          unsigned int& skipFactor)
{
  return determineSpacing(values, skipFactor, [](const DimensionDescriptor& value) {
    return std::make_tuple(value.isOnDiskNumberValid(), value.getOnDiskNumber());
  });
}

// Works on active numbers, that is on how the entries to export lie in the loaded data. Apart from
// that it follows the same rules as determineSkipFactor.
bool RasterUtilities::determineExportSkipFactor(const std::vector<DimensionDescriptor>& values,
                                                unsigned int& skipFactor)
{
  return determineSpacing(values, skipFactor, [](const DimensionDescriptor& value) {
    return std::make_tuple(value.isActiveNumberValid(), value.getActiveNumber());
  });
}

bool RasterUtilities::isSubcube(const RasterDataDescriptor* descriptor, bool compareBands)
{
  if (descriptor == nullptr)
  {
    return false;
  }
  const auto* fileDescriptor =
    dynamic_cast<const RasterFileDescriptor*>(descriptor->getFileDescriptor());
  // Without a raster file descriptor there is nothing to compare with, and the answer is false
  // rather than an error.
  if (fileDescriptor == nullptr)
  {
    return false;
  }
  // The lists themselves are compared, not just their lengths, so a cube of the same size with
  // different entries also counts as a subcube. Bands take part only on request.
  return descriptor->getRows() != fileDescriptor->getRows() ||
         descriptor->getColumns() != fileDescriptor->getColumns() ||
         (compareBands && descriptor->getBands() != fileDescriptor->getBands());
}

// Sizes.

uint64_t RasterUtilities::bytesInEncoding(EnumWrapper<EncodingTypeEnum> encoding)
{
  // The table is indexed by the numeric value of the encoding, so its order and length have to
  // follow the enum. The limit of 9 is repeated in rotate and must change along with it. An
  // unknown encoding gives 0, which callers can multiply without a special case.
  static const uint64_t sBytes[] = {1, 1, 2, 2, 4, 4, 4, 4, 8, 8};
  if (!encoding.isValid())
  {
    return 0;
  }
  const int value = static_cast<EncodingTypeEnum>(encoding);
  return (value >= 0 && value <= 9) ? sBytes[value] : 0;
}

// Adds up the size in bytes from the counts and the extra bytes around lines, bands and the file.
// The result is -1 for a null descriptor, an invalid or unknown interleave format, or a product
// that overflows.
int64_t RasterUtilities::calculateFileSize(const RasterFileDescriptor* descriptor)
{
  if (descriptor == nullptr)
  {
    return -1;
  }
  const EnumWrapper<InterleaveFormatTypeEnum> interleave = descriptor->getInterleaveFormat();
  if (!interleave.isValid())
  {
    return -1;
  }
  const int64_t rows = descriptor->getRowCount();
  const int64_t columns = descriptor->getColumnCount();
  const int64_t bands = descriptor->getBandCount();
  const int64_t bits = descriptor->getBitsPerElement();
  // Each part is widened before the addition, so that the sums are made in 64 bits.
  const int64_t lineExtra =
    int64_t(descriptor->getPrelineBytes()) + int64_t(descriptor->getPostlineBytes());
  const int64_t bandExtra =
    int64_t(descriptor->getPrebandBytes()) + int64_t(descriptor->getPostbandBytes());
  const int64_t fileExtra =
    int64_t(descriptor->getHeaderBytes()) + int64_t(descriptor->getTrailerBytes());

  // Each product is checked: counts near the top of their range must give -1, never a wrapped
  // size.
  int64_t size = 0;
  switch (static_cast<InterleaveFormatTypeEnum>(interleave))
  {
  case INTERLEAVE_FORMAT_TYPE_BIP:
  case INTERLEAVE_FORMAT_TYPE_BIL:
  {
    // A line holds all bands of one row. With 100 rows, 50 columns, 3 bands, 16 bits and a header
    // of 512 bytes, a line is 2400 bits or 300 bytes, and the file is 100 * 300 + 512 = 30512
    // bytes. Bits are summed over the line before the division by 8, so elements smaller than a
    // byte count as packed. The bytes around bands play no part here.
    int64_t lineBits = 0;
    int64_t line = 0;
    if (!multiplyAdd(columns, bands, 0, lineBits) || !multiplyAdd(lineBits, bits, 0, lineBits) ||
        !multiplyAdd(1, lineBits / 8, lineExtra, line) || !multiplyAdd(rows, line, fileExtra, size))
    {
      return -1;
    }
    return size;
  }
  case INTERLEAVE_FORMAT_TYPE_BSQ:
  {
    // When each band has a file of its own, the size is that of one such file, so only one band is
    // counted. For 100 rows, 50 columns and 16 bits a band is 10000 bytes: three bands with a
    // 512-byte header make 30512 in one file, or 10512 for a separate band file.
    const int64_t bandCount = descriptor->getBandFiles().empty() ? bands : 1;
    int64_t lineBits = 0;
    int64_t band = 0;
    if (!multiplyAdd(columns, bits, 0, lineBits) ||
        !multiplyAdd(rows, lineExtra + lineBits / 8, bandExtra, band) ||
        !multiplyAdd(band, bandCount, fileExtra, size))
    {
      return -1;
    }
    return size;
  }
  }
  return -1;
}

// Descriptors.

RasterDataDescriptor* RasterUtilities::generateRasterDataDescriptor(
  const std::string& name, DataElement* parent, unsigned int rows, unsigned int columns,
  unsigned int bands, EnumWrapper<InterleaveFormatTypeEnum> interleave,
  EnumWrapper<EncodingTypeEnum> encoding, EnumWrapper<ProcessingLocationEnum> location)
{
  ModelServices* services = Service<ModelServices>().get();
  if (services == nullptr)
  {
    return nullptr;
  }
  DataDescriptor* made = services->makeDataDescriptor(name, "RasterElement", parent);
  auto* descriptor = dynamic_cast<RasterDataDescriptor*>(made);
  if (descriptor == nullptr)
  {
    if (made != nullptr)
    {
      services->disposeDataDescriptor(made); // of another kind: not to be left behind
    }
    return nullptr;
  }
  // Only original numbers are set. The active and on-disk numbers stay invalid, since nothing has
  // been loaded or tied to a file at this point.
  descriptor->setRows(generateDimensionVector(rows, true, false, false));
  descriptor->setColumns(generateDimensionVector(columns, true, false, false));
  descriptor->setBands(generateDimensionVector(bands, true, false, false));
  descriptor->setInterleaveFormat(interleave);
  descriptor->setDataType(encoding);
  descriptor->setProcessingLocation(location);
  return descriptor;
}

// The form for a single band, where BIP is as good as any other interleave because the band count
// is 1.
RasterDataDescriptor* RasterUtilities::generateRasterDataDescriptor(
  const std::string& name, DataElement* parent, unsigned int rows, unsigned int columns,
  EnumWrapper<EncodingTypeEnum> encoding, EnumWrapper<ProcessingLocationEnum> location)
{
  return generateRasterDataDescriptor(name, parent, rows, columns, 1, INTERLEAVE_FORMAT_TYPE_BIP,
                                      encoding, location);
}

RasterElement* RasterUtilities::createRasterElement(const std::string& name, unsigned int rows,
                                                    unsigned int columns, unsigned int bands,
                                                    EnumWrapper<EncodingTypeEnum> encoding,
                                                    EnumWrapper<ProcessingLocationEnum> location,
                                                    EnumWrapper<InterleaveFormatTypeEnum> interleave,
                                                    DataElement* parent, void* data,
                                                    bool takeOwnership)
{
  // Data of the caller's own goes only with the location value 3, which no text names.
  const bool callerData = location.isValid() && static_cast<int>(location) == 3;
  // Checked before anything is created, so a refused call leaves no descriptor or element behind,
  // and the caller still owns the data.
  if (data != nullptr && !callerData)
  {
    return nullptr;
  }
  RasterDataDescriptor* descriptor = generateRasterDataDescriptor(
    name, parent, rows, columns, bands, interleave, encoding, location);
  // The holder makes the element from the descriptor and destroys the descriptor.
  ModelResource<RasterElement> element(descriptor);
  if (element.get() == nullptr)
  {
    return nullptr;
  }
  // With the caller's data there is no default pager to create. If no data was passed, the element
  // is returned without any, and the caller has to supply it before the pixels can be used.
  if (callerData)
  {
    if (data != nullptr)
    {
      element.get()->setRawData(data, takeOwnership);
    }
    return element.release();
  }
  // On failure the element has not been released from its holder, which therefore disposes of it
  // on return.
  if (!element.get()->createDefaultPager())
  {
    return nullptr;
  }
  return element.release();
}

RasterElement* RasterUtilities::createRasterElement(const std::string& name, unsigned int rows,
                                                    unsigned int columns, unsigned int bands,
                                                    EnumWrapper<EncodingTypeEnum> encoding,
                                                    EnumWrapper<InterleaveFormatTypeEnum> interleave,
                                                    bool inMemory, DataElement* parent)
{
  // No data is passed, so the final ownership argument has no effect.
  return createRasterElement(name, rows, columns, bands, encoding,
                             inMemory ? PROCESSING_LOCATION_IN_MEMORY : PROCESSING_LOCATION_ON_DISK,
                             interleave, parent, nullptr, true);
}

RasterElement* RasterUtilities::createRasterElement(const std::string& name, unsigned int rows,
                                                    unsigned int columns,
                                                    EnumWrapper<EncodingTypeEnum> encoding,
                                                    bool inMemory, DataElement* parent)
{
  return createRasterElement(name, rows, columns, 1, encoding, INTERLEAVE_FORMAT_TYPE_BIP, inMemory,
                             parent);
}

RasterDataDescriptor* RasterUtilities::generateUnchippedRasterDataDescriptor(
  const RasterElement* element)
{
  // Describes the whole cube as it lies in the file, for an element that may have loaded only part
  // of it. The dimensions and interleave format come from the file descriptor, the data types from
  // the element's own descriptor. The caller receives the new descriptor, or null when the element
  // has no raster file descriptor.
  if (element == nullptr)
  {
    return nullptr;
  }
  const RasterDataDescriptor* descriptor = element->getDataDescriptor();
  if (descriptor == nullptr)
  {
    return nullptr;
  }
  const auto* fileDescriptor =
    dynamic_cast<const RasterFileDescriptor*>(descriptor->getFileDescriptor());
  if (fileDescriptor == nullptr)
  {
    return nullptr;
  }

  // Active numbers refer to the part that was loaded and would be wrong for the full lists, so
  // they are marked invalid. The lambda takes its list by value and leaves the file descriptor
  // untouched.
  auto withoutActiveNumbers = [](std::vector<DimensionDescriptor> values) {
    for (DimensionDescriptor& value : values)
    {
      value.setActiveNumberValid(false);
    }
    return values;
  };
  const std::vector<DimensionDescriptor> rows = withoutActiveNumbers(fileDescriptor->getRows());
  const std::vector<DimensionDescriptor> columns =
    withoutActiveNumbers(fileDescriptor->getColumns());
  const std::vector<DimensionDescriptor> bands = withoutActiveNumbers(fileDescriptor->getBands());

  DataDescriptorResource<RasterDataDescriptor> newDescriptor(
    "TempImport", "RasterElement", const_cast<RasterElement*>(element));
  if (newDescriptor.get() == nullptr)
  {
    verify("pNewDescriptor.get() != __null", 723);
    return nullptr;
  }
  newDescriptor.get()->setRows(rows);
  newDescriptor.get()->setColumns(columns);
  newDescriptor.get()->setBands(bands);
  newDescriptor.get()->setInterleaveFormat(fileDescriptor->getInterleaveFormat());
  newDescriptor.get()->setDataType(descriptor->getDataType());
  newDescriptor.get()->setValidDataTypes(descriptor->getValidDataTypes());
  newDescriptor.get()->setProcessingLocation(PROCESSING_LOCATION_ON_DISK_READ_ONLY);

  // The element's file descriptor is const and shared, so the lists without active numbers are put
  // into a copy of it.
  FileDescriptor* copied = fileDescriptor->copy();
  if (auto* rasterCopy = dynamic_cast<RasterFileDescriptor*>(copied))
  {
    // The copy is a plain object of its own, not one the factory made.
    std::unique_ptr<RasterFileDescriptor> fileCopy(rasterCopy);
    fileCopy->setRows(rows);
    fileCopy->setColumns(columns);
    fileCopy->setBands(bands);
    // The copy is destroyed at the end of this block, so this call depends on the data descriptor
    // keeping a copy of its own rather than the pointer.
    newDescriptor.get()->setFileDescriptor(fileCopy.get());
  }
  else
  {
    delete copied;
  }
  return newDescriptor.release();
}

void RasterUtilities::subsetDataDescriptor(DataDescriptor* descriptor,
                                           const DimensionDescriptor& startRow,
                                           const DimensionDescriptor& stopRow,
                                           unsigned int rowSkipFactor,
                                           const DimensionDescriptor& startColumn,
                                           const DimensionDescriptor& stopColumn,
                                           unsigned int columnSkipFactor,
                                           const std::vector<DimensionDescriptor>& bandSubset)
{
  // Anything that is not a raster descriptor, null included, is left alone without a message.
  auto* raster = dynamic_cast<RasterDataDescriptor*>(descriptor);
  if (raster == nullptr)
  {
    return;
  }
  // The limits are original numbers, but the skip factor counts entries of the current list.
  // Subsetting a descriptor that was already thinned out therefore thins it further: rows 0, 2, 4,
  // 6 with a skip of 1 become 0 and 4.
  raster->setRows(subsetDimensionVector(raster->getRows(), startRow, stopRow, rowSkipFactor));
  raster->setColumns(
    subsetDimensionVector(raster->getColumns(), startColumn, stopColumn, columnSkipFactor));
  if (bandSubset.empty())
  {
    return;
  }
  // This refers to the raster's own list, so the new list is built separately and stored only
  // after the search is over. The result follows the order of bandSubset, and entries that the
  // raster does not have are dropped.
  const std::vector<DimensionDescriptor>& bands = raster->getBands();
  std::vector<DimensionDescriptor> newBands;
  for (const DimensionDescriptor& band : bandSubset)
  {
    if (std::find(bands.begin(), bands.end(), band) != bands.end())
    {
      newBands.push_back(band);
    }
  }
  raster->setBands(newBands);
}

void RasterUtilities::subsetDataDescriptor(
  DataDescriptor* descriptor, const DimensionDescriptor& startRow,
  const DimensionDescriptor& stopRow, unsigned int rowSkipFactor,
  const DimensionDescriptor& startColumn, const DimensionDescriptor& stopColumn,
  unsigned int columnSkipFactor, const DimensionDescriptor& startBand,
  const DimensionDescriptor& stopBand, unsigned int bandSkipFactor)
{
  auto* raster = dynamic_cast<RasterDataDescriptor*>(descriptor);
  if (raster == nullptr)
  {
    return;
  }
  // The range is turned into a list of bands first, so that the list form above can do the rest.
  const std::vector<DimensionDescriptor> bands =
    subsetDimensionVector(raster->getBands(), startBand, stopBand, bandSkipFactor);
  subsetDataDescriptor(descriptor, startRow, stopRow, rowSkipFactor, startColumn, stopColumn,
                       columnSkipFactor, bands);
  // An empty subset keeps every band in the form above; a range that holds no band keeps none.
  if (bands.empty())
  {
    raster->setBands(bands);
  }
}

// File descriptors.

FileDescriptor* RasterUtilities::generateFileDescriptor(DataDescriptor* descriptor,
                                                        const std::string& filename,
                                                        const std::string& datasetLocation,
                                                        EnumWrapper<EndianTypeEnum> endian)
{
  // Makes a file descriptor that the caller owns; it is not attached to the data descriptor. A
  // null data descriptor is accepted and gives a plain file descriptor with the common fields
  // only.
  FileDescriptor* fileDescriptor = makeMatchingFileDescriptor(descriptor);
  if (fileDescriptor == nullptr)
  {
    verify("pFd != __null", 365);
    return nullptr;
  }
  fillFileDescriptor(descriptor, fileDescriptor, filename, datasetLocation, endian);
  return fileDescriptor;
}

FileDescriptor* RasterUtilities::generateAndSetFileDescriptor(DataDescriptor* descriptor,
                                                              const std::string& filename,
                                                              const std::string& datasetLocation,
                                                              EnumWrapper<EndianTypeEnum> endian)
{
  if (descriptor == nullptr)
  {
    verify("pDd != __null", 375);
    return nullptr;
  }
  // Attaches an empty file descriptor first and fills it afterwards. Once set, the object made
  // here is given back to the factory, so this too depends on setFileDescriptor having taken a
  // copy.
  FileDescriptor* made = makeMatchingFileDescriptor(descriptor);
  if (made != nullptr)
  {
    descriptor->setFileDescriptor(made);
    disposeMatchingFileDescriptor(descriptor, made);
  }
  // From here on only the attached descriptor may be used, because made no longer exists. The
  // returned pointer belongs to the data descriptor, unlike the one from generateFileDescriptor,
  // and the caller must not destroy it.
  FileDescriptor* copy = descriptor->getFileDescriptor();
  if (copy == nullptr)
  {
    verify("pCopy != __null", 398);
    return nullptr;
  }
  fillFileDescriptor(descriptor, copy, filename, datasetLocation, endian);
  return copy;
}

FileDescriptor* RasterUtilities::generateFileDescriptorForExport(const DataDescriptor* descriptor,
                                                                 const std::string& filename)
{
  if (const auto* raster = dynamic_cast<const RasterDataDescriptor*>(descriptor))
  {
    // A default descriptor has no valid original number, which subsetDimensionVector reads as an
    // open end. Together with skip factors of 0 and an empty band list, this exports the full
    // cube.
    const DimensionDescriptor none;
    return generateRasterFileDescriptorForExport(raster, filename, none, none, 0, none, none, 0,
                                                 std::vector<DimensionDescriptor>());
  }
  FileDescriptor* fileDescriptor = nullptr;
  if (const auto* signature = dynamic_cast<const SignatureDataDescriptor*>(descriptor))
  {
    SignatureFileDescriptor* sigFd = FactoryResource<SignatureFileDescriptor>().release();
    if (sigFd != nullptr)
    {
      for (const std::string& name : signature->getUnitNames())
      {
        // The units are copied one by one under their names, since the new file descriptor starts
        // without any.
        sigFd->setUnits(name, signature->getUnits(name));
      }
    }
    fileDescriptor = sigFd;
  }
  else
  {
    fileDescriptor = FactoryResource<FileDescriptor>().release();
  }
  if (fileDescriptor == nullptr)
  {
    verify("pFd != __null", 434);
    return nullptr;
  }
  fileDescriptor->setFilename(filename);
  // An export is described in the byte order of the machine it runs on, so this function takes no
  // endian argument.
  fileDescriptor->setEndian(Endian::getSystemEndian());
  return fileDescriptor;
}

RasterFileDescriptor* RasterUtilities::generateRasterFileDescriptorForExport(
  const RasterDataDescriptor* descriptor, const std::string& filename,
  const DimensionDescriptor& startRow, const DimensionDescriptor& stopRow,
  unsigned int rowSkipFactor, const DimensionDescriptor& startColumn,
  const DimensionDescriptor& stopColumn, unsigned int columnSkipFactor,
  const std::vector<DimensionDescriptor>& bandSubset)
{
  if (descriptor == nullptr)
  {
    verify("pRasterDd != __null", 452);
    return nullptr;
  }
  // The holder keeps the descriptor until the release at the end, which passes it to the caller.
  FactoryResource<RasterFileDescriptor> fileDescriptor;
  if (fileDescriptor.get() == nullptr)
  {
    return nullptr;
  }
  fileDescriptor.get()->setFilename(filename);
  fileDescriptor.get()->setEndian(Endian::getSystemEndian());
  fileDescriptor.get()->setBitsPerElement(
    static_cast<unsigned int>(8 * bytesInEncoding(descriptor->getDataType())));
  // Subsetting comes before numbering, so the new file counts its rows from 0 without gaps:
  // original rows 2, 5, 8 become on-disk rows 0, 1, 2. Unlike fillFileDescriptor, this leaves the
  // data descriptor unchanged.
  fileDescriptor.get()->setRows(
    renumberOnDisk(subsetDimensionVector(descriptor->getRows(), startRow, stopRow, rowSkipFactor)));
  fileDescriptor.get()->setColumns(renumberOnDisk(
    subsetDimensionVector(descriptor->getColumns(), startColumn, stopColumn, columnSkipFactor)));
  fileDescriptor.get()->setUnits(descriptor->getUnits());
  fileDescriptor.get()->setXPixelSize(descriptor->getXPixelSize());
  fileDescriptor.get()->setYPixelSize(descriptor->getYPixelSize());

  const std::vector<DimensionDescriptor>& bands = descriptor->getBands();
  std::vector<DimensionDescriptor> fileBands;
  // An empty list stands for all bands here, which is why the range form below needs a step of its
  // own when its range holds no band.
  if (bandSubset.empty())
  {
    fileBands = renumberOnDisk(bands);
  }
  else
  {
    for (size_t i = 0; i < bandSubset.size(); ++i)
    {
      if (std::find(bands.begin(), bands.end(), bandSubset[i]) != bands.end())
      {
        DimensionDescriptor band = bandSubset[i];
        // The on-disk number is the band's place in bandSubset, so the caller's order decides the
        // order in the file. The number is set on a copy, because the subset is const.
        band.setOnDiskNumber(static_cast<unsigned int>(i));
        fileBands.push_back(band);
      }
    }
  }
  fileDescriptor.get()->setBands(fileBands);
  fileDescriptor.get()->setInterleaveFormat(descriptor->getInterleaveFormat());
  return fileDescriptor.release();
}

RasterFileDescriptor* RasterUtilities::generateRasterFileDescriptorForExport(
  const RasterDataDescriptor* descriptor, const std::string& filename,
  const DimensionDescriptor& startRow, const DimensionDescriptor& stopRow,
  unsigned int rowSkipFactor, const DimensionDescriptor& startColumn,
  const DimensionDescriptor& stopColumn, unsigned int columnSkipFactor,
  const DimensionDescriptor& startBand, const DimensionDescriptor& stopBand,
  unsigned int bandSkipFactor)
{
  if (descriptor == nullptr)
  {
    return nullptr;
  }
  // Translates the band range into a list and forwards to the form above, which cannot tell an
  // empty range from a request for all bands.
  const std::vector<DimensionDescriptor> bands =
    subsetDimensionVector(descriptor->getBands(), startBand, stopBand, bandSkipFactor);
  RasterFileDescriptor* fileDescriptor = generateRasterFileDescriptorForExport(
    descriptor, filename, startRow, stopRow, rowSkipFactor, startColumn, stopColumn,
    columnSkipFactor, bands);
  // As for the data descriptor: a range that holds no band exports none.
  if (fileDescriptor != nullptr && bands.empty())
  {
    fileDescriptor->setBands(bands);
  }
  return fileDescriptor;
}

// Bands and wavelengths.

std::string RasterUtilities::getBandName(const RasterDataDescriptor* descriptor,
                                         DimensionDescriptor band)
{
  // Without metadata the name is empty, even though a name could be built from the default prefix.
  if (descriptor == nullptr || descriptor->getMetadata() == nullptr)
  {
    return std::string();
  }
  return bandName(readBandNaming(*descriptor->getMetadata()), band);
}

std::vector<std::string> RasterUtilities::getBandNames(const RasterDataDescriptor* descriptor)
{
  if (descriptor == nullptr || descriptor->getMetadata() == nullptr)
  {
    return {};
  }
  // Read once for all bands, and usable throughout because the metadata it points into belongs to
  // the descriptor.
  const BandNaming naming = readBandNaming(*descriptor->getMetadata());
  std::vector<std::string> names;
  for (const DimensionDescriptor& band : descriptor->getBands())
  {
    std::string name = bandName(naming, band);
    // All or nothing: one band without a name empties the whole result, so a list that is returned
    // always matches the bands position by position.
    if (name.empty())
    {
      return {};
    }
    names.push_back(std::move(name));
  }
  return names;
}

// Gives the index of the closest value within the tolerance, or -1. The search begins at
// firstIndex, but the result counts from the start of the list. An empty list or a start outside
// it also gives -1.
int RasterUtilities::findBestMatch(const std::vector<double>& values, double value,
                                   double tolerance, int firstIndex)
{
  if (values.empty() || firstIndex < 0 || static_cast<size_t>(firstIndex) >= values.size())
  {
    return -1;
  }
  int best = -1;
  for (size_t i = static_cast<size_t>(firstIndex); i < values.size(); ++i)
  {
    const double distance = std::fabs(values[i] - value);
    // The tolerance shrinks to the best distance so far. Since the comparison is strict, the first
    // of two equally close values wins, and a value exactly at the tolerance does not count. For
    // 1.0, 2.0, 3.0, a target of 2.4 and a tolerance of 1.0, index 1 is chosen at a distance of
    // 0.4.
    if (distance < tolerance)
    {
      tolerance = distance;
      best = static_cast<int>(i);
    }
  }
  return best;
}

// Returns positions in startList, ordered by wavelength and not by position. An empty endList
// means that startList holds single wavelengths; otherwise the two lists must pair up one to one.
std::vector<unsigned int> RasterUtilities::findBandWavelengthMatches(
  double lowLimit, double highLimit, const std::vector<double>& startList,
  const std::vector<double>& endList, bool acceptPartial)
{
  if (startList.empty() || (!endList.empty() && endList.size() != startList.size()))
  {
    return {};
  }
  typedef std::tuple<double, double, unsigned int> Match;
  std::vector<Match> full;
  std::vector<Match> partial;
  for (size_t i = 0; i < startList.size(); ++i)
  {
    const double start = startList[i];
    const unsigned int index = static_cast<unsigned int>(i);
    if (endList.empty())
    {
      if (lowLimit <= start && start <= highLimit)
      {
        full.emplace_back(start, start, index);
      }
      continue;
    }
    const double end = endList[i];
    // A full match either lies inside the limits or reaches beyond both of them. For limits 0.6 to
    // 0.7, a band of 0.62 to 0.66 is inside and one of 0.5 to 0.8 spans them, while 0.65 to 0.75
    // can only be a partial match.
    const bool inside = start >= lowLimit && end <= highLimit;
    const bool spans = start < lowLimit && end > highLimit;
    if (inside || spans)
    {
      full.emplace_back(start, end, index);
    }
    else if (acceptPartial)
    {
      const bool endInRange = (start >= lowLimit && start <= highLimit) ||
                              (end >= lowLimit && end <= highLimit);
      const bool straddles =
        (start <= lowLimit && lowLimit <= end) || (start <= highLimit && highLimit <= end);
      if (endInRange || straddles)
      {
        partial.emplace_back(start, end, index);
      }
    }
  }
  // Partial matches count only when there is no full one, and the two kinds are never mixed.
  // Without acceptPartial the partial list is empty, so the result is empty as well.
  std::vector<Match>& chosen = full.empty() ? partial : full;
  // Tuples compare by start, then end, then index. The callers take the middle entry, which is
  // only the middle in wavelength because of this order.
  std::stable_sort(chosen.begin(), chosen.end());
  std::vector<unsigned int> result;
  for (const Match& match : chosen)
  {
    result.push_back(std::get<2>(match));
  }
  return result;
}

int RasterUtilities::findBandWavelengthMatch(double lowLimit, double highLimit,
                                             const std::vector<double>& startList,
                                             const std::vector<double>& endList,
                                             bool acceptPartial)
{
  const std::vector<unsigned int> matches =
    findBandWavelengthMatches(lowLimit, highLimit, startList, endList, acceptPartial);
  if (matches.empty())
  {
    return -1;
  }
  // Takes the middle match: the second of three, and the upper of the two middle ones for an even
  // number, so the third of four.
  return static_cast<int>(matches[matches.size() / 2]);
}

DimensionDescriptor RasterUtilities::findBandWavelengthMatch(double lowLimit, double highLimit,
                                                             const RasterDataDescriptor* descriptor,
                                                             bool acceptPartial)
{
  if (descriptor == nullptr || descriptor->getMetadata() == nullptr)
  {
    return DimensionDescriptor();
  }
  // The lists below are references into this object, so it has to live until the matching is done.
  FactoryResource<Wavelengths> wavelengths;
  if (wavelengths.get() == nullptr ||
      !wavelengths.get()->initializeFromDynamicObject(descriptor->getMetadata(), false) ||
      wavelengths.get()->isEmpty())
  {
    return DimensionDescriptor();
  }
  const std::vector<double>& starts = wavelengths.get()->getStartValues();
  const std::vector<double>& centers = wavelengths.get()->getCenterValues();
  const std::vector<double>& ends = wavelengths.get()->getEndValues();
  const std::vector<double>* startList = nullptr;
  const std::vector<double>* endList = nullptr;
  // Picks the best description available: real start and end values first, then centers, then
  // whichever single list exists. Using one list for both ends gives each band a width of zero, so
  // a band matches exactly when its value lies within the limits.
  if (!starts.empty() && !ends.empty())
  {
    startList = &starts;
    endList = &ends;
  }
  else if (!centers.empty())
  {
    startList = endList = &centers;
  }
  else if (!starts.empty())
  {
    startList = endList = &starts;
  }
  else if (!ends.empty())
  {
    startList = endList = &ends;
  }
  else
  {
    return DimensionDescriptor();
  }

  std::vector<unsigned int> matches =
    findBandWavelengthMatches(lowLimit, highLimit, *startList, *endList, acceptPartial);
  // With one wavelength for each loaded band, a match index is also an active band number.
  // Otherwise it is taken as an original band number: with 200 wavelengths and 50 loaded bands,
  // match 120 means original band 120, which may not be loaded.
  if (descriptor->getBandCount() == startList->size())
  {
    if (matches.empty())
    {
      return DimensionDescriptor();
    }
    return descriptor->getActiveBand(matches[matches.size() / 2]);
  }
  // The lists describe the original bands: keep the matches that the loaded data still has.
  std::vector<DimensionDescriptor> loaded;
  for (unsigned int original : matches)
  {
    const DimensionDescriptor band = descriptor->getOriginalBand(original);
    if (band.isValid())
    {
      loaded.push_back(band);
    }
  }
  if (loaded.empty())
  {
    return DimensionDescriptor();
  }
  // The middle is taken after the filtering, so it is the middle of the loaded matches and not of
  // all matches.
  return loaded[loaded.size() / 2];
}

bool RasterUtilities::findColorCompositeDimensionDescriptors(const RasterDataDescriptor* descriptor,
                                                             const std::string& name,
                                                             DimensionDescriptor& red,
                                                             DimensionDescriptor& green,
                                                             DimensionDescriptor& blue)
{
  // Cleared first, so that bands from an earlier call cannot pass for results of this one. When
  // the function returns false, some of the three may still be set.
  red = DimensionDescriptor();
  green = DimensionDescriptor();
  blue = DimensionDescriptor();

  const ConfigurationSettings* settings = Service<ConfigurationSettings>().get();
  const DataVariant* setting =
    settings != nullptr ? &settings->getSetting("RasterLayer/ColorComposites") : nullptr;
  const DynamicObject* composites = setting != nullptr ? dv_cast<DynamicObject>(*setting) : nullptr;
  if (composites != nullptr && descriptor != nullptr)
  {
    if (const DynamicObject* composite = dv_cast<DynamicObject>(composites->getAttribute(name)))
    {
      // A value that is missing or of another type ends the search, keeping what was found.
      auto read = [composite](const std::string& attribute, auto defaultValue) {
        // The type of the default value selects the type that is asked for, double for 0.0 and
        // unsigned int for 0u; the default value itself is never returned. A stored value of
        // another numeric type counts as missing.
        typedef decltype(defaultValue) T;
        const T* value = dv_cast<T>(composite->getAttribute(attribute));
        if (value == nullptr)
        {
          throw std::bad_cast();
        }
        return *value;
      };
      try
      {
        const std::pair<const char*, DimensionDescriptor*> colors[] = {
          {"red", &red}, {"green", &green}, {"blue", &blue}};
        // Each color is first looked up by its wavelength limits, and a fixed band number is the
        // fallback. Since a missing value throws, the colors after it are not tried at all.
        for (const auto& [color, band] : colors)
        {
          const std::string prefix(color);
          const double lower = read(prefix + "Lower", 0.0);
          const double upper = read(prefix + "Upper", 0.0);
          *band = findBandWavelengthMatch(lower, upper, descriptor, true);
          if (!band->isValid())
          {
            // Read only when the wavelengths gave no band, so a composite may omit this number as
            // long as its limits match.
            const unsigned int number = read(prefix + "Band", 0u);
            // Band numbers in the settings start at 1 and 0 means none. Number 3 is original band
            // 2, and the test also keeps 0 - 1 from wrapping.
            if (number != 0)
            {
              *band = descriptor->getOriginalBand(number - 1);
            }
          }
        }
      }
      catch (const std::bad_cast&)
      {
      }
    }
  }
  return red.isValid() && green.isValid() && blue.isValid();
}

std::vector<EnumWrapper<RasterChannelTypeEnum>> RasterUtilities::getVisibleRasterChannels()
{
  return {RASTER_CHANNEL_TYPE_GRAY, RASTER_CHANNEL_TYPE_RED, RASTER_CHANNEL_TYPE_GREEN,
          RASTER_CHANNEL_TYPE_BLUE};
}

// Metadata and rotation.

bool RasterUtilities::chipMetadata(DynamicObject* metadata,
                                   const std::vector<DimensionDescriptor>& selectedRows,
                                   const std::vector<DimensionDescriptor>& selectedColumns,
                                   const std::vector<DimensionDescriptor>& selectedBands)
{
  // Having nothing to chip counts as success, and so does metadata without a "Special" object. The
  // metadata is changed in place.
  if (metadata == nullptr)
  {
    return true;
  }
  DynamicObject* special = dv_cast<DynamicObject>(metadata->getAttribute("Special"));
  if (special == nullptr)
  {
    return true;
  }
  const std::pair<const char*, const std::vector<DimensionDescriptor>*> dimensions[] = {
    {"Row", &selectedRows}, {"Column", &selectedColumns}, {"Band", &selectedBands}};
  // Each dimension has its own object, which is shortened with the selection for that dimension
  // only. Objects that are absent are skipped.
  for (const auto& [name, selected] : dimensions)
  {
    if (DynamicObject* object = dv_cast<DynamicObject>(special->getAttribute(name)))
    {
      chipDimensionObject(*object, *selected);
    }
  }
  return true;
}

bool RasterUtilities::rotate(RasterElement* destination, const RasterElement* source, double angle,
                             int defaultValue, EnumWrapper<InterpolationTypeEnum> interpolation,
                             Progress* progress, bool* abort)
{
  if (destination == nullptr || source == nullptr)
  {
    return fail(progress, "Invalid cube");
  }
  RasterDataDescriptor* dstDescriptor = destination->getDataDescriptor();
  const RasterDataDescriptor* srcDescriptor = source->getDataDescriptor();
  if (dstDescriptor == nullptr || srcDescriptor == nullptr)
  {
    return fail(progress, "Unable to access the raster data descriptors.");
  }

  // The fill value becomes the destination's only bad value, so that pixels the rotated source
  // does not cover can be told from real data. This happens before the checks below, so the bad
  // values stay changed even if the rotation is then refused.
  const std::vector<int> badValues(1, defaultValue);
  if (BadValues* badValuesObject = dstDescriptor->getBadValues())
  {
    badValuesObject->setBadValues(badValues);
  }
  else
  {
    dstDescriptor->setBadValues(badValues);
  }

  const uint64_t rows = srcDescriptor->getRowCount();
  const uint64_t columns = srcDescriptor->getColumnCount();
  const uint64_t bands = srcDescriptor->getBandCount();
  const bool bip = srcDescriptor->getInterleaveFormat() == INTERLEAVE_FORMAT_TYPE_BIP;
  const uint64_t bytesPerElement = srcDescriptor->getBytesPerElement();
  const EnumWrapper<EncodingTypeEnum> dstType = dstDescriptor->getDataType();
  // Says whether writeElement and bytesInEncoding know the destination's data type. If they do
  // not, rows are not filled, and uncovered pixels keep their previous content.
  const bool fillsDefault = dstType.isValid() && static_cast<int>(dstType) >= 0 &&
                            static_cast<int>(dstType) <= 9;
  // Pixels are copied byte for byte, so both cubes must also agree on the element size (and the
  // destination's data type on its own element size), or the copies would run past a pixel.
  if (dstDescriptor->getRowCount() != rows || dstDescriptor->getColumnCount() != columns ||
      dstDescriptor->getBandCount() != bands ||
      (dstDescriptor->getInterleaveFormat() == INTERLEAVE_FORMAT_TYPE_BIP) != bip ||
      dstDescriptor->getBytesPerElement() != bytesPerElement ||
      (fillsDefault && bytesInEncoding(dstType) != bytesPerElement))
  {
    return fail(progress, "Destination cube is not compatible with source cube.");
  }
  // An empty cube ends here, because the code below takes the first and last row and column and
  // divides by the counts. The interpolation method has not been checked yet at this point.
  if (rows == 0 || columns == 0 || bands == 0)
  {
    destination->updateData();
    return true;
  }
  if (!interpolation.isValid() ||
      static_cast<InterpolationTypeEnum>(interpolation) != INTERPOLATION_TYPE_NEAREST_NEIGHBOR)
  {
    return fail(progress, "Invalid or unsupported interpolation method.");
  }

  // Corners relative to the centre, and the rotated left and right edges.
  const double s = std::sin(angle);
  const double c = std::cos(angle);
  // The cast to signed comes before the subtraction, which would wrap in unsigned numbers. Each
  // range covers exactly as many positions as the cube has: 5 columns run from -2 to 2, and 4
  // columns from -1 to 2.
  const int64_t left = static_cast<int64_t>(columns / 2) - static_cast<int64_t>(columns) + 1;
  const int64_t right = static_cast<int64_t>(columns / 2);
  const int64_t top = static_cast<int64_t>(rows / 2) - static_cast<int64_t>(rows) + 1;
  const int64_t bottom = static_cast<int64_t>(rows / 2);
  // The angle is in radians, as sin and cos take it. The result is rounded to whole pixels of the
  // source grid.
  auto rotated = [s, c](int64_t x, int64_t y) {
    return Point{roundToNearest(x * c - y * s), roundToNearest(x * s + y * c)};
  };
  // Each destination row is a line through the source that starts on the left edge and ends on the
  // right one. At angle 0 this is the identity. A quarter turn of a 3 by 3 cube gives row 0 the
  // line from (1,-1) to (1,1), which is the last source column from top to bottom.
  const std::vector<Point> leftEdge = digitalLine(rotated(left, top), rotated(left, bottom));
  const std::vector<Point> rightEdge = digitalLine(rotated(right, top), rotated(right, bottom));

  std::vector<Point> rowStarts;
  std::vector<Point> rowEnds;
  rowStarts.reserve(static_cast<size_t>(rows));
  rowEnds.reserve(static_cast<size_t>(rows));
  for (uint64_t r = 0; r < rows; ++r)
  {
    report(progress, "Calculating row shifts.", static_cast<int>(r * 100 / rows), LEVEL_PROGRESS);
    // A rotated edge can have more or fewer points than there are rows, so pointAt spreads the
    // rows evenly over it.
    rowStarts.push_back(pointAt(leftEdge, r, rows));
    rowEnds.push_back(pointAt(rightEdge, r, rows));
  }
  if (rowStarts.size() != rows || rowEnds.size() != rows)
  {
    return fail(progress, "Error calculating new row positions.");
  }

  // With BIP all bands of a pixel lie side by side, so one pass copies them together. For the
  // other formats a pixel is a single element, and each band takes its own pass.
  const uint64_t pixelElements = bip ? bands : 1;
  const uint64_t pixelBytes = pixelElements * bytesPerElement;
  const uint64_t passes = bip ? 1 : bands;
  const std::vector<DimensionDescriptor>& srcRows = srcDescriptor->getRows();
  const std::vector<DimensionDescriptor>& srcColumns = srcDescriptor->getColumns();
  const std::vector<DimensionDescriptor>& dstRows = dstDescriptor->getRows();
  const std::vector<DimensionDescriptor>& dstColumns = dstDescriptor->getColumns();

  for (uint64_t pass = 0; pass < passes; ++pass)
  {
    // Made anew for each pass, because release() below empties the holders.
    FactoryResource<DataRequest> srcRequest;
    FactoryResource<DataRequest> dstRequest;
    if (srcRequest.get() == nullptr || dstRequest.get() == nullptr)
    {
      verify("pSrcRequest.get() && pDstRequest.get()", 1501);
      return false;
    }
    // One row at a time but with all columns together, since the fill step reaches the entire row
    // from a single address.
    srcRequest.get()->setRows(srcRows.front(), srcRows.back(), 1);
    srcRequest.get()->setColumns(srcColumns.front(), srcColumns.back(),
                           static_cast<unsigned int>(columns));
    dstRequest.get()->setRows(dstRows.front(), dstRows.back(), 1);
    dstRequest.get()->setColumns(dstColumns.front(), dstColumns.back(),
                           static_cast<unsigned int>(columns));
    if (!bip)
    {
      const DimensionDescriptor srcBand =
        srcDescriptor->getActiveBand(static_cast<unsigned int>(pass));
      const DimensionDescriptor dstBand =
        dstDescriptor->getActiveBand(static_cast<unsigned int>(pass));
      srcRequest.get()->setBands(srcBand, srcBand, 1);
      dstRequest.get()->setBands(dstBand, dstBand, 1);
    }
    // Must be set before the request is released, since the accessor is created from it in the
    // next steps.
    dstRequest.get()->setWritable(true);
    DataAccessor srcAccessor = source->getDataAccessor(srcRequest.release());
    DataAccessor dstAccessor = destination->getDataAccessor(dstRequest.release());

    for (uint64_t r = 0; r < rows; ++r)
    {
      report(progress, "Warping rows.", static_cast<int>(r * 100 / rows), LEVEL_PROGRESS);
      // Checked once per row. An abort leaves the rows done so far in the destination, and
      // updateData is not called.
      if (abort != nullptr && *abort)
      {
        report(progress, "Aborted by user.", 0, LEVEL_ABORTED);
        return false;
      }
      if (!dstAccessor.isValid())
      {
        return fail(progress, "Error copying data.");
      }
      // The whole row is filled before any pixel is copied, so pixels whose source point falls
      // outside the cube simply keep the default value.
      if (fillsDefault)
      {
        char* row = static_cast<char*>(dstAccessor.rowAddress());
        for (uint64_t k = 0; k < columns; ++k)
        {
          // Pixels are mColumnSize bytes apart, which is the accessor's own stride, while the
          // elements inside a pixel are bytesPerElement apart.
          char* pixel = row + static_cast<int64_t>(k) * dstAccessor->mColumnSize;
          for (uint64_t e = 0; e < pixelElements; ++e)
          {
            writeElement(pixel + e * bytesPerElement, dstType, defaultValue);
          }
        }
      }

      // The source points for this row, from its left to its right end. The line may be longer or
      // shorter than the row, so pointAt maps each column onto it.
      const std::vector<Point> line = digitalLine(rowStarts[r], rowEnds[r]);
      for (uint64_t k = 0; k < columns; ++k)
      {
        // Tested again for every pixel, because the accessor was moved since the last test and its
        // address is about to be written to.
        if (!dstAccessor.isValid())
        {
          return fail(progress, "Error copying data.");
        }
        const Point& point = pointAt(line, k, columns);
        // Shifts the centred coordinates back to indexes from 0. With 5 columns left is -2, so x =
        // -2 is column 0 and x = 3 would be column 5, which the range test rejects.
        const int64_t srcColumn = point.x - left;
        const int64_t srcRow = point.y - top;
        if (srcColumn >= 0 && srcColumn < static_cast<int64_t>(columns) && srcRow >= 0 &&
            srcRow < static_cast<int64_t>(rows))
        {
          srcAccessor.moveToPixel(srcRow, srcColumn);
          if (!srcAccessor.isValid())
          {
            return fail(progress, "Error reading source cube.");
          }
          std::memcpy(dstAccessor.pixelAddress(), srcAccessor.pixelAddress(), pixelBytes);
        }
        // Moves on whether or not a pixel was copied, so that the destination column stays in step
        // with k.
        dstAccessor.advanceColumn();
      }
      dstAccessor.advanceRow();
    }
  }

  // Reached only after every pass is complete, so the element is told of the change once and not
  // for each band.
  destination->updateData();
  return true;
}
