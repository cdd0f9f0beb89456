// Mesh settings of a region and the mesh input script "minput.json": names, round trips,
// the reading rules, and scripts that must not be followed.

#include <gtest/gtest.h>
#include <json/json.h>

#include <chrono>
#include <csignal>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <set>
#include <stdexcept>

#include <sys/stat.h>
#include <fcntl.h>
#include <unistd.h>

#include "ExceptionHandler.h"
#include "MeshFileSave.h"
#include "MeshInputScript.h"
#include "MeshRepTestSupport.h"
#include "MutationSupport.h"
#include "TemporaryFiles.h"
#include "../../../Base/tests/FullDisk.h"
#include "../../../Base/tests/OtherGroup.h"

using namespace kvMsh;
using meshrep_test::MessageCatcher;

namespace {

Json::Value parse(const std::string& text) {
  Json::Value v;
  EXPECT_TRUE(Json::Reader().parse(text, v)) << text;
  return v;
}

MeshHypSettings region(unsigned id, MeshTopoType topo) {
  MeshHypSettings s;
  s.id = id;
  s.topoType = topo;
  s.name = "Part " + std::to_string(id);
  return s;
}

// A script with two regions, one with controls, written into dir.
bool writtenScript(const std::string& dir, const std::string& file = "minput.json") {
  MeshHypSettings a = region(7, MeshTopoSolid), b = region(3, MeshTopoStlShell);
  a.fineness = 5;
  a.setMeshGrowthData(0.4, 3, 4);
  a.secondOrder = true;
  a.boundingBox = {0, 0, 0, 1, 2, 3};
  a.subdomainIds = {4, 2};
  a.particleType = kvCAE::ParticleByMesh;
  MeshSettingInflation layers(11);
  layers.entities = {"Edge3", "Face12"};
  layers.maxLayers = 9;
  layers.option = -2;
  a.setInflation(11, layers);
  MeshSettingSizing size(12);
  size.setEntities({"Face5", "Face8"});
  size.sizeMax = 0.125;
  a.setSizing(12, size);
  MapPartId2MeshSettings map{{7, &a}, {3, &b}};
  MeshInputScript script(3, 21, dir, "s2m.h5", "mm", ShapeFileStep, MeshFileVtu, true, map);
  script.getData().mesher = MesherGmsh;
  script.getData().nThreads = 4;
  return script.WriteJson((dir + "/" + file).c_str());
}

void writeScript(const std::string& dir, const std::string& file = "minput.json") {
  ASSERT_TRUE(writtenScript(dir, file));
}

FemMeshErrorType readScript(const std::string& dir, MeshInputData& out,
                            const std::string& file = "minput.json") {
  MeshInputScript script(dir, file);
  return script.readMeshInputScript(out);
}

/// Each case's change of the script `good`, written into `dir` and read, is refused with the
/// case's reason.
template <class Cases>
void expectRefusedWithTheirReasons(const std::string& dir, const Json::Value& good, const Cases& cases) {
  for (const auto& c : cases) {
    Json::Value v = good;
    c.change(v);
    writeFile(dir + "/v.json", Json::StyledWriter().write(v));
    MeshInputScript script(dir, "v.json");
    EXPECT_FALSE(script.ReadJson((dir + "/v.json").c_str())) << c.reason;
    EXPECT_EQ(script.getReadError(), c.reason);
  }
}

}  // namespace

TEST(MeshSettings, ControlsCopiesAndSubnames) {
  MeshHypSettings s;
  EXPECT_TRUE(s.optimize);
  EXPECT_EQ(s.maxElemSize, 1000.0);
  EXPECT_EQ(s.name, "NoPartName");
  const MeshHypSettings ordered(true, 5.0, 3);
  EXPECT_FALSE(ordered.optimize);
  EXPECT_TRUE(ordered.secondOrder);

  MeshSettingInflation edges(4), faces(9);
  edges.entities = {"Edge7", "Face12"};
  faces.entities = {"Face1"};
  faces.smoothingIterations = 8;
  s.setInflation(9, faces);
  s.setInflation(4, edges);
  EXPECT_EQ(s.getCurvesList(), (std::vector<int>{7, 12, 1}));
  MeshSettingInflation* held = s.getInflation(9);
  faces.gapFactor = 0.75;
  s.setInflation(9, faces);
  EXPECT_EQ(s.getInflation(9), held);
  EXPECT_EQ(held->gapFactor, 0.75);
  EXPECT_THROW(s.getInflation(5), Viraz::ExceptionHandler);
  EXPECT_THROW(s.getSizing(5), Viraz::ExceptionHandler);

  MeshSettingSizing size(3);
  size.setEntities({});
  EXPECT_EQ(size.entityType, "unknown");
  EXPECT_FALSE(size.isBody());
  size.setEntities({"Face3", "Face17"});
  EXPECT_EQ(size.entityType, "Face");
  EXPECT_EQ(size.getEntityTags(), (std::vector<int>{3, 17}));
  size.setEntities({"Face5"});
  EXPECT_EQ(size.getEntityTags(), (std::vector<int>{5}));
  size.setEntities({"Body1"});
  EXPECT_TRUE(size.isBody());
  EXPECT_THROW(size.setEntities({"Face2", "Ed"}), std::out_of_range);
  EXPECT_THROW(size.setEntities({"Face"}), std::invalid_argument);
  EXPECT_THROW(size.setEntities({"Face99999999999"}), std::out_of_range);
  EXPECT_TRUE(size.isBody());
  size.sizeMax = 2;
  s.setSizing(3, size);

  MeshHypSettings copy(s);
  copy.getSizing(3)->sizeMax = 9;
  EXPECT_EQ(s.getSizing(3)->sizeMax, 2.0);
  EXPECT_EQ(copy.getInflation(9)->smoothingIterations, 8u);
  MeshHypSettings assigned;
  assigned = s;
  EXPECT_NE(assigned.getInflation(4), s.getInflation(4));
  s.name = "x";
  s.maxElemSize = 3;
  s.init();
  EXPECT_EQ(s.name, "NoPartName");
  EXPECT_EQ(s.maxElemSize, 1000.0);
  EXPECT_EQ(s.inflations.size(), 2u);
}

