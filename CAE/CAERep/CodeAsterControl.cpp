#include "CodeAsterControl.h"

#include "CAEBodyC.h"
#include "CAEContact.h"
#include "CAERep.h"
#include "CAESet.h"
#include "CAETools.h"
#include "CCaeHub.h"
#include "DeckFile.h"
#include "DeckUnitSystem.h"
#include "DeckUnits.h"
#include "DeckRules.h"
#include "DeckUnitSystem.h"
#include "DriverAsterDataWriteMesh.h"
#include "ExceptionHandler.h"
#include "kvUnitSentinel.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <iterator>
#include <limits>
#include <locale>
#include <map>
#include <set>
#include <sstream>

namespace kvCAE {

namespace {

namespace fs = std::filesystem;

const char* const gmshMesh = "aster_korvan.msh";
const char* const nativeMesh = "aster_korvan.mail";

/// A value that is not a finite number, met while the command file is written.
struct NotFinite {
  std::string text;
};

/// A value that a command needs and that the case leaves blank (the unset marker).
struct BlankValue {
  std::string what;
};

/// A condition value as a command takes it; a blank one has no number to give.
double given(double v, const std::string& what) {
  if (kvUnit::isInvalidValue(v)) throw BlankValue{what};
  return v;
}

/// A Python float in any case, so that the command file reads the number as a real.
std::string pythonReal(std::string text) {
  if (text.find_first_of(".eEn") == std::string::npos) text += ".0";
  return text;
}

std::string num(double v) {
  // Python would read "nan" or "inf" as a name that no command defines.
  if (!std::isfinite(v)) throw NotFinite{v != v ? "nan" : v > 0 ? "inf" : "-inf"};
  std::ostringstream s;
  s.imbue(std::locale::classic());
  s.precision(12);
  s << v;
  return pythonReal(s.str());
}

/// A Poisson's ratio as num() gives it, unless its digits round it onto a bound of (-1, 0.5).
std::string poissonNum(double nu) {
  const std::string text = kvMat::DeckText::poissonNumber(nu);
  return text == kvMat::DeckText::number(nu) ? num(nu) : text;
}

/// The unit system the command file's values are written in. Code_Aster takes any consistent
/// units; the case's own are, but for the foot-pound system (10), whose densities are in
/// slinch/ft^3 (lbf s^2/in per ft^3) beside its pressures in lbf/ft^2, twelve times off: its
/// values go out in the consistent foot system (15, slug/ft^3), which has the same lengths,
/// times and pressures. 0 for a case of unknown units.
unsigned asterUnitSystem(const CAESet* set) {
  const int system = set->getUnitSystem();
  if (system < 1 || system > 17) return 0u;
  return system == 10 ? 15u : unsigned(system);
}

/// A pressure of the case in the command file's units.
double asterPressure(const CAESet* set, double v) {
  const unsigned deck = asterUnitSystem(set);
  if (!deck || kvUnit::isInvalidValue(v)) return v;
  return DeckUnitSystem::between(unsigned(set->getUnitSystem()), deck).value(kvUnit::kvqPressure, v);
}

/// A group id whose name in the Code_Aster mesh would be longer than 8 characters.
struct NoGroupName {
  unsigned id;
};

/// The name of group `id` as the Code_Aster mesh writers give it: "ID_" and the id, or "G" and
/// the id where that is longer than 8 characters.
std::string groupName(unsigned id) {
  const std::string name = id > 0x7FFFFFFFu ? std::string() : DriverAsterDataWriteMesh::asterGroupName(int(id));
  if (name.empty()) throw NoGroupName{id};
  return name;
}

std::string group(unsigned id) { return "\"" + groupName(id) + "\""; }

bool isShell(const CAEDC* dc) {
  const int topo = static_cast<int>(dc->topoType);
  return topo == 2 || topo == 11;
}

std::string join(const std::vector<std::string>& items) {
  std::string text;
  for (std::size_t i = 0; i < items.size(); ++i) text += (i ? ", " : "") + items[i];
  return text;
}

/// The row that holds in the study's last load step: that of the highest step not after it (a row
/// of a step the study does not have loads no instant); none when every row lies after it, as
/// for a condition whose steps the study no longer has: it then holds and loads nothing.
const BCEntry* rowOfLastStep(const CAEBC* bc, unsigned lastStep) {
  const auto& steps = bc->getSteps();
  auto it = steps.upper_bound(int(std::min<unsigned>(lastStep, unsigned(std::numeric_limits<int>::max()))));
  return it == steps.begin() ? nullptr : std::prev(it)->second;
}

/// The number of load steps of a static analysis, at least 1.
unsigned stepCount(const CAESet* set) {
  return set->solvePart && set->solvePart->loadStepCount > 0 ? set->solvePart->loadStepCount : 1u;
}

/// The pressure conditions that give a load: their groups join the model.
std::vector<std::pair<unsigned, double>> pressures(CAESet* set) {
  std::vector<std::pair<unsigned, double>> out;
  if (!set->bcSet) return out;
  for (const auto& [id, bc] : set->bcSet->getBCs()) {
    if (!bc || bc->type != BC_PRESSURE || bc->getNumEntries() == 0) continue;
    const BCEntry* row = rowOfLastStep(bc, stepCount(set));
    if (!row) continue;
    out.emplace_back(id, !row->values.empty() ? row->values.front() : 0.0);
  }
  return out;
}

/// The pressure groups that lie on the faces of solids, which join the model as 3D faces; a
/// pressure on a shell body lies on the shell's own cells, which stay DKT.
std::vector<unsigned> facePressures(CAESet* set) {
  bool shells = false;
  if (set->dcSet)
    for (const auto& [partId, dc] : set->dcSet->getDCs()) shells = shells || (dc && isShell(dc));
  std::vector<unsigned> ids;
  for (const auto& [id, value] : pressures(set)) {
    (void)value;
    if (!(shells && set->bcSet->getBCs().at(id)->onShellBody)) ids.push_back(id);
  }
  return ids;
}

/// The instants of the static analysis, one a load step: the end times of the steps, padded with
/// the last, each at least 1 after the one before when it does not follow it.
std::vector<double> instants(const CAESet* set) {
  std::vector<double> ends;
  const unsigned count = stepCount(set);
  if (set->solvePart && set->solvePart->loadStepCount > 0) ends = set->solvePart->endTimes;
  if (ends.empty()) ends.push_back(1.0);
  while (ends.size() < count) ends.push_back(ends.back());
  ends.resize(count);
  double previous = 0.0;
  for (double& t : ends) {
    if (!(t > previous)) t = previous + 1.0;
    previous = t;
  }
  return ends;
}

/// The instants as the command file writes them: reals that increase as the instants do, which
/// DEFI_LIST_REEL and DEFI_FONCTION ask of their instants.
std::vector<std::string> instantTexts(const CAESet* set) {
  const std::vector<double> at = instants(set);
  for (double t : at) num(t);  // refuses an instant that is no finite number
  std::vector<std::string> texts = kvMat::DeckText::increasingNumbers(at);
  for (std::string& text : texts) text = pythonReal(text);
  return texts;
}

/// The pressure of a condition in each load step 1 to `count` (a step without a row keeps the
/// value of the step before it); empty when it holds the same value in every step.
std::vector<double> stepPressures(const CAEBC* bc, unsigned count) {
  std::vector<double> values;
  double value = 0.0;
  bool varies = false;
  for (unsigned s = 1; s <= count; ++s) {
    for (unsigned r = s; r >= 1; --r)
      if (const BCEntry* row = bc->getBCEntry(r)) {
        value = row->values.empty() ? 0.0 : row->values.front();
        break;
      }
    if (!values.empty() && !(value == values.back()) && !(std::isnan(value) && std::isnan(values.back()))) varies = true;
    values.push_back(value);
  }
  if (!varies) values.clear();
  return values;
}

/// The groups of a native Code_Aster mesh file by name: bit 1 for a GROUP_MA block, bit 2 for a
/// GROUP_NO block (the name is the first word of the line after the block's keyword).
std::map<std::string, unsigned> mailGroups(const fs::path& path, std::set<std::string>& cells) {
  std::map<std::string, unsigned> groups;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream head(line);
    std::string word, name;
    if (!(head >> word) || (word != "GROUP_MA" && word != "GROUP_NO")) continue;
    if (!std::getline(in, line)) break;
    std::istringstream named(line);
    if (!(named >> name)) break;
    groups[name] |= word == "GROUP_MA" ? 1u : 2u;
    // The members follow the name up to FINSF.
    bool members = false;
    for (std::string member; !members && named >> member;) members = member[0] != '%';
    while (std::getline(in, line)) {
      std::istringstream row(line);
      std::string member;
      if (!(row >> member) || member[0] == '%') continue;
      if (member == "FINSF") break;
      members = true;
    }
    if (members && word == "GROUP_MA") cells.insert(name);
  }
  return groups;
}

/// The names of the physical groups of a GMSH mesh file (format 2) that tag elements.
std::set<std::string> gmshCellGroups(const fs::path& path) {
  std::map<long long, std::string> names;
  std::set<long long> tags;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("$PhysicalNames", 0) == 0) {
      std::size_t count = 0;
      if (!(in >> count)) break;
      std::getline(in, line);
      for (std::size_t i = 0; i < count && std::getline(in, line); ++i) {
        std::istringstream row(line);
        long long dim = 0, tag = 0;
        std::string name;
        if (row >> dim >> tag >> std::quoted(name)) names[tag] = name;
      }
    } else if (line.rfind("$Elements", 0) == 0) {
      std::size_t count = 0;
      if (!(in >> count)) break;
      std::getline(in, line);
      for (std::size_t i = 0; i < count && std::getline(in, line); ++i) {
        std::istringstream row(line);
        long long number = 0, type = 0, ntags = 0, physical = 0;
        if (row >> number >> type >> ntags && ntags > 0 && row >> physical) tags.insert(physical);
      }
    }
  }
  std::set<std::string> held;
  for (const auto& [tag, name] : names)
    if (tags.count(tag)) held.insert(name);
  return held;
}

}  // namespace

