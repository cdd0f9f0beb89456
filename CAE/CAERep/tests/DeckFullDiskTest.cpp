// Every structural deck written onto a full disk: the write runs in a child whose files may
// grow to a limit (no byte, a few bytes, half and all but one byte of the deck's largest file).
// The writer must say it failed, and every file of the folder must be as it was before or as a
// complete write makes it: no file cut short, nothing left beside them.

#include "ApdlControl.h"
#include "CCaeHub.h"
#include "CalculiXControl.h"
#include "CcxFixture.h"
#include "CodeAsterControl.h"
#include "ElmerControl.h"
#include "ExceptionHandler.h"
#include "FemAbaqusControl.h"
#include "FemNastranControl.h"
#include "FrontISTRControl.h"
#include "RadiossControl.h"
#include "../../../Base/tests/FullDisk.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <regex>

using namespace kvCAE;
using namespace caseTest;
using namespace ccxTest;

namespace {

struct Writer {
  const char* name;
  /// Writes the deck of the repository's active case into the folder; false with the reason.
  std::function<bool(const fs::path&, CAERep*, std::string& why)> write;
};

/// A writer's call with the reason it gives.
template <class Control, class Call>
std::function<bool(const fs::path&, CAERep*, std::string&)> writing(Call call) {
  return [call](const fs::path& f, CAERep* r, std::string& why) {
    Control control;
    const bool ok = call(control, f.string(), r);
    if (!ok) why = control.error();
    return ok;
  };
}

const std::vector<Writer>& writers() {
  static const std::vector<Writer> table = {
      {"CalculiX", writing<CalculiXControl>([](auto& c, const std::string& f, CAERep* r) { return c.writeScripts(f, r, false); })},
      {"Abaqus", writing<FemAbaqusControl>([](auto& c, const std::string& f, CAERep* r) { return c.write(f, "job.inp", r); })},
      {"FrontISTR", writing<FrontISTRControl>([](auto& c, const std::string& f, CAERep* r) {
         return c.write(FRONTISTR_SCRIPT_ANALYSIS, f, r, false);
       })},
      {"Elmer", writing<ElmerControl>([](auto& c, const std::string& f, CAERep* r) { return c.writeScripts(f, r); })},
      {"APDL", writing<ApdlControl>([](auto& c, const std::string& f, CAERep* r) { return c.writeScripts(f, r); })},
      {"Nastran", writing<FemNastranControl>([](auto& c, const std::string& f, CAERep* r) { return c.write(f, "bar.dat", r, false); })},
      {"Code_Aster", writing<CodeAsterControl>([](auto& c, const std::string& f, CAERep* r) { return c.writeScripts(f, r); })},
      {"OpenRadioss", writing<RadiossControl>([](auto& c, const std::string& f, CAERep* r) { return c.writeStarterScripts(f, r); })},
  };
  return table;
}

CAEBC* condition(unsigned id, BCType type, const std::vector<bool>& flags, const std::vector<double>& values) {
  auto* bc = new CAEBC(id);
  bc->setCombo(id, "C", type, int(values.size()));
  bc->addStep(0, 0.0, flags, std::vector<double>(values.size(), 0.0), kvGph::ConditionStepValue);
  bc->addStep(1, 1.0, flags, values, kvGph::ConditionStepValue);
  return bc;
}

/// The bar of Young's modulus `modulus`, fixed at its base and stretched at its top by `stretch`,
/// written by `w` into `folder` (made afresh, with the bar's mesh): whether the writer said it
/// wrote the deck.
bool writeBar(const Writer& w, const fs::path& folder, double modulus, double stretch, bool freshFolder,
              std::string* why = nullptr) {
  if (freshFolder) {
    fs::remove_all(folder);
    fs::create_directories(folder);
    writeBarMesh(folder, 0.1, 1.0, 4);
  }
  AnsweringMaterial material(7, modulus, 0.3, 7850.0, 50.0, 460.0, 1.2e-5);
  CAERep repository;
  CAESet* set = barCase(1, PHYSICS_STRUCTURAL, ANALYSIS_STATIC, {CCX_STATIC}, &material);
  set->bcSet->addBC(condition(Base, BC_FIXED_SUPPORT, std::vector<bool>(6, true), std::vector<double>(6, 0.0)));
  set->bcSet->addBC(condition(Top, BC_DISPLACEMENT, {false, false, true, false, false, false},
                              {0.0, 0.0, stretch, 0.0, 0.0, 0.0}));
  repository.add(1, set);
  repository.setActiveDocument(1, "Bar", w.name);
  std::string reason;
  try {
    const bool ok = w.write(folder, &repository, reason);
    if (why) *why = reason;
    return ok;
  } catch (const Viraz::ExceptionHandler& e) {
    if (why) *why = e.what();
    return false;
  }
}

}  // namespace

