/*
 * Creates one shared manager on first use and asks its connection for interfaces by name, giving
 * null without a connection or name.
 */
#include "ModuleManager.h"

#include "External.h"

ModuleManager* ModuleManager::mspSingleton = nullptr;

ModuleManager* ModuleManager::instance()
{
  if (mspSingleton == nullptr)
  {
    mspSingleton = new ModuleManager;
  }
  return mspSingleton;
}

void* ModuleManager::queryInterface(const char* name) const
{
  void* found = nullptr;
  if (mpConnection != nullptr && name != nullptr)
  {
    mpConnection->queryInterface(name, &found);
  }
  return found;
}
