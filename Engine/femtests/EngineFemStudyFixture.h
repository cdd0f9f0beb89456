#pragma once

// The study of the engine's FEM tests: a material library with its steel and a FEM project with
// the objects of its template made through the engine's methods, the host doing what has no
// method (the part's shape, the material's properties, the mesh and the solve), solved by ccx in
// a fresh folder of the system's own.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <stdlib.h>

#include <BRepGProp.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <GProp_GProps.hxx>
#include <TopExp.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS.hxx>

#include <QJsonArray>

#include "Application.h"
#include "CResultHub.h"
#include "EngineFemSupport.h"
#include "Fem/FemConditionBase.h"
#include "Fem/FemGeometryGroup.h"
#include "Fem/FemMeshGroup.h"
#include "Fem/FemMeshGroupHelper.h"
#include "Fem/FemModelHelperBase.h"
#include "Fem/FemPart.h"
#include "Fem/FemResultSupport.h"
#include "Fem/FemSolution.h"
#include "Fem/FemStudy.h"
#include "Fem/FemStudySettings.h"
#include "Fem/FemTableDataHelper.h"
#include "Fem/MaterialObject.h"
#include "Fem/ProjectFem.h"
#include "FemTestSupport.h"
#include "MatPropConductivity.h"
#include "MatPropDensity.h"
#include "MatPropIsotropicElasticity.h"
#include "MatPropSpecificHeat.h"
#include "MyMaterial.h"
#include "PreferenceManager.h"
#include "UnitsHub.h"


namespace enginefem {

namespace fs = std::filesystem;

constexpr double kE = 210e9, kNu = 0.3, kRho = 7850.0, kConductivity = 50.0, kSpecificHeat = 460.0;

class EngineFemStudySolve : public testing::Test {
 protected:
  void SetUp() override {
    if (!fs::exists(KORVAN_CCX)) GTEST_SKIP() << "ccx is not installed";
    if (!fs::exists(KORVAN_PROGRAM_DIR "/kvMesher")) GTEST_SKIP() << "the mesher is not built";
    enginefem::ensureFemEngine();
    Obj::Application::_pcSingleton->close_all_projects();
    savedUnits = kvUnit::UnitsHub::_pcSingleton->systems;
    // ccx takes no blank in the path of its mesh, and the checkout may lie anywhere: the study's
    // folder lies in a fresh folder of the system's own.
    char pattern[] = "/tmp/korvan-engine-study-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    runFolder = pattern;
    Obj::Application::_pcSingleton->setApplicationFile((runFolder + "/model.kvdb").c_str());
    if (!Obj::Application::getPrefMgr()) Obj::Application::restore_preferences();
    Viraz::PreferenceManager* prefs = Obj::Application::getPrefMgr();
    prefs->set(Viraz::KV_SETTING::KV_GEOMETRY_FILE_FORMAT, "brep");
    prefs->set(Viraz::KV_SETTING::KV_MESH_FILE_FORMAT, "vtu");
    prefs->set(Viraz::KV_SETTING::KV_SOLVER_CALCULIX_FILE, QStringLiteral(KORVAN_CCX));
    prefs->set(Viraz::KV_SETTING::KV_SOLVER_USE_MAX_THREADS, false);
    prefs->set(Viraz::KV_SETTING::KV_SOLVER_NUM_THREADS, 1);
    Fem::FemModelHelperBase::setRunTimeoutMs(300000);
    makeStudy();
  }
  /// The material library with its steel and the FEM project "Bar" with the objects of its
  /// template, made through the engine in a session that holds no project.
  void makeStudy() {
    // The material library and its steel: the engine makes both, the host gives the steel its
    // properties (they have no method).
    ASSERT_EQ(call("doc.new", {{"name", "Materials"}, {"type", "Fem::ProjectMaterial"}}).rc, 0);
    const enginetest::Call steelAdded = call("obj.add", {{"doc", "Materials"}, {"type", "Fem::MaterialObject"}, {"name", "Steel"}});
    ASSERT_EQ(steelAdded.rc, 0) << steelAdded.text;
    steel = dynamic_cast<Fem::MaterialObject*>(object("Materials", "Steel"));
    ASSERT_NE(steel, nullptr);
    femtest::giveSteel(*steel->getMyMaterial(), kE, kNu, kRho, kConductivity, kSpecificHeat);

    // The FEM project and the objects of its template, made by the engine; the host names them
    // the project's key objects, as the template does.
    const enginetest::Call made = call("doc.new", {{"name", "Bar"}, {"type", "Fem::ProjectFem"}});
    ASSERT_EQ(made.rc, 0) << made.text;
    doc = made.reply.value("doc").toString();
    for (const char* const* t : {kTemplate[0], kTemplate[1], kTemplate[2], kTemplate[3], kTemplate[4]}) add(t[0], t[1]);
    ASSERT_FALSE(HasFailure());
    takeKeyObjects();
  }
  void TearDown() override {
    if (!project) return;
    if (solution) kvRst::GetResultHub().removeByObjId(solution->getObjectId());
    kvUnit::UnitsHub::_pcSingleton->systems = savedUnits;
    Obj::Application::_pcSingleton->close_all_projects();
    Obj::Application::_pcSingleton->setApplicationFile("");
    if (!runFolder.empty()) fs::remove_all(runFolder);
  }

