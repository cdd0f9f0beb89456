#include "CaseFixture.h"
#include "CaseJson.h"

#include <gtest/gtest.h>

#include <json/reader.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <algorithm>
#include <limits>
#include <memory>

using namespace kvCAE;
using namespace caseTest;

namespace {

/// What a deck writer asks a case: steps, substeps, contacts and nonlinearity.
struct DeckAnswers {
  unsigned steps = 0;
  std::vector<double> endTimes;
  std::vector<double> increments, durations, stepEnds;
  unsigned substeps = 0;
  double tolerance = 0;
  unsigned iterations = 0;
  bool contact = false, nonBonded = false, nonlinear = false, thermal = false;
  bool operator==(const DeckAnswers&) const = default;
};

DeckAnswers answersOf(const CAESet& set) {
  DeckAnswers a;
  a.steps = set.getNumLoadSteps();
  set.getLoadStepSettings(a.steps, a.endTimes);
  for (unsigned step = 1; step <= a.steps; ++step) {
    double increment = 0, duration = 0;
    set.getTimesByStep(step, increment, duration);
    a.increments.push_back(increment);
    a.durations.push_back(duration);
    a.stepEnds.push_back(set.getEndTimeByStep(step));
  }
  set.getConvergSettings(2, a.substeps, a.tolerance, a.iterations);
  a.contact = set.hasContact();
  a.nonBonded = set.hasNonBondedContact();
  a.nonlinear = set.hasNonlinearity();
  a.thermal = set.hasThermal();
  return a;
}

// Writes `set` as document 5's active case of the solver into "case.json" of dir and reads the
// file into `second`; the case read back, or null when the write or the read failed.
CAESet* readBack(CCaeHub& hub, CAESet* set, const char* solver, const fs::path& dir, CCaeHub& second) {
  hub.setCAE(5, set);
  hub.setActiveDocument(5, "Bracket", solver);
  if (!hub.writeJson((dir / "case.json").string())) return nullptr;
  if (!second.readInputScript((dir / "case.json").string())) return nullptr;
  return second.getActiveCaeSet();
}

}  // namespace

