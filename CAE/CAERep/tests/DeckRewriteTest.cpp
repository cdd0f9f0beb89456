// One deck writer used for several writes in turn, as the case hub and a user who writes a deck,
// changes the study and writes it again use it: a first study, then a write that is refused, then
// a second study. The second study's files, reason and warnings must be those of a writer that
// never wrote before: nothing of the first study (its cards, sets, loads or notes) and no reason
// of the refused write carried over.

#include "ApdlControl.h"
#include "CalculiXControl.h"
#include "CcxFixture.h"
#include "CodeAsterControl.h"
#include "ElmerControl.h"
#include "ExceptionHandler.h"
#include "FemAbaqusControl.h"
#include "FemNastranControl.h"
#include "FrontISTRControl.h"
#include "RadiossControl.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>

using namespace kvCAE;
using namespace caseTest;
using namespace ccxTest;

namespace {

/// What one write left: whether it wrote, the writer's reason and warnings afterwards.
struct Outcome {
  bool written = false;
  std::string error;
  std::vector<std::string> warnings;
};

/// A writer object kept across calls: `write` writes the active case of the repository into the
/// folder with that same object each time.
struct Writer {
  const char* name;
  std::function<std::function<Outcome(const fs::path&, CAERep*)>()> make;
};

template <class Control, class Call>
std::function<std::function<Outcome(const fs::path&, CAERep*)>()> keeping(Call call) {
  return [call] {
    auto control = std::make_shared<Control>();
    return [control, call](const fs::path& folder, CAERep* repository) {
      Outcome o;
      try {
        o.written = call(*control, folder.string(), repository);
      } catch (const Viraz::ExceptionHandler& e) {
        o.error = e.what();
      }
      if (o.error.empty()) o.error = control->error();
      if constexpr (requires { control->warnings(); }) o.warnings = control->warnings();
      return o;
    };
  };
}

const std::vector<Writer>& writers() {
  static const std::vector<Writer> table = {
      {"CalculiX", keeping<CalculiXControl>([](auto& c, const std::string& f, CAERep* r) { return c.writeScripts(f, r, false); })},
      {"Abaqus", keeping<FemAbaqusControl>([](auto& c, const std::string& f, CAERep* r) { return c.write(f, "job.inp", r); })},
      {"FrontISTR", keeping<FrontISTRControl>([](auto& c, const std::string& f, CAERep* r) {
         return c.write(FRONTISTR_SCRIPT_ANALYSIS, f, r, false);
       })},
      {"Elmer", keeping<ElmerControl>([](auto& c, const std::string& f, CAERep* r) { return c.writeScripts(f, r); })},
      {"APDL", keeping<ApdlControl>([](auto& c, const std::string& f, CAERep* r) { return c.writeScripts(f, r); })},
      {"Nastran", keeping<FemNastranControl>([](auto& c, const std::string& f, CAERep* r) { return c.write(f, "bar.dat", r, false); })},
      {"Code_Aster", keeping<CodeAsterControl>([](auto& c, const std::string& f, CAERep* r) { return c.writeScripts(f, r); })},
      {"OpenRadioss", keeping<RadiossControl>([](auto& c, const std::string& f, CAERep* r) { return c.writeStarterScripts(f, r); })},
  };
  return table;
}

CAEBC* condition(unsigned id, const char* name, BCType type, const std::vector<bool>& flags,
                 const std::vector<double>& values) {
  auto* bc = new CAEBC(id);
  bc->setCombo(id, name, type, int(values.size()));
  bc->addStep(0, 0.0, flags, std::vector<double>(values.size(), 0.0), kvGph::ConditionStepValue);
  bc->addStep(1, 1.0, flags, values, kvGph::ConditionStepValue);
  return bc;
}

/// The studies of the bar. The first pulls the top and holds a side node across; the
/// second only stretches the top by a displacement, on another material: whatever of the first
/// that stayed in the writer would show in the second's files.
enum class Study { PulledWithASideHold, Stretched };

Outcome writeBar(const std::function<Outcome(const fs::path&, CAERep*)>& write, const fs::path& folder, Study study) {
  std::error_code ec;  // a folder that cannot be made stays so: the writer is to find it out
  fs::remove_all(folder, ec);
  if (fs::create_directories(folder, ec) || fs::is_directory(folder)) writeBarMesh(folder, 0.1, 1.0, 4);
  const bool first = study == Study::PulledWithASideHold;
  AnsweringMaterial material(7, first ? 70e9 : 210e9, first ? 0.33 : 0.3, first ? 2700.0 : 7850.0, 50.0, 460.0, 1.2e-5);
  CAERep repository;
  CAESet* set = barCase(1, PHYSICS_STRUCTURAL, ANALYSIS_STATIC, {CCX_STATIC}, &material);
  set->bcSet->addBC(condition(Base, "Base", BC_FIXED_SUPPORT, std::vector<bool>(6, true), std::vector<double>(6, 0.0)));
  if (first) {
    set->bcSet->addBC(condition(Top, "Pull", BC_DISPLACEMENT, {false, false, true, false, false, false},
                                {0.0, 0.0, 0.001, 0.0, 0.0, 0.0}));
    set->bcSet->addBC(condition(Side, "Side", BC_DISPLACEMENT, {true, false, false, false, false, false},
                                std::vector<double>(6, 0.0)));
  } else {
    set->bcSet->addBC(condition(Top, "Stretch", BC_DISPLACEMENT, {false, false, true, false, false, false},
                                {0.0, 0.0, 0.002, 0.0, 0.0, 0.0}));
  }
  repository.add(1, set);
  repository.setActiveDocument(1, "Bar", "deck");
  return write(folder, &repository);
}

using Write = std::function<Outcome(const fs::path&, CAERep*)>;

/// Writes the second study with a fresh writer and then with one writer object after `before`
/// has used it: the second study's outcome and files must be the same both times.
void expectTheSecondStudyAsAFreshWriterWritesIt(const Writer& w, const fs::path& folder,
                                               const std::function<void(const Write&)>& before) {
  SCOPED_TRACE(w.name);
  const Outcome fresh = writeBar(w.make(), folder, Study::Stretched);
  ASSERT_TRUE(fresh.written) << fresh.error;
  const std::map<std::string, std::string> expected = filesBelow(folder);

  const Write writer = w.make();
  before(writer);
  const Outcome again = writeBar(writer, folder, Study::Stretched);
  EXPECT_TRUE(again.written) << again.error;
  EXPECT_EQ(again.error, fresh.error);
  EXPECT_EQ(again.warnings, fresh.warnings);
  const std::map<std::string, std::string> written = filesBelow(folder);
  EXPECT_EQ(written.size(), expected.size());
  for (const auto& [file, bytes] : expected) {
    const auto it = written.find(file);
    ASSERT_NE(it, written.end()) << file << " is missing";
    EXPECT_EQ(it->second, bytes) << file << " differs from a fresh writer's";
  }
}

}  // namespace

