// The Palace configuration written from the electromagnetic leaves' own case rows and read back
// by Debian's python3: every terminal, source and port keeps an index of its own, a current's
// value is no direction, a surface current flows the way its sign says, and kinds that have no
// member in the configuration leave it readable.

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "CAEBC.h"
#include "CAERep.h"
#include "CAESet.h"
#include "CcxFixture.h"
#include "EditorCoreData.h"
#include "Fem/FemBCElectromagnetic.h"
#include "Fem/FemBCEmFields.h"
#include "Fem/FemBCPorts.h"
#include "Fem/FemStudySettings.h"
#include "FemProjectSupport.h"
#include "FemTestSupport.h"
#include "PalaceControl.h"
#include "UnitsHub.h"

namespace {

using femstand::FemTest;

constexpr long Electromagnetics = 2;  // "Physics Type" index
constexpr long Driven = 3;            // "Analysis Type" index of the electromagnetics physics

template <class T>
T& as(Obj::ProjectObject* object) {
  auto* typed = dynamic_cast<T*>(object);
  if (!typed) throw std::string("wrong class");
  return *typed;
}

class PalaceRowsTest : public FemTest {
 protected:
  void SetUp() override {
    FemTest::SetUp();
    savedUnits = kvUnit::UnitsHub::_pcSingleton->systems;
    kvUnit::UnitsHub::_pcSingleton->systems.system = static_cast<kvUnit::UnitSystemType>(1);
    fem->onUnitsChanged(kvUnit::UnitsHub::_pcSingleton->systems);
    box = addBox(fem, 1, 2, 3, "Box");
    fem->PhysicsType.set_value(Electromagnetics);
    fem->AnalysisType.set_value(Driven);
    study->getSettings()->NumberOfSteps.set_value(1L);
  }
  void TearDown() override {
    kvUnit::UnitsHub::_pcSingleton->systems = savedUnits;
    FemTest::TearDown();
  }

  template <class T>
  T& add(const char* cls, const char* label) {
    auto* object = dynamic_cast<Fem::FemBoundaryCondition*>(fem->add_object(cls, label));
    if (!object) throw std::string("cannot make ") + cls;
    object->setParent(study);
    study->Member.add_value(object);
    object->Geometry.set_values_no_event(std::vector<Obj::ProjectObject*>{box}, {"Face1"});
    leaves.push_back(object);
    return as<T>(object);
  }

  /// The "Boundaries" of the configuration written from the leaves' rows, as python3's json
  /// reads it: strictly (no NaN or Infinity, no member named twice in one object).
  /// Whether `deck` writes the configuration of the rows of `of` into the fresh folder `folder`.
  static bool writes(const std::vector<Fem::FemBoundaryCondition*>& of, const std::string& folder,
                     kvCAE::PalaceControl& deck) {
    ccxTest::DeckMaterial material(7, 1.0, 0.0, 1.0, 1.0, 1.0, 0.0);
    kvCAE::CAERep repository;
    kvCAE::CAESet* set =
        ccxTest::barCase(1, kvCAE::PHYSICS_ELECTROMAGNETICS, kvCAE::ANALYSIS_EM_DRIVEN, {0}, &material);
    repository.add(1, set);
    repository.setActiveDocument(1, "Bar", "Palace");
    for (Fem::FemBoundaryCondition* leaf : of) {
      auto* record = new kvCAE::CAEBC(leaf->getObjectId());
      EXPECT_TRUE(leaf->getBCValues(record)) << leaf->Label.get_value();
      set->bcSet->addBC(record);
    }
    return deck.writeScripts(folder, &repository);
  }

