#include "CAEContact.h"

#include "CAETools.h"
#include "CaseJson.h"
#include "DeckUnits.h"
#include "RadiossFormat.h"

#include <json/value.h>

#include <cmath>
#include <cstdint>
#include <limits>

namespace kvCAE {

using Radioss::w;

CAEContact::CAEContact(unsigned objectId) : id(objectId) {}

CAEContact::CAEContact(unsigned objectId, const std::string& label, eContactType type)
    : id(objectId), name(label), contactType(type) {}

CAEContact::CAEContact(unsigned objectId, const std::string& label, eContactType type, double f,
                       eContactFormulation form, bool finite)
    : id(objectId), name(label), contactType(type), friction(f), formulation(form), finiteSliding(finite) {}

std::string CAEContact::getFSTRFormulationString() {
  switch (formulation) {
    case FORMULATION_LAGRANGE: return "SLAGRANGE";
    case FORMULATION_AUGMENTED_LAGRANGE: return "ALAGRANGE";
    case FORMULATION_PENALTY: return "PANELTY";
    default: return "UnknownFormualtion";
  }
}

std::string CAEContact::getFSTRSlidingString() const { return finiteSliding ? "FSLID" : "SSLID"; }

std::string CAEContact::getAbaqusSlidingString() const {
  return finiteSliding ? "FINITE SLIDING" : "SMALL SLIDING";
}

std::string CAEContact::getContactTypeString() {
  switch (contactType) {
    case CONTACT_BONDED: return "Bonded";
    case CONTACT_FRICTIONLESS: return "Frictionless";
    case CONTACT_FRICTIONAL: return "Frictional";
    default: return "UndefinedContact";
  }
}

namespace {
void line(std::ofstream& deck, const std::string& text) { deck << text << "\n" << std::flush; }
}  // namespace

bool CAEContact::writeToRadioss(std::ofstream& deck, double lengthUnit, double massUnit, std::string* why) {
  if (!(lengthUnit > 0.0) || !std::isfinite(lengthUnit)) return false;
  if (!(massUnit > 0.0) || !std::isfinite(massUnit)) return false;
  const std::string named = "the contact \"" + CAETools::cleanName(name) + "\"";
  const auto refused = [why](const std::string& reason) { return CAETools::refuse(why, reason); };
  // A contact of no kind that has an interface card would be left out of the starter.
  if (contactType < CONTACT_BONDED || contactType > CONTACT_SELF)
    return refused(named + " is of no kind that OpenRadioss has an interface card for");
  const std::uint64_t master = std::uint64_t(id) * 1000u + 1u;
  const bool lagrange = formulation == FORMULATION_LAGRANGE || formulation == FORMULATION_AUGMENTED_LAGRANGE;
  if (contactType == CONTACT_FRICTIONLESS && !(lagrange || formulation == FORMULATION_PENALTY))
    return refused(named + " is frictionless without a formulation: give it a penalty or a Lagrange formulation");
  // The coefficient of a frictional or a self contact goes on its card: one that is no number
  // would reach the starter as the text "nan", and one below zero means nothing.
  if ((contactType == CONTACT_FRICTIONAL || contactType == CONTACT_SELF) && !(std::isfinite(friction) && friction >= 0.0))
    return refused("the friction coefficient of " + named + " is no number of 0 or more");
  const bool usesMaster = contactType >= CONTACT_BONDED && contactType <= CONTACT_FRICTIONAL;
  // The second surface's number would not fit the card's integer field.
  if (usesMaster && master > std::uint64_t(std::numeric_limits<std::int32_t>::max()))
    return refused(named + " has the number " + std::to_string(id) +
                   ", whose second surface's number is beyond the integers of OpenRadioss's interface card");
  const std::string label = Radioss::title(name);
  auto head = [&](const char* keyword, const std::string& title) {
    deck << keyword << id << "\n" << std::flush;
    line(deck, title);
  };
  if (contactType == CONTACT_BONDED && lagrange) {
    head("/INTER/LAGMUL/TYPE2/", label);
    line(deck, "#   grnd_IDs     surf_IDm              Isearch              dsearch");
    deck << w(id, 10) << w(master, 10) << w(2, 40) << w(0.0, 30) << "\n" << std::flush;
  } else if (contactType == CONTACT_BONDED) {
    head("/INTER/TYPE2/", label);
    line(deck, "# Secon_id   Surf_id    Ignore  Spotflag     Level   Isearch\t    Idel2             dsearch");
    deck << w(id, 10) << w(master, 10) << w(1, 10) << w(27, 10) << w(0, 10) << w(0, 10) << w(0, 10)
         << w(0.0, 20) << "\n"
         << std::flush;
    line(deck, "#              Stfac                Visc                          Istf");
    line(deck, "                   0                   0                             0");
  } else if (contactType == CONTACT_FRICTIONLESS || contactType == CONTACT_FRICTIONAL) {
    const bool frictional = contactType == CONTACT_FRICTIONAL;
    head("/INTER/TYPE7/", label);
    line(deck, "#  Slav_id   Mast_id      Istf      Ithe      Igap                Ibag      Idel     Icurv      Iadm");
    deck << w(id, 10) << w(master, 10) << w(0, 10) << w(0, 10) << w(0, 10) << w(0, 20) << w(0, 10)
         << w(0, 10) << w(0, 10) << "\n"
         << std::flush;
    line(deck, "#          Fscalegap             Gap_max             Fpenmax");
    deck << w(0, 20) << w(0, 20) << w(0, 20) << "\n" << std::flush;
    line(deck, "#              Stmin               Stmax          %mesh_size               dtmin  Irem_gap   Irem_i2");
    deck << w(0, 20) << w(0, 20) << w(0, 20) << w(0, 20) << w(0, 10) << w(0, 10) << "\n" << std::flush;
    line(deck, "#              Stfac                Fric              Gapmin              Tstart               Tstop");
    if (frictional)
      // The gap within which the faces take up contact: 0.1 mm, in the deck's length.
      deck << w(1.0, 20) << w(friction, 20) << w(1e-4 / lengthUnit, 20) << w(0, 20) << w(0, 20) << "\n"
           << std::flush;
    else
      deck << w(0, 20) << w(0, 20) << w(0.0, 20) << w(0, 20) << w(0, 20) << "\n" << std::flush;
    line(deck, "#      IBC                        Inacti                VisS                VisF              Bumult");
    deck << w("000", 10) << w(frictional ? 6 : 0, 30) << w(0, 20) << w(0, 20) << w(0, 20) << "\n" << std::flush;
    line(deck, "#    Ifric    Ifiltr               Xfreq     Iform   sens_ID   fct_IDf             AscaleF   fric_ID");
    deck << w(0, 10) << w(0, 10) << w(0, 20) << w(0, 10) << w(0, 10) << w(0, 10) << w(0, 20) << w(0, 10)
         << "\n"
         << std::flush;
  } else if (contactType == CONTACT_SELF) {
    head("/INTER/TYPE24/", Radioss::title("", name, "_SelfContact"));
    line(deck, "# Surf_ID1  Surf_ID2      Istf                       Irem_i2                Idel");
    deck << w(id, 10) << w(0, 10) << w(4, 10) << w(0, 30) << w(1, 20) << "\n" << std::flush;
    line(deck, "# grnd_IDS                         Iedge          Edge_angle           Gap_max_s           Gap_max_m");
    deck << w(0, 10) << w(0, 30) << w(0.0, 20) << w(0.0, 20) << w(0.0, 20) << "\n" << std::flush;
    line(deck, "#              Stmin               Stmax     Igap0     Ipen0            Ipen_max");
    // The stiffness below which the interface does not go: 1000 N/m, in the deck's stiffness
    // unit, its mass unit per second squared.
    deck << w(1000.0 / massUnit, 20) << w(0.0, 20) << w(0, 10) << w(0, 10) << w(0.0, 20) << "\n" << std::flush;
    line(deck, "#              Stfac                Fric                                  Tstart               Tstop");
    deck << w(0.0, 20) << w(friction, 20) << w(0.0, 40) << w(0.0, 20) << "\n" << std::flush;
    line(deck, "#      IBC                        Inacti               ViscS");
    deck << w("000", 10) << w(0, 30) << w(0.0, 20) << "\n" << std::flush;
    line(deck, "#    Ifric    Ifiltr               Xfreq             sens_ID                                 fric_ID");
    deck << w(0, 10) << w(0, 10) << w(0, 20) << w(0, 20) << "\n" << std::flush;
  }
  line(deck, Radioss::ruler);
  return true;
}

bool CAEContact::writeToAbaqus(std::ofstream& deck, double lengthScale, double modulus, std::string* why) {
  if (!(lengthScale > 0.0) || !std::isfinite(lengthScale)) return false;
  // ccx's own stiffness (50 E) and stick slope (E / 2) are per unit length of the deck: those of
  // a millimetre deck, stated in the deck's length.
  const double perMillimetre = 0.001 / lengthScale;
  const bool stateStiffness = std::isfinite(modulus) && modulus > 0.0 && std::abs(perMillimetre - 1.0) > 1e-9;
  // A friction coefficient that is no number would reach the solver as the text "nan"; one
  // below zero means nothing.
  if (contactType == CONTACT_FRICTIONAL && !(std::isfinite(friction) && friction >= 0.0)) {
    if (why)
      *why = "the friction coefficient of the contact \"" + CAETools::cleanName(name) + "\" is no number of 0 or more";
    return false;
  }
  // A reach in metres or a stiffness per millimetre that fits a double can overflow in the
  // deck's length unit: the card would read "inf".
  const double reach = std::isfinite(tieReach) && tieReach > 1e-5 ? tieReach : 1e-5;
  const bool sliding = contactType == CONTACT_FRICTIONLESS || contactType == CONTACT_FRICTIONAL;
  const char* overflows = contactType == CONTACT_BONDED && !std::isfinite(reach / lengthScale) ? "tie reach"
                          : sliding && stateStiffness && !std::isfinite(50.0 * modulus / perMillimetre)
                              ? "stiffness"
                              : nullptr;
  if (overflows) {
    if (why)
      *why = "the " + std::string(overflows) + " of the contact \"" + CAETools::cleanName(name) +
             "\" overflows in the deck's units";
    return false;
  }
  const std::string ids = std::to_string(id);
  const std::string surfaces = "Target_Surface_" + ids + ", Master_Surface_" + ids;
  line(deck, kvMat::DeckText::commentLine("** ", name));
  if (contactType == CONTACT_BONDED) {
    line(deck, "*Tie, Name=ID_" + ids + ", Position tolerance=" + kvMat::DeckText::number(reach / lengthScale) +
                   ", Adjust=No");
    line(deck, surfaces);
  } else if (sliding) {
    line(deck, "*Surface interaction, Name=SurfaceInteraction_" + ids);
    line(deck, "*Surface behavior, Pressure-overclosure=Hard");
    if (stateStiffness) line(deck, kvMat::DeckText::number(50.0 * modulus / perMillimetre));
    // Without friction the contact is frictionless, which is what a pair without a friction
    // card is: ccx refuses a friction card of coefficient 0.
    if (contactType == CONTACT_FRICTIONAL && friction > 0.0) {
      line(deck, "*Friction");
      line(deck, kvMat::DeckText::number(friction) +
                     (stateStiffness ? ", " + kvMat::DeckText::number(0.5 * modulus / perMillimetre) : std::string()));
    }
    line(deck, "*Contact Pair, Interaction=SurfaceInteraction_" + ids + ", Type=Surface to surface");
    line(deck, surfaces);
  }
  return true;
}

void CAEContact::write(Json::Value& object) {
  object["obj_id"] = id;
  object["name"] = name;
  object["contact_type"] = static_cast<int>(contactType);
  object["friction_coeff"] = CaseJson::number(friction, "friction_coeff");
  object["formulation"] = static_cast<int>(formulation);
  object["finite_sliding"] = finiteSliding;
  // The reach of a bonded contact, in metres, only where the collector set one (one that is no
  // distance counts as none, as it does for the decks), so that other contacts are written as
  // before.
  if (std::isfinite(tieReach) && tieReach > 0.0) object["tie_reach"] = tieReach;
}

void CAEContact::read(Json::Value& object) {
  if (!object.isObject()) throw CaseFileError("a contact is not an object");
  std::uint32_t kind = CaseJson::getUInt(object, "contact_type");
  std::uint32_t form = CaseJson::getUInt(object, "formulation");
  if (kind > CONTACT_SELF) throw CaseFileError("a contact has an unknown kind");
  if (form > FORMULATION_PENALTY) throw CaseFileError("a contact has an unknown formulation");
  const double reach = CaseJson::getDouble(object, "tie_reach");
  if (reach < 0.0) throw CaseFileError("case file member \"tie_reach\" is negative");
  id = CaseJson::getUInt(object, "obj_id");
  name = CaseJson::getString(object, "name");
  contactType = static_cast<eContactType>(kind);
  friction = CaseJson::getDouble(object, "friction_coeff");
  formulation = static_cast<eContactFormulation>(form);
  finiteSliding = CaseJson::getBool(object, "finite_sliding");
  tieReach = reach;
}

}  // namespace kvCAE