std::vector<std::string> CodeAsterControl::supportGroups(unsigned id) const {
  const auto found = meshGroups.find(groupName(id));
  const unsigned kinds = found == meshGroups.end() ? 1u : found->second;
  std::vector<std::string> keys;
  if (kinds & 1u) keys.push_back("GROUP_MA=" + group(id));
  if (kinds & 2u) keys.push_back("GROUP_NO=" + group(id));
  return keys;
}

bool CodeAsterControl::partHeld(unsigned id) {
  if (!cellGroupsRead || cellGroups.count(groupName(id))) return true;
  const std::string note = "part " + std::to_string(id) + " has no elements of its own in the mesh (they belong to an "
                           "earlier part and take its material and model): it is left out of the command file";
  if (std::find(notes.begin(), notes.end(), note) == notes.end()) notes.push_back(note);
  return false;
}

std::string CodeAsterControl::unwrittenLoad(const CAESet& set) {
  // The loads of the command file are its pressures (PRES_REP): a force, a moment, a gravity or
  // another body load would be left out of the static solution.
  if (std::string why = DeckRules::unwrittenLoad(set, "the Code_Aster command file",
                                                 [](int kind, const CAEBC*) { return kind == BC_PRESSURE; });
      !why.empty())
    return why;
  // Its supports are the fixed supports and displacements (DDL_IMPO): a spring, a remote
  // displacement or a periodic condition would leave the structure free where it holds it, in a
  // modal analysis too, and a fixed rotation the rotations of a shell (DKT). (Of a study of
  // solids, whose nodes have no rotations, a fixed rotation is left to the notes.)
  const bool shells = set.hasShell();
  if (std::string why = DeckRules::unwrittenSupport(set, "the Code_Aster command file",
                                                    [shells](int kind) { return kind == BC_FIXED_ROTATION && !shells; });
      !why.empty())
    return why;
  // The supports of the static analysis hold at every instant: one that changes in a later step
  // would have that step solved with the supports of another. (Pressures follow their steps.)
  if (set.getPhysicsType() != PHYSICS_STRUCTURAL || set.getAnalysisType() != ANALYSIS_STATIC) return {};
  const std::string change = DeckRules::changingCondition(
      set, false, [](int kind) { return kind == BC_FIXED_SUPPORT || kind == BC_DISPLACEMENT; });
  if (change.empty()) return {};
  return "the support " + change +
         ", and the Code_Aster command file holds the same supports and displacements at every instant: solve the "
         "study with a solver that takes its load steps, or give it one step";
}

