/*
 * Keeps the global settings of a case and moves them three ways: into the JSON member "system",
 * back out of it, and into the opening section of a LAMMPS input. Settings are held as plain
 * numbers; the word functions turn them into LAMMPS keywords by table lookup and answer "unknown"
 * for a number that has none. writeToLammps collects these words first and refuses on "unknown",
 * so that answer must stay distinct from real keywords. The atom style has to be settled before
 * the section is written, because it also decides whether special bonds appear.
 */
#include "CAESystem.h"

#include "CAETools.h"
#include "CaseJson.h"
#include "LammpsWords.h"

#include <json/value.h>

#include <charconv>
#include <cmath>
#include <limits>
#include <locale>
#include <sstream>

namespace kvCAE {

namespace {
/// printf's "%f" (six decimals) in the C locale, whatever the process's locale.
std::string fixedSix(double value) {
  // The largest double has 309 digits before the point, so a sign, the point and six decimals
  // bring the text to 317 characters at most. It cannot outgrow the buffer, which is why the error
  // code of to_chars is not looked at.
  char text[400];
  const auto end = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 6).ptr;
  // to_chars adds no terminating zero, so the string is built from the two ends.
  return std::string(text, end);
}
}  // namespace

// Both objects belong to this one and live as long as it does. The LAMMPS methods dereference them
// without a null test, so neither pointer may be set to null.
CAESystem::CAESystem() : atomModify(new MdAtomModify), specialBonds(new MdSpecialBonds) {}

CAESystem::~CAESystem() {
  delete atomModify;
  delete specialBonds;
}

// Matches without regard to case by converting the caller's own string, which therefore comes back
// in upper case: "thermal" becomes "THERMAL". A word that matches nothing leaves the physics type
// as it was.
void CAESystem::setPhysicsTypeFromString(std::string& text) {
  if (text.empty()) return;
  CAETools().stringToUpper(text);
  if (text == "STRUCTURAL") physicsType = PHYSICS_STRUCTURAL;
  else if (text == "THERMAL") physicsType = PHYSICS_THERMAL;
  else if (text == "ELECTROMAGNETIC") physicsType = PHYSICS_ELECTROMAGNETICS;
  else if (text == "ACOUSTIC") physicsType = PHYSICS_ACOUSTIC;
  else if (text == "FLUIDS") physicsType = PHYSICS_FLUID;
}

void CAESystem::setPhysicsAnalysisType(ePhysicsType physics, eAnalysisType analysis) {
  physicsType = physics;
  analysisType = analysis;
}

void CAESystem::write(Json::Value& object) {
  Json::Value s(Json::objectValue);
  s["project_name"] = projectName;
  // The enumerations are stored by number, so their values are part of the file format;
  // renumbering one changes the meaning of files already written.
  s["physics_type"] = static_cast<int>(physicsType);
  s["analysis_type"] = static_cast<int>(analysisType);
  s["solver_form"] = formulation;
  s["dim"] = static_cast<int>(dimensionType);
  s["cal_stress"] = calculateStress;
  s["ambient_temp"] = CaseJson::number(ambientTemperature, "ambient_temp");
  s["explicit_solver"] = explicitSolver;
  s["study_id"] = studyId;
  s["solution_id"] = solutionId;
  s["units"] = units;
  s["atom_style"] = atomStyle;
  s["global_boundary_x"] = static_cast<int>(globalBoundary[0]);
  s["global_boundary_y"] = static_cast<int>(globalBoundary[1]);
  s["global_boundary_z"] = static_cast<int>(globalBoundary[2]);
  s["pairwise_reaction"] = pairwiseReaction;
  s["bonded_reaction"] = bondedReaction;
  s["comm_mode"] = static_cast<int>(communicationMode);
  s["neighbor_distance"] = CaseJson::number(neighborDistance, "neighbor_distance");
  s["neighbor_style"] = static_cast<int>(neighborStyle);
  // 0 stands for an unknown unit system and is left out instead of being stored.
  if (unitSystem != 0) s["unit_system"] = unitSystem;
  object["system"] = s;
}

