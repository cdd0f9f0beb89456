#include "SAssemblyMeshHelper.h"

#include "FrontMeshInputData.h"
#include "KMESHDataMesh.h"
#include "KMESHMesh.h"
#include "KorvanMesh.h"
#include "MeshAssemblyPart.h"
#include "MeshComponents.h"

namespace kvMsh {

bool SAssemblyMeshHelper::add_to_kmesh(KorvanMesh* part, KorvanMesh* out) {
  return appendPartMesh(part, out, PartAppendOptions());
}

bool SAssemblyMeshHelper::add_particles_to_kmesh(const FEDisplayMesh* particles,
                                                 KorvanMesh* part, KorvanMesh* out) {
  return appendParticles(particles, part, out);
}

bool SAssemblyMeshHelper::consolidateMesh(const FrontMeshInputData& input,
                                          const MeshComponents* components, KorvanMesh* out) {
  if (!components || !out) return false;
  out->clear();
  out->set_dimension(input.dimension);
  const std::size_t n = input.partIds.size();
  if (input.topoTypes.size() != n || input.createParticles.size() != n ||
      input.particleTypes.size() != n)
    return false;
  if (input.hasMaterialInfo &&
      (input.materialIds.size() != n || input.partNames.size() != n ||
       input.materialNames.size() != n || input.shellThicknesses.size() != n ||
       input.shellIntegrationPoints.size() != n))
    return false;
  for (std::size_t i = 0; i < n; ++i) {
    const KorvanMesh* part = components->get_kmesh(input.partIds[i]);
    if (!part) continue;
    nodeCount += part->isCreateParticles() ? components->getNumParticles(input.partIds[i])
                                           : part->getNumNodes();
  }
  bool complete = true;
  for (std::size_t i = 0; i < n; ++i) {
    KorvanMesh* part = components->get_kmesh(input.partIds[i]);
    if (!part) continue;
    const std::vector<double> box =
        i < input.boundingBoxes.size() ? input.boundingBoxes[i] : std::vector<double>();
    if (input.hasMaterialInfo) {
      part->setPartInfo(input.partIds[i], input.materialIds[i], input.partNames[i],
                        input.materialNames[i].c_str());
      part->topoType = input.topoTypes[i];
      part->particleType = input.particleTypes[i];
      part->boundingBox = box;
      if (input.createParticles[i]) part->createParticles = true;
    } else {
      part->setPartInfo(input.partIds[i], input.topoTypes[i], input.createParticles[i], box,
                        input.particleTypes[i]);
    }
    const bool ok = part->isCreateParticles()
                        ? add_particles_to_kmesh(components->getDisplayFEMesh(input.partIds[i]),
                                                 part, out)
                        : add_to_kmesh(part, out);
    if (!ok) complete = false;
  }
  const std::size_t extra = extraNodeCoords.size() / 3;
  if (extra == 0) return complete;
  if (!out->kmesh || !out->kmesh->get_data_mesh()) return false;
  KMESHDataMesh* dm = out->kmesh->get_data_mesh();
  const int first = dm->get_number_of_nodes() > 0 ? dm->get_max_node_id() + 1 : 1;
  for (std::size_t j = 0; j < extra; ++j)
    if (!dm->add_node_and_id(extraNodeCoords[3 * j], extraNodeCoords[3 * j + 1],
                             extraNodeCoords[3 * j + 2], first + int(j)))
      complete = false;
  return complete;
}

}  // namespace kvMsh
