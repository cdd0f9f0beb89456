/*
 * Sets up a meshing project for each test, builds small models in it, and checks the meshes and
 * the program runs that follow. SetUp creates the project with its geometry group, mesh group,
 * study and solution, and the other fixture methods work on those shared pointers. A solving test
 * first makes a meshed part, then calls readyToSolve, then solvedStateAfterSolve. Application
 * file, preferences and units are process-wide state that SetUp or a test changes and TearDown
 * puts back. The free functions at the end take what they need as arguments and use no fixture
 * state.
 */
#include "MeshGroupSupport.h"

#include <sys/stat.h>

#include <cmath>

#include <BRepBndLib.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepGProp.hxx>
#include <BRep_Tool.hxx>
#include <Bnd_Box.hxx>
#include <GProp_GProps.hxx>
#include <TopExp.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS.hxx>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "Application.h"
#include "Fem/FemPart.h"
#include "Fem/FemProgramRun.h"
#include "Fem/FemSolution.h"
#include "Fem/FemStudy.h"
#include "Fem/FemStudySettings.h"
#include "Fem/MaterialObject.h"
#include "Fem/ProjectMaterial.h"
#include "KMDataMeshElem.h"
#include "KMDataMeshNode.h"
#include "KMESHDataMesh.h"
#include "KMESHMesh.h"
#include "KorvanMesh.h"
#include "MaterialHub.h"
#include "MeshComponents.h"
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
  // A fatal assertion ends SetUp here, because the lines below dereference the group. GoogleTest
  // then skips the test body.
  ASSERT_NE(group, nullptr);
  group->getHelper()->setProgramDirectory(QStringLiteral(KORVAN_PROGRAM_DIR));
  // 300000 ms is five minutes for one run.
  group->getHelper()->setRunTimeoutMs(300000);
  // setFormats uses the preference manager without a null check, so one has to exist before that
  // call.
  if (!Obj::Application::getPrefMgr()) Obj::Application::restore_preferences();
  setFormats("brep", "vtu");
  mUnitsAtStart = kvUnit::UnitsHub::_pcSingleton->systems;
}

// The project is told after the hub has changed, since it is handed the hub's new systems. The hub
// outlives the test, so TearDown writes back the value saved in SetUp.
void MeshGroupTest::switchUnitsTo(const char* system) {
  kvUnit::UnitsHub* hub = kvUnit::UnitsHub::_pcSingleton;
  hub->setSystemUnits(QString(system));
  project->onUnitsChanged(hub->systems);
}

// Returns null if the plate, its steel or the mesh could not be made. The steel argument is
// written in every case, so it can be non-null even when meshing failed and the result is null.
Fem::FemPart* MeshGroupTest::meshedSteelPlate(double thickness, Fem::MaterialObject*& steel) {
  Fem::FemPart* plate = squarePlate(project, group, parts);
  steel = plate ? giveSteel(plate) : nullptr;
  if (!steel) return nullptr;
  plate->Thickness.set_value(thickness);
  femtest::ConsoleCapture console;
  group->run_global_mesh();
  EXPECT_TRUE(group->isPartMeshed(plate->getObjectId())) << console.transcript();
  return group->isPartMeshed(plate->getObjectId()) ? plate : nullptr;
}

// The steel lives in a material project of its own, and the part refers to it only by object id. A
// null part is accepted and just gets no material.
Fem::MaterialObject* MeshGroupTest::giveSteel(Fem::FemPart* part) {
  kvMat::MaterialHub::initialize(0);
  auto* library = newProject<Fem::ProjectMaterial>("Materials");
  auto* steel = library ? dynamic_cast<Fem::MaterialObject*>(library->add_object("Fem::MaterialObject", "Steel")) : nullptr;
  EXPECT_NE(steel, nullptr);
  if (steel && part) part->Material.set_valueId_no_event(steel->getObjectId());
  return steel;
}

// Needs the solution that readyToSolve has checked, as the pointer is not tested here. The console
// is emptied just before solving, so the errors and warnings a test reads afterwards come from
// this solve and not from meshing.
int MeshGroupTest::solvedStateAfterSolve(Fem::FemStudy* study, femtest::ConsoleCapture& console) {
  parts->setObjectState(Interface::Valid);
  study->setObjectState(Interface::Valid);
  console.errors.clear();
  console.warnings.clear();
  auto* solution = dynamic_cast<Fem::FemSolution*>(project->getSolution());
  solution->solve();
  return solution->getSolvedState();
}

