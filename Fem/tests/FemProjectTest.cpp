// The FEM project, its geometry group, parts and surface meshes: registration by name, the
// physics and analysis queries, state cascades to the mesh group and the solution, the project
// folder, and the project file (attributes read by h5dump, a round trip that h5dump finds
// equal, and damaged files that come back with warnings instead of empty projects).

#include <gtest/gtest.h>
#include <hdf5.h>
#include <filesystem>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <IGESControl_Controller.hxx>
#include <IGESControl_Writer.hxx>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <json/json.h>

#include "Fem/AppFemModel.h"
#include "FEDisplayMesh.h"
#include "Fem/KeyObjectHooks.h"
#include "Fem/ProjectMd.h"
#include "FemProjectSupport.h"
#include "IsolatedRead.h"
#include "UnitsHub.h"
#include "Geom/HostServices.h"
#include "Geom/ImportStepIges.h"
#include "Geom/ShapeFeature.h"
#include "MeshHub.h"
#include "MeshRepository.h"
#include "MeshTestSupport.h"

using femstand::FemTest;
using femstand::h5dump;

namespace {

// --- registration ---------------------------------------------------------------------------

TEST_F(FemTest, ClassesRegisterUnderTheirParentsAndAreMadeByName) {
  struct Case {
    const char* name;
    const char* parent;
  };
  const Case cases[] = {{"Fem::ProjectFem", "Obj::Project"},
                        {"Fem::FemGeometryGroup", "Obj::ProjectObject"},
                        {"Fem::FemPart", "Geom::ShapeFeature"},
                        {"Fem::FemSurfaceMesh", "Mesh::MeshFeature"}};
  for (const Case& c : cases) {
    const Viraz::TypeInfo type = Viraz::TypeInfo::get_type_from_name(c.name);
    ASSERT_FALSE(type.is_bad()) << c.name;
    EXPECT_TRUE(type.is_inherited_from(Viraz::TypeInfo::get_type_from_name(c.parent))) << c.name;
    std::unique_ptr<Viraz::RootClass> made(static_cast<Viraz::RootClass*>(type.build_instance()));
    ASSERT_TRUE(made) << c.name;
    EXPECT_EQ(made->getTypeId(), type) << c.name;
  }
  // A second start registers nothing again: the names keep their types.
  const Viraz::TypeInfo before = Viraz::TypeInfo::get_type_from_name("Fem::FemPart");
  const int count = Viraz::TypeInfo::get_number_of_types();
  Fem::AppFemModel::initFem();
  EXPECT_EQ(Viraz::TypeInfo::get_type_from_name("Fem::FemPart"), before);
  EXPECT_EQ(Viraz::TypeInfo::get_number_of_types(), count);
  // A part's property lookup reaches the project object's label.
  Fem::FemPart* part = addBox(fem, 1, 1, 1, "Box");
  EXPECT_EQ(part->get_property_by_name("Label"), &part->Label);
  EXPECT_EQ(part->get_property_by_name("Scale"), &part->Scale);
}

// --- physics and analysis ---------------------------------------------------------------------

TEST_F(FemTest, PhysicsAnalysisAndDimensionQueries) {
  struct Case {
    long physics, analysis;
    int physicsType, analysisType;
    bool transient;
  };
  const Case cases[] = {{0, 0, 1, 1, false}, {0, 1, 1, 2, true},  {0, 2, 1, 3, false},
                        {0, 3, 1, 0, false}, {1, 1, 2, 2, true},  {2, 2, 3, 13, false},
                        {2, 0, 3, 8, false}, {2, 4, 3, 11, false}, {3, 1, 5, 2, true},
                        {4, 0, 4, 0, false}, {7, 0, 0, 0, false}};
  for (const Case& c : cases) {
    fem->PhysicsType.set_value_no_event(c.physics);
    fem->AnalysisType.set_value_no_event(c.analysis);
    EXPECT_EQ(fem->getPhysicsType(), c.physicsType) << c.physics << "/" << c.analysis;
    EXPECT_EQ(fem->getAnalysisType(), c.analysisType) << c.physics << "/" << c.analysis;
    EXPECT_EQ(fem->IsTransientAnalysis(), c.transient) << c.physics << "/" << c.analysis;
  }
  const int dimensions[][3] = {{0, 1, 1}, {1, 2, 2}, {2, 3, 3}, {3, 4, 2}, {4, 5, 3},
                               {5, 6, 3}, {6, 7, 3}, {7, 8, 2}, {8, 0, 0}};
  for (const auto& d : dimensions) {
    fem->Dimension.set_value_no_event(d[0]);
    EXPECT_EQ(fem->getDimensionType(), d[1]) << d[0];
    EXPECT_EQ(fem->getDimension(), d[2]) << d[0];
  }
  // The FEM layer answers the shape features with the project's dimension.
  fem->Dimension.set_value_no_event(1);
  EXPECT_EQ(Geom::HostServices::instance().analysisDimension(*fem), 2);
  EXPECT_EQ(Geom::HostServices::instance().geometryGroup(*fem), geometry);
}

// A new project's ambient temperature is 22.3 degrees Celsius in the temperature unit of the
// unit system it is made in: the decks read it in that unit (FrontISTR's reference temperature
// 295.45 K in SI), where it was once 295.15 taken as degrees Celsius (568.3 K in SI).
TEST_F(FemTest, ANewProjectsAmbientTemperatureIsRoomTemperatureInItsUnits) {
  kvUnit::UnitsHub* hub = kvUnit::UnitsHub::_pcSingleton;
  const kvUnit::UnitSystemsDS saved = hub->systems;
  struct Case {
    int system;
    double ambient;
  };
  for (const Case& c : {Case{1, 295.45}, Case{2, 22.3}, Case{3, 22.3}, Case{4, 72.14}, Case{5, 531.81}}) {
    hub->systems.system = static_cast<kvUnit::UnitSystemType>(c.system);
    Fem::ProjectFem project;
    EXPECT_NEAR(project.AmbientTemperature.get_value(), c.ambient, 1e-9) << c.system;
  }
  hub->systems = saved;
}

TEST_F(FemTest, PhysicsChangeResetsAnalysisAndMakesTheSolutionObsolete) {
  fem->AnalysisType.set_value(1L);  // structural transient
  EXPECT_FALSE(fem->Explicit.testStatus(Obj::Property::Hidden));
  solution->setObjectState(Interface::Valid);
  solution->SetSolvedState(28);
  fem->setDirty(false);
  fem->PhysicsType.set_value(1L);  // thermal
  EXPECT_STREQ(fem->AnalysisType.get_value_asString(), "Steady-State");
  EXPECT_EQ(fem->AnalysisType.get_value(), 0);
  EXPECT_TRUE(fem->Explicit.testStatus(Obj::Property::Hidden));
  EXPECT_EQ(solution->getObjectState(), Interface::Obsolete);
  EXPECT_EQ(solution->getSolvedState(), 2);
  EXPECT_TRUE(fem->getDirty());
  // A mesh-group change makes a valid mesh group obsolete too, an undefined one stays.
  mesh->setObjectState(Interface::UpToDate);
  solution->SetSolvedState(0);
  fem->setSpecificObjectState(Obj::MeshGroupType, Interface::Obsolete);
  EXPECT_EQ(mesh->getObjectState(), Interface::Obsolete);
  EXPECT_EQ(solution->getObjectState(), Interface::Undefined);
}

// The dimension, the explicit switch and the ambient temperature go into the case (the deck's
// element formulation, its dynamic procedure, the stress-free temperature), as the analysis
// does: a change of any of them makes a solved solution obsolete.
TEST_F(FemTest, EveryProjectSettingOfTheCaseMakesASolvedSolutionObsolete) {
  fem->AnalysisType.set_value(1L);  // structural transient, where "Explicit" counts
  const struct {
    const char* what;
    std::function<void()> change;
  } cases[] = {
      {"Dimension", [&] { fem->Dimension.set_value(7L); }},  // axisymmetric
      {"Explicit", [&] { fem->Explicit.set_value(!fem->Explicit.get_value()); }},
      {"Ambient Temperature", [&] { fem->AmbientTemperature.set_value(fem->AmbientTemperature.get_value() + 10.0); }},
  };
  for (const auto& c : cases) {
    solution->SetSolvedState(28);
    fem->setDirty(false);
    c.change();
    EXPECT_EQ(solution->getSolvedState(), 2) << c.what;
    EXPECT_EQ(solution->getObjectState(), Interface::Obsolete) << c.what;
    EXPECT_TRUE(fem->getDirty()) << c.what;
  }
}

TEST_F(FemTest, KeyObjectSettersAndMessages) {
  Obj::ProjectObject* other = fem->add_object("Fem::FemGeometryGroup", "Other");
  fem->setKeyObjects(other, nullptr, nullptr, nullptr, study, solution);
  EXPECT_EQ(fem->getGeometryGroup(), geometry);
  fem->setKeyObject(static_cast<Obj::KvObjectGroupType>(7), other);
  fem->setKeyObject(static_cast<Obj::KvObjectGroupType>(5), other);
  EXPECT_EQ(fem->getGeometryGroup(), geometry);
  EXPECT_EQ(fem->getMeshGrpId(), mesh->getObjectId());
  fem->update("Meshed");
  solution->setSolverTag("SolverCalculiX");
  fem->update("Solved");
  fem->update("Failed");
  EXPECT_EQ(mesh->meshedUpdates, 1);
  // The solution read the log of its run: there is none, so the run counts as failed.
  EXPECT_EQ(solution->getSolvedState(), kvCAE::SOLVED_FAILED);
  // A mesh slot holding no mesh group takes no mesh message.
  fem->setKeyObject(Obj::MeshGroupType, other);
  fem->update("Meshed");
  EXPECT_EQ(mesh->meshedUpdates, 1);
}

// A key object removed from the project leaves its slot empty: the project checks, saves and
// answers its queries without reaching the deleted object, and the file names no such id.
TEST_F(FemTest, ARemovedKeyObjectLeavesItsSlotEmpty) {
  Obj::ProjectObject* systems = fem->add_object("Fem::FemCoordinateSystems", "Coordinate Systems");
  Obj::ProjectObject* connections = fem->add_object("Fem::FemConnections", "Connections");
  fem->setKeyObjects(geometry, systems, mesh, connections, study, solution);
  ASSERT_EQ(fem->getConnections(), connections);
  fem->removeObject(connections->getObjectId());
  fem->removeObject(systems->getObjectId());
  EXPECT_EQ(fem->getConnections(), nullptr);
  EXPECT_EQ(fem->getCoordinateSystems(), nullptr);
  EXPECT_EQ(fem->getGeometryGroup(), geometry);
  const unsigned int meshId = mesh->getObjectId();
  fem->removeObject(meshId);
  EXPECT_EQ(fem->getMeshGroup(), nullptr);
  EXPECT_EQ(fem->getMeshGrpId(), 0u);
  fem->check_input();
  fem->setSpecificObjectState(Obj::MeshGroupType, Interface::Obsolete);
  const std::string file = scratch("removed") + "/model.kvdb";
  ASSERT_TRUE(saveAs(file));
  const std::string dump = h5dump(
      {"-A", "-g", QString::fromStdString("/Tree/Proj" + std::to_string(fem->getProjectId())),
       QString::fromStdString(file)});
  for (const char* name : {"IDConnections", "IDCoordSys", "IDMeshGrp"})
    EXPECT_EQ(dump.find(std::string("ATTRIBUTE \"") + name + "\""), std::string::npos) << name;
  EXPECT_NE(dump.find("ATTRIBUTE \"IDGeomGrp\""), std::string::npos);
}

/// A solution whose results are out of date (solved state 2, obsolete), and stay so through the
/// checks and refreshes that follow.
void expectOutdated(Fem::ProjectFem* fem, Fem::FemSolution* solution) {
  EXPECT_EQ(solution->getSolvedState(), 2);
  EXPECT_FALSE(solution->isSolved());
  EXPECT_EQ(solution->getObjectState(), Interface::Obsolete);
  fem->check_input();
  fem->updateObjectsByPhysicsAnalysis();
  EXPECT_EQ(solution->getSolvedState(), 2);
  EXPECT_EQ(solution->getObjectState(), Interface::Obsolete);
}

// The results of a solved solution are those of the study it solved: with the study removed they
// are out of date, as after any change of the study, also in a project that has lost its mesh
// group; the checks and refreshes that follow keep them so without reaching the removed study.
TEST_F(FemTest, RemovingTheStudyMakesASolvedSolutionObsolete) {
  for (const bool withoutMesh : {false, true}) {
    SCOPED_TRACE(withoutMesh ? "without a mesh group" : "with its mesh group");
    if (withoutMesh) {
      fem->removeObject(mesh->getObjectId());
      mesh = nullptr;
      study = dynamic_cast<Fem::FemStudy*>(fem->add_object("Fem::FemStudy", "Study"));
      ASSERT_NE(study, nullptr);
      fem->setKeyObject(Obj::StudyGroupType, study);
    }
    solution->SetSolvedState(28);
    ASSERT_EQ(solution->getObjectState(), Interface::Valid);
    fem->removeObject(study->getObjectId());
    study = nullptr;
    EXPECT_EQ(fem->getStudy(), nullptr);
    EXPECT_EQ(fem->getSolution(), solution);
    expectOutdated(fem, solution);
  }
}

// The results of a solved solution are those of the mesh it was solved on as well: with the mesh
// group removed they are out of date, as after any change of the mesh.
TEST_F(FemTest, RemovingTheMeshGroupMakesASolvedSolutionObsolete) {
  solution->SetSolvedState(28);
  ASSERT_EQ(solution->getObjectState(), Interface::Valid);
  fem->removeObject(mesh->getObjectId());
  mesh = nullptr;
  EXPECT_EQ(fem->getMeshGroup(), nullptr);
  expectOutdated(fem, solution);
}

// The mesh hub keeps the display mesh of a solution's results under the solution's id. It goes
// with the solution: deleted, or closed with its project (after which the next project made
// hands out the same id to a solution that has shown nothing yet).
TEST_F(FemTest, TheResultDisplayMeshOfASolutionGoesWithTheSolution) {
  auto* meshes = dynamic_cast<kvMsh::MeshRepository*>(kvMsh::GetMeshHub()->getRepository());
  ASSERT_NE(meshes, nullptr);
  const auto show = [&](const Obj::ProjectObject* shown) {
    const unsigned id = shown->getObjectId();
    meshes->addPostMesh(id, new kvMsh::FEDisplayMesh(id, "post_assembly_mesh"));
    EXPECT_TRUE(meshes->has_mesh_data(kvMsh::MESH_DATA_POSTMESH, id, 0));
    return id;
  };
  unsigned id = show(solution);
  Obj::Application::_pcSingleton->close_all_projects();
  EXPECT_FALSE(meshes->has_mesh_data(kvMsh::MESH_DATA_POSTMESH, id, 0)) << "closed";
  fem = newFemProject("Fem");
  ASSERT_EQ(fem->getSolution()->getObjectId(), id);

  id = show(fem->getSolution());
  fem->removeObject(id);
  EXPECT_FALSE(meshes->has_mesh_data(kvMsh::MESH_DATA_POSTMESH, id, 0)) << "deleted";

  auto* atoms = newProject<Md::ProjectMd>("Atoms");
  Obj::ProjectObject* run = atoms->add_object("Md::MdSolution", "Run");
  ASSERT_NE(run, nullptr);
  id = show(run);
  atoms->removeObject(id);
  EXPECT_FALSE(meshes->has_mesh_data(kvMsh::MESH_DATA_POSTMESH, id, 0)) << "a run of atoms deleted";
}

// --- the project folder ------------------------------------------------------------------------

/// Saves the open projects to a file of its own, as the GUI's temporary save does.
class TemporarySave : public Geom::HostServices {
 public:
  bool saveToTemporaryFile() override {
    ++calls;
    return !file.empty() &&
           Obj::Application::_pcSingleton->save_as_file(Obj::AppDPHdf5DB, file.c_str());
  }
  std::string file;
  int calls = 0;
};

TEST_F(FemTest, ProjectFolderIsTheSameBeforeAndAfterTheFirstSave) {
  const std::string folder = scratch("folder");
  // No project file and no temporary save: an error and no folder.
  {
    femtest::ConsoleCapture console;
    EXPECT_TRUE(fem->getProjectFolder().isEmpty());
    EXPECT_TRUE(fem->CreateProjectDirectoryIfNeed().isEmpty());
    EXPECT_TRUE(console.anyErrorContains("Cannot update project directory"));
  }
  TemporarySave save;
  save.file = folder + "/tmp.kvdb";
  Geom::HostServices::install(&save);
  const QString made = fem->CreateProjectDirectoryIfNeed();
  Geom::HostServices::uninstall(&save);
  EXPECT_EQ(save.calls, 1);
  const QString expected = QString::fromStdString(folder + "/tmp/proj") + QString::number(fem->getProjectId());
  EXPECT_EQ(made, expected);
  EXPECT_EQ(fem->getProjectFolder(), expected);
  EXPECT_TRUE(QFileInfo(made).isDir());

  // Folders the project makes itself are private to the user.
  Obj::Application::_pcSingleton->setApplicationFile((folder + "/fresh.kvdb").c_str());
  const QString fresh = fem->CreateProjectDirectoryIfNeed();
  EXPECT_EQ(fresh, QString::fromStdString(folder + "/fresh/proj") + QString::number(fem->getProjectId()));
  for (const QString& path : {fresh, QString::fromStdString(folder + "/fresh")}) {
    struct stat info {};
    ASSERT_EQ(lstat(path.toUtf8().constData(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    EXPECT_EQ(info.st_mode & 0777, 0700u) << path.toStdString();
  }

  // A folder whose name holds place markers is taken as it stands, where the project's id
  // went into its "%1" and the folder held "/proj%2".
  Obj::Application::_pcSingleton->setApplicationFile((folder + "/100%1 of %2 runs.kvdb").c_str());
  EXPECT_EQ(fem->CreateProjectDirectoryIfNeed().toStdString(),
            folder + "/100%1 of %2 runs/proj" + std::to_string(fem->getProjectId()));

  // A link in the folder's place is not followed.
  Obj::Application::_pcSingleton->setApplicationFile((folder + "/linked.kvdb").c_str());
  const std::string target = scratch("elsewhere");
  ASSERT_EQ(symlink(target.c_str(), (folder + "/linked").c_str()), 0);
  femtest::ConsoleCapture console;
  EXPECT_TRUE(fem->CreateProjectDirectoryIfNeed().isEmpty());
  EXPECT_TRUE(console.anyErrorContains("Cannot create project directory"));
  EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(target) + "/proj" + QString::number(fem->getProjectId())));
}

TEST_F(FemTest, ALinkOrFileWhereTheProjectsOwnFolderShouldBeIsRefused) {
  const std::string folder = scratch("own");
  const std::string proj = "/proj" + std::to_string(fem->getProjectId());
  enum Kind { LinkToFolder, DanglingLink, PlainFile };
  int n = 0;
  for (Kind kind : {LinkToFolder, DanglingLink, PlainFile}) {
    const std::string application = folder + "/model" + std::to_string(++n);
    ASSERT_EQ(mkdir(application.c_str(), 0700), 0);
    const std::string target = scratch("target" + std::to_string(n));
    const std::string missing = target + "/missing";
    if (kind == LinkToFolder) {
      ASSERT_EQ(symlink(target.c_str(), (application + proj).c_str()), 0);
    }
    if (kind == DanglingLink) {
      ASSERT_EQ(symlink(missing.c_str(), (application + proj).c_str()), 0);
    }
    if (kind == PlainFile) {
      QFile file(QString::fromStdString(application + proj));
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    Obj::Application::_pcSingleton->setApplicationFile((application + ".kvdb").c_str());
    femtest::ConsoleCapture console;
    EXPECT_TRUE(fem->CreateProjectDirectoryIfNeed().isEmpty()) << kind;
    EXPECT_TRUE(console.anyErrorContains("Cannot create project directory")) << kind;
    EXPECT_TRUE(QDir(QString::fromStdString(target)).isEmpty()) << kind;
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(missing))) << kind;
  }

  // A folder that is there already is the project's, as its owner set it up.
  const std::string application = folder + "/kept";
  ASSERT_EQ(mkdir(application.c_str(), 0750), 0);
  ASSERT_EQ(mkdir((application + proj).c_str(), 0750), 0);
  ASSERT_EQ(chmod((application + proj).c_str(), 0750), 0);
  Obj::Application::_pcSingleton->setApplicationFile((application + ".kvdb").c_str());
  EXPECT_EQ(fem->CreateProjectDirectoryIfNeed(), QString::fromStdString(application + proj));
  struct stat info {};
  ASSERT_EQ(lstat((application + proj).c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0750u);
}

// --- the geometry group --------------------------------------------------------------------------

TEST_F(FemTest, GeometryGroupQueriesBoxAndMeshedFlags) {
  EXPECT_EQ(geometry->getBoundingBox(), (std::vector<double>{0, 0, 0, 1, 1, 1}));
  EXPECT_NEAR(geometry->getBoundingBoxDiagonal(), std::sqrt(3.0), 1e-12);
  EXPECT_FALSE(geometry->IsAllMeshed());
  EXPECT_FALSE(geometry->hasGeometry());
  EXPECT_EQ(geometry->check_input(), Interface::Undefined);

  Fem::FemPart* a = addBox(fem, 1, 2, 3, "A");
  Fem::FemPart* b = addBox(fem, 4, 1, 1, "B");
  Fem::FemPart* operand = addBox(fem, 9, 9, 9, "Operand");
  operand->setChild();
  EXPECT_EQ(geometry->getBoundingBox(), (std::vector<double>{0, 0, 0, 9, 9, 9}));
  EXPECT_EQ(geometry->getPartNameById(a->getObjectId()), "A");
  EXPECT_EQ(geometry->getPartNameById(999), "NoName");
  std::vector<TopoDS_Shape> shapes;
  geometry->getShapesByPartIds({a->getObjectId(), 999, b->getObjectId()}, shapes);
  EXPECT_EQ(shapes.size(), 2u);
  double x, y, z;
  EXPECT_TRUE(geometry->getPartCenterById(a->getObjectId(), x, y, z));
  EXPECT_NEAR(z, 1.5, 1e-9);
  // The active parts leave the operand out, in every list.
  const std::vector<unsigned int> active = {a->getObjectId(), b->getObjectId()};
  EXPECT_EQ(geometry->getUnsuppressedPartIds(), active);
  EXPECT_EQ(fem->getUnsuppressedPartIds(), active);
  std::vector<unsigned int> ids;
  std::vector<std::string> names;
  EXPECT_TRUE(geometry->getUnsuppressedPartIdNames(ids, names));
  EXPECT_EQ(ids, active);
  EXPECT_EQ(names, (std::vector<std::string>{"A", "B"}));
  EXPECT_EQ(geometry->getUnmeshedPartIds(), active);
  ASSERT_FALSE(mesh->statusUpdates.empty());
  EXPECT_EQ(mesh->statusUpdates.back(), (std::vector<unsigned int>{a->getObjectId(), b->getObjectId()}));

  geometry->setMeshedParts(active, true);
  EXPECT_TRUE(geometry->IsAllMeshed());
  b->suppress();
  geometry->setMeshedParts({b->getObjectId()}, false);
  EXPECT_TRUE(geometry->IsAllMeshed());
  EXPECT_TRUE(geometry->IsAnyMeshed());
  EXPECT_EQ(mesh->statusUpdates.back(), (std::vector<unsigned int>{a->getObjectId()}));
}

// A geometry of 3000 parts: each part that finished its reading measured every part of the
// group again, so the opening grew with the square of the number of parts (a minute and more for
// a file of 15 MB). Opened in a child within the limits of the file's size, the group holds
// every part and its box spans them all.
TEST_F(FemTest, AGeometryOfManyPartsOpensInBoundedTime) {
  const int count = 3000;
  std::vector<Obj::ProjectObject*> parts;
  for (int k = 1; k <= count; ++k) {
    auto* part = dynamic_cast<Fem::FemPart*>(fem->add_object("Fem::FemPart", "Box"));
    ASSERT_NE(part, nullptr);
    part->Source.set_value_no_event("STEP");
    part->Shape.set_value_no_event(BRepPrimAPI_MakeBox(1, 1, k).Shape());
    part->setParent(geometry);
    parts.push_back(part);
  }
  geometry->Member.set_values_no_event(parts);
  const std::string folder = scratch("many-parts"), file = folder + "/model.kvdb";
  ASSERT_TRUE(saveAs(file));
  Obj::Application& app = *Obj::Application::_pcSingleton;
  app.close_all_projects();
  const Viraz::IsolatedOutcome o = Viraz::runIsolated(
      [&](std::string& out) {
        if (!app.resume_from_file(Obj::AppDPHdf5DB, file.c_str())) return false;
        app.ExecuteAfterResume();
        auto* opened = dynamic_cast<Fem::ProjectFem*>(app.get_project("Fem"));
        auto* group = opened ? dynamic_cast<Fem::FemGeometryGroup*>(opened->getGeometryGroup()) : nullptr;
        if (!group) return false;
        out = std::to_string(group->Member.get_values().size());
        for (const double bound : group->getBoundingBox()) out += " " + std::to_string(std::lround(bound));
        return true;
      },
      Viraz::IsolatedLimits::forFile(std::filesystem::file_size(file)));
  std::filesystem::remove_all(folder);
  ASSERT_TRUE(o.ok()) << o.describe();
  EXPECT_EQ(o.data, std::to_string(count) + " 0 0 0 1 1 " + std::to_string(count));
}

// An IGES file of a box and three loose lines gives a part and a shape feature of the lines; both
// come back from the saved project with their shapes, and the group with its box. The lines'
// feature kept the source "Internal", whose shape the save does not write, and came back empty.
TEST_F(FemTest, WhatAnIgesImportMakesReopensWithItsShapesAndBox) {
  const std::string folder = scratch("iges-reopened");
  IGESControl_Controller::Init();
  IGESControl_Writer writer("MM", 1);
  writer.AddShape(BRepPrimAPI_MakeBox(1, 2, 3).Shape());
  for (int i = 0; i < 3; ++i) writer.AddShape(BRepBuilderAPI_MakeEdge(gp_Pnt(i, 9, 0), gp_Pnt(i, 9, 5)).Shape());
  writer.ComputeModel();
  const std::string igs = folder + "/frame.igs";
  ASSERT_TRUE(writer.Write(igs.c_str()));
  ASSERT_EQ(Geom::import_iges_geom(fem, igs.c_str()), 0);
  std::map<unsigned int, std::vector<double>> boxes;
  for (Obj::ProjectObject* member : geometry->Member.get_values())
    if (auto* feature = dynamic_cast<Geom::ShapeFeature*>(member)) boxes[member->getObjectId()] = feature->getBoundingBox();
  ASSERT_EQ(boxes.size(), 2u);
  const std::vector<double> groupBox = geometry->getBoundingBox();
  const std::string file = folder + "/model.kvdb";
  ASSERT_TRUE(saveAs(file));
  ASSERT_TRUE(reopen(file));
  auto* opened = dynamic_cast<Fem::ProjectFem*>(Obj::Application::_pcSingleton->get_project("Fem"));
  ASSERT_NE(opened, nullptr);
  for (const auto& [id, box] : boxes) {
    auto* feature = dynamic_cast<Geom::ShapeFeature*>(opened->get_object(id));
    ASSERT_NE(feature, nullptr) << id;
    EXPECT_FALSE(feature->Shape.get_value().IsNull()) << feature->Label.get_value();
    const std::vector<double> again = feature->getBoundingBox();
    ASSERT_EQ(again.size(), box.size()) << feature->Label.get_value();
    for (std::size_t k = 0; k < box.size(); ++k) EXPECT_NEAR(again[k], box[k], 1e-6) << feature->Label.get_value() << k;
  }
  auto* group = dynamic_cast<Fem::FemGeometryGroup*>(opened->getGeometryGroup());
  ASSERT_NE(group, nullptr);
  const std::vector<double> groupAgain = group->getBoundingBox();
  for (std::size_t k = 0; k < groupBox.size(); ++k) EXPECT_NEAR(groupAgain[k], groupBox[k], 1e-6) << k;
}

TEST_F(FemTest, MemberChangesMakeMeshGroupAndSolutionObsolete) {
  mesh->setObjectState(Interface::Valid);
  solution->SetSolvedState(28);
  Fem::FemPart* part = addBox(fem, 1, 1, 1, "A");
  EXPECT_EQ(mesh->getObjectState(), Interface::Obsolete);
  EXPECT_EQ(solution->getObjectState(), Interface::Obsolete);
  EXPECT_EQ(solution->getSolvedState(), 2);
  // Suppressing a part outside any geometry group reaches no one.
  auto* loose = dynamic_cast<Fem::FemPart*>(fem->add_object("Fem::FemPart", "Loose"));
  mesh->setObjectState(Interface::Valid);
  const std::size_t updates = mesh->statusUpdates.size();
  loose->suppress();
  EXPECT_EQ(mesh->getObjectState(), Interface::Valid);
  EXPECT_EQ(mesh->statusUpdates.size(), updates);
  part->suppress();
  EXPECT_EQ(mesh->getObjectState(), Interface::Obsolete);
  EXPECT_EQ(mesh->statusUpdates.size(), updates + 1);
}

TEST_F(FemTest, SurfaceMeshPartsAreExportedAsStlFiles) {
  std::vector<unsigned int> ids;
  for (const char* label : {"S1", "S2"}) {
    auto* surface = dynamic_cast<Fem::FemSurfaceMesh*>(fem->add_object("Fem::FemSurfaceMesh", label));
    surface->Mesh.set_value(*femtest::unitCube());
    geometry->addObject(surface);
    ids.push_back(surface->getObjectId());
    EXPECT_EQ(surface->check_input(), Interface::Valid);
  }
  EXPECT_EQ(geometry->getBoundingBox(), (std::vector<double>{0, 0, 0, 1, 1, 1}));
  const QString folder = QString::fromStdString(scratch("stl")) + "/deeper";
  geometry->exportSTLFile(folder, ids, QString());
  for (unsigned int id : ids) EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("/Geom%1.stl").arg(id)));
  // An id of no part and a part that is no surface mesh get no file, and the export says so.
  auto* solid = dynamic_cast<Fem::FemPart*>(fem->add_object("Fem::FemPart", "Solid"));
  ASSERT_NE(solid, nullptr);
  geometry->addObject(solid);
  femtest::ConsoleCapture console;
  geometry->exportSTLFile(folder, std::vector<unsigned int>{ids[0], 999, ids[1], solid->getObjectId()}, "mesh.stl");
  EXPECT_TRUE(QFileInfo::exists(folder + "/mesh.stl"));
  EXPECT_FALSE(QFileInfo::exists(folder + "/mesh2.stl"));
  EXPECT_TRUE(QFileInfo::exists(folder + "/mesh3.stl"));
  EXPECT_FALSE(QFileInfo::exists(folder + "/mesh4.stl"));
  ASSERT_EQ(console.warnings.size(), 2u) << console.transcript();
  EXPECT_EQ(console.warnings[0],
            "Warning: the geometry has no part of ID 999; " + (folder + "/mesh2.stl").toStdString() + " is not written.\n");
  EXPECT_EQ(console.warnings[1], "Warning: the part \"Solid\" (ID " + std::to_string(solid->getObjectId()) +
                                     ") is no surface-mesh part; " + (folder + "/mesh4.stl").toStdString() +
                                     " is not written.\n");
  const femtest::ToolResult gmsh =
      femtest::runTool("/usr/bin/gmsh", {folder + "/mesh3.stl", "-0", "-o", folder + "/check.msh"});
  EXPECT_EQ(gmsh.exitCode, 0) << gmsh.err;
}

