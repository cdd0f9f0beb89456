#include "ApdlControl.h"

#include "CAEBC.h"
#include "CAEBCS.h"
#include "CAEBodyC.h"
#include "CAEContact.h"
#include "CAEDC.h"
#include "CAEDCS.h"
#include "CAEIC.h"
#include "CAEICS.h"
#include "CAERep.h"
#include "CAESet.h"
#include "CalculiXCtrlBase.h"
#include "CAESolve.h"
#include "CAETools.h"
#include "CCaeHub.h"
#include "DeckFile.h"
#include "DeckUnits.h"
#include "ExceptionHandler.h"
#include "MeshTools.h"
#include "kvUnitSentinel.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>

namespace kvCAE {

using namespace CcxText;

namespace {

/// A moment through a remote point; the case model gives this kind no name of its own.
constexpr BCType BC_MOMENT = BCType(12);

/// A user's text on an APDL line: no control characters, and no "$", which would start a
/// further command on the same line.
std::string text(const std::string& name) { return CAETools::cleanName(name, "$"); }

/// The project's name as a title: APDL substitutes the parameter between two "%" of a title,
/// ends it at a "!" (a comment) and reads 72 characters of it. Without those signs, and cut
/// between characters.
std::string title(const std::string& name) {
  std::string t = CAETools::cleanName(name, "$%!");
  if (t.size() > 72) {
    std::size_t n = 72;
    while (n > 0 && (static_cast<unsigned char>(t[n]) & 0xC0) == 0x80) --n;
    t.resize(n);
  }
  return t;
}

std::string value(double v) { return number(v == 0.0 ? 0.0 : v); }  // no "-0"

/// A load in the deck's units. One that overflows there (1e308 lbf is no number of newtons, and
/// the conversion gives the unset marker, a tiny number that would pass for the load) refuses
/// the deck, naming the condition.
double inDeck(CcxDeckContext& context, kvUnit::kvQuantity quantity, double v, const std::string& name) {
  const double deck = context.units.value(quantity, v);
  if (std::isfinite(deck) && !kvUnit::isInvalidValue(deck)) return deck;
  context.refuse("the load \"" + name + "\" has a value that overflows in the deck's units");
  return 0.0;
}

bool isConstraint(BCType t) { return t == BC_FIXED_SUPPORT || t == BC_DISPLACEMENT || t == BC_FIXED_ROTATION; }

/// A load component as the deck gives it: one left blank (the unset marker) carries no load.
double load(double v) { return kvUnit::isInvalidValue(v) ? 0.0 : v; }

bool finite(const std::vector<double>& values, std::size_t count) {
  if (values.size() < count) return false;
  for (std::size_t i = 0; i < count; ++i)
    if (!std::isfinite(values[i])) return false;
  return true;
}

/// APDL reads names in any case as the same.
std::string upper(std::string text) {
  for (char& c : text) c = char(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

/// Why the deck at `path` cannot select the nodes of a condition, empty when it can. A condition's
/// nodes are the mesh file's component "ID_<id>"; a CMSEL of a component the mesh file does not
/// define (it defines none for a group without nodes) keeps the nodes selected before it, all of
/// them, and the condition would act on the whole model. Only a mesh file already in the deck's
/// folder can be looked at.
std::string undefinedComponent(const std::string& path, const CAESet& set) {
  const std::string name = kvMsh::MeshTools::getMeshFileNameByType(kvMsh::MeshFileApdl);
  std::ifstream mesh(path.substr(0, path.find_last_of('/') + 1) + name);
  if (!mesh || !set.bcSet) return {};
  std::set<std::string> defined;
  for (std::string l; std::getline(mesh, l);) {
    if (l.size() < 3 || upper(l.substr(0, 3)) != "CM,") continue;
    std::string component = l.substr(3, l.find(',', 3) - 3);
    component.erase(0, component.find_first_not_of(' '));
    component.erase(component.find_last_not_of(' ') + 1);
    defined.insert(upper(component));
  }
  for (const auto& [id, bc] : set.bcSet->getBCs()) {
    if (!bc) continue;
    const int kind = int(bc->type);
    const bool selects = isConstraint(bc->type) || kind == BC_PRESSURE || kind == BC_NODAL_FORCE ||
                         (kind == BC_FORCE && bc->remoteNodeId <= 0);
    if (selects && !defined.count(upper(setName(id))))
      return "the condition \"" + text(bc->name) + "\" acts on the component " + setName(id) + ", which the mesh file \"" +
             name + "\" in the deck's folder does not define: its CMSEL would keep the nodes selected before, and the "
             "condition would act on those";
  }
  return {};
}

/// The nodes that the element lines ("EN") of the mesh file in the deck's folder use: the nodes
/// that have degrees of freedom. None when the folder holds no mesh file to look at.
std::optional<std::set<unsigned>> elementNodes(const std::string& path) {
  const std::string name = kvMsh::MeshTools::getMeshFileNameByType(kvMsh::MeshFileApdl);
  std::ifstream mesh(path.substr(0, path.find_last_of('/') + 1) + name);
  if (!mesh) return std::nullopt;
  std::set<unsigned> nodes;
  for (std::string l; std::getline(mesh, l);) {
    if (l.size() < 3 || upper(l.substr(0, 3)) != "EN,") continue;
    std::istringstream fields(l.substr(3));
    bool id = true;  // the first field is the element's own id
    for (std::string f; std::getline(fields, f, ',');) {
      char* end = nullptr;
      const unsigned long n = std::strtoul(f.c_str(), &end, 10);
      if (!id && end != f.c_str()) nodes.insert(unsigned(n));
      id = false;
    }
  }
  return nodes;
}

/// Whether the deck has a command for a load of the kind: forces, nodal forces, pressures,
/// accelerations and gravities; a moment needs its remote point.
bool writesLoad(int kind, const CAEBC* bc) {
  switch (kind) {
    case BC_FORCE:
    case BC_NODAL_FORCE:
    case BC_PRESSURE:
    case BC_BODY_ACCELERATION:
    case BC_EARTH_GRAVITY: return true;
    case BC_MOMENT: return bc && bc->remoteNodeId > 0;
    default: return false;
  }
}

}  // namespace

const char* ApdlControl::dofLabel(unsigned index) {
  static const char* labels[6] = {"UX", "UY", "UZ", "ROTX", "ROTY", "ROTZ"};
  return index < 6 ? labels[index] : "UX";
}

const char* ApdlControl::forceLabel(unsigned index) {
  static const char* labels[6] = {"FX", "FY", "FZ", "MX", "MY", "MZ"};
  return index < 6 ? labels[index] : "FX";
}

bool ApdlControl::writeScripts(const std::string& directory, CAERep* repository) {
  context = CcxDeckContext{};
  if (!DeckRules::makeFolder(directory, context)) return false;
  const std::string mesh = kvMsh::MeshTools::getMeshFileNameByType(kvMsh::MeshFileApdl);
  // APDL runs in the deck's folder: the mesh file by its plain name, base and extension apart.
  const auto dot = mesh.rfind('.');
  const std::string input = "/INPUT,'" + mesh.substr(0, dot) + "','" + mesh.substr(dot + 1) + "'";
  return writeControlFile(directory + "/" + fileName(), input, repository);
}

std::string ApdlControl::unwrittenStudy(const CAESet& set) {
  // The deck carries structural commands only: another study would lose all its conditions.
  if (set.getPhysicsType() != PHYSICS_STRUCTURAL) return "APDL decks are written for structural studies";
  if (std::string why = DeckRules::unwrittenStep(set, "the APDL deck"); !why.empty()) return why;
  // The deck has no body-temperature commands: a heated study would be solved cold.
  if (std::string why = DeckRules::unwrittenTemperatureLoad(set, "the APDL deck"); !why.empty()) return why;
  // The deck writes forces, nodal forces, pressures, accelerations and gravities; a moment needs
  // its remote point. A body force or a rotational velocity would be left out of the solution.
  if (std::string why = DeckRules::unwrittenLoad(set, "the APDL deck", writesLoad); !why.empty())
    return why;
  // A nodal force's MX to MZ on the nodes of solid elements, which have no rotations, would move
  // nothing. Only shells give nodes rotations here: the APDL mesh has no beam element and leaves
  // beam and truss parts out, so a model holding them beside solids has none on its nodes.
  if (set.bcSet)
    for (const auto& [id, bc] : set.bcSet->getBCs())
      if (bc)
        if (std::string why = StepRowTests::momentOnSolids(*bc, bc->onShellBody, "APDL"); !why.empty())
          return why;
  // Its supports are the D commands of fixed supports, displacements and fixed rotations.
  if (std::string why = DeckRules::unwrittenSupport(set, "the APDL deck", [](int kind) { return kind == BC_FIXED_ROTATION; });
      !why.empty())
    return why;
  // Nor has it commands for an imposed velocity or acceleration of a transient study.
  if (std::string why = DeckRules::unwrittenMotion(set, "the APDL deck"); !why.empty()) return why;
  // Nor IC commands: a transient study whose bodies start moving would be started at rest.
  if (set.getAnalysisType() == ANALYSIS_TRANSIENT && set.icSet)
    for (const auto& [id, ic] : set.icSet->getICs()) {
      if (!ic || (ic->type != BC_INITIAL_VELOCITY && ic->type != BC_INITIAL_ACCELERATION)) continue;
      bool moves = false;
      for (double v : ic->values) moves = moves || (v != 0.0 && !kvUnit::isInvalidValue(v));
      if (moves)
        return std::string("the initial ") + (ic->type == BC_INITIAL_VELOCITY ? "velocity" : "acceleration") + " \"" +
               text(ic->name) + "\" has no command in the APDL deck, and the study solved without it would start at "
               "rest: remove it or write the study for a solver that takes it";
    }
  return {};
}

bool ApdlControl::writeControlFile(const std::string& path, const std::string& input, CAERep* repository) {
  // Each write starts afresh: a reason or warning of a write before it is none of this one's.
  context = CcxDeckContext{};
  CAESet* set = DeckRules::activeCase(repository, "an APDL deck", context);
  if (!set) return false;
  if (const std::string why = unwrittenStudy(*set); !why.empty()) return context.refuse(why);
  if (!DeckUnitSystem::forCase(*set, context.units, context.error)) return false;
  if (const std::string why = undefinedComponent(path, *set); !why.empty()) return context.refuse(why);
  meshNodes = elementNodes(path);
  DeckFile file(path);
  if (!file.isOpen()) throw Viraz::ExceptionHandler(DeckRules::cannotOutput(path));
  std::ofstream& out = file.out();
  writeHeader(set->getProjectName(), out);
  bool ok = writeMaterials(out, set);
  line(out, "!");
  line(out, "! Mesh (nodes, elements, section data and components)");
  line(out, "!");
  line(out, input);
  ok = ok && writeSteps(out, set);
  // The deck writes no contact pairs: bodies a contact joins are solved apart.
  if (set->dcSet)
    for (const auto& [id, contact] : set->dcSet->getContacts())
      if (contact)
        context.warn("the contact \"" + text(contact->name) + "\" is not written for APDL: the bodies it joins are solved apart");
  if (!ok || context.failed()) {
    if (context.error.empty()) context.error = "the APDL deck could not be written";
    return false;
  }
  // A value that overflowed in the deck's units went out as the unset marker.
  if (!context.units.overflow().empty()) return context.refuse(context.units.overflow());
  if (!file.commit()) return context.refuse("cannot write \"" + path + "\": " + file.error());
  context.showWarnings();
  return true;
}

void ApdlControl::writeHeader(const std::string& projectName, std::ofstream& out) {
  line(out, "! Korvan to APDL (the Ansys mechanical solver)");
  line(out, "! Project: " + text(projectName));
  line(out, "! Run in APDL:  apdl_korvan.dat  (the mesh is read by the /INPUT line)");
  line(out, "/TITLE," + title(projectName));
}

bool ApdlControl::writeMaterials(std::ofstream& out, CAESet* set) {
  line(out, "!");
  line(out, "! Materials +++++++++++++++++++++++++++++++++++++++++++++++++");
  line(out, "!");
  if (!set->dcSet) return true;
  std::set<unsigned> written;
  for (const auto& [id, dc] : set->dcSet->getDCs()) {
    if (!dc) continue;
    // The material layer writes no APDL commands; the mesh file carries the sections.
    dc->writeToSolver(out, SOLVER_APDL, set->getPhysicsType(), id, written, context.units.unitId());
  }
  if (!written.empty()) context.warn("APDL decks carry no material commands: add them to the deck before it is run");
  return true;
}

bool ApdlControl::writeConstraints(std::ofstream& out, CAESet* set) {
  if (!set->bcSet) return true;
  bool banner = false;
  for (const auto& [id, bc] : set->bcSet->getBCs()) {
    if (!bc || !isConstraint(bc->type)) continue;
    if (!banner) {
      line(out, "!");
      line(out, "! Constraints +++++++++++++++++++++++++++++++++++++++++++++++++");
      line(out, "!");
      banner = true;
    }
    const BCEntry* row = bc->getBCEntry(1);
    if (!row || row->imposed.size() != 6 || row->values.size() != 6) {
      context.warn("the constraint \"" + text(bc->name) + "\" has no six components in load step 1 and is not written");
      continue;
    }
    line(out, "! " + text(bc->name));
    line(out, "CMSEL,S," + setName(id));
    for (unsigned k = 0; k < 6; ++k) {
      if (!row->imposed[k]) continue;
      double v = 0.0;
      if (bc->type == BC_DISPLACEMENT) {
        if (!std::isfinite(row->values[k]) || kvUnit::isInvalidValue(row->values[k]))
          return context.refuse("the displacement \"" + text(bc->name) + "\" is blank or not a number");
        v = k < 3 ? context.units.value(kvUnit::kvqLength, row->values[k]) : row->values[k];
      }
      line(out, std::string("D,ALL,") + dofLabel(k) + "," + value(v));
    }
    line(out, "ALLSEL");
  }
  return true;
}

bool ApdlControl::writeStepConstraints(unsigned step, CAESet* set, std::ofstream& out) {
  if (!set->bcSet) return true;
  auto valid = [](const BCEntry* row) { return row && row->imposed.size() == 6 && row->values.size() == 6; };
  auto valueOf = [&](const CAEBC* bc, const BCEntry* r, unsigned k, double& v) {
    v = 0.0;
    if (bc->type != BC_DISPLACEMENT) return true;
    if (!std::isfinite(r->values[k]) || kvUnit::isInvalidValue(r->values[k])) return false;
    v = k < 3 ? context.units.value(kvUnit::kvqLength, r->values[k]) : r->values[k];
    return true;
  };
  // DDELE frees a degree of freedom on every node of its component, also on the nodes it shares
  // with a constraint that still holds it: those constraints are applied again after the releases.
  std::array<bool, 6> released{};
  for (const auto& [id, bc] : set->bcSet->getBCs()) {
    if (!bc || !isConstraint(bc->type)) continue;
    const BCEntry* row = bc->getBCEntry(step);
    if (!valid(row)) continue;  // a step without a row of its own keeps the constraints it had
    // The constraint as the deck last set it: D commands stay until changed or deleted.
    const BCEntry* before = nullptr;
    for (unsigned s = step - 1; s >= 1 && !before; --s)
      if (valid(bc->getBCEntry(s))) before = bc->getBCEntry(s);
    std::vector<std::string> lines;
    for (unsigned k = 0; k < 6; ++k) {
      const bool was = before && before->imposed[k], is = row->imposed[k];
      double v = 0.0, old = 0.0;
      if (is && !valueOf(bc, row, k, v))
        return context.refuse("the displacement \"" + text(bc->name) + "\" is blank or not a number");
      if (was && !valueOf(bc, before, k, old)) old = std::nan("");
      if (is && (!was || v != old)) lines.push_back(std::string("D,ALL,") + dofLabel(k) + "," + value(v));
      else if (was && !is) {
        lines.push_back(std::string("DDELE,ALL,") + dofLabel(k));
        released[k] = true;
      }
    }
    if (lines.empty()) continue;
    line(out, "! " + text(bc->name) + " from step " + std::to_string(step));
    line(out, "CMSEL,S," + setName(id));
    for (const std::string& l : lines) line(out, l);
    line(out, "ALLSEL");
  }
  if (std::find(released.begin(), released.end(), true) == released.end()) return true;
  for (const auto& [id, bc] : set->bcSet->getBCs()) {
    if (!bc || !isConstraint(bc->type)) continue;
    // The row the constraint holds in this step: its own, or the latest whole one before it.
    const BCEntry* row = nullptr;
    for (unsigned s = step; s >= 1 && !row; --s)
      if (valid(bc->getBCEntry(s))) row = bc->getBCEntry(s);
    if (!row) continue;
    std::vector<std::string> lines;
    for (unsigned k = 0; k < 6; ++k) {
      double v = 0.0;
      if (!released[k] || !row->imposed[k]) continue;
      if (!valueOf(bc, row, k, v))
        return context.refuse("the displacement \"" + text(bc->name) + "\" is blank or not a number");
      lines.push_back(std::string("D,ALL,") + dofLabel(k) + "," + value(v));
    }
    if (lines.empty()) continue;
    line(out, "! " + text(bc->name) + " held again where a released constraint shares its nodes");
    line(out, "CMSEL,S," + setName(id));
    for (const std::string& l : lines) line(out, l);
    line(out, "ALLSEL");
  }
  return true;
}

bool ApdlControl::writeSteps(std::ofstream& out, CAESet* set) {
  const unsigned n = set->getNumLoadSteps();
  if (n == 0 || !set->solvePart) {
    // Without load steps there is nothing to solve: the constraints still go into the deck.
    line(out, "/SOLU");
    if (!writeConstraints(out, set)) return false;
    line(out, "FINISH");
    context.warn("the case has no load steps: the APDL deck solves nothing");
    return true;
  }
  const eAnalysisType analysis = set->getAnalysisType();
  const bool transient = set->getPhysicsType() == PHYSICS_STRUCTURAL && analysis == ANALYSIS_TRANSIENT;
  const bool nonlinear = set->hasNonlinearity();
  line(out, "/SOLU");
  if (analysis == ANALYSIS_MODAL) {
    unsigned modes = 0, iterations = 0;
    double tolerance = 0.0;
    set->getEigenSettings(modes, tolerance, iterations);
    if (modes == 0) return context.refuse("the modal study asks for no modes");
    line(out, "ANTYPE,2");
    line(out, "MODOPT,LANB," + std::to_string(modes));
    line(out, "MXPAND," + std::to_string(modes) + ",,,YES");
  } else {
    line(out, transient ? "ANTYPE,4" : "ANTYPE,0");
    line(out, std::string("NLGEOM,") + (nonlinear ? "ON" : "OFF"));
    if (nonlinear) line(out, "AUTOTS,ON");
  }
  line(out, "OUTRES,ALL,ALL");
  if (!writeConstraints(out, set)) return false;
  line(out, "!");
  line(out, "! Steps +++++++++++++++++++++++++++++++++++++++++++++++++++++");
  line(out, "!");
  const unsigned solved = analysis == ANALYSIS_MODAL ? 1u : n;
  if (analysis == ANALYSIS_MODAL && n > 1) context.warn("a modal study is solved once: the loads of load step 1 are used");
  // A transient step ramps its loads (KBC,0) from the step before, the first from none: a load
  // a user's table sets at time 0 is not taken, and the deck says so.
  for (const std::string& w : DeckRules::untakenTimeZeroLoads(*set, "the APDL deck", writesLoad)) context.warn(w);
  for (unsigned s = 1; s <= solved; ++s)
    if (!writeStep(s, set, transient, out)) return false;
  line(out, "FINISH");
  line(out, "/POST1");
  if (analysis == ANALYSIS_MODAL) {
    unsigned modes = 0, iterations = 0;
    double tolerance = 0.0;
    set->getEigenSettings(modes, tolerance, iterations);
    for (unsigned m = 1; m <= modes; ++m) {
      line(out, "! read mode " + std::to_string(m) + " of the .rst file");
      line(out, "SET,1," + std::to_string(m));
    }
  } else {
    for (unsigned s = 1; s <= n; ++s) writeStepResult(s, set, out);
  }
  line(out, "FINISH");
  return true;
}

bool ApdlControl::writeStep(unsigned step, CAESet* set, bool transient, std::ofstream& out) {
  line(out, "!");
  line(out, "! Step-" + std::to_string(step) + " +++++++++++++++++++++++++++++++++++++++++++++++++");
  line(out, "!");
  if (!set || !set->solvePart) return true;
  CAESolve* solve = set->solvePart;
  if (set->getAnalysisType() != ANALYSIS_MODAL) {
    const std::vector<double>& ends = solve->endTimes;
    double T = step - 1 < ends.size() ? ends[step - 1] : double(step);
    const double previous = step >= 2 && step - 2 < ends.size() ? ends[step - 2] : 0.0;
    // The substeps of the step's own row of the step table.
    unsigned m = solve->getNumOfSubsteps(step, set->hasNonlinearity());
    if (transient) {
      double dt = 0.0, end = 0.0;
      if (!solve->getSubstepTimeSteps(step, dt, end) || !(dt > 0.0) || !(end > previous))
        return context.refuse("load step " + std::to_string(step) + " of the transient study has no time step");
      T = end;
      // Enough substeps of the step's own interval that none is longer than the time step asked,
      // as the other decks count them.
      const double count = DeckRules::substepsOfStep(end - previous, dt);
      if (count > 1e9) return context.refuse("load step " + std::to_string(step) + " has no valid number of substeps");
      m = unsigned(count);
    }
    // A static step's rules count no substeps where its time step divides it more often than a
    // count holds: one substep would step it far more coarsely than asked, unsaid. Past 1e9, the
    // most a transient step here takes, NSUBST would ask for more than the deck can count too.
    if (m == 0 || m > 1000000000u)
      return context.refuse("load step " + std::to_string(step) +
                            " takes more substeps of its time step than the deck can count: give it a longer time "
                            "step");
    if (!std::isfinite(T)) return context.refuse("load step " + std::to_string(step) + " has no end time");
    // From the case's unit of time (microseconds or nanoseconds in the time-scaled systems) into
    // the deck's seconds.
    T = context.units.value(kvUnit::kvqTime, T);
    // Each step's TIME beside those of its neighbours, in digits that keep apart end times that
    // increase but agree in 12 digits, which would read as one time.
    std::vector<double> at;
    for (unsigned s = 1; s <= std::max<std::size_t>(ends.size(), step + 1); ++s)
      at.push_back(s == step ? T : context.units.value(kvUnit::kvqTime, s - 1 < ends.size() ? ends[s - 1] : double(s)));
    line(out, "TIME," + kvMat::DeckText::increasingNumbers(at)[step - 1]);
    line(out, "NSUBST," + std::to_string(m));
    line(out, "KBC,0");
  }
  if (step >= 2 && set->getAnalysisType() != ANALYSIS_MODAL && !writeStepConstraints(step, set, out)) return false;
  // F values stay from step to step and replace one another on a node: each step deletes those
  // of the step before (on all nodes) and adds up its own.
  line(out, "ALLSEL");
  line(out, "FDELE,ALL,ALL");
  line(out, "FCUM,ADD");
  if (set->dcSet) {
    // One ACEL holds the acceleration of the model: the accelerations of the step add up, each
    // condition without a row of its own with its value of the step before.
    std::array<double, 3> acceleration{0.0, 0.0, 0.0};
    bool any = false;
    for (const auto& [id, body] : set->dcSet->getBodyConditions())
      if (body && !addStepBodyC(id, step, set, true, acceleration, any, out)) return false;
    // Accelerations that each fit can add up beyond the numbers a double holds: "ACEL,inf".
    if (any && !finite(std::vector<double>(acceleration.begin(), acceleration.end()), 3))
      return context.refuse("the accelerations of load step " + std::to_string(step) +
                            " add up, in the one ACEL of the model, beyond the numbers the deck can hold");
    if (any) line(out, "ACEL," + value(acceleration[0]) + "," + value(acceleration[1]) + "," + value(acceleration[2]));
  }
  if (set->bcSet)
    for (const auto& [id, bc] : set->bcSet->getBCs())
      if (bc && !isConstraint(bc->type) && !writeStepBc(id, step, bc, out)) return false;
  line(out, "SOLVE");
  return true;
}

bool ApdlControl::writeStepBodyC(unsigned id, unsigned step, CAESet* set, std::ofstream& out) {
  std::array<double, 3> acceleration{0.0, 0.0, 0.0};
  bool any = false;
  if (!addStepBodyC(id, step, set, false, acceleration, any, out)) return false;
  if (any) line(out, "ACEL," + value(acceleration[0]) + "," + value(acceleration[1]) + "," + value(acceleration[2]));
  return true;
}

bool ApdlControl::addStepBodyC(unsigned id, unsigned step, CAESet* set, bool kept, std::array<double, 3>& acceleration,
                               bool& any, std::ofstream& out) {
  if (!set->dcSet) return true;
  const auto& bodies = set->dcSet->getBodyConditions();
  auto it = bodies.find(id);
  if (it == bodies.end() || !it->second) return true;
  CAEBodyC* body = it->second;
  if (body->type != BC_BODY_ACCELERATION && body->type != BC_EARTH_GRAVITY) {
    if (step == 1)
      context.warn("the body condition \"" + text(body->name) + "\" (type " + std::to_string(int(body->type)) +
                   ") is not exported to APDL");
    return true;
  }
  // ACEL acts on the whole model.
  if (step == 1 && !body->allBodies)
    context.warn("the acceleration \"" + text(body->name) + "\" acts on the whole model in APDL, not on its bodies alone");
  auto whole = [](const BCEntry* r) { return r && r->values.size() >= 3; };
  const BCEntry* row = body->getBCEntry(step);
  for (unsigned s = step - 1; kept && !whole(row) && s >= 1; --s) row = body->getBCEntry(s);
  if (!whole(row)) return true;
  if (!finite(row->values, 3)) return context.refuse("the acceleration \"" + text(body->name) + "\" is not a number");
  // ACEL is the acceleration of the frame: the body load acts the opposite way. One that
  // overflows in the deck's units (1e300 mm/ns^2 is no number of mm/s^2) would add the unset
  // marker, no acceleration at all: it is noted, and the deck refused.
  const auto naming = context.units.about("the acceleration \"" + text(body->name) + "\"");
  for (unsigned k = 0; k < 3; ++k) acceleration[k] -= context.units.value(kvUnit::kvqAcceleration, load(row->values[k]));
  any = true;
  line(out, "! " + text(body->name));
  return true;
}

bool ApdlControl::writeStepBc(unsigned id, unsigned step, CAEBC* bc, std::ofstream& out) {
  if (!bc) return true;
  const std::string component = setName(id);
  const BCEntry* row = bc->getBCEntry(step);
  // Each step applies its forces anew (writeStep deletes those of the step before): a force
  // without a row of the step keeps the value of its latest row.
  auto forceRow = [&](std::size_t need) {
    const BCEntry* r = row;
    auto fits = [need](const BCEntry* e) { return e && (need ? e->values.size() == need : !e->values.empty()); };
    for (unsigned s = step - 1; !fits(r) && s >= 1; --s) r = bc->getBCEntry(s);
    return fits(r) ? r : nullptr;
  };
  switch (int(bc->type)) {
    case BC_FORCE:
    case BC_MOMENT: {
      row = forceRow(3);
      if (!row) return true;
      if (!finite(row->values, 3)) return context.refuse("the load \"" + text(bc->name) + "\" is not a number");
      const bool moment = bc->type == BC_MOMENT;
      line(out, std::string(moment ? "! moment, " : "! force, ") + text(bc->name));
      const kvUnit::kvQuantity q = moment ? kvUnit::kvqMoment : kvUnit::kvqForce;
      if (bc->remoteNodeId > 0) {
        // The mesh file couples no remote point to the model: the load reaches it only on a node
        // that an element holds, and on any other it would be lost.
        if (meshNodes && !meshNodes->count(unsigned(bc->remoteNodeId)))
          return context.refuse(std::string("the ") + (moment ? "moment" : "force") + " \"" + text(bc->name) +
                                "\" acts on the node " + std::to_string(bc->remoteNodeId) +
                                " of its remote point, which no element of the mesh file \"" +
                                kvMsh::MeshTools::getMeshFileNameByType(kvMsh::MeshFileApdl) +
                                "\" holds: the load would be lost");
        for (unsigned k = 0; k < 3; ++k)
          if (load(row->values[k]) != 0.0)
            line(out, "F," + std::to_string(bc->remoteNodeId) + "," + forceLabel(k + (moment ? 3 : 0)) + "," +
                          value(inDeck(context, q, load(row->values[k]), text(bc->name))));
        return true;
      }
      if (moment) {
        line(out, "! Korvan: the moment \"" + text(bc->name) + "\" has no remote point and is not exported to APDL.");
        context.warn("the moment \"" + text(bc->name) + "\" has no remote point and is not written");
        return true;
      }
      // The condition's own node shares (those of its load surface), as the other decks take them.
      if (bc->nodalTotal != 0.0 && std::isfinite(bc->nodalTotal) && !bc->nodalValues.empty()) {
        // The mesh file's elements are linear: a quadratic face has its medium nodes left out of
        // them, and its shares lie mostly (a triangle's wholly) on those nodes, which have no
        // degrees of freedom, so the load would be lost. Such a force is shared equally by the
        // nodes of its component, which holds the corners.
        bool reached = true;
        if (meshNodes)
          for (const auto& [node, w] : bc->nodalValues) reached = reached && (w == 0.0 || meshNodes->count(node));
        if (reached) {
          for (const auto& [node, w] : bc->nodalValues)
            for (unsigned k = 0; k < 3; ++k)
              if (load(row->values[k]) != 0.0)
                line(out, "F," + std::to_string(node) + "," + forceLabel(k) + "," +
                              value(inDeck(context, q, load(row->values[k]) * (w / bc->nodalTotal), text(bc->name))));
          return true;
        }
        if (step == 1)
          context.warn("the force \"" + text(bc->name) + "\" is shared equally by the nodes of " + component +
                       ": its load surface shares it among medium nodes, which the linear elements of the mesh file "
                       "leave out");
      }
      // Without node shares the force is shared equally by the nodes of its component; a
      // selection of no nodes has no share to give and stops the run.
      line(out, "CMSEL,S," + component);
      line(out, "*GET,KV_NN,NODE,0,COUNT");
      line(out, "*IF,KV_NN,GT,0,THEN");
      for (unsigned k = 0; k < 3; ++k)
        if (load(row->values[k]) != 0.0)
          line(out, std::string("F,ALL,") + forceLabel(k) + "," + value(inDeck(context, q, load(row->values[k]), text(bc->name))) + "/KV_NN");
      line(out, "*ELSE");
      line(out, "*MSG,ERROR");
      line(out, "Korvan: the force on component " + component + " selects no nodes");
      line(out, "*ENDIF");
      line(out, "ALLSEL");
      return true;
    }
    case BC_PRESSURE:
      if (!row || row->values.empty()) return true;
      if (!std::isfinite(row->values[0]) || kvUnit::isInvalidValue(row->values[0]))
        return context.refuse("the pressure \"" + text(bc->name) + "\" is blank or not a number");
      line(out, "! pressure, " + text(bc->name));
      line(out, "CMSEL,S," + component);
      line(out, "ESLN,S");
      line(out, "SF,ALL,PRES," + value(inDeck(context, kvUnit::kvqPressure, row->values[0], text(bc->name))));
      line(out, "ALLSEL");
      return true;
    case BC_NODAL_FORCE:
      row = forceRow(0);
      if (!row) return true;
      if (!finite(row->values, std::min<std::size_t>(6, row->values.size())))
        return context.refuse("the nodal force \"" + text(bc->name) + "\" is not a number");
      line(out, "! nodal force, " + text(bc->name));
      line(out, "CMSEL,S," + component);
      // Forces FX to FZ on the first three components, moments MX to MZ on the next three.
      for (unsigned k = 0; k < 6 && k < row->values.size(); ++k)
        if (load(row->values[k]) != 0.0)
          line(out, std::string("F,ALL,") + forceLabel(k) + "," +
                        value(inDeck(context, k < 3 ? kvUnit::kvqForce : kvUnit::kvqMoment, load(row->values[k]), text(bc->name))));
      line(out, "ALLSEL");
      return true;
    case BC_PERIODIC:
    case BC_VELOCITY:
    case BC_ACCELERATION:
    case BC_REMOTE_DISPLACEMENT:
    case BC_REMOTE_FORCE:
    case BC_SPRING:
      line(out, "! Korvan: \"" + text(bc->name) + "\" (type " + std::to_string(int(bc->type)) +
                    ") is not exported to APDL yet.");
      if (step == 1) context.warn("the condition \"" + text(bc->name) + "\" is not exported to APDL");
      return true;
    default:
      // A kind the deck has no command for (a heat flux, a temperature that imposes nothing):
      // named once, so that the deck is not taken for the whole study.
      if (step == 1)
        context.warn("the condition \"" + text(bc->name) + "\" (type " + std::to_string(int(bc->type)) +
                     ") is not written for APDL");
      return true;
  }
}

void ApdlControl::writeStepResult(unsigned step, CAESet* set, std::ofstream& out) {
  if (!set) return;
  line(out, "! read the last substep of step " + std::to_string(step) + " from the .rst file");
  line(out, "SET," + std::to_string(step) + ",LAST");
}

void installApdlDeck(CCaeHub& hub) {
  hub.setDeckWriter(DeckKind::APDL, [](const DeckRequest& request) {
    ApdlControl deck;
    if (deck.writeScripts(request.folder, request.repository)) return true;
    throw Viraz::ExceptionHandler(deck.error());
  });
}

}  // namespace kvCAE
