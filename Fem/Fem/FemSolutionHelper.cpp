#include "FemSolutionHelper.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "Application.h"
#include "CAEContact.h"
#include "CAEDCS.h"
#include "CAESet.h"
#include "CCaeHub.h"
#include "CResultHub.h"
#include "Console.h"
#include "ExceptionHandler.h"
#include "Fem/CrossSectionObject.h"
#include "Fem/FemMeshGroup.h"
#include "Fem/FemSolution.h"
#include "Fem/KeyObjectHooks.h"
#include "Fem/ProjectFem.h"
#include "Fem/ProjectMaterial.h"
#include "FrontMeshInputData.h"
#include "Geom/ShapeFeature.h"
#include "Mesh/MeshFeature.h"
#include "MeshTools.h"
#include "MyCrossSection.h"
#include "PreferenceManager.h"
#include "UnitsHub.h"

namespace Fem {

namespace {

std::string upperText(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::toupper(c)); });
  return text;
}

std::string trimmed(const std::string& text) {
  const std::size_t first = text.find_first_not_of(" \t\r");
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

// The value of `key` (in capitals) on a keyword line, as the line writes it.
std::string keyValue(const std::string& card, const std::string& key) {
  const std::size_t at = upperText(card).find(key + "=");
  if (at == std::string::npos) return {};
  const std::size_t from = at + key.size() + 1;
  return trimmed(card.substr(from, card.find(',', from) - from));
}

// The nodes (1-based places in the element's list) of face `face` of a CalculiX element:
// the corners of the face, and the midside nodes of its edges. Empty for an element or face
// this does not know.
std::vector<int> faceNodes(const std::string& type, unsigned face, std::size_t nodes) {
  using Table = std::vector<std::vector<int>>;
  static const Table tet = {{1, 2, 3}, {1, 4, 2}, {2, 4, 3}, {3, 4, 1}};
  static const Table tetEdges = {{5, 1, 2}, {6, 2, 3}, {7, 3, 1}, {8, 1, 4}, {9, 2, 4}, {10, 3, 4}};
  static const Table hex = {{1, 2, 3, 4}, {5, 8, 7, 6}, {1, 5, 6, 2}, {2, 6, 7, 3}, {3, 7, 8, 4}, {4, 8, 5, 1}};
  static const Table hexEdges = {{9, 1, 2},   {10, 2, 3}, {11, 3, 4}, {12, 4, 1}, {13, 5, 6}, {14, 6, 7},
                                 {15, 7, 8},  {16, 8, 5}, {17, 1, 5}, {18, 2, 6}, {19, 3, 7}, {20, 4, 8}};
  static const Table wedge = {{1, 2, 3}, {4, 5, 6}, {1, 2, 5, 4}, {2, 3, 6, 5}, {3, 1, 4, 6}};
  static const Table wedgeEdges = {{7, 1, 2},   {8, 2, 3},   {9, 3, 1},   {10, 4, 5}, {11, 5, 6},
                                   {12, 6, 4},  {13, 1, 4},  {14, 2, 5},  {15, 3, 6}};
  const std::string t = upperText(type);
  if (t.size() > 1 && t[0] == 'S' && std::isdigit(static_cast<unsigned char>(t[1]))) {
    // A shell's face is the whole element.
    std::vector<int> all;
    for (std::size_t k = 1; k <= nodes; ++k) all.push_back(int(k));
    return all;
  }
  if (t.rfind("C3D", 0) != 0) return {};
  std::size_t digits = 3;
  while (digits < t.size() && std::isdigit(static_cast<unsigned char>(t[digits]))) ++digits;
  const std::string count = t.substr(3, digits - 3);
  const Table* faces = nullptr;
  const Table* edges = nullptr;
  if (count == "4" || count == "10") faces = &tet, edges = count == "10" ? &tetEdges : nullptr;
  else if (count == "8" || count == "20") faces = &hex, edges = count == "20" ? &hexEdges : nullptr;
  else if (count == "6" || count == "15") faces = &wedge, edges = count == "15" ? &wedgeEdges : nullptr;
  if (!faces || face < 1 || face > faces->size() || std::to_string(nodes) != count) return {};
  std::vector<int> on = (*faces)[face - 1];
  if (edges)
    for (const std::vector<int>& e : *edges)
      if (std::count(on.begin(), on.end(), e[1]) && std::count(on.begin(), on.end(), e[2])) on.push_back(e[0]);
  return on;
}

// The nodes of the slave surface of each tie of the CalculiX deck `deck`, read from the deck
// and the mesh file it includes. Empty when a slave surface names an element, a face or a set
// this does not read: the caller then takes every warned node for an untied one.
std::vector<std::set<std::uint64_t>> tieSlaveNodes(const QString& folder, const QString& deck) {
  std::vector<std::string> slaves;
  std::vector<std::string> files = {QDir(folder).filePath(deck).toStdString()};
  std::map<std::uint64_t, std::pair<std::string, std::vector<std::uint64_t>>> elements;
  std::map<std::string, std::vector<std::pair<std::uint64_t, unsigned>>> surfaces;
  std::set<std::string> unread;  // the surfaces with a line this does not read
  for (std::size_t f = 0; f < files.size() && f < 8; ++f) {
    std::ifstream in(files[f]);
    if (!in) return {};
    enum { None, Tie, Element, Surface } block = None;
    std::string type;
    std::vector<std::pair<std::uint64_t, unsigned>>* surface = nullptr;
    std::string surfaceName;
    std::vector<std::uint64_t>* element = nullptr;
    bool continued = false;
    std::string text;
    while (std::getline(in, text)) {
      const std::string line = trimmed(text);
      if (line.empty() || line.rfind("**", 0) == 0) continue;
      if (line[0] == '*') {
        const std::string card = upperText(line);
        block = None;
        continued = false;
        if (card.rfind("*INCLUDE", 0) == 0) {
          const std::string input = keyValue(line, "INPUT");
          if (!input.empty()) files.push_back(QDir(folder).filePath(QString::fromStdString(input)).toStdString());
        } else if (card.rfind("*TIE", 0) == 0) {
          block = Tie;
        } else if (card.rfind("*ELEMENT", 0) == 0 && card.rfind("*ELEMENT OUTPUT", 0) != 0) {
          block = Element;
          type = keyValue(card, "TYPE");
        } else if (card.rfind("*SURFACE", 0) == 0 && card.rfind("*SURFACE ", 0) != 0) {
          const std::string kind = keyValue(card, "TYPE");
          if (!kind.empty() && kind != "ELEMENT") continue;
          block = Surface;
          surfaceName = keyValue(card, "NAME");
          surface = &surfaces[surfaceName];
        }
        continue;
      }
      std::vector<std::string> fields;
      for (std::size_t at = 0; at <= line.size();) {
        const std::size_t comma = std::min(line.find(',', at), line.size());
        fields.push_back(trimmed(line.substr(at, comma - at)));
        at = comma + 1;
      }
      const bool endsOpen = !line.empty() && line.back() == ',';
      if (endsOpen) fields.pop_back();
      auto number = [](const std::string& field, std::uint64_t& value) {
        if (field.empty() || field.size() > 18 ||
            !std::all_of(field.begin(), field.end(), [](unsigned char c) { return std::isdigit(c); }))
          return false;
        value = std::stoull(field);
        return true;
      };
      std::uint64_t value = 0;
      if (block == Tie) {
        slaves.push_back(upperText(fields.front()));
        block = None;
      } else if (block == Element) {
        std::size_t k = 0;
        if (!continued) {
          if (!number(fields.front(), value)) return {};
          auto& e = elements[value];
          e.first = type;
          e.second.clear();
          element = &e.second;
          k = 1;
        }
        for (; k < fields.size(); ++k) {
          if (!number(fields[k], value)) return {};
          element->push_back(value);
        }
        continued = endsOpen;
      } else if (block == Surface) {
        const std::string face = upperText(fields.size() > 1 ? fields[1] : std::string());
        std::uint64_t side = 0;
        if (!number(fields.front(), value) || face.size() < 2 || face[0] != 'S' || !number(face.substr(1), side))
          unread.insert(surfaceName);
        else
          surface->emplace_back(value, unsigned(side));
      }
    }
  }
  std::vector<std::set<std::uint64_t>> nodes;
  for (const std::string& name : slaves) {
    if (unread.count(name)) return {};
    std::set<std::uint64_t> held;
    for (const auto& [id, face] : surfaces[name]) {
      const auto e = elements.find(id);
      if (e == elements.end()) return {};
      const std::vector<int> on = faceNodes(e->second.first, face, e->second.second.size());
      if (on.empty()) return {};
      for (int k : on) held.insert(e->second.second[std::size_t(k - 1)]);
    }
    nodes.push_back(std::move(held));
  }
  return nodes;
}

// True when the project's meshes hold quadratic elements, which the deck writes as they are:
// the mesh group's "Quadratic" setting says what the next meshing makes, not what a mesh made
// before it was changed (or a mesh read in) holds.
bool quadraticMesh(ProjectFem* project) {
  auto* group = project ? dynamic_cast<FemMeshGroup*>(project->getMeshGroup()) : nullptr;
  return group && group->getIsQuadratic();
}

}  // namespace

