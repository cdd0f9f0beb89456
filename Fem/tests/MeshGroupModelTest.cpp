// The mesh group as a model object: values, visibility, states, imports, storage, metrics,
// particles and the global mesh settings and mesh edit groups.

#include <gtest/gtest.h>
#include <hdf5.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <csignal>
#include <cmath>
#include <fstream>
#include <limits>
#include <map>

#include <sys/wait.h>
#include <unistd.h>

#include <BRepGProp.hxx>
#include <BRep_Tool.hxx>
#include <GProp_GProps.hxx>
#include <TopExp.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS.hxx>
#include <json/json.h>

#include "Application.h"
#include "EditorCoreData.h"
#include "EditorCoreTable.h"
#include "FEDisplayMesh.h"
#include "KMDataMeshNode.h"
#include "KMESHDataMesh.h"
#include "KMESHMesh.h"
#include "Fem/FemBoundaryCondition.h"
#include "Fem/FemGeometryGroup.h"
#include "Fem/FemMeshEdit.h"
#include "Fem/FemMeshSettings.h"
#include "Fem/FemPart.h"
#include "Fem/FemUtilities.h"
#include "Fem/KeyObjectHooks.h"
#include "MeshComponents.h"
#include "MeshGroupSupport.h"
#include "MeshHypSettings.h"
#include "ParticleHub.h"
#include "PreferenceManager.h"
#include "ProgramRunRecorder.h"

using meshgroup::MeshGroupTest;
using meshgroup::reopened;

namespace {

bool hidden(const Obj::Property& p) { return p.testStatus(Obj::Property::Hidden); }

/// Where the vertices, edges and faces of a shape lie, in the order of their numbers.
std::vector<gp_Pnt> placesByNumber(const TopoDS_Shape& shape) {
  std::vector<gp_Pnt> places;
  for (const TopAbs_ShapeEnum kind : {TopAbs_VERTEX, TopAbs_EDGE, TopAbs_FACE}) {
    TopTools_IndexedMapOfShape map;
    TopExp::MapShapes(shape, kind, map);
    for (int i = 1; i <= map.Extent(); ++i) {
      GProp_GProps mass;
      if (kind == TopAbs_VERTEX) {
        places.push_back(BRep_Tool::Pnt(TopoDS::Vertex(map(i))));
        continue;
      }
      if (kind == TopAbs_EDGE) BRepGProp::LinearProperties(map(i), mass);
      else BRepGProp::SurfaceProperties(map(i), mass);
      places.push_back(mass.CentreOfMass());
    }
  }
  return places;
}

}  // namespace

TEST_F(MeshGroupTest, ANewGroupHasItsDefaultsAndVisibility) {
  EXPECT_EQ(group->getVersion(), 3u);
  EXPECT_EQ(group->getObjectState(), Interface::Undefined);
  EXPECT_TRUE(group->getPath().isEmpty());
  EXPECT_DOUBLE_EQ(group->MaximumSize.get_value(), 1.0);
  EXPECT_TRUE(group->CheckMeshQuality.get_value());
  EXPECT_DOUBLE_EQ(group->TransitionRatio.get_value(), 0.272);
  EXPECT_EQ(group->SmoothingIterations.get_value(), 5);
  EXPECT_TRUE(hidden(group->Suppressed));
  EXPECT_FALSE(hidden(group->DefeaturingSize));
  for (const Obj::Property* p : std::initializer_list<const Obj::Property*>{(&group->UseAutoInflation), &group->InflationAlgorithm,
                                 &group->InflationOption, &group->TransitionRatio, &group->MaximumLayers,
                                 &group->GrowthRate, &group->ViewAdvancedOptions, &group->CollisionAvoidance,
                                 &group->GapFactor, &group->MaxHeightOverBase, &group->GrowthRateType,
                                 &group->MaxAngle, &group->FilletRatio, &group->UsePostSmoothing,
                                 &group->SmoothingIterations})
    EXPECT_TRUE(hidden(*p));
  group->ViewAdvancedOptions.set_value(true);
  for (const Obj::Property* p : std::initializer_list<const Obj::Property*>{(&group->CollisionAvoidance), &group->GapFactor,
                                 &group->MaxHeightOverBase, &group->GrowthRateType, &group->MaxAngle,
                                 &group->FilletRatio, &group->UsePostSmoothing, &group->SmoothingIterations})
    EXPECT_FALSE(hidden(*p));
  EXPECT_TRUE(hidden(group->UseAutoInflation));
  EXPECT_TRUE(hidden(group->TransitionRatio));
  group->MeshDefeaturing.set_value(false);
  EXPECT_TRUE(hidden(group->DefeaturingSize));

  // The mesher choice: "Standard" is the standard mesher, 3 (only from a file) gmsh, any
  // other value netgen.
  const std::pair<long, kvMsh::MesherType> mesherTypes[] = {
      {0, kvMsh::MesherNetgen}, {1, kvMsh::MesherStandard}, {2, kvMsh::MesherNetgen}, {3, kvMsh::MesherGmsh},
      {7, kvMsh::MesherNetgen}};
  for (const auto& [value, type] : mesherTypes) {
    group->Mesher.set_value_no_event(value);
    EXPECT_EQ(group->getMesherType(), type) << value;
  }
  group->Quadratic.set_value(true);
  EXPECT_EQ(group->getElementOrderSetting(), 2);
  kvMsh::MeshHypSettings settings;
  group->MaximumSize.set_value(4.5);
  group->getGlobalMeshSettings(settings);
  EXPECT_DOUBLE_EQ(settings.maxElemSize, 4.5);
  EXPECT_TRUE(settings.secondOrder);
  EXPECT_TRUE(settings.checkMeshQuality);

  Json::Value json;
  group->save_jsonDB(json);
  EXPECT_EQ(json["class"].asString(), "Fem::FemMeshGroup");
  EXPECT_EQ(json["num_nodes"].asUInt(), 0u);
  EXPECT_EQ(json["label"].asString(), "Mesh");
}

TEST_F(MeshGroupTest, StatesFollowTheMembersAndTheMeshedParts) {
  Fem::FemPart* a = addBox(project, 2, 2, 2, "A");
  Fem::FemPart* b = addBox(project, 2, 2, 2, "B");
  group->updateStatusByPartIds({});
  EXPECT_EQ(group->getObjectState(), Interface::Undefined);
  group->MaximumSize.set_value(1.0);
  group->run_global_mesh();
  ASSERT_TRUE(group->IsAllMeshed());
  EXPECT_EQ(group->getObjectState(), Interface::Valid);
  group->updateStatusByPartIds({b->getObjectId(), a->getObjectId()});
  EXPECT_EQ(group->getObjectState(), Interface::UpToDate);
  group->updateStatusByPartIds({a->getObjectId()});
  EXPECT_EQ(group->getObjectState(), Interface::Undefined);
  EXPECT_EQ(group->getHelper()->getMeshComponents()->consolidatedMesh, nullptr);

  // A member in error makes the group an error, a suppressed one does not count.
  auto* settings = dynamic_cast<Fem::FemMeshSettings*>(project->add_object("Fem::FemMeshSettings", "Mesh Settings"));
  group->addObject(settings);
  EXPECT_EQ(group->check_input(), Interface::Valid);
  settings->setObjectState(Interface::Undefined);
  EXPECT_EQ(group->updateObjectState(), Interface::Undefined);
  EXPECT_EQ(group->check_input(), Interface::Valid);  // the settings check themselves valid again

  // meshIfNeed never starts a mesher.
  group->clearGeneratedMesh();
  EXPECT_FALSE(group->IsAllMeshed());
  group->getHelper()->setProgramDirectory(standInMesher("never", "touch \"$2/started\"; exit 1"));
  group->meshIfNeed();
  EXPECT_FALSE(exists("started"));
  EXPECT_EQ(group->getObjectState(), Interface::Undefined);
}

TEST_F(MeshGroupTest, AnOutOfDateMeshAndSolutionStaySoUntilTheGroupIsCheckedAgain) {
  Fem::FemPart* a = addBox(project, 2, 2, 2, "A");
  parts->setMeshedParts({a->getObjectId()}, true);
  ASSERT_EQ(group->check_input(), Interface::Valid);
  auto* answers = dynamic_cast<Fem::FemSolution*>(project->getSolution());
  ASSERT_NE(answers, nullptr);
  answers->SetSolvedState(28);
  // A mesh setting changes: the parts keep their meshes, but mesh and results are out of date.
  group->MaximumSize.set_value(0.5);
  EXPECT_EQ(group->getObjectState(), Interface::Obsolete);
  EXPECT_EQ(answers->getSolvedState(), 2);
  // Re-checks of the project, alone or before a change of the solution's controls, keep both.
  project->check_input();
  EXPECT_EQ(group->getObjectState(), Interface::Obsolete);
  EXPECT_EQ(answers->getObjectState(), Interface::Obsolete);
  answers->OutputFrequency.set_value(2);
  EXPECT_EQ(group->getObjectState(), Interface::Obsolete);
  EXPECT_EQ(answers->getObjectState(), Interface::Undefined);
  // The group's own check after a new mesh makes it valid, and the project keeps that.
  EXPECT_EQ(group->check_input(), Interface::Valid);
  project->check_input();
  EXPECT_EQ(group->getObjectState(), Interface::Valid);
}

