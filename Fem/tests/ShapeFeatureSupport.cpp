#include "ShapeFeatureSupport.h"

#include <unistd.h>

#include <BRepBuilderAPI_MakeFace.hxx>
#include <gp_Pln.hxx>

#include "../../Base/tests/TestScratch.h"
#include "Application.h"

KV_PROPERTY_SOURCE(shapetest::TestFemProject, Obj::Project)
KV_PROPERTY_SOURCE(shapetest::TestMdProject, Obj::Project)
KV_PROPERTY_SOURCE(shapetest::TestMaterialProject, Obj::Project)
KV_PROPERTY_SOURCE(shapetest::TestSectionProject, Obj::Project)
KV_PROPERTY_SOURCE(shapetest::TestGeometryGroup, Obj::ProjectObject)
KV_PROPERTY_SOURCE(shapetest::TestRecord, Obj::ProjectObject)

namespace shapetest {

TestGeometryGroup::TestGeometryGroup() {
  Member.set_container(this);
  KV_ADD_PROPERTY(Member, "Member", "Definition", Obj::Prop_None,
                  "All objects belonging to the geometry group");
}

int TestServices::analysisDimension(const Obj::Project&) const { return dimension; }

Obj::ProjectObject* TestServices::geometryGroup(const Obj::Project&) const { return group; }

void TestServices::updateMeshGroupStatus(Obj::ProjectObject&) { ++meshStatusUpdates; }

int TestServices::materialHasProperty(const Obj::Project& project, unsigned int id,
                                      int type) const {
  // An id without an object gives -1, distinct from 0 for an object that lacks the property. With
  // fabricMaterial 2, id 2 gives 1 for type 632 and 0 for other types.
  if (!project.get_object(id)) return -1;
  return static_cast<int>(id) == fabricMaterial && type == 632 ? 1 : 0;
}

bool TestServices::crossSectionData(Obj::ProjectObject&, std::vector<double>& values) const {
  // The nonzero values all differ, so a test can tell which of them the feature passes on.
  values = {2.0, 3.0, 4.0, 0.0, 0.0, 5.0, 6.0, 7.0};
  return true;
}

TopoDS_Face TestServices::crossSectionFace(Obj::ProjectObject&) const {
  // A 1 × 2 rectangle centred on the origin in the plane z = 0.
  return BRepBuilderAPI_MakeFace(gp_Pln(), -0.5, 0.5, -1.0, 1.0).Face();
}

// These values repeat the field initialisers in the header; a field added there needs a line here,
// or its value carries over into the next test.
void TestServices::reset() {
  dimension = 3;
  group = nullptr;
  fabricMaterial = 0;
  meshStatusUpdates = 0;
}

void TestGui::exportShapeFile(const Geom::ShapeFeature& feature, ShapeFileType type, const std::string& path) {
  // Noted before the export runs, so a path counts even if the export throws; an import is noted
  // after a successful read.
  exported.push_back(path);
  Geom::HostServices::exportShapeFile(feature, type, path);
}

bool TestGui::importShapeFile(Geom::ShapeFeature& feature, const std::string& path) {
  const bool read = Geom::HostServices::importShapeFile(feature, path);
  if (read) imported.push_back(path);
  return read;
}

void TestGui::reloadProperties(const Obj::ProjectObject&) { ++reloads; }

void TestGui::reset() {
  reloads = 0;
  exported.clear();
  imported.clear();
}

TestServices& services() {
  static TestServices* installed = [] {
    femtest::ensureApplication();
    TestFemProject::init();
    TestMdProject::init();
    TestMaterialProject::init();
    TestSectionProject::init();
    TestGeometryGroup::init();
    TestRecord::init();
    auto* made = new TestServices();
    Geom::HostServices::install(made);
    return made;
  }();
  return *installed;
}

TestGui& gui() {
  static TestGui* installed = new TestGui();
  return *installed;
}

void ShapeTest::SetUp() {
  femtest::ModelTest::SetUp();
  services().reset();
  gui().reset();
  Geom::HostServices::install(&gui());
}

void ShapeTest::TearDown() {
  Geom::HostServices::uninstall(&gui());
  femtest::ModelTest::TearDown();
  services().reset();
  gui().reset();
}

bool ShapeTest::saveAs(const std::string& file) {
  return Obj::Application::_pcSingleton->save_as_file(Obj::AppDPHdf5DB, file.c_str());
}

int ShapeTest::runOnASavedProjectUnprivileged(
    const std::string& name, const std::function<int(const std::string& model, const std::string& shapes)>& body) {
  const femtest::ChildReachableFolder reachable(name);
  const std::string model = reachable.path + "/model.kvdb", shapes = reachable.path + "/model/SHAPE";
  // The order matters: an empty path stops before anything is written, and the folder is handed
  // over after the save so that the saved files go with it.
  if (reachable.path.empty() || !saveAs(model) || !reachable.giveToChild()) {
    ADD_FAILURE() << "the project cannot be saved where the child can reach it: " << model;
    return -1;
  }
  return runUnprivileged([&] {
    if (::access(model.c_str(), R_OK | W_OK) != 0) return 50;  // a temporary folder closed to the child
    return body(model, shapes);
  });
}

bool ShapeTest::reopen(const std::string& file) {
  // The old projects are gone before the read starts, so a failed read does not bring them back.
  Obj::Application::_pcSingleton->close_all_projects();
  Obj::Application::_pcSingleton->setApplicationFile("");
  if (!Obj::Application::_pcSingleton->resume_from_file(Obj::AppDPHdf5DB, file.c_str()))
    return false;
  // What a host does once a file is read.
  Obj::Application::_pcSingleton->ExecuteAfterResume();
  return true;
}

QJsonObject measureFile(const std::string& file, const char* unit) {
  return femtest::runPythonJson("measure_shape.py", {QString::fromStdString(file), QString(unit)});
}

}  // namespace shapetest
