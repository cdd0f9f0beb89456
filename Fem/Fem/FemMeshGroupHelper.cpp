#include "FemMeshGroupHelper.h"

#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <exception>
#include <fstream>
#include <iterator>
#include <limits>
#include <memory>
#include <set>
#include <thread>

#include <json/json.h>

#include "Application.h"
#include "Console.h"
#include "ExceptionHandler.h"
#include "FEDisplayElement.h"
#include "FEDisplayMesh.h"
#include "Fem/FemBoundaryCondition.h"
#include "Fem/FemGeometryGroup.h"
#include "Fem/FemMeshControls.h"
#include "Fem/FemMeshGroup.h"
#include "Fem/FemProgramRun.h"
#include "Fem/FemUtilities.h"
#include "Fem/ProjectFem.h"
#include "FrontMeshInputData.h"
#include "JsonReader.h"
#include "Geom/AppGeometry.h"
#include "Geom/HostServices.h"
#include "Geom/ShapeBox.h"
#include "Geom/ShapeFeature.h"
#include "KMESHMesh.h"
#include "KorvanMesh.h"
#include "KvMeshFileReader.h"
#include "Mesh/MeshFeature.h"
#include "MeshComponents.h"
#include "MeshHub.h"
#include "MeshHypSettings.h"
#include "MeshTools.h"
#include "ParticleHub.h"
#include "PreferenceManager.h"
#include "MeshAssemblyPart.h"
#include "Shape2MeshAssembly.h"
#include "Shape2MeshRegion.h"
#include "UnitsHub.h"

namespace Fem {

const char* const FemMeshGroupHelper::_sFileS2M = "s2m.h5";

std::string lastErrorLine(const std::string& output) {
  std::string found;
  std::size_t start = 0;
  while (start < output.size()) {
    std::size_t end = output.find_first_of("\r\n", start);
    if (end == std::string::npos) end = output.size();
    std::size_t at = output.find_first_not_of(" \t", start);
    // "Error" as a word of its own: "Errors none" is no error line.
    if (at < end && output.compare(at, 5, "Error") == 0 && at + 5 < end &&
        (output[at + 5] == ':' || output[at + 5] == ' ' || output[at + 5] == '\t')) {
      at += 5;
      while (at < end && (output[at] == ' ' || output[at] == '\t')) ++at;
      if (at < end && output[at] == ':') ++at;
      while (at < end && (output[at] == ' ' || output[at] == '\t')) ++at;
      std::size_t stop = end;
      while (stop > at && (output[stop - 1] == ' ' || output[stop - 1] == '\t')) --stop;
      if (stop > at) found = output.substr(at, std::min<std::size_t>(stop - at, 400));
    }
    start = end + 1;
  }
  return found;
}

void reportMesherReason(const std::string& output) {
  const std::string said = lastErrorLine(output);
  if (!said.empty()) Viraz::MsgConsoleSingleton::Instance().Error("Error: The mesher said: %s\n", said.c_str());
}

void reportHowTheMesherRunEnded(const ProgramRunResult& result, long long timeoutMs) {
  Viraz::MsgConsoleSingleton& out = Viraz::MsgConsoleSingleton::Instance();
  if (result.succeeded()) return;
  if (result.timedOut)
    out.Error("Error: The mesher did not finish within %lld seconds and was stopped.\n", timeoutMs / 1000);
  else if (result.cancelled)
    out.Error("Error: The mesher run was cancelled.\n");
  else if (result.signal != 0)
    out.Error("Error: The mesher was ended by signal %d (%s).\n", result.signal, ::strsignal(result.signal));
  else if (result.exited && result.exitCode != 0)
    out.Error("Error: The mesher ended with exit code %d.\n", result.exitCode);
  else if (!result.exited)
    out.Error("Error: How the mesher ended is unknown%s%s.\n", result.error.empty() ? "" : ": ", result.error.c_str());
}

namespace {

Viraz::MsgConsoleSingleton& console() { return Viraz::MsgConsoleSingleton::Instance(); }

/// The end of a run whose group was removed while its mesher ran: nothing of the group or its
/// helper is touched again, and the folder gets the last run's files back.
unsigned int removedWhileMeshing() {
  console().Error("Error: the mesh group was removed while its mesher ran; the meshes are not read, and the "
                  "folder keeps the files of the last run.\n");
  return 0;
}

const char* const kSupportAddress = "support@korvan.example";

/// Whether a name from a script is a plain file name of the folder (no path, no "..").
bool isPlainFileName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
         name.find('\0') == std::string::npos;
}

void removeFile(const QDir& dir, const QString& name) {
  const QString path = dir.filePath(name);
  const QFileInfo info(path);
  // Only files: a folder or a link of that name is left alone.
  if (info.isFile() && !info.isSymLink()) QFile::remove(path);
}

/// The region mesh files that the script in the folder names.
std::vector<std::string> scriptMeshFiles(const QString& scriptPath) {
  std::vector<std::string> names;
  std::ifstream in(scriptPath.toStdString());
  if (!in) return names;
  const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  Json::Value root;
  std::string errors;
  // A script the reader cannot take (one nested too deeply among them) names no files.
  if (!Viraz::parseJson(text, root, errors) || !root.isObject()) return names;
  const Json::Value& regions = root["regions"];
  if (!regions.isArray()) return names;
  for (const Json::Value& region : regions)
    if (region.isObject() && region["meshFile"].isString()) names.push_back(region["meshFile"].asString());
  return names;
}

}  // namespace

MeshSettingsMap::~MeshSettingsMap() {
  for (auto& entry : mMap) delete entry.second;
}

FemMeshGroupHelper::FemMeshGroupHelper(FemMeshGroup* owner)
    : FemModelHelperBase(owner), mGroup(owner), mComponents(new kvMsh::MeshComponents()) {}

FemMeshGroupHelper::~FemMeshGroupHelper() { delete mComponents; }

Obj::Project* FemMeshGroupHelper::project() const { return mGroup ? mGroup->get_project() : nullptr; }

FemGeometryGroup* FemMeshGroupHelper::geometryGroup() const { return mGroup ? mGroup->getGeometryGroup() : nullptr; }

// --- a mesher run -------------------------------------------------------------------------------

unsigned int FemMeshGroupHelper::run_global_mesh(const QString& directory) {
  if (directory.isEmpty()) {
    console().Error("Error: Cannot save project files to %s!.\n", "(no project folder)");
    return 5;
  }
  if (!mGroup || !project()) return 0;
  if (!mGroup->hasValidMaximumSize()) {
    mGroup->reportUnusableMaximumSize();
    return 2;
  }
  MeshSettingsMap settings;
  const unsigned int collected = getMeshSettings(settings.map());
  if (collected != 1) return collected;
  for (const auto& [id, s] : settings.map()) {
    if (!(std::isfinite(s->maxElemSize) && s->maxElemSize > 0)) {
      console().Error("Error: The maximum element size of part %u must be a number above zero.\n", id);
      return 2;
    }
  }

  // The program must be there before anything of the previous run is removed.
  const MeshRunPreferences preferences = readPreferences(false);
  const std::string program = mesherProgram(mGroup->getMesherType(), preferences);
  if (!isExecutableFile(program)) {
    console().Error("Error: invalid executable (%s) or path (%s)\n", program.c_str(), directory.toUtf8().constData());
    return 0;
  }

  const MesherRunScope running;
  if (!running.held()) return 0;
  // Nor does a run of another process write into the folder until the meshes are taken.
  const FemUtilities::StudyFolderHold hold(directory);
  if (!hold.held()) return 0;
  // The last run's files go aside while this run writes its own: a run that fails, or whose
  // meshes the group does not take, gives them back, so that the folder keeps the mesh the
  // group holds (a reopened project reads it, a solve exports it).
  FemUtilities::SolutionFilesStash lastRun(directory, FemUtilities::SolutionFilesStash::NamedFiles,
                                           runFileNames(directory, settings.map()));
  if (!lastRun.stash()) return 0;
  unsigned int result = genIPCMeshScripts(directory, settings.map());
  if (result == 1) result = writeIPCMeshFiles(directory, settings.map());
  if (result == 1) result = runIPCMesher(directory, settings.map());
  if (result == 1) lastRun.drop();
  else lastRun.restore();
  return result;
}

