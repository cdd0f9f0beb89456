#pragma once

#include <cstddef>
#include <istream>
#include <ostream>
#include <string>

#include "MatBaseType.h"

namespace matBase {

/// The root of every class registered in the material type registry.
class BaseClass {
 public:
  virtual Type getTypeId() const;
  virtual ~BaseClass();

  static Type getClassTypeId();
  static void init();
  static void* create();
  static void initSubclass(Type& toSet, const char* className, const char* parentName,
                           Type::CreateFunc create);

 private:
  static Type classTypeId;
};

/// The abstract base of stored objects (properties and property containers).
class Persistence : public BaseClass {
 public:
  Type getTypeId() const override;
  ~Persistence() override;
  virtual std::size_t getMemSize() const = 0;
  virtual void restoreFinished() {}

  static Type getClassTypeId();
  static void init();
  static void* create();
  /// The text with tab, line feed, carriage return, quotes, ampersand, apostrophe, less-than
  /// and greater-than replaced by their XML character references.
  static std::string encodeAttribute(const std::string& text);

  void dumpToStream(std::ostream&, int) {}
  void restoreFromStream(std::istream&) {}

 private:
  static Type classTypeId;
};

/// The object viewed as T when it is registered as T or a subclass of it, and when it is a T as
/// far as C++ knows (a class registered under a parent it does not derive from is refused);
/// null otherwise.
template <typename T>
T* korvan_dynamic_cast(BaseClass* object) {
  if (!object) return nullptr;
  if (!object->getTypeId().isDerivedFrom(T::getClassTypeId())) return nullptr;
  return dynamic_cast<T*>(object);
}

template <typename T>
const T* korvan_dynamic_cast(const BaseClass* object) {
  if (!object) return nullptr;
  if (!object->getTypeId().isDerivedFrom(T::getClassTypeId())) return nullptr;
  return dynamic_cast<const T*>(object);
}

}  // namespace matBase