void CAESystem::read(Json::Value& object) {
  using namespace CaseJson;
  const Json::Value& s = objectMember(object, "system");
  // The numbers go into locals first, and the range checks run before any member is assigned, so a
  // case refused by one of them leaves this object unchanged.
  std::uint32_t physics = getUInt(s, "physics_type"), analysis = getUInt(s, "analysis_type");
  std::uint32_t dim = getUInt(s, "dim");
  std::int32_t system = getInt(s, "unit_system");
  // Fields held and written as signed 32-bit numbers: a larger unsigned one would come back
  // negative, which the file written from it could not be read with.
  auto asInt = [&s](const char* key) {
    const std::uint32_t v = getUInt(s, key);
    if (v > static_cast<std::uint32_t>(std::numeric_limits<std::int32_t>::max()))
      throw CaseFileError(std::string("case file member \"") + key + "\" is beyond 2^31 - 1");
    return static_cast<std::int32_t>(v);
  };
  const std::int32_t form = asInt("solver_form");
  // These are checked only for fitting a signed 32-bit number. A boundary of 9, for instance,
  // loads, and is refused later by writeToLammps, which finds no word for it.
  const std::int32_t boundary[3] = {asInt("global_boundary_x"), asInt("global_boundary_y"), asInt("global_boundary_z")};
  const std::int32_t comm = asInt("comm_mode"), neighbor = asInt("neighbor_style");
  if (physics > PHYSICS_FLUID) throw CaseFileError("the case has an unknown physics type");
  // 7 and 9 are unused numbers within the range, so the upper bound alone would let them in.
  if (analysis > ANALYSIS_MOLECULAR_DYNAMICS || analysis == 7 || analysis == 9)
    throw CaseFileError("the case has an unknown analysis type");
  if (dim > DIM_AXI_SYMMETRIC) throw CaseFileError("the case has an unknown dimension type");
  // This one is read as a signed number, so both ends need a test. 0, the unknown system, is
  // accepted.
  if (system < 0 || system > 17) throw CaseFileError("the case has an unknown unit system");
  projectName = getString(s, "project_name");
  physicsType = static_cast<ePhysicsType>(physics);
  analysisType = static_cast<eAnalysisType>(analysis);
  formulation = form;
  dimensionType = static_cast<DimensionType>(dim);
  calculateStress = getBool(s, "cal_stress");
  ambientTemperature = getDouble(s, "ambient_temp");
  studyId = getUInt(s, "study_id");
  solutionId = getUInt(s, "solution_id");
  explicitSolver = getBool(s, "explicit_solver");
  units = getUInt(s, "units");
  atomStyle = getUInt(s, "atom_style");
  for (int i = 0; i < 3; ++i) globalBoundary[i] = static_cast<MdGlobalBoundary>(boundary[i]);
  pairwiseReaction = getBool(s, "pairwise_reaction");
  bondedReaction = getBool(s, "bonded_reaction");
  communicationMode = static_cast<CommunicationModeType>(comm);
  neighborDistance = getDouble(s, "neighbor_distance");
  neighborStyle = static_cast<MdNeighborStyle>(neighbor);
  unitSystem = system;
}

// The stored number is the index: 2 gives "real". 0, the value of a case that never chose units,
// gives "unknown" just as 9 and above do.
std::string CAESystem::getUnitsString_Lammps() const {
  static const char* const words[] = {"unknown", "lj", "real", "metal", "si", "cgs", "electron", "micro", "nano"};
  return units <= 8 ? words[units] : "unknown";
}

// 0 and 3 both give "atomic", so a style that was never set still yields a usable word, unlike the
// units. The positions are the stored numbers: inserting a word in the middle would shift the
// styles after it.
std::string CAESystem::getAtomStyleString_Lammps() const {
  static const char* const words[] = {
      "atomic",  "amoeba",   "angle",     "atomic",  "body",   "bond",      "charge", "dielectric",
      "dipole",  "dpd",      "edpd",      "electron", "ellipsoid", "full",  "line",   "mdpd",
      "molecular", "oxdna",  "peri",      "smd",     "sph",    "sphere",    "bpm/sphere", "spin",
      "tdpd",    "tri",      "template",  "wavepacket", "hybrid"};
  return atomStyle <= 28 ? words[atomStyle] : "unknown";
}

