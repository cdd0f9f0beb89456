#pragma once

#include <string>
#include <vector>

#include "Property.h"
#include "Vector3.h"

namespace Obj {

/// Three flags x, y, z.
struct Vector3b {
  bool x = false;
  bool y = false;
  bool z = false;
  bool operator==(const Vector3b& other) const {
    return x == other.x && y == other.y && z == other.z;
  }
};

/// A vector of three doubles; stores itself as the attribute "PropertyVector" (x, y, z).
class PropertyVector : public Property {
  KV_TYPESYSTEM_HEADER()

 public:
  static constexpr const char* attributeName = "PropertyVector";

  PropertyVector();
  PropertyVector(const PropertyVector& other);
  PropertyVector& operator=(const PropertyVector& other);
  ~PropertyVector() override;

  void set_value(const Viraz::Vector3<double>& value);
  void set_value(double x, double y, double z);
  void set_value_no_event(double x, double y, double z) { _value.Set(x, y, z); }
  const Viraz::Vector3<double>& get_value() const { return _value; }
  std::vector<double> getStdVector() const { return {_value.x, _value.y, _value.z}; }

  /// Writes the attribute on the group at `path`; a second vector of one object passes an
  /// attribute name of its own. Throws "Unable to write <name>." as a std::string.
  void save(Hdf5FileWriter& writer, const std::string& path) override;
  void save(Hdf5FileWriter& writer, const std::string& path, const std::string& name);
  /// Reads exactly three doubles back, silently; anything else leaves the value.
  void resume(Hdf5FileReader& reader, const std::string& path) override;
  void resume(Hdf5FileReader& reader, const std::string& path, const std::string& name);

  std::uint32_t get_memory_usage() const override { return 24; }
  const char* get_editor_name() const override;
  Property* Copy() const override;
  void Paste(const Property& from) override;

 protected:
  Viraz::Vector3<double> _value;
};

/// A vector with a constraint record; the value is never compared with it.
class PropertyVectorRange : public Property {
  KV_TYPESYSTEM_HEADER()

 public:
  struct Constraints {
    Viraz::Vector3<double> LowerBound;
    Viraz::Vector3<double> UpperBound;
    double StepSize;
  };

  PropertyVectorRange();
  ~PropertyVectorRange() override;

  void set_value(const Viraz::Vector3<double>& value);
  void set_value(double x, double y, double z);
  const Viraz::Vector3<double>& get_value() const { return _value; }
  void set_ranges(const Constraints* ranges) { _ranges = ranges; }
  const Constraints* get_ranges() const { return _ranges; }

  std::uint32_t get_memory_usage() const override { return 24; }
  const char* get_editor_name() const override;
  Property* Copy() const override;
  void Paste(const Property& from) override;

 private:
  Viraz::Vector3<double> _value;
  const Constraints* _ranges = nullptr;
};

/// A list of vectors.
class PropertyVectorList : public PropertyLists {
  KV_TYPESYSTEM_HEADER()

 public:
  PropertyVectorList();
  PropertyVectorList(const PropertyVectorList& other);
  PropertyVectorList& operator=(const PropertyVectorList& other);
  ~PropertyVectorList() override;

  /// The list becomes exactly this one vector; notified.
  void set_value(const Viraz::Vector3<double>& value);
  void set_value(double x, double y, double z);
  void set_values(const std::vector<Viraz::Vector3<double>>& values);
  void set_values_no_event(const std::vector<Viraz::Vector3<double>>& values) {
    this->values = values;
  }

  void set_size(int count) override;
  int get_size() const override { return static_cast<int>(values.size()); }

  std::uint32_t get_memory_usage() const override;
  Property* Copy() const override;
  void Paste(const Property& from) override;

  std::vector<Viraz::Vector3<double>> values;
};

/// Three flags; stores itself as the attribute "PropertyVectorBool" (three 32-bit integers
/// 0 or 1).
class PropertyVectorBool : public Property {
  KV_TYPESYSTEM_HEADER()

 public:
  static constexpr const char* attributeName = "PropertyVectorBool";

  PropertyVectorBool();
  PropertyVectorBool(const PropertyVectorBool& other);
  PropertyVectorBool& operator=(const PropertyVectorBool& other);
  ~PropertyVectorBool() override;

  void set_value(const Vector3b& value);
  void set_value(bool x, bool y, bool z);
  /// Exactly three flags: notified; any other length: nothing.
  void set_value(const std::vector<bool>& value);
  void set_value_no_event(bool x, bool y, bool z);
  /// Exactly three bytes: each flag is true exactly when its byte is 1; silent.
  void set_value_no_event(const std::vector<char>& value);
  const Vector3b& get_value() const { return _value; }
  std::vector<char> getStdVector() const;

  void save(Hdf5FileWriter& writer, const std::string& path) override;
  void save(Hdf5FileWriter& writer, const std::string& path, const std::string& name);
  /// Reads the flags back from three (or more) integers, or three bytes; silently.
  void resume(Hdf5FileReader& reader, const std::string& path) override;
  void resume(Hdf5FileReader& reader, const std::string& path, const std::string& name);

  std::uint32_t get_memory_usage() const override { return 3; }
  const char* get_editor_name() const override;
  Property* Copy() const override;
  void Paste(const Property& from) override;

 private:
  Vector3b _value;
};

}  // namespace Obj
