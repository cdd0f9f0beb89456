#pragma once

#include "TransferGroupLists.h"
#include "TransferKMDataMesh.h"

#include <list>
#include <string>
#include <map>
#include <vector>

class KMESHDataGroupBase;
namespace kvMsh {
class InitialConditionGroup;
}

/// Writes the data mesh and its groups as an Abaqus / CalculiX input file: all nodes, the
/// primary elements in the format's node order (one block per element type), a node set, an
/// element set and a section line per material group, element-face surfaces per contact group,
/// node sets or element-face surfaces per boundary-condition group, element sets per
/// body-condition group and a node set per initial condition on parts, the nodes of those parts. Elements that CalculiX has no type for are reported, not written. A
/// beam part's section is the rectangle or round bar that its group's cross-section values
/// describe, a truss part's its area; a beam or truss part with no such section is left out,
/// and reported. The file is written beside the target and renamed over it when complete.
class DriverAbaqusKMDataWriteMesh : public TransferKMDataMesh, public TransferGroupLists {
public:
  DriverAbaqusKMDataWriteMesh() = default;
  ~DriverAbaqusKMDataWriteMesh() override = default;

  Status Execute(bool binary) override;

  void add_mesh_bodyc_group(KMESHDataGroupBase* g) { myBodyGroups.push_back(g); }
  void add_mesh_ce_group(int id, KMESHDataGroupBase* g) { myCEGroups[id] = g; }
  void clearBodyCGroups() { myBodyGroups.clear(); }
  /// The initial conditions: those on parts (not on all bodies) get a node set "ID_" and their id.
  void set_mesh_ic_group(const std::vector<kvMsh::InitialConditionGroup*>& groups) { myICGroups = groups; }
  int get_bodyc_group_count() const { return int(myBodyGroups.size()); }

  /// MeshVaultUtils::SetRecordFaces without the contact surface data.
  void setRecordFaces(const KMESHDataGroupBase* group, std::vector<unsigned long>& ids, std::vector<unsigned long>& faces);

  /// The Abaqus face label (1 to 6) of the side `face` (from 1, in the order of the volume's
  /// getSubmeshCornerNodes, as a boundary face's paired face counts) of the volume with id
  /// `volume`; 0 when there is none.
  int abaqus_face(std::uint64_t volume, unsigned face) const;

  /// The primary edges, faces and volumes that the deck has no element for, by part and kind
  /// ('the part "Block" holds 2 13-node pyramid(s)'); empty when every one has an element.
  std::string unwritableElements() const;

  /// The primary balls and 0D elements, which the deck has no element for and leaves out, by
  /// part ('the part "Dust" holds 3 ball(s)'); empty when there are none.
  std::string unwrittenPoints() const;

private:
  std::list<KMESHDataGroupBase*> myBodyGroups;
  std::map<int, KMESHDataGroupBase*> myCEGroups;
  std::vector<kvMsh::InitialConditionGroup*> myICGroups;
};