// Builds the arguments of atom_modify; mode 2 with map kind 1 and a false flag gives "map no". The
// two failure answers differ: an empty text, for a map kind outside 1 to 3, makes writeToLammps
// leave the command out, while "unknown" makes it refuse the whole section.
std::string CAESystem::getAtomModifyString_Lammps() const {
  const MdAtomModify& m = *atomModify;
  switch (m.mode) {
    case 1: return std::string("id ") + (m.flag ? "yes" : "no");
    case 2:
      if (m.mapKind == 1) return std::string("map ") + (m.flag ? "yes" : "no");
      if (m.mapKind == 2) return "map array";
      if (m.mapKind == 3) return "map hash";
      return "";
    case 3: return "first " + m.firstGroup;
    case 4: {
      // A distance in the length unit of the style (2.5e-10 in si): every digit it has, where
      // six decimals made a small one 0, LAMMPS's own bin size.
      char text[64];
      // Without a precision argument to_chars gives the shortest text that reads back as the same
      // double, which fits easily in 64 characters.
      const auto end = std::to_chars(text, text + sizeof text, m.sortBinSize).ptr;
      return "sort " + std::to_string(m.sortFrequency) + " " + std::string(text, end);
    }
    default: return "unknown";
  }
}

std::string CAESystem::getGlobalBoundaryString_Lammps(MdGlobalBoundary boundary) {
  static const char* const words[] = {"unknown", "p", "f", "s", "m", "fs", "fm"};
  // The enumeration is signed and read() casts file numbers into it, so both ends are tested
  // before indexing.
  return boundary >= 0 && boundary <= 6 ? words[boundary] : "unknown";
}

std::string CAESystem::getNeighborStyle_Lammps(MdNeighborStyle style) {
  static const char* const words[] = {"unknown", "bin", "nsq", "multi", "multi/old"};
  return style >= 0 && style <= 4 ? words[style] : "unknown";
}

// Fills in a style only where none was chosen. Pair style 29 gets 22 ("bpm/sphere"), 92 to 95 get
// 21 ("sphere") and the rest get 3 ("atomic").
void CAESystem::setDefaultAtomStyle_Lammps(MdPairStyle pairStyle) {
  if (atomStyle != 0) return;
  if (pairStyle == 29) atomStyle = 22;
  else if (pairStyle >= 92 && pairStyle <= 95) atomStyle = 21;
  else atomStyle = 3;
}

void CAESystem::setNeighborParameters(double skin, MdNeighborStyle style) {
  neighborDistance = skin;
  neighborStyle = style;
}

// Copies the values into the object owned here; the caller keeps its own, and the pointer does not
// change.
void CAESystem::setSpecialBonds(MdSpecialBonds& bonds) {
  if (&bonds != specialBonds) *specialBonds = bonds;
}

// Stores the values unchecked. Multi mode together with a cutoff above 0 is accepted here and
// refused by writeToLammps.
void CAESystem::setCommunicationData(CommunicationModeType mode, double cutoff, bool velocity) {
  communicationMode = mode;
  communicationCutoff = cutoff;
  communicateVelocity = velocity;
}

// Each option brings its own leading space, so the result can be appended directly to the command
// word. Empty means that no command is to be written, as for every atom style except 5 ("bond").
std::string CAESystem::specialBondsOptions() const {
  if (atomStyle != 5) return "";
  const MdSpecialBonds& b = *specialBonds;
  std::string text;
  auto weights = [&text](const char* word, const std::array<double, 3>& w) {
    text += word;
    // The keyword already ends in a space, so separators go only between the weights: 0, 0 and 0.5
    // after " lj " give " lj 0.000000 0.000000 0.500000".
    for (int i = 0; i < 3; ++i) text += (i ? " " : "") + fixedSix(w[i]);
  };
  if (b.amber) text += " amber";
  if (b.charmm) text += " charmm";
  if (b.dreiding) text += " dreiding";
  if (b.fene) text += " fene";
  // Custom weights follow the presets because LAMMPS handles the keywords in order and the later
  // one wins.
  if (b.customLj) weights(" lj ", b.lj);
  if (b.customCoul) weights(" coul ", b.coul);
  if (b.angle) text += " angle yes";
  if (b.dihedral) text += " dihedral yes";
  if (b.oneFive) text += " one/five yes";
  return text;
}