bool FemSolutionHelper::ccxMemberSection(const Geom::ShapeFeature& part, bool quadratic, const char* solver,
                                         std::vector<double>& values) {
  const bool beam = part.getStructureType() == kvMsh::MeshTopoBeam;
  const char* kind = beam ? "beam" : "truss";
  auto& console = Viraz::MsgConsoleSingleton::Instance();
  auto* section = dynamic_cast<CrossSectionObject*>(part.getCrossSectionObject());
  if (!section || !section->getMyCrossSection() || section->check_input() != Interface::Valid ||
      !part.getCrossSectionData(values) || !(values[3] > 0)) {
    values.clear();
    console.Error("Error: cannot write the %s deck: the %s part \"%s\" has no cross-section data: it has no cross "
                  "section of a valid shape and size.\n",
                  solver, kind, part.Label.get_value());
    return false;
  }
  // The section's values are in its own length unit, which a failed conversion can leave other
  // than the model's; the mesh takes them as the model's lengths (area, second moments, torsion
  // constant after the direction).
  const QString unit = section->getMyCrossSection()->getLengthUnit();
  kvUnit::UnitsHub* hub = kvUnit::UnitsHub::_pcSingleton;
  const QString model = hub ? CrossSectionObject::getLengthUnitBySystem(hub->systems.system) : unit;
  if (unit.compare(model, Qt::CaseInsensitive) != 0) {
    const kvUnit::UnitType from = CrossSectionObject::convertLengthUnitByName(unit);
    const kvUnit::UnitType to = CrossSectionObject::convertLengthUnitByName(model);
    const double f = hub && from != 0 && to != 0 ? hub->convertByUnit(kvUnit::kvqLength, 1.0, from, to) : 0.0;
    if (!std::isfinite(f) || !(f > 0)) {
      values.clear();
      console.Error("Error: cannot write the %s deck: the %s part \"%s\" has the cross section \"%s\" in %s, which "
                    "cannot be converted to the model's length (%s).\n",
                    solver, kind, part.Label.get_value(), section->Label.get_value(), unit.toUtf8().constData(),
                    model.toUtf8().constData());
      return false;
    }
    for (std::size_t k = 3; k < values.size() && k < 7; ++k) values[k] *= k == 3 ? f * f : f * f * f * f;
  }
  // The mesh checks what its own length factor takes beyond a double; a value already beyond one
  // here would go onto the section card as "inf".
  for (std::size_t k = 3; k < values.size() && k < 7; ++k)
    if (!std::isfinite(values[k])) {
      values.clear();
      console.Error("Error: cannot write the %s deck: the %s part \"%s\" has the cross section \"%s\", whose area or "
                    "second moments overflow in the model's length (%s).\n",
                    solver, kind, part.Label.get_value(), section->Label.get_value(), model.toUtf8().constData());
      return false;
    }
  const kvNum::BeamType shape = section->getMyCrossSection()->getBeamType();
  if (beam && shape != kvNum::BEAM_RECTANGLE && shape != kvNum::BEAM_ROUND_BAR) {
    values.clear();
    console.Error("Error: cannot write the %s deck: the beam part \"%s\" has the cross section \"%s\", of a shape "
                  "that CalculiX has no beam section for; it takes rectangles and round bars.\n",
                  solver, part.Label.get_value(), section->Label.get_value());
    return false;
  }
  // ccx expands a 3-node truss into solids that stretch more than the bar: 10 of them along a
  // bar pulled by P stretch it by 1.16 to 1.42 of P L / (E A), by the bar's section.
  if (!beam && quadratic) {
    values.clear();
    console.Error("Error: cannot write the %s deck: the truss part \"%s\" is meshed in quadratic elements, which "
                  "CalculiX does not stretch as a bar; mesh it in linear elements.\n",
                  solver, part.Label.get_value());
    return false;
  }
  if (beam && shape == kvNum::BEAM_ROUND_BAR && !quadratic) {
    values.clear();
    console.Error("Error: cannot write the %s deck: the beam part \"%s\" has the round cross section \"%s\", which "
                  "CalculiX takes on quadratic beams only; mesh it in quadratic elements.\n",
                  solver, part.Label.get_value(), section->Label.get_value());
    return false;
  }
  return true;
}

