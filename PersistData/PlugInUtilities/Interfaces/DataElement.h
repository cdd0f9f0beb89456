#pragma once

class DataDescriptor;

// An element of the model: data described by a data descriptor.
class DataElement
{
public:
  virtual ~DataElement() {}

  virtual DataDescriptor* getDataDescriptor() = 0;
  virtual const DataDescriptor* getDataDescriptor() const = 0;
};
