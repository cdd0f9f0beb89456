#pragma once

#include "TransferKMDataMesh.h"

#include <list>

class KMESHDataGroupBase;

/// Writes the volumes of a data mesh as the polyMesh of an OpenFOAM case: the file name names
/// the case folder, and "constant/polyMesh" there receives "points" (the nodes the cells use,
/// in ascending id, coordinates as stored), "faces", "owner", "neighbour" (internal faces in
/// upper-triangular order, then the boundary faces patch by patch) and "boundary": one patch
/// "ID_<id>" per boundary group of faces, and the faces that no group claims in the wall patch
/// "defaultFaces". Quadratic volumes are written by their corners, polyhedra face by face; a
/// volume stored with coincident nodes (a wedge as a hexahedron, say) is the polyhedron they make
/// of it: its faces lose their repeated points and those left without an area go, and one that
/// bounds no volume is refused. The primary faces and edges (shells and beams) are left out
/// with a warning. The five files replace the earlier ones together, only when all are
/// complete; the zone files and the "sets" folder of an earlier mesh go with them. A failed
/// export leaves the folder as it was.
class DriverOpenFoamDataWriteMesh : public TransferKMDataMesh {
public:
  DriverOpenFoamDataWriteMesh() = default;
  ~DriverOpenFoamDataWriteMesh() override = default;

  /// `binary`: no such form, TRANSFER_NO_FILE and nothing written; otherwise executeAscii().
  Status Execute(bool binary) override;
  /// Writes the polyMesh: OK, or TRANSFER_WARN_SKIPPED with the warnings in the messages.
  Status executeAscii();

  void add_mesh_bc_group(KMESHDataGroupBase* g) { myBCGroups.push_back(g); }
  void add_mesh_mat_group(KMESHDataGroupBase* g) { myMatGroups.push_back(g); }
  void add_mesh_contact_group(KMESHDataGroupBase* g) { myContactGroups.push_back(g); }
  void clearMatGroups() { myMatGroups.clear(); }
  void clearBCGroups() { myBCGroups.clear(); }
  void clearContactGroups() { myContactGroups.clear(); }
  int get_bc_group_count() const { return int(myBCGroups.size()); }

private:
  std::list<KMESHDataGroupBase*> myMatGroups;
  std::list<KMESHDataGroupBase*> myBCGroups;
  std::list<KMESHDataGroupBase*> myContactGroups;
};

/// The writer that the mesh object's OpenFOAM export uses.
class DriverOpenFoamPolyMeshWrite : public DriverOpenFoamDataWriteMesh {
public:
  ~DriverOpenFoamPolyMeshWrite() override = default;
};
