#pragma once

#include <bitset>
#include <cstdint>
#include <string>

#include "DataPersistence.h"
#include "TypeSystemMacros.h"

namespace Obj {

class PropertyDS;

/// Declared type bits of a property (its container class's table holds them).
enum PropertyType : std::uint16_t {
  Prop_None = 0,
  Prop_ReadOnly = 1,      // editors show but do not change it
  Prop_Transient = 2,     // carried and reported only
  Prop_Hidden = 4,        // the property editor does not list it
  Prop_NoRecompute = 8    // a change does not mark the owning object touched
};

/// One editable value of a model object. The property holds its value, a word of status bits
/// and a pointer to the container that owns it; its name, group, description and declared
/// type live in the container class's declaration table.
///
/// Every notifying setter calls the container's on_change_before while the old value is in
/// place and its on_changed once the new one is stored, then marks the property touched; the
/// `_no_event` setters store silently.
class Property : public Viraz::DataPersistence {
  KV_TYPESYSTEM_HEADER()

 public:
  /// Status bits of an instance.
  enum Status {
    Touched = 0,
    ReadOnly = 2,
    Hidden = 3,
    DocumentChanging = 10
  };

  Property();
  ~Property() override;

  std::uint32_t get_memory_usage() const override;
  /// Properties of the common families write nothing themselves: their owners store them.
  void save(Hdf5FileWriter& writer, const std::string& path) override;
  void resume(Hdf5FileReader& reader, const std::string& path) override;

  /// The registered name of the property editor's row type; empty: no row.
  virtual const char* get_editor_name() const;
  /// A new detached property (no container, status clear) holding this value; owned by the
  /// caller. Null for a class that cannot be copied.
  virtual Property* Copy() const = 0;
  /// Takes the value of `from` with notification; std::bad_cast (after the announcement)
  /// when `from` is of no class this property can take.
  virtual void Paste(const Property& from) = 0;

  // Answered by the container from its declaration tables; null texts and type 0 for a
  // property without a container or without a declaration.
  const char* get_name() const;
  const char* get_internal_name() const;
  PropertyType get_type() const;
  const char* get_associated_group() const;
  const char* get_description() const;

  void set_container(PropertyDS* container) { _container = container; }
  PropertyDS* get_container() const { return _container; }

  void before_set_value();
  void done_value_set();
  /// Announces the property as changed although no setter ran.
  void poke();

  /// Sets or clears the instance's read-only bit; emits the application's
  /// signal_change_read_only when the bit actually changed.
  void set_read_only(bool on);

  bool testStatus(unsigned int bit) const { return _status.test(bit); }
  /// Raises std::out_of_range for a bit above 31.
  void setStatus(unsigned int bit, bool on) { _status.set(bit, on); }
  bool isTouched() const { return _status.test(Touched); }
  std::uint32_t getStatus() const { return static_cast<std::uint32_t>(_status.to_ulong()); }

  /// Escapes a text for an attribute value of a markup file.
  static std::string encode_attribute_on_saving(const std::string& text);

 protected:
  /// The change protocol around one store.
  template <class Store>
  void setNotified(Store&& store) {
    before_set_value();
    store();
    done_value_set();
  }
  /// Paste: the announcement, then the checked conversion (std::bad_cast for a source of
  /// another class), the store and the report.
  template <class Source, class Take>
  void pasteFrom(const Property& from, Take&& take) {
    before_set_value();
    const Source& source = dynamic_cast<const Source&>(from);
    take(source);
    done_value_set();
  }

  /// A copy starts detached: no container, status clear.
  Property(const Property&) : Viraz::DataPersistence() {}
  /// Assignment of values leaves the target's status and container as they are.
  Property& operator=(const Property&) { return *this; }

 private:
  std::bitset<32> _status;
  PropertyDS* _container = nullptr;
};

/// Base of the list-valued properties: a size that changes without notification.
class PropertyLists : public Property {
  KV_TYPESYSTEM_HEADER()

 public:
  virtual void set_size(int count) = 0;
  virtual int get_size() const = 0;
};

}  // namespace Obj