TEST_F(MeshGroupTest, AFailedImportKeepsWhatTheGroupHeld) {
  Fem::FemPart* part = addBox(project, 3, 3, 3, "Box");
  group->MaximumSize.set_value(1.5);
  group->run_global_mesh();
  const long nodes = group->Nodes.get_value();
  ASSERT_GT(nodes, 0);
  kvMsh::MeshComponents* before = group->getHelper()->getMeshComponents();

  {  // A folder without meshes, and one that is not there (and is not made).
    femtest::ConsoleCapture console;
    group->importFEMesh(QString::fromStdString(scratch("nothing")));
    EXPECT_TRUE(console.anyErrorContains("Failed to load mesh data from: " + scratch("nothing") +
                                         ": the shape-to-mesh file " + Fem::FemMeshGroupHelper::_sFileS2M +
                                         " is not there or does not read."))
        << console.transcript();
    const QString missing = QString::fromStdString(scratch("gone")) + "/missing";
    group->importFEMesh(missing);
    EXPECT_TRUE(console.anyErrorContains("Error: Invalid directory"));
    EXPECT_FALSE(QFileInfo::exists(missing));
  }
  // The same folder with one part file broken: nothing of it reaches the group.
  const std::string copy = scratch("broken");
  for (const QString& name : QDir(folder()).entryList(QDir::Files))
    QFile::copy(folder() + "/" + name, QString::fromStdString(copy) + "/" + name);
  femtest::writeText(copy + "/Mesh" + std::to_string(part->getObjectId()) + ".vtu", "<VTKFile> broken");
  {
    femtest::ConsoleCapture console;
    group->importFEMesh(QString::fromStdString(copy));
    EXPECT_TRUE(console.anyErrorContains("Failed to load mesh data from: " + copy +
                                         ": a part's mesh file does not read whole or holds no elements."))
        << console.transcript();
  }
  EXPECT_EQ(group->getHelper()->getMeshComponents(), before);
  EXPECT_EQ(group->Nodes.get_value(), nodes);
  EXPECT_TRUE(group->isPartMeshed(part->getObjectId()));

  // An import of the intact folder replaces the meshes and leaves the group out of date
  // until its next check.
  group->importFEMesh(folder());
  EXPECT_NE(group->getHelper()->getMeshComponents(), before);
  EXPECT_EQ(group->Nodes.get_value(), nodes);
  EXPECT_EQ(group->getObjectState(), Interface::Obsolete);
  EXPECT_EQ(group->check_input(), Interface::Valid);
}

// The sizes, rates and factors the mesher takes of the group and its settings: one stored as
// NaN or an infinity (a damaged or hand-edited file) is passed over with a warning naming the
// object and the attribute, and the object keeps its own value, where it came back as it was and
// went into the mesh input script.
TEST_F(MeshGroupTest, NonFiniteStoredSizesAndRatesAreSkippedWithAWarning) {
  addBox(project, 4, 2, 2, "Box");
  auto* settings = dynamic_cast<Fem::FemMeshSettings*>(project->add_object("Fem::FemMeshSettings", "Mesh Settings"));
  ASSERT_NE(settings, nullptr);
  group->addObject(settings);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  struct Damage {
    unsigned int id;
    const char* name;
    double value;
  };
  const unsigned int groupId = group->getObjectId(), settingsId = settings->getObjectId();
  const std::string groupLabel = group->Label.get_value(), settingsLabel = settings->Label.get_value();
  const Damage damages[] = {{groupId, "MaximumSize", nan},      {groupId, "DefeaturingSize", inf},
                            {groupId, "GrowthRate", nan},       {groupId, "GapFactor", -inf},
                            {groupId, "AngleTolFacetOverlap", nan}, {settingsId, "MaximumSize", inf},
                            {settingsId, "GrowthRate", nan},    {settingsId, "SegmentsPerEdge", nan}};
  const std::string model = application + "/model.kvdb";
  ASSERT_TRUE(saveAs(model));
  {
    const hid_t h5 = H5Fopen(model.c_str(), H5F_ACC_RDWR, H5P_DEFAULT);
    for (const Damage& d : damages) {
      const hid_t g = H5Gopen2(h5, femstand::storedGroupOf(model, d.id).c_str(), H5P_DEFAULT);
      ASSERT_GE(g, 0) << d.name;
      ASSERT_GT(H5Aexists(g, d.name), 0) << d.name;
      H5Adelete(g, d.name);
      const hid_t space = H5Screate(H5S_SCALAR);
      const hid_t a = H5Acreate2(g, d.name, H5T_IEEE_F64LE, space, H5P_DEFAULT, H5P_DEFAULT);
      EXPECT_GE(H5Awrite(a, H5T_NATIVE_DOUBLE, &d.value), 0);
      H5Aclose(a);
      H5Sclose(space);
      H5Gclose(g);
    }
    H5Fclose(h5);
  }
  femtest::ConsoleCapture console;
  ASSERT_TRUE(reopen(model));
  auto* fem = reopened("Meshing");
  ASSERT_NE(fem, nullptr);
  for (const Damage& d : damages) {
    const std::string said = "'" + (d.id == groupId ? groupLabel : settingsLabel) + "' stores ";
    bool warned = false;
    for (const std::string& w : console.warnings)
      warned = warned || (w.find(said) != std::string::npos &&
                          w.find(std::string("as \"") + d.name + "\", which is no usable number") != std::string::npos);
    EXPECT_TRUE(warned) << said << d.name << console.transcript();
  }
  auto* reread = dynamic_cast<Fem::FemMeshGroup*>(fem->get_object(groupId));
  auto* settingsRead = dynamic_cast<Fem::FemMeshSettings*>(fem->get_object(settingsId));
  ASSERT_TRUE(reread && settingsRead);
  for (double value : {reread->MaximumSize.get_value(), reread->DefeaturingSize.get_value(),
                       reread->GrowthRate.get_value(), reread->GapFactor.get_value(),
                       reread->AngleTolFacetOverlap.get_value(), settingsRead->MaximumSize.get_value(),
                       settingsRead->GrowthRate.get_value(), settingsRead->SegmentsPerEdge.get_value()})
    EXPECT_TRUE(std::isfinite(value)) << value;
}

TEST_F(MeshGroupTest, SaveAndReopenRestoreValuesMembersAndTheMesh) {
  Fem::FemPart* part = addBox(project, 4, 2, 2, "Box");
  group->MaximumSize.set_value(1.25);
  group->Mesher.set_value(1);
  group->GapFactor.set_value(0.75);
  auto* settings = dynamic_cast<Fem::FemMeshSettings*>(project->add_object("Fem::FemMeshSettings", "Mesh Settings"));
  settings->MeshDensity.set_value(5);
  settings->GrowthRate.set_value(0.4);
  auto* edit = dynamic_cast<Fem::FemMeshEdit*>(project->add_object("Fem::FemMeshEdit", "Edits"));
  group->addObject(edit);  // no mesh member: stays outside the group when read back
  group->addObject(settings);
  group->run_global_mesh();
  const long nodes = group->Nodes.get_value();
  const long elements = group->Elements.get_value();
  ASSERT_GT(elements, 0);
  const unsigned int partId = part->getObjectId();
  const unsigned int groupId = group->getObjectId();
  const std::string model = application + "/model.kvdb";
  ASSERT_TRUE(saveAs(model));

  femtest::ConsoleCapture console;
  ASSERT_TRUE(reopen(model));
  auto* fem = reopened("Meshing");
  ASSERT_NE(fem, nullptr);
  auto* reread = dynamic_cast<Fem::FemMeshGroup*>(fem->get_object(groupId));
  ASSERT_NE(reread, nullptr);
  EXPECT_EQ(fem->getMeshGroup(), reread);
  EXPECT_DOUBLE_EQ(reread->MaximumSize.get_value(), 1.25);
  EXPECT_EQ(reread->Mesher.get_value(), 1);
  EXPECT_DOUBLE_EQ(reread->GapFactor.get_value(), 0.75);
  EXPECT_TRUE(reread->getIsMeshed());
  EXPECT_EQ(reread->Nodes.get_value(), nodes);
  EXPECT_EQ(reread->Elements.get_value(), elements);
  EXPECT_NE(reread->getKMeshByPartId(partId), nullptr);
  EXPECT_TRUE(reread->IsAllMeshed());
  // The meshes read back are up to date, also after the re-check a host makes after opening:
  // the project can be solved without meshing again.
  EXPECT_EQ(reread->getObjectState(), Interface::Valid);
  fem->check_input();
  EXPECT_EQ(reread->getObjectState(), Interface::Valid);
  ASSERT_EQ(reread->Member.get_values().size(), 1u);
  auto* settingsRead = dynamic_cast<Fem::FemMeshSettings*>(reread->Member.get_values()[0]);
  ASSERT_NE(settingsRead, nullptr);
  EXPECT_EQ(settingsRead->getParent(), reread);
  EXPECT_EQ(settingsRead->MeshDensity.get_value(), 5);
  EXPECT_DOUBLE_EQ(settingsRead->GrowthRate.get_value(), 0.4);
  EXPECT_FALSE(hidden(settingsRead->GrowthRate));
  bool warned = false;
  for (const std::string& w : console.warnings) warned |= w.find("no mesh control") != std::string::npos;
  EXPECT_TRUE(warned);

  // Reopened without its mesh files: no mesh behind the counts, the group is not meshed.
  for (const QString& name : QDir(fem->getProjectFolder()).entryList({"Mesh*", "s2m.*"}, QDir::Files))
    QFile::remove(fem->getProjectFolder() + "/" + name);
  ASSERT_TRUE(reopen(model));
  fem = reopened("Meshing");
  ASSERT_NE(fem, nullptr);
  reread = dynamic_cast<Fem::FemMeshGroup*>(fem->get_object(groupId));
  ASSERT_NE(reread, nullptr);
  EXPECT_FALSE(reread->getIsMeshed());
  EXPECT_EQ(reread->Nodes.get_value(), 0);
  EXPECT_EQ(reread->Elements.get_value(), 0);
  EXPECT_FALSE(reread->IsAnyMeshed());
  EXPECT_EQ(reread->getObjectState(), Interface::Undefined);
}

