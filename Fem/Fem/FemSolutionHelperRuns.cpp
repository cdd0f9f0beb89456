// The decks written by the case hub's writers with a mesh of the study's parts, and the runs and
// logs of SU2, Palace, OpenRadioss, Elmer and Code_Aster.

#include <algorithm>
#include <cmath>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <BRepExtrema_DistShapeShape.hxx>
#include <BRep_Tool.hxx>
#include <Precision.hxx>
#include <TopoDS_Shape.hxx>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "Application.h"
#include "CAEBC.h"
#include "CAEBCS.h"
#include "CAEDC.h"
#include "CAEDCS.h"
#include "CAESet.h"
#include "CCaeHub.h"
#include "CResultHub.h"
#include "Console.h"
#include "ExceptionHandler.h"
#include "CodeAsterControl.h"
#include "FemNastranControl.h"
#include "Fem/FemBoundaryCondition.h"
#include "Fem/FemConditionBase.h"
#include "Fem/FemMeshGroup.h"
#include "Fem/FemSolution.h"
#include "Fem/FemSolutionHelper.h"
#include "Fem/FemUtilities.h"
#include "Fem/ProjectFem.h"
#include "FrontMeshInputData.h"
#include "Geom/ShapeFeature.h"
#include "KMESHDataMaterial.h"
#include "KorvanMesh.h"
#include "Mesh/MeshFeature.h"
#include "MeshTools.h"
#include "PreferenceManager.h"
#include "ReaderTools.h"

