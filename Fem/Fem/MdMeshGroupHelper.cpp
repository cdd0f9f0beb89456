#include "MdMeshGroupHelper.h"

#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <memory>
#include <thread>

#include "Application.h"
#include "Console.h"
#include "CResultHub.h"
#include "ExceptionHandler.h"
#include "FEDisplayMesh.h"
#include "Fem/FemMeshGroupHelper.h"
#include "Fem/FemModelHelperBase.h"
#include "Fem/FemProgramRun.h"
#include "Fem/FemUtilities.h"
#include "Fem/MdGeometryGroup.h"
#include "Fem/MdMeshGroup.h"
#include "Fem/ProjectMd.h"
#include "FrontMeshInputData.h"
#include "Geom/AppGeometry.h"
#include "Geom/HostServices.h"
#include "Geom/ShapeFeature.h"
#include "KorvanMesh.h"
#include "KvMeshFileReader.h"
#include "MeshComponents.h"
#include "MeshHub.h"
#include "MeshHypSettings.h"
#include "MeshTools.h"
#include "PreferenceManager.h"
#include "Shape2MeshAssembly.h"
#include "Shape2MeshRegion.h"
#include "UnitsHub.h"

namespace Md {

namespace {

Viraz::MsgConsoleSingleton& console() { return Viraz::MsgConsoleSingleton::Instance(); }

const char* const kSupportAddress = "support@korvan.example";

/// The end of a run whose group was removed while its mesher ran: nothing of the group or its
/// helper is touched again, and the folder gets the last run's files back.
unsigned int removedWhileMeshing() {
  console().Error("Error: the mesh group was removed while its mesher ran; the meshes are not read, and the "
                  "folder keeps the files of the last run.\n");
  return 0;
}

/// Whether a name from a script is a plain file name of the folder (no path, no "..").
bool isPlainFileName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos;
}

/// Whether the output of a run holds one of the words the mesher fails with.
bool reportsFailure(const std::string& output) {
  const QString text = QString::fromStdString(output).toLower();
  return text.contains(QLatin1String("fail to")) || text.contains(QLatin1String("error:"));
}

unsigned int hardwareThreads() {
  const unsigned int hardware = std::thread::hardware_concurrency();
  return hardware > 0 ? std::min(hardware, 4096u) : 1;
}

}  // namespace

MdMeshGroupHelper::MdMeshGroupHelper(MdMeshGroup* owner)
    : MdObjectHelperBase(owner), mComponents(new kvMsh::MeshComponents()) {}

MdMeshGroupHelper::~MdMeshGroupHelper() { delete mComponents; }

MdMeshGroup* MdMeshGroupHelper::group() const { return dynamic_cast<MdMeshGroup*>(mOwner); }

std::string MdMeshGroupHelper::addQuotationMarks(const QString& text) {
  if (text.isEmpty()) return {};
  return "'" + text.toStdString() + "'";
}

std::string MdMeshGroupHelper::myreplace(std::string& text, const std::string& pattern, const std::string& replacement) {
  const std::size_t at = text.find(pattern);
  if (at != std::string::npos) text.replace(at, pattern.size(), replacement);
  return text;
}

kvMsh::materialItem* MdMeshGroupHelper::createMaterialItem(int propertyType, const char* name, kvCAE::CAEDC* condition) {
  return Fem::FemMeshGroupHelper::createMaterialItem(propertyType, name, condition);
}

// --- the parts -------------------------------------------------------------------------------

void MdMeshGroupHelper::getUnsuppressedPartIds(std::vector<unsigned int>& ids) const {
  ProjectMd* project = getProject();
  ids = project ? project->getUnsuppressedPartIds() : std::vector<unsigned int>();
}

bool MdMeshGroupHelper::getUnsuppressedPartIdNames(std::vector<unsigned int>& ids, std::vector<std::string>& names) const {
  ids.clear();
  names.clear();
  ProjectMd* project = getProject();
  if (!project || !getGeometryGroupObject()) return false;
  for (unsigned int id : project->getUnsuppressedPartIds()) {
    Obj::ProjectObject* part = project->get_object(id);
    if (!part) continue;
    ids.push_back(id);
    names.emplace_back(part->Label.get_value());
  }
  return !ids.empty();
}

