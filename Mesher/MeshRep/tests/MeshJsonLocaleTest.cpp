// The mesh input script and the shape-to-mesh table in JSON under a host's locale: a host that
// takes the user's locale (a decimal comma, digit groups, a separator of two bytes) writes the
// bytes one in the C locale writes, and reads every number whole.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "MeshInputScript.h"
#include "MeshRepTestSupport.h"
#include "ProcessLocale.h"
#include "Shape2MeshAssembly.h"

using namespace kvMsh;

namespace {

bool writeScript(const std::string& dir, const std::string& file) {
  MeshHypSettings a;
  a.id = 7;
  a.topoType = MeshTopoSolid;
  a.name = "Bracket";
  a.maxElemSize = 2.5;
  a.refinement = 1.0 / 3.0;
  a.setMeshGrowthData(0.4, 3, 4);
  a.boundingBox = {-0.125, 0, 0, 1.5, 2.25, 1e-3};
  MeshSettingInflation layers(11);
  layers.entities = {"Edge3"};
  layers.maxLayers = 9;
  a.setInflation(11, layers);
  MeshSettingSizing size(12);
  size.setEntities({"Face5"});
  size.sizeMax = 0.125;
  a.setSizing(12, size);
  MeshInputScript script(3, 21, dir, "s2m.h5", "mm", ShapeFileStep, MeshFileVtu, true, {{7, &a}});
  return script.WriteJson((dir + "/" + file).c_str());
}

bool writeTable(const std::string& dir, const std::string& file) {
  Shape2MeshAssembly table(3, 8, "vtu", true);
  auto* solid = new Shape2MeshRegion(5, "Bracket", {-0.125, 0, 0, 1.5, 2.25, 1e-3}, kvCAE::ParticleByLattice);
  solid->topoType = MeshTopoSolid;
  solid->addShape2MeshData(kvShapeFace, 12, 40, {7, 8});
  table.AddRegion(5, solid);
  return table.Write((dir + "/" + file).c_str());
}

struct Kind {
  const char* name;
  std::function<bool(const std::string& dir, const std::string& file)> write;
  /// Reads `file` and writes what it read into `again`.
  std::function<bool(const std::string& dir, const std::string& file, const std::string& again)> reread;
};

const std::vector<Kind>& kinds() {
  static const std::vector<Kind> list = {
      {"mesh input script", writeScript,
       [](const std::string& dir, const std::string& file, const std::string& again) {
         MeshInputScript script(dir, file);
         return script.ReadJson((dir + "/" + file).c_str()) && script.WriteJson((dir + "/" + again).c_str());
       }},
      {"shape-to-mesh table", writeTable,
       [](const std::string& dir, const std::string& file, const std::string& again) {
         Shape2MeshAssembly table;
         return table.Read((dir + "/" + file).c_str()) && table.Write((dir + "/" + again).c_str());
       }},
  };
  return list;
}

}  // namespace

TEST(MeshJsonLocale, FilesAreWrittenAndReadAsInTheCLocale) {
  const std::string dir = freshScratch();
  for (const Kind& kind : kinds()) {
    SCOPED_TRACE(kind.name);
    ASSERT_TRUE(kind.write(dir, "C.json"));
    const std::string inC = readFile(dir + "/C.json");
    ASSERT_NE(inC.find("0.125"), std::string::npos) << inC;
    EXPECT_EQ(LocaleTest::pythonJsonError(dir + "/C.json"), "");
    ASSERT_TRUE(kind.reread(dir, "C.json", "C-again.json"));
    EXPECT_EQ(readFile(dir + "/C-again.json"), inC);
    for (const char* name : LocaleTest::kHostLocales) {
      SCOPED_TRACE(name);
      const std::string file = std::string(name) + ".json";
      bool written = false, reread = false;
      {
        LocaleTest::HostLocale host(name);
        if (!host.set()) GTEST_SKIP() << name << " is not installed";
        written = kind.write(dir, file);
        reread = kind.reread(dir, "C.json", std::string(name) + "-again.json");
      }
      ASSERT_TRUE(written);
      EXPECT_EQ(readFile(dir + "/" + file), inC);
      EXPECT_EQ(LocaleTest::pythonJsonError(dir + "/" + file), "");
      // What was read under the host's locale writes back as the C file.
      EXPECT_TRUE(reread);
      if (reread) {
        EXPECT_EQ(readFile(dir + "/" + name + "-again.json"), inC);
      }
    }
  }
}