bool FemSolutionHelper::partsHaveCcxSections(ProjectFem* project, const std::vector<unsigned>& partIds,
                                             const char* solver, bool memberSections) {
  if (!project) return false;
  for (unsigned id : partIds) {
    if (!surfaceShellHasThickness(project->get_object(id), std::string("the ") + solver + " deck")) return false;
    auto* part = dynamic_cast<Geom::ShapeFeature*>(project->get_object(id));
    if (!part) continue;
    const int structure = part->getStructureType();
    if (!shellHasThickness(part, solver)) return false;
    const char* kind = structure == kvMsh::MeshTopoBeam      ? "beam"
                       : structure == kvMsh::MeshTopoTruss   ? "truss"
                       : structure == kvMsh::MeshTopoMlShell ? "layered-shell"
                                                             : nullptr;
    if (!kind) continue;
    if (memberSections && structure != kvMsh::MeshTopoMlShell) {
      std::vector<double> values;
      if (!ccxMemberSection(*part, quadraticMesh(project), solver, values)) return false;
      continue;
    }
    const char* lacks = structure == kvMsh::MeshTopoMlShell ? "no section" : "no cross-section data";
    Viraz::MsgConsoleSingleton::Instance().Error("Error: cannot write the %s deck: the %s part \"%s\" has %s in its mesh.\n",
                                                 solver, kind, part->Label.get_value(), lacks);
    return false;
  }
  return true;
}