namespace {

// The mesh group's files in the project folder `there`.
QStringList meshFilesIn(const QString& there) {
  return QDir(there).entryList({"Mesh*", "s2m.*", "minput.json"}, QDir::Files);
}

// What each of the files `names` in `there` holds, by name ("(missing)" for one that is gone).
std::map<std::string, std::string> contentsOf(const QString& there, const QStringList& names) {
  std::map<std::string, std::string> found;
  for (const QString& name : names) {
    QFile f(there + "/" + name);
    found[name.toStdString()] = f.open(QIODevice::ReadOnly) ? f.readAll().toStdString() : std::string("(missing)");
  }
  return found;
}

}  // namespace

// A mesher run puts the group's last meshes aside while it runs. When the process ends before
// the run does (killed, or crashed), the project reopens with those meshes all the same, as it
// was saved; an active run's stash is left alone. (They stayed aside, the group reopened without
// a mesh, and the next solve's cleaning removed them.)
TEST_F(MeshGroupTest, AProjectReopensWithItsMeshWhenAMesherRunEndedWithItsProcess) {
  const std::string model = application + "/killed-run.kvdb";
  const long elements = meshedBoxSavedAs(model);
  ASSERT_GT(elements, 0);
  const unsigned int groupId = group->getObjectId();
  const QString there = project->getProjectFolder();
  const QStringList meshFiles = meshFilesIn(there);
  ASSERT_TRUE(meshFiles.contains("s2m.h5")) << meshFiles.join(' ').toStdString();
  const auto contents = [&] { return contentsOf(there, meshFiles); };
  const std::map<std::string, std::string> saved = contents();

  // A run's stash, in a child killed while the run goes on.
  const auto killedRun = [&] {
    const pid_t child = ::fork();
    if (child == 0) {
      Fem::FemUtilities::SolutionFilesStash lastRun(there, Fem::FemUtilities::SolutionFilesStash::NamedFiles,
                                                    meshFiles);
      if (!lastRun.stash()) ::_exit(3);
      ::raise(SIGKILL);
      ::_exit(4);
    }
    int status = 0;
    return child > 0 && ::waitpid(child, &status, 0) == child && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL &&
           !QFileInfo::exists(there + "/s2m.h5");
  };
  const auto reopenedMeshed = [&] {
    femtest::ConsoleCapture console;
    EXPECT_TRUE(reopen(model));
    auto* fem = reopened("Meshing");
    auto* reread = fem ? dynamic_cast<Fem::FemMeshGroup*>(fem->get_object(groupId)) : nullptr;
    const bool meshed = reread && reread->getIsMeshed() && reread->Elements.get_value() == elements;
    EXPECT_TRUE(meshed) << console.transcript();
    return meshed;
  };

  ASSERT_TRUE(killedRun());
  EXPECT_TRUE(reopenedMeshed());
  EXPECT_EQ(contents(), saved);
  EXPECT_TRUE(QDir(there).entryList({".last-run-*"}, QDir::Dirs | QDir::Hidden).isEmpty());

  // The stash of a run that goes on meanwhile stays as it is.
  std::ofstream((there + "/other.txt").toStdString()) << "a file of the running one";
  Fem::FemUtilities::SolutionFilesStash running(there, Fem::FemUtilities::SolutionFilesStash::NamedFiles,
                                                {QStringLiteral("other.txt")});
  ASSERT_TRUE(running.stash());
  ASSERT_TRUE(killedRun());
  EXPECT_TRUE(reopenedMeshed());
  EXPECT_EQ(contents(), saved);
  EXPECT_FALSE(QFileInfo::exists(there + "/other.txt"));
  running.restore();
  EXPECT_TRUE(QFileInfo::exists(there + "/other.txt"));
  EXPECT_TRUE(QDir(there).entryList({".last-run-*"}, QDir::Dirs | QDir::Hidden).isEmpty());
}

// A mesher run of another process (a second window, a headless client) has put the group's
// meshes aside in the project folder while its mesher runs: the cleaning of a solve here takes
// that folder for one a dead run left, and neither puts it aside nor removes it, so that the
// other run gives the meshes back whole when it fails.
TEST_F(MeshGroupTest, TheMeshesARunOfAnotherProcessPutAsideOutliveTheCleaningOfASolve) {
  addBox(project, 4, 2, 2, "Box");
  group->MaximumSize.set_value(1.25);
  group->run_global_mesh();
  ASSERT_GT(group->Elements.get_value(), 0);
  const QString there = project->getProjectFolder();
  const QStringList meshFiles = meshFilesIn(there);
  ASSERT_TRUE(meshFiles.contains("s2m.h5")) << meshFiles.join(' ').toStdString();
  const auto contents = [&] { return contentsOf(there, meshFiles); };
  const std::map<std::string, std::string> saved = contents();
  // The mesh files not as they were, by name.
  const auto changed = [&] {
    std::string names;
    const std::map<std::string, std::string> now = contents();
    for (const auto& [name, content] : saved)
      if (now.at(name) != content) names += name + " ";
    return names;
  };

  // The other process's run: its meshes aside until its mesher fails.
  femtest::OtherProcess other;
  ASSERT_TRUE(other.start([&](const femtest::OtherProcess::Pause& pause) {
    Fem::FemUtilities::SolutionFilesStash lastRun(there, Fem::FemUtilities::SolutionFilesStash::NamedFiles,
                                                  meshFiles);
    if (!lastRun.stash()) return 3;
    if (!pause()) return 4;
    lastRun.restore();
    return 0;
  }));
  ASSERT_TRUE(other.awaitPause());
  EXPECT_FALSE(QFileInfo::exists(there + "/s2m.h5"));
  // What a solve does with the folder before it writes its deck, and the cleaning of its files.
  {
    Fem::FemUtilities::SolutionFilesStash lastSolve(there);
    EXPECT_TRUE(lastSolve.stash());
    lastSolve.drop();
  }
  EXPECT_TRUE(Fem::FemUtilities::deleteSolutionFiles(there));
  EXPECT_EQ(QDir(there).entryList({".last-run-*"}, QDir::Dirs | QDir::Hidden).size(), 1);
  const int status = other.finish();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_EQ(changed(), "");
  EXPECT_TRUE(QDir(there).entryList({".last-run-*"}, QDir::Dirs | QDir::Hidden).isEmpty());
}

// While a mesher run of another process runs in the project folder, a run here in the same
// folder is refused with the reason, and the files that the other run's mesher reads stay as
// they were until it ends; the project opened here meanwhile reads the meshes that run put
// aside, the group's last whole set; that run then gives them back whole when it fails.
TEST_F(MeshGroupTest, WhileAMesherRunOfAnotherProcessRunsInTheFolderRunsHereAreRefusedAndItsMeshesRead) {
  const std::string model = application + "/other-run.kvdb";
  const long elements = meshedBoxSavedAs(model);
  ASSERT_GT(elements, 0);
  const unsigned int groupId = group->getObjectId();
  const QString there = project->getProjectFolder();
  const QStringList meshFiles = QDir(there).entryList({"Mesh*", "s2m.*"}, QDir::Files);
  ASSERT_FALSE(meshFiles.isEmpty());
  const auto contents = [&] {
    std::string all;
    for (const QString& name : meshFiles) {
      QFile f(there + "/" + name);
      all += name.toStdString() + ":" +
             (f.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256).toHex().toStdString()
                                          : std::string("(missing)")) +
             "\n";
    }
    return all;
  };
  const std::string saved = contents();

  // The other process's mesher: it takes what it reads when it starts, and again when it is let
  // go on, then fails.
  const std::string marks = scratch("marks");
  const auto quoted = [](const std::string& path) {
    std::string out = "'";
    for (const char c : path) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
  };
  const std::string inputs = "cat " + quoted(folderPath()) + "/minput.json " + quoted(folderPath()) + "/Geom* ";
  group->getHelper()->setProgramDirectory(standInMesher(
      "waiting", inputs + "> " + quoted(marks + "/before") + "; touch " + quoted(marks + "/started") +
                     "; i=0; while [ ! -e " + quoted(marks + "/go") + " ] && [ $i -lt 1200 ]; do sleep 0.05; " +
                     "i=$((i+1)); done; " + inputs + "> " + quoted(marks + "/after") + "; exit 1"));
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    group->run_global_mesh();
    ::_exit(0);
  }
  // This process's model has changed meanwhile: its run would hand the mesher other inputs.
  group->MaximumSize.set_value(0.9);
  bool started = false;
  for (int i = 0; i < 1200 && !started; ++i) {
    started = QFileInfo::exists(QString::fromStdString(marks + "/started"));
    if (!started) ::usleep(50000);
  }
  EXPECT_TRUE(started);
  {
    femtest::ConsoleCapture console;
    femtest::ProgramRunRecorder recorder;
    group->run_global_mesh();
    EXPECT_TRUE(recorder.runs.empty());
    EXPECT_TRUE(console.anyErrorContains("of another process is writing into " + folderPath())) << console.transcript();
    EXPECT_FALSE(Fem::FemUtilities::StudyFolderHold(there).held());
  }
  {
    femtest::ConsoleCapture console;
    EXPECT_TRUE(reopen(model));
    auto* fem = reopened("Meshing");
    auto* reread = fem ? dynamic_cast<Fem::FemMeshGroup*>(fem->get_object(groupId)) : nullptr;
    EXPECT_TRUE(reread && reread->getIsMeshed() && reread->Elements.get_value() == elements) << console.transcript();
  }
  femtest::writeText(marks + "/go", "");
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_EQ(femtest::fileText(marks + "/after"), femtest::fileText(marks + "/before"));
  EXPECT_EQ(contents(), saved);
  EXPECT_TRUE(QDir(there).entryList({".last-run-*"}, QDir::Dirs | QDir::Hidden).isEmpty());
  // Once it has ended the folder is free.
  EXPECT_TRUE(Fem::FemUtilities::StudyFolderHold(there).held());
}

