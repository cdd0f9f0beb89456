// The molecular-dynamics conditions: the three bases and their scoping rules, the neighbour
// condition, walls and indenters, the initial displacement, the body conditions, gravity and
// pouring, and the ensemble. Their records go through the LAMMPS writer into lmp, which must
// accept what the checks accept and refuse what they refuse.

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QStandardPaths>

#include <json/json.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <regex>
#include <sstream>

#include "BCEntry.h"
#include "CAEBC.h"
#include "CAEBodyC.h"
#include "CAEIC.h"
#include "CaseFixture.h"
#include "EditorCoreData.h"
#include "EditorCoreTable.h"
#include "Fem/MdBodyConditions.h"
#include "Fem/MdBoundaryConditions.h"
#include "Fem/MdConditionBases.h"
#include "Fem/MdEnsemble.h"
#include "Fem/MdGravityPour.h"
#include "Fem/MdInitialDisplacement.h"
#include "Fem/MdNeighborCondition.h"
#include "FemProjectSupport.h"
#include "FemTestSupport.h"
#include "Geom/ShapeBox.h"
#include "Geom/ShapeCylinder.h"
#include "Hdf5FileSave.h"
#include "Hdf5FileWriter.h"
#include "Hdf5Utilities.h"
#include "KMESHConditions.h"
#include "MdProjectSupport.h"
#include "UnitsHub.h"
#include "kvUnitSentinel.h"

namespace {

namespace fs = std::filesystem;
using mdstand::MdTest;

const double unset = kvUnit::dInvalidValue;

/// The section text that a record's LAMMPS writer gives.
template <class Write>
std::string written(Write write) {
  const fs::path path = caseTest::ownFolder("md-conditions") / "section.in";
  {
    std::ofstream deck(path);
    write(deck);
  }
  return caseTest::readFile(path);
}

struct LammpsRun {
  bool ok = false;
  std::string output;
};

/// lmp on a script in the test's own folder: exit 0 and no ERROR line make it accepted.
LammpsRun runLammps(const std::string& script) {
  const fs::path dir = caseTest::ownFolder("md-conditions");
  caseTest::writeFile(dir / "in.test", script);
  caseTest::ProcessResult r = caseTest::run("lmp", {"-in", "in.test", "-log", "none", "-echo", "none"}, dir);
  EXPECT_TRUE(r.started) << "lmp is not installed";
  return {r.started && r.exitCode == 0 && r.output.find("ERROR") == std::string::npos, r.output};
}

/// A small Lennard-Jones liquid in lj units, periodic, with a run of 20 steps after `extra`.
std::string ljScript(const std::string& extra, const char* neighbour = "bin") {
  return std::string("units lj\natom_style atomic\nlattice fcc 0.8442\nregion box block 0 4 0 4 0 4\n"
                     "create_box 1 box\ncreate_atoms 1 box\nmass 1 1.0\nvelocity all create 1.0 87287 loop geom\n"
                     "pair_style lj/cut 2.5\npair_coeff 1 1 1.0 1.0 2.5\nneighbor 0.3 ") +
         neighbour + "\n" + (std::string(neighbour) == "multi" ? "comm_modify mode multi\n" : "") + extra +
         "run 20\n";
}

class MdConditionTest : public MdTest {
 protected:
  template <class T>
  T* add(const char* cls, const char* label) {
    auto* object = dynamic_cast<T*>(md->add_object(cls, label));
    EXPECT_NE(object, nullptr) << cls;
    if (object) study->addMember(object);
    return object;
  }
  /// A 10 x 10 x 10 box at the origin in the geometry group.
  Geom::ShapeBox* addBox(const char* label) {
    auto* box = dynamic_cast<Geom::ShapeBox*>(md->add_object("Geom::ShapeBox", label));
    EXPECT_NE(box, nullptr);
    if (box) geometry->addObject(box);
    return box;
  }
  static void select(Fem::FemConditionBase& c, Obj::ProjectObject* part, const std::vector<std::string>& names) {
    c.Geometry.set_values(std::vector<Obj::ProjectObject*>(names.size(), part), names);
  }
  /// A study under LAMMPS's micro units of two steps, ending at 1 and 2 (us).
  void useTwoMicroSteps() {
    md->Units.set_value(6L);  // micro
    settings->NumberOfSteps.set_value(2L);
    ASSERT_TRUE(settings->setEndTime(1, 1.0));
    ASSERT_TRUE(settings->setEndTime(2, 2.0));
  }
  void useGranularHooke() {
    settings->PairStyle.set_value(10L);
    settings->GranularType.set_value(2L);
  }
  void setBoundaries(long x, long y, long z) {
    md->GlobalBoundaryX.set_value(x);
    md->GlobalBoundaryY.set_value(y);
    md->GlobalBoundaryZ.set_value(z);
  }
  /// The MD project after a reopening.
  static Md::ProjectMd* reopenedProject() {
    for (Obj::Project* project : Obj::Application::_pcSingleton->get_projects(kvCAE::DOC_MD))
      if (auto* p = dynamic_cast<Md::ProjectMd*>(project)) return p;
    return nullptr;
  }
  struct Pouring {
    Md::MdDCGravity* gravity;
    Geom::ShapeBox* box;
    Md::MdDCPourParticles* pour;
  };
  /// Spherical atoms under gravity poured into the box "Hopper", selected as its body.
  Pouring addPouring() {
    auto* gravity = add<Md::MdDCGravity>("Md::MdDCGravity", "Gravity");
    md->AtomStyle.set_value(14L);  // sphere
    Geom::ShapeBox* box = addBox("Hopper");
    auto* pour = add<Md::MdDCPourParticles>("Md::MdDCPourParticles", "Pour");
    pour->ScopingMethod.set_value(0L);  // "Geometry Selection"
    select(*pour, box, {"Body1"});
    return {gravity, box, pour};
  }
  void SetUp() override {
    MdTest::SetUp();
    savedUnits = kvUnit::UnitsHub::_pcSingleton->systems;
  }
  void TearDown() override {
    kvUnit::UnitsHub::_pcSingleton->systems = savedUnits;
    MdTest::TearDown();
  }
  kvUnit::UnitSystemsDS savedUnits{};
};

// --- the bases -------------------------------------------------------------------------------

TEST_F(MdConditionTest, EveryConditionClassHasItsKindScopingAndViewFeeder) {
  struct Case {
    const char* cls;
    int kind;
    int scoping;  // the scoping code of a new object
    bool geometryShown;
    const char* feeder;
  };
  for (const Case& c : {Case{"Md::MdBoundaryCondition", 0, 1, true, "MdGui::ViewFeederMdBoundaryCondition"},
                        Case{"Md::MdDC", 0, 2, false, "MdGui::ViewFeederMdDC"},
                        Case{"Md::MdIC", 0, 2, false, "MdGui::ViewFeederMdIC"},
                        Case{"Md::MdNeighborCondition", 0, 1, false, "MdGui::ViewFeederMdNeighborCondition"},
                        Case{"Md::MdBCForce", 3, 3, false, "MdGui::ViewFeederMdBCForce"},
                        Case{"Md::MdBCWall", 201, 1, true, "MdGui::ViewFeederMdBCWall"},
                        Case{"Md::MdInitialDisplacement", 308, 2, false, "MdGui::ViewFeederMdInitialDisplacement"},
                        Case{"Md::MdBodyAcceleration", 6, 2, false, "MdGui::ViewFeederMdBodyAcceleration"},
                        Case{"Md::MdBodyTemperature", 403, 2, false, "MdGui::ViewFeederMdBodyTemperature"},
                        Case{"Md::MdBodyVelocity", 7, 2, false, "MdGui::ViewFeederMdBodyVelocity"},
                        Case{"Md::MdForce", 5, 2, false, "MdGui::ViewFeederMdForce"},
                        Case{"Md::MdDCGravity", 15, 2, false, "MdGui::ViewFeederMdDCGravity"},
                        Case{"Md::MdDCPourParticles", 404, 2, false, "MdGui::ViewFeederMdDCPourParticles"},
                        Case{"Md::MdEnsemble", 402, 2, false, "MdGui::ViewFeederMdEnsemble"}}) {
    auto* condition = add<Fem::FemConditionBase>(c.cls, "Condition");
    ASSERT_NE(condition, nullptr) << c.cls;
    EXPECT_STREQ(condition->getTypeId().get_name(), c.cls);
    EXPECT_EQ(condition->getConditionType(), c.kind) << c.cls;
    EXPECT_EQ(condition->getScopingMethod(), c.scoping) << c.cls;
    EXPECT_EQ(!condition->Geometry.testStatus(Obj::Property::Hidden), c.geometryShown) << c.cls;
    EXPECT_STREQ(condition->get_viewfeeder_name(), c.feeder);
    Json::Value value;
    condition->save_jsonDB(value);
    EXPECT_EQ(value["class"].asString(), c.cls);
    EXPECT_EQ(value["obj_id"].asUInt(), condition->getObjectId());
    EXPECT_EQ(value["label"].asString(), condition->Label.get_value());
  }
}

TEST_F(MdConditionTest, ScopingChecksOfTheThreeFamilies) {
  Geom::ShapeBox* box = addBox("Box");
  struct Case {
    const char* cls;
    std::vector<std::string> entities;
    long scopingIndex;
    int state;
    const char* message;
  };
  for (const Case& c : {Case{"Md::MdBoundaryCondition", {"Face1"}, 0, 3, nullptr},
                        Case{"Md::MdBoundaryCondition", {"Edge3"}, 0, 3, nullptr},
                        Case{"Md::MdBoundaryCondition", {"Face1", "Body1"}, 0, 2, "does not support body selection"},
                        Case{"Md::MdBoundaryCondition", {"Vert2"}, 0, 2, "does not support vertex selection"},
                        Case{"Md::MdBoundaryCondition", {"Face1"}, 1, 0, nullptr},
                        Case{"Md::MdBoundaryCondition", {}, 0, 0, nullptr},
                        Case{"Md::MdDC", {}, 1, 3, nullptr},
                        Case{"Md::MdDC", {}, 0, 0, nullptr},
                        Case{"Md::MdDC", {"Body1"}, 0, 3, nullptr},
                        Case{"Md::MdDC", {"Body1", "Face1"}, 0, 2, "must be body selection"},
                        Case{"Md::MdIC", {"Face1"}, 0, 3, nullptr},
                        Case{"Md::MdIC", {}, 0, 0, nullptr},
                        Case{"Md::MdIC", {}, 1, 3, nullptr}}) {
    auto* condition = add<Fem::FemConditionBase>(c.cls, "Scoped");
    condition->ScopingMethod.set_value(c.scopingIndex);
    select(*condition, box, c.entities);
    femtest::ConsoleCapture console;
    EXPECT_EQ(condition->check_input(), c.state) << c.cls << " " << c.entities.size();
    EXPECT_EQ(condition->getObjectState(), c.state);
    if (c.message) {
      EXPECT_TRUE(console.anyErrorContains("\"" + std::string(condition->Label.get_value()) + "\" " + c.message))
          << c.cls;
    } else {
      EXPECT_TRUE(console.errors.empty()) << c.cls;
    }
  }
  // Vertices: only the kinds that may be scoped on them (a force of kind 3, not a wall).
  auto* force = add<Md::MdBCForce>("Md::MdBCForce", "Force");
  auto* wall = add<Md::MdBCWall>("Md::MdBCWall", "Wall");
  for (TopAbs_ShapeEnum kind : {TopAbs_FACE, TopAbs_EDGE, TopAbs_SOLID, TopAbs_COMPOUND}) {
    EXPECT_TRUE(force->is_scoping_supported(kind));
    EXPECT_TRUE(wall->is_scoping_supported(kind));
  }
  EXPECT_TRUE(force->is_scoping_supported(TopAbs_VERTEX));
  EXPECT_FALSE(wall->is_scoping_supported(TopAbs_VERTEX));
  auto* neighbour = add<Md::MdNeighborCondition>("Md::MdNeighborCondition", "Neighbour");
  EXPECT_FALSE(neighbour->is_scoping_supported(TopAbs_VERTEX));
  // Conditions that LAMMPS is given for all atoms take no selection of bodies.
  for (const char* cls : {"Md::MdInitialDisplacement", "Md::MdBodyVelocity", "Md::MdEnsemble",
                          "Md::MdBodyAcceleration", "Md::MdDCGravity"}) {
    auto* condition = add<Fem::FemConditionBase>(cls, "Selected");
    condition->ScopingMethod.set_value(0L);
    select(*condition, box, {"Body1"});
    femtest::ConsoleCapture console;
    EXPECT_EQ(condition->check_input(), 2) << cls;
    EXPECT_TRUE(console.anyErrorContains("can act on all bodies only")) << cls;
  }
  std::vector<double> values{4.0};
  auto* ic = add<Md::MdIC>("Md::MdIC", "Plain");
  EXPECT_FALSE(ic->getInitialValues(values));
  EXPECT_EQ(values, std::vector<double>{4.0});
}

TEST_F(MdConditionTest, AxisPlanesAndAreaOfScopedFaces) {
  Geom::ShapeBox* box = addBox("Box");
  auto* cylinder = dynamic_cast<Geom::ShapeCylinder*>(md->add_object("Geom::ShapeCylinder", "Rod"));
  ASSERT_NE(cylinder, nullptr);
  auto* bc = add<Md::MdBoundaryCondition>("Md::MdBoundaryCondition", "Faces");
  select(*bc, box, {"Face2", "Face1", "Face3", "Face4", "Face5", "Face6", "Edge1", "Body1"});
  std::vector<std::string> planes;
  std::vector<double> positions;
  EXPECT_TRUE(bc->getScopedPlanes(planes, positions));
  EXPECT_EQ(planes, (std::vector<std::string>{"xplane", "xplane", "yplane", "yplane", "zplane", "zplane"}));
  EXPECT_EQ(positions, (std::vector<double>{10, 0, 0, 10, 0, 10}));
  std::vector<int> axes, sides;
  bc->getScopedPlaneSides(axes, positions, sides);
  EXPECT_EQ(sides, (std::vector<int>{1, -1, -1, 1, -1, 1}));  // outward normals
  EXPECT_NEAR(bc->calScopedSurfaceArea(), 600.0, 1e-9);
  // The curved face of a cylinder along z has no axis plane, its two ends have; the area
  // counts all three.
  select(*bc, cylinder, {"Face1", "Face2", "Face3"});
  EXPECT_TRUE(bc->getScopedPlanes(planes, positions));
  EXPECT_EQ(planes, (std::vector<std::string>{"zplane", "zplane"}));
  const double r = cylinder->Radius.get_value(), h = cylinder->Height.get_value();
  EXPECT_NEAR(bc->calScopedSurfaceArea(), 2 * M_PI * r * (r + h), 1e-6 * r * (r + h));
  // Lists of different lengths give no area.
  bc->Geometry.names.push_back("Face1");
  EXPECT_EQ(bc->calScopedSurfaceArea(), 0.0);
}

TEST_F(MdConditionTest, AFaceNamedTwiceCountsOnceInTheScopedArea) {
  Geom::ShapeBox* box = addBox("Box");
  Geom::ShapeBox* other = addBox("Other");
  auto* bc = add<Md::MdBoundaryCondition>("Md::MdBoundaryCondition", "Faces");
  auto* neighbour = add<Md::MdNeighborCondition>("Md::MdNeighborCondition", "Neighbour");
  struct Case {
    std::vector<Obj::ProjectObject*> parts;
    std::vector<std::string> names;
    double area;  // faces of 10 x 10
  };
  for (const Case& c : {Case{{box, box}, {"Face1", "Face1"}, 100.0},
                        Case{{box, box, box}, {"Face1", "Face2", "Face1"}, 200.0},
                        Case{{box, box, box}, {"Face3", "Face3", "Face3"}, 100.0},
                        // The same name on another part is another face.
                        Case{{box, other}, {"Face1", "Face1"}, 200.0},
                        Case{{box, other, box, other}, {"Face1", "Face1", "Face1", "Face1"}, 200.0},
                        // Edges and vertices beside a face have no area: they add nothing.
                        Case{{box, box, box}, {"Face1", "Edge1", "Vertex1"}, 100.0}}) {
    for (Fem::FemConditionBase* condition : std::initializer_list<Fem::FemConditionBase*>{bc, neighbour})
      condition->Geometry.set_values(c.parts, c.names);
    EXPECT_NEAR(bc->calScopedSurfaceArea(), c.area, 1e-9) << c.names.size();
    EXPECT_NEAR(neighbour->calScopedSurfaceArea(), c.area, 1e-9) << c.names.size();
  }
}

// --- neighbour condition -----------------------------------------------------------------------

TEST_F(MdConditionTest, NeighbourKeywordsGiveTheirRecordAndShowTheirValue) {
  auto* nc = add<Md::MdNeighborCondition>("Md::MdNeighborCondition", "Neighbour");
  struct Case {
    long keyword;
    std::function<void(Md::MdNeighborCondition&)> edit;
    Obj::Property* Md::MdNeighborCondition::*shown;
    int kind;
    std::vector<int> ints;
    std::vector<std::string> texts;
    std::vector<double> doubles;
  };
  using N = Md::MdNeighborCondition;
  auto shown = [](Obj::Property& p) { return !p.testStatus(Obj::Property::Hidden); };
  const std::vector<Case> cases = {
      {0, nullptr, nullptr, 1, {1}, {}, {}},
      {1, [](N& n) { n.EverySteps.set_value(4L); }, nullptr, 2, {4}, {}, {}},
      {2, [](N& n) { n.CheckNeighbors.set_value(true); }, nullptr, 3, {1}, {}, {}},
      {2, [](N& n) { n.CheckNeighbors.set_value(false); }, nullptr, 3, {0}, {}, {}},
      {5, [](N& n) { n.IncludeGroup.set_value("all"); }, nullptr, 6, {}, {"all"}, {}},
      {8, [](N& n) { n.MaxNumAtoms.set_value(3000L); }, nullptr, 9, {3000}, {}, {}},
      {9, [](N& n) { n.BinSize.set_value(0.75); }, nullptr, 10, {}, {}, {0.75}},
      {11, [](N& n) { n.NumCustomCollections.set_value(3L); }, nullptr, 12, {3}, {}, {}},
      {12, nullptr, nullptr, 0, {}, {}, {}}};
  for (const Case& c : cases) {
    nc->Keyword.set_value(c.keyword);
    if (c.edit) c.edit(*nc);
    kvCAE::CAENC record(0);
    nc->getNCValues(&record);
    EXPECT_EQ(record.keyword, c.kind) << c.keyword;
    EXPECT_EQ(record.intValues, c.ints) << c.keyword;
    EXPECT_EQ(record.textValues, c.texts) << c.keyword;
    EXPECT_EQ(record.doubleValues, c.doubles) << c.keyword;
    EXPECT_EQ(record.id, nc->getObjectId());
    EXPECT_EQ(record.name, "Neighbour");
  }
  // One value row shows at a time: the keyword's own.
  struct Shown {
    long keyword;
    Obj::Property* property;
  };
  for (const Shown& s : {Shown{0, &nc->DelaySteps}, Shown{3, &nc->BuildOnce}, Shown{7, &nc->ExcludeGroup},
                         Shown{8, &nc->MaxNumAtoms}, Shown{10, &nc->NumCustomCollections},
                         Shown{11, &nc->NumCustomCollections}, Shown{12, &nc->DelaySteps}}) {
    nc->Keyword.set_value(s.keyword);
    int visible = 0;
    for (Obj::Property* p : std::initializer_list<Obj::Property*>{
             &nc->DelaySteps, &nc->EverySteps, &nc->CheckNeighbors, &nc->BuildOnce, &nc->CheckCluster,
             &nc->IncludeGroup, &nc->ExcludeGroup, &nc->MaxNumAtoms, &nc->BinSize, &nc->NumCustomCollections})
      visible += shown(*p) ? 1 : 0;
    EXPECT_EQ(visible, 1) << s.keyword;
    EXPECT_TRUE(shown(*s.property)) << s.keyword;
    EXPECT_TRUE(shown(nc->Keyword));
    EXPECT_FALSE(shown(nc->ScopingMethod));
    EXPECT_FALSE(shown(nc->Geometry));
  }
}

TEST_F(MdConditionTest, NeighbourChecksRefuseWhatLammpsRefuses) {
  auto* nc = add<Md::MdNeighborCondition>("Md::MdNeighborCondition", "Neighbour");
  using N = Md::MdNeighborCondition;
  struct Case {
    long keyword;
    std::function<void(N&)> edit;
    const char* neighbour;  // the settings' style, and lmp's
    bool accepted;
  };
  const std::vector<Case> cases = {
      {0, [](N& n) { n.DelaySteps.set_value(0L); }, "bin", true},
      {0, [](N& n) { n.DelaySteps.set_value(-1L); }, "bin", false},
      {1, [](N& n) { n.EverySteps.set_value(0L); }, "bin", false},
      {8, nullptr, "bin", true},  // the default "one"
      {8, [](N& n) { n.MaxNumAtoms.set_value(10001L); }, "bin", false},
      {8, [](N& n) { n.MaxNumAtoms.set_value(10000L); }, "bin", true},
      {9, [](N& n) { n.BinSize.set_value(0.5); }, "bin", true},
      {10, nullptr, "bin", false},
      {10, nullptr, "multi", false},  // lmp needs the types of each collection
      {5, [](N& n) { n.IncludeGroup.set_value("all"); }, "bin", true},
      {4, [](N& n) { n.CheckCluster.set_value(true); }, "bin", true}};
  for (const Case& c : cases) {
    nc->Keyword.set_value(c.keyword);
    if (c.edit) c.edit(*nc);
    settings->NeighborStyle.set_value(std::string(c.neighbour) == "multi" ? 2L : 0L);
    femtest::ConsoleCapture console;
    const int state = nc->check_input();
    EXPECT_EQ(state, c.accepted ? 3 : 2) << c.keyword;
    EXPECT_EQ(console.errors.empty(), c.accepted) << c.keyword;
    kvCAE::CAENC record(0);
    nc->getNCValues(&record);
    const std::string text = written([&](std::ofstream& deck) { record.writeToLammps(deck); });
    ASSERT_FALSE(text.empty()) << c.keyword;
    const LammpsRun r = runLammps(ljScript(text, c.neighbour));
    EXPECT_EQ(r.ok, c.accepted) << text << r.output;
  }
  // What cannot be written at all is refused whatever its value.
  for (long keyword : {5L, 6L, 7L, 11L}) {
    nc->Keyword.set_value(keyword);
    nc->IncludeGroup.set_value("mobile");
    femtest::ConsoleCapture console;
    EXPECT_EQ(nc->check_input(), 2) << keyword;
    EXPECT_FALSE(console.errors.empty());
  }
}

// The record, as LAMMPS, counts the steps of a delay or an "every" in ints: a larger count went
// out cut to its low bits (a delay of 4294967297 steps as one of 1), where the largest int goes
// out whole and lmp takes it.
TEST_F(MdConditionTest, NeighbourStepCountsBeyondAnIntAreRefused) {
  const bool lammps = !QStandardPaths::findExecutable("lmp").isEmpty();  // else the check alone
  auto* nc = add<Md::MdNeighborCondition>("Md::MdNeighborCondition", "Neighbour");
  // LAMMPS's default delay of 10 steps must be 0 or a multiple of "every": a delay of 0 goes
  // with the "every" counts.
  auto* noDelay = add<Md::MdNeighborCondition>("Md::MdNeighborCondition", "No delay");
  noDelay->DelaySteps.set_value(0L);
  struct Case {
    long keyword;
    Obj::PropertyInteger* count;
    long value;
    bool accepted;
  };
  const Case cases[] = {{0, &nc->DelaySteps, 2147483647L, true},  {0, &nc->DelaySteps, 2147483648L, false},
                        {0, &nc->DelaySteps, 4294967297L, false}, {1, &nc->EverySteps, 2147483647L, true},
                        {1, &nc->EverySteps, 4294967297L, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.keyword) + ": " + std::to_string(c.value));
    nc->Keyword.set_value(c.keyword);
    c.count->set_value(c.value);
    if (c.keyword == 1) noDelay->unsuppress();
    else noDelay->suppress();
    femtest::ConsoleCapture console;
    EXPECT_EQ(nc->check_input(), c.accepted ? 3 : 2);
    EXPECT_EQ(console.errors.empty(), c.accepted) << console.transcript();
    if (!c.accepted) continue;
    kvCAE::CAENC record(0);
    nc->getNCValues(&record);
    const std::string text = written([&](std::ofstream& deck) { record.writeToLammps(deck); });
    EXPECT_NE(text.find(" " + std::to_string(c.value)), std::string::npos) << text;
    if (!lammps) continue;
    const LammpsRun r = runLammps(ljScript((c.keyword == 1 ? "neigh_modify delay 0\n" : "") + text, "bin"));
    EXPECT_TRUE(r.ok) << text << r.output;
  }
}

