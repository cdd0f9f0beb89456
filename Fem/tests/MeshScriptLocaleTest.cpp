// The previous run's mesh input script under a host's locale: a host that takes the user's
// locale (a decimal comma, digit groups, a separator of two bytes) reads the names of the run's
// region files as one in the C locale does.

#include <gtest/gtest.h>

#include <QStringList>

#include "Fem/FemMeshGroupHelper.h"
#include "FemTestSupport.h"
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
