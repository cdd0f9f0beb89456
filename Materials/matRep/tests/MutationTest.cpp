// Damaged copies of a small material database, each read in a child process: read or refused,
// never a crash, hang, exit or escaping exception; a refused file leaves the caller's list as it
// was.
#include "MutationSupport.h"

#include <cmath>
#include <fstream>

#include "MatPropConductivity.h"
#include "MatPropIsotropicElasticity.h"
#include "MatPropOrthotropicElasticity.h"
#include "MatTestSupport.h"
#include "MatXmlManager.h"
#include "MaterialFactory.h"
#include "MaterialPropertyFactory.h"

using namespace kvMat;
using kvMatTest::HubTest;

namespace {

std::vector<MyMaterial*> someMaterials() {
  MyMaterial* a = kvMatTest::steel(7, "Steel");
  auto* norton = new Norton;
  norton->set(0, 1.0 / 3.0);
  norton->set(1, 5.0);
  a->addMatProperty(MatPropertyType::Norton, norton);
  a->addMatProperty(MatPropertyType::IsotropicThermalConductivity, new IsotropicThermalConductivity);
  auto* b = new MyMaterial(12, "Rubber");
  auto* neo = new NeoHookean;
  neo->set(0, 4.1e5);
  neo->set(1, 1e-9);
  b->addMatProperty(MatPropertyType::NeoHookean, neo);
  auto* prony = new PronyShearRelaxation;
  prony->setRows({{0.3, 0.1}, {0.2, 1e10 / 3}});
  b->addMatProperty(MatPropertyType::PronyShearRelaxation, prony);
  b->addMatProperty(MatPropertyType::OrthotropicElasticity, new OrthotropicElasticity);
  b->addMatProperty(MatPropertyType::OrthotropicThermalConductivity, new OrthotropicThermalConductivity);
  // Elasticity over temperature, in a record of its own.
  auto* c = new MyMaterial(13, "Hot steel");
  auto* e = new IsotropicElasticity(210, kvUnit::UnitType(65), 0.3);
  e->setTable({20, 400}, kvUnit::UnitType(32), {200, 150}, {0.3, 0.32});
  c->addMatProperty(MatPropertyType::IsotropicElasticity, e);
  return {a, b, c};
}

void release(std::vector<MyMaterial*>& list) {
  for (MyMaterial* m : list) delete m;
  list.clear();
}

std::string readDatabase(const std::string& path) {
  std::vector<MyMaterial*> list{kvMatTest::steel(99, "Mine")};
  MatXmlManager manager("Korvan");
  kvUnit::UnitSystemsDS units;
  const bool ok = manager.readXml(QString::fromStdString(path), list, units);
  std::string outcome = ok ? "read" : "refused";
  if (!ok && (list.size() != 1 || list[0]->getId() != 99u)) outcome = "the caller's list changed";
  // What was read must be usable: every material checks its inputs.
  for (MyMaterial* m : list) m->checkInputs();
  release(list);
  return outcome;
}

}  // namespace

TEST_F(HubTest, DamagedDatabaseFilesAreReadOrRefused) {
  std::vector<MyMaterial*> materials = someMaterials();
  const std::string valid = kvMatTest::scratch("mutant-base.kvmat");
  MatXmlManager manager("Korvan");
  ASSERT_TRUE(manager.writeXml(QString::fromStdString(valid), materials));
  release(materials);
  ASSERT_EQ(readDatabase(valid), "read");
  // The same library a second time in the file: each library's values look up the units of
  // their own metadata, whose ids both number from the start.
  const std::string one = kvMatTest::readFile(valid);
  const std::size_t from = one.find("<MatML_Doc>"), to = one.find("</MatML_Doc>");
  ASSERT_NE(from, std::string::npos);
  ASSERT_NE(to, std::string::npos);
  std::string two = one;
  two.insert(one.find("</Materials>"), one.substr(from, to + std::string("</MatML_Doc>").size() - from) + "\n");
  for (const auto& [name, seed] : {std::pair<const char*, std::string>{"one library", one},
                                   std::pair<const char*, std::string>{"two libraries", two}}) {
    SCOPED_TRACE(name);
    const std::string path = kvMatTest::scratch("mutant-seed.kvmat");
    std::ofstream(path, std::ios::binary) << seed;
    ASSERT_EQ(readDatabase(path), "read");
    const MutationTest::Summary s =
        MutationTest::runMutants(seed, kvMatTest::scratch("mutant.kvmat"), 29000, 300, readDatabase);
    EXPECT_TRUE(s.failures.empty()) << MutationTest::joined(s.failures);
    EXPECT_GT(s.refused, 0);
    EXPECT_GT(s.read, 0);
  }
}

// The samples that stopped other readers, given as material databases: each is refused, the
// caller's list kept.
TEST_F(HubTest, HostileSamplesGivenAsADatabaseAreRefused) {
  const MutationTest::SampleRun samples =
      MutationTest::readHostileSamples(KORVAN_HOSTILE_SAMPLES, kvMatTest::scratch("hostile-sample.kvmat"),
                                       readDatabase);
  EXPECT_GT(samples.tried, 0u) << "no sample in " << KORVAN_HOSTILE_SAMPLES;
  EXPECT_TRUE(samples.failures.empty()) << MutationTest::joined(samples.failures);
}