TEST(DeckFullDisk, EveryDeckOnAFullDiskFailsAndCutsNoFile) {
  const fs::path root = ownFolder("deck-full-disk");
  for (const Writer& w : writers()) {
    // The files of a complete write of the new deck, and of the previous deck it replaces.
    // Both in the same folder, since a deck may name its folder.
    const fs::path folder = root / w.name;
    std::string why;
    ASSERT_TRUE(writeBar(w, folder, 210e9, 0.002, true, &why)) << w.name << ": " << why;
    const std::map<std::string, std::string> written = filesBelow(folder);
    std::size_t largest = 0;
    for (const auto& [name, bytes] : written)
      if (name != "mesh_korvan.inp") largest = std::max(largest, bytes.size());
    ASSERT_GT(largest, 8u) << w.name;
    for (const rlim_t limit : {rlim_t(0), rlim_t(5), rlim_t(largest / 2), rlim_t(largest - 1)}) {
      SCOPED_TRACE(std::string(w.name) + ", files of at most " + std::to_string(limit) + " bytes");
      ASSERT_TRUE(writeBar(w, folder, 70e9, 0.001, true));
      const std::map<std::string, std::string> before = filesBelow(folder);
      ASSERT_NE(before, written) << "the previous deck must differ from the new one";
      const Viraz::IsolatedOutcome o = fulldisk::saveUnderLimit(limit, [&] { return writeBar(w, folder, 210e9, 0.002, false); });
      ASSERT_TRUE(o.ok()) << o.describe() << " " << o.data;
      EXPECT_EQ(o.data, "refused");
      const std::map<std::string, std::string> after = filesBelow(folder);
      for (const auto& [name, bytes] : after) {
        const auto old = before.find(name);
        const auto complete = written.find(name);
        const bool kept = old != before.end() && old->second == bytes;
        const bool replaced = complete != written.end() && complete->second == bytes;
        EXPECT_TRUE(kept || replaced) << name << " is neither the previous file nor the complete new one ("
                                      << bytes.size() << " bytes)";
      }
      for (const auto& [name, bytes] : before) EXPECT_EQ(after.count(name), 1u) << name << " was removed";
    }
  }
}

// The case file and the in-house solver's input of a full case, written by the hub onto a full
// disk at the same points: each write fails, and no file is left cut short. The case file that
// was there stays as it was (a failed deck takes the earlier deck away, as every deck of the hub
// does, so that no run takes it for this one).
TEST(DeckFullDisk, TheCaseFileAndTheSolverInputOnAFullDisk) {
  struct Output {
    const char* name;
    std::function<bool(CCaeHub&, const fs::path&)> write;
    bool keepsTheEarlierFiles;
  };
  const std::vector<Output> outputs = {
      {"case file", [](CCaeHub& hub, const fs::path& dir) { return bool(hub.writeJson((dir / "case.json").string())); },
       true},
      {"MFEM input", [](CCaeHub& hub, const fs::path& dir) { return bool(hub.writeMFEMSolverScript(dir.string())); },
       false},
  };
  const auto writeWith = [](const Output& output, const fs::path& dir) {
    CCaeHub hub;
    hub.setCAE(5, makeFullCase(5));
    hub.setActiveDocument(5, "Bracket", "CalculiX");
    return output.write(hub, dir);
  };
  const fs::path root = ownFolder("hub-full-disk");
  for (const Output& output : outputs) {
    const fs::path dir = root / output.name;
    fs::remove_all(dir);
    fs::create_directories(dir);
    ASSERT_TRUE(writeWith(output, dir)) << output.name;
    const std::map<std::string, std::string> written = filesBelow(dir);
    std::size_t largest = 0;
    for (const auto& [name, bytes] : written) largest = std::max(largest, bytes.size());
    ASSERT_GT(largest, 8u) << output.name;
    for (const rlim_t limit : {rlim_t(0), rlim_t(5), rlim_t(largest / 2), rlim_t(largest - 1)}) {
      SCOPED_TRACE(std::string(output.name) + ", files of at most " + std::to_string(limit) + " bytes");
      fs::remove_all(dir);
      fs::create_directories(dir);
      for (const auto& [name, bytes] : written) writeFile(dir / name, "earlier " + name + "\n");
      const std::map<std::string, std::string> before = filesBelow(dir);
      const Viraz::IsolatedOutcome o = fulldisk::saveUnderLimit(limit, [&] { return writeWith(output, dir); });
      ASSERT_TRUE(o.ok()) << o.describe() << " " << o.data;
      EXPECT_EQ(o.data, "refused");
      const std::map<std::string, std::string> after = filesBelow(dir);
      if (output.keepsTheEarlierFiles) {
        EXPECT_EQ(after, before);
      }
      for (const auto& [name, bytes] : after) {
        const auto old = before.find(name);
        const auto complete = written.find(name);
        EXPECT_TRUE((old != before.end() && old->second == bytes) || (complete != written.end() && complete->second == bytes))
            << name << " is neither the earlier file nor the complete new one (" << bytes.size() << " bytes)";
      }
    }
  }
}
