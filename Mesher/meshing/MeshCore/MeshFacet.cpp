#include "MeshFacet.h"

namespace MeshCore {

unsigned short MeshFacet::Side(unsigned long a, unsigned long b) const {
  if (pointIndices[0] != a && pointIndices[0] != b) return 1;
  const unsigned long other = pointIndices[0] == a ? b : a;
  return pointIndices[1] == other ? 0 : 2;
}

unsigned short MeshFacet::Side(const MeshFacet& other) const {
  for (unsigned short i = 0; i < 3; ++i) {
    if (other.HasPoint(pointIndices[i]) && other.HasPoint(pointIndices[(i + 1) % 3])) return i;
  }
  return 3;
}

bool MeshFacet::HasSameOrientationAtCorner(const MeshFacet& g, unsigned short i) const {
  for (int j = 0; j < 3; ++j) {
    if (pointIndices[i] == g.pointIndices[j]) {
      if (pointIndices[(i + 1) % 3] == g.pointIndices[(j + 1) % 3] ||
          pointIndices[(i + 2) % 3] == g.pointIndices[(j + 2) % 3])
        return true;
    }
  }
  return false;
}

bool MeshFacet::HasSameOrientation(const MeshFacet& g) const {
  for (unsigned short i = 0; i < 3; ++i)
    if (HasSameOrientationAtCorner(g, i)) return true;
  return false;
}

void MeshFacetArray::Erase(TIterator pos) {
  const unsigned long removed = static_cast<unsigned long>(pos - begin());
  erase(pos);
  for (MeshFacet& facet : *this)
    for (unsigned long& n : facet.neighbourIndices)
      if (n != InvalidIndex && n > removed) --n;
}

void MeshFacetArray::TransposeIndices(unsigned long from, unsigned long to) {
  for (MeshFacet& facet : *this) facet.Transpose(from, to);
}

void MeshFacetArray::DecrementIndices(unsigned long pos) {
  for (MeshFacet& facet : *this)
    for (unsigned long& p : facet.pointIndices)
      if (p > pos) --p;
}

}  // namespace MeshCore