bool MdMeshGroupHelper::getPartCenterById(unsigned int id, double& x, double& y, double& z) const {
  x = y = z = 0.0;
  ProjectMd* project = getProject();
  MdGeometryGroup* geometry = project ? project->getMdGeometryGroup() : nullptr;
  return geometry && geometry->getPartCenterById(id, x, y, z);
}

// --- a mesher run ------------------------------------------------------------------------------

void MdMeshGroupHelper::collectSettings(const std::vector<unsigned int>& ids, MdMeshSettingsMap& settings) const {
  MdMeshGroup* owner = group();
  ProjectMd* project = getProject();
  if (!owner || !project) return;
  kvMsh::MeshHypSettings global;
  owner->getGlobalMeshSettings(global);
  for (unsigned int id : ids) {
    auto* feature = dynamic_cast<Geom::ShapeFeature*>(project->get_object(id));
    if (!feature) continue;
    auto record = std::make_unique<kvMsh::MeshHypSettings>(global);
    record->id = id;
    record->name = feature->Label.get_value();
    record->topoType = static_cast<kvMsh::MeshTopoType>(feature->getStructureType());
    record->particleType = static_cast<kvCAE::ParticleByType>(feature->getParticlesByType());
    record->boundingBox = feature->getBoundingBox();
    auto& slot = settings[id];
    delete slot;
    slot = record.release();
  }
}

unsigned int MdMeshGroupHelper::run_global_mesh(const QString& folder) {
  MdMeshGroup* owner = group();
  ProjectMd* project = getProject();
  if (!owner || !project || !getGeometryGroupObject()) return 0;
  if (owner->getUnsuppressedParts().empty()) {
    console().Error("No valid geometry to mesh.\n");
    return 2;
  }
  const std::vector<unsigned int> unmeshed = owner->getUnmeshedPartIds();
  // Meshes that a change put out of date are made again, though every part has one.
  if (unmeshed.empty() && !owner->isOutOfDate()) {
    console().Message("The geometries have been meshed, no meshing implemented.\n");
    return 1;
  }
  // The run replaces the folder's whole mesh set (script, part meshes, shape-to-mesh file) and
  // the import reads that set back: parts meshed before are meshed again with the others, so
  // that their meshes are not lost.
  Fem::MeshSettingsMap settings;
  collectSettings(owner->getUnsuppressedParts(), settings.map());
  const Fem::FemModelHelperBase::MesherRunScope running;
  if (!running.held()) return 0;
  // Nor does a run of another process write into the folder until the meshes are taken.
  const Fem::FemUtilities::StudyFolderHold hold(folder);
  if (!hold.held()) return 0;
  // The last run's files go aside while this run writes its own: a run that fails, or whose
  // meshes the group does not take, gives them back, so that the folder keeps the meshes the
  // group holds.
  Fem::FemUtilities::SolutionFilesStash lastRun(folder, Fem::FemUtilities::SolutionFilesStash::NamedFiles,
                                                Fem::FemMeshGroupHelper::runFileNames(folder, settings.map()));
  if (!lastRun.stash()) return 0;
  unsigned int result = genIPCMeshScripts(folder, settings.map());
  if (result == 1) result = writeIPCMeshFiles(folder, settings.map());
  if (result == 1) result = runIPCMesher(folder, settings.map());
  if (result == 1) lastRun.drop();
  else lastRun.restore();
  return result;
}

void MdMeshGroupHelper::deleteMeshFiles(const QString& folder, const MdMeshSettingsMap& settings) {
  const QDir dir(folder);
  for (const QString& name : Fem::FemMeshGroupHelper::runFileNames(folder, settings)) {
    // Only plain files: a folder or a link of such a name is left alone.
    const QFileInfo info(dir.filePath(name));
    if (info.isFile() && !info.isSymLink()) QFile::remove(info.absoluteFilePath());
  }
}