// The assertions return from this method only, not from the calling test. If closing the project
// fails, neither output pointer has been assigned, so callers should initialise both and check for
// a fatal failure.
void MeshGroupTest::readyToSolve(Fem::FemStudy*& study, Fem::FemSolution*& solution) {
  ASSERT_TRUE(Obj::Application::_pcSingleton->close_project(fem->getProjectName()));
  fem = nullptr;
  study = dynamic_cast<Fem::FemStudy*>(project->getStudy());
  ASSERT_NE(study, nullptr);
  study->setSettings(dynamic_cast<Fem::FemStudySettings*>(project->add_object("Fem::FemStudySettings", "Settings")));
  solution = dynamic_cast<Fem::FemSolution*>(project->getSolution());
  ASSERT_NE(solution, nullptr);
}

// Returns the name of the first subshape whose element nodes all satisfy the predicate: prefix
// "Face" and index 3 give "Face3". The result is empty if the part has no mesh or nothing matches.
// Ids are looked up as elements, so the type should be edge or face; for vertices the ids are node
// ids.
std::string MeshGroupTest::subshapeWhere(const Obj::ProjectObject* part, kvMsh::kvShapeType type, const char* prefix,
                                         const std::function<bool(const KMDataMeshNode&)>& at) const {
  const KMESHMesh* mesh = group->getKMeshByPartId(part->getObjectId());
  if (!mesh) return "";
  const KMESHDataMesh* data = mesh->get_data_mesh();
  // Indices start at 1, and 12 is enough for a box, which has 6 faces and 12 edges.
  for (unsigned index = 1; index <= 12; ++index) {
    std::vector<unsigned> ids;
    group->getElemIdsBySubshapeIdx(part->getObjectId(), type, index, ids);
    // An index without elements must not count as a match, which a bare "all nodes pass" test
    // would allow.
    bool all = !ids.empty();
    for (unsigned id : ids) {
      const KMDataMeshElem* e = data->get_elem_by_id(id);
      all = all && e;
      for (int i = 0; e && i < e->get_number_of_nodes(); ++i) all = all && at(*e->get_mesh_node(i));
    }
    if (all) return prefix + std::to_string(index);
  }
  return "";
}

// Axis 0 is X, 1 is Y and any other value is Z. On the plate from squarePlate, axis 0 with level 2
// finds the edge along x = 2. The edges along y = 0 and y = 2 only touch that line at one end, so
// their other nodes rule them out.
std::string MeshGroupTest::subshapeAt(const Obj::ProjectObject* part, kvMsh::kvShapeType type, const char* prefix,
                                      int axis, double level) const {
  return subshapeWhere(part, type, prefix, [axis, level](const KMDataMeshNode& n) {
    const double c = axis == 0 ? n.X() : axis == 1 ? n.Y() : n.Z();
    return std::abs(c - level) < 1e-9;
  });
}

// Preferences go back to fixed values, not to those found at the start, so a test that changes a
// further preference must have it added here.
void MeshGroupTest::TearDown() {
  if (Viraz::PreferenceManager* preferences = Obj::Application::getPrefMgr()) {
    preferences->set(Viraz::KV_SETTING::KV_GEOMETRY_FILE_FORMAT, "brep");
    preferences->set(Viraz::KV_SETTING::KV_MESH_FILE_FORMAT, "unv");
    preferences->set(Viraz::KV_SETTING::KV_MESH_FILE_BINARY, false);
    preferences->set(Viraz::KV_SETTING::KV_SOLVER_USE_MAX_THREADS, true);
    preferences->set(Viraz::KV_SETTING::KV_MESH_GMSH_FILE, "Undefined");
  }
  Obj::Application::_pcSingleton->setApplicationFile("");
  kvUnit::UnitsHub::_pcSingleton->systems = mUnitsAtStart;
  femstand::FemTest::TearDown();
}

// Returns the element count, or 0 if meshing gave no elements or the save failed. Saving is tried
// only once there are elements.
long MeshGroupTest::meshedBoxSavedAs(const std::string& model) {
  addBox(project, 4, 2, 2, "Box");
  group->MaximumSize.set_value(1.25);
  group->run_global_mesh();
  const long elements = group->Elements.get_value();
  return elements > 0 && saveAs(model) ? elements : 0;
}

