#pragma once

#include <boost/graph/adjacency_list.hpp>

#include <set>
#include <string>
#include <vector>

#include "ContactTools.h"

namespace kvMsh {

/// A vertex of the contact graph: a group of geometry ids that item sides share.
struct VertexProperty {
  VertexProperty() = default;
  VertexProperty(unsigned int id, const std::string& name, const std::set<GeometryId>& itemIds)
      : id(id), name(name), itemIds(itemIds) {}
  unsigned int id = 0;
  std::string name = "unknown name";
  std::set<GeometryId> itemIds;
};

struct EdgeProperty {
  EdgeProperty() = default;
  explicit EdgeProperty(unsigned int id) : id(id) {}
  unsigned int id = 0;
};

/// The master/slave items of one contact search as an undirected graph: a vertex per group of
/// geometry ids joined by shared ids ("Part<id>" for a group of one part, "Merged-<n>"
/// otherwise), an edge per item between its master's and its slave's group.
class ContactGraph {
 public:
  using Graph = boost::adjacency_list<boost::vecS, boost::vecS, boost::undirectedS, VertexProperty,
                                      EdgeProperty>;

  /// Replaces the graph by the graph of the items (each must be valid). An item whose sides
  /// lie in one group, or a side without ids, gets no edge.
  void AddMasterSlaveItems(const std::vector<MasterSlaveItem*>& items);
  static std::string GetNameFromItemIds(const std::set<GeometryId>& itemIds,
                                        const std::vector<std::string>& existingNames);

  Graph graph;
};

}  // namespace kvMsh