bool CodeAsterControl::writeScripts(const std::string& dir, CAERep* repository) {
  reason.clear();
  notes.clear();
  DeckReport report;
  CAESet* set = DeckRules::activeCase(repository, "a Code_Aster command file", report);
  if (!set) return refuse(report.error);
  // The command file holds a mechanical analysis: another study's conditions would be lost and
  // it would run as a structural one.
  if (set->getPhysicsType() != PHYSICS_STRUCTURAL)
    return refuse("Code_Aster command files are written for structural studies; this study's conditions would be lost");
  if (const std::string why = DeckRules::unwrittenStep(*set, "the Code_Aster command file"); !why.empty()) return refuse(why);
  // The command file has no temperature field (no AFFE_VARC): a heated study would be solved cold.
  if (const std::string why = DeckRules::unwrittenTemperatureLoad(*set, "the Code_Aster command file"); !why.empty())
    return refuse(why);
  if (const std::string why = unwrittenLoad(*set); !why.empty()) return refuse(why);
  // The command file holds a linear static or a modal analysis: a transient or response-spectrum
  // study would run as a static one, without its time history, inertia or spectrum.
  if (const eAnalysisType analysis = set->getAnalysisType(); analysis != ANALYSIS_STATIC && analysis != ANALYSIS_MODAL)
    return refuse(std::string("Code_Aster command files hold a static or a modal analysis; this ") +
                  (analysis == ANALYSIS_TRANSIENT            ? "transient"
                   : analysis == ANALYSIS_RESPONSE_SPECTRUM ? "response-spectrum"
                                                             : "analysis type " + std::to_string(int(analysis))) +
                  " study would run as a static one");
  // An eigen analysis of no modes has nothing to compute (CALC_MODES was asked for 6 in its place).
  if (set->getAnalysisType() == ANALYSIS_MODAL && set->solvePart && set->solvePart->modeCount == 0)
    return refuse("the modal study asks for no modes");
  // The model gives every part that is not a shell the 3D modelling, and the command file has no
  // beam section: the segments of a beam or truss part would take no element, and the study would
  // be solved without them (or stop in the model).
  if (set->dcSet)
    for (const auto& [partId, dc] : set->dcSet->getDCs()) {
      if (!dc || (dc->topoType != kvMsh::MeshTopoBeam && dc->topoType != kvMsh::MeshTopoTruss)) continue;
      return refuse(std::string("the ") + (dc->topoType == kvMsh::MeshTopoBeam ? "beam" : "truss") + " part \"" +
                    CAETools::cleanName(dc->name) +
                    "\" cannot be written for Code_Aster: its command file carries no cross section");
    }
  // The triangles of a surface-mesh shell part carry no thickness, which the shell model (DKT)
  // needs, and under the 3D modelling they would take no stiffness at all; the faces and edges of
  // a 2-D or 1-D fluid part likewise have no structural element. A layered shell would go in as
  // one shell of the part's thickness and of its first ply's material: the command file has no
  // laminate.
  if (set->dcSet)
    for (const auto& [partId, dc] : set->dcSet->getDCs()) {
      if (!dc) continue;
      const char* why = dc->topoType == kvMsh::MeshTopoStlShell ? "surface-mesh shell part \""
                        : dc->topoType == kvMsh::MeshTopoFluid2d ? "2-D fluid part \""
                        : dc->topoType == kvMsh::MeshTopoFluid1d ? "1-D fluid part \""
                        : dc->topoType == kvMsh::MeshTopoMlShell ? "layered shell part \""
                                                                 : nullptr;
      if (!why) continue;
      return refuse(std::string("the ") + why + CAETools::cleanName(dc->name) + "\" cannot be written for Code_Aster: " +
                    (dc->topoType == kvMsh::MeshTopoStlShell ? "its triangles have no thickness for a shell model"
                     : dc->topoType == kvMsh::MeshTopoMlShell
                         ? "its command file has no laminate, and the plies would be solved as one shell of the first "
                           "ply's material"
                         : "its cells have no structural element in the command file"));
    }
  if (!dir.empty() && !DeckRules::makeFolder(dir, report)) return refuse(report.error);
  std::string mesh;
  if (set->meshPart) set->meshPart->getMeshFileFull(mesh);
  // Only a mesh file that is there counts; the case's placeholder names none.
  std::error_code exists;
  if (!mesh.empty() && !fs::is_regular_file(fs::u8path(mesh), exists)) mesh.clear();
  if (mesh.empty()) {
    const fs::path folder = fs::u8path(dir);
    std::error_code ec;
    const bool haveNative = fs::exists(folder / nativeMesh, ec), haveGmsh = fs::exists(folder / gmshMesh, ec);
    mesh = (haveNative && !haveGmsh) ? nativeMesh : gmshMesh;
  }
  const bool gmsh = !(mesh.size() > 5 && mesh.compare(mesh.size() - 5, 5, ".mail") == 0);
  const std::string meshName = fs::path(mesh).filename().string();
  // The export file is read as blank-separated fields, one line a file.
  for (unsigned char c : meshName)
    if (std::isspace(c) || c < 0x20 || c == 0x7f)
      return refuse("the mesh file name \"" + CAETools::cleanName(meshName) +
                    "\" holds a blank or a control character, which the Code_Aster export file cannot name; "
                    "rename the mesh file");
  // The native mesh holds a vertex condition's nodes as a GROUP_NO, a face's or an edge's elements
  // as a GROUP_MA: the supports name each group by the keyword of its kind.
  meshGroups.clear();
  cellGroups.clear();
  cellGroupsRead = false;
  {
    fs::path at = fs::u8path(mesh);
    std::error_code ec;
    if (!fs::is_regular_file(at, ec)) at = fs::u8path(dir) / at;  // the study folder's own mesh
    if (fs::is_regular_file(at, ec)) {
      cellGroupsRead = true;
      if (gmsh)
        cellGroups = gmshCellGroups(at);
      else
        meshGroups = mailGroups(at, cellGroups);
    }
  }
  const std::string base = dir.empty() ? std::string() : dir + "/";
  std::ostringstream comm;
  comm.imbue(std::locale::classic());
  try {
    if (!writeCommFile(comm, set, gmsh)) return false;
  } catch (const NotFinite& value) {
    return refuse("a value of the case is not a finite number (" + value.text +
                  "), which the Code_Aster command file cannot hold");
  } catch (const BlankValue& blank) {
    return refuse(blank.what + " is left blank, which the Code_Aster command file cannot hold");
  } catch (const NoGroupName& missing) {
    return refuse("the id " + std::to_string(missing.id) +
                  " of a part or condition gives no Code_Aster group name of at most 8 characters");
  }
  // The two files are one deck: a new command file beside the previous export file, or the other
  // way round, would not run what was written.
  const std::string commPath = base + "korvan.comm", exportPath = base + "korvan.export";
  DeckFile commFile(commPath);
  if (!commFile.isOpen()) throw Viraz::ExceptionHandler(DeckRules::cannotOutput(commPath));
  DeckFile exportFile(exportPath);
  if (!exportFile.isOpen()) throw Viraz::ExceptionHandler(DeckRules::cannotOutput(exportPath));
  commFile.out() << comm.str();
  writeExportFile(exportFile.out(), meshName, gmsh);
  std::string failure;
  if (!DeckFile::commitPair(commFile, exportFile, failure)) return refuse(failure);
  report.warnings = notes;
  report.showWarnings();
  return true;
}

