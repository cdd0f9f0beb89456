// The shape-to-mesh mapping and its HDF5 ("s2m.h5") and JSON files: queries, round trips,
// the HDF5 layout as h5dump shows it, and files that must be refused without harm.

#include <gtest/gtest.h>
#include <hdf5.h>
#include <json/json.h>

#include <chrono>
#include <cmath>
#include <ctime>
#include <fstream>
#include <iterator>
#include <thread>
#include <filesystem>
#include <limits>
#include <functional>
#include <set>

#include "ExceptionHandler.h"
#include "Hdf5Utilities.h"
#include "MeshRepTestSupport.h"
#include "Hdf5MutationSupport.h"
#include "MutationSupport.h"
#include "Shape2MeshAssembly.h"
#include "../../../Base/tests/FullDisk.h"

using namespace kvMsh;
using meshrep_test::MessageCatcher;

namespace {

// Parts 5 (solid, every kind) and 12 (beam), as the mesher builds them.
Shape2MeshAssembly sample() {
  Shape2MeshAssembly a(3, 8, "vtu", true);
  auto* solid = new Shape2MeshRegion(5, "Bracket", {0, 0, 0, 1, 2, 3}, kvCAE::ParticleByLattice);
  solid->topoType = MeshTopoSolid;
  solid->addShape2MeshData(kvShapeSolid, 1, 1, {1, 2, 3});
  solid->addShape2MeshData(kvShapeFace, 12, 40, {7, 8});
  solid->addShape2MeshData(kvShapeFace, 2, 41, {});
  solid->addShape2MeshData(kvShapeEdge, 3, 50, {9});
  solid->addShape2MeshData(kvShapeVertex, 1, 7, {101});
  solid->addShape2MeshData(kvShapeVertex, 2, 9, {102});
  Shape2MeshEntry* face = solid->faces.getEntries().at(12);
  face->setVolSurfIds({30, 31}, {0, 7, -1});
  face->subdomainId = 4;
  a.AddRegion(5, solid);
  auto* beam = new Shape2MeshRegion(12, "Rod", {}, kvCAE::ParticleByNone);
  beam->topoType = MeshTopoBeam;
  beam->addShape2MeshData(kvShapeEdge, 1, 2, {20, 21});
  a.AddRegion(12, beam);
  return a;
}

void expectSame(const Shape2MeshAssembly& a, const Shape2MeshAssembly& b, bool json) {
  EXPECT_EQ(a.dim, b.dim);
  EXPECT_EQ(a.idMeshGrp, b.idMeshGrp);
  EXPECT_EQ(a.mformat, b.mformat);
  EXPECT_EQ(a.binary, b.binary);
  ASSERT_EQ(a.getRegions().size(), b.getRegions().size());
  for (const auto& [id, r] : a.getRegions()) {
    const Shape2MeshRegion* s = b.getRegion(id);
    ASSERT_NE(s, nullptr) << id;
    EXPECT_EQ(r->objId, s->objId);
    EXPECT_EQ(r->objName, s->objName);
    EXPECT_EQ(r->topoType, s->topoType);
    EXPECT_EQ(r->particleType, s->particleType);
    EXPECT_EQ(r->boundingBox, s->boundingBox);
    const Shape2MeshData* da[4] = {&r->subdomains, &r->faces, &r->edges, &r->vertices};
    const Shape2MeshData* db[4] = {&s->subdomains, &s->faces, &s->edges, &s->vertices};
    for (int k = 0; k < 4; ++k) {
      ASSERT_EQ(da[k]->getEntries().size(), db[k]->getEntries().size()) << id << " " << k;
      for (const auto& [index, e] : da[k]->getEntries()) {
        const Shape2MeshEntry* f = db[k]->getEntries().at(index);
        EXPECT_EQ(e->index, f->index);
        EXPECT_EQ(e->shapeId, f->shapeId);
        EXPECT_EQ(e->elemIds, f->elemIds);
        EXPECT_EQ(json ? e->subdomainId : 0u, f->subdomainId);
        if (json || k < 3) {
          EXPECT_EQ(e->volIds, f->volIds);
          EXPECT_EQ(e->surfIdx, f->surfIdx);
        }
      }
    }
  }
}

std::string h5dump(const std::string& path) {
  const auto r = meshrep_test::runPeer({"/usr/bin/h5dump", path}, 60);
  EXPECT_EQ(r.exitCode, 0);
  return r.output;
}

// Opens a written file to change it.
struct Editable {
  explicit Editable(const std::string& path)
      : file(H5Fopen(path.c_str(), H5F_ACC_RDWR, H5P_DEFAULT)) {}
  ~Editable() { H5Fclose(file); }
  hid_t file;
};

}  // namespace

