#include "FemTestSupport.h"

#include <fstream>
#include <sstream>

#include <BRepGProp.hxx>
#include <GProp_GProps.hxx>
#include <QDir>
#include <QJsonDocument>
#include <QProcess>
#include <TopExp.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <unistd.h>

#include "Application.h"
#include "ExceptionHandler.h"
#include "Geom/AppGeometry.h"
#include "Mesh/MeshFeature.h"
#include "UnitsHub.h"

namespace femtest {

std::string freshFolder(const std::string& name) {
  const QString path = QStringLiteral(KORVAN_TEST_SCRATCH "/") + QString::fromStdString(name);
  QDir(path).removeRecursively();
  QDir().mkpath(path);
  return path.toStdString();
}

void ensureApplication() {
  static const bool started = [] {
    // Test processes run side by side: each starts in folders of its own, removed at its end.
    static const std::string root = freshFolder("application-" + std::to_string(getpid()));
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
    Geom::AppGeometry::initGeometry();
    Mesh::initMesh();
    return true;
  }();
  (void)started;
}

void ModelTest::SetUp() {
  ensureApplication();
  Obj::Application::_pcSingleton->close_all_projects();
  Obj::Application::_pcSingleton->setApplicationFile("");
}

void ModelTest::TearDown() {
  Obj::Application::_pcSingleton->close_all_projects();
  Obj::Application::_pcSingleton->setApplicationFile("");
}

std::string errorOf(const std::function<void()>& call) {
  try {
    call();
  } catch (const Viraz::ExceptionHandler& e) {
    return e.what();
  }
  return "no error";
}

void expectNear(const Viraz::Vector3<double>& actual, const Viraz::Vector3<double>& expected, double tolerance) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

ToolResult runTool(const QString& program, const QStringList& arguments, int timeoutMs) {
  ToolResult result;
  QProcess process;
  process.start(program, arguments);
  result.started = process.waitForStarted(timeoutMs);
  if (!result.started) return result;
  if (!process.waitForFinished(timeoutMs)) {
    process.kill();
    process.waitForFinished();
    return result;
  }
  result.finished = true;
  result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
  result.out = process.readAllStandardOutput().toStdString();
  result.err = process.readAllStandardError().toStdString();
  return result;
}

QJsonObject runPythonJson(const char* script, const QStringList& arguments) {
  QStringList all;
  all << QStringLiteral(KORVAN_TEST_DATA "/") + QString::fromUtf8(script);
  all << arguments;
  const ToolResult result = runTool(QStringLiteral(KORVAN_PYTHON3), all);
  EXPECT_TRUE(result.finished) << script << " did not finish";
  EXPECT_EQ(result.exitCode, 0) << result.err;
  const std::string out = result.out;
  const std::size_t brace = out.rfind('{');
  if (result.exitCode != 0 || brace == std::string::npos) return QJsonObject();
  return QJsonDocument::fromJson(QByteArray::fromStdString(out.substr(brace))).object();
}

ConsoleCapture::ConsoleCapture() { Viraz::MsgConsoleSingleton::Instance().connect_observer(this); }
ConsoleCapture::~ConsoleCapture() { Viraz::MsgConsoleSingleton::Instance().disconnect_observer(this); }

bool ConsoleCapture::anyErrorContains(const std::string& part) const {
  for (const std::string& text : errors)
    if (text.find(part) != std::string::npos) return true;
  return false;
}

int countOf(const TopoDS_Shape& shape, int kind) {
  TopTools_IndexedMapOfShape map;
  TopExp::MapShapes(shape, static_cast<TopAbs_ShapeEnum>(kind), map);
  return map.Extent();
}

double volumeOf(const TopoDS_Shape& shape) {
  GProp_GProps props;
  BRepGProp::VolumeProperties(shape, props);
  return props.Mass();
}

double areaOf(const TopoDS_Shape& shape) {
  GProp_GProps props;
  BRepGProp::SurfaceProperties(shape, props);
  return props.Mass();
}

std::string fileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void writeText(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
}

}  // namespace femtest