bool CodeAsterControl::writeCommFile(std::ostream& out, CAESet* set, bool gmsh) {
  hasShells = false;
  supportLoad.clear();
  multipliers.clear();
  out << "# Generated by KORVAN " << DeckRules::release() << " for Code_Aster\n";
  out << "from code_aster.Commands import *\n\n";
  out << "DEBUT()\n\n";
  writeMeshRead(out, gmsh);
  // A pressure acts against the normal of each face it lies on: the faces of solids are turned to
  // point out of their volumes, whatever order of nodes the mesh gave them.
  if (const std::vector<unsigned> faces = facePressures(set); !faces.empty()) {
    std::vector<std::string> names;
    for (unsigned id : faces) names.push_back(group(id));
    out << "MA = MODI_MAILLAGE(reuse=MA, MAILLAGE=MA, ORIE_PEAU=_F(GROUP_MA_PEAU=(" << join(names) << ",)))\n\n";
  }
  bool density = false;
  if (!writeMaterials(out, set, density)) return false;
  if (set->getAnalysisType() == ANALYSIS_MODAL && !density)
    return refuse("a modal analysis needs the material density for Code_Aster");
  writeModel(out, set);
  if (!writeSections(out, set)) return false;
  std::vector<std::string> loads;
  writeCharMeca(out, set, loads);
  // A static analysis without a support or a load has nothing to solve against: the run stops
  // at its first step, so no command file is written for it.
  if (loads.empty() && set->getAnalysisType() != ANALYSIS_MODAL)
    return refuse("no support, displacement or pressure of the case maps to a Code_Aster load, so the static "
                  "analysis cannot be solved: add a fixed support or a displacement to the study");
  writeAnalysis(out, set, loads);
  out << "\nFIN()\n";
  return true;
}