// What VTK reads from the STL file of a surface-mesh part: its triangles, scaled by the part's
// scale and moved by its placement, with the area and volume of the scaled cube.
TEST_F(FemTest, TheStlFileOfASurfaceMeshHoldsItsScaledAndPlacedTriangles) {
  auto* surface = dynamic_cast<Fem::FemSurfaceMesh*>(fem->add_object("Fem::FemSurfaceMesh", "Skin"));
  surface->Mesh.set_value(*femtest::unitCube());
  geometry->addObject(surface);
  surface->Placement.set_value(Viraz::SpaceLocation(Viraz::Vector3d(100, 0, 0), Viraz::SpaceRotation()));
  const QString folder = QString::fromStdString(scratch("stl-measured"));
  struct Case {
    double scale;
    const char* file;
  };
  for (const Case& c : {Case{3.0, "three.stl"}, Case{2.0, "two.stl"}}) {
    SCOPED_TRACE(c.file);
    surface->Scale.set_value(c.scale);
    geometry->exportSTLFile(folder, surface->getObjectId(), c.file);
    const QJsonObject measured = femtest::runPythonJson("stl_measure.py", {folder + "/" + c.file});
    EXPECT_EQ(measured["triangles"].toInt(), 12);
    EXPECT_NEAR(measured["area"].toDouble(), 6 * c.scale * c.scale, 1e-4);
    EXPECT_NEAR(measured["volume"].toDouble(), c.scale * c.scale * c.scale, 1e-4);
    const QJsonArray bounds = measured["bounds"].toArray();
    ASSERT_EQ(bounds.size(), 6);
    const double want[6] = {100, 100 + c.scale, 0, c.scale, 0, c.scale};
    for (int k = 0; k < 6; ++k) EXPECT_NEAR(bounds[k].toDouble(), want[k], 1e-4) << k;
  }
}

