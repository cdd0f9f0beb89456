// Bodies meshed end to end by the mesher program: the part files read back by gmsh and
// meshio (volume, orientation, quality) and by our mesh file reader, the shape-to-mesh file
// by h5dump; runs that fail leave none of their files.

#include <gtest/gtest.h>
#include <json/json.h>

#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRep_Builder.hxx>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <sys/resource.h>

#include <cerrno>
#include <csignal>
#include <TopAbs_ShapeEnum.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS_Compound.hxx>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <random>
#include <sstream>
#include <thread>
#include <set>
#include <string>
#include <vector>

#include "KMESHDataMesh.h"
#include "KMESHMesh.h"
#include "KorvanMesh.h"
#include "KvMeshFileReader.h"
#include "MeshEnums.h"
#include "MesherFactory.h"
#include "Shape2MeshAssembly.h"
#include "MutationSupport.h"
#include "kvMesherTestSupport.h"

using namespace kvmesher_test;
namespace fs = std::filesystem;

namespace {

// The volume a mesh of the block may have: the hole is approximated by chords, so the mesh is
// at most a few percent larger; it is never smaller than the body.
constexpr double kChordTolerance = 0.02;

bool hasBackEnd(kvMsh::MesherType type) {
  return kvMsh::MesherFactory::Get().CreateMesher(type) != nullptr;
}

Json::Value parseJson(const std::string& text) {
  Json::Value root;
  EXPECT_TRUE(Json::Reader().parse(text, root)) << text;
  return root;
}

// What mesh_check.py measures of each file.
Json::Value checkMeshes(const std::vector<std::string>& files) {
  const RunResult run = runScript("mesh_check.py", files);
  EXPECT_EQ(run.exitCode, 0) << run.err;
  return parseJson(run.out);
}

// The count of "N quadratic elements straightened" in a run's output, 0 when it says none.
int straightenedIn(const std::string& text) {
  const std::size_t at = text.find(" quadratic elements straightened");
  if (at == std::string::npos) return 0;
  const std::size_t start = text.rfind(' ', at - 1) + 1;
  return std::stoi(text.substr(start, at - start));
}

std::string suffixOf(kvMsh::MeshFileFormat format) {
  return format == kvMsh::MeshFileUnv ? "unv" : "vtu";
}

std::string shapeSuffix(kvMsh::ShapeFileType shape) {
  return shape == kvMsh::ShapeFileStep ? "step" : "brep";
}

// A 10 mm cube as an ASCII STL surface, its facets facing out.
std::string cubeStl() {
  return
      "solid cube\n"
      " facet normal 0 0 0\n  outer loop\n   vertex 0 0 0\n   vertex 0 10 0\n   vertex 10 10 0\n  endloop\n endfacet\n"
      " facet normal 0 0 0\n  outer loop\n   vertex 0 0 0\n   vertex 10 10 0\n   vertex 10 0 0\n  endloop\n endfacet\n"
      " facet normal 0 0 0\n  outer loop\n   vertex 0 0 10\n   vertex 10 0 10\n   vertex 10 10 10\n  endloop\n endfacet\n"
      " facet normal 0 0 0\n  outer loop\n   vertex 0 0 10\n   vertex 10 10 10\n   vertex 0 10 10\n  endloop\n endfacet\n"
      " facet normal 0 0 0\n  outer loop\n   vertex 0 0 0\n   vertex 10 0 0\n   vertex 10 0 10\n  endloop\n endfacet\n"
      " facet normal 0 0 0\n  outer loop\n   vertex 0 0 0\n   vertex 10 0 10\n   vertex 0 0 10\n  endloop\n endfacet\n"
      " facet normal 0 0 0\n  outer loop\n   vertex 10 0 0\n   vertex 10 10 0\n   vertex 10 10 10\n  endloop\n endfacet\n"
      " facet normal 0 0 0\n  outer loop\n   vertex 10 0 0\n   vertex 10 10 10\n   vertex 10 0 10\n  endloop\n endfacet\n"
      " facet normal 0 0 0\n  outer loop\n   vertex 10 10 0\n   vertex 0 10 0\n   vertex 0 10 10\n  endloop\n endfacet\n"
      " facet normal 0 0 0\n  outer loop\n   vertex 10 10 0\n   vertex 0 10 10\n   vertex 10 10 10\n  endloop\n endfacet\n"
      " facet normal 0 0 0\n  outer loop\n   vertex 0 10 0\n   vertex 0 0 0\n   vertex 0 0 10\n  endloop\n endfacet\n"
      " facet normal 0 0 0\n  outer loop\n   vertex 0 10 0\n   vertex 0 0 10\n   vertex 0 10 10\n  endloop\n endfacet\n"
      "endsolid cube\n";
}

}  // namespace

TEST(kvMesherMeshing, BlockWithHoleThroughEveryMesherAndFormat) {
  const TopoDS_Shape body = blockWithHole();
  const double cadVolume = volumeOf(body);
  struct Case {
    kvMsh::MesherType mesher;
    kvMsh::ShapeFileType shape;
    kvMsh::MeshFileFormat format;
  };
  std::vector<Case> cases;
  for (kvMsh::MesherType mesher : {kvMsh::MesherStandard, kvMsh::MesherNetgen})
    for (kvMsh::ShapeFileType shape : {kvMsh::ShapeFileStep, kvMsh::ShapeFileBrep})
      for (kvMsh::MeshFileFormat format : {kvMsh::MeshFileUnv, kvMsh::MeshFileVtu})
        cases.push_back({mesher, shape, format});
  int ran = 0;
  for (const Case& c : cases) {
    if (!hasBackEnd(c.mesher)) continue;
    ++ran;
    const std::string name = "mesher" + std::to_string(int(c.mesher)) + "-" + shapeSuffix(c.shape) +
                             "-" + suffixOf(c.format);
    SCOPED_TRACE(name);
    const std::string folder = freshFolder(name);
    Script script;
    script.mesher = c.mesher;
    script.shape = c.shape;
    script.format = c.format;
    script.partIds = {3, 8};
    writeScript(folder, script);
    for (unsigned int id : script.partIds) {
      const std::string geometry =
          folder + "/Geom" + std::to_string(id) + "." + shapeSuffix(c.shape);
      c.shape == kvMsh::ShapeFileStep ? writeStep(body, geometry) : writeBrep(body, geometry);
    }
    const RunResult run = runMesher({"-d", folder, "-i", "minput.json"}, 300);
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_TRUE(run.out.ends_with("Meshing completed.\n")) << run.out;

    // One file per part, the shape-to-mesh file, and nothing of the staging left.
    std::vector<std::string> files;
    for (unsigned int id : script.partIds) {
      files.push_back(folder + "/Mesh" + std::to_string(id) + "." + suffixOf(c.format));
      EXPECT_TRUE(fs::exists(files.back())) << files.back();
    }
    for (const std::string& entry : entriesOf(folder))
      EXPECT_FALSE(entry.starts_with(".kvMesher")) << entry;

    const Json::Value measured = checkMeshes(files);
    ASSERT_EQ(measured.size(), files.size());
    for (const Json::Value& m : measured) {
      EXPECT_GT(m["tets"].asInt(), 100);
      EXPECT_EQ(m["inverted"].asInt(), 0);
      EXPECT_GT(m["minQuality"].asDouble(), 0.05);
      EXPECT_GE(m["volume"].asDouble(), cadVolume * (1 - 1e-9));
      EXPECT_LE(m["volume"].asDouble(), cadVolume * (1 + kChordTolerance));
    }

    // h5dump reads the shape-to-mesh file; our reader finds both parts with their meshes.
    const RunResult dump = runProgram(KORVAN_H5DUMP, {"-H", folder + "/s2m.h5"}, 60);
    EXPECT_EQ(dump.exitCode, 0) << dump.err;
    kvMsh::Shape2MeshAssembly assembly;
    ASSERT_TRUE(assembly.Read((folder + "/s2m.h5").c_str()));
    EXPECT_EQ(assembly.getMeshFileNames(), (std::vector<std::string>{"Mesh3", "Mesh8"}));
    kvMsh::KvMeshFileReader reader;
    ASSERT_EQ(reader.ReadMeshFiles(QString::fromStdString(folder), "s2m.h5"), 1);
    EXPECT_EQ(reader.getMeshGroupId(), script.meshId);
    ASSERT_EQ(reader.getPartMeshes().size(), 2u);
    std::size_t i = 0;
    for (const auto& [id, part] : reader.getPartMeshes()) {
      ASSERT_TRUE(part && part->kmesh && part->kmesh->get_data_mesh()) << id;
      EXPECT_EQ(part->kmesh->get_data_mesh()->get_volumes_count(),
                measured[int(i++)]["tets"].asInt());
    }
  }
  if (ran == 0) GTEST_SKIP() << "MeshHub has no mesher back end yet";
}

