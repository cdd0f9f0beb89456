#pragma once

#include "ProjectObject.h"
#include "PropertyBoolean.h"
#include "PropertySpaceLocation.h"
#include "PropertyString.h"

namespace Obj {

/// The project object of a piece of imported or generated geometry: a placement, a rigid-body
/// switch, the source it came from and whether it has been meshed.
class TopologyFeature : public ProjectObject {
  KV_PROPERTY_HEADER()

 public:
  TopologyFeature();
  ~TopologyFeature() override;

  std::uint32_t get_memory_usage() const override;
  /// "SpaceLocation", "RigidBody", "IsMeshed" and "Source" in the object's group, then the
  /// common attributes.
  void save(Hdf5FileWriter& writer, const std::string& path) override;
  void resume(Hdf5FileReader& reader, const std::string& path) override;
  void ExecuteAfterResume() override;
  void deepCopy(const ProjectObject& other) override;

  /// The placement becomes `transformation` × placement; notified.
  virtual void transform_space_location(const Viraz::SpaceLocation& transformation);
  void showRigidBody(bool show);

  PropertySpaceLocation Placement;
  PropertyBoolean RigidBody;
  PropertyString Source;
  /// Set by the geometry groups after meshing; false until then.
  bool isMeshed = false;
};

}  // namespace Obj
