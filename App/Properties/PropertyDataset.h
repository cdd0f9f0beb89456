#pragma once

#include <map>
#include <string>

#include "Property.h"

namespace Obj {

/// Free key/value texts, ordered by key.
class PropertyDataset : public Property {
  KV_TYPESYSTEM_HEADER()

 public:
  PropertyDataset();
  ~PropertyDataset() override;

  void set_values(const std::map<std::string, std::string>& values);
  /// Inserts the key or replaces its value; notified.
  void set_value(const std::string& key, const std::string& value);
  const std::map<std::string, std::string>& get_values() const { return _values; }
  /// The value of a key, or a shared empty text; never inserts.
  const std::string& operator[](const std::string& key) const;
  virtual int get_size() const { return static_cast<int>(_values.size()); }

  std::uint32_t get_memory_usage() const override;
  Property* Copy() const override;
  void Paste(const Property& from) override;

 private:
  std::map<std::string, std::string> _values;
};

}  // namespace Obj