TEST(DeckRewrite, AWriterUsedAgainWritesWhatAFreshOneWrites) {
  const fs::path root = ownFolder("deck-rewrite");
  writeFile(root / "a file", "x\n");
  for (const Writer& w : writers())
    expectTheSecondStudyAsAFreshWriterWritesIt(w, root / w.name, [&](const Write& writer) {
      const Outcome first = writeBar(writer, root / (std::string(w.name) + "-first"), Study::PulledWithASideHold);
      ASSERT_TRUE(first.written) << first.error;
      CAERep none;  // no active case: refused
      fs::create_directories(root / (std::string(w.name) + "-refused"));
      const Outcome refused = writer(root / (std::string(w.name) + "-refused"), &none);
      EXPECT_FALSE(refused.written);
      EXPECT_FALSE(refused.error.empty());
      // A folder that cannot be made (below a file): refused for that reason, with no warning of
      // the writes before it.
      const Outcome blocked = writeBar(writer, root / "a file" / w.name, Study::PulledWithASideHold);
      EXPECT_FALSE(blocked.written);
      EXPECT_NE(blocked.error.find("folder"), std::string::npos) << blocked.error;
      EXPECT_TRUE(blocked.warnings.empty()) << blocked.warnings.front();
    });
}

// The entries that write the deck file into a folder already made, called on one writer object:
// after a refused call, the next call writes the deck a fresh writer writes, and says so.
TEST(DeckRewrite, TheFileEntryUsedAgainAfterARefusalWritesTheDeck) {
  const std::vector<Writer> entries = {
      {"Elmer", keeping<ElmerControl>([](auto& c, const std::string& f, CAERep* r) { return c.WriteControlFile(f, r); })},
      {"APDL", keeping<ApdlControl>([](auto& c, const std::string& f, CAERep* r) {
         return c.writeControlFile(f + "/" + ApdlControl::fileName(), "/INPUT,'mesh_korvan','inp'", r);
       })},
      {"Nastran", keeping<FemNastranControl>([](auto& c, const std::string& f, CAERep* r) {
         return c.WriteControlFile(f + "/bar.dat", r, false);
       })},
  };
  const fs::path root = ownFolder("deck-rewrite-file-entry");
  for (const Writer& w : entries)
    expectTheSecondStudyAsAFreshWriterWritesIt(w, root / w.name, [&](const Write& writer) {
      CAERep none;
      EXPECT_FALSE(writer(root / w.name, &none).written);
    });
}