TEST(CaseFile, EveryPartKindSurvivesWriteReadWrite) {
  fs::path dir = scratch("roundtrip");
  CCaeHub hub;
  hub.setCAE(5, makeFullCase(5));
  hub.setCAE(9, new CAESet(9, DOC_MATERIAL));
  hub.setActiveDocument(5, "Bracket", "CalculiX");
  const DeckAnswers before = answersOf(*hub.getActiveCaeSet());
  ASSERT_TRUE(hub.writeJson((dir / "first.json").string()));

  CCaeHub second;
  ASSERT_TRUE(second.readInputScript((dir / "first.json").string()));
  ASSERT_TRUE(second.writeJson((dir / "second.json").string()));
  EXPECT_EQ(readFile(dir / "first.json"), readFile(dir / "second.json"));
  ASSERT_NE(second.getActiveCaeSet(), nullptr);
  EXPECT_EQ(answersOf(*second.getActiveCaeSet()), before);
  EXPECT_EQ(before.durations, (std::vector<double>{1.0, 2.0}));
  EXPECT_EQ(before.increments, (std::vector<double>{0.25, 0.5}));
  EXPECT_TRUE(before.nonlinear);  // from the frictional contact
  EXPECT_TRUE(before.thermal);    // from the temperature condition

  // Rows of 1, 3, 6 and 7 values come back as they were.
  const auto& bcs = second.getActiveCaeSet()->bcSet->getBCs();
  ASSERT_EQ(bcs.size(), 4u);
  EXPECT_EQ(bcs.at(60)->getNumEntries(), 3u);
  EXPECT_EQ(bcs.at(60)->getBCEntry(2)->values, std::vector<double>{150.0});
  EXPECT_EQ(bcs.at(62)->getBCEntry(1)->values, (std::vector<double>{1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(bcs.at(63)->getBCEntry(1)->values.size(), 7u);
  EXPECT_EQ(bcs.at(63)->getBCEntry(1)->valType, kvGph::TableStepValue);
  // The free stream keeps its eight values, each with a flag of its own.
  std::vector<double> stream;
  EXPECT_TRUE(second.getActiveCaeSet()->getFreeStreamValues(stream));
  EXPECT_EQ(stream.size(), 8u);
  // Counts beyond 32 bits and the units of the case survive.
  EXPECT_EQ(second.getActiveCaeSet()->meshPart->nodeCount, 5000000000LL);
  EXPECT_EQ(second.getActiveCaeSet()->getUnitSystem(), 3);
  EXPECT_EQ(second.getActiveCaeSet()->getLengthScale(), 0.001);
  EXPECT_EQ(second.getCAE(9)->getDocTag(), DOC_MATERIAL);
  // An initial condition keeps its scope: on all bodies (the deck's Nall) or on its parts.
  const auto& ics = second.getActiveCaeSet()->icSet->getICs();
  ASSERT_EQ(ics.size(), 2u);
  EXPECT_FALSE(ics.at(50)->allBodies);
  EXPECT_EQ(ics.at(50)->partIds, std::vector<unsigned>{3});
  EXPECT_TRUE(ics.at(51)->allBodies);
}

TEST(CaseFile, PythonReadsWhatWeWrite) {
  fs::path dir = scratch("python");
  CCaeHub hub;
  hub.setCAE(5, makeFullCase(5));
  hub.setActiveDocument(5, "Bracket", "CalculiX");
  ASSERT_TRUE(hub.writeJson((dir / "case.json").string()));
  const char* script =
      "import json,sys\n"
      "d=json.load(open('case.json'))\n"
      "p=d['projects'][0]\n"
      "bcs={b['obj_id']:b for b in p['boundarycondition']['BCs']}\n"
      "print(d['ver'], d['solver'], d['active_proj_id'], p['proj_id'], p['proj_type'])\n"
      "print(len(bcs[60]['steps']), bcs[60]['steps'][2]['value'], bcs[60]['steps'][2]['time'])\n"
      "print(len(bcs[63]['steps'][0]['value']), len(bcs[62]['steps'][0]['imposed']))\n"
      "print(p['mesh']['n_nodes'], p['mesh']['length_scale'], p['system']['unit_system'])\n"
      "print(p['solve']['times'], p['solve']['substeps']['n_substeps'])\n"
      "print(p['system']['project_name'])\n";
  ProcessResult r = run(python(), {"-c", script}, dir);
  ASSERT_TRUE(r.started);
  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_EQ(r.output,
            "3.4 CalculiX 5 5 1\n"
            "3 [150.0] 3.0\n"
            "7 6\n"
            "5000000000 0.001 3\n"
            "[1.0, 3.0] [4, 2, 20]\n"
            "Bracket \"A\"\n");
}

TEST(CaseFile, NonFiniteValuesAreRefusedAndNoFileIsWritten) {
  fs::path dir = scratch("nonfinite");
  const double bad[] = {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                        -std::numeric_limits<double>::infinity()};
  for (double value : bad) {
    CCaeHub hub;
    CAESet* set = makeFullCase(1);
    set->bcSet->getBCs().at(61)->getBCEntry(1)->values[1] = value;
    hub.setCAE(1, set);
    writeFile(dir / "case.json", "old");
    EXPECT_FALSE(hub.writeJson((dir / "case.json").string()));
    EXPECT_EQ(readFile(dir / "case.json"), "old");  // the earlier file stays whole
  }
  for (const auto& entry : fs::directory_iterator(dir)) EXPECT_EQ(entry.path().filename(), "case.json");
}

TEST(CaseFile, WrittenUnitsAreOptionalAndAbsentMeansUnknown) {
  CAESet set(1, DOC_FEM);
  EXPECT_FALSE(set.hasKnownUnits());
  Json::Value object;
  set.systemPart->write(object);
  set.meshPart->write(object);
  EXPECT_FALSE(object["system"].isMember("unit_system"));
  EXPECT_FALSE(object["mesh"].isMember("length_scale"));
  set.systemPart->unitSystem = 1;
  set.meshPart->lengthScale = 1.0;
  EXPECT_TRUE(set.hasKnownUnits());
}

namespace {

/// A repository that holds one case and an active document, for the refusal tests.
struct LoadedHub {
  CCaeHub hub;
  LoadedHub() {
    hub.setCAE(5, makeFullCase(5));
    hub.setActiveDocument(5, "Bracket", "CalculiX");
  }
  std::string snapshot(const fs::path& dir) {
    EXPECT_TRUE(hub.writeJson((dir / "snapshot.json").string()));
    return readFile(dir / "snapshot.json");
  }
};

std::string validCase() {
  return R"({"ver":"3.4","msg":"m","solver":"Elmer","active_proj_name":"Other","active_proj_id":8,
    "projects":[{"proj_id":8,"proj_type":1,
      "boundarycondition":{"BCs":[{"obj_id":2,"name":"b","type":2,
        "steps":[{"set_id":1,"imposed":[true],"value":[1.5],"valType":1,"time":1.0}]}]},
      "solve":{"n_load_steps":1,"times":[1.0]}}]})";
}

}  // namespace

TEST(CaseFile, HostileFilesLeaveRepositoryAndActiveDocumentUnchanged) {
  fs::path dir = scratch("hostile");
  // Sound file first: it is read, so the refusals below are the members' doing.
  {
    CCaeHub hub;
    writeFile(dir / "valid.json", validCase());
    ASSERT_TRUE(hub.readInputScript((dir / "valid.json").string()));
    EXPECT_EQ(hub.get_active_doc_id(), 8u);
    EXPECT_EQ(hub.getActiveCaeSet()->bcSet->getBCs().at(2)->getBCEntry(1)->values[0], 1.5);
  }
  auto replaced = [](std::string text, const std::string& from, const std::string& to) {
    auto at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return text.replace(at, from.size(), to);
  };
  const std::string good = validCase();
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"text id", replaced(good, "\"proj_id\":8", "\"proj_id\":\"8\"")},
      {"negative id", replaced(good, "\"proj_id\":8", "\"proj_id\":-8")},
      {"huge id", replaced(good, "\"proj_id\":8", "\"proj_id\":4294967296")},
      {"huge condition id", replaced(good, "\"obj_id\":2", "\"obj_id\":99999999999")},
      {"step beyond 2^31", replaced(good, "\"set_id\":1", "\"set_id\":2147483648")},
      {"unknown set kind", replaced(good, "\"proj_type\":1", "\"proj_type\":4")},
      {"unknown condition kind", replaced(good, "\"type\":2", "\"type\":12")},
      {"object for a name", replaced(good, "\"name\":\"b\"", "\"name\":{}")},
      {"text for a value", replaced(good, "\"value\":[1.5]", "\"value\":[\"1.5\"]")},
      {"number for steps", replaced(good, "\"steps\":[", "\"steps\":7,\"x\":[")},
      {"projects not an array", replaced(good, "\"projects\":[", "\"projects\":{\"a\":[")},
      {"bool for an id", replaced(good, "\"active_proj_id\":8", "\"active_proj_id\":true")},
      {"decreasing end times", replaced(good, "\"n_load_steps\":1,\"times\":[1.0]",
                                        "\"n_load_steps\":2,\"times\":[2.0,1.0]")},
      {"more load steps than end times", replaced(good, "\"n_load_steps\":1,\"times\":[1.0]",
                                                  "\"n_load_steps\":3,\"times\":[1.0,2.0]")},
      {"load steps without end times", replaced(good, "\"n_load_steps\":1,\"times\":[1.0]",
                                                "\"n_load_steps\":3000000000")},
      {"negative iteration limit", replaced(good, "\"times\":[1.0]", "\"times\":[1.0],\"nl_max_its\":[-5]")},
      {"truncated", good.substr(0, good.size() / 2)},
      // What follows the case is no part of it: a second document or the rest of a longer file.
      {"second document", good + "\n{\"ver\":\"3.4\",\"projects\":[]}\n"},
      {"trailing bytes", good + "\n]}}]}\n"},
      {"not an object", "[1,2,3]"},
      {"deep nesting", std::string(5000, '[') + std::string(5000, ']')},
      {"empty", ""},
  };
  for (const auto& [label, text] : cases) {
    LoadedHub loaded;
    const std::string before = loaded.snapshot(dir);
    writeFile(dir / "hostile.json", text);
    EXPECT_FALSE(loaded.hub.readInputScript((dir / "hostile.json").string())) << label;
    EXPECT_EQ(loaded.hub.get_active_doc_id(), 5u) << label;
    EXPECT_EQ(loaded.snapshot(dir), before) << label;
  }
  LoadedHub loaded;
  EXPECT_FALSE(loaded.hub.readInputScript((dir / "missing.json").string()));
}