TEST(Shape2Mesh, MappingQueries) {
  Shape2MeshAssembly empty;
  std::vector<unsigned> ids{1, 2};
  std::vector<std::string> names{"x"};
  empty.getRegionIdsNames(ids, names);
  EXPECT_TRUE(ids.empty() && names.empty());
  EXPECT_TRUE(empty.getMeshFileNames().empty());
  EXPECT_EQ(empty.getRegion(3), nullptr);
  EXPECT_FALSE(empty.getElemIdsBySubshapeIdx(3, kvShapeFace, 1, ids));
  EXPECT_THROW(empty.getMeshTopoByRegionId(3), Viraz::ExceptionHandler);
  EXPECT_FALSE(empty.AddRegion(1, nullptr));

  Shape2MeshAssembly a = sample();
  EXPECT_EQ(a.getMeshFileNames(), (std::vector<std::string>{"Mesh5", "Mesh12"}));
  a.getRegionIdsNames(ids, names);
  EXPECT_EQ(ids, (std::vector<unsigned>{5, 12}));
  EXPECT_EQ(names, (std::vector<std::string>{"Bracket", "Rod"}));
  EXPECT_EQ(a.getMeshTopoByRegionId(12), MeshTopoBeam);
  EXPECT_EQ(a.getParticleTypeByRegionId(5), kvCAE::ParticleByLattice);
  EXPECT_EQ(a.getBoundingBox(5).size(), 6u);
  std::vector<unsigned> first{99}, second{98};
  ASSERT_TRUE(a.getS2mConnectionByPartId(5, first, second));
  EXPECT_EQ(first, (std::vector<unsigned>{9}));
  EXPECT_EQ(second, (std::vector<unsigned>{7, 8}));
  second = {98};
  ASSERT_TRUE(a.getS2mConnectionByPartId(12, first, second));
  EXPECT_EQ(first, (std::vector<unsigned>{20, 21}));
  EXPECT_EQ(second, (std::vector<unsigned>{98}));
  ASSERT_TRUE(a.getElemIdsBySubshapeIdx(5, kvShapeVertex, 2, ids));
  EXPECT_EQ(ids, (std::vector<unsigned>{102}));
  EXPECT_FALSE(a.getElemIdsBySubshapeIdx(5, kvShapeFace, 77, ids));
  EXPECT_TRUE(ids.empty());

  Shape2MeshRegion* r = a.getRegion(5);
  std::map<unsigned, Shape2MeshEntry*> entries{{1, nullptr}};
  EXPECT_FALSE(r->getS2mEntriesByType(kvShapeVertex, entries));
  EXPECT_EQ(entries.size(), 1u);
  ASSERT_TRUE(r->getS2mEntriesByType(kvShapeFace, entries));
  EXPECT_EQ(entries.size(), 2u);
  ASSERT_TRUE(r->getElemsOnEntity(kvShapeShell, ids));
  EXPECT_EQ(ids, (std::vector<unsigned>{7, 8}));
  ASSERT_TRUE(r->getElemsOnEntity(kvShapeWire, ids));
  EXPECT_EQ(ids, (std::vector<unsigned>{9}));
  EXPECT_FALSE(r->getElemsOnEntity(static_cast<kvShapeType>(0), ids));
  EXPECT_FALSE(r->addShape2MeshData(kvShapeWire, 1, 1, {1}));
  EXPECT_FALSE(r->addShape2MeshData(kvShapeFace, 12, 1, {1}));
  EXPECT_TRUE(r->faces.hasElements());

  Shape2MeshData data(kvShapeEdge);
  data.addEntry(2, 0, {5, 6});
  data.addEntry(1, 0, {9});
  data.getAllElemIds(ids);
  EXPECT_EQ(ids, (std::vector<unsigned>{9, 5, 6}));
  std::vector<unsigned> list{1, 2};
  data.getEntries().at(1)->appendIds(list);
  EXPECT_EQ(list, (std::vector<unsigned>{1, 2, 9}));
  EXPECT_EQ(data.getEntries().at(1)->elemKind, kvElemLine);

  Shape2MeshAssembly copy(a);
  copy.clear();
  EXPECT_EQ(a.getRegions().size(), 2u);
  a = a;
  EXPECT_EQ(a.getRegions().size(), 2u);
  auto* replacement = new Shape2MeshRegion();
  a.AddRegion(5, replacement);
  EXPECT_EQ(a.getRegion(5), replacement);
  a.AddRegion(5, replacement);
  EXPECT_EQ(a.getRegion(5)->objName, "unnamedShape");
  a.remove({7, 9});
  EXPECT_EQ(a.getRegions().size(), 2u);
  a.remove({12});
  EXPECT_EQ(a.getRegions().size(), 1u);
}

