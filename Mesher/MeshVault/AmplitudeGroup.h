#pragma once

#include <string>
#include <vector>

namespace kvMsh {

/// A named time-amplitude table of a boundary condition. The constructor with values refuses
/// (empty name, empty lists, keys -1) a table without a name, without values or whose lists
/// differ in length.
class AmplitudeGroup {
 public:
  AmplitudeGroup() = default;
  AmplitudeGroup(int first, int second, const std::string& name, const std::vector<double>& amps,
                 const std::vector<double>& times);

  const std::string& getName() const { return myName; }
  const std::vector<double>& getAmps() const { return myAmps; }
  const std::vector<double>& getTimes() const { return myTimes; }
  std::size_t getSize() const { return myTimes.size(); }
  void setAmps(const std::vector<double>& amps) { myAmps = amps; }
  void setTimes(const std::vector<double>& times) { myTimes = times; }
  int getFirstKey() const { return myFirstKey; }
  int getSecondKey() const { return mySecondKey; }

 private:
  int myFirstKey = -1;
  int mySecondKey = -1;
  std::string myName = "unnamed";
  std::vector<double> myAmps;
  std::vector<double> myTimes;
};

}  // namespace kvMsh
