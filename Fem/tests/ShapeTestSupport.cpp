/*
 * Gives each test a running application with no project open. The fixture's set-up calls the
 * one-time start, which builds scratch folders, points the environment at them, fills the
 * configuration and only then initialises the core, the units and the shape classes. The console
 * recorder works apart from this, listening from its construction to its destruction.
 */
#include "ShapeTestSupport.h"

#include <QDir>
#include <cstdlib>
#include <unistd.h>

#include "Application.h"
#include "Geom/FaceMakerCheese.h"
#include "Geom/SurfaceMaker.h"
#include "UnitsHub.h"

namespace shapetest {

// Whatever an earlier call left under the same name is deleted first.
std::string freshFolder(const std::string& name) {
  const QString path = QStringLiteral(KORVAN_TEST_SCRATCH "/") + QString::fromStdString(name);
  QDir(path).removeRecursively();
  QDir().mkpath(path);
  return path.toStdString();
}

void ensureApplication() {
  // The static's initialiser runs on the first call only; later calls return at once.
  static const bool started = [] {
    // Test processes run side by side: each starts in folders of its own, removed at its end.
    static const std::string root = freshFolder("app-" + std::to_string(getpid()));
    // The handler needs no capture because root is static, and root, built before this
    // registration, is destroyed only after the handler has run.
    std::atexit([] { QDir(QString::fromStdString(root)).removeRecursively(); });
    const std::string home = root + "/home";
    const std::string temp = root + "/tmp";
    QDir().mkpath(QString::fromStdString(home));
    QDir().mkpath(QString::fromStdString(temp));
    setenv("KORVAN_USER_HOME", home.c_str(), 1);
    unsetenv("KORVAN_USER_DATA");
    unsetenv("KORVAN_USER_TEMP");
    setenv("TMPDIR", temp.c_str(), 1);
    auto& config = Obj::Application::mConfig;
    config["ExeName"] = "Korvan34";
    config["ExeVendor"] = "KORVAN";
    config["AppDataSkipVendor"] = "false";
    config["BuildVersionMajor"] = "3";
    config["RunMode"] = "Console";
    static char name[] = "FemModelTests";
    static char* argv[] = {name, nullptr};
    Obj::Application::init(1, argv);
    kvUnit::UnitsHub::initialize();
    Geom::SurfaceMaker::init();
    Geom::FaceMakerCheese::init();
    return true;
  }();
  (void)started;
}

ConsoleCapture::ConsoleCapture() { Viraz::MsgConsoleSingleton::Instance().connect_observer(this); }

ConsoleCapture::~ConsoleCapture() {
  Viraz::MsgConsoleSingleton::Instance().disconnect_observer(this);
}

bool ConsoleCapture::anyErrorContains(const std::string& part) const {
  // The match is case-sensitive, and an empty part matches once one error is recorded.
  for (const std::string& text : errors)
    if (text.find(part) != std::string::npos) return true;
  return false;
}

void AppTest::SetUp() {
  ensureApplication();
  Obj::Application::_pcSingleton->close_all_projects();
  Obj::Application::_pcSingleton->setApplicationFile("");
}

void AppTest::TearDown() { Obj::Application::_pcSingleton->close_all_projects(); }

}  // namespace shapetest
