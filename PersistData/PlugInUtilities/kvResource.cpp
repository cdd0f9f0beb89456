#include "kvResource.h"

#include "ConversionServices.h"
#include "DateTime.h"
#include "DynamicObjectAdapter.h"
#include "Filename.h"
#include "ObjectFactory.h"
#include "Service.h"

#include <cstdio>

#include <sys/stat.h>
#include <unistd.h>

void* FactoryObject::obtain(const Args& args) const
{
  if (args.mType == "Filename" || args.mType == "DateTime")
  {
    ConversionServices* services = ConversionServices::get();
    if (services == nullptr)
    {
      return nullptr;
    }
    if (args.mType == "Filename")
    {
      return static_cast<void*>(services->createFilename());
    }
    return static_cast<void*>(services->createDateTime());
  }
  if (args.mType == "DynamicObject")
  {
    return static_cast<void*>(static_cast<DynamicObject*>(new DynamicObjectAdapter));
  }
  ObjectFactory* factory = Service<ObjectFactory>().get();
  return factory != nullptr ? factory->makeObject(args.mType) : nullptr;
}

void FactoryObject::dispose(const Args& args, void* object) const
{
  if (object == nullptr)
  {
    return;
  }
  if (args.mType == "Filename")
  {
    delete static_cast<Filename*>(object);
    return;
  }
  if (args.mType == "DateTime")
  {
    delete static_cast<DateTime*>(object);
    return;
  }
  if (args.mType == "DynamicObject")
  {
    delete static_cast<DynamicObject*>(object);
    return;
  }
  ObjectFactory* factory = Service<ObjectFactory>().get();
  if (factory != nullptr)
  {
    factory->disposeObject(object, args.mType);
  }
}

FILE* FileObject::obtain(const Args& args) const
{
  // Exactly the file named: a second try under another spelling could open (and, with
  // delete-on-close, later remove) a different file.
  if (args.mFilename.empty() || args.mMode.empty())
  {
    return nullptr;
  }
  return std::fopen(args.mFilename.c_str(), args.mMode.c_str());
}

void FileObject::dispose(const Args& args, FILE* file) const
{
  // Remember which file is open, so that only that file is removed: the name may lead to
  // another file by now (renamed or replaced while this one was open).
  struct stat opened;
  const bool known = ::fstat(::fileno(file), &opened) == 0;
  std::fclose(file);
  if (!args.mDeleteOnClose || args.mFilename.empty() || !known)
  {
    return;
  }
  struct stat named;
  if (::lstat(args.mFilename.c_str(), &named) == 0 && named.st_dev == opened.st_dev &&
      named.st_ino == opened.st_ino)
  {
    std::remove(args.mFilename.c_str());
  }
}
