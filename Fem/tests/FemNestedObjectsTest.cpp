// FEM containers (studies, mesh groups, connections, coordinate systems) whose member lists
// name themselves or each other.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Application.h"
#include "Fem/FemAdditionalSolver.h"
#include "Fem/FemCoordinateSystems.h"
#include "Fem/FemSolution.h"
#include "Fem/FemStudy.h"
#include "Fem/FemStudySettings.h"
#include "FemProjectSupport.h"
#include "FemTestSupport.h"
#include "Project.h"

namespace {

class FemNestedTest : public femstand::FemTest {
 protected:
  static Obj::Application& app() { return *Obj::Application::_pcSingleton; }

  /// The ids of every object of the open projects, sorted, as text.
  static std::string openIds() {
    std::vector<unsigned int> ids;
    for (Obj::Project* project : app().get_projects())
      for (const Obj::ProjectObject* object : project->get_objects()) ids.push_back(object->getObjectId());
    std::sort(ids.begin(), ids.end());
    std::string text;
    for (unsigned int id : ids) text += (text.empty() ? "" : " ") + std::to_string(id);
    return text;
  }

  static std::size_t openCount() {
    std::size_t count = 0;
    for (Obj::Project* project : app().get_projects()) count += project->get_objects().size();
    return count;
  }

  /// The "ID" of every object group of the file's tree, sorted, as h5py walks it.
  static std::string storedIds(const std::string& file) {
    const femtest::ToolResult walk = femtest::runTool(
        QStringLiteral("/usr/bin/python3"),
        {QStringLiteral("-c"),
         QStringLiteral("import sys, h5py\n"
                        "ids = []\n"
                        "def visit(name, item):\n"
                        "    if isinstance(item, h5py.Group) and name.split('/')[-1].startswith('Obj') and 'ID' in item.attrs:\n"
                        "        ids.append(int(item.attrs['ID']))\n"
                        "with h5py.File(sys.argv[1], 'r') as f:\n"
                        "    f['/Tree'].visititems(visit)\n"
                        "print(' '.join(str(i) for i in sorted(ids)))\n"),
         QString::fromStdString(file)});
    EXPECT_EQ(walk.exitCode, 0) << walk.err;
    std::string out = walk.out;
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
    return out;
  }

  /// Saves the open projects, checks with h5py that each object is stored once and opens the
  /// file again with as many objects.
  void saveCheckAndReopen(const std::string& file) {
    const std::string ids = openIds();
    const std::size_t count = openCount();
    {
      femtest::ConsoleCapture console;
      ASSERT_TRUE(saveAs(file)) << console.transcript();
    }
    EXPECT_EQ(storedIds(file), ids);
    {
      femtest::ConsoleCapture console;
      ASSERT_TRUE(reopen(file)) << console.transcript();
    }
    EXPECT_EQ(openCount(), count);
    EXPECT_EQ(openIds(), ids);
  }

  static long countIn(const Obj::PropertyCoupleArray& list, const Obj::ProjectObject* object) {
    return std::count(list.get_values().begin(), list.get_values().end(), object);
  }
};

}  // namespace

// A member list naming its own container, or two containers listing each other, as an engine
// call may set it: checking the input (which each change of the list starts) and refreshing
// walk each container once and give what the container's other members give.
TEST_F(FemNestedTest, ContainersListingThemselvesOrEachOtherCheckTheirInputOnce) {
  for (const char* type : {"Fem::FemStudy", "Fem::FemConnections", "Fem::FemCoordinateSystems", "Fem::FemMeshGroup"}) {
    SCOPED_TRACE(type);
    Obj::ProjectObject* first = fem->add_object(type, "First");
    Obj::ProjectObject* second = fem->add_object(type, "Second");
    ASSERT_TRUE(first && second);
    auto* firstList = dynamic_cast<Obj::PropertyCoupleArray*>(first->get_property_by_name("Member"));
    auto* secondList = dynamic_cast<Obj::PropertyCoupleArray*>(second->get_property_by_name("Member"));
    ASSERT_TRUE(firstList && secondList);
    const int alone = first->check_input();
    firstList->add_value(first);
    EXPECT_EQ(first->check_input(), alone);
    first->refreshProperties(true);
    firstList->add_value(second);
    secondList->add_value(first);
    const int together = first->check_input();
    EXPECT_EQ(second->check_input(), second->getObjectState());
    EXPECT_EQ(first->check_input(), together);
    first->refreshProperties(true);
  }
}
