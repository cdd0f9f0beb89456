/*
 * Keeps a sorted map of texts whose setters assign inside setNotified, while reads and Copy leave
 * the map untouched.
 */
#include "PropertyDataset.h"

KV_TYPESYSTEM_SOURCE(Obj::PropertyDataset, Obj::Property)

namespace Obj {

PropertyDataset::PropertyDataset() = default;

PropertyDataset::~PropertyDataset() = default;

void PropertyDataset::set_values(const std::map<std::string, std::string>& values) {
  setNotified([&] { _values = values; });
}

void PropertyDataset::set_value(const std::string& key, const std::string& value) {
  setNotified([&] { _values[key] = value; });
}

const std::string& PropertyDataset::operator[](const std::string& key) const {
  // Being static, the empty text outlives the call, so the returned reference stays valid for a
  // missing key too.
  static const std::string empty;
  const auto it = _values.find(key);
  return it == _values.end() ? empty : it->second;
}

std::uint32_t PropertyDataset::get_memory_usage() const {
  std::uint32_t total = 0;
  for (const auto& [key, value] : _values) {
    // Only characters count, not the map's own overhead: the key "ab" with the value "xyz" adds 5.
    total += static_cast<std::uint32_t>(key.size() + value.size());
  }
  return total;
}

Property* PropertyDataset::Copy() const {
  auto* copy = new PropertyDataset();
  copy->_values = _values;
  return copy;
}

void PropertyDataset::Paste(const Property& from) {
  // The whole map is replaced, not merged: keys missing from the source are gone afterwards.
  pasteFrom<PropertyDataset>(from, [&](const PropertyDataset& source) { _values = source._values; });
}

}  // namespace Obj