// A solve empties the project folder of the last run's solver files, or puts them aside while
// its deck is written: every file the mesher left stays, in either mesh file format, and the
// project reopens meshed, with the same elements on the part's faces.
TEST_F(MeshGroupTest, WhatTheMesherLeftOutlivesTheCleaningOfASolve) {
  Fem::FemPart* part = addBox(project, 2, 2, 2, "Box");
  part->Source.set_value("STEP");  // an imported part: reopening reads its shape file
  const unsigned int partId = part->getObjectId();
  const unsigned int groupId = group->getObjectId();
  for (const char* format : {"vtu", "unv"}) {
    SCOPED_TRACE(format);
    setFormats("brep", format);
    group->MaximumSize.set_value(1.0);
    group->Mesher.set_value(1);
    femtest::ConsoleCapture console;
    group->run_global_mesh();
    ASSERT_TRUE(group->IsAllMeshed()) << console.transcript();
    std::vector<unsigned int> face;
    group->getElemIdsBySubshapeIdx(partId, kvMsh::kvShapeFace, 6, face);
    ASSERT_FALSE(face.empty());
    const std::string model = application + "/cleaned-" + format + ".kvdb";
    ASSERT_TRUE(saveAs(model));
    const QString there = project->getProjectFolder();
    // The mesher's logs ("korvan_mesh_<id>.log") go with the solvers' logs.
    QStringList written = QDir(there).entryList(QDir::Files);
    written.removeIf([](const QString& name) { return name.endsWith(QLatin1String(".log")); });
    ASSERT_TRUE(written.contains(QString("Mesh%1.%2").arg(partId).arg(QLatin1String(format))))
        << written.join(' ').toStdString() << " in " << there.toStdString();
    ASSERT_TRUE(written.contains("s2m.h5"));

    EXPECT_TRUE(Fem::FemUtilities::deleteSolutionFiles(there));
    {
      Fem::FemUtilities::SolutionFilesStash lastRun(there);
      ASSERT_TRUE(lastRun.stash());
      lastRun.drop();
    }
    EXPECT_EQ(QDir(there).entryList(QDir::Files).join(' ').toStdString(), written.join(' ').toStdString());

    ASSERT_TRUE(reopen(model));
    project = reopened("Meshing");
    ASSERT_NE(project, nullptr);
    group = dynamic_cast<Fem::FemMeshGroup*>(project->get_object(groupId));
    ASSERT_NE(group, nullptr);
    EXPECT_TRUE(group->IsAllMeshed());
    std::vector<unsigned int> reread;
    group->getElemIdsBySubshapeIdx(partId, kvMsh::kvShapeFace, 6, reread);
    EXPECT_EQ(reread, face);
    group->getHelper()->setProgramDirectory(QStringLiteral(KORVAN_PROGRAM_DIR));
  }
}

// The project keeps its parts' shapes in its "SHAPE" folder, the mesher its geometry files of
// the same names ("Geom<id>.brep" or ".step") in the project folder. A gmsh run under the STEP
// preference, which removes the last run's geometry files and hands gmsh a STEP file, leaves
// the saved BREP file as it was, and the reopened part reads that file: its vertices, edges and
// faces keep their numbers (read back from a STEP file, a 20 x 10 x 8 box's eight vertices and
// four of its edges would come under other numbers).
TEST_F(MeshGroupTest, TheMeshersGeometryFilesLeaveTheSavedShapeFileAlone) {
  Fem::FemPart* part = addBox(project, 20, 10, 8, "Box");
  part->Source.set_value("STEP");  // an imported part: reopening reads its shape file
  const unsigned int partId = part->getObjectId();
  const unsigned int groupId = group->getObjectId();
  const std::vector<gp_Pnt> places = placesByNumber(part->Shape.get_shape().getShape());
  group->Mesher.set_value(3);
  Obj::Application::getPrefMgr()->set(Viraz::KV_SETTING::KV_MESH_GMSH_FILE, QStringLiteral(KORVAN_GMSH_PROGRAM));
  group->MaximumSize.set_value(4.0);
  const auto mesh = [this] {
    setFormats("step", "unv");
    femtest::ConsoleCapture console;
    group->run_global_mesh();
    ASSERT_TRUE(group->IsAllMeshed()) << console.transcript();
  };
  mesh();
  // Saved meshed under the BREP preference; the next run is a STEP one again.
  setFormats("brep", "unv");
  const std::string model = application + "/shapes, saved.kvdb";
  ASSERT_TRUE(saveAs(model));
  const QString shapes = QString::fromStdString(application + "/shapes, saved/SHAPE");
  const QString name = QString("Geom%1").arg(partId);
  const std::string saved = femtest::fileText((shapes + "/" + name + ".brep").toStdString());
  ASSERT_FALSE(saved.empty());
  mesh();
  EXPECT_TRUE(exists(name.toStdString() + ".step"));
  EXPECT_NE(QDir(folder()).canonicalPath(), QDir(shapes).canonicalPath());
  EXPECT_EQ(QDir(shapes).entryList(QDir::Files).join(' '), name + ".brep");
  EXPECT_EQ(femtest::fileText((shapes + "/" + name + ".brep").toStdString()), saved);

  ASSERT_TRUE(reopen(model));
  project = reopened("Meshing");
  ASSERT_NE(project, nullptr);
  auto* again = dynamic_cast<Fem::FemPart*>(project->get_object(partId));
  ASSERT_NE(again, nullptr);
  const std::vector<gp_Pnt> reread = placesByNumber(again->Shape.get_shape().getShape());
  ASSERT_EQ(reread.size(), places.size());
  for (std::size_t i = 0; i < places.size(); ++i) EXPECT_LT(reread[i].Distance(places[i]), 1e-9) << "entity " << i;
  group = dynamic_cast<Fem::FemMeshGroup*>(project->get_object(groupId));
  ASSERT_NE(group, nullptr);
  EXPECT_TRUE(group->IsAllMeshed());
}

// A meshed project still open when another project file is opened beside it (as the engine
// allows): that file is the project file from then on, so the open project's folder goes into
// that file's folder with it; a save there and a reopening find its mesh, and the first file's
// folder keeps its own files.
TEST_F(MeshGroupTest, AProjectOpenWhenAnotherFileIsOpenedKeepsItsMeshBesideThatFile) {
  Obj::Application* app = Obj::Application::_pcSingleton;
  Fem::FemPart* part = addBox(project, 3, 3, 3, "Box");
  group->MaximumSize.set_value(1.5);
  group->run_global_mesh();
  ASSERT_TRUE(group->IsAllMeshed());
  const unsigned int partId = part->getObjectId();
  const std::string first = scratch("first") + "/first.kvdb";
  ASSERT_TRUE(saveAs(first));
  const QString firstFolder = project->getProjectFolder();
  const QStringList firstFiles = QDir(firstFolder).entryList(QDir::Files);
  ASSERT_TRUE(firstFiles.contains("s2m.h5"));
  // The second file holds a project of its own (the ids of the first stay taken).
  for (Obj::Project* open : app->get_projects()) app->close_project(open->get_name());
  ASSERT_STREQ(app->getApplicationFile(), "");
  newFemProject("Other");
  const std::string secondFolder = scratch("second");
  const std::string second = secondFolder + "/second.kvdb";
  ASSERT_TRUE(saveAs(second));
  app->close_project("Other");

  ASSERT_TRUE(app->resume_from_file(Obj::AppDPHdf5DB, first.c_str()));
  app->ExecuteAfterResume();
  project = reopened("Meshing");
  ASSERT_NE(project, nullptr);
  ASSERT_TRUE(dynamic_cast<Fem::FemMeshGroup*>(project->getMeshGroup())->IsAllMeshed());
  const std::vector<Obj::Project*> before = app->get_projects();
  ASSERT_TRUE(app->resume_from_file(Obj::AppDPHdf5DB, second.c_str()));
  for (Obj::Project* opened : app->get_projects())
    if (std::find(before.begin(), before.end(), opened) == before.end()) opened->ExecuteAfterResume();
  EXPECT_STREQ(app->getApplicationFile(), second.c_str());
  const QString there = project->getProjectFolder();
  EXPECT_EQ(there, QString::fromStdString(secondFolder + "/second/proj" + std::to_string(project->getProjectId())));
  EXPECT_TRUE(QFileInfo::exists(there + "/s2m.h5")) << there.toStdString();

  ASSERT_TRUE(saveAs(second));
  ASSERT_TRUE(reopen(second));
  project = reopened("Meshing");
  ASSERT_NE(project, nullptr);
  auto* reread = dynamic_cast<Fem::FemMeshGroup*>(project->getMeshGroup());
  ASSERT_NE(reread, nullptr);
  EXPECT_TRUE(reread->getIsMeshed());
  EXPECT_NE(reread->getKMeshByPartId(partId), nullptr);
  EXPECT_NE(reopened("Other"), nullptr);
  EXPECT_EQ(QDir(firstFolder).entryList(QDir::Files), firstFiles);
  group = nullptr;
}