TEST(Shape2Mesh, HdfFileRoundTripAndLayout) {
  const std::string dir = freshScratch();
  const Shape2MeshAssembly a = sample();
  ASSERT_TRUE(a.Write((dir + "/s2m.h5").c_str()));
  Shape2MeshAssembly b;
  b.ver = 2.0;
  ASSERT_TRUE(b.Read((dir + "/s2m.h5").c_str()));
  expectSame(a, b, false);
  EXPECT_EQ(b.ver, 2.0);
  // An entry without ids reads back empty; vertex entries come back as node entries.
  EXPECT_TRUE(b.getRegion(5)->faces.getEntries().at(2)->elemIds.empty());
  EXPECT_EQ(b.getRegion(5)->vertices.getEntries().at(1)->elemKind, kvElemNode);
  EXPECT_EQ(b.getRegion(5)->faces.getEntries().at(12)->surfIdx, (std::vector<short>{0, 7, -1}));

  const std::string dump = h5dump(dir + "/s2m.h5");
  for (const char* part :
       {"GROUP \"KVDBFormatDescriptor\"", "GROUP \"S2M_DB\"", "GROUP \"region_5\"",
        "GROUP \"region_12\"", "GROUP \"subdomains\"", "GROUP \"solid_1\"", "GROUP \"face_12\"",
        "GROUP \"face_2\"", "GROUP \"edge_3\"", "GROUP \"vertices\"",
        "\"A shape-mesh file generated by Korvan.\"", "\"shape2mesh table\""})
    EXPECT_NE(dump.find(part), std::string::npos) << part;
  auto block = [&dump](const std::string& name, std::size_t from = 0) {
    const std::size_t at = dump.find(name, from);
    if (at == std::string::npos) return std::string();
    return dump.substr(at, dump.find('}', dump.find("DATA {", at)) - at);
  };
  EXPECT_NE(block("ATTRIBUTE \"dim\"").find("H5T_STD_U32LE"), std::string::npos);
  EXPECT_NE(block("ATTRIBUTE \"binary\"").find("H5T_STD_I8LE"), std::string::npos);
  EXPECT_NE(block("ATTRIBUTE \"binary\"").find("(0): 1"), std::string::npos);
  EXPECT_NE(block("ATTRIBUTE \"meshFormat\"").find("H5T_VARIABLE"), std::string::npos);
  EXPECT_NE(block("ATTRIBUTE \"topoType\"", dump.find("GROUP \"region_5\"")).find("\"solid\""),
            std::string::npos);
  EXPECT_NE(block("ATTRIBUTE \"boundingBox\"").find("H5T_IEEE_F64LE"), std::string::npos);
  const std::size_t face = dump.find("GROUP \"face_12\"");
  EXPECT_NE(block("DATASET \"surfIdx\"", face).find("H5T_STD_I16LE"), std::string::npos);
  EXPECT_NE(block("DATASET \"surfIdx\"", face).find("0, 7, -1"), std::string::npos);
  EXPECT_NE(block("DATASET \"elemIds\"", face).find("H5T_STD_U32LE"), std::string::npos);
  const std::size_t vertices = dump.find("GROUP \"vertices\"");
  EXPECT_NE(block("DATASET \"indices\"", vertices).find("1, 2"), std::string::npos);
  EXPECT_NE(block("DATASET \"shapeIds\"", vertices).find("7, 9"), std::string::npos);
  EXPECT_NE(block("DATASET \"elemIds\"", vertices).find("101, 102"), std::string::npos);
  // The beam region has no box attribute and only its edges.
  const std::string beam =
      dump.substr(dump.find("GROUP \"region_12\""),
                  dump.find("GROUP \"region_5\"") - dump.find("GROUP \"region_12\""));
  EXPECT_EQ(beam.find("boundingBox"), std::string::npos);
  EXPECT_EQ(beam.find("faces"), std::string::npos);
  EXPECT_NE(beam.find("GROUP \"edges\""), std::string::npos);

  // An empty assembly: header and S2M_DB only.
  const Shape2MeshAssembly none(2, 1, "unv", false);
  ASSERT_TRUE(none.Write((dir + "/none.h5").c_str()));
  Shape2MeshAssembly back;
  ASSERT_TRUE(back.Read((dir + "/none.h5").c_str()));
  EXPECT_TRUE(back.getRegions().empty());
  EXPECT_EQ(back.mformat, "unv");
  EXPECT_EQ(h5dump(dir + "/none.h5").find("region_"), std::string::npos);

  // Reading adds to what the assembly holds.
  Shape2MeshAssembly holder;
  auto* kept = new Shape2MeshRegion(3, "kept", {}, kvCAE::ParticleByNone);
  holder.AddRegion(3, kept);
  holder.AddRegion(5, new Shape2MeshRegion(5, "old", {}, kvCAE::ParticleByNone));
  ASSERT_TRUE(holder.Read((dir + "/s2m.h5").c_str()));
  EXPECT_EQ(holder.getRegion(3), kept);
  EXPECT_EQ(holder.getRegion(5)->objName, "Bracket");
  EXPECT_NE(holder.getRegion(12), nullptr);
}

// The table of one assembly written twice, a second apart, is the same file byte for byte: its
// groups and datasets carry no time stamp (those of HDF5 count seconds).
TEST(Shape2Mesh, ATableWrittenTwiceASecondApartIsTheSameFile) {
  const std::string dir = freshScratch();
  const Shape2MeshAssembly a = sample();
  ASSERT_TRUE(a.Write((dir + "/first.h5").c_str()));
  const std::time_t start = std::time(nullptr);
  while (std::time(nullptr) == start) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  ASSERT_TRUE(a.Write((dir + "/second.h5").c_str()));
  auto bytes = [](const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  };
  const std::string first = bytes(dir + "/first.h5");
  ASSERT_FALSE(first.empty());
  EXPECT_TRUE(first == bytes(dir + "/second.h5"));
}

