#include "FactoryResource.h"

#include "ConversionServices.h"
#include "DateTime.h"
#include "DynamicObjectAdapter.h"
#include "Filename.h"
#include "ObjectFactory.h"
#include "Service.h"

namespace FactoryObjects
{
void* make(const std::string& className)
{
  if (className == "Filename" || className == "DateTime")
  {
    ConversionServices* services = ConversionServices::get();
    if (services == nullptr)
    {
      return nullptr;
    }
    if (className == "Filename")
    {
      return static_cast<void*>(services->createFilename());
    }
    return static_cast<void*>(services->createDateTime());
  }
  if (className == "DynamicObject")
  {
    return static_cast<void*>(static_cast<DynamicObject*>(new DynamicObjectAdapter));
  }
  ObjectFactory* factory = Service<ObjectFactory>().get();
  return factory != nullptr ? factory->makeObject(className) : nullptr;
}

void dispose(const std::string& className, void* object)
{
  if (object == nullptr)
  {
    return;
  }
  if (className == "Filename")
  {
    delete static_cast<Filename*>(object);
  }
  else if (className == "DateTime")
  {
    delete static_cast<DateTime*>(object);
  }
  else if (className == "DynamicObject")
  {
    delete static_cast<DynamicObject*>(object);
  }
  else if (ObjectFactory* factory = Service<ObjectFactory>().get())
  {
    factory->disposeObject(object, className);
  }
}
} // namespace FactoryObjects
