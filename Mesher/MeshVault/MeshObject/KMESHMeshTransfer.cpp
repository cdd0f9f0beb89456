// Import and export entry points of the mesh object: each builds one format driver, hands it
// the data mesh, the groups its format uses (chosen by the kind of their data groups) and the
// condition lists of the solver decks, runs it and discards it.
//
// The drivers of formats that this build does not hold yet are found by their headers: an
// entry point whose driver is missing raises "<format> export is not built" (readers return
// 0), and starts working as soon as the driver's folder is in the library.

#include <list>
#include <vector>

#include "KMDataMeshElem.h"
#include "KMDataMeshElemGroup.h"
#include "KMESHConditions.h"
#include "KMESHDataGroup.h"
#include "KMESHDataMesh.h"
#include "KMESHGroup.h"
#include "KMESHMesh.h"
#include "KORVANException.h"
#include "AmplitudeGroup.h"

#include "TransferUNVKMDataReadMesh.h"
#include "TransferUNVKMDataWriteMesh.h"
#include "DriverVTKUnstructuredGrid_Read.h"
#include "DriverVTKUnstructuredGrid_Write.h"
#include "DriverAbaqusKMDataWriteMesh.h"
#include "DriverISTRKMDataWriteMesh.h"
#if __has_include("TransferDATKMDataMesh.h")
#include "TransferDATKMDataMesh.h"
#define KMESH_HAS_DAT 1
#endif
#if __has_include("TransferSTLKMDataMesh.h")
#include "TransferSTLKMDataMesh.h"
#define KMESH_HAS_STL 1
#endif
#if __has_include("DriverGmshDataWriteMesh.h")
#include "DriverGmshDataWriteMesh.h"
#define KMESH_HAS_GMSH 1
#endif
#if __has_include("DriverAsterDataWriteMesh.h")
#include "DriverAsterDataWriteMesh.h"
#define KMESH_HAS_ASTER 1
#endif
#if __has_include("DriverApdlKMDataWriteMesh.h")
#include "DriverApdlKMDataWriteMesh.h"
#define KMESH_HAS_APDL 1
#endif
#if __has_include("DriverAvsKMDataWriter.h")
#include "DriverAvsKMDataWriter.h"
#define KMESH_HAS_AVS 1
#endif
#if __has_include("DriverCGNS_Write.h") && __has_include("DriverCGNS_Read.h")
#include "DriverCGNS_Read.h"
#include "DriverCGNS_Write.h"
#define KMESH_HAS_CGNS 1
#endif
#if __has_include("DriverMFEMDataWriteMesh.h")
#include "DriverMFEMDataWriteMesh.h"
#define KMESH_HAS_MFEM 1
#endif
#if __has_include("DriverSu2DataWriteMesh.h")
#include "DriverSu2DataWriteMesh.h"
#define KMESH_HAS_SU2 1
#endif
#if __has_include("DriverOpenFoamDataWriteMesh.h")
#include "DriverOpenFoamDataWriteMesh.h"  // with DriverOpenFoamPolyMeshWrite
#define KMESH_HAS_FOAM 1
#endif
#if __has_include("DriverElmerKMDataWriteMesh.h")
#include "DriverElmerKMDataWriteMesh.h"
#define KMESH_HAS_ELMER 1
#endif
#if __has_include("DriverNastranKMDataWriteMesh.h")
#include "DriverNastranKMDataWriteMesh.h"
#define KMESH_HAS_NASTRAN 1
#endif
#if __has_include("DriverRadiossDataWriteMesh.h")
#include "DriverRadiossDataWriteMesh.h"
#define KMESH_HAS_RADIOSS 1
#endif
#if __has_include("DriverLsDynaDataWriteMesh.h")
#include "DriverLsDynaDataWriteMesh.h"
#define KMESH_HAS_LSDYNA 1
#endif

