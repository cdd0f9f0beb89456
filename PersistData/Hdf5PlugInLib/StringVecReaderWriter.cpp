/*
 * Moves a one-dimensional list of strings between a std::vector and the buffers HDF5 works with. A
 * read needs its dimensions accepted first, since their count sizes the buffer; getValue then
 * rebuilds the vector from it. Variable-length strings use an array of n pointers, fixed-length
 * ones a single block behind a one-element array, and mFixedLength tells the two apart.
 */
#include "StringVecReaderWriter.h"

#include "Hdf5StringBuffers.h"
#include "Hdf5Utilities.h"
#include "TypeConverter.h"

#include <memory>

#include <limits>
#include <new>

StringVecReaderWriter::StringVecReaderWriter(hid_t typeId) : mTypeId(typeId)
{
  if (HdfUtilities::hdf5TypeToTypeString(typeId) == TypeConverter::toString<std::string>())
  {
    holdOwnValue(new std::vector<std::string>);
  }
}

StringVecReaderWriter::StringVecReaderWriter() = default;

StringVecReaderWriter::~StringVecReaderWriter()
{
  if (mReadBuffer != nullptr)
  {
    if (mFixedLength)
    {
      delete[] mReadBuffer[0];
    }
    else
    {
      // The count must be the one the array was allocated with, which is why setReadDataSpace
      // refuses other sizes once a buffer exists.
      Hdf5StringBuffers::freeLibraryStrings(mReadBuffer, count());
    }
  }
  delete[] mReadBuffer;
  delete[] mWriteBuffer;
}

size_t StringVecReaderWriter::count() const
{
  // Before dimensions are accepted the count is 0, and getReadBuffer then gives null.
  return mDims.empty() ? 0 : static_cast<size_t>(mDims[0]);
}

bool StringVecReaderWriter::isValid() const
{
  return mValue != nullptr;
}

int StringVecReaderWriter::getSupportedDimensionality() const
{
  return 1;
}

Hdf5TypeResource StringVecReaderWriter::getReadMemoryType() const
{
  return Hdf5TypeResource(H5Tcopy(mTypeId));
}

bool StringVecReaderWriter::setReadDataSpace(const std::vector<unsigned long long>& dims)
{
  // The rank is checked first because dims is empty for a scalar space and dims[0] below needs one
  // entry.
  if (static_cast<int>(dims.size()) != getSupportedDimensionality())
  {
    return false;
  }
  // The buffers are sized by the first accepted dimensions; later sizes cannot resize them.
  if (mReadBuffer != nullptr && dims != mDims)
  {
    return false;
  }
  if (dims[0] > static_cast<unsigned long long>(std::numeric_limits<int>::max()))
  {
    return false;
  }
  mDims = dims;
  return true;
}

void* StringVecReaderWriter::getReadBuffer() const
{
  const size_t n = count();
  if (n == 0)
  {
    return nullptr;
  }
  if (H5Tis_variable_str(mTypeId) > 0)
  {
    if (mReadBuffer == nullptr)
    {
      mReadBuffer = new char*[n]();
    }
    return mReadBuffer;
  }
  if (mReadBuffer != nullptr)
  {
    return mReadBuffer[0];
  }
  const size_t size = H5Tget_size(mTypeId);
  // Dividing tests size * n without overflowing: 3 strings of 8 bytes need 24, and a product
  // beyond size_t is refused.
  if (size == 0 || size > std::numeric_limits<size_t>::max() / n)
  {
    return nullptr;
  }
  // The block first: a block that cannot be had leaves no half-made buffer for the
  // destructor to take for n library strings.
  std::unique_ptr<char[]> block(new char[size * n]());
  mReadBuffer = new char*[1]();
  mReadBuffer[0] = block.release();
  mFixedLength = true;
  return mReadBuffer[0];
}

void* StringVecReaderWriter::getValue() const
{
  // The value is handed out once it is whole: strings that cannot be had leave it the
  // reader's, deleted with it.
  if (mValue == nullptr)
  {
    return mValue;
  }
  const size_t n = count();
  if (mReadBuffer == nullptr)
  {
    // A data space of no strings reads as an empty vector.
    if (!mDims.empty() && n == 0)
    {
      mValue->clear();
    }
    return handOutValue();
  }
  // Clearing first keeps a repeated call from appending the strings twice.
  mValue->clear();
  mValue->reserve(n);
  if (mFixedLength)
  {
    const size_t size = H5Tget_size(mTypeId);
    const H5T_str_t padding = H5Tget_strpad(mTypeId);
    for (size_t i = 0; i < n; ++i)
    {
      // Strings lie end to end at a stride of size bytes: with size 8, string 2 starts at byte 16.
      mValue->push_back(Hdf5StringBuffers::fixedLengthText(mReadBuffer[0] + i * size, size, padding));
    }
  }
  else
  {
    for (size_t i = 0; i < n; ++i)
    {
      // A std::string cannot be built from a null pointer, so a null entry becomes an empty string
      // and later ones keep their index.
      mValue->push_back(mReadBuffer[i] == nullptr ? std::string() : std::string(mReadBuffer[i]));
    }
  }
  return handOutValue();
}

bool StringVecReaderWriter::setDataToWrite(void* data)
{
  if (data == nullptr)
  {
    return false;
  }
  holdCallersValue(static_cast<std::vector<std::string>*>(data));
  delete[] mWriteBuffer;
  mWriteBuffer = nullptr;
  return true;
}

Hdf5TypeResource StringVecReaderWriter::getWriteMemoryType() const
{
  return HdfUtilities::getHdf5Type<std::string>();
}

Hdf5TypeResource StringVecReaderWriter::getWriteFileType() const
{
  return HdfUtilities::getHdf5Type<std::string>();
}

Hdf5DataSpaceResource StringVecReaderWriter::createDataSpace() const
{
  // No value gives an extent of 0; the null maximum fixes the extent at its current size.
  hsize_t size = mValue == nullptr ? 0 : static_cast<hsize_t>(mValue->size());
  return Hdf5DataSpaceResource(H5Screate_simple(1, &size, nullptr));
}

const void* StringVecReaderWriter::getWriteBuffer() const
{
  if (mValue == nullptr)
  {
    return nullptr;
  }
  if (mWriteBuffer == nullptr)
  {
    mWriteBuffer = new const char*[mValue->size()];
    for (size_t i = 0; i < mValue->size(); ++i)
    {
      // These pointers reach into the vector's strings, so changing or resizing it before the
      // write ends would leave them dangling.
      mWriteBuffer[i] = (*mValue)[i].c_str();
    }
  }
  return mWriteBuffer;
}