TEST_F(MeshGroupTest, TheMetricsTableCountsEveryElementOnce) {
  addBox(project, 4, 3, 2, "A");
  addBox(project, 2, 2, 2, "B");
  group->MaximumSize.set_value(1.0);
  group->run_global_mesh();
  ASSERT_GT(group->Elements.get_value(), 0);
  const unsigned int shown = group->getDisplayElementsCount();

  for (kvMsh::MeshDisplayStyle style : {kvMsh::DisplayElementQuality, kvMsh::DisplayAspectRatio, kvMsh::DisplaySkewness,
                                        kvMsh::DisplayCharacteristicLength}) {
    SCOPED_TRACE(style);
    for (int round = 0; round < 2; ++round) {  // the second round reads what the first stored
      group->fetchMetricsData(style, 7);
      kvGph::EditorCoreTable* table = group->getCoreTableData()->getTable();
      ASSERT_EQ(table->rowCount(), 7);
      EXPECT_EQ(table->dataSrcType, kvGph::TableDataSrcType(10));
      double counted = 0;
      for (int r = 0; r < table->rowCount(); ++r)
        for (int c = 1; c < table->columnCount(); ++c) counted += table->getDblValByRowColumn(r, c);
      std::map<int, std::vector<double>> values;
      std::pair<double, double> range;
      group->fetchMetricsData(style, values, range);
      std::size_t all = 0;
      for (const auto& entry : values) all += entry.second.size();
      EXPECT_EQ(counted, static_cast<double>(all));
      // Every volume and surface element of the shown mesh once.
      const kvMsh::FEDisplayMesh* mesh = group->getHelper()->getMeshComponents()->consolidatedMesh;
      ASSERT_NE(mesh, nullptr);
      EXPECT_EQ(all, mesh->getNumElems(kvMsh::kvElemVolume) + mesh->getNumElems(kvMsh::kvElemFace));
      EXPECT_EQ(mesh->getNumElems(kvMsh::kvElemVolume), static_cast<unsigned int>(group->Elements.get_value()));
      EXPECT_LE(all, shown);
      EXPECT_EQ(table->columnCount(), static_cast<int>(values.size()) + 1);
      EXPECT_LT(table->getDblValByRowColumn(0, 0), table->getDblValByRowColumn(6, 0));
    }
  }
  // Tetrahedra and triangles have no warping factor: zeros over the range (0, 0), one bin
  // in the middle holding them all.
  {
    std::map<int, std::vector<double>> values;
    std::pair<double, double> range;
    group->fetchMetricsData(kvMsh::DisplayWarpingFactor, values, range);
    ASSERT_FALSE(values.empty());
    for (const auto& entry : values)
      for (double v : entry.second) EXPECT_EQ(v, 0.0);
    EXPECT_EQ(range, std::make_pair(0.0, 0.0));
    group->fetchMetricsData(kvMsh::DisplayWarpingFactor, 5);
    kvGph::EditorCoreTable* table = group->getCoreTableData()->getTable();
    ASSERT_EQ(table->rowCount(), 5);
    EXPECT_EQ(table->getDblValByRowColumn(2, 1), static_cast<double>(values.begin()->second.size()));
    EXPECT_EQ(table->getDblValByRowColumn(0, 1), 0.0);
  }
  group->fetchMetricsData(kvMsh::DisplayElementQuality, 0);
  EXPECT_EQ(group->getCoreTableData()->getTable()->dataSrcType, kvGph::TableDataSrcType(4));

  EXPECT_EQ(Fem::FemMeshUtilities::getMeshQuantitybyStyle(kvMsh::MeshDisplayStyle(2)), 0);
  EXPECT_EQ(Fem::FemMeshUtilities::getMeshQuantitybyStyle(kvMsh::DisplayJacobianRatioCorner), 1504);
  EXPECT_EQ(Fem::FemMeshUtilities::getMeshQuantitybyElemType(4), 1518);
  EXPECT_EQ(Fem::FemMeshUtilities::getMeshQuantitybyElemType(12), 0);
  EXPECT_EQ(Fem::FemMeshUtilities::getMeshQuantitybyElemType(17), 1521);
}

