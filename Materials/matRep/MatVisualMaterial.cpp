/*
 * Fills a surface's four colours and shininess from a fixed table of presets, chosen by name or by
 * number. A name is looked up in the table and its index becomes the type; setType records the
 * type and has apply copy the row. Table and enum are tied by position alone, so both must keep
 * the same order.
 */
#include "MatVisualMaterial.h"

#include <cstring>

namespace matApp {

// Each shift brings one byte down to the low eight bits: 0xFF800000 gives r = 1, g = 128/255
// (about 0.502), b = 0 and a = 0.
void Color::setPackedValue(std::uint32_t rgba) {
  r = float((rgba >> 24) & 0xff) / 255.0f;
  g = float((rgba >> 16) & 0xff) / 255.0f;
  b = float((rgba >> 8) & 0xff) / 255.0f;
  a = float(rgba & 0xff) / 255.0f;
}

namespace {
struct Preset {
  const char* name;
  float ambient[3], diffuse[3], specular[3], emissive[3];
  float shininess;
};
// Row i belongs to enumerator i of MaterialType, so row 8 is STEEL. A new row also moves the
// bounds 22 in set and 21 in setType.
const Preset presets[22] = {
    {"Brass", {0.3294f, 0.2235f, 0.0275f}, {0.7804f, 0.5686f, 0.1137f}, {0.9922f, 0.9412f, 0.8078f}, {0, 0, 0}, 0.2179f},
    {"Bronze", {0.2125f, 0.1275f, 0.054f}, {0.714f, 0.4284f, 0.1814f}, {0.3935f, 0.2719f, 0.1667f}, {0, 0, 0}, 0.2f},
    {"Copper", {0.33f, 0.26f, 0.23f}, {0.5f, 0.11f, 0}, {0.95f, 0.73f, 0}, {0, 0, 0}, 0.93f},
    {"Gold", {0.3f, 0.2306f, 0.0953f}, {0.4f, 0.276f, 0}, {0.9f, 0.882f, 0.702f}, {0, 0, 0}, 0.0625f},
    {"Pewter", {0.1059f, 0.0588f, 0.1137f}, {0.4275f, 0.4706f, 0.5412f}, {0.3333f, 0.3333f, 0.5216f}, {0, 0, 0}, 0.0769f},
    {"Plaster", {0.05f, 0.05f, 0.05f}, {0.1167f, 0.1167f, 0.1167f}, {0.0305f, 0.0305f, 0.0305f}, {0, 0, 0}, 0.0078f},
    {"Plastic", {0.1f, 0.1f, 0.1f}, {0, 0, 0}, {0.06f, 0.06f, 0.06f}, {0, 0, 0}, 0.0078f},
    {"Silver", {0.1922f, 0.1922f, 0.1922f}, {0.5075f, 0.5075f, 0.5075f}, {0.5083f, 0.5083f, 0.5083f}, {0, 0, 0}, 0.2f},
    {"Steel", {0.002f, 0.002f, 0.002f}, {0, 0, 0}, {0.98f, 0.98f, 0.98f}, {0, 0, 0}, 0.06f},
    {"Stone", {0.19f, 0.152f, 0.1178f}, {0.75f, 0.6f, 0.465f}, {0.0784f, 0.08f, 0.048f}, {0, 0, 0}, 0.17f},
    {"Shiny plastic", {0.088f, 0.088f, 0.088f}, {0, 0, 0}, {1, 1, 1}, {0, 0, 0}, 1},
    {"Satin", {0.066f, 0.066f, 0.066f}, {0, 0, 0}, {0.44f, 0.44f, 0.44f}, {0, 0, 0}, 0.0938f},
    {"Metalized", {0.18f, 0.18f, 0.18f}, {0, 0, 0}, {0.45f, 0.45f, 0.45f}, {0, 0, 0}, 0.13f},
    {"Neon GNC", {0.2f, 0.2f, 0.2f}, {0, 0, 0}, {0.62f, 0.62f, 0.62f}, {1, 1, 0}, 0.05f},
    {"Chrome", {0.35f, 0.35f, 0.35f}, {0.4f, 0.4f, 0.4f}, {0.9746f, 0.9746f, 0.9746f}, {0, 0, 0}, 0.1f},
    {"Aluminium", {0.3f, 0.3f, 0.3f}, {0.3f, 0.3f, 0.3f}, {0.7f, 0.7f, 0.8f}, {0, 0, 0}, 0.09f},
    {"Obsidian", {0.0538f, 0.05f, 0.0662f}, {0.1828f, 0.17f, 0.2253f}, {0.3327f, 0.3286f, 0.3464f}, {0, 0, 0}, 0.3f},
    {"Neon PHC", {1, 1, 1}, {1, 1, 1}, {0.62f, 0.62f, 0.62f}, {0, 0.9f, 0.414f}, 0.05f},
    {"Jade", {0.135f, 0.2225f, 0.1575f}, {0.54f, 0.89f, 0.63f}, {0.3162f, 0.3162f, 0.3162f}, {0, 0, 0}, 0.1f},
    {"Ruby", {0.1745f, 0.0118f, 0.0118f}, {0.6142f, 0.0414f, 0.0414f}, {0.7278f, 0.6279f, 0.6267f}, {0, 0, 0}, 0.6f},
    {"Emerald", {0.0215f, 0.1745f, 0.0215f}, {0.0757f, 0.6142f, 0.0757f}, {0.633f, 0.7278f, 0.633f}, {0, 0, 0}, 0.6f},
    {"Default", {0.2f, 0.2f, 0.2f}, {0.8f, 0.8f, 0.8f}, {0, 0, 0}, {0, 0, 0}, 0.2f}};
}  // namespace

// Takes the steel coefficients but not the steel type, so it differs from Material(STEEL) under
// operator== although the colours match.
Material::Material() {
  apply(STEEL);
  _matType = USER_DEFINED;
}

Material::Material(const char* name) {
  // A name that is not in the table leaves these zeros in place, because set then changes the type
  // alone.
  clear();
  set(name);
}

Material::Material(MaterialType type) {
  clear();
  setType(type);
}

void Material::clear() {
  ambientColor = diffuseColor = specularColor = emissiveColor = Color();
  shininess = transparency = 0;
}

// The index must be 0 to 21; setType checks it before calling. Alpha ends at 0 in all four
// colours, since set is called without it.
void Material::apply(int i) {
  const Preset& p = presets[i];
  ambientColor.set(p.ambient[0], p.ambient[1], p.ambient[2]);
  diffuseColor.set(p.diffuse[0], p.diffuse[1], p.diffuse[2]);
  specularColor.set(p.specular[0], p.specular[1], p.specular[2]);
  emissiveColor.set(p.emissive[0], p.emissive[1], p.emissive[2]);
  shininess = p.shininess;
  transparency = 0;
}

void Material::set(const char* name) {
  for (int i = 0; i < 22; ++i) {
    // The match is exact, case included: "steel" does not find "Steel". A null name matches no
    // row.
    if (name && std::strcmp(name, presets[i].name) == 0) {
      setType(MaterialType(i));
      return;
    }
  }
  // The colours stay as they were, so a failed lookup on a filled material keeps the earlier look
  // under the type USER_DEFINED.
  _matType = USER_DEFINED;
}

void Material::setType(MaterialType type) {
  _matType = type;
  if (type >= 0 && type <= 21) {
    apply(type);
  } else if (type > USER_DEFINED) {
    // A number above 22, say 30, gets the DEFAULT look while getType still returns 30.
    // USER_DEFINED and negative numbers leave the colours alone.
    apply(DEFAULT);
  }
}

bool Material::operator==(const Material& m) const {
  return _matType == m._matType && ambientColor == m.ambientColor && diffuseColor == m.diffuseColor &&
         specularColor == m.specularColor && emissiveColor == m.emissiveColor &&
         shininess == m.shininess && transparency == m.transparency;
}

}  // namespace matApp
