#pragma once

#include <cstdint>
#include <vector>

#include "AdvancedTopoData.h"
#include "PropertySelection.h"

namespace Obj {

/// Base of the properties that hold one geometry or mesh as topology data (the shape, the
/// surface mesh and the FE mesh): a derived class keeps the data and answers the topology
/// operations, its copy and its storage from it. No value of its own; the registry cannot
/// build one by name.
class PropertyAdvancedTopoData : public PropertyTopology {
  KV_TYPESYSTEM_HEADER()

 public:
  PropertyAdvancedTopoData();
  ~PropertyAdvancedTopoData() override;

  /// The held data, or null when the class holds none.
  virtual const Data::AdvancedTopoData* get_advanced_topo_data() const = 0;
  /// The points and triangles of the held data for display; `accuracy` and `flags` pass
  /// through to the data.
  virtual void get_faces(std::vector<Viraz::Vector3<double>>& points,
                         std::vector<Data::AdvancedTopoData::Facet>& facets, float accuracy,
                         std::uint16_t flags) const = 0;
};

}  // namespace Obj
