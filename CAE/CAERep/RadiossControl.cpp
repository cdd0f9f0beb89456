#include "RadiossControl.h"

#include "CAEBodyC.h"
#include "CAEDC.h"
#include "CAEICS.h"
#include "CAERep.h"
#include "CAESet.h"
#include "CAETools.h"
#include "CCaeHub.h"
#include "CalculiXCtrlBase.h"
#include "CaseMaterialAccess.h"
#include "DeckFile.h"
#include "DeckRules.h"
#include "DeckUnitSystem.h"
#include "ExceptionHandler.h"
#include "RadiossFormat.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <locale>
#include <map>
#include <sstream>

namespace kvCAE {

namespace {

const char* const starterName = "radioss_korvan_0000.rad";
const char* const engineName = "radioss_korvan_0001.rad";
const char* const meshInclude = "radioss_korvan.inc";
const char* const runName = "radioss_korvan";

using Radioss::w;

std::string deckPath(const std::string& dir, const char* name) { return dir.empty() ? name : dir + "/" + name; }

/// A real value of a card: right-aligned in a field of `width` columns, with as many significant
/// digits (15 at most) as the field holds, as the starter's reals have them.
std::string real(double v, int width = 20) {
  std::ostringstream s;
  s << w(v, width);
  return s.str();
}

std::string dateLine() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  if (!localtime_r(&now, &local)) throw std::runtime_error("could not convert calendar time to local time");
  static const char* const days[7] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
  char text[64];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %s %02d:%02d", local.tm_year + 1900, local.tm_mon + 1,
                local.tm_mday, days[local.tm_wday % 7], local.tm_hour, local.tm_min);
  return text;
}


/// The curve numbers of the case's conditions, clear of the numbers its materials give their
/// curves.
Radioss::CurveNumbers curveNumbers(const CAESet& set) {
  std::set<unsigned> materials;
  for (const auto& [id, dc] : set.dcSet->getDCs())
    if (dc)
      for (const kvMat::MyMaterialBase* m : dc->materials)
        if (m) materials.insert(MaterialAccess::id(m));
  std::uint64_t highest = 0;
  for (const auto& [id, bc] : set.bcSet->getBCs()) highest = std::max<std::uint64_t>(highest, id);
  for (const auto& [id, body] : set.dcSet->getBodyConditions()) highest = std::max<std::uint64_t>(highest, id);
  return Radioss::CurveNumbers(materials, highest);
}

/// Why the study has no OpenRadioss decks: OpenRadioss integrates in time and finds no
/// eigenmodes, so a modal study (or a response spectrum over its modes) would run as a transient
/// analysis of its end time. Empty when the decks can be written.
std::string noDeckFor(const CAESet& set) {
  const eAnalysisType analysis = set.getAnalysisType();
  if (analysis != ANALYSIS_MODAL && analysis != ANALYSIS_RESPONSE_SPECTRUM) return {};
  return std::string("OpenRadioss has no eigenvalue analysis: a ") +
         (analysis == ANALYSIS_MODAL ? "modal study" : "response-spectrum study") +
         " is not written for it; solve it with CalculiX, Elmer or FrontISTR";
}

/// Why a case of unit system `system` has no OpenRadioss units. The decks keep the case's
/// lengths and times (the mesh, the curves' times and the run times pass unchanged), so a system
/// whose lengths or times no system with OpenRadioss words shares is not written.
std::string noUnitsFor(int system) {
  const std::string head = "the unit system " + std::to_string(system);
  switch (system) {
    case 4: case 5: case 10: case 14: case 15:
      return head + " has no OpenRadioss units: its lengths are inches or feet; set a metric unit system for the model";
    case 16:
      return head + " has no OpenRadioss units: its times are microseconds; choose a unit system that counts time in seconds";
    case 17:
      return head + " has no OpenRadioss units: its times are nanoseconds; choose a unit system that counts time in seconds";
    default: return head + " is not known and has no OpenRadioss units; choose a unit system for the model";
  }
}