// LAMMPS stops unless the delay that the neighbour conditions set is 0 or a multiple of their
// "every"; the last condition of a keyword, in id order as the input takes them, sets it. Where
// no condition sets a delay, LAMMPS's own default holds (10 steps in some releases, 0 in
// others), and the check leaves it to the run.
TEST_F(MdConditionTest, ANeighbourDelayThatIsNoMultipleOfEveryIsRefusedAsLammpsDoes) {
  const bool lammps = !QStandardPaths::findExecutable("lmp").isEmpty();  // else the check alone
  struct Setting {
    char keyword;  // 'd' delay, 'e' every
    long steps;
    bool suppressed;
    bool accepted;
  };
  const std::vector<std::vector<Setting>> studies = {
      {{'e', 3, false, true}},                                                // LAMMPS's default delay
      {{'e', 5, false, true}},                                                //
      {{'d', 0, false, true}, {'e', 3, false, true}},                         //
      {{'e', 3, false, true}, {'d', 0, false, true}},                         // order does not matter
      {{'d', 5, false, false}, {'e', 3, false, false}},                       //
      {{'d', 6, false, true}, {'e', 3, false, true}},                         //
      {{'d', 5, false, true}, {'d', 6, false, true}, {'e', 3, false, true}},  // the later delay wins
      {{'d', 6, true, true}, {'e', 4, false, true}},                          // a suppressed one is left out
      {{'d', 7, false, true}}};                                               // every step
  for (const std::vector<Setting>& settingsOfStudy : studies) {
    std::vector<Md::MdNeighborCondition*> conditions;
    std::string lines, trace;
    for (const Setting& s : settingsOfStudy) {
      auto* nc = add<Md::MdNeighborCondition>("Md::MdNeighborCondition", "Neighbour");
      nc->Keyword.set_value(s.keyword == 'd' ? 0L : 1L);
      (s.keyword == 'd' ? nc->DelaySteps : nc->EverySteps).set_value(s.steps);
      if (s.suppressed) nc->suppress();
      conditions.push_back(nc);
      trace += std::string(1, s.keyword) + std::to_string(s.steps) + (s.suppressed ? "(off) " : " ");
    }
    SCOPED_TRACE(trace);
    bool all = true;
    for (std::size_t i = 0; i < conditions.size(); ++i) {
      if (settingsOfStudy[i].suppressed) continue;
      femtest::ConsoleCapture console;
      EXPECT_EQ(conditions[i]->check_input(), settingsOfStudy[i].accepted ? 3 : 2) << i;
      EXPECT_EQ(console.errors.empty(), settingsOfStudy[i].accepted) << console.transcript();
      all = all && settingsOfStudy[i].accepted;
      kvCAE::CAENC record(0);
      conditions[i]->getNCValues(&record);
      lines += written([&](std::ofstream& deck) { record.writeToLammps(deck); });
    }
    // Without a delay of the study's own, the run takes the default delay of the LAMMPS release
    // at hand, which the check leaves to the run.
    const bool ownDelay = std::any_of(settingsOfStudy.begin(), settingsOfStudy.end(),
                                      [](const Setting& s) { return s.keyword == 'd' && !s.suppressed; });
    if (lammps && ownDelay) {
      const LammpsRun r = runLammps(ljScript(lines, "bin"));
      EXPECT_EQ(r.ok, all) << lines << r.output;
    }
    for (Md::MdNeighborCondition* nc : conditions) nc->suppress();  // out of the next study's way
  }
}

TEST_F(MdConditionTest, NeighbourValuesComeBackAndMakeTheSolutionObsolete) {
  auto* nc = add<Md::MdNeighborCondition>("Md::MdNeighborCondition", "Neighbour");
  struct Edit {
    const char* what;
    std::function<void()> apply;
  };
  for (const Edit& e : {Edit{"keyword", [&] { nc->Keyword.set_value(9L); }},
                        Edit{"bin size", [&] { nc->BinSize.set_value(2.5); }},
                        Edit{"one", [&] { nc->MaxNumAtoms.set_value(500L); }},
                        Edit{"check", [&] { nc->CheckNeighbors.set_value(true); }},
                        Edit{"delay", [&] { nc->DelaySteps.set_value(3L); }}}) {
    markSolved();
    e.apply();
    EXPECT_EQ(solution->solvedState, 2) << e.what;
  }
  // The hidden scoping of the base, which the condition saves with its own values.
  nc->ScopingMethod.set_value(1L);
  const unsigned id = nc->getObjectId();
  const std::string file = scratch("neighbour") + "/md.kvp";
  ASSERT_TRUE(saveAs(file));
  ASSERT_TRUE(reopen(file));
  auto* project = reopenedProject();
  ASSERT_NE(project, nullptr);
  auto* back = dynamic_cast<Md::MdNeighborCondition*>(project->get_object(id));
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->Keyword.get_value(), 9);
  EXPECT_EQ(back->BinSize.get_value(), 2.5);
  EXPECT_EQ(back->MaxNumAtoms.get_value(), 500);
  EXPECT_TRUE(back->CheckNeighbors.get_value());
  EXPECT_EQ(back->DelaySteps.get_value(), 3);
  EXPECT_FALSE(back->BinSize.testStatus(Obj::Property::Hidden));
  EXPECT_TRUE(back->DelaySteps.testStatus(Obj::Property::Hidden));
  EXPECT_EQ(back->ScopingMethod.get_value(), 1);
  EXPECT_TRUE(back->ScopingMethod.testStatus(Obj::Property::Hidden));
  EXPECT_TRUE(back->Geometry.testStatus(Obj::Property::Hidden));
  const QJsonObject stored = femtest::runPythonJson("object_attributes.py", {QString::fromStdString(file),
                                                                             "Md::MdNeighborCondition"});
  EXPECT_EQ(stored.value(QString::number(id) + "/ScopingMethod").toArray().at(0).toInt(-1), 1);
  const std::string dump = femstand::h5dump({"-A", QString::fromStdString(file)});
  EXPECT_NE(dump.find("\"Md::MdNeighborCondition\""), std::string::npos);
  const std::size_t bin = dump.find("ATTRIBUTE \"BinSize\"");
  ASSERT_NE(bin, std::string::npos);
  EXPECT_NE(dump.substr(bin, 120).find("H5T_IEEE_F64LE"), std::string::npos) << dump.substr(bin, 120);
}

TEST_F(MdConditionTest, EveryInputOfTheScriptMakesASolvedSolutionObsolete) {
  auto* force = add<Md::MdBCForce>("Md::MdBCForce", "Force");
  auto* wall = add<Md::MdBCWall>("Md::MdBCWall", "Wall");
  auto* shift = add<Md::MdInitialDisplacement>("Md::MdInitialDisplacement", "Shift");
  auto* acceleration = add<Md::MdBodyAcceleration>("Md::MdBodyAcceleration", "Acceleration");
  auto* gravity = add<Md::MdDCGravity>("Md::MdDCGravity", "Gravity");
  struct Edit {
    const char* what;
    std::function<void()> apply;
    bool rowsChange;  // the property view must rebuild the object's rows
  };
  for (const Edit& e : {Edit{"indent style", [&] { force->IndentStyle.set_value(2L); }, true},
                        Edit{"indenter radius", [&] { force->Radius.set_value(2.0); }, false},
                        Edit{"indenter velocity", [&] { force->VelocityZ.set_value(-1.0); }, false},
                        Edit{"wall constraint", [&] { wall->DisplacementConstraint.set_value(false, true, true); }, false},
                        Edit{"displacement style", [&] { shift->Style.set_value(1L); }, true},
                        Edit{"displacement bound", [&] { shift->UpperBound.set_value(4.0); }, false},
                        Edit{"acceleration", [&] { acceleration->AccelerationY.set_value(3.0); }, false},
                        Edit{"gravity direction", [&] { gravity->Direction.set_value(0L); }, false}}) {
    markSolved();
    const int reloads = shapetest::gui().reloads;
    e.apply();
    EXPECT_EQ(solution->solvedState, 2) << e.what;
    EXPECT_EQ(shapetest::gui().reloads > reloads, e.rowsChange) << e.what;
  }
  // The acceleration reaches the step table's rows after the first.
  kvGph::EditorCoreData* table = acceleration->getCoreTableData();
  ASSERT_NE(table, nullptr);
  std::vector<bool> imposed;
  std::vector<double> values;
  kvGph::LoadStepValueType kind;
  ASSERT_TRUE(table->getDependentDataByRow(1, imposed, values, kind));
  ASSERT_EQ(values.size(), 3u);
  EXPECT_EQ(values[1], 3.0);
}

