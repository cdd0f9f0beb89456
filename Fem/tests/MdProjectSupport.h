#pragma once

// What the molecular-dynamics tests share: stand-ins of the solution and the mesh group (the
// classes that join the MD model later), registered under their class names and wired to the
// MD hooks, a stand-in of the GUI's selection and view feeders, and a fixture with an MD
// project made as the new-project command makes it.

#include <string>
#include <vector>

#include "Fem/MdGeometryGroup.h"
#include "Fem/MdStudy.h"
#include "Fem/MdStudySettings.h"
#include "Fem/ProjectMd.h"
#include "Geom/HostServices.h"
#include "ShapeFeatureSupport.h"

namespace mdstand {

/// A solution of a class not built yet: keeps the solved state that the project hands it.
class Solution : public Obj::ProjectObject {
  KV_PROPERTY_HEADER()
 public:
  int solvedState = 0;
};

/// A mesh group of a class not built yet: records what the project and its objects ask of it.
class MeshGroup : public Obj::ProjectObject {
  KV_PROPERTY_HEADER()
 public:
  std::vector<std::vector<unsigned int>> statusUpdates;
  int meshedUpdates = 0;
  int clearedMeshes = 0;
};

/// The GUI's answers: which object is the sole selection, which view feeders were shown, and
/// a temporary save that gives the application a folder.
class Gui : public Geom::HostServices {
 public:
  bool isSoleSelection(const Obj::ProjectObject& object) const override { return &object == selected; }
  void showViewFeeder(Obj::ProjectObject& object) override { shown.push_back(&object); }
  bool saveToTemporaryFile() override;
  void reloadProjectProperties(const Obj::Project&) override { ++projectReloads; }

  const Obj::ProjectObject* selected = nullptr;
  std::vector<const Obj::ProjectObject*> shown;
  std::string temporaryFile;  // the project file a temporary save gives ("" none)
  int temporarySaves = 0;
  int projectReloads = 0;
};

/// Writes the LAMMPS system section of the project and its study settings (as the case
/// collection hands them to the writer) to `path`, followed by `tail`; false when the writer
/// refuses the settings.
bool writeSystemDeck(const Md::ProjectMd& project, const Md::MdStudySettings& settings, const std::string& path,
                     const std::string& tail);

/// Runs /usr/bin/lmp on the input in its folder (no log file, no citation notice).
femtest::ToolResult runLammps(const std::string& input);

/// A small LJ lattice (108 atoms) and "run 0", for the end of a system section.
extern const char* const latticeTail;

/// Registers the stand-ins and the model once and fills the MD hooks.
void ensureMdModel();

/// A fixture: the model started, the stand-in GUI above the test services, and an MD project
/// "Md" with a geometry group "Geometry", a study "Study" with its "Study Settings" and a
/// solution "Solution" as key objects (no mesh group, as the new-project command makes it).
class MdTest : public shapetest::ShapeTest {
 protected:
  void SetUp() override;
  void TearDown() override;
  Md::ProjectMd* newMdProject(const char* name);
  /// Gives the project a stand-in mesh group as its key object.
  MeshGroup* addMeshGroup(Md::ProjectMd* project);
  /// A fresh scratch folder of this test.
  std::string scratch(const std::string& name) const;
  /// A solved solution: Valid, solved state 41.
  void markSolved();

  Gui mdGui;
  Md::ProjectMd* md = nullptr;
  Md::MdGeometryGroup* geometry = nullptr;
  Md::MdStudy* study = nullptr;
  Md::MdStudySettings* settings = nullptr;
  Solution* solution = nullptr;
};

}  // namespace mdstand
