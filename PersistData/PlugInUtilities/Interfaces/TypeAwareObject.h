#pragma once

#include <string>

// An object that can name its class and answer whether it is of a kind.
class TypeAwareObject
{
public:
  virtual std::string getObjectType() const = 0;
  virtual bool isKindOf(const std::string& className) const = 0;

protected:
  virtual ~TypeAwareObject() {}
};
