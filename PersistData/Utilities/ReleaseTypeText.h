#pragma once

// The display texts of the application's release kind (values 0 to 5). They do not come from
// the kind's table: value 0 reads "Developer Release", or nothing at all while the application
// runs as a production release. The release kind's table names ReleaseTypeDisplayForms in
// KV_ENUM_TABLE_WITH_DISPLAY, see EnumConversion.h.

#include "EnumWrapper.h"

#include <string>

namespace StringUtilities
{
// The display text of a release kind; empty with the error flag set for an invalid kind or a
// value outside 0 to 5.
std::string releaseTypeDisplayText(bool isValid, int value, bool* error);

// The release kind a display text names (the empty text names 0). False, with the error flag
// set, for any other text.
bool releaseTypeFromDisplayText(const std::string& text, int& value, bool* error);

template <typename E>
struct ReleaseTypeDisplayForms
{
  static std::string toDisplayString(const EnumWrapper<E>& value, bool* error)
  {
    return releaseTypeDisplayText(value.isValid(), static_cast<int>(value.mValue), error);
  }
  static EnumWrapper<E> fromDisplayString(const std::string& text, bool* error)
  {
    int value = 0;
    if (!releaseTypeFromDisplayText(text, value, error))
    {
      return EnumWrapper<E>();
    }
    return EnumWrapper<E>(static_cast<E>(value));
  }
};
} // namespace StringUtilities
