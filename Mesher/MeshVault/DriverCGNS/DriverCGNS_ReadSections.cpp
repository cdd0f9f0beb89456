#include "DriverCGNS_ReadZone.h"

#include "KMDataFace.h"
#include "KMDataMeshNode.h"
#include "KMDataNodeOrder.h"
#include "KMESHDataGroup.h"
#include "KMESHDataMesh.h"
#include "MeshVaultUtils.h"
#include "TransferFemMesh.h"

#include <algorithm>
#include <climits>
#include <map>
#include <set>

using namespace KMDataNodeOrder;

namespace DriverCGNS {

namespace {

// The data mesh's shape of a fixed-size CGNS type, and how many of its leading nodes make it.
Shape shapeOfType(int type) {
  switch (type) {
    case CGNS_ENUMV(BAR_2): return Line2;
    case CGNS_ENUMV(BAR_3): return Line3;
    case CGNS_ENUMV(TRI_3): return Tri3;
    case CGNS_ENUMV(TRI_6): return Tri6;
    case CGNS_ENUMV(QUAD_4): return Quad4;
    case CGNS_ENUMV(QUAD_8): case CGNS_ENUMV(QUAD_9): return Quad8;
    case CGNS_ENUMV(TETRA_4): return Tet4;
    case CGNS_ENUMV(TETRA_10): return Tet10;
    case CGNS_ENUMV(PYRA_5): return Pyr5;
    case CGNS_ENUMV(PYRA_13): case CGNS_ENUMV(PYRA_14): return Pyr13;
    case CGNS_ENUMV(PENTA_6): return Penta6;
    case CGNS_ENUMV(PENTA_15): case CGNS_ENUMV(PENTA_18): return Penta15;
    case CGNS_ENUMV(HEXA_8): return Hex8;
    case CGNS_ENUMV(HEXA_20): return Hex20;
    case CGNS_ENUMV(HEXA_27): return Hex27;
    default: return NoShape;
  }
}

struct Section {
  const Run& run;
  Zone& zone;
  int converted = 0;
  bool polyhedraSkipped = false;
  // Elements of the sections that could not be made: a node number outside the zone, an id
  // already taken, a damaged record.
  long long refused = 0;
  // Elements of a type that makes no element of the mesh (points, cubic and higher kinds), by
  // type: not read, and counted in a warning.
  std::map<int, long long> unread = {};

  // A connectivity entry numbers a vertex of this zone, 1 to its vertex count: anything else
  // would take a node of another zone (or of the mesh read before) in its place.
  int nodeId(cgsize_t v) const {
    if (v < 1 || v > zone.sizeX) return 0;
    const long long id = (long long)v + zone.nodeShift;
    return id < 1 || id > INT_MAX ? 0 : zone.fix(int(id));
  }

  void fixed(int type, const cgsize_t* c, int npe, int id) {
    const Shape s = shapeOfType(type);
    if (s == NoShape) {
      ++unread[type];
      return;
    }
    std::vector<int> fileIds;
    const int n = node_count(s);
    for (int k = 0; k < n && k < npe; ++k) fileIds.push_back(nodeId(c[k]));
    if (int(fileIds.size()) < n) {
      ++refused;
      return;
    }
    const std::vector<int> ids = mesh_node_ids(Cgns, s, fileIds);
    const KMDataMeshElem* e = MeshVaultUtils::add_element(run.mesh, s, ids.data(), id);
    if (!e)
      ++refused;
    else if (e->get_number_of_nodes() != npe)
      ++converted;
  }

  void polygon(const cgsize_t* c, int m, int id) {
    std::vector<int> ids;
    for (int k = 0; k < m; ++k) ids.push_back(nodeId(c[k]));
    if (!run.mesh->add_poly_face_and_id(ids, id)) ++refused;
  }

