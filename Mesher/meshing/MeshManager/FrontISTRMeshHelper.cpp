/*
 * Assembles the listed parts into one output mesh for the structural solver. For each part it
 * first stores names, material and section data on the part mesh itself and then appends that mesh
 * to the output. The group methods forward to the shared assembly functions.
 */
#include "FrontISTRMeshHelper.h"

#include "FrontMeshInputData.h"
#include "KorvanMesh.h"
#include "MeshAssemblyGroups.h"
#include "MeshAssemblyPart.h"
#include "MeshComponents.h"

namespace kvMsh {

bool FrontISTRMeshHelper::add_to_kmesh(KorvanMesh* part, KorvanMesh* out) {
  PartAppendOptions options;
  options.edgesOfAnyCount = true;
  options.beamSections = true;
  options.flavour = AssemblyGroups::Structural;
  return appendPartMesh(part, out, options);
}

bool FrontISTRMeshHelper::consolidateMesh(const FrontMeshInputData& input,
                                          const MeshComponents* components, KorvanMesh* out) {
  if (!components || !out) return false;
  // The output is emptied before anything can fail further down, so its former content is gone
  // even when the result is false.
  out->clear();
  out->set_dimension(input.dimension);
  if (!components->genSurfaceElementData(input.partIds)) return false;
  bool complete = true;
  for (std::size_t i = 0; i < input.partIds.size(); ++i) {
    KorvanMesh* part = components->get_kmesh(input.partIds[i]);
    if (!part) continue;
    // The per-part lists may be shorter than partIds. With three parts and two names, the third
    // part gets the fallback, here the name it already has.
    auto at = [i](const auto& list, const auto& fallback) {
      return i < list.size() ? list[i] : fallback;
    };
    // The material name is a temporary string; its c_str() pointer stays valid until this call
    // returns.
    part->setPartInfo(input.partIds[i], at(input.materialIds, 0u),
                      at(input.partNames, part->partName), at(input.materialNames, std::string()).c_str());
    // An empty list leaves the part's items untouched, whereas a list that is merely too short
    // passes null.
    if (!input.materialItems.empty()) part->setMaterialItems(at(input.materialItems, nullptr));
    // Has to come before the section branches, which choose by the updated type.
    part->topoType = at(input.topoTypes, part->topoType);
    const int topo = int(part->topoType);
    if (topo == 2 || topo == 11) {
      if (i >= input.shellLayerTypes.size()) continue;
      // Missing entries fall back to a thickness of 0.0 and 3 integration points.
      part->setShellInfo(input.shellLayerTypes[i], {at(input.shellThicknesses, 0.0)},
                         at(input.shellIntegrationPoints, 3u));
    } else if (topo == 3 || topo == 4) {  // a truss takes the area of its section
      part->setBeamCrossSectionInfo(at(input.beamCrossSections, std::vector<double>()));
    }
    // A refused part does not stop the loop: the remaining parts are still appended, and the
    // refusal shows only in the result.
    if (!add_to_kmesh(part, out)) complete = false;
  }
  return complete;
}

void FrontISTRMeshHelper::AddContactGroupPerMesh(const KMESHMesh* part, KMESHMesh* out,
                                                 unsigned int nodeOffset, unsigned int elemOffset) {
  AssemblyGroups::copyContactGroups(AssemblyGroups::Structural, part, out, nodeOffset, elemOffset);
}

// The node offset is left unnamed because copying the constraint groups takes only the element
// offset.
void FrontISTRMeshHelper::AddCEGroupPerMesh(KorvanMesh* part, KMESHMesh* out, unsigned int,
                                            unsigned int elemOffset) {
  AssemblyGroups::copyConstraintGroups(part, out, elemOffset);
}

void FrontISTRMeshHelper::AddBCGroupPerMesh(const KMESHMesh* part, KMESHMesh* out,
                                            unsigned int nodeOffset, unsigned int elemOffset) {
  AssemblyGroups::copyBoundaryGroups(AssemblyGroups::Structural, part, out, nodeOffset, elemOffset,
                                     nullptr);
}

void FrontISTRMeshHelper::AddBodyCGroupPerMesh(const KMESHMesh* part, KMESHMesh* out,
                                               unsigned int nodeOffset, unsigned int elemOffset) {
  AssemblyGroups::copyBodyGroups(AssemblyGroups::Structural, part, out, nodeOffset, elemOffset);
}

}  // namespace kvMsh
