// Mesher runs of the mesh group with the built mesher (and the gmsh program), checked by
// Python's json and meshio reading the files the run left.

#include <gtest/gtest.h>

#include <signal.h>

#include <BRepAlgoAPI_Cut.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <gp_Pln.hxx>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <algorithm>
#include <clocale>
#include <cmath>
#include <cstdlib>

#include "ProgramRunRecorder.h"
#include "Application.h"
#include "FEDisplayMesh.h"
#include "Fem/FemMeshGroupHelper.h"
#include "Fem/FemMeshSettings.h"
#include "Fem/FemPart.h"
#include "Fem/FemSurfaceMesh.h"
#include "Fem/FemMeshSizing.h"
#include "Fem/FemProgramRun.h"
#include "KMESHMesh.h"
#include "MeshComponents.h"
#include "MeshGroupSupport.h"
#include "MeshTestSupport.h"
#include "ParticleHub.h"
#include "UnitsHub.h"
#include "Geom/AppGeometry.h"
#include <QJsonDocument>
#include "PreferenceManager.h"

using meshgroup::MeshGroupTest;

namespace {

Viraz::PreferenceManager& preferences() { return *Obj::Application::getPrefMgr(); }

QJsonObject regionOf(const QJsonObject& read, unsigned int id) {
  for (const QJsonValue& r : read["script"].toObject()["regions"].toArray())
    if (r.toObject()["id"].toInt() == static_cast<int>(id)) return r.toObject();
  return {};
}

bool anyContains(const std::vector<std::string>& texts, const std::string& part) {
  return std::any_of(texts.begin(), texts.end(), [&](const std::string& t) { return t.find(part) != std::string::npos; });
}

}  // namespace

TEST_F(MeshGroupTest, TwoBoxesAreMeshedAndTheCountsAreThoseOfTheFiles) {
  Fem::FemPart* a = addBox(project, 10, 10, 10, "Cube");
  Fem::FemPart* b = addBox(project, 20, 10, 5, "Plate");
  group->MaximumSize.set_value(3.0);
  preferences().set(Viraz::KV_SETTING::KV_SOLVER_USE_MAX_THREADS, false);
  preferences().set(Viraz::KV_SETTING::KV_SOLVER_NUM_THREADS, 2);
  group->PropFemMesh.setStatus(Obj::Property::Touched, false);

  femtest::ConsoleCapture console;
  group->run_global_mesh();
  ASSERT_TRUE(console.errors.empty()) << console.transcript();

  const QJsonObject read = check({a->getObjectId(), b->getObjectId()});
  const QJsonObject script = read["script"].toObject();
  EXPECT_EQ(script["outputMesh"].toString(), "vtu");
  EXPECT_EQ(script["inputShape"].toString(), "brep");
  EXPECT_EQ(script["nThreads"].toInt(), 2);
  EXPECT_EQ(script["meshId"].toInt(), static_cast<int>(group->getObjectId()));
  const QJsonArray regions = script["regions"].toArray();
  ASSERT_EQ(regions.size(), 2);
  EXPECT_EQ(regions[0].toObject()["id"].toInt(), static_cast<int>(a->getObjectId()));
  EXPECT_EQ(regions[1].toObject()["id"].toInt(), static_cast<int>(b->getObjectId()));
  for (const QJsonValue& region : regions) {
    const QJsonObject r = region.toObject();
    EXPECT_DOUBLE_EQ(r["maxElemSize"].toDouble(), 3.0);
    EXPECT_EQ(r["order"].toInt(), 1);
    EXPECT_DOUBLE_EQ(r["refinement"].toDouble(), 1.0);
    EXPECT_DOUBLE_EQ(r["angleTolFacetOverlap"].toDouble(), 0.1);
    EXPECT_TRUE(exists(r["shapeFile"].toString().toStdString()));
  }

  const QJsonObject meshes = read["meshes"].toObject();
  long points = 0, tetra = 0;
  const double volumes[] = {1000.0, 1000.0};
  int i = 0;
  for (unsigned int id : {a->getObjectId(), b->getObjectId()}) {
    const QJsonObject m = meshes[QString::number(id)].toObject();
    points += m["points"].toInt();
    tetra += m["tetra"].toInt();
    EXPECT_NEAR(m["volume"].toDouble(), volumes[i++], 1e-9 * 1000.0);
    EXPECT_TRUE(group->isPartMeshed(id));
    EXPECT_NE(group->getKMeshByPartId(id), nullptr);
  }
  EXPECT_GT(tetra, 0);
  EXPECT_EQ(group->Nodes.get_value(), points);
  EXPECT_EQ(group->Elements.get_value(), tetra);
  EXPECT_EQ(group->Particles.get_value(), 0);
  EXPECT_TRUE(group->getIsMeshed());
  EXPECT_FALSE(group->getIsQuadratic());
  EXPECT_TRUE(group->IsAllMeshed());
  EXPECT_EQ(group->getObjectState(), Interface::Valid);
  EXPECT_TRUE(group->PropFemMesh.testStatus(Obj::Property::Touched));
  EXPECT_EQ(group->getPath(), folder());
}

// "Elements" counts each part's elements of its own kind: a shell's triangles beside a solid's
// tetrahedra (it counted volumes only, and a meshed plate had 0 elements), as meshio reads the
// part files.
TEST_F(MeshGroupTest, TheElementCountHoldsTheElementsOfEveryKindOfPart) {
  Fem::FemPart* plate = meshgroup::squarePlate(project, group, parts);
  ASSERT_NE(plate, nullptr);
  Fem::FemPart* box = addBox(project, 2, 2, 2, "Box");
  femtest::ConsoleCapture console;
  group->run_global_mesh();
  ASSERT_TRUE(console.errors.empty()) << console.transcript();
  const long tetra = check({box->getObjectId()})["meshes"].toObject()[QString::number(box->getObjectId())]
                         .toObject()["tetra"]
                         .toInt();
  const auto triangles = [&] {
    const QString mesh = QString::fromStdString(file("Mesh" + std::to_string(plate->getObjectId()) + ".vtu"));
    return femtest::runPythonJson("read_mesh.py", {mesh})["triangles"].toInt();
  };
  const long shell = triangles();
  EXPECT_GT(tetra, 0);
  EXPECT_GT(shell, 0);
  EXPECT_EQ(group->Elements.get_value(), tetra + shell);

  // The plate alone.
  box->suppress();
  group->run_global_mesh();
  EXPECT_EQ(group->Elements.get_value(), triangles());
}

// A mesh holds its coordinates as numbers of the length unit it was made in, while the parts'
// shapes go over to a new length unit: a mesh kept valid across a switch from millimetres to
// metres went into the next solver mesh a thousand times too large. A switch of length unit
// puts it out of date until the parts are meshed again; a switch that keeps the length unit
// keeps it.
TEST_F(MeshGroupTest, AChangeOfLengthUnitPutsTheMeshOutOfDate) {
  switchUnitsTo("MMKS");
  addBox(project, 10, 10, 10, "Cube");
  group->MaximumSize.set_value(5.0);
  femtest::ConsoleCapture console;
  group->run_global_mesh();
  ASSERT_TRUE(console.errors.empty()) << console.transcript();
  ASSERT_TRUE(group->IsAllMeshed());
  ASSERT_EQ(group->getObjectState(), Interface::Valid);

  switchUnitsTo("NMMTON");  // millimetres still
  EXPECT_TRUE(group->IsAllMeshed());
  EXPECT_EQ(group->check_input(), Interface::Valid);
  EXPECT_FALSE(anyContains(console.warnings, "another length unit")) << console.transcript();

  switchUnitsTo("MKS");
  EXPECT_DOUBLE_EQ(group->MaximumSize.get_value(), 0.005);
  EXPECT_FALSE(group->IsAllMeshed());
  EXPECT_NE(group->getObjectState(), Interface::Valid);
  EXPECT_NE(group->check_input(), Interface::Valid);
  EXPECT_TRUE(anyContains(console.warnings, "The mesh of \"" + std::string(group->Label.get_value()) +
                                                "\" was made in another length unit"))
      << console.transcript();

  // Meshed again in metres, it is valid again.
  console.errors.clear();
  group->run_global_mesh();
  EXPECT_TRUE(console.errors.empty()) << console.transcript();
  EXPECT_TRUE(group->IsAllMeshed());
  EXPECT_EQ(group->getObjectState(), Interface::Valid);
}

