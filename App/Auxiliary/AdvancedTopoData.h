#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "DataPersistence.h"
#include "Matrix4D.h"
#include "ReferenceHandled.h"
#include "SpaceLocation.h"
#include "SpaceRotation.h"
#include "TypeSystemMacros.h"
#include "Vector3.h"

namespace Data {

/// The handle of one sub-element (a vertex, edge or face) of topological data.
class Segment : public Viraz::RootClass {
  KV_TYPESYSTEM_HEADER()

 public:
  ~Segment() override;
  virtual std::string get_name() const = 0;
};

/// The interface of geometric data that a project object holds in a property and that the
/// GUI picks from: its kinds of sub-element and their counts, one sub-element by kind and
/// index or by a name such as "Face3", tessellation for display, and the placement as a 4x4
/// matrix. The shape and the triangle mesh supply the data; objects are shared through the
/// reference count.
class AdvancedTopoData : public Viraz::DataPersistence, public Viraz::ReferenceHandled {
  KV_TYPESYSTEM_HEADER()

 public:
  /// One triangle: three indices into the point list that comes with it.
  struct Facet {
    std::uint32_t I1 = 0;
    std::uint32_t I2 = 0;
    std::uint32_t I3 = 0;
  };
  /// One polyline: indices into the point list that comes with it.
  struct Line {
    std::vector<std::uint32_t> points;
  };
  /// The axis-aligned bounding box.
  struct BoundingBox {
    Viraz::Vector3<double> minimum;
    Viraz::Vector3<double> maximum;
  };

  AdvancedTopoData();
  ~AdvancedTopoData() override;

  /// The type words of the sub-element kinds ("Vertex", "Edge", "Face" for a shape).
  virtual std::vector<const char*> get_element_types() const = 0;
  virtual unsigned long get_number_of_subelements(const char* type) const = 0;
  /// A new segment for that sub-element, or null.
  virtual Segment* get_subelement(const char* type, unsigned long index) const = 0;
  /// The type word before the first digit and the number from it on ("Face12" gives "Face"
  /// and 12; a name without digit gives index 0). A null name raises std::logic_error.
  virtual Segment* get_subelement_by_name(const char* name) const;

  // The tessellation defaults leave the caller's lists as they are.
  virtual void get_lines_from_subelement(const Segment* segment,
                                         std::vector<Viraz::Vector3<double>>& points,
                                         std::vector<Line>& lines) const;
  virtual void get_faces_From_subelement(const Segment* segment,
                                         std::vector<Viraz::Vector3<double>>& points,
                                         std::vector<Viraz::Vector3<double>>& normals,
                                         std::vector<Facet>& facets) const;

  virtual void set_tranformation(const Viraz::Matrix4D& matrix) = 0;
  virtual Viraz::Matrix4D get_tranformation() const = 0;
  virtual void transform_topology(const Viraz::Matrix4D& matrix) = 0;
  virtual BoundingBox get_boundingbox() const = 0;
  /// (0, 0, 0) for any two inputs.
  virtual Viraz::Vector3<double> get_joint_point_from_lines(const Viraz::Vector3<float>& first,
                                                            const Viraz::Vector3<float>& second) const;

  virtual void get_points(std::vector<Viraz::Vector3<double>>& points, float accuracy,
                          std::uint16_t flags) const;
  virtual void get_lines(std::vector<Viraz::Vector3<double>>& points, std::vector<Line>& lines,
                         float accuracy, std::uint16_t flags) const;
  virtual void get_faces(std::vector<Viraz::Vector3<double>>& points, std::vector<Facet>& facets,
                         float accuracy, std::uint16_t flags) const;

  // The placement operations compose on the left: the new transformation acts after the
  // current placement, in world coordinates.
  void execute_transform(const Viraz::Matrix4D& matrix);
  void execute_translation(const Viraz::Vector3<double>& offset);
  void execute_rotation(const Viraz::SpaceRotation& rotation);
  /// The placement becomes the matrix of `location` (replaced, not composed).
  void set_space_location(const Viraz::SpaceLocation& location);
  Viraz::SpaceLocation get_space_location() const;
};

}  // namespace Data
