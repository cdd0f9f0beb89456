#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace Viraz {

struct TypeData;

/// Identifier of a registered class: the index of its record in the process-wide type table.
/// Index 0 is the bad type, the id of no class at all.
class TypeInfo {
 public:
  TypeInfo() = default;
  TypeInfo(const TypeInfo&) = default;
  TypeInfo& operator=(const TypeInfo&) = default;
  virtual ~TypeInfo() = default;

  /// Creates the bad-type record; the first registry call of the process.
  static void init();
  /// Frees every record and empties the tables.
  static void destruct();

  static TypeInfo sick_type();
  static TypeInfo build_type(TypeInfo parent, const char* name, void* (*factory)());
  static TypeInfo get_type_from_name(const char* name);
  /// The text of the name before its first ':'; empty when it has none.
  static std::string get_module_name(const char* name);
  static void* build_instance_by_name(const char* name, bool recordModule = false);
  static int get_all_inherited_from(TypeInfo base, std::vector<TypeInfo>& list);
  static int get_number_of_types();

  const char* get_name() const;
  TypeInfo get_predecessor() const;
  bool is_inherited_from(TypeInfo t) const;
  void* build_instance() const;

  bool is_bad() const { return index == 0; }
  std::uint32_t get_index() const { return index; }

  bool operator==(const TypeInfo& o) const { return index == o.index; }
  bool operator!=(const TypeInfo& o) const { return index != o.index; }
  bool operator<(const TypeInfo& o) const { return index < o.index; }
  bool operator<=(const TypeInfo& o) const { return index <= o.index; }
  bool operator>(const TypeInfo& o) const { return index > o.index; }
  bool operator>=(const TypeInfo& o) const { return index >= o.index; }

  static std::vector<TypeData*> typedata;
  static std::map<std::string, unsigned int> typemap;
  static std::set<std::string> loadModuleSet;

 private:
  explicit TypeInfo(std::uint32_t i) : index(i) {}
  std::uint32_t index = 0;
};

/// One registration: name, parent, own id and factory.
struct TypeData {
  std::string name;
  TypeInfo parent;
  TypeInfo self;
  void* (*factory)() = nullptr;
};

}  // namespace Viraz