TEST_F(MdConditionTest, AFailedAttributeWriteNamesItsClassAndAttribute) {
  // Attributes are created, never overwritten: a second save into the object's own group
  // fails at its first attribute.
  struct Case {
    const char* cls;
    const char* failure;
  };
  const std::string folder = scratch("failing");
  Hdf5FileSave target(folder + "/failing.kvdb");
  ASSERT_TRUE(target.create());
  Hdf5FileWriter writer(target.getFileHandle(), kvHdf5Utils::FILE_TYPE_PROJECT);
  for (const Case& c : {Case{"Md::MdNeighborCondition", "Unable to write MdNeighborCondition::Keyword."},
                        Case{"Md::MdBCForce", "Unable to write MdBCForce::DefinedBy."},
                        Case{"Md::MdBCWall", "Unable to write MdBCWall::DisplacementConstraint."},
                        Case{"Md::MdInitialDisplacement", "Unable to write MdInitialDisplacement::Style."},
                        Case{"Md::MdBodyAcceleration", "Unable to write MdBodyAcceleration::AccelerationX."},
                        Case{"Md::MdBodyTemperature", "Unable to write MdBodyTemperature::Tempearture."},
                        Case{"Md::MdBodyVelocity", "Unable to write MdBodyVelocity::DefinedBy."},
                        Case{"Md::MdForce", "Unable to write MdForce::VelX."},
                        Case{"Md::MdDCGravity", "Unable to write MdDCGravity::XComponent."},
                        Case{"Md::MdDCPourParticles", "Unable to write MdDCPourParticles ::NumOfParticles."},
                        Case{"Md::MdEnsemble", "Unable to write MdEnsemble::EnsembleType."}}) {
    auto* condition = add<Obj::ProjectObject>(c.cls, "Stored");
    condition->save(writer, "/Tree");
    std::string failure = "no failure";
    try {
      condition->save(writer, "/Tree/Obj" + std::to_string(condition->getObjectId()));
    } catch (const std::string& text) {
      failure = text;
    }
    EXPECT_EQ(failure, c.failure);
  }
  target.discard();
}

TEST_F(MdConditionTest, ConditionsComeBackFromTheProjectFile) {
  Geom::ShapeBox* box = addBox("Box");
  auto* force = add<Md::MdBCForce>("Md::MdBCForce", "Force");
  force->DefinedBy.set_value(1L);
  force->ForceDensity.set_value(12.5);
  force->VelocityY.set_value(-0.25);
  auto* wall = add<Md::MdBCWall>("Md::MdBCWall", "Wall");
  wall->DisplacementConstraint.set_value(false, true, false);
  select(*wall, box, {"Face5", "Face6"});
  auto* pour = add<Md::MdDCPourParticles>("Md::MdDCPourParticles", "Pour");
  pour->NumberOfParticles.set_value(20L);
  pour->VolumeFraction.set_value(0.2);
  pour->MaxNumberOfAttempts.set_value(5L);
  auto* gravity = add<Md::MdDCGravity>("Md::MdDCGravity", "Gravity");
  gravity->Direction.set_value(0L);
  auto* temperature = add<Md::MdBodyTemperature>("Md::MdBodyTemperature", "Hot");
  temperature->Tempearture.set_value(300.0);
  auto* bodyForce = add<Md::MdForce>("Md::MdForce", "Push");
  bodyForce->VelocityZ.set_value(-1.0);
  const unsigned ids[] = {force->getObjectId(), wall->getObjectId(), pour->getObjectId(), gravity->getObjectId(),
                          temperature->getObjectId(), bodyForce->getObjectId()};
  const std::string file = scratch("conditions") + "/md.kvp";
  ASSERT_TRUE(saveAs(file));
  ASSERT_TRUE(reopen(file));
  Md::ProjectMd* project = reopenedProject();
  ASSERT_NE(project, nullptr);
  auto* f = dynamic_cast<Md::MdBCForce*>(project->get_object(ids[0]));
  auto* w = dynamic_cast<Md::MdBCWall*>(project->get_object(ids[1]));
  auto* p = dynamic_cast<Md::MdDCPourParticles*>(project->get_object(ids[2]));
  auto* g = dynamic_cast<Md::MdDCGravity*>(project->get_object(ids[3]));
  auto* t = dynamic_cast<Md::MdBodyTemperature*>(project->get_object(ids[4]));
  auto* b = dynamic_cast<Md::MdForce*>(project->get_object(ids[5]));
  ASSERT_TRUE(f && w && p && g && t && b);
  EXPECT_EQ(f->DefinedBy.get_value(), 1);
  EXPECT_EQ(f->ForceDensity.get_value(), 12.5);
  EXPECT_EQ(f->VelocityY.get_value(), -0.25);
  EXPECT_EQ(f->Radius.get_value(), unset);  // never given: still unset
  EXPECT_FALSE(f->Radius.testStatus(Obj::Property::Hidden));
  EXPECT_TRUE(f->Geometry.testStatus(Obj::Property::Hidden));
  EXPECT_EQ(w->DisplacementConstraint.get_value(), (Obj::Vector3b{false, true, false}));
  EXPECT_EQ(w->Geometry.names, (std::vector<std::string>{"Face5", "Face6"}));
  EXPECT_EQ(p->NumberOfParticles.get_value(), 20);
  EXPECT_EQ(p->VolumeFraction.get_value(), 0.2);
  EXPECT_EQ(p->MaxNumberOfAttempts.get_value(), 5);
  EXPECT_EQ(g->Direction.get_value(), 0);
  EXPECT_EQ(g->ComponentX.get_value(), Md::MdDCGravity::gravity());
  EXPECT_EQ(g->ComponentZ.get_value(), 0.0);
  EXPECT_EQ(g->getDirty(), f->getDirty());  // opening a project marks gravity no more than the rest
  EXPECT_EQ(t->Tempearture.get_value(), 300.0);
  EXPECT_EQ(b->VelocityZ.get_value(), -1.0);
  EXPECT_EQ(b->VelocityX.get_value(), unset);
}

// --- walls and indenters -----------------------------------------------------------------------

TEST_F(MdConditionTest, IndenterShowsItsRowsAndFillsTwoSteps) {
  auto* force = add<Md::MdBCForce>("Md::MdBCForce", "Force");
  auto shownRows = [&] {
    std::vector<std::string> names;
    for (Obj::Property* p : std::initializer_list<Obj::Property*>{&force->IndentStyle, &force->ForceDensity,
                                                                 &force->VelocityX, &force->VelocityY,
                                                                 &force->VelocityZ, &force->Radius})
      if (!p->testStatus(Obj::Property::Hidden)) names.push_back(force->get_property_name(p));
    return names;
  };
  EXPECT_TRUE(shownRows().empty());
  EXPECT_EQ(force->check_input(), 0);
  force->DefinedBy.set_value(1L);
  EXPECT_EQ(shownRows().size(), 6u);
  force->IndentStyle.set_value(1L);
  EXPECT_EQ(shownRows().size(), 5u);
  EXPECT_TRUE(force->Radius.testStatus(Obj::Property::Hidden));

  struct Case {
    long definedBy, style;
    double density, radius;
    int state;
    std::size_t values;
  };
  for (const Case& c : {Case{1, 0, 10.0, 1.0, 3, 5}, Case{1, 0, unset, 1.0, 2, 0}, Case{1, 0, 10.0, unset, 2, 0},
                        Case{1, 1, 10.0, 1.0, 2, 0}, Case{0, 1, 10.0, 1.0, 0, 0}}) {
    force->DefinedBy.set_value(c.definedBy);
    force->IndentStyle.set_value(c.style);
    force->ForceDensity.set_value(c.density);
    force->Radius.set_value(c.radius);
    force->VelocityX.set_value(0.5);
    femtest::ConsoleCapture console;
    EXPECT_EQ(force->check_input(), c.state) << c.definedBy << c.style;
    kvCAE::CAEBC record;
    const bool written = force->getBCValues(&record);
    EXPECT_EQ(written, c.state != 2) << c.definedBy << c.style;
    if (!written) {
      EXPECT_FALSE(console.errors.empty());
      continue;
    }
    EXPECT_EQ(record.type, kvCAE::BC_FORCE);
    EXPECT_EQ(record.comboValue, 3u);
    ASSERT_EQ(record.getNumEntries(), 2u);
    EXPECT_EQ(record.getBCEntry(0)->time, 0.0);
    EXPECT_EQ(record.getBCEntry(1)->time, 1.0);  // the study's first end time
    EXPECT_EQ(record.getBCEntry(1)->values.size(), c.values);
    if (c.values == 5) {
      EXPECT_EQ(record.getBCEntry(1)->values, (std::vector<double>{10.0, 0.5, 0.0, 0.0, 1.0}));
    }
  }
}

TEST_F(MdConditionTest, WallTakesOneAxisWithItsLowerAndUpperFace) {
  Geom::ShapeBox* box = addBox("Box");
  auto* wall = add<Md::MdBCWall>("Md::MdBCWall", "Wall");
  useGranularHooke();
  struct Case {
    std::vector<std::string> faces;
    long boundaryZ;  // 0 periodic, 1 fixed
    bool granular;
    bool accepted;
    std::vector<double> bounds;
  };
  for (const Case& c : {Case{{"Face5", "Face6"}, 1, true, true, {0.0, 10.0}},
                        Case{{"Face6"}, 1, true, true, {unset, 10.0}},
                        Case{{"Face5"}, 1, true, true, {0.0, unset}},
                        Case{{"Face6", "Face5"}, 1, true, true, {0.0, 10.0}},
                        // A face named twice is one face of the wall.
                        Case{{"Face5", "Face6", "Face5"}, 1, true, true, {0.0, 10.0}},
                        Case{{"Face6", "Face6"}, 1, true, true, {unset, 10.0}},
                        Case{{"Face5", "Face6"}, 0, true, false, {}},
                        Case{{"Face5", "Face1"}, 1, true, false, {}},
                        Case{{"Edge1"}, 1, true, false, {}},
                        Case{{"Face5"}, 1, false, false, {}}}) {
    setBoundaries(0, 0, c.boundaryZ);
    settings->PairStyle.set_value(c.granular ? 10L : 12L);
    select(*wall, box, c.faces);
    femtest::ConsoleCapture console;
    EXPECT_EQ(wall->check_input(), c.accepted ? 3 : 2) << c.faces.front() << c.boundaryZ;
    kvCAE::CAEBC record;
    EXPECT_EQ(wall->getBCValues(&record), c.accepted);
    EXPECT_EQ(console.errors.empty(), c.accepted);
    if (!c.accepted) continue;
    EXPECT_EQ(record.type, kvCAE::BC_EULER_WALL);
    EXPECT_EQ(record.wallName, "zplane");
    EXPECT_EQ(record.wallValues, c.bounds);
    EXPECT_EQ(record.wallCoefficients.size(), 4u);
    // lmp takes the wall on the fixed axis; a grain between the faces stays put.
    const std::string text = written([&](std::ofstream& deck) { record.writeToLammps(deck, 1.0); });
    const LammpsRun r = runLammps(
        "units si\natom_style sphere\nboundary p p f\nregion box block 0 10 0 10 -1 11\ncreate_box 1 box\n"
        "create_atoms 1 single 5 5 5 units box\ncomm_modify vel yes\n"
        "pair_style gran/hooke 2000 NULL 50 NULL 0.5 0\npair_coeff * *\ntimestep 0.0001\nfix 1 all nve/sphere\n" +
        text + "run 10\n");
    EXPECT_TRUE(r.ok) << text << r.output;
  }
  // lmp refuses the wall on a periodic axis, as the check does.
  const LammpsRun periodic = runLammps(
      "units si\natom_style sphere\nboundary p p p\nregion box block 0 10 0 10 0 10\ncreate_box 1 box\n"
      "comm_modify vel yes\npair_style gran/hooke 2000 NULL 50 NULL 0.5 0\npair_coeff * *\n"
      "fix 1 all nve/sphere\nfix 2 all wall/gran hooke 2000 NULL 50 NULL 0.5 0 zplane 0 10\nrun 1\n");
  EXPECT_FALSE(periodic.ok);
  EXPECT_NE(periodic.output.find("Cannot use wall in periodic dimension"), std::string::npos);
}

// A wall on the faces of a box in lattice units stands that many lattice spacings along its axis,
// in the model's lengths (the input puts them into distance units); a lattice of no spacing (a
// scale of 0, not a number) refuses it by the part's name, where it was taken at the faces'
// numbers of spacings as lengths.
TEST_F(MdConditionTest, AWallOnALatticePartStandsItsSpacingsAlongOrIsRefused) {
  Geom::ShapeBox* box = addBox("Crystal");
  box->UnitsValue.set_value(1L);    // lattice
  box->LatticeStyle.set_value(0L);  // sc
  auto* wall = add<Md::MdBCWall>("Md::MdBCWall", "Wall");
  useGranularHooke();
  setBoundaries(0, 0, 1);
  md->Units.set_value(3L);  // si: lattice constants in metres
  select(*wall, box, {"Face5", "Face6"});
  const double metres = kvUnit::UnitsHub::_pcSingleton->getScaleFactorToLengthM();
  for (double scale : {2.0, 0.0, std::nan("")}) {
    SCOPED_TRACE(scale);
    box->LatticeScale.set_value(scale);
    femtest::ConsoleCapture console;
    const bool accepted = scale > 0.0;
    EXPECT_EQ(wall->check_input(), accepted ? 3 : 2) << console.transcript();
    kvCAE::CAEBC record;
    EXPECT_EQ(wall->getBCValues(&record), accepted);
    if (!accepted) {
      EXPECT_TRUE(console.anyErrorContains("\"Wall\" stands on a face of the part \"Crystal\" in lattice units, "
                                           "whose lattice spacing cannot be told"))
          << console.transcript();
      continue;
    }
    ASSERT_EQ(record.wallValues.size(), 2u);
    EXPECT_DOUBLE_EQ(record.wallValues[0], 0.0);
    EXPECT_DOUBLE_EQ(record.wallValues[1], 10.0 * scale / metres);
  }
}

// A wall scoped by a named selection selects no face: it is not defined, and it is refused by
// name where it gave LAMMPS the wall of the faces its hidden geometry selection held. Scoped by
// its geometry again it is the wall of those faces.
TEST_F(MdConditionTest, AWallScopedByANamedSelectionIsRefused) {
  Geom::ShapeBox* box = addBox("Box");
  auto* wall = add<Md::MdBCWall>("Md::MdBCWall", "Wall");
  useGranularHooke();
  setBoundaries(0, 0, 1);
  select(*wall, box, {"Face5", "Face6"});
  wall->ScopingMethod.set_value(1L);  // "Named Selection"
  {
    femtest::ConsoleCapture console;
    EXPECT_EQ(wall->check_input(), Interface::Undefined);
    kvCAE::CAEBC record;
    EXPECT_FALSE(wall->getBCValues(&record));
    EXPECT_TRUE(console.anyErrorContains("\"Wall\" is scoped by a named selection")) << console.transcript();
    EXPECT_TRUE(record.wallName.empty());
  }
  wall->ScopingMethod.set_value(0L);  // "Geometry Selection"
  femtest::ConsoleCapture console;
  EXPECT_EQ(wall->check_input(), Interface::Valid) << console.transcript();
  kvCAE::CAEBC record;
  ASSERT_TRUE(wall->getBCValues(&record));
  EXPECT_EQ(record.wallName, "zplane");
  EXPECT_EQ(record.wallValues, (std::vector<double>{0.0, 10.0}));
}

// Blocks side by side on one floor: their bottom faces lie in one plane and make one lower
// bound of the wall; bottom faces at two heights are two walls, which one fix cannot give.
TEST_F(MdConditionTest, CoplanarFacesOfSeveralPartsMakeOneWall) {
  Geom::ShapeBox* box = addBox("Box");
  Geom::ShapeBox* beside = addBox("Beside");
  Geom::ShapeBox* raised = addBox("Raised");
  beside->Placement.set_value(Viraz::SpaceLocation(Viraz::Vector3d(20, 0, 0), Viraz::SpaceRotation()));
  raised->Placement.set_value(Viraz::SpaceLocation(Viraz::Vector3d(40, 0, 5), Viraz::SpaceRotation()));
  auto* wall = add<Md::MdBCWall>("Md::MdBCWall", "Wall");
  useGranularHooke();
  setBoundaries(0, 0, 1);
  struct Case {
    std::vector<Obj::ProjectObject*> parts;
    std::vector<std::string> faces;
    bool accepted;
    std::vector<double> bounds;
  };
  for (const Case& c : {Case{{box, beside}, {"Face5", "Face5"}, true, {0.0, unset}},
                        Case{{box, beside, box, beside}, {"Face5", "Face5", "Face6", "Face6"}, true, {0.0, 10.0}},
                        Case{{box, raised}, {"Face5", "Face5"}, false, {}},
                        Case{{box, raised}, {"Face6", "Face6"}, false, {}}}) {
    SCOPED_TRACE(std::to_string(c.parts.size()) + " faces, " + (c.parts.back() == raised ? "raised" : "beside"));
    wall->Geometry.set_values(c.parts, c.faces);
    femtest::ConsoleCapture console;
    EXPECT_EQ(wall->check_input(), c.accepted ? 3 : 2) << console.transcript();
    kvCAE::CAEBC record;
    EXPECT_EQ(wall->getBCValues(&record), c.accepted);
    if (c.accepted) {
      EXPECT_EQ(record.wallName, "zplane");
      EXPECT_EQ(record.wallValues, c.bounds);
    }
  }
}

