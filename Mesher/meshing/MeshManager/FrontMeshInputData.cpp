#include "FrontMeshInputData.h"

namespace kvMsh {

FrontMeshInputData::FrontMeshInputData(
    unsigned int dim, const std::vector<unsigned int>& ids,
    const std::vector<unsigned int>& matIds, const std::vector<std::string>& names,
    const std::vector<std::string>& matNames, const std::vector<KMESHDataMaterial*>& items,
    const std::vector<MeshTopoType>& topos, const std::vector<std::vector<double>>& boxes,
    const std::vector<bool>& particles, const std::vector<kvCAE::ParticleByType>& particleKinds,
    const std::vector<int>& layers, const std::vector<double>& thicknesses,
    const std::vector<unsigned int>& points, const std::vector<std::vector<double>>& beams)
    : dimension(dim),
      hasMaterialInfo(true),
      partIds(ids),
      materialIds(matIds),
      partNames(names),
      materialNames(matNames),
      materialItems(items),
      topoTypes(topos),
      createParticles(particles),
      particleTypes(particleKinds),
      boundingBoxes(boxes),
      shellLayerTypes(layers),
      shellThicknesses(thicknesses),
      shellIntegrationPoints(points),
      beamCrossSections(beams) {}

FrontMeshInputData::FrontMeshInputData(unsigned int dim, const std::vector<unsigned int>& ids,
                                       const std::vector<MeshTopoType>& topos,
                                       const std::vector<std::vector<double>>& boxes,
                                       const std::vector<bool>& particles,
                                       const std::vector<kvCAE::ParticleByType>& particleKinds)
    : dimension(dim),
      partIds(ids),
      topoTypes(topos),
      createParticles(particles),
      particleTypes(particleKinds),
      boundingBoxes(boxes) {}

double FrontMeshInputData::getTemperatureZero() const {
  switch (temperatureUnit) {
    case 32: return -273.15;
    case 34: return -459.67;
    default: return 0.0;
  }
}

}  // namespace kvMsh