TEST(MeshSettings, RegionObjectsWriteAndRead) {
  MeshHypSettings s = region(4, MeshTopoShell);
  Json::Value o;
  ASSERT_TRUE(s.WriteJson(o));
  EXPECT_TRUE(o["boundingBox"].isArray());
  EXPECT_EQ(o["boundingBox"].size(), 0u);
  for (const char* absent :
       {"growthRate", "segPerEdge", "segPerRadius", "inflations", "sizings", "subdomainIds"})
    EXPECT_FALSE(o.isMember(absent)) << absent;
  EXPECT_EQ(o["order"].asInt(), 1);

  // Absent keys keep their values; "order" 2 alone is second order.
  struct Case {
    const char* json;
    bool second;
    double maxSize, refinement;
    bool optimize;
  };
  for (const Case& c :
       {Case{R"({"id": 1})", false, 1000, 1, true}, Case{R"({"order": 2})", true, 1000, 1, true},
        Case{R"({"order": 3, "maxElemSize": 2.5})", false, 2.5, 1, true},
        Case{R"({"optimize": false, "refinement": 4})", false, 1000, 4, false}}) {
    MeshHypSettings r;
    ASSERT_TRUE(r.ReadJson(parse(c.json))) << c.json;
    EXPECT_EQ(r.secondOrder, c.second) << c.json;
    EXPECT_EQ(r.maxElemSize, c.maxSize) << c.json;
    EXPECT_EQ(r.refinement, c.refinement) << c.json;
    EXPECT_EQ(r.optimize, c.optimize) << c.json;
  }
  MeshHypSettings growth;
  ASSERT_TRUE(growth.ReadJson(parse(R"({"fineness": 2, "growthRate": 0.9, "segPerEdge": 7})")));
  EXPECT_EQ(growth.growthRate, 0.3);
  EXPECT_EQ(growth.segPerEdge, 1u);
  ASSERT_TRUE(growth.ReadJson(parse(R"({"fineness": 5, "growthRate": 0.9, "segPerEdge": 7})")));
  EXPECT_EQ(growth.growthRate, 0.9);
  EXPECT_EQ(growth.segPerEdge, 7u);
  // Controls are kept by their ids; two of one kind under one id are refused below.
  MeshHypSettings twice;
  ASSERT_TRUE(
      twice.ReadJson(parse(R"({"sizings": [{"objId": 5, "sizeMax": 1}, {"objId": 6, "sizeMax": 2}],
                                       "inflations": [{"objId": 1, "entities": ["Edge4"], "option": -3}]})")));
  EXPECT_EQ(twice.sizings.size(), 2u);
  EXPECT_EQ(twice.getSizing(5)->sizeMax, 1.0);
  EXPECT_EQ(twice.getSizing(6)->sizeMax, 2.0);
  EXPECT_EQ(twice.getInflation(1)->option, -3);
  EXPECT_EQ(twice.getCurvesList(), (std::vector<int>{4}));

  // Values of the wrong type or out of range, and file names that leave the folder.
  for (const char* bad : {R"({"maxElemSize": "big"})",
                          R"({"maxElemSize": -1})",
                          R"({"maxElemSize": 0})",
                          R"({"refinement": 0})",
                          R"({"id": -4})",
                          R"({"topoType": [1]})",
                          R"({"fineness": 6})",
                          R"({"fineness": 5, "segPerEdge": 1e9})",
                          R"({"boundingBox": {"x": 1}})",
                          R"({"boundingBox": ["a"]})",
                          R"({"shapeFile": "../Geom1.step"})",
                          R"({"meshFile": "/tmp/Mesh1.vtu"})",
                          R"({"shapeFile": ".."})",
                          R"({"meshFile": "a\\b"})",
                          R"({"inflations": {"objId": 1}})",
                          R"({"inflations": [{"entities": ["Edge1x"]}]})",
                          R"({"inflations": [{"firstLayerHeight": 0}]})",
                          R"({"inflations": [{"maxLayers": 2000000}]})",
                          R"({"sizings": [{"sizeMax": -2}]})",
                          R"({"sizings": [{"entityIds": [1.5]}]})",
                          R"({"subdomainIds": [-1]})",
                          R"({"optimize": "yes"})",
                          R"({"particleType": 3000000000})"}) {
    MeshHypSettings r;
    EXPECT_FALSE(r.ReadJson(parse(bad))) << bad;
  }
  MeshHypSettings same;
  EXPECT_FALSE(same.ReadJson(
      parse(R"({"sizings": [{"objId": 5, "sizeMax": 1}, {"objId": 5, "sizeMax": 2}]})")));
}

TEST(MeshInputScript, FileNamesOfRegions) {
  MeshHypSettings a = region(2, MeshTopoSolid), b = region(5, MeshTopoStlShell),
                  c = region(9, MeshTopoSolid), d = region(0, MeshTopoStl3d),
                  e = region(4294967295u, MeshTopoShell);
  MeshInputData data;
  data.setAllSettings(3, 1, {&a, &b, &c, &d, &e}, ShapeFileStep, MeshFileUnv, "/m", "s2m.h5", "mm",
                      false);
  EXPECT_EQ(a.shapeFile, "Geom2.step");
  EXPECT_EQ(b.shapeFile, "Geom5.stl");
  EXPECT_EQ(c.shapeFile, "Geom9.step");
  EXPECT_EQ(d.shapeFile, "Geom0.stl");
  EXPECT_EQ(e.shapeFile, "Geom4294967295.step");
  EXPECT_EQ(c.meshFile, "Mesh9.unv");
  EXPECT_EQ(data.regions.at(5)->getMeshFileName(), "Mesh5.unv");
  EXPECT_EQ(data.getPartIds(), (std::vector<unsigned>{0, 2, 5, 9, 4294967295u}));
  MeshHypSettings again = region(2, MeshTopoShell);
  again.name = "later";
  const MeshInputData twice(1, {&a, &again});
  EXPECT_EQ(twice.getPartNames(), (std::vector<std::string>{"later"}));
  EXPECT_THROW(twice.getMaxSize(3), Viraz::ExceptionHandler);
  MeshInputData copy(data);
  copy.clear();
  EXPECT_EQ(data.regions.size(), 5u);
  MeshInputData assigned;
  assigned.inputShape = ShapeFileStl;
  assigned = data;
  EXPECT_EQ(assigned.inputShape, ShapeFileStep);
  EXPECT_EQ(assigned.outputMesh, MeshFileUnv);
}

TEST(MeshInputScript, WritesAndReadsBack) {
  const std::string dir = freshScratch();
  writeScript(dir);
  const Json::Value root = parse(readFile(dir + "/minput.json"));
  EXPECT_EQ(root["info"].asString(), "Korvan mesh input script");
  EXPECT_EQ(root["ver"], Json::Value("3.4"));
  EXPECT_EQ(root["nRegions"].asUInt(), 2u);
  EXPECT_EQ(root["regions"][0]["id"].asUInt(), 3u);
  EXPECT_FALSE(root.isMember("logFile"));
  EXPECT_EQ(root["outputMesh"].asString(), "vtu");
  EXPECT_EQ(root["mesher"].asInt(), 2);

  MeshInputData data;
  ASSERT_EQ(readScript(dir, data), FEM_MESH_OK);
  EXPECT_EQ(data.getPartIds(), (std::vector<unsigned>{3, 7}));
  EXPECT_EQ(data.getPartNames(), (std::vector<std::string>{"Part 3", "Part 7"}));
  EXPECT_EQ(data.dim, 3u);
  EXPECT_EQ(data.meshId, 21u);
  EXPECT_EQ(data.nThreads, 4u);
  EXPECT_EQ(data.mesher, MesherGmsh);
  EXPECT_EQ(data.inputShape, ShapeFileStep);
  EXPECT_EQ(data.outputMesh, MeshFileVtu);
  EXPECT_TRUE(data.binary);
  EXPECT_EQ(data.s2mfile, "s2m.h5");
  EXPECT_EQ(data.lengthUnit, "mm");
  EXPECT_EQ(data.logFile, "korvan_mesh");
  const MeshInputEntry& a = *data.regions.at(7);
  EXPECT_TRUE(a.IsSecondOrder());
  EXPECT_EQ(a.getGeomFileName(), "Geom7.step");
  EXPECT_EQ(data.regions.at(3)->getGeomFileName(), "Geom3.stl");
  double rate;
  unsigned perEdge, perRadius;
  a.getMeshGrowthData(rate, perEdge, perRadius);
  EXPECT_EQ(rate, 0.4);
  EXPECT_EQ(perRadius, 4u);
  EXPECT_EQ(a.getBoundingBox(), (std::vector<double>{0, 0, 0, 1, 2, 3}));
  EXPECT_EQ(a.getSettings().subdomainIds, (std::vector<unsigned>{4, 2}));
  EXPECT_EQ(a.getSettings().particleType, kvCAE::ParticleByMesh);
  EXPECT_EQ(data.getCurvesList(7), (std::vector<int>{3, 12}));
  EXPECT_EQ(data.getInflation(7, 11)->maxLayers, 9u);
  EXPECT_EQ(data.getInflation(7, 11)->option, -2);
  EXPECT_EQ(a.getSizing(12)->getEntityTags(), (std::vector<int>{5, 8}));
  EXPECT_EQ(a.getSizing(12)->sizeMax, 0.125);

  // A copied project reads its own folder, not the one its script records.
  const std::string copy = dir + "/copy";
  std::filesystem::create_directory(copy);
  std::filesystem::copy_file(dir + "/minput.json", copy + "/minput.json");
  MeshInputData moved;
  ASSERT_EQ(readScript(copy, moved), FEM_MESH_OK);
  EXPECT_EQ(moved.directory, copy);
  // Reading replaces what the data held.
  ASSERT_EQ(readScript(copy, data), FEM_MESH_OK);
  EXPECT_EQ(data.regions.size(), 2u);
}

TEST(MeshInputScript, VersionsSuffixesAndCounts) {
  const std::string dir = freshScratch();
  writeScript(dir);
  const Json::Value good = parse(readFile(dir + "/minput.json"));
  auto variant = [&](const std::function<void(Json::Value&)>& change) {
    Json::Value v = good;
    change(v);
    writeFile(dir + "/v.json", Json::StyledWriter().write(v));
    MeshInputData out;
    out.meshId = 99;
    const FemMeshErrorType r = readScript(dir, out, "v.json");
    if (r != FEM_MESH_OK) {
      EXPECT_EQ(out.meshId, 99u);
    }
    return r;
  };
  EXPECT_EQ(variant([](Json::Value& v) { v["ver"] = "1.0"; }), FEM_MESH_OK);
  EXPECT_EQ(variant([](Json::Value& v) { v.removeMember("ver"); }), FEM_MESH_OK);
  EXPECT_EQ(variant([](Json::Value& v) { v["outputMesh"] = "VTU"; }), FEM_MESH_OK);
  EXPECT_EQ(variant([](Json::Value& v) { v.removeMember("nThreads"); }), FEM_MESH_OK);
  EXPECT_EQ(variant([](Json::Value& v) { v["logFile"] = "run"; }), FEM_MESH_OK);
  for (const std::function<void(Json::Value&)>& bad :
       std::vector<std::function<void(Json::Value&)>>{
           [](Json::Value& v) { v["nRegions"] = 3; },
           [](Json::Value& v) { v.removeMember("nRegions"); },
           [](Json::Value& v) { v["outputMesh"] = "gmsh"; },
           [](Json::Value& v) { v.removeMember("inputShape"); },
           [](Json::Value& v) { v["nThreads"] = 0; },
           [](Json::Value& v) { v["nThreads"] = 100000; }, [](Json::Value& v) { v["dim"] = 7; },
           [](Json::Value& v) { v["s2mfile"] = "../../s2m.h5"; },
           [](Json::Value& v) { v["logFile"] = "/tmp/log"; },
           [](Json::Value& v) { v["regions"][1]["shapeFile"] = "../../../etc/passwd"; },
           [](Json::Value& v) { v["regions"][0]["refinement"] = 0; },
           [](Json::Value& v) { v["regions"][1]["id"] = v["regions"][0]["id"]; },
           [](Json::Value& v) { v["regions"] = Json::Value(Json::objectValue); },
           [](Json::Value& v) { v["mesher"] = "gmsh"; }})
    EXPECT_EQ(variant(bad), FEM_MESH_READ_SCRIPT_FAILED);

  MeshInputData out;
  EXPECT_EQ(readScript(dir, out, "missing.json"), FEM_MESH_READ_SCRIPT_FAILED);
  EXPECT_EQ(readScript(dir, out, ""), FEM_MESH_READ_SCRIPT_FAILED);
  for (const std::string& text : {std::string("not json"), std::string(100000, '['),
                                  std::string("[1, 2]"), std::string("{\"nRegions\": 1e999}")}) {
    writeFile(dir + "/v.json", text);
    EXPECT_EQ(readScript(dir, out, "v.json"), FEM_MESH_READ_SCRIPT_FAILED) << text.substr(0, 20);
  }
  // What follows the script is no part of it: a second document or the rest of a longer file.
  // (The JSON parser takes a NUL byte for the end of the text.)
  for (const std::string& tail : {std::string("{}"), std::string("\n   ]\n}\n"), std::string("\0{}", 3),
                                  std::string("\n\0\n   ]\n}\n", 9)}) {
    writeFile(dir + "/v.json", readFile(dir + "/minput.json") + tail);
    EXPECT_EQ(readScript(dir, out, "v.json"), FEM_MESH_READ_SCRIPT_FAILED) << tail;
  }
  // Comments are accepted.
  writeFile(dir + "/c.json", "// a comment\n" + readFile(dir + "/minput.json"));
  EXPECT_EQ(readScript(dir, out, "c.json"), FEM_MESH_OK);
}

// A control whose value cannot be read makes the script unreadable, and the reason names the
// control and its key, as it does for the region's own keys.
TEST(MeshInputScript, AnUnreadableControlIsRefusedNamingItsKey) {
  const std::string dir = freshScratch();
  writeScript(dir);
  const Json::Value good = parse(readFile(dir + "/minput.json"));
  const std::string sizing = "region 2 of \"regions\" (id 7): its sizing 12 cannot be read: ";
  const std::string layer = "region 2 of \"regions\" (id 7): its inflation 11 cannot be read: ";
  const std::string wrong = " holds a value of the wrong type or out of its range";
  const struct {
    std::function<void(Json::Value&)> change;
    std::string reason;
  } cases[] = {
      {[](Json::Value& v) { v["regions"][1]["sizings"][0]["sizeMax"] = "fine"; },
       sizing + "\"sizeMax\"" + wrong},
      {[](Json::Value& v) { v["regions"][1]["sizings"][0]["sizeMax"] = -1.0; },
       sizing + "\"sizeMax\" is below 0"},
      {[](Json::Value& v) { v["regions"][1]["sizings"][0]["nSampling"] = 1e12; },
       sizing + "\"nSampling\"" + wrong},
      {[](Json::Value& v) { v["regions"][1]["sizings"][0]["entityIds"][0] = "Face5"; },
       sizing + "\"entityIds\" holds a value that is not a sub-shape index"},
      {[](Json::Value& v) { v["regions"][1]["sizings"][0]["entityType"] = 4; },
       sizing + "\"entityType\"" + wrong},
      // One that is no object has no id either.
      {[](Json::Value& v) { v["regions"][1]["sizings"][0] = 12; },
       "region 2 of \"regions\" (id 7): its sizing 0 cannot be read: it is not an object"},
      {[](Json::Value& v) { v["regions"][1]["inflations"][0]["maxLayers"] = -3; },
       layer + "\"maxLayers\"" + wrong},
      {[](Json::Value& v) { v["regions"][1]["inflations"][0]["firstLayerHeight"] = 0; },
       layer + "\"firstLayerHeight\" is not a finite number above 0"},
      {[](Json::Value& v) { v["regions"][1]["inflations"][0]["quad"] = "yes"; },
       layer + "\"quad\"" + wrong},
      {[](Json::Value& v) { v["regions"][1]["inflations"][0]["entities"][0] = 3; },
       layer + "\"entities\" holds a value that is not a sub-shape name"},
      {[](Json::Value& v) { v["regions"][1]["inflations"][0]["entities"][0] = "Edge"; },
       layer + "\"entities\" holds a value that is not a sub-shape name"},
  };
  expectRefusedWithTheirReasons(dir, good, cases);
}

// Two controls of one kind in a region under one "objId" (a script written by hand, where the
// id is often left out and reads as 0): the later took the place of the earlier, whose size or
// layers the mesher then never saw while the run ended as a success. The script is refused,
// naming both controls and the id; controls of different ids, or of the two kinds under one id,
// are all read.
TEST(MeshInputScript, TwoControlsOfOneIdAreRefused) {
  const std::string dir = freshScratch();
  writeScript(dir);
  const Json::Value good = parse(readFile(dir + "/minput.json"));
  const std::string region = "region 2 of \"regions\" (id 7): ";
  auto second = [](Json::Value& v, const char* kind) {
    Json::Value& list = v["regions"][1][kind];
    const Json::Value first = list[0];
    list.append(first);
    return &list[1];
  };
  const struct {
    std::function<void(Json::Value&)> change;
    std::string reason;
  } cases[] = {
      {[&](Json::Value& v) { (*second(v, "sizings"))["sizeMax"] = 0.5; },
       region + "controls 1 and 2 of \"sizings\" both have the objId 12"},
      {[&](Json::Value& v) { (*second(v, "inflations"))["maxLayers"] = 2; },
       region + "controls 1 and 2 of \"inflations\" both have the objId 11"},
      {[&](Json::Value& v) {
         Json::Value& list = v["regions"][1]["sizings"];
         Json::Value other = list[0];
         other["objId"] = 13;
         list.append(other);
         Json::Value third = list[0];
         third.removeMember("objId");
         list.append(third);
         Json::Value fourth = list[0];
         fourth.removeMember("objId");
         list.append(fourth);
       },
       region + "controls 3 and 4 of \"sizings\" both have the objId 0"},
  };
  expectRefusedWithTheirReasons(dir, good, cases);

  Json::Value v = good;
  Json::Value other = v["regions"][1]["sizings"][0];
  other["objId"] = 13;
  other["sizeMax"] = 0.5;
  v["regions"][1]["sizings"].append(other);
  v["regions"][1]["sizings"][0]["objId"] = 11;  // the id of the region's inflation
  writeFile(dir + "/v.json", Json::StyledWriter().write(v));
  MeshInputScript script(dir, "v.json");
  ASSERT_TRUE(script.ReadJson((dir + "/v.json").c_str())) << script.getReadError();
  MeshInputData data;
  ASSERT_EQ(readScript(dir, data, "v.json"), FEM_MESH_OK);
  const MeshHypSettings& s = data.regions.at(7)->getSettings();
  ASSERT_EQ(s.sizings.size(), 2u);
  EXPECT_EQ(s.sizings.at(11)->sizeMax, 0.125);
  EXPECT_EQ(s.sizings.at(13)->sizeMax, 0.5);
  EXPECT_EQ(s.inflations.size(), 1u);
}

// Only a regular file of a script's size is read: a named pipe would hold the run until some
// other program writes into it (or forever), and a device or a huge file would be read into
// memory whole before the parser could refuse it.
TEST(MeshInputScript, OnlyARegularFileOfBoundedSizeIsRead) {
  const std::string dir = freshScratch();
  writeScript(dir);
  const std::string script = readFile(dir + "/minput.json");
  MeshInputData out;
  ASSERT_EQ(readScript(dir, out), FEM_MESH_OK);

  // A pipe that a writer fills as soon as a reader opens it: read, it yields a valid script.
  {
    meshrep_test::PipeFeeder pipe(dir + "/pipe.json", script);
    ASSERT_TRUE(pipe.made);
    EXPECT_EQ(readScript(dir, out, "pipe.json"), FEM_MESH_READ_SCRIPT_FAILED);
  }

  // A valid script followed by zeros up to beyond 64 MB (a sparse file).
  std::filesystem::copy_file(dir + "/minput.json", dir + "/huge.json");
  std::filesystem::resize_file(dir + "/huge.json", 64ull * 1024 * 1024 + 1);
  EXPECT_EQ(readScript(dir, out, "huge.json"), FEM_MESH_READ_SCRIPT_FAILED);
  std::filesystem::create_directory(dir + "/folder.json");
  EXPECT_EQ(readScript(dir, out, "folder.json"), FEM_MESH_READ_SCRIPT_FAILED);
  // A link to a script is read as the script.
  std::filesystem::create_symlink(dir + "/minput.json", dir + "/link.json");
  EXPECT_EQ(readScript(dir, out, "link.json"), FEM_MESH_OK);
}

TEST(MeshInputScript, FailedWritesAreReportedAndKeepTheOldFile) {
  const std::string dir = freshScratch();
  writeScript(dir);
  const std::string old = readFile(dir + "/minput.json");
  MessageCatcher messages;
  MeshInputScript empty(3, 1, dir, "s2m.h5", "mm", ShapeFileStep, MeshFileVtu, false, {});
  EXPECT_FALSE(empty.WriteJson((dir + "/minput.json").c_str()));
  std::filesystem::create_directory(dir + "/folder.json");
  MeshHypSettings a = region(1, MeshTopoSolid);
  MeshInputScript one(3, 1, dir, "s2m.h5", "mm", ShapeFileStep, MeshFileVtu, false, {{1, &a}});
  EXPECT_FALSE(one.WriteJson((dir + "/folder.json").c_str()));
  EXPECT_FALSE(one.WriteJson((dir + "/no/such/folder/minput.json").c_str()));
  EXPECT_EQ(messages.errors().size(), 3u);
  EXPECT_EQ(readFile(dir + "/minput.json"), old);
  EXPECT_THROW(
      MeshInputScript(3, 1, dir, "s", "mm", ShapeFileStep, MeshFileVtu, false, {{2, nullptr}}),
      Viraz::ExceptionHandler);
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir))
    names.insert(entry.path().filename());
  EXPECT_EQ(names, (std::set<std::string>{"folder.json", "minput.json"}));
}