// Conditions draw their symbols at the faces of the parts they still act on: a part removed from
// the project or suppressed is no longer drawn, one brought back is drawn again, and a condition
// left scoped to nothing by a removal is no longer valid (the study's check follows it). They kept
// the symbols of both boxes, and the one scoped to the removed box its valid state, until their
// selection changed.
TEST_F(MdConditionTest, ConditionsFollowTheRemovalAndSuppressionOfTheirParts) {
  useGranularHooke();
  setBoundaries(0, 0, 1);
  for (const bool removal : {true, false}) {
    SCOPED_TRACE(removal ? "removal" : "suppression");
    Geom::ShapeBox* box = addBox("Box");
    Geom::ShapeBox* beside = addBox("Beside");
    beside->Placement.set_value(Viraz::SpaceLocation(Viraz::Vector3d(20, 0, 0), Viraz::SpaceRotation()));
    auto* kept = add<Md::MdBCWall>("Md::MdBCWall", "OnBox");
    kept->Geometry.set_values({box}, {"Face5"});
    const auto onBox = kept->Points.values;
    ASSERT_EQ(onBox.size(), 1u);
    auto* both = add<Md::MdBCWall>("Md::MdBCWall", "OnBoth");
    both->Geometry.set_values({box, beside}, {"Face5", "Face5"});
    const auto onBoth = both->Points.values;
    ASSERT_EQ(onBoth.size(), 2u);
    auto* lone = add<Md::MdBCWall>("Md::MdBCWall", "OnBeside");
    lone->Geometry.set_values({beside}, {"Face5"});
    ASSERT_EQ(lone->Points.values.size(), 1u);
    ASSERT_EQ(lone->check_input(), Interface::Valid);
    const auto expectAt = [](const std::vector<Viraz::Vector3<double>>& got,
                             const std::vector<Viraz::Vector3<double>>& want) {
      ASSERT_EQ(got.size(), want.size());
      for (std::size_t i = 0; i < want.size(); ++i) EXPECT_NEAR((got[i] - want[i]).Length(), 0.0, 1e-12) << i;
    };
    if (removal) {
      md->removeObject(beside->getObjectId());
      ASSERT_EQ(both->Geometry.objects, std::vector<Obj::ProjectObject*>{box});
      expectAt(both->Points.values, onBox);
      EXPECT_EQ(both->Normals.values.size(), 1u);
      EXPECT_TRUE(lone->Geometry.objects.empty());
      EXPECT_TRUE(lone->Points.values.empty());
      EXPECT_EQ(lone->getObjectState(), Interface::Undefined);
      // The wall left takes the box's floor alone.
      kvCAE::CAEBC record;
      EXPECT_TRUE(both->getBCValues(&record));
      EXPECT_EQ(record.wallValues, (std::vector<double>{0.0, unset}));
    } else {
      beside->suppress();
      expectAt(both->Points.values, onBox);
      EXPECT_EQ(both->Normals.values.size(), 1u);
      EXPECT_TRUE(lone->Points.values.empty());
      beside->unsuppress();
      expectAt(both->Points.values, onBoth);
      EXPECT_EQ(both->Normals.values.size(), 2u);
      EXPECT_EQ(lone->Points.values.size(), 1u);
      md->removeObject(beside->getObjectId());
    }
    expectAt(kept->Points.values, onBox);
    for (Obj::ProjectObject* object : std::vector<Obj::ProjectObject*>{lone, both, kept, box})
      md->removeObject(object->getObjectId());
  }
}

TEST_F(MdConditionTest, WallAmplitudesFollowTheStudysTimes) {
  auto* wall = add<Md::MdBCWall>("Md::MdBCWall", "Wall");
  settings->NumberOfSteps.set_value(2L);
  const std::vector<double> ends = study->getEndTimes();
  ASSERT_EQ(ends.size(), 2u);
  wall->DisplacementConstraint.set_value(false, true, false);
  std::vector<kvMsh::KMESHBoundaryCondition*> records;
  ASSERT_TRUE(wall->getAmplitudes(records));
  ASSERT_EQ(records.size(), 1u);
  int owner = 0, index = 0;
  std::string name;
  std::vector<double> amplitudes, times;
  records[0]->getBCAmpData(owner, index, name, amplitudes, times);
  EXPECT_EQ(name, "AMP_" + std::to_string(wall->getObjectId()) + "_1");
  EXPECT_EQ(index, 1);
  EXPECT_EQ(times, (std::vector<double>{0.0, ends[0], ends[1]}));
  EXPECT_EQ(amplitudes, (std::vector<double>{0.0, 0.0, 0.0}));
  for (auto* r : records) delete r;
  auto* loose = dynamic_cast<Md::MdBCWall*>(md->add_object("Md::MdBCWall", "Loose"));
  records.clear();
  EXPECT_FALSE(loose->getAmplitudes(records));
  EXPECT_TRUE(records.empty());
}

// --- initial displacement ----------------------------------------------------------------------

TEST_F(MdConditionTest, InitialDisplacementStylesGiveTheirValues) {
  auto* d = add<Md::MdInitialDisplacement>("Md::MdInitialDisplacement", "Initial Displacement");
  auto shown = [&] {
    std::vector<std::string> names;
    for (Obj::Property* p : std::initializer_list<Obj::Property*>{
             &d->DisplacementX, &d->DisplacementY, &d->DisplacementZ, &d->DisplacementDirection, &d->DisplacementHigh,
             &d->DisplacementLow, &d->BoundDirection, &d->UpperBound, &d->LowerBound})
      if (!p->testStatus(Obj::Property::Hidden)) names.push_back(d->get_property_name(p));
    return names;
  };
  struct Case {
    long style;
    std::size_t shownRows;
    bool values;
    std::vector<double> expected;
    int state;
  };
  d->DisplacementX.set_value(0.1);
  d->DisplacementY.set_value(0.2);
  d->DisplacementZ.set_value(0.3);
  for (const Case& c : {Case{0, 3, true, {1, 0.1, 0.2, 0.3}, 3}, Case{2, 3, true, {3, 0.1, 0.2, 0.3}, 3},
                        Case{1, 6, true, {2, 1, unset, unset, 0, unset, unset}, 2}, Case{3, 0, false, {}, 2}}) {
    d->Style.set_value(c.style);
    d->DisplacementDirection.set_value(1L);
    EXPECT_EQ(shown().size(), c.shownRows) << c.style;
    std::vector<double> values{9.0};
    EXPECT_EQ(d->getInitialValues(values), c.values) << c.style;
    if (c.values) {
      EXPECT_EQ(values, c.expected) << c.style;
    }
    femtest::ConsoleCapture console;
    EXPECT_EQ(d->check_input(), c.state) << c.style;
  }
  // A ramp of y along x from 0 to 10 is complete.
  d->Style.set_value(1L);
  d->DisplacementLow.set_value(0.0);
  d->DisplacementHigh.set_value(0.5);
  d->LowerBound.set_value(0.0);
  d->UpperBound.set_value(10.0);
  std::vector<double> values;
  ASSERT_TRUE(d->getInitialValues(values));
  EXPECT_EQ(values, (std::vector<double>{2, 1, 0.0, 0.5, 0, 0, 10}));
  EXPECT_EQ(d->check_input(), 3);
  d->suppress();
  d->setObjectState(Interface::Valid);
  EXPECT_EQ(d->check_input(), 5);
  d->unsuppress();

  // Saved as a ramp, it shows the ramp rows again.
  const unsigned id = d->getObjectId();
  const std::string file = scratch("displacement") + "/md.kvp";
  ASSERT_TRUE(saveAs(file));
  ASSERT_TRUE(reopen(file));
  auto* project = reopenedProject();
  auto* back = dynamic_cast<Md::MdInitialDisplacement*>(project ? project->get_object(id) : nullptr);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->Style.get_value(), 1);
  EXPECT_EQ(back->UpperBound.get_value(), 10.0);
  EXPECT_FALSE(back->UpperBound.testStatus(Obj::Property::Hidden));
  EXPECT_TRUE(back->DisplacementX.testStatus(Obj::Property::Hidden));
}

// A 2D model keeps its atoms in the plane z = 0: the input leaves out a displacement ramp
// along z and a velocity ramp of vz (which lmp refuses), so the check refuses them rather than
// letting the run go without them; each one accepted reaches the input and lmp runs it.
TEST_F(MdConditionTest, RampsOffThePlaneOfA2DModelAreRefused) {
  const bool lammps = !QStandardPaths::findExecutable("lmp").isEmpty();  // else the check alone
  auto* d = add<Md::MdInitialDisplacement>("Md::MdInitialDisplacement", "Initial Displacement");
  d->Style.set_value(1L);  // "Ramp"
  d->DisplacementLow.set_value(0.0);
  d->DisplacementHigh.set_value(0.2);
  d->BoundDirection.set_value(0L);
  d->LowerBound.set_value(0.0);
  d->UpperBound.set_value(3.0);
  auto* v = add<Md::MdBodyVelocity>("Md::MdBodyVelocity", "Velocity");
  v->DefinedBy.set_value(3L);  // "Ramp"
  v->UnitsValue.set_value(0L);  // "Box"
  v->RampAxis.set_value(0L);
  v->RampVelocityLow.set_value(0.0);
  v->RampVelocityHigh.set_value(1.0);
  v->RampCoordinateLow.set_value(0.0);
  v->RampCoordinateHigh.set_value(3.0);
  struct Case {
    bool planar;
    long direction;  // of the displacement ramp and the velocity ramp's component: 0 x, 2 z
    bool accepted;
  };
  for (const Case& c : {Case{true, 0, true}, Case{true, 1, true}, Case{true, 2, false}, Case{false, 2, true},
                        Case{false, 0, true}}) {
    SCOPED_TRACE(std::string(c.planar ? "2D" : "3D") + " along " + "xyz"[c.direction]);
    md->Dimension.set_value(c.planar ? 0L : 1L);
    d->DisplacementDirection.set_value(c.direction);
    v->RampComponent.set_value(c.direction);
    femtest::ConsoleCapture console;
    EXPECT_EQ(d->check_input(), c.accepted ? 3 : 2);
    EXPECT_EQ(v->check_input(), c.accepted ? 3 : 2);
    EXPECT_EQ(console.errors.size(), c.accepted ? 0u : 2u) << console.transcript();
    std::vector<double> values;
    ASSERT_TRUE(d->getInitialValues(values));
    kvCAE::CAEIC displacement(d->getObjectId(), kvCAE::BC_INITIAL_DISPLACEMENT, "Initial Displacement", true, {},
                              values);
    kvCAE::CAEBodyC velocity(v->getObjectId());
    ASSERT_TRUE(v->getDCValues(&velocity));
    const std::string lines = written([&](std::ofstream& deck) {
      displacement.writeToLammps(deck, 1.0, c.planar);
      velocity.writeToLammps(deck, 1.0, c.planar);
    });
    EXPECT_EQ(lines.find("displace_atoms") != std::string::npos, c.accepted) << lines;
    EXPECT_EQ(lines.find("velocity") != std::string::npos, c.accepted) << lines;
    if (!lammps || !c.accepted) continue;
    const std::string box = c.planar ? "dimension 2\nlattice hex 0.8\nregion box block 0 6 0 6 -0.5 0.5\n"
                                     : "lattice fcc 0.8442\nregion box block 0 4 0 4 0 4\n";
    const LammpsRun r = runLammps("units lj\natom_style atomic\n" + box +
                                  "create_box 1 box\ncreate_atoms 1 box\nmass 1 1.0\npair_style lj/cut 2.5\n"
                                  "pair_coeff 1 1 1.0 1.0 2.5\n" + lines + "fix 1 all nve\nrun 10\n");
    EXPECT_TRUE(r.ok) << lines << r.output;
  }
  md->Dimension.set_value(1L);
}

// --- body conditions ---------------------------------------------------------------------------

TEST_F(MdConditionTest, BodyVelocityStylesAndTheirRecords) {
  auto* v = add<Md::MdBodyVelocity>("Md::MdBodyVelocity", "Velocity");
  struct Case {
    long definedBy;
    std::vector<Obj::Property*> shown;
    std::size_t values;
    int style;
  };
  for (const Case& c : {Case{0, {&v->Temperature}, 4, 1}, Case{1, {&v->VelocityX, &v->VelocityY, &v->VelocityZ}, 4, 2},
                        Case{2, {&v->Temperature}, 4, 3},
                        Case{3, {&v->RampComponent, &v->RampAxis, &v->RampVelocityLow, &v->RampVelocityHigh,
                                 &v->RampCoordinateLow, &v->RampCoordinateHigh},
                             10, 4},
                        Case{4, {}, 4, 5}}) {
    v->DefinedBy.set_value(c.definedBy);
    int visible = 0;
    for (Obj::Property* p : std::initializer_list<Obj::Property*>{
             &v->VelocityX, &v->VelocityY, &v->VelocityZ, &v->Temperature, &v->RampComponent, &v->RampAxis,
             &v->RampVelocityLow, &v->RampVelocityHigh, &v->RampCoordinateLow, &v->RampCoordinateHigh})
      visible += p->testStatus(Obj::Property::Hidden) ? 0 : 1;
    EXPECT_EQ(visible, static_cast<int>(c.shown.size())) << c.definedBy;
    for (Obj::Property* p : c.shown) EXPECT_FALSE(p->testStatus(Obj::Property::Hidden)) << c.definedBy;
    kvCAE::CAEBodyC record(v->getObjectId());
    EXPECT_TRUE(v->getDCValues(&record));
    EXPECT_EQ(record.velocityStyle, c.style);
    ASSERT_EQ(record.getNumEntries(), 2u);
    EXPECT_EQ(record.getBCEntry(1)->values.size(), c.values);
  }
  v->DefinedBy.set_value(3L);
  v->RampComponent.set_value(2L);
  v->RampAxis.set_value(1L);
  v->UnitsValue.set_value(0L);
  v->LoopType.set_value(2L);
  kvCAE::CAEBodyC record(v->getObjectId());
  ASSERT_TRUE(v->getDCValues(&record));
  const std::vector<double>& row = record.getBCEntry(1)->values;
  EXPECT_EQ(row[8], 2.0);
  EXPECT_EQ(row[9], 1.0);
  EXPECT_EQ(record.regionUnits, kvCAE::REGION_UNITS_BOX);
  EXPECT_EQ(record.lookType, 3);
  EXPECT_TRUE(record.allBodies);
  EXPECT_EQ(record.comboValue, 3u);

  // Every value reaches the script: a change makes a solved solution obsolete.
  for (Obj::PropertyFloatScientific* p : {&v->VelocityY, &v->Temperature, &v->RampVelocityHigh}) {
    markSolved();
    p->set_value(p->get_value() + 1.0);
    EXPECT_EQ(solution->solvedState, 2);
  }
  // Saved as "Set" with "Incremental", it comes back so.
  v->DefinedBy.set_value(1L);
  v->Incremental.set_value(true);
  const unsigned id = v->getObjectId();
  const std::string file = scratch("velocity") + "/md.kvp";
  ASSERT_TRUE(saveAs(file));
  ASSERT_TRUE(reopen(file));
  auto* project = reopenedProject();
  auto* back = dynamic_cast<Md::MdBodyVelocity*>(project ? project->get_object(id) : nullptr);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->DefinedBy.get_value(), 1);
  EXPECT_TRUE(back->Incremental.get_value());
  EXPECT_FALSE(back->VelocityX.testStatus(Obj::Property::Hidden));
  EXPECT_TRUE(back->Temperature.testStatus(Obj::Property::Hidden));
}

// A body velocity that creates or scales the velocities to a temperature below 0 is refused by
// the check: LAMMPS takes its square root and made every velocity NaN without a word.
TEST_F(MdConditionTest, BodyVelocityTemperaturesAreThoseLammpsCanGive) {
  // The atoms move before the scaling, as in the script below.
  auto* start = add<Md::MdBodyVelocity>("Md::MdBodyVelocity", "Start");
  start->DefinedBy.set_value(0L);
  start->Temperature.set_value(1.0);
  auto* v = add<Md::MdBodyVelocity>("Md::MdBodyVelocity", "Velocity");
  struct Case {
    long definedBy;  // 0 create, 2 scale
    double temperature;
    bool accepted;
  };
  for (const Case& c : {Case{0, 1.5, true}, Case{0, 0.0, true}, Case{0, -1.0, false}, Case{2, 1.5, true},
                        Case{2, 0.0, true}, Case{2, -1.0, false}}) {
    SCOPED_TRACE(std::to_string(c.definedBy) + " " + std::to_string(c.temperature));
    v->DefinedBy.set_value(c.definedBy);
    v->Temperature.set_value(c.temperature);
    femtest::ConsoleCapture console;
    EXPECT_EQ(v->check_input(), c.accepted ? 3 : 2);
    EXPECT_EQ(console.errors.empty(), c.accepted);
    kvCAE::CAEBodyC record(v->getObjectId());
    ASSERT_TRUE(v->getDCValues(&record));
    const std::string command = written([&](std::ofstream& deck) { record.writeToLammps(deck, 1.0); });
    const LammpsRun r = runLammps(ljScript(command + "fix nve all nve\n"));
    EXPECT_EQ(r.ok && r.output.find("nan") == std::string::npos, c.accepted) << command << r.output;
  }
}

