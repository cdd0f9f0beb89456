/*
 * Implements the value properties of a material, which each store one kind of value and hand it
 * out as a boost::any. A notified setter calls aboutToSetValue, writes the field and then calls
 * hasSetValue, so the first call still finds the old value and the second finds the new one; keep
 * that order in a new setter. Where setPathValue stores a value, it checks the path, converts the
 * value and goes through setValue. Copy returns a new object that the caller owns, and Paste
 * accepts a property of the same class. Small helpers at the top hold the conversion rules and
 * refuse other types with std::bad_cast.
 */
#include "PropertyStandard.h"

#include <boost/math/special_functions/round.hpp>
#include <stdexcept>
#include <typeinfo>

#include "PropertyContainer.h"

namespace matApp {

// Each class with KV_MAT_TYPE_HEADER() in its body has its line here, giving its name as text. A
// property class added to the header wants its line in this list as well.
KV_MAT_TYPE_SOURCE(PropertyFloat, "matApp::PropertyFloat", "matApp::Property")
KV_MAT_TYPE_SOURCE(PropertySeparatorVariant, "matApp::PropertySeparatorVariant", "matApp::Property")
KV_MAT_TYPE_SOURCE(PropertyUnitEnum, "matApp::PropertyUnitEnum", "matApp::PropertyInteger")
KV_MAT_TYPE_SOURCE(PropertyCheckbox, "matApp::PropertyCheckbox", "matApp::Property")
KV_MAT_TYPE_SOURCE(PropertySubSeparator, "matApp::PropertySubSeparator", "matApp::Property")
KV_MAT_TYPE_SOURCE(PropertyInteger, "matApp::PropertyInteger", "matApp::Property")
KV_MAT_TYPE_SOURCE(PropertyEnumeration, "matApp::PropertyEnumeration", "matApp::PropertyInteger")
KV_MAT_TYPE_SOURCE(PropertyBool, "matApp::PropertyBool", "matApp::Property")
KV_MAT_TYPE_SOURCE(PropertyString, "matApp::PropertyString", "matApp::Property")

namespace {

// The index that a path value selects in an enumeration: numbers as they are (doubles toward
// zero), texts by item; anything else is refused with std::bad_cast.
long indexFromAny(const Enumeration& e, const boost::any& value) {
  // Texts are looked up in this copy, so the enumeration passed in keeps its selection; the caller
  // applies the returned index through setValue and its notification.
  Enumeration probe(e);
  // typeid compares exact types, so nothing is widened on the way: an int 3 is taken, while a long
  // or float 3 reaches the throw at the end. A double loses its fraction: 2.9 selects 2, and -0.5
  // selects 0.
  if (value.type() == typeid(int)) return boost::any_cast<int>(value);
  if (value.type() == typeid(double)) return static_cast<long>(boost::any_cast<double>(value));
  if (value.type() == typeid(short)) return boost::any_cast<short>(value);
  if (value.type() == typeid(std::string)) {
    probe.setValue(boost::any_cast<std::string>(value).c_str());
    return probe.rawIndex();
  }
  if (value.type() == typeid(char*)) {
    probe.setValue(boost::any_cast<char*>(value));
    return probe.rawIndex();
  }
  if (value.type() == typeid(const char*)) {
    probe.setValue(boost::any_cast<const char*>(value));
    return probe.rawIndex();
  }
  throw std::bad_cast();
}

// A yes/no from a path value: bool, int not 0, double rounded half away from zero and not 0.
bool boolFromAny(const boost::any& value) {
  if (value.type() == typeid(bool)) return boost::any_cast<bool>(value);
  if (value.type() == typeid(int)) return boost::any_cast<int>(value) != 0;
  // 0.4 rounds to 0 and means false; 0.5 rounds to 1 and -0.5 to -1, and both mean true. Under
  // Boost's default policy a NaN or an infinity makes round throw instead of giving an answer.
  if (value.type() == typeid(double)) return boost::math::round(boost::any_cast<double>(value)) != 0.0;
  throw std::bad_cast();
}

// The one class check of the Paste methods. The cast is made to a reference, which cannot be null
// on a mismatch and so throws; an object of a class derived from T passes.
template <typename T>
const T& checkedFrom(const Property& from) {
  return dynamic_cast<const T&>(from);  // throws std::bad_cast for another class
}

}  // namespace

// ---- PropertyFloat

PropertyFloat::PropertyFloat(const PropertyFloat& other) : Property() {
  // The base is built fresh and not copied from other, so only the number and the cell type come
  // over.
  _dValue = other._dValue;
  copyCellType(other);
}

PropertyFloat& PropertyFloat::operator=(const PropertyFloat& other) {
  if (this != &other) {
    // Written directly, without aboutToSetValue and hasSetValue: an assignment does not announce
    // itself as setValue does.
    _dValue = other._dValue;
    copyCellType(other);
  }
  return *this;
}

void PropertyFloat::setValue(double value) {
  aboutToSetValue();
  _dValue = value;
  hasSetValue();
}

void PropertyFloat::setPathValue(const ObjectIdentifier& path, const boost::any& value) {
  verifyPath(path);
  // Only a double is accepted here: an int 3 is refused although it could be converted. The test
  // comes before setValue, so a refused value causes no notification.
  if (value.type() != typeid(double)) throw std::bad_cast();
  setValue(boost::any_cast<double>(value));
}

boost::any PropertyFloat::getPathValue(const ObjectIdentifier&) const { return _dValue; }

Property* PropertyFloat::Copy() const {
  auto* p = new PropertyFloat;
  p->_dValue = _dValue;
  return p;
}

void PropertyFloat::Paste(const Property& from) {
  aboutToSetValue();
  // Only the number is taken; the cell type of this property stays as it is.
  _dValue = checkedFrom<PropertyFloat>(from)._dValue;
  hasSetValue();
}

// ---- PropertySeparatorVariant

PropertySeparatorVariant::PropertySeparatorVariant(const PropertySeparatorVariant& other)
    : Property() {
  _dValue = other._dValue;
  _lValue = other._lValue;
  copyCellType(other);
}

PropertySeparatorVariant& PropertySeparatorVariant::operator=(const PropertySeparatorVariant& other) {
  if (this != &other) {
    _dValue = other._dValue;
    _lValue = other._lValue;
    copyCellType(other);
  }
  return *this;
}

void PropertySeparatorVariant::setValue(double value) {
  aboutToSetValue();
  _dValue = value;
  hasSetValue();
}

// Goes to a field of its own and leaves the double untouched. The argument type alone decides
// which of the two numbers is set.
void PropertySeparatorVariant::setValue(long value) {
  aboutToSetValue();
  _lValue = value;
  hasSetValue();
}

void PropertySeparatorVariant::setValue(const Eigen::MatrixXd& table) {
  aboutToSetValue();
  _table = table;
  hasSetValue();
}

// Replaces the tables but not the keys. When the keys change as well, setTableValues is the call
// to use.
void PropertySeparatorVariant::setValue(const std::vector<Eigen::MatrixXd>& tables) {
  aboutToSetValue();
  _tables = tables;
  hasSetValue();
}

// Keys and tables change between one pair of notifications, so hasSetValue is not called while new
// keys stand beside old tables. The two lengths are not compared here; the caller must pass lists
// that belong together.
void PropertySeparatorVariant::setTableValues(const std::vector<double>& keys,
                                              const std::vector<Eigen::MatrixXd>& tables) {
  aboutToSetValue();
  _tableKeys = keys;
  _tables = tables;
  hasSetValue();
}

void PropertySeparatorVariant::setPathValue(const ObjectIdentifier& path, const boost::any& value) {
  verifyPath(path);
  // The type of the value picks the field: a 64-bit integer goes to the integer, a double to the
  // number. An int holding 3 is neither and is refused.
  if (value.type() == typeid(std::int64_t)) {
    setValue(static_cast<long>(boost::any_cast<std::int64_t>(value)));
  } else if (value.type() == typeid(double)) {
    setValue(boost::any_cast<double>(value));
  } else {
    throw std::bad_cast();
  }
}

boost::any PropertySeparatorVariant::getPathValue(const ObjectIdentifier&) const { return _lValue; }

Property* PropertySeparatorVariant::Copy() const {
  auto* p = new PropertySeparatorVariant;
  p->_dValue = _dValue;
  p->_lValue = _lValue;
  p->_table = _table;
  p->_tableKeys = _tableKeys;
  p->_tables = _tables;
  // The cell type says which of the copied values counts, so the copy needs it along with them.
  p->copyCellType(*this);
  return p;
}

void PropertySeparatorVariant::Paste(const Property& from) {
  aboutToSetValue();
  const auto& other = checkedFrom<PropertySeparatorVariant>(from);
  // Pasting a property into itself has nothing to copy, but still notifies like any other paste.
  // The cell type is not part of a paste.
  if (&other != this) {
    _dValue = other._dValue;
    _lValue = other._lValue;
    _table = other._table;
    _tableKeys = other._tableKeys;
    _tables = other._tables;
  }
  hasSetValue();
}

// ---- PropertyUnitEnum

PropertyUnitEnum::PropertyUnitEnum(const PropertyUnitEnum& other) : Property() {
  // Only the index and the recorded pair of positions are taken over, not the list of texts;
  // setEnums supplies that.
  _enum.setRawIndex(static_cast<int>(other.getValue()));
  setIndexFromTo(other.getIndexFrom(), other.getIndexTo());
}

PropertyUnitEnum& PropertyUnitEnum::operator=(const PropertyUnitEnum& other) {
  if (this != &other) {
    _enum.setRawIndex(static_cast<int>(other.getValue()));
    setIndexFromTo(other.getIndexFrom(), other.getIndexTo());
  }
  return *this;
}

// The raw index is saved before the new list goes in and put back afterwards, so the selection is
// kept by position and not by text: index 2 stays 2 even if another text stands there now.
void PropertyUnitEnum::setEnums(const char** list) {
  int index = _enum.rawIndex();
  _enum.setEnums(list);
  _enum.setRawIndex(index);
}

// Common path of the index setters. Both positions are read from the enumeration itself, before
// and after the change, so the pair tells what it really holds. The pair is stored before
// hasSetValue, because whoever reacts to that call needs it to convert the value: going from index
// 0 to 2 records 0 and 2, and setting 2 again records 2 and 2.
template <typename F>
void PropertyUnitEnum::changeIndex(bool notify, F change) {
  if (notify) aboutToSetValue();
  int from = _enum.getInt();
  change();
  int to = _enum.getInt();
  setIndexFromTo(from, to);
  if (notify) hasSetValue();
}

void PropertyUnitEnum::setValue(long index) {
  changeIndex(true, [&] { _enum.setValue(index); });
}

void PropertyUnitEnum::setValue(const char* text) {
  changeIndex(true, [&] { _enum.setValue(text); });
}

// Silent for listeners, yet the pair of positions is still recorded.
void PropertyUnitEnum::setValueNoEvent(long index) {
  changeIndex(false, [&] { _enum.setValue(index); });
}

void PropertyUnitEnum::setValue(const Enumeration& e) {
  aboutToSetValue();
  _enum = e;
  hasSetValue();
}

const char* PropertyUnitEnum::getValueAsString() const {
  // Tested first so that getCStr is asked only for a valid selection.
  if (!_enum.isValid()) throw std::runtime_error("Cannot get value from invalid enumeration");
  return _enum.getCStr();
}

void PropertyUnitEnum::setPathValue(const ObjectIdentifier& path, const boost::any& value) {
  verifyPath(path);
  // The index is worked out before setValue starts, so a value of a refused type throws before any
  // notification.
  long index = indexFromAny(_enum, value);
  setValue(index);
}

// The result holds the whole Enumeration and not its index, so a reader has to cast it to
// Enumeration.
boost::any PropertyUnitEnum::getPathValue(const ObjectIdentifier&) const { return _enum; }

// Built from the enumeration, so list and selection are both carried over; the recorded pair of
// positions starts anew.
Property* PropertyUnitEnum::Copy() const { return new PropertyUnitEnum(_enum); }

void PropertyUnitEnum::Paste(const Property& from) {
  aboutToSetValue();
  _enum = checkedFrom<PropertyUnitEnum>(from)._enum;
  hasSetValue();
}

// ---- PropertyCheckbox

PropertyCheckbox::PropertyCheckbox(const PropertyCheckbox& other) : Property() {
  _bValue = other._bValue;
}

PropertyCheckbox& PropertyCheckbox::operator=(const PropertyCheckbox& other) {
  // Needs no test for self-assignment, since copying a bool onto itself changes nothing.
  _bValue = other._bValue;
  return *this;
}

void PropertyCheckbox::setValue(bool value) {
  aboutToSetValue();
  _bValue = value;
  hasSetValue();
}

void PropertyCheckbox::setPathValue(const ObjectIdentifier& path, const boost::any& value) {
  verifyPath(path);
  // The argument is converted before setValue is entered, so a refused type changes and announces
  // nothing.
  setValue(boolFromAny(value));
}

boost::any PropertyCheckbox::getPathValue(const ObjectIdentifier&) const { return _bValue; }

Property* PropertyCheckbox::Copy() const {
  auto* p = new PropertyCheckbox;
  p->_bValue = _bValue;
  return p;
}

void PropertyCheckbox::Paste(const Property& from) {
  aboutToSetValue();
  _bValue = checkedFrom<PropertyCheckbox>(from)._bValue;
  hasSetValue();
}

// ---- PropertySubSeparator

PropertySubSeparator::PropertySubSeparator(const PropertySubSeparator& other) : Property() {
  _sLabel = other._sLabel;
  _iSubIndex = other._iSubIndex;
  copyCellType(other);
}

PropertySubSeparator& PropertySubSeparator::operator=(const PropertySubSeparator& other) {
  if (this != &other) {
    _sLabel = other._sLabel;
    _iSubIndex = other._iSubIndex;
    copyCellType(other);
    // An assignment also takes the status bits, which the copy constructor leaves as the base sets
    // them up.
    StatusBits = other.StatusBits;
  }
  return *this;
}

void PropertySubSeparator::setValue(const char* text) {
  // A null text is ignored before the first notification: the label stays and nobody is told of a
  // change. Assigning null to a std::string would be undefined behaviour.
  if (!text) return;
  aboutToSetValue();
  _sLabel = text;
  hasSetValue();
}

void PropertySubSeparator::setValue(const std::string& text) {
  aboutToSetValue();
  _sLabel = text;
  hasSetValue();
}

// Sets the sub index only and keeps the label, although it shares its name with the text setters.
void PropertySubSeparator::setValue(int subIndex) {
  aboutToSetValue();
  _iSubIndex = subIndex;
  hasSetValue();
}

// A heading takes no value through a path. The path is still checked, then the value is dropped
// without a notification.
void PropertySubSeparator::setPathValue(const ObjectIdentifier& path, const boost::any&) {
  verifyPath(path);
}

boost::any PropertySubSeparator::getPathValue(const ObjectIdentifier&) const { return _sLabel; }

Property* PropertySubSeparator::Copy() const {
  auto* p = new PropertySubSeparator;
  p->_sLabel = _sLabel;
  return p;
}

void PropertySubSeparator::Paste(const Property& from) {
  aboutToSetValue();
  _sLabel = checkedFrom<PropertySubSeparator>(from)._sLabel;
  hasSetValue();
}

// ---- PropertyInteger

PropertyInteger::PropertyInteger(const PropertyInteger& other) : Property() {
  _lValue = other._lValue;
  copyCellType(other);
}

PropertyInteger& PropertyInteger::operator=(const PropertyInteger& other) {
  if (this != &other) {
    _lValue = other._lValue;
    copyCellType(other);
  }
  return *this;
}

void PropertyInteger::setValue(long value) {
  aboutToSetValue();
  _lValue = value;
  hasSetValue();
}

void PropertyInteger::setPathValue(const ObjectIdentifier& path, const boost::any&) {
  verifyPath(path);
}

boost::any PropertyInteger::getPathValue(const ObjectIdentifier&) const { return _lValue; }

Property* PropertyInteger::Copy() const {
  auto* p = new PropertyInteger;
  p->_lValue = _lValue;
  return p;
}

void PropertyInteger::Paste(const Property& from) {
  aboutToSetValue();
  _lValue = checkedFrom<PropertyInteger>(from)._lValue;
  hasSetValue();
}

// ---- PropertyEnumeration

PropertyEnumeration& PropertyEnumeration::operator=(const PropertyEnumeration& other) {
  // The editor name is not assigned; each object keeps its own.
  if (this != &other) _enum = other._enum;
  return *this;
}

// Keeps the selection by position across the new list, as PropertyUnitEnum::setEnums does.
void PropertyEnumeration::setEnums(const char** list) {
  int index = _enum.rawIndex();
  _enum.setEnums(list);
  _enum.setRawIndex(index);
}

// Unlike the unit selector, this records no positions before and after, as an option has no value
// to convert.
void PropertyEnumeration::setValue(long index) {
  aboutToSetValue();
  _enum.setValue(index);
  hasSetValue();
}

void PropertyEnumeration::setValue(const char* text) {
  aboutToSetValue();
  _enum.setValue(text);
  hasSetValue();
}

void PropertyEnumeration::setValue(const Enumeration& e) {
  aboutToSetValue();
  _enum = e;
  hasSetValue();
}

const char* PropertyEnumeration::getValueAsString() const {
  // What is thrown is a plain const char*, so a handler has to name that type; one for
  // std::exception does not catch it.
  if (!_enum.isValid()) throw "Cannot get value from invalid enumeration";
  return _enum.getCStr();
}

void PropertyEnumeration::setPathValue(const ObjectIdentifier& path, const boost::any& value) {
  verifyPath(path);
  // Converted first, so that a refused type throws while the old choice is still in place and
  // unannounced.
  long index = indexFromAny(_enum, value);
  setValue(index);
}

boost::any PropertyEnumeration::getPathValue(const ObjectIdentifier&) const { return _enum; }

// The copy constructor is deleted, so the copy is made from the enumeration with its list and
// selection.
Property* PropertyEnumeration::Copy() const { return new PropertyEnumeration(_enum); }

void PropertyEnumeration::Paste(const Property& from) {
  aboutToSetValue();
  const auto& other = checkedFrom<PropertyEnumeration>(from);
  if (&other != this) _enum = other._enum;
  hasSetValue();
}

// ---- PropertyBool

PropertyBool::PropertyBool(const PropertyBool& other) : Property() {
  _bValue = other._bValue;
  copyCellType(other);
}

PropertyBool& PropertyBool::operator=(const PropertyBool& other) {
  if (this != &other) {
    _bValue = other._bValue;
    copyCellType(other);
  }
  return *this;
}

void PropertyBool::setValue(bool value) {
  aboutToSetValue();
  _bValue = value;
  hasSetValue();
}

void PropertyBool::setPathValue(const ObjectIdentifier& path, const boost::any& value) {
  verifyPath(path);
  // Follows the same yes/no rules as PropertyCheckbox: an int -1 gives true, a double 0.4 gives
  // false, and a text is refused.
  setValue(boolFromAny(value));
}

boost::any PropertyBool::getPathValue(const ObjectIdentifier&) const { return _bValue; }

Property* PropertyBool::Copy() const {
  auto* p = new PropertyBool;
  p->_bValue = _bValue;
  return p;
}

void PropertyBool::Paste(const Property& from) {
  aboutToSetValue();
  _bValue = checkedFrom<PropertyBool>(from)._bValue;
  hasSetValue();
}

// ---- PropertyString

void PropertyString::setValue(const char* text) {
  // Null leaves the text as it was, without a notification. To clear the text, pass an empty
  // string, which is stored and announced.
  if (!text) return;
  aboutToSetValue();
  _sValue = text;
  hasSetValue();
}

void PropertyString::setValue(const std::string& text) {
  aboutToSetValue();
  _sValue = text;
  hasSetValue();
}

void PropertyString::setPathValue(const ObjectIdentifier& path, const boost::any&) {
  verifyPath(path);
}

// The result holds a std::string copy, which later changes to the property do not affect.
boost::any PropertyString::getPathValue(const ObjectIdentifier&) const { return _sValue; }

Property* PropertyString::Copy() const {
  auto* p = new PropertyString;
  p->_sValue = _sValue;
  return p;
}

void PropertyString::Paste(const Property& from) {
  aboutToSetValue();
  _sValue = checkedFrom<PropertyString>(from)._sValue;
  hasSetValue();
}

}  // namespace matApp
