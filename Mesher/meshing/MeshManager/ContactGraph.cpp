/*
 * Merges the id sets of all item sides into disjoint groups, makes each group a vertex, and only
 * then adds edges, since an edge's ends are found by searching the finished vertices' id sets.
 */
#include "ContactGraph.h"

#include <algorithm>
#include <list>

namespace kvMsh {

namespace {

bool share(const std::set<GeometryId>& a, const std::set<GeometryId>& b) {
  for (GeometryId id : a)
    if (b.count(id)) return true;
  return false;
}

}  // namespace

std::string ContactGraph::GetNameFromItemIds(const std::set<GeometryId>& itemIds,
                                             const std::vector<std::string>& existingNames) {
  std::set<unsigned int> parts;
  for (GeometryId id : itemIds) parts.insert(ContactTools::GetPartIdFromGeometryId(id));
  // Two separate groups of one part get the same name, so only the vertex id tells them apart.
  if (parts.size() == 1) return "Part" + std::to_string(*parts.begin());
  return ContactTools::GetNextNumberedKey(existingNames, "Merged", "");
}

void ContactGraph::AddMasterSlaveItems(const std::vector<MasterSlaveItem*>& items) {
  std::list<std::set<GeometryId>> groups;
  for (const MasterSlaveItem* item : items) {
    for (const std::set<GeometryId>* side : {&item->masterIds, &item->slaveIds}) {
      std::set<GeometryId> merged = *side;
      // One pass is enough because the groups stay pairwise disjoint: with {1,2} and {3}, a side
      // {2,3} absorbs both and leaves {1,2,3}.
      for (auto it = groups.begin(); it != groups.end();) {
        if (share(*it, merged)) {
          merged.insert(it->begin(), it->end());
          it = groups.erase(it);
        } else {
          ++it;
        }
      }
      groups.push_back(std::move(merged));
    }
  }
  graph.clear();
  std::vector<std::string> names;
  unsigned int index = 0;
  for (const auto& group : groups) {
    const std::string name = GetNameFromItemIds(group, names);
    names.push_back(name);
    boost::add_vertex(VertexProperty(++index, name, group), graph);
  }
  const std::size_t n = boost::num_vertices(graph);
  for (const MasterSlaveItem* item : items) {
    std::size_t master = n, slave = n;
    for (std::size_t v = 0; v < n && (master == n || slave == n); ++v) {
      const auto& ids = graph[v].itemIds;
      // When both sides lie in one group, the master claims the vertex and no other can match the
      // slave, which stays at n.
      if (master == n && share(ids, item->masterIds))
        master = v;
      else if (slave == n && share(ids, item->slaveIds))
        slave = v;
    }
    if (master == n || slave == n) continue;
    // Parallel edges are kept, so two items between the same groups give two edges.
    boost::add_edge(master, slave, EdgeProperty(), graph);
  }
}

}  // namespace kvMsh