// LAMMPS reads velocities and ramp bounds as finite numbers only ("Expected floating point
// parameter instead of 'nan'"): the check refuses the others of the style in use, before any
// input is written, and passes what lmp runs.
TEST_F(MdConditionTest, BodyVelocitiesAndRampsAreFiniteNumbers) {
  const bool lammps = !QStandardPaths::findExecutable("lmp").isEmpty();  // else the check alone
  auto* v = add<Md::MdBodyVelocity>("Md::MdBodyVelocity", "Velocity");
  const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
  struct Case {
    long definedBy;  // 1 set, 3 ramp
    Obj::PropertyFloatScientific Md::MdBodyVelocity::*property;
    double value;
    bool accepted;
  };
  using B = Md::MdBodyVelocity;
  for (const Case& c : {Case{1, &B::VelocityX, 0.5, true}, Case{1, &B::VelocityX, nan, false},
                        Case{1, &B::VelocityY, inf, false}, Case{1, &B::VelocityZ, -inf, false},
                        Case{3, &B::RampVelocityHigh, 0.5, true}, Case{3, &B::RampVelocityLow, nan, false},
                        Case{3, &B::RampVelocityHigh, inf, false}, Case{3, &B::RampCoordinateLow, -inf, false},
                        Case{3, &B::RampCoordinateHigh, nan, false},
                        // a velocity the style does not use is not written
                        Case{3, &B::VelocityX, nan, true}}) {
    SCOPED_TRACE(std::to_string(c.definedBy) + " " + std::to_string(c.value));
    for (Obj::PropertyFloatScientific* p : {&v->VelocityX, &v->VelocityY, &v->VelocityZ, &v->RampVelocityLow,
                                            &v->RampVelocityHigh, &v->RampCoordinateLow})
      p->set_value(0.0);
    v->RampCoordinateHigh.set_value(4.0);
    v->DefinedBy.set_value(c.definedBy);
    (v->*c.property).set_value(c.value);
    femtest::ConsoleCapture console;
    EXPECT_EQ(v->check_input(), c.accepted ? 3 : 2);
    EXPECT_EQ(console.errors.empty(), c.accepted) << console.transcript();
    kvCAE::CAEBodyC record(v->getObjectId());
    ASSERT_TRUE(v->getDCValues(&record));
    const std::string command = written([&](std::ofstream& deck) { record.writeToLammps(deck, 1.0); });
    ASSERT_FALSE(command.empty());
    if (!lammps) continue;
    const LammpsRun r = runLammps(ljScript(command + "fix nve all nve\n"));
    EXPECT_EQ(r.ok, c.accepted) << command << r.output;
  }
}

// A gravity or an acceleration whose step table holds a row that cannot be read (one cut short
// to its time, or every row of a header without value columns) is refused and named, as one
// without its step rows is: the record held the steps before the row, or none, and LAMMPS ran
// without the rest.
TEST_F(MdConditionTest, AStepRowThatCannotBeReadStopsTheCase) {
  md->Units.set_value(2L);  // metal: gravity and acceleration have their values
  for (const char* cls : {"Md::MdDCGravity", "Md::MdBodyAcceleration"}) {
    for (const bool cut : {false, true}) {
      SCOPED_TRACE(std::string(cls) + (cut ? " row cut short" : " no value column"));
      auto* dc = add<Md::MdDC>(cls, "Damaged");
      ASSERT_NE(dc, nullptr);
      kvGph::EditorCoreData* table = dc->getCoreTableData();
      ASSERT_GE(table->rowCount(), 2);
      {
        kvCAE::CAEBodyC whole(dc->getObjectId());
        ASSERT_TRUE(dc->getDCValues(&whole));
        EXPECT_EQ(whole.getNumEntries(), unsigned(table->rowCount()));
      }
      if (cut) {
        std::vector<std::vector<double>> rows;
        table->getPersistencyData(rows);
        rows.back().resize(1);
        table->setPersistencyData(rows);
      } else {
        kvGph::EditorCoreTable& t = *table->getTable();
        kvGph::EditorCoreHeader::Deps deps = t.header().deps;
        for (kvGph::VariableDependency& d : deps)
          if (d == kvGph::Dependent) d = kvGph::NoChartDisplay;
        t.setHeaderData(t.header().quantities, t.header().units, deps);
      }
      femtest::ConsoleCapture console;
      kvCAE::CAEBodyC record(dc->getObjectId());
      EXPECT_FALSE(dc->getDCValues(&record));
      EXPECT_TRUE(console.anyErrorContains("\"" + std::string(dc->Label.get_value()) +
                                           "\" has a row in its step table that cannot be read"));
      dc->suppress();
    }
  }
}

TEST_F(MdConditionTest, ConditionsWithoutALammpsCommandStopTheCase) {
  // Body temperatures and body forces have no command: they are refused, never dropped.
  for (const char* cls : {"Md::MdBodyTemperature", "Md::MdForce"}) {
    auto* dc = add<Md::MdDC>(cls, "Unwritten");
    femtest::ConsoleCapture console;
    EXPECT_EQ(dc->check_input(), 2) << cls;
    kvCAE::CAEBodyC record(dc->getObjectId());
    EXPECT_FALSE(dc->getDCValues(&record)) << cls;
    EXPECT_TRUE(console.anyErrorContains("\"" + std::string(dc->Label.get_value()) + "\" cannot be written for LAMMPS"))
        << cls;
    dc->suppress();
    EXPECT_EQ(dc->check_input(), 5);
  }
  // A load per area on faces without area fails the case, with its message.
  struct Area : Md::MdBoundaryCondition {
    Area() { mConditionType = 24; }
  } area;
  area.Label.set_value("Pressure");
  femtest::ConsoleCapture console;
  kvCAE::CAEBC record;
  EXPECT_FALSE(area.getBCValues(&record));
  EXPECT_TRUE(console.anyErrorContains("scoped area is zero in Pressure"));
}

// A component given by the step table ("Tabular") takes the value typed for the study's current
// step into that step's row, as a constant one fills every row: the condition base wrote it into
// a FEM study's row only, so that the table and the input kept no acceleration (a tabular X of
// 0.1 at step 1 went out as "gravity 0" and the run solved).
TEST_F(MdConditionTest, ATabularAccelerationTakesEachStepsValueIntoItsRow) {
  settings->NumberOfSteps.set_value(2L);
  auto* push = add<Md::MdBodyAcceleration>("Md::MdBodyAcceleration", "Push");
  push->AccelerationY.set_value(0.0);
  push->AccelerationZ.set_value(0.0);
  push->AccelerationX.setLoadValueType(kvGph::Tabular);
  for (const auto& [step, value] : {std::pair<long, double>{2, 5.0}, std::pair<long, double>{1, 0.1}}) {
    settings->CurrentStep.set_value(step);
    push->AccelerationX.set_value(value);
  }
  EXPECT_EQ(push->check_input(), 3);
  kvCAE::CAEBodyC record(push->getObjectId());
  ASSERT_TRUE(push->getDCValues(&record));
  ASSERT_EQ(record.getNumEntries(), 3u);  // the start and the two steps
  const double x[] = {0.0, 0.1, 5.0};
  for (unsigned step = 0; step < 3; ++step) {
    ASSERT_NE(record.getBCEntry(step), nullptr) << step;
    EXPECT_EQ(record.getBCEntry(step)->values, (std::vector<double>{x[step], 0.0, 0.0})) << step;
  }
  const std::string fix = written([&](std::ofstream& deck) { record.writeToLammps(deck, 1.0); });
  EXPECT_NE(fix.find(" all gravity 0.1 vector 1 0 0"), std::string::npos) << fix;
}

TEST_F(MdConditionTest, AccelerationAndGravityReachLammpsInItsUnits) {
  // A free atom falls g t^2 / 2 = 4.9035e-6 m in 1 ms, in every unit style with a time.
  struct Style {
    long index;  // of the project's "Units"
    const char* name;
    double metres, seconds;
  };
  auto* gravity = add<Md::MdDCGravity>("Md::MdDCGravity", "Gravity");
  for (const Style& s : {Style{1, "real", 1e-10, 1e-15}, Style{2, "metal", 1e-10, 1e-12}, Style{3, "si", 1.0, 1.0},
                         Style{4, "cgs", 0.01, 1.0}, Style{5, "electron", 5.29177210903e-11, 1e-15},
                         Style{6, "micro", 1e-6, 1e-6}, Style{7, "nano", 1e-9, 1e-9}}) {
    md->Units.set_value(s.index);
    EXPECT_EQ(gravity->check_input(), 3) << s.name;
    kvCAE::CAEBodyC record(gravity->getObjectId());
    ASSERT_TRUE(gravity->getDCValues(&record)) << s.name;
    const std::string fix = written([&](std::ofstream& deck) { record.writeToLammps(deck, 1.0); });
    const double half = 5e-5 / s.metres;
    std::ostringstream script;
    script.precision(17);
    script << "units " << s.name << "\natom_style atomic\natom_modify map array sort 0 0\nboundary m m m\n"
           << "region box block " << -half << " " << half << " " << -half << " " << half << " " << -half << " "
           << half << " units box\ncreate_box 1 box\ncreate_atoms 1 single 0 0 0 units box\nmass 1 1.0\n"
           << "timestep " << 1e-3 / s.seconds / 1000 << "\nfix 1 all nve\n"
           << fix << "variable z equal z[1]\nrun 1000\nprint \"FALL ${z}\"\n";
    const LammpsRun r = runLammps(script.str());
    ASSERT_TRUE(r.ok) << script.str() << r.output;
    std::smatch m;
    ASSERT_TRUE(std::regex_search(r.output, m, std::regex("FALL ([-+0-9.eE]+)"))) << r.output;
    // The script carries six digits.
    EXPECT_NEAR(std::stod(m[1]) * s.metres, -4.9035e-6, 4.9035e-6 * 1e-5) << s.name << "\n" << fix;
  }
  // Reduced units give gravity no value.
  md->Units.set_value(0L);
  femtest::ConsoleCapture console;
  EXPECT_EQ(gravity->check_input(), 2);
  kvCAE::CAEBodyC record(gravity->getObjectId());
  EXPECT_FALSE(gravity->getDCValues(&record));
  EXPECT_TRUE(console.anyErrorContains("\"" + std::string(gravity->Label.get_value()) + "\" has no value"));

  // An acceleration in metal units: 1 m/s^2 of the model is 1 / 9.6485e17 of LAMMPS's unit;
  // in lj units it goes as typed.
  auto* acceleration = add<Md::MdBodyAcceleration>("Md::MdBodyAcceleration", "Acceleration");
  EXPECT_EQ(acceleration->check_input(), 2);  // no components yet
  acceleration->AccelerationX.set_value(1.0);
  acceleration->AccelerationY.set_value(0.0);
  acceleration->AccelerationZ.set_value(-2.0);
  for (long units : {2L, 0L}) {
    md->Units.set_value(units);
    EXPECT_EQ(acceleration->check_input(), 3);
    kvCAE::CAEBodyC rows(acceleration->getObjectId());
    ASSERT_TRUE(acceleration->getDCValues(&rows));
    ASSERT_NE(rows.getBCEntry(1), nullptr);
    const double factor = units == 2 ? 1.0 / 9.648533212331e17 : 1.0;
    const std::vector<double>& v = rows.getBCEntry(1)->values;
    ASSERT_EQ(v.size(), 3u);
    EXPECT_NEAR(v[0], factor, factor * 1e-9);
    EXPECT_NEAR(v[2], -2.0 * factor, factor * 1e-9);
  }
}

TEST_F(MdConditionTest, GravityFollowsItsDirectionAndTheStudysSteps) {
  settings->NumberOfSteps.set_value(3L);
  auto* gravity = add<Md::MdDCGravity>("Md::MdDCGravity", "Gravity");
  gravity->initPropertiesAfterCreation();
  const double g = Md::MdDCGravity::gravity();
  EXPECT_EQ(gravity->ComponentZ.get_value(), -g);
  EXPECT_TRUE(gravity->ComponentX.testStatus(Obj::Property::ReadOnly) ||
              gravity->is_read_only(&gravity->ComponentX));
  kvGph::EditorCoreData* table = gravity->getCoreTableData();
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->rowCount(), 4);
  markSolved();
  gravity->Direction.set_value(2L);
  EXPECT_EQ(solution->solvedState, 2);
  EXPECT_EQ(gravity->ComponentY.get_value(), g);
  EXPECT_EQ(gravity->ComponentZ.get_value(), 0.0);
  md->Units.set_value(3L);
  kvCAE::CAEBodyC record(gravity->getObjectId());
  ASSERT_TRUE(gravity->getDCValues(&record));
  EXPECT_EQ(record.type, kvCAE::BC_EARTH_GRAVITY);
  EXPECT_TRUE(record.allBodies);
  ASSERT_EQ(record.getNumEntries(), 4u);
  for (unsigned step = 1; step < 4; ++step) {
    EXPECT_EQ(record.getBCEntry(step)->values, (std::vector<double>{0.0, g, 0.0})) << step;
    EXPECT_EQ(record.getBCEntry(step)->time, study->getEndTimes()[step - 1]);
  }
  // A component left blank stays blank in LAMMPS's units, where it carries no load: its unset
  // marker, scaled as a value, reached the deck as a pull of its own.
  md->Units.set_value(2L);
  for (int k = 0; k < 3; ++k) table->setDataByRowColumn(2, table->getYAxisColumn(k), Fem::FemConditionBase::blankValue());
  kvCAE::CAEBodyC blanked(gravity->getObjectId());
  ASSERT_TRUE(gravity->getDCValues(&blanked));
  for (double v : blanked.getBCEntry(2)->values) EXPECT_TRUE(Fem::FemConditionBase::isBlank(v)) << v;
  EXPECT_NEAR(blanked.getBCEntry(1)->values[1], g / 9.648533212331e17, g / 9.648533212331e17 * 1e-9);
}

// The study tells its conditions nothing of a change of its steps: a gravity made while the study
// had one step keeps its two rows after the study goes to three. LAMMPS is given the row of step 1
// for all the runs, so that its command is that of a gravity made under three steps.
TEST_F(MdConditionTest, AGravityMadeBeforeTheStudyGainedStepsPullsAsOneMadeAfter) {
  md->Units.set_value(2L);  // metal
  auto* early = add<Md::MdDCGravity>("Md::MdDCGravity", "Gravity");
  early->initPropertiesAfterCreation();
  settings->NumberOfSteps.set_value(3L);
  ASSERT_EQ(early->getCoreTableData()->rowCount(), 2);
  auto* late = add<Md::MdDCGravity>("Md::MdDCGravity", "Later gravity");
  late->initPropertiesAfterCreation();
  ASSERT_EQ(late->getCoreTableData()->rowCount(), 4);
  auto command = [&](Md::MdDCGravity* gravity) {
    kvCAE::CAEBodyC record(gravity->getObjectId());
    EXPECT_TRUE(gravity->getDCValues(&record));
    std::string text = written([&](std::ofstream& deck) { record.writeToLammps(deck, 1.0); });
    // The fix is named after its object.
    const std::string id = " " + std::to_string(gravity->getObjectId()) + " ";
    const std::size_t at = text.find(id);
    if (at != std::string::npos) text.replace(at, id.size(), " <id> ");
    return text;
  };
  const std::string pulled = command(late);
  EXPECT_NE(pulled.find(" all gravity "), std::string::npos) << pulled;
  EXPECT_EQ(command(early), pulled);
}

