#include "Hdf5Data.h"
#include "PathKind.h"

#include "Hdf5File.h"
#include "Hdf5ReadProtocol.h"
#include "Hdf5Resource.h"
#include "Hdf5Utilities.h"

#include "DocumentInfo.h"

Hdf5Data::Hdf5Data() : mTypeName(HdfUtilities::UNKNOWN_TYPE) {}

Hdf5Data::~Hdf5Data() = default;

std::string Hdf5Data::getTypeName() const
{
  return mTypeName;
}

void Hdf5Data::setTypeName(const std::string& name)
{
  mTypeName = name;
}

const std::vector<unsigned long long>& Hdf5Data::getDimensionSizes() const
{
  return mDimensionSizes;
}

void Hdf5Data::setDimensionSizes(const std::vector<unsigned long long>& sizes)
{
  mDimensionSizes = sizes;
}

Hdf5StoredValueReader::~Hdf5StoredValueReader()
{
  if (mDataSpace >= 0)
  {
    H5Sclose(mDataSpace);
  }
  if (mType >= 0)
  {
    H5Tclose(mType);
  }
  if (mOwnsFile && mFile >= 0)
  {
    H5Fclose(mFile);
  }
}

hid_t Hdf5StoredValueReader::getType()
{
  return mType;
}

hid_t Hdf5StoredValueReader::getDataSpace()
{
  return mDataSpace;
}

void* Hdf5StoredValueReader::readData(Hdf5CustomReader* reader)
{
  // A value that cannot be read is null: the library's error stack is not printed.
  Hdf5ErrorHandlerResource quiet(nullptr, nullptr);
  if (!mValid || !HdfUtilities::storageCanHold(mDataSpace, mType, storedBytes(), isPacked()))
  {
    return nullptr;
  }
  return HdfUtilities::readThroughReader(
    reader, mDataSpace, [this](hid_t memoryType, void* buffer) { return read(memoryType, buffer); });
}

Hdf5Data::DataReader* Hdf5StoredValueReader::keepIfValid(Hdf5StoredValueReader* reader)
{
  if (!reader->isValid())
  {
    delete reader;
    return nullptr;
  }
  return reader;
}

hid_t Hdf5StoredValueReader::openFile(const Hdf5Node& node)
{
  const Hdf5File* file = node.getFile();
  if (file == nullptr)
  {
    return -1;
  }
  mFile = file->getFileHandle();
  if (mFile < 0)
  {
    // The file is opened again by its name, which may name something else by now: only a
    // regular file holds an HDF5 file, and opening a named pipe waits for a writer, for ever
    // when none comes.
    if (!Viraz::not_a_regular_file(file->getFilename()).empty())
    {
      return -1;
    }
    mFile = H5Fopen(file->getFilename().c_str(), H5F_ACC_RDONLY, H5P_DEFAULT);
    if (mFile < 0)
    {
      return -1;
    }
    mOwnsFile = true;
  }
  return mFile;
}

void Hdf5StoredValueReader::openValue(hid_t object, hid_t (*getSpace)(hid_t),
                                      hid_t (*getType)(hid_t))
{
  if (object < 0)
  {
    return;
  }
  mDataSpace = getSpace(object);
  if (mDataSpace < 0)
  {
    return;
  }
  mType = getType(object);
  mValid = mType >= 0;
}
