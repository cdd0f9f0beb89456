/*
 * Declares the double properties, each offering a notified setter and a silent one that writes the
 * field directly. PropertyDecimalRange inherits its value handling from PropertyDecimal, while
 * PropertyFloatScientific stands apart and repeats it. Neither setter compares the value with a
 * range.
 */
#pragma once

#include "Property.h"

namespace Obj {

/// A double.
class PropertyDecimal : public Property {
  KV_TYPESYSTEM_HEADER()

 public:
  PropertyDecimal();
  PropertyDecimal(const PropertyDecimal& other);
  PropertyDecimal& operator=(const PropertyDecimal& other);
  ~PropertyDecimal() override;

  void set_value(double value);
  // Skips setNotified, for callers that announce the change themselves.
  void set_value_no_event(double value) { _value = value; }
  double get_value() const { return _value; }

  std::uint32_t get_memory_usage() const override { return 8; }
  const char* get_editor_name() const override;
  Property* Copy() const override;
  void Paste(const Property& from) override;

 protected:
  // Protected because PropertyDecimalRange assigns it directly in its operator=.
  double _value = 0.0;
};

/// A double with a range record that the editor applies; the value is never checked.
class PropertyDecimalRange : public PropertyDecimal {
  KV_TYPESYSTEM_HEADER()

 public:
  struct Constraints {
    double LowerBound;
    double UpperBound;
    double StepSize;
  };

  PropertyDecimalRange();
  PropertyDecimalRange(const PropertyDecimalRange& other);
  PropertyDecimalRange& operator=(const PropertyDecimalRange& other);
  ~PropertyDecimalRange() override;

  // Stores the pointer without copying the record or notifying; the record must live as long as it
  // is set here.
  void set_ranges(const Constraints* ranges) { _ranges = ranges; }
  const Constraints* get_ranges() const { return _ranges; }

  const char* get_editor_name() const override;

 private:
  const Constraints* _ranges = nullptr;
};

/// A double shown in scientific notation, with an optional range record.
class PropertyFloatScientific : public Property {
  KV_TYPESYSTEM_HEADER()

 public:
  // A type distinct from PropertyDecimalRange::Constraints despite the equal fields, so a pointer
  // to one does not convert to the other.
  struct Constraints {
    double LowerBound;
    double UpperBound;
    double StepSize;
  };

  PropertyFloatScientific();
  PropertyFloatScientific& operator=(const PropertyFloatScientific& other);
  ~PropertyFloatScientific() override;

  void set_value(double value);
  // PropertyDecimalVector sets its components through this, so that they stay silent while the
  // vector notifies.
  void set_value_no_event(double value) { _value = value; }
  double get_value() const { return _value; }

  void set_ranges(const Constraints* ranges) { _ranges = ranges; }
  const Constraints* get_ranges() const { return _ranges; }

  std::uint32_t get_memory_usage() const override { return 8; }
  const char* get_editor_name() const override;
  Property* Copy() const override;
  void Paste(const Property& from) override;

 private:
  double _value = 0.0;
  // Not owned; null means that no range was set.
  const Constraints* _ranges = nullptr;
};

}  // namespace Obj
