#pragma once

// What the tests of shape features share: FEM, molecular-dynamics, material and cross-section
// projects of test classes, a geometry group, stand-in services of the upper libraries, and
// saving and reopening the application's projects.

#include <QJsonObject>
#include <functional>
#include <string>
#include <vector>

#include "Application.h"
#include "FemTestSupport.h"
#include "Geom/HostServices.h"
#include "Project.h"
#include "ProjectObject.h"
#include "PropertyCouple.h"

namespace Geom {
class ShapeFeature;
}

namespace shapetest {

class TestFemProject : public Obj::Project {
  KV_PROPERTY_HEADER()
 public:
  TestFemProject() { mDocTag = kvCAE::DOC_FEM; }
};

class TestMdProject : public Obj::Project {
  KV_PROPERTY_HEADER()
 public:
  TestMdProject() { mDocTag = kvCAE::DOC_MD; }
};

class TestMaterialProject : public Obj::Project {
  KV_PROPERTY_HEADER()
 public:
  TestMaterialProject() { mDocTag = kvCAE::DOC_MATERIAL; }
};

class TestSectionProject : public Obj::Project {
  KV_PROPERTY_HEADER()
 public:
  TestSectionProject() { mDocTag = kvCAE::DOC_SECTION; }
};

/// A geometry group: its "Member" list holds the project's parts.
class TestGeometryGroup : public Obj::ProjectObject {
  KV_PROPERTY_HEADER()
 public:
  TestGeometryGroup();
  Obj::PropertyCoupleArray Member;
};

/// A plain project object (a material or a cross section of the stand-in projects).
class TestRecord : public Obj::ProjectObject {
  KV_PROPERTY_HEADER()
};

/// Stand-ins of the FEM model, the materials and the cross sections, installed once for the
/// whole program.
class TestServices : public Geom::HostServices {
 public:
  int analysisDimension(const Obj::Project& project) const override;
  Obj::ProjectObject* geometryGroup(const Obj::Project& project) const override;
  void updateMeshGroupStatus(Obj::ProjectObject& group) override;
  int materialHasProperty(const Obj::Project& project, unsigned int id, int type) const override;
  bool crossSectionData(Obj::ProjectObject& section, std::vector<double>& values) const override;
  TopoDS_Face crossSectionFace(Obj::ProjectObject& section) const override;
  void reset();

  int dimension = 3;
  Obj::ProjectObject* group = nullptr;
  int fabricMaterial = 0;  // the material id that holds the fabric model
  int meshStatusUpdates = 0;
};

/// A stand-in of the GUI, installed by the fixture on top of the model's stand-ins: counts
/// what the model asks of it and passes the shape files on to the defaults.
class TestGui : public Geom::HostServices {
 public:
  void exportShapeFile(const Geom::ShapeFeature& feature, ShapeFileType type, const std::string& path) override;
  bool importShapeFile(Geom::ShapeFeature& feature, const std::string& path) override;
  void reloadProperties(const Obj::ProjectObject& object) override;
  void reset();

  int reloads = 0;
  std::vector<std::string> exported;  // the paths asked for
  std::vector<std::string> imported;  // the paths read
};

/// The application with the test classes registered and the stand-in services installed
/// (reset to their defaults).
TestServices& services();
/// The stand-in GUI, installed and reset by the fixture.
TestGui& gui();

/// A fixture: a running application, no open project before and after, fresh services.
class ShapeTest : public femtest::ModelTest {
 protected:
  void SetUp() override;
  void TearDown() override;
  /// A new project of the class, registered with the application.
  template <class P>
  P* newProject(const char* name) {
    auto* project = new P();
    project->setInternalName(name);
    Obj::Application::_pcSingleton->create_project(project);
    return project;
  }
  /// Saves every open project to `file` (true on success).
  bool saveAs(const std::string& file);
  /// Closes every project and opens `file`.
  bool reopen(const std::string& file);
  /// Saves every open project as "model.kvdb" in a new folder of `name` that a child process
  /// running without root's override of permissions can reach, and runs `body` in such a child
  /// with that project file and its shape folder: the body's code, 50 where the child cannot
  /// reach the folder after all, -1 (a failure added) where the project could not be saved there.
  int runOnASavedProjectUnprivileged(const std::string& name,
                                     const std::function<int(const std::string& model, const std::string& shapes)>& body);
};

/// The text of the model's exception that `call` raises, or "no error".
using femtest::errorOf;

/// gmsh's measures of a BREP or STEP file: volumes, surfaces, volume, area, box.
QJsonObject measureFile(const std::string& file, const char* unit = "");

}  // namespace shapetest