TEST(Shape2Mesh, HdfFilesEditedAfterWriting) {
  const std::string dir = freshScratch();
  const std::string path = dir + "/s2m.h5";
  // The region group's name is not read: region_5 renamed region_3 is still part 5.
  ASSERT_TRUE(sample().Write(path.c_str()));
  {
    Editable f(path);
    ASSERT_GE(
        H5Lmove(f.file, "/S2M_DB/region_5", f.file, "/S2M_DB/region_3", H5P_DEFAULT, H5P_DEFAULT),
        0);
  }
  Shape2MeshAssembly a;
  ASSERT_TRUE(a.Read(path.c_str()));
  EXPECT_NE(a.getRegion(5), nullptr);
  EXPECT_EQ(a.getRegion(3), nullptr);

  // A stored "binary" of 2 is not 1: false.
  {
    Editable f(path);
    H5Adelete_by_name(f.file, "/S2M_DB", "binary", H5P_DEFAULT);
    const hid_t g = H5Gopen2(f.file, "/S2M_DB", H5P_DEFAULT);
    HdfUtilities::writeAttribute(g, "binary", static_cast<char>(2));
    H5Gclose(g);
  }
  ASSERT_TRUE(a.Read(path.c_str()));
  EXPECT_FALSE(a.binary);

  // stl3d regions keep their particle type and box.
  Shape2MeshAssembly stl(3, 1, "vtu", false);
  auto* r = new Shape2MeshRegion(4, "scan", {1, 2, 3, 4, 5, 6}, kvCAE::ParticleByNetwork);
  r->topoType = MeshTopoStl3d;
  r->addShape2MeshData(kvShapeFace, 1, 1, {3});
  stl.AddRegion(4, r);
  ASSERT_TRUE(stl.Write(path.c_str()));
  Shape2MeshAssembly back;
  ASSERT_TRUE(back.Read(path.c_str()));
  expectSame(stl, back, false);

  // Changed or missing attributes and datasets: the read fails and the assembly stays.
  const std::vector<std::pair<const char*, std::function<void(hid_t)>>> edits{
      {"no particle type",
       [](hid_t f) { H5Adelete_by_name(f, "/S2M_DB/region_5", "particleType", H5P_DEFAULT); }},
      {"signed objId",
       [](hid_t f) {
         H5Adelete_by_name(f, "/S2M_DB/region_5", "objId", H5P_DEFAULT);
         const hid_t g = H5Gopen2(f, "/S2M_DB/region_5", H5P_DEFAULT);
         HdfUtilities::writeAttribute(g, "objId", -5);
         H5Gclose(g);
       }},
      {"unknown topology",
       [](hid_t f) {
         H5Adelete_by_name(f, "/S2M_DB/region_5", "topoType", H5P_DEFAULT);
         const hid_t g = H5Gopen2(f, "/S2M_DB/region_5", H5P_DEFAULT);
         HdfUtilities::writeAttribute(g, "topoType", std::string("jelly"));
         H5Gclose(g);
       }},
      {"short vertex list",
       [](hid_t f) {
         H5Ldelete(f, "/S2M_DB/region_5/vertices/shapeIds", H5P_DEFAULT);
         const hid_t g = H5Gopen2(f, "/S2M_DB/region_5/vertices", H5P_DEFAULT);
         HdfUtilities::writeDataset(g, "shapeIds", std::vector<unsigned int>{7});
         H5Gclose(g);
       }},
      {"two regions of one part",
       [](hid_t f) {
         H5Adelete_by_name(f, "/S2M_DB/region_12", "objId", H5P_DEFAULT);
         const hid_t g = H5Gopen2(f, "/S2M_DB/region_12", H5P_DEFAULT);
         HdfUtilities::writeAttribute(g, "objId", 5u);
         H5Gclose(g);
       }},
      {"dataset in the region list",
       [](hid_t f) {
         const hid_t g = H5Gopen2(f, "/S2M_DB", H5P_DEFAULT);
         HdfUtilities::writeDataset(g, "stray", std::vector<unsigned int>{1});
         H5Gclose(g);
       }},
      {"huge dataset", [](hid_t f) {
         // Declared a thousand million ids, never stored: refused before anything is read.
         H5Ldelete(f, "/S2M_DB/region_5/faces/face_12/elemIds", H5P_DEFAULT);
         const hsize_t dims[1] = {1000000000};
         const hid_t space = H5Screate_simple(1, dims, nullptr);
         const hid_t d = H5Dcreate2(f, "/S2M_DB/region_5/faces/face_12/elemIds", H5T_NATIVE_UINT,
                                    space, H5P_DEFAULT, H5P_DEFAULT, H5P_DEFAULT);
         H5Dclose(d);
         H5Sclose(space);
       }}};
  for (const auto& [name, edit] : edits) {
    ASSERT_TRUE(sample().Write(path.c_str()));
    {
      Editable f(path);
      edit(f.file);
    }
    Shape2MeshAssembly holder(1, 2, "keep", false);
    holder.AddRegion(9, new Shape2MeshRegion(9, "nine", {}, kvCAE::ParticleByNone));
    EXPECT_FALSE(holder.Read(path.c_str())) << name;
    EXPECT_EQ(holder.mformat, "keep") << name;
    EXPECT_EQ(holder.getRegions().size(), 1u) << name;
  }
  // Not HDF5 at all, empty, cut short, missing.
  ASSERT_TRUE(sample().Write(path.c_str()));
  const std::string bytes = readFile(path);
  for (const std::string& content :
       {std::string("plain text"), std::string(), bytes.substr(0, bytes.size() / 2)}) {
    writeFile(dir + "/bad.h5", content);
    Shape2MeshAssembly holder;
    EXPECT_FALSE(holder.Read((dir + "/bad.h5").c_str()));
    EXPECT_TRUE(holder.getRegions().empty());
  }
  Shape2MeshAssembly holder;
  EXPECT_FALSE(holder.Read((dir + "/missing.h5").c_str()));
  EXPECT_FALSE(holder.Read(nullptr));
}

