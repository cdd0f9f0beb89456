// The atom-vector result of a molecular-dynamics solution: its result pair, its single
// read-only "Type", its fixed unit, the base check in every kind of project, its storage, and
// what the result base learns of its MD solution (solved state, result format, result set).

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include <json/json.h>

#include "Fem/AppFemModel.h"
#include "Fem/FemResultObject.h"
#include "Fem/MdRstAtomVector.h"
#include "Fem/MdSolution.h"
#include "Fem/MdStudy.h"
#include "Fem/MdStudySettings.h"
#include "Fem/ProjectFem.h"
#include "Fem/ProjectMd.h"
#include "FemProjectSupport.h"
#include "ShapeFeatureSupport.h"
#include "TypeInfo.h"
#include "UnitsHub.h"

namespace {

class MdResultTest : public shapetest::ShapeTest {
 protected:
  void SetUp() override {
    femstand::ensureFemModel();
    shapetest::ShapeTest::SetUp();
    md = newProject<Md::ProjectMd>("MD");
    Obj::ProjectObject* geometry = md->add_object("Md::MdGeometryGroup", "Geometry");
    study = dynamic_cast<Md::MdStudy*>(md->add_object("Md::MdStudy", "Study"));
    auto* settings = dynamic_cast<Md::MdStudySettings*>(md->add_object("Md::MdStudySettings", "Study Settings"));
    solution = dynamic_cast<Md::MdSolution*>(md->add_object("Md::MdSolution", "Solution"));
    ASSERT_TRUE(geometry && study && settings && solution);
    study->setSettings(settings);
    md->setKeyObjects(geometry, nullptr, nullptr, study, solution);
  }

  Md::MdRstAtomVector* addResult(Obj::Project* project, Obj::ProjectObject* owner) {
    auto* result = dynamic_cast<Md::MdRstAtomVector*>(project->add_object("Md::MdRstAtomVector", "Atoms"));
    if (result && owner) {
      if (auto* md = dynamic_cast<Md::MdSolution*>(owner)) md->Member.add_value(result);
      result->setParent(owner);
    }
    return result;
  }

  Md::ProjectMd* md = nullptr;
  Md::MdStudy* study = nullptr;
  Md::MdSolution* solution = nullptr;
};

}  // namespace

TEST_F(MdResultTest, AtomVectorHasItsPairOneReadOnlyEntryAndAFixedUnit) {
  const Viraz::TypeInfo type = Viraz::TypeInfo::get_type_from_name("Md::MdRstAtomVector");
  ASSERT_FALSE(type.is_bad());
  EXPECT_TRUE(type.is_inherited_from(Fem::FemResultObject::getClassTypeId()));
  Md::MdRstAtomVector* result = addResult(md, solution);
  ASSERT_NE(result, nullptr);
  EXPECT_EQ(unsigned(result->getResultGroupType()), 9u);
  EXPECT_EQ(unsigned(result->getResultType()), 601u);
  EXPECT_STREQ(result->Type.get_value_asString(), "Atom Vector");
  EXPECT_EQ(result->get_property_data()->get_type(result, &result->Type), Obj::Prop_ReadOnly);
  EXPECT_FALSE(result->Elemental.get_value());
  EXPECT_EQ(result->get_property_data()->get_type(result, &result->Elemental), Obj::Prop_Hidden);
  EXPECT_STREQ(result->get_viewfeeder_name(), "MdGui::ViewFeederMdRstAtomVector");

  // Unit type 1 whatever the unit system: in the system the result was made in and after a
  // change of system.
  kvUnit::UnitsHub* units = kvUnit::UnitsHub::_pcSingleton;
  ASSERT_NE(units, nullptr);
  for (const char* system : {"NMMTON", "SI", "BIN"}) {
    units->setSystemUnits(QString::fromLatin1(system));
    Md::MdRstAtomVector* fresh = addResult(md, solution);
    for (const Obj::PropertyQuantity* p : {&fresh->MinimumValue, &fresh->MaximumValue, &fresh->MinimumValueOverTime,
                                           &fresh->MaximumValueOverTime}) {
      EXPECT_EQ(p->kind, kvUnit::kvQuantity(3001)) << system;
      EXPECT_EQ(p->unit, kvUnit::UnitType(1)) << system;
    }
  }
  units->setSystemUnits(QStringLiteral("NMMTON"));
  Json::Value json;
  result->save_jsonDB(json);
  EXPECT_EQ(json["class"].asString(), "Fem::FemResultObject");
  EXPECT_EQ(json["label"].asString(), "Atoms");
}