// The metrics table bins each value between the edges lo + k width, as numpy.histogram does:
// a value typed on an edge counts in the bin that starts there, where its quotient, cut to a
// whole number, put 4.3 (0.9999999999999994 widths from 4) into the bin below.
TEST(MeshMetricsBinTest, AValueOnAnEdgeCountsInTheBinThatStartsThere) {
  struct Case {
    std::vector<double> values;
    unsigned int bins;
    std::vector<int> counts;  // numpy.histogram's
  };
  const Case cases[] = {
      {{4.0, 4.3, 4.6, 4.9, 5.2, 5.5, 5.8, 6.1, 6.4, 6.7, 7.0}, 10, {1, 1, 1, 1, 1, 1, 1, 1, 1, 2}},
      {{1.0, 1.1, 1.2, 1.3, 1.4, 1.5, 1.6, 1.7}, 7, {1, 1, 1, 1, 1, 1, 2}},
      {{2.0, 2.05, 2.1, 2.15, 2.2, 2.25, 2.3, 2.35, 2.4, 2.45, 2.5}, 10, {1, 1, 1, 1, 1, 1, 1, 1, 1, 2}},
      // Edges that lie a hair off the typed values: 1.7 below 1 + 7 widths of 0.1, 0.7 below the
      // width 2.1 / 3.
      {{1.0, 1.1, 1.2, 1.3, 1.4, 1.5, 1.6, 1.7, 1.8, 1.9, 2.0}, 10, {1, 1, 1, 1, 1, 1, 2, 0, 1, 2}},
      {{0.0, 0.7, 1.4, 2.1}, 3, {2, 1, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bins);
    const double lo = c.values.front(), width = (c.values.back() - lo) / c.bins;
    std::vector<int> counts(c.bins, 0);
    for (double v : c.values) ++counts[Fem::FemMeshUtilities::metricBin(v, lo, width, c.bins)];
    EXPECT_EQ(counts, c.counts);
  }
  // Outside the bins: below the first in it, beyond the last or no number in the last.
  const double inf = std::numeric_limits<double>::infinity();
  for (auto [value, bin] : {std::pair{-0.5, 0u}, {3.5, 2u}, {inf, 2u}, {-inf, 2u}, {std::nan(""), 2u}})
    EXPECT_EQ(Fem::FemMeshUtilities::metricBin(value, 0.0, 1.0, 3), bin) << value;
  EXPECT_EQ(Fem::FemMeshUtilities::metricBin(1.0, 0.0, 1.0, 0), 0u);
}

// Tetrahedra and triangles have no parallel deviation (they give no number for it): the
// metrics table counts no such element. A mesh of tetrahedra alone has no table to show (it
// had rows centred at -inf, every element in one of them), and the tetrahedra of a mesh with
// hexahedra (written by meshio) are no column beside the hexahedra's (they stood in the bin of
// the largest deviation). A measure every kind has still counts them all.
TEST_F(MeshGroupTest, ElementsWithoutTheMeasureAreNotCountedInTheMetricsTable) {
  Fem::FemPart* part = addBox(project, 2, 2, 2, "A");
  group->MaximumSize.set_value(1.0);
  group->run_global_mesh();
  ASSERT_GT(group->Elements.get_value(), 0);
  kvGph::EditorCoreTable* table = group->getCoreTableData()->getTable();
  group->fetchMetricsData(kvMsh::DisplayParallelDeviation, 4);
  EXPECT_EQ(table->dataSrcType, kvGph::TableDataSrcType(4));

  const std::string mesh = file("Mesh" + std::to_string(part->getObjectId()) + ".vtu");
  const QJsonObject written = femtest::runPythonJson("mixed_cells.py", {QString::fromStdString(mesh)});
  ASSERT_EQ(written["hexahedron"].toInt(), 2);
  ASSERT_EQ(written["tetra"].toInt(), 4);
  femtest::ConsoleCapture console;
  group->importFEMesh(folder());
  ASSERT_TRUE(console.errors.empty()) << console.transcript();
  ASSERT_EQ(group->Elements.get_value(), 6);

  struct Case {
    kvMsh::MeshDisplayStyle style;
    std::vector<int> columns;  // the element types shown, in order
  };
  for (const Case& c : {Case{kvMsh::DisplayParallelDeviation, {5}}, Case{kvMsh::DisplayElementQuality, {4, 5}}}) {
    SCOPED_TRACE(c.style);
    std::map<int, std::vector<double>> values;
    std::pair<double, double> range;
    group->fetchMetricsData(c.style, values, range);
    group->fetchMetricsData(c.style, 4);
    table = group->getCoreTableData()->getTable();
    ASSERT_EQ(table->dataSrcType, kvGph::TableDataSrcType(10));
    ASSERT_EQ(table->rowCount(), 4);
    ASSERT_EQ(table->columnCount(), static_cast<int>(c.columns.size()) + 1);
    for (std::size_t k = 0; k < c.columns.size(); ++k) {
      double counted = 0;
      for (int r = 0; r < 4; ++r) counted += table->getDblValByRowColumn(r, static_cast<int>(k) + 1);
      EXPECT_EQ(counted, static_cast<double>(values[c.columns[k]].size())) << "type " << c.columns[k];
    }
    for (int r = 0; r < 4; ++r) {
      const double centre = table->getDblValByRowColumn(r, 0);
      EXPECT_TRUE(std::isfinite(centre) && centre > range.first && centre < range.second) << centre;
    }
  }
}

// The Jacobian ratio at the sampling points, shown again after the one at the corner nodes,
// keeps its own values, not the corner nodes' (quadratic tetrahedra with one mid-edge node
// moved along its edge, whose two ratios differ).
TEST_F(MeshGroupTest, TheTwoJacobianRatiosKeepTheirOwnValues) {
  addBox(project, 4, 3, 2, "A");
  group->MaximumSize.set_value(1.0);
  group->Quadratic.set_value(true);
  group->run_global_mesh();
  ASSERT_GT(group->Elements.get_value(), 0);
  kvMsh::FEDisplayMesh* mesh = group->getHelper()->getMeshComponents()->consolidatedMesh;
  ASSERT_NE(mesh, nullptr);
  kvMsh::VecFEDisplayElems volumes;
  mesh->getElementsByType(kvMsh::kvElemVolume, volumes);
  ASSERT_FALSE(volumes.empty());
  kvMsh::FEDisplayElement* tet = volumes.front();
  ASSERT_EQ(tet->getTypeNumber(), 11);
  const kvMsh::FEDisplayNode* a = tet->getVertex(0);
  const kvMsh::FEDisplayNode* b = tet->getVertex(1);
  tet->getVertex(4)->setXYZ(a->x() + 0.35 * (b->x() - a->x()), a->y() + 0.35 * (b->y() - a->y()),
                            a->z() + 0.35 * (b->z() - a->z()));

  auto fetch = [this](kvMsh::MeshDisplayStyle style) {
    std::map<int, std::vector<double>> values;
    std::pair<double, double> range;
    group->fetchMetricsData(style, values, range);
    return std::make_pair(values, range);
  };
  const auto sampled = fetch(kvMsh::DisplayJacobianRatio);
  const auto corners = fetch(kvMsh::DisplayJacobianRatioCorner);
  ASSERT_EQ(sampled.first.count(11), 1u);
  EXPECT_NE(sampled.first, corners.first);
  EXPECT_GT(sampled.second.second, 1.0);
  EXPECT_EQ(fetch(kvMsh::DisplayJacobianRatio), sampled);
  EXPECT_EQ(fetch(kvMsh::DisplayJacobianRatioCorner), corners);
}

TEST_F(MeshGroupTest, ParticlePartsGetTheParticleHubsParticles) {
  Fem::FemPart* lattice = addBox(project, 4, 4, 4, "Lattice");
  lattice->CreateParticles.set_value(true);
  lattice->ParticlesBy.set_value(0L);
  Fem::FemPart* fromMesh = addBox(project, 3, 3, 3, "FromMesh");
  fromMesh->CreateParticles.set_value(true);
  fromMesh->ParticlesBy.set_value(1L);
  Fem::FemPart* solid = addBox(project, 2, 2, 2, "Solid");
  group->MaximumSize.set_value(1.0);
  {
    // Before the mesh there are no particles to export: said so, where nothing was said at all.
    femtest::ConsoleCapture before;
    const std::string early = scratch("particles early") + "/all.vtp";
    group->exportParticles(QString::fromStdString(early), "ALL");
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(early)));
    ASSERT_EQ(before.errors.size(), 1u) << before.transcript();
    EXPECT_NE(before.errors[0].find("has no particles to export"), std::string::npos) << before.errors[0];
  }
  femtest::ConsoleCapture console;
  group->run_global_mesh();
  ASSERT_TRUE(console.errors.empty()) << console.transcript();

  // The same particles as the particle hub makes on its own.
  kvMsh::FEDisplayMesh expected(0, "expected");
  ASSERT_TRUE(kvSPH::GetParticleHub()->generateParticles(static_cast<kvCAE::LatticeStyle>(lattice->getLatticeStyle()),
                                                         lattice->getBoundingBox(), 1.0, &expected));
  std::vector<unsigned int> nodes, volumes, faces, lines, particles;
  group->getMeshStatistics({lattice->getObjectId(), fromMesh->getObjectId(), solid->getObjectId()}, nodes, volumes,
                           faces, lines, particles);
  ASSERT_EQ(particles.size(), 3u);
  EXPECT_EQ(particles[0], expected.getNumElems(kvMsh::kvElemNode));
  // One particle per element of the part's mesh.
  const KMESHDataMesh* cells = group->getKMeshByPartId(fromMesh->getObjectId())->get_data_mesh();
  ASSERT_NE(cells, nullptr);
  EXPECT_GT(particles[1], 0u);
  EXPECT_EQ(particles[1], static_cast<unsigned int>(cells->get_volumes_count()));
  EXPECT_EQ(particles[2], 0u);
  EXPECT_GT(volumes[2], 0u);
  EXPECT_EQ(group->Particles.get_value(), static_cast<long>(particles[0] + particles[1]));
  // The particles as a VTP file, read by VTK.
  const std::string vtp = scratch("particles") + "/all.vtp";
  group->exportParticles(QString::fromStdString(vtp), "ALL");
  const femtest::ToolResult read = femtest::runTool(
      QStringLiteral(KORVAN_PYTHON3),
      {"-c",
       "import sys, vtk; r = vtk.vtkXMLPolyDataReader(); r.SetFileName(sys.argv[1]); r.Update(); "
       "print(r.GetOutput().GetNumberOfPoints())",
       QString::fromStdString(vtp)});
  ASSERT_EQ(read.exitCode, 0) << read.err;
  EXPECT_EQ(std::stol(read.out), group->Particles.get_value());
  // An export that writes nothing says so on the console, where a suffix of no particle format
  // and a file that could not be written passed without a word there.
  const std::string folder = scratch("particles refused");
  std::ofstream(folder + "/a file") << "not a folder";
  const struct {
    std::string path;
    const char* format;
    const char* said;
  } refused[] = {{folder + "/all.csv", "ALL", "The particle file format \"csv\" is not supported for export."},
                 {folder + "/all.vtp", "obj", "The particle file format \"obj\" is not supported for export."},
                 {folder + "/a file/all.vtp", "vtp", "Cannot export the particles to "}};
  for (const auto& c : refused) {
    console.errors.clear();
    group->exportParticles(QString::fromStdString(c.path), c.format);
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(c.path))) << c.path;
    EXPECT_EQ(console.errors.size(), 1u) << c.path << "\n" << console.transcript();
    for (const std::string& e : console.errors) EXPECT_NE(e.find(c.said), std::string::npos) << e;
  }
  bool boxWarning = false;
  for (const std::string& w : console.warnings) boxWarning |= w.find("is not a box") != std::string::npos;
  EXPECT_TRUE(boxWarning);
}

// A particle part whose particles are refused (here its hexagonal lattice, which has no
// generator) is left without particles while the other parts mesh; the console names the part
// and the refusal, and the import does not report plain success. Without particles the part has
// no mesh a solver could take (a solver mesh would hold nothing of it): it is not meshed, and
// the group is not, so no study solves on a model that lacks the part.
TEST_F(MeshGroupTest, AParticlePartWhoseParticlesAreRefusedIsNamedWithTheReason) {
  Fem::FemPart* honeycomb = addBox(project, 4, 4, 4, "Honeycomb");
  honeycomb->CreateParticles.set_value(true);
  honeycomb->ParticlesBy.set_value(0L);
  honeycomb->LatticeStyle.set_value(3L);  // hexagonal
  Fem::FemPart* solid = addBox(project, 2, 2, 2, "Solid");
  group->MaximumSize.set_value(1.0);
  femtest::ConsoleCapture console;
  group->run_global_mesh();

  std::vector<unsigned int> nodes, volumes, faces, lines, particles;
  group->getMeshStatistics({honeycomb->getObjectId(), solid->getObjectId()}, nodes, volumes, faces, lines, particles);
  ASSERT_EQ(particles.size(), 2u);
  EXPECT_EQ(particles[0], 0u);
  EXPECT_GT(volumes[1], 0u);
  const std::string id = "(ID=" + std::to_string(honeycomb->getObjectId()) + ")";
  bool named = false;
  std::string warnings;
  for (const std::string& w : console.warnings) {
    warnings += w;
    named |= w.find("\"Honeycomb\"") != std::string::npos && w.find(id) != std::string::npos &&
             w.find("the hexagonal lattice has no particle generator") != std::string::npos;
  }
  EXPECT_TRUE(named) << warnings << console.transcript();
  EXPECT_NE(warnings.find(") gets no particles: the hexagonal lattice has no particle generator; the part is not meshed.\n"),
            std::string::npos)
      << warnings;
  EXPECT_EQ(std::find(console.logs.begin(), console.logs.end(), "Load mesh successfully.\n"), console.logs.end());
  EXPECT_FALSE(group->isPartMeshed(honeycomb->getObjectId()));
  EXPECT_EQ(group->getKMeshByPartId(honeycomb->getObjectId()), nullptr);
  EXPECT_FALSE(group->getIsMeshed());
  EXPECT_NE(group->getObjectState(), Interface::Valid);
  EXPECT_NE(group->getObjectState(), Interface::UpToDate);
  EXPECT_TRUE(group->isPartMeshed(solid->getObjectId()));
  EXPECT_NE(group->getKMeshByPartId(solid->getObjectId()), nullptr);
}