// Gravities that LAMMPS would not apply as the study says are refused by the check: in a 2D
// project LAMMPS keeps the atoms in the xy plane, and a gravity along Z makes their velocities
// NaN; two gravities pull the atoms with twice g.
TEST_F(MdConditionTest, AGravityLammpsWouldNotApplyAsGivenIsRefused) {
  md->Units.set_value(3L);  // si
  auto* gravity = add<Md::MdDCGravity>("Md::MdDCGravity", "Gravity");
  gravity->initPropertiesAfterCreation();
  // What LAMMPS makes of the fix of each direction in a plane: an atom's speed after 0.1 s.
  const auto speedAfter = [&](long direction) {
    gravity->Direction.set_value(direction);
    kvCAE::CAEBodyC record(gravity->getObjectId());
    EXPECT_TRUE(gravity->getDCValues(&record));
    const std::string fix = written([&](std::ofstream& deck) { record.writeToLammps(deck, 1.0); });
    const LammpsRun r = runLammps(
        "dimension 2\nunits si\natom_style atomic\natom_modify map array\nboundary p s p\n"
        "region box block 0 10 0 10 -0.5 0.5\ncreate_box 1 box\ncreate_atoms 1 single 5 5 0\nmass 1 1.0\n"
        "fix nve all nve\n" +
        fix + "fix plane all enforce2d\ntimestep 0.01\nrun 10\n"
              "variable v equal sqrt(vx[1]*vx[1]+vy[1]*vy[1]+vz[1]*vz[1])\nprint \"SPEED ${v}\"\n");
    EXPECT_TRUE(r.ok) << fix << r.output;
    std::smatch speed;
    return std::regex_search(r.output, speed, std::regex("\nSPEED (\\S+)")) ? std::stod(speed[1]) : -1.0;
  };
  EXPECT_NEAR(speedAfter(3L), 0.9807, 1e-6);    // -Y: g t
  EXPECT_FALSE(std::isfinite(speedAfter(5L)));  // -Z: NaN
  md->Dimension.set_value(0L);  // 2D
  struct Case {
    long direction;
    int state;
  };
  for (const Case& c : {Case{5, 2}, Case{4, 2}, Case{3, 3}, Case{0, 3}}) {
    gravity->Direction.set_value(c.direction);
    femtest::ConsoleCapture console;
    EXPECT_EQ(gravity->check_input(), c.state) << c.direction;
    EXPECT_EQ(console.errors.empty(), c.state == 3) << c.direction;
  }
  md->Dimension.set_value(1L);  // 3D
  gravity->Direction.set_value(5L);
  EXPECT_EQ(gravity->check_input(), 3);
  auto* again = add<Md::MdDCGravity>("Md::MdDCGravity", "Gravity again");
  again->initPropertiesAfterCreation();
  femtest::ConsoleCapture console;
  EXPECT_EQ(again->check_input(), 2);
  ASSERT_EQ(console.errors.size(), 1u);
  EXPECT_NE(console.errors.front().find("\"Gravity again\""), std::string::npos) << console.errors.front();
  EXPECT_EQ(gravity->check_input(), 3);
  gravity->suppress();
  EXPECT_EQ(again->check_input(), 3);
}

TEST_F(MdConditionTest, AnotherUnitSystemConvertsOnceAndLeavesTheScriptAlone) {
  md->Units.set_value(3L);  // si
  auto* acceleration = add<Md::MdBodyAcceleration>("Md::MdBodyAcceleration", "Acceleration");
  acceleration->AccelerationX.set_value(0.0);
  acceleration->AccelerationY.set_value(0.0);
  acceleration->AccelerationZ.set_value(-2.5);  // m/s²
  auto* gravity = add<Md::MdDCGravity>("Md::MdDCGravity", "Gravity");
  gravity->initPropertiesAfterCreation();
  auto lastRow = [](Md::MdDC* dc) {
    kvCAE::CAEBodyC record(dc->getObjectId());
    EXPECT_TRUE(dc->getDCValues(&record));
    const kvCAE::BCEntry* row = record.getBCEntry(1);
    return row ? row->values : std::vector<double>();
  };
  const std::vector<double> accelerationSi = lastRow(acceleration), gravitySi = lastRow(gravity);
  ASSERT_EQ(accelerationSi, (std::vector<double>{0.0, 0.0, -2.5}));
  ASSERT_EQ(gravitySi.size(), 3u);
  EXPECT_NEAR(gravitySi[2], -9.807, 1e-12);
  auto& systems = kvUnit::UnitsHub::_pcSingleton->systems;
  systems.system = static_cast<kvUnit::UnitSystemType>(7);  // kg-mm-s: accelerations in mm/s²
  md->onUnitsChanged(systems);
  EXPECT_NEAR(acceleration->AccelerationZ.get_value(), -2500.0, 1e-9);
  EXPECT_NEAR(gravity->ComponentZ.get_value(), -9807.0, 1e-9);
  // The table follows once, and LAMMPS still gets metres per second squared.
  const std::vector<double> accelerationMm = lastRow(acceleration), gravityMm = lastRow(gravity);
  ASSERT_EQ(accelerationMm.size(), 3u);
  ASSERT_EQ(gravityMm.size(), 3u);
  EXPECT_NEAR(accelerationMm[2], -2.5, 1e-12);
  EXPECT_NEAR(gravityMm[2], -9.807, 1e-12);
}

TEST_F(MdConditionTest, PouringNeedsAPartGravityAndSphericalAtoms) {
  Geom::ShapeBox* box = addBox("Hopper");
  auto* pour = add<Md::MdDCPourParticles>("Md::MdDCPourParticles", "Pour");
  pour->ScopingMethod.set_value(0L);
  femtest::ConsoleCapture console;
  EXPECT_EQ(pour->check_input(), 2);  // no part
  kvCAE::CAEBodyC none(pour->getObjectId());
  EXPECT_FALSE(pour->getDCValues(&none));
  EXPECT_EQ(none.getNumEntries(), 0u);
  select(*pour, box, {"Body1"});
  EXPECT_EQ(pour->check_input(), 2);  // no gravity
  EXPECT_TRUE(console.anyErrorContains("needs a gravity"));
  auto* gravity = add<Md::MdDCGravity>("Md::MdDCGravity", "Gravity");
  md->AtomStyle.set_value(2L);  // atomic: no radius
  EXPECT_EQ(pour->check_input(), 2);
  md->AtomStyle.set_value(14L);  // sphere
  EXPECT_EQ(pour->check_input(), 3);
  // LAMMPS pours into one region: a pouring into two parts (two bodies selected, or all bodies of
  // a model of two parts) is refused, where the second part got no particle.
  Geom::ShapeBox* second = addBox("Second hopper");
  for (bool allBodies : {false, true}) {
    SCOPED_TRACE(allBodies ? "all bodies" : "two bodies selected");
    if (allBodies)
      pour->ScopingMethod.set_value(1L);
    else
      pour->Geometry.set_values({box, second}, {"Body1", "Body1"});
    femtest::ConsoleCapture two;
    EXPECT_EQ(pour->check_input(), 2);
    EXPECT_TRUE(two.anyErrorContains("pours into 2 parts")) << two.transcript();
    kvCAE::CAEBodyC refused(pour->getObjectId());
    EXPECT_FALSE(pour->getDCValues(&refused));
  }
  pour->ScopingMethod.set_value(0L);
  select(*pour, box, {"Body1", "Body1"});  // one body, selected twice, is one part
  EXPECT_EQ(pour->check_input(), 3);
  select(*pour, box, {"Body1"});
  kvCAE::CAEBodyC record(pour->getObjectId());
  ASSERT_TRUE(pour->getDCValues(&record));
  EXPECT_EQ(record.type, kvCAE::BC_MD_POUR_PARTICLES);
  EXPECT_EQ(record.partIds, std::vector<unsigned>{box->getObjectId()});
  EXPECT_FALSE(record.allBodies);
  ASSERT_EQ(record.getNumEntries(), 1u);
  EXPECT_EQ(record.getBCEntry(1)->values, (std::vector<double>{10.0, 0.1, 10.0}));
  markSolved();
  pour->NumberOfParticles.set_value(20L);
  EXPECT_EQ(solution->solvedState, 2);

  // A cylinder is poured into along Z only: lmp stops on a cylinder region along another axis,
  // and on any cylinder region in a 2D model ("Must use a block region with fix pour for 2d").
  auto* cylinder = dynamic_cast<Geom::ShapeCylinder*>(md->add_object("Geom::ShapeCylinder", "Silo"));
  ASSERT_NE(cylinder, nullptr);
  select(*pour, cylinder, {"Body1"});
  // The axis is the normal turned by the part's placement (here by `turn` about x).
  struct Axis {
    Viraz::Vector3<double> normal;
    double turn;
    bool planar;
    int state;
    const char* why;
  };
  for (const Axis& a : {Axis{{1, 0, 0}, 0, false, 2, "cylinder along Z"},
                        Axis{{0, 1, 0}, 0, false, 2, "cylinder along Z"}, Axis{{0, 0, 1}, 0, false, 3, ""},
                        Axis{{0, 0, 1}, M_PI / 2, false, 2, "cylinder along Z"},
                        Axis{{0, 1, 0}, M_PI / 2, false, 3, ""}, Axis{{0, 0, 1}, 0, true, 2, "block only in a 2D"},
                        Axis{{1, 0, 0}, 0, true, 2, "block only in a 2D"}}) {
    md->Dimension.set_value(a.planar ? 0L : 1L);
    cylinder->Normal.set_value(a.normal);
    cylinder->Placement.set_value(
        Viraz::SpaceLocation(Viraz::Vector3d(0, 0, 0), Viraz::SpaceRotation(Viraz::Vector3d(1, 0, 0), a.turn)));
    femtest::ConsoleCapture capture;
    EXPECT_EQ(pour->check_input(), a.state)
        << a.normal.x << a.normal.y << a.normal.z << " turned " << a.turn << (a.planar ? " 2D" : " 3D");
    if (a.state == 2) {
      EXPECT_TRUE(capture.anyErrorContains(a.why)) << a.normal.x << a.normal.y << capture.transcript();
    }
  }
  // A block stays accepted in a 2D model, under its gravity along -Y.
  md->Dimension.set_value(0L);
  select(*pour, box, {"Body1"});
  gravity->Direction.set_value(3L);
  EXPECT_EQ(pour->check_input(), 3);
  md->Dimension.set_value(1L);
}

namespace {

/// The pouring's check accepts it or not, as said; where lmp is at hand, it pours the count asked
/// into the box, in its first insertion, exactly for what the check accepts.
void expectPouredAsChecked(Md::MdDCPourParticles& pour, const Geom::ShapeBox& box, long particles, bool accepted,
                           bool lammps) {
  femtest::ConsoleCapture console;
  EXPECT_EQ(pour.check_input(), accepted ? 3 : 2);
  EXPECT_EQ(console.errors.empty(), accepted) << console.transcript();
  kvCAE::CAEBodyC record(pour.getObjectId());
  ASSERT_TRUE(pour.getDCValues(&record));
  const std::string fix = written([&](std::ofstream& deck) { record.writeToLammps(deck, 1.0); });
  if (!lammps) return;
  const LammpsRun run = runLammps("units lj\natom_style sphere\nboundary p p f\ncomm_modify vel yes\n"
                                  "region box block -20 20 -20 20 -20 20\ncreate_box 1 box\nregion ID_" +
                                  std::to_string(box.getObjectId()) +
                                  " block 0 10 0 10 0 10 units box\npair_style gran/hooke 2000 NULL 50 NULL 0.5 0\n"
                                  "pair_coeff * *\nfix 1 all nve/sphere\nfix 2 all gravity 1 vector 0 0 -1\n" +
                                  fix + "run 1\n");
  const bool asAsked = run.ok && run.output.find(" with " + std::to_string(particles) + " atoms") != std::string::npos;
  EXPECT_EQ(asAsked, accepted) << fix << run.output.substr(run.output.size() > 1500 ? run.output.size() - 1500 : 0);
}

}  // namespace

// LAMMPS reads the particle count and the attempts per particle as ints and divides by the
// attempts: the check passes what lmp pours as asked and refuses what it does not (4294967297
// particles poured as one, no attempt a crash on a division by zero).
TEST_F(MdConditionTest, APouringsCountsAreThoseLammpsPoursBy) {
  const bool lammps = !QStandardPaths::findExecutable("lmp").isEmpty();  // else the check alone
  const auto [gravity, box, pour] = addPouring();
  struct Case {
    long particles, attempts;
    bool accepted;
  };
  for (const Case& c : {Case{10, 10, true}, Case{25, 100, true}, Case{1, 1, true}, Case{4294967297L, 10, false},
                        Case{10, 0, false}, Case{10, -3, false}, Case{10, 4294967296L, false}}) {
    SCOPED_TRACE(std::to_string(c.particles) + " particles, " + std::to_string(c.attempts) + " attempts");
    pour->NumberOfParticles.set_value(c.particles);
    pour->MaxNumberOfAttempts.set_value(c.attempts);
    expectPouredAsChecked(*pour, *box, c.particles, c.accepted, lammps);
  }
}

// LAMMPS pours particles down the z axis (the y axis of a 2D model) and stops on a gravity
// along any other of the six directions ("Gravity must point in -z to use with fix pour in
// 3d", "... in -y ... in 2d"): the check refuses what lmp refuses and passes what it pours.
TEST_F(MdConditionTest, APouringFallsAlongTheGravityLammpsPoursBy) {
  const bool lammps = !QStandardPaths::findExecutable("lmp").isEmpty();  // else the check alone
  const auto [gravity, box, pour] = addPouring();
  static const char* const vectors[] = {"1 0 0", "-1 0 0", "0 1 0", "0 -1 0", "0 0 1", "0 0 -1"};
  for (bool planar : {false, true}) {
    md->Dimension.set_value(planar ? 0L : 1L);
    for (long direction = 0; direction < 6; ++direction) {
      SCOPED_TRACE(std::string(planar ? "2D, " : "3D, ") + "gravity along " + vectors[direction]);
      gravity->Direction.set_value(direction);
      const bool accepted = direction == (planar ? 3 : 5);
      femtest::ConsoleCapture console;
      EXPECT_EQ(pour->check_input(), accepted ? 3 : 2);
      EXPECT_EQ(console.anyErrorContains("to point in the"), !accepted) << console.transcript();
      kvCAE::CAEBodyC record(pour->getObjectId());
      ASSERT_TRUE(pour->getDCValues(&record));
      const std::string fix = written([&](std::ofstream& deck) { record.writeToLammps(deck, 1.0); });
      // lmp pours under a gravity along z in a 2D model, which it cannot normalise in the plane:
      // the gravity itself is refused there.
      if (planar && direction >= 4) {
        EXPECT_EQ(gravity->check_input(), 2);
        continue;
      }
      if (!lammps) continue;
      const std::string region = "region ID_" + std::to_string(box->getObjectId()) +
                                 (planar ? " block 0 10 0 10 -0.5 0.5" : " block 0 10 0 10 0 10") + " units box\n";
      const LammpsRun run = runLammps(std::string(planar ? "dimension 2\n" : "") +
                                      "units lj\natom_style sphere\nboundary p p " + (planar ? "p" : "f") +
                                      "\ncomm_modify vel yes\nregion box block -20 20 -20 20 " +
                                      (planar ? "-0.5 0.5" : "-20 20") + "\ncreate_box 1 box\n" + region +
                                      "pair_style gran/hooke 2000 NULL 50 NULL 0.5 0\npair_coeff * *\n"
                                      "fix 1 all nve/sphere\nfix 2 all gravity 1 vector " +
                                      vectors[direction] + "\n" + fix + "run 1\n");
      EXPECT_EQ(run.ok && run.output.find(" with 10 atoms") != std::string::npos, accepted)
          << fix << run.output.substr(run.output.size() > 1500 ? run.output.size() - 1500 : 0);
    }
  }
}

// LAMMPS fills the stated fraction of the region: a fraction that is no number stops it at the
// "vol" keyword, one below 0 on a failed allocation, a negative count pours nothing and the run
// ends as if it had. The check refuses these and passes what lmp pours as asked.
TEST_F(MdConditionTest, APouringsVolumeFractionAndCountAreOnesLammpsPoursBy) {
  const bool lammps = !QStandardPaths::findExecutable("lmp").isEmpty();  // else the check alone
  const auto [gravity, box, pour] = addPouring();
  const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
  struct Case {
    long particles;
    double fraction;
    bool accepted;
  };
  for (const Case& c : {Case{10, 0.1, true}, Case{10, 1.0, true}, Case{10, -0.1, false}, Case{10, nan, false},
                        Case{10, inf, false}, Case{10, -inf, false}, Case{-5, 0.1, false}}) {
    SCOPED_TRACE(std::to_string(c.particles) + " particles, fraction " + std::to_string(c.fraction));
    pour->NumberOfParticles.set_value(c.particles);
    pour->VolumeFraction.set_value(c.fraction);
    expectPouredAsChecked(*pour, *box, c.particles, c.accepted, lammps);
  }
}

