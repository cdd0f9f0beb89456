#include "DriverCGNS_Read.h"

#include "DriverCGNS_ReadZone.h"
#include "DriverCGNS_Source.h"
#include "KMDataMeshNode.h"
#include "KMESHDataGroup.h"
#include "KMESHDataMesh.h"
#include "MeshVaultUtils.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <new>
#include <set>
#include <stdexcept>

using namespace DriverCGNS;

namespace DriverCGNS {

int Zone::node(long long i, long long j, long long k) const {
  if (cellDim < 2) j = 1;
  if (cellDim < 3) k = 1;
  const long long sx = sizeX, sy = sizeY > 0 ? sizeY : 1;
  if (i < 1 || i > sx || j < 1 || j > sy || k < 1 || k > (sizeZ > 0 ? sizeZ : 1)) return 0;
  const long long id = nodeShift + i + sx * (j - 1) + sx * sy * (k - 1);
  return id > INT_MAX ? 0 : int(id);
}

void Run::message(const std::string& text) const { driver->add_mesh_message(text, false); }

}  // namespace DriverCGNS

DriverCGNS_Read::DriverCGNS_Read() = default;
DriverCGNS_Read::~DriverCGNS_Read() = default;

TransferFemMesh::Status DriverCGNS_Read::load(int B) {
  if (myLoaded == B || (myLoaded > 0 && B == 0)) return TRANSFER_OK;
  if (!mySource) mySource = std::make_unique<Source>();
  const std::string error = mySource->load(myFile, B);
  if (!error.empty()) {
    myLoaded = -1;
    return add_mesh_message("CGNS import of " + myFile + ": " + error, true);
  }
  myLoaded = B;
  return TRANSFER_OK;
}

TransferFemMesh::Status DriverCGNS_Read::open() { return load(0); }

int DriverCGNS_Read::GetNbMeshes(Status& status) {
  if (myLoaded < 0 && open() != TRANSFER_OK) {
    status = TRANSFER_FAIL;
    return 0;
  }
  status = TRANSFER_OK;
  int n = 0;
  if (mySource->nbases(&n) != 0) status = add_mesh_message(mySource->get_error(), true);
  return n;
}

namespace {

// Sizes that the reading would add: refused before anything is changed when they cannot be
// held (32-bit ids) or contradict each other.
std::string checkSizes(Source& src, int B, int cellDim, int nzones, long long nodes, long long elements) {
  for (int z = 1; z <= nzones; ++z) {
    char name[64];
    cgsize_t sizes[9] = {0, 0, 0, 0, 0, 0, 0, 0, 0};
    CGNS_ENUMT(ZoneType_t) type;
    if (src.zone_read(B, z, name, sizes) != 0 || src.zone_type(B, z, &type) != 0) continue;
    long long zoneNodes = sizes[0];
    if (type == CGNS_ENUMV(Structured)) {
      for (int k = 0; k < cellDim && k < 3; ++k)
        if (sizes[k] < 1) return "zone " + std::to_string(z) + " has a size below 1";
      // Three sizes of 31 bits multiply past 64 bits: a product that wrapped round would pass
      // for a small zone. Each factor is checked before the next one is taken.
      for (int k = 1; k < cellDim && k < 3; ++k) {
        if (zoneNodes >= INT_MAX) break;
        zoneNodes *= sizes[k];
      }
      if (nodes + zoneNodes >= INT_MAX) return "more nodes than 32-bit ids can number";
      long long cells = 1;
      for (int k = 0; k < cellDim && k < 3; ++k) cells *= sizes[k] > 1 ? sizes[k] - 1 : 1;
      elements += cells;
    } else if (sizes[0] < 1) {
      return "zone " + std::to_string(z) + " has no vertices";
    }
    nodes += zoneNodes;
    if (nodes >= INT_MAX) return "more nodes than 32-bit ids can number";
    if (!src.affordable(zoneNodes, sizeof(float)))
      return "zone " + std::to_string(z) + " declares " + std::to_string(zoneNodes) + " nodes, more than the file can hold";
    if (type == CGNS_ENUMV(Unstructured)) {
      int ns = 0;
      if (src.nsections(B, z, &ns) != 0) continue;
      for (int s = 1; s <= ns; ++s) {
        char sname[64];
        CGNS_ENUMT(ElementType_t) et;
        cgsize_t start = 0, end = 0, size = 0;
        int nb = 0, parent = 0;
        if (src.section_read(B, z, s, sname, &et, &start, &end, &nb, &parent) != 0) continue;
        if (start < 1 || end < start) return "section " + std::string(sname) + " of zone " + std::to_string(z) + " has no element range";
        if (src.ElementDataSize(B, z, s, &size) == 0 && size < 0)
          return "section " + std::string(sname) + " has a negative size";
        if (!src.affordable(size, sizeof(cgsize_t)) || !src.affordable((long long)end - start + 2, sizeof(cgsize_t)))
          return "section " + std::string(sname) + " of zone " + std::to_string(z) + " declares more values than the file can hold";
        if (elements + end >= INT_MAX) return "more elements than 32-bit ids can number";
      }
    }
    if (elements >= INT_MAX) return "more elements than 32-bit ids can number";
  }
  return std::string();
}

}  // namespace

