#pragma once

#include "TopologyFeature.h"

namespace Obj {

/// The project object of a model of the 3-D scene: a topology feature (placement, rigid-body
/// switch, source) with a group of its own in the project file.
class MRMLModel : public TopologyFeature {
  KV_PROPERTY_HEADER()

 public:
  MRMLModel();
  ~MRMLModel() override;

  /// Its group below `path` with "ClassType", then the feature's attributes; throws
  /// "Unable to write MRMLModel::ClassType." as a std::string.
  void save(Hdf5FileWriter& writer, const std::string& path) override;
  /// The feature's resume, when the object is in a project and `path` is a group.
  void resume(Hdf5FileReader& reader, const std::string& path) override;
  const char* get_viewfeeder_name() const override;
  void deepCopy(const ProjectObject& other) override;
  ProjectObjectExecReturn* execute() override;
};

}  // namespace Obj