TEST(CaseFile, HugeArrayIsRefusedBeforeParsing) {
  fs::path dir = scratch("huge");
  {
    std::ofstream out(dir / "huge.json", std::ios::binary);
    out << "{\"ver\":\"3.4\",\"projects\":[{\"proj_id\":1,\"proj_type\":1,\"solve\":{\"n_load_steps\":4000000000,"
           "\"times\":[";
    std::string block;
    for (int i = 0; i < 1 << 20; ++i) block += "0,";
    for (int i = 0; i < 50; ++i) out << block;  // 100 MB of elements
    out << "0]}}]}";
  }
  LoadedHub loaded;
  const std::string before = loaded.snapshot(dir);
  EXPECT_FALSE(loaded.hub.readInputScript((dir / "huge.json").string()));
  EXPECT_EQ(loaded.snapshot(dir), before);
  fs::remove(dir / "huge.json");
}

// Every load step the file names needs its end time: a count beyond the end times would have
// the deck writers write steps that end at 0 (or billions of them). The per-step tolerances may
// be fewer; the steps beyond them take the defaults.
TEST(CaseFile, StepCountIsBoundedByTheEndTimes) {
  const struct {
    const char* solve;
    bool read;
    unsigned steps;
    std::size_t endTimes;
  } cases[] = {
      {R"({"n_load_steps":3000000000,"times":[1.0,2.0]})", false, 1, 1},
      {R"({"n_load_steps":3,"times":[1.0,2.0]})", false, 1, 1},
      {R"({"n_load_steps":2,"times":[1.0,2.0],"nl_max_its":[7]})", true, 2, 2},
      {R"({"n_load_steps":1,"times":[1.0,2.0]})", true, 1, 1},
      {R"({"n_load_steps":0})", true, 0, 0},
      // A step shorter than the smallest normal number has no increment a solver can take.
      {R"({"n_load_steps":1,"times":[5e-324]})", false, 1, 1},
      {R"({"n_load_steps":2,"times":[1e-310,1.0]})", false, 1, 1},
  };
  for (const auto& c : cases) {
    CAESolve solve;
    Json::Value object;
    ASSERT_TRUE(Json::Reader().parse(std::string(R"({"solve":)") + c.solve + "}", object)) << c.solve;
    if (c.read) {
      EXPECT_NO_THROW(solve.read(object)) << c.solve;
    } else {
      EXPECT_THROW(solve.read(object), CaseFileError) << c.solve;
    }
    EXPECT_EQ(solve.loadStepCount, c.steps) << c.solve;
    EXPECT_EQ(solve.endTimes.size(), c.endTimes) << c.solve;
  }
  CAESolve solve;
  Json::Value object;
  Json::Reader().parse(R"({"solve":{"n_load_steps":2,"times":[1.0,2.0],"nl_max_its":[7]}})", object);
  solve.read(object);
  EXPECT_EQ(solve.getNLMaxIterationsAtStep(1), 7u);
  EXPECT_EQ(solve.getNLMaxIterationsAtStep(2), 25u);

  // Nor is such a count written.
  CAESolve unended;
  unended.loadStepCount = 3;
  unended.endTimes = {1.0, 2.0};
  Json::Value written;
  EXPECT_THROW(unended.write(written), CaseFileError);
}

