#pragma once

#include "External.h"

// The one object through which every framework service is found by name. The application
// stores it in the module manager's slot while it starts; Service<T> then asks it.
//
// It answers "PlugInManagerServices2", "UtilityServices2" and "ApplicationServices2" (creating
// each service on its first request) and nothing else.
class ConnectionManager : public External
{
public:
  static ConnectionManager* instance();
  static void destroy();
  // Makes manager the singleton, deleting the current one unless it is manager itself.
  // Throws the class's use message after destroy().
  static void mapConnection(ConnectionManager* manager);

  // Sets *interface to the service named (null for any other name) and returns whether one was
  // set. A request for a service after it was destroyed throws that service's std::logic_error.
  bool queryInterface(const char* name, void** interface) override;

  ~ConnectionManager() override;

protected:
  ConnectionManager() = default;

private:
  ConnectionManager(const ConnectionManager&) = delete;
  ConnectionManager& operator=(const ConnectionManager&) = delete;

  static ConnectionManager* spInstance;
  static bool mDestroyed;
};
