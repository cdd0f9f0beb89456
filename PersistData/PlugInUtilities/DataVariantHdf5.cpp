/*
 * Converts by type name in one direction, and by trying a fixed list of C++ types in the other.
 */
#include "DataVariantHdf5.h"

#include <string>
#include <vector>

namespace
{
template <typename T>
bool take(const DataVariant& variant, Hdf5Value& value)
{
  const T* held = dv_cast<T>(variant);
  if (held == nullptr)
  {
    return false;
  }
  value = Hdf5Value(*held);
  return true;
}

template <typename... Kinds>
bool takeAny(const DataVariant& variant, Hdf5Value& value)
{
  // The fold stops at the first type that matches, and value is written only then. bool and
  // unsigned long, which the factory knows, are not among the types tried.
  return (take<Kinds>(variant, value) || ...);
}
} // namespace

namespace DataVariantHdf5
{
DataVariant toVariant(const Hdf5Value& value)
{
  if (!value.isValid())
  {
    return DataVariant();
  }
  // Looks the creator up by run-time type name, so the attribute's type must be registered with
  // the variant factory.
  return DataVariant(value.getType().name(), value.getPointerToValueAsVoid(), true);
}

bool toHdf5Value(const DataVariant& variant, Hdf5Value& value)
{
  return takeAny<char, unsigned char, short, unsigned short, int, unsigned int, long, float,
                 double, std::string, std::vector<char>, std::vector<unsigned char>,
                 std::vector<short>, std::vector<unsigned short>, std::vector<int>,
                 std::vector<unsigned int>, std::vector<long>, std::vector<float>,
                 std::vector<double>, std::vector<std::string>>(variant, value);
}
} // namespace DataVariantHdf5