unsigned int FemMeshGroupHelper::getMeshSettings(MeshSettings& settings) {
  const unsigned int collected = getPartSettings(settings);
  if (collected != 1) return collected;
  // A control on a face, edge or vertex the part no longer has stops the run: the mesher would
  // leave the control out without a word.
  if (!applyMeshControls(*mGroup, settings)) return 2;
  return 1;
}

unsigned int FemMeshGroupHelper::getPartSettings(MeshSettings& settings) {
  Obj::Project* owning = project();
  FemGeometryGroup* geometry = geometryGroup();
  if (!mGroup || !owning || !geometry) return 0;
  if (!geometry->hasUnsuppressedGeom()) {
    console().Error("No valid geometry to mesh.\n");
    return 2;
  }
  kvMsh::MeshHypSettings global;
  mGroup->getGlobalMeshSettings(global);
  for (unsigned int id : geometry->getUnsuppressedUnChildPartIds()) {
    std::string name;
    kvMsh::MeshTopoType topo = kvMsh::MeshTopoNone;
    std::vector<double> box;
    kvCAE::ParticleByType particles = kvCAE::ParticleByNone;
    std::vector<unsigned int> members;
    if (!getTopoAndMeshAlgor(owning, id, name, topo, box, particles, members)) continue;
    global.id = id;
    global.topoType = topo;
    global.name = name;
    global.particleType = particles;
    global.boundingBox = box;
    global.subdomainIds = members;
    auto& slot = settings[id];
    delete slot;
    slot = new kvMsh::MeshHypSettings(global);
  }
  return 1;
}

bool FemMeshGroupHelper::getTopoAndMeshAlgor(Obj::Project* owning, unsigned int id, std::string& name,
                                             kvMsh::MeshTopoType& topo, std::vector<double>& box,
                                             kvCAE::ParticleByType& particles,
                                             std::vector<unsigned int>& members) const {
  topo = kvMsh::MeshTopoNone;
  box.clear();
  members.clear();
  Obj::ProjectObject* object = owning ? owning->get_object(id) : nullptr;
  if (!object) return false;
  name = object->Label.get_value();
  if (auto* shape = dynamic_cast<Geom::ShapeFeature*>(object)) {
    particles = static_cast<kvCAE::ParticleByType>(shape->getParticlesByType());
    topo = static_cast<kvMsh::MeshTopoType>(shape->getStructureType());
    box = shape->getBoundingBox();
    shape->getMemberIds(members);
    return true;
  }
  if (auto* mesh = dynamic_cast<Mesh::MeshFeature*>(object)) {
    topo = static_cast<kvMsh::MeshTopoType>(mesh->getStructureType());
    box = mesh->getBoundingBox();
    mesh->getMemberIds(members);
    return true;
  }
  return false;
}

QStringList FemMeshGroupHelper::runFileNames(const QString& directory, const MeshSettings& settings) {
  QStringList names;
  const QDir dir(directory);
  if (directory.isEmpty() || !dir.exists()) return names;
  // The region files of the previous run, as its script named them.
  for (const std::string& name : scriptMeshFiles(dir.filePath("minput.json")))
    if (isPlainFileName(name)) names << QString::fromStdString(name);
  for (const char* name : {"minput.json", "s2m.h5", "s2m.json"}) names << QString::fromLatin1(name);
  // The parts meshed now: their geometry files and the mesh files a run may leave for them.
  for (const auto& entry : settings) {
    const QString id = QString::number(entry.first);
    for (const char* suffix : {"brep", "step", "stl"}) names << "Geom" + id + "." + suffix;
    for (const char* suffix : {"unv", "vtu", "pvtu", "vtk", "kmsh", "msh"}) names << "Mesh" + id + "." + suffix;
  }
  names.removeDuplicates();
  // Only files: a folder or a link of such a name is left alone.
  names.removeIf([&dir](const QString& name) {
    const QFileInfo info(dir.filePath(name));
    return info.isSymLink() || (info.exists() && !info.isFile());
  });
  return names;
}

void FemMeshGroupHelper::deleteMeshFiles(const QString& directory, const MeshSettings& settings) {
  const QDir dir(directory);
  for (const QString& name : runFileNames(directory, settings)) removeFile(dir, name);
}

MeshRunPreferences FemMeshGroupHelper::readPreferences(bool warn) const {
  MeshRunPreferences preferences;
  const unsigned int hardware = std::thread::hardware_concurrency();
  preferences.threads = hardware > 0 ? std::min(hardware, 4096u) : 1;
  preferences.gmshProgram = "Undefined";
  Viraz::PreferenceManager* manager = Obj::Application::getPrefMgr();
  if (!manager) return preferences;

  const QString geometry = manager->getString(Viraz::KV_SETTING::KV_GEOMETRY_FILE_FORMAT);
  try {
    preferences.shapeType = kvMsh::MeshTools::getShapeFileFormatBySuffix(geometry);
  } catch (const Viraz::ExceptionHandler&) {
    preferences.shapeType = kvMsh::ShapeFileBrep;
  }
  if (preferences.shapeType == kvMsh::ShapeFileStl) preferences.shapeType = kvMsh::ShapeFileBrep;
  if (warn && preferences.shapeType == kvMsh::ShapeFileBrep && !geometry.isEmpty() &&
      geometry.toLower() != "brep" && geometry.toLower() != "brp")
    console().Warning("Warning: the geometry file format \"%s\" is not supported for meshing, BREP files are used instead.\n",
                      geometry.toUtf8().constData());

  const QString mesh = manager->getString(Viraz::KV_SETTING::KV_MESH_FILE_FORMAT);
  bool readable = false;
  try {
    preferences.meshFormat = kvMsh::MeshTools::getMeshFileFormatBySuffix(mesh);
    // The part-file reader reads back these formats only ("pvtu" is written, never read back).
    readable = preferences.meshFormat == kvMsh::MeshFileUnv || preferences.meshFormat == kvMsh::MeshFileVtu;
  } catch (const Viraz::ExceptionHandler&) {
  }
  if (!readable) {
    preferences.meshFormat = kvMsh::MeshFileUnv;
    if (warn)
      console().Warning("Warning: the mesh file format \"%s\" is not supported for meshing, UNV files are written instead.\n",
                        mesh.toUtf8().constData());
  }
  preferences.binary = manager->isOn(Viraz::KV_SETTING::KV_MESH_FILE_BINARY);
  if (!manager->isOn(Viraz::KV_SETTING::KV_SOLVER_USE_MAX_THREADS)) {
    const int threads = manager->getInt(Viraz::KV_SETTING::KV_SOLVER_NUM_THREADS);
    // The mesher takes 1 to 4096 threads.
    if (threads > 0) preferences.threads = static_cast<unsigned int>(std::min(threads, 4096));
  }
  if (preferences.meshFormat == kvMsh::MeshFileUnv && preferences.binary) {
    if (warn)
      console().Warning("Warning: the binary UNV mesh file is not supported yet, generating the ASCII file instead.\n");
    preferences.binary = false;
  }
  preferences.gmshProgram = manager->getString(Viraz::KV_SETTING::KV_MESH_GMSH_FILE).toStdString();
  return preferences;
}