/// Why the starter's node groups and the mesh file's would share a number, empty when they do
/// not. The mesh file holds the nodes that a remote displacement's rigid body couples as the node
/// group of 1000 times the condition's id (which the condition's /RBODY/ names); the starter
/// numbers the part groups of its initial velocities and rigid parts by their own ids. One
/// /GRNOD/ number defined twice would have the starter take one group for the other, or stop.
std::string nodeGroupClash(const CAESet& set) {
  std::map<std::uint64_t, std::string> coupled;
  for (const auto& [id, bc] : set.bcSet->getBCs())
    if (bc && bc->type == BC_REMOTE_DISPLACEMENT && bc->rigidBodyIndex > 0)
      coupled.emplace(std::uint64_t(id) * 1000u,
                      "the remote displacement " + std::to_string(id) + " (\"" + Radioss::title(bc->name) + "\")");
  if (coupled.empty()) return {};
  auto clash = [&](std::uint64_t group, const std::string& owner) -> std::string {
    const auto found = coupled.find(group);
    if (found == coupled.end()) return {};
    return "the node group " + std::to_string(group) + " of " + owner + " in the starter has the number of the mesh "
           "file's node group of the nodes that the rigid body of " + found->second + " couples (1000 times its id); "
           "renumber one of them";
  };
  for (const auto& [key, ic] : set.icSet->getICs())
    if (ic && ic->type == BC_INITIAL_VELOCITY && ic->values.size() >= 3)
      if (std::string why = clash(ic->id, "the initial velocity " + std::to_string(ic->id) + " (\"" +
                                              Radioss::title(ic->name) + "\")");
          !why.empty())
        return why;
  for (const auto& [id, dc] : set.dcSet->getDCs())
    if (dc && dc->rigid)
      if (std::string why = clash(id, "the rigid part " + std::to_string(id) + " (\"" + Radioss::title(dc->name) + "\")");
          !why.empty())
        return why;
  return {};
}

}  // namespace

bool RadiossControl::writeStarterScripts(const std::string& dir, CAERep* repository) {
  DeckReport report;
  if (!dir.empty() && !DeckRules::makeFolder(dir, report)) return refuse(report.error);
  return writeStarterFile(dir, repository);
}

bool RadiossControl::writeEngineScripts(const std::string& dir, CAERep* repository) {
  DeckReport report;
  if (!dir.empty() && !DeckRules::makeFolder(dir, report)) return refuse(report.error);
  return writeEngineFile(dir, repository);
}

