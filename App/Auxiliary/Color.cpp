/*
 * Fills colours from two fixed palettes and converts them to and from one packed 32-bit word. The
 * random setters only draw an index and leave the rest to the palette setters. The packed form
 * also decides equality, so a change to its rounding changes which colours compare equal.
 */
#include "Color.h"

#include <cmath>

#include "RandomNumber.h"

namespace Obj {

namespace {

struct Rgb {
  float r, g, b;
};

// Indexed by MaterialType, so the order must follow the enumeration. The 13 entries take indices 0
// to 12, which leaves 13, the count, for MatKeepColor.
constexpr Rgb kMaterialPalette[] = {
    {0.7f, 0.7f, 0.7f},          {0.5216f, 0.6196f, 0.5843f}, {0.5529f, 0.5529f, 0.5882f},
    {0.6392f, 0.5216f, 0.4f},    {0.4627f, 0.5254f, 0.5882f}, {0.5725f, 0.5725f, 0.5725f},
    {0.6156f, 0.6289f, 0.3216f}, {0.3333f, 0.3922f, 0.4627f}, {0.451f, 0.4549f, 0.3376f},
    {0.4118f, 0.6352f, 0.3725f}, {0.4274f, 0.5294f, 0.4941f}, {0.5529f, 0.5137f, 0.2784f},
    {0.4392f, 0.4862f, 0.5529f}};
constexpr std::uint32_t kMaterialCount = sizeof(kMaterialPalette) / sizeof(kMaterialPalette[0]);

struct Rgb8 {
  int r, g, b;
};

// Indexed by kvColorType in the same way, with 17 entries and ColKeepColor at 17; the channels are
// 0 to 255 and are scaled when read.
constexpr Rgb8 kTypePalette[] = {{211, 211, 211}, {245, 245, 245}, {46, 139, 87},   {222, 184, 135},
                                 {176, 196, 222}, {183, 183, 183}, {233, 150, 122}, {189, 183, 122},
                                 {255, 222, 173}, {183, 183, 183}, {188, 188, 151}, {183, 183, 193},
                                 {152, 172, 193}, {209, 172, 134}, {163, 193, 152}, {209, 200, 129},
                                 {172, 203, 192}};
constexpr std::uint32_t kTypeCount = sizeof(kTypePalette) / sizeof(kTypePalette[0]);

/// A channel as its byte: clamped to 0..1 (a NaN counts as 0), so that it never spills into
/// its neighbour's byte.
std::uint32_t channelByte(float channel) {
  float c = std::isnan(channel) ? 0.0f : channel;
  if (c < 0.0f) c = 0.0f;
  if (c > 1.0f) c = 1.0f;
  // Adding a half turns truncation into rounding: 0.5 gives 127.5 + 0.5 = 128, while 1.0 gives
  // 255.5 and still ends at 255.
  return static_cast<std::uint32_t>(c * 255.0f + 0.5f);
}

float byteChannel(std::uint32_t packed, int shift) {
  return static_cast<float>((packed >> shift) & 0xFFu) / 255.0f;
}

}  // namespace

Color& Color::set_color_by_matType(MaterialType type) {
  a = 1.0f;
  // Needed ahead of the lookup: 13 lies outside the palette and would otherwise select entry 0.
  if (type == MatKeepColor) return *this;
  // The enumeration is unsigned 32-bit: compare unsigned, or a value with the top bit set would
  // index far outside the palette.
  const auto index = static_cast<std::uint32_t>(type);
  const Rgb& entry = index < kMaterialCount ? kMaterialPalette[index] : kMaterialPalette[0];
  r = entry.r;
  g = entry.g;
  b = entry.b;
  return *this;
}

void Color::set_color_by_type(kvColorType type) {
  a = 1.0f;
  if (type == ColKeepColor) return;
  if (const auto index = static_cast<std::uint32_t>(type); index < kTypeCount) {
    const Rgb8& entry = kTypePalette[index];
    r = static_cast<float>(entry.r) / 255.0f;
    g = static_cast<float>(entry.g) / 255.0f;
    b = static_cast<float>(entry.b) / 255.0f;
  } else {
    r = g = b = 128.0f / 255.0f;
  }
}

void Color::setRandomColorByMatType() {
  // The upper bound passed equals MatKeepColor, so never drawing that value relies on
  // getRandomNumber leaving its upper bound out.
  set_color_by_matType(static_cast<MaterialType>(Viraz::RandomNumber::getRandomNumber(0, static_cast<int>(kMaterialCount))));
}

void Color::setRandomColorByType() {
  set_color_by_type(static_cast<kvColorType>(Viraz::RandomNumber::getRandomNumber(0, static_cast<int>(kTypeCount))));
}

std::uint32_t Color::getPackedValue() const {
  // Color(1, 0.5, 0, 1) packs to 0xFF8000FF.
  return (channelByte(r) << 24) | (channelByte(g) << 16) | (channelByte(b) << 8) | channelByte(a);
}

void Color::setPackedValue(std::uint32_t packed) {
  // Packing again returns the same word, but a float need not survive the trip: 0.5 packs to 128
  // and comes back as about 0.502.
  r = byteChannel(packed, 24);
  g = byteChannel(packed, 16);
  b = byteChannel(packed, 8);
  a = byteChannel(packed, 0);
}

}  // namespace Obj