QString FemMeshGroupHelper::programDirectory() const {
  if (!mProgramDirectory.isEmpty()) return QDir(mProgramDirectory).absolutePath();
  if (QCoreApplication::instance()) return QDir(QCoreApplication::applicationDirPath()).absolutePath();
  // No application object (a batch host): the folder of the running program.
  char buffer[4096];
  const ssize_t length = ::readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
  if (length <= 0) return QString();
  return QFileInfo(QString::fromLocal8Bit(buffer, static_cast<int>(length))).absolutePath();
}

std::string FemMeshGroupHelper::mesherProgram(kvMsh::MesherType type, const MeshRunPreferences& preferences) const {
  if (type == kvMsh::MesherGmsh) return preferences.gmshProgram;
  return (programDirectory() + "/kvMesher").toStdString();
}

kvMsh::ShapeFileType FemMeshGroupHelper::meshedShapeType(kvMsh::MesherType mesher, kvMsh::ShapeFileType preferred) {
  // Read back from a STEP file, a part numbers its faces, edges and vertices in an order of its
  // own (twelve of a box's 26): the mesher's size and layer controls and the mesh's tables of
  // the part's sub-shapes, which the conditions are spread by, would reach other entities than
  // the ones picked. The mesher program gets BREP files, which keep the part's numbering; the
  // gmsh program, whose meshes map whole bodies only, keeps the STEP files.
  if (mesher == kvMsh::MesherGmsh || preferred != kvMsh::ShapeFileStep) return preferred;
  console().Warning("Warning: STEP files do not keep the numbering of the faces, edges and vertices of the parts, "
                    "BREP files are used for meshing instead.\n");
  return kvMsh::ShapeFileBrep;
}

unsigned int FemMeshGroupHelper::genIPCMeshScripts(const QString& directory, MeshSettings& settings) {
  if (directory.isEmpty() || !QDir().mkpath(directory)) {
    console().Error("Error: Cannot save project files to %s!.\n", directory.toUtf8().constData());
    return 5;
  }
  auto* fem = dynamic_cast<ProjectFem*>(project());
  if (!fem || !mGroup) return 0;
  MeshRunPreferences preferences = readPreferences(true);
  kvMsh::MesherType mesher = mGroup->getMesherType();
  // The gmsh program writes the parts as UNV: the script names those files.
  if (mesher == kvMsh::MesherGmsh) {
    preferences.meshFormat = kvMsh::MeshFileUnv;
    preferences.binary = false;
  }
  preferences.shapeType = meshedShapeType(mesher, preferences.shapeType);
  QString unit;
  if (kvUnit::UnitsHub::_pcSingleton)
    if (const char* text = kvUnit::UnitsHub::_pcSingleton->getOCCTLengthUnit()) unit = QString::fromLatin1(text);
  if (!kvMsh::GetMeshHub()->writeMeshInputScript(static_cast<unsigned int>(fem->getDimension()), mGroup->getObjectId(),
                                                 directory, QString::fromLatin1(_sFileS2M), mesher,
                                                 preferences.shapeType, preferences.meshFormat, preferences.binary,
                                                 unit, preferences.threads, settings)) {
    console().Error("Error: Cannot save project files to %s!.\n", directory.toUtf8().constData());
    return 5;
  }
  return 1;
}