void CodeAsterControl::writeExportFile(std::ostream& out, const std::string& meshFile, bool gmsh) {
  out << "P ncpus 1\nP memory_limit 4096\nP time_limit 3600\n";
  out << "F comm korvan.comm D 1\n";
  out << "F " << (gmsh ? "msh " : "mail ") << meshFile << " D 20\n";
  out << "F rmed korvan.rmed R 80\n";
  // The message file, which the solution reads after the run.
  out << "F mess korvan.log R 6\n";
}

void CodeAsterControl::writeMeshRead(std::ostream& out, bool gmsh) {
  if (gmsh) {
    // PRE_GMSH turns the GMSH file of unit 20 into a mesh of Code_Aster's own format on unit 21.
    out << "# mesh: GMSH file on unit 20, converted by PRE_GMSH to unit 21\n";
    out << "PRE_GMSH(UNITE_GMSH=20, UNITE_MAILLAGE=21)\n";
    out << "MA = LIRE_MAILLAGE(FORMAT=\"ASTER\", UNITE=21, INFO=1)\n\n";
  } else {
    out << "# mesh: Code_Aster mesh file on unit 20\n";
    out << "MA = LIRE_MAILLAGE(FORMAT=\"ASTER\", UNITE=20, INFO=1)\n\n";
  }
}

