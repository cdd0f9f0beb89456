/*
 * Implements the setters, copying and pasting of the general property types. Value setters and
 * Paste() follow one order: aboutToSetValue(), change the member, hasSetValue(); a new setter must
 * keep that pair around its change. Copy() fills the member of a fresh object directly, without
 * notification. Constraint records take a different path: setConstraints() replaces them without
 * notification and frees the old one only when it is marked deletable.
 */
#include "PropertyGeneral.h"

#include <limits>
#include <stdexcept>
#include <typeinfo>

namespace matApp {

// Each parent string has to agree with the C++ base in the header, since the compiler does not
// compare the two; PropertyPercent, for example, is listed under PropertyIntegerConstraint.
KV_MAT_TYPE_SOURCE(PropertyIntegerConstraint, "matApp::PropertyIntegerConstraint", "matApp::PropertyInteger")
KV_MAT_TYPE_SOURCE(PropertyPercent, "matApp::PropertyPercent", "matApp::PropertyIntegerConstraint")
KV_MAT_TYPE_SOURCE(PropertyIntegerList, "matApp::PropertyIntegerList", "matApp::PropertyLists")
KV_MAT_TYPE_SOURCE(PropertyIntegerSet, "matApp::PropertyIntegerSet", "matApp::Property")
KV_MAT_TYPE_SOURCE(PropertyFloatConstraint, "matApp::PropertyFloatConstraint", "matApp::PropertyFloat")
KV_MAT_TYPE_SOURCE(PropertyPrecision, "matApp::PropertyPrecision", "matApp::PropertyFloatConstraint")
KV_MAT_TYPE_SOURCE(PropertyFloatList, "matApp::PropertyFloatList", "matApp::PropertyLists")
KV_MAT_TYPE_SOURCE(PropertyFont, "matApp::PropertyFont", "matApp::PropertyString")
KV_MAT_TYPE_SOURCE(PropertyStringList, "matApp::PropertyStringList", "matApp::PropertyLists")
KV_MAT_TYPE_SOURCE(PropertyMap, "matApp::PropertyMap", "matApp::Property")
KV_MAT_TYPE_SOURCE(PropertyPath, "matApp::PropertyPath", "matApp::Property")
KV_MAT_TYPE_SOURCE(PropertyBoolList, "matApp::PropertyBoolList", "matApp::PropertyLists")
KV_MAT_TYPE_SOURCE(PropertyColor, "matApp::PropertyColor", "matApp::Property")
KV_MAT_TYPE_SOURCE(PropertyMaterial, "matApp::PropertyMaterial", "matApp::Property")
KV_MAT_TYPE_SOURCE(PropertyVector, "matApp::PropertyVector", "matApp::Property")
KV_MAT_TYPE_SOURCE(PropertyVectorList, "matApp::PropertyVectorList", "matApp::PropertyLists")
KV_MAT_TYPE_SOURCE(PropertyMatrix, "matApp::PropertyMatrix", "matApp::Property")
KV_MAT_TYPE_SOURCE(PropertyUUID, "matApp::PropertyUUID", "matApp::Property")

namespace {
template <typename T>
const T& checkedFrom(const Property& from) {
  // Casting to a reference rather than a pointer makes a wrong type throw std::bad_cast, so
  // callers have no null result to test for. The source may be the named class or one derived from
  // it.
  return dynamic_cast<const T&>(from);
}

// A deletable record is owned: a copy gets a record of its own.
template <typename C>
const C* ownCopy(const C* record) {
  // Only a deletable record is cloned, and the clone keeps candelete true, so each property frees
  // its own. A shared record such as PropertyPercent::percent, or a null pointer, is passed on
  // unchanged.
  if (record && record->candelete) return new C(*record);
  return record;
}
}  // namespace

// ---- constraints

PropertyIntegerConstraint::PropertyIntegerConstraint(const PropertyIntegerConstraint& other)
    : PropertyInteger(other), _ConstStruct(ownCopy(other._ConstStruct)) {}

PropertyIntegerConstraint& PropertyIntegerConstraint::operator=(const PropertyIntegerConstraint& other) {
  // Assigning a property to itself is skipped, so its record keeps its address.
  if (this != &other) {
    PropertyInteger::operator=(other);
    // The clone is made before setConstraints() frees the record held so far.
    setConstraints(ownCopy(other._ConstStruct));
  }
  return *this;
}

PropertyIntegerConstraint::~PropertyIntegerConstraint() {
  // A record with candelete false survives the property; a deletable one must come from new, since
  // it ends here in delete.
  if (_ConstStruct && _ConstStruct->candelete) delete _ConstStruct;
}

void PropertyIntegerConstraint::setConstraints(const Constraints* c) {
  // Handing in the record already held must not free it, or _ConstStruct would be left pointing at
  // deleted memory. Replacing a deletable record frees it, so a pointer taken earlier from
  // getConstraints() is no longer good.
  if (_ConstStruct && _ConstStruct != c && _ConstStruct->candelete) delete _ConstStruct;
  _ConstStruct = c;
}

// Bounds 0 to 100 in steps of 1. The last member, candelete, is false because this static object
// must never reach delete; that lets many properties point to it at once.
const PropertyIntegerConstraint::Constraints PropertyPercent::percent = {0, 100, 1, false};
// Sets the pointer directly: the base constructor left it null, so there is no old record to free.
PropertyPercent::PropertyPercent() { _ConstStruct = &percent; }

PropertyFloatConstraint::PropertyFloatConstraint(const PropertyFloatConstraint& other)
    : PropertyFloat(other), _ConstStruct(ownCopy(other._ConstStruct)) {}

PropertyFloatConstraint& PropertyFloatConstraint::operator=(const PropertyFloatConstraint& other) {
  if (this != &other) {
    PropertyFloat::operator=(other);
    // Same ownership steps as for integers: clone first, then free the old record.
    setConstraints(ownCopy(other._ConstStruct));
  }
  return *this;
}

PropertyFloatConstraint::~PropertyFloatConstraint() {
  if (_ConstStruct && _ConstStruct->candelete) delete _ConstStruct;
}

void PropertyFloatConstraint::setConstraints(const Constraints* c) {
  // The comparison with c keeps a repeated call with the same deletable record from destroying it.
  if (_ConstStruct && _ConstStruct != c && _ConstStruct->candelete) delete _ConstStruct;
  _ConstStruct = c;
}

// Bounds run from 0.0 to the largest finite double, with a step of 0.001. As a static object, the
// record is marked not deletable.
const PropertyFloatConstraint::Constraints PropertyPrecision::precision = {
    0.0, std::numeric_limits<double>::max(), 0.001, false};
PropertyPrecision::PropertyPrecision() { _ConstStruct = &precision; }

// ---- lists

void PropertyIntegerList::setValue(long value) {
  aboutToSetValue();
  // Brings the list to one element before writing, so {4, 5, 6} becomes {value} and an empty list
  // gains the slot that index 0 needs.
  _lValueList.resize(1);
  _lValueList[0] = value;
  hasSetValue();
}

void PropertyIntegerList::setValues(const std::vector<long>& values) {
  aboutToSetValue();
  _lValueList = values;
  hasSetValue();
}

Property* PropertyIntegerList::Copy() const {
  // Carries over the list alone; anything else the base class holds keeps its default in the new
  // object.
  auto* p = new PropertyIntegerList;
  p->_lValueList = _lValueList;
  return p;
}

void PropertyIntegerList::Paste(const Property& from) {
  aboutToSetValue();
  // The cast runs before the assignment, so a source of another type throws and leaves the list as
  // it was.
  _lValueList = checkedFrom<PropertyIntegerList>(from)._lValueList;
  hasSetValue();
}

void PropertyIntegerSet::setValue(long value) {
  aboutToSetValue();
  // Replaces the whole set rather than adding to it: {1, 2} followed by setValue(7) gives {7}.
  _lValueSet = {value};
  hasSetValue();
}

void PropertyIntegerSet::setValues(const std::set<long>& values) {
  aboutToSetValue();
  _lValueSet = values;
  hasSetValue();
}

Property* PropertyIntegerSet::Copy() const {
  auto* p = new PropertyIntegerSet;
  p->_lValueSet = _lValueSet;
  return p;
}

void PropertyIntegerSet::Paste(const Property& from) {
  aboutToSetValue();
  _lValueSet = checkedFrom<PropertyIntegerSet>(from)._lValueSet;
  hasSetValue();
}

void PropertyFloatList::setValue(double value) {
  aboutToSetValue();
  // Without the resize, writing element 0 of an empty vector would be out of bounds; with it, old
  // elements past the first are dropped.
  _lValueList.resize(1);
  _lValueList[0] = value;
  hasSetValue();
}

void PropertyFloatList::setValues(const std::vector<double>& values) {
  aboutToSetValue();
  _lValueList = values;
  hasSetValue();
}

Property* PropertyFloatList::Copy() const {
  auto* p = new PropertyFloatList;
  p->_lValueList = _lValueList;
  return p;
}

void PropertyFloatList::Paste(const Property& from) {
  aboutToSetValue();
  _lValueList = checkedFrom<PropertyFloatList>(from)._lValueList;
  hasSetValue();
}

void PropertyStringList::setValue(const std::string& value) {
  aboutToSetValue();
  _lValueList.resize(1);
  _lValueList[0] = value;
  hasSetValue();
}

void PropertyStringList::setValues(const std::vector<std::string>& values) {
  aboutToSetValue();
  _lValueList = values;
  hasSetValue();
}

void PropertyStringList::setValues(const std::list<std::string>& values) {
  aboutToSetValue();
  // Copies the linked list into the vector in the same order and drops the previous strings.
  _lValueList.assign(values.begin(), values.end());
  hasSetValue();
}

std::size_t PropertyStringList::getMemSize() const {
  std::size_t size = 0;
  // Adds up characters only, so "ab" and "cde" give 5; the vector's own storage is not counted.
  for (int i = 0; i < getSize(); ++i) size += _lValueList[std::size_t(i)].size();
  return size;
}

Property* PropertyStringList::Copy() const {
  auto* p = new PropertyStringList;
  p->_lValueList = _lValueList;
  return p;
}

void PropertyStringList::Paste(const Property& from) {
  aboutToSetValue();
  _lValueList = checkedFrom<PropertyStringList>(from)._lValueList;
  hasSetValue();
}

void PropertyMap::setValue(const std::string& key, const std::string& value) {
  aboutToSetValue();
  // Adds the key or overwrites its value and keeps the other entries, unlike setValue() on the
  // lists, which discards the rest.
  _lValueList[key] = value;
  hasSetValue();
}

void PropertyMap::setValues(const std::map<std::string, std::string>& values) {
  aboutToSetValue();
  _lValueList = values;
  hasSetValue();
}

const std::string& PropertyMap::operator[](const std::string& key) const {
  // The reference returned for a missing key must outlive the call, hence the static string.
  static const std::string empty;
  // Uses find() because operator[] of std::map would insert a missing key and cannot be called on
  // a const map.
  auto it = _lValueList.find(key);
  return it == _lValueList.end() ? empty : it->second;
}

std::size_t PropertyMap::getMemSize() const {
  std::size_t size = 0;
  // Counts the characters of keys and values: one entry "ab" with value "xyz" adds 5.
  for (const auto& [k, v] : _lValueList) size += k.size() + v.size();
  return size;
}

Property* PropertyMap::Copy() const {
  auto* p = new PropertyMap;
  p->_lValueList = _lValueList;
  return p;
}

void PropertyMap::Paste(const Property& from) {
  aboutToSetValue();
  _lValueList = checkedFrom<PropertyMap>(from)._lValueList;
  hasSetValue();
}

void PropertyPath::setValue(const boost::filesystem::path& path) {
  aboutToSetValue();
  _cValue = path;
  hasSetValue();
}

void PropertyPath::setValue(const char* text) {
  aboutToSetValue();
  _cValue = boost::filesystem::path(std::string(text));  // a null text throws here
  hasSetValue();
}

Property* PropertyPath::Copy() const {
  auto* p = new PropertyPath;
  p->_cValue = _cValue;
  return p;
}

void PropertyPath::Paste(const Property& from) {
  aboutToSetValue();
  _cValue = checkedFrom<PropertyPath>(from)._cValue;
  hasSetValue();
}

void PropertyBoolList::set1Value(int index, bool value) {
  // Tested before aboutToSetValue(), so a refused index announces no change. With 8 bits, indexes
  // 0 to 7 pass and 8 throws. The test for negatives also protects the later cast to size_t, which
  // would turn -1 into a huge index.
  if (index < 0 || index >= getSize())
    throw std::out_of_range("PropertyBoolList: bit " + std::to_string(index) + " of " +
                            std::to_string(getSize()));
  aboutToSetValue();
  _lValueList[std::size_t(index)] = value;
  hasSetValue();
}

void PropertyBoolList::setValues(const boost::dynamic_bitset<unsigned long>& values) {
  aboutToSetValue();
  _lValueList = values;
  hasSetValue();
}

void PropertyBoolList::setValue(bool value) {
  aboutToSetValue();
  // Leaves exactly one bit: old bits past the first are dropped, and bit 0 is then overwritten
  // whatever it held.
  _lValueList.resize(1);
  _lValueList[0] = value;
  hasSetValue();
}

Property* PropertyBoolList::Copy() const {
  auto* p = new PropertyBoolList;
  p->_lValueList = _lValueList;
  return p;
}

void PropertyBoolList::Paste(const Property& from) {
  aboutToSetValue();
  _lValueList = checkedFrom<PropertyBoolList>(from)._lValueList;
  hasSetValue();
}

// ---- colours, materials, vectors, matrices

void PropertyColor::setValue(const Color& color) {
  aboutToSetValue();
  _cCol = color;
  hasSetValue();
}

// Forwards a complete colour, so a change by components notifies once, not once per component.
void PropertyColor::setValue(float r, float g, float b, float a) { setValue(Color(r, g, b, a)); }

void PropertyColor::setValue(unsigned int packed) {
  // Unpacks into a local colour first, so _cCol changes only inside the notified assignment of
  // setValue(const Color&).
  Color c;
  c.setPackedValue(packed);
  setValue(c);
}

Property* PropertyColor::Copy() const {
  auto* p = new PropertyColor;
  p->_cCol = _cCol;
  return p;
}

void PropertyColor::Paste(const Property& from) {
  aboutToSetValue();
  _cCol = checkedFrom<PropertyColor>(from)._cCol;
  hasSetValue();
}

void PropertyMaterial::setValue(const Material& material) {
  aboutToSetValue();
  _cMat = material;
  hasSetValue();
}

// Each generated setter changes a single field of _cMat and keeps the others, with one
// notification pair per call. Changing three fields this way therefore announces three changes,
// while setValue() replaces the whole material under one.
#define KV_MATERIAL_FIELD_SETTER(method, field, type) \
  void PropertyMaterial::method(type v) {             \
    aboutToSetValue();                                \
    _cMat.field = v;                                  \
    hasSetValue();                                    \
  }
// The last argument decides how the value is passed: colours by const reference, the two floats by
// value.
KV_MATERIAL_FIELD_SETTER(setAmbientColor, ambientColor, const Color&)
KV_MATERIAL_FIELD_SETTER(setDiffuseColor, diffuseColor, const Color&)
KV_MATERIAL_FIELD_SETTER(setSpecularColor, specularColor, const Color&)
KV_MATERIAL_FIELD_SETTER(setEmissiveColor, emissiveColor, const Color&)
KV_MATERIAL_FIELD_SETTER(setShininess, shininess, float)
KV_MATERIAL_FIELD_SETTER(setTransparency, transparency, float)
#undef KV_MATERIAL_FIELD_SETTER

Property* PropertyMaterial::Copy() const {
  auto* p = new PropertyMaterial;
  p->_cMat = _cMat;
  return p;
}

void PropertyMaterial::Paste(const Property& from) {
  aboutToSetValue();
  _cMat = checkedFrom<PropertyMaterial>(from)._cMat;
  hasSetValue();
}

void PropertyVector::setValue(const matBase::Vector3d& v) {
  aboutToSetValue();
  _cVec = v;
  hasSetValue();
}

void PropertyVector::setValue(double x, double y, double z) { setValue(matBase::Vector3d(x, y, z)); }

Property* PropertyVector::Copy() const {
  auto* p = new PropertyVector;
  p->_cVec = _cVec;
  return p;
}

void PropertyVector::Paste(const Property& from) {
  aboutToSetValue();
  _cVec = checkedFrom<PropertyVector>(from)._cVec;
  hasSetValue();
}

void PropertyVectorList::setValue(const matBase::Vector3d& v) {
  aboutToSetValue();
  _lValueList.resize(1);
  _lValueList[0] = v;
  hasSetValue();
}

// Builds the vector and leaves the resizing and notification to the overload above.
void PropertyVectorList::setValue(double x, double y, double z) { setValue(matBase::Vector3d(x, y, z)); }

void PropertyVectorList::setValues(const std::vector<matBase::Vector3d>& values) {
  aboutToSetValue();
  _lValueList = values;
  hasSetValue();
}

Property* PropertyVectorList::Copy() const {
  auto* p = new PropertyVectorList;
  p->_lValueList = _lValueList;
  return p;
}

void PropertyVectorList::Paste(const Property& from) {
  aboutToSetValue();
  _lValueList = checkedFrom<PropertyVectorList>(from)._lValueList;
  hasSetValue();
}

void PropertyMatrix::setValue(const matBase::Matrix4D& m) {
  aboutToSetValue();
  _cMat = m;
  hasSetValue();
}

Property* PropertyMatrix::Copy() const {
  auto* p = new PropertyMatrix;
  p->_cMat = _cMat;
  return p;
}

void PropertyMatrix::Paste(const Property& from) {
  aboutToSetValue();
  // Another property type throws std::bad_cast here, even PropertyMaterial, whose member has the
  // same name.
  _cMat = checkedFrom<PropertyMatrix>(from)._cMat;
  hasSetValue();
}

}  // namespace matApp
