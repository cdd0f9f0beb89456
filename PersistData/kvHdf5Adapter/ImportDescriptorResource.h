#pragma once

// Import descriptors of the plug-in framework, created and destroyed through its model
// services. This library only passes them by pointer; the application installs the services
// (ImportDescriptorServices::install) at start-up. Without them no descriptor can be made.

#include "kvResource.h"

#include <string>
#include <vector>

class DataDescriptor;
class DataElement;
class ImportDescriptor;

class ImportDescriptorServices
{
public:
  virtual ~ImportDescriptorServices();

  virtual ImportDescriptor* createImportDescriptor(const std::string& name,
                                                   const std::string& type, DataElement* parent,
                                                   bool importFlag) = 0;
  virtual ImportDescriptor* createImportDescriptor(const std::string& name,
                                                   const std::string& type,
                                                   const std::vector<std::string>& parent,
                                                   bool importFlag) = 0;
  virtual ImportDescriptor* createImportDescriptor(DataDescriptor* descriptor,
                                                   bool importFlag) = 0;
  virtual void destroyImportDescriptor(ImportDescriptor* descriptor) = 0;

  // The services in use, or null. install does not take ownership; null removes them.
  static void install(ImportDescriptorServices* services);
  static ImportDescriptorServices* get();
};

class ImportDescriptorObject
{
public:
  struct Args
  {
    Args() = default;
    Args(const std::string& name, const std::string& type, DataElement* parent,
         bool importFlag)
      : mName(name), mType(type), mParent(parent), mImportFlag(importFlag)
    {
    }
    ImportDescriptor* mDescriptor = nullptr;
    DataDescriptor* mDataDescriptor = nullptr;
    std::string mName;
    std::string mType;
    DataElement* mParent = nullptr;
    std::vector<std::string> mParentDesignator;
    bool mImportFlag = false;
  };

  ImportDescriptor* obtainResource(Args& args) const;
  void releaseResource(Args& args, ImportDescriptor* descriptor) const;
};

class ImportDescriptorResource : public kvResource<ImportDescriptor, ImportDescriptorObject>
{
public:
  ImportDescriptorResource(const std::string& name, const std::string& type,
                           DataElement* parent, bool importFlag)
    : kvResource(Args(name, type, parent, importFlag))
  {
  }
};
