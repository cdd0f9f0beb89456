/*
 * Builds one assembly mesh out of the part meshes of a group. consolidateMesh() checks the
 * per-part lists, stamps the input's settings on each part, appends it as elements or as
 * particles, and finally adds one extra node per remote group. The append calls share remoteNodes
 * through their options, which is why the extra nodes can be made only after the last part.
 * nodeCount and extraNodeCoords add up and are not reset here.
 */
#include "SAssemblyMeshHelper.h"

#include "FrontMeshInputData.h"
#include "KMDataMeshNode.h"
#include "KMESHDataGroupBase.h"
#include "KMESHDataMesh.h"
#include "KMESHGroup.h"
#include "KMESHMesh.h"
#include "KorvanMesh.h"
#include "MeshAssemblyGroups.h"
#include "MeshAssemblyPart.h"
#include "MeshComponents.h"

namespace kvMsh {

namespace {

// The options carry a pointer to the member map, not a copy, so what is gathered from one part
// after another ends up in the same sets.
PartAppendOptions generalOptions(std::map<int, std::set<long>>* remoteNodes) {
  PartAppendOptions options;
  options.flavour = AssemblyGroups::General;
  options.remoteNodes = remoteNodes;
  return options;
}

}  // namespace

bool SAssemblyMeshHelper::add_to_kmesh(KorvanMesh* part, KorvanMesh* out) {
  return appendPartMesh(part, out, generalOptions(&remoteNodes));
}

bool SAssemblyMeshHelper::add_particles_to_kmesh(const FEDisplayMesh* particles,
                                                 KorvanMesh* part, KorvanMesh* out) {
  return appendParticles(particles, part, out, generalOptions(&remoteNodes));
}

bool SAssemblyMeshHelper::consolidateMesh(const FrontMeshInputData& input,
                                          const MeshComponents* components, KorvanMesh* out) {
  if (!components || !out) return false;
  // The output is cleared before the lists are checked, so a call refused for list lengths still
  // discards what it held.
  out->clear();
  out->set_dimension(input.dimension);
  const std::size_t n = input.partIds.size();
  // The loops index these lists by part position with no further test, so each must be as long as
  // partIds.
  if (input.topoTypes.size() != n || input.createParticles.size() != n ||
      input.particleTypes.size() != n)
    return false;
  // These lists are read only when there is material info. boundingBoxes and shellLayerTypes are
  // not checked, because their uses test the index themselves.
  if (input.hasMaterialInfo &&
      (input.materialIds.size() != n || input.partNames.size() != n ||
       input.materialNames.size() != n || input.shellThicknesses.size() != n ||
       input.shellIntegrationPoints.size() != n))
    return false;
  for (std::size_t i = 0; i < n; ++i) {
    const KorvanMesh* part = components->get_kmesh(input.partIds[i]);
    // A listed id without a part mesh is skipped, here and below, and does not make the result
    // false.
    if (!part) continue;
    nodeCount += part->isCreateParticles() ? components->getNumParticles(input.partIds[i])
                                           : part->getNumNodes();
  }
  // The particle settings of the input choose how a part goes in here; the part meshes belong
  // to the model and get their own back however the assembly ends.
  struct ParticleState {
    KorvanMesh* part;
    bool create;
    kvCAE::ParticleByType kind;
  };
  // The destructor runs on every way out, early returns and exceptions included. Going backwards
  // matters when a part is listed twice: if its flag was saved as false and then as true, true is
  // written back first and the original false last.
  struct Restore {
    std::vector<ParticleState> states;
    ~Restore() {
      for (auto s = states.rbegin(); s != states.rend(); ++s) {
        s->part->createParticles = s->create;
        s->part->particleType = s->kind;
      }
    }
  } restore;
  bool complete = true;
  for (std::size_t i = 0; i < n; ++i) {
    KorvanMesh* part = components->get_kmesh(input.partIds[i]);
    if (!part) continue;
    // The state must be saved before any setting changes, or the input's values would be restored
    // instead of the part's own.
    restore.states.push_back({part, part->createParticles, part->particleType});
    const std::vector<double> box =
        i < input.boundingBoxes.size() ? input.boundingBoxes[i] : std::vector<double>();
    if (input.hasMaterialInfo) {
      part->setPartInfo(input.partIds[i], input.materialIds[i], input.partNames[i],
                        input.materialNames[i].c_str());
      part->topoType = input.topoTypes[i];
      part->particleType = input.particleTypes[i];
      part->boundingBox = box;
      // The input can only switch particles on here; a false entry leaves the flag as it is.
      if (input.createParticles[i]) part->createParticles = true;
      // A shell part takes the section the input gives it: its part mesh holds that of the
      // last structural deck written, or none.
      const int topo = int(part->topoType);
      if ((topo == 2 || topo == 11) && i < input.shellLayerTypes.size())
        part->setShellInfo(input.shellLayerTypes[i], {input.shellThicknesses[i]},
                           input.shellIntegrationPoints[i]);
    } else {
      part->setPartInfo(input.partIds[i], input.topoTypes[i], input.createParticles[i], box,
                        input.particleTypes[i]);
    }
    const bool ok = part->isCreateParticles()
                        ? add_particles_to_kmesh(components->getDisplayFEMesh(input.partIds[i]),
                                                 part, out)
                        : add_to_kmesh(part, out);
    // A refused part does not end the loop: the remaining parts are still appended, and the call
    // returns false at the end.
    if (!ok) complete = false;
  }
  // One extra node per remote-displacement group, at the centroid of its distinct nodes over
  // all parts, under the id it really gets.
  if (remoteNodes.empty()) return complete;
  if (!out->kmesh || !out->kmesh->get_data_mesh()) return false;
  KMESHDataMesh* dm = out->kmesh->get_data_mesh();
  for (const auto& [groupId, nodes] : remoteNodes) {
    double c[3] = {0.0, 0.0, 0.0};
    std::size_t count = 0;
    // Ids not found in the merged mesh count neither in the sum nor in the divisor. Nodes at x =
    // 0, 2 and 4 with the last one not found give a centroid x of 1.
    for (long id : nodes)
      if (const KMDataMeshNode* n = dm->look_for_node(int(id))) {
        c[0] += n->X();
        c[1] += n->Y();
        c[2] += n->Z();
        ++count;
      }
    // Without a single node found there is no centroid, and the division below would be by zero.
    if (count == 0) continue;
    for (double& v : c) v /= double(count);
    extraNodeCoords.insert(extraNodeCoords.end(), {c[0], c[1], c[2]});
    ++nodeCount;
    // The id follows the highest one in use, so 120 gives 121. It is worked out anew for each
    // group, as the previous extra node may have taken an id.
    const int id = dm->get_number_of_nodes() > 0 ? dm->get_max_node_id() + 1 : 1;
    if (!dm->add_node_and_id(c[0], c[1], c[2], id)) {
      complete = false;
      continue;
    }
    // The group's database records the extra node's id, which ties the node to its group.
    if (KMESHGroup* g = out->kmesh->get_mesh_group(groupId))
      if (KMESHDataGroupBase* data = g->get_group_database()) data->main_node_id = id;
  }
  // Emptied once used, so that a later call does not make the same extra nodes again.
  remoteNodes.clear();
  return complete;
}

void SAssemblyMeshHelper::AddContactGroupPerMesh(const KMESHMesh* part, KMESHMesh* out,
                                                 unsigned int nodeOffset, unsigned int elemOffset) {
  AssemblyGroups::copyContactGroups(AssemblyGroups::General, part, out, nodeOffset, elemOffset);
}

// Copies nothing, so groups of this kind are not carried over by this method.
void SAssemblyMeshHelper::AddCEGroupPerMesh(const KMESHMesh*, KMESHMesh*, unsigned int,
                                            unsigned int) {}

// Unlike the other copy methods, this one also passes remoteNodes, so it has to run before
// consolidateMesh() makes the extra nodes.
void SAssemblyMeshHelper::AddBCGroupPerMesh(const KMESHMesh* part, KMESHMesh* out,
                                            unsigned int nodeOffset, unsigned int elemOffset) {
  AssemblyGroups::copyBoundaryGroups(AssemblyGroups::General, part, out, nodeOffset, elemOffset,
                                     &remoteNodes);
}

void SAssemblyMeshHelper::AddBodyCGroupPerMesh(const KMESHMesh* part, KMESHMesh* out,
                                               unsigned int nodeOffset, unsigned int elemOffset) {
  AssemblyGroups::copyBodyGroups(AssemblyGroups::General, part, out, nodeOffset, elemOffset);
}

}  // namespace kvMsh
