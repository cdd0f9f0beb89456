#include "RadiossThIO.h"

#include <iostream>
#include <map>

#include "ResultObject.h"
#include "T01Reader.h"

namespace kvRst {

bool RadiossThIO::read(const QString& path, ResultObject* object) {
  if (!pathExists(path)) {
    std::cout << "Warning: cannot find the log file." << std::endl;
    return false;
  }
  if (!object) return false;
  T01Data data;
  std::string error;
  if (!readT01(path.toLocal8Bit().toStdString(), data, error)) {
    std::cout << error << std::endl;
    return false;
  }
  if (data.outputTimes == 0 || data.values.empty()) {
    std::cout << "Error: no data in the log file." << std::endl;
    return false;
  }
  object->clear_log();
  saveToRepo(data, object);
  return true;
}

void RadiossThIO::saveToRepo(const T01Data& d, ResultObject* object) {
  static const char* const globals[] = {
      "INTERNAL ENERGY", "KINETIC ENERGY", "X-MOMENTUM", "Y-MOMENTUM", "Z-MOMENTUM", "MASS",
      "TIME STEP", "ROTATION ENERGY", "EXTERNAL WORK", "SPRING ENERGY", "CONTACT ENERGY",
      "HOURGLASS ENERGY", "ELASTIC CONTACT ENERGY", "FRICTIONAL CONTACT ENERGY",
      "DAMPING CONTACT ENERGY", "PLASTIC WORK", "ADDED MASS", "PERCENTAGE ADDED MASS",
      "INLET MASS", "OUTLET MASS", "INLET ENERGY", "OUTLET ENERGY"};
  // One name per column: the global names only for the globals the file holds.
  std::vector<std::string> names{"time"};
  for (int k = 1; k <= d.globals; ++k) names.push_back(k <= 22 ? globals[k - 1] : "NO NAME");
  for (const auto& n : d.list1Names()) names.push_back(n);
  for (const auto& n : d.list4Names()) names.push_back(n);
  for (const auto& n : d.groupNames()) names.push_back(n);
  // The log keeps its values by name: columns that share a name (the variables of one group
  // item, objects of the same title) are told apart by their column number, as the CSV
  // converter names them without a titles file, so that none replaces another.
  std::map<std::string, std::size_t> uses;
  for (const auto& n : names) ++uses[n];
  for (std::size_t c = 1; c < names.size(); ++c)
    if (uses[names[c]] > 1) names[c] += " var " + std::to_string(c);
  const std::size_t V = d.valuesPerTime;
  for (std::size_t r = 0; r < d.outputTimes; ++r) {
    std::map<std::string, double> log;
    for (std::size_t c = 0; c < V && c < names.size(); ++c)
      log[names[c]] = static_cast<double>(d.values[r * V + c]);
    const double time = log.count("time") ? log["time"] : 0.0;
    object->set_log_value(static_cast<unsigned>(r), time, log);
  }
}

}  // namespace kvRst
