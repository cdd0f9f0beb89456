#pragma once

// Reader and writer of one numeric value, or of a vector of numeric values, for the element
// types char, unsigned char, short, unsigned short, int, unsigned int, long, float and double.
// Values go to and from the library in the machine's native representation; a read converts a
// stored type of the same name (another byte order, say) into it.

#include "Hdf5CustomReader.h"
#include "Hdf5CustomWriter.h"
#include "Hdf5HeldValue.h"

#include <vector>

template <typename T>
class ValueReaderWriter : public Hdf5CustomReader,
                          public Hdf5CustomWriter,
                          private Hdf5HeldValue<T>
{
public:
  // A reader judged against the stored type typeId (valid when its name is T's).
  explicit ValueReaderWriter(hid_t typeId);
  // A writer, without a value until setDataToWrite.
  ValueReaderWriter();
  ~ValueReaderWriter() override;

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
  using Hdf5HeldValue<T>::mValue;
};

template <typename T>
class ValueReaderWriter<std::vector<T>> : public Hdf5CustomReader,
                                          public Hdf5CustomWriter,
                                          private Hdf5HeldValue<std::vector<T>>
{
public:
  explicit ValueReaderWriter(hid_t typeId);
  ValueReaderWriter();
  ~ValueReaderWriter() override;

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
  using Hdf5HeldValue<std::vector<T>>::mValue;
  bool mValid = false;
};