// --- parts and their scale ----------------------------------------------------------------------

TEST_F(FemTest, PartScaleStartsFromTheImportedShape) {
  Fem::FemPart* part = addBox(fem, 1, 2, 3, "Box");
  part->Scale.set_value(2.0);
  EXPECT_NEAR(femtest::volumeOf(part->Shape.get_value()), 48.0, 1e-9);
  part->Scale.set_value(0.5);
  EXPECT_NEAR(femtest::volumeOf(part->Shape.get_value()), 0.75, 1e-9);
  // A scale of zero or less is refused when set; one that reaches the recompute all the same
  // leaves the shape as it is.
  part->Scale.set_value(0.0);
  part->Scale.set_value(-1.0);
  EXPECT_EQ(part->Scale.get_value(), 0.5);
  EXPECT_NEAR(femtest::volumeOf(part->Shape.get_value()), 0.75, 1e-9);
  part->Scale.set_value_no_event(-1.0);
  Obj::ProjectObjectExecReturn* kept = part->execute();
  EXPECT_EQ(kept, Obj::ProjectObject::StdReturn);
  EXPECT_NEAR(femtest::volumeOf(part->Shape.get_value()), 0.75, 1e-9);
  part->Scale.set_value_no_event(0.5);
  // A part without a shape reports the failure as its own.
  auto* empty = dynamic_cast<Fem::FemPart*>(fem->add_object("Fem::FemPart", "Empty"));
  empty->Scale.set_value_no_event(2.0);
  Obj::ProjectObjectExecReturn* failure = empty->execute();
  ASSERT_NE(failure, Obj::ProjectObject::StdReturn);
  EXPECT_NE(failure->reason.find("null shape"), std::string::npos);
  delete failure;
  Json::Value record;
  part->save_jsonDB(record);
  EXPECT_EQ(record["class"].asString(), "Fem::FemPart");
  EXPECT_EQ(record["scale"].asDouble(), 0.5);
}

}  // namespace
