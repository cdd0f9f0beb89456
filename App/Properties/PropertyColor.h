#pragma once

#include <cstdint>

#include "Color.h"
#include "Property.h"

namespace Obj {

/// A colour: four float channels red, green, blue and alpha, all 0 at first.
class PropertyColor : public Property {
  KV_TYPESYSTEM_HEADER()

 public:
  PropertyColor();
  PropertyColor(const PropertyColor& other);
  PropertyColor& operator=(const PropertyColor& other);
  ~PropertyColor() override;

  void set_value(const Color& value);
  /// Reads 0xRRGGBBAA: each byte divided by 255.
  void set_value(std::uint32_t packed);
  void set_value(float r, float g, float b, float a);
  void set_value_no_event(const Color& value) { _value = value; }
  void set_value_no_event(float r, float g, float b, float a) { _value = Color(r, g, b, a); }
  const Color& get_value() const { return _value; }
  /// 0xRRGGBBAA, each channel kept inside its own byte (see Color::getPackedValue).
  std::uint32_t getPackedValue() const { return _value.getPackedValue(); }

  std::uint32_t get_memory_usage() const override { return 16; }
  const char* get_editor_name() const override;
  Property* Copy() const override;
  void Paste(const Property& from) override;

 private:
  Color _value;
};

}  // namespace Obj
