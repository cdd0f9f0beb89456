#pragma once

// Data descriptors made by the model services and held by a kvResource:
//
//   DataDescriptorResource<RasterDataDescriptor> descriptor("name", "RasterElement", parent);
//
// No model services, or a descriptor of another class: no descriptor. T and DataDescriptor must
// be complete where the holder is used.

#include "ModelServices.h"
#include "Service.h"
#include "kvResource.h"

#include <string>

template <typename T>
class DataDescriptorObject
{
public:
  struct Args
  {
    DataDescriptor* mpDescriptor = nullptr; // an existing descriptor to hold
    std::string mName;
    std::string mType;
    DataElement* mpParent = nullptr;
  };

  T* obtainResource(Args& args) const
  {
    if (args.mpDescriptor != nullptr)
    {
      return dynamic_cast<T*>(args.mpDescriptor);
    }
    ModelServices* services = Service<ModelServices>().get();
    if (services == nullptr)
    {
      return nullptr;
    }
    DataDescriptor* descriptor = services->makeDataDescriptor(args.mName, args.mType, args.mpParent);
    T* made = dynamic_cast<T*>(descriptor);
    if (made == nullptr && descriptor != nullptr)
    {
      services->disposeDataDescriptor(descriptor);
    }
    return made;
  }

  void releaseResource(Args&, T* descriptor) const
  {
    if (ModelServices* services = Service<ModelServices>().get())
    {
      services->disposeDataDescriptor(descriptor);
    }
  }
};

template <typename T>
class DataDescriptorResource : public kvResource<T, DataDescriptorObject<T>>
{
public:
  DataDescriptorResource(const std::string& name, const std::string& type, DataElement* parent)
    : kvResource<T, DataDescriptorObject<T>>(args(name, type, parent))
  {
  }

private:
  static typename DataDescriptorObject<T>::Args args(const std::string& name,
                                                     const std::string& type, DataElement* parent)
  {
    typename DataDescriptorObject<T>::Args result;
    result.mName = name;
    result.mType = type;
    result.mpParent = parent;
    return result;
  }
};