// LAMMPS pours particles one length unit of the units style across and stops on a region that
// takes none of them per insertion, as an SI hopper smaller than a metre does. The check
// refuses what lmp refuses and passes what it runs.
TEST_F(MdConditionTest, APouringWhoseRegionTakesNoParticleIsRefusedAsLammpsDoes) {
  add<Md::MdDCGravity>("Md::MdDCGravity", "Gravity");
  auto* pour = add<Md::MdDCPourParticles>("Md::MdDCPourParticles", "Pour");
  pour->ScopingMethod.set_value(0L);  // "Geometry Selection"
  md->AtomStyle.set_value(14L);       // sphere
  Geom::ShapeBox* box = addBox("Hopper");
  auto* cylinder = dynamic_cast<Geom::ShapeCylinder*>(md->add_object("Geom::ShapeCylinder", "Silo"));
  ASSERT_NE(cylinder, nullptr);
  geometry->addObject(cylinder);
  cylinder->Normal.set_value(Viraz::Vector3<double>(0, 0, 1));
  const double model = kvUnit::UnitsHub::_pcSingleton->getScaleFactorToLengthM();
  struct Case {
    long units;  // of the project: 0 lj, 3 si
    bool round;  // a cylinder of radius a and height b, else a block a x b x c
    double a, b, c;  // in the length unit of the style
    double fraction;
    bool accepted;
  };
  for (const Case& c : {Case{3, false, 0.1, 0.1, 0.1, 0.1, false}, Case{3, false, 2, 2, 2, 0.1, true},
                        Case{3, false, 2, 0.5, 2, 0.15, true},  // LAMMPS takes the depth as 1
                        Case{3, false, 2, 0.5, 2, 0.1, false}, Case{0, false, 10, 10, 10, 0.1, true},
                        Case{0, false, 1, 1, 1, 0.1, false}, Case{3, true, 1, 1, 0, 0.1, false},
                        Case{3, true, 1, 1, 0, 0.2, true}}) {
    const std::string what = std::string(c.units == 3 ? "si " : "lj ") + (c.round ? "cylinder " : "block ") +
                             std::to_string(c.a) + " " + std::to_string(c.b) + " " + std::to_string(c.c) +
                             " fraction " + std::to_string(c.fraction);
    SCOPED_TRACE(what);
    md->Units.set_value(c.units);
    const double toModel = c.units == 3 ? 1.0 / model : 1.0;
    Obj::ProjectObject* part = box;
    if (c.round) {
      cylinder->Radius.set_value(c.a * toModel);
      cylinder->Height.set_value(c.b * toModel);
      part = cylinder;
    } else {
      box->Length.set_value(Viraz::Vector3<double>(c.a * toModel, c.b * toModel, c.c * toModel));
    }
    select(*pour, part, {"Body1"});
    pour->VolumeFraction.set_value(c.fraction);
    femtest::ConsoleCapture console;
    EXPECT_EQ(pour->check_input(), c.accepted ? 3 : 2);
    EXPECT_EQ(console.anyErrorContains("pours no particle"), !c.accepted);
    if (!c.accepted) {
      EXPECT_TRUE(console.anyErrorContains(c.units == 3 ? "particles 1 m across" : "particles 1 sigma across"));
    }

    kvCAE::CAEBodyC record(pour->getObjectId());
    ASSERT_TRUE(pour->getDCValues(&record));
    const std::string fix = written([&](std::ofstream& deck) { record.writeToLammps(deck, 1.0); });
    ASSERT_NE(fix.find(" all pour "), std::string::npos) << fix;
    const std::string region = "ID_" + std::to_string(part->getObjectId());
    const std::string shape = c.round ? " cylinder z 0 0 " + std::to_string(c.a) + " 0 " + std::to_string(c.b)
                                      : " block 0 " + std::to_string(c.a) + " 0 " + std::to_string(c.b) + " 0 " +
                                            std::to_string(c.c);
    const LammpsRun run = runLammps(std::string("units ") + (c.units == 3 ? "si" : "lj") +
                                    "\natom_style sphere\nboundary p p f\ncomm_modify vel yes\n"
                                    "region box block -20 20 -20 20 -20 20\ncreate_box 1 box\nregion " + region + shape +
                                    " units box\npair_style gran/hooke 2000 NULL 50 NULL 0.5 0\npair_coeff * *\n"
                                    "fix 1 all nve/sphere\nfix 2 all gravity 1 vector 0 0 -1\n" + fix + "run 1\n");
    EXPECT_EQ(run.ok, c.accepted) << run.output;
    if (!c.accepted) {
      EXPECT_NE(run.output.find("insertion count per timestep is 0"), std::string::npos) << run.output;
    }
  }
}

// --- ensemble --------------------------------------------------------------------------------------

TEST_F(MdConditionTest, EnsembleChecksAgreeWithLammps) {
  auto* e = add<Md::MdEnsemble>("Md::MdEnsemble", "Ensemble");
  // A new ensemble is NVT with its temperature: LAMMPS runs it.
  EXPECT_EQ(e->getEnsembleType(), 31);
  EXPECT_EQ(e->check_input(), 3);
  struct Case {
    long type;
    bool temperature;
    long pressure;
    bool accepted;
    const char* lammpsMessage;
  };
  for (const Case& c : {Case{0, true, 0, true, nullptr}, Case{0, false, 0, false, "Illegal fix nvt/npt/nph command"},
                        Case{0, true, 1, false, "Pressure control can not be used with fix nvt"},
                        Case{1, true, 1, true, nullptr}, Case{1, true, 3, true, nullptr},
                        Case{1, true, 0, false, "Pressure control must be used with fix npt"},
                        Case{1, false, 1, false, "Temperature control must be used with fix npt"},
                        Case{2, false, 2, true, nullptr},
                        Case{2, true, 1, false, "Temperature control can not be used with fix nph"},
                        Case{2, false, 0, false, "Illegal fix nvt/npt/nph command"}, Case{3, false, 0, true, nullptr}}) {
    e->EnsembleType.set_value(c.type);
    e->EnableTemperature.set_value(c.temperature);
    e->ExternalPressureType.set_value(c.pressure);
    femtest::ConsoleCapture console;
    EXPECT_EQ(e->check_input(), c.accepted ? 3 : 2) << c.type << c.temperature << c.pressure;
    kvCAE::CAEBodyC record(e->getObjectId());
    ASSERT_TRUE(e->getDCValues(&record));
    const std::string fix = written([&](std::ofstream& deck) { record.writeToLammps(deck, 1.0); });
    // NPT and NPH need a periodic box; the triclinic case makes the box one that may tilt.
    const LammpsRun r = runLammps(ljScript(fix));
    EXPECT_EQ(r.ok, c.accepted) << fix << r.output;
    if (c.lammpsMessage) {
      EXPECT_NE(r.output.find(c.lammpsMessage), std::string::npos) << r.output;
    }
  }
  // NVE integrators for point atoms: LAMMPS's nve/limit needs the largest step of an atom,
  // which the condition does not hold.
  struct Nve {
    long condition;
    bool accepted;
  };
  for (const Nve& c : {Nve{0, true}, Nve{8, true}, Nve{6, false}}) {
    e->EnsembleType.set_value(3L);
    e->NveCondition.set_value(c.condition);
    femtest::ConsoleCapture console;
    EXPECT_EQ(e->check_input(), c.accepted ? 3 : 2) << c.condition;
    kvCAE::CAEBodyC record(e->getObjectId());
    ASSERT_TRUE(e->getDCValues(&record));
    const std::string fix = written([&](std::ofstream& deck) { record.writeToLammps(deck, 1.0); });
    const LammpsRun r = runLammps(ljScript(fix));
    EXPECT_EQ(r.ok, c.accepted) << fix << r.output;
  }
  e->NveCondition.set_value(0L);
  // The record: set id 1, eight values in both rows, the integrator code.
  e->EnsembleType.set_value(0L);
  e->EnableTemperature.set_value(false);
  e->ExternalPressureType.set_value(3L);
  kvCAE::CAEBodyC record(e->getObjectId());
  ASSERT_TRUE(e->getDCValues(&record));
  EXPECT_EQ(record.comboValue, 1u);
  EXPECT_EQ(record.ensembleKind, 31u);
  for (unsigned step : {0u, 1u})
    EXPECT_EQ(record.getBCEntry(step)->values, (std::vector<double>{0.0, 1, 1, 1, 3.0, 1, 1, 1}));
  struct Code {
    long type, nve;
    int code;
  };
  for (const Code& c : {Code{3, 0, 14}, Code{3, 10, 28}, Code{3, 11, 29}, Code{2, 5, 1}, Code{1, 0, 7}, Code{3, 12, 0}}) {
    e->EnsembleType.set_value(c.type);
    e->NveCondition.set_value(c.nve);
    EXPECT_EQ(e->getEnsembleType(), c.code) << c.type << " " << c.nve;
  }
  // Visibility: NVE shows its integrator choice only.
  e->EnsembleType.set_value(3L);
  EXPECT_FALSE(e->NveCondition.testStatus(Obj::Property::Hidden));
  EXPECT_TRUE(e->EnableTemperature.testStatus(Obj::Property::Hidden));
  EXPECT_TRUE(e->StartPressure.testStatus(Obj::Property::Hidden));
  e->EnsembleType.set_value(1L);
  e->EnableTemperature.set_value(true);
  EXPECT_FALSE(e->StartTemperature.testStatus(Obj::Property::Hidden));
  EXPECT_FALSE(e->StartPressure.testStatus(Obj::Property::Hidden));
  // Every value reaches the script: a change makes a solved solution obsolete.
  markSolved();
  e->EndTemperature.set_value(2.0);
  EXPECT_EQ(solution->solvedState, 2);

  // Saved as NPT with its temperature, it reads back with the temperature rows shown; a deep
  // copy keeps an NVE integrator.
  const unsigned id = e->getObjectId();
  const std::string file = scratch("ensemble") + "/md.kvp";
  ASSERT_TRUE(saveAs(file));
  ASSERT_TRUE(reopen(file));
  auto* project = reopenedProject();
  auto* back = dynamic_cast<Md::MdEnsemble*>(project ? project->get_object(id) : nullptr);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->EnsembleType.get_value(), 1);
  EXPECT_TRUE(back->EnableTemperature.get_value());
  EXPECT_EQ(back->EndTemperature.get_value(), 2.0);
  EXPECT_FALSE(back->StartTemperature.testStatus(Obj::Property::Hidden));
  back->EnsembleType.set_value(3L);
  back->NveCondition.set_value(11L);
  auto* copy = dynamic_cast<Md::MdEnsemble*>(project->add_object("Md::MdEnsemble", "Copy"));
  copy->deepCopy(*back);
  EXPECT_EQ(copy->getEnsembleType(), 29);
  EXPECT_FALSE(copy->NveCondition.testStatus(Obj::Property::Hidden));
}

/// The fix the ensemble writes, once its check has accepted it or refused it naming `refusal`.
std::string checkedFix(Md::MdEnsemble& e, const char* refusal) {
  femtest::ConsoleCapture console;
  EXPECT_EQ(e.check_input(), refusal ? 2 : 3);
  if (refusal) { EXPECT_TRUE(console.anyErrorContains(refusal)) << console.transcript(); }
  kvCAE::CAEBodyC record(e.getObjectId());
  EXPECT_TRUE(e.getDCValues(&record));
  return written([&](std::ofstream& deck) { record.writeToLammps(deck, 1.0); });
}

// LAMMPS stops a thermostat aiming at 0 K or below and a damping time of 0 or less ("Target
// temperature for fix nvt/npt/nph cannot be 0.0", "Fix nvt/npt/nph damping parameters must be >
// 0.0"); the check refuses what LAMMPS refuses and lets a negative pressure through.
TEST_F(MdConditionTest, EnsembleTargetsAndDampingsAgreeWithLammps) {
  auto* e = add<Md::MdEnsemble>("Md::MdEnsemble", "Ensemble");
  struct Case {
    long type, pressure;
    double tStart, tEnd, tDamp, pStart, pEnd, pDamp;
    const char* refusal;  // the property the check names, none when accepted
  };
  for (const Case& c : {Case{0, 0, 1.0, 1.0, 0.5, 1, 1, 1, nullptr}, Case{0, 0, 0.0, 0.0, 0.5, 1, 1, 1, "Temperature"},
                        Case{0, 0, -1.0, -1.0, 0.5, 1, 1, 1, "Temperature"},
                        Case{0, 0, 1.0, 0.0, 0.5, 1, 1, 1, "Temperature"},
                        Case{0, 0, 1.0, 1.0, 0.0, 1, 1, 1, "\"Temperature Damping\""},
                        Case{1, 1, 1.0, 1.0, -0.5, 0, 0, 5, "\"Temperature Damping\""},
                        Case{1, 1, 1.0, 1.0, 0.5, 0, 0, 0.0, "\"Pressure Damping\""},
                        Case{1, 1, 1.0, 1.0, 0.5, -0.1, -0.1, 5, nullptr},
                        Case{2, 2, 0.0, 0.0, 0.0, 0, 0, -1.0, "\"Pressure Damping\""},
                        Case{2, 2, 0.0, 0.0, 0.0, 0, 0, 5, nullptr}}) {
    SCOPED_TRACE(std::to_string(c.type) + " T " + std::to_string(c.tStart) + " " + std::to_string(c.tEnd) + " " +
                 std::to_string(c.tDamp) + " P " + std::to_string(c.pStart) + " " + std::to_string(c.pDamp));
    e->EnsembleType.set_value(c.type);
    e->EnableTemperature.set_value(c.type != 2);
    e->ExternalPressureType.set_value(c.pressure);
    e->StartTemperature.set_value(c.tStart);
    e->EndTemperature.set_value(c.tEnd);
    e->TemperatureDamping.set_value(c.tDamp);
    e->StartPressure.set_value(c.pStart);
    e->EndPressure.set_value(c.pEnd);
    e->PressureDamping.set_value(c.pDamp);
    const std::string fix = checkedFix(*e, c.refusal);
    const LammpsRun r = runLammps(ljScript(fix));
    EXPECT_EQ(r.ok, !c.refusal) << fix << r.output;
  }
}

// Every ensemble integrates all atoms: LAMMPS moves the atoms of two of them twice per time step
// (it only warns), so the second ensemble of a study is refused by the check, naming it.
// A barostat changes the box: LAMMPS takes one on periodic boundaries of every axis it couples
// only, and so does the check (LAMMPS stopped the whole run: "Cannot use fix nvt/npt/nph on a
// non-periodic dimension"); a thermostat alone runs on any boundary.
TEST_F(MdConditionTest, PressureControlAgreesWithLammpsOnTheBoundaries) {
  auto* e = add<Md::MdEnsemble>("Md::MdEnsemble", "Ensemble");
  struct Case {
    bool planar;
    long x, y, z;      // "Periodic" 0, "Fixed" 1, "Shrink-wrapped" 2, with a minimum 3
    long type, pressure;
    const char* refusal;  // the axis the check names, none when accepted
  };
  const char* const words[] = {"p", "f", "s", "m"};
  for (const Case& c : {Case{false, 0, 0, 0, 1, 1, nullptr}, Case{false, 1, 0, 0, 1, 1, "the x boundary"},
                        Case{false, 0, 2, 0, 2, 2, "the y boundary"}, Case{false, 0, 0, 3, 1, 3, "the z boundary"},
                        Case{false, 2, 2, 2, 0, 0, nullptr}, Case{true, 0, 0, 0, 1, 3, nullptr},
                        Case{true, 0, 2, 0, 2, 1, "the y boundary"}}) {
    const std::string what = std::string(c.planar ? "2D " : "3D ") + words[c.x] + words[c.y] + words[c.z] + " " +
                             std::to_string(c.type) + "/" + std::to_string(c.pressure);
    SCOPED_TRACE(what);
    md->Dimension.set_value(c.planar ? 0L : 1L);
    setBoundaries(c.x, c.y, c.z);
    e->EnsembleType.set_value(c.type);
    e->EnableTemperature.set_value(c.type != 2);
    e->ExternalPressureType.set_value(c.pressure);
    const std::string fix = checkedFix(*e, c.refusal);
    const std::string boundary = std::string("boundary ") + words[c.x] + " " + words[c.y] + " " + words[c.z] + "\n";
    const std::string script =
        c.planar ? "dimension 2\nunits lj\natom_style atomic\n" + boundary +
                       "lattice hex 0.8\nregion box block 0 6 0 6 -0.5 0.5\ncreate_box 1 box\ncreate_atoms 1 box\n"
                       "mass 1 1.0\nvelocity all create 1.0 87287 loop geom\npair_style lj/cut 2.5\n"
                       "pair_coeff 1 1 1.0 1.0 2.5\n" + fix + "fix 2d all enforce2d\nrun 20\n"
                 : boundary + ljScript(fix);
    const LammpsRun r = runLammps(script);
    EXPECT_EQ(r.ok, !c.refusal) << script << r.output;
    if (c.refusal) { EXPECT_NE(r.output.find("Cannot use fix nvt/npt/nph on a non-periodic dimension"), std::string::npos); }
  }
}

