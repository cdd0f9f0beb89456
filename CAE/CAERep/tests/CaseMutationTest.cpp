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
