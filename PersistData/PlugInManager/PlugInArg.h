#pragma once

#include "TypeAwareObject.h"

#include <string>

// One named, typed value that a plug-in takes or produces, with an optional default and an
// optional actual value.
class PlugInArg : public virtual TypeAwareObject
{
public:
  virtual ~PlugInArg() {}

  virtual const std::string& getName() const = 0;
  virtual const std::string& getType() const = 0;
  virtual const void* getDefaultValue() const = 0;
  virtual bool isDefaultSet() const = 0;
  virtual const void* getActualValue() const = 0;
  virtual bool isActualSet() const = 0;
  // With tryDeepCopy the argument keeps a copy of the value when its type can be held;
  // otherwise it keeps the caller's pointer, and the caller keeps the object alive.
  virtual void setDefaultValue(const void* pValue, bool tryDeepCopy = true) = 0;
  virtual void setActualValue(const void* pValue, bool tryDeepCopy = true) = 0;
  virtual void setName(const std::string& name) = 0;
  virtual bool setType(const std::string& type) = 0;
  virtual void setDescription(const std::string& description) = 0;
  virtual const std::string& getDescription() const = 0;
};
