/*
 * Keeps a null-terminated array of item texts with a current index, and hands out the current item
 * as text or number. Installing a list also sets _maxVal to its last index; getCStr and getInt
 * check the index against it through isValid, so an index outside the list reads as null or -1. An
 * ownership flag decides whether tearDown frees the array.
 */
#include "Enumeration.h"

#include <cstring>

namespace matApp {

namespace {
char* duplicate(const char* text) {
  std::size_t n = std::strlen(text);
  char* copy = new char[n + 1];
  std::memcpy(copy, text, n + 1);
  return copy;
}
}  // namespace

// Allocates count + 1 slots, the last for the null at which tearDown and findMaxVal stop. The
// caller owns the array and each text in it.
const char** Enumeration::copyList(const char* const* list, int count) {
  const char** array = new const char*[count + 1];
  for (int i = 0; i < count; ++i) array[i] = duplicate(list[i]);
  array[count] = nullptr;
  return array;
}

Enumeration::Enumeration() = default;

Enumeration::Enumeration(const char* value) {
  _EnumArray = copyList(&value, 1);
  _ownEnumArray = true;
  _index = 0;
  _maxVal = 0;
}

Enumeration::Enumeration(const char** list, const char* value) : _EnumArray(list) {
  findMaxVal();
  setValue(value);
}

// The member initialisers have already set a null, unowned list, so the tearDown inside the
// assignment has nothing to free.
Enumeration::Enumeration(const Enumeration& other) { *this = other; }

Enumeration& Enumeration::operator=(const Enumeration& other) {
  if (this == &other) return *this;
  // Copy the source's texts before releasing our own list: the source may share it.
  const char** array = other._EnumArray;
  // An owned list is copied text by text, while a borrowed one is shared by pointer.
  if (other._ownEnumArray && array) array = copyList(other._EnumArray, other._maxVal + 1);
  tearDown();
  _EnumArray = array;
  _ownEnumArray = other._ownEnumArray && array;
  _index = other._index;
  _maxVal = other._maxVal;
  return *this;
}

Enumeration::~Enumeration() { tearDown(); }

void Enumeration::tearDown() {
  if (_ownEnumArray && _EnumArray) {
    for (const char** p = _EnumArray; *p; ++p) delete[] * p;
    delete[] _EnumArray;
  }
  _EnumArray = nullptr;
  _ownEnumArray = false;
  _maxVal = -1;
}

void Enumeration::findMaxVal() {
  _maxVal = -1;
  if (!_EnumArray) return;
  for (const char** p = _EnumArray; *p; ++p) ++_maxVal;
}

void Enumeration::setEnums(const char** list) {
  // The current text is kept as a copy because getCStr points into the old list, which tearDown
  // may free.
  std::string remembered;
  bool preserve = isValid() && list;
  if (preserve) remembered = getCStr();
  if (list == _EnumArray && _ownEnumArray) {
    // Our own list given back: keep owning it (releasing it first would leave the borrowed
    // pointer dangling); the current item stays where it is.
    if (!preserve) _index = 0;
    return;
  }
  tearDown();
  _EnumArray = list;
  _ownEnumArray = false;
  _index = 0;
  findMaxVal();
  if (_maxVal < 0) return;
  if (preserve) {
    // The first equal text wins: with the items A, B, A and index 2, installing another list of
    // the same texts gives index 0. Without a match the index stays 0.
    for (int i = 0; i <= _maxVal; ++i) {
      if (remembered == _EnumArray[i]) {
        _index = i;
        break;
      }
    }
  }
}

void Enumeration::setEnums(const std::vector<std::string>& values) {
  std::string remembered;
  bool preserve = isValid();
  if (preserve) remembered = getCStr();
  const char** array = new const char*[values.size() + 1];
  for (std::size_t i = 0; i < values.size(); ++i) array[i] = duplicate(values[i].c_str());
  array[values.size()] = nullptr;
  tearDown();
  _EnumArray = array;
  _ownEnumArray = true;
  _index = 0;
  // An empty vector gives -1, so isValid is false although an array holding just the terminator is
  // owned.
  _maxVal = static_cast<int>(values.size()) - 1;
  if (preserve) {
    for (int i = 0; i <= _maxVal; ++i) {
      if (remembered == _EnumArray[i]) {
        _index = i;
        break;
      }
    }
  }
}

void Enumeration::setValue(const char* value) {
  _index = 0;
  if (!_EnumArray || !value) return;
  for (int i = 0; i <= _maxVal; ++i) {
    if (std::strcmp(_EnumArray[i], value) == 0) {
      _index = i;
      return;
    }
  }
}

void Enumeration::setValue(long value, bool checkRange) {
  // This throws a const char*, which a handler for std::exception does not catch. Without the
  // check an outside index is stored as it is.
  if (checkRange && (value < 0 || value > _maxVal)) throw "Out of Range!";
  _index = static_cast<int>(value);
}

bool Enumeration::isValue(const char* value) const {
  const char* current = getCStr();
  return current && value && std::strcmp(current, value) == 0;
}

bool Enumeration::contains(const char* value) const {
  if (!isValid() || !value) return false;
  for (int i = 0; i <= _maxVal; ++i)
    if (std::strcmp(_EnumArray[i], value) == 0) return true;
  return false;
}

const char* Enumeration::getCStr() const { return isValid() ? _EnumArray[_index] : nullptr; }

int Enumeration::getInt() const { return isValid() ? _index : -1; }

std::vector<std::string> Enumeration::getEnumVector() const {
  std::vector<std::string> list;
  if (!_EnumArray) return list;
  for (const char** p = _EnumArray; *p; ++p) list.emplace_back(*p);
  return list;
}

bool Enumeration::isValid() const { return _EnumArray && _index >= 0 && _index <= _maxVal; }

// Compares the current texts, not the indices or lists. Two objects without a valid item are
// unequal, and such an object is unequal even to itself.
bool Enumeration::operator==(const Enumeration& other) const {
  const char* a = getCStr();
  const char* b = other.getCStr();
  return a && b && std::strcmp(a, b) == 0;
}

bool Enumeration::operator==(const char* other) const { return isValue(other); }

}  // namespace matApp
