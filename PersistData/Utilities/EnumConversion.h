#pragma once

// Text conversions of enumerations through one fixed table per enumeration.
//
// A table is an ordered list of rows (valid wrapper, display text, XML text). Lookups take the
// first row that matches, texts compared byte for byte; the lists of all values follow table
// order. For an enumeration E with a table, StringUtilities offers toXmlString and
// toDisplayString of EnumWrapper<E>, of a plain E and of std::vector<EnumWrapper<E>>,
// fromXmlString and fromDisplayString giving EnumWrapper<E> or std::vector<EnumWrapper<E>>, and
// getAllEnumValues, getAllEnumValuesAsDisplayString and getAllEnumValuesAsXmlString of
// EnumWrapper<E>. A value without a row, the invalid wrapper, or a text found in no row of the
// searched column gives the empty text or the invalid wrapper with the error flag set.
//
// How to add the table of an enumeration, say FooEnum with the accessor getFooMapping (the
// FileTypeEnum files are the worked example):
//
//   FooEnum.h:
//     #include "EnumConversion.h"
//     #include "TypeConverter.h"                // only when the wrapper has a type name
//     enum FooEnum : int { FOO_FIRST = 0, FOO_SECOND };
//     KV_ENUM_TABLE(FooEnum, getFooMapping)      // at global scope
//     KV_DECLARE_TYPE_NAME(EnumWrapper<FooEnum>) // only when the wrapper has a type name
//
//   FooEnum.cpp:
//     #include "FooEnum.h"
//     const StringUtilities::EnumMapping<FooEnum>& StringUtilities::getFooMapping()
//     {
//       static const EnumMapping<FooEnum> rows = {
//         {FOO_FIRST, "First", "first"},  // value, display text, XML text, in table order
//         {FOO_SECOND, "Second", "second"},
//       };
//       return rows;
//     }
//     KV_DEFINE_TYPE_NAME(EnumWrapper<FooEnum>, "Foo") // only when the wrapper has a type name
//
// An enumeration declared inside a class works the same way (KV_ENUM_TABLE(Point::
// PointSymbolTypeEnum, getPointPointSymbolTypeMapping)). An enumeration whose display texts do
// not come from its table names a class with static members toDisplayString(const
// EnumWrapper<E>&, bool*) and fromDisplayString(const std::string&, bool*) in
// KV_ENUM_TABLE_WITH_DISPLAY(E, accessor, DisplayForms); the table then serves the XML texts
// and the lists of values only (ReleaseTypeText.h holds such a class for the release type).

#include "EnumWrapper.h"
#include "ValueConversion.h"

#include <boost/tuple/tuple.hpp>

#include <algorithm>
#include <string>
#include <type_traits>
#include <vector>

namespace StringUtilities
{
// One row of a table: column 0 the (valid) wrapper, 1 the display text, 2 the XML text.
template <typename E>
using EnumRow = boost::tuple<EnumWrapper<E>, std::string, std::string>;

template <typename E>
using EnumMapping = std::vector<EnumRow<E>>;

// Ties an enumeration to its table; specialised by KV_ENUM_TABLE for every enumeration.
template <typename E>
struct EnumTraits;
} // namespace StringUtilities

// True for a row whose column N equals the key: wrappers by wrapper equality, texts exactly.
template <int N, typename T>
class FindTupleValue
{
public:
  explicit FindTupleValue(const T& key) : mKey(key) {}

  template <typename Row>
  bool operator()(const Row& row) const
  {
    return boost::get<N>(row) == mKey;
  }

private:
  T mKey;
};