TEST(CaseFile, TellingNumbersAndNamesComeBackBitForBit) {
  fs::path dir = scratch("telling");
  const std::vector<double> numbers = {0.1 + 0.2, 1e-310, -0.0, 1e300, -std::numeric_limits<double>::max(),
                                       std::numeric_limits<double>::denorm_min(), 2.0 / 3.0};
  const std::string name = "Tr\xC3\xA4ger \xC3\x97" "2 \"q\", a;b\nc\\d\t";
  CCaeHub hub;
  CAESet* set = makeFullCase(5);
  set->systemPart->projectName = name;
  set->systemPart->setAmbientTemp(0.1 + 0.2);
  auto* condition = new CAEBC(70, name.c_str(), BC_DISPLACEMENT, 7);
  condition->addStep(1, 1.0 / 3.0, std::vector<bool>(numbers.size(), true), numbers, kvGph::TableStepValue);
  set->bcSet->addBC(condition);
  hub.setCAE(5, set);
  hub.setActiveDocument(5, "Bracket", "CalculiX");
  ASSERT_TRUE(hub.writeJson((dir / "first.json").string()));

  CCaeHub second;
  ASSERT_TRUE(second.readInputScript((dir / "first.json").string()));
  ASSERT_TRUE(second.writeJson((dir / "second.json").string()));
  EXPECT_EQ(readFile(dir / "first.json"), readFile(dir / "second.json"));
  const CAESet* back = second.getActiveCaeSet();
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->systemPart->projectName, name);
  EXPECT_EQ(std::bit_cast<std::uint64_t>(back->systemPart->getAmbientTemp()), std::bit_cast<std::uint64_t>(0.1 + 0.2));
  const auto& bcs = back->bcSet->getBCs();
  ASSERT_EQ(bcs.count(70), 1u);
  EXPECT_EQ(bcs.at(70)->name, name);
  const BCEntry* entry = bcs.at(70)->getBCEntry(1);
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(std::bit_cast<std::uint64_t>(entry->time), std::bit_cast<std::uint64_t>(1.0 / 3.0));
  ASSERT_EQ(entry->values.size(), numbers.size());
  for (std::size_t i = 0; i < numbers.size(); ++i)
    EXPECT_EQ(std::bit_cast<std::uint64_t>(entry->values[i]), std::bit_cast<std::uint64_t>(numbers[i])) << i;
}

TEST(CaseFile, BodyConditionsKeepTheirScope) {
  // A load on all bodies, one on listed parts and one on neither: each comes back as it was.
  fs::path dir = scratch("bodyscope");
  CCaeHub hub;
  CAESet* set = makeFullCase(5);
  set->dcSet->getBodyConditions().at(30)->allBodies = true;
  auto* force = new CAEBodyC(32);
  force->setCombo(32, "Lift", BC_BODY_FORCE, 0);
  force->addStep(1, 1.0, {true, true, true}, {0.0, 0.0, 5.0}, kvGph::ConditionStepValue);
  force->setPartIds({3, 4});
  set->dcSet->add(32, force);
  CCaeHub second;
  ASSERT_NE(readBack(hub, set, "CalculiX", dir, second), nullptr);
  const auto& bodies = second.getActiveCaeSet()->dcSet->getBodyConditions();
  ASSERT_EQ(bodies.size(), 3u);
  EXPECT_TRUE(bodies.at(30)->allBodies);
  EXPECT_TRUE(bodies.at(30)->getPartIds().empty());
  EXPECT_FALSE(bodies.at(32)->allBodies);
  EXPECT_EQ(bodies.at(32)->getPartIds(), (std::vector<unsigned>{3, 4}));
  EXPECT_FALSE(bodies.at(31)->allBodies);
  EXPECT_TRUE(bodies.at(31)->getPartIds().empty());
}

TEST(CaseFile, InletAndOutletRowsKeepTheirVariant) {
  // The flow decks choose a velocity, pressure or mass-flow opening by the row's variant.
  fs::path dir = scratch("subtype");
  CCaeHub hub;
  CAESet* set = makeFullCase(5);
  auto* inlet = new CAEBC(80, "In", BC_INLET, 0);
  inlet->addStep(1, new BCEntry(1.0, std::vector<bool>(6, true), {300, 1e5, 1.2, 2, 0, 0}, kvGph::ConditionStepValue,
                                static_cast<BCSubType>(3)));
  set->bcSet->addBC(inlet);
  auto* outlet = new CAEBC(81, "Out", BC_OUTLET, 0);
  outlet->addStep(1, new BCEntry(1.0, {true}, {1e5}, kvGph::ConditionStepValue, static_cast<BCSubType>(6)));
  set->bcSet->addBC(outlet);
  CCaeHub second;
  ASSERT_NE(readBack(hub, set, "OpenFoam", dir, second), nullptr);
  const auto& bcs = second.getActiveCaeSet()->bcSet->getBCs();
  ASSERT_NE(bcs.at(80)->getBCEntry(1), nullptr);
  ASSERT_NE(bcs.at(81)->getBCEntry(1), nullptr);
  EXPECT_EQ(static_cast<int>(bcs.at(80)->getBCEntry(1)->subType), 3);
  EXPECT_EQ(static_cast<int>(bcs.at(81)->getBCEntry(1)->subType), 6);
  EXPECT_EQ(static_cast<int>(bcs.at(61)->getBCEntry(1)->subType), 0);  // a row without a variant
}