bool CodeAsterControl::writeMaterials(std::ostream& out, CAESet* set, bool& density) {
  out << "# materials\n";
  density = false;
  // The analysis names the material field, which needs a part to assign a material to.
  if (!set->dcSet || set->dcSet->getDCs().empty())
    return refuse("the case has no part, so the Code_Aster command file has no material to assign");
  struct Material {
    unsigned number;
    double e, nu, rho;
    unsigned part;  ///< the first part of the material
  };
  std::map<unsigned, Material> materials;  // by material id
  std::vector<unsigned> order;
  // The materials answer in the units hub's current (display) units; here they answer in the
  // command file's unit system, the case's own where it is consistent.
  const int system = set->getUnitSystem();
  // A density given as a table over temperature is taken at the case's reference (ambient)
  // temperature, in the unit the tables are in within the scope below (kelvin, degrees Fahrenheit
  // or Rankine in the U.S. systems).
  double reference = set->systemPart ? set->systemPart->ambientTemperature : 0.0;
  {
    DeckUnitSystem caseSystem;
    std::string ignored;
    if (DeckUnitSystem::forSystem(system, 1.0, caseSystem, ignored)) reference = caseSystem.temperature(reference);
  }
  kvMat::DeckUnitScope caseUnits{asterUnitSystem(set)};
  auto overflowed = [&](unsigned matId, const CAEDC& dc, unsigned partId) {
    return refuse("material " + std::to_string(matId) + " (\"" +
                  CAETools::cleanName(dc.getMatObjName().toUtf8().toStdString()) + "\") of part " +
                  std::to_string(partId) + " cannot be written for Code_Aster: " + caseUnits.overflow());
  };
  const double tableTemperature = kvMat::DeckUnits::fromKelvin(reference);
  std::vector<std::string> assignments;
  for (const auto& [partId, dc] : set->dcSet->getDCs()) {
    if (!dc) continue;
    const unsigned matId = dc->getMatObjId();
    auto known = materials.find(matId);
    if (known == materials.end()) {
      double e = 0.0, nu = 0.0;
      if (dc->hasMatPropertyValue(514)) {
        // ELAS takes the isotropic constants: an orthotropic elasticity active beside them would
        // be left out without a word.
        if (dc->hasMatPropertyValue(549))
          return refuse("material " + std::to_string(matId) + " (\"" +
                        CAETools::cleanName(dc->getMatObjName().toUtf8().toStdString()) + "\") of part " +
                        std::to_string(partId) + " has an isotropic and an orthotropic elasticity both active, of "
                        "which Code_Aster's ELAS would carry only the isotropic one; suppress one of them");
        if (!dc->getMatPropertyValue(514, "Young's Modulus", e) || !dc->getMatPropertyValue(514, "Poisson's Ratio", nu))
          return refuse("the elasticity of material " + std::to_string(matId) + " is not a single value for Code_Aster");
      } else if (dc->hasMatPropertyValue(549)) {
        if (!dc->getMatPropertyValue(549, "Young's Modulus X direction", e) ||
            !dc->getMatPropertyValue(549, "Poisson's Ratio XY", nu))
          return refuse("the elasticity of material " + std::to_string(matId) + " is not a single value for Code_Aster");
        notes.push_back("orthotropic material " + std::to_string(matId) +
                        " is exported to Code_Aster with its XX-direction constants only");
      } else {
        return refuse("material " + std::to_string(matId) + " of part " + std::to_string(partId) +
                      " has no elasticity data for Code_Aster");
      }
      // A value that overflows in the command file's units comes back as the unset marker, as one
      // left blank does: it is named as what it is.
      if (!caseUnits.overflow().empty()) return overflowed(matId, *dc, partId);
      // A constant left blank holds the unset marker, a tiny number that would pass for the value.
      if (kvUnit::isInvalidValue(e) || kvUnit::isInvalidValue(nu))
        return refuse("material " + std::to_string(matId) + " (\"" +
                      CAETools::cleanName(dc->getMatObjName().toUtf8().toStdString()) + "\") of part " +
                      std::to_string(partId) + " has its Young's modulus or Poisson's ratio left blank, which "
                      "Code_Aster's ELAS needs");
      // ELAS takes an isotropic ratio, which Code_Aster refuses at 0.5 and above or at -1 and
      // below; the XY ratio of an orthotropic material may rightly lie there.
      if (!(nu > -1.0 && nu < 0.5))
        return refuse("material " + std::to_string(matId) + " (\"" +
                      CAETools::cleanName(dc->getMatObjName().toUtf8().toStdString()) + "\") of part " +
                      std::to_string(partId) + " has a Poisson's ratio of " + poissonNum(nu) +
                      ", which Code_Aster's ELAS refuses: it takes one above -1 and below 0.5");
      known = materials.emplace(matId, Material{static_cast<unsigned>(order.size() + 1), e, nu, 0.0, partId}).first;
      order.push_back(matId);
    }
    double rho = 0.0;
    bool table = false;
    const bool hasDensity = known->second.rho <= 0.0 && dc->getMatPropertyAt(4, nullptr, tableTemperature, rho, &table);
    // A density that overflows in the command file's units would be left out of the material.
    if (!caseUnits.overflow().empty()) return overflowed(matId, *dc, partId);
    if (hasDensity && rho > 0.0) {
      known->second.rho = rho;
      if (table)
        notes.push_back("the density of material " + std::to_string(matId) +
                        " is a table over temperature: its value at the reference temperature " + num(reference) +
                        " K is written");
    }
    if (partHeld(partId))
      assignments.push_back("_F(GROUP_MA=" + group(partId) + ", MATER=MAT_" + std::to_string(known->second.number) + ")");
  }
  // The mass matrix of a modal analysis takes every element's density: a material without one
  // stops Code_Aster when it assembles that matrix.
  if (set->getAnalysisType() == ANALYSIS_MODAL)
    for (unsigned matId : order)
      if (!(materials[matId].rho > 0.0))
        return refuse("material " + std::to_string(matId) + " of part " + std::to_string(materials[matId].part) +
                      " has no density, which the modal analysis of Code_Aster needs for its mass");
  for (unsigned matId : order) {
    const Material& m = materials[matId];
    out << "MAT_" << m.number << " = DEFI_MATERIAU(ELAS=_F(E=" << num(m.e) << ", NU=" << poissonNum(m.nu);
    if (m.rho > 0.0) {
      out << ", RHO=" << num(m.rho);
      density = true;
    }
    out << "))\n";
  }
  // Each part's elements carry its material: the groups are the parts' groups.
  out << "CHM = AFFE_MATERIAU(MAILLAGE=MA, AFFE=(" << join(assignments) << ",))\n\n";
  return true;
}

void CodeAsterControl::writeModel(std::ostream& out, CAESet* set) {
  out << "# model\n";
  std::vector<std::string> entries;
  if (set->dcSet)
    for (const auto& [partId, dc] : set->dcSet->getDCs()) {
      if (!dc) continue;
      const bool shell = isShell(dc);
      if (!partHeld(partId)) continue;
      hasShells = hasShells || shell;
      entries.push_back("_F(GROUP_MA=" + group(partId) + ", PHENOMENE=\"MECANIQUE\", MODELISATION=\"" +
                        (shell ? "DKT" : "3D") + "\")");
    }
  if (entries.empty()) entries.push_back("_F(TOUT=\"OUI\", PHENOMENE=\"MECANIQUE\", MODELISATION=\"3D\")");
  // The faces that carry a pressure need elements of the model too. A later assignment replaces
  // an earlier one: a pressure on a shell body lies on the shell's own cells, which stay DKT.
  for (unsigned id : facePressures(set))
    entries.push_back("_F(GROUP_MA=" + group(id) + ", PHENOMENE=\"MECANIQUE\", MODELISATION=\"3D\")");
  out << "MO = AFFE_MODELE(MAILLAGE=MA, AFFE=(" << join(entries) << ",))\n\n";
}

bool CodeAsterControl::writeSections(std::ostream& out, CAESet* set) {
  if (!hasShells || !set->dcSet) return true;
  std::vector<std::string> shells;
  for (const auto& [partId, dc] : set->dcSet->getDCs()) {
    if (!dc || !isShell(dc) || !partHeld(partId)) continue;
    double thickness = 0.0;
    unsigned points = 0;
    dc->getShellProperties(thickness, points);
    if (!(thickness > 0.0)) return refuse("shell part " + std::to_string(partId) + " has no thickness for Code_Aster");
    shells.push_back("_F(GROUP_MA=" + group(partId) + ", EPAIS=" + num(thickness) + ")");
  }
  out << "# shell sections\n";
  out << "CARA = AFFE_CARA_ELEM(MODELE=MO, COQUE=(" << join(shells) << ",))\n\n";
  return true;
}

