#pragma once

// The OpenRadioss starter deck "radioss_korvan_0000.rad" (units, control cards, materials, the
// mesh include, conditions, properties, contacts, rigid bodies, time histories) and the engine
// deck "radioss_korvan_0001.rad" (run time, time-step control, implicit cards, outputs). Both
// carry the run name "radioss_korvan", by which the engine finds the starter's restart. Each
// deck is written completely or not at all.

#include <string>

namespace kvCAE {

class CAERep;
class CCaeHub;

class RadiossControl {
 public:
  bool writeStarterScripts(const std::string& dir, CAERep* repository);
  bool writeEngineScripts(const std::string& dir, CAERep* repository);
  bool writeStarterFile(const std::string& dir, CAERep* repository);
  bool writeEngineFile(const std::string& dir, CAERep* repository);
  const std::string& error() const { return reason; }

 private:
  bool refuse(const std::string& why) {
    reason = why;
    return false;
  }
  std::string reason;
};

void installRadiossDecks(CCaeHub& hub);

}  // namespace kvCAE