unsigned int MdMeshGroupHelper::genIPCMeshScripts(const QString& folder, MdMeshSettingsMap& settings) {
  if (folder.isEmpty() || !QDir().mkpath(folder)) {
    console().Error("Error: Cannot save project files to %s!.\n", folder.toUtf8().constData());
    return 5;
  }
  ProjectMd* project = getProject();
  if (!project) return 0;
  Viraz::PreferenceManager* prefs = Obj::Application::getPrefMgr();
  kvMsh::ShapeFileType shapeType = kvMsh::ShapeFileType(0);
  unsigned int threads = hardwareThreads();
  if (prefs) {
    try {
      shapeType = kvMsh::MeshTools::getShapeFileFormatBySuffix(prefs->getString(Viraz::KV_SETTING::KV_GEOMETRY_FILE_FORMAT));
    } catch (const Viraz::ExceptionHandler&) {
      shapeType = kvMsh::ShapeFileBrep;
    }
    // Triangle files are written for the triangle-mesh parts only.
    if (shapeType != kvMsh::ShapeFileStep) shapeType = kvMsh::ShapeFileBrep;
    // The command-line mesher numbers the sub-shapes of its mesh tables as its geometry file
    // does: it gets BREP files, as in the FEM mesh group; the gmsh program keeps STEP files.
    const bool gmsh = prefs->getString(Viraz::KV_SETTING::KV_MESH_GENERATOR_TYPE).toLower() == QLatin1String("gmsh");
    shapeType = Fem::FemMeshGroupHelper::meshedShapeType(gmsh ? kvMsh::MesherGmsh : kvMsh::MesherStandard, shapeType);
    if (!prefs->isOn(Viraz::KV_SETTING::KV_SOLVER_USE_MAX_THREADS)) {
      const int wanted = prefs->getInt(Viraz::KV_SETTING::KV_SOLVER_NUM_THREADS);
      if (wanted > 0) threads = static_cast<unsigned int>(std::min(wanted, 4096));
    }
  }
  QString unit;
  if (kvUnit::UnitsHub::_pcSingleton)
    if (const char* text = kvUnit::UnitsHub::_pcSingleton->getOCCTLengthUnit()) unit = QString::fromLatin1(text);
  const unsigned int meshId = mOwner ? mOwner->getObjectId() : 0;
  if (!kvMsh::GetMeshHub()->writeMeshInputScript(static_cast<unsigned int>(project->getDimension()), meshId, folder,
                                                 QString::fromLatin1(_sFileS2M), kvMsh::MesherStandard, shapeType,
                                                 static_cast<kvMsh::MeshFileFormat>(_eOutputMeshType),
                                                 _bOutputMeshBinary, unit, threads, settings)) {
    console().Error("Error: Cannot save project files to %s!.\n", folder.toUtf8().constData());
    return 5;
  }
  return 1;
}

unsigned int MdMeshGroupHelper::writeIPCMeshFiles(const QString& folder, MdMeshSettingsMap& settings) {
  ProjectMd* project = getProject();
  if (!project || !getGeometryGroupObject()) return 0;
  Geom::AppGeometry::updateOCCTargetUnit();
  for (const auto& [id, s] : settings) {
    if (!s) continue;
    if (s->topoType == kvMsh::MeshTopoStl3d || s->topoType == kvMsh::MeshTopoStlShell) {
      // A surface file that is not written (reported as such) stops the run before the mesher.
      if (!project->exportSTLFile(folder, {id}, QString())) return 0;
      continue;
    }
    auto* feature = dynamic_cast<Geom::ShapeFeature*>(project->get_object(id));
    if (!feature) continue;
    const QString name = isPlainFileName(s->shapeFile) ? QString::fromStdString(s->shapeFile)
                                                       : QStringLiteral("Geom%1.brep").arg(id);
    const bool step = QFileInfo(name).suffix().toLower() == QLatin1String("step");
    const std::string path = QDir(folder).filePath(name).toStdString();
    try {
      Geom::HostServices::instance().exportShapeFile(
          *feature, step ? Geom::HostServices::StepFile : Geom::HostServices::BrepFile, path);
    } catch (const Viraz::ExceptionHandler& error) {
      console().Error("Error: The geometry file %s of part \"%s\" is not written: %s\n", path.c_str(),
                      feature->Label.get_value(), error.what());
      return 0;
    }
  }
  return 1;
}