  QJsonObject writeAndRead(const std::string& name) {
    const std::string folder = femtest::freshFolder(name);
    kvCAE::PalaceControl deck;
    EXPECT_TRUE(writes(leaves, folder, deck)) << deck.error();
    const char* script =
        "import json, sys\n"
        "def refuse(word): raise ValueError(word)\n"
        "def once(pairs):\n"
        "    keys = [k for k, _ in pairs]\n"
        "    if len(keys) != len(set(keys)): raise ValueError('a member named twice')\n"
        "    return dict(pairs)\n"
        "with open(sys.argv[1], encoding='utf-8') as f:\n"
        "    d = json.load(f, parse_constant=refuse, object_pairs_hook=once)\n"
        "print(json.dumps(d['Boundaries']))\n";
    const femtest::ToolResult run = femtest::runTool(
        "/usr/bin/python3", {"-c", script, QString::fromStdString(folder + "/palace_korvan.json")});
    EXPECT_TRUE(run.finished && run.exitCode == 0) << run.err;
    return QJsonDocument::fromJson(QByteArray::fromStdString(run.out)).object();
  }

  /// The entries of one array of the boundaries by the condition their attributes name.
  static std::map<unsigned, QJsonObject> byCondition(const QJsonObject& boundaries, const char* key) {
    std::map<unsigned, QJsonObject> entries;
    for (const QJsonValue& v : boundaries[key].toArray()) {
      const QJsonArray attributes = v.toObject()["Attributes"].toArray();
      EXPECT_EQ(attributes.size(), 1) << key;
      if (!attributes.isEmpty()) entries[unsigned(attributes[0].toInt())] = v.toObject();
    }
    return entries;
  }