TEST_F(MdResultTest, CheckIsTheBaseCheckInEveryProjectAndNeverRefusesWithAMessage) {
  struct Case {
    const char* where;
    std::function<Md::MdRstAtomVector*()> make;
    bool suppressed;
    bool evaluated;
    int answer;
    int state;
  };
  auto* fem = newProject<Fem::ProjectFem>("Fem");
  std::vector<std::unique_ptr<Md::MdRstAtomVector>> loose;
  const std::vector<Case> cases = {
      {"MD solution, not evaluated", [&] { return addResult(md, solution); }, false, false, 0, Interface::Undefined},
      {"MD solution, evaluated", [&] { return addResult(md, solution); }, false, true, 3, Interface::Valid},
      {"MD project, no owner, evaluated", [&] { return addResult(md, nullptr); }, false, true, 2, Interface::Valid},
      {"MD solution, suppressed", [&] { return addResult(md, solution); }, true, false, 5, -1},
      {"FEM project", [&] { return addResult(fem, nullptr); }, false, false, 2, Interface::Error},
      {"no project",
       [&] {
         loose.emplace_back(new Md::MdRstAtomVector());
         return loose.back().get();
       },
       false, false, 2, Interface::Error},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where);
    Md::MdRstAtomVector* result = c.make();
    ASSERT_NE(result, nullptr);
    result->Suppressed.set_value_no_event(c.suppressed);
    if (c.evaluated) result->SetIsEvaluated(true);
    const int before = result->getObjectState();
    femtest::ConsoleCapture console;
    EXPECT_EQ(result->check_input(), c.answer);
    EXPECT_EQ(result->getObjectState(), c.state < 0 ? before : c.state);
    EXPECT_TRUE(console.errors.empty());
  }
}

TEST_F(MdResultTest, ResultBaseLearnsStateFormatAndSetFromTheMdSolution) {
  Md::MdRstAtomVector* result = addResult(md, solution);
  struct Case {
    int solved;
    int format;
  };
  for (const Case& c : {Case{41, 36}, Case{0, 0}, Case{2, 0}}) {
    solution->SetSolvedState(c.solved);
    EXPECT_EQ(result->getSolvedState(), c.solved);
    EXPECT_EQ(result->getResultFormatBySolvedState(), c.format) << c.solved;
  }
  // A solved state of 2 or less marks the result not evaluated.
  result->SetIsEvaluated(true);
  solution->SetSolvedState(2);
  EXPECT_FALSE(result->IsEvaluated());
  // "Result By" time picks the set of the closest end time.
  Md::MdStudySettings* settings = study->getSettings();
  settings->NumberOfSteps.set_value(3L);
  ASSERT_TRUE(settings->setEndTime(1, 1.0));
  ASSERT_TRUE(settings->setEndTime(2, 2.0));
  ASSERT_TRUE(settings->setEndTime(3, 3.0));
  result->ResultBy.set_value(1L);
  result->Time.set_value(2.2);
  EXPECT_EQ(result->getResultSetNumber(), study->findClosedResultSet(2.2));
  EXPECT_EQ(solution->getEndTime(), 3.0);
}

// A time typed for an MD result stands as typed (its sets are the run's thermo rows, not the
// study's end times) and is a change as any other: the project is modified, so that the time is
// saved, and its listeners, the view among them, hear of it. The rule stopped outside a FEM
// project: the project stayed unmodified and no one was told.
TEST_F(MdResultTest, ATypedTimeIsAnnouncedAndModifiesTheProject) {
  Md::MdRstAtomVector* result = addResult(md, solution);
  result->ResultBy.set_value(1L);
  int changes = 0;
  boost::signals2::scoped_connection counted = md->signal_change_object.connect(
      [&](const Obj::ProjectObject& object, const Obj::Property& property) {
        if (&object == result && &property == &result->Time) ++changes;
      });
  md->setDirty(false);
  result->Time.set_value(2.2);
  EXPECT_EQ(result->Time.get_value(), 2.2);
  EXPECT_EQ(changes, 1);
  EXPECT_TRUE(md->getDirty());
}

