#pragma once

// A colour of four components, each valid in 0 to 255. A colour made without values is the
// unset colour (-1, -1, -1, 255).
class ColorType
{
public:
  ColorType() = default;
  ColorType(int red, int green, int blue, int alpha = 255)
    : mRed(red), mGreen(green), mBlue(blue), mAlpha(alpha)
  {
  }

  bool isValid() const
  {
    return inRange(mRed) && inRange(mGreen) && inRange(mBlue) && inRange(mAlpha);
  }

  bool operator==(const ColorType& other) const
  {
    return mRed == other.mRed && mGreen == other.mGreen && mBlue == other.mBlue &&
           mAlpha == other.mAlpha;
  }
  bool operator!=(const ColorType& other) const { return !(*this == other); }

  int mRed = -1;
  int mGreen = -1;
  int mBlue = -1;
  int mAlpha = 255;

private:
  static bool inRange(int value) { return value >= 0 && value <= 255; }
};
