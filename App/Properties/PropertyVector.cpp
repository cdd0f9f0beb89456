/*
 * Implements properties for a vector, a vector with constraints, a list of vectors and three
 * flags. The `set_value` overloads lead to `setNotified`, which wraps the actual store, while the
 * `no_event` variants and assignment write directly. The single vector and the flags also persist
 * themselves as one attribute of an HDF5 group: the short `save` and `resume` supply the class's
 * default attribute name and forward to the overloads that take a name. Reading back is silent, so
 * a caller that needs listeners to know must tell them itself.
 */
#include "PropertyVector.h"

#include "ApplicationDPImporter.h"
#include "Hdf5Attribute.h"
#include "Hdf5FileWriter.h"
#include "Hdf5Group.h"
#include "PersistenceHelpers.h"

KV_TYPESYSTEM_SOURCE(Obj::PropertyVector, Obj::Property)
KV_TYPESYSTEM_SOURCE(Obj::PropertyVectorRange, Obj::Property)
KV_TYPESYSTEM_SOURCE(Obj::PropertyVectorList, Obj::PropertyLists)
KV_TYPESYSTEM_SOURCE(Obj::PropertyVectorBool, Obj::Property)

namespace Obj {

// --- PropertyVector --------------------------------------------------------------------

PropertyVector::PropertyVector() = default;

PropertyVector::PropertyVector(const PropertyVector& other) : Property(other), _value(other._value) {}

// Copies the three components silently and leaves the `Property` base of the target as it was,
// unlike the copy constructor, which also copy-constructs the base.
PropertyVector& PropertyVector::operator=(const PropertyVector& other) {
  _value = other._value;
  return *this;
}

PropertyVector::~PropertyVector() = default;

void PropertyVector::set_value(const Viraz::Vector3<double>& value) {
  setNotified([&] { _value = value; });
}

void PropertyVector::set_value(double x, double y, double z) {
  // All three components change inside one callback, so a listener gets one announcement for the
  // vector and not one per component.
  setNotified([&] { _value.Set(x, y, z); });
}

void PropertyVector::save(Hdf5FileWriter& writer, const std::string& path) {
  save(writer, path, attributeName);
}

void PropertyVector::save(Hdf5FileWriter& writer, const std::string& path,
                          const std::string& name) {
  // The group is opened for this one attribute, so several vectors can be saved on the same path
  // as long as their names differ. A repeated name would address the same attribute.
  Hdf5GroupResource group = persist::openGroup(writer, path);
  // The failure message carries the attribute name, for example "Unable to write PropertyVector.",
  // and is thrown as a std::string, so a handler for std::exception does not catch it.
  persist::writeAttributeOrThrow(*group, name, getStdVector(), "Unable to write " + name + ".");
}

void PropertyVector::resume(Hdf5FileReader& reader, const std::string& path) {
  resume(reader, path, attributeName);
}

void PropertyVector::resume(Hdf5FileReader& reader, const std::string& path,
                            const std::string& name) {
  // Reads into a local first, so a missing or unsuitable attribute cannot leave `_value` half
  // changed.
  Viraz::Vector3<double> value;
  if (ApplicationDPImporter::resumeAttribute(persist::groupAt(reader, path), name, value)) {
    _value = value;
  }
}

const char* PropertyVector::get_editor_name() const {
  return "Gui::PropertyOperator::PropertyVectorItem";
}

Property* PropertyVector::Copy() const {
  // Starts from a default-constructed property and takes the value alone, so nothing of this
  // object's `Property` base passes to the copy. The caller owns the result.
  auto* copy = new PropertyVector();
  copy->_value = _value;
  return copy;
}

void PropertyVector::Paste(const Property& from) {
  pasteFrom<PropertyVector>(from, [&](const PropertyVector& source) { _value = source._value; });
}

// --- PropertyVectorRange ---------------------------------------------------------------

PropertyVectorRange::PropertyVectorRange() = default;

PropertyVectorRange::~PropertyVectorRange() = default;

void PropertyVectorRange::set_value(const Viraz::Vector3<double>& value) {
  setNotified([&] { _value = value; });
}

void PropertyVectorRange::set_value(double x, double y, double z) {
  setNotified([&] { _value.Set(x, y, z); });
}

const char* PropertyVectorRange::get_editor_name() const {
  return "Gui::PropertyOperator::PropertyVectorRangeItem";
}

// The constraint pointer is not passed on: `get_ranges()` of the copy is null until `set_ranges()`
// is called on it.
Property* PropertyVectorRange::Copy() const {
  auto* copy = new PropertyVectorRange();
  copy->_value = _value;
  return copy;
}

// Replaces the vector but keeps the target's own constraint pointer.
void PropertyVectorRange::Paste(const Property& from) {
  pasteFrom<PropertyVectorRange>(from,
                                 [&](const PropertyVectorRange& source) { _value = source._value; });
}

// --- PropertyVectorList ----------------------------------------------------------------

PropertyVectorList::PropertyVectorList() = default;

PropertyVectorList::PropertyVectorList(const PropertyVectorList& other)
    : PropertyLists(other), values(other.values) {}

PropertyVectorList& PropertyVectorList::operator=(const PropertyVectorList& other) {
  values = other.values;
  return *this;
}

PropertyVectorList::~PropertyVectorList() = default;

void PropertyVectorList::set_value(const Viraz::Vector3<double>& value) {
  // Discards the earlier contents whatever their number: a list of five vectors has size 1
  // afterwards.
  setNotified([&] { values.assign(1, value); });
}

void PropertyVectorList::set_value(double x, double y, double z) {
  set_value(Viraz::Vector3<double>(x, y, z));
}

void PropertyVectorList::set_values(const std::vector<Viraz::Vector3<double>>& newValues) {
  // Copied before the announcement, because code run by it could alter the caller's vector, which
  // may even be this object's public `values`. The list then still receives what was passed in.
  const std::vector<Viraz::Vector3<double>> copy = newValues;
  setNotified([&] { values = copy; });
}

// Silent, unlike the setters above. Shrinking drops vectors from the end and growing appends new
// ones. `count` must not be negative, as it would convert to a huge unsigned size.
void PropertyVectorList::set_size(int count) { values.resize(count); }

std::uint32_t PropertyVectorList::get_memory_usage() const {
  // Three doubles of 8 bytes make 24 per vector, so ten vectors report 240. Spare capacity is not
  // counted.
  return static_cast<std::uint32_t>(24 * values.size());
}

// Goes through the copy constructor, so the `PropertyLists` base is copy-constructed along with
// the vectors.
Property* PropertyVectorList::Copy() const { return new PropertyVectorList(*this); }

void PropertyVectorList::Paste(const Property& from) {
  pasteFrom<PropertyVectorList>(from,
                                [&](const PropertyVectorList& source) { values = source.values; });
}

// --- PropertyVectorBool ----------------------------------------------------------------

PropertyVectorBool::PropertyVectorBool() = default;

PropertyVectorBool::PropertyVectorBool(const PropertyVectorBool& other)
    : Property(other), _value(other._value) {}

PropertyVectorBool& PropertyVectorBool::operator=(const PropertyVectorBool& other) {
  _value = other._value;
  return *this;
}

PropertyVectorBool::~PropertyVectorBool() = default;

void PropertyVectorBool::set_value(const Vector3b& value) {
  setNotified([&] { _value = value; });
}

void PropertyVectorBool::set_value(bool x, bool y, bool z) { set_value(Vector3b{x, y, z}); }

void PropertyVectorBool::set_value(const std::vector<bool>& value) {
  // A wrong length is dropped before anything is announced, which also keeps the three index reads
  // below within bounds.
  if (value.size() != 3) return;
  set_value(Vector3b{value[0], value[1], value[2]});
}

void PropertyVectorBool::set_value_no_event(bool x, bool y, bool z) { _value = Vector3b{x, y, z}; }

void PropertyVectorBool::set_value_no_event(const std::vector<char>& value) {
  if (value.size() != 3) return;
  // Compares with 1 and does not test for non-zero: the bytes 1, 0, 2 become true, false, false.
  _value = Vector3b{value[0] == 1, value[1] == 1, value[2] == 1};
}

// Yields bytes of exactly 0 or 1, the form that the silent byte setter above turns back into the
// same flags.
std::vector<char> PropertyVectorBool::getStdVector() const {
  return {static_cast<char>(_value.x ? 1 : 0), static_cast<char>(_value.y ? 1 : 0),
          static_cast<char>(_value.z ? 1 : 0)};
}

void PropertyVectorBool::save(Hdf5FileWriter& writer, const std::string& path) {
  save(writer, path, attributeName);
}

void PropertyVectorBool::save(Hdf5FileWriter& writer, const std::string& path,
                              const std::string& name) {
  // The file form uses integers, not the bytes of `getStdVector()`: true, false, true is stored as
  // 1, 0, 1.
  const std::vector<int> flags = {_value.x ? 1 : 0, _value.y ? 1 : 0, _value.z ? 1 : 0};
  Hdf5GroupResource group = persist::openGroup(writer, path);
  persist::writeAttributeOrThrow(*group, name, flags, "Unable to write " + name + ".");
}

void PropertyVectorBool::resume(Hdf5FileReader& reader, const std::string& path) {
  resume(reader, path, attributeName);
}

void PropertyVectorBool::resume(Hdf5FileReader& reader, const std::string& path,
                                const std::string& name) {
  // The property reader takes the stored integers and, from older writers, bytes.
  ApplicationDPImporter::resumeAttribute(persist::groupAt(reader, path), name, *this, false);
}

const char* PropertyVectorBool::get_editor_name() const {
  return "Gui::PropertyOperator::PropertyVectorBoolItem";
}

// The copy constructor carries the base along with the flags; the caller owns the new object.
Property* PropertyVectorBool::Copy() const { return new PropertyVectorBool(*this); }

void PropertyVectorBool::Paste(const Property& from) {
  pasteFrom<PropertyVectorBool>(from,
                                [&](const PropertyVectorBool& source) { _value = source._value; });
}

}  // namespace Obj
