#pragma once

#include <cstdint>
#include <vector>

#include "AdvancedTopoData.h"
#include "PropertySelection.h"

namespace Obj {

/// Base of the properties that hold one geometry or mesh object (the shape and the triangle
/// mesh): the held data as Data::AdvancedTopoData and its triangles for display, beside the
/// transform and bounding box of every topology property. No value of its own.
class PropertyAdvancedTopoData : public PropertyTopology {
  KV_TYPESYSTEM_HEADER()

 public:
  PropertyAdvancedTopoData();
  ~PropertyAdvancedTopoData() override;

  /// The held data, or null when the class holds none.
  virtual const Data::AdvancedTopoData* get_advanced_topo_data() const = 0;
  virtual void get_faces(std::vector<Viraz::Vector3<double>>& points, std::vector<Data::AdvancedTopoData::Facet>& facets,
                         float accuracy, std::uint16_t flags) const = 0;

  /// Registers the class once, after Obj::PropertyTopology; a second call does nothing.
  static void initOnce();
};

}  // namespace Obj
