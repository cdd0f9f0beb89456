#include "DriverCGNS_ReadZone.h"

#include "KMDataMeshNode.h"
#include "KMDataVolumePolyByNodes.h"
#include "KMESHDataGroup.h"
#include "KMESHDataMesh.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <set>
#include <vector>

namespace DriverCGNS {

namespace {

double distance(const KMDataMeshNode* a, const KMDataMeshNode* b) {
  return std::hypot(a->X() - b->X(), a->Y() - b->Y(), a->Z() - b->Z());
}

// Whether the pairs of nodes coincide: one pair within 1e-7, more pairs each within 1e-5 of
// the distance between the first two own nodes. Where those two lie at one place (a grid
// collapsed onto an axis along the interface's first points) that distance gives no scale: it
// is then taken from the first own node apart from the first one, whose pair is checked too,
// and sides whose own nodes all lie at one place are checked as a single pair is.
bool geometricCheck(const KMESHDataMesh* mesh, const std::vector<int>& own, const std::vector<int>& donor, std::size_t n) {
  if (n == 0) return false;
  const std::size_t used = n >= 2 ? 2 : 1;
  std::vector<const KMDataMeshNode*> o, d;
  for (std::size_t k = 0; k < used; ++k) {
    o.push_back(mesh->look_for_node(own[k]));
    d.push_back(mesh->look_for_node(donor[k]));
    if (!o.back() || !d.back()) return false;
  }
  if (used == 1) return distance(o[0], d[0]) < 1e-7;
  double scale = distance(o[0], o[1]);
  for (std::size_t k = 2; scale == 0.0 && k < n; ++k) {
    const KMDataMeshNode* a = mesh->look_for_node(own[k]);
    const KMDataMeshNode* b = mesh->look_for_node(donor[k]);
    if (!a || !b) return false;
    scale = distance(o[0], a);
    if (scale > 0.0) {
      o.push_back(a);
      d.push_back(b);
    }
  }
  const double tol = scale > 0.0 ? 1e-5 * scale : 1e-7;
  for (std::size_t k = 0; k < o.size(); ++k)
    if (!(distance(o[k], d[k]) < tol)) return false;
  // The other pairs are shared as well: one lying apart (a damaged file) would pull a cell of
  // one zone onto a node of the other. Their scale is the size of the interface, not the first
  // spacing: on a graded grid that spacing may be a millionth of the size, and sides written
  // in single precision then differ by more than it far from the first points. A few single-
  // precision steps of the pair's coordinates are within the rounding of such a file too.
  std::vector<std::pair<const KMDataMeshNode*, const KMDataMeshNode*>> rest;
  double low[3] = {o[0]->X(), o[0]->Y(), o[0]->Z()}, high[3] = {low[0], low[1], low[2]};
  for (std::size_t k = used; k < n; ++k) {
    const KMDataMeshNode* a = own[k] > 0 ? mesh->look_for_node(own[k]) : nullptr;
    const KMDataMeshNode* b = donor[k] > 0 ? mesh->look_for_node(donor[k]) : nullptr;
    if (!a || !b) continue;
    rest.emplace_back(a, b);
    const double p[3] = {a->X(), a->Y(), a->Z()};
    for (int c = 0; c < 3; ++c) {
      low[c] = std::min(low[c], p[c]);
      high[c] = std::max(high[c], p[c]);
    }
  }
  const double size = std::hypot(high[0] - low[0], high[1] - low[1], high[2] - low[2]);
  for (const auto& [a, b] : rest) {
    const double magnitude = std::max({std::fabs(a->X()), std::fabs(a->Y()), std::fabs(a->Z()),
                                       std::fabs(b->X()), std::fabs(b->Y()), std::fabs(b->Z())});
    if (!(distance(a, b) < std::max({tol, 1e-5 * size, 1e-6 * magnitude}))) return false;
  }
  return true;
}

// Whether both corners of an index range are vertices of the zone: a range is read point by
// point, and one that reaches beyond its zone (a damaged file: the library does not check it)
// would have made billions of points of a zone of eight vertices.
bool rangeInZone(const cgsize_t* range, int dim, const Zone& zone) {
  if (dim < 1 || dim > 3) return false;
  const long long sizes[3] = {zone.sizeX, zone.sizeY > 0 ? zone.sizeY : 1, zone.sizeZ > 0 ? zone.sizeZ : 1};
  for (int c = 0; c < dim; ++c) {
    const long long size = zone.structured() ? sizes[c] : zone.sizeX;
    for (const cgsize_t v : {range[c], range[dim + c]})
      if (v < 1 || v > size) return false;
  }
  return true;
}

// The points of an index range: each index from its begin to its end, the first fastest.
std::vector<std::array<long long, 3>> rangePoints(const cgsize_t* range, int dim) {
  long long b[3] = {1, 1, 1}, e[3] = {1, 1, 1};
  for (int c = 0; c < dim && c < 3; ++c) {
    b[c] = range[c];
    e[c] = range[dim + c];
  }
  std::vector<std::array<long long, 3>> pts;
  const long long d[3] = {e[0] < b[0] ? -1 : 1, e[1] < b[1] ? -1 : 1, e[2] < b[2] ? -1 : 1};
  const long long n = (std::llabs(e[0] - b[0]) + 1) * (std::llabs(e[1] - b[1]) + 1) * (std::llabs(e[2] - b[2]) + 1);
  if (n > (1LL << 31)) return pts;
  for (long long k = b[2];; k += d[2]) {
    for (long long j = b[1];; j += d[1]) {
      for (long long i = b[0];; i += d[0]) {
        pts.push_back({i, j, k});
        if (i == e[0]) break;
      }
      if (j == e[1]) break;
    }
    if (k == e[2]) break;
  }
  return pts;
}

// Node ids of a point set of a zone (range or list, structured or not).
std::vector<int> pointIds(const Zone& zone, CGNS_ENUMT(PointSetType_t) type, const std::vector<cgsize_t>& data, cgsize_t count) {
  std::vector<int> ids;
  const int dim = zone.structured() ? zone.cellDim : 1;
  // A vertex of an unstructured zone, 1 to its vertex count; 0 (no node) for any other number,
  // which would name a node of another zone.
  auto vertex = [&](long long v) { return v >= 1 && v <= zone.sizeX ? int(zone.nodeShift + v) : 0; };
  if (type == CGNS_ENUMV(PointRange)) {
    if (data.size() < std::size_t(2 * dim) || !rangeInZone(data.data(), dim, zone)) return ids;
    for (const auto& p : rangePoints(data.data(), dim))
      ids.push_back(zone.structured() ? zone.node(p[0], p[1], p[2]) : vertex(p[0]));
  } else if (zone.structured()) {
    for (cgsize_t k = 0; k + dim <= cgsize_t(data.size()) && k / dim < count; k += dim)
      ids.push_back(zone.node(data[std::size_t(k)], dim > 1 ? data[std::size_t(k + 1)] : 1, dim > 2 ? data[std::size_t(k + 2)] : 1));
  } else {
    for (cgsize_t k = 0; k < count && k < cgsize_t(data.size()); ++k) ids.push_back(vertex(data[std::size_t(k)]));
  }
  return ids;
}

// Takes the donor node `to` for the own node `own` of the zone. An own node that an earlier
// interface gave another node shows the two to be one: zones read apart from each other (the
// library hands zones out in the order of their names, "Zone 10" before "Zone 2"), which this
// zone joins. The pair is noted and joined once every zone is read.
void take(Zone& zone, int own, int to) {
  const auto [at, fresh] = zone.replace.emplace(own, to);
  if (!fresh && at->second != to) zone.joins.emplace_back(at->second, to);
}

// The polyhedron on the node `kept` in place of `gone`: the data mesh changes no polyhedron's
// nodes, so it is made again, of its id and in its groups. False where it cannot be (its faces
// would then describe no polyhedron, nothing changed).
bool remakePolyhedron(KMESHDataMesh* mesh, const KMDataMeshElem* e, const KMDataMeshNode* gone,
                      const KMDataMeshNode* kept) {
  const auto* polyhedron = dynamic_cast<const KMDataVolumePolyByNodes*>(e);
  if (!polyhedron) return false;
  std::vector<const KMDataMeshNode*> nodes = polyhedron->get_nodes_by_faces();
  std::replace(nodes.begin(), nodes.end(), gone, kept);
  const std::vector<int> counts = polyhedron->get_quantities();
  if (!KMDataVolumePolyByNodes::is_valid_description(nodes, counts)) return false;
  const int id = int(e->get_id());
  std::vector<KMESHDataGroup*> holders;
  for (KMESHDataGroupBase* g : mesh->get_groups())
    if (auto* group = dynamic_cast<KMESHDataGroup*>(g); group && group->get_element_group().has_elem(e))
      holders.push_back(group);
  if (!mesh->delete_element(e)) return false;
  const KMDataMeshElem* made = mesh->add_poly_volume_and_id(nodes, counts, id);
  if (!made) made = mesh->add_poly_volume(nodes, counts);
  if (made)
    for (KMESHDataGroup* group : holders) group->get_element_group().add_elem(made);
  return made != nullptr;
}

}  // namespace

// A donor node that its own zone gave up for a node of a zone read before it (zones meeting at a
// line or a corner) is shared as the node the donor's cells use: the donor's own would stay with
// this zone's cells alone, a doubled node apart from the others there.
std::string readInterfaces(const Run& run, int z, Zone& zone, ZoneTable& table) {
  std::string error;
  int n = 0;
  if (zone.structured()) {
    if (run.src->n1to1(run.base, z, &n) != 0) {
      error = run.src->get_error();
      n = 0;
    }
    for (int c = 1; c <= n; ++c) {
      char name[64], donorName[64];
      cgsize_t range[6] = {0, 0, 0, 0, 0, 0}, donorRange[6] = {0, 0, 0, 0, 0, 0};
      int transform[3] = {0, 0, 0};
      if (run.src->one_to_one_read(run.base, z, c, name, donorName, range, donorRange, transform) != 0) {
        error = run.src->get_error();
        continue;
      }
      const auto found = table.find(donorName);
      if (found == table.end()) continue;
      const Zone& donor = found->second;
      const int dim = zone.cellDim;
      if (!rangeInZone(range, dim, zone)) {
        error = KMESH_Comment("The range of the interface ") << name << " in zone " << z << " lies outside the zone";
        continue;
      }
      int T[3][3] = {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}};
      bool bad = false;
      for (int k = 0; k < dim && k < 3; ++k) {
        if (transform[k] == 0) continue;
        const int a = transform[k] < 0 ? -transform[k] : transform[k];
        if (a > 3) {
          bad = true;
          break;
        }
        T[a - 1][k] = transform[k] > 0 ? 1 : -1;
      }
      if (bad) {
        // The file names an index direction that does not exist: this interface is left out.
        error = KMESH_Comment("Invalid transform of the interface ") << name << " in zone " << z;
        continue;
      }
      std::vector<int> own, don;
      for (const auto& p : rangePoints(range, dim)) {
        long long x[3] = {p[0] - range[0], p[1] - (dim > 1 ? range[1] : 1), p[2] - (dim > 2 ? range[2] : 1)};
        long long q[3];
        for (int r = 0; r < 3; ++r) q[r] = T[r][0] * x[0] + T[r][1] * x[1] + T[r][2] * x[2] + (r < dim ? donorRange[r] : 1);
        own.push_back(zone.node(p[0], p[1], p[2]));
        don.push_back(donor.node(q[0], q[1], q[2]));
      }
      if (own.empty()) continue;
      if (&donor == &zone) {
        const auto mirror = zone.replace.find(don[0]);
        if (mirror != zone.replace.end() && mirror->second == own[0]) continue;
      }
      if (!geometricCheck(run.mesh, own, don, own.size())) continue;
      for (std::size_t k = 0; k < own.size(); ++k)
        if (own[k] > 0 && don[k] > 0) take(zone, own[k], donor.fix(don[k]));
    }
  }
  if (run.src->nconns(run.base, z, &n) != 0) return run.src->get_error();
  for (int c = 1; c <= n; ++c) {
    char name[64], donorName[64];
    CGNS_ENUMT(GridLocation_t) location;
    CGNS_ENUMT(GridConnectivityType_t) ctype;
    CGNS_ENUMT(PointSetType_t) ptype, dptype;
    CGNS_ENUMT(ZoneType_t) dztype;
    CGNS_ENUMT(DataType_t) ddtype;
    cgsize_t npts = 0, ndonor = 0;
    if (run.src->conn_info(run.base, z, c, name, &location, &ctype, &ptype, &npts, donorName, &dztype, &dptype, &ddtype,
                     &ndonor) != 0) {
      error = run.src->get_error();
      continue;
    }
    auto setOk = [](CGNS_ENUMT(PointSetType_t) t) { return t == CGNS_ENUMV(PointList) || t == CGNS_ENUMV(PointRange); };
    // The library writes a donor's vertices as PointListDonor (it takes no other list there): a
    // list of vertices like a PointList.
    const bool donorOk = setOk(dptype) || dptype == CGNS_ENUMV(PointListDonor);
    if (location != CGNS_ENUMV(Vertex) || !setOk(ptype) || !donorOk) continue;
    const auto found = table.find(donorName);
    if (found == table.end()) continue;
    const Zone& donor = found->second;
    if (npts < 0 || ndonor < 0 || npts > (1 << 28) || ndonor > (1 << 28)) continue;
    // The counts are the file's declaration: storage for them is taken only when the file can
    // hold that many points (a file of kilobytes declared a quarter of a billion).
    const int ownDim = zone.structured() ? zone.cellDim : 1, donorDim = donor.structured() ? donor.cellDim : 1;
    if (!run.src->affordable((long long)npts * ownDim + 1, sizeof(cgsize_t)) ||
        !run.src->affordable((long long)ndonor * donorDim + 1, sizeof(cgsize_t))) {
      error = KMESH_Comment("The connection ") << name << " of zone " << z << " declares more points than the file can hold";
      continue;
    }
    std::vector<cgsize_t> ownPts(std::size_t(npts * ownDim) + 1);
    std::vector<cgsize_t> donorPts(std::size_t(ndonor * donorDim) + 1);
    if (run.src->conn_read(run.base, z, c, ownPts, donorPts) != 0) {
      error = run.src->get_error();
      continue;
    }
    ownPts.pop_back();
    donorPts.pop_back();
    const std::vector<int> don = pointIds(donor, dptype, donorPts, ndonor);
    const std::vector<int> own = pointIds(zone, ptype, ownPts, npts);
    const std::size_t m = own.size() < don.size() ? own.size() : don.size();
    if (m == 0 || !geometricCheck(run.mesh, own, don, m)) continue;
    for (std::size_t k = 0; k < m; ++k)
      if (own[k] > 0 && don[k] > 0) take(zone, own[k], donor.fix(don[k]));
  }
  return error;
}

