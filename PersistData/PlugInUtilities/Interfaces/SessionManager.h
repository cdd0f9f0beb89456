#pragma once

#include <string>

// The session manager of the plug-in framework, reached through the application services.
// The operation that the value layer needs of it.
class SessionManager
{
public:
  // The current session's name.
  virtual std::string getName() const = 0;

protected:
  virtual ~SessionManager() {}
};