QString MdMeshGroupHelper::programDirectory() const {
  if (!mProgramDirectory.isEmpty()) return QDir(mProgramDirectory).absolutePath();
  if (QCoreApplication::instance()) return QDir(QCoreApplication::applicationDirPath()).absolutePath();
  char buffer[4096];
  const ssize_t length = ::readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
  if (length <= 0) return QString();
  return QFileInfo(QString::fromLocal8Bit(buffer, static_cast<int>(length))).absolutePath();
}

unsigned int MdMeshGroupHelper::runIPCMesher(const QString& folder, MdMeshSettingsMap& settings) {
  MdMeshGroup* owner = group();
  Viraz::PreferenceManager* prefs = Obj::Application::getPrefMgr();
  if (!owner || !prefs) return 0;
  std::string program = (programDirectory() + "/kvMesher").toStdString();
  std::vector<std::string> arguments;
  const QString generator = prefs->getString(Viraz::KV_SETTING::KV_MESH_GENERATOR_TYPE).toLower();
  const bool gmsh = generator == QLatin1String("gmsh");
  if (gmsh) program = prefs->getString(Viraz::KV_SETTING::KV_MESH_GMSH_FILE).toStdString();
  else if (generator == QLatin1String("netgen") || generator == QLatin1String("standard"))
    arguments = {"-d", folder.toStdString()};
  if (!Fem::isExecutableFile(program)) {
    console().Error("Error: invalid executable (%s) or path (%s)\n", program.c_str(), folder.toUtf8().constData());
    return 0;
  }
  const std::shared_ptr<const bool> alive = liveness();
  if (gmsh) {
    const unsigned int result = runGmsh(folder, settings, program);
    if (result != 1) return result;
  } else {
    Fem::ProgramRun run;
    run.program = program;
    run.arguments = arguments;
    run.workDir = folder.toStdString();
    run.title = "Run Mesher";
    run.dialogType = kvCAE::SOLVER_FRONTISTR;
    run.timeoutMs = mTimeoutMs;
    const Fem::ProgramRunResult result = Fem::runMesherProgram(run, alive);
    if (!*alive) return removedWhileMeshing();
    if (!result.started) {
      console().Error("Error: invalid executable (%s) or path (%s)\n", program.c_str(), folder.toUtf8().constData());
      return 0;
    }
    if (!result.succeeded() || reportsFailure(result.outputTail)) {
      Fem::reportHowTheMesherRunEnded(result, mTimeoutMs);
      console().Error("Error: failed to mesh geometries. Please contact %s.\n", kSupportAddress);
      // The mesher's reason, which stood only among the run's log lines.
      Fem::reportMesherReason(result.outputTail);
      return 23;
    }
  }
  // Files that do not read leave the group with its meshes: the run failed, and is not told
  // as a success before the reason.
  if (!owner->updateAfterMesh()) return 16;
  console().Log("Meshed successfully.\n");
  return 1;
}

