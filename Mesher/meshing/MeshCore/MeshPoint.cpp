/*
 * Finds points by linear search with MeshPoint's tolerance equality, so filling an array through
 * GetOrAddIndex takes quadratic time.
 */
#include "MeshPoint.h"

namespace MeshCore {

unsigned long MeshPointArray::Get(const MeshPoint& p) const {
  for (size_type i = 0; i < size(); ++i)
    if ((*this)[i] == p) return i;
  return InvalidIndex;
}

unsigned long MeshPointArray::GetOrAddIndex(const MeshPoint& p) {
  const unsigned long found = Get(p);
  if (found != InvalidIndex) return found;
  push_back(p);
  return size() - 1;
}

}  // namespace MeshCore