// Ids far from 1 and names beyond ASCII: the mesh group 4294967295 with parts 0 and 4294967295,
// named with blanks, commas, quotes and accents, in a folder whose name has them too. Our mesh
// file reader finds the group, both parts with their names and the meshes that meshio measures,
// through the HDF5 and the JSON form of the shape-to-mesh file.
TEST(kvMesherMeshing, IdsFarFromOneAndNamesBeyondAsciiReadBack) {
  if (!hasBackEnd(kvMsh::MesherStandard)) GTEST_SKIP() << "no standard mesher in MeshHub yet";
  const TopoDS_Shape body = blockWithHole();
  const std::map<unsigned int, std::string> names{{0u, "K\u00f6rper 0, \"a\""},
                                                  {4294967295u, "Teil \u00e9 \u00fc, max"}};
  for (const char* s2m : {"s2m.h5", "s2m.json"}) {
    SCOPED_TRACE(s2m);
    const std::string folder = freshFolder(std::string("far ids, \u00e9 \u00fc ") + s2m);
    Script script;
    script.shape = kvMsh::ShapeFileBrep;
    script.meshId = 4294967295u;
    script.partIds = {0u, 4294967295u};
    script.s2mFile = s2m;
    writeScript(folder, script);
    Json::Value root = parseJson(readText(folder + "/minput.json"));
    for (Json::Value& region : root["regions"]) region["name"] = names.at(region["id"].asUInt());
    writeText(folder + "/minput.json", Json::StyledWriter().write(root));
    std::vector<std::string> files;
    for (unsigned int id : script.partIds) {
      writeBrep(body, folder + "/Geom" + std::to_string(id) + ".brep");
      files.push_back(folder + "/Mesh" + std::to_string(id) + ".vtu");
    }
    const RunResult run = runMesher({"-d", folder}, 300);
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    const Json::Value measured = checkMeshes(files);
    ASSERT_EQ(measured.size(), 2u);

    kvMsh::KvMeshFileReader reader;
    ASSERT_EQ(reader.ReadMeshFiles(QString::fromStdString(folder), s2m), 1);
    EXPECT_EQ(reader.getMeshGroupId(), 4294967295u);
    ASSERT_EQ(reader.getPartMeshes().size(), 2u);
    int i = 0;
    for (const auto& [id, part] : reader.getPartMeshes()) {
      SCOPED_TRACE(id);
      ASSERT_TRUE(names.count(id));
      ASSERT_TRUE(part && part->kmesh && part->kmesh->get_data_mesh());
      EXPECT_EQ(part->partName, names.at(id));
      EXPECT_EQ(part->kmesh->get_data_mesh()->get_volumes_count(), measured[i++]["tets"].asInt());
    }
  }
}

// STEP lengths are read in the script's unit: a body written in millimetres is meshed in
// metres or inches when the script says so, in millimetres when it names no unit.
TEST(kvMesherMeshing, StepLengthsAreReadInTheScriptsUnit) {
  if (!hasBackEnd(kvMsh::MesherStandard)) GTEST_SKIP() << "no standard mesher in MeshHub yet";
  const TopoDS_Shape body = blockWithHole();
  const double cadVolume = volumeOf(body);
  struct Case {
    const char* unit;
    double scale;  // of lengths
  };
  for (const Case& c : {Case{"", 1.0}, Case{"M", 0.001}, Case{"in", 1 / 25.4}}) {
    SCOPED_TRACE(c.unit);
    const std::string folder = freshFolder("unit");
    Script script;
    script.lengthUnit = c.unit;
    script.maxSize = 4.0 * c.scale;
    writeScript(folder, script);
    writeStep(body, folder + "/Geom1.step");
    const RunResult run = runMesher({"-d", folder}, 300);
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    const Json::Value measured = checkMeshes({folder + "/Mesh1.vtu"});
    const double expected = cadVolume * c.scale * c.scale * c.scale;
    EXPECT_GE(measured[0]["volume"].asDouble(), expected * (1 - 1e-6));
    EXPECT_LE(measured[0]["volume"].asDouble(), expected * (1 + kChordTolerance));
  }
}

