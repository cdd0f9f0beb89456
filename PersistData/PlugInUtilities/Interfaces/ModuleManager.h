#pragma once

class External;

// The process-wide holder of the connection through which every service is found by name.
// The application's constructor sets the connection; until then no service is found.
class ModuleManager
{
public:
  // The one module manager, made on first use with no connection and never freed.
  static ModuleManager* instance();

  void setConnection(External* connection) { mpConnection = connection; }
  External* getConnection() const { return mpConnection; }

  // The interface known under name, or null (also when no connection is set).
  void* queryInterface(const char* name) const;

  ModuleManager() : mpConnection(nullptr) {}
  ~ModuleManager() {}

private:
  static ModuleManager* mspSingleton;
  External* mpConnection;
};