unsigned int MdMeshGroupHelper::runGmsh(const QString& folder, MdMeshSettingsMap& settings, const std::string& program) {
  Viraz::PreferenceManager* prefs = Obj::Application::getPrefMgr();
  std::string unit;
  if (kvUnit::UnitsHub::_pcSingleton)
    if (const char* text = kvUnit::UnitsHub::_pcSingleton->getOCCTLengthUnit()) unit = text;
  unsigned int threads = hardwareThreads();
  if (prefs && !prefs->isOn(Viraz::KV_SETTING::KV_SOLVER_USE_MAX_THREADS)) {
    const int wanted = prefs->getInt(Viraz::KV_SETTING::KV_SOLVER_NUM_THREADS);
    if (wanted > 0) threads = static_cast<unsigned int>(std::min(wanted, 4096));
  }
  const QDir dir(folder);
  const std::shared_ptr<const bool> alive = liveness();
  for (const auto& [id, s] : settings) {
    if (!s) continue;
    if (!isPlainFileName(s->meshFile) || !isPlainFileName(s->shapeFile)) return 23;
    Fem::ProgramRun run;
    run.program = program;
    run.workDir = folder.toStdString();
    run.title = "Run Mesher";
    run.dialogType = 20;
    run.timeoutMs = mTimeoutMs;
    run.arguments = {dir.filePath(QString::fromStdString(s->shapeFile)).toStdString(),
                     "-3",
                     "-format",
                     "unv",
                     "-o",
                     dir.filePath(QString::fromStdString(s->meshFile)).toStdString(),
                     "-nt",
                     std::to_string(threads)};
    if (s->secondOrder) run.arguments.insert(run.arguments.end(), {"-order", "2"});
    // The program reads STEP and IGES lengths in millimetres unless told the unit: the part
    // is read in the project's unit, the one of its sizes.
    const QString suffix = QFileInfo(QString::fromStdString(s->shapeFile)).suffix().toLower();
    if (!unit.empty() && suffix != QLatin1String("brep") && suffix != QLatin1String("brp") &&
        suffix != QLatin1String("stl"))
      run.arguments.insert(run.arguments.end(), {"-setstring", "Geometry.OCCTargetUnit", unit});
    if (std::isfinite(s->maxElemSize) && s->maxElemSize > 0) {
      // The mesher reads its arguments in the C form, whatever this process's locale.
      char size[64];
      const auto end = std::to_chars(size, size + sizeof size, s->maxElemSize, std::chars_format::general, 17).ptr;
      run.arguments.insert(run.arguments.end(), {"-clmax", std::string(size, end)});
    }
    const Fem::ProgramRunResult result = Fem::programRunner()(run);
    if (!*alive) return removedWhileMeshing();
    if (!result.started) {
      console().Error("Error: invalid executable (%s) or path (%s)\n", program.c_str(), folder.toUtf8().constData());
      return 0;
    }
    if (!result.succeeded() || !QFileInfo(dir.filePath(QString::fromStdString(s->meshFile))).isFile()) {
      Fem::reportHowTheMesherRunEnded(result, mTimeoutMs);
      console().Error("Error: failed to mesh geometries. Please contact %s.\n", kSupportAddress);
      Fem::reportMesherReason(result.outputTail);
      return 23;
    }
  }
  // The shape-to-mesh file of the regions, as the command-line mesher writes it.
  ProjectMd* project = getProject();
  const unsigned int dim = project ? static_cast<unsigned int>(project->getDimension()) : 3u;
  kvMsh::Shape2MeshAssembly assembly(dim, mOwner->getObjectId(), "unv", false);
  for (const auto& [id, s] : settings) {
    if (!s) continue;
    auto* region = new kvMsh::Shape2MeshRegion(id, s->name, s->boundingBox, s->particleType);
    region->topoType = s->topoType;
    assembly.AddRegion(id, region);
  }
  const QString path = dir.filePath(QString::fromLatin1(_sFileS2M));
  if (!assembly.Write(path.toUtf8().constData())) {
    console().Error("Error: failed to mesh geometries. Please contact %s.\n", kSupportAddress);
    return 23;
  }
  return 1;
}

// --- import ------------------------------------------------------------------------------------

