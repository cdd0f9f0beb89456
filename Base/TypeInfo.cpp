/*
 * Keeps a process-wide table in which a type is the index of its record, and a map from names to
 * those indices. init() must run first so that index 0 becomes the bad type; build_type() then
 * appends records, and ancestry queries climb the parent indices until they reach 0. Nothing here
 * takes a lock.
 */
#include "TypeInfo.h"

namespace Viraz {

std::vector<TypeData*> TypeInfo::typedata;
std::map<std::string, unsigned int> TypeInfo::typemap;
std::set<std::string> TypeInfo::loadModuleSet;

void TypeInfo::init() {
  auto* bad = new TypeData{"BadType", TypeInfo(), TypeInfo(), nullptr};
  typedata.push_back(bad);
  typemap["BadType"] = 0;
}

void TypeInfo::destruct() {
  for (TypeData* d : typedata) delete d;
  typedata.clear();
  typemap.clear();
  loadModuleSet.clear();
}

TypeInfo TypeInfo::sick_type() { return TypeInfo(); }

// Registering a name twice appends a second record: the map then finds the newer one, while ids of
// the older still work.
TypeInfo TypeInfo::build_type(TypeInfo parent, const char* name, void* (*factory)()) {
  // The name is copied before anything is changed: a null name throws and registers nothing.
  std::string text(name);
  auto idx = static_cast<std::uint32_t>(typedata.size());
  typedata.push_back(new TypeData{text, parent, TypeInfo(idx), factory});
  typemap[text] = idx;
  return TypeInfo(idx);
}

TypeInfo TypeInfo::get_type_from_name(const char* name) {
  auto it = typemap.find(std::string(name));
  if (it == typemap.end()) return TypeInfo();
  return typedata[it->second]->self;
}

std::string TypeInfo::get_module_name(const char* name) {
  std::string text(name);
  auto pos = text.find(':');
  if (pos == std::string::npos) return std::string();
  return text.substr(0, pos);
}

void* TypeInfo::build_instance_by_name(const char* name, bool recordModule) {
  if (recordModule) {
    std::string module = get_module_name(name);
    // A name without ':' puts an empty module name into the set, and the module is recorded even
    // when the lookup below fails.
    if (module != "App" && module != "Gui" && module != "Base") loadModuleSet.insert(module);
  }
  TypeInfo t = get_type_from_name(name);
  if (t.is_bad()) return nullptr;
  return t.build_instance();
}

int TypeInfo::get_all_inherited_from(TypeInfo base, std::vector<TypeInfo>& list) {
  int count = 0;
  for (TypeData* d : typedata) {
    std::uint32_t idx = d->self.index;
    for (;;) {
      if (idx == base.index) {
        list.push_back(d->self);
        ++count;
        break;
      }
      // A type counts as its own descendant. The stop at 0 precedes the comparison, so base 0
      // lists only the bad type itself.
      idx = typedata[idx]->parent.index;
      if (idx == 0) break;
    }
  }
  return count;
}

int TypeInfo::get_number_of_types() { return static_cast<int>(typedata.size()); }

// The pointer refers to the record's own string and ends with destruct().
const char* TypeInfo::get_name() const { return typedata[index]->name.c_str(); }

TypeInfo TypeInfo::get_predecessor() const { return typedata[index]->parent; }

bool TypeInfo::is_inherited_from(TypeInfo t) const {
  std::uint32_t idx = index;
  for (;;) {
    if (idx == t.index) return true;
    idx = typedata[idx]->parent.index;
    if (idx == 0) return false;
  }
}

void* TypeInfo::build_instance() const {
  void* (*factory)() = typedata[index]->factory;
  return factory ? factory() : nullptr;
}

}  // namespace Viraz
