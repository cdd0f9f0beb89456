#pragma once

// The reading steps of the CGNS reader and the zone table they share.

#include "DriverCGNS_Source.h"
#include "KMESH_Comment.h"

#include <cgnslib.h>

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

class KMDataMeshElem;
class KMESHDataGroup;
class KMESHDataMesh;
class TransferFemMesh;

namespace DriverCGNS {

struct Zone {
  int index = 0;
  int nodeShift = 0;
  int elemShift = 0;
  int nbNodes = 0;
  int nbElements = 0;
  int elemLast = 0;  ///< the highest element id of the mesh after this zone was read
  int cellDim = 0;
  int sizeX = 0, sizeY = 0, sizeZ = 0;
  cgsize_t sizes[9] = {0, 0, 0, 0, 0, 0, 0, 0, 0};
  CGNS_ENUMT(ZoneType_t) type = CGNS_ENUMV(ZoneTypeNull);
  std::map<int, int> replace;  ///< node id of this zone -> the node that stands in for it
  /// Pairs of nodes of zones read before this one that its interfaces show to be one: an own
  /// node that one interface gave the first donor node and another the second.
  std::vector<std::pair<int, int>> joins;
  /// A 3-D structured zone whose indices i, j, k run left-handed in space: its cells and
  /// boundary faces take the mirrored node order, so that they turn as the data mesh's do.
  bool leftHanded = false;
  /// The id ranges of the zone's NGON_n sections, and the ids of the faces that the polyhedra
  /// read from its NFACE_n sections are made of.
  std::vector<std::pair<int, int>> polygonSections;
  std::vector<int> facesOfPolyhedra;

  bool structured() const { return type == CGNS_ENUMV(Structured); }
  /// The node id of the structured indices (1-based; indices beyond the cell dimension count
  /// as 1); 0 when it lies outside the zone.
  int node(long long i, long long j = 1, long long k = 1) const;
  int fix(int id) const {
    if (replace.empty()) return id;
    const auto it = replace.find(id);
    return it == replace.end() ? id : it->second;
  }
};

typedef std::map<std::string, Zone> ZoneTable;

/// Shared state of one run.
struct Run {
  Source* src = nullptr;  ///< what the file holds, read in a child process
  int base = 0;
  int cellDim = 0;
  KMESHDataMesh* mesh = nullptr;
  TransferFemMesh* driver = nullptr;
  int groupId = 0;
  void message(const std::string& text) const;
};

/// Element sections of an unstructured zone; false when cg_nsections fails.
bool readSections(const Run& run, int z, Zone& zone);
/// Cells of a structured zone.
void readStructuredCells(const Run& run, Zone& zone);
/// Zone interfaces: entries of the zone's replacement map; the last library error, if any.
std::string readInterfaces(const Run& run, int z, Zone& zone, ZoneTable& table);
/// Each of the elements that standalone groups of the mesh hold, with those groups: one pass
/// over the groups, each looked through by its members or by the elements, the fewer.
std::map<const KMDataMeshElem*, std::vector<KMESHDataGroup*>> groupsHolding(
    const KMESHDataMesh* mesh, const std::set<const KMDataMeshElem*>& elements);
/// Joins the nodes that zones read apart from each other hold at one place, as the zones read
/// later show them (Zone::joins): the elements and groups of the later node take the earlier one,
/// and the later node goes.
void joinNodesReadApart(const Run& run, const ZoneTable& table);
/// Boundary conditions as groups.
void readBoundaryConditions(Run& run, int z, Zone& zone);
/// Removes the faces of an NGON_n section that only describe the zone's polyhedra: those of a
/// section whose every face is a face of a polyhedron read, unless a group holds them (a
/// boundary condition on them). A section with a face of no polyhedron (polygons of their own,
/// a mesh of faces) stays whole, and so do faces of polyhedra that could not be read.
void dropFacesOfPolyhedra(const Run& run, Zone& zone);

}  // namespace DriverCGNS
