#pragma once

// Fixed-column fields of OpenRadioss starter cards.

#include "CAETools.h"
#include "DeckUnits.h"

#include <algorithm>
#include <cstdint>
#include <iomanip>
#include <locale>
#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <type_traits>

namespace kvCAE {
class CAEBC;
class CAEBodyC;
class CAEDC;
class CAEIC;
}

namespace kvCAE::Radioss {

inline constexpr const char* ruler =
    "#---1----|----2----|----3----|----4----|----5----|----6----|----7----|----8----|----9----|---10----|";

/// A user's name for the title line of a card, in the form the material cards use as well: no
/// leading "/", "#" or "$" (a card or a comment), no control characters, 100 columns at most.
inline std::string title(const std::string& name) { return kvMat::DeckText::radiossTitle(name); }

/// A title of the words `head` and `tail` about a user's name: the name is cut to leave them
/// room in the 100 columns.
inline std::string title(const std::string& head, const std::string& name, const std::string& tail = "") {
  const std::size_t words = head.size() + tail.size();
  return head + kvMat::DeckText::radiossTitle(name, words < 100 ? 100 - words : 0) + tail;
}

/// What keeps the condition's cards out of a deck: a value it needs left blank (the unset
/// marker), named with its step and component; "" when the condition has none.
std::string blankValue(const CAEBC& bc);

/// What OpenRadioss cannot take of a condition as the case gives it: a remote force (there is
/// no card for it), or a remote displacement without the reference node that the solver mesh
/// adds for its rigid body; "" when there is nothing.
std::string unwritable(const CAEBC& bc);

/// Why a displacement or velocity cannot go into the starter: it imposes a rotation other than 0
/// (columns 4 to 6, in some load step) on a set with neither shells under it (`shellsOrBeams`
/// false) nor beams, whose nodes (those of solid elements) have no rotations, so its /IMPDISP/
/// or /IMPVEL/ card on XX, YY or ZZ would move nothing. A rotation of 0 or left blank imposes
/// nothing. "" when it can.
std::string rotationOnSolids(const CAEBC& bc, bool shellsOrBeams);

/// The same for a body condition: a body acceleration, body force, body velocity, rotational
/// velocity or any other body condition but gravity and adaptive meshing that loads in some load
/// step (OpenRadioss gets gravity alone); "" when there is nothing.
std::string unwritable(const CAEBodyC& body);

/// The same for an initial condition: one of another kind than an initial velocity, which has
/// no card, or an initial velocity that turns its bodies (a rotation other than 0), which the
/// translational /INIVEL/TRA card leaves out; "" when there is nothing.
std::string unwritable(const CAEIC& ic);

/// The same for the property card of part `id`: its shell thickness, particle mass or the
/// thickness of one of its plies left blank.
std::string blankValue(const CAEDC& dc, unsigned id);

/// What keeps the property card of part `id` out of a deck: a beam part (beams are not
/// written), a shell or layered shell of no
/// thickness (0 or less, or not a number), a layered shell whose plies do not make up its
/// Thickness (the card's Thick, which the plies' own thicknesses must sum to); "" when there is
/// nothing.
std::string unwritable(const CAEDC& dc, unsigned id);

/// The same for a body condition: an adaptive-meshing criterion, angle or thickness error left
/// blank where the region's criterion uses it.
std::string blankValue(const CAEBodyC& body);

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
/// A real carries as many significant digits (15 at most) as its field holds.
template <typename T>
std::ostream& operator<<(std::ostream& out, const Field<T>& f) {
  if constexpr (std::is_floating_point_v<T>) {
    std::ostringstream text;
    text.imbue(std::locale::classic());
    for (int digits = 15; digits >= 6; --digits) {
      text.str("");
      text << std::setprecision(digits) << f.value;
      if (text.str().size() <= static_cast<std::size_t>(f.width)) break;
    }
    return out << std::setw(f.width) << text.str();
  } else {
    return out << std::setw(f.width) << f.value;
  }
}

/// The curve (/FUNCT/) numbers of the conditions in one starter deck. A material numbers its
/// curves M * 1000 + k (k < 1000) from its id M, a condition its own I * 10 + c from its id I:
/// a condition's number inside the block of a material of the deck moves above every block and
/// every condition's own number (the first multiple of 1000 past them, plus its own number),
/// so that no two curves of the deck share a number. Without materials every number stays.
class CurveNumbers {
 public:
  CurveNumbers() = default;
  /// `highestConditionId`: the greatest id of the deck's boundary and body conditions.
  CurveNumbers(const std::set<unsigned>& materialIds, std::uint64_t highestConditionId) {
    if (materialIds.empty()) return;
    blocks.insert(materialIds.begin(), materialIds.end());
    const std::uint64_t above = std::max((std::uint64_t(*materialIds.rbegin()) + 1u) * 1000u,
                                         (highestConditionId + 1u) * 10u);
    base = (above + 999u) / 1000u * 1000u;
  }
  std::uint64_t operator()(std::uint64_t own) const { return blocks.count(own / 1000u) ? base + own : own; }

 private:
  std::set<std::uint64_t> blocks;
  std::uint64_t base = 0;
};

}  // namespace kvCAE::Radioss
