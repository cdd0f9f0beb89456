#include "OpenFoamControl.h"

#include "BCEntry.h"
#include "CAEBC.h"
#include "CAEBodyC.h"
#include "CAEIC.h"
#include "CAEICS.h"
#include "CAEDC.h"
#include "CAEDCS.h"
#include "CAERep.h"
#include "CAESet.h"
#include "CAETools.h"
#include "CCaeHub.h"
#include "Console.h"
#include "DeckFile.h"
#include "DeckRules.h"
#include "DeckUnitSystem.h"
#include "DeckUnits.h"
#include "ExceptionHandler.h"
#include "KorvanConfig.h"
#include "UnitBase.h"
#include "UnitsHub.h"
#include "kvUnitSentinel.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <limits>
#include <optional>
#include <set>
#include <locale>
#include <sstream>

namespace kvCAE {

namespace fs = std::filesystem;

namespace {

const char* const kvNote = "// KORVAN:";

std::string trimCopy(const std::string& text) {
  std::size_t begin = 0, end = text.size();
  while (begin < end && std::isspace(static_cast<unsigned char>(text[begin]))) ++begin;
  while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1]))) --end;
  return text.substr(begin, end - begin);
}

/// Why OpenFOAM cannot take `path` as the path of a case, for a message, or empty. It takes a case
/// by its absolute path and drops every white-space character and quote from it, so that a case in
/// such a folder is read from another folder (or refused at its first run); and it reads the path
/// as a string of at most 1023 bytes.
std::string caseUnreadablePath(const std::string& path) {
  if (path.size() > 1023)
    return "is " + std::to_string(path.size()) + " bytes long, and OpenFOAM takes a case path of at most 1023";
  const std::string dropped = ", which OpenFOAM drops from the path of a case, so that it would read another folder";
  for (unsigned char c : path) {
    switch (c) {
      case ' ': return "holds a blank" + dropped;
      case '\t': return "holds a tab" + dropped;
      case '\n':
      case '\r': return "holds a line break" + dropped;
      case '\v':
      case '\f': return "holds a white-space character" + dropped;
      case '\'': return "holds a single quote (')" + dropped;
      case '"': return "holds a double quote (\")" + dropped;
      default: break;
    }
  }
  return {};
}

std::string number(double v) {
  std::ostringstream s;
  s.imbue(std::locale::classic());
  s << v;
  return s.str();
}

/// A value of a field (a velocity or a kinematic pressure), or the time step: twelve significant
/// digits, so that pressures given over an absolute level keep their differences (1 Pa over
/// 101325 Pa of water is the sixth digit of the kinematic pressure, which six digits would round
/// away), and a step that divides the end time in a fraction (0.07 s in three) reaches it.
std::string fieldNumber(double v) {
  std::ostringstream s;
  s.imbue(std::locale::classic());
  s << std::setprecision(12) << v;
  return s.str();
}

std::string formatFoamVector(const std::vector<double>& values) {
  std::string text = "( ";
  for (std::size_t i = 0; i < 3; ++i) {
    text += fieldNumber(i < values.size() ? values[i] : 0.0);
    text += i < 2 ? " " : " )";
  }
  return text;
}