unsigned int MdMeshGroupHelper::importFEMesh(const QString& folder, std::string* why) {
  MdMeshGroup* owner = group();
  if (!owner) return 0;
  // A folder that is not there holds no meshes; it is not made here.
  if (folder.isEmpty() || !QFileInfo(folder).isDir()) {
    console().Error("Error: Invalid directory %s. No mesh is imported.\n", folder.toUtf8().constData());
    return 5;
  }
  // A mesher run whose process ended before the run did left the meshes the group held aside:
  // they are the folder's meshes again.
  Fem::FemUtilities::SolutionFilesStash::recoverLeftAside(folder);
  // While a mesher run of another process remakes the folder's meshes, the whole set of the
  // group's meshes is the one that run put aside: read there, or in the folder once that run has
  // taken its own.
  const QString aside =
      Fem::FemUtilities::SolutionFilesStash::asideByAnotherProcess(folder, QString::fromLatin1(_sFileS2M));
  auto components = std::make_unique<kvMsh::MeshComponents>();
  std::vector<unsigned int> ids;
  try {
    // A reader of its own for each place: a read cut short by the set's removal keeps nothing.
    auto reading = std::make_unique<kvMsh::KvMeshFileReader>();
    int read = aside.isEmpty() ? 0 : reading->ReadMeshFiles(aside, QString::fromLatin1(_sFileS2M));
    if (read != 1) {
      reading = std::make_unique<kvMsh::KvMeshFileReader>();
      read = reading->ReadMeshFiles(folder, QString::fromLatin1(_sFileS2M));
    }
    const int transferred =
        read == 1 ? reading->TransferMeshData(owner->getObjectId(), ids, components.get()) : read;
    if (transferred != 1) {
      if (why) *why = Fem::FemUtilities::meshReadFault(static_cast<unsigned int>(transferred));
      return static_cast<unsigned int>(transferred);
    }
    kvMsh::KvMeshFileReader& reader = *reading;
    Fem::FemUtilities::warnOfMissingPartFiles(reader, getProject());
  } catch (const std::exception& error) {
    console().Error("Error: The mesh files of %s cannot be read: %s\n", folder.toUtf8().constData(), error.what());
    return 16;
  } catch (...) {
    return 16;
  }
  ProjectMd* project = getProject();
  if (!project || !getGeometryGroupObject()) return 0;
  MdGeometryGroup* geometry = project->getMdGeometryGroup();
  // The mesh of a part removed after the run is no part's.
  if (geometry) Fem::FemUtilities::dropMeshesOfNoPart(*components, *project, geometry->Member.get_values(), ids);
  for (unsigned int id : ids) {
    if (!geometry || !geometry->isRigidBody(id)) continue;
    double x = 0, y = 0, z = 0;
    getPartCenterById(id, x, y, z);
    components->addRigidBodyNode(id, x, y, z);
  }
  for (unsigned int id : ids) {
    kvMsh::KorvanMesh* mesh = components->get_kmesh(id);
    if (!mesh) continue;
    auto display = std::make_unique<kvMsh::FEDisplayMesh>(id, "Part_" + std::to_string(id));
    display->setParticleMesh(mesh->isCreateParticles());
    if (!mesh->isCreateParticles() && !mesh->extractDisplayFEMesh(display.get())) return 21;
    if (components->s2mAssembly)
      if (kvMsh::Shape2MeshRegion* region = components->s2mAssembly->getRegion(id)) display->setS2mExteriorMesh(region);
    auto& slot = components->displayMeshes[id];
    delete slot;
    slot = display.release();
  }
  if (!components->consolidateDisplayFEMeshes(ids)) return 21;
  releaseDisplayMeshOfResults();
  delete mComponents;
  mComponents = components.release();
  return 1;
}

// --- queries -----------------------------------------------------------------------------------

void MdMeshGroupHelper::releaseDisplayMeshOfResults() const {
  // The solution hands the consolidated display mesh to the result hub as the initial mesh of
  // its results, which only borrows it: the hub lets go of it before it is deleted.
  kvMsh::FEDisplayMesh* mesh = mComponents ? mComponents->consolidatedMesh : nullptr;
  ProjectMd* project = getProject();
  Obj::ProjectObject* solution = project ? project->getSolution() : nullptr;
  if (!mesh || !solution) return;
  kvRst::CResultHub& hub = kvRst::GetResultHub();
  if (hub.getResultInitialMesh(solution->getObjectId()) == mesh) hub.setResultInitialMesh(solution->getObjectId(), nullptr);
}

void MdMeshGroupHelper::removeAllMeshData() {
  releaseDisplayMeshOfResults();
  mComponents->clear_mesh();
}

