#pragma once

// Fixed-column fields of OpenRadioss starter cards.

#include "CAETools.h"

#include <iomanip>
#include <ostream>
#include <string>

namespace kvCAE::Radioss {

inline constexpr const char* ruler =
    "#---1----|----2----|----3----|----4----|----5----|----6----|----7----|----8----|----9----|---10----|";

/// A user's name for the title line of a card. OpenRadioss starts a card at a line that begins
/// with "/" and skips one that begins with "#" or "$" as a comment: such leading characters are
/// dropped, as are control characters, and the title keeps the 100 columns of a line.
inline std::string title(const std::string& name) {
  std::string text = CAETools::cleanName(name);
  text.erase(0, text.find_first_not_of("/#$"));
  return text.substr(0, 100);
}

/// A value right-aligned in a field of `width` characters.
template <typename T>
struct Field {
  const T& value;
  int width;
};
template <typename T>
Field<T> w(const T& value, int width) {
  return Field<T>{value, width};
}
template <typename T>
std::ostream& operator<<(std::ostream& out, const Field<T>& f) {
  return out << std::setw(f.width) << f.value;
}

}  // namespace kvCAE::Radioss