  void polyhedron(const cgsize_t* f, int m, int id) {
    if (m < 1) return;
    std::vector<int> nodes, counts, faces;
    for (int k = 0; k < m; ++k) {
      // A face is an element of this zone, numbered from 1 (0 would be one of the zone before).
      const long long ref = (long long)(f[k] < 0 ? -f[k] : f[k]) + zone.elemShift;
      const KMDataMeshElem* face = f[k] == 0 || ref > INT_MAX ? nullptr : run.mesh->look_for_element(int(ref));
      if (!face || face->get_element_type() != KMDataElem_Face) {
        polyhedraSkipped = true;
        return;
      }
      faces.push_back(int(ref));
      // A polyhedron's face is a ring: a quadratic face keeps its corners first, and goes round
      // its boundary, corners and mid-side nodes in turn.
      std::vector<int> fn;
      for (KMDataNodeIteratorPtr it = face->overlapped_nodes_iter(); it->more();) fn.push_back(int(it->next()->get_id()));
      const int q = int(fn.size());
      if (f[k] < 0) {
        if (face->is_quadratic_element())
          std::reverse(fn.begin() + 1, fn.end());
        else
          std::reverse(fn.begin(), fn.end());
      }
      nodes.insert(nodes.end(), fn.begin(), fn.end());
      counts.push_back(q);
    }
    if (!run.mesh->add_poly_volume_and_id(nodes, counts, id)) {
      ++refused;
      return;
    }
    zone.facesOfPolyhedra.insert(zone.facesOfPolyhedra.end(), faces.begin(), faces.end());
  }
};

}  // namespace

bool readSections(const Run& run, int z, Zone& zone) {
  int nsections = 0;
  if (run.src->nsections(run.base, z, &nsections) != 0) {
    run.message(run.src->get_error());
    return false;
  }
  Section sec{run, zone};
  for (int s = 1; s <= nsections; ++s) {
    char name[64];
    CGNS_ENUMT(ElementType_t) type;
    cgsize_t start = 0, end = 0, size = 0;
    int nb = 0, parent = 0;
    if (run.src->section_read(run.base, z, s, name, &type, &start, &end, &nb, &parent) != 0 ||
        run.src->ElementDataSize(run.base, z, s, &size) != 0) {
      run.message(run.src->get_error());
      continue;
    }
    if (size < 0 || end < start) continue;
    // The connectivity comes with the size that was read: it is never sized from the file's
    // declaration before the data is there.
    std::vector<cgsize_t> conn;
    std::vector<cgsize_t> offsets;
    const bool poly = type == CGNS_ENUMV(MIXED) || type == CGNS_ENUMV(NGON_n) || type == CGNS_ENUMV(NFACE_n);
    if (run.src->elements_read(run.base, z, s, conn, poly ? &offsets : nullptr) != 0) {
      run.message(run.src->get_error());
      continue;
    }
    if (conn.size() != std::size_t(size) || (poly && offsets.size() != std::size_t((long long)end - start + 2))) {
      run.message(KMESH_Comment("Section ") << name << " of zone " << z << " does not hold its declared size");
      continue;
    }
    const long long count = (long long)end - start + 1;
    if (type == CGNS_ENUMV(NGON_n) && (long long)start + zone.elemShift >= 1 && (long long)end + zone.elemShift <= INT_MAX)
      zone.polygonSections.emplace_back(int((long long)start + zone.elemShift), int((long long)end + zone.elemShift));
    for (long long k = 0; k < count; ++k) {
      const long long id64 = (long long)start + k + zone.elemShift;
      if (id64 > INT_MAX) {
        sec.refused += count - k;
        break;
      }
      const int id = int(id64);
      if (poly) {
        const cgsize_t b = offsets[std::size_t(k)], e = offsets[std::size_t(k + 1)];
        if (b < 0 || e < b || e > size) {
          sec.refused += count - k;
          break;
        }
        const cgsize_t* c = conn.data() + b;
        const int m = int(e - b);
        if (type == CGNS_ENUMV(NGON_n)) {
          sec.polygon(c, m, id);
        } else if (type == CGNS_ENUMV(NFACE_n)) {
          sec.polyhedron(c, m, id);
        } else {
          const int t = m < 1 ? -1 : int(c[0]);
          if (t < 0 || t > 56) {
            sec.refused += count - k;
            break;
          }
          int npe = 0;
          if (cg_npe(CGNS_ENUMT(ElementType_t)(t), &npe) != 0 || npe <= 0 || npe > m - 1) {
            ++sec.refused;
            continue;
          }
          sec.fixed(t, c + 1, npe, id);
        }
      } else {
        int npe = 0;
        if (cg_npe(type, &npe) != 0 || npe <= 0) {
          sec.unread[int(type)] += count - k;
          break;
        }
        if ((long long)(k + 1) * npe > size) {
          sec.refused += count - k;
          break;
        }
        sec.fixed(int(type), conn.data() + k * npe, npe, id);
      }
    }
  }
  if (sec.converted > 0)
    run.message(KMESH_Comment(sec.converted) << " elements of not supported types" << " have beem converted to close types");
  if (sec.polyhedraSkipped) run.message("Some polyhedral elements have been skipped due to internal(?) errors");
  for (const auto& [type, n] : sec.unread)
    run.message(KMESH_Comment(n) << " element(s) of type " << cg_ElementTypeName(CGNS_ENUMT(ElementType_t)(type)) << " in zone "
                                 << z << " make no element of the mesh and were not read");
  if (sec.refused > 0)
    run.message(KMESH_Comment(sec.refused) << " element(s) of zone " << z
                                           << " name nodes that the zone does not have, or ids already taken or beyond "
                                           << INT_MAX << ", and were not read");
  return true;
}

void dropFacesOfPolyhedra(const Run& run, Zone& zone) {
  if (zone.polygonSections.empty() || zone.facesOfPolyhedra.empty()) return;
  std::vector<int>& used = zone.facesOfPolyhedra;
  std::sort(used.begin(), used.end());
  used.erase(std::unique(used.begin(), used.end()), used.end());
  KMESHDataMesh* mesh = run.mesh;
  std::vector<const KMDataMeshElem*> drop;
  std::set<const KMDataMeshElem*> dropping;
  for (const auto& [first, last] : zone.polygonSections) {
    std::vector<const KMDataMeshElem*> faces;
    bool onlyOfPolyhedra = true;
    // A section may end at the largest id there is: the count runs wider than an id.
    for (long long id = first; id <= last && onlyOfPolyhedra; ++id) {
      const KMDataMeshElem* e = mesh->look_for_element(int(id));
      if (!e || e->get_element_type() != KMDataElem_Face) continue;
      onlyOfPolyhedra = std::binary_search(used.begin(), used.end(), int(id));
      faces.push_back(e);
    }
    // Sections of overlapping ranges (the elements of the later refused as ids taken) pass over
    // a face more than once: it is dropped once, where a second removal took a face the mesh had
    // freed and ended the process.
    if (onlyOfPolyhedra)
      for (const KMDataMeshElem* e : faces)
        if (dropping.insert(e).second) drop.push_back(e);
  }
  // The groups are looked through once for all the faces, and a face no group holds leaves
  // none: a look through every group for each face, twice, took a minute for a file of many
  // boundary conditions.
  const auto standalone = groupsHolding(mesh, dropping);
  std::vector<KMESHDataGroupBase*> others;  // groups of other kinds, asked for each face
  for (KMESHDataGroupBase* g : mesh->get_groups())
    if (g && !dynamic_cast<KMESHDataGroup*>(g)) others.push_back(g);
  for (const KMDataMeshElem* e : drop) {
    bool named = standalone.count(e) > 0;
    for (KMESHDataGroupBase* g : others) named = named || g->contain_elem(e);
    if (!named) mesh->RemoveFreeElement(e, nullptr, false);
  }
  zone.polygonSections.clear();
  used.clear();
}

namespace {
// The triple product of a cell's mean edges along i, j and k, its nodes given in the structured
// cells' order, (i, j, k), (i, j+1, k), (i+1, j+1, k), (i+1, j, k), then the same at k+1:
// positive where the indices run right-handed in space, negative where they run left-handed.
double indexHand(const KMDataMeshNode* const* c) {
  double e[3][3] = {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}};
  static const int along[3][4][2] = {{{0, 3}, {1, 2}, {4, 7}, {5, 6}}, {{0, 1}, {3, 2}, {4, 5}, {7, 6}}, {{0, 4}, {1, 5}, {2, 6}, {3, 7}}};
  for (int d = 0; d < 3; ++d)
    for (const auto& p : along[d]) {
      e[d][0] += c[p[1]]->X() - c[p[0]]->X();
      e[d][1] += c[p[1]]->Y() - c[p[0]]->Y();
      e[d][2] += c[p[1]]->Z() - c[p[0]]->Z();
    }
  return e[0][0] * (e[1][1] * e[2][2] - e[1][2] * e[2][1]) - e[0][1] * (e[1][0] * e[2][2] - e[1][2] * e[2][0]) +
         e[0][2] * (e[1][0] * e[2][1] - e[1][1] * e[2][0]);
}
}  // namespace