TEST(Shape2Mesh, JsonFileRoundTripAndRefusals) {
  const std::string dir = freshScratch();
  const Shape2MeshAssembly a = sample();
  ASSERT_TRUE(a.Write((dir + "/s2m.json").c_str()));
  Shape2MeshAssembly b;
  ASSERT_TRUE(b.Read((dir + "/s2m.json").c_str()));
  expectSame(a, b, true);
  EXPECT_EQ(b.ver, 1.0);
  EXPECT_EQ(b.doc, "shape2mesh table");
  Json::Value root;
  ASSERT_TRUE(Json::Reader().parse(readFile(dir + "/s2m.json"), root));
  EXPECT_EQ(root["description"].asString(), "A shape-mesh file generated by Korvan.");
  EXPECT_EQ(root["regions"][1]["boundingBox"].size(), 0u);
  EXPECT_FALSE(root["regions"][1].isMember("faces"));
  EXPECT_EQ(root["regions"][0]["faces"]["subshapeType"].asString(), "face");

  const Shape2MeshAssembly none(2, 1, "unv", false);
  ASSERT_TRUE(none.Write((dir + "/none.json").c_str()));
  ASSERT_TRUE(Json::Reader().parse(readFile(dir + "/none.json"), root));
  EXPECT_EQ(root.size(), 7u);
  Shape2MeshAssembly back;
  ASSERT_TRUE(back.Read((dir + "/none.json").c_str()));
  EXPECT_TRUE(back.getRegions().empty());
  writeFile(dir + "/bare.json", "{}");
  ASSERT_TRUE(back.Read((dir + "/bare.json").c_str()));
  EXPECT_EQ(back.ver, 0.0);

  Json::Value good;
  ASSERT_TRUE(Json::Reader().parse(readFile(dir + "/s2m.json"), good));
  const std::vector<std::function<void(Json::Value&)>> bad{
      [](Json::Value& v) { v["regions"][0]["boundingBox"] = 3; },
      [](Json::Value& v) { v["regions"][0]["topoType"] = "jelly"; },
      [](Json::Value& v) { v["regions"][0]["faces"]["subshapeType"] = "edge"; },
      [](Json::Value& v) { v["regions"][0]["faces"]["subshapes"][1]["index"] = 2; },
      [](Json::Value& v) { v["regions"][0]["faces"]["subshapes"][0]["surfIdx"][0] = 40000; },
      [](Json::Value& v) { v["regions"][0]["faces"]["subshapes"][0]["elemIds"][0] = -1; },
      [](Json::Value& v) { v["regions"] = 5; },
      // Two regions of one part: the second took the first one's place, and that part's
      // mapping was gone without a word.
      [](Json::Value& v) { v["regions"][1]["objId"] = 5; },
      [](Json::Value& v) { v["dim"] = "three"; }};
  for (std::size_t i = 0; i < bad.size(); ++i) {
    Json::Value v = good;
    bad[i](v);
    writeFile(dir + "/bad.json", Json::StyledWriter().write(v));
    Shape2MeshAssembly holder(1, 2, "keep", false);
    EXPECT_FALSE(holder.Read((dir + "/bad.json").c_str())) << i;
    EXPECT_EQ(holder.mformat, "keep") << i;
    EXPECT_TRUE(holder.getRegions().empty()) << i;
  }
  writeFile(dir + "/bad.json", "{\"regions\": [");
  EXPECT_FALSE(back.Read((dir + "/bad.json").c_str()));

  // What follows the table is no part of it; only a regular file of bounded size is opened.
  const std::string table = readFile(dir + "/s2m.json");
  // (The JSON parser takes a NUL byte for the end of the text.)
  for (const std::string& tail : {std::string("\n{\"regions\": []}\n"), std::string("\n]}}]}\n"),
                                  std::string("\0{\"regions\": []}", 16), std::string("\n\0]}}]}", 7)}) {
    writeFile(dir + "/tail.json", table + tail);
    Shape2MeshAssembly holder(1, 2, "keep", false);
    EXPECT_FALSE(holder.Read((dir + "/tail.json").c_str())) << tail;
    EXPECT_EQ(holder.mformat, "keep");
  }
  writeFile(dir + "/tail.json", table + "\n// written by hand\n");
  EXPECT_TRUE(back.Read((dir + "/tail.json").c_str()));
  std::filesystem::copy_file(dir + "/s2m.json", dir + "/huge.json");
  std::filesystem::resize_file(dir + "/huge.json", 64ull * 1024 * 1024 + 1);
  EXPECT_FALSE(back.Read((dir + "/huge.json").c_str()));
  std::filesystem::create_directory(dir + "/folder.json");
  EXPECT_FALSE(back.Read((dir + "/folder.json").c_str()));
  {
    meshrep_test::PipeFeeder pipe(dir + "/pipe.json", table);
    ASSERT_TRUE(pipe.made);
    EXPECT_FALSE(back.Read((dir + "/pipe.json").c_str()));
  }
  std::filesystem::create_symlink(dir + "/s2m.json", dir + "/link.json");
  EXPECT_TRUE(back.Read((dir + "/link.json").c_str()));
}

