/*
 * Resolves service names to singleton objects and manages the one resolver that does so.
 * instance(), destroy() and mapConnection() share one pointer and one destroyed flag;
 * mapConnection() swaps the pointer itself, while the other two leave that to ServiceSingleton.
 */
#include "ConnectionManager.h"

#include "ApplicationServicesImp.h"
#include "PlugInManagerServicesImp.h"
#include "ServiceSingleton.h"
#include "UtilityServicesImp.h"

#include <cstring>
#include <stdexcept>

ConnectionManager* ConnectionManager::spInstance = nullptr;
bool ConnectionManager::mDestroyed = false;

namespace
{
const char* const sUseMessage = "Attempting to use ConnectionManager after destroying it.";
const char* const sDestroyMessage = "Attempting to destroy ConnectionManager after destroying it.";
} // namespace

ConnectionManager* ConnectionManager::instance()
{
  return ServiceSingleton::instance(spInstance, mDestroyed, sUseMessage,
                                    [] { return new ConnectionManager; });
}

void ConnectionManager::destroy()
{
  ServiceSingleton::destroy(spInstance, mDestroyed, sDestroyMessage);
}

void ConnectionManager::mapConnection(ConnectionManager* manager)
{
  if (mDestroyed)
  {
    throw std::logic_error(sUseMessage);
  }
  // Mapping the current object again must not delete it, or spInstance would dangle. A null
  // manager deletes the current one and empties the slot.
  if (spInstance != nullptr && spInstance != manager)
  {
    delete spInstance;
  }
  spInstance = manager;
}

ConnectionManager::~ConnectionManager() = default;

bool ConnectionManager::queryInterface(const char* name, void** interface)
{
  if (interface == nullptr)
  {
    return false;
  }
  *interface = nullptr;
  if (name == nullptr)
  {
    return false;
  }
  // The pointer handed out must be the address of the interface subobject: Service<T> reads
  // it back with a static_cast from void* to that interface.
  if (std::strcmp(name, "PlugInManagerServices2") == 0)
  {
    // The typed local converts to the base before the address becomes void*; assigning the Imp
    // pointer directly would skip that adjustment.
    PlugInManagerServices* services = PlugInManagerServicesImp::instance();
    *interface = services;
  }
  if (std::strcmp(name, "UtilityServices2") == 0)
  {
    UtilityServices* services = UtilityServicesImp::instance();
    *interface = services;
  }
  if (std::strcmp(name, "ApplicationServices2") == 0)
  {
    ApplicationServices* services = ApplicationServicesImp::instance();
    *interface = services;
  }
  // Names match exactly, version digit included: "UtilityServices" leaves the pointer null and
  // gives false.
  return *interface != nullptr;
}
