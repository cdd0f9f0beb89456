#pragma once

#include <string>
#include <vector>

#include "DocTag.h"
#include "PropertyInteger.h"

namespace Obj {

class Project;
class ProjectObject;

/// What the two enumerations over the objects of another project share: the chosen object's
/// id (the durable part), and a cache of the source project's (id, label) pairs whose
/// position the inherited integer value holds (0 when the chosen id is not listed). The source
/// project is the first open project, by name, of the class's document kind. Not registered
/// itself.
class PropertyAdvEnumBase : public PropertyInteger, public ObjectIdChoice {
 public:
  /// Position and selected id; a copy starts with empty lists, an assigned one keeps its own.
  PropertyAdvEnumBase(const PropertyAdvEnumBase& other);
  PropertyAdvEnumBase& operator=(const PropertyAdvEnumBase& other);
  ~PropertyAdvEnumBase() override;

  /// Both lists take the length of `ids`; labels beyond the given names stay empty. Silent.
  void set_enums(const std::vector<unsigned int>& ids, const std::vector<std::string>& names);
  /// Replaces the labels only. Silent.
  void set_enum_array(const std::vector<std::string>& names);
  /// The number of labels.
  int get_enums() const { return static_cast<int>(_names.size()); }
  std::vector<std::string> get_enum_list() const { return _names; }
  const std::vector<unsigned int>& get_enum_ids() const { return _ids; }

  /// Notified; the id is stored and the position becomes its first index (0 when unlisted).
  void set_valueId(unsigned int id);
  /// Takes an id (its low 32 bits), not a position.
  void set_value(long id);
  /// Silent; returns the new position.
  long set_valueId_no_event(unsigned int id);
  /// The id of the first entry with exactly this label, then as set_valueId. Nothing (no
  /// notification) when no label matches or the matching entry has no id.
  void set_value(const std::string& label);
  unsigned int get_valueId() const { return _selectedId; }
  unsigned int chosen_id() const override { return _selectedId; }
  void choose_id(unsigned int id) override { set_valueId(id); }

  /// The label at the position, or null when the position is outside the labels.
  const char* get_value_asString() const;
  /// Both: the label at the position equals `text`.
  bool isValue(const char* text) const;
  bool isPartOf(const char* text) const;

  /// The objects of the source project that are not suppressed; 0 without a source project.
  int get_num_of_objects() const;
  /// Rebuilds both lists from the source project's objects that are not suppressed, in its
  /// storage order; the selected id stays and the position becomes its index in the new lists
  /// (0 when it is not listed).
  const std::vector<std::string>& get_objects_of_type_name();

  /// The document kind of the projects this class lists.
  virtual kvCAE::DocTag source_kind() const = 0;

  /// The library that the choices of a kind list from: the first open project of the kind in
  /// name order, except that the coordinate-system container, a project of the section
  /// library's kind, is never taken as the section library. Null when there is none.
  static Project* library_of(kvCAE::DocTag kind);

  /// The reset when `deleted` leaves `project`: in the source project of a kind that these
  /// classes list (library_of the kind), every enumeration of any open
  /// project that lists that kind and has chosen the object's id goes back to id 0 (notified).
  /// Objects of other projects, other libraries of the kind included, never reset anything.
  static void reset_selections_of(const Project& project, const ProjectObject& deleted);

 protected:
  PropertyAdvEnumBase();
  /// Position and selected id of a source of the same class, notified.
  template <class Same>
  void pasteSame(const Property& from) {
    pasteFrom<Same>(from, [&](const Same& source) {
      _value = source._value;
      _selectedId = source._selectedId;
    });
  }

 private:
  Project* source_project() const;
  long positionOf(unsigned int id) const;

  std::vector<unsigned int> _ids;
  std::vector<std::string> _names;
  unsigned int _selectedId = 0;
};

/// The choice of an object of the material library project.
class PropertyAdvEnum : public PropertyAdvEnumBase {
  KV_TYPESYSTEM_HEADER()

 public:
  PropertyAdvEnum();
  PropertyAdvEnum(const PropertyAdvEnum& other) = default;
  PropertyAdvEnum& operator=(const PropertyAdvEnum& other) = default;
  ~PropertyAdvEnum() override;

  kvCAE::DocTag source_kind() const override { return kvCAE::DOC_MATERIAL; }
  const char* get_editor_name() const override;
  /// A detached enumeration of this class with the position and the selected id.
  Property* Copy() const override;
  /// The position and the selected id of another enumeration of this class.
  void Paste(const Property& from) override;
};

/// The choice of an object of the cross-section library or coordinate-system project.
class PropertyAdvEnum2 : public PropertyAdvEnumBase {
  KV_TYPESYSTEM_HEADER()

 public:
  PropertyAdvEnum2();
  PropertyAdvEnum2(const PropertyAdvEnum2& other) = default;
  PropertyAdvEnum2& operator=(const PropertyAdvEnum2& other) = default;
  ~PropertyAdvEnum2() override;

  kvCAE::DocTag source_kind() const override { return kvCAE::DOC_SECTION; }
  const char* get_editor_name() const override;
  Property* Copy() const override;
  void Paste(const Property& from) override;
};

}  // namespace Obj
