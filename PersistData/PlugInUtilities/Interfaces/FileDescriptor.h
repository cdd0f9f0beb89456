#pragma once

#include "EndianTypeEnum.h"
#include "EnumWrapper.h"

#include <string>

// Where and how a data element is stored in a file.
class FileDescriptor
{
public:
  virtual ~FileDescriptor() {}

  virtual void setFilename(const std::string& filename) = 0;
  virtual std::string getFilename() const = 0;
  virtual void setDatasetLocation(const std::string& location) = 0;
  virtual std::string getDatasetLocation() const = 0;
  virtual void setEndian(EnumWrapper<EndianTypeEnum> endian) = 0;
  virtual EnumWrapper<EndianTypeEnum> getEndian() const = 0;

  // A new copy of the same kind, owned by the caller.
  virtual FileDescriptor* copy() const = 0;
};
