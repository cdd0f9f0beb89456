#pragma once

#include <string>

#include "Project.h"

namespace kvCAE {
class CAESet;
}

namespace Fem {

/// A project of beam cross sections (cross-section objects), separate from the FEM project;
/// it hands its sections to the case hub as a case set of its own.
class ProjectCrossSection : public Obj::Project {
  KV_PROPERTY_HEADER()

 public:
  ProjectCrossSection();
  ~ProjectCrossSection() override;

  void save(Hdf5FileWriter& writer, const std::string& path) override;
  void resume(Hdf5FileReader& reader, const std::string& path) override;
  const char* get_viewfeeder_name() const override { return "FemGui::ViewFeederProjectCrossSection"; }
  void ExecuteAfterResume() override;
  int check_input() override;
  void save_jsonDB(Json::Value& value) override;
  void load_jsonDB(Json::Value&) override {}
  /// Registers a new case set of the project's sections with the case hub; true.
  bool collect_frontend_data() override;

  bool check_all_objects();
  void load_cae_set(kvCAE::CAESet* set);

 protected:
  /// The text of a failed "ClassType" write.
  virtual const char* failurePrefix() const { return "ProjectCrossSection"; }
};

/// The coordinate-system container project: a cross-section project under its own names.
class ProjectCoordinateSystems : public ProjectCrossSection {
  KV_PROPERTY_HEADER()

 public:
  ProjectCoordinateSystems();
  explicit ProjectCoordinateSystems(const std::string& name);
  const char* get_viewfeeder_name() const override { return "FemGui::ViewFeederProjectCoordinateSystems"; }

 protected:
  const char* failurePrefix() const override { return "ProjectCoordinateSystems"; }
};

}  // namespace Fem
