#pragma once

namespace Roverov
{
// A location in the plane. The third component is carried along by copies only: the text forms
// and the comparison look at x and y alone.
template <typename T, int N>
class Location
{
public:
  Location() = default;
  Location(T x, T y, T z = T()) : mX(x), mY(y), mZ(z) {}

  bool operator==(const Location& other) const { return mX == other.mX && mY == other.mY; }
  bool operator!=(const Location& other) const { return !(*this == other); }

  T mX = T();
  T mY = T();
  T mZ = T();
};
} // namespace Roverov

typedef Roverov::Location<double, 2> LocationType;