// Runs that fail: the mesher refuses a geometry, a part file cannot be written in the asked
// format, or the shape-to-mesh file cannot be written. Each ends with its code, and the folder
// holds afterwards what it held before (the mesher's log files aside), even where an earlier
// part was meshed.
TEST(kvMesherMeshing, FailedRunsLeaveNoFilesOfTheirOwn) {
  if (!hasBackEnd(kvMsh::MesherStandard)) GTEST_SKIP() << "no standard mesher in MeshHub yet";
  const std::string kSecondUnread =
      "Error: Meshing failed: Failed to read shape files. (code 7): part 2 (the geometry file "
      "\"Geom2.step\").\n";
  const TopoDS_Shape body = blockWithHole();
  struct Case {
    const char* name;
    std::function<void(const std::string& folder, Script&)> prepare;
    int exitCode;
    std::string errorStart;
  };
  const std::vector<Case> cases{
      {"second geometry missing", [](const std::string&, Script&) {}, 2, "Error: Meshing failed: "},
      // The part that failed and its geometry file are named: the meshers' own lines may name
      // neither (netgen says nothing else).
      {"second geometry empty",
       [](const std::string& f, Script&) { writeText(f + "/Geom2.step", ""); }, 2,
       kSecondUnread},
      {"second geometry not STEP",
       [](const std::string& f, Script&) {
         writeText(f + "/Geom2.step", "ISO-10303-21;\nHEADER;\nthis is no step file\n");
       },
       2, kSecondUnread},
      {"netgen, second geometry not STEP",
       [](const std::string& f, Script& s) {
         writeText(f + "/Geom2.step", "ISO-10303-21;\nHEADER;\nthis is no step file\n");
         s.mesher = kvMsh::MesherNetgen;
       },
       2, kSecondUnread},
      {"second geometry only a face",
       [&](const std::string& f, Script&) {
         writeBrep(TopExp_Explorer(body, TopAbs_FACE).Current(), f + "/Geom2.brep");
       },
       // The mesher itself fails the region now (its own line names the missing volumes).
       2, "Error: Meshing failed: "},
      {"part files in a deck format",
       [&](const std::string& f, Script& s) {
         writeStep(body, f + "/Geom2.step");
         s.format = kvMsh::MeshFileNastran;
       },
       3, "Error: The mesh files are not written: "},
      {"shape-to-mesh file as XML",
       [&](const std::string& f, Script& s) {
         writeStep(body, f + "/Geom2.step");
         s.s2mFile = "s2m.xml";
       },
       4, "Error: The shape-to-mesh file s2m.xml is not written"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (std::string(c.name).starts_with("netgen") && !hasBackEnd(kvMsh::MesherNetgen)) continue;
    const std::string folder = freshFolder("failed");
    // Files of an earlier run stay as they were.
    writeText(folder + "/Mesh1.vtu", "earlier run");
    writeText(folder + "/s2m.h5", "earlier run");
    Script script;
    script.partIds = {1, 2};
    writeStep(body, folder + "/Geom1.step");
    c.prepare(folder, script);
    // A geometry written as BREP makes the script a BREP one (the body too).
    if (fs::exists(folder + "/Geom2.brep")) {
      script.shape = kvMsh::ShapeFileBrep;
      writeBrep(body, folder + "/Geom1.brep");
      fs::remove(folder + "/Geom1.step");
    }
    writeScript(folder, script);
    const std::set<std::string> before = entriesOf(folder);
    const RunResult run = runMesher({"-d", folder}, 300);
    EXPECT_EQ(run.exitCode, c.exitCode) << run.out << run.err;
    // The last line of standard error is the program's own.
    const std::string last = run.err.substr(run.err.rfind('\n', run.err.size() - 2) + 1);
    EXPECT_TRUE(last.starts_with(c.errorStart)) << run.err;
    EXPECT_FALSE(run.out.ends_with("Meshing completed.\n"));
    std::set<std::string> after = entriesOf(folder);
    std::erase_if(after, [](const std::string& e) { return e.ends_with(".log"); });
    EXPECT_EQ(after, before);
    EXPECT_EQ(readText(folder + "/Mesh1.vtu"), "earlier run");
    EXPECT_EQ(readText(folder + "/s2m.h5"), "earlier run");
  }
}

// A part file that cannot be written whole (the files the process may write are held to 16 KiB,
// as a full disk would hold them): the run ends with exit 3, and standard error says why, naming
// the file where it was to be, beside the run's last line, where only "Failed to write mesh
// files." was said (the writers' own reasons went to a message console that nothing read).
TEST(kvMesherMeshing, AFileThatCannotBeWrittenIsNamedWithTheWritersReason) {
  if (!hasBackEnd(kvMsh::MesherStandard)) GTEST_SKIP() << "no standard mesher in MeshHub yet";
  for (kvMsh::MeshFileFormat format : {kvMsh::MeshFileVtu, kvMsh::MeshFileUnv}) {
    const std::string file = "Mesh1." + suffixOf(format);
    SCOPED_TRACE(file);
    const std::string folder = freshFolder("written in part, " + file);
    writeBrep(blockWithHole(), folder + "/Geom1.brep");
    writeText(folder + "/" + file, "earlier run");
    Script script;
    script.shape = kvMsh::ShapeFileBrep;
    script.format = format;
    writeScript(folder, script);
    std::set<std::string> before = entriesOf(folder);

    QProcess process;
    process.setProgram(KVMESHER_PROGRAM);
    process.setArguments({"-d", QString::fromStdString(folder)});
    process.setStandardInputFile(QProcess::nullDevice());
    process.setChildProcessModifier([] {
      const rlimit limit{16 * 1024, 16 * 1024};
      ::setrlimit(RLIMIT_FSIZE, &limit);
      std::signal(SIGXFSZ, SIG_IGN);  // a write beyond the limit fails instead of ending the run
    });
    process.start();
    ASSERT_TRUE(process.waitForStarted(10000));
    ASSERT_TRUE(process.waitForFinished(300000));
    const std::string err = process.readAllStandardError().toStdString();
    ASSERT_EQ(process.exitStatus(), QProcess::NormalExit) << err;
    EXPECT_EQ(process.exitCode(), 3) << err;
    std::vector<std::string> errors;
    std::istringstream lines(err);
    for (std::string line; std::getline(lines, line);)
      if (line.starts_with("Error: ")) errors.push_back(line);
    ASSERT_FALSE(errors.empty()) << err;
    EXPECT_TRUE(errors.back().starts_with("Error: The mesh files are not written: ")) << err;
    bool named = false;
    for (std::size_t i = 0; i + 1 < errors.size(); ++i)
      named = named || errors[i].find(folder + "/" + file) != std::string::npos;
    EXPECT_TRUE(named) << err;
    for (const std::string& line : errors) EXPECT_EQ(line.find(".kvMesher-"), std::string::npos) << line;
    std::set<std::string> after = entriesOf(folder);
    std::erase_if(after, [](const std::string& e) { return e.ends_with(".log"); });
    EXPECT_EQ(after, before);
    EXPECT_EQ(readText(folder + "/" + file), "earlier run");
  }
}

// A run on a full disk (the files the process may write held to no byte, a few bytes, half and
// all but one byte of the largest file of a whole run): the run fails with a code other than 0
// and says so as its last line, never "Meshing completed.", and the earlier run's files stay as
// they were, with nothing new beside them but the logs.
TEST(kvMesherMeshing, ARunOnAFullDiskFailsAndKeepsTheEarlierFiles) {
  if (!hasBackEnd(kvMsh::MesherStandard)) GTEST_SKIP() << "no standard mesher in MeshHub yet";
  const std::string folder = freshFolder("full disk");
  writeBrep(blockWithHole(), folder + "/Geom1.brep");
  Script script;
  script.shape = kvMsh::ShapeFileBrep;
  script.format = kvMsh::MeshFileVtu;
  writeScript(folder, script);
  const RunResult whole = runMesher({"-d", folder}, 300);
  ASSERT_EQ(whole.exitCode, 0) << whole.out << whole.err;
  std::map<std::string, std::string> earlier;
  std::size_t largest = 0;
  for (const std::string& name : entriesOf(folder)) {
    if (name.ends_with(".log") || std::filesystem::is_directory(folder + "/" + name)) continue;
    earlier[name] = readText(folder + "/" + name);
    largest = std::max(largest, earlier[name].size());
  }
  ASSERT_TRUE(earlier.count("Mesh1.vtu") && earlier.count("s2m.h5")) << whole.out;
  const auto now = [&] {
    std::map<std::string, std::string> files;
    for (const std::string& name : entriesOf(folder))
      if (!name.ends_with(".log")) files[name] = readText(folder + "/" + name);
    return files;
  };
  for (const rlim_t limit : {rlim_t(0), rlim_t(9), rlim_t(largest / 2), rlim_t(largest - 1)}) {
    SCOPED_TRACE("files of at most " + std::to_string(limit) + " bytes");
    QProcess process;
    process.setProgram(KVMESHER_PROGRAM);
    process.setArguments({"-d", QString::fromStdString(folder)});
    process.setStandardInputFile(QProcess::nullDevice());
    process.setChildProcessModifier([limit] {
      const rlimit small{limit, limit};
      ::setrlimit(RLIMIT_FSIZE, &small);
      std::signal(SIGXFSZ, SIG_IGN);  // a write beyond the limit fails instead of ending the run
    });
    process.start();
    ASSERT_TRUE(process.waitForStarted(10000));
    ASSERT_TRUE(process.waitForFinished(300000));
    const std::string out = process.readAllStandardOutput().toStdString();
    const std::string err = process.readAllStandardError().toStdString();
    ASSERT_EQ(process.exitStatus(), QProcess::NormalExit) << err;
    EXPECT_NE(process.exitCode(), 0) << out << err;
    EXPECT_FALSE(out.ends_with("Meshing completed.\n")) << out;
    EXPECT_TRUE(now() == earlier) << out << err;
  }
}

// netgen ends the program with a segmentation fault in its volume stage on a plate 100 x 100 x
// 0.01 at size 1, and by using up the stack in its local size tree under a growth rate near 0:
// the run fails by that signal, says so on standard error, and leaves neither mesh files nor
// netgen's folders in the working folder or the temporary folder. (Each such run left netgen's
// log and a copy of the shape behind and said nothing; so did every run that used up the stack
// after the signal handler was in place, since the handler ran on the used-up stack.)
TEST(kvMesherMeshing, ANetgenCrashLeavesNothingAndSaysSo) {
  if (!hasBackEnd(kvMsh::MesherNetgen)) GTEST_SKIP() << "no netgen mesher in MeshHub";
  struct Case {
    const char* name;
    TopoDS_Shape shape;
    double maxSize;
    bool quadratic;
    double growthRate;
  };
  const Case cases[] = {{"thin plate", BRepPrimAPI_MakeBox(100, 100, 0.01).Shape(), 1.0, true, 0},
                        {"stack used up", bracket(), 8.0, false, 1e-9}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string folder = freshFolder(c.name);
    const std::string temporary = freshFolder(std::string(c.name) + " tmp");
    writeBrep(c.shape, folder + "/Geom1.brep");
    Script script;
    script.mesher = kvMsh::MesherNetgen;
    script.shape = kvMsh::ShapeFileBrep;
    script.maxSize = c.maxSize;
    script.quadratic = c.quadratic;
    script.growthRate = c.growthRate;
    writeScript(folder, script);
    const std::set<std::string> before = entriesOf(folder);
    const char* earlier = std::getenv("KORVAN_TMP_DIR");
    const std::string kept = earlier ? earlier : "";
    ::setenv("KORVAN_TMP_DIR", temporary.c_str(), 1);
    const RunResult run = runMesher({"-d", folder}, 300);
    if (earlier) ::setenv("KORVAN_TMP_DIR", kept.c_str(), 1);
    else ::unsetenv("KORVAN_TMP_DIR");
    if (run.exitCode == 0) continue;  // this netgen meshes it
    EXPECT_NE(run.err.find("Error: "), std::string::npos) << run.out << run.err;
    if (run.exitCode == -1) {
      EXPECT_NE(
          run.err.find("Error: netgen: the meshing run was ended by signal 11 (Segmentation fault)"),
          std::string::npos)
          << run.err;
    }
    EXPECT_FALSE(run.out.ends_with("Meshing completed.\n"));
    EXPECT_EQ(entriesOf(folder), before);
    EXPECT_TRUE(entriesOf(temporary).empty());
  }
}

// A netgen run stopped from outside (SIGTERM, as a timeout or a cancelled run sends it) while
// netgen meshes: the process ends by that signal, says so on standard error, and leaves
// netgen's folders neither in the working folder nor in the temporary folder, where each such
// run left both, the copy of the shape in the temporary one.
TEST(kvMesherMeshing, AStoppedNetgenRunLeavesNothingAndSaysSo) {
  if (!hasBackEnd(kvMsh::MesherNetgen)) GTEST_SKIP() << "no netgen mesher in MeshHub";
  const std::string folder = freshFolder("stopped, netgen");
  const std::string temporary = freshFolder("stopped, netgen tmp");
  // A cylinder at a size that keeps netgen busy for well over the wait below.
  writeBrep(BRepPrimAPI_MakeCylinder(5, 10).Shape(), folder + "/Geom1.brep");
  Script script;
  script.mesher = kvMsh::MesherNetgen;
  script.shape = kvMsh::ShapeFileBrep;
  script.maxSize = 0.05;
  writeScript(folder, script);
  const std::set<std::string> before = entriesOf(folder);

  QProcess process;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert("KORVAN_TMP_DIR", QString::fromStdString(temporary));
  process.setProcessEnvironment(environment);
  process.setProgram(KVMESHER_PROGRAM);
  process.setArguments({"-d", QString::fromStdString(folder)});
  process.setStandardInputFile(QProcess::nullDevice());
  process.start();
  ASSERT_TRUE(process.waitForStarted(10000));
  // netgen is at work once its private folder is there.
  bool meshing = false;
  for (int i = 0; i < 600 && !meshing && process.state() == QProcess::Running; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    meshing = !entriesOf(temporary).empty();
  }
  if (!meshing) {
    process.kill();
    process.waitForFinished(10000);
    GTEST_SKIP() << "netgen ended before it could be stopped";
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  process.terminate();
  ASSERT_TRUE(process.waitForFinished(60000));
  const std::string err = process.readAllStandardError().toStdString();
  EXPECT_EQ(process.exitStatus(), QProcess::CrashExit) << err;
  EXPECT_NE(err.find("Error: netgen: the meshing run was stopped by signal 15 (Terminated)"),
            std::string::npos)
      << err;
  EXPECT_EQ(entriesOf(folder), before);
  EXPECT_TRUE(entriesOf(temporary).empty());
}

// The standard mesher runs the gmsh library with the region's size options: on one thread the
// gmsh program given the same options makes the same mesh of the BREP body, and nearly the same
// of the STEP body (the program reads STEP files its own way).
TEST(kvMesherMeshing, SameMeshAsTheGmshProgram) {
  if (!hasBackEnd(kvMsh::MesherStandard)) GTEST_SKIP() << "no standard mesher in MeshHub yet";
  const TopoDS_Shape body = blockWithHole();
  for (kvMsh::ShapeFileType shape : {kvMsh::ShapeFileBrep, kvMsh::ShapeFileStep}) {
    const bool exact = shape == kvMsh::ShapeFileBrep;
    SCOPED_TRACE(shapeSuffix(shape));
    const std::string folder = freshFolder("peer-" + shapeSuffix(shape));
    Script script;
    script.shape = shape;
    script.threads = 1;
    writeScript(folder, script);
    const std::string geometry = folder + "/Geom1." + shapeSuffix(shape);
    exact ? writeBrep(body, geometry) : writeStep(body, geometry);
    const RunResult ours = runMesher({"-d", folder}, 300);
    ASSERT_EQ(ours.exitCode, 0) << ours.out << ours.err;

    // The region's options as the gmsh program's: the maximum size, refinement 1, one segment
    // per curvature radius, five refinement steps, optimisation on.
    const std::string reference = freshFolder("peer-" + shapeSuffix(shape) + "-gmsh") + "/ref.msh";
    const RunResult peer = runProgram(KORVAN_GMSH_PROGRAM,
                                      {geometry,
                                       "-3",
                                       "-nt",
                                       "1",
                                       "-clmax",
                                       std::to_string(script.maxSize),
                                       "-clscale",
                                       "1",
                                       "-setnumber",
                                       "Mesh.MeshSizeFromCurvature",
                                       "1",
                                       "-setnumber",
                                       "Mesh.RefineSteps",
                                       "5",
                                       "-setnumber",
                                       "Mesh.Optimize",
                                       "1",
                                       "-format",
                                       "msh",
                                       "-o",
                                       reference},
                                      300);
    ASSERT_EQ(peer.exitCode, 0) << peer.err;
    ASSERT_TRUE(fs::exists(reference));

    const Json::Value m = checkMeshes({folder + "/Mesh1.vtu", reference});
    ASSERT_EQ(m.size(), 2u);
    const Json::Value &a = m[0], &b = m[1];
    const double volume = volumeOf(body);
    for (const Json::Value& x : {a, b}) {
      EXPECT_GE(x["volume"].asDouble(), volume * (1 - 1e-9));
      EXPECT_LE(x["volume"].asDouble(), volume * (1 + kChordTolerance));
    }
    if (exact) {
      EXPECT_EQ(a["tets"], b["tets"]);
      EXPECT_DOUBLE_EQ(a["volume"].asDouble(), b["volume"].asDouble());
      EXPECT_EQ(a["histogram"], b["histogram"]);
    } else {
      EXPECT_NEAR(a["tets"].asDouble(), b["tets"].asDouble(), 0.05 * b["tets"].asDouble());
      EXPECT_NEAR(a["volume"].asDouble(), b["volume"].asDouble(), 1e-3 * volume);
      EXPECT_NEAR(a["meanQuality"].asDouble(), b["meanQuality"].asDouble(), 0.02);
    }
  }
}

// gmsh's in-memory logger is not safe when several threads mesh: the bracket meshed with four
// threads at order 2, sixteen times over, ends every run with a valid mesh (gmsh's element
// count varies a little between multi-threaded runs) and the part's log file.
TEST(kvMesherMeshing, FourThreadsMeshEveryRunToTheEnd) {
  if (!hasBackEnd(kvMsh::MesherStandard)) GTEST_SKIP() << "no standard mesher in MeshHub yet";
  const TopoDS_Shape body = bracket();
  const double cadVolume = volumeOf(body);
  const std::string folder = freshFolder("threads");
  Script script;
  script.threads = 4;
  script.quadratic = true;
  writeScript(folder, script);
  writeStep(body, folder + "/Geom1.step");
  int first = 0;
  for (int run = 0; run < 16; ++run) {
    SCOPED_TRACE("run " + std::to_string(run));
    fs::remove(folder + "/Mesh1.vtu");
    fs::remove(folder + "/korvan_mesh_1.log");
    const RunResult r = runMesher({"-d", folder}, 300);
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    const Json::Value m = checkMeshes({folder + "/Mesh1.vtu"})[0];
    if (run == 0) first = m["tets"].asInt();
    EXPECT_GT(m["tets"].asInt(), 1000);
    EXPECT_NEAR(m["tets"].asDouble(), first, 0.05 * first);
    EXPECT_EQ(m["inverted"].asInt(), 0);
    EXPECT_EQ(m["invalidQuadratic"].asInt(), 0);
    EXPECT_NEAR(m["volume"].asDouble(), cadVolume, 0.02 * cadVolume);
    EXPECT_NE(readText(folder + "/korvan_mesh_1.log").find("Meshing 3D"), std::string::npos);
  }
}

// A torus at a coarse size gets ten-node tetrahedra that fold where gmsh puts their mid-nodes
// on the surface: gmsh's high-order optimisation mends those of the thicker torus (mostly); the
// thinner one keeps five, whose mid-nodes go back onto straight edges. The run says so on the console
// and in the log, and gmsh (UNV) and a reader of VTK's node order (VTU) find no element with a
// non-positive Jacobian in the files.
TEST(kvMesherMeshing, FoldedQuadraticElementsAreMendedAndReported) {
  if (!hasBackEnd(kvMsh::MesherStandard)) GTEST_SKIP() << "no standard mesher in MeshHub yet";
  struct Case {
    double minor;
    bool straightened;
  };
  for (const Case& c : {Case{1.5, true}, Case{3.0, false}}) {
    for (kvMsh::MeshFileFormat format : {kvMsh::MeshFileVtu, kvMsh::MeshFileUnv}) {
      SCOPED_TRACE("torus 10 x " + std::to_string(c.minor) + " " + suffixOf(format));
      const TopoDS_Shape body = torus(10, c.minor);
      const std::string folder = freshFolder("folded");
      Script script;
      script.quadratic = true;
      script.maxSize = 5;
      script.format = format;
      writeScript(folder, script);
      writeStep(body, folder + "/Geom1.step");
      const RunResult r = runMesher({"-d", folder}, 300);
      ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
      const std::string log = readText(folder + "/korvan_mesh_1.log");
      for (const std::string& text : {r.out, log}) {
        EXPECT_NE(text.find("quadratic elements have a non-positive Jacobian after meshing"),
                  std::string::npos)
            << text;
        ASSERT_NE(text.find(" quadratic elements straightened"), std::string::npos) << text;
        const int count = straightenedIn(text);
        // Whether gmsh's optimisation mends every fold of the thicker torus is gmsh's affair and
        // varies between runs of a loaded machine; the thinner one keeps folds it cannot mend.
        if (c.straightened) {
          EXPECT_GT(count, 0) << text;
        }
      }
      const Json::Value m = checkMeshes({folder + "/Mesh1." + suffixOf(format)})[0];
      // The curved elements count, not the tetrahedra of their corners (which may fold where
      // the element does not), nor their volume, which says little at this size.
      EXPECT_GT(m["tets"].asInt(), 50);
      EXPECT_EQ(m["invalidQuadratic"].asInt(), 0);
    }
  }
}

// gmsh's high-order optimisation moves the nodes of a solid's boundary along the surface and
// may leave quadratic boundary triangles folded while the tetrahedra come out valid: a torus
// 10 x 2 at size 3 had 39 of its 246 triangles turned over, the mesh 689 of the torus's 790 in
// volume, with the run reporting every element mended. Such an optimisation is undone and the
// folded tetrahedra get straight edges. A boundary triangle that gmsh folds as it meshes (two of
// a torus 10 x 1.5 at size 5, whose tetrahedra are valid) gets straight edges too. gmsh (UNV)
// and VTK's node order (VTU) find neither a folded triangle nor an invalid tetrahedron in the
// file.
TEST(kvMesherMeshing, NoQuadraticBoundaryTriangleIsLeftFolded) {
  if (!hasBackEnd(kvMsh::MesherStandard)) GTEST_SKIP() << "no standard mesher in MeshHub yet";
  struct Case {
    double minor, size;
  };
  for (const Case& c : {Case{2.0, 3.0}, Case{2.0, 8.0}, Case{3.0, 5.0}, Case{1.5, 5.0}}) {
    for (kvMsh::MeshFileFormat format : {kvMsh::MeshFileVtu, kvMsh::MeshFileUnv}) {
      SCOPED_TRACE("torus 10 x " + std::to_string(c.minor) + " at " + std::to_string(c.size) +
                   " " + suffixOf(format));
      const std::string folder = freshFolder("ho-boundary");
      Script script;
      script.quadratic = true;
      script.maxSize = c.size;
      script.format = format;
      script.shape = kvMsh::ShapeFileBrep;
      writeScript(folder, script);
      writeBrep(torus(10, c.minor), folder + "/Geom1.brep");
      const RunResult r = runMesher({"-d", folder}, 300);
      ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
      const Json::Value m = checkMeshes({folder + "/Mesh1." + suffixOf(format)})[0];
      EXPECT_GT(m["tets"].asInt(), 50);
      EXPECT_EQ(m["foldedTriangles"].asInt(), 0) << r.out;
      EXPECT_EQ(m["invalidQuadratic"].asInt(), 0);
    }
  }
}

// The shape-to-mesh file against gmsh's own reading of the geometry: every face, edge and
// vertex of the bracket has its entry, under the index that is gmsh's tag of that sub-shape, and
// every corner node of the entry's quadratic triangles or lines, or the entry's node, lies on
// that sub-shape, and so do their mid-nodes (on the curved holes too) but those of elements the
// run straightened; the part file read by meshio (VTU) or gmsh (UNV), with either mesher, from
// BREP or STEP geometry. (netgen's lines of the edge between the base and the wall on one side
// of the gusset were put under the edge on its other side, which has the same two faces and
// lies on the same line, and that edge had no entry: 45 edge entries of 46.)
TEST(kvMesherMeshing, EveryShapeToMeshEntryLiesOnTheSubShapeOfItsIndex) {
  const TopoDS_Shape body = bracket();
  for (kvMsh::MesherType mesher : {kvMsh::MesherStandard, kvMsh::MesherNetgen}) {
    if (!hasBackEnd(mesher)) continue;
    for (kvMsh::ShapeFileType shape : {kvMsh::ShapeFileBrep, kvMsh::ShapeFileStep})
      for (kvMsh::MeshFileFormat format : {kvMsh::MeshFileVtu, kvMsh::MeshFileUnv}) {
        const std::string name = "s2m-" + std::to_string(int(mesher)) + "-" + shapeSuffix(shape) +
                                 "-" + suffixOf(format);
        SCOPED_TRACE(name);
        const std::string folder = freshFolder(name);
        Script script;
        script.mesher = mesher;
        script.shape = shape;
        script.format = format;
        script.quadratic = true;
        script.maxSize = 6.0;
        script.s2mFile = "s2m.json";
        writeScript(folder, script);
        const std::string geometry = folder + "/Geom1." + shapeSuffix(shape);
        shape == kvMsh::ShapeFileStep ? writeStep(body, geometry) : writeBrep(body, geometry);
        const RunResult run = runMesher({"-d", folder}, 300);
        ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
        const RunResult check = runScript(
            "s2m_check.py", {geometry, folder + "/Mesh1." + suffixOf(format), folder + "/s2m.json"});
        ASSERT_EQ(check.exitCode, 0) << check.err;
        const Json::Value m = parseJson(check.out);
        for (const char* kind : {"faces", "edges", "vertices"}) {
          SCOPED_TRACE(kind);
          const Json::Value& k = m[kind];
          EXPECT_GT(k["entities"].asInt(), 0);
          EXPECT_EQ(k["entries"], k["entities"]);
          EXPECT_EQ(k["unknown"].size(), 0u) << k.toStyledString();
          EXPECT_LT(k["worst"].asDouble(), 1e-6) << k.toStyledString();
          // A straightened element has six mid-nodes, each on at most two boundary triangles.
          EXPECT_LE(k["offMids"].asInt(), 12 * straightenedIn(run.out)) << k.toStyledString();
        }
        EXPECT_EQ(m["faces"]["kinds"], parseJson("[\"triangle6\"]"));
        EXPECT_EQ(m["edges"]["kinds"], parseJson("[\"line3\"]"));
      }
  }
}

// The files are written into a staging folder and moved beside the script at the end: what
// the run prints names them where they end up, and a move that cannot be done moves nothing.
TEST(kvMesherMeshing, PrintedPathsAreFinalAndTheMoveIsAllOrNothing) {
  if (!hasBackEnd(kvMsh::MesherStandard)) GTEST_SKIP() << "no standard mesher in MeshHub yet";
  const TopoDS_Shape body = blockWithHole();
  const std::string folder = freshFolder("final-paths");
  Script script;
  writeScript(folder, script);
  writeStep(body, folder + "/Geom1.step");
  RunResult r = runMesher({"-d", folder}, 300);
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_NE(r.out.find("Writing mesh file: " + folder + "/Mesh1.vtu\n"), std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("Writing shape-mesh connectivity file: " + folder + "/s2m.h5\n"),
            std::string::npos)
      << r.out;
  EXPECT_EQ(r.out.find(".kvMesher-"), std::string::npos) << r.out;

  // A folder where the part file goes: the run fails and the shape-to-mesh file of the
  // earlier run stays as it was.
  const std::string earlier = readText(folder + "/s2m.h5");
  fs::remove(folder + "/Mesh1.vtu");
  fs::create_directory(folder + "/Mesh1.vtu");
  writeText(folder + "/Mesh1.vtu/keep", "kept");
  const std::set<std::string> before = entriesOf(folder);
  r = runMesher({"-d", folder}, 300);
  EXPECT_EQ(r.exitCode, 3) << r.out << r.err;
  EXPECT_NE(r.err.find("Error: The mesh files are not written: cannot move Mesh1.vtu into " +
                       folder + ": it is a folder"),
            std::string::npos)
      << r.err;
  EXPECT_EQ(r.out.find(".kvMesher-"), std::string::npos) << r.out;
  std::set<std::string> after = entriesOf(folder);
  std::erase_if(after, [](const std::string& e) { return e.ends_with(".log"); });
  std::set<std::string> expected = before;
  std::erase_if(expected, [](const std::string& e) { return e.ends_with(".log"); });
  EXPECT_EQ(after, expected);
  EXPECT_EQ(readText(folder + "/s2m.h5"), earlier);
  EXPECT_EQ(readText(folder + "/Mesh1.vtu/keep"), "kept");
}

// A part file named by a link onto another file system than the working directory (a RAM disk)
// is copied to the file the link leads to: meshio reads that copy as the same mesh as a run
// without the link gives, every tetrahedron forward, filling the box's volume exactly.
TEST(kvMesherMeshing, APartFileCopiedOntoAnotherFileSystemIsTheWholeMesh) {
  if (!hasBackEnd(kvMsh::MesherStandard)) GTEST_SKIP() << "no standard mesher in MeshHub yet";
  const std::string plain = freshFolder("across-plain");
  const std::string other = placeOnAnotherFileSystem(plain);
  if (other.empty()) GTEST_SKIP() << "no writable folder on another file system than " << plain;
  std::string pattern = other + "/korvan-part-across-XXXXXX";
  ASSERT_NE(::mkdtemp(pattern.data()), nullptr) << std::strerror(errno);
  const RemovedFolder removed{pattern};
  const TopoDS_Shape box = BRepPrimAPI_MakeBox(20, 10, 8).Shape();
  const double volume = 20.0 * 10.0 * 8.0;
  const std::string linked = freshFolder("across-linked");
  for (const std::string& folder : {plain, linked}) {
    writeScript(folder, Script{});
    writeStep(box, folder + "/Geom1.step");
  }
  writeText(pattern + "/part.vtu", "an earlier part file");
  fs::create_symlink(pattern + "/part.vtu", linked + "/Mesh1.vtu");
  for (const std::string& folder : {plain, linked}) {
    const RunResult run = runMesher({"-d", folder}, 300);
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
  }
  EXPECT_TRUE(fs::is_symlink(fs::symlink_status(linked + "/Mesh1.vtu")));
  EXPECT_EQ(entriesOf(pattern), (std::set<std::string>{"part.vtu"}));
  const Json::Value measured = checkMeshes({plain + "/Mesh1.vtu", pattern + "/part.vtu"});
  ASSERT_EQ(measured.size(), 2u);
  EXPECT_GT(measured[1]["tets"].asInt(), 0);
  EXPECT_EQ(measured[1], measured[0]);
  EXPECT_EQ(measured[1]["inverted"].asInt(), 0);
  EXPECT_NEAR(measured[1]["volume"].asDouble(), volume, 1e-9 * volume);
}

// The example that ./run.sh meshes: the shipped bracket and script give a valid quadratic mesh
// of the bracket's volume, and the run says where the mesh is and how to open it, with commands
// that work as they are pasted into a shell, in a folder whose name holds blanks, a comma, a
// quote, a dollar and a letter beyond ASCII.
TEST(kvMesherMeshing, TheShippedExampleMeshesAndSaysWhereTheMeshIs) {
  if (!hasBackEnd(kvMsh::MesherStandard)) GTEST_SKIP() << "no standard mesher in MeshHub yet";
  const std::string work = freshFolder("example") + "/the bracket's, \u00e9 $HOME";
  const RunResult r =
      runProgram("/bin/bash", {KVMESHER_RUN_EXAMPLE, KVMESHER_PROGRAM, work}, 300);
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  const std::string mesh = work + "/Mesh1.vtu";
  EXPECT_NE(r.out.find("Meshing completed.\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("The mesh of the example bracket is " + mesh + "\n"), std::string::npos)
      << r.out;
  for (const char* tool : {"paraview ", "import meshio", "gmsh "})
    EXPECT_NE(r.out.find(tool), std::string::npos) << tool;
  EXPECT_TRUE(fs::exists(work + "/s2m.h5"));
  const Json::Value m = checkMeshes({mesh})[0];
  EXPECT_GT(m["tets"].asInt(), 1000);
  EXPECT_EQ(m["inverted"].asInt(), 0);
  EXPECT_EQ(m["invalidQuadratic"].asInt(), 0);
  const double volume = volumeOf(bracket());
  EXPECT_GE(m["volume"].asDouble(), volume * (1 - 1e-9));
  EXPECT_LE(m["volume"].asDouble(), volume * (1 + kChordTolerance));

  // The printed commands, run by the shell: the viewers are shown the word they get, and
  // Python is this machine's python3 with meshio.
  std::map<std::string, std::string> commands;
  std::istringstream lines(r.out);
  for (std::string line; std::getline(lines, line);)
    for (const char* lead : {"  ParaView: paraview ", "  meshio:   python3 ", "  gmsh:     python3 ",
                             "            gmsh "})
      if (line.starts_with(lead)) commands[lead] = line.substr(std::strlen(lead));
  ASSERT_EQ(commands.size(), 4u) << r.out;
  const auto shell = [](const std::string& program, const std::string& rest) {
    return runProgram("/bin/bash", {"-c", program + " " + rest}, 120);
  };
  const std::string python = "'" + std::string(KORVAN_PYTHON3) + "'";
  EXPECT_EQ(shell("printf '%s\\n'", commands["  ParaView: paraview "]).out, mesh + "\n");
  const RunResult read = shell(python, commands["  meshio:   python3 "]);
  EXPECT_EQ(read.exitCode, 0) << read.err;
  EXPECT_NE(read.out.find("tetra10: " + std::to_string(m["tets"].asInt())), std::string::npos) << read.out;
  const RunResult converted = shell(python, commands["  gmsh:     python3 "]);
  EXPECT_EQ(converted.exitCode, 0) << converted.err;
  EXPECT_TRUE(fs::is_regular_file(work + "/Mesh1.msh"));
  EXPECT_EQ(shell("printf '%s\\n'", commands["            gmsh "]).out, work + "/Mesh1.msh\n");
}

// A solid written inside out (its faces turned towards its inside) bounds the same body: the
// standard mesher meshed it, netgen gave up on its volume after many attempts. Alone and in a
// compound beside a solid the right way out, netgen meshes it as the solid it bounds.
TEST(kvMesherMeshing, NetgenMeshesASolidWrittenInsideOut) {
  if (!hasBackEnd(kvMsh::MesherNetgen)) GTEST_SKIP() << "no netgen back end";
  const TopoDS_Shape block = blockWithHole();
  const TopoDS_Shape box = BRepPrimAPI_MakeBox(gp_Pnt(40, 0, 0), 10, 10, 10).Shape();
  TopoDS_Compound pair;
  BRep_Builder builder;
  builder.MakeCompound(pair);
  builder.Add(pair, block.Reversed());
  builder.Add(pair, box);
  struct Case {
    const char* name;
    TopoDS_Shape shape;
    double volume;
  };
  const std::vector<Case> cases{{"inside out", block.Reversed(), volumeOf(block)},
                                {"compound", pair, volumeOf(block) + 1000.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string folder = freshFolder(std::string("inside-out-") + (c.name[0] == 'i' ? "solid" : "pair"));
    Script script;
    script.mesher = kvMsh::MesherNetgen;
    script.shape = kvMsh::ShapeFileBrep;
    writeScript(folder, script);
    writeBrep(c.shape, folder + "/Geom1.brep");
    const RunResult run = runMesher({"-d", folder, "-i", "minput.json"}, 300);
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    const Json::Value measured = checkMeshes({folder + "/Mesh1.vtu"});
    ASSERT_EQ(measured.size(), 1u);
    EXPECT_EQ(measured[0]["inverted"].asInt(), 0);
    EXPECT_EQ(measured[0]["foldedTriangles"].asInt(), 0);
    EXPECT_GE(measured[0]["volume"].asDouble(), c.volume * (1 - 1e-9));
    EXPECT_LE(measured[0]["volume"].asDouble(), c.volume * (1 + kChordTolerance));
  }
}

// An STL solid whose file turns its facets inwards, all or half of them, is meshed by both
// meshers into a part file that meshio reads with every tetrahedron positive, their volumes
// adding up to the cube's 1000, and every boundary triangle facing out of its tetrahedron (the
// standard mesher kept the file's turn on them).
TEST(kvMesherMeshing, StlSolidsTurnedInwardsGivePartFilesFacingOut) {
  const int corner[8][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
  const int outwards[12][3] = {{0, 2, 1}, {0, 3, 2}, {4, 5, 6}, {4, 6, 7}, {0, 1, 5}, {0, 5, 4},
                               {1, 2, 6}, {1, 6, 5}, {2, 3, 7}, {2, 7, 6}, {3, 0, 4}, {3, 4, 7}};
  // The 10 mm cube's facets, those from `turnedFrom` on turned over.
  const auto cube = [&](int turnedFrom) {
    std::ostringstream s;
    s << "solid cube\n";
    for (int f = 0; f < 12; ++f) {
      const int* t = outwards[f];
      const int order[3] = {t[0], f >= turnedFrom ? t[2] : t[1], f >= turnedFrom ? t[1] : t[2]};
      s << " facet normal 0 0 0\n  outer loop\n";
      for (int c : order) s << "   vertex " << 10 * corner[c][0] << " " << 10 * corner[c][1] << " " << 10 * corner[c][2] << "\n";
      s << "  endloop\n endfacet\n";
    }
    s << "endsolid cube\n";
    return s.str();
  };
  struct Case {
    const char* name;
    kvMsh::MesherType mesher;
    int turnedFrom;
  };
  for (const Case& c : {Case{"standard, all turned", kvMsh::MesherStandard, 0},
                        Case{"standard, half turned", kvMsh::MesherStandard, 6},
                        Case{"netgen, all turned", kvMsh::MesherNetgen, 0},
                        Case{"netgen, half turned", kvMsh::MesherNetgen, 6}}) {
    SCOPED_TRACE(c.name);
    if (!hasBackEnd(c.mesher)) continue;
    const std::string folder = freshFolder("stl-turned");
    Script script;
    script.mesher = c.mesher;
    script.shape = kvMsh::ShapeFileStl;
    script.maxSize = 2.5;
    writeScript(folder, script);
    writeText(folder + "/Geom1.stl", cube(c.turnedFrom));
    Json::Value root;
    ASSERT_TRUE(Json::Reader().parse(readText(folder + "/minput.json"), root));
    root["regions"][0]["topoType"] = int(kvMsh::MeshTopoStl3d);
    writeText(folder + "/minput.json", Json::StyledWriter().write(root));
    const RunResult run = runMesher({"-d", folder}, 300);
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    const Json::Value measured = checkMeshes({folder + "/Mesh1.vtu"});
    ASSERT_EQ(measured.size(), 1u);
    EXPECT_GT(measured[0]["tets"].asInt(), 12);
    EXPECT_EQ(measured[0]["inverted"].asInt(), 0);
    EXPECT_NEAR(measured[0]["volume"].asDouble(), 1000.0, 1e-9);
    EXPECT_EQ(measured[0]["inwardTriangles"].asInt(), 0);
  }
}

// The suffix of a geometry file is told in any case: an STL cube named "Geom1.Stl" or
// "Geom1.sTL" meshes under either mesher into the part file that its copy named "Geom1.stl"
// gives, in a folder whose name has blanks, commas and quotes (the standard mesher handed such
// a file to gmsh, which took it for a geometry script: "syntax error", exit 2).
TEST(kvMesherMeshing, StlFilesMeshWhateverTheCaseOfTheirSuffix) {
  for (kvMsh::MesherType mesher : {kvMsh::MesherStandard, kvMsh::MesherNetgen}) {
    if (!hasBackEnd(mesher)) continue;
    std::map<std::string, int> tets;
    for (const char* name : {"Geom1.stl", "Geom1.Stl", "Geom1.sTL"}) {
      SCOPED_TRACE(std::string(mesher == kvMsh::MesherStandard ? "standard, " : "netgen, ") + name);
      const std::string folder = freshFolder(std::string("stl suffix, \"") + name + "\"");
      Script script;
      script.mesher = mesher;
      script.shape = kvMsh::ShapeFileStl;
      script.maxSize = 2.5;
      writeScript(folder, script);
      writeText(folder + "/" + name, cubeStl());
      Json::Value root = parseJson(readText(folder + "/minput.json"));
      root["regions"][0]["topoType"] = int(kvMsh::MeshTopoStl3d);
      root["regions"][0]["shapeFile"] = name;
      writeText(folder + "/minput.json", Json::StyledWriter().write(root));
      // The temporary folder of the run is left as it was found: empty.
      const std::string temporary = freshFolder(std::string("stl suffix, tmp ") + name);
      const char* earlier = std::getenv("KORVAN_TMP_DIR");
      const std::string kept = earlier ? earlier : "";
      ::setenv("KORVAN_TMP_DIR", temporary.c_str(), 1);
      const RunResult run = runMesher({"-d", folder}, 300);
      earlier ? ::setenv("KORVAN_TMP_DIR", kept.c_str(), 1) : ::unsetenv("KORVAN_TMP_DIR");
      ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
      EXPECT_TRUE(entriesOf(temporary).empty());
      const Json::Value measured = checkMeshes({folder + "/Mesh1.vtu"});
      ASSERT_EQ(measured.size(), 1u);
      EXPECT_EQ(measured[0]["inverted"].asInt(), 0);
      EXPECT_NEAR(measured[0]["volume"].asDouble(), 1000.0, 1e-9);
      tets[name] = measured[0]["tets"].asInt();
    }
    EXPECT_GT(tets["Geom1.stl"], 12);
    EXPECT_EQ(tets["Geom1.Stl"], tets["Geom1.stl"]);
    EXPECT_EQ(tets["Geom1.sTL"], tets["Geom1.stl"]);
  }
}

// Damaged copies of the STL cube and the hostile samples, each named "Geom1.Stl" (which the
// standard mesher reads through a link of its own): every run meshes the file or refuses it
// (exit 2, no part file), none crashes or hangs.
TEST(kvMesherMeshing, DamagedStlFilesOfAnyCaseAreMeshedOrRefused) {
  if (!hasBackEnd(kvMsh::MesherStandard)) GTEST_SKIP() << "no standard mesher in MeshHub yet";
  const std::string folder = freshFolder("stl suffix, damaged");
  Script script;
  script.shape = kvMsh::ShapeFileStl;
  script.maxSize = 2.5;
  writeScript(folder, script);
  Json::Value root = parseJson(readText(folder + "/minput.json"));
  root["regions"][0]["topoType"] = int(kvMsh::MeshTopoStl3d);
  root["regions"][0]["shapeFile"] = "Geom1.Stl";
  // Sizes are measured against this box, not against the damaged file's.
  for (double v : {0.0, 0.0, 0.0, 10.0, 10.0, 10.0}) root["regions"][0]["boundingBox"].append(v);
  writeText(folder + "/minput.json", Json::StyledWriter().write(root));
  std::vector<std::string> samples;
  for (const auto& sample : fs::directory_iterator(KORVAN_HOSTILE_SAMPLES))
    if (sample.is_regular_file() && sample.path().filename() != "README.md")
      samples.push_back(readText(sample.path().string()));
  const std::string valid = cubeStl();
  std::mt19937_64 rng(71);
  const int mutants = 40 * MutationTest::scale();
  for (int k = 0; k < mutants; ++k) samples.push_back(MutationTest::mutate(valid, rng));
  int meshed = 0, refused = 0;
  for (std::size_t k = 0; k < samples.size(); ++k) {
    SCOPED_TRACE("sample " + std::to_string(k));
    fs::remove(folder + "/Mesh1.vtu");
    writeText(folder + "/Geom1.Stl", samples[k]);
    const RunResult run = runMesher({"-d", folder}, 120);
    if (run.exitCode == 0) {
      ++meshed;
      EXPECT_TRUE(fs::is_regular_file(folder + "/Mesh1.vtu"));
    } else {
      ++refused;
      EXPECT_EQ(run.exitCode, 2) << run.err;
      EXPECT_FALSE(fs::exists(folder + "/Mesh1.vtu"));
    }
  }
  EXPECT_GT(refused, 10);
  EXPECT_EQ(meshed + refused, int(samples.size()));
}

// A BREP box whose file contradicts itself where a number was damaged (a vertex, a face's plane
// or an edge's range moved far, or to a number that is not finite): the standard mesher
// crashed, hung or meshed a body of another volume, and netgen crashed, on such files. Both
// meshers refuse each one as a geometry file that cannot be read, naming it, and leave no file
// behind; the whole file, and one only a few tolerances out, mesh into a part file that meshio
// reads with the box's volume.
TEST(kvMesherMeshing, BrepFilesThatContradictThemselvesAreRefusedByBothMeshers) {
  const std::string base = freshFolder("contradicting-base");
  writeBrep(BRepPrimAPI_MakeBox(1.0, 2.0, 3.0).Shape(), base + "/box.brep");
  const std::string text = readText(base + "/box.brep");
  std::vector<MutationTest::BrepReferenceDamage> cases = MutationTest::brepContradictions(text);
  ASSERT_FALSE(cases.empty());
  cases.push_back({"whole", text, ""});
  for (kvMsh::MesherType mesher : {kvMsh::MesherStandard, kvMsh::MesherNetgen}) {
    if (!hasBackEnd(mesher)) continue;
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.name) + " with mesher " + std::to_string(int(mesher)));
      const std::string folder = freshFolder("contradicting");
      Script script;
      script.mesher = mesher;
      script.shape = kvMsh::ShapeFileBrep;
      script.maxSize = 0.5;
      writeScript(folder, script);
      writeText(folder + "/Geom1.brep", c.content);
      const std::set<std::string> before = entriesOf(folder);
      const RunResult run = runMesher({"-d", folder, "-i", "minput.json"}, 120);
      if (!*c.refusal) {
        ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
        const Json::Value measured = checkMeshes({folder + "/Mesh1.vtu"});
        ASSERT_EQ(measured.size(), 1u);
        EXPECT_EQ(measured[0]["inverted"].asInt(), 0);
        EXPECT_NEAR(measured[0]["volume"].asDouble(), 6.0, 1e-4);
        continue;
      }
      EXPECT_EQ(run.exitCode, 2) << run.out << run.err;
      EXPECT_NE((run.out + run.err).find("The BREP file " + folder + "/Geom1.brep is damaged: "), std::string::npos)
          << run.out << run.err;
      EXPECT_NE((run.out + run.err).find(c.refusal), std::string::npos) << run.out << run.err;
      const std::string last = run.err.substr(run.err.rfind('\n', run.err.size() - 2) + 1);
      EXPECT_EQ(last,
                "Error: Meshing failed: Failed to read shape files. (code 7): part 1 (the geometry file "
                "\"Geom1.brep\").\n");
      std::set<std::string> after = entriesOf(folder);
      std::erase_if(after, [](const std::string& e) { return e.ends_with(".log"); });
      EXPECT_EQ(after, before);
    }
  }
}
