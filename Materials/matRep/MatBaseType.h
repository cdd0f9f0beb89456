#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

namespace matBase {

struct TypeData;

/// A type of the material library's own run-time type registry. Index 0 is the bad type
/// ("BadType"), which stands for no type: unregistered names, missing parents, unset class types.
class Type {
 public:
  using CreateFunc = void* (*)();

  Type() = default;
  Type(const Type&) = default;
  Type& operator=(const Type&) = default;
  virtual ~Type() = default;

  bool operator==(const Type& other) const { return index == other.index; }
  bool operator!=(const Type& other) const { return index != other.index; }

  static Type badType() { return Type(); }
  static void init();
  static void destruct();
  static Type createType(const Type& parent, const char* name, CreateFunc create);
  static Type fromName(const char* name);
  static Type fromKey(unsigned key);
  static int getAllDerivedFrom(const Type& type, std::vector<Type>& list);
  static int getNumTypes();
  static void* createInstanceByName(const char* name, bool loadModule = false);
  static std::string getModuleName(const char* className);
  static void importModule(const char* className);

  const char* getName() const;
  Type getParent() const;
  bool isDerivedFrom(const Type& type) const;
  void* createInstance();
  bool isBad() const { return index == 0; }
  unsigned getKey() const { return index; }

  static std::vector<TypeData*> typedata;
  static std::map<std::string, unsigned> typemap;
  static std::set<std::string> loadModuleSet;

 private:
  unsigned index = 0;
};

/// The registry's record of one registration.
struct TypeData {
  TypeData(const char* theName, const Type& theParent, const Type& theType, Type::CreateFunc func)
      : name(theName), parent(theParent), type(theType), create(func) {}
  std::string name;
  Type parent;
  Type type;
  Type::CreateFunc create;
};

}  // namespace matBase
