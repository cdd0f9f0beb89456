#pragma once

#include <map>
#include <set>

#include "KMDataTypes.h"
#include "MeshAssemblyGroups.h"
#include "MeshEnums.h"

class KMESHGroup;

namespace kvMsh {

class FEDisplayMesh;
class KorvanMesh;

/// How a part is appended to an assembled solver mesh.
struct PartAppendOptions {
  /// Edges of another node count than 2 or 3 become the linear edge of their first two nodes
  /// (else they are not copied).
  bool edgesOfAnyCount = false;
  /// The beam material group carries the part's cross-section.
  bool beamSections = false;
  /// Which copies of the condition groups run.
  AssemblyGroups::Flavour flavour = AssemblyGroups::General;
  /// The general assembly's collection of the nodes of remote-displacement groups.
  std::map<int, std::set<long>>* remoteNodes = nullptr;
  /// Whether the condition groups take the part's nodes, edges, faces and volumes (not for a
  /// particle part, whose mesh is not in the assembled mesh).
  bool meshMembers = true;
};

/// True when an assembled solver mesh takes `part` in under the topology `topo`: it has nodes,
/// `topo` has a class (solid, shell or beam) and the part's mesh holds elements of that class
/// (volumes, faces or edges). A part that fails this is left out and takes no ids there.
bool takesPartIn(const KorvanMesh& part, MeshTopoType topo);

/// The kind of element that an assembled solver mesh takes of a part under the topology `topo`
/// as its structure (marked primary; appendPartMesh): volumes of a solid, faces of a shell,
/// edges of a beam; KMDataElem_All where `topo` has no class. The part's other elements are not
/// the structure.
KMDataElemType structureElementType(MeshTopoType topo);

/// Appends the nodes and elements of `part` to `out` under ids shifted by the highest node
/// and element ids that `out` holds so far (written into the part's offsets), in the data
/// mesh's own node order, with one material group per part id that collects the elements of
/// the part's own kind (volumes, faces or edges by its topology), marked primary with the
/// part id and element group number. Returns false when an element or node is refused (its
/// id is taken): the assembly is then incomplete. A part without nodes, of no topology class
/// or without elements of its class is left out (true).
bool appendPartMesh(KorvanMesh* part, KorvanMesh* out, const PartAppendOptions& options);

/// Appends the particles of a particle part (the nodes of its display mesh) as ball elements
/// in one material group of balls; false when a node or ball is refused. Its condition groups
/// take no node, edge, face or volume of its mesh (a warning names each group that holds some).
bool appendParticles(const FEDisplayMesh* particles, KorvanMesh* part, KorvanMesh* out,
                     const PartAppendOptions& options);

/// The node ids that appendParticles gives the particles past the highest node id before
/// them (the particles number from 1): the highest display node id plus 1, 0 without particles.
unsigned int particleNodeSpan(const FEDisplayMesh* particles);

/// The condition groups of a part after its entities, by the options' flavour.
void appendGroups(KorvanMesh* part, KorvanMesh* out, const PartAppendOptions& options);

}  // namespace kvMsh