// What is no regular file is refused with the reason, as every other failed read is: a read
// that gives false without a word leaves the user guessing.
TEST(Shape2Mesh, HdfReadsOfWhatIsNoFileSayWhy) {
  const std::string dir = freshScratch();
  std::filesystem::create_directory(dir + "/folder.h5");
  ASSERT_TRUE(sample().Write((dir + "/s2m.h5").c_str()));
  meshrep_test::PipeFeeder pipe(dir + "/pipe.h5", readFile(dir + "/s2m.h5"));
  ASSERT_TRUE(pipe.made);
  const struct {
    std::string name, why;
  } cases[] = {{"folder.h5", "it is a folder"},
               {"pipe.h5", "it is a named pipe"},
               {"missing.h5", "it does not exist"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir + "/" + c.name;
    MessageCatcher messages;
    Shape2MeshAssembly holder;
    EXPECT_FALSE(holder.ReadS2MHdf5(path.c_str()));
    EXPECT_TRUE(holder.getRegions().empty());
    EXPECT_EQ(messages.count("The shape-to-mesh file " + path + " cannot be read: " + c.why), 1);
    EXPECT_EQ(messages.total(), 1);
  }
}

TEST(Shape2Mesh, SuffixesAndFailedSaves) {
  const std::string dir = freshScratch();
  const Shape2MeshAssembly a = sample();
  MessageCatcher messages;
  std::filesystem::create_directory(dir + "/folder.h5");
  for (const std::string& name :
       {dir + "/s2m.H5", dir + "/folder.h5/s2m", dir + "/s2m.xml", dir + "/s2m"})
    EXPECT_FALSE(a.Write(name.c_str())) << name;
  EXPECT_FALSE(Shape2MeshAssembly().Read((dir + "/s2m.xml").c_str()));

  ASSERT_TRUE(a.Write((dir + "/s2m.h5").c_str()));
  ASSERT_TRUE(a.Write((dir + "/s2m.json").c_str()));
  const std::string oldH5 = readFile(dir + "/s2m.h5"), oldJson = readFile(dir + "/s2m.json");
  messages.clear();
  // An unnamed topology and a vertex entry of two ids cannot be stored.
  Shape2MeshAssembly unnamed = sample();
  unnamed.getRegion(12)->topoType = static_cast<MeshTopoType>(5);
  Shape2MeshAssembly twoIds = sample();
  twoIds.getRegion(5)->vertices.addEntry(3, 1, {1, 2});
  for (const Shape2MeshAssembly* bad : {&unnamed, &twoIds}) {
    EXPECT_FALSE(bad->Write((dir + "/s2m.h5").c_str()));
    EXPECT_EQ(readFile(dir + "/s2m.h5"), oldH5);
  }
  EXPECT_FALSE(unnamed.Write((dir + "/s2m.json").c_str()));
  EXPECT_EQ(readFile(dir + "/s2m.json"), oldJson);
  EXPECT_FALSE(a.Write((dir + "/folder.h5").c_str()));
  EXPECT_GE(messages.errors().size(), 4u);
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir))
    names.insert(entry.path().filename());
  EXPECT_EQ(names, (std::set<std::string>{"folder.h5", "s2m.h5", "s2m.json"}));
}

// A table read from a file whose name ends in no form that is read (an XML name, another
// suffix, none, an upper-case one) is refused with an error naming the file, as its write is,
// and the table is left empty.
TEST(Shape2Mesh, ReadingANameOfNoReadFormIsRefusedWithAnError) {
  const std::string dir = freshScratch();
  const Shape2MeshAssembly a = sample();
  ASSERT_TRUE(a.Write((dir + "/s2m.h5").c_str()));
  const struct {
    const char* name;
    const char* why;
  } cases[] = {{"s2m.xml", "the XML form is not provided."},
               {"s2m.txt", "its name ends neither in .h5 nor in .json."},
               {"s2m", "its name ends neither in .h5 nor in .json."},
               {"s2m.H5", "its name ends neither in .h5 nor in .json."}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir + "/" + c.name;
    std::filesystem::copy_file(dir + "/s2m.h5", path, std::filesystem::copy_options::overwrite_existing);
    MessageCatcher messages;
    Shape2MeshAssembly read;
    EXPECT_FALSE(read.Read(path.c_str()));
    EXPECT_TRUE(read.getRegions().empty());
    ASSERT_EQ(messages.errors().size(), 1u);
    EXPECT_EQ(messages.count("The shape-to-mesh file " + path + " is not read: " + c.why), 1);
  }
}