namespace {

// A material holding one property of every kind the factory makes, its constants set, beside the
// library's materials (tables over temperature among them): every property reader meets a damaged
// record of its own.
std::vector<MyMaterial*> everyKindAndTheLibrary() {
  std::vector<MyMaterial*> list;
  auto* every = new MyMaterial(1, "Every kind");
  for (int kind = 1; kind < 1100; ++kind) {
    const auto type = static_cast<MatPropertyType>(kind);
    if (!MaterialPropertyFactory::Get().CanCreate(type)) continue;
    if (MyMaterialProperty* p = MaterialPropertyFactory::Get().CreateMaterialProperty(type)) {
      std::vector<matApp::Property*> values;
      p->getPropertyList(values);
      double v = 1.25;
      for (matApp::Property* value : values)
        if (auto* f = dynamic_cast<matApp::PropertyFloat*>(value); f && !p->isReadOnly(value)) f->setValue(v *= 1.5);
      every->addMatProperty(type, p);
    }
  }
  list.push_back(every);
  for (MaterialType type = 1; type < 1100; ++type)
    if (MyMaterial* m = MaterialFactory::Get().CreateMaterial(type)) {
      m->setId(unsigned(list.size() + 1));
      list.push_back(m);
    }
  return list;
}

// Read, then written again as a database file and as the blocks of every deck: what a damaged
// file leaves in the materials must not stop the writers either.
std::string readAndWriteDatabase(const std::string& path) {
  std::vector<MyMaterial*> list{kvMatTest::steel(99, "Mine")};
  MatXmlManager manager("Korvan");
  kvUnit::UnitSystemsDS units;
  const bool ok = manager.readXml(QString::fromStdString(path), list, units);
  std::string outcome = ok ? "read" : "refused";
  if (!ok && (list.size() != 1 || list[0]->getId() != 99u)) outcome = "the caller's list changed";
  if (ok) {
    MatXmlManager("Korvan").writeXml(QString::fromStdString(path + ".again"), list);
    for (MyMaterial* m : list) {
      m->checkInputs();
      for (auto solver : {kvCAE::SOLVER_CALCULIX, kvCAE::SOLVER_FRONTISTR, kvCAE::SOLVER_OPENRADIOSS,
                          kvCAE::SOLVER_ELMER})
        for (auto physics : {kvCAE::PHYSICS_STRUCTURAL, kvCAE::PHYSICS_THERMAL}) {
          std::ofstream out(path + ".deck", std::ios::binary | std::ios::trunc);
          m->writeToSolver(out, solver, physics, 7, 1);
        }
    }
  }
  release(list);
  return outcome;
}

}  // namespace

TEST_F(HubTest, DamagedRecordsOfEveryPropertyKindAreReadOrRefused) {
  std::vector<MyMaterial*> materials = everyKindAndTheLibrary();
  const std::string valid = kvMatTest::scratch("mutant-every-base.kvmat");
  ASSERT_TRUE(MatXmlManager("Korvan").writeXml(QString::fromStdString(valid), materials));
  release(materials);
  ASSERT_EQ(readAndWriteDatabase(valid), "read");
  const std::string seed = kvMatTest::readFile(valid);
  const MutationTest::Summary s =
      MutationTest::runMutants(seed, kvMatTest::scratch("mutant-every.kvmat"), 47000, 200, readAndWriteDatabase);
  EXPECT_TRUE(s.failures.empty()) << MutationTest::joined(s.failures);
  EXPECT_GT(s.read, 0);
}

// The same material with every heading the editor can switch given another cell type (the
// strain-life parameters, the LaRc constants, the local axes): the values written below such a
// heading, damaged, are read or refused, and what is read is written again and into every deck.
TEST_F(HubTest, DamagedRecordsBelowSwitchedHeadingsAreReadOrRefused) {
  std::vector<MyMaterial*> materials = everyKindAndTheLibrary();
  int switched = 0;
  for (const auto& [kind, p] : materials[0]->getProperties()) {
    if (p->getSeparatorCellType() != Group) continue;
    for (const char* name : {static_cast<const char*>(nullptr), p->getName()})
      p->changePropertyAspect(kvUnit::kvQuantity(1), name, kvGph::TableChangePropAspect(1), Float, 0, kvUnit::UNIT_NONE);
    if (p->getSeparatorCellType() != Group) ++switched;
  }
  ASSERT_GE(switched, 3);
  const std::string valid = kvMatTest::scratch("mutant-headings-base.kvmat");
  ASSERT_TRUE(MatXmlManager("Korvan").writeXml(QString::fromStdString(valid), materials));
  release(materials);
  ASSERT_EQ(readAndWriteDatabase(valid), "read");
  const MutationTest::Summary s = MutationTest::runMutants(kvMatTest::readFile(valid),
                                                           kvMatTest::scratch("mutant-headings.kvmat"), 48000, 200,
                                                           readAndWriteDatabase);
  EXPECT_TRUE(s.failures.empty()) << MutationTest::joined(s.failures);
  EXPECT_GT(s.read, 0);
  EXPECT_GT(s.refused, 0);
}