TEST_F(MeshGroupTest, RigidBodyNodesNeedMeshedParts) {
  Fem::FemPart* a = addBox(project, 2, 2, 2, "A");
  Fem::FemPart* b = addBox(project, 2, 2, 2, "B");
  unsigned int node = 7;
  double x = 1, y = 1, z = 1;
  EXPECT_EQ(group->getRigidBodyNodeId(b->getObjectId(), false), 0u);
  EXPECT_FALSE(group->getRigidBodyNode(b->getObjectId(), node, x, y, z));
  EXPECT_EQ(node, 0u);
  group->MaximumSize.set_value(1.0);
  group->run_global_mesh();
  const unsigned int first = group->getRigidBodyNodeId(a->getObjectId(), true);
  const unsigned int second = group->getRigidBodyNodeId(b->getObjectId(), true);
  ASSERT_GT(first, 0u);
  EXPECT_EQ(group->getRigidBodyNodeId(b->getObjectId(), false), first + second);
  EXPECT_TRUE(group->getRigidBodyNode(b->getObjectId(), node, x, y, z));
  EXPECT_EQ(node, first + second);
  EXPECT_DOUBLE_EQ(x, 1.0);
  EXPECT_EQ(static_cast<long>(first + second), group->Nodes.get_value());
}

// Node ids with gaps. The reference node of a rigid part is the part's own node past its highest
// id, and its id across the parts is that id past the highest ids of the parts before it, as the
// solver meshes number them: counting nodes named a mesh node of the part, or no node at all,
// and a node of another part across them.
TEST_F(MeshGroupTest, RigidBodyNodesAreTheirPartsHighestIdsWhereIdsHaveGaps) {
  Fem::FemPart* a = addBox(project, 2, 2, 2, "A");
  Fem::FemPart* b = addBox(project, 2, 2, 2, "B");
  b->RigidBody.set_value(true);
  group->MaximumSize.set_value(1.0);
  group->run_global_mesh();
  KMESHDataMesh* da = group->getKMeshByPartId(a->getObjectId())->get_data_mesh();
  KMESHDataMesh* db = group->getKMeshByPartId(b->getObjectId())->get_data_mesh();
  ASSERT_TRUE(da && db);
  const int highestA = da->get_max_node_id();
  ASSERT_NE(da->add_node_and_id(0.5, 0.5, 0.5, highestA + 7), nullptr);  // ids of A: 1..n, n + 7
  // B as if read with ids 1..m-1, m+3 (m its reference node): the reference node added again.
  const int reference = db->get_max_node_id();
  double x = 0, y = 0, z = 0;
  ASSERT_TRUE(dynamic_cast<Fem::FemGeometryGroup*>(project->getGeometryGroup())->getPartCenterById(b->getObjectId(), x, y, z));
  ASSERT_TRUE(db->RemoveFreeElement(db->get_node_by_id(reference)));
  ASSERT_NE(db->add_node_and_id(0.25, 0.25, 0.25, reference + 3), nullptr);
  ASSERT_NE(group->getHelper()->getMeshComponents()->addRigidBodyNode(b->getObjectId(), x, y, z), nullptr);

  const unsigned own = group->getRigidBodyNodeId(b->getObjectId(), true);
  EXPECT_EQ(own, unsigned(reference + 4));
  const KMDataMeshNode* node = db->get_node_by_id(int(own));
  ASSERT_NE(node, nullptr);
  EXPECT_DOUBLE_EQ(node->X(), x);
  EXPECT_DOUBLE_EQ(node->Y(), y);
  EXPECT_DOUBLE_EQ(node->Z(), z);
  const std::map<unsigned, unsigned> offsets = Fem::FemBoundaryCondition::getAssemblyNodeOffsets(*project, *group);
  ASSERT_EQ(offsets.count(b->getObjectId()), 1u);
  EXPECT_EQ(offsets.at(b->getObjectId()), unsigned(highestA + 7));
  unsigned across = 0;
  EXPECT_TRUE(group->getRigidBodyNode(b->getObjectId(), across, x, y, z));
  EXPECT_EQ(across, offsets.at(b->getObjectId()) + own);
  EXPECT_EQ(group->getRigidBodyNodeId(b->getObjectId(), false), across);
}

TEST_F(MeshGroupTest, TheHooksAnswerForTheModelsMeshGroup) {
  Fem::FemPart* part = addBox(project, 2, 2, 2, "A");
  auto& hooks = Fem::KeyObjectHooks::instance();
  EXPECT_EQ(hooks.meshComponents(*group), nullptr);
  group->run_global_mesh();
  EXPECT_EQ(hooks.meshComponents(*group), group->getHelper()->getMeshComponents());
  EXPECT_EQ(hooks.getKMeshByPartId(*group, part->getObjectId()), group->getKMeshByPartId(part->getObjectId()));
  hooks.updateMeshStatus(*group, {part->getObjectId()});
  EXPECT_EQ(group->getObjectState(), Interface::UpToDate);
  // The project's "Meshed" takes over the files of the last run.
  group->clearGeneratedMesh();
  EXPECT_EQ(group->Nodes.get_value(), 0);
  project->update("Meshed");
  EXPECT_GT(group->Nodes.get_value(), 0);
  EXPECT_TRUE(group->IsAllMeshed());
}

TEST_F(MeshGroupTest, GlobalMeshSettingsKeepTheirValuesAndDropTheMesh) {
  auto* settings = dynamic_cast<Fem::FemMeshSettings*>(project->add_object("Fem::FemMeshSettings", "Mesh Settings"));
  ASSERT_NE(settings, nullptr);
  EXPECT_EQ(settings->getVersion(), 1u);
  EXPECT_EQ(settings->getObjectState(), Interface::Valid);
  for (const Obj::Property* p : std::initializer_list<const Obj::Property*>{(&settings->GrowthRate), &settings->SegmentsPerEdge,
                                 &settings->SegmentsPerRadius, &settings->Suppressed})
    EXPECT_TRUE(hidden(*p));
  Json::Value json;
  settings->save_jsonDB(json);
  EXPECT_DOUBLE_EQ(json["max_size"].asDouble(), 1.0);
  EXPECT_FALSE(json["quadratic"].asBool());
  EXPECT_EQ(json["mesh_density"].asUInt(), 2u);
  EXPECT_DOUBLE_EQ(json["growth_rate"].asDouble(), 0.3);
  EXPECT_DOUBLE_EQ(json["seg_per_edge"].asDouble(), 1.0);
  EXPECT_DOUBLE_EQ(json["seg_per_radius"].asDouble(), 2.0);
  EXPECT_TRUE(json["optimize"].asBool());

  group->addObject(settings);
  addBox(project, 2, 2, 2, "A");
  group->run_global_mesh();
  ASSERT_GT(group->Nodes.get_value(), 0);
  settings->Label.set_value("Renamed");
  EXPECT_GT(group->Nodes.get_value(), 0);
  settings->Quadratic.set_value(true);
  EXPECT_EQ(group->Nodes.get_value(), 0);
  EXPECT_EQ(group->Elements.get_value(), 0);
  EXPECT_FALSE(group->IsAnyMeshed());
  settings->MeshDensity.set_value(5);
  EXPECT_FALSE(hidden(settings->SegmentsPerEdge));
  settings->MeshDensity.set_value(1);
  EXPECT_TRUE(hidden(settings->SegmentsPerEdge));
  EXPECT_EQ(settings->check_input(), Interface::Valid);

  Fem::FemMeshSettings copy;
  copy.deepCopy(*settings);
  EXPECT_TRUE(copy.isQuadratic());
  EXPECT_EQ(copy.MeshDensity.get_value(), 1);
}

TEST_F(MeshGroupTest, AMeshEditGroupFollowsItsMembersAndTheParts) {
  auto* edit = dynamic_cast<Fem::FemMeshEdit*>(project->add_object("Fem::FemMeshEdit", "Edits"));
  ASSERT_NE(edit, nullptr);
  EXPECT_STREQ(edit->get_viewfeeder_name(), "FemGui::ViewFeederFemMeshGroup");
  Fem::FemPart* part = addBox(project, 2, 2, 2, "A");
  EXPECT_EQ(edit->check_input(), Interface::Undefined);
  edit->setMeshedForAllParts(true);
  EXPECT_EQ(edit->check_input(), Interface::Valid);
  auto* settings = dynamic_cast<Fem::FemMeshSettings*>(project->add_object("Fem::FemMeshSettings", "Mesh Settings"));
  edit->addObject(settings);
  settings->setObjectState(Interface::Obsolete);
  EXPECT_EQ(edit->updateObjectState(), Interface::Obsolete);
  settings->suppress();
  EXPECT_EQ(edit->updateObjectState(), Interface::Valid);
  edit->updateStatusByPartIds({});
  EXPECT_EQ(edit->getObjectState(), Interface::Undefined);
  edit->updateStatusByPartIds({part->getObjectId()});
  EXPECT_EQ(edit->getObjectState(), Interface::UpToDate);
  EXPECT_EQ(edit->getElementOrderSetting(), 1);
  edit->removeGeneratedMesh({part->getObjectId()});
  EXPECT_FALSE(edit->IsAnyMeshed());
  EXPECT_EQ(edit->getObjectState(), Interface::Undefined);
  edit->run_global_mesh();
  EXPECT_EQ(edit->getPath(), folder());
  EXPECT_EQ(edit->getKorvanMesh(part->getObjectId()), nullptr);
}

