/*
 * Holds an attribute's value in memory and, through a separate reader, fetches the stored one from
 * the file. Setting the variant changes the memory copy alone, so a reader still returns what the
 * file holds. The reader reopens the parent by its full path, then the attribute by name.
 */
#include "Hdf5Attribute.h"

#include "Hdf5Dataset.h"
#include "Hdf5Group.h"
#include "Hdf5Resource.h"

Hdf5Attribute::Hdf5Attribute(Hdf5Node* parent, const std::string& name, const Hdf5Value& value)
  : Hdf5Node(parent, name), mValue(value)
{
}

Hdf5Attribute::~Hdf5Attribute() = default;

Hdf5Data::DataReader* Hdf5Attribute::createReader() const
{
  // No reader is the answer for an attribute that cannot be opened: nothing is printed.
  Hdf5ErrorHandlerResource quiet(nullptr, nullptr);
  return Hdf5StoredValueReader::keepIfValid(new Hdf5AttributeReader(*this));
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
  const hid_t file = openFile(attribute);
  if (file < 0)
  {
    return;
  }
  const Hdf5Node* parent = attribute.getParent();
  const std::string name = attribute.getName();
  if (dynamic_cast<const Hdf5Dataset*>(parent) != nullptr)
  {
    mDataset = H5Dopen1(file, parent->getFullPathAndName().c_str());
    if (mDataset >= 0)
    {
      mAttribute = H5Aopen_name(mDataset, name.c_str());
    }
  }
  else if (dynamic_cast<const Hdf5Group*>(parent) != nullptr)
  {
    mGroup = H5Gopen1(file, parent->getFullPathAndName().c_str());
    if (mGroup >= 0)
    {
      mAttribute = H5Aopen_name(mGroup, name.c_str());
    }
  }
  // mAttribute is still -1 when an open failed or the parent is neither dataset nor group;
  // openValue then returns at once and the reader stays invalid.
  openValue(mAttribute, H5Aget_space, H5Aget_type);
}

// Runs before the base destructor, so these identifiers are closed before a file the reader opened
// itself.
Hdf5AttributeReader::~Hdf5AttributeReader()
{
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
}

herr_t Hdf5AttributeReader::read(hid_t memoryType, void* buffer)
{
  return H5Aread(mAttribute, memoryType, buffer);
}

unsigned long long Hdf5AttributeReader::storedBytes() const
{
  return H5Aget_storage_size(mAttribute);
}