TEST(CaseFile, ConditionsKeepWhatTheirDeckCardsAreMadeOf) {
  // A force spread over nodal shares (without them the decks write no load), a remote force on a
  // shell with its pilot node (the coupling's reference node and its rotations), and a plain
  // condition: each comes back as it was.
  fs::path dir = scratch("case-cards");
  auto build = [] {
    CAESet* set = makeFullCase(5);
    auto* force = new CAEBC(90, "Push", BC_FORCE, 3);
    force->addStep(1, 1.0, {true, true, true}, {0.0, 0.0, -300.0}, kvGph::ConditionStepValue);
    force->setNodalValues({{1, 0.25}, {2, 0.5}, {4000000000u, 0.25}}, 1.0);
    set->bcSet->addBC(force);
    auto* remote = new CAEBC(91, "Pull", BC_REMOTE_FORCE, 3);
    remote->addStep(1, 1.0, {true, true, true}, {10.0, 0.0, 0.0}, kvGph::ConditionStepValue);
    remote->remoteNodeId = 777;
    remote->onShellBody = true;
    set->bcSet->addBC(remote);
    return set;
  };
  CCaeHub hub;
  CCaeHub second;
  ASSERT_NE(readBack(hub, build(), "CalculiX", dir, second), nullptr);
  const auto& bcs = second.getActiveCaeSet()->bcSet->getBCs();
  std::map<unsigned, double> shares;
  double total = 0.0;
  bcs.at(90)->getNodalValues(shares, total);
  EXPECT_EQ(total, 1.0);
  EXPECT_EQ(shares, (std::map<unsigned, double>{{1, 0.25}, {2, 0.5}, {4000000000u, 0.25}}));
  EXPECT_EQ(bcs.at(91)->remoteNodeId, 777);
  EXPECT_TRUE(bcs.at(91)->onShellBody);
  EXPECT_EQ(bcs.at(61)->remoteNodeId, 0);
  EXPECT_FALSE(bcs.at(61)->onShellBody);
  EXPECT_TRUE(bcs.at(61)->nodalValues.empty());
}

TEST(CaseFile, NodalSharesThatDoNotMatchTheirNodesAreRefused) {
  fs::path dir = scratch("shares");
  const std::string text = R"({"ver":"3.4","active_proj_id":8,"projects":[{"proj_id":8,"proj_type":1,
    "boundarycondition":{"BCs":[{"obj_id":2,"name":"b","type":3,"nodal_total":1.0,
      "nodal_nodes":[1,2],"nodal_shares":[0.5]}]}}]})";
  writeFile(dir / "case.json", text);
  CCaeHub hub;
  testing::internal::CaptureStdout();
  EXPECT_FALSE(hub.readInputScript((dir / "case.json").string()));
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(hub.getCAE(8), nullptr);
}

TEST(CaseFile, PartsKeepTheirElementOrderRigidNodeAndListedConditions) {
  fs::path dir = scratch("partcards");
  CCaeHub hub;
  CAESet* set = makeFullCase(5);
  auto* rigid = new CAEDC("Block", nullptr);
  rigid->rigid = true;
  rigid->rigidBodyNodeId = 4000000001u;
  rigid->bodyForceIds = {30, 31};
  rigid->initialConditionIds = {50};
  set->dcSet->add(6, rigid);
  set->dcSet->setQuadraticMesh(true);
  CCaeHub second;
  ASSERT_NE(readBack(hub, set, "Radioss", dir, second), nullptr);
  const auto& dcs = second.getActiveCaeSet()->dcSet->getDCs();
  ASSERT_EQ(dcs.size(), 3u);
  for (const auto& [id, dc] : dcs) EXPECT_TRUE(dc->quadraticMesh) << id;
  EXPECT_EQ(dcs.at(6)->rigidBodyNodeId, 4000000001u);
  EXPECT_EQ(dcs.at(6)->bodyForceIds, (std::vector<unsigned>{30, 31}));
  EXPECT_EQ(dcs.at(6)->initialConditionIds, std::vector<unsigned>{50});
  EXPECT_EQ(dcs.at(3)->rigidBodyNodeId, 0u);
  EXPECT_TRUE(dcs.at(3)->bodyForceIds.empty());
}

