// MD containers (the study, the geometry group) whose member lists name
// themselves or each other: the project still saves, h5py finds each object stored once, and it
// opens again with every object.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Application.h"
#include "FemTestSupport.h"
#include "MdProjectSupport.h"
#include "Fem/MdGeometryGroup.h"
#include "Fem/MdStudy.h"
#include "Project.h"
#include "StoredObjectIds.h"

namespace {

class MdNestedTest : public mdstand::MdTest {
 protected:
  static Obj::Application& app() { return *Obj::Application::_pcSingleton; }

  static std::string openIds() {
    std::vector<unsigned int> ids;
    for (Obj::Project* project : app().get_projects())
      for (const Obj::ProjectObject* object : project->get_objects()) ids.push_back(object->getObjectId());
    std::sort(ids.begin(), ids.end());
    std::string text;
    for (unsigned int id : ids) text += (text.empty() ? "" : " ") + std::to_string(id);
    return text;
  }

  static std::string storedIds(const std::string& file) {
    const femtest::ToolResult walk = femtest::runTool(
        QStringLiteral("/usr/bin/python3"),
        {QStringLiteral("-c"), QString::fromUtf8(kvTest::storedObjectIdsScript()), QString::fromStdString(file)});
    EXPECT_EQ(walk.exitCode, 0) << walk.err;
    std::string out = walk.out;
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
    return out;
  }
};

}  // namespace

// Each MD container among its own members, and the study and the geometry group holding each
// other: every object is stored once and the project opens again with all of them.
TEST_F(MdNestedTest, ContainersAmongTheirOwnMembersAreStoredOnce) {
  const std::vector<std::string> cases = {"study", "geometry", "study and geometry"};
  for (const std::string& c : cases) {
    SCOPED_TRACE(c);
    if (!md) md = newMdProject("Md");
    ASSERT_NE(md, nullptr);
    study = md->getMdStudy();
    geometry = md->getMdGeometryGroup();
    Obj::ProjectObject* studyObject = study;
    Obj::ProjectObject* geometryObject = geometry;
    auto list = [](Obj::ProjectObject* o) {
      return dynamic_cast<Obj::PropertyCoupleArray*>(o->get_property_by_name("Member"));
    };
    ASSERT_TRUE(list(studyObject) && list(geometryObject));
    if (c == "study") list(studyObject)->add_value(studyObject);
    if (c == "geometry") list(geometryObject)->add_value(geometryObject);
    if (c == "study and geometry") {
      list(studyObject)->add_value(geometryObject);
      list(geometryObject)->add_value(studyObject);
    }
    const std::string ids = openIds();
    const std::string file = scratch("nested") + "/model.kvdb";
    {
      femtest::ConsoleCapture console;
      ASSERT_TRUE(saveAs(file)) << console.transcript();
    }
    EXPECT_EQ(storedIds(file), ids);
    {
      femtest::ConsoleCapture console;
      ASSERT_TRUE(reopen(file)) << console.transcript();
    }
    EXPECT_EQ(openIds(), ids);
    app().close_all_projects();
    md = nullptr;
    study = nullptr;
    geometry = nullptr;
    solution = nullptr;
    settings = nullptr;
  }
}