  std::vector<Fem::FemBoundaryCondition*> leaves;
  Fem::FemPart* box = nullptr;
  kvUnit::UnitSystemsDS savedUnits{};
};

TEST_F(PalaceRowsTest, TerminalsSourcesAndPortsEachKeepAnIndexOfTheirOwn) {
  auto& v1 = add<Fem::FemBCVoltage>("Fem::FemBCVoltage", "V1");
  v1.Voltage.set_value(5.0);
  auto& v2 = add<Fem::FemBCVoltage>("Fem::FemBCVoltage", "V2");
  v2.Voltage.set_value(-2.0);
  auto& p1 = add<Fem::FemBCLumpedPort>("Fem::FemBCLumpedPort", "P1");
  p1.Resistance.set_value(50.0);
  p1.Excitation.set_value(true);
  auto& p2 = add<Fem::FemBCLumpedPort>("Fem::FemBCLumpedPort", "P2");
  p2.Resistance.set_value(75.0);
  auto& w1 = add<Fem::FemBCWavePort>("Fem::FemBCWavePort", "W1");
  auto& w2 = add<Fem::FemBCWavePort>("Fem::FemBCWavePort", "W2");
  w2.Mode.set_value(2L);
  auto& s1 = add<Fem::FemBCSurfaceCurrent>("Fem::FemBCSurfaceCurrent", "K1");
  s1.Current.set_value(1.0);
  auto& s2 = add<Fem::FemBCSurfaceCurrent>("Fem::FemBCSurfaceCurrent", "K2");
  s2.Current.set_value(3.0);
  // Kinds the configuration has no member for: written nowhere, the file still whole.
  add<Fem::FemBCEmFloating>("Fem::FemBCEmFloating", "Floating").Potential.set_value(2.5);
  add<Fem::FemBCEmRadiation>("Fem::FemBCEmRadiation", "Radiation").Radiation.set_value(1.0);
  add<Fem::FemBCEmSink>("Fem::FemBCEmSink", "Sink").Voltage.set_value(-4.0);
  add<Fem::FemBCEmTangentialH>("Fem::FemBCEmTangentialH", "H").MagneticField.set_value(3.0);
  add<Fem::FemBCEmVoltageDrop>("Fem::FemBCEmVoltageDrop", "Drop").VoltageDrop.set_value(0.5);
  const unsigned pec = add<Fem::FemBCEmPEC>("Fem::FemBCEmPEC", "Pec").getObjectId();

  const QJsonObject b = writeAndRead("palace-rows-indices");
  struct Group {
    const char* key;
    std::vector<unsigned> ids;
  };
  const std::vector<Group> groups = {
      {"Terminal", {v1.getObjectId(), v2.getObjectId()}},
      {"LumpedPort", {p1.getObjectId(), p2.getObjectId()}},
      {"WavePort", {w1.getObjectId(), w2.getObjectId()}},
      {"SurfaceCurrent", {s1.getObjectId(), s2.getObjectId()}}};
  std::set<unsigned> named;  // every condition any member of the boundaries names
  for (const Group& g : groups) {
    const std::map<unsigned, QJsonObject> entries = byCondition(b, g.key);
    std::set<unsigned> expected(g.ids.begin(), g.ids.end()), found, indices;
    for (const auto& [id, entry] : entries) {
      found.insert(id);
      named.insert(id);
      ASSERT_TRUE(entry["Index"].isDouble()) << g.key << " " << id;
      EXPECT_EQ(entry["Index"].toInt(), int(id)) << g.key;
      EXPECT_TRUE(indices.insert(unsigned(entry["Index"].toInt())).second) << g.key << ": index used twice";
    }
    EXPECT_EQ(found, expected) << g.key;
    EXPECT_EQ(b[g.key].toArray().size(), int(g.ids.size())) << g.key;
  }
  // The values beside the indices are still each condition's own.
  // Palace holds each terminal at 1 V in turn: a terminal names its boundaries alone.
  for (unsigned v : {v1.getObjectId(), v2.getObjectId()})
    EXPECT_EQ(byCondition(b, "Terminal")[v].keys(), QStringList({"Attributes", "Index"}));
  EXPECT_EQ(byCondition(b, "LumpedPort")[p1.getObjectId()]["R"].toDouble(), 50.0);
  EXPECT_TRUE(byCondition(b, "LumpedPort")[p1.getObjectId()]["Excitation"].toBool());
  EXPECT_EQ(byCondition(b, "LumpedPort")[p2.getObjectId()]["R"].toDouble(), 75.0);
  EXPECT_FALSE(byCondition(b, "LumpedPort")[p2.getObjectId()]["Excitation"].toBool());
  EXPECT_EQ(byCondition(b, "WavePort")[w2.getObjectId()]["Mode"].toInt(), 2);

  for (const QString& key : b.keys()) {
    const QJsonValue member = b[key];
    if (member.isObject())
      for (const QJsonValue& id : member.toObject()["Attributes"].toArray()) named.insert(unsigned(id.toInt()));
  }
  EXPECT_TRUE(named.count(pec));
  for (Fem::FemBoundaryCondition* leaf : leaves) {
    const int type = leaf->getConditionType();
    if (type >= 92 && type <= 98 && type != 94 && type != 96) {
      EXPECT_FALSE(named.count(leaf->getObjectId())) << leaf->Label.get_value();
    }
  }
}

// A voltage left free, after a value was typed or not, imposes nothing: no terminal at 0 V.
TEST_F(PalaceRowsTest, AFreeVoltageIsNoTerminal) {
  auto& held = add<Fem::FemBCVoltage>("Fem::FemBCVoltage", "Held");
  held.Voltage.set_value(5.0);
  auto& typed = add<Fem::FemBCVoltage>("Fem::FemBCVoltage", "Typed");
  typed.Voltage.set_value(3.0);
  typed.Voltage.setLoadValueType(kvGph::Free);
  auto& free = add<Fem::FemBCVoltage>("Fem::FemBCVoltage", "Free");
  free.Voltage.setLoadValueType(kvGph::Free);
  // A voltage typed into the step table is imposed as a constant one is.
  auto& tabular = add<Fem::FemBCVoltage>("Fem::FemBCVoltage", "Tabular");
  tabular.Voltage.setLoadValueType(kvGph::Tabular);
  kvGph::EditorCoreData* table = tabular.getCoreTableData();
  table->setDataByRowColumn(1, table->getYAxisColumn(0), 7.0);
  const std::map<unsigned, QJsonObject> terminals = byCondition(writeAndRead("palace-rows-free"), "Terminal");
  ASSERT_EQ(terminals.size(), 2u);
  ASSERT_TRUE(terminals.count(held.getObjectId()));
  ASSERT_TRUE(terminals.count(tabular.getObjectId()));
}

// A conductivity left free imposes nothing either: no boundary of a conductivity nobody gave.
TEST_F(PalaceRowsTest, AFreeConductivityIsNoEntry) {
  auto& held = add<Fem::FemBCEmConductivity>("Fem::FemBCEmConductivity", "Held");
  held.Conductivity.set_value(5.8e7);
  auto& typed = add<Fem::FemBCEmConductivity>("Fem::FemBCEmConductivity", "Typed");
  typed.Conductivity.set_value(3.0);
  typed.Conductivity.setLoadValueType(kvGph::Free);
  auto& free = add<Fem::FemBCEmConductivity>("Fem::FemBCEmConductivity", "Free");
  free.Conductivity.setLoadValueType(kvGph::Free);
  const std::map<unsigned, QJsonObject> entries = byCondition(writeAndRead("palace-rows-free-sigma"), "Conductivity");
  ASSERT_EQ(entries.size(), 1u);
  ASSERT_TRUE(entries.count(held.getObjectId()));
  EXPECT_EQ(entries.at(held.getObjectId())["Conductivity"].toDouble(), 5.8e7);
  EXPECT_EQ(entries.at(held.getObjectId())["Permeability"].toDouble(), 1.0);
}

TEST_F(PalaceRowsTest, ACurrentsValueNamesNoDirection) {
  // Each of these currents, read as a direction code, would point a way of its own or nowhere.
  // A current holds no direction, which Palace requires of a surface current: the configuration
  // is refused, naming the condition, whatever the value.
  for (double current : {0.5, 2.5, 4.0, 5.9, 10.0, -1.0}) {
    auto& c = add<Fem::FemBCCurrent>("Fem::FemBCCurrent", "Coil");
    c.Current.set_value(current);
    const std::string folder = femtest::freshFolder("palace-rows-current");
    kvCAE::PalaceControl deck;
    EXPECT_FALSE(writes({&c}, folder, deck)) << current;
    EXPECT_NE(deck.error().find("the current \"" + std::string(c.Label.get_value()) + "\" gives no direction"),
              std::string::npos)
        << current << ": " << deck.error();
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(folder + "/palace_korvan.json"))) << current;
  }
}