// The script written onto a full disk (files held to no byte, a few bytes, half and all but one
// byte of it) is refused, and the script written before stays byte for byte, with nothing beside
// it.
TEST(MeshInputScript, AScriptOnAFullDiskKeepsTheEarlierOne) {
  const std::string dir = freshScratch();
  writeScript(dir, "whole.json");
  const std::string whole = readFile(dir + "/whole.json");
  std::filesystem::remove(dir + "/whole.json");
  MeshHypSettings a = region(1, MeshTopoSolid);
  MeshInputScript earlier(3, 1, dir, "s2m.h5", "mm", ShapeFileStep, MeshFileVtu, false, {{1, &a}});
  ASSERT_TRUE(earlier.WriteJson((dir + "/minput.json").c_str()));
  const std::string before = readFile(dir + "/minput.json");
  ASSERT_NE(before, whole);
  const rlim_t size = rlim_t(whole.size());
  for (const rlim_t limit : {rlim_t(0), rlim_t(9), size / 2, size - 1}) {
    SCOPED_TRACE("files of at most " + std::to_string(limit) + " bytes");
    const Viraz::IsolatedOutcome o = fulldisk::saveUnderLimit(limit, [&] {
      MessageCatcher quiet;
      return writtenScript(dir);
    });
    ASSERT_TRUE(o.ok()) << o.describe() << " " << o.data;
    EXPECT_EQ(o.data, "refused");
    EXPECT_EQ(readFile(dir + "/minput.json"), before);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), std::filesystem::directory_iterator()), 1);
  }
}

