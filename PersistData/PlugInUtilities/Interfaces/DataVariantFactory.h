#pragma once

#include <string>

class DataValueWrapper;

// The registry of value kinds: makes a DataValueWrapper for a type name. Found through
// Service<DataVariantFactory>; the one implementation is DataVariantFactoryImp.
class DataVariantFactory
{
public:
  // A new wrapper owned by the caller, holding a copy of *value (a fresh value when value is
  // null), or null when no kind is registered under type. strict reports an unknown name.
  virtual DataValueWrapper* createWrapper(const void* value, const std::string& type,
                                          bool strict) = 0;
  virtual ~DataVariantFactory() {}
};
