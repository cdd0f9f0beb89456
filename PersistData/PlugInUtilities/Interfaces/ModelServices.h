#pragma once

#include <string>
#include <vector>

class DataDescriptor;
class DataElement;
class ImportDescriptor;

// The model services, found under "ModelServices2": they make and destroy data descriptors,
// elements and import descriptors. Nothing in this system registers them, so the lookup finds
// none and the holders built on them obtain nothing.
class ModelServices
{
public:
  // Each make operation returns a new object, or null on failure.
  virtual DataDescriptor* makeDataDescriptor(const std::string& name, const std::string& type,
                                             DataElement* parent) = 0;
  virtual void disposeDataDescriptor(DataDescriptor* descriptor) = 0;
  // An element made from (a copy of) the descriptor.
  virtual DataElement* makeElement(DataDescriptor* descriptor) = 0;
  virtual void disposeElement(DataElement* element) = 0;
  virtual ImportDescriptor* makeImportDescriptor(DataDescriptor* descriptor, bool imported) = 0;
  virtual ImportDescriptor* makeImportDescriptor(const std::string& name, const std::string& type,
                                                 DataElement* parent, bool imported) = 0;
  virtual ImportDescriptor* makeImportDescriptor(const std::string& name, const std::string& type,
                                                 const std::vector<std::string>& parent,
                                                 bool imported) = 0;
  virtual void disposeImportDescriptor(ImportDescriptor* descriptor) = 0;

protected:
  virtual ~ModelServices() {}
};
