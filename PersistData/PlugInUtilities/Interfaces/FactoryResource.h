#pragma once

// Objects of the plug-in framework made by class name and held by a kvResource:
//
//   FactoryResource<Filename> name;        // a new file-name object, deleted at scope end
//   Filename* kept = name.release();       // now the caller's
//
// The object factory of the application services makes them when there is one. This system
// has none, so file-name and date objects are made through the conversion services of the
// value layer and dynamic objects directly; other classes then give no object.

#include "ClassTypeNames.h"
#include "TypeConverter.h"
#include "kvResource.h"

#include <string>

namespace FactoryObjects
{
// A new object of the named class, or null.
void* make(const std::string& className);
// Frees an object that make gave for the same class name.
void dispose(const std::string& className, void* object);
} // namespace FactoryObjects

template <typename T>
class FactoryObject
{
public:
  struct Args
  {
    std::string mType;
  };

  T* obtainResource(Args& args) const { return static_cast<T*>(FactoryObjects::make(args.mType)); }
  void releaseResource(Args& args, T* object) const
  {
    FactoryObjects::dispose(args.mType, static_cast<void*>(object));
  }
};

template <typename T>
class FactoryResource : public kvResource<T, FactoryObject<T>>
{
public:
  // A new object of T's class.
  FactoryResource() : kvResource<T, FactoryObject<T>>(args()) {}
  // Adopts an existing object (made as FactoryObjects::make makes one of T's class).
  explicit FactoryResource(T* object) : kvResource<T, FactoryObject<T>>(object, args()) {}

private:
  static typename FactoryObject<T>::Args args()
  {
    typename FactoryObject<T>::Args result;
    result.mType = TypeConverter::toString<T>();
    return result;
  }
};

// Executable agents of the plug-in framework, made by class name.
class ExecutableResource : public FactoryResource<ExecutableAgent>
{
public:
  ExecutableResource() {}
  explicit ExecutableResource(ExecutableAgent* agent) : FactoryResource<ExecutableAgent>(agent) {}
};