TEST_F(MdConditionTest, ASecondEnsembleOfTheStudyIsRefused) {
  auto* first = add<Md::MdEnsemble>("Md::MdEnsemble", "NVE");
  auto* second = add<Md::MdEnsemble>("Md::MdEnsemble", "NVE again");
  for (Md::MdEnsemble* e : {first, second}) e->EnsembleType.set_value(3L);
  std::string fixes;
  for (Md::MdEnsemble* e : {first, second}) {
    kvCAE::CAEBodyC record(e->getObjectId());
    ASSERT_TRUE(e->getDCValues(&record));
    fixes += written([&](std::ofstream& deck) { record.writeToLammps(deck, 1.0); });
  }
  const LammpsRun r = runLammps(ljScript(fixes));
  EXPECT_NE(r.output.find("time integrated more than once"), std::string::npos) << fixes << r.output;

  femtest::ConsoleCapture console;
  EXPECT_EQ(first->check_input(), 3);
  EXPECT_TRUE(console.errors.empty());
  EXPECT_EQ(second->check_input(), 2);
  ASSERT_EQ(console.errors.size(), 1u);
  EXPECT_NE(console.errors.front().find("\"NVE again\""), std::string::npos) << console.errors.front();
  EXPECT_EQ(study->check_input(), 2);
  // A suppressed ensemble integrates nothing: the other one stands alone.
  first->suppress();
  EXPECT_EQ(second->check_input(), 3);
  EXPECT_EQ(study->check_input(), 3);
}

}  // namespace

// The time column of the gravity's and the body acceleration's step tables holds the study's end
// times, which LAMMPS takes in the time unit of the units style: the column carries that unit
// (none for the femtoseconds, picoseconds and reduced times that no unit type stands for), follows
// a change of the style, and no display unit system converts it. The column carried the display
// system's unit: an end time of 1 us of a micro run showed as 1 s, and under the "cgs, us" system
// as 1e6 us, while the study still gave LAMMPS 1.
TEST_F(MdConditionTest, TheStepTimesOfGravityAndAccelerationCarryTheTimeUnitOfTheLammpsStyle) {
  useTwoMicroSteps();
  auto* gravity = add<Md::MdDCGravity>("Md::MdDCGravity", "Gravity");
  auto* acceleration = add<Md::MdBodyAcceleration>("Md::MdBodyAcceleration", "Acceleration");
  const std::vector<double> gravityTimes{0.0, 1.0, 2.0};
  const std::vector<double> accelerationTimes{0.0, 1.0};
  auto expectColumns = [&](int unit, const std::string& when) {
    for (Fem::FemConditionBase* c : std::initializer_list<Fem::FemConditionBase*>{gravity, acceleration}) {
      SCOPED_TRACE(when + " " + c->Label.get_value());
      const kvGph::EditorCoreData* table = c->getCoreTableData();
      ASSERT_NE(table, nullptr);
      const int column = table->getXAxisColumn();
      EXPECT_EQ(int(table->getQuantityByColumn(column)), int(kvUnit::kvqTime));
      EXPECT_EQ(int(table->getUnitByColumn(column)), unit);
      EXPECT_EQ(table->getValuesByColumn(column), c == gravity ? gravityTimes : accelerationTimes);
    }
  };
  expectColumns(250, "new");
  for (int system : {16, 17, 1, 2}) {
    kvUnit::UnitSystemsDS systems;
    systems.system = static_cast<kvUnit::UnitSystemType>(system);
    md->onUnitsChanged(systems);
    expectColumns(250, "system " + std::to_string(system));
  }
  struct Case {
    long index;  // of the project's "Units"
    const char* style;
    int unit;  // 1 none, 241 s, 250 us, 251 ns
  };
  for (const Case& c : {Case{7, "nano", 251}, Case{1, "real", 1}, Case{2, "metal", 1}, Case{0, "lj", 1},
                        Case{3, "si", 241}, Case{4, "cgs", 241}}) {
    md->Units.set_value(c.index);
    expectColumns(c.unit, c.style);
    kvUnit::UnitSystemsDS systems;
    systems.system = kvUnit::UnitSystemType(16);
    md->onUnitsChanged(systems);
    expectColumns(c.unit, std::string(c.style) + " under cgs, us");
  }
  // A reopened project shows them so again.
  md->Units.set_value(7L);
  const unsigned ids[] = {gravity->getObjectId(), acceleration->getObjectId()};
  const std::string file = scratch("time unit") + "/md.kvp";
  ASSERT_TRUE(saveAs(file));
  ASSERT_TRUE(reopen(file));
  Md::ProjectMd* project = reopenedProject();
  ASSERT_NE(project, nullptr);
  for (unsigned id : ids) {
    auto* condition = dynamic_cast<Fem::FemConditionBase*>(project->get_object(id));
    ASSERT_NE(condition, nullptr);
    const kvGph::EditorCoreData* table = condition->getCoreTableData();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(int(table->getUnitByColumn(table->getXAxisColumn())), 251) << condition->Label.get_value();
  }
}

// The numbers the LAMMPS input takes of the study settings, ensembles and conditions: one stored
// as NaN or an infinity (a damaged or hand-edited file) is passed over with a warning naming the
// object and the attribute, and the object keeps its own value, where it was taken as it was and
// went into the input as "nan" or "inf".
TEST_F(MdConditionTest, NonFiniteStoredNumbersAreSkippedWithAWarning) {
  auto* ensemble = add<Md::MdEnsemble>("Md::MdEnsemble", "Bath");
  auto* force = add<Md::MdBCForce>("Md::MdBCForce", "Push");
  auto* shift = add<Md::MdInitialDisplacement>("Md::MdInitialDisplacement", "Shift");
  ASSERT_TRUE(ensemble && force && shift);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  struct Damage {
    unsigned int id;
    std::string label;
    const char* name;
    double value;
  };
  auto of = [](const Obj::ProjectObject* object, const char* name, double value) {
    return Damage{object->getObjectId(), object->Label.get_value(), name, value};
  };
  const std::vector<Damage> damages = {
      of(settings, "PotentialDepth", nan), of(settings, "CutOff", inf),      of(settings, "MinimumTimeStep", nan),
      of(settings, "NeighborSkinDistance", -inf), of(ensemble, "Tstart", nan), of(ensemble, "Pdamp", inf),
      of(force, "ForceDensity", nan),     of(force, "VelY", nan),            of(shift, "UpperBound", inf),
      of(shift, "DisplacementX", nan),
  };
  const std::string file = scratch("non-finite") + "/md.kvdb";
  ASSERT_TRUE(saveAs(file));
  {
    const hid_t h5 = H5Fopen(file.c_str(), H5F_ACC_RDWR, H5P_DEFAULT);
    // The special-bond weights of the project.
    const std::string projectGroup = "/Tree/Proj" + std::to_string(md->getProjectId());
    const hid_t p = H5Gopen2(h5, projectGroup.c_str(), H5P_DEFAULT);
    ASSERT_GE(p, 0);
    ASSERT_GT(H5Aexists(p, "LjBondWeights"), 0);
    H5Adelete(p, "LjBondWeights");
    EXPECT_TRUE(HdfUtilities::writeAttribute(p, std::string("LjBondWeights"), std::vector<double>{0.0, nan, 0.5}));
    H5Gclose(p);
    for (const Damage& d : damages) {
      const hid_t g = H5Gopen2(h5, femstand::storedGroupOf(file, d.id).c_str(), H5P_DEFAULT);
      ASSERT_GE(g, 0) << d.name;
      if (H5Aexists(g, d.name) > 0) H5Adelete(g, d.name);
      EXPECT_TRUE(HdfUtilities::writeAttribute(g, std::string(d.name), d.value)) << d.name;
      H5Gclose(g);
    }
    H5Fclose(h5);
  }
  femtest::ConsoleCapture console;
  ASSERT_TRUE(reopen(file));
  Md::ProjectMd* project = reopenedProject();
  ASSERT_NE(project, nullptr);
  for (const Damage& d : damages) {
    bool warned = false;
    for (const std::string& w : console.warnings)
      warned = warned || (w.find("'" + d.label + "' stores ") != std::string::npos &&
                          w.find(std::string("as \"") + d.name + "\", which is no usable number") != std::string::npos);
    EXPECT_TRUE(warned) << d.label << " " << d.name << console.transcript();
  }
  EXPECT_TRUE(std::any_of(console.warnings.begin(), console.warnings.end(), [](const std::string& w) {
    return w.find("as \"LjBondWeights\", which is no usable number") != std::string::npos;
  }));
  EXPECT_TRUE(std::isfinite(project->LJWeights.get_value().y));
  auto* bath = dynamic_cast<Md::MdEnsemble*>(project->get_object(damages[4].id));
  ASSERT_NE(bath, nullptr);
  EXPECT_TRUE(std::isfinite(bath->StartTemperature.get_value()));
  EXPECT_TRUE(std::isfinite(bath->PressureDamping.get_value()));
}

// A stored choice outside its list (a damaged or newer file): the condition's accessor read it as
// no choice at all, so that the ensemble, the displacement, the gravity, the velocity ramp, the
// neighbour keyword or the part's lattice went into no command and left the input without a
// word. Such an index is passed over with a warning naming the object and the attribute, and the
// object keeps its own choice; one inside the list comes back as stored.
TEST_F(MdConditionTest, StoredChoicesOutsideTheirListsKeepTheObjectsOwn) {
  auto* ensemble = add<Md::MdEnsemble>("Md::MdEnsemble", "Bath");
  auto* shift = add<Md::MdInitialDisplacement>("Md::MdInitialDisplacement", "Shift");
  auto* gravity = add<Md::MdDCGravity>("Md::MdDCGravity", "Gravity");
  auto* velocity = add<Md::MdBodyVelocity>("Md::MdBodyVelocity", "Velocity");
  auto* neighbour = add<Md::MdNeighborCondition>("Md::MdNeighborCondition", "Neighbour");
  Geom::ShapeBox* box = addBox("Box");
  ASSERT_TRUE(ensemble && shift && gravity && velocity && neighbour && box);
  ensemble->ExternalPressureType.set_value(2L);  // inside its list: comes back as stored
  struct Damage {
    Obj::ProjectObject* object;
    const char* name;
    long index;
    Obj::PropertyEnumType* choice;
  };
  const std::vector<Damage> damages = {
      {ensemble, "EnsembleType", 7, &ensemble->EnsembleType},
      {ensemble, "NveCondition", -1, &ensemble->NveCondition},
      {shift, "Style", 9, &shift->Style},
      {shift, "DisplacementDirection", 3, &shift->DisplacementDirection},
      {shift, "BoundDirection", 1L << 40, &shift->BoundDirection},
      {gravity, "Direction", 6, &gravity->Direction},
      {velocity, "RampAxis", 5, &velocity->RampAxis},
      {neighbour, "Keyword", 40, &neighbour->Keyword},
      {box, "LatticeStyle", 4, &box->LatticeStyle},
  };
  struct Expected {
    unsigned int id;
    std::string label;
    const char* name;
    long held;
  };
  std::vector<Expected> expected;
  for (const Damage& d : damages)
    expected.push_back({d.object->getObjectId(), d.object->Label.get_value(), d.name, d.choice->get_value()});
  const unsigned int ensembleId = ensemble->getObjectId();
  const std::string file = scratch("choices") + "/md.kvdb";
  ASSERT_TRUE(saveAs(file));
  {
    const hid_t h5 = H5Fopen(file.c_str(), H5F_ACC_RDWR, H5P_DEFAULT);
    for (const Damage& d : damages) {
      const hid_t g = H5Gopen2(h5, femstand::storedGroupOf(file, d.object->getObjectId()).c_str(), H5P_DEFAULT);
      ASSERT_GE(g, 0) << d.name;
      ASSERT_GT(H5Aexists(g, d.name), 0) << d.name;
      H5Adelete(g, d.name);
      EXPECT_TRUE(HdfUtilities::writeAttribute(g, std::string(d.name), d.index)) << d.name;
      H5Gclose(g);
    }
    H5Fclose(h5);
  }
  femtest::ConsoleCapture console;
  ASSERT_TRUE(reopen(file));
  Md::ProjectMd* project = reopenedProject();
  ASSERT_NE(project, nullptr);
  for (const Expected& e : expected) {
    SCOPED_TRACE(e.label + " " + e.name);
    bool warned = false;
    for (const std::string& w : console.warnings)
      warned = warned || (w.find("'" + e.label + "' stores ") != std::string::npos &&
                          w.find(std::string("as \"") + e.name + "\", which is none of its choices") != std::string::npos);
    EXPECT_TRUE(warned) << console.transcript();
  }
  auto* bath = dynamic_cast<Md::MdEnsemble*>(project->get_object(ensembleId));
  ASSERT_NE(bath, nullptr);
  EXPECT_EQ(bath->EnsembleType.get_value(), expected[0].held);
  EXPECT_EQ(bath->NveCondition.get_value(), expected[1].held);
  EXPECT_EQ(bath->ExternalPressureType.get_value(), 2L);
  EXPECT_NE(bath->getEnsembleType(), 0);
  auto* moved = dynamic_cast<Md::MdInitialDisplacement*>(project->get_object(expected[2].id));
  auto* pulled = dynamic_cast<Md::MdDCGravity*>(project->get_object(expected[5].id));
  auto* ramped = dynamic_cast<Md::MdBodyVelocity*>(project->get_object(expected[6].id));
  auto* kept = dynamic_cast<Md::MdNeighborCondition*>(project->get_object(expected[7].id));
  auto* part = dynamic_cast<Geom::ShapeBox*>(project->get_object(expected[8].id));
  ASSERT_TRUE(moved && pulled && ramped && kept && part);
  EXPECT_EQ(moved->Style.get_value(), expected[2].held);
  EXPECT_EQ(moved->DisplacementDirection.get_value(), expected[3].held);
  EXPECT_EQ(moved->BoundDirection.get_value(), expected[4].held);
  EXPECT_EQ(pulled->Direction.get_value(), expected[5].held);
  // The gravity's components follow the direction it keeps: standard gravity along it.
  EXPECT_NE(std::abs(pulled->ComponentX.get_value()) + std::abs(pulled->ComponentY.get_value()) +
                std::abs(pulled->ComponentZ.get_value()),
            0.0);
  EXPECT_EQ(ramped->RampAxis.get_value(), expected[6].held);
  EXPECT_EQ(kept->Keyword.get_value(), expected[7].held);
  EXPECT_EQ(part->LatticeStyle.get_value(), expected[8].held);
}

// A step table saved while its time column took the display system's time unit holds the study's
// end times converted: 1 us and 2 us of a micro run were stored as 1e6 and 2e6 under the "cgs, us"
// system. Reopened, the column carries the units style's time unit, in which the study gives
// LAMMPS its times: its rows take the study's end times again (0, 1 and 2 us), the values of
// each step stay, and the file saved after holds them so. A table as it was saved comes back as
// it is.
TEST_F(MdConditionTest, AReopenedStepTableTakesTheStudysEndTimesInTheTimeUnitOfTheLammpsStyle) {
  useTwoMicroSteps();
  auto* gravity = add<Md::MdDCGravity>("Md::MdDCGravity", "Gravity");
  ASSERT_NE(gravity, nullptr);
  const unsigned id = gravity->getObjectId();
  const std::vector<double> zColumn = gravity->getCoreTableData()->getValuesByColumn(3);
  const std::string group = "/Tree/Proj" + std::to_string(md->getProjectId()) + "/Obj" +
                            std::to_string(study->getObjectId()) + "/Obj" + std::to_string(id);
  const std::string file = scratch("old times") + "/md, old.kvdb";
  ASSERT_TRUE(saveAs(file));
  const std::string bytes = femtest::fileText(file);
  for (const std::vector<double>& stored : {std::vector<double>{0.0, 1.0, 2.0}, std::vector<double>{0.0, 1e6, 2e6}}) {
    SCOPED_TRACE(stored.back());
    femtest::writeText(file, bytes);
    {
      const hid_t h5 = H5Fopen(file.c_str(), H5F_ACC_RDWR, H5P_DEFAULT);
      const hid_t g = H5Gopen2(h5, group.c_str(), H5P_DEFAULT);
      ASSERT_GE(g, 0);
      H5Adelete(g, "tableTimes");
      HdfUtilities::writeAttribute(g, std::string("tableTimes"), stored);
      H5Gclose(g);
      H5Fclose(h5);
    }
    femtest::ConsoleCapture console;
    ASSERT_TRUE(reopen(file));
    Md::ProjectMd* project = reopenedProject();
    ASSERT_NE(project, nullptr);
    auto* back = dynamic_cast<Fem::FemConditionBase*>(project->get_object(id));
    ASSERT_NE(back, nullptr);
    const kvGph::EditorCoreData* table = back->getCoreTableData();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->getValuesByColumn(table->getXAxisColumn()), (std::vector<double>{0.0, 1.0, 2.0}));
    EXPECT_EQ(int(table->getUnitByColumn(table->getXAxisColumn())), 250);
    EXPECT_EQ(table->getValuesByColumn(3), zColumn);
    EXPECT_TRUE(console.warnings.empty()) << console.warnings.front();
    EXPECT_FALSE(project->getDirty());
    const std::string again = scratch("old times again") + "/md.kvdb";
    ASSERT_TRUE(saveAs(again));
    const std::string dump = femstand::h5dump({"-a", QString::fromStdString(group + "/tableTimes"), QString::fromStdString(again)});
    EXPECT_NE(dump.find("(0): 0, 1, 2\n"), std::string::npos) << dump;
  }
}