// A bonded contact ties the nodes of its faces within the reach the contact search took them for
// touching: the Abaqus and CalculiX tie takes it as its position tolerance. A reach that is no
// distance refuses the file.
TEST(CaseFile, ABondedContactKeepsItsReach) {
  fs::path dir = scratch("tiereach");
  CCaeHub hub;
  CAESet* set = makeFullCase(5);
  set->dcSet->getContacts().at(20)->tieReach = 5e-4;  // 0.5 mm
  CCaeHub second;
  ASSERT_NE(readBack(hub, set, "CalculiX", dir, second), nullptr);
  const auto& contacts = second.getActiveCaeSet()->dcSet->getContacts();
  ASSERT_EQ(contacts.size(), 3u);
  EXPECT_EQ(contacts.at(20)->tieReach, 5e-4);
  EXPECT_EQ(contacts.at(21)->tieReach, 0.0);
  {
    std::ofstream deck(dir / "tie.inp");
    ASSERT_TRUE(contacts.at(20)->writeToAbaqus(deck, 0.001));
  }
  EXPECT_NE(readFile(dir / "tie.inp").find("Position tolerance=0.5,"), std::string::npos) << readFile(dir / "tie.inp");

  for (const char* reach : {"-0.001", "\"far\"", "true"}) {
    const std::string text = std::string(R"({"ver":"3.4","active_proj_id":8,"projects":[{"proj_id":8,"proj_type":1,
      "connections":{"contacts":[{"obj_id":20,"name":"Glue","contact_type":1,"tie_reach":)") + reach + "}]}}]}";
    Json::Value root;
    ASSERT_TRUE(Json::Reader().parse(text, root)) << text;
    CAERep repository;
    std::string error;
    EXPECT_FALSE(repository.read_cae_rep(root, &error)) << reach;
    EXPECT_NE(error.find("\"tie_reach\""), std::string::npos) << reach << ": " << error;
    EXPECT_EQ(repository.getCAE(8), nullptr) << reach;
  }
}

TEST(CaseFile, StepsKeepTheirCalculixProcedureAndOption) {
  fs::path dir = scratch("procedures");
  CCaeHub hub;
  CAESet* set = makeFullCase(5);
  set->solvePart->setAnalysisType({CCX_HEAT_TRANSFER, CCX_STATIC});
  set->solvePart->setStepOption({CCX_OPTION_NONE, CCX_OPTION_PERTURBATION});
  CCaeHub second;
  ASSERT_NE(readBack(hub, set, "CalculiX", dir, second), nullptr);
  const CAESolve& solve = *second.getActiveCaeSet()->solvePart;
  EXPECT_EQ(solve.getAnalysisTypeByStep(1), CCX_HEAT_TRANSFER);
  EXPECT_EQ(solve.getAnalysisTypeByStep(2), CCX_STATIC);
  EXPECT_EQ(solve.getStepOptionByStep(2), CCX_OPTION_PERTURBATION);
  EXPECT_TRUE(solve.hasThermalFluidCalculation());

  // A procedure this build does not know is refused, not read as a static step.
  std::string text = readFile(dir / "case.json");
  const std::size_t at = text.find("\"step_procedures\"");
  ASSERT_NE(at, std::string::npos);
  const std::size_t seven = text.find('7', at);
  text.replace(seven, 1, "9");
  writeFile(dir / "unknown.json", text);
  CCaeHub third;
  testing::internal::CaptureStdout();
  EXPECT_FALSE(third.readInputScript((dir / "unknown.json").string()));
  testing::internal::GetCapturedStdout();
}

// Each load step keeps the substep rules and the number of eigenvalues of its own: the
// increments the decks read of it come back, and rules that are not valid refuse the file.
TEST(CaseFile, StepsKeepTheirOwnSubstepRules) {
  fs::path dir = scratch("step-substeps");
  CCaeHub hub;
  CAESet* set = makeFullCase(5);
  CAESolve& solve = *set->solvePart;
  ASSERT_GE(solve.loadStepCount, 2u);
  std::vector<SubstepData> perStep(solve.loadStepCount, SubstepData{2, 0, 10, 10, 10, 0.1, 0.1, 0.1});
  perStep[1] = SubstepData{2, 1, 2, 2, 2, 0.5, 0.5, 0.5};
  ASSERT_TRUE(solve.setStepSubsteps(perStep));
  solve.stepModeCounts = {3, 7};
  CCaeHub second;
  CAESet* back = readBack(hub, set, "CalculiX", dir, second);
  ASSERT_NE(back, nullptr);
  for (unsigned step = 1; step <= solve.loadStepCount; ++step) {
    SCOPED_TRACE(step);
    double first = 0, smallest = 0, largest = 0, again = 0, low = 0, high = 0;
    ASSERT_TRUE(solve.getSubstepTimeSteps(step, first, smallest, largest));
    ASSERT_TRUE(back->solvePart->getSubstepTimeSteps(step, again, low, high));
    EXPECT_EQ(again, first);
    EXPECT_EQ(low, smallest);
    EXPECT_EQ(high, largest);
    EXPECT_EQ(back->solvePart->getSubstepSettings(step).defineBy, perStep[step - 1].defineBy);
    EXPECT_EQ(back->solvePart->getModeCount(step), solve.getModeCount(step));
  }

  std::string text = readFile(dir / "case.json");
  const std::size_t at = text.find("\"step_substeps\"");
  ASSERT_NE(at, std::string::npos);
  const std::size_t counts = text.find("\"n_substeps\"", at);
  ASSERT_NE(counts, std::string::npos);
  const std::size_t ten = text.find("10", counts);
  text.replace(ten, 2, "0");
  writeFile(dir / "invalid.json", text);
  CCaeHub third;
  testing::internal::CaptureStdout();
  EXPECT_FALSE(third.readInputScript((dir / "invalid.json").string()));
  testing::internal::GetCapturedStdout();
}