void MdMeshGroupHelper::removeMeshData(const std::vector<unsigned int>& ids) {
  if (ids.empty()) return;
  releaseDisplayMeshOfResults();
  mComponents->remove_mesh(ids);
}

void MdMeshGroupHelper::clearConsolidatedMesh() {
  releaseDisplayMeshOfResults();
  mComponents->clearConsolidatedMesh();
}

bool MdMeshGroupHelper::hasMesh() const { return mComponents->hasMesh(); }

void MdMeshGroupHelper::getMeshStatistics(const std::vector<unsigned int>& ids, std::vector<unsigned int>& nodes,
                                          std::vector<unsigned int>& volumes, std::vector<unsigned int>& faces,
                                          std::vector<unsigned int>& edges) const {
  std::vector<unsigned int> particles;
  mComponents->getMeshStatistics(ids, nodes, volumes, faces, edges, particles);
}

unsigned int MdMeshGroupHelper::getRigidBodyNodeId(unsigned int id, bool single) const {
  std::vector<unsigned int> ids;
  getUnsuppressedPartIds(ids);
  unsigned int count = 0, total = 0;
  for (unsigned int part : ids) {
    kvMsh::KorvanMesh* mesh = mComponents->get_kmesh(part);
    if (!mesh) return 0;
    std::vector<unsigned int> nodes, volumes, faces, edges, particles;
    mComponents->getMeshStatistics({part}, nodes, volumes, faces, edges, particles);
    count = nodes.empty() ? 0 : nodes.front();
    total += count;
    if (part == id) break;
  }
  return single ? count : total;
}

void MdMeshGroupHelper::getRigidBodyNode(unsigned int id, unsigned int& nodeId, double& x, double& y, double& z) const {
  nodeId = 0;
  x = y = z = 0.0;
  if (!getGeometryGroupObject()) return;
  nodeId = getRigidBodyNodeId(id, false);
  getPartCenterById(id, x, y, z);
}

void MdMeshGroupHelper::exportMesh(const QString& file, const QString& format) {
  ProjectMd* project = getProject();
  if (!group() || !project) return;
  const QString suffix = format.toLower() == QLatin1String("all") ? QFileInfo(file).suffix() : format;
  kvMsh::MeshFileFormat meshFormat;
  try {
    meshFormat = kvMsh::MeshTools::getMeshFileFormatBySuffix(suffix);
  } catch (const Viraz::ExceptionHandler&) {
    console().Error("Error: The mesh file format \"%s\" is not supported for export.\n", suffix.toUtf8().constData());
    return;
  }
  // The parts' topologies and boxes go with their ids: the assembly takes no part without them.
  std::vector<unsigned int> ids;
  std::vector<kvMsh::MeshTopoType> topologies;
  std::vector<std::vector<double>> boxes;
  std::vector<bool> particles;
  std::vector<kvCAE::ParticleByType> particleTypes;
  for (unsigned int id : project->getUnsuppressedPartIds()) {
    auto* feature = dynamic_cast<Geom::ShapeFeature*>(project->get_object(id));
    if (!feature) continue;
    ids.push_back(id);
    topologies.push_back(static_cast<kvMsh::MeshTopoType>(feature->getStructureType()));
    boxes.push_back(feature->getBoundingBox());
    const auto kind = static_cast<kvCAE::ParticleByType>(feature->getParticlesByType());
    particles.push_back(kind != kvCAE::ParticleByNone);
    particleTypes.push_back(kind);
  }
  kvMsh::FrontMeshInputData data(static_cast<unsigned int>(project->getDimension()), 0u, ids, topologies, boxes,
                                 particles, particleTypes);
  // A format the hub writes no file of (a legacy VTK file), or a write that failed, leaves nothing
  // at the path: the user is told.
  if (!kvMsh::GetMeshHub()->exportMesh(mComponents, data, meshFormat, false, file))
    console().Error("Error: The mesh is not exported to %s.\n", file.toUtf8().constData());
}

}  // namespace Md
