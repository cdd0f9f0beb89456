/*
 * Answers a property's questions about its declaration by asking the container that owns it, and
 * passes its change announcements on to that container. Without a container the lookups give null
 * or Prop_None and the announcements reach no one, yet the value can still change and be marked
 * touched.
 */
#include "Property.h"

#include "Application.h"
#include "PropertyDS.h"

KV_TYPESYSTEM_SOURCE_ABSTRACT(Obj::Property, Viraz::DataPersistence)
KV_TYPESYSTEM_SOURCE_ABSTRACT(Obj::PropertyLists, Obj::Property)

namespace Obj {

Property::Property() = default;

Property::~Property() = default;

std::uint32_t Property::get_memory_usage() const { return 16; }

void Property::save(Hdf5FileWriter&, const std::string&) {}

void Property::resume(Hdf5FileReader&, const std::string&) {}

const char* Property::get_editor_name() const { return ""; }

const char* Property::get_name() const {
  return _container ? _container->get_property_name(this) : nullptr;
}

const char* Property::get_internal_name() const {
  return _container ? _container->get_property_internal_name(this) : nullptr;
}

PropertyType Property::get_type() const {
  return _container ? _container->get_property_type(this) : Prop_None;
}

const char* Property::get_associated_group() const {
  return _container ? _container->get_property_group(this) : nullptr;
}

const char* Property::get_description() const {
  return _container ? _container->get_property_description(this) : nullptr;
}

void Property::before_set_value() {
  if (_container) _container->on_change_before(this);
}

// The bit is set after the container has been told, so on_changed still sees the state the
// previous change left.
void Property::done_value_set() {
  if (_container) _container->on_changed(this);
  _status.set(Touched);
}

void Property::poke() { done_value_set(); }

void Property::set_read_only(bool on) {
  if (_status.test(ReadOnly) == on) return;
  _status.set(ReadOnly, on);
  // Sent after the bit is stored, so a listener that reads the property sees the new state.
  if (Application::_pcSingleton) Application::_pcSingleton->signal_change_read_only(*this);
}

// One pass over the input, so an ampersand it inserts is not escaped again. Line breaks become
// character references because an XML parser turns literal ones in attributes into spaces.
std::string Property::encode_attribute_on_saving(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '\n': out += "&#xA;"; break;
      case '\r': out += "&#xD;"; break;
      case '"': out += "&quot;"; break;
      case '&': out += "&amp;"; break;
      case '\'': out += "&apos;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      default: out += c; break;
    }
  }
  return out;
}

}  // namespace Obj
