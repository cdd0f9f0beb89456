// MD containers (the study, the geometry group) whose member lists name themselves or each other: the project still saves, h5py finds each object stored once, and it
// opens again with every object.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Application.h"
#include "FemTestSupport.h"
#include "MdProjectSupport.h"
#include "Fem/MdGeometryGroup.h"
#include "Fem/MdStudy.h"
#include "Project.h"

namespace {

class MdNestedTest : public mdstand::MdTest {
 protected:
  static Obj::Application& app() { return *Obj::Application::_pcSingleton; }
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
    const std::string ids = femtest::openObjectIds();
    const std::string file = scratch("nested") + "/model.kvdb";
    {
      femtest::ConsoleCapture console;
      ASSERT_TRUE(saveAs(file)) << console.transcript();
    }
    EXPECT_EQ(femtest::storedObjectIds(file), ids);
    {
      femtest::ConsoleCapture console;
      ASSERT_TRUE(reopen(file)) << console.transcript();
    }
    EXPECT_EQ(femtest::openObjectIds(), ids);
    app().close_all_projects();
    md = nullptr;
    study = nullptr;
    geometry = nullptr;
    solution = nullptr;
    settings = nullptr;
  }
}
