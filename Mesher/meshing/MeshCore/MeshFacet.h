#pragma once

#include <utility>
#include <vector>

#include "MeshDefinitions.h"
#include "MeshElementFlags.h"

namespace MeshCore {

/// A triangle of a mesh by index. Corners 0, 1, 2 run counter-clockwise seen from the side the
/// facet faces; edge i runs from corner i to corner (i + 1) mod 3 and neighbourIndices[i] is
/// the facet across it, or InvalidIndex on the border. Flags and property are scratch space.
class MeshFacet : public MeshFlagged<MeshFacet> {
 public:
  MeshFacet()
      : flags(0),
        property(0),
        pointIndices{InvalidIndex, InvalidIndex, InvalidIndex},
        neighbourIndices{InvalidIndex, InvalidIndex, InvalidIndex} {}
  MeshFacet(unsigned long p0, unsigned long p1, unsigned long p2,
            unsigned long n0 = InvalidIndex, unsigned long n1 = InvalidIndex,
            unsigned long n2 = InvalidIndex)
      : flags(0), property(0), pointIndices{p0, p1, p2}, neighbourIndices{n0, n1, n2} {}
  MeshFacet(const MeshFacet&) = default;
  MeshFacet& operator=(const MeshFacet&) = default;

  /// The corner number of the point index, or 3 when the facet does not use it.
  unsigned short CornerOf(unsigned long point) const {
    for (unsigned short i = 0; i < 3; ++i)
      if (pointIndices[i] == point) return i;
    return 3;
  }
  bool HasPoint(unsigned long point) const { return CornerOf(point) < 3; }
  /// The edge number of the point pair {a, b}, both corners of this facet: edge 1 when neither
  /// is corner 0; otherwise, with b the index that is not corner 0, edge 0 when b is corner 1
  /// and edge 2 otherwise.
  unsigned short Side(unsigned long a, unsigned long b) const;
  /// The edge this facet shares with the other one (the edge whose two end points are both
  /// corners of the other facet), or 3 when there is none.
  unsigned short Side(const MeshFacet& other) const;
  /// The neighbour slot that holds the facet index, or 3.
  unsigned short SideOfNeighbour(unsigned long facet) const {
    for (unsigned short i = 0; i < 3; ++i)
      if (neighbourIndices[i] == facet) return i;
    return 3;
  }
  /// Replaces the first neighbour entry equal to from by to.
  void ReplaceNeighbour(unsigned long from, unsigned long to) {
    for (unsigned long& n : neighbourIndices)
      if (n == from) {
        n = to;
        return;
      }
  }
  /// Replaces the first corner equal to from by to.
  void Transpose(unsigned long from, unsigned long to) {
    for (unsigned long& p : pointIndices)
      if (p == from) {
        p = to;
        return;
      }
  }
  /// Reverses the orientation: corners 1 and 2 and neighbours 0 and 2 change places.
  void FlipNormal() {
    std::swap(pointIndices[1], pointIndices[2]);
    std::swap(neighbourIndices[0], neighbourIndices[2]);
  }
  /// Two of the three point indices are equal.
  bool IsDegenerated() const {
    return pointIndices[0] == pointIndices[1] || pointIndices[1] == pointIndices[2] ||
           pointIndices[2] == pointIndices[0];
  }
  /// The facets run through a common edge in the same direction (their orientations clash).
  bool HasSameOrientation(const MeshFacet& other) const;
  /// The clash test at one corner of this facet only.
  bool HasSameOrientationAtCorner(const MeshFacet& other, unsigned short corner) const;
  unsigned long CountOpenEdges() const {
    unsigned long n = 0;
    for (unsigned long nb : neighbourIndices)
      if (nb == InvalidIndex) ++n;
    return n;
  }
  bool HasOpenEdge() const { return CountOpenEdges() > 0; }

  mutable unsigned char flags;
  mutable unsigned long property;
  unsigned long pointIndices[3];
  unsigned long neighbourIndices[3];
};

static_assert(sizeof(MeshFacet) == 64, "a facet is the flags, the property and six indices");

/// The facets of a mesh; a facet's position in the array is its index.
class MeshFacetArray : public MeshElementArray<MeshFacet> {
 public:
  using MeshElementArray<MeshFacet>::MeshElementArray;

  /// Removes the facet at pos and lowers by one every neighbour index above its position;
  /// entries naming the removed facet and all point indices stay as they are.
  void Erase(TIterator pos);
  /// In every facet, the first corner equal to from becomes to.
  void TransposeIndices(unsigned long from, unsigned long to);
  /// In every facet, each point index above pos is lowered by one.
  void DecrementIndices(unsigned long pos);
};

}  // namespace MeshCore