// JSON holds no NaN and no infinity (the writer puts null for NaN, which reads back as the
// setting's default, and 1e+9999 for an infinity): a script with such a value is not written,
// the reason names the value, and the script already there stays.
TEST(MeshInputScript, ANumberJsonCannotHoldIsNotWritten) {
  const std::string dir = freshScratch();
  writeScript(dir);
  const std::string old = readFile(dir + "/minput.json");
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const std::vector<std::pair<std::string, std::function<void(MeshHypSettings&)>>> cases{
      {"maxElemSize", [&](MeshHypSettings& s) { s.maxElemSize = nan; }},
      {"refinement", [&](MeshHypSettings& s) { s.refinement = inf; }},
      {"angleTolFacetOverlap", [&](MeshHypSettings& s) { s.angleTolFacetOverlap = -inf; }},
      {"growthRate", [&](MeshHypSettings& s) { s.fineness = 5, s.growthRate = nan; }},
      {"boundingBox", [&](MeshHypSettings& s) { s.boundingBox = {0, 0, 0, nan, 1, 1}; }},
      {"sizeMax",
       [&](MeshHypSettings& s) {
         MeshSettingSizing size(12);
         size.setEntities({"Face5"});
         size.sizeMax = nan;
         s.setSizing(12, size);
       }},
      {"firstLayerHeight",
       [&](MeshHypSettings& s) {
         MeshSettingInflation layers(11);
         layers.entities = {"Face2"};
         layers.firstLayerHeight = nan;
         s.setInflation(11, layers);
       }},
  };
  for (const auto& [key, spoil] : cases) {
    SCOPED_TRACE(key);
    MeshHypSettings a = region(4, MeshTopoSolid);
    spoil(a);
    MeshInputScript script(3, 1, dir, "s2m.h5", "mm", ShapeFileStep, MeshFileVtu, false,
                           {{4, &a}});
    MessageCatcher messages;
    EXPECT_FALSE(script.WriteJson((dir + "/minput.json").c_str()));
    ASSERT_EQ(messages.errors().size(), 1u);
    EXPECT_NE(messages.errors()[0].find("\"" + key + "\""), std::string::npos)
        << messages.errors()[0];
    EXPECT_EQ(readFile(dir + "/minput.json"), old);
  }
  // The largest and the smallest doubles are numbers JSON holds: written, and read back by
  // Python's json as they were.
  MeshHypSettings a = region(4, MeshTopoSolid);
  a.maxElemSize = std::numeric_limits<double>::max();
  a.boundingBox = {std::numeric_limits<double>::denorm_min(), -1e-9, 123456.789012345, 1, 2, 3};
  MeshInputScript script(3, 1, dir, "s2m.h5", "mm", ShapeFileStep, MeshFileVtu, false, {{4, &a}});
  ASSERT_TRUE(script.WriteJson((dir + "/minput.json").c_str()));
  MESHREP_NEEDS_PYTHON("json");
  const auto peer = meshrep_test::runPeer(
      {KORVAN_PYTHON3, "-c",
       "import json, sys; r = json.load(open(sys.argv[1]))['regions'][0]; "
       "print(' '.join(repr(v) for v in [r['maxElemSize']] + r['boundingBox']))",
       dir + "/minput.json"});
  ASSERT_EQ(peer.exitCode, 0) << peer.output;
  EXPECT_EQ(peer.output, "1.7976931348623157e+308 5e-324 -1e-09 123456.789012345 1.0 2.0 3.0\n");
}

