#pragma once

// The ids of an OpenRadioss include's keyword block, for the tests of the solver-mesh assembly
// and of the study exports that read what the mesh writer wrote.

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

}  // namespace radiossTest