  static constexpr const char* kTemplate[5][2] = {{"Fem::FemGeometryGroup", "Geometry"},
                                                  {"Fem::FemMeshGroup", "Mesh"},
                                                  {"Fem::FemStudy", "Study"},
                                                  {"Fem::FemSolution", "Answers"},
                                                  {"Fem::FemStudySettings", "Settings"}};

  Obj::ProjectObject* object(const QString& in, const QString& name) const {
    Obj::Project* p = Obj::Application::_pcSingleton->get_project(in.toUtf8().constData());
    for (Obj::ProjectObject* candidate : p ? p->get_objects() : std::vector<Obj::ProjectObject*>{})
      if (name.toStdString() == candidate->getObjectName()) return candidate;
    return nullptr;
  }
  /// Adds an object through the engine, under `parent` when one is given.
  QString add(const char* type, const char* name, const char* parent = nullptr) {
    QJsonObject args{{"doc", doc}, {"type", type}, {"name", name}};
    if (parent) args["parent"] = parent;
    const enginetest::Call added = call("obj.add", args);
    EXPECT_EQ(added.rc, 0) << type << ": " << added.text;
    return added.reply.value("name").toString();
  }
  void set(const QString& name, const char* prop, const QJsonValue& value) {
    const enginetest::Call done = call("obj.set", {{"doc", doc}, {"name", name}, {"prop", prop}, {"value", value}});
    EXPECT_EQ(done.rc, 0) << name.toStdString() << " / " << prop << ": " << done.text;
  }
  double number(const QString& name, const char* prop) {
    const enginetest::Call got = call("obj.get", {{"doc", doc}, {"name", name}, {"prop", prop}});
    EXPECT_EQ(got.rc, 0) << got.text;
    return got.reply.value("value").toDouble();
  }
  /// The key objects of the project of the engine's objects of the template.
  void takeKeyObjects() {
    project = dynamic_cast<Fem::ProjectFem*>(Obj::Application::_pcSingleton->get_project(doc.toUtf8().constData()));
    ASSERT_NE(project, nullptr);
    parts = dynamic_cast<Fem::FemGeometryGroup*>(object(doc, "Geometry"));
    group = dynamic_cast<Fem::FemMeshGroup*>(object(doc, "Mesh"));
    study = dynamic_cast<Fem::FemStudy*>(object(doc, "Study"));
    solution = dynamic_cast<Fem::FemSolution*>(object(doc, "Answers"));
    auto* settings = dynamic_cast<Fem::FemStudySettings*>(object(doc, "Settings"));
    ASSERT_TRUE(parts && group && study && solution && settings);
    if (project->getMeshGroup() != group) project->setKeyObjects(parts, nullptr, group, nullptr, study, solution);
    if (study->getSettings() != settings) study->setSettings(settings);
    group->getHelper()->setProgramDirectory(QStringLiteral(KORVAN_PROGRAM_DIR));
    group->getHelper()->setRunTimeoutMs(300000);
  }
  /// The box [0, a] x [0, b] x [0, L] (b = a where none is given) as the part "Bar" of the
  /// steel, added by the engine.
  Fem::FemPart* addBar(double a, double L, double b = 0.0) {
    const QString name = add("Fem::FemPart", "Bar", "Geometry");
    auto* part = dynamic_cast<Fem::FemPart*>(object(doc, name));
    EXPECT_NE(part, nullptr);
    if (!part) return nullptr;
    // A part of a solid of its own, as the geometry group makes one: its shape goes with the file.
    part->Source.set_value_no_event("BREP");
    part->Shape.set_value(BRepPrimAPI_MakeBox(a, b > 0.0 ? b : a, L).Shape());
    set(name, "Material", qint64(steel->getObjectId()));
    return part;
  }
  /// The name of the part's face whose centre lies at coordinate `axis` == level ("Face5").
  static std::string faceAt(const Fem::FemPart* part, int axis, double level) {
    TopTools_IndexedMapOfShape faces;
    TopExp::MapShapes(part->Shape.get_value(), TopAbs_FACE, faces);
    for (int i = 1; i <= faces.Extent(); ++i) {
      GProp_GProps props;
      BRepGProp::SurfaceProperties(TopoDS::Face(faces(i)), props);
      if (std::abs(props.CentreOfMass().Coord(axis + 1) - level) < 1e-9) return "Face" + std::to_string(i);
    }
    return "";
  }
  /// A condition of the type added by the engine under the study, scoped by the host (a pick
  /// of faces has no method) to the part's face at `axis` == level.
  QString addCondition(const char* type, const char* name, Fem::FemPart* part, int axis, double level) {
    const QString added = add(type, name, "Study");
    auto* condition = dynamic_cast<Fem::FemConditionBase*>(object(doc, added));
    EXPECT_NE(condition, nullptr) << type;
    const std::string face = faceAt(part, axis, level);
    EXPECT_FALSE(face.empty());
    if (condition) condition->Geometry.set_values_no_event({part}, {face});
    return added;
  }
  /// Rollers on the bar's three faces at the origin, each holding its own axis through the
  /// engine.
  void addRollers(Fem::FemPart* bar) {
    const char* components[] = {"Displacement X", "Displacement Y", "Displacement Z"};
    for (int axis : {0, 1, 2}) {
      const QString roller = addCondition("Fem::FemBCDisplacement", ("Roller " + std::to_string(axis)).c_str(), bar, axis, 0.0);
      set(roller, components[axis], 0.0);
    }
  }
  /// The bar of a x a x L on its rollers, pulled along its length by `force` at its top, to be
  /// solved by CalculiX; null, with a failure, where no bar is made.
  Fem::FemPart* addPulledBar(double a, double L, double force) {
    Fem::FemPart* bar = addBar(a, L);
    if (!bar) {
      ADD_FAILURE() << "no bar was made";
      return nullptr;
    }
    addRollers(bar);
    const QString pull = addCondition("Fem::FemBCForce", "Pull", bar, 2, L);
    set(pull, "Force Z", force);
    set("Settings", "Solver", 1);  // CalculiX
    return bar;
  }
  /// Meshes at the size and solves; the solved state.
  int meshAndSolve(double size) {
    set("Mesh", "Maximum Size", size);
    group->run_global_mesh();
    EXPECT_EQ(number("Mesh", "Nodes") > 0, true) << console.transcript();
    console.errors.clear();
    solution->solve();
    return solution->getSolvedState();
  }
  /// Reads the run's result file; the nodes of the run's mesh, by id.
  std::map<unsigned, std::vector<double>> readRun() {
    const fs::path folder = project->getProjectFolder().toStdString();
    EXPECT_TRUE(solution->read_result_from_file(kvRst::RST_CALCULIX,
                                                QString::fromStdString((folder / "calculix_korvan.frd").string()), 1));
    return femtest::meshNodes((folder / "mesh_korvan.inp").string());
  }
  /// The heated or cooled bar in the session's units: its wall held at T0 degC and its far end
  /// given either the film of h W/(m² K) to Ta degC or the flux q W/m², the other suppressed.
  void heatOrCool(const QString& wall, const QString& flux, const QString& film, bool byFilm, double T0, double Ta,
                  double h, double q) {
    set(wall, "Temperature", inSession(kvUnit::kvqTemperature, T0, 32));
    set(byFilm ? flux : film, "Suppressed", true);
    set(byFilm ? film : flux, "Suppressed", false);
    if (byFilm) {
      set(film, "Film Coefficient", inSession(kvUnit::kvqFilmCoefficient, h, 561));
      set(film, "Ambient Temperature", inSession(kvUnit::kvqTemperature, Ta, 32));
    } else {
      set(flux, "Heat Flux", inSession(kvUnit::kvqHeatFlux, q, 521));
    }
  }
  /// A condition of the type added by the engine under the study on the part's whole body.
  QString addOnBody(const char* type, const char* name, Fem::FemPart* part) {
    const QString added = add(type, name, "Study");
    auto* condition = dynamic_cast<Fem::FemConditionBase*>(object(doc, added));
    EXPECT_NE(condition, nullptr) << type;
    if (condition) condition->Geometry.set_values_no_event({part}, {"Body1"});
    return added;
  }
  /// Meshes the study at the element size given and solves it: the run's nodes by id and their
  /// temperatures in the session's unit, one a node; a failure where the solve or either is
  /// missing.
  void solveForTemperatures(double size, std::map<unsigned, std::vector<double>>& nodes, std::vector<double>& t) {
    ASSERT_EQ(meshAndSolve(size), 28) << errors();
    nodes = readRun();
    t = nodalInSession("TEMP", kvUnit::kvqTemperature);
    ASSERT_FALSE(nodes.empty());
    ASSERT_EQ(t.size(), nodes.size());
  }
  /// The length of a bar standing on z = 0 in the run's mesh: its nodes' largest z.
  static double barLength(const std::map<unsigned, std::vector<double>>& nodes) {
    double length = 0.0;
    for (const auto& node : nodes) length = std::max(length, node.second[2]);
    return length;
  }
  std::vector<double> nodal(const char* name) const { return femtest::nodalResult(solution->getObjectId(), 1, name); }
  std::string errors() const { return console.transcript(); }
  double celsius(double c) const {
    return kvUnit::UnitsHub::_pcSingleton->convertToDefaultUnit(kvUnit::kvqTemperature, c, kvUnit::UnitType(32));
  }
  /// Makes the unit system the session's, as the host's choice of it does.
  void useSystem(int system) {
    kvUnit::UnitsHub::_pcSingleton->systems.system = kvUnit::UnitSystemType(system);
    project->onUnitsChanged(kvUnit::UnitsHub::_pcSingleton->systems);
  }
  /// The value of the quantity given in the unit `from` in the session's unit of it.
  static double inSession(kvUnit::kvQuantity quantity, double value, int from) {
    return kvUnit::UnitsHub::_pcSingleton->convertToDefaultUnit(quantity, value, kvUnit::UnitType(from));
  }
  /// A nodal result of the run in the session's unit of the quantity.
  std::vector<double> nodalInSession(const char* name, kvUnit::kvQuantity quantity) const {
    std::vector<double> values = nodal(name);
    const kvUnit::UnitType unit = Fem::FemTableDataHelper::unitOf(quantity);
    for (double& v : values) v = Fem::deckValueInUnit(solution, quantity, unit, v);
    return values;
  }
  /// Saves through the engine, closes and opens again; the steel and the key objects are the
  /// reopened ones.
  void saveCloseAndOpen(const std::string& name) {
    const std::string path = runFolder + "/" + name + "/bar.kvdb";
    fs::create_directories(runFolder + "/" + name);
    const enginetest::Call saved = call("doc.save", {{"doc", doc}, {"path", QString::fromStdString(path)}});
    ASSERT_EQ(saved.rc, 0) << saved.text;
    kvRst::GetResultHub().removeByObjId(solution->getObjectId());
    solution = nullptr;
    // The file holds every open project, the material library too: all are closed.
    for (const QJsonValue open : call("doc.list").reply.value("docs").toArray())
      ASSERT_EQ(call("doc.close", {{"doc", open}}).rc, 0);
    const enginetest::Call opened = call("doc.open", {{"path", QString::fromStdString(path)}});
    ASSERT_EQ(opened.rc, 0) << opened.text;
    steel = dynamic_cast<Fem::MaterialObject*>(object("Materials", "Steel"));
    ASSERT_NE(steel, nullptr);
    takeKeyObjects();
  }

  std::string runFolder;
  QString doc;
  Fem::MaterialObject* steel = nullptr;
  Fem::ProjectFem* project = nullptr;
  Fem::FemGeometryGroup* parts = nullptr;
  Fem::FemMeshGroup* group = nullptr;
  Fem::FemStudy* study = nullptr;
  Fem::FemSolution* solution = nullptr;
  femtest::ConsoleCapture console;
  kvUnit::UnitSystemsDS savedUnits{};
};

}  // namespace enginefem