TEST_F(MeshGroupTest, AMeshEditGroupReopensWithItsMembers) {
  auto* edit = dynamic_cast<Fem::FemMeshEdit*>(project->add_object("Fem::FemMeshEdit", "Edits"));
  auto* first = dynamic_cast<Fem::FemMeshSettings*>(project->add_object("Fem::FemMeshSettings", "First"));
  auto* second = dynamic_cast<Fem::FemMeshSettings*>(project->add_object("Fem::FemMeshSettings", "Second"));
  edit->addObject(second);
  edit->addObject(first);
  first->Optimize.set_value(false);
  const unsigned int editId = edit->getObjectId();
  const std::vector<unsigned int> order{second->getObjectId(), first->getObjectId()};
  const std::string model = application + "/edits.kvdb";
  ASSERT_TRUE(saveAs(model));
  ASSERT_TRUE(reopen(model));
  Fem::ProjectFem* fem = reopened("Meshing");
  ASSERT_NE(fem, nullptr);
  auto* reread = dynamic_cast<Fem::FemMeshEdit*>(fem->get_object(editId));
  ASSERT_NE(reread, nullptr);
  std::vector<unsigned int> ids;
  for (Obj::ProjectObject* m : reread->Member.get_values()) {
    ids.push_back(m->getObjectId());
    EXPECT_EQ(m->getParent(), reread);
  }
  EXPECT_EQ(ids, order);
  EXPECT_FALSE(dynamic_cast<Fem::FemMeshSettings*>(fem->get_object(order[1]))->Optimize.get_value());
}

// A folder whose shape-to-mesh file lists a part whose mesh file is not there: the part is not
// meshed, and the import and the reopening of the project name the part and the file it lacks.
TEST_F(MeshGroupTest, APartWhoseMeshFileIsMissingIsNamedWithTheFile) {
  Fem::FemPart* a = addBox(project, 2, 2, 2, "Alpha");
  Fem::FemPart* b = addBox(project, 2, 2, 2, "Beta");
  group->run_global_mesh();
  ASSERT_TRUE(group->IsAllMeshed());
  const unsigned int alpha = a->getObjectId(), beta = b->getObjectId();
  const QStringList files = QDir(folder()).entryList({"Mesh" + QString::number(beta) + ".*"}, QDir::Files);
  ASSERT_EQ(files.size(), 1);
  const std::string file = files.front().toStdString();
  auto namesBeta = [&](const femtest::ConsoleCapture& console) {
    for (const std::string& w : console.warnings)
      if (w.find("\"Beta\"") != std::string::npos && w.find(file) != std::string::npos) return true;
    return false;
  };

  const std::string partial = scratch("without-beta");
  for (const QString& name : QDir(folder()).entryList(QDir::Files))
    if (name != files.front()) QFile::copy(folder() + "/" + name, QString::fromStdString(partial) + "/" + name);
  {
    femtest::ConsoleCapture console;
    group->importFEMesh(QString::fromStdString(partial));
    EXPECT_TRUE(namesBeta(console)) << console.transcript();
  }
  EXPECT_TRUE(group->isPartMeshed(alpha));
  EXPECT_FALSE(group->isPartMeshed(beta));

  group->importFEMesh(folder());
  ASSERT_TRUE(group->IsAllMeshed());
  const unsigned int groupId = group->getObjectId();
  const std::string model = application + "/model.kvdb";
  ASSERT_TRUE(saveAs(model));
  ASSERT_TRUE(reopen(model));
  auto* fem = reopened("Meshing");
  ASSERT_NE(fem, nullptr);
  ASSERT_TRUE(QFile::remove(fem->getProjectFolder() + "/" + files.front()));
  femtest::ConsoleCapture console;
  ASSERT_TRUE(reopen(model));
  fem = reopened("Meshing");
  ASSERT_NE(fem, nullptr);
  auto* reread = dynamic_cast<Fem::FemMeshGroup*>(fem->get_object(groupId));
  ASSERT_NE(reread, nullptr);
  EXPECT_TRUE(namesBeta(console)) << console.transcript();
  EXPECT_FALSE(reread->isPartMeshed(beta));
  EXPECT_TRUE(reread->isPartMeshed(alpha));
}

TEST_F(MeshGroupTest, AnImportReplacesAllMeshes) {
  Fem::FemPart* a = addBox(project, 2, 2, 2, "A");
  Fem::FemPart* b = addBox(project, 2, 2, 2, "B");
  group->run_global_mesh();
  ASSERT_TRUE(group->IsAllMeshed());
  // A folder with the meshes of A only: B has no mesh afterwards and is not flagged meshed.
  b->suppress();
  const std::string only = scratch("only-a");
  const QString saved = group->getPath();
  group->getHelper()->setProgramDirectory(QStringLiteral(KORVAN_PROGRAM_DIR));
  group->run_global_mesh();
  for (const QString& name : QDir(folder()).entryList(QDir::Files))
    QFile::copy(folder() + "/" + name, QString::fromStdString(only) + "/" + name);
  b->unsuppress();
  group->run_global_mesh();
  ASSERT_TRUE(group->isPartMeshed(b->getObjectId()));
  group->importFEMesh(QString::fromStdString(only));
  EXPECT_TRUE(group->isPartMeshed(a->getObjectId()));
  EXPECT_FALSE(group->isPartMeshed(b->getObjectId()));
  EXPECT_TRUE(group->IsAnyMeshed());
  EXPECT_FALSE(group->IsAllMeshed());
  EXPECT_FALSE(group->getIsMeshed());
  EXPECT_EQ(saved, group->getPath());
}

// The project folder keeps the mesh files of a part removed after the run until the next run. A
// reopened project gives the next new part the largest id it read plus one, which can be the
// removed part's: the files read back were that new part's mesh (it showed and counted the removed
// part's 2 x 2 x 2 box where it is a 4 x 4 x 4 one, and was taken for meshed). Now a mesh read for
// an id that names no part of the project is dropped: the new part has no mesh until it is meshed,
// and then its own.
TEST_F(MeshGroupTest, AMeshOfARemovedPartIsNoNewPartsAfterReopening) {
  Fem::FemPart* kept = addBox(project, 2, 2, 2, "Kept");
  Fem::FemPart* removed = addBox(project, 2, 2, 2, "Removed");
  // Parts whose shapes the project file keeps, as imported ones.
  kept->Source.set_value("BREP");
  removed->Source.set_value("BREP");
  group->run_global_mesh();
  ASSERT_TRUE(group->IsAllMeshed());
  const unsigned int keptId = kept->getObjectId(), removedId = removed->getObjectId();
  const long keptNodes = group->getKMeshByPartId(keptId)->get_number_of_nodes();
  project->removeObject(removedId);
  ASSERT_TRUE(exists("Mesh" + std::to_string(removedId) + ".vtu"));
  const unsigned int groupId = group->getObjectId();
  const std::string model = application + "/model.kvdb";
  ASSERT_TRUE(saveAs(model));
  ASSERT_TRUE(reopen(model));
  Fem::ProjectFem* fem = reopened("Meshing");
  ASSERT_NE(fem, nullptr);
  auto* reread = dynamic_cast<Fem::FemMeshGroup*>(fem->get_object(groupId));
  ASSERT_NE(reread, nullptr);
  ASSERT_NE(reread->getKMeshByPartId(keptId), nullptr);
  EXPECT_EQ(reread->getKMeshByPartId(keptId)->get_number_of_nodes(), keptNodes);
  EXPECT_EQ(reread->getMeshedPartIds(), std::vector<unsigned int>{keptId});
  Fem::FemPart* added = addBox(fem, 4, 4, 4, "Added");
  added->Source.set_value("BREP");
  ASSERT_EQ(added->getObjectId(), removedId) << "the new part takes the removed part's id";
  EXPECT_EQ(reread->getKMeshByPartId(removedId), nullptr);
  EXPECT_FALSE(reread->isPartMeshed(removedId));
  EXPECT_FALSE(reread->IsAllMeshed());
  // Meshed, it has a mesh of its own: nodes out to x = 4.
  femtest::ConsoleCapture console;
  reread->run_global_mesh();
  ASSERT_TRUE(reread->IsAllMeshed()) << console.transcript();
  const KMESHMesh* mesh = reread->getKMeshByPartId(removedId);
  ASSERT_NE(mesh, nullptr);
  double reach = 0.0;
  const KMESHDataMesh* data = mesh->get_data_mesh();
  for (int n = 1; data && n <= mesh->get_number_of_nodes() * 4; ++n)
    if (const KMDataMeshNode* node = data->get_node_by_id(n)) reach = std::max(reach, node->X());
  EXPECT_NEAR(reach, 4.0, 1e-9);
}
