#pragma once

#include <cstdint>

// 64-bit integers as value types of their own, distinct from long and unsigned long, so that a
// typed value can tell them apart. They convert to and from text as the 64-bit integers do.
class Int64
{
public:
  Int64() = default;
  Int64(int64_t value) : mValue(value) {}
  bool operator==(const Int64& other) const { return mValue == other.mValue; }
  bool operator!=(const Int64& other) const { return mValue != other.mValue; }

  int64_t mValue = 0;
};

class UInt64
{
public:
  UInt64() = default;
  UInt64(uint64_t value) : mValue(value) {}
  bool operator==(const UInt64& other) const { return mValue == other.mValue; }
  bool operator!=(const UInt64& other) const { return mValue != other.mValue; }

  uint64_t mValue = 0;
};