bool isNumberText(const std::string& token) {
  if (token.empty()) return false;
  for (char c : token)
    if (!std::isdigit(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.' && c != 'E' && c != 'e')
      return false;
  return true;
}

/// Patch types whose fields must carry the same constraint type: OpenFOAM refuses any other.
bool isConstraintType(const std::string& type) {
  static const std::set<std::string> constraints = {
      "empty",     "symmetryPlane", "symmetry",          "wedge",           "cyclic",
      "cyclicAMI", "cyclicACMI",    "cyclicPeriodicAMI", "cyclicSlip",      "nonuniformTransformCyclic",
      "processor", "processorCyclic"};
  return constraints.count(type) > 0;
}

/// A case file written completely or not at all.
class CaseFile {
 public:
  explicit CaseFile(const std::string& path) : fullPath(path), file(path) {
    if (!file.isOpen())
      throw Viraz::ExceptionHandler("Error: cannot write the OpenFOAM case file \"" + path +
                                    "\". Korvan only supports an ASCII file path and name.");
  }
  std::ofstream& out() { return file.out(); }
  void commit() {
    if (!file.commit())
      throw Viraz::ExceptionHandler("Error: cannot write the OpenFOAM case file \"" + fullPath + "\": " + file.error());
  }

 private:
  std::string fullPath;
  DeckFile file;
};

void writeFoamHeader(std::ostream& out, const std::string& classWord, const std::string& location,
                     const std::string& object) {
  out << "/*" << std::string(75, '-') << "*\\\n";
  out << "|\n";
  out << "|    OpenFOAM " << object << " written by KORVAN " << KORVAN_RELEASE_DESIGNATION << "\n";
  out << "|\n";
  out << "\\*" << std::string(75, '-') << "*/\n";
  out << "\n";
  out << "FoamFile\n{\n";
  out << "    version     2.0;\n";
  out << "    format      ascii;\n";
  out << "    class       " << classWord << ";\n";
  out << "    location    \"" << location << "\";\n";
  out << "    object      " << object << ";\n";
  out << "}\n\n";
  out << "//";
  for (int i = 0; i < 37; ++i) out << " *";
  out << " //\n\n";
}

void writeFoamEnd(std::ostream& out) { out << "// " << std::string(73, '*') << " // \n"; }

CAESet* activeCase(CAERep* repository) { return repository ? repository->getActiveCAE() : nullptr; }

std::string unitWord(CAERep* repository) {
  CAESet* set = activeCase(repository);
  if (!set || !set->systemPart) return "m";
  switch (set->systemPart->unitSystem) {
    case 3: case 7: case 9: case 12: case 17: return "mm";
    case 6: case 11: case 16: return "cm";
    case 8: case 13: return "um";
    case 4: case 5: case 10: case 14: case 15: return "in or ft";
    default: return "m";
  }
}

/// The "inGroups" line of a patch without the group `drop`: the same line when the group is not
/// in it, an empty text when no group is left, nothing for a line of another form (kept as it is).
/// The forms are "inGroups (a b);", "inGroups 2(a b);" and "inGroups List<word> 2(a b);".
std::optional<std::string> groupsWithout(const std::string& line, const std::string& drop) {
  const std::size_t key = line.find("inGroups");
  const std::size_t open = line.find('(', key);
  const std::size_t close = line.find(')', open);
  if (key == std::string::npos || open == std::string::npos || close == std::string::npos) return std::nullopt;
  if (trimCopy(line.substr(close + 1)) != ";") return std::nullopt;
  std::string head = trimCopy(line.substr(key + 8, open - key - 8));
  std::string list;
  if (head.compare(0, 10, "List<word>") == 0) {
    list = "List<word> ";
    head = trimCopy(head.substr(10));
  }
  if (!head.empty() && head.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
  std::istringstream words(line.substr(open + 1, close - open - 1));
  std::vector<std::string> kept;
  bool found = false;
  for (std::string word; words >> word;) {
    if (word == drop) found = true;
    else kept.push_back(word);
  }
  if (!found) return line;
  if (kept.empty()) return std::string();
  std::string text = line.substr(0, key) + "inGroups        " + list + std::to_string(kept.size()) + "(";
  for (std::size_t i = 0; i < kept.size(); ++i) text += (i ? " " : "") + kept[i];
  return text + ");";
}

/// The boundary file's text split into tokens, comments from "//" to the end of a line dropped.
std::vector<std::string> boundaryTokens(const std::string& text) {
  std::vector<std::string> tokens;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    std::size_t comment = line.find("//");
    if (comment != std::string::npos) line.erase(comment);
    std::string token;
    auto flush = [&] {
      if (!token.empty()) tokens.push_back(token);
      token.clear();
    };
    for (char c : line) {
      if (std::isspace(static_cast<unsigned char>(c))) {
        flush();
      } else if (c == '(' || c == ')' || c == ';' || c == '{' || c == '}') {
        flush();
        tokens.emplace_back(1, c);
      } else {
        token += c;
      }
    }
    flush();
  }
  return tokens;
}


/// Sub-kinds of inlet and outlet rows: the form of the opening.
enum : int {
  kTotalInlet = 1,
  kMassFlow = 2,
  kVelocityInlet = 3,
  kPressureInlet = 4,
  kPressureOutlet = 6,
  kSupersonic = 7
};

/// False when one of the row's values at `indices` that it holds is not a finite number, which
/// OpenFOAM cannot read in a field.
bool finiteAt(const BCEntry& row, std::initializer_list<std::size_t> indices) {
  for (std::size_t i : indices)
    if (i < row.values.size() && !std::isfinite(row.values[i])) return false;
  return true;
}

const char* const notFinite = " holds a value that is not a finite number";

/// The kinds of condition that give a patch its entries in the fields.
bool givesPatchEntries(BCType type) {
  return type == BC_FIXED_SUPPORT || type == BC_FIXED_ROTATION || type == BC_DISPLACEMENT || type == BC_VELOCITY ||
         type == BC_PRESSURE || type == BC_INLET || type == BC_OUTLET || type == BC_SYMMETRY || type == BC_EULER_WALL ||
         type == BC_FARFIELD;
}

/// A velocity or displacement row that imposes a rotation other than 0 (its values 4 to 6).
bool turns(const BCEntry& row) {
  for (std::size_t k = 3; k < 6 && k < row.values.size(); ++k)
    if (row.isImposed(k) && row.values[k] != 0.0 && !kvUnit::isInvalidValue(row.values[k])) return true;
  return false;
}

/// A component the row leaves free is the flow's own: directionMixed holds the imposed
/// components of the patch's fixed velocity at their values and gives the free ones the cells'
/// value (no gradient), where a fixedValue held them at 0. A row that imposes all three keeps
/// the fixedValue. The three components are the row's columns from `first` on (an inlet's row
/// holds its velocity after its temperature, pressure and density).
void holdImposedOnly(OpenFoamControl::FoamPatch& patch, const BCEntry& row, std::size_t first = 0) {
  const auto imposed = [&](std::size_t c) { return first + c >= row.imposed.size() || row.imposed[first + c]; };
  if (imposed(0) && imposed(1) && imposed(2)) return;
  const auto fraction = [&](std::size_t c) { return imposed(c) ? " 1" : " 0"; };
  patch.uType = "directionMixed";
  patch.uEntries = {"refValue        uniform " + patch.uValue + ";", "refGradient     uniform ( 0 0 0 );",
                    std::string("valueFraction   uniform (") + fraction(0) + " 0 0" + fraction(1) + " 0" + fraction(2) +
                        " );",
                    "value           uniform " + patch.uValue + ";"};
}

std::string conditionName(const CAEBC& bc) {
  return bc.name.empty() ? "ID_" + std::to_string(bc.id) : bc.name;
}

/// The velocity of a pressure-driven inlet: along the condition's direction when it gives one,
/// otherwise normal to the patch as the cells' flux has it. Under a fixed static pressure the
/// normal inflow is the patch's mean one: a velocity taken from each face's own flux feeds back
/// into that flux, and SIMPLE diverged on it in a duct at a Reynolds number of 150 (a total
/// pressure takes the dynamic pressure out of the inflow and is stable with the face velocities).
void pressureDrivenVelocity(OpenFoamControl::FoamPatch& patch, double x, double y, double z, bool staticPressure) {
  // Taken without squaring: a direction in tiny or huge numbers (3e-170 or 3e200) keeps its length.
  const double length = std::hypot(x, y, z);
  patch.uValue = "( 0 0 0 )";
  if (length > 0.0 && std::isfinite(length)) {
    patch.uType = "pressureDirectedInletVelocity";
    patch.uEntries.push_back("inletDirection  uniform " + formatFoamVector({x / length, y / length, z / length}) +
                             ";");
  } else {
    patch.uType = staticPressure ? "pressureInletUniformVelocity" : "pressureInletOutletVelocity";
  }
  patch.uEntries.push_back("value           uniform ( 0 0 0 );");
}

/// A material value that is set and positive; 0 otherwise.
double positive(double v) { return !kvUnit::isInvalidValue(v) && std::isfinite(v) && v > 0.0 ? v : 0.0; }

/// A value of the quantity from `from` (a unit system number; 0 the units hub's current one) into
/// SI units. A value passes unchanged when the hub or the quantity's unit is not known.
double toSI(kvUnit::kvQuantity quantity, double v, int from) {
  kvUnit::UnitsHub* hub = kvUnit::UnitsHub::_pcSingleton;
  if (!hub || !std::isfinite(v)) return v;
  kvUnit::Utilities::UnitBase* unitClass = hub->getUnitByQuantity(quantity);
  if (!unitClass) return v;
  kvUnit::UnitSystemsDS system = hub->systems;
  if (from > 0) system.system = kvUnit::UnitSystemType(from);
  return kvMat::DeckUnits::convert(quantity, v, unitClass->getUnitTypeBySystemType(system), 1);
}

/// Whether the finite `given` left the range of a double on its way into `converted`.
bool overflowed(double given, double converted) {
  return std::isfinite(given) && !kvUnit::isInvalidValue(given) &&
         (!std::isfinite(converted) || kvUnit::isInvalidValue(converted));
}

}  // namespace

double OpenFoamControl::velocity(double v) const {
  const double si = caseUnits > 0 ? toSI(kvUnit::kvqVelocity, v, caseUnits) : v;
  siOverflow = siOverflow || overflowed(v, si);
  return si;
}

double OpenFoamControl::pressure(double v) {
  const double pa = caseUnits > 0 ? toSI(kvUnit::kvqPressure, v, caseUnits) : v;
  siOverflow = siOverflow || overflowed(v, pa);
  if (density > 0.0) {
    // The kinematic pressure can leave the doubles too, over a density below 1 (a thin gas).
    const double kinematic = pa / density;
    siOverflow = siOverflow || overflowed(pa, kinematic);
    return kinematic;
  }
  if (pa != 0.0) rawPressure = true;
  return pa;
}

void OpenFoamControl::applyInlet(FoamPatch& patch, const CAEBC& bc, const BCEntry* row) {
  const std::string name = "the inlet \"" + conditionName(bc) + "\"";
  // The inlet's row: temperature, pressure, density and the three velocity components.
  if (!row || row->values.size() != 6) {
    patch.refusal = name + " has no temperature, pressure, density and velocity for step 1";
    return;
  }
  const std::vector<double>& v = row->values;
  const int kind = static_cast<int>(row->subType);
  if ((kind == kVelocityInlet && !finiteAt(*row, {3, 4, 5})) ||
      ((kind == kTotalInlet || kind == kPressureInlet) && !finiteAt(*row, {1, 3, 4, 5}))) {
    patch.refusal = name + notFinite;
    return;
  }
  switch (kind) {
    case kVelocityInlet:
      patch.uType = "fixedValue";
      patch.uValue = formatFoamVector({velocity(v[3]), velocity(v[4]), velocity(v[5])});
      patch.isOpening = true;
      holdImposedOnly(patch, *row, 3);
      break;
    case kTotalInlet:
      patch.pType = "totalPressure";
      patch.pressureLevel = pressure(v[1]);
      patch.pEntries = {"p0              uniform " + fieldNumber(patch.pressureLevel) + ";",
                        "value           uniform " + fieldNumber(patch.pressureLevel) + ";"};
      pressureDrivenVelocity(patch, v[3], v[4], v[5], false);
      patch.fixesPressure = patch.isOpening = true;
      break;
    case kPressureInlet:
      patch.pType = "fixedValue";
      patch.pressureLevel = pressure(v[1]);
      patch.pValue = fieldNumber(patch.pressureLevel);
      pressureDrivenVelocity(patch, v[3], v[4], v[5], true);
      patch.fixesPressure = patch.isOpening = true;
      break;
    case kMassFlow:
      patch.refusal = name + " is a mass-flow inlet, which the incompressible case cannot take from a density and "
                             "a velocity: make it a velocity inlet";
      break;
    case kSupersonic:
      patch.refusal = name + " is a supersonic inlet, which the incompressible case cannot take";
      break;
    default:
      patch.refusal = name + " has an inlet kind (" + std::to_string(row->subType) + ") that OpenFOAM cannot take";
      break;
  }
}

void OpenFoamControl::applyOutlet(FoamPatch& patch, const CAEBC& bc, const BCEntry* row) {
  const std::string name = "the outlet \"" + conditionName(bc) + "\"";
  if (!row || row->values.size() != 1) {
    patch.refusal = name + " has no pressure for step 1";
    return;
  }
  if (static_cast<int>(row->subType) == kPressureOutlet && !finiteAt(*row, {0})) {
    patch.refusal = name + notFinite;
    return;
  }
  switch (static_cast<int>(row->subType)) {
    case kPressureOutlet:
      patch.pType = "fixedValue";
      patch.pressureLevel = pressure(row->values.front());
      patch.pValue = fieldNumber(patch.pressureLevel);
      // Fluid leaves freely; fluid that would come back in enters at rest.
      patch.uType = "inletOutlet";
      patch.uEntries = {"inletValue      uniform ( 0 0 0 );", "value           uniform ( 0 0 0 );"};
      patch.fixesPressure = patch.isOpening = true;
      break;
    case kMassFlow:
      // The row holds the outlet's mass flow; the case has no velocity condition that carries it.
      patch.refusal = name + " is a mass-flow outlet, which the case cannot take (its outlets fix the pressure): "
                             "make it a pressure outlet";
      break;
    case kSupersonic:
      patch.refusal = name + " is a supersonic outlet, which the incompressible case cannot take";
      break;
    default:
      patch.refusal = name + " has an outlet kind (" + std::to_string(row->subType) + ") that OpenFOAM cannot take";
      break;
  }
}

bool parsePatchId(const std::string& name, unsigned& id) {
  if (name.compare(0, 3, "ID_") != 0) return false;
  std::string text = trimCopy(name.substr(3));
  if (text.empty() || text.size() > 10) return false;
  for (char c : text)
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  unsigned long long value = std::strtoull(text.c_str(), nullptr, 10);
  if (value > std::numeric_limits<unsigned>::max()) return false;
  id = static_cast<unsigned>(value);
  return true;
}

std::string OpenFoamControl::solverName(CAERep* repository) const {
  CAESet* set = activeCase(repository);
  if (!set || !set->systemPart) return "simpleFoam";
  return set->systemPart->getAnalysisType_OpenFoam() == "steadyState" ? "simpleFoam" : "pisoFoam";
}

void OpenFoamControl::writeScripts(const std::string& folder, CAERep* repository) {
  notes.clear();
  CAESet* set = activeCase(repository);
  if (!set) return;
  // OpenFOAM reads the case under the absolute path of its folder.
  {
    std::error_code ec;
    const fs::path absolute = fs::absolute(fs::u8path(folder), ec);
    const std::string why = caseUnreadablePath(ec ? folder : absolute.string());
    if (!why.empty())
      throw Viraz::ExceptionHandler("Error: the OpenFOAM case is not written: the path \"" +
                                    CAETools::cleanName(ec ? folder : absolute.string()) + "\" of its folder " + why +
                                    "; save the project in a folder whose path is shorter and holds no blank, tab or "
                                    "quote.");
  }
  // Condition values are converted from the case's unit system: without a known one they would
  // go into the fields as they are, in whatever units the model had.
  DeckUnitSystem known;
  std::string unitsError;
  if (!DeckUnitSystem::forSystem(set->getUnitSystem(), 1.0, known, unitsError))
    throw Viraz::ExceptionHandler("Error: the OpenFOAM case is not written: " + unitsError + ".");
  // The case is a steady (simpleFoam) or a transient (pisoFoam) flow: any other analysis, or none
  // set, has no solver of its own, and went to pisoFoam without a time derivative in its schemes.
  if (const eAnalysisType analysis = set->getAnalysisType();
      analysis != ANALYSIS_STATIC && analysis != ANALYSIS_TRANSIENT)
    throw Viraz::ExceptionHandler(
        "Error: the OpenFOAM case is not written: it holds a static (steady) or a transient flow, and this study's " +
        std::string(analysis == ANALYSIS_UNDEFINED ? "analysis type is not set"
                                                   : "analysis type (" + std::to_string(int(analysis)) + ") is neither") +
        ".");
  // The fluid of the case: its values are those of the units hub's current system, the
  // conditions' values those of the case's system; OpenFOAM takes both in SI units.
  // The fields hold the conditions of load step 1 for the whole run.
  if (const std::string change = DeckRules::changingCondition(*set, false, [](int) { return true; }); !change.empty())
    throw Viraz::ExceptionHandler("Error: the OpenFOAM case is not written: the condition " + change +
                                  ", and its fields hold the conditions of load step 1 for the whole run.");
  caseUnits = set->getUnitSystem();
  rawPressure = false;
  // A value given as a table over temperature is taken at the case's reference (ambient)
  // temperature: the material answers in SI units and kelvin within the scope below.
  const double reference = known.temperature(set->systemPart ? set->systemPart->ambientTemperature : 0.0);
  std::vector<std::string> tables;
  double nu = 0.0, mu = 0.0;
  const CAEDC* fluid = set->dcSet && !set->dcSet->getDCs().empty() ? set->dcSet->getDCs().begin()->second : nullptr;
  std::optional<std::string> otherFluid;  // the material of a part whose fluid differs from the first part's
  std::string overflow;  // the first value of a material that overflowed in SI units, with its material
  {
    kvMat::DeckUnitScope si{1u};
    auto valueOf = [&](const CAEDC* dc, int kind, const char* what) {
      double value = 0.0;
      bool table = false;
      const bool given = dc && dc->getMatPropertyAt(kind, nullptr, reference, value, &table);
      // A value SI units cannot hold comes back as none: the case would go out with water's
      // viscosity or undivided pressures.
      if (dc && overflow.empty() && !si.overflow().empty())
        overflow = "the material \"" + CAETools::cleanName(dc->getMatObjName().toUtf8().toStdString()) +
                   "\" cannot be written: " + si.overflow();
      if (!given) return 0.0;
      if (dc == fluid && table && positive(value) > 0.0)
        tables.push_back("OpenFOAM case: the " + std::string(what) + " of the material \"" +
                         CAETools::cleanName(dc->getMatObjName().toUtf8().toStdString()) +
                         "\" is a table over temperature; its value at the reference temperature " + number(reference) +
                         " K is used.");
      return positive(value);
    };
    density = valueOf(fluid, 4, "density");
    nu = valueOf(fluid, 1002, "kinematic viscosity");
    mu = nu > 0.0 ? 0.0 : valueOf(fluid, 1001, "dynamic viscosity");
    // The case holds one fluid, the first part's: a part of another fluid would be solved as that.
    const double first = nu > 0.0 ? nu : density > 0.0 ? positive(mu / density) : 0.0;
    const auto differs = [](double a, double b) { return std::abs(a - b) > 1e-9 * std::max(std::abs(a), std::abs(b)); };
    if (set->dcSet)
      for (const auto& [id, dc] : set->dcSet->getDCs()) {
        if (!fluid || !dc || dc == fluid || otherFluid) continue;
        const double rho = valueOf(dc, 4, "density"), kinematic = valueOf(dc, 1002, "kinematic viscosity");
        const double own = kinematic > 0.0 ? kinematic : rho > 0.0 ? positive(valueOf(dc, 1001, "") / rho) : 0.0;
        if (differs(rho, density) || differs(own, first))
          otherFluid = CAETools::cleanName(dc->getMatObjName().toUtf8().toStdString());
      }
  }
  if (!overflow.empty()) throw Viraz::ExceptionHandler("Error: the OpenFOAM case is not written: " + overflow + ".");
  if (otherFluid)
    throw Viraz::ExceptionHandler(
        "Error: the OpenFOAM case is not written: it holds one fluid, and the material \"" + *otherFluid +
        "\" of a part has another density or viscosity than the material \"" +
        CAETools::cleanName(fluid->getMatObjName().toUtf8().toStdString()) + "\" of the first part.");
  viscosity = nu > 0.0 ? nu : density > 0.0 ? positive(mu / density) : 0.0;
  for (const std::string& note : tables) {
    notes.push_back(note);
    Viraz::MsgConsoleSingleton::Instance().Warning("%s\n", note.c_str());
  }
  const fs::path root = fs::u8path(folder);
  std::error_code ec;
  if (!fs::is_directory(root, ec)) {
    fs::create_directories(root, ec);
    if (!fs::is_directory(root, ec))
      throw Viraz::ExceptionHandler("Error: cannot create the OpenFOAM case folder \"" + folder +
                                    "\". Korvan only supports an ASCII file path and name.");
  }
  for (const char* sub : {"system", "constant", "0"}) {
    fs::create_directories(root / sub, ec);
    if (!fs::is_directory(root / sub, ec))
      throw Viraz::ExceptionHandler(
          "Error: cannot create the folders system, constant and 0 of the OpenFOAM case in \"" + folder + "\".");
  }

  std::vector<FoamPatch> patches;
  readMeshPatches(folder, patches);
  const bool fallback = patches.empty();
  if (fallback) {
    std::string note = "OpenFOAM case: no patch found in " + folder +
                       "/constant/polyMesh/boundary. Run the OpenFOAM mesh export first, or open the case folder "
                       "of a mesh you exported before; the fields 0/U and 0/p are written for one wall patch only.";
    notes.push_back(note);
    Viraz::MsgConsoleSingleton::Instance().Warning("%s\n", note.c_str());
    FoamPatch walls;
    walls.name = "walls";
    patches.push_back(walls);
  }

  if (set->bcSet) {
    const auto& bcs = set->bcSet->getBCs();
    std::set<const CAEBC*> claimed;
    for (FoamPatch& patch : patches) {
      const CAEBC* match = nullptr;
      unsigned id = 0;
      if (parsePatchId(patch.name, id)) {
        auto it = bcs.find(id);
        if (it != bcs.end() && it->second) match = it->second;
      }
      // By name: a condition of the patch's very spelling first (OpenFOAM tells "Inlet" from
      // "inlet"), then the first whose name matches it in lower case.
      for (auto it = bcs.begin(); !match && it != bcs.end(); ++it)
        if (it->second && !it->second->name.empty() && it->second->name == patch.name) match = it->second;
      for (auto it = bcs.begin(); !match && it != bcs.end(); ++it) {
        const CAEBC* bc = it->second;
        if (!bc || bc->name.empty() || bc->name.size() != patch.name.size()) continue;
        bool same = true;
        for (std::size_t i = 0; i < bc->name.size() && same; ++i)
          same = std::tolower(static_cast<unsigned char>(bc->name[i])) ==
                 std::tolower(static_cast<unsigned char>(patch.name[i]));
        if (same) match = bc;
      }
      if (!match) continue;
      claimed.insert(match);
      // A constraint patch (empty, symmetry, ...) keeps its constraint in every field. A
      // condition that would open it to the flow or move it is then in no field: the user must
      // know (a fixed support or a slip on such a patch is what the constraint holds anyway).
      if (isConstraintType(patch.meshType)) {
        FoamPatch probe;
        const bool raw = rawPressure;
        applyBcToPatch(probe, match, 1);
        rawPressure = raw;
        if (probe.isOpening || probe.fixesPressure || (probe.uType == "fixedValue" && probe.uValue != "( 0 0 0 )")) {
          std::string note = "OpenFOAM case: the boundary condition \"" + CAETools::cleanName(conditionName(*match)) +
                             "\" (ID_" + std::to_string(match->id) + ") lies on the patch " + patch.name +
                             ", whose type in the mesh is " + patch.meshType + ": its fields keep " + patch.meshType +
                             ", and the condition is in no field.";
          notes.push_back(note);
          Viraz::MsgConsoleSingleton::Instance().Warning("%s\n", note.c_str());
        }
        continue;
      }
      applyBcToPatch(patch, match, 1);
    }
    // A condition of the flow that no patch takes is in no field: the user must know. (Without a
    // mesh the warning above already says that the fields hold one wall only.)
    if (!fallback)
      for (const auto& [bcId, bc] : bcs) {
        if (!bc || claimed.count(bc) || !givesPatchEntries(bc->type)) continue;
        std::string note = "OpenFOAM case: the boundary condition \"" + CAETools::cleanName(conditionName(*bc)) +
                           "\" (ID_" + std::to_string(bcId) + ") has no patch in " + folder +
                           "/constant/polyMesh/boundary, neither by its id nor by its name; it is in no field, and "
                           "its faces are walls.";
        notes.push_back(note);
        Viraz::MsgConsoleSingleton::Instance().Warning("%s\n", note.c_str());
      }
    if (rawPressure) {
      const std::string note = "OpenFOAM case: the fluid of the case has no density, so the pressures of its "
                               "conditions are written as they are where OpenFOAM reads the pressure divided by "
                               "the density: give the fluid material a density.";
      notes.push_back(note);
      Viraz::MsgConsoleSingleton::Instance().Warning("%s\n", note.c_str());
    }
    // A condition that cannot become an OpenFOAM patch must not leave a wall in its place.
    std::string refusals;
    for (const FoamPatch& patch : patches)
      if (!patch.refusal.empty()) refusals += (refusals.empty() ? "" : "; ") + patch.refusal;
    if (!refusals.empty())
      throw Viraz::ExceptionHandler("Error: the OpenFOAM case is not written: " + refusals + ".");
    for (const FoamPatch& patch : patches)
      if (patch.isOpening && patch.meshType != "patch" && !setMeshPatchType(folder, patch.name, "patch"))
        throw Viraz::ExceptionHandler("Error: cannot set the type of the OpenFOAM patch " + patch.name + " in \"" +
                                      folder + "/constant/polyMesh/boundary\".");
  }

  // The fields start at rest and at the pressure level 0, and neither solver takes a body force:
  // an initial condition or a body condition of the case that says otherwise is named.
  auto leftOut = [&](const char* what, const std::string& name, const char* why) {
    std::string note = std::string("OpenFOAM case: the ") + what + " \"" + CAETools::cleanName(name) +
                       "\" is left out: " + why + ".";
    notes.push_back(note);
    Viraz::MsgConsoleSingleton::Instance().Warning("%s\n", note.c_str());
  };
  // Nor do they solve a temperature: an initial temperature or a heat generation is named when it
  // loads, a wall temperature whatever its value, a heat load when it loads (a film or a radiation
  // by its coefficient or emissivity, the first value).
  const char* const noTemperature = "the case solves no temperature (simpleFoam and pisoFoam hold the fluid at one "
                                    "temperature)";
  if (set->icSet)
    for (const auto& [id, ic] : set->icSet->getICs())
      if (ic && DeckRules::loads(ic->values))
        leftOut("initial condition", ic->name,
                ic->type == BC_INITIAL_TEMPERATURE ? noTemperature
                                                   : "the fields of the case start at rest and at the pressure level 0");
  if (set->dcSet)
    for (const auto& [id, body] : set->dcSet->getBodyConditions())
      if (body && DeckRules::loads(body->getSteps()))
        leftOut("body condition", body->name,
                body->type >= BC_TEMPERATURE && body->type <= BC_INTERNAL_HEAT_GENERATION
                    ? noTemperature
                    : "simpleFoam and pisoFoam take no body force");
  if (set->bcSet)
    for (const auto& [id, bc] : set->bcSet->getBCs()) {
      if (!bc) continue;
      bool heat = false;
      switch (bc->type) {
        case BC_TEMPERATURE:
          for (const auto& [step, row] : bc->getSteps())
            if (row)
              for (double v : row->values) heat = heat || !kvUnit::isInvalidValue(v);
          break;
        case BC_CONVECTION:
        case BC_RADIATION: heat = DeckRules::loads(bc->getSteps(), 1); break;
        case BC_HEAT_FLOW:
        case BC_HEAT_FLUX:
        case BC_NODAL_HEAT_FLUX:
        case BC_INTERNAL_HEAT_GENERATION: heat = DeckRules::loads(bc->getSteps()); break;
        default: break;
      }
      if (heat) leftOut("boundary condition", conditionName(*bc), noTemperature);
    }
  // Nor is the case turbulent, compressible or inviscid: a flow study that asks for a RANS, a
  // compressible or an Euler equation is solved otherwise than it says.
  if (set->solvePart && set->systemPart && set->systemPart->physicsType == PHYSICS_FLUID) {
    static const char* const equations[] = {nullptr, "Incompressible Euler", nullptr, "Incompressible RANS", "Euler",
                                            "Navier-Stokes", "RANS"};
    const unsigned equation = set->solvePart->cfdSolver;
    if (equation < std::size(equations) && equations[equation]) {
      const bool rans = equation == 3 || equation == 6, compressible = equation >= 4,
                 inviscid = equation == 1 || equation == 4;
      std::vector<std::string> whys;
      if (rans)
        whys.push_back("the case is laminar (its turbulence model and the fields k, epsilon, omega and nut are not "
                       "written)");
      if (compressible) whys.push_back("simpleFoam and pisoFoam solve an incompressible flow of the fluid's density");
      if (inviscid)
        whys.push_back("simpleFoam and pisoFoam solve a viscous flow of the fluid's viscosity, its walls holding "
                       "the fluid still");
      std::string why;
      for (const std::string& w : whys) why += (why.empty() ? "" : ", and ") + w;
      leftOut("governing equation", equations[equation], why.c_str());
    }
  }

  // Without a viscosity of the fluid, transportProperties holds water's: the user must know.
  if (viscosity <= 0.0) {
    const std::string why = mu > 0.0 ? "its dynamic viscosity has no density to divide by"
                            : fluid  ? "its material gives neither a kinematic nor a dynamic viscosity"
                                     : "the case has no fluid material";
    const std::string note = "OpenFOAM case: the fluid of the case has no kinematic viscosity (" + why +
                             "), so constant/transportProperties holds water's nu of 1e-06 m2/s: give the fluid "
                             "material its viscosity.";
    notes.push_back(note);
    Viraz::MsgConsoleSingleton::Instance().Warning("%s\n", note.c_str());
  }

  writeControlDict(folder, repository);
  writeSchemes(folder, repository);
  writeSolution(folder, repository);
  writeDecompose(folder, repository);
  writeTransportProperties(folder);
  writeTurbulenceProperties(folder);
  writeU(folder, patches);
  writeP(folder, patches);
}

void OpenFoamControl::writeControlDict(const std::string& folder, CAERep* repository) {
  CAESet* set = activeCase(repository);
  double endTime = 1.0, timeStep = 0.1;
  if (set && set->solvePart) {
    const std::vector<double>& ends = set->getEndTimes();
    if (!ends.empty() && ends.back() > 0.0) endTime = ends.back();
    // pisoFoam runs the whole study at one time step: the finest that a load step asks for by its
    // own rules (a program-controlled one is a tenth of the step, as in every transient deck, not
    // the fixed time step of the substep defaults), so that no step is stepped more coarsely than
    // it asks, as the SU2 and Palace files step it.
    double finest = std::numeric_limits<double>::infinity();
    for (unsigned step = 1; step <= ends.size(); ++step) {
      double dt = 0.0, stepEnd = 0.0;
      if (set->solvePart->getSubstepTimeSteps(step, dt, stepEnd) && dt > 0.0 && std::isfinite(dt))
        finest = std::min(finest, dt);
    }
    if (std::isfinite(finest)) timeStep = finest;
    // It is no longer than the first step, as ccx's first increment: pisoFoam takes no step at
    // all of an increment longer than the time to its end.
    if (const double first = set->solvePart->getStepDuration(1); first > 0.0 && first < timeStep) timeStep = first;
  }
  const std::string solver = solverName(repository);
  const bool steady = solver == "simpleFoam";
  // A steady flow study counts the iterations of its solve in its CFD controls; the end time of
  // its static step is the pseudo time 1, which would run simpleFoam for a single iteration.
  // Its pseudo-time steps on the way are no results: the fields of the last iteration are written,
  // not one time folder for each iteration (250 copies of the fields by default).
  double writeInterval = 1.0;
  if (steady && set && set->solvePart && set->systemPart && set->systemPart->physicsType == PHYSICS_FLUID &&
      set->solvePart->cfdControls.iterationCount > 0) {
    endTime = set->solvePart->cfdControls.iterationCount;
    writeInterval = endTime;
  }
  // pisoFoam takes no shorter last step: a time step that does not divide the study's time runs
  // past its end (0.05 s in steps of 0.03 s ended at 0.06 s). The case steps by the longest step
  // up to the study's that divides the time evenly.
  if (!steady && timeStep > 0.0 && endTime > 0.0) {
    const double steps = endTime / timeStep, whole = std::ceil(steps - 1e-9 * steps);
    if (whole >= 1.0 && std::isfinite(whole) && std::abs(steps - whole) > 1e-9 * steps) timeStep = endTime / whole;
  }
  // OpenFOAM counts time in seconds, as the fields' velocities are; the case counts it in its own
  // time unit (microseconds or nanoseconds in the time-scaled systems). A steady case's end time
  // is the number of its iterations and stays as it is.
  if (!steady && caseUnits > 0) {
    endTime = toSI(kvUnit::kvqTime, endTime, caseUnits);
    timeStep = toSI(kvUnit::kvqTime, timeStep, caseUnits);
  }
  CaseFile file(folder + "/system/controlDict");
  std::ostream& out = file.out();
  writeFoamHeader(out, "dictionary", "system", "controlDict");
  out << "application     " << solver << ";\n\n";
  out << "startFrom       startTime;\n";
  out << "startTime       0;\n";
  out << "stopAt          endTime;\n";
  // With the digits of the study, as the time step: six made 1234567 iterations 1.23457e+06.
  out << "endTime         " << fieldNumber(endTime) << ";\n";
  if (steady) {
    // simpleFoam reads the time step too: one pseudo-time step per iteration.
    out << "deltaT          1;\n";
  } else {
    // Cut to six digits, three steps of 0.0233333 ended at 0.0699999, where pisoFoam wrote
    // its last fields.
    out << "deltaT          " << fieldNumber(timeStep) << ";\n";
    out << "adjustTimeStep  yes;\n";
    out << "maxCo           1;\n";
    out << "maxDeltaTUnbounded 1;\n";
  }
  out << "\n";
  out << "writeControl    timeStep;\n";
  out << "writeInterval   " << fieldNumber(writeInterval) << ";\n";
  out << "purgeWrite      0;\n";
  out << "writeFormat     ascii;\n";
  out << "writePrecision  10;\n";
  out << "writeCompression off;\n";
  out << "timeFormat      general;\n";
  out << "timePrecision   6;\n";
  out << "runTimeModifiable true;\n\n";
  out << kvNote << " the mesh of this case was scaled from the model length unit " << unitWord(repository)
      << " to metres, as OpenFOAM reads\n";
  out << kvNote << " the coordinates of a case in metres and its fields and properties in SI units.\n";
  if (steady) out << kvNote << " simpleFoam steps through pseudo time; endTime is the number of its iterations.\n";
  out << "\n\n";
  writeFoamEnd(out);
  file.commit();
}

void OpenFoamControl::writeSchemes(const std::string& folder, CAERep* repository) {
  std::string ddt = "steadyState";
  CAESet* set = activeCase(repository);
  if (set && set->systemPart) {
    std::string word = set->systemPart->getAnalysisType_OpenFoam();
    // The case names the Crank-Nicolson scheme without its off-centring coefficient, which
    // OpenFOAM requires: 0.9 is the usual, nearly second-order and stable choice.
    if (!word.empty() && word != "UnknownAnalysis") ddt = word == "steadyState" ? word : "CrankNicolson 0.9";
  }
  CaseFile file(folder + "/system/fvSchemes");
  std::ostream& out = file.out();
  writeFoamHeader(out, "dictionary", "system", "fvSchemes");
  auto block = [&](const char* name, std::initializer_list<std::string> entries) {
    out << name << "\n{\n";
    for (const std::string& e : entries) out << e << "\n";
    out << "}\n\n";
  };
  block("ddtSchemes", {"    default         " + ddt + ";"});
  block("gradSchemes", {"    default         Gauss linear;"});
  block("divSchemes", {"    default         none;", "    div(phi,U)      Gauss linearUpwind grad(U);",
                       "    div((nuEff*dev2(T(grad(U))))) Gauss linear;"});
  block("laplacianSchemes", {"    default         Gauss linear corrected;"});
  block("interpolationSchemes", {"    default         linear;"});
  block("snGradSchemes", {"    default         corrected;"});
  out << kvNote << " the case is written for one fluid (laminar), so it needs no scheme of a turbulence model.\n\n\n";
  writeFoamEnd(out);
  file.commit();
}

void OpenFoamControl::writeSolution(const std::string& folder, CAERep* repository) {
  const bool steady = solverName(repository) == "simpleFoam";
  CaseFile file(folder + "/system/fvSolution");
  std::ostream& out = file.out();
  writeFoamHeader(out, "dictionary", "system", "fvSolution");
  out << "solvers\n{\n";
  out << "    p\n    {\n";
  out << "        solver          GAMG;\n";
  out << "        smoother        DIC;\n";
  out << "        tolerance       1e-06;\n";
  out << "        relTol          0.1;\n";
  out << "    }\n\n";
  // pisoFoam solves the last corrector of each step with the settings of pFinal.
  if (!steady) out << "    pFinal\n    {\n        $p;\n        relTol          0;\n    }\n\n";
  out << "    U\n    {\n";
  out << "        solver          smoothSolver;\n";
  out << "        smoother        symGaussSeidel;\n";
  out << "        tolerance       1e-05;\n";
  out << "        relTol          0;\n";
  out << "    }\n";
  out << "}\n\n";
  // Without a patch of fixed pressure the solvers need the pressure level in one cell.
  if (steady) {
    out << "SIMPLE\n{\n    nNonOrthogonalCorrectors 1;\n    pRefCell        0;\n    pRefValue       0;\n}\n\n";
    out << "relaxationFactors\n{\n    fields\n    {\n        p               0.3;\n    }\n";
    out << "    equations\n    {\n        U               0.7;\n    }\n}\n";
  } else {
    out << "PISO\n{\n    nCorrectors     2;\n    nNonOrthogonalCorrectors 1;\n    pRefCell        0;\n"
           "    pRefValue       0;\n}\n";
  }
  out << "\n";
  out << kvNote << " KORVAN writes the standard settings of an incompressible case; the solver settings of the "
                   "analysis are for a structural solve and do not name an OpenFOAM solver.\n\n\n";
  writeFoamEnd(out);
  file.commit();
}

void OpenFoamControl::writeDecompose(const std::string& folder, CAERep*) {
  CaseFile file(folder + "/system/decomposeParDict");
  std::ostream& out = file.out();
  writeFoamHeader(out, "dictionary", "system", "decomposeParDict");
  out << "method          scotch;\n\nnumberOfSubdomains 4;\n\n";
  out << kvNote << " this file is only read by decomposePar. OpenFOAM must be built with scotch for it;\n";
  out << kvNote << " run decomposePar before mpirun, and reconstructPar after the solve.\n\n\n";
  writeFoamEnd(out);
  file.commit();
}

void OpenFoamControl::writeTransportProperties(const std::string& folder) {
  CaseFile file(folder + "/constant/transportProperties");
  std::ostream& out = file.out();
  writeFoamHeader(out, "dictionary", "constant", "transportProperties");
  // Kinematic viscosity: m^2/s, the fluid material's (its kinematic viscosity, or its dynamic
  // viscosity over its density) where it has one.
  out << "transportModel  Newtonian;\n\nnu              nu [0 2 -1 0 0 0 0] " << fieldNumber(viscosity > 0.0 ? viscosity : 1e-06)
      << ";\n\n";
  if (viscosity > 0.0) {
    out << kvNote << " the kinematic viscosity of the fluid material, in m2/s.\n\n\n";
  } else {
    out << kvNote << " the material of the case gives no viscosity of a fluid (a kinematic viscosity, or a\n";
    out << kvNote << " dynamic viscosity and a density). Set nu in m2/s here: 1e-06 is close to water.\n\n\n";
  }
  writeFoamEnd(out);
  file.commit();
}

void OpenFoamControl::writeTurbulenceProperties(const std::string& folder) {
  CaseFile file(folder + "/constant/turbulenceProperties");
  std::ostream& out = file.out();
  writeFoamHeader(out, "dictionary", "constant", "turbulenceProperties");
  out << "simulationType laminar;\n\n";
  out << kvNote << " KORVAN writes the case as laminar. A turbulence model of the analysis needs the\n";
  out << kvNote << " fields of that model (k, epsilon, omega, ...): add them to this case and set simulationType here.\n\n\n";
  writeFoamEnd(out);
  file.commit();
}

void OpenFoamControl::readMeshPatches(const std::string& folder, std::vector<FoamPatch>& patches) {
  std::ifstream in(fs::u8path(folder + "/constant/polyMesh/boundary"), std::ios::binary);
  if (!in.is_open()) return;
  std::ostringstream text;
  text << in.rdbuf();
  const std::vector<std::string> tokens = boundaryTokens(text.str());
  int depth = 0;
  bool inList = false;
  FoamPatch* current = nullptr;  // the patch whose braces are open, for its type word
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    const std::string& t = tokens[i];
    if (t == "(") {
      ++depth;
      if (depth == 1 && i > 0 && isNumberText(tokens[i - 1])) inList = true;
    } else if (t == ")") {
      --depth;
      if (depth <= 0) inList = false;
    } else if (t == "{") {
      ++depth;
    } else if (t == "}") {
      --depth;
      if (depth <= 1) current = nullptr;
    } else if (inList && depth == 1 && i + 1 < tokens.size() && tokens[i + 1] == "{") {
      FoamPatch patch;
      patch.name = t;
      patches.push_back(patch);
      current = &patches.back();
    } else if (current && depth == 2 && t == "type" && i + 1 < tokens.size()) {
      current->meshType = tokens[i + 1];
    }
  }
  for (FoamPatch& patch : patches)
    if (isConstraintType(patch.meshType)) patch.uType = patch.pType = patch.meshType;
}

