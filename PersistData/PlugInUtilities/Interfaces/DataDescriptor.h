#pragma once

#include "EnumWrapper.h"
#include "ProcessingLocationEnum.h"

class DynamicObject;
class FileDescriptor;

// What describes a data element: its metadata, where it is processed and the file it comes from.
class DataDescriptor
{
public:
  virtual ~DataDescriptor() {}

  // The metadata; may be null.
  virtual DynamicObject* getMetadata() = 0;
  virtual const DynamicObject* getMetadata() const = 0;

  virtual void setProcessingLocation(EnumWrapper<ProcessingLocationEnum> location) = 0;
  virtual EnumWrapper<ProcessingLocationEnum> getProcessingLocation() const = 0;

  // Stores a copy of the file descriptor (none for null).
  virtual void setFileDescriptor(const FileDescriptor* fileDescriptor) = 0;
  // May be null.
  virtual FileDescriptor* getFileDescriptor() = 0;
  virtual const FileDescriptor* getFileDescriptor() const = 0;
};