void CodeAsterControl::writeCharMeca(std::ostream& out, CAESet* set, std::vector<std::string>& loads) {
  out << "# boundary conditions\n";
  std::vector<std::string> supports;
  int unmapped = 0;
  if (set->bcSet)
    for (const auto& [id, bc] : set->bcSet->getBCs()) {
      if (!bc) continue;
      // The nodes of a shell body (DKT) turn as well: their rotations are degrees of freedom,
      // which the 3D nodes of solids do not have.
      const bool turns = hasShells && bc->onShellBody;
      if (bc->type == BC_FIXED_SUPPORT) {
        // The components the support imposes, held at 0 (its row marks them with 1): a roller
        // or a pinned shell edge is no clamp. One whose row gives no component flags at all
        // clamps them all; one whose flags leave every component free holds nothing.
        static const char* const names[6] = {"DX", "DY", "DZ", "DRX", "DRY", "DRZ"};
        const BCEntry* row = bc->getNumEntries() ? rowOfLastStep(bc, stepCount(set)) : nullptr;
        if (bc->getNumEntries() && !row) continue;
        std::vector<std::string> held;
        for (std::size_t i = 0; row && i < (turns ? 6u : 3u); ++i)
          if (row->isImposed(i)) held.push_back(std::string(names[i]) + "=0.0");
        if (held.empty() && row && !row->imposed.empty()) {
          // The 3D nodes of solids have no rotations: a support of rotations alone holds nothing there.
          bool rotations = false;
          for (std::size_t i = 3; !turns && i < 6; ++i) rotations = rotations || row->isImposed(i);
          notes.push_back("fixed support " + CAETools::cleanName(bc->name) + " (" + groupName(id) +
                          ") holds no component" +
                          (rotations ? " the nodes of solid elements have (they have no rotations)" : "") +
                          " and is left out of the Code_Aster loads");
          continue;
        }
        const std::string components = !held.empty() ? join(held)
                                       : turns        ? "DX=0.0, DY=0.0, DZ=0.0, DRX=0.0, DRY=0.0, DRZ=0.0"
                                                      : "DX=0.0, DY=0.0, DZ=0.0";
        for (const std::string& where : supportGroups(id)) supports.push_back("_F(" + where + ", " + components + ")");
      } else if (bc->type == BC_DISPLACEMENT) {
        if (bc->getNumEntries() == 0) continue;
        const BCEntry* row = rowOfLastStep(bc, stepCount(set));
        if (!row) continue;
        std::vector<std::string> parts;
        static const char* const names[6] = {"DX", "DY", "DZ", "DRX", "DRY", "DRZ"};
        for (std::size_t i = 0; row && i < (turns ? 6u : 3u); ++i)
          if (row->isImposed(i))
            parts.push_back(std::string(names[i]) + "=" +
                            num(i < row->values.size()
                                    ? given(row->values[i], "a fixed component of the displacement \"" +
                                                                CAETools::cleanName(bc->name) + "\"")
                                    : 0.0));
        // The 3D nodes of solids have no rotations: a rotation the displacement turns them by is
        // left out, and said so.
        bool turned = false;
        for (std::size_t i = 3; row && !turns && i < 6 && i < row->values.size(); ++i)
          turned = turned || (row->isImposed(i) && row->values[i] != 0.0 && !kvUnit::isInvalidValue(row->values[i]));
        if (turned)
          notes.push_back("the rotations of the displacement " + CAETools::cleanName(bc->name) + " (" + groupName(id) +
                          ") are left out of the Code_Aster loads: the nodes of solid elements have no rotations");
        if (parts.empty()) {
          // No component is imposed: the condition holds nothing (it is no clamp).
          notes.push_back("displacement " + CAETools::cleanName(bc->name) + " (" + groupName(id) +
                          ") imposes no component and is left out of the Code_Aster loads");
          continue;
        }
        for (const std::string& where : supportGroups(id)) supports.push_back("_F(" + where + ", " + join(parts) + ")");
      } else if (bc->type != BC_PRESSURE) {
        out << "# NOT MAPPED YET: " << CAETools::cleanName(bc->name) << " (Code_Aster needs a keyword for this BC type)\n";
        ++unmapped;
      }
    }
  if (unmapped) notes.push_back(std::to_string(unmapped) + " boundary condition(s) are not mapped to Code_Aster keywords yet");
  // The command file carries no body loads and no contacts: a gravity, an acceleration or a contact
  // the study holds is named, so that the run is not taken for the whole study.
  if (set->dcSet) {
    for (const auto& [id, body] : set->dcSet->getBodyConditions())
      if (body)
        notes.push_back("the body condition \"" + CAETools::cleanName(body->name) + "\" (type " +
                        std::to_string(int(body->type)) + ") is not written for Code_Aster");
    for (const auto& [id, contact] : set->dcSet->getContacts())
      if (contact)
        notes.push_back("the contact \"" + CAETools::cleanName(contact->name) +
                        "\" is not written for Code_Aster: the bodies it joins are solved apart");
  }
  if (!supports.empty()) {
    supportLoad = "RIGI_1";
    out << "RIGI_1 = AFFE_CHAR_MECA(MODELE=MO, DDL_IMPO=(" << join(supports) << ",))\n";
    loads.push_back(supportLoad);
  }
  int n = 0;
  const bool stepped = set->getAnalysisType() != ANALYSIS_MODAL;
  for (const auto& [id, value] : pressures(set)) {
    // Code_Aster names a concept in at most 8 characters: past CHARG_99 a load is "CH" and its
    // number, past FONC_999 a function "FO" and its number.
    ++n;
    const std::string name = (n < 100 ? "CHARG_" : "CH") + std::to_string(n);
    const std::string what = "the pressure of condition " + std::to_string(id);
    // A pressure that changes from step to step is a unit pressure scaled at each instant by a
    // function that holds its value in each step.
    const std::vector<double> byStep = stepped ? stepPressures(set->bcSet->getBCs().at(id), stepCount(set)) : std::vector<double>();
    if (!byStep.empty()) {
      const std::vector<std::string> at = instantTexts(set);
      std::vector<std::string> points;
      for (std::size_t k = 0; k < byStep.size(); ++k)
        points.push_back(at[k] + ", " + num(asterPressure(set, given(byStep[k], what))));
      const std::string function = (n < 1000 ? "FONC_" : "FO") + std::to_string(n);
      out << function << " = DEFI_FONCTION(NOM_PARA=\"INST\", VALE=(" << join(points)
          << "), PROL_GAUCHE=\"CONSTANT\", PROL_DROITE=\"CONSTANT\")\n";
      out << name << " = AFFE_CHAR_MECA(MODELE=MO, PRES_REP=_F(GROUP_MA=" << group(id) << ", PRES=1.0))\n";
      multipliers[name] = function;
      loads.push_back(name);
      continue;
    }
    const std::string pressure = num(asterPressure(set, given(value, what)));
    out << name << " = AFFE_CHAR_MECA(MODELE=MO, PRES_REP=_F(GROUP_MA=" << group(id) << ", PRES=" << pressure << "))\n";
    loads.push_back(name);
  }
  if (loads.empty()) {
    out << "# WARNING: no boundary condition was mapped; the solve will fail\n";
    notes.push_back("no boundary condition of the case was mapped to Code_Aster; the solve will fail");
  }
  out << "\n";
}

