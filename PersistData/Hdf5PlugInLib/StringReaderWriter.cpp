/*
 * Moves one string between a std::string and the character pointers HDF5 works with. In a read,
 * the library fills the buffer from getReadBuffer and getValue then turns it into text; in a
 * write, setDataToWrite comes first and getWriteBuffer gives a pointer to that text. Both read
 * layouts keep their characters behind a one-element pointer array, and mFixedLength records which
 * of them is in use and so how they are freed.
 */
#include "StringReaderWriter.h"

#include "Hdf5StringBuffers.h"
#include "Hdf5Utilities.h"
#include "TypeConverter.h"

#include <memory>

StringReaderWriter::StringReaderWriter(hid_t typeId) : mTypeId(typeId)
{
  if (HdfUtilities::hdf5TypeToTypeString(typeId) == TypeConverter::toString<std::string>())
  {
    holdOwnValue(new std::string);
  }
}

StringReaderWriter::StringReaderWriter() = default;

StringReaderWriter::~StringReaderWriter()
{
  if (mReadBuffer != nullptr)
  {
    if (mFixedLength)
    {
      delete[] mReadBuffer[0];
    }
    else
    {
      // The characters of a variable-length string were allocated by the library.
      Hdf5StringBuffers::freeLibraryStrings(mReadBuffer, 1);
    }
  }
  delete[] mReadBuffer;
  delete[] mWriteBuffer;
}

bool StringReaderWriter::isValid() const
{
  return mValue != nullptr;
}

int StringReaderWriter::getSupportedDimensionality() const
{
  return 0;
}

Hdf5TypeResource StringReaderWriter::getReadMemoryType() const
{
  return Hdf5TypeResource(H5Tcopy(mTypeId));
}

bool StringReaderWriter::setReadDataSpace(const std::vector<unsigned long long>& dims)
{
  return static_cast<int>(dims.size()) == getSupportedDimensionality();
}

void* StringReaderWriter::getReadBuffer() const
{
  if (H5Tis_variable_str(mTypeId) > 0)
  {
    if (mReadBuffer == nullptr)
    {
      // Zeroed, so a slot that the read leaves unfilled stays null, which getValue turns into an
      // empty string.
      mReadBuffer = new char*[1]();
    }
    return mReadBuffer;
  }
  if (mReadBuffer != nullptr)
  {
    return mReadBuffer[0];
  }
  const size_t size = H5Tget_size(mTypeId);
  if (size == 0)
  {
    return nullptr;
  }
  // The unique_ptr owns the block while the pointer array is allocated; if that throws, the block
  // is freed and mReadBuffer stays null.
  std::unique_ptr<char[]> block(new char[size]());
  mReadBuffer = new char*[1]();
  mReadBuffer[0] = block.release();
  mFixedLength = true;
  return mReadBuffer[0];
}

void* StringReaderWriter::getValue() const
{
  // The value is handed out once it is whole (see the vector reader).
  if (mReadBuffer == nullptr || mValue == nullptr)
  {
    return handOutValue();
  }
  if (mReadBuffer[0] == nullptr)
  {
    mValue->clear();
  }
  else if (mFixedLength)
  {
    *mValue = Hdf5StringBuffers::fixedLengthText(mReadBuffer[0], H5Tget_size(mTypeId),
                                                 H5Tget_strpad(mTypeId));
  }
  else
  {
    *mValue = mReadBuffer[0];
  }
  return handOutValue();
}

bool StringReaderWriter::setDataToWrite(void* data)
{
  if (data == nullptr)
  {
    return false;
  }
  holdCallersValue(static_cast<std::string*>(data));
  // The old array points at the previous string's characters; dropping it makes getWriteBuffer
  // build a new one.
  delete[] mWriteBuffer;
  mWriteBuffer = nullptr;
  return true;
}

Hdf5TypeResource StringReaderWriter::getWriteMemoryType() const
{
  return HdfUtilities::getHdf5Type<std::string>();
}

Hdf5TypeResource StringReaderWriter::getWriteFileType() const
{
  return HdfUtilities::getHdf5Type<std::string>();
}

Hdf5DataSpaceResource StringReaderWriter::createDataSpace() const
{
  return Hdf5DataSpaceResource(H5Screate(H5S_SCALAR));
}

const void* StringReaderWriter::getWriteBuffer() const
{
  if (mValue == nullptr)
  {
    return nullptr;
  }
  if (mWriteBuffer == nullptr)
  {
    mWriteBuffer = new const char*[1];
    // Points into the held string without copying, so that string must stay alive and unchanged
    // until the write is done.
    mWriteBuffer[0] = mValue->c_str();
  }
  return mWriteBuffer;
}
