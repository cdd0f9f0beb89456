/*
 * Stores links to project objects as plain pointers: a single one, one with a list of names, a
 * list of them, and a list with a parallel list of names. Setters that take values make their
 * change inside setNotified, while assignment and set_size write the members directly. Copy goes
 * through the copy constructors, and Paste takes over the members of a source of the same class.
 * Only the pointers are copied or dropped along the way; the linked objects are neither cloned nor
 * deleted here.
 */
#include "PropertyCouple.h"

#include <algorithm>
#include <cstring>

#include "ProjectObject.h"

KV_TYPESYSTEM_SOURCE(Obj::PropertyCouple, Obj::Property)
KV_TYPESYSTEM_SOURCE(Obj::PropertyCoupleSub, Obj::Property)
KV_TYPESYSTEM_SOURCE(Obj::PropertyCoupleArray, Obj::PropertyLists)
KV_TYPESYSTEM_SOURCE(Obj::PropertyCoupleSubArray, Obj::PropertyLists)

namespace Obj {

namespace {

// Lets the typed getters return null both for an empty link and for an object whose type does not
// derive from the requested one, so callers need a single null check.
ProjectObject* ofType(ProjectObject* object, Viraz::TypeInfo type) {
  if (!object) return nullptr;
  return object->getTypeId().is_inherited_from(type) ? object : nullptr;
}

}  // namespace

// --- PropertyCouple --------------------------------------------------------------------

PropertyCouple::PropertyCouple() = default;

PropertyCouple::PropertyCouple(const PropertyCouple& other)
    : Property(other), _object(other._object) {}

PropertyCouple& PropertyCouple::operator=(const PropertyCouple& other) {
  _object = other._object;
  return *this;
}

PropertyCouple::~PropertyCouple() = default;

// Null is accepted here and clears the link, unlike in the list classes, whose single-object
// setters ignore it.
void PropertyCouple::set_value(ProjectObject* object) {
  setNotified([&] { _object = object; });
}

ProjectObject* PropertyCouple::get_value(Viraz::TypeInfo type) const {
  return ofType(_object, type);
}

const char* PropertyCouple::get_editor_name() const {
  return "Gui::PropertyOperator::PropertyCoupleItem";
}

// The copy links to the same object as this property; the caller owns the new property, not the
// object.
Property* PropertyCouple::Copy() const { return new PropertyCouple(*this); }

void PropertyCouple::Paste(const Property& from) {
  pasteFrom<PropertyCouple>(from, [&](const PropertyCouple& source) { _object = source._object; });
}

// --- PropertyCoupleSub -----------------------------------------------------------------

PropertyCoupleSub::PropertyCoupleSub() = default;

PropertyCoupleSub::PropertyCoupleSub(const PropertyCoupleSub& other)
    : Property(other), _object(other._object), _names(other._names) {}

PropertyCoupleSub& PropertyCoupleSub::operator=(const PropertyCoupleSub& other) {
  _object = other._object;
  _names = other._names;
  return *this;
}

PropertyCoupleSub::~PropertyCoupleSub() = default;

// Object and names change within one setNotified call, so the pair is replaced as a single change.
void PropertyCoupleSub::set_value(ProjectObject* object, const std::vector<std::string>& names) {
  setNotified([&] {
    _object = object;
    _names = names;
  });
}

ProjectObject* PropertyCoupleSub::get_value(Viraz::TypeInfo type) const {
  return ofType(_object, type);
}

// With the prefix "Face", the names "Face1" and "Edge2" give only "Face1". A name shorter than the
// prefix compares unequal and is left out; a null or empty prefix returns every name. Matching is
// case-sensitive and keeps the stored order.
std::vector<std::string> PropertyCoupleSub::get_sub_values_begin_with(const char* prefix) const {
  std::vector<std::string> found;
  const std::size_t length = prefix ? std::strlen(prefix) : 0;
  for (const std::string& name : _names) {
    if (length == 0 || name.compare(0, length, prefix) == 0) found.push_back(name);
  }
  return found;
}

Property* PropertyCoupleSub::Copy() const { return new PropertyCoupleSub(*this); }

void PropertyCoupleSub::Paste(const Property& from) {
  pasteFrom<PropertyCoupleSub>(from, [&](const PropertyCoupleSub& source) {
    _object = source._object;
    _names = source._names;
  });
}

// --- PropertyCoupleArray ---------------------------------------------------------------

PropertyCoupleArray::PropertyCoupleArray() = default;

PropertyCoupleArray::PropertyCoupleArray(const PropertyCoupleArray& other)
    : PropertyLists(other), objects(other.objects) {}

PropertyCoupleArray& PropertyCoupleArray::operator=(const PropertyCoupleArray& other) {
  objects = other.objects;
  return *this;
}

PropertyCoupleArray::~PropertyCoupleArray() = default;

// Replaces the whole list with this one entry. Null changes nothing and does not notify; to empty
// the list, pass an empty vector to set_values.
void PropertyCoupleArray::set_value(ProjectObject* object) {
  if (!object) return;
  setNotified([&] { objects.assign(1, object); });
}

// Duplicates are not checked, so the same object can stand in the list several times.
void PropertyCoupleArray::add_value(ProjectObject* object) {
  if (!object) return;
  setNotified([&] { objects.push_back(object); });
}

void PropertyCoupleArray::set_values(const std::vector<ProjectObject*>& values) {
  const std::vector<ProjectObject*> copy = values;  // values may be this list
  setNotified([&] { objects = copy; });
}

// Removes every occurrence and keeps the order of the rest: A, B, A without A leaves B.
// setNotified runs even if the object is not in the list.
void PropertyCoupleArray::delete_value(ProjectObject* object) {
  if (!object) return;
  setNotified([&] { objects.erase(std::remove(objects.begin(), objects.end(), object), objects.end()); });
}

// New places hold null pointers, so code that walks the list after growing it must expect them.
// Shrinking drops entries from the end.
void PropertyCoupleArray::set_size(int count) { objects.resize(count); }

// Counts 8 bytes for each pointer, so three links give 24; the linked objects are not included.
std::uint32_t PropertyCoupleArray::get_memory_usage() const {
  return static_cast<std::uint32_t>(8 * objects.size());
}

Property* PropertyCoupleArray::Copy() const { return new PropertyCoupleArray(*this); }

void PropertyCoupleArray::Paste(const Property& from) {
  pasteFrom<PropertyCoupleArray>(from,
                                 [&](const PropertyCoupleArray& source) { objects = source.objects; });
}

// --- PropertyCoupleSubArray ------------------------------------------------------------

PropertyCoupleSubArray::PropertyCoupleSubArray() = default;

PropertyCoupleSubArray::PropertyCoupleSubArray(const PropertyCoupleSubArray& other)
    : PropertyLists(other), objects(other.objects), names(other.names) {}

PropertyCoupleSubArray& PropertyCoupleSubArray::operator=(const PropertyCoupleSubArray& other) {
  objects = other.objects;
  names = other.names;
  return *this;
}

PropertyCoupleSubArray::~PropertyCoupleSubArray() = default;

// Both lists end up with exactly one entry; a null name is stored as an empty string so that they
// stay the same length.
void PropertyCoupleSubArray::set_value(ProjectObject* object, const char* name) {
  if (!object) return;
  setNotified([&] {
    objects.assign(1, object);
    names.assign(1, name ? std::string(name) : std::string());
  });
}

// Lengths are stored as given and not compared, so the caller must pass one name per object to
// keep the lists parallel.
void PropertyCoupleSubArray::set_values(const std::vector<ProjectObject*>& newObjects,
                                        const std::vector<std::string>& newNames) {
  // Copied before setNotified starts, because the arguments may refer to this property's own
  // lists.
  const std::vector<ProjectObject*> objectCopy = newObjects;
  const std::vector<std::string> nameCopy = newNames;
  setNotified([&] {
    objects = objectCopy;
    names = nameCopy;
  });
}

void PropertyCoupleSubArray::set_values(const std::vector<ProjectObject*>& newObjects,
                                        const std::vector<const char*>& newNames) {
  std::vector<std::string> texts;
  texts.reserve(newNames.size());
  // A null entry becomes an empty string instead of being skipped, which keeps each later name at
  // the index of its object.
  for (const char* name : newNames) texts.emplace_back(name ? name : "");
  set_values(newObjects, texts);
}

// Resizes both lists together so that they stay parallel; added places hold a null pointer and an
// empty name.
void PropertyCoupleSubArray::set_size(int count) {
  objects.resize(count);
  names.resize(count);
}

// Two links named "Face1" and "Edge12" give 2 * 8 + 5 + 6 = 27.
std::uint32_t PropertyCoupleSubArray::get_memory_usage() const {
  std::size_t total = 8 * objects.size();
  for (const std::string& name : names) total += name.size();
  return static_cast<std::uint32_t>(total);
}

Property* PropertyCoupleSubArray::Copy() const { return new PropertyCoupleSubArray(*this); }

// Takes both lists from the same source, so each name stays at the index of its object.
void PropertyCoupleSubArray::Paste(const Property& from) {
  pasteFrom<PropertyCoupleSubArray>(from, [&](const PropertyCoupleSubArray& source) {
    objects = source.objects;
    names = source.names;
  });
}

}  // namespace Obj
