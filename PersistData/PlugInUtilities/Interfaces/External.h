#pragma once

// The object through which services are found by name: the module manager holds one, the
// plug-in framework's connection manager.
class External
{
public:
  // Stores the interface known under name in *out (null when the name is unknown) and returns
  // whether one was found.
  virtual bool queryInterface(const char* name, void** out) = 0;

protected:
  virtual ~External() {}
};
