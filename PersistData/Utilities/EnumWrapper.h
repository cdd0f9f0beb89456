#pragma once

// An enumeration value that may be absent. Every enumeration that is stored or shown as text
// travels in one of these; the text conversions live in EnumConversion.h.
template <typename EnumValue>
class EnumWrapper
{
public:
  typedef EnumValue EnumType;

  EnumWrapper() : mIsValid(false), mValue(static_cast<EnumValue>(0)) {}
  EnumWrapper(EnumValue value) : mIsValid(true), mValue(value) {}

  EnumWrapper& operator=(EnumValue value)
  {
    mIsValid = true;
    mValue = value;
    return *this;
  }

  bool isValid() const { return mIsValid; }
  operator EnumValue() const { return mValue; }

  // Two invalid wrappers are equal whatever value they carry; a valid and an invalid one never are.
  bool operator==(const EnumWrapper& other) const
  {
    if (mIsValid != other.mIsValid)
    {
      return false;
    }
    return !mIsValid || mValue == other.mValue;
  }
  bool operator!=(const EnumWrapper& other) const { return !(*this == other); }

  // Against a plain value: only a valid wrapper holding that value is equal.
  bool operator==(EnumValue value) const { return mIsValid && mValue == value; }
  bool operator!=(EnumValue value) const { return !(*this == value); }

  // Ordering: an invalid wrapper sorts before every valid one; valid wrappers by value.
  bool operator<(const EnumWrapper& other) const
  {
    if (mIsValid != other.mIsValid)
    {
      return !mIsValid;
    }
    return mIsValid && mValue < other.mValue;
  }
  bool operator>(const EnumWrapper& other) const { return other < *this; }
  bool operator<=(const EnumWrapper& other) const { return !(other < *this); }
  bool operator>=(const EnumWrapper& other) const { return !(*this < other); }

  bool operator<(EnumValue value) const { return *this < EnumWrapper(value); }
  bool operator>(EnumValue value) const { return *this > EnumWrapper(value); }
  bool operator<=(EnumValue value) const { return *this <= EnumWrapper(value); }
  bool operator>=(EnumValue value) const { return *this >= EnumWrapper(value); }

  bool mIsValid;
  EnumValue mValue;
};
