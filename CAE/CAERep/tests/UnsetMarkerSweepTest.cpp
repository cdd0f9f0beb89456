// A value the user left Free or blank holds the unset marker (about 7.88861e-31). No deck may
// carry the marker, nor its unit conversion (7.88861e-28, 7.88861e-34, ...): a free component
// stays free, a blank value of a load is 0 or refused. Every structural and thermal deck is
// written for a bar with such conditions and its files are searched for the marker's digits.

#include "ApdlControl.h"
#include "CalculiXControl.h"
#include "CcxFixture.h"
#include "CodeAsterControl.h"
#include "FemNastranControl.h"
#include "ElmerControl.h"
#include "FemAbaqusControl.h"
#include "FrontISTRControl.h"
#include "RadiossControl.h"
#include "ExceptionHandler.h"
#include "kvUnitTypes.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <regex>

using namespace kvCAE;
using namespace caseTest;
using namespace ccxTest;

namespace {

// The conditions below pass this constant as a value, while leaks looks for its printed digits as
// fixed texts: if the constant changes, those texts must change with it, or the sweep finds
// nothing and still passes.
const double unset = kvUnit::dInvalidValue;

// Gives the different write calls of the solver controls one shape, folder and repository in,
// success out. The name also becomes part of a folder name, so it must be valid in a path.
struct Writer {
  const char* name;
  std::function<bool(const fs::path&, CAERep*)> write;
};

// The table is built on the first call and kept, so the returned reference stays valid. Each entry
// makes a new control per call, so no control object carries over from one deck to the next.
const std::vector<Writer>& writers() {
  static const std::vector<Writer> table = {
      {"CalculiX", [](const fs::path& f, CAERep* r) { return CalculiXControl().writeScripts(f.string(), r, false); }},
      {"Abaqus", [](const fs::path& f, CAERep* r) { return FemAbaqusControl().write(f.string(), "job.inp", r); }},
      {"FrontISTR",
       [](const fs::path& f, CAERep* r) {
         return FrontISTRControl().write(FRONTISTR_SCRIPT_ANALYSIS, f.string(), r, false);
       }},
      {"Elmer", [](const fs::path& f, CAERep* r) { return ElmerControl().writeScripts(f.string(), r); }},
      {"APDL", [](const fs::path& f, CAERep* r) { return ApdlControl().writeScripts(f.string(), r); }},
      {"Nastran", [](const fs::path& f, CAERep* r) { return FemNastranControl().write(f.string(), "bar.dat", r, false); }},
      {"Code_Aster", [](const fs::path& f, CAERep* r) { return CodeAsterControl().writeScripts(f.string(), r); }},
      {"OpenRadioss", [](const fs::path& f, CAERep* r) { return RadiossControl().writeStarterScripts(f.string(), r); }},
  };
  return table;
}

// The id serves both as the condition's own id and as the one given to setCombo. Flags and values
// run in parallel, one entry per component, and must have the same length. A true flag with the
// marker is a blank value; a false flag with the marker is a free component.
CAEBC* condition(unsigned id, BCType type, const std::vector<bool>& flags, const std::vector<double>& values) {
  auto* bc = new CAEBC(id);
  bc->setCombo(id, "C", type, int(values.size()));
  // Step 0 holds zeros under the same flags, so the marker enters through step 1 alone.
  bc->addStep(0, 0.0, flags, std::vector<double>(values.size(), 0.0), kvGph::ConditionStepValue);
  bc->addStep(1, 1.0, flags, values, kvGph::ConditionStepValue);
  return bc;
}

/// The files of the folder, but the mesh the test wrote, that hold the marker's digits.
std::string leaks(const fs::path& folder) {
  std::string found;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    if (!entry.is_regular_file() || entry.path().filename() == "mesh_korvan.inp") continue;
    const std::string text = readFile(entry.path());
    // The marker itself, or a share of it (a force spread over nodes): no value of these decks
    // is near 1e-20.
    std::smatch tiny;
    // Catches exponents from e-20 to e-39 whatever the leading digits: a quarter of the marker
    // prints as 1.97215e-31, which neither digit text below would match.
    const bool shared = std::regex_search(text, tiny, std::regex("[0-9]e-[23][0-9]"));
    // The digit texts also find the marker where the exponent is written otherwise, as in
    // 7.88861E-31 or 0.788861e-30. The entry "e-" is not searched for as it stands; it selects the
    // place found by the pattern above.
    for (const char* digits : {"7.8886", "788861", "e-"}) {
      std::size_t at = text.find(digits);
      if (std::string(digits) == "e-") at = shared ? std::size_t(tiny.position(0)) : std::string::npos;
      if (at == std::string::npos) continue;
      // On the first line rfind gives npos, and adding 1 wraps it to 0, the start of the text. A
      // last line without a line break works too, as substr cuts the count at the end.
      const std::size_t begin = text.rfind('\n', at) + 1;
      found += entry.path().filename().string() + ": " + text.substr(begin, text.find('\n', at) - begin) + "\n";
      // One line per file is enough to report it.
      break;
    }
  }
  return found;
}

