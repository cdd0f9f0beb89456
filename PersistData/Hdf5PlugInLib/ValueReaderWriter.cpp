/*
 * Moves single numbers and vectors of numbers between memory and HDF5, with the same HDF5 type for
 * the buffer and the file. A reader is first matched by type name and then given its extents,
 * which is when a vector gets its storage. A writer gets its value from setDataToWrite before its
 * data space and buffer are asked for. The value held in the base class links these steps.
 */
#include "ValueReaderWriter.h"

#include "Hdf5Utilities.h"
#include "TypeConverter.h"

#include <string>

namespace
{
bool typeCarriesName(hid_t typeId, const char* name)
{
  return HdfUtilities::hdf5TypeToTypeString(typeId) == name;
}
} // namespace

template <typename T>
ValueReaderWriter<T>::ValueReaderWriter(hid_t typeId)
{
  if (typeCarriesName(typeId, TypeConverter::toString<T>()))
  {
    // The value doubles as the validity mark: isValid tests for it, so a type with another name
    // leaves the reader without a buffer. The this-> is required, since the base depends on T and
    // plain lookup does not find its members.
    this->holdOwnValue(new T(0));
  }
}

template <typename T>
ValueReaderWriter<T>::ValueReaderWriter() = default;

template <typename T>
ValueReaderWriter<T>::~ValueReaderWriter() = default;

template <typename T>
bool ValueReaderWriter<T>::isValid() const
{
  return mValue != nullptr;
}

template <typename T>
int ValueReaderWriter<T>::getSupportedDimensionality() const
{
  return 0;
}

template <typename T>
Hdf5TypeResource ValueReaderWriter<T>::getReadMemoryType() const
{
  return HdfUtilities::getHdf5Type<T>();
}

template <typename T>
bool ValueReaderWriter<T>::setReadDataSpace(const std::vector<unsigned long long>& dims)
{
  // Extents {} pass; {1}, a one-dimensional set of a single number, is refused.
  return static_cast<int>(dims.size()) == getSupportedDimensionality();
}

template <typename T>
void* ValueReaderWriter<T>::getReadBuffer() const
{
  return mValue;
}

template <typename T>
void* ValueReaderWriter<T>::getValue() const
{
  return this->handOutValue();
}

template <typename T>
bool ValueReaderWriter<T>::setDataToWrite(void* data)
{
  if (data == nullptr)
  {
    return false;
  }
  this->holdCallersValue(static_cast<T*>(data));
  return true;
}

template <typename T>
Hdf5TypeResource ValueReaderWriter<T>::getWriteMemoryType() const
{
  return getReadMemoryType();
}

template <typename T>
Hdf5TypeResource ValueReaderWriter<T>::getWriteFileType() const
{
  // The file type equals the memory type, so the file gets this machine's byte order.
  return getReadMemoryType();
}

template <typename T>
Hdf5DataSpaceResource ValueReaderWriter<T>::createDataSpace() const
{
  return Hdf5DataSpaceResource(H5Screate(H5S_SCALAR));
}

template <typename T>
const void* ValueReaderWriter<T>::getWriteBuffer() const
{
  return mValue;
}

template <typename T>
ValueReaderWriter<std::vector<T>>::ValueReaderWriter(hid_t typeId)
{
  // The length is not known yet, so validity needs a flag of its own here; the vector comes with
  // setReadDataSpace.
  mValid = typeCarriesName(typeId, TypeConverter::toString<T>());
}

template <typename T>
ValueReaderWriter<std::vector<T>>::ValueReaderWriter() = default;

template <typename T>
ValueReaderWriter<std::vector<T>>::~ValueReaderWriter() = default;

template <typename T>
bool ValueReaderWriter<std::vector<T>>::isValid() const
{
  return mValid;
}

template <typename T>
int ValueReaderWriter<std::vector<T>>::getSupportedDimensionality() const
{
  return 1;
}

template <typename T>
Hdf5TypeResource ValueReaderWriter<std::vector<T>>::getReadMemoryType() const
{
  return HdfUtilities::getHdf5Type<T>();
}

template <typename T>
bool ValueReaderWriter<std::vector<T>>::setReadDataSpace(
  const std::vector<unsigned long long>& dims)
{
  if (static_cast<int>(dims.size()) != getSupportedDimensionality())
  {
    return false;
  }
  // Made before the old one goes, so a size that cannot be held leaves the reader as it was.
  std::vector<T>* value = new std::vector<T>(static_cast<size_t>(dims[0]), T(0));
  this->holdOwnValue(value);
  return true;
}

template <typename T>
void* ValueReaderWriter<std::vector<T>>::getReadBuffer() const
{
  if (mValue == nullptr || mValue->empty())
  {
    return nullptr;
  }
  return mValue->data();
}

template <typename T>
void* ValueReaderWriter<std::vector<T>>::getValue() const
{
  return this->handOutValue();
}

template <typename T>
bool ValueReaderWriter<std::vector<T>>::setDataToWrite(void* data)
{
  if (data == nullptr)
  {
    return false;
  }
  this->holdCallersValue(static_cast<std::vector<T>*>(data));
  // A writer built without a type starts out invalid; being given data makes it valid.
  mValid = true;
  return true;
}

template <typename T>
Hdf5TypeResource ValueReaderWriter<std::vector<T>>::getWriteMemoryType() const
{
  return getReadMemoryType();
}

template <typename T>
Hdf5TypeResource ValueReaderWriter<std::vector<T>>::getWriteFileType() const
{
  return getReadMemoryType();
}

template <typename T>
Hdf5DataSpaceResource ValueReaderWriter<std::vector<T>>::createDataSpace() const
{
  // Three elements give the extent {3}; no value or an empty vector gives {0}. The null maximum
  // fixes the extent at the current size.
  hsize_t size = mValue == nullptr ? 0 : static_cast<hsize_t>(mValue->size());
  return Hdf5DataSpaceResource(H5Screate_simple(1, &size, nullptr));
}

template <typename T>
const void* ValueReaderWriter<std::vector<T>>::getWriteBuffer() const
{
  if (mValue == nullptr || mValue->empty())
  {
    return nullptr;
  }
  return mValue->data();
}

// The template bodies are in this source file, so other sources can link only the instantiations
// listed below; a further element type needs its own line, which covers the number and the vector
// together.
#define KV_VALUE_READER_WRITER(T)                                                               \
  template class ValueReaderWriter<T>;                                                          \
  template class ValueReaderWriter<std::vector<T>>;

KV_VALUE_READER_WRITER(char)
KV_VALUE_READER_WRITER(unsigned char)
KV_VALUE_READER_WRITER(short)
KV_VALUE_READER_WRITER(unsigned short)
KV_VALUE_READER_WRITER(int)
KV_VALUE_READER_WRITER(unsigned int)
KV_VALUE_READER_WRITER(long)
KV_VALUE_READER_WRITER(float)
KV_VALUE_READER_WRITER(double)
