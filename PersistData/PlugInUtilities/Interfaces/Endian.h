#pragma once

#include "EndianTypeEnum.h"
#include "EnumWrapper.h"

// A byte order: big-endian (0) or little-endian (1).
class Endian
{
public:
  // Big-endian.
  Endian() : mEndian(ENDIAN_TYPE_BIG), mSystemEndian(ENDIAN_TYPE_LITTLE) {}
  // That order, its validity included.
  explicit Endian(EnumWrapper<EndianTypeEnum> order)
    : mEndian(order), mSystemEndian(ENDIAN_TYPE_LITTLE)
  {
  }
  ~Endian() {}

  EnumWrapper<EndianTypeEnum> getEndian() const { return mEndian; }
  // An invalid order is neither big nor little.
  bool isBigEndian() const { return mEndian == ENDIAN_TYPE_BIG; }
  bool isLittleEndian() const { return mEndian == ENDIAN_TYPE_LITTLE; }

  // The host's order. The system runs on little-endian x86-64 only.
  static EnumWrapper<EndianTypeEnum> getSystemEndian()
  {
    static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "built for little-endian hosts only");
    return EnumWrapper<EndianTypeEnum>(ENDIAN_TYPE_LITTLE);
  }

private:
  EnumWrapper<EndianTypeEnum> mEndian;
  EnumWrapper<EndianTypeEnum> mSystemEndian;
};