void readStructuredCells(const Run& run, Zone& zone) {
  KMESHDataMesh* mesh = run.mesh;
  auto n = [&](long long i, long long j, long long k) { return zone.fix(zone.node(i, j, k)); };
  auto nextId = [&]() { return mesh->get_max_elem_id() + 1; };
  if (zone.cellDim <= 0) return;
  if (zone.cellDim == 3 && zone.sizeZ > 1) {
    if (zone.sizeY < 2) return;
    // The standard lets a zone's indices run left-handed in space (a block mirrored): its cells
    // would all be inside out. The cells together tell the zone's hand.
    double total = 0;
    for (long long k = 1; k < zone.sizeZ; ++k)
      for (long long j = 1; j < zone.sizeY; ++j)
        for (long long i = 1; i < zone.sizeX; ++i) {
          const KMDataMeshNode* c[8] = {mesh->look_for_node(n(i, j, k)),         mesh->look_for_node(n(i, j + 1, k)),
                                        mesh->look_for_node(n(i + 1, j + 1, k)), mesh->look_for_node(n(i + 1, j, k)),
                                        mesh->look_for_node(n(i, j, k + 1)),     mesh->look_for_node(n(i, j + 1, k + 1)),
                                        mesh->look_for_node(n(i + 1, j + 1, k + 1)), mesh->look_for_node(n(i + 1, j, k + 1))};
          if (std::find(c, c + 8, nullptr) == c + 8) total += indexHand(c);
        }
    zone.leftHanded = total < 0;
    for (long long k = 1; k < zone.sizeZ; ++k)
      for (long long j = 1; j < zone.sizeY; ++j)
        for (long long i = 1; i < zone.sizeX; ++i)
          if (zone.leftHanded)
            mesh->add_volume_and_id(n(i, j, k), n(i + 1, j, k), n(i + 1, j + 1, k), n(i, j + 1, k), n(i, j, k + 1),
                                    n(i + 1, j, k + 1), n(i + 1, j + 1, k + 1), n(i, j + 1, k + 1), nextId());
          else
            mesh->add_volume_and_id(n(i, j, k), n(i, j + 1, k), n(i + 1, j + 1, k), n(i + 1, j, k), n(i, j, k + 1),
                                    n(i, j + 1, k + 1), n(i + 1, j + 1, k + 1), n(i + 1, j, k + 1), nextId());
  } else if (zone.cellDim >= 2 && zone.sizeY > 1) {
    for (long long j = 1; j < zone.sizeY; ++j)
      for (long long i = 1; i < zone.sizeX; ++i)
        mesh->add_face_and_id(n(i, j, 1), n(i, j + 1, 1), n(i + 1, j + 1, 1), n(i + 1, j, 1), nextId());
  } else {
    for (long long i = 1; i < zone.sizeX; ++i) mesh->add_edge_and_id(n(i, 1, 1), n(i + 1, 1, 1), nextId());
  }
}

}  // namespace DriverCGNS
