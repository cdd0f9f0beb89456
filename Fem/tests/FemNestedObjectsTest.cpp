// FEM containers (studies, solutions, coordinate systems) whose member lists name themselves,
// name an object twice, name an object that another container holds, or hold each other: the
// project still saves, h5py finds each object stored once, and it opens again with every
// object, each member back in the container that holds it. A file whose member ids make two
// containers list the same object reopens and saves again the same way.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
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

  static std::size_t openCount() {
    std::size_t count = 0;
    for (Obj::Project* project : app().get_projects()) count += project->get_objects().size();
    return count;
  }

  /// Saves the open projects, checks with h5py that each object is stored once and opens the
  /// file again with as many objects.
  void saveCheckAndReopen(const std::string& file) {
    const std::string ids = femtest::openObjectIds();
    const std::size_t count = openCount();
    {
      femtest::ConsoleCapture console;
      ASSERT_TRUE(saveAs(file)) << console.transcript();
    }
    EXPECT_EQ(femtest::storedObjectIds(file), ids);
    {
      femtest::ConsoleCapture console;
      ASSERT_TRUE(reopen(file)) << console.transcript();
    }
    EXPECT_EQ(openCount(), count);
    EXPECT_EQ(femtest::openObjectIds(), ids);
  }

  /// Closes every project; the key objects the fixture held are gone with them.
  void closeAll() {
    app().close_all_projects();
    fem = nullptr;
    study = nullptr;
    solution = nullptr;
    geometry = nullptr;
    mesh = nullptr;
  }

  static long countIn(const Obj::PropertyCoupleArray& list, const Obj::ProjectObject* object) {
    return std::count(list.get_values().begin(), list.get_values().end(), object);
  }
};

}  // namespace

TEST_F(FemNestedTest, OddMemberListsSaveEachObjectOnceAndOpenAgainWithTheirMembers) {
  enum Shape { ItselfAMember, ListedTwice, CopiedStudy, StudiesHoldEachOther, HeldByAnotherKind,
               UnparentedInTwo, RingOfThreeKinds };
  const std::pair<Shape, const char*> shapes[] = {{ItselfAMember, "the study among its members"},
                                                  {ListedTwice, "a member listed twice"},
                                                  {CopiedStudy, "a copy of the study beside it"},
                                                  {StudiesHoldEachOther, "two studies holding each other"},
                                                  {HeldByAnotherKind, "a coordinate system the study lists too"},
                                                  {UnparentedInTwo, "a member without parent in two studies"},
                                                  {RingOfThreeKinds, "study, study and solution in a ring"}};
  for (const auto& [shape, name] : shapes) {
    SCOPED_TRACE(name);
    if (!fem) {
      fem = newFemProject("Fem");
      study = dynamic_cast<Fem::FemStudy*>(fem->getStudy());
      solution = dynamic_cast<Fem::FemSolution*>(fem->getSolution());
    }
    auto* extra = dynamic_cast<Fem::FemAdditionalSolver*>(fem->add_object("Fem::FemAdditionalSolver", "Extra"));
    ASSERT_NE(extra, nullptr);
    extra->setParent(study);
    study->Member.add_value(extra);
    auto* systems = dynamic_cast<Fem::FemCoordinateSystems*>(fem->add_object("Fem::FemCoordinateSystems", "Systems"));
    ASSERT_NE(systems, nullptr);
    Obj::ProjectObject* system = fem->add_object("Fem::FemCoordinateSystem", "Local");
    systems->addObject(system);
    auto* other = dynamic_cast<Fem::FemStudy*>(fem->add_object("Fem::FemStudy", "Other"));
    ASSERT_NE(other, nullptr);
    switch (shape) {
      case ItselfAMember: study->Member.add_value(study); break;
      case ListedTwice: study->Member.add_value(extra); break;
      case CopiedStudy: other->deepCopy(*study); break;
      case StudiesHoldEachOther:
        study->Member.add_value(other);
        other->Member.add_value(study);
        break;
      case HeldByAnotherKind: study->Member.add_value(system); break;
      case UnparentedInTwo: {
        Obj::ProjectObject* loose = fem->add_object("Fem::FemAdditionalSolver", "Loose");
        other->Member.add_value(loose);
        study->Member.add_value(loose);
        break;
      }
      case RingOfThreeKinds:
        study->Member.add_value(other);
        other->Member.add_value(solution);
        solution->Member.add_value(study);
        break;
    }
    const unsigned int studyId = study->getObjectId(), extraId = extra->getObjectId();
    const unsigned int systemsId = systems->getObjectId(), systemId = system->getObjectId();
    const unsigned int settingsId = study->getSettings()->getObjectId();
    saveCheckAndReopen(scratch("nested-" + std::to_string(shape)) + "/model.kvdb");
    Obj::Project* again = app().get_project("Fem");
    ASSERT_NE(again, nullptr);
    auto* reopenedStudy = dynamic_cast<Fem::FemStudy*>(again->get_object(studyId));
    auto* reopenedSystems = dynamic_cast<Fem::FemCoordinateSystems*>(again->get_object(systemsId));
    ASSERT_TRUE(reopenedStudy && reopenedSystems);
    // The study keeps its own members, each once; the system stays in its own container.
    EXPECT_EQ(countIn(reopenedStudy->Member, again->get_object(extraId)), 1);
    EXPECT_EQ(countIn(reopenedStudy->Member, again->get_object(settingsId)), 1);
    EXPECT_EQ(countIn(reopenedStudy->Member, reopenedStudy), 0);
    EXPECT_EQ(countIn(reopenedSystems->Member, again->get_object(systemId)), 1);
    closeAll();
  }
}