namespace Fem {

namespace {

QString meshFileName(int format) {
  return QString::fromStdString(kvMsh::MeshTools::getMeshFileNameByType(static_cast<kvMsh::MeshFileFormat>(format)));
}

/// Runs a case-hub writer; a refused status or an exception is reported and answered false.
bool written(const QString& folder, const char* what, const std::function<kvCAE::CaeStatus()>& write) {
  auto& console = Viraz::MsgConsoleSingleton::Instance();
  try {
    const kvCAE::CaeStatus status = write();
    if (status) return true;
    console.Error("Error: cannot write the %s input in %s: %s\n", what, folder.toUtf8().constData(),
                  status.message.c_str());
  } catch (const std::exception& e) {
    console.Error("Error: cannot write the %s input in %s: %s\n", what, folder.toUtf8().constData(), e.what());
  } catch (const Viraz::ExceptionHandler& e) {
    console.Error("Error: cannot write the %s input in %s: %s\n", what, folder.toUtf8().constData(), e.what());
  }
  return false;
}

/// Whether two shapes touch or overlap: their distance is within their tolerances (0 where one
/// lies inside a solid of the other). A distance that cannot be computed counts as touching.
bool shapesMeet(const TopoDS_Shape& a, const TopoDS_Shape& b) {
  BRepExtrema_DistShapeShape distance(a, b, Extrema_ExtFlag_MIN);
  if (!distance.IsDone()) return true;
  const double tolerance = std::max(Precision::Confusion(), BRep_Tool::MaxTolerance(a, TopAbs_VERTEX)) +
                           std::max(Precision::Confusion(), BRep_Tool::MaxTolerance(b, TopAbs_VERTEX));
  return distance.Value() <= tolerance;
}

/// The first two parts of the study that touch or overlap, for a deck that holds one connected
/// mesh: each part is meshed on its own, so the faces where two parts meet are two boundaries
/// that no cell shares. The bounding boxes pass over the pairs that are plainly apart; the
/// shapes decide for the others (an L-shaped part around the corner of a box is apart from it).
bool partsThatMeet(ProjectFem* project, std::string& first, std::string& second) {
  struct Part {
    std::string label;
    TopoDS_Shape shape;
    std::vector<double> box;
  };
  std::vector<Part> found;
  for (unsigned id : project->getUnsuppressedPartIds())
    if (auto* part = dynamic_cast<Geom::ShapeFeature*>(project->get_object(id))) {
      std::vector<double> box = part->getBoundingBox();
      if (box.size() == 6) found.push_back({part->Label.get_value(), part->Shape.get_value(), std::move(box)});
    }
  for (std::size_t i = 0; i < found.size(); ++i)
    for (std::size_t j = i + 1; j < found.size(); ++j) {
      const std::vector<double>& a = found[i].box;
      const std::vector<double>& b = found[j].box;
      bool meet = true;
      for (int k = 0; k < 3 && meet; ++k) {
        const double tolerance = 1e-9 * std::max({a[k + 3] - a[k], b[k + 3] - b[k], std::abs(a[k]), std::abs(b[k])});
        meet = a[k] <= b[k + 3] + tolerance && b[k] <= a[k + 3] + tolerance;
      }
      if (meet && shapesMeet(found[i].shape, found[j].shape)) {
        first = found[i].label;
        second = found[j].label;
        return true;
      }
    }
  return false;
}

/// Whether the OpenRadioss deck can write the part: its mesh holds what the starter gives the
/// part a property for, its particles where the part makes particles (/PROP/SPH), the elements
/// of its mesh where it does not. A part set to make particles, or set to make none, after it
/// was meshed holds the other, and the deck would give its mesh the other property; a particle
/// part marked rigid has no reference node for its rigid body. False with the reason on the
/// console.
bool particlesCanBeWritten(ProjectFem& project, unsigned id) {
  const auto* part = dynamic_cast<const Geom::ShapeFeature*>(project.get_object(id));
  const auto* group = part ? dynamic_cast<const FemMeshGroup*>(project.getMeshGroup()) : nullptr;
  const kvMsh::KorvanMesh* mesh = group ? group->getKorvanMesh(id) : nullptr;
  const bool particles = part && part->CreateParticles.get_value();
  // The rigid-body setting stays on a part set to make particles after it: its particles hold
  // no reference node for the rigid body's main node.
  if (particles && part->RigidBody.get_value()) {
    Viraz::MsgConsoleSingleton::Instance().Error(
        "Error: cannot write the OpenRadioss deck: the particle part \"%s\" is marked rigid, and its particles hold "
        "no reference node for a rigid body; make it a part of elements, or clear its \"Rigid Body\" (shown with "
        "\"Create Particles\" off).\n",
        part->Label.get_value());
    return false;
  }
  if (!mesh || mesh->isCreateParticles() == particles) return true;
  Viraz::MsgConsoleSingleton::Instance().Error(
      "Error: cannot write the OpenRadioss deck: the part \"%s\" was set to make %s after it was meshed, and its mesh "
      "holds %s; mesh it again.\n",
      part->Label.get_value(), particles ? "particles" : "no particles",
      particles ? "no particles" : "particles");
  return false;
}

}  // namespace

void FemSolutionHelper::collectParts(void* data, bool surfaceMeshes, bool particles) const {
  auto& input = *static_cast<kvMsh::FrontMeshInputData*>(data);
  ProjectFem* project = getProject();
  if (!project) return;
  const auto* meshGroup = particles ? dynamic_cast<const FemMeshGroup*>(project->getMeshGroup()) : nullptr;
  std::vector<unsigned> partIds, materialIds;
  std::vector<std::string> partNames, materialNames;
  std::vector<kvMsh::MeshTopoType> topologies;
  std::vector<std::vector<double>> boxes;
  std::vector<bool> createParticles;
  std::vector<kvCAE::ParticleByType> particleKinds;
  for (unsigned id : project->getUnsuppressedPartIds()) {
    Obj::ProjectObject* object = project->get_object(id);
    unsigned materialId = 0;
    int structure = 0;
    if (auto* part = dynamic_cast<Geom::ShapeFeature*>(object)) {
      materialId = part->Material.get_valueId();
      structure = part->getStructureType();
      boxes.push_back(part->getBoundingBox());
    } else if (auto* mesh = surfaceMeshes ? dynamic_cast<Mesh::MeshFeature*>(object) : nullptr) {
      materialId = mesh->Material.get_valueId();
      structure = mesh->getStructureType();
      // A box for each part keeps the lists in step.
      boxes.push_back(mesh->getBoundingBox());
    } else {
      continue;
    }
    partIds.push_back(id);
    materialIds.push_back(materialId);
    partNames.push_back(object->Label.get_value());
    materialNames.push_back("ID_" + std::to_string(materialId));
    topologies.push_back(static_cast<kvMsh::MeshTopoType>(structure));
    // The particles the part's mesh holds, as the mesh group made them.
    const kvMsh::KorvanMesh* mesh = meshGroup ? meshGroup->getKorvanMesh(id) : nullptr;
    createParticles.push_back(mesh && mesh->isCreateParticles());
    particleKinds.push_back(mesh ? mesh->getParticleType() : kvCAE::ParticleByNone);
  }
  input = kvMsh::FrontMeshInputData(static_cast<unsigned>(project->getDimension()), partIds, materialIds, partNames,
                                    materialNames, {}, topologies, boxes, createParticles, particleKinds);
}

bool FemSolutionHelper::generate(kvCAE::eSolverType solver, const QString& folder, const char* tag, const char* deck,
                                 int meshFormat, bool meshFirst, const std::function<bool(const std::string&)>& writeDeck,
                                 bool metresMesh) {
  // The conditions number the nodes of this mesh only for the solvers they know it is written for.
  if (!FemBoundaryCondition::meshTakesShapePartsOnly(solver)) {
    Viraz::MsgConsoleSingleton::Instance().Error("Error: %s is not written through the mesh of shape parts alone.\n",
                                                 deck);
    return false;
  }
  if (!QDir().mkpath(folder)) {
    Viraz::MsgConsoleSingleton::Instance().Error(
        "Error: Cannot save project files to %s! Please save to another location by first.\n",
        folder.toUtf8().constData());
    return false;
  }
  ProjectFem* project = getProject();
  if (!project || !project->getMeshGroup()) return false;
  // None of these decks has an axisymmetric, polar or cylindrical formulation.
  if (!takesOnlyCartesianProject(project, deck)) return false;
  kvCAE::CCaeHub* hub = kvCAE::GetCaeHub();
  if (!hub->getCAE(project->getProjectId())) {
    Viraz::MsgConsoleSingleton::Instance().Error("Error: the study has no collected case to write.\n");
    return false;
  }
  hub->setActiveDocument(project->getProjectId(), project->getProjectName(), tag);
  // These meshes are made of shape parts alone: a surface-mesh part is not in the file, and the
  // user must know that the run solves without it.
  for (unsigned id : project->getUnsuppressedPartIds()) {
    const Obj::ProjectObject* part = project->get_object(id);
    if (part && !dynamic_cast<const Geom::ShapeFeature*>(part) && dynamic_cast<const Mesh::MeshFeature*>(part))
      Viraz::MsgConsoleSingleton::Instance().Warning(
          "Warning: the surface-mesh part \"%s\" is not written to %s, whose mesh takes shape parts only; suppress "
          "it, or write an Abaqus or FrontISTR deck to take it in.\n",
          part->Label.get_value(), deck);
  }
  const QString meshPath = QDir(folder).filePath(meshFileName(meshFormat));
  hub->setCurrentMeshFileFull(meshPath.toStdString());
  kvMsh::FrontMeshInputData input;
  collectParts(&input, false, meshFormat == kvMsh::MeshFileRadioss);
  if (metresMesh && !deckLengthFactor(*hub->getCAE(project->getProjectId()), tag, folder, input.lengthFactor, true))
    return false;
  const std::string where = folder.toStdString();
  if (meshFirst) return writeSolverMesh(meshPath, meshFormat, &input) && writeDeck(where);
  return writeDeck(where) && writeSolverMesh(meshPath, meshFormat, &input);
}

bool FemSolutionHelper::genSu2SolverScripts(const QString& folder) {
  // The mesh is one fluid, as OpenFOAM's: where two parts meet, their faces would bound both parts
  // apart, in no marker, and no flow would cross them.
  std::string first, second;
  if (ProjectFem* project = getProject(); project && partsThatMeet(project, first, second)) {
    Viraz::MsgConsoleSingleton::Instance().Error(
        "Error: cannot write the SU2 configuration: the parts \"%s\" and \"%s\" meet, and each part is meshed on "
        "its own, so that the faces where they meet would be boundaries of no marker that no flow crosses; make the "
        "fluid one part.\n",
        first.c_str(), second.c_str());
    return false;
  }
  return generate(kvCAE::SOLVER_SU2, folder, "Su2", "the SU2 configuration", 20, false, [&](const std::string& f) {
    return written(folder, "SU2", [&] { return kvCAE::GetCaeHub()->writeSu2SolverScript(f); });
  });
}

bool FemSolutionHelper::genPalaceScripts(const QString& folder) {
  return generate(kvCAE::SOLVER_PALACE, folder, "Palace", "the Palace configuration", FemUtilities::GetMeshFormatFromMFEMSettings(), false, [&](const std::string& f) {
    return written(folder, "Palace", [&] { return kvCAE::GetCaeHub()->writePalaceScript(f); });
  });
}

bool FemSolutionHelper::genMFEMSolverScripts(const QString& folder) {
  return generate(kvCAE::SOLVER_MFEM, folder, "MFEM", "the MFEM input", FemUtilities::GetMeshFormatFromMFEMSettings(), false, [&](const std::string& f) {
    return written(folder, "MFEM", [&] { return kvCAE::GetCaeHub()->writeMFEMSolverScript(f); });
  });
}

bool FemSolutionHelper::genNgSolveScripts(const QString& folder) {
  return generate(kvCAE::SOLVER_NGSOLVE, folder, "NgSolve", "the NGSolve input", 1, false, [&](const std::string& f) {
    return written(folder, "NGSolve", [&] { return kvCAE::GetCaeHub()->writeNgSolveScript(f); });
  });
}

bool FemSolutionHelper::genOpenFoamSolverScripts(const QString& folder) {
  // The mesh writer makes a case folder of its own in the study folder, its mesh in
  // "constant/polyMesh"; the dictionaries go into the same case, so that OpenFOAM runs it as it
  // stands, and after the mesh: the case writer takes its patches from the mesh.
  const QString caseFolder = QDir(folder).filePath(meshFileName(22));
  // The case is one fluid: two parts that meet would be two regions with walls between them.
  std::string first, second;
  if (ProjectFem* project = getProject(); project && partsThatMeet(project, first, second)) {
    Viraz::MsgConsoleSingleton::Instance().Error(
        "Error: cannot write the OpenFOAM case: the parts \"%s\" and \"%s\" meet, and each part is meshed on its "
        "own, so that OpenFOAM would take the faces where they meet for walls; make the fluid one part.\n",
        first.c_str(), second.c_str());
    return false;
  }
  // The time and processor folders of the last run hold the fields of the case it ran on: they go
  // aside while the case is written, so that the next run (or a reader of its latest time) finds
  // none of them, and come back when the case is refused, with the mesh their fields are on (the
  // mesh is written before the dictionaries).
  FemUtilities::SolutionFilesStash lastRun(caseFolder, FemUtilities::SolutionFilesStash::OpenFoamRuns);
  // The mesh goes in before the case writer looks at the conditions: a case it refuses gets the
  // last mesh back, which the fields of its 0 folder name the patches of; and a case folder this
  // write made goes again.
  // The dictionaries the case writer writes go aside as well: a write that fails among them (a
  // file it cannot replace) gets the last case back whole, not its mesh beside new dictionaries.
  using Stash = FemUtilities::SolutionFilesStash;
  const QDir caseDir(caseFolder);
  Stash lastMesh(caseDir.filePath(QStringLiteral("constant")), Stash::OpenFoamMesh,
                 {QStringLiteral("transportProperties"), QStringLiteral("turbulenceProperties")});
  Stash lastSystem(caseDir.filePath(QStringLiteral("system")), Stash::NamedFiles,
                   {QStringLiteral("controlDict"), QStringLiteral("fvSchemes"), QStringLiteral("fvSolution"),
                    QStringLiteral("decomposeParDict")});
  Stash lastFields(caseDir.filePath(QStringLiteral("0")), Stash::NamedFiles, {QStringLiteral("U"), QStringLiteral("p")});
  const bool newCase = !QFileInfo::exists(caseFolder);
  if (!lastRun.stash() || !lastMesh.stash() || !lastSystem.stash() || !lastFields.stash()) return false;
  // OpenFOAM reads the coordinates of the case as metres, as it reads the fields and properties
  // the case writer gives in SI units: the mesh goes out in metres.
  if (!generate(
          kvCAE::SOLVER_OPENFOAM, folder, "OpenFoam", "the OpenFOAM case", 22, true,
          [&](const std::string&) {
            return written(caseFolder, "OpenFOAM",
                           [&] { return kvCAE::GetCaeHub()->writeOpenFoamSolverScript(caseFolder.toStdString()); });
          },
          true)) {
    lastFields.restore();
    lastSystem.restore();
    lastMesh.restore();
    lastRun.restore();
    if (newCase) QDir(caseFolder).removeRecursively();
    return false;
  }
  lastFields.drop();
  lastSystem.drop();
  lastMesh.drop();
  lastRun.drop();
  return true;
}

bool FemSolutionHelper::genLsDynaSolverScripts(const QString& folder) {
  return generate(kvCAE::SOLVER_LSDYNA, folder, "LS-DYNA", "the LS-DYNA deck", 25, false, [&](const std::string& f) {
    return written(folder, "LS-DYNA", [&] { return kvCAE::GetCaeHub()->writeLsDynaScript(f); });
  });
}

bool FemSolutionHelper::genRadiossSolverScripts(const QString& folder) {
  if (ProjectFem* project = getProject())
    for (unsigned id : project->getUnsuppressedPartIds())
      if (!shellHasThickness(project->get_object(id), "OpenRadioss") || !particlesCanBeWritten(*project, id))
        return false;
  // The starter deck, the mesh it includes, then the engine deck.
  const bool started = generate(kvCAE::SOLVER_OPENRADIOSS, folder, "Radioss", "the OpenRadioss starter deck", 21, false, [&](const std::string& f) {
    return written(folder, "OpenRadioss starter", [&] { return kvCAE::GetCaeHub()->writeRadiossStarterScript(f); });
  });
  return started && written(folder, "OpenRadioss engine",
                            [&] { return kvCAE::GetCaeHub()->writeRadiossEngineScript(folder.toStdString()); });
}

bool FemSolutionHelper::genElmerSolverScripts(const QString& folder) {
  if (!QDir().mkpath(folder)) {
    Viraz::MsgConsoleSingleton::Instance().Error(
        "Error: Cannot save project files to %s! Please save to another location by first.\n",
        folder.toUtf8().constData());
    return false;
  }
  ProjectFem* project = getProject();
  if (!project || !project->getMeshGroup()) return false;
  kvCAE::CCaeHub* hub = kvCAE::GetCaeHub();
  if (!hub->getCAE(project->getProjectId())) {
    Viraz::MsgConsoleSingleton::Instance().Error("Error: the study has no collected case to write.\n");
    return false;
  }
  // The input file would name a body for a surface-mesh part that the Elmer mesh lacks.
  if (!takesNoSurfaceMeshParts(project, "the Elmer input", "an Abaqus or FrontISTR deck")) return false;
  if (!takesNoRigidParts(project, "the Elmer input")) return false;
  hub->setActiveDocument(project->getProjectId(), project->getProjectName(), "Elmer");
  if (!written(folder, "Elmer", [&] { return hub->writeElmerScript(folder); })) return false;
  kvMsh::FrontMeshInputData input;
  collectParts(&input);
  unsigned position = 0;
  for (unsigned id : input.partIds) {
    auto* part = dynamic_cast<Geom::ShapeFeature*>(project->get_object(id));
    if (part && part->getStructureType() == 2) setShellSection(input, position, *part);
    ++position;
  }
  // The input file is in SI or in millimetres: the mesh goes into the same length.
  if (!deckLengthFactor(*hub->getCAE(project->getProjectId()), "Elmer", folder, input.lengthFactor)) return false;
  // The Elmer mesh files lie in the study folder itself.
  return writeSolverMesh(folder, 23, &input);
}

bool FemSolutionHelper::genCodeAsterSolverScripts(const QString& folder) {
  auto& console = Viraz::MsgConsoleSingleton::Instance();
  mFolder = folder.toStdString();
  if (folder.isEmpty()) return false;
  if (!QDir().mkpath(folder)) {
    console.Error("Error: Cannot save project files to %s! Please save to another location by first.\n",
                  folder.toUtf8().constData());
    return false;
  }
  ProjectFem* project = getProject();
  if (!project || !project->getMeshGroup()) return false;
  // Its model is 3D and DKT in Cartesian coordinates alone (no axisymmetric modelling).
  if (!takesOnlyCartesianProject(project, "the Code_Aster command file")) return false;
  if (!takesNoLayeredShells(project, "the Code_Aster input")) return false;
  if (!takesNoRigidParts(project, "the Code_Aster command file")) return false;
  // Its model takes every part that is not a shell as a 3D solid, with no beam section: a beam or
  // truss part is refused here, before the mesh is written over the previous one.
  if (!partsHaveCcxSections(project, project->getUnsuppressedPartIds(), "Code_Aster")) return false;
  kvCAE::CCaeHub* hub = kvCAE::GetCaeHub();
  hub->setActiveDocument(project->getProjectId(), project->getProjectName(), "Code_Aster");
  kvCAE::CAESet* caseSet = hub->getCAE(project->getProjectId());
  if (!caseSet) return false;
  // A load the command file has no card for refuses it: no mesh is written over the previous one.
  if (const std::string why = kvCAE::CodeAsterControl::unwrittenLoad(*caseSet); !why.empty()) {
    console.Error("Error: cannot write the Code_Aster input: %s.\n", why.c_str());
    return false;
  }
  // The gmsh mesh holds each part's elements of its own class only: a solid's skin faces are not
  // in it, and a pressure on them would load a group without faces, which stops the run. Refused
  // here, before the mesh is written over the previous one. The native mesh holds the faces a
  // pressure acts on as cells of its group.
  const int format = FemUtilities::GetMeshFormatFromCodeAsterSettings();
  if (caseSet->bcSet)
    for (const auto& [id, bc] : caseSet->bcSet->getBCs()) {
      if (!bc || bc->type != kvCAE::BC_PRESSURE || bc->getNumEntries() == 0) continue;
      const auto* condition = dynamic_cast<const FemConditionBase*>(project->get_object(id));
      if (!condition) continue;
      const auto& objects = condition->Geometry.objects;
      const auto& names = condition->Geometry.names;
      for (std::size_t i = 0; i < objects.size() && i < names.size(); ++i) {
        const auto* part = dynamic_cast<const Geom::ShapeFeature*>(objects[i]);
        if (!part || part->isSuppressed()) continue;
        // PRES_REP loads the faces of a cell group: the Code_Aster mesh holds the group of an
        // edge, a vertex or a whole body by its nodes (point cells in the gmsh mesh).
        const char* other = names[i].rfind("Edge", 0) == 0   ? "an edge"
                            : names[i].rfind("Vert", 0) == 0 ? "a vertex"
                            : names[i].rfind("Body", 0) == 0 ? "the whole body"
                                                             : nullptr;
        if (other) {
          console.Error("Error: cannot write the Code_Aster input: the pressure \"%s\" acts on %s of the part \"%s\", "
                        "and the Code_Aster command file loads a pressure on faces only.\n",
                        condition->Label.get_value(), other, part->Label.get_value());
          return false;
        }
        if (names[i].rfind("Face", 0) != 0) continue;
        const int structure = part->getStructureType();
        // A shell's face is its own cells; the native mesh holds the faces of a solid's pressure.
        if (structure == 2 || structure == 11 || format == 27) continue;
        console.Error("Error: cannot write the Code_Aster input: the pressure \"%s\" acts on a face of the solid part "
                      "\"%s\", which the gmsh mesh for Code_Aster holds no face element for; choose the native "
                      "Code_Aster mesh.\n",
                      condition->Label.get_value(), part->Label.get_value());
        return false;
      }
    }
  const QString meshPath = QDir(folder).filePath(meshFileName(format));
  hub->setCurrentMeshFileFull(meshPath.toStdString());

  kvMsh::FrontMeshInputData input;
  // The surface-mesh parts go in as well, with the elements they were meshed into: the command
  // file names their groups and gives them their material.
  collectParts(&input, true);
  // The material records of the parts with elasticity data; this generator owns them.
  std::vector<std::unique_ptr<kvMsh::KMESHDataMaterial>> records;
  for (unsigned id : input.partIds) {
    kvCAE::CAEDC* dc = caseSet->dcSet ? caseSet->dcSet->getDcById(id) : nullptr;
    if (!dc) continue;
    auto record = std::make_unique<kvMsh::KMESHDataMaterial>("ID_" + std::to_string(id), caseSet->getPhysicsType(),
                                                             std::map<int, kvMsh::materialItem*>());
    double E = 0, nu = 0;
    if (dc->hasMatPropertyValue(514)) {
      if (!dc->getMatPropertyValue(514, "Young's Modulus", E) || !dc->getMatPropertyValue(514, "Poisson's Ratio", nu))
        continue;
      record->setElasticity({E}, {nu});
    } else if (dc->hasMatPropertyValue(549)) {
      double v[7] = {0, 0, 0, 0, 0, 0, 0};
      if (!dc->getMatPropertyValue(549, "Young's Modulus X direction", E) ||
          !dc->getMatPropertyValue(549, "Poisson's Ratio XY", nu))
        continue;
      dc->getMatPropertyValue(549, "Young's Modulus Y direction", v[0]);
      dc->getMatPropertyValue(549, "Young's Modulus Z direction", v[1]);
      dc->getMatPropertyValue(549, "Poisson's Ratio YZ", v[2]);
      dc->getMatPropertyValue(549, "Poisson's Ratio XZ", v[3]);
      record->setElasticity({E, v[0], v[1]}, {nu, v[2], v[3]});
      console.Message("Warning: orthotropic material %u is exported to Code_Aster with its XX-direction constants only.\n",
                      dc->getMatObjId());
    } else {
      // The material's id, not the part's: with several parts the part id names another object.
      console.Error("Error: material %u has no elasticity data for Code_Aster.\n", dc->getMatObjId());
      continue;
    }
    records.push_back(std::move(record));
  }
  for (auto& r : records) input.materialItems.push_back(r.get());
  if (!records.empty()) input.hasMaterialInfo = true;
  return writeSolverMesh(meshPath, format, &input) &&
         written(folder, "Code_Aster", [&] { return hub->writeCodeAsterScript(folder.toStdString()); });
}

// --- runs ------------------------------------------------------------------------------------

bool FemSolutionHelper::runAndUpdate(const RunSpec& spec, const QString& folder) {
  auto* solution = dynamic_cast<FemSolution*>(mOwner);
  ProjectFem* project = getProject();
  if (!solution || !project) return false;
  RunSpec run = spec;
  run.solvedAfterLog = true;
  if (!runProgram(run, folder)) return false;
  project = getProject();
  if (!project) return false;
  solution->updateAfterSolve(static_cast<kvCAE::ePhysicsType>(project->getPhysicsType()),
                             static_cast<kvCAE::eAnalysisType>(project->getAnalysisType()), true);
  reportSolvedUnlessFailed(solution->getSolvedState(), folder, !solution->unreadAfterSolve().empty());
  return true;
}

bool FemSolutionHelper::runSolverSu2(const QString& folder) {
  auto* solution = dynamic_cast<FemSolution*>(mOwner);
  if (!solution || !getProject()) return false;
  QString location;
  if (!solverLocation(kvCAE::SOLVER_SU2, location)) return false;
  Viraz::MsgConsoleSingleton::Instance().Message("Run %s to solve the scripts at directory %s\n",
                                                 location.toUtf8().constData(), folder.toUtf8().constData());
  RunSpec spec;
  spec.type = kvCAE::SOLVER_SU2;
  spec.program = location;
  const int threads = solverThreads();
  Viraz::PreferenceManager* prefs = Obj::Application::getPrefMgr();
  if (prefs && !prefs->isOn(Viraz::KV_SETTING::KV_SOLVER_USE_MAX_THREADS))
    spec.arguments = {"-t", std::to_string(threads)};
  spec.arguments.push_back(QDir(folder).filePath(QStringLiteral("su2_korvan.cfg")).toStdString());
  spec.threads = threads;
  spec.readerFiles = {QStringLiteral("history.csv")};
  return runAndUpdate(spec, folder);
}

bool FemSolutionHelper::runPalace(const QString& folder) {
  auto* solution = dynamic_cast<FemSolution*>(mOwner);
  if (!solution || !getProject()) return false;
  QString location;
  if (!solverLocation(kvCAE::SOLVER_PALACE, location)) return false;
  const QString config = QDir(folder).filePath(QStringLiteral("palace_korvan.json"));
  Viraz::MsgConsoleSingleton::Instance().Message("Run %s to solve the script %s\n", location.toUtf8().constData(),
                                                 config.toUtf8().constData());
  RunSpec spec;
  spec.type = kvCAE::SOLVER_PALACE;
  spec.program = location;
  spec.arguments = {config.toStdString()};
  spec.threads = solverThreads();
  spec.readerFiles = {QStringLiteral("postpro")};
  return runAndUpdate(spec, folder);
}

namespace {

// One stage of an OpenRadioss run: the stage's program (one of the installation's, which
// solverLocation checked), its input in the study folder and the installation's environment.
bool radiossStage(const QString& folder, const QString& home, const QString& program, const char* input,
                  FemModelHelperBase::RunSpec& spec) {
  Viraz::MsgConsoleSingleton::Instance().Message("Run %s to solve the scripts at directory %s\n",
                                                 program.toUtf8().constData(), folder.toUtf8().constData());
  Viraz::PreferenceManager* prefs = Obj::Application::getPrefMgr();
  const QString temp = prefs ? prefs->getString(Viraz::KV_SETTING::KV_GENERAL_TEMP_FOLDER) : QString();
  spec.type = kvCAE::SOLVER_OPENRADIOSS;
  spec.program = program;
  spec.arguments = {"-i", QDir(folder).filePath(QLatin1String(input)).toStdString(), "-outfile=" + folder.toStdString()};
  spec.threads = FemModelHelperBase::solverThreads();
  // The library path is the installation's own: the application's inherited one never passes.
  spec.variables = {"LD_LIBRARY_PATH=" + home.toStdString() + "/extlib/hm_reader/linux64",
                    "OPENRADIOSS_PATH=" + home.toStdString(), "RAD_CFG_PATH=" + home.toStdString() + "/hm_cfg_files",
                    "RAD_H3D_PATH=" + home.toStdString() + "/extlib/h3d/lib/linux64", "KMP_STACKSIZE=400m"};
  if (QFileInfo(temp).isAbsolute() && QFileInfo(temp).isDir()) spec.variables.push_back("TMPDIR=" + temp.toStdString());
  return true;
}

}  // namespace

bool FemSolutionHelper::runSolverRadioss_Starter(const QString& folder) {
  auto* solution = dynamic_cast<FemSolution*>(mOwner);
  if (!solution || !getProject()) return false;
  solution->setSolverTag("SolverRadioss_Starter");
  QString home;
  RunSpec spec;
  if (!solverLocation(kvCAE::SOLVER_OPENRADIOSS, home) ||
      !radiossStage(folder, home, installedPrograms(kvCAE::SOLVER_OPENRADIOSS, home).front(), "radioss_korvan_0000.rad",
                    spec))
    return false;
  // The starter's success is its own run: a starter that did not run stops the chain. One that
  // ran well has solved nothing yet: the engine's run says whether the run is solved.
  spec.solvedAfterLog = true;
  return runProgram(spec, folder);
}

bool FemSolutionHelper::runSolverRadioss_Engine(const QString& folder) {
  auto* solution = dynamic_cast<FemSolution*>(mOwner);
  if (!solution || !getProject()) return false;
  solution->setSolverTag("SolverRadioss_Engine");
  QString home;
  RunSpec spec;
  if (!solverLocation(kvCAE::SOLVER_OPENRADIOSS, home) ||
      !radiossStage(folder, home, installedPrograms(kvCAE::SOLVER_OPENRADIOSS, home).back(), "radioss_korvan_0001.rad",
                    spec))
    return false;
  spec.readerFiles = {QStringLiteral("radioss_korvanT01")};
  return runAndUpdate(spec, folder);
}

bool FemSolutionHelper::runSolverElmer(const QString& folder) {
  auto* solution = dynamic_cast<FemSolution*>(mOwner);
  if (!solution || !getProject()) return false;
  solution->setSolverTag("SolverElmer");
  QString home;
  if (!solverLocation(kvCAE::SOLVER_ELMER, home)) return false;
  // The program of the installation by its full path: a bare name would be looked up in the
  // search path, whose empty entries are the current folder.
  const QString program = installedPrograms(kvCAE::SOLVER_ELMER, home).front();
  const QString input = QDir(folder).filePath(QStringLiteral("elmer_korvan.sif"));
  Viraz::MsgConsoleSingleton::Instance().Message("Run Elmer FEM from %s to solve the script %s\n",
                                                 home.toUtf8().constData(), input.toUtf8().constData());
  std::string path;
  for (const QString& entry : Obj::Application::get_original_environment().toStringList())
    if (entry.startsWith(QLatin1String("PATH="))) path = entry.mid(5).toStdString();
  RunSpec spec;
  spec.type = kvCAE::SOLVER_ELMER;
  spec.program = program;
  spec.arguments = {input.toStdString()};
  spec.threads = solverThreads();
  spec.variables = {"ELMER_HOME=" + home.toStdString(), "ELMER_LIB=" + home.toStdString() + "/share/elmersolver/lib",
                    "PATH=" + path + ":" + home.toStdString() + "/bin"};
  spec.readerFiles = {QStringLiteral("elmer_korvan.result"), QStringLiteral("elmer_korvan.rst"),
                      QStringLiteral("case.result")};
  return runAndUpdate(spec, folder);
}

bool FemSolutionHelper::runSolverCodeAster(const QString& folder) {
  auto* solution = dynamic_cast<FemSolution*>(mOwner);
  if (!solution || !getProject()) return false;
  solution->setSolverTag("SolverCodeAster");
  QString location;
  if (!solverLocation(kvCAE::SOLVER_CODE_ASTER, location)) return false;
  Viraz::MsgConsoleSingleton::Instance().Message("Run %s to solve the scripts at directory %s\n",
                                                 location.toUtf8().constData(), folder.toUtf8().constData());
  RunSpec spec;
  spec.type = kvCAE::SOLVER_CODE_ASTER;
  spec.program = location;
  spec.arguments = {QDir(folder).filePath(QStringLiteral("korvan.export")).toStdString()};
  spec.threads = solverThreads();
  spec.readerFiles = {QStringLiteral("korvan.log")};
  return runAndUpdate(spec, folder);
}

// --- logs ------------------------------------------------------------------------------------

bool FemSolutionHelper::readLog(int format, const QString& path) {
  ProjectFem* project = getProject();
  if (!project) return false;
  kvCAE::CAESet* caseSet = kvCAE::GetCaeHub()->getCAE(project->getProjectId());
  if (!caseSet) return false;
  kvRst::CResultHub& results = kvRst::GetResultHub();
  results.createResultObjectIfNeed(getId(), static_cast<kvRst::ResultObjectType>(2));
  return results.read_log_file(static_cast<kvRst::LogFormatType>(format), getId(), caseSet, path);
}

bool FemSolutionHelper::readSu2Log(const QString& folder) {
  const bool read = readLog(kvRst::LOG_SU2, QDir(folder).filePath(QStringLiteral("history.csv")));
  ProjectFem* project = getProject();
  if (read && project && project->getAnalysisType() == 1) kvRst::GetResultHub().createSetIfNeeded(getId(), 1);
  return read;
}

bool FemSolutionHelper::readPalaceLog(const QString& folder) {
  return readLog(kvRst::LOG_PALACE, QDir(folder).filePath(QStringLiteral("postpro")));
}

bool FemSolutionHelper::readRadiossLog(const QString& folder) {
  return readLog(kvRst::LOG_RADIOSS, QDir(folder).filePath(QStringLiteral("radioss_korvanT01")));
}

bool FemSolutionHelper::readElmerLog(const QString& folder) {
  const QDir dir(folder);
  QString file = dir.filePath(QStringLiteral("case.result"));
  if (QFileInfo(dir.filePath(QStringLiteral("elmer_korvan.result"))).isFile())
    file = dir.filePath(QStringLiteral("elmer_korvan.result"));
  else if (QFileInfo(dir.filePath(QStringLiteral("elmer_korvan.rst"))).isFile())
    file = dir.filePath(QStringLiteral("elmer_korvan.rst"));
  return readLog(kvRst::LOG_ELMER, file);
}

bool FemSolutionHelper::readCodeAsterLog(const QString& folder) {
  return readCodeAsterLog(0, QDir(folder).filePath(QStringLiteral("korvan.log")));
}

bool FemSolutionHelper::readCodeAsterLog(unsigned, const QString& path) {
  std::ifstream in;
  if (!kvRst::ReaderTools::openRegular(in, QFile::encodeName(path).toStdString(), std::ios::binary)) return false;
  bool clean = true;
  for (std::string line; kvRst::ReaderTools::logLine(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    for (const char* word : {"EXCEPTION", "ERREUR", "ERROR", "FATAL"}) {
      if (line.find(word) == std::string::npos) continue;
      Viraz::MsgConsoleSingleton::Instance().Error("Code_Aster: %s\n", line.c_str());
      clean = false;
      break;
    }
  }
  return clean;
}

}  // namespace Fem

namespace Fem {

bool FemSolutionHelper::isPlainFileName(const std::string& name) {
  if (name.empty() || name == "." || name == ".." || name.size() > 255) return false;
  for (unsigned char c : name)
    if (c == '/' || c == '\\' || c < 0x20 || c == 0x7f) return false;
  return true;
}

bool FemSolutionHelper::namesAnotherFileThanItsMesh(const std::string& fileName, int meshFormat, const char* deck) {
  // The deck includes its mesh file by name: under that name the deck would replace the mesh
  // and include itself.
  const QString mesh = meshFileName(meshFormat);
  if (QString::fromStdString(fileName) != mesh) return true;
  Viraz::MsgConsoleSingleton::Instance().Error(
      "Error: the %s deck cannot be named \"%s\": that is the name of the mesh file it includes; choose another "
      "name.\n",
      deck, mesh.toUtf8().constData());
  return false;
}

bool FemSolutionHelper::generateAbaqusScripts(const QString& folder, const std::string& fileName) {
  mFolder = folder.toStdString();
  if (folder.isEmpty()) return false;
  if (!isPlainFileName(fileName)) {
    Viraz::MsgConsoleSingleton::Instance().Error("Error: the deck name \"%s\" must be a plain file name.\n",
                                                 fileName.c_str());
    return false;
  }
  if (!namesAnotherFileThanItsMesh(fileName, 7, "Abaqus")) return false;
  if (!QDir().mkpath(folder)) {
    Viraz::MsgConsoleSingleton::Instance().Error(
        "Error: Cannot save project files to %s! Please save to another location by first.\n",
        folder.toUtf8().constData());
    return false;
  }
  ProjectFem* project = getProject();
  if (!project || !project->getMeshGroup()) return false;
  if (!takesNoRigidParts(project, "the Abaqus deck") || !takesOnlyCartesianProject(project, "the Abaqus deck")) return false;
  kvCAE::CCaeHub* hub = kvCAE::GetCaeHub();
  hub->setActiveDocument(project->getProjectId(), project->getProjectName(), "Abaqus");
  const QString meshPath = QDir(folder).filePath(meshFileName(7));
  hub->setCurrentMeshFileFull(meshPath.toStdString());
  kvCAE::CAESet* caseSet = hub->getCAE(project->getProjectId());
  if (!caseSet) return false;
  kvMsh::FrontMeshInputData input;
  // The surface-mesh parts go in as well, with the tetrahedra or triangles they were meshed into.
  collectParts(&input, true);
  if (!partsHaveCcxSections(project, input.partIds, "Abaqus")) return false;
  // Every collected part gets a material record named after it, without items.
  std::vector<std::unique_ptr<kvMsh::KMESHDataMaterial>> records;
  unsigned position = 0;
  for (unsigned id : input.partIds) {
    records.push_back(std::make_unique<kvMsh::KMESHDataMaterial>("ID_" + std::to_string(id), caseSet->getPhysicsType(),
                                                                 std::map<int, kvMsh::materialItem*>()));
    input.materialItems.push_back(records.back().get());
    input.partNames[position] = "ID_" + std::to_string(id);
    auto* part = dynamic_cast<Geom::ShapeFeature*>(project->get_object(id));
    if (part && part->getStructureType() == 2) setShellSection(input, position, *part);
    ++position;
  }
  input.hasMaterialInfo = !records.empty();
  // The deck is in SI or in millimetres: the mesh goes into the same length.
  if (!deckLengthFactor(*caseSet, "Abaqus", folder, input.lengthFactor)) return false;
  // The mesh first: the deck takes the face sets of its conditions from the mesh file.
  return writeSolverMesh(meshPath, 7, &input) &&
         written(folder, "Abaqus", [&] { return hub->writeAbaqusScript(folder.toStdString(), fileName); });
}

bool FemSolutionHelper::generateNastranScripts(const QString& folder, const std::string& fileName) {
  mFolder = folder.toStdString();
  if (folder.isEmpty()) return false;
  if (!isPlainFileName(fileName)) {
    Viraz::MsgConsoleSingleton::Instance().Error("Error: the deck name \"%s\" must be a plain file name.\n",
                                                 fileName.c_str());
    return false;
  }
  if (!namesAnotherFileThanItsMesh(fileName, 6, "Nastran")) return false;
  if (!QDir().mkpath(folder)) {
    Viraz::MsgConsoleSingleton::Instance().Error(
        "Error: Cannot save project files to %s! Please save to another location by first.\n",
        folder.toUtf8().constData());
    return false;
  }
  ProjectFem* project = getProject();
  if (!project || !project->getMeshGroup()) return false;
  if (!takesNoSurfaceMeshParts(project, "the Nastran deck", "an Abaqus or FrontISTR deck")) return false;
  if (!takesNoLayeredShells(project, "the Nastran deck")) return false;
  if (!takesNoRigidParts(project, "the Nastran deck")) return false;
  if (!takesOnlyCartesianProject(project, "the Nastran deck")) return false;
  kvCAE::CCaeHub* hub = kvCAE::GetCaeHub();
  hub->setActiveDocument(project->getProjectId(), project->getProjectName(), "Nastran");
  // The mesh file the deck includes.
  const QString meshPath = QDir(folder).filePath(meshFileName(6));
  hub->setCurrentMeshFileFull(meshPath.toStdString());
  kvCAE::CAESet* caseSet = hub->getCAE(project->getProjectId());
  if (!caseSet) return false;
  // A study the deck is not written for writes no mesh file either.
  if (const std::string why = kvCAE::FemNastranControl::unwrittenStudy(*caseSet); !why.empty()) {
    Viraz::MsgConsoleSingleton::Instance().Error("Error: cannot write the Nastran deck: %s.\n", why.c_str());
    return false;
  }
  if (caseSet->getPhysicsType() == kvCAE::PHYSICS_THERMAL && !caseSet->dcSet) return false;
  kvMsh::FrontMeshInputData input;
  collectParts(&input);
  std::vector<std::unique_ptr<kvMsh::KMESHDataMaterial>> records;
  unsigned position = 0;
  for (unsigned id : input.partIds) {
    input.partNames[position] = "ID_" + std::to_string(id);
    auto* part = dynamic_cast<Geom::ShapeFeature*>(project->get_object(id));
    if (!shellHasThickness(part, "Nastran")) return false;
    if (part && part->getStructureType() == 2) setShellSection(input, position, *part);
    ++position;
    if (caseSet->getPhysicsType() == kvCAE::PHYSICS_THERMAL && !caseSet->dcSet->getDcById(id)) continue;
    records.push_back(std::make_unique<kvMsh::KMESHDataMaterial>("ID_" + std::to_string(id), caseSet->getPhysicsType(),
                                                                 std::map<int, kvMsh::materialItem*>()));
    input.materialItems.push_back(records.back().get());
  }
  input.hasMaterialInfo = !records.empty();
  // The deck is in SI or in millimetres: the mesh goes into the same length.
  if (!deckLengthFactor(*caseSet, "Nastran", folder, input.lengthFactor)) return false;
  // The mesh first: the deck writes its constraints and forces on the nodes of the conditions'
  // groups as this mesh file lists them (an older file in the folder would give the old mesh's).
  return writeSolverMesh(meshPath, 6, &input) &&
         written(folder, "Nastran", [&] { return hub->writeNastranScript(folder.toStdString(), fileName); });
}

}  // namespace Fem


namespace Fem {

bool FemSolutionHelper::runFemSolver1(const QString& folder) {
  auto* solution = dynamic_cast<FemSolution*>(mOwner);
  if (!solution || !getProject()) return false;
  const QString program = programFolder() + QStringLiteral("/KorvanFemSolver1");
  if (!checkExecutable(kvCAE::SOLVER_CALCULIX, program)) return false;
  Viraz::MsgConsoleSingleton::Instance().Message("Run %s to solve the scripts at directory %s\n",
                                                 program.toUtf8().constData(), folder.toUtf8().constData());
  RunSpec spec;
  spec.type = kvCAE::SOLVER_NGSOLVE;
  spec.program = program;
  spec.arguments = {folder.toStdString()};
  spec.threads = solverThreads();
  spec.readerFiles = {QStringLiteral("0.log")};
  return runAndUpdate(spec, folder);
}

bool FemSolutionHelper::readNgSolveInfo(unsigned id, const QString& path) {
  kvRst::CResultHub& results = kvRst::GetResultHub();
  results.createResultObjectIfNeed(id, static_cast<kvRst::ResultObjectType>(2));
  return results.read_log_file(kvRst::LOG_NGSOLVE, id, nullptr, path);
}

bool FemSolutionHelper::readSolver1Log(const QString& folder) {
  return readSolver1Log(getId(), QDir(folder).filePath(QStringLiteral("0.log")));
}

bool FemSolutionHelper::readSolver1Log(unsigned id, const QString& path) {
  kvRst::CResultHub& results = kvRst::GetResultHub();
  results.createResultObjectIfNeed(id, static_cast<kvRst::ResultObjectType>(2));
  return results.read_log_file(kvRst::LOG_SOLVER1, id, nullptr, path);
}

}  // namespace Fem
