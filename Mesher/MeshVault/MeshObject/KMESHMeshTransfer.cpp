// Import and export entry points of the mesh object: each builds one format driver, hands it
// the data mesh, the groups its format uses (chosen by the kind of their data groups) and the
// condition lists of the solver decks, runs it and discards it.
//
// The LS-DYNA keyword writer is found by its header: without it, write_lsdyna_mesh raises
// "LS-DYNA export is not built".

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
#include "Console.h"

#include "DriverAbaqusKMDataWriteMesh.h"
#include "DriverApdlKMDataWriteMesh.h"
#include "DriverAsterDataWriteMesh.h"
#include "DriverAvsKMDataWriter.h"
#include "DriverCGNS_Read.h"
#include "DriverCGNS_Write.h"
#include "DriverElmerKMDataWriteMesh.h"
#include "DriverGmshDataWriteMesh.h"
#include "DriverISTRKMDataWriteMesh.h"
#include "DriverLsDynaDataWriteMesh.h"
#include "DriverMFEMDataWriteMesh.h"
#include "DriverNastranKMDataWriteMesh.h"
#include "DriverOpenFoamDataWriteMesh.h"  // with DriverOpenFoamPolyMeshWrite
#include "DriverRadiossDataWriteMesh.h"
#include "DriverSu2DataWriteMesh.h"
#include "DriverVTKUnstructuredGrid_Read.h"
#include "DriverVTKUnstructuredGrid_Write.h"
#include "TransferDATKMDataMesh.h"
#include "TransferSTLKMDataMesh.h"
#include "TransferUNVKMDataReadMesh.h"
#include "TransferUNVKMDataWriteMesh.h"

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

/// The end of a writer run: what the writer noted goes to the message console, as warnings
/// after a written file and as errors before a failed run raises "Export failed".
void post(const TransferFemMesh& d, bool failure) {
  auto& console = Viraz::MsgConsoleSingleton::Instance();
  for (std::string m : d.get_messages()) {
    while (!m.empty() && (m.back() == '\n' || m.back() == '\r')) m.pop_back();
    if (m.empty()) continue;
    if (failure)
      console.Error("Error: %s\n", m.c_str());
    else
      console.Warning("Warning: %s\n", m.c_str());
  }
}

void finish(const TransferFemMesh& d, int status) {
  const bool failure = failed(status);
  post(d, failure);
  if (failure) throw KORVANException("Export failed");
}

/// The end of a reader run: what the reader noted goes to the console the same way (elements
/// it left out as warnings, why a file could not be read as errors); true when it read.
bool readDone(const TransferFemMesh& d, int status) {
  const bool failure = failed(status);
  post(d, failure);
  return !failure;
}

/// How a writer names what it writes: by the mesh object's id, or by the mesh name.
enum Naming { BY_ID, BY_NAME };

/// No further setting.
struct Nothing {
  template <class D>
  void operator()(D&) const {}
};

/// The settings every writer takes, and the groups of the mesh's own data mesh by the table.
/// A writer with a table must take boundary groups: a driver whose group interface is
/// misnamed fails to build here rather than silently receiving no group.
template <const GroupTable* TABLE, class D>
void prepare(D& d, KMESHMesh& mesh, const std::map<int, KMESHGroup*>& groups, const QString& file,
             const KMESHDataMesh* given, Naming naming, const std::string& meshName) {
  d.set_file_name(file.toStdString());
  d.set_mesh(const_cast<KMESHDataMesh*>(given ? given : mesh.get_data_mesh()));
  if (naming == BY_ID)
    d.set_mesh_id(mesh.get_id());
  else
    d.set_mesh_name(meshName);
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

/// One writer run: make the driver, set it up, hand the groups of the table, make the further
/// settings, execute it with `argument`; a failed run raises "Export failed".
template <class D, const GroupTable* TABLE = nullptr, class EXTRA = Nothing>
void writeWith(KMESHMesh& mesh, const std::map<int, KMESHGroup*>& groups, const QString& file,
               const KMESHDataMesh* given, bool argument, EXTRA extra = {}, Naming naming = BY_ID,
               const std::string& meshName = std::string()) {
  D d;
  prepare<TABLE>(d, mesh, groups, file, given, naming, meshName);
  extra(d);
  finish(d, int(d.Execute(argument)));
}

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

/// The condition lists of the solver decks: the amplitudes of the boundary and the body
/// conditions when the driver takes them (FrontISTR), then the initial conditions.
struct Conditions {
  kvMsh::KMESHBoundaryConditions* amps;
  kvMsh::KMESHBodyConditions* body;
  kvMsh::KMESHInitialConditions* ics;

  template <class D>
  void operator()(D& d) const {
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
    if (ics) {
      std::vector<kvMsh::InitialConditionGroup*> v;
      for (const auto& [id, g] : ics->get_conditions()) v.push_back(g);
      d.set_mesh_ic_group(v);
    }
  }
};

/// The length unit, for the writers that take it.
struct LengthUnit {
  const std::string& unit;
  template <class D>
  void operator()(D& d) const {
    d.set_length_unit(unit);
  }
};

}  // namespace