void CodeAsterControl::writeAnalysis(std::ostream& out, CAESet* set, const std::vector<std::string>& loads) {
  const std::string cara = hasShells ? "CARA_ELEM=CARA, " : "";
  if (set->getAnalysisType() == ANALYSIS_MODAL) {
    const unsigned modes = set->solvePart && set->solvePart->modeCount ? set->solvePart->modeCount : 6;
    out << "# modal analysis\n";
    out << "ASSEMBLAGE(MODELE=MO, CHAM_MATER=CHM, " << cara;
    if (!supportLoad.empty()) out << "CHARGE=(" << supportLoad << ",), ";
    out << "NUME_DDL=CO(\"NUMEDDL\"), MATR_ASSE=(_F(MATRICE=CO(\"RIGIDITE\"), OPTION=\"RIGI_MECA\"), "
           "_F(MATRICE=CO(\"MASSE\"), OPTION=\"MASS_MECA\")))\n";
    out << "RESU = CALC_MODES(MATR_RIGI=RIGIDITE, MATR_MASS=MASSE, OPTION=\"PLUS_PETITE\", CALC_FREQ=_F(NMAX_FREQ="
        << modes << "))\n";
  } else {
    std::vector<std::string> intervals;
    for (const std::string& t : instantTexts(set)) intervals.push_back("_F(JUSQU_A=" + t + ", NOMBRE=1)");
    out << "# linear static analysis at the end times of the steps\n";
    out << "L_INST = DEFI_LIST_REEL(DEBUT=0.0, INTERVALLE=(" << join(intervals) << ",))\n";
    out << "RESU = MECA_STATIQUE(MODELE=MO, CHAM_MATER=CHM, " << cara;
    if (!loads.empty()) {
      std::vector<std::string> excit;
      for (const std::string& load : loads) {
        const auto function = multipliers.find(load);
        excit.push_back("_F(CHARGE=" + load + (function != multipliers.end() ? ", FONC_MULT=" + function->second : "") + ")");
      }
      out << "EXCIT=(" << join(excit) << ",), ";
    }
    out << "LIST_INST=L_INST)\n";
    out << "RESU = CALC_CHAMP(reuse=RESU, RESULTAT=RESU, CONTRAINTE=(\"SIGM_ELNO\", \"SIGM_NOEU\"), "
           "FORCE=(\"FORC_NODA\",))\n";
  }
  out << "IMPR_RESU(FORMAT=\"MED\", UNITE=80, RESU=_F(RESULTAT=RESU))\n";
}

void installCodeAsterDeck(CCaeHub& hub) {
  hub.setDeckWriter(DeckKind::CodeAster, [](const DeckRequest& request) {
    CodeAsterControl deck;
    if (deck.writeScripts(request.folder, request.repository)) return true;
    throw Viraz::ExceptionHandler(deck.error());
  });
}

}  // namespace kvCAE
