#pragma once

// What the tests of the boundary-condition leaves share: a FEM project whose study holds the
// leaves, the columns of a step table, unit-system switches that go through the project as
// the GUI's do, and reopening a saved project.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Application.h"
#include "EditorCoreData.h"
#include "Fem/FemConditionBase.h"
#include "Fem/FemStudySettings.h"
#include "FemProjectSupport.h"
#include "UnitsHub.h"

namespace bcleaf {

class LeafTest : public femstand::FemTest {
 protected:
  template <class T>
  T* add(const char* cls, const char* label) {
    auto* object = dynamic_cast<T*>(fem->add_object(cls, label));
    EXPECT_NE(object, nullptr) << cls;
    if (!object) return nullptr;
    object->setParent(study);
    study->Member.add_value(object);
    return object;
  }
  static std::vector<double> column(const Fem::FemConditionBase* c, int component) {
    std::vector<bool> flags;
    std::vector<double> values;
    kvGph::EditorCoreData* table = const_cast<Fem::FemConditionBase*>(c)->getCoreTableData();
    table->getValuesByColumn(table->getYAxisColumn(component), flags, values);
    return values;
  }
  static std::vector<bool> imposed(const Fem::FemConditionBase* c, int component) {
    std::vector<bool> flags;
    std::vector<double> values;
    kvGph::EditorCoreData* table = const_cast<Fem::FemConditionBase*>(c)->getCoreTableData();
    table->getValuesByColumn(table->getYAxisColumn(component), flags, values);
    return flags;
  }
  void setSteps(long steps) { study->getSettings()->NumberOfSteps.set_value(steps); }
  void setCurrentStep(long step) { study->getSettings()->CurrentStep.set_value(step); }
  /// Switches the unit system through the project, as the GUI does.
  void useSystem(int system) {
    kvUnit::UnitsHub::_pcSingleton->systems.system = static_cast<kvUnit::UnitSystemType>(system);
    fem->onUnitsChanged(kvUnit::UnitsHub::_pcSingleton->systems);
  }
  /// Saves the project, opens it again and returns the reopened project (null on failure).
  Fem::ProjectFem* saveAndReopen(const std::string& name) {
    const std::string file = scratch(name) + "/leaves.kvdb";
    if (!saveAs(file) || !reopen(file)) return nullptr;
    return dynamic_cast<Fem::ProjectFem*>(Obj::Application::_pcSingleton->get_project("Fem"));
  }
  template <class T>
  static T* find(Fem::ProjectFem* project, const char* label) {
    if (!project) return nullptr;
    for (Obj::ProjectObject* o : project->get_objects())
      if (std::string(o->Label.get_value()) == label) return dynamic_cast<T*>(o);
    return nullptr;
  }
  /// The path of the object's group in the file as h5dump lists it ("" when it is not there).
  static std::string groupPath(const std::string& file, unsigned id) {
    const std::string tree = femstand::h5dump({"-n", QString::fromStdString(file)});
    const std::string tail = "/Obj" + std::to_string(id) + "\n";
    const std::size_t at = tree.find(tail);
    if (at == std::string::npos) return "";
    const std::size_t start = tree.rfind(' ', at) + 1;
    return tree.substr(start, at - start) + "/Obj" + std::to_string(id);
  }
  /// h5dump's attributes of the object's group in the file.
  static std::string groupDump(const std::string& file, unsigned id) {
    const std::string group = groupPath(file, id);
    if (group.empty()) return "";
    return femstand::h5dump({"-A", "-g", QString::fromStdString(group), QString::fromStdString(file)});
  }
  /// The h5dump text of one attribute of a group dump, from its name to its closing brace.
  static std::string attribute(const std::string& dump, const std::string& name) {
    const std::size_t at = dump.find("ATTRIBUTE \"" + name + "\"");
    if (at == std::string::npos) return "";
    return dump.substr(at, dump.find('}', dump.find("DATA {", at)) - at);
  }
  static void expectColumnsNear(const std::vector<double>& actual, const std::vector<double>& expected,
                                double relative, const char* what) {
    ASSERT_EQ(actual.size(), expected.size()) << what;
    for (std::size_t i = 0; i < actual.size(); ++i)
      EXPECT_NEAR(actual[i], expected[i], relative * std::max(1.0, std::abs(expected[i]))) << what << " row " << i;
  }
  void SetUp() override {
    FemTest::SetUp();
    savedUnits = kvUnit::UnitsHub::_pcSingleton->systems;
  }
  void TearDown() override {
    kvUnit::UnitsHub::_pcSingleton->systems = savedUnits;
    FemTest::TearDown();
  }
  kvUnit::UnitSystemsDS savedUnits{};
  static constexpr long Structural = 0, Thermal = 1, Electromagnetic = 2, Fluid = 3;
};

}  // namespace bcleaf
