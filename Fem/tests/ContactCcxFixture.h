#pragma once

// The fixture of the contact tests that ccx solves: a project of meshed parts with a study of
// CalculiX settings, a library steel of Young's modulus E and no lateral contraction, a
// connections group for the contacts, ccx on one thread and the solver's time-out long enough
// for a parallel run; the unit systems, the case-collection hook and the thread preferences
// are put back after each test.

#include <gtest/gtest.h>

#include <functional>

#include <QString>

#include "Application.h"
#include "Fem/FemConnections.h"
#include "Fem/FemModelHelperBase.h"
#include "Fem/FemStudy.h"
#include "Fem/FemStudySettings.h"
#include "Fem/KeyObjectHooks.h"
#include "Fem/MaterialObject.h"
#include "Fem/ProjectMaterial.h"
#include "FemTestSupport.h"
#include "MatPropIsotropicElasticity.h"
#include "MaterialHub.h"
#include "MeshGroupSupport.h"
#include "MyMaterial.h"
#include "PreferenceManager.h"
#include "UnitsHub.h"

namespace contacttest {

class ContactCcxTest : public meshgroup::MeshGroupTest {
 protected:
  void SetUp() override {
    MeshGroupTest::SetUp();
    if (HasFatalFailure()) return;
    auto& hooks = Fem::KeyObjectHooks::instance();
    savedCollect = hooks.collectCase;
    hooks.collectCase = {};
    savedUnits = kvUnit::UnitsHub::_pcSingleton->systems;
    study = dynamic_cast<Fem::FemStudy*>(project->getStudy());
    study->setSettings(dynamic_cast<Fem::FemStudySettings*>(project->add_object("Fem::FemStudySettings", "Settings")));
    settings = study->getSettings();
    kvMat::MaterialHub::initialize(0);
    library = newProject<Fem::ProjectMaterial>("Materials");
    steel = dynamic_cast<Fem::MaterialObject*>(library->add_object("Fem::MaterialObject", "Steel"));
    ASSERT_NE(steel, nullptr);
    // ccx runs the solves; the fixture's project of stand-ins goes, since a solve collects
    // every open project.
    ASSERT_TRUE(Obj::Application::_pcSingleton->close_project(fem->getProjectName()));
    fem = nullptr;
    steel->getMyMaterial()->addMatProperty(kvMat::MatPropertyType::IsotropicElasticity,
                                           new kvMat::IsotropicElasticity(E, kvUnit::UnitType(51), 0.0));
    settings->Solver.set_value(1L);  // CalculiX
    Viraz::PreferenceManager* prefs = Obj::Application::getPrefMgr();
    prefs->set(Viraz::KV_SETTING::KV_SOLVER_CALCULIX_FILE, QStringLiteral(KORVAN_CCX));
    // One thread: these meshes are small, and ccx on as many threads as the machine has cores
    // takes four times as long beside the other tests of a parallel run.
    savedMaxThreads = prefs->isOn(Viraz::KV_SETTING::KV_SOLVER_USE_MAX_THREADS);
    savedThreads = prefs->getInt(Viraz::KV_SETTING::KV_SOLVER_NUM_THREADS);
    prefs->set(Viraz::KV_SETTING::KV_SOLVER_USE_MAX_THREADS, false);
    prefs->set(Viraz::KV_SETTING::KV_SOLVER_NUM_THREADS, 1);
    Fem::FemModelHelperBase::setRunTimeoutMs(300000);
    connections = dynamic_cast<Fem::FemConnections*>(project->add_object("Fem::FemConnections", "Connections"));
    project->setKeyObject(Obj::ConnectionsGroupType, connections);
  }
  void TearDown() override {
    Fem::KeyObjectHooks::instance().collectCase = savedCollect;
    kvUnit::UnitsHub::_pcSingleton->systems = savedUnits;
    Obj::Application::getPrefMgr()->set(Viraz::KV_SETTING::KV_SOLVER_USE_MAX_THREADS, savedMaxThreads);
    Obj::Application::getPrefMgr()->set(Viraz::KV_SETTING::KV_SOLVER_NUM_THREADS, savedThreads);
    MeshGroupTest::TearDown();
  }

  static constexpr double a = 1.0;
  static constexpr double E = 210e9;
  Fem::FemStudy* study = nullptr;
  Fem::FemStudySettings* settings = nullptr;
  Fem::ProjectMaterial* library = nullptr;
  Fem::MaterialObject* steel = nullptr;
  Fem::FemConnections* connections = nullptr;
  femtest::ConsoleCapture console;
  std::function<bool(Obj::Project&)> savedCollect;
  kvUnit::UnitSystemsDS savedUnits{};
  bool savedMaxThreads = true;
  int savedThreads = 1;
};

}  // namespace contacttest
