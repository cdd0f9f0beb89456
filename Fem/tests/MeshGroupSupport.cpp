#include "MeshGroupSupport.h"

#include <sys/stat.h>

#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

#include "Application.h"
#include "Fem/FemPart.h"
#include "PreferenceManager.h"

namespace meshgroup {

void MeshGroupTest::SetUp() {
  femstand::FemTest::SetUp();
  application = scratch("app");
  Obj::Application::_pcSingleton->setApplicationFile((application + "/model.kvdb").c_str());
  project = newProject<Fem::ProjectFem>("Meshing");
  parts = dynamic_cast<Fem::FemGeometryGroup*>(project->add_object("Fem::FemGeometryGroup", "Geometry"));
  group = dynamic_cast<Fem::FemMeshGroup*>(project->add_object("Fem::FemMeshGroup", "Mesh"));
  Obj::ProjectObject* s = project->add_object("Fem::FemStudy", "Study");
  Obj::ProjectObject* a = project->add_object("Fem::FemSolution", "Answers");
  project->setKeyObjects(parts, nullptr, group, nullptr, s, a);
  ASSERT_NE(group, nullptr);
  group->getHelper()->setProgramDirectory(QStringLiteral(KORVAN_PROGRAM_DIR));
  group->getHelper()->setRunTimeoutMs(300000);
  if (!Obj::Application::getPrefMgr()) Obj::Application::restore_preferences();
  setFormats("brep", "vtu");
}

void MeshGroupTest::TearDown() {
  if (Viraz::PreferenceManager* preferences = Obj::Application::getPrefMgr()) {
    preferences->set(Viraz::KV_SETTING::KV_GEOMETRY_FILE_FORMAT, "brep");
    preferences->set(Viraz::KV_SETTING::KV_MESH_FILE_FORMAT, "unv");
    preferences->set(Viraz::KV_SETTING::KV_MESH_FILE_BINARY, false);
    preferences->set(Viraz::KV_SETTING::KV_SOLVER_USE_MAX_THREADS, true);
    preferences->set(Viraz::KV_SETTING::KV_MESH_GMSH_FILE, "Undefined");
  }
  Obj::Application::_pcSingleton->setApplicationFile("");
  femstand::FemTest::TearDown();
}

void MeshGroupTest::setFormats(const char* geometryFormat, const char* meshFormat) {
  Viraz::PreferenceManager* preferences = Obj::Application::getPrefMgr();
  preferences->set(Viraz::KV_SETTING::KV_GEOMETRY_FILE_FORMAT, geometryFormat);
  preferences->set(Viraz::KV_SETTING::KV_MESH_FILE_FORMAT, meshFormat);
}

bool MeshGroupTest::exists(const std::string& name) const {
  return QFileInfo(QString::fromStdString(file(name))).isFile();
}

QString MeshGroupTest::standInMesher(const std::string& name, const std::string& body) {
  const std::string dir = scratch(name);
  const std::string path = dir + "/kvMesher";
  femtest::writeText(path, "#!/bin/sh\n" + body + "\n");
  ::chmod(path.c_str(), 0755);
  return QString::fromStdString(dir);
}

QJsonObject MeshGroupTest::check(const std::vector<unsigned int>& partIds) const {
  QStringList arguments{folder()};
  for (unsigned int id : partIds) arguments << QString::number(id);
  // The script prints its object on its last line (nested objects included).
  arguments.prepend(QStringLiteral(KORVAN_TEST_DATA "/mesh_group_check.py"));
  const femtest::ToolResult result = femtest::runTool(QStringLiteral(KORVAN_PYTHON3), arguments);
  EXPECT_EQ(result.exitCode, 0) << result.err;
  const QByteArray out = QByteArray::fromStdString(result.out).trimmed();
  return QJsonDocument::fromJson(out.mid(out.lastIndexOf('\n') + 1)).object();
}

Fem::FemPart* squarePlate(Fem::ProjectFem* project, Fem::FemMeshGroup* group, Fem::FemGeometryGroup* parts) {
  auto* plate = dynamic_cast<Fem::FemPart*>(project->add_object("Fem::FemPart", "Plate"));
  if (!plate) return nullptr;
  BRepBuilderAPI_MakePolygon square(gp_Pnt(0, 0, 0), gp_Pnt(2, 0, 0), gp_Pnt(2, 2, 0), gp_Pnt(0, 2, 0), true);
  plate->Shape.set_value(BRepBuilderAPI_MakeFace(square.Wire()).Face());
  plate->StructureType.set_value(1L);  // a shell
  parts->addObject(plate);
  group->MaximumSize.set_value(0.5);
  return plate;
}

}  // namespace meshgroup
