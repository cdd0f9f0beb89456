#include "Hdf5Dataset.h"

#include "Hdf5File.h"
#include "Hdf5ReadProtocol.h"
#include "Hdf5Utilities.h"

#include <map>

Hdf5Dataset::Hdf5Dataset(Hdf5Node* parent, const std::string& name) : Hdf5Element(parent, name)
{
}

Hdf5Dataset::~Hdf5Dataset() = default;

Hdf5Data::DataReader* Hdf5Dataset::createReader() const
{
  Hdf5DatasetReader* reader = new Hdf5DatasetReader(*this);
  if (!reader->isValid())
  {
    delete reader;
    return nullptr;
  }
  return reader;
}

bool Hdf5Dataset::isCompoundDataset() const
{
  return getTypeName() == HdfUtilities::COMPOUND_TYPE;
}

void Hdf5Dataset::getDataEncoding(EnumWrapper<EncodingTypeEnum>& encoding) const
{
  // An 8-byte integer ("long") has no encoding of its size, so it gets none rather than the
  // 4-byte one that would misread every value.
  static const std::map<std::string, int> encodings = {
    {"char", 0},          {"unsigned char", 1},  {"short", 2},
    {"unsigned short", 3}, {"IntegerComplex", 4}, {"int", 5},
    {"unsigned int", 6},  {"float", 7},          {"FloatComplex", 8},
    {"double", 9},
  };
  auto found = encodings.find(getTypeName());
  if (found != encodings.end())
  {
    encoding = static_cast<EncodingTypeEnum>(found->second);
  }
}

Hdf5DatasetReader::Hdf5DatasetReader(const Hdf5Dataset& dataset)
{
  const Hdf5File* file = dataset.getFile();
  if (file == nullptr)
  {
    return;
  }
  mFile = file->getFileHandle();
  if (mFile < 0)
  {
    mFile = H5Fopen(file->getFilename().c_str(), H5F_ACC_RDONLY, H5P_DEFAULT);
    if (mFile < 0)
    {
      return;
    }
    mOwnsFile = true;
  }
  mDataset = H5Dopen1(mFile, dataset.getFullPathAndName().c_str());
  if (mDataset < 0)
  {
    return;
  }
  mDataSpace = H5Dget_space(mDataset);
  if (mDataSpace < 0)
  {
    return;
  }
  mType = H5Dget_type(mDataset);
  mValid = mType >= 0;
}

Hdf5DatasetReader::~Hdf5DatasetReader()
{
  if (mDataSpace >= 0)
  {
    H5Sclose(mDataSpace);
  }
  if (mType >= 0)
  {
    H5Tclose(mType);
  }
  if (mDataset >= 0)
  {
    H5Dclose(mDataset);
  }
  if (mOwnsFile && mFile >= 0)
  {
    H5Fclose(mFile);
  }
}

hid_t Hdf5DatasetReader::getType()
{
  return mType;
}

hid_t Hdf5DatasetReader::getDataSpace()
{
  return mDataSpace;
}

void* Hdf5DatasetReader::readData(Hdf5CustomReader* reader)
{
  if (!mValid)
  {
    return nullptr;
  }
  const hid_t dataset = mDataset;
  const hid_t space = mDataSpace;
  return HdfUtilities::readThroughReader(reader, mDataSpace,
                                         [dataset, space](hid_t memoryType, void* buffer) {
                                           return H5Dread(dataset, memoryType, H5S_ALL, space,
                                                          H5P_DEFAULT, buffer);
                                         });
}