std::string KMESHMesh::meshName() const { return "Mesh_" + std::to_string(myDataMesh->get_dp_id()); }

// ---------------------------------------------------------------------------------------------
// Writers

void KMESHMesh::write_dat_file(const QString& file, const KMESHDataMesh* mesh) {
  writeWith<TransferDATKMDataWriteMesh>(*this, myGroups, file, mesh, false);
}

std::string KMESHMesh::write_unv_file(const QString& file, bool binary, const KMESHDataMesh* mesh) {
  TransferUNVKMDataWriteMesh d;
  prepare<&tableU>(d, *this, myGroups, file, mesh, BY_ID, std::string());
  const int status = int(d.Execute(binary));
  finish(d, status);
  std::string lost;
  if (status == TRANSFER_WARN_SKIPPED)
    for (std::string m : d.get_messages()) {
      while (!m.empty() && (m.back() == '\n' || m.back() == '\r')) m.pop_back();
      if (!m.empty()) lost += (lost.empty() ? "" : "; ") + m;
    }
  return lost;
}

void KMESHMesh::write_stl_file(const QString& file, bool ascii, const KMESHDataMesh* mesh) {
  writeWith<TransferSTLKMDataWriteMesh>(*this, myGroups, file, mesh, !ascii,
                                        [ascii](auto& d) { d.set_is_ascii(ascii); });
}

void KMESHMesh::write_vtu_mesh(const QString& file, bool binary, const KMESHDataMesh* mesh) {
  writeWith<DriverVTKUnstructuredGrid_Write>(*this, myGroups, file, mesh, binary, Nothing(), BY_NAME,
                                             meshName());
}

void KMESHMesh::write_vtk_mesh(const QString& file, bool binary, const KMESHDataMesh* mesh) {
  writeWith<DriverVTKUnstructuredGrid_Write>(*this, myGroups, file, mesh, binary,
                                             [](auto& d) { d.legacy = true; }, BY_NAME, meshName());
}

void KMESHMesh::write_pvtu_mesh(const QString& file, bool binary, unsigned pieces,
                                const KMESHDataMesh* mesh) {
  writeWith<DriverVTKUnstructuredGrid_Write>(
      *this, myGroups, file, mesh, binary, [pieces](auto& d) { d.number_of_pieces = pieces; },
      BY_NAME, meshName());
}

namespace {
const auto replaceFile = [](DriverCGNS_Write& d) { d.set_replace_file(true); };
}  // namespace

void KMESHMesh::write_cgns_mesh(const QString& file, const KMESHDataMesh* mesh) {
  // The file is the mesh's export or a deck's mesh file: it holds this mesh alone. Added to an
  // earlier export, the mesh would be its second base, and readers take the first.
  writeWith<DriverCGNS_Write, &tableC>(*this, myGroups, file, mesh, false, replaceFile);
}

void KMESHMesh::ExportCGNS(const QString& file, const KMESHDataMesh* mesh) {
  // A part file holds its part's mesh alone, as the export does: the file of a part meshed before
  // would keep the earlier mesh's base first.
  writeWith<DriverCGNS_Write>(*this, myGroups, file, mesh, false, replaceFile, BY_NAME, meshName());
}

void KMESHMesh::write_gmsh_mesh(const QString& file, bool binary, const KMESHDataMesh* mesh,
                                bool asterNames) {
  auto naming = [asterNames](auto& d) { d.asterNaming = asterNames; };
  if (asterNames)
    writeWith<DriverGmshDataWriteMesh, &tableGAster>(*this, myGroups, file, mesh, binary, naming);
  else
    writeWith<DriverGmshDataWriteMesh, &tableG>(*this, myGroups, file, mesh, binary, naming);
}

void KMESHMesh::write_aster_mail_mesh(const QString& file, const KMESHDataMesh* mesh) {
  writeWith<DriverAsterDataWriteMesh, &tableA>(*this, myGroups, file, mesh, false);
}

void KMESHMesh::ExportApdlMesh(const QString& file, const KMESHDataMesh* mesh) {
  writeWith<DriverApdlKMDataWriteMesh, &tableU>(*this, myGroups, file, mesh, false, LengthUnit{myLengthUnit});
}

void KMESHMesh::ExportAbaqusMesh(const QString& file, const KMESHDataMesh* mesh) {
  writeWith<DriverAbaqusKMDataWriteMesh, &tableX>(*this, myGroups, file, mesh, false,
                                                  Conditions{nullptr, nullptr, myInitialConditions});
}