void MeshGroupTest::setFormats(const char* geometryFormat, const char* meshFormat) {
  Viraz::PreferenceManager* preferences = Obj::Application::getPrefMgr();
  preferences->set(Viraz::KV_SETTING::KV_GEOMETRY_FILE_FORMAT, geometryFormat);
  preferences->set(Viraz::KV_SETTING::KV_MESH_FILE_FORMAT, meshFormat);
}

bool MeshGroupTest::exists(const std::string& name) const {
  return QFileInfo(QString::fromStdString(file(name))).isFile();
}

// Returns the directory holding the script, not the script itself, which is the form
// setProgramDirectory takes. A body of "exit 3" makes a mesher that does nothing and fails with
// code 3.
QString MeshGroupTest::standInMesher(const std::string& name, const std::string& body) {
  const std::string dir = scratch(name);
  const std::string path = dir + "/kvMesher";
  femtest::writeText(path, "#!/bin/sh\n" + body + "\n");
  ::chmod(path.c_str(), 0755);
  return QString::fromStdString(dir);
}

// For parts 3 and 5 the script receives the folder, then 3, then 5. A non-zero exit is recorded as
// a failure but the output is still parsed, and text that is not a JSON object yields an empty
// one.
QJsonObject MeshGroupTest::check(const std::vector<unsigned int>& partIds) const {
  QStringList arguments{folder()};
  for (unsigned int id : partIds) arguments << QString::number(id);
  // The script prints its object on its last line (nested objects included).
  arguments.prepend(QStringLiteral(KORVAN_TEST_DATA "/mesh_group_check.py"));
  const femtest::ToolResult result = femtest::runTool(QStringLiteral(KORVAN_PYTHON3), arguments);
  EXPECT_EQ(result.exitCode, 0) << result.err;
  // Trimming drops the final newline, so the last one left is the break before the last line. With
  // a single line lastIndexOf gives -1, and mid(0) keeps it whole.
  const QByteArray out = QByteArray::fromStdString(result.out).trimmed();
  return QJsonDocument::fromJson(out.mid(out.lastIndexOf('\n') + 1)).object();
}

Fem::ProjectFem* reopened(const char* name) {
  for (Obj::Project* p : Obj::Application::_pcSingleton->get_projects())
    if (std::string(p->get_name()) == name) return dynamic_cast<Fem::ProjectFem*>(p);
  return nullptr;
}

Fem::FemPart* squarePlate(Fem::ProjectFem* project, Fem::FemMeshGroup* group, Fem::FemGeometryGroup* parts) {
  auto* plate = dynamic_cast<Fem::FemPart*>(project->add_object("Fem::FemPart", "Plate"));
  if (!plate) return nullptr;
  // The final true closes the polygon, giving the wire its fourth edge; a face needs a closed
  // boundary.
  BRepBuilderAPI_MakePolygon square(gp_Pnt(0, 0, 0), gp_Pnt(2, 0, 0), gp_Pnt(2, 2, 0), gp_Pnt(0, 2, 0), true);
  plate->Shape.set_value(BRepBuilderAPI_MakeFace(square.Wire()).Face());
  plate->StructureType.set_value(1L);  // a shell
  parts->addObject(plate);
  // With a side of 2, a size of 0.5 corresponds to four elements along each edge.
  group->MaximumSize.set_value(0.5);
  return plate;
}

