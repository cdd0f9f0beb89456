#pragma once

#include <string>
#include <vector>

namespace Obj {

/// An enumeration whose members are named at run time: a null-terminated list of names,
/// borrowed or owned, and the index of the current one.
class AppEnumeration {
 public:
  AppEnumeration();
  explicit AppEnumeration(const char* name);
  AppEnumeration(const char** names, const char* current);
  AppEnumeration(const AppEnumeration& other);
  AppEnumeration& operator=(const AppEnumeration& other);
  ~AppEnumeration();

  void destory_enum();
  void set_enums(const char** names);
  void set_enums(const std::vector<std::string>& names);

  void set_value(const char* name);
  /// Viraz::ExceptionWrongValue "Out of range" for an index outside the list when `check`.
  void set_value(long index, bool check = true);
  int getInt() const;
  const char* get_character() const;
  bool is_valid() const;
  bool isValue(const char* name) const;
  bool contains(const char* name) const;
  bool operator==(const AppEnumeration& other) const;
  bool operator==(const char* name) const;
  const char** get_enums() const { return enums; }
  std::vector<std::string> get_enum_list() const;
  int find_max_value();

 private:
  void releaseOwned();
  void takeOwnedCopy(const std::vector<std::string>& names);
  int indexOf(const char* name) const;

  const char** enums = nullptr;
  bool owned = false;
  int value = 0;
  int max_value = -1;
};

}  // namespace Obj