bool RadiossControl::writeStarterFile(const std::string& dir, CAERep* repository) {
  reason.clear();
  DeckReport report;
  CAESet* set = DeckRules::activeCase(repository, "an OpenRadioss starter deck", report);
  if (!set) return refuse(report.error);
  if (const std::string why = DeckRules::unwrittenStep(*set, "the OpenRadioss decks"); !why.empty()) return refuse(why);
  if (const std::string why = noDeckFor(*set); !why.empty()) return refuse(why);
  if (!set->systemPart || !set->dcSet || !set->bcSet || !set->icSet || !set->resultPart)
    return refuse("the case lacks the system, domain, boundary, initial-condition or result part of an OpenRadioss starter deck");
  std::string mass, length, time;
  if (!set->systemPart->getBasicUnits_radioss(mass, length, time))
    return refuse(noUnitsFor(set->systemPart->unitSystem));
  // The deck's unit system: its /UNIT/ number, the units of the material cards and those the
  // conditions' values are converted into (temperatures into kelvin, those of the material
  // cards). It shares the case's length and time units, so that
  // the mesh, velocities, accelerations and times pass unchanged.
  const unsigned unitId = set->systemPart->radiossUnitSystem();
  const DeckUnitSystem units =
      DeckUnitSystem::between(static_cast<unsigned>(set->systemPart->unitSystem), unitId);
  for (const auto& [id, bc] : set->bcSet->getBCs())
    if (const std::string why = bc ? Radioss::unwritable(*bc) : std::string(); !why.empty()) return refuse(why);
  // A nodal force's moments go out on the XX, YY and ZZ degrees of freedom, which the nodes of
  // solid elements do not have: there they would move nothing, whatever beams lie elsewhere.
  // The same holds for the rotations a displacement or a velocity imposes.
  for (const auto& [id, bc] : set->bcSet->getBCs())
    if (const std::string why = bc ? StepRowTests::momentOnSolids(*bc, bc->onShellBody || bc->onBeamBody, "OpenRadioss")
                                   : std::string();
        !why.empty())
      return refuse(why);
  for (const auto& [id, bc] : set->bcSet->getBCs())
    if (const std::string why = bc ? Radioss::rotationOnSolids(*bc, bc->onShellBody || bc->onBeamBody) : std::string();
        !why.empty())
      return refuse(why);
  for (const auto& [id, bc] : set->bcSet->getBCs())
    if (const std::string blank = bc ? Radioss::blankValue(*bc) : std::string(); !blank.empty())
      return refuse(blank + "; OpenRadioss needs a number there");
  for (const auto& [id, dc] : set->dcSet->getDCs())
    if (const std::string blank = dc ? Radioss::blankValue(*dc, id) : std::string(); !blank.empty())
      return refuse(blank + "; OpenRadioss needs a number there");
  for (const auto& [id, dc] : set->dcSet->getDCs())
    if (const std::string why = dc ? Radioss::unwritable(*dc, id) : std::string(); !why.empty()) return refuse(why);
  for (const auto& [id, body] : set->dcSet->getBodyConditions())
    if (const std::string why = body ? Radioss::unwritable(*body) : std::string(); !why.empty()) return refuse(why);
  for (const auto& [id, ic] : set->icSet->getICs())
    if (const std::string why = ic ? Radioss::unwritable(*ic) : std::string(); !why.empty()) return refuse(why);
  // The /GRAV/ cards pull with the gravity of load step 1 over the whole run, and /BCS/ holds
  // the components that step 1 fixes.
  if (const std::string change = DeckRules::changingCondition(
          *set, true, [](int kind) { return kind == BC_EARTH_GRAVITY || kind == BC_FIXED_SUPPORT; });
      !change.empty())
    return refuse("the condition " + change + ", and the starter's /GRAV/ and /BCS/ cards hold the gravity and the fixed "
                  "supports of load step 1 for the whole run");
  for (const auto& [id, body] : set->dcSet->getBodyConditions())
    if (const std::string blank = body ? Radioss::blankValue(*body) : std::string(); !blank.empty())
      return refuse(blank + "; OpenRadioss needs a number there");
  if (const std::string clash = nodeGroupClash(*set); !clash.empty()) return refuse(clash);

  const std::string path = deckPath(dir, starterName);
  DeckFile file(path);
  if (!file.isOpen()) throw Viraz::ExceptionHandler(DeckRules::cannotOutput(path));
  std::ofstream& out = file.out();
  const std::string rule = "##" + std::string(88, '=');
  std::ostringstream unitsLine;
  unitsLine << w(mass, 20) << w(length, 20) << w(time, 20);
  out << "#RADIOSS STARTER\n" << rule << "\n##\n";
  out << "## OpenRadioss starter script generated by KORVAN " << DeckRules::release() << "\n";
  out << "## Date and Time: " << dateLine() << "\n";
  out << "##\n" << rule << "\n##\n##\n";
  // The run name: the engine deck's /RUN names it to find this run's restart file.
  out << "/BEGIN\n" << runName << "\n" << w(2022, 10) << w(0, 10) << "\n";
  out << unitsLine.str() << "\n" << unitsLine.str() << "\n" << Radioss::ruler << "\n";
  out << "/UNIT/" << unitId << "\nCurrent Korvan unit system\n" << unitsLine.str() << "\n" << Radioss::ruler << "\n";
  set->systemPart->writeControlCardsToRadioss(out);
  const auto& dcs = set->dcSet->getDCs();
  std::string overflow;
  bool ok = set->dcSet->writeMatToRadioss(out, unitId, &overflow) || dcs.empty();
  if (!ok)
    return refuse("the materials of the case cannot be written for OpenRadioss" + (overflow.empty() ? "" : ": " + overflow));
  out << "#include " << meshInclude << "\n" << Radioss::ruler << "\n";
  // An emitter answers false both when it has nothing to write and when a card fails; only the
  // second ends the deck.
  std::vector<unsigned> everyPart;
  for (const auto& [id, dc] : dcs)
    if (dc) everyPart.push_back(id);
  if (std::string why; !set->icSet->writeToRadioss(out, everyPart, &why) && !set->icSet->getICs().empty())
    return refuse("an initial condition of the case cannot be written for OpenRadioss" +
                  (why.empty() ? "" : ": " + why));
  const Radioss::CurveNumbers curves = curveNumbers(*set);
  if (std::string why; !set->bcSet->writeToRadioss(out, &curves, &units, &why) && !set->bcSet->getBCs().empty())
    return refuse("a boundary condition of the case cannot be written for OpenRadioss" +
                  (why.empty() ? "" : ": " + why));
  if (std::string why; !set->dcSet->writePropToRadioss(out, unitId, &units, &why) && !dcs.empty())
    return refuse("a part's properties cannot be written for OpenRadioss" + (why.empty() ? "" : ": " + why));
  // A condition's value or a particle mass that overflowed on its way into the deck's units went
  // out as the unset marker, a tiny number: the deck is refused naming it.
  if (!units.overflow().empty()) return refuse(units.overflow());
  if (std::string why; !set->dcSet->writeBodyCToRadioss(out, &curves, &why) && !set->dcSet->getBodyConditions().empty())
    return refuse("a body condition of the case cannot be written for OpenRadioss" + (why.empty() ? "" : ": " + why));
  // The deck's lengths are the case's: metres, millimetres, centimetres or micrometres.
  const double metres = length == "m" ? 1.0 : length == "cm" ? 0.01 : length == "mum" ? 1e-6 : 0.001;
  // And its masses kilograms, tonnes or grams.
  const double kilograms = mass == "kg" ? 1.0 : mass == "g" ? 0.001 : 1000.0;
  if (std::string why; !set->dcSet->writeContactToRadioss(out, metres, kilograms, &why) &&
                       !set->dcSet->getContacts().empty())
    return refuse("a contact of the case cannot be written for OpenRadioss" + (why.empty() ? "" : ": " + why));
  bool rigid = false;
  for (const auto& [id, dc] : dcs) rigid = rigid || (dc && dc->rigid);
  if (!set->dcSet->writeRigidBodyToRadioss(out) && rigid)
    return refuse("a rigid body of the case cannot be written for OpenRadioss");
  set->resultPart->writeToRadioss(out);
  out << "/END\n" << Radioss::ruler << "\n\n";
  if (!file.commit()) return refuse("cannot write \"" + path + "\": " + file.error());
  return true;
}

