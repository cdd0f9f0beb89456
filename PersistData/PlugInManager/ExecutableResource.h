#pragma once

#include "ExecutableAgent.h"
#include "kvResource.h"

#include <string>

// An executable agent from the object factory, prepared to run one plug-in; given back to the
// factory when the resource ends. Holds nothing when there is no object factory.
class ExecutableResource : public FactoryResource<ExecutableAgent>
{
public:
  ExecutableResource(const std::string& plugInName, const std::string& menuCommand, Progress* pProgress,
                     bool batch)
  {
    if (get() != nullptr)
    {
      get()->initialize(plugInName, menuCommand, pProgress, batch);
    }
  }
};
