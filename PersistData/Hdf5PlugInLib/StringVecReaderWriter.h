/*
 * Declares one class that serves both as reader and as writer: a read goes through
 * setReadDataSpace, getReadBuffer and getValue, a write through setDataToWrite, createDataSpace
 * and getWriteBuffer, with the vector kept in the private base Hdf5HeldValue.
 */
#pragma once

// Reader and writer of one std::vector<std::string> in a one-dimensional data space, with the
// string rules of StringReaderWriter.

#include "Hdf5CustomReader.h"
#include "Hdf5CustomWriter.h"
#include "Hdf5HeldValue.h"

#include <string>
#include <vector>

class StringVecReaderWriter : public Hdf5CustomReader,
                              public Hdf5CustomWriter,
                              private Hdf5HeldValue<std::vector<std::string>>
{
public:
  explicit StringVecReaderWriter(hid_t typeId);
  StringVecReaderWriter();
  ~StringVecReaderWriter() override;

  bool isValid() const override;
  int getSupportedDimensionality() const override;
  Hdf5TypeResource getReadMemoryType() const override;
  bool setReadDataSpace(const std::vector<unsigned long long>& dims) override;
  void* getReadBuffer() const override;
  void* getValue() const override;

  bool setDataToWrite(void* data) override;
  Hdf5TypeResource getWriteMemoryType() const override;
  Hdf5TypeResource getWriteFileType() const override;
  Hdf5DataSpaceResource createDataSpace() const override;
  const void* getWriteBuffer() const override;

private:
  size_t count() const;

  // HDF5 exchanges variable-length strings as arrays of char pointers; mutable lets const methods
  // set this field and the two below.
  mutable char** mReadBuffer = nullptr;
  mutable const char** mWriteBuffer = nullptr;
  mutable bool mFixedLength = false;
  // Negative, hence no HDF5 identifier, until a type is given.
  hid_t mTypeId = -1;
  std::vector<unsigned long long> mDims;
};
