#pragma once

#include <vector>

namespace MeshCore {

/// The flag bits of points and facets: one bit each, several may be set at once.
struct MeshFlagBits {
  /// Held as int, so that any set of the eight bits (0xff clears them all) is a value of the type.
  enum TFlagType : int {
    Invalid = 1,
    Visited = 2,
    Segment = 4,
    Marked = 8,
    Selected = 16,
    Temporary = 64
  };
};

/// The flag and property operations of a record with mutable `flags` and `property` fields.
/// It adds no data, so a record keeps its plain layout.
template <class Element>
class MeshFlagged : public MeshFlagBits {
 public:
  void SetFlag(TFlagType f) const { self().flags |= static_cast<unsigned char>(f); }
  void ResetFlag(TFlagType f) const { self().flags &= static_cast<unsigned char>(~f); }
  /// All bits of f are set.
  bool IsFlag(TFlagType f) const { return (self().flags & f) == static_cast<unsigned char>(f); }
  void SetInvalid() const { SetFlag(Invalid); }
  void ResetInvalid() const { ResetFlag(Invalid); }
  bool IsValid() const { return !IsFlag(Invalid); }
  void SetProperty(unsigned long p) const { self().property = p; }

 private:
  const Element& self() const { return static_cast<const Element&>(*this); }
};

/// An array of records whose position is their index, with whole-array flag operations that
/// work through a constant array.
template <class Element>
class MeshElementArray : public std::vector<Element> {
 public:
  using std::vector<Element>::vector;
  using TIterator = typename std::vector<Element>::iterator;
  using TConstIterator = typename std::vector<Element>::const_iterator;

  void SetFlag(MeshFlagBits::TFlagType f) const {
    for (const Element& e : *this) e.SetFlag(f);
  }
  void ResetFlag(MeshFlagBits::TFlagType f) const {
    for (const Element& e : *this) e.ResetFlag(f);
  }
  void ResetInvalid() const { ResetFlag(MeshFlagBits::Invalid); }
  void SetProperty(unsigned long p) const {
    for (const Element& e : *this) e.SetProperty(p);
  }
};

}  // namespace MeshCore
