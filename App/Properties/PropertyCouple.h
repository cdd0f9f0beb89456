#pragma once

#include <string>
#include <vector>

#include "Property.h"

namespace Obj {

class ProjectObject;

/// A link to one project object (not owned; null clears it). Links are not saved by the
/// property: their owners store the linked ids and set the links again after reading.
class PropertyCouple : public Property {
  KV_TYPESYSTEM_HEADER()

 public:
  PropertyCouple();
  PropertyCouple(const PropertyCouple& other);
  PropertyCouple& operator=(const PropertyCouple& other);
  ~PropertyCouple() override;

  void set_value(ProjectObject* object);
  ProjectObject* get_value() const { return _object; }
  /// The linked object when its class is `type` or derives from it, else null.
  ProjectObject* get_value(Viraz::TypeInfo type) const;

  std::uint32_t get_memory_usage() const override { return 8; }
  const char* get_editor_name() const override;
  Property* Copy() const override;
  void Paste(const Property& from) override;

 protected:
  ProjectObject* _object = nullptr;
};

/// A link to one object with names of its sub-elements.
class PropertyCoupleSub : public Property {
  KV_TYPESYSTEM_HEADER()

 public:
  PropertyCoupleSub();
  PropertyCoupleSub(const PropertyCoupleSub& other);
  PropertyCoupleSub& operator=(const PropertyCoupleSub& other);
  ~PropertyCoupleSub() override;

  void set_value(ProjectObject* object, const std::vector<std::string>& names);
  ProjectObject* get_value() const { return _object; }
  ProjectObject* get_value(Viraz::TypeInfo type) const;
  const std::vector<std::string>& get_sub_values() const { return _names; }
  std::vector<std::string> get_sub_values_begin_with(const char* prefix) const;

  std::uint32_t get_memory_usage() const override { return 8; }
  Property* Copy() const override;
  void Paste(const Property& from) override;

 private:
  ProjectObject* _object = nullptr;
  std::vector<std::string> _names;
};

/// An ordered list of links; entries may be null.
class PropertyCoupleArray : public PropertyLists {
  KV_TYPESYSTEM_HEADER()

 public:
  PropertyCoupleArray();
  PropertyCoupleArray(const PropertyCoupleArray& other);
  PropertyCoupleArray& operator=(const PropertyCoupleArray& other);
  ~PropertyCoupleArray() override;

  /// Null: nothing. Otherwise the list becomes exactly this one object; notified.
  void set_value(ProjectObject* object);
  /// Null: nothing. Otherwise appends (no duplicate check); notified.
  void add_value(ProjectObject* object);
  void set_values(const std::vector<ProjectObject*>& objects);
  void set_values_no_event(const std::vector<ProjectObject*>& values) { objects = values; }
  /// Null: nothing. Otherwise removes every entry equal to it; notified even when none was.
  void delete_value(ProjectObject* object);
  const std::vector<ProjectObject*>& get_values() const { return objects; }

  void set_size(int count) override;
  int get_size() const override { return static_cast<int>(objects.size()); }

  std::uint32_t get_memory_usage() const override;
  Property* Copy() const override;
  void Paste(const Property& from) override;

  std::vector<ProjectObject*> objects;
};

/// A list of links, each with one sub-element name (names[i] belongs to objects[i]).
class PropertyCoupleSubArray : public PropertyLists {
  KV_TYPESYSTEM_HEADER()

 public:
  PropertyCoupleSubArray();
  PropertyCoupleSubArray(const PropertyCoupleSubArray& other);
  PropertyCoupleSubArray& operator=(const PropertyCoupleSubArray& other);
  ~PropertyCoupleSubArray() override;

  void set_value(ProjectObject* object, const char* name);
  void set_values(const std::vector<ProjectObject*>& objects,
                  const std::vector<std::string>& names);
  void set_values(const std::vector<ProjectObject*>& objects,
                  const std::vector<const char*>& names);

  void set_size(int count) override;
  int get_size() const override { return static_cast<int>(objects.size()); }

  std::uint32_t get_memory_usage() const override;
  Property* Copy() const override;
  void Paste(const Property& from) override;

  std::vector<ProjectObject*> objects;
  std::vector<std::string> names;
};

}  // namespace Obj