void OpenFoamControl::applyBcToPatch(FoamPatch& patch, const CAEBC* bc, unsigned step) {
  if (!bc) return;
  patch.uType = "noSlip";
  patch.pType = "zeroGradient";
  const BCEntry* row = bc->getBCEntry(step);
  // A value left blank holds the unset marker; in a field it is 0, as a value the row does not
  // hold, never the marker itself.
  std::optional<BCEntry> given;
  if (row) {
    given.emplace(row);
    for (double& v : given->values)
      if (kvUnit::isInvalidValue(v)) v = 0.0;
    row = &*given;
  }
  const auto refuse = [&](const char* kind) {
    patch.refusal = std::string("the ") + kind + " \"" + conditionName(*bc) + "\"" + notFinite;
  };
  siOverflow = false;
  switch (bc->type) {
    case BC_FIXED_SUPPORT:
    case BC_FIXED_ROTATION:
      patch.uType = "fixedValue";
      patch.uValue = "( 0 0 0 )";
      break;
    case BC_DISPLACEMENT:
      if (row && !finiteAt(*row, {0, 1, 2})) {
        refuse("displacement");
      } else if (row && turns(*row)) {
        // Its rotations would turn the wall, as an angular velocity does, about an axis and a
        // centre the condition does not give; written with its translation alone, the wall would
        // slide or stand still.
        patch.refusal = "the displacement \"" + conditionName(*bc) +
                        "\" turns its faces (a rotation), which the case cannot take: give the faces' movement "
                        "alone";
      } else if (row) {
        // The displacement stands for the wall's velocity: in SI like every other velocity.
        patch.uType = "fixedValue";
        patch.uValue = formatFoamVector({velocity(row->values.size() > 0 ? row->values[0] : 0.0),
                                         velocity(row->values.size() > 1 ? row->values[1] : 0.0),
                                         velocity(row->values.size() > 2 ? row->values[2] : 0.0)});
        holdImposedOnly(patch, *row);
      }
      break;
    case BC_VELOCITY:
      if (row && !finiteAt(*row, {0, 1, 2})) {
        refuse("velocity");
      } else if (row && turns(*row)) {
        // A turning wall needs its axis and centre, which the condition does not give; written
        // with its velocity alone it would stand still or slide.
        patch.refusal = "the velocity \"" + conditionName(*bc) +
                        "\" turns its faces (an angular velocity), which the case cannot take: give the faces' "
                        "velocity alone";
      } else if (row) {
        patch.uType = "fixedValue";
        patch.uValue = formatFoamVector({velocity(row->values.size() > 0 ? row->values[0] : 0.0),
                                         velocity(row->values.size() > 1 ? row->values[1] : 0.0),
                                         velocity(row->values.size() > 2 ? row->values[2] : 0.0)});
        patch.isOpening = true;
        holdImposedOnly(patch, *row);
      }
      break;
    case BC_PRESSURE:
      if (row && !finiteAt(*row, {0})) {
        refuse("pressure");
      } else if (row && !row->values.empty()) {
        patch.pType = "fixedValue";
        patch.pressureLevel = pressure(row->values.front());
        patch.pValue = fieldNumber(patch.pressureLevel);
        // Fluid leaves or enters through a pressure opening: the velocity takes the cells' value
        // (a slip wall would close the opening).
        patch.uType = "zeroGradient";
        patch.fixesPressure = true;
        patch.isOpening = true;
      }
      break;
    case BC_SYMMETRY:
    case BC_EULER_WALL:
      // A plane of symmetry, or the inviscid (Euler) wall: no flow through it and no shear along it.
      patch.uType = "slip";
      break;
    case BC_FARFIELD:
      // Its values would be those of a free stream, which the case has no field for.
      patch.refusal = "the far field \"" + conditionName(*bc) +
                      "\" is an opening to a free stream, which the incompressible case cannot take: make it a "
                      "velocity inlet or a pressure outlet";
      break;
    case BC_INLET:
      applyInlet(patch, *bc, row);
      break;
    case BC_OUTLET:
      applyOutlet(patch, *bc, row);
      break;
    default:
      break;
  }
  if (siOverflow && patch.refusal.empty())
    patch.refusal = "the condition \"" + conditionName(*bc) + "\" has a value that overflows in SI units";
}

