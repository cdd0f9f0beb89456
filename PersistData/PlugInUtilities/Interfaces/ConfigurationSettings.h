#pragma once

#include <string>

class DataVariant;

// The configuration settings of the application, as far as the value layer reads them.
class ConfigurationSettings
{
public:
  // The setting's value; an empty variant (never null) for a key that is not set.
  virtual const DataVariant* getSetting(const std::string& key) const = 0;

protected:
  virtual ~ConfigurationSettings() {}
};
