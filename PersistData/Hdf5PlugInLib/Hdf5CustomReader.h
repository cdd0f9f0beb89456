#pragma once

// Reads one typed value from an HDF5 attribute or dataset. The attribute and dataset code drives
// it in this order: create it with the stored type, stop unless isValid(), stop unless the rank
// of the stored data space equals getSupportedDimensionality(), setReadDataSpace() with the
// sizes, getReadBuffer(), getReadMemoryType(), read, then getValue(); the value it returns
// belongs to the caller, who deletes it as the reader's value type.

#include "Hdf5Resource.h"

#include <hdf5.h>

#include <vector>

class Hdf5CustomReader
{
public:
  virtual ~Hdf5CustomReader() = default;

  virtual bool isValid() const = 0;
  virtual int getSupportedDimensionality() const = 0;
  virtual Hdf5TypeResource getReadMemoryType() const = 0;
  virtual bool setReadDataSpace(const std::vector<unsigned long long>& dims) = 0;
  virtual void* getReadBuffer() const = 0;
  virtual void* getValue() const = 0;
};

// A reader of T judged against the stored type typeId; never null, invalid when the stored
// type does not carry T's name. Exists for the nine numeric element types (char, unsigned char,
// short, unsigned short, int, unsigned int, long, float, double), std::string, and a
// std::vector of each of these.
template <typename T>
Hdf5CustomReader* createHdf5CustomReader(hid_t typeId);
