#include "MeshPoint.h"

#include <cmath>

namespace MeshCore {

bool MeshPoint::operator==(const MeshPoint& p) const {
  const Viraz::Vector3<float> d = *this - p;
  return d.Sqr() < MeshDefinitions::_fMinPointDistanceP2;
}

bool MeshPoint::operator<(const MeshPoint& p) const {
  const float tol = MeshDefinitions::_fMinPointDistanceD1;
  if (std::fabs(x - p.x) >= tol) return x < p.x;
  if (std::fabs(y - p.y) >= tol) return y < p.y;
  if (std::fabs(z - p.z) >= tol) return z < p.z;
  return false;
}

void MeshPointArray::SetFlag(MeshPoint::TFlagType f) const {
  for (const MeshPoint& p : *this) p.SetFlag(f);
}

void MeshPointArray::ResetFlag(MeshPoint::TFlagType f) const {
  for (const MeshPoint& p : *this) p.ResetFlag(f);
}

void MeshPointArray::ResetInvalid() const { ResetFlag(MeshPoint::Invalid); }

void MeshPointArray::SetProperty(unsigned long value) const {
  for (const MeshPoint& p : *this) p.property = value;
}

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
