#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "GfxMaterial.h"
#include "Property.h"

namespace Obj {

/// A graphics material: four lighting colours, shininess, transparency and preset type, all
/// carried together; at first the values of a default-constructed GfxMaterial.
///
/// In the project file an owner stores it as one vector of doubles (get_stored_values): the
/// ambient, diffuse, specular and emissive colours with four channels each, then shininess,
/// transparency and the type.
class PropertyGfxMaterial : public Property {
  KV_TYPESYSTEM_HEADER()

 public:
  static constexpr std::size_t storedCount = 19;

  PropertyGfxMaterial();
  PropertyGfxMaterial(const PropertyGfxMaterial& other);
  PropertyGfxMaterial& operator=(const PropertyGfxMaterial& other);
  ~PropertyGfxMaterial() override;

  void set_value(const GfxMaterial& value);
  /// The silent form, for owners restoring a stored material.
  void set_value_no_event(const GfxMaterial& value) { _value = value; }
  // Each member setter notifies and changes only its member.
  void set_ambient_value(const Color& color);
  void set_diffuse_value(const Color& color);
  void set_specular_value(const Color& color);
  void set_emissive_value(const Color& color);
  void set_shininess_value(float shininess);
  void set_transparency(float transparency);
  const GfxMaterial& get_value() const { return _value; }

  /// The stored form: storedCount doubles.
  std::vector<double> get_stored_values() const;
  /// The material of a stored form; false, `out` unchanged, for another number of entries, a
  /// value that is no finite float or a type that is no 32-bit unsigned whole number.
  static bool from_stored_values(const std::vector<double>& values, GfxMaterial& out);

  std::uint32_t get_memory_usage() const override { return 76; }
  Property* Copy() const override;
  void Paste(const Property& from) override;

 private:
  GfxMaterial _value;
};

}  // namespace Obj
