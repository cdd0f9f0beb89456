#include "ShapeFeatureSupport.h"

#include <BRepBuilderAPI_MakeFace.hxx>
#include <gp_Pln.hxx>

#include "Application.h"
#include "ExceptionHandler.h"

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

void TestServices::updateMeshGroupStatus(Obj::ProjectObject&) const { ++meshStatusUpdates; }

int TestServices::materialHasProperty(const Obj::Project& project, unsigned int id,
                                      int type) const {
  if (!project.get_object(id)) return -1;
  return static_cast<int>(id) == fabricMaterial && type == 632 ? 1 : 0;
}

bool TestServices::crossSectionData(Obj::ProjectObject&, std::vector<double>& values) const {
  values = {2.0, 3.0, 4.0, 0.0, 0.0, 5.0, 6.0, 7.0};
  return true;
}

TopoDS_Face TestServices::crossSectionFace(Obj::ProjectObject&) const {
  // A 1 × 2 rectangle centred on the origin in the plane z = 0.
  return BRepBuilderAPI_MakeFace(gp_Pln(), -0.5, 0.5, -1.0, 1.0).Face();
}

void TestServices::reloadProperties(const Obj::ProjectObject&) const { ++reloads; }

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
    Geom::ModelServices::install(made);
    return made;
  }();
  return *installed;
}

void ShapeTest::SetUp() {
  femtest::ModelTest::SetUp();
  services() = TestServices();
}

void ShapeTest::TearDown() {
  femtest::ModelTest::TearDown();
  services() = TestServices();
}

bool ShapeTest::saveAs(const std::string& file) {
  return Obj::Application::_pcSingleton->save_as_file(Obj::AppDPHdf5DB, file.c_str());
}

bool ShapeTest::reopen(const std::string& file) {
  Obj::Application::_pcSingleton->close_all_projects();
  Obj::Application::_pcSingleton->setApplicationFile("");
  if (!Obj::Application::_pcSingleton->resume_from_file(Obj::AppDPHdf5DB, file.c_str()))
    return false;
  // What a host does once a file is read.
  Obj::Application::_pcSingleton->ExecuteAfterResume();
  return true;
}

std::string errorOf(const std::function<void()>& call) {
  try {
    call();
  } catch (const Viraz::ExceptionHandler& error) {
    return error.what();
  }
  return "no error";
}

QJsonObject measureFile(const std::string& file, const char* unit) {
  return femtest::runPythonJson("measure_shape.py", {QString::fromStdString(file), QString(unit)});
}

}  // namespace shapetest
