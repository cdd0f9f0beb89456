// The import, export and project-file type registries.

#include "Application.h"
#include "ModelTestSupport.h"
#include "../RunAloneSupport.h"

using Obj::Application;

TEST(FileTypeRegistry, BuiltInEntries) {
  // These tests have no fixture, so the application must be set up here before the singleton is
  // dereferenced.
  modeltest::ensureApplication();
  const Application& application = *Application::_pcSingleton;
  using List = std::vector<std::string>;
  // The lookup ignores case: the only matching type in the list below is the lower-case "stl".
  EXPECT_EQ(application.get_imported_modules("STL"), List{"SurfaceMesh"});
  // The module comes once for each matching entry: "step" matches both "step" and "STEP", and the
  // repeat is not removed.
  EXPECT_EQ(application.get_imported_modules("step"), (List{"step", "step"}));
  EXPECT_EQ(application.get_imported_types(),
            (List{"step", "stp", "STEP", "STP", "brep", "brp", "BREP", "BRP", "stl", "gds", "GDS"}));
  EXPECT_EQ(application.get_exported_types(), (List{"brep", "step", "stl"}));
  // Without a type, the modules come sorted and each one once, unlike the lookup above.
  EXPECT_EQ(application.get_imported_modules(), (List{"ECad", "SurfaceMesh", "brep", "step"}));
  EXPECT_EQ(application.get_import_filters("STP"),
            (std::map<std::string, std::string>{{"STEP format (*.step *.stp *.STEP *.STP)", "step"}}));
  EXPECT_TRUE(application.get_import_filters("obj").empty());
  EXPECT_EQ(application.get_projectDB_filters(),
            (std::map<std::string, std::string>{{"Korvan database (*.kvdb)", "TravanexGui"}}));
  EXPECT_EQ(application.get_projectDB_types("travanexgui"), List{"kvdb"});
}

TEST(FileTypeRegistry, ProductEntriesLeadAndDuplicatesStay) {
  // The entries it adds stay in the registry for the rest of the process.
  if (testalone::ranAloneInChild()) return;
  modeltest::ensureApplication();
  auto& application = *Application::_pcSingleton;
  // The count is taken first because the sum below is relative to it: two Mesh entries with two
  // types each and one entry with a single type add 5.
  const std::size_t before = application.get_imported_types().size();
  application.add_imported_type("Mesh (*.msh *.*)", "Mesher");
  application.add_imported_type("Mesh (*.msh *.*)", "Mesher");
  application.add_imported_type("Korvan project (*.kvx)", "Own");
  const std::vector<std::string> types = application.get_imported_types();
  ASSERT_EQ(types.size(), before + 5);
  // The entry added last comes out first, while the Mesh entries go to the end.
  EXPECT_EQ(types.front(), "kvx");
  EXPECT_EQ(types.back(), "*");
  EXPECT_EQ(application.get_import_filters().count("Korvan34project (*.kvx)"), 1u);
  // The result is a map keyed by filter text, so the two equal Mesh entries share one key here,
  // though their types are listed twice above.
  EXPECT_EQ(application.get_import_filters().count("Mesh (*.msh *.*)"), 1u);
}
