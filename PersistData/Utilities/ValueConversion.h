#pragma once

// Conversions of values to and from text. Every value type has an XML text (the stored form,
// written into project files and serialised values) and a display text (the form shown to and
// typed by users); for most types the two are the same.
//
//   std::string text = StringUtilities::toXmlString(value, &error);
//   double d = StringUtilities::fromXmlString<double>(text, &error);
//
// The error flag may be null. When given, it is cleared on success and set on failure; nothing
// is thrown for bad input. Numbers use the C locale whatever the process locale is; floating
// point values are written with as many digits as they need to read back bit for bit. A text
// is a number only when nothing but white space follows the number.
//
// A type is supported through a specialisation of StringUtilities::TextConverter<T> with four
// static members toXml, toDisplay, fromXml and fromDisplay (types that only write text leave out
// the last two). Enumerations are supported through their tables, see EnumConversion.h; lists
// (std::vector) of every supported type through ListConversion.h.

#include "Blob.h"
#include "ColorType.h"
#include "Int64.h"
#include "Location.h"

#include <string>
#include <type_traits>
#include <vector>

class DateTime;
class Filename;

namespace StringUtilities
{
template <typename T, typename Enable = void>
struct TextConverter;

template <typename T>
std::string toXmlString(const T& value, bool* error = nullptr)
{
  return TextConverter<T>::toXml(value, error);
}

template <typename T>
std::string toDisplayString(const T& value, bool* error = nullptr)
{
  return TextConverter<T>::toDisplay(value, error);
}

template <typename T>
T fromXmlString(std::string text, bool* error = nullptr)
{
  return TextConverter<T>::fromXml(text, error);
}

template <typename T>
T fromDisplayString(std::string text, bool* error = nullptr)
{
  return TextConverter<T>::fromDisplay(text, error);
}

#define KV_TEXT_CONVERTER(Type)                                                                 \
  template <>                                                                                   \
  struct TextConverter<Type>                                                                    \
  {                                                                                             \
    typedef Type ValueType;                                                                     \
    static std::string toXml(const ValueType& value, bool* error);                             \
    static std::string toDisplay(const ValueType& value, bool* error);                         \
    static ValueType fromXml(const std::string& text, bool* error);                            \
    static ValueType fromDisplay(const std::string& text, bool* error);                        \
  };

#define KV_TEXT_WRITER(Type)                                                                    \
  template <>                                                                                   \
  struct TextConverter<Type>                                                                    \
  {                                                                                             \
    typedef Type ValueType;                                                                     \
    static std::string toXml(const ValueType& value, bool* error);                             \
    static std::string toDisplay(const ValueType& value, bool* error);                         \
  };

KV_TEXT_CONVERTER(bool)
KV_TEXT_CONVERTER(char)
KV_TEXT_CONVERTER(signed char)
KV_TEXT_CONVERTER(unsigned char)
KV_TEXT_CONVERTER(short)
KV_TEXT_CONVERTER(unsigned short)
KV_TEXT_CONVERTER(int)
KV_TEXT_CONVERTER(unsigned int)
KV_TEXT_CONVERTER(long)
KV_TEXT_CONVERTER(unsigned long)
KV_TEXT_CONVERTER(Int64)
KV_TEXT_CONVERTER(UInt64)
KV_TEXT_CONVERTER(float)
KV_TEXT_CONVERTER(double)
KV_TEXT_CONVERTER(std::string)
KV_TEXT_CONVERTER(Blob)
KV_TEXT_CONVERTER(ColorType)
KV_TEXT_CONVERTER(LocationType)

// File names: the display and the XML text are the full path and name; reading a text makes a
// new file-name object (through ConversionServices) that the caller owns and deletes.
KV_TEXT_CONVERTER(Filename*)
KV_TEXT_WRITER(const Filename*)
KV_TEXT_WRITER(Filename)

// Dates: reading a text makes a new date object (through ConversionServices) that the caller
// owns and deletes.
KV_TEXT_CONVERTER(DateTime*)
KV_TEXT_WRITER(const DateTime*)
KV_TEXT_WRITER(DateTime)

#undef KV_TEXT_CONVERTER
#undef KV_TEXT_WRITER
} // namespace StringUtilities

#include "ListConversion.h"