namespace {

/// How a group of a kind reaches a writer.
enum Role { NONE, BC, CONTACT, MAT, BODY, BODYC, CE };

/// The group tables by data-group kind 0 to 11 (4 and 5 reach no writer).
struct GroupTable {
  Role role[12];
};
//                              0   1        2        3    4     5     6     7     8      9   10  11
const GroupTable tableU = {{BC, NONE, NONE, MAT, NONE, NONE, NONE, NONE, NONE, BC, BC, NONE}};
const GroupTable tableM = {{BC, CONTACT, CONTACT, NONE, NONE, NONE, NONE, NONE, NONE, BC, BC, BC}};
const GroupTable tableS = {{BC, BC, BC, NONE, NONE, NONE, NONE, NONE, NONE, BC, NONE, BC}};
const GroupTable tableF = {{BC, BC, BC, MAT, NONE, NONE, NONE, NONE, MAT, BC, BC, BC}};
const GroupTable tableG = {{BC, BC, BC, NONE, NONE, NONE, NONE, NONE, NONE, BC, BC, BC}};
const GroupTable tableGAster = {{BC, BC, BC, MAT, NONE, NONE, NONE, NONE, NONE, BC, BC, BC}};
const GroupTable tableA = {{BC, BC, BC, MAT, NONE, NONE, NONE, NONE, NONE, BC, BC, BC}};
const GroupTable tableX = {{BC, CONTACT, CONTACT, MAT, NONE, NONE, CE, CE, BODYC, BC, BC, CONTACT}};
const GroupTable tableR = {{BC, CONTACT, CONTACT, BODY, NONE, NONE, NONE, NONE, BODYC, BC, BC, CONTACT}};
const GroupTable tableC = {{BC, NONE, NONE, MAT, NONE, NONE, NONE, NONE, NONE, BC, NONE, NONE}};

template <class D>
void hand(D& d, Role role, KMESHDataGroupBase* g) {
  switch (role) {
    case BC:
      if constexpr (requires { d.add_mesh_bc_group(g); }) d.add_mesh_bc_group(g);
      break;
    case CONTACT:
      if constexpr (requires { d.add_mesh_contact_group(g); }) d.add_mesh_contact_group(g);
      break;
    case MAT:
      if constexpr (requires { d.add_mesh_mat_group(g); }) d.add_mesh_mat_group(g);
      break;
    case BODY:
      if constexpr (requires { d.add_mesh_body_group(g); }) d.add_mesh_body_group(g);
      break;
    case BODYC:
      if constexpr (requires { d.add_mesh_bodyc_group(g); }) d.add_mesh_bodyc_group(g);
      break;
    case CE:
      if constexpr (requires { d.add_mesh_ce_group(g->get_id(), g); })
        d.add_mesh_ce_group(g->get_id(), g);
      break;
    default:
      break;
  }
}

/// A driver run: a status that is neither success nor a warning is a failure.
bool failed(int status) { return status != TRANSFER_OK && status != TRANSFER_WARN_SKIPPED; }

[[noreturn]] void notBuilt(const char* format) {
  throw KORVANException((std::string("\"") + format + " export is not built\"").c_str());
}

}  // namespace

std::string KMESHMesh::meshName() const { return "Mesh_" + std::to_string(myDataMesh->get_dp_id()); }