bool OpenFoamControl::setMeshPatchType(const std::string& folder, const std::string& patchName,
                                       const std::string& type) {
  const std::string path = folder + "/constant/polyMesh/boundary";
  std::ifstream in(fs::u8path(path), std::ios::binary);
  if (!in.is_open()) return false;
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  in.close();

  bool replaced = false;
  std::size_t groupLine = lines.size();
  for (std::size_t i = 0; i < lines.size() && !replaced; ++i) {
    if (trimCopy(lines[i]) != patchName) continue;
    std::size_t j = i + 1;
    while (j < lines.size() && trimCopy(lines[j]).empty()) ++j;
    if (j >= lines.size() || trimCopy(lines[j]) != "{") return false;
    groupLine = lines.size();  // the group line of this patch's block only
    int depth = 1;
    for (std::size_t k = j + 1; k < lines.size(); ++k) {
      const std::string t = trimCopy(lines[k]);
      if (t == "{") {
        ++depth;
      } else if (t == "}") {
        if (--depth == 0) break;
      } else if (depth == 1 && t.compare(0, 8, "inGroups") == 0) {
        groupLine = k;
      } else if (!replaced && t.compare(0, 4, "type") == 0) {
        lines[k] = "    type            " + type + ";";
        replaced = true;
      }
    }
  }
  if (!replaced) return false;
  // The mesh writer puts a wall into the group "wall"; a patch that is no wall any more leaves
  // it, or every selection of that group (the forces and wall values of a post-processing run,
  // a "wall" entry of a field) would take the opening for a wall.
  if (type != "wall" && groupLine < lines.size())
    if (const std::optional<std::string> kept = groupsWithout(lines[groupLine], "wall")) {
      if (kept->empty())
        lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(groupLine));
      else
        lines[groupLine] = *kept;
    }
  // The mesh's patch list must survive a failed write: the new text replaces it only when complete.
  DeckFile file(path);
  if (!file.isOpen()) return false;
  for (const std::string& line : lines) file.out() << line << "\n";
  return file.commit();
}

