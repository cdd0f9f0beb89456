#pragma once

// A dataset of the in-memory tree: its attributes, stored type name and dimension sizes. Its
// values stay in the file until a caller reads them through createReader().

#include "EnumWrapper.h"
#include "Hdf5Data.h"
#include "Hdf5Element.h"

// The storage types of raw data values.
#include "EncodingTypeEnum.h"

class Hdf5Dataset : public Hdf5Element, public Hdf5Data
{
public:
  Hdf5Dataset(Hdf5Node* parent, const std::string& name);
  ~Hdf5Dataset() override;

  DataReader* createReader() const override;

  // A compound type that is not one of the two complex-number types.
  bool isCompoundDataset() const;
  // Sets encoding from the type name; leaves it unchanged for a type without an encoding.
  void getDataEncoding(EnumWrapper<EncodingTypeEnum>& encoding) const;
};

// Reads a dataset's values from the file.
class Hdf5DatasetReader : public Hdf5StoredValueReader
{
public:
  explicit Hdf5DatasetReader(const Hdf5Dataset& dataset);
  ~Hdf5DatasetReader() override;

protected:
  herr_t read(hid_t memoryType, void* buffer) override;
  unsigned long long storedBytes() const override;
  bool isPacked() const override;

private:
  hid_t mDataset = -1;
};
