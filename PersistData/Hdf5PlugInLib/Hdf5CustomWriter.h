#pragma once

// Writes one typed value into an HDF5 attribute or dataset: setDataToWrite() with the value's
// address (the value must stay alive and unchanged until the write is done), createDataSpace(),
// getWriteMemoryType(), getWriteFileType(), create the attribute or dataset, getWriteBuffer(),
// write. A writer never owns the value.

#include "Hdf5Resource.h"

class Hdf5CustomWriter
{
public:
  virtual ~Hdf5CustomWriter() = default;

  virtual bool setDataToWrite(void* data) = 0;
  virtual Hdf5TypeResource getWriteFileType() const = 0;
  virtual Hdf5TypeResource getWriteMemoryType() const = 0;
  virtual Hdf5DataSpaceResource createDataSpace() const = 0;
  virtual const void* getWriteBuffer() const = 0;
};

// A writer of T, for the same twenty value types as createHdf5CustomReader.
template <typename T>
Hdf5CustomWriter* createHdf5CustomWriter();
