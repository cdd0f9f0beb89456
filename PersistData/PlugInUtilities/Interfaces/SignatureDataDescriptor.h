#pragma once

#include "DataDescriptor.h"

#include <set>
#include <string>

class Units;

// The descriptor of a signature: its values come in named units.
class SignatureDataDescriptor : public DataDescriptor
{
public:
  virtual std::set<std::string> getUnitNames() const = 0;
  virtual const Units* getUnits(const std::string& name) const = 0;
};
