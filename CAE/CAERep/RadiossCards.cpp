// The OpenRadioss starter cards that the parts and conditions of a case write. Card numbers
// derived from ids (functions, rigid bodies) must fit the deck's 32-bit integer fields: a
// condition whose numbers would not is refused, never wrapped. The curves of all conditions share
// one number space: condition I numbers the curve of its column c as I * 10 + c (c < 6), so
// that no two conditions meet; body conditions end their curve numbers in 9. Where such a number
// falls into the numbers of a material of the deck, the deck's CurveNumbers move it.

#include "CAEBC.h"
#include "CAEBodyC.h"
#include "CAEBCS.h"
#include "CAEDC.h"
#include "CAEDCS.h"
#include "CAEICS.h"
#include "CAESystem.h"
#include "CAETools.h"
#include "DeckRules.h"
#include "DeckUnitSystem.h"
#include "LayerData.h"
#include "RadiossFormat.h"
#include "UnitsHub.h"
#include "kvUnitSentinel.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

namespace kvCAE {

using Radioss::w;

namespace {

void line(std::ofstream& deck, const std::string& text) { deck << text << "\n" << std::flush; }
void ruler(std::ofstream& deck) { line(deck, Radioss::ruler); }
void end(std::ofstream& deck) { deck << "\n" << std::flush; }

bool fits(std::uint64_t number) { return number <= std::uint64_t(std::numeric_limits<std::int32_t>::max()); }

void motionLines(std::ofstream& deck, std::uint64_t function, const std::string& direction, unsigned id) {
  line(deck, "#funct_IDT       Dir   skew_ID sensor_ID  grnod_ID  frame_ID     Icoor");
  deck << w(function, 10) << w(direction, 10) << w(0, 10) << w(0, 10) << w(id, 10) << w(0, 10) << w(0, 10);
  end(deck);
  line(deck, "#           Ascale_x            Fscale_Y              Tstart               Tstop");
  deck << w(1, 20) << w(1, 20) << w(0, 20) << w(0, 20);
  end(deck);
  ruler(deck);
}

/// What a curve does with a value left blank (the unset marker), which no card may carry: a load
/// takes it as 0; a prescribed motion as 0 where the step leaves the component free and refuses
/// it where the step imposes it; a pressure, temperature or convection refuses it in any step.
enum class Blank { Zero, ZeroWhereFree, Refuse };

Blank blankRule(BCType type) {
  switch (type) {
    case BC_FORCE:
    case BC_NODAL_FORCE: return Blank::Zero;
    case BC_DISPLACEMENT:
    case BC_VELOCITY:
    case BC_ACCELERATION:
    case BC_REMOTE_DISPLACEMENT: return Blank::ZeroWhereFree;
    default: return Blank::Refuse;
  }
}

/// The first step whose row holds a blank value in `column` that the condition's curve cannot
/// take; -1 when there is none.
int blankStep(const CAEBC& bc, unsigned column) {
  const Blank rule = blankRule(bc.type);
  if (rule == Blank::Zero) return -1;
  for (const auto& [step, row] : bc.getSteps())
    if (row && column < row->values.size() && kvUnit::isInvalidValue(row->values[column]) &&
        (rule == Blank::Refuse || row->isImposed(column)))
      return step;
  return -1;
}

double radiansPerSecond(double v) {
  kvUnit::UnitsHub* hub = kvUnit::UnitsHub::_pcSingleton;
  return hub ? hub->convertFromDefaultUnit(kvUnit::kvqAngularVelocity, v, kvUnit::UnitType(441)) : v;
}

/// A value of column `column` of a condition of kind `type`, given in the case's units, in the
/// deck's units, temperatures in kelvin as the material cards' are; unchanged without units.
double deckValue(const DeckUnitSystem* units, BCType type, unsigned column, double v) {
  if (!units || kvUnit::isInvalidValue(v)) return v;
  switch (type) {
    // Columns 3 to 5 of a nodal force are its moments.
    case BC_FORCE:
    case BC_NODAL_FORCE: return units->value(column < 3 ? kvUnit::kvqForce : kvUnit::kvqMoment, v);
    case BC_PRESSURE: return units->value(kvUnit::kvqPressure, v);
    case BC_DISPLACEMENT:
    case BC_REMOTE_DISPLACEMENT: return units->value(column < 3 ? kvUnit::kvqLength : kvUnit::kvqAngle, v);
    // An angular velocity is held in the user's unit (which may be revolutions per minute)
    // whatever the unit system; the deck turns nodes in radians per second.
    case BC_VELOCITY: return column < 3 ? units->value(kvUnit::kvqVelocity, v) : radiansPerSecond(v);
    case BC_ACCELERATION: return units->value(kvUnit::kvqAcceleration, v);
    case BC_TEMPERATURE: return units->temperature(v);
    // Column 0 of a convection is its film coefficient, column 1 the ambient temperature.
    case BC_CONVECTION: return column == 0 ? units->value(kvUnit::kvqFilmCoefficient, v) : units->temperature(v);
    default: return v;
  }
}

/// The curve of `column`: the time and value of every step row, a blank value as 0, in the
/// deck's units; false when a row lacks the column or holds a blank value that the condition
/// cannot take.
bool curveValues(const CAEBC& bc, unsigned column, std::vector<double>& times, std::vector<double>& values,
                 const DeckUnitSystem* units) {
  if (!bc.getValuesByCol(column, times, values) || blankStep(bc, column) >= 0) return false;
  for (double& v : values) v = kvUnit::isInvalidValue(v) ? 0.0 : deckValue(units, bc.type, column, v);
  return true;
}

/// True when some step gives `column` a value other than 0; a blank value counts as 0.
bool loaded(const CAEBC& bc, unsigned column) {
  for (const auto& [step, row] : bc.getSteps())
    if (row && column < row->values.size() && row->values[column] != 0.0 && !kvUnit::isInvalidValue(row->values[column]))
      return true;
  return false;
}

/// True when some step imposes `column` with a value other than 0; a blank value counts as 0. A
/// component left free keeps the value it showed beside a clear flag: it moves nothing.
bool imposedAndLoaded(const CAEBC& bc, unsigned column) {
  for (const auto& [step, row] : bc.getSteps())
    if (row && row->isImposed(column) && column < row->values.size() && row->values[column] != 0.0 &&
        !kvUnit::isInvalidValue(row->values[column]))
      return true;
  return false;
}

/// True when the load steps after the start impose `column` with some value other than 0: the
/// remote displacement moves that component with its /IMPDISP/ curve.
bool remotelyMoved(const CAEBC& bc, unsigned column) {
  return !bc.freeInEveryLoadStep(column) && loaded(bc, column);
}

/// True when the cards of `bc` carry the curve of `column`.
bool carriesCurve(const CAEBC& bc, unsigned column) {
  switch (bc.type) {
    case BC_DISPLACEMENT:
    case BC_VELOCITY: return column < 6 && !bc.freeInEveryLoadStep(column);
    case BC_FORCE:
    case BC_NODAL_FORCE: return column < 6 && loaded(bc, column);
    case BC_ACCELERATION: return column < 3 && !bc.freeInEveryLoadStep(column) && imposedAndLoaded(bc, column);
    case BC_PRESSURE: return column == 0;
    // A temperature left free in every step is not written.
    case BC_TEMPERATURE: return column == 0 && !(bc.getNumEntries() > 0 && bc.freeInEveryLoadStep(0));
    // Column 0 is the film coefficient, column 1 the ambient temperature.
    case BC_CONVECTION: return column < 2;
    case BC_REMOTE_DISPLACEMENT: return column < 6 && remotelyMoved(bc, column);
    default: return false;
  }
}

/// False when a step time or a value of `column` is NaN or an infinity.
bool curveIsNumbers(const CAEBC& bc, unsigned column) {
  std::vector<double> times, values;
  if (!bc.getValuesByCol(column, times, values)) return true;  // no curve: the writer refuses it
  for (std::size_t i = 0; i < times.size(); ++i)
    if (!std::isfinite(times[i]) || (i < values.size() && !std::isfinite(values[i]))) return false;
  return true;
}

/// The function card over column `column`; false (nothing written) when the column does not
/// cover every step row or holds a blank value the condition cannot take.
bool functionCard(std::ofstream& deck, const CAEBC& bc, std::uint64_t function, const std::string& title,
                  unsigned column, const DeckUnitSystem* units) {
  std::vector<double> times, values;
  if (!curveValues(bc, column, times, values, units)) return false;
  deck << "/FUNCT/" << function;
  end(deck);
  line(deck, title);
  line(deck, "#                  X                   Y");
  for (std::size_t i = 0; i < times.size(); ++i) {
    deck << w(times[i], 20) << w(values[i], 20);
    end(deck);
  }
  return true;
}

std::string fixityCode(const bool flags[6]) {
  std::string code;
  for (int i = 0; i < 6; ++i) {
    if (i == 3) code += ' ';
    code += flags[i] ? '1' : '0';
  }
  return code;
}

}  // namespace

std::string Radioss::blankValue(const CAEBC& bc) {
  unsigned columns = 0;
  const char* what = "";
  switch (bc.type) {
    case BC_DISPLACEMENT: columns = 6, what = "displacement"; break;
    case BC_VELOCITY: columns = 6, what = "velocity"; break;
    case BC_ACCELERATION: columns = 3, what = "acceleration"; break;
    case BC_REMOTE_DISPLACEMENT: columns = 6, what = "remote displacement"; break;
    case BC_PRESSURE: columns = 1, what = "pressure"; break;
    case BC_TEMPERATURE:
      // A temperature left free in every step is not written.
      columns = bc.getNumEntries() > 0 && bc.freeInEveryLoadStep(0) ? 0 : 1, what = "temperature";
      break;
    case BC_CONVECTION: columns = 2, what = "convection"; break;
    default: return {};
  }
  // A motion component that no load step imposes has no card, whatever its row of time zero holds.
  const bool motion = bc.type == BC_DISPLACEMENT || bc.type == BC_VELOCITY || bc.type == BC_ACCELERATION ||
                      bc.type == BC_REMOTE_DISPLACEMENT;
  for (unsigned c = 0; c < columns; ++c) {
    if (motion && bc.freeInEveryLoadStep(c)) continue;
    if (const int step = blankStep(bc, c); step >= 0)
      return std::string("the ") + what + " of condition " + std::to_string(bc.id) + " (\"" + title(bc.name) +
             "\") is left blank in load step " + std::to_string(step) + (columns > 1 ? ", component " + std::to_string(c + 1) : "");
  }
  // The rigid body of a remote displacement carries its mass on its /RBODY card.
  if (bc.type == BC_REMOTE_DISPLACEMENT && !bc.doubleList.empty() && kvUnit::isInvalidValue(bc.doubleList[0]))
    return "the rigid-body mass of condition " + std::to_string(bc.id) + " (\"" + title(bc.name) + "\") is left blank";
  return {};
}

std::string Radioss::rotationOnSolids(const CAEBC& bc, bool shellsOrBeams) {
  if ((bc.type != BC_DISPLACEMENT && bc.type != BC_VELOCITY) || shellsOrBeams) return {};
  // A rotation imposed in some step goes out with the values of every step in its curve.
  for (unsigned c = 3; c < 6; ++c) {
    if (!carriesCurve(bc, c)) continue;
    for (const auto& [step, row] : bc.getSteps()) {
      const double v = row && c < row->values.size() ? row->values[c] : 0.0;
      if (std::isfinite(v) && v != 0.0 && !kvUnit::isInvalidValue(v))
        return std::string("the ") + (bc.type == BC_DISPLACEMENT ? "displacement" : "velocity") + " \"" +
               title(bc.name) + "\" turns nodes of solid elements, which OpenRadioss cannot apply: those nodes " +
               "have no rotations";
    }
  }
  return {};
}

std::string Radioss::unwritable(const CAEBC& bc) {
  const std::string which = std::to_string(bc.id) + " (\"" + title(bc.name) + "\")";
  if (bc.type == BC_REMOTE_FORCE)
    return "the remote force " + which + " has no OpenRadioss card; load the faces with a force instead";
  // The kinds writeToRadioss has cards for; any other condition would be left out of the starter.
  switch (bc.type) {
    case BC_DISPLACEMENT: case BC_FORCE: case BC_NODAL_FORCE: case BC_VELOCITY: case BC_ACCELERATION:
    case BC_FIXED_SUPPORT: case BC_PRESSURE: case BC_TEMPERATURE: case BC_CONVECTION: case BC_REMOTE_DISPLACEMENT:
      break;
    default:
      return "the boundary condition " + which + " (type " + std::to_string(int(bc.type)) +
             ") has no OpenRadioss card, and the starter would leave it out: remove it or write the study for a solver "
             "that takes it";
  }
  // /CONVEC/ holds one film coefficient, that of load step 1; the ambient temperature has its curve.
  if (const BCEntry* first = bc.type == BC_CONVECTION ? bc.getBCEntry(1) : nullptr; first && !first->values.empty())
    for (const auto& [step, row] : bc.getSteps())
      if (step > 1 && row && !row->values.empty() && !(row->values[0] == first->values[0]))
        return "the convection " + which + " changes its film coefficient in load step " + std::to_string(step) +
               ", and /CONVEC/ holds the film coefficient of load step 1 throughout";
  // /PLOAD/ and /CONVEC/ name a surface of element faces under the condition's id; the mesh file
  // holds the group of an edge, a vertex or a whole body by its nodes, so the card would name a
  // surface there is not.
  if ((bc.type == BC_PRESSURE || bc.type == BC_CONVECTION) &&
      (bc.entityKind == 1 || bc.entityKind == 2 || bc.entityKind == 4))
    return std::string(bc.type == BC_PRESSURE ? "the pressure " : "the convection ") + which + " acts on " +
           (bc.entityKind == 2 ? "an edge" : bc.entityKind == 1 ? "a vertex" : "the whole body") +
           (bc.type == BC_PRESSURE ? ", and OpenRadioss' /PLOAD/ loads the faces of a surface alone"
                                   : ", and OpenRadioss' /CONVEC/ takes the faces of a surface alone") +
           ": scope it to faces";
  if (bc.type == BC_REMOTE_DISPLACEMENT && bc.rigidBodyIndex <= 0)
    return "the remote displacement " + which +
           " has no reference node of its own, and its rigid body would act on node 1 of the mesh";
  // A motion card (and the /BCS/ of a remote displacement) acts over the whole run: a component
  // imposed in one load step and free in another would be driven in the free one too, by the
  // value shown there, or left free where it is imposed.
  const char* motion = bc.type == BC_DISPLACEMENT            ? "displacement"
                       : bc.type == BC_VELOCITY              ? "velocity"
                       : bc.type == BC_ACCELERATION          ? "acceleration"
                       : bc.type == BC_REMOTE_DISPLACEMENT   ? "remote displacement"
                                                             : nullptr;
  // /IMPTEMP/ acts over the whole run as well: a temperature freed in a step would be held there.
  const bool temperature = bc.type == BC_TEMPERATURE;
  const unsigned components = temperature ? 1 : bc.type == BC_ACCELERATION ? 3 : 6;
  for (unsigned c = 0; (motion || temperature) && c < components; ++c) {
    int imposedIn = -1, freeIn = -1;
    for (const auto& [step, row] : bc.getSteps())
      if (step > 0 && row && c < row->values.size()) {  // a row without the column is refused on its own
        int& first = row->isImposed(c) ? imposedIn : freeIn;
        if (first < 0) first = step;
      }
    if (imposedIn < 0 || freeIn < 0) continue;
    const std::string steps = " in load step " + std::to_string(imposedIn) + " and " +
                              (temperature ? "left" : "leaves it") + " free in load step " + std::to_string(freeIn);
    return (temperature ? "the temperature " + which + " is imposed" + steps
                        : std::string("the ") + motion + " " + which + " imposes component " + std::to_string(c + 1) + steps) +
           ", and its OpenRadioss card acts over the whole run: impose it in every load step or in none";
  }
  return {};
}

std::string Radioss::unwritable(const CAEBodyC& body) {
  // Gravity and adaptive meshing have cards of their own; no other body condition has one.
  if (body.type == BC_EARTH_GRAVITY || body.type == BC_ADAPTIVE_MESH_REGION) return {};
  const char* what = body.type == BC_BODY_ACCELERATION     ? "body acceleration"
                     : body.type == BC_BODY_FORCE          ? "body force"
                     : body.type == BC_BODY_VELOCITY       ? "body velocity"
                     : body.type == BC_ROTATIONAL_VELOCITY ? "rotational velocity"
                                                           : "body condition";
  // A rotation loads by its angular velocity alone: its origin and axis load nothing.
  const std::size_t count = body.type == BC_ROTATIONAL_VELOCITY ? 1
                            : body.type == BC_BODY_ACCELERATION || body.type == BC_BODY_FORCE ||
                                      body.type == BC_BODY_VELOCITY
                                ? 3
                                : std::size_t(-1);
  if (!DeckRules::loads(body.getSteps(), count)) return {};
  return "the " + std::string(what) + " " + std::to_string(body.id) + " (\"" + title(body.name) +
         "\") has no OpenRadioss card; the starter would leave its load out";
}

std::string Radioss::unwritable(const CAEIC& ic) {
  // /INIVEL/TRA is the starter's one initial-condition card: a condition of another kind would
  // start its bodies without it.
  if (ic.type != BC_INITIAL_VELOCITY) {
    const char* what = ic.type == BC_INITIAL_TEMPERATURE    ? "initial temperature"
                       : ic.type == BC_INITIAL_DISPLACEMENT ? "initial displacement"
                       : ic.type == BC_INITIAL_ACCELERATION ? "initial acceleration"
                       : ic.type == BC_INITIAL_PRESSURE     ? "initial pressure"
                                                            : "initial condition";
    return "the " + std::string(what) + " " + std::to_string(ic.id) + " (\"" + title(ic.name) +
           "\") has no OpenRadioss card, and the starter would start its bodies without it: remove it or write the "
           "study for a solver that takes it";
  }
  if (ic.values.size() > 3 && DeckRules::loads(std::vector<double>(ic.values.begin() + 3, ic.values.end()), 3))
    return "the initial velocity " + std::to_string(ic.id) + " (\"" + title(ic.name) +
             "\") turns its bodies, which the starter's /INIVEL/TRA card cannot give: it would start them without "
             "their rotation; set its rotations to 0";
  return {};
}

std::string Radioss::blankValue(const CAEDC& dc, unsigned id) {
  const std::string part = "part " + std::to_string(id) + " (\"" + title(dc.name) + "\")";
  if (dc.createParticles)
    return kvUnit::isInvalidValue(dc.particleMass) ? "the particle mass of " + part + " is left blank" : std::string();
  const int topo = static_cast<int>(dc.topoType);
  if ((topo == 2 || topo == 11) && kvUnit::isInvalidValue(dc.shellThickness))
    return "the shell thickness of " + part + " is left blank";
  if (topo == 11)
    for (std::size_t k = 0; k < dc.layers.size(); ++k)
      if (dc.layers[k] && kvUnit::isInvalidValue(dc.layers[k]->thickness))
        return "the thickness of layer " + std::to_string(k + 1) + " of " + part + " is left blank";
  return {};
}

std::string Radioss::unwritable(const CAEDC& dc, unsigned id) {
  const int topo = static_cast<int>(dc.topoType);
  // The case holds no cross-section the starter's beam property could carry.
  if (!dc.createParticles && topo == 3)
    return "part " + std::to_string(id) + " (\"" + title(dc.name) +
           "\") is a beam part, and beam parts are not written for OpenRadioss: mesh it as a solid or a shell, or "
           "write the study for a solver that takes beams";
  auto text = [](double v) {
    std::ostringstream s;
    s.imbue(std::locale::classic());
    s << std::setprecision(12) << v;
    return s.str();
  };
  // NaN or an infinity is no number the starter reads on a property card.
  const std::string part = "part " + std::to_string(id) + " (\"" + title(dc.name) + "\")";
  auto notFinite = [&](const std::string& what, double v) {
    return "the " + what + " of " + part + " is " + text(v) + ", which is no number the OpenRadioss starter reads";
  };
  if (dc.createParticles)
    return std::isfinite(dc.particleMass) ? std::string() : notFinite("particle mass", dc.particleMass);
  if (topo != 2 && topo != 11) return {};
  const double thick = dc.shellThickness;
  // The card's Thick is the thickness the starter builds the shell of.
  if (!(thick > 0.0))
    return "the shell thickness of part " + std::to_string(id) + " (\"" + title(dc.name) + "\") is " + text(thick) +
           ": OpenRadioss needs a thickness above 0";
  if (!std::isfinite(thick)) return notFinite("shell thickness", thick);
  if (dc.useReferenceVector)
    for (double v : dc.referenceVector)
      if (!std::isfinite(v)) return notFinite("reference direction", v);
  if (topo != 11) return {};
  for (std::size_t k = 0; k < dc.layers.size(); ++k)
    if (const LayerData* layer = dc.layers[k])
      for (const auto& [what, v] : {std::pair<const char*, double>{"angle", layer->angle}, {"thickness", layer->thickness},
                                    {"position", layer->position}})
        if (!std::isfinite(v)) return notFinite(std::string(what) + " of layer " + std::to_string(k + 1), v);
  double plies = 0.0;
  for (const LayerData* layer : dc.layers)
    if (layer) plies += layer->thickness;
  // Decimal ply thicknesses that make up the Thickness may miss it in the last bits.
  if (std::abs(plies - thick) <= 1e-9 * std::max(std::abs(plies), std::abs(thick))) return {};
  return "the plies of part " + std::to_string(id) + " (\"" + title(dc.name) + "\") are " + text(plies) +
         " thick together, but its Thickness is " + text(thick) +
         ": the card's Thick and its plies would disagree; make the Thickness the sum of the plies' thicknesses";
}

std::string Radioss::blankValue(const CAEBodyC& body) {
  if (body.type != BC_ADAPTIVE_MESH_REGION) return {};
  const BCEntry* row = body.getBCEntry(1);
  if (!row || row->values.size() != 3) return {};
  const std::string region = "the adaptive-meshing region " + std::to_string(body.id) + " (\"" + title(body.name) + "\")";
  const double mode = row->values[0];
  if (kvUnit::isInvalidValue(mode)) return "the criterion of " + region + " is left blank";
  // Criterion 0 refines by angle alone, 1 by thickness error alone, any other by both.
  const long long criteria = std::isfinite(mode) && std::abs(mode) < 1e9 ? static_cast<long long>(mode) : -1;
  if (criteria != 1 && kvUnit::isInvalidValue(row->values[1])) return "the angle of " + region + " is left blank";
  if (criteria != 0 && kvUnit::isInvalidValue(row->values[2]))
    return "the thickness error of " + region + " is left blank";
  return {};
}

bool CAESystem::writeControlCardsToRadioss(std::ofstream& deck) {
  line(deck, "#-  CONTROL CARDS:");
  ruler(deck);
  line(deck, "/TITLE");
  line(deck, Radioss::title(projectName));
  ruler(deck);
  line(deck, "/DEF_SOLID");
  line(deck, "#  I_SOLID    ISMSTR     ICPRE             ITETRA4  ITETRA10      IMAS    IFRAME");
  line(deck, "         0        -2        -2                   0         2         0        -2");
  ruler(deck);
  line(deck, "/DEFAULT/INTER/TYPE2");
  line(deck, "Default_blank");
  line(deck, "#                       Ignore  Spotflag             Isearch      Idel");
  line(deck, "                             3        27                   0         0");
  line(deck, "#                                                                 Istf");
  line(deck, "                                                                     0");
  ruler(deck);
  line(deck, "/SPHGLO");
  line(deck, "#         Alpha_sort    Maxsph   L_neigh   N_neigh  Isol2sph");
  line(deck, "                0.25         0       100         0         0");
  ruler(deck);
  return true;
}

bool CAESystem::getBasicUnits_radioss(std::string& mass, std::string& length, std::string& time) const {
  mass.clear();
  length.clear();
  time.clear();
  auto set = [&](const char* m, const char* l, const char* t) {
    mass = m;
    length = l;
    time = t;
    return true;
  };
  switch (unitSystem) {
    // The inch and foot systems (4, 10, 14, 15) hold values in inches or feet: declaring kg, m
    // and s for them would misstate every number, so they get no words.
    // The consistent millimetre system (12) counts its masses in tonnes (its forces in
    // tonne mm/s^2, its densities in t/mm^3), as system 3 does. The kilogram-millimetre system
    // (7) and the decatonne-millimetre system (9) are written in system 3 (radiossUnitSystem),
    // whose words these are.
    case 1: case 2: return set("kg", "m", "s");
    case 3: case 7: case 9: case 12: return set("Mg", "mm", "s");
    case 6: case 11: return set("g", "cm", "s");
    case 8: case 13: return set("kg", "mum", "s");
    default: return false;
  }
}

unsigned CAESystem::radiossUnitSystem() const { return radiossUnitSystem(unitSystem); }

unsigned CAESystem::radiossUnitSystem(int caseSystem) {
  // kg, mm and s make a force unit of 1e-3 N and an energy unit of 1e-6 J: system 7's newtons
  // and millijoules would be read a thousand times too small. Its values go out in tonnes,
  // millimetres and seconds instead, where newtons, megapascals and millijoules are consistent.
  // The centimetre-gram system (6) counts heat in watts (film coefficients in W/(cm^2 K),
  // conductivities in W/(cm K)), not in erg/s as g, cm and s make it: its values go out in the
  // consistent centimetre-gram system (11), whose mechanical units are the same. The lengths and
  // times stay as they are.
  switch (caseSystem) {
    case 6: return 11u;
    // Decatonnes, millimetres and seconds with newtons are no more consistent (a force unit of
    // 10 N): system 9 goes out in tonnes as system 7 does.
    case 7: case 9: return 3u;
    default: return static_cast<unsigned>(caseSystem);
  }
}

bool CAEBC::radiossValuesAreNumbers() const {
  for (unsigned c = 0; c < 6; ++c)
    if (carriesCurve(*this, c) && !curveIsNumbers(*this, c)) return false;
  // The rigid body of a remote displacement carries its mass on its /RBODY card.
  return type != BC_REMOTE_DISPLACEMENT || doubleList.empty() || std::isfinite(doubleList[0]);
}

bool CAEBC::writeToRadioss(std::ofstream& deck, const Radioss::CurveNumbers* curves, const DeckUnitSystem* units,
                           std::string* why) {
  const char* kind = type == BC_DISPLACEMENT          ? "displacement"
                     : type == BC_FORCE               ? "force"
                     : type == BC_NODAL_FORCE         ? "nodal force"
                     : type == BC_VELOCITY            ? "velocity"
                     : type == BC_ACCELERATION        ? "acceleration"
                     : type == BC_FIXED_SUPPORT       ? "fixed support"
                     : type == BC_PRESSURE            ? "pressure"
                     : type == BC_TEMPERATURE         ? "temperature"
                     : type == BC_CONVECTION          ? "convection"
                     : type == BC_REMOTE_DISPLACEMENT ? "remote displacement"
                                                      : "boundary condition";
  const std::string named =
      std::string("the ") + kind + " " + std::to_string(id) + " (\"" + Radioss::title(name) + "\")";
  const auto refused = [why](const std::string& reason) { return CAETools::refuse(why, reason); };
  if (!radiossValuesAreNumbers())
    return refused("a value or a step time of " + named + " is no number (NaN or an infinity), which the starter does "
                   "not read");
  const auto beyond = [&] {
    return refused(named + " has a number whose card or curve numbers are beyond the integers of the OpenRadioss "
                   "starter");
  };
  // The curve of `column` takes a value from the row of every step.
  const auto rowless = [&](unsigned column) {
    for (const auto& [step, row] : steps)
      if (!row || column >= row->values.size())
        return refused("the row of load step " + std::to_string(step) + " of " + named + " has no value of component " +
                       std::to_string(column + 1) + ", which its OpenRadioss curve takes");
    return refused(named + " leaves a value blank that its OpenRadioss card cannot take");
  };
  const std::string label = Radioss::title(name);
  const unsigned I = id;
  // The curve number of column c: I * 10 + c, unless the deck moves it clear of a material.
  const auto curve = [&](unsigned c) {
    const std::uint64_t own = std::uint64_t(I) * 10u + c;
    return curves ? (*curves)(own) : own;
  };
  const auto carries = [this](unsigned c) { return carriesCurve(*this, c); };
  // A card names the curve of its column, which needs a value in every step's row.
  const auto hasCurve = [&](unsigned c) {
    std::vector<double> times, values;
    return curveValues(*this, c, times, values, units);
  };
  auto componentCards = [&](const char* keyword, unsigned last, auto test, bool loadLines) {
    for (unsigned c = 0; c <= last; ++c) {
      if (!fits(curve(c))) return beyond();
      if (test(c) && !hasCurve(c)) return rowless(c);
    }
    for (unsigned c = 0; c <= last; ++c) {
      if (!test(c)) continue;
      const std::uint64_t F = curve(c);
      deck << keyword << F;
      end(deck);
      line(deck, label);
      if (loadLines) {
        line(deck, "#funct_IDT       Dir   skew_ID sensor_ID  grnod_ID                       Ascalex             Fscaley");
        deck << w(F, 10) << w(CAETools::getXYZByIndex(c), 10) << w(0, 10) << w(0, 10) << w(I, 10) << w(0, 30)
             << w(1, 20);
        end(deck);
        ruler(deck);
      } else {
        motionLines(deck, F, CAETools::getXYZByIndex(c), I);
      }
      if (functionCard(deck, *this, F, label, c, units)) ruler(deck);
    }
    ruler(deck);
    return true;
  };
  switch (type) {
    // Columns 3 to 5 are the rotations of a displacement and the moments of a nodal force: they
    // go out on the rotational degrees of freedom (XX, YY, ZZ), never dropped.
    case BC_DISPLACEMENT:
      return componentCards("/IMPDISP/", 5, carries, false);
    case BC_FORCE:
    case BC_NODAL_FORCE:
      return componentCards("/CLOAD/", 5, carries, true);
    // A velocity component imposed at 0 is held still by its zero curve, not left free.
    case BC_VELOCITY:
      return componentCards("/IMPVEL/", 5, carries, false);
    case BC_ACCELERATION:
      return componentCards("/IMPACC/", 2, carries, false);
    case BC_FIXED_SUPPORT: {
      deck << "/BCS/" << I;
      end(deck);
      line(deck, label);
      BCEntry* row = getBCEntry(1);
      if (!row || row->imposed.size() != 6)
        return refused(named + " has no row of six components in load step 1, which its /BCS/ card takes");
      bool flags[6];
      for (int i = 0; i < 6; ++i) flags[i] = row->imposed[i];
      line(deck, "#  Tra rot   skew_ID  grnod_ID");
      deck << w(fixityCode(flags), 10) << w(0, 10) << w(I, 10);
      end(deck);
      ruler(deck);
      return true;
    }
    case BC_PRESSURE: {
      const std::uint64_t F = curve(0);
      if (!fits(F)) return beyond();
      if (blankStep(*this, 0) >= 0) return rowless(0);
      deck << "/PLOAD/" << I;
      end(deck);
      line(deck, label);
      std::vector<double> times, values;
      if (!getValuesByCol(0, times, values)) return rowless(0);
      line(deck, "#  surf_ID  functIDT sensor_ID    Ipinch      Idel                      Ascale_x            Fscale_y");
      deck << w(I, 10) << w(F, 10) << w(0, 10) << w(0, 10) << w(1, 10) << w(1, 30) << w(1, 20);
      end(deck);
      ruler(deck);
      functionCard(deck, *this, F, label, 0, units);
      ruler(deck);
      return true;
    }
    case BC_TEMPERATURE: {
      // A temperature left free in every step imposes nothing, as a free displacement component.
      if (getNumEntries() > 0 && freeInEveryLoadStep(0)) return true;
      const std::uint64_t F = curve(0);
      if (!fits(F)) return beyond();
      if (blankStep(*this, 0) >= 0) return rowless(0);
      deck << "/IMPTEMP/" << I;
      end(deck);
      line(deck, label);
      line(deck, "# func_IDT sensor_ID  grnod_ID");
      deck << w(F, 10) << w(0, 10) << w(I, 10);
      end(deck);
      line(deck, "#           Ascale_x            Fscale_y             T_start              T_stop");
      deck << w(1, 20) << w(1, 20) << w(0, 20) << w(0, 20);
      end(deck);
      ruler(deck);
      if (!functionCard(deck, *this, F, label, 0, units)) return rowless(0);
      ruler(deck);
      return true;
    }
    case BC_CONVECTION: {
      // The curve of the ambient temperature, column 1.
      const std::uint64_t F = curve(1);
      if (!fits(F)) return beyond();
      if (blankStep(*this, 0) >= 0 || blankStep(*this, 1) >= 0) return rowless(blankStep(*this, 0) >= 0 ? 0 : 1);
      deck << "/CONVEC/" << I;
      end(deck);
      line(deck, label);
      std::vector<double> times, ambient, filmTimes, film;
      if (!getValuesByCol(1, times, ambient)) return rowless(1);
      if (!getValuesByCol(0, filmTimes, film)) return rowless(0);
      if (times.size() < 2)
        return refused(named + " has no row of load step 1, whose film coefficient its /CONVEC/ card takes");
      line(deck, "# surf_IDT func_IDT  sensor_ID");
      deck << w(I, 10) << w(F, 10) << w(0, 10);
      end(deck);
      line(deck, "#           Ascale_x            Fscale_y             T_start              T_stop         H");
      deck << w(1, 20) << w(1, 20) << w(0, 20) << w(0, 20) << w(deckValue(units, type, 0, film[1]), 20);
      end(deck);
      ruler(deck);
      deck << "/FUNCT/" << F;
      end(deck);
      line(deck, Radioss::title("Temperature of ambient air_", name));
      line(deck, "#                  X                   Y");
      for (std::size_t i = 0; i < times.size(); ++i) {
        deck << w(times[i], 20) << w(deckValue(units, type, 1, ambient[i]), 20);
        end(deck);
      }
      ruler(deck);
      return true;
    }
    case BC_REMOTE_DISPLACEMENT: {
      // The rigid body acts through the reference node that the solver mesh adds for the
      // condition's group (its index plus 1, past all mesh nodes): without one it would name
      // node 1 of the mesh.
      if (rigidBodyIndex <= 0) return refused(named + " has no reference node of its own");
      if (!fits(std::uint64_t(I) * 1000u) || !fits(curve(5)) ||
          !fits(std::uint64_t(static_cast<unsigned>(rigidBodyIndex)) + 1u))
        return beyond();
      for (unsigned c = 0; c < 6; ++c)
        if (!freeInEveryLoadStep(c) && blankStep(*this, c) >= 0) return rowless(c);
      // Step 0, the start of the analysis, holds every component at 0; a component is set by
      // the load steps. One they impose with some value other than 0 moves with its /IMPDISP/
      // curve, one they impose at 0 alone is held by the /BCS/, one they leave free stays free.
      bool held[6], moved[6];
      for (unsigned c = 0; c < 6; ++c) {
        moved[c] = remotelyMoved(*this, c);
        held[c] = !freeInEveryLoadStep(c) && !moved[c];
        if (moved[c] && !hasCurve(c)) return rowless(c);
      }
      deck << "/BCS/" << I;
      end(deck);
      line(deck, label);
      line(deck, "#  Tra rot   skew_ID  grnod_ID");
      deck << w(fixityCode(held), 10) << w(0, 10) << w(I, 10);
      end(deck);
      if (doubleList.empty()) return refused(named + " has no rigid-body mass, which its /RBODY/ card takes");
      deck << "/RBODY/" << I;
      end(deck);
      line(deck, Radioss::title("Rigid Body for ", name));
      line(deck, "#     RBID     ISENS     NSKEW    ISPHER                MASS   Gnod_id     IKREM      ICOG   Surf_id");
      const double mass = units ? units->value(kvUnit::kvqMass, doubleList[0]) : doubleList[0];
      deck << w(rigidBodyIndex + 1, 10) << w(0, 10) << w(0, 10) << w(0, 10) << w(mass, 20)
           << w(std::uint64_t(I) * 1000u, 10) << w(0, 10) << w(0, 10) << w(0, 10);
      end(deck);
      line(deck, "#                Jxx                 Jyy                 Jzz");
      line(deck, "                   0                   0                   0");
      line(deck, "#                Jxy                 Jyz                 Jxz");
      line(deck, "                   0                   0                   0");
      for (unsigned c = 0; c < 6; ++c) {
        if (!moved[c]) continue;
        const std::uint64_t F = curve(c);
        const std::string title = Radioss::title("", name, "_" + CAETools::getXYZByIndex(c));
        deck << "/IMPDISP/" << F;
        end(deck);
        line(deck, title);
        motionLines(deck, F, CAETools::getXYZByIndex(c), I);
        if (functionCard(deck, *this, F, title, c, units)) ruler(deck);
      }
      ruler(deck);
      return true;
    }
    default: return refused(named + " has no OpenRadioss card");
  }
}

bool CAEBCS::writeToRadioss(std::ofstream& deck, const Radioss::CurveNumbers* curves, const DeckUnitSystem* units,
                            std::string* why) {
  if (conditions.empty()) return false;
  // A card of NaN or an infinity is none the starter reads: the section is not written, and
  // the deck is refused rather than run without the condition.
  for (const auto& [id, bc] : conditions)
    if (bc && !bc->radiossValuesAreNumbers())
      return bc->writeToRadioss(deck, curves, units, why);  // writes nothing, tells why
  deck << "#-  BOUNDARY CONDITIONS: " << conditions.size();
  end(deck);
  ruler(deck);
  for (const auto& [id, bc] : conditions) {
    // A value that overflows in the deck's units is noted under the condition's name.
    std::optional<DeckUnitSystem::About> naming;
    if (units) naming.emplace(*units, "the condition \"" + Radioss::title(bc->name) + "\"");
    if (!bc->writeToRadioss(deck, curves, units, why)) return false;
  }
  ruler(deck);
  return true;
}

bool CAEDC::writePropToRadioss(std::ofstream& deck, unsigned P, unsigned U, const DeckUnitSystem* units,
                               std::string* why) {
  const std::string label = Radioss::title(name);
  const std::string part = "part " + std::to_string(P) + " (\"" + label + "\")";
  const auto refused = [why](const std::string& reason) { return CAETools::refuse(why, reason); };
  const unsigned M = getMatObjId();
  const unsigned N = integrationPoints;
  const double t = shellThickness;
  auto head = [&](const char* keyword) {
    deck << keyword << P << "/" << U;
    end(deck);
    line(deck, label);
  };
  const int topo = static_cast<int>(topoType);
  const bool referenced = useReferenceVector && (topo == 2 || topo == 11);
  if (!createParticles && referenced && referenceVector.size() != 3)
    return refused("the reference direction of " + part + " has " + std::to_string(referenceVector.size()) +
                   " components, where its /PROP/TYPE16/ card takes 3");
  if (!createParticles && referenced && !M) return refused(part + " has no material for its /PROP/TYPE16/ card");
  if (const std::string fault = Radioss::unwritable(*this, P); !fault.empty()) return refused(fault);
  if (createParticles) {
    head("/PROP/SPH/");
    line(deck, "#                 mp                  qa                  qb            alpha_cs   skew_ID      h_1D");
    std::optional<DeckUnitSystem::About> naming;
    if (units) naming.emplace(*units, "the particle mass of part " + std::to_string(P) + " (\"" + label + "\")");
    const double mass = units ? units->value(kvUnit::kvqMass, particleMass) : particleMass;
    deck << w(mass, 20) << w(0, 20) << w(0, 20) << w(0, 20) << w(0, 10) << w(0, 10);
    end(deck);
    line(deck, "#    order                   h             xi_stab");
    deck << w(0, 10) << w(1, 20) << w(0, 20);
    end(deck);
    ruler(deck);
    return true;
  }
  switch (topo) {
    case 1:
      head("/PROP/SOLID/");
      line(deck, "#   Isolid    Ismstr               Icpre   Itetra10    Inpts    Itetra4   Iframe                  dn");
      deck << w(0, 10) << w(0, 10) << w(0, 20) << w(quadraticMesh ? 2 : 0, 10) << w(0, 10) << w(quadraticMesh ? 0 : 3, 10)
           << w(0, 10) << w(0, 20);
      end(deck);
      line(deck, "#                q_a                 q_b                   h            LAMBDA_V                MU_V");
      line(deck, "                   0                   0                   0                   0                   0");
      line(deck, "#             dt_min   istrain      IHKT");
      line(deck, "                   0         0         0");
      ruler(deck);
      return true;
    case 2:
    case 11: {
      const bool layered = topo == 11;
      // The layered cards' N is the number of their layer lines, which OpenRadioss reads as plies.
      std::size_t plies = 0;
      for (const LayerData* layer : layers) plies += layer ? 1 : 0;
      if (referenced) {
        head("/PROP/TYPE16/");
        line(deck, "#   Ishell    Ismstr     Ish3n                                      P_thick_fail");
        deck << w(layered ? 12 : 24, 10) << w(4, 10) << w(2, 10) << w(0, 50);
        end(deck);
        line(deck, "#                 hm                  hf                  hr                  dm");
        deck << w(0, 20) << w(0, 20) << w(0, 20) << w(0, 20);
        end(deck);
        line(deck, "#        N   Istrain               Thick              Ashear              Ithick");
        if (layered)
          deck << w(plies, 10);
        else
          deck << w(N, 10);
        deck << w(0, 10) << w(t, 20) << w(0, 20) << w(1, 20);
        end(deck);
        line(deck, "#                 Vx                  Vy                  Vz   skew_ID      Ipos");
        deck << w(referenceVector[0], 20) << w(referenceVector[1], 20) << w(referenceVector[2], 20) << w(0, 10) << w(0, 10);
        end(deck);
        line(deck, "#                Phi               Alpha                  Ti                  Zi   mat_IDi");
        if (!layered) {
          deck << w(0, 20) << w(0, 20) << w(t, 20) << w(0, 20) << w(M, 10);
          end(deck);
          ruler(deck);
        } else {
          for (const LayerData* layer : layers) {
            if (!layer) continue;
            // Under "Phi Alpha Ti Zi mat_IDi": the layer's angle, no Alpha, then its thickness,
            // position and material in their own columns.
            deck << w(layer->angle, 20) << w(0, 20) << w(layer->thickness, 20) << w(layer->position, 20)
                 << w(layer->materialId, 10);
            end(deck);
          }
        }
        return true;
      }
      if (!layered) {
        head("/PROP/SHELL/");
        line(deck, "#   Ishell    Ismstr     Ish3n    Idrill    Ipinch                  P_thick_fail");
        deck << w(24, 10) << w(0, 10) << w(2, 10) << w(0, 10) << w(0, 10) << w(0, 30);
        end(deck);
        line(deck, "#                 hm                  hf                  hr                  dm                  dn");
        deck << w(0, 20) << w(0, 20) << w(0, 20) << w(0, 20) << w(0, 20);
        end(deck);
        line(deck, "#        N                         Thick              Ashear              Ithick     Iplas");
        deck << w(N, 10) << w(t, 30) << w(0, 20) << w(1, 20) << w(1, 10);
        end(deck);
        ruler(deck);
        return true;
      }
      head("/PROP/SH_SANDW/");
      line(deck, "#   Ishell    Ismstr     Ish3n     Idril");
      deck << w(12, 10) << w(0, 10) << w(0, 10) << w(0, 10);
      end(deck);
      line(deck, "#                 hm                  hf                  hr                  dm                  dn");
      deck << w(0, 20) << w(0, 20) << w(0, 20) << w(0, 20);
      end(deck);
      line(deck, "#        N   Istrain               Thick              Ashear              Ithick     Iplas");
      deck << w(plies, 10) << w(0, 10) << w(t, 20) << w(0, 20) << w(1, 20) << w(1, 10);
      end(deck);
      line(deck, "#                 Vx                  Vy                  Vz   Skew_ID     Iorth      Ipos");
      deck << w(0, 20) << w(0, 20) << w(0, 20) << w(0, 10) << w(0, 10) << w(0, 10);
      end(deck);
      line(deck, "#                Phi                   t                   Z    mat_ID");
      for (const LayerData* layer : layers) {
        if (!layer) continue;
        deck << w(layer->angle, 20) << w(layer->thickness, 20) << w(layer->position, 20) << w(layer->materialId, 10);
        end(deck);
      }
      return true;
    }
    // A beam part has no property card here (see Radioss::unwritable): nothing of it is written.
    case 3: return refused(Radioss::unwritable(*this, P));
    default:
      return refused(part + " is of a topology (" + std::to_string(topo) +
                     ") that has no OpenRadioss property card here: mesh it as a solid or a shell");
  }
}

bool CAEDC::writeRigidBodyToRadioss(std::ofstream& deck, unsigned Q) {
  if (!rigid) return false;
  const std::string label = Radioss::title(name);
  deck << "/RBODY/" << Q;
  end(deck);
  line(deck, label);
  line(deck, "#     RBID     ISENS     NSKEW    ISPHER                MASS   Gnod_id     IKREM      ICOG   Surf_id");
  deck << w(rigidBodyNodeId, 10) << w(0, 10) << w(0, 10) << w(0, 10) << w(0, 20) << w(Q, 10) << w(0, 10) << w(0, 10)
       << w(0, 10);
  end(deck);
  line(deck, "#                Jxx                 Jyy                 Jzz");
  deck << w(0, 20) << w(0, 20) << w(0, 20);
  end(deck);
  line(deck, "#                Jxy                 Jyz                 Jxz");
  deck << w(0, 20) << w(0, 20) << w(0, 20);
  end(deck);
  line(deck, "#  Ioptoff   Iexpams");
  deck << w(0, 10) << w(0, 10);
  end(deck);
  deck << "/GRNOD/PART/" << Q;
  end(deck);
  line(deck, label);
  deck << Q;
  end(deck);
  ruler(deck);
  return true;
}

bool CAEDCS::writePropToRadioss(std::ofstream& deck, unsigned unitId, const DeckUnitSystem* units, std::string* why) {
  if (domainConditions.empty()) return false;
  deck << "#-  GEOMETRICAL SETS: " << domainConditions.size();
  end(deck);
  ruler(deck);
  for (const auto& [id, dc] : domainConditions)
    if (!dc || !dc->writePropToRadioss(deck, id, unitId, units, why)) return false;
  return true;
}

bool CAEDCS::writeRigidBodyToRadioss(std::ofstream& deck) {
  std::vector<unsigned> rigid;
  for (const auto& [id, dc] : domainConditions)
    if (dc && dc->rigid) rigid.push_back(id);
  if (rigid.empty()) return false;
  deck << "#-  RIGID BODIES: " << rigid.size();
  end(deck);
  ruler(deck);
  for (unsigned id : rigid)
    if (!domainConditions.at(id)->writeRigidBodyToRadioss(deck, id)) return false;
  return true;
}

bool CAEIC::writeToRadioss(std::ofstream& deck, const std::vector<unsigned>& everyPart, std::string* why) {
  const std::string named = "the initial velocity " + std::to_string(id) + " (\"" + Radioss::title(name) + "\")";
  const auto refused = [why](const std::string& reason) { return CAETools::refuse(why, reason); };
  if (type != BC_INITIAL_VELOCITY) return refused(Radioss::unwritable(*this));
  if (values.size() < 3)
    return refused(named + " has " + std::to_string(values.size()) + " components, where its /INIVEL/TRA card takes 3");
  // NaN or an infinity is no number the starter reads: the card is not written.
  for (int k = 0; k < 3; ++k)
    if (!std::isfinite(values[k]))
      return refused("component " + std::to_string(k + 1) + " of " + named +
                     " is no number (NaN or an infinity), which the starter does not read");
  const std::string label = Radioss::title(name);
  deck << "/INIVEL/TRA/" << id;
  end(deck);
  line(deck, label);
  line(deck, "#                 Vx                  Vy                  Vz   Gnod_id   Skew_id");
  // A component left blank (the unset marker) starts at rest.
  auto v = [this](int k) { return kvUnit::isInvalidValue(values[k]) ? 0.0 : values[k]; };
  deck << w(v(0), 20) << w(v(1), 20) << w(v(2), 20) << w(id, 10) << w(0, 10);
  end(deck);
  deck << "/GRNOD/PART/" << id;
  end(deck);
  line(deck, label);
  // A condition on all bodies lists no parts of its own: its group holds every part of the case.
  const std::vector<unsigned>& parts = allBodies ? everyPart : partIds;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    deck << w(parts[i], 10);
    if (i % 10 == 9 || i + 1 == parts.size()) end(deck);
  }
  ruler(deck);
  return true;
}

bool CAEICS::writeToRadioss(std::ofstream& deck, const std::vector<unsigned>& everyPart, std::string* why) {
  if (initialConditions.empty()) return false;
  deck << "#-  INITIAL CONDITIONS: #" << initialConditions.size();
  end(deck);
  ruler(deck);
  for (const auto& [id, ic] : initialConditions)
    if (ic && !ic->writeToRadioss(deck, everyPart, why)) return false;
  return true;
}

}  // namespace kvCAE