// JSON text is UTF-8: a name in another encoding (Latin-1 from a script written elsewhere, a
// byte sequence cut short) cannot go out as it is, and JSON's writer put U+FFFD or an unrelated
// character in its place. Such a script is not written, and the reason names the key; names
// in UTF-8, any character of it included, are written and read back byte for byte.
TEST(MeshInputScript, ATextThatIsNotUtf8IsNotWritten) {
  const std::string dir = freshScratch();
  writeScript(dir);
  const std::string old = readFile(dir + "/minput.json");
  const std::vector<std::pair<std::string, std::string>> bad{
      {"Latin-1", "B\xfcgel"},
      {"Latin-1 before ASCII", "\xe9t\xe9"},
      {"lone continuation", "Part \x80"},
      {"cut short", "Part \xc3"},
      {"overlong", "\xc0\xaf"},
      {"surrogate", "\xed\xa0\x80"},
      {"above U+10FFFF", "\xf4\x90\x80\x80"},
      {"five bytes", "\xf8\x88\x80\x80\x80"}};
  for (const auto& [what, name] : bad) {
    SCOPED_TRACE(what);
    MeshHypSettings a = region(4, MeshTopoSolid);
    a.name = name;
    MeshInputScript script(3, 1, dir, "s2m.h5", "mm", ShapeFileStep, MeshFileVtu, false, {{4, &a}});
    MessageCatcher messages;
    EXPECT_FALSE(script.WriteJson((dir + "/minput.json").c_str()));
    ASSERT_EQ(messages.errors().size(), 1u);
    EXPECT_NE(messages.errors()[0].find("\"name\" holds text that is not UTF-8"), std::string::npos)
        << messages.errors()[0];
    EXPECT_EQ(readFile(dir + "/minput.json"), old);
  }
  {
    SCOPED_TRACE("length unit");
    MeshHypSettings a = region(4, MeshTopoSolid);
    MeshInputScript script(3, 1, dir, "s2m.h5", "\xb5m", ShapeFileStep, MeshFileVtu, false,
                           {{4, &a}});
    MessageCatcher messages;
    EXPECT_FALSE(script.WriteJson((dir + "/minput.json").c_str()));
    ASSERT_EQ(messages.errors().size(), 1u);
    EXPECT_NE(messages.errors()[0].find("\"lengthUnit\""), std::string::npos)
        << messages.errors()[0];
    EXPECT_EQ(readFile(dir + "/minput.json"), old);
  }
  for (const std::string name :
       {"B\xc3\xbcgel", "\xf0\x9f\x98\x80", "\xef\xbf\xbf \xf4\x8f\xbf\xbf", "\xe2\x80\xa8\x7f",
        "\xed\x9f\xbf\xee\x80\x80"}) {
    MeshHypSettings a = region(4, MeshTopoSolid);
    a.name = name;
    MeshInputScript script(3, 1, dir, "s2m.h5", "mm", ShapeFileStep, MeshFileVtu, false, {{4, &a}});
    ASSERT_TRUE(script.WriteJson((dir + "/minput.json").c_str())) << name;
    MeshInputData back;
    ASSERT_EQ(readScript(dir, back), FEM_MESH_OK) << name;
    EXPECT_EQ(back.regions.at(4)->getSettings().name, name);
  }
}

