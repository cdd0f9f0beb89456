#include "FrontISTRControl.h"

#include "CAERep.h"
#include "CAESet.h"
#include "CCaeHub.h"
#include "CaseMaterialAccess.h"
#include "Console.h"
#include "DeckFile.h"
#include "DeckRules.h"
#include "ExceptionHandler.h"
#include "FrontCtrlThermal.h"
#include "kvUnitSentinel.h"
#include "KorvanConfig.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <set>
#include <sstream>


namespace kvCAE {

using namespace CcxText;
namespace MA = MaterialAccess;

namespace {

// A field without its blanks, in capitals.
std::string key(const std::string& field) {
  const std::size_t from = field.find_first_not_of(" \t\r"), to = field.find_last_not_of(" \t\r");
  std::string s = from == std::string::npos ? std::string() : field.substr(from, to - from + 1);
  for (char& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// The parts of `set` (but its beams and trusses, which the mesh leaves out) to which the FrontISTR
// mesh file `mesh` gives no section: those whose elements all belong to an earlier part, which
// the mesh writes under that part alone. Nothing when the file is not there or names its
// sections otherwise than after the parts ("ID_" and the part's id).
std::set<unsigned> partsWithoutSection(const std::string& mesh, const CAESet& set) {
  std::ifstream in(mesh);
  std::set<std::string> sections;
  bool namedAfterParts = false;
  for (std::string text; std::getline(in, text);) {
    // Only header lines are looked into: the node and element lines, nearly all of the file, are
    // passed over without being split.
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos || text[first] != '!') continue;
    std::istringstream fields(text);
    std::string field;
    if (!std::getline(fields, field, ',') || key(field) != "!SECTION") continue;
    while (std::getline(fields, field, ',')) {
      const std::size_t eq = field.find('=');
      if (eq == std::string::npos || key(field.substr(0, eq)) != "EGRP") continue;
      const std::string group = key(field.substr(eq + 1));
      sections.insert(group);
      namedAfterParts = namedAfterParts || (group.size() > 3 && group.rfind("ID_", 0) == 0 &&
                                            group.find_first_not_of("0123456789", 3) == std::string::npos);
    }
  }
  std::set<unsigned> outside;
  if (!namedAfterParts || !set.dcSet) return outside;
  for (const auto& [partId, dc] : set.dcSet->getDCs())
    if (dc && dc->topoType != kvMsh::MeshTopoBeam && dc->topoType != kvMsh::MeshTopoTruss &&
        !sections.count("ID_" + std::to_string(partId)))
      outside.insert(partId);
  return outside;
}

}  // namespace

FrontISTRControl::FrontISTRControl() : structuralWriter(new FrontCtrlStructural), thermalWriter(new FrontCtrlThermal) {
  structuralWriter->setContext(&context);
  thermalWriter->setContext(&context);
}

FrontISTRControl::~FrontISTRControl() {
  delete structuralWriter;
  delete thermalWriter;
}

bool FrontISTRControl::write(eFrontISTRScriptType type, const std::string& directory, CAERep* repository, bool flag) {
  context = CcxDeckContext{};
  // The folder is made under the very bytes the deck is written under.
  if (!DeckRules::makeFolder(directory, context)) return false;
  CAESet* set = repository ? repository->getActiveCAE() : nullptr;
  if (!set) return context.refuse("there is no active case to write FrontISTR files for");
  if (const std::string why = DeckRules::unwrittenStep(*set, "the FrontISTR control file"); !why.empty())
    return context.refuse(why);
  if (const std::string why = DeckRules::missingInitialTemperature(*set, "FrontISTR"); !why.empty())
    return context.refuse(why);
  if (!DeckUnitSystem::forCase(*set, context.units, context.error)) return false;
  if (type != FRONTISTR_SCRIPT_ELEMENT_CHECK) {
    // The control file has no card for a moment or a remote force, none for the rigid body of a
    // remote displacement or for the tie of a periodic pair, and a dynamic study none for a
    // spring: left out, the study would be solved without the load, or free where it is held.
    const eAnalysisType analysis = set->getAnalysisType();
    const bool dynamic = analysis == ANALYSIS_TRANSIENT || analysis == ANALYSIS_RESPONSE_SPECTRUM;
    if (const std::string why = DeckRules::unwrittenLoad(
            *set, "the FrontISTR control file",
            [](int kind, const CAEBC*) { return kind != int(BC_REMOTE_FORCE) && kind != 12; });
        !why.empty())
      return context.refuse(why);
    if (const std::string why = DeckRules::unwrittenSupport(*set, "the FrontISTR control file",
                                                            [dynamic](int kind) {
                                                              return kind == BC_SPRING ? !dynamic
                                                                                       : kind != BC_REMOTE_DISPLACEMENT &&
                                                                                             kind != BC_PERIODIC;
                                                            });
        !why.empty())
      return context.refuse(why);
  }
  // The mesh leaves beams and trusses out; shells stay in it beside the solid parts.
  if (set->dcSet)
    for (const auto& [partId, dc] : set->dcSet->getDCs()) {
      if (!dc) continue;
      switch (dc->topoType) {
        case kvMsh::MeshTopoBeam:
        case kvMsh::MeshTopoTruss: break;
        case kvMsh::MeshTopoShell:
        case kvMsh::MeshTopoMlShell:
        case kvMsh::MeshTopoStlShell: context.lowerDimensionalParts = true; break;
        default: context.solidParts.push_back(partId);
      }
    }
  // A part whose elements all belong to an earlier part has no section in the mesh file: it takes
  // that part's material and loads, and no block or card of the control file may name it.
  partsOutsideTheMesh = partsWithoutSection(directory + "/" + meshFileName(), *set);
  for (unsigned part : partsOutsideTheMesh)
    context.warn("part " + std::to_string(part) +
                 " has no elements of its own in the mesh (they belong to an earlier part and take its material and "
                 "loads): it has no material block or body load of its own");
  context.solidParts.erase(std::remove_if(context.solidParts.begin(), context.solidParts.end(),
                                          [this](unsigned part) { return partsOutsideTheMesh.count(part) != 0; }),
                           context.solidParts.end());
  const std::string globalPath = directory + "/hecmw_ctrl.dat", controlPath = directory + "/fstr_korvan.cnt";
  DeckFile global(globalPath);
  if (!global.isOpen())
    throw Viraz::ExceptionHandler("Error: cannot output file \"" + globalPath + "\". Korvan only supports ASCII file path and name.");
  if (!WriteISTRScript(global.out(), repository)) return false;
  DeckFile control(controlPath);
  if (!control.isOpen())
    throw Viraz::ExceptionHandler("Error: cannot output file \"" + controlPath + "\". Korvan only supports ASCII file path and name.");
  if (!WriteControlFile(type, control.out(), repository, flag) || context.failed()) {
    if (context.error.empty()) context.error = "the FrontISTR control file could not be written";
    return false;
  }
  if (!context.units.overflow().empty()) return context.refuse(context.units.overflow());
  // The global file names the control file: the two replace the previous pair together.
  std::string failure;
  if (!DeckFile::commitPair(global, control, failure)) return context.refuse(failure);
  for (const std::string& w : context.warnings) Viraz::MsgConsoleSingleton::Instance().Warning("Warning: %s\n", w.c_str());
  return true;
}

bool FrontISTRControl::WriteISTRScript(std::ofstream& out, CAERep* repository) {
  line(out, "### FEM solver global file generated by KORVAN " + DeckRules::release());
  line(out, "# Version " KORVAN_VERSION);
  line(out, "");
  CAESet* set = repository ? repository->getActiveCAE() : nullptr;
  if (!set) return true;
  line(out, "!MESH, NAME=fstrMSH, TYPE=HECMW-ENTIRE");
  line(out, std::string(" ") + meshFileName());
  line(out, "!CONTROL, NAME=fstrCNT");
  line(out, " fstr_korvan.cnt");
  line(out, "!RESULT, NAME=fstrRES, IO=OUT");
  line(out, " file_rst");
  if (set->resultPart && set->resultPart->outputVisual) {
    line(out, "!RESULT, NAME=vis_out, IO=OUT");
    line(out, " file_vis");
  }
  return true;
}

bool FrontISTRControl::WriteControlFile(eFrontISTRScriptType type, std::ofstream& out, CAERep* repository, bool flag) {
  CAESet* set = repository ? repository->getActiveCAE() : nullptr;
  if (!set) return true;
  const ePhysicsType physics = set->getPhysicsType();
  const eAnalysisType analysis = set->getAnalysisType();
  line(out, "### Input script generated by KORVAN " + DeckRules::release());
  line(out, "## Analysis Control");
  line(out, "!VERSION");
  line(out, " 4");
  if (type == FRONTISTR_SCRIPT_ELEMENT_CHECK) {
    line(out, "!SOLUTION, TYPE=ELEMCHECK");
    line(out, "!STEP, CONVERG=1E-6, MAXITER=40");
    line(out, "!END");
    return true;
  }
  bool transient = false;
  if (physics == PHYSICS_STRUCTURAL) {
    if (!structuralWriter->SolutionControlStructural(set, analysis, out, transient, flag)) return false;
  } else if (physics == PHYSICS_THERMAL) {
    if (!thermalWriter->SolutionControlThermal(set, analysis, out, transient)) return false;
  } else {
    return context.refuse("FrontISTR takes structural and thermal studies only");
  }
  line(out, "## Solver Control");
  GroupMap boundaries, loads, contacts;
  if (!writeControlBCs(out, set, transient, physics, boundaries, loads)) return false;
  // Only a dynamic structural analysis has inertia: a static, eigenvalue, response-spectrum or
  // heat analysis starts from no velocity or acceleration, whatever the card gives.
  if (set->icSet && !(physics == PHYSICS_STRUCTURAL && analysis == ANALYSIS_TRANSIENT))
    for (const auto& [id, ic] : set->icSet->getICs())
      if (ic && (ic->type == BC_INITIAL_VELOCITY || ic->type == BC_INITIAL_ACCELERATION) &&
          std::any_of(ic->values.begin(), ic->values.end(),
                      [](double v) { return std::isfinite(v) && v != 0.0 && !kvUnit::isInvalidValue(v); }))
        context.warn(std::string("the initial ") + (ic->type == BC_INITIAL_VELOCITY ? "velocity" : "acceleration") +
                     " \"" + comment(ic->name) +
                     "\" is ignored by FrontISTR: only a transient structural analysis carries inertia");
  // Every control file is complete: the sections without conditions are left empty.
  if (set->icSet && !writeControlInitials(out, set->icSet, set->dcSet)) return false;
  line(out, "### Contact Conditon");
  if (!writeControlContacts(out, set, transient, physics, contacts)) return false;
  if (!writeControlSteps(out, set, transient, boundaries, loads, contacts)) return false;
  line(out, "### Material");
  if (!writeControlMaterial(out, set)) return false;
  line(out, "### Solution and Results");
  if (!writeControlSolverResult(out, set)) return false;
  line(out, "!END");
  return true;
}

namespace {
// A spring is part of the model, not a load of one step: where its rows end before the study
// does, its last card holds in the later steps too.
void holdSprings(unsigned id, CAEBC* bc, unsigned steps, GroupMap& boundaries) {
  unsigned last = 0, group = 0;
  const unsigned n = bc->getNumEntries();
  for (unsigned s = 1; s < n; ++s)
    if (BCEntry* row = bc->getBCEntry(s); row && !row->values.empty()) last = s;
  if (last == 0 || !FrontCtrlStructural::groupId(id, last, group)) return;
  for (unsigned s = last + 1; s <= steps; ++s) boundaries[s].push_back(group);
}

// The body loads of a structure, which move it: none of them heats it.
bool structuralBodyKind(int type) {
  return type == BC_BODY_FORCE || type == BC_BODY_ACCELERATION || type == BC_EARTH_GRAVITY ||
         type == BC_ROTATIONAL_VELOCITY;
}

// The supports and loads of a structure, which hold or move it: none of them heats it.
bool structuralKind(int type) {
  switch (type) {
    case BC_FIXED_SUPPORT:
    case BC_DISPLACEMENT:
    case BC_FORCE:
    case BC_PRESSURE:
    case BC_NODAL_FORCE:
    case BC_VELOCITY:
    case BC_ACCELERATION:
    case BC_FIXED_ROTATION:
    case BC_SPRING: return true;
    default: return false;
  }
}

// The heat a part makes within itself, the one heat load that is a body condition.
bool thermalBodyKind(int type) { return type == BC_INTERNAL_HEAT_GENERATION; }

// The heat loads and conditions, which heat a part: none of them holds or moves it.
bool thermalKind(int type) {
  switch (type) {
    case BC_CONVECTION:
    case BC_RADIATION:
    case BC_HEAT_FLOW:
    case BC_HEAT_FLUX:
    case BC_NODAL_HEAT_FLUX:
    case BC_PERFECTLY_INSULATED: return true;
    default: return thermalBodyKind(type);
  }
}
}  // namespace

bool FrontISTRControl::writeControlBCs(std::ofstream& out, CAESet* set, bool transient, ePhysicsType physics,
                                       GroupMap& boundaries, GroupMap& loads) {
  if (!set->bcSet) return true;
  const auto& bcs = set->bcSet->getBCs();
  if (!bcs.empty()) line(out, "### Boundary Conditon");
  FrontCtrlStructural& s = *structuralWriter;
  FrontCtrlThermal& t = *thermalWriter;
  bool temperature = false;
  for (const auto& [id, bc] : bcs) {
    if (!bc) continue;
    // Only shells give nodes rotations here: the mesh leaves beam and truss parts out, so a
    // model holding them besides solids has none on its solid nodes.
    const bool rotations = bc->onShellBody;
    // A heat condition of a structural study has no group a step could activate.
    if (thermalKind(bc->type) && physics != PHYSICS_THERMAL) {
      context.warn("the heat condition \"" + comment(bc->name) + "\" is left out of the structural study");
      continue;
    }
    // The heat run reads no support or load of a structure: its cards would be passed over unseen.
    if (structuralKind(bc->type) && physics == PHYSICS_THERMAL) {
      context.warn("the structural condition \"" + comment(bc->name) + "\" is left out of the heat study");
      continue;
    }
    if (!writesCondition(bc->type, physics)) {
      context.warn("the condition \"" + comment(bc->name) + "\" has no FrontISTR card and is left out");
      continue;
    }
    const auto naming = context.units.about("the condition \"" + comment(bc->name) + "\"");
    bool ok = true;
    switch (bc->type) {
      case BC_FIXED_SUPPORT:
        StepRowTests::warnRotationsOnSolids(context, *bc, rotations, "have no effect in FrontISTR");
        ok = s.writeBCFixed(id, transient, bc, out, boundaries);
        break;
      case BC_DISPLACEMENT:
        StepRowTests::warnRotationsOnSolids(context, *bc, rotations, "have no effect in FrontISTR");
        ok = s.writeBCDisplacement(id, transient, bc, out, boundaries);
        break;
      case BC_FORCE: ok = s.writeBCForce(id, transient, bc, out, loads); break;
      case BC_PRESSURE: ok = s.writeBCPressure(id, transient, bc, out, loads); break;
      // A step activates point loads through its LOAD lines, whatever the load's kind.
      case BC_NODAL_FORCE:
        ok = StepRowTests::refuseMomentsOnSolids(context, *bc, rotations, "FrontISTR") &&
             s.writeBCNodalForce(id, transient, bc, out, loads);
        break;
      case BC_VELOCITY: ok = s.writeBCVelocity(id, transient, bc, out); break;
      case BC_ACCELERATION: ok = s.writeBCAcceleration(id, transient, bc, out); break;
      case BC_FIXED_ROTATION: ok = s.writeBCFixedRotation(id, transient, bc, out, boundaries); break;
      case BC_TEMPERATURE:
        if (physics == PHYSICS_STRUCTURAL) {
          ok = s.writeBCTemperature(id, transient, bc, out, loads);
          temperature = true;
        } else if (physics == PHYSICS_THERMAL) {
          ok = t.writeBCTemperature(id, transient, bc, out, loads);
        }
        break;
      case BC_CONVECTION: ok = t.writeBCHeatConvection(id, transient, bc, out, boundaries); break;
      case BC_RADIATION: ok = t.writeBCHeatRadiation(id, transient, bc, out, boundaries); break;
      case BC_HEAT_FLOW:
      case BC_HEAT_FLUX: ok = t.writeBCHeatFlux(id, transient, bc, out, boundaries); break;
      // The heat into each node of the group, where the heat flux is spread over faces.
      case BC_NODAL_HEAT_FLUX: ok = t.writeBCNodalHeatFlux(id, transient, bc, out, boundaries); break;
      case BC_PERFECTLY_INSULATED: ok = t.writeBCPerfectlyInsulated(id, transient, bc, out, boundaries); break;
      case BC_SPRING:
        ok = s.writeBCSpring(id, transient, bc, out, boundaries);
        if (ok && !transient) holdSprings(id, bc, set->getNumLoadSteps(), boundaries);
        break;
      default: break;
    }
    if (!ok) return false;
  }
  if (physics == PHYSICS_STRUCTURAL && temperature)
    s.writeReferenceTemperature(context.units.temperature(set->systemPart ? set->systemPart->ambientTemperature : 0.0), out);
  if (!set->dcSet) return true;
  for (const auto& [id, body] : set->dcSet->getBodyConditions()) {
    if (!body) continue;
    if (thermalKind(body->type) && physics != PHYSICS_THERMAL) {
      context.warn("the heat condition \"" + comment(body->name) + "\" is left out of the structural study");
      continue;
    }
    // The heat run reads no load of a structure: its cards would be passed over unseen.
    if (structuralBodyKind(body->type) && physics == PHYSICS_THERMAL) {
      context.warn("the structural condition \"" + comment(body->name) + "\" is left out of the heat study");
      continue;
    }
    if (!writesBodyCondition(body->type, physics)) {
      context.warn("the body condition \"" + comment(body->name) + "\" has no FrontISTR card and is left out");
      continue;
    }
    const auto naming = context.units.about("the body condition \"" + comment(body->name) + "\"");
    bool ok = true;
    switch (body->type) {
      case BC_BODY_FORCE: ok = s.writeBodyForce(id, transient, body, out, loads); break;
      case BC_BODY_ACCELERATION:
      case BC_EARTH_GRAVITY: ok = s.writeBodyAcceleration(id, transient, body, out, loads); break;
      case BC_ROTATIONAL_VELOCITY: ok = s.writeRotationalVelocity(id, transient, body, out, loads); break;
      case BC_INTERNAL_HEAT_GENERATION: ok = t.writeInternalHeatGeneration(id, transient, body, out, loads); break;
      default: break;
    }
    if (!ok) return false;
  }
  return true;
}

bool FrontISTRControl::writesCondition(int type, ePhysicsType physics) {
  if (structuralKind(type)) return physics != PHYSICS_THERMAL;
  if (type == BC_TEMPERATURE) return physics == PHYSICS_STRUCTURAL || physics == PHYSICS_THERMAL;
  return thermalKind(type) && !thermalBodyKind(type) && physics == PHYSICS_THERMAL;
}

bool FrontISTRControl::writesBodyCondition(int type, ePhysicsType physics) {
  if (structuralBodyKind(type)) return physics != PHYSICS_THERMAL;
  return thermalBodyKind(type) && physics == PHYSICS_THERMAL;
}

bool FrontISTRControl::writeControlInitials(std::ofstream& out, CAEICS* ics, const CAEDCS* parts) {
  if (ics->getICs().empty()) return true;
  line(out, "### Initial Conditons");
  std::vector<CAEIC*> temperatures, velocities, accelerations;
  for (const auto& [id, ic] : ics->getICs()) {
    if (!ic) continue;
    // The mesh file groups the nodes of parts only: a condition on faces, edges or vertices would
    // name a group that holds no node there. A velocity or acceleration of 0 writes no card.
    const bool startsSomething =
        ic->type == BC_INITIAL_TEMPERATURE
            ? !ic->values.empty()
            : (ic->type == BC_INITIAL_VELOCITY || ic->type == BC_INITIAL_ACCELERATION) &&
                  std::any_of(ic->values.begin(), ic->values.end(),
                              [](double v) { return v != 0.0 && !kvUnit::isInvalidValue(v); });
    if (startsSomething && !ic->allBodies && ic->partIds.empty())
      return context.refuse("the initial condition \"" + comment(ic->name) +
                            "\" has no nodes in the mesh file (an initial condition on faces, edges or vertices has "
                            "none there): scope it to bodies or to all bodies");
    // Nor has one on beam and truss parts alone, which the mesh leaves out: its node group would
    // be one the mesh file does not define.
    if (startsSomething && !ic->allBodies && !ic->partIds.empty() &&
        std::all_of(ic->partIds.begin(), ic->partIds.end(), [parts](unsigned part) {
          const CAEDC* dc = parts ? parts->getDcById(part) : nullptr;
          return dc && (dc->topoType == kvMsh::MeshTopoBeam || dc->topoType == kvMsh::MeshTopoTruss);
        }))
      return context.refuse("the initial condition \"" + comment(ic->name) +
                            "\" acts on beam or truss parts only, which the FrontISTR mesh leaves out, so it has no "
                            "nodes in the mesh file: scope it to other bodies or to all bodies");
    if (ic->type == BC_INITIAL_TEMPERATURE) temperatures.push_back(ic);
    else if (ic->type == BC_INITIAL_VELOCITY) velocities.push_back(ic);
    else if (ic->type == BC_INITIAL_ACCELERATION) accelerations.push_back(ic);
    // The pressure is no variable of a structural or heat solution: the control file has no card for it.
    else if (ic->type == BC_INITIAL_PRESSURE && !ic->values.empty() && ic->values[0] != 0.0 &&
             !kvUnit::isInvalidValue(ic->values[0]))
      context.warn("the initial pressure \"" + comment(ic->name) + "\" has no FrontISTR card and is left out");
  }
  return thermalWriter->writeICTemperature(temperatures, out) && structuralWriter->writeICVelocity(velocities, out) &&
         structuralWriter->writeICAcceleration(accelerations, out);
}

bool FrontISTRControl::writeControlContacts(std::ofstream& out, CAESet* set, bool, ePhysicsType physics,
                                            GroupMap& contacts) {
  if (!set->hasContact()) return true;
  const eAnalysisType analysis = set->getAnalysisType();
  const CAEContact* algorithm = nullptr;  // the contact whose algorithm card the file holds
  auto formulationName = [](eContactFormulation f) {
    return f == FORMULATION_AUGMENTED_LAGRANGE ? std::string("augmented Lagrange") : std::string("Lagrange");
  };
  for (const auto& [id, contact] : set->dcSet->getContacts()) {
    if (!contact) continue;
    // A self contact has neither a pair in the mesh file nor a card here: the deck must not
    // pass it off as taken.
    if (contact->contactType == CONTACT_SELF) {
      context.warn("the self contact \"" + comment(contact->name) + "\" has no FrontISTR card and is left out");
      continue;
    }
    // A bonded contact needs no card here: the mesh file ties its nodes by constraint
    // equations.
    if (contact->contactType != CONTACT_FRICTIONLESS && contact->contactType != CONTACT_FRICTIONAL) continue;
    // FrontISTR's contact algorithms are the Lagrange and the augmented Lagrange ones: a card of
    // any other formulation would stop the solver on its first line.
    if (contact->formulation != FORMULATION_LAGRANGE && contact->formulation != FORMULATION_AUGMENTED_LAGRANGE)
      return context.refuse("the contact \"" + comment(contact->name) +
                            "\" has a formulation FrontISTR has no contact algorithm for: choose Lagrange or augmented Lagrange");
    // A coefficient below zero means nothing, as in the CalculiX and OpenRadioss decks.
    if (contact->contactType == CONTACT_FRICTIONAL && !std::isfinite(contact->friction))
      return context.refuse("the friction coefficient of the contact \"" + comment(contact->name) + "\" is not a number");
    if (contact->contactType == CONTACT_FRICTIONAL && contact->friction < 0.0)
      return context.refuse("the friction coefficient of the contact \"" + comment(contact->name) + "\" is below zero");
    // FrontISTR solves a contact pair in the steps of a static or dynamic structural analysis
    // alone: a heat analysis passes no heat through it, and an eigenvalue or response-spectrum
    // analysis, which has no step to name it, leaves the parts it joins loose.
    if (physics == PHYSICS_THERMAL)
      context.warn("the contact \"" + comment(contact->name) +
                   "\" passes no heat in FrontISTR, whose heat analysis takes no contact pair: the touching faces "
                   "stay insulated from each other");
    else if (const char* unstepped = analysis == ANALYSIS_MODAL               ? "eigenvalue"
                                     : analysis == ANALYSIS_RESPONSE_SPECTRUM ? "response-spectrum"
                                                                              : nullptr)
      context.warn("the contact \"" + comment(contact->name) + "\" holds nothing in FrontISTR's " + unstepped +
                   " analysis, which takes contact pairs in no step: the parts it joins are solved as loose bodies");
    line(out, "### Contact");
    // The algorithm is one setting of the whole analysis, which a later card would overwrite
    // for every pair: the first contact's holds, and a contact that asks for another is named.
    if (!algorithm) {
      algorithm = contact;
      line(out, "!CONTACT_ALGO, TYPE=" + contact->getFSTRFormulationString());
    } else if (contact->formulation != algorithm->formulation) {
      context.warn("FrontISTR solves every contact pair by one algorithm: the contact \"" + comment(contact->name) +
                   "\" is solved by the " + formulationName(algorithm->formulation) + " algorithm of the contact \"" +
                   comment(algorithm->name) + "\", not by the " + formulationName(contact->formulation) +
                   " one it asks for");
    }
    line(out, "!CONTACT, GRPID=" + std::to_string(id) + ", INTERACTION=" + contact->getFSTRSlidingString());
    line(out, " " + setName(id) + ", " +
                  (contact->contactType == CONTACT_FRICTIONLESS ? std::string("0")
                                                                : number(contact->friction) + ", " + number(100000.0)));
    contacts[1].push_back(id);
  }
  return true;
}

bool FrontISTRControl::writeControlSteps(std::ofstream& out, CAESet* set, bool, const GroupMap& boundaries,
                                         const GroupMap& loads, const GroupMap& contacts) {
  line(out, "### STEPS");
  if (set->getPhysicsType() != PHYSICS_STRUCTURAL) {
    line(out, "### STEP !dummy step");
    line(out, "!STEP, CONVERG=1E-6, MAXITER=40");
    return true;
  }
  const eAnalysisType analysis = set->getAnalysisType();
  if (analysis != ANALYSIS_STATIC && analysis != ANALYSIS_TRANSIENT) return true;
  const unsigned n = set->getNumLoadSteps();
  const bool visco = set->hasViscosity();
  auto list = [&](const GroupMap& map, unsigned step, const char* word) {
    auto it = map.find(step);
    if (it == map.end()) return;
    for (unsigned g : it->second) line(out, std::string(" ") + word + ", " + std::to_string(g));
  };
  for (unsigned s = 1; s <= n; ++s) {
    unsigned substeps = 0, iterations = 0;
    double tolerance = 0.0;
    set->getConvergSettings(s, substeps, tolerance, iterations);
    if (!FrontCtrlStructural::usableConvergence(context, "load step " + std::to_string(s), tolerance, iterations))
      return false;
    // The substep rules count none where a step's time step divides it more often than a count
    // holds: SUBSTEPS=0 would run the step without a single substep (and a viscoelastic step at an
    // increment of 0). FrontISTR reads the count as a 32-bit integer, which a count past
    // 2147483647 leaves.
    if (substeps == 0 || substeps > 2147483647u)
      return context.refuse("load step " + std::to_string(s) +
                            " takes more substeps of its time step than the FrontISTR control file can count: give "
                            "it a longer time step");
    line(out, std::string("!STEP, ") + (visco ? "TYPE=VISCO, " : "") + "SUBSTEPS=" + std::to_string(substeps) +
                  ", CONVERG=" + number(tolerance) + ", MAXITER=" + std::to_string(iterations));
    if (visco) {
      double increment = 0.0, duration = 0.0;
      set->getTimesByStep(s, increment, duration);
      // The step's time increment and how long it lasts, from the case's time unit (microseconds
      // or nanoseconds in the time-scaled systems) into the deck's seconds, the unit of the
      // material block's relaxation times.
      line(out, number(context.units.value(kvUnit::kvqTime, increment)) + ", " +
                    number(context.units.value(kvUnit::kvqTime, duration)));
    }
    list(boundaries, s, "BOUNDARY");
    list(loads, s, "LOAD");
    list(contacts, 1, "CONTACT");
  }
  return true;
}

bool FrontISTRControl::writeControlMaterial(std::ofstream& out, CAESet* set) {
  if (!set->dcSet) return true;
  const ePhysicsType physics = set->getPhysicsType();
  // A gravity, an acceleration or a rotation loads a part by its density: FrontISTR's material
  // block of a part without one carries no !DENSITY, and the part takes no load from the card.
  // A rotation of 0 goes out as no card, as a gravity of 0 does.
  if (const std::string why = DeckRules::weightlessPart(*set, false); !why.empty()) return context.refuse(why);
  // Expansion coefficients over temperature go out about the deck's reference temperature.
  const double reference = context.units.temperature(set->systemPart ? set->systemPart->ambientTemperature : 0.0);
  // and reach every temperature the case gives, beyond which FrontISTR holds the last row.
  const std::pair<double, double> span = DeckRules::temperatureSpan(*set, context.units);
  // The dynamic analysis, the time history of a transient study as the frequency response of a
  // response-spectrum one, runs without damping (its Rayleigh coefficients are 0), and no material
  // block carries one: a material's damping coefficient goes unused.
  const char* const dynamic = physics != PHYSICS_STRUCTURAL                         ? nullptr
                              : set->getAnalysisType() == ANALYSIS_TRANSIENT          ? "dynamic"
                              : set->getAnalysisType() == ANALYSIS_RESPONSE_SPECTRUM ? "response-spectrum"
                                                                                      : nullptr;
  std::set<const kvMat::MyMaterialBase*> undamped;
  for (const auto& [id, dc] : set->dcSet->getDCs()) {
    if (!dc) continue;
    // Beam and truss parts have no section in the FrontISTR mesh, which leaves them out: a
    // material block of theirs would name no material of the mesh.
    if (dc->topoType == kvMsh::MeshTopoBeam || dc->topoType == kvMsh::MeshTopoTruss || partsOutsideTheMesh.count(id))
      continue;
    kvMat::MyMaterialBase* m = dc->materials.empty() ? nullptr : dc->materials.front();
    if (!m) return context.refuse("the part \"" + comment(dc->name) + "\" has no material");
    // The eigen analysis takes the mass from the blocks' densities, and the dynamic one its
    // inertia: a part without one would have stiffness and no mass.
    const std::string densityNeed = DeckRules::densityNeed(physics, set->getAnalysisType());
    if (!densityNeed.empty() && MA::lacksProperty(m, 4))
      return context.refuse("the material \"" + comment(MA::name(m).toStdString()) + "\" of the part \"" +
                            comment(dc->name) + "\" has no active density, which the " + densityNeed);
    if (dynamic && MA::hasProperty(m, 576) && undamped.insert(m).second)
      context.warn("the damping coefficient of the material \"" + comment(MA::name(m).toStdString()) +
                   "\" is not used by FrontISTR: the " + dynamic + " study runs undamped");
    // One block per part, named after the part as the mesh file's sections name it.
    // The material is the project's own: it has the deck's temperatures for this write only.
    const MA::DeckTemperatures deck(m, reference, span.first, span.second, MA::noTemperature);
    std::string overflow;
    if (!MA::writeToSolver(m, out, SOLVER_FRONTISTR, physics, id, context.units.unitId(), &overflow))
      return context.refuse("the material \"" + comment(MA::name(m).toStdString()) + "\" cannot be written for FrontISTR" +
                            (overflow.empty() ? "" : ": " + overflow));
  }
  return true;
}

bool FrontISTRControl::writeControlSolverResult(std::ofstream& out, CAESet* set) {
  if (!set->solvePart || !set->resultPart) return true;
  CAEResult& result = *set->resultPart;
  line(out, "### Solver Setting");
  const std::string method = set->solvePart->getLinearSolver_FrontISTR();
  if (method == "MUMPS") {
    line(out, "!SOLVER,METHOD=" + method);
  } else {
    if (!FrontCtrlStructural::usableConvergence(context, "the linear solver", set->solvePart->linearTolerance,
                                                set->solvePart->linearMaxIterations))
      return false;
    line(out, "!SOLVER, METHOD=" + method + ", PRECOND=1, ITERLOG=" + (result.outputIterationLog ? "Yes" : "No") +
                  ",TIMELOG=" + (result.outputTimeLog ? "Yes" : "No"));
    line(out, " " + std::to_string(set->solvePart->linearMaxIterations) + ", 2");
    line(out, " " + number(set->solvePart->linearTolerance) + ", 1.0, 0.0");
  }
  if (result.outputVisual) {
    line(out, "## Post Control");
    line(out, "!WRITE, VISUAL, FREQUENCY=" + FrontCtrlStructural::outputFrequency(result.outputFrequency));
    line(out, "!VISUAL, method=PSR");
    line(out, "!surface_num = 1");
    line(out, "!surface 1");
    line(out, "!output_type = " + result.getVisualFileType_FrontISTR());
  }
  return true;
}

void installFrontISTRDeck(CCaeHub& hub) {
  hub.setDeckWriter(DeckKind::FrontISTR, [](const DeckRequest& request) {
    FrontISTRControl deck;
    if (deck.write(request.scriptType, request.folder, request.repository, request.flag)) return true;
    throw Viraz::ExceptionHandler(deck.error());
  });
}

}  // namespace kvCAE
