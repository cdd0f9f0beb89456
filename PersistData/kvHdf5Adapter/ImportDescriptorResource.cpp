/*
 * Keeps one process-wide pointer to the installed services and sends the making and destroying of
 * descriptors through it. The pointer is looked up on each call, so a descriptor is destroyed by
 * the services installed at its release.
 */
#include "ImportDescriptorResource.h"

namespace
{
ImportDescriptorServices* sServices = nullptr;
}

ImportDescriptorServices::~ImportDescriptorServices() = default;

void ImportDescriptorServices::install(ImportDescriptorServices* services)
{
  sServices = services;
}

ImportDescriptorServices* ImportDescriptorServices::get()
{
  return sServices;
}

ImportDescriptor* ImportDescriptorObject::obtainResource(Args& args) const
{
  if (args.mDescriptor != nullptr)
  {
    return args.mDescriptor;
  }
  ImportDescriptorServices* services = ImportDescriptorServices::get();
  if (services == nullptr)
  {
    return nullptr;
  }
  // A data descriptor takes precedence: name, type and parent are then ignored.
  if (args.mDataDescriptor != nullptr)
  {
    return services->createImportDescriptor(args.mDataDescriptor, args.mImportFlag);
  }
  // With neither parent nor designator, this overload receives a null parent; the designator
  // counts only when mParent is null.
  if (args.mParent != nullptr || args.mParentDesignator.empty())
  {
    return services->createImportDescriptor(args.mName, args.mType, args.mParent,
                                            args.mImportFlag);
  }
  return services->createImportDescriptor(args.mName, args.mType, args.mParentDesignator,
                                          args.mImportFlag);
}

void ImportDescriptorObject::releaseResource(Args&, ImportDescriptor* descriptor) const
{
  if (ImportDescriptorServices* services = ImportDescriptorServices::get())
  {
    services->destroyImportDescriptor(descriptor);
  }
}
