#pragma once

// Reader and writer of one std::string. Strings are written as variable-length NUL-terminated
// strings; any string type is read, variable or fixed length. A fixed-length string reads back
// without its padding (the NUL or blank padding of its type).

#include "Hdf5CustomReader.h"
#include "Hdf5CustomWriter.h"
#include "Hdf5HeldValue.h"

#include <string>
#include <vector>

class StringReaderWriter : public Hdf5CustomReader,
                           public Hdf5CustomWriter,
                           private Hdf5HeldValue<std::string>
{
public:
  explicit StringReaderWriter(hid_t typeId);
  StringReaderWriter();
  ~StringReaderWriter() override;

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
  mutable const char** mWriteBuffer = nullptr;
  mutable char** mReadBuffer = nullptr;
  mutable bool mFixedLength = false;
  hid_t mTypeId = -1;
};
