#pragma once

#include "PropertyDecimal.h"
#include "Vector3.h"

namespace Obj {

class PropertyDS;

/// Three plain decimals (no unit), held as three component properties that the editor can
/// change one by one; the vector as a whole changes with one notification of its own.
class PropertyDecimalVector : public Property {
  KV_TYPESYSTEM_HEADER()

 public:
  PropertyDecimalVector();
  ~PropertyDecimalVector() override;

  /// Notified on the vector; the components change silently.
  void set_value(const Viraz::Vector3<double>& value);
  void set_value(double x, double y, double z);
  void set_value_no_event(double x, double y, double z);
  Viraz::Vector3<double> get_value() const;

  /// A component changed on its own notifies `container`.
  void set_children_container(PropertyDS* container);

  std::uint32_t get_memory_usage() const override { return 24; }
  const char* get_editor_name() const override;
  Property* Copy() const override;
  void Paste(const Property& from) override;

  PropertyFloatScientific x;
  PropertyFloatScientific y;
  PropertyFloatScientific z;
};

}  // namespace Obj
