/*
 * Runs meshers on checked input and writes the results in many file formats, through one hub for
 * the whole process. run_mesh lets a mesher from the factory work with the repository, and the
 * lookups, per-part files and shape connection files read from that repository. The solver writers
 * assemble the parts into a temporary KorvanMesh, scale its nodes where the deck asks for it, and
 * run a format writer inside guarded. The boundary, body and initial condition lists are shared
 * state, which writeFrontFamily lends to the temporary mesh and detaches again after writing.
 */
#include "MeshHub.h"

#include <IFSelect_ReturnStatus.hxx>
#include <Interface_Static.hxx>
#include <STEPControl_Reader.hxx>
#include <TopAbs_ShapeEnum.hxx>
#include <TopExp_Explorer.hxx>

#include <QDir>
#include <QFileInfo>

#include <cmath>
#include <cstdio>
#include <iostream>
#include <stdexcept>

#include "Console.h"
#include "DocumentInfo.h"
#include "ExceptionHandler.h"
#include "IsolatedShapeRead.h"
#include "FrontISTRMeshHelper.h"
#include "FrontMeshInputData.h"
#include "SAssemblyMeshHelper.h"
#include <thread>
#include <memory>
#include "KMDataMeshNode.h"
#include "KMESHConditions.h"
#include "KMESHDataMesh.h"
#include "KMESHMesh.h"
#include "KorvanMesh.h"
#include "MeshHubHelper.h"
#include "MeshInputData.h"
#include "MeshInputScript.h"
#include "MeshRepository.h"
#include "MeshTools.h"
#include "MesherFactory.h"
#include "Shape2MeshAssembly.h"
#include "Shape2MeshRegion.h"