unsigned int FemMeshGroupHelper::writeIPCMeshFiles(const QString& directory, MeshSettings& settings) {
  Obj::Project* owning = project();
  FemGeometryGroup* geometry = geometryGroup();
  if (!owning || !geometry) return 0;
  // STEP files are written in the length unit the script gives the mesher, whatever an earlier
  // reader or writer of the process left set.
  Geom::AppGeometry::updateOCCTargetUnit();
  for (const auto& [id, s] : settings) {
    if (!s) continue;
    if (!isPlainFileName(s->shapeFile)) return 0;
    if (s->topoType == kvMsh::MeshTopoStl3d || s->topoType == kvMsh::MeshTopoStlShell) {
      auto* mesh = dynamic_cast<Mesh::MeshFeature*>(owning->get_object(id));
      const char* label = mesh ? mesh->Label.get_value() : "";
      const QString path = directory + QStringLiteral("/Geom%1.stl").arg(id);
      if (mesh && mesh->Mesh.get_value().countFacets() == 0) {
        console().Error("Error: The geometry file %s of part \"%s\" is not written: the part has no triangles.\n",
                        path.toUtf8().constData(), label);
        return 0;
      }
      // The STL writer throws when the file cannot be written.
      try {
        geometry->exportSTLFile(directory, id, QString());
      } catch (const Viraz::ExceptionHandler& error) {
        console().Error("Error: The geometry file %s of part \"%s\" is not written: %s\n", path.toUtf8().constData(),
                        label, error.what());
        return 0;
      }
      continue;
    }
    auto* feature = dynamic_cast<Geom::ShapeFeature*>(owning->get_object(id));
    if (!feature) continue;
    const std::string path = (directory + "/" + QString::fromStdString(s->shapeFile)).toStdString();
    const bool step = QFileInfo(QString::fromStdString(s->shapeFile)).suffix().toLower() == "step";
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

std::vector<std::string> FemMeshGroupHelper::genCADFiles_Gmsh(const QString& directory,
                                                              const MeshSettings& settings) const {
  std::vector<std::string> files;
  for (const auto& entry : settings)
    if (entry.second) files.push_back((directory + "/" + QString::fromStdString(entry.second->shapeFile)).toStdString());
  return files;
}

bool FemMeshGroupHelper::runOutputPresent(const QString& directory, const MeshSettings& settings) const {
  const QDir dir(directory);
  if (!QFileInfo(dir.filePath(QString::fromLatin1(_sFileS2M))).isFile()) return false;
  for (const auto& entry : settings) {
    if (!entry.second || entry.second->particleType != kvCAE::ParticleByNone) continue;
    if (!QFileInfo(dir.filePath(QString::fromStdString(entry.second->meshFile))).isFile()) return false;
  }
  return true;
}

void FemMeshGroupHelper::reportRunFailure() const {
  console().Error("Error: failed to mesh geometries. Please contact %s.\n", kSupportAddress);
}

void FemMeshGroupHelper::reportHowTheMesherEnded(const ProgramRunResult& result, const QString& directory) const {
  if (result.succeeded())
    console().Error("Error: The mesher ended without writing its mesh files into %s.\n", directory.toUtf8().constData());
  else
    reportHowTheMesherRunEnded(result, mTimeoutMs);
  // The mesher's own reason, the last error line of its output, goes with the failure: it stood
  // only among the run's log lines, which said no more of it than its exit code.
  reportMesherReason(result.outputTail);
}

unsigned int FemMeshGroupHelper::runIPCMesher(const QString& directory, MeshSettings& settings) {
  if (!mGroup) return 0;
  const kvMsh::MesherType type = mGroup->getMesherType();
  const MeshRunPreferences preferences = readPreferences(false);
  const std::string program = mesherProgram(type, preferences);
  if (!isExecutableFile(program)) {
    console().Error("Error: invalid executable (%s) or path (%s)\n", program.c_str(), directory.toUtf8().constData());
    return 0;
  }
  const std::shared_ptr<const bool> alive = liveness();
  if (type == kvMsh::MesherGmsh) {
    const unsigned int result = runGmsh(directory, settings, program);
    if (result != 1) return result;
  } else {
    ProgramRun run;
    run.program = program;
    run.workDir = directory.toStdString();
    run.title = "Run Mesher";
    run.timeoutMs = mTimeoutMs;
    if (type == kvMsh::MesherStandard || type == kvMsh::MesherNetgen) {
      run.arguments = {"-d", directory.toStdString(), "-i", "minput.json"};
      run.dialogType = type == kvMsh::MesherStandard ? 18 : 19;
    }
    const ProgramRunResult result = runMesherProgram(run, alive);
    if (!*alive) return removedWhileMeshing();
    if (!result.started) {
      console().Error("Error: invalid executable (%s) or path (%s)\n", program.c_str(),
                      directory.toUtf8().constData());
      return 0;
    }
    if (!result.succeeded() || !runOutputPresent(directory, settings)) {
      reportHowTheMesherEnded(result, directory);
      reportRunFailure();
      return 23;
    }
  }
  // Files that do not read leave the group with its meshes: the run failed, and is not told
  // as a success before the reason.
  if (!mGroup->updateAfterMesh()) return 16;
  console().Log("Meshed successfully.\n");
  return 1;
}

unsigned int FemMeshGroupHelper::runGmsh(const QString& directory, MeshSettings& settings, const std::string& program) {
  const int threads = static_cast<int>(readPreferences(false).threads);
  std::string unit;
  if (kvUnit::UnitsHub::_pcSingleton)
    if (const char* text = kvUnit::UnitsHub::_pcSingleton->getOCCTLengthUnit()) unit = text;
  std::set<unsigned int> leftOut;  // the size controls said to be left out
  // The program takes a triangle-surface file as the mesh of its surface: it kept the triangles
  // of a shell part as they were at every size, and made no volume of a solid one.
  for (const auto& [id, s] : settings)
    if (s && (s->topoType == kvMsh::MeshTopoStl3d || s->topoType == kvMsh::MeshTopoStlShell)) {
      const Obj::ProjectObject* part = project() ? project()->get_object(id) : nullptr;
      console().Error("Error: the gmsh program cannot mesh the triangle-surface part \"%s\" (ID=%u): it keeps the "
                      "part's own triangles and meshes no volume of them; choose the standard or the netgen mesher "
                      "of the mesh group, or suppress the part.\n",
                      part ? part->Label.get_value() : s->name.c_str(), id);
      return 2;
    }
  const std::shared_ptr<const bool> alive = liveness();
  for (const auto& [id, s] : settings) {
    if (!s) continue;
    if (!isPlainFileName(s->meshFile) || !isPlainFileName(s->shapeFile)) return 23;
    ProgramRun run;
    run.program = program;
    run.workDir = directory.toStdString();
    run.title = "Run Mesher";
    run.dialogType = 20;
    run.timeoutMs = mTimeoutMs;
    run.arguments = {(directory + "/" + QString::fromStdString(s->shapeFile)).toStdString(),
                     "-3",
                     "-format",
                     "unv",
                     "-o",
                     (directory + "/" + QString::fromStdString(s->meshFile)).toStdString(),
                     "-nt",
                     std::to_string(threads)};
    if (s->secondOrder) run.arguments.push_back("-order"), run.arguments.push_back("2");
    // The program reads STEP and IGES lengths in millimetres unless told the unit: the part
    // is read in the project's unit, the one of its sizes.
    const QString suffix = QFileInfo(QString::fromStdString(s->shapeFile)).suffix().toLower();
    if (!unit.empty() && suffix != "brep" && suffix != "brp" && suffix != "stl") {
      run.arguments.push_back("-setstring");
      run.arguments.push_back("Geometry.OCCTargetUnit");
      run.arguments.push_back(unit);
    }
    // The program reads its arguments in the C form, whatever this process's locale.
    const auto number = [](double value) {
      char text[64];
      const auto end = std::to_chars(text, text + sizeof text, value, std::chars_format::general, 17).ptr;
      return std::string(text, end);
    };
    // A body sizing is the part's size, as for the standard mesher (the smallest one given); its
    // command line carries no size of a face, an edge or a vertex, which is said.
    double partSize = s->maxElemSize;
    bool bodySized = false;
    for (const auto& [key, sizing] : s->sizings) {
      if (!sizing || !(sizing->sizeMax > 0.0) || !std::isfinite(sizing->sizeMax)) continue;
      if (sizing->isBody()) {
        partSize = bodySized ? std::min(partSize, sizing->sizeMax) : sizing->sizeMax;
        bodySized = true;
      } else if (leftOut.insert(key).second) {
        const Obj::ProjectObject* control = project() ? project()->get_object(key) : nullptr;
        console().Warning("Warning: the mesh control \"%s\" is left out: the gmsh program takes no size of a face, "
                          "an edge or a vertex; choose the standard mesher of the mesh group to have it.\n",
                          control ? control->Label.get_value() : std::to_string(key).c_str());
      }
    }
    if (std::isfinite(partSize) && partSize > 0) {
      run.arguments.push_back("-clmax");
      run.arguments.push_back(number(partSize));
    }
    if (std::isfinite(s->refinement) && s->refinement > 0 && s->refinement != 1.0) {
      run.arguments.push_back("-clscale");
      run.arguments.push_back(number(1.0 / s->refinement));
    }
    const ProgramRunResult result = programRunner()(run);
    if (!*alive) return removedWhileMeshing();
    if (!result.started) {
      console().Error("Error: invalid executable (%s) or path (%s)\n", program.c_str(), directory.toUtf8().constData());
      return 0;
    }
    if (!result.succeeded() || !QFileInfo(directory + "/" + QString::fromStdString(s->meshFile)).isFile()) {
      reportHowTheMesherEnded(result, directory);
      reportRunFailure();
      return 23;
    }
  }
  // The shape-to-mesh file: one region per part with its kind, box and particles; the
  // sub-shape tables stay empty, so only whole bodies can be scoped on these meshes.
  auto* fem = dynamic_cast<ProjectFem*>(project());
  const unsigned int dim = fem ? static_cast<unsigned int>(fem->getDimension()) : 3u;
  kvMsh::Shape2MeshAssembly assembly(dim, mGroup->getObjectId(), "unv", false);
  for (const auto& [id, s] : settings) {
    if (!s) continue;
    auto* region = new kvMsh::Shape2MeshRegion(id, s->name, s->boundingBox, s->particleType);
    region->topoType = s->topoType;
    assembly.AddRegion(id, region);
  }
  const QString path = directory + "/" + QString::fromLatin1(_sFileS2M);
  if (!assembly.Write(path.toUtf8().constData())) {
    console().Error("Error: The shape-to-mesh file %s is not written.\n", path.toUtf8().constData());
    reportRunFailure();
    return 23;
  }
  return 1;
}

// --- import -------------------------------------------------------------------------------------

unsigned int FemMeshGroupHelper::readMeshes(const QString& directory, kvMsh::MeshComponents*& fresh,
                                            std::vector<unsigned int>& partIds, std::string* why) {
  fresh = nullptr;
  partIds.clear();
  if (!mGroup) return 0;
  // A folder that is not there holds no meshes: it is not made (the project makes its own
  // folders, private to the user).
  if (directory.isEmpty() || !QFileInfo(directory).isDir()) {
    console().Error("Error: Invalid directory %s. No mesh is imported.\n", directory.toUtf8().constData());
    return 5;
  }
  // A mesher run whose process ended before the run did left the meshes the group held aside:
  // they are the folder's meshes again.
  FemUtilities::SolutionFilesStash::recoverLeftAside(directory);
  // While a mesher run of another process remakes the folder's meshes, the whole set of the
  // group's meshes is the one that run put aside: read there, or in the folder once that run has
  // taken its own (the set aside is gone then).
  const QString aside =
      FemUtilities::SolutionFilesStash::asideByAnotherProcess(directory, QString::fromLatin1(_sFileS2M));
  auto components = std::make_unique<kvMsh::MeshComponents>();
  try {
    // A reader of its own for each place: a read cut short by the set's removal keeps nothing.
    auto reading = std::make_unique<kvMsh::KvMeshFileReader>();
    int read = aside.isEmpty() ? 0 : reading->ReadMeshFiles(aside, QString::fromLatin1(_sFileS2M));
    if (read != 1) {
      reading = std::make_unique<kvMsh::KvMeshFileReader>();
      read = reading->ReadMeshFiles(directory, QString::fromLatin1(_sFileS2M));
    }
    if (read != 1) {
      if (why) *why = FemUtilities::meshReadFault(static_cast<unsigned int>(read));
      return static_cast<unsigned int>(read);
    }
    kvMsh::KvMeshFileReader& reader = *reading;
    const int transferred = reader.TransferMeshData(mGroup->getObjectId(), partIds, components.get());
    if (transferred != 1) {
      if (why) *why = FemUtilities::meshReadFault(static_cast<unsigned int>(transferred));
      return static_cast<unsigned int>(transferred);
    }
    // A part the shape-to-mesh file lists whose mesh file is not there gets no mesh: say so.
    FemUtilities::warnOfMissingPartFiles(reader, project());
  } catch (const std::exception& error) {
    console().Error("Error: The mesh files of %s cannot be read: %s\n", directory.toUtf8().constData(), error.what());
    return 16;
  } catch (...) {
    return 16;
  }
  FemGeometryGroup* geometry = geometryGroup();
  if (!project() || !geometry) return 0;
  // The mesh of a part removed after the run is no part's.
  FemUtilities::dropMeshesOfNoPart(*components, *project(), geometry->Member.get_values(), partIds);
  // A part whose mesh holds nodes but no element of the part's own kind (no volume for a solid,
  // no face for a shell, no edge for a beam) has no mesh a solver can take: the solver meshes
  // would leave it out without a word. It is not meshed, and the console says so. Nor is a part
  // whose mesh file holds no node at all (the mesher gave up on it): the import names it.
  std::vector<unsigned int> usable, unusable;
  const auto* fem = dynamic_cast<const ProjectFem*>(project());
  const int dimension = fem ? fem->getDimension() : 3;
  for (unsigned int id : partIds) {
    const kvMsh::KorvanMesh* part = components->get_kmesh(id);
    const KMESHMesh* mesh = part ? part->kmesh : nullptr;
    if (!mesh || part->isCreateParticles()) {
      usable.push_back(id);
      continue;
    }
    if (mesh->get_number_of_nodes() == 0) {
      unusable.push_back(id);
      continue;
    }
    // The kind is the one the element count of the group takes: a solid of a two-dimensional
    // project is meshed as its faces (the plane continuum), and was refused as having no volume.
    bool volume = false, face = false, line = false;
    try {
      kvMsh::MeshTools::getPrimaryElementType(part->topoType, dimension, volume, face, line);
    } catch (const Viraz::ExceptionHandler&) {
      volume = face = line = false;
    }
    const char* kind = nullptr;
    int own = 1;
    if (volume) kind = "volume", own = mesh->get_volumes_count();
    else if (face) kind = "face", own = mesh->get_number_of_faces();
    else if (line) kind = "edge", own = mesh->get_number_of_edges();
    if (kind && own <= 0) {
      Obj::ProjectObject* object = project()->get_object(id);
      console().Warning("Warning: The mesh of part \"%s\" (ID=%i) has no %s element, which its structure type needs; the part is not meshed.\n",
                        object ? object->Label.get_value() : "", static_cast<int>(id), kind);
      unusable.push_back(id);
    } else {
      usable.push_back(id);
    }
  }
  if (!unusable.empty()) {
    components->remove_mesh(unusable);
    partIds = usable;
  }
  for (unsigned int id : partIds) {
    if (!geometry->isRigidBody(id)) continue;
    double x = 0, y = 0, z = 0;
    if (geometry->getPartCenterById(id, x, y, z)) components->addRigidBodyNode(id, x, y, z);
  }
  if (!createDisplayFEMeshes(components.get(), partIds) || !components->consolidateDisplayFEMeshes(partIds)) return 21;
  fresh = components.release();
  return 1;
}

void FemMeshGroupHelper::adoptMeshes(kvMsh::MeshComponents* fresh) {
  if (!fresh || fresh == mComponents) return;
  delete mComponents;
  mComponents = fresh;
}

unsigned int FemMeshGroupHelper::importFEMesh(const QString& directory) {
  kvMsh::MeshComponents* fresh = nullptr;
  std::vector<unsigned int> ids;
  const unsigned int result = readMeshes(directory, fresh, ids);
  if (result == 1) adoptMeshes(fresh);
  return result;
}

bool FemMeshGroupHelper::createDisplayFEMeshes(kvMsh::MeshComponents* components, std::vector<unsigned int>& partIds) {
  if (!components || partIds.empty()) return false;
  Obj::Project* owning = project();
  if (!owning) return false;
  const QString directory = Obj::Application::_pcSingleton
                                ? QString::fromStdString(Obj::Application::_pcSingleton->getProjectDirectory(owning->getProjectId()))
                                : QString();
  // The meshes read are built whatever the controls hold now: a control that a later change
  // made unfit for a run (a size of 0) left every part without its display mesh, the group
  // meshed with no node or element, and said the control's fault again. The particle spacing
  // is the part's own size, which no control changes.
  MeshSettingsMap settings;
  // With every part suppressed no part has settings: the meshes read are built all the same, as
  // those of suppressed parts beside unsuppressed ones are. The settings' refusal of a run with
  // nothing to mesh told an open of such a project that there was no geometry to mesh, and left
  // it with no mesh of what it read.
  FemGeometryGroup* parts = geometryGroup();
  const unsigned int collected = parts && !parts->hasUnsuppressedGeom() ? 1 : getPartSettings(settings.map());
  if (collected == 0) return false;
  if (collected == 2) return true;
  std::vector<unsigned int> refused;
  for (unsigned int id : partIds) {
    kvMsh::KorvanMesh* part = components->get_kmesh(id);
    if (!part) continue;
    auto display = std::make_unique<kvMsh::FEDisplayMesh>(id, "Part_" + std::to_string(id));
    display->setParticleMesh(part->isCreateParticles());
    bool keep = true;
    if (!part->isCreateParticles()) {
      part->extractDisplayFEMesh(display.get());
    } else if (part->getParticleType() == kvCAE::ParticleByLattice) {
      FemGeometryGroup* geometry = geometryGroup();
      if (!dynamic_cast<ProjectFem*>(owning) || !geometry) return false;
      auto* feature = dynamic_cast<Geom::ShapeFeature*>(geometry->getShapeByPartId(id));
      if (!feature) continue;
      const std::vector<double> box = feature->getBoundingBox();
      if (!dynamic_cast<Geom::ShapeBox*>(feature))
        console().Warning("Warning: Part \"%s (ID=%i)\" is not a box, the bounding box is used for generating particles.\n",
                          feature->Label.get_value(), static_cast<int>(id));
      const auto found = settings.map().find(id);
      const double spacing = found != settings.map().end() && found->second ? found->second->maxElemSize : 1.0;
      keep = kvSPH::GetParticleHub()->generateParticles(static_cast<kvCAE::LatticeStyle>(feature->getLatticeStyle()),
                                                        box, spacing, display.get());
    } else if (part->getParticleType() == kvCAE::ParticleByMesh) {
      keep = kvSPH::GetParticleHub()->convertMesh2Particles(part, display.get(), directory);
    }
    if (!keep) {
      // The part is left without particles, so without a mesh: a solver mesh would leave it
      // out without a word. The console says which part and why, as the particle hub tells the
      // reason only on the standard error.
      const Obj::ProjectObject* object = owning->get_object(id);
      console().Warning("Warning: Part \"%s\" (ID=%i) gets no particles: %s; the part is not meshed.\n",
                        object ? object->Label.get_value() : part->getPartName().c_str(), static_cast<int>(id),
                        kvSPH::ParticleHub::lastRefusal().c_str());
      refused.push_back(id);
      continue;
    }
    if (components->s2mAssembly)
      if (kvMsh::Shape2MeshRegion* region = components->s2mAssembly->getRegion(id)) display->setS2mExteriorMesh(region);
    auto& slot = components->displayMeshes[id];
    delete slot;
    slot = display.release();
  }
  if (!refused.empty()) {
    components->remove_mesh(refused);
    partIds.erase(std::remove_if(partIds.begin(), partIds.end(),
                                 [&](unsigned int id) {
                                   return std::find(refused.begin(), refused.end(), id) != refused.end();
                                 }),
                  partIds.end());
  }
  return true;
}

// --- export and metrics ---------------------------------------------------------------------------

namespace {

QString formatText(const QString& path, const QString& format) {
  return format.toLower() == "all" ? QFileInfo(path).suffix() : format;
}

}  // namespace

void FemMeshGroupHelper::exportMesh(const QString& path, const QString& format) {
  auto* fem = dynamic_cast<ProjectFem*>(project());
  if (!mGroup || !fem) return;
  kvMsh::MeshFileFormat meshFormat;
  try {
    meshFormat = kvMsh::MeshTools::getMeshFileFormatBySuffix(formatText(path, format));
  } catch (const Viraz::ExceptionHandler&) {
    console().Error("Error: The mesh file format \"%s\" is not supported for export.\n",
                    formatText(path, format).toUtf8().constData());
    return;
  }
  std::vector<unsigned int> ids, materials;
  std::vector<std::string> labels, names;
  std::vector<kvMsh::MeshTopoType> topologies;
  std::vector<std::vector<double>> numbers;
  // The shell sections of the export, by part position, as the decks take them.
  std::vector<std::pair<unsigned int, const Geom::ShapeFeature*>> shells;
  for (unsigned int id : fem->getUnsuppressedPartIds()) {
    Obj::ProjectObject* object = fem->get_object(id);
    unsigned int material = 0;
    int topo = 0;
    if (auto* shape = dynamic_cast<Geom::ShapeFeature*>(object)) {
      material = shape->Material.get_valueId();
      topo = shape->getStructureType();
      if (topo == kvMsh::MeshTopoShell) shells.emplace_back(static_cast<unsigned int>(ids.size()), shape);
    } else if (auto* mesh = dynamic_cast<Mesh::MeshFeature*>(object)) {
      material = mesh->Material.get_valueId();
      topo = mesh->getStructureType();
    } else {
      continue;
    }
    ids.push_back(id);
    materials.push_back(material);
    labels.emplace_back(object->Label.get_value());
    names.push_back("ID_" + std::to_string(material));
    topologies.push_back(static_cast<kvMsh::MeshTopoType>(topo));
    numbers.emplace_back();
  }
  kvMsh::FrontMeshInputData data(static_cast<unsigned int>(fem->getDimension()), ids, materials, labels, names, {},
                                 topologies, numbers, {}, {});
  for (const auto& [position, shell] : shells) setShellSection(data, position, *shell);
  if (kvUnit::UnitsHub::_pcSingleton)
    data.temperatureUnit = static_cast<int>(kvUnit::UnitsHub::_pcSingleton->getDefaultUnitType(kvUnit::kvQuantity(8)));
  // A format the hub writes no file of (a legacy VTK file), or a write that failed, leaves nothing
  // at the path: the user is told, not left to look for a file that was never written.
  if (!kvMsh::GetMeshHub()->exportMesh(mComponents, data, meshFormat, false, path))
    console().Error("Error: The mesh is not exported to %s.\n", path.toUtf8().constData());
}

bool FemMeshGroupHelper::writeSolverMesh(const QString& path, int format, const void* input,
                                         const std::string& solverTag) {
  const QByteArray where = path.toUtf8();
  if (!input) {
    console().Error("Error: No part data for the solver mesh %s.\n", where.constData());
    return false;
  }
  if (!hasMesh()) {
    console().Error("Error: The mesh group has no mesh to write to %s. Please generate the mesh first.\n",
                    where.constData());
    return false;
  }
  const auto& data = *static_cast<const kvMsh::FrontMeshInputData*>(input);
  // The assembly passes over a listed part that has no mesh: the deck would be solved without
  // that part's material, loads and supports, and its conditions would name nodes the mesh file
  // does not hold. A list of no part gives a mesh without an element.
  if (data.partIds.empty()) {
    console().Error("Error: The solver mesh %s is not written: no part of the study goes into it (every part is "
                    "suppressed, or of a kind this solver's mesh leaves out).\n",
                    where.constData());
    return false;
  }
  std::string unmeshed;
  for (unsigned int id : data.partIds) {
    const kvMsh::KorvanMesh* part = mComponents->get_kmesh(id);
    if (part && (part->getNumNodes() > 0 || mComponents->getNumParticles(id) > 0)) continue;
    const Obj::Project* owner = project();
    const Obj::ProjectObject* object = owner ? owner->get_object(id) : nullptr;
    unmeshed += std::string(unmeshed.empty() ? "" : ", ") + "\"" +
                (object ? std::string(object->Label.get_value()) : "ID " + std::to_string(id)) + "\"";
  }
  if (!unmeshed.empty() && !mElementCheck) {
    console().Error("Error: The solver mesh %s is not written: the part(s) %s of the study have no mesh, and the "
                    "study would be solved without them. Please generate the mesh of every unsuppressed part, or "
                    "suppress the part(s), first.\n",
                    where.constData(), unmeshed.c_str());
    return false;
  }
  // A part that makes particles goes into this mesh as the elements of its mesh, or not at all
  // where it has none, unless the mesh takes its particles (OpenRadioss): the run would solve
  // another model than the one set up. The LS-DYNA deck says so of its own.
  if (format != kvMsh::MeshFileLsDyna)
    for (std::size_t i = 0; i < data.partIds.size(); ++i) {
      const kvMsh::KorvanMesh* part = mComponents->get_kmesh(data.partIds[i]);
      if (!part || !part->isCreateParticles() || (i < data.createParticles.size() && data.createParticles[i])) continue;
      const Obj::Project* owner = project();
      const Obj::ProjectObject* object = owner ? owner->get_object(data.partIds[i]) : nullptr;
      const std::string name = object ? std::string(object->Label.get_value()) : "ID " + std::to_string(data.partIds[i]);
      const bool elements = i < data.topoTypes.size() && kvMsh::takesPartIn(*part, data.topoTypes[i]);
      console().Warning("Warning: the part \"%s\" makes particles, which the solver mesh %s holds none of: %s. Set its "
                        "\"Create Particles\" off, or write an OpenRadioss deck to solve it as particles.\n",
                        name.c_str(), where.constData(),
                        elements ? "it goes in as the elements of its mesh" : "it is left out, having no elements");
    }
  // The structural writers refuse a shell thickness or beam section that the deck's length
  // factor takes beyond a double, naming the part by its name in the mesh file, which is
  // "ID_<id>" for most decks: the refusal names it here first by the label the user knows.
  if (format == kvMsh::MeshFileKvmsh || format == kvMsh::MeshFileAbaqus || format == kvMsh::MeshFileNastran ||
      format == kvMsh::MeshFileElmer || format == kvMsh::MeshFileApdl) {
    bool shell = false;
    if (const int i = data.overflowingSection(shell); i >= 0) {
      const Obj::Project* owner = project();
      const Obj::ProjectObject* object = owner ? owner->get_object(data.partIds[i]) : nullptr;
      const std::string name = object ? std::string(object->Label.get_value()) : "ID " + std::to_string(data.partIds[i]);
      console().Error("Error: The mesh file %s is not written: the %s of the part \"%s\" overflows in the deck's length "
                      "unit\n",
                      where.constData(), shell ? "shell thickness" : "beam section", name.c_str());
      return false;
    }
  }
  // The folder the file goes to (Elmer's files go into `path` itself), made when missing.
  const QString folder = format == kvMsh::MeshFileElmer ? path : QFileInfo(path).absolutePath();
  if (!QDir().mkpath(folder)) {
    console().Error("Error: Cannot make the folder %s for the solver mesh.\n", folder.toUtf8().constData());
    return false;
  }
  kvMsh::MeshHub* hub = kvMsh::GetMeshHub();
  // The structural assembly hands the caller's material records to the part meshes; the
  // records are the caller's and go after the write, so the part meshes let go of them again.
  struct ReleaseMaterials {
    kvMsh::MeshComponents* components;
    const std::vector<unsigned int>& ids;
    ~ReleaseMaterials() {
      for (unsigned int id : ids)
        if (kvMsh::KorvanMesh* part = components->get_kmesh(id)) part->setMaterialItems(nullptr);
    }
  } release{mComponents, data.partIds};
  try {
    switch (format) {
      case kvMsh::MeshFileKvmsh:
        return hub->writeFrontMesh(mComponents, path, data);
      case kvMsh::MeshFileAbaqus:
        // The same file name for both solvers: CalculiX takes the structural assembly's deck
        // mesh, Abaqus its own writer's.
        return solverTag == "Abaqus" ? hub->writeAbaMesh(mComponents, path, data)
                                     : hub->writeFrontMesh(mComponents, path, data);
      case kvMsh::MeshFileNastran:
        return hub->writeNasMesh(mComponents, path, data);
      case kvMsh::MeshFileElmer:
        return hub->writeElmerMesh(mComponents, path, data);
      case kvMsh::MeshFileApdl:
        return hub->writeApdlMesh(mComponents, path, data);
      case kvMsh::MeshFileAsterGmsh:
      case kvMsh::MeshFileAsterMail:
        return hub->exportMesh(mComponents, data, static_cast<kvMsh::MeshFileFormat>(format), false, path);
      default:
        return hub->writeAssemblySMesh(mComponents, path, data, false);
    }
  } catch (const Viraz::ExceptionHandler& e) {
    console().Error("Error: Cannot write the solver mesh %s: %s\n", where.constData(), e.what());
  } catch (const std::exception& e) {
    console().Error("Error: Cannot write the solver mesh %s: %s\n", where.constData(), e.what());
  }
  return false;
}

void FemMeshGroupHelper::exportParticles(const QString& path, const QString& format) {
  if (!mGroup) return;
  const QByteArray where = path.toUtf8();
  if (!mComponents->consolidatedParticles) {
    console().Error("Error: The mesh group has no particles to export to %s. Please generate the mesh first.\n",
                    where.constData());
    return;
  }
  // The suffix names no format the particle hub writes: it says none, it does not throw.
  const QString suffix = formatText(path, format);
  const kvSPH::ParticleFileFormat particleFormat = kvSPH::ParticleTools::getParticleFormatBySuffix(suffix);
  if (particleFormat == kvSPH::PARTICLE_FORMAT_NONE) {
    console().Error("Error: The particle file format \"%s\" is not supported for export.\n", suffix.toUtf8().constData());
    return;
  }
  bool written = false;
  try {
    written = kvSPH::GetParticleHub()->exportParticles(mComponents->consolidatedParticles, particleFormat, path);
  } catch (const Viraz::ExceptionHandler& e) {
    console().Error("Error: Cannot export the particles to %s: %s\n", where.constData(), e.what());
    return;
  } catch (const std::exception& e) {
    console().Error("Error: Cannot export the particles to %s: %s\n", where.constData(), e.what());
    return;
  }
  if (!written) console().Error("Error: Cannot export the particles to %s.\n", where.constData());
}

bool FemMeshGroupHelper::fetch_mesh_metrics(kvMsh::MeshDisplayStyle style, std::vector<int>& types,
                                            std::vector<double>& values, std::pair<double, double>& range) {
  values.clear();
  // The display mesh serves the measures it keeps on its elements; the others are computed
  // each time.
  const bool served = style == kvMsh::DisplayElementQuality || style == kvMsh::DisplayAspectRatio ||
                      style == kvMsh::DisplayJacobianRatio || style == kvMsh::DisplayJacobianRatioCorner ||
                      style == kvMsh::DisplayParallelDeviation || style == kvMsh::DisplayMaxCornerAngle ||
                      style == kvMsh::DisplaySkewness;
  if (served && mComponents->hasMeshSolution(style)) {
    std::vector<int> own;
    if (!mComponents->fetch_mesh_metrics(style, own, values, range)) return false;
    types.insert(types.end(), own.begin(), own.end());
    return true;
  }
  kvMsh::FEDisplayMesh* mesh = mComponents->consolidatedMesh;
  if (!mesh || style < kvMsh::DisplayElementQuality || style > kvMsh::DisplayCharacteristicLength) return false;
  double lo = std::numeric_limits<double>::max(), hi = -std::numeric_limits<double>::max();
  for (kvMsh::kvElementType kind : {kvMsh::kvElemVolume, kvMsh::kvElemFace}) {
    kvMsh::VecFEDisplayElems elements;
    mesh->getElementsByType(kind, elements);
    for (kvMsh::FEDisplayElement* e : elements) {
      if (!e) continue;
      kvMsh::ElementMetricsData& stored = e->getMetrics();
      double v = 0.0;
      switch (style) {
        case kvMsh::DisplayElementQuality: v = stored.elementQuality = e->calElemQuality(); break;
        case kvMsh::DisplayAspectRatio: v = stored.aspectRatio = e->calAspectRatio(); break;
        case kvMsh::DisplayJacobianRatio: v = stored.jacobianRatio = e->calJacobianRatio(false); break;
        case kvMsh::DisplayJacobianRatioCorner: v = stored.jacobianRatioCornerNodes = e->calJacobianRatio(true); break;
        case kvMsh::DisplayWarpingFactor: v = stored.warpingFactor = e->calWrapingFactor(); break;
        case kvMsh::DisplayParallelDeviation: v = stored.parallelDeviation = e->calParallelDeviation(); break;
        case kvMsh::DisplayMaxCornerAngle: v = stored.maxCornerAngle = e->calMaxCornerAngle(); break;
        case kvMsh::DisplaySkewness: v = stored.skewness = e->calSkewness(); break;
        case kvMsh::DisplayOrthogonalQuality: v = stored.orthogonalQuality = e->calOrthogonalQuality(); break;
        case kvMsh::DisplayCharacteristicLength: v = stored.characteristicLength = e->calCharacteristicLength(); break;
        default: break;
      }
      types.push_back(e->getTypeNumber());
      values.push_back(v);
      lo = std::min(lo, v);
      hi = std::max(hi, v);
    }
  }
  // The range is recorded only where the stored measures now hold what it covers.
  if (served) mesh->setElemDataMinMax(style, lo, hi);
  range = {lo, hi};
  return true;
}

// --- queries --------------------------------------------------------------------------------------

unsigned int FemMeshGroupHelper::getRigidBodyNodeId(unsigned int partId, bool own) const {
  FemGeometryGroup* geometry = geometryGroup();
  if (!project() || !geometry) return 0;
  // The OpenRadioss mesh takes a particle part in with its particles, the others with the
  // nodes of its mesh.
  const bool particles = FemBoundaryCondition::takesParticlesIn(*project());
  unsigned int count = 0;
  for (unsigned int id : geometry->getUnsuppressedPartIds()) {
    kvMsh::KorvanMesh* mesh = mComponents->get_kmesh(id);
    if (!mesh) return 0;
    // The solver meshes number a part's nodes past the highest id of the parts before it, and
    // the reference node of a rigid part is its highest node: ids, not counts, where node ids
    // have gaps. They pass over a part without elements of its structure type.
    const auto* shape = dynamic_cast<const Geom::ShapeFeature*>(project()->get_object(id));
    unsigned int nodes = 0;
    if (id == partId)
      nodes = mesh->getMaxNodeId();
    else if (shape)
      takesPartIn(id, static_cast<kvMsh::MeshTopoType>(shape->getStructureType()), particles, nodes);
    count = own ? nodes : count + nodes;
    if (id == partId) break;
  }
  return count;
}

bool FemMeshGroupHelper::takesPartIn(unsigned int partId, kvMsh::MeshTopoType topo, bool particles,
                                     unsigned int& span) const {
  span = 0;
  const kvMsh::KorvanMesh* mesh = mComponents->get_kmesh(partId);
  if (!mesh) return false;
  if (particles && mesh->isCreateParticles()) {
    span = mesh->kmesh ? kvMsh::particleNodeSpan(mComponents->getDisplayFEMesh(partId)) : 0;
    return span > 0;
  }
  if (!kvMsh::takesPartIn(*mesh, topo)) return false;
  span = mesh->getMaxNodeId();
  return true;
}

bool FemMeshGroupHelper::getRigidBodyNode(unsigned int partId, unsigned int& nodeId, double& x, double& y,
                                          double& z) const {
  nodeId = 0;
  x = y = z = 0;
  FemGeometryGroup* geometry = geometryGroup();
  if (!geometry) return false;
  nodeId = getRigidBodyNodeId(partId, false);
  // Node 0 is no node: a part without mesh (or one before it) has no rigid-body node.
  if (nodeId == 0) return false;
  return geometry->getPartCenterById(partId, x, y, z);
}

void FemMeshGroupHelper::getUnsuppressedPartIds(std::vector<unsigned int>& ids) const {
  ids.clear();
  if (FemGeometryGroup* geometry = geometryGroup()) ids = geometry->getUnsuppressedPartIds();
}

bool FemMeshGroupHelper::getUnsuppressedPartIdNames(std::vector<unsigned int>& ids,
                                                    std::vector<std::string>& names) const {
  FemGeometryGroup* geometry = geometryGroup();
  if (!geometry) return false;
  return geometry->getUnsuppressedPartIdNames(ids, names);
}

void FemMeshGroupHelper::removeAllMeshData() { mComponents->clear_mesh(); }

void FemMeshGroupHelper::removeMeshData(const std::vector<unsigned int>& partIds) { mComponents->remove_mesh(partIds); }

bool FemMeshGroupHelper::getDisplayFEMeshes(std::vector<unsigned int>& partIds,
                                            std::vector<kvMsh::FEDisplayMesh*>& meshes) const {
  return mComponents->getDisplayFEMeshes(partIds, meshes);
}

bool FemMeshGroupHelper::isPartMeshed(unsigned int partId) const { return mComponents->has_mesh_data(partId); }

bool FemMeshGroupHelper::arePartsMeshed(const std::vector<unsigned int>& partIds) const {
  return mComponents->has_mesh_data(partIds);
}

bool FemMeshGroupHelper::getMeshedPartIds(std::vector<unsigned int>& partIds) const {
  return mComponents->getMeshedPartIds(partIds);
}

bool FemMeshGroupHelper::hasMesh() const { return mComponents->hasMesh(); }

void FemMeshGroupHelper::getMeshStatistics(const std::vector<unsigned int>& partIds, std::vector<unsigned int>& nodes,
                                           std::vector<unsigned int>& volumes, std::vector<unsigned int>& faces,
                                           std::vector<unsigned int>& lines,
                                           std::vector<unsigned int>& particles) const {
  mComponents->getMeshStatistics(partIds, nodes, volumes, faces, lines, particles);
}

kvMsh::KorvanMesh* FemMeshGroupHelper::getKorvanMesh(unsigned int partId) const { return mComponents->get_kmesh(partId); }

KMESHMesh* FemMeshGroupHelper::getKMeshByPartId(unsigned int partId) const {
  kvMsh::KorvanMesh* mesh = mComponents->get_kmesh(partId);
  return mesh ? mesh->kmesh : nullptr;
}

void FemMeshGroupHelper::getElemIdsBySubshapeIdx(unsigned int partId, kvMsh::kvShapeType type, unsigned int index,
                                                 std::vector<unsigned int>& ids) const {
  mComponents->getElemIdsBySubshapeIdx(partId, type, index, ids);
}

unsigned int FemMeshGroupHelper::getNodeIdIncremental(unsigned int partId) const {
  return mComponents->getNodeIdIncremental(partId);
}

void FemMeshGroupHelper::clearConsolidatedMesh() { mComponents->clearConsolidatedMesh(); }

unsigned int FemMeshGroupHelper::getNearestNodeId(unsigned int partId, double x, double y, double z) const {
  return mComponents->getNearestNodeId(partId, x, y, z);
}

unsigned int FemMeshGroupHelper::getDisplayElementsCount() const { return mComponents->getDisplayElementsCount(); }

// --- the metric quantities ----------------------------------------------------------------------

int FemMeshUtilities::getMeshQuantitybyStyle(kvMsh::MeshDisplayStyle style) {
  switch (static_cast<int>(style)) {
    case 3: return 1502;
    case 4: return 1503;
    case 5:
    case 6: return 1504;
    case 7: return 1505;
    case 8: return 1506;
    case 9: return 1507;
    case 10: return 1508;
    case 11: return 1509;
    case 12: return 1510;
    default: return 0;
  }
}

int FemMeshUtilities::getMeshQuantitybyElemType(int type) {
  static const int quantities[] = {0,    1511, 1513, 1515, 1518, 1520, 1524, 1522, 1512,
                                   1514, 1517, 1519, 0,    1525, 1523, 1526, 1516, 1521};
  return type >= 1 && type <= 17 ? quantities[type] : 0;
}

unsigned int FemMeshUtilities::metricBin(double value, double lo, double width, unsigned int bins) {
  if (bins == 0) return 0;
  const double last = double(bins) - 1.0;
  const double quotient = (value - lo) / width;
  if (!std::isfinite(value) || !(quotient < double(bins))) return bins - 1;
  if (!(quotient >= 0.0)) return 0;
  double k = std::trunc(quotient);
  // The quotient can round across an edge: the value's place beside the edges themselves.
  if (k > 0.0 && value < lo + k * width) k -= 1.0;
  else if (k < last && value >= lo + (k + 1.0) * width) k += 1.0;
  return static_cast<unsigned int>(k);
}

}  // namespace Fem