std::map<const KMDataMeshElem*, std::vector<KMESHDataGroup*>> groupsHolding(
    const KMESHDataMesh* mesh, const std::set<const KMDataMeshElem*>& elements) {
  std::map<const KMDataMeshElem*, std::vector<KMESHDataGroup*>> holding;
  for (KMESHDataGroupBase* g : mesh->get_groups()) {
    auto* group = dynamic_cast<KMESHDataGroup*>(g);
    if (!group || elements.empty()) continue;
    const KMDataMeshElemGroup::Members& members = group->get_element_group().get_elements();
    if (members.size() < elements.size()) {
      for (const KMDataMeshElem* e : members)
        if (elements.count(e)) holding[e].push_back(group);
    } else {
      for (const KMDataMeshElem* e : elements)
        if (members.count(e)) holding[e].push_back(group);
    }
  }
  return holding;
}

void joinNodesReadApart(const Run& run, const ZoneTable& table) {
  // Each node to the node of the lowest id it is one with.
  std::map<int, int> earlier;
  const auto first = [&](int id) {
    int root = id;
    for (auto at = earlier.find(root); at != earlier.end(); at = earlier.find(root)) root = at->second;
    // The nodes on the way take the first at once: a chain of nodes each one with the next is
    // walked once, not from each of its nodes.
    for (auto at = earlier.find(id); at != earlier.end() && id != root; at = earlier.find(id)) {
      id = at->second;
      at->second = root;
    }
    return root;
  };
  for (const auto& [name, zone] : table)
    for (const auto& [a, b] : zone.joins) {
      const int x = first(a), y = first(b);
      if (x != y) earlier[std::max(x, y)] = std::min(x, y);
    }
  KMESHDataMesh* mesh = run.mesh;
  // The groups that hold each node that may go, found once: a pass over every group for each
  // such node took minutes for thousands of boundary conditions and a line of many nodes.
  std::set<const KMDataMeshElem*> going;
  for (const auto& [id, next] : earlier)
    if (const KMDataMeshNode* node = mesh->look_for_node(id)) going.insert(node);
  const std::map<const KMDataMeshElem*, std::vector<KMESHDataGroup*>> holding = groupsHolding(mesh, going);
  for (const auto& [id, next] : earlier) {
    (void)next;
    const KMDataMeshNode* gone = mesh->look_for_node(id);
    const KMDataMeshNode* kept = mesh->look_for_node(first(id));
    if (!gone || !kept || gone == kept) continue;
    std::vector<const KMDataMeshElem*> users;
    for (KMDataElemIteratorPtr it = gone->get_inverse_elem_iter(KMDataElem_All); it->more();) users.push_back(it->next());
    // Only edges, faces and volumes change their nodes (polyhedra made again on the kept node),
    // and none that holds both nodes (it would fold): where one cannot, the two stay apart.
    const auto changeable = [&](const KMDataMeshElem* e) {
      if (!e) return false;
      const KMDataElemType kind = e->get_element_type();
      if (kind != KMDataElem_Edge && kind != KMDataElem_Face && kind != KMDataElem_Volume) return false;
      for (int k = 0; k < e->get_number_of_nodes(); ++k)
        if (e->get_mesh_node(k) == kept) return false;
      return true;
    };
    if (!std::all_of(users.begin(), users.end(), changeable)) continue;
    // The elements take the kept node all or none, the polyhedra once the others have.
    std::vector<std::pair<const KMDataMeshElem*, std::vector<const KMDataMeshNode*>>> changed;
    std::vector<const KMDataMeshElem*> polyhedra;
    bool all = true;
    for (const KMDataMeshElem* e : users) {
      if (e->is_polyhedron()) {
        polyhedra.push_back(e);
        continue;
      }
      std::vector<const KMDataMeshNode*> before(std::size_t(e->get_number_of_nodes())), after;
      for (std::size_t k = 0; k < before.size(); ++k) before[k] = e->get_mesh_node(int(k));
      for (const KMDataMeshNode* n : before) after.push_back(n == gone ? kept : n);
      if (!(all = mesh->modify_elem_nodes(e, after.data(), int(after.size())))) break;
      changed.emplace_back(e, std::move(before));
    }
    if (!all) {
      for (auto& [e, before] : changed) mesh->modify_elem_nodes(e, before.data(), int(before.size()));
      continue;
    }
    for (const KMDataMeshElem* e : polyhedra) remakePolyhedron(mesh, e, gone, kept);
    if (const auto held = holding.find(gone); held != holding.end())
      for (KMESHDataGroup* group : held->second) {
        group->get_element_group().add_elem(kept);
        group->get_element_group().delete_elem(gone);
      }
    mesh->RemoveFreeNode(gone, nullptr, false);
  }
}

}  // namespace DriverCGNS
