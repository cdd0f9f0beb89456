#include "FemSolutionHelper.h"

#include <unistd.h>

#include <cmath>
#include <memory>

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
#include "Fem/FemSolution.h"
#include "Fem/KeyObjectHooks.h"
#include "Fem/ProjectFem.h"
#include "Fem/ProjectMaterial.h"
#include "FrontMeshInputData.h"
#include "Geom/ShapeFeature.h"
#include "Mesh/MeshFeature.h"
#include "MeshTools.h"
#include "PreferenceManager.h"

namespace Fem {

bool FemSolutionHelper::partsHaveCcxSections(ProjectFem* project, const std::vector<unsigned>& partIds,
                                             const char* solver) {
  if (!project) return false;
  for (unsigned id : partIds) {
    // The triangles of a surface-mesh shell carry no thickness: the mesh would give them a shell
    // section of a thickness the model never had.
    if (auto* surface = dynamic_cast<Mesh::MeshFeature*>(project->get_object(id));
        surface && surface->getStructureType() == kvMsh::MeshTopoStlShell) {
      Viraz::MsgConsoleSingleton::Instance().Error(
          "Error: cannot write the %s deck: the surface-mesh shell part \"%s\" has no thickness in its mesh.\n", solver,
          surface->Label.get_value());
      return false;
    }
    auto* part = dynamic_cast<Geom::ShapeFeature*>(project->get_object(id));
    if (!part) continue;
    const int structure = part->getStructureType();
    const char* kind = structure == kvMsh::MeshTopoBeam      ? "beam"
                       : structure == kvMsh::MeshTopoTruss   ? "truss"
                       : structure == kvMsh::MeshTopoMlShell ? "layered-shell"
                                                             : nullptr;
    if (!kind) continue;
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
  struct Shell {
    unsigned position;
    double thickness;
    unsigned points;
  };
  std::vector<Shell> shells;
  if (!takesOnlyCartesianProject(project, "the CalculiX deck") ||
      !partsHaveCcxSections(project, project->getUnsuppressedPartIds(), "CalculiX") ||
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
    if (part->getStructureType() == 2)
      shells.push_back({position, part->Thickness.get_value(),
                        static_cast<unsigned>(std::max<long>(0, part->IntegrationPoints.get_value()))});
  }
  kvMsh::FrontMeshInputData input(static_cast<unsigned>(project->getDimension()), partIds, materialIds, partNames,
                                  materialNames, {}, topologies, boxes, {}, {});
  for (const Shell& s : shells) input.setShellInfo(s.position, 0, s.thickness, s.points);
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
  spec.errorMarkers = {"*ERROR"};
  // ccx ties no node whose master face lies beyond the tie's position tolerance, says so for
  // each node and still ends with status 0: the contact then holds nothing together.
  spec.warningMarkers = {"no tied MPC"};
  spec.readerFiles = {QStringLiteral("calculix_korvan.sta")};
  spec.solvedAfterLog = true;
  Geom::SolverRunResult outcome;
  if (!runProgram(spec, folder, &outcome)) return false;
  if (outcome.warnings > 0) warnUntiedNodes(outcome.warnings);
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