TEST_F(MdResultTest, SavedGroupStartsWithItsClassTypeThenTheBaseAttributes) {
  Md::MdRstAtomVector* result = addResult(md, solution);
  const std::string file = femtest::freshFolder("md-result-save") + "/atoms.kvz";
  ASSERT_TRUE(saveAs(file));
  const std::string dump = femstand::h5dump({"-A", QString::fromStdString(file)});
  const std::size_t at = dump.find("\"Md::MdRstAtomVector\"");
  ASSERT_NE(at, std::string::npos) << dump.substr(0, 2000);
  const std::size_t group = dump.rfind("GROUP \"Obj" + std::to_string(result->getObjectId()) + "\"", at);
  ASSERT_NE(group, std::string::npos);
  // "ClassType" with the base's attributes in the same group.
  const std::size_t end = dump.find("GROUP", at);
  const std::string own = dump.substr(group, end == std::string::npos ? std::string::npos : end - group);
  for (const char* name : {"ClassType", "RstGrpType", "RstType", "IsEvaluated", "SetNumber"})
    EXPECT_NE(own.find(std::string("ATTRIBUTE \"") + name + "\""), std::string::npos) << name;
  ASSERT_TRUE(reopen(file));
  auto* project = dynamic_cast<Md::ProjectMd*>(Obj::Application::_pcSingleton->get_projects(kvCAE::DOC_MD).front());
  auto* reopened = dynamic_cast<Md::MdSolution*>(project->getSolution());
  ASSERT_NE(reopened, nullptr);
  ASSERT_EQ(reopened->Member.get_values().size(), 1u);
  auto* back = dynamic_cast<Md::MdRstAtomVector*>(reopened->Member.get_values().front());
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(unsigned(back->getResultType()), 601u);
}

// "Result By" "Time/Frequency" picks an MD result's set by the simulated time LAMMPS logged: it
// shows "Time", under the time unit of the run's units style (none for the femtoseconds,
// picoseconds and reduced times that no unit type stands for), and hides "Set Number" and
// "Frequency". The rule stopped outside a FEM project: "Set Number" went and nothing stood in its
// place, and "Time" carried the display system's seconds.
TEST_F(MdResultTest, PickingByTimeShowsTheTimeUnderTheRunsTimeUnit) {
  Md::MdRstAtomVector* result = addResult(md, solution);
  struct Case {
    long index;  // of the project's "Units"
    const char* style;
    int unit;
  };
  for (const Case& c : {Case{6, "micro", 250}, Case{1, "real", 1}, Case{3, "si", 241}, Case{7, "nano", 251}}) {
    SCOPED_TRACE(c.style);
    md->Units.set_value(c.index);
    result->ResultBy.set_value(0L);
    EXPECT_TRUE(result->Time.testStatus(Obj::Property::Hidden));
    EXPECT_FALSE(result->SetNumber.testStatus(Obj::Property::Hidden));
    result->ResultBy.set_value(1L);
    for (bool refreshed : {false, true}) {
      if (refreshed) result->refreshProperties(false);
      EXPECT_TRUE(result->SetNumber.testStatus(Obj::Property::Hidden)) << refreshed;
      EXPECT_FALSE(result->Time.testStatus(Obj::Property::Hidden)) << refreshed;
      EXPECT_TRUE(result->Frequency.testStatus(Obj::Property::Hidden)) << refreshed;
      EXPECT_EQ(int(result->Time.unit), c.unit) << refreshed;
    }
  }
  // A display unit system changes neither the number nor its unit.
  result->Time.set_value(2.5);
  kvUnit::UnitSystemsDS systems;
  systems.system = kvUnit::UnitSystemType(1);
  result->onUnitsChanged(systems);
  EXPECT_EQ(result->Time.get_value(), 2.5);
  EXPECT_EQ(int(result->Time.unit), 251);
}
