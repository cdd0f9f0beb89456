#include "Hdf5Data.h"

#include "Hdf5Utilities.h"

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