// The table written onto a full disk (files held to no byte, a few bytes, half and all but one
// byte of the whole file) in either form is refused, and the table written before stays byte for
// byte, with nothing beside it.
TEST(Shape2Mesh, ATableOnAFullDiskKeepsTheEarlierOne) {
  const std::string dir = freshScratch();
  const Shape2MeshAssembly a = sample();
  const Shape2MeshAssembly earlier(2, 1, "unv", false);
  for (const char* name : {"s2m.h5", "s2m.json"}) {
    SCOPED_TRACE(name);
    const std::string path = dir + "/" + name;
    ASSERT_TRUE(a.Write(path.c_str()));
    const std::size_t size = readFile(path).size();
    ASSERT_TRUE(earlier.Write(path.c_str()));
    const std::string before = readFile(path);
    ASSERT_GT(size, before.size());
    for (const rlim_t limit : {rlim_t(0), rlim_t(9), rlim_t(size / 2), rlim_t(size - 1)}) {
      SCOPED_TRACE("files of at most " + std::to_string(limit) + " bytes");
      const Viraz::IsolatedOutcome o = fulldisk::saveUnderLimit(limit, [&] {
        MessageCatcher quiet;
        return a.Write(path.c_str());
      });
      ASSERT_TRUE(o.ok()) << o.describe() << " " << o.data;
      EXPECT_EQ(o.data, "refused");
      EXPECT_TRUE(readFile(path) == before) << "the earlier table changed";
      EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), std::filesystem::directory_iterator()), 1);
    }
    std::filesystem::remove(path);
  }
}

// JSON holds no NaN and no infinity: a part box holding one is not written to the JSON form
// (where a NaN went out as null and read back as 0), and the table already there stays; the
// HDF5 form keeps the value.
TEST(Shape2Mesh, ABoxJsonCannotHoldIsNotWrittenAsJson) {
  const std::string dir = freshScratch();
  ASSERT_TRUE(sample().Write((dir + "/s2m.json").c_str()));
  const std::string old = readFile(dir + "/s2m.json");
  for (const double v : {std::numeric_limits<double>::quiet_NaN(),
                         -std::numeric_limits<double>::infinity()}) {
    SCOPED_TRACE(v);
    Shape2MeshAssembly a = sample();
    a.getRegion(5)->boundingBox[4] = v;
    MessageCatcher messages;
    EXPECT_FALSE(a.Write((dir + "/s2m.json").c_str()));
    ASSERT_EQ(messages.errors().size(), 1u);
    EXPECT_NE(messages.errors()[0].find("\"boundingBox\""), std::string::npos)
        << messages.errors()[0];
    EXPECT_EQ(readFile(dir + "/s2m.json"), old);

    ASSERT_TRUE(a.Write((dir + "/s2m.h5").c_str()));
    Shape2MeshAssembly back;
    ASSERT_TRUE(back.Read((dir + "/s2m.h5").c_str()));
    const double read = back.getRegion(5)->boundingBox.at(4);
    EXPECT_TRUE(std::isnan(v) ? std::isnan(read) : read == v) << read;
  }
}

// A part name that is not UTF-8 cannot go into the JSON form as it is (JSON's writer put U+FFFD
// or an unrelated character in its place): the JSON table is not written, naming the key, and
// the table already there is kept. The HDF5 form keeps the name's bytes as they are.
TEST(Shape2Mesh, ANameThatIsNotUtf8IsNotWrittenAsJson) {
  const std::string dir = freshScratch();
  ASSERT_TRUE(sample().Write((dir + "/s2m.json").c_str()));
  const std::string old = readFile(dir + "/s2m.json");
  for (const std::string name : {"B\xfcgel", "\xe9t\xe9", "Rod \xc3", "\xc0\xaf", "\xed\xb0\x80"}) {
    SCOPED_TRACE(name);
    Shape2MeshAssembly a = sample();
    a.getRegion(12)->objName = name;
    MessageCatcher messages;
    EXPECT_FALSE(a.Write((dir + "/s2m.json").c_str()));
    ASSERT_EQ(messages.errors().size(), 1u);
    EXPECT_NE(messages.errors()[0].find("\"objName\" holds text that is not UTF-8"),
              std::string::npos)
        << messages.errors()[0];
    EXPECT_EQ(readFile(dir + "/s2m.json"), old);

    ASSERT_TRUE(a.Write((dir + "/s2m.h5").c_str()));
    Shape2MeshAssembly back;
    ASSERT_TRUE(back.Read((dir + "/s2m.h5").c_str()));
    EXPECT_EQ(back.getRegion(12)->objName, name);
  }
  Shape2MeshAssembly a = sample();
  a.getRegion(12)->objName =
      "St\xc3\xa4"
      "be \xf0\x9f\x94\xa9";
  ASSERT_TRUE(a.Write((dir + "/s2m.json").c_str()));
  Shape2MeshAssembly back;
  ASSERT_TRUE(back.Read((dir + "/s2m.json").c_str()));
  EXPECT_EQ(back.getRegion(12)->objName, a.getRegion(12)->objName);
}

namespace {

// Reads a file into an assembly holding part 9: "read", "refused" when the read failed and
// left the assembly as it was, or what went wrong.
std::string readS2MOutcome(const std::string& file) {
  Shape2MeshAssembly holder(1, 2, "keep", false);
  holder.AddRegion(9, new Shape2MeshRegion(9, "nine", {}, kvCAE::ParticleByNone));
  if (holder.Read(file.c_str())) return "read";
  if (holder.mformat != "keep" || holder.dim != 1 || holder.getRegions().size() != 1u || !holder.getRegion(9))
    return "refused but changed the assembly";
  return "refused";
}

}  // namespace

