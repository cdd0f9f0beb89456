/*
 * Sets a material's colours and shininess from a fixed table of named presets. Lookup by name and
 * lookup by type both end in takePreset(), which copies one row and records its index as the type.
 * The table's row order and the MaterialType numbers therefore form one contract. Values that
 * belong to no preset carry the type UserDefined.
 */
#include "GfxMaterial.h"

#include <cstring>

#include "RandomNumber.h"

namespace Obj {

namespace {

// One row of the table. The name is matched exactly, spaces and case included, so "Shiny plastic"
// is found but "ShinyPlastic" is not.
struct Preset {
  const char* name;
  float ambient[3];
  float diffuse[3];
  float specular[3];
  float emissive[3];
  float shininess;
};

#define KV_GREY(v) {v, v, v}

// Row i must describe the MaterialType with value i, since the index is cast to the type and back.
// A new preset goes after the last row, and its enumerator takes the number before UserDefined,
// which moves up by one.
const Preset kPresets[] = {
    {"Default", KV_GREY(0.2f), KV_GREY(0.8f), KV_GREY(0.0f), KV_GREY(0.0f), 0.2f},
    {"Brass", {0.3294f, 0.2235f, 0.0275f}, {0.7804f, 0.5686f, 0.1137f}, {0.9922f, 0.9412f, 0.8078f},
     KV_GREY(0.0f), 0.2179f},
    {"Bronze", {0.2125f, 0.1275f, 0.054f}, {0.714f, 0.4284f, 0.1814f}, {0.3935f, 0.2719f, 0.1667f},
     KV_GREY(0.0f), 0.2f},
    {"Copper", {0.33f, 0.26f, 0.23f}, {0.5f, 0.11f, 0.0f}, {0.95f, 0.73f, 0.0f}, KV_GREY(0.0f), 0.93f},
    {"Gold", {0.3f, 0.2306f, 0.0953f}, {0.4f, 0.276f, 0.0f}, {0.9f, 0.882f, 0.702f}, KV_GREY(0.0f),
     0.0625f},
    {"Pewter", {0.1059f, 0.0588f, 0.1137f}, {0.4275f, 0.4706f, 0.5412f}, {0.3333f, 0.3333f, 0.5216f},
     KV_GREY(0.0f), 0.0769f},
    {"Plaster", KV_GREY(0.05f), KV_GREY(0.1167f), KV_GREY(0.0305f), KV_GREY(0.0f), 0.0078f},
    {"Plastic", KV_GREY(0.1f), KV_GREY(0.0f), KV_GREY(0.06f), KV_GREY(0.0f), 0.0078f},
    {"Silver", KV_GREY(0.1922f), KV_GREY(0.5075f), KV_GREY(0.5083f), KV_GREY(0.0f), 0.2f},
    {"Steel", KV_GREY(0.002f), KV_GREY(0.0f), KV_GREY(0.98f), KV_GREY(0.0f), 0.06f},
    {"Stone", {0.19f, 0.152f, 0.1178f}, {0.75f, 0.6f, 0.465f}, {0.0784f, 0.08f, 0.048f}, KV_GREY(0.0f),
     0.17f},
    {"Shiny plastic", KV_GREY(0.088f), KV_GREY(0.0f), KV_GREY(1.0f), KV_GREY(0.0f), 1.0f},
    {"Satin", KV_GREY(0.066f), KV_GREY(0.0f), KV_GREY(0.44f), KV_GREY(0.0f), 0.0938f},
    {"Metalized", KV_GREY(0.18f), KV_GREY(0.0f), KV_GREY(0.45f), KV_GREY(0.0f), 0.13f},
    {"Neon GNC", KV_GREY(0.2f), KV_GREY(0.0f), KV_GREY(0.62f), {1.0f, 1.0f, 0.0f}, 0.05f},
    {"Chrome", KV_GREY(0.35f), KV_GREY(0.4f), KV_GREY(0.9746f), KV_GREY(0.0f), 0.1f},
    {"Aluminium", KV_GREY(0.3f), KV_GREY(0.3f), {0.7f, 0.7f, 0.8f}, KV_GREY(0.0f), 0.09f},
    {"Obsidian", {0.0538f, 0.05f, 0.0662f}, {0.1828f, 0.17f, 0.2253f}, {0.3327f, 0.3286f, 0.3464f},
     KV_GREY(0.0f), 0.3f},
    {"Neon PHC", KV_GREY(1.0f), KV_GREY(1.0f), KV_GREY(0.62f), {0.0f, 0.9f, 0.414f}, 0.05f},
    {"Jade", {0.135f, 0.2225f, 0.1575f}, {0.54f, 0.89f, 0.63f}, KV_GREY(0.3162f), KV_GREY(0.0f), 0.1f},
    {"Ruby", {0.1745f, 0.0118f, 0.0118f}, {0.6142f, 0.0414f, 0.0414f}, {0.7278f, 0.6279f, 0.6267f},
     KV_GREY(0.0f), 0.6f},
    {"Emerald", {0.0215f, 0.1745f, 0.0215f}, {0.0757f, 0.6142f, 0.0757f}, {0.633f, 0.7278f, 0.633f},
     KV_GREY(0.0f), 0.6f},
};

#undef KV_GREY

// Equals UserDefined (22), so the valid rows are 0 to 21.
constexpr int kPresetCount = sizeof(kPresets) / sizeof(kPresets[0]);

// Taking a reference to an array of exactly three floats makes the compiler reject one of another
// length.
Color colorOf(const float (&rgb)[3]) { return Color(rgb[0], rgb[1], rgb[2], 0.0f); }

}  // namespace

GfxMaterial::GfxMaterial() {
  // takePreset() records Steel as the type, so UserDefined has to be stored after it.
  takePreset(Steel);
  type = UserDefined;
}

GfxMaterial::GfxMaterial(const char* name) { set(name); }

GfxMaterial::GfxMaterial(MaterialType value) { set_type(value); }

// The index is not checked here; callers must pass 0 to kPresetCount - 1.
void GfxMaterial::takePreset(int index) {
  const Preset& preset = kPresets[index];
  ambient = colorOf(preset.ambient);
  diffuse = colorOf(preset.diffuse);
  specular = colorOf(preset.specular);
  emissive = colorOf(preset.emissive);
  shininess = preset.shininess;
  // The table has no transparency, so choosing a preset discards one set earlier.
  transparency = 0.0f;
  type = static_cast<MaterialType>(index);
}

void GfxMaterial::set(const char* name) {
  // strcmp must not be given a null pointer; a null name falls through to UserDefined.
  if (name) {
    for (int i = 0; i < kPresetCount; ++i) {
      if (std::strcmp(name, kPresets[i].name) == 0) {
        takePreset(i);
        return;
      }
    }
  }
  type = UserDefined;
}

void GfxMaterial::set_type(MaterialType value) {
  if (value == UserDefined) {
    type = value;
    return;
  }
  // The unsigned comparison bounds the table access. A value of 40 takes the row of Default, and
  // the assignment below then replaces the recorded 0 with 40.
  takePreset(static_cast<std::uint32_t>(value) < static_cast<std::uint32_t>(kPresetCount)
                 ? static_cast<int>(value)
                 : static_cast<int>(Default));
  type = value;
}

void GfxMaterial::setRandomType() {
  set_type(static_cast<MaterialType>(Viraz::RandomNumber::getRandomNumber(0, kPresetCount)));
}

// Floats are compared exactly and the type counts as well: a default-constructed material differs
// from one set to Steel although their colours match.
bool GfxMaterial::operator==(const GfxMaterial& other) const {
  return ambient == other.ambient && diffuse == other.diffuse && specular == other.specular &&
         emissive == other.emissive && shininess == other.shininess &&
         transparency == other.transparency && type == other.type;
}

}  // namespace Obj