namespace kvMsh {

// The language initialises a local static once, even when several threads make the first call
// together. Every caller shares this hub and must not delete it.
MeshHub* GetMeshHub() {
  // Made on first use and kept to the end of the process: project objects that a host's exit
  // handler closes after the statics made later than it are gone still reach it.
  static MeshHub* const hub = new MeshHub();
  return hub;
}

// The hub owns these five objects. The helper receives the hub's address while the hub is still
// under construction.
MeshHub::MeshHub()
    : mRepository(new MeshRepository()),
      mMeshBCs(new KMESHBoundaryConditions()),
      mMeshBodyCs(new KMESHBodyConditions()),
      mMeshICs(new KMESHInitialConditions()),
      mHelper(new MeshHubHelper(this)) {}

// mMesher came from MesherFactory and is not deleted here.
MeshHub::~MeshHub() {
  delete mRepository;
  delete mMeshBodyCs;
  delete mMeshBCs;
  delete mMeshICs;
  delete mHelper;
}

// The cast gives null for a missing repository or one of another type, which is why the methods
// below test the result before using it.
MeshRepository* MeshHub::repository() const { return dynamic_cast<MeshRepository*>(mRepository); }

// --- Meshing ---------------------------------------------------------------------------------

int MeshHub::run_mesh(const MeshInputData& input) {
  // The input may come from a script or be built in memory: either way a mesher gets only
  // what the script's reader would have taken.
  std::string why;
  if (!input.check(&why)) {
    Viraz::MsgConsoleSingleton::Instance().Error("Error: The mesh input is not valid: %s.\n", why.c_str());
    return FEM_MESH_INVALID_INPUT;
  }
  // Kept in a member rather than a local, so that terminate_mesh and removeAllMeshData can reach
  // the mesher of the latest run.
  mMesher = MesherFactory::Get().CreateMesher(input.mesher);
  if (!mMesher || !mRepository) return FEM_MESH_NOT_IMPLEMENTED;
  const std::string directory = input.directory;
  // Regions are meshed one after another in the order of the map, and the first failure ends the
  // run with its code. Regions already finished are not undone here, and a null entry is noticed
  // only when its turn comes.
  for (const auto& [partId, entry] : input.regions) {
    if (!entry) return FEM_MESH_INVALID_INPUT;
    const int result = mMesher->run_mesh(input.meshId, directory, input.binary, int(input.dim),
                                         input.outputMesh, input.nThreads, input.logFile, *entry,
                                         mRepository);
    if (result != FEM_MESH_OK) return result;
  }
  return FEM_MESH_OK;
}

// Does nothing before the first run, when no mesher has been chosen.
void MeshHub::terminate_mesh() {
  if (mMesher) mMesher->terminate_mesh();
}

void MeshHub::terminate_netgen() {
  // Nothing to stop when netgen was never loaded.
  mMesher = MesherFactory::Get().FindMesher(MesherNetgen);
  // The lookup above replaced mMesher, so later calls of terminate_mesh and removeAllMeshData also
  // go to the mesher found there, or to none.
  if (mMesher) mMesher->terminate_mesh();
}

// The repository is emptied completely whatever the id; the id only goes to the mesher. Without a
// repository the mesher is not asked either.
void MeshHub::removeAllMeshData(int id) {
  MeshRepository* rep = repository();
  if (!rep) return;
  rep->removeAllMeshData();
  if (mMesher) mMesher->removeAllMeshData(id);
}

// --- Condition lists -------------------------------------------------------------------------

KMESHBoundaryCondition* MeshHub::getBoundaryCondition(unsigned int objectId, unsigned int index) {
  return mMeshBCs->getBoundaryCondition(objectId, index);
}

void MeshHub::addMeshBC(unsigned int objectId, unsigned int index, const std::string& name,
                        const std::vector<double>& first, std::vector<double>& second) {
  mMeshBCs->addBC(objectId, index, name, first, second);
}

void MeshHub::addMeshBCs(unsigned int objectId, std::vector<KMESHBoundaryCondition*>& conditions) {
  mMeshBCs->addBCs(objectId, conditions);
}

void MeshHub::removeMeshBCs(unsigned int objectId) { mMeshBCs->removeBCs(objectId); }

KMESHBodyCondition* MeshHub::getBodyCondition(unsigned int objectId, unsigned int index) {
  return mMeshBodyCs->getBodyCondition(objectId, index);
}

void MeshHub::addMeshBodyC(unsigned int objectId, unsigned int index, const std::string& name,
                           const std::vector<double>& first, std::vector<double>& second) {
  mMeshBodyCs->addBodyC(objectId, index, name, first, second);
}

void MeshHub::addMeshBodyCs(unsigned int objectId, std::vector<KMESHBodyCondition*>& conditions) {
  mMeshBodyCs->addBodyCs(objectId, conditions);
}

void MeshHub::removeMeshBodyCs(unsigned int objectId) { mMeshBodyCs->removeBodyCs(objectId); }

void MeshHub::removeMeshIC(unsigned int id) { mMeshICs->removeIC(id); }

// Boundary and body conditions are switched together; the initial conditions have no part in this
// flag.
void MeshHub::setAmpOutput(bool on) {
  mMeshBCs->doOutput(on);
  mMeshBodyCs->doOutput(on);
}

// One list with output on is enough for true.
bool MeshHub::isAmpOutput() const { return mMeshBCs->isDoOutput() || mMeshBodyCs->isDoOutput(); }

// --- Repository ------------------------------------------------------------------------------

MeshComponents* MeshHub::getMeshComponents(unsigned int meshGrpId) {
  MeshRepository* rep = repository();
  return rep ? rep->getMeshComponents(meshGrpId) : nullptr;
}

KorvanMesh* MeshHub::getKorvanMesh(unsigned int meshGrpId, unsigned int partId) const {
  MeshRepository* rep = repository();
  return rep ? rep->get_smesh(meshGrpId, partId) : nullptr;
}

// Null when the repository, the part's mesh or its inner mesh is missing, so callers need a single
// test.
KMESHMesh* MeshHub::getInternalKMesh(unsigned int meshGrpId, unsigned int partId) const {
  KorvanMesh* mesh = getKorvanMesh(meshGrpId, partId);
  return mesh ? mesh->kmesh : nullptr;
}

void MeshHub::removeMeshData(unsigned int meshGrpId) {
  if (MeshRepository* rep = repository()) rep->removeMeshData(meshGrpId);
}

void MeshHub::remove_post_mesh(unsigned int id) {
  if (MeshRepository* rep = repository()) rep->remove_mesh_data(MESH_DATA_POSTMESH, id);
}

// Without a repository the answer is false and partIds stays as the caller passed it. The same
// holds for the similar queries below.
bool MeshHub::getPartIdsByMeshGrpId(unsigned int meshGrpId, std::vector<unsigned int>& partIds) {
  MeshRepository* rep = repository();
  return rep && rep->getPartIdsByMeshGrpId(meshGrpId, partIds);
}

bool MeshHub::getMeshedPartIds(unsigned int meshGrpId, std::vector<unsigned int>& partIds) {
  MeshRepository* rep = repository();
  return rep && rep->getMeshedPartIds(meshGrpId, partIds);
}

bool MeshHub::getDisplayFEMeshes(unsigned int meshGrpId, std::vector<unsigned int>& partIds,
                                 std::vector<FEDisplayMesh*>& meshes) {
  MeshRepository* rep = repository();
  return rep && rep->getDisplayFEMeshes(meshGrpId, partIds, meshes);
}

FEDisplayMesh* MeshHub::getDisplayFEMeshByPartId(unsigned int meshGrpId, unsigned int partId) {
  MeshRepository* rep = repository();
  return rep ? rep->getDisplayFEMeshByPartId(meshGrpId, partId) : nullptr;
}

// Without a repository the id is 0.
unsigned int MeshHub::getCurrentMeshId() const {
  MeshRepository* rep = repository();
  return rep ? rep->getCurrentMeshId() : 0;
}

// --- Mesh input scripts ----------------------------------------------------------------------

namespace {

// Whether the data, written as a script, reads back through the script's reader, which refuses
// the sizes the mesher cannot take (infinite, not above 0). A number that JSON cannot hold (NaN)
// the script's writer refuses, naming it.
bool scriptReadsBack(const MeshInputData& data, std::string& why) {
  Json::Value root(Json::objectValue);
  if (!data.WriteJson(root)) {
    why = "the mesh has no regions";
    return false;
  }
  MeshInputData readBack;
  // The object read back is thrown away; only the reader's verdict and its reason count.
  return readBack.ReadJson(root, &why);
}

}  // namespace

bool MeshHub::writeMeshInputScript(unsigned int dim, unsigned int meshGrpId,
                                   const QString& directory, const QString& s2mFile,
                                   MesherType mesher, ShapeFileType shapeType,
                                   MeshFileFormat meshFormat, bool binary,
                                   const QString& lengthUnit, unsigned int nThreads,
                                   const std::map<unsigned int, MeshHypSettings*>& settings) {
  // An empty map or a null entry is refused before the script object is built from the settings.
  if (settings.empty()) return false;
  for (const auto& entry : settings)
    if (!entry.second) return false;
  const QString path = directory + "/minput.json";
  MeshInputScript script(dim, meshGrpId, directory.toStdString(), s2mFile.toStdString(),
                         lengthUnit.toStdString(), shapeType, meshFormat, binary, settings);
  // The constructor does not take the mesher or the thread count. Both have to be set before the
  // check below, so that what is checked is also what gets written.
  script.getData().mesher = mesher;
  script.getData().nThreads = nThreads;
  std::string why;
  // Checked before the directory is made, so refused data leaves neither a new folder nor a file
  // behind.
  if (!scriptReadsBack(script.getData(), why)) {
    Viraz::MsgConsoleSingleton::Instance().Error("Error: The mesh input script %s is not written: %s.\n",
                                                 path.toUtf8().constData(), why.c_str());
    return false;
  }
  // mkpath creates missing parent folders too.
  if (!QDir(directory).exists() && !QDir().mkpath(directory)) return false;
  return script.WriteJson(path.toUtf8().constData());
}

int MeshHub::readMeshInputScript(const std::string& directory, const std::string& fileName,
                                 MeshInputData& data, std::string* why) {
  if (directory.empty() || fileName.empty()) return FEM_MESH_NO_SCRIPT;
  MeshInputScript script(directory, fileName);
  const int result = script.readMeshInputScript(data);
  // A success clears the text, so an old reason cannot be taken for a new one. The early return
  // for an empty directory or file name leaves it untouched.
  if (why) *why = result == FEM_MESH_OK ? std::string() : script.getReadError();
  return result;
}

// --- Per-part mesh files ---------------------------------------------------------------------

int MeshHub::writeSeperatedSMesh(unsigned int meshGrpId, const std::string& directory,
                                 const std::vector<unsigned int>& partIds, MeshFileFormat format,
                                 bool binary) {
  // A missing repository and a failed write get different codes, so the caller can tell them
  // apart.
  MeshRepository* rep = repository();
  if (!rep) return FEM_MESH_NOT_IMPLEMENTED;
  return rep->writeMeshFiles(meshGrpId, format, binary, partIds, directory) ? FEM_MESH_OK
                                                                           : FEM_MESH_WRITE_FAILED;
}

// --- Solver meshes -------------------------------------------------------------------------

namespace {

// Returns false in every case, so that a caller can report and leave in one statement.
bool reportFailure(const QString& path, const char* why) {
  Viraz::MsgConsoleSingleton::Instance().Error("Error: The mesh file %s is not written: %s\n",
                                               path.toUtf8().constData(), why);
  return false;
}

// Runs a writer of the mesh database; its failure is reported.
template <class F>
bool guarded(const QString& path, F&& write) {
  // True means only that no std::exception was thrown; a value returned by the writer is not
  // looked at. Exceptions of other types pass on to the caller.
  try {
    write();
  } catch (const std::exception& e) {
    return reportFailure(path, e.what());
  }
  return true;
}

// NaN fails the first comparison, and infinity fails isfinite. Zero would collapse all nodes into
// one point, and a negative factor would mirror the mesh.
bool usableLengthFactor(double factor) { return factor > 0.0 && std::isfinite(factor); }

// Multiplies the coordinates of an assembled mesh by the deck's length factor. The assembled
// mesh holds copies of the part meshes' nodes: moving them leaves the model as it is.
void scaleNodes(KorvanMesh& mesh, double factor) {
  // With factor 1000 a node at x = 0.25 moves to 250. A factor of 1 leaves early, which spares a
  // pass over all nodes. Pass only an assembled mesh: a part mesh from the repository would be
  // changed for good.
  if (factor == 1.0 || !mesh.kmesh) return;
  if (KMESHDataMesh* data = mesh.kmesh->get_data_mesh()) {
    for (KMDataNodeIteratorPtr it = data->get_nodes_iterator(); it && it->more();) {
      const KMDataMeshNode* n = it->next();
      if (n) data->move_node(n, n->X() * factor, n->Y() * factor, n->Z() * factor);
    }
  }
}

}  // namespace

bool MeshHub::writeSingleFile(const KorvanMesh* mesh, MeshFileFormat format, bool binary,
                              const QString& path) {
  if (!mesh || !mesh->kmesh) return false;
  KMESHMesh* m = mesh->kmesh;
  // A machine that reports one thread (or none) still writes one piece.
  const unsigned int pieces = std::max(1u, std::thread::hardware_concurrency() / 2);
  // The cases are the numeric values of MeshFileFormat, so renumbering that enum means changing
  // them as well. The binary request reaches only the unv, pvtu and vtu writers. A value without a
  // case gives false with no message, while a writer that throws is reported.
  switch (int(format)) {
    case 1: return guarded(path, [&] { m->write_unv_file(path, binary); });
    case 3: return guarded(path, [&] { m->ExportISTRMesh(path); });
    case 4: return guarded(path, [&] { m->write_cgns_mesh(path); });
    case 6: return guarded(path, [&] { m->ExportNastranMesh(path); });
    case 7: return guarded(path, [&] { m->ExportAbaqusMesh(path); });
    case 10: return guarded(path, [&] { m->write_gmsh_mesh(path, false, nullptr, false); });
    case 14: return guarded(path, [&] { m->write_pvtu_mesh(path, binary, pieces); });
    case 15: return guarded(path, [&] { m->write_vtu_mesh(path, binary); });
    case 17: return guarded(path, [&] { m->write_mfem_mesh(path, false); });
    case 20: return guarded(path, [&] { m->write_su2_mesh(path, false); });
    case 21: return guarded(path, [&] { m->write_radioss_mesh(path, false); });
    case 22: return guarded(path, [&] { m->write_openfoam_mesh(path, false); });
    case 23: return guarded(path, [&] { m->write_elmer_mesh(path); });
    case 24: return guarded(path, [&] { m->ExportApdlMesh(path); });
    case 25: return guarded(path, [&] { m->write_lsdyna_mesh(path, false); });
    // Differs from case 10 only in the last argument of the gmsh writer.
    case 26: return guarded(path, [&] { m->write_gmsh_mesh(path, false, nullptr, true); });
    case 27: return guarded(path, [&] { m->write_aster_mail_mesh(path); });
    default: return false;
  }
}

bool MeshHub::exportMesh(const MeshComponents* components, const FrontMeshInputData& input,
                         MeshFileFormat format, bool binary, const QString& path) {
  // The result is not looked at: a folder that cannot be made shows up when the writer fails to
  // open its file.
  createPathIfNeed(path);
  // The assembled mesh lives only for this call, and the unique_ptr frees it on every way out.
  auto mesh = std::make_unique<KorvanMesh>();
  SAssemblyMeshHelper helper;
  if (!helper.consolidateMesh(input, components, mesh.get()))
    return reportFailure(path, "the parts cannot be assembled");
  // Unlike writeAssemblySMesh, no scaleNodes call comes first, so this method does not apply the
  // deck's length factor to the nodes.
  return writeSingleFile(mesh.get(), format, binary, path);
}

bool MeshHub::writeAssemblySMesh(const MeshComponents* components, const QString& path,
                                 const FrontMeshInputData& input, bool binary) {
  // Tested first, so that a bad factor costs no assembly and creates no folder.
  if (!usableLengthFactor(input.lengthFactor)) return reportFailure(path, "the deck's length factor is not positive");
  createPathIfNeed(path);
  auto mesh = std::make_unique<KorvanMesh>();
  SAssemblyMeshHelper helper;
  if (!helper.consolidateMesh(input, components, mesh.get()))
    return reportFailure(path, "the parts cannot be assembled");
  // Has to follow consolidateMesh, which fills the mesh with nodes.
  scaleNodes(*mesh, input.lengthFactor);
  const Viraz::DocumentInfo info(path.toUtf8().toStdString());
  const std::string name = info.document_name();
  std::string ext = info.extension(false);
  // The cast matters because tolower is undefined for negative char values. "CGNS" becomes "cgns",
  // so extensions match in either case, while the full names below are compared as written.
  for (char& c : ext) c = char(std::tolower(static_cast<unsigned char>(c)));
  KMESHMesh* m = mesh->kmesh;
  if (!m) return false;
  // Full names are tried before extensions. The extension tests further down know neither su2 nor
  // inc, so these files are recognised by their whole name alone.
  if (name == "mesh_korvan.su2") return guarded(path, [&] { m->write_su2_mesh(path, false); });
  if (name == "radioss_korvan.inc")
    return guarded(path, [&] { m->write_radioss_mesh(path, false); });
  if (name == MeshTools::getMeshFileNameByType(MeshFileLsDyna))
    return guarded(path, [&] { m->write_lsdyna_mesh(path, false); });
  if (name == MeshTools::getMeshFileNameByType(MeshFileOpenFoam))
    return guarded(path, [&] { m->write_openfoam_mesh(path, false); });
  if (ext == "mmesh") return guarded(path, [&] { m->write_mfem_mesh(path, false); });
  if (ext == "msh") return guarded(path, [&] { m->write_gmsh_mesh(path, false, nullptr, false); });
  if (ext == "unv" || ext == "kmsh") return guarded(path, [&] { m->write_unv_file(path, binary); });
  if (ext == "vtu" || ext == "pvtu") return guarded(path, [&] { m->write_vtu_mesh(path, binary); });
  if (ext == "vtk") return guarded(path, [&] { m->write_vtk_mesh(path, binary); });
  if (ext == "bdf" || ext == "nas") return guarded(path, [&] { m->ExportNastranMesh(path); });
  if (ext == "cgns") return guarded(path, [&] { m->write_cgns_mesh(path); });
  // This throw stands outside guarded, so an unknown extension reaches the caller as an exception,
  // not as false.
  throw Viraz::ExceptionHandler(
      ("Couldn't recognize the mesh file extension " + ext + "\n").c_str());
}

bool MeshHub::writeFrontFamily(FrontWriter writer, const MeshComponents* components,
                               const QString& path, const FrontMeshInputData& input) {
  const double factor = input.lengthFactor;
  if (!usableLengthFactor(factor)) return reportFailure(path, "the deck's length factor is not positive");
  // The shell thicknesses are lengths of the deck as well, and a beam section's area and second
  // moments (after its direction) an area and lengths to the fourth.
  FrontMeshInputData scaled = input;
  // Only the copy is scaled; the unscaled values in input are needed again at the end. With factor
  // 1000 a thickness of 0.002 becomes 2.
  for (double& t : scaled.shellThicknesses) t *= factor;
  // Entries 0 to 2 are the direction and stay as they are. With factor 10, an area of 2 at index 3
  // becomes 200, and a second moment of 3 at index 4, 5 or 6 becomes 30000. A shorter section is
  // scaled as far as it reaches.
  for (std::vector<double>& section : scaled.beamCrossSections)
    for (std::size_t k = 3; k < section.size() && k < 7; ++k) section[k] *= k == 3 ? factor * factor : std::pow(factor, 4);
  // A thickness or section that the factor takes beyond the range of a double would go onto its
  // section card as "inf".
  bool thick = false;
  // A negative index means that nothing overflows. Otherwise it picks the part to name in the
  // message, by its id when the list of names is too short, and thick tells which kind of value
  // failed. This happens before the assembly, so no file has been started.
  if (const int i = input.overflowingSection(thick); i >= 0) {
    const std::string part = std::size_t(i) < input.partNames.size() ? input.partNames[i] : std::to_string(input.partIds[i]);
    const std::string why = "the " + std::string(thick ? "shell thickness" : "beam section") + " of the part " + part +
                            " overflows in the deck's length unit";
    return reportFailure(path, why.c_str());
  }
  auto mesh = std::make_unique<KorvanMesh>();
  FrontISTRMeshHelper helper;
  // Takes the scaled copy, so that the sections agree with the nodes, which are scaled by the same
  // factor after the assembly.
  if (!helper.consolidateMesh(scaled, components, mesh.get()))
    return reportFailure(path, "the parts cannot be assembled");
  if (!mesh->kmesh) return false;
  scaleNodes(*mesh, factor);
  // Lent, not given: the three lists belong to the hub and are detached below.
  mesh->set_amp_group(mMeshBCs);
  mesh->set_ic_group(mMeshICs);
  mesh->set_bodyc_amp_group(mMeshBodyCs);
  // Only these two writers receive the zero temperature.
  if (writer == FrontIstr || writer == FrontApdl) mesh->setTemperatureZero(input.getTemperatureZero());
  KMESHMesh* m = mesh->kmesh;
  bool ok = false;
  switch (writer) {
    case FrontIstr: {
      std::string ext = Viraz::DocumentInfo(path.toUtf8().toStdString()).extension(false);
      for (char& c : ext) c = char(std::tolower(static_cast<unsigned char>(c)));
      // One front end, two formats: the extension inp, in either case, selects the Abaqus writer,
      // and any other extension the FrontISTR one.
      ok = ext == "inp" ? guarded(path, [&] { m->ExportAbaqusMesh(path); })
                        : guarded(path, [&] { m->ExportISTRMesh(path); });
      break;
    }
    case FrontNastran: ok = guarded(path, [&] { m->ExportNastranMesh(path); }); break;
    case FrontAbaqus: ok = guarded(path, [&] { m->ExportAbaqusMesh(path); }); break;
    case FrontElmer: ok = guarded(path, [&] { m->write_elmer_mesh(path); }); break;
    case FrontApdl: ok = guarded(path, [&] { m->ExportApdlMesh(path); }); break;
  }
  // The lists stay the hub's.
  mesh->set_amp_group(nullptr);
  // Detached while the temporary mesh still exists, since it is destroyed on return and the hub
  // goes on using the lists. A writer that throws a std::exception only sets ok to false through
  // guarded, so these lines still run.
  mesh->set_ic_group(nullptr);
  mesh->set_bodyc_amp_group(nullptr);
  // The part meshes keep the model's shell thicknesses.
  if (factor != 1.0) {
    // Stops at the shorter of the two lists, so a part without a layer type is left alone.
    for (std::size_t i = 0; i < input.partIds.size() && i < input.shellLayerTypes.size(); ++i) {
      KorvanMesh* part = components->get_kmesh(input.partIds[i]);
      if (!part || (int(part->topoType) != 2 && int(part->topoType) != 11)) continue;
      // Takes the values from input, not from scaled. Where the lists are too short, the thickness
      // falls back to 0 and the integration points to 3.
      part->setShellInfo(input.shellLayerTypes[i],
                         {i < input.shellThicknesses.size() ? input.shellThicknesses[i] : 0.0},
                         i < input.shellIntegrationPoints.size() ? input.shellIntegrationPoints[i] : 3u);
    }
  }
  return ok;
}

// This and the four methods below differ only in the FrontWriter they pass; checks, scaling and
// assembly are common to them all in writeFrontFamily.
bool MeshHub::writeFrontMesh(const MeshComponents* c, const QString& p, const FrontMeshInputData& i) {
  return writeFrontFamily(FrontIstr, c, p, i);
}
bool MeshHub::writeNasMesh(const MeshComponents* c, const QString& p, const FrontMeshInputData& i) {
  return writeFrontFamily(FrontNastran, c, p, i);
}
bool MeshHub::writeAbaMesh(const MeshComponents* c, const QString& p, const FrontMeshInputData& i) {
  return writeFrontFamily(FrontAbaqus, c, p, i);
}
bool MeshHub::writeElmerMesh(const MeshComponents* c, const QString& p, const FrontMeshInputData& i) {
  return writeFrontFamily(FrontElmer, c, p, i);
}
bool MeshHub::writeApdlMesh(const MeshComponents* c, const QString& p, const FrontMeshInputData& i) {
  return writeFrontFamily(FrontApdl, c, p, i);
}

// --- Shape-to-mesh connection ----------------------------------------------------------------

namespace {

// Writes the connection file of the meshed parts among partIds; fill gives each part's region
// its kind and elements. With needsData, a part whose mesh holds no data fails the write.
template <class Fill>
bool writeConnectionFile(MeshRepository* rep, unsigned int dim, unsigned int meshGrpId,
                         const std::string& path, const std::vector<unsigned int>& partIds,
                         const std::vector<std::string>& partNames, MeshFileFormat format,
                         bool binary, bool needsData, Fill fill) {
  // Collects one region per meshed part in an assembly and writes the file at the end, in a single
  // step. The callers differ in how fill sets a region's kind and elements.
  std::cout << "Writing shape-mesh connectivity file: " << path << std::endl;
  if (!rep) return false;
  Shape2MeshAssembly assembly(dim, meshGrpId, MeshTools::getSuffixByMeshFileFormat(format), binary);
  for (std::size_t i = 0; i < partIds.size(); ++i) {
    const unsigned int p = partIds[i];
    TopoDS_Shape shape;
    MeshTopoType topo = MeshTopoNone;
    std::vector<double> box;
    kvCAE::ParticleByType particles = kvCAE::ParticleByNone;
    // Fills shape, topo, box and particles for the part. A part it does not find is passed over,
    // so the file covers only the meshed ones and the write can still succeed.
    if (!rep->GetMeshedShapeById(MESH_DATA_SMESH, meshGrpId, p, shape, topo, box, particles))
      continue;
    KorvanMesh* part = rep->get_smesh(meshGrpId, p);
    if (!part || !part->kmesh) continue;
    // Leaves before Write is reached, so one part without data means that no file is written for
    // any part.
    if (needsData && !part->kmesh->get_data_mesh()) return false;
    // The names run parallel to partIds; a part beyond their end gets an empty name. The region is
    // handed to the assembly below and not deleted here.
    auto* region = new Shape2MeshRegion(p, i < partNames.size() ? partNames[i] : std::string(),
                                        box, particles);
    fill(shape, topo, part->kmesh, region);
    assembly.AddRegion(p, region);
  }
  return assembly.Write(path.c_str());
}

}  // namespace

bool MeshHub::writeShape2MeshConnection(unsigned int dim, unsigned int meshGrpId,
                                        const std::string& path,
                                        const std::vector<unsigned int>& partIds,
                                        const std::vector<std::string>& partNames,
                                        MeshFileFormat format, bool binary) {
  return writeConnectionFile(
      repository(), dim, meshGrpId, path, partIds, partNames, format, binary, true,
      [this](const TopoDS_Shape& shape, MeshTopoType topo, auto* mesh, Shape2MeshRegion* region) {
        // Recorded before the elements are added, so a region of a kind without a case below still
        // states its kind, though it has no elements.
        region->topoType = topo;
        switch (static_cast<int>(topo)) {
          case MeshTopoSolid:
          case MeshTopoShell:
          case MeshTopoFluid3d:
          case MeshTopoFluid2d:
          case MeshTopoMlShell:
            // Parts with surfaces are connected at three levels, by faces, edges and vertices.
            mHelper->addShapeElems2Region(shape, TopAbs_FACE, mesh, region);
            mHelper->addShapeElems2Region(shape, TopAbs_EDGE, mesh, region);
            mHelper->addShapeElems2Region(shape, TopAbs_VERTEX, mesh, region);
            break;
          case MeshTopoBeam:
          case MeshTopoTruss:
          case MeshTopoFluid1d:
            // Line parts have no faces to connect, so they start at the edges.
            mHelper->addShapeElems2Region(shape, TopAbs_EDGE, mesh, region);
            mHelper->addShapeElems2Region(shape, TopAbs_VERTEX, mesh, region);
            break;
          case 7:  // a single vertex
            mHelper->addShapeElems2Region(shape, TopAbs_VERTEX, mesh, region);
            break;
          default:
            break;
        }
      });
}

bool MeshHub::writeSTL2MeshConnection(unsigned int dim, unsigned int meshGrpId,
                                      const std::string& path,
                                      const std::vector<unsigned int>& partIds,
                                      const std::vector<std::string>& partNames,
                                      MeshFileFormat format, bool binary) {
  // Passes false for needsData: a part whose mesh holds no data still gets a region here, where
  // writeShape2MeshConnection would fail.
  return writeConnectionFile(
      repository(), dim, meshGrpId, path, partIds, partNames, format, binary, false,
      [this](const TopoDS_Shape& shape, MeshTopoType, auto* mesh, Shape2MeshRegion* region) {
        // The kind is taken from the shape itself, not from the one recorded in the repository,
        // which is the unnamed parameter. A null shape, or a type without a case such as a
        // compound, stays at MeshTopoNone.
        MeshTopoType own = MeshTopoNone;
        if (!shape.IsNull()) {
          switch (shape.ShapeType()) {
            case TopAbs_SOLID: own = MeshTopoSolid; break;
            case TopAbs_SHELL: own = MeshTopoShell; break;
            case TopAbs_WIRE: own = MeshTopoBeam; break;
            case TopAbs_VERTEX: own = MeshTopoType(7); break;
            default: break;
          }
        }
        region->topoType = own;
        // Only faces are connected, so the region of a wire or a vertex carries its kind and no
        // elements.
        if (own == MeshTopoSolid || own == MeshTopoShell)
          mHelper->addSTLElems2Region(shape, TopAbs_FACE, mesh, region);
      });
}

bool MeshHub::readShape2MeshConnection(const QString& path, Shape2MeshAssembly& assembly) {
  return assembly.Read(path.toUtf8().constData());
}

// --- Utilities -------------------------------------------------------------------------------

bool MeshHub::createPathIfNeed(const QString& filePath) {
  // Works on the folder that holds the file: for "out/a/mesh.inp" it makes "out/a". A relative
  // path is resolved against the current directory.
  const QString dir = QFileInfo(filePath).absolutePath();
  if (dir.isEmpty()) return false;
  if (QDir(dir).exists()) return true;
  return QDir().mkpath(dir);
}

void MeshHub::read_STEP(const char* fileName, TopoDS_Shape& shape) {
  // A null name would be undefined behaviour when the string below is built from it.
  if (!fileName) throw std::logic_error("read_STEP: no file name");
  // Open CASCADE's STEP reader can crash or go round for ever on a damaged file: the file is
  // read in a child process. The reader converts lengths to the unit of a process-wide setting:
  // the child asks for metres, and this process's setting stays as it was however the read ends.
  const std::string file = fileName;
  // The callback runs in the child, so it can hand back results only through out and why. It
  // reports a failure by filling why and returning false.
  const IsolatedShapes read = readShapesIsolated(
      fileName, "STEP",
      [&file](IsolatedShapes& out, std::string& why) {
        // Set once the reader is made: making the first one of a process sets the defaults.
        STEPControl_Reader reader;
        Interface_Static::SetCVal("xstep.cascade.unit", "M");
        if (reader.ReadFile(file.c_str()) != IFSelect_RetDone) {
          why = "Error: the STEP file " + file + " cannot be read";
          return false;
        }
        // A file can pass ReadFile and still have failed in parts, so the load is examined
        // separately before anything is transferred.
        if (const std::string failure = recordLoadFailure(reader); !failure.empty()) {
          why = "Error: the STEP file " + file + " is damaged: " + failure;
          return false;
        }
        reader.TransferRoots();
        // OneShape joins several roots into one compound, so a file with three bodies still gives
        // a single entry. Without a transferred root it gives a null shape, which the check after
        // the read catches.
        out.shapes.push_back(reader.OneShape());
        return true;
      },
      "Error: the ");
  if (read.shapes.size() != 1 || read.shapes.front().IsNull())
    throw Viraz::ExceptionHandler("Error: the STEP file " + file + " holds no shape");
  // Assigned only after all checks, so the caller's shape keeps its value when this method throws.
  shape = read.shapes.front();
}

}  // namespace kvMsh
