/*
 * Keeps a null-terminated list of names with the index of the current one. The list is either
 * borrowed, and must then outlive the object, or a deep copy that the object frees. A new list
 * replaces the old one only after the current name is saved, so that it can be found again.
 * Readers of the current name check is_valid first, so an empty list or an outside index reads as
 * no value.
 */
#include "AppEnumeration.h"

#include <cstring>
#include <limits>

#include "ExceptionHandler.h"

namespace Obj {

AppEnumeration::AppEnumeration() = default;

AppEnumeration::AppEnumeration(const char* name) {
  // A null name gives a list of one empty name, not an empty list, so index 0 is valid.
  takeOwnedCopy({name ? std::string(name) : std::string()});
  value = 0;
}

AppEnumeration::AppEnumeration(const char** names, const char* current) : enums(names) {
  find_max_value();
  const int index = current ? indexOf(current) : -1;
  value = index < 0 ? 0 : index;
}

AppEnumeration::AppEnumeration(const AppEnumeration& other) { *this = other; }

AppEnumeration& AppEnumeration::operator=(const AppEnumeration& other) {
  if (this == &other) return *this;
  releaseOwned();
  if (other.owned) {
    takeOwnedCopy(other.get_enum_list());
  } else {
    enums = other.enums;
  }
  owned = other.owned;
  value = other.value;
  max_value = other.max_value;
  return *this;
}

AppEnumeration::~AppEnumeration() { releaseOwned(); }

void AppEnumeration::releaseOwned() {
  if (owned && enums) {
    for (int i = 0; enums[i]; ++i) delete[] enums[i];
    delete[] enums;
  }
  enums = nullptr;
  owned = false;
}

// Callers release the old list first, since this only overwrites the pointer, and they set value
// themselves. Two names take three pointers, the last one null, and give max_value 1.
void AppEnumeration::takeOwnedCopy(const std::vector<std::string>& names) {
  const char** list = new const char*[names.size() + 1];
  for (std::size_t i = 0; i < names.size(); ++i) {
    char* text = new char[names[i].size() + 1];
    std::memcpy(text, names[i].c_str(), names[i].size() + 1);
    list[i] = text;
  }
  list[names.size()] = nullptr;
  enums = list;
  owned = true;
  max_value = static_cast<int>(names.size()) - 1;
}

int AppEnumeration::indexOf(const char* name) const {
  if (!enums || !name) return -1;
  for (int i = 0; enums[i]; ++i) {
    if (std::strcmp(enums[i], name) == 0) return i;
  }
  return -1;
}

void AppEnumeration::destory_enum() {
  releaseOwned();
  max_value = -1;
}

void AppEnumeration::set_enums(const char** names) {
  // Copied before the release, which may free the text. From A, B at index 1 to X, Y, B the index
  // becomes 2; a name no longer listed gives 0.
  const std::string current = is_valid() ? enums[value] : std::string();
  // Without this flag an invalid state would look like a current name that is empty, and could
  // match an empty name in the new list.
  const bool hadValid = is_valid();
  releaseOwned();
  enums = names;
  find_max_value();
  const int index = hadValid ? indexOf(current.c_str()) : -1;
  value = index < 0 ? 0 : index;
}

void AppEnumeration::set_enums(const std::vector<std::string>& names) {
  const std::string current = is_valid() ? enums[value] : std::string();
  const bool hadValid = is_valid();
  releaseOwned();
  takeOwnedCopy(names);
  const int index = hadValid ? indexOf(current.c_str()) : -1;
  value = index < 0 ? 0 : index;
}

void AppEnumeration::set_value(const char* name) {
  const int index = indexOf(name);
  value = index < 0 ? 0 : index;
}

void AppEnumeration::set_value(long index, bool check) {
  if (check && (index < 0 || index > max_value)) throw Viraz::ExceptionWrongValue("Out of range");
  // An index that no int holds is out of range too: cut to an int it could land on a name.
  const bool fits = index >= std::numeric_limits<int>::min() && index <= std::numeric_limits<int>::max();
  // Unchecked, 7 is kept for a list of three names, and getInt then gives -1.
  value = fits ? static_cast<int>(index) : -1;
}

int AppEnumeration::getInt() const { return is_valid() ? value : -1; }

const char* AppEnumeration::get_character() const { return is_valid() ? enums[value] : nullptr; }

bool AppEnumeration::is_valid() const { return enums && value >= 0 && value <= max_value; }

bool AppEnumeration::isValue(const char* name) const {
  return is_valid() && name && std::strcmp(enums[value], name) == 0;
}

// False while the current index is invalid, even for a listed name.
bool AppEnumeration::contains(const char* name) const { return is_valid() && indexOf(name) >= 0; }

bool AppEnumeration::operator==(const AppEnumeration& other) const {
  // Texts are compared, not indexes; two invalid objects are unequal.
  return is_valid() && other.is_valid() && std::strcmp(get_character(), other.get_character()) == 0;
}

bool AppEnumeration::operator==(const char* name) const { return isValue(name); }

std::vector<std::string> AppEnumeration::get_enum_list() const {
  std::vector<std::string> list;
  for (int i = 0; enums && enums[i]; ++i) list.emplace_back(enums[i]);
  return list;
}

int AppEnumeration::find_max_value() {
  max_value = -1;
  for (int i = 0; enums && enums[i]; ++i) max_value = i;
  return max_value;
}

}  // namespace Obj