// Checks one numbering in three places: the shape in memory, the geometry file as Gmsh reads it,
// and the mesh ids stored per subshape. Centres tie the first two together, node positions the
// first and third.
void expectSubShapesNumberedAsThePart(const TopoDS_Shape& shape, const std::string& geometryFile,
                                      const kvMsh::MeshComponents& components, unsigned int partId) {
  const QJsonObject gmsh = femtest::runPythonJson("gmsh_entity_centres.py", {QString::fromStdString(geometryFile)});
  const kvMsh::KorvanMesh* mesh = components.get_kmesh(partId);
  ASSERT_TRUE(mesh && mesh->kmesh) << "part " << partId << " has no mesh";
  const KMESHDataMesh* data = mesh->kmesh->get_data_mesh();
  const struct {
    TopAbs_ShapeEnum kind;
    kvMsh::kvShapeType type;
    int dim;
  } kinds[] = {{TopAbs_VERTEX, kvMsh::kvShapeVertex, 0}, {TopAbs_EDGE, kvMsh::kvShapeEdge, 1},
               {TopAbs_FACE, kvMsh::kvShapeFace, 2}};
  for (const auto& k : kinds) {
    TopTools_IndexedMapOfShape entities;
    // The map holds a shared subshape once and numbers from 1. A box therefore gives 12 edges,
    // where walking face by face would meet 24.
    TopExp::MapShapes(shape, k.kind, entities);
    for (int i = 1; i <= entities.Extent(); ++i) {
      SCOPED_TRACE("dimension " + std::to_string(k.dim) + ", number " + std::to_string(i));
      GProp_GProps properties;
      if (k.dim == 1) BRepGProp::LinearProperties(entities(i), properties);
      if (k.dim == 2) BRepGProp::SurfaceProperties(entities(i), properties);
      const gp_Pnt centre =
          k.dim == 0 ? BRep_Tool::Pnt(TopoDS::Vertex(entities(i))) : properties.CentreOfMass();
      // Keys are dimension and number, so edge 3 is "1/3". An absent key reads as an empty array,
      // which the size assertion catches before the elements are indexed.
      const QJsonArray read = gmsh[QString("%1/%2").arg(k.dim).arg(i)].toArray();
      ASSERT_EQ(read.size(), 3);
      EXPECT_NEAR(read[0].toDouble(), centre.X(), 1e-9);
      EXPECT_NEAR(read[1].toDouble(), centre.Y(), 1e-9);
      EXPECT_NEAR(read[2].toDouble(), centre.Z(), 1e-9);
      // Every node of the elements (the node, for a vertex) under the number lies on the entity.
      Bnd_Box box;
      BRepBndLib::Add(entities(i), box);
      // The margin absorbs rounding, as a flat face has a box with almost no depth. The box is
      // axis-aligned, so it fits tightly around edges parallel to an axis and more loosely around
      // slanted or curved entities.
      box.Enlarge(1e-6);
      std::vector<unsigned int> ids;
      components.getElemIdsBySubshapeIdx(partId, k.type, static_cast<unsigned int>(i), ids);
      ASSERT_FALSE(ids.empty());
      // Counts nodes, not elements, and a node shared by several elements counts once for each.
      std::size_t off = 0;
      for (unsigned int id : ids) {
        std::vector<const KMDataMeshNode*> nodes;
        if (k.dim == 0) {
          nodes.push_back(data->get_node_by_id(id));
        } else if (const KMDataMeshElem* element = data->get_elem_by_id(id)) {
          for (int n = 0; n < element->get_number_of_nodes(); ++n) nodes.push_back(element->get_mesh_node(n));
        }
        for (const KMDataMeshNode* node : nodes)
          if (!node || box.IsOut(gp_Pnt(node->X(), node->Y(), node->Z()))) ++off;
      }
      EXPECT_EQ(off, 0u) << ids.size() << " elements";
    }
  }
}

// Replaces the program runner with one that launches nothing: it writes the mesh file, removes the
// group in mid-run and then reports the given ending.
void expectRunEndsWhenItsGroupGoes(const std::function<void()>& run, const std::string& meshFile,
                                   const std::function<void()>& remove, int exitCode, int signal) {
  int runs = 0;
  Fem::setProgramRunner([&](const Fem::ProgramRun&) {
    ++runs;
    femtest::writeText(meshFile, "this run's");
    remove();
    Fem::ProgramRunResult result;
    result.started = true;
    // A process either exits or is killed: signal 9 gives exited false, while signal 0 gives
    // exited true with the exit code.
    result.exited = signal == 0;
    result.exitCode = exitCode;
    result.signal = signal;
    return result;
  });
  femtest::ConsoleCapture console;
  run();
  // The runner refers to this function's locals, so it has to be taken out before they go out of
  // scope.
  Fem::setProgramRunner(nullptr);
  // Exactly one run also shows that no further mesher was started once the group was gone.
  EXPECT_EQ(runs, 1);
  EXPECT_TRUE(console.anyErrorContains("was removed while its mesher ran")) << console.transcript();
}

}  // namespace meshgroup
