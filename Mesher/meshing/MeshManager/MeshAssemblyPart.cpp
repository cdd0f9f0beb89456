/*
 * Builds a solver mesh by appending parts to it one at a time, either as nodes and elements or,
 * for particles, as ball elements. Both ways take the highest ids in the target as offsets and
 * store them on the part, add nodes before the elements built on them, and copy the condition
 * groups last, since these find their members through the stored offsets. The class of the
 * topology decides which elements form the part's structure and join its material group. A false
 * result leaves in the target whatever was added up to then.
 */
#include "MeshAssemblyPart.h"

#include <algorithm>
#include <vector>

#include "Console.h"
#include "FEDisplayMesh.h"
#include "FEDisplayNode.h"
#include "KMDataBall.h"
#include "KMDataEdge.h"
#include "KMDataFace.h"
#include "KMDataMeshElem.h"
#include "KMDataMeshNode.h"
#include "KMDataVolume.h"
#include "KMESHDataGroup.h"
#include "KMESHDataMesh.h"
#include "KMESHGroup.h"
#include "KMESHMesh.h"
#include "KorvanMesh.h"
#include "MeshElementCopy.h"
#include "MeshTools.h"

namespace kvMsh {

namespace {

enum PartClass { ClassNone, ClassSolid, ClassShell, ClassBeam };

// The part check, the structure type and the material data all follow this table, so a topology
// changes class in one place. A number not listed gives ClassNone, which keeps the part's mesh out
// of the assembly.
PartClass classOf(MeshTopoType topo) {
  switch (int(topo)) {
    case 1: case 6: case 8: return ClassSolid;
    case 2: case 9: case 11: case 12: return ClassShell;
    case 3: case 4: case 10: return ClassBeam;
    default: return ClassNone;
  }
}

// An empty mesh gives 0, so the first part appended keeps its own ids.
unsigned int highestNodeId(const KMESHDataMesh& dm) {
  return dm.get_number_of_nodes() > 0 ? unsigned(dm.get_max_node_id()) : 0u;
}

unsigned int highestElemId(const KMESHDataMesh& dm) {
  return dm.get_num_elements() > 0 ? unsigned(dm.get_max_elem_id()) : 0u;
}

KMESHDataGroup* materialGroup(const KorvanMesh& part, KorvanMesh& out, KMDataElemType type,
                              const PartAppendOptions& options) {
  const std::string name = AssemblyGroups::deckName(part.partName);
  KMESHGroup* g = out.kmesh->AddMaterialGroup(type, name.c_str(), int(part.partObjId));
  if (!g) return nullptr;
  auto* dg = dynamic_cast<KMESHDataGroup*>(g->get_group_database());
  if (!dg) return nullptr;
  dg->set_internal_name(name.c_str());
  dg->label = part.materialName;
  dg->setPartTopoMatInfo(GUIGroupMaterial, part.partObjId, type, part.topoType, part.matObjId);
  if (classOf(part.topoType) == ClassBeam && options.beamSections)
    dg->set_cross_section_properties(part.beamCrossSection);
  if (classOf(part.topoType) == ClassShell)
    dg->set_shell_properties(part.shellLayerType, part.shellThicknesses,
                             part.shellIntegrationPoints);
  dg->set_material_items(part.materialItems);
  return dg;
}

// Names in a warning each condition group of a particle part that holds nodes, edges, faces or
// volumes of the part's mesh, which the assembled mesh does not hold.
void warnOfMeshGroups(const KorvanMesh& part) {
  for (KMESHGroupIteratorPtr it = part.kmesh->get_mesh_groups(); it && it->more();) {
    KMESHGroup* g = it->next();
    KMESHDataGroupBase* data = g ? g->get_group_database() : nullptr;
    if (!data || data->is_empty()) continue;
    const unsigned kind = g->get_kind();
    // These are the kinds that the general copies in AssemblyGroups handle: 1, 2 and 11 for
    // contact, 0, 9 and 10 for boundaries, 8 for bodies. A kind added there must be added here
    // too, or its left-out members go unmentioned.
    if (kind != 0 && kind != 1 && kind != 2 && kind != 8 && kind != 9 && kind != 10 && kind != 11) continue;
    Viraz::MsgConsoleSingleton::Instance().Warning(
        "Warning: The condition group \"%s\" (ID=%d) holds nodes, edges, faces or volumes of part "
        "\"%s\" (ID=%u), which goes into the solver mesh as particles, not as its mesh: the group "
        "takes none of them.\n",
        AssemblyGroups::deckName(g->get_name()).c_str(), data->get_id(), part.partName.c_str(),
        part.partObjId);
  }
}

}  // namespace

bool takesPartIn(const KorvanMesh& part, MeshTopoType topo) {
  const KMESHDataMesh* src = part.kmesh ? part.kmesh->get_data_mesh() : nullptr;
  if (!src || src->get_number_of_nodes() == 0) return false;
  const PartClass cls = classOf(topo);
  if (cls == ClassNone) return false;
  // Only elements of the class itself count: a shell part whose mesh holds edges but no faces is
  // refused.
  const int required = cls == ClassSolid   ? src->get_volumes_count()
                       : cls == ClassShell ? src->get_number_of_faces()
                                           : src->get_number_of_edges();
  return required > 0;
}

KMDataElemType structureElementType(MeshTopoType topo) {
  switch (classOf(topo)) {
    case ClassSolid: return KMDataElem_Volume;
    case ClassShell: return KMDataElem_Face;
    case ClassBeam: return KMDataElem_Edge;
    default: return KMDataElem_All;
  }
}

bool appendPartMesh(KorvanMesh* part, KorvanMesh* out, const PartAppendOptions& options) {
  // True means that nothing was refused, so a part with nothing to append is not a failure.
  if (!part || !out || !part->kmesh || !out->kmesh) return true;
  KMESHDataMesh* src = part->kmesh->get_data_mesh();
  KMESHDataMesh* dst = out->kmesh->get_data_mesh();
  if (!src || !dst || !takesPartIn(*part, part->topoType)) return true;
  const PartClass cls = classOf(part->topoType);
  const int group = int(MeshTools::getCalculixElemGroupType(part->topoType));

  // Offsets: the highest ids so far, so that parts whose ids have gaps never land on taken ids.
  const unsigned int nodeOffset = highestNodeId(*dst);
  const unsigned int elemOffset = highestElemId(*dst);
  // appendGroups reads these back, so they must be set before it runs. With 120 as the highest
  // node id in the target, node 5 of this part becomes 125.
  part->setIncremental(nodeOffset, elemOffset);

  bool complete = true;
  for (KMDataNodeIteratorPtr it = src->get_nodes_iterator(false); it->more();) {
    const KMDataMeshNode* n = it->next();
    if (!dst->add_node_and_id(n->X(), n->Y(), n->Z(), int(nodeOffset + unsigned(n->get_id()))))
      complete = false;
  }

  auto copy = [&](const KMDataMeshElem* e, bool primary, KMESHDataGroup* g) {
    std::vector<int> ids = elementNodeIds(*e);
    for (int& id : ids) id = int(nodeOffset + unsigned(id));
    const int newId = int(elemOffset + unsigned(e->get_id()));
    const KMDataMeshElem* made = nullptr;
    if (e->get_element_type() == KMDataElem_Edge && ids.size() != 2 && ids.size() != 3) {
      // An edge left out here by option does not make the result incomplete; with the option on,
      // an edge of fewer than two nodes does.
      if (!options.edgesOfAnyCount) return;
      if (ids.size() >= 2) made = dst->add_edge_and_id(ids[0], ids[1], newId);
    } else {
      made = addElementLike(*dst, *e, ids, newId);
    }
    if (!made) {
      complete = false;
      return;
    }
    // The paired volume is an element id and shifts with the others, 0 meaning none: volume 40
    // with an offset of 300 becomes 340. The paired face number is copied unshifted.
    if (e->get_paired_volume() != 0 && e->get_element_type() != KMDataElem_Volume) {
      made->set_paired_volume(e->get_paired_volume() + elemOffset);
      made->set_paired_face(e->get_paired_face());
    }
    // Elements of another kind, such as the edges of a solid part, are in the target from here on,
    // where condition groups can find them, but get no part id, element group number or material
    // group.
    if (!primary) return;
    const_cast<KMDataMeshElem*>(made)->setPrimary(true);
    made->set_component_id(int(part->partObjId));
    made->set_elem_group(group);
    if (g) g->get_element_group().add_elem(made);
  };

  // The material group is made only in the pass of the part's own class, so g is still null in the
  // passes before it. If it cannot be made, the function returns at once and no condition group is
  // copied.
  KMESHDataGroup* g = nullptr;
  if (cls == ClassBeam && !(g = materialGroup(*part, *out, KMDataElem_Edge, options))) return false;
  for (KMDataEdgeIteratorPtr it = src->get_edges_iterator(false); it->more();)
    copy(it->next(), cls == ClassBeam, g);
  if (cls == ClassShell && !(g = materialGroup(*part, *out, KMDataElem_Face, options))) return false;
  for (KMDataFaceIteratorPtr it = src->get_faces_iterator(false); it->more();)
    copy(it->next(), cls == ClassShell, g);
  if (cls == ClassSolid && !(g = materialGroup(*part, *out, KMDataElem_Volume, options))) return false;
  for (KMDataVolumeIteratorPtr it = src->get_volumes_iterator(false); it->more();)
    copy(it->next(), cls == ClassSolid, g);
  // Must come after the last element pass, because the copies look their members up in the target
  // by id.
  appendGroups(part, out, options);
  return complete;
}

void appendGroups(KorvanMesh* part, KorvanMesh* out, const PartAppendOptions& options) {
  using namespace AssemblyGroups;
  unsigned int node = 0, elem = 0;
  part->getIncremental(node, elem);
  copyContactGroups(options.flavour, part->kmesh, out->kmesh, node, elem, options.meshMembers);
  // The general flavour has no copy of kinds 6 and 7, so such groups do not reach a general
  // assembly.
  if (options.flavour == Structural) copyConstraintGroups(part, out->kmesh, elem);
  copyBoundaryGroups(options.flavour, part->kmesh, out->kmesh, node, elem, options.remoteNodes,
                     options.meshMembers);
  copyBodyGroups(options.flavour, part->kmesh, out->kmesh, node, elem, options.meshMembers);
}

// The highest id decides, not the count: display ids 0, 1 and 4 give 5, the gap included.
unsigned int particleNodeSpan(const FEDisplayMesh* particles) {
  unsigned int span = 0;
  if (particles)
    for (const FEDisplayNode* n : particles->getNodes())
      if (n) span = std::max(span, n->getId() + 1);
  return span;
}

bool appendParticles(const FEDisplayMesh* particles, KorvanMesh* part, KorvanMesh* out,
                     const PartAppendOptions& options) {
  if (!part || !out || !part->kmesh || !part->isCreateParticles() || !part->particleMesh ||
      !out->kmesh || !out->kmesh->get_data_mesh())
    return true;
  KMESHDataMesh* dst = out->kmesh->get_data_mesh();
  const unsigned int nodeOffset = highestNodeId(*dst);
  const unsigned int elemOffset = highestElemId(*dst);
  part->setIncremental(nodeOffset, elemOffset);
  // The offsets are stored by now, but without particles no material group is made and the
  // condition groups are not copied.
  if (!particles || particles->getNodes().empty()) return true;
  PartAppendOptions none;
  KMESHDataGroup* g = materialGroup(*part, *out, KMDataElem_Ball, none);
  if (!g) return false;
  // Display node ids count from 0: the particles take the ids after the offsets.
  for (const FEDisplayNode* n : particles->getNodes()) {
    // The added 1 keeps display node 0 off the highest id already taken: with an offset of 200 it
    // becomes 201.
    const int nodeId = int(nodeOffset + n->getId() + 1);
    if (!dst->add_node_and_id(n->x(), n->y(), n->z(), nodeId)) return false;
    const KMDataMeshElem* ball = dst->add_ball_and_id(nodeId, int(elemOffset + n->getId() + 1));
    if (!ball) return false;
    const_cast<KMDataMeshElem*>(ball)->setPrimary(true);
    ball->set_component_id(int(part->partObjId));
    g->get_element_group().add_elem(ball);
  }
  // The part's mesh is not in the assembled mesh: a condition group's nodes, edges, faces and
  // volumes of this part would be renumbered onto whatever particles took their ids.
  warnOfMeshGroups(*part);
  // Works on a copy, so the caller's options keep their meshMembers value for the parts that
  // follow.
  PartAppendOptions particleOptions = options;
  particleOptions.meshMembers = false;
  appendGroups(part, out, particleOptions);
  return true;
}

}  // namespace kvMsh
