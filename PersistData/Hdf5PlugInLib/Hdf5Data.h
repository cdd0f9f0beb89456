#pragma once

// What attributes and datasets of the in-memory tree share: the stored type's name and the
// dimension sizes of the stored data space, and a reader that fetches the value from the file.

#include <hdf5.h>

#include <string>
#include <vector>

class Hdf5CustomReader;
class Hdf5Node;

class Hdf5Data
{
public:
  // One open view of a stored value; its identifiers are closed with it.
  class DataReader
  {
  public:
    virtual ~DataReader() = default;
    virtual hid_t getType() = 0;
    virtual hid_t getDataSpace() = 0;
    // A new value of the value reader's type, owned by the caller, or null.
    virtual void* readData(Hdf5CustomReader* reader) = 0;
  };

  Hdf5Data();
  virtual ~Hdf5Data();

  virtual std::string getTypeName() const;
  virtual void setTypeName(const std::string& name);
  virtual const std::vector<unsigned long long>& getDimensionSizes() const;
  virtual void setDimensionSizes(const std::vector<unsigned long long>& sizes);
  // A reader owned by the caller, or null when the value cannot be reached.
  virtual DataReader* createReader() const = 0;

private:
  std::string mTypeName;
  std::vector<unsigned long long> mDimensionSizes;
};

// What the readers of attributes and datasets share: the file of the node's tree (its open
// handle, or the file opened by name when the tree was loaded without one, closed with the
// reader), the stored type and data space, and the read through a value reader. A derived
// reader opens its library object and then hands it to openValue().
class Hdf5StoredValueReader : public Hdf5Data::DataReader
{
public:
  ~Hdf5StoredValueReader() override;

  bool isValid() const { return mValid; }
  hid_t getType() override;
  hid_t getDataSpace() override;
  void* readData(Hdf5CustomReader* reader) override;

  // reader when it is valid, else null (and reader is deleted).
  static Hdf5Data::DataReader* keepIfValid(Hdf5StoredValueReader* reader);

protected:
  // The file of node's tree, or -1 when it cannot be reached.
  hid_t openFile(const Hdf5Node& node);
  // Fetches the data space and then the type of object (skipped when object is not open);
  // the reader is valid when both were fetched.
  void openValue(hid_t object, hid_t (*getSpace)(hid_t), hid_t (*getType)(hid_t));
  // The library read of the whole value in memoryType into buffer.
  virtual herr_t read(hid_t memoryType, void* buffer) = 0;
  // The bytes the value takes in the file, and whether they are packed by a filter.
  virtual unsigned long long storedBytes() const = 0;
  virtual bool isPacked() const { return false; }

private:
  bool mOwnsFile = false;
  bool mValid = false;
  hid_t mFile = -1;
  hid_t mType = -1;
  hid_t mDataSpace = -1;
};
