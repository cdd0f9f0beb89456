/*
 * Turns the boundary conditions of one zone into groups of the data mesh. Vertex conditions
 * collect nodes, conditions of an unstructured zone collect elements by their number in the zone,
 * and those of a structured zone find or create the faces or edges at the given points. The zone's
 * nodes and cells must be in the mesh and its elemShift and elemLast set beforehand, because the
 * file's numbers are turned into mesh ids through these. A condition that does not read is
 * reported and the loop goes on with the next one.
 */
#include "DriverCGNS_ReadZone.h"

#include "KMDataEdge.h"
#include "KMDataFace.h"
#include "KMDataMeshNode.h"
#include "KMESHDataGroup.h"
#include "KMESHDataMesh.h"

#include <algorithm>
#include <array>
#include <climits>
#include <utility>

namespace DriverCGNS {

namespace {

// Locations other than vertex, face and edge give KMDataElem_All: an unstructured zone still looks
// its elements up by number, while a structured zone reports the location as unsupported.
KMDataElemType kindOf(CGNS_ENUMT(GridLocation_t) location) {
  switch (location) {
    case CGNS_ENUMV(Vertex): return KMDataElem_Node;
    case CGNS_ENUMV(FaceCenter): case CGNS_ENUMV(IFaceCenter): case CGNS_ENUMV(JFaceCenter): case CGNS_ENUMV(KFaceCenter):
      return KMDataElem_Face;
    case CGNS_ENUMV(EdgeCenter): return KMDataElem_Edge;
    default: return KMDataElem_All;
  }
}

// The part of the range `b` to `e` that lies in 1 to `last`; its indices beyond it are added to
// `strays`.
std::pair<long long, long long> clipped(long long b, long long e, long long last, long long& strays) {
  // For -2 to 5 with a last of 3, the result is 1 to 3 and strays grows by 8 - 3 = 5. A reversed
  // range adds no strays and comes back with its start above its end, so a loop over it does
  // nothing.
  const long long from = std::max(b, 1LL), to = std::min(e, last);
  strays += e < b ? 0 : (e - b + 1) - (to < from ? 0 : to - from + 1);
  return {from, to};
}

// The points of a structured zone's point list, or of its index range. A range is walked only
// where it lies in the zone (a damaged file's range may reach billions of points beyond a zone
// of a few vertices); `outside` counts its points beyond the zone.
std::vector<std::array<long long, 3>> points(const std::vector<cgsize_t>& data, int dim, bool range, const Zone& zone,
                                             long long& outside) {
  std::vector<std::array<long long, 3>> pts;
  outside = 0;
  if (range) {
    if (dim < 1 || dim > 3 || data.size() < std::size_t(2 * dim)) return pts;
    const long long sizes[3] = {zone.sizeX, zone.sizeY > 0 ? zone.sizeY : 1, zone.sizeZ > 0 ? zone.sizeZ : 1};
    long long b[3] = {1, 1, 1}, e[3] = {1, 1, 1};
    // The products are kept as doubles because three wide ranges can multiply past 64 bits. A
    // range (1,1,1) to (3,1,5) in a zone of 3 x 2 x 4 vertices has 15 points, 12 of them inside,
    // which leaves 3 outside.
    double all = 1, inside = 1;
    for (int c = 0; c < dim; ++c) {
      // The two corners may come in either order on each axis, so they are sorted before they are
      // clipped.
      b[c] = data[std::size_t(c)] < data[std::size_t(dim + c)] ? data[std::size_t(c)] : data[std::size_t(dim + c)];
      e[c] = data[std::size_t(c)] < data[std::size_t(dim + c)] ? data[std::size_t(dim + c)] : data[std::size_t(c)];
      all *= double(e[c] - b[c] + 1);
      b[c] = std::max(b[c], 1LL);
      e[c] = std::min(e[c], sizes[c]);
      inside *= e[c] < b[c] ? 0.0 : double(e[c] - b[c] + 1);
    }
    // The cap keeps the value within what a long long can hold before the cast.
    outside = (long long)std::min(all - inside, 9e18);
    if (inside == 0) return pts;
    // With i running fastest and every axis ascending, the first point is the low corner and the
    // last one the high corner; the search for the flat axis in readBoundaryConditions compares
    // these two.
    for (long long k = b[2]; k <= e[2]; ++k)
      for (long long j = b[1]; j <= e[1]; ++j)
        for (long long i = b[0]; i <= e[0]; ++i) pts.push_back({i, j, k});
  } else {
    for (std::size_t k = 0; k + std::size_t(dim) <= data.size(); k += std::size_t(dim))
      pts.push_back({data[k], dim > 1 ? data[k + 1] : 1, dim > 2 ? data[k + 2] : 1});
  }
  return pts;
}

}  // namespace

void readBoundaryConditions(Run& run, int z, Zone& zone) {
  KMESHDataMesh* mesh = run.mesh;
  int nbocos = 0;
  if (run.src->nbocos(run.base, z, &nbocos) != 0) {
    run.message(run.src->get_error());
    return;
  }
  for (int b = 1; b <= nbocos; ++b) {
    char name[64];
    CGNS_ENUMT(BCType_t) bcType;
    CGNS_ENUMT(PointSetType_t) ptype;
    cgsize_t npts = 0, normalSize = 0;
    int normal[3] = {0, 0, 0}, ndataset = 0;
    CGNS_ENUMT(DataType_t) normalType;
    if (run.src->boco_info(run.base, z, b, name, &bcType, &ptype, &npts, normal, &normalSize, &normalType, &ndataset) != 0) {
      run.message(run.src->get_error());
      continue;
    }
    // A point is a single number in an unstructured zone and one index per cell dimension in a
    // structured one.
    const int dim = zone.structured() ? zone.cellDim : 1;
    // The limit is 268,435,456 points; with three indices each that makes 805,306,368 values,
    // which still fits 32 bits. A condition beyond it gets no group.
    if (npts < 0 || npts > (1 << 28)) continue;
    // The count is the file's declaration: storage for it is taken only when the file can hold
    // that many points.
    if (!run.src->affordable((long long)npts * dim + 1, sizeof(cgsize_t))) {
      run.message(KMESH_Comment("The boundary condition ") << name << " of zone " << z
                                                           << " declares more points than the file can hold");
      continue;
    }
    // One value more than the points need, so the buffer is not empty even for 0 points. It is
    // popped after the read; left in, its 0 would count as a stray member of an unstructured zone.
    std::vector<cgsize_t> data(std::size_t(npts * dim) + 1, 0);
    CGNS_ENUMT(GridLocation_t) location;
    if (run.src->boco_read(run.base, z, b, data) != 0 ||
        run.src->boco_gridlocation_read(run.base, z, b, &location) != 0) {
      run.message(run.src->get_error());
      continue;
    }
    data.pop_back();
    const KMDataElemType kind = kindOf(location);
    // The group id is taken only once the condition has been read, so a failed one uses up no id.
    // The group stays in the mesh even when no member is found for it.
    KMESHDataGroup* group = new KMESHDataGroup(run.groupId++, mesh, kind);
    mesh->add_group(group);
    const char* typeName = cg_BCTypeName(bcType);
    group->set_internal_name((std::string(name) + " " + (typeName ? typeName : "")).c_str());
    KMDataMeshElemGroup& members = group->get_element_group();
    const bool range = ptype == CGNS_ENUMV(PointRange) || ptype == CGNS_ENUMV(ElementRange);

    // Members that name no vertex or element of this zone: left out and counted (a number of
    // 0 or below would take a node or an element of the zone read before).
    long long strays = 0;
    if (kind == KMDataElem_Node) {
      std::vector<int> ids;
      // 0 marks a vertex outside the zone. With a nodeShift of 100 and 50 vertices, 1 gives 101,
      // 50 gives 150 and 51 gives 0.
      auto vertex = [&](long long v) { return v >= 1 && v <= zone.sizeX ? int(zone.nodeShift + v) : 0; };
      if (zone.structured()) {
        long long outside = 0;
        for (const auto& p : points(data, dim, ptype == CGNS_ENUMV(PointRange), zone, outside))
          ids.push_back(zone.node(p[0], p[1], p[2]));
        strays += outside;
      } else if (ptype == CGNS_ENUMV(PointRange) && data.size() >= 2) {
        // The range's vertices beyond the zone are counted, not walked.
        const auto [from, to] = clipped(data[0], data[1], zone.sizeX, strays);
        for (long long v = from; v <= to; ++v) ids.push_back(vertex(v));
      } else {
        for (cgsize_t v : data) ids.push_back(vertex(v));
      }
      for (int id : ids)
        if (const KMDataMeshNode* n = id > 0 ? mesh->look_for_node(zone.fix(id)) : nullptr)
          members.add_elem(n);
        else
          ++strays;
    } else if (!zone.structured()) {
      // The ids are 64-bit because a number from the file plus elemShift may exceed an int; the
      // lookup below checks the limit before it casts. With elemShift 200 and elemLast 260 the
      // zone has numbers up to 60, so a range of 55 to 70 gives ids 255 to 260 and 10 strays.
      std::vector<long long> ids;
      if (range && data.size() >= 2) {
        // The zone's elements are numbered 1 to its last: the rest of the range is counted.
        const auto [from, to] = clipped(data[0], data[1], (long long)zone.elemLast - zone.elemShift, strays);
        for (long long v = from; v <= to; ++v) ids.push_back(v + zone.elemShift);
      } else {
        for (cgsize_t v : data) ids.push_back(v >= 1 ? (long long)v + zone.elemShift : 0);
      }
      for (long long id : ids)
        if (const KMDataMeshElem* e = id > 0 && id <= INT_MAX ? mesh->look_for_element(int(id)) : nullptr)
          members.add_elem(e);
        else
          ++strays;
    } else {
      // Structured zone: the boundary faces (3-D) or edges (2-D) at the listed points.
      long long outside = 0;
      const std::vector<std::array<long long, 3>> pts = points(data, dim, range, zone, outside);
      // The direction is the first index axis on which the patch is flat: a range (1,1,4) to
      // (5,3,4) gives 2. Comparing the two corners is enough for a range, while a list must also
      // agree in its first two points. A single point is flat on every axis, so there the file's
      // normal index decides.
      int direction = -1;
      if (pts.size() < 2) {
        for (int c = 0; c < dim; ++c)
          if (normal[c] != 0) {
            direction = c;
            break;
          }
      } else {
        for (int c = 0; c < dim; ++c)
          if (pts.front()[std::size_t(c)] == pts.back()[std::size_t(c)] &&
              (range || pts[0][std::size_t(c)] == pts[1][std::size_t(c)])) {
            direction = c;
            break;
          }
      }
      // A 3-D zone takes faces and a 2-D zone takes edges; other combinations end in a message and
      // an empty group.
      const bool faces = kind == KMDataElem_Face && zone.cellDim == 3;
      const bool edges = kind == KMDataElem_Edge && zone.cellDim == 2 && (direction == 0 || direction == 1);
      if (direction < 0) {
        run.message(KMESH_Comment("Invalid NormalIndex in BC ") << name);
      } else if (!faces && !edges) {
        run.message(KMESH_Comment("Unsupported BC location in BC ") << name << " " << cg_GridLocationName(location) << " in "
                                                                      << zone.cellDim << " mesh");
      } else {
        // New ids follow the highest one in the mesh, read afresh since earlier conditions may
        // have added elements. The counter moves only when an element is created, not when an
        // existing one is reused.
        int counter = mesh->get_max_elem_id();
        const int sizes[3] = {zone.sizeX, zone.sizeY, zone.sizeZ};
        for (const auto& p : pts) {
          const long long i = p[0], j = p[1], k = p[2];
          std::vector<int> n;
          if (faces) {
            // The point is the low corner of the face, and the two ends of an axis use opposite
            // turns so that the normals point out of a right-handed zone. In a zone of 5 x 4 x 3
            // vertices with direction 2, point (2,1,3) gives nodes 42, 43, 48, 47 and point
            // (2,1,1) gives 2, 7, 8, 3, each plus nodeShift.
            const bool atEnd = p[std::size_t(direction)] == sizes[direction];
            if (direction == 2)
              n = atEnd ? std::vector<int>{zone.node(i, j, k), zone.node(i + 1, j, k), zone.node(i + 1, j + 1, k), zone.node(i, j + 1, k)}
                        : std::vector<int>{zone.node(i, j, k), zone.node(i, j + 1, k), zone.node(i + 1, j + 1, k), zone.node(i + 1, j, k)};
            else if (direction == 0)
              n = atEnd ? std::vector<int>{zone.node(i, j, k), zone.node(i, j + 1, k), zone.node(i, j + 1, k + 1), zone.node(i, j, k + 1)}
                        : std::vector<int>{zone.node(i, j, k), zone.node(i, j, k + 1), zone.node(i, j + 1, k + 1), zone.node(i, j + 1, k)};
            else
              n = atEnd ? std::vector<int>{zone.node(i, j, k), zone.node(i, j, k + 1), zone.node(i + 1, j, k + 1), zone.node(i + 1, j, k)}
                        : std::vector<int>{zone.node(i, j, k), zone.node(i + 1, j, k), zone.node(i + 1, j, k + 1), zone.node(i, j, k + 1)};
            // The faces of a left-handed zone turn the other way, as its cells do.
            if (zone.leftHanded) std::swap(n[1], n[3]);
          } else {
            // The edge runs along the axis that is not the normal: point (2,1) with direction 1
            // joins (2,1) to (3,1).
            n = direction == 1 ? std::vector<int>{zone.node(i, j), zone.node(i + 1, j)}
                               : std::vector<int>{zone.node(i, j), zone.node(i, j + 1)};
          }
          std::vector<const KMDataMeshNode*> nodes;
          // The reference writes the fixed id back into n, so an element created below uses the
          // same nodes as the search.
          for (int& id : n) {
            id = zone.fix(id);
            nodes.push_back(mesh->look_for_node(id));
          }
          const KMDataMeshElem* e = nullptr;
          // A zone read earlier may already have this face or edge on shared nodes; it is then
          // reused instead of doubled. The first zone has none before it and skips the search,
          // which runs only when every node was found.
          if (zone.index != 1 && nodes[0]) {
            bool all = true;
            for (const KMDataMeshNode* x : nodes) all = all && x;
            if (all) e = KMDataMeshHub::look_for_element(nodes, faces ? KMDataElem_Face : KMDataElem_Edge, false);
          }
          if (!e) {
            if (faces)
              e = mesh->add_face_and_id(n[0], n[1], n[2], n[3], ++counter);
            else
              e = mesh->add_edge_and_id(n[0], n[1], ++counter);
          }
          if (e) members.add_elem(e);
        }
      }
    }
    // The location only gave a first type; the final one is taken from the members collected.
    group->set_type(members.get_type());
    if (strays > 0)
      run.message(KMESH_Comment(strays) << " member(s) of the boundary condition " << name << " of zone " << z
                                        << " name no vertex or element of the zone and were left out");
  }
}

}  // namespace DriverCGNS
