/*
 * Implements the selection logic of the two list properties and the announcements of the mesh
 * property. Both lists keep the selected index in the integer base class; PropertyAdvEnum3 also
 * keeps the object id and derives the index from it. Changes that must be noticed run between
 * before_set_value and done_value_set, while the no-event paths store silently.
 */
#include "FemPropertyTypes.h"

KV_TYPESYSTEM_SOURCE(Fem::PropertyAdvEnum3, Obj::PropertyInteger)
KV_TYPESYSTEM_SOURCE(Fem::PropertyResultsEnum, Obj::PropertyInteger)
KV_TYPESYSTEM_SOURCE(Fem::PropertyFemMesh, Obj::PropertyAdvancedTopoData)

namespace Fem {

// Takes over the selection but not the lists, so the text is null until set_enums fills them.
PropertyAdvEnum3::PropertyAdvEnum3(const PropertyAdvEnum3& other) : Obj::PropertyInteger() {
  set_value_no_event(other.get_value());
  mSelectedId = other.mSelectedId;
}

PropertyAdvEnum3& PropertyAdvEnum3::operator=(const PropertyAdvEnum3& other) {
  set_value_no_event(other.get_value());
  mSelectedId = other.mSelectedId;
  return *this;
}

void PropertyAdvEnum3::set_enums(const std::vector<unsigned int>& ids, const std::vector<std::string>& names) {
  mIds = ids;
  mNames = names;
  // Keeps both lists equally long: three ids with two names get an empty third name, and surplus
  // names are dropped. The stored index is not looked up again here.
  mNames.resize(ids.size());
}

long PropertyAdvEnum3::indexOf(unsigned int id) const {
  for (std::size_t i = 0; i < mIds.size(); ++i)
    if (mIds[i] == id) return static_cast<long>(i);
  // An unknown id gives 0, the same as the first entry; mSelectedId still tells the two apart.
  return 0;
}

// Takes an id, not an index: with ids 7, 12, 30, the value 12 stores id 12 and index 1. Both
// change before done_value_set, so whoever reacts to it finds them matching.
void PropertyAdvEnum3::set_value(long id) {
  before_set_value();
  mSelectedId = static_cast<unsigned int>(id);
  set_value_no_event(indexOf(mSelectedId));
  done_value_set();
}

long PropertyAdvEnum3::set_valueId_no_event(unsigned int id) {
  mSelectedId = id;
  set_value_no_event(indexOf(id));
  return get_value();
}

void PropertyAdvEnum3::set_value(const std::string& name) {
  // Both sizes are checked because set_enum_array can replace the names alone. The first match
  // wins, and an unknown name changes and announces nothing.
  for (std::size_t i = 0; i < mNames.size() && i < mIds.size(); ++i) {
    if (mNames[i] == name) {
      set_value(static_cast<long>(mIds[i]));
      return;
    }
  }
}

const char* PropertyAdvEnum3::get_value_asString() const {
  const long index = get_value();
  return index >= 0 && static_cast<std::size_t>(index) < mNames.size() ? mNames[index].c_str() : nullptr;
}

bool PropertyAdvEnum3::isValue(const char* text) const {
  const char* current = get_value_asString();
  return current && text && std::string(current) == text;
}

PropertyResultsEnum::PropertyResultsEnum(const PropertyResultsEnum& other) : Obj::PropertyInteger() {
  set_value_no_event(other.get_value());
}

PropertyResultsEnum& PropertyResultsEnum::operator=(const PropertyResultsEnum& other) {
  set_value_no_event(other.get_value());
  return *this;
}

void PropertyResultsEnum::set_value(const std::string& name) {
  for (std::size_t i = 0; i < mNames.size(); ++i) {
    if (mNames[i] == name) {
      Obj::PropertyInteger::set_value(static_cast<long>(i));
      return;
    }
  }
}

const char* PropertyResultsEnum::get_value_asString() const {
  const long index = get_value();
  return index >= 0 && static_cast<std::size_t>(index) < mNames.size() ? mNames[index].c_str() : nullptr;
}

bool PropertyResultsEnum::isValue(const char* text) const {
  const char* current = get_value_asString();
  return current && text && std::string(current) == text;
}

// Returns an inverted box, large positive values first and large negative ones last, so joining it
// to another box by minimum and maximum leaves that box as it was.
std::vector<double> PropertyFemMesh::get_bounding_box() const {
  const double big = static_cast<double>(1e30f);
  return {big, big, big, -big, -big, -big};
}

void PropertyFemMesh::set_value() {
  before_set_value();
  done_value_set();
}

void PropertyFemMesh::set_value2(const std::vector<unsigned int>& ids) {
  before_set_value();
  mIds = ids;
  done_value_set();
}

}  // namespace Fem
