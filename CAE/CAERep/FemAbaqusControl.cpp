#include "FemAbaqusControl.h"

#include "AbaqusCtrlStructural.h"
#include "CAEIC.h"
#include "CAEICS.h"
#include "CAERep.h"
#include "CAESet.h"
#include "CCaeHub.h"
#include "CalculiXControl.h"
#include "CaseMaterialAccess.h"
#include "Console.h"
#include "DeckFile.h"
#include "DeckRules.h"
#include "DeckUnits.h"
#include "ExceptionHandler.h"
#include "kvUnitSentinel.h"


#include <algorithm>
#include <cmath>
#include <ctime>
#include <map>
#include <memory>
#include <set>

namespace kvCAE {

using namespace CcxText;
namespace MA = MaterialAccess;

FemAbaqusControl::FemAbaqusControl()
    : materialWriter(new AbaqusCtrlMaterial), structuralWriter(new AbaqusCtrlStructural), thermalWriter(new AbaqusCtrlThermal) {
  materialWriter->setContext(&context);
  structuralWriter->setContext(&context);
  thermalWriter->setContext(&context);
}

FemAbaqusControl::~FemAbaqusControl() {
  delete materialWriter;
  delete structuralWriter;
  delete thermalWriter;
}

bool FemAbaqusControl::write(const std::string& directory, const std::string& fileName, CAERep* repository) {
  // A folder that cannot be made is this write's reason, not one of a write before it.
  context = CcxDeckContext{};
  // The folder is made under the very bytes the deck is written under.
  if (!DeckRules::makeFolder(directory, context)) return false;
  return writeControlFile(directory + "/" + fileName, repository);
}

bool FemAbaqusControl::writeControlFile(const std::string& path, CAERep* repository) {
  context = CcxDeckContext{};
  CAESet* set = repository ? repository->getActiveCAE() : nullptr;
  if (!set) return context.refuse("there is no active case to write an Abaqus deck for");
  if (const std::string why = DeckRules::unwrittenStep(*set, "the Abaqus deck"); !why.empty()) return context.refuse(why);
  if (!DeckUnitSystem::forCase(*set, context.units, context.error)) return false;
  const ePhysicsType physics = set->getPhysicsType();
  if (physics != PHYSICS_STRUCTURAL)
    return context.refuse("Abaqus decks are written for structural cases only; this case's conditions would be lost");
  // Its steps are structural ones: a heat-transfer or CFD step of the study would go out as one
  // of them without its heat loads, and the steps after it would take no temperatures from it.
  for (unsigned s = 1; set->solvePart && s <= set->getNumLoadSteps(); ++s) {
    const eCalculixAnalysisType t = set->solvePart->getAnalysisTypeByStep(s);
    if (t == CCX_HEAT_TRANSFER || t == CCX_CFD)
      return context.refuse("load step " + std::to_string(s) + " is a \"" + (t == CCX_CFD ? "CFD" : "Heat Transfer") +
                            "\" step, which the Abaqus deck cannot hold (it would be solved as a structural step, "
                            "without its heat loads): solve the study with CalculiX");
  }
  // The deck has no temperature cards: a heated study would be solved cold.
  if (const std::string why = DeckRules::unwrittenTemperatureLoad(*set, "the Abaqus deck"); !why.empty())
    return context.refuse(why);
  // Nor cards for a spring, a remote displacement's rigid body or a periodic tie: the study would
  // be solved free where they hold it.
  if (const std::string why = DeckRules::unwrittenSupport(*set, "the Abaqus deck",
                                                          [](int kind) { return kind == BC_FIXED_ROTATION; });
      !why.empty())
    return context.refuse(why);
  // Nor a velocity or an acceleration that drives a face through the dynamic steps: the face
  // would move freely.
  if (const std::string why = DeckRules::unwrittenMotion(*set, "the Abaqus deck"); !why.empty())
    return context.refuse(why);
  const std::string folder = path.substr(0, path.find_last_of('/') + 1);
  {
    auto sets = std::make_shared<std::map<unsigned, std::vector<int>>>(
        CalculiXControl::readMeshFaceSets(folder + "mesh_korvan.inp"));
    context.faceSets = [sets](unsigned id) {
      auto it = sets->find(id);
      return it == sets->end() ? std::vector<int>{} : it->second;
    };
  }
  // Beams give rotations to their own nodes alone: beside them, a condition's nodes on solids
  // still have none. The mesh file tells which nodes a condition holds and which have rotations.
  if (set->hasBeam()) {
    unsigned long long lastElement = 0;
    auto nodes = std::make_shared<std::map<unsigned, std::vector<unsigned>>>(
        CalculiXControl::readMeshNodeSets(folder + "mesh_korvan.inp", lastElement));
    context.nodeSet = [nodes](unsigned id) {
      auto it = nodes->find(id);
      return it == nodes->end() ? std::vector<unsigned>{} : it->second;
    };
    if (const auto members = CalculiXControl::readMeshMembers(folder + "mesh_korvan.inp"))
      context.rotationNodes = members->rotationNodes;
  }
  DeckFile file(path);
  if (!file.isOpen())
    throw Viraz::ExceptionHandler("Error: cannot output file \"" + path + "\". Korvan only supports ASCII file path and name.");
  std::ofstream& out = file.out();
  write_header(set->getProjectName(), out);
  line(out, "*PREPRINT, ECHO=NO, MODEL=YES, HISTORY=YES");
  line(out, "**");
  line(out, "** Mesh file ");
  line(out, "**");
  line(out, "*INCLUDE, INPUT=mesh_korvan.inp");
  line(out, "**");
  line(out, "** Materials +++++++++++++++++++++++++++++++++++++++++++++++");
  line(out, "**");
  bool ok = writeMaterials(out, set) && writeControlContacts(out, set, false, physics);
  // The deck has no temperature load: a property over temperature would be read at absolute zero,
  // where the study stands at its ambient temperature, or at the initial temperatures it gives,
  // which follow and override it as in the CalculiX deck.
  if (ok && DeckRules::readsTemperatureTables(*set)) {
    const double T = context.units.temperature(set->systemPart ? set->systemPart->ambientTemperature : 0.0);
    if (!std::isfinite(T) || kvUnit::isInvalidValue(T))
      return context.refuse("the ambient temperature of the case is not a number");
    line(out, "**");
    line(out, "** Ambient temperature, at which the properties over temperature are read");
    line(out, "*INITIAL CONDITIONS, TYPE=TEMPERATURE");
    line(out, "Nall, " + number(T));
    if (set->icSet) {
      unsigned long long lastElement = 0;
      std::string damaged;
      const std::map<unsigned, std::vector<unsigned>> nodeSets =
          CalculiXControl::readMeshNodeSets(folder + "mesh_korvan.inp", lastElement, &damaged);
      if (!damaged.empty()) return context.refuse(damaged);
      for (const auto& [id, ic] : set->icSet->getICs()) {
        if (!ic || ic->type != BC_INITIAL_TEMPERATURE || ic->values.empty()) continue;
        const std::string what = "the initial temperature \"" + comment(ic->name) + "\"";
        if (!std::isfinite(ic->values[0]) || kvUnit::isInvalidValue(ic->values[0]))
          return context.refuse(what + " is blank or not a number");
        const auto nodes = nodeSets.find(ic->id);
        if (!ic->allBodies && (nodes == nodeSets.end() || nodes->second.empty()))
          return context.refuse(what + " has no nodes in the mesh file (an initial temperature on faces, edges or "
                                "vertices has none there): scope it to bodies or to all bodies");
        line(out, "*INITIAL CONDITIONS, TYPE=TEMPERATURE");
        line(out, (ic->allBodies ? std::string("Nall") : "ID_" + std::to_string(ic->id)) + ", " +
                      number(context.units.temperature(ic->values[0])));
      }
    }
  }
  const unsigned n = set->getNumLoadSteps();
  if (ok && set->dcSet && n > 0) {
    line(out, "**");
    line(out, "** History data");
    line(out, "**");
    bool nlgeom = set->hasNonBondedContact() || set->hasNonlinearity();
    for (unsigned s = 1; ok && s <= n; ++s) {
      // A step that asks for large deformation is solved with it, and Abaqus keeps it in the
      // steps after it: they say so, and take their time lines.
      if (set->solvePart && set->solvePart->getStepOptionByStep(s) == CCX_OPTION_LARGE_DEFORMATION) nlgeom = true;
      ok = writeStep(s, set, nlgeom, out);
    }
    // The deck carries no body loads: one that loads the model in some step is named. A value of
    // 0 or left blank loads nothing, and a rotation loads by its speed alone, not by its axis.
    for (const auto& [id, body] : set->dcSet->getBodyConditions()) {
      if (!body) continue;
      const std::size_t count = body->type == BC_ROTATIONAL_VELOCITY ? 1 : std::size_t(-1);
      bool loads = false;
      // In a dynamic study the time-0 row, where a user's table may set it alone, loads too.
      for (unsigned s = set->getAnalysisType() == ANALYSIS_TRANSIENT ? 0 : 1; s <= n && !loads; ++s)
        if (const BCEntry* row = body->getBCEntry(s)) loads = DeckRules::loads(row->values, count);
      if (loads) context.warn("the body condition \"" + comment(body->name) + "\" has no Abaqus card and is left out");
    }
  }
  // Nor does it carry initial conditions: a body that starts moving is named (a value of 0 or left
  // blank moves nothing).
  if (ok && set->icSet)
    for (const auto& [id, ic] : set->icSet->getICs()) {
      if (!ic || (ic->type != BC_INITIAL_VELOCITY && ic->type != BC_INITIAL_ACCELERATION)) continue;
      if (DeckRules::loads(ic->values))
        context.warn(std::string("the initial ") + (ic->type == BC_INITIAL_VELOCITY ? "velocity" : "acceleration") + " \"" +
                     comment(ic->name) + "\" has no Abaqus card and is left out");
    }
  if (!ok || context.failed()) {
    if (context.error.empty()) context.error = "the Abaqus deck could not be written";
    return false;
  }
  if (!context.units.overflow().empty()) return context.refuse(context.units.overflow());
  if (!file.commit()) return context.refuse("cannot write \"" + path + "\": " + file.error());
  for (const std::string& w : context.warnings) Viraz::MsgConsoleSingleton::Instance().Warning("Warning: %s\n", w.c_str());
  return true;
}

void FemAbaqusControl::write_header(const std::string& jobName, std::ofstream& out) {
  static const char* months[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  std::time_t now = std::time(nullptr);
  std::tm local{};
  if (!localtime_r(&now, &local)) throw std::runtime_error("could not convert calendar time to local time");
  char stamp[64];
  std::snprintf(stamp, sizeof stamp, "%04d-%s-%02d %02d:%02d:%02d", local.tm_year + 1900, months[local.tm_mon % 12],
                local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
  line(out, "*HEADING");
  line(out, kvMat::DeckText::commentLine("** Job name: ", jobName.empty() ? std::string("NoName") : jobName));
  line(out, "** Abaqus/CAE input script generated by the KORVAN " + DeckRules::release());
  line(out, std::string("** translator on ") + stamp);
}

bool FemAbaqusControl::writeMaterials(std::ofstream& out, CAESet* set) {
  // The mesh file's sections name the material blocks by the material's id.
  if (!set->dcSet) return true;
  std::set<unsigned> written;
  // The frequency step takes the mass from the densities, and the dynamic step its inertia: a
  // part without one would have stiffness and no mass.
  const std::string densityNeed = DeckRules::densityNeed(set->getPhysicsType(), set->getAnalysisType());
  // Expansion tables reach every temperature the case gives: the solver holds the secant of their
  // last row beyond them.
  const std::pair<double, double> span = DeckRules::temperatureSpan(*set, context.units);
  for (const auto& [id, dc] : set->dcSet->getDCs()) {
    if (!dc) continue;
    if (dc->materials.empty() || !dc->materials.front())
      return context.refuse("the part \"" + comment(dc->name) + "\" has no material");
    for (kvMat::MyMaterialBase* m : dc->materials) {
      if (m && !densityNeed.empty() && MA::lacksProperty(m, 4))
        return context.refuse("the material \"" + comment(MA::name(m).toStdString()) + "\" of the part \"" +
                              comment(dc->name) + "\" has no active density, which the " + densityNeed);
      if (!m || !written.insert(MA::id(m)).second) continue;
      // The material is the project's own: it has the deck's temperatures for this write only.
      const MA::DeckTemperatures deck(m, MA::noTemperature, span.first, span.second, MA::noTemperature);
      std::string overflow;
      if (!MA::writeToSolver(m, out, SOLVER_ABAQUS, set->getPhysicsType(), MA::id(m), context.units.unitId(), &overflow))
        return context.refuse("the material \"" + comment(MA::name(m).toStdString()) + "\" cannot be written for Abaqus" +
                              (overflow.empty() ? "" : ": " + overflow));
    }
  }
  return true;
}

bool FemAbaqusControl::writeControlContacts(std::ofstream& out, CAESet* set, bool, ePhysicsType) {
  if (!set->hasContact() || !set->dcSet) return true;
  line(out, "**");
  line(out, "** Contacts ++++++++++++++++++++++++++++++++++++++++++++++++");
  line(out, "**");
  // A self contact has no card of its own here: the deck must not pass it off as taken.
  for (const auto& [id, contact] : set->dcSet->getContacts())
    if (contact && contact->contactType == CONTACT_SELF)
      context.warn("the self contact \"" + comment(contact->name) + "\" has no Abaqus card and is left out");
  std::string why;
  if (!set->dcSet->writeToAbaqus(out, context.units.lengthUnit(), 0.0, &why))
    return context.refuse("the contacts of the case cannot be written for Abaqus" + (why.empty() ? "" : ": " + why));
  return true;
}

namespace {

/// The degrees of freedom that the *BOUNDARY cards of a fixed support, a prescribed displacement
/// or a fixed rotation hold in step `s`.
std::vector<int> heldDofs(const CAEBC& bc, unsigned s) {
  std::vector<int> dofs;
  const unsigned r = s == 0 ? 0 : StepRowTests::rowStep(bc, s);
  const BCEntry* row = r ? bc.getBCEntry(r) : nullptr;
  if (!row) return dofs;
  for (std::size_t i = 0; i < row->imposed.size(); ++i) {
    if (!row->imposed[i]) continue;
    if (bc.type == BC_FIXED_SUPPORT || (bc.type == BC_DISPLACEMENT && i < row->values.size()))
      dofs.push_back(int(i + 1));
    else if (bc.type == BC_FIXED_ROTATION)
      dofs.push_back(int(i + 4));
  }
  return dofs;
}

bool isBoundary(BCType type) { return type == BC_FIXED_SUPPORT || type == BC_DISPLACEMENT || type == BC_FIXED_ROTATION; }

}  // namespace

bool FemAbaqusControl::writeStep(unsigned s, CAESet* set, bool nlgeom, std::ofstream& out) {
  const eAnalysisType analysis = set->getAnalysisType();
  CAESolve* solve = set->solvePart;
  // The time line in seconds, with the smallest and largest increments of the substep rules, and
  // room for every increment the step needs: Abaqus (and ccx) stop a step after 100 unless the
  // step card allows more.
  StepTimeLine times;
  if (solve) times = stepTimeLine(*solve, s, context.units);
  else times.text = "0.1, 1";
  const std::string inc = times.increments > 100 ? ", INC=" + std::to_string(times.increments) : std::string();
  if (!times.countable() && (analysis == ANALYSIS_TRANSIENT || (analysis == ANALYSIS_STATIC && nlgeom)))
    return context.refuse("load step " + std::to_string(s) + " takes " + std::to_string(times.increments) +
                          " increments, more than Abaqus can count: give it a longer time step");
  const std::string name = ", NAME=STEP-" + std::to_string(s - 1);
  switch (analysis) {
    case ANALYSIS_STATIC:
      line(out, std::string("*STEP") + (nlgeom ? ", NLGEOM" + inc : "") + name);
      line(out, "*STATIC");
      if (nlgeom) line(out, times.text);
      break;
    case ANALYSIS_TRANSIENT:
      // Direct dynamics is a general step, never a perturbation. Its loads and prescribed
      // displacements come on at once by default, where the study's tables run them from the
      // step before (or none at the start) to the step's own over the step: the step ramps them.
      line(out, std::string("*STEP") + (nlgeom ? ", NLGEOM" : "") + inc + ", AMPLITUDE=RAMP" + name);
      line(out, "*DYNAMIC");
      line(out, times.text);
      break;
    case ANALYSIS_MODAL: {
      unsigned modes = 0, iterations = 0;
      double tolerance = 0.0;
      set->getEigenSettings(modes, tolerance, iterations);
      // Each load step asks for its own number of eigenvalues, where the study gives one.
      if (solve) modes = solve->getModeCount(s);
      if (modes == 0) return context.refuse("the modal study asks for no eigenvalues");
      line(out, "*STEP, PERTURBATION" + name);
      line(out, "*FREQUENCY");
      line(out, std::to_string(modes));
      break;
    }
    default: return context.refuse("Abaqus decks are written for static, transient and modal studies only");
  }
  if (set->bcSet) {
    // A boundary stays on into the following steps until a step takes them all off: a step that
    // lets go of a degree of freedom held before starts anew and states all that it holds.
    bool renew = false;
    for (const auto& [id, bc] : set->bcSet->getBCs()) {
      if (!bc || s < 2 || !isBoundary(bc->type)) continue;
      const std::vector<int> now = heldDofs(*bc, s);
      for (int dof : heldDofs(*bc, s - 1))
        if (std::find(now.begin(), now.end(), dof) == now.end()) renew = true;
    }
    if (renew) line(out, "*BOUNDARY, OP=NEW");
    // The dynamic steps ramp a load from none at the start, where a user's table may set it at
    // time 0: there it would run down from that value over the first step. The deck does not
    // take that value, and says so.
    if (s == 1)
      for (const std::string& w : DeckRules::untakenTimeZeroLoads(*set, "the Abaqus deck", [](int kind, const CAEBC*) {
             return kind == BC_FORCE || kind == BC_PRESSURE;
           }))
        context.warn(w);
    for (const auto& [id, bc] : set->bcSet->getBCs()) {
      if (!bc) continue;
      BCEntry* row = bc->getBCEntry(s);
      // After a new start a boundary without a row of its own is stated again from the row it follows.
      if (!row && renew && isBoundary(bc->type)) row = bc->getBCEntry(StepRowTests::rowStep(*bc, s));
      if (!row) continue;
      const auto naming = context.units.about("the condition \"" + comment(bc->name) + "\"");
      bool ok = true;
      switch (bc->type) {
        case BC_FIXED_SUPPORT:
          if (s == 1)
            StepRowTests::warnRotationsOnSolids(context, *bc, context.rotationsAt(id, bc->onShellBody || set->hasBeam()),
                                                "have no effect in Abaqus");
          ok = structuralWriter->write_constraints_fixed(id, s, row, out);
          break;
        case BC_DISPLACEMENT:
          if (s == 1)
            StepRowTests::warnRotationsOnSolids(context, *bc, context.rotationsAt(id, bc->onShellBody || set->hasBeam()),
                                                "have no effect in Abaqus");
          ok = structuralWriter->write_constraints_displacement(id, s, row, out);
          break;
        case BC_FORCE: ok = structuralWriter->write_bc_force(id, s, bc, out); break;
        case BC_PRESSURE: {
          // A pressure stays on into the following steps until a step sets it anew: one that a
          // step no longer imposes goes out as zero.
          bool before = false;
          for (unsigned r = 1; r < s && !row->isImposed(0); ++r) {
            const BCEntry* earlier = bc->getBCEntry(r);
            if (earlier && earlier->isImposed(0) && !earlier->values.empty()) before = true;
          }
          if (before) {
            BCEntry off(row->time, {true}, {0.0}, row->valType, row->subType);
            ok = structuralWriter->write_bc_pressure(id, s, &off, out);
          } else {
            ok = structuralWriter->write_bc_pressure(id, s, row, out);
          }
          break;
        }
        case BC_FIXED_ROTATION:
          // The nodes of solid elements have no rotations: its cards hold nothing there. Named
          // once, in the first step that holds a row of it.
          if (!context.rotationsAt(id, bc->onShellBody || set->hasBeam()) && StepRowTests::rowStep(*bc, s - 1) == 0)
            context.warn("the fixed rotation \"" + comment(bc->name) +
                         "\" has no effect in Abaqus: the nodes of solid elements have no rotations");
          ok = structuralWriter->write_constraints_fixedrotation(id, s, row, out);
          break;
        default: {
          // Named once, in the first step that holds a row of it.
          bool first = true;
          for (unsigned r = 1; r < s && first; ++r) first = bc->getBCEntry(r) == nullptr;
          if (first) context.warn("the condition \"" + comment(bc->name) + "\" has no Abaqus card and is left out");
          break;
        }
      }
      if (!ok) return false;
    }
  }
  write_output(out);
  write_step_end(out);
  return true;
}

void FemAbaqusControl::write_step_begin(std::ofstream& out) {
  line(out, "** ----------------------------------------------------------------");
  line(out, "**");
  line(out, "** STEP begin");
  line(out, "**");
}

void FemAbaqusControl::write_step_end(std::ofstream& out) { line(out, "*END STEP"); }

void FemAbaqusControl::write_output(std::ofstream& out) {
  line(out, "*RESTART, WRITE, FREQUENCY=0");
  line(out, "*OUTPUT, FIELD, VARIABLE=PRESELECT");
  line(out, "*OUTPUT, HISTORY, VARIABLE=PRESELECT");
}

void installAbaqusDeck(CCaeHub& hub) {
  hub.setDeckWriter(DeckKind::Abaqus, [](const DeckRequest& request) {
    FemAbaqusControl deck;
    if (deck.write(request.folder, request.fileName, request.repository)) return true;
    throw Viraz::ExceptionHandler(deck.error());
  });
}

}  // namespace kvCAE
