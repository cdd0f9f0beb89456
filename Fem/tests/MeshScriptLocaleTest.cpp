// The previous run's mesh input script, read for the names of its region files: under a host's
// locale (a decimal comma, digit groups, a separator of two bytes) as in the C locale, and
// damaged.

#include <gtest/gtest.h>

#include <QStringList>

#include <filesystem>

#include "Fem/FemMeshGroupHelper.h"
#include "FemTestSupport.h"
#include "MutationSupport.h"
#include "ProcessLocale.h"

TEST(MeshScriptLocale, RunFilesAreNamedAsInTheCLocale) {
  const std::string folder = femtest::freshFolder("mesh-script-locale");
  femtest::writeText(folder + "/minput.json",
                     "// written by hand\n"
                     "{\"ver\": \"3.4\", \"regions\": [\n"
                     "  {\"id\": 7, \"maxElemSize\": 1.5, \"growthRate\": 0.125, \"meshFile\": \"Mesh7.vtu\",\n"
                     "   \"boundingBox\": [-0.125, 0, 0, 1.5, 2.25e1, 1e-3]},\n"
                     "  {\"id\": 3, \"maxElemSize\": 0.25, \"meshFile\": \"Mesh3 left.vtu\"}]}\n");
  const QString dir = QString::fromStdString(folder);
  const QStringList inC = Fem::FemMeshGroupHelper::runFileNames(dir, {});
  ASSERT_TRUE(inC.contains("Mesh7.vtu") && inC.contains("Mesh3 left.vtu")) << inC.join(", ").toStdString();
  for (const char* name : LocaleTest::kHostLocales) {
    SCOPED_TRACE(name);
    QStringList inHost;
    {
      LocaleTest::HostLocale host(name);
      if (!host.set()) GTEST_SKIP() << name << " is not installed";
      inHost = Fem::FemMeshGroupHelper::runFileNames(dir, {});
    }
    EXPECT_EQ(inHost.join(", ").toStdString(), inC.join(", ").toStdString());
  }
}

// Damaged copies of the previous run's script, each read in a child process: its region files
// are named or not, and the run's own files are always listed; never a crash, hang, exit or
// exception.
TEST(MeshScriptLocale, DamagedScriptsStillListTheRunsFiles) {
  const std::string folder = femtest::freshFolder("mesh-script-mutants");
  const std::string valid =
      "{\"ver\": \"3.4\", \"regions\": [{\"id\": 7, \"maxElemSize\": 1.5, \"meshFile\": \"Mesh7.vtu\"},\n"
      " {\"id\": 3, \"growthRate\": 0.125, \"meshFile\": \"Mesh3.vtu\", \"boundingBox\": [0, 1e-3, 2.5]}]}\n";
  const auto outcome = [](const std::string& file) -> std::string {
    const QStringList names =
        Fem::FemMeshGroupHelper::runFileNames(QString::fromStdString(std::filesystem::path(file).parent_path().string()), {});
    if (!names.contains("minput.json") || !names.contains("s2m.h5")) return "lost the run's files";
    return names.contains("Mesh7.vtu") ? "read" : "refused";
  };
  femtest::writeText(folder + "/minput.json", valid);
  ASSERT_EQ(outcome(folder + "/minput.json"), "read");
  const MutationTest::Summary s = MutationTest::runMutants(valid, folder + "/minput.json", 9400, 200, outcome);
  EXPECT_TRUE(s.failures.empty()) << MutationTest::joined(s.failures);
  EXPECT_GT(s.refused, 0);
  EXPECT_GT(s.read, 0);
}