TEST_F(MeshGroupTest, EveryGeometryFormatWritesTheFileTheScriptNames) {
  // "stp" and "step" both mean STEP, which the mesher program is handed as BREP (the test
  // below): the script's name and the file written agree.
  struct Case {
    const char* preference;
    const char* suffix;
  };
  for (const Case& c : {Case{"brep", ".brep"}, Case{"step", ".brep"}, Case{"stp", ".brep"}}) {
    SCOPED_TRACE(c.preference);
    setFormats(c.preference, "vtu");
    Fem::FemPart* part = addBox(project, 4, 5, 6, "Box");
    group->MaximumSize.set_value(2.0);
    femtest::ConsoleCapture console;
    group->run_global_mesh();
    EXPECT_TRUE(console.errors.empty()) << console.transcript();
    const std::string name = "Geom" + std::to_string(part->getObjectId()) + c.suffix;
    EXPECT_TRUE(exists(name)) << name;
    const QJsonObject read = check({part->getObjectId()});
    EXPECT_EQ(read["script"].toObject()["regions"].toArray()[0].toObject()["shapeFile"].toString().toStdString(), name);
    const QJsonObject mesh = read["meshes"].toObject()[QString::number(part->getObjectId())].toObject();
    EXPECT_NEAR(mesh["volume"].toDouble(), 120.0, 1e-9 * 120.0);
    EXPECT_EQ(group->Elements.get_value(), mesh["tetra"].toInt());
    part->suppress();
  }
}

// A part's faces, edges and vertices keep their numbers only in a BREP file: read back from a
// STEP file, a box numbers twelve of its 26 in an order of its own, and the mesh's tables of
// the box's sub-shapes put the elements of one edge or face under another's number (so that a
// load, support or size control on "Edge3" reached another edge). With the STEP preference the
// mesher is handed BREP files, with a warning; gmsh numbers each entity of the file as the part
// does, and the elements under each number lie on that entity.
TEST_F(MeshGroupTest, TheMesherGetsGeometryFilesThatKeepThePartsNumbering) {
  Fem::FemPart* part = addBox(project, 20, 10, 8, "Box");
  group->MaximumSize.set_value(2.0);
  setFormats("step", "vtu");
  femtest::ConsoleCapture console;
  group->run_global_mesh();
  ASSERT_TRUE(console.errors.empty()) << console.transcript();
  EXPECT_TRUE(anyContains(console.warnings, "BREP files are used for meshing instead")) << console.transcript();
  const std::string geometry = "Geom" + std::to_string(part->getObjectId()) + ".brep";
  EXPECT_EQ(regionOf(check({}), part->getObjectId())["shapeFile"].toString().toStdString(), geometry);

  meshgroup::expectSubShapesNumberedAsThePart(part->Shape.get_shape().getShape(), file(geometry),
                                              *group->getHelper()->getMeshComponents(), part->getObjectId());
}

// A mesh file format the part-file reader cannot read back is written as UNV with a warning:
// "pvtu", which the settings offer, made every run end with unread part files.
TEST_F(MeshGroupTest, UnknownPreferencesFallBackToBrepAndUnvWithAWarning) {
  Fem::FemPart* part = addBox(project, 3, 3, 3, "Box");
  group->MaximumSize.set_value(1.5);
  for (const char* mesh : {"cgns", "pvtu"}) {
    SCOPED_TRACE(mesh);
    setFormats("iges", mesh);
    femtest::ConsoleCapture console;
    group->run_global_mesh();
    EXPECT_TRUE(console.errors.empty()) << console.transcript();
    ASSERT_EQ(console.warnings.size(), 2u) << console.transcript();
    EXPECT_NE(console.warnings[0].find("\"iges\""), std::string::npos);
    EXPECT_NE(console.warnings[1].find("\"" + std::string(mesh) + "\""), std::string::npos);
    EXPECT_EQ(check({})["script"].toObject()["outputMesh"].toString(), "unv");
    EXPECT_TRUE(exists("Geom" + std::to_string(part->getObjectId()) + ".brep"));
    EXPECT_TRUE(exists("Mesh" + std::to_string(part->getObjectId()) + ".unv"));
    EXPECT_GT(group->Elements.get_value(), 0);
    EXPECT_TRUE(group->IsAllMeshed());
  }

  // Binary UNV is written as text, with the warning.
  setFormats("brep", "unv");
  preferences().set(Viraz::KV_SETTING::KV_MESH_FILE_BINARY, true);
  femtest::ConsoleCapture console;
  group->run_global_mesh();
  ASSERT_EQ(console.warnings.size(), 1u);
  EXPECT_EQ(console.warnings[0],
            "Warning: the binary UNV mesh file is not supported yet, generating the ASCII file instead.\n");
  EXPECT_GT(group->Elements.get_value(), 0);
}

TEST_F(MeshGroupTest, TheBlockWithAHoleIsMeshedNearItsVolume) {
  const TopoDS_Shape block = BRepPrimAPI_MakeBox(20, 10, 8).Shape();
  const TopoDS_Shape hole =
      BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(10, 5, -1), gp_Dir(0, 0, 1)), 2.5, 10).Shape();
  auto* part = dynamic_cast<Fem::FemPart*>(project->add_object("Fem::FemPart", "Block"));
  part->Shape.set_value(BRepAlgoAPI_Cut(block, hole).Shape());
  parts->addObject(part);
  group->MaximumSize.set_value(2.0);
  femtest::ConsoleCapture console;
  group->run_global_mesh();
  ASSERT_TRUE(console.errors.empty()) << console.transcript();
  const QJsonObject mesh = check({part->getObjectId()})["meshes"].toObject()[QString::number(part->getObjectId())].toObject();
  const double exact = 20 * 10 * 8 - M_PI * 2.5 * 2.5 * 8;
  EXPECT_NEAR(mesh["volume"].toDouble(), exact, 0.02 * exact);
  EXPECT_EQ(group->Nodes.get_value(), mesh["points"].toInt());
  EXPECT_EQ(group->Elements.get_value(), mesh["tetra"].toInt());
  EXPECT_EQ(group->getObjectState(), Interface::Valid);
}

