#pragma once

#include <string>

#include <boost/filesystem/path.hpp>

#include "Property.h"
#include "Uuid.h"

namespace Obj {

/// A text.
class PropertyString : public Property {
  KV_TYPESYSTEM_HEADER()

 public:
  PropertyString();
  PropertyString(const PropertyString& other);
  PropertyString& operator=(const PropertyString& other);
  ~PropertyString() override;

  /// A null text is ignored: nothing is stored or notified.
  void set_value(const char* text);
  void set_value(const std::string& text);
  void set_value_no_event(const std::string& text) { _value = text; }
  const char* get_value() const { return _value.c_str(); }
  const std::string& get_string() const { return _value; }

  std::uint32_t get_memory_usage() const override;
  const char* get_editor_name() const override;
  Property* Copy() const override;
  void Paste(const Property& from) override;

 protected:
  std::string _value;
};

/// A text holding an expression.
class PropertyExpression : public PropertyString {
  KV_TYPESYSTEM_HEADER()

 public:
  PropertyExpression();
  ~PropertyExpression() override;
  const char* get_editor_name() const override;
};

/// A text naming a font.
class PropertyFontInfo : public PropertyString {
  KV_TYPESYSTEM_HEADER()

 public:
  PropertyFontInfo();
  ~PropertyFontInfo() override;
  const char* get_editor_name() const override;
};

/// A folder path.
class PropertyDirectory : public Property {
  KV_TYPESYSTEM_HEADER()

 public:
  PropertyDirectory();
  ~PropertyDirectory() override;

  void set_value(const boost::filesystem::path& path);
  /// std::logic_error (after the announcement) for a null text.
  void set_value(const char* path);
  std::string get_value() const { return _value; }

  std::uint32_t get_memory_usage() const override;
  const char* get_editor_name() const override;
  Property* Copy() const override;
  void Paste(const Property& from) override;

 private:
  std::string _value;
};

/// A universally unique identifier; a new property holds a fresh random one.
class PropertyUUID : public Property {
  KV_TYPESYSTEM_HEADER()

 public:
  PropertyUUID();
  ~PropertyUUID() override;

  void set_value(const Viraz::Uuid& id);
  /// Parses the text; a null text is ignored, an invalid one raises std::runtime_error
  /// "invalid uuid" after the announcement and leaves the value.
  void set_value(const char* text);
  void set_value(const std::string& text);
  const Viraz::Uuid& get_value() const { return _uuid; }
  std::string get_valueStr() const { return _uuid.get_value(); }

  std::uint32_t get_memory_usage() const override { return 40; }
  Property* Copy() const override;
  void Paste(const Property& from) override;

 private:
  Viraz::Uuid _uuid;
};

}  // namespace Obj