bool RadiossControl::writeEngineFile(const std::string& dir, CAERep* repository) {
  reason.clear();
  DeckReport report;
  CAESet* set = DeckRules::activeCase(repository, "an OpenRadioss engine deck", report);
  if (!set) return refuse(report.error);
  if (const std::string why = DeckRules::unwrittenStep(*set, "the OpenRadioss decks"); !why.empty()) return refuse(why);
  if (const std::string why = noDeckFor(*set); !why.empty()) return refuse(why);
  if (!set->systemPart || !set->meshPart || !set->resultPart || !set->solvePart)
    return refuse("the case lacks the system, mesh, result or solve part of an OpenRadioss engine deck");
  const CAESystem& system = *set->systemPart;
  const CAESolve& solve = *set->solvePart;
  const unsigned n = solve.loadStepCount;
  const double endTime = n ? solve.getEndTime(n - 1) : 0.0;
  // The run goes to the end of the last load step: without one it would stop at once.
  if (n == 0 || !(endTime > 0.0) || !std::isfinite(endTime))
    return refuse("the study has no load step ending after time 0, and the engine deck's /RUN would stop at once "
                  "and compute nothing: give the study a load step");
  // The increment of the last step as the step's own rules give it (a tenth of the step where
  // its stepping is program controlled), as the implicit cards count it.
  double timeStep = 0.0, stepEnd = 0.0;
  if (!n || !solve.getSubstepTimeSteps(n, timeStep, stepEnd)) timeStep = 0.0;
  const double period = set->resultPart->outputFrequency * timeStep;

  const std::string path = deckPath(dir, engineName);
  DeckFile file(path);
  if (!file.isOpen()) throw Viraz::ExceptionHandler(DeckRules::cannotOutput(path));
  std::ofstream& out = file.out();
  out << "#\n# OpenRadioss engine file generated by KORVAN " << DeckRules::release() << "\n#\n";
  out << "/VERS/2022\n# Simulation Time\n";
  out << "/RUN/" << runName << "/1/\n" << real(system.explicitSolver ? endTime * 1.001 : endTime) << "\n";
  out << "/TITLE\n" << Radioss::title(system.projectName) << "\n";
  out << "/RFILE\n#    NCYCLE     IREAD     IWRITE\n" << w(1000000, 10) << "\n";
  if (set->meshPart->hasTet10()) out << "/DT1TET10\n";
  out << (set->resultPart->handleNegativeVolume ? "/NEGVOL/SMSTR\n" : "/NEGVOL/STOP\n");
  if (system.explicitSolver) {
    out << "/DT/NODA/CST\n#   Scale_Factor       Min_Time_Step\n" << real(0.9) << real(0.0) << "\n";
  } else {
    if (set->hasNonlinearity()) {
      out << "/IMPL/NONLIN/" << solve.nonlinearSolverKind << "\n0 0 0 0\n/IMPL/PRINT/NONLIN/-1\n";
    } else {
      out << "/IMPL/LINEAR\n/IMPL/PRINT/LINEAR/-1\n";
    }
    int solver = 0;
    switch (static_cast<int>(solve.linearSolver)) {
      case 0: solver = 7; break;
      case 1: solver = static_cast<int>(solve.directMethod) == 5 ? 2 : 3; break;
      case 2: solver = 1; break;
      case 4: solver = 5; break;
      default: solver = 0; break;
    }
    const int precond = solve.preconditioner == 0 ? 1 : solve.preconditioner == 1 ? 2 : 0;
    out << "/IMPL/SOLVER/" << solver << "\n" << precond << " 0 3 0.0\n";
    double initial = 1.0, minimum = 0.01, maximum = 1.0;
    solve.getSubstepTimeSteps(initial, minimum, maximum);
    out << "/IMPL/DTINI\n" << real(initial) << "\n";
    out << "/IMPL/DT/STOP\n" << real(minimum) << real(maximum) << "\n";
    switch (solve.arcLengthMethod) {
      case 0: out << "/IMPL/DT/1\n2 1.1 15 0.67\n"; break;
      case 1: out << "/IMPL/DT/2\n6 0.0 20 0.67 1.1\n"; break;
      case 2: out << "/IMPL/DT/3\n12 0.0 25 0.67 1.2 0 0.0\n"; break;
      default: break;
    }
  }
  for (const char* card : {"/ANIM/VECT/DISP", "/ANIM/VECT/VEL", "/ANIM/VECT/ACC", "/ANIM/GPS/STRAIN/TENS",
                           "/ANIM/GPS/STRESS/TENS", "/ANIM/GPS1/VONM", "/ANIM/ELEM/EPSP", "/ANIM/ELEM/ENER",
                           "/ANIM/ELEM/HOURG"})
    out << card << "\n";
  if (set->hasContact()) out << "/ANIM/VECT/CONT\n";
  if (set->hasThermal()) out << "/ANIM/NODA/TEMP\n";
  if (set->resultPart->thicknessResults) out << "/ANIM/ELEM/THIC\n/ANIM/SHELL/THIC\n/ANIM/SHELL/THIN\n";
  if (set->resultPart->fldResults) out << "/ANIM/SHELL/FLDF/MEMB\n/ANIM/SHELL/FLDZ/MEMB\n";
  // Start time and period, two fields of 20 columns.
  out << "# Animation Output Frequency\n/ANIM/DT\n#   TSTART     TFREQ\n" << real(0.0) << real(period) << "\n";
  out << "/PRINT/-1000/55\n";
  out << "/TFILE/4\n#         Dt_History\n" << real(period) << "\n";
  out << "/TH/TITLE\n";
  if (!file.commit()) return refuse("cannot write \"" + path + "\": " + file.error());
  return true;
}

void installRadiossDecks(CCaeHub& hub) {
  hub.setDeckWriter(DeckKind::RadiossStarter, [](const DeckRequest& request) {
    RadiossControl deck;
    if (deck.writeStarterScripts(request.folder, request.repository)) return true;
    throw Viraz::ExceptionHandler(deck.error());
  });
  hub.setDeckWriter(DeckKind::RadiossEngine, [](const DeckRequest& request) {
    RadiossControl deck;
    if (deck.writeEngineScripts(request.folder, request.repository)) return true;
    throw Viraz::ExceptionHandler(deck.error());
  });
}

}  // namespace kvCAE
