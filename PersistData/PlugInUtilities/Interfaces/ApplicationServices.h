#pragma once

class ConfigurationSettings;
class DataVariantFactory;
class ObjectFactory;
class SessionManager;

// The application services, found under "ApplicationServices2". The operations that the value
// layer needs of them; the plug-in framework implements the interface.
class ApplicationServices
{
public:
  virtual ConfigurationSettings* getConfigurationSettings() = 0;
  virtual SessionManager* getSessionManager() = 0;
  virtual DataVariantFactory* getDataVariantFactory() = 0;
  // Null in this system: there is no object factory.
  virtual ObjectFactory* getObjectFactory() = 0;

protected:
  virtual ~ApplicationServices() {}
};
