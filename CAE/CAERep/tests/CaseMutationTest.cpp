// Damaged copies of a case file holding every part kind, each read in a child process: read or
// refused, never a crash, hang, exit or escaping exception; a refused file leaves the repository
// and the active document as they were.
#include "CaseFixture.h"
#include "MutationSupport.h"

#include <gtest/gtest.h>

using namespace kvCAE;
using namespace caseTest;

namespace {

struct HubWithCase {
  CCaeHub hub;
  HubWithCase() {
    hub.setCAE(5, makeFullCase(5));
    hub.setActiveDocument(5, "Bracket", "CalculiX");
  }
  std::string snapshot(const fs::path& file) {
    if (!hub.writeJson(file.string())) return "no snapshot";
    return readFile(file);
  }
};

// Reads `file` into a hub holding the full case: "read" when it was read and what was read can
// be written again, "refused" when it was refused with the repository and the active document
// as they were, or what went wrong. Scratch files go to `dir`.
std::string caseOutcome(const fs::path& dir, const std::string& file) {
  HubWithCase loaded;
  const std::string before = loaded.snapshot(dir / "before.json");
  testing::internal::CaptureStdout();
  const bool ok = loaded.hub.readInputScript(file);
  testing::internal::GetCapturedStdout();
  if (ok) return loaded.hub.writeJson((dir / "again.json").string()) ? "read" : "read, but cannot be written again";
  if (loaded.hub.get_active_doc_id() != 5u || loaded.snapshot(dir / "after.json") != before)
    return "refused, but the repository changed";
  return "refused";
}

}  // namespace

TEST(CaseFile, DamagedCaseFilesAreReadOrRefused) {
  const fs::path dir = ownFolder("case-mutants");
  HubWithCase source;
  ASSERT_TRUE(source.hub.writeJson((dir / "valid.json").string()));
  const auto read = [&](const std::string& file) { return caseOutcome(dir, file); };
  ASSERT_EQ(read((dir / "valid.json").string()), "read");
  const MutationTest::Summary s =
      MutationTest::runMutants(readFile(dir / "valid.json"), (dir / "mutant.json").string(), 30000, 300, read);
  EXPECT_TRUE(s.failures.empty()) << MutationTest::joined(s.failures);
  EXPECT_GT(s.refused, 0);
}

// The hostile samples that stopped other readers (HDF5, CGNS, VTU and binary files among them),
// each read as a case file in a child process under limits: every one is refused, and the
// repository and the active document stay as they were.
TEST(CaseFile, HostileSamplesAreRefused) {
  const fs::path dir = ownFolder("case-hostile");
  const auto read = [&](const std::string& file) { return caseOutcome(dir, file); };
  const MutationTest::SampleRun run =
      MutationTest::readHostileSamples(KORVAN_HOSTILE_SAMPLES, (dir / "sample.json").string(), read);
  EXPECT_GT(run.tried, 0u) << "no sample in " << KORVAN_HOSTILE_SAMPLES;
  EXPECT_TRUE(run.failures.empty()) << MutationTest::joined(run.failures);
}