TEST_F(MeshGroupTest, AFailedRunKeepsThePreviousMeshesAndCounts) {
  Fem::FemPart* part = addBox(project, 5, 5, 5, "Box");
  group->MaximumSize.set_value(2.0);
  {
    femtest::ConsoleCapture console;
    group->run_global_mesh();
    EXPECT_TRUE(console.anyLogContains("Meshed successfully.")) << console.transcript();
  }
  const long nodes = group->Nodes.get_value();
  const long elements = group->Elements.get_value();
  ASSERT_GT(elements, 0);
  KMESHMesh* mesh = group->getKMeshByPartId(part->getObjectId());

  struct Case {
    const char* name;
    const char* body;
    const char* message;
  };
  // The third writes files of the right names that do not read.
  const char* unreadable =
      "cd \"$2\" && echo broken > s2m.h5 && for f in Geom*.brep; do n=${f#Geom}; echo broken > Mesh${n%.brep}.vtu; done";
  for (const Case& c : {Case{"fails", "exit 1", "Error: failed to mesh geometries. Please contact"},
                        Case{"exit-code", "exit 3", "Error: The mesher ended with exit code 3."},
                        Case{"killed", "kill -SEGV $$", "Error: The mesher was ended by signal 11"},
                        Case{"writes-nothing", "exit 0", "without writing its mesh files"},
                        Case{"writes-garbage", unreadable, "Failed to load mesh data from: "}}) {
    SCOPED_TRACE(c.name);
    group->getHelper()->setProgramDirectory(standInMesher(c.name, c.body));
    femtest::ConsoleCapture console;
    group->run_global_mesh();
    EXPECT_TRUE(console.anyErrorContains(c.message));
    // A failed run is not told as a success, also where the mesher itself ended well.
    EXPECT_FALSE(console.anyLogContains("Meshed successfully.")) << console.transcript();
    EXPECT_EQ(group->Nodes.get_value(), nodes);
    EXPECT_EQ(group->Elements.get_value(), elements);
    EXPECT_EQ(group->getKMeshByPartId(part->getObjectId()), mesh);
    EXPECT_TRUE(group->getIsMeshed());
  }

  // A run whose exit status is lost (SIGCHLD ignored: the kernel reaps the mesher) fails and says so.
  {
    group->getHelper()->setProgramDirectory(standInMesher("lost", "exit 0"));
    femtest::ConsoleCapture console;
    struct sigaction ignore = {}, previous = {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    ASSERT_EQ(::sigaction(SIGCHLD, &ignore, &previous), 0);
    group->run_global_mesh();
    ::sigaction(SIGCHLD, &previous, nullptr);
    EXPECT_TRUE(console.anyErrorContains("Error: How the mesher ended is unknown: the exit status of"));
    EXPECT_EQ(group->Elements.get_value(), elements);
  }

  // No mesher at all: nothing of the folder is touched.
  femtest::writeText(file("minput.json"), "{}");
  group->getHelper()->setProgramDirectory(QString::fromStdString(scratch("empty")));
  femtest::ConsoleCapture console;
  group->run_global_mesh();
  EXPECT_TRUE(console.anyErrorContains("Error: invalid executable ("));
  EXPECT_EQ(femtest::fileText(file("minput.json")), "{}");
  EXPECT_EQ(group->Elements.get_value(), elements);
}

// The previous run's script is read only for the names of its region files: a script too
// deeply nested to read names none, and the run's own files are still listed.
TEST_F(MeshGroupTest, AScriptTooDeepToReadStillListsTheRunsFiles) {
  ASSERT_TRUE(QDir().mkpath(folder()));
  femtest::writeText(file("minput.json"), "{\"regions\": " + std::string(5000, '[') + "}");
  QStringList names;
  EXPECT_NO_THROW(names = Fem::FemMeshGroupHelper::runFileNames(folder(), {}));
  EXPECT_TRUE(names.contains("minput.json") && names.contains("s2m.h5")) << names.join(", ").toStdString();
}

// The gmsh program writes its mesh file in place: one it cuts short while it says it ended well
// (a full disk that it does not notice) is refused by its name, and the folder keeps the last
// run's files and the group its meshes.
TEST_F(MeshGroupTest, AMeshFileThatTheGmshProgramCutShortIsRefusedByName) {
  if (!QFileInfo::exists(KORVAN_GMSH_PROGRAM)) GTEST_SKIP() << "gmsh is not installed";
  Fem::FemPart* part = addBox(project, 5, 5, 5, "Box");
  group->MaximumSize.set_value(2.0);
  setFormats("step", "unv");
  group->Mesher.set_value(3L);
  preferences().set(Viraz::KV_SETTING::KV_MESH_GMSH_FILE, KORVAN_GMSH_PROGRAM);
  group->run_global_mesh();
  ASSERT_TRUE(group->getIsMeshed());
  const long nodes = group->Nodes.get_value();
  const std::string meshFile = "Mesh" + std::to_string(part->getObjectId()) + ".unv";
  const auto files = [this] {
    std::map<std::string, std::string> contents = femtest::folderContents(folderPath());
    std::erase_if(contents, [](const auto& entry) { return entry.first.ends_with(".log"); });
    return contents;
  };
  const std::map<std::string, std::string> lastRun = files();
  ASSERT_TRUE(lastRun.count(meshFile));
  const std::string whole = lastRun.at(meshFile);
  group->MaximumSize.set_value(1.5);
  // Cut anywhere, and at the end of each of its data sets up to the elements' (every line
  // "    -1" bounds one); the program's last data set, an empty one of groups, holds nothing
  // that a cut there would lose.
  const std::size_t elements = whole.find("\n  2412\n");
  ASSERT_NE(elements, std::string::npos);
  const std::size_t elementsEnd = whole.find("\n    -1\n", elements + 1) + 8;
  std::vector<std::size_t> cuts = {0, 7, whole.size() / 2, elementsEnd - 7};
  for (std::size_t at = whole.find("\n    -1\n"); at != std::string::npos && at + 8 < elementsEnd;
       at = whole.find("\n    -1\n", at + 1))
    cuts.push_back(at + 8);
  ASSERT_GT(cuts.size(), 5u);
  for (const std::size_t kept : cuts) {
    SCOPED_TRACE("the file cut at " + std::to_string(kept) + " bytes");
    std::string output;
    Fem::setProgramRunner(femtest::gmshWritingCut(whole.substr(0, kept), output));
    femtest::ConsoleCapture console;
    group->run_global_mesh();
    Fem::setProgramRunner(nullptr);
    EXPECT_EQ(output, file(meshFile));
    EXPECT_TRUE(console.anyErrorContains(file(meshFile))) << console.transcript();
    EXPECT_EQ(femtest::changedPaths(lastRun, files()), "");
    EXPECT_EQ(group->Nodes.get_value(), nodes);
  }
}

// A remesh after a change of size that fails (the mesher fails, times out or is cancelled after
// writing some of its files, it writes files that do not read, or a part's geometry file cannot
// be written) leaves the last run's files in the folder as they were, with nothing of its own
// beside them; the project saved and reopened reads that mesh back, as meshio reads it. A run
// that succeeds replaces the files.
TEST_F(MeshGroupTest, AFailedRemeshLeavesTheLastRunsFiles) {
  Fem::FemPart* part = addBox(project, 5, 5, 5, "Box");
  part->Source.set_value("STEP");  // an imported part: reopening reads its shape file
  group->MaximumSize.set_value(2.0);
  group->run_global_mesh();
  ASSERT_TRUE(group->getIsMeshed());
  const unsigned int id = part->getObjectId();
  const long nodes = group->Nodes.get_value();
  const std::string meshFile = "Mesh" + std::to_string(id) + ".vtu";
  // The mesher's logs tell of each run, the failed ones too.
  const auto files = [this] {
    std::map<std::string, std::string> contents = femtest::folderContents(folderPath());
    std::erase_if(contents, [](const auto& entry) { return entry.first.ends_with(".log"); });
    return contents;
  };
  const std::map<std::string, std::string> lastRun = files();
  ASSERT_TRUE(lastRun.count(meshFile) && lastRun.count("s2m.h5") && lastRun.count("minput.json"));
  group->MaximumSize.set_value(1.0);

  const std::string broken = "cd \"$2\" && echo broken > s2m.h5 && echo broken > " + meshFile;
  struct Case {
    const char* name;
    std::string body;  // of the stand-in mesher
    bool cancelled;    // by the run dialog, after the mesher wrote a part's file
    const char* message;
  };
  for (const Case& c : {Case{"fails", broken + "; exit 1", false, "Error: failed to mesh geometries."},
                        Case{"times out", broken + "; sleep 30", false, "did not finish within"},
                        Case{"cancelled", "", true, "Error: The mesher run was cancelled."},
                        Case{"unreadable", broken, false, "Failed to load mesh data from: "}}) {
    SCOPED_TRACE(c.name);
    group->getHelper()->setProgramDirectory(standInMesher(c.name, c.body.empty() ? "exit 0" : c.body));
    group->getHelper()->setRunTimeoutMs(std::string(c.name) == "times out" ? 1000 : 300000);
    if (c.cancelled)
      Fem::setProgramRunner([this, &meshFile](const Fem::ProgramRun&) {
        femtest::writeText(file(meshFile), "half");
        Fem::ProgramRunResult result;
        result.started = true;
        result.cancelled = true;
        return result;
      });
    femtest::ConsoleCapture console;
    group->run_global_mesh();
    Fem::setProgramRunner(nullptr);
    EXPECT_TRUE(console.anyErrorContains(c.message)) << console.transcript();
    EXPECT_FALSE(console.anyErrorContains("How the mesher ended is unknown")) << console.transcript();
    EXPECT_EQ(femtest::changedPaths(lastRun, files()), "");
    EXPECT_EQ(group->Nodes.get_value(), nodes);
  }
  group->getHelper()->setRunTimeoutMs(300000);
  group->getHelper()->setProgramDirectory(QStringLiteral(KORVAN_PROGRAM_DIR));
  {
    SCOPED_TRACE("a geometry file that cannot be written");
    auto* hollow = dynamic_cast<Fem::FemSurfaceMesh*>(project->add_object("Fem::FemSurfaceMesh", "Hollow"));
    ASSERT_NE(hollow, nullptr);
    parts->addObject(hollow);
    femtest::ConsoleCapture console;
    group->run_global_mesh();
    EXPECT_TRUE(console.anyErrorContains("of part \"Hollow\" is not written")) << console.transcript();
    EXPECT_EQ(femtest::changedPaths(lastRun, files()), "");
    hollow->suppress();
  }
  const QJsonObject read = check({id});
  EXPECT_EQ(read["meshes"].toObject()[QString::number(id)].toObject()["points"].toInt(), nodes);

  const std::string model = application + "/model.kvdb";
  ASSERT_TRUE(saveAs(model));
  {
    femtest::ConsoleCapture console;
    ASSERT_TRUE(reopen(model));
    EXPECT_TRUE(console.errors.empty()) << console.transcript();
    project = meshgroup::reopened("Meshing");
    ASSERT_NE(project, nullptr);
    group = dynamic_cast<Fem::FemMeshGroup*>(project->getMeshGroup());
    ASSERT_NE(group, nullptr);
    EXPECT_TRUE(group->getIsMeshed());
    EXPECT_EQ(group->Nodes.get_value(), nodes);
    EXPECT_NE(group->getKMeshByPartId(id), nullptr);
  }

  // The finer mesh of a run that succeeds takes the place of the last one.
  group->getHelper()->setProgramDirectory(QStringLiteral(KORVAN_PROGRAM_DIR));
  femtest::ConsoleCapture console;
  group->run_global_mesh();
  EXPECT_TRUE(console.errors.empty()) << console.transcript();
  EXPECT_GT(group->Nodes.get_value(), nodes);
  const std::map<std::string, std::string> now = files();
  EXPECT_TRUE(now.at(meshFile) != lastRun.at(meshFile));
  for (const auto& [path, content] : now) EXPECT_EQ(path.find(".last-run"), std::string::npos) << path;
  EXPECT_EQ(check({id})["meshes"].toObject()[QString::number(id)].toObject()["points"].toInt(),
            group->Nodes.get_value());
}

// A failed run changes nothing of the mesh: a mesh that a change of size put out of date stays
// out of date (the group's own check, which sees only that every part has a mesh, made it valid),
// also when saved and reopened; an up-to-date one stays valid; a run that succeeds makes it valid.
TEST_F(MeshGroupTest, AFailedRemeshLeavesTheGroupsState) {
  addBox(project, 4, 4, 4, "Box")->Source.set_value("STEP");  // reopening reads its shape file
  group->MaximumSize.set_value(2.0);
  group->run_global_mesh();
  ASSERT_EQ(group->getObjectState(), Interface::Valid);
  const auto failedRun = [this] {
    femtest::ProgramRunRecorder recorder;  // the mesher ends with status 1
    femtest::ConsoleCapture console;
    group->run_global_mesh();
    EXPECT_TRUE(console.anyErrorContains("Error: failed to mesh geometries."));
  };
  failedRun();
  EXPECT_EQ(group->getObjectState(), Interface::Valid);

  group->MaximumSize.set_value(1.0);
  ASSERT_EQ(group->getObjectState(), Interface::Obsolete);
  failedRun();
  EXPECT_EQ(group->getObjectState(), Interface::Obsolete);
  {  // no mesher at all
    group->getHelper()->setProgramDirectory(QString::fromStdString(scratch("empty")));
    femtest::ConsoleCapture console;
    group->run_global_mesh();
    EXPECT_TRUE(console.anyErrorContains("Error: invalid executable ("));
    EXPECT_EQ(group->getObjectState(), Interface::Obsolete);
  }
  const unsigned int groupId = group->getObjectId();
  const std::string model = application + "/model.kvdb";
  ASSERT_TRUE(saveAs(model));
  ASSERT_TRUE(reopen(model));
  project = meshgroup::reopened("Meshing");
  ASSERT_NE(project, nullptr);
  group = dynamic_cast<Fem::FemMeshGroup*>(project->get_object(groupId));
  ASSERT_NE(group, nullptr);
  EXPECT_TRUE(group->IsAllMeshed());
  EXPECT_EQ(group->getObjectState(), Interface::Obsolete);

  group->getHelper()->setProgramDirectory(QStringLiteral(KORVAN_PROGRAM_DIR));
  group->run_global_mesh();
  EXPECT_EQ(group->getObjectState(), Interface::Valid);
}

// A mesher that crashes is run once more; one that crashes again fails the run.
TEST_F(MeshGroupTest, AMesherThatCrashesRunsOnceMore) {
  Fem::FemPart* part = addBox(project, 5, 5, 5, "Box");
  group->MaximumSize.set_value(2.5);
  const std::string mesher = (group->getHelper()->programDirectory() + "/kvMesher").toStdString();
  const std::string runs = scratch("runs") + "/count";
  group->getHelper()->setProgramDirectory(standInMesher(
      "crashes-once", "echo run >> \"" + runs + "\"; [ $(wc -l < \"" + runs + "\") -ge 2 ] || kill -SEGV $$; exec \"" +
                          mesher + "\" \"$@\""));
  {
    femtest::ConsoleCapture console;
    group->run_global_mesh();
    EXPECT_TRUE(console.errors.empty()) << console.transcript();
    ASSERT_EQ(console.warnings.size(), 1u);
    EXPECT_EQ(console.warnings[0], "Warning: The mesher was ended by signal 11 (Segmentation fault); it runs once more.\n");
    EXPECT_GT(group->Elements.get_value(), 0);
    EXPECT_NE(group->getKMeshByPartId(part->getObjectId()), nullptr);
    EXPECT_EQ(femtest::fileText(runs), "run\nrun\n");
  }
  // Ended by a signal on the second run too, or by one that is no crash: no third run.
  for (const char* signal : {"SEGV", "TERM"}) {
    SCOPED_TRACE(signal);
    std::remove(runs.c_str());
    group->getHelper()->setProgramDirectory(
        standInMesher(std::string("crashes-") + signal,
                      "echo run >> \"" + runs + "\"; kill -" + signal + " $$"));
    femtest::ConsoleCapture console;
    group->run_global_mesh();
    EXPECT_TRUE(console.anyErrorContains("Error: failed to mesh geometries."));
    EXPECT_EQ(femtest::fileText(runs), std::string(signal) == "SEGV" ? "run\nrun\n" : "run\n");
  }
}

TEST_F(MeshGroupTest, ARunRemovesOnlyItsOwnFiles) {
  Fem::FemPart* part = addBox(project, 5, 5, 5, "Box");
  group->MaximumSize.set_value(2.5);
  group->run_global_mesh();
  ASSERT_GT(group->Elements.get_value(), 0);
  const std::string id = std::to_string(part->getObjectId());
  // The solvers' results and the user's exports share the folder.
  for (const char* name : {"case.vtu", "result.vtk", "export.step", "other.unv", "Mesh999.vtu"})
    femtest::writeText(file(name), "keep");
  // A later run in other formats (the gmsh program, which takes STEP files): the previous
  // run's files go, the others stay.
  setFormats("step", "unv");
  group->Mesher.set_value(3L);
  preferences().set(Viraz::KV_SETTING::KV_MESH_GMSH_FILE, KORVAN_GMSH_PROGRAM);
  group->run_global_mesh();
  for (const char* name : {"case.vtu", "result.vtk", "export.step", "other.unv", "Mesh999.vtu"})
    EXPECT_EQ(femtest::fileText(file(name)), "keep") << name;
  EXPECT_FALSE(exists("Mesh" + id + ".vtu"));
  EXPECT_FALSE(exists("Geom" + id + ".brep"));
  EXPECT_TRUE(exists("Mesh" + id + ".unv"));
  EXPECT_TRUE(exists("Geom" + id + ".step"));
}

// A host's event loop may remove the mesh group while its mesher runs (the run callback stands
// for it here): the run ends without touching the group again, whether the mesher failed, wrote
// its meshes or crashed, and the folder keeps the last run's files with nothing set aside left.
// A mesher that crashed was run once more for the removed group (up to its time-out of an hour,
// while every solve and mesher run was refused).
// The model changed while its mesher ran (a host's event loop may change it; the program run
// stands for it here): the files the mesher meshed are of the model as it was, and the meshes
// read from them are out of date, as after a change once the run ended. A run during which
// nothing changed, and the next run after one that was outdated, are valid.
TEST_F(MeshGroupTest, AModelChangedWhileItsMesherRunsLeavesTheMeshOutOfDate) {
  Fem::FemPart* part = addBox(project, 4, 4, 4, "Box");
  group->MaximumSize.set_value(2.0);
  auto* sizing = dynamic_cast<Fem::FemMeshSizing*>(project->add_object("Fem::FemMeshSizing", "Sizing"));
  ASSERT_NE(sizing, nullptr);
  group->addObject(sizing);
  sizing->Geometry.set_value(part, "Face1");
  sizing->MaximumSize.set_value(1.5);
  struct Case {
    const char* what;
    std::function<void()> change;
  };
  const Case cases[] = {
      {"nothing", {}},
      {"the group's maximum size", [&] { group->MaximumSize.set_value(group->MaximumSize.get_value() * 0.9); }},
      {"a sizing of a face", [&] { sizing->MaximumSize.set_value(sizing->MaximumSize.get_value() * 0.9); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    femtest::ConsoleCapture console;
    int runs = 0;
    Fem::setProgramRunner([&](const Fem::ProgramRun& run) {
      if (runs++ == 0 && c.change) c.change();
      return Fem::runProgramHeadless(run);
    });
    group->run_global_mesh();
    Fem::setProgramRunner(nullptr);
    ASSERT_GT(runs, 0);
    ASSERT_TRUE(console.errors.empty()) << console.transcript();
    EXPECT_TRUE(group->IsAllMeshed());
    const bool warned = anyContains(console.warnings, "the model changed while it ran");
    if (!c.change) {
      EXPECT_EQ(group->getObjectState(), Interface::Valid);
      EXPECT_FALSE(warned) << console.transcript();
      continue;
    }
    EXPECT_EQ(group->getObjectState(), Interface::Obsolete);
    EXPECT_TRUE(warned) << console.transcript();
    // Meshed again with nothing changing, the meshes are the model's.
    group->run_global_mesh();
    EXPECT_EQ(group->getObjectState(), Interface::Valid) << console.transcript();
  }
}

TEST_F(MeshGroupTest, AGroupRemovedWhileItsMesherRunsEndsTheRun) {
  Fem::FemPart* part = addBox(project, 2, 2, 2, "Box");
  group->MaximumSize.set_value(1.0);
  group->run_global_mesh();
  ASSERT_TRUE(group->getIsMeshed());
  const std::string id = std::to_string(part->getObjectId());
  const auto files = [root = folderPath()] {
    std::map<std::string, std::string> contents = femtest::folderContents(root);
    std::erase_if(contents, [](const auto& entry) { return entry.first.ends_with(".log"); });
    return contents;
  };
  const std::map<std::string, std::string> lastRun = files();
  ASSERT_TRUE(lastRun.count("Mesh" + id + ".vtu") && lastRun.count("s2m.h5"));
  preferences().set(Viraz::KV_SETTING::KV_MESH_GMSH_FILE, KORVAN_GMSH_PROGRAM);
  struct Case {
    const char* name;
    long mesher;   // 3: the gmsh program
    int exitCode;  // of the mesher, which wrote its part's mesh first
    int signal;    // that ended it, 0: none
  };
  for (const Case& c : {Case{"the mesher fails", 0, 1, 0}, Case{"the mesher succeeds", 0, 0, 0},
                        Case{"the mesher crashes", 0, 0, SIGSEGV}, Case{"the gmsh program succeeds", 3, 0, 0}}) {
    SCOPED_TRACE(c.name);
    auto* doomed = dynamic_cast<Fem::FemMeshGroup*>(project->add_object("Fem::FemMeshGroup", "Doomed"));
    ASSERT_NE(doomed, nullptr);
    doomed->getHelper()->setProgramDirectory(QStringLiteral(KORVAN_PROGRAM_DIR));
    doomed->MaximumSize.set_value(0.5);
    doomed->Mesher.set_value(c.mesher);
    const unsigned int doomedId = doomed->getObjectId();
    meshgroup::expectRunEndsWhenItsGroupGoes([&] { doomed->run_global_mesh(); },
                                  file("Mesh" + id + (c.mesher == 3 ? ".unv" : ".vtu")),
                                  [&] { project->removeObject(doomedId); }, c.exitCode, c.signal);
    EXPECT_EQ(project->get_object(doomedId), nullptr);
    EXPECT_EQ(femtest::changedPaths(lastRun, files()), "");
  }
  EXPECT_TRUE(group->getIsMeshed());

  // The project closed while its group's mesher runs goes with the group.
  Fem::setProgramRunner([](const Fem::ProgramRun&) {
    Obj::Application::_pcSingleton->close_project("Meshing");
    Fem::ProgramRunResult result;
    result.started = true;
    result.exited = true;
    return result;
  });
  femtest::ConsoleCapture console;
  group->run_global_mesh();
  Fem::setProgramRunner(nullptr);
  project = nullptr;
  EXPECT_EQ(meshgroup::reopened("Meshing"), nullptr);
  EXPECT_TRUE(console.anyErrorContains("was removed while its mesher ran")) << console.transcript();
  EXPECT_EQ(femtest::changedPaths(lastRun, files()), "");
}

TEST_F(MeshGroupTest, WithoutAProjectFolderNothingIsWritten) {
  addBox(project, 2, 2, 2, "Box");
  Obj::Application::_pcSingleton->setApplicationFile("");
  const QString here = QDir::currentPath();
  const bool scriptHere = QFileInfo::exists(here + "/minput.json");
  femtest::ConsoleCapture console;
  group->run_global_mesh();
  EXPECT_TRUE(console.anyErrorContains("no mesh is generated"));
  EXPECT_FALSE(QFileInfo::exists("/minput.json"));
  EXPECT_EQ(QFileInfo::exists(here + "/minput.json"), scriptHere);
  EXPECT_EQ(group->Elements.get_value(), 0);

  // The helper refuses an empty folder on its own too.
  EXPECT_EQ(group->getHelper()->run_global_mesh(QString()), 5u);
}

TEST_F(MeshGroupTest, NothingToMeshOrABadSizeStartsNoRun) {
  Fem::FemPart* part = addBox(project, 2, 2, 2, "Box");
  part->suppress();
  {
    femtest::ConsoleCapture console;
    EXPECT_EQ(group->getHelper()->run_global_mesh(folder()), 2u);
    ASSERT_FALSE(console.errors.empty());
    EXPECT_EQ(console.errors[0], "No valid geometry to mesh.\n");
  }
  part->unsuppress();
  for (double size : {0.0, -1.0, std::nan(""), HUGE_VAL}) {
    group->MaximumSize.set_value_no_event(size);
    EXPECT_EQ(group->check_input(), Interface::Error);
    femtest::ConsoleCapture console;
    group->run_global_mesh();
    EXPECT_TRUE(console.anyErrorContains("maximum element size"));
    EXPECT_FALSE(exists("minput.json"));
  }
}

// A maximum size of 0 or below, or no number, given to the group is refused as it is given: the
// group says why on the console and keeps the size it had, and stays out of its error state,
// where it took the size and only the next mesher run refused it. A stored file's size is read
// as it stands (above).
TEST_F(MeshGroupTest, AnUnusableMaximumSizeIsRefusedWhenGiven) {
  addBox(project, 2, 2, 2, "Box");
  group->MaximumSize.set_value(0.75);
  const int state = group->check_input();
  ASSERT_NE(state, Interface::Error);
  for (double size : {0.0, -1.0, -0.0, std::nan(""), HUGE_VAL, -HUGE_VAL}) {
    femtest::ConsoleCapture console;
    group->MaximumSize.set_value(size);
    EXPECT_EQ(group->MaximumSize.get_value(), 0.75) << size;
    EXPECT_TRUE(console.anyErrorContains("The maximum element size of \"" + std::string(group->Label.get_value()) +
                                         "\" must be a number above zero."))
        << size << ": " << console.transcript();
    EXPECT_NE(group->getObjectState(), Interface::Error) << size;
    EXPECT_TRUE(group->hasValidMaximumSize());
  }
  femtest::ConsoleCapture console;
  group->MaximumSize.set_value(1e-3);
  EXPECT_EQ(group->MaximumSize.get_value(), 1e-3);
  EXPECT_TRUE(console.errors.empty()) << console.transcript();
}

TEST_F(MeshGroupTest, TheGmshProgramMeshesEveryPartOnItsOwn) {
  Fem::FemPart* a = addBox(project, 4, 4, 4, "A");
  Fem::FemPart* b = addBox(project, 6, 3, 2, "B");
  group->Mesher.set_value(3);
  EXPECT_EQ(group->getMesherType(), kvMsh::MesherGmsh);
  group->MaximumSize.set_value(1.5);
  preferences().set(Viraz::KV_SETTING::KV_MESH_GMSH_FILE, KORVAN_GMSH_PROGRAM);
  femtest::ConsoleCapture console;
  group->run_global_mesh();
  ASSERT_TRUE(console.errors.empty()) << console.transcript();
  for (unsigned int id : {a->getObjectId(), b->getObjectId()}) {
    EXPECT_TRUE(exists("Mesh" + std::to_string(id) + ".unv"));
    EXPECT_TRUE(group->isPartMeshed(id));
  }
  std::vector<unsigned int> nodes, volumes, faces, lines, particles;
  group->getMeshStatistics({a->getObjectId(), b->getObjectId()}, nodes, volumes, faces, lines, particles);
  ASSERT_EQ(volumes.size(), 2u);
  EXPECT_GT(volumes[0], 0u);
  EXPECT_GT(volumes[1], 0u);
  EXPECT_EQ(group->Elements.get_value(), static_cast<long>(volumes[0] + volumes[1]));
  EXPECT_TRUE(group->getIsMeshed());
}

// A run of the gmsh program that gives no mesh says why, as a run of the other meshers does,
// where it said only that it failed to mesh the geometries.
TEST_F(MeshGroupTest, AFailedRunOfTheGmshProgramSaysHowItEnded) {
  addBox(project, 4, 4, 4, "A");
  group->Mesher.set_value(3);
  group->MaximumSize.set_value(1.5);
  preferences().set(Viraz::KV_SETTING::KV_MESH_GMSH_FILE, KORVAN_GMSH_PROGRAM);
  struct Case {
    const char* name;
    Fem::ProgramRunResult result;
    const char* message;
  };
  const auto ended = femtest::endedRun;
  for (const Case& c : {Case{"exit code", ended(3, 0, false), "Error: The mesher ended with exit code 3."},
                        Case{"signal", ended(-1, 9, false), "Error: The mesher was ended by signal 9"},
                        Case{"time limit", ended(-1, 0, true), "did not finish within"},
                        Case{"no mesh file", ended(0, 0, false), "ended without writing its mesh files"}}) {
    SCOPED_TRACE(c.name);
    Fem::setProgramRunner([&c](const Fem::ProgramRun&) { return c.result; });
    femtest::ConsoleCapture console;
    group->run_global_mesh();
    Fem::setProgramRunner(nullptr);
    EXPECT_TRUE(console.anyErrorContains(c.message)) << console.transcript();
    EXPECT_TRUE(console.anyErrorContains("Error: failed to mesh geometries.")) << console.transcript();
  }
}

TEST_F(MeshGroupTest, AQuadraticRunMarksTheGroupQuadraticAndExportsRead) {
  Fem::FemPart* part = addBox(project, 3, 2, 2, "Box");
  group->Quadratic.set_value(true);
  group->MaximumSize.set_value(1.0);
  femtest::ConsoleCapture console;
  group->run_global_mesh();
  ASSERT_TRUE(console.errors.empty()) << console.transcript();
  EXPECT_TRUE(group->getIsQuadratic());
  EXPECT_GT(group->Elements.get_value(), 0);

  // The export takes its format from the path when asked for "ALL".
  const std::string out = scratch("export") + "/whole.vtu";
  group->exportMesh(QString::fromStdString(out), "ALL");
  ASSERT_TRUE(QFileInfo(QString::fromStdString(out)).isFile());
  const femtest::ToolResult read = femtest::runTool(
      QStringLiteral(KORVAN_PYTHON3),
      {"-c", "import meshio,sys; m=meshio.read(sys.argv[1]); print(sum(len(c.data) for c in m.cells if c.type=='tetra10'))",
       QString::fromStdString(out)});
  ASSERT_EQ(read.exitCode, 0) << read.err;
  EXPECT_EQ(std::stol(read.out), group->Elements.get_value());

  // A linear run afterwards is no longer quadratic.
  group->Quadratic.set_value(false);
  group->run_global_mesh();
  EXPECT_FALSE(group->getIsQuadratic());
  EXPECT_TRUE(group->isPartMeshed(part->getObjectId()));

  // A copy takes the values and the quadratic flag, not the mesh.
  Fem::FemMeshGroup copy;
  group->Quadratic.set_value_no_event(true);
  copy.deepCopy(*group);
  EXPECT_TRUE(copy.Quadratic.get_value());
  EXPECT_EQ(copy.getIsQuadratic(), group->getIsQuadratic());
  EXPECT_FALSE(copy.getIsMeshed());
  EXPECT_EQ(copy.getKMeshByPartId(part->getObjectId()), nullptr);
  EXPECT_EQ(Fem::FemMeshGroupHelper::createMaterialItem(4, "Young's Modulus", nullptr), nullptr);
}

TEST_F(MeshGroupTest, TheMesherGetsItsArgumentsFolderAndACleanEnvironment) {
  Fem::FemPart* part = addBox(project, 2, 2, 2, "Box");
  // What the run service is asked for, per mesher.
  std::vector<Fem::ProgramRun> runs;
  Fem::setProgramRunner([&runs](const Fem::ProgramRun& run) {
    runs.push_back(run);
    Fem::ProgramRunResult result;
    result.started = true;
    result.exited = true;
    result.exitCode = 1;
    return result;
  });
  preferences().set(Viraz::KV_SETTING::KV_MESH_GMSH_FILE, KORVAN_GMSH_PROGRAM);
  preferences().set(Viraz::KV_SETTING::KV_SOLVER_USE_MAX_THREADS, false);
  preferences().set(Viraz::KV_SETTING::KV_SOLVER_NUM_THREADS, 3);
  for (long mesher : {1L, 2L, 3L}) {
    group->Mesher.set_value(mesher);
    group->run_global_mesh();
  }
  Fem::setProgramRunner(nullptr);
  ASSERT_EQ(runs.size(), 3u);
  const std::vector<std::string> kvMesherArguments{"-d", folderPath(), "-i", "minput.json"};
  EXPECT_EQ(runs[0].program, std::string(KORVAN_PROGRAM_DIR) + "/kvMesher");
  EXPECT_EQ(runs[0].arguments, kvMesherArguments);
  EXPECT_EQ(runs[0].dialogType, 18);
  EXPECT_EQ(runs[1].dialogType, 19);
  EXPECT_EQ(runs[1].title, "Run Mesher");
  EXPECT_EQ(runs[1].workDir, folderPath());
  const std::string id = std::to_string(part->getObjectId());
  const std::vector<std::string> gmshArguments{file("Geom" + id + ".brep"), "-3", "-format", "unv", "-o",
                                               file("Mesh" + id + ".unv"), "-nt", "3", "-clmax", "1"};
  EXPECT_EQ(runs[2].program, KORVAN_GMSH_PROGRAM);
  EXPECT_EQ(runs[2].arguments, gmshArguments);
  EXPECT_EQ(runs[2].dialogType, 20);

  // A thread count beyond what the mesher takes is its largest.
  preferences().set(Viraz::KV_SETTING::KV_SOLVER_NUM_THREADS, 100000);
  EXPECT_EQ(group->getHelper()->readPreferences(false).threads, 4096u);

  // The real runner: no loader variables reach the mesher, which starts in the folder.
  const char* before = std::getenv("LD_LIBRARY_PATH");
  const std::string saved = before ? before : "";
  ::setenv("LD_LIBRARY_PATH", "/nonexistent-korvan-libraries", 1);
  group->Mesher.set_value(1L);
  group->getHelper()->setProgramDirectory(standInMesher("env", "pwd > started; env > environment; exit 1"));
  group->run_global_mesh();
  if (before) ::setenv("LD_LIBRARY_PATH", saved.c_str(), 1); else ::unsetenv("LD_LIBRARY_PATH");
  ASSERT_TRUE(exists("environment"));
  EXPECT_EQ(femtest::fileText(file("environment")).find("LD_LIBRARY_PATH"), std::string::npos);
  EXPECT_EQ(QDir(QString::fromStdString(femtest::fileText(file("started"))).trimmed()).canonicalPath(),
            QDir(folder()).canonicalPath());

  // A mesher that does not end in time is stopped, and the run fails.
  group->getHelper()->setProgramDirectory(standInMesher("slow", "sleep 30"));
  group->getHelper()->setRunTimeoutMs(300);
  femtest::ConsoleCapture console;
  group->run_global_mesh();
  EXPECT_TRUE(console.anyErrorContains("did not finish"));
  EXPECT_TRUE(console.anyErrorContains("Error: failed to mesh geometries."));

  // An unset gmsh program is no program: nothing starts.
  group->Mesher.set_value(3L);
  preferences().set(Viraz::KV_SETTING::KV_MESH_GMSH_FILE, "Undefined");
  femtest::ConsoleCapture refused;
  group->run_global_mesh();
  EXPECT_TRUE(refused.anyErrorContains("Error: invalid executable (Undefined)"));
}

// The mesher is another process that reads its numbers in the C form: a host that took the
// user's locale (a decimal comma) hands it the same arguments.
TEST_F(MeshGroupTest, TheGmshProgramGetsTheSizeInTheCFormUnderADecimalCommaLocale) {
  addBox(project, 2, 2, 2, "Box");
  preferences().set(Viraz::KV_SETTING::KV_MESH_GMSH_FILE, KORVAN_GMSH_PROGRAM);
  group->Mesher.set_value(3L);
  group->MaximumSize.set_value_no_event(0.25);
  if (!femtest::gmshGetsTheSameArgumentsUnderADecimalComma([this] { group->run_global_mesh(); }))
    GTEST_SKIP() << "de_DE.UTF-8 is not installed";
}

TEST_F(MeshGroupTest, WithoutPreferencesTheDefaultsHold) {
  // A host without preference manager (the batch host): BREP, UNV, all threads, no gmsh.
  Fem::FemPart* part = addBox(project, 2, 2, 2, "Box");
  Viraz::PreferenceManager* saved = Obj::Application::_pcPrefMgr;
  Obj::Application::_pcPrefMgr = nullptr;
  const Fem::MeshRunPreferences defaults = group->getHelper()->readPreferences(true);
  femtest::ConsoleCapture console;
  group->run_global_mesh();
  Obj::Application::_pcPrefMgr = saved;
  EXPECT_EQ(defaults.shapeType, kvMsh::ShapeFileBrep);
  EXPECT_EQ(defaults.meshFormat, kvMsh::MeshFileUnv);
  EXPECT_FALSE(defaults.binary);
  EXPECT_GE(defaults.threads, 1u);
  EXPECT_EQ(defaults.gmshProgram, "Undefined");
  EXPECT_TRUE(console.errors.empty()) << console.transcript();
  EXPECT_TRUE(exists("Geom" + std::to_string(part->getObjectId()) + ".brep"));
  EXPECT_TRUE(exists("Mesh" + std::to_string(part->getObjectId()) + ".unv"));
  EXPECT_GT(group->Elements.get_value(), 0);
}

TEST_F(MeshGroupTest, AnStlPartIsHandedOverAsAnStlFile) {
  auto* surface = dynamic_cast<Fem::FemSurfaceMesh*>(project->add_object("Fem::FemSurfaceMesh", "Skin"));
  surface->Mesh.set_value(*femtest::unitCube());
  parts->addObject(surface);
  group->MaximumSize.set_value(0.5);
  femtest::ConsoleCapture console;
  group->run_global_mesh();
  ASSERT_TRUE(console.errors.empty()) << console.transcript();
  const std::string id = std::to_string(surface->getObjectId());
  EXPECT_TRUE(exists("Geom" + id + ".stl"));
  const QJsonObject read = check({surface->getObjectId()});
  EXPECT_EQ(regionOf(read, surface->getObjectId())["shapeFile"].toString().toStdString(), "Geom" + id + ".stl");
  const QJsonObject mesh = read["meshes"].toObject()[QString::fromStdString(id)].toObject();
  EXPECT_NEAR(mesh["volume"].toDouble(), 1.0, 1e-9);
  EXPECT_EQ(group->Elements.get_value(), mesh["tetra"].toInt());
  EXPECT_TRUE(group->IsAllMeshed());
}

// An STL part that cannot be handed to the mesher (its triangles are gone, as when its stored
// mesh was missing at reopening; or its file cannot be written, here a folder in its place)
// fails the run with the reason, naming the part: the STL writer's exception no longer leaves
// the mesh command.
TEST_F(MeshGroupTest, AnStlPartThatCannotBeWrittenFailsTheRunNamingIt) {
  for (const bool empty : {true, false}) {
    SCOPED_TRACE(empty ? "no triangles" : "a folder in the file's place");
    auto* surface = dynamic_cast<Fem::FemSurfaceMesh*>(project->add_object("Fem::FemSurfaceMesh", "Hollow"));
    ASSERT_NE(surface, nullptr);
    if (!empty) {
      surface->Mesh.set_value(*femtest::unitCube());
      QDir().mkpath(QString::fromStdString(file("Geom" + std::to_string(surface->getObjectId()) + ".stl")));
    }
    parts->addObject(surface);
    group->MaximumSize.set_value(0.5);
    femtest::ConsoleCapture console;
    EXPECT_NO_THROW(group->run_global_mesh());
    EXPECT_TRUE(console.anyErrorContains(std::string("of part \"") + surface->Label.get_value() + "\" is not written"))
        << console.transcript();
    EXPECT_FALSE(group->isPartMeshed(surface->getObjectId()));
    EXPECT_FALSE(group->getIsMeshed());
    surface->suppress();
  }
}

// The gmsh program reads a STEP part in the project's length unit: a 10 cm cube of a project in
// centimetres stays 10 long and is meshed with the size of 2 cm (the program's own unit for
// STEP files is the millimetre, which made the cube 100 long with elements of 2).
TEST_F(MeshGroupTest, TheGmshProgramReadsStepPartsInTheProjectsUnit) {
  kvUnit::UnitsHub* hub = kvUnit::UnitsHub::_pcSingleton;
  ASSERT_NE(hub, nullptr);
  const QString previous = QString::fromStdString(hub->getSystemUnitsShortLabel());
  hub->setSystemUnits(QStringLiteral("CMGS"));
  ASSERT_STREQ(hub->getOCCTLengthUnit(), "CM");
  struct Restore {
    kvUnit::UnitsHub* hub;
    QString system;
    ~Restore() {
      hub->setSystemUnits(system);
      Geom::AppGeometry::updateOCCTargetUnit();
    }
  } restore{hub, previous};
  setFormats("step", "unv");
  Fem::FemPart* cube = addBox(project, 10, 10, 10, "Cube");
  group->Mesher.set_value(3);
  group->MaximumSize.set_value(2.0);
  preferences().set(Viraz::KV_SETTING::KV_MESH_GMSH_FILE, KORVAN_GMSH_PROGRAM);
  femtest::ConsoleCapture console;
  group->run_global_mesh();
  ASSERT_TRUE(console.errors.empty()) << console.transcript();
  const std::string mesh = file("Mesh" + std::to_string(cube->getObjectId()) + ".unv");
  const femtest::ToolResult read = femtest::runTool(
      QStringLiteral(KORVAN_PYTHON3), {QStringLiteral(KORVAN_TEST_DATA "/unv_extent.py"), QString::fromStdString(mesh)});
  ASSERT_EQ(read.exitCode, 0) << read.err;
  const QByteArray out = QByteArray::fromStdString(read.out).trimmed();
  const QJsonObject measured = QJsonDocument::fromJson(out.mid(out.lastIndexOf('\n') + 1)).object();
  for (const QJsonValue& v : measured["max"].toArray()) EXPECT_NEAR(v.toDouble(), 10.0, 1e-6);
  // A cube of five sizes a side: some hundreds of tetrahedra, not some hundred thousands.
  EXPECT_GT(measured["tetra"].toInt(), 100);
  EXPECT_LT(measured["tetra"].toInt(), 20000);
}

// A mesher that ends well but leaves one part's mesh file without a node (it gave up on that
// part): the part is not meshed and the console names it; the group is not meshed, so no study
// solves on a model that lacks the part. The other part takes its new mesh.
TEST_F(MeshGroupTest, APartTheMesherLeftWithoutANodeIsNotMeshed) {
  Fem::FemPart* a = addBox(project, 4, 4, 4, "A");
  Fem::FemPart* b = addBox(project, 3, 3, 3, "B");
  group->MaximumSize.set_value(2.0);
  {
    femtest::ConsoleCapture console;
    group->run_global_mesh();
    ASSERT_TRUE(console.errors.empty()) << console.transcript();
    ASSERT_TRUE(group->getIsMeshed());
  }
  const std::string mesher = (group->getHelper()->programDirectory() + "/kvMesher").toStdString();
  const std::string emptied = "Mesh" + std::to_string(b->getObjectId()) + ".vtu";
  ASSERT_TRUE(exists(emptied));
  // A grid without a point or a cell.
  const std::string grid =
      R"(<?xml version="1.0"?><VTKFile type="UnstructuredGrid" version="0.1" byte_order="LittleEndian">)"
      R"(<UnstructuredGrid><Piece NumberOfPoints="0" NumberOfCells="0"><Points>)"
      R"(<DataArray type="Float64" NumberOfComponents="3" format="ascii"></DataArray></Points><Cells>)"
      R"(<DataArray type="Int64" Name="connectivity" format="ascii"></DataArray>)"
      R"(<DataArray type="Int64" Name="offsets" format="ascii"></DataArray>)"
      R"(<DataArray type="UInt8" Name="types" format="ascii"></DataArray></Cells></Piece></UnstructuredGrid></VTKFile>)";
  group->getHelper()->setProgramDirectory(
      standInMesher("gives-up", "\"" + mesher + "\" \"$@\" || exit $?; printf '%s' '" + grid + "' > \"$2/" + emptied + "\""));
  {
    femtest::ConsoleCapture console;
    group->run_global_mesh();
    std::string said = console.transcript();
    for (const std::string& w : console.warnings) said += w;
    const std::string name = "\"B\" (ID=" + std::to_string(b->getObjectId()) + ")";
    EXPECT_NE(said.find(name), std::string::npos) << said;
    EXPECT_FALSE(group->isPartMeshed(b->getObjectId())) << said;
    EXPECT_EQ(group->getKMeshByPartId(b->getObjectId()), nullptr);
    EXPECT_FALSE(group->getIsMeshed());
    EXPECT_NE(group->getObjectState(), Interface::Valid);
    EXPECT_NE(group->getObjectState(), Interface::UpToDate);
    // Nothing said the run went well.
    EXPECT_EQ(std::find(console.logs.begin(), console.logs.end(), "Load mesh successfully.\n"), console.logs.end());
    // The part that was meshed has its new mesh.
    EXPECT_TRUE(group->isPartMeshed(a->getObjectId()));
    EXPECT_NE(group->getKMeshByPartId(a->getObjectId()), nullptr);
  }
}

// A flat solid part of a two-dimensional project, the plane continuum, is meshed by the standard
// mesher as its face: its triangles are its elements, as meshio reads them from the part's file.
// The import asked it for volume elements and refused it ("has no volume element"), where the
// group's own count takes a solid's faces in two dimensions; a shell beside it was meshed.
TEST_F(MeshGroupTest, AFlatSolidOfATwoDimensionalProjectIsMeshedAsItsFace) {
  project->Dimension.set_value(1L);  // Cartesian 2D
  group->Mesher.set_value(1L);       // the standard mesher
  group->MaximumSize.set_value(0.25);
  auto* plane = dynamic_cast<Fem::FemPart*>(project->add_object("Fem::FemPart", "Plane"));
  plane->Shape.set_value(BRepBuilderAPI_MakeFace(gp_Pln(), 0.0, 2.0, 0.0, 1.0).Shape());
  plane->StructureType.set_value(0L);  // solid
  parts->addObject(plane);
  femtest::ConsoleCapture console;
  group->run_global_mesh();
  ASSERT_TRUE(console.errors.empty()) << console.transcript();
  EXPECT_TRUE(console.warnings.empty()) << console.warnings.front();
  EXPECT_TRUE(group->isPartMeshed(plane->getObjectId()));
  EXPECT_TRUE(group->getIsMeshed());
  const QJsonObject read = femtest::runPythonJson(
      "read_mesh.py", {QString::fromStdString(file("Mesh" + std::to_string(plane->getObjectId()) + ".vtu"))});
  ASSERT_GT(read["triangles"].toInt(), 0);
  EXPECT_EQ(group->Elements.get_value(), read["triangles"].toInt());
  EXPECT_EQ(group->Nodes.get_value(), read["points"].toInt());
}

// The size of the group reaches an STL part under either mesher: a unit cube of triangles meshes
// with more tetrahedra at each smaller size, their edges near the size as meshio reads the part's
// file. The standard mesher gave the points of the surface sizes of its own, about a fifth of
// the cube, and came out with 1105 tetrahedra of a median edge of 0.19 at 0.5, 0.3 and 0.2 alike.
TEST_F(MeshGroupTest, AnStlPartIsMeshedAtTheGroupsSize) {
  auto* surface = dynamic_cast<Fem::FemSurfaceMesh*>(project->add_object("Fem::FemSurfaceMesh", "Skin"));
  ASSERT_NE(surface, nullptr);
  surface->Mesh.set_value(*femtest::unitCube());
  parts->addObject(surface);
  const std::string mesh = file("Mesh" + std::to_string(surface->getObjectId()) + ".vtu");
  for (long mesher : {1L, 0L}) {
    long previous = 0;
    for (double size : {0.5, 0.3, 0.2}) {
      SCOPED_TRACE("mesher " + std::to_string(mesher) + ", size " + std::to_string(size));
      group->Mesher.set_value(mesher);
      group->MaximumSize.set_value(size);
      femtest::ConsoleCapture console;
      group->run_global_mesh();
      ASSERT_TRUE(console.errors.empty()) << console.transcript();
      const QJsonObject read = femtest::runPythonJson("edge_lengths.py", {QString::fromStdString(mesh)});
      EXPECT_EQ(read["tetra"].toInt(), group->Elements.get_value());
      EXPECT_GT(read["tetra"].toInt(), previous);
      EXPECT_GT(read["median"].toDouble(), 0.5 * size);
      EXPECT_LT(read["median"].toDouble(), 1.25 * size);
      previous = read["tetra"].toInt();
    }
  }
}
// A surface-mesh part of under a micrometre, a 0.8 micrometre box whose faces are grids of
// 0.2 micrometre squares, meshes whole under either mesher: the file the group hands over holds
// the part's own points, and the mesher read it with the mesh readers' tolerance, which joined
// every corner into one, so that the run failed with the part's file "not an STL file".
TEST_F(MeshGroupTest, AnStlPartSmallerThanAMicrometreIsMeshedWhole) {
  const int n = 4;
  const double edge = 0.8e-6;
  std::vector<Viraz::Vector3<double>> points;
  for (int i = 0; i <= n; ++i)
    for (int j = 0; j <= n; ++j)
      for (int k = 0; k <= n; ++k) points.emplace_back(i * edge / n, j * edge / n, k * edge / n);
  const auto index = [&](int i, int j, int k) { return static_cast<unsigned int>((i * (n + 1) + j) * (n + 1) + k); };
  std::vector<Data::AdvancedTopoData::Facet> facets;
  // The face of axis a at 0 or n, spanned by the other two axes u and v (u x v along a), facing out.
  for (int a = 0; a < 3; ++a)
    for (int side = 0; side <= n; side += n)
      for (int s = 0; s < n; ++s)
        for (int t = 0; t < n; ++t) {
          const int u = (a + 1) % 3, v = (a + 2) % 3;
          const auto at = [&](int ds, int dt) {
            int c[3];
            c[a] = side;
            c[u] = s + ds;
            c[v] = t + dt;
            return index(c[0], c[1], c[2]);
          };
          if (side == n) {
            facets.push_back({at(0, 0), at(1, 0), at(1, 1)});
            facets.push_back({at(0, 0), at(1, 1), at(0, 1)});
          } else {
            facets.push_back({at(0, 0), at(1, 1), at(1, 0)});
            facets.push_back({at(0, 0), at(0, 1), at(1, 1)});
          }
        }
  Mesh::MeshObject box;
  box.setFacets(facets, points);
  auto* surface = dynamic_cast<Fem::FemSurfaceMesh*>(project->add_object("Fem::FemSurfaceMesh", "Speck"));
  ASSERT_NE(surface, nullptr);
  surface->Mesh.set_value(box);
  parts->addObject(surface);
  group->MaximumSize.set_value(edge / 4);
  for (long mesher : {1L, 0L}) {
    SCOPED_TRACE("mesher " + std::to_string(mesher));
    group->Mesher.set_value(mesher);
    femtest::ConsoleCapture console;
    group->run_global_mesh();
    EXPECT_TRUE(console.errors.empty()) << console.transcript();
    EXPECT_TRUE(group->isPartMeshed(surface->getObjectId()));
    const QJsonObject mesh = check({surface->getObjectId()})["meshes"].toObject()[QString::number(surface->getObjectId())].toObject();
    EXPECT_GT(mesh["tetra"].toInt(), 0);
    EXPECT_EQ(group->Elements.get_value(), mesh["tetra"].toInt());
    EXPECT_NEAR(mesh["volume"].toDouble(), edge * edge * edge, 1e-6 * edge * edge * edge);
    EXPECT_GT(mesh["smallest"].toDouble(), 0.0);
  }
}

// The gmsh program takes a triangle-surface (STL) file as its mesh: it kept the twelve triangles
// of a unit cube as the mesh of a shell at every size, the run a success, and made no volume of
// a solid one ("has no volume element"). Such a part stops the run before the program, naming
// the part and the meshers that mesh it; the standard mesher meshes the shell at the size.
TEST_F(MeshGroupTest, TheGmshProgramRefusesAnStlPartNamingIt) {
  auto* surface = dynamic_cast<Fem::FemSurfaceMesh*>(project->add_object("Fem::FemSurfaceMesh", "Skin"));
  ASSERT_NE(surface, nullptr);
  surface->Mesh.set_value(*femtest::unitCube());
  parts->addObject(surface);
  group->MaximumSize.set_value(0.2);
  preferences().set(Viraz::KV_SETTING::KV_MESH_GMSH_FILE, KORVAN_GMSH_PROGRAM);
  const std::string mesh = "Mesh" + std::to_string(surface->getObjectId()) + ".unv";
  for (long structure : {0L, 1L}) {  // solid, shell
    SCOPED_TRACE(structure);
    surface->StructureType.set_value(structure);
    group->Mesher.set_value(3);
    femtest::ConsoleCapture console;
    group->run_global_mesh();
    EXPECT_TRUE(console.anyErrorContains("the gmsh program cannot mesh the triangle-surface part \"Skin\""))
        << console.transcript();
    EXPECT_FALSE(exists(mesh));
    EXPECT_FALSE(group->isPartMeshed(surface->getObjectId()));
    EXPECT_FALSE(group->getIsMeshed());
  }
  group->Mesher.set_value(1L);
  femtest::ConsoleCapture console;
  group->run_global_mesh();
  ASSERT_TRUE(console.errors.empty()) << console.transcript();
  EXPECT_GT(group->Elements.get_value(), 12 * 4);
}

// A failed run names the mesher's own reason, the last error line of its output, on the
// console's errors: the standard mesher and netgen refusing a size too small for the part, the
// gmsh program's "Error   :" lines, a stand-in's last of two. It stood among the log lines only,
// and the errors said no more than the exit code. Output with no error line adds nothing.
TEST_F(MeshGroupTest, AFailedRunNamesTheMeshersOwnReason) {
  Fem::FemPart* cube = addBox(project, 10, 10, 10, "Cube");
  group->MaximumSize.set_value(4.0);
  auto* sizing = dynamic_cast<Fem::FemMeshSizing*>(project->add_object("Fem::FemMeshSizing", "Sizing"));
  ASSERT_NE(sizing, nullptr);
  group->addObject(sizing);
  sizing->Geometry.set_value(cube, "Face1");
  sizing->MaximumSize.set_value(1e-6);
  const std::string tooSmall = "Error: The mesher said: Meshing failed: Invalid mesh input data. (code 9): an element "
                               "size of part " + std::to_string(cube->getObjectId()) +
                               " (1e-06) is below a millionth of its bounding box diagonal";
  for (long mesher : {1L, 2L}) {
    SCOPED_TRACE(mesher == 1 ? "standard" : "netgen");
    group->Mesher.set_value(mesher);
    femtest::ConsoleCapture console;
    group->run_global_mesh();
    EXPECT_TRUE(console.anyErrorContains("Error: The mesher ended with exit code 2.")) << console.transcript();
    EXPECT_TRUE(console.anyErrorContains(tooSmall)) << console.transcript();
    EXPECT_FALSE(group->IsAllMeshed());
  }
  project->removeObject(sizing->getObjectId());

  struct Case {
    const char* name;
    long mesher;
    const char* output;
    const char* said;  // empty: no such error
  };
  const Case cases[] = {
      {"two error lines", 1, "Reading...\nError: first\n  Error: the disk is full  \r\nDone\n", "the disk is full"},
      {"gmsh's form", 3, "Info    : Meshing 3D...\nError   : Unknown OpenCASCADE entity of dimension 2\n",
       "Unknown OpenCASCADE entity of dimension 2"},
      {"no error line", 1, "Reading...\nErrors none\nwarning: slow\n", ""},
  };
  preferences().set(Viraz::KV_SETTING::KV_MESH_GMSH_FILE, KORVAN_GMSH_PROGRAM);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    group->Mesher.set_value(c.mesher);
    Fem::setProgramRunner([&c](const Fem::ProgramRun&) {
      Fem::ProgramRunResult r;
      r.started = r.exited = true;
      r.exitCode = 2;
      r.outputTail = c.output;
      return r;
    });
    femtest::ConsoleCapture console;
    group->run_global_mesh();
    Fem::setProgramRunner(nullptr);
    EXPECT_TRUE(console.anyErrorContains("Error: failed to mesh geometries.")) << console.transcript();
    const auto said = std::count_if(console.errors.begin(), console.errors.end(), [](const std::string& e) {
      return e.find("The mesher said") != std::string::npos;
    });
    if (*c.said) {
      EXPECT_EQ(said, 1) << console.transcript();
      EXPECT_TRUE(console.anyErrorContains(std::string("Error: The mesher said: ") + c.said + "\n"))
          << console.transcript();
    } else {
      EXPECT_EQ(said, 0) << console.transcript();
    }
  }
}