namespace {

/// The settings every writer takes, and the groups of the mesh's own data mesh by the table.
/// A writer with a table must take boundary groups: a driver whose group interface is
/// misnamed fails to build here rather than silently receiving no group.
template <const GroupTable* TABLE = nullptr, class D>
void prepare(D& d, KMESHMesh& mesh, const std::map<int, KMESHGroup*>& groups, const QString& file,
             const KMESHDataMesh* given, bool meshId = true) {
  d.set_file_name(file.toStdString());
  d.set_mesh(const_cast<KMESHDataMesh*>(given ? given : mesh.get_data_mesh()));
  if (meshId) d.set_mesh_id(mesh.get_id());
  if constexpr (TABLE != nullptr) {
    static_assert(requires(KMESHDataGroupBase* g) { d.add_mesh_bc_group(g); },
                  "a writer with a group table takes boundary groups");
    if (given) return;
    for (const auto& [id, group] : groups) {
      KMESHDataGroupBase* dg = group->get_group_database();
      if (!dg) continue;
      dg->set_internal_name(group->get_name());
      const int kind = int(dg->get_group_type());
      if (kind >= 0 && kind < 12) hand(d, TABLE->role[kind], dg);
    }
  }
}

template <class D>
void run(D& d, bool binary) {
  if (failed(int(d.Execute(binary)))) throw KORVANException("Export failed");
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Writers

void KMESHMesh::write_dat_file(const QString& file, const KMESHDataMesh* mesh) {
#ifdef KMESH_HAS_DAT
  TransferDATKMDataWriteMesh d;
  prepare(d, *this, myGroups, file, mesh);
  run(d, false);
#else
  (void)file, (void)mesh;
  notBuilt("DAT");
#endif
}

void KMESHMesh::write_unv_file(const QString& file, bool binary, const KMESHDataMesh* mesh) {
  TransferUNVKMDataWriteMesh d;
  prepare<&tableU>(d, *this, myGroups, file, mesh);
  run(d, binary);
}

void KMESHMesh::write_stl_file(const QString& file, bool ascii, const KMESHDataMesh* mesh) {
#ifdef KMESH_HAS_STL
  TransferSTLKMDataWriteMesh d;
  prepare(d, *this, myGroups, file, mesh);
  d.set_is_ascii(ascii);
  run(d, !ascii);
#else
  (void)file, (void)ascii, (void)mesh;
  notBuilt("STL");
#endif
}

void KMESHMesh::write_vtu_mesh(const QString& file, bool binary, const KMESHDataMesh* mesh) {
  DriverVTKUnstructuredGrid_Write d;
  prepare(d, *this, myGroups, file, mesh, false);
  d.set_mesh_name(meshName());
  run(d, binary);
}

void KMESHMesh::write_pvtu_mesh(const QString& file, bool binary, unsigned pieces,
                                const KMESHDataMesh* mesh) {
  DriverVTKUnstructuredGrid_Write d;
  prepare(d, *this, myGroups, file, mesh, false);
  d.set_mesh_name(meshName());
  d.number_of_pieces = pieces;
  run(d, binary);
}

void KMESHMesh::write_cgns_mesh(const QString& file, const KMESHDataMesh* mesh) {
#ifdef KMESH_HAS_CGNS
  DriverCGNS_Write d;
  prepare<&tableC>(d, *this, myGroups, file, mesh);
  run(d, false);
#else
  (void)file, (void)mesh;
  notBuilt("CGNS");
#endif
}

void KMESHMesh::ExportCGNS(const QString& file, const KMESHDataMesh* mesh) {
#ifdef KMESH_HAS_CGNS
  DriverCGNS_Write d;
  prepare(d, *this, myGroups, file, mesh, false);
  d.set_mesh_name(meshName());
  run(d, false);
#else
  (void)file, (void)mesh;
  notBuilt("CGNS");
#endif
}

void KMESHMesh::write_gmsh_mesh(const QString& file, bool binary, const KMESHDataMesh* mesh,
                                bool asterNames) {
#ifdef KMESH_HAS_GMSH
  DriverGmshDataWriteMesh d;
  if (asterNames)
    prepare<&tableGAster>(d, *this, myGroups, file, mesh);
  else
    prepare<&tableG>(d, *this, myGroups, file, mesh);
  d.asterNaming = asterNames;
  run(d, binary);
#else
  (void)file, (void)binary, (void)mesh, (void)asterNames;
  notBuilt("Gmsh");
#endif
}

void KMESHMesh::write_aster_mail_mesh(const QString& file, const KMESHDataMesh* mesh) {
#ifdef KMESH_HAS_ASTER
  DriverAsterDataWriteMesh d;
  prepare<&tableA>(d, *this, myGroups, file, mesh);
  run(d, false);
#else
  (void)file, (void)mesh;
  notBuilt("Code_Aster");
#endif
}

void KMESHMesh::ExportApdlMesh(const QString& file, const KMESHDataMesh* mesh) {
#ifdef KMESH_HAS_APDL
  DriverApdlKMDataWriteMesh d;
  prepare<&tableU>(d, *this, myGroups, file, mesh);
  d.set_length_unit(myLengthUnit);
  run(d, false);
#else
  (void)file, (void)mesh;
  notBuilt("APDL");
#endif
}

void KMESHMesh::ExportAbaqusMesh(const QString& file, const KMESHDataMesh* mesh) {
  DriverAbaqusKMDataWriteMesh d;
  prepare<&tableX>(d, *this, myGroups, file, mesh);
  run(d, false);
}

void KMESHMesh::writeAvsUcdFile(const QString& file, kvMsh::MeshTopoType topology, bool flag,
                                const KMESHDataMesh* mesh) {
#ifdef KMESH_HAS_AVS
  DriverAvsKMDataWriter d(myId, const_cast<KMESHDataMesh*>(mesh ? mesh : myDataMesh), topology,
                          file.toStdString());
  run(d, flag);
#else
  (void)file, (void)topology, (void)flag, (void)mesh;
  notBuilt("AVS");
#endif
}

namespace {

/// The amplitude tables of a condition list as new groups (the writer owns them then).
template <class LIST, class GET>
std::list<kvMsh::AmplitudeGroup*> amplitudesOf(const LIST* list, GET get) {
  std::list<kvMsh::AmplitudeGroup*> groups;
  if (!list) return groups;
  for (const auto& [key, c] : list->get_conditions()) {
    int owner = -1, index = -1;
    std::string name;
    std::vector<double> amps, times;
    get(*c, owner, index, name, amps, times);
    groups.push_back(new kvMsh::AmplitudeGroup(owner, index, name, amps, times));
  }
  return groups;
}

std::vector<kvMsh::InitialConditionGroup*> initialConditionsOf(const kvMsh::KMESHInitialConditions* l) {
  std::vector<kvMsh::InitialConditionGroup*> v;
  if (l)
    for (const auto& [id, g] : l->get_conditions()) v.push_back(g);
  return v;
}

template <class D>
void handConditions(D& d, kvMsh::KMESHBoundaryConditions* amps, kvMsh::KMESHBodyConditions* body,
                    kvMsh::KMESHInitialConditions* ics) {
  if constexpr (requires(std::list<kvMsh::AmplitudeGroup*>& l) { d.add_amp_group(l); }) {
    if (amps) {
      std::list<kvMsh::AmplitudeGroup*> l = amplitudesOf(
          amps, [](const kvMsh::KMESHBoundaryCondition& c, int& o, int& i, std::string& n,
                   std::vector<double>& a, std::vector<double>& t) { c.getBCAmpData(o, i, n, a, t); });
      d.add_amp_group(l);
    }
    if (body) {
      std::list<kvMsh::AmplitudeGroup*> l = amplitudesOf(
          body, [](const kvMsh::KMESHBodyCondition& c, int& o, int& i, std::string& n,
                   std::vector<double>& a, std::vector<double>& t) { c.getBodyCAmpData(o, i, n, a, t); });
      d.add_amp_group(l);
    }
  }
  if (ics) d.set_mesh_ic_group(initialConditionsOf(ics));
}

}  // namespace

void KMESHMesh::ExportISTRMesh(const QString& file, const KMESHDataMesh* mesh) {
  DriverISTRKMDataWriteMesh d;
  prepare<&tableX>(d, *this, myGroups, file, mesh);
  d.set_length_unit(myLengthUnit);
  handConditions(d, myAmplitudes, myBodyConditions, myInitialConditions);
  run(d, false);
}

void KMESHMesh::ExportNastranMesh(const QString& file, const KMESHDataMesh* mesh) {
#ifdef KMESH_HAS_NASTRAN
  DriverNastranKMDataWriteMesh d;
  prepare<&tableX>(d, *this, myGroups, file, mesh);
  run(d, false);
#else
  (void)file, (void)mesh;
  notBuilt("Nastran");
#endif
}

void KMESHMesh::write_elmer_mesh(const QString& folder) {
#ifdef KMESH_HAS_ELMER
  DriverElmerKMDataWriteMesh d;
  prepare<&tableX>(d, *this, myGroups, QString(), nullptr);
  d.set_folder(folder);
  run(d, false);
#else
  (void)folder;
  notBuilt("Elmer");
#endif
}

void KMESHMesh::write_mfem_mesh(const QString& file, bool binary, const KMESHDataMesh* mesh) {
#ifdef KMESH_HAS_MFEM
  DriverMFEMDataWriteMesh d;
  prepare<&tableM>(d, *this, myGroups, file, mesh);
  run(d, binary);
#else
  (void)file, (void)binary, (void)mesh;
  notBuilt("MFEM");
#endif
}

void KMESHMesh::write_su2_mesh(const QString& file, bool binary, const KMESHDataMesh* mesh) {
#ifdef KMESH_HAS_SU2
  DriverSu2DataWriteMesh d;
  prepare<&tableS>(d, *this, myGroups, file, mesh);
  run(d, binary);
#else
  (void)file, (void)binary, (void)mesh;
  notBuilt("SU2");
#endif
}

void KMESHMesh::write_openfoam_mesh(const QString& file, bool binary, const KMESHDataMesh* mesh) {
#ifdef KMESH_HAS_FOAM
  DriverOpenFoamPolyMeshWrite d;
  prepare<&tableF>(d, *this, myGroups, file, mesh);
  d.set_length_unit(myLengthUnit);
  run(d, binary);
#else
  (void)file, (void)binary, (void)mesh;
  notBuilt("OpenFOAM");
#endif
}

void KMESHMesh::write_radioss_mesh(const QString& file, bool binary, const KMESHDataMesh* mesh) {
#ifdef KMESH_HAS_RADIOSS
  DriverRadiossDataWriteMesh d;
  prepare<&tableR>(d, *this, myGroups, file, mesh);
  handConditions(d, nullptr, nullptr, myInitialConditions);
  run(d, binary);
#else
  (void)file, (void)binary, (void)mesh;
  notBuilt("OpenRadioss");
#endif
}

void KMESHMesh::write_lsdyna_mesh(const QString& file, bool binary, const KMESHDataMesh* mesh) {
#ifdef KMESH_HAS_LSDYNA
  DriverLsDynaDataWriteMesh d;
  prepare<&tableR>(d, *this, myGroups, file, mesh);
  handConditions(d, nullptr, nullptr, myInitialConditions);
  run(d, binary);
#else
  (void)file, (void)binary, (void)mesh;
  notBuilt("LS-DYNA");
#endif
}

// ---------------------------------------------------------------------------------------------
// Readers

void KMESHMesh::addReadGroups(const KMDataMeshElemGroup* root,
                              const std::map<const KMDataMeshElemGroup*, std::string>& names) {
  if (!root) return;
  for (const KMDataMeshElemGroup* sub : root->get_subgroups()) {
    auto n = names.find(sub);
    const std::string name = n == names.end() ? std::string() : n->second;
    int id = 0;
    KMESHGroup* g = add_mesh_group(sub->get_type(), name.c_str(), id);
    if (!g) continue;
    KMESHDataGroup* dg = dynamic_cast<KMESHDataGroup*>(g->get_group_database());
    if (!dg) continue;
    dg->set_internal_name(name.c_str());
    const KMDataMeshElem* last = nullptr;
    for (const KMDataMeshElem* e : sub->get_elements())
      if (dg->get_element_group().add_elem(e)) last = e;
    if (last) dg->set_type(last->get_element_type());
  }
}

namespace {
template <class R>
std::map<const KMDataMeshElemGroup*, std::string> groupNames(const R& reader) {
  std::map<const KMDataMeshElemGroup*, std::string> names;
  if constexpr (requires { reader.group_names; })
    for (const auto& [g, n] : reader.group_names) names[g] = n;
  return names;
}
template <class R>
const KMDataMeshElemGroup* rootGroup(const R& reader) {
  if constexpr (requires { reader.root_group; })
    return reader.root_group;
  else
    return nullptr;
}
}  // namespace

int KMESHMesh::read_unv_mesh(const char* file, bool binary) {
  if (myShapeSet) throw KORVANException("\"a shape to mesh has already been defined\"");
  TransferUNVKMDataReadMesh r;
  r.set_mesh(myDataMesh);
  r.set_file_name(file ? file : "");
  r.set_mesh_id(-1);
  if (failed(int(r.Execute(binary)))) return 0;  // the reader leaves the data mesh as it was
  addReadGroups(rootGroup(r), groupNames(r));
  return 1;
}

int KMESHMesh::read_vtu_mesh(const char* file, bool binary) {
  if (myShapeSet) throw KORVANException("\"a shape to mesh has already been defined\"");
  DriverVTKUnstructuredGrid_Read r;
  r.set_mesh(myDataMesh);
  r.set_file_name(file ? file : "");
  r.set_mesh_id(-1);
  if (failed(int(r.Execute(binary)))) return 0;  // the reader leaves the data mesh as it was
  addReadGroups(rootGroup(r), groupNames(r));
  return 1;
}

int KMESHMesh::read_stl_mesh(const char* file) {
  if (myShapeSet) throw KORVANException("\"-=*Error: shape to mesh is already defined\"");
#ifdef KMESH_HAS_STL
  TransferSTLKMDataReadMesh r;
  r.set_mesh(myDataMesh);
  r.set_file_name(file ? file : "");
  r.set_mesh_id(-1);
  return failed(int(r.Execute(false))) ? 0 : 1;
#else
  (void)file;
  return 0;
#endif
}

int KMESHMesh::read_pvtu_mesh(const char*, bool) {
  if (myShapeSet) throw KORVANException("\"a shape to mesh has already been defined\"");
  return 0;
}

int KMESHMesh::CGNSToMesh(const char* file, int meshIndex, std::string& meshName) {
#ifdef KMESH_HAS_CGNS
  DriverCGNS_Read r;
  r.set_mesh(myDataMesh);
  r.set_file_name(file ? file : "");
  r.set_mesh_id(meshIndex);
  const int status = int(r.Execute(false));
  meshName = r.get_mesh_name();
  sync_mesh_groups();
  return status;
#else
  (void)file, (void)meshIndex, (void)meshName;
  return int(TRANSFER_FAIL);
#endif
}