// A mesh input script saved where a symbolic link stands goes into the file the link leads to;
// the link stays a link.
TEST(MeshInputScript, AWriteThroughALinkReplacesWhatItLeadsTo) {
  const std::string dir = freshScratch();
  std::filesystem::create_directory(dir + "/real");
  {
    std::ofstream old(dir + "/real/minput.json");
    old << "old script\n";
  }
  std::filesystem::create_symlink("real/minput.json", dir + "/minput.json");
  MeshHypSettings a = region(1, MeshTopoSolid);
  MeshInputScript one(3, 1, dir, "s2m.h5", "mm", ShapeFileStep, MeshFileVtu, false, {{1, &a}});
  ASSERT_TRUE(one.WriteJson((dir + "/minput.json").c_str()));
  EXPECT_TRUE(std::filesystem::is_symlink(dir + "/minput.json"));
  const std::string written = readFile(dir + "/real/minput.json");
  EXPECT_NE(written, "old script\n");
  EXPECT_EQ(readFile(dir + "/minput.json"), written);
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir + "/real"))
    names.insert(entry.path().filename());
  EXPECT_EQ(names, (std::set<std::string>{"minput.json"}));
}

// The saver under the mesh files: a target of a 250-byte name is written; a new file gets the
// permissions the umask leaves, a replaced one keeps its own; a pipe or folder is refused.
TEST(MeshFileSave, LongNamesPermissionsAndSpecialTargets) {
  namespace fs = std::filesystem;
  const std::string dir = freshScratch();
  const std::string path = dir + "/" + std::string(245, 'j') + ".json";
  const auto save = [](const std::string& target, const std::string& text) {
    kvMsh::MeshFileSave file(target);
    if (!file.open()) return file.getError();
    file.stream() << text;
    return file.commit() ? std::string("saved") : file.getError();
  };
  const mode_t old = ::umask(027);
  const std::string first = save(path, "first");
  ::umask(old);
  ASSERT_EQ(first, "saved");
  EXPECT_EQ(fs::status(path).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_read);
  // Shared in another group of this user where there is one: it stays in that group.
  const std::optional<gid_t> group = othergroup::besides(othergroup::of(path));
  if (group) ASSERT_TRUE(othergroup::share(path, *group, 0604));
  ASSERT_EQ(save(path, "second"), "saved");
  EXPECT_EQ(readFile(path), "second");
  EXPECT_EQ(fs::status(path).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_read);
  if (group) EXPECT_EQ(othergroup::of(path), *group);

  ASSERT_EQ(::mkfifo((dir + "/pipe.json").c_str(), 0600), 0);
  EXPECT_EQ(save(dir + "/pipe.json", "x"), "Cannot write " + dir + "/pipe.json: it is a named pipe.");
  EXPECT_TRUE(fs::is_fifo(dir + "/pipe.json"));
  // A pipe that takes the target's place while the file is written stays too.
  {
    kvMsh::MeshFileSave file(dir + "/late.json");
    ASSERT_TRUE(file.open());
    file.stream() << "late";
    ASSERT_EQ(::mkfifo((dir + "/late.json").c_str(), 0600), 0);
    EXPECT_FALSE(file.commit());
  }
  EXPECT_TRUE(fs::is_fifo(dir + "/late.json"));
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 3);
}

