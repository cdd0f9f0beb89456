/*
 * Fills the table only after one check of all the input, so a refused object keeps its default
 * keys and empty lists.
 */
#include "AmplitudeGroup.h"

namespace kvMsh {

AmplitudeGroup::AmplitudeGroup(int first, int second, const std::string& name,
                               const std::vector<double>& amps, const std::vector<double>& times) {
  if (name.empty() || amps.empty() || amps.size() != times.size()) {
    myName.clear();
    return;
  }
  myFirstKey = first;
  mySecondKey = second;
  myName = name;
  myAmps = amps;
  myTimes = times;
}

}  // namespace kvMsh
