#pragma once

// An attribute of a group or dataset of the in-memory tree, with the value read at loading
// (empty when it could not be read).

#include "Hdf5Data.h"
#include "Hdf5Node.h"
#include "Hdf5Value.h"

class Hdf5Attribute : public Hdf5Data, public Hdf5Node
{
public:
  Hdf5Attribute(Hdf5Node* parent, const std::string& name, const Hdf5Value& value);
  ~Hdf5Attribute() override;

  DataReader* createReader() const override;
  virtual void setVariant(const Hdf5Value& value);
  virtual const Hdf5Value& getVariant() const;
  virtual Hdf5Value& getVariant();

private:
  Hdf5Value mValue;
};

// Reads an attribute's value from the file again, from the attribute of its parent dataset or
// group.
class Hdf5AttributeReader : public Hdf5StoredValueReader
{
public:
  explicit Hdf5AttributeReader(const Hdf5Attribute& attribute);
  ~Hdf5AttributeReader() override;

protected:
  herr_t read(hid_t memoryType, void* buffer) override;
  unsigned long long storedBytes() const override;

private:
  hid_t mDataset = -1;
  hid_t mGroup = -1;
  hid_t mAttribute = -1;
};
