/*
 * Keeps one GfxMaterial and lets the notified setters change it only inside setNotified, each as a
 * single assignment. For storage the material is flattened into a list of doubles whose positions
 * alone carry the meaning, so writer and reader must agree on the order: colours at 0 to 15,
 * shininess at 16, transparency at 17, type at 18. Reading back checks the whole list first and
 * hands out a material only when every entry fits.
 */
#include "PropertyGfxMaterial.h"

#include <cmath>
#include <limits>

KV_TYPESYSTEM_SOURCE(Obj::PropertyGfxMaterial, Obj::Property)

namespace Obj {

PropertyGfxMaterial::PropertyGfxMaterial() = default;

PropertyGfxMaterial::PropertyGfxMaterial(const PropertyGfxMaterial& other)
    : Property(other), _value(other._value) {}

// Silent, unlike the setters: only the material is taken over, and the base part is left alone.
PropertyGfxMaterial& PropertyGfxMaterial::operator=(const PropertyGfxMaterial& other) {
  _value = other._value;
  return *this;
}

PropertyGfxMaterial::~PropertyGfxMaterial() = default;

void PropertyGfxMaterial::set_value(const GfxMaterial& value) {
  setNotified([&] { _value = value; });
}

void PropertyGfxMaterial::set_ambient_value(const Color& color) {
  setNotified([&] { _value.ambient = color; });
}

void PropertyGfxMaterial::set_diffuse_value(const Color& color) {
  setNotified([&] { _value.diffuse = color; });
}

void PropertyGfxMaterial::set_specular_value(const Color& color) {
  setNotified([&] { _value.specular = color; });
}

void PropertyGfxMaterial::set_emissive_value(const Color& color) {
  setNotified([&] { _value.emissive = color; });
}

void PropertyGfxMaterial::set_shininess_value(float shininess) {
  setNotified([&] { _value.shininess = shininess; });
}

void PropertyGfxMaterial::set_transparency(float transparency) {
  setNotified([&] { _value.transparency = transparency; });
}

std::vector<double> PropertyGfxMaterial::get_stored_values() const {
  std::vector<double> values;
  values.reserve(storedCount);
  // This order is the storage layout. from_stored_values uses the same one, so a change here must
  // be made there too.
  for (const Color* color : {&_value.ambient, &_value.diffuse, &_value.specular, &_value.emissive}) {
    values.insert(values.end(), {color->r, color->g, color->b, color->a});
  }
  values.push_back(_value.shininess);
  values.push_back(_value.transparency);
  values.push_back(static_cast<double>(_value.type));
  return values;
}

bool PropertyGfxMaterial::from_stored_values(const std::vector<double>& values, GfxMaterial& out) {
  if (values.size() != storedCount) return false;
  // A float takes every channel, the shininess and the transparency.
  for (double value : values) {
    // Must come before the casts below, since converting a double outside the range of float is
    // undefined. NaN and infinity are refused here as well, for the type entry too.
    if (!std::isfinite(value) || std::fabs(value) > std::numeric_limits<float>::max()) return false;
  }
  const double type = values[storedCount - 1];
  // 3.0 passes, while 2.5 (trunc gives 2), -1.0 and 4294967296.0 are refused.
  if (type < 0.0 || type > 4294967295.0 || std::trunc(type) != type) return false;
  GfxMaterial material;
  Color* colors[] = {&material.ambient, &material.diffuse, &material.specular, &material.emissive};
  // Colour k starts at entry 4 * k: specular, with k = 2, takes entries 8 to 11.
  for (std::size_t k = 0; k < 4; ++k) {
    *colors[k] = Color(static_cast<float>(values[4 * k]), static_cast<float>(values[4 * k + 1]),
                       static_cast<float>(values[4 * k + 2]), static_cast<float>(values[4 * k + 3]));
  }
  material.shininess = static_cast<float>(values[16]);
  material.transparency = static_cast<float>(values[17]);
  material.type = static_cast<GfxMaterial::MaterialType>(static_cast<std::uint32_t>(type));
  // Written only after every check has passed, so a refused list leaves the caller's material
  // intact.
  out = material;
  return true;
}

Property* PropertyGfxMaterial::Copy() const {
  auto* copy = new PropertyGfxMaterial();
  copy->_value = _value;
  return copy;
}

void PropertyGfxMaterial::Paste(const Property& from) {
  pasteFrom<PropertyGfxMaterial>(from, [&](const PropertyGfxMaterial& source) { _value = source._value; });
}

}  // namespace Obj