// The system fields held as signed 32-bit numbers take what fits them: 2^31 - 1 comes back and
// writes a file that reads again; 2^31 would come back negative, in a file that no longer reads.
TEST(CaseFile, SignedSystemFieldsTakeWhatFitsThem) {
  const char* keys[] = {"solver_form", "global_boundary_x", "global_boundary_y", "global_boundary_z",
                        "comm_mode", "neighbor_style"};
  for (const char* key : keys) {
    for (const char* number : {"2147483647", "2147483648", "4294967295"}) {
      Json::Value object;
      ASSERT_TRUE(Json::Reader().parse(std::string(R"({"system":{")") + key + "\":" + number + "}}", object));
      CAESystem system;
      if (std::string(number) != "2147483647") {
        try {
          system.read(object);
          ADD_FAILURE() << key << " " << number << " was read";
        } catch (const CaseFileError& e) {
          EXPECT_NE(std::string(e.what()).find(key), std::string::npos) << e.what();
        }
        continue;
      }
      ASSERT_NO_THROW(system.read(object)) << key;
      Json::Value written;
      system.write(written);
      EXPECT_EQ(written["system"][key].asLargestInt(), 2147483647) << key;
      CAESystem again;
      EXPECT_NO_THROW(again.read(written)) << key;
      Json::Value rewritten;
      again.write(rewritten);
      EXPECT_EQ(rewritten, written) << key;
    }
  }
}

// JSON holds Unicode text: bytes that are not UTF-8 would be written as other characters (a
// Latin-1 path names another file, and the characters after a broken sequence are lost), or as
// a lone surrogate that no reader takes. Such a text is refused with its member, and no file is
// written; a file that holds such bytes itself is no JSON (Python refuses it too) and is refused.
TEST(CaseFile, TextsThatAreNotUtf8AreRefused) {
  fs::path dir = scratch("utf8");
  const std::string broken[] = {
      "/home/u/Geh\xE4use.msh",  // Latin-1
      "x\xC3(y",                 // a lead byte without its continuation
      "\xED\xA0\x80",            // a surrogate
      "\xC0\xAF",                // an overlong slash
      "\xF4\x90\x80\x80",        // beyond U+10FFFF
      "end\xE2\x82",             // cut in the middle of a character
  };
  for (const std::string& text : broken) {
    CCaeHub hub;
    CAESet* set = makeFullCase(5);
    set->setMeshFileFull(text);
    hub.setCAE(5, set);
    writeFile(dir / "case.json", "old");
    EXPECT_FALSE(hub.writeJson((dir / "case.json").string())) << text;
    EXPECT_EQ(readFile(dir / "case.json"), "old") << text;
    // The reason names the member.
    CAERep repository;
    CAESet* again = makeFullCase(5);
    again->setMeshFileFull(text);
    repository.add(5, again);
    Json::Value root;
    try {
      repository.write_cae_rep(root);
      ADD_FAILURE() << text << " was written";
    } catch (const CaseFileError& e) {
      EXPECT_NE(std::string(e.what()).find("\"mesh_fname\" is not UTF-8"), std::string::npos) << e.what();
    }
  }

  // Sound UTF-8 of one to four bytes, control characters and U+FFFF pass both ways.
  const std::string sound = "Tr\xC3\xA4ger \xE2\x82\xAC \xF0\x9F\x98\x80 \xEF\xBF\xBF \x01\x7F";
  {
    CCaeHub hub;
    CAESet* set = makeFullCase(5);
    set->setMeshFileFull(sound);
    hub.setCAE(5, set);
    hub.setActiveDocument(5, "Bracket", "CalculiX");
    ASSERT_TRUE(hub.writeJson((dir / "sound.json").string()));
    CCaeHub second;
    ASSERT_TRUE(second.readInputScript((dir / "sound.json").string()));
    EXPECT_EQ(second.getActiveCaeSet()->meshPart->meshFileFull, sound);
  }

  // A file that holds the bytes themselves, in a text or in a member name.
  const std::string good = readFile(dir / "sound.json");
  for (const auto& [from, to] : {std::pair<std::string, std::string>{"\"Bracket\"", "\"Br\xE4" "cket\""},
                                 {"\"Bracket\"", "\"x\xC3(y\""},
                                 {"\"ver\"", "\"v\xFF" "er\""}}) {
    std::string text = good;
    const std::size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos);
    text.replace(at, from.size(), to);
    writeFile(dir / "bytes.json", text);
    CCaeHub hub;
    hub.setCAE(5, makeFullCase(5));
    hub.setActiveDocument(5, "Before", "CalculiX");
    EXPECT_FALSE(hub.readInputScript((dir / "bytes.json").string())) << to;
    EXPECT_EQ(hub.get_active_doc_id(), 5u);
    EXPECT_EQ(hub.getActiveCaeSet()->meshPart->meshFileFull, "/tmp/mesh_korvan.inp");
    Json::Value root;
    ASSERT_TRUE(Json::Reader().parse(text, root));
    CAERep repository;
    std::string error;
    EXPECT_FALSE(repository.read_cae_rep(root, &error)) << to;
    EXPECT_NE(error.find("not UTF-8"), std::string::npos) << error;
  }
}