// The samples' global heaps (where variable-length string attributes live) were damaged: HDF5
// itself crashed on one and looped on the other while reading an attribute.
TEST(Shape2Mesh, DamagedGlobalHeapsAreRefusedWithAMessage) {
  const struct {
    const char* name;
    const char* why;
  } samples[] = {{"crash_global_heap_word_2408.h5", "it stopped the reading process on signal "},
                 {"hang_global_heap_word_2457.h5", "it was not read within the time allowed"}};
  for (const auto& sample : samples) {
    const std::string file = std::string(KORVAN_MESHREP_TEST_DATA) + "/" + sample.name;
    MessageCatcher messages;
    EXPECT_EQ(readS2MOutcome(file), "refused") << sample.name;
    EXPECT_EQ(messages.count(file), 1) << sample.name;
    EXPECT_EQ(messages.count("The shape-to-mesh file " + file + " cannot be read: " + sample.why), 1)
        << (messages.errors().empty() ? std::string() : messages.errors().front());
  }
}

// Every hostile sample (HDF5 files whose heaps or headers stopped other readers, and files of
// other formats), read as a shape-to-mesh file of either form in a child process under limits,
// is refused and leaves the assembly as it was. The HDF5 form reads in a child of its own under
// the same limits, so the test gives it room for that child to be the one that stops.
TEST(Shape2Mesh, HostileSamplesAreRefusedInBothForms) {
  const std::string dir = freshScratch();
  for (const char* suffix : {".h5", ".json"}) {
    SCOPED_TRACE(suffix);
    const MutationTest::SampleRun run = MutationTest::readHostileSamples(
        KORVAN_HOSTILE_SAMPLES, dir + "/sample" + suffix,
        [](const std::string& file) {
          MessageCatcher messages;
          return readS2MOutcome(file);
        },
        3.0);
    EXPECT_GT(run.tried, 0u) << "no sample in " << KORVAN_HOSTILE_SAMPLES;
    EXPECT_TRUE(run.failures.empty()) << MutationTest::joined(run.failures);
  }
}

// Damaged copies of the sample's file, each read in a child process: read or refused, never a
// crash, hang, exit or exception.
class Shape2MeshMutants : public ::testing::TestWithParam<int> {};

TEST_P(Shape2MeshMutants, AreReadOrRefused) {
  const int shard = GetParam();
  const std::string dir = freshScratch();
  const std::string valid = dir + "/s2m.h5";
  ASSERT_TRUE(sample().Write(valid.c_str()));
  ASSERT_EQ(readS2MOutcome(valid), "read");
  const MutationTest::Summary s =
      MutationTest::runMutants(readFile(valid), dir + "/mutant.h5", 7000 + 100 * shard, 75, readS2MOutcome);
  EXPECT_TRUE(s.failures.empty()) << MutationTest::joined(s.failures);
  EXPECT_GT(s.refused, 0);
}

INSTANTIATE_TEST_SUITE_P(Shards, Shape2MeshMutants, ::testing::Range(0, 4));

// Mutants made through HDF5: attributes and datasets rewritten with another type, shape or
// declared size, or dropped.
class Shape2MeshHdf5Mutants : public ::testing::TestWithParam<int> {};

TEST_P(Shape2MeshHdf5Mutants, AreReadOrRefused) {
  const int shard = GetParam();
  const std::string dir = freshScratch();
  const std::string valid = dir + "/s2m.h5";
  ASSERT_TRUE(sample().Write(valid.c_str()));
  const std::string bytes = readFile(valid);
  const MutationTest::Summary s = MutationTest::runMade(
      dir + "/mutant.h5", 8000 + 100 * shard, 75,
      [&](const std::string& file, std::mt19937_64& rng) {
        MutationTest::writeBytes(file, bytes);
        for (int k = 0, n = 1 + int(rng() % 3); k < n; ++k) MutationTest::mutateHdf5(file, rng);
      },
      readS2MOutcome);
  EXPECT_TRUE(s.failures.empty()) << MutationTest::joined(s.failures);
  EXPECT_GT(s.refused, 0);
}

INSTANTIATE_TEST_SUITE_P(Shards, Shape2MeshHdf5Mutants, ::testing::Range(0, 2));

// Damaged copies of the sample's JSON file, each read in a child process: read or refused,
// never a crash, hang, exit or exception.
TEST(Shape2Mesh, JsonMutantsAreReadOrRefused) {
  const std::string dir = freshScratch();
  const std::string valid = dir + "/s2m.json";
  ASSERT_TRUE(sample().Write(valid.c_str()));
  ASSERT_EQ(readS2MOutcome(valid), "read");
  const MutationTest::Summary s =
      MutationTest::runMutants(readFile(valid), dir + "/mutant.json", 7600, 300, readS2MOutcome);
  EXPECT_TRUE(s.failures.empty()) << MutationTest::joined(s.failures);
  EXPECT_GT(s.refused, 0);
  EXPECT_GT(s.read, 0);
}