// A save killed before its end (twice) keeps the file it was replacing, and the next save of the
// same file removes what the killed ones left beside it, but not the new file of a save of the
// same target that still runs: killed saves would otherwise pile up hidden files for good.
TEST(MeshFileSave, TheSaveAfterKilledOnesRemovesTheirFilesButNotThoseOfARunningOne) {
  namespace fs = std::filesystem;
  const std::string dir = freshScratch();
  const std::string target = dir + "/display, mesh.vtu";
  const auto save = [&](const std::string& text, bool killed) {
    kvMsh::MeshFileSave file(target);
    if (!file.open()) return false;
    file.stream() << text << std::flush;
    if (killed) std::raise(SIGKILL);
    return file.commit();
  };
  ASSERT_TRUE(save("old", false));
  for (int i = 0; i < 2; ++i) {
    const Viraz::IsolatedOutcome killed = fulldisk::killedAtLimit(RLIM_INFINITY, [&] { return save("new", true); });
    ASSERT_EQ(killed.kind, Viraz::IsolatedOutcome::Crashed) << killed.describe();
  }
  EXPECT_EQ(readFile(target), "old");
  std::set<std::string> left;
  for (const auto& entry : fs::directory_iterator(dir))
    if (entry.path() != target) left.insert(entry.path().string());
  ASSERT_FALSE(left.empty());
  // A save still running holds its file.
  std::string running;
  const int hold = fulldisk::holdARunningSaveLike(*left.begin(), running);
  ASSERT_GE(hold, 0);
  const bool saved = save("next", false);
  ::close(hold);
  ASSERT_TRUE(saved);
  EXPECT_EQ(readFile(target), "next");
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.insert(entry.path().string());
  EXPECT_EQ(names, (std::set<std::string>{target, running}));
}

