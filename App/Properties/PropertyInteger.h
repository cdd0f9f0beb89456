#pragma once

#include <string>
#include <vector>

#include "Property.h"

namespace Obj {

/// A signed 64-bit integer.
class PropertyInteger : public Property {
  KV_TYPESYSTEM_HEADER()

 public:
  PropertyInteger();
  PropertyInteger(const PropertyInteger& other);
  PropertyInteger& operator=(const PropertyInteger& other);
  ~PropertyInteger() override;

  void set_value(long value);
  void set_value_no_event(long value) { _value = value; }
  long get_value() const { return _value; }

  std::uint32_t get_memory_usage() const override { return 8; }
  const char* get_editor_name() const override;
  Property* Copy() const override;
  void Paste(const Property& from) override;

 protected:
  long _value = 0;
};

/// What an integer property offers when it holds the position of a choice in a list of objects
/// while the durable value is the chosen object's id: the id, read and set as the property's own
/// setter sets it. A caller that sets properties through the integer base (a script) finds it by a
/// cast; the base's setter would store the id as a position.
class ObjectIdChoice {
 public:
  virtual ~ObjectIdChoice();
  /// The chosen object's id (0 for none).
  virtual unsigned int chosen_id() const = 0;
  /// Chooses the object of the id, notified.
  virtual void choose_id(unsigned int id) = 0;

 protected:
  ObjectIdChoice() = default;
  ObjectIdChoice(const ObjectIdChoice&) = default;
  ObjectIdChoice& operator=(const ObjectIdChoice&) = default;
};

/// An integer with a range record that the editor applies; the value is never checked.
class PropertyIntegerRange : public PropertyInteger {
  KV_TYPESYSTEM_HEADER()

 public:
  struct Constraints {
    long LowerBound;
    long UpperBound;
    long StepSize;
  };

  PropertyIntegerRange();
  ~PropertyIntegerRange() override;

  void set_ranges(const Constraints* ranges) { _ranges = ranges; }
  const Constraints* get_ranges() const { return _ranges; }

  const char* get_editor_name() const override;

 private:
  const Constraints* _ranges = nullptr;
};

/// An integer range of 0 to 100 by 1.
class PropertyPercentage : public PropertyIntegerRange {
  KV_TYPESYSTEM_HEADER()

 public:
  PropertyPercentage();
  ~PropertyPercentage() override;

  static const Constraints percentageRange;
};

/// The index of a choice from a null-terminated list of names, borrowed or owned.
class PropertyEnumType : public PropertyInteger {
  KV_TYPESYSTEM_HEADER()

 public:
  PropertyEnumType();
  /// The index, and an owned copy of an owned list (a borrowed list is not carried).
  PropertyEnumType(const PropertyEnumType& other);
  /// The index; an owned list of the source replaces this one's list, a borrowed one does not.
  PropertyEnumType& operator=(const PropertyEnumType& other);
  ~PropertyEnumType() override;

  using PropertyInteger::set_value;
  /// The index of the first entry equal to `name`, 0 when none is; notified.
  void set_value(const char* name);

  /// Borrows the list; the index stays and nothing is notified.
  void set_enums(const char** names);
  /// Takes an owned copy of the texts; the index stays and nothing is notified.
  void set_enum_array(const std::vector<std::string>& names);
  void release_custom_enum();
  const char** get_enums() const { return _enums; }
  std::vector<std::string> get_enum_list() const;
  /// The number of names in the list (0 without a list).
  int get_enum_count() const;

  /// The name at the index; null without a list or for an index outside it.
  const char* get_value_asString() const;
  bool isValue(const char* name) const;
  bool isPartOf(const char* name) const;

  const char* get_editor_name() const override;
  Property* Copy() const override;
  void Paste(const Property& from) override;

 private:
  void assignFrom(const PropertyEnumType& other);
  void ownCopyOf(const char* const* names);

  bool _ownsList = false;
  const char** _enums = nullptr;
};

/// An integer shown as a slider between two bounds; the bounds are never checked.
class PropertyRangeSlider : public PropertyInteger {
  KV_TYPESYSTEM_HEADER()

 public:
  PropertyRangeSlider();
  ~PropertyRangeSlider() override;

  void set_ranges(int minimum, int maximum) {
    _minimum = minimum;
    _maximum = maximum;
  }
  void set_initial_values(int minimum, int maximum, int value) {
    set_ranges(minimum, maximum);
    _value = value;
  }
  int get_minimum() const { return _minimum; }
  int get_maximum() const { return _maximum; }

  const char* get_editor_name() const override;

 private:
  int _minimum = 0;
  int _maximum = 100;
};

}  // namespace Obj
