#pragma once

// The ids of an OpenRadioss include's keyword block, for the tests of the solver-mesh assembly
// and of the study exports that read what the mesh writer wrote.

#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace radiossTest {

/// The ids under a keyword line ("/GRNOD/NODE/7") of an OpenRadioss include: the rows after its
/// title, ten columns each, up to the next comment or keyword; empty when the keyword is absent.
inline std::vector<long> radiossIds(const std::string& text, const std::string& keyword) {
  std::vector<long> ids;
  const std::size_t at = text.find("\n" + keyword + "\n");
  if (at == std::string::npos) return ids;
  std::istringstream in(text.substr(at + keyword.size() + 2));
  std::string line;
  std::getline(in, line);  // the title
  while (std::getline(in, line) && !line.empty() && line[0] != '#' && line[0] != '/')
    for (std::size_t k = 0; k < line.size(); k += 10) ids.push_back(std::stol(line.substr(k, 10)));
  return ids;
}

/// The coordinates of the nodes of an OpenRadioss include's /NODE block (three-dimensional rows:
/// the number in 10 columns, x, y and z in 20 each) by node number; empty without the block.
inline std::map<long, std::vector<double>> radiossNodes(const std::string& text) {
  std::map<long, std::vector<double>> nodes;
  const std::size_t at = text.find("\n/NODE\n");
  if (at == std::string::npos) return nodes;
  std::istringstream in(text.substr(at + 7));
  std::string line;
  while (std::getline(in, line) && line.size() == 70)
    nodes[std::stol(line.substr(0, 10))] = {std::stod(line.substr(10, 20)), std::stod(line.substr(30, 20)),
                                            std::stod(line.substr(50, 20))};
  return nodes;
}

}  // namespace radiossTest
