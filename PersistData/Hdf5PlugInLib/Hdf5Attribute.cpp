#include "Hdf5Attribute.h"

#include "Hdf5Dataset.h"
#include "Hdf5File.h"
#include "Hdf5Group.h"
#include "Hdf5ReadProtocol.h"

Hdf5Attribute::Hdf5Attribute(Hdf5Node* parent, const std::string& name, const Hdf5Value& value)
  : Hdf5Node(parent, name), mValue(value)
{
}

Hdf5Attribute::~Hdf5Attribute() = default;

Hdf5Data::DataReader* Hdf5Attribute::createReader() const
{
  Hdf5AttributeReader* reader = new Hdf5AttributeReader(*this);
  if (!reader->isValid())
  {
    delete reader;
    return nullptr;
  }
  return reader;
}

void Hdf5Attribute::setVariant(const Hdf5Value& value)
{
  mValue = value;
}

const Hdf5Value& Hdf5Attribute::getVariant() const
{
  return mValue;
}

Hdf5Value& Hdf5Attribute::getVariant()
{
  return mValue;
}

Hdf5AttributeReader::Hdf5AttributeReader(const Hdf5Attribute& attribute)
{
  const Hdf5File* file = attribute.getFile();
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
  const Hdf5Node* parent = attribute.getParent();
  const std::string name = attribute.getName();
  if (dynamic_cast<const Hdf5Dataset*>(parent) != nullptr)
  {
    mDataset = H5Dopen1(mFile, parent->getFullPathAndName().c_str());
    if (mDataset >= 0)
    {
      mAttribute = H5Aopen_name(mDataset, name.c_str());
    }
  }
  else if (dynamic_cast<const Hdf5Group*>(parent) != nullptr)
  {
    mGroup = H5Gopen1(mFile, parent->getFullPathAndName().c_str());
    if (mGroup >= 0)
    {
      mAttribute = H5Aopen_name(mGroup, name.c_str());
    }
  }
  if (mAttribute < 0)
  {
    return;
  }
  mDataSpace = H5Aget_space(mAttribute);
  if (mDataSpace < 0)
  {
    return;
  }
  mType = H5Aget_type(mAttribute);
  mValid = mType >= 0;
}

Hdf5AttributeReader::~Hdf5AttributeReader()
{
  if (mDataSpace >= 0)
  {
    H5Sclose(mDataSpace);
  }
  if (mType >= 0)
  {
    H5Tclose(mType);
  }
  if (mAttribute >= 0)
  {
    H5Aclose(mAttribute);
  }
  if (mGroup >= 0)
  {
    H5Gclose(mGroup);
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

hid_t Hdf5AttributeReader::getType()
{
  return mType;
}

hid_t Hdf5AttributeReader::getDataSpace()
{
  return mDataSpace;
}

void* Hdf5AttributeReader::readData(Hdf5CustomReader* reader)
{
  if (!mValid)
  {
    return nullptr;
  }
  const hid_t attribute = mAttribute;
  return HdfUtilities::readThroughReader(reader, mDataSpace,
                                         [attribute](hid_t memoryType, void* buffer) {
                                           return H5Aread(attribute, memoryType, buffer);
                                         });
}
