#pragma once

// Lists of values as one text: the item texts in order with the separator between neighbours
// and nowhere else, no quoting or escaping. Every list form of StringUtilities passes ", ".
// One item that does not convert fails the whole list: the empty text or the empty list comes
// back with the error flag set. Since nothing is escaped, a list whose text would not cut back
// into its own items (an item text holding the separator, or one item of empty text, whose
// text is that of the empty list) has no text either: it fails the same way.

#include "ValueConversion.h"

#include <string>
#include <type_traits>
#include <vector>


template <typename T>
std::string convertVectorToString(const std::vector<T>& values, bool* error, std::string separator,
                                  bool display)
{
  if (error != nullptr)
  {
    *error = false;
  }
  auto fail = [error]() {
    if (error != nullptr)
    {
      *error = true;
    }
    return std::string();
  };
  std::string text;
  std::vector<size_t> itemEnds;
  for (size_t i = 0; i < values.size(); ++i)
  {
    bool itemError = false;
    std::string item = display ? StringUtilities::toDisplayString<T>(values[i], &itemError)
                               : StringUtilities::toXmlString<T>(values[i], &itemError);
    if (itemError)
    {
      return fail();
    }
    if (i > 0)
    {
      text += separator;
    }
    text += item;
    itemEnds.push_back(text.size());
  }
  // The reader cuts the text at each separator it finds from the start of a piece, ends the list
  // where it finds none, and takes the empty text for the empty list: the text must cut exactly
  // where its items end, and only after the last.
  if (values.size() == 1 && text.empty())
  {
    return fail();
  }
  size_t position = 0;
  for (size_t i = 0; i < itemEnds.size(); ++i)
  {
    const size_t found = separator.empty() ? std::string::npos : text.find(separator, position);
    const size_t end = found == std::string::npos ? text.size() : found;
    if (end != itemEnds[i] || (found == std::string::npos && i + 1 < itemEnds.size()))
    {
      return fail();
    }
    position = end + separator.size();
  }
  return text;
}

template <typename T>
std::vector<T> convertStringToVector(std::string text, bool* error, std::string separator,
                                     bool display)
{
  if (error != nullptr)
  {
    *error = false;
  }
  std::vector<T> values;
  if (text.empty())
  {
    return values;
  }
  auto fail = [&]() {
    // Objects made for the items read so far belong to nobody once the list is dropped.
    if constexpr (std::is_pointer_v<T>)
    {
      for (T item : values)
      {
        delete item;
      }
    }
    values.clear();
    if (error != nullptr)
    {
      *error = true;
    }
    return std::vector<T>();
  };
  size_t position = 0;
  while (true)
  {
    size_t found = separator.empty() ? std::string::npos : text.find(separator, position);
    size_t end = found == std::string::npos ? text.size() : found;
    bool itemError = false;
    T item = display ? StringUtilities::fromDisplayString<T>(text.substr(position, end - position),
                                                             &itemError)
                     : StringUtilities::fromXmlString<T>(text.substr(position, end - position),
                                                         &itemError);
    if (itemError)
    {
      if constexpr (std::is_pointer_v<T>)
      {
        delete item;
      }
      return fail();
    }
    values.push_back(item);
    if (found == std::string::npos)
    {
      return values;
    }
    position = found + separator.size();
  }
}

namespace StringUtilities
{
template <typename T>
struct TextConverter<std::vector<T>, void>
{
  static std::string toXml(const std::vector<T>& values, bool* error)
  {
    return convertVectorToString<T>(values, error, ", ", false);
  }
  static std::string toDisplay(const std::vector<T>& values, bool* error)
  {
    return convertVectorToString<T>(values, error, ", ", true);
  }
  static std::vector<T> fromXml(const std::string& text, bool* error)
  {
    return convertStringToVector<T>(text, error, ", ", false);
  }
  static std::vector<T> fromDisplay(const std::string& text, bool* error)
  {
    return convertStringToVector<T>(text, error, ", ", true);
  }
};
} // namespace StringUtilities
