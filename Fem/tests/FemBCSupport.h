#pragma once

// What the boundary-condition tests share: a FEM project whose study holds the conditions,
// readers of their table columns and case rows, unit-system switches, and a bar deck in which
// ccx solves the case records the conditions hand over.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Application.h"
#include "BCEntry.h"
#include "CAEBC.h"
#include "CAERep.h"
#include "CAESet.h"
#include "CalculiXControl.h"
#include "CcxFixture.h"
#include "EditorCoreData.h"
#include "Fem/FemBoundaryCondition.h"
#include "Fem/FemInitialConditions.h"
#include "Fem/FemStudySettings.h"
#include "FemProjectSupport.h"
#include "FemTestSupport.h"
#include "UnitsHub.h"

namespace bctest {

namespace fs = std::filesystem;

inline const double blank = Fem::FemConditionBase::blankValue();

class BCTest : public femstand::FemTest {
 protected:
  void SetUp() override {
    FemTest::SetUp();
    savedUnits = kvUnit::UnitsHub::_pcSingleton->systems;
    useSystem(1);
  }
  void TearDown() override {
    kvUnit::UnitsHub::_pcSingleton->systems = savedUnits;
    FemTest::TearDown();
  }
  /// A condition of the class made by the project, held by the study.
  template <class T>
  T* add(const char* cls, const char* label) {
    auto* object = dynamic_cast<T*>(fem->add_object(cls, label));
    EXPECT_NE(object, nullptr) << cls;
    if (!object) return nullptr;
    object->setParent(study);
    study->Member.add_value(object);
    return object;
  }
  void setSteps(long steps) { study->getSettings()->NumberOfSteps.set_value(steps); }
  void setCurrentStep(long step) { study->getSettings()->CurrentStep.set_value(step); }
  /// The study's initial temperature, in the current temperature unit.
  void setInitialTemperature(double value) {
    auto* ic = add<Fem::FemInitialTemperature>("Fem::FemInitialTemperature", "Start");
    ASSERT_NE(ic, nullptr);
    ic->InitialTemperature.set_value(value);
  }
  /// Switches the unit system as the application does: every object, then every table.
  void useSystem(int system) {
    kvUnit::UnitsHub::_pcSingleton->systems.system = static_cast<kvUnit::UnitSystemType>(system);
    fem->onUnitsChanged(kvUnit::UnitsHub::_pcSingleton->systems);
  }
  /// Degrees Celsius in the current temperature unit.
  static double celsius(double c) {
    return kvUnit::UnitsHub::_pcSingleton->convertToDefaultUnit(kvUnit::kvqTemperature, c,
                                                                 static_cast<kvUnit::UnitType>(32));
  }
  static std::vector<double> column(Obj::ProjectObject* object, int component) {
    std::vector<bool> flags;
    std::vector<double> values;
    kvGph::EditorCoreData* table = object->getCoreTableData();
    table->getValuesByColumn(table->getYAxisColumn(component), flags, values);
    return values;
  }
  static std::vector<bool> flags(Obj::ProjectObject* object, int component) {
    std::vector<bool> flags;
    std::vector<double> values;
    kvGph::EditorCoreData* table = object->getCoreTableData();
    table->getValuesByColumn(table->getYAxisColumn(component), flags, values);
    return flags;
  }
  static std::vector<double> times(Obj::ProjectObject* object) {
    kvGph::EditorCoreData* table = object->getCoreTableData();
    return table->getValuesByColumn(table->getXAxisColumn());
  }
  /// The object of that label in the open project "Fem" (after a reopen).
  static Obj::ProjectObject* find(const char* label) {
    auto* project = Obj::Application::_pcSingleton->get_project("Fem");
    if (!project) return nullptr;
    for (Obj::ProjectObject* o : project->get_objects())
      if (std::string(o->Label.get_value()) == label) return o;
    return nullptr;
  }

  kvUnit::UnitSystemsDS savedUnits{};
};

/// The rows a case record should hold, step by step.
struct Row {
  double time;
  std::vector<bool> imposed;
  std::vector<double> values;
};

/// Compares the record's kind, fourth value and rows; values of rows that are not imposed are
/// not compared (the writers leave them out).
inline void expectRows(const kvCAE::CAEBC& record, int type, unsigned fourth, const std::vector<Row>& rows,
                       int subType, double tolerance = 0.0) {
  EXPECT_EQ(record.type, kvCAE::BCType(type));
  EXPECT_EQ(record.comboValue, fourth);
  ASSERT_EQ(record.getNumEntries(), rows.size());
  for (unsigned s = 0; s < rows.size(); ++s) {
    const kvCAE::BCEntry* entry = record.getBCEntry(s);
    ASSERT_NE(entry, nullptr) << s;
    EXPECT_EQ(entry->time, rows[s].time) << s;
    EXPECT_EQ(entry->imposed, rows[s].imposed) << s;
    EXPECT_EQ(entry->subType, kvCAE::BCSubType(subType)) << s;
    ASSERT_EQ(entry->values.size(), rows[s].values.size()) << s;
    for (std::size_t k = 0; k < rows[s].values.size(); ++k)
      if (rows[s].imposed[k]) {
        EXPECT_NEAR(entry->values[k], rows[s].values[k], tolerance) << s << " " << k;
      }
  }
}

/// A bar deck of one or more static or heat-transfer steps in SI; the case records go into it
/// under the ids of the bar's groups.
struct BarDeck {
  fs::path folder;
  std::unique_ptr<ccxTest::DeckMaterial> material;
  kvCAE::CAERep repository;
  kvCAE::CAESet* set = nullptr;
  kvCAE::CalculiXControl writer;
  BarDeck(const std::string& name, kvCAE::ePhysicsType physics, double a, double L, int n, int steps = 1)
      : folder(femtest::freshFolder("fem-bc-ccx-" + name)),
        material(new ccxTest::DeckMaterial(7, 210e9, 0.0, 7850.0, 50.0, 460.0, 1.2e-5)) {
    const int step = physics == kvCAE::PHYSICS_THERMAL ? kvCAE::CCX_HEAT_TRANSFER : kvCAE::CCX_STATIC;
    set = ccxTest::barCase(1, physics, kvCAE::ANALYSIS_STATIC, std::vector<int>(std::size_t(steps), step),
                           material.get());
    repository.add(1, set);
    repository.setActiveDocument(1, "Bar", "CalculiX");
    ccxTest::writeBarMesh(folder, a, L, n);
  }
  /// Takes the condition's case record as the condition of the bar's group `group`.
  void add(Fem::FemBoundaryCondition& condition, unsigned group) {
    auto* record = new kvCAE::CAEBC(group);
    EXPECT_TRUE(condition.getBCValues(record)) << condition.Label.get_value();
    record->id = group;
    set->bcSet->addBC(record);
  }
  /// Writes the deck, runs ccx and answers the last result block of that name.
  std::vector<ccxTest::FrdBlock> solve() {
    EXPECT_TRUE(writer.writeScripts(folder.string(), &repository, false)) << writer.error();
    ccxTest::runCcx(folder);
    return ccxTest::readFrd(folder / "calculix_korvan.frd");
  }
};

}  // namespace bctest
