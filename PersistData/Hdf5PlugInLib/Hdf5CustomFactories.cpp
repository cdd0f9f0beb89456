/*
 * Maps each value type to the class that reads and writes it, and instantiates both factories for
 * the supported types. The same class serves both ways: built with a stored type it reads, built
 * without one it writes.
 */
#include "Hdf5CustomReader.h"
#include "Hdf5CustomWriter.h"
#include "StringReaderWriter.h"
#include "StringVecReaderWriter.h"
#include "ValueReaderWriter.h"

#include <memory>

namespace
{
template <typename T>
struct ReaderWriterOf
{
  typedef ValueReaderWriter<T> type;
};
template <>
struct ReaderWriterOf<std::string>
{
  typedef StringReaderWriter type;
};
// Only a vector of strings matches here; std::vector<int> falls to the primary template.
template <>
struct ReaderWriterOf<std::vector<std::string>>
{
  typedef StringVecReaderWriter type;
};
} // namespace

template <typename T>
Hdf5CustomReader* createHdf5CustomReader(hid_t typeId)
{
  return new typename ReaderWriterOf<T>::type(typeId);
}

template <typename T>
Hdf5CustomWriter* createHdf5CustomWriter()
{
  return new typename ReaderWriterOf<T>::type();
}

// The factory bodies are visible only in this source file, so a type not listed below compiles
// elsewhere but fails to link.
#define KV_CUSTOM_FACTORIES(T)                                                                  \
  template Hdf5CustomReader* createHdf5CustomReader<T>(hid_t);                                  \
  template Hdf5CustomWriter* createHdf5CustomWriter<T>();                                       \
  template Hdf5CustomReader* createHdf5CustomReader<std::vector<T>>(hid_t);                     \
  template Hdf5CustomWriter* createHdf5CustomWriter<std::vector<T>>();

KV_CUSTOM_FACTORIES(char)
KV_CUSTOM_FACTORIES(unsigned char)
KV_CUSTOM_FACTORIES(short)
KV_CUSTOM_FACTORIES(unsigned short)
KV_CUSTOM_FACTORIES(int)
KV_CUSTOM_FACTORIES(unsigned int)
KV_CUSTOM_FACTORIES(long)
KV_CUSTOM_FACTORIES(float)
KV_CUSTOM_FACTORIES(double)
KV_CUSTOM_FACTORIES(std::string)
