/*
 * Holds one flag, false at first, that can be changed with or without notification and copied or
 * pasted through the Property interface.
 */
#pragma once

#include "Property.h"

namespace Obj {

/// A flag.
class PropertyBoolean : public Property {
  KV_TYPESYSTEM_HEADER()

 public:
  PropertyBoolean();
  PropertyBoolean(const PropertyBoolean& other);
  PropertyBoolean& operator=(const PropertyBoolean& other);
  ~PropertyBoolean() override;

  void set_value(bool value);
  // Writes the flag directly, without going through setNotified.
  void set_value_no_event(bool value) { _value = value; }
  bool get_value() const { return _value; }

  std::uint32_t get_memory_usage() const override { return 1; }
  const char* get_editor_name() const override;
  Property* Copy() const override;
  void Paste(const Property& from) override;

 private:
  bool _value = false;
};

}  // namespace Obj