// Every check comes before the first output, which is what keeps the deck untouched on refusal; a
// new check belongs above the first line() call.
bool CAESystem::writeToLammps(std::ofstream& deck, std::string* why) {
  const std::string unitsWord = getUnitsString_Lammps(), atomWord = getAtomStyleString_Lammps();
  const std::string modify = getAtomModifyString_Lammps();
  std::string boundary[3];
  for (int i = 0; i < 3; ++i) boundary[i] = getGlobalBoundaryString_Lammps(globalBoundary[i]);
  const std::string neighborWord = getNeighborStyle_Lammps(neighborStyle);
  const auto refused = [why](const std::string& reason) { return CAETools::refuse(why, reason); };
  // LAMMPS stops at every one of these: refuse them here instead of writing a broken input.
  if (unitsWord == "unknown") return refused("the units style " + std::to_string(units) + " is none LAMMPS knows");
  if (atomWord == "unknown") return refused("the atom style " + std::to_string(atomStyle) + " is none LAMMPS knows");
  if (modify == "unknown")
    return refused("the atom_modify setting " + std::to_string(atomModify->mode) + " is none LAMMPS knows");
  for (int i = 0; i < 3; ++i)
    if (boundary[i] == "unknown")
      return refused(std::string("the boundary along ") + "xyz"[i] + " is of no kind LAMMPS knows");
  if (neighborWord == "unknown") return refused("the neighbor style " + std::to_string(int(neighborStyle)) +
                                                " is none LAMMPS knows");
  // Written as a negated comparison so that NaN, for which every comparison is false, is caught
  // too; infinity needs the second test.
  if (!(neighborDistance >= 0.0) || !std::isfinite(neighborDistance)) {
    std::ostringstream skin;
    skin.imbue(std::locale::classic());
    skin << neighborDistance;
    return refused("the neighbor skin distance is " + skin.str() + "; LAMMPS needs a finite distance of 0 or more");
  }
  const bool multi = communicationMode == 2;
  if (multi && communicationCutoff > 0.0)
    return refused("the communication is in multi mode with a ghost cutoff, which LAMMPS takes in single mode only: "
                   "set the cutoff to 0 or the mode to single");
  // lammpsId changes every character that is not allowed, so a name that comes back different is
  // invalid: "my group" becomes "my_group". An empty name becomes "_" and is refused as well.
  if (atomModify->mode == 3 && CAETools::lammpsId(atomModify->firstGroup) != atomModify->firstGroup)
    return refused("the group \"" + CAEToolsMd::commentText(atomModify->firstGroup) +
                   "\" that atom_modify sorts first is no LAMMPS group name (letters, digits and underscores)");

  auto line = [&deck](const std::string& text) { deck << text << "\n" << std::flush; };
  line("");
  line("# ------------- Initialize Simulation ------------%");
  line("# Project name: " + CAEToolsMd::commentText(projectName));
  // Other dimension types give no line, and LAMMPS then keeps its default of three dimensions.
  if (dimensionType == 2 || dimensionType == 3) line("dimension " + std::to_string(dimensionType));
  line("units\t" + unitsWord);
  line("atom_style\t" + atomWord);
  if (std::string options = specialBondsOptions(); !options.empty()) line("special_bonds" + options);
  // "id yes" is what LAMMPS does by default, so that setting needs no command.
  if (!modify.empty() && !(atomModify->mode == 1 && atomModify->flag)) line("atom_modify " + modify);
  line("boundary\t" + boundary[0] + " " + boundary[1] + " " + boundary[2]);
  line("newton\t\t" + getBoolString(pairwiseReaction) + " " + getBoolString(bondedReaction));
  line("");
  // The neighbor line comes first: LAMMPS refuses comm_modify's multi mode before it.
  // Distances with every digit given (15 significant digits), whatever the stream's precision.
  const std::streamsize precision = deck.precision(15);
  deck << "neighbor    " << neighborDistance << " " << neighborWord << "\n" << std::flush;
  const bool cutoff = communicationCutoff > 0.0;
  // Single mode is the LAMMPS default and gets no keyword. Velocity on with a cutoff of 12 gives
  // "vel yes cutoff 12"; with nothing to say, the command is left out.
  if (multi || communicateVelocity || cutoff) {
    deck << "comm_modify ";
    if (multi) deck << " mode multi";
    if (communicateVelocity) deck << " vel yes";
    if (cutoff) deck << " cutoff " << communicationCutoff;
    deck << "\n" << std::flush;
  }
  // The stream belongs to the caller, so its precision is put back for whatever is written next.
  deck.precision(precision);
  return true;
}

}  // namespace kvCAE
