#include "Service.h"

#include "ApplicationServices.h"
#include "DataVariantFactoryImp.h"
#include "DesktopServices.h"
#include "ModuleManager.h"
#include "UtilityServices.h"

#include <stdexcept>

namespace
{
template <typename T>
T* lookUp(const char* name)
{
  return static_cast<T*>(ModuleManager::instance()->queryInterface(name));
}

ApplicationServices* applicationServices()
{
  return lookUp<ApplicationServices>("ApplicationServices2");
}
} // namespace

template <>
ApplicationServices* Service<ApplicationServices>::get() const
{
  return applicationServices();
}

template <>
UtilityServices* Service<UtilityServices>::get() const
{
  return lookUp<UtilityServices>("UtilityServices2");
}

template <>
ModelServices* Service<ModelServices>::get() const
{
  return lookUp<ModelServices>("ModelServices2");
}

template <>
AnimationServices* Service<AnimationServices>::get() const
{
  return lookUp<AnimationServices>("AnimationServices2");
}

template <>
DesktopServices* Service<DesktopServices>::get() const
{
  return lookUp<DesktopServices>("DesktopServices2");
}

template <>
PlugInManagerServices* Service<PlugInManagerServices>::get() const
{
  return lookUp<PlugInManagerServices>("PlugInManagerServices2");
}

template <>
SessionManager* Service<SessionManager>::get() const
{
  ApplicationServices* services = applicationServices();
  return services != nullptr ? services->getSessionManager() : nullptr;
}

template <>
ConfigurationSettings* Service<ConfigurationSettings>::get() const
{
  ApplicationServices* services = applicationServices();
  return services != nullptr ? services->getConfigurationSettings() : nullptr;
}

template <>
ObjectFactory* Service<ObjectFactory>::get() const
{
  ApplicationServices* services = applicationServices();
  return services != nullptr ? services->getObjectFactory() : nullptr;
}

template <>
DataVariantFactory* Service<DataVariantFactory>::get() const
{
  ApplicationServices* services = applicationServices();
  if (services != nullptr)
  {
    return services->getDataVariantFactory();
  }
  return DataVariantFactoryImp::instance();
}

template <>
MessageLogMgr* Service<MessageLogMgr>::get() const
{
  UtilityServices* services = Service<UtilityServices>().get();
  return services != nullptr ? services->getMessageLog() : nullptr;
}

template <>
SessionExplorer* Service<SessionExplorer>::get() const
{
  DesktopServices* desktop = Service<DesktopServices>().get();
  Window* window = desktop != nullptr
                     ? desktop->findWindow("Session Explorer", WINDOW_TYPE_DOCK_WINDOW)
                     : nullptr;
  SessionExplorer* explorer = dynamic_cast<SessionExplorer*>(window);
  if (explorer == nullptr)
  {
    throw std::logic_error("Attempting to use SessionExplorer before it has been created or "
                           "after it has been deleted");
  }
  return explorer;
}
