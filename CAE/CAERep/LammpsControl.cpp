#include "LammpsControl.h"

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
#include "CAETools.h"
#include "CCaeHub.h"
#include "DeckFile.h"
#include "DeckRules.h"
#include "ExceptionHandler.h"
#include "LammpsWords.h"
#include "kvUnitSentinel.h"

#include <algorithm>
#include <cmath>
#include <iomanip>
#include <locale>
#include <sstream>

namespace kvCAE {

namespace {

const char* const lammpsName = "lammps_korvan.in";
const char* const lsDynaName = "lsdyna_control_korvan.k";

std::string deckPath(const std::string& dir, const char* name) { return dir.empty() ? name : dir + "/" + name; }

/// Why a body or initial condition of the case cannot go into the input as the case gives it;
/// empty when each one can. The commands written for them act on all atoms, and the writer has
/// commands only for the kinds it knows: a condition on some parts only, or of another kind,
/// would be written as something else, or left out, without a word.
std::string conditionFault(const CAESet& set) {
  auto named = [](const std::string& what, const std::string& name) {
    return what + " \"" + CAEToolsMd::commentText(name) + "\"";
  };
  for (const auto& [id, b] : set.dcSet->getBodyConditions()) {
    if (!b) continue;
    switch (b->type) {
      case BC_EARTH_GRAVITY:
      case BC_BODY_ACCELERATION:
        if (!b->allBodies)
          return named("the body condition", b->name) +
                 " acts on some parts only; LAMMPS pulls all atoms with its gravity: make it act on all bodies";
        // A pull that is no number, or whose size leaves the range of a double (an acceleration
        // that overflowed on its way into LAMMPS's units among them), has no gravity fix: the
        // input would go out without that load step's gravity. The row of time zero, which the
        // case holds before the first load step, pulls in no run.
        for (const auto& [step, row] : b->getSteps()) {
          if (step < 1 || !row || row->values.size() != 3) continue;
          auto load = [](double v) { return kvUnit::isInvalidValue(v) ? 0.0 : v; };
          const bool planar = set.systemPart && set.systemPart->dimensionType == DIM_CARTESIAN_2D;
          const double x = load(row->values[0]), y = load(row->values[1]), z = planar ? 0.0 : load(row->values[2]);
          if (!std::isfinite(std::hypot(x, y, z)))
            return named("the body condition", b->name) + " pulls in load step " + std::to_string(step) +
                   " with an acceleration that is no number or overflows in LAMMPS's units: give it a finite size";
        }
        break;
      case BC_MD_ENSEMBLE:
        // LAMMPS's integrators on a manifold take the manifold with its parameters, a tolerance
        // and an iteration limit, none of which the condition holds: the fix would stop the input.
        if (b->ensembleKind == 24 || b->ensembleKind == 35)
          return named("the body condition", b->name) + " integrates the atoms on a manifold (fix " +
                 CAEToolsMd::getEnsembleString_Lammps(static_cast<MdEnsemble>(b->ensembleKind)) +
                 "), whose shape, tolerance and iteration limit the case does not hold: give that fix in the extra "
                 "commands, or take another ensemble";
        [[fallthrough]];
      case BC_BODY_VELOCITY:
        if (!b->allBodies && !b->getPartIds().empty())
          return named("the body condition", b->name) + " acts on some parts only; LAMMPS " +
                 (b->type == BC_MD_ENSEMBLE ? "integrates" : "gives the velocity to") +
                 " all atoms: make it act on all bodies";
        break;
      case BC_MD_POUR_PARTICLES: {
        const std::vector<unsigned>& parts = b->getPartIds();
        if (parts.empty())
          return named("the body condition", b->name) + " pours into no part; LAMMPS pours into the region of one";
        if (std::any_of(parts.begin(), parts.end(), [&](unsigned p) { return p != parts.front(); }))
          return named("the body condition", b->name) +
                 " pours into several parts; LAMMPS pours into the region of one: keep one part";
        break;
      }
      case BC_UNDEFINED: break;  // a condition without identity (a step table of one row) makes nothing
      default:
        return named("the body condition", b->name) + " is of a kind (" + std::to_string(b->type) +
               ") that has no LAMMPS command here; remove it from the case";
    }
  }
  // LAMMPS stops at the run of the load step where the gravity of a pouring changes ("Gravity
  // changed since fix pour was created", or that it must point down), and at the first run of a
  // pouring under no gravity or under one along another direction than down its axis; under a
  // gravity of size 0 it pours once at most.
  unsigned step = 0;
  if (const CAEBodyC* g = set.dcSet->pouringGravityChange(static_cast<unsigned>(set.solvePart->endTimes.size()),
                                                          set.systemPart->dimensionType == DIM_CARTESIAN_2D, step)) {
    if (step == 1 && g->type == BC_MD_POUR_PARTICLES)
      return named("the body condition", g->name) +
             " pours particles under no gravity in the first load step, and LAMMPS pours only under a gravity: give "
             "the case an earth gravity or a body acceleration that pulls from the first load step";
    if (step == 1)
      return named("the body condition", g->name) + " pulls along another direction than " +
             (set.systemPart->dimensionType == DIM_CARTESIAN_2D ? "-y in this 2D model" : "-z") +
             " in the first load step, and LAMMPS pours particles only down that axis: let the gravity of a "
             "pouring pull along it";
    return named("the body condition", g->name) + " pulls otherwise from load step " + std::to_string(step) +
           ", and LAMMPS pours particles only under the gravity the pouring was made with: keep the pull of the "
           "first load step in every step";
  }
  // Under a gravity tiny enough, the fall through the region lasts more time steps than LAMMPS
  // counts between two batches: it pours the first batch and leaves the other particles out.
  double batch = 0.0, interval = 0.0;
  if (const CAEBodyC* p = set.dcSet->pouringOneBatchOnly(*set.solvePart, set.systemPart->units,
                                                         set.getLammpsLengthFactor(),
                                                         set.systemPart->dimensionType == DIM_CARTESIAN_2D, batch,
                                                         interval)) {
    std::ostringstream text;
    text.imbue(std::locale::classic());
    text << named("the body condition", p->name) << " pours more particles than one batch of " << std::fixed << std::setprecision(0) << batch
         << ", and its batches would follow each other by " << std::defaultfloat << std::setprecision(3) << interval
         << " time steps, more than LAMMPS counts (2147483647): it would pour the first batch only. Give the pouring "
            "a stronger gravity, a longer time step, a lower region or a batch's particles at most";
    return text.str();
  }
  for (const auto& [id, ic] : set.icSet->getICs()) {
    if (!ic || ic->type == BC_UNDEFINED) continue;
    if (ic->type != BC_INITIAL_DISPLACEMENT)
      return named("the initial condition", ic->name) + " is of a kind (" + std::to_string(ic->type) +
             ") that has no LAMMPS command here; remove it from the case";
    if (!ic->allBodies)
      return named("the initial condition", ic->name) +
             " acts on some parts only; LAMMPS displaces all atoms: make it act on all bodies";
  }
  for (const auto& [id, bc] : set.bcSet->getBCs())
    if (bc && bc->type != BC_FORCE && bc->type != BC_EULER_WALL && bc->type != BC_UNDEFINED)
      return named("the boundary condition", bc->name) + " is of a kind (" + std::to_string(bc->type) +
             ") that has no LAMMPS command here; remove it from the case";
  // A granular wall is the fix wall/gran of a classic contact model with its four numbers: the
  // general granular style's fix takes contact-model words the case does not hold, and a wall the
  // input cannot hold would be left out, the atoms running through it.
  for (const auto& [id, bc] : set.bcSet->getBCs()) {
    if (!bc || bc->type != BC_EULER_WALL) continue;
    const int style = bc->wallStyle;
    if (style == 92)
      return named("the wall", bc->name) +
             " is of the general granular pair style, whose fix wall/gran takes contact models the case does not "
             "give: give the wall in the extra commands, or take gran/hooke, gran/hooke/history or gran/hertz/history";
    if (style < 93 || style > 95)
      return named("the wall", bc->name) + " takes the contact model of a granular pair style, and its pair style is \"" +
             CAEToolsMd::getPairStyleString_Lammps(bc->wallStyle) +
             "\": take gran/hooke, gran/hooke/history or gran/hertz/history";
    const std::vector<double>& c = bc->wallCoefficients;
    if (c.size() != 4 ||
        std::any_of(c.begin(), c.end(), [](double v) { return !std::isfinite(v) || kvUnit::isInvalidValue(v); }))
      return named("the wall", bc->name) +
             " needs its four numbers (normal stiffness, normal damping, friction and damping flag), and one is "
             "missing, left blank or not a number";
  }
  // Displacements, indenters, walls and velocities in box units are the case's lengths, which
  // reach LAMMPS through the length unit of the case.
  const double lengthFactor = set.getLammpsLengthFactor();
  if (lengthFactor > 0.0 && std::isfinite(lengthFactor)) return {};
  std::string lengthy;
  for (const auto& [id, ic] : set.icSet->getICs())
    if (lengthy.empty() && ic && ic->type == BC_INITIAL_DISPLACEMENT && !ic->values.empty())
      lengthy = named("the initial condition", ic->name);
  for (const auto& [id, bc] : set.bcSet->getBCs())
    if (lengthy.empty() && bc && bc->type != BC_UNDEFINED) lengthy = named("the boundary condition", bc->name);
  for (const auto& [id, b] : set.dcSet->getBodyConditions())
    if (lengthy.empty() && b && b->type == BC_BODY_VELOCITY && b->regionUnits == REGION_UNITS_BOX &&
        (b->velocityStyle == 2 || b->velocityStyle == 4))
      lengthy = named("the body condition", b->name);
  if (lengthy.empty()) return {};
  return "the case gives no length unit for its LAMMPS units, and " + lengthy +
         " is in the case's lengths: give the case its length unit";
}

}  // namespace

bool LammpsControl::writeScripts(const std::string& dir, CAERep* repository) {
  DeckReport report;
  if (!dir.empty() && !DeckRules::makeFolder(dir, report)) return refuse(report.error);
  return writeControlFile(dir, repository);
}

bool LammpsControl::writeControlFile(const std::string& dir, CAERep* repository) {
  reason.clear();
  left.clear();
  DeckReport report;
  CAESet* set = DeckRules::activeCase(repository, "a LAMMPS input", report);
  if (!set) return refuse(report.error);
  // Every section is needed: a script that stops before its run command runs nothing.
  const char* missing = !set->systemPart ? "system"
                        : !set->ncSet    ? "neighbour-condition"
                        : !set->dcSet    ? "domain-condition"
                        : !set->solvePart ? "solve"
                        : !set->icSet    ? "initial-condition"
                        : !set->bcSet    ? "boundary-condition"
                        : !set->resultPart ? "result"
                                           : nullptr;
  if (missing) return refuse(std::string("the case has no ") + missing + " part for a LAMMPS input");

  // LAMMPS reads the frequency as a 32-bit integer.
  const unsigned frequency = set->resultPart->outputFrequency;
  if (frequency == 0)
    return refuse("the output frequency of the case is 0; LAMMPS writes its dump every N steps with N of 1 or more");
  if (frequency > 2147483647u)
    return refuse("the output frequency of the case is " + std::to_string(frequency) +
                  "; LAMMPS writes its log and dump every N steps with N of at most 2147483647");
  // LAMMPS runs "timestep 0" or "run 0" to their end without an error, at the time 0.
  if (const std::string why = CAEToolsMd::runFault(*set->solvePart); !why.empty()) return refuse(why);
  if (const std::string why = conditionFault(*set); !why.empty()) return refuse(why);
  const std::string path = deckPath(dir, lammpsName);
  DeckFile file(path);
  if (!file.isOpen()) throw Viraz::ExceptionHandler(DeckRules::cannotOutput(path));
  std::ofstream& out = file.out();
  out << "#" << std::string(79, '%') << "\n";
  out << "#" << std::string(78, ' ') << "%\n";
  out << "# LAMMPS input script generated by KORVAN " << DeckRules::release() << "\n";
  out << "#" << std::string(78, ' ') << "%\n";
  out << "#" << std::string(79, '%') << "\n";
  if (std::string why; !set->systemPart->writeToLammps(out, &why))
    return refuse("the system settings of the case cannot be written for LAMMPS" +
                  (why.empty() ? std::string(" (units, atom style or boundary)") : ": " + why));
  set->ncSet->writeToLammps(out);
  out << "\n";
  const double lengthFactor = set->getLammpsLengthFactor();
  const bool perAtomMass = CAEToolsMd::hasPerAtomMass(set->systemPart->atomStyle);
  const bool planar = set->systemPart->dimensionType == DIM_CARTESIAN_2D, reducedUnits = set->systemPart->units == 1;
  if (std::string why;
      !set->dcSet->writeToLammps_CreateAtoms(out, lengthFactor, perAtomMass, planar, reducedUnits, &why))
    return refuse("a part's region, lattice or units cannot be written for LAMMPS" +
                  (why.empty() ? std::string(" (a lattice scale above zero, finite bounds, lattice or box units and an "
                                             "atom mass above zero are needed; in 2D a part reaches the plane z = 0)")
                               : ": " + why));
  // LAMMPS makes the simulation box once, from one part, before the atoms, masses and fixes that
  // need it: without such a part, or with two, it stops at the first of them. A case without any
  // part has no box either, and its pair coefficients, velocities and dumps stop LAMMPS alike.
  unsigned boxes = 0, parts = 0;
  for (const auto& [id, dc] : set->dcSet->getDCs())
    if (dc) ++parts, boxes += dc->simulationBox ? 1u : 0u;
  if (parts == 0)
    return refuse("the case has no part; LAMMPS needs one part, the simulation box, before its atoms, pair "
                  "coefficients and output: add a part and make it the simulation box");
  if (boxes == 0)
    return refuse("no part of the case makes the simulation box; LAMMPS creates atoms only in a box: make one "
                  "part, which holds all others, the simulation box");
  if (boxes > 1)
    return refuse(std::to_string(boxes) + " parts of the case make the simulation box; LAMMPS creates the box "
                  "once: make one part, which holds all others, the simulation box");
  out << "\n";
  if (!set->solvePart->writeToLammps(out))
    return refuse("a parameter of the pair style of the case is left blank or is no finite number; LAMMPS needs "
                  "every one of them (the cut-off, the energies and lengths of the potential)");
  set->dcSet->writeToLammps_BodyCondition(out, lengthFactor, planar);
  set->icSet->writeToLammps(out, lengthFactor, planar);
  set->bcSet->writeToLammps(out, lengthFactor);
  // LAMMPS keeps the z forces and velocities its fixes give the atoms of a 2D model (an indenter
  // off the plane pushes them out of it); this fix, after every fix of the case that makes a
  // force, zeroes them.
  if (planar) out << "fix          kv_enforce2d all enforce2d\n";
  // LAMMPS runs in the study folder; the dump files are named relative to it.
  if (!set->resultPart->writeToLammps(out, "."))
    return refuse("the output commands of the case cannot be written for LAMMPS");
  // A ramp of an ensemble's targets follows the time over load steps of other time steps.
  std::function<void(double, double)> spans;
  if (set->dcSet->hasLammpsRamps())
    spans = [&](double from, double to) { set->dcSet->writeToLammps_Span(out, from, to); };
  // A body acceleration or gravity of a table reaches each load step's run with that step's row.
  set->solvePart->writeToLammps_Solve(
      out, spans, [&](unsigned step) { set->dcSet->writeToLammps_Step(out, step, planar); });
  if (!file.commit()) return refuse("cannot write \"" + path + "\": " + file.error());
  // A pouring whose last batches fall after the study's last time step leaves those particles
  // unpoured: the study may mean it, and it is written, but not unsaid.
  double poured = 0.0, asked = 0.0;
  unsigned long long steps = 0;
  if (const CAEBodyC* p = set->dcSet->pouringLeftUnpoured(*set->solvePart, set->systemPart->units, lengthFactor,
                                                          planar, poured, asked, steps)) {
    std::ostringstream text;
    text.imbue(std::locale::classic());
    text << std::fixed << std::setprecision(0) << "the body condition \"" << CAEToolsMd::commentText(p->name)
         << "\" pours " << poured << " of its " << asked << " particles by the study's last time step (" << steps
         << "): LAMMPS pours the others in batches after it. Give the study more time steps, or the pouring a "
            "stronger gravity, a lower region or fewer particles, to pour them all";
    report.warn(text.str());
  }
  report.showWarnings();
  left = report.warnings;
  return true;
}

bool LsDynaControl::writeScripts(const std::string& dir, CAERep* repository) {
  // A write that fails on its folder reports nothing of the write before it.
  left.clear();
  DeckReport report;
  if (!dir.empty() && !DeckRules::makeFolder(dir, report)) {
    reason = report.error;
    return false;
  }
  return writeControlFile(dir, repository);
}

bool LsDynaControl::writeControlFile(const std::string& dir, CAERep* repository) {
  reason.clear();
  left.clear();
  const std::string path = deckPath(dir, lsDynaName);
  DeckFile file(path);
  if (!file.isOpen()) throw Viraz::ExceptionHandler(DeckRules::cannotOutput(path));
  file.out() << "\n";
  if (!file.commit()) {
    reason = "cannot write \"" + path + "\": " + file.error();
    return false;
  }
  // The deck carries nothing of the case, the keyword mesh only the mesh and the sets of its
  // groups: whatever else the study holds would be lost without a word.
  CAESet* set = repository ? repository->getActiveCAE() : nullptr;
  if (!set) return true;
  DeckReport report;
  report.warn("the LS-DYNA deck holds no case data and the keyword mesh no *PART, *SECTION or *MAT card: the parts, "
              "their sections and materials, the loads and supports on the mesh's sets, *CONTROL_TERMINATION (the end "
              "time) and the *DATABASE output are to be added before LS-DYNA can run the model");
  auto leftOut = [&](const char* what, const std::string& name) {
    report.warn(std::string(what) + " \"" + CAETools::cleanName(name) + "\" is not written for LS-DYNA");
  };
  if (set->dcSet) {
    for (const auto& [id, dc] : set->dcSet->getDCs()) {
      if (!dc) continue;
      leftOut("the material and section of the part", dc->name);
      // The keyword mesh takes the part's mesh, not its particles: a part to be particles must
      // not pass for one of elements.
      if (dc->createParticles)
        report.warn("the part \"" + CAETools::cleanName(dc->name) + "\" makes particles, which LS-DYNA input is not "
                    "written with (no *ELEMENT_SPH or *SECTION_SPH card): the keyword mesh holds the elements of the "
                    "part's mesh in their place, or none where it has none");
    }
    for (const auto& [id, contact] : set->dcSet->getContacts())
      if (contact) leftOut("the contact", contact->name);
    for (const auto& [id, body] : set->dcSet->getBodyConditions())
      if (body) leftOut("the body condition", body->name);
  }
  if (set->icSet)
    for (const auto& [id, ic] : set->icSet->getICs())
      if (ic) leftOut("the initial condition", ic->name);
  if (set->bcSet)
    for (const auto& [id, bc] : set->bcSet->getBCs())
      if (bc) leftOut("the boundary condition", bc->name);
  report.showWarnings();
  left = report.warnings;
  return true;
}

void installLammpsDeck(CCaeHub& hub) {
  hub.setDeckWriter(DeckKind::Lammps, [](const DeckRequest& request) {
    LammpsControl deck;
    if (deck.writeScripts(request.folder, request.repository)) return true;
    throw Viraz::ExceptionHandler(deck.error());
  });
}

void installLsDynaDeck(CCaeHub& hub) {
  hub.setDeckWriter(DeckKind::LsDyna, [](const DeckRequest& request) {
    LsDynaControl deck;
    if (deck.writeScripts(request.folder, request.repository)) return true;
    throw Viraz::ExceptionHandler(deck.error());
  });
}

}  // namespace kvCAE