// Member ids read from a file may name a coordinate system that another container holds, and
// the container itself: the system then has two containers listing it. The project saves
// again with each object once and opens again.
TEST_F(FemNestedTest, MemberIdsNamingAnotherContainersSystemSaveAgainWithEachObjectOnce) {
  auto* first = dynamic_cast<Fem::FemCoordinateSystems*>(fem->add_object("Fem::FemCoordinateSystems", "First"));
  auto* second = dynamic_cast<Fem::FemCoordinateSystems*>(fem->add_object("Fem::FemCoordinateSystems", "Second"));
  ASSERT_TRUE(first && second);
  Obj::ProjectObject* held = fem->add_object("Fem::FemCoordinateSystem", "Held");
  Obj::ProjectObject* own = fem->add_object("Fem::FemCoordinateSystem", "Own");
  first->addObject(held);
  second->addObject(own);
  const unsigned int secondId = second->getObjectId(), heldId = held->getObjectId(), ownId = own->getObjectId();
  const std::string file = scratch("member-ids") + "/model.kvdb";
  saveCheckAndReopen(file);

  // The second container's ids name itself, the system the first holds and its own system.
  const std::string group = femstand::storedGroupOf(file, secondId);
  ASSERT_FALSE(group.empty());
  app().close_all_projects();
  const femtest::ToolResult edit = femtest::runTool(
      QStringLiteral("/usr/bin/python3"),
      {QStringLiteral("-c"),
       QStringLiteral("import sys, h5py\n"
                      "with h5py.File(sys.argv[1], 'r+') as f:\n"
                      "    g = f[sys.argv[2]]\n"
                      "    kind = g.attrs['MemberIds'].dtype\n"
                      "    del g.attrs['MemberIds']\n"
                      "    g.attrs.create('MemberIds', [int(i) for i in sys.argv[3:]], dtype=kind)\n"),
       QString::fromStdString(file), QString::fromStdString(group), QString::number(secondId),
       QString::number(heldId), QString::number(ownId)});
  ASSERT_EQ(edit.exitCode, 0) << edit.err;
  ASSERT_TRUE(reopen(file));
  auto* reopened = dynamic_cast<Fem::FemCoordinateSystems*>(app().get_project("Fem")->get_object(secondId));
  ASSERT_NE(reopened, nullptr);
  EXPECT_EQ(countIn(reopened->Member, reopened), 0);
  saveCheckAndReopen(scratch("member-ids-again") + "/model.kvdb");
}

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

// Each kind of container among its own members, beside the key objects: stored once, and back
// without itself among its members.
TEST_F(FemNestedTest, EachKindOfContainerAmongItsOwnMembersIsStoredOnce) {
  for (const char* type : {"Fem::FemGeometryGroup", "Fem::FemMeshGroup", "Fem::FemSolution", "Fem::FemConnections",
                           "Fem::FemCoordinateSystems", "Fem::FemStudy", "Fem::FemMeshEdit"}) {
    SCOPED_TRACE(type);
    if (!fem) fem = newFemProject("Fem");
    Obj::ProjectObject* container = fem->add_object(type, "Container");
    ASSERT_NE(container, nullptr);
    auto* list = dynamic_cast<Obj::PropertyCoupleArray*>(container->get_property_by_name("Member"));
    ASSERT_NE(list, nullptr);
    list->add_value(container);
    const unsigned int id = container->getObjectId();
    saveCheckAndReopen(scratch(std::string("itself-") + (std::strrchr(type, ':') + 1)) + "/model.kvdb");
    Obj::ProjectObject* again = app().get_project("Fem")->get_object(id);
    ASSERT_NE(again, nullptr);
    auto* reopenedList = dynamic_cast<Obj::PropertyCoupleArray*>(again->get_property_by_name("Member"));
    ASSERT_NE(reopenedList, nullptr);
    EXPECT_EQ(countIn(*reopenedList, again), 0);
    closeAll();
  }
}
