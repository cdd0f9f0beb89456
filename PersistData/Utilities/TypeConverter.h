#pragma once

// Fixed type names of the value types that the plug-in framework passes between components,
// independent of how the compiler names them: TypeConverter::toString<T>() returns a constant
// text that lives for the whole run. The rules: built-in types as written ("unsigned int"),
// std::string as "string", EnumWrapper<FooEnum> as "Foo" (an enclosing class kept in front,
// "Point::PointSymbolType"), classes by their class name; T* has the name of T, and
// std::vector<T> and std::vector<T*> are "vector<" name ">".
//
// A type outside the table has no definition, so asking for it fails when the program is linked.
// KV_DECLARE_TYPE_NAME(T) declares the names of T, std::vector<T> and std::vector<T*>;
// KV_DECLARE_CLASS_TYPE_NAME(T) also that of T*. KV_DEFINE_TYPE_NAME(T, "Name") and
// KV_DEFINE_CLASS_TYPE_NAME(T, "Name") define them, in one source file of this library. The
// names of the classes that travel as values are declared in ClassTypeNames.h.

#include "EnumWrapper.h"
#include "Location.h"

#include <string>
#include <vector>

namespace TypeConverter
{
template <typename T>
const char* toString();
} // namespace TypeConverter

#define KV_DECLARE_TYPE_NAME(Type)                                                              \
  namespace TypeConverter                                                                       \
  {                                                                                             \
  template <>                                                                                   \
  const char* toString<Type>();                                                                 \
  template <>                                                                                   \
  const char* toString<std::vector<Type>>();                                                    \
  template <>                                                                                   \
  const char* toString<std::vector<Type*>>();                                                   \
  }

#define KV_DECLARE_CLASS_TYPE_NAME(Type)                                                        \
  KV_DECLARE_TYPE_NAME(Type)                                                                    \
  namespace TypeConverter                                                                       \
  {                                                                                             \
  template <>                                                                                   \
  const char* toString<Type*>();                                                                \
  }

#define KV_DEFINE_TYPE_NAME(Type, Name)                                                         \
  namespace TypeConverter                                                                       \
  {                                                                                             \
  template <>                                                                                   \
  const char* toString<Type>()                                                                  \
  {                                                                                             \
    return Name;                                                                                \
  }                                                                                             \
  template <>                                                                                   \
  const char* toString<std::vector<Type>>()                                                     \
  {                                                                                             \
    return "vector<" Name ">";                                                                  \
  }                                                                                             \
  template <>                                                                                   \
  const char* toString<std::vector<Type*>>()                                                    \
  {                                                                                             \
    return "vector<" Name ">";                                                                  \
  }                                                                                             \
  }

#define KV_DEFINE_CLASS_TYPE_NAME(Type, Name)                                                   \
  KV_DEFINE_TYPE_NAME(Type, Name)                                                               \
  namespace TypeConverter                                                                       \
  {                                                                                             \
  template <>                                                                                   \
  const char* toString<Type*>()                                                                 \
  {                                                                                             \
    return Name;                                                                                \
  }                                                                                             \
  }

class Int64;
class UInt64;
typedef Roverov::Location<int, 2> PixelLocationType;

KV_DECLARE_TYPE_NAME(bool)
KV_DECLARE_TYPE_NAME(char)
KV_DECLARE_TYPE_NAME(unsigned char)
KV_DECLARE_TYPE_NAME(signed char)
KV_DECLARE_TYPE_NAME(short)
KV_DECLARE_TYPE_NAME(unsigned short)
KV_DECLARE_TYPE_NAME(int)
KV_DECLARE_TYPE_NAME(unsigned int)
KV_DECLARE_TYPE_NAME(long)
KV_DECLARE_TYPE_NAME(unsigned long)
KV_DECLARE_TYPE_NAME(float)
KV_DECLARE_TYPE_NAME(double)
KV_DECLARE_TYPE_NAME(void)
KV_DECLARE_TYPE_NAME(std::string)
KV_DECLARE_TYPE_NAME(Int64)
KV_DECLARE_TYPE_NAME(UInt64)
KV_DECLARE_TYPE_NAME(LocationType)
KV_DECLARE_TYPE_NAME(PixelLocationType)
