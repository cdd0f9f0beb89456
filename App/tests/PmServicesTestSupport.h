#pragma once

#include <cstdlib>
#include <string>
#include <vector>

#include <boost/any.hpp>

#include "ConnectionManager.h"
#include "ModuleManager.h"
#include "Subject.h"

namespace PmServicesTest
{
// What the application does while it starts: the connection manager answers every lookup.
// The configuration settings create $HOME/KORVAN, so HOME points into the scratch area. The
// connection is made again on every call, since other tests of the process may have changed it.
inline void connect()
{
  static const bool sDone = [] {
    setenv("HOME", KORVAN_TEST_SCRATCH, 1);
    return true;
  }();
  (void)sDone;
  ModuleManager::instance()->setConnection(ConnectionManager::instance());
}

// Records every signal it is attached to, in order, with the text payloads.
class Recorder
{
public:
  void record(Subject&, const std::string& signal, const boost::any& value)
  {
    names.push_back(signal);
    const std::string* text = boost::any_cast<std::string>(&value);
    payloads.push_back(text != nullptr ? *text : std::string("<none>"));
  }

  std::vector<std::string> names;
  std::vector<std::string> payloads;
};
} // namespace PmServicesTest