void OpenFoamControl::writeU(const std::string& folder, const std::vector<FoamPatch>& patches) {
  CaseFile file(folder + "/0/U");
  std::ostream& out = file.out();
  writeFoamHeader(out, "volVectorField", "0", "U");
  out << "dimensions      [0 1 -1 0 0 0 0];\n\ninternalField   uniform ( 0 0 0 );\n\nboundaryField\n{\n";
  for (const FoamPatch& patch : patches) {
    out << "    " << patch.name << "\n    {\n        type            " << patch.uType << ";\n";
    if (patch.uType == "fixedValue") out << "        value           uniform " << patch.uValue << ";\n";
    for (const std::string& entry : patch.uEntries) out << "        " << entry << "\n";
    out << "    }\n\n";
  }
  out << "}\n\n";
  out << kvNote << " a wall of a model part is written as noSlip. A Korvan displacement or velocity boundary\n";
  out << kvNote << " condition gives the velocity of the wall, which is what U of a fluid wall means.\n\n\n";
  writeFoamEnd(out);
  file.commit();
}

void OpenFoamControl::writeP(const std::string& folder, const std::vector<FoamPatch>& patches) {
  // The cells start at the lowest pressure that a patch fixes: SIMPLE does not recover from a
  // start far from the pressure level of the case (a water outlet a few kPa up, say).
  bool fixed = false;
  double level = 0.0;
  for (const FoamPatch& patch : patches)
    if (patch.fixesPressure && std::isfinite(patch.pressureLevel)) {
      level = fixed ? std::min(level, patch.pressureLevel) : patch.pressureLevel;
      fixed = true;
    }
  CaseFile file(folder + "/0/p");
  std::ostream& out = file.out();
  writeFoamHeader(out, "volScalarField", "0", "p");
  out << "dimensions      [0 2 -2 0 0 0 0];\n\ninternalField   uniform " << fieldNumber(level) << ";\n\nboundaryField\n{\n";
  for (const FoamPatch& patch : patches) {
    out << "    " << patch.name << "\n    {\n        type            " << patch.pType << ";\n";
    if (patch.pType == "fixedValue") out << "        value           uniform " << patch.pValue << ";\n";
    for (const std::string& entry : patch.pEntries) out << "        " << entry << "\n";
    out << "    }\n\n";
  }
  out << "}\n\n";
  if (!fixed) {
    out << kvNote << " the model has no pressure boundary condition, so every patch keeps zeroGradient.\n";
    out << kvNote << " an incompressible solve needs the level of p somewhere: give one patch a fixedValue,\n";
    out << kvNote << " or, for a steady solve, pRefCell and pRefValue in system/fvSolution.\n\n";
  }
  out << kvNote << " p of OpenFOAM is the kinematic pressure (p divided by the density).\n\n\n";
  writeFoamEnd(out);
  file.commit();
}

void installOpenFoamDeck(CCaeHub& hub) {
  hub.setDeckWriter(DeckKind::OpenFoam, [](const DeckRequest& request) {
    OpenFoamControl deck;
    deck.writeScripts(request.folder, request.repository);
    return true;
  });
}

}  // namespace kvCAE