// The conditions function runs anew for each writer and unit system and must create new conditions
// every time. The text in what names the folder too, so it must differ between cases.
struct Sweep {
  const char* what;
  ePhysicsType physics;
  std::function<void(CAESet*)> conditions;
};

}  // namespace

TEST(UnsetMarkerSweep, NoDeckCarriesTheMarker) {
  const std::vector<Sweep> cases = {
      {"displacement with a free component", PHYSICS_STRUCTURAL,
       [](CAESet* set) {
         // The base is fully given with plain zeros, so a marker in the deck can only stem from
         // the second condition.
         set->bcSet->addBC(condition(Base, BC_FIXED_SUPPORT, std::vector<bool>(6, true), std::vector<double>(6, 0.0)));
         set->bcSet->addBC(condition(Corner, BC_DISPLACEMENT, {true, false, true, false, false, false},
                                     {0.1, unset, 0.0, unset, unset, unset}));
       }},
      {"displacement with a fixed component left blank", PHYSICS_STRUCTURAL,
       [](CAESet* set) {
         set->bcSet->addBC(condition(Base, BC_FIXED_SUPPORT, std::vector<bool>(6, true), std::vector<double>(6, 0.0)));
         set->bcSet->addBC(condition(Corner, BC_DISPLACEMENT, {true, true, true, false, false, false},
                                     {0.1, unset, 0.0, unset, unset, unset}));
       }},
      {"force with blank components", PHYSICS_STRUCTURAL,
       [](CAESet* set) {
         set->bcSet->addBC(condition(Base, BC_FIXED_SUPPORT, std::vector<bool>(6, true), std::vector<double>(6, 0.0)));
         CAEBC* force = condition(Top, BC_FORCE, {true, true, true}, {unset, 10.0, unset});
         std::map<unsigned, double> weights;
         // Equal weights spread the force over the layer's nodes, so a deck may hold a share of
         // the marker instead of the marker itself.
         for (unsigned node : layerNodes(4)) weights[node] = 1.0;
         force->setNodalValues(weights, 4.0);
         set->bcSet->addBC(force);
       }},
      {"nodal force with a free and a blank component", PHYSICS_STRUCTURAL,
       [](CAESet* set) {
         set->bcSet->addBC(condition(Base, BC_FIXED_SUPPORT, std::vector<bool>(6, true), std::vector<double>(6, 0.0)));
         // One condition covers three states: free with the marker, set to 10, and active but
         // blank.
         set->bcSet->addBC(condition(AllNodes, BC_NODAL_FORCE, {false, true, true}, {unset, 10.0, unset}));
       }},
      {"pressure left blank", PHYSICS_STRUCTURAL,
       [](CAESet* set) {
         set->bcSet->addBC(condition(Base, BC_FIXED_SUPPORT, std::vector<bool>(6, true), std::vector<double>(6, 0.0)));
         set->bcSet->addBC(condition(Top, BC_PRESSURE, {true}, {unset}));
       }},
      {"temperature unset", PHYSICS_THERMAL,
       [](CAESet* set) {
         set->bcSet->addBC(condition(Base, BC_TEMPERATURE, {true}, {20.0}));
         set->bcSet->addBC(condition(Top, BC_TEMPERATURE, {true}, {unset}));
       }},
      {"heat flux left blank", PHYSICS_THERMAL,
       [](CAESet* set) {
         set->bcSet->addBC(condition(Base, BC_TEMPERATURE, {true}, {20.0}));
         set->bcSet->addBC(condition(Top, BC_HEAT_FLUX, {true}, {unset}));
       }},
  };
  // Seven cases, two unit systems and eight writers give 112 decks, each in a folder of its own.
  for (const Sweep& c : cases)
    for (unsigned system : {1u, 3u})
      for (const Writer& w : writers()) {
        // Declared before the repository, so it is destroyed after it; the set is given only its
        // address.
        DeckMaterial material(7, 210e9, 0.3, 7850.0, 50.0, 460.0, 1.2e-5);
        const fs::path folder = ownFolder("unset-sweep") / (std::string(w.name) + " " + c.what + " " + std::to_string(system));
        // Files left by an earlier run would be searched as well and reported as leaks of this
        // one.
        fs::remove_all(folder);
        fs::create_directories(folder);
        // The bar keeps its size in system 3 through larger numbers: 0.1 by 1.0 becomes 100 by
        // 1000.
        const double scale = system == 3 ? 1000.0 : 1.0;
        writeBarMesh(folder, 0.1 * scale, 1.0 * scale, 4);
        CAERep repository;
        CAESet* set = barCase(system, c.physics, ANALYSIS_STATIC, {c.physics == PHYSICS_THERMAL ? CCX_HEAT_TRANSFER : CCX_STATIC},
                              &material);
        c.conditions(set);
        repository.add(1, set);
        repository.setActiveDocument(1, "Bar", w.name);
        // A refusal, by false or by exception, does not fail the test; ok and error only explain a
        // failure. Files written before the refusal are still searched.
        bool ok = false;
        std::string error;
        try {
          ok = w.write(folder, &repository);
        } catch (const Viraz::ExceptionHandler& e) {
          error = e.what();
        }
        EXPECT_EQ(leaks(folder), "") << w.name << ", " << c.what << ", unit system " << system << " (written: " << ok
                                     << error << ")";
      }
}