// Whatever the in-memory check lets through comes back from the file as it was written:
// controls left at their defaults, names holding the file's own quotes and line breaks, and
// numbers that need all their digits.
TEST(MeshInputScript, CheckedInputComesBackUnchanged) {
  const std::string dir = freshScratch();
  MeshHypSettings a = region(6, MeshTopoSolid);
  a.name = "Bracket \"left\"\n\t},{\"id\": 9 \\ \xc3\xbc";
  a.maxElemSize = 0.1 + 0.2;
  a.refinement = 1.0 / 3.0;
  a.fineness = 5;
  a.setMeshGrowthData(std::nextafter(0.3, 1.0), 3, 4);
  a.boundingBox = {-1e-300, 0, 0, 1.0 / 7.0, 2, 3};
  MeshSettingInflation layer(11);
  layer.entities = {"Edge1"};
  a.setInflation(11, layer);
  MeshSettingSizing unset(12);
  unset.setEntities({"Face5"});
  a.setSizing(12, unset);
  MeshInputScript script(3, 1, dir, "s2m.h5", "mm", ShapeFileStep, MeshFileVtu, false,
                         {{6, &a}});
  script.getData().nThreads = 2;
  std::string why;
  ASSERT_TRUE(script.getData().check(&why)) << why;
  ASSERT_TRUE(script.WriteJson((dir + "/minput.json").c_str()));

  MeshInputData back;
  ASSERT_EQ(readScript(dir, back), FEM_MESH_OK);
  ASSERT_EQ(back.getPartIds(), (std::vector<unsigned>{6}));
  EXPECT_TRUE(back.check(&why)) << why;
  Json::Value written, reread;
  script.getData().regions.at(6)->WriteJson(written);
  back.regions.at(6)->WriteJson(reread);
  EXPECT_EQ(reread, written) << reread.toStyledString();
  EXPECT_EQ(back.regions.at(6)->getSettings().name, a.name);
  EXPECT_EQ(back.getMaxSize(6), 0.1 + 0.2);
  EXPECT_EQ(back.regions.at(6)->getSizing(12)->sizeMax, 0.0);
}

// Damaged copies of a script, each read in a child process: read, or refused with a reason,
// never a crash, hang, exit or exception.
TEST(MeshInputScript, MutantsAreReadOrRefusedWithAReason) {
  const std::string dir = freshScratch();
  writeScript(dir);
  const std::string valid = readFile(dir + "/minput.json");
  auto outcome = [&](const std::string& file) -> std::string {
    const std::filesystem::path path(file);
    MeshInputScript script(path.parent_path().string(), path.filename().string());
    MeshInputData data;
    if (script.readMeshInputScript(data) == FEM_MESH_OK) return "read";
    return script.getReadError().empty() ? "refused without a reason" : "refused";
  };
  ASSERT_EQ(outcome(dir + "/minput.json"), "read");
  const MutationTest::Summary s = MutationTest::runMutants(valid, dir + "/mutant.json", 9100, 300, outcome);
  EXPECT_TRUE(s.failures.empty()) << MutationTest::joined(s.failures);
  EXPECT_GT(s.refused, 0);
  EXPECT_GT(s.read, 0);
}
