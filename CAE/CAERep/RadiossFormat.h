#pragma once

// Fixed-column fields of OpenRadioss starter cards.

#include "CAETools.h"
#include "DeckUnits.h"

#include <iomanip>
#include <ostream>
#include <string>

namespace kvCAE::Radioss {

inline constexpr const char* ruler =
    "#---1----|----2----|----3----|----4----|----5----|----6----|----7----|----8----|----9----|---10----|";

/// A user's name for the title line of a card, in the form the material cards use as well: no
/// leading "/", "#" or "$" (a card or a comment), no control characters, 100 columns at most.
inline std::string title(const std::string& name) { return kvMat::DeckText::radiossTitle(name); }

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
