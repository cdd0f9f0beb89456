/*
 * Stores the per-part input of a solver mesh as parallel lists in which one index means one part.
 * The constructors compare list lengths first and return before copying when a checked list does
 * not match, so a rejected input leaves partIds empty. Shell and beam values come later, through
 * setters that write only into entries a constructor has already sized. overflowingSection then
 * reads those values together with lengthFactor, so it gives a useful answer only after both are
 * set.
 */
#include "FrontMeshInputData.h"

#include <cmath>

namespace kvMsh {

// Only the topologies are checked against the ids; boxes, particle flags and particle kinds are
// stored at whatever length they arrive. The shell and beam lists stay empty, so both setters do
// nothing on an object built this way.
FrontMeshInputData::FrontMeshInputData(unsigned int dim, unsigned int,
                                       const std::vector<unsigned int>& ids,
                                       const std::vector<MeshTopoType>& topos,
                                       const std::vector<std::vector<double>>& boxes,
                                       const std::vector<bool>& particles,
                                       const std::vector<kvCAE::ParticleByType>& particleKinds) {
  if (topos.size() != ids.size()) return;
  dimension = dim;
  partIds = ids;
  topoTypes = topos;
  boundingBoxes = boxes;
  createParticles = particles;
  particleTypes = particleKinds;
}

FrontMeshInputData::FrontMeshInputData(
    unsigned int dim, const std::vector<unsigned int>& ids,
    const std::vector<unsigned int>& matIds, const std::vector<std::string>& names,
    const std::vector<std::string>& matNames, const std::vector<KMESHDataMaterial*>& items,
    const std::vector<MeshTopoType>& topos, const std::vector<std::vector<double>>& boxes,
    const std::vector<bool>& particles, const std::vector<kvCAE::ParticleByType>& particleKinds)
    : hasMaterialInfo(true) {
  const std::size_t n = ids.size();
  // The material items are not part of this check, so materialItems may differ in length from
  // partIds.
  if (matIds.size() != n || names.size() != n || matNames.size() != n || topos.size() != n ||
      boxes.size() != n)
    return;
  dimension = dim;
  partIds = ids;
  materialIds = matIds;
  partNames = names;
  materialNames = matNames;
  topoTypes = topos;
  // Filled with the default first, then overwritten as far as the input reaches: with three parts
  // and one kind given, parts 1 and 2 stay ParticleByNone. Surplus entries are ignored.
  particleTypes.assign(n, kvCAE::ParticleByNone);
  for (std::size_t i = 0; i < n && i < particleKinds.size(); ++i) particleTypes[i] = particleKinds[i];
  boundingBoxes = boxes;
  createParticles.assign(n, false);
  for (std::size_t i = 0; i < n && i < particles.size(); ++i) createParticles[i] = particles[i];
  materialItems = items;
  shellLayerTypes.assign(n, 0);
  shellThicknesses.assign(n, 0.0);
  shellIntegrationPoints.assign(n, 0);
  beamCrossSections.assign(n, {});
}

void FrontMeshInputData::setShellInfo(unsigned int index, int layerType, double thickness,
                                      unsigned int integrationPoints) {
  if (index >= shellThicknesses.size() || index >= shellIntegrationPoints.size()) return;
  if (index < shellLayerTypes.size()) shellLayerTypes[index] = layerType;
  shellThicknesses[index] = thickness;
  shellIntegrationPoints[index] = integrationPoints;
}

void FrontMeshInputData::setBeamCrossSectionInfo(unsigned int index,
                                                 const std::vector<double>& values) {
  if (index < beamCrossSections.size()) beamCrossSections[index] = values;
}

// `shell` is rewritten for each part, so it is false when a beam value is the cause or nothing
// overflows, and is left untouched when there are no parts.
int FrontMeshInputData::overflowingSection(bool& shell) const {
  const double factor = lengthFactor;
  for (std::size_t i = 0; i < partIds.size(); ++i) {
    shell = i < shellThicknesses.size() && std::isfinite(shellThicknesses[i]) && std::isinf(shellThicknesses[i] * factor);
    if (shell) return int(i);
    // The area scales as a length squared, the second moments (after the direction) to the fourth.
    for (std::size_t k = 3; i < beamCrossSections.size() && k < beamCrossSections[i].size() && k < 7; ++k) {
      const double v = beamCrossSections[i][k];
      // With a factor of 1e60, a value of 1e80 passes as the area (1e200) but overflows as a
      // second moment (1e320).
      if (std::isfinite(v) && std::isinf(v * (k == 3 ? factor * factor : std::pow(factor, 4)))) return int(i);
    }
  }
  return -1;
}

double FrontMeshInputData::getTemperatureZero() const {
  switch (temperatureUnit) {
    case 32: return -273.15;
    case 34: return -459.67;
    default: return 0.0;
  }
}

AbaMeshInputData::AbaMeshInputData(const std::vector<unsigned int>& ids,
                                   const std::vector<std::string>& names,
                                   const std::vector<std::string>& matNames,
                                   const std::vector<KMESHDataMaterial*>& items,
                                   const std::vector<MeshTopoType>& topos) {
  const std::size_t n = ids.size();
  // Unlike the full FrontMeshInputData constructor, this one also requires one material item per
  // part.
  if (names.size() != n || matNames.size() != n || items.size() != n || topos.size() != n) return;
  partIds = ids;
  partNames = names;
  materialNames = matNames;
  materialItems = items;
  topoTypes = topos;
  shellThicknesses.assign(n, 0.0);
  shellIntegrationPoints.assign(n, 0);
}

void AbaMeshInputData::setShellInfo(unsigned int index, double thickness,
                                    unsigned int integrationPoints) {
  if (index >= shellThicknesses.size() || index >= shellIntegrationPoints.size()) return;
  shellThicknesses[index] = thickness;
  shellIntegrationPoints[index] = integrationPoints;
}

}  // namespace kvMsh