// Every object of a keyed list of a case set is held under its id. A file whose list names an id
// twice (a hand-edited or damaged file) is refused, naming the list and the id, and changes
// nothing: read as it stands, the later object replaced the earlier without a word, and the
// condition, step or nodal share it dropped was missing from every deck. The same
// file with a fresh id in place of the repeated one reads, with one more object.
TEST(CaseFile, ListsThatNameAnIdTwiceAreRefused) {
  fs::path dir = scratch("twice");
  Json::Value written;
  {
    CCaeHub hub;
    hub.setCAE(8, makeFullCase(8));
    hub.setActiveDocument(8, "Bracket", "CalculiX");
    ASSERT_TRUE(hub.writeJson((dir / "case.json").string()));
    std::string errors;
    ASSERT_TRUE(CaseJson::parse(readFile(dir / "case.json"), written, errors)) << errors;
  }
  using Count = std::size_t (*)(const CAESet&);
  struct Case {
    const char* label;                               // how the refusal names the list
    std::function<Json::Value&(Json::Value&)> list;  // the keyed list inside the file's root
    const char* key;                                 // the member that holds an element's id
    Count count;                                     // the objects of that list the read set holds
  };
  auto project = [](Json::Value& root) -> Json::Value& { return root["projects"][0]; };
  const Case cases[] = {
      {"boundary conditions", [&](Json::Value& r) -> Json::Value& { return project(r)["boundarycondition"]["BCs"]; },
       "obj_id", [](const CAESet& s) { return s.bcSet->getBCs().size(); }},
      {"steps of a boundary condition",
       [&](Json::Value& r) -> Json::Value& { return project(r)["boundarycondition"]["BCs"][0]["steps"]; }, "set_id",
       [](const CAESet& s) { return s.bcSet->getBCs().begin()->second->getSteps().size(); }},
      {"domain conditions", [&](Json::Value& r) -> Json::Value& { return project(r)["domaincondition"]["DCs"]; },
       "obj_id", [](const CAESet& s) { return s.dcSet->getDCs().size(); }},
      {"contacts", [&](Json::Value& r) -> Json::Value& { return project(r)["connections"]["contacts"]; }, "obj_id",
       [](const CAESet& s) { return s.dcSet->getContacts().size(); }},
      {"body conditions", [&](Json::Value& r) -> Json::Value& { return project(r)["bodycondition"]["BodyCs"]; },
       "obj_id", [](const CAESet& s) { return s.dcSet->getBodyConditions().size(); }},
      {"steps of a body condition",
       [&](Json::Value& r) -> Json::Value& { return project(r)["bodycondition"]["BodyCs"][0]["steps"]; }, "set_id",
       [](const CAESet& s) { return s.dcSet->getBodyConditions().begin()->second->getSteps().size(); }},
      {"initial conditions", [&](Json::Value& r) -> Json::Value& { return project(r)["initialcondition"]["ICs"]; },
       "obj_id", [](const CAESet& s) { return s.icSet->getICs().size(); }},
  };
  auto read = [](const Json::Value& root, std::string& error) {
    auto repository = std::make_unique<CAERep>();
    Json::Value copy = root;
    return repository->read_cae_rep(copy, &error) ? std::move(repository) : nullptr;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Json::Value root = written;
    Json::Value& list = c.list(root);
    ASSERT_TRUE(list.isArray() && !list.empty());
    std::string error;
    const auto before = read(root, error);
    ASSERT_NE(before, nullptr) << error;
    // A copy of the first element under an id the list has not: one more object.
    std::uint32_t fresh = 1;
    for (const Json::Value& element : list) fresh = std::max(fresh, element[c.key].asUInt() + 1);
    Json::Value copy = list[0];
    copy[c.key] = fresh;
    Json::Value grown = root;
    c.list(grown).append(copy);
    const auto more = read(grown, error);
    ASSERT_NE(more, nullptr) << error;
    EXPECT_EQ(c.count(*more->getCAE(8)), c.count(*before->getCAE(8)) + 1);
    // The same copy under the first element's own id: refused.
    copy[c.key] = list[0][c.key];
    Json::Value twice = root;
    c.list(twice).append(copy);
    EXPECT_TRUE(read(twice, error) == nullptr) << "read as it stands";
    EXPECT_NE(error.find(std::string("two ") + c.label + " under the id " + list[0][c.key].asString()),
              std::string::npos)
        << error;
  }
  // A node that a condition lists twice among the nodes of its nodal shares.
  const std::string text = R"({"ver":"3.4","active_proj_id":8,"projects":[{"proj_id":8,"proj_type":1,
    "boundarycondition":{"BCs":[{"obj_id":2,"name":"b","type":3,"nodal_total":1.0,
      "nodal_nodes":[4,NODE],"nodal_shares":[0.25,0.75]}]}}]})";
  for (const auto& [node, reads] : {std::pair{"5", true}, {"4", false}}) {
    SCOPED_TRACE(node);
    Json::Value root;
    std::string error, document = text;
    document.replace(document.find("NODE"), 4, node);
    ASSERT_TRUE(CaseJson::parse(document, root, error)) << error;
    const auto repository = read(root, error);
    EXPECT_EQ(repository != nullptr, reads) << error;
    if (repository) {
      EXPECT_EQ(repository->getCAE(8)->bcSet->getBCs().at(2)->nodalValues.size(), 2u);
    } else {
      EXPECT_NE(error.find("two nodal shares of a boundary condition under the id 4"), std::string::npos) << error;
    }
  }
}
