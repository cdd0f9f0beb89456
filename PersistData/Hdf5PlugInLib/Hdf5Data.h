#pragma once

// What attributes and datasets of the in-memory tree share: the stored type's name and the
// dimension sizes of the stored data space, and a reader that fetches the value from the file.

#include <hdf5.h>

#include <string>
#include <vector>

class Hdf5CustomReader;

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