// A case file holding a condition on a beam, one on a shell and one on both, made again with
// each scope flag drawn from a few values (true, false, null, left out, a number, a text, an
// array), a quarter of the copies damaged further: an undamaged copy is read with each flag as
// it was written (left out and null as false) or, where a flag is no boolean, refused with the
// repository as it was; a damaged one is read or refused.
TEST(CaseFile, ConditionScopesOnBeamsAndShellsAreReadAsWritten) {
  const fs::path dir = ownFolder("case-scope-mutants");
  CCaeHub source;
  CAESet* set = makeFullCase(5);
  const struct {
    unsigned id;
    bool beam, shell;
  } scoped[] = {{92, true, false}, {93, false, true}, {94, true, true}};
  for (const auto& c : scoped) {
    const std::string name = "Scoped" + std::to_string(c.id);
    auto* bc = new CAEBC(c.id, name.c_str(), BC_FORCE, 3);
    bc->addStep(1, 1.0, {true, true, true}, {0.0, 0.0, -300.0}, kvGph::ConditionStepValue);
    bc->onBeamBody = c.beam;
    bc->onShellBody = c.shell;
    set->bcSet->addBC(bc);
  }
  source.setCAE(5, set);
  source.setActiveDocument(5, "Bracket", "CalculiX");
  ASSERT_TRUE(source.writeJson((dir / "valid.json").string()));
  const std::string valid = readFile(dir / "valid.json");
  // Each flag as the writer gives it, in the conditions' order.
  std::vector<std::size_t> flags;
  for (const char* key : {"\"on_beam\" : true", "\"on_shell\" : true"})
    for (std::size_t at = valid.find(key); at != std::string::npos; at = valid.find(key, at + 1)) flags.push_back(at);
  std::sort(flags.begin(), flags.end());
  ASSERT_EQ(flags.size(), 4u) << valid;
  // In the conditions' order, each condition's beam flag before its shell flag.
  ASSERT_LT(valid.find("\"Scoped92\""), flags[0]);
  ASSERT_LT(flags[1], valid.find("\"Scoped94\""));
  for (std::size_t k = 0; k < 4; ++k) ASSERT_EQ(valid.compare(flags[k], 9, "\"on_beam\"") == 0, k % 2 == 0) << k;

  const std::string expectFile = (dir / "expected").string();
  // What a read gives: the flags of conditions 92 to 94, or "refused".
  const auto read = [&](const std::string& file) {
    const std::string expected = readFile(expectFile);
    const std::string outcome = caseOutcome(dir, file);
    if (expected == "any" || (outcome != "read" && outcome != "refused")) return outcome;
    if (expected == "refused") return outcome == "refused" ? outcome : std::string("read a flag that is no boolean");
    if (outcome == "refused") return std::string("refused where every flag is a boolean or left out");
    CCaeHub hub;
    testing::internal::CaptureStdout();
    const bool ok = hub.readInputScript(file);
    testing::internal::GetCapturedStdout();
    if (!ok || !hub.getActiveCaeSet()) return std::string("read once, refused again");
    std::string got;
    const auto& bcs = hub.getActiveCaeSet()->bcSet->getBCs();
    for (const auto& c : scoped) {
      const auto found = bcs.find(c.id);
      if (found == bcs.end()) return "condition " + std::to_string(c.id) + " is missing";
      got += std::string(found->second->onBeamBody ? "b" : "-") + (found->second->onShellBody ? "s" : "-");
    }
    return got == expected ? std::string("read") : "read flags " + got + " where the file gives " + expected;
  };
  MutationTest::writeBytes(expectFile, "b--sbs");
  ASSERT_EQ(read((dir / "valid.json").string()), "read");

  struct Value {
    const char* text;
    int as;  // 1: true, 0: false, -1: no boolean
  };
  const Value values[] = {{"true", 1}, {"false", 0}, {"null", 0}, {"1", -1}, {"\"true\"", -1}, {"[true]", -1}, {"", 0}};
  const MutationTest::Summary s = MutationTest::runMade(
      (dir / "mutant.json").string(), 30400, 300,
      [&](const std::string& file, std::mt19937_64& rng) {
        std::string text = valid;
        // Which flag each written one is, in file order: the key names it, the condition holds it.
        std::vector<int> as(4);
        for (std::size_t k = flags.size(); k-- > 0;) {
          const bool beam = text.compare(flags[k], 9, "\"on_beam\"") == 0;
          const std::size_t length = std::string(beam ? "\"on_beam\" : true" : "\"on_shell\" : true").size();
          const Value& v = values[rng() % 7];
          as[k] = v.as;
          if (*v.text == '\0')  // left out: the key becomes one the reader does not know
            text.replace(flags[k], length, beam ? "\"un_beam\" : true" : "\"un_shell\" : true");
          else
            text.replace(flags[k], length, std::string(beam ? "\"on_beam\" : " : "\"on_shell\" : ") + v.text);
        }
        // The flags, as written, were 92 beam, 93 shell, 94 beam and shell, in that order.
        std::string expected;
        bool boolean = true;
        for (int a : as) boolean = boolean && a >= 0;
        if (!boolean) {
          expected = "refused";
        } else {
          expected = std::string(as[0] ? "b" : "-") + "-" + "-" + (as[1] ? "s" : "-") + (as[2] ? "b" : "-") +
                     (as[3] ? "s" : "-");
        }
        const bool damaged = rng() % 4 == 0;
        MutationTest::writeBytes(expectFile, damaged ? "any" : expected);
        MutationTest::writeBytes(file, damaged ? MutationTest::mutate(text, rng) : text);
      },
      read);
  EXPECT_TRUE(s.failures.empty()) << MutationTest::joined(s.failures);
  EXPECT_GT(s.refused, 0);
  EXPECT_GT(s.read, 0);
}
