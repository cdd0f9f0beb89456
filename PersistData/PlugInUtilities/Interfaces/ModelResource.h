#pragma once

// Model elements made by the model services and held by a kvResource:
//
//   ModelResource<RasterElement> element(descriptor);   // the descriptor is used up
//   if (element.get() != nullptr) { ... }               // destroyed at the end unless released
//
// The element is made from the descriptor, which is destroyed right after (also when the
// caller supplied it). No model services, no descriptor, or an element of another class: no
// element. T and DataElement must be complete where the holder is used.

#include "ModelServices.h"
#include "Service.h"
#include "kvResource.h"

#include <string>

template <typename T>
class ModelObject
{
public:
  struct Args
  {
    DataDescriptor* mpDescriptor = nullptr;
    std::string mName;
    std::string mType;
    DataElement* mpParent = nullptr;
  };

  T* obtainResource(Args& args) const
  {
    ModelServices* services = Service<ModelServices>().get();
    if (services == nullptr)
    {
      return nullptr;
    }
    DataDescriptor* descriptor = args.mpDescriptor;
    if (descriptor == nullptr)
    {
      descriptor = services->makeDataDescriptor(args.mName, args.mType, args.mpParent);
    }
    if (descriptor == nullptr)
    {
      return nullptr;
    }
    DataElement* element = services->makeElement(descriptor);
    services->disposeDataDescriptor(descriptor);
    args.mpDescriptor = nullptr; // gone: never to be used again
    T* made = dynamic_cast<T*>(element);
    if (made == nullptr && element != nullptr)
    {
      services->disposeElement(element);
    }
    return made;
  }

  void releaseResource(Args&, T* element) const
  {
    if (ModelServices* services = Service<ModelServices>().get())
    {
      services->disposeElement(element);
    }
  }
};

template <typename T>
class ModelResource : public kvResource<T, ModelObject<T>>
{
public:
  explicit ModelResource(DataDescriptor* descriptor)
    : kvResource<T, ModelObject<T>>(args(descriptor))
  {
  }

private:
  static typename ModelObject<T>::Args args(DataDescriptor* descriptor)
  {
    typename ModelObject<T>::Args result;
    result.mpDescriptor = descriptor;
    return result;
  }
};