bool FemSolutionHelper::takesNoSurfaceMeshParts(ProjectFem* project, const char* deck, const char* instead) {
  const Obj::ProjectObject* part = firstUnsuppressedPart(project, [](Obj::ProjectObject* object) {
    return !dynamic_cast<Geom::ShapeFeature*>(object) && dynamic_cast<Mesh::MeshFeature*>(object);
  });
  if (!part) return true;
  Viraz::MsgConsoleSingleton::Instance().Error(
      "Error: cannot write %s: the surface-mesh part \"%s\" is not a shape part, which its mesh takes only; "
      "suppress it, or write %s.\n",
      deck, part->Label.get_value(), instead);
  return false;
}

FemSolutionHelper::~FemSolutionHelper() {
  if (mOwner) kvRst::GetResultHub().removeByObjId(mOwner->getObjectId());
}

std::string FemSolutionHelper::addQuotationMarks(const QString& text) {
  const std::string plain = text.toStdString();
  return plain.empty() ? std::string() : "'" + plain + "'";
}

std::string FemSolutionHelper::myreplace(std::string& text, const std::string& from, const std::string& to) {
  const std::size_t at = text.find(from);
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

void FemSolutionHelper::genCopyMaterialXML(const QString& folder) {
  auto& console = Viraz::MsgConsoleSingleton::Instance();
  if (!Obj::Application::_pcSingleton) return;
  const std::vector<Obj::Project*> libraries = Obj::Application::_pcSingleton->get_projects(kvCAE::DOC_MATERIAL);
  if (libraries.size() > 1) {
    console.Error("Error: too many material projects.\n");
    return;
  }
  if (libraries.empty()) {
    console.Error("Error: no material project.\n");
    return;
  }
  auto* library = dynamic_cast<ProjectMaterial*>(libraries.front());
  if (!library) {
    console.Error("Error: Invalid material project.\n");
    return;
  }
  if (!QDir().mkpath(folder)) return;
  const QString target = QDir(folder).filePath(QStringLiteral("MatML.xml"));
  QFile::remove(target);
  // Written in the run's folder alone: the material file beside the project file is the last
  // save's, which the saved project reopens with.
  if (Obj::Application::_pcSingleton->getMaterialDirectory().empty()) return;
  library->exportToFile(target);
}

bool FemSolutionHelper::checkExecutable(kvCAE::eSolverType type, const QString& location) {
  auto& console = Viraz::MsgConsoleSingleton::Instance();
  const QByteArray where = location.toUtf8();
  switch (type) {
    case kvCAE::SOLVER_OPENRADIOSS:
    case kvCAE::SOLVER_ELMER: {
      const QFileInfo info(location);
      if (location.isEmpty() || !info.isAbsolute() || !info.isDir()) {
        console.Error("Error: Cannot allocate solver folder at %s.\n", where.constData());
        return false;
      }
      // The folder goes into the run's program and library search paths, whose entries a colon
      // separates: one in its path would make other folders of it there, never this one.
      if (location.contains(QLatin1Char(':'))) {
        console.Error("Error: the solver folder %s holds a colon, which the program and library search paths of its "
                      "run cannot name; install the solver in a folder whose path has none.\n",
                      where.constData());
        return false;
      }
      return true;
    }
    case kvCAE::SOLVER_SU2:
    case kvCAE::SOLVER_PALACE:
    case kvCAE::SOLVER_CALCULIX:
    case kvCAE::SOLVER_LAMMPS:
    case kvCAE::SOLVER_CODE_ASTER:
    case kvCAE::SOLVER_FRONTISTR: {
      // A program is a regular file this process may execute, named by its full path.
      const QFileInfo info(location);
      const QByteArray name = QFile::encodeName(location);
      if (location.isEmpty() || !info.isAbsolute() || !info.isFile() || ::access(name.constData(), X_OK) != 0) {
        console.Error("Error: Cannot allocate solver at %s.\n", where.constData());
        return false;
      }
      return true;
    }
    default:
      return true;
  }
}

bool FemSolutionHelper::solverLocation(kvCAE::eSolverType type, QString& location) {
  location.clear();
  Viraz::KV_SETTING key;
  switch (type) {
    case kvCAE::SOLVER_FRONTISTR:
      location = frontSolverProgram();
      return checkExecutable(type, location);
    case kvCAE::SOLVER_CALCULIX: key = Viraz::KV_SETTING::KV_SOLVER_CALCULIX_FILE; break;
    case kvCAE::SOLVER_ELMER: key = Viraz::KV_SETTING::KV_SOLVER_ELMER_HOME; break;
    case kvCAE::SOLVER_OPENRADIOSS: key = Viraz::KV_SETTING::KV_SOLVER_OPENRADIOSS_DIR; break;
    case kvCAE::SOLVER_SU2: key = Viraz::KV_SETTING::KV_SOLVER_SU2_FILE; break;
    case kvCAE::SOLVER_PALACE: key = Viraz::KV_SETTING::KV_SOLVER_PALACE_FILE; break;
    case kvCAE::SOLVER_CODE_ASTER: key = Viraz::KV_SETTING::KV_SOLVER_CODEASTER_FILE; break;
    default: return true;
  }
  Viraz::PreferenceManager* prefs = Obj::Application::getPrefMgr();
  if (!prefs) {
    Viraz::MsgConsoleSingleton::Instance().Error("Error: no solver preferences: the solver location is not known.\n");
    return false;
  }
  location = prefs->getString(key);
  if (!checkExecutable(type, location)) return false;
  // A program missing from the installation would stop the run only after the deck was written
  // over the last run's.
  for (const QString& program : installedPrograms(type, location)) {
    if (checkExecutable(kvCAE::SOLVER_CALCULIX, program)) continue;
    if (type == kvCAE::SOLVER_OPENRADIOSS)
      Viraz::MsgConsoleSingleton::Instance().Error("Error: Cannot allocate OpenRadioss solver at %s.\n",
                                                   program.toUtf8().constData());
    return false;
  }
  return true;
}

QStringList FemSolutionHelper::installedPrograms(kvCAE::eSolverType type, const QString& home) {
  switch (type) {
    case kvCAE::SOLVER_ELMER: return {home + QStringLiteral("/bin/ElmerSolver")};
    case kvCAE::SOLVER_OPENRADIOSS:
      return {home + QStringLiteral("/exec/starter_linux64_gf"), home + QStringLiteral("/exec/engine_linux64_gf")};
    default: return {};
  }
}

// --- CalculiX ------------------------------------------------------------------------------

bool FemSolutionHelper::genCalculiXSolverScripts(const QString& folder) {
  auto& console = Viraz::MsgConsoleSingleton::Instance();
  if (!QDir().mkpath(folder)) {
    console.Error("Error: Cannot save project files to %s! Please save to another location by first.\n",
                  folder.toUtf8().constData());
    return false;
  }
  ProjectFem* project = getProject();
  if (!project || !project->getMeshGroup()) return false;
  kvCAE::CCaeHub* hub = kvCAE::GetCaeHub();
  const kvCAE::CAESet* caseSet = hub->getCAE(project->getProjectId());
  if (!caseSet) {
    console.Error("Error: the study has no collected case to write.\n");
    return false;
  }
  // The deck is in SI or in millimetres whatever the model's length unit: the mesh it
  // includes goes into the same length.
  double lengthFactor = 1.0;
  if (!deckLengthFactor(*caseSet, "CalculiX", folder, lengthFactor)) return false;
  hub->setActiveDocument(project->getProjectId(), project->getProjectName(), "CalculiX");
  const QString meshPath = QDir(folder).filePath(QString::fromStdString(
      kvMsh::MeshTools::getMeshFileNameByType(static_cast<kvMsh::MeshFileFormat>(7))));
  hub->setCurrentMeshFileFull(meshPath.toStdString());

  std::vector<unsigned> partIds, materialIds;
  std::vector<std::string> partNames, materialNames;
  std::vector<kvMsh::MeshTopoType> topologies;
  std::vector<std::vector<double>> boxes;
  std::vector<std::pair<unsigned, const Geom::ShapeFeature*>> shells;  // the shell parts by position
  std::vector<std::pair<unsigned, std::vector<double>>> members;  // beam and truss sections by position
  if (!takesOnlyCartesianProject(project, "the CalculiX deck") ||
      !partsHaveCcxSections(project, project->getUnsuppressedPartIds(), "CalculiX", true) ||
      !takesNoSurfaceMeshParts(project, "the CalculiX deck", "an Abaqus deck") ||
      !takesNoRigidParts(project, "the CalculiX deck"))
    return false;
  for (unsigned id : project->getUnsuppressedPartIds()) {
    auto* part = dynamic_cast<Geom::ShapeFeature*>(project->get_object(id));
    if (!part) continue;
    const unsigned position = static_cast<unsigned>(partIds.size());
    const unsigned materialId = part->Material.get_valueId();
    partIds.push_back(id);
    materialIds.push_back(materialId);
    partNames.push_back(part->Label.get_value());
    materialNames.push_back("ID_" + std::to_string(materialId));
    topologies.push_back(static_cast<kvMsh::MeshTopoType>(part->getStructureType()));
    boxes.push_back(part->getBoundingBox());
    if (part->getStructureType() == 2) shells.emplace_back(position, part);
    // A beam or truss part's mesh group carries its section into the mesh's section card.
    if (part->getStructureType() == kvMsh::MeshTopoBeam || part->getStructureType() == kvMsh::MeshTopoTruss) {
      std::vector<double> values;
      if (!ccxMemberSection(*part, quadraticMesh(project), "CalculiX", values)) return false;
      members.emplace_back(position, std::move(values));
    }
  }
  kvMsh::FrontMeshInputData input(static_cast<unsigned>(project->getDimension()), partIds, materialIds, partNames,
                                  materialNames, {}, topologies, boxes, {}, {});
  for (const auto& [position, part] : shells) setShellSection(input, position, *part);
  for (const auto& [position, values] : members) input.setBeamCrossSectionInfo(position, values);
  input.lengthFactor = lengthFactor;

  // The mesh first: the deck reads the face sets of its conditions from the mesh file it
  // includes, which the cleaning has removed.
  if (!writeSolverMesh(meshPath, 7, &input)) return false;
  try {
    const kvCAE::CaeStatus status = hub->writeCalculiXScript(folder.toStdString());
    if (!status) {
      console.Error("Error: cannot write the CalculiX deck in %s: %s\n", folder.toUtf8().constData(),
                    status.message.c_str());
      return false;
    }
  } catch (const std::exception& e) {
    console.Error("Error: cannot write the CalculiX deck in %s: %s\n", folder.toUtf8().constData(), e.what());
    return false;
  } catch (const Viraz::ExceptionHandler& e) {
    console.Error("Error: cannot write the CalculiX deck in %s: %s\n", folder.toUtf8().constData(), e.what());
    return false;
  }
  return true;
}

bool FemSolutionHelper::runSolverCalculiX(const QString& folder) {
  auto* solution = dynamic_cast<FemSolution*>(mOwner);
  ProjectFem* project = getProject();
  if (!solution || !project) return false;
  solution->setSolverTag("SolverCalculiX");
  QString location;
  if (!solverLocation(kvCAE::SOLVER_CALCULIX, location)) return false;
  Viraz::MsgConsoleSingleton::Instance().Message("Run %s to solve the scripts at directory %s\n",
                                                 location.toUtf8().constData(), folder.toUtf8().constData());
  RunSpec spec;
  spec.type = kvCAE::SOLVER_CALCULIX;
  spec.program = location;
  // ccx runs in the study folder and takes the job by its plain name: it refuses a job path of
  // more than 128 characters, so a deep study folder could not be solved.
  spec.arguments = {"-i", "calculix_korvan"};
  spec.threads = solverThreads();
  // ccx stops on a stiffness matrix that its equation solver finds singular with status 255 and
  // a line that names no error, which that solver writes into a file of its own.
  spec.errorMarkers = {"*ERROR", "matrix found to be singular"};
  spec.messageFiles = {QStringLiteral("spooles.out")};
  // "*ERROR reading *ELASTIC: the Young" goes on "        modulus should exceed 0.0".
  spec.errorLinesContinue = true;
  // ccx ties no node whose master face lies beyond the tie's position tolerance, says so for
  // each node and still ends with status 0: the contact then holds nothing together.
  spec.warningMarkers = {"no tied MPC"};
  spec.readerFiles = {QStringLiteral("calculix_korvan.sta")};
  spec.solvedAfterLog = true;
  Geom::SolverRunResult outcome;
  if (!runProgram(spec, folder, &outcome)) return false;
  if (outcome.warnings > 0) {
    // ccx warns about each node of a tie's slave surface that this tie cannot tie, also when
    // another tie holds it: a node is untied only when every tie whose slave surface holds it
    // warns about it. A warning that names no node counts as one untied node.
    const std::vector<std::set<std::uint64_t>> slaves =
        tieSlaveNodes(folder, QStringLiteral("calculix_korvan.inp"));
    std::size_t untied = outcome.warnings, named = 0;
    for (const auto& [node, reports] : outcome.warningNumbers) named += reports;
    if (!slaves.empty() && named <= untied) {
      untied -= named;
      for (const auto& [node, reports] : outcome.warningNumbers) {
        std::size_t holders = 0;
        for (const std::set<std::uint64_t>& held : slaves) holders += held.count(node);
        if (reports >= holders) ++untied;
      }
    }
    if (untied > 0) warnUntiedNodes(untied);
  }
  project = getProject();
  if (!project) return false;
  solution->updateAfterSolve(static_cast<kvCAE::ePhysicsType>(project->getPhysicsType()),
                             static_cast<kvCAE::eAnalysisType>(project->getAnalysisType()), true);
  // The log's reader says why the modes of a frequency run cannot be read.
  reportSolvedUnlessFailed(solution->getSolvedState(), folder,
                           !kvRst::GetResultHub().logReadError().empty() || !solution->unreadAfterSolve().empty());
  return true;
}

void FemSolutionHelper::warnUntiedNodes(std::size_t nodes) {
  std::string names;
  std::size_t bonded = 0;
  double reach = 1e-5;  // the least the tie reaches, in metres
  ProjectFem* project = getProject();
  kvCAE::CAESet* caseSet = project ? kvCAE::GetCaeHub()->getCAE(project->getProjectId()) : nullptr;
  if (caseSet && caseSet->dcSet) {
    for (const auto& [id, contact] : caseSet->dcSet->getContacts()) {
      if (!contact || contact->contactType != kvCAE::CONTACT_BONDED) continue;
      names += (bonded++ ? ", \"" : "\"") + contact->name + "\"";
      if (std::isfinite(contact->tieReach) && contact->tieReach > reach) reach = contact->tieReach;
    }
  }
  const std::string which = bonded == 0   ? std::string("a tie")
                            : bonded == 1 ? "the bonded contact " + names
                                          : "the bonded contacts " + names;
  Viraz::MsgConsoleSingleton::Instance().Warning(
      "Warning: CalculiX left %zu %s of %s untied: no master face lies within the tie's position tolerance "
      "of %g mm (the detection distance of the contact search, 0.01 mm at least), so the contact does not "
      "hold them.\n",
      nodes, nodes == 1 ? "node" : "nodes", which.c_str(), reach * 1000.0);
}

bool FemSolutionHelper::readCalculiXLog(const QString& folder) {
  ProjectFem* project = getProject();
  if (!project) return false;
  kvCAE::CAESet* caseSet = kvCAE::GetCaeHub()->getCAE(project->getProjectId());
  if (!caseSet) return false;
  kvRst::CResultHub& results = kvRst::GetResultHub();
  results.createResultObjectIfNeed(getId(), static_cast<kvRst::ResultObjectType>(2));
  if (results.read_log_file(kvRst::LOG_CALCULIX, getId(), caseSet,
                            QDir(folder).filePath(QStringLiteral("calculix_korvan.sta"))))
    return true;
  if (!results.logReadError().empty())
    Viraz::MsgConsoleSingleton::Instance().Error("Error: %s.\n", results.logReadError().c_str());
  return false;
}

bool FemSolutionHelper::readFrontISTRLog(const QString& folder) {
  ProjectFem* project = getProject();
  if (!project) return false;
  kvCAE::CAESet* caseSet = kvCAE::GetCaeHub()->getCAE(project->getProjectId());
  if (!caseSet) return false;
  kvRst::CResultHub& results = kvRst::GetResultHub();
  results.createResultObjectIfNeed(getId(), static_cast<kvRst::ResultObjectType>(2));
  return results.read_log_file(kvRst::LOG_FRONTISTR, getId(), caseSet, QDir(folder).filePath(QStringLiteral("0.log")));
}

}  // namespace Fem
