/*
 * Declares three properties that live in an object's property list but store nothing in the
 * project file, as their save and resume are empty. Two are enumerations whose entries are
 * supplied at run time: one follows a model object by its id, the other a plain name by its
 * position. The third stands for a mesh and serves to announce its changes. The holder fills the
 * lists first and selects afterwards, since an index is found in the list present at that moment.
 */
#pragma once

#include <string>
#include <vector>

#include "PropertyAdvancedTopoData.h"
#include "PropertyInteger.h"

namespace Fem {

/// An enumeration over model objects (parallel ids and names), remembered by the selected id.
class PropertyAdvEnum3 : public Obj::PropertyInteger, public Obj::ObjectIdChoice {
  KV_TYPESYSTEM_HEADER()

 public:
  PropertyAdvEnum3() = default;
  PropertyAdvEnum3(const PropertyAdvEnum3& other);
  PropertyAdvEnum3& operator=(const PropertyAdvEnum3& other);
  ~PropertyAdvEnum3() override = default;

  // Nothing is written or read back, so the holder has to restore the entries and the selection
  // itself.
  void save(Hdf5FileWriter&, const std::string&) override {}
  void resume(Hdf5FileReader&, const std::string&) override {}
  const char* get_editor_name() const override { return "FemGui::PropertyOperator::PropertyAdvEnumItem3"; }
  Obj::Property* Copy() const override { return nullptr; }
  void Paste(const Obj::Property&) override {}

  void set_enums(const std::vector<unsigned int>& ids, const std::vector<std::string>& names);
  // Replaces the names and leaves the ids alone, so position i must still mean the same object in
  // both lists.
  void set_enum_array(const std::vector<std::string>& names) { mNames = names; }
  void set_value(long id);
  void set_valueId(unsigned int id) { set_value(static_cast<long>(id)); }
  // Selects by id without announcing it and returns the resulting index, for instance 2 for the
  // third id. Calling it with get_valueId() after set_enums brings the index in line with a new
  // list.
  long set_valueId_no_event(unsigned int id);
  void set_value(const std::string& name);
  unsigned int get_valueId() const { return mSelectedId; }
  unsigned int chosen_id() const override { return mSelectedId; }
  // Goes through set_valueId, so a choice made through the ObjectIdChoice interface is announced
  // like any other.
  void choose_id(unsigned int id) override { set_valueId(id); }
  const char* get_value_asString() const;
  bool isValue(const char* text) const;
  // Compares the whole text, just as isValue does; a mere part of the name does not match.
  bool isPartOf(const char* text) const { return isValue(text); }
  int get_enums() const { return static_cast<int>(mNames.size()); }
  std::vector<std::string> get_enum_list() const { return mNames; }
  const std::vector<unsigned int>& get_enum_ids() const { return mIds; }

 private:
  long indexOf(unsigned int id) const;

  // The id is what identifies the selection; the index in the base class depends on the current
  // order of mIds. It stays 0 until something is selected.
  unsigned int mSelectedId = 0;
  // Runs parallel to mNames: entry i of both describes the same object.
  std::vector<unsigned int> mIds;
  std::vector<std::string> mNames;
};

/// An enumeration over a plain list of result names, selected by index.
class PropertyResultsEnum : public Obj::PropertyInteger {
  KV_TYPESYSTEM_HEADER()

 public:
  PropertyResultsEnum() = default;
  PropertyResultsEnum(const PropertyResultsEnum& other);
  PropertyResultsEnum& operator=(const PropertyResultsEnum& other);
  ~PropertyResultsEnum() override = default;

  void save(Hdf5FileWriter&, const std::string&) override {}
  void resume(Hdf5FileReader&, const std::string&) override {}
  const char* get_editor_name() const override { return "FemGui::PropertyOperator::PropertyResultsEnumItem"; }
  Obj::Property* Copy() const override { return nullptr; }
  void Paste(const Obj::Property&) override {}

  void set_enums(const std::vector<std::string>& names) { mNames = names; }
  void set_enum_array(const std::vector<std::string>& names) { mNames = names; }
  void set_value(const std::string& name);
  // Declared again because the overload for names would otherwise hide the one of the base class.
  // The index is not checked against the list; get_value_asString returns null for one outside it.
  void set_value(long index) { Obj::PropertyInteger::set_value(index); }
  const char* get_value_asString() const;
  bool isValue(const char* text) const;
  bool isPartOf(const char* text) const { return isValue(text); }
  int get_enums() const { return static_cast<int>(mNames.size()); }
  std::vector<std::string> get_enum_list() const { return mNames; }
  int get_num_of_objects() const { return 0; }
  std::vector<std::string> get_objects_of_type_name() {
    mNames.clear();
    return mNames;
  }

 private:
  std::vector<std::string> mNames;
};

/// The finite-element mesh of its holder in the property list: no data, only change
/// announcements and an id list its holder may set.
class PropertyFemMesh : public Obj::PropertyAdvancedTopoData {
  KV_TYPESYSTEM_HEADER()

 public:
  PropertyFemMesh() = default;
  // The base part is built afresh, so the id list is all that a copy takes over.
  PropertyFemMesh(const PropertyFemMesh& other) : Obj::PropertyAdvancedTopoData(), mIds(other.mIds) {}
  PropertyFemMesh& operator=(const PropertyFemMesh& other) {
    mIds = other.mIds;
    return *this;
  }
  ~PropertyFemMesh() override = default;

  std::uint32_t get_memory_usage() const override { return 0; }
  void save(Hdf5FileWriter&, const std::string&) override {}
  void resume(Hdf5FileReader&, const std::string&) override {}
  // Yields a new property with an empty id list, and Paste ignores its source, so ids do not
  // travel this way as they do by assignment.
  Obj::Property* Copy() const override { return new PropertyFemMesh(); }
  void Paste(const Obj::Property&) override {}
  void transform_topology(const Viraz::Matrix4D&) override {}
  std::vector<double> get_bounding_box() const override;
  // Null tells callers that there is no geometry to draw or pick here; get_faces likewise leaves
  // its output lists untouched.
  const Data::AdvancedTopoData* get_advanced_topo_data() const override { return nullptr; }
  void get_faces(std::vector<Viraz::Vector3<double>>&, std::vector<Data::AdvancedTopoData::Facet>&, float,
                 std::uint16_t) const override {}

  /// Announces a change without altering anything.
  void set_value();
  // Replaces the whole id list and announces it, even when the new list equals the old one.
  void set_value2(const std::vector<unsigned int>& ids);
  const std::vector<unsigned int>& get_value() const { return mIds; }

 private:
  std::vector<unsigned int> mIds;
};

}  // namespace Fem