void KMESHMesh::writeAvsUcdFile(const QString& file, kvMsh::MeshTopoType topology, bool flag,
                                const KMESHDataMesh* mesh) {
  DriverAvsKMDataWriter d(myId, const_cast<KMESHDataMesh*>(mesh ? mesh : myDataMesh), topology,
                          file.toStdString());
  finish(d, int(d.Execute(flag)));
}

void KMESHMesh::ExportISTRMesh(const QString& file, const KMESHDataMesh* mesh) {
  writeWith<DriverISTRKMDataWriteMesh, &tableX>(
      *this, myGroups, file, mesh, false, [this](auto& d) {
        d.set_length_unit(myLengthUnit);
        Conditions{myAmplitudes, myBodyConditions, myInitialConditions}(d);
      });
}

void KMESHMesh::ExportNastranMesh(const QString& file, const KMESHDataMesh* mesh) {
  writeWith<DriverNastranKMDataWriteMesh, &tableX>(*this, myGroups, file, mesh, false);
}

void KMESHMesh::write_elmer_mesh(const QString& folder) {
  writeWith<DriverElmerKMDataWriteMesh, &tableX>(*this, myGroups, QString(), nullptr, false,
                                                 [&folder](auto& d) { d.set_folder(folder); });
}

void KMESHMesh::write_mfem_mesh(const QString& file, bool binary, const KMESHDataMesh* mesh) {
  writeWith<DriverMFEMDataWriteMesh, &tableM>(*this, myGroups, file, mesh, binary);
}

void KMESHMesh::write_su2_mesh(const QString& file, bool binary, const KMESHDataMesh* mesh) {
  writeWith<DriverSu2DataWriteMesh, &tableS>(*this, myGroups, file, mesh, binary);
}

void KMESHMesh::write_openfoam_mesh(const QString& file, bool binary, const KMESHDataMesh* mesh) {
  writeWith<DriverOpenFoamPolyMeshWrite, &tableF>(*this, myGroups, file, mesh, binary, LengthUnit{myLengthUnit});
}

void KMESHMesh::write_radioss_mesh(const QString& file, bool binary, const KMESHDataMesh* mesh) {
  writeWith<DriverRadiossDataWriteMesh, &tableR>(*this, myGroups, file, mesh, binary,
                                                 Conditions{nullptr, nullptr, myInitialConditions});
}

void KMESHMesh::write_lsdyna_mesh(const QString& file, bool binary, const KMESHDataMesh* mesh) {
  writeWith<DriverLsDynaDataWriteMesh, &tableR>(*this, myGroups, file, mesh, binary,
                                                Conditions{nullptr, nullptr, myInitialConditions});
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

int KMESHMesh::read_unv_mesh(const char* file, bool binary, bool* whole) {
  if (whole) *whole = false;
  if (myShapeSet) throw KORVANException("\"a shape to mesh has already been defined\"");
  TransferUNVKMDataReadMesh r;
  r.set_mesh(myDataMesh);
  r.set_file_name(file ? file : "");
  r.set_mesh_id(-1);
  const int status = int(r.Execute(binary));
  if (!readDone(r, status)) return 0;  // the reader leaves the data mesh as it was
  addReadGroups(rootGroup(r), groupNames(r));
  if (whole) *whole = status == TRANSFER_OK;
  return 1;
}

int KMESHMesh::read_vtu_mesh(const char* file, bool binary) {
  if (myShapeSet) throw KORVANException("\"a shape to mesh has already been defined\"");
  DriverVTKUnstructuredGrid_Read r;
  r.set_mesh(myDataMesh);
  r.set_file_name(file ? file : "");
  r.set_mesh_id(-1);
  if (!readDone(r, int(r.Execute(binary)))) return 0;  // the reader leaves the data mesh as it was
  addReadGroups(rootGroup(r), groupNames(r));
  return 1;
}

int KMESHMesh::read_stl_mesh(const char* file) {
  if (myShapeSet) throw KORVANException("\"-=*Error: shape to mesh is already defined\"");
  TransferSTLKMDataReadMesh r;
  r.set_mesh(myDataMesh);
  r.set_file_name(file ? file : "");
  r.set_mesh_id(-1);
  return readDone(r, int(r.Execute(false))) ? 1 : 0;
}

int KMESHMesh::read_pvtu_mesh(const char*, bool) {
  if (myShapeSet) throw KORVANException("\"a shape to mesh has already been defined\"");
  return 0;
}

int KMESHMesh::CGNSToMesh(const char* file, int meshIndex, std::string& meshName) {
  DriverCGNS_Read r;
  r.set_mesh(myDataMesh);
  r.set_file_name(file ? file : "");
  r.set_mesh_id(meshIndex);
  const int status = int(r.Execute(false));
  readDone(r, status);  // why the file could not be read, or what was left out, to the console
  meshName = r.get_mesh_name();
  sync_mesh_groups();
  return status;
}