namespace StringUtilities
{
namespace EnumDetail
{
template <typename E>
const EnumMapping<E>& mapping()
{
  return EnumTraits<E>::mapping();
}

template <int Column, typename E>
std::string textOf(const EnumWrapper<E>& value, bool* error)
{
  const EnumMapping<E>& rows = mapping<E>();
  auto row = std::find_if(rows.begin(), rows.end(), FindTupleValue<0, EnumWrapper<E>>(value));
  if (row == rows.end())
  {
    if (error != nullptr)
    {
      *error = true;
    }
    return std::string();
  }
  if (error != nullptr)
  {
    *error = false;
  }
  return boost::get<Column>(*row);
}

template <int Column, typename E>
EnumWrapper<E> valueOf(const std::string& text, bool* error)
{
  const EnumMapping<E>& rows = mapping<E>();
  auto row = std::find_if(rows.begin(), rows.end(), FindTupleValue<Column, std::string>(text));
  if (row == rows.end())
  {
    if (error != nullptr)
    {
      *error = true;
    }
    return EnumWrapper<E>();
  }
  if (error != nullptr)
  {
    *error = false;
  }
  return boost::get<0>(*row);
}

template <typename E>
concept HasOwnDisplayForms = requires(const EnumWrapper<E>& value, const std::string& text,
                                      bool* error) {
  { EnumTraits<E>::toDisplayString(value, error) } -> std::convertible_to<std::string>;
  { EnumTraits<E>::fromDisplayString(text, error) } -> std::convertible_to<EnumWrapper<E>>;
};
} // namespace EnumDetail

template <typename E>
struct TextConverter<EnumWrapper<E>, void>
{
  static std::string toXml(const EnumWrapper<E>& value, bool* error)
  {
    return EnumDetail::textOf<2>(value, error);
  }
  static std::string toDisplay(const EnumWrapper<E>& value, bool* error)
  {
    if constexpr (EnumDetail::HasOwnDisplayForms<E>)
    {
      return EnumTraits<E>::toDisplayString(value, error);
    }
    else
    {
      return EnumDetail::textOf<1>(value, error);
    }
  }
  static EnumWrapper<E> fromXml(const std::string& text, bool* error)
  {
    return EnumDetail::valueOf<2, E>(text, error);
  }
  static EnumWrapper<E> fromDisplay(const std::string& text, bool* error)
  {
    if constexpr (EnumDetail::HasOwnDisplayForms<E>)
    {
      return EnumTraits<E>::fromDisplayString(text, error);
    }
    else
    {
      return EnumDetail::valueOf<1, E>(text, error);
    }
  }
};

// A plain enumeration value converts as its valid wrapper; there is no reading into a plain value.
template <typename E>
struct TextConverter<E, std::enable_if_t<std::is_enum_v<E>>>
{
  static std::string toXml(const E& value, bool* error)
  {
    return TextConverter<EnumWrapper<E>>::toXml(EnumWrapper<E>(value), error);
  }
  static std::string toDisplay(const E& value, bool* error)
  {
    return TextConverter<EnumWrapper<E>>::toDisplay(EnumWrapper<E>(value), error);
  }
};

template <typename W>
std::vector<W> getAllEnumValues()
{
  std::vector<W> values;
  for (const auto& row : EnumDetail::mapping<typename W::EnumType>())
  {
    values.push_back(boost::get<0>(row));
  }
  return values;
}

template <typename W>
std::vector<std::string> getAllEnumValuesAsDisplayString()
{
  std::vector<std::string> texts;
  for (const auto& row : EnumDetail::mapping<typename W::EnumType>())
  {
    texts.push_back(boost::get<1>(row));
  }
  return texts;
}

template <typename W>
std::vector<std::string> getAllEnumValuesAsXmlString()
{
  std::vector<std::string> texts;
  for (const auto& row : EnumDetail::mapping<typename W::EnumType>())
  {
    texts.push_back(boost::get<2>(row));
  }
  return texts;
}
} // namespace StringUtilities

// Declares the accessor of EnumType's table and ties the table to the conversions.
#define KV_ENUM_TABLE(EnumType, accessor)                                                       \
  namespace StringUtilities                                                                     \
  {                                                                                             \
  const EnumMapping<EnumType>& accessor();                                                      \
  template <>                                                                                   \
  struct EnumTraits<EnumType>                                                                   \
  {                                                                                             \
    static const EnumMapping<EnumType>& mapping() { return accessor(); }                        \
  };                                                                                            \
  }

// As KV_ENUM_TABLE, for an enumeration whose display forms are those of the class DisplayForms.
#define KV_ENUM_TABLE_WITH_DISPLAY(EnumType, accessor, DisplayForms)                            \
  namespace StringUtilities                                                                     \
  {                                                                                             \
  const EnumMapping<EnumType>& accessor();                                                      \
  template <>                                                                                   \
  struct EnumTraits<EnumType> : DisplayForms                                                    \
  {                                                                                             \
    static const EnumMapping<EnumType>& mapping() { return accessor(); }                        \
  };                                                                                            \
  }