TEST_F(PalaceRowsTest, ASurfaceCurrentFlowsTheWayItsSignSays) {
  struct Case {
    double current, x, y, z;
    std::vector<double> direction;
  };
  const std::vector<Case> cases = {
      {2.0, 0.6, 0.0, 0.8, {0.6, 0.0, 0.8}},
      {-2.0, 0.6, 0.0, 0.8, {-0.6, 0.0, -0.8}},
      {-1e-3, 0.0, 1.0, 0.0, {0.0, -1.0, 0.0}},
      {1e6, 0.0, 0.0, -1.0, {0.0, 0.0, -1.0}},
  };
  std::vector<unsigned> ids;
  for (const Case& c : cases) {
    auto& s = add<Fem::FemBCSurfaceCurrent>("Fem::FemBCSurfaceCurrent", "K");
    s.Current.set_value(c.current);
    s.ComponentX.set_value(c.x);
    s.ComponentY.set_value(c.y);
    s.ComponentZ.set_value(c.z);
    ids.push_back(s.getObjectId());
  }
  const std::map<unsigned, QJsonObject> entries = byCondition(writeAndRead("palace-rows-surface"), "SurfaceCurrent");
  for (std::size_t i = 0; i < cases.size(); ++i) {
    ASSERT_TRUE(entries.count(ids[i])) << cases[i].current;
    const QJsonArray direction = entries.at(ids[i])["Direction"].toArray();
    ASSERT_EQ(direction.size(), 3) << cases[i].current;
    for (int k = 0; k < 3; ++k) {
      EXPECT_EQ(direction[k].toDouble(), cases[i].direction[k]) << cases[i].current << " component " << k;
      // A component that is zero stays a plain zero, not a negative one.
      if (cases[i].direction[k] == 0.0) {
        EXPECT_FALSE(std::signbit(direction[k].toDouble())) << cases[i].current;
      }
    }
  }
}

}  // namespace