TransferFemMesh::Status DriverCGNS_Read::Execute(bool) {
  myMessages.clear();
  try {
    return executeRead();
  } catch (const std::bad_alloc&) {
    return add_mesh_message("CGNS import of " + myFile + ": not enough memory", true);
  } catch (const std::exception& e) {
    return add_mesh_message("CGNS import of " + myFile + ": " + e.what(), true);
  } catch (...) {
    return add_mesh_message("CGNS import of " + myFile + ": an unknown error", true);
  }
}

TransferFemMesh::Status DriverCGNS_Read::executeRead() {
  const Status st = load(myMeshId >= 0 ? myMeshId + 1 : 0);
  if (st != TRANSFER_OK) return st;
  if (!myMesh) return add_mesh_message("CGNS import: no mesh to fill", true);
  Source& src = *mySource;
  Status local;
  const int nbases = GetNbMeshes(local);
  if (myMeshId < 0 || myMeshId >= nbases) return add_mesh_message(KMESH_Comment("Invalid mesh index :") << myMeshId, false);
  const int B = myMeshId + 1;
  char baseName[64];
  int cellDim = 0, physDim = 0;
  if (src.base_read(B, baseName, &cellDim, &physDim) != 0) return add_mesh_message(src.get_error(), false);
  if (physDim < 1 || physDim > 3)
    return add_mesh_message(KMESH_Comment("Invalid space dimension: ") << physDim << " in mesh '" << baseName << "'", false);
  myMeshName = baseName;
  int nzones = 0;
  if (src.nzones(B, &nzones) != 0) return add_mesh_message(src.get_error(), false);
  if (nzones < 1) return add_mesh_message(KMESH_Comment("Empty mesh: '") << baseName << "'", false);
  {
    const std::string bad = checkSizes(src, B, cellDim, nzones, myMesh->get_max_node_id(), myMesh->get_max_elem_id());
    if (!bad.empty()) return add_mesh_message("CGNS import of " + myFile + ": " + bad, true);
  }

  Run run;
  run.src = &src;
  run.base = B;
  run.cellDim = cellDim;
  run.mesh = myMesh;
  run.driver = this;
  // The groups made take ids after the highest one of the mesh: a mesh whose group ids have
  // gaps holds ids above its count of groups, and two groups of one id would shadow each other.
  run.groupId = int(myMesh->get_groups().size());
  for (const KMESHDataGroupBase* g : myMesh->get_groups())
    if (g && g->get_id() < INT_MAX && g->get_id() >= run.groupId) run.groupId = g->get_id() + 1;
  ZoneTable table;
  // The names the zones give themselves: a later zone of a repeated name takes one that no zone
  // holds, so that it never takes the name of a zone after it, nor its interfaces.
  std::set<std::string> zoneNames;
  for (int z = 1; z <= nzones; ++z) {
    char name[64];
    cgsize_t sizes[9] = {0, 0, 0, 0, 0, 0, 0, 0, 0};
    if (src.zone_read(B, z, name, sizes) == 0) zoneNames.insert(name);
  }
  bool stop = false;
  for (int z = 1; z <= nzones && !stop; ++z) {
    char zoneName[64];
    cgsize_t sizes[9] = {0, 0, 0, 0, 0, 0, 0, 0, 0};
    if (src.zone_read(B, z, zoneName, sizes) != 0) {
      run.message(src.get_error());
      continue;
    }
    // Names are unique among the zones of a base; a file that repeats one would put two zones
    // in one entry: the later one's interfaces would find itself for the earlier one, and the
    // earlier one's elements would be left out of the zones' groups. The later zone takes an
    // entry, and its group a name, of its own; a donor of the name is the earlier zone.
    std::string key = zoneName;
    if (table.count(key)) {
      int k = z;
      do key = std::string(zoneName) + "_" + std::to_string(k++);
      while (table.count(key) || zoneNames.count(key));
      run.message("Zone " + std::to_string(z) + " has the name '" + std::string(zoneName) +
                  "' of an earlier zone: it is read as '" + key + "', and interfaces naming '" + zoneName +
                  "' are taken for the earlier zone");
    }
    Zone& zone = table[key];
    zone.index = z;
    // The zone's ids follow the highest ones of the mesh: a mesh with gaps in its numbering has
    // ids above its counts taken.
    zone.nodeShift = myMesh->get_max_node_id();
    zone.elemShift = myMesh->get_max_elem_id();
    const int nodesBefore = myMesh->get_number_of_nodes();
    const int elementsBefore = int(myMesh->get_mesh_info().get_elements_count(KMDataElem_All));
    zone.cellDim = cellDim;
    std::copy(sizes, sizes + 9, zone.sizes);
    zone.sizeX = int(sizes[0]);
    zone.sizeY = cellDim >= 2 ? int(sizes[1]) : 0;
    zone.sizeZ = cellDim == 3 ? int(sizes[2]) : 0;
    if (src.zone_type(B, z, &zone.type) != 0) {
      run.message(src.get_error());
      continue;
    }
    if (zone.type == CGNS_ENUMV(ZoneTypeUserDefined)) {
      run.message("Meshes with ZoneTypeUserDefined are not supported");
      continue;
    }
    if (zone.type == CGNS_ENUMV(ZoneTypeNull)) {
      run.message("Meshes with ZoneTypeNull are not supported");
      continue;
    }
    if (zone.type != CGNS_ENUMV(Structured) && zone.type != CGNS_ENUMV(Unstructured)) {
      run.message("Unknown ZoneType_t");
      continue;
    }
    if (!zone.structured()) zone.sizeY = zone.sizeZ = 0;
    int ncoords = 0;
    if (src.ncoords(B, z, &ncoords) != 0) {
      run.message(src.get_error());
      continue;
    }
    if (ncoords < 1) {
      run.message(KMESH_Comment("No coordinates defined in zone ") << z << " of Mesh " << myMeshId);
      continue;
    }
    cgsize_t rmin[3] = {1, 1, 1}, rmax[3] = {sizes[0], 1, 1};
    if (zone.structured()) {
      if (cellDim >= 2) rmax[1] = sizes[1];
      if (cellDim == 3) rmax[2] = sizes[2];
    }
    const long long nbNodes = (long long)rmax[0] * rmax[1] * rmax[2];
    std::vector<double> xyz[3];
    const int read = ncoords < 3 ? ncoords : 3;
    // The standard names the axis of each array: CoordinateX, Y and Z go where their names say,
    // in whatever order the file holds them; arrays of other names are taken in file order.
    std::vector<double> arrays[3];
    std::string names[3];
    bool failed = false;
    for (int c = 1; c <= read && !failed; ++c) {
      CGNS_ENUMT(DataType_t) type;
      char coordName[64];
      if (src.coord_info(B, z, c, &type, coordName) != 0 ||
          src.coord_read(B, z, c, rmin, rmax, std::size_t(nbNodes), arrays[c - 1]) != 0) {
        run.message(src.get_error());
        failed = true;
      } else {
        names[c - 1] = coordName;
      }
    }
    // A zone whose coordinates do not read, or that has no vertices, gets no nodes.
    if (failed || nbNodes <= 0) continue;
    // Cylindrical and spherical coordinates hold angles, which would be taken for lengths along
    // y or z: such a zone is not read, and the import says so.
    if (std::find(names, names + read, "CoordinateTheta") != names + read ||
        std::find(names, names + read, "CoordinatePhi") != names + read) {
      std::string given;
      for (int c = 0; c < read; ++c) given += (c ? ", " : "") + names[c];
      run.message("Zone " + std::string(zoneName) + " gives its coordinates as " + given +
                  ", which are not Cartesian: the zone is not read");
      continue;
    }
    int axisOf[3] = {0, 1, 2};
    {
      static const char* const axes[3] = {"CoordinateX", "CoordinateY", "CoordinateZ"};
      int named[3] = {-1, -1, -1};
      bool cartesian = true, taken[3] = {false, false, false};
      for (int c = 0; c < read && cartesian; ++c) {
        for (int k = 0; k < 3; ++k)
          if (names[c] == axes[k]) named[c] = k;
        cartesian = named[c] >= 0 && !taken[named[c]];
        if (cartesian) taken[named[c]] = true;
      }
      if (cartesian) std::copy(named, named + 3, axisOf);
    }
    for (int c = 0; c < read; ++c) xyz[axisOf[c]].swap(arrays[c]);
    for (std::vector<double>& a : xyz)
      if (a.empty()) a.assign(std::size_t(nbNodes), 0.0);
    // A vertex at no finite point makes no element of any size, and no mesh file can hold it.
    long long infinite = -1;
    for (long long n = 0; n < nbNodes && infinite < 0; ++n)
      for (const std::vector<double>& a : xyz)
        if (!std::isfinite(a[std::size_t(n)])) infinite = n;
    if (infinite >= 0) {
      const std::size_t n = std::size_t(infinite);
      run.message("Zone " + std::string(zoneName) + ": vertex " + std::to_string(infinite + 1) + " is at (" +
                  MeshVaultUtils::real(xyz[0][n]) + ", " + MeshVaultUtils::real(xyz[1][n]) + ", " +
                  MeshVaultUtils::real(xyz[2][n]) + "), which is no finite point: the zone is not read");
      continue;
    }
    try {
      for (long long n = 0; n < nbNodes; ++n)
        myMesh->add_node_and_id(xyz[0][std::size_t(n)], xyz[1][std::size_t(n)], xyz[2][std::size_t(n)], int(zone.nodeShift + n + 1));
    } catch (const std::exception& e) {
      run.message(e.what());
      stop = true;
    }
    if (stop) break;
    const std::string interfaceError = readInterfaces(run, z, zone, table);
    if (!interfaceError.empty()) run.message(interfaceError);
    // The cells are built in bulk: their nodes list them once the zone's cells are all there.
    bool cells = true;
    {
      KMDataMeshHub::BulkBuild bulk(*myMesh);
      if (zone.structured())
        readStructuredCells(run, zone);
      else
        cells = readSections(run, z, zone);
      bulk.finish();
    }
    if (!cells) continue;
    zone.nbNodes = myMesh->get_number_of_nodes() - nodesBefore;
    zone.elemLast = myMesh->get_max_elem_id();
    readBoundaryConditions(run, z, zone);
    dropFacesOfPolyhedra(run, zone);
    zone.nbElements = int(myMesh->get_mesh_info().get_elements_count(KMDataElem_All)) - elementsBefore;
    int n = 0;
    if (src.nsols(B, z, &n) != 0) run.message(src.get_error());
    if (src.ndiscrete(B, z, &n) != 0) {
      run.message(src.get_error());
    } else {
      for (int d = 1; d <= n; ++d) {
        char dname[64];
        CGNS_ENUMT(PointSetType_t) pt;
        cgsize_t np = 0;
        if (src.discrete_read(B, z, d, dname) != 0 || src.discrete_ptset_info(B, z, d, &pt, &np) != 0)
          run.message(src.get_error());
      }
    }
    if (src.nsubregs(B, z, &n) != 0) run.message(src.get_error());
  }
  joinNodesReadApart(run, table);
  int families = 0;
  if (src.nfamilies(B, &families) != 0) run.message(src.get_error());

  // One group per zone when the elements come from several zones.
  const long long total = myMesh->get_mesh_info().get_elements_count(KMDataElem_All);
  // A zone's elements are those of ids above the highest one before it up to the highest one
  // after it: its sections may start anywhere, so the ids are found among the mesh's elements.
  std::map<int, std::vector<const KMDataMeshElem*>> byZone;  // elemLast of the zone -> its elements
  bool grouped = false;
  for (const auto& [name, zone] : table)
    if (zone.nbElements > 0 && zone.nbElements != total) grouped = true;
  if (grouped) {
    std::map<int, int> lastByShift;  // elemShift -> elemLast of the zones holding elements
    for (const auto& [name, zone] : table)
      if (zone.nbElements > 0) lastByShift[zone.elemShift] = zone.elemLast;
    for (KMDataElemIteratorPtr it = myMesh->get_element_iterator(); it->more();) {
      const KMDataMeshElem* e = it->next();
      if (!e) continue;
      const int id = int(e->get_id());
      auto at = lastByShift.lower_bound(id);  // the first shift >= id; the zone is the one before
      if (at == lastByShift.begin()) continue;
      --at;
      if (id <= at->second) byZone[at->second].push_back(e);
    }
  }
  for (auto& [name, zone] : table) {
    if (zone.nbElements == 0) continue;
    if (zone.nbElements == total) break;
    std::vector<const KMDataMeshElem*>& elements = byZone[zone.elemLast];
    std::sort(elements.begin(), elements.end(),
              [](const KMDataMeshElem* a, const KMDataMeshElem* b) { return a->get_id() < b->get_id(); });
    const int first = elements.empty() ? zone.elemShift + 1 : int(elements.front()->get_id());
    KMESHDataGroup* g = new KMESHDataGroup(run.groupId++, myMesh, myMesh->get_element_type(first, true));
    myMesh->add_group(g);
    g->set_internal_name(name.c_str());
    for (const KMDataMeshElem* e : elements) g->get_element_group().add_elem(e);
    for (const auto& [id, other] : zone.replace) {
      (void)other;
      const KMDataMeshNode* n = myMesh->look_for_node(id);
      if (n && n->get_inverse_elem_count(KMDataElem_All) == 0) myMesh->RemoveFreeNode(n, nullptr, false);
    }
  }
  return myMessages.empty() ? TRANSFER_OK : TRANSFER_WARN_SKIPPED;
}
